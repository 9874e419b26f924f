// The CF-e SAT client of the point of sale.
#include "edoc/common/U_SAT.h"

#include <cstdlib>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_SAT* F_SAT = nullptr;

namespace {

const char* kConexaoPdv = "Global_Library";

// The joins of the coupon's (C) client address: its rural property's (PR,
// city CIP) when it has one, else its register's (CL, city CIC).
#define KORVA_SAT_ENDERECO_CLIENTE                                                                  \
    "  LEFT JOIN KORVA_PDV.CLIENTE CL ON CL.ID_CLIENTE = C.ID_CLIENTE"                               \
    "  LEFT JOIN KORVA_FIN.CEP CEC ON CEC.CEP = CL.CEP"                                              \
    "  LEFT JOIN KORVA_FIN.CIDADE CIC ON CIC.CODIGO_CIDADE = CEC.CODIGO_CIDADE"                      \
    "  LEFT JOIN KORVA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL" \
    "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP"                                              \
    "  LEFT JOIN KORVA_FIN.CIDADE CIP ON CIP.CODIGO_CIDADE = CEP.CODIGO_CIDADE"

// The coupon, its register, the company's point-of-sale parameters and
// the client's (or rural property's) address.
const char* kCupomSAT =
    "SELECT C.NUMERO_CUPOM, C.CHAVE_ACESSO, C.SITUACAO, C.CRIACAO_USER, C.TIPO_EMISSAO_NFCE,"
    "       P.SEQUENCIAL_PDV, P.NFCE_IMPRESSORA, P.SAT_SERIE, P.SAT_PORTA, P.SAT_IP, P.SAT_VERSAO, P.SAT_SIGN_AC,"
    "       P.FORMA_IMPRESSAO, PAR.SAT_DELIMITADOR, PAR.CNPJ_SOFTWARE_HOUSE, PE.SAT_ID_MODELO_DOCUMENTO,"
    "       DECODE(C.CPF, '00000000000', 0, 1) INFORMADO_CLIENTE,"
    "       NVL2(C.ID_PROPRIEDADE_RURAL, PR.ENDERECO, CL.ENDERECO) CLI_END,"
    "       CL.BAIRRO CLI_BAIRRO,"
    "       INITCAP(TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, CIP.DESCRICAO, CIC.DESCRICAO))) CLI_MUNI,"
    "       NVL2(C.ID_PROPRIEDADE_RURAL, CIP.UF, CIC.UF) CLI_UF"
    "  FROM KORVA_PDV.CUPOM C"
    "  JOIN KORVA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV"
    "  LEFT JOIN KORVA_PDV.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    "  LEFT JOIN KORVA_PDV.PARAMETRO_EMPRESA PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    KORVA_SAT_ENDERECO_CLIENTE
    " WHERE C.ID_CUPOM = :id_cupom";

const char* kParametroPdv =
    "SELECT SAT_PORTA, SAT_IP, SEQUENCIAL_PDV, NFCE_IMPRESSORA, SAT_SERIE, FORMA_IMPRESSAO"
    "  FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = :sequencial_pdv";

// Digits of a registration as the server strips its punctuation.
#define KORVA_SAT_DIGITOS(x) "REPLACE(REPLACE(REPLACE(REPLACE(" x ", '.', ''), '-', ''), '/', ''), ' ', '')"

const char* kTagsSAT =
    "SELECT TRIM(P.SAT_VERSAO) \"versaoDadosEnt_A03\","
    "       DECODE(PAR.IDENTIFICACAO_AMBIENTE_NFCE, 2, '22222222222222', PAR.CNPJ_SOFTWARE_HOUSE) \"CNPJ_B11\","
    "       TRIM(P.SAT_SIGN_AC) \"signAC_B12\","
    "       LPAD(C.SEQUENCIAL_PDV, 3, '0') \"numeroCaixa_B14\","
    "       DECODE(PAR.IDENTIFICACAO_AMBIENTE_NFCE, 2, '11111111111111',"
    "              LPAD(" KORVA_SAT_DIGITOS("E.CGC") ", 14, '0')) \"CNPJ_C02\","
    "       DECODE(PAR.IDENTIFICACAO_AMBIENTE_NFCE, 2, '111111111111',"
    "              NVL(" KORVA_SAT_DIGITOS("E.INSCRICAO_ESTADUAL") ", ' ')) \"IE_C12\","
    "       ' ' \"IM_C13\", ' ' \"cRegTribISSQN_C15\", 'N' \"indRatISSQN_C16\","
    "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN"
    "              CASE WHEN C.CPF IS NULL THEN NULL ELSE " KORVA_SAT_DIGITOS("PR.CNPJ_PROPRIEDADE") " END"
    "            WHEN LENGTH(C.CPF) = 14 AND C.CPF <> '00000000000' AND NVL(CL.UF, ' ') <> 'EX' THEN C.CPF"
    "            ELSE ' ' END \"CNPJ_E02\","
    "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN NULL"
    "            WHEN C.CPF IS NULL OR NVL(CL.UF, ' ') = 'EX' OR C.CPF = '00000000000' OR LENGTH(C.CPF) >= 14"
    "              THEN NULL"
    "            ELSE C.CPF END \"CPF_E03\","
    "       CL.RAZAO_SOCIAL \"XNOME_E04\","
    "       DECODE(C.CPF, '00000000000', NULL, TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, PR.ENDERECO, CL.ENDERECO)))"
    "         \"xLgr_G02\","
    "       DECODE(C.CPF, '00000000000', NULL,"
    "              NVL(TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, PR.NUMERO, CL.NUMERO)), 'S/N')) \"nro_G03\","
    "       NULL \"xCpl_G04\","
    "       DECODE(C.CPF, '00000000000', NULL, TRIM(CL.BAIRRO)) \"xBairro_G05\","
    "       DECODE(C.CPF, '00000000000', NULL,"
    "              INITCAP(TRIM(NVL2(C.ID_PROPRIEDADE_RURAL, CIP.DESCRICAO, CIC.DESCRICAO)))) \"xMun_G06\","
    "       DECODE(C.CPF, '00000000000', NULL, NVL2(C.ID_PROPRIEDADE_RURAL, CIP.UF, CIC.UF)) \"UF_G07\","
    "       KORVA_PDV.FORMAT_VALOR_NFCE(CASE WHEN NVL(C.VALOR_APROXIMADO_TRIBUTOS, 0) > 0"
    "                                        THEN C.VALOR_APROXIMADO_TRIBUTOS ELSE C.VALOR_TOTAL_TRIBUTOS END, 2)"
    "         \"vCFeLei12741_W22\","
    "       '#FIM TAGS#' FIM"
    "  FROM KORVA_PDV.CUPOM C"
    "  JOIN KORVA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV"
    "  LEFT JOIN KORVA_PDV.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    KORVA_SAT_ENDERECO_CLIENTE
    " WHERE C.ID_CUPOM = :P_ID_CUPOM";

#define KORVA_SAT_FMT(x, n) "KORVA_PDV.FORMAT_VALOR_NFCE(" x ", " #n ")"
// The PIS or COFINS situations (`cst` the item's column) whose base and rate
// the coupon carries.
#define KORVA_SAT_PIS_BASE(cst) cst " IN ('01','02') OR " cst " NOT IN ('01','02','03','04','06','07','08','09')"
#define KORVA_SAT_ICMS_ORIGEM                                                                                         \
    "'000','010','020','030','040','041','050','051','060','070','090','100','101','102','110','120','130','140',"   \
    "'141','150','151','160','170','190','200','201','202','210','220','230','240','241','250','251','260','270',"   \
    "'290','500','900'"
#define KORVA_SAT_ICMS_CST                                                                                            \
    "'000','010','020','030','040','041','050','051','060','070','090','100','110','120','130','140','141','150',"   \
    "'151','160','170','190','200','210','220','230','240','241','250','251','260','270','290'"
#define KORVA_SAT_ICMS_ALIQUOTA                                                                                       \
    "'000','010','020','051','070','090','100','110','120','151','170','190','200','210','220','251','270','290',"   \
    "'900'"

const char* kTagsSatItem =
    "SELECT ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_INS, I.ID_CUPOM_ITEM) \"nItem_H02\","
    "       PR.CODIGO_PRODUTO \"cProd_I02\", NULL \"cEAN_I03\", PR.DESCRICAO \"xProd_I04\","
    "       CASE WHEN CF.CODIGO_NCM = '99' THEN CF.CODIGO_NCM"
    "            ELSE LPAD(TRIM(REPLACE(CF.CODIGO_NCM, '.', '')), 8, '0') END \"NCM_I05\","
    "       LPAD(REPLACE(CF.CODIGO_CEST, '.', ''), 7, '0') \"CEST_I05C\","
    "       I.CODIGO_NATUREZA_OPERACAO \"CFOP_I06\", PR.CODIGO_UNIDADE_MEDIDA \"uCom_I07\","
    "       " KORVA_SAT_FMT("I.QUANTIDADE", 4) " \"qCom_I08\","
    "       " KORVA_SAT_FMT("I.VALOR_UNITARIO", 2) " \"vUnCom_I09\","
    "       'A' \"indRegra_I11\","
    "       CASE WHEN NVL(I.VALOR_DESCONTO, 0) = 0 AND NVL(I.VALOR_DESCONTO_VENDA, 0) = 0 THEN NULL"
    "            ELSE " KORVA_SAT_FMT("NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_VENDA, 0)", 2) " END \"vDesc_I12\","
    "       CASE WHEN NVL(I.VALOR_ACRESCIMO, 0) = 0 AND NVL(I.VALOR_ACRESCIMO_VENDA, 0) = 0 THEN NULL"
    "            ELSE " KORVA_SAT_FMT("NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0)", 2) " END"
    "         \"vOutro_I13\","
    "       " KORVA_SAT_FMT("CASE WHEN NVL(I.VALOR_APROXIMADO_TRIBUTOS, 0) > 0 THEN I.VALOR_APROXIMADO_TRIBUTOS"
                            " ELSE I.VALOR_TOTAL_TRIBUTOS END", 2) " \"VITEM12741_M02\","
    "       CASE WHEN I.ICMS_CST IN (" KORVA_SAT_ICMS_ORIGEM ") THEN DECODE(I.ORIGEM, 9, 0, I.ORIGEM) END"
    "         \"Orig_N06\","
    "       CASE WHEN I.ICMS_CST IN (" KORVA_SAT_ICMS_CST ") THEN SUBSTR(I.ICMS_CST, 2, 2) END \"CST_N07\","
    "       CASE WHEN I.ICMS_CST IN (" KORVA_SAT_ICMS_ALIQUOTA ") THEN " KORVA_SAT_FMT("I.ICMS_ALIQUOTA", 2) " END"
    "         \"pICMS_N08\","
    "       CASE WHEN I.ICMS_CST IN ('101','102','201','202','500','900') THEN SUBSTR(I.ICMS_CST, 2, 2) END"
    "         \"CSOSN_N10\","
    "       I.PIS_CST \"CST_Q07\","
    "       CASE WHEN " KORVA_SAT_PIS_BASE("I.PIS_CST") " THEN " KORVA_SAT_FMT("I.PIS_BASE_CALCULO", 2) " END"
    "         \"vBC_Q08\","
    "       CASE WHEN " KORVA_SAT_PIS_BASE("I.PIS_CST") " THEN " KORVA_SAT_FMT("I.PIS_ALIQUOTA / 100", 4) " END"
    "         \"pPIS_Q09\","
    "       CASE WHEN I.PIS_CST = '03' THEN TO_CHAR(I.QUANTIDADE) END \"qBCProd_Q11\","
    "       CASE WHEN I.PIS_CST = '03' THEN " KORVA_SAT_FMT("I.PIS_VALOR", 2) " END \"vAliqProd_Q12\","
    "       I.COFINS_CST \"CST_S07\","
    "       CASE WHEN " KORVA_SAT_PIS_BASE("I.COFINS_CST") " THEN " KORVA_SAT_FMT("I.COFINS_BASE_CALCULO", 2) " END"
    "         \"vBC_S08\","
    "       CASE WHEN " KORVA_SAT_PIS_BASE("I.COFINS_CST") " THEN " KORVA_SAT_FMT("I.COFINS_ALIQUOTA / 100", 4) " END"
    "         \"pCOFINS_S09\","
    "       CASE WHEN I.COFINS_CST = '03' THEN " KORVA_SAT_FMT("I.QUANTIDADE", 2) " END \"qBCProd_S11\","
    "       CASE WHEN I.COFINS_CST = '03' THEN " KORVA_SAT_FMT("I.COFINS_VALOR", 2) " END \"vAliqProd_S12\","
    "       NULL \"vDeducISSQN_U02\", NULL \"vAliq_U04\", NULL \"cMunFG_U06\", NULL \"cListServ_U07\","
    "       NULL \"cServTribMun_U08\", NULL \"cNatOp_U09\", NULL \"indIncFisc_U10\", NULL \"infAdProd_V01\","
    "       '#FIM TAGS#' FIM"
    "  FROM KORVA_PDV.CUPOM_ITEM I"
    "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL"
    " WHERE I.ID_CUPOM = :P_ID_CUPOM"
    " ORDER BY I.SEQUENCIAL_INS, I.ID_CUPOM_ITEM";

// Card receipts confirmed and not undone, typed receipts, then cash (with
// the change given back).
const char* kTagsRecebCupom =
    "SELECT \"cMP_WA03\", \"vMP_WA04\", \"cAdmC_WA05\", FIM FROM ("
    " SELECT 1 ORDEM, R.ID_CUPOM_RECEBIMENTO, F.CODIGO_FORMA_PGTO_SEFAZ \"cMP_WA03\","
    "        " KORVA_SAT_FMT("R.VALOR", 2) " \"vMP_WA04\", NULL \"cAdmC_WA05\", '#FIM TAGS#' FIM"
    "   FROM KORVA_PDV.CUPOM_RECEBIMENTO R JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO"
    "  WHERE R.ID_CUPOM = :P_ID_CUPOM AND R.ORIGEM = 'T' AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01'"
    "    AND EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO"
    "                AND T.TIPO = 'CRT')"
    "    AND NOT EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO"
    "                    AND T.TIPO = 'CNC')"
    " UNION ALL"
    " SELECT 2, R.ID_CUPOM_RECEBIMENTO, F.CODIGO_FORMA_PGTO_SEFAZ, " KORVA_SAT_FMT("R.VALOR", 2) ", NULL, '#FIM TAGS#'"
    "   FROM KORVA_PDV.CUPOM_RECEBIMENTO R JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO"
    "  WHERE R.ID_CUPOM = :P_ID_CUPOM AND NVL(R.ORIGEM, 'M') = 'M' AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01'"
    " UNION ALL"
    " SELECT 3, R.ID_CUPOM_RECEBIMENTO, F.CODIGO_FORMA_PGTO_SEFAZ,"
    "        " KORVA_SAT_FMT("R.VALOR + NVL(C.VALOR_TROCO, 0)", 2) ", NULL, '#FIM TAGS#'"
    "   FROM KORVA_PDV.CUPOM_RECEBIMENTO R JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO"
    "   JOIN KORVA_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM"
    "  WHERE R.ID_CUPOM = :P_ID_CUPOM AND NVL(R.ORIGEM, 'M') = 'M' AND F.CODIGO_FORMA_PGTO_SEFAZ = '01'"
    ") ORDER BY ORDEM, ID_CUPOM_RECEBIMENTO";

const char* kAtualizaTX2 = "BEGIN UPDATE KORVA_PDV.CUPOM SET TXT2 = :TXT2 WHERE ID_CUPOM = :ID_CUPOM; END;";

const char* kAtualizaCupom =
    "BEGIN"
    " UPDATE KORVA_PDV.CUPOM SET SITUACAO = :SITUACAO, CHAVE_ACESSO = :CHAVE_ACESSO,"
    "        NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO, SERIE_NFE = :SERIE_NFE,"
    "        DATA_AUTORIZACAO = CASE WHEN :SITUACAO = 'A'"
    "                                THEN NVL(DATA_AUTORIZACAO, TO_DATE(:DATA_EMISSAO, 'DD/MM/YYYY HH24:MI:SS'))"
    "                                ELSE DATA_AUTORIZACAO END"
    "  WHERE ID_CUPOM = :ID_CUPOM AND NVL(SITUACAO, ' ') <> :SITUACAO;"
    " END;";

std::unique_ptr<db::Query> ConsultaPdv(const char* sql, db::Database* base) {
    auto q = std::make_unique<db::Query>(std::string(kConexaoPdv));
    if (base) q->SetDatabase(base);
    q->SQL.SetText(sql);
    return q;
}

// The n-th field (from 1) of an answer split by the delimiter.
std::string CampoSAT(const std::string& texto, const std::string& delimitador, int n) {
    size_t inicio = 0;
    for (int i = 1; i < n; ++i) {
        const size_t d = texto.find(delimitador, inicio);
        if (d == std::string::npos) return {};
        inicio = d + delimitador.size();
    }
    const size_t fim = texto.find(delimitador, inicio);
    return texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// The rest of the answer from the n-th delimiter on, that delimiter included.
std::string RestoSAT(const std::string& texto, const std::string& delimitador, int n) {
    size_t pos = 0;
    for (int i = 1; i <= n; ++i) {
        pos = texto.find(delimitador, i == 1 ? 0 : pos + delimitador.size());
        if (pos == std::string::npos) return {};
    }
    return texto.substr(pos);
}

std::string VariavelSAT(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? v : "";
}

}  // namespace

ConfiguracaoSAT& ConfiguracaoCookieSAT() {
    static ConfiguracaoSAT c{VariavelSAT("KORVA_SAT_CNPJ"), VariavelSAT("KORVA_SAT_GRUPO"),
                             VariavelSAT("KORVA_SAT_USUARIO"), VariavelSAT("KORVA_SAT_SENHA")};
    return c;
}

// ---- TF_SAT

TF_SAT::TF_SAT(ui::Component* owner) : ui::Form(owner) {
    Name = "F_SAT";
    Caption = "SAT";
    db::Database* pdv = db::FindConnection(kConexaoPdv);
    Q_PDV_CUPOM = ConsultaPdv(kCupomSAT, pdv);
    Q_PDV_CUPOM_DBE = std::make_unique<db::Query>(std::string("Data_Base"));
    Q_PDV_CUPOM_DBE->SQL.SetText(kCupomSAT);
    Q_PARAMETRO_PDV = ConsultaPdv(kParametroPdv, pdv);
    Q_TagsSAT = ConsultaPdv(kTagsSAT, pdv);
    Q_TagsSatItem = ConsultaPdv(kTagsSatItem, pdv);
    Q_TagsRecebCupom = ConsultaPdv(kTagsRecebCupom, pdv);
    IdHTTP1 = std::make_unique<net::HttpClient>();
}

TF_SAT::~TF_SAT() {
    if (F_SAT == this) F_SAT = nullptr;
}

void TF_SAT::GerarTags(rtl::TStringList& arquivo, db::Dataset& Q_Tags) {
    for (int i = 0; i < Q_Tags.FieldCount(); ++i) {
        db::Field& campo = Q_Tags.Fields(i);
        if (rtl::UpperCase(campo.FieldName()) == "FIM") break;
        if (campo.IsNull()) continue;
        arquivo.Add(campo.FieldName() + "=" + rtl::Trim(TextoEmUmaLinha(ReplaceCaracteres(campo.AsString()))));
    }
}

std::string TF_SAT::ReplaceCaracteres(const std::string& value) {
    static const std::u32string de = U"áçéíóúàèìòùâêîôûãõëüÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕËÜºª";
    static const std::string para = "aceiouaeiouaeiouaoeuACEIOUAEIOUAEIOUAOEU..";
    std::string out;
    out.reserve(value.size());
    char32_t cp;
    for (size_t i = 0; i < value.size();) {
        const size_t antes = i;
        rtl::DecodeUtf8(value, i, cp);
        const size_t k = de.find(cp);
        if (k != std::u32string::npos)
            out += para[k];
        else
            out.append(value, antes, i - antes);
    }
    return out;
}

// ---- TSAT

namespace {
// A client refused while being made frees the container it made.
void LiberaSATCriado(bool criado) {
    if (!criado || !F_SAT) return;
    TF_SAT* f = F_SAT;
    F_SAT = nullptr;
    delete f;
}
}  // namespace

TSAT::TSAT(double id_cupom, TTipoConexao tipoConexao) {
    const bool criado = !F_SAT;
    if (criado) F_SAT = new TF_SAT(nullptr);
    rtl::ScopeFail libera([criado] { LiberaSATCriado(criado); });
    db::Query& q = tipoConexao == tcDBE ? *F_SAT->Q_PDV_CUPOM : *F_SAT->Q_PDV_CUPOM_DBE;
    if (tipoConexao == tcDBE) q.SetDatabase(&db::ConnectionByName(kConexaoPdv));
    LeRegistroPdv(q, "id_cupom", id_cupom);
    FNumeroCupom = Texto(q.FieldByName("NUMERO_CUPOM"));
    FDelimitador = Texto(q.FieldByName("SAT_DELIMITADOR"));
    FIdCupom = rtl::FloatToStr(id_cupom);
    struct Exigido {
        bool falta;
        const char* mensagem;
    };
    const Exigido exigidos[] = {
        {FDelimitador.empty(),
         "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na "
         "korva_pdv.parametros campo sat_delimitador."},
        {TextoAparado(q.FieldByName("CNPJ_SOFTWARE_HOUSE")).empty(), "O CNPJ da Software House não está parametrizado."},
        {TextoAparado(q.FieldByName("SAT_VERSAO")).empty(), "A versão do SAT utilizado não está parametrizada."},
        {TextoAparado(q.FieldByName("SAT_ID_MODELO_DOCUMENTO")).empty(),
         "O modelo de documento utilizado para o SAT não está parametrizado."},
        {TextoAparado(q.FieldByName("SAT_SIGN_AC")).empty(), "A assinatura do SAT não está parametrizada."},
    };
    for (const Exigido& e : exigidos)
        if (e.falta) throw rtl::Exception(e.mensagem);
    if (Numero(q.FieldByName("INFORMADO_CLIENTE")) != 1) return;
    const Exigido cliente[] = {
        {TextoAparado(q.FieldByName("CLI_UF")).empty(),
         "A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."},
        {TextoAparado(q.FieldByName("CLI_MUNI")).empty(),
         "O município do cliente não foi informado. Por favor verifique se o município está informado no cadastro do "
         "cliente."},
        {TextoAparado(q.FieldByName("CLI_BAIRRO")).empty(),
         "O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do "
         "cliente."},
        {TextoAparado(q.FieldByName("CLI_END")).empty(),
         "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro do "
         "cliente."},
    };
    for (const Exigido& e : cliente)
        if (e.falta) throw rtl::Exception(e.mensagem);
}

TSAT::TSAT(double sequencialPDV) {
    const bool criado = !F_SAT;
    if (criado) F_SAT = new TF_SAT(nullptr);
    rtl::ScopeFail libera([criado] { LiberaSATCriado(criado); });
    db::Query& q = *F_SAT->Q_PARAMETRO_PDV;
    q.SetDatabase(&db::ConnectionByName(kConexaoPdv));
    LeRegistroPdv(q, "sequencial_pdv", sequencialPDV);
}

void TSAT::LeRegistroPdv(db::Query& q, const char* parametro, double valor) {
    q.Close();
    q.ParamByName(parametro).SetValue(rtl::Variant(valor));
    q.Open();
    FPortaSat = TextoAparado(q.FieldByName("SAT_PORTA"));
    FIpSat = TextoAparado(q.FieldByName("SAT_IP"));
    FSequencialPDV = Numero(q.FieldByName("SEQUENCIAL_PDV"));
    FNomeImpressora = Texto(q.FieldByName("NFCE_IMPRESSORA"));
    FSerie = Texto(q.FieldByName("SAT_SERIE"));
    FFormaImpressao = Texto(q.FieldByName("FORMA_IMPRESSAO"));
    if (FPortaSat.empty() || FIpSat.empty())
        throw rtl::Exception(
            "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.");
}

TSAT::~TSAT() {
    if (!F_SAT) return;
    for (db::Query* q : {F_SAT->Q_PDV_CUPOM.get(), F_SAT->Q_PARAMETRO_PDV.get(), F_SAT->Q_TagsSAT.get(),
                         F_SAT->Q_TagsSatItem.get(), F_SAT->Q_TagsRecebCupom.get()})
        q->Close();
    TF_SAT* f = F_SAT;
    F_SAT = nullptr;
    delete f;
}

std::string TSAT::BaseSAT() const {
    // The manager's rule: https unless the register's address names http.
    if (rtl::StartsText("http://", FIpSat) || rtl::StartsText("https://", FIpSat)) return FIpSat + ":" + FPortaSat;
    return "https://" + FIpSat + ":" + FPortaSat;
}

std::string TSAT::Requisicao(const std::string& caminho, const std::string* corpo) {
    ConfiguracaoSAT& c = ConfiguracaoCookieSAT();
    if (c.Cnpj.empty() || c.Grupo.empty() || c.Usuario.empty() || c.Senha.empty())
        throw rtl::Exception(
            "Os dados de acesso ao Gerenciador e-Doc do SAT (CNPJ, grupo, usuário e senha) não estão configurados.");
    net::HttpClient& http = *F_SAT->IdHTTP1;
    http.Tls.CaBundleFile = CaBundleManagerEDoc();
    std::string cookie = "ManagerAPIWeb=cnpj=" + c.Cnpj + "&grupo=" + c.Grupo + "&usuario=" + c.Usuario +
                         "&senha=" + c.Senha + ";";
    // The charset goes on the content type; no Content-Encoding header is sent.
    http.CustomHeaders = {{"Accept", "*/*"}, {"Content-Language", "pt-br"}, {"Cookie", cookie}};
    rtl::WipeSecret(cookie);
    rtl::ScopeExit esquece([&http] {
        for (auto& [nome, valor] : http.CustomHeaders) rtl::WipeSecret(valor);
        http.CustomHeaders.clear();
    });
    const std::string url = BaseSAT() + caminho;
    const net::HttpResponse r = corpo ? http.Post(url, *corpo, "application/x-www-form-urlencoded; charset=utf-8")
                                      : http.Get(url, {{"Content-Type", "text/html; charset=utf-8"}});
    return r.Body;
}

void TSAT::ValidarExcecao(const std::string& retorno) {
    if (rtl::UpperCase(retorno).find("EXCEPTION") == std::string::npos) return;
    std::string resto = retorno;
    for (int i = 0; i < 2; ++i) {
        const size_t d = resto.find(FDelimitador);
        resto = d == std::string::npos ? std::string() : resto.substr(d + FDelimitador.size());
    }
    throw rtl::Exception(" " + resto);
}

void TSAT::ExigeDelimitador(const std::string& retorno) const {
    if (FDelimitador.empty() || retorno.find(FDelimitador) == std::string::npos)
        throw rtl::Exception(
            "O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do "
            "Delimitador configurado no NeverStop, por favor verifique.");
}

std::string TSAT::LerProtocoloESituacao(const std::string& retorno, int campoSituacao) {
    ExigeDelimitador(retorno);
    FProtocolo = CampoSAT(retorno, FDelimitador, 1);
    FStat = CampoSAT(retorno, FDelimitador, campoSituacao);
    FDescricao = RestoSAT(retorno, FDelimitador, campoSituacao);
    return FStat;
}

std::string TSAT::LerRetornoEnvio(const std::string& retorno) {
    LerProtocoloESituacao(retorno, 3);
    FChave = CampoSAT(retorno, FDelimitador, 2);
    return FStat;
}

std::string TSAT::LerRetornoCancelamento(const std::string& retorno) { return LerProtocoloESituacao(retorno, 2); }

std::string TSAT::LerRetornoConsulta(const std::string& retorno) {
    ExigeDelimitador(retorno);
    FChave = CampoSAT(retorno, FDelimitador, 1);
    FStat = CampoSAT(retorno, FDelimitador, 3);
    const std::string data = rtl::StringReplace(CampoSAT(retorno, FDelimitador, 5), "-", "", rtl::rfReplaceAll);
    FDataEmissao = data.size() >= 8 ? data.substr(6, 2) + "/" + data.substr(4, 2) + "/" + data.substr(0, 4) : "";
    FHoraEmissao = CampoSAT(retorno, FDelimitador, 6);
    FNumeroCupomConsulta = CampoSAT(retorno, FDelimitador, 7);
    FNumeroCupom = FNumeroCupomConsulta;
    FDescricao = CampoSAT(retorno, FDelimitador, 10);
    return FStat;
}

void TSAT::GerarTX2Sat(int, TNFCe& rCFe, db::Dataset& q_Parametros, ui::ColorLog*) {
    rCFe.NFCe.Clear();
    db::Query& tags = *F_SAT->Q_TagsSAT;
    db::Database& pdv = db::ConnectionByName(kConexaoPdv);
    rtl::ScopeExit fecha([&tags] { tags.Close(); });
    rCFe.NFCe.Add("Formato=tx2");
    rCFe.NFCe.Add("IdIntegracao=" + FIdCupom);
    // Each tag query of the coupon, opened on the register's connection.
    auto abre = [&](db::Query& q) -> db::Query& {
        q.SetDatabase(&pdv);
        q.Close();
        q.ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(rCFe.id_NFCe));
        q.Open();
        return q;
    };
    rCFe.NFCe.Add("INCLUIR");
    abre(tags);
    if (!tags.IsEmpty()) F_SAT->GerarTags(rCFe.NFCe, tags);
    db::Query& itens = abre(*F_SAT->Q_TagsSatItem);
    for (itens.First(); !itens.Eof(); itens.Next()) {
        rCFe.NFCe.Add("INCLUIRITEM");
        F_SAT->GerarTags(rCFe.NFCe, itens);
        rCFe.NFCe.Add("SALVARITEM");
    }
    db::Query& pagamentos = abre(*F_SAT->Q_TagsRecebCupom);
    for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next()) {
        rCFe.NFCe.Add("INCLUIRPARTE=PAGAMENTO");
        F_SAT->GerarTags(rCFe.NFCe, pagamentos);
        rCFe.NFCe.Add("SALVARPARTE=PAGAMENTO");
    }
    if (Texto(q_Parametros.FieldByName("FORMA_IMPRESSAO")) == "E" &&
        !Texto(q_Parametros.FieldByName("NFCE_IMPRESSORA")).empty())
        rCFe.NFCe.Add("Impressora=" + Texto(q_Parametros.FieldByName("NFCE_IMPRESSORA")));
    rCFe.NFCe.Add("SALVAR");
}

void TSAT::AtualizarTX2(const std::string& texto) {
    try {
        db::Query q{std::string(kConexaoPdv)};
        q.SetDatabase(&db::ConnectionByName(kConexaoPdv));
        q.SQL.SetText(kAtualizaTX2);
        q.ParamByName("TXT2").SetAsMemo(texto);
        q.ParamByName("ID_CUPOM").SetValue(rtl::Variant(rtl::StrToFloat(FIdCupom)));
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao atualizar o TX2!\r") + e.what());
    }
}

void TSAT::AtualizarCupom(const std::string& situacao) {
    try {
        db::Query q{std::string(kConexaoPdv)};
        q.SetDatabase(&db::ConnectionByName(kConexaoPdv));
        q.SQL.SetText(kAtualizaCupom);
        q.ParamByName("SITUACAO").SetValue(rtl::Variant(situacao));
        q.ParamByName("CHAVE_ACESSO").SetValue(rtl::Variant(FChave));
        q.ParamByName("NUMERO_DOCUMENTO").SetValue(rtl::Variant(FNumeroCupomConsulta));
        q.ParamByName("SERIE_NFE").SetValue(rtl::Variant(FSerie));
        q.ParamByName("DATA_EMISSAO").SetValue(rtl::Variant(FDataEmissao + " " + FHoraEmissao));
        q.ParamByName("ID_CUPOM").SetValue(rtl::Variant(rtl::StrToFloat(FIdCupom)));
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Falha ao atualizar o cupom! ") + e.what());
    }
}

TRetornoManager TSAT::ConsultarCFeSAT() {
    TRetornoManager r;
    const std::string resposta =
        Requisicao("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=" + FIdCupom, nullptr);
    if (resposta.empty())
        throw rtl::Exception("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT");
    if (rtl::ContainsText(resposta, "Nenhum registro foi encontrado"))
        throw TRegistroNaoEncontrado("O Cupom Consultado não foi encontrado no SAT.");
    ValidarExcecao(resposta);
    LerRetornoConsulta(resposta);
    r.numero_documento = FNumeroCupomConsulta;
    r.chaveAcesso = FChave;
    if (FStat == "06000") {
        r.situacao = "A";
        r.codigoRetorno = "100";
        r.descricaoRetorno = "Autorizado o uso da CFe pelo SAT.";
    } else if (FStat == "07000") {
        r.situacao = "C";
        r.codigoRetorno = "101";
        r.descricaoRetorno = "Cancelamento Homologado pelo SAT.";
    }
    AtualizarCupom(r.situacao);
    return r;
}

TRetornoManager TSAT::CancelarCFESAT(const std::string& Chave_Acesso, const std::string&) {
    TRetornoManager r;
    const std::string corpo = net::FormEncode("chavenota=" + Chave_Acesso);
    const std::string resposta = Requisicao("/ManagerAPIWeb/nfce/cancela", &corpo);
    ValidarExcecao(resposta);
    LerRetornoCancelamento(resposta);
    if (FStat == "07000") {
        r.situacao = "C";
        r.descricaoRetorno = FDescricao;
    } else {
        r.situacao.clear();
        r.descricaoRetorno = "\r Problema ao Cancelar CFe pelo SAT. \r" + FStat + ": " + FDescricao;
    }
    return r;
}

std::string TSAT::ImprimirCFE(const std::string& chaveAcesso) {
    if (FFormaImpressao != "E") {
        const std::string url = Requisicao(
            "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + net::FormEncode(chaveAcesso) + "&Url=1&ModoImpressao=PDF",
            nullptr);
        const std::string pdf = F_SAT->IdHTTP1->Get(rtl::Trim(url)).Body;
        const std::string arquivo = rtl::SafeJoin(rtl::TempFolder(), chaveAcesso + ".pdf");
        rtl::WriteFileBytes(arquivo, pdf);
        ImprimeArquivo(arquivo);
        return url;
    }
    std::string caminho = "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + net::FormEncode(chaveAcesso) +
                          "&Url=0&ModoImpressao=impressora";
    if (!FNomeImpressora.empty()) caminho += "&Impressora=" + net::FormEncode(FNomeImpressora);
    caminho += "&quantidade=1";
    return Requisicao(caminho, nullptr);
}

TRetornoManager TSAT::enviarCFESat(int vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros, ui::ColorLog* mmFita) {
    try {
        GerarTX2Sat(vExisteCST900, rCFe, q_Parametros, mmFita);
        const std::string corpo = net::FormEncode(rCFe.NFCe.Text());
        const std::string resposta = Requisicao("/ManagerAPIWeb/nfce/envia", &corpo);
        AtualizarTX2(rCFe.NFCe.Text());
        ValidarExcecao(resposta);
        if (resposta.empty())
            throw rtl::Exception("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT");
        if (LerRetornoEnvio(resposta) != "06000") throw rtl::Exception("Problema ao Enviar CFe ao SAT: " + resposta);
        TRetornoManager r = ConsultarCFeSAT();
        ImprimirCFE(FChave);
        return r;
    } catch (const std::exception& e) {
        throw rtl::Exception(
            std::string("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r") + e.what());
    }
}

}  // namespace korva
