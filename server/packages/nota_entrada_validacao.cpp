// Stand-ins of the server routines behind an incoming invoice's validation,
// close and reopen: the divergence finder (VALIDAR_NOTA) and the physical
// reception comparison (PPL_DIVERGENCIA_NOTA) of KORVA_MAT.PKG_NOTA_ENTRADA,
// the console's occurrences a complement invoice takes over, and the item
// descriptions the payables of an invoice carry in their observation
// (KORVA_FIN.PKG_TITULO_PAGAR).
//
// VALIDAR_NOTA rewrites the invoice's own findings every time it runs:
// pending rows ('P') nobody has taken into an occurrence go, resolved rows
// ('R') and rows an occurrence item points at stay, and a finding whose
// text a kept row already has is not written twice. The findings are real
// conditions of the invoice: no items at all, items against the delivered purchase orders
// (material, quantity, unit price), the products' total against the items,
// missing payables where the category requires them, and the ICMS and IPI
// of the items against the invoice's taxes.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/format.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

double Numero(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
std::string TextoValidacao(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }
std::string Valor(double v) { return rtl::FormatFloat("#,##0.00", v); }

struct Achado {
    std::string tipo;  // 'O' blocks, 'A' warns
    std::string origem;
    std::string descricao;
    Variant material;
    double a = 0, b = 0;
    bool semValores = false;  // a finding without amounts to compare
};

std::vector<Achado> Procura(Session& s, const Variant& nota) {
    std::vector<Achado> achados;
    const ora::BindList chave{{"n", nota}};
    // Items per material, and the delivered orders' items per material.
    std::map<long long, std::pair<double, double>> itens;  // material -> quantity, greatest unit price
    for (const auto& r : s.Execute("SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE_UND, 0)), MAX(NVL(VALOR_UNITARIO, 0))"
                                   "  FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :n"
                                   "   AND CODIGO_MATERIAL IS NOT NULL GROUP BY CODIGO_MATERIAL",
                                   chave)
                        .rows)
        itens[r[0].AsInteger()] = {Numero(r[1]), Numero(r[2])};
    std::map<long long, std::pair<double, double>> pedidos;  // material -> quantity, unit price
    const auto ordens = s.Execute(
        "SELECT I.CODIGO_MATERIAL, SUM(NVL(I.QUANTIDADE, 0)), MAX(NVL(I.VALOR_UNITARIO, 0))"
        "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E"
        " INNER JOIN KORVA_MAT.ITEM_ORDEM_COMPRA I ON I.ANO_ORDEM_COMPRA = E.ANO_ORDEM_COMPRA"
        "   AND I.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA"
        " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :n GROUP BY I.CODIGO_MATERIAL",
        chave);
    for (const auto& r : ordens.rows) pedidos[r[0].AsInteger()] = {Numero(r[1]), Numero(r[2])};
    const bool temOrdem =
        Numero(s.Execute("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :n",
                         chave)
                   .rows[0][0]) > 0;
    if (temOrdem) {
        for (const auto& [material, item] : itens) {
            const std::string m = std::to_string(material);
            auto p = pedidos.find(material);
            if (p == pedidos.end()) {
                achados.push_back({"O", "OC", "Material " + m + " não consta na ordem de compra.", Variant(material),
                                   item.first, 0});
                continue;
            }
            if (item.first > p->second.first + 1e-9)
                achados.push_back({"O", "OC",
                                   "Quantidade do material " + m + " na nota (" + Valor(item.first) +
                                       ") maior que a da ordem de compra (" + Valor(p->second.first) + ").",
                                   Variant(material), item.first, p->second.first});
            if (item.second > p->second.second + 0.000001)
                achados.push_back({"A", "OC",
                                   "Valor unitário do material " + m + " na nota (" + Valor(item.second) +
                                       ") maior que o da ordem de compra (" + Valor(p->second.second) + ").",
                                   Variant(material), item.second, p->second.second});
        }
    }
    const auto cabecalho = s.Execute(
        "SELECT NVL(N.TOTAL_PRODUTOS, 0), NVL(N.VALOR_IPI, 0), NVL(C.OBRIGATORIO_TITULO_PAGAR, 0),"
        "       (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA),"
        "       (SELECT NVL(SUM(I.VALOR_TOTAL), 0) FROM KORVA_MAT.ITEM_ENTRADA I"
        "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA),"
        "       (SELECT NVL(SUM(I.VALOR_IPI), 0) FROM KORVA_MAT.ITEM_ENTRADA I"
        "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA),"
        "       (SELECT NVL(SUM(I.VALOR_ICMS_NFE), 0) FROM KORVA_MAT.ITEM_ENTRADA I"
        "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA),"
        "       (SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T"
        "         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 1),"
        "       (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T"
        "         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 1),"
        "       (SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
        "     + (SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "         WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :n",
        chave);
    if (cabecalho.rows.empty()) ora::RaiseApplicationError(20001, "Nota de entrada não encontrada.");
    const auto& c = cabecalho.rows[0];
    const double totalProdutos = Numero(c[0]), ipiNota = Numero(c[1]);
    const bool exigeTitulo = Numero(c[2]) == 1;
    const bool temItens = Numero(c[3]) > 0;
    const double somaItens = Numero(c[4]), ipiItens = Numero(c[5]), icmsItens = Numero(c[6]);
    const bool temIcms = Numero(c[7]) > 0;
    const double icmsNota = Numero(c[8]);
    const bool temTitulos = Numero(c[9]) > 0;
    auto difere = [](double x, double y) { return std::fabs(x - y) >= 0.005; };
    // An invoice with nothing on it is not complete: it stays open until its
    // items are typed, instead of closing at 0,00.
    if (!temItens)
        achados.push_back({"O", "NF", "Nota sem itens.", Variant(), 0, 0, true});
    if (temItens && difere(totalProdutos, somaItens))
        achados.push_back({"O", "NF",
                           "Total dos produtos da nota (" + Valor(totalProdutos) + ") difere da soma dos itens (" +
                               Valor(somaItens) + ").",
                           Variant(), totalProdutos, somaItens});
    if (exigeTitulo && !temTitulos)
        achados.push_back(
            {"O", "FI", "Nota sem títulos a pagar; a categoria exige títulos a pagar.", Variant(), 0, 0, true});
    if (temItens && difere(ipiNota, ipiItens))
        achados.push_back({"A", "TR",
                           "Valor do IPI da nota (" + Valor(ipiNota) + ") difere do IPI dos itens (" +
                               Valor(ipiItens) + ").",
                           Variant(), ipiNota, ipiItens});
    if (temIcms && difere(icmsNota, icmsItens))
        achados.push_back({"A", "TR",
                           "Valor do ICMS da tributação (" + Valor(icmsNota) + ") difere do ICMS dos itens (" +
                               Valor(icmsItens) + ").",
                           Variant(), icmsNota, icmsItens});
    return achados;
}

// The payables of an invoice: its own, and those its due dates created.
const char* const kTitulosDaNota =
    " WHERE SEQUENCIAL_NOTA_ENTRADA = :n"
    "    OR SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V"
    "                                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = :n)";

// The observation's part the invoice's items wrote: it starts at this mark
// and runs to the end.
const std::string kMarcaItens = "Itens: ";

std::string SemItens(const std::string& observacao) {
    const size_t i = observacao.find(kMarcaItens);
    if (i == std::string::npos) return observacao;
    std::string resto = observacao.substr(0, i);
    while (!resto.empty() && (resto.back() == ' ' || resto.back() == '-')) resto.pop_back();
    return resto;
}

void TrocaObservacao(Session& s, const Variant& nota, bool comItens) {
    std::string itens;
    if (comItens) {
        for (const auto& r : s.Execute("SELECT NVL(M.DESCRICAO, I.DETALHES) FROM KORVA_MAT.ITEM_ENTRADA I"
                                       "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
                                       " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :n ORDER BY I.SEQUENCIAL_ITEM_ENTRADA",
                                       {{"n", nota}})
                            .rows) {
            const std::string d = TextoValidacao(r[0]);
            if (d.empty()) continue;
            itens += (itens.empty() ? "" : ", ") + d;
        }
    }
    const auto titulos =
        s.Execute(std::string("SELECT SEQUENCIAL_TITULO_PAGAR, OBSERVACAO FROM KORVA_FIN.TITULO_PAGAR") + kTitulosDaNota,
                  {{"n", nota}});
    for (const auto& r : titulos.rows) {
        std::string obs = SemItens(TextoValidacao(r[1]));
        if (!itens.empty()) obs += (obs.empty() ? "" : " - ") + kMarcaItens + itens;
        if (obs.size() > 4000) obs.resize(4000);
        s.Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO = :o WHERE SEQUENCIAL_TITULO_PAGAR = :t",
                  {{"o", obs.empty() ? rtl::Null() : Variant(obs)}, {"t", r[0]}});
    }
}

// The columns of the reception comparison: the first five, then those of the console.
std::vector<std::string> ColunasDivergenciaNota() {
    return {"CODIGO_MATERIAL",  "QUANTIDADE_NOTA",    "QUANTIDADE_RECEBIDA", "DIFERENCA",
            "DIFERENCA_AJUSTE_MANUAL", "DESCRICAO_MATERIAL", "UNIDADE_ENTRADA", "TOLERANCIA",
            "QTDE_NOTA",        "PESO_NOTA",          "QTDE_RECEPCAO",       "PESO_RECEPCAO",
            "DIFERENCA_QTDE",   "DIFERENCA_PESO",     "DESCONSIDERAR",       "COMO_RESOLVER",
            "QTDE_REFATURAMENTO", "PESO_REFATURAMENTO", "AJUSTE_ENTRADA_PC", "AJUSTE_ENTRADA",
            "AJUSTE_SAIDA_PC",  "AJUSTE_SAIDA",       "QUANTIDADE_SAIDA",    "PESO_SAIDA",
            "QTDE_NF_COMPLEMENTO", "PESO_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO", "PESO_NF_DEVOLUCAO"};
}

}  // namespace

void RegisterValidacaoNotaEntrada() {
    ora::RegisterProcedure("KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA", {{"P_SEQUENCIAL_NOTA"}}, [](Session& s, Args& a) {
        const Variant nota = a[0];
        const std::vector<Achado> achados = Procura(s, nota);
        s.Execute("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D"
                  " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :n AND NVL(D.SITUACAO, 'P') = 'P'"
                  "   AND NVL(D.TIPO_DIVERGENCIA, 'NF') <> 'RF'"
                  "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM O"
                  "                    WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)",
                  {{"n", nota}});
        std::set<std::string> mantidas;
        for (const auto& r : s.Execute("SELECT DESCRICAO FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                                       " WHERE SEQUENCIAL_NOTA_ENTRADA = :n",
                                       {{"n", nota}})
                            .rows)
            mantidas.insert(TextoValidacao(r[0]));
        for (const Achado& f : achados) {
            if (mantidas.count(f.descricao)) continue;
            s.Execute("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA,"
                      " SEQUENCIAL_NOTA_ENTRADA, TIPO, DESCRICAO, SITUACAO, ORIGEM, CODIGO_MATERIAL, TIPO_DIVERGENCIA,"
                      " VALOR_A, VALOR_B)"
                      " VALUES (KORVA_MAT.SEQ_NOTA_ENTRADA_DIVERGENCIA.NEXTVAL, :n, :t, :d, 'P', :o, :m, 'NF', :a, :b)",
                      {{"n", nota},
                       {"t", Variant(f.tipo)},
                       {"d", Variant(f.descricao)},
                       {"o", Variant(f.origem)},
                       {"m", f.material},
                       {"a", f.semValores ? rtl::Null() : Variant(f.a)},
                       {"b", f.semValores ? rtl::Null() : Variant(f.b)}});
        }
        return Variant();
    });

    // The physical reception of the invoice against its items, per
    // material: the difference left after the manual adjustments.
    ora::RegisterTableFunction(
        "KORVA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA", {"P_SEQUENCIAL_NOTA"},
        ColunasDivergenciaNota(),
        [](Session& s, const std::vector<Variant>& a) {
            ora::TableResult t;
            t.columns = ColunasDivergenciaNota();
            const auto r = s.Execute(
                "SELECT I.CODIGO_MATERIAL, SUM(NVL(I.QUANTIDADE_UND, 0)),"
                "       (SELECT NVL(SUM(R.QUANTIDADE), 0) FROM KORVA_VEN.RECEPCAO_PRODUTO_ITEM R"
                "         WHERE R.ID_RECEPCAO_PRODUTO = N.ID_RECEPCAO_PRODUTO AND R.CODIGO_MATERIAL = I.CODIGO_MATERIAL),"
                "       (SELECT NVL(SUM(R.AJUSTE_MANUAL), 0) FROM KORVA_VEN.RECEPCAO_PRODUTO_ITEM R"
                "         WHERE R.ID_RECEPCAO_PRODUTO = N.ID_RECEPCAO_PRODUTO AND R.CODIGO_MATERIAL = I.CODIGO_MATERIAL)"
                "  FROM KORVA_MAT.ITEM_ENTRADA I"
                " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :n AND N.ID_RECEPCAO_PRODUTO IS NOT NULL"
                " GROUP BY I.CODIGO_MATERIAL, N.ID_RECEPCAO_PRODUTO",
                {{"n", a.empty() ? rtl::Null() : a[0]}});
            for (const auto& l : r.rows) {
                const double nota = Numero(l[1]), recebida = Numero(l[2]), ajuste = Numero(l[3]);
                std::vector<Variant> linha{l[0], Variant(nota), Variant(recebida), Variant(nota - recebida),
                                           Variant(nota - recebida - ajuste)};
                // The console's columns: the material, its tolerance, pieces and kilos (a kilo
                // unit counts its quantity as weight), the difference, and how to resolve it.
                auto m = s.Execute("SELECT M.DESCRICAO, M.CODIGO_UNIDADE_MEDIDA, M.TOLERANCIA_RECEPCAO,"
                                   "       M.DESCONSIDERA_RECEPCAO FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :m",
                                   {{"m", l[0]}});
                const bool achou = !m.rows.empty();
                const std::string unidade = achou ? TextoValidacao(m.rows[0][1]) : std::string();
                const bool kg = unidade == "KG";
                const double dif = nota - recebida - ajuste;
                linha.insert(linha.end(),
                             {achou ? m.rows[0][0] : Variant(), Variant(unidade), achou ? m.rows[0][2] : Variant(),
                              Variant(kg ? 0.0 : nota), Variant(kg ? nota : 0.0), Variant(kg ? 0.0 : recebida),
                              Variant(kg ? recebida : 0.0), Variant(kg ? 0.0 : dif), Variant(kg ? dif : 0.0),
                              Variant(achou && Numero(m.rows[0][3]) == 1 ? std::string("1") : std::string("0")),
                              Variant(dif == 0 ? std::string() : std::string(dif > 0 ? "Recepção menor que a nota: "
                                                                                       "ajustar ou devolver a diferença."
                                                                                     : "Recepção maior que a nota: "
                                                                                       "pedir nota complementar."))});
                // Measures the stand-in does not compute (re-invoicing, adjustments, exits, complements, returns).
                while (linha.size() < t.columns.size()) linha.push_back(Variant(0.0));
                t.rows.push_back(std::move(linha));
            }
            return t;
        });

    // The occurrences resolved in the console whose finishing is still
    // missing, one text; "NENHUMA" when there is none.
    ora::RegisterFunction(
        "KORVA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            std::string pendentes;
            for (const auto& r : s.Execute("SELECT DISTINCT NVL(C.DESCRICAO, 'Ocorrência ' || O.ID_NOTA_ENTRADA_OCORRENCIA)"
                                           "  FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I"
                                           " INNER JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA O"
                                           "    ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA"
                                           "  LEFT JOIN KORVA_MAT.OCORRENCIAS_COMPRAS C"
                                           "    ON C.ID_OCORRENCIAS_COMPRAS = O.ID_OCORRENCIAS_COMPRAS"
                                           " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :n AND I.SITUACAO = 'R'"
                                           "   AND O.DATA_APROVACAO IS NULL",
                                           {{"n", a[0]}})
                                .rows)
                pendentes += (pendentes.empty() ? "" : "\r") + TextoValidacao(r[0]);
            return Variant(pendentes.empty() ? std::string("NENHUMA") : pendentes);
        },
        ora::ValueKind::Text);
    // A complement invoice takes over the occurrences of the invoice it
    // complements that are not resolved yet (their release is
    // DESVINCULAR_OCORRENCIA, with the materials' stand-ins).
    ora::RegisterProcedure("KORVA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA",
                           {{"P_SEQUENCIAL_NOTA_COMPLEMENTO"}, {"P_SEQUENCIAL_NOTA_VINCULADA"}},
                           [](Session& s, Args& a) {
                               s.Execute("UPDATE KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM SET SEQUENCIAL_NOTA_ENTRADA = :c"
                                         " WHERE SEQUENCIAL_NOTA_ENTRADA = :v AND NVL(SITUACAO, 'P') <> 'R'",
                                         {{"c", a[0]}, {"v", a[1]}});
                               return Variant();
                           });
    // The invoice's item descriptions into (or out of) its payables' observation.
    ora::RegisterProcedure("KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO", {{"P_SEQUENCIAL_NOTA"}},
                           [](Session& s, Args& a) {
                               TrocaObservacao(s, a[0], true);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO", {{"P_SEQUENCIAL_NOTA"}},
                           [](Session& s, Args& a) {
                               TrocaObservacao(s, a[0], false);
                               return Variant();
                           });
}

}  // namespace server::packages
