// The record bases as a user meets them, on a list's own cached query: the
// save inside a transaction with its commit hook, a failing save that keeps
// everything typed, the close question, the read-only view, and deletes.
#include <stdexcept>
#include <string>
#include <vector>

#include "bases_fixture.h"
#include "platform/db/faults.h"
#include "platform/ui/dialogs.h"

using namespace korva;
using basestest::Base;
using basestest::TF_Cadastro;
using basestest::TF_Lista2;
using basestest::TF_Lista5;

namespace {

class Registro : public Base {
protected:
    TF_Lista2* AbreLista() {
        auto* lista = ui::Create<TF_Lista2>(ui::Application);
        lista->Show();
        return lista;
    }
    TF_Lista5* AbreLista5() {
        auto* lista = ui::Create<TF_Lista5>(ui::Application);
        lista->Show();
        return lista;
    }
    // A row viewed without the update right, then a new row.
    template <class Lista>
    void VisaoSomenteLeitura(Lista* lista);
};

TEST_F(Registro, SaveAppliesCommitsAndCallsTheHookOfBothGenerations) {
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    std::vector<std::string> ganchos;
    dialogo->OnCommit = [&](uint8_t op) {
        // Inside the transaction: the row is written but not yet committed.
        ganchos.push_back(std::to_string(op) + (database->InTransaction() ? "T" : "-") +
                          Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 3"));
    };
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_EQ(dialogo->ActiveControl(), dialogo->E_Codigo);  // FirstTabField
        EXPECT_EQ(lista->Q_Cadastro->State(), db::dsInsert);
        ui::Application->UserType(dialogo->E_Codigo, "3");
        ui::Application->UserType(dialogo->E_Nome, "GAMA");
        ui::Application->UserClick(dialogo->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(ganchos, std::vector<std::string>{"0TGAMA"});
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 3"), "GAMA");
    // The list shows the saved row without reopening, and nothing is pending.
    EXPECT_EQ(lista->Q_Cadastro->FieldByName("NOME").AsString(), "GAMA");
    EXPECT_FALSE(lista->Q_Cadastro->UpdatesPending());
    EXPECT_EQ(lista->Q_Cadastro->State(), db::dsBrowse);
    EXPECT_EQ(dialogo->saidasNome, 1);

    auto* lista5 = AbreLista5();
    auto* dialogo5 = lista5->F_Cadastro;
    int ganchos5 = 0;
    dialogo5->OnCommit = [&](uint8_t op) { ganchos5 += 10 + op; };
    ASSERT_TRUE(lista5->MainTable->Locate("CODIGO", 1));
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_EQ(lista5->MainTable->State(), db::dsEdit);
        EXPECT_EQ(dialogo5->FirstTabField, dialogo5->E_Codigo);
        EXPECT_EQ(dialogo5->ActiveControl(), dialogo5->E_Codigo);
        ui::Application->UserType(dialogo5->E_Nome, "ALFA UM");
        ui::Application->UserKey('S', ui::ssCtrl);  // Grava1
    });
    ui::Application->UserClick(lista5->B_Altera);
    EXPECT_EQ(ganchos5, 10);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 1"), "ALFA UM");
}

TEST_F(Registro, AFailingSaveRollsBackAndStaysInEditWithNothingLost) {
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    bool falha = true;
    dialogo->OnCommit = [&](uint8_t) {
        if (falha) throw std::runtime_error("ORA-20099: gancho recusou");
    };
    std::vector<std::string> erros;
    ui::ExceptionHandlerScope handler([&](ui::Component*, const std::exception& e) { erros.push_back(e.what()); });
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo->E_Codigo, "4");
        ui::Application->UserType(dialogo->E_Nome, "DELTA");
        ui::Application->UserClick(dialogo->B_Grava);
        // Nothing reached the database; the dialog is open on the typed row.
        EXPECT_EQ(erros.size(), 1u);
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 4"), "0");
        EXPECT_TRUE(dialogo->Visible());
        EXPECT_EQ(lista->Q_Cadastro->State(), db::dsEdit);
        EXPECT_EQ(lista->Q_Cadastro->FieldByName("NOME").AsString(), "DELTA");
        EXPECT_EQ(dialogo->E_Nome->Text(), "DELTA");
        // Corrected, the same row saves once.
        falha = false;
        ui::Application->UserType(dialogo->E_Nome, "DELTA 2");
        ui::Application->UserClick(dialogo->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 4"), "DELTA 2");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO"), "3");

    // A server refusal (the duplicate key) takes the same way back.
    erros.clear();
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo->E_Codigo, "1");
        ui::Application->UserType(dialogo->E_Nome, "REPETIDO");
        ui::Application->UserClick(dialogo->B_Grava);
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("ORA-00001"), std::string::npos) << erros[0];
        EXPECT_EQ(lista->Q_Cadastro->FieldByName("NOME").AsString(), "REPETIDO");
        runner.Answer("Dados alterados", ui::mrNo);
        ui::Application->UserClick(dialogo->B_Sair);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 1"), "ALFA");
    EXPECT_FALSE(lista->Q_Cadastro->UpdatesPending());
}

TEST_F(Registro, ASaveFailingAtItsWriteOrItsCommitLeavesTheStoreAsBefore) {
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    // Every row of the table, as the store holds it.
    auto loja = [&] {
        return Texto("SELECT COUNT(*) || ':' || SUM(CODIGO) FROM KORVA.TESTE_CADASTRO") + "/" +
               Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 1") + "/" +
               Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2");
    };
    const std::string antes = loja();
    db::FaultInjector falhas(*database);
    std::vector<std::string> erros;
    ui::ExceptionHandlerScope handler([&](ui::Component*, const std::exception& e) { erros.push_back(e.what()); });
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo->E_Codigo, "5");
        ui::Application->UserType(dialogo->E_Nome, "EPSILON");
        for (int passo = 0; passo < 2; ++passo) {
            SCOPED_TRACE(passo == 0 ? "write" : "commit");
            if (passo == 0) falhas.FailWrite(1);
            else falhas.FailCommit();
            erros.clear();
            ui::Application->UserClick(dialogo->B_Grava);
            ASSERT_EQ(erros.size(), 1u);
            EXPECT_NE(erros[0].find("injected fault"), std::string::npos) << erros[0];
            EXPECT_FALSE(database->InTransaction());
            EXPECT_EQ(loja(), antes);
            EXPECT_TRUE(dialogo->Visible());
            EXPECT_EQ(dialogo->E_Nome->Text(), "EPSILON");
        }
        ui::Application->UserClick(dialogo->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(falhas.Raised(), 2);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 5"), "EPSILON");
    EXPECT_FALSE(lista->Q_Cadastro->UpdatesPending());
}

// Inside a transaction the caller holds, a save or a delete is a savepoint:
// it commits nothing of the caller's, a failure undoes the dialog's own
// work only, and the caller's rollback takes back both.
TEST_F(Registro, InsideTheCallersTransactionSaveAndDeleteLeaveTheCommitToTheCaller) {
    struct Caso {
        const char* nome;
        bool quinta;
        bool exclui;  // delete row 2 instead of saving a new row 5
        bool falha;   // the dialog's write fails
    };
    const Caso casos[] = {
        {"2 save", false, false, false}, {"2 save fails", false, false, true},
        {"5 save", true, false, false},  {"5 save fails", true, false, true},
        {"2 delete", false, true, false}, {"2 delete fails", false, true, true},
        {"5 delete", true, true, false},  {"5 delete fails", true, true, true},
    };
    auto loja = [&] {
        return Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 9") + "/" +
               Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 5") + "/" +
               Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2");
    };
    std::vector<std::string> erros;
    ui::ExceptionHandlerScope handler([&](ui::Component*, const std::exception& e) { erros.push_back(e.what()); });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        erros.clear();
        runner.ClearRecord();
        ASSERT_EQ(loja(), "0/0/1");
        database->StartTransaction();
        Exec("INSERT INTO KORVA.TESTE_CADASTRO (CODIGO, NOME) VALUES (9, 'DO CHAMADOR')");
        {
            db::FaultInjector falhas(*database);
            if (c.falha) falhas.FailWrite(1);
            if (c.exclui) {
                runner.Answer("Deseja excluir registro?", ui::mrYes);
                if (c.quinta) {
                    auto* lista = AbreLista5();
                    ASSERT_TRUE(lista->MainTable->Locate("CODIGO", 2));
                    ui::Application->UserClick(lista->B_Exclui);
                } else {
                    auto* lista = AbreLista();
                    ASSERT_TRUE(lista->Q_Cadastro->Locate("CODIGO", 2));
                    ui::Application->UserClick(lista->B_Exclui);
                }
            } else {
                auto grava = [&](ui::Control* codigo, ui::Control* nome, ui::Control* botao, ui::Control* sair) {
                    ui::Application->UserType(codigo, "5");
                    ui::Application->UserType(nome, "EPSILON");
                    ui::Application->UserClick(botao);
                    if (!c.falha) return;
                    // The failed save keeps the dialog open; the clerk gives up.
                    runner.Answer("Deseja gravar", ui::mrNo);
                    ui::Application->UserClick(sair);
                };
                if (c.quinta) {
                    auto* lista = AbreLista5();
                    auto* d = lista->F_Cadastro;
                    runner.OnForm("F_Cadastro", [&](ui::Form&) { grava(d->E_Codigo, d->E_Nome, d->B_Grava, d->B_Sair); });
                    ui::Application->UserClick(lista->B_Novo);
                } else {
                    auto* lista = AbreLista();
                    auto* d = lista->F_Cadastro;
                    runner.OnForm("F_Cadastro", [&](ui::Form&) { grava(d->E_Codigo, d->E_Nome, d->B_Grava, d->B_Sair); });
                    ui::Application->UserClick(lista->B_Novo);
                }
            }
            EXPECT_EQ(falhas.Commits(), 0);
            EXPECT_EQ(erros.size(), c.falha ? 1u : 0u);
        }
        // The caller's transaction is still open, with its row and the
        // dialog's work (or nothing of it).
        ASSERT_TRUE(database->InTransaction());
        const char* feito = c.exclui ? "1/0/0" : "1/1/1";
        EXPECT_EQ(loja(), c.falha ? "1/0/1" : feito);
        database->Rollback();
        EXPECT_EQ(loja(), "0/0/1");
    }
}

TEST_F(Registro, ARefusedExitCheckStartsNoSave) {
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    int ganchos = 0;
    dialogo->OnCommit = [&](uint8_t) { ++ganchos; };
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo->E_Codigo, "6");
        ui::Application->UserType(dialogo->E_Nome, "RECUSADO");
        ui::Application->UserClick(dialogo->B_Grava);
        EXPECT_EQ(ganchos, 0);
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(dialogo->ActiveControl(), dialogo->E_Nome);
        EXPECT_EQ(lista->Q_Cadastro->State(), db::dsInsert);
        runner.Answer("Dados alterados", ui::mrNo);
        ui::Application->UserKey(ui::VK_ESCAPE);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 6"), "0");

    // The "5" dialog checks the field before closing too: a refusal keeps it
    // open (Sair; Esc would first give the field back what it held).
    auto* lista5 = AbreLista5();
    auto* dialogo5 = lista5->F_Cadastro;
    runner.ClearRecord();
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo5->E_Codigo, "6");
        ui::Application->UserType(dialogo5->E_Nome, "RECUSADO");
        ui::Application->UserClick(dialogo5->B_Sair);
        EXPECT_TRUE(dialogo5->Visible());
        EXPECT_TRUE(runner.Messages().empty());
        EXPECT_EQ(dialogo5->ActiveControl(), dialogo5->E_Nome);
        ui::Application->UserType(dialogo5->E_Nome, "SEIS");
        runner.Answer("Deseja gravar", ui::mrYes);
        ui::Application->UserClick(dialogo5->B_Sair);
    });
    ui::Application->UserClick(lista5->B_Novo);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 6"), "SEIS");
}

TEST_F(Registro, ClosingWithChangesAsksAndCancelKeepsTheEdits) {
    struct Caso {
        bool quinta;
        ui::ModalResult resposta;
        const char* nomeNoBanco;
    } casos[] = {
        {false, ui::mrYes, "ALFA SIM"},
        {false, ui::mrNo, "ALFA"},
        {true, ui::mrYes, "ALFA SIM"},
        {true, ui::mrNo, "ALFA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.quinta ? "5 " : "2 ") + std::to_string(c.resposta));
        Exec("UPDATE KORVA.TESTE_CADASTRO SET NOME = 'ALFA' WHERE CODIGO = 1");
        ui::Form* lista;
        ui::Form* dialogo;
        db::Query* q;
        ui::DBEdit* nome;
        ui::Control* altera;
        ui::Control* sair;
        if (c.quinta) {
            auto* l = AbreLista5();
            lista = l, dialogo = l->F_Cadastro, q = l->MainTable.get(), nome = l->F_Cadastro->E_Nome;
            altera = l->B_Altera, sair = l->F_Cadastro->B_Sair;
        } else {
            auto* l = AbreLista();
            lista = l, dialogo = l->F_Cadastro, q = l->Q_Cadastro.get(), nome = l->F_Cadastro->E_Nome;
            altera = l->B_Altera, sair = l->F_Cadastro->B_Sair;
        }
        ASSERT_TRUE(q->Locate("CODIGO", 1));
        runner.ClearRecord();
        runner.OnForm("F_Cadastro", [&](ui::Form&) {
            ui::Application->UserType(nome, "ALFA SIM");
            runner.Answer("Deseja gravar", ui::mrCancel);
            ui::Application->UserClick(sair);
            EXPECT_TRUE(dialogo->Visible());
            EXPECT_EQ(nome->Text(), "ALFA SIM");
            EXPECT_EQ(q->FieldByName("NOME").AsString(), "ALFA SIM");
            runner.Answer("Deseja gravar", c.resposta);
            ui::Application->UserClick(sair);
        });
        ui::Application->UserClick(altera);
        EXPECT_FALSE(dialogo->Visible());
        EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Dados alterados. Deseja gravar o registro?",
                                                                    "Dados alterados. Deseja gravar o registro?"}));
        EXPECT_EQ(runner.Messages()[0].Buttons, ui::mbYesNoCancel);
        EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 1"), c.nomeNoBanco);
        EXPECT_EQ(q->FieldByName("NOME").AsString(), c.nomeNoBanco);
        EXPECT_EQ(q->State(), db::dsBrowse);
        lista->Free();
        ui::Application->ProcessMessages();
    }
}

template <class Lista>
void Registro::VisaoSomenteLeitura(Lista* lista) {
    auto* dialogo = lista->F_Cadastro;
    db::Query* q = &*lista->MainTable;
    ASSERT_TRUE(q->Locate("CODIGO", 2));
    Exec("DELETE FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 8");  // the row this view creates
    dialogo->Adiciona1->Enabled = false;  // a subclass's own state, given back later
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_FALSE(dialogo->B_Novo->Enabled());
        EXPECT_FALSE(dialogo->B_Grava->Enabled());
        EXPECT_TRUE(dialogo->B_Sair->Enabled());
        EXPECT_FALSE(dialogo->Novo1->Enabled());
        EXPECT_FALSE(dialogo->Grava1->Enabled());
        EXPECT_TRUE(dialogo->Sair1->Enabled());
        EXPECT_FALSE(dialogo->Modifica1->Enabled());
        EXPECT_TRUE(dialogo->G_Itens->ReadOnly());
        // Typing is possible, saving is not, and closing asks nothing.
        ui::Application->UserType(dialogo->E_Nome, "BETA X");
        ui::Application->UserKey('S', ui::ssCtrl);
        ui::Application->UserClick(dialogo->B_Sair);
    });
    ui::Application->UserClick(lista->B_Altera);
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(q->State(), db::dsBrowse);
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "BETA");
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2"), "BETA");

    // A new row afterwards finds the commands as they were before the view.
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_TRUE(dialogo->B_Novo->Enabled());
        EXPECT_TRUE(dialogo->B_Grava->Enabled());
        EXPECT_TRUE(dialogo->Grava1->Enabled());
        EXPECT_TRUE(dialogo->Modifica1->Enabled());
        EXPECT_FALSE(dialogo->Adiciona1->Enabled());
        EXPECT_FALSE(dialogo->G_Itens->ReadOnly());
        ui::Application->UserType(dialogo->E_Codigo, "8");
        ui::Application->UserType(dialogo->E_Nome, "OITO");
        ui::Application->UserClick(dialogo->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 8"), "OITO");
    EXPECT_EQ(dialogo->SavedCount(), 0);
}

TEST_F(Registro, WithoutTheUpdateRightTheDialogIsReadOnlyUntilTheNextNewRow) {
    Direitos(0, 1, 0);
    auto* lista = AbreLista();
    EXPECT_EQ(lista->B_Altera->Caption(), "&Visualiza");
    VisaoSomenteLeitura(lista);
    VisaoSomenteLeitura(AbreLista5());
}

TEST_F(Registro, ASecondReadOnlyViewStillGivesBackTheFirstStates) {
    Direitos(0, 1, 0);
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    for (int i = 0; i < 2; ++i)
        runner.OnForm("F_Cadastro", [&](ui::Form&) { ui::Application->UserClick(dialogo->B_Sair); });
    ui::Application->UserClick(lista->B_Altera);
    ui::Application->UserClick(lista->B_Altera);
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_TRUE(dialogo->B_Grava->Enabled());
        EXPECT_TRUE(dialogo->Novo1->Enabled());
        ui::Application->UserClick(dialogo->B_Sair);
    });
    ui::Application->UserClick(lista->B_Novo);
}

TEST_F(Registro, DeleteAsksAppliesAndCallsTheHookOrUndoesOnError) {
    auto* lista = AbreLista();
    auto* dialogo = lista->F_Cadastro;
    std::vector<int> ganchos;
    dialogo->OnCommit = [&](uint8_t op) { ganchos.push_back(op); };
    ASSERT_TRUE(lista->Q_Cadastro->Locate("CODIGO", 2));
    runner.Answer("Deseja excluir registro?", ui::mrNo);
    ui::Application->UserClick(lista->B_Exclui);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO"), "2");
    runner.Answer("Deseja excluir registro?", ui::mrYes);
    ui::Application->UserClick(lista->B_Exclui);
    EXPECT_EQ(ganchos, std::vector<int>{1});
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2"), "0");
    EXPECT_EQ(lista->Q_Cadastro->RecordCount(), 1);
    EXPECT_FALSE(lista->Q_Cadastro->UpdatesPending());

    // A failing hook rolls the delete back and the row comes back on the list.
    dialogo->OnCommit = [](uint8_t) { throw std::runtime_error("recusado"); };
    ui::ExceptionHandlerScope handler([](ui::Component*, const std::exception&) {});
    runner.Answer("Deseja excluir registro?", ui::mrYes);
    ui::Application->UserClick(lista->B_Exclui);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO"), "1");
    EXPECT_EQ(lista->Q_Cadastro->RecordCount(), 1);
    EXPECT_FALSE(lista->Q_Cadastro->UpdatesPending());
}

TEST_F(Registro, FifthGenerationDeleteMayTakeTheCallersAnswer) {
    auto* lista = AbreLista5();
    auto* dialogo = lista->F_Cadastro;
    db::Query* q = lista->MainTable.get();
    struct Caso {
        bool pergunta;
        int retorno;
        ui::ModalResult resposta;  // scripted when asked
        int restantes;
    } casos[] = {
        {false, 7, ui::mrNone, 2},
        {false, 0, ui::mrNone, 2},
        {true, ui::mrYes, ui::mrNo, 2},
        {false, ui::mrYes, ui::mrNone, 1},
        {true, 0, ui::mrYes, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.pergunta) + " " + std::to_string(c.retorno));
        runner.ClearRecord();
        if (c.pergunta) runner.Answer("Deseja excluir registro?", c.resposta);
        q->First();
        dialogo->ExcluiRegistro(q, c.pergunta, c.retorno);
        EXPECT_EQ(runner.Messages().size(), c.pergunta ? 1u : 0u);
        EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO"), std::to_string(c.restantes));
    }
}

TEST_F(Registro, ConsultaRegistroShowsWithoutSaveAndGivesTheStatesBack) {
    auto* lista = AbreLista5();
    auto* dialogo = lista->F_Cadastro;
    db::Query* q = lista->MainTable.get();
    dialogo->B_Novo->Enabled = false;
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        EXPECT_FALSE(dialogo->B_Grava->Enabled());
        EXPECT_FALSE(dialogo->Grava1->Enabled());
        EXPECT_FALSE(dialogo->Novo1->Enabled());
        ui::Application->UserClick(dialogo->B_Sair);
    });
    dialogo->ConsultaRegistro(q);
    EXPECT_TRUE(dialogo->B_Grava->Enabled());
    EXPECT_TRUE(dialogo->Grava1->Enabled());
    EXPECT_FALSE(dialogo->B_Novo->Enabled());
}

TEST_F(Registro, NovoSavesTheRowAndStartsTheNextWithTheShowHandlerAgain) {
    auto* lista = AbreLista5();
    auto* dialogo = lista->F_Cadastro;
    int mostras = 0;
    auto anterior = dialogo->OnShow;
    dialogo->OnShow = [&](ui::Component* s) {
        ++mostras;
        anterior(s);
    };
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        ui::Application->UserType(dialogo->E_Codigo, "11");
        ui::Application->UserType(dialogo->E_Nome, "ONZE");
        ui::Application->UserClick(dialogo->B_Novo);
        EXPECT_EQ(lista->MainTable->State(), db::dsInsert);
        ui::Application->UserType(dialogo->E_Codigo, "12");
        ui::Application->UserType(dialogo->E_Nome, "DOZE");
        ui::Application->UserClick(dialogo->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(mostras, 2);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM KORVA.TESTE_CADASTRO WHERE CODIGO IN (11, 12)"), "2");
}

}  // namespace
