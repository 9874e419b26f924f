// "Cancela" on the in-process screen against the loopback tax authority:
// the question, the dialog TF_eDocNFeCancelamento and the signed
// cancellation event through the screen's components; the note cancelled
// only when the authority says so, its server side run once; the refusals
// of the selection and of one document; the NFC-e's coupon and the CT-e's
// own event; the dialog's motive, reception and box transfer on a load.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "logistics/U_IntegracaoMonitoramento.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"
#include "platform/ui/application.h"
#include "support/peer_sivira.h"
#include "support/recusa_scan.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace cancelamento_nativo {

const char* const kJustificativaNativa = "Erro na emissao da nota fiscal";

// Company 1 (SC, CNPJ 12.345.678/0001-95): keys of model 55, 65 and 57.
std::string ChaveNativa(int numero, const char* modelo = "55") {
    const std::string n = std::to_string(numero);
    return std::string("42261212345678000195") + modelo + "001" + std::string(9 - n.size(), '0') + n + "1000000010";
}

class CancelamentoNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-cancelamento-nativo-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz = std::make_unique<peers::SefazTeste>(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
        sefaz->PastaXmlDestinatario = (pasta / "xml").string();
        sefaz->Start();
        for (const char* secao : {"NFe", "NFCe", "CTe"})
            sefaz->EscreveConfiguracao((pasta / (std::string(secao) + ".ini")).string(), secao, "SC");
        relogio.SetNow(rtl::SystemClock().Now());
    }
    void TearDown() override {
        BaseNativa::TearDown();
        sefaz.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // An authorised exit NF-e of company 1 with the authority's protocol.
    void Nota(int id, int numero, const std::string& situacao = "A", const char* modelo = "55") {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, NUMERO_PROTOCOLO,"
                " DATA_CRIACAO) VALUES (" + std::to_string(id) + ", '" + ChaveNativa(numero, modelo) + "', 1, 1, 1, '" +
                situacao + "', 1, " + std::to_string(numero) + ", '1', 'FRIGORIFICO CLIENTE', 10, '142260" +
                std::string(9 - std::to_string(numero).size(), '0') + std::to_string(numero) + "', TRUNC(SYSDATE))");
    }
    std::string Coluna(int id, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    int Cancelamentos(int id) {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = " +
                               std::to_string(id)));
    }
    bool Mensagem(const std::string& parte) {
        for (const auto& m : runner.Messages())
            if (m.Text.find(parte) != std::string::npos) return true;
        return false;
    }
    void Aponta(TF_eDoc_Nativo& t) {
        t.spdNFe->LoadConfig((pasta / "NFe.ini").string());
        t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        t.spdCTe->LoadConfig((pasta / "CTe.ini").string());
        t.spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
    }
    // "Cancela" on the register's one note, the question answered Yes and
    // the dialog handled by `dialogo` (which ends it with a button).
    void Cancela(int id, const std::function<void(TF_eDocNFeCancelamento&)>& dialogo, std::string* log = nullptr) {
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) { dialogo(static_cast<TF_eDocNFeCancelamento&>(f)); });
        NaTela(id, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            try {
                ui::Application->UserClick(t.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            if (log) *log = t.RichProgresso->Text();
        });
    }
    // The NF-e events go to `url`, with a short wait for their answer.
    void EventoEm(const std::string& url) {
        const fs::path ini = pasta / "NFe.ini";
        std::ifstream in(ini);
        std::string linha, texto;
        while (std::getline(in, linha)) {
            if (linha.rfind("AN.NFeRecepcaoEvento=", 0) == 0) linha = "AN.NFeRecepcaoEvento=" + url;
            if (linha.rfind("TimeOut=", 0) == 0) linha = "TimeOut=1500";
            texto += linha + "\n";
        }
        in.close();
        std::ofstream(ini, std::ios::trunc) << texto;
    }
    static void Confirma(TF_eDocNFeCancelamento& d, const std::string& texto = kJustificativaNativa) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, texto);
        ui::Application->UserClick(d.B_Sair);
    }
    // The event's dhEvento claims the server clock's instant, written in the
    // zone of the issuer's state (SC: Brasília's) with that zone's offset,
    // whatever the machine's zone and hour.
    static void EsperaMomentoDoServidor(const std::string& dhEvento) {
        rtl::TDateTime parede = 0;
        int fuso = 0;
        bool comFuso = false;
        ASSERT_TRUE(rtl::TryISO8601ToDate(dhEvento, parede, &fuso, &comFuso) && comFuso) << dhEvento;
        const rtl::TDateTime instante = rtl::IncMinute(parede, -fuso);
        EXPECT_LT(std::abs(rtl::SecondsBetween(instante, rtl::LocalToUTC(DataHoraServidor()))), 5) << dhEvento;
        EXPECT_EQ(dhEvento, rtl::ISO8601InZone(instante, "America/Sao_Paulo"));
    }
    // A date of the store as the clock's moment of the authority's answer.
    std::string MomentoDaResposta() { return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()); }
    static void Ok(TF_eDocNFeCancelamento& d) {
        try {
            ui::Application->UserClick(d.B_Sair);
        } catch (const rtl::EAbort&) {
        }
    }

    fs::path pasta;
    std::unique_ptr<peers::SefazTeste> sefaz;
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
};

TEST_F(CancelamentoNativo, AnAcceptedEventCancelsTheNoteWithItsProtocolDateAndEventAndRunsTheServerSideOnce) {
    Nota(98801, 801);
    std::string log;
    Cancela(98801, [](TF_eDocNFeCancelamento& d) { Confirma(d); }, &log);

    const auto eventos = sefaz->Eventos();
    ASSERT_EQ(eventos.size(), 1u) << log;
    EXPECT_TRUE(eventos[0].ErrosEsquema.empty()) << eventos[0].ErrosEsquema[0];
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_EQ(eventos[0].TipoEvento, "110111");
    EXPECT_EQ(eventos[0].Chave, ChaveNativa(801));
    EXPECT_EQ(eventos[0].Protocolo, "142260000000801");
    EXPECT_EQ(eventos[0].Justificativa, kJustificativaNativa);
    EXPECT_EQ(Coluna(98801, "SITUACAO"), "C");
    EXPECT_EQ(Coluna(98801, "PROTOCOLO_CANCELAMENTO"), sefaz->ProtocoloCancelamento(ChaveNativa(801)));
    EsperaMomentoDoServidor(eventos[0].DataHora);
    // The authority's moment of registration, kept as the machine's wall time.
    EXPECT_EQ(Coluna(98801, "TO_CHAR(DATA_CANCELAMENTO_NFE, 'DD/MM/YYYY HH24:MI:SS')"), MomentoDaResposta());
    // The event as the component kept it in its "-caneve.xml".
    const std::string xml = Coluna(98801, "XML_CANCELAMENTO");
    EXPECT_NE(xml.find("<procEventoNFe"), std::string::npos) << xml;
    EXPECT_NE(xml.find(kJustificativaNativa), std::string::npos);
    EXPECT_TRUE(fs::exists(pasta / "xml" / (ChaveNativa(801) + "-caneve.xml")));
    EXPECT_EQ(Coluna(98801, "USUARIO_TRANSMISSAO"), "DEMO");
    EXPECT_EQ(Cancelamentos(98801), 1);
    EXPECT_EQ(Valor("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 98801"),
              kJustificativaNativa);
    EXPECT_NE(log.find("Cancelamento de NF-e homologado"), std::string::npos) << log;
    EXPECT_EQ(Valor("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
}

TEST_F(CancelamentoNativo, TheAuthoritysAnswerDecidesAndARefusalUndoesTheServerSide) {
    struct Caso {
        const char* status;
        bool consultaIlegivel;
        const char* situacao;
        int cancelamentos;
        const char* linha;  // in the log
    } casos[] = {
        {"135", false, "C", 1, "Cancelamento de NF-e homologado"},
        // The situation query cannot be read: the event's 135 stands in.
        {"135", true, "C", 1, "Evento registrado e vinculado a NF-e"},
        {"155", false, "C", 1, "Cancelamento de NF-e homologado"},
        // Refused: the note stays authorised, as the authority has it.
        {"218", false, "A", 0, "Rejeição: NF-e já está cancelada na base de dados da SEFAZ"},
    };
    int numero = 810;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.status) + (c.consultaIlegivel ? " ilegível" : ""));
        const int id = 98000 + ++numero;
        Nota(id, numero);
        sefaz->StatusEventoPorChave[ChaveNativa(numero)] = c.status;
        if (c.consultaIlegivel) sefaz->ConsultaIlegivelPorChave.insert(ChaveNativa(numero));
        std::string log;
        Cancela(id, [](TF_eDocNFeCancelamento& d) { Confirma(d); }, &log);
        EXPECT_EQ(Coluna(id, "SITUACAO"), c.situacao);
        EXPECT_EQ(Cancelamentos(id), c.cancelamentos);
        EXPECT_NE(log.find(c.linha), std::string::npos) << log;
        if (c.cancelamentos) {
            EXPECT_EQ(Coluna(id, "PROTOCOLO_CANCELAMENTO"), sefaz->ProtocoloCancelamento(ChaveNativa(numero)));
            EXPECT_EQ(Coluna(id, "TO_CHAR(DATA_CANCELAMENTO_NFE, 'DD/MM/YYYY HH24:MI:SS')"), MomentoDaResposta());
        } else {
            EXPECT_EQ(Coluna(id, "PROTOCOLO_CANCELAMENTO"), "<null>");
        }
    }
}

TEST_F(CancelamentoNativo, TheJustificationNeedsFifteenCharactersAndSairCancelsNothing) {
    Nota(98802, 802);
    // Fourteen characters, bare or padded with blanks to pass an untrimmed
    // count: the authority counts them without the blanks, and so does the dialog.
    for (const char* curta : {"Erro de digit.", "Erro de digit.        "}) {
        SCOPED_TRACE(curta);
        bool recusou = false, aberto = false;
        Cancela(98802, [&](TF_eDocNFeCancelamento& d) {
            ui::Application->UserType(d.MemoJustificativaCancelamento, curta);
            Ok(d);
            recusou = Mensagem("A justificativa deve conter mais de 15 caracteres!");
            aberto = d.Visible();
            ui::Application->UserClick(d.SpeedButton3);
        });
        EXPECT_TRUE(recusou);
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(sefaz->Eventos().empty());
        EXPECT_EQ(Coluna(98802, "SITUACAO"), "A");
        EXPECT_EQ(Cancelamentos(98802), 0);
        runner.ClearRecord();
    }

    runner.ClearRecord();
    Cancela(98802, [](TF_eDocNFeCancelamento& d) { Confirma(d, "Erro de digita."); });
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    EXPECT_EQ(sefaz->Eventos()[0].Justificativa, "Erro de digita.");
    EXPECT_EQ(Coluna(98802, "SITUACAO"), "C");
}

// A justification padded with blanks past the dialog (the dialog refuses it
// first, TheJustificationNeedsFifteenCharactersAndSairCancelsNothing) is
// refused by the fiscal layer before anything is sent, and the note, taken
// into processing for the event, is authorised again.
TEST_F(CancelamentoNativo, APaddedJustificationIsRefusedBeforeTheEventAndTheNoteStaysAuthorised) {
    const std::string acolchoada = "Erro de digit.        ";  // 14 characters and blanks
    Nota(98803, 803);
    std::string log;
    NaTela(98803, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        t.vCancelamentoConfirmado = true;
        t.vDadosCancelamento.justificativa = acolchoada;
        EXPECT_THROW(t.cancelarNFe(98803), rtl::Exception);
        log = t.RichProgresso->Text();
    });
    EXPECT_TRUE(sefaz->Pedidos().empty());
    EXPECT_EQ(Coluna(98803, "SITUACAO"), "A") << log;
    EXPECT_EQ(Cancelamentos(98803), 0);
    EXPECT_EQ(Coluna(98803, "NUMERO_PROTOCOLO"), "142260000000803");
}

// An event that never reached the authority (no connection, the TLS
// handshake refused) leaves the note authorised; one that went out and
// whose answer never came stays in processing, says so, and "Resolve" asks
// the authority by key: the authorisation it confirms keeps the note's own
// protocol and date, and an answer that knows nothing of a note with a
// protocol keeps it as it was, saying why.
TEST_F(CancelamentoNativo, AnEventThatNeverLeftKeepsTheNoteAuthorisedAndOneLeftUnansweredIsResolvedByKey) {
    const int fechada = [] {
        peers::LoopbackPeer p;
        p.Start();
        const std::string url = p.BaseUrl();
        return std::stoi(url.substr(url.rfind(':') + 1));
    }();
    const auto& pki = peers::SharedPki();
    peers::LoopbackPeer impostor(peers::TlsOptions{pki.RogueServerCert.string(), pki.RogueServerKey.string(), ""});
    impostor.Start();
    peers::LoopbackPeer calado;  // takes the request and never answers
    calado.SetScript([&calado](const peers::RecordedRequest&) {
        calado.Hold().Wait();
        return peers::Reply{500, ""};
    });
    calado.Start();
    struct Caso {
        const char* oQue;
        std::string url;
        const char* situacao;
        bool pendente;  // the log says it may have arrived
    } casos[] = {
        {"no connection", "https://127.0.0.1:" + std::to_string(fechada) + "/NFeRecepcaoEvento", "A", false},
        {"the TLS handshake refused", impostor.BaseUrl() + "/NFeRecepcaoEvento", "A", false},
        {"a time-out after the request went out", calado.BaseUrl() + "/NFeRecepcaoEvento", "P", true},
    };
    int numero = 840;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        const int id = 98000 + ++numero;
        Nota(id, numero);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_AUTORIZACAO = TRUNC(SYSDATE) - 1 + 10 / 24"
                " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        EventoEm(c.url);
        std::string log;
        Cancela(id, [](TF_eDocNFeCancelamento& d) { Confirma(d); }, &log);
        EXPECT_EQ(Coluna(id, "SITUACAO"), c.situacao) << log;
        EXPECT_EQ(Cancelamentos(id), 0);
        EXPECT_EQ(log.find("pode ter chegado à SEFAZ") != std::string::npos, c.pendente) << log;
        EXPECT_TRUE(Mensagem("Ocorreu um erro durante o cancelamento da NFe."));
        runner.ClearRecord();
    }
    EXPECT_EQ(calado.RequestCount(), 1u);
    EXPECT_EQ(impostor.RequestCount(), 0u);
    calado.Hold().Release();

    // "Resolve" on the note left in processing: the authority confirms its
    // authorisation under the note's own protocol.
    const int pendente = 98843;
    const std::string data = Coluna(pendente, "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')");
    sefaz->ProtocoloNFe = "142260000000843";
    relogio.SetNow(rtl::IncHour(relogio.Now(), 1));
    std::string log;
    NaTela(pendente, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        ui::Application->UserClick(t.btnResolve);
        log = t.RichProgresso->Text();
    });
    EXPECT_EQ(Coluna(pendente, "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(pendente, "NUMERO_PROTOCOLO"), "142260000000843");
    EXPECT_EQ(Coluna(pendente, "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"), data);
    EXPECT_NE(log.find("a nota continua autorizada"), std::string::npos) << log;

    // An authority that does not know it (217) leaves it as it was.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = " + std::to_string(pendente));
    sefaz->StatusNFe = "217";
    NaTela(pendente, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        ui::Application->UserClick(t.btnResolve);
        log = t.RichProgresso->Text();
    });
    EXPECT_EQ(Coluna(pendente, "SITUACAO || ' ' || NUMERO_PROTOCOLO"), "P 142260000000843") << log;
    EXPECT_NE(log.find("Código 217"), std::string::npos) << log;
    EXPECT_NE(log.find("tem o protocolo 142260000000843 e foi mantida como estava"), std::string::npos) << log;
}

TEST_F(CancelamentoNativo, TheCheckRefusesTheSelectionOrLeavesANoteWithAReturnOccurrenceOut) {
    // Two authorised notes of one order each; the second's order has a
    // return occurrence report.
    Nota(98803, 803);
    Nota(98804, 804);
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_PEDIDO) VALUES (98804, 1, 804, 98804, 98804)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 1, 98804)");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 123 WHERE ID_NOTA_FISCAL = 98804");
    NaTela(98803, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (int n : {98803, 98804}) InsereClausulaIn(1, rtl::Variant(n));
        t.Q_NFeSelecionada->Close();
        t.Q_NFeSelecionada->Open();
        t.verificaSelecaoCancelamento(*t.Q_NFeSelecionada);
        EXPECT_TRUE(Mensagem("Nota fiscal [00000123] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
        // An exit note among them: the dialog is told so.
        EXPECT_EQ(t.vTipoDocumentoCancelamento, "1");
        runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) { Confirma(static_cast<TF_eDocNFeCancelamento&>(f)); });
        F_eDocNFeCancelamento = new TF_eDocNFeCancelamento(ui::Application, t.Q_NFeSelecionada, t.Q_ParametrosVendas,
                                                           false, [&t](ui::Component* s) { t.InformacoesDoCancelamento(s); });
        t.gerenciaCancelamento(*t.Q_NFeSelecionada);
        F_eDocNFeCancelamento->Free();
        F_eDocNFeCancelamento = nullptr;
    });
    EXPECT_EQ(Coluna(98803, "SITUACAO"), "C");
    EXPECT_EQ(Coluna(98804, "SITUACAO"), "A");
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    EXPECT_EQ(sefaz->Eventos()[0].Chave, ChaveNativa(803));

    // The refusals of the check: each a warning, nothing asked further.
    struct Caso {
        const char* oQue;
        std::function<void(TF_eDoc_Nativo&)> prepara;
        const char* aviso;
    } casos[] = {
        {"a note in typing",
         [&](TF_eDoc_Nativo&) { Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 98805"); },
         "Não é permitido o cancelamento da(s) nota(s) 805 pois somente é permitido o cancelamento de notas fiscais "
         "Autorizadas! "},
        {"a closed slaughter apuration", [](TF_eDoc_Nativo& t) { t.V_ValidaSigSifApuracaoFechamentoAbate = true; },
         "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja "
         "necessário reabra a apuração.!"},
        {"ICMS payment guides", [](TF_eDoc_Nativo& t) { t.V_ExistGuiaRecolhimento = true; },
         "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
         "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
         "cancelamento."},
    };
    Nota(98805, 805);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        NaTela(98805, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            c.prepara(t);
            EXPECT_THROW(t.cancelarFacade(), rtl::EAbort);
            EXPECT_TRUE(t.btnCancela->Enabled());
        });
        EXPECT_TRUE(Mensagem(c.aviso));
        EXPECT_FALSE(Mensagem("Deseja realmente Cancelar esta(s) NFe(s)?"));
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 98805");
    }
    EXPECT_EQ(sefaz->Eventos().size(), 1u);
}

// An adjustment entry note opened alone is held by the ICMS payment guides
// of its settlement's cattle purchase order; a note of another origin is not.
TEST_F(CancelamentoNativo, AnAdjustmentNoteWhoseOrderHasIcmsGuidesIsRefusedWhenOpenedAlone) {
    Nota(98808, 808);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = 988080 WHERE ID_NOTA_FISCAL = 98808");
    Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (988, 9880, 1)");
    Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO_NOTA) VALUES (988, 988, 988080, 'P')");
    Executa("INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO)"
            " VALUES (1, 1)");
    Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, ID_ORDEM_COMPRA_GADO,"
            " NUMERO_GUIA) VALUES (988, 9880, 'GR-988')");
    const char* const guias =
        "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
        "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
        "cancelamento.";
    for (const char* origem : {"FE", "F"}) {
        SCOPED_TRACE(origem);
        const bool recusa = std::string(origem) == "FE";
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET ORIGEM = '") + origem + "' WHERE ID_NOTA_FISCAL = 98808");
        runner.ClearRecord();
        bool dialogo = false;
        Cancela(98808, [&](TF_eDocNFeCancelamento& d) {
            dialogo = true;
            d.Close();
        });
        EXPECT_EQ(Mensagem(guias), recusa);
        EXPECT_EQ(dialogo, !recusa);
        EXPECT_EQ(Coluna(98808, "SITUACAO"), "A");
    }
    EXPECT_TRUE(sefaz->Eventos().empty());
}

TEST_F(CancelamentoNativo, ANoteOfAnAuthorisedMdfeOrNoLongerAuthorisedIsLeftAlone) {
    Nota(98806, 806);
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (98806, 'A')");
    Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (98806, 98806, 98806)");
    Nota(98807, 807);
    NaTela(98806, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        t.vCancelamentoConfirmado = true;
        t.vDadosCancelamento.justificativa = kJustificativaNativa;
        t.cancelarNFe(98806);
        EXPECT_TRUE(Mensagem("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a "
                             "situação \"Autorizado\"!"));
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 98807");
        t.cancelarNFe(98807);
        EXPECT_TRUE(Mensagem("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação "
                             "\"Autorizada\"!"));
    });
    EXPECT_TRUE(sefaz->Eventos().empty());
    EXPECT_EQ(Coluna(98806, "SITUACAO"), "A");
    EXPECT_EQ(Cancelamentos(98806) + Cancelamentos(98807), 0);
}

// A caller that holds a transaction keeps it: each cancellation works in a
// savepoint of it, and nothing is committed until the caller commits.
TEST_F(CancelamentoNativo, InsideTheCallersTransactionNothingIsCommittedAndTheTransactionStaysOpen) {
    struct Caso {
        const char* status;
        const char* situacao;  // inside the caller's transaction
        int cancelamentos;
    } casos[] = {{"135", "C", 1}, {"218", "A", 0}};
    int numero = 830;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const int id = 98000 + ++numero;
        Nota(id, numero);
        sefaz->StatusEventoPorChave[ChaveNativa(numero)] = c.status;
        bool aberta = false;
        std::string situacao;
        int cancelamentos = -1;
        NaTela(id, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            t.vCancelamentoConfirmado = true;
            t.vDadosCancelamento.justificativa = kJustificativaNativa;
            database->StartTransaction();
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NOME_DEST = 'DO DONO' WHERE ID_NOTA_FISCAL = " +
                    std::to_string(id));
            t.cancelarNFe(id);
            aberta = database->InTransaction();
            situacao = Coluna(id, "SITUACAO || ' ' || NOME_DEST");
            cancelamentos = Cancelamentos(id);
            database->Rollback();
        });
        EXPECT_TRUE(aberta);
        EXPECT_EQ(situacao, std::string(c.situacao) + " DO DONO");
        EXPECT_EQ(cancelamentos, c.cancelamentos);
        EXPECT_EQ(sefaz->Eventos().size(), static_cast<size_t>(numero - 830));
        // The caller's rollback takes everything back: nothing was committed.
        EXPECT_EQ(Coluna(id, "SITUACAO || ' ' || NOME_DEST"), "A FRIGORIFICO CLIENTE");
        EXPECT_EQ(Cancelamentos(id), 0);
    }
}

// No mode of the screen is SCAN: a note sent in SCAN is refused before the
// dialog and nothing goes to the authority.
TEST_F(CancelamentoNativo, ANoteSentInScanIsRefusedBeforeTheDialog) {
    Nota(98840, 840);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 3 WHERE ID_NOTA_FISCAL = 98840");
    bool dialogo = false;
    Cancela(98840, [&](TF_eDocNFeCancelamento& d) {
        dialogo = true;
        Confirma(d);
    });
    EXPECT_FALSE(dialogo);
    teste::EsperaRecusaScan(runner, "NFe");
    EXPECT_TRUE(sefaz->Eventos().empty());
    EXPECT_EQ(Coluna(98840, "SITUACAO"), "A");
    EXPECT_EQ(Cancelamentos(98840), 0);
}

// An NFC-e: its coupon is marked cancelled in the same unit of work as the
// event, and the note is not taken into processing first.
TEST_F(CancelamentoNativo, AnNFCeMarksItsCouponInTheUnitOfTheEvent) {
    for (const char* status : {"135", "218"}) {
        SCOPED_TRACE(status);
        const bool aceito = std::string(status) == "135";
        const int id = aceito ? 98808 : 98809, numero = aceito ? 808 : 809;
        Nota(id, numero, "A", "65");
        Executa("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, SITUACAO) VALUES (" +
                std::to_string(id) + ", 1, " + std::to_string(numero) + ", 'A')");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " ID_CUPOM) VALUES (" + std::to_string(id) + ", 1, " + std::to_string(numero) + ", " +
                std::to_string(id) + ", " + std::to_string(id) + ")");
        sefaz->StatusEventoPorChave[ChaveNativa(numero, "65")] = status;
        NaTela(id, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            t.FIs_NFCe = true;
            if (!t.spdNFCe) t.spdNFCe = new fiscal::TspdNFCe(&t);
            t.spdNFCe->LoadConfig((pasta / "NFCe.ini").string());
            t.spdNFCe->SenhaCertificado = peers::SharedPki().P12Password;
            t.vCancelamentoConfirmado = true;
            t.vDadosCancelamento.justificativa = kJustificativaNativa;
            t.cancelarNFe(id);
        });
        const std::string cupom = Valor("SELECT SITUACAO || ' ' || NVL(CANCELAMENTO_MOTIVO, '-') || ' ' ||"
                                        " NVL(CANCELAMENTO_USER, '-') FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = " +
                                        std::to_string(id));
        EXPECT_EQ(cupom, aceito ? std::string("C ") + kJustificativaNativa + " DEMO" : std::string("A - -"));
        EXPECT_EQ(Coluna(id, "SITUACAO"), aceito ? "C" : "A");
        EXPECT_EQ(Cancelamentos(id), aceito ? 1 : 0);
    }
}

class CancelamentoCTeNativo : public CancelamentoNativo {
protected:
    void SetUp() override {
        CancelamentoNativo::SetUp();
        Nota(98810, 810);
        Executa("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA)"
                " VALUES (98801, 'FRETE', 0)");
        Executa("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA)"
                " VALUES (98802, 'FRETE DE TERCEIRO', 1)");
    }
    void CTe(int id, int numero, int categoria = 98801) {
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, CHAVE_ACESSO, SITUACAO, CODIGO_EMPRESA,"
                " ID_CATEGORIA_CTE, NUMERO_PROTOCOLO) VALUES (" + std::to_string(id) + ", " + std::to_string(numero) +
                ", '" + ChaveNativa(numero, "57") + "', 'A', 1, " + std::to_string(categoria) + ", '342260000000" +
                std::to_string(numero) + "')");
    }
    std::string CTeColuna(int id, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIS.CTE WHERE ID_CTE = " + std::to_string(id));
    }
    void CancelaCTe(int id, std::string* erro = nullptr) {
        NaTela(98810, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            t.vCancelamentoConfirmado = true;
            t.vDadosCancelamento.justificativa = kJustificativaNativa;
            try {
                t.cancelarCTe(id);
            } catch (const std::exception& e) {
                if (erro) *erro = e.what();
            }
        });
    }
};

TEST_F(CancelamentoCTeNativo, TheCTeEventDecidesItsCancellation) {
    CTe(98811, 811);
    CancelaCTe(98811);
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    EXPECT_TRUE(sefaz->Eventos()[0].ErrosEsquema.empty()) << sefaz->Eventos()[0].ErrosEsquema[0];
    EXPECT_TRUE(sefaz->Eventos()[0].AssinaturaValida);
    EXPECT_EQ(sefaz->Eventos()[0].Protocolo, "342260000000811");
    EsperaMomentoDoServidor(sefaz->Eventos()[0].DataHora);
    EXPECT_EQ(CTeColuna(98811, "SITUACAO || ' ' || NUMERO_PROTOCOLO_CANCELAMENTO || ' ' || JUSTIFICATIVA_CANCELAMENTO"
                               " || ' ' || USUARIO_CANCELAMENTO || ' ' || TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"),
              "C " + sefaz->ProtocoloCancelamento(ChaveNativa(811, "57")) + " " + kJustificativaNativa +
                  " DEMO " + MomentoDaResposta());
    EXPECT_NE(CTeColuna(98811, "XML_CANCELAMENTO").find("retEventoCTe"), std::string::npos);

    // A refusal is raised with the authority's text; nothing is written and
    // the CT-e stays authorised.
    CTe(98812, 812);
    sefaz->StatusEventoPorChave[ChaveNativa(812, "57")] = "218";
    std::string erro;
    CancelaCTe(98812, &erro);
    EXPECT_EQ(erro, "Rejeição: CT-e já está cancelado na base de dados da SEFAZ");
    EXPECT_TRUE(Mensagem("Ocorreu um erro durante o cancelamento da CTe."));
    EXPECT_EQ(CTeColuna(98812, "SITUACAO || ' ' || NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-') || ' ' ||"
                               " NVL(USUARIO_CANCELAMENTO, '-')"),
              "A - -");
}

TEST_F(CancelamentoCTeNativo, AReceivedReceivableOrAnAuthorisedMdfeKeepsTheCTeAndOneIssuedOutsideIsCancelledHere) {
    CTe(98813, 813);
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR_PAGO)"
            " VALUES (98813, 1, 0)");
    Executa("INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (98813, 98813)");
    // Unpaid: nothing stops it; a partial payment does.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR_PAGO = 10 WHERE SEQUENCIAL_TITULO_RECEBER = 98813");
    CancelaCTe(98813);
    EXPECT_TRUE(Mensagem("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele "
                         "a baixa do Titulo se quiser continuar o Cancelamento!"));
    CTe(98814, 814);
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (98814, 'A')");
    Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (98814, 98814, 98814)");
    CancelaCTe(98814);
    EXPECT_TRUE(Mensagem("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação "
                         "\"Autorizado\"!"));
    EXPECT_EQ(CTeColuna(98813, "SITUACAO") + CTeColuna(98814, "SITUACAO"), "AA");

    // Issued outside the system: no event, the server's cancellation kept.
    CTe(98815, 815, 98802);
    CancelaCTe(98815);
    EXPECT_TRUE(sefaz->Eventos().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 98815"), "1");
}

}  // namespace cancelamento_nativo

// ---- an invoice of a load shipped with the reader

namespace cancelamento_nativo {

class CancelamentoCargaNativo : public CancelamentoNativo {
protected:
    // Load 89301's invoice 98901 of order 9301, three boxes read for its
    // one item; order 9302 approved on load 89302, an item of the same
    // product and no box yet.
    void SetUp() override {
        CancelamentoNativo::SetUp();
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (89301, 'FRIGORIFICO CLIENTE')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (89301, 7731,"
                " 'PICANHA RESFRIADA')");
        for (int r : {89301, 89302})
            Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, EXPEDIDO) VALUES (" +
                    std::to_string(r) + ", " + std::to_string(r) + ", 0)");
        Pedido(9301, 'F', 89301);
        Pedido(9302, 'A', 89302);
        Item(93011, 9301, 1);
        Item(93021, 9302, 0);
        for (int i = 1; i <= 3; ++i) Caixa(930100 + i, 93011);
        NotaDaCarga(98901, 9301, 9301);
    }
    void Pedido(int pedido, char situacao, int romaneio) {
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " SITUACAO, SEQUENCIAL_ROMANEIO) VALUES (" + std::to_string(pedido) + ", " + std::to_string(pedido) +
                ", 1, 89301, '" + std::string(1, situacao) + "', " + std::to_string(romaneio) + ")");
    }
    void Item(int item, int pedido, int expedido) {
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " MODO_EMBARQUE, EXPEDIDO) VALUES (" + std::to_string(item) + ", " + std::to_string(pedido) +
                ", 89301, 'L', " + std::to_string(expedido) + ")");
    }
    void Caixa(int id, int item) {
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
                " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (" + std::to_string(id) + ", " + std::to_string(item) +
                ", 'CX" + std::to_string(id) + "', 89301, 1, 20.5)");
    }
    void NotaDaCarga(int id, int numero, int pedido) {
        Nota(id, numero);
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(id) + ", 1, " +
                std::to_string(numero) + ", " + std::to_string(id) + ", 89301, " + std::to_string(pedido) + ")");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = " + std::to_string(id) +
                " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    // A closed (or open) physical reception of the invoice's goods.
    void Recepcao(int id, int nota, bool encerrada = true) {
        Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO,"
                " DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (" + std::to_string(id) + ", 1, 'N', " +
                (encerrada ? "SYSDATE" : "NULL") + ", " + std::to_string(nota) + ")");
        Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(id) + ")");
    }
    int CaixasNoPedido(int pedido) {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I"
                               " ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = " +
                               std::to_string(pedido)));
    }
    // "Cancela" on the load's invoices, all marked in the load tab.
    void CancelaNaCarga(const std::function<void(TF_eDocNFeCancelamento&)>& dialogo) {
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) { dialogo(static_cast<TF_eDocNFeCancelamento&>(f)); });
        runner.OnForm("TF_ExportacaoProdutosExpedidos", [](ui::Form& f) { f.Close(); }, 5);
        NoRomaneio(89301, [&](TF_eDoc_Nativo& t) {
            Aponta(t);
            ui::Application->UserClick(t.b_SelecionarTodos);
            try {
                ui::Application->UserClick(t.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            log = t.RichProgresso->Text();
        });
    }
    static void SaiDoCampo(ui::Edit* e, const std::string& texto) {
        e->Clear();
        ui::Application->UserType(e, texto);
        try {
            e->OnExit(e);
        } catch (const rtl::EAbort&) {
        }
    }
    std::string log;
};

TEST_F(CancelamentoCargaNativo, NovoFaturamentoMovesTheBoxesToAFreeOrderBeforeTheEventIsSent) {
    // Order 9303 approved on a shipped load whose other order has boxes.
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, EXPEDIDO) VALUES (89303, 89303, 1)");
    Pedido(9303, 'A', 89303);
    Pedido(9304, 'F', 89303);
    Item(93031, 9303, 0);
    Item(93041, 9304, 1);
    Caixa(930401, 93041);
    bool motivo = false, recusadoAntes = false, transferido = false;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        motivo = d.pnlMotivoCancelamento->Visible() && !d.pnlDocumentosItensLeitor->Visible();
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ui::Application->UserClick(d.rdbNovoFaturamento);
        SaiDoCampo(d.edtPedidoDestino, "9301");
        EXPECT_TRUE(Mensagem("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "));
        SaiDoCampo(d.edtPedidoDestino, "9303");
        EXPECT_TRUE(Mensagem("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido!"));
        EXPECT_TRUE(d.edtPedidoDestino->Text().empty());
        SaiDoCampo(d.edtPedidoDestino, "9302");
        Ok(d);
        recusadoAntes = Mensagem("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição");
        EXPECT_TRUE(d.Visible());
        EXPECT_TRUE(sefaz->Eventos().empty());
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        transferido = d.ckbRealizaTransferencia->Checked();
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(motivo);
    EXPECT_TRUE(recusadoAntes);
    EXPECT_TRUE(transferido);
    EXPECT_EQ(CaixasNoPedido(9301), 0);
    EXPECT_EQ(CaixasNoPedido(9302), 3);
    ASSERT_EQ(sefaz->Eventos().size(), 1u) << log;
    EXPECT_EQ(sefaz->Eventos()[0].Chave, ChaveNativa(9301));
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C");
    EXPECT_EQ(Valor("SELECT MOTIVO_CANCELAMENTO || ' ' || SEQUENCIA_PEDIDO_DESTINO FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                    " WHERE ID_NOTA_FISCAL = 98901"),
              "N 9302");
}

TEST_F(CancelamentoCargaNativo, SairAfterATransferPutsTheBoxesBackAndSendsNothing) {
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ui::Application->UserClick(d.rdbNovoFaturamento);
        SaiDoCampo(d.edtPedidoDestino, "9302");
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        EXPECT_EQ(CaixasNoPedido(9302), 3);
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_EQ(CaixasNoPedido(9301), 3);
    EXPECT_EQ(CaixasNoPedido(9302), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA"), "0");
    EXPECT_TRUE(sefaz->Eventos().empty());
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "A");
    EXPECT_EQ(Cancelamentos(98901), 0);
}

TEST_F(CancelamentoCargaNativo, GivingUpTheSaleAsksForAClosedReceptionWhenTheCompanyRequiresOne) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Recepcao(96001, 98901, false);
    Recepcao(96002, 98901);
    struct Caso {
        const char* recepcao;
        const char* aviso;
    } recusas[] = {
        {"", "ATENÇÃO!"},
        {"96001", "Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado!"},
    };
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        EXPECT_TRUE(d.pnlRecepcaoFisica->Visible());
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        for (const Caso& c : recusas) {
            SCOPED_TRACE(c.recepcao);
            runner.ClearRecord();
            d.edtRecepcaoFisica->Clear();
            ui::Application->UserType(d.edtRecepcaoFisica, c.recepcao);
            Ok(d);
            EXPECT_TRUE(Mensagem(c.aviso));
            EXPECT_TRUE(d.Visible());
        }
        // Leaving the field with the open reception is refused as well.
        runner.ClearRecord();
        SaiDoCampo(d.edtRecepcaoFisica, "96001");
        EXPECT_TRUE(Mensagem(recusas[1].aviso));
        EXPECT_TRUE(sefaz->Eventos().empty());
        d.edtRecepcaoFisica->Clear();
        ui::Application->UserType(d.edtRecepcaoFisica, "96002");
        ui::Application->UserClick(d.B_Sair);
    });
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C");
    EXPECT_EQ(Valor("SELECT MOTIVO_CANCELAMENTO || ' ' || ID_RECEPCAO_FISICA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                    " WHERE ID_NOTA_FISCAL = 98901"),
              "D 96002");
    EXPECT_EQ(CaixasNoPedido(9301), 3);
}

TEST_F(CancelamentoCargaNativo, SeveralReaderInvoicesTakeEachRowsReceptionToItsOwnCancellation) {
    Pedido(9305, 'F', 89301);
    Item(93051, 9305, 1);
    Caixa(930501, 93051);
    NotaDaCarga(98905, 9305, 9305);
    Executa("UPDATE KORVA_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Recepcao(96011, 98901);
    Recepcao(96015, 98905);
    bool grade = false, recusado = false;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        grade = d.pnlDocumentosItensLeitor->Visible() && !d.pnlRecepcaoFisica->Visible() &&
                d.grpBoxVariasNotasSelecionadas->Visible();
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(0, d.cxGrid2Level1NotasFatRecepcaoFisica, "96011"));
        Ok(d);
        recusado = Mensagem("obrigatório informar uma Recepção Física encerrada para Documento Nº 9305,");
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(1, d.cxGrid2Level1NotasFatRecepcaoFisica, "96015"));
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(grade);
    EXPECT_TRUE(recusado);
    EXPECT_EQ(sefaz->Eventos().size(), 2u);
    for (int n : {98901, 98905}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Coluna(n, "SITUACAO"), "C");
        EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MAX(MOTIVO_CANCELAMENTO) || ':' || MAX(ID_RECEPCAO_FISICA)"
                        "  FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = " + std::to_string(n)),
                  "1:D:" + std::to_string(n == 98901 ? 96011 : 96015));
    }
    EXPECT_EQ(CaixasNoPedido(9301), 3);
    EXPECT_EQ(CaixasNoPedido(9305), 1);
}

TEST_F(CancelamentoCargaNativo, NovoFaturamentoOfTwoReaderInvoicesMovesEachRowsBoxesToItsOwnDestination) {
    // Invoice 98905 of order 9305 (one box) on the same load; order 9306
    // approved on load 89304, free like 9302.
    Pedido(9305, 'F', 89301);
    Item(93051, 9305, 1);
    Caixa(930501, 93051);
    NotaDaCarga(98905, 9305, 9305);
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, EXPEDIDO) VALUES (89304, 89304, 0)");
    Pedido(9306, 'A', 89304);
    Item(93061, 9306, 0);
    std::vector<std::string> oferecidos;
    // The first row's destination comes from its search: 9302 is picked.
    runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) oferecidos.push_back(p.Query->Fields(0).AsString());
        ASSERT_TRUE(p.Query->Locate("Nº Pedido Destino", {rtl::Variant(9302)}));
        ui::Application->UserClick(p.B_OK);
    });
    bool grade = false, faltava = false, soLeitura = false;
    std::string destinos;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ui::Application->UserClick(d.rdbNovoFaturamento);
        ui::GridTableView* v = d.cxGrid2Level1NotasFat;
        grade = d.pnlDocumentosItensLeitor->Visible() && !d.pnlPedidoDestino->Visible() &&
                !d.cxGrid2Level1NotasFatRecepcaoFisica->Visible() && d.cxGrid2Level1NotasFatPedidoDestino->Visible() &&
                d.cxGrid2Level1NotasFatTransferencia->Visible() && v->CellShowsButtons(1, d.cxGrid2Level1NotasFatBotaoTransferencia);
        v->ClickCellButton(0, d.cxGrid2Level1NotasFatPedidoDestino);
        v->ClickCellButton(0, d.cxGrid2Level1NotasFatBotaoTransferencia);
        // The second row's destination typed and taken with Enter.
        ASSERT_TRUE(v->EditCell(1, d.cxGrid2Level1NotasFatPedidoDestino, "9306"));
        ui::Application->UserKey(ui::VK_RETURN);
        Ok(d);
        faltava = Mensagem("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição");
        EXPECT_TRUE(d.Visible());
        EXPECT_TRUE(sefaz->Eventos().empty());
        v->ClickCellButton(1, d.cxGrid2Level1NotasFatBotaoTransferencia);
        for (int r : {0, 1})
            destinos += v->DisplayText(r, d.cxGrid2Level1NotasFatPedidoDestino) + ":" +
                        v->Value(r, d.cxGrid2Level1NotasFatTransferencia).AsString() + " ";
        // Only a transfer ticks the box: a click does not.
        soLeitura = !v->IsCheckCell(0, d.cxGrid2Level1NotasFatTransferencia);
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(grade);
    EXPECT_TRUE(faltava);
    EXPECT_TRUE(soLeitura);
    EXPECT_EQ(destinos, "9302:1 9306:1 ");
    // Orders with boxes of their own are not offered.
    EXPECT_NE(std::find(oferecidos.begin(), oferecidos.end(), "9306"), oferecidos.end());
    for (const char* cheio : {"9301", "9305"})
        EXPECT_EQ(std::find(oferecidos.begin(), oferecidos.end(), cheio), oferecidos.end()) << cheio;
    EXPECT_EQ(CaixasNoPedido(9301), 0);
    EXPECT_EQ(CaixasNoPedido(9302), 3);
    EXPECT_EQ(CaixasNoPedido(9305), 0);
    EXPECT_EQ(CaixasNoPedido(9306), 1);
    EXPECT_EQ(sefaz->Eventos().size(), 2u) << log;
    for (int n : {98901, 98905}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Coluna(n, "SITUACAO"), "C");
        EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MAX(MOTIVO_CANCELAMENTO) || ':' || MAX(SEQUENCIA_PEDIDO_DESTINO)"
                        "  FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = " + std::to_string(n)),
                  std::string("1:N:") + (n == 98901 ? "9302" : "9306"));
    }
}

TEST_F(CancelamentoCargaNativo, TheListsReceptionButtonOffersEachInvoicesClosedReceptionsAndWritesTheChosenOne) {
    Pedido(9305, 'F', 89301);
    Item(93051, 9305, 1);
    Caixa(930501, 93051);
    NotaDaCarga(98905, 9305, 9305);
    Executa("UPDATE KORVA_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Recepcao(96031, 98901);
    Recepcao(96032, 98901, false);
    Recepcao(96035, 98905);
    std::vector<std::string> oferecidos;
    runner.OnForm(
        "TF_PesquisaGlobal5",
        [&](ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(f);
            std::string linha;
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) linha += p.Query->Fields(0).AsString() + " ";
            oferecidos.push_back(linha);
            p.Query->First();
            ui::Application->UserClick(p.B_OK);
        },
        2);
    std::string escritos;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        for (int r : {0, 1}) {
            d.cxGrid2Level1NotasFat->ClickCellButton(r, d.cxGrid2Level1NotasFatRecepcaoFisica);
            escritos += d.cxGrid2Level1NotasFat->DisplayText(r, d.cxGrid2Level1NotasFatRecepcaoFisica) + " ";
        }
        ui::Application->UserClick(d.B_Sair);
    });
    // Only the row's own closed reception is offered.
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"96031 ", "96035 "}));
    EXPECT_EQ(escritos, "96031 96035 ");
    for (int n : {98901, 98905}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Coluna(n, "SITUACAO"), "C");
        EXPECT_EQ(Valor("SELECT MOTIVO_CANCELAMENTO || ':' || ID_RECEPCAO_FISICA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                        " WHERE ID_NOTA_FISCAL = " + std::to_string(n)),
                  std::string("D:") + (n == 98901 ? "96031" : "96035"));
    }
}

TEST_F(CancelamentoCargaNativo, AnotherDestinationOnARowTakesItsBoxesBackAndAsksForItsOwnTransfer) {
    Pedido(9305, 'F', 89301);
    Item(93051, 9305, 1);
    Caixa(930501, 93051);
    NotaDaCarga(98905, 9305, 9305);
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, EXPEDIDO) VALUES (89304, 89304, 0)");
    Pedido(9306, 'A', 89304);
    Item(93061, 9306, 0);
    int depoisDaTroca = -1, naOrigem = -1;
    bool pediuTransferencia = false;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ui::Application->UserClick(d.rdbNovoFaturamento);
        ui::GridTableView* v = d.cxGrid2Level1NotasFat;
        ASSERT_TRUE(v->EditCell(0, d.cxGrid2Level1NotasFatPedidoDestino, "9302"));
        ui::Application->UserKey(ui::VK_RETURN);
        v->ClickCellButton(0, d.cxGrid2Level1NotasFatBotaoTransferencia);
        EXPECT_EQ(CaixasNoPedido(9302), 3);
        ASSERT_TRUE(v->EditCell(0, d.cxGrid2Level1NotasFatPedidoDestino, "9306"));
        ui::Application->UserKey(ui::VK_RETURN);
        naOrigem = CaixasNoPedido(9301);
        depoisDaTroca = v->Value(0, d.cxGrid2Level1NotasFatTransferencia).AsInteger();
        ASSERT_TRUE(v->EditCell(1, d.cxGrid2Level1NotasFatPedidoDestino, "9302"));
        ui::Application->UserKey(ui::VK_RETURN);
        v->ClickCellButton(1, d.cxGrid2Level1NotasFatBotaoTransferencia);
        runner.ClearRecord();
        Ok(d);
        pediuTransferencia = Mensagem("restaram itens da expedição pra serem transferidos");
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_EQ(naOrigem, 3);
    EXPECT_EQ(depoisDaTroca, 0);
    EXPECT_TRUE(pediuTransferencia);
    // "&Sair" undid the second row's transfer too.
    EXPECT_EQ(CaixasNoPedido(9301), 3);
    EXPECT_EQ(CaixasNoPedido(9305), 1);
    EXPECT_EQ(CaixasNoPedido(9302) + CaixasNoPedido(9306), 0);
    EXPECT_TRUE(sefaz->Eventos().empty());
}

TEST_F(CancelamentoCargaNativo, AnOpenReceptionTypedIntoTheListIsRefusedAsTheListChanges) {
    Pedido(9305, 'F', 89301);
    Item(93051, 9305, 1);
    Caixa(930501, 93051);
    NotaDaCarga(98905, 9305, 9305);
    Executa("UPDATE KORVA_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Recepcao(96021, 98901, false);
    Recepcao(96022, 98901);
    Recepcao(96025, 98905);
    bool recusado = false;
    CancelaNaCarga([&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        EXPECT_THROW(d.cxGrid2Level1NotasFat->EditCell(0, d.cxGrid2Level1NotasFatRecepcaoFisica, "96021"), rtl::EAbort);
        recusado = Mensagem("Documento Nº 9301, não será possível cancelar a Nota porque a Recepção Física informada "
                            "não foi Encerrado!");
        EXPECT_TRUE(sefaz->Eventos().empty());
        // The refused number left the row; OK now asks for one.
        EXPECT_EQ(d.cxGrid2Level1NotasFat->Value(0, d.cxGrid2Level1NotasFatRecepcaoFisica).AsString(), "");
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(1, d.cxGrid2Level1NotasFatRecepcaoFisica, "96025"));
        Ok(d);
        EXPECT_TRUE(Mensagem("obrigatório informar uma Recepção Física encerrada para Documento Nº 9301,"));
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(0, d.cxGrid2Level1NotasFatRecepcaoFisica, "96022"));
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(recusado);
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C");
    EXPECT_EQ(Valor("SELECT ID_RECEPCAO_FISICA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 98901"),
              "96022");
}

// A load whose trip was reported to the legacy trip-monitoring service
// (layout "R", its carrier monitored): the cancellation of its invoices
// withdraws the trip at the service, which then marks the load cancelled; a
// load that keeps an approved invoice, or a company that does not monitor
// its trips, sends nothing.
class CancelamentoViagemNativo : public CancelamentoCargaNativo {
protected:
    void SetUp() override {
        CancelamentoCargaNativo::SetUp();
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        ConfiguracaoMonitoramentoLegado().Namespace = sivira.Namespace;
        sivira.Start();
        // The trip the service holds for the load, reported earlier.
        sivira.Viagens["89301"] = {57, "<Viagem><Identificador>89301</Identificador></Viagem>"};
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R',"
                " WEB_SERVICE_URL = '" + sivira.Url() + "', WEB_SERVICE_USUARIO = '" + sivira.Usuario +
                "', WEB_SERVICE_SENHA = '" + sivira.Senha + "', CODIGO_CANCELAMENTO = 'ANM-12' WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF,"
                " UTILIZA_SISTEMA_MONITORAMENTO) VALUES (89391, 'FRIOTRANS LTDA', '01.234.567/0001-89', 'SC', 1)");
        Executa("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_EMPRESA = 1, SEQUENCIAL_TRANSPORTADORA = 89391,"
                " STATUS_MONITORAMENTO = 'A', PROTOCOLO_ENVIO_MONI = 57 WHERE SEQUENCIAL_ROMANEIO = 89301");
        // The server's cancellation leaves the exit invoice cancelled.
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 98901");
        // The goods came back: the sale is given up with their closed reception.
        Recepcao(96031, 98901);
    }
    static void Desistencia(TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
        ui::Application->UserType(d.edtRecepcaoFisica, "96031");
        ui::Application->UserClick(d.B_Sair);
    }
    void TearDown() override {
        sivira.Stop();
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        ConfiguracaoMonitoramentoLegado() = TConfiguracaoMonitoramentoLegado{};
        CancelamentoCargaNativo::TearDown();
    }
    std::string Carga() {
        return Valor("SELECT STATUS_MONITORAMENTO || '|' || NVL(USUARIO_CANCELAMENTO_MONI, '-') FROM KORVA_VEN.ROMANEIO"
                     " WHERE SEQUENCIAL_ROMANEIO = 89301");
    }
    teste::PeerSivira sivira;
};

TEST_F(CancelamentoViagemNativo, CancelaWithdrawsTheLoadsReportedTripOnceNoInvoiceIsApproved) {
    CancelaNaCarga(Desistencia);
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C") << log;
    ASSERT_TRUE(sivira.Violacoes().empty()) << sivira.Violacoes().front();
    ASSERT_EQ(sivira.Requests().size(), 1u);
    const std::string& corpo = sivira.Requests()[0].Body;
    EXPECT_NE(corpo.find("<IdViagem>57</IdViagem>"), std::string::npos) << corpo;
    EXPECT_EQ(sivira.Canceladas.count(57), 1u);
    EXPECT_EQ(sivira.Canceladas[57], "ANM-12");
    EXPECT_EQ(Carga(), "C|DEMO");
    EXPECT_NE(log.find("Iniciando o cancelamento da Integração da Viagem..."), std::string::npos) << log;
    EXPECT_NE(log.find("Integração Viagem Cancelada! 57 - Viagem cancelada"), std::string::npos) << log;
}

TEST_F(CancelamentoViagemNativo, ALoadKeepingAnApprovedInvoiceKeepsItsTrip) {
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_ROMANEIO,"
            " SITUACAO) VALUES (98909, 1, 98909, 89301, 'I')");
    CancelaNaCarga(Desistencia);
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C") << log;
    EXPECT_TRUE(sivira.Requests().empty());
    EXPECT_EQ(Carga(), "A|-");
    EXPECT_EQ(log.find("Iniciando o cancelamento da Integração da Viagem..."), std::string::npos) << log;
}

TEST_F(CancelamentoViagemNativo, ACompanyThatDoesNotMonitorItsTripsSendsNothing) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 0 WHERE CODIGO_EMPRESA = 1");
    CancelaNaCarga(Desistencia);
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C") << log;
    EXPECT_TRUE(sivira.Requests().empty());
    EXPECT_EQ(Carga(), "A|-");
}

// The load's invoice of a Supplier Pay customer whose order's billing is at
// the service: its cancellation is passed on once, after the event; an
// invoice already cancelled there is not passed on again and logs nothing.
class CancelamentoSupplierPayNativo : public CancelamentoCargaNativo {
protected:
    void SetUp() override {
        CancelamentoCargaNativo::SetUp();
        Executa("UPDATE KORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2 WHERE CODIGO_CLIENTE = 89301");
        Executa("UPDATE KORVA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'SP-9301' WHERE SEQUENCIAL_PEDIDO = 9301");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 89301 WHERE SEQUENCIAL_NOTA_SAIDA = 98901");
        Recepcao(96041, 98901);
    }
    void Cancela() {
        CancelaNaCarga([](TF_eDocNFeCancelamento& d) {
            ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativaNativa);
            ui::Application->UserType(d.edtRecepcaoFisica, "96041");
            ui::Application->UserClick(d.B_Sair);
        });
    }
    std::string Chamadas() {
        return Valor("SELECT COUNT(*) FROM KORVA.CHAMADA_PROCEDIMENTO"
                     " WHERE PROCEDIMENTO = 'KORVA_VEN.PKG_SUPPLIER_PAY.CANCELARFATURAMENTO' AND ARGUMENTO = 98901");
    }
};

TEST_F(CancelamentoSupplierPayNativo, TheCancelledInvoicesBillingIsCancelledAtSupplierPayOnce) {
    Cancela();
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C") << log;
    EXPECT_EQ(Chamadas(), "1");
    EXPECT_NE(log.find("Supplier Pay - Solicitando Cancelamento ..."), std::string::npos) << log;
    EXPECT_NE(log.find("Supplier Pay - Cancelamento Ok"), std::string::npos) << log;
    EXPECT_NE(Coluna(98901, "SUPPLIER_PAY_DATA_CANCELADA"), "<null>");
}

TEST_F(CancelamentoSupplierPayNativo, AnInvoiceAlreadyCancelledThereIsNotPassedOnAndLogsNothing) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE - 1 WHERE ID_NOTA_FISCAL = 98901");
    Cancela();
    EXPECT_EQ(Coluna(98901, "SITUACAO"), "C") << log;
    EXPECT_EQ(Chamadas(), "0");
    EXPECT_EQ(log.find("Supplier Pay"), std::string::npos) << log;
}

}  // namespace cancelamento_nativo
