// The plans SQLite chooses for the statements a screen runs: every SQLite
// statement the sessions of a store run is recorded while a Planos lives,
// and each is read back through EXPLAIN QUERY PLAN on the same session.
// A store never gathers statistics (no ANALYZE), so the planner sees every
// table as a large one, as it does on a company's store in production.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"
#include "platform/rtl/strings.h"

namespace teste {

// The tables that grow with the company's work, by their SQLite names.
inline const std::set<std::string>& TabelasGrandes() {
    static const std::set<std::string> t = {
        "KORVA_MAT$NOTA_ENTRADA",          "KORVA_MAT$ITEM_ENTRADA",        "KORVA_FIS$MDE_CONSULTARETORNO",
        "KORVA_NFE$HISTORICO_MANIFESTO",   "KORVA_VEN$ITEM_MULTICTE",       "KORVA_VEN$MULTICTE_COMPLEMENTAR",
        "KORVA_MAT$ENTRADA_TRANSFERENCIA", "KORVA_VEN$DEVOLUCAO_CLIENTE",   "KORVA_MAT$FORNECEDOR",
        "KORVA_FIN$CLIENTE",               "KORVA_VEN$ENTIDADE",            "KORVA_NFE$NOTA_FISCAL",
        "KORVA_NFE$ITEM_NOTA_FISCAL",      "KORVA_FIN$TITULO_PAGAR",        "KORVA_FIN$HISTORICO_OCORRENCIA",
        "KORVA_FIN$TITULO_PAGAR_ANEXO",    "KORVA_FIN$TITULO_RECEBER",      "KORVA_MAT$NOTA_ENTRADA_CUSTO",
        "KORVA_FIN$TITULO_PAGAR_CUSTO",    "KORVA_MAT$ORDEM_COMPRA",        "KORVA_VEN$ROMANEIO",
        "KORVA_VEN$PEDIDO",                "KORVA_NFE$CTE",                 "KORVA_NFE$MDFE",
        "KORVA_NFE$NFSE",                  "KORVA_NFE$EVENTO_NFE",
    };
    return t;
}

class Planos {
public:
    explicit Planos(ora::OracleConnection& conn) : conn_(static_cast<ora::Conn&>(conn.GetSession())) {
        conn_.GetStore().watch = [this](const std::string& sql) {
            if (vistos_.insert(sql).second) textos_.push_back(sql);
        };
    }
    ~Planos() { conn_.GetStore().watch = nullptr; }
    Planos(const Planos&) = delete;
    Planos& operator=(const Planos&) = delete;

    // The SQLite texts run since the recording began, in order, each once.
    const std::vector<std::string>& Textos() const { return textos_; }
    void Esquece() {
        textos_.clear();
        vistos_.clear();
    }

    // A step of a plan: its text and the texts of the steps around it.
    struct Passo {
        int id = 0, pai = 0;
        std::string texto;
    };
    std::vector<Passo> Plano(const std::string& sql) const {
        std::vector<Passo> passos;
        sqlite3_stmt* st = nullptr;
        const std::string explain = "EXPLAIN QUERY PLAN " + sql;
        if (sqlite3_prepare_v2(conn_.Db(), explain.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            passos.push_back({-1, 0, std::string("(sem plano: ") + sqlite3_errmsg(conn_.Db()) + ")"});
            sqlite3_finalize(st);
            return passos;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            passos.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
        sqlite3_finalize(st);
        return passos;
    }

    // The reads of a large table that cost a read of the whole table (or
    // of a whole index) for every row of another: a SCAN, a SEARCH without
    // a constraint on its index (MAX over another column walks it all) or
    // through an index SQLite builds for the statement, inside a correlated
    // subquery or as an inner loop of a join. The outer loop of a statement
    // may read its table whole, once. `grandes` holds the tables by their
    // SQLite names (OWNER$TABLE); a step names a table by its alias.
    std::vector<std::string> LeiturasPorLinha(const std::string& sql, const std::set<std::string>& grandes) const {
        std::map<std::string, std::set<std::string>> tabelas;  // alias -> tables
        static const std::regex apelido(R"re("([A-Z0-9_]+\$[A-Z0-9_#]+)"(?: AS "([^"]+)")?)re");
        for (std::sregex_iterator m(sql.begin(), sql.end(), apelido), fim; m != fim; ++m)
            tabelas[(*m)[2].matched ? (*m)[2].str() : (*m)[1].str()].insert((*m)[1].str());
        const std::vector<Passo> passos = Plano(sql);
        std::map<int, const Passo*> porId;
        for (const Passo& p : passos) porId[p.id] = &p;
        std::vector<std::string> ruins;
        std::map<int, int> lacos;  // loops met under each parent: the first is the outer one
        for (const Passo& p : passos) {
            if (p.id < 0) {
                ruins.push_back(p.texto);
                continue;
            }
            const bool scan = p.texto.rfind("SCAN ", 0) == 0, search = p.texto.rfind("SEARCH ", 0) == 0;
            if (!scan && !search) continue;
            const int ordem = lacos[p.pai]++;
            const bool restrita = search && p.texto.find(" (") != std::string::npos &&
                                  p.texto.find("AUTOMATIC") == std::string::npos;
            if (restrita) continue;
            const size_t de = p.texto.find(' ') + 1;
            const std::string nome = p.texto.substr(de, p.texto.find(' ', de) - de);
            bool grande = false;
            for (const std::string& t : tabelas[nome]) grande = grande || grandes.count(t);
            if (!grande) continue;
            bool correlata = false;
            for (int pai = p.pai; pai != 0 && porId.count(pai); pai = porId[pai]->pai)
                correlata = correlata || porId[pai]->texto.find("CORRELATED") != std::string::npos;
            if (correlata) ruins.push_back(p.texto + " (em subconsulta correlata)");
            else if (ordem > 0) ruins.push_back(p.texto + " (laço interno)");
        }
        return ruins;
    }

    // Each query recorded whose plan reads a large table once per row is a
    // failure of the running test, named by `onde`; a screen that ran no
    // query at all is one too.
    void ConfereLeituras(const std::string& onde) const {
        int consultas = 0;
        for (const std::string& sql : textos_) {
            if (sql.rfind("SELECT", 0) != 0 && sql.rfind("WITH", 0) != 0) continue;
            ++consultas;
            for (const std::string& r : LeiturasPorLinha(sql, TabelasGrandes()))
                ADD_FAILURE() << onde << ": " << r << "\n  em: " << sql.substr(0, 400);
        }
        EXPECT_GT(consultas, 0) << onde;
    }

private:
    ora::Conn& conn_;
    std::vector<std::string> textos_;
    std::set<std::string> vistos_;
};

}  // namespace teste
