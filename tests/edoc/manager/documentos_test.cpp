// "Documentos" of the manager screen through its button, on a load whose
// authorised NF-e is the demo's sales invoice 7501 with its two receivables
// collected by slip on account 701 (both slips stored): the slips shown
// again from what is stored, the duplicate layouts the installation may
// configure, the remittance kinds that leave the command to the slip
// registration service or to nothing, and the checks that keep paper from
// a note that is not authorised or from receivables without a bank.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "banking/U_PlugBoleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_Campos.h"
#include "support/peer_plugboleto.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// Drives the manager form without a display, on a load prepared in the test database, and checks
// what its paper, e-mail, certificate and slip registration commands leave behind. SetUp stores
// the load, the note and the slips, and installs two recorders: one for report previews, one for
// files handed to the file executor. Most tests alter rows with Executa, let Clica open a new form
// and press one button, then compare the returned boxes, captions and log with counts read through
// Valor. The recorders write to the fixture's own vectors, so TearDown has to detach the executor.
// DocumentosPlugBoleto runs the same scenario against a loopback peer.
class Documentos : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO) VALUES (6300, 6300)");
        // SITUACAO 'A' is the authorised state, which lets the paper be printed. The tests of a
        // send put 'D' in its place first, so that there is something left to authorise.
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ORIGEM) VALUES (6301, 1, 1, 1, 'A', 1,"
                " 7501, '1', 'COOPERATIVA VALE DO RIO', 3000, 'A')");
        // Ties the demo's exit invoice 75001 to both new rows, the note 6301 and the load 6300.
        // Opening load 6300 can then lead to the note and to the invoice's two receivables.
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 6301, SEQUENCIAL_ROMANEIO = 6300"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
        // Both receivables already have their slip stored.
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO, ORIGEM) SELECT 75032, 75012, 'Tit99575012.pdf',"
                " BOLETO_IMPRESSO, SYSDATE, 'A' FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75031");
        // Homologates charge kind 75 on account 701. The case "sem homologação" moves this very
        // row to another kind to make the slips be refused.
        Executa("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
                " SEQUENCIAL_CONTA_CORRENTE, VERSAO_PATCH, HOMOLOGADO) VALUES (6390, 75, 701, '2026.1', 1)");
        // The charge kind of invoices on account, printed as duplicates.
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO)"
                " VALUES (6391, 'CARTEIRA', 'CA')");
        // Closing the preview inside the handler lets the command go on, and kAlways keeps the
        // handler for commands that preview several reports. Each text item is followed by "|", so
        // items A, 880 and B give "A|880|B|". A search for "|880|" then matches a whole item,
        // though not the very first one, which has no bar before it.
        runner.OnForm("TF_Preview", [this](ui::Form& p) {
            previas.push_back(p.Caption());
            std::string texto;
            for (const report::Page& pagina : static_cast<TF_Preview&>(p).GetDocument().Pages())
                for (const report::Item& i : pagina.Items())
                    if (const auto* t = std::get_if<report::TextItem>(&i)) texto += t->text + "|";
            textosPrevias.push_back(texto);
            p.Close();
        }, ui::HeadlessRunner::kAlways);
        // Files reach this recorder in place of being opened or printed. An entry is the verb, a
        // space and the file, as in "print x.pdf". The executor that was replaced is kept for
        // TearDown.
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back(verbo + " " + arquivo); });
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so the former executor goes back before
        // the fixture is destroyed.
        DefineExecutorArquivo(anterior);
        TelaGerenciador::TearDown();
    }

    // Moves the order of invoice 7501 to charge kind 6391 and sets the installation's layout; an
    // empty layout is written as NULL. Nothing here is undone, so later clicks in the same test
    // stay on duplicates until other SQL changes the rows.
    void Duplicatas(const std::string& layout) {
        Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 6391 WHERE SEQUENCIAL_PEDIDO = 75101");
        Executa("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = " + (layout.empty() ? "NULL" : "'" + layout + "'"));
    }

    // The load's notes all marked, then "Documentos"; the boxes shown and the
    // reports previewed during the command.
    struct Resultado {
        // Every message text added during the command, in order. Questions count too, which is how
        // the e-mail test checks what was asked.
        std::vector<std::string> caixas;
        std::vector<std::string> previas;
        // The progress text as one string, for searches where the colour of the line does not
        // matter.
        std::string log;
        std::vector<std::pair<std::string, ui::TColor>> linhas;  // the log's lines with their colours
    };
    Resultado ClicaDocumentos() { return Clica(&TF_eDoc::btnDocumentos); }
    // Takes a pointer to the button member, so the same steps serve btnDocumentos, btnEnvia and
    // btnReenvia. The click happens in a form handler that runs while gerenciarRomaneio shows the
    // form, and the log is copied there before the form closes. Rows that the command depends on
    // must be changed before this call.
    Resultado Clica(ui::SpeedButton* TF_eDoc::*botao) {
        Resultado r;
        // Each command on a screen of its own, as the register opens it.
        std::vector<ui::Component*> telas;
        // Gathers the forms first and frees them in a second loop, so that nothing is freed while
        // the component list is being walked.
        for (ui::Component* c : ui::Application->ComponentList())
            if (dynamic_cast<TF_eDoc*>(c)) telas.push_back(c);
        for (ui::Component* c : telas) c->Free();
        // The load the screen is opened for (the screen takes the list).
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        // NUMERO takes the load's SEQUENCIAL_ROMANEIO. The delete above keeps a second click in
        // the same test from adding the load twice.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 6300)");
        TF_eDoc* tela = Tela();
        // The runner's messages pile up over the whole test. With 2 already there and 1 shown by
        // this command, the loop below starts at index 2 and takes just the new one.
        const size_t antes = runner.Messages().size();
        // The preview records restart with each command but entregues does not. A test that clicks
        // several times has to clear entregues itself before counting printed files.
        previas.clear();
        textosPrevias.clear();
        // Captures this method's locals by reference, which holds because the form is shown and
        // closed before gerenciarRomaneio returns.
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            EXPECT_TRUE((e.*botao)->Visible() && (e.*botao)->Enabled());
            // EAbort is the silent way to give up a command. It is swallowed here so that the log
            // of an abandoned command is still read and the form still closes; any other exception
            // goes on.
            try {
                ui::Application->UserClick(e.*botao);
            } catch (const rtl::EAbort&) {
            }
            // Runs after a finished command and after an aborted one alike, so both paths must
            // leave the button enabled.
            EXPECT_TRUE((e.*botao)->Enabled());
            r.log = e.RichProgresso->Text();
            for (const auto& l : e.RichProgresso->AllLines()) r.linhas.emplace_back(l.Text, l.Color);
            f.Close();
        });
        // Shows the form, so the handler above has filled the log and lines of the result by the
        // time this returns.
        tela->gerenciarRomaneio();
        for (size_t i = antes; i < runner.Messages().size(); ++i) r.caixas.push_back(runner.Messages()[i].Text);
        r.previas = previas;
        return r;
    }
    // Counts the whole table, including rows that were there before the test. Only the difference
    // between two calls says anything about a command.
    int Notificacoes() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")); }
    int BoletosGuardados() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")); }
    // Keeps the entries whose verb is print. rfind with position 0 is a prefix test, so "open
    // x.pdf" is left out even if the file name contains "print ".
    std::vector<std::string> Impressos() const {
        std::vector<std::string> r;
        for (const auto& e : entregues)
            if (e.rfind("print ", 0) == 0) r.push_back(e);
        return r;
    }
    // Counts what is left in the working key lists 7, 8 and 9. The answer is text, so callers
    // compare it with "0".
    std::string ChavesAbertas() { return Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)"); }

    ExecutorArquivo anterior;
    // Grows over the whole test, with no reset in Clica.
    std::vector<std::string> entregues;
    // Captions in the order shown; entry i belongs with entry i of textosPrevias.
    std::vector<std::string> previas;
    // The texts of each report previewed, joined by "|".
    std::vector<std::string> textosPrevias;
};

TEST_F(Documentos, StoredSlipsAreShownAgainWithoutBeingSentOrProduced) {
    // Both counts are taken after SetUp has stored the second slip, so that row is not mistaken
    // for a new one.
    const int notificacoes = Notificacoes();
    const int guardados = BoletosGuardados();
    const Resultado r = ClicaDocumentos();
    // Shown ("opVisualizar"): the stored slips merged and printed, no new
    // slip, no e-mail to the client.
    EXPECT_EQ(Impressos().size(), 1u) << r.log;
    // Neither count may move: a slip produced again would add a row here, and an e-mail would add
    // a notification below.
    EXPECT_EQ(BoletosGuardados(), guardados);
    EXPECT_EQ(Notificacoes(), notificacoes);
    EXPECT_TRUE(r.previas.empty());
    EXPECT_EQ(ChavesAbertas(), "0");
}

// The layout set first is one that does preview a duplicate when the account is left as SetUp has
// it. Empty previews therefore come from the remittance settings and not from a missing layout.
// The three cases are a file type without a registration id, an id without a type, and type PM
// without an id.
TEST_F(Documentos, RemittanceKindsOtherThanTheSlipScreenLeaveThePaperAlone) {
    Duplicatas("PADRAO");
    const struct {
        const char* tipo;
        const char* plugboleto;
        // Whether the log must mention PlugBoleto, that is, whether the command went to the
        // registration service.
        bool registra;
    } casos[] = {{"CNAB400", nullptr, false}, {nullptr, "7f3c-701", true}, {"PM", nullptr, true}};
    for (const auto& c : casos) {
        // A null type cannot be used as trace text. "PG" is the type that the account reports once
        // it has a registration id.
        SCOPED_TRACE(c.tipo ? c.tipo : "PG");
        // Writes both columns in every case, so none inherits a value from the case before. The
        // second one becomes TIPO_REMESSA = NULL, ID_CONTA_PLUGBOLETO = '7f3c-701', with NULL left
        // unquoted.
        Executa(std::string("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = ") +
                (c.tipo ? std::string("'") + c.tipo + "'" : "NULL") + ", ID_CONTA_PLUGBOLETO = " +
                (c.plugboleto ? std::string("'") + c.plugboleto + "'" : "NULL") + " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        // Drops the entries of the previous case, which the next call of Impressos would otherwise
        // count again.
        entregues.clear();
        const Resultado r = ClicaDocumentos();
        EXPECT_TRUE(r.previas.empty());
        EXPECT_TRUE(Impressos().empty());
        // Compares two booleans, so a mention of the service where none is due fails just as a
        // missing one does.
        EXPECT_EQ(r.log.find("PlugBoleto") != std::string::npos, c.registra) << r.log;
        EXPECT_EQ(ChavesAbertas(), "0");
    }
}

// Runs one command per layout value. The standard layout is accepted in lower case here and in
// capitals in other tests. No layout prints nothing and says nothing, an unknown name is quoted in
// a warning, and the EX_ name ends in a general failure message.
TEST_F(Documentos, ConfiguredDuplicateLayouts) {
    const struct {
        const char* valor;
        int previas;
        // The full text of the one box expected, or null when no box may appear.
        const char* caixa;
    } casos[] = {
        {"padrao", 1, nullptr},
        {"", 0, nullptr},
        {"DUPLICATA_NOVA",
         0, "Layout de Duplicata (DUPLICATA_NOVA) não homologado para o eDoc! Verifique os parametros de configuração do sistema."},
        {"EX_EDOC_IMPRESSAO_DUPLICATA_GRANVELO", 0, "Não foi possível executar a impressão da(s) duplicata(s)!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        Duplicatas(c.valor);
        const Resultado r = ClicaDocumentos();
        EXPECT_EQ(static_cast<int>(r.previas.size()), c.previas);
        // In the else branch front() is evaluated only when the expectation fails, which means
        // that the list has at least one entry. It never runs on an empty list.
        if (c.caixa)
            EXPECT_EQ(r.caixas, (std::vector<std::string>{c.caixa}));
        else
            EXPECT_TRUE(r.caixas.empty()) << r.caixas.front();
        EXPECT_EQ(ChavesAbertas(), "0");
    }
}

// Puts a second note in state 'D' beside the authorised one. Note 7501 could be printed alone, so
// the empty results show that one refused note stops the paper of the whole selection.
TEST_F(Documentos, ATypedNoteInTheSelectionStopsBeforeAnyPaper) {
    Duplicatas("PADRAO");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
            " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (6302, 1, 1, 1, 'D', 1, 7502, '1',"
            " 'CLIENTE', 10)");
    // This row places note 6302 in load 6300. Without it the note would not be among those that
    // the click on b_SelecionarTodos marks.
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_ROMANEIO) VALUES (6302, 1, 7502, 6302, 6300)");
    const Resultado r = ClicaDocumentos();
    EXPECT_TRUE(r.previas.empty());
    EXPECT_TRUE(Impressos().empty());
    // Asserts the size because the next statement reads the first box; on failure the test ends
    // here.
    ASSERT_EQ(r.caixas.size(), 1u);
    // Only the part with the refused number, 7502, is compared, so the rest of the message may
    // change freely.
    EXPECT_NE(r.caixas[0].find("Não é permitido a impressão dos Documentos da(s) nota(s) 7502"), std::string::npos)
        << r.caixas[0];
    EXPECT_EQ(ChavesAbertas(), "0");
}

// Each case breaks one condition with sql, clicks, and restores it with desfaz. SetUp already
// gives two open receivables on a homologated account, so the refusal can be put down to that
// single change.
TEST_F(Documentos, SlipsNeedAnOpenReceivableOnAHomologatedAccount) {
    const struct {
        const char* caso;
        const char* sql;
        // Must restore exactly what sql changed, because the cases share one database state.
        const char* desfaz;
        const char* caixa;  // the start of the one box shown; none when null
    } casos[] = {
        {"baixados",
         "UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
         "UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
         "Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de Títulos a "
         "Receber."},
        {"sem homologação", "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET ID_ESPECIE_COBRANCA = 6391 WHERE ID_HOMOLOGACAO_BOLETO = 6390",
         "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET ID_ESPECIE_COBRANCA = 75 WHERE ID_HOMOLOGACAO_BOLETO = 6390",
         "ATENÇÃO: Não está homologada a impressão de boleto para a conta 45120-3, espécie de cobrança 00075"},
        // Receivables without a bank: nothing to print and nothing to ask.
        {"sem banco",
         "UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL, SEQUENCIAL_CONTA_CORRENTE = NULL"
         " WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
         "UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1, SEQUENCIAL_CONTA_CORRENTE = 701"
         " WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
         nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Executa(c.sql);
        entregues.clear();
        const Resultado r = ClicaDocumentos();
        EXPECT_TRUE(Impressos().empty());
        // A null text asks for silence: without a bank the receivables are passed over and no box
        // is shown.
        if (c.caixa) {
            ASSERT_EQ(r.caixas.size(), 1u);
            // Prefix test, so whatever the program adds after the expected text is accepted.
            EXPECT_EQ(r.caixas[0].rfind(c.caixa, 0), 0u) << r.caixas[0];
        } else {
            EXPECT_TRUE(r.caixas.empty()) << r.caixas.front();
        }
        // Without this the second case would start with both receivables still settled, and its
        // box could no longer be put down to the homologation.
        Executa(c.desfaz);
    }
}

// Checks which reports come and in what order, for the slips, for the standard duplicate and for a
// refused layout. In the last case the pallet record is still there, so the missing voucher comes
// from the abandoned command.
TEST_F(Documentos, ThePalletVoucherOfTheNoteFollowsTheSlipsAndAStoppedCommandShowsNone) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 502 WHERE ID_NOTA_FISCAL = 6301");
    Executa("UPDATE KORVA_VEN.PEDIDO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_PEDIDO = 75101");
    // The pallet record belongs to order 75101, the same order that Duplicatas moves to another
    // charge kind.
    Executa("INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET)"
            " VALUES (6392, 75101, 14)");
    const struct {
        const char* caso;
        const char* duplicata;  // the configured duplicate layout; null: the note's slips
        // Files sent to print: the two stored slips are merged into 1, while a duplicate goes to a
        // preview and leaves 0.
        size_t impressos;
        std::vector<std::string> previas;
    } casos[] = {
        {"boletos", nullptr, 1, {"Vale Pallet"}},
        {"duplicata padrão", "PADRAO", 0, {"Duplicata", "Vale Pallet"}},
        // The command abandoned at the layout warning prints nothing more.
        {"layout recusado", "DUPLICATA_NOVA", 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The slips case has to stay first. Duplicatas changes the order's charge kind for good,
        // so a slips case placed after it would run on duplicates.
        if (c.duplicata) Duplicatas(c.duplicata);
        entregues.clear();
        const Resultado r = ClicaDocumentos();
        EXPECT_EQ(Impressos().size(), c.impressos) << r.log;
        // Compares the order as well as the captions: the duplicate has to come before the pallet
        // voucher.
        EXPECT_EQ(r.previas, c.previas);
        EXPECT_EQ(ChavesAbertas(), "0");
    }

    // A cancelled exit invoice has no voucher.
    Executa("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = NULL");
    // The order is still on the duplicate kind, but with the layout set to NULL no duplicate is
    // previewed. Any preview after this change could then only be a voucher.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
    EXPECT_TRUE(ClicaDocumentos().previas.empty());
}

// After the slips: the return voucher of the note (incoming return invoices
// of bulletins settled by credit whose voucher is still unused) and the list
// of the load's clients' invoices whose stub has not come back after the
// company's days, when the company asks for it.
TEST_F(Documentos, TheReturnVoucherAndThePendingStubListFollowTheSlips) {
    // Return invoice 880 for 230.5, linked to note 6301 and with its voucher unused. The printed
    // voucher must show the value as 230,50, with a decimal comma and two places.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_ENTRADA,"
            " SERIE, VALOR_TOTAL, ID_NOTA_FISCAL, VOUCHER_UTILIZADO) VALUES (6380, 1, 401, 880, '2', 230.5, 6301, 0)");
    // Joins the return invoice 6380 to the exit invoice 75001. OPCAO_DEVOLUCAO 'C' stands for
    // settlement by credit, and the last case changes it to 'N'.
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " DATA, OPERACAO, OPCAO_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA)"
            " VALUES (6381, 1, 401, TRUNC(SYSDATE), 'P', 'C', 6380, 75001)");
    const struct {
        const char* caso;
        // Statements run before the click and never undone, so the cases build on each other and
        // their order matters. The 5 days set by the third case keep the stub list away in the two
        // after it, and the fifth has to free the voucher again before it changes the option.
        std::vector<std::string> ajustes;
        std::vector<std::string> previas;
        // Read only when the stub list is the last report; elsewhere its value has no effect.
        bool listaNomeia7501;
    } casos[] = {
        {"voucher e canhoto pendente",
         {"UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 1"
          " WHERE CODIGO_EMPRESA = 1"},
         {"VOUCHER", "Relação de Canhotos"}, true},
        // 7501's stub came back; 7505, out one day, is still listed.
        {"canhoto devolvido",
         {"INSERT INTO KORVA_MAT.NOTA_SAIDA_CANHOTO (SEQUENCIAL_NOTA_SAIDA, NUMERO_CANHOTO, DATA_RECEBIMENTO)"
          " VALUES (75001, 'CAN-7501', TRUNC(SYSDATE))"},
         {"VOUCHER", "Relação de Canhotos"}, false},
        {"canhotos no prazo", {"UPDATE KORVA_VEN.PARAMETROS SET CANHOTO_PENDENTE_DIAS = 5 WHERE CODIGO_EMPRESA = 1"},
         {"VOUCHER"}, false},
        {"voucher usado",
         {"UPDATE KORVA_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 6380"}, {}, false},
        {"devolução sem crédito",
         {"UPDATE KORVA_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 6380",
          "UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET OPCAO_DEVOLUCAO = 'N' WHERE ID_BOLETIM_OCORRENCIA_DEV = 6381"},
         {}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const std::string& ajuste : c.ajustes) Executa(ajuste);
        const Resultado r = ClicaDocumentos();
        EXPECT_EQ(r.previas, c.previas) << r.log;
        // Both vectors are filled by the same handler. The size is asserted because the checks
        // below index the first and last texts.
        ASSERT_EQ(textosPrevias.size(), c.previas.size());
        // Looks for the return's number, series and value, the exit invoice and the client, each
        // as a complete text item.
        if (!c.previas.empty() && c.previas[0] == "VOUCHER") {
            for (const char* t : {"|880|", "|2|", "|7501|", "|230,50|", "|COOPERATIVA VALE DO RIO|"})
                EXPECT_NE(textosPrevias[0].find(t), std::string::npos) << t << " em " << textosPrevias[0];
        }
        if (!c.previas.empty() && c.previas.back() == "Relação de Canhotos") {
            // Both directions are tested: 7501 must be listed while its stub is out and must be
            // gone once the stub has come back.
            EXPECT_EQ(textosPrevias.back().find("|7501|") != std::string::npos, c.listaNomeia7501) << textosPrevias.back();
        }
        EXPECT_EQ(ChavesAbertas(), "0");
    }
}

// The return and pallet vouchers take the company's logo at their first
// print and keep it for the screen's later runs; a hidden logo stays empty.
TEST_F(Documentos, TheVouchersLoadTheLogoOnceOverTwoRuns) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_ENTRADA,"
            " SERIE, VALOR_TOTAL, ID_NOTA_FISCAL, VOUCHER_UTILIZADO) VALUES (6380, 1, 401, 880, '2', 230.5, 6301, 0)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " DATA, OPERACAO, OPCAO_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA)"
            " VALUES (6381, 1, 401, TRUNC(SYSDATE), 'P', 'C', 6380, 75001)");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 502 WHERE ID_NOTA_FISCAL = 6301");
    Executa("UPDATE KORVA_VEN.PEDIDO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_PEDIDO = 75101");
    Executa("INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET)"
            " VALUES (6392, 75101, 14)");
    // The argument goes into the image data, so the calls with 0x10 and 0x90 store two different
    // logos. The bytes travel as a blob parameter because Executa takes plain SQL text.
    auto logotipo = [&](unsigned char azul) {
        rtl::Bytes b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24,
                        0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        azul, 0x20, 0x30, 0};
        db::Query q("Data_Base");
        q.SQL.Add("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
        q.ParamByName("L").SetAsBlob(b);
        q.ExecSQL();
    };
    // Each pass clicks twice on one form, which Clica cannot do since it opens a new form for each
    // command. The steps of opening the load are therefore repeated here.
    for (const bool visivel : {true, false}) {
        SCOPED_TRACE(visivel ? "logo visível" : "logo oculto");
        logotipo(0x10);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 6300)");
        previas.clear();
        // Holding the first pictures keeps them alive until the comparison. Otherwise a newly
        // loaded picture might be given the same address and look like the old one.
        std::shared_ptr<const report::Image> primeira[2], segunda[2];
        // The expected tags are 1 and 0, so -1 left in place shows that the handler never got to
        // read them.
        int tags[2] = {-1, -1};
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            report::ImageElement* imagens[] = {e.ppImage7, e.ppImage9};
            // Set before the first click, since the first print is when the logo is loaded or left
            // out.
            for (report::ImageElement* i : imagens) i->Enabled = visivel;
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnDocumentos);
            for (int i = 0; i < 2; ++i) primeira[i] = imagens[i]->Picture;
            // Stores another logo between the two prints. A second load from the database would
            // then put a different picture object in place.
            logotipo(0x90);
            ui::Application->UserClick(e.btnDocumentos);
            for (int i = 0; i < 2; ++i) {
                segunda[i] = imagens[i]->Picture;
                tags[i] = imagens[i]->Tag;
            }
            f.Close();
        });
        Tela()->gerenciarRomaneio();
        // Two reports for each click, so four captions prove that both commands went all the way
        // through.
        EXPECT_EQ(previas, (std::vector<std::string>{"VOUCHER", "Vale Pallet", "VOUCHER", "Vale Pallet"}));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "ppImage7" : "ppImage9");
            // Compares the pointers, not the pixels: the same object must still be there. With a
            // hidden logo both are null and so also equal.
            EXPECT_EQ(segunda[i], primeira[i]);
            if (visivel) {
                // Asserted, as the next line reads the width through this pointer.
                ASSERT_NE(primeira[i], nullptr);
                EXPECT_EQ(primeira[i]->Width(), 1);
                // The element's Tag is 1 once its logo is loaded and 0 when the hidden logo was
                // skipped.
                EXPECT_EQ(tags[i], 1);
            } else {
                EXPECT_EQ(primeira[i], nullptr);
                EXPECT_EQ(tags[i], 0);
            }
        }
        // Frees this pass's form, so that the next pass begins with pictures that have not been
        // loaded yet.
        std::vector<ui::Component*> telas;
        for (ui::Component* c : ui::Application->ComponentList())
            if (dynamic_cast<TF_eDoc*>(c)) telas.push_back(c);
        for (ui::Component* c : telas) c->Free();
    }
}

// Opens the form for one note through gerenciarNFe, not through the load list, and presses the
// button without marking anything.
TEST_F(Documentos, CertificadosOpensTheCertificateFormOnTheNotesExitInvoice) {
    std::vector<std::string> abertos;
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        // Registered from inside the first handler, before the click that opens the certificate
        // form. It reads the three values that the manager handed over and closes the form, so
        // that the click can return.
        runner.OnForm("TF_Rel_Nota_Avulsa_Certificado_Inspecao", [&](ui::Form& c) {
            auto& certificado = static_cast<TF_Rel_Nota_Avulsa_Certificado_Inspecao&>(c);
            abertos.push_back(std::to_string(static_cast<long long>(certificado.SequencialNotaSaida)) + " " +
                              std::to_string(static_cast<long long>(certificado.NotaSaida)) + " " +
                              std::to_string(static_cast<long long>(certificado.CodigoEmpresa)));
            c.Close();
        });
        ASSERT_TRUE(e.BtnCertificados->Visible());
        ui::Application->UserClick(e.BtnCertificados);
        f.Close();
    });
    tela->gerenciarNFe(6301);
    // One entry means that the form was opened once. Its parts are the exit invoice's key 75001,
    // its number 7501 and company 1, although the screen was opened with the note's id 6301.
    EXPECT_EQ(abertos, (std::vector<std::string>{"75001 7501 1"}));
}

// Runs the send button from state 'D' to authorisation and on to the slips. The slips are already
// stored by SetUp, so the test can tell sending them from producing them.
TEST_F(Documentos, ASendThatAuthorisesTheNoteSendsItsSlipsToTheClient) {
    const std::string chave = "41261112345678000195550010000075011000000010";
    // The access key is what joins the note to the reply prepared next; the two have to be the
    // same text.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = '" + chave + "' WHERE ID_NOTA_FISCAL = 6301");
    // The prepared answer authorises the note: status 100 with its message, a protocol number, the
    // time, and the note's number and series.
    gerenciador.DefineNFe(chave, {"141260000012399", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                                  "17/12/2026 10:11:12", "7501", "1", "", "<nfeProc versao=\"4.00\"/>"});
    // The notification is written under the application role of the test store.
    setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
    // Clears the variable on every way out, including an assertion that ends the test early, so
    // that later tests do not inherit it.
    rtl::ScopeExit papel([] { unsetenv("KORVA_ROLE_PASSWORD"); });
    // The client's financial address, where slips are e-mailed.
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1");
    // Removes the client's other addresses, leaving the one inserted next as the only possible
    // destination.
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
            " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 502, 'FI', 'financeiro@coopvale.com.br')");
    const int notificacoes = Notificacoes();
    const int guardados = BoletosGuardados();
    const Resultado r = Clica(&TF_eDoc::btnEnvia);
    // No box is expected. Each one that did appear is reported with its own text, which tells more
    // than a wrong count would.
    for (const auto& c : r.caixas) ADD_FAILURE() << c;
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6301"), "A") << r.log;
    // The position found here is where the next search starts, so the closing line counts only if
    // it comes after the opening one.
    const size_t inicio = r.log.find("Iniciando geração e envio dos Boletos...");
    ASSERT_NE(inicio, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Geração dos Boletos Concluída...", inicio), std::string::npos) << r.log;
    // Sent ("opEnviar"): both stored slips go to the client by e-mail, none
    // is produced again and nothing is printed.
    EXPECT_EQ(Notificacoes(), notificacoes + 2);
    // With two more notifications and no more stored slips, the e-mails must have used the slips
    // that were already there.
    EXPECT_EQ(BoletosGuardados(), guardados);
    EXPECT_TRUE(Impressos().empty());
    EXPECT_EQ(ChavesAbertas(), "0");
}

// The slip e-mail cannot be queued for a client without a financial
// address: the log says why and that the slips failed, in red, and the send
// itself stands.
TEST_F(Documentos, ASlipEmailWithoutTheClientsAddressIsARedFailureAndTheSendStands) {
    // Same note and same reply as in the test before it. What differs is that the client's
    // addresses are deleted and none is put back.
    const std::string chave = "41261112345678000195550010000075011000000010";
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = '" + chave + "' WHERE ID_NOTA_FISCAL = 6301");
    gerenciador.DefineNFe(chave, {"141260000012399", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                                  "17/12/2026 10:11:12", "7501", "1", "", "<nfeProc versao=\"4.00\"/>"});
    setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
    rtl::ScopeExit papel([] { unsetenv("KORVA_ROLE_PASSWORD"); });
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1");
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
    const int notificacoes = Notificacoes();
    const Resultado r = Clica(&TF_eDoc::btnEnvia);
    for (const auto& c : r.caixas) ADD_FAILURE() << c;
    // The authorisation must hold even though the slips fail afterwards.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6301"), "A") << r.log;
    // Searches for text and colour together, so the opening line in any other colour would not be
    // found.
    const auto inicio = std::find(r.linhas.begin(), r.linhas.end(),
                                  std::make_pair(std::string("Iniciando geração e envio dos Boletos..."), ui::clBlack));
    ASSERT_NE(inicio, r.linhas.end()) << r.log;
    // Starts from the opening line and compares only the beginning of the warning, as the message
    // goes on after it.
    const auto aviso = std::find_if(inicio, r.linhas.end(), [](const auto& l) {
        return l.second == ui::clRed &&
               l.first.rfind("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade)", 0) == 0;
    });
    // Asserted because the next search starts here; from the end of the list it would have nothing
    // to look through.
    ASSERT_NE(aviso, r.linhas.end()) << r.log;
    EXPECT_NE(std::find(aviso, r.linhas.end(), std::make_pair(std::string("Falha no Envio dos Boletos!"), ui::clRed)),
              r.linhas.end())
        << r.log;
    // The closing line belongs to a successful run alone, so it may not follow a failure.
    EXPECT_EQ(r.log.find("Geração dos Boletos Concluída..."), std::string::npos) << r.log;
    EXPECT_EQ(Notificacoes(), notificacoes);
    EXPECT_EQ(ChavesAbertas(), "0");
}

// Covers the two questions of the resend button, which are answered independently, and then a
// client whose financial address is missing. The note keeps the authorised state from SetUp, so
// nothing is sent for authorisation first.
TEST_F(Documentos, ReenviaEmailAsksForTheNoteAndThenForItsSlips) {
    const std::string chave = "41261112345678000195550010000075011000000010";
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + chave + "', ID_ENTIDADE_DEST = 502"
            " WHERE ID_NOTA_FISCAL = 6301");
    setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
    rtl::ScopeExit papel([] { unsetenv("KORVA_ROLE_PASSWORD"); });
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
            " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 502, 'FI', 'financeiro@coopvale.com.br')");
    // A second address of another type. It stays when the 'FI' one is deleted at the end, which
    // shows that the slips do not fall back on it.
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
            " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 502, 'FA', 'fiscal@coopvale.com.br')");
    // These texts serve twice, as the key for the runner's answer and as the expected box, so they
    // must match the program's wording exactly.
    const std::string notaPergunta = "Deseja reenviar o email da nota Fiscal eletrônica?";
    const std::string boletosPergunta = "Deseja reenviar o email dos boletos das nota Fiscal eletrônica?";
    const struct {
        const char* caso;
        int enviarBoleto;
        // mrNone for the slips means that the question must not come up at all, and therefore no
        // answer is prepared for it.
        ui::ModalResult nota, boletos;
        std::vector<std::string> perguntas;
        // How many requests for the note's e-mail and how many new notification rows the case
        // should add. A Yes for the slips gives 2, one for each stored slip.
        int emailsNota, notificacoes;
    } casos[] = {
        // The slips' e-mail is its own question, also after a No for the note.
        {"só os boletos", 1, ui::mrNo, ui::mrYes, {notaPergunta, boletosPergunta}, 0, 2},
        {"nenhum", 1, ui::mrNo, ui::mrNo, {notaPergunta, boletosPergunta}, 0, 0},
        {"empresa sem e-mail de boletos", 0, ui::mrYes, ui::mrNone, {notaPergunta}, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A company that does not e-mail slips (0) is asked about the note only.
        Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = " + std::to_string(c.enviarBoleto) +
                ", ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1");
        runner.Answer(notaPergunta, c.nota);
        if (c.boletos != ui::mrNone) runner.Answer(boletosPergunta, c.boletos);
        gerenciador.Responde("nfe/email", "Email enviado com sucesso");
        // The peer keeps every request of the test, so the earlier count is subtracted below to
        // leave those of this case.
        const size_t emails = gerenciador.Pedidos("nfe/email").size();
        const int notificacoes = Notificacoes();
        const Resultado r = Clica(&TF_eDoc::btnReenvia);
        EXPECT_EQ(r.caixas, c.perguntas) << r.log;
        EXPECT_EQ(static_cast<int>(gerenciador.Pedidos("nfe/email").size() - emails), c.emailsNota) << r.log;
        EXPECT_EQ(Notificacoes(), notificacoes + c.notificacoes) << r.log;
        EXPECT_TRUE(Impressos().empty());
        EXPECT_EQ(ChavesAbertas(), "0");
    }

    // A client without a financial address: the slip run says so in the
    // screen's log, as a line of its own work.
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1 WHERE CODIGO_EMPRESA = 1");
    // Takes away only the financial address. The slips question is still asked and answered Yes,
    // and the run then reports the missing address in the log.
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502 AND TIPO_MAIL = 'FI'");
    runner.Answer(notaPergunta, ui::mrNo);
    runner.Answer(boletosPergunta, ui::mrYes);
    const int notificacoes = Notificacoes();
    const Resultado r = Clica(&TF_eDoc::btnReenvia);
    EXPECT_EQ(r.caixas, (std::vector<std::string>{notaPergunta, boletosPergunta}));
    EXPECT_NE(r.log.find("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para "
                         "a NFe"),
              std::string::npos)
        << r.log;
    // With no address nothing may be queued, although the answer was Yes.
    EXPECT_EQ(Notificacoes(), notificacoes);
}

// "Documentos" on an account served by the slip registration service
// (played by the loopback PlugBoleto peers): the load's receivables
// numbered where they have no bank number yet, registered, asked for their
// situation, and the first slip shown; the key lists left empty.
class DocumentosPlugBoleto : public Documentos {
protected:
    // The scenario of the base comes first because the update at the end works on its account. The
    // peer is started before the configuration is pointed at it.
    void SetUp() override {
        Documentos::SetUp();
        peer.Start();
        // Returns the configuration that was in force, which TearDown puts back.
        salvo = teste::ApontaPlugBoleto(peer);
        peer.CnpjCedente = "12345678000195";
        // The registration id is what sends this account to the service. With CNAB400 alone, as
        // another test shows, the command registers nothing.
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'CNAB400', ID_CONTA_PLUGBOLETO = '7f3c-701',"
                " TIPO_IMPRESSAO_PLUGBOLETO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    }
    void TearDown() override {
        // Turns every breach noted by the peer into a failure of the test, whatever the test
        // itself checked.
        for (const auto& v : peer.Violacoes()) ADD_FAILURE() << "peer: " << v;
        peer.Stop();
        // The service settings are not part of the fixture and would otherwise carry over to the
        // next test.
        ConfiguracaoPlugBoleto() = salvo;
        TServicosPlugBoleto::SetProducao("");
        Documentos::TearDown();
    }
    // Reads the title's bank number from the database; a title without one gives the text
    // "<null>".
    std::string NossoNumero(int titulo) {
        return Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     std::to_string(titulo));
    }
    // The id that the service gave the title at registration, or "<null>" while it is not
    // registered.
    std::string Registro(int titulo) {
        return Valor("SELECT ID_INTEGRACAO_PLUGBOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     std::to_string(titulo));
    }
    // Counts batch posts received by the peer, not the titles inside them.
    size_t Inclusoes() { return peer.Pedidos("POST", "/api/v1/boletos/lote").size(); }

    teste::PeerPlugBoleto peer;
    TConfiguracaoPlugBoleto salvo;
};

// One title is made to fail at numbering so that the test can see the other one carry on. Title
// 75011 has to end up numbered, registered and shown, while 75012 leaves only a line in the log.
TEST_F(DocumentosPlugBoleto, TheLoadsReceivablesAreNumberedRegisteredAndTheFirstSlipShown) {
    // Neither title has a bank number yet; the second one's correspondent
    // bank is unknown, so its numbering fails.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    const Resultado r = ClicaDocumentos();
    EXPECT_NE(NossoNumero(75011), "<null>");
    EXPECT_EQ(NossoNumero(75012), "<null>");
    EXPECT_NE(r.log.find("Falha ao gerar o nosso número do título 75012: "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."), std::string::npos) << r.log;
    EXPECT_EQ(Inclusoes(), 2u);
    EXPECT_NE(Registro(75011), "<null>") << r.log;
    // The lists used for the registration are emptied too, not only the ones that the printing
    // tests look at.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (9, 10, 12, 13)"), "0");
    for (const auto& c : r.caixas) ADD_FAILURE() << c;
    // The account is homologated: registered, asked for and printed in
    // production alone.
    for (const auto& p : peer.Pedidos()) EXPECT_EQ(p.ambiente, "producao") << p.req.Method << " " << p.req.Target;
    // The first title's slip is shown, and nothing is printed.
    ASSERT_EQ(entregues.size(), 1u);
    // A slip from the service is handed over with the verb open, whereas the stored slips of the
    // other tests go out with print.
    EXPECT_EQ(entregues[0].rfind("open ", 0), 0u) << entregues[0];
    // The file carries the registration id of 75011, which proves that the first title's slip was
    // chosen.
    EXPECT_NE(entregues[0].find(Registro(75011)), std::string::npos) << entregues[0];
}

// The slip rows' sections follow the shown tab: the load tab lists the
// load's exit notes under key 9 ("CRITERIO-01"), the NF-e tab the note's
// receivables under key 10 ("CRITERIO-00"), any other tab neither, with
// both sections left on; and the account's remittance type.
TEST_F(DocumentosPlugBoleto, TheSlipRowsFollowTheShownTabAndTheAccountGivesTheType) {
    TF_eDoc* tela = Tela();
    // What each tab should leave: how many rows under keys 9 and 10, as text because Valor returns
    // text, and which sections remain in the query.
    struct Caso {
        const char* nome;
        ui::TabSheet* TF_eDoc::*aba;
        const char* chave9;
        const char* chave10;
        bool secao00, secao01;
    } casos[] = {
        {"load tab", &TF_eDoc::TabSheetRomaneio, "1", "0", false, true},
        {"NF-e tab", &TF_eDoc::TabSheetNFe, "0", "2", true, false},
        {"CT-e tab", &TF_eDoc::TabSheetCTe, "0", "0", true, true},
    };
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 6300)");
    // The expectations sit inside the handler and would pass unnoticed if it never ran. This
    // counter is compared with 3 after the form has closed.
    int vistos = 0;
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        for (const Caso& c : casos) {
            ++vistos;
            SCOPED_TRACE(c.nome);
            (e.*c.aba)->TabVisible = true;
            e.PageControl1->ActivePage = e.*c.aba;
            // The form was opened for a load, so the note's query has to be opened again with id
            // 6301 before the NF-e tab has a note to work from.
            if (c.aba == &TF_eDoc::TabSheetNFe) {
                e.Q_NFe->Close();
                e.Q_NFe->ParamByName("ID").SetValue(rtl::Variant(6301));
                e.Q_NFe->Open();
            }
            // Fills the key lists; the call after it opens the query that reads them, so the two
            // cannot change places.
            e.inclusaoPlugBoleto->abrirNotasPlugBoleto();
            e.inclusaoPlugBoleto->reabrirParametrosPlugBoleto();
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9"), c.chave9);
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 10"), c.chave10);
            const std::string sql = e.Q_ParametrosPlugBoleto->SQL.Text();
            // A section that is left on keeps its marker in the query text, so looking for the
            // marker tells whether the section is in use.
            EXPECT_EQ(sql.find("/*CRITERIO-00(I)*/") != std::string::npos, c.secao00);
            EXPECT_EQ(sql.find("/*CRITERIO-01(I)*/") != std::string::npos, c.secao01);
            // The CT-e tab fills neither list, so its rows are not compared.
            if (c.aba != &TF_eDoc::TabSheetCTe) {
                // The demo note's two receivables, in order.
                std::vector<std::string> titulos;
                for (e.Q_ParametrosPlugBoleto->First(); !e.Q_ParametrosPlugBoleto->Eof(); e.Q_ParametrosPlugBoleto->Next())
                    titulos.push_back(Texto(e.Q_ParametrosPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER")));
                EXPECT_EQ(titulos, (std::vector<std::string>{"75011", "75012"}));
            }
            // Empties the lists before the next tab. The exit note left under key 9 by the load
            // tab would otherwise be counted on the NF-e tab, where 0 is expected.
            for (int chave : {9, 10, 13}) LimpaClausulaIn(chave);
        }
        // The account has a registration id: "PG" whatever its type; without
        // an id or a type, "SM".
        e.PageControl1->ActivePage = e.TabSheetRomaneio;
        // The account's stored type is CNAB400 here, so the registration id takes precedence over
        // it.
        EXPECT_EQ(e.inclusaoPlugBoleto->tipoRemessaContaBoleto(), "PG");
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET ID_CONTA_PLUGBOLETO = NULL, TIPO_REMESSA = NULL"
                " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        EXPECT_EQ(e.inclusaoPlugBoleto->tipoRemessaContaBoleto(), "SM");
        // With the id already removed, a stored type is returned as it is.
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        EXPECT_EQ(e.inclusaoPlugBoleto->tipoRemessaContaBoleto(), "PM");
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(vistos, 3);
    // The materials parameter of returned goods: null reads as no.
    Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET DEVOLUCAO_ENTRADA_BOLETO = NULL WHERE CODIGO_EMPRESA = 1");
    // Read directly for company 1, with no form involved.
    EXPECT_FALSE(devolucaoEntradaBoleto(1));
    Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET DEVOLUCAO_ENTRADA_BOLETO = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(devolucaoEntradaBoleto(1));
}

// The bank number of a title inside a transaction the caller holds goes in
// a savepoint of it: nothing is committed, and a failure undoes only its
// own work and leaves the caller's transaction open, with a red line.
TEST_F(DocumentosPlugBoleto, TheBankNumberInsideTheCallersTransactionLeavesItOpen) {
    // Both titles lose their number, but only 75012 gets the unknown correspondent bank, so one
    // call succeeds and the other fails in the same transaction.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    TF_eDoc* tela = Tela();
    // Played by the test in the caller's role: it opens the transaction, and it alone ends it.
    database->StartTransaction();
    tela->inclusaoPlugBoleto->gerarNossoNumero(75011);
    // Fails after 75011 was numbered. The number of 75011 has to survive, since only the work of
    // this call is undone.
    tela->inclusaoPlugBoleto->gerarNossoNumero(75012);
    EXPECT_TRUE(database->InTransaction());
    EXPECT_NE(NossoNumero(75011), "<null>");
    database->Rollback();
    // The number was there before the rollback and is gone after it. Had either call committed, it
    // would still be stored.
    EXPECT_EQ(NossoNumero(75011), "<null>");
    std::vector<std::pair<std::string, ui::TColor>> linhas;
    for (const auto& l : tela->RichProgresso->AllLines()) linhas.emplace_back(l.Text, l.Color);
    // Exactly one line: the title that was numbered writes nothing, and the one that failed writes
    // its red message.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].first.rfind("Falha ao gerar o nosso número do título 75012: ", 0), 0u) << linhas[0].first;
    EXPECT_EQ(linhas[0].second, ui::clRed);
}

}  // namespace
