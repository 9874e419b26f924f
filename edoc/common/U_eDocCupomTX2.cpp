// The coupon's TX2 text, the key=value document the manager turns into the
// NFC-e (or NF-e) XML: the header and totals rows, one block per item, the
// payment parts with the intermediary, the printer and e-mail lines (see
// U_eDocCupom.h). Each column alias of the tag statements is a field name
// of the national layout; the last column (the key) is never written.
//
// Codes are tested against the item's three-digit ICMS CST with the lists
// of the layout:
//   A  every CST that has an origin;
//   A' A without the Simples Nacional CSOSN 101 102 201 202 500 900;
//   B  the CSTs with an ICMS base, rate and value;
//   C  the CSTs with ICMS-ST;
//   R  the CSTs with a base reduction.
// The in-process screen's text also carries the consumption-tax reform's
// fields (IBS and CBS), by the coupon's issue date.
#include <memory>
#include <string>

#include "edoc/common/U_eDocCategoriaPDV.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

#define CUPOM_FMT(x, n) "KORVA_PDV.FORMAT_VALOR_NFCE(" x ", " #n ")"
// A technical note of the given version in force today for the coupon's
// company, model ("65" without one) and environment letter.
#define CUPOM_NT(nota, versao)                                                                         \
    "(TRUNC(SYSDATE) >= NVL(KORVA_PDV.DATAVIGENCIANOTATECNICA('" nota "', :EMPRESA, NVL(:MODELO_DOC, '65'), '" versao \
    "', :AMBIENTE), TRUNC(SYSDATE) + 1))"
// The NFC-e form of the header: an NFC-e, or an NF-e on the 3.10 or 4.00 layout.
#define CUPOM_FORMA_NFCE "(:PTIPO_ENVIO = 'NFCE' OR :PVERSAO_XML_NFE IN ('3.10', '4.00'))"
#define CUPOM_SEM_CPF "C.CPF = '00000000000'"
// Null for the unidentified consumer, else the value.
#define CUPOM_DEST(x) "CASE WHEN " CUPOM_SEM_CPF " THEN NULL ELSE " x " END"
#define CUPOM_FONE(x) "SUBSTR(LPAD(KORVA_PDV.SO_NUMERO(" x "), 12, '0'), 2)"
#define CUPOM_IE_DEST                                                                                             \
    "KORVA_PDV.SO_NUMERO(REPLACE(REPLACE(UPPER(NVL(C.INSCRICAO_ESTADUAL, CLI.INSCRICAO_ESTADUAL)), 'ISENTO', ''),"  \
    " 'ISENTA', ''))"

#define CUPOM_LISTA_A                                                                                                \
    "'000','010','020','030','040','041','050','051','060','070','090','100','101','102','110','120','130','140',"  \
    "'141','150','151','160','170','190','200','201','202','210','220','230','240','241','250','251','260','270',"  \
    "'290','500','900'"
#define CUPOM_LISTA_A2                                                                                               \
    "'000','010','020','030','040','041','050','051','060','070','090','100','110','120','130','140','141','150',"  \
    "'151','160','170','190','200','210','220','230','240','241','250','251','260','270','290'"
#define CUPOM_LISTA_B                                                                                                \
    "'000','010','020','051','070','090','100','110','120','151','170','190','200','210','220','251','270','290',"  \
    "'900'"
#define CUPOM_LISTA_C "'010','030','070','110','130','170','190','201','202','210','230','270','290','900'"
#define CUPOM_LISTA_R "'020','051','070','090','120','151','170','190','220','251','270','290','900'"
#define CUPOM_LISTA_DESON                                                                                            \
    "'020','030','040','041','050','070','090','120','130','140','141','150','170','190','220','230','240','241',"  \
    "'250','270','290'"

// The header: the coupon, its company with the city of its CEP, the
// company's parameters, the order category, the client (or the rural
// property) with its city, and the operation nature of the items with the
// greatest total.
std::string CupomSqlCabecalho(bool emProcesso) {
    std::string sql =
        "SELECT :PTIPO_ENVIO || C.CHAVE_ACESSO \"ID_A03\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFE' THEN PAR.VERSAO_XML ELSE PAR.VERSAO_XML_NFCE END \"VERSAO_A02\","
        "       SUBSTR(TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE), 1, 2) \"CUF_B02\","
        "       NVL(C.SENHA_CHAVE_ACESSO, TO_CHAR(C.ID_CUPOM)) \"CNF_B03\","
        "       SUBSTR(NAT.CODIGO_NATUREZA_OPERACAO || ' ' || NAT.DESCRICAO, 1, 60) \"NATOP_B04\","
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN KORVA_PDV.RETORNA_FORMA_PGTO_NFCE(C.ID_CUPOM) END \"INDPAG_B05\","
        "       MD.CODIGO \"MOD_B06\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN C.SERIE ELSE PV.SERIE END \"SERIE_B07\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN TO_CHAR(C.NUMERO_CUPOM) ELSE TO_CHAR(C.NUMERO_DOCUMENTO) END"
        "         \"NNF_B08\","
        "       CASE WHEN " CUPOM_FORMA_NFCE " THEN KORVA_PDV.FORMAT_DATE_NFCE(C.DATA_EMISSAO, CIE.UF) END \"DHEMI_B09\","
        "       CASE WHEN NOT " CUPOM_FORMA_NFCE
        "            THEN TO_CHAR(C.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' || TO_CHAR(C.DATA_EMISSAO, 'HH24:MI:SS') END"
        "         \"DEMI_B09\","
        "       '1' \"TPNF_B11\","
        "       CASE WHEN " CUPOM_FORMA_NFCE " THEN '1' END \"IDDEST_B11A\","
        "       TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE) \"CMUNFG_B12\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN '4' ELSE '1' END \"TPIMP_B21\","
        "       TO_CHAR(C.TIPO_EMISSAO_NFCE) \"TPEMIS_B22\","
        "       SUBSTR(C.CHAVE_ACESSO, 44, 1) \"CDV_B23\","
        "       TO_CHAR(PAR.IDENTIFICACAO_AMBIENTE_NFCE) \"TPAMB_B24\","
        "       '1' \"FINNFE_B25\","
        "       CASE WHEN " CUPOM_FORMA_NFCE " THEN '1' END \"INDFINAL_B25A\","
        "       CASE WHEN " CUPOM_FORMA_NFCE " THEN '1' END \"INDPRES_B25B\","
        // The presence indicator is 1 whenever it is written.
        "       CASE WHEN " CUPOM_NT("2020.006", "1.10") " AND " CUPOM_FORMA_NFCE
        "            THEN TO_CHAR(NVL(CAT.UTILIZA_INTERMEDIADOR, 0)) END \"indIntermed_b25c\","
        "       '0' \"PROCEMI_B26\", '0' \"VERPROC_B27\",";
    if (emProcesso)
        sql +=
            "   CASE WHEN :REFORMA_TRIBUTARIA_ATIVA = 1 AND NVL(CLI.TPENTEGOV, 0) > 0 THEN TO_CHAR(CLI.TPENTEGOV) END"
            "     \"tpEnteGov_B32\","
            "   CASE WHEN :REFORMA_TRIBUTARIA_ATIVA = 1 AND NVL(CLI.TPENTEGOV, 0) > 0"
            "        THEN " CUPOM_FMT("CLI.REDUTOR_TPENTE", 4) " END \"pRedutor_B33\","
            "   CASE WHEN :REFORMA_TRIBUTARIA_ATIVA = 1 AND NVL(CLI.TPENTEGOV, 0) > 0 THEN TO_CHAR(CLI.TIPO_OPER_TPENTE)"
            "        END \"tpOperGov_B34\",";
    sql +=
        "       LPAD(KORVA_PDV.SO_NUMERO(E.CGC), 14, '0') \"CNPJ_C02\","
        "       E.RAZAO_SOCIAL \"XNOME_C03\", E.NOME_FANTASIA \"XFANT_C04\","
        "       TRIM(E.ENDERECO) \"XLGR_C06\", NVL(TRIM(E.NUMERO), 'SN') \"NRO_C07\", NULL \"XCPL_C08\","
        "       TRIM(E.BAIRRO) \"XBAIRRO_C09\", TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE) \"CMUN_C10\","
        "       CIE.DESCRICAO \"XMUN_C11\", CIE.UF \"UF_C12\", REPLACE(E.CEP, '-', '') \"CEP_C13\","
        "       '1058' \"CPAIS_C14\", 'BRASIL' \"XPAIS_C15\", " CUPOM_FONE("E.FONE") " \"FONE_C16\","
        "       KORVA_PDV.SO_NUMERO(E.INSCRICAO_ESTADUAL) \"IE_C17\", TO_CHAR(E.REGIME_TRIBUTARIO) \"CRT_C21\","
        "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL THEN"
        "              CASE WHEN LENGTH(C.CPF) = 14 AND C.CPF <> '00000000000' AND NVL(CLI.UF, ' ') <> 'EX'"
        "                   THEN C.CPF END"
        "            WHEN C.CPF IS NOT NULL THEN KORVA_PDV.SO_NUMERO(PR.CNPJ_PROPRIEDADE) END \"CNPJ_E02\","
        "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL AND LENGTH(C.CPF) < 14 AND C.CPF <> '00000000000'"
        "             AND NVL(CLI.UF, ' ') <> 'EX' THEN C.CPF END \"CPF_E03\","
        "       " CUPOM_DEST("CASE WHEN PAR.IDENTIFICACAO_AMBIENTE_NFCE = 2"
                             " THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'"
                             " ELSE CLI.RAZAO_SOCIAL END") " \"XNOME_E04\","
        "       " CUPOM_DEST("TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, PR.ENDERECO, CLI.ENDERECO))") " \"XLGR_E06\","
        "       " CUPOM_DEST("NVL(TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, PR.NUMERO, CLI.NUMERO)), 'S/N')") " \"NRO_E07\","
        "       NULL \"XCPL_E08\","
        "       " CUPOM_DEST("TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, PR.BAIRRO, CLI.BAIRRO))") " \"XBAIRRO_E09\","
        "       " CUPOM_DEST("TO_CHAR(NVL2(C.ID_PROPRIEDADE_RURAL, CIP.CODIGO_MUNICIPIO_IBGE, CIC.CODIGO_MUNICIPIO_IBGE))")
        " \"CMUN_E10\","
        "       " CUPOM_DEST("INITCAP(TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, CIP.DESCRICAO, CIC.DESCRICAO)))") " \"XMUN_E11\","
        "       " CUPOM_DEST("NVL2(C.ID_PROPRIEDADE_RURAL, CIP.UF, CIC.UF)") " \"UF_E12\","
        "       " CUPOM_DEST("REPLACE(NVL2(C.ID_PROPRIEDADE_RURAL, PR.CEP, CLI.CEP), '-', '')") " \"CEP_E13\","
        "       " CUPOM_DEST("'1058'") " \"CPAIS_E14\", " CUPOM_DEST("'BRASIL'") " \"XPAIS_E15\","
        "       " CUPOM_DEST(CUPOM_FONE("NVL2(C.ID_PROPRIEDADE_RURAL, PR.FONE, CLI.FONE)")) " \"FONE_E16\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN NULL ELSE " CUPOM_IE_DEST " END \"IE_E17\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN CASE WHEN :PVERSAO_XML = '3.00' THEN NULL ELSE '9' END"
        "            WHEN :PVERSAO_XML_NFE IN ('3.10', '4.00') THEN"
        "              CASE WHEN CLI.TIPO_PESSOA IN ('E', 'F') OR CLI.NAO_CONTRIBUINTE_ICMS = 1 THEN '9'"
        "                   WHEN " CUPOM_IE_DEST " IS NULL THEN '2' ELSE '1' END END \"INDIEDEST_E16A\","
        "       " CUPOM_DEST("CLI.SUFRAMA") " \"ISUF_E18\","
        "       C.OBSERVACOES \"INFCPL_Z03\","
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' AND NVL(:PVERSAO_XML, ' ') <> '3.10' THEN "
        CUPOM_FMT("(SELECT NVL(SUM(I.VALOR_DESONERACAO_BENEFICIO), 0) FROM KORVA_PDV.CUPOM_ITEM I"
                  " WHERE I.ID_CUPOM = C.ID_CUPOM)", 2) " END \"VICMSDESON_W04A\","
        "       CASE WHEN :PVERSAO_XML = '3.10' THEN NULL ELSE '0.00' END \"VFCP_W04H\","
        "       E.CNPJ_RESP_TECNICO \"CNPJ_ZD02\", E.NOME_RESP_TECNICO \"XCONTATO_ZD04\","
        "       E.EMAIL_RESP_TECNICO \"EMAIL_ZD05\", E.FONE_RESP_TECNICO \"FONE_ZD06\","
        "       C.ID_CUPOM"
        "  FROM KORVA_PDV.CUPOM C"
        "  JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_FIN.CEP CEE ON CEE.CEP = E.CEP"
        "  LEFT JOIN KORVA_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CEE.CODIGO_CIDADE"
        "  LEFT JOIN KORVA_PDV.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_PDV.PARAMETROS_VENDA PV ON PV.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_PDV.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD"
        "  LEFT JOIN KORVA_PDV.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  LEFT JOIN KORVA_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE"
        "  LEFT JOIN KORVA_FIN.CEP CEC ON CEC.CEP = CLI.CEP"
        "  LEFT JOIN KORVA_FIN.CIDADE CIC ON CIC.CODIGO_CIDADE = CEC.CODIGO_CIDADE"
        "  LEFT JOIN KORVA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL"
        "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP"
        "  LEFT JOIN KORVA_FIN.CIDADE CIP ON CIP.CODIGO_CIDADE = CEP.CODIGO_CIDADE"
        "  LEFT JOIN KORVA_PDV.NATUREZA_OPERACAO NAT ON NAT.CODIGO_NATUREZA_OPERACAO ="
        "       (SELECT SUBSTR(MAX(LPAD(TO_CHAR(ROUND(T.TOTAL * 100)), 20, '0') || T.CODIGO), 21)"
        "          FROM (SELECT I.CODIGO_NATUREZA_OPERACAO CODIGO, SUM(NVL(I.VALOR_TOTAL, 0)) TOTAL"
        "                  FROM KORVA_PDV.CUPOM_ITEM I WHERE I.ID_CUPOM = :P_ID_CUPOM"
        "                 GROUP BY I.CODIGO_NATUREZA_OPERACAO) T)"
        " WHERE C.ID_CUPOM = :P_ID_CUPOM";
    return sql;
}

#define CUPOM_SOMA(x) CUPOM_FMT("NVL(SUM(" x "), 0)", 2)
#define CUPOM_VNF \
    "NVL(I.VALOR_BRUTO, 0) - NVL(I.VALOR_DESCONTO, 0) - NVL(I.VALOR_DESCONTO_VENDA, 0) + NVL(I.ICMS_ST_VALOR, 0)" \
    " + NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0) + NVL(I.IPI_VALOR, 0)"
#define CUPOM_REFORMA(x) "CASE WHEN :REFORMA_TRIBUTARIA_ATIVA = 1 THEN " x " END"

// The totals of the coupon's items.
std::string CupomSqlTotais(bool emProcesso) {
    std::string sql =
        "SELECT CASE WHEN NVL(SUM(I.ICMS_BASE_CALCULO), 0) = 0 OR (MAX(E.REGIME_TRIBUTARIO) = 1 AND :PEXISTECST900 = 0)"
        "            THEN '0.00'"
        "            ELSE " CUPOM_SOMA("CASE WHEN I.ICMS_CST IN (" CUPOM_LISTA_B ") THEN I.ICMS_BASE_CALCULO END") " END"
        "         \"VBC_W03\","
        "       " CUPOM_SOMA("CASE WHEN I.ICMS_CST IN (" CUPOM_LISTA_B ") THEN I.ICMS_VALOR END") " \"VICMS_W04\","
        "       " CUPOM_SOMA("CASE WHEN I.ICMS_CST IN (" CUPOM_LISTA_C ", '090') THEN I.ICMS_ST_BASE_CALCULO END")
        " \"VBCST_W05\","
        "       " CUPOM_SOMA("I.ICMS_ST_VALOR") " \"VST_W06\","
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE '0.00' END \"VFCPST_W06A\","
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE '0.00' END \"VFCPSTRET_W06B\","
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE '0.00' END \"VFCP_W04H\","
        "       " CUPOM_SOMA("I.VALOR_BRUTO") " \"VPROD_W07\","
        "       " CUPOM_FMT("0", 2) " \"VII_W11\","
        "       " CUPOM_SOMA("I.IPI_VALOR") " \"VIPI_W12\","
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE " CUPOM_FMT("0", 2) " END \"VIPIDEVOL_W12A\","
        "       " CUPOM_SOMA("I.PIS_VALOR") " \"VPIS_W13\","
        "       " CUPOM_SOMA("I.COFINS_VALOR") " \"VCOFINS_W14\","
        "       " CUPOM_SOMA("NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0)") " \"VOUTRO_W15\","
        "       " CUPOM_SOMA("NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_VENDA, 0)") " \"VDESC_W10\","
        "       " CUPOM_SOMA(CUPOM_VNF) " \"VNF_W16\","
        "       " CUPOM_SOMA("CASE WHEN NVL(I.VALOR_APROXIMADO_TRIBUTOS, 0) > 0 THEN I.VALOR_APROXIMADO_TRIBUTOS"
                             " ELSE I.VALOR_TOTAL_TRIBUTOS END") " \"vTotTrib_W16a\","
        "       " CUPOM_SOMA("I.VALOR_DESONERACAO_BENEFICIO") " \"vICMSDeson_W04a\","
        "       '0.00' \"VFRETE_W08\", '0.00' \"VSEG_W09\",";
    if (emProcesso)
        sql +=
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.BASE_CALCULO_IBS_CBS")) " \"vBCIBSCBS\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_DIFERIMENTO_IBS_UF")) " \"vDif_W38\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_IBS_UF_DEVOLVIDO")) " \"vDevTrib_W39\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_IBS_UF")) " \"vIBSUF_W41\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_DIFERIMENTO_IBS_MUN")) " \"vDif_W43\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_IBS_MUN_DEVOLVIDO")) " \"vDevTrib_W44\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_IBS_MUN")) " \"vIBSMun_W46\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_IBS")) " \"vIBS_W47\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_DIFERIMENTO_CBS")) " \"vDif_W53\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_CBS_DEVOLVIDO")) " \"vDevTrib_W54\","
            "   " CUPOM_REFORMA(CUPOM_SOMA("I.VALOR_CBS")) " \"vCBS_W56\","
            "   " CUPOM_SOMA(CUPOM_VNF " + NVL(I.VALOR_IBS, 0) + NVL(I.VALOR_CBS, 0)") " \"vNFTot_W60\",";
    sql +=
        "       '9' \"MODFRETE_X02\", MAX(C.ID_CUPOM) ID_CUPOM"
        "  FROM KORVA_PDV.CUPOM C"
        "  JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_PDV.CUPOM_ITEM I ON I.ID_CUPOM = C.ID_CUPOM"
        " WHERE C.ID_CUPOM = :P_ID_CUPOM";
    return sql;
}

// The item's layout: the company's NF-e version for an NF-e coupon, the
// NFC-e version otherwise; 4 unless it begins with "3".
#define CUPOM_L4 "(CASE WHEN C.TIPO_NOTA = 'NFE' THEN PAR.VERSAO_XML ELSE PAR.VERSAO_XML_NFCE END) NOT LIKE '3%'"
#define CUPOM_CST(lista) "I.ICMS_CST IN (" lista ")"
#define CUPOM_PIS_BASE(cst) "(" cst " IN ('01', '02') OR " cst " NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))"
#define CUPOM_PIS_VALOR(cst) "(" cst " IN ('01', '02', '03') OR " cst " NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))"
#define CUPOM_GOV(x) "CASE WHEN :REFORMA_TRIBUTARIA_ATIVA = 1 AND NVL(CLI.TPENTEGOV, 0) > 0 THEN " x " END"

std::string CupomSqlItens(bool emProcesso) {
    std::string sql =
        "SELECT TO_CHAR(ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_INS, I.ID_CUPOM_ITEM)) \"NITEM_H02\","
        "       PR.CODIGO_PRODUTO \"CPROD_I02\","
        "       CASE WHEN " CUPOM_L4 " THEN I.CODIGO_BARRA ELSE ' ' END \"CEAN_I03\","
        "       CASE WHEN PAR.IDENTIFICACAO_AMBIENTE_NFCE = 2 AND I.SEQUENCIAL_INS ="
        "                 (SELECT MIN(I2.SEQUENCIAL_INS) FROM KORVA_PDV.CUPOM_ITEM I2 WHERE I2.ID_CUPOM = I.ID_CUPOM)"
        "            THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'"
        "            ELSE PR.DESCRICAO END \"XPROD_I04\","
        "       CASE WHEN CF.CODIGO_NCM = '99' THEN CF.CODIGO_NCM"
        "            ELSE LPAD(TRIM(REPLACE(CF.CODIGO_NCM, '.', '')), 8, '0') END \"NCM_I05\","
        "       LPAD(TRIM(REPLACE(CF.CODIGO_CEST, '.', '')), 7, '0') \"CEST_I05c\","
        "       CASE WHEN " CUPOM_L4 " THEN I.CODIGO_BENEFICIO_ICMS END \"cBenef_I05f\","
        "       I.CODIGO_NATUREZA_OPERACAO \"CFOP_I08\","
        "       PR.CODIGO_UNIDADE_MEDIDA \"UCOM_I09\","
        "       " CUPOM_FMT("I.QUANTIDADE", 4) " \"QCOM_I10\","
        "       " CUPOM_FMT("I.VALOR_UNITARIO", 2) " \"VUNCOM_I10A\","
        "       " CUPOM_FMT("I.VALOR_BRUTO", 2) " \"VPROD_I11\","
        "       CASE WHEN " CUPOM_L4 " THEN I.CODIGO_BARRA END \"cEANTrib_I12\","
        "       PR.CODIGO_UNIDADE_MEDIDA \"UTRIB_I13\","
        "       " CUPOM_FMT("I.QUANTIDADE", 4) " \"QTRIB_I14\","
        "       " CUPOM_FMT("I.VALOR_UNITARIO", 2) " \"VUNTRIB_I14A\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_A) " THEN TO_CHAR(DECODE(I.ORIGEM, 9, 0, I.ORIGEM)) END \"ORIG_N11\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_A2) " THEN SUBSTR(I.ICMS_CST, 2, 2) END \"CST_N12\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_B) " THEN TO_CHAR(I.ORIGEM) END \"MODBC_N13\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_R) " AND NVL(I.ICMS_REDUCAO_BASE, 0) <> 0"
        "            THEN " CUPOM_FMT("I.ICMS_REDUCAO_BASE", 2) " END \"PREDBC_N14\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_B) " THEN " CUPOM_FMT("I.ICMS_BASE_CALCULO", 2) " END \"VBC_N15\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_B) " THEN " CUPOM_FMT("I.ICMS_ALIQUOTA", 2) " END \"PICMS_N16\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_B) " THEN " CUPOM_FMT("I.ICMS_VALOR", 2) " END \"VICMS_N17\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_C) " THEN TO_CHAR(I.ICMS_MODALIDADE) END \"MODBCST_N18\","
        "       CASE WHEN I.ICMS_CST IN ('201', '202') THEN " CUPOM_FMT("I.ICMS_ST_MARGEM", 2) " END \"PMVAST_N19\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_C) " THEN " CUPOM_FMT("I.ICMS_ST_BASE_CALCULO", 2) " END \"VBCST_N21\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_C) " THEN " CUPOM_FMT("I.ICMS_ALIQUOTA", 2) " END \"PICMSST_N22\","
        "       CASE WHEN " CUPOM_CST(CUPOM_LISTA_C) " THEN " CUPOM_FMT("I.ICMS_ST_VALOR", 2) " END \"VICMSST_N23\","
        "       CASE WHEN " CUPOM_L4 " AND " CUPOM_CST(CUPOM_LISTA_DESON) " AND NVL(I.VALOR_DESONERACAO_BENEFICIO, 0) > 0"
        "            THEN " CUPOM_FMT("I.VALOR_DESONERACAO_BENEFICIO", 2) " END \"vICMSDeson_N28a\","
        "       CASE WHEN " CUPOM_L4 " AND ((SUBSTR(I.ICMS_CST, 2, 2) IN ('30', '40', '41', '51')"
        "                                  AND SUBSTR(I.ICMS_CST, 1, 1) BETWEEN '0' AND '8'"
        "                                  AND NVL(I.VALOR_DESONERACAO_BENEFICIO, 0) > 0)"
        "                              OR (I.CODIGO_BENEFICIO_ICMS IS NOT NULL AND NVL(I.VALOR_DESONERACAO_BENEFICIO, 0) > 0"
        "                                  AND I.ICMS_MODALIDADE IS NOT NULL))"
        "            THEN TO_CHAR(I.ICMS_MODALIDADE) END \"MOTDESICMS_N28\","
        "       CASE WHEN I.ICMS_CST IN ('101', '102', '201', '202', '500', '900') THEN I.ICMS_CST END \"CSOSN_N12A\","
        "       CASE WHEN I.ICMS_CST IN ('101', '201', '900') AND NVL(I.ICMS_ALIQUOTA, 0) <> 0"
        "            THEN TO_CHAR(I.ICMS_ALIQUOTA) END \"PCREDSN_N29\","
        "       CASE WHEN I.ICMS_CST IN ('101', '201', '900') AND NVL(I.ICMS_VALOR, 0) <> 0"
        "            THEN TO_CHAR(I.ICMS_VALOR) END \"VCREDICMSSN_N30\","
        "       CASE WHEN C.TIPO_NOTA = 'NFCE' THEN NULL ELSE '999' END \"CENQ_O06\","
        "       CASE WHEN C.TIPO_NOTA = 'NFCE' THEN NULL WHEN NVL(I.IPI_VALOR, 0) > 0"
        "            THEN SUBSTR(LPAD(I.IPI_CST, 2, '0'), -2) END \"CST_O09\","
        "       CASE WHEN C.TIPO_NOTA = 'NFCE' THEN NULL ELSE " CUPOM_FMT("I.IPI_BASE_CALCULO", 2) " END \"vBC_O10\","
        "       CASE WHEN C.TIPO_NOTA = 'NFCE' THEN NULL ELSE TO_CHAR(I.IPI_ALIQUOTA) END \"pIPI_O13\","
        "       CASE WHEN C.TIPO_NOTA = 'NFCE' THEN NULL ELSE " CUPOM_FMT("I.IPI_VALOR", 2) " END \"vIPI_O14\","
        "       I.PIS_CST \"CST_Q06\","
        "       CASE WHEN " CUPOM_PIS_BASE("I.PIS_CST") " THEN " CUPOM_FMT("I.PIS_BASE_CALCULO", 2) " END \"VBC_Q07\","
        "       CASE WHEN " CUPOM_PIS_BASE("I.PIS_CST") " THEN " CUPOM_FMT("I.PIS_ALIQUOTA", 2) " END \"PPIS_Q08\","
        "       CASE WHEN " CUPOM_PIS_VALOR("I.PIS_CST") " THEN " CUPOM_FMT("I.PIS_VALOR", 2) " END \"VPIS_Q09\","
        "       CASE WHEN I.PIS_CST = '03' THEN TO_CHAR(I.QUANTIDADE) END \"QBCPROD_Q10\","
        "       CASE WHEN I.PIS_CST = '03' THEN " CUPOM_FMT("I.PIS_VALOR", 2) " END \"VALIQPROD_Q11\","
        "       I.COFINS_CST \"CST_S06\","
        "       CASE WHEN " CUPOM_PIS_BASE("I.COFINS_CST") " THEN " CUPOM_FMT("I.COFINS_BASE_CALCULO", 2) " END \"VBC_S07\","
        "       CASE WHEN " CUPOM_PIS_BASE("I.COFINS_CST") " THEN " CUPOM_FMT("I.COFINS_ALIQUOTA", 2) " END \"PCOFINS_S08\","
        "       CASE WHEN " CUPOM_PIS_VALOR("I.COFINS_CST") " THEN " CUPOM_FMT("I.COFINS_VALOR", 2) " END \"VCOFINS_S11\","
        "       CASE WHEN I.COFINS_CST = '03' THEN " CUPOM_FMT("I.QUANTIDADE", 2) " END \"QBCPROD_S09\","
        "       CASE WHEN I.COFINS_CST = '03' THEN " CUPOM_FMT("I.COFINS_VALOR", 2) " END \"VALIQPROD_S10\",";
    if (emProcesso)
        sql +=
            "   " CUPOM_REFORMA("I.CST_IBS_CBS") " \"CST_UB13\","
            "   " CUPOM_REFORMA("CT.CCLASS_TRIB") " \"cClassTrib_UB14\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.BASE_CALCULO_IBS_CBS", 2)) " \"vBC_UB16\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_IBS_UF", 4)) " \"pIBSUF_UB18\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.PERC_DIFERIMENTO_IBS_UF", 4)) " \"pDif_UB22\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_DIFERIMENTO_IBS_UF", 2)) " \"vDif_UB23\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_IBS_UF_DEVOLVIDO", 2)) " \"vDevTrib_UB25\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_REDUCAO_IBS_UF", 4)) " \"pRedAliq_UB27\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_IBS_UF", 4)) " \"pAliqEfet_UB28\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_IBS_UF", 2)) " \"vIBSUF_UB35\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_IBS_MUN", 4)) " \"pIBSMun_UB37\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.PERC_DIFERIMENTO_IBS_MUN", 4)) " \"pDif_UB41\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_DIFERIMENTO_IBS_MUN", 2)) " \"vDif_UB42\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_IBS_MUN_DEVOLVIDO", 2)) " \"vDevTrib_UB44\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_REDUCAO_IBS_MUN", 4)) " \"pRedAliq_UB46\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_IBS_MUN", 4)) " \"pAliqEfet_UB47\","
            "   " CUPOM_REFORMA(CUPOM_FMT("NVL(I.VALOR_IBS_UF, 0) + NVL(I.VALOR_IBS_MUN, 0)", 2)) " \"vIBSMun_UB54\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_CBS", 4)) " \"pCBS_UB56\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.PERC_DIFERIMENTO_CBS", 4)) " \"pDif_UB60\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_DIFERIMENTO_CBS", 2)) " \"vDif_UB61\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_CBS_DEVOLVIDO", 2)) " \"vDevTrib_UB63\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_REDUCAO_CBS", 4)) " \"pRedAliq_UB65\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_CBS", 4)) " \"pAliqEfet_UB66\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_CBS", 2)) " \"vCBS_UB67\","
            "   " CUPOM_REFORMA("I.CST_IBS_CBS") " \"CSTReg_UB69\","
            "   " CUPOM_REFORMA("CT.CCLASS_TRIB") " \"cClassTribReg_UB70\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_IBS_UF", 4)) " \"pAliqEfetRegIBSUF_UB71\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_IBS_UF", 2)) " \"vTribRegIBSUF_UB72\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_IBS_MUN", 4)) " \"pAliqEfetRegIBSMun_UB72a\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_IBS_MUN", 2)) " \"vTribRegIBSMun_UB72b\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.ALIQUOTA_EFETIVA_CBS", 4)) " \"pAliqEfetRegCBS_UB72c\","
            "   " CUPOM_REFORMA(CUPOM_FMT("I.VALOR_CBS", 2)) " \"vTribRegCBS_UB72d\","
            "   " CUPOM_GOV(CUPOM_FMT("I.ALIQUOTA_IBS_UF_GOV", 4)) " \"pAliqIBSUF_UB82b\","
            "   " CUPOM_GOV(CUPOM_FMT("I.VALOR_IBS_UF_GOV", 2)) " \"vTribIBSUF_UB82c\","
            "   " CUPOM_GOV(CUPOM_FMT("I.ALIQUOTA_IBS_MUN_GOV", 4)) " \"pAliqIBSMun_UB82d\","
            "   " CUPOM_GOV(CUPOM_FMT("I.VALOR_IBS_MUN_GOV", 2)) " \"vTribIBSMun_UB82e\","
            "   " CUPOM_GOV(CUPOM_FMT("I.ALIQUOTA_CBS_GOV", 4)) " \"pAliqCBS_UB82f\","
            "   " CUPOM_GOV(CUPOM_FMT("I.VALOR_CBS_GOV", 2)) " \"vTribCBS_UB82g\","
            "   " CUPOM_REFORMA(CUPOM_FMT("NVL(I.VALOR_TOTAL, 0) + NVL(I.VALOR_IBS, 0) + NVL(I.VALOR_CBS, 0)", 2))
            " \"vItem_VB01\",";
    sql +=
        "       CASE WHEN NVL(I.VALOR_DESCONTO, 0) = 0 AND NVL(I.VALOR_DESCONTO_VENDA, 0) = 0 THEN NULL"
        "            ELSE " CUPOM_FMT("NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_VENDA, 0)", 2) " END \"VDESC_I17\","
        "       CASE WHEN NVL(I.VALOR_ACRESCIMO, 0) = 0 AND NVL(I.VALOR_ACRESCIMO_VENDA, 0) = 0 THEN NULL"
        "            ELSE " CUPOM_FMT("NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0)", 2) " END"
        "         \"VOUTRO_I17A\","
        "       '1' \"INDTOT_I17B\","
        "       " CUPOM_FMT("CASE WHEN NVL(I.VALOR_APROXIMADO_TRIBUTOS, 0) > 0 THEN I.VALOR_APROXIMADO_TRIBUTOS"
                            " ELSE I.VALOR_TOTAL_TRIBUTOS END", 2) " \"vTotTrib_M02\","
        "       I.ID_CUPOM_ITEM"
        "  FROM KORVA_PDV.CUPOM_ITEM I"
        "  JOIN KORVA_PDV.CUPOM C ON C.ID_CUPOM = I.ID_CUPOM"
        "  LEFT JOIN KORVA_PDV.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE"
        "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL"
        "  LEFT JOIN KORVA_PDV.CCLASSTRIB CT ON CT.ID_CCLASSTRIB = I.ID_CCLASSTRIB_IBS_CBS"
        " WHERE I.ID_CUPOM = :P_ID_CUPOM"
        " ORDER BY I.SEQUENCIAL_INS, I.ID_CUPOM_ITEM";
    return sql;
}

// The brand of a card in a text, the first pattern it contains.
#define CUPOM_BANDEIRA(t)                                                                                            \
    "CASE WHEN " t " LIKE '%VISA%' THEN '01' WHEN " t " LIKE '%MASTERCARD%' THEN '02'"                              \
    " WHEN " t " LIKE '%AMERICAN%EXPRESS%' THEN '03' WHEN " t " LIKE '%SOROCRED%' THEN '04'"                         \
    " WHEN " t " LIKE '%DINERS%CLUB%' THEN '05' WHEN " t " LIKE '%ELO%' THEN '06'"                                   \
    " WHEN " t " LIKE '%HIPERCARD%' THEN '07' WHEN " t " LIKE '%AURA%' THEN '08' WHEN " t " LIKE '%CABAL%' THEN '09'" \
    " WHEN " t " LIKE '%ALELO%' THEN '10' WHEN " t " LIKE '%BANES CARD%' THEN '11'"                                  \
    " WHEN " t " LIKE '%CALCARD%' THEN '12' WHEN " t " LIKE '%CREDZ%' THEN '13' WHEN " t " LIKE '%DISCOVER%' THEN '14'" \
    " WHEN " t " LIKE '%GOODCARD%' THEN '15' WHEN " t " LIKE '%GREENCARD%' THEN '16'"                                \
    " WHEN " t " LIKE '%HIPER%' THEN '17' WHEN " t " LIKE '%JCB%' THEN '18' WHEN " t " LIKE '%MAIS%' THEN '19'"       \
    " WHEN " t " LIKE '%MAXVAN%' THEN '20' WHEN " t " LIKE '%POLICARD%' THEN '21'"                                   \
    " WHEN " t " LIKE '%REDECOMPRAS%' THEN '22' WHEN " t " LIKE '%SODEXO%' THEN '23'"                                \
    " WHEN " t " LIKE '%VALECARD%' THEN '24' WHEN " t " LIKE '%VEROCHEQUE%' THEN '25' WHEN " t " LIKE '%VR%' THEN '26'" \
    " WHEN " t " LIKE '%TICKET%' THEN '27' END"
// The card operator's CNPJ: its entity's, else that of the greatest entity
// among the network's operators named like the receipt's administrator,
// else that of the network's greatest operator.
#define CUPOM_CNPJ_OPERADORA                                                                                         \
    "NVL(EOP.CPF_CNPJ, NVL((SELECT E2.CPF_CNPJ FROM KORVA_VEN.ENTIDADE E2 WHERE E2.ID_ENTIDADE ="                    \
    "     (SELECT MAX(O2.ID_ENTIDADE) FROM KORVA_PDV.OPERADORA_CARTAO O2 WHERE O2.ID_REDE_CARTAO = R.ID_REDE_CARTAO"    \
    "         AND INSTR(UPPER(O2.DESCRICAO), UPPER(R.NOME_ADMINISTRADORA)) > 0)),"                                      \
    "   (SELECT E3.CPF_CNPJ FROM KORVA_PDV.OPERADORA_CARTAO O3 JOIN KORVA_VEN.ENTIDADE E3 ON E3.ID_ENTIDADE = O3.ID_ENTIDADE" \
    "     WHERE O3.ID_OPERADORA_CARTAO = (SELECT MAX(O4.ID_OPERADORA_CARTAO) FROM KORVA_PDV.OPERADORA_CARTAO O4"        \
    "                                      WHERE O4.ID_REDE_CARTAO = R.ID_REDE_CARTAO))))"
#define CUPOM_BANDEIRA_RECEBIMENTO \
    "NVL(" CUPOM_BANDEIRA("UPPER(OP.DESCRICAO)") ", NVL(" CUPOM_BANDEIRA("UPPER(R.NOME_ADMINISTRADORA)") ", '99'))"

// One payment row: `tef` the card receipts made through TEF, otherwise the
// typed ones (whose card fields need a card payment form).
std::string CupomSqlPagamento(bool tef, bool emProcesso) {
    const std::string cartao = tef ? "1 = 1" : "F.TIPO_PAGAMENTO = 3";
    std::string sql = std::string("SELECT ") + (tef ? "1" : "2") +
                      " ORDEM, R.ID_CUPOM_RECEBIMENTO,"
                      " F.CODIGO_FORMA_PGTO_SEFAZ \"tPag_YA02\","
                      " CASE WHEN " CUPOM_NT("2020.006", "1.20") " AND F.CODIGO_FORMA_PGTO_SEFAZ = '99'"
                      "      THEN NVL(C.DESC_MEIO_PAGAMENTO_SEFAZ, F.DESC_MEIO_PAGAMENTO_SEFAZ) END \"xPag_YA02a\","
                      " CASE WHEN :PVERSAO_XML LIKE '3%' THEN " CUPOM_FMT("R.VALOR", 2) ""
                      "      WHEN F.CODIGO_FORMA_PGTO_SEFAZ = '01' THEN " CUPOM_FMT("R.VALOR + NVL(C.VALOR_TROCO, 0)", 2) ""
                      "      ELSE " CUPOM_FMT("R.VALOR", 2) " END \"vPag_YA03\",";
    sql += tef ? " '1' \"tpIntegra_YA04a\"," : " CASE WHEN F.CODIGO_FORMA_PGTO_SEFAZ IN ('03', '04') THEN '2' END \"tpIntegra_YA04a\",";
    sql += " CASE WHEN " CUPOM_NT("2020.006", "1.10") " AND :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED"
           "      WHEN " + cartao + " THEN " CUPOM_CNPJ_OPERADORA " END \"CNPJ_YA05\","
           " CASE WHEN " + cartao + " THEN " CUPOM_BANDEIRA_RECEBIMENTO " END \"tBand_YA06\","
           " CASE WHEN " + cartao + " THEN R.PROTOCOLO_AUTORIZACAO END \"cAut_YA07\","
           " CASE WHEN :PVERSAO_XML LIKE '3%' THEN NULL WHEN F.CODIGO_FORMA_PGTO_SEFAZ = '01'"
           "      THEN " CUPOM_FMT("NVL(C.VALOR_TROCO, 0)", 2) " END \"vTroco_YA09\",";
    if (emProcesso)
        sql +=
            " CASE WHEN " CUPOM_NT("2023.004", "1.11") " THEN EOP.CPF_CNPJ END \"CNPJPag_YA03c\","
            " CASE WHEN " CUPOM_NT("2023.004", "1.11") " THEN EOP.UF END \"UFPag_YA03d\","
            " CASE WHEN " CUPOM_NT("2023.004", "1.11") " AND NVL(EF.TIPO_PESSOA, 'J') <> 'F'"
            "      THEN LPAD(KORVA_PDV.SO_NUMERO(EF.CGC), 14, '0') END \"CNPJReceb_YA07a\",";
    sql +=
        " C.ID_CUPOM"
        " FROM KORVA_PDV.CUPOM_RECEBIMENTO R"
        " JOIN KORVA_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM"
        " JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO"
        " LEFT JOIN KORVA_PDV.OPERADORA_CARTAO OP ON OP.ID_OPERADORA_CARTAO = R.ID_OPERADORA_CARTAO"
        " LEFT JOIN KORVA_VEN.ENTIDADE EOP ON EOP.ID_ENTIDADE = OP.ID_ENTIDADE"
        " LEFT JOIN KORVA_FIS.EMPRESA EF ON EF.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        " WHERE R.ID_CUPOM = :P_ID_CUPOM";
    sql += tef ? " AND R.ORIGEM = 'T'"
                 " AND EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO"
                 "             AND T.TIPO = 'CRT')"
                 " AND NOT EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO ="
                 "                 R.ID_CUPOM_RECEBIMENTO AND T.TIPO = 'CNC')"
               : " AND NVL(R.ORIGEM, 'M') = 'M'";
    return sql;
}

std::string CupomSqlPagamentos(bool emProcesso) {
    std::string colunas = "\"tPag_YA02\", \"xPag_YA02a\", \"vPag_YA03\", \"tpIntegra_YA04a\", \"CNPJ_YA05\","
                          " \"tBand_YA06\", \"cAut_YA07\", \"vTroco_YA09\",";
    if (emProcesso) colunas += " \"CNPJPag_YA03c\", \"UFPag_YA03d\", \"CNPJReceb_YA07a\",";
    return "SELECT " + colunas + " ID_CUPOM FROM (" + CupomSqlPagamento(true, emProcesso) + " UNION ALL " +
           CupomSqlPagamento(false, emProcesso) + ") ORDER BY ORDEM, ID_CUPOM_RECEBIMENTO";
}

void CupomAbre(db::Query& q, const Binds& binds) {
    q.Close();
    LigaBinds(q.Params, binds);
    q.Open();
}

std::string CupomTexto(db::Query& q, const char* campo) {
    return q.Active() && !q.IsEmpty() ? Texto(q.FieldByName(campo)) : std::string();
}

}  // namespace

void TeDocCupom::ConstroiConsultasTX2() {
    for (auto* q : {&Q_TagsNFCe, &Q_TagsNFCe_Soma_Totais, &Q_TagsNFCeItem, &Q_ParteNFCe, &Q_TagsNFCeExtra,
                    &Qr_ReformaTributariaAtiva_NFCe})
        *q = std::make_unique<db::Query>(std::string("Global_Library"));
    Q_TagsNFCe->SQL.SetText(CupomSqlCabecalho(tela_.emProcesso));
    Q_TagsNFCe_Soma_Totais->SQL.SetText(CupomSqlTotais(tela_.emProcesso));
    Q_TagsNFCeItem->SQL.SetText(CupomSqlItens(tela_.emProcesso));
    Q_ParteNFCe->SQL.SetText(CupomSqlPagamentos(tela_.emProcesso));
    Q_TagsNFCeExtra->SQL.SetText("SELECT " CUPOM_FMT("C.VALOR_TROCO", 2) " \"ValorTroco\", C.ID_CUPOM"
                                 "  FROM KORVA_PDV.CUPOM C WHERE C.ID_CUPOM = :P_ID_CUPOM");
    Qr_ReformaTributariaAtiva_NFCe->SQL.SetText(
        "SELECT KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA(TRUNC(C.DATA_EMISSAO))"
        " \"tributaria_ativa\" FROM KORVA_PDV.CUPOM C WHERE C.ID_CUPOM = :P_ID_CUPOM");
    // The intermediary part, on the host's connection: one row always.
    Q_Parte_YB = std::make_unique<db::Query>(std::string("Data_Base"));
    Q_Parte_YB->SQL.SetText(
        "SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END \"CNPJ_YB02\","
        "       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END \"idCadIntTran_YB03\", 'YB' CHAVE FROM DUAL");
}

void TeDocCupom::adicionarCamposTX2FD(rtl::TStringList& tx2, db::Dataset& dados) { adicionarCamposTX2(tx2, dados); }

std::string TeDocCupom::ambienteCupom() {
    const std::string rotulo = rtl::Trim(rotuloAmbiente());
    if (!rotulo.empty()) return rotulo;
    return rtl::Trim(ValidarStatusNFCe(executa(gerenciador::status(gerenciador::Documento::NFCe))).Ambiente);
}

void TeDocCupom::montarTX2NFCe(TNFCe& nfce, ui::ColorLog*) {
    const std::string ambiente = ambienteCupom();
    // Without an environment the queries take production's letter.
    const std::string letra = ambiente.empty() ? std::string("P") : rtl::UpperCase(rtl::Copy(ambiente, 1, 1));
    nfce.NFCe.Clear();
    nfce.NFCe.Add("INCLUIR");
    db::Database& pdv = conexaoPDV();
    const double id = nfce.id_NFCe;
    const int empresa = static_cast<int>(empresaCupom(pdv, id));
    const std::string modelo = modeloDocumentoCupom(id);
    for (db::Query* q : {Q_existeCST900_NFCe.get(), Q_TagsNFCe.get(), Q_TagsNFCe_Soma_Totais.get(),
                         Q_TagsNFCeItem.get(), Q_ParteNFCe.get(), Q_TagsNFCeExtra.get(),
                         Qr_ReformaTributariaAtiva_NFCe.get()})
        q->SetDatabase(&pdv);
    CupomAbre(*Q_existeCST900_NFCe, {{"P_ID_CUPOM", rtl::Variant(id)}});
    const bool cst900 = !Q_existeCST900_NFCe->IsEmpty() && !Q_existeCST900_NFCe->FieldByName("ID_CUPOM").IsNull();
    Q_existeCST900_NFCe->Close();

    int reforma = 0;
    if (tela_.emProcesso) {
        // A flag that cannot be read sends the coupon without the reform's fields.
        try {
            CupomAbre(*Qr_ReformaTributariaAtiva_NFCe, {{"P_ID_CUPOM", rtl::Variant(id)}});
            reforma = Qr_ReformaTributariaAtiva_NFCe->IsEmpty()
                          ? 0
                          : static_cast<int>(Numero(Qr_ReformaTributariaAtiva_NFCe->FieldByName("tributaria_ativa")));
        } catch (const std::exception&) {
            reforma = 0;
        }
        Qr_ReformaTributariaAtiva_NFCe->Close();
    }

    db::Query& parametros = *Q_Parametros_NFCe_DBE;
    if (!parametros.Active() || parametros.IsEmpty())
        throw rtl::Exception("Atenção! Os parâmetros da NFC-e do PDV não foram carregados (setarParametrosEDocNFCe).");
    const std::string versaoNFCe = Texto(parametros.FieldByName("VERSAO_XML_NFCE"));
    const std::string versaoNFe = Texto(parametros.FieldByName("VERSAO_XML"));
    const bool nfceKind = nfce.TipoEnvio == teNFCE;

    rtl::ScopeExit fecha([this] {
        Q_TagsNFCe->Close();
        Q_TagsNFCe_Soma_Totais->Close();
        Q_TagsNFCeExtra->Close();
    });
    Binds cabecalho{{"P_ID_CUPOM", rtl::Variant(id)},
                    {"PVERSAO_XML", rtl::Variant(versaoNFCe)},
                    {"PVERSAO_XML_NFE", rtl::Variant(versaoNFe)},
                    {"PTIPO_ENVIO", rtl::Variant(std::string(nfceKind ? "NFCE" : "NFE"))},
                    {"AMBIENTE", rtl::Variant(letra)},
                    {"EMPRESA", rtl::Variant(empresa)},
                    {"MODELO_DOC", rtl::Variant(modelo)}};
    if (tela_.emProcesso) cabecalho.push_back({"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)});
    CupomAbre(*Q_TagsNFCe, cabecalho);
    Binds totais{{"P_ID_CUPOM", rtl::Variant(id)},
                 {"PVERSAO_XML_NFE", rtl::Variant(versaoNFe)},
                 {"PEXISTECST900", rtl::Variant(cst900 ? 1 : 0)}};
    if (tela_.emProcesso) totais.push_back({"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)});
    CupomAbre(*Q_TagsNFCe_Soma_Totais, totais);
    const bool layout310 = versaoNFe == "3.10";
    if (layout310) CupomAbre(*Q_TagsNFCeExtra, {{"P_ID_CUPOM", rtl::Variant(id)}});

    if (!Q_TagsNFCe->IsEmpty()) adicionarCamposTX2FD(nfce.NFCe, *Q_TagsNFCe);
    if (!Q_TagsNFCe_Soma_Totais->IsEmpty()) adicionarCamposTX2FD(nfce.NFCe, *Q_TagsNFCe_Soma_Totais);
    adicionarItensTX2NFCe(nfce, empresa, modelo, reforma);
    if (nfceKind || versaoNFe == "4.00") adicionarPagamentosTX2NFCe(nfce, empresa, modelo, ambiente);
    const std::string impressora = Texto(parametros.FieldByName("NFCE_IMPRESSORA"));
    if (nfceKind && Texto(parametros.FieldByName("FORMA_IMPRESSAO")) == "E" && !impressora.empty())
        nfce.NFCe.Add("Impressora=" + impressora);
    adicionarEmailTX2NFCe(nfce);
    nfce.NFCe.Add("SALVAR");
    if (layout310 && !Q_TagsNFCeExtra->IsEmpty()) adicionarCamposTX2FD(nfce.NFCe, *Q_TagsNFCeExtra);
}

void TeDocCupom::adicionarItensTX2NFCe(TNFCe& nfce, int empresa, const std::string& modelo, int reforma) {
    db::Query& itens = *Q_TagsNFCeItem;
    itens.SetDatabase(&conexaoPDV());
    Binds binds{{"MODELO_DOC", rtl::Variant(modelo)},
                {"AMBIENTE", rtl::Variant(std::string("P"))},
                {"EMPRESA", rtl::Variant(empresa)},
                {"P_ID_CUPOM", rtl::Variant(nfce.id_NFCe)}};
    if (tela_.emProcesso) binds.push_back({"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)});
    CupomAbre(itens, binds);
    rtl::ScopeExit fecha([&itens] { itens.Close(); });
    for (itens.First(); !itens.Eof(); itens.Next()) {
        nfce.NFCe.Add("INCLUIRITEM");
        adicionarCamposTX2FD(nfce.NFCe, itens);
        nfce.NFCe.Add("SALVARITEM");
    }
}

void TeDocCupom::adicionarPagamentosTX2NFCe(TNFCe& nfce, int empresa, const std::string& modelo,
                                            const std::string& ambiente) {
    const std::string letra = ambiente.empty() ? std::string("P") : rtl::UpperCase(rtl::Copy(ambiente, 1, 1));
    // The intermediary indicator as the header wrote it.
    int linha = -1;
    std::string flag = "0";
    for (int i = 0; i < nfce.NFCe.Count(); ++i) {
        const std::string& l = nfce.NFCe[i];
        const size_t igual = l.find('=');
        if (igual == std::string::npos || !rtl::SameText(l.substr(0, igual), "indIntermed_B25c")) continue;
        linha = i;
        const std::string valor = rtl::Trim(l.substr(igual + 1));
        if (!valor.empty()) flag = rtl::StrToIntDef(valor, -1) == 1 ? "1" : "0";
        break;
    }
    // The date technical note "2020.006" comes into force, read on the
    // point-of-sale connection.
    rtl::TDateTime vigencia = 0;
    {
        db::Query q{std::string("Global_Library")};
        q.SetDatabase(&conexaoPDV());
        q.SQL.SetText(
            "SELECT KORVA_PDV.DATAVIGENCIANOTATECNICA(:CODTECNICO, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO, :AMBIENTE)"
            " DATA_VIGENCIA FROM DUAL");
        LigaBinds(q.Params, {{"CODTECNICO", rtl::Variant(std::string("2020.006"))},
                             {"EMPRESA", rtl::Variant(empresa)},
                             {"MODELO_DOCUMENTO", rtl::Variant(modelo.empty() ? std::string("65") : modelo)},
                             {"VERSAO", rtl::Variant(std::string("1"))},
                             {"AMBIENTE", rtl::Variant(letra)}});
        q.Open();
        if (!q.IsEmpty() && !q.Fields(0).IsNull()) vigencia = q.Fields(0).AsDateTime();
    }
    if (linha > 0 && (vigencia <= rtl::EncodeDate(2021, 1, 1) || DataHoraServidor() < vigencia)) {
        nfce.NFCe.Delete(linha);
        flag = "0";
    }
    const double categoria = categoriaPedidoCupom(nfce.id_NFCe);
    const std::string cnpjIntermediador = cnpjIntermediadorCategoriaPDV(categoria);
    db::Query& pagamentos = *Q_ParteNFCe;
    pagamentos.SetDatabase(&conexaoPDV());
    CupomAbre(pagamentos, {{"P_ID_CUPOM", rtl::Variant(nfce.id_NFCe)},
                           {"PVERSAO_XML", rtl::Variant(Texto(Q_Parametros_NFCe_DBE->FieldByName("VERSAO_XML_NFCE")))},
                           {"ENVIOU_B25C", rtl::Variant(flag)},
                           {"CNPJ_INTERMED", rtl::Variant(cnpjIntermediador)},
                           {"EMPRESA", rtl::Variant(empresa)},
                           {"MODELO_DOC", rtl::Variant(modelo)},
                           {"AMBIENTE", rtl::Variant(letra)}});
    rtl::ScopeExit fecha([&pagamentos] { pagamentos.Close(); });
    if (!pagamentos.IsEmpty()) {
        // The card codes of the technical note only from its date.
        const int codigo = rtl::StrToIntDef(Texto(pagamentos.FieldByName("tPag_YA02")), 0);
        if (codigo >= 16 && codigo <= 19 && rtl::Date() < vigencia) {
            log("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                    rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", vigencia) + " para o ambiente de " + ambiente + ".",
                ui::clRed);
            throw rtl::EAbort();
        }
    }
    CupomAbre(*Q_Parte_YB, {{"ENVIOU_B25C", rtl::Variant(flag)},
                            {"CNPJ_INTERMED", rtl::Variant(cnpjIntermediador)},
                            {"ID_PERFIL", rtl::Variant(identificacaoPerfilCategoriaPDV(categoria))}});
    rtl::ScopeExit fechaYB([this] { Q_Parte_YB->Close(); });
    for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next()) {
        nfce.NFCe.Add("INCLUIRPARTE=YA");
        adicionarCamposTX2FD(nfce.NFCe, pagamentos);
        nfce.NFCe.Add("SALVARPARTE=YA");
    }
    if (flag == "1" && !Q_Parte_YB->IsEmpty()) {
        nfce.NFCe.Add("INCLUIRPARTE=YB");
        adicionarCamposTX2(nfce.NFCe, *Q_Parte_YB);
        nfce.NFCe.Add("SALVARPARTE=YB");
    }
}

void TeDocCupom::adicionarEmailTX2NFCe(TNFCe& nfce) {
    db::Query q{std::string("Global_Library")};
    q.SetDatabase(&conexaoPDV());
    q.SQL.SetText("SELECT EMAIL FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM");
    q.ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(nfce.id_NFCe));
    q.Open();
    const std::string email = CupomTexto(q, "EMAIL");
    if (rtl::Trim(email).empty()) return;
    nfce.NFCe.Add("EmailDestinatario=" + email);
    if (nfce.TipoEnvio == teNFCE) {
        nfce.NFCe.Add("Assunto= Você recebeu uma NFC-e!");
        nfce.NFCe.Add("Texto=Segue em anexo o XML e o PDF da NFC-e");
    } else {
        nfce.NFCe.Add("Assunto= Você recebeu uma NF-e!");
        nfce.NFCe.Add("Texto=Segue em anexo o XML e o PDF da NF-e");
    }
    nfce.NFCe.Add("AnexaPDF=1");
}

#undef CUPOM_FMT
#undef CUPOM_NT
#undef CUPOM_FORMA_NFCE
#undef CUPOM_SEM_CPF
#undef CUPOM_DEST
#undef CUPOM_FONE
#undef CUPOM_IE_DEST
#undef CUPOM_LISTA_A
#undef CUPOM_LISTA_A2
#undef CUPOM_LISTA_B
#undef CUPOM_LISTA_C
#undef CUPOM_LISTA_R
#undef CUPOM_LISTA_DESON
#undef CUPOM_SOMA
#undef CUPOM_VNF
#undef CUPOM_REFORMA
#undef CUPOM_L4
#undef CUPOM_CST
#undef CUPOM_PIS_BASE
#undef CUPOM_PIS_VALOR
#undef CUPOM_GOV
#undef CUPOM_BANDEIRA
#undef CUPOM_CNPJ_OPERADORA
#undef CUPOM_BANDEIRA_RECEBIMENTO

}  // namespace korva
