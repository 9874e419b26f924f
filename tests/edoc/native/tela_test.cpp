// The in-process e-document screen as the factory makes it for company 1,
// worked while it is shown: the own NF-e and the imported documents of the
// register's call, the lists of a load and their tick commands, the
// selection and its checks, the command state, the log, the manager's
// error answers, the observations of a note, the printer preference row
// and the close.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocObservacao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace nativo_teste {

// Adds to the base fixture a way to seed a load of any wanted size and a count of the ticked rows
// of a list. The seeded rows stay through all cases of one test, so a looping test opens a new
// screen on the same rows and has to rewrite whatever the next case needs different.
class TelaNativa : public base_nativa::BaseNativa {
protected:
    // A load with `notas` exit NF-e in the situation; the first `reentregas`
    // belong to re-delivered orders that go again on this load.
    void Romaneio(int romaneio, int notas, const std::string& situacao = "D", int reentregas = 0) {
        // The load's number doubles as its key, so tests can name a load by one value both in the
        // database and on the screen.
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (" +
                std::to_string(romaneio) + ", " + std::to_string(romaneio) + ", 1)");
        // Note, order and exit row share one id, load * 100 + i: load 41 gets 4100, 4101 and so
        // on, and the tests below name notes by these ids. A load of more than 100 notes would run
        // into the ids of the next load number (41 * 100 + 100 = 4200).
        for (int i = 0; i < notas; ++i) {
            const std::string id = std::to_string(romaneio * 100 + i);
            const std::string pedido = std::to_string(romaneio * 100 + i);
            // Document numbers start at 7000 in each load, so two loads in one test would repeat
            // them; only the id tells such notes apart.
            Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                    " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                    id + ", 1, 1, 1, '" + situacao + "', 1, " + std::to_string(7000 + i) + ", '1', 'CLIENTE', 10)");
            Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, REENTREGA) VALUES (" +
                    pedido + ", " + pedido + ", 1, " + (i < reentregas ? "1" : "0") + ")");
            // A re-delivered order needs both marks: the flag on the order and a control row that
            // names this load as the one it goes out on again. The exit row below is written for
            // the other orders too.
            if (i < reentregas)
                Executa("INSERT INTO KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO,"
                        " SITUACAO, SEQUENCIAL_ROMANEIO_REENTREGA) VALUES (" +
                        pedido + ", " + pedido + ", 'F', " + std::to_string(romaneio) + ")");
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" +
                    id + ", 1, " + std::to_string(7000 + i) + ", " + id + ", " + std::to_string(romaneio) + ", " +
                    pedido + ")");
        }
    }
    // Counts by walking the dataset itself, so the cursor is left past the last row. A caller that
    // needs a certain row afterwards has to position it again.
    static int Marcadas(db::Dataset& d) {
        int n = 0;
        for (d.First(); !d.Eof(); d.Next()) n += Numero(d.FieldByName("SEL")) == 1 ? 1 : 0;
        return n;
    }
};

// The host's billing day (its interface entry) holds the load list's
// commands: a normal-emission note of another day is refused with an error
// box and a silent abort; contingency notes and a control that is off are
// not checked.
TEST_F(TelaNativa, TheHostsBillingDayHoldsTheLoadsNormalEmissionNotes) {
    // The load holds notes 4100 and 4101, which is how the updates below address them.
    Romaneio(41, 2);
    Executa("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO)"
            " VALUES (1, TO_DATE('05/03/2025', 'DD/MM/YYYY'), 'A')");
    // The first note agrees with the billing day in all cases, so the outcome hangs on the second
    // one alone. It also shows that one differing note is enough to stop the whole load.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('05/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_NOTA_SAIDA = 4100");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('04/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_NOTA_SAIDA = 4101");
    // An empty message marks a case that must pass without an error box or an abort.
    struct Caso {
        int controle;
        int formaSegunda;  // the second note's emission form
        const char* mensagem;
    } casos[] = {
        {1, 1,
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
         "principal! (Data Saída Nota: 04/03/2025 Data de Faturamento: 05/03/2025)"},
        {1, 4, ""},  // the day-before note went out in contingency
        {0, 1, ""},  // the control is off
    };
    for (const Caso& c : casos) {
        // Set anew for each case because the row keeps the emission form of the case before.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = " + std::to_string(c.formaSegunda) +
                " WHERE ID_NOTA_FISCAL = 4101");
        // The host names its billing day to the engine it then opens on the load.
        TF_eDoc_Nativo* tela = Tela();
        // Has to come before the screen is opened on the load, since the check made while it is
        // shown works with the day given here.
        tela->parametroControleDataFaturamento(c.controle, "05/03/2025", 1);
        // The record of messages grows over the cases, so each case compares with the count it
        // started from.
        const size_t antes = runner.Messages().size();
        bool abortou = false;
        // The load is handed over through the database and not as an argument: a row under key 14
        // carries its number and must exist before gerenciarRomaneio is called.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 41)");
        // The handler is registered first and runs inside gerenciarRomaneio, while the form is up;
        // it closes the form itself so that the call can return.
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            try {
                static_cast<TF_eDoc_Nativo&>(f).validarDataFaturamentoRomaneio();
            } catch (const rtl::EAbort&) {
                // Caught here and not outside, because an abort leaving the handler would skip the
                // Close that follows.
                abortou = true;
            }
            f.Close();
        });
        tela->gerenciarRomaneio();
        // Leaves no row under the key, so that the insert of the next case is the only one.
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        const bool recusa = *c.mensagem != 0;
        EXPECT_EQ(abortou, recusa) << c.controle << "/" << c.formaSegunda;
        // A fatal check, because back() below would be undefined on an empty record.
        ASSERT_EQ(runner.Messages().size(), antes + (recusa ? 1 : 0));
        if (recusa) {
            EXPECT_EQ(runner.Messages().back().Text, c.mensagem);
        }
    }
}

// "Envia", "Resolve" and "Cancela" on the load tab each stop at a billing
// day the host chose and nobody opened: the error box, then nothing else
// (no question, no log line, the notes as they were); a closed day the same
// with its own text.
TEST_F(TelaNativa, EachCommandOfTheLoadStopsAtABillingDayNotOpen) {
    // Both notes are dated 05/03/2025, the first day tried. On that day the refusal therefore
    // comes from the day's state and not from a difference of dates.
    Romaneio(42, 2);
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('05/03/2025', 'DD/MM/YYYY')"
            " WHERE SEQUENCIAL_ROMANEIO = 42");
    // The only control row is for 06/03/2025 and is closed ('F'). The 5th has no row at all, which
    // is what makes it a day that was not opened.
    Executa("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO)"
            " VALUES (1, TO_DATE('06/03/2025', 'DD/MM/YYYY'), 'F')");
    struct Caso {
        const char* dia;
        const char* mensagem;
    } dias[] = {
        {"05/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"06/03/2025", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
    };
    for (const Caso& c : dias) {
        // Two days by three buttons give six screens, each new, so no command runs on a screen
        // that an earlier refusal has touched.
        for (const char* botao : {"Envia", "Resolve", "Cancela"}) {
            SCOPED_TRACE(std::string(c.dia) + " " + botao);
            // The host names its billing day to the engine it then opens on the load.
            TF_eDoc_Nativo* tela = Tela();
            tela->parametroControleDataFaturamento(1, c.dia, 1);
            const size_t antes = runner.Messages().size();
            std::string logAntes, log;
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 42)");
            runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
                auto& t = static_cast<TF_eDoc_Nativo&>(f);
                // Read before the click, so that lines already in the log when the screen opens do
                // not count against the command.
                logAntes = t.RichProgresso->Text();
                ui::SpeedButton* b = std::string(botao) == "Envia"     ? t.btnEnvia
                                     : std::string(botao) == "Resolve" ? t.btnResolve
                                                                       : t.btnCancela;
                // The click goes through the application like a user's, and nothing is caught
                // here: the refusal must not let an exception out of the button.
                ui::Application->UserClick(b);
                log = t.RichProgresso->Text();
                f.Close();
            });
            tela->gerenciarRomaneio();
            Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
            // Questions are recorded in the same list as error boxes, so exactly one new entry
            // also proves that no confirmation was asked.
            ASSERT_EQ(runner.Messages().size(), antes + 1);
            EXPECT_EQ(runner.Messages().back().Text, c.mensagem);
            EXPECT_EQ(log, logAntes);
            // Both notes must still be in typing; a command that had gone on with one of them
            // would bring the count below 2.
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (4200, 4201)"
                            " AND SITUACAO = 'D'"),
                      "2");
        }
    }
}

}  // namespace nativo_teste

using nativo_teste::TelaNativa;

// Opens one note per situation and checks two things: how the screen is laid out while shown, and
// that the record returned after the close still carries the note's id, situation and description.
TEST_F(TelaNativa, AnOwnNoteOpensOnItsTabAndComesBackAsItIsWhenTheScreenCloses) {
    struct Caso {
        int id;
        // Among the four situations only the cancelled note, 'C', shows the cancellation group.
        const char* situacao;
        bool cancelamento;
    } casos[] = {{9301, "D", false}, {9302, "P", false}, {9303, "A", false}, {9304, "C", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Each flag starts as the opposite of what is expected, so a handler that did not run
        // makes the checks fail instead of passing by default.
        bool grupo = !c.cancelamento, painel = false, impressao = true, edoc = false;
        int altura = 0;
        std::string modo;
        // The layout is copied into locals inside the handler because the closed screen frees
        // itself; NaTela then returns what the screen gave back.
        const TNFe nfe = NaTela(c.id, [&](TF_eDoc_Nativo& f) {
            EXPECT_TRUE(f.TabSheetNFe->TabVisible());
            for (ui::TabSheet* aba : {f.TabSheetDFe, f.TabSheetCTe, f.TabSheetNFSe, f.TabSheetRomaneio,
                                      f.TabSheetOrdemCompra, f.TabSheetViagem, f.TabSheetMDFe})
                EXPECT_FALSE(aba->TabVisible()) << aba->Name();
            EXPECT_FALSE(f.Panel4->Visible());
            grupo = f.GroupCancelamento->Visible();
            painel = f.Panel1->Visible();
            impressao = f.Pnl_Impressao->Visible();
            edoc = f.GroupBoxEdoc->Visible();
            altura = f.Height();
            modo = f.comboModo->Text();
            EXPECT_EQ(f.ComboBoxMotivoContingencia->Items.Count(), 2);
            // The active dataset decides which rows the commands work on, so it has to follow the
            // tab: Q_NFe for an own note, Q_NotasDestinadas for an imported document.
            EXPECT_EQ(f.datasetAtivo(), f.Q_NFe);
        });
        EXPECT_EQ(grupo, c.cancelamento);
        EXPECT_TRUE(painel);
        EXPECT_FALSE(impressao);
        EXPECT_TRUE(edoc);
        EXPECT_EQ(altura, 605 + TF_eDoc_Nativo::kAcrescimoPainelEdoc);
        EXPECT_EQ(modo, "Normal");
        EXPECT_EQ(nfe.id_nota, c.id);
        EXPECT_EQ(nfe.situacao, c.situacao);
        // The expected text comes from the database function itself, cut to 100 characters, so the
        // test does not depend on its wording.
        EXPECT_EQ(nfe.descricao_situacao, Valor(std::string("SELECT SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO('") +
                                                c.situacao + "'), 1, 100) FROM DUAL"));
    }
    EXPECT_TRUE(runner.Messages().empty());
}

// The note's value shows in the format its list gives it once opened, also in
// the edit already bound to it.
TEST_F(TelaNativa, TheNotesValueShowsWithItsThousandsAndDecimals) {
    std::string valor;
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        // Looked up by name because the edit is reached as a component and not as a member here. A
        // fatal check in a lambda leaves only the lambda; the value then stays empty and the
        // comparison after the call fails as well.
        auto* e = dynamic_cast<ui::DBEdit*>(f.FindComponent("edtValor"));
        ASSERT_NE(e, nullptr);
        valor = e->Text();
    });
    EXPECT_EQ(valor, "3.250,00");
}

// Same note as in the tests above, but the company's parameter turns NF-e issue off. The command
// panel gives way to the print panel, and the form shrinks by the height of the hidden one.
TEST_F(TelaNativa, ACompanyThatDoesNotIssueNFeGetsThePrintPanelWithoutForm) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
    bool painel = true, impressao = false, formulario = true;
    int altura = 0, alturaPainel = 0;
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        painel = f.Panel1->Visible();
        impressao = f.Pnl_Impressao->Visible();
        formulario = f.BtnCancelaFormulario->Enabled();
        altura = f.Height();
        // A hidden panel keeps its height, so it can still be read here and taken off the expected
        // form height below.
        alturaPainel = f.Panel1->Height();
        EXPECT_FALSE(f.pnlVerificaCertificado->Visible());
    });
    EXPECT_FALSE(painel);
    EXPECT_TRUE(impressao);
    EXPECT_FALSE(formulario);
    EXPECT_EQ(altura, 607 + TF_eDoc_Nativo::kAcrescimoPainelEdoc - alturaPainel);
}

// An imported document is worked from its own tab and dataset, with the mode locked. The same tab
// serves NF-e and CT-e, so its caption and the label over the buttons have to change with the kind
// of document.
TEST_F(TelaNativa, AnImportedDocumentOpensReducedToPrintPreviewAndExport) {
    struct Caso {
        int id;
        const char* aba;
        const char* rotulo;
    } casos[] = {{9001, " NFe ", "DANFE"}, {9002, " CTe ", "DACTE"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aba);
        std::string aba, rotulo;
        std::vector<std::string> visiveis;
        int l1 = 0, l2 = 0, l3 = 0, largura = 0, lRotulo = 0;
        const TNFe nfe = NaTela(c.id, [&](TF_eDoc_Nativo& f) {
            EXPECT_TRUE(f.TabSheetDFe->TabVisible());
            EXPECT_FALSE(f.TabSheetNFe->TabVisible());
            EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetDFe);
            EXPECT_FALSE(f.GroupBoxEdoc->Visible());
            EXPECT_FALSE(f.comboModo->Enabled());
            EXPECT_EQ(f.datasetAtivo(), f.Q_NotasDestinadas);
            aba = f.TabSheetDFe->Caption();
            rotulo = f.LblDanfeDacte->Caption();
            // Visible captions are collected in the order of this list, not by their place on the
            // form, so the expected vector follows the list. A button that should be hidden but is
            // not shows up as an extra caption.
            for (ui::Control* b : {f.btnEnvia, f.btnResolve, f.btnCancela, f.btnImprime, f.btnPreview, f.btnReenvia,
                                   f.btnExporta, f.btnInutiliza, f.btnDocumentos, f.BtnCertificados, f.btnComprovante,
                                   f.btnEncerra, f.BtnMonitoramento, f.btnTermoCompromisso})
                if (b->Visible()) visiveis.push_back(b->Caption());
            l1 = f.btnImprime->Left();
            l2 = f.btnPreview->Left();
            l3 = f.btnExporta->Left();
            largura = f.btnExporta->Width();
            lRotulo = f.LblDanfeDacte->Left();
        });
        EXPECT_EQ(aba, c.aba);
        EXPECT_EQ(rotulo, c.rotulo);
        EXPECT_EQ(visiveis, (std::vector<std::string>{"Imprime", "Preview", "Exporta XML"}));
        // The three remaining buttons are moved together: 11, 90 and 169 are steps of 79, that is
        // a width of 75 and a gap of 4.
        EXPECT_EQ(l1, 11);
        EXPECT_EQ(l2, 90);
        EXPECT_EQ(l3, 169);
        EXPECT_EQ(largura, 75);
        EXPECT_EQ(lRotulo, 14);
        // The returned record describes an own note only, so for an imported document it comes
        // back empty, with id 0.
        EXPECT_EQ(nfe.id_nota, 0);
        EXPECT_TRUE(nfe.situacao.empty());
        EXPECT_TRUE(nfe.descricao_situacao.empty());
    }
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(TelaNativa, NeitherOwnNorImportedWarnsTwiceAndShowsNothing) {
    TF_eDoc_Nativo* tela = Tela();
    // The reference follows the component's life and turns null when it is freed; the raw pointer
    // cannot tell that.
    ui::ComponentRef ref(tela);
    const TNFe nfe = tela->gerenciarNFe(424242);
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Não foi encontrado nenhum documento eletrônico a ser gerenciado",
                                                              "Nenhum documento eletrônico (Próprio) a ser gerenciado"}));
    EXPECT_TRUE(runner.FormsShown().empty());
    EXPECT_EQ(nfe.id_nota, 0);
    // The screen may still be read at this point, because it is freed only when the pending
    // messages are processed.
    EXPECT_FALSE(tela->V_ExistGuiaRecolhimento);
    // The closed screen frees itself.
    ui::Application->ProcessMessages();
    EXPECT_EQ(ref.Get(), nullptr);
    // The global pointer must be reset together with the object, or later code would find a screen
    // that no longer exists.
    EXPECT_EQ(F_eDoc_Nativo, nullptr);
}

// Load 880 has no rows, so the screen must stay hidden without a message. The key row has to go
// even on this early way out, otherwise the next entry would find load 880 still listed.
TEST_F(TelaNativa, ALoadEntryWithoutNotesShowsNothingAndStillClearsItsKey) {
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 880)");
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.FormsShown().empty());
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"), "0");
}

TEST_F(TelaNativa, TheNFeTabSelectsItsOneNoteWhateverIsTicked) {
    std::vector<double> selecionadas;
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        // Unticks the only note directly in the dataset, to prove that the selection on this tab
        // does not look at the tick.
        f.Q_NFe->Edit();
        f.Q_NFe->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_NFe->Post();
        db::Query* s = f.selecionarNFe();
        for (s->First(); !s->Eof(); s->Next()) selecionadas.push_back(Numero(s->FieldByName("ID_NOTA_FISCAL")));
        // The tick commands have no list on this tab.
        f.b_SelecionarTodosClick(nullptr);
        f.b_InverterSelecaoClick(nullptr);
        // Still 0 after both commands: ticking all would have made it 1, and inverting from 0
        // would have done so too.
        EXPECT_EQ(Numero(f.Q_NFe->FieldByName("SEL")), 0);
    });
    EXPECT_EQ(selecionadas, std::vector<double>{9301});
    EXPECT_TRUE(runner.Messages().empty());
}

// With notes 3100 to 3103, the first two are the re-deliveries. Unticking 3103 leaves three
// selected rows, two of them re-deliveries, so the two counts differ and cannot be mistaken for
// each other.
TEST_F(TelaNativa, ALoadSelectionCountsItsTickedRedeliveries) {
    Romaneio(31, 4, "D", 2);
    // Starts at -1, a value no count can give, so a handler that stopped early is noticed.
    int reentregas = -1, selecionadas = -1;
    NoRomaneio(31, [&](TF_eDoc_Nativo& f) {
        ASSERT_EQ(f.Q_Romaneio->RecordCount(), 4);
        // The last (not a re-delivery) is unticked: three rows, two of them re-deliveries.
        ASSERT_TRUE(f.Q_Romaneio->Locate("ID_NOTA_FISCAL", rtl::Variant(3103)));
        f.Q_Romaneio->Edit();
        f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_Romaneio->Post();
        // The selection comes first: the re-delivery count read next belongs to the rows just
        // selected.
        selecionadas = f.selecionarNFe()->RecordCount();
        reentregas = f.V_QtdeReentradaSelecionado;
    });
    EXPECT_EQ(selecionadas, 3);
    EXPECT_EQ(reentregas, 2);
}

TEST_F(TelaNativa, TheSendAndResolveChecksRefuseWhatTheyMust) {
    // 51 notes are one more than a send accepts, so unticking a single row crosses the limit.
    Romaneio(41, 51, "D");
    struct Resultado {
        bool permitido;
        std::vector<std::string> mensagens;
    };
    std::vector<Resultado> r;
    // Clears the messages, selects again and then validates. The new selection is needed because
    // the ticks change between calls, and the clearing leaves each result with its own messages
    // only.
    auto verifica = [&](TF_eDoc_Nativo& f, const std::string& operacao) {
        runner.ClearRecord();
        f.selecionarNFe();
        const bool ok = f.validarSelecaoOperacao(operacao);
        r.push_back({ok, runner.MessageTexts()});
    };
    NoRomaneio(41, [&](TF_eDoc_Nativo& f) {
        verifica(f, "E");  // 51 notes
        f.Q_Romaneio->First();
        f.Q_Romaneio->Edit();
        f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_Romaneio->Post();
        verifica(f, "E");  // 50 pass
        verifica(f, "R");  // notes in typing cannot be resolved
        f.comboModo->ItemIndex = 1;  // FS-DA without a reason
        verifica(f, "E");
        // Any reason will do: with one chosen, the same 50 notes that were just refused pass.
        f.ComboBoxMotivoContingencia->ItemIndex = 0;
        verifica(f, "E");
        // Back to the normal mode, so that the empty selection is the only ground left for the
        // last refusal.
        f.comboModo->ItemIndex = 0;
        f.b_DesmarcarTodosClick(nullptr);
        verifica(f, "E");  // nothing ticked
    });
    // Fatal, because the checks below index all six results.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_FALSE(r[0].permitido);
    EXPECT_EQ(r[0].mensagens, std::vector<std::string>{"Atenção! Envio não permitido, selecione no máximo 50 NFe´s"});
    EXPECT_TRUE(r[1].permitido);
    EXPECT_TRUE(r[1].mensagens.empty());
    EXPECT_FALSE(r[2].permitido);
    EXPECT_EQ(r[2].mensagens, std::vector<std::string>{"Atenção! Somente é permitido resolver NFe em Processamento!\r"
                                                       "Utilize o botão enviar caso tenha NFe em Digitação."});
    EXPECT_FALSE(r[3].permitido);
    EXPECT_EQ(r[3].mensagens, std::vector<std::string>{"Atenção! Informe o motivo da Contingência para prosseguir! "});
    EXPECT_TRUE(r[4].permitido);
    EXPECT_FALSE(r[5].permitido);
    EXPECT_EQ(r[5].mensagens, std::vector<std::string>{"Atenção! Selecione uma nota para prosseguir! "});
}

TEST_F(TelaNativa, TickingAllOfMoreThanFiftyNotesMayStopAtTheFirstFifty) {
    Romaneio(51, 51, "A");  // authorised: none ticked when the list opens
    struct Caso {
        ui::ModalResult resposta;
        int marcadas;
    } casos[] = {{ui::mrYes, 50}, {ui::mrNo, 51}};
    // Both answers work on the same 51 rows. Authorised notes open unticked, so the second case
    // starts from zero again although the first one ticked 50.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marcadas);
        runner.ClearRecord();
        // The answer must be registered before the click, since the question is asked and answered
        // within it.
        runner.Answer("Deseja selecionar apenas as 50 primeiras NFe´s ?", c.resposta);
        int marcadas = -1, primeirasMarcadas = 0;
        NoRomaneio(51, [&](TF_eDoc_Nativo& f) {
            EXPECT_EQ(Marcadas(*f.Q_Romaneio), 0);
            ui::Application->UserClick(f.b_SelecionarTodos);
            marcadas = Marcadas(*f.Q_Romaneio);
            // Reads the rows through the grid, in the order the clerk sees them. In the first case
            // 50 ticks in total and 50 among these rows leave the 51st as the unticked one; in the
            // second all 51 are ticked and this loop still counts 50.
            for (int linha = 0; linha < 50; ++linha)
                primeirasMarcadas += f.DBTVRomaneio->RowValue(linha, "SEL").AsString() == "1" ? 1 : 0;
        });
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Caption, "Atenção");
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtConfirmation);
        EXPECT_EQ(marcadas, c.marcadas);
        EXPECT_EQ(primeirasMarcadas, 50);
    }
}

// Exactly 50 is the edge at which the question must not appear. Inverting a fully ticked list then
// leaves nothing ticked.
TEST_F(TelaNativa, FiftyNotesAreTickedWithoutAQuestionAndInvertedBack) {
    Romaneio(52, 50, "A");
    int marcadas = -1, invertidas = -1;
    NoRomaneio(52, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        marcadas = Marcadas(*f.Q_Romaneio);
        ui::Application->UserClick(f.b_InverterSelecao);
        invertidas = Marcadas(*f.Q_Romaneio);
    });
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(marcadas, 50);
    EXPECT_EQ(invertidas, 0);
}

// The first argument governs the document commands; the second keeps the side commands usable
// while the first is false. With both false the side command checked here goes off too.
TEST_F(TelaNativa, AFailedCommandKeepsTheSideCommandsUsable) {
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        f.habilitarBotoes(false, true);
        for (ui::Control* c : {f.btnEnvia, f.btnResolve, f.btnCancela, f.btnImprime, f.btnPreview, f.btnReenvia,
                               f.btnExporta, f.btnInutiliza, f.btnEncerra, f.btnAtualizaStatus})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        for (ui::Control* c : {f.btnObservacoesRomaneio, f.btnDocumentos, f.btnTermoCompromisso,
                               f.btnObservacoesCompraGado, f.btnComprovante, f.btnGerarBoleto})
            EXPECT_TRUE(c->Enabled()) << c->Name();
        f.habilitarBotoes(false, false);
        EXPECT_FALSE(f.btnComprovante->Enabled());
        f.habilitarBotoes(true, false);
        EXPECT_TRUE(f.btnEnvia->Enabled());
    });
}

// Three lines go into the log but only two boxes appear: the empty line is logged without a
// warning. The colour plays no part, as the black line warns just like the red one.
TEST_F(TelaNativa, WithCountryCode5860EveryLogLineAlsoWarns) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        f.exibirLog("Enviando lote...", ui::clBlack);
        f.exibirLog("", ui::clBlack);
        f.exibirLog("Rejeição 204", ui::clRed);
        EXPECT_EQ(f.RichProgresso->Count(), 3);
    });
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{
                  "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r"
                  "Enviando lote...",
                  "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r"
                  "Rejeição 204"}));
}

TEST_F(TelaNativa, AnErrorAnswerRaisesItsClassAndMessage) {
    // Created without an owner and not shown, so the test frees it itself instead of leaving that
    // to a close.
    std::unique_ptr<TF_eDoc_Nativo> f(new TF_eDoc_Nativo(nullptr));
    f->validaException("OK|100");
    // This variant only tells whether the answer is an error and does not raise it, which suits
    // callers that want to go on.
    EXPECT_FALSE(f->validaExceptionSemRetornarExcecao("OK|100"));
    EXPECT_TRUE(f->validaExceptionSemRetornarExcecao("EXCEPTION|EspdManException|Rejeicao"));
    // With "|" the answer splits into marker, class and message, giving "EspdManException
    // Rejeicao". With an empty delimiter nothing is split: the class part is empty and the whole
    // answer follows the blank.
    for (const auto& [delimitador, esperado] : std::vector<std::pair<std::string, std::string>>{
             {"|", "EspdManException Rejeicao"}, {"", " EXCEPTION|EspdManException|Rejeicao"}}) {
        f->delimitador = delimitador;
        try {
            f->validaException("EXCEPTION|EspdManException|Rejeicao");
            // Reached only when the call returned normally, so a missing exception does not pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), esperado);
        }
    }
}

TEST_F(TelaNativa, ANoteInTypingHasItsObservationsEditedAndStored) {
    std::string texto;
    // Registered before the main screen is opened, because the dialog comes up inside
    // observacoes() while that screen is still shown.
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& d) {
        auto& o = static_cast<TF_eDocObservacao&>(d);
        texto = o.DBMemo1->Text();
        EXPECT_FALSE(o.DBMemo1->ReadOnly());
        o.DBMemo1->Text = "Entrega na balança 3.\r\nConferido por Ana.";
        ui::Application->UserClick(o.B_Grava);
    });
    NaTela(9301, [&](TF_eDoc_Nativo& f) { f.observacoes(); });
    EXPECT_EQ(texto, "Produtor rural: entrega na balança 2.");
    // The text is stored on the entry note's row, and the stored form ends with a line break that
    // was not typed.
    EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 9301"),
              "Entrega na balança 3.\r\nConferido por Ana.\r\n");
    EXPECT_TRUE(runner.Messages().empty());
}

// Three outcomes by the state of the note: an authorised one is refused, a load with nothing
// ticked is refused, and a cancelled one may be read but not edited.
TEST_F(TelaNativa, ObservationsAreRefusedOutsideTypingAndWithoutANote) {
    NaTela(9303, [&](TF_eDoc_Nativo& f) { EXPECT_THROW(f.observacoes(), rtl::EAbort); });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Somente é permitido alterar observações de notas fiscais em digitaçao!"});
    runner.ClearRecord();
    Romaneio(61, 1, "A");
    // The load's one note is authorised and so opens unticked; the refusal is therefore about the
    // missing selection, not about the situation.
    NoRomaneio(61, [&](TF_eDoc_Nativo& f) { EXPECT_THROW(f.observacoes(), rtl::EAbort); });
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Selecione uma nota para prosseguir!"});
    // A cancelled note opens the dialog read-only.
    runner.ClearRecord();
    bool somenteLeitura = false;
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& d) {
        somenteLeitura = static_cast<TF_eDocObservacao&>(d).DBMemo1->ReadOnly();
        d.Close();
    });
    NaTela(9304, [&](TF_eDoc_Nativo& f) { f.observacoes(); });
    EXPECT_TRUE(somenteLeitura);
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(TelaNativa, AUserWithoutAPreferenceRowGetsAnUnpostedOneAndTheCloseFreesTheScreen) {
    // Asking for the value uses it up, so a screen that draws exactly one gets this value plus 1.
    const std::string antes = Valor("SELECT KORVA.SQ_USUARIO_PREFERENCIAS.NEXTVAL FROM DUAL");
    db::DataSetState estado = db::dsBrowse;
    std::string id;
    TF_eDoc_Nativo* tela = Tela();
    ui::ComponentRef ref(tela);
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        auto& n = static_cast<TF_eDoc_Nativo&>(f);
        estado = n.Q_UsuarioPreferencias->State();
        id = n.Q_UsuarioPreferencias->FieldByName("ID_USUARIO_PREFERENCIAS").AsString();
        // Puts a line in the log, so that the count of 0 after the close shows the log was emptied
        // and not merely unused.
        n.exibirLog("Iniciando...", ui::clBlack);
        f.Close();
    });
    tela->gerenciarNFe(9301);
    EXPECT_EQ(estado, db::dsInsert);
    // One value of the sequence per showing.
    EXPECT_EQ(std::stod(id), std::stod(antes) + 1);
    // The row exists only in the dataset, in insert state; opening and closing the screen must not
    // store a preference nobody chose.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS"), "0");
    EXPECT_EQ(tela->RichProgresso->Count(), 0);
    ui::Application->ProcessMessages();
    EXPECT_EQ(ref.Get(), nullptr);
}

// The document number does not identify a row here, so ticks and selection have to go by the
// note's id; a tick set by number would touch both notes numbered 5555.
TEST_F(TelaNativa, APurchaseOrdersDocumentsOfTheSameNumberAreTickedApart) {
    // A closed settlement of order 900: the producer's note and the
    // company's own entry note share the number 5555 (other series), and
    // the settlement's return exit note.
    Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, SEQ_NOTA_SAIDA_DEVOLUCAO)"
            " VALUES (90, 900, 1, 9103)");
    const struct {
        int id;
        const char* serie;
        const char* tipo;
    } notas[] = {{9101, "1", "F"}, {9102, "2", "P"}};
    for (const auto& n : notas) {
        const std::string id = std::to_string(n.id);
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                id + ", 1, 1, 1, 'A', 0, 5555, '" + n.serie + "', 'PECUARISTA', 100)");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE,"
                " SERIE, SITUACAO, ID_NOTA_FISCAL) VALUES (" +
                id + ", 5555, 1, 'NFE', '" + n.serie + "', 'A', " + id + ")");
        // Entries reach the order through this table, while the exit note hangs on the settlement
        // row itself, so the list has to gather both.
        Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
                " TIPO_NOTA) VALUES (" + id + ", 90, " + id + ", '" + n.tipo + "')");
    }
    // The only one of the three in typing ('D'); the two entries are authorised.
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
            " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (9103, 1, 1, 1, 'D', 1, 77, '1',"
            " 'PECUARISTA', 100)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, ID_NOTA_FISCAL)"
            " VALUES (9103, 1, 77, 'NFE', 9103)");
    std::vector<std::string> linhas;
    std::vector<double> selecionadas;
    TF_eDoc_Nativo* tela = Tela();
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        auto& n = static_cast<TF_eDoc_Nativo&>(f);
        for (n.Q_OrdemCompra->First(); !n.Q_OrdemCompra->Eof(); n.Q_OrdemCompra->Next())
            linhas.push_back(Texto(n.Q_OrdemCompra->FieldByName("TIPO")) +
                             Texto(n.Q_OrdemCompra->FieldByName("ID_NOTA_FISCAL")) + "=" +
                             Texto(n.Q_OrdemCompra->FieldByName("SEL")));
        // Turns the ticks 0, 0, 1 into 1, 1, 0, so the selection must hold both entries and drop
        // the exit note.
        ui::Application->UserClick(n.b_InverterSelecao);
        db::Query* s = n.selecionarNFe();
        for (s->First(); !s->Eof(); s->Next()) selecionadas.push_back(Numero(s->FieldByName("ID_NOTA_FISCAL")));
        f.Close();
    });
    tela->gerenciarOrdemCompra(900);
    // Entries first, then exits, each by id; only the note in typing starts ticked.
    EXPECT_EQ(linhas, (std::vector<std::string>{"E9101=0", "E9102=0", "S9103=1"}));
    EXPECT_EQ(selecionadas, (std::vector<double>{9101, 9102}));
    EXPECT_TRUE(runner.Messages().empty());
}

// One text may go to several notes at once, but only after a confirmation. The refused case runs
// first, while both observations are still null, so it can show that nothing was written.
TEST_F(TelaNativa, TwoSelectedNotesGetTheSameObservationOnlyWhenTheClerkConfirms) {
    Romaneio(71, 2, "D");
    struct Caso {
        ui::ModalResult resposta;
        const char* esperado;
    } casos[] = {{ui::mrNo, "<null>"}, {ui::mrYes, "Carga lacrada.\r\n"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        runner.ClearRecord();
        runner.Answer("Existe mais de uma NFe selecionada", c.resposta);
        // The handler is ready in both cases, so in the refused one it is the answer that keeps
        // the text from being stored.
        runner.OnForm("TF_eDocObservacao", [&](ui::Form& d) {
            auto& o = static_cast<TF_eDocObservacao&>(d);
            o.DBMemo1->Text = "Carga lacrada.";
            ui::Application->UserClick(o.B_Grava);
        });
        NoRomaneio(71, [&](TF_eDoc_Nativo& f) { f.observacoes(); });
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Caption, "Atenção");
        // Both notes are checked (71 * 100 + i), since storing only the current one would satisfy
        // a check of a single row.
        EXPECT_EQ(Valor("SELECT OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 7100"), c.esperado);
        EXPECT_EQ(Valor("SELECT OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 7101"), c.esperado);
    }
}
