// The editor's DF-e synchronisation against a loopback e-document manager
// over HTTPS (the test CA trusted): what crosses the wire, how each reply
// reads in the header's label, the key check that follows, the missing
// settings, the timer that hides the label, and the password kept out of
// every text.
#include "platform/rtl/clock.h"
#include "support/peers.h"
#include "support/pki.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

const char* const kChave = "42261112345678000195550010000004011000004019";

class EditorSefaz : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        relogio.SetNow(Hoje() + rtl::EncodeTime(10, 0, 0, 0));
        korva::CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        peer.Start();
        Parametros("127.0.0.1");
        NotaTeste n = Nota(9501, 501);
        n.chave = kChave;
        Lista(n);
    }
    void TearDown() override {
        peer.Stop();
        korva::CaBundleManagerEDoc().clear();
        EditorTeste::TearDown();
    }
    void Parametros(const std::string& host) {
        Executa(
            "UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = :h, XML_PORTA = :p, XML_GRUPO = 'G1',"
            " XML_USUARIO = 'admin', XML_SENHA = 's3cr3t', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1",
            {{"h", host.empty() ? rtl::Null() : rtl::Variant(host)}, {"p", rtl::Variant(peer.Port())}});
    }
    // The key as the manager has it: authorised.
    void ChaveRecebida() {
        Executa(
            "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, SITUACAO)"
            " VALUES (7001, :c, 1, 0, 'A')",
            {{"c", rtl::Variant(std::string(kChave))}});
    }
    rtl::TestClock relogio;
    rtl::ScopedClock instala{relogio};
    peers::LoopbackPeer peer{
        peers::TlsOptions{peers::SharedPki().ServerCert.string(), peers::SharedPki().ServerKey.string(), ""}};
};

TEST_F(EditorSefaz, TheSyncPostsTheDfeRequestAndReadsEachReplyIntoTheLabel) {
    ChaveRecebida();
    struct Caso {
        std::string resposta;
        std::string rotulo;
        ui::TColor cor;
        bool verificaChave;
        bool erro;
    };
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
            e.imgChaveValidaSefaz->Visible = false;
            e.SincronizaTecnoSpeed = 0;
            peer.Enqueue(peers::Reply(200, c.resposta));
            ui::Application->Perform([&] { e.SincronizaSefaz(); });
            EXPECT_EQ(e.LblResultadoSefaz->Caption(), c.rotulo);
            EXPECT_EQ(e.LblResultadoSefaz->Font.Color, c.cor);
            EXPECT_TRUE(e.LblResultadoSefaz->Visible());
            EXPECT_EQ(e.SBResultadoSefazErro->Visible(), c.erro);
            // After 138 and 137 the key is checked again and found authorised.
            EXPECT_EQ(e.imgChaveValidaSefaz->Visible(), c.verificaChave);
            EXPECT_EQ(e.SincronizaTecnoSpeed, 1);
            EXPECT_TRUE(e.TimerSefaz->Enabled());
        }
    });
    ASSERT_EQ(peer.RequestCount(), 5u);
    for (const peers::RecordedRequest& r : peer.Requests()) {
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Path, "/ManagerAPIWeb/nfe/envia");
        EXPECT_EQ(r.Version, "HTTP/1.0");
        EXPECT_EQ(r.Body, "arquivo=Documento%3Ddfe");
        EXPECT_EQ(r.FormValue("arquivo"), "Documento=dfe");
        EXPECT_EQ(r.Header("Cookie"), "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=admin&senha=s3cr3t;");
        EXPECT_EQ(r.Header("Accept"), "text/html, */*");
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorSefaz, TheLabelIsHiddenWhenTheTimerFiresSixSecondsLater) {
    Altera([&](Editor& e) {
        peer.Enqueue(peers::Reply(200, "656|Consumo Indevido"));
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        ASSERT_TRUE(e.LblResultadoSefaz->Visible());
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
        peer.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota não localizada na SEFAZ! Tente a opção Sincronizar!");
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "NÃO LOCALIZADA");
        EXPECT_EQ(e.SincronizaTecnoSpeed, 0);
    });
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].rfind("Nota não localizada na SEFAZ! Pode ser que existam Documentos", 0), 0u) << falhas[0];
}

TEST_F(EditorSefaz, MissingSettingsStopTheSyncBeforeAnyRequest) {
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
            Parametros("127.0.0.1");
            Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET ") + c.coluna + " = NULL");
            falhas.clear();
            ui::Application->Perform([&] { e.SincronizaSefaz(); });
            ASSERT_EQ(falhas.size(), 1u);
            EXPECT_EQ(falhas[0], "Atenção! Host não configurado para CNPJ 11222333000181");
            EXPECT_EQ(e.LblResultadoSefaz->Caption(), c.rotulo);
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
    Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_PORTA = :p", {{"p", rtl::Variant(intruso.Port())}});
    peers::LoopbackPeer simples;
    simples.Start();
    simples.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
    std::string aviso;
    Altera([&](Editor& e) {
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        // Plain HTTP only where the host setting names it, with a warning.
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = 'http://127.0.0.1', XML_PORTA = :p",
                {{"p", rtl::Variant(simples.Port())}});
        ChaveRecebida();
        testing::internal::CaptureStderr();
        ui::Application->Perform([&] { e.SincronizaSefaz(); });
        aviso = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Sincronismo OK. Não existem mais documentos para sincronizar.");
        EXPECT_TRUE(e.CookieEDoc.empty());
    });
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
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA = 1");
    peer.Enqueue(peers::Reply(200, "137|Nenhum documento localizado"));
    ASSERT_NE(Abre(), nullptr);
    runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<Editor&>(f);
        ASSERT_EQ(e.MainTable->State(), db::dsInsert);
        e.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
        Digita(e.DBEdtChaveAcesso, kChave, e.DBEdit2);
        EXPECT_TRUE(e.pnConsultaChaveAcesso->Visible());
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota não localizada na SEFAZ! Tente a opção Sincronizar!");
        EXPECT_EQ(e.ErroChaveAcessoSefaz, "NÃO LOCALIZADA");
        EXPECT_EQ(e.v_ChaveAcessoNfe, "");
        e.MainTable->Cancel();
        e.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(registro->B_Novo);
    EXPECT_EQ(peer.RequestCount(), 1u);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].rfind("Nota não localizada na SEFAZ! Pode ser que existam Documentos", 0), 0u) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
