// The TX2 text of one CT-e as both e-document screens assemble it from the
// tag queries: the main block from the CT-e's view, then its groups
// (documents, components, cargo, insurance, previous documents,
// complements, toll vouchers, vehicles, drivers) and the taker's e-mail
// line; and the field checks a CT-e passes before it is sent.
//
// The layout version of the CT-e chooses one of three branches of the main
// statement (2.00 for any version but "3.00" and "4.00"); the branches
// share their columns, so a column a layout does not use is empty there and
// writes no line. The fields are one table (kCamposCTe) the branches are
// generated from.
#include "edoc/common/U_eDocTX2CTe.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// Layout 2.00 for the CT-e C of a group statement.
#define CTE_LAYOUT_2 "NVL(TRIM(C.VERSAO_MODAL), ' ') NOT IN ('3.00', '4.00')"

const char* const kCteSemValorFiscal = "'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'";

// One field of the main block: its name and its value in layouts 2.00,
// 3.00 and 4.00 (nullptr: as in the layout before).
struct CampoCTe {
    std::string nome, l2, l3, l4;
};

std::string cteValor(const std::string& coluna) { return "TO_CHAR(V." + coluna + ", 'FM99999999999990.00')"; }
std::string cteQuando(const std::string& condicao, const std::string& valor) {
    return "CASE WHEN " + condicao + " THEN " + valor + " END";
}
// A party's name: in homologation the fixed text (4.00: the sender's name).
CampoCTe cteNome(const std::string& nome, const std::string& coluna, const std::string& semDocumento = "") {
    auto forma = [&](const std::string& outro) {
        std::string e = "CASE WHEN V.TIPO_AMBIENTE = 1 THEN V." + coluna + " ELSE " + outro + " END";
        return semDocumento.empty() ? e : "CASE WHEN " + semDocumento + " THEN NULL ELSE " + e + " END";
    };
    return {nome, forma(kCteSemValorFiscal), forma(kCteSemValorFiscal), forma("V.REMETENTE_RAZAO_SOCIAL")};
}
CampoCTe cteTodos(const std::string& nome, const std::string& valor) { return {nome, valor, valor, valor}; }
CampoCTe cteSo2(const std::string& nome, const std::string& valor) { return {nome, valor, "NULL", "NULL"}; }
CampoCTe cte34(const std::string& nome, const std::string& valor) { return {nome, "NULL", valor, valor}; }

// The taker's fields exist only when the taker is a fifth party.
CampoCTe cteTomador(const std::string& nome, const std::string& coluna) {
    return cteTodos(nome, cteQuando("V.TOMADOR_PAPEL = 4", "V." + coluna));
}

// indIEToma: the taker party's contributor kind.
std::string cteIndicadorIE() {
    const std::pair<const char*, const char*> partes[] = {
        {"REM_NAOCONTRIBUINTE_ICMS", "REMETENTE_INSCRICAO_ESTADUAL"},
        {"EXP_NAOCONTRIBUINTE_ICMS", "EXPEDIDOR_INSCRICAO_ESTADUAL"},
        {"REC_NAOCONTRIBUINTE_ICMS", "RECEBEDOR_INSCRICAO_ESTADUAL"},
        {"DEST_NAOCONTRIBUINTE_ICMS", "DESTINATARIO_INSCRI_ESTADUAL"},
        {"TOM_NAOCONTRIBUINTE_ICMS", "TOMADOR_INSCRICAO_ESTADUAL"}};
    std::string e = "CASE V.TOMADOR_PAPEL";
    int papel = 0;
    for (const auto& [flag, ie] : partes)
        e += " WHEN " + std::to_string(papel++) + " THEN CASE WHEN V." + flag + " = 1 THEN 9 WHEN V." + flag +
             " = 0 AND TRIM(V." + ie + ") = 'ISENTO' THEN 2 WHEN V." + flag + " = 0 THEN 1 END";
    return e + " END";
}

// The ICMS group of the CST (not for the simplified regime).
std::string cteIcms(const std::string& csts, const std::string& valor, const std::string& mais = "") {
    return cteQuando("NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.ICMS_CST IN (" + csts + ")" + mais, valor);
}

const std::string kCteNormalOuSubstituto = "V.TIPO_CTE IN (0, 3)";
const std::string kCteSubstitutoTomador = "V.TIPO_CTE = 3 AND V.CTESUB_TOMADOR_ICMS = 1";
const std::string kCteDifal = "TO_NUMBER(REPLACE(V.DIFA_ALIQUOTA_UF_DESTINO, ',', '.')) > 0";
const std::string kCteHash = "NVL(P.ENVIA_HASH_RESP_TECNICO, 0) = 1";

std::vector<CampoCTe> CamposCTe() {
    std::vector<CampoCTe> c = {
        {"versao_2", "'2.00'", "V.VERSAO_MODAL", "V.VERSAO_MODAL"},
        cteTodos("id_3", "'CTe' || V.CHAVE_ACESSO"),
        cteTodos("cUF_5", "V.EMITENTE_UF_CODIGO_IBGE"),
        cteTodos("cCT_6", "V.CCT"),
        cteTodos("CFOP_7", "V.CFOP"),
        cteTodos("natOp_8", "V.CFOP_DESCRICAO"),
        cteSo2("forpag_9", "V.FORMA_PAGAMENTO"),
        cteTodos("mod_10", "V.MODELO_DOCUMENTO_FISCAL"),
        cteTodos("serie_11", "V.SERIE"),
        cteTodos("nCT_12", "V.NUMERO_DOCUMENTO"),
        {"dhEmi_13", "V.DATA_EMISSAO_FORMATADA", "V.DATA_HORA_EMISSAO", "V.DATA_HORA_EMISSAO"},
        cteTodos("tpImp_14", "V.TIPO_IMPRESSAO"),
        cteTodos("tpEmis_15", "V.FORMA_EMISSAO"),
        cteTodos("cDV_16", "V.CHAVE_ACESSO_DV"),
        cteTodos("tpAmb_17", "V.TIPO_AMBIENTE"),
        cteTodos("tpCTE_18", "V.TIPO_CTE"),
        {"chCTE_1414", "NULL", cteQuando("V.TIPO_CTE = 1", "V.CHAVE_ACESSO_COMPLEMENTO"), "NULL"},
        cteTodos("procEmi_19", "V.PROCESSO_EMISSAO_CTE"),
        cteTodos("verProc_20", "V.PROCESSO_EMISSAO_CTE_VERSAO"),
        cteSo2("RefCTE_21", "V.CHAVE_ACESSO_REFERENCIADO"),
        cteTodos("cMunEnv_672", "V.EMITENTE_CIDADE_CODIGO_IBGE"),
        cteTodos("xMunEnv_673", "V.EMITENTE_CIDADE"),
        cteTodos("UFEnv_674", "V.EMITENTE_UF"),
        cteTodos("modal_25", "V.MODAL"),
        cteTodos("tpServ_26", "V.TIPO_SERVICO"),
        cteTodos("cMunIni_27", "V.CIDADE_INI_CMUN"),
        cteTodos("xMunIni_28", "V.CIDADE_INI_XMUN"),
        cteTodos("UFini_29", "V.CIDADE_INI_UF"),
        cteTodos("cMunFim_30", "V.CIDADE_FIM_CMUN"),
        cteTodos("xMunFim_31", "V.CIDADE_FIM_XMUN"),
        cteTodos("UFFim_32", "V.CIDADE_FIM_UF"),
        cteTodos("retira_33", "V.RETIRA"),
        cte34("indIEToma_1406", cteIndicadorIE()),
        cteTodos("toma_36", cteQuando("V.TOMADOR_PAPEL IN (0, 1, 2, 3)", "V.TOMADOR_PAPEL")),
        cteTodos("toma_38", cteQuando("V.TOMADOR_PAPEL = 4", "V.TOMADOR_PAPEL")),
    };
    const std::pair<const char*, const char*> tomador[] = {
        {"cnpj_39", "TOMADOR_CNPJ"},          {"cpf_40", "TOMADOR_CPF"},
        {"IE_41", "TOMADOR_INSCRICAO_ESTADUAL"}, {"xNome_42", "TOMADOR_RAZAO_SOCIAL"},
        {"xFant_43", "TOMADOR_NOME_FANTASIA"}, {"fone_44", "TOMADOR_TELEFONE"},
        {"xlgr_46", "TOMADOR_LOGRADOURO"},    {"nro_47", "TOMADOR_NUMERO"},
        {"xcpl_48", "TOMADOR_COMPLEMENTO"},   {"xBairro_49", "TOMADOR_BAIRRO"},
        {"cMun_50", "TOMADOR_CIDADE_CODIGO_IBGE"}, {"xMun_51", "TOMADOR_CIDADE"},
        {"cep_52", "TOMADOR_CEP"},            {"uf_53", "TOMADOR_UF"},
        {"cPais_54", "TOMADOR_PAIS_CODIGO_IBGE"}, {"xPais_55", "TOMADOR_PAIS"},
        {"Email_601", "TOMADOR_EMAIL"}};
    for (const auto& [nome, coluna] : tomador) c.push_back(cteTomador(nome, coluna));
    auto colunas = [&](std::initializer_list<std::pair<const char*, const char*>> lista) {
        for (const auto& [nome, coluna] : lista) c.push_back(cteTodos(nome, std::string("V.") + coluna));
    };
    // The layout's moment with the zone, as the issue moment is written;
    // moment and reason go out in every contingency form, never in normal
    // emission.
    const std::string contingencia = "NVL(V.FORMA_EMISSAO, 1) <> 1 AND V.CONTINGENCIA_DATA IS NOT NULL";
    c.push_back(cteTodos("dhCont_602", cteQuando(contingencia, "V.DATA_HORA_CONTINGENCIA")));
    c.push_back(cteTodos("xJust_603", cteQuando(contingencia, "V.CONTINGENCIA_JUSTIFICATIVA")));
    colunas({{"xObs_87", "OBSERVACOES_GERAIS"}, {"cnpj_95", "EMITENTE_CNPJ"}, {"ie_96", "EMITENTE_INSCRICAO_ESTADUAL"}});
    c.push_back(cteNome("xNome_97", "EMITENTE_RAZAO_SOCIAL"));
    colunas({{"xFant_98", "EMITENTE_NOME_FANTASIA"}, {"xLgr_100", "EMITENTE_LOGRADOURO"}, {"nro_101", "EMITENTE_NUMERO"},
             {"xCpl_102", "EMITENTE_COMPLEMENTO"}, {"xBairro_103", "EMITENTE_BAIRRO"},
             {"cMun_104", "EMITENTE_CIDADE_CODIGO_IBGE"}, {"xMun_105", "EMITENTE_CIDADE"}, {"cep_106", "EMITENTE_CEP"},
             {"uf_107", "EMITENTE_UF"}, {"fone_110", "EMITENTE_FONE"}});
    c.push_back({"CRT_1573", "NULL", "NULL", "V.REGIME_TRIBUTARIO"});
    colunas({{"cnpj_112", "REMETENTE_CNPJ"}, {"cpf_113", "REMETENTE_CPF"}, {"ie_114", "REMETENTE_INSCRICAO_ESTADUAL"}});
    c.push_back(cteNome("xNome_115", "REMETENTE_RAZAO_SOCIAL"));
    colunas({{"xFant_116", "REMETENTE_NOME_FANTASIA"}, {"fone_117", "REMETENTE_FONE"},
             {"xLgr_119", "REMETENTE_LOGRADOURO"}, {"nro_120", "REMETENTE_NUMERO"}, {"xCpl_121", "REMETENTE_COMPLEMENTO"},
             {"xBairro_122", "REMETENTE_BAIRRO"}, {"cMun_123", "REMETENTE_CIDADE_CODIGO_IBGE"},
             {"xMun_124", "REMETENTE_CIDADE"}, {"cep_125", "REMETENTE_CEP"}, {"uf_126", "REMETENTE_UF"},
             {"cPais_127", "REMETENTE_PAIS_CODIGO_IBGE"}, {"xPais_128", "REMETENTE_PAIS"},
             {"email_604", "REMETENTE_EMAIL"}});
    // The dispatcher and the receiver: the same fields, by their numbers.
    const struct {
        const char* prefixo;
        int cnpj;
    } intermediarios[] = {{"EXPEDIDOR", 165}, {"RECEBEDOR", 182}};
    for (const auto& p : intermediarios) {
        const std::string x = p.prefixo;
        auto n = [&](const char* tag, int d) { return std::string(tag) + "_" + std::to_string(p.cnpj + d); };
        c.push_back(cteTodos(n("cnpj", 0), "V." + x + "_CNPJ"));
        c.push_back(cteTodos(n("cpf", 1), "V." + x + "_CPF"));
        c.push_back(cteTodos(n("ie", 2), "V." + x + "_INSCRICAO_ESTADUAL"));
        c.push_back(cteNome(n("xNome", 3), x + "_RAZAO_SOCIAL", "V." + x + "_CNPJ IS NULL AND V." + x + "_CPF IS NULL"));
        const std::pair<const char*, const char*> resto[] = {
            {"fone", "_FONE"}, {"xLgr", "_ENDERECO"}, {"nro", "_NUMERO"}, {"xCpl", "_COMPLEMENTO"},
            {"xBairro", "_BAIRRO"}, {"cMun", "_CIDADE_CODIGO_IBGE"}, {"xMun", "_CIDADE"}, {"CEP", "_CEP"},
            {"UF", "_UF"}, {"cpais", "_PAIS_CODIGO_IBGE"}, {"xPais", "_PAIS"}};
        int d = 4;
        for (const auto& [tag, coluna] : resto) {
            if (d == 5) ++d;  // 170 and 187 are group tags
            c.push_back(cteTodos(n(tag, d++), "V." + x + coluna));
        }
    }
    colunas({{"cnpj_199", "DESTINATARIO_CNPJ"}, {"cpf_200", "DESTINATARIO_CPF"},
             {"ie_201", "DESTINATARIO_INSCRI_ESTADUAL"}});
    c.push_back(cteNome("xNome_202", "DESTINATARIO_RAZAO_SOCIAL"));
    colunas({{"fone_203", "DESTINATARIO_FONE"}, {"isuf_204", "DESTINATARIO_ISUF"},
             {"xLgr_206", "DESTINATARIO_LOGRADOURO"}, {"nro_207", "DESTINATARIO_NUMERO"},
             {"xCpl_208", "DESTINATARIO_COMPLEMENTO"}, {"xBairro_209", "DESTINATARIO_BAIRRO"},
             {"cMun_210", "DESTINATARIO_CIDADE_COD_IBGE"}, {"xMun_211", "DESTINATARIO_CIDADE"},
             {"cep_212", "DESTINATARIO_CEP"}, {"uf_213", "DESTINATARIO_UF"},
             {"cPais_214", "DESTINATARIO_PAIS_CODIGO_IBGE"}, {"xPais_215", "DESTINATARIO_PAIS"},
             {"email_608", "DESTINATARIO_EMAIL"}});
    const std::pair<const char*, const char*> retirada[] = {
        {"cnpj_217", "RETIRADA_CNPJ"},   {"xNome_219", "RETIRADA_RAZAO_SOCIAL"},   {"xLgr_220", "RETIRADA_ENDERECO"},
        {"nro_221", "RETIRADA_NUMERO"},  {"xBairro_223", "RETIRADA_BAIRRO"},       {"cMun_224", "RETIRADA_CIDADE_COD_IBGE"},
        {"xMun_225", "RETIRADA_CIDADE"}, {"uf_226", "RETIRADA_UF"}};
    for (const auto& [nome, coluna] : retirada)
        c.push_back(cteSo2(nome, cteQuando("V.RETIRADA_DIFERENTE = 1", std::string("V.") + coluna)));
    c.push_back(cteTodos("vTPrest_228", cteValor("VALOR_PRESTACAO_SERVICO_TOTAL")));
    c.push_back(cteTodos("vRec_229", cteValor("VALOR_PRESTACAO_SERV_RECEBER")));

    // ICMS by its CST; the exemption and benefit exist from layout 3.00 on.
    const std::string base = cteValor("ICMS_BASE_CALCULO"), aliquota = cteValor("ICMS_ALIQUOTA"),
                      valor = cteValor("ICMS_VALOR"), reducao = cteValor("ICMS_ALIQUOTA_REDUCAO"),
                      deson = cteValor("VALOR_DESONERACAO_ICMS"), beneficio = "V.CODIGO_BENEFICIO_ICMS";
    auto icms = [&](const std::string& nome, const std::string& csts, const std::string& v, const std::string& mais = "") {
        c.push_back(cteTodos(nome, cteIcms(csts, v, mais)));
    };
    // The exemption and its benefit code of a CST group (tags n and n + 1).
    auto desoneracao = [&](int n, const std::string& csts, const std::string& mais = "") {
        c.push_back(cte34("vICMSDeson_" + std::to_string(n), cteIcms(csts, deson, mais)));
        c.push_back(cte34("cBenef_" + std::to_string(n + 1), cteIcms(csts, beneficio, mais)));
    };
    icms("cst_609", "'00'", "V.ICMS_CST");
    icms("vBC_610", "'00'", base);
    icms("pICMS_611", "'00'", aliquota);
    icms("vICMS_612", "'00'", valor);
    icms("cst_613", "'20'", "V.ICMS_CST");
    icms("pRedBC_614", "'20'", reducao);
    icms("vBC_615", "'20'", base);
    icms("pICMS_616", "'20'", aliquota);
    icms("vICMS_617", "'20'", valor);
    desoneracao(522, "'20'");
    icms("cst_618", "'40', '41', '51'", "V.ICMS_CST");
    desoneracao(524, "'40', '41', '51', '45'");
    icms("cst_619", "'60'", "V.ICMS_CST");
    icms("vBCSTRet_620", "'60'", base);
    icms("vICMSSTRet_621", "'60'", valor);
    icms("pICMSSTRet_622", "'60'", aliquota);
    desoneracao(526, "'60'");
    // CST 90, one group for a service that starts in the issuer's state and
    // one for a service that starts in another (its tags end in `sufixo`),
    // numbered from n.
    auto outros = [&](int n, const std::string& sufixo, int nDesoneracao, const std::string& uf) {
        auto tag = [&](const char* nome, int d) { return nome + sufixo + "_" + std::to_string(n + d); };
        icms("cst_" + std::to_string(n), "'90'", "V.ICMS_CST", uf);
        icms(tag("pRedBC", 1), "'90'", reducao, uf);
        icms(tag("vBC", 2), "'90'", base, uf);
        icms(tag("pICMS", 3), "'90'", aliquota, uf);
        icms(tag("vICMS", 4), "'90'", valor, uf);
        desoneracao(nDesoneracao, "'90'", uf);
    };
    outros(624, "", 528, " AND V.CIDADE_INI_UF = V.EMITENTE_UF");
    outros(630, "OutraUF", 530, " AND NVL(V.CIDADE_INI_UF, ' ') <> NVL(V.EMITENTE_UF, ' ')");
    c.push_back(cteTodos("indSN_635", cteQuando("V.ICMS_SIMPLES_NACIONAL = 1", "1")));
    c.push_back(cteTodos("infAdFisco_267", "V.OBSERVACOES_FISCO"));

    // IBS and CBS of the consumption-tax reform: layout 4.00 only, and only
    // while the reform applies to the CT-e's day (:REFORMA_TRIBUTARIA_ATIVA).
    // The presumed-credit and regular-taxation groups have no columns.
    {
        const std::string reforma = ":REFORMA_TRIBUTARIA_ATIVA = 1 AND V.CST_IBS_CBS IS NOT NULL";
        const auto taxa = [](const std::string& coluna) { return "TO_CHAR(V." + coluna + ", 'FM990.0000')"; };
        const auto so4 = [&](const std::string& nome, const std::string& v) {
            c.push_back({nome, "NULL", "NULL", cteQuando(reforma, v)});
        };
        so4("CST_1580", "V.CST_IBS_CBS");
        so4("cClassTrib_1581", "V.CCLASS_TRIB");
        so4("vIBS_1628", cteValor("VALOR_IBS"));
        so4("vBC_1582", cteValor("BASE_CALCULO_IBS_CBS"));
        for (const auto& [grupo, aliquota, numeros] :
             {std::tuple<const char*, const char*, std::array<const char*, 6>>{
                  "IBS_UF", "pIBSUF_1583",
                  {"pDif_1584", "vDif_1585", "vDevTrib_1586", "pRedAliq_1587", "pAliqEfet_1588", "vIBSUF_1589"}},
              {"IBS_MUN", "pIBSMun_1590",
               {"pDif_1591", "vDif_1592", "vDevTrib_1593", "pRedAliq_1594", "pAliqEfet_1595", "vIBSMun_1596"}},
              {"CBS", "pCBS_1597",
               {"pDif_1598", "vDif_1599", "vDevTrib_1600", "pRedAliq_1601", "pAliqEfet_1602", "vCBS_1603"}}}) {
            const std::string g = grupo;
            so4(aliquota, taxa("ALIQUOTA_" + g));
            so4(numeros[0], taxa("PERC_DIFERIMENTO_" + g));
            so4(numeros[1], cteValor("VALOR_DIFERIMENTO_" + g));
            so4(numeros[2], cteValor("VALOR_" + g + "_DEVOLVIDO"));
            so4(numeros[3], taxa("ALIQUOTA_REDUCAO_" + g));
            so4(numeros[4], taxa("ALIQUOTA_EFETIVA_" + g));
            so4(numeros[5], cteValor("VALOR_" + g));
        }
        for (const char* nome : {"CSTReg_1604", "cClassTribReg_1605", "pAliqEfetRegIBSUF_1606", "vTribRegIBSUF_1607",
                                 "pAliqEfetRegIBSMun_1608", "vTribRegIBSMun_1609", "pAliqEfetRegCBS_1610",
                                 "vTribRegCBS_1611", "cCredPres_1612", "pCredPres_1613", "vCredPres_1614",
                                 "vCredPresCondSus_1615", "cCredPres_1616", "pCredPres_1617", "vCredPres_1618",
                                 "vCredPresCondSus_1619"})
            c.push_back({nome, "NULL", "NULL", "NULL"});
        for (const auto& [nome, coluna, eTaxa] :
             {std::tuple<const char*, const char*, bool>{"pAliqIBSUF_1622", "ALIQUOTA_IBS_UF_GOV", true},
              {"vTribIBSUF_1623", "VALOR_IBS_UF_GOV", false},
              {"pAliqIBSMun_1624", "ALIQUOTA_IBS_MUN_GOV", true},
              {"vTribIBSMun_1625", "VALOR_IBS_MUN_GOV", false},
              {"pAliqCBS_1626", "ALIQUOTA_CBS_GOV", true},
              {"vTribCBS_1627", "VALOR_CBS_GOV", false}})
            so4(nome, eTaxa ? taxa(coluna) : cteValor(coluna));
        // The document's total is the service's value with its IBS and CBS;
        // in 2026, the reform's test year, the authority takes the service's
        // value alone, whatever the groups carry.
        so4("vTotDFe_1621", "TO_CHAR(V.VALOR_PRESTACAO_SERVICO_TOTAL + CASE WHEN TO_CHAR(V.DATA_EMISSAO, 'YYYY') > '2026'"
                            " THEN NVL(V.VALOR_IBS, 0) + NVL(V.VALOR_CBS, 0) ELSE 0 END, 'FM99999999999990.00')");
    }

    // Cargo, billing and the substituted, annulled or complemented CT-e.
    const std::pair<const char*, std::string> carga[] = {
        {"vCarga_671", cteValor("VALOR_TOTAL_CARGA")}, {"proPred_271", "V.PRODUTO_PREDOMINANTE"},
        {"versaoModal_636", "V.VERSAO_MODAL"},         {"nfat_637", "V.NUMERO_DOCUMENTO"},
        {"vOrig_638", cteValor("VALOR_PRESTACAO_SERVICO_TOTAL")}};
    for (const auto& [nome, v] : carga) c.push_back(cteTodos(nome, cteQuando(kCteNormalOuSubstituto, v)));
    c.push_back(cteTodos("vDesc_639", "NULL"));
    c.push_back(cteTodos("vLiq_640", cteQuando(kCteNormalOuSubstituto, cteValor("VALOR_PRESTACAO_SERVICO_TOTAL"))));
    c.push_back(cteTodos("chcte_452", cteQuando("V.TIPO_CTE = 3", "V.CTESUB_CH_ACESSO_CTE_ORIGINAL")));
    c.push_back({"indAlteraToma_1412", "NULL", "NULL",
                 cteQuando("V.TIPO_CTE = 3 AND EXISTS (SELECT 1 FROM KORVA_FIS.CTE S WHERE S.ID_CTE = V.ID_CTE_SUBSTITUIDO"
                           " AND (NVL(S.TOMADOR_PAPEL, -1) <> NVL(V.TOMADOR_PAPEL, -1)"
                           " OR NVL(S.TOMADOR_ID_ENTIDADE, 0) <> NVL(V.TOMADOR_ID_ENTIDADE, 0)))",
                           "1")});
    c.push_back(cteTodos("refNFe_454", cteQuando(kCteSubstitutoTomador + " AND V.CTESUB_CHV_NFE_EMITIDO_TOMADOR = 1",
                                                 "V.CTESUB_CH_ACESSO_NFE")));
    {
        const std::string v =
            cteQuando(kCteSubstitutoTomador + " AND V.CTESUB_CHV_CTE_EMITIDO_TOMADOR = 1", "V.CTESUB_CH_ACESSO_CTE");
        c.push_back({"refCTe_463", v, v, "NULL"});
    }
    const std::pair<const char*, std::string> documentoTomador[] = {
        {"cnpj_456", "V.CTESUB_CNPJ"},
        {"mod_457", "V.CTESUB_MODELO_DOCUMENTO"},
        {"serie_458", "V.CTESUB_SERIE"},
        {"nro_460", "V.CTESUB_NUMERO_DOCUMENTO"},
        {"valor_461", cteValor("CTESUB_VALOR_DOCUMENTO")},
        {"dEmi_462", "TO_CHAR(V.CTESUB_DATA_EMISSAO, 'YYYY-MM-DD')"}};
    for (const auto& [nome, v] : documentoTomador)
        c.push_back(cteTodos(nome, cteQuando(kCteSubstitutoTomador + " AND V.CTESUB_INF_NFE_CTE_TOMADOR = 1", v)));
    c.push_back(cteSo2("refCTeAnu_465",
                       cteQuando("V.TIPO_CTE = 3 AND V.CTESUB_TOMADOR_ICMS = 0", "V.CTESUB_CH_ACESSO_ANULACAO")));
    for (const auto& [nome, coluna] : {std::pair<const char*, const char*>{"chCTe_509", "CTEANU_CH_ACESSO_ANULADA"},
                                       {"dEmi_510", "CTEANU_DATA_DECLARA_NAO_ICMS"}}) {
        const std::string v = cteQuando("V.TIPO_CTE = 2", std::string("V.") + coluna);
        c.push_back({nome, v, v, "NULL"});
    }
    c.push_back(cteTodos("rntrc_305", cteQuando(kCteNormalOuSubstituto, "V.MRODO_RNTRC")));
    c.push_back(cteSo2("dPrev_306", cteQuando(kCteNormalOuSubstituto, "V.MRODO_DATA_PREVISAO_ENTREGA")));
    c.push_back(cteSo2("lota_307", cteQuando(kCteNormalOuSubstituto, "V.MRODO_LOTACAO")));
    c.push_back(cteSo2("CIOT_1001", "V.REGISTRO_CIOT"));
    c.push_back(cteTodos("xNome_354", "V.MRODO_MOTORISTA_NOME"));
    c.push_back(cteTodos("cpf_355", "V.MRODO_CPF"));
    c.push_back(cteSo2("chave_467", "V.CHAVE_ACESSO_COMPLEMENTO"));
    const std::pair<const char*, const char*> difal[] = {
        {"vBCUFFim_676", "DIFA_BASE_CALC_UF_DESTINO"},     {"pICMSUFFim_677", "DIFA_ALIQUOTA_UF_DESTINO"},
        {"pICMSInter_678", "DIFA_ALIQUOTA_INTERESTADUAL"}, {"pICMSInterPart_679", "DIFA_PERCENTUAL_PARTILHA"},
        {"vICMSUFFim_680", "DIFA_VALOR_ICMS_UF_DESTINO"},  {"vICMSUFIni_681", "DIFA_VALOR_ICMS_UF_INICIO"},
        {"pFCPUFFim_682", "DIFA_PERCENTUAL_COMBATE_POBRE"}, {"vFCPUFFim_683", "DIFA_VALOR_COMBATE_POBREZA"}};
    for (const auto& [nome, coluna] : difal) c.push_back(cteTodos(nome, cteQuando(kCteDifal, std::string("V.") + coluna)));
    for (const auto& [nome, coluna] : {std::pair<const char*, const char*>{"CNPJ_471", "CNPJ_RESP_TECNICO"},
                                       {"xContato_472", "NOME_RESP_TECNICO"},
                                       {"email_473", "EMAIL_RESP_TECNICO"},
                                       {"fone_474", "FONE_RESP_TECNICO"}})
        c.push_back(cteTodos(nome, std::string("P.") + coluna));
    c.push_back(cteTodos("idCSRT_475", cteQuando(kCteHash, "P.ID_CSRT_RESP_TECNICO")));
    c.push_back(cteTodos("hashCSRT_476", cteQuando(kCteHash, ":hashCSRT")));
    c.push_back(cteTodos("id_cte", "V.ID_CTE"));
    return c;
}

// The main statement: one branch per layout over the CT-e's view and the
// company's e-document parameters.
std::string SqlTagsCTe() {
    const std::vector<CampoCTe> campos = CamposCTe();
    const std::pair<std::string CampoCTe::*, const char*> branches[] = {
        {&CampoCTe::l2, "NVL(TRIM(V.VERSAO_MODAL), ' ') NOT IN ('3.00', '4.00')"},
        {&CampoCTe::l3, "TRIM(V.VERSAO_MODAL) = '3.00'"},
        {&CampoCTe::l4, "TRIM(V.VERSAO_MODAL) = '4.00'"}};
    std::string sql;
    for (const auto& [layout, condicao] : branches) {
        if (!sql.empty()) sql += "\nUNION ALL\n";
        sql += "SELECT ";
        bool primeiro = true;
        for (const CampoCTe& c : campos) {
            if (!primeiro) sql += ",\n       ";
            primeiro = false;
            sql += c.*layout + " \"" + c.nome + "\"";
        }
        sql += "\n  FROM KORVA_FIS.V_CTE V"
               "\n  JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA"
               "\n WHERE V.ID_CTE = :id_cte AND " +
               std::string(condicao);
    }
    return sql;
}

// The layout of the CT-e C: 2, 3 or 4.
const char* const kCteLayout = "CASE TRIM(C.VERSAO_MODAL) WHEN '3.00' THEN 3 WHEN '4.00' THEN 4 ELSE 2 END";
const char* const kCteServicoComDocumentos = "NVL(C.TIPO_SERVICO, 0) NOT IN (3, 4)";

// The previous documents' keys of the CT-e: its trip order's, or its own
// when it has no trip order; with the role of their issuer.
const char* const kCteDocumentosAnteriores =
    "(SELECT VD.CHAVE_ACESSO, VP.EMISSOR_DOC_ANTERIOR_PAPEL PAPEL, 1 COM_PEDIDO, VD.ID_VIAGEM_PEDIDO_DOCANTERIOR ORDEM"
    "   FROM KORVA_FIS.CTE C0"
    "   JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C0.ID_CTE_VIAGEM_PEDIDO"
    "   JOIN KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR VD ON VD.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO"
    "  WHERE C0.ID_CTE = :id_cte AND VD.CHAVE_ACESSO IS NOT NULL"
    " UNION ALL"
    " SELECT CD.CHAVE_ACESSO, C0.EMISSOR_DOC_ANTERIOR_PAPEL, 0, CD.ID_CTE_DOCANTERIOR"
    "   FROM KORVA_FIS.CTE C0"
    "   JOIN KORVA_FIS.CTE_DOCANTERIOR CD ON CD.ID_CTE = C0.ID_CTE"
    "  WHERE C0.ID_CTE = :id_cte AND C0.ID_CTE_VIAGEM_PEDIDO IS NULL AND CD.CHAVE_ACESSO IS NOT NULL) R";

std::string cteDoPapel(const char* remetente, const char* expedidor, const char* recebedor, const char* destinatario,
                       const char* tomador, const std::string& senao) {
    return std::string("CASE R.PAPEL WHEN 0 THEN C.") + remetente + " WHEN 1 THEN C." + expedidor + " WHEN 2 THEN C." +
           recebedor + " WHEN 3 THEN C." + destinatario + " WHEN 4 THEN C." + tomador + " ELSE " + senao + " END";
}

std::string SqlEmissorAnterior() {
    const std::string semPapel = "CASE WHEN R.PAPEL IS NULL THEN ";
    return "SELECT DISTINCT "
           "CASE WHEN R.PAPEL IN (0, 1, 2, 3, 4) THEN " +
           cteDoPapel("REMETENTE_CNPJ", "EXPEDIDOR_CNPJ", "RECEBEDOR_CNPJ", "DESTINATARIO_CNPJ", "TOMADOR_CNPJ", "NULL") +
           " ELSE SUBSTR(R.CHAVE_ACESSO, 7, 14) END \"CNPJ_284\", " +
           cteDoPapel("REMETENTE_INSCRICAO_ESTADUAL", "EXPEDIDOR_INSCRICAO_ESTADUAL", "RECEBEDOR_INSCRICAO_ESTADUAL",
                      "DESTINATARIO_INSCRI_ESTADUAL", "TOMADOR_INSCRICAO_ESTADUAL", semPapel + "E.RG_INSCRICAO END") +
           " \"IE_286\", " +
           cteDoPapel("REMETENTE_UF", "EXPEDIDOR_UF", "RECEBEDOR_UF", "DESTINATARIO_UF", "TOMADOR_UF",
                      semPapel + "E.UF END") +
           " \"UF_287\", " +
           cteDoPapel("REMETENTE_RAZAO_SOCIAL", "EXPEDIDOR_RAZAO_SOCIAL", "RECEBEDOR_RAZAO_SOCIAL",
                      "DESTINATARIO_RAZAO_SOCIAL", "TOMADOR_RAZAO_SOCIAL", semPapel + "E.NOME END") +
           " \"xNome_288\", C.ID_CTE \"id_cte\""
           "  FROM " +
           std::string(kCteDocumentosAnteriores) +
           "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = :id_cte"
           "  LEFT JOIN KORVA_VEN.ENTIDADE E ON R.PAPEL IS NULL"
           "        AND KORVA.SO_NUMERO(E.CPF_CNPJ) = SUBSTR(R.CHAVE_ACESSO, 7, 14)"
           " WHERE " +
           kCteServicoComDocumentos;
}

std::string SqlChavesAnteriores(const char* campo, const char* condicao) {
    return std::string("SELECT R.CHAVE_ACESSO \"") + campo + "\", C.ID_CTE \"id_cte\" FROM " + kCteDocumentosAnteriores +
           "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = :id_cte WHERE " + condicao + " ORDER BY R.COM_PEDIDO DESC, R.ORDEM";
}

const char* const kSqlInfNFe =
    "SELECT CASE WHEN D.MODELO <> 55 THEN LPAD(D.MODELO, 2, '0') END \"mod_605\","
    "       CASE WHEN D.MODELO <> 55 THEN D.SERIE END \"serie_132\","
    "       CASE WHEN D.MODELO <> 55 THEN D.NUMERO END \"nDoc_133\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') END \"dEmi_134\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.BASE_CALCULO_ICMS, 'FM99999999999990.00') END \"vBC_135\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.VALOR_ICMS, 'FM99999999999990.00') END \"vICMS_136\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.BASE_CALCULO_ICMS_ST, 'FM99999999999990.00') END \"vBCST_137\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.VALOR_ICMS_ST, 'FM99999999999990.00') END \"vST_138\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.VALOR_TOTAL_PRODUTOS, 'FM99999999999990.00') END \"vProd_139\","
    "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.VALOR_TOTAL, 'FM99999999999990.00') END \"vNF_140\","
    "       CASE WHEN D.MODELO <> 55 THEN D.CODIGO_NATUREZA_OPERACAO END \"nCFOP_141\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_CNPJ END \"cnpj_145\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_RAZAO_SOCIAL END \"xNome_147\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_ENDERECO END \"xLgr_148\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_NUMERO END \"nro_149\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_BAIRRO END \"xBairro_151\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_CIDADE_COD_IBGE END \"cMun_152\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_CIDADE END \"xMun_153\","
    "       CASE WHEN D.MODELO <> 55 AND D.RETIRADA_DIFERENTE = 1 AND " CTE_LAYOUT_2 " THEN D.RETIRADA_UF END \"uf_154\","
    "       CASE WHEN D.MODELO = 55 THEN D.NFE_CHAVE_ACESSO END \"chave_156\","
    "       CASE WHEN D.MODELO = 55 THEN D.NFE_PIN END \"pin_157\","
    "       0 \"chave\""
    "  FROM KORVA_FIS.CTE_DOCUMENTO D"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = D.ID_CTE"
    " WHERE D.ID_CTE = :id_cte AND D.MODELO IN (1, 4, 55) AND NVL(C.TIPO_CTE, 0) NOT IN (1, 2)"
    "   AND NVL(C.TIPO_SERVICO, 0) NOT IN (3, 4)"
    " ORDER BY D.ID_CTE_DOCUMENTO";

const char* const kSqlInfOutros =
    "SELECT LPAD(D.MODELO, 2, '0') \"tpDoc_159\","
    "       CASE WHEN D.MODELO = 99 THEN 'Outros' END \"descOutros_160\","
    "       D.NUMERO \"nDoc_161\","
    "       TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') \"dEmi_162\","
    "       TO_CHAR(D.VALOR_TOTAL, 'FM99999999999990.00') \"vDocFisc_163\","
    "       TO_CHAR(D.DATA_PREVISAO_ENTREGA, 'YYYY-MM-DD') \"dPrev_801\","
    "       0 \"chave\""
    "  FROM KORVA_FIS.CTE_DOCUMENTO D"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = D.ID_CTE"
    " WHERE D.ID_CTE = :id_cte AND D.MODELO IN (0, 10, 99) AND NVL(C.TIPO_CTE, 0) <> 1"
    "   AND NVL(C.TIPO_SERVICO, 0) NOT IN (3, 4)"
    " ORDER BY D.ID_CTE_DOCUMENTO";

const char* const kSqlCompPrest =
    "SELECT SUBSTR(M.NOME, 1, 15) \"xNome_231\", TO_CHAR(S.VALOR, 'FM99999999999990.00') \"vComp_232\", 0 \"chave\""
    "  FROM KORVA_FIS.CTE_SERVICO_COMPONENTE S"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = S.ID_CTE"
    "  JOIN KORVA_FIS.CTE_COMPONENTE_TRANSPORTE T ON T.ID_CTE_COMPONENTE_TRANSPORTE = S.ID_CTE_COMPONENTE_TRANSPORTE"
    "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = T.CODIGO_MATERIAL"
    " WHERE S.ID_CTE = :id_cte AND NVL(C.TIPO_CTE, 0) <> 1"
    " ORDER BY S.ID_CTE_SERVICO_COMPONENTE";

const char* const kSqlCarga =
    "SELECT G.CODIGO_UNIDADE_MEDIDA \"cUnid_274\", NVL(TM.TIPO_MEDIDA, G.TIPO_MEDIDA) \"tpMed_275\","
    "       TO_CHAR(G.QUANTIDADE, 'FM999999999990.0000') \"qCarga_276\", 0 \"chave\""
    "  FROM KORVA_FIS.CTE_CARGA G"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = G.ID_CTE"
    "  LEFT JOIN KORVA_FIS.V_CTE_TIPO_MEDIDA TM ON TM.CODIGO_UNIDADE_MEDIDA = G.CODIGO_UNIDADE_MEDIDA"
    " WHERE G.ID_CTE = :id_cte AND C.TIPO_CTE IN (0, 3)"
    " ORDER BY G.ID_CTE_CARGA";

const char* const kSqlCTeSeguro =
    "SELECT S.RESPONSAVEL_SEGURO \"respSeg_299\", S.NOME_SEGURADORA \"xSeg_300\", S.NUMERO_APOLICE \"nApol_301\","
    "       CASE WHEN C.TIPO_CTE = 0 THEN S.NUMERO_AVERBACAO END \"nAver_302\","
    "       CASE WHEN NVL(S.VALOR_CARGA, 0) <> 0 THEN TO_CHAR(S.VALOR_CARGA, 'FM99999999999990.00') END \"vCarga_675\","
    "       0 \"chave\""
    "  FROM KORVA_FIS.CTE_SEGURO S"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = S.ID_CTE"
    " WHERE S.ID_CTE = :id_cte AND C.TIPO_CTE IN (0, 3) AND " CTE_LAYOUT_2
    " ORDER BY S.ID_CTE_SEGURO";

const char* const kSqlComplemento =
    "SELECT * FROM ("
    " SELECT CP.CHAVE_ACESSO_COMPLEMENTO \"chave_467\", NULL \"chCTE_1414\", CP.ID_CTE_COMPLEMENTO \"ID_CTE_COMPLEMENTO\""
    "   FROM KORVA_FIS.CTE_COMPLEMENTO CP"
    "   JOIN KORVA_FIS.CTE C ON C.ID_CTE = CP.ID_CTE"
    "  WHERE CP.ID_CTE = :id_cte AND C.TIPO_CTE = 1"
    " UNION"
    " SELECT NULL, C.CHAVE_ACESSO_COMPLEMENTO, NULL"
    "   FROM KORVA_FIS.CTE C"
    "  WHERE C.ID_CTE = :id_cte AND C.TIPO_CTE = 1 AND TO_NUMBER(SUBSTR(TRIM(C.VERSAO_MODAL), 1, 1)) >= 4)"
    " ORDER BY NVL(ID_CTE_COMPLEMENTO, 999999999999)";

const char* const kSqlComplementoCompPrest =
    "SELECT M.NOME \"xNome_471\", TO_CHAR(K.VALOR, 'FM99999999999990.00') \"vComp_472\", 0 \"chave\""
    "  FROM KORVA_FIS.CTE_COMPLEMENTO_COMPONENTE K"
    "  JOIN KORVA_FIS.CTE_COMPONENTE_TRANSPORTE T ON T.ID_CTE_COMPONENTE_TRANSPORTE = K.ID_CTE_COMPONENTE_TRANSPORTE"
    "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = T.CODIGO_MATERIAL"
    " WHERE K.ID_CTE_COMPLEMENTO = :id_cte_complemento"
    " ORDER BY K.ID_CTE_COMPLEMENTO_COMPONENTE";

const char* const kSqlCTeValePedagio =
    "SELECT LPAD(KORVA.SO_NUMERO(P.CNPJ_FORNECEDOR), 14, ' ') \"CNPJForn_1002\","
    "       P.NUMERO_COMPROVANTE \"nCompra_1003\","
    "       LPAD(KORVA.SO_NUMERO(P.CNPJ_PAGAMENTO), 14, ' ') \"CNPJPg_1004\", 0 \"chave\""
    "  FROM KORVA_FIS.CTE_VALE_PEDAGIO P"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = P.ID_CTE"
    " WHERE P.ID_CTE = :id_cte AND C.TIPO_CTE IN (0, 3) AND " CTE_LAYOUT_2
    " ORDER BY P.ID_CTE_VALE_PEDAGIO";

// Layout 2.00 writes the whole vehicle; the later layouts only its plate
// as a taxpayer observation.
#define CTE_VEICULO_2(valor) "CASE WHEN " CTE_LAYOUT_2 " THEN " valor " END"
#define CTE_PROPRIETARIO(valor) "CASE WHEN " CTE_LAYOUT_2 " AND VE.TIPO_PROPRIEDADE_VEICULO = 'T' THEN " valor " END"
const char* const kSqlVeiculos =
    "SELECT * FROM ("
    "SELECT " CTE_VEICULO_2("VE.CODIGO_EQUIPAMENTO") " \"cInt_332\","
    "       " CTE_VEICULO_2("LPAD(VE.RENAVAM, 9, '0')") " \"renavam_333\","
    "       " CTE_VEICULO_2("VE.PLACA_VEICULO") " \"placa_334\","
    "       " CTE_VEICULO_2("NVL(VE.TARA_KG, 0)") " \"tara_335\","
    "       " CTE_VEICULO_2("NVL(VE.CAPACIDADE_KG, 0)") " \"capKG_336\","
    "       " CTE_VEICULO_2("NVL(VE.CAPACIDADE_M3, 0)") " \"capM3_337\","
    "       " CTE_VEICULO_2("VE.TIPO_PROPRIEDADE_VEICULO") " \"tpProp_338\","
    "       " CTE_VEICULO_2("CASE WHEN NVL(VE.TIPO_RODADO, '00') = '00' THEN 1 ELSE 0 END") " \"tpVeic_339\","
    "       " CTE_VEICULO_2("NVL(VE.TIPO_RODADO, '00')") " \"tpRod_340\","
    "       " CTE_VEICULO_2("NVL(VE.TIPO_CARROCERIA, '00')") " \"tpCar_341\","
    "       " CTE_VEICULO_2("VE.UF") " \"uf_342\","
    "       " CTE_PROPRIETARIO("CASE WHEN VE.TIPO_PESSOA_PROPRIETARIO = 'F' THEN LPAD(KORVA.SO_NUMERO(VE.CPF_CNPJ_PROPRIETARIO), 11, '0') END") " \"CPF_344\","
    "       " CTE_PROPRIETARIO("CASE WHEN VE.TIPO_PESSOA_PROPRIETARIO = 'J' THEN LPAD(KORVA.SO_NUMERO(VE.CPF_CNPJ_PROPRIETARIO), 14, '0') END") " \"CNPJ_345\","
    "       " CTE_PROPRIETARIO("LPAD(VE.RNTRC_PROPRIETARIO, 8, '0')") " \"RNTRC_346\","
    "       " CTE_PROPRIETARIO("VE.RAZAO_SOCIAL_PROPRIETARIO") " \"xNome_347\","
    "       " CTE_PROPRIETARIO("CASE WHEN UPPER(TRIM(VE.IE_PROPRIETARIO)) = 'ISENTO' THEN 'ISENTO' ELSE KORVA.SO_NUMERO(VE.IE_PROPRIETARIO) END") " \"IE_348\","
    "       " CTE_PROPRIETARIO("VE.UF_PROPRIETARIO") " \"UF_349\","
    "       " CTE_PROPRIETARIO("2") " \"tpProp_350\","
    "       CASE WHEN " CTE_LAYOUT_2 " THEN NULL ELSE 'PLACA' END \"xCampo_89\","
    "       CASE WHEN " CTE_LAYOUT_2 " THEN NULL ELSE VE.PLACA_VEICULO END \"xTexto_90\","
    "       VE.ID_CTE_VEICULO \"id_cte_veiculo\""
    "  FROM KORVA_FIS.CTE_VEICULO VE"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = VE.ID_CTE"
    " WHERE VE.ID_CTE = :id_cte AND C.TIPO_CTE IN (0, 3) AND ROWNUM <= 4)"
    " ORDER BY \"tpVeic_339\" DESC, \"id_cte_veiculo\"";

const char* const kSqlMotoristas =
    "SELECT CASE WHEN " CTE_LAYOUT_2 " THEN M.NOME END \"xNome_354\","
    "       CASE WHEN " CTE_LAYOUT_2 " THEN LPAD(KORVA.SO_NUMERO(M.CPF), 11, '0') END \"CPF_355\","
    "       CASE WHEN " CTE_LAYOUT_2 " THEN NULL ELSE 'MOTORISTA' END \"xCampo_89\","
    "       CASE WHEN " CTE_LAYOUT_2 " THEN NULL ELSE M.NOME END \"xTexto_90\","
    "       M.ID_CTE_MOTORISTA \"id_cte_motorista\""
    "  FROM KORVA_FIS.CTE_MOTORISTA M"
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = M.ID_CTE"
    " WHERE M.ID_CTE = :id_cte AND C.TIPO_CTE IN (0, 3)"
    " ORDER BY M.ID_CTE_MOTORISTA";

// The billing addresses of the CT-e's taker party (by TOMADOR_PAPEL); a
// party without one gives a row without EMAIL.
const char* const kSqlEnvEmail =
    "SELECT DECODE(C.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, 'Destinatário',"
    "              4, 'Tomador') ENTIDADE,"
    "       E.ID_ENTIDADE, E.NOME, TRIM(EE.EMAIL) EMAIL"
    "  FROM KORVA_FIS.CTE C"
    "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE,"
    "       1, C.EXPEDIDOR_ID_ENTIDADE, 2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE,"
    "       4, C.TOMADOR_ID_ENTIDADE)"
    "  LEFT JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE AND EE.TIPO_MAIL = 'FA'"
    " WHERE C.ID_CTE = :id_cte"
    " ORDER BY EE.ID_ENTIDADE_EMAIL";

// A group statement of the CT-e, reopened for it.
void cteReabre(db::Query* q, const char* parametro, const rtl::Variant& valor) {
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

// Each row of the open statement as its opening line, fields and closing line.
void cteBlocos(rtl::TStringList& tx2, db::Query* q, const char* abre, const char* fecha) {
    for (q->First(); !q->Eof(); q->Next()) {
        tx2.Add(abre);
        adicionarCamposTX2(tx2, *q);
        tx2.Add(fecha);
    }
}

// Vehicles and drivers: the later layouts' rows are taxpayer observations.
void cteBlocosObservacao(rtl::TStringList& tx2, db::Query* q, const char* abre, const char* fecha) {
    for (q->First(); !q->Eof(); q->Next()) {
        const bool observacao = !TextoAparado(q->FieldByName("xCampo_89")).empty();
        tx2.Add(observacao ? "incluirObsCont" : abre);
        adicionarCamposTX2(tx2, *q);
        tx2.Add(observacao ? "salvarObsCont" : fecha);
    }
}

}  // namespace

TX2CTe::TX2CTe(ui::Component* owner, Log log) : log_(std::move(log)) {
    const std::pair<db::Query**, std::pair<const char*, std::string>> consultas[] = {
        {&Q_TagsCTe, {"Q_TagsCTe", SqlTagsCTe()}},
        {&Q_TagsCTeInfNFe, {"Q_TagsCTeInfNFe", kSqlInfNFe}},
        {&Q_TagsCTeInfOutros, {"Q_TagsCTeInfOutros", kSqlInfOutros}},
        {&Q_TagsCTeCompPrest, {"Q_TagsCTeCompPrest", kSqlCompPrest}},
        {&Q_TagsCTeCarga, {"Q_TagsCTeCarga", kSqlCarga}},
        {&Q_TagsCTeSeguro, {"Q_TagsCTeSeguro", kSqlCTeSeguro}},
        {&Q_CTeDocAnteeriorEmissor, {"Q_CTeDocAnteeriorEmissor", SqlEmissorAnterior()}},
        {&Q_CteDocAnterior,
         {"Q_CteDocAnterior", SqlChavesAnteriores("chCTe_1410", kCteServicoComDocumentos)}},
        {&Q_TagsCTeDocMultimodal,
         {"Q_TagsCTeDocMultimodal", SqlChavesAnteriores("ChCTeMultimodal_1415", "C.TIPO_SERVICO = 4")}},
        {&Q_TagsCTeComplemento, {"Q_TagsCTeComplemento", kSqlComplemento}},
        {&Q_TagsCTeComplementoCompPrest, {"Q_TagsCTeComplementoCompPrest", kSqlComplementoCompPrest}},
        {&Q_TagsCTeValePedagio, {"Q_TagsCTeValePedagio", kSqlCTeValePedagio}},
        {&Q_TagsCTeVeiculos, {"Q_TagsCTeVeiculos", kSqlVeiculos}},
        {&Q_TagsCTeMotoristas, {"Q_TagsCTeMotoristas", kSqlMotoristas}},
        {&Q_EnvEmail, {"Q_EnvEmail", kSqlEnvEmail}},
        {&Qr_ReformaTributariaAtivaCTE,
         {"Qr_ReformaTributariaAtivaCTE",
          "SELECT KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA_CTE(:id_cte) TRIBUTARIA_ATIVA"
          "  FROM DUAL"}},
    };
    for (const auto& [q, def] : consultas) {
        *q = CriaConsulta(owner, def.first);
        (*q)->SQL.SetText(def.second);
    }
}

// A whole code of the table, at its own place: "S" or "PM" (a code's
// second letter and the next one's first) are no state.
bool TX2CTe::ufValida(const std::string& uf) {
    static const std::string kUFs = "SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO";
    if (uf.empty()) return true;
    const std::string maiuscula = rtl::UpperCase(uf);
    if (maiuscula.size() != 2) return false;
    for (size_t i = 0; i + 1 < kUFs.size(); i += 2)
        if (kUFs.compare(i, 2, maiuscula) == 0) return true;
    return false;
}

bool TX2CTe::validarTagsCTe(const std::string& numero, double idCte) {
    bool ok = true;
    bool primeiraFalha = true;
    auto falha = [&](const std::string& texto) {
        if (primeiraFalha) log_("", ui::clRed);
        primeiraFalha = false;
        log_("ERRO TAG CTe " + numero + texto, ui::clRed);
        ok = false;
    };
    const rtl::Variant id(idCte);
    Q_TagsCTeVeiculos->Close();
    Q_TagsCTeVeiculos->ParamByName("id_cte").SetValue(id);
    Q_TagsCTeVeiculos->Open();
    if (Q_TagsCTeVeiculos->IsEmpty())
        log_("ERRO CTE: " + numero + ". É necessário informar um veículo.", ui::clBlack);
    for (Q_TagsCTeVeiculos->First(); !Q_TagsCTeVeiculos->Eof(); Q_TagsCTeVeiculos->Next()) {
        std::string placa = TextoAparado(Q_TagsCTeVeiculos->FieldByName("placa_334"));
        if (placa.empty()) placa = TextoAparado(Q_TagsCTeVeiculos->FieldByName("xTexto_90"));
        if (TextoAparado(Q_TagsCTeVeiculos->FieldByName("capKG_336")).size() > 6)
            falha(".O campo Capacidade (KG) do Veículo " + placa + " ultrapassou 6 caracteres.");
        if (!ufValida(TextoAparado(Q_TagsCTeVeiculos->FieldByName("uf_342"))))
            falha(".O campo UF Placa do Veículo " + placa + " está incorreto.");
        if (!ufValida(TextoAparado(Q_TagsCTeVeiculos->FieldByName("UF_349"))))
            falha(".O campo UF do Proprietário do Veículo " + placa + " está incorreto.");
    }
    Q_TagsCTeVeiculos->Close();
    Q_TagsCTe->Close();
    // The checks read the ICMS group alone.
    LigaBinds(Q_TagsCTe->Params, {{"id_cte", id},
                                  {"hashCSRT", rtl::Variant(std::string())},
                                  {"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(0)}});
    Q_TagsCTe->Open();
    rtl::ScopeExit fecha([this] { Q_TagsCTe->Close(); });
    if (Q_TagsCTe->IsEmpty()) return ok;
    auto vazio = [&](const char* campo) { return TextoAparado(Q_TagsCTe->FieldByName(campo)).empty(); };
    // Each group's fields in the layout's order, so the log reads as the
    // clerk sees them on the CT-e; a reduction of 0.00 counts as empty.
    static const std::string kBase = ".O campo Base de Cálculo ICMS deverá ser preenchido.",
                             kAliquota = ".O campo Alíquota ICMS deverá ser preenchido.",
                             kValor = ".O campo Valor Imposto ICMS deverá ser preenchido.",
                             kReducao = ".O campo Alíquota Redução ICMS deverá ser preenchido.";
    struct Campo {
        const char* nome;
        const std::string* mensagem;
        bool zeroVazio;
    };
    const struct {
        const char* cst;
        std::vector<Campo> campos;
    } grupos[] = {
        {"cst_609", {{"vBC_610", &kBase, false}, {"pICMS_611", &kAliquota, false}, {"vICMS_612", &kValor, false}}},
        {"cst_613",
         {{"pRedBC_614", &kReducao, true},
          {"vBC_615", &kBase, false},
          {"pICMS_616", &kAliquota, false},
          {"vICMS_617", &kValor, false}}},
        {"cst_619",
         {{"vBCSTRet_620", &kBase, false}, {"vICMSSTRet_621", &kValor, false}, {"pICMSSTRet_622", &kAliquota, false}}}};
    for (const auto& g : grupos) {
        if (vazio(g.cst)) continue;
        for (const Campo& c : g.campos)
            if (vazio(c.nome) || (c.zeroVazio && TextoAparado(Q_TagsCTe->FieldByName(c.nome)) == "0.00"))
                falha(*c.mensagem);
    }
    return ok;
}

int TX2CTe::reformaTributariaAtivaCTe(double idCte) {
    try {
        cteReabre(Qr_ReformaTributariaAtivaCTE, "id_cte", rtl::Variant(idCte));
        rtl::ScopeExit fecha([this] { Qr_ReformaTributariaAtivaCTE->Close(); });
        return ComLinha(Qr_ReformaTributariaAtivaCTE) &&
                       Numero(Qr_ReformaTributariaAtivaCTE->FieldByName("TRIBUTARIA_ATIVA")) == 1
                   ? 1
                   : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void TX2CTe::montarTX2CTe(TCTe& cte, bool enviaHash) {
    cte.CTe.Clear();
    std::string hash = hashCSRTChave(enviaHash, cte.chave_acesso, [this](const std::string& l) { log_(l, ui::clRed); });
    const rtl::Variant id(cte.id_cte);
    const int reforma = reformaTributariaAtivaCTe(cte.id_cte);

    Q_TagsCTe->Close();
    LigaBinds(Q_TagsCTe->Params,
              {{"id_cte", id}, {"hashCSRT", rtl::Variant(hash)}, {"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)}});
    rtl::WipeSecret(hash);
    Q_TagsCTe->Open();
    rtl::ScopeExit fecha([this] { Q_TagsCTe->Close(); });
    cte.chave_acesso = Q_TagsCTe->IsEmpty() ? std::string() : rtl::Copy(Texto(Q_TagsCTe->FieldByName("id_3")), 4, 44);
    if (rtl::Trim(cte.chave_acesso).empty())
        throw rtl::Exception("Atenção! A Chave de acesso não foi gerada corretamente!");

    rtl::TStringList& tx2 = cte.CTe;
    tx2.Add("incluirCTe");
    adicionarCamposTX2(tx2, *Q_TagsCTe);
    tx2.Add("salvarCTe");

    // Transported documents: an NF-e carries no model, a paper invoice does.
    cteReabre(Q_TagsCTeInfNFe, "id_cte", id);
    for (Q_TagsCTeInfNFe->First(); !Q_TagsCTeInfNFe->Eof(); Q_TagsCTeInfNFe->Next()) {
        const bool nfe = TextoAparado(Q_TagsCTeInfNFe->FieldByName("mod_605")).empty();
        tx2.Add(nfe ? "incluirInfNFe" : "incluirInfNF");
        adicionarCamposTX2(tx2, *Q_TagsCTeInfNFe);
        tx2.Add(nfe ? "salvarInfNFe" : "salvarInfNF");
    }
    const std::pair<db::Query*, std::pair<const char*, const char*>> grupos[] = {
        {Q_TagsCTeInfOutros, {"incluirInfOutros", "salvarInfOutros"}},
        {Q_TagsCTeCompPrest, {"incluirComp", "salvarComp"}},
        {Q_TagsCTeCarga, {"incluirinfQ", "salvarinfQ"}},
        {Q_TagsCTeSeguro, {"incluirseg", "salvarseg"}}};
    for (const auto& [q, linhas] : grupos) {
        cteReabre(q, "id_cte", id);
        cteBlocos(tx2, q, linhas.first, linhas.second);
    }

    // Previous documents: the first issuer row, then one block per key.
    cteReabre(Q_CTeDocAnteeriorEmissor, "id_cte", id);
    if (!Q_CTeDocAnteeriorEmissor->IsEmpty()) {
        Q_CTeDocAnteeriorEmissor->First();
        tx2.Add("incluiremiDocAnt");
        adicionarCamposTX2(tx2, *Q_CTeDocAnteeriorEmissor);
        cteReabre(Q_CteDocAnterior, "id_cte", id);
        cteBlocos(tx2, Q_CteDocAnterior, "incluiridDocAntEle", "salvaridDocAntEle");
        tx2.Add("salvaremiDocAnt");
    }
    cteReabre(Q_TagsCTeDocMultimodal, "id_cte", id);
    cteBlocos(tx2, Q_TagsCTeDocMultimodal, "incluirinfCTeMultimodal", "salvarinfCTeMultimodal");

    // Value complements, each followed by its components.
    cteReabre(Q_TagsCTeComplemento, "id_cte", id);
    for (Q_TagsCTeComplemento->First(); !Q_TagsCTeComplemento->Eof(); Q_TagsCTeComplemento->Next()) {
        tx2.Add("incluirinfCTeComp");
        adicionarCamposTX2(tx2, *Q_TagsCTeComplemento);
        tx2.Add("salvarinfCTeComp");
        const double complemento = Numero(Q_TagsCTeComplemento->FieldByName("ID_CTE_COMPLEMENTO"));
        if (complemento <= 0) continue;
        cteReabre(Q_TagsCTeComplementoCompPrest, "id_cte_complemento", rtl::Variant(complemento));
        cteBlocos(tx2, Q_TagsCTeComplementoCompPrest, "incluircompComp", "salvarcompComp");
    }
    cteReabre(Q_TagsCTeValePedagio, "id_cte", id);
    cteBlocos(tx2, Q_TagsCTeValePedagio, "incluirvalePed", "salvarvalePed");
    cteReabre(Q_TagsCTeVeiculos, "id_cte", id);
    cteBlocosObservacao(tx2, Q_TagsCTeVeiculos, "incluirveic", "salvarveic");
    cteReabre(Q_TagsCTeMotoristas, "id_cte", id);
    cteBlocosObservacao(tx2, Q_TagsCTeMotoristas, "incluirmoto", "salvarmoto");

    adicionarEmailDestinatarioCTe(cte);

    // The text stays on the CT-e for later reference; the send does not
    // depend on it.
    try {
        ExecutaComando("UPDATE KORVA_FIS.CTE SET ARQUIVO_TX2 = :tx2 WHERE ID_CTE = :id_cte",
                       {{"tx2", rtl::Variant(tx2.Text())}, {"id_cte", id}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
}

void TX2CTe::adicionarEmailDestinatarioCTe(TCTe& cte) {
    cteReabre(Q_EnvEmail, "id_cte", rtl::Variant(cte.id_cte));
    std::string enderecos;
    for (Q_EnvEmail->First(); !Q_EnvEmail->Eof(); Q_EnvEmail->Next()) {
        const std::string email = TextoAparado(Q_EnvEmail->FieldByName("EMAIL"));
        if (email.empty()) {
            const std::string entidade = Texto(Q_EnvEmail->FieldByName("ENTIDADE"));
            log_("Email não enviado ao " + entidade, ui::clRed);
            log_("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\"", ui::clRed);
            log_(entidade + ": " + Texto(Q_EnvEmail->FieldByName("ID_ENTIDADE")) + " - " +
                          Texto(Q_EnvEmail->FieldByName("NOME")),
                      ui::clRed);
            continue;
        }
        if (!enderecos.empty()) enderecos += ",";
        enderecos += email;
    }
    Q_EnvEmail->Close();
    cte.CTe.Add("emaildestinatario=" + enderecos);
}

}  // namespace korva
