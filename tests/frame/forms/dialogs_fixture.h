// What the dialog tests share: an in-memory store with a small table of
// rows (text, number, date and an active flag), the "Data_Base" session on
// it, and the headless runner that plays the person.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace dialogostest {

struct Freer {
    void operator()(ui::Component* c) const {
        if (c) c->Free();
    }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// The list statement every test filters and searches.
inline const char* const kSqlLista =
    "SELECT CODIGO, NOME, VALOR, DATA, ATIVO FROM KORVA.TESTE_DIALOGO";

class Dialogos : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Exec("CREATE TABLE KORVA.TESTE_DIALOGO (CODIGO NUMBER(6) PRIMARY KEY, NOME VARCHAR2(40), "
             "VALOR NUMBER(12,2), DATA DATE, ATIVO NUMBER(1))");
        Exec("INSERT INTO KORVA.TESTE_DIALOGO VALUES (1, 'ALFA LTDA', 10.5, TO_DATE('01/01/2024','DD/MM/YYYY'), 1)");
        Exec("INSERT INTO KORVA.TESTE_DIALOGO VALUES (2, 'BETA SA', 200, TO_DATE('15/06/2024','DD/MM/YYYY'), 1)");
        Exec("INSERT INTO KORVA.TESTE_DIALOGO VALUES (3, 'O''BRIEN', 30, TO_DATE('31/12/2024','DD/MM/YYYY'), 0)");
        Exec("INSERT INTO KORVA.TESTE_DIALOGO VALUES (4, 'GAMA ALFA', NULL, NULL, 1)");
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.ExecSQL();
    }
    // A list query on the table, open.
    std::unique_ptr<db::Query> Lista(const std::string& sql = kSqlLista) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText(sql);
        q->Open();
        return q;
    }
    static std::vector<int> Codigos(db::Query& q) {
        std::vector<int> out;
        for (q.First(); !q.Eof(); q.Next()) out.push_back(static_cast<int>(q.FieldByName("CODIGO").AsInteger()));
        return out;
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace dialogostest
