// Stand-ins of the loading routines: the agents and notes of a load
// (KORVA_VEN.PKG_ROMANEIO), the inspection numbers a client refuses for a
// product line (KORVA_FIN.PKG_CLIENTE.SIF_BLOQUEADO), the stock available
// for shipment (KORVA_VEN.CALCULA_ESTOQUE_EMBARQUE, which fills the
// session's work tables) and the boxes shipped on a load per production
// date (KORVA_PCP.PKG_LOTE_ENTRADA.PPL_CAIXA_EXPEDIDA). Each reads and
// writes the store's real rows.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

std::string Texto(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }
double Numero(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

// The texts joined by ", ", each once, in their first order.
std::string Junta(const std::vector<std::string>& textos, const std::string& separador) {
    std::string r;
    std::vector<std::string> vistos;
    for (const std::string& t : textos) {
        if (t.empty() || std::find(vistos.begin(), vistos.end(), t) != vistos.end()) continue;
        vistos.push_back(t);
        if (!r.empty()) r += separador;
        r += t;
    }
    return r;
}

// Whether a batch may go to a client under its line's preferences: not
// older than the line's production limit at the load's date, and not from
// a plant whose inspection number the client refuses.
bool LoteAtende(const Variant& dataProducao, const Variant& codigoSif, double limite, const std::string& bloqueados,
                double dataCarga) {
    if (limite > 0 && !dataProducao.IsNullOrEmpty() && dataProducao.AsFloat() < dataCarga - limite) return false;
    const std::string sif = Texto(codigoSif);
    if (sif.empty() || bloqueados.empty() || bloqueados == "0") return true;
    std::string lista = "," + bloqueados + ",";
    lista.erase(std::remove(lista.begin(), lista.end(), ' '), lista.end());
    return lista.find("," + sif + ",") == std::string::npos;
}

}  // namespace

void RegisterRomaneio() {
    // The distinct agents of the load's active orders as "code - trade name",
    // lowest code first, joined by ", ".
    ora::RegisterFunction(
        "KORVA_VEN.PKG_ROMANEIO.CONCATENA_AGENTE", {{"P_SEQUENCIAL_ROMANEIO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT DISTINCT R.CODIGO_REPRESENTANTE, R.NOME_FANTASIA FROM KORVA_VEN.PEDIDO P"
                "  JOIN KORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
                " WHERE P.SEQUENCIAL_ROMANEIO = :r AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')"
                " ORDER BY R.CODIGO_REPRESENTANTE",
                {{"r", a[0]}});
            std::vector<std::string> agentes;
            for (auto& row : r.rows) agentes.push_back(Texto(row[0]) + " - " + Texto(row[1]));
            const std::string t = Junta(agentes, ", ");
            return t.empty() ? rtl::Null() : Variant(t);
        },
        ora::ValueKind::Text);

    // The load's notes followed by the shipping notes of its orders, in
    // loading order, joined by " / ".
    ora::RegisterFunction(
        "KORVA_VEN.PKG_ROMANEIO.CONCATENA_OBSERVACAO_TODAS", {{"P_SEQUENCIAL_ROMANEIO"}},
        [](Session& s, Args& a) {
            std::vector<std::string> notas;
            auto r = s.Execute("SELECT OBSERVACOES FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :r",
                               {{"r", a[0]}});
            if (!r.rows.empty()) notas.push_back(Texto(r.rows[0][0]));
            auto p = s.Execute(
                "SELECT OBSERVACAO_EXPEDICAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :r"
                "   AND NVL(SITUACAO, ' ') NOT IN ('E', 'C') ORDER BY ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO",
                {{"r", a[0]}});
            for (auto& row : p.rows) notas.push_back(Texto(row[0]));
            const std::string t = Junta(notas, " / ");
            return t.empty() ? rtl::Null() : Variant(t);
        },
        ora::ValueKind::Text);

    // The inspection numbers the client refuses for the line; null when it
    // refuses none ("0" or nothing recorded).
    ora::RegisterFunction(
        "KORVA_FIN.PKG_CLIENTE.SIF_BLOQUEADO", {{"P_CODIGO_CLIENTE"}, {"P_CODIGO_LINHA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT SIF_BLOQUEADO FROM KORVA_VEN.LINHA_CLIENTE"
                               " WHERE CODIGO_CLIENTE = :c AND CODIGO_LINHA = :l",
                               {{"c", a[0]}, {"l", a[1]}});
            if (r.rows.empty()) return rtl::Null();
            const std::string t = Texto(r.rows[0][0]);
            if (t.empty() || t == "0") return rtl::Null();
            return Variant(t);
        },
        ora::ValueKind::Text);

    // The stock available for shipment of the company's loads of the period
    // (an order or a product other than 0 narrows it), in boxes (a weight
    // item needs its weight over the product's net weight): the work tables
    // are emptied, then hold the unshipped quantity of every order and product,
    // the product's stock (production batches not yet shipped on any item),
    // and what of that stock goes to each order when the orders are served
    // by load date, load and loading order, each only with the batches its
    // client's line preferences admit.
    ora::RegisterProcedure(
        "KORVA_VEN.CALCULA_ESTOQUE_EMBARQUE",
        {{"P_CODIGO_EMPRESA"}, {"P_DATA_INICIAL"}, {"P_DATA_FINAL"}, {"P_SEQUENCIAL_PEDIDO"}, {"P_SEQUENCIAL_PRODUTO"}},
        [](Session& s, Args& a) {
            s.Execute("DELETE FROM KORVA_VEN.EMBARQUE_PEDIDOS_RESTRICAO_TMP");
            s.Execute("DELETE FROM KORVA_VEN.ESTOQUE_ALOCADO_EMBARQUE_TMP");
            s.Execute("DELETE FROM KORVA_VEN.ESTOQUE_PRODUTO_PEDIDO_TMP");
            ora::BindList b = {{"emp", a[0]}, {"ini", a[1]}, {"fim", a[2]}, {"ped", a[3]}, {"prod", a[4]}};
            auto pendentes = s.Execute(
                "SELECT P.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO,"
                "       SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN"
                "                CASE WHEN NVL(PR.PESO_LIQUIDO, 0) = 0 THEN 0 ELSE I.QUANTIDADE / PR.PESO_LIQUIDO END"
                "           ELSE NVL(I.QUANTIDADE, 0) END), P.CODIGO_CLIENTE,"
                "       PR.CODIGO_LINHA, TRUNC(R.DATA)"
                "  FROM KORVA_VEN.ROMANEIO R"
                "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                " WHERE R.CODIGO_EMPRESA = :emp AND TRUNC(R.DATA) BETWEEN TRUNC(:ini) AND TRUNC(:fim)"
                "   AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C') AND NVL(I.EXPEDIDO, 0) = 0 AND I.ROTULO IS NULL"
                "   AND (NVL(:ped, 0) = 0 OR P.SEQUENCIAL_PEDIDO = :ped)"
                "   AND (NVL(:prod, 0) = 0 OR I.SEQUENCIAL_PRODUTO = :prod)"
                " GROUP BY P.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, P.CODIGO_CLIENTE, PR.CODIGO_LINHA, TRUNC(R.DATA),"
                "          R.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO"
                " ORDER BY TRUNC(R.DATA), R.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO",
                b);
            // The free batches of each product involved, oldest production first.
            struct Lote {
                Variant producao, sif;
                double quantidade;
            };
            std::map<std::string, std::vector<Lote>> estoque;
            for (auto& row : pendentes.rows) {
                const std::string produto = Texto(row[1]);
                if (estoque.count(produto)) continue;
                auto l = s.Execute(
                    "SELECT LE.DATA_PRODUCAO, LE.CODIGO_SIF, 1 - NVL((SELECT SUM(NVL(IL.QUANTIDADE, 1))"
                    "         FROM KORVA_VEN.ITEM_PEDIDO_LOTE IL WHERE IL.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA), 0)"
                    "  FROM KORVA_PCP.LOTE_ENTRADA LE WHERE LE.SEQUENCIAL_PRODUTO = :p"
                    " ORDER BY LE.DATA_PRODUCAO, LE.ID_LOTE_ENTRADA",
                    {{"p", row[1]}});
                auto& lista = estoque[produto];
                double total = 0;
                for (auto& lr : l.rows) {
                    const double q = Numero(lr[2]);
                    if (q <= 0) continue;
                    lista.push_back({lr[0], lr[1], q});
                    total += q;
                }
                s.Execute("INSERT INTO KORVA_VEN.ESTOQUE_PRODUTO_PEDIDO_TMP (SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE)"
                          " VALUES (:p, :q)",
                          {{"p", row[1]}, {"q", Variant(total)}});
            }
            for (auto& row : pendentes.rows) {
                s.Execute("INSERT INTO KORVA_VEN.EMBARQUE_PEDIDOS_RESTRICAO_TMP (SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                          " QUANTIDADE_PEDIDO) VALUES (:ped, :prod, :q)",
                          {{"ped", row[0]}, {"prod", row[1]}, {"q", row[2]}});
                auto pref = s.Execute("SELECT LIMITE_DATA_PRODUCAO, SIF_BLOQUEADO FROM KORVA_VEN.LINHA_CLIENTE"
                                      " WHERE CODIGO_CLIENTE = :c AND CODIGO_LINHA = :l",
                                      {{"c", row[3]}, {"l", row[4]}});
                const double limite = pref.rows.empty() ? 0 : Numero(pref.rows[0][0]);
                const std::string bloqueados = pref.rows.empty() ? "" : Texto(pref.rows[0][1]);
                double falta = Numero(row[2]), alocado = 0;
                for (Lote& lote : estoque[Texto(row[1])]) {
                    if (falta <= 0) break;
                    if (lote.quantidade <= 0 || !LoteAtende(lote.producao, lote.sif, limite, bloqueados, Numero(row[5])))
                        continue;
                    const double q = std::min(falta, lote.quantidade);
                    lote.quantidade -= q;
                    falta -= q;
                    alocado += q;
                }
                s.Execute("INSERT INTO KORVA_VEN.ESTOQUE_ALOCADO_EMBARQUE_TMP (SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                          " QUANTIDADE_ALOCADA) VALUES (:ped, :prod, :q)",
                          {{"ped", row[0]}, {"prod", row[1]}, {"q", Variant(alocado)}});
            }
            return Variant();
        });

    // The boxes of the load per product and production and validity date,
    // with their weight: the batches already shipped on its items, and for
    // what is still to ship the free batches in the order they are to be
    // picked (oldest production first; oldest validity first for lines
    // picked by validity), as many boxes as the items still need.
    ora::RegisterTableFunction(
        "KORVA_PCP.PKG_LOTE_ENTRADA.PPL_CAIXA_EXPEDIDA", {"P_SEQUENCIAL_ROMANEIO"},
        {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "TOTAL_CAIXAS", "PESO_DATA_PRODUCAO"},
        [](Session& s, const std::vector<Variant>& a) {
            const Variant romaneio = a.empty() ? Variant() : a[0];
            ora::TableResult t;
            t.columns = {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "TOTAL_CAIXAS", "PESO_DATA_PRODUCAO"};
            auto produtos = s.Execute(
                "SELECT PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, NVL(L.HABILITA_PEPS, 0),"
                "       SUM(CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN 0"
                "                WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN"
                "                     CASE WHEN NVL(PR.PESO_LIQUIDO, 0) = 0 THEN 0 ELSE I.QUANTIDADE / PR.PESO_LIQUIDO END"
                "                ELSE NVL(I.QUANTIDADE, 0) END)"
                "  FROM KORVA_VEN.PEDIDO P"
                "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                "  LEFT JOIN KORVA_VEN.LINHA L ON L.CODIGO_LINHA = PR.CODIGO_LINHA"
                " WHERE P.SEQUENCIAL_ROMANEIO = :r AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C') AND I.ROTULO IS NULL"
                " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, NVL(L.HABILITA_PEPS, 0)"
                " ORDER BY PR.CODIGO_PRODUTO",
                {{"r", romaneio}});
            for (auto& p : produtos.rows) {
                struct Grupo {
                    Variant producao, validade;
                    double caixas = 0, peso = 0;
                };
                std::vector<Grupo> grupos;
                auto soma = [&grupos](const Variant& producao, const Variant& validade, double caixas, double peso) {
                    for (Grupo& g : grupos)
                        if (Texto(g.producao) == Texto(producao) && Texto(g.validade) == Texto(validade)) {
                            g.caixas += caixas;
                            g.peso += peso;
                            return;
                        }
                    grupos.push_back({producao, validade, caixas, peso});
                };
                auto expedidas = s.Execute(
                    "SELECT LE.DATA_PRODUCAO, LE.DATA_VALIDADE, SUM(NVL(IL.QUANTIDADE, 1)), SUM(NVL(IL.PESO, 0))"
                    "  FROM KORVA_VEN.PEDIDO P"
                    "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                    "  JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
                    "  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IL.ID_LOTE_ENTRADA"
                    " WHERE P.SEQUENCIAL_ROMANEIO = :r AND I.SEQUENCIAL_PRODUTO = :p AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')"
                    " GROUP BY LE.DATA_PRODUCAO, LE.DATA_VALIDADE ORDER BY LE.DATA_PRODUCAO",
                    {{"r", romaneio}, {"p", p[0]}});
                for (auto& e : expedidas.rows) soma(e[0], e[1], Numero(e[2]), Numero(e[3]));
                double falta = Numero(p[3]);
                if (falta > 0) {
                    const bool porValidade = Numero(p[2]) == 2;
                    auto livres = s.Execute(
                        std::string("SELECT LE.DATA_PRODUCAO, LE.DATA_VALIDADE, NVL(LE.PESO, 0) FROM KORVA_PCP.LOTE_ENTRADA LE"
                                    " WHERE LE.SEQUENCIAL_PRODUTO = :p AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE IL"
                                    "                                     WHERE IL.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)"
                                    " ORDER BY ") +
                            (porValidade ? "LE.DATA_VALIDADE, LE.DATA_PRODUCAO" : "LE.DATA_PRODUCAO, LE.DATA_VALIDADE") +
                            ", LE.ID_LOTE_ENTRADA",
                        {{"p", p[0]}});
                    for (auto& l : livres.rows) {
                        if (falta <= 0) break;
                        soma(l[0], l[1], 1, Numero(l[2]));
                        falta -= 1;
                    }
                }
                for (const Grupo& g : grupos)
                    t.rows.push_back({p[1], g.producao, g.validade, Variant(g.caixas), Variant(g.peso)});
            }
            return t;
        });
}

}  // namespace server::packages
