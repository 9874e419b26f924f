// The occurrences of a payable on the detail screen's "Ocorrências" tab:
// the entry dialog (the types the user may record, the complement shaped
// by the type, the server's day), the payable as the server changed it
// after each add and delete, and the deletion rules.
#include <algorithm>

#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using Detalhe = korva::TF_Titulo_Pagar_Detalhe;
using Entrada = korva::TF_Titulo_Pagar_Detalhe_Ocorrencia;

class Ocorrencias : public RegistroTitulos {
protected:
    void SetUp() override {
        RegistroTitulos::SetUp();
        Titulo(5301);
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO_BANCO = 'BCO-77' WHERE SEQUENCIAL_TITULO_PAGAR = 5301");
    }
    // The detail screen on the payable; `sessao` runs while it is on.
    void Abre(const std::function<void(Detalhe&)>& sessao) {
        korva::TF_Titulo_Pagar* f = Form(5301);
        bool visto = false;
        runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
            visto = true;
            auto& d = static_cast<Detalhe&>(form);
            d.PageControl1->ActivePage = d.TabSheet5;
            EXPECT_TRUE(d.b_adiciona_ocorrencia->Enabled());
            sessao(static_cast<Detalhe&>(form));
            runner.Answer("Dados alterados", ui::mrNo);
            if (form.Visible()) ui::Application->UserClick(static_cast<Detalhe&>(form).B_Sair);
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        f->B_AlteraClick(f->B_Altera);
        EXPECT_TRUE(visto);
    }
    // Types the occurrence code (leaving the field) in the entry dialog;
    // false when the exit check refused it.
    static bool Tipo(Entrada& e, int codigo) {
        db::Query* linha = dynamic_cast<db::Query*>(e.DBEdit1->DataSource()->DataSet());
        linha->FieldByName("ID_OCORRENCIA_PAGAR").SetAsInteger(codigo);
        try {
            e.DBEdit1Exit(e.DBEdit1);
            return true;
        } catch (const rtl::EAbort&) {
            return false;
        }
    }
    // The add command: the entry dialog takes the type and complement and saves.
    // `item`: through the grid's pop-up item instead of the button.
    void Adiciona(Detalhe& d, int codigo, const std::string& complemento = {}, ui::MenuItem* item = nullptr) {
        bool mostrado = false;
        runner.OnForm("TF_Titulo_Pagar_Detalhe_Ocorrencia", [&, codigo, complemento](ui::Form& form) {
            mostrado = true;
            auto& e = static_cast<Entrada&>(form);
            ASSERT_TRUE(Tipo(e, codigo));
            ui::Application->UserFocus(e.AdrockMaskEdit1);
            if (!complemento.empty()) e.AdrockMaskEdit1->Text = complemento;
            ui::Application->UserClick(e.B_Grava);
            form.ModalResult.Set(ui::mrCancel);
        });
        if (item)
            item->Click();
        else
            ui::Application->UserClick(d.b_adiciona_ocorrencia);
        EXPECT_TRUE(mostrado);
    }
    // The delete command on the history row of the type.
    void Exclui(Detalhe& d, int codigo, ui::MenuItem* item = nullptr) {
        db::Query& h = *d.Q_HistoricoOcorrencia;
        ASSERT_TRUE(h.Locate("ID_OCORRENCIA_PAGAR", codigo));
        runner.Answer("Deseja excluir registro?", ui::mrYes);
        if (item)
            item->Click();
        else
            ui::Application->UserClick(d.b_exclui_ocorrencia);
    }
    std::string Ultima() const { return runner.Messages().empty() ? std::string() : runner.Messages().back().Text; }
    std::string Stored(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5301");
    }
    int Historico() {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = 5301"));
    }
};

// The manager's type is neither listed for the demo user nor accepted when
// typed; the complement follows the type; the day is the server's.
TEST_F(Ocorrencias, TheEntryDialogOffersPermittedTypesAndShapesTheComplementByType) {
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.OCORRENCIA_PAGAR"
                    " WHERE KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(CODIGO_OCORRENCIA) = 1"
                    "   AND CODIGO_OCORRENCIA = 107"),
              "0");
    ora::SetClock([] { return Hoje() + 3 + rtl::EncodeTime(23, 30, 0, 0); });
    Abre([&](Detalhe& d) {
        runner.OnForm("TF_Titulo_Pagar_Detalhe_Ocorrencia", [&](ui::Form& form) {
            auto& e = static_cast<Entrada&>(form);
            db::Query* linha = dynamic_cast<db::Query*>(e.DBEdit1->DataSource()->DataSet());
            EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", linha->FieldByName("DATA").AsDateTime()),
                      Dia(3) + " 00:00");
            EXPECT_FALSE(e.AdrockDBDateTimeEdit1->Enabled());

            EXPECT_FALSE(Tipo(e, 107));
            EXPECT_EQ(Ultima(), "Operação não permitida! Usuário: \"DEMO\", não tem permissão na oocorrencia a pagar: "
                                "\"Cancelamento de instrução\".  Por favor, verifique!");

            ASSERT_TRUE(Tipo(e, 105));  // no complement
            EXPECT_EQ(linha->FieldByName("COMPLEMENTO").AsString(), ".");
            EXPECT_FALSE(e.AdrockMaskEdit1->Enabled());
            EXPECT_EQ(linha->FieldByName("DESCRICAO_OCORRENCIA").AsString(), "Envio a protesto");

            ASSERT_TRUE(Tipo(e, 104));  // a date
            EXPECT_TRUE(e.AdrockMaskEdit1->Enabled());
            EXPECT_EQ(e.AdrockMaskEdit1->EditMask(), "!99/99/0000;0;");
            ASSERT_TRUE(Tipo(e, 101));  // a number keeps the date mask until shown again
            EXPECT_EQ(e.AdrockMaskEdit1->EditMask(), "!99/99/0000;0;");

            ASSERT_TRUE(Tipo(e, 102));  // the number proposed
            EXPECT_EQ(e.AdrockMaskEdit1->EditMask(), "");
            EXPECT_EQ(linha->FieldByName("COMPLEMENTO").AsString(), "T-5301");
            ASSERT_TRUE(Tipo(e, 103));  // the bank number proposed
            EXPECT_EQ(linha->FieldByName("COMPLEMENTO").AsString(), "BCO-77");
            runner.Answer("Dados alterados", ui::mrNo);
            form.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(d.b_adiciona_ocorrencia);
    });
    EXPECT_EQ(Historico(), 0);
}

// A new number and a rebate change the stored payable and the screen; the
// older updating occurrence waits for the newer one to go, the remark type
// goes at any time, and deleting puts the payable back.
TEST_F(Ocorrencias, UpdatingOccurrencesChangeThePayableAndGoInReverseOrder) {
    Abre([&](Detalhe& d) {
        Adiciona(d, 101, "12.5");
        Adiciona(d, 106, "Contato");
        ora::SetClock([] { return Hoje() + rtl::EncodeTime(11, 0, 0, 0); });
        Adiciona(d, 102, "NOVO-1");
        EXPECT_EQ(Historico(), 3);
        EXPECT_EQ(Stored("NUMERO_TITULO"), "NOVO-1");
        EXPECT_EQ(Stored("ABATIMENTO"), "12,5");
        EXPECT_EQ(d.MainTable->FieldByName("NUMERO_TITULO").AsString(), "NOVO-1");
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 3);

        Exclui(d, 101);
        EXPECT_NE(Ultima().find("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados"),
                  std::string::npos);
        EXPECT_EQ(Historico(), 3);
        Exclui(d, 106);
        EXPECT_EQ(Historico(), 2);
        Exclui(d, 102);
        EXPECT_EQ(Stored("NUMERO_TITULO"), "T-5301");
        EXPECT_EQ(d.MainTable->FieldByName("NUMERO_TITULO").AsString(), "T-5301");
        Exclui(d, 101);
        EXPECT_EQ(Historico(), 0);
        EXPECT_EQ(Stored("ABATIMENTO"), "0");
    });
}

// A generated fixed-day occurrence stays whatever the rights; a user
// without the deletion right (or without an employee row) deletes nothing;
// a save without complement is refused.
TEST_F(Ocorrencias, DeletionRightsAndGeneratedOccurrencesAreRefused) {
    Executa("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA,"
            " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, SEQUENCIAL_NOTA_ENTRADA,"
            " ORIGEM) VALUES (7001, 106, 5301, SYSDATE, 'DEMO', '05', '(CVF) Vencimento em dia fixo', SYSDATE, 1, 'A')");
    Abre([&](Detalhe& d) {
        Exclui(d, 106);
        EXPECT_EQ(Ultima(), "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                            "Vencimento em dias Fixo. Por favor verifique.");
        Executa("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0 WHERE USERNAME = 'DEMO'");
        Exclui(d, 106);
        EXPECT_EQ(Ultima(), "Usuário não possui permissão para excluir a Ocorrência !");
        EXPECT_EQ(Historico(), 1);

        runner.OnForm("TF_Titulo_Pagar_Detalhe_Ocorrencia", [&](ui::Form& form) {
            auto& e = static_cast<Entrada&>(form);
            ASSERT_TRUE(Tipo(e, 101));
            ui::Application->UserClick(e.B_Grava);
            EXPECT_EQ(Ultima(), "Por Favor informe o Complemento!");
            runner.Answer("Dados alterados", ui::mrNo);
            form.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(d.b_adiciona_ocorrencia);
        EXPECT_EQ(Historico(), 1);
    });
}

// The grid's pop-up items run the two commands; after each the screen holds
// the stored payable as the server left it, with nothing of its own to send.
TEST_F(Ocorrencias, ThePopupItemsRunTheTwoCommands) {
    Abre([&](Detalhe& d) {
        EXPECT_EQ(d.DBGridOcorrencia->PopupMenu(), d.PopupMenuOcorrencia);
        EXPECT_EQ(d.Adiciona2->ShortCut(), ui::TextToShortCut("Ins"));
        EXPECT_EQ(d.Exclui2->ShortCut(), ui::TextToShortCut("Ctrl+Del"));
        Adiciona(d, 101, "7", d.Adiciona2);
        EXPECT_EQ(Historico(), 1);
        EXPECT_EQ(Stored("ABATIMENTO"), "7");
        EXPECT_EQ(d.MainTable->FieldByName("ABATIMENTO").AsFloat(), 7);
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
        EXPECT_FALSE(d.MainTable->UpdatesPending());
        Exclui(d, 101, d.Exclui2);
        EXPECT_EQ(Historico(), 0);
        EXPECT_EQ(Stored("ABATIMENTO"), "0");
        EXPECT_EQ(d.MainTable->FieldByName("ABATIMENTO").AsFloat(), 0);
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
    });
}

}  // namespace
}  // namespace registro_teste
