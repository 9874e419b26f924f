// A long query's rows read in packets through the Oracle stand-in: what the
// code reads of the dataset sees every row, and whatever runs on the session
// while the cursor is open finds the rows as they were when the query ran.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_store.h"
#include "platform/db/query.h"
#include "support/relay.h"

namespace {

constexpr int kRows = 1000;

class PacketsTest : public TwoSessionsOnAFile {
protected:
    PacketsTest() : TwoSessionsOnAFile("korva-pacotes") {}
    void SetUp() override {
        base.Open();
        base.Execute("CREATE TABLE LISTA (ID NUMBER(9) PRIMARY KEY, VALOR NUMBER(12,2), NOME VARCHAR2(40))");
        Enche();
    }
    void Enche() {
        db::Query ins("Data_Base");
        ins.SQL.Add("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (:ID, :V, :N)");
        base.StartTransaction();
        for (int i = 1; i <= kRows; ++i) {
            ins.ParamByName("ID").SetAsInteger(i);
            ins.ParamByName("V").SetAsFloat(i * 1.5);
            ins.ParamByName("N").SetAsString("Nota " + std::to_string(i));
            ins.ExecSQL();
        }
        base.Commit();
    }
    // The list, opened with only its first packet read.
    void Abre(db::Query& q, const std::string& sql = "SELECT * FROM LISTA ORDER BY ID") {
        q.SQL.SetText(sql);
        q.Open();
        ASSERT_FALSE(q.AllRowsFetched()) << "the whole list was read at the open";
        ASSERT_EQ(q.FetchedRecordCount(), db::Dataset::kPacketRows);
    }
    // Every row through Next/Eof: count and the sum of VALOR.
    static std::pair<int, double> Percorre(db::Dataset& d) {
        int n = 0;
        double soma = 0;
        for (d.First(); !d.Eof(); d.Next()) {
            ++n;
            soma += d.FieldByName("VALOR").AsFloat();
        }
        return {n, soma};
    }
    static double SomaInicial() { return 1.5 * kRows * (kRows + 1) / 2; }

};

// What the code reads of an open list: each reading, on a list of which
// only the first packet was read, answers for every row.
TEST_F(PacketsTest, EveryReadingOfTheListSeesEveryRow) {
    struct Caso {
        const char* nome;
        std::function<void(db::Query&)> le;
    };
    const Caso casos[] = {
        {"RecordCount", [](db::Query& q) { EXPECT_EQ(q.RecordCount(), kRows); }},
        {"Last",
         [](db::Query& q) {
             q.Last();
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), kRows);
             EXPECT_TRUE(q.Eof());
             EXPECT_EQ(q.RecNo(), kRows);
         }},
        {"Next until Eof",
         [](db::Query& q) {
             auto [n, soma] = Percorre(q);
             EXPECT_EQ(n, kRows);
             EXPECT_DOUBLE_EQ(soma, SomaInicial());
         }},
        {"Locate past the packet",
         [](db::Query& q) {
             EXPECT_TRUE(q.Locate("NOME", rtl::Variant("Nota 777")));
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), 777);
             EXPECT_FALSE(q.Locate("NOME", rtl::Variant("Nota 1001")));
         }},
        {"Lookup past the packet",
         [](db::Query& q) { EXPECT_DOUBLE_EQ(q.Lookup("ID", rtl::Variant(999), "VALOR").AsFloat(), 999 * 1.5); }},
        {"SetRecNo and MoveBy",
         [](db::Query& q) {
             q.SetRecNo(600);
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), 600);
             EXPECT_EQ(q.MoveBy(300), 300);
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), 900);
             EXPECT_EQ(q.MoveBy(500), 100);
             EXPECT_TRUE(q.Eof());
         }},
        {"a bookmark of a row not read yet",
         [](db::Query& q) {
             // Fetched rows are marked by their position: the mark taken on
             // a whole reading finds its row on a reopened list.
             db::Query todo("Data_Base");
             todo.SQL.SetText(q.SQL.Text());
             todo.Open();
             todo.Last();
             const db::Bookmark marca = todo.GetBookmark();
             todo.Close();
             EXPECT_TRUE(q.BookmarkValid(marca));
             q.GotoBookmark(marca);
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), kRows);
         }},
        {"a filter",
         [](db::Query& q) {
             q.SetFilter("VALOR > 1485");
             q.SetFiltered(true);
             EXPECT_EQ(q.RecordCount(), 10);
             q.First();
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), 991);
         }},
        {"a sort",
         [](db::Query& q) {
             q.SortOnFields("ID", true, true);
             q.First();
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), kRows);
         }},
        {"a refresh past the packet",
         [](db::Query& q) {
             q.SetRecNo(700);
             q.Refresh();
             EXPECT_EQ(q.RecNo(), 700);
             EXPECT_EQ(q.FieldByName("ID").AsInteger(), 700);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q("Data_Base");
        Abre(q);
        c.le(q);
    }
}

// Whatever runs on the session while the list's cursor is open (a write,
// another query, a transaction's start, end or savepoint) leaves the list
// as it was when it ran: its cursor, opened outside any transaction, reads
// on its own snapshot and stays open, as a list read whole at its open
// would hold the same rows.
TEST_F(PacketsTest, WhatRunsOnTheSessionFindsTheListAsItRan) {
    struct Caso {
        const char* nome;
        std::function<void(PacketsTest&)> roda;
        bool aindaAberto;  // the cursor stays open
    };
    const Caso casos[] = {
        {"an update", [](PacketsTest& t) { t.base.Execute("UPDATE LISTA SET VALOR = VALOR + 1000"); }, true},
        {"a delete of every row", [](PacketsTest& t) { t.base.Execute("DELETE FROM LISTA"); }, true},
        {"another query",
         [](PacketsTest& t) {
             db::Query outraLista("Data_Base");
             outraLista.SQL.SetText("SELECT COUNT(*) N FROM LISTA");
             outraLista.Open();
             EXPECT_EQ(outraLista.FieldByName("N").AsInteger(), kRows);
         },
         true},
        {"a transaction rolled back",
         [](PacketsTest& t) {
             t.base.StartTransaction();
             t.base.Execute("UPDATE LISTA SET NOME = 'trocado'");
             t.base.Rollback();
         },
         true},
        {"a savepoint and a rollback to it",
         [](PacketsTest& t) {
             t.base.StartTransaction();
             t.base.Execute("SAVEPOINT antes_da_troca");
             t.base.Execute("DELETE FROM LISTA WHERE ID > 10");
             t.base.Execute("ROLLBACK TO antes_da_troca");
             t.base.Commit();
         },
         true},
        {"a commit on another session",
         [](PacketsTest& t) {
             t.outra.Open();
             t.outra.Execute("UPDATE LISTA SET VALOR = 0");
         },
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q("Data_Base");
        Abre(q);
        c.roda(*this);
        EXPECT_EQ(q.AllRowsFetched(), !c.aindaAberto);
        auto [n, soma] = Percorre(q);
        EXPECT_EQ(n, kRows);
        EXPECT_DOUBLE_EQ(soma, SomaInicial());
        q.Close();
        // The store as the case left it, for the next one.
        outra.Close();
        base.Execute("DELETE FROM LISTA");
        Enche();
    }
}

// A list opened outside a transaction keeps its cursor while the session
// goes on working, and what runs there reads the newest data: each step
// below first has a colleague commit a change, and must see it. A second
// list opened meanwhile holds its rows as they were at its own open.
TEST_F(PacketsTest, AListKeepsItsCursorWhileTheSessionReadsAColleaguesCommit) {
    outra.Open();
    db::Query lista("Data_Base");
    Abre(lista);
    int colega = 0;  // the colleague's commits: each adds one row
    auto colegaGrava = [&] {
        ++colega;
        outra.Execute("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (" + std::to_string(kRows + colega) +
                      ", 1, 'Colega')");
    };
    auto conta = [&] {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT COUNT(*) N FROM LISTA");
        q.Open();
        return static_cast<int>(q.FieldByName("N").AsInteger());
    };
    db::Query segunda("Data_Base");
    struct Passo {
        const char* nome;
        std::function<void()> roda;
    };
    const Passo passos[] = {
        {"a query", [&] { EXPECT_EQ(conta(), kRows + colega); }},
        {"a write that reaches the colleague's row",
         [&] {
             EXPECT_EQ(base.Execute("UPDATE LISTA SET NOME = 'Lida' WHERE NOME = 'Colega'"), colega);
             EXPECT_EQ(conta(), kRows + colega);
         }},
        {"a transaction seeing its own write",
         [&] {
             base.StartTransaction();
             base.Execute("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (-1, 0, 'Minha')");
             EXPECT_EQ(conta(), kRows + colega + 1);
             base.Rollback();
         }},
        {"a second list, opened while the first holds its snapshot",
         [&] {
             segunda.SQL.SetText("SELECT * FROM LISTA ORDER BY ID");
             segunda.Open();
             EXPECT_EQ(segunda.RecordCount(), kRows + colega);
         }},
        {"a query after the second list", [&] { EXPECT_EQ(conta(), kRows + colega); }},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        colegaGrava();
        p.roda();
        EXPECT_FALSE(lista.AllRowsFetched()) << "the list was read whole";
    }
    auto [n, soma] = Percorre(lista);
    EXPECT_EQ(n, kRows);
    EXPECT_DOUBLE_EQ(soma, SomaInicial());
    EXPECT_EQ(segunda.RecordCount(), kRows + 4);
}

// Rows inside the session's own transaction: the list sees what the
// transaction wrote, and a later write there still leaves it whole.
TEST_F(PacketsTest, AListOpenedInsideATransactionSeesItsWritesAndStaysWhole) {
    base.StartTransaction();
    base.Execute("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (1001, 0, 'Nova')");
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT * FROM LISTA ORDER BY ID");
    q.Open();
    base.Execute("DELETE FROM LISTA WHERE ID > 500");
    EXPECT_TRUE(q.AllRowsFetched()) << "the write ran under the list's open cursor";
    base.Rollback();
    auto [n, soma] = Percorre(q);
    EXPECT_EQ(n, kRows + 1);
    EXPECT_DOUBLE_EQ(soma, SomaInicial());
}

// A list the session reads on its own connection (inside a transaction)
// keeps its cursor only while the store keeps a WAL: once a database link
// gives the store a rollback journal an open reader would hold every
// writer, so the same list, opened again, is read whole at its open.
TEST_F(PacketsTest, AListOnTheSessionIsReadWholeOnceALinkGivesTheStoreARollbackJournal) {
    auto abertaInteira = [&] {
        base.StartTransaction();
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT * FROM LISTA ORDER BY ID");
        q.Open();
        const bool inteira = q.AllRowsFetched();
        EXPECT_EQ(Percorre(q).first, kRows);
        q.Close();
        base.Rollback();
        return inteira;
    };
    EXPECT_FALSE(abertaInteira());
    const std::string outroArquivo = path_ + ".link";
    ora::Connect(outroArquivo).reset();
    ora::AttachDatabaseLink(dynamic_cast<ora::OracleConnection&>(base.CheckConnection()), "OUTRA_LOJA", outroArquivo);
    EXPECT_TRUE(abertaInteira());
    base.Close();
    for (const char* s : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(outroArquivo + s);
}

// Editing a list written through its update object: the post's write finds
// every row read, and the row written is the one edited.
TEST_F(PacketsTest, EditingAListWritesTheRowAndKeepsEveryOther) {
    db::Query q("Data_Base");
    db::UpdateSql upd;
    upd.ModifySQL.Add("UPDATE LISTA SET NOME = :NOME WHERE ID = :OLD_ID");
    upd.InsertSQL.Add("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (:ID, :VALOR, :NOME)");
    q.UpdateObject = &upd;
    Abre(q);
    q.Next();
    q.Edit();
    q.FieldByName("NOME").SetAsString("Nota dois");
    q.Post();
    q.Append();
    q.FieldByName("ID").SetAsInteger(kRows + 1);
    q.FieldByName("VALOR").SetAsFloat(0);
    q.FieldByName("NOME").SetAsString("Nota nova");
    q.Post();
    EXPECT_EQ(q.RecNo(), kRows + 1);  // appended after every row, not after the packet
    EXPECT_EQ(q.RecordCount(), kRows + 1);
    db::Query check("Data_Base");
    check.SQL.SetText("SELECT NOME FROM LISTA WHERE ID IN (2, 1001) ORDER BY ID");
    check.Open();
    EXPECT_EQ(check.FieldByName("NOME").AsString(), "Nota dois");
    check.Next();
    EXPECT_EQ(check.FieldByName("NOME").AsString(), "Nota nova");
}

// Fields defined before the open hold their values as their types, packed:
// a number column read into a text field, an integer into a float one.
TEST_F(PacketsTest, PersistentFieldsReadTheirTypesOnEveryPacket) {
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT ID, VALOR, NOME, ID CODIGO FROM LISTA ORDER BY ID");
    q.AddField("ID", db::FieldType::Float);
    q.AddField("VALOR", db::FieldType::Float);
    q.AddField("NOME", db::FieldType::String, 40);
    q.AddField("CODIGO", db::FieldType::String, 10);
    q.Open();
    EXPECT_FALSE(q.AllRowsFetched());
    q.SetRecNo(kRows);
    EXPECT_EQ(q.FieldByName("ID").Value().Type(), rtl::VarType::Float);
    EXPECT_DOUBLE_EQ(q.FieldByName("ID").AsFloat(), kRows);
    EXPECT_EQ(q.FieldByName("CODIGO").Value().Type(), rtl::VarType::String);
    EXPECT_EQ(q.FieldByName("CODIGO").AsString(), std::to_string(kRows));
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Nota " + std::to_string(kRows));
}

// The session as the dataset layer sees it, counting the rows its
// statements hand over.
class CountedStatement : public dbtest::RelayStatement {
public:
    CountedStatement(std::unique_ptr<db::Statement> s, int& rows) : RelayStatement(std::move(s)), rows_(rows) {}
    bool Fetch() override {
        const bool row = RelayStatement::Fetch();
        rows_ += row;
        return row;
    }

private:
    int& rows_;
};

class CountedConnection : public dbtest::RelayConnection<db::Connection> {
public:
    using RelayConnection::RelayConnection;
    int rows = 0;
    std::unique_ptr<db::Statement> Prepare(const std::string& sql) override {
        return std::make_unique<CountedStatement>(c_.Prepare(sql), rows);
    }
};

// What the controls hear.
class Ouvinte : public db::DataLink {
public:
    int linhas = 0, movimentos = 0;

protected:
    void DataSetChanged() override { ++linhas; }
    void DataSetScrolled() override { ++movimentos; }
};

// A list that leaves its first packet for later reads at the open the row
// the cursor shows; the rest of the packet comes when anything looks past
// it, unannounced, as if the open had read it, and the packets after it come
// as they did. Without the setting the open reads the whole packet.
TEST_F(PacketsTest, ALazyListReadsItsFirstRowAndTheRestOfThePacketWhenLookedFor) {
    CountedConnection contada(*base.Handle());
    db::Database sessao("Data_Contada");
    sessao.Adopt(&contada);
    struct Caso {
        const char* nome;
        std::function<void(db::Query&)> olha;  // looks past the first row
        int linhasLidas;                       // rows the session handed over after it
        int anuncios;                          // of rows read, to the controls
    };
    const Caso casos[] = {
        {"a grid asks how many rows it shows", [](db::Query& q) { EXPECT_EQ(q.FetchedRecordCount(), db::Dataset::kPacketRows); },
         db::Dataset::kPacketRows, 0},
        {"the next row", [](db::Query& q) { q.Next(); EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2); },
         db::Dataset::kPacketRows, 0},
        {"a row of the first packet by its number",
         [](db::Query& q) { q.SetRecNo(30); EXPECT_EQ(q.FieldByName("ID").AsInteger(), 30); }, db::Dataset::kPacketRows, 0},
        // The grid that asks for the next packet knows of it.
        {"a grid reads the next packet", [](db::Query& q) { EXPECT_EQ(q.FetchMore(), db::Dataset::kPacketRows); },
         2 * db::Dataset::kPacketRows, 0},
        {"the whole list", [](db::Query& q) { EXPECT_EQ(q.RecordCount(), kRows); }, kRows, 1},
        // Another statement finds the session as the whole packet left it.
        {"another list opens on the session",
         [&contada](db::Query& q) {
             db::Query outra("Data_Contada");
             outra.SQL.SetText("SELECT COUNT(*) FROM LISTA");
             outra.Open();
             EXPECT_EQ(contada.rows, db::Dataset::kPacketRows + 1);
             EXPECT_EQ(q.FetchedRecordCount(), db::Dataset::kPacketRows);
         },
         db::Dataset::kPacketRows + 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q("Data_Contada");
        q.LazyFirstPacket = true;
        db::DataSource ds(&q);
        Ouvinte ouvinte;
        ouvinte.SetDataSource(&ds);
        q.SQL.SetText("SELECT * FROM LISTA ORDER BY ID");
        contada.rows = 0;
        q.Open();
        EXPECT_EQ(contada.rows, 1);
        EXPECT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "Nota 1");
        EXPECT_EQ(contada.rows, 1);
        const int antes = ouvinte.linhas;
        c.olha(q);
        EXPECT_EQ(contada.rows, c.linhasLidas);
        EXPECT_EQ(ouvinte.linhas - antes, c.anuncios);
    }
    // A list shorter than a packet ends with its first look.
    db::Query curta("Data_Contada");
    curta.LazyFirstPacket = true;
    curta.SQL.SetText("SELECT * FROM LISTA WHERE ID <= 3 ORDER BY ID");
    contada.rows = 0;
    curta.Open();
    EXPECT_EQ(contada.rows, 1);
    EXPECT_TRUE(curta.AllRowsFetched());
    EXPECT_EQ(contada.rows, 3);
    EXPECT_EQ(curta.FetchedRecordCount(), 3);
    curta.Last();
    EXPECT_EQ(curta.FieldByName("ID").AsInteger(), 3);

    db::Query inteira("Data_Contada");
    inteira.SQL.SetText("SELECT * FROM LISTA ORDER BY ID");
    contada.rows = 0;
    inteira.Open();
    EXPECT_EQ(contada.rows, db::Dataset::kPacketRows);
}

}  // namespace

// Reading every row (a loop, a Locate to the last row, a grid's values by
// position) holds no row in more memory than it was fetched in, and a row
// edited afterwards still starts from its fetched values.
TEST_F(PacketsTest, ReadingEveryRowKeepsThemAsFetched) {
    db::Query q("Data_Base");
    db::UpdateSql upd;
    upd.ModifySQL.Add("UPDATE LISTA SET VALOR = :VALOR WHERE ID = :OLD_ID");
    q.UpdateObject = &upd;
    Abre(q);
    q.FetchAll();
    const size_t fetched = q.RowMemory();
    EXPECT_EQ(Percorre(q), std::make_pair(kRows, SomaInicial()));
    ASSERT_TRUE(q.Locate("NOME", rtl::Variant("Nota " + std::to_string(kRows))));
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), kRows);
    double soma = 0;
    for (int i = 0; i < q.RecordCount(); ++i) soma += q.ValueAt(i, q.FieldByName("VALOR")).AsFloat();
    EXPECT_DOUBLE_EQ(soma, SomaInicial());
    // Values read from two rows in turn are each row's own.
    db::Field& nome = q.FieldByName("NOME");
    EXPECT_EQ(q.ValueAt(0, nome).AsString(), "Nota 1");
    EXPECT_EQ(q.ValueAt(1, nome).AsString(), "Nota 2");
    EXPECT_LT(q.RowMemory(), fetched + fetched / 10) << "the reads held the rows again as variants";

    q.First();
    q.Edit();
    q.FieldByName("VALOR").SetAsFloat(7);
    q.Post();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Nota 1");
    EXPECT_EQ(q.FieldByName("VALOR").AsFloat(), 7);
    db::Query relido("Data_Base");
    relido.SQL.SetText("SELECT NOME, VALOR FROM LISTA WHERE ID = 1");
    relido.Open();
    EXPECT_EQ(relido.FieldByName("VALOR").AsFloat(), 7);
    EXPECT_EQ(relido.FieldByName("NOME").AsString(), "Nota 1");
}

// A field read goes straight to the cells of the row it read last while the
// list stays put: every change that brings another row, or other values, to
// the same place is read as it is, each after a read of that place.
TEST_F(PacketsTest, AReadAfterTheListChangesAtTheSamePlaceSeesTheRowNowThere) {
    struct Caso {
        const char* nome;
        std::function<void(db::Query&)> muda;
        int id;               // the row then read at the second place (RecNo 2)
        const char* nome2;    // and its NOME
    };
    const Caso casos[] = {
        {"Delete", [](db::Query& q) { q.Delete(); }, 3, "Nota 3"},
        {"Edit and Post",
         [](db::Query& q) {
             q.Edit();
             q.FieldByName("NOME").SetAsString("Nota mudada");
             q.Post();
         },
         2, "Nota mudada"},
        {"Edit read in the buffer",
         [](db::Query& q) {
             q.Edit();
             q.FieldByName("NOME").SetAsString("Nota em edição");
         },
         2, "Nota em edição"},
        {"Insert before it",
         [](db::Query& q) {
             q.Insert();
             q.FieldByName("ID").SetAsInteger(kRows + 1);
             q.FieldByName("VALOR").SetAsFloat(0);
             q.FieldByName("NOME").SetAsString("Nota nova");
             q.Post();
         },
         kRows + 1, "Nota nova"},
        {"Sorted the other way",
         [](db::Query& q) {
             q.SortOnFields("ID", false, true);
             q.SetRecNo(2);
         },
         kRows - 1, "Nota 999"},
        {"Filtered",
         [](db::Query& q) {
             q.SetFilter("ID > 500");
             q.SetFiltered(true);
             q.SetRecNo(2);
         },
         502, "Nota 502"},
        {"Closed and opened on other rows",
         [](db::Query& q) {
             q.Close();
             q.SQL.SetText("SELECT * FROM LISTA WHERE ID > 10 ORDER BY ID");
             q.Open();
             q.Next();
         },
         12, "Nota 12"},
        {"Cached deletion cancelled",
         [](db::Query& q) {
             q.CachedUpdates = true;
             q.Delete();
             ASSERT_EQ(q.FieldByName("ID").AsInteger(), 3);
             q.CancelUpdates();
             q.SetRecNo(2);
         },
         2, "Nota 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q("Data_Base");
        db::UpdateSql upd;
        upd.ModifySQL.Add("UPDATE LISTA SET NOME = :NOME WHERE ID = :OLD_ID");
        upd.InsertSQL.Add("INSERT INTO LISTA (ID, VALOR, NOME) VALUES (:ID, :VALOR, :NOME)");
        upd.DeleteSQL.Add("DELETE FROM LISTA WHERE ID = :OLD_ID");
        q.UpdateObject = &upd;
        base.StartTransaction();
        Abre(q);
        q.Next();
        ASSERT_EQ(q.FieldByName("ID").AsInteger(), 2);
        ASSERT_EQ(q.FieldByName("NOME").AsString(), "Nota 2");
        ASSERT_FALSE(q.FieldByName("VALOR").IsNull());
        c.muda(q);
        ASSERT_EQ(q.RecNo(), 2);
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), c.id);
        EXPECT_EQ(q.FieldByName("NOME").AsString(), c.nome2);
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), c.id > kRows ? 0 : c.id * 1.5);
        if (q.State() != db::DataSetState::Browse) q.Cancel();
        q.Close();
        base.Rollback();
    }
}

// Lists opened one after another on one long text, each kept open while the
// next runs: a later run whose first row types a column otherwise describes
// the text anew, and every list still goes by the names and types it was
// opened with (a repeated column's second field named NAME_1), found by any
// letter case, after the others are gone too.
TEST_F(PacketsTest, ListsOnOneTextKeepTheirFieldsWhileLaterRunsDescribeItAnew) {
    std::string filler;
    while (filler.size() < 600) filler += " AND 'x' <> 'y'";
    const std::string sql = "SELECT NVL(:V, NULL) V, NOME, ID, ID FROM LISTA WHERE ID = :N" + filler;
    const struct {
        rtl::Variant v;
        db::FieldType type;
    } runs[] = {{rtl::Variant(5), db::FieldType::Float},
                {rtl::Variant("cinco"), db::FieldType::String},
                {rtl::Variant(7), db::FieldType::Float}};
    std::vector<std::unique_ptr<db::Query>> lists;
    for (const auto& r : runs) {
        auto& q = *lists.emplace_back(std::make_unique<db::Query>("Data_Base"));
        q.SQL.SetText(sql);
        q.ParamByName("V").Value = r.v;
        q.ParamByName("N").SetAsInteger(static_cast<int>(lists.size()));
        q.Open();
    }
    auto check = [&](size_t i) {
        SCOPED_TRACE("list " + std::to_string(i + 1));
        db::Query& q = *lists[i];
        ASSERT_EQ(q.FieldCount(), 4);
        const char* names[] = {"V", "NOME", "ID", "ID_1"};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(q.Fields(k).FieldName(), names[k]);
        EXPECT_EQ(q.FieldByName("v").DataType(), runs[i].type);
        EXPECT_EQ(q.FieldByName("v").AsString(), runs[i].v.AsString());
        EXPECT_EQ(q.FindField("id_1"), &q.Fields(3));
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "Nota " + std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(q.FieldByName("ID_1").AsFloat(), static_cast<double>(i + 1));
    };
    for (size_t i = 0; i < lists.size(); ++i) check(i);
    lists[1].reset();
    lists[2].reset();
    // What the later runs left behind is reused meanwhile.
    for (int i = 0; i < 50; ++i) {
        db::Query other("Data_Base");
        other.SQL.SetText("SELECT NOME AS OUTRO_NOME_BEM_COMPRIDO, VALOR FROM LISTA WHERE ID = " + std::to_string(i + 1));
        other.Open();
    }
    check(0);
}
