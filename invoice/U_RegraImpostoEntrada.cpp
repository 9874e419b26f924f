// The entry-tax rule lookups: one statement per tax that tries the
// precedence tiers in order and takes, from the first tier any valid rule
// meets, its lowest key, so that equal rules of one tier always give the
// same answer.
#include "invoice/U_RegraImpostoEntrada.h"

#include <initializer_list>
#include <map>
#include <string>
#include <variant>
#include <vector>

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

// A column the lookup tests and the bind that carries the caller's value
// (short: the statement names each bind once per tier).
struct Coluna {
    const char* nome;
    const char* bind;
};

struct Regra {
    const char* tabela;
    const char* chave;                          // the rule table's key column
    std::vector<Coluna> fixos;                  // selectors every tier requires equal
    std::vector<Coluna> seletores;              // the selectors the tiers vary
    std::vector<std::vector<Teste>> niveis;     // one row per tier, one cell per selector
    std::vector<const char*> colunas;           // the result's select list, in order
    // The selector next to the fixed ones in the table's index: a tier that
    // asks it not informed reads the rules with 0 and those with null as two
    // ranges of the index, not the whole range of the fixed ones.
    const char* indexado = nullptr;
};

using T = Teste;

const Regra kICMS{
    "korva_fis.parametro_imp_ent_icms",
    "id_parametro_imp_ent_icms",
    {{"sequencial_categoria_entrada", "cat"}, {"uf_origem", "uo"}, {"uf_destino", "ud"}},
    {{"natureza_estabelecimento", "nat"}, {"enquadramento_estabelecimento", "enq"}, {"id_classificacao_fiscal", "cls"}},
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
                 {{"sequencial_categoria_entrada", "cat"}},
                 {{"id_classificacao_fiscal", "cls"}, {"id_entidade", "ent"}},
                 {{T::Chave, T::Chave}, {T::Chave, T::Qualquer}, {T::NaoInformado, T::Qualquer}},
                 {"id_parametro_imp_ent_ipi", "sequencial_categoria_entrada", "id_entidade", "data_inicial",
                  "data_final", "codigo_situacao_tributaria", "aliquota", "usuario_criacao", "data_criacao",
                  "usuario_alteracao", "data_alteracao", "id_classificacao_fiscal", "credita_ipi", "debita_ipi"},
                 "id_classificacao_fiscal"};

const Regra kPISCOFINS{
    "korva_fis.parametro_imp_ent_piscofins",
    "id_parametro_imp_ent_piscofins",
    {{"sequencial_categoria_entrada", "cat"}},
    {{"id_classificacao_fiscal", "cls"}, {"enquadramento_estabelecimento", "enq"}, {"id_entidade", "ent"}},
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

// The bind of the entry day.
constexpr const char* kDia = "dia";

std::string Condicao(Teste t, const Coluna& c) {
    const std::string n = c.nome, b = c.bind;
    switch (t) {
        case T::Chave: return n + " = :" + b;
        case T::NaoInformado: return "nvl(" + n + ", 0) = 0";
        case T::ChaveNvl: return "nvl(" + n + ", 0) = nvl(:" + b + ", 0)";
        case T::ColunaNvl: return "nvl(" + n + ", 0) = :" + b;
        case T::Qualquer: break;
    }
    return {};
}

// The conditions of one tier, each a range of the index: the indexed
// selector not informed is two of them (0 and null), any other test one.
std::vector<std::string> Faixas(const Regra& r, const std::vector<Teste>& nivel) {
    std::string comuns;
    auto junta = [](std::string& a, const std::string& c) { a += (a.empty() ? "" : " and ") + c; };
    for (const Coluna& f : r.fixos) junta(comuns, Condicao(T::Chave, f));
    std::vector<std::string> indexado;
    for (size_t s = 0; s < r.seletores.size(); ++s) {
        const Coluna& c = r.seletores[s];
        if (nivel[s] == T::Qualquer) continue;
        if (r.indexado && std::string(c.nome) == r.indexado && nivel[s] == T::NaoInformado)
            indexado = {c.nome + std::string(" = 0"), c.nome + std::string(" is null")};
        else
            junta(comuns, Condicao(nivel[s], c));
    }
    if (indexado.empty()) return {comuns};
    for (std::string& i : indexado) {
        std::string f = comuns;
        junta(f, i);
        i = f;
    }
    return indexado;
}

// The tiers in precedence order, each the lowest key of its valid rules
// (null when none): the first that has one wins, and the later ones are
// not read. Each tier reads only the index ranges of its own tests.
std::string Comando(const Regra& r) {
    std::string lista;
    for (const char* c : r.colunas) lista += std::string(lista.empty() ? "" : ", ") + c;
    const std::string chave = r.chave, tabela = r.tabela;
    // Valid on the entry day at any hour: begun by its end, not ended before
    // its start (the stored dates compared as they are: no function per rule).
    const std::string dia = std::string("trunc(:") + kDia + ")";
    const std::string valida =
        "(data_inicial is null or data_inicial < " + dia + " + 1) and (data_final is null or data_final >= " + dia + ")";
    std::string niveis;
    for (const std::vector<Teste>& nivel : r.niveis) {
        const std::vector<std::string> faixas = Faixas(r, nivel);
        std::string n;
        if (faixas.size() == 1) {
            n = "(select min(" + chave + ") from " + tabela + " where " + faixas[0] + " and " + valida + ")";
        } else {
            std::string uniao;
            for (const std::string& f : faixas)
                uniao += (uniao.empty() ? "" : " union all ") + std::string("select ") + chave +
                         ", data_inicial, data_final from " + tabela + " where " + f;
            n = "(select min(" + chave + ") from (" + uniao + ") where " + valida + ")";
        }
        niveis += (niveis.empty() ? "" : ", ") + n;
    }
    return "select " + lista + "\nfrom " + tabela + "\nwhere " + chave + " = coalesce(" + niveis + ")";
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
// kept otherwise. The key is written only when a memory lives.
template <typename Chave, typename Le>
TRetornaRegra Lembra(Chave&& chave, Le&& le) {
    if (!memoria) return le();
    const std::string k = chave();
    auto it = memoria->find(k);
    if (it != memoria->end()) return it->second;
    TRetornaRegra r = le();
    memoria->emplace(k, r);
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

// One bind of a rule's lookup, by the column it is compared with: a whole
// number or a text.
struct BindRegra {
    const char* coluna;
    std::variant<int, std::string> valor;
};

// The statement's bind of a fixed or tier selector column.
const char* BindDe(const Regra& r, const char* coluna) {
    for (const std::vector<Coluna>* cs : {&r.fixos, &r.seletores})
        for (const Coluna& c : *cs)
            if (std::string(c.nome) == coluna) return c.bind;
    return coluna;
}

// A tax's rule for the binds and the entry date (bound as a date), read once
// while a memory lives: the key is the tax, the binds' values and the day.
TRetornaRegra BuscaRegra(const char* imposto, const Regra& regra, std::initializer_list<BindRegra> binds,
                         rtl::TDateTime dia) {
    auto chave = [&] {
        std::string k = imposto;
        for (const BindRegra& b : binds)
            k += '|' + (std::holds_alternative<int>(b.valor) ? std::to_string(std::get<int>(b.valor))
                                                             : std::get<std::string>(b.valor));
        return k + '|' + std::to_string(dia);
    };
    return Lembra(chave, [&] {
        db::Query q("Data_Base");
        MontaComando(q, regra);
        for (const BindRegra& b : binds) {
            db::Param& p = q.ParamByName(BindDe(regra, b.coluna));
            if (std::holds_alternative<int>(b.valor))
                p.SetAsInteger(std::get<int>(b.valor));
            else
                p.SetAsString(std::get<std::string>(b.valor));
        }
        q.ParamByName(kDia).SetAsDate(dia);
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
