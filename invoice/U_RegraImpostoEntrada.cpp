// The entry-tax rule lookups: one statement per tax, a union of one branch
// per precedence tier, ordered by tier and then by key so that equal rules
// of one tier always give the same answer.
#include "invoice/U_RegraImpostoEntrada.h"

#include <string>

#include "platform/db/query.h"

namespace korva {

namespace {

// How a tier tests one selector of the rule.
enum class Teste {
    Chave,        // the column equals the caller's value
    NaoInformado, // nvl(column, 0) = 0
    Qualquer,     // not tested
    ChaveNvl,     // nvl(column, 0) = nvl(key, 0)
    ColunaNvl,    // nvl(column, 0) = key
};

struct Regra {
    const char* tabela;
    const char* chave;                          // the rule table's key column
    std::vector<const char*> fixos;             // selectors every tier requires equal
    std::vector<const char*> seletores;         // the selectors the tiers vary
    std::vector<std::vector<Teste>> niveis;     // one row per tier, one cell per selector
    std::vector<const char*> colunas;           // the result's select list, in order
};

using T = Teste;

const Regra kICMS{
    "korva_fis.parametro_imp_ent_icms",
    "id_parametro_imp_ent_icms",
    {"sequencial_categoria_entrada", "uf_origem", "uf_destino"},
    {"natureza_estabelecimento", "enquadramento_estabelecimento", "id_classificacao_fiscal"},
    {{T::Chave, T::Chave, T::Chave},
     {T::Chave, T::Chave, T::NaoInformado},
     {T::Chave, T::NaoInformado, T::Chave},
     {T::NaoInformado, T::Chave, T::Chave},
     {T::Chave, T::NaoInformado, T::NaoInformado},
     {T::NaoInformado, T::NaoInformado, T::Chave},
     {T::NaoInformado, T::Chave, T::NaoInformado},
     {T::NaoInformado, T::NaoInformado, T::NaoInformado}},
    {"id_parametro_imp_ent_icms", "sequencial_categoria_entrada", "uf_origem", "uf_destino",
     "natureza_estabelecimento", "enquadramento_estabelecimento", "data_inicial", "data_final",
     "codigo_natureza_operacao", "codigo_situacao_tributaria", "aliquota", "aliquota_reducao", "perc_st_interno",
     "perc_st_mva", "perc_st_reducao", "aliquota_diferimento", "usuario_criacao", "data_criacao",
     "usuario_alteracao", "data_alteracao", "id_classificacao_fiscal", "aliquota_diferencial", "credita_icms",
     "credita_icms_st", "credita_diferencial_aliquota", "formato_icms_st_retido", "aliquota_origem",
     "aliquota_icms_interno", "MOTIVO_REDUCAO_AD_REM MOTREDADREM",
     "CASE WHEN CODIGO_SITUACAO_TRIBUTARIA = '015' THEN ALIQUOTA ELSE 0 END ADREMICMSRETEN",
     "ALIQUOTA_AD_REM_ICMS_RET_ANT ADREMICMSRET", "ALIQUOTA_DESTINO PERCENTUAL_DESTINO"}};

const Regra kIPI{"korva_fis.parametro_imp_ent_ipi",
                 "id_parametro_imp_ent_ipi",
                 {"sequencial_categoria_entrada"},
                 {"id_classificacao_fiscal", "id_entidade"},
                 {{T::Chave, T::Chave}, {T::Chave, T::Qualquer}, {T::NaoInformado, T::Qualquer}},
                 {"id_parametro_imp_ent_ipi", "sequencial_categoria_entrada", "id_entidade", "data_inicial",
                  "data_final", "codigo_situacao_tributaria", "aliquota", "usuario_criacao", "data_criacao",
                  "usuario_alteracao", "data_alteracao", "id_classificacao_fiscal", "credita_ipi", "debita_ipi"}};

const Regra kPISCOFINS{
    "korva_fis.parametro_imp_ent_piscofins",
    "id_parametro_imp_ent_piscofins",
    {"sequencial_categoria_entrada"},
    {"id_classificacao_fiscal", "enquadramento_estabelecimento", "id_entidade"},
    {{T::Chave, T::ChaveNvl, T::ColunaNvl},
     {T::Chave, T::ChaveNvl, T::NaoInformado},
     {T::Chave, T::NaoInformado, T::Chave},
     {T::Chave, T::Qualquer, T::Qualquer},
     {T::NaoInformado, T::Qualquer, T::Qualquer}},
    {"id_parametro_imp_ent_piscofins", "sequencial_categoria_entrada", "enquadramento_estabelecimento",
     "id_entidade", "data_inicial", "data_final", "codigo_base_credito", "codigo_tipo_credito",
     "codigo_situacao_tributaria", "aliquota_pis", "aliquota_cofins", "credito_presumido", "usuario_criacao",
     "data_criacao", "usuario_alteracao", "data_alteracao", "id_classificacao_fiscal", "credita_pis",
     "credita_cofins"}};

std::string Condicao(Teste t, const std::string& c) {
    switch (t) {
        case T::Chave: return c + " = :" + c;
        case T::NaoInformado: return "nvl(" + c + ", 0) = 0";
        case T::ChaveNvl: return "nvl(" + c + ", 0) = nvl(:" + c + ", 0)";
        case T::ColunaNvl: return "nvl(" + c + ", 0) = :" + c;
        case T::Qualquer: break;
    }
    return {};
}

void MontaComando(db::Query& q, const Regra& r) {
    std::string lista;
    for (const char* c : r.colunas) lista += std::string(lista.empty() ? "" : ", ") + c;
    q.SQL.Add("select " + lista);
    q.SQL.Add("from ( select * from (");
    for (size_t n = 0; n < r.niveis.size(); ++n) {
        if (n > 0) q.SQL.Add("union");
        q.SQL.Add("select i.*, " + std::to_string(n + 1) + " prioridade from " + r.tabela + " i");
        std::string onde;
        auto e = [&onde](const std::string& c) { onde += (onde.empty() ? " where " : " and ") + c; };
        for (const char* f : r.fixos) e(Condicao(T::Chave, f));
        for (size_t s = 0; s < r.seletores.size(); ++s)
            if (r.niveis[n][s] != T::Qualquer) e(Condicao(r.niveis[n][s], r.seletores[s]));
        e("(trunc(:Data_entrada) >= trunc(nvl(data_inicial, sysdate)) or (data_inicial is null))");
        e("(trunc(:Data_entrada) <= trunc(nvl(data_final, sysdate))  or (data_final is null))");
        q.SQL.Add(onde);
    }
    q.SQL.Add(") order by prioridade, " + std::string(r.chave) + " ) regra where rownum <= 1");
}

TRetornaRegra SemRegra() { return TRetornaRegra{rtl::Variant(0)}; }

TRetornaRegra Executa(db::Query& q) {
    q.Open();
    if (q.IsEmpty()) return SemRegra();
    TRetornaRegra regra;
    regra.reserve(q.FieldCount());
    for (int i = 0; i < q.FieldCount(); ++i) regra.push_back(q.Fields(i).Value());
    return regra;
}

}  // namespace

bool RegraEncontrada(const TRetornaRegra& regra) {
    return !regra.empty() && !regra[0].IsNullOrEmpty() && regra[0].AsFloat() > 0;
}

bool ImpostoEntradaAutomaticoAtivo() {
    db::Query q("Data_Base");
    q.SQL.Add("select case when inicio_imposto_entrada_auto is not null then 1 else 0 end imposto_entrada_automatico");
    q.SQL.Add("  from KORVA.CONFIG_KORVA");
    q.Open();
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
}

rtl::Variant InicioImpostoEntradaAutomatico() {
    db::Query q("Data_Base");
    q.SQL.Add("select inicio_imposto_entrada_auto from KORVA.CONFIG_KORVA");
    q.Open();
    if (q.IsEmpty()) return rtl::Null();
    return rtl::Variant::FromDateTime(q.Fields(0).IsNull() ? rtl::TDateTime(0) : q.Fields(0).AsDateTime());
}

TRetornaRegra BuscaRegraICMSEntrada(int sequencial_categoria_entrada, const std::string& uf_origem,
                                    const std::string& uf_destino, int natureza_estabelecimento,
                                    int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                    rtl::TDateTime Data_entrada) {
    db::Query q("Data_Base");
    MontaComando(q, kICMS);
    q.ParamByName("sequencial_categoria_entrada").SetAsInteger(sequencial_categoria_entrada);
    q.ParamByName("uf_origem").SetAsString(uf_origem);
    q.ParamByName("uf_destino").SetAsString(uf_destino);
    q.ParamByName("natureza_estabelecimento").SetAsInteger(natureza_estabelecimento);
    q.ParamByName("enquadramento_estabelecimento").SetAsInteger(enquadramento_estabelecimento);
    q.ParamByName("id_classificacao_fiscal").SetAsInteger(id_classificacao_fiscal);
    q.ParamByName("Data_entrada").SetAsDate(Data_entrada);
    return Executa(q);
}

TRetornaRegra BuscaRegraIPIEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                   rtl::TDateTime Data_entrada) {
    db::Query q("Data_Base");
    MontaComando(q, kIPI);
    q.ParamByName("sequencial_categoria_entrada").SetAsInteger(sequencial_categoria_entrada);
    q.ParamByName("id_classificacao_fiscal").SetAsInteger(id_classificacao_fiscal);
    q.ParamByName("id_entidade").SetAsInteger(id_entidade);
    q.ParamByName("Data_entrada").SetAsDate(Data_entrada);
    return Executa(q);
}

TRetornaRegra BuscaRegraPISCOFINSEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                         int enquadramento_estabelecimento, int id_entidade,
                                         rtl::TDateTime Data_entrada) {
    db::Query q("Data_Base");
    MontaComando(q, kPISCOFINS);
    q.ParamByName("sequencial_categoria_entrada").SetAsInteger(sequencial_categoria_entrada);
    q.ParamByName("id_classificacao_fiscal").SetAsInteger(id_classificacao_fiscal);
    q.ParamByName("enquadramento_estabelecimento").SetAsInteger(enquadramento_estabelecimento);
    q.ParamByName("id_entidade").SetAsInteger(id_entidade);
    q.ParamByName("Data_entrada").SetAsDate(Data_entrada);
    return Executa(q);
}

}  // namespace korva
