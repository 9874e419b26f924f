// The bar-code types tab and the statement tab of the bank's dialog: the
// default-type rule, the field rows with their name check and next order,
// the deletion of a type with its fields, the copy to another bank, and the
// statement rows with their history checks.
#include <functional>
#include <string>
#include <vector>

#include "banking/U_Banco_Detalhe_Extrato_Bancario.h"
#include "banking/U_Config_Boleto.h"
#include "banking/U_Copia_Config_Boleto.h"
#include "banking/U_TipoCodBar.h"
#include "cadastro_apoio.h"

namespace bancoteste {
namespace {

TEST_F(Cadastro, ASecondDefaultTypeOfABankIsRefused) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        // The bank has two types and type 1 is already its default, so marking type 2 would make a
        // second one.
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 2));
        runner.OnForm("TF_TipoCodBar", [&](ui::Form& f) {
            auto& t = static_cast<korva::TF_TipoCodBar&>(f);
            // The click sets the check box in the form; the rule is applied when the type is
            // saved.
            ui::Application->UserClick(t.DBCheckBox1);
            runner.Answer("Operação não permitida!", ui::mrOk);
            ui::Application->UserClick(t.B_Grava);
            // The refusal keeps the form open with the change still pending. The script cancels
            // it, and the No registered below drops the change.
            EXPECT_TRUE(f.Modal());
            f.ModalResult = ui::mrCancel;
        });
        runner.Answer("Dados alterados", ui::mrNo);
        ui::Application->UserClick(d.bt_ModificaTpCodBar);
    });
    ASSERT_FALSE(runner.Messages().empty());
    // The runner also keeps other messages, such as the one about changed data, so the refusal is
    // picked by how its text begins and not by its place in the list.
    const ui::ShownMessage* recusa = nullptr;
    for (const auto& m : runner.Messages())
        if (m.Text.find("Operação") == 0) recusa = &m;
    ASSERT_NE(recusa, nullptr);
    EXPECT_EQ(recusa->Text, "Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.");
    EXPECT_EQ(recusa->Caption, ".:: Informação ::.");
    // The refused mark did not reach the table: type 2 is still not the default.
    EXPECT_EQ(Valor("SELECT CODIGO_BARRA_PADRAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 2"), "0");
}

TEST_F(Cadastro, AFieldRowNeedsAColumnOfThePaymentInstructionAndTakesTheNextOrder) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
        runner.OnForm("TF_TipoCodBar", [&](ui::Form& f) {
            auto& t = static_cast<korva::TF_TipoCodBar&>(f);
            // Two groups, one per kind of code.
            EXPECT_EQ(t.cxGrid1DBTableView1->ViewRowCount(), 2 + 9);
            runner.OnForm("TF_Config_Boleto", [&](ui::Form& c) {
                auto& cb = static_cast<korva::TF_Config_Boleto&>(c);
                // The new row is offered order 7 although the type has nine fields, so the next
                // order is not taken from the number of all its rows.
                EXPECT_EQ(Campo(cb.MainTable, "ORDEM"), "7");
                EXPECT_EQ(Campo(cb.MainTable, "TIPO"), "0");
                // Said on leaving the field, and again on saving.
                runner.Answer("Nome de Campo Inválido!", ui::mrOk, ui::HeadlessRunner::kAlways);
                // One name is written in lower case and one is unknown; both are refused, so the
                // check also minds the case.
                for (const char* errado : {"valor_documento", "NAO_EXISTE"}) {
                    ui::Application->UserFocus(cb.DBEdit2);
                    cb.DBEdit2->SelectAll();
                    ui::Application->UserType(cb.DBEdit2, errado);
                    // Noted in each round because the messages add up: the click on B_Grava first
                    // takes focus out of the field and then tries to save, which gives two more.
                    const size_t antes = runner.Messages().size();
                    ui::Application->UserClick(cb.B_Grava);
                    // A refused name does not close the form, so the next name is typed into the
                    // same row.
                    EXPECT_TRUE(c.Modal()) << errado;
                    EXPECT_EQ(runner.Messages().size(), antes + 2) << errado;
                    EXPECT_EQ(runner.Messages().back().Text, "Nome de Campo Inválido!");
                }
                ui::Application->UserFocus(cb.DBEdit2);
                cb.DBEdit2->SelectAll();
                ui::Application->UserType(cb.DBEdit2, "NOSSO_NUMERO");
                // The kind switched after the order was given keeps that order.
                ui::Application->UserAct(cb.DBRadioGroup1, [&] { cb.DBRadioGroup1->ItemIndex = 1; });
                // Position 20 and length 8 are the last two entries typed; description and bank
                // are left for the form to fill.
                ui::Application->UserType(cb.DBEdit4, "20");
                ui::Application->UserType(cb.DBEdit5, "8");
                ui::Application->UserClick(cb.B_Grava);
            });
            ui::Application->UserClick(t.B_Adiciona);
            // Nine fields and the new one: the type's list is read again after the row form
            // closes.
            EXPECT_EQ(t.Q_Config_Boleto->RecordCount(), 10);
            f.ModalResult = ui::mrOk;
        });
        ui::Application->UserClick(d.bt_ModificaTpCodBar);
    });
    // The order is still 7 under kind 1. The description was not typed and equals the field name,
    // and the bank is that of the type being edited.
    EXPECT_EQ(Valor("SELECT ORDEM || '|' || TIPO || '|' || DESCRICAO || '|' || POSICAO || '|' || TAMANHO || '|' || "
                    "CODIGO_BANCO FROM KORVA_FIN.CONFIG_BOLETO WHERE NOME_CAMPO = 'NOSSO_NUMERO'"),
              "7|1|NOSSO_NUMERO|20|8|341");
    // None of the refused names was stored on the way to the valid one.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE NOME_CAMPO = 'NAO_EXISTE' "
                    "OR NOME_CAMPO = 'valor_documento'"),
              "0");
}

TEST_F(Cadastro, DeletingATypeWithFieldsAsksOnceAndRemovesBothOrNeither) {
    // No has to come first: it leaves the type in place, and the Locate of the second round
    // depends on that. With Yes first, the second round would find nothing to delete.
    for (ui::ModalResult resposta : {ui::mrNo, ui::mrYes}) {
        AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
            EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
            // The question is matched by the start of its text; the full wording is compared
            // further down.
            runner.Answer("Existem registros de campos para esse tipo de CodBar.", resposta);
            ui::Application->UserClick(d.bt_ExcluirTpCodBar);
        });
        // AlteraBanco makes a list on each call, so the first round's list is released before the
        // second starts.
        korva::F_Banco->Free();
    }
    int perguntas = 0;
    for (const auto& m : runner.Messages()) {
        if (m.Text.find("Existem registros") == 0) {
            ++perguntas;
            EXPECT_EQ(m.Text, "Existem registros de campos para esse tipo de CodBar.\r\n"
                              "Deseja excluir eles para poder continuar?");
            EXPECT_EQ(m.Caption, ".:: Confirmação ::.");
        }
        // The general question about deleting a record must not follow the specific one. The two
        // texts differ, "excluir eles" against "excluir registro", so this search does not hit the
        // specific one.
        EXPECT_EQ(m.Text.find("Deseja excluir registro?"), std::string::npos);
    }
    // One question per round, two in all; a second question within a round would make it more.
    EXPECT_EQ(perguntas, 2);
    // After Yes both the type and its field rows are gone. Checking the two tables together shows
    // that no fields were left without their type.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1"), "0");
    // The other type of the bank stays.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 341"), "1");
}

TEST_F(Cadastro, ATypeCopiesWithAllItsFieldsToAnExistingBankOnly) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
        // One script covers both attempts: the refused bank leaves the form open, so the valid one
        // is typed into the same window.
        runner.OnForm("TF_Copia_Config_Boleto", [&](ui::Form& f) {
            auto& c = static_cast<korva::TF_Copia_Config_Boleto&>(f);
            EXPECT_EQ(c.lblBancoOrigem->Caption(), "341 - ITAÚ UNIBANCO S.A.");
            EXPECT_EQ(c.lblTipoCodBar->Caption(), "1 - BOLETO PADRÃO FEBRABAN");
            // 999 is not in the bank table. The copy is refused, the form stays and focus returns
            // to the bank field.
            ui::Application->UserType(c.edtBanco, "999");
            runner.Answer("Banco Destino informado", ui::mrOk);
            ui::Application->UserClick(c.B_OK);
            EXPECT_TRUE(f.Modal());
            EXPECT_EQ(f.ActiveControl(), c.edtBanco);
            // The refused code is still in the field; without selecting it, 33 would be typed next
            // to 999.
            c.edtBanco->SelectAll();
            ui::Application->UserType(c.edtBanco, "33");
            // Leaving the field is what looks the bank up, so the name label can be checked before
            // the copy is confirmed.
            f.DefocusControl();
            EXPECT_EQ(c.lblNomeBanco->Caption(), "BANCO SANTANDER (BRASIL) S.A.");
            ui::Application->UserClick(c.B_OK);
        });
        ui::Application->UserClick(d.b_copiaTpCodBar);
        // After the copy the list still stands on the type it was made from, not on the new one.
        EXPECT_EQ(Campo(d.Q_TipoCodBar, "ID_TIPO_CODBAR"), "1");
    });
    // The first message of the test is the refusal of 999.
    const ui::ShownMessage& aviso = runner.Messages().front();
    EXPECT_EQ(aviso.Text, "Banco Destino informado (999) não encontrado !\r\nInforme um Banco válido!");
    EXPECT_EQ(aviso.Caption, ".:: Advertência ::.");
    // One type, numbered 1000, with the description of the source. Type 1 is the default of bank
    // 341, but the copy arrives with 0, so it cannot clash with a default the target bank may
    // have.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(ID_TIPO_CODBAR) || '|' || MIN(DESCRICAO) || '|' || "
                    "MIN(CODIGO_BARRA_PADRAO) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33"),
              "1|1000|BOLETO PADRÃO FEBRABAN|0");
    // The nine fields are stored under the new type and the new bank, with their own numbers
    // beginning at 1000.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(SEQUENCIAL_CONFIG_BOLETO) FROM KORVA_FIN.CONFIG_BOLETO "
                    "WHERE ID_TIPO_CODBAR = 1000 AND CODIGO_BANCO = 33"),
              "9|1000");
    // Source and copy are joined on order, kind, name, position and length. A field that differed
    // in one of them would find no partner, and the count would fall below nine.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.V_CONFIG_BOLETO A JOIN KORVA_FIN.V_CONFIG_BOLETO B "
                    "ON B.ORDEM = A.ORDEM AND B.TIPO = A.TIPO AND B.NOME_CAMPO = A.NOME_CAMPO "
                    "AND B.POSICAO = A.POSICAO AND B.TAMANHO = A.TAMANHO "
                    "WHERE A.ID_TIPO_CODBAR = 1 AND B.ID_TIPO_CODBAR = 1000"),
              "9");
}

TEST_F(Cadastro, TheCopyLeavesACallersTransactionToTheCaller) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 2));
        // Started in the open dialog, before the copy, so the copy finds a transaction that is not
        // its own.
        database->StartTransaction();
        runner.OnForm("TF_Copia_Config_Boleto", [&](ui::Form& f) {
            auto& c = static_cast<korva::TF_Copia_Config_Boleto&>(f);
            ui::Application->UserType(c.edtBanco, "1");
            ui::Application->UserClick(c.B_OK);
        });
        ui::Application->UserClick(d.b_copiaTpCodBar);
        // The copy neither commits nor closes what it did not open.
        EXPECT_TRUE(database->InTransaction());
        database->Rollback();
    });
    // Bank 1 keeps the one type it had. A copy that had committed by itself would have outlived
    // the rollback and made it two.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1"), "1");
}

TEST_F(Cadastro, StatementRowsCheckTheirHistoriesAndNeedADescription) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        // Registered before the tab is chosen and the button pressed, because the script has to be
        // ready when the statement form opens modally.
        runner.OnForm("TF_Banco_Detalhe_Extrato_Bancario", [&](ui::Form& f) {
            auto& e = static_cast<korva::TF_Banco_Detalhe_Extrato_Bancario&>(f);
            // A new statement row starts with the extract update on and search form 0, and with
            // the cursor in its description.
            EXPECT_EQ(Campo(e.MainTable, "ATUALIZA_EXTRATO"), "1");
            EXPECT_EQ(Campo(e.MainTable, "FORMA_BUSCA_HIST_BANCARIO"), "0");
            EXPECT_EQ(f.ActiveControl(), e.DBEdit1);
            struct Caso {
                ui::DBEdit* edit;
                const char* codigo;
                const char* mensagem;
            };
            // DBEdit3 takes debit histories and DBEdit2 credit ones. 10 is a credit, 20 a debit
            // and 77 does not exist, which gives the three different messages.
            for (const Caso& c : {Caso{e.DBEdit3, "10", "Histórico Bancário não é do tipo 'Débito'."},
                                  Caso{e.DBEdit2, "20", "Histórico Bancário não é do tipo 'Crédito'."},
                                  Caso{e.DBEdit2, "77", "Histórico Bancário Inexistente."}}) {
                ui::Application->UserType(c.edit, c.codigo);
                runner.Answer(c.mensagem, ui::mrOk);
                // The code is checked on leaving the field, so moving the focus brings the
                // message, and the refused field gets the focus back.
                ui::Application->UserFocus(e.DBEdit1);
                EXPECT_EQ(f.ActiveControl(), c.edit) << c.codigo;
                EXPECT_EQ(runner.Messages().back().Text, c.mensagem);
                c.edit->SelectAll();
                // A valid code goes in before the next case, 11 for the credit field and 21 for
                // the debit field, because a wrong one would hold the focus there.
                ui::Application->UserType(c.edit, c.edit == e.DBEdit2 ? "11" : "21");
                ui::Application->UserFocus(e.DBEdit1);
            }
            EXPECT_EQ(Campo(e.MainTable, "DESC_HIST_CRE"), "LIQUIDAÇÃO DE COBRANÇA");
            EXPECT_EQ(Campo(e.MainTable, "DESC_HIST_DEB"), "PAGAMENTO A FORNECEDOR");
            // Saving without a description is refused and the form stays open, with the two codes
            // still in place.
            runner.Answer("Campo descrição precisa ser preenchido.", ui::mrOk);
            ui::Application->UserClick(e.B_Grava);
            EXPECT_TRUE(f.Modal());
            // Typed in small letters and stored in capitals, as the last query finds it under 'TED
            // RECEBIDA'.
            ui::Application->UserType(e.DBEdit1, "ted recebida");
            // Clearing a code clears its description.
            ui::Application->UserFocus(e.DBEdit3);
            // The debit code is emptied after it was valid, so that its description has something
            // to lose. An empty code raises no message and the focus may move on.
            e.DBEdit3->SelectAll();
            ui::Application->UserKey(ui::VK_DELETE);
            ui::Application->UserFocus(e.DBEdit1);
            EXPECT_EQ(Campo(e.MainTable, "DESC_HIST_DEB"), "");
            ui::Application->UserClick(e.B_Grava);
        });
        EscolheAba(d, d.TabSheet4);
        ui::Application->UserClick(d.b_adiciona);
        // The bank's three statement rows and the new one.
        EXPECT_EQ(d.Q_HistConcBanco->RecordCount(), 4);
    });
    // The emptied debit code is stored as Null, shown as "vazio"; the credit code 11 and the two
    // defaults are stored beside it.
    EXPECT_EQ(Valor("SELECT CODIGO_BANCO || '|' || CODIGO_HISTORICO_BANCARIO || '|' || "
                    "NVL(TO_CHAR(CODIGO_HISTORICO_BANCARIO_DEB), 'vazio') || '|' || ATUALIZA_EXTRATO || '|' || "
                    "FORMA_BUSCA_HIST_BANCARIO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO "
                    "WHERE HISTORICO_CORRESPONDENTE = 'TED RECEBIDA'"),
              "341|11|vazio|1|0");
}

// The field rows of the demo types kept in a view of their own name: they
// can be counted and read, but any write to them fails.
void TravaCamposDoTipo(const std::function<void(const std::string&)>& executa) {
    // The statements are run through a function given by the caller, since Executa is a protected
    // member of the fixture and out of reach for a free function. The new table repeats the
    // columns of the old one so that its rows fit.
    executa("CREATE TABLE KORVA_FIN.CONFIG_BOLETO_LIDA (SEQUENCIAL_CONFIG_BOLETO NUMBER(12), ID_TIPO_CODBAR NUMBER(12), "
            "CODIGO_BANCO NUMBER(4), TIPO NUMBER(1), ORDEM NUMBER(4), NOME_CAMPO VARCHAR2(30), POSICAO NUMBER(4), "
            "TAMANHO NUMBER(4), DESCRICAO VARCHAR2(60))");
    // The rows are copied before the original is dropped, otherwise the nine fields of type 1
    // would be lost and the later counts would have nothing to find.
    executa("INSERT INTO KORVA_FIN.CONFIG_BOLETO_LIDA SELECT SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, "
            "TIPO, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO FROM KORVA_FIN.CONFIG_BOLETO");
    // The name has to be free before the view can take it. From here on a write to
    // KORVA_FIN.CONFIG_BOLETO fails, while tests read the rows directly in CONFIG_BOLETO_LIDA.
    executa("DROP TABLE KORVA_FIN.CONFIG_BOLETO");
    executa("CREATE VIEW KORVA_FIN.CONFIG_BOLETO AS SELECT * FROM KORVA_FIN.CONFIG_BOLETO_LIDA");
}

TEST_F(Cadastro, WhenTheFieldsOfATypeCannotGoTheTypeStaysToo) {
    // Done before the dialog opens, so that everything it reads already goes through the view.
    TravaCamposDoTipo([this](const std::string& sql) { Executa(sql); });
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
        // Confirmed with Yes, so the deletion really starts and then fails at the field rows.
        runner.Answer("Existem registros de campos para esse tipo de CodBar.", ui::mrYes);
        runner.Answer("CONFIG_BOLETO", ui::mrOk);  // the server's refusal, through the error handler
        ui::Application->UserClick(d.bt_ExcluirTpCodBar);
        // Both types are still listed in the open dialog, in step with the table checked below.
        EXPECT_EQ(d.Q_TipoCodBar->RecordCount(), 2);
    });
    // The type row could have been deleted by itself, as its table is not locked. That it stays,
    // with its nine fields, shows that the two deletions belong together.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO_LIDA WHERE ID_TIPO_CODBAR = 1"), "9");
}

TEST_F(Cadastro, ACopyThatFailsHalfWayWritesNothingAndSaysWhy) {
    TravaCamposDoTipo([this](const std::string& sql) { Executa(sql); });
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
        runner.OnForm("TF_Copia_Config_Boleto", [&](ui::Form& f) {
            auto& c = static_cast<korva::TF_Copia_Config_Boleto&>(f);
            ui::Application->UserType(c.edtBanco, "33");
            // Matched by the beginning of the text, as the reason that follows is the database's
            // own.
            runner.Answer("Problemas ao Copiar Tipo. Processo Cancelado!", ui::mrOk);
            ui::Application->UserClick(c.B_OK);
        });
        ui::Application->UserClick(d.b_copiaTpCodBar);
        // This time no transaction was open beforehand, so the one the copy used has to be closed
        // again after the failure.
        EXPECT_FALSE(database->InTransaction());
    });
    // The fixed text comes first, then an empty line, then the cause. The cause is left
    // uncompared.
    EXPECT_EQ(runner.Messages().back().Text.rfind("Problemas ao Copiar Tipo. Processo Cancelado!\r\n\r\n", 0), 0u);
    // The type table still accepts rows and the field rows do not, so a half-done copy would show
    // up here as a type without fields.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33"), "0");
}

TEST_F(Cadastro, ACopyFailingInsideACallersTransactionTakesBackItsOwnRowsOnly) {
    TravaCamposDoTipo([this](const std::string& sql) { Executa(sql); });
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet3);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
        database->StartTransaction();
        // The caller's own pending change, used as a marker to tell a partial undo from a full
        // rollback.
        database->Execute("UPDATE KORVA_FIN.BANCO SET NOME = 'DO CHAMADOR' WHERE CODIGO_BANCO = 33");
        runner.OnForm("TF_Copia_Config_Boleto", [&](ui::Form& f) {
            auto& c = static_cast<korva::TF_Copia_Config_Boleto&>(f);
            ui::Application->UserType(c.edtBanco, "33");
            runner.Answer("Problemas ao Copiar Tipo. Processo Cancelado!", ui::mrOk);
            ui::Application->UserClick(c.B_OK);
        });
        ui::Application->UserClick(d.b_copiaTpCodBar);
        // The caller's transaction is still open with its change, and nothing of the copy.
        ASSERT_TRUE(database->InTransaction());
        // Read inside the same transaction, before the rollback, so the uncommitted name is
        // visible. A copy that rolled back everything would show the demo's name here.
        EXPECT_EQ(Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 33"), "DO CHAMADOR");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33"), "0");
        database->Rollback();
    });
    // The caller's rollback takes the marker away as well, so the failed copy did not commit it by
    // the way.
    EXPECT_EQ(Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 33"), "BANCO SANTANDER (BRASIL) S.A.");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33"), "0");
}

TEST_F(Cadastro, TheHistorySearchOffersOnlyHistoriesOfItsKindAndChecksTheChoice) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet4);
        // An existing statement row is edited here; the double click at the end opens it.
        ASSERT_TRUE(d.Q_HistConcBanco->Locate("ID_HISTOR_CONCILIACAO_EXTRATO", 2));
        runner.OnForm("TF_Banco_Detalhe_Extrato_Bancario", [&](ui::Form& f) {
            auto& e = static_cast<korva::TF_Banco_Detalhe_Extrato_Bancario&>(f);
            std::vector<std::string> oferecidos;
            runner.OnForm("TF_PesquisaGlobal", [&](ui::Form&) {
                db::Query* q = korva::F_PesquisaGlobal->Query.get();
                // In this search the code is in the second column, unlike the product search,
                // where it is in the first.
                for (q->First(); !q->Eof(); q->Next()) oferecidos.push_back(q->Fields(1).AsString());
                ASSERT_TRUE(q->Locate("Código", 21));
                ui::Application->UserClick(korva::F_PesquisaGlobal->B_OK);
            });
            ui::Application->UserClick(e.b_bancoDeb);
            // The debit histories 21 and 20 are offered, while the credits 10 and 11 are missing.
            // The list is not in ascending order of code.
            EXPECT_EQ(oferecidos, (std::vector<std::string>{"21", "20"}));
            // Choosing in the search puts the code into the debit field, gives it the focus and
            // fills the description at once, without the clerk leaving the field.
            EXPECT_EQ(f.ActiveControl(), e.DBEdit3);
            EXPECT_EQ(Campo(e.MainTable, "DESC_HIST_DEB"), "PAGAMENTO A FORNECEDOR");
            ui::Application->UserClick(e.B_Grava);
        });
        ui::Application->UserDblClick(d.DBGrid3);
    });
    EXPECT_EQ(Valor("SELECT CODIGO_HISTORICO_BANCARIO_DEB FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO "
                    "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = 2"),
              "21");
}

TEST_F(Cadastro, AStatementRowAddedToANewBankSavesTheBankFirst) {
    korva::TF_Banco* l = Lista();
    runner.OnForm("TF_Banco_Detalhe", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Banco_Detalhe&>(f);
        // Code and name are typed but the bank is not saved; the statement row is asked for while
        // the bank is still a new record.
        ui::Application->UserType(d.DBEdit1, "905");
        ui::Application->UserType(d.DBEdit2, "BANCO NOVO");
        EscolheAba(d, d.TabSheet4);
        std::string bancoDurante;
        runner.OnForm("TF_Banco_Detalhe_Extrato_Bancario", [&](ui::Form& e) {
            auto& x = static_cast<korva::TF_Banco_Detalhe_Extrato_Bancario&>(e);
            // Read while the statement form is open: the bank is already in the table by then, so
            // the new row has a stored bank 905 to belong to.
            bancoDurante = Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 905");
            EXPECT_EQ(Campo(x.MainTable, "CODIGO_BANCO"), "905");
            ui::Application->UserType(x.DBEdit1, "PIX RECEBIDO");
            ui::Application->UserClick(x.B_Grava);
        });
        ui::Application->UserClick(d.b_adiciona);
        EXPECT_EQ(bancoDurante, "BANCO NOVO");
        // The bank is back in edit, its new row listed under it.
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
        EXPECT_EQ(d.Q_HistConcBanco->RecordCount(), 1);
        // Still needed after the early save, because the bank went back into edit and its dialog
        // is open.
        ui::Application->UserClick(d.B_Grava);
    });
    ui::Application->UserClick(l->B_Novo);
    // The statement row carries the code typed for the new bank.
    EXPECT_EQ(Valor("SELECT CODIGO_BANCO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO "
                    "WHERE HISTORICO_CORRESPONDENTE = 'PIX RECEBIDO'"),
              "905");
}

TEST_F(Cadastro, ATitleClickOrdersAChildGridOfTheBankByThatColumn) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        EscolheAba(d, d.TabSheet4);
        // Column 0 holds the statement text; the click orders the grid by it.
        d.DBGrid3->ClickTitle(0);
        std::vector<std::string> textos;
        for (int i = 0; i < d.DBGrid3->RowCount(); ++i) textos.push_back(d.DBGrid3->CellText(i, 0));
        // The three demo rows in alphabetical order, read from the grid and not from the table, so
        // the shown order is what counts.
        EXPECT_EQ(textos, (std::vector<std::string>{"DEP DINHEIRO", "SISPAG FORNECEDORES", "TAR PACOTE SERVICOS"}));
        // Columns 5 and 6 are compared as the grid shows them, in words. After the sort, row 0 is
        // "DEP DINHEIRO".
        EXPECT_EQ(d.DBGrid3->CellText(0, 5), "Texto Exato");
        EXPECT_EQ(d.DBGrid3->CellText(0, 6), "Sim");
    });
}

}  // namespace
}  // namespace bancoteste
