// The receipt queue's talk with the tax authority as a clerk has it: the
// manifestation of marked NF-e and CT-e keys (the dialog, one signed event
// per key as the authority receives and checks it, the history rows and
// the coloured lines), the manager settings it needs, and the forced
// download of a document's full XML or of its summary, against a loopback
// authority that asks for the company's certificate. Each test writes the
// components' settings files into a folder of its own.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/net/http.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "platform/zip/zip.h"
#include "tests/invoice/commands_apoio.h"
#include "xmlimport/U_HistoricoManifesto.h"
#include "xmlimport/U_Notas_Destinadas_Mde.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;

// An access key of the model, numbered n (the issuer is the demo supplier).
std::string Chave(const std::string& modelo, int n) {
    // The number is left-padded to nine digits: n = 7 gives "000000007". n must not have more than
    // nine digits, because 9 - numero.size() is unsigned and would wrap to a huge count for the
    // string constructor.
    std::string numero = std::to_string(n);
    numero = std::string(9 - numero.size(), '0') + numero;
    // Model 55 keys start with 42, others with 43, and the CT-e test later expects that 43 as the
    // event's Orgao. The parts add up to 44 digits, and the closing "0" is a constant, not a
    // computed check digit, so keys differ just by model and number.
    return std::string(modelo == "55" ? "42" : "43") + "2611" + "45987321000106" + modelo + "001" + numero +
           "1" + "00000001" + "0";
}

// At 41 characters this lies between the 15 and 255 the event layout allows for a justification,
// so a test that types it is not stopped by length.
const std::string kJustificativa = "Mercadoria nunca encomendada pela empresa";

// Fixture for the queue tests: rows go into the database through Documento and Evento, Localiza
// brings them to the grid, Marca ticks them, Responde prepares the dialog's answer and Manifesta
// starts the command. Results are then read from the peer's requests, the history table and the
// coloured log. GoogleTest builds a new fixture for each test, so a reply or status set on sefaz
// in one test does not reach the next.
class Manifestacao : public RegistroTeste {
protected:
    void SetUp() override {
        // The components' settings files in a folder of this test's own, so
        // that the tests of this program run at once.
        std::string modelo = (fs::temp_directory_path() / "korva-manifesto-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, which is why it gets the string's own writable
        // buffer and why pasta is assigned only afterwards. On failure the assertion leaves SetUp
        // and GoogleTest skips the test body.
        ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        korva::definePastaConfiguracaoEdoc(pasta.string());
        sefaz.Start();
        // NF-e and CT-e have separate settings files, so a test can change one service alone: the
        // log test edits nfeConfig.ini and the timeout test rewrites cteConfig.ini.
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SC");
        RegistroTeste::SetUp();
        // The tests insert rows under fixed ids such as 1, 2 and 3 and compare exact counts, so
        // these tables must start empty: a left-over row could collide with an id or change a
        // count.
        for (const char* t : {"KORVA_FIS.MDE_CONSULTARETORNO", "KORVA_FIS.MDE_XMLNFE", "KORVA_NFE.HISTORICO_MANIFESTO"})
            Executa(std::string("DELETE FROM ") + t);
        const peers::TestPki& pki = peers::SharedPki();
        // Company 1 gets a complete set of settings, with the test client's certificate and its
        // password. A test about missing settings blanks columns of this row again afterwards.
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_GRUPO = 'MATRIZ', XML_USUARIO = 'edoc', XML_SENHA = 'senha-do-edoc',"
                " CAMINHO_CERTIFICADO = :cert, SENHA_CERTIFICADO = :senha WHERE CODIGO_EMPRESA = 1",
                {{"cert", rtl::Variant(pki.ClientP12.string())}, {"senha", rtl::Variant(pki.P12Password)}});
        ASSERT_NE(Abre(), nullptr);
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    }

    void TearDown() override {
        RegistroTeste::TearDown();
        korva::definePastaConfiguracaoEdoc("");
        // With an error_code, remove_all reports a failed deletion instead of throwing, so the
        // peer below is still released and stopped.
        std::error_code ec;
        fs::remove_all(pasta, ec);
        // A reply script may still be parked in Hold().Wait(), as the CT-e timeout test leaves it.
        // The hold is released before Stop so that no handler is left waiting while the peer shuts
        // down.
        sefaz.peer.Hold().Release();
        sefaz.peer.Stop();
    }

    // Inserts one queue row for company 1, dated today, with its download flags at N. The id is
    // bound twice, as the primary key and as the document number, and without an nsu the column is
    // null, which is how a test gets a CT-e that cannot be fetched.
    void Documento(int id, const std::string& chave, const std::string& especie, const std::string& nsu = "") {
        Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, SERIE,"
                " DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA,"
                " XML_DOWNLOAD, ORIGEM_XML, IGNORAR_IMPORTACAO, NSU, WEBSERVICE_RETORNO)"
                " VALUES (:id, 1, :chave, :id, '1', TRUNC(SYSDATE), :especie, 'AUTORIZADA', '45987321000106',"
                " 'EMITENTE', 'N', 'N', 'A', 0, :nsu, 'Distribuição')",
                {{"id", rtl::Variant(id)},
                 {"chave", rtl::Variant(chave)},
                 {"especie", rtl::Variant(especie)},
                 {"nsu", nsu.empty() ? rtl::Null() : rtl::Variant(nsu)}});
    }

    // The event is dated one day back, so a row written with the current time counts as the newer
    // one. Without retorno the stored answer is null, which leaves a disagreement with no protocol
    // to cite.
    void Evento(int id, const std::string& chave, const std::string& evento, const std::string& retorno = "") {
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO,"
                " WEBSERVICE_RETORNO) VALUES (:id, :chave, :evento, SYSDATE - 1, :retorno)",
                {{"id", rtl::Variant(id)},
                 {"chave", rtl::Variant(chave)},
                 {"evento", rtl::Variant(evento)},
                 {"retorno", retorno.empty() ? rtl::Null() : rtl::Variant(retorno)}});
    }

    void Localiza() { ui::Application->UserClick(registro->btnLocaliza); }

    // Returns the position among the visible rows, or -1 when the key is not listed. DisplayText
    // wants the row's Record while ToggleCheck and ClickCellButton take this position, so the two
    // indexes must not be swapped.
    int Linha(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        for (int i = 0; i < v->ViewRowCount(); ++i)
            if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("CHAVE")) == chave) return i;
        return -1;
    }

    // This toggles the check and does not set it: calling it on a row that is already marked
    // unmarks it, which the fifty-key test uses on purpose. A key missing from the grid fails
    // here, but the assertion returns from this helper alone and the calling test goes on.
    void Marca(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        const int linha = Linha(chave);
        ASSERT_GE(linha, 0) << chave;
        ui::Application->UserAct(registro->grd_ImportacaoXml,
                                 [&] { v->ToggleCheck(linha, v->ColumnByFieldName("CHECK")); });
    }

    // The clerk's answer in the manifestation dialog: checks what it offers,
    // picks the event (or leaves it) and types the text.
    void Responde(int evento, const std::string& texto, std::vector<std::string>* oferecidos = nullptr,
                  bool* escolhaLivre = nullptr) {
        // The handler runs later, when Manifesta opens the dialog, so this must be called before
        // Manifesta. Values are captured by copy because Responde has returned by then; the two
        // pointers are copied too, so the variables behind them must still be alive when the
        // dialog appears.
        runner->OnForm("TF_Notas_Destinadas_Mde", [=](ui::Form& f) {
            auto& d = static_cast<korva::TF_Notas_Destinadas_Mde&>(f);
            if (oferecidos) *oferecidos = d.ComboBox1->Items.Items();
            if (escolhaLivre) *escolhaLivre = d.ComboBox1->Enabled();
            // evento is the position in the combo box, not the code stored in the history.
            // Position 0 is recorded as '2' and sent as 210210, position 2 as '3' and 210220; for
            // a CT-e, position 4 gives 'X' and 610110, position 5 'CX' and 610111. A negative
            // value keeps what the dialog preselected.
            if (evento >= 0) ui::Application->UserAct(d.ComboBox1, [&] { d.ComboBox1->Select(evento); });
            d.Memo2->Text = texto;
            ui::Application->UserClick(d.SpeedButton2);
        });
    }

    void Manifesta() { ui::Application->UserClick(registro->b_mde); }

    std::vector<ui::ColorLog::Line> Log() { return registro->redtResultado->AllLines(); }

    // The colour of the last line holding the text, clNone when none does.
    ui::TColor Cor(const std::string& trecho) {
        ui::TColor cor = ui::clNone;
        for (const ui::ColorLog::Line& l : Log())
            if (l.Text.find(trecho) != std::string::npos) cor = l.Color;
        return cor;
    }

    // True means the text is in the log. The whole line has to be equal, whereas Cor accepts a
    // fragment, so a check through this method breaks on any change of wording.
    bool NoLog(const std::string& texto) {
        for (const ui::ColorLog::Line& l : Log())
            if (l.Text == texto) return true;
        return false;
    }

    fs::path pasta;
    peers::SefazTeste sefaz{KORVA_TEST_DATA "/fiscal/esquemas"};
};

// ---------------------------------------------------------------- NF-e events

TEST_F(Manifestacao, NfeKeysGetOneSignedEventEachAndAcceptedOnesTheirHistoryRow) {
    // One key for each outcome the command tells apart: accepted, already registered, refused. All
    // three go out in the same command, which shows that a refusal does not stop the others from
    // being recorded.
    const std::string aceita = Chave("55", 1), duplicada = Chave("55", 2), recusada = Chave("55", 3);
    Documento(1, aceita, "NFE");
    Documento(2, duplicada, "NFE");
    Documento(3, recusada, "NFE");
    // The authority already had the second one (573) and refuses the third.
    sefaz.StatusEventoPorChave = {{duplicada, "573"}, {recusada, "650"}};
    // The grid shows what the last search loaded, so the search has to come after the inserts and
    // before Marca looks for the keys.
    Localiza();
    for (const std::string& c : {aceita, duplicada, recusada}) Marca(c);
    std::vector<std::string> oferecidos;
    bool livre = false;
    Responde(2, kJustificativa, &oferecidos, &livre);
    Manifesta();
    ASSERT_TRUE(falhas.empty()) << falhas.front();

    // An NF-e is never offered the CT-e events.
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"Conhecimento da Operação", "Confirmação da Operação",
                                                    "Desconhecimento da Operação", "Operação não realizada"}));
    // For an NF-e the clerk may choose among the events; the CT-e test expects the same box to be
    // disabled.
    EXPECT_TRUE(livre);
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 3u);
    for (const auto& e : eventos) {
        // GoogleTest evaluates the streamed part only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema.front();
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_EQ(e.TipoEvento, "210220");
        // These keys begin with 42, yet the body addressed is 91, so it does not come from the
        // key. CT-e events differ: there the expected value is the key's own 43.
        EXPECT_EQ(e.Orgao, "91");
        EXPECT_EQ(e.CNPJ, "11222333000181");
        // The expected stamp is 10:00 local time on 20 November 2026 with the São Paulo offset,
        // -03:00. Going through the named zone keeps the check independent of the zone of the
        // machine running the test.
        EXPECT_EQ(e.DataHora, rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2026, 11, 20, 10, 0, 0, 0), "America/Sao_Paulo"));
        EXPECT_EQ(e.Justificativa, kJustificativa);
    }
    // A request that came without a client certificate would have an empty subject here.
    for (const auto& p : sefaz.Pedidos()) EXPECT_NE(p.ClientCertificateSubject, "");

    // Accepted and duplicate are recorded, with the justification typed;
    // the refused one is not.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO"), "2");
    for (const std::string& c : {aceita, duplicada}) {
        // Three columns are joined so that one comparison covers them. The 3 is the history code
        // of the event at position 2 of the dialog.
        EXPECT_EQ(Valor("SELECT EVENTO || '|' || JUSTIFICATIVA || '|' || USUARIO FROM KORVA_NFE.HISTORICO_MANIFESTO"
                        " WHERE CHAVE_ACESSO = '" + c + "'"),
                  "3|" + kJustificativa + "|DEMO");
        // The authority's answer is kept as XML, not just as a status. The cancellation of a CT-e
        // disagreement depends on such a stored answer for its protocol number.
        EXPECT_NE(Valor("SELECT WEBSERVICE_RETORNO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '" + c +
                        "'").find("<cStat>"),
                  std::string::npos);
        EXPECT_EQ(Cor("Manifesto da Chave " + c + " - "), ui::clGreen);
    }
    EXPECT_EQ(Cor("Manifesto da Chave " + recusada + " - "), ui::clRed);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().Text, "");
    EXPECT_EQ(Log().front().Color, ui::clPurple);
    EXPECT_TRUE(NoLog("Chave: " + aceita));
    EXPECT_FALSE(registro->ProgressBar1->Visible());

    // The queue's next search shows the last event.
    Localiza();
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    EXPECT_EQ(v->DisplayText(v->ViewRows()[Linha(aceita)].Record, v->ColumnByFieldName("MDEDESCRICAO")),
              "Desconhecimento");
}

// "Operation not realised" with a reason shorter than its layout's 15
// characters: nothing is sent, the clerk reads which field and why in
// Portuguese, and libxml2's own words are in the component's log.
TEST_F(Manifestacao, AReasonTheLayoutRefusesIsToldInPortugueseAndItsTechnicalTextLogged) {
    // The log goes below the test's own folder, so TearDown removes it with the rest.
    const fs::path log = pasta / "log";
    {
        // The new line is put directly after the "[NFe]" header: find returns the line break that
        // ends the header, and one past it is the start of the next line. Appending at the end of
        // the file could place the setting in another section. The form is already open at this
        // point, so the file has to be read again when the command runs.
        const std::string ini = (pasta / "nfeConfig.ini").string();
        std::string texto = rtl::ReadFileBytes(ini);
        const auto secao = texto.find("[NFe]");
        ASSERT_NE(secao, std::string::npos);
        texto.insert(texto.find('\n', secao) + 1, "DiretorioLog=" + log.string() + "\n");
        rtl::WriteFileBytes(ini, texto);
    }
    const std::string chave = Chave("55", 4);
    Documento(1, chave, "NFE");
    Localiza();
    Marca(chave);
    // Longer than the layout's 255 characters (a short one the dialog itself refuses).
    const std::string longa = std::string(300, 'x');
    Responde(3, longa);
    Manifesta();

    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_NE(falhas[0].find("Campo xJust com 300 caracteres; máximo 255"), std::string::npos) << falhas[0];
    // These are fragments of the validator's own message; "{http" catches an element name written
    // with its namespace. The same message is expected in full in the log file below.
    for (const char* ingles : {"Element", "facet", "length", "{http"})
        EXPECT_EQ(falhas[0].find(ingles), std::string::npos) << falhas[0];
    // The schema check happens before transmission: the authority sees no request and no history
    // row is written.
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO"), "0");
    const std::string detalhe = rtl::ReadFileBytes((log / "fiscal.log").string());
    EXPECT_NE(detalhe.find("Element '{http://www.portalfiscal.inf.br/nfe}xJust': [facet 'maxLength'] The value has a "
                           "length of '300'; this exceeds the allowed maximum length of '255'."),
              std::string::npos)
        << detalhe;
    EXPECT_NE(detalhe.find("envConfRecebto_v1.00.xsd"), std::string::npos) << detalhe;
}

// Tests both sides of the limit with the same 51 rows: with all marked the command stops before
// the dialog, and with one unmarked the remaining 50 go through.
TEST_F(Manifestacao, FiftyKeysAreSentOneByOneAndFiftyOneAreRefused) {
    for (int i = 1; i <= 51; ++i) Documento(i, Chave("55", i), "NFE");
    Localiza();
    ui::Application->UserClick(registro->b_SelecionarTodos);
    Manifesta();
    EXPECT_TRUE(NoLog("Selecione no mímino 1 chave e no máximo 50 chaves."));
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);

    // The row is already marked by the select-all button, so this toggle unmarks it and leaves
    // exactly 50.
    Marca(Chave("55", 51));
    Responde(-1, "");  // the first event, awareness, as offered
    Manifesta();
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    const auto eventos = sefaz.Eventos();
    // Fifty keys give fifty separate events, not one batch.
    ASSERT_EQ(eventos.size(), 50u);
    for (const auto& e : eventos) {
        EXPECT_EQ(e.TipoEvento, "210210");
        EXPECT_TRUE(e.Justificativa.empty());
    }
    // DISTINCT makes sure the 50 rows belong to 50 different keys; a key recorded twice would
    // lower the count.
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT CHAVE_ACESSO) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '2'"), "50");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '" + Chave("55", 51) + "'"),
              "0");
}

// Takes the three refusals in turn: nothing marked, NF-e and CT-e mixed, and CT-e whose last
// events call for different answers. No dialog handler is registered, and the checks at the end
// confirm that no form opened and no request left.
TEST_F(Manifestacao, RefusalsBeforeTheDialogSendNothing) {
    Documento(1, Chave("55", 1), "NFE");
    Documento(2, Chave("57", 2), "CTE");
    Documento(3, Chave("57", 3), "CTE");
    // The first CT-e ends in a disagreement, for which the dialog would preselect the
    // cancellation; the second ends in another event. No single event fits both.
    Evento(1, Chave("57", 2), "X");
    Evento(2, Chave("57", 3), "1");
    Localiza();

    Manifesta();
    EXPECT_TRUE(NoLog("Nenhuma nota foi selecionada para Manifestar!"));

    // "Selecionar Todos" marks both species: no key gets the other's event.
    ui::Application->UserClick(registro->b_SelecionarTodos);
    Manifesta();
    EXPECT_TRUE(NoLog("Não é permitido selecionar NF-e e CTe simultaneamente!"));

    // CT-e whose last events are a disagreement and something else.
    ui::Application->UserClick(registro->b_DesmarcarTodos);
    Marca(Chave("57", 2));
    Marca(Chave("57", 3));
    Manifesta();
    EXPECT_TRUE(NoLog("As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!"));

    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
    EXPECT_TRUE(runner->FormsShown().empty());
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(Manifestacao, MissingManagerSettingsAreNamedAndStopTheCommand) {
    // The form was opened in SetUp with complete settings, so this change takes effect only
    // because the command reads them when it runs.
    Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_GRUPO = NULL, XML_SENHA = NULL WHERE CODIGO_EMPRESA = 1");
    Documento(1, Chave("55", 1), "NFE");
    Localiza();
    Marca(Chave("55", 1));
    Manifesta();
    // The missing group and the missing password both get a line, so the check of the settings
    // does not stop at the first gap.
    EXPECT_EQ(Cor("Atenção! Grupo não configurado!"), ui::clRed);
    EXPECT_EQ(Cor("Atenção! Senha não configurada!"), ui::clRed);
    EXPECT_FALSE(NoLog("Atenção! Host não configurado!"));
    // The log names each blank setting, while the single message raised speaks of the host and the
    // company's CNPJ. The host has no line of its own in the log.
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0], "Atenção! Host não configurado para CNPJ 11222333000181");
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
    EXPECT_TRUE(runner->FormsShown().empty());
}

TEST_F(Manifestacao, TheManagerClientIsPreparedAndItsPasswordNeverLogged) {
    Documento(1, Chave("55", 1), "NFE");
    Localiza();
    Marca(Chave("55", 1));
    runner->OnForm("TF_Notas_Destinadas_Mde", [&](ui::Form& f) {
        // Checked while the dialog is open, that is, after the manager client was prepared and
        // before any answer is given, so the lines written during preparation are covered.
        for (const auto& l : Log()) EXPECT_EQ(l.Text.find("senha-do-edoc"), std::string::npos);
        EXPECT_EQ(static_cast<korva::TF_Notas_Destinadas_Mde&>(f).edFuso->Text(), "-03:00");
        EXPECT_EQ(static_cast<korva::TF_Notas_Destinadas_Mde&>(f).Memo1->Lines.Count(), 1);
        // This button leaves the dialog without sending, unlike SpeedButton2, which the other
        // tests click to confirm.
        ui::Application->UserClick(static_cast<korva::TF_Notas_Destinadas_Mde&>(f).SpeedButton1);
    });
    Manifesta();
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
    EXPECT_EQ(registro->ServerURL, "http://localhost:8080");
    ASSERT_NE(registro->IdHTTP1, nullptr);
    // The header list is compared as a whole, so an additional header, for instance one carrying
    // the user or the password, would fail the check.
    EXPECT_EQ(registro->IdHTTP1->CustomHeaders,
              (net::Headers{{"Accept", "text/html, */*"}, {"encode", "true"}, {"cnpj", "11222333000181"},
                            {"grupo", "MATRIZ"}}));
    EXPECT_TRUE(registro->IdHTTP1->Http10);
}

// ---------------------------------------------------------------- CT-e events

TEST_F(Manifestacao, CteDisagreementAndItsCancellation) {
    const std::string chave = Chave("57", 7);
    Documento(1, chave, "CTE");
    Localiza();
    Marca(chave);
    // Both variables start at values the test does not accept, so a dialog that never opened
    // cannot pass for a correct one.
    int escolhido = -1;
    bool livre = true;
    // Written out instead of using Responde because the preselected position has to be read before
    // the dialog is answered.
    runner->OnForm("TF_Notas_Destinadas_Mde", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Notas_Destinadas_Mde&>(f);
        escolhido = d.ComboBox1->ItemIndex();
        livre = d.ComboBox1->Enabled();
        d.Memo2->Text = "Frete cobrado em duplicidade pelo transportador";
        ui::Application->UserClick(d.SpeedButton2);
    });
    Manifesta();
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // With no earlier event the dialog comes up on position 4, the disagreement, and the box is
    // locked, so the clerk supplies just the text.
    EXPECT_EQ(escolhido, 4);
    EXPECT_FALSE(livre);
    auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(eventos[0].ErrosEsquema.empty()) << eventos[0].ErrosEsquema.front();
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_EQ(eventos[0].TipoEvento, "610110");
    EXPECT_EQ(eventos[0].Orgao, "43");
    EXPECT_EQ(eventos[0].DataHora, rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2026, 11, 20, 10, 0, 0, 0), "America/Sao_Paulo"));
    EXPECT_EQ(eventos[0].Justificativa, "Frete cobrado em duplicidade pelo transportador");
    EXPECT_EQ(Valor("SELECT EVENTO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '" + chave + "'"), "X");
    EXPECT_EQ(Cor("Manifesto da Chave " + chave), ui::clGreen);

    // Now the last event is the disagreement: the dialog offers its
    // cancellation, which names the disagreement's protocol.
    Localiza();
    // Since Marca toggles, this relies on the new search having brought the row back unmarked. The
    // search is also what makes the queue see the event just recorded.
    Marca(chave);
    runner->OnForm("TF_Notas_Destinadas_Mde", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Notas_Destinadas_Mde&>(f);
        escolhido = d.ComboBox1->ItemIndex();
        ui::Application->UserClick(d.SpeedButton2);
    });
    Manifesta();
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(escolhido, 5);
    eventos = sefaz.Eventos();
    // The peer keeps the events of the whole test, so the cancellation is the second entry and the
    // disagreement stays at index 0.
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_TRUE(eventos[1].ErrosEsquema.empty()) << eventos[1].ErrosEsquema.front();
    EXPECT_TRUE(eventos[1].AssinaturaValida) << eventos[1].ErroAssinatura;
    EXPECT_EQ(eventos[1].TipoEvento, "610111");
    EXPECT_EQ(eventos[1].Protocolo, "143260000000001");
    // Both rows, X and CX, now exist for this key; the descending id puts the newer one first.
    EXPECT_EQ(Valor("SELECT EVENTO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '" + chave +
                    "' ORDER BY ID_HISTORICO_MANIFESTO DESC"),
              "CX");
}

// The last event is a disagreement, so the cancellation is offered and confirmed, but with no
// stored answer there is no protocol to cite. The command ends in a red line instead of a request.
TEST_F(Manifestacao, CteCancellationWithoutARecordedDisagreementIsNotSent) {
    const std::string chave = Chave("57", 8);
    Documento(1, chave, "CTE");
    Evento(1, chave, "X");  // recorded before answers were kept
    Localiza();
    Marca(chave);
    Responde(-1, "");
    Manifesta();
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
    EXPECT_EQ(Cor("sem protocolo de Desacordo registrado"), ui::clRed);
}

// ---------------------------------------------------------------- forced download

class Download : public Manifestacao {
protected:
    // The hand-over runs the download for the queue's current row.
    void Baixa(const std::string& chave) {
        // The download works on the dataset's current row, so the cursor must be placed first.
        // vAborta is reset so that its value afterwards tells about this run: true after a
        // summary, false after a full document.
        ASSERT_TRUE(registro->Q_ImportaXML->Locate("CHAVE", rtl::Variant(chave)));
        registro->vAborta = false;
        // The handler is called directly and not through UserClick, so an exception reaches the
        // test, which the tests of bad answers rely on.
        registro->btnForcarDownloadXMLClick(registro->btnLocaliza);
    }

    // Three flags in a fixed order, awareness, downloaded, exported, then the outcome text:
    // "SSS|..." after a full download, "NNN|..." for an untouched row. Documento does not set
    // XML_EXPORTADO, so the N in third place comes from the table itself.
    std::string Flags(int id) {
        return Valor("SELECT CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO || '|' || WEBSERVICE_RETORNO"
                     " FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = " + std::to_string(id));
    }

    // The stored row is tied to queue row 1 and to species NFE, so it fits tests whose document
    // has id 1. The text is a Variant so that a null can be stored as well.
    void XmlGuardado(int id, const std::string& chave, const rtl::Variant& texto) {
        Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)"
                " VALUES (:id, :chave, 1, 'NFE', :xml)",
                {{"id", rtl::Variant(id)}, {"chave", rtl::Variant(chave)}, {"xml", texto}});
    }
};

const char* const kProcNFe = "xml/nfe/41170706117473000150550010000463202612756525-procNFe.xml";
// Must stay the same key as in the file name above: the queue row is created with it and the
// document returned by the peer is that file.
const char* const kChaveProc = "41170706117473000150550010000463202612756525";

TEST_F(Download, FullNfeIsStoredDecompressedAndTheRowMarked) {
    Documento(1, kChaveProc, "NFE");
    XmlGuardado(5, kChaveProc, rtl::Null());  // a stored row without text
    sefaz.DocumentoDistribuicao = rtl::ReadFileBytes(std::string(KORVA_TEST_DATA) + "/" + kProcNFe);
    Localiza();
    Baixa(kChaveProc);
    EXPECT_FALSE(registro->vAborta);
    ASSERT_EQ(sefaz.Pedidos().size(), 1u);
    EXPECT_NE(sefaz.Pedidos()[0].Body.find("<chNFe>" + std::string(kChaveProc) + "</chNFe>"), std::string::npos);
    // The key starts with 41, so the requester's state is not taken from it; 42 is the code of SC,
    // the state written into the settings files.
    EXPECT_NE(sefaz.Pedidos()[0].Body.find("<cUFAutor>42</cUFAutor>"), std::string::npos);
    // The empty row inserted as id 5 does not remain beside the new one. The next query confirms
    // the replacement: an id below 1000 would drop the 'seq' prefix and give "1NFE".
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE"), "1");
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE"), sefaz.DocumentoDistribuicao);
    // Its key from the sequence, its queue row and species.
    EXPECT_EQ(Valor("SELECT CASE WHEN ID_XMLNFE >= 1000 THEN 'seq' END || ID_MDECONSULTARETORNO || TIPO_CONSULTA"
                    " FROM KORVA_FIS.MDE_XMLNFE"),
              "seq1NFE");
    EXPECT_EQ(Flags(1), "SSS|Download NFe gerado a partir da importação");
    // The search ran and the queue is back on the key.
    EXPECT_EQ(registro->Q_ImportaXML->FieldByName("CHAVE").AsString(), kChaveProc);
    EXPECT_EQ(registro->Q_ImportaXML->FieldByName("XML").AsString(), "Sim");
}

TEST_F(Download, SeveralDocumentsAreJudgedByTheLastOne) {
    Documento(1, kChaveProc, "NFE");
    const std::string proc = rtl::ReadFileBytes(std::string(KORVA_TEST_DATA) + "/" + kProcNFe);
    // An event summary first, then the document itself.
    sefaz.RespostaBruta =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap12:Body><nfeDistDFeInteresseResponse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
        "<nfeDistDFeInteresseResult><retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
        "<tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
        "<dhResp>2026-11-20T10:00:00-03:00</dhResp><ultNSU>000000000000002</ultNSU><maxNSU>000000000000002</maxNSU>"
        "<loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"resEvento_v1.01.xsd\">" +
        zipx::EncodeDocZip("<resEvento/>") +
        "</docZip><docZip NSU=\"000000000000002\" schema=\"procNFe_v4.00.xsd\">" + zipx::EncodeDocZip(proc) +
        "</docZip></loteDistDFeInt></retDistDFeInt></nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse>"
        "</soap12:Body></soap12:Envelope>";
    Localiza();
    Baixa(kChaveProc);
    // The stored text is the second docZip, byte for byte; had the first entry decided, the event
    // summary would have marked the row differently.
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE"), proc);
    EXPECT_EQ(Flags(1), "SSS|Download NFe gerado a partir da importação");
}

TEST_F(Download, SummaryDeletesTheStoredXmlAndRefusesTheRow) {
    Documento(1, kChaveProc, "NFE");
    XmlGuardado(5, kChaveProc, rtl::Variant(std::string("<nfeProc/>")));
    // The row starts as if a download had succeeded, so the N flags expected below prove that they
    // were actually reset.
    Executa("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET XML_DOWNLOAD = 'S', CIENCIAOPERACAO_CONFIRMADA = 'S'");
    // A status other than 138 with a summary schema still is a summary.
    sefaz.DocumentoDistribuicao = peers::ResNFeTeste(kChaveProc, "1");
    sefaz.EsquemaDistribuicao = "resNFe_v1.01.xsd";
    sefaz.StatusComDocumento = "137";
    Localiza();
    Baixa(kChaveProc);
    // A summary is the case that tells the hand-over to stop; the tests of full documents and of
    // the CT-e timeout expect false here.
    EXPECT_TRUE(registro->vAborta);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE"), "0");
    EXPECT_EQ(Flags(1), "NNN|XML Resumo");
    EXPECT_EQ(Cor("Xml completo ainda não disponível"), ui::clBlue);
    EXPECT_TRUE(NoLog("Executando download da NFe."));
}

TEST_F(Download, GarbageOrSilenceChangesNothing) {
    Documento(1, kChaveProc, "NFE");
    Documento(2, Chave("57", 9), "CTE", "1234");
    Localiza();
    // Both rows are captured before the two failures and compared at the end, so a change to
    // either flag or outcome text shows up.
    const std::string antes = Flags(1) + Flags(2);

    // An NF-e answer that is no SOAP: the red line, and the error ends the hand-over.
    sefaz.RespostaBruta = "<html>Serviço indisponível</html>";
    EXPECT_ANY_THROW(Baixa(kChaveProc));
    EXPECT_EQ(Cor("Indisponibilidade na consulta com a Sefaz, aguarde e tente novamente mais tarde."), ui::clRed);

    // A CT-e peer that does not answer in time: the red line only.
    sefaz.RespostaBruta.clear();
    // The timeout must be set before the file is rewritten, because the component learns of it
    // through cteConfig.ini.
    sefaz.TimeOutMs = 300;
    sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SC");
    registro->redtResultado->Clear();
    // The answer is held until the test ends, long after the component gave up.
    sefaz.peer.SetScript([this](const peers::RecordedRequest&) {
        sefaz.peer.Hold().Wait();
        return peers::Reply(200, "");
    });
    // An unanswered CT-e request is absorbed, in contrast to the NF-e case above, where the
    // exception goes on to the caller.
    EXPECT_NO_THROW(Baixa(Chave("57", 9)));
    EXPECT_FALSE(registro->vAborta);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE"), "0");
    EXPECT_EQ(Flags(1) + Flags(2), antes);
}

TEST_F(Download, ADocumentInflatingPastTheLimitIsRefusedByItsKeyAndNothingStored) {
    Documento(1, kChaveProc, "NFE");
    Localiza();
    const std::string antes = Flags(1);
    // A docZip of well under 1 MB that inflates to 640 MB: gzip members of
    // 16 MB of zeros one after the other.
    const zipx::Bytes membro = zipx::GzipCompress(std::string(16 << 20, '\0'));
    zipx::Bytes bomba;
    for (int i = 0; i < 40; ++i) bomba.insert(bomba.end(), membro.begin(), membro.end());
    sefaz.RespostaBruta =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap12:Body><nfeDistDFeInteresseResponse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
        "<nfeDistDFeInteresseResult><retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
        "<tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
        "<dhResp>2026-11-20T10:00:00-03:00</dhResp><ultNSU>000000000000001</ultNSU><maxNSU>000000000000001</maxNSU>"
        "<loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"procNFe_v4.00.xsd\">" +
        zipx::Base64Encode(bomba) +
        "</docZip></loteDistDFeInt></retDistDFeInt></nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse>"
        "</soap12:Body></soap12:Envelope>";
    // erro stays empty if nothing is thrown, and then both searches below fail, so a silent
    // success cannot pass.
    std::string erro;
    try {
        Baixa(kChaveProc);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    // The clerk reads which key was refused and why.
    EXPECT_NE(erro.find("da chave " + std::string(kChaveProc)), std::string::npos) << erro;
    EXPECT_NE(erro.find("16 MB"), std::string::npos) << erro;
    EXPECT_EQ(Cor("Indisponibilidade na consulta com a Sefaz"), ui::clRed);
    // Nothing of it stored, the queue row as it was.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE"), "0");
    EXPECT_EQ(Flags(1), antes);
}

TEST_F(Download, CteIsFetchedByItsNsu) {
    const std::string chave = "43120178408960000182570010000000041000000047";
    Documento(1, chave, "CTE", "1234");
    Documento(2, Chave("57", 10), "CTE");  // without NSU
    sefaz.DocumentoDistribuicao = rtl::ReadFileBytes(std::string(KORVA_TEST_DATA) + "/fiscal/cte/" + chave + "-cte.xml");
    Localiza();
    Baixa(chave);
    ASSERT_EQ(sefaz.Pedidos().size(), 1u);
    // An NF-e is asked for by its key, a CT-e by its NSU, padded with zeros to 15 digits: 1234
    // becomes 000000000001234.
    EXPECT_NE(sefaz.Pedidos()[0].Body.find("<NSU>000000000001234</NSU>"), std::string::npos);
    EXPECT_EQ(Valor("SELECT TIPO_CONSULTA FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = '" + chave + "'"), "CTE");
    // The CT-e keeps its outcome text.
    EXPECT_EQ(Flags(1), "SSS|Distribuição");

    // A row without NSU cannot be downloaded: a red line, nothing sent.
    registro->vLimpaMemo = false;
    Baixa(Chave("57", 10));
    // The count is still the one from the first download, so the row without NSU is refused before
    // anything is sent.
    EXPECT_EQ(sefaz.Pedidos().size(), 1u);
    EXPECT_EQ(Cor("Indisponibilidade na consulta com a Sefaz"), ui::clRed);
    EXPECT_EQ(Flags(2), "NNN|Distribuição");
}

// ---------------------------------------------------------------- manifest history

TEST_F(Manifestacao, HistoryOfAQueueKeyNewestFirstWithoutSynchronising) {
    const std::string chave = Chave("55", 4);
    Documento(1, chave, "NFE");
    Evento(1, chave, "2", "<retorno>ciencia</retorno>");
    // Inserted directly because Evento always dates its row a day back; this one carries the
    // current time and must therefore come first in the list.
    Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
            " VALUES (2, :chave, 'ZZ', SYSDATE)",
            {{"chave", rtl::Variant(chave)}});
    Localiza();
    std::vector<std::string> eventos;
    // Starts as true so that the final check fails if the history form never opens.
    bool sincroniza = true;
    runner->OnForm("TF_HistoricoManifesto", [&](ui::Form& f) {
        auto& h = static_cast<korva::TF_HistoricoManifesto&>(f);
        sincroniza = h.B_Grava->Visible();
        for (h.Q_Historico->First(); !h.Q_Historico->Eof(); h.Q_Historico->Next())
            eventos.push_back(h.Q_Historico->FieldByName("DESCR_EVENTO").AsString());
        ui::Application->UserClick(h.B_Sair);
    });
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    // The history opens from the button inside the event description cell, which takes the visible
    // row position that Linha returns.
    ui::Application->UserAct(registro->grd_ImportacaoXml,
                             [&] { v->ClickCellButton(Linha(chave), v->ColumnByFieldName("MDEDESCRICAO")); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // An unknown code shows an empty description.
    EXPECT_EQ(eventos, (std::vector<std::string>{"", "Ciência da Operação"}));
    EXPECT_FALSE(sincroniza);
}

}  // namespace
}  // namespace comandos_teste
