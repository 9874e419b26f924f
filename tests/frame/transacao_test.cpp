// One command, one unit of work: alone it is a transaction of its own;
// inside a transaction someone else holds it is a savepoint, undone alone on
// a failure, and that transaction is never committed or rolled back by it.
#include <stdexcept>
#include <string>

#include "banco_fixture.h"
#include "frame/U_Transacao.h"
#include "platform/db/faults.h"
#include "platform/db/query.h"

namespace {

using korva::BlocoNaTransacao;
using korva::EmTransacao;
using korva::TransacaoComando;
using korva::TransacaoPontoSalvo;

class Unidade : public frametest::BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        Exec("CREATE TABLE KORVA.TESTE_UNIDADE (ID NUMBER PRIMARY KEY, ORIGEM VARCHAR2(10))");
    }
    std::string Linhas() {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT ID || ORIGEM FROM KORVA.TESTE_UNIDADE ORDER BY ID");
        q.Open();
        std::string r;
        for (; !q.Eof(); q.Next()) r += (r.empty() ? "" : ",") + q.Fields(0).AsString();
        return r;
    }
    // The command: three rows, written one by one.
    void Comando() {
        TransacaoComando unidade(*database);
        for (int id : {11, 12, 13}) Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (" + std::to_string(id) + ", 'CMD')");
        unidade.Confirma();
    }
};

TEST_F(Unidade, ACommandFailingHalfWayLeavesNothingAndNeverEndsTheHostsTransaction) {
    enum class Falha { Nenhuma, SegundaEscrita, Commit };
    struct Caso {
        const char* nome;
        bool hospede;   // the host holds a transaction with its own row
        Falha falha;
        int commits;                  // asked of the store by the command
        const char* depois;           // the store as the host's session sees it after the command
        const char* depoisHospede;    // after the host's rollback (or as it is, alone)
    };
    const Caso casos[] = {
        {"alone, success", false, Falha::Nenhuma, 1, "11CMD,12CMD,13CMD", "11CMD,12CMD,13CMD"},
        {"alone, second write", false, Falha::SegundaEscrita, 0, "", ""},
        {"alone, commit", false, Falha::Commit, 1, "", ""},
        {"host, success", true, Falha::Nenhuma, 0, "1HOST,11CMD,12CMD,13CMD", ""},
        {"host, second write", true, Falha::SegundaEscrita, 0, "1HOST", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM KORVA.TESTE_UNIDADE");
        if (c.hospede) {
            database->StartTransaction();
            Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (1, 'HOST')");
        }
        {
            db::FaultInjector falhas(*database);
            if (c.falha == Falha::SegundaEscrita) falhas.FailWrite(2);
            if (c.falha == Falha::Commit) falhas.FailCommit();
            if (c.falha == Falha::Nenhuma) EXPECT_NO_THROW(Comando());
            else EXPECT_THROW(Comando(), std::exception);
            EXPECT_EQ(falhas.Commits(), c.commits);  // the host's transaction is never committed here
        }
        EXPECT_EQ(database->InTransaction(), c.hospede);
        EXPECT_EQ(Linhas(), c.depois);
        if (c.hospede) database->Rollback();
        EXPECT_EQ(Linhas(), c.depoisHospede);
    }
}

TEST_F(Unidade, NestedUnitsUndoOnlyTheirOwnWork) {
    // A batch holds the transaction; one of its steps fails inside another
    // step, which goes on and is kept.
    database->StartTransaction();
    Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (1, 'LOTE')");
    EmTransacao(*database, [&] {
        Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (2, 'PASSO')");
        try {
            TransacaoPontoSalvo interna(*database, "PASSO");  // the same name as the step around it
            Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (3, 'INTERNO')");
            throw std::runtime_error("recusado");
        } catch (const std::runtime_error&) {
        }
        Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (4, 'PASSO')");
    });
    EXPECT_EQ(Linhas(), "1LOTE,2PASSO,4PASSO");
    // A step that fails after its inner step succeeded takes both back.
    EXPECT_THROW(EmTransacao(*database,
                             [&] {
                                 EmTransacao(*database, [&] { Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (5, 'X')"); });
                                 throw std::runtime_error("depois");
                             }),
                 std::runtime_error);
    EXPECT_EQ(Linhas(), "1LOTE,2PASSO,4PASSO");
    ASSERT_TRUE(database->InTransaction());
    database->Commit();
    EXPECT_EQ(Linhas(), "1LOTE,2PASSO,4PASSO");
}

TEST_F(Unidade, AUnitInsideATransactionThatHasOnlyReadStillUndoesItsWork) {
    // The host read (its snapshot moves to newer data before each statement)
    // and then ran a command that failed at its second write.
    database->StartTransaction();
    EXPECT_EQ(Linhas(), "");
    {
        db::FaultInjector falhas(*database);
        falhas.FailWrite(2);
        EXPECT_THROW(Comando(), std::exception);
    }
    EXPECT_TRUE(database->InTransaction());
    EXPECT_EQ(Linhas(), "");
    database->Commit();
    EXPECT_EQ(Linhas(), "");
}

// A block that commits its own work, run alone and inside the host's
// transaction: alone it is sent as written and commits; inside, only its
// COMMIT statements are left out, so the host's rollback takes the block's
// work back with the host's own, and the host's transaction stays open.
TEST_F(Unidade, ABlocksCommitIsLeftOutOnlyInsideAnotherOwnersTransaction) {
    Exec("CREATE TABLE KORVA.TESTE_COMMIT (COMMIT_ID NUMBER)");
    const std::string bloco =
        "BEGIN INSERT INTO KORVA.TESTE_UNIDADE VALUES (11, 'BLOCO'); COMMIT;"
        " INSERT INTO KORVA.TESTE_COMMIT (COMMIT_ID) VALUES (1);commit ;"
        " INSERT INTO KORVA.TESTE_UNIDADE VALUES (12, 'BLOCO'); END;";
    EXPECT_EQ(BlocoNaTransacao(*database, bloco), bloco);

    for (bool hospede : {false, true}) {
        SCOPED_TRACE(hospede ? "inside the host's transaction" : "alone");
        Exec("DELETE FROM KORVA.TESTE_UNIDADE");
        Exec("DELETE FROM KORVA.TESTE_COMMIT");
        if (hospede) {
            database->StartTransaction();
            Exec("INSERT INTO KORVA.TESTE_UNIDADE VALUES (1, 'HOST')");
            EXPECT_EQ(BlocoNaTransacao(*database, bloco),
                      "BEGIN INSERT INTO KORVA.TESTE_UNIDADE VALUES (11, 'BLOCO'); "
                      " INSERT INTO KORVA.TESTE_COMMIT (COMMIT_ID) VALUES (1);"
                      " INSERT INTO KORVA.TESTE_UNIDADE VALUES (12, 'BLOCO'); END;");
        }
        Exec(BlocoNaTransacao(*database, bloco));
        EXPECT_EQ(database->InTransaction(), hospede);
        EXPECT_EQ(Linhas(), hospede ? "1HOST,11BLOCO,12BLOCO" : "11BLOCO,12BLOCO");
        if (hospede) database->Rollback();
        EXPECT_EQ(Linhas(), hospede ? "" : "11BLOCO,12BLOCO");
    }
}

}  // namespace
