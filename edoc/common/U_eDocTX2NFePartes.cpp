// The NF-e TX2 parts both e-document screens write the same way: the item
// export data (drawback, export registry, indirect export), the fuel's
// origin, and the payment groups with the intermediary indicator. Each
// writes into the lines it is given; the screen passes what it knows
// (company, model, environment) and its log.
#include <functional>
#include <memory>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// ---- item parts, each naming its key column last

const char* const kSqlExportacaoItemTX2 =
    "SELECT I.NUMERO_DRAWBACK \"nDraw_I51\", I.NUMERO_RE \"nRE_I53\", NULL \"chNFe_I54\", NULL \"qExport_I55\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_ITEM_NOTA = :id_item_nota AND (I.NUMERO_RE IS NOT NULL)";
// The item's exit note of an export category (sub-operation 'EXP'),
// with the company's parameters (its layout).
#define TX2_EXPORTACAO_NOTA                                                                                \
    "  FROM KORVA_NFE.ITEM_NOTA I"                                                                         \
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND N.TIPO_DOCUMENTO = 1"        \
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"                                \
    "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO" \
    "   AND CP.SUB_OPERACAO = 'EXP'"                                                                       \
    "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
// The entry note an export row points to and its NF-e, or the exit note
// of the batch remittance and its NF-e.
#define TX2_EXPORTACAO_DESTINOS(e)                                                          \
    "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = " e ".SEQUENCIAL_NOTA_ENTRADA" \
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NEN ON NEN.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"       \
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA SL ON SL.SEQUENCIAL_NOTA_SAIDA = " e ".SEQUENCIAL_NOTA_SAIDA" \
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NSL ON NSL.ID_NOTA_FISCAL = SL.ID_NOTA_FISCAL"
// One export row: registration, key and quantity; its source and id order it.
#define TX2_EXPORTACAO_LINHA(e, id, chave, fonte)                                              \
    "SELECT SUBSTR(" e ".NUMERO_RE, 1, 12) \"nRE_I53\", " chave " \"chNFe_I54\","                \
    "       TO_CHAR(" e ".QUANTIDADE, 'FM99999999990.0000') \"qExport_I55\", I.ID_ITEM_NOTA,"    \
    "       " fonte " FONTE, 0 GRUPO, " e "." id " ORDEM"
// Layout 2 has no indirect-export group.
#define TX2_EXPORTACAO_LAYOUT " AND NVL(pv.VERSAO_XML_NFE, '4.00') NOT LIKE '2%'"

// The indirect-export rows of an item, in the order of their sources: a
// manual note's export rows of its service item, to an entry note (goods
// bought for indirect export) and to an exit note (a batch remittance);
// the same of an order-billing note through the export rows of the order
// items of the item's material; the entry notes of the order's
// indirect-export container, the item's quantity split among them. A
// return takes the container rows of the note it returns, with the
// quantity of that note's item of the same product.
#define TX2_EXPORTACAO_AVULSA(destino, flag)                                                                   \
    TX2_EXPORTACAO_NOTA                                                                                        \
    "  JOIN KORVA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA"                                  \
    "  JOIN KORVA_MAT.ITEM_NOTA_EXPORTACAO E ON E.SEQUENCIAL_ITEM_NOTA_SERVICO = S.SEQUENCIAL_ITEM_NOTA_SERVICO" \
    TX2_EXPORTACAO_DESTINOS("E")                                                                               \
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND N.ORIGEM = 'A' AND CP." flag " = 1"                            \
    "   AND E." destino " IS NOT NULL" TX2_EXPORTACAO_LAYOUT
// Both arguments are pasted between string literals, so they must be literals themselves:
// `destino` names a column of the export row X and `flag` a column of the order category CP. Order
// items are matched by CODIGO_MATERIAL, not by product, so an order item of another product of the
// same material counts too. If the order has two items of that material with one export row each,
// the note's item gets two rows. The test that `destino` is not null keeps rows of the other kind
// of destination out of this source.
#define TX2_EXPORTACAO_PEDIDO(destino, flag)                                                                   \
    TX2_EXPORTACAO_NOTA                                                                                        \
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"                              \
    "  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"                          \
    "  JOIN KORVA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"                             \
    "   AND PP.CODIGO_MATERIAL = PR.CODIGO_MATERIAL"                                                           \
    "  JOIN KORVA_VEN.ITEM_PEDIDO_EXPORTACAO X ON X.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"       \
    TX2_EXPORTACAO_DESTINOS("X")                                                                               \
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND N.ORIGEM = 'F' AND CP." flag " = 1"                            \
    "   AND X." destino " IS NOT NULL" TX2_EXPORTACAO_LAYOUT
// The entry notes of the indirect-export container of an exit invoice's
// order, for an invoice of an indirect-export category.
#define TX2_EXPORTACAO_CONTAINER(nota)                                                                          \
    "  JOIN KORVA_MAT.NOTA_SAIDA CS ON CS.ID_NOTA_FISCAL = " nota                                               \
    "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CC ON CC.SEQUENCIAL_CATEGORIA_PEDIDO = CS.SEQUENCIAL_CATEGORIA_PEDIDO"   \
    "   AND CC.SUB_OPERACAO = 'EXP' AND CC.VENDA_EXPORTACAO_INDIRETA = 1"                                      \
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = CS.SEQUENCIAL_PEDIDO"                                  \
    "  JOIN KORVA_VEN.CONTAINER C ON C.ID_CONTAINER = P.ID_CONTAINER AND C.EXPORTACAO_INDIRETA = 1"             \
    "  JOIN KORVA_VEN.CONTAINER_EXPORT_INDIRETA CEI ON CEI.ID_CONTAINER = C.ID_CONTAINER"                      \
    "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = CEI.SEQUENCIAL_NOTA_ENTRADA"
// The five SELECTs must keep the same seven columns in the same order, because the first one names
// them for the whole union. The outer SELECT drops FONTE, GRUPO and ORDEM, which leaves
// ID_ITEM_NOTA last, the column adicionarCamposTX2 does not write. In source 5 a quantity of 10
// over 3 entry notes truncates to 3.3333 each; the first takes the remaining 0.0001 and sends
// 3.3334, so the sum is still 10. There a null NUMERO_RE becomes twelve zeros, while in sources 1
// to 4 it stays null and its line is left out.
const char* const kSqlExportacaoIndiretaTX2 =
    "SELECT x.\"nRE_I53\", x.\"chNFe_I54\", x.\"qExport_I55\", x.ID_ITEM_NOTA FROM ("
    // 1, 2: a manual note's export rows.
    TX2_EXPORTACAO_LINHA("E", "ID_ITEM_NOTA_EXPORTACAO", "NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO)", "1")
    TX2_EXPORTACAO_AVULSA("SEQUENCIAL_NOTA_ENTRADA", "VENDA_EXPORTACAO_INDIRETA")
    " UNION ALL "
    TX2_EXPORTACAO_LINHA("E", "ID_ITEM_NOTA_EXPORTACAO", "NSL.CHAVE_ACESSO", "2")
    TX2_EXPORTACAO_AVULSA("SEQUENCIAL_NOTA_SAIDA", "VENDA_EXPORTACAO_LOTE")
    // 3, 4: an order-billing note's through its order items.
    " UNION ALL "
    TX2_EXPORTACAO_LINHA("X", "ID_ITEM_PEDIDO_EXPORTACAO", "NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO)", "3")
    TX2_EXPORTACAO_PEDIDO("SEQUENCIAL_NOTA_ENTRADA", "VENDA_EXPORTACAO_INDIRETA")
    " UNION ALL "
    TX2_EXPORTACAO_LINHA("X", "ID_ITEM_PEDIDO_EXPORTACAO", "NSL.CHAVE_ACESSO", "4")
    TX2_EXPORTACAO_PEDIDO("SEQUENCIAL_NOTA_SAIDA", "VENDA_EXPORTACAO_LOTE")
    // 5: the container's entry notes, each with its share of the quantity
    // truncated to 4 decimals, the first one also with what is left.
    " UNION ALL "
    "SELECT LPAD(NVL(SUBSTR(c.NUMERO_RE, 1, 12), '0'), 12, '0'), c.CHAVE,"
    "       TO_CHAR(TRUNC(c.QUANTIDADE / c.LINHAS, 4)"
    "               + CASE WHEN c.LINHA = 1 THEN c.QUANTIDADE - TRUNC(c.QUANTIDADE / c.LINHAS, 4) * c.LINHAS ELSE 0 END,"
    "               'FM99999999990.0000'), c.ID_ITEM_NOTA, 5, c.ORIGEM, c.LINHA"
    "  FROM (SELECT b.*, ROW_NUMBER() OVER (PARTITION BY b.ORIGEM ORDER BY b.ID_CONTAINER, b.ID_LINHA) LINHA,"
    "               COUNT(*) OVER (PARTITION BY b.ORIGEM) LINHAS"
    "          FROM (SELECT I.ID_ITEM_NOTA, I.ID_ITEM_NOTA ORIGEM, I.QUANTIDADE, C.NUMERO_RE, NE.CHAVE_ACESSO_NFE CHAVE,"
    "                       C.ID_CONTAINER, CEI.ID_CONTAINER_EXPORT_INDIRETA ID_LINHA"
    "                  FROM KORVA_NFE.ITEM_NOTA I"
    "                  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND N.TIPO_DOCUMENTO = 1"
    "                   AND NVL(N.FINALIDADE_EMISSAO, 1) <> 4"
    TX2_EXPORTACAO_CONTAINER("N.ID_NOTA_FISCAL")
    "                 WHERE I.ID_ITEM_NOTA = :id_item_nota"
    "                 UNION ALL"
    "                SELECT I.ID_ITEM_NOTA, RI.ID_ITEM_NOTA, RI.QUANTIDADE, C.NUMERO_RE, NE.CHAVE_ACESSO_NFE,"
    "                       C.ID_CONTAINER, CEI.ID_CONTAINER_EXPORT_INDIRETA"
    "                  FROM KORVA_NFE.ITEM_NOTA I"
    "                  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND N.FINALIDADE_EMISSAO = 4"
    "                  JOIN KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D ON D.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "                  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
    "                   AND NVL(R.SITUACAO, ' ') NOT IN ('C', 'G')"
    "                  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD"
    "                  JOIN KORVA_NFE.ITEM_NOTA RI ON RI.ID_NOTA_FISCAL = R.ID_NOTA_FISCAL"
    "                   AND RI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    TX2_EXPORTACAO_CONTAINER("R.ID_NOTA_FISCAL")
    "                 WHERE I.ID_ITEM_NOTA = :id_item_nota AND NVL(M.CODIGO_MODELO_DOCUMENTO, '55') <> '2D') b) c"
    ") x ORDER BY x.FONTE, x.GRUPO, x.ORDEM";
#undef TX2_EXPORTACAO_NOTA
#undef TX2_EXPORTACAO_DESTINOS
#undef TX2_EXPORTACAO_LINHA
#undef TX2_EXPORTACAO_LAYOUT
#undef TX2_EXPORTACAO_AVULSA
#undef TX2_EXPORTACAO_PEDIDO
#undef TX2_EXPORTACAO_CONTAINER
// The drawback act of the item's service item, else of the first item of
// the note's order that has one.
const char* const kSqlDrawBackTX2 =
    "SELECT d.NUMERO_DRAWNBACK FROM ("
    " SELECT S.NUMERO_DRAWBACK NUMERO_DRAWNBACK, 1 FONTE, S.SEQUENCIAL_ITEM_NOTA_SERVICO ORDEM"
    "   FROM KORVA_MAT.ITEM_NOTA_SERVICO S WHERE S.ID_ITEM_NOTA = :id_item_nota AND S.NUMERO_DRAWBACK IS NOT NULL"
    " UNION ALL"
    " SELECT IP.NUMERO_DRAWBACK, 2, IP.SEQUENCIAL_ITEM_PEDIDO"
    "   FROM KORVA_NFE.ITEM_NOTA I"
    "   JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    "   JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  WHERE I.ID_ITEM_NOTA = :id_item_nota AND IP.NUMERO_DRAWBACK IS NOT NULL"
    ") d ORDER BY d.FONTE, d.ORDEM";
// The fuel origins of the item's product (binds :id_item_nota,
// :SO_LAYOUT3).
const char* const kSqlOrigemCombustivelTX2 =
    "SELECT TO_CHAR(NVL(O.INDICADOR_IMPORTACAO, 0)) \"indImport_LA19\", TO_CHAR(KORVA.CODIGO_UF_IBGE(O.UF_ORIGEM)) \"cUFOrig_LA20\","
    "       TO_CHAR(O.PERCENTUAL_ORIGEM, 'FM999999999990.0000') \"pOrig_LA21\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND (:SO_LAYOUT3 = 0 OR NVL(pv.VERSAO_XML_NFE, '4.00') LIKE '3%')"
    " ORDER BY O.ID_PRODUTO_ORIGEM_COMBUSTIVEL";

// The import declaration of an item of an entry note (binds
// :id_item_nota, :MODELO_DOC, :AMBIENTE): under technical note "2023.004"
// 1.11 a foreign third party's state is left out and an individual exporter
// goes as CPF.
#define TX2_NT2023004                                                                                     \
    "(NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('2023.004', N.CODIGO_EMPRESA, NVL(:MODELO_DOC, '55'), 1.11," \
    " NVL(:AMBIENTE, 'P')), TRUNC(SYSDATE) + 1) <= TRUNC(SYSDATE))"
// A null intermediary type counts as 1, and type 1 leaves the third party's state, CNPJ and CPF
// null, so none of them is written. For other types the exporter's digits choose the field: 14
// digits go as CNPJ whether or not the technical note is in force, while 11 digits go as CPF once
// it is and in the CNPJ field before that. A technical note without a date is taken as starting
// tomorrow, hence not in force. The AFRMM value goes only with transport way 1, as 0.00 when null.
const char* const kSqlDeclaracaoImportacaoTX2 =
    "SELECT IE.NUMERO_DI \"nDI_I19\", TO_CHAR(IE.DATA_REGISTRO_DI, 'YYYY-MM-DD') \"dDI_I20\","
    "       IE.LOCAL_DESEMBARACO \"xLocDesemb_I21\", IE.UF_DESEMBARACO \"UFDesemb_I22\","
    "       CASE WHEN NVL(IE.IMPORT_TIPO_INTERMEDIADOR, 1) <> 1"
    "             AND NOT (" TX2_NT2023004 " AND EX.UF = 'EX') THEN EX.UF END \"ufTerceiro_I23e\","
    "       TO_CHAR(NVL(IE.DATA_DESEMBARACO, IE.DATA_REGISTRO_DI), 'YYYY-MM-DD') \"dDesemb_I23\","
    "       TO_CHAR(IE.TPVIA_TRANSPORTE_INTERMEDIARIO) \"tpViaTransp_I23a\","
    "       CASE WHEN IE.TPVIA_TRANSPORTE_INTERMEDIARIO = 1"
    "            THEN TO_CHAR(NVL(IE.IMPORT_VALOR_ADICIONAL_RENOV, 0), 'FM999999999990.00') END \"vAFRMM_I23b\","
    "       TO_CHAR(NVL(IE.IMPORT_TIPO_INTERMEDIADOR, 1)) \"tpIntermedio_I23c\","
    "       CASE WHEN NVL(IE.IMPORT_TIPO_INTERMEDIADOR, 1) <> 1"
    "             AND (NOT " TX2_NT2023004 " OR LENGTH(KORVA.SO_NUMERO(EX.CPF_CNPJ)) = 14)"
    "            THEN KORVA.SO_NUMERO(EX.CPF_CNPJ) END \"cnpj_I23d\","
    "       CASE WHEN NVL(IE.IMPORT_TIPO_INTERMEDIADOR, 1) <> 1 AND " TX2_NT2023004
    "             AND LENGTH(KORVA.SO_NUMERO(EX.CPF_CNPJ)) < 14 THEN KORVA.SO_NUMERO(EX.CPF_CNPJ) END \"CPF_I23d1\","
    "       TO_CHAR(IE.ID_ENTIDADE_EXPORTADOR) \"cExportador_I24\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    "  JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA"
    "  LEFT JOIN KORVA_VEN.ENTIDADE EX ON EX.ID_ENTIDADE = IE.ID_ENTIDADE_EXPORTADOR"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND N.TIPO_DOCUMENTO = 0 AND IE.NUMERO_DI IS NOT NULL";
#undef TX2_NT2023004
// The item's ICMS presumed credit (binds :id_item_nota, :MODELO_DOC,
// :AMBIENTE), from technical note "2019.001" 1.62 on.
const char* const kSqlCreditoPresumidoTX2 =
    "SELECT I.CODIGO_CREDITO_PRESUMIDO \"cCredPresumido_I05h\","
    "       TO_CHAR(I.ALIQUOTA_CREDITO_PRESUMIDO, 'FM9990.0000') \"pCredPresumido_I05i\","
    "       TO_CHAR(I.VALOR_CREDITO_PRESUMIDO, 'FM999999999990.00') \"vCredPresumido_I05j\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND NVL(I.VALOR_CREDITO_PRESUMIDO, 0) > 0"
    "   AND NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('2019.001', N.CODIGO_EMPRESA, NVL(:MODELO_DOC, '55'), 1.62,"
    "           NVL(:AMBIENTE, 'P')), TRUNC(SYSDATE) + 1) <= TRUNC(SYSDATE)";
// The additions of the item's entry item, numbered in their order.
const char* const kSqlAdicoesTX2 =
    "SELECT TO_CHAR(A.NUMERO_ADICAO) \"nAdicao_I26\","
    "       TO_CHAR(ROW_NUMBER() OVER (ORDER BY A.NUMERO_ADICAO, A.ID_ITEM_ENTRADA_ADICAO)) \"nSeqAdic_I27\","
    "       TO_CHAR(A.CODIGO_FABRICANTE) \"cFabricante_I28\","
    "       CASE WHEN NVL(A.DESCONTO, 0) <> 0 THEN TO_CHAR(A.DESCONTO, 'FM999999999990.00') END \"vDescDI_I29\","
    "       IE.NUMERO_ACDRAW \"nDraw_I29a\", A.ID_ITEM_ENTRADA_ADICAO"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA"
    "  JOIN KORVA_MAT.ITEM_ENTRADA_ADICAO A ON A.SEQUENCIAL_ITEM_ENTRADA = IE.SEQUENCIAL_ITEM_ENTRADA"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota"
    " ORDER BY A.NUMERO_ADICAO, A.ID_ITEM_ENTRADA_ADICAO";

// The item's batches, the first one first (binds :id_item_nota,
// :SO_LAYOUT3).
const char* const kSqlRastroTX2 =
    "SELECT R.NUMERO_LOTE \"nLote_I81\", TO_CHAR(R.QUANTIDADE_LOTE, 'FM99999990.000') \"qLote_I82\","
    "       TO_CHAR(R.DATA_FABRICACAO, 'YYYY-MM-DD') \"dFab_I83\", TO_CHAR(R.DATA_VALIDADE, 'YYYY-MM-DD') \"dVal_I84\","
    "       R.ID_ITEM_NOTA_RASTRO"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    "  JOIN KORVA_NFE.ITEM_NOTA_RASTRO R ON R.ID_ITEM_NOTA = I.ID_ITEM_NOTA"
    "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND (:SO_LAYOUT3 = 0 OR pv.VERSAO_XML_NFE LIKE '3%')"
    " ORDER BY R.ID_ITEM_NOTA_RASTRO";

// ---- payments

// A technical note of the given version in force today for the note's
// company, model ("55" without one) and environment letter.
#define TX2NFE_NT(nota, versao)                                                                                   \
    "(TRUNC(SYSDATE) >= NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('" nota "', :EMPRESA, NVL(:MODELO_DOC, '55'), '" versao \
    "', :AMBIENTE), TRUNC(SYSDATE) + 1))"

// The payment means in words goes only with the code 99 ("outros"), from
// technical note "2020.006" 1.20 on.
#define TX2NFE_XPAG(codigo, descricao) \
    "CASE WHEN " codigo " = '99' AND " TX2NFE_NT("2020.006", "1.20") " THEN " descricao " END"

// The payment row of a note without card payment, for companies whose
// NF-e layout does not begin with "3": the authority's code of the note or
// of the order's collection species. A bank slip ("15") names, from
// technical note "2023.004" 1.11 on, the agency of the account of the
// note's first receivable (by due date) when the agency has a CNPJ.
#define TX2NFE_AGENCIA_BOLETO                                              \
    "c.\"TPAG_YA02\" = '15' AND " TX2NFE_NT("2023.004", "1.11") " AND" \
    " LENGTH(KORVA.SO_NUMERO(AG.CNPJ)) > 11"
// The inner SELECT settles the payment code first, since the value, the description and the agency
// columns depend on it. A normal exit note (FINALIDADE_EMISSAO 1) of 150.5 without its own code
// and with species CO gets code 15 and value 150.50; a note of another purpose without a code gets
// 90 and 0.00. An entry note without a code gets 99. PT.ORDEM = 1 keeps the receivables from
// multiplying the payment row. An agency CNPJ stored with 13 digits is padded to 14; one of 11
// digits or fewer is left out.
const char* const kSqlParteNFe =
    "SELECT c.\"TPAG_YA02\", " TX2NFE_XPAG("c.\"TPAG_YA02\"", "c.DESC_MEIO_PAGAMENTO_SEFAZ") " \"XPAG_YA02A\","
    "       CASE WHEN c.FINALIDADE_EMISSAO = 1 AND c.\"TPAG_YA02\" <> '90'"
    "            THEN TO_CHAR(NVL(c.VALOR_NOTA, 0), 'FM999999999990.00') ELSE '0.00' END \"VPAG_YA03\","
    "       c.\"TPINTEGRA_YA04a\", c.\"CNPJ_YA05\","
    "       CASE WHEN " TX2NFE_AGENCIA_BOLETO " THEN LPAD(KORVA.SO_NUMERO(AG.CNPJ), 14, '0') END \"CNPJPag_YA03c\","
    "       CASE WHEN " TX2NFE_AGENCIA_BOLETO " THEN AG.UF END \"UFPag_YA03d\","
    "       NULL \"CNPJReceb_YA07a\", c.ID_NOTA"
    "  FROM (SELECT CASE WHEN n.FINALIDADE_EMISSAO = 1 THEN"
    "                 NVL(n.FORMA_PGTO_SEFAZ, DECODE(n.TIPO_DOCUMENTO, 0, '99',"
    "                     DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99')))"
    "               ELSE NVL(n.FORMA_PGTO_SEFAZ, '90') END \"TPAG_YA02\","
    "          CASE WHEN n.TIPO_DOCUMENTO = 1 AND (n.FORMA_PGTO_SEFAZ IN ('03', '04') OR :ENVIOU_B25C = '1') THEN '1'"
    "          END \"TPINTEGRA_YA04a\","
    "          CASE WHEN " TX2NFE_NT("2020.006", "1.10") " AND n.TIPO_DOCUMENTO = 1 AND :ENVIOU_B25C = '1'"
    "               THEN :CNPJ_INTERMED END \"CNPJ_YA05\","
    "          n.FINALIDADE_EMISSAO, n.VALOR_NOTA, n.DESC_MEIO_PAGAMENTO_SEFAZ, n.SEQUENCIAL_NOTA_SAIDA, n.ID_NOTA"
    "     FROM KORVA_NFE.VW_NFE2 n"
    "     LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "     LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC"
    "       ON EC.ID_ESPECIE_COBRANCA = NVL(n.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA)"
    "     LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
    "    WHERE n.ID_NOTA = :id_nota AND NVL(PV.VERSAO_XML_NFE, ' ') NOT LIKE '3%') c"
    "  LEFT JOIN (SELECT R.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_CONTA_CORRENTE,"
    "                    ROW_NUMBER() OVER (PARTITION BY R.SEQUENCIAL_NOTA_SAIDA"
    "                                       ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER) ORDEM"
    "               FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
    "               JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER) PT"
    "    ON PT.SEQUENCIAL_NOTA_SAIDA = c.SEQUENCIAL_NOTA_SAIDA AND PT.ORDEM = 1"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = PT.SEQUENCIAL_CONTA_CORRENTE"
    "  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA";

// The card processor's CNPJ, its digits left-padded to 14.
#define TX2NFE_CNPJ_CREDENCIADORA "LPAD(KORVA.SO_NUMERO(CR.CNPJ), 14, '0')"

// The card payment of the note's order (a collection species of type CT),
// with the order's latest card transaction and the species' card processor.
const char* const kSqlPagamentoCartao =
    "SELECT NVL(n.FORMA_PGTO_SEFAZ, '03') \"TPAG_YA02\","
    "       " TX2NFE_XPAG("NVL(n.FORMA_PGTO_SEFAZ, '03')", "n.DESC_MEIO_PAGAMENTO_SEFAZ") " \"xPag_YA02a\","
    "       TO_CHAR(NVL(n.VALOR_NOTA, 0), 'FM999999999990.00') \"VPAG_YA03\","
    "       DECODE(n.TIPO_DOCUMENTO, 1, '1') \"TPINTEGRA_YA04A\","
    "       CASE WHEN NOT " TX2NFE_NT("2020.006", "1.10") " THEN " TX2NFE_CNPJ_CREDENCIADORA
    "            WHEN n.TIPO_DOCUMENTO <> 1 THEN NULL"
    "            WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED"
    "            ELSE " TX2NFE_CNPJ_CREDENCIADORA " END \"CNPJ_YA05\","
    // "AMEREICAN EXPRESS" is the spelling the card transactions carry.
    "       DECODE(UPPER(H.BANDEIRA), 'VISA', '01', 'MASTERCARD', '02', 'AMEREICAN EXPRESS', '03',"
    "              'AMERICAN EXPRESS', '03', 'SOROCRED', '04',"
    "              'DINERS CLUB', '05', 'ELO', '06', 'HIPERCARD', '07', 'AURA', '08', 'CABAL', '09', 'ALELO', '10',"
    "              'BANES CARD', '11', 'CALCARD', '12', 'CREDZ', '13', 'DISCOVER', '14', 'GOODCARD', '15',"
    "              'GREENCARD', '16', 'HIPER', '17', 'JCB', '18', 'MAIS', '19', 'MAXVAN', '20', 'POLICARD', '21',"
    "              'REDECOMPRAS', '22', 'SODEXO', '23', 'VALECARD', '24', 'VEROCHEQUE', '25', 'VR', '26',"
    "              'TICKET', '27', '99') \"TBAND_YA06\","
    "       H.CODIGO_AUTORIZACAO \"CAUT_YA07\", '0.00' \"VTROCO_YA09\","
    // The card's part also names the marketplace that sold, when the
    // header says the sale went through one.
    "       CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END \"CNPJ_YB02\","
    "       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END \"idCadIntTran_YB03\","
    "       CASE WHEN " TX2NFE_NT("2023.004", "1.11") " AND LENGTH(CR.CNPJ) > 11"
    "            THEN " TX2NFE_CNPJ_CREDENCIADORA " END \"CNPJPag_YA03c\","
    "       NULL \"UFPag_YA03d\","
    "       CASE WHEN NOT " TX2NFE_NT("2023.004", "1.11") " THEN NULL"
    "            WHEN NVL((SELECT C.CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA C WHERE ROWNUM = 1), 0) = 5860"
    "            THEN KORVA.SO_NUMERO(EMP.CGC)"
    "            WHEN EMP.TIPO_PESSOA = 'F' THEN NULL"
    "            ELSE LPAD(KORVA.SO_NUMERO(EMP.CGC), 14, '0') END \"CNPJReceb_YA07a\","
    "       n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CT'"
    "  JOIN KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.ID_HISTORICO_TRANSACAO_CARTAO ="
    "       (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2"
    "         WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
    "  JOIN KORVA_FIN.CREDENCIADORA_CARTAO CR ON CR.ID_CREDENCIADORA_CARTAO ="
    "       (SELECT MIN(CR2.ID_CREDENCIADORA_CARTAO) FROM KORVA_FIN.CREDENCIADORA_CARTAO CR2"
    "         WHERE CR2.TIPO_INTEGRACAO_API = EC.TIPO_INTEGRACAO_API)"
    "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
    " WHERE n.ID_NOTA = :id_nota";

#undef TX2NFE_NT
#undef TX2NFE_XPAG
#undef TX2NFE_AGENCIA_BOLETO
#undef TX2NFE_CNPJ_CREDENCIADORA

// The intermediary of the note's order category, sent only when the
// header carries the intermediary indicator 1.
const char* const kSqlParteYB =
    "SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END \"CNPJ_YB02\","
    "       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END \"idCadIntTran_YB03\", n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n WHERE n.ID_NOTA = :id_nota";

// The note's export place (see adicionarExportacaoNFe): the export
// order's, then a manual export invoice's; the group needs both the state
// and the place.
std::string SqlExportacaoNFe(bool operacaoFP) {
    // Both branches can yield a row, and the caller reads only the first, so ORDEM decides that
    // the export order wins over the typed place. The second branch is ruled out only by an FE
    // export: with an FP order and `operacaoFP` false, the typed place of a manual invoice can
    // still be used. UFEmbarq_ZA02 and xLocEmbarq_ZA03 are null in both branches and therefore
    // yield no line. ORDEM also stands last as the key column that is not written.
    return std::string(
               "SELECT x.\"UFEmbarq_ZA02\", x.\"UFSaidaPais_ZA02\", x.\"xLocEmbarq_ZA03\", x.\"xLocExporta_ZA03\","
               "       x.ORDEM FROM ("
               "SELECT NULL \"UFEmbarq_ZA02\", TRIM(V.UF_EMBARQUE) \"UFSaidaPais_ZA02\", NULL \"xLocEmbarq_ZA03\","
               "       TRIM(V.LOCAL_EMBARQUE) \"xLocExporta_ZA03\", 1 ORDEM"
               "  FROM KORVA_NFE.VW_COMERCIO_EXTERIOR2 V"
               " WHERE V.ID_NOTA_FISCAL = :id_nota AND V.TIPO_EXPORTACAO IN ") +
           (operacaoFP ? "('FE', 'FP')" : "('FE')") +
           "   AND TRIM(V.UF_EMBARQUE) IS NOT NULL AND TRIM(V.LOCAL_EMBARQUE) IS NOT NULL"
           " UNION ALL "
           "SELECT NULL, TRIM(NS.UF_EMBARQUE), NULL, TRIM(NS.LOCAL_EMBARQUE), 2"
           "  FROM KORVA_NFE.NOTA_FISCAL N"
           "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
           "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
           " WHERE N.ID_NOTA_FISCAL = :id_nota AND N.ORIGEM = 'A'"
           "   AND (N.FINALIDADE_EMISSAO = 2 OR (N.FINALIDADE_EMISSAO = 1 AND CP.SUB_OPERACAO = 'EXP'))"
           "   AND EXISTS (SELECT 1 FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
           "               AND TO_CHAR(I.CFOP) LIKE '7%')"
           "   AND TRIM(NS.UF_EMBARQUE) IS NOT NULL AND TRIM(NS.LOCAL_EMBARQUE) IS NOT NULL"
           "   AND NOT EXISTS (SELECT 1 FROM KORVA_NFE.VW_COMERCIO_EXTERIOR2 V"
           "                    WHERE V.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND V.TIPO_EXPORTACAO = 'FE')"
           ") x ORDER BY x.ORDEM";
}

// A query over one statement, opened with its binds; closed and freed
// when dropped.
std::unique_ptr<db::Query> ConsultaPartes(const std::string& sql, const Binds& binds) {
    // The query comes back open on its first row, and the caller owns it: fields and dataset
    // references are valid only while the returned pointer lives. If binding or opening raises,
    // the unique_ptr frees the query on the way out.
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

// Each row of an item statement handed to `porLinha`; the number of rows.
int PorLinhaItem(const char* sql, double item, const std::function<void(db::Dataset&)>& porLinha) {
    // Only :id_item_nota is bound here, so a statement that names a further bind (:SO_LAYOUT3,
    // :MODELO_DOC, :AMBIENTE) cannot go through this helper and is opened with ConsultaPartes
    // directly.
    const auto q = ConsultaPartes(sql, {{"id_item_nota", rtl::Variant(item)}});
    int n = 0;
    // The loop itself moves the dataset, so `porLinha` must only read the current row; a Next in
    // the callback would skip rows and make the count too low. An item without rows returns 0,
    // which adicionarPartesExportacao relies on to choose its drawback-only form.
    for (; !q->Eof(); q->Next(), ++n) porLinha(*q);
    return n;
}

}  // namespace

// Each branch needs its own condition to hold, so a note can yield no row, one or several, and
// ORDEM fixes their sequence. The MIN in the early-slaughter branch has no GROUP BY and thus
// returns a row even for a note without a settlement; the outer test on MAPA is what drops that
// row. The container value needs both the company's parameter set to 1 and a value that is not
// null.
std::string SqlObsCont(bool rcdc) {
    // The derived table o is left open at the end of this text so that the RCDC branch can still
    // join the union. A new branch must bring three columns, name, text and a number for ORDEM,
    // and reuse the :id_nota bind.
    std::string sql =
        "SELECT o.\"xCampo_Z05\", o.\"xTexto_Z06\", o.ORDEM FROM ("
        " SELECT 'Filial' \"xCampo_Z05\", P.OBS_CONT \"xTexto_Z06\", 1 ORDEM"
        "   FROM KORVA_NFE.NOTA_FISCAL N"
        "   JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
        "   JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  WHERE N.ID_NOTA_FISCAL = :id_nota AND N.ORIGEM = 'F' AND P.OBS_CONT IS NOT NULL"
        // The early-slaughter map of the cattle settlement of the note's
        // incoming invoice.
        " UNION ALL"
        " SELECT 'Precoce_MS', m.MAPA, 2 FROM ("
        "   SELECT KORVA_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE(MIN(AN.ID_ACERTO)) MAPA"
        "     FROM KORVA_MAT.NOTA_ENTRADA E"
        "     JOIN KORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"
        "    WHERE E.ID_NOTA_FISCAL = :id_nota) m"
        "  WHERE m.MAPA IS NOT NULL"
        // The coverage value of the order's container, for a company that
        // sends it.
        " UNION ALL"
        " SELECT 'ValorContainer', TO_CHAR(C.VALOR_COBERTURA, 'FM999999999990.00'), 3"
        "   FROM KORVA_NFE.NOTA_FISCAL N"
        "   JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
        "   JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "   JOIN KORVA_VEN.CONTAINER C ON C.ID_CONTAINER = P.ID_CONTAINER"
        "   JOIN KORVA_VEN.PARAMETROS_EXPORTACAO PE ON PE.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "    AND PE.INCLUI_VALOR_CONTAINER_XML = 1"
        "  WHERE N.ID_NOTA_FISCAL = :id_nota AND C.VALOR_COBERTURA IS NOT NULL";
    // "N" when a by-product goes in the container.
    if (rcdc)
        sql +=
            " UNION ALL"
            " SELECT 'RCDC',"
            "        CASE WHEN EXISTS (SELECT 1 FROM KORVA_NFE.ITEM_NOTA I"
            "                            JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
            "                           WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND PR.CLASSIFICACAO = 'SUB')"
            "             THEN 'N' ELSE 'S' END, 4"
            "   FROM KORVA_NFE.NOTA_FISCAL N"
            "   JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
            "   JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
            "   JOIN KORVA_VEN.PARAMETROS_EXPORTACAO PE ON PE.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND PE.INCLUIR_RCDC = 1"
            "  WHERE N.ID_NOTA_FISCAL = :id_nota AND N.TIPO_DOCUMENTO = 1 AND N.ORIGEM = 'F'"
            "    AND EXISTS (SELECT 1 FROM KORVA_VEN.CONTAINER C WHERE C.ID_CONTAINER = P.ID_CONTAINER"
            "                AND C.ID_INVOICE IS NOT NULL)";
    // The closing parenthesis belongs to the table opened at the start of the text and must come
    // after the optional RCDC branch. ORDER BY stands outside the union so that it sorts the rows
    // of the branches together.
    return sql + ") o ORDER BY o.ORDEM";
}

// Looks up the note's stored access key and hands it to hashCSRTChave, which does the hashing and
// the warning. The key must already be stored in NOTA_FISCAL when this runs, because it is read
// from there and not taken from the lines being built.
std::string hashCSRTNota(bool enviaHash, double id_nota,
                         const std::function<void(const std::string&)>& log) {
    // Tested before the query, so a company that does not send the hash costs no database read and
    // gets no warning about a missing code.
    if (!enviaHash) return std::string();
    const rtl::Variant chave =
        ValorConsulta("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", rtl::Variant(id_nota)}});
    // The flag was checked above, hence the fixed true. A null key is turned into an empty string
    // here, so AsString is called only on a value that is there.
    return hashCSRTChave(true, chave.IsNullOrEmpty() ? std::string() : chave.AsString(), log);
}

// Separates the two reasons for an empty result: with `enviaHash` false it is silent, while a
// missing CSRT code is reported through `log`. `log` must hold a function whenever the flag is
// true, since it is called without a test; an empty std::function would throw
// std::bad_function_call.
std::string hashCSRTChave(bool enviaHash, const std::string& chaveAcesso,
                          const std::function<void(const std::string&)>& log) {
    if (!enviaHash) return std::string();
    // hashCSRT raises for a code file that is missing or open to others. That exception is not
    // caught here and reaches the screen, unlike the case of no code at all, which only logs.
    const std::string hash = hashCSRT(chaveAcesso);
    // A missing code does not stop the note: the message is logged and the empty hash is returned,
    // so the caller goes on without it.
    if (hash.empty())
        log("Atenção! O código CSRT do responsável técnico não está configurado nesta instalação (" +
            std::string(kVariavelCsrt) + " ou " + kVariavelArquivoCsrt + "): o hashCSRT não será enviado.");
    return hash;
}

// The statement looks for the forbidden case, so an empty result means the note passes. It finds a
// row only for a note of origin 'ES' whose category has atualiza_estoque_entrada 'N' and no
// tipo_movimentacao_cancelamento. A note of another origin, or one whose category finds no match
// in the join, passes as well.
void validarCategoriaEntrada(int tpNF, double id_nota, const std::function<void(const std::string&)>& log) {
    // An exit note leaves before the first log line, so the two messages appear only for entry
    // notes.
    if (tpNF != 0) return;
    // `log` may be empty in this function, which is why both calls test it first.
    if (log) log("Validando Categoria da Nota de Entrada");
    const auto q = ConsultaPartes(
        " SELECT c.sequencial_categoria_entrada "
        "       ,c.descricao "
        "   FROM korva_nfe.nota_fiscal n, korva_mat.categoria_nota_entrada c"
        "  WHERE n.categoria = c.sequencial_categoria_entrada"
        "    AND c.atualiza_estoque_entrada = 'N'"
        "    AND c.tipo_movimentacao_cancelamento IS NULL"
        "    AND n.origem = 'ES'"
        "    AND n.id_nota_fiscal = :id_nota",
        {{"id_nota", rtl::Variant(id_nota)}});
    // One row is enough to refuse the note, and the message takes the category's code and
    // description from it. The \r starts a new line in the message. As the exception leaves the
    // function here, the closing "Validada" line is logged only for a note that passed.
    if (!q->IsEmpty())
        throw rtl::Exception(
            "Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de Estorno(Saída) na "
            "Categoria da Nota!\rCategoria de Entrada: " +
            Texto(q->FieldByName("sequencial_categoria_entrada")) + "-" + Texto(q->FieldByName("descricao")));
    if (log) log("Categoria da Nota de Entrada Validada!!");
}

// Writes the fields straight into the current item, without block lines. The statement returns the
// key and quantity of the indirect export as null, so at most nDraw_I51 and nRE_I53 appear. It
// also requires a NUMERO_RE, so an item with only a drawback act gets nothing from here;
// adicionarPartesExportacao has its own source for that act.
void adicionarTagsExportacaoItem(rtl::TStringList& tx2, double id_item) {
    bool primeira = true;
    PorLinhaItem(kSqlExportacaoItemTX2, id_item, [&](db::Dataset& d) {
        // PorLinhaItem visits all the rows and cannot be stopped early, so the flag lets only the
        // first one write. Without it, further rows would repeat the same field names within one
        // item.
        if (primeira) adicionarCamposTX2(tx2, d);
        primeira = false;
    });
}

// Reads the drawback act before the export rows because each detExport block repeats it. An act
// "123" with two export rows gives two blocks, both with "nDraw_I51=123"; with no export rows it
// gives one block holding that line alone; with neither, nothing is added.
void adicionarPartesExportacao(rtl::TStringList& tx2, double id_item) {
    // Only the first row counts: the service item's act before the order's.
    const auto q = ConsultaPartes(kSqlDrawBackTX2, {{"id_item_nota", rtl::Variant(id_item)}});
    // The value is trimmed, so an act made only of blanks ends up empty and counts as no act in
    // both places that test it.
    const std::string drawback = q->IsEmpty() ? std::string() : TextoAparado(q->FieldByName("NUMERO_DRAWNBACK"));
    const int linhas = PorLinhaItem(kSqlExportacaoIndiretaTX2, id_item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=detExport");
        if (!drawback.empty()) tx2.Add("nDraw_I51=" + drawback);
        // ExportInd opens inside detExport and must close before it. The drawback line goes ahead
        // of this one because it belongs to detExport, not to the inner part.
        tx2.Add("INCLUIRPARTE=ExportInd");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=ExportInd");
        tx2.Add("SALVARPARTE=detExport");
    });
    // This form is only for an item without export rows. Otherwise the act already went out with
    // each row, and another block would send it again.
    if (linhas == 0 && !drawback.empty()) {
        tx2.Add("INCLUIRPARTE=detExport");
        tx2.Add("nDraw_I51=" + drawback);
        tx2.Add("SALVARPARTE=detExport");
    }
}

// The fields are appended at the end of `tx2` with no block of their own, so the moment of the
// call decides which part they fall into.
void adicionarExportacaoNFe(rtl::TStringList& tx2, double id_nota, bool operacaoFP) {
    const auto q = ConsultaPartes(SqlExportacaoNFe(operacaoFP), {{"id_nota", rtl::Variant(id_nota)}});
    // The dataset is not advanced: a second row, the typed place behind the export order's, is
    // ignored. Writing both would repeat UFSaidaPais_ZA02 and xLocExporta_ZA03.
    if (!q->IsEmpty()) adicionarCamposTX2(tx2, *q);
}

// The layout rule lives in the statement: :SO_LAYOUT3 = 0 switches the filter off, and 1 keeps
// only companies whose version begins with 3. A company without a version counts as 4.00 and so
// sends nothing when `soLayout3` is true.
void adicionarPartesOrigemCombustivel(rtl::TStringList& tx2, double id_item, bool soLayout3) {
    const auto q = ConsultaPartes(kSqlOrigemCombustivelTX2, {{"id_item_nota", rtl::Variant(id_item)},
                                                             {"SO_LAYOUT3", rtl::Variant(soLayout3 ? 1 : 0)}});
    // Each origin needs a block of its own, since the field names repeat from row to row. A
    // product mixed from two origins, say 70 and 30 percent, gives two LA18 blocks with pOrig_LA21
    // of 70.0000 and 30.0000.
    for (; !q->Eof(); q->Next()) {
        tx2.Add("INCLUIRPARTE=LA18");
        adicionarCamposTX2(tx2, *q);
        tx2.Add("SALVARPARTE=LA18");
    }
}

// Builds a nested part from two statements: the declaration's own fields first, then its
// additions, then the closing line. Entry notes and items with a declaration number are selected
// by the first statement, so the function itself needs no test of the note's kind.
void adicionarDeclaracaoImportacao(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                   const std::string& ambiente) {
    const auto q = ConsultaPartes(kSqlDeclaracaoImportacaoTX2, {{"id_item_nota", rtl::Variant(id_item)},
                                                                {"MODELO_DOC", rtl::Variant(modelo)},
                                                                {"AMBIENTE", rtl::Variant(ambiente)}});
    // Leaving before the opening line matters: it avoids an empty DI block and keeps the additions
    // from being written without a declaration around them.
    if (q->IsEmpty()) return;
    tx2.Add("INCLUIRPARTE=DI");
    adicionarCamposTX2(tx2, *q);
    // The additions come from a second query on the same item while the DI block is still open.
    // Their sequence number runs over the whole declaration and does not restart for each addition
    // number: rows with NUMERO_ADICAO 1, 1 and 2 get nSeqAdic_I27 of 1, 2 and 3. A declaration
    // without additions is still written, with its own fields only.
    PorLinhaItem(kSqlAdicoesTX2, id_item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=ADI");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=ADI");
    });
    tx2.Add("SALVARPARTE=DI");
}

// Both conditions, a value above 0 and the technical note being in force, are part of the
// statement, so an empty result covers either one. A null value counts as 0 and sends nothing, and
// a technical note without a start date counts as not yet in force.
void adicionarCreditoPresumido(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                               const std::string& ambiente) {
    const auto q = ConsultaPartes(kSqlCreditoPresumidoTX2, {{"id_item_nota", rtl::Variant(id_item)},
                                                            {"MODELO_DOC", rtl::Variant(modelo)},
                                                            {"AMBIENTE", rtl::Variant(ambiente)}});
    // Without a row the block must not be opened at all, or an empty I05G part would go into the
    // item.
    if (q->IsEmpty()) return;
    tx2.Add("INCLUIRPARTE=I05G");
    adicionarCamposTX2(tx2, *q);
    tx2.Add("SALVARPARTE=I05G");
}

// The statement returns the item's batches by ascending ID_ITEM_NOTA_RASTRO, and only the row the
// query opens on is written. With `soLayout3` a company without a layout version is filtered out,
// because a null version does not match '3%'.
void adicionarRastro(rtl::TStringList& tx2, double id_item, bool soLayout3) {
    const auto q = ConsultaPartes(kSqlRastroTX2, {{"id_item_nota", rtl::Variant(id_item)},
                                                  {"SO_LAYOUT3", rtl::Variant(soLayout3 ? 1 : 0)}});
    if (q->IsEmpty()) return;
    tx2.Add("INCLUIRPARTE=I80");
    // There is deliberately no loop around this call: the single I80 block takes the current row,
    // the batch with the lowest id, with that batch's own quantity and dates.
    adicionarCamposTX2(tx2, *q);
    tx2.Add("SALVARPARTE=I80");
}

// Both limits are allowed: series 920 and 969 pass, 919 and 970 raise. For an issuer that is not a
// natural person the series is not looked at.
void validarSerieEmitentePessoaFisica(int serie, bool pessoaFisica) {
    if (pessoaFisica && (serie < 920 || serie > 969))
        throw rtl::Exception("Atenção! Série " + std::to_string(serie) +
                             " não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série entre "
                             "920 e 969");
}

// Must run after the header is in `tx2`, because it searches those lines for the intermediary
// indicator and may remove that line. The order's card payment is tried first; only when it yields
// no row is the note's payment code used. On both paths the payment code is checked before the
// first YA line is added, so a refused note gets no payment group.
void adicionarPagamentoNFe(rtl::TStringList& tx2, double id_nota, const ContextoPagamentoTX2& ctx) {
    const rtl::Variant id(id_nota);
    // The intermediary indicator as the header wrote it.
    int linhaIntermediador = -1;
    // Kept as text because the statements compare it with '1'. It stays "0" when the header has no
    // indicator line or the line has no value.
    std::string enviou = "0";
    // The indicator is read back from the finished lines instead of being worked out again, so the
    // payment groups agree with what the header really sends.
    for (int i = 0; i < tx2.Count(); ++i) {
        const std::string& l = tx2[i];
        const size_t igual = l.find('=');
        // The part before the equals sign must be the whole field name, compared without regard to
        // case. Lines without an equals sign cannot be fields and are passed over.
        if (igual == std::string::npos || !rtl::SameText(l.substr(0, igual), "indIntermed_B25c")) continue;
        linhaIntermediador = i;
        const std::string valor = rtl::Trim(l.substr(igual + 1));
        // Only the number 1 counts as sent: " 1" is trimmed and gives "1", while "0", "2" or a
        // text that is no number (-1 by default) gives "0".
        if (!valor.empty()) enviou = rtl::StrToIntDef(valor, -1) == 1 ? "1" : "0";
        break;
    }
    // This one date governs three things below: whether codes 16 to 19 are accepted, whether the
    // card path may write the YB group, and whether the header's indicator line stays.
    const rtl::TDateTime vigencia = buscarVigenciaNotaTecnica("2020.006", ctx.modelo, ctx.ambiente, 1, ctx.empresa);
    const std::string cnpjIntermediador = cnpjIntermediadorNota(id_nota);
    const std::string perfil = perfilIntermediadorNota(id_nota);
    // A function and not a ready list, because `enviou` may still change: it is captured by
    // reference, so each call binds its value at that moment. With a list built once here, the
    // statements opened after the indicator was removed would still see "1" and name an
    // intermediary. The same set serves the card, payment and YB statements, although none of them
    // names all of its binds.
    auto binds = [&] {
        return Binds{{"id_nota", id},
                     {"ENVIOU_B25C", rtl::Variant(enviou)},
                     {"CNPJ_INTERMED", rtl::Variant(cnpjIntermediador)},
                     {"ID_PERFIL", rtl::Variant(perfil)},
                     {"EMPRESA", rtl::Variant(ctx.empresa)},
                     {"MODELO_DOC", rtl::Variant(ctx.modelo)},
                     {"AMBIENTE", rtl::Variant(ctx.ambiente)}};
    };

    // Codes 16 to 19 only from the note's force date; the note is set back
    // to "D" so that it can be corrected and sent again.
    auto recusaCodigoNovo = [&](db::Dataset& q) {
        // Starts with First, as `escreve` does, because both walk the same open dataset: this
        // check leaves it at the end, and the writer has to go back to the first row.
        for (q.First(); !q.Eof(); q.Next()) {
            // A null or non-numeric code becomes 0, which lies outside 16 to 19 and is not refused
            // here.
            const int codigo = rtl::StrToIntDef(Texto(q.FieldByName("TPAG_YA02")), 0);
            // Codes 15 and 20 pass whatever the date; 17 passes only when today's date has reached
            // the force date. Date() carries no time of day, so a force date with an hour in it is
            // reached only on the following day.
            if (codigo < 16 || codigo > 19 || rtl::Date() >= vigencia) continue;
            if (ctx.log)
                ctx.log("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                        rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", vigencia) + " para o ambiente de " +
                        ctx.nomeAmbiente + ".");
            // The status has to be changed before the exception, which ends the function. At this
            // point no payment group has been added to the lines.
            ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}});
            // EAbort is the exception that is conventionally not shown to the user, so the log
            // line above is the only explanation given for the stop.
            throw rtl::EAbort();
        }
    };
    // Each row becomes a complete block, opened and closed with the same `grupo`. An empty dataset
    // adds nothing, not even the block lines.
    auto escreve = [&](db::Dataset& q, const char* grupo) {
        for (q.First(); !q.Eof(); q.Next()) {
            tx2.Add(std::string("INCLUIRPARTE=") + grupo);
            adicionarCamposTX2(tx2, q);
            tx2.Add(std::string("SALVARPARTE=") + grupo);
        }
    };

    // The statement joins strictly: the note needs an order, a CT collection species, a recorded
    // card transaction and a processor of the same integration type. If one is missing there is no
    // row and the note falls through to its own payment code. There CT has no entry in the species
    // list, so a normal exit note without a code and with no other species goes as 99.
    const auto cartao = ConsultaPartes(kSqlPagamentoCartao, binds());
    if (!cartao->IsEmpty()) {
        // Checked before anything is written, so a refusal does not leave half a payment part in
        // `tx2`.
        recusaCodigoNovo(*cartao);
        const auto yb = ConsultaPartes(kSqlParteYB, binds());
        escreve(*cartao, "YA");
        // The intermediary group needs the indicator, an exit note and the force date together.
        // The indicator is tested here as well as in the statement because the statement still
        // returns a row with null fields when it is "0", which would produce an empty YB block.
        if (enviou == "1" && ctx.saida && rtl::Date() >= vigencia && !yb->IsEmpty()) escreve(*yb, "YB");
        // Ends the card path here; going on would add a second YA group for the same note from its
        // payment code.
        return;
    }
    // The database server's date and time are used here, not the local day. A force date not later
    // than the fixed one is treated as not in force even though it has passed.
    const bool vigente = vigencia > rtl::EncodeDate(2021, 1, 1) && DataHoraServidor() >= vigencia;
    if (!vigente && linhaIntermediador > 0) {
        // Deleting moves the following lines up by one, so the stored index is no longer valid
        // afterwards and must not be used again.
        tx2.Delete(linhaIntermediador);
        // Has to go together with the deletion. The statements opened below then bind "0", so
        // neither the YA fields that depend on the intermediary nor the YB group refers to an
        // indicator the header no longer has.
        enviou = "0";
    }
    // Opened only after the indicator is settled, because the integration type and the
    // intermediary's CNPJ in this row depend on it. A company whose layout begins with 3 gets no
    // row, and then no YA group is written.
    const auto parte = ConsultaPartes(kSqlParteNFe, binds());
    recusaCodigoNovo(*parte);
    const auto yb = ConsultaPartes(kSqlParteYB, binds());
    escreve(*parte, "YA");
    // An entry note gets no YB group even with indicator 1. As in the card path, the test on
    // `enviou` is what keeps a row with only null fields from becoming an empty block.
    if (enviou == "1" && ctx.saida && !yb->IsEmpty()) escreve(*yb, "YB");
}

}  // namespace korva
