// The items of the imported invoice and the mapping memory: the supplier's
// product codes, the merge of the mapping rows into items (consecutive rows
// of one material and one remittance invoice make one item), the unit
// conversions and the category's "De"/"Para" tables that map the supplier's
// next document, the item rows with their taxes settled, and the CT-e's
// freight parameters. All of it inside the save's transaction.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "xmlimport/U_Mapeamento_XML.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"

namespace korva {

using namespace gravacao;

namespace {

// Declared ahead because Agrupa stands above the field readers whose null and blank rules AgrupaDe
// follows.
bool AgrupaDe(db::Field& f);

// FieldByName raises when the dataset has no AgruparMaterial field, so a missing field cannot pass
// for an unmarked row.
bool Agrupa(db::Dataset& d) { return AgrupaDe(d.FieldByName("AgruparMaterial")); }


// The fields of a dataset a step reads row after row, by the names it
// gives, each found once (a field lasts while its dataset is open).
class CamposDe {
public:
    // Holds a reference and cached field pointers, so the reader must not outlive the dataset nor
    // be used across a close and reopen of it.
    explicit CamposDe(db::Dataset& d) : d_(d) {}
    // Null when the dataset has no such field.
    db::Field* operator()(const char* nome) {
        // A missing field is cached as null too, so it is searched for once and then stays missing
        // for this reader.
        auto [it, novo] = campos_.try_emplace(nome, nullptr);
        if (novo) it->second = d_.FindField(nome);
        return it->second;
    }
    // Raises the dataset's own error when there is none.
    db::Field& Campo(const char* nome) {
        // FieldByName runs here just for a field not found, as the way to get the dataset's own
        // error text. Use Campo where the field must exist and operator() where its absence is
        // acceptable.
        db::Field* f = (*this)(nome);
        return f ? *f : d_.FieldByName(nome);
    }

private:
    db::Dataset& d_;
    // The key is the pointer, not the text: two equal literals at different addresses get an entry
    // each. Both entries lead to the same field, so the cost is one more search. The names must be
    // literals or otherwise outlive the reader.
    std::unordered_map<const char*, db::Field*> campos_;
};

// Texto, Numero and Valor of a field found so.
std::string TextoDe(db::Field* f) { return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string(); }
// Null and missing both read as 0, so a caller that must tell them from a real zero has to use
// ValorDe.
double NumeroDe(db::Field* f) { return f && !f->IsNull() ? f->AsFloat() : 0; }
rtl::Variant ValorDe(db::Field* f) { return f ? f->Value() : rtl::Null(); }
// Blank text is ruled out before AsBoolean is asked to convert it, so null, "" and spaces all mean
// the row is not marked.
bool AgrupaDe(db::Field& f) { return !f.IsNull() && !rtl::Trim(f.AsString()).empty() && f.AsBoolean(); }

// Halves go to the even cent, so 0.125 gives 0.12, whereas R2's rounding takes it to 0.13. The two
// are not interchangeable: this one builds the fallback base, R2 the tax values.
double Centavos(double v) { return rtl::BankersRoundTo(v, -2); }

// Tax values are stored in cents, as the supplier's document states them.
double R2(double v) { return rtl::SimpleRoundTo(v, -2); }

// Writes to the current record, which must be in edit or insert state; InsereItens calls Edit at
// the top of each row for this.
void Define(db::Dataset& d, const char* campo, double v) { d.FieldByName(campo).SetAsFloat(v); }

// The IBS/CBS fields an item takes from its rows, and writes.
const char* const kCamposIBSCBS[] = {
    "BASE_CALCULO_IBS_CBS",     "ALIQUOTA_IBS_UF",          "PERC_DIFERIMENTO_IBS_UF",  "VALOR_DIFERIMENTO_IBS_UF",
    "VALOR_IBS_UF_DEVOLVIDO",   "ALIQUOTA_REDUCAO_IBS_UF",  "ALIQUOTA_EFETIVA_IBS_UF",  "VALOR_IBS_UF",
    "ALIQUOTA_IBS_MUN",         "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_IBS_MUN",            "VALOR_IBS",
    "ALIQUOTA_CBS",             "PERC_DIFERIMENTO_CBS",     "VALOR_DIFERIMENTO_CBS",    "VALOR_CBS_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_CBS",     "ALIQUOTA_EFETIVA_CBS",     "VALOR_CBS",
};
// AgrupaItens sets these to 0 for the item instead of copying them from the rows, and InsereItens
// writes them along with kCamposIBSCBS.
const char* const kCamposIBSCBSGoverno[] = {"ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV", "ALIQUOTA_IBS_MUN_GOV",
                                            "VALOR_IBS_MUN_GOV",   "ALIQUOTA_CBS_GOV", "VALOR_CBS_GOV"};

// Summed over a group's rows.
const char* const kSomados[] = {
    "BaseCalculoIcmsST",   "ValorIcmsST",         "BaseCalculoIPI",        "ValorIPI",
    "BaseCalculoPIS",      "BaseCalculoCofins",   "ValorPIS",              "ValorCofins",
    "BaseCalculoIcms",     "ValorIcms",           "DescontoItem",          "DespesasAcessorias",
    "BASE_CALCULO_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO", "BASE_CALCULO_FCP_ST", "VALOR_FCP_ST",
    "BASE_CALCULO_FCP_ST_RET", "VALOR_FCP_ST_RET",
};

// An empty code stays empty rather than turning into "000", which would be a real code; "20"
// becomes "020".
std::string Preenche3(const std::string& c) { return c.empty() ? c : rtl::PadLeft(c, 3, '0'); }

}  // namespace

namespace {

// First the column of the item table, then the grid field it is read from. Both overloads of
// ColunasRegrasItem walk this list, so a new rule id is added here once.
const std::pair<const char*, const char*> kRegrasItem[] = {
    {"ID_PARAMETRO_IMP_ENT_ICMS", "id_parametro_imp_ent_ICMS"},
    {"ID_PARAMETRO_IMP_ENT_IPI", "id_parametro_imp_ent_IPI"},
    {"ID_PARAMETRO_IMP_ENT_PISCOFINS", "id_parametro_imp_ent_PISCOFINS"}};

}  // namespace

// The columns are named in both modes, with null when the rules did not decide, so the insert
// keeps the same column list either way.
void gravacao::ColunasRegrasItem(Colunas& c, db::Dataset& a, bool automatico) {
    for (const auto& [coluna, campo] : kRegrasItem) c.push_back({coluna, automatico ? Valor(a, campo) : rtl::Null()});
}

// Naming the three columns even when they are null also keeps the slots of a reused LinhaColunas
// in step from row to row.
void gravacao::ColunasRegrasItem(LinhaColunas& c, db::Dataset& a, bool automatico) {
    for (const auto& [coluna, campo] : kRegrasItem) c.Poe({coluna, automatico ? Valor(a, campo) : rtl::Null()});
}

// Writes the next slot, reusing the one the previous row left there. Inicia must run before each
// row, or the columns would be added behind those of the row before; Linha then cuts off slots
// that a longer earlier row left over.
void gravacao::LinhaColunas::Poe(Coluna c) {
    if (k_ < c_.size()) {
        ColunaValor& at = c_[k_];
        // While rows give their columns in the same order, this test fails and the stored name is
        // kept; a column skipped in one row shifts the names of all the slots after it.
        if (at.nome != c.nome) at.nome = c.nome;
        at.valor = std::move(c.valor);
    } else {
        c_.push_back({c.nome, std::move(c.valor)});
    }
    ++k_;
}

// These are expressions placed in the insert, not values. MIN makes each subquery yield one value:
// the lowest when the CFOP has several entries, null when it has none. The row must carry
// CODIGO_NATUREZA_OPERACAO, since the expressions read its bind.
std::vector<std::pair<std::string, std::string>> gravacao::CalculadasCreditoCfop() {
    return {{"CODIGO_TIPO_CREDITO",
             "(SELECT MIN(T.CODIGO_TIPO_CREDITO) FROM KORVA_FIS.TIPO_CREDITO_CFOP T\n"
             "  WHERE T.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO)"},
            {"CODIGO_BASE_CREDITO",
             "(SELECT MIN(B.CODIGO_BASE_CREDITO) FROM KORVA_FIS.BASE_CREDITO_CFOP B\n"
             "  WHERE B.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO)"}};
}

// Used for the IPI, ICMS and PIS/COFINS tables alike. The statement chooses which of the four
// columns it selects, and the struct's other members stay 0.
SituacaoTributaria gravacao::LeSituacaoTributaria(const std::string& sql, const Binds& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.Open();
    SituacaoTributaria s;
    // An unknown code comes back with existe false, and Isenta() is then false as well, so callers
    // treat an unregistered situation as taxed.
    if (q.IsEmpty()) return s;
    s.existe = true;
    // FindField rather than FieldByName, because the statements select different columns: the IPI
    // one reads the taxation type alone, and the flags it lacks must read as 0 instead of raising.
    auto i = [&](const char* c) {
        db::Field* f = q.FindField(c);
        return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
    };
    s.tributacao = i("CODIGO_TIPO_TRIBUTACAO");
    s.aliquotaZero = i("TRIBUTADO_ALIQUOTA_ZERO");
    s.substituicao = i("SUBSTITUICAO_TRIBUTARIA");
    s.custoMedio = i("INCIDE_CUSTO_MEDIO");
    return s;
}

// ---------------------------------------------------------------- step 16: the supplier's product codes

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaMaterialFornecedor() {
    // Walks the mapping rows against an in-memory copy of the supplier's codes. A material without
    // a code gets a new row, and one whose codes lack the document's has its first code replaced.
    // The copy is updated with each write, so later rows of the same document see it.
    db::MemTable& d = *RxMemoryData;
    // The supplier's codes of each material, read once and kept as this
    // save changes them; in the order of the supplier's key, whose first
    // code of a material is the one a changed code replaces.
    struct Codigo {
        // May be null for a stored row; such a code can be compared but its siblings cannot be
        // located by it, which is why the refresh below tests for null.
        rtl::Variant sequencial;
        std::string codigo;
    };
    // Keyed by material, each list ordered by code. References to a list stay valid while other
    // materials are added, because std::map does not move its elements.
    std::map<double, std::vector<Codigo>> codigos;
    {
        auto q = ConsultaAberta(
            "SELECT CODIGO_MATERIAL, SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR\n"
            "  FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
            " ORDER BY CODIGO_MATERIAL_FORNECEDOR",
            {{"CODIGO_FORNECEDOR", codFornec}});
        for (; !q->Eof(); q->Next())
            codigos[Numero(*q, "CODIGO_MATERIAL")].push_back(
                {Valor(*q, "SEQUENCIAL_MATERIAL_FORNECEDOR"), Texto(*q, "CODIGO_MATERIAL_FORNECEDOR")});
    }
    InsercaoLinhas vinculos;
    Sequencia sequencia("KORVA_MAT.SQ_MATERIAL_FORNECEDOR");
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string de = Texto(d, "ProdutoDe");
        const std::string digitos = SomenteDigitos(de);
        // A code without a digit has nothing to store, so its row is passed over: "AB-0123" is
        // remembered as "0123", while "ABC" is not remembered at all.
        if (digitos.empty()) continue;
        const double material = ConverteTextoValor(SomenteDigitos(Texto(d, "ProdutoPara")), 0);
        // operator[] creates an empty list for a material the supplier has no code for yet, and
        // that emptiness is what selects the insert below.
        std::vector<Codigo>& doMaterial = codigos[material];
        if (doMaterial.empty()) {
            // Drawn before the insert instead of inside it, because the list needs the number: a
            // later row of this material with another code updates the record by it.
            const rtl::Variant sequencial(sequencia.Proximo());
            vinculos.Insere("KORVA_MAT.MATERIAL_FORNECEDOR",
                   {{"SEQUENCIAL_MATERIAL_FORNECEDOR", sequencial},
                    {"CODIGO_FORNECEDOR", rtl::Variant(codFornec)},
                    {"CODIGO_MATERIAL", rtl::Variant(material)},
                    {"DESCRICAO", rtl::Variant(Texto(d, "DescricaoProdutoPara"))}},
                   {{"CODIGO_UNIDADE_MEDIDA",
                     "(SELECT M.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL)"},
                    {"CODIGO_MATERIAL_FORNECEDOR", "KORVA.SO_NUMERO(:DE)"}},
                   {{"DE", rtl::Variant(de)}});
            // Keeps the digits, matching what KORVA.SO_NUMERO stores. Without this entry a second
            // row of the same material would insert a second record.
            doMaterial.push_back({sequencial, digitos});
            continue;
        }
        Codigo& primeiro = doMaterial.front();
        // A stored code equal to the raw text is kept as it is, letters included. Stored "A12"
        // with "A12" in the document stays; without this test it would be rewritten as "12".
        if (primeiro.codigo == de) continue;
        // Looks through all the material's codes, not just the first, so a document that uses the
        // supplier's second known code does not overwrite the first one.
        const bool jaTem = std::any_of(doMaterial.begin(), doMaterial.end(),
                                       [&](const Codigo& c) { return c.codigo == digitos; });
        if (jaTem) continue;
        ExecutaComando("UPDATE KORVA_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = :D\n"
                " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :S",
                {{"D", rtl::Variant(digitos)}, {"S", primeiro.sequencial}});
        // Every code under that sequential took the digits (none when it has none).
        if (primeiro.sequencial.IsNullOrEmpty()) continue;
        // Copied out before the loop because primeiro refers to a position in a list that the loop
        // may sort, after which that position can hold another code.
        const double sequencial = primeiro.sequencial.AsFloat();
        for (auto& [m, lista] : codigos) {
            bool mudou = false;
            for (Codigo& c : lista)
                if (!c.sequencial.IsNullOrEmpty() && c.sequencial.AsFloat() == sequencial) {
                    c.codigo = digitos;
                    mudou = true;
                }
            // Sorting again keeps front() the lowest code. With 100 and 200 stored, a new 300
            // replaces 100 and the list becomes 200, 300, so the next unknown code replaces 200.
            // The comparison is by text, which puts "10" before "9".
            if (mudou)
                std::stable_sort(lista.begin(), lista.end(),
                                 [](const Codigo& a, const Codigo& b) { return a.codigo < b.codigo; });
        }
    }
}

// ---------------------------------------------------------------- step 17: the merge and the memory

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AgrupaItens() {
    // Reads the mapping rows of RxMemoryData and leaves one record per item in RxMemoryDataAux,
    // which InsereItens then writes. The outer loop opens an item and the inner loop consumes its
    // rows.
    db::MemTable& d = *RxMemoryData;
    db::MemTable& a = *RxMemoryDataAux;
    // The items are rebuilt from scratch, so a save tried again after a refusal does not add to
    // the items of the earlier try.
    a.EmptyTable();
    // Every row reads and writes the same fields: each found once.
    CamposDe cd(d), ca(a);
    // A category flagged DEVOLUCAO or NOTA_COMPLEMENTO may bring items without a quantity; for the
    // others a zero converted quantity stops the save.
    const bool exigeQuantidade = Numero(*q_CategoriaEntrada, "DEVOLUCAO") == 0 &&
                                 Numero(*q_CategoriaEntrada, "NOTA_COMPLEMENTO") == 0;
    const bool cte = TipoDocumentoXML == "CTe";
    // Taken once before the loop, so that all rows are tested against the same day even if the
    // save runs past midnight.
    const rtl::TDateTime servidor = rtl::DateOf(DataHoraServidor());
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    d.First();
    while (!d.Eof()) {
        // The two values that identify the item, read from its first row and compared with each
        // following one. Non-numeric product text counts as 0 through the default.
        const double material = ConverteTextoValor(TextoDe(cd("ProdutoPara")), 0);
        const double remessa = NumeroDe(cd("SequencialNotaSaida"));
        // Tested on the row that opens the group, before Append, so a refusal leaves no
        // half-filled item. A row marked AgruparMaterial is exempt.
        if (exigeQuantidade && NumeroDe(cd("QuantidadeConvertida")) == 0 && !AgrupaDe(cd.Campo("AgruparMaterial")))
            throw rtl::Exception("Atenção! Existem itens sem quantidade informada!\r\n"
                                 "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor "
                                 "Verifique os itens!");
        a.Append();
        // These come from the group's first row and are not touched again by the inner loop, so
        // the first row's factor and description stand for the merged item.
        for (const char* c : {"id_item", "ProdutoPara", "DescricaoProdutoPara", "FatorConversao", "QuantidadeCompra",
                              "AplicacaoDireta", "QtdeCxPc"})
            ca.Campo(c).SetValue(ValorDe(cd(c)));
        if (vImpostoEntradaAutomatico)
            for (const char* c : {"id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI", "id_parametro_imp_ent_PISCOFINS"})
                ca.Campo(c).SetValue(ValorDe(cd(c)));
        // Written just when the remittance return is being recorded; otherwise the field stays
        // unset and InsereItens stores null for it.
        if (vRealizaApontamentoRetornoNotaRemessa == 1) ca.Campo("SequencialNotaSaida").SetValue(ValorDe(cd("SequencialNotaSaida")));
        // For a CT-e the rates are fixed by the first row of the group. Other documents take them
        // inside the loop, where the last row's rates remain.
        if (cte)
            for (const char* c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
                ca.Campo(c).SetValue(ValorDe(cd(c)));
        double valor = 0, qtde = 0, convertida = 0;
        // Declared inside the outer loop so that each item starts from zero; slot i belongs to
        // kSomados[i].
        double somas[std::size(kSomados)] = {};
        // Gives the running total by field name. The name must be one listed in kSomados, because
        // the search has no other end.
        auto soma = [&](const char* c) -> double& {
            size_t i = 0;
            while (std::strcmp(kSomados[i], c) != 0) ++i;
            return somas[i];
        };
        rtl::Variant formatoUltimo;
        // Only neighbouring rows are merged: materials 7, 7, 9, 7 give three items, not two. The
        // opening row matches its own key, so the loop runs at least once and the outer loop moves
        // forward.
        while (!d.Eof() && ConverteTextoValor(TextoDe(cd("ProdutoPara")), 0) == material &&
               NumeroDe(cd("SequencialNotaSaida")) == remessa) {
            // Value is added for marked and unmarked rows alike; it is the quantities that the two
            // kinds treat differently.
            valor += NumeroDe(cd("ProdutoValor"));
            if (AgrupaDe(cd.Campo("AgruparMaterial"))) {
                // A marked row sets the quantities instead of adding to them. An unmarked row of
                // value 100 and quantity 10, followed by a marked one of value 5 and quantity 10,
                // gives value 105, quantity 10 and a unit price of 10.50.
                qtde = NumeroDe(cd("ProdutoQtde"));
                convertida = NumeroDe(cd("QuantidadeConvertida"));
                // A marked row may lack a warehouse, and then the one already taken from an
                // earlier row is kept; the same idea guards the units below.
                if (NumeroDe(cd("CodigoAlmoxarifado")) > 0) {
                    ca.Campo("CodigoAlmoxarifado").SetValue(ValorDe(cd("CodigoAlmoxarifado")));
                    UltimoAlmoxarifado = NumeroDe(cd("CodigoAlmoxarifado"));
                }
                for (const char* c : {"UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque"})
                    if (!TextoDe(cd(c)).empty()) ca.Campo(c).SetValue(ValorDe(cd(c)));
            } else {
                qtde += NumeroDe(cd("ProdutoQtde"));
                convertida += NumeroDe(cd("QuantidadeConvertida"));
                // The last unmarked row decides these for the item. A marked row leaves the
                // freight and the tax codes as they were.
                for (const char* c : {"CodigoAlmoxarifado", "UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque",
                                      "ValorFrete", "CfopPara", "IcmsPara", "CofinsPara", "IpiPara"})
                    ca.Campo(c).SetValue(ValorDe(cd(c)));
                UltimoAlmoxarifado = NumeroDe(cd("CodigoAlmoxarifado"));
            }
            // Copied on each row, so the last row's rates stand for the item, and the PIS and
            // COFINS fallbacks after the loop use those rates.
            if (!cte)
                for (const char* c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
                    ca.Campo(c).SetValue(ValorDe(cd(c)));
            for (const char* c : {"ReducaoIcms", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO",
                                  "ALIQUOTA_CALCULO_FCP_ST", "ALIQUOTA_CALCULO_FCP_ST_RET"})
                ca.Campo(c).SetValue(ValorDe(cd(c)));
            for (size_t i = 0; i < std::size(kSomados); ++i) somas[i] += NumeroDe(cd(kSomados[i]));
            if (TributacaoIBSCBS(servidor)) {
                for (const char* c : {"CST_IBS_CBS", "ID_CCLASSTRIB_IBS_CBS", "CCLASS_TRIB"}) ca.Campo(c).SetValue(ValorDe(cd(c)));
                // A null is not copied, so a row without the figure leaves the one an earlier row
                // of the group gave. Campo raises if the grid lacks the field altogether.
                for (const char* c : kCamposIBSCBS)
                    if (!cd.Campo(c).IsNull()) ca.Campo(c).SetValue(ValorDe(cd(c)));
                for (const char* c : kCamposIBSCBSGoverno) ca.Campo(c).SetAsFloat(0);
            }
            formatoUltimo = ValorDe(cd("FORMATO_ICMS_ST_RETIDO"));
            // Advances the same cursor the outer loop tests; after the last row of a group it
            // already stands on the first row of the next.
            d.Next();
        }
        // The totals are written after the loop, over the same record that Append opened, because
        // they are not known until the group's last row.
        ca.Campo("ProdutoValor").SetAsFloat(valor);
        ca.Campo("ProdutoQtde").SetAsFloat(qtde);
        ca.Campo("QuantidadeConvertida").SetAsFloat(convertida);
        for (size_t i = 0; i < std::size(kSomados); ++i) ca.Campo(kSomados[i]).SetAsFloat(somas[i]);
        // A quantity of 0 is possible for exempt categories and marked rows, and gives a unit
        // price of 0 instead of a division by zero.
        ca.Campo("ProdutoUnitario").SetAsFloat(qtde > 0 ? valor / qtde : 0);
        // Under the entry-tax rules the last row's format stands. Without them it follows the
        // summed substitution tax: 1 when that is above zero, null when it is not.
        if (vImpostoEntradaAutomatico) ca.Campo("FORMATO_ICMS_ST_RETIDO").SetValue(formatoUltimo);
        else if (soma("ValorIcmsST") > 0) ca.Campo("FORMATO_ICMS_ST_RETIDO").SetAsFloat(1);
        else ca.Campo("FORMATO_ICMS_ST_RETIDO").Clear();
        // Fills in the value when the rows' sum is 0 but the item has a rate: a base of 1000.00 at
        // 1.65 gives 16.50. A value the document did state is left alone.
        if (soma("ValorPIS") == 0 && NumeroDe(ca("AliquotaPis")) > 0)
            ca.Campo("ValorPIS").SetAsFloat(R2(soma("BaseCalculoPIS") * NumeroDe(ca("AliquotaPis")) / 100));
        if (soma("ValorCofins") == 0 && NumeroDe(ca("AliquotaCofins")) > 0)
            ca.Campo("ValorCofins").SetAsFloat(R2(soma("BaseCalculoCofins") * NumeroDe(ca("AliquotaCofins")) / 100));
        a.Post();
    }
}

// The four descriptors differ in names alone, and those names are joined into the statement text
// while codes and categories travel as binds. The sequence named here must be the one that numbers
// the same table's id column.
const gravacao::MemoriaDePara gravacao::kDeParaCfop{"KORVA_MAT.DEPARA_NATUREZA_OPERACAO",
                                                  "KORVA_MAT.SQ_DEPARA_NATUREZA_OPERACAO",
                                                  "ID_DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE",
                                                  "CODIGO_NATUREZA_OPERACAO_PARA"};
const gravacao::MemoriaDePara gravacao::kDeParaIcms{"KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                                                  "KORVA_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST",
                                                  "CODIGO_ST_DE", "CODIGO_ST_PARA"};
const gravacao::MemoriaDePara gravacao::kDeParaIpi{"KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI",
                                                 "KORVA_MAT.SQ_DEPARA_ST_IPI", "ID_DEPARA_ST_IPI",
                                                 "CODIGO_SITUACAO_IPI_DE", "CODIGO_SITUACAO_IPI_PARA"};
const gravacao::MemoriaDePara gravacao::kDeParaPisCofins{"KORVA_MAT.DEPARA_ST_PIS_COFINS",
                                                       "KORVA_MAT.SQ_DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS",
                                                       "CODIGO_ST_PIS_COFINS_DE", "CODIGO_ST_PIS_COFINS_PARA"};

namespace {

// Changes each row holding this category and code, and does nothing when there is none; callers
// establish first that the code is known.
void AtualizaDePara(const gravacao::MemoriaDePara& m, const rtl::Variant& categoria, const rtl::Variant& de,
                    const rtl::Variant& para) {
    ExecutaComando(std::string("UPDATE ") + m.tabela + " SET " + m.para +
                       " = :PARA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND " + m.de + " = :DE",
                   {{"PARA", para}, {"C", categoria}, {"DE", de}});
}

// Does not look at UNIDADE_DEFAULT itself. Both callers test for the default unit beforehand, and
// a new caller has to do the same, or the material's default factor would change.
void AtualizaFator(double material, const std::string& unidade, const rtl::Variant& fator) {
    ExecutaComando("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = :F\n"
                   " WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U",
                   {{"M", rtl::Variant(material)}, {"U", rtl::Variant(unidade)}, {"F", fator}});
}

}  // namespace

// One lookup and one write per code, suited to saving a single code. LembrancaDePara falls back on
// it for codes it has not seen.
void gravacao::LembraDePara(const MemoriaDePara& m, const rtl::Variant& categoria, const rtl::Variant& de,
                            const rtl::Variant& para, const std::function<void()>& antesDeInserir) {
    const Binds chave = {{"C", categoria}, {"DE", de}};
    const bool existe = !ValorConsulta(std::string("SELECT 1 FROM ") + m.tabela +
                                           " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND " + m.de + " = :DE",
                                       chave)
                             .IsNullOrEmpty();
    // A known code is updated without running the callback, so a check passed through it applies
    // to new codes alone.
    if (existe) {
        AtualizaDePara(m, categoria, de, para);
        return;
    }
    // Runs before the sequence is drawn and the row inserted; a callback that raises therefore
    // prevents the record, as the IPI check in GravaMemoriaDePara does.
    if (antesDeInserir) antesDeInserir();
    InsereLinha(m.tabela, {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria},
                           {m.de, de},
                           {m.para, para},
                           {m.id, rtl::Variant(ProximoSequencial(m.sequencia))}});
}

void gravacao::LembraConversaoUnidade(double material, const std::string& unidade, const rtl::Variant& fator) {
    if (unidade.empty()) return;
    db::Query q("Data_Base");
    // Both columns are aggregates, so one row comes back even when nothing matches. QUANTOS tells
    // a missing unit from one that is there without the default flag, and MAX finds the flag if
    // any matching row has it.
    q.SQL.SetText("SELECT MAX(NVL(UNIDADE_DEFAULT, 0)) UNIDADE_DEFAULT, COUNT(*) QUANTOS FROM KORVA_MAT.CONVERSAO_UNIDADE\n"
                  " WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U");
    LigaBinds(q.Params, {{"M", rtl::Variant(material)}, {"U", rtl::Variant(unidade)}});
    q.Open();
    // A separate list from the select's, since this one also carries the factor, which the select
    // has no placeholder for.
    const Binds b = {{"M", rtl::Variant(material)}, {"U", rtl::Variant(unidade)}, {"F", fator}};
    // Three outcomes: a new unit is inserted as non-default, a known non-default unit gets the new
    // factor, and the default unit is left untouched.
    if (Numero(q, "QUANTOS") == 0)
        ExecutaComando("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
                       " UNIDADE_DEFAULT) VALUES (:M, :U, :F, 0)",
                       b);
    else if (Numero(q, "UNIDADE_DEFAULT") != 1)
        AtualizaFator(material, unidade, fator);
}

namespace {

// A code as the memory keys it: numbers by their value, texts as written.
std::string ChaveCodigo(const rtl::Variant& v) {
    // The prefix keeps the two kinds apart: the text "101" is keyed "T101" and the number 101
    // "N101". Texts keep their leading zeros, so "010" and "10" are different codes.
    std::string chave(1, v.Type() == rtl::VarType::String ? 'T' : 'N');
    return chave += v.Type() == rtl::VarType::String ? v.AsString() : rtl::FloatToStr(v.AsFloat());
}

// Whether writing `novo` over `guardado` would leave the column as it is.
bool MesmoValor(const rtl::Variant& guardado, const rtl::Variant& novo) {
    // Null and the empty string count as the same, in line with Oracle, which stores an empty
    // string as null.
    if (guardado.IsNullOrEmpty() || novo.IsNullOrEmpty()) return guardado.IsNullOrEmpty() && novo.IsNullOrEmpty();
    const bool texto = guardado.Type() == rtl::VarType::String, textoNovo = novo.Type() == rtl::VarType::String;
    // A text and a number are reported as different even when they look alike, such as "41" and
    // 41. The cost is an update that may change nothing, not a change that is missed.
    if (texto != textoNovo) return false;
    return texto ? guardado.AsString() == novo.AsString() : guardado.AsFloat() == novo.AsFloat();
}

}  // namespace

// Keeps a reference to the descriptor, so the descriptor has to outlive this object; the four
// kDePara constants do. The whole category is read here, once, whatever number of rows is saved
// afterwards.
gravacao::LembrancaDePara::LembrancaDePara(const MemoriaDePara& m, const rtl::Variant& categoria)
    : m_(m), categoria_(categoria) {
    auto q = ConsultaAberta(std::string("SELECT ") + m.de + ", " + m.para + " FROM " + m.tabela +
                                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                            {{"C", categoria}});
    // Rows with a null code are left out because they could not be looked up. If a code appears
    // twice, the row read last gives the remembered "Para".
    for (; !q->Eof(); q->Next())
        if (!q->Fields(0).IsNull()) para_[ChaveCodigo(q->Fields(0).Value())] = q->Fields(1).Value();
}

void gravacao::LembrancaDePara::Lembra(const rtl::Variant& de, const rtl::Variant& para,
                                       const std::function<void()>& antesDeInserir) {
    // A null or empty code has no key and is treated as unseen. So is a code whose type differs
    // from the column's, because its key carries the other prefix; the store is then asked, which
    // costs a select but no duplicate.
    auto it = de.IsNullOrEmpty() ? para_.end() : para_.find(ChaveCodigo(de));
    if (it == para_.end()) {
        // Not read as known: the store itself decides, as for a single code.
        LembraDePara(m_, categoria_, de, para, antesDeInserir);
        // From here on the code counts as known, so a later row with the same pair ends at the
        // comparison below without a statement.
        if (!de.IsNullOrEmpty()) para_[ChaveCodigo(de)] = para;
        return;
    }
    if (MesmoValor(it->second, para)) return;
    AtualizaDePara(m_, categoria_, de, para);
    // Changed after the statement has run, so the copy does not claim a value whose update raised.
    it->second = para;
}

gravacao::LembrancaConversoes::LembrancaConversoes(const std::vector<double>& materiais) {
    std::vector<rtl::Variant> chaves;
    // The set removes repeated materials, so a document with 50 rows of 3 materials asks for 3
    // keys.
    for (double m : std::set<double>(materiais.begin(), materiais.end())) chaves.emplace_back(m);
    // The callback may run for several lists of keys, and each run adds to the same conversoes_,
    // so it must not clear what is there.
    PorLotes(chaves, "M", [&](const std::string& lista, const Binds& binds) {
        auto q = ConsultaAberta(
            "SELECT CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, NVL(UNIDADE_DEFAULT, 0) UNIDADE_DEFAULT\n"
            "  FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL IN (" + lista + ")",
            binds);
        for (; !q->Eof(); q->Next())
            conversoes_[{Numero(*q, "CODIGO_MATERIAL"), Valor(*q, "UNIDADE_MEDIDA_CONVERSAO").AsString()}] = {
                Numero(*q, "UNIDADE_DEFAULT") == 1, Valor(*q, "FATOR_CONVERSAO")};
    });
}

// The unit is matched exactly as written; GravaMemoriaDePara upper-cases it before calling.
void gravacao::LembrancaConversoes::Lembra(double material, const std::string& unidade, const rtl::Variant& fator) {
    if (unidade.empty()) return;
    auto it = conversoes_.find({material, unidade});
    if (it == conversoes_.end()) {
        LembraConversaoUnidade(material, unidade, fator);
        // Marked as non-default, which holds for a pair the constructor looked for and did not
        // find. The constructor must therefore be given each material that is later passed here,
        // or a default unit could be taken for an ordinary one.
        conversoes_[{material, unidade}] = {false, fator};
        return;
    }
    // The default unit's factor belongs to the material and is not overwritten by a supplier's
    // document; an unchanged factor needs no statement.
    if (it->second.padrao || MesmoValor(it->second.fator, fator)) return;
    AtualizaFator(material, unidade, fator);
    it->second.fator = fator;
}

// Goes through the rows twice: first to learn which materials to read conversions for, then to
// record. The caches are built between the two passes and serve all rows.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaMemoriaDePara() {
    db::MemTable& d = *RxMemoryData;
    const rtl::Variant categoria(ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0));
    std::vector<double> materiais;
    for (d.First(); !d.Eof(); d.Next())
        if (!Texto(d, "ProdutoPara").empty()) materiais.push_back(ConverteTextoValor(Texto(d, "ProdutoPara"), 0));
    LembrancaConversoes conversoes(materiais);
    LembrancaDePara cfop(kDeParaCfop, categoria), icms(kDeParaIcms, categoria), ipi(kDeParaIpi, categoria),
        pisCofins(kDeParaPisCofins, categoria);
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string material = Texto(d, "ProdutoPara");
        // Stands before the test for marked rows on purpose: a marked row still teaches its unit
        // conversion, though it adds nothing to the code tables.
        if (!material.empty())
            conversoes.Lembra(ConverteTextoValor(material, 0), rtl::UpperCase(Texto(d, "UnidadeMedida")),
                                   Valor(d, "FatorConversao"));
        if (Agrupa(d)) continue;
        // CFOP codes are passed as numbers and the ICMS ones below as text, which sets the type
        // under which the cache keys them.
        cfop.Lembra(rtl::Variant(ConverteTextoValor(Texto(d, "CfopDe"), 0)),
                     rtl::Variant(ConverteTextoValor(Texto(d, "CfopPara"), 0)));
        const std::string icmsDe = CodigoDe(TipoCodigo::Icms, Texto(d, "IcmsDe"));
        // A document without an ICMS code is remembered under "000", so rows lacking the code
        // share one entry in the category's memory.
        icms.Lembra(rtl::Variant(icmsDe.empty() ? std::string("000") : icmsDe),
                     rtl::Variant(Texto(d, "IcmsPara")));
        const std::string ipiDe = CodigoDe(TipoCodigo::Ipi, Texto(d, "IpiDe"));
        // The callback refuses a supplier IPI code that the fiscal table does not know, and runs
        // just when the code is new to the category. The comparison is numeric, so "1" matches a
        // registered "01". The exception ends the save.
        ipi.Lembra(rtl::Variant(ipiDe), rtl::Variant(CodigoDe(TipoCodigo::Ipi, Texto(d, "IpiPara"))),
                     [&] {
                         if (ValorConsulta("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
                                           {{"C", rtl::Variant(ipiDe)}})
                                 .IsNullOrEmpty())
                             throw rtl::Exception(NumeroNota + " - Operação não realizada! A situaçao tributária de IPI(" +
                                                  ipiDe + ") nao esta cadastrada!");
                     });
        // The COFINS code stands for the PIS/COFINS pair, which shares one table; a row without it
        // records nothing.
        const std::string cofinsDe = CodigoDe(TipoCodigo::PisCofins, Texto(d, "CofinsDe"));
        if (!cofinsDe.empty())
            pisCofins.Lembra(rtl::Variant(cofinsDe), rtl::Variant(Texto(d, "CofinsPara")));
    }
}

// ---------------------------------------------------------------- step 18: the items

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InsereItens() {
    // Turns each record of RxMemoryDataAux into an ITEM_ENTRADA row. For each item it checks
    // warehouse and unit, settles IPI, ICMS and PIS/COFINS in turn, posts the recomputed figures
    // to the record and then inserts.
    db::MemTable& a = *RxMemoryDataAux;
    const bool cte = TipoDocumentoXML == "CTe";
    // Decided once before the loop, so that all items of the invoice have the same columns. An
    // empty setting switches the IBS/CBS columns off, whatever the emission date.
    const bool ibs = [&] {
        const rtl::Variant vigor = BuscaConfiguracao("INICIO_VIGOR_REF_TRIBUTARIA");
        return !vigor.IsNullOrEmpty() && TributacaoIBSCBS(rtl::DateOf(edt_DataEmi->Date()));
    }();
    // The materials of each warehouse the items name, read once; each unit
    // and tax situation the items name, checked or read once.
    std::map<double, std::set<double>> estocados;
    std::set<std::string> unidades;
    std::map<std::string, SituacaoTributaria> situacoes;
    // The statement is part of the key because the same code can exist in the IPI, ICMS and
    // PIS/COFINS tables with different meanings. A code that is not found is cached as well.
    auto situacao = [&](const std::string& sql, const rtl::Variant& codigo) {
        const std::string chave = sql + '\n' + (codigo.IsNullOrEmpty() ? std::string() : codigo.AsString());
        auto it = situacoes.find(chave);
        if (it == situacoes.end()) it = situacoes.emplace(chave, LeSituacaoTributaria(sql, {{"C", codigo}})).first;
        return it->second;
    };
    InsercaoLinhas itens;
    // Kept outside the loop so that its slots are reused from item to item.
    LinhaColunas c;
    auto calculadas = CalculadasCreditoCfop();
    calculadas.emplace_back(
        "DESTACA_IPI_BASE_CALCULO_ICMS",
        "(SELECT M.DESTACA_IPI_BASE_CALCULO_ICMS FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL ="
        " :CODIGO_MATERIAL)");
    // The item's number is drawn by its insert, in the same order, unless
    // the entry-tax rules' computation takes it before.
    Sequencia sequencia("KORVA_MAT.SQ_ITEM_ENTRADA");
    // CalculaICMSItem takes the item's number as an argument, so in that mode it must be drawn
    // first. The condition is the same as the one around that call; keep the two equal.
    const bool numeroAntes = vImpostoEntradaAutomatico && !cte;
    if (!numeroAntes) calculadas.insert(calculadas.begin(), {"SEQUENCIAL_ITEM_ENTRADA", "KORVA_MAT.SQ_ITEM_ENTRADA.NEXTVAL"});
    for (a.First(); !a.Eof(); a.Next()) {
        const double material = ConverteTextoValor(Texto(a, "ProdutoPara"), 0);
        // The 0 goes nowhere: without numeroAntes neither the column nor the call that uses the
        // number comes into play.
        const double sequencial = numeroAntes ? sequencia.Proximo() : 0;
        const double almoxarifado = Numero(a, "CodigoAlmoxarifado");
        auto estoque = estocados.find(almoxarifado);
        if (estoque == estocados.end())
            estoque = estocados.emplace(almoxarifado, mapeamento_xml::MateriaisEstocados(almoxarifado)).first;
        // Warns with the material and the warehouse, then Abort raises, so neither this item nor
        // the following ones are written.
        if (!estoque->second.count(material)) {
            AvisaAlmoxarifadoNaoPermitido(almoxarifado, material);
            rtl::Abort();
        }
        // insert reports whether the unit is new to the set, so each unit is validated once per
        // save; "kg" and "KG" count as one.
        if (unidades.insert(rtl::UpperCase(Texto(a, "UnidadeMaterial"))).second) validaUnidadeMedida(Texto(a, "UnidadeMaterial"));

        // The base lambda and Define write into the record, which needs edit state; the Post near
        // the end of the pass closes it before the cursor moves on.
        if (a.State() == db::dsBrowse) a.Edit();
        const double produtoValor = Numero(a, "ProdutoValor"), desconto = Numero(a, "DescontoItem");
        const double despesas = Numero(a, "DespesasAcessorias"), frete = Numero(a, "ValorFrete");
        const double convertida = Numero(a, "QuantidadeConvertida");
        // The NF-e item without a base of its own: value less discount plus expenses and freight, in cents.
        const double baseReserva = Centavos(produtoValor) - Centavos(desconto) + Centavos(despesas) + Centavos(frete);
        // For a CT-e the base is the document's total and the record is not touched. Otherwise a
        // base of 0 is replaced in the record itself: value 100, discount 10, expenses 5 and
        // freight 3 give 98. Later reads of the field then see 98.
        auto base = [&](const char* campo) {
            if (cte) return ValorTotalCabecalho;
            if (Numero(a, campo) == 0) Define(a, campo, baseReserva);
            return Numero(a, campo);
        };

        // Goes back to the first slot; without it this item's columns would follow those of the
        // item before.
        c.Inicia();
        if (numeroAntes) c.Poe({"SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(sequencial)});
        c.Poe({"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNotaImportada)});
        c.Poe({"CODIGO_MATERIAL", rtl::Variant(material)});
        c.Poe({"SEQUENCIAL_NOTA_SAIDA", NumeroOuNulo(Numero(a, "SequencialNotaSaida"),
                                                   vRealizaApontamentoRetornoNotaRemessa != 1 ||
                                                       Numero(a, "SequencialNotaSaida") == 0)});
        c.Poe({"CODIGO_ALMOXARIFADO", Valor(a, "CodigoAlmoxarifado")});
        c.Poe({"APLICACAO_DIRETA", Valor(a, "AplicacaoDireta")});
        c.Poe({"CODIGO_UNIDADE_MEDIDA", rtl::Variant(Texto(a, "UnidadeMaterial"))});
        c.Poe({"UNIDADE_ENTRADA", rtl::Variant(Texto(a, "UnidadeEstoque"))});
        c.Poe({"VALOR_MERCADORIA", rtl::Variant(produtoValor - desconto)});
        // Without a converted quantity the three quantities are 0 and the unit price is the
        // document's. With it, 2 boxes worth 120 converted to 24 units store quantity 24,
        // QUANTIDADE_CONVERSAO 2 and a VALOR_UNITARIO of 5.
        c.Poe({"QUANTIDADE", rtl::Variant(convertida > 0 ? convertida : 0)});
        c.Poe({"QUANTIDADE_CONVERSAO", rtl::Variant(convertida > 0 ? Numero(a, "ProdutoQtde") : 0)});
        c.Poe({"QUANTIDADE_UND", rtl::Variant(convertida > 0 ? convertida : 0)});
        c.Poe({"VALOR_UNITARIO", rtl::Variant(convertida > 0 ? produtoValor / convertida : Numero(a, "ProdutoUnitario"))});
        c.Poe({"VALOR_UNITARIO_ITEM", Valor(a, "ProdutoUnitario")});

        // IPI: the value before the recomputation goes into the total.
        const std::string ipiPara = CodigoDe(TipoCodigo::Ipi, Texto(a, "IpiPara"));
        const SituacaoTributaria ipi = situacao(
            "SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE"
            " TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
            rtl::Variant(ipiPara));
        // Read before the recomputation below overwrites the field. If the document states 4.99
        // and the base of 100 at 5 percent gives 5.00, VALOR_IPI and the total use 4.99 while
        // VALOR_IPI_NFE stores 5.00.
        const double valorIpi = Numero(a, "ValorIPI");
        double aliquotaIpiNfe = 0, baseIpi = 0;
        // Only a registered situation of a type other than 1 leaves rate and base at 0; an
        // unregistered one is handled as taxed. Since base() is skipped in the exempt case, the
        // record's IPI base is not filled in either.
        if (!(ipi.existe && ipi.tributacao != 1)) {
            aliquotaIpiNfe = Numero(a, "AliquotaIPI");
            baseIpi = base("BaseCalculoIPI");
        }
        if (aliquotaIpiNfe > 0) Define(a, "ValorIPI", R2(baseIpi * aliquotaIpiNfe / 100));
        c.Poe({"VALOR_IPI", rtl::Variant(valorIpi)});
        c.Poe({"ALIQUOTA_IPI_NFE", rtl::Variant(aliquotaIpiNfe)});
        c.Poe({"BASE_CALCULO_IPI", rtl::Variant(baseIpi)});
        c.Poe({"CREDITA_IPI", rtl::Variant(V_Categoria_CreditaIPI)});
        c.Poe({"IPI", Valor(a, "AliquotaIPI")});
        c.Poe({"VALOR_IPI_NFE", rtl::Variant(Numero(a, "ValorIPI"))});
        c.Poe({"VALOR_TOTAL", rtl::Variant(produtoValor - desconto + (valorIpi > 0 ? valorIpi : 0))});

        // ICMS.
        const std::string icmsPara = Preenche3(Texto(a, "IcmsPara"));
        const SituacaoTributaria icms = situacao(
            "SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA\n"
            " WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
            rtl::Variant(icmsPara));
        // Needs a registered code, so an unknown ICMS situation counts as taxed. It clears rate
        // and value further down, while the base is still stored.
        const bool icmsIsento = icms.existe && icms.tributacao != 1;
        double baseIcms = base("BaseCalculoIcms"), valorIcms = Numero(a, "ValorIcms");
        if (vImpostoEntradaAutomatico && !cte) {
            // Under the entry-tax rules the item's base and value come from the shared computation.
            double aliquota = Numero(a, "AliquotaIcms"), reducao = Numero(a, "ReducaoIcms"), b = 0, v = 0;
            // The call gets copies, so desconto and despesas keep the document's figures for the
            // columns written further down.
            double descontoItem = desconto, despesasItem = despesas;
            CalculaICMSItem(aliquota, reducao, b, desconto, produtoValor - desconto, produtoValor, despesas, frete,
                            valorIpi, icmsIsento ? 0 : 1, 0, descontoItem, despesasItem, v, 1, 1, SequencialNotaImportada,
                            sequencial, 0, 0, 0, desconto, 0, 0);
            baseIcms = b;
            valorIcms = v;
            // Put back into the record too, so that it agrees with the columns about to be
            // inserted.
            Define(a, "BaseCalculoIcms", b);
            Define(a, "ValorIcms", v);
        }
        c.Poe({"ICMS", rtl::Variant(icmsIsento ? 0 : Numero(a, "AliquotaIcms"))});
        c.Poe({"ALIQUOTA_ICMS_NFE", rtl::Variant(icmsIsento ? 0 : Numero(a, "AliquotaIcms"))});
        c.Poe({"VALOR_ICMS_NFE", rtl::Variant(icmsIsento ? 0 : valorIcms)});
        c.Poe({"CREDITA_ICMS", rtl::Variant(V_Categoria_CreditaICMS)});
        c.Poe({"CREDITA_ICMS_ST", rtl::Variant(icms.substituicao == 1 ? 1 : 0)});
        c.Poe({"BASE_CALCULO_ICMS", rtl::Variant(baseIcms)});
        c.Poe({"QUANTIDADE_CAIXA", Valor(a, "QtdeCxPc")});
        c.Poe({"REDUCAO_ICMS", Valor(a, "ReducaoIcms")});
        c.Poe({"ALIQUOTA_REDUCAO_ICMS_ST", Valor(a, "ReducaoIcms")});
        // Besides filling its own column, this is the bind that the credit type and credit base
        // subqueries read; without it they could not be resolved.
        c.Poe({"CODIGO_NATUREZA_OPERACAO", rtl::Variant(ConverteTextoValor(Texto(a, "CfopPara"), 0))});
        c.Poe({"CODIGO_SITUACAO_TRIBUTARIA", rtl::Variant(Texto(a, "IcmsPara"))});
        c.Poe({"SITUACAO_TRIBUTARIA_ICMS", rtl::Null()});
        for (const auto& [coluna, campo] :
             std::initializer_list<std::pair<const char*, const char*>>{{"BASE_CALCULO_ICMS_ST", "BaseCalculoIcmsST"},
                                                                         {"ALIQUOTA_ICMS_ST", "AliquotaIcmsST"},
                                                                         {"VALOR_ICMS_ST", "ValorIcmsST"}})
            c.Poe({coluna, Valor(a, campo)});
        c.Poe({"SITUACAO_TRIBUTARIA_IPI", rtl::Variant(ipiPara)});
        const std::string cofinsPara = Texto(a, "CofinsPara");
        // An empty code is stored as null rather than 0. The lookup then finds no row, and the
        // item counts as taxed but without credit.
        const rtl::Variant cstPisCofins = cofinsPara.empty() ? rtl::Null() : rtl::Variant(ConverteTextoValor(cofinsPara, 0));
        c.Poe({"SITUACAO_TRIBUTARIA_PIS", cstPisCofins});
        c.Poe({"SITUACAO_TRIBUTARIA_COFINS", cstPisCofins});
        for (const char* campo : {"FORMATO_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO",
                                  "ALIQUOTA_RED_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO", "BASE_CALCULO_FCP_ST",
                                  "ALIQUOTA_CALCULO_FCP_ST", "VALOR_FCP_ST", "BASE_CALCULO_FCP_ST_RET",
                                  "ALIQUOTA_CALCULO_FCP_ST_RET", "VALOR_FCP_ST_RET"})
            c.Poe({campo, Valor(a, campo)});

        // PIS/COFINS.
        const SituacaoTributaria pis = situacao(
            "SELECT S.CODIGO_TIPO_TRIBUTACAO, S.TRIBUTADO_ALIQUOTA_ZERO, S.INCIDE_CUSTO_MEDIO\n"
            "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S\n"
            " WHERE S.CODIGO_SITUACAO_TRIBUTARIA = TO_NUMBER(:C)",
            cstPisCofins);
        double aliqPis = 0, aliqCofins = 0;
        int credita = 0;
        // Exempt means a registered type other than 1, or the zero-rate flag set. Credit asks for
        // more: type exactly 1 and the average-cost flag, so an unregistered situation keeps its
        // rates but gives no credit.
        if (!pis.Isenta()) {
            aliqPis = Numero(a, "AliquotaPis");
            aliqCofins = Numero(a, "AliquotaCofins");
            credita = pis.tributacao == 1 && pis.custoMedio == 1 ? 1 : 0;
        }
        const double basePis = base("BaseCalculoPIS"), baseCofins = base("BaseCalculoCofins");
        // With a rate above zero the value is recomputed from the base: 98.00 at 1.65 percent is
        // 1.617, stored as 1.62. Without a rate the value already in the record stays.
        if (aliqPis > 0) Define(a, "ValorPIS", R2(basePis * aliqPis / 100));
        if (aliqCofins > 0) Define(a, "ValorCofins", R2(baseCofins * aliqCofins / 100));
        const bool pisIsento = pis.Isenta();
        c.Poe({"ALIQUOTA_PIS", rtl::Variant(aliqPis)});
        c.Poe({"ALIQUOTA_PERCENTUAL_PIS", rtl::Variant(aliqPis)});
        c.Poe({"ALIQUOTA_COFINS", rtl::Variant(aliqCofins)});
        c.Poe({"ALIQUOTA_PERCENTUAL_COFINS", rtl::Variant(aliqCofins)});
        c.Poe({"VALOR_PIS_NFE", rtl::Variant(pisIsento ? 0 : Numero(a, "ValorPIS"))});
        c.Poe({"VALOR_COFINS_NFE", rtl::Variant(pisIsento ? 0 : Numero(a, "ValorCofins"))});
        c.Poe({"CREDITA_PIS", rtl::Variant(credita)});
        c.Poe({"CREDITA_COFINS", rtl::Variant(credita)});
        // For a CT-e the value above is computed on the document's total, while the base column
        // keeps the item's own figure.
        c.Poe({"BASE_CALCULO_PIS", rtl::Variant(cte ? Numero(a, "BaseCalculoPIS") : basePis)});
        c.Poe({"BASE_CALCULO_COFINS", rtl::Variant(cte ? Numero(a, "BaseCalculoCofins") : baseCofins)});

        c.Poe({"DESCONTO_NOTA", rtl::Variant(0)});
        c.Poe({"VALOR_DESCONTO_ITEM", rtl::Variant(desconto)});
        c.Poe({"DESPESAS_ACESSORIAS", rtl::Variant(despesas)});
        c.Poe({"VALOR_FRETE", rtl::Variant(frete)});
        // Holds 1 when the entry-tax rules are not in use and 0 when they are, the opposite of
        // what the name suggests.
        const int automatico = vImpostoEntradaAutomatico ? 0 : 1;
        for (const char* f : {"LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_ISS"})
            c.Poe({f, rtl::Variant(automatico)});
        ColunasRegrasItem(c, a, vImpostoEntradaAutomatico);

        // IBS/CBS.
        if (ibs) {
            c.Poe({"CST_IBS_CBS", rtl::Variant(Texto(a, "CST_IBS_CBS"))});
            c.Poe({"ID_CCLASSTRIB_IBS_CBS", Valor(a, "ID_CCLASSTRIB_IBS_CBS")});
            // Numero turns a missing figure into 0, so these columns are not stored as null.
            for (const char* campo : kCamposIBSCBS) c.Poe({campo, rtl::Variant(Numero(a, campo))});
            for (const char* campo : kCamposIBSCBSGoverno) c.Poe({campo, rtl::Variant(Numero(a, campo))});
        }
        for (const char* zero : {"PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO", "VALOR_ACRESCIMO",
                                 "PERCENTUAL_DESCONTO_ITEM", "ACRESCIMO_NOTA", "CREDITO_PRESUMIDO_PIS_COFINS",
                                 "BASE_CALCULO_ISS", "ALIQUOTA_ISS", "VALOR_ISS", "TRIBUTACAO_ALTERADA_MANUAL",
                                 "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "DESPESAS_ADUANEIRAS",
                                 "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO", "IOF", "LIBERADO_VALOR_PIS_NFE",
                                 "LIBERADO_VALOR_COFINS_NFE"})
            c.Poe({zero, rtl::Variant(0)});
        // Posted before the insert, which is possible because c already holds each value and no
        // longer reads the record.
        a.Post();

        itens.Insere("KORVA_MAT.ITEM_ENTRADA", c.Linha(), calculadas);
        // Comes after the item's insert, since it copies its parameters from the ITEM_ENTRADA row.
        if (cte) gravaParametrosCte();
    }
}

// Stores the tax and unit choices of a CT-e's item under the category and the supplier's
// description. The description comes from the row on which RxMemoryData stands, not from the item
// record InsereItens is on.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaParametrosCte() {
    // Recorded once per category and description: the select before the insert
    // keeps a second save (or a second CT-e) from recording the pair again.
    const std::string descricao = Texto(*RxMemoryData, "ProdutoDescricao");
    const rtl::Variant categoria = SeqCategoriaEntrada;
    // Upper case on both sides makes the match ignore case, in line with the insert, which stores
    // the description in upper case.
    if (!ValorConsulta("SELECT 1 FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE\n"
                  " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND UPPER(MATERIAL_DESCRICAO_DE) = UPPER(:D)",
                  {{"C", categoria}, {"D", rtl::Variant(descricao)}})
             .IsNullOrEmpty())
        return;
    // Copies from the stored item rather than from the screen, so the parameters equal what was
    // saved. A CT-e item's number is drawn inside its insert and not known here, so the invoice's
    // highest number identifies the newest item.
    ExecutaComando("BEGIN\n"
            "  INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE,"
            " SEQUENCIAL_CATEGORIA_ENTRADA,\n"
            "         MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI,"
            " ALIQUOTA_IPI,\n"
            "         CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)\n"
            "  SELECT KORVA_MAT.SQ_PARAMETRO_IMPORT_XML_CTE.NEXTVAL, :C, UPPER(:D), I.CODIGO_MATERIAL,\n"
            "         I.CODIGO_UNIDADE_MEDIDA, I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA_ICMS_NFE,"
            " I.SITUACAO_TRIBUTARIA_IPI,\n"
            "         I.ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.ALIQUOTA_PIS, I.ALIQUOTA_COFINS\n"
            "    FROM KORVA_MAT.ITEM_ENTRADA I\n"
            "   WHERE I.SEQUENCIAL_NOTA_ENTRADA = :N\n"
            "     AND I.SEQUENCIAL_ITEM_ENTRADA = (SELECT MAX(X.SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA"
            " X\n"
            "                                       WHERE X.SEQUENCIAL_NOTA_ENTRADA = :N);\n"
            "END;",
            {{"C", categoria}, {"D", rtl::Variant(descricao)}, {"N", rtl::Variant(SequencialNotaImportada)}});
}

}  // namespace korva
