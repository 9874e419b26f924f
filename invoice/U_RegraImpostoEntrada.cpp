// The entry-tax rule lookups: one statement per tax that gives each rule of
// the caller's category (and states) the first precedence tier it meets and
// takes the lowest tier, then the lowest key, so that equal rules of one
// tier always give the same answer.
#include "invoice/U_RegraImpostoEntrada.h"

#include <initializer_list>
#include <map>
#include <string>
#include <variant>

#include "frame/U_Consultas.h"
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
    // The selector next to the fixed ones in the table's index when every
    // tier asks it equal to the key or not informed: only those rules are
    // read, by the index (null when the fixed ones narrow enough).
    const char* indexado = nullptr;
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
     "ALIQUOTA_AD_REM_ICMS_RET_ANT ADREMICMSRET", "ALIQUOTA_DESTINO PERCENTUAL_DESTINO"},
    "id_classificacao_fiscal"};

const Regra kIPI{"korva_fis.parametro_imp_ent_ipi",
                 "id_parametro_imp_ent_ipi",
                 {"sequencial_categoria_entrada"},
                 {"id_classificacao_fiscal", "id_entidade"},
                 {{T::Chave, T::Chave}, {T::Chave, T::Qualquer}, {T::NaoInformado, T::Qualquer}},
                 {"id_parametro_imp_ent_ipi", "sequencial_categoria_entrada", "id_entidade", "data_inicial",
                  "data_final", "codigo_situacao_tributaria", "aliquota", "usuario_criacao", "data_criacao",
                  "usuario_alteracao", "data_alteracao", "id_classificacao_fiscal", "credita_ipi", "debita_ipi"},
                 "id_classificacao_fiscal"};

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
     "credita_cofins"},
    "id_classificacao_fiscal"};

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

// One pass over the rules of the caller's fixed selectors (the range of the
// table's index on them): each valid rule gets the first tier it meets, in
// precedence order, and the lowest tier wins, then the lowest key. That is
// the answer of one branch per tier, without reading the range once per
// tier nor sorting every tier's copies.
std::string Comando(const Regra& r) {
    std::string lista;
    for (const char* c : r.colunas) lista += std::string(lista.empty() ? "" : ", ") + c;
    // The candidates carry only their key and tier through the sort; the
    // winner's row is read once, by its key.
    const std::string chave = r.chave;
    std::string sql = "select " + lista + "\nfrom " + std::string(r.tabela) + "\nwhere " + chave + " = (\n" +
                      "select " + chave + " from ( select " + chave + " from (\nselect i." + chave + ", case\n";
    for (size_t n = 0; n < r.niveis.size(); ++n) {
        std::string nivel;
        for (size_t s = 0; s < r.seletores.size(); ++s)
            if (r.niveis[n][s] != T::Qualquer)
                nivel += (nivel.empty() ? "" : " and ") + Condicao(r.niveis[n][s], r.seletores[s]);
        sql += " when " + (nivel.empty() ? std::string("1 = 1") : nivel) + " then " + std::to_string(n + 1) + "\n";
    }
    sql += " end prioridade from " + std::string(r.tabela) + " i\n";
    std::string fixos;
    for (const char* f : r.fixos) fixos += (fixos.empty() ? "" : " and ") + Condicao(T::Chave, f);
    std::string onde = " where ";
    if (r.indexado) {
        // One index range per value the tiers accept, each with the fixed selectors.
        const std::string c = r.indexado;
        onde += "((" + fixos + " and " + c + " = :" + c + ") or (" + fixos + " and " + c + " = 0) or (" + fixos +
                " and " + c + " is null))";
    } else {
        onde += fixos;
    }
    // Valid on the entry day at any hour: begun by its end, not ended before
    // its start (the stored dates compared as they are: no function per rule).
    onde += "\n and (data_inicial is null or data_inicial < trunc(:Data_entrada) + 1)";
    onde += "\n and (data_final is null or data_final >= trunc(:Data_entrada))";
    sql += onde + "\n) candidata where prioridade is not null\n";
    return sql + " order by prioridade, " + chave + " ) regra where rownum <= 1 )";
}

// The statement of a tax, written once for the process.
void MontaComando(db::Query& q, const Regra& r) {
    static const std::map<const Regra*, std::string> textos = {
        {&kICMS, Comando(kICMS)}, {&kIPI, Comando(kIPI)}, {&kPISCOFINS, Comando(kPISCOFINS)}};
    q.SQL.SetText(textos.at(&r));
}

TRetornaRegra SemRegra() { return TRetornaRegra{rtl::Variant(0)}; }

// The answers kept while a MemoriaRegrasEntrada lives, by tax and arguments.
std::map<std::string, TRetornaRegra>* memoria = nullptr;

// The lookup's answer from the memory when one lives and holds it; read and
// kept otherwise.
template <typename Le>
TRetornaRegra Lembra(const std::string& chave, Le&& le) {
    if (!memoria) return le();
    auto it = memoria->find(chave);
    if (it != memoria->end()) return it->second;
    TRetornaRegra r = le();
    memoria->emplace(chave, r);
    return r;
}

TRetornaRegra Executa(db::Query& q) {
    q.Open();
    if (q.IsEmpty()) return SemRegra();
    TRetornaRegra regra;
    regra.reserve(q.FieldCount());
    for (int i = 0; i < q.FieldCount(); ++i) regra.push_back(q.Fields(i).Value());
    return regra;
}

// One bind of a rule's lookup: a whole number or a text.
struct BindRegra {
    const char* nome;
    std::variant<int, std::string> valor;
};

// A tax's rule for the binds and the entry date (bound as a date), read once
// while a memory lives: the key is the tax, the binds' values and the day.
TRetornaRegra BuscaRegra(const char* imposto, const Regra& regra, std::initializer_list<BindRegra> binds,
                         rtl::TDateTime dia) {
    std::string chave = imposto;
    for (const BindRegra& b : binds)
        chave += '|' + (std::holds_alternative<int>(b.valor) ? std::to_string(std::get<int>(b.valor))
                                                             : std::get<std::string>(b.valor));
    chave += '|' + std::to_string(dia);
    return Lembra(chave, [&] {
        db::Query q("Data_Base");
        MontaComando(q, regra);
        for (const BindRegra& b : binds) {
            if (std::holds_alternative<int>(b.valor))
                q.ParamByName(b.nome).SetAsInteger(std::get<int>(b.valor));
            else
                q.ParamByName(b.nome).SetAsString(std::get<std::string>(b.valor));
        }
        q.ParamByName("Data_entrada").SetAsDate(dia);
        return Executa(q);
    });
}

}  // namespace

MemoriaRegrasEntrada::MemoriaRegrasEntrada() : dona_(memoria == nullptr) {
    if (dona_) memoria = new std::map<std::string, TRetornaRegra>();
}

MemoriaRegrasEntrada::~MemoriaRegrasEntrada() {
    if (!dona_) return;
    delete memoria;
    memoria = nullptr;
}

bool RegraEncontrada(const TRetornaRegra& regra) {
    return !regra.empty() && !regra[0].IsNullOrEmpty() && regra[0].AsFloat() > 0;
}

bool ImpostoEntradaAutomaticoAtivo() {
    auto q = ConsultaAberta(
        "select case when inicio_imposto_entrada_auto is not null then 1 else 0 end imposto_entrada_automatico\n"
        "  from KORVA.CONFIG_KORVA");
    return !q->IsEmpty() && !q->Fields(0).IsNull() && q->Fields(0).AsInteger() == 1;
}

rtl::Variant InicioImpostoEntradaAutomatico() {
    auto q = ConsultaAberta(
        "select inicio_imposto_entrada_auto from KORVA.CONFIG_KORVA");
    if (q->IsEmpty()) return rtl::Null();
    return rtl::Variant::FromDateTime(q->Fields(0).IsNull() ? rtl::TDateTime(0) : q->Fields(0).AsDateTime());
}

TRetornaRegra BuscaRegraICMSEntrada(int sequencial_categoria_entrada, const std::string& uf_origem,
                                    const std::string& uf_destino, int natureza_estabelecimento,
                                    int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                    rtl::TDateTime Data_entrada) {
    return BuscaRegra("ICMS", kICMS,
                      {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                       {"uf_origem", uf_origem},
                       {"uf_destino", uf_destino},
                       {"natureza_estabelecimento", natureza_estabelecimento},
                       {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                       {"id_classificacao_fiscal", id_classificacao_fiscal}},
                      Data_entrada);
}

TRetornaRegra BuscaRegraIPIEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                   rtl::TDateTime Data_entrada) {
    return BuscaRegra("IPI", kIPI,
                      {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                       {"id_classificacao_fiscal", id_classificacao_fiscal},
                       {"id_entidade", id_entidade}},
                      Data_entrada);
}

TRetornaRegra BuscaRegraPISCOFINSEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                         int enquadramento_estabelecimento, int id_entidade,
                                         rtl::TDateTime Data_entrada) {
    return BuscaRegra("PISCOFINS", kPISCOFINS,
                      {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                       {"id_classificacao_fiscal", id_classificacao_fiscal},
                       {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                       {"id_entidade", id_entidade}},
                      Data_entrada);
}

}  // namespace korva
