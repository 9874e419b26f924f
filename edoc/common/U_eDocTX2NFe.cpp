// The TX2 writer both e-document screens share: the one routine that turns
// a dataset row into field lines, the statements of the NF-e's header and
// items (one column a field, named after the layout's field and id), the
// header-level part datasets (references, billing, authorised readers),
// and the technical responsible's hash.
//
// The technical responsible's hash (hashCSRT) is Base64(SHA-1(CSRT code +
// access key)). The CSRT code is a secret the authority gives the software
// house: it comes from a protected setting of the installation, never from
// the binary, the database or a log line.
#include "edoc/common/U_eDocTX2NFe.h"

#include <cstdlib>
#include <iterator>
#include <fstream>
#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/U_Funcoes.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/stringlist.h"
#include "platform/zip/zip.h"

namespace korva {

const char* const kVariavelCsrt = "KORVA_CSRT_CODIGO";
const char* const kVariavelArquivoCsrt = "KORVA_CSRT_CODIGO_FILE";

const char* const kSemValorFiscal = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

namespace {

// ---- the header statement, one row of the table a field

// Shorthands of the rules below (n: KORVA_NFE.VW_NFE2).
#define TX2_F2(x) "TO_CHAR(" x ", 'FM999999999990.00')"
#define TX2_RETENCAO "NVL(n.RET_TRANSP_VALOR_ICMS, 0) <> 0"
#define TX2_MONO(x) "CASE WHEN NVL(" x ", 0) > 0 OR :existeCSTMonofasica = 1 THEN " TX2_F2("NVL(" x ", 0)") " END"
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

// In the order the manager reads them; the last column is the key.
const CampoTX2 kCamposNFe[] = {
    {"versao_A02", "NVL(pv.VERSAO_XML_NFE, '4.00')", nullptr},
    {"ID_A03", "'NFe' || n.CHAVE_ACESSO", nullptr},
    {"cUF_B02", "TO_CHAR(n.CODIGO_UF_EMITENTE)", nullptr},
    {"cNF_B03", "LPAD(TO_CHAR(NVL(n.SENHA_CHAVE_ACESSO, n.ID_NOTA_FISCAL)), 8, '0')", nullptr},  // eight digits, as in the key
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
    // Every contingency form tells when it began and why; normal emission neither.
    {"dhCont_B28", "CASE WHEN NVL(n.FORMA_EMISSAO, 1) <> 1 THEN n.DH_CONTINGENCIA END", nullptr},
    {"xJust_B29", "CASE WHEN NVL(n.FORMA_EMISSAO, 1) <> 1 THEN TRIM(n.JUSTIFICATIVA_CONTINGENCIA) END", nullptr},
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
    // The single-phase totals to withhold and withheld: with a value, or
    // ("0.00" when empty) for a note with a single-phase item.
    {"qBCMonoReten_W06c1", TX2_MONO("n.QTD_BC_MONO_RETENCAO"), nullptr},
    {"vICMSMonoReten_W06d", TX2_MONO("n.VALOR_ICMS_MONO_RETENCAO"), nullptr},
    {"qBCMonoRet_W06d1", TX2_MONO("n.QTD_BC_MONO_RETIDO"), nullptr},
    {"vICMSMonoRet_W06e", TX2_MONO("n.VALOR_ICMS_MONO_RETIDO"), nullptr},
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
    // A load without trailer sends none (a blank plate is no plate).
    {"placa_X23", "CASE WHEN " TX2_VEICULO4 " THEN TRIM(reb.PLACA) END",
     "CASE WHEN " TX2_VEICULO3 " THEN TRIM(reb.PLACA) END"},
    {"UF_X24", "CASE WHEN " TX2_VEICULO4 " AND TRIM(reb.PLACA) IS NOT NULL THEN KORVA_FRO.PKG_EQUIPAMENTO.UF_PLACA(TRIM(reb.PLACA)) END",
     "CASE WHEN " TX2_VEICULO3 " AND TRIM(reb.PLACA) IS NOT NULL THEN KORVA_FRO.PKG_EQUIPAMENTO.UF_PLACA(TRIM(reb.PLACA)) END"},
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
    // The ICMS withheld on the carrier's freight, only with a value withheld.
    {"vServ_X12", "CASE WHEN " TX2_RETENCAO " THEN " TX2_F2("n.RET_TRANSP_VALOR_SERVICO") " END", nullptr},
    {"vBCRet_X13", "CASE WHEN " TX2_RETENCAO " THEN " TX2_F2("n.RET_TRANSP_BASE_ICMS") " END", nullptr},
    {"pICMSRet_X14", "CASE WHEN " TX2_RETENCAO " THEN TO_CHAR(n.RET_TRANSP_ALIQUOTA_ICMS, 'FM990.0000') END", nullptr},
    {"vICMSRet_X15", "CASE WHEN " TX2_RETENCAO " THEN " TX2_F2("n.RET_TRANSP_VALOR_ICMS") " END", nullptr},
    {"CFOP_X16", "CASE WHEN " TX2_RETENCAO " THEN TO_CHAR(n.RET_TRANSP_CFOP) END", nullptr},
    {"cMunFG_X17", "CASE WHEN " TX2_RETENCAO " THEN TO_CHAR(n.CODIGO_MUNICIPIO_EMITENTE) END", nullptr},
    {"CNPJ_ZD02", "KORVA.SO_NUMERO(pnfe.CNPJ_RESP_TECNICO)", "NULL"},
    {"XCONTATO_ZD04", "pnfe.CONTATO_RESP_TECNICO", "NULL"},
    {"EMAIL_ZD05", "pnfe.EMAIL_RESP_TECNICO", "NULL"},
    {"FONE_ZD06", "KORVA.SO_NUMERO(pnfe.FONE_RESP_TECNICO)", "NULL"},
    {"idCSRT_ZD08", "CASE WHEN " TX2_HASH " THEN TO_CHAR(pnfe.ID_CSRT_RESP_TECNICO) END", "NULL"},
    {"hashCSRT_ZD09", "CASE WHEN " TX2_HASH " THEN :hashCSRT END", "NULL"},
    {"id_nota", "n.ID_NOTA", nullptr},
};

std::string ComoSelecaoTX2(const CampoTX2* inicio, const CampoTX2* fim, const std::vector<CampoTX2>& extras,
                           bool layout3) {
    // The extras go before the key, which stays the last column; an extra
    // of a field's own name takes that field's place.
    std::vector<CampoTX2> campos(inicio, fim - 1);
    for (const CampoTX2& e : extras) {
        auto igual = std::find_if(campos.begin(), campos.end(),
                                  [&](const CampoTX2& c) { return std::string(c.nome) == e.nome; });
        if (igual != campos.end())
            *igual = e;
        else
            campos.push_back(e);
    }
    campos.push_back(*(fim - 1));
    std::string sql = "SELECT ";
    bool primeiro = true;
    for (const CampoTX2& c : campos) {
        if (!primeiro) sql += ",\n       ";
        primeiro = false;
        sql += std::string(layout3 && c.layout3 ? c.layout3 : c.layout4) + " \"" + c.nome + "\"";
    }
    return sql;
}

}  // namespace

std::string SqlTagsNFe(const std::vector<CampoTX2>& extras, const std::string& juncoes) {
    auto forma = [&](bool layout3) {
        std::string sql = ComoSelecaoTX2(std::begin(kCamposNFe), std::end(kCamposNFe), extras, layout3);
        sql += "\n  FROM KORVA_NFE.VW_NFE2 n"
               "\n  JOIN KORVA_NFE.PARAMETROS pnfe ON pnfe.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_FIN.CLIENTE c ON c.CODIGO_CLIENTE = (SELECT MIN(c2.CODIGO_CLIENTE) FROM KORVA_FIN.CLIENTE c2"
               " WHERE c2.ID_ENTIDADE = n.ID_ENTIDADE_DEST)"
               // The trailer of the note's load (of the master load when the
               // cargo was transhipped to it): the second trailer, else the
               // first, as a bare plate; the highest over the note's loads.
               "\n  LEFT JOIN (SELECT S.ID_NOTA_FISCAL, MAX(NVL(REPLACE(REPLACE(REPLACE(UPPER("
               "CASE WHEN R.TRANSBORDO_CARGA = 1 AND RM.SEQUENCIAL_ROMANEIO IS NOT NULL"
               " THEN NVL(RM.PLACA_CARRETA2, RM.PLACA_CARRETA) ELSE NVL(R.PLACA_CARRETA2, R.PLACA_CARRETA) END),"
               " '-', ''), ' ', ''), '.', ''), ' ')) PLACA"
               " FROM KORVA_MAT.NOTA_SAIDA S JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO"
               " LEFT JOIN KORVA_VEN.ROMANEIO RM ON RM.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE"
               " GROUP BY S.ID_NOTA_FISCAL) reb ON reb.ID_NOTA_FISCAL = n.ID_NOTA" +
               juncoes + "\n WHERE n.ID_NOTA = :id_nota AND n.VISUALIZAR = 1";
        sql += layout3 ? " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) = '3'"
                       : " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) <> '3'";
        return sql;
    };
    return forma(true) + "\nUNION\n" + forma(false);
}

#undef TX2_F2
#undef TX2_ZERO
#undef TX2_RETENCAO
#undef TX2_MONO


namespace {

// Shorthands of the rules below (i: KORVA_NFE.VW_ITEM_NFE2, n: the note).
#define IT_F(x, casas) "TO_CHAR(" x ", 'FM999999999990." casas "')"
#define IT_F2(x) IT_F(x, "00")
#define IT_F4(x) IT_F(x, "0000")
#define IT_CST(lista) "(SUBSTR(i.TAG_ICMS, 1, 1) BETWEEN '0' AND '8' AND SUBSTR(i.TAG_ICMS, 2, 2) IN (" lista "))"
#define IT_SN \
    "(n.REGIME_TRIBUTARIO = 1 AND i.TAG_ICMS IN ('101', '102', '103', '201', '202', '203', '300', '400', '500', '900'))"
#define IT_CAIXA \
    "(inst.NOME = 'KELMIRO' AND pr.APURACAO_QUANTIDADE_EXPEDIDA > 0 AND pr.QUANTIDADE_EMBALAGEM > 1)"
#define IT_EAN_CAIXA                                                                                    \
    "(SELECT MAX(TRIM(PE.EAN)) FROM KORVA_VEN.PRODUTO_EAN PE WHERE PE.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO" \
    " AND PE.CODIGO_EMPRESA = n.CODIGO_EMPRESA AND PE.PADRAO = '14')"
#define IT_FINAL_OUTRA_UF                                                                                     \
    "((n.CONSUMIDOR_FINAL = 1 OR n.VALOR_ICMS_INTER_UF_DESTINO > 0 OR n.IE_DESTINATARIO IS NULL OR "   \
    "n.INDICADOR_IE_DEST IN (9, 2)) AND n.INDICADOR_IE_DEST = 9 AND n.UF_DEST <> n.UF_EMITENTE)"
#define IT_VIGENTE(nota, versao) \
    "(TRUNC(SYSDATE) >= NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('" nota "', :EMPRESA, :MODELO_DOC, '" versao "', :AMBIENTE), TRUNC(SYSDATE) + 1))"
#define IT_NAO_ZERO(x) "NVL(" x ", 0) <> 0"
#define IT_FCP_RETIDO "(" IT_CST("'60'") " AND i.VALOR_FCP_ST_RETIDO IS NOT NULL)"
#define IT_MONO "(i.TAG_ICMS IN ('002', '015', '053') AND i.VALOR_ICMS_MONO IS NOT NULL)"
#define IT_MONO_RETENCAO "(i.TAG_ICMS = '015' AND i.VALOR_ICMS_MONO_RETENCAO IS NOT NULL)"
#define IT_DIFERIMENTO "(i.TAG_ICMS = '051' AND NVL(i.PERCENTUAL_DIFERIMENTO, 0) > 0)"
#define IT_DIFAL3 "(NVL(i.ALIQUOTA_INTERNA_UF_DESTINO, 0) > 0)"
#define IT_DIFAL "(" IT_FINAL_OUTRA_UF " AND " IT_DIFAL3 ")"
#define IT_QUANTIDADE(x)                                                                                   \
    "CASE WHEN i.TIPO_DEVOLUCAO = 'V' THEN '0' WHEN " IT_CAIXA " THEN " IT_F4("NVL(" x ", i.QUANTIDADE) / pr.QUANTIDADE_EMBALAGEM") \
    " ELSE " IT_F4("NVL(" x ", i.QUANTIDADE)") " END"

const CampoTX2 kCamposItem[] = {
    {"nItem_H02", "TO_CHAR(i.NUMERO_ITEM)", nullptr},
    {"cProd_I02", "TO_CHAR(i.CODIGO_PRODUTO)", nullptr},
    // A box sold by Kelmiro goes out with the product's highest box EAN
    // (standard 14) of the note's company when it is a valid GTIN.
    {"cEAN_I03",
     "CASE WHEN " IT_CAIXA " AND KORVA.VALIDA_GTIN(" IT_EAN_CAIXA ") = 1 THEN " IT_EAN_CAIXA
     " WHEN " IT_CAIXA " THEN NVL(TRIM(i.EAN), 'SEM GTIN') ELSE NVL(TRIM(NVL(i.DUN14, i.EAN)), 'SEM GTIN') END",
     "NVL(TRIM(i.EAN), ' ')"},
    {"cBarra_I03a", "CASE WHEN " IT_VIGENTE("2020.005", "1.00") " THEN i.CODIGO_BARRAS END", nullptr},
    {"xProd_I04", "CASE WHEN i.CODIGO_PRODUTO_CLIENTE IS NOT NULL THEN i.CODIGO_PRODUTO_CLIENTE || ' - ' || i.DESCRICAO_PRODUTO ELSE i.DESCRICAO_PRODUTO END", nullptr},
    {"NCM_I05", "i.NCM", nullptr},
    {"CEST_I05c", "i.CEST", nullptr},
    {"indEscala_I05d", "CASE WHEN i.CEST IS NOT NULL THEN 'S' END", "NULL"},
    {"CNPJFab_I05e", "NULL", nullptr},
    {"cBenef_I05f", "i.CODIGO_BENEFICIO", "NULL"},
    {"EXTIPI_I06", "NULL", nullptr},
    {"CFOP_I08", "TO_CHAR(i.CFOP)", nullptr},
    {"uCom_I09", "CASE WHEN " IT_CAIXA " THEN 'CX' ELSE NVL(i.UNIDADE_COMERCIAL, i.UNIDADE) END", "i.UNIDADE"},
    {"qCom_I10", IT_QUANTIDADE("i.QUANTIDADE_COMERCIAL"), nullptr},
    {"vUnCom_I10a",
     "CASE WHEN " IT_CAIXA " THEN " IT_F("NVL(i.VALOR_UNITARIO_COMERCIAL, i.VALOR_UNITARIO_NUMERO) * pr.QUANTIDADE_EMBALAGEM", "0000000000")
     " ELSE " IT_F("NVL(i.VALOR_UNITARIO_COMERCIAL, i.VALOR_UNITARIO_NUMERO)", "0000000000") " END",
     nullptr},
    {"vProd_I11",
     "CASE WHEN n.ORIGEM = 'A' AND NVL(i.VALOR_DESCONTO, 0) > 0 THEN " IT_F2("ROUND(i.QUANTIDADE * i.VALOR_UNITARIO_NUMERO, 2)")
     " ELSE " IT_F2("i.VALOR_TOTAL") " END",
     nullptr},
    {"cEANTrib_I12", "NVL(TRIM(i.EAN), 'SEM GTIN')", nullptr},
    {"cBarraTrib_I71", "CASE WHEN " IT_VIGENTE("2020.005", "1.00") " THEN TRIM(i.CODIGO_BARRAS) END", nullptr},
    {"uTrib_I13", "i.UNIDADE", nullptr},
    {"qTrib_I14", IT_QUANTIDADE("i.QUANTIDADE_TRIBUTAVEL"), nullptr},
    {"vUnTrib_I14a", IT_F("i.VALOR_UNITARIO_NUMERO", "0000000000"), nullptr},
    {"vFrete_I15", "CASE WHEN " IT_NAO_ZERO("i.VALOR_FRETE") " THEN " IT_F2("i.VALOR_FRETE") " END", nullptr},
    {"vSeg_I16", "CASE WHEN " IT_NAO_ZERO("i.VALOR_SEGURO") " THEN " IT_F2("i.VALOR_SEGURO") " END", nullptr},
    {"vDesc_I17", "CASE WHEN " IT_NAO_ZERO("i.VALOR_DESCONTO") " THEN " IT_F2("i.VALOR_DESCONTO") " END", nullptr},
    {"vOutro_I17a", "CASE WHEN " IT_NAO_ZERO("i.VALOR_OUTROS") " THEN " IT_F2("i.VALOR_OUTROS") " END", nullptr},
    {"indTot_I17b", "'1'", nullptr},
    {"pDevol_UA02", "CASE WHEN " IT_NAO_ZERO("i.PERCENTUAL_DEVOLUCAO") " THEN " IT_F2("i.PERCENTUAL_DEVOLUCAO") " END", nullptr},
    {"vIPIDevol_UA04", "CASE WHEN " IT_NAO_ZERO("i.VALOR_IPI_DEVOLVIDO") " THEN " IT_F2("i.VALOR_IPI_DEVOLVIDO") " END", nullptr},
    {"infAdProd_V01", "i.INFORMACOES_ADICIONAIS", nullptr},
    {"orig_N11", "CASE WHEN SUBSTR(i.TAG_ICMS, 1, 1) = '9' OR " IT_SN " THEN '0' ELSE SUBSTR(i.TAG_ICMS, 1, 1) END", nullptr},
    {"CST_N12", "CASE WHEN " IT_SN " THEN NULL ELSE SUBSTR(i.TAG_ICMS, 2, 2) END", nullptr},
    {"modBC_N13",
     "CASE WHEN i.TAG_ICMS IN ('002', '015', '053', '061') OR " IT_CST("'30', '40', '41', '50', '60'") " OR " IT_SN
     " THEN NULL ELSE TO_CHAR(NVL(i.MODALIDADE_BC, 3)) END",
     nullptr},
    {"vBC_N15", "CASE WHEN (" IT_CST("'00', '10', '20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND NOT (" IT_CST("'51'") " AND NVL(i.BASE_ICMS, 0) = 0) THEN " IT_F2("NVL(i.BASE_ICMS, 0)") " END", nullptr},
    {"pICMS_N16", "CASE WHEN (" IT_CST("'00', '10', '20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND NOT (" IT_CST("'51'") " AND NVL(i.BASE_ICMS, 0) = 0) THEN " IT_F4("NVL(i.ALIQUOTA_ICMS, 0) - NVL(i.ALIQUOTA_FCP, 0)") " END",
     "CASE WHEN (" IT_CST("'00', '10', '20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND NOT (" IT_CST("'51'") " AND NVL(i.BASE_ICMS, 0) = 0) THEN " IT_F4("NVL(i.ALIQUOTA_ICMS, 0)") " END"},
    {"vICMS_N17", "CASE WHEN (" IT_CST("'00', '10', '20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND NOT (" IT_CST("'51'") " AND NVL(i.BASE_ICMS, 0) = 0) THEN " IT_F2("NVL(i.VALOR_ICMS, 0) - NVL(i.VALOR_FCP, 0)") " END",
     "CASE WHEN (" IT_CST("'00', '10', '20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND NOT (" IT_CST("'51'") " AND NVL(i.BASE_ICMS, 0) = 0) THEN " IT_F2("NVL(i.VALOR_ICMS, 0)") " END"},
    {"vBCFCP_N17a", "CASE WHEN NOT " IT_FINAL_OUTRA_UF " AND " IT_CST("'10', '20', '51', '70', '90'") " AND " IT_NAO_ZERO("i.ALIQUOTA_FCP") " THEN " IT_F2("NVL(i.BASE_FCP, 0)") " END", nullptr},
    {"pFCP_N17b", "CASE WHEN NOT " IT_FINAL_OUTRA_UF " AND " IT_CST("'00', '10', '20', '51', '70', '90'") " AND " IT_NAO_ZERO("i.ALIQUOTA_FCP") " THEN " IT_F4("i.ALIQUOTA_FCP") " END", nullptr},
    {"vFCP_N17c", "CASE WHEN NOT " IT_FINAL_OUTRA_UF " AND " IT_CST("'00', '10', '20', '51', '70', '90'") " AND " IT_NAO_ZERO("i.ALIQUOTA_FCP") " THEN " IT_F2("NVL(i.VALOR_FCP, 0)") " END", nullptr},
    {"vBCFCPST_N23a", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " THEN " IT_F2("NVL(i.BASE_FCP_ST, 0)") " END", "NULL"},
    {"pFCPST_N23b", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " THEN " IT_F4("NVL(i.ALIQUOTA_FCP_ST, 0)") " END", "NULL"},
    {"vFCPST_N23d", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " THEN " IT_F2("NVL(i.VALOR_FCP_ST, 0)") " END", "NULL"},
    // CST 60: the consumer's rate goes with the retained base and value that
    // always go out (the layout wants the three together); the retained
    // poverty fund as one group when it was retained.
    {"pST_N26a", "CASE WHEN " IT_CST("'60'") " THEN " IT_F4("NVL(i.ALIQUOTA_ST_CONSUMIDOR, 0)") " END", "NULL"},
    {"vICMSSubstituto_N26b", "CASE WHEN " IT_CST("'60'") " AND i.VALOR_ICMS_SUBSTITUTO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_SUBSTITUTO") " END", "NULL"},
    {"vBCFCPSTRet_N27a", "CASE WHEN " IT_FCP_RETIDO " THEN " IT_F2("NVL(i.BASE_FCP_ST_RETIDO, 0)") " END", "NULL"},
    {"pFCPSTRet_N27b", "CASE WHEN " IT_FCP_RETIDO " THEN " IT_F4("NVL(i.ALIQUOTA_FCP_ST_RETIDO, 0)") " END", "NULL"},
    {"vFCPSTRet_N27d", "CASE WHEN " IT_FCP_RETIDO " THEN " IT_F2("i.VALOR_FCP_ST_RETIDO") " END", "NULL"},
    {"vICMSDeson_N28a", "CASE WHEN " IT_CST("'20', '30', '40', '41', '50', '70', '90'") " AND i.VALOR_ICMS_DESONERADO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_DESONERADO") " END", nullptr},
    // The single-phase ICMS of a fuel item that carries its value.
    {"qBCMono_N37a", "CASE WHEN " IT_MONO " AND i.QTD_BC_MONO IS NOT NULL THEN " IT_F4("i.QTD_BC_MONO") " END", nullptr},
    {"adRemICMS_N38", "CASE WHEN " IT_MONO " THEN " IT_F4("NVL(i.ALIQUOTA_AD_REM, 0)") " END", nullptr},
    {"vICMSMono_N39", "CASE WHEN " IT_MONO " THEN " IT_F2("i.VALOR_ICMS_MONO") " END", nullptr},
    {"modBCST_N18", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900') THEN TO_CHAR(NVL(i.MODALIDADE_BC_ST, 4)) END", nullptr},
    {"pMVAST_N19", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND NVL(i.MODALIDADE_BC_ST, 4) = 4 AND i.MARGEM_ST IS NOT NULL THEN " IT_F4("i.MARGEM_ST") " END", "NULL"},
    {"vBCST_N21", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND i.VALOR_ICMS_ST IS NOT NULL THEN " IT_F2("NVL(i.BASE_ICMS_ST, 0)") " END", nullptr},
    {"pICMSST_N22", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND i.VALOR_ICMS_ST IS NOT NULL THEN " IT_F4("NVL(i.ALIQUOTA_ICMS_ST, 0) - NVL(i.ALIQUOTA_FCP_ST, 0)") " END", nullptr},
    {"vICMSST_N23", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900') THEN " IT_F2("NVL(i.VALOR_ICMS_ST, 0) - NVL(i.VALOR_FCP_ST, 0)") " END", nullptr},
    // Tag 015: the single-phase ICMS withheld at the source, with the ad-rem
    // reduction and its reason when there is one.
    {"qBCMonoReten_N39a", "CASE WHEN " IT_MONO_RETENCAO " AND i.QTD_BC_MONO_RETENCAO IS NOT NULL THEN " IT_F4("i.QTD_BC_MONO_RETENCAO") " END", nullptr},
    {"adRemICMSReten_N40", "CASE WHEN " IT_MONO_RETENCAO " THEN " IT_F4("NVL(i.ALIQUOTA_AD_REM_RETENCAO, 0)") " END", nullptr},
    {"vICMSMonoReten_N41", "CASE WHEN " IT_MONO_RETENCAO " THEN " IT_F2("i.VALOR_ICMS_MONO_RETENCAO") " END", nullptr},
    {"pRedAdRem_N47", "CASE WHEN " IT_MONO_RETENCAO " AND NVL(i.PERCENTUAL_REDUCAO_AD_REM, 0) > 0 THEN " IT_F2("i.PERCENTUAL_REDUCAO_AD_REM") " END", nullptr},
    {"motRedAdRem_N48", "CASE WHEN " IT_MONO_RETENCAO " AND NVL(i.PERCENTUAL_REDUCAO_AD_REM, 0) > 0 THEN TO_CHAR(NVL(i.MOTIVO_REDUCAO_AD_REM, 9)) END", nullptr},
    {"pRedBC_N14", "CASE WHEN (" IT_CST("'20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND " IT_NAO_ZERO("i.REDUCAO_BC") " THEN " IT_F4("i.REDUCAO_BC") " END", nullptr},
    {"pRedBCST_N20", "CASE WHEN (" IT_CST("'30', '70', '90'") " OR i.TAG_ICMS = '900') AND " IT_NAO_ZERO("i.REDUCAO_BC_ST") " THEN " IT_F4("i.REDUCAO_BC_ST") " END", nullptr},
    {"motDesICMS_N28", "CASE WHEN i.VALOR_ICMS_DESONERADO IS NOT NULL AND (" IT_CST("'30', '40', '41', '51'") " OR i.TAG_ICMS = '090' OR (i.CODIGO_BENEFICIO IS NOT NULL AND i.MOTIVO_DESONERACAO IS NOT NULL)) THEN TO_CHAR(i.MOTIVO_DESONERACAO) END", nullptr},
    {"indDeduzDeson_N28b", "CASE WHEN " IT_VIGENTE("2023.004", "1.11") " AND " IT_CST("'20', '30', '40', '41', '50', '51', '70', '90'") " AND i.VALOR_ICMS_DESONERADO IS NOT NULL THEN DECODE(i.MOTIVO_DESONERACAO, 7, '1', '0') END", nullptr},
    // Tag 051 with a deferral: the operation's ICMS, the rate and the
    // deferred ICMS; with a reduced base too, the benefit's adjustment code
    // once its technical note is in force. The layout takes no "0" for a
    // code, so an item without one sends none.
    {"cBenefRBC_N14a", "CASE WHEN " IT_DIFERIMENTO " AND NVL(i.REDUCAO_BC, 0) > 0 AND " IT_VIGENTE("2019.001", "1.62") " AND TRIM(i.CODIGO_AJUSTE_REDUCAO_BC) IS NOT NULL THEN TRIM(i.CODIGO_AJUSTE_REDUCAO_BC) END", nullptr},
    {"VICMSOP_N16A", "CASE WHEN " IT_DIFERIMENTO " THEN " IT_F2("NVL(i.VALOR_ICMS_OPERACAO, 0)") " END", "NULL"},
    {"PDIF_N16B", "CASE WHEN " IT_DIFERIMENTO " THEN " IT_F4("i.PERCENTUAL_DIFERIMENTO") " END", "NULL"},
    {"VICMSDIF_N16C", "CASE WHEN " IT_DIFERIMENTO " THEN " IT_F2("NVL(i.VALOR_ICMS_DIFERIDO, 0)") " END", "NULL"},
    // Tag 053: the deferred single-phase ICMS, each part that exists.
    {"vICMSMonoOP_N41a", "CASE WHEN i.TAG_ICMS = '053' AND i.VALOR_ICMS_MONO_OPERACAO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_MONO_OPERACAO") " END", nullptr},
    {"pDif_n42", "CASE WHEN i.TAG_ICMS = '053' AND i.PERCENTUAL_DIFERIMENTO_MONO IS NOT NULL THEN " IT_F4("i.PERCENTUAL_DIFERIMENTO_MONO") " END", nullptr},
    {"vICMSMonoDif_N43", "CASE WHEN i.TAG_ICMS = '053' AND i.VALOR_ICMS_MONO_DIFERIDO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_MONO_DIFERIDO") " END", nullptr},
    {"vBCSTRet_N26", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.BASE_ST_RETIDO, 0)") " END", nullptr},
    {"vICMSSTRet_N27", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.VALOR_ST_RETIDO, 0)") " END", nullptr},
    {"vBCSTDest_N31", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.BASE_ICMS_ST, 0)") " END", "CASE WHEN " IT_CST("'60'") " THEN '0.00' END"},
    {"vICMSSTDest_N32", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.VALOR_ICMS_ST, 0)") " END", "CASE WHEN " IT_CST("'60'") " THEN '0.00' END"},
    {"vICMSDeson_N27a", "NULL", IT_F2("i.VALOR_ICMS_DESONERADO")},
    // Tag 061: the single-phase ICMS withheld before, each part that exists.
    {"qBCMonoRet_N43a", "CASE WHEN i.TAG_ICMS = '061' AND i.QTD_BC_MONO_RETIDO IS NOT NULL THEN " IT_F4("i.QTD_BC_MONO_RETIDO") " END", nullptr},
    {"adRemICMSRet_N44", "CASE WHEN i.TAG_ICMS = '061' AND i.ALIQUOTA_AD_REM_RETIDO IS NOT NULL THEN " IT_F4("i.ALIQUOTA_AD_REM_RETIDO") " END", nullptr},
    {"vICMSMonoRet_N45", "CASE WHEN i.TAG_ICMS = '061' AND i.VALOR_ICMS_MONO_RETIDO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_MONO_RETIDO") " END", nullptr},
    {"CSOSN_N12a", "CASE WHEN i.TAG_ICMS IN ('101', '102', '201', '202', '900') OR " IT_SN " THEN i.TAG_ICMS END", nullptr},
    {"pCredSN_N29", "CASE WHEN i.TAG_ICMS IN ('101', '201', '900') AND " IT_NAO_ZERO("i.ALIQUOTA_CREDITO_SN") " THEN " IT_F4("i.ALIQUOTA_CREDITO_SN") " END", nullptr},
    {"vCredICMSSN_N30", "CASE WHEN i.TAG_ICMS IN ('101', '201', '900') AND " IT_NAO_ZERO("i.VALOR_CREDITO_SN") " THEN " IT_F2("i.VALOR_CREDITO_SN") " END", nullptr},
    {"cEnq_O06", "LPAD(NVL(i.ENQUADRAMENTO_IPI, '999'), 3, '0')", nullptr},
    {"CST_O09", "i.TAG_IPI", nullptr},
    {"vBC_O10", "CASE WHEN i.TAG_IPI = '07' THEN " IT_F2("NVL(i.BASE_IPI, 0)") " END", nullptr},
    {"pIPI_O13", "CASE WHEN i.TAG_IPI = '07' THEN " IT_F4("NVL(i.ALIQUOTA_IPI, 0)") " END", nullptr},
    {"vIPI_O14", "CASE WHEN i.TAG_IPI = '07' THEN " IT_F2("NVL(i.VALOR_IPI, 0)") " END", nullptr},
    {"vBC_P02", "CASE WHEN " IT_NAO_ZERO("i.VALOR_II") " THEN " IT_F2("NVL(i.BASE_II, 0)") " END", nullptr},
    {"vDespAdu_P03", "CASE WHEN " IT_NAO_ZERO("i.VALOR_II") " THEN " IT_F2("NVL(i.DESPESAS_ADUANEIRAS, 0)") " END", nullptr},
    {"vII_P04", "CASE WHEN " IT_NAO_ZERO("i.VALOR_II") " THEN " IT_F2("i.VALOR_II") " END", nullptr},
    {"vIOF_P05", "CASE WHEN " IT_NAO_ZERO("i.VALOR_II") " THEN " IT_F2("NVL(i.VALOR_IOF, 0)") " END", nullptr},
    {"CST_Q06", "i.CST_PIS", nullptr},
    {"vBC_Q07", "CASE WHEN i.CST_PIS NOT IN ('03', '04', '06', '07', '08', '09') THEN " IT_F2("NVL(i.BASE_PIS, 0)") " END", nullptr},
    {"pPis_Q08", "CASE WHEN i.CST_PIS NOT IN ('03', '04', '06', '07', '08', '09') THEN " IT_F4("NVL(i.ALIQUOTA_PIS, 0)") " END", nullptr},
    {"vPIS_Q09", "CASE WHEN i.CST_PIS NOT IN ('04', '06', '07', '08', '09') THEN " IT_F2("NVL(i.VALOR_PIS, 0)") " END", nullptr},
    {"qBCProd_Q10", "CASE WHEN i.CST_PIS = '03' THEN " IT_F4("NVL(i.QUANTIDADE_BC_PIS, i.QUANTIDADE)") " END", nullptr},
    {"vAliqProd_Q11", "CASE WHEN i.CST_PIS = '03' THEN " IT_F4("NVL(i.VALOR_PIS, 0)") " END", nullptr},
    {"CST_S06", "i.CST_COFINS", nullptr},
    {"vBC_S07", "CASE WHEN i.CST_COFINS NOT IN ('03', '04', '06', '07', '08', '09') THEN " IT_F2("NVL(i.BASE_COFINS, 0)") " END", nullptr},
    {"pcofins_S08", "CASE WHEN i.CST_COFINS NOT IN ('03', '04', '06', '07', '08', '09') THEN " IT_F4("NVL(i.ALIQUOTA_COFINS, 0)") " END", nullptr},
    {"vcofins_S11", "CASE WHEN i.CST_COFINS NOT IN ('04', '06', '07', '08', '09') THEN " IT_F2("NVL(i.VALOR_COFINS, 0)") " END", nullptr},
    {"qBCProd_S09", "CASE WHEN i.CST_COFINS = '03' THEN " IT_F4("NVL(i.QUANTIDADE_BC_COFINS, i.QUANTIDADE)") " END", nullptr},
    {"vAliqProd_S10", "CASE WHEN i.CST_COFINS = '03' THEN " IT_F4("NVL(i.VALOR_COFINS, 0)") " END", nullptr},
    {"cProdANP_L102", "NULL", nullptr},
    {"UFCons_L120", "NULL", nullptr},
    {"vTotTrib_M02", "DECODE(i.VALOR_TOTAL_TRIBUTOS, NULL, '0', " IT_F2("i.VALOR_TOTAL_TRIBUTOS") ")", nullptr},
    {"UFCons_LA06", "CASE WHEN " IT_NAO_ZERO("i.CODIGO_ANP") " THEN NVL(i.UF_CONSUMO, n.UF_DEST) END", nullptr},
    {"cProdANP_LA02", "CASE WHEN " IT_NAO_ZERO("i.CODIGO_ANP") " THEN TO_CHAR(i.CODIGO_ANP) END", nullptr},
    {"descANP_LA03", "CASE WHEN " IT_NAO_ZERO("i.CODIGO_ANP") " THEN i.DESCRICAO_ANP END", nullptr},
    {"pBio_LA17", "CASE WHEN " IT_NAO_ZERO("i.CODIGO_ANP") " AND i.PERCENTUAL_BIO IS NOT NULL THEN " IT_F4("i.PERCENTUAL_BIO") " END", nullptr},
    {"nRECOPI_LB01", "NULL", nullptr},
    // The destination state's ICMS of a final consumer in another state
    // whose internal rate is known (layout 3: the rate alone decides). The
    // interstate rate goes with two decimals, as the layout lists them.
    {"vBCUFDest_NA03", "CASE WHEN " IT_DIFAL " THEN " IT_F2("NVL(i.BASE_ICMS_UF_DESTINO, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F2("NVL(i.BASE_ICMS_UF_DESTINO, 0)") " END"},
    {"vBCFCPUfDest_NA04", "CASE WHEN " IT_DIFAL " AND " IT_NAO_ZERO("i.VALOR_FCP_UF_DESTINO") " THEN " IT_F2("NVL(i.BASE_FCP_UF_DESTINO, 0)") " END", "NULL"},
    {"pFCPUFDest_NA05", "CASE WHEN " IT_DIFAL " THEN " IT_F4("NVL(i.ALIQUOTA_FCP_UF_DESTINO, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F4("NVL(i.ALIQUOTA_FCP_UF_DESTINO, 0)") " END"},
    {"pICMSUFDest_NA07", "CASE WHEN " IT_DIFAL " THEN " IT_F4("i.ALIQUOTA_INTERNA_UF_DESTINO") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F4("i.ALIQUOTA_INTERNA_UF_DESTINO") " END"},
    {"pICMSInter_NA09", "CASE WHEN " IT_DIFAL " THEN " IT_F2("NVL(i.ALIQUOTA_INTERESTADUAL, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F2("NVL(i.ALIQUOTA_INTERESTADUAL, 0)") " END"},
    {"pICMSInterPart_NA11", "CASE WHEN " IT_DIFAL " THEN " IT_F4("NVL(i.PERCENTUAL_PARTILHA, 100)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F4("NVL(i.PERCENTUAL_PARTILHA, 100)") " END"},
    {"vFCPUFDest_NA13", "CASE WHEN " IT_DIFAL " THEN " IT_F2("NVL(i.VALOR_FCP_UF_DESTINO, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F2("NVL(i.VALOR_FCP_UF_DESTINO, 0)") " END"},
    {"vICMSUFDest_NA15", "CASE WHEN " IT_DIFAL " THEN " IT_F2("NVL(i.VALOR_ICMS_UF_DESTINO, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F2("NVL(i.VALOR_ICMS_UF_DESTINO, 0)") " END"},
    {"vICMSUFRemet_NA17", "CASE WHEN " IT_DIFAL " THEN " IT_F2("NVL(i.VALOR_ICMS_UF_REMETENTE, 0)") " END", "CASE WHEN " IT_DIFAL3 " THEN " IT_F2("NVL(i.VALOR_ICMS_UF_REMETENTE, 0)") " END"},
    {"xPED_I30", "NULL", nullptr},
    {"nItemPed_I31", "NULL", nullptr},
    {"xPED_I60", "SUBSTR(TRIM(i.PEDIDO_CLIENTE), 1, 15)", nullptr},
    {"nItemPed_I61", "LPAD(TO_CHAR(NVL(i.ITEM_PEDIDO_CLIENTE, i.NUMERO_ITEM)), 6, '0')", nullptr},
    {"id_item_nota", "i.ID_ITEM_NOTA", nullptr},
};

}  // namespace

std::string SqlTagsNFeItem(const std::vector<CampoTX2>& extras, const std::string& juncoes) {
    auto forma = [&](bool layout3) {
        std::string sql = ComoSelecaoTX2(std::begin(kCamposItem), std::end(kCamposItem), extras, layout3);
        sql += "\n  FROM KORVA_NFE.VW_ITEM_NFE2 i"
               "\n  JOIN KORVA_NFE.VW_NFE2 n ON n.ID_NOTA = i.ID_NOTA_FISCAL"
               "\n  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_VEN.PRODUTO pr ON pr.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO"
               "\n  LEFT JOIN (SELECT MAX(UPPER(P.NAME)) NOME FROM KORVA.PARAMETERS P) inst ON 1 = 1" +
               juncoes + "\n WHERE i.ID_NOTA_FISCAL = :id_nota_fiscal";
        sql += layout3 ? " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) = '3'"
                       : " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) <> '3'";
        return sql;
    };
    return "SELECT * FROM (" + forma(true) + "\nUNION ALL\n" + forma(false) + ") ORDER BY TO_NUMBER(\"nItem_H02\")";
}


namespace {

// ---- the CSRT code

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


}  // namespace

// The complemented incoming invoice of an entry note (C), its key, its
// supplier's state and document, its series ("0" when not a number).
#define TX2_CHAVE_COMPLEMENTO "NVL(C.CHAVE_ACESSO_NFE, CN.CHAVE_ACESSO)"
#define TX2_UF_COMPLEMENTO "NVL(F.UF, EN.UF)"
#define TX2_DOC_COMPLEMENTO "KORVA.SO_NUMERO(NVL(F.CGC, EN.CPF_CNPJ))"
#define TX2_SERIE_COMPLEMENTO                                                                     \
    "CASE WHEN KORVA.SO_NUMERO(C.SERIE) = TRIM(C.SERIE) THEN TO_CHAR(TO_NUMBER(C.SERIE)) ELSE '0' END"
#define TX2_COMPLEMENTO                                                                              \
    "  FROM KORVA_NFE.NOTA_FISCAL N"                                                                 \
    "  JOIN KORVA_MAT.NOTA_ENTRADA E ON E.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"                         \
    "  JOIN KORVA_MAT.NOTA_ENTRADA C ON C.CODIGO_FORNECEDOR = E.CODIGO_FORNECEDOR"                   \
    "   AND C.NOTA_ENTRADA = E.NOTA_COMPLEMENTO AND NVL(C.SERIE, ' ') = NVL(E.SERIE_COMPLEMENTO, ' ')" \
    "   AND C.SEQUENCIAL_NOTA_ENTRADA <> E.SEQUENCIAL_NOTA_ENTRADA"                                  \
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL CN ON CN.ID_NOTA_FISCAL = C.ID_NOTA_FISCAL"                   \
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD" \
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = C.CODIGO_FORNECEDOR"                \
    "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE"                             \
    "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"                     \
    " WHERE N.ID_NOTA_FISCAL = :id_nota AND N.TIPO_DOCUMENTO = 0"

// A company on the 2.x layout (its references use the B-numbered fields).
#define TX2_LAYOUT2 "(NVL(pv.VERSAO_XML_NFE, '4.00') LIKE '2%')"

// A producer reference's field (p: the producer note, keyless), in the
// B-numbered field on layout 2 and the BA-numbered one on the others; its
// document by length as CNPJ (=) or CPF (<).
#define TX2_PRODUTOR(col, nome, b, ba)                                                   \
    "CASE WHEN p.CHAVE IS NULL AND " TX2_LAYOUT2 " THEN p." col " END \"" nome "_" b "\", " \
    "CASE WHEN p.CHAVE IS NULL AND NOT " TX2_LAYOUT2 " THEN p." col " END \"" nome "_" ba "\""
#define TX2_PRODUTOR_DOC(op, nome, b, ba)                                                                 \
    "CASE WHEN p.CHAVE IS NULL AND " TX2_LAYOUT2 " AND LENGTH(p.DOCUMENTO) " op " 14 THEN p.DOCUMENTO END \"" \
    nome "_" b "\", CASE WHEN p.CHAVE IS NULL AND NOT " TX2_LAYOUT2 " AND LENGTH(p.DOCUMENTO) " op          \
    " 14 THEN p.DOCUMENTO END \"" nome "_" ba "\""
// A returned note's reference field (d: the note and the form it is
// referenced in): the key in the B13/BA02 field of its layout (not a
// CT-e's); a model "01" reference's (form NF) and a producer reference's
// (form NFP) fields in theirs.
#define TX2_DEV_L2 "(NVL(d.VERSAO_XML_NFE, '4.00') LIKE '2%')"
#define TX2_DEV_CHAVE(nome, b, ba)                                                                          \
    "CASE WHEN d.FORMA = 'CHAVE' AND d.MODELO_R <> '57' AND " TX2_DEV_L2 " THEN d.CHAVE END \"" nome "_" b   \
    "\", CASE WHEN d.FORMA = 'CHAVE' AND d.MODELO_R <> '57' AND NOT " TX2_DEV_L2 " THEN d.CHAVE END \"" nome \
    "_" ba "\""
#define TX2_DEV_FORMA(forma, col, nome, b, ba)                                                          \
    "CASE WHEN d.FORMA = '" forma "' AND " TX2_DEV_L2 " THEN d." col " END \"" nome "_" b "\", "          \
    "CASE WHEN d.FORMA = '" forma "' AND NOT " TX2_DEV_L2 " THEN d." col " END \"" nome "_" ba "\""
#define TX2_DEV(col, nome, b, ba, bp, bap) \
    TX2_DEV_FORMA("NF", col, nome, b, ba) ", " TX2_DEV_FORMA("NFP", col, nome, bp, bap)
// A producer reference's document by its length, and its registration.
#define TX2_DEV_PRODUTOR(col, nome, bp, bap) TX2_DEV_FORMA("NFP", col, nome, bp, bap)

// A series as the layout takes it: its number, "0" when it is none.
#define TX2_SERIE_NUMERICA(x) \
    "CASE WHEN KORVA.SO_NUMERO(" x ") = TRIM(" x ") THEN TO_CHAR(TO_NUMBER(" x ")) ELSE '0' END"

// ---- the header-level datasets: one statement a row, in the order the
// references go out. Each names its key column last.
const PartesTX2 kReferenciasNFe[] = {
    // The complemented incoming invoice of an entry note: by its key; without
    // one, a complementary note's model 01 or 1A document as a model "01"
    // reference and an adjustment note's as a producer reference (model
    // "04"); the 3.x layout takes any keyless one with a CNPJ as model "01".
    // Layout 2 writes its B-numbered fields, with the number (which its
    // model 01 reference cannot go without).
    {"Q_TagsNFeRefComplementoEntrada",
     "SELECT * FROM ("
     "SELECT CASE WHEN " TX2_LAYOUT2 " THEN " TX2_CHAVE_COMPLEMENTO " END \"refNFe_B13\","
     "       NULL \"cUF_B15\", NULL \"AAMM_B16\", NULL \"CNPJ_B17\", NULL \"mod_B18\", NULL \"serie_B19\", NULL \"nNF_B20\","
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN " TX2_CHAVE_COMPLEMENTO " END \"refNFe_BA02\","
     "       NULL \"cUF_BA04\", NULL \"AAMM_BA05\", NULL \"CNPJ_BA06\", NULL \"mod_BA07\", NULL \"serie_BA08\","
     "       NULL \"nNF_BA09\", NULL \"cUF_BA11\", NULL \"AAMM_BA12\", NULL \"CNPJ_BA13\", NULL \"CPF_BA14\","
     "       NULL \"IE_BA15\", NULL \"mod_BA16\", NULL \"serie_BA17\", NULL \"nNF_BA18\", C.SEQUENCIAL_NOTA_ENTRADA"
     TX2_COMPLEMENTO
     "   AND " TX2_CHAVE_COMPLEMENTO " IS NOT NULL"
     " UNION ALL "
     "SELECT NULL,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN KORVA.CODIGO_UF_IBGE(" TX2_UF_COMPLEMENTO ") END,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN TO_CHAR(C.DATA_EMISSAO, 'YYMM') END,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN " TX2_DOC_COMPLEMENTO " END,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN '01' END,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN " TX2_SERIE_COMPLEMENTO " END,"
     "       CASE WHEN " TX2_LAYOUT2 " THEN TO_CHAR(C.NOTA_ENTRADA) END,"
     "       NULL,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN KORVA.CODIGO_UF_IBGE(" TX2_UF_COMPLEMENTO ") END,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN TO_CHAR(C.DATA_EMISSAO, 'YYMM') END,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN " TX2_DOC_COMPLEMENTO " END,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN '01' END,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN " TX2_SERIE_COMPLEMENTO " END,"
     "       CASE WHEN NOT " TX2_LAYOUT2 " THEN TO_CHAR(C.NOTA_ENTRADA) END,"
     "       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, C.SEQUENCIAL_NOTA_ENTRADA"
     TX2_COMPLEMENTO
     "   AND " TX2_CHAVE_COMPLEMENTO " IS NULL"
     "   AND ((SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) = '3' AND LENGTH(" TX2_DOC_COMPLEMENTO ") = 14)"
     "     OR (SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) <> '3' AND N.FINALIDADE_EMISSAO = 2"
     "         AND MC.CODIGO_MODELO_DOCUMENTO IN ('01', '1A')))"
     " UNION ALL "
     "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
     "       KORVA.CODIGO_UF_IBGE(" TX2_UF_COMPLEMENTO "),"
     "       TO_CHAR(C.DATA_EMISSAO, 'YYMM'),"
     "       CASE WHEN LENGTH(" TX2_DOC_COMPLEMENTO ") = 14 THEN " TX2_DOC_COMPLEMENTO " END,"
     "       CASE WHEN LENGTH(" TX2_DOC_COMPLEMENTO ") < 14 THEN " TX2_DOC_COMPLEMENTO " END,"
     "       NVL(KORVA.SO_NUMERO(EN.RG_INSCRICAO), 'ISENTO'), '04', " TX2_SERIE_COMPLEMENTO ", TO_CHAR(C.NOTA_ENTRADA),"
     "       C.SEQUENCIAL_NOTA_ENTRADA"
     TX2_COMPLEMENTO
     "   AND " TX2_CHAVE_COMPLEMENTO " IS NULL AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) NOT IN ('2', '3')"
     "   AND N.FINALIDADE_EMISSAO = 3"
     ") ORDER BY SEQUENCIAL_NOTA_ENTRADA"},
    // The incoming invoices of the goods bought for indirect export that the
    // order's container ships, once closed or authorised.
    {"Q_nfRef_Exportacao_indireta",
     "SELECT NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) \"refNFe_BA02\", MIN(CEI.ID_CONTAINER_EXPORT_INDIRETA) ORDEM"
     "  FROM KORVA_NFE.NOTA_FISCAL N"
     "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
     "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
     "  JOIN KORVA_VEN.CONTAINER C ON C.ID_CONTAINER = P.ID_CONTAINER AND C.EXPORTACAO_INDIRETA = 1"
     "  JOIN KORVA_VEN.CONTAINER_EXPORT_INDIRETA CEI ON CEI.ID_CONTAINER = C.ID_CONTAINER"
     "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = CEI.SEQUENCIAL_NOTA_ENTRADA"
     "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NEN ON NEN.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"
     "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
     " WHERE N.ID_NOTA_FISCAL = :id_nota AND N.TIPO_DOCUMENTO = 1 AND N.FINALIDADE_EMISSAO = 1"
     "   AND NVL(pv.VERSAO_XML_NFE, '4.00') NOT LIKE '2%'"
     "   AND (NE.SITUACAO = 'F' OR NEN.SITUACAO = 'A')"
     "   AND NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) IS NOT NULL"
     " GROUP BY NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) ORDER BY 2"},
    // The notes the note returns or complements (coupons go by their own
    // sources below): by key (a CT-e's as refCTe); a keyless one, for a
    // return, a producer's note (species "NFP" or a paper model) as a
    // producer reference and any other of a company as a model "01"
    // reference; for a complementary or adjustment note, as a producer
    // reference. Layout 2 writes the B-numbered fields. A keyless one the
    // layout cannot take (no document, no number) references nothing.
    {"Q_TagsNFeRefDevolucao",
     "SELECT " TX2_DEV_CHAVE("refNFe", "B13", "BA02") ", "
     TX2_DEV("UF", "cUF", "B15", "BA04", "B20b", "BA11") ", " TX2_DEV("AAMM", "AAMM", "B16", "BA05", "B20c", "BA12") ", "
     TX2_DEV("CNPJ", "CNPJ", "B17", "BA06", "B20d", "BA13") ", "
     TX2_DEV_PRODUTOR("CPF", "CPF", "B20e", "BA14") ", " TX2_DEV_PRODUTOR("IE", "IE", "B20f", "BA15") ", "
     TX2_DEV("MODELO", "mod", "B18", "BA07", "B20g", "BA16") ", " TX2_DEV("SERIE", "serie", "B19", "BA08", "B20h", "BA17") ", "
     TX2_DEV("NUMERO", "nNF", "B20", "BA09", "B20ha", "BA18") ","
     "       CASE WHEN d.FORMA = 'CHAVE' AND d.MODELO_R = '57' THEN d.CHAVE END \"refCTe_BA19\", d.ID_NOTA_FISCAL"
     "  FROM (SELECT r.*,"
     "               CASE WHEN r.CHAVE IS NOT NULL THEN 'CHAVE'"
     "                    WHEN r.FINALIDADE IN (2, 3) THEN 'NFP'"
     "                    WHEN r.FINALIDADE = 4 AND (r.ESPECIE = 'NFP' OR r.ELETRONICO = 0) THEN 'NFP'"
     "                    WHEN r.FINALIDADE = 4 AND LENGTH(r.DOCUMENTO) = 14 THEN 'NF' END FORMA,"
     // A returned model-1 note and a company's are model "01"; a
     // producer's and any complemented or adjusted one model "04".
     "               CASE WHEN r.FINALIDADE = 4 AND r.ESPECIE <> 'NFP' AND (r.MODELO_R = '01' OR r.ELETRONICO = 1)"
     "                    THEN '01' ELSE '04' END MODELO,"
     "               CASE WHEN LENGTH(r.DOCUMENTO) = 14 THEN r.DOCUMENTO END CNPJ,"
     "               CASE WHEN LENGTH(r.DOCUMENTO) < 14 THEN r.DOCUMENTO END CPF"
     "          FROM (SELECT TRIM(R.CHAVE_ACESSO) CHAVE, N.FINALIDADE_EMISSAO FINALIDADE, NVL(TRIM(R.ESPECIE), ' ') ESPECIE,"
     "                       NVL(M.ELETRONICO, CASE WHEN NVL(M.CODIGO_MODELO_DOCUMENTO, '55') IN ('55', '57', '65')"
     "                                              THEN 1 ELSE 0 END) ELETRONICO,"
     "                       NVL(M.CODIGO_MODELO_DOCUMENTO, '55') MODELO_R,"
     "                       TO_CHAR(KORVA.CODIGO_UF_IBGE(RV.UF_DEST)) UF, TO_CHAR(R.DATA_EMISSAO, 'YYMM') AAMM,"
     "                       RV.DOCUMENTO_DEST DOCUMENTO, NVL(KORVA.SO_NUMERO(RV.IE_DESTINATARIO), 'ISENTO') IE,"
     "                       " TX2_SERIE_NUMERICA("R.SERIE") " SERIE, TO_CHAR(R.NUMERO_DOCUMENTO) NUMERO,"
     "                       pv.VERSAO_XML_NFE, R.NUMERO_DOCUMENTO ORDEM, D.ID_NOTA_FISCAL"
     "                  FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D"
     "                  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL"
     "                  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
     "                  LEFT JOIN KORVA_NFE.VW_NFE2 RV ON RV.ID_NOTA = R.ID_NOTA_FISCAL"
     "                  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
     "                  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD"
     "                 WHERE D.ID_NOTA_FISCAL = :id_nota AND NVL(R.SITUACAO, ' ') NOT IN ('C', 'G')"
     "                   AND NVL(M.CODIGO_MODELO_DOCUMENTO, '55') NOT IN ('2D', '2B', '59', '65')) r) d"
     " WHERE d.FORMA = 'CHAVE' OR (d.FORMA IS NOT NULL AND d.DOCUMENTO IS NOT NULL AND d.NUMERO IS NOT NULL)"
     " ORDER BY d.ORDEM"},
    // The company's own NF-e that the note's incoming invoice lists as
    // related exit notes, but for those the note returns.
    {"Q_TagsNFeRefEntradaDocumentos",
     "SELECT R.CHAVE_ACESSO \"refNFe_BA02\", MIN(D.ID_NOTA_ENTRADA_DOCUMENTOS) ORDEM"
     "  FROM KORVA_MAT.NOTA_ENTRADA E"
     "  JOIN KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"
     "  JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA"
     "  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL"
     "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD"
     " WHERE E.ID_NOTA_FISCAL = :id_nota AND R.EMITENTE = 1 AND NVL(M.CODIGO_MODELO_DOCUMENTO, '55') = '55'"
     "   AND NVL(R.SITUACAO, ' ') NOT IN ('C', 'G') AND R.CHAVE_ACESSO IS NOT NULL"
     "   AND NOT EXISTS (SELECT 1 FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO DV"
     "                    WHERE DV.ID_NOTA_FISCAL = E.ID_NOTA_FISCAL AND DV.ID_NOTA_FISCAL_DEVOLVIDA = R.ID_NOTA_FISCAL)"
     " GROUP BY R.CHAVE_ACESSO ORDER BY 2"},
    // The documents the exit note refers to: the typed key, else the key of
    // the document it points to.
    {"Q_TagsNFeRefSaidaDocumentos",
     "SELECT NVL(TRIM(D.CHAVE_ACESSO), R.CHAVE_ACESSO) \"refNFe_BA02\", MIN(D.ID_NOTA_SAIDA_DOCUMENTOS) ORDEM"
     "  FROM KORVA_MAT.NOTA_SAIDA S"
     "  JOIN KORVA_MAT.NOTA_SAIDA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA"
     "  LEFT JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL"
     " WHERE S.ID_NOTA_FISCAL = :id_nota AND NVL(TRIM(D.CHAVE_ACESSO), R.CHAVE_ACESSO) IS NOT NULL"
     " GROUP BY NVL(TRIM(D.CHAVE_ACESSO), R.CHAVE_ACESSO) ORDER BY 2"},
    // Returned fiscal-printer coupons: model, the printer's series in three
    // digits and the coupon number.
    {"Q_TagsNFeRefECF",
     "SELECT M.CODIGO_MODELO_DOCUMENTO \"mod_BA21\", LPAD(TRIM(R.SERIE), 3, '0') \"nECF_BA22\","
     "       TO_CHAR(R.NUMERO_DOCUMENTO) \"nCOO_BA23\", R.ID_NOTA_FISCAL"
     "  FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D"
     "  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
     "  JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD"
     " WHERE D.ID_NOTA_FISCAL = :id_nota AND M.CODIGO_MODELO_DOCUMENTO IN ('2D', '2B')"
     " ORDER BY R.NUMERO_DOCUMENTO, R.ID_NOTA_FISCAL",
     nullptr},
    // Returned CF-e SAT and NFC-e, by their key.
    {"Q_TagsNFeRefCupom",
     "SELECT R.CHAVE_ACESSO \"refNFe_BA02\", MIN(R.ID_NOTA_FISCAL) ORDEM"
     "  FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D"
     "  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
     "  JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD"
     " WHERE D.ID_NOTA_FISCAL = :id_nota AND M.CODIGO_MODELO_DOCUMENTO IN ('59', '65')"
     "   AND NVL(R.SITUACAO, ' ') NOT IN ('C', 'G') AND R.CHAVE_ACESSO IS NOT NULL"
     " GROUP BY R.CHAVE_ACESSO ORDER BY 2"},
    // The producer notes behind the note (the producer-note view) and those
    // typed on its incoming invoice (a typed one that names a note of the
    // view is that note): by key when they have one, else as a producer
    // reference, in the B-numbered fields on layout 2. A keyless one
    // without the producer's document or the number references nothing,
    // as the layout cannot take it.
    {"Q_TagsNFeRefNotasProdutor",
     "SELECT " TX2_PRODUTOR("UF", "cUF", "B20b", "BA11") ", " TX2_PRODUTOR("AAMM", "AAMM", "B20c", "BA12") ","
     "       " TX2_PRODUTOR_DOC("=", "CNPJ", "B20d", "BA13") ", " TX2_PRODUTOR_DOC("<", "CPF", "B20e", "BA14") ","
     "       " TX2_PRODUTOR("IE", "IE", "B20f", "BA15") ", " TX2_PRODUTOR("MODELO", "mod", "B20g", "BA16") ","
     "       " TX2_PRODUTOR("SERIE", "serie", "B20h", "BA17") ", " TX2_PRODUTOR("NUMERO", "nNF", "B20ha", "BA18") ","
     "       p.CHAVE \"REFNFE_BA02\", p.ORDEM"
     "  FROM (SELECT TRIM(V.CHAVE_ACESSO) CHAVE, TO_CHAR(KORVA.CODIGO_UF_IBGE(V.UF)) UF,"
     "               TO_CHAR(V.DATA_EMISSAO, 'YYMM') AAMM, V.DOCUMENTO, NVL(V.INSCRICAO_PRODUTOR, 'ISENTO') IE,"
     "               '04' MODELO, " TX2_SERIE_NUMERICA("V.SERIE") " SERIE, TO_CHAR(V.NUMERO) NUMERO,"
     "               V.ID_NOTA_FISCAL ID_NOTA, 1 FONTE, V.ID_NOTA_FISCAL_PRODUTOR ORDEM"
     "          FROM KORVA_NFE.VW_NOTA_FISCAL_PRODUTOR2 V WHERE V.ID_NOTA_FISCAL = :id_nota"
     "        UNION ALL"
     "        SELECT TRIM(D.CHAVE_ACESSO), TO_CHAR(KORVA.CODIGO_UF_IBGE(NVL(CI.UF, EN.UF))),"
     "               TO_CHAR(D.DATA_EMISSAO, 'YYMM'),"
     "               NVL(KORVA.SO_NUMERO(PR.CNPJ_PROPRIEDADE), KORVA.SO_NUMERO(EN.CPF_CNPJ)),"
     "               NVL(KORVA.SO_NUMERO(PR.INSCRICAO_PRODUTOR), 'ISENTO'),"
     "               DECODE(D.NP_MODELO_DOCUMENTO_FISCAL, 6, '04', '01'), " TX2_SERIE_NUMERICA("D.SERIE") ","
     "               TO_CHAR(D.NUMERO), E.ID_NOTA_FISCAL, 2, D.ID_NOTA_ENTRADA_DOCUMENTOS"
     "          FROM KORVA_MAT.NOTA_ENTRADA E"
     "          JOIN KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"
     "          LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL"
     "          LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = PR.ID_CIDADE"
     "          LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NVL(D.NP_ID_ENTIDADE, PR.ID_ENTIDADE)"
     "         WHERE E.ID_NOTA_FISCAL = :id_nota AND D.TIPO = 'P'"
     "           AND NOT EXISTS (SELECT 1 FROM KORVA_NFE.VW_NOTA_FISCAL_PRODUTOR2 V"
     "                            WHERE V.ID_NOTA_FISCAL = E.ID_NOTA_FISCAL"
     "                              AND V.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR)) p"
     "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = p.ID_NOTA"
     "  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
     " WHERE p.CHAVE IS NOT NULL OR (p.DOCUMENTO IS NOT NULL AND p.NUMERO IS NOT NULL)"
     " ORDER BY p.FONTE, p.ORDEM",
     "REFNFE_BA02"},
    // A return's indirect-export incoming invoices: those of the container
    // of the returned note's order.
    {"Q_TagsNFeRefDevolucaoExportIndireta",
     "SELECT NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) \"refNFe_BA02\", MIN(CEI.ID_CONTAINER_EXPORT_INDIRETA) ORDEM"
     "  FROM KORVA_NFE.NOTA_FISCAL N"
     "  JOIN KORVA_NFE.NOTA_FISCAL_DEVOLUCAO DV ON DV.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
     "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = DV.ID_NOTA_FISCAL_DEVOLVIDA"
     "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
     "  JOIN KORVA_VEN.CONTAINER C ON C.ID_CONTAINER = P.ID_CONTAINER AND C.EXPORTACAO_INDIRETA = 1"
     "  JOIN KORVA_VEN.CONTAINER_EXPORT_INDIRETA CEI ON CEI.ID_CONTAINER = C.ID_CONTAINER"
     "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = CEI.SEQUENCIAL_NOTA_ENTRADA"
     "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NEN ON NEN.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"
     " WHERE N.ID_NOTA_FISCAL = :id_nota AND N.FINALIDADE_EMISSAO = 4"
     "   AND NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) IS NOT NULL"
     " GROUP BY NVL(NE.CHAVE_ACESSO_NFE, NEN.CHAVE_ACESSO) ORDER BY 2"},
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

const PartesTX2* ReferenciasNFe(size_t& quantidade) {
    quantidade = std::size(kReferenciasNFe);
    return kReferenciasNFe;
}

void adicionarCamposTX2(rtl::TStringList& tx2, db::Dataset& dados) {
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

std::string hashCSRT(const std::string& chaveAcesso) {
    std::string codigo = CodigoCsrt();
    if (codigo.empty()) return std::string();
    const TSha1Digest d = Sha1Texto(codigo + chaveAcesso);
    rtl::WipeSecret(codigo);
    return zipx::Base64Encode(d.data(), d.size());
}


}  // namespace korva
