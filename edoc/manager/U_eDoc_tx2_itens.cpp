// The item blocks of an NF-e's TX2 text: each item of the note is one
// INCLUIRITEM ... SALVARITEM block with the item's fields and its groups
// (import declaration with its additions, presumed credit, export data,
// indirect export, fuel origin, traceability), in that order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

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
#define IT_FINAL_OUTRA_UF                                                                                     \
    "((n.CONSUMIDOR_FINAL = 1 OR n.VALOR_ICMS_INTER_UF_DESTINO > 0 OR n.IE_DESTINATARIO IS NULL OR "   \
    "n.INDICADOR_IE_DEST IN (9, 2)) AND n.INDICADOR_IE_DEST = 9 AND n.UF_DEST <> n.UF_EMITENTE)"
#define IT_VIGENTE(nota, versao) \
    "(TRUNC(SYSDATE) >= NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('" nota "', :EMPRESA, :MODELO_DOC, '" versao "', :AMBIENTE), TRUNC(SYSDATE) + 1))"
#define IT_NAO_ZERO(x) "NVL(" x ", 0) <> 0"
#define IT_QUANTIDADE(x)                                                                                   \
    "CASE WHEN i.TIPO_DEVOLUCAO = 'V' THEN '0' WHEN " IT_CAIXA " THEN " IT_F4("NVL(" x ", i.QUANTIDADE) / pr.QUANTIDADE_EMBALAGEM") \
    " ELSE " IT_F4("NVL(" x ", i.QUANTIDADE)") " END"

struct CampoItem {
    const char* nome;
    const char* layout4;
    const char* layout3;  // nullptr: as layout 4.00
};

const CampoItem kCamposItem[] = {
    {"nItem_H02", "TO_CHAR(i.NUMERO_ITEM)", nullptr},
    {"cProd_I02", "TO_CHAR(i.CODIGO_PRODUTO)", nullptr},
    // Placeholder: the box EAN of standard 14 (KORVA.VALIDA_GTIN) comes
    // with the product's EAN register; the item's EAN goes out meanwhile.
    {"cEAN_I03", "NVL(TRIM(NVL(i.DUN14, i.EAN)), 'SEM GTIN')", "NVL(TRIM(i.EAN), ' ')"},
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
    // Placeholder: the consumer ST rate, the substitute's ICMS and the
    // retained poverty fund of CST 60 come with the retained-ST data.
    {"pST_N26a", "NULL", nullptr},
    {"vICMSSubstituto_N26b", "NULL", nullptr},
    {"vBCFCPSTRet_N27a", "NULL", nullptr},
    {"pFCPSTRet_N27b", "NULL", nullptr},
    {"vFCPSTRet_N27d", "NULL", nullptr},
    {"vICMSDeson_N28a", "CASE WHEN " IT_CST("'20', '30', '40', '41', '50', '70', '90'") " AND i.VALOR_ICMS_DESONERADO IS NOT NULL THEN " IT_F2("i.VALOR_ICMS_DESONERADO") " END", nullptr},
    // Placeholder: the single-phase ICMS quantities and ad-rem rates come
    // with the single-phase taxation of the items.
    {"qBCMono_N37a", "NULL", nullptr},
    {"adRemICMS_N38", "NULL", nullptr},
    {"vICMSMono_N39", "NULL", nullptr},
    {"modBCST_N18", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900') THEN TO_CHAR(NVL(i.MODALIDADE_BC_ST, 4)) END", nullptr},
    {"pMVAST_N19", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND NVL(i.MODALIDADE_BC_ST, 4) = 4 AND i.MARGEM_ST IS NOT NULL THEN " IT_F4("i.MARGEM_ST") " END", "NULL"},
    {"vBCST_N21", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND i.VALOR_ICMS_ST IS NOT NULL THEN " IT_F2("NVL(i.BASE_ICMS_ST, 0)") " END", nullptr},
    {"pICMSST_N22", "CASE WHEN (" IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900')) AND i.VALOR_ICMS_ST IS NOT NULL THEN " IT_F4("NVL(i.ALIQUOTA_ICMS_ST, 0) - NVL(i.ALIQUOTA_FCP_ST, 0)") " END", nullptr},
    {"vICMSST_N23", "CASE WHEN " IT_CST("'10', '30', '70', '90'") " OR i.TAG_ICMS IN ('203', '900') THEN " IT_F2("NVL(i.VALOR_ICMS_ST, 0) - NVL(i.VALOR_FCP_ST, 0)") " END", nullptr},
    {"qBCMonoReten_N39a", "NULL", nullptr},
    {"adRemICMSReten_N40", "NULL", nullptr},
    {"vICMSMonoReten_N41", "NULL", nullptr},
    {"pRedAdRem_N47", "NULL", nullptr},
    {"motRedAdRem_N48", "NULL", nullptr},
    {"pRedBC_N14", "CASE WHEN (" IT_CST("'20', '51', '70', '90'") " OR i.TAG_ICMS = '900') AND " IT_NAO_ZERO("i.REDUCAO_BC") " THEN " IT_F4("i.REDUCAO_BC") " END", nullptr},
    {"pRedBCST_N20", "CASE WHEN (" IT_CST("'30', '70', '90'") " OR i.TAG_ICMS = '900') AND " IT_NAO_ZERO("i.REDUCAO_BC_ST") " THEN " IT_F4("i.REDUCAO_BC_ST") " END", nullptr},
    {"motDesICMS_N28", "CASE WHEN i.VALOR_ICMS_DESONERADO IS NOT NULL AND (" IT_CST("'30', '40', '41', '51'") " OR i.TAG_ICMS = '090' OR (i.CODIGO_BENEFICIO IS NOT NULL AND i.MOTIVO_DESONERACAO IS NOT NULL)) THEN TO_CHAR(i.MOTIVO_DESONERACAO) END", nullptr},
    {"indDeduzDeson_N28b", "CASE WHEN " IT_VIGENTE("2023.004", "1.11") " AND " IT_CST("'20', '30', '40', '41', '50', '51', '70', '90'") " AND i.VALOR_ICMS_DESONERADO IS NOT NULL THEN DECODE(i.MOTIVO_DESONERACAO, 7, '1', '0') END", nullptr},
    // Placeholder: the deferral of CST 51 (operation ICMS, rate, deferred
    // value) comes with the deferral data of the items.
    {"cBenefRBC_N14a", "NULL", nullptr},
    {"VICMSOP_N16A", "NULL", nullptr},
    {"PDIF_N16B", "NULL", nullptr},
    {"VICMSDIF_N16C", "NULL", nullptr},
    {"vICMSMonoOP_N41a", "NULL", nullptr},
    {"pDif_n42", "NULL", nullptr},
    {"vICMSMonoDif_N43", "NULL", nullptr},
    {"vBCSTRet_N26", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.BASE_ST_RETIDO, 0)") " END", nullptr},
    {"vICMSSTRet_N27", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.VALOR_ST_RETIDO, 0)") " END", nullptr},
    {"vBCSTDest_N31", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.BASE_ICMS_ST, 0)") " END", "CASE WHEN " IT_CST("'60'") " THEN '0.00' END"},
    {"vICMSSTDest_N32", "CASE WHEN " IT_CST("'60'") " THEN " IT_F2("NVL(i.VALOR_ICMS_ST, 0)") " END", "CASE WHEN " IT_CST("'60'") " THEN '0.00' END"},
    {"vICMSDeson_N27a", "NULL", IT_F2("i.VALOR_ICMS_DESONERADO")},
    {"qBCMonoRet_N43a", "NULL", nullptr},
    {"adRemICMSRet_N44", "NULL", nullptr},
    {"vICMSMonoRet_N45", "NULL", nullptr},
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
    // Placeholder: the destination-state ICMS of a final consumer in
    // another state comes with the items' DIFAL data.
    {"vBCUFDest_NA03", "NULL", nullptr},
    {"vBCFCPUfDest_NA04", "NULL", nullptr},
    {"pFCPUFDest_NA05", "NULL", nullptr},
    {"pICMSUFDest_NA07", "NULL", nullptr},
    {"pICMSInter_NA09", "NULL", nullptr},
    {"pICMSInterPart_NA11", "NULL", nullptr},
    {"vFCPUFDest_NA13", "NULL", nullptr},
    {"vICMSUFDest_NA15", "NULL", nullptr},
    {"vICMSUFRemet_NA17", "NULL", nullptr},
    {"xPED_I30", "NULL", nullptr},
    {"nItemPed_I31", "NULL", nullptr},
    {"xPED_I60", "SUBSTR(TRIM(i.PEDIDO_CLIENTE), 1, 15)", nullptr},
    {"nItemPed_I61", "LPAD(TO_CHAR(NVL(i.ITEM_PEDIDO_CLIENTE, i.NUMERO_ITEM)), 6, '0')", nullptr},
    {"id_item_nota", "i.ID_ITEM_NOTA", nullptr},
};

std::string SqlTagsNFeItem() {
    auto forma = [](bool layout3) {
        std::string sql = "SELECT ";
        bool primeiro = true;
        for (const CampoItem& c : kCamposItem) {
            if (!primeiro) sql += ",\n       ";
            primeiro = false;
            sql += std::string(layout3 && c.layout3 ? c.layout3 : c.layout4) + " \"" + c.nome + "\"";
        }
        sql += "\n  FROM KORVA_NFE.VW_ITEM_NFE2 i"
               "\n  JOIN KORVA_NFE.VW_NFE2 n ON n.ID_NOTA = i.ID_NOTA_FISCAL"
               "\n  LEFT JOIN KORVA_VEN.PARAMETROS pv ON pv.CODIGO_EMPRESA = n.CODIGO_EMPRESA"
               "\n  LEFT JOIN KORVA_VEN.PRODUTO pr ON pr.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO"
               "\n  LEFT JOIN (SELECT MAX(UPPER(P.NAME)) NOME FROM KORVA.PARAMETERS P) inst ON 1 = 1"
               "\n WHERE i.ID_NOTA_FISCAL = :id_nota_fiscal";
        sql += layout3 ? " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) = '3'"
                       : " AND SUBSTR(NVL(pv.VERSAO_XML_NFE, '4.00'), 1, 1) <> '3'";
        return sql;
    };
    return "SELECT * FROM (" + forma(true) + "\nUNION ALL\n" + forma(false) + ") ORDER BY TO_NUMBER(\"nItem_H02\")";
}

// The part datasets of an item, each naming its key column last.
const char* const kSqlExportacao =
    "SELECT I.NUMERO_DRAWBACK \"nDraw_I51\", I.NUMERO_RE \"nRE_I53\", NULL \"chNFe_I54\", NULL \"qExport_I55\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_ITEM_NOTA = :id_item_nota AND (I.NUMERO_RE IS NOT NULL)";
const char* const kSqlExportacaoIndireta =
    "SELECT SUBSTR(E.NUMERO_RE, 1, 12) \"nRE_I53\", E.CHAVE_NFE \"chNFe_I54\","
    "       TO_CHAR(E.QUANTIDADE, 'FM999999999990.0000') \"qExport_I55\", E.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA_EXPORTACAO_INDIRETA E WHERE E.ID_ITEM_NOTA = :id_item_nota ORDER BY E.CHAVE_NFE";
const char* const kSqlDrawBack =
    "SELECT I.NUMERO_DRAWBACK NUMERO_DRAWNBACK FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_ITEM_NOTA = :id_item_nota";
const char* const kSqlOrigemCombustivel =
    "SELECT TO_CHAR(NVL(O.INDICADOR_IMPORTACAO, 0)) \"indImport_LA19\", TO_CHAR(KORVA.CODIGO_UF_IBGE(O.UF_ORIGEM)) \"cUFOrig_LA20\","
    "       TO_CHAR(O.PERCENTUAL_ORIGEM, 'FM999999999990.0000') \"pOrig_LA21\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota ORDER BY O.ID_PRODUTO_ORIGEM_COMBUSTIVEL";

}  // namespace

void TF_eDoc::adicionarItensTX2NFe(rtl::TStringList& tx2, double idNota) {
    const std::string modelo = modeloDocumentoNFe(idNota);
    const rtl::Variant empresa = ValorConsulta(
        "SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", rtl::Variant(idNota)}});
    Q_TagsNFeItem->Close();
    static const std::string sql = SqlTagsNFeItem();
    Q_TagsNFeItem->SQL.SetText(sql);
    LigaBinds(Q_TagsNFeItem->Params, {{"id_nota_fiscal", rtl::Variant(idNota)},
                                      {"MODELO_DOC", rtl::Variant(modelo)},
                                      {"AMBIENTE", rtl::Variant(ambienteTela())},
                                      {"EMPRESA", empresa}});
    Q_TagsNFeItem->Open();
    rtl::ScopeExit fecha([this] { Q_TagsNFeItem->Close(); });
    for (; !Q_TagsNFeItem->Eof(); Q_TagsNFeItem->Next()) {
        const double item = Numero(Q_TagsNFeItem->FieldByName("id_item_nota"));
        tx2.Add("INCLUIRITEM");
        adicionarCamposTX2(tx2, *Q_TagsNFeItem);
        adicionarDITX2NFe(tx2, item);
        adicionarCreditoPresumidoTX2NFe(tx2, item);
        adicionarExportacaoItemTX2NFe(tx2, item);
        adicionarExportacaoIndiretaTX2NFe(tx2, item);
        adicionarOrigemCombustivelTX2NFe(tx2, item);
        adicionarRastroTX2NFe(tx2, item);
        tx2.Add("SALVARITEM");
    }
}

namespace {

// Runs `sql` for the item, hands each row to `porLinha` and frees the query.
int PorLinha(ui::Component* dono, const char* nome, const char* sql, double item,
             const std::function<void(db::Dataset&)>& porLinha) {
    auto proprio = std::make_unique<db::Query>("Data_Base");
    db::Query* q = proprio.get();
    q->SQL.SetText(sql);
    q->ParamByName("id_item_nota").SetValue(rtl::Variant(item));
    q->Open();
    int n = 0;
    for (; !q->Eof(); q->Next(), ++n) porLinha(*q);
    return n;
}

}  // namespace

void TF_eDoc::adicionarDITX2NFe(rtl::TStringList&, double) {
    // Placeholder: the import declaration (Q_TagsNFeItemDI) and its
    // additions come with the entry items' import data.
}

void TF_eDoc::adicionarAdicoesTX2NFe(rtl::TStringList&, double) {
    // Placeholder: see adicionarDITX2NFe.
}

void TF_eDoc::adicionarCreditoPresumidoTX2NFe(rtl::TStringList&, double) {
    // Placeholder: the presumed credit (Q_TagsNFeItemCredPresumido) comes
    // with the items' presumed-credit data.
}

void TF_eDoc::adicionarExportacaoItemTX2NFe(rtl::TStringList& tx2, double item) {
    bool primeira = true;
    PorLinha(this, "Q_TagsNFeItemExportacao", kSqlExportacao, item, [&](db::Dataset& d) {
        if (primeira) adicionarCamposTX2(tx2, d);
        primeira = false;
    });
}

void TF_eDoc::adicionarExportacaoIndiretaTX2NFe(rtl::TStringList& tx2, double item) {
    std::string drawback;
    PorLinha(this, "Q_buscaDrawBack", kSqlDrawBack, item,
             [&](db::Dataset& d) { drawback = TextoAparado(d.FieldByName("NUMERO_DRAWNBACK")); });
    const int linhas = PorLinha(this, "Q_DetExportIndireta", kSqlExportacaoIndireta, item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=detExport");
        if (!drawback.empty()) tx2.Add("nDraw_I51=" + drawback);
        tx2.Add("INCLUIRPARTE=ExportInd");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=ExportInd");
        tx2.Add("SALVARPARTE=detExport");
    });
    if (linhas == 0 && !drawback.empty()) {
        tx2.Add("INCLUIRPARTE=detExport");
        tx2.Add("nDraw_I51=" + drawback);
        tx2.Add("SALVARPARTE=detExport");
    }
}

void TF_eDoc::adicionarOrigemCombustivelTX2NFe(rtl::TStringList& tx2, double item) {
    PorLinha(this, "Q_TagsNFeItemIndicadorOrigemCombustivel", kSqlOrigemCombustivel, item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=LA18");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=LA18");
    });
}

void TF_eDoc::adicionarRastroTX2NFe(rtl::TStringList&, double) {
    // Placeholder: the traceability group (Q_TagsNfeItemRastro) comes with
    // the items' batch data.
}

}  // namespace korva
