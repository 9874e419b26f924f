// The NF-e TXT import-file generator: reads the requested invoices through
// their kind's queries, writes their records (U_NFe_Registros) into one file
// of the company's NF-e folder and a copy of each text into the database,
// lists the invoices that gave no text, and shows the conference print and
// the web-emitter question of an interactive run.
#include "printing/U_NFe.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/U_Navegador.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_NFe_Msg.h"
#include "printing/U_NFe_Registros.h"

namespace korva {

TF_NFe* F_NFe = nullptr;

namespace {

// ---- the "ES" queries: the incoming invoices of the register

// Numbers as the import layout takes them: decimal point, no thousands.
#define D2 "'FM999999999990.00'"
#define D4 "'FM999999999990.0000'"
#define P2 "'FM99990.00'"
#define W3 "'FM999999999990.000'"

const char* const kSqlNFEntradaSuprimento =
    "SELECT /*PRG #8110*/ NE.CODIGO_EMPRESA, NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ID_NOTA_FISCAL,\n"
    "       NVL(TRIM(P.VERSAO_XML_NFE), ' ') VERSAO,\n"
    "       'NFe' || KORVA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E') ID,\n"
    "       NVL(TO_CHAR(KORVA.CODIGO_UF_IBGE(EMP.UF)), ' ') CUF,\n"
    "       LPAD(TO_CHAR(NE.SEQUENCIAL_NOTA_ENTRADA), 9, '0') CNF,\n"
    "       NVL(SUBSTR(KORVA_MAT.CONCATENA_CFOP_ENTRADA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 60), ' ') NATOP,\n"
    "       '0' INDPAG, NVL(MD.CODIGO_MODELO_DOCUMENTO, '55') \"MOD\", NVL(KORVA.SO_NUMERO(NE.SERIE), '1') SERIE,\n"
    "       NE.NOTA_ENTRADA NNF,\n"
    "       NVL(TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD'), ' ') DEMI, NVL(TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD'), ' ') DSAIENT,\n"
    "       '0' TPNF, NVL(TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE), ' ') CMUNFG,\n"
    "       TO_CHAR(NVL(P.FORMATO_IMPRESSAO_DANFE, 1)) TPIMP, '1' TPEMIS,\n"
    "       SUBSTR(KORVA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E'), 44, 1) CDV,\n"
    "       TO_CHAR(NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2)) TPAMB, '1' FINNFE, '3' PROCEMI,\n"
    "       NVL(TRIM(P.VERSAO_PROCESSO_EMISSAO_NFE), ' ') VERPROC,\n"
    "       TRIM(EMP.RAZAO_SOCIAL) XNOME, NVL(TRIM(EMP.FANTASIA), ' ') XFANT,\n"
    "       KORVA.COMPLETAR_IE(EMP.INSCRICAO_ESTADUAL, EMP.UF, EMP.TIPO_PESSOA) IE,\n"
    "       ' ' IEST, ' ' XCPL, ' ' ISUF, ' ' XCPLDEST,\n"
    "       NVL(TRIM(EMP.INSCRICAO_MUNICIPAL), ' ') IM,\n"
    "       CASE WHEN TRIM(EMP.INSCRICAO_MUNICIPAL) IS NOT NULL THEN NVL(TRIM(EMP.CODIGO_CNAE), ' ') ELSE ' ' END CNAE,\n"
    "       LPAD(NVL(KORVA.SO_NUMERO(EMP.CGC), '0'), 14, '0') CNPJ,\n"
    "       NVL(TRIM(EMP.ENDERECO), ' ') XLGR, NVL(TRIM(EMP.NUMERO), 'SN') NRO, NVL(TRIM(EMP.BAIRRO), ' ') XBAIRRO,\n"
    "       NVL(TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE), ' ') CMUN, NVL(INITCAP(TRIM(CIE.DESCRICAO)), ' ') XMUN,\n"
    "       NVL(EMP.UF, ' ') UF, NVL(REPLACE(TRIM(EMP.CEP), '-', ''), ' ') CEP,\n"
    "       '1058' CPAIS, 'BRASIL' XPAIS, '1058' CPAISDEST, 'BRASIL' XPAISDEST,\n"
    // A phone keeps its last 11 digits: a mobile number with its area code
    // has 11, and a longer one carries a country or carrier prefix.
    "       NVL(CASE WHEN LENGTH(KORVA.SO_NUMERO(EMP.FONE)) > 11 THEN SUBSTR(KORVA.SO_NUMERO(EMP.FONE), -11)\n"
    "                ELSE KORVA.SO_NUMERO(EMP.FONE) END, ' ') FONE,\n"
    "       NVL(TRIM(SUBSTR(E.NOME, 1, 60)), ' ') XNOMEDEST,\n"
    "       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL THEN KORVA.COMPLETAR_IE(E.RG_INSCRICAO, E.UF, E.TIPO_ENTIDADE)\n"
    "            ELSE KORVA.COMPLETAR_IE(PR.INSCRICAO_PRODUTOR, NVL(CID.UF, E.UF), 'P') END IEDEST,\n"
    "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN '02' ELSE '03' END TAG_E02_03,\n"
    "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN LPAD(NVL(KORVA.SO_NUMERO(E.CPF_CNPJ), '0'), 14, '0')\n"
    "            ELSE LPAD(NVL(KORVA.SO_NUMERO(E.CPF_CNPJ), '0'), 11, '0') END CNPJDEST,\n"
    "       NVL(TRIM(NVL(TRIM(PR.ENDERECO), E.ENDERECO)), ' ') XLGRDEST,\n"
    "       CASE WHEN TRIM(PR.ENDERECO) IS NULL THEN NVL(TRIM(E.NUMERO), 'SN') ELSE 'SN' END NRODEST,\n"
    "       NVL(TRIM(NVL(TRIM(PR.BAIRRO), E.BAIRRO)), ' ') XBAIRRODEST,\n"
    "       NVL(REPLACE(TRIM(NVL(TRIM(PR.CEP), E.CEP)), '-', ''), ' ') CEPDEST,\n"
    "       NVL(TO_CHAR(CID.CODIGO_MUNICIPIO_IBGE), ' ') CMUNDEST,\n"
    "       NVL(INITCAP(TRIM(NVL(CID.DESCRICAO, E.CIDADE))), ' ') XMUNDEST, NVL(NVL(CID.UF, E.UF), ' ') UFDEST,\n"
    "       NVL(CASE WHEN LENGTH(KORVA.SO_NUMERO(NVL(E.FONE, PR.TELEFONE))) > 11\n"
    "                THEN SUBSTR(KORVA.SO_NUMERO(NVL(E.FONE, PR.TELEFONE)), -11)\n"
    "                ELSE KORVA.SO_NUMERO(NVL(E.FONE, PR.TELEFONE)) END, ' ') FONEDEST,\n"
    "       NVL(TO_CHAR(KORVA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VBC_ICMS,\n"
    "       NVL(TO_CHAR(KORVA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VICMS,\n"
    "       NVL(TO_CHAR(KORVA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VBCST_ICMS,\n"
    "       NVL(TO_CHAR(KORVA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VST,\n"
    "       NVL(TO_CHAR(NE.TOTAL_PRODUTOS, " D2 "), ' ') VPROD,\n"
    "       CASE WHEN P.EXIBE_VALOR_FRETE_NFE = 0 THEN ' ' ELSE NVL(TO_CHAR(NE.FRETE, " D2 "), ' ') END VFRETE,\n"
    "       ' ' VSEG, NVL(TO_CHAR(NE.DESCONTOS, " D2 "), ' ') VDESC, ' ' VII,\n"
    "       NVL((SELECT TO_CHAR(SUM(TE.IMPOSTO_CREDITADO), " D2 ") FROM KORVA_MAT.TRIBUTACAO_ENTRADA TE\n"
    "             WHERE TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND TE.CODIGO_TIPO_IMPOSTO = 2), ' ') VIPI,\n"
    "       NVL((SELECT TO_CHAR(SUM(TE.IMPOSTO_CREDITADO), " D2 ") FROM KORVA_MAT.TRIBUTACAO_ENTRADA TE\n"
    "             WHERE TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND TE.CODIGO_TIPO_IMPOSTO = 3), ' ') VPIS,\n"
    "       NVL((SELECT TO_CHAR(SUM(TE.IMPOSTO_CREDITADO), " D2 ") FROM KORVA_MAT.TRIBUTACAO_ENTRADA TE\n"
    "             WHERE TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND TE.CODIGO_TIPO_IMPOSTO = 4), ' ') VCOFINS,\n"
    "       NVL(TO_CHAR(NE.DESPESAS_ACESSORIAS, " D2 "), ' ') VOUTRO, NVL(TO_CHAR(NE.VALOR_TOTAL, " D2 "), ' ') VNF,\n"
    "       CASE WHEN NE.TIPO_FRETE = 'C' THEN '0' ELSE '1' END MODFRETE,\n"
    "       CASE WHEN ET.TIPO_ENTIDADE = 'J' THEN 'X04|' || LPAD(NVL(KORVA.SO_NUMERO(T.CGC), '0'), 14, '0')\n"
    "            ELSE 'X05|' || LPAD(KORVA.SO_NUMERO(ET.CPF_CNPJ), 11, '0') END CPF_CNPJ_TRANS,\n"
    "       NVL(TRIM(T.RAZAO_SOCIAL), ' ') XNOME_TRANS, NVL(TRIM(T.ENDERECO || ' ' || T.NUMERO), ' ') XENDER_TRANS,\n"
    "       NVL(TRIM(T.CIDADE), ' ') XMUN_TRANS, NVL(TRIM(T.UF), ' ') UF_TRANS,\n"
    "       CASE WHEN ET.TIPO_ENTIDADE = 'J' THEN KORVA.COMPLETAR_IE(T.INSCRICAO_ESTADUAL, T.UF, 'J') ELSE ' ' END IE_TRANS,\n"
    "       NVL(REPLACE(REPLACE(REPLACE(NVL(T.PLACA, NE.PLACA_VEICULO), ' ', ''), '-', ''), '.', ''), ' ') PLACA,\n"
    "       NVL(NVL(T.UF_PLACA, NE.UF_PLACA), ' ') UF_PLACA,\n"
    "       ' ' RNTC, ' ' MARCA, ' ' NVOL, ' ' NLACRE, ' ' INFADFISCO,\n"
    "       NVL((SELECT TO_CHAR(SUM(I.QUANTIDADE_UND), 'FM999999999990') FROM KORVA_MAT.ITEM_ENTRADA I\n"
    "             WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), ' ') QVOL,\n"
    "       NVL(TRIM(NE.ESPECIE_VOLUMES), ' ') ESP,\n"
    "       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '\n"
    "            ELSE NVL(TO_CHAR(ROUND(NE.PESO_LIQUIDO, NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3 "), ' ') END PESOL,\n"
    "       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '\n"
    "            ELSE NVL(TO_CHAR(ROUND(NE.PESO_BRUTO, NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3 "), ' ') END PESOB,\n"
    "       NVL(TRIM(REPLACE(REPLACE(\n"
    "           CASE WHEN TRIM(NE.OBSERVACOES_ADICIONAIS) IS NOT NULL THEN NE.OBSERVACOES_ADICIONAIS || '. ' END ||\n"
    "           SUBSTR(TRIM(NE.OBSERVACOES), 1, 255), CHR(13), ''), CHR(10), '')), ' ') INFCPL\n"
    "  FROM KORVA_MAT.NOTA_ENTRADA NE\n"
    "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
    "  JOIN KORVA_FIN.CEP CEPE ON CEPE.CEP = EMP.CEP\n"
    "  JOIN KORVA_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CEPE.CODIGO_CIDADE\n"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"
    "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NVL(F.ID_ENTIDADE, CL.ID_ENTIDADE)\n"
    "  JOIN KORVA_FIN.CEP CEPD ON CEPD.CEP = E.CEP\n"
    "  JOIN KORVA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEPD.CODIGO_CIDADE\n"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE ET ON ET.ID_ENTIDADE = T.ID_ENTIDADE\n"
    "  JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
    "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD\n"
    " WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    " ORDER BY NE.NOTA_ENTRADA";

// The situation codes: characters 2 and 3 of the code padded to 3.
#define SITUACAO(col, padrao) "NVL(SUBSTR(LPAD(TO_CHAR(" col "), 3, '0'), 2, 2), '" padrao "')"

const char* const kSqlNFItemEntradaSuprimento =
    "SELECT ROWNUM NITEM, X.* FROM (\n"
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_ITEM_ENTRADA,\n"
    "       TRIM(TO_CHAR(I.CODIGO_MATERIAL)) CPROD,\n"
    "       NVL(TRIM(NVL(SUBSTR(I.DETALHES, 1, 120), M.DESCRICAO)), ' ') XPROD,\n"
    "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM,\n"
    "       NVL(SUBSTR(TO_CHAR(I.CODIGO_NATUREZA_OPERACAO), 1, 4), ' ') CFOP,\n"
    "       NVL(TRIM(I.UNIDADE_ENTRADA), ' ') UCOM, NVL(TRIM(I.UNIDADE_ENTRADA), ' ') UTRIB,\n"
    "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QCOM, NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QTRIB,\n"
    "       NVL(TO_CHAR(I.VALOR_UNITARIO, " D4 "), ' ') VUNCOM, NVL(TO_CHAR(I.VALOR_UNITARIO, " D4 "), ' ') VUNTRIB,\n"
    "       NVL(TO_CHAR(I.VALOR_TOTAL, " D2 "), ' ') VPROD,\n"
    "       ' ' INFADPROD, ' ' CEAN, ' ' EX_TIPI, ' ' GENERO, ' ' CEANTRIB, ' ' VFRETE, ' ' VSEG, ' ' VDESC,\n"
    "       ' ' PMVAST, ' ' CLENQ, ' ' CNPJPROD, ' ' CSELO, ' ' QSELO,\n"
    "       " SITUACAO("I.CODIGO_SITUACAO_TRIBUTARIA", "40") " CST,\n"
    "       DECODE(" SITUACAO("I.CODIGO_SITUACAO_TRIBUTARIA", "40") ", '00', '02', '10', '03', '20', '04', '30', '05',\n"
    "              '40', '06', '51', '07', '60', '08', '70', '09', '90', '10', '06') TAG_N,\n"
    "       '0' ORIG, NVL(SUBSTR(TO_CHAR(I.MODALIDADE_ICMS), 1, 1), '3') MODBC,\n"
    "       CASE WHEN NVL(KORVA_MAT.F_BASE_ICMS(I.SEQUENCIAL_NOTA_ENTRADA), 0) = 0 THEN '0.00'\n"
    "            ELSE NVL(TO_CHAR(I.BASE_CALCULO_ICMS, " D2 "), ' ') END VBC,\n"
    "       NVL(TO_CHAR(I.ALIQUOTA_ICMS_NFE, " P2 "), ' ') PICMS, TO_CHAR(NVL(I.VALOR_ICMS_NFE, 0), " D2 ") VICMS,\n"
    "       CASE WHEN NVL(I.REDUCAO_ICMS, 0) = 0 THEN ' ' ELSE TO_CHAR(I.REDUCAO_ICMS, " P2 ") END PREDBC,\n"
    "       '3' MODBCST,\n"
    "       CASE WHEN NVL(I.ALIQUOTA_REDUCAO_ICMS_ST, 0) = 0 THEN ' ' ELSE TO_CHAR(I.ALIQUOTA_REDUCAO_ICMS_ST, " P2 ") END PREDBCST,\n"
    "       NVL(TO_CHAR(I.BASE_CALCULO_ICMS_ST, " D2 "), ' ') VBCST, NVL(TO_CHAR(I.ALIQUOTA_ICMS_ST, " P2 "), ' ') PICMSST,\n"
    "       NVL(TO_CHAR(I.VALOR_ICMS_ST, " D2 "), ' ') VICMSST,\n"
    "       CASE WHEN C.RECUPERA_IPI = 1 THEN 'SIM' ELSE 'NAO' END CRIA_TAG_O, '999' CENQ,\n"
    "       " SITUACAO("I.SITUACAO_TRIBUTARIA_IPI", "52") " CST_IPI,\n"
    "       CASE WHEN " SITUACAO("I.SITUACAO_TRIBUTARIA_IPI", "52") " IN ('00', '49', '50', '99') THEN '07' ELSE '08' END TAG_O07_O08,\n"
    "       NVL(TO_CHAR(I.VALOR_IPI_NFE, " D2 "), ' ') VIPI, NVL(TO_CHAR(I.BASE_CALCULO_IPI, " D2 "), ' ') VBCIPI,\n"
    "       NVL(TO_CHAR(I.ALIQUOTA_IPI_NFE, " P2 "), ' ') PIPI,\n"
    "       " SITUACAO("I.SITUACAO_TRIBUTARIA_PIS", "07") " CST_PIS,\n"
    "       DECODE(" SITUACAO("I.SITUACAO_TRIBUTARIA_PIS", "07") ", '01', '02', '02', '02', '03', '03', '04', '04', '06', '04',\n"
    "              '07', '04', '08', '04', '09', '04', '99', '05', '04') TAG_Q,\n"
    "       NVL(TO_CHAR(I.BASE_CALCULO_PIS, " D2 "), ' ') VBC_PIS, NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_PIS, " P2 "), ' ') PPIS,\n"
    "       NVL(TO_CHAR(I.VALOR_PIS_NFE, " D2 "), ' ') VPIS,\n"
    "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QBCPROD, NVL(TO_CHAR(I.VALOR_PIS_NFE, " D4 "), ' ') VALIQPROD,\n"
    "       " SITUACAO("I.SITUACAO_TRIBUTARIA_COFINS", "07") " CST_CONFINS,\n"
    "       DECODE(" SITUACAO("I.SITUACAO_TRIBUTARIA_COFINS", "07") ", '01', '02', '02', '02', '03', '03', '04', '04', '06', '04',\n"
    "              '07', '04', '08', '04', '09', '04', '99', '05', '04') TAG_S,\n"
    "       NVL(TO_CHAR(I.BASE_CALCULO_COFINS, " D2 "), ' ') VBC_COFINS,\n"
    "       NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_COFINS, " P2 "), ' ') PCOFINS,\n"
    "       NVL(TO_CHAR(I.VALOR_COFINS_NFE, " D2 "), ' ') VCOFINS,\n"
    "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QBCPROD_COFINS,\n"
    "       NVL(TO_CHAR(I.VALOR_COFINS_NFE, " D4 "), ' ') VALIQPROD_COFINS\n"
    "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
    "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
    "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL\n"
    "  CROSS JOIN KORVA.CONFIG_KORVA C\n"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
    " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA) X";

#undef SITUACAO
#undef D2
#undef D4
#undef P2
#undef W3

// The header lookups of the message list: number, series and addressee.
#define LOOKUP_ENTRADA(entidade)                                                                             \
    "SELECT /*PRG #8110*/ LPAD(TO_CHAR(NE.NOTA_ENTRADA), 9, '0') NOTA, LPAD(NE.SERIE, 3, '0') SERIE,\n"     \
    "       SUBSTR(" entidade ", 1, 40) DESTINATARIO\n"                                                      \
    "  FROM KORVA_MAT.NOTA_ENTRADA NE\n"                                                                     \
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"                    \
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"                                    \
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"                            \
    " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"                                                 \
    " ORDER BY NE.SERIE, NE.NOTA_ENTRADA"
#define LOOKUP_SAIDA(parceiro)                                                                               \
    "SELECT /*PRG #8110*/ LPAD(TO_CHAR(NS.NOTA_SAIDA), 9, '0') NOTA, LPAD(NS.SERIE, 3, '0') SERIE,\n"       \
    "       SUBSTR(" parceiro ", 1, 40) DESTINATARIO\n"                                                      \
    "  FROM KORVA_MAT.NOTA_SAIDA NS\n"                                                                       \
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"                            \
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR\n"                    \
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"                                                   \
    " ORDER BY NS.SERIE, NS.NOTA_SAIDA"


// The seven kinds and the queries they take.
struct TipoNFe {
    const char* tpnf;
    db::Query* TF_NFe::*cabecalho;
    db::Query* TF_NFe::*itens;
    db::Query* TF_NFe::*referenciadas;  // null for the kinds without them
    const char* consulta;                // the header lookup of the message list
    bool entrada;                        // keyed by SEQUENCIAL_NOTA_ENTRADA
};

const TipoNFe kTipos[] = {
    {"F", &TF_NFe::Q_NF_Faturamento, &TF_NFe::Q_NFItem_Faturamento, nullptr,
     LOOKUP_SAIDA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), false},
    {"A", &TF_NFe::Q_NF_Avulsa, &TF_NFe::Q_NFItem_Avulsa, &TF_NFe::Q_NF_ReferenciadasAvulsa,
     LOOKUP_SAIDA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), false},
    {"DE", &TF_NFe::Q_NF_DevolucaoEntrada, &TF_NFe::Q_NFItem_DevolucaoEntrada, &TF_NFe::Q_NF_ReferenciadasDevEntrada,
     LOOKUP_SAIDA("F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL"), false},
    {"DS", &TF_NFe::Q_NF_DevolucaoSaida, &TF_NFe::Q_NFItem_DevolucaoSaida, &TF_NFe::Q_NF_ReferenciadasDevSaida,
     LOOKUP_ENTRADA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), true},
    {"FE", &TF_NFe::Q_NF_FaturamentoEntrada, &TF_NFe::Q_NFItem_FaturamentoEntrada, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
    {"ES", &TF_NFe::Q_NF_EntradaSuprimento, &TF_NFe::Q_NFItem_EntradaSuprimento, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
    {"EC", &TF_NFe::Q_NF_Cooperados, &TF_NFe::Q_NFItem_Cooperados, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
};

#undef LOOKUP_ENTRADA
#undef LOOKUP_SAIDA

const TipoNFe* Tipo(const std::string& tpnf) {
    for (const TipoNFe& t : kTipos)
        if (tpnf == t.tpnf) return &t;
    return nullptr;
}

bool Entre(const std::string& tpnf, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tpnf == t) return true;
    return false;
}

// The database copy: inserted the first time, updated afterwards.
std::string SqlCopia(bool entrada) {
    const std::string tabela = entrada ? "KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA" : "KORVA_MAT.ARQUIVO_TEXTO_NFE";
    const std::string chave = entrada ? "SEQUENCIAL_NOTA_ENTRADA" : "SEQUENCIAL_NOTA_SAIDA";
    return "DECLARE\n"
           "  V_EXISTE NUMBER;\n"
           "BEGIN\n"
           "  SELECT COUNT(*) INTO V_EXISTE FROM " + tabela + " WHERE " + chave + " = :SEQUENCIAL_NOTA;\n"
           "  IF V_EXISTE = 0 THEN\n"
           "    INSERT INTO " + tabela + " (" + chave + ", NFE, DATA_CRIACAO, USUARIO_CRIACAO)\n"
           "    VALUES (:SEQUENCIAL_NOTA, :NFE, SYSDATE, USER);\n"
           "  ELSE\n"
           "    UPDATE " + tabela + " SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER\n"
           "     WHERE " + chave + " = :SEQUENCIAL_NOTA;\n"
           "  END IF;\n"
           "END;";
}

// Runs `passo`; a failure leaves with `mensagem`, a carriage return and the
// caught error's text.
template <class F>
void Envolve(const char* mensagem, F&& passo) {
    try {
        passo();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string(mensagem) + "\r" + e.what());
    }
}

// Whole numbers without decimals or separators.
std::string Inteiro(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string SemReservados(const std::string& texto) {
    std::string r;
    for (char c : texto)
        if (!std::strchr("\\/:*?\"<>|", c)) r += c;
    return r;
}

// A host name or IPv4/IPv6 literal: letters, digits, ".", "-" (and ":" in
// brackets), nothing that could carry a path, user or another scheme.
bool HostValido(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[' && host.back() == ']') {
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.') return false;
        return host.size() > 2;
    }
    if (host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

int PortaValida(const std::string& porta) {
    if (porta.empty() || porta.size() > 5 || !rtl::IsDigits(porta)) return 0;
    const int p = std::atoi(porta.c_str());
    return p >= 1 && p <= 65535 ? p : 0;
}

}  // namespace

const std::string& SqlNFEntradaSuprimento() {
    static const std::string s = kSqlNFEntradaSuprimento;
    return s;
}

const std::string& SqlNFItemEntradaSuprimento() {
    static const std::string s = kSqlNFItemEntradaSuprimento;
    return s;
}

TF_NFe::TF_NFe(ui::Component* owner) : ui::Form(owner) {
    Name = "F_NFe";
    Caption = " Nota Fiscal Eletrônica";
    Position = ui::FormPosition::poScreenCenter;
    BorderStyle = ui::FormBorderStyle::bsSingle;
    BorderIcons = ui::biSystemMenu;
    SetBounds(0, 0, 263 + kFrameWidth, 114 + kFrameHeight);

    auto rotulo = [this](const char* nome, const char* texto, int topo) {
        auto* r = desenho::Rotulo(this, this, nome, texto, 16, topo);
        r->SetBounds(16, topo, 240, 16);
        r->Visible = false;
        return r;
    };
    lblBuscandoNFs = rotulo("lblBuscandoNFs", "Buscando dados da Nota Fiscal", 12);
    lblMontandoNFe = rotulo("lblMontandoNFe", "Montando estrutura do arquivo NFe", 32);
    lblGravandoNFe = rotulo("lblGravandoNFe", "Gravando arquivo NFe", 52);
    GaugeProgressao = desenho::Cria<ui::ProgressBar>(this, this, "GaugeProgressao");
    GaugeProgressao->SetBounds(16, 80, 231, 20);
    GaugeProgressao->Font.Color = ui::clBlue;

    auto consulta = [this](const char* nome, const std::string& sql = {}) {
        db::Query* q = CriaConsulta(this, nome);
        if (!sql.empty()) q->SQL.SetText(sql);
        return q;
    };
    Q_NF = consulta("Q_NF");
    Q_NFItem = consulta("Q_NFItem");
    Q_NF_Referenciadas = consulta("Q_NF_Referenciadas");
    Q_Titulos = consulta("Q_Titulos");
    Q_infCpl = consulta("Q_infCpl");
    Q_TotalNFP = consulta("Q_TotalNFP");
    Q_NPR = consulta("Q_NPR");
    Q_NF_Faturamento = consulta("Q_NF_Faturamento");
    Q_NFItem_Faturamento = consulta("Q_NFItem_Faturamento");
    Q_NF_Avulsa = consulta("Q_NF_Avulsa");
    Q_NFItem_Avulsa = consulta("Q_NFItem_Avulsa");
    Q_NF_ReferenciadasAvulsa = consulta("Q_NF_ReferenciadasAvulsa");
    Q_NF_DevolucaoEntrada = consulta("Q_NF_DevolucaoEntrada");
    Q_NFItem_DevolucaoEntrada = consulta("Q_NFItem_DevolucaoEntrada");
    Q_NF_ReferenciadasDevEntrada = consulta("Q_NF_ReferenciadasDevEntrada");
    Q_NF_DevolucaoSaida = consulta("Q_NF_DevolucaoSaida");
    Q_NFItem_DevolucaoSaida = consulta("Q_NFItem_DevolucaoSaida");
    Q_NF_ReferenciadasDevSaida = consulta("Q_NF_ReferenciadasDevSaida");
    Q_NF_FaturamentoEntrada = consulta("Q_NF_FaturamentoEntrada");
    Q_NFItem_FaturamentoEntrada = consulta("Q_NFItem_FaturamentoEntrada");
    Q_NF_EntradaSuprimento = consulta("Q_NF_EntradaSuprimento", SqlNFEntradaSuprimento());
    Q_NFItem_EntradaSuprimento = consulta("Q_NFItem_EntradaSuprimento", SqlNFItemEntradaSuprimento());
    Q_NF_Cooperados = consulta("Q_NF_Cooperados");
    Q_NFItem_Cooperados = consulta("Q_NFItem_Cooperados");

    Q_Relatorio = consulta(
        "Q_Relatorio",
        "SELECT V.*, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA, LPAD(TO_CHAR(V.ID_NOTA_FISCAL), 8, '0') NOTA_SAIDA,\n"
        "       'FONE: ' || V.TELEFONE_EMITENTE FONE_EMITENTE,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CGC_EMITENTE)) CNPJ_EMITENTE,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CGC_TRANSPORTADORA)) CPF_CNPJ_TRANSPORTADORA,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CPF_CNPJ_DESTINATARIO)) CNPJ_CPF_DESTINATARIO,\n"
        "       V.CEP_EMITENTE || ' - ' || V.MUNICIPIO_EMITENTE || ' - ' || V.UF_EMITENTE ENDERECO_MUNICIPIO,\n"
        "       V.LOGRADOURO_EMITENTE || ', ' || V.NUMERO_EMITENTE || ' - ' || V.BAIRRO_EMITENTE ENDERECO_REMETENTE,\n"
        "       V.LOGRADOURO_DESTINATARIO || ',' || V.NUMERO_DESTINATARIO ENDERECO_DESTINATARIO,\n"
        "       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,\n"
        "       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') DESCRICAO_FATURAMENTO,\n"
        "       TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD') DATA_EMISSAO_NOTA,\n"
        "       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,\n"
        "       DECODE(V.MODALIDADE_FRETE, 0, 1, 1, 2) MODALIDADE_FRETES\n"
        "  FROM KORVA_NFE.VW_NFE2 V\n"
        " WHERE V.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)\n"
        " ORDER BY V.ID_NOTA_FISCAL");
    Q_RelatorioItens = consulta(
        "Q_RelatorioItens",
        // The unit value as a number whatever the session's decimal separator.
        "SELECT I.*, I.VALOR_UNITARIO_NUMERO VALOR_UNITARIO_NUMERICO\n"
        "  FROM KORVA_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA_FISCAL = :NOTA ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
    Q_RelatorioFatura = consulta(
        "Q_RelatorioFatura",
        "SELECT F.*, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO\n"
        "  FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :NOTA ORDER BY F.DVENC, F.NDUP");
    MontaRelatorio();
}

TF_NFe::~TF_NFe() {
    if (F_NFe == this) F_NFe = nullptr;
}

void TF_NFe::Passo(ui::Label* rotulo, bool ativo) {
    rotulo->Visible = true;
    rotulo->Font.Style = ativo ? ui::fsBold : ui::FontStyles(0);
    ui::Application->ProcessMessages();
}

void TF_NFe::gerarNFe(const TNronf& nronf, int count, const std::string& tpnf, double nfini, int funcaoEmissor) {
    const TipoNFe* tipo = Tipo(tpnf);
    if (!tipo) throw rtl::Exception("Tipo de nota fiscal desconhecido: \"" + tpnf + "\".");
    if (count < 1 || count > 200)
        throw rtl::Exception("Quantidade de notas inválida: " + std::to_string(count) + " (de 1 a 200).");
    arquivo_.clear();

    // 1. progress
    GaugeProgressao->Max = count;
    GaugeProgressao->Position = 0;
    lblBuscandoNFs->Caption = count < 2 ? "Buscando dados da Nota Fiscal" : "Buscando dados das Notas Fiscais";
    for (ui::Label* l : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe}) l->Visible = false;

    // 2. the company's NF-e parameters
    db::Query par("Data_Base");
    par.SQL.SetText(
        "SELECT /*PRG #8110*/ PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, TRIM(IP_NFE) IP_NFE,\n"
        "       TRIM(TO_CHAR(PORTA_NFE)) PORTA_NFE, TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA\n"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    par.ParamByName("EMPRESA").SetValue(EmpresaAtual());
    par.Open();
    const std::string pasta = Texto(par.FieldByName("PASTA_DESTINO_NFE"));
    const int ambiente = static_cast<int>(Numero(par.FieldByName("IDENTIFICACAO_AMBIENTE_NFE")));
    const std::string ip = TextoAparado(par.FieldByName("IP_NFE"));
    const std::string porta = TextoAparado(par.FieldByName("PORTA_NFE"));
    const int tipoEmissor = static_cast<int>(Numero(par.FieldByName("TIPO_EMISSOR")));
    const int conferencia = static_cast<int>(Numero(par.FieldByName("IMPRIME_DANFE_CONFERENCIA")));
    par.Close();

    // 3. the request matrix
    TMnota pedidos{};
    int nPedidos = 0;
    LimpaClausulaIn(1);
    {
        db::Query busca("Data_Base");
        busca.SQL.SetText(tipo->consulta);
        for (int i = 1; i <= count; ++i) {
            InsereClausulaIn(1, rtl::Variant(nronf[i]));
            busca.Close();
            busca.ParamByName("SEQUENCIAL_NOTA").SetAsInteger(nronf[i]);
            busca.Open();
            if (busca.Eof()) continue;
            ++nPedidos;
            pedidos[nPedidos][1] = std::to_string(nronf[i]);
            pedidos[nPedidos][2] = Texto(busca.FieldByName("NOTA"));
            pedidos[nPedidos][3] = Texto(busca.FieldByName("SERIE"));
            pedidos[nPedidos][4] = Texto(busca.FieldByName("DESTINATARIO"));
        }
    }

    // 4. the kind's queries; a kind whose module is not part of this library has none
    if ((this->*(tipo->cabecalho))->SQL.IsEmpty())
        throw rtl::Exception("As notas fiscais do tipo \"" + tpnf +
                             "\" não estão disponíveis nesta versão da biblioteca.");
    Q_NF->Close();
    Q_NFItem->Close();
    Q_NF_Referenciadas->Close();
    Q_NF->SQL.Assign((this->*(tipo->cabecalho))->SQL);
    Q_NFItem->SQL.Assign((this->*(tipo->itens))->SQL);
    Q_NF_Referenciadas->SQL.Clear();
    if (tipo->referenciadas) Q_NF_Referenciadas->SQL.Assign((this->*(tipo->referenciadas))->SQL);

    // 5. read
    Passo(lblBuscandoNFs, true);
    Envolve(" - Erro ao selecionar os dados da(s) nota(s): ", [&] { Q_NF->Open(); });

    std::vector<std::string> processados;
    double menor = 999999999, maior = 0, proximo = nfini;
    std::string textoArquivo, sufixo;
    const bool escreve = tipoEmissor == 2;

    // 6. compose
    if (!Q_NF->Eof()) {
        if (funcaoEmissor == 1) {
            Show();
            Passo(lblBuscandoNFs, false);
            Passo(lblMontandoNFe, true);
        }
        LimpaClausulaIn(2);
        auto insereDocumento = [&] {
            const db::Field& id = Q_NF->FieldByName("ID_NOTA_FISCAL");
            if (!id.IsNull()) InsereClausulaIn(2, rtl::Variant(id.AsFloat()));
        };
        if (tipoEmissor == 1) {
            for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next()) insereDocumento();
        } else {
            for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next()) {
                insereDocumento();
                GaugeProgressao->StepBy(1);
                ui::Application->ProcessMessages();
                const double chave = Q_NF->FieldByName("SEQUENCIAL_NOTA").AsFloat();
                if (processados.size() < 200) processados.push_back(Inteiro(chave));

                std::string extra;
                if (Entre(tpnf, {"F", "A", "DE", "FE", "DS"}) && !Q_infCpl->SQL.IsEmpty()) {
                    Envolve(" - Erro ao selecionar as informações adicionais da nota: ", [&] {
                        Q_infCpl->Close();
                        Q_infCpl->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                        Q_infCpl->ParamByName("CODIGO_EMPRESA").SetAsFloat(Q_NF->FieldByName("CODIGO_EMPRESA").AsFloat());
                        Q_infCpl->ParamByName("TPNF").SetAsString(tpnf);
                        Q_infCpl->Open();
                        for (; !Q_infCpl->Eof(); Q_infCpl->Next()) extra += Texto(Q_infCpl->FieldByName("OBSERVACAO")) + " ";
                        if (tpnf == "FE" && !Q_TotalNFP->SQL.IsEmpty()) {
                            Q_TotalNFP->Close();
                            Q_TotalNFP->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_TotalNFP->ParamByName("ID_PROPRIEDADE_RURAL").SetValue(Q_NF->FieldByName("ID_PROPRIEDADE_RURAL").Value());
                            Q_TotalNFP->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Q_NF->FieldByName("ID_ORDEM_COMPRA_GADO").Value());
                            Q_TotalNFP->Open();
                            if (!Q_TotalNFP->Eof()) extra += Texto(Q_TotalNFP->FieldByName("NFP_VALOR_TOTAL"));
                        }
                        if (tpnf == "FE" && !Q_NPR->SQL.IsEmpty()) {
                            Q_NPR->Close();
                            Q_NPR->ParamByName("ID_ACERTO").SetValue(Q_NF->FieldByName("ID_ACERTO").Value());
                            Q_NPR->Open();
                            if (!Q_NPR->Eof()) extra += " Desdobramento da(s) NPR(s).:";
                            for (; !Q_NPR->Eof(); Q_NPR->Next()) extra += Texto(Q_NPR->FieldByName("NPR"));
                        }
                    });
                }
                extra = rtl::Copy(extra, 1, 4344);

                double numero = Q_NF->FieldByName("nNF").AsFloat();
                if (tpnf == "F" && nfini > -1 && ambiente == 2) numero = proximo++;

                if (escreve) {
                    menor = std::min(menor, numero);
                    maior = std::max(maior, numero);
                    Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                        Q_NFItem->Close();
                        Q_NFItem->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                        Q_NFItem->Open();
                    });
                    db::Dataset* refs = nullptr;
                    if (tipo->referenciadas && !Q_NF_Referenciadas->SQL.IsEmpty()) {
                        Envolve(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): ", [&] {
                            Q_NF_Referenciadas->Close();
                            Q_NF_Referenciadas->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_NF_Referenciadas->Open();
                        });
                        refs = Q_NF_Referenciadas;
                        if (Entre(tpnf, {"DS", "A"}) && !Q_NF_Referenciadas->Eof()) {
                            const std::string tipoRef = TextoAparado(Q_NF_Referenciadas->FieldByName("TIPO"));
                            std::string lead;
                            if (tpnf == "DS") lead = "Entrada devolução referente a:";
                            else if (tipoRef == "D") lead = "Saída devolução referente a:";
                            else if (tipoRef == "C") lead = "Nota Complementar referente a:";
                            extra += lead;
                            for (; !Q_NF_Referenciadas->Eof(); Q_NF_Referenciadas->Next())
                                extra += Texto(Q_NF_Referenciadas->FieldByName("observacao"));
                        } else if (tpnf == "DE" && !Q_NF_Referenciadas->Eof() &&
                                   TextoAparado(Q_NF_Referenciadas->FieldByName("TIPO")) == "C") {
                            extra += "Nota Complementar referente a:";
                        }
                    }
                    db::Dataset* titulos = nullptr;
                    if (Entre(tpnf, {"F", "A"}) && !Q_Titulos->SQL.IsEmpty()) {
                        Envolve(" - Erro ao selecionar as informações do(s) título(s): ", [&] {
                            Q_Titulos->Close();
                            Q_Titulos->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_Titulos->Open();
                        });
                        titulos = Q_Titulos;
                    }
                    std::string texto;
                    Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                        EscreveNotaNFe(*Q_NF, *Q_NFItem, refs, titulos, {tpnf, Inteiro(numero), extra}, texto);
                    });
                    texto = RemoveAcentos(texto);
                    Envolve(" - Erro ao registro de log: ", [&] {
                        ExecutaComando(SqlCopia(tipo->entrada), {{"SEQUENCIAL_NOTA", rtl::Variant(chave)},
                                                                 {"NFE", rtl::Variant("NOTA FISCAL|1|\r" + texto)}});
                    });
                    textoArquivo += texto;
                    if (tpnf == "F")
                        sufixo = "(Romaneio_" + Texto(Q_NF->FieldByName("SEQUENCIAL_ROMANEIO")) + ")";
                }
                Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                    Q_NFItem->Close();
                    Q_NFItem->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                    Q_NFItem->Open();
                });
            }
        }
        Passo(lblMontandoNFe, false);
        Passo(lblGravandoNFe, true);

        // 8. the file
        if (escreve) {
            const std::string nome = "NFe_" + Inteiro(menor) + "-" + Inteiro(maior) + "_" + SemReservados(UsuarioBanco()) +
                                     "_" + rtl::FormatDateTime("ddmmyyyyhhnnss", DataHoraServidor()) +
                                     SemReservados(sufixo) + ".txt";
            const std::string caminho = pasta + "/" + nome;
            const std::string conteudo =
                rtl::Utf8ToCp1252("NOTA FISCAL|" + std::to_string(processados.size()) + "|\r" + textoArquivo);
            std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
            if (!f) throw rtl::EInOutError(std::string(std::strerror(errno)) + ": " + caminho);
            f.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
            f.close();
            if (!f)
                throw rtl::EInOutError(" - Erro ao salvar o arquivo: " + nome + "\rVerifique se o caminho " + pasta +
                                       " está acessível.\r" + std::strerror(errno));
            arquivo_ = caminho;
            ui::MessageDlg("Arquivo " + nome + " gerado com sucesso!\rSalvo em: " + pasta, ui::MsgDlgType::mtInformation,
                           ui::mbOK);
        }
        Passo(lblGravandoNFe, false);
    }

    // 9. the invoices that gave no text
    if (escreve) {
        // Default-initialised (empty texts): clang 14 crashes parsing `{}` here.
        TMnota mensagens;
        int nMensagens = 0;
        for (int i = 1; i <= nPedidos; ++i) {
            if (std::find(processados.begin(), processados.end(), pedidos[i][1]) != processados.end()) continue;
            ++nMensagens;
            mensagens[nMensagens][1] = pedidos[i][1];
            mensagens[nMensagens][2] = "Nota: " + pedidos[i][2];
            mensagens[nMensagens][3] = "Série: " + pedidos[i][3];
            mensagens[nMensagens][4] = "Destinatário: " + pedidos[i][4];
        }
        if (nMensagens > 0) {
            std::unique_ptr<TF_NFe_Msg> msg(new TF_NFe_Msg(this));
            msg->preencher_grid(mensagens, nMensagens);
            msg->ShowModal();
        }
    }

    // 10.
    Hide();

    // 11. conference print, 12. web emitter
    if (funcaoEmissor == 1 && conferencia == 1) {
        ImprimeConferencia();
        if (tipoEmissor == 1) PerguntaEmissorWeb(ip, porta);
    }

    // 13.
    LimpaClausulaIn(2);
}

void TF_NFe::PerguntaEmissorWeb(const std::string& ip, const std::string& porta) {
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    if (Q_Relatorio->Eof()) return;
    if (ui::MessageDlg("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The address comes from the company's settings: only a plain host and
    // a port make it, so the desktop is never handed another scheme or path.
    const int numeroPorta = PortaValida(porta);
    if (!HostValido(ip) || numeroPorta == 0)
        throw rtl::Exception("Endereço do emissor web de NF-e inválido (IP \"" + ip + "\", porta \"" + porta +
                             "\"). Verifique IP_NFE e PORTA_NFE nos parâmetros de vendas da empresa.");
    const std::string endereco = "http://" + ip + ":" + std::to_string(numeroPorta) + "/korva-nfe/";
    if (!AbreEndereco(endereco)) throw rtl::Exception("Não foi possível abrir o emissor web de NF-e: " + endereco);
}

// ---- the conference print

namespace {

// The amounts, weights and rates of the conference print in pt-BR form.
void Formatos(db::Dataset& d, std::initializer_list<std::pair<const char*, const char*>> formatos) {
    for (const auto& [campo, formato] : formatos)
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = formato;
}

const char* const kValor = "#,##0.00";

}  // namespace

void TF_NFe::RelatorioBeforePrint() {
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    Formatos(*Q_Relatorio, {{"BASE_ICMS", kValor}, {"VALOR_ICMS", kValor}, {"BASE_ICMS_ST", kValor},
                            {"VALOR_ICMS_ST", kValor}, {"VALOR_PRODUTOS", kValor}, {"VALOR_FRETE", kValor},
                            {"VALOR_SEGURO", kValor}, {"VALOR_DESCONTO", kValor}, {"VALOR_OUTRAS_DESPESAS", kValor},
                            {"VALOR_IPI", kValor}, {"VALOR_NOTA", kValor}, {"QUANTIDADE_VOLUMES", "#,##0.###"},
                            {"PESO_BRUTO", "#,##0.000"}, {"PESO_LIQUIDO", "#,##0.000"},
                            {"DATA_EMISSAO_NOTA", "dd/mm/yyyy"}, {"DATA_SAIDA_ENTRADA_NOTA", "dd/mm/yyyy"}});
}

void TF_NFe::ppGroupHeaderBand2BeforePrint() {
    Q_RelatorioFatura->Close();
    Q_RelatorioFatura->ParamByName("NOTA").SetValue(Q_Relatorio->FieldByName("ID_NOTA_FISCAL").Value());
    Q_RelatorioFatura->Open();
}

void TF_NFe::ppDetailBand2BeforePrint() {
    Q_RelatorioItens->Close();
    Q_RelatorioItens->ParamByName("NOTA").SetValue(Q_Relatorio->FieldByName("ID_NOTA_FISCAL").Value());
    Q_RelatorioItens->Open();
    Formatos(*Q_RelatorioItens, {{"QUANTIDADE", "#,##0.0000"}, {"VALOR_UNITARIO_NUMERICO", "#,####0.0000"},
                                 {"VALOR_TOTAL", kValor}, {"BASE_ICMS", kValor}, {"VALOR_ICMS", kValor},
                                 {"VALOR_IPI", kValor}, {"ALIQUOTA_ICMS", kValor}, {"ALIQUOTA_IPI", kValor}});
}

void TF_NFe::ImprimeConferencia() {
    report::ImageElement* logo = dynamic_cast<report::ImageElement*>(relatorio_->FindComponent("ppImage1"));
    if (logo && logo->Enabled && logo->Tag == 0) {
        logo->Tag = 1;
        try {
            logo->Picture = ImagemLogotipoEmpresa();
        } catch (const std::exception&) {
        }
    }
    std::unique_ptr<TF_Preview> preview(new TF_Preview(this));
    preview->Execute(relatorio_.get());
}

}  // namespace korva
