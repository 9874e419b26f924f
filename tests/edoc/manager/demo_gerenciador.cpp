// Company 2 of the demo through the manager screen's own buttons, against
// the demo's manager as the host starts it and the demo's tax authority:
// "Envia" authorises note 101 with the authority's protocol, signed by the
// company's own certificate; "Atualiza" shows the authority's service
// status; "Preview" opens the manager's DANFE; "Cancela" registers the
// cancellation event and stores it on the note.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/common/U_eDocCancelamentoDialogo.h"
#include "edoc/manager/U_eDoc.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "host/sandbox/gerenciador_edoc_nfe.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/fiscal/autorizacao.h"
#include "platform/pdf/merge.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/loja.h"

using namespace korva;

namespace {

class GerenciadorDemo : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (std::filesystem::temp_directory_path() / "korva-demo-gerenciador-XXXXXX").string();
        pasta = ::mkdtemp(modelo.data());
        korva::definePastaConfiguracaoEdoc(pasta.string());
        setenv("KORVA_ROLE_PASSWORD", "KORVADEMO", 1);
        loja = teste::LojaDemo({{"USER NAME", "DEMO"}});
        autoridade = std::make_unique<sandbox::AutoridadeDemo>(*loja, pasta, pasta);
        autoridade->Start();
        // As the host starts the demo's manager.
        gerenciador = std::make_unique<peers::GerenciadorEdocTeste>(autoridade->Pki());
        mdfe = sandbox::IniciaGerenciadorMDFeDemo(*loja, *gerenciador);
        nfe = sandbox::IniciaGerenciadorNFeDemo(*loja, *gerenciador, *autoridade, pasta / "gerenciador");
        gerenciador->Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador->Porta()) + " WHERE MENSAGEIRO = 'M'");
        korva::CaBundleManagerEDoc() = autoridade->Pki().CaCert.string();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(loja.get());
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        std::vector<ui::Component*> telas;
        for (ui::Component* c : ui::Application->ComponentList())
            if (dynamic_cast<TF_eDoc*>(c)) telas.push_back(c);
        for (ui::Component* c : telas) c->Free();
        gerenciador->Stop();
        nfe.reset();
        mdfe.reset();
        gerenciador.reset();
        korva::CaBundleManagerEDoc().clear();
        korva::limpaParametrosEdoc();
        database.reset();
        autoridade.reset();
        loja.reset();
        korva::definePastaConfiguracaoEdoc("");
        unsetenv("KORVA_ROLE_PASSWORD");
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
    void Executa(const std::string& sql) { loja->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = loja->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    // The screen on note 9201 with `acao` run while it is shown.
    void NaNota(const std::function<void(TF_eDoc&)>& acao) {
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 2);
        ASSERT_NE(dynamic_cast<TF_eDoc*>(motor), nullptr);
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            acao(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        motor->gerenciarNFe(9201);
    }
    static std::string Clica(TF_eDoc& e, ui::SpeedButton* botao) {
        e.RichProgresso->Clear();
        try {
            ui::Application->UserClick(botao);
        } catch (const rtl::EAbort&) {
        }
        return e.RichProgresso->Text();
    }

    std::filesystem::path pasta;
    std::unique_ptr<ora::OracleConnection> loja;
    std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
    std::unique_ptr<peers::GerenciadorEdocTeste> gerenciador;
    std::unique_ptr<peers::GerenciadorNFeDemo> nfe;
    std::unique_ptr<peers::GerenciadorMDFeTeste> mdfe;
    std::unique_ptr<db::Database> database;
    struct Entrega {
        std::string verbo, arquivo;
    };
    std::vector<Entrega> entregues;
    ExecutorArquivo anterior;
    // The note's key, as the send wrote it (its month is the emission's).
    std::string Chave() { return Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9201"); }
    ui::HeadlessRunner runner;
};

}  // namespace

TEST_F(GerenciadorDemo, Company2sNoteIsAuthorisedShownPreviewedAndCancelledThroughTheAuthority) {
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
        auto& d = static_cast<TF_eDocCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Nota emitida com valor incorreto");
        ui::Application->UserClick(d.B_Sair);
    });
    std::string envio, status, preview, cancelamento, ambiente, sefaz, scan, vencimento, aviso;
    NaNota([&](TF_eDoc& e) {
        vencimento = e.lblInfoDataCertificado->Caption();
        aviso = e.lblInfoCertificado->Caption();
        ui::Application->UserClick(e.b_SelecionarTodos);
        envio = Clica(e, e.btnEnvia);
        // The status command waits for its timer after the screen's own query.
        e.btnAtualizaStatus->Enabled = true;
        e.lblStatusSefaz->Caption = "";
        status = Clica(e, e.btnAtualizaStatus);
        ambiente = e.lblAmbiente->Caption();
        sefaz = e.lblStatusSefaz->Caption();
        scan = e.lblStatusScan->Caption();
        preview = Clica(e, e.btnPreview);
        cancelamento = Clica(e, e.btnCancela);
    });

    // Authorised by the authority, in one batch signed by company 2's certificate.
    const std::string kChave101 = Chave();
    const auto lotes = autoridade->Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u) << envio;
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema.front();
    EXPECT_TRUE(lotes[0].AssinaturaValida) << lotes[0].ErroAssinatura;
    EXPECT_EQ(lotes[0].Chaves, (std::vector<std::string>{kChave101}));
    const xml::Document enviado = xml::Document::Parse(lotes[0].Xml);
    std::string certificado;
    enviado.Root().Walk([&](xml::Node n) {
        if (n.IsElement() && n.Name() == "X509Certificate") certificado = n.Text();
    });
    EXPECT_EQ(peers::CnpjDoCertificado(certificado), "11222333000262");
    const std::string protocolo = nfe->Consulta(kChave101).nprotenvio;
    ASSERT_FALSE(protocolo.empty()) << envio;
    EXPECT_EQ(envio.find("NFe:  : Código"), std::string::npos) << envio;

    // As the screen opens: the company's certificate's last day, from the manager.
    EXPECT_EQ(vencimento.size(), 19u) << vencimento << " / " << aviso;
    EXPECT_NE(aviso, "Data de Validade do Certificado não encontrada!");
    // "Atualiza": the environment and the authority's status.
    EXPECT_NE(scan.find("Contingência SVC inativa"), std::string::npos) << scan;
    EXPECT_EQ(ambiente, "Homologação") << status;
    EXPECT_NE(sefaz.find("Serviço em Operação"), std::string::npos) << sefaz << "\n" << status;

    // "Preview": the DANFE the manager rendered from the authorised note.
    ASSERT_EQ(entregues.size(), 1u) << preview;
    EXPECT_EQ(entregues[0].verbo, "open");
    EXPECT_EQ(pdf::PageCount(entregues[0].arquivo), 1);

    // "Cancela": the event registered by the authority, stored on the note.
    const auto cancelada = nfe->Consulta(kChave101);
    EXPECT_EQ(cancelada.situacao, "CANCELADA") << cancelamento;
    ASSERT_FALSE(cancelada.nprotcanc.empty()) << cancelamento;
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL"
                    " WHERE ID_NOTA_FISCAL = 9201"),
              "C " + cancelada.nprotcanc)
        << cancelamento;
    EXPECT_NE(Valor("SELECT XML_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9201").find(kChave101),
              std::string::npos);
}

TEST_F(GerenciadorDemo, EnviaWritesTheAuthoritysProtocolAndXmlOnTheNote) {
    std::string envio;
    NaNota([&](TF_eDoc& e) {
        ui::Application->UserClick(e.b_SelecionarTodos);
        envio = Clica(e, e.btnEnvia);
    });
    const auto held = nfe->Consulta(Chave());
    ASSERT_EQ(held.situacao, "AUTORIZADA") << held.cstat << " " << held.xmotivo << "\n" << envio;
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9201"),
              "A " + held.nprotenvio)
        << envio;
    const std::string xml = Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9201");
    EXPECT_NE(xml.find("<nProt>" + held.nprotenvio + "</nProt>"), std::string::npos) << held.nprotenvio;
    // The note the consult line carried reads back signed and authorised.
    const fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(xml::Document::Parse(xml), "NFe");
    EXPECT_TRUE(a.Autorizada()) << a.Motivo();
    EXPECT_EQ(a.nProt, held.nprotenvio);
    // The note's "Protocolo" box, once the screen is opened on it again:
    // the manager's protocol and the authorisation's instant.
    std::string caixa;
    NaNota([&](TF_eDoc& e) {
        if (auto* c = e.Find<ui::DBEdit>("edtProtocolo")) caixa = c->Text();
    });
    EXPECT_TRUE(std::regex_match(caixa, std::regex(held.nprotenvio + R"( - \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << "\"" << caixa << "\"";
}

TEST_F(GerenciadorDemo, InutilizaVoidsARangeAtTheAuthorityAndRecordsItsProtocol) {
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    std::string retorno;
    runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
        auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "150");
        ui::Application->UserType(d.NUMERO_FINAL, "152");
        ui::Application->UserType(d.MOTIVO, "Numeracao pulada na emissao");
        try {
            ui::Application->UserClick(d.B_Grava);
        } catch (const rtl::EAbort&) {
        }
        f.Close();
    });
    NaNota([&](TF_eDoc& e) { ui::Application->UserClick(e.btnInutiliza); });
    const std::string protocolo =
        Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 2");
    std::string mensagens;
    for (const auto& m : runner.Messages()) mensagens += m.Text + "\n";
    ASSERT_NE(protocolo, "<nenhuma linha>") << mensagens;
    EXPECT_NE(protocolo, "<null>") << mensagens;
    EXPECT_EQ(protocolo.size(), 15u) << protocolo;
}

// Company 2's CT-e tab: "Envia" on the two typed CT-e of trip 68100 hands
// them to the demo's manager in the company's layout 3.00 batch; the manager
// sends each to the authority in the current layout: 68202 comes back
// authorised with the authority's protocol, 68201 (whose 3.00 text carries
// no tax regime) refused by the layout, which the screen shows and stores.
TEST_F(GerenciadorDemo, Company2sCTeAreSentToTheAuthorityThroughTheManager) {
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 15");
    for (int id : {68201, 68202}) Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, " + std::to_string(id) + ")");
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 2);
    std::string envio;
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ASSERT_EQ(e.PageControl1->ActivePage(), e.TabSheetCTe);
        ASSERT_EQ(e.grdCTe->RowCount(), 2);
        for (int linha = 0; linha < 2; ++linha)
            if (e.grdCTe->RowValue(linha, "SEL").AsString() != "1") e.grdCTe->ClickCell(linha, 0);
        envio = Clica(e, e.btnEnvia);
        f.Close();
    });
    motor->gerenciarCTe();
    const std::string k68202 = Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202");
    const auto autorizado = nfe->ConsultaCTe(k68202);
    ASSERT_EQ(autorizado.situacao, "AUTORIZADA") << autorizado.xmotivo << "\n" << envio;
    EXPECT_FALSE(autorizado.nprotenvio.empty());
    EXPECT_NE(autorizado.xml.find("<protCTe"), std::string::npos);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"), "A") << envio;
    const auto recusado = nfe->ConsultaCTe(Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"));
    EXPECT_EQ(recusado.situacao, "REJEITADA") << envio;
    EXPECT_NE(Valor("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "A");
    EXPECT_NE(envio.find("68201"), std::string::npos) << envio;
}

// Company 2's EPEC dialog: "Transmitir" hands the two notes the company
// registered in EPEC to the manager, which holds them since their event and
// now sends them whole to the authority: both come back authorised.
TEST_F(GerenciadorDemo, Company2sEpecNotesAreTransmittedToTheAuthorityThroughTheManager) {
    std::string progresso, log;
    NaNota([&](TF_eDoc& e) {
        runner.OnForm("TF_eDocContingenciaEPEC", [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocContingenciaEPEC&>(form);
            ui::Application->UserClick(d.b_SelecionarTodos);
            ui::Application->UserClick(d.B_Grava);
            progresso = d.RichProgresso->Text();
            form.Close();
        });
        ui::Application->UserClick(e.btnContingencia);
        log = e.RichProgresso->Text();
    });
    for (int id : {9207, 9208}) {
        SCOPED_TRACE(id);
        const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        const auto n = nfe->Consulta(chave);
        EXPECT_EQ(n.situacao, "AUTORIZADA") << n.cstat << " " << n.xmotivo << "\n" << progresso;
        EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id)), "A")
            << progresso;
    }
    EXPECT_EQ(progresso.find("EXCEPTION"), std::string::npos) << progresso;
}

// Company 1's register 67000 through the coupon engine, on the point-of-sale
// connection the application registers: coupon 67002 goes to the demo's
// manager, which sends it to the authority as an NFC-e and keeps its
// answer; the coupon comes back authorised with the authority's protocol,
// and coupon 67003, left in processing by a send the manager never got, is
// sent again and authorised.
TEST_F(GerenciadorDemo, Register67000sCouponIsAuthorisedByTheAuthorityThroughTheManager) {
    auto sessao = loja->NewSession();
    db::Database pdv("PDV_Demo", "ORACLE");
    pdv.Adopt(sessao.get());
    db::RegisterConnection("Global_Library", pdv);
    rtl::ScopeExit fim([] { db::UnregisterConnection("Global_Library"); });
    Executa("UPDATE KORVA_PDV.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = '" + std::to_string(gerenciador->Porta()) +
            "' WHERE CODIGO_EMPRESA = 1");
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 2);
    auto* tela = dynamic_cast<TF_eDoc*>(motor);
    ASSERT_NE(tela, nullptr);
    TeDocCupom& cupom = *tela->Cupom;
    cupom.setarParametrosEDocNFCe(1, tcDBE, 67000, oePDV);
    ui::ColorLog fita(nullptr);
    const bool enviado = cupom.EnviarNFCe(67002, &fita, TFormaEmissao{1, "Normal", ""}, teNFCE);
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 67002");
    const auto n = nfe->Consulta(chave);
    EXPECT_EQ(n.situacao, "AUTORIZADA") << n.cstat << " " << n.xmotivo << "\n" << fita.Text();
    EXPECT_TRUE(enviado) << fita.Text();
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 67002"),
              "A " + n.nprotenvio) << fita.Text();
    // 67003: the manager never got it; sent again, it is authorised.
    ui::ColorLog fitaReenvio(nullptr);
    EXPECT_TRUE(cupom.ReenviarNFCe(67003, &fitaReenvio, TFormaEmissao{1, "Normal", ""}, "DEMO", teNFCE, 0))
        << fitaReenvio.Text();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 67003"), "A") << fitaReenvio.Text();
}

// The demo's authorised manifest 43 of company 2 is known to the demo's
// manager: "Encerra" on the MDF-e tab closes it, in green, and stores it
// closed with the manager's protocol.
TEST_F(GerenciadorDemo, Company2sAuthorisedManifestIsClosedThroughTheDemosManager) {
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, 86102)");
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    std::vector<ui::ColorLog::Line> linhas;
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 2);
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        Clica(e, e.btnEncerra);
        for (int i = 0; i < e.RichProgresso->Count(); ++i) linhas.push_back(e.RichProgresso->Lines(i));
        f.Close();
    });
    motor->gerenciarMDFe();
    std::string log;
    bool verde = false, vermelho = false;
    for (const auto& l : linhas) {
        log += l.Text + "\n";
        verde = verde || (l.Color == ui::clGreen && l.Text.find("encerramento registrado") != std::string::npos);
        vermelho = vermelho || (l.Color == ui::clRed && !l.Text.empty());
    }
    EXPECT_TRUE(verde) << log;
    EXPECT_FALSE(vermelho) << log;
    const std::string chave = "41261211222333000262580010000000431000861022";
    ASSERT_TRUE(mdfe->Existe(chave));
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE || ' ' || NUMERO_PROTOCOLO_ENCERRAMENTO FROM KORVA_FIS.MDFE"
                    " WHERE ID_MDFE = 86102"),
              "E " + mdfe->Consulta(chave).nprotenc);
}
