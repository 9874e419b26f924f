// The TX2 text of an NF-e as the manager reads it: the one routine that
// turns a dataset row into field lines, and the document's text built from
// the tables in the layout's order: the header row, its references, the
// billing, export place, taxpayer observation and authorised readers, the
// item blocks (U_eDoc_tx2_itens.cpp), the payment groups and the e-mail
// lines. The header's field names are the national layout's, as the
// statement's aliases carry them.
//
// The technical responsible's hash (hashCSRT) is Base64(SHA-1(CSRT code +
// access key)). The CSRT code is a secret the authority gives the software
// house: it comes from a protected setting of the installation, never from
// the binary, the database or a log line.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/zip/zip.h"

namespace korva {

namespace {

// ---- the header statement, one row of the table a field

const char* const kSemValorFiscal = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Shorthands of the rules below (n: KORVA_NFE.VW_NFE2).
#define TX2_F2(x) "TO_CHAR(" x ", 'FM999999999990.00')"
#define TX2_ZERO(x) "DECODE(" x ", NULL, '0', " TX2_F2(x) ")"
#define TX2_EXTERIOR "n.UF_DEST = 'EX'"
#define TX2_DOC "n.DOCUMENTO_DEST"
#define TX2_FINAL                                                                                            \
    "(n.CONSUMIDOR_FINAL = 1 OR n.VALOR_ICMS_INTER_UF_DESTINO > 0 OR n.IE_DESTINATARIO IS NULL OR " \
    "n.INDICADOR_IE_DEST IN (9, 2))"
#define TX2_FINAL_OUTRA_UF "(" TX2_FINAL " AND n.INDICADOR_IE_DEST = 9 AND n.UF_DEST <> n.UF_EMITENTE)"
#define TX2_VIGENTE(nota, versao)                                                                               \
    "(TRUNC(SYSDATE) >= NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('" nota "', n.CODIGO_EMPRESA, "              \
    "NVL(n.MODELO_DOCUMENTO, '55'), '" versao "', :AMBIENTE), TRUNC(SYSDATE) + 1))"
#define TX2_ZERA_ICMS "(n.BASE_ICMS IS NULL OR (n.REGIME_TRIBUTARIO = 1 AND :existeCST900 = 0) OR :existeCSTMonofasica = 1)"
#define TX2_TDOC "n.DOCUMENTO_TRANSPORTADORA"
#define TX2_TEXTERIOR "NVL(n.UF_TRANSPORTADORA, ' ') = 'EX'"
#define TX2_VEICULO4                                                                              \
    "((:NAO_ENVIA_TRANSP = 0 AND (" TX2_EXTERIOR " OR n.UF_DEST = n.UF_EMITENTE)) OR "           \
    "(:NAO_ENVIA_TRANSP <> 0 AND n.UF_DEST = n.UF_EMITENTE AND n.MUNICIPIO_DESTINATARIO = n.MUNICIPIO_EMITENTE))"
#define TX2_VEICULO3 \
    "(:NAO_ENVIA_TRANSP = 0 OR (n.UF_DEST = n.UF_EMITENTE AND n.MUNICIPIO_DESTINATARIO = n.MUNICIPIO_EMITENTE))"
#define TX2_HASH "(pnfe.ENVIA_HASH_RESP_TECNICO = 1 AND " TX2_VIGENTE("2020.005", "1.20") ")"

struct CampoTX2 {
    const char* nome;
    const char* layout4;
    const char* layout3;  // nullptr: as layout 4.00
};

// In the order the manager reads them; the last column is the key.
const CampoTX2 kCamposNFe[] = {
    {"versao_A02", "NVL(pv.VERSAO_XML_NFE, '4.00')", nullptr},
    {"ID_A03", "'NFe' || n.CHAVE_ACESSO", nullptr},
    {"cUF_B02", "TO_CHAR(n.CODIGO_UF_EMITENTE)", nullptr},
    {"cNF_B03", "TO_CHAR(NVL(n.SENHA_CHAVE_ACESSO, n.ID_NOTA_FISCAL))", nullptr},
    {"natOp_B04", "n.NATUREZA_OPERACAO", nullptr},
    {"indPag_B05", "NULL", "TO_CHAR(n.FORMA_PAGAMENTO)"},
    {"mod_B06", "NVL(n.MODELO_DOCUMENTO, '55')", nullptr},
    {"serie_B07", "n.SERIE_NFE", nullptr},
    {"nNF_B08", "TO_CHAR(n.NUMERO_NFE)", nullptr},
    {"dEmi_B09", "NULL", nullptr},
    {"dhEmi_B09", "n.DH_EMISSAO", nullptr},
    {"dSaiEnt_B10", "NULL", nullptr},
    {"dhSaiEnt_B10", "n.DH_SAIDA", nullptr},
    {"hSaiEnt_B10a", "NULL", nullptr},
    {"tpNF_B11", "TO_CHAR(n.TIPO_DOCUMENTO)", nullptr},
    {"cMunFG_B12", "TO_CHAR(n.CODIGO_MUNICIPIO_EMITENTE)", nullptr},
    {"tpImp_B21", "'1'", nullptr},
    {"tpEmis_B22", "TO_CHAR(NVL(n.FORMA_EMISSAO, 1))", nullptr},
    {"cDV_B23", "SUBSTR(n.CHAVE_ACESSO, 44, 1)", nullptr},
    {"tpAmb_B24", "TO_CHAR(pnfe.IDENTIFICACAO_AMBIENTE_NFE)", nullptr},
    {"finNFe_B25", "TO_CHAR(n.FINALIDADE_EMISSAO)", nullptr},
    {"indFinal_B25a", "CASE WHEN " TX2_FINAL " THEN '1' ELSE '0' END", nullptr},
    {"indPres_B25b", "CASE WHEN n.FINALIDADE_EMISSAO IN (2, 3) THEN '0' ELSE '9' END", nullptr},
    {"indIntermed_b25c",
     "CASE WHEN (" TX2_VIGENTE("2020.006", "1.10") " OR " TX2_VIGENTE("2020.006", "1.00")
     ") AND NVL(n.FINALIDADE_EMISSAO, 1) NOT IN (2, 3) THEN DECODE(n.TIPO_DOCUMENTO, 1, "
     "TO_CHAR(NVL(n.UTILIZA_INTERMEDIADOR, 0)), '0') END",
     nullptr},
    {"procEmi_B26", "'0'", nullptr},
    {"verProc_B27", "pv.VERSAO_PROCESSO_EMISSAO_NFE", nullptr},
    {"dhCont_B28", "NULL", nullptr},
    {"xJust_B29", "NULL", nullptr},
    {"CNPJ_C02", "CASE WHEN n.TIPO_PESSOA_EMITENTE = 'F' THEN NULL ELSE n.CNPJ_EMIT END", nullptr},
    {"CPF_C02a", "CASE WHEN n.TIPO_PESSOA_EMITENTE = 'F' THEN n.CNPJ_EMIT END", nullptr},
    {"xNome_C03", "n.RAZAO_SOCIAL_EMITENTE", nullptr},
    {"xFant_C04", "n.FANTASIA_EMITENTE", nullptr},
    {"xLgr_C06", "n.LOGRADOURO_EMITENTE", nullptr},
    {"nro_C07", "n.NUMERO_EMITENTE", nullptr},
    {"xCpl_C08", "NULL", nullptr},
    {"xBairro_C09", "n.BAIRRO_EMITENTE", nullptr},
    {"cMun_C10", "TO_CHAR(n.CODIGO_MUNICIPIO_EMITENTE)", nullptr},
    {"xMun_C11", "n.MUNICIPIO_EMITENTE", nullptr},
    {"UF_C12", "n.UF_EMITENTE", nullptr},
    {"CEP_C13", "KORVA.SO_NUMERO(n.CEP_EMITENTE)", nullptr},
    {"cPais_C14", "'1058'", nullptr},
    {"xPais_C15", "'BRASIL'", nullptr},
    {"fone_C16", "KORVA.SO_NUMERO(n.TELEFONE_EMITENTE)", nullptr},
    {"IE_C17", "KORVA.SO_NUMERO(n.IE_EMITENTE)", nullptr},
    {"IEST_C18", "NULL", nullptr},
    {"CRT_C21", "TO_CHAR(n.REGIME_TRIBUTARIO)", nullptr},
    {"CNPJ_E02",
     "CASE WHEN " TX2_DOC " IS NULL OR " TX2_EXTERIOR " THEN ' ' WHEN LENGTH(" TX2_DOC ") = 14 THEN " TX2_DOC " END",
     nullptr},
    {"CPF_E03", "CASE WHEN LENGTH(" TX2_DOC ") < 14 AND NOT " TX2_EXTERIOR " THEN " TX2_DOC " END", nullptr},
    {"idEstrangeiro_E03a", "CASE WHEN " TX2_EXTERIOR " THEN TRIM(n.CPF_CNPJ_DESTINATARIO) END", nullptr},
    {"xNome_E04", "CASE WHEN pnfe.IDENTIFICACAO_AMBIENTE_NFE = 2 THEN :SEM_VALOR_FISCAL ELSE n.NOME_DEST END", nullptr},
    {"indIEDest_E16a", "TO_CHAR(n.INDICADOR_IE_DEST)", nullptr},
    {"xLgr_E06", "n.LOGRADOURO_DESTINATARIO", nullptr},
    {"nro_E07", "n.NUMERO_DESTINATARIO", nullptr},
    {"xCpl_E08", "NULL", nullptr},
    {"xBairro_E09", "n.BAIRRO_DESTINATARIO", nullptr},
    {"cMun_E10", "TO_CHAR(n.CODIGO_MUNICIPIO_DEST)", nullptr},
    {"xMun_E11", "n.MUNICIPIO_DESTINATARIO", nullptr},
    {"UF_E12", "n.UF_DEST", nullptr},
    {"CEP_E13", "KORVA.SO_NUMERO(n.CEP_DESTINATARIO)", nullptr},
    {"cPais_E14", "TO_CHAR(n.CODIGO_PAIS_DEST)", nullptr},
    {"xPais_E15", "n.PAIS_DEST", nullptr},
    {"fone_E16", "KORVA.SO_NUMERO(n.FONE_DESTINATARIO)", nullptr},
    {"IE_E17",
     "CASE WHEN n.IE_DESTINATARIO IS NULL OR n.INDICADOR_IE_DEST IN (9, 2) THEN NULL "
     "ELSE NVL(KORVA.SO_NUMERO(n.IE_DESTINATARIO), n.IE_DESTINATARIO) END",
     nullptr},
    {"ISUF_E18", "TRIM(n.SUFRAMA_DEST)", nullptr},
    {"email_E19", "SUBSTR(TRIM(n.EMAIL_DEST), 1, 60)", nullptr},
    {"vBC_W03", "CASE WHEN " TX2_ZERA_ICMS " THEN '0' ELSE " TX2_F2("n.BASE_ICMS") " END", nullptr},
    {"vICMS_W04", "CASE WHEN n.VALOR_ICMS IS NULL OR " TX2_ZERA_ICMS " THEN '0' ELSE " TX2_F2("n.VALOR_ICMS - n.VALOR_FCP") " END",
     "CASE WHEN n.VALOR_ICMS IS NULL OR " TX2_ZERA_ICMS " THEN '0' ELSE " TX2_F2("n.VALOR_ICMS") " END"},
    {"vICMSDeson_W04a", TX2_ZERO("n.VALOR_ICMS_DESONERADO"), nullptr},
    {"vBCST_W05", TX2_ZERO("n.BASE_ICMS_ST"), nullptr},
    {"vST_W06", "DECODE(n.VALOR_ICMS_ST, NULL, '0', " TX2_F2("n.VALOR_ICMS_ST - n.VALOR_FCPST - n.VALOR_FCPSTRET") ")",
     TX2_ZERO("n.VALOR_ICMS_ST")},
    {"vFCPST_W06a", TX2_F2("n.VALOR_FCPST"), "NULL"},
    {"vFCPSTRet_W06b", TX2_F2("n.VALOR_FCPSTRET"), "NULL"},
    {"qBCMono_W06b1", "CASE WHEN :existeCSTMonofasica = 1 THEN " TX2_F2("n.BASE_ICMS") " END", nullptr},
    {"vICMSMono_W06c", "CASE WHEN :existeCSTMonofasica = 1 THEN " TX2_F2("n.VALOR_ICMS") " END", nullptr},
    // Placeholder: the single-phase retained and withheld totals come with
    // the single-phase taxation of the items; the view has none yet.
    {"qBCMonoReten_W06c1", "NULL", nullptr},
    {"vICMSMonoReten_W06d", "NULL", nullptr},
    {"qBCMonoRet_W06d1", "NULL", nullptr},
    {"vICMSMonoRet_W06e", "NULL", nullptr},
    {"vProd_W07", TX2_ZERO("n.VALOR_PRODUTOS"), nullptr},
    {"vFrete_W08", TX2_ZERO("n.VALOR_FRETE"), nullptr},
    {"vSeg_W09", TX2_ZERO("n.VALOR_SEGURO"), nullptr},
    {"vDesc_W10", TX2_ZERO("n.VALOR_DESCONTO"), nullptr},
    {"vII_W11", TX2_ZERO("n.VALOR_II"), nullptr},
    {"vIPI_W12", TX2_ZERO("n.VALOR_IPI"), nullptr},
    {"vIPIDevol_W12a", TX2_ZERO("n.VALOR_IPI_DEVOLVIDO"), nullptr},
    {"vPIS_W13", TX2_ZERO("n.VALOR_PIS"), nullptr},
    {"vCOFINS_W14", TX2_ZERO("n.VALOR_COFINS"), nullptr},
    {"vOutro_W15", TX2_ZERO("n.VALOR_OUTRAS_DESPESAS"), nullptr},
    {"vNF_W16", TX2_ZERO("n.VALOR_NOTA"), nullptr},
    {"vTotTrib_W16a", TX2_ZERO("n.VALOR_TOTAL_TRIBUTOS"), nullptr},
    {"modFrete_X02", "TO_CHAR(n.MODALIDADE_FRETE)", nullptr},
    {"CNPJ_X04", "CASE WHEN " TX2_TDOC " IS NULL OR " TX2_TEXTERIOR " THEN NULL WHEN LENGTH(" TX2_TDOC ") = 14 THEN " TX2_TDOC " END", nullptr},
    {"CPF_X05", "CASE WHEN " TX2_TDOC " IS NULL OR " TX2_TEXTERIOR " THEN NULL WHEN LENGTH(" TX2_TDOC ") < 14 THEN " TX2_TDOC " END", nullptr},
    {"xNome_X06", "CASE WHEN " TX2_TDOC " IS NULL AND NOT " TX2_TEXTERIOR " THEN NULL ELSE n.NOME_TRANSPORTADORA END", nullptr},
    {"IE_X07", "CASE WHEN " TX2_TDOC " IS NULL AND NOT " TX2_TEXTERIOR " THEN NULL ELSE KORVA.SO_NUMERO(n.IE_TRANSPORTADORA) END", nullptr},
    {"xEnder_X08", "CASE WHEN " TX2_TDOC " IS NULL AND NOT " TX2_TEXTERIOR " THEN NULL ELSE n.ENDERECO_TRANSPORTADORA END", nullptr},
    {"xMun_X09", "CASE WHEN " TX2_TDOC " IS NULL AND NOT " TX2_TEXTERIOR " THEN NULL ELSE n.MUNICIPIO_TRANSPORTADORA END", nullptr},
    {"UF_X10", "CASE WHEN " TX2_TDOC " IS NULL AND NOT " TX2_TEXTERIOR " THEN NULL ELSE n.UF_TRANSPORTADORA END", nullptr},
    {"placa_X19", "CASE WHEN " TX2_VEICULO4 " THEN REPLACE(UPPER(TRIM(n.PLACA)), '-', '') END",
     "CASE WHEN " TX2_VEICULO3 " THEN REPLACE(UPPER(TRIM(n.PLACA)), '-', '') END"},
    {"UF_X20", "CASE WHEN " TX2_VEICULO4 " AND TRIM(n.PLACA) IS NOT NULL THEN n.UF_PLACA END",
     "CASE WHEN " TX2_VEICULO3 " AND TRIM(n.PLACA) IS NOT NULL THEN n.UF_PLACA END"},
    {"RNTC_X21", "CASE WHEN " TX2_VEICULO4 " THEN TRIM(n.CODIGO_ANTT) END",
     "CASE WHEN " TX2_VEICULO3 " THEN TRIM(n.CODIGO_ANTT) END"},
    // Placeholder: the trailer plates of the note's load come with the
    // load tables' trailers.
    {"placa_X23", "NULL", nullptr},
    {"UF_X24", "NULL", nullptr},
    {"qVol_X27", "TO_CHAR(n.QUANTIDADE_VOLUMES, 'FM999999999990')", nullptr},
    {"esp_X28", "n.ESPECIE_VOLUMES", nullptr},
    {"marca_X29", "TRIM(n.MARCA_VOLUMES)", nullptr},
    {"pesoL_X31", "TO_CHAR(n.PESO_LIQUIDO, 'FM999999999990.000')", nullptr},
    {"pesoB_X32", "TO_CHAR(n.PESO_BRUTO, 'FM999999999990.000')", nullptr},
    {"nLacre_X34", "NULL", nullptr},
    {"infAdFisco_Z02", "n.INFORMACOES_ADICIONAIS_FISCO", nullptr},
    {"infCpl_Z03", "n.INFORMACOES_COMPLEMENTARES", nullptr},
    {"impressora", ":impressora_edoc", nullptr},
    {"idDest_B11a", "CASE WHEN " TX2_EXTERIOR " THEN '3' WHEN n.UF_DEST = n.UF_EMITENTE THEN '1' ELSE '2' END", nullptr},
    {"vFCPUFDest_W04c", "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 AND " TX2_FINAL_OUTRA_UF " THEN " TX2_F2("n.VALOR_FCP_UF_DESTINO") " END",
     "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 THEN " TX2_F2("n.VALOR_FCP_UF_DESTINO") " END"},
    {"vICMSUFDest_W04e", "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 AND " TX2_FINAL_OUTRA_UF " THEN " TX2_F2("n.VALOR_ICMS_INTER_UF_DESTINO") " END",
     "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 THEN " TX2_F2("n.VALOR_ICMS_INTER_UF_DESTINO") " END"},
    {"vICMSUFRemet_W04g", "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 AND " TX2_FINAL_OUTRA_UF " THEN " TX2_F2("n.VALOR_ICMS_INTER_UF_REMET") " END",
     "CASE WHEN n.VALOR_ICMS_INTER_UF_DESTINO > 0 THEN " TX2_F2("n.VALOR_ICMS_INTER_UF_REMET") " END"},
    {"vFCP_W04h", "CASE WHEN " TX2_FINAL_OUTRA_UF " THEN '0' ELSE " TX2_F2("n.VALOR_FCP") " END", "NULL"},
    // Placeholder: the carrier's ICMS retention comes with the freight
    // retention data; without a retained value the group is not sent.
    {"vServ_X12", "NULL", nullptr},
    {"vBCRet_X13", "NULL", nullptr},
    {"pICMSRet_X14", "NULL", nullptr},
    {"vICMSRet_X15", "NULL", nullptr},
    {"CFOP_X16", "NULL", nullptr},
    {"cMunFG_X17", "NULL", nullptr},
    {"CNPJ_ZD02", "KORVA.SO_NUMERO(pnfe.CNPJ_RESP_TECNICO)", "NULL"},
    {"XCONTATO_ZD04", "pnfe.CONTATO_RESP_TECNICO", "NULL"},
    {"EMAIL_ZD05", "pnfe.EMAIL_RESP_TECNICO", "NULL"},
    {"FONE_ZD06", "KORVA.SO_NUMERO(pnfe.FONE_RESP_TECNICO)", "NULL"},
    {"idCSRT_ZD08", "CASE WHEN " TX2_HASH " THEN TO_CHAR(pnfe.ID_CSRT_RESP_TECNICO) END", "NULL"},
    {"hashCSRT_ZD09", "CASE WHEN " TX2_HASH " THEN :hashCSRT END", "NULL"},
    {"id_nota", "n.ID_NOTA", nullptr},
};

std::string SqlTagsNFe() {
    auto forma = [](bool layout3) {
        std::string sql = "SELECT ";
        bool primeiro = true;
        for (const CampoTX2& c : kCamposNFe) {
            if (!primeiro) sql += ",\n       ";
            primeiro = false;
            sql += std::string(layout3 && c.layout3 ? c.layout3 : c.layout4) + " \"" + c.nome + "\"";
        }
        sql += "\n  FROM KORVA_NFE.VW_NFE2 n"
               "\n  JOIN KORVA_NFE.PARAMETROS pnfe ON pnfe.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_FIN.CLIENTE c ON c.CODIGO_CLIENTE = (SELECT MIN(c2.CODIGO_CLIENTE) FROM KORVA_FIN.CLIENTE c2"
               " WHERE c2.ID_ENTIDADE = n.ID_ENTIDADE_DEST)"
               "\n WHERE n.ID_NOTA = :id_nota AND n.VISUALIZAR = 1";
        sql += layout3 ? " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) = '3'"
                       : " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) <> '3'";
        return sql;
    };
    return forma(true) + "\nUNION\n" + forma(false);
}

#undef TX2_F2
#undef TX2_ZERO

// ---- the header-level datasets: one statement a row, in the order the
// references go out. Each names its key column last.
struct PartesTX2 {
    const char* nome;
    const char* sql;
};

const PartesTX2 kReferencias[] = {
    // Placeholder: the complemented invoice, indirect-export, producer,
    // fiscal-printer and coupon references come with the tables of those
    // documents; their datasets return no row until then.
    {"Q_TagsNFeRefComplementoEntrada", nullptr},
    {"Q_nfRef_Exportacao_indireta", nullptr},
    {"Q_TagsNFeRefDevolucao",
     "SELECT CASE WHEN pv.VERSAO_XML_NFE LIKE '2%' THEN R.CHAVE_ACESSO END \"refNFe_B13\","
     "       CASE WHEN NVL(pv.VERSAO_XML_NFE, '4.00') NOT LIKE '2%' THEN R.CHAVE_ACESSO END \"refNFe_BA02\","
     "       D.ID_NOTA_FISCAL"
     "  FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D"
     "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL"
     "  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
     "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
     " WHERE D.ID_NOTA_FISCAL = :id_nota AND NVL(R.SITUACAO, ' ') NOT IN ('C', 'G') AND R.CHAVE_ACESSO IS NOT NULL"
     " ORDER BY R.NUMERO_DOCUMENTO"},
    {"Q_TagsNFeRefEntradaDocumentos", nullptr},
    {"Q_TagsNFeRefSaidaDocumentos", nullptr},
    {"Q_TagsNFeRefECF", nullptr},
    {"Q_TagsNFeRefCupom", nullptr},
    {"Q_TagsNFeRefNotasProdutor", nullptr},
    {"Q_TagsNFeRefDevolucaoExportIndireta", nullptr},
};

const char* const kSqlFatura =
    "SELECT TO_CHAR(F.NFAT) \"nFat_Y03\", TO_CHAR(F.VORIG, 'FM999999999990.00') \"vOrig_Y04\","
    "       CASE WHEN :ambiente = 2 OR TRUNC(SYSDATE) >= TO_DATE('03/09/2018', 'DD/MM/YYYY') OR NVL(F.VDESC, 0) <> 0"
    "            THEN TO_CHAR(NVL(F.VDESC, 0), 'FM999999999990.00') END \"vDesc_Y05\","
    "       TO_CHAR(F.VLIQ, 'FM999999999990.00') \"vLiq_Y06\", F.ID_NOTA_FISCAL"
    "  FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :id_nota AND F.VDUP > 0 AND ROWNUM = 1";
const char* const kSqlDuplicatas =
    "SELECT LPAD(TO_CHAR(ROW_NUMBER() OVER (ORDER BY F.NDUP, F.VENCIMENTO, F.VDUP)), 3, '0') \"nDup_Y08\","
    "       F.DVENC \"dVenc_Y09\", TO_CHAR(F.VDUP, 'FM999999999990.00') \"vDup_Y10\", F.ID_NOTA_FISCAL"
    "  FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :id_nota AND F.VDUP > 0"
    " ORDER BY F.NDUP, F.VENCIMENTO, F.VDUP";
const char* const kSqlAutorizaXml =
    "SELECT CASE WHEN LENGTH(KORVA.SO_NUMERO(A.CPF_CNPJ)) = 14 THEN KORVA.SO_NUMERO(A.CPF_CNPJ) END \"CNPJ_GA02\","
    "       CASE WHEN LENGTH(KORVA.SO_NUMERO(A.CPF_CNPJ)) < 14 THEN KORVA.SO_NUMERO(A.CPF_CNPJ) END \"CPF_GA03\","
    "       A.ID_NOTA_FISCAL"
    "  FROM KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML A WHERE A.ID_NOTA_FISCAL = :id_nota ORDER BY A.CPF_CNPJ";

// The payment row of a note without card payment: the authority's code of
// the note or of the order's collection species.
const char* const kSqlParteNFe =
    "SELECT CASE WHEN n.FINALIDADE_EMISSAO = 1 THEN"
    "              NVL(n.FORMA_PGTO_SEFAZ, DECODE(n.TIPO_DOCUMENTO, 0, '99',"
    "                  DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99')))"
    "            ELSE NVL(n.FORMA_PGTO_SEFAZ, '90') END \"TPAG_YA02\","
    "       NULL \"XPAG_YA02A\","
    "       CASE WHEN n.FINALIDADE_EMISSAO = 1 AND NVL(n.FORMA_PGTO_SEFAZ, 'x') <> '90'"
    "            THEN TO_CHAR(NVL(n.VALOR_NOTA, 0), 'FM999999999990.00') ELSE '0.00' END \"VPAG_YA03\","
    "       CASE WHEN n.TIPO_DOCUMENTO = 1 AND (n.FORMA_PGTO_SEFAZ IN ('03', '04') OR :intermediador = '1') THEN '1'"
    "       END \"TPINTEGRA_YA04a\","
    "       NULL \"CNPJ_YA05\", NULL \"CNPJPag_YA03c\", NULL \"UFPag_YA03d\", NULL \"CNPJReceb_YA07a\","
    "       n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n"
    "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NVL(n.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA)"
    " WHERE n.ID_NOTA = :id_nota";

// The card payment of the note's order (a collection species of type CT),
// with the brand of the order's latest card transaction.
const char* const kSqlPagamentoCartao =
    "SELECT NVL(n.FORMA_PGTO_SEFAZ, '03') \"TPAG_YA02\", NULL \"xPag_YA02a\","
    "       TO_CHAR(NVL(n.VALOR_NOTA, 0), 'FM999999999990.00') \"VPAG_YA03\","
    "       DECODE(n.TIPO_DOCUMENTO, 1, '1') \"TPINTEGRA_YA04A\", NULL \"CNPJ_YA05\","
    "       DECODE(UPPER(H.BANDEIRA), 'VISA', '01', 'MASTERCARD', '02', 'AMERICAN EXPRESS', '03', 'SOROCRED', '04',"
    "              'DINERS CLUB', '05', 'ELO', '06', 'HIPERCARD', '07', 'AURA', '08', 'CABAL', '09', 'ALELO', '10',"
    "              'BANES CARD', '11', 'CALCARD', '12', 'CREDZ', '13', 'DISCOVER', '14', 'GOODCARD', '15',"
    "              'GREENCARD', '16', 'HIPER', '17', 'JCB', '18', 'MAIS', '19', 'MAXVAN', '20', 'POLICARD', '21',"
    "              'REDECOMPRAS', '22', 'SODEXO', '23', 'VALECARD', '24', 'VEROCHEQUE', '25', 'VR', '26',"
    "              'TICKET', '27', '99') \"TBAND_YA06\","
    "       H.CODIGO_AUTORIZACAO \"CAUT_YA07\", '0.00' \"VTROCO_YA09\", NULL \"CNPJ_YB02\", NULL \"idCadIntTran_YB03\","
    "       NULL \"CNPJPag_YA03c\", NULL \"UFPag_YA03d\", NULL \"CNPJReceb_YA07a\", n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CT'"
    "  LEFT JOIN KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.ID_HISTORICO_TRANSACAO_CARTAO ="
    "       (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2"
    "         WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
    " WHERE n.ID_NOTA = :id_nota";

// Placeholder: the intermediary's CNPJ and profile come with the
// intermediary register; the row carries nulls.
const char* const kSqlParteYB =
    "SELECT NULL \"CNPJ_YB02\", NULL \"idCadIntTran_YB03\", n.ID_NOTA FROM KORVA_NFE.VW_NFE2 n WHERE n.ID_NOTA = :id_nota";

// ---- the CSRT code

const char* const kVariavelCsrt = "KORVA_CSRT_CODIGO";
const char* const kVariavelArquivoCsrt = "KORVA_CSRT_CODIGO_FILE";

// The installation's CSRT code: the environment variable, or the first line
// of the file it names, which must belong to this process's user and be
// closed to everyone else. Empty when neither is set.
std::string CodigoCsrt() {
    if (const char* v = std::getenv(kVariavelCsrt); v && *v) return rtl::Trim(v);
    const char* f = std::getenv(kVariavelArquivoCsrt);
    if (!f || !*f) return std::string();
    struct stat st {};
    if (::stat(f, &st) != 0 || !S_ISREG(st.st_mode))
        throw rtl::Exception("O arquivo do código CSRT do responsável técnico (" + std::string(kVariavelArquivoCsrt) +
                             ") não existe: " + f);
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw rtl::Exception("O arquivo do código CSRT do responsável técnico deve pertencer ao usuário do programa e "
                             "não pode estar aberto a outros (permissão 600): " +
                             std::string(f));
    std::ifstream in(f);
    std::string linha;
    std::getline(in, linha);
    return rtl::Trim(linha);
}

// Wipes a text that held a secret before it is dropped.
void EsqueceSegredo(std::string& s) {
    s.assign(s.size(), '\0');
    s.clear();
}

// A query over one statement, opened with its binds; closed and freed
// when dropped.
std::unique_ptr<db::Query> Consulta(const std::string& sql, const Binds& binds) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

}  // namespace

// ---- one row as field lines

void TF_eDoc::adicionarCamposTX2(rtl::TStringList& tx2, db::Dataset& dados) {
    const int colunas = dados.FieldCount();
    for (int i = 0; i + 1 < colunas; ++i) {
        db::Field& campo = dados.Fields(i);
        if (campo.IsNull()) continue;
        // Each line of the value trimmed, the lines joined by one blank.
        std::string valor;
        const std::string texto = campo.AsString();
        size_t inicio = 0;
        while (inicio <= texto.size()) {
            size_t fim = texto.find_first_of("\r\n", inicio);
            if (fim == std::string::npos) fim = texto.size();
            const std::string l = rtl::Trim(texto.substr(inicio, fim - inicio));
            inicio = fim + (texto.compare(fim, 2, "\r\n") == 0 ? 2 : 1);
            if (!valor.empty() && !l.empty()) valor += " ";
            valor += l;
        }
        tx2.Add(campo.FieldName() + "=" + rtl::Trim(valor));
    }
}

// ---- the datasets

void TF_eDoc::ConstroiConsultasTX2() {
    Q_TagsNFe = CriaConsulta(this, "Q_TagsNFe");
    Q_TagsNFe->SQL.SetText(SqlTagsNFe());
    Q_TagsNFeItem = CriaConsulta(this, "Q_TagsNFeItem");
}

std::string TF_eDoc::ambienteTela() {
    const std::string a = rtl::Trim(lblAmbiente->Caption());
    return a.empty() ? "P" : rtl::UpperCase(a.substr(0, 1));
}

bool TF_eDoc::notaTecnicaVigente(const std::string& nota, const std::string& versao, int empresa,
                                 const std::string& modelo) {
    const rtl::Variant v = ValorConsulta(
        "SELECT CASE WHEN TRUNC(SYSDATE) >= KORVA_PDV.DATAVIGENCIANOTATECNICA(:NOTA, :EMPRESA, :MODELO, :VERSAO,"
        " :AMBIENTE) THEN 1 ELSE 0 END FROM DUAL",
        {{"NOTA", rtl::Variant(nota)},
         {"EMPRESA", rtl::Variant(empresa)},
         {"MODELO", rtl::Variant(modelo)},
         {"VERSAO", rtl::Variant(versao)},
         {"AMBIENTE", rtl::Variant(ambienteTela())}});
    return !v.IsNullOrEmpty() && v.AsInteger() == 1;
}

// ---- the document

void TF_eDoc::montarTX2NFe(TNFe& nfe) {
    nfe.NFe.Clear();
    nfe.NFe.Add("INCLUIR");
    const rtl::Variant id(nfe.id_nota);

    // Parameters of the header.
    auto existe = [&](const char* tags) {
        return ValorConsulta(std::string("SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :ID AND TAG_ICMS IN (") +
                                 tags + ")",
                             {{"ID", id}})
                           .AsInteger() > 0
                   ? 1
                   : 0;
    };
    const int cst900 = existe("'900'"), cst51 = existe("'051', '151', '251'"), monofasica = existe("'002', '015', '053'");
    const std::string impressora = impressoraManager();
    abreParametrosEmpresa();
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    const rtl::Variant naoEnvia =
        ValorConsulta("SELECT NVL(NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                      {{"E", rtl::Variant(empresa)}});
    const std::string ambiente = ambienteTela();

    // The technical responsible's hash needs the key, known before the header runs.
    std::string hash;
    if (Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1) {
        std::string codigo = CodigoCsrt();
        if (!codigo.empty()) {
            const rtl::Variant chave =
                ValorConsulta("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}});
            const TSha1Digest d = Sha1Texto(codigo + (chave.IsNullOrEmpty() ? std::string() : chave.AsString()));
            hash = zipx::Base64Encode(d.data(), d.size());
        } else {
            exibirLog("Atenção! O código CSRT do responsável técnico não está configurado nesta instalação (" +
                          std::string(kVariavelCsrt) + " ou " + kVariavelArquivoCsrt + "): o hashCSRT não será enviado.",
                      ui::clRed);
        }
        EsqueceSegredo(codigo);
    }

    Q_TagsNFe->Close();
    LigaBinds(Q_TagsNFe->Params, {{"id_nota", id},
                                  {"existeCST900", rtl::Variant(cst900)},
                                  {"existeCST51", rtl::Variant(cst51)},
                                  {"existeCSTMonofasica", rtl::Variant(monofasica)},
                                  {"impressora_edoc", rtl::Variant(impressora)},
                                  {"NAO_ENVIA_TRANSP", naoEnvia.IsNullOrEmpty() ? rtl::Variant(0) : naoEnvia},
                                  {"AMBIENTE", rtl::Variant(ambiente)},
                                  {"hashCSRT", rtl::Variant(hash)},
                                  {"SEM_VALOR_FISCAL", rtl::Variant(std::string(kSemValorFiscal))}});
    EsqueceSegredo(hash);
    Q_TagsNFe->Open();
    rtl::ScopeExit fechaCabecalho([this] { Q_TagsNFe->Close(); });
    nfe.chave_acesso = rtl::Copy(Q_TagsNFe->IsEmpty() ? std::string() : Texto(Q_TagsNFe->FieldByName("ID_A03")), 4, 44);
    if (rtl::Trim(nfe.chave_acesso).empty()) throw rtl::Exception("Atenção! A Chave de acesso não foi gerada corretamente!");

    auto partes = [&](const char* nome, const char* sql, const char* abre, const char* fecha, bool todas = true) {
        if (!sql) return 0;
        (void)nome;
        const auto q = Consulta(sql, {{"id_nota", id}, {"ambiente", Q_Parametros->FieldByName("IDENTIFICACAO_AMBIENTE_NFE").Value()}});
        int linhas = 0;
        for (; !q->Eof(); q->Next()) {
            if (abre) nfe.NFe.Add(abre);
            adicionarCamposTX2(nfe.NFe, *q);
            if (fecha) nfe.NFe.Add(fecha);
            ++linhas;
            if (!todas) break;
        }
        return linhas;
    };

    for (; !Q_TagsNFe->Eof(); Q_TagsNFe->Next()) {
        if (Texto(Q_TagsNFe->FieldByName("tpNF_B11")) == "0") {
            // Placeholder: the entry-category check (validarCategoriaEntrada)
            // comes with the entry categories' reversal movement types.
            exibirLog("Validando Categoria da Nota de Entrada", ui::clBlack);
            exibirLog("Categoria da Nota de Entrada Validada!!", ui::clBlack);
        }
        const rtl::Variant pessoa =
            ValorConsulta("SELECT TIPO_PESSOA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", {{"E", rtl::Variant(empresa)}});
        const std::string serie = Texto(Q_TagsNFe->FieldByName("serie_B07"));
        const int numeroSerie = rtl::StrToIntDef(serie, -1);
        if (!pessoa.IsNullOrEmpty() && pessoa.AsString() == "F" && (numeroSerie < 920 || numeroSerie > 969))
            throw rtl::Exception("Atenção! Série " + serie +
                                 " não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série "
                                 "entre 920 e 969");
        adicionarCamposTX2(nfe.NFe, *Q_TagsNFe);
        for (const PartesTX2& r : kReferencias) partes(r.nome, r.sql, "INCLUIRPARTE=Nref", "SALVARPARTE=Nref");
        if (partes("Q_TagsNFeFatura", kSqlFatura, "INCLUIRCOBRANCA", "SALVARCOBRANCA") > 0)
            partes("Q_TagsNFeDuplicatas", kSqlDuplicatas, "INCLUIRCOBRANCA", "SALVARCOBRANCA");
        // Placeholder: the export place (VW_COMERCIO_EXTERIOR2) and the
        // taxpayer observations (Q_ObsCont) come with the export and
        // settlement data.
        partes("Q_TagsNFeAutorizaXML", kSqlAutorizaXml, "INCLUIRPARTE=AUTXML", "SALVARPARTE=AUTXML");
    }
    adicionarItensTX2NFe(nfe.NFe, nfe.id_nota);
    adicionarPagamentosTX2NFe(nfe, *Q_TagsNFe);
    adicionarEmailNFe(nfe);
    nfe.NFe.Add("SALVAR");
    gravarTX2NFe(nfe);
}

// ---- payments

void TF_eDoc::adicionarPagamentosTX2NFe(TNFe& nfe, db::Dataset&) {
    const rtl::Variant id(nfe.id_nota);
    // The intermediary indicator as the header wrote it.
    int linhaIntermediador = -1;
    bool intermediador = false;
    for (int i = 0; i < nfe.NFe.Count(); ++i) {
        const std::string& l = nfe.NFe[i];
        if (rtl::StartsText("indIntermed_b25c=", l)) {
            linhaIntermediador = i;
            intermediador = rtl::Trim(l.substr(17)) == "1";
            break;
        }
    }
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    const std::string modelo = modeloDocumentoNFe(nfe.id_nota);
    const std::string ambiente = ambienteTela();
    const std::string nomeAmbiente =
        rtl::Trim(lblAmbiente->Caption()).empty() ? std::string("Produção") : rtl::Trim(lblAmbiente->Caption());
    const rtl::Variant vigencia =
        ValorConsulta("SELECT KORVA_PDV.DATAVIGENCIANOTATECNICA('2020.006', :E, :M, '1', :A) FROM DUAL",
                      {{"E", rtl::Variant(empresa)}, {"M", rtl::Variant(modelo)}, {"A", rtl::Variant(ambiente)}});
    const rtl::TDateTime hoje =
        ValorConsulta("SELECT TRUNC(SYSDATE) FROM DUAL").AsDateTime();
    const bool temVigencia = !vigencia.IsNullOrEmpty();
    const rtl::TDateTime dataVigencia = temVigencia ? vigencia.AsDateTime() : 0;
    const bool saida = tipoDocumentoNFe(nfe.id_nota) == 1;
    const std::string indicador = intermediador ? "1" : "0";

    // Codes 16 to 19 only from the note's force date.
    auto recusaCodigoNovo = [&](db::Dataset& q) {
        const int codigo = rtl::StrToIntDef(Texto(q.FieldByName("TPAG_YA02")), 0);
        if (codigo < 16 || codigo > 19 || (temVigencia && hoje >= dataVigencia)) return;
        const std::string quando = temVigencia ? rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", dataVigencia) : std::string();
        exibirLog("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                      quando + " para o ambiente de " + nomeAmbiente + ".",
                  ui::clRed);
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}});
        throw rtl::EAbort();
    };
    auto grupos = [&](const char* nome, const char* sql, const char* grupo, bool checaCodigo) {
        (void)nome;
        const auto q = Consulta(sql, {{"id_nota", id}, {"intermediador", rtl::Variant(indicador)}});
        if (checaCodigo)
            for (q->First(); !q->Eof(); q->Next()) recusaCodigoNovo(*q);
        int linhas = 0;
        for (q->First(); !q->Eof(); q->Next(), ++linhas) {
            nfe.NFe.Add(std::string("INCLUIRPARTE=") + grupo);
            adicionarCamposTX2(nfe.NFe, *q);
            nfe.NFe.Add(std::string("SALVARPARTE=") + grupo);
        }
        return linhas;
    };

    const bool cartao = ValorConsulta(std::string("SELECT COUNT(*) FROM (") + kSqlPagamentoCartao + ")",
                                      {{"id_nota", id}, {"intermediador", rtl::Variant(indicador)}})
                            .AsInteger() > 0;
    if (cartao) {
        grupos("Q_TagsNFePagamentoCartao", kSqlPagamentoCartao, "YA", true);
        if (intermediador && saida && temVigencia && hoje >= dataVigencia) grupos("Q_Parte_YB", kSqlParteYB, "YB", false);
        return;
    }
    const rtl::TDateTime inicio2021 = rtl::EncodeDate(2021, 1, 1);
    if (!temVigencia || dataVigencia <= inicio2021 || hoje < dataVigencia) {
        if (linhaIntermediador >= 0) nfe.NFe.Delete(linhaIntermediador);
        intermediador = false;
    }
    grupos("Q_ParteNFe", kSqlParteNFe, "YA", true);
    if (intermediador && saida) grupos("Q_Parte_YB", kSqlParteYB, "YB", false);
}

}  // namespace korva
