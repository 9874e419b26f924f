// The editor's DF-e synchronisation against a loopback e-document manager
// over HTTPS (the test CA trusted): what crosses the wire, how each reply
// reads in the header's label, the key check that follows, the missing
// settings, the timer that hides the label, and the password kept out of
// every text.
#include "frame/U_QVX.h"
#include "platform/rtl/clock.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "support/xmldb.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

// The same key goes into the listed invoice, the document registered at the XML-database service,
// the text the tests type and the filter and refusal texts they expect, so it must be changed here
// and nowhere else.
const char* const kChave = "42261112345678000195550010000004011000004019";

// Runs the editor between two local servers: `peer` plays the manager that answers the
// synchronisation, and `xmldb` plays the service asked whether the key is known. A test queues a
// reply on `peer`, registers or omits the key in `xmldb`, then calls the sync and reads the
// editor's controls.
class EditorSefaz : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        // Time stands at 10:00 and moves when a test calls Advance(), which is what makes the
        // label's timer testable to the millisecond.
        relogio.SetNow(Hoje() + rtl::EncodeTime(10, 0, 0, 0));
        // This setting and the service configuration below are reached through references that
        // outlive the test, so TearDown() has to put both back or the next fixture would inherit
        // them.
        korva::CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        // Started before Parametros() reads its port and writes it into the company's settings.
        peer.Start();
        // The manager's synchronisation brings the service the documents it was missing.
        peer.SetScript([this](const peers::RecordedRequest&) {
            // Runs before the reply is returned, so a document registered as pending is already
            // there when the editor reads the 137 and asks for the key again.
            xmldb.Sincroniza();
            return peers::Reply(200, "137|Nenhum documento localizado");
        });
        xmldb.Start();
        // The copy has to be taken before the assignment on the next line, as it is the only
        // record of the configuration to restore.
        servicoAntes = korva::ConfiguracaoServicoXmlDb();
        korva::ConfiguracaoServicoXmlDb() = {xmldb.BaseUrl(), peers::SharedPki().CaCert.string()};
        Parametros("127.0.0.1");
        // Invoice number 501, stored under 9501. It carries the key from the start, so tests that
        // alter it need not type one.
        NotaTeste n = Nota(9501, 501);
        n.chave = kChave;
        Lista(n);
    }
    // Undoes SetUp() from the inside out: the configuration stops pointing at the service before
    // the service stops, and the base fixture is torn down last.
    void TearDown() override {
        korva::ConfiguracaoServicoXmlDb() = servicoAntes;
        xmldb.Stop();
        peer.Stop();
        korva::CaBundleManagerEDoc().clear();
        EditorTeste::TearDown();
    }
    // Rewrites the whole group of manager settings for company 1, not just the host, so calling it
    // again also repairs a column a test has set to NULL. An empty host is stored as NULL, and the
    // port is that of `peer`.
    void Parametros(const std::string& host) {
        Executa(
            "UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = :h, XML_PORTA = :p, XML_GRUPO = 'G1',"
            " XML_USUARIO = 'admin', XML_SENHA = 's3cr3t', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1",
            {{"h", host.empty() ? rtl::Null() : rtl::Variant(host)}, {"p", rtl::Variant(peer.Port())}});
    }
    // The key as the XML-database service has it for the company: authorised.
    void ChaveRecebida(const std::string& situacao = "AUTORIZADA", bool pendente = false) {
        // Group and company number must equal those the editor sends in its query. With `pendente`
        // true the document is held back until Sincroniza() runs, which gives a first query that
        // misses and a second that finds it.
        xmldb.Documento("G1", "11222333000181", kChave, situacao, pendente);
    }
    rtl::TestClock relogio;
    // Holds a reference to `relogio`, so it must stay declared after it: members are built in this
    // order and destroyed in reverse, and the clock outlives its installation.
    rtl::ScopedClock instala{relogio};
    peers::LoopbackPeer peer{
        peers::TlsOptions{peers::SharedPki().ServerCert.string(), peers::SharedPki().ServerKey.string(), ""}};
    peers::XmlDbTeste xmldb;
    // The service configuration found by SetUp(), kept for TearDown().
    korva::ConfiguracaoXmlDb servicoAntes;
};

TEST_F(EditorSefaz, TheSyncPostsTheDfeRequestAndReadsEachReplyIntoTheLabel) {
    // Registered as authorised, so the check that follows a 138 or 137 succeeds and its effect can
    // be told from that of the reply itself.
    ChaveRecebida();
    // `verificaChave` marks the replies followed by a new key check. In those rows `rotulo` and
    // `cor` are not compared, because the successful check has hidden the label by the time the
    // sync returns. `erro` tells whether the error button is shown.
    struct Caso {
        std::string resposta;
        std::string rotulo;
        ui::TColor cor;
        bool verificaChave;
        bool erro;
    };
    // The last two rows show how a refusal is read. From the comma-separated exception only the
    // third part, the message, reaches the label; from the 215 reply each delimiter becomes a line
    // break, giving three lines. The 656 reply is red too, but shows no error button.
    const Caso casos[] = {
        {"138|Documentos localizados", "Existem mais documentos, por favor repita a operação.", ui::clRed, true, false},
        {"137|Nenhum documento localizado", "Sincronismo OK. Não existem mais documentos para sincronizar.", ui::clBlue,
         true, false},
        {"656|Consumo Indevido", "Consumo indevido, tente mais tarde.", ui::clRed, false, false},
        {"EXCEPTION,EspdAPIWebAuthenticationException,Usuário ou senha inválidos", "Usuário ou senha inválidos",
         ui::clRed, false, true},
        {"215|Falha no schema XML|Rejeicao", "215\nFalha no schema XML\nRejeicao", ui::clRed, false, true},
    };
    Altera([&](Editor& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.resposta);
            // The editor stays open for all five rows. Without this reset the image left visible
            // by the 137 row would fail the 656 row, and a counter still at 1 would prove nothing
            // about the current sync.
            e.imgChaveValidaSefaz->Visible = false;
            e.SincronizaTecnoSpeed = 0;
            peer.Enqueue(peers::Reply(200, c.resposta));
            // An error raised inside Perform() ends up in `falhas` instead of leaving the test,
            // which is why that list is examined at the end.
            ui::Application->Perform([&] { e.SincronizaSefaz(); });
            if (c.verificaChave) {
                // After 138 and 137 the key is checked again, found authorised, and the label put away.
                EXPECT_FALSE(e.LblResultadoSefaz->Visible());
                EXPECT_TRUE(e.SBResultadoSefazOk->Visible());
            } else {
                EXPECT_EQ(e.LblResultadoSefaz->Caption(), c.rotulo);
                EXPECT_EQ(e.LblResultadoSefaz->Font.Color, c.cor);
                EXPECT_TRUE(e.LblResultadoSefaz->Visible());
            }
            EXPECT_EQ(e.SBResultadoSefazErro->Visible(), c.erro);
            EXPECT_EQ(e.imgChaveValidaSefaz->Visible(), c.verificaChave);
            EXPECT_EQ(e.SincronizaTecnoSpeed, 1);
            EXPECT_TRUE(e.TimerSefaz->Enabled());
        }
    });
    // One request per row. The repeated key checks after 138 and 137 go to the XML-database
    // service and so do not count here.
    ASSERT_EQ(peer.RequestCount(), 5u);
    for (const peers::RecordedRequest& r : peer.Requests()) {
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Path, "/ManagerAPIWeb/nfe/envia");
        EXPECT_EQ(r.Version, "HTTP/1.0");
        // The value itself contains an equals sign, so it travels as %3D; decoding the form field
        // gives back the text on the next line.
        EXPECT_EQ(r.Body, "arquivo=Documento%3Ddfe");
        EXPECT_EQ(r.FormValue("arquivo"), "Documento=dfe");
        // The credentials travel in the cookie, built from the group, user and password that
        // Parametros() stored plus the company's CNPJ.
        EXPECT_EQ(r.Header("Cookie"), "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=admin&senha=s3cr3t;");
        EXPECT_EQ(r.Header("Accept"), "text/html, */*");
    }
    // The streamed falhas[0] is evaluated only if the assertion fails, that is, when the list has
    // a first element. The same holds wherever this form is used.
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorSefaz, TheLabelIsHiddenWhenTheTimerFiresSixSecondsLater) {
    Altera([&](Editor& e) {
        // The 656 reply is used because no key check follows it: after a 137 the label could be
        // hidden or rewritten by the check and not by the timer.
        peer.Enqueue(peers::Reply(200, "656|Consumo Indevido"));
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        // A failing ASSERT inside a lambda returns from the lambda alone; the code after Altera()
        // still runs.
        ASSERT_TRUE(e.LblResultadoSefaz->Visible());
        // One millisecond short of the 6000 the timer needs; the later step of 1 reaches the limit
        // exactly. Advancing the clock fires nothing by itself, the timer's event arrives through
        // ProcessMessages().
        relogio.Advance(5999);
        ui::Application->ProcessMessages();
        EXPECT_TRUE(e.LblResultadoSefaz->Visible());
        relogio.Advance(1);
        ui::Application->ProcessMessages();
        EXPECT_FALSE(e.LblResultadoSefaz->Visible());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorSefaz, AKeyNotReceivedAfterASyncIsRefusedWithTheNotFoundMessage) {
    Altera([&](Editor& e) {
        // No ChaveRecebida() in this test, so the key is still missing after a sync that itself
        // went well.
        peer.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota não localizada na SEFAZ! Tente a opção Sincronizar!");
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "NÃO LOCALIZADA");
        // A key still missing sets the counter back to 0, where a key found after the sync leaves
        // it at 1.
        EXPECT_EQ(e.SincronizaTecnoSpeed, 0);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    ASSERT_EQ(runner->MessageTexts().size(), 1u);
    // rfind() with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest free.
    EXPECT_EQ(runner->MessageTexts()[0].rfind("Nota não localizada na SEFAZ! Pode ser que existam Documentos", 0), 0u);
}

TEST_F(EditorSefaz, MissingSettingsStopTheSyncBeforeAnyRequest) {
    // The rows expect the same failure text and differ in what remains in the label.
    struct Caso {
        const char* coluna;
        const char* rotulo;  // what the label keeps
    };
    const Caso casos[] = {
        {"XML_HOST", ""},  // the set delimiter clears the host's message
        {"XML_SENHA", ""},
        {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    Altera([&](Editor& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.coluna);
            // Restores the column emptied by the previous row, so exactly one setting is missing
            // in each pass.
            Parametros("127.0.0.1");
            Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET ") + c.coluna + " = NULL");
            // `falhas` gathers over the whole test; clearing it makes the count below belong to
            // this pass.
            falhas.clear();
            ui::Application->Perform([&] { e.SincronizaSefaz(); });
            ASSERT_EQ(falhas.size(), 1u);
            EXPECT_EQ(falhas[0], "Atenção! Host não configurado para CNPJ 11222333000181");
            EXPECT_EQ(e.LblResultadoSefaz->Caption(), c.rotulo);
            // The timer is armed even when the sync stops early, so a message left in the label is
            // still put away.
            EXPECT_TRUE(e.TimerSefaz->Enabled());
        }
    });
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(EditorSefaz, TheManagerIsReachedOverVerifiedTlsAndThePasswordStaysOutOfEveryText) {
    // A manager whose certificate no trusted CA issued is refused.
    peers::LoopbackPeer intruso{
        peers::TlsOptions{peers::SharedPki().RogueServerCert.string(), peers::SharedPki().RogueServerKey.string(), ""}};
    intruso.Start();
    // Only the port changes: the host stays as it was, without a scheme, and so the connection is
    // attempted over TLS.
    Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_PORTA = :p", {{"p", rtl::Variant(intruso.Port())}});
    // Built without TLS options, so it speaks plain HTTP.
    peers::LoopbackPeer simples;
    simples.Start();
    simples.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
    std::string aviso;
    Altera([&](Editor& e) {
        // Fails on the certificate and leaves the single entry in `falhas` that is examined after
        // the editor closes.
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        // Plain HTTP only where the host setting names it, with a warning.
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = 'http://127.0.0.1', XML_PORTA = :p",
                {{"p", rtl::Variant(simples.Port())}});
        ChaveRecebida();
        // The capture encloses only the plain HTTP sync, so the warning found in it cannot come
        // from the refused TLS attempt.
        testing::internal::CaptureStderr();
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        aviso = testing::internal::GetCapturedStderr();
        // The synchronisation answered and the key was then found authorised.
        EXPECT_TRUE(e.SBResultadoSefazOk->Visible());
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "N");
        // The cookie holds the password, so it must not remain in the form once the sync is over.
        EXPECT_TRUE(e.CookieEDoc.empty());
    });
    // The connection breaks off during the handshake, before a request with the credentials is
    // sent.
    EXPECT_EQ(intruso.RequestCount(), 0u);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].find("s3cr3t"), std::string::npos) << falhas[0];
    EXPECT_EQ(simples.RequestCount(), 1u);
    EXPECT_NE(aviso.find("sem TLS"), std::string::npos) << aviso;
    EXPECT_EQ(aviso.find("s3cr3t"), std::string::npos) << aviso;
    intruso.Stop();
    simples.Stop();
}

// The clerk types the access key of a new NF-e: the key is not among the
// manager's documents, so the editor asks the manager to synchronise, and
// the key still missing afterwards is refused.
TEST_F(EditorSefaz, TypingTheKeyOfANewInvoiceSynchronisesAndRefusesAKeyStillMissing) {
    // Turns on the check that runs when a key is typed; the tests above start the sync by hand.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA = 1");
    peer.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
    ASSERT_NE(Abre(), nullptr);
    // The handler has to be registered before the click on B_Novo, because the click opens the
    // form and returns after it closes.
    runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<Editor&>(f);
        ASSERT_EQ(e.MainTable->State(), db::dsInsert);
        e.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
        Digita(e.DBEdtChaveAcesso, kChave, e.DBEdit2);
        EXPECT_TRUE(e.pnConsultaChaveAcesso->Visible());
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota não localizada na SEFAZ! Tente a opção Sincronizar!");
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "NÃO LOCALIZADA");
        EXPECT_EQ(e.v_ChaveAcessoNfe, kChave);
        // The insert is dropped before the form is told to close, so the half-filled invoice is
        // not left pending.
        e.MainTable->Cancel();
        e.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(registro->B_Novo);
    EXPECT_EQ(peer.RequestCount(), 1u);
    // Two queries and one sync: the key is asked for, missed, asked for again after the sync and
    // then refused without another round.
    EXPECT_EQ(xmldb.Chamadas().size(), 2u);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    ASSERT_EQ(runner->MessageTexts().size(), 1u);
    EXPECT_EQ(runner->MessageTexts()[0].rfind("Nota não localizada na SEFAZ! Pode ser que existam Documentos", 0), 0u);
}

// A new NF-e whose key the clerk types: the editor and the register's save
// as the situation the XML-database service gives decides.
class EditorChave : public EditorSefaz {
protected:
    void SetUp() override {
        EditorSefaz::SetUp();
        // Written before the register is opened, so the forms opened from it find the check
        // switched on.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA = 1");
        ASSERT_NE(Abre(), nullptr);
    }
    // A new invoice of model 55, the key typed; `depois` runs while the editor is open.
    void DigitaChave(const std::function<void(Editor&)>& depois) {
        // The lambdas capture by reference, which holds because the form opens and closes inside
        // the UserClick() below, while `depois` and the locals still exist. The model is set
        // before the key is typed.
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            auto& e = static_cast<Editor&>(f);
            e.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
            Digita(e.DBEdtChaveAcesso, kChave, e.DBEdit2);
            depois(e);
            e.MainTable->Cancel();
            e.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(registro->B_Novo);
    }
    // The register's save of the header: the key refusal, when it comes.
    std::vector<std::string> Grava(Editor& e) {
        // Returns only the messages about the access key, so an empty result means the key was not
        // refused, not that the save succeeded. Earlier messages are cleared first, hence a test
        // must check those before calling this.
        runner->ClearRecord();
        ui::Application->Perform([&] { e.MainTable->Post(); });
        std::vector<std::string> recusas;
        for (const std::string& m : runner->MessageTexts())
            if (m.find("com a Chave de acesso") != std::string::npos) recusas.push_back(m);
        return recusas;
    }
};

TEST_F(EditorChave, WithoutIssueDateTheFifteenDaysUpToEntryAreAskedAndAKeyFoundAfterOneSyncPasses) {
    ChaveRecebida("AUTORIZADA", /*pendente=*/true);
    DigitaChave([&](Editor& e) {
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "N");
        EXPECT_TRUE(e.SBResultadoSefazOk->Visible());
        EXPECT_FALSE(e.SBResultadoSefazErro->Visible());
        EXPECT_FALSE(e.ChaveRecusadaNaGravacao());
        // The same key typed again is not asked again.
        Digita(e.DBEdtChaveAcesso, kChave, e.DBEdit2);
    });
    // The first miss sent one synchronisation, after which the key was there.
    EXPECT_EQ(peer.RequestCount(), 1u);
    const auto chamadas = xmldb.Chamadas();
    // The first query misses the pending document, the sync releases it and the second finds it.
    // Typing the same key again adds no third.
    ASSERT_EQ(chamadas.size(), 2u);
    const std::string hoje = rtl::FormatDateTime("dd/mm/yyyy", Hoje());
    // The second query repeats the first exactly: same 15-day window ending today, same limit and
    // same filter, whose leading blank is part of the expected text.
    for (const auto& c : chamadas) {
        EXPECT_EQ(c.grupo, "G1");
        EXPECT_EQ(c.cnpj, "11222333000181");
        EXPECT_EQ(c.datainicial, rtl::FormatDateTime("dd/mm/yyyy", Hoje() - 15));
        EXPECT_EQ(c.datafinal, hoje);
        EXPECT_EQ(c.limit, 50);
        EXPECT_EQ(c.customwhere, std::string(" chave like '") + kChave + "'");
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorChave, AKeyInAnyOtherSituationIsReportedAndRefusedOnSave) {
    for (const char* situacao : {"DENEGADA", "CANCELADA"}) {
        SCOPED_TRACE(situacao);
        // Both passes use the same key, so the document of the previous situation is dropped
        // before the new one is registered.
        xmldb.Esquece();
        ChaveRecebida(situacao);
        runner->ClearRecord();
        DigitaChave([&](Editor& e) {
            // Checked before Grava(), which clears the recorded messages.
            EXPECT_EQ(runner->MessageTexts(),
                      std::vector<std::string>{std::string("Não é permitido gravar essa Nota pois ela se encontra ") +
                                               situacao + " na SEFAZ! Por favor, verifique!"});
            // The caption is the same for both situations; the actual one is kept in
            // ErroChaveAcessoSefaz and named in the messages.
            EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota Cancelada na SEFAZ!");
            EXPECT_EQ(e.LblResultadoSefaz->Font.Color, ui::clRed);
            EXPECT_TRUE(e.SBResultadoSefazErro->Visible());
            EXPECT_EQ(e.ErroChaveAcessoSefaz, situacao);
            EXPECT_EQ(Grava(e), std::vector<std::string>{std::string("Não é permitido gravar essa Nota com a Chave de "
                                                                     "acesso ") +
                                                         kChave + " pois ela se encontra com a situação " + situacao +
                                                         ", na SEFAZ! Por favor,verifique! "});
        });
    }
    // A key that is found needs no sync, whatever its situation.
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorChave, ACheckThatCouldNotRunSaysSoCountsAsNoAuthorisationAndDoesNotStopTheSave) {
    // The key is there and authorised, so a missing authorisation below can only come from the
    // query failing.
    ChaveRecebida();
    for (const char* resposta : {"fault", "lixo", "fora"}) {
        SCOPED_TRACE(resposta);
        // The stopped service has to be the last case, since nothing starts it again within the
        // loop.
        if (std::string(resposta) == "fora")
            xmldb.Stop();
        else
            xmldb.Resposta(resposta);
        runner->ClearRecord();
        DigitaChave([&](Editor& e) {
            EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
            EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Não foi possível consultar a Nota na SEFAZ!");
            EXPECT_TRUE(e.LblResultadoSefaz->Visible());
            EXPECT_TRUE(e.SBResultadoSefazErro->Visible());
            EXPECT_FALSE(e.SBResultadoSefazOk->Visible());
            EXPECT_TRUE(e.ConsultaChaveFalhou);
            // Two separate facts: the key does not count as authorised, yet the save below gives
            // no key refusal. A failed query must not be taken for a bad situation.
            EXPECT_NE(e.ErroChaveAcessoSefaz, "N");
            EXPECT_EQ(Grava(e), std::vector<std::string>{});
        });
    }
    // Nothing was synchronised on a check that could not run.
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorChave, EachKeyButtonDoesWhatItsHintSays) {
    ChaveRecebida();
    DigitaChave([&](Editor& e) {
        EXPECT_EQ(e.btnConsultarSefaz->Hint(), "Consultar situação da Nota na SEFAZ.");
        EXPECT_EQ(e.btnSincronizarSefaz->Hint(), "Sincronizar com SEFAZ.");
        // Typing the key has already caused a query, so the button's effect is measured as a
        // difference and not as a total.
        const size_t consultas = xmldb.Chamadas().size();
        ui::Application->UserClick(e.btnConsultarSefaz);
        EXPECT_EQ(xmldb.Chamadas().size(), consultas + 1);
        EXPECT_EQ(peer.RequestCount(), 0u);
        ui::Application->UserClick(e.btnSincronizarSefaz);
        EXPECT_EQ(peer.RequestCount(), 1u);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
