// "Envia" and "Resolve" of the shown in-process screen against the loopback
// tax authority, with the clock service standing in for the waits: the
// synchronous and the receipt ways, the protocols as situations, the EPEC
// registration, the refusals before anything goes, the resolve by receipt
// and by key, and the send run's side steps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/U_PlugBoleto.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/registro_boletos_demo.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/report/banded.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/chave_acesso.h"
#include "support/loja.h"
#include "server/store.h"
#include "support/peer_plugboleto.h"
#include "support/retransmissor.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace envio_teste {

// Keys of company 1 (SC, CNPJ 11.222.333/0001-81), series 1, numbers 901 to 903, of the
// notes' issue in December 2026.
const std::string kChaves[] = {"42261211222333000181550010000009011000009019",
                               "42261211222333000181550010000009021000009024",
                               "42261211222333000181550010000009031000009030"};
const int kNotas[] = {98701, 98702, 98703};
// A note put in contingency carries the moment it entered and why, as the
// emission mode's dialog stores them.
const std::string kEntradaContingencia =
    " CONTINGENCIA_DATA = SYSDATE, JUSTIFICATIVA_CONTINGENCIA = 'SEFAZ fora do ar'";

class Envio : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        PreparaEmissaoNFe();
        for (int i = 0; i < 3; ++i) {
            NotaDeSaida(kNotas[i], kChaves[i], 901 + i);
            // The keys are the store's rule's for the notes' fields.
            ASSERT_EQ(Valor("SELECT KORVA.PKG_CHAVE_ACESSO.CHAVE_DOCUMENTO('NFE', " + std::to_string(kNotas[i]) +
                            ") FROM DUAL"),
                      kChaves[i]);
        }

        std::string modelo = (fs::temp_directory_path() / "korva-envio-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        autoridade = std::make_unique<peers::SefazTeste>(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
        peers::SefazTeste& sefaz = *autoridade;
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        definePastaConfiguracaoEdoc(pasta.string());
        // The test certificate is valid from when it was made: the clock starts now.
        relogio.SetNow(rtl::SystemClock().Now());
    }
    void TearDown() override {
        BaseNativa::TearDown();
        definePastaConfiguracaoEdoc("");
        autoridade.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // A missing row and a null both read "<null>"; an empty text reads as itself.
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        return st->Fetch() && !st->Value(0).IsNull() ? st->Value(0).AsString() : std::string("<null>");
    }
    std::string Coluna(int nota, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(nota));
    }
    // The date `dias` from today, as the server takes it.
    std::string Dia(int dias) { return rtl::FormatDateTime("dd/mm/yyyy", relogio.Today() + dias); }
    // Technical note "2025.001" in force from the date, for homologation.
    void Vigencia(const std::string& data) {
        Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
                " VALUES ('2025.001', '1.01', '55', 'H', TO_DATE('" + data + "', 'DD/MM/YYYY'))");
    }
    void Parametros(const std::string& intervalo, const std::string& tentativas) {
        rtl::TIniFile ini((pasta / "nfeConfig.ini").string());
        ini.WriteString("NFe", "IntervaloConsulta", intervalo);
        ini.WriteString("NFe", "NumeroTentativas", tentativas);
    }
    // Runs `trabalha` on the shown screen of the note, its component
    // pointed at the authority.
    void NaTela(int nota, const Trabalho& trabalha) {
        BaseNativa::NaTela(nota, [&](TF_eDoc_Nativo& t) {
            t.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
            t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
            t.lblAmbiente->Caption = "Homologação";
            trabalha(t);
        });
    }
    // The notes as the screen's selection.
    static db::Query* Selecao(TF_eDoc_Nativo& t, std::initializer_list<int> notas) {
        ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (int n : notas) InsereClausulaIn(1, rtl::Variant(n));
        t.Q_NFeSelecionada->Close();
        t.Q_NFeSelecionada->Open();
        return t.Q_NFeSelecionada;
    }
    static void Modo(TF_eDoc_Nativo& t, const std::string& modo) {
        for (int i = 0; i < t.comboModo->Items.Count(); ++i)
            if (t.comboModo->Items[i] == modo) t.comboModo->ItemIndex = i;
        ASSERT_EQ(t.comboModo->Text(), modo);
    }
    static bool Contem(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    fs::path pasta;
    // Made anew for each case of a table (a peer starts once).
    std::unique_ptr<peers::SefazTeste> autoridade;
    peers::SefazTeste& Sefaz() { return *autoridade; }
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
};

TEST_F(Envio, EnviaOnANoteInTypingAuthorisesItSynchronouslyWithItsProtocolAndXml) {
    Vigencia(Dia(-30));
    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
    });
    const auto lotes = Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u) << log;
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
    EXPECT_TRUE(lotes[0].AssinaturaValida) << lotes[0].ErroAssinatura;
    EXPECT_EQ(lotes[0].IndSinc, "1");
    EXPECT_TRUE(Sefaz().ConsultasRecibo().empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(kChaves[0]));
    EXPECT_EQ(Coluna(kNotas[0], "PROTOCOLO_AUTORIZACAO"), Sefaz().ProtocoloDe(kChaves[0]));
    // The authority's time of receipt, as the clock gives it.
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI') FROM KORVA_NFE.NOTA_FISCAL"
                    " WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0])),
              rtl::FormatDateTime("dd/mm/yyyy hh:nn", relogio.Now()));
    EXPECT_EQ(Coluna(kNotas[0], "USUARIO_TRANSMISSAO"), "DEMO");
    EXPECT_NE(Coluna(kNotas[0], "ARQUIVO_NFE").find("<nfeProc"), std::string::npos);
}

// The way a batch goes, and how often its receipt is asked, by the clock.
TEST_F(Envio, TheWayOfABatchAndItsReceiptQueriesFollowTheTechnicalNoteAndTheAttempts) {
    constexpr int kSem = 9999, kAntes2025 = -9999;
    struct Caso {
        const char* oQue;
        int vigencia;  // days from today; kSem: none
        int notas;
        const char *intervalo, *tentativas;
        int emProcessamento;
        const char* indSinc;
        size_t consultas;
        int64_t esperaMs;
        const char* situacao;
    } casos[] = {
        {"in force since today, one note", 0, 1, "", "", 0, "1", 0, 0, "A"},
        {"in force from tomorrow", 1, 1, "700", "2", 0, "0", 1, 5000, "A"},
        {"in force before 2025", kAntes2025, 1, "700", "2", 0, "0", 1, 5000, "A"},
        {"two notes", -30, 2, "700", "2", 0, "0", 1, 5000, "A"},
        {"no further attempt", kSem, 1, "700", "0", 5, "0", 1, 5000, "P"},
        {"two further attempts", kSem, 1, "700", "2", 5, "0", 3, 6400, "P"},
        {"processed on the second query", kSem, 1, "700", "2", 1, "0", 2, 5700, "A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        TearDown();
        SetUp();
        if (c.vigencia == kAntes2025) Vigencia("31/12/2024");
        else if (c.vigencia != kSem) Vigencia(Dia(c.vigencia));
        if (*c.intervalo) Parametros(c.intervalo, c.tentativas);
        Sefaz().ConsultasEmProcessamento = c.emProcessamento;
        int64_t espera = -1;
        std::string log;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            db::Query* selecao = c.notas == 1 ? Selecao(t, {kNotas[0]}) : Selecao(t, {kNotas[0], kNotas[1]});
            const int64_t antes = relogio.MonotonicMs();
            TRetornoManager r;
            t.enviarLoteNFe(*selecao, r);
            espera = relogio.MonotonicMs() - antes;
            log = t.RichProgresso->Text();
        });
        ASSERT_EQ(Sefaz().Lotes().size(), 1u) << log;
        EXPECT_EQ(Sefaz().Lotes()[0].IndSinc, c.indSinc);
        EXPECT_EQ(Sefaz().ConsultasRecibo().size(), c.consultas);
        EXPECT_EQ(espera, c.esperaMs);
        for (int i = 0; i < c.notas; ++i) {
            EXPECT_EQ(Coluna(kNotas[i], "SITUACAO"), c.situacao) << log;
            if (*c.indSinc == '0') {
                EXPECT_EQ(Coluna(kNotas[i], "NUMERO_RECIBO"), Sefaz().Lotes()[0].Recibo);
            }
        }
        if (std::string(c.situacao) == "P") {
            EXPECT_NE(log.find("Lote em processamento"), std::string::npos) << log;
        }
    }
}

TEST_F(Envio, AStillProcessingReceiptIsTheAuthoritysTextInBlackAndASynchronousRejectionIsRed) {
    Parametros("700", "0");
    Sefaz().ConsultasEmProcessamento = 9;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0]}), r);
        const int n = t.RichProgresso->Count();
        ASSERT_GT(n, 0);
        bool achou = false;
        for (int i = 0; i < n; ++i)
            if (t.RichProgresso->Lines(i).Text == "Lote em processamento") {
                achou = true;
                EXPECT_EQ(t.RichProgresso->Lines(i).Color, ui::clBlack);
            }
        EXPECT_TRUE(achou) << t.RichProgresso->Text();
    });
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_RECIBO"), Sefaz().Lotes().at(0).Recibo);

    Vigencia(Dia(-30));
    Sefaz().StatusAutorizacaoPorChave[kChaves[1]] = "539";
    NaTela(kNotas[1], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[1]}), r);
        bool achou = false;
        for (int i = 0; i < t.RichProgresso->Count(); ++i)
            if (t.RichProgresso->Lines(i).Text.rfind("539 Rejeicao", 0) == 0) {
                achou = true;
                EXPECT_EQ(t.RichProgresso->Lines(i).Color, ui::clRed);
            }
        EXPECT_TRUE(achou) << t.RichProgresso->Text();
    });
    // Refused: back in typing, as it was before the send.
    EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), "D");
}

// Without the force date of the synchronous rule the screen sends a single
// note asynchronously; an authority that applies the rule refuses the lot,
// its code and text reach a red line and no receipt is asked for (the note
// is back in typing, as after any refusal, and can go again). With the date
// it goes at once.
TEST_F(Envio, AnAuthorityThatWantsSingleNotesSynchronouslyRefusesTheAsynchronousLot) {
    Parametros("700", "0");
    Sefaz().SincronoObrigatorioDesde = rtl::EncodeDate(2025, 9, 1);
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0]}), r);
        bool achou = false;
        for (int i = 0; i < t.RichProgresso->Count(); ++i)
            if (t.RichProgresso->Lines(i).Text.rfind("452 Rejeicao: Solicitada resposta assincrona", 0) == 0) {
                achou = true;
                EXPECT_EQ(t.RichProgresso->Lines(i).Color, ui::clRed);
            }
        EXPECT_TRUE(achou) << t.RichProgresso->Text();
    });
    ASSERT_EQ(Sefaz().Lotes().size(), 1u);
    EXPECT_EQ(Sefaz().Lotes()[0].IndSinc, "0");
    EXPECT_TRUE(Sefaz().ConsultasRecibo().empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "D");
    EXPECT_TRUE(Sefaz().NotasRegistradas().empty());

    Vigencia(Dia(-30));
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0]}), r);
    });
    ASSERT_EQ(Sefaz().Lotes().size(), 2u);
    EXPECT_EQ(Sefaz().Lotes()[1].IndSinc, "1");
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
}

TEST_F(Envio, EachProtocolOfTheReceiptBecomesItsNotesSituation) {
    Parametros("700", "2");
    Sefaz().StatusAutorizacaoPorChave[kChaves[1]] = "110";
    // The third note stored in SVC-AN goes out under its SVC-AN key.
    const std::string svc = teste::ChaveNaForma(kChaves[2], 6);
    Sefaz().StatusAutorizacaoPorChave[svc] = "539";
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 6, " + kEntradaContingencia +
            " WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[2]));
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0], kNotas[1], kNotas[2]}), r);
        EXPECT_EQ(r.chaveAcesso, svc);  // the last protocol's result
    });
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
    EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), "G");  // through DENEGAR_NFE_FACADE
    EXPECT_EQ(Coluna(kNotas[2], "SITUACAO"), "D");
    EXPECT_EQ(Coluna(kNotas[2], "FORMA_EMISSAO"), "1");
    EXPECT_EQ(Coluna(kNotas[2], "CHAVE_ACESSO"), kChaves[2]);  // back in typing, normal again
    // Only the authorised note has its authorised XML.
    EXPECT_NE(Coluna(kNotas[0], "ARQUIVO_NFE"), "<null>");
    EXPECT_EQ(Coluna(kNotas[2], "ARQUIVO_NFE"), "<null>");
}

TEST_F(Envio, ContingencyTextsLeaveTheNoteInProcessing) {
    struct Caso {
        const char *modo, *texto, *situacao, *codigo, *descricao;
    } casos[] = {
        {"FS-DA", "NF-e registrada em contingencia 999", "P", "999", "NFe emitida em Contingência FS-DA"},
        {"FS-DA", "NF-e registrada em contingencia", "A", "100", "NF-e registrada em contingencia"},
        {"CONTINGENCIA", "Registrada", "P", "999", "MDFe emitido em Contingência"},
        {"DPEC", "DPEC 124 recebido", "P", "124", "NFe emitida em Contingência DPEC"},
        {"EPEC", "EPEC 124 enviada", "P", "124", "NFe emitida em Contingência EPEC"},
        {"Normal", "Registrada 999", "A", "100", "Registrada 999"},
    };
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        for (const Caso& c : casos) {
            TRetornoManager p;
            p.chaveAcesso = kChaves[0];
            p.situacao = "100";
            p.descricaoSituacao = c.texto;
            const TRetornoManager r = t.interpretarProtocoloNFe(kNotas[0], p, c.modo);
            EXPECT_EQ(r.situacao, c.situacao) << c.modo << " " << c.texto;
            EXPECT_EQ(r.codigoRetorno, c.codigo) << c.modo << " " << c.texto;
            EXPECT_EQ(r.descricaoRetorno, c.descricao) << c.modo << " " << c.texto;
            EXPECT_EQ(r.id_documento, kNotas[0]);
            EXPECT_FALSE(r.EPEC);
        }
    });
}

TEST_F(Envio, InEpecTheSignedEventReachesTheNationalServiceAndNothingElseIsWritten) {
    Vigencia(Dia(-30));
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        Modo(t, "EPEC");
        t.carregarMotivosContingencia("Falha de comunicação com a Sefaz do estado");
        t.ComboBoxMotivoContingencia->ItemIndex = 0;
        t.btnEnvia->Click();
        EXPECT_NE(t.RichProgresso->Text().find("Finalizada transmissao EPEC"), std::string::npos);
    });
    const auto eventos = Sefaz().Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_TRUE(eventos[0].ErrosEsquema.empty()) << eventos[0].ErrosEsquema[0];
    EXPECT_EQ(eventos[0].TipoEvento, "110140");
    EXPECT_EQ(eventos[0].Orgao, "91");
    // The EPEC registration names the note's EPEC key, which the note keeps.
    EXPECT_EQ(eventos[0].Chave, teste::ChaveNaForma(kChaves[0], 4));
    EXPECT_EQ(Coluna(kNotas[0], "CHAVE_ACESSO"), teste::ChaveNaForma(kChaves[0], 4));
    // The server clock's instant, in the zone of the issuer's state (SC:
    // Brasília's) with its offset, whatever the machine's zone.
    const std::string& dh = eventos[0].DataHora;
    ASSERT_EQ(dh.size(), 25u) << dh;
    const rtl::TDateTime enviado = rtl::ISO8601ToUTC(dh);
    EXPECT_EQ(dh, rtl::ISO8601InZone(enviado, "America/Sao_Paulo"));
    EXPECT_LT(std::abs(rtl::LocalToUTC(DataHoraServidor()) - enviado) * 86400.0, 5.0) << dh;
    EXPECT_TRUE(Sefaz().Lotes().empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");
    EXPECT_EQ(Coluna(kNotas[0], "FORMA_EMISSAO"), "4");
    EXPECT_EQ(Coluna(kNotas[0], "JUSTIFICATIVA_CONTINGENCIA"), "Falha de comunicação com a Sefaz do estado");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_RECIBO"), "<null>");
    EXPECT_EQ(Coluna(kNotas[0], "ARQUIVO_NFE"), "<null>");
}

// The complete NF-e of two notes registered through EPEC go as one batch
// of the notes as they were signed; the receipt answers last note first,
// and each protocol lands on the note of its own key.
TEST_F(Envio, TheCompleteEpecBatchPutsEachProtocolOnTheNoteOfItsKey) {
    Parametros("700", "2");
    Sefaz().ProtocolosEmOrdemInversa = true;
    std::vector<std::string> chaves;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        // The notes' signed XML, as the EPEC send left them to be sent whole.
        std::string lote;
        for (int id : {kNotas[0], kNotas[1]}) {
            TNFe nfe;
            nfe.id_nota = id;
            t.montarTX2NFe(nfe);
            for (int i = 0; i < nfe.NFe.Count(); ++i) lote += nfe.NFe[i] + "\n";
        }
        const xml::Document assinado = xml::Document::Parse(fiscal::AssinarNota(
            *t.spdNFe, fiscal::ConverterLoteParaXml(*t.spdNFe, lote, fiscal::lkTXTDataSet, fiscal::pl_010b, false)));
        const auto notas = assinado.Root().Children("NFe");
        ASSERT_EQ(notas.size(), 2u);
        for (size_t i = 0; i < notas.size(); ++i) {
            const std::string chave = notas[i].Child("infNFe").Attribute("Id").substr(3);
            chaves.push_back(chave);
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 4, " +
                    kEntradaContingencia + ", CHAVE_ACESSO = '" + chave +
                    "' WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[i]));
            t.gravarXmlNFe(kNotas[i], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + notas[i].ToString());
        }
        Sefaz().StatusAutorizacaoPorChave[chaves[1]] = "539";
        t.RichProgresso->Clear();
        t.enviar_nfeEpec_completo(*Selecao(t, {kNotas[0], kNotas[1]}));
        EXPECT_NE(t.RichProgresso->Text().find("Processando retorno..."), std::string::npos);
    });
    ASSERT_EQ(chaves.size(), 2u);
    const auto lotes = Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].Chaves, chaves);
    EXPECT_EQ(lotes[0].IdLote, "1");
    EXPECT_TRUE(lotes[0].AssinaturaValida) << lotes[0].ErroAssinatura;
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
    EXPECT_EQ(Sefaz().ConsultasRecibo(), std::vector<std::string>{lotes[0].Recibo});
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(chaves[0]));
    EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), "D");
    for (int id : {kNotas[0], kNotas[1]}) EXPECT_EQ(Coluna(id, "NUMERO_RECIBO"), lotes[0].Recibo);
}

TEST_F(Envio, RefusalsSendNothing) {
    // A coupon goes through the point of sale.
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.FIs_NFCe = true;
        runner.Answer("Atenção! Operação não permitida. O envio de documento NFC-e deve ser feito pelo PDV!", ui::mrOk);
        t.btnEnvia->Click();
        t.FIs_NFCe = false;
    });
    // An entry note and a return note together on the purchase-order tab.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[1]));
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.TabSheetOrdemCompra->TabVisible = true;
        runner.Answer("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!", ui::mrOk);
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0], kNotas[1]}), r);
        t.TabSheetOrdemCompra->TabVisible = false;
    });
    // A load whose remittance on behalf of an acquirer has no sale-note key.
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_FECHAMENTO_REMESSA)"
            " VALUES (98770, 1, SYSDATE)");
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
            " EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) VALUES (98771, 'REMESSA CONTA E ORDEM', 1)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SITUACAO,"
            " SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (98772, 1, 98770, 'F', 98771)");
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.pendenteChaveAdquirenteRomaneio(98770));
        Executa("INSERT INTO KORVA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, SEQUENCIAL_PEDIDO, CHAVE_ACESSO)"
                " VALUES (98773, 98772, '" + kChaves[2] + "')");
        EXPECT_FALSE(t.pendenteChaveAdquirenteRomaneio(98770));
        Executa("UPDATE KORVA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = NULL WHERE SEQUENCIAL_ROMANEIO = 98770");
        EXPECT_TRUE(t.pendenteChaveAdquirenteRomaneio(98770));
    });
    EXPECT_TRUE(Sefaz().Pedidos().empty());
    for (int n : kNotas) EXPECT_EQ(Coluna(n, "SITUACAO"), "D");
}

TEST_F(Envio, AFaultStoringTheReceiptSaysSoAndLeavesReplicationOff) {
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        try {
            // A rule of the database refuses this receipt.
            ExecutaComando("ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD CONSTRAINT CK_RECIBO_TESTE"
                           " CHECK (NUMERO_RECIBO IS NULL OR NUMERO_RECIBO <> '421000000000776')");
            t.setarReciboNFe(kNotas[0], "421000000000776");
            ADD_FAILURE() << "stored a receipt that does not fit";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message.rfind("Problemas ao setar o recibo na NFe! \r", 0), 0u) << e.Message;
        }
        EXPECT_EQ(ValorConsulta("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL").AsString(), "0");
        t.setarReciboNFe(kNotas[0], "421000000000777");
    });
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_RECIBO"), "421000000000777");
}

TEST_F(Envio, AFaultStoringTheContingencyFormStopsTheSendAndSaysSo) {
    Vigencia(Dia(-30));
    std::string log;
    bool vermelho = false;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        // A rule of the database refuses this note in SVC-AN.
        ExecutaComando("ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD CONSTRAINT CK_FORMA_TESTE"
                       " CHECK (ID_NOTA_FISCAL <> " + std::to_string(kNotas[0]) + " OR FORMA_EMISSAO <> 6)");
        Modo(t, "SVC-AN");
        t.carregarMotivosContingencia("Sefaz do estado fora do ar");
        t.ComboBoxMotivoContingencia->ItemIndex = 0;
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
        for (int i = 0; i < t.RichProgresso->Count(); ++i)
            if (t.RichProgresso->Lines(i).Text.rfind("Problemas ao setar a forma de Emissão para Contingência! ", 0) == 0)
                vermelho = t.RichProgresso->Lines(i).Color == ui::clRed;
    });
    EXPECT_TRUE(vermelho) << log;
    EXPECT_NE(log.find("ORA-02290"), std::string::npos) << log;
    // Nothing went to the authority and the note is as it was.
    EXPECT_TRUE(Sefaz().Lotes().empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "D");
    EXPECT_EQ(Coluna(kNotas[0], "FORMA_EMISSAO"), "1");
    EXPECT_EQ(Coluna(kNotas[0], "JUSTIFICATIVA_CONTINGENCIA"), "<null>");
}

// ---- resolve

TEST_F(Envio, ResolvingOneNoteOfAThreeNoteReceiptAsksOnceAndYesResolvesTheThree) {
    for (const bool todos : {true, false}) {
        SCOPED_TRACE(todos ? "Yes" : "No");
        TearDown();
        SetUp();
        Parametros("700", "0");
        Sefaz().ConsultasEmProcessamento = 1;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            TRetornoManager r;
            t.enviarLoteNFe(*Selecao(t, {kNotas[0], kNotas[1], kNotas[2]}), r);
        });
        for (int n : kNotas) ASSERT_EQ(Coluna(n, "SITUACAO"), "P");
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            runner.Answer("Deseja resolver todos os documentos em \"Processamento\" deste mesmo Lote/Recibo?",
                          todos ? ui::mrYes : ui::mrNo);
            t.btnResolve->Click();
            EXPECT_NE(t.RichProgresso->Text().find("NFe: 000000901"), std::string::npos) << t.RichProgresso->Text();
        });
        EXPECT_EQ(Sefaz().ConsultasRecibo().size(), 2u);
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
        EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(kChaves[0]));
        // The authorised XML the component kept, stored on a note without one.
        EXPECT_NE(Coluna(kNotas[0], "ARQUIVO_NFE").find("<nfeProc"), std::string::npos);
        EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), todos ? "A" : "P");
        EXPECT_EQ(Coluna(kNotas[2], "SITUACAO"), todos ? "A" : "P");
    }
}

TEST_F(Envio, ResolveByKeyWithoutKeyInEpecAndOutsideNormalMode) {
    // A receipt of one note asks nothing: the note is consulted by key.
    Parametros("700", "0");
    Sefaz().ConsultasEmProcessamento = 1;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        t.enviarLoteNFe(*Selecao(t, {kNotas[0]}), r);
    });
    ASSERT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) { t.btnResolve->Click(); });
    EXPECT_EQ(Sefaz().ConsultasRecibo().size(), 1u);
    EXPECT_EQ(Sefaz().peer.LastRequest().Path, "/NFeConsultaProtocolo4");
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");

    // Outside Normal mode the resolve is refused.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[1]));
    const size_t pedidos = Sefaz().Pedidos().size();
    NaTela(kNotas[1], [&](TF_eDoc_Nativo& t) {
        Modo(t, "SVC-AN");
        runner.Answer("Atenção! Somente é possível utilizar o Resolve no modo Normal!", ui::mrOk);
        t.btnResolve->Click();
    });
    EXPECT_EQ(Sefaz().Pedidos().size(), pedidos);
    EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), "P");

    // An EPEC note in Normal mode goes out in full.
    Vigencia(Dia(-30));
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 4, " + kEntradaContingencia +
            " WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[1]));
    NaTela(kNotas[1], [&](TF_eDoc_Nativo& t) { t.btnResolve->Click(); });
    ASSERT_EQ(Sefaz().Lotes().size(), 2u);
    EXPECT_EQ(Sefaz().Lotes()[1].Chaves, std::vector<std::string>{teste::ChaveNaForma(kChaves[1], 4)});
    EXPECT_EQ(Coluna(kNotas[1], "SITUACAO"), "A");

    // A note without key goes back to typing.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = " +
            std::to_string(kNotas[2]));
    NaTela(kNotas[2], [&](TF_eDoc_Nativo& t) {
        t.btnResolve->Click();
        EXPECT_NE(t.RichProgresso->Text().find("NFe Resolvida!!"), std::string::npos);
    });
    EXPECT_EQ(Coluna(kNotas[2], "SITUACAO"), "D");
}

// ---- the send run

TEST_F(Envio, TheRunOnTheNFeTabSkipsTheLoadStepsAndTheTripIntegrationOfLayoutA) {
    Vigencia(Dia(-30));
    for (const char* layout : {"A", "T"}) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = '") +
                layout + "' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0]));
        std::vector<std::string> passos;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            passos = t.PassosExecutados;
        });
        SCOPED_TRACE(layout);
        for (const char* p : {"supplierPayRevalidarPreAutorizacoes", "consultarTransacoesCartao",
                              "supplierPayEnviarFaturamento", "supplierPaySolicitarBoletos", "capturarTransacoesCartao",
                              "EnviarEmailTransportadora"})
            EXPECT_FALSE(Contem(passos, p)) << p;
        EXPECT_TRUE(Contem(passos, "processarPosEnvio"));
        EXPECT_TRUE(Contem(passos, "gerenciaReenvioemails"));
        EXPECT_EQ(Contem(passos, "integrarMonitoramentoViagem"), std::string(layout) == "T");
    }
}

TEST_F(Envio, ANoteWithPalletsShowsItsVoucherInFourCopiesAndOneWithoutShowsNone) {
    Vigencia(Dia(-30));
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, DATA_EMBARQUE)"
            " VALUES (98781, 1, 'F', TO_DATE('16/12/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " CODIGO_CLIENTE, SEQUENCIAL_PEDIDO) VALUES (98782, 1, 901, " + std::to_string(kNotas[0]) + ", 98900, 98781)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " CODIGO_CLIENTE, SEQUENCIAL_PEDIDO) VALUES (98783, 1, 902, " + std::to_string(kNotas[1]) + ", 98900, 98781)");
    // The second note's order has no pallet control.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 98784 WHERE SEQUENCIAL_NOTA_SAIDA = 98783");
    Executa("INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET)"
            " VALUES (98785, 98781, 12)");
    for (const int nota : {kNotas[0], kNotas[1]}) {
        SCOPED_TRACE(nota);
        std::vector<std::string> vias, passos;
        int paletes = 0;
        bool mostrou = false;
        const report::BandedReport* mostrado = nullptr;
        const report::BandedReport* daTela = nullptr;
        if (nota == kNotas[0])
            runner.OnForm("TF_Preview", [&](ui::Form& f) {
                mostrou = true;
                mostrado = static_cast<TF_Preview&>(f).Report();
                f.Close();
            });
        NaTela(nota, [&](TF_eDoc_Nativo& t) {
            daTela = t.ValePallet.get();
            t.btnEnvia->Click();
            passos = t.PassosExecutados;
            if (t.Q_ValePallet && t.Q_ValePallet->Active())
                for (t.Q_ValePallet->First(); !t.Q_ValePallet->Eof(); t.Q_ValePallet->Next()) {
                    vias.push_back(Texto(t.Q_ValePallet->FieldByName("VIA")));
                    paletes = static_cast<int>(Numero(t.Q_ValePallet->FieldByName("QUANTIDADE_PALLET")));
                }
        });
        EXPECT_EQ(Coluna(nota, "SITUACAO"), "A");
        if (nota == kNotas[0]) {
            EXPECT_TRUE(mostrou);
            // The screen's own report, with its logo event.
            EXPECT_EQ(mostrado, daTela);
            EXPECT_EQ(vias, (std::vector<std::string>{"1º Via: Cliente", "2º Via: Cliente", "1º Via: Transportadora",
                                                      "2º Via: Transportadora"}));
            EXPECT_EQ(paletes, 12);
        } else {
            EXPECT_FALSE(mostrou);
            EXPECT_TRUE(vias.empty());
        }
    }
}

// A certificate that does not open stops the send before anything goes, in
// red, and the password it was tried with is in no line of the log.
TEST_F(Envio, AWrongCertificatePasswordStopsTheSendWithoutShowingIt) {
    const std::string senha = "senha-errada-8841";
    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.spdNFe->SenhaCertificado = senha;
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
        bool vermelho = false;
        for (int i = 0; i < t.RichProgresso->Count(); ++i)
            vermelho |= t.RichProgresso->Lines(i).Color == ui::clRed && !t.RichProgresso->Lines(i).Text.empty();
        EXPECT_TRUE(vermelho) << log;
    });
    EXPECT_EQ(log.find(senha), std::string::npos) << log;
    EXPECT_TRUE(Sefaz().Pedidos().empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");  // it went to processing before the signature
}

}  // namespace envio_teste

namespace envio_teste {

// How many batches reached the authority's authorisation, of any authoriser.
size_t EnviosAutorizacao(const std::vector<peers::RecordedRequest>& pedidos) {
    return static_cast<size_t>(std::count_if(pedidos.begin(), pedidos.end(), [](const peers::RecordedRequest& r) {
        return r.Path.size() >= 16 && r.Path.compare(r.Path.size() - 16, 16, "/NFeAutorizacao4") == 0;
    }));
}

// The authority authorised, its answer was lost: "Envia" refuses the note
// left in processing and "Resolve" finds the protocol by the key and
// stores it, neither sending the note again.
TEST_F(Envio, AnAuthorisationWhoseAnswerWasLostIsResolvedByItsKeyWithoutASecondSend) {
    Vigencia(Dia(-30));
    Sefaz().RespostaPerdidaPorChave.insert(kChaves[0]);
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) { t.btnEnvia->Click(); });
    ASSERT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), 1u);
    const std::string protocolo = Sefaz().ProtocoloDe(kChaves[0]);
    ASSERT_FALSE(protocolo.empty());
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), "<null>");

    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        runner.Answer("Somente é permitido enviar NFe em Digitação", ui::mrOk);
        t.btnEnvia->Click();
    });
    EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), 1u);

    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnResolve->Click();
        log = t.RichProgresso->Text();
    });
    EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), 1u);
    EXPECT_EQ(Sefaz().peer.LastRequest().Path, "/NFeConsultaProtocolo4");
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), protocolo);
    EXPECT_EQ(Coluna(kNotas[0], "PROTOCOLO_AUTORIZACAO"), protocolo);
}

// An EPEC note sent in full whose answer was lost is authorised at the
// authority: the next "Resolve" asks by key and stores that protocol when
// the authority's digest is the one of the note as it was sent, sending
// nothing; with another digest it says so in red and sends nothing either.
TEST_F(Envio, AnEpecNoteWhoseFullSendWasAnsweredIsResolvedByKeyAndNeverSentTwice) {
    Vigencia(Dia(-30));
    struct Caso {
        int nota;
        std::string chave;
        bool outroDigest;  // the kept copy changed after the send
    } casos[] = {{kNotas[1], teste::ChaveNaForma(kChaves[1], 4), false},
                 {kNotas[2], teste::ChaveNaForma(kChaves[2], 4), true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        // Registered in EPEC under its EPEC key.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 4, " +
                    kEntradaContingencia + ", CHAVE_ACESSO = '" + c.chave +
                "' WHERE ID_NOTA_FISCAL = " + std::to_string(c.nota));
        Sefaz().RespostaPerdidaPorChave = {c.chave};
        NaTela(c.nota, [&](TF_eDoc_Nativo& t) { t.btnResolve->Click(); });
        Sefaz().RespostaPerdidaPorChave.clear();
        const size_t envios = EnviosAutorizacao(Sefaz().Pedidos());
        ASSERT_FALSE(Sefaz().ProtocoloDe(c.chave).empty());
        ASSERT_EQ(Coluna(c.nota, "SITUACAO"), "P");
        const fs::path enviada = pasta / "xml" / (c.chave + "-assinada.xml");
        ASSERT_TRUE(fs::exists(enviada));
        if (c.outroDigest) {
            std::string texto = rtl::ReadFileBytes(enviada.string());
            const auto i = texto.find("<DigestValue>") + 13;
            texto.replace(i, texto.find("</DigestValue>") - i, "b3V0cm8gY29udGXDumRv");
            rtl::WriteFileBytes(enviada.string(), texto);
        }

        std::string log;
        std::vector<std::string> vermelhas;
        NaTela(c.nota, [&](TF_eDoc_Nativo& t) {
            t.btnResolve->Click();
            log = t.RichProgresso->Text();
            for (int i = 0; i < t.RichProgresso->Count(); ++i)
                if (t.RichProgresso->Lines(i).Color == ui::clRed) vermelhas.push_back(t.RichProgresso->Lines(i).Text);
        });
        EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), envios) << log;
        if (!c.outroDigest) {
            EXPECT_EQ(Coluna(c.nota, "SITUACAO"), "A") << log;
            EXPECT_EQ(Coluna(c.nota, "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(c.chave));
            EXPECT_TRUE(vermelhas.empty()) << log;
        } else {
            EXPECT_EQ(Coluna(c.nota, "SITUACAO"), "P") << log;
            EXPECT_EQ(Coluna(c.nota, "NUMERO_PROTOCOLO"), "<null>");
            ASSERT_EQ(vermelhas.size(), 1u) << log;
            EXPECT_NE(vermelhas[0].find("a SEFAZ já autorizou a chave " + c.chave + " com outro conteúdo"),
                      std::string::npos)
                << vermelhas[0];
        }
    }
}

// Each refusal of the authority, from what it keeps, reaches the log with
// its code and its text, and the note goes where the refusal leaves it.
TEST_F(Envio, EachRefusalFromWhatTheAuthorityKeepsReachesTheLogWithItsCodeAndText) {
    // The same number under another numeric code, as the store's rule makes its key.
    const std::string outraChave = teste::ChaveComDigito(kChaves[0].substr(0, 35) + "00000911");
    struct Caso {
        const char* oQue;
        std::function<void()> prepara;
        int nota;
        std::string linha;     // the log line's beginning
        const char* situacao;  // the note's afterwards
    } casos[] = {
        {"the same number under another key",
         [&] {
             NotaDeSaida(98704, outraChave, 901);
             NaTela(kNotas[0], [](TF_eDoc_Nativo& t) { t.btnEnvia->Click(); });
             ASSERT_EQ(Coluna(kNotas[0], "SITUACAO"), "A");
         },
         98704, "539 Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:" + kChaves[0] + "]", "D"},
        {"an issue date ahead of the authority's clock",
         [&] {
             Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = SYSDATE + 1 WHERE ID_NOTA_FISCAL = " +
                       std::to_string(kNotas[0]));
         },
         kNotas[0], "703 Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento", "D"},
        {"the state's service stopped", [&] { Sefaz().ParalisaServico("SC"); }, kNotas[0],
         "108 Serviço Paralisado Momentaneamente (curto prazo)", "D"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        TearDown();
        SetUp();
        Vigencia(Dia(-30));
        c.prepara();
        const size_t antes = EnviosAutorizacao(Sefaz().Pedidos());
        std::string log;
        bool vermelha = false;
        NaTela(c.nota, [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
            for (int i = 0; i < t.RichProgresso->Count(); ++i)
                if (t.RichProgresso->Lines(i).Text.rfind(c.linha, 0) == 0)
                    vermelha = t.RichProgresso->Lines(i).Color == ui::clRed;
        });
        EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), antes + 1);
        EXPECT_NE(log.find(c.linha), std::string::npos) << log;
        EXPECT_TRUE(vermelha) << log;
        EXPECT_EQ(Coluna(c.nota, "SITUACAO"), c.situacao);
        EXPECT_EQ(Coluna(c.nota, "NUMERO_PROTOCOLO"), "<null>");
        // A 539 says which key holds the number.
        if (c.linha.rfind("539", 0) == 0) {
            EXPECT_NE(log.find("a SEFAZ já autorizou este número na chave " + kChaves[0]), std::string::npos) << log;
        }
    }
}

// A lot the state's stopped service refused (108, 109) leaves no note at
// the authority: each goes back to typing at once, so "Envia" in SVC-AN
// sends it straight away, without a "Resolve" in between.
TEST_F(Envio, AfterTheServiceStoppedTheNoteGoesStraightToSvcAn) {
    for (const char* status : {"108", "109"}) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        Vigencia(Dia(-30));
        Sefaz().ParalisaServico("SC", status);
        std::string log;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        EXPECT_NE(log.find(std::string(status) + " "), std::string::npos) << log;
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "D");
        EXPECT_TRUE(Sefaz().NotasRegistradas().empty());

        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
            runner.Answer("Modo de Emissão alterado", ui::mrOk);
            int svc = -1;
            for (int i = 0; i < t.comboModo->Items.Count(); ++i)
                if (t.comboModo->Items[i] == "SVC-AN") svc = i;
            ASSERT_GE(svc, 0);
            ui::Application->UserAct(t.comboModo, [&] { t.comboModo->Select(svc); });
            t.carregarMotivosContingencia("Sefaz do estado paralisada");
            t.ComboBoxMotivoContingencia->ItemIndex = 0;
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        for (const auto& m : runner.Messages())
            EXPECT_EQ(m.Text.find("Somente é permitido enviar NFe em Digitação"), std::string::npos) << m.Text;
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
        EXPECT_EQ(Coluna(kNotas[0], "FORMA_EMISSAO"), "6");
        const auto notas = Sefaz().NotasRegistradas();
        ASSERT_EQ(notas.size(), 1u) << log;
        EXPECT_EQ(notas[0].Chave, Coluna(kNotas[0], "CHAVE_ACESSO"));
        EXPECT_EQ(notas[0].Autorizador, "SVCAN");
        EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), notas[0].Protocolo);
        runner.ClearRecord();
    }
}

// A send the TLS handshake refused never reached the authority: the note
// is back in typing at once, and the log says why.
TEST_F(Envio, ASendTheTlsHandshakeRefusedLeavesTheNoteInTyping) {
    Vigencia(Dia(-30));
    {
        // A chain that does not vouch for the authority's server.
        rtl::TIniFile ini((pasta / "nfeConfig.ini").string());
        ini.WriteString("NFe", "CadeiaCertificados", peers::SharedPki().RogueServerCert.string());
    }
    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
    });
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "D") << log;
    EXPECT_TRUE(Sefaz().Lotes().empty());
    EXPECT_NE(log.find("A conexão segura (TLS) com o servidor 127.0.0.1 falhou: o certificado do servidor ou o deste "
                       "computador não foi aceito."),
              std::string::npos)
        << log;
    // curl's own words stay out of the clerk's log.
    EXPECT_EQ(log.find("SSL"), std::string::npos) << log;
    EXPECT_EQ(log.find("pode ter chegado"), std::string::npos) << log;
}

// A send answered 204 (the key already authorised, its answer lost to this
// store) is asked by key: with the authority's digest equal to the note's
// as signed here the note ends authorised under the authority's protocol
// and one authorisation exists; with another content at the authority it
// goes back to typing and the log says why.
TEST_F(Envio, A204EndsAuthorisedUnderTheAuthoritysProtocolWhenItHoldsTheSameNote) {
    struct Caso {
        const char* oQue;
        bool alteraNota;
        const char* situacao;
        const char* linha;
    } casos[] = {
        {"the same note", false, "A", "NFe: 000000901 : Autorizado o uso da NF-e"},
        {"the note changed since", true, "D", "com outro conteúdo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        TearDown();
        SetUp();
        Vigencia(Dia(-30));
        NaTela(kNotas[0], [](TF_eDoc_Nativo& t) { t.btnEnvia->Click(); });
        const std::string protocolo = Sefaz().ProtocoloDe(kChaves[0]);
        ASSERT_FALSE(protocolo.empty());
        // The store lost the answer: the note is in typing with no protocol.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', NUMERO_PROTOCOLO = NULL, PROTOCOLO_AUTORIZACAO = NULL,"
                " DATA_AUTORIZACAO = NULL" + std::string(c.alteraNota ? ", DATA_EMISSAO = DATA_EMISSAO - 1 / 1440" : "") +
                " WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0]));
        std::string log;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        EXPECT_NE(log.find("Código 204  Rejeicao: Duplicidade de NF-e [nRec:"), std::string::npos) << log;
        EXPECT_NE(log.find(c.linha), std::string::npos) << log;
        EXPECT_EQ(Sefaz().NotasRegistradas().size(), 1u);
        EXPECT_EQ(Sefaz().peer.LastRequest().Path, "/NFeConsultaProtocolo4");
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), c.situacao) << log;
        EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), c.alteraNota ? std::string("<null>") : protocolo);
    }
}

// A note stored under a key its fields no longer make (a wrong check digit,
// another issuer's, another form's) goes out under the key of its fields,
// which the authority checks, and is authorised under it.
TEST_F(Envio, ANoteStoredUnderAStaleKeyGoesOutUnderTheKeyOfItsFields) {
    Vigencia(Dia(-30));
    const std::string digito = std::to_string((kChaves[0][43] - '0' + 1) % 10);
    const std::string guardadas[] = {kChaves[0].substr(0, 43) + digito,
                                     teste::ChaveComDigito(kChaves[0].substr(0, 6) + "99888777000166" +
                                                           kChaves[0].substr(20, 23)),
                                     teste::ChaveNaForma(kChaves[0], 6)};
    for (const std::string& guardada : guardadas) {
        SCOPED_TRACE(guardada);
        TearDown();
        SetUp();
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + guardada + "' WHERE ID_NOTA_FISCAL = " +
                std::to_string(kNotas[0]));
        std::string log;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        ASSERT_EQ(Sefaz().Lotes().size(), 1u) << log;
        EXPECT_EQ(Sefaz().Lotes()[0].Chaves, std::vector<std::string>{kChaves[0]});
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
        EXPECT_EQ(Coluna(kNotas[0], "CHAVE_ACESSO"), kChaves[0]);
        EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(kChaves[0]));
    }
}

// The export place reaches the document the authority gets, schema-valid:
// the export sales order's of the note's container (this screen takes the
// "FP" operations too), a manual export invoice's own, and the order's
// before a place typed on the invoice of an "FE" order.
TEST_F(Envio, AnExportNoteSendsWhereItsGoodsLeaveTheCountry) {
    Vigencia(Dia(-30));
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO)"
            " VALUES (98790, 'EXPORTACAO', 'EXP')");
    // An export order of the operation, shipping in a container of the
    // note's order; without an operation, no order at all.
    auto pedido = [&](int nota, const char* operacao) {
        const std::string n = std::to_string(nota);
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (" + n + ", 1, 901, " + n + ", " + n +
                ", 98790)");
        if (!*operacao) return;
        Executa("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, TIPO_EXPORTACAO,"
                " UF_EMBARQUE, LOCAL_EMBARQUE) VALUES (" + n + ", 1, 'CARNE BOVINA CONGELADA', '" + operacao +
                "', 'PR', '  PORTO DE PARANAGUA ')");
        Executa("INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (" + n + ", " + n +
                ", 'INV-" + n + "')");
        Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (" + n + ", " + n +
                ", 'MSCU" + n + "')");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, ID_CONTAINER) VALUES (" +
                n + ", 1, " + n + ", " + n + ")");
    };
    // A manual export invoice: origin "A", CFOP 7101, the place typed on it.
    auto avulsa = [&](int nota) {
        const std::string n = std::to_string(nota);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ORIGEM = 'A' WHERE ID_NOTA_FISCAL = " + n);
        Executa("UPDATE KORVA_NFE.ITEM_NOTA SET CFOP = 7101 WHERE ID_NOTA_FISCAL = " + n);
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET UF_EMBARQUE = 'SC', LOCAL_EMBARQUE = 'PORTO DE ITAJAI'"
                " WHERE ID_NOTA_FISCAL = " + n);
    };
    pedido(kNotas[0], "FP");
    pedido(kNotas[1], "");
    avulsa(kNotas[1]);
    pedido(kNotas[2], "FE");
    avulsa(kNotas[2]);
    const struct {
        int nota;
        std::vector<std::string> linhas;
        std::string grupo;
    } casos[] = {
        {kNotas[0], {"UFSaidaPais_ZA02=PR", "xLocExporta_ZA03=PORTO DE PARANAGUA"},
         "<exporta><UFSaidaPais>PR</UFSaidaPais><xLocExporta>PORTO DE PARANAGUA</xLocExporta></exporta>"},
        {kNotas[1], {"UFSaidaPais_ZA02=SC", "xLocExporta_ZA03=PORTO DE ITAJAI"},
         "<exporta><UFSaidaPais>SC</UFSaidaPais><xLocExporta>PORTO DE ITAJAI</xLocExporta></exporta>"},
        {kNotas[2], {"UFSaidaPais_ZA02=PR", "xLocExporta_ZA03=PORTO DE PARANAGUA"},
         "<exporta><UFSaidaPais>PR</UFSaidaPais><xLocExporta>PORTO DE PARANAGUA</xLocExporta></exporta>"},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].nota);
        std::string log;
        NaTela(casos[i].nota, [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        const auto lotes = Sefaz().Lotes();
        ASSERT_EQ(lotes.size(), i + 1) << log;
        EXPECT_TRUE(lotes[i].ErrosEsquema.empty()) << lotes[i].ErrosEsquema[0];
        EXPECT_EQ(Coluna(casos[i].nota, "SITUACAO"), "A") << log;
        // The text stored on the note carries the place once, right after
        // the billing; the document its group.
        const std::string tx2 = Coluna(casos[i].nota, "ARQUIVO_TX2");
        std::vector<std::string> exporta;
        for (const std::string& l : rtl::SplitString(tx2, "\r\n")) {
            const std::string linha = rtl::Trim(l);
            if (linha.find("_ZA0") != std::string::npos) exporta.push_back(linha);
        }
        EXPECT_EQ(exporta, casos[i].linhas) << tx2;
        EXPECT_NE(lotes[i].Xml.find(casos[i].grupo), std::string::npos) << lotes[i].Xml;
        EXPECT_EQ(lotes[i].Xml.find("PORTO DE ITAJAI</xLocExporta>") != std::string::npos, i == 1);
    }
}

// The producers' notes of the cattle purchase behind an entry note, and
// those typed on its incoming invoice, reach the document the authority
// gets: one by its key, the keyless ones as producer references (the
// rural property's state, the producer's document and registration,
// model "04", or "01" for a typed model-1 note with a series that is no
// number); a typed note naming one of the purchase's is not repeated.
TEST_F(Envio, AnEntryNoteOfACattlePurchaseReferencesItsProducersNotes) {
    Vigencia(Dia(-30));
    const std::string chaveProdutor = "42261252998224000107550010000015241000015245";
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0]));
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (98791, 'JOSE DA SILVA',"
            " '529.982.247-25', 'PR')");
    Executa("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, ID_CIDADE,"
            " INSCRICAO_PRODUTOR) VALUES (98791, 'FAZENDA BOA VISTA', 98791, 4204202, '254.123.456')");
    Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE, CODIGO_EMPRESA,"
            " ID_PROPRIEDADE_RURAL) VALUES (98791, 98791, 1, 98791)");
    Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (98791, 98791)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,"
            " ID_NOTA_FISCAL) VALUES (98791, 1, 901, '1', " + std::to_string(kNotas[0]) + ")");
    Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO_NOTA) VALUES (98791, 98791, 98791, 'P')");
    Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE,"
            " NUMERO, SERIE, ESPECIE, DATA_EMISSAO) VALUES (98791, 98791, 98791, 1523, '1', 'NFP',"
            " TO_DATE('10/12/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE,"
            " NUMERO, SERIE, ESPECIE, DATA_EMISSAO, CHAVE_ACESSO) VALUES (98792, 98791, 98791, 1524, '1', 'NFP',"
            " TO_DATE('11/12/2026', 'DD/MM/YYYY'), '" + chaveProdutor + "')");
    // Typed on the incoming invoice: a model-1 note of series "A", and the
    // purchase's keyless note again.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO, SERIE, DATA_EMISSAO, NP_MODELO_DOCUMENTO_FISCAL, NP_ID_ENTIDADE, NP_ID_PROPRIEDADE_RURAL)"
            " VALUES (98791, 98791, 'P', 77, 'A', TO_DATE('01/11/2026', 'DD/MM/YYYY'), 1, 98791, 98791)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO, SERIE, ID_NOTA_FISCAL_PRODUTOR, NP_MODELO_DOCUMENTO_FISCAL) VALUES (98792, 98791, 'P', 1523, '1',"
            " 98791, 6)");
    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
    });
    const auto lotes = Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u) << log;
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    const std::string tx2 = Coluna(kNotas[0], "ARQUIVO_TX2");
    for (const char* trecho : {"INCLUIRPARTE=Nref\r\ncUF_BA11=42\r\nAAMM_BA12=2612\r\nCPF_BA14=52998224725\r\n"
                               "IE_BA15=254123456\r\nmod_BA16=04\r\nserie_BA17=1\r\nnNF_BA18=1523\r\nSALVARPARTE=Nref",
                               "INCLUIRPARTE=Nref\r\nREFNFE_BA02=42261252998224000107550010000015241000015245\r\n"
                               "SALVARPARTE=Nref"})
        EXPECT_NE(tx2.find(trecho), std::string::npos) << trecho << "\n" << tx2;
    const std::string& xml = lotes[0].Xml;
    const std::string esperado =
        "<NFref><refNFP><cUF>42</cUF><AAMM>2612</AAMM><CPF>52998224725</CPF><IE>254123456</IE><mod>04</mod>"
        "<serie>1</serie><nNF>1523</nNF></refNFP></NFref>"
        "<NFref><refNFe>" + chaveProdutor + "</refNFe></NFref>"
        "<NFref><refNFP><cUF>42</cUF><AAMM>2611</AAMM><CPF>52998224725</CPF><IE>254123456</IE><mod>01</mod>"
        "<serie>0</serie><nNF>77</nNF></refNFP></NFref>";
    EXPECT_NE(xml.find(esperado), std::string::npos) << xml;
    size_t referencias = 0;
    for (size_t p = xml.find("<NFref>"); p != std::string::npos; p = xml.find("<NFref>", p + 1)) ++referencias;
    EXPECT_EQ(referencias, 3u) << xml;
}

// A return note's references reach the document the authority gets,
// schema-valid: a returned CT-e by its key as refCTe, a producer's keyless
// note as a producer reference (the producer's state, document and
// registration, model "04"), a keyless note of a company as a model "01"
// reference.
TEST_F(Envio, AReturnReferencesEachReturnedNoteInItsForm) {
    Vigencia(Dia(-30));
    const std::string cte = "42261212345678000195570010000001231000001236";
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO,"
            " ELETRONICO) VALUES (98757, '57', 'CONHECIMENTO DE TRANSPORTE ELETRONICO', 1)");
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO,"
            " ELETRONICO) VALUES (98704, '04', 'NOTA FISCAL DE PRODUTOR', 0)");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, UF) VALUES (98791,"
            " 'JOSE DA SILVA', '529.982.247-25', '254.123.456', 'PR')");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FINALIDADE_EMISSAO = 4 WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0]));
    // The returned notes: number, model, species, party and key.
    auto devolvida = [&](int id, int numero, const char* modelo, const char* especie, int entidade,
                         const std::string& chave) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, DATA_EMISSAO, ID_MODELO_DOCUMENTO_EFD,"
                " ESPECIE) VALUES (" + std::to_string(id) + ", " + (chave.empty() ? "NULL" : "'" + chave + "'") +
                ", 1, 0, 'F', 0, " + std::to_string(numero) + ", '1', " + std::to_string(entidade) +
                ", TO_DATE('20/11/2026', 'DD/MM/YYYY'), " + modelo + ", '" + especie + "')");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (" +
                std::to_string(kNotas[0]) + ", " + std::to_string(id) + ")");
    };
    devolvida(98781, 123, "98757", "CTE", 98900, cte);
    devolvida(98782, 1523, "98704", "NFP", 98791, "");
    devolvida(98783, 4411, "NULL", "NF", 98900, "");
    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnEnvia->Click();
        log = t.RichProgresso->Text();
    });
    const auto lotes = Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u) << log;
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    const std::string tx2 = Coluna(kNotas[0], "ARQUIVO_TX2");
    for (const std::string& trecho :
         {"INCLUIRPARTE=Nref\r\nrefCTe_BA19=" + cte + "\r\nSALVARPARTE=Nref",
          std::string("INCLUIRPARTE=Nref\r\ncUF_BA11=41\r\nAAMM_BA12=2611\r\nCPF_BA14=52998224725\r\nIE_BA15=254123456\r\n"
                      "mod_BA16=04\r\nserie_BA17=1\r\nnNF_BA18=1523\r\nSALVARPARTE=Nref"),
          std::string("INCLUIRPARTE=Nref\r\ncUF_BA04=42\r\nAAMM_BA05=2611\r\nCNPJ_BA06=22333444000105\r\nmod_BA07=01\r\n"
                      "serie_BA08=1\r\nnNF_BA09=4411\r\nSALVARPARTE=Nref")})
        EXPECT_NE(tx2.find(trecho), std::string::npos) << trecho << "\n" << tx2;
    const std::string esperado =
        "<NFref><refCTe>" + cte + "</refCTe></NFref>"
        "<NFref><refNFP><cUF>41</cUF><AAMM>2611</AAMM><CPF>52998224725</CPF><IE>254123456</IE><mod>04</mod>"
        "<serie>1</serie><nNF>1523</nNF></refNFP></NFref>"
        "<NFref><refNF><cUF>42</cUF><AAMM>2611</AAMM><CNPJ>22333444000105</CNPJ><mod>01</mod><serie>1</serie>"
        "<nNF>4411</nNF></refNF></NFref>";
    EXPECT_NE(lotes[0].Xml.find(esperado), std::string::npos) << lotes[0].Xml;
}

// The animal transit guide the authority gets: the guide of the cattle
// purchase behind the note (its settlement's receipt) when the company
// sends guides and the settlement's invoice bills live animals, for the
// settlement's own entry note and for its return exit; by receipt items
// of live animals unless the company keeps guides per receipt; otherwise
// the guide typed on the incoming invoice.
TEST_F(Envio, TheTransitGuideOfTheCattlePurchaseGoesWithItsNotes) {
    const std::vector<std::string> compra{"tpGuia_ZF05=1", "UFGuia_ZF06=MT", "serieGuia_ZF07=A", "nGuia_ZF08=112233"};
    const std::vector<std::string> digitada{"tpGuia_ZF05=1", "UFGuia_ZF06=SC", "nGuia_ZF08=5550001"};
    const struct {
        const char* oQue;
        const char* ajuste;
        bool devolucao;  // the note is the settlement's return exit
        std::vector<std::string> linhas;
        std::string grupo;
    } casos[] = {
        {"the purchase's guide", "", false, compra,
         "<guiaTransito><tpGuia>1</tpGuia><UFGuia>MT</UFGuia><serieGuia>A</serieGuia><nGuia>112233</nGuia>"
         "</guiaTransito>"},
        {"the return exit of the settlement", "", true, compra, "<nGuia>112233</nGuia>"},
        {"a company that sends no guides", "UPDATE KORVA_PEC.PARAMETROS SET ENVIA_GTA_XML = 0", false, digitada,
         "<guiaTransito><tpGuia>1</tpGuia><UFGuia>SC</UFGuia><nGuia>5550001</nGuia></guiaTransito>"},
        {"an invoice of no live animals",
         "UPDATE KORVA_PEC.ITEM_ESPECIE_NOTA SET ID_ESPECIE_GADO = 98792 WHERE ID_ITEM_ESPECIE_NOTA = 98791", false,
         digitada, "<nGuia>5550001</nGuia>"},
        {"a receipt of no live animals",
         "UPDATE KORVA_PEC.ITEM_RECEBIMENTO_GADO SET ID_ESPECIE_GADO = 98792 WHERE ID_ITEM_RECEBIMENTO_GADO = 98791",
         false, digitada, "<nGuia>5550001</nGuia>"},
        {"guides kept per receipt",
         "UPDATE KORVA_PEC.ITEM_RECEBIMENTO_GADO SET ID_ESPECIE_GADO = 98792 WHERE ID_ITEM_RECEBIMENTO_GADO = 98791;"
         "UPDATE KORVA_PEC.PARAMETROS SET CADASTRAR_GTA_LOTE_ABATE = 1",
         false, compra, "<nGuia>112233</nGuia>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oQue);
        TearDown();
        SetUp();
        Vigencia(Dia(-30));
        const std::string nota = std::to_string(kNotas[0]);
        Executa("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, ANIMAL_VIVO) VALUES"
                " (98791, '01022990', 1)");
        Executa("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, ANIMAL_VIVO) VALUES"
                " (98792, '02013000', 0)");
        Executa("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_CLASSIFICACAO_FISCAL) VALUES"
                " (98791, 'BOI', 98791)");
        Executa("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_CLASSIFICACAO_FISCAL) VALUES"
                " (98792, 'CARCACA', 98792)");
        Executa("INSERT INTO KORVA_PEC.PARAMETROS (CODIGO_EMPRESA, ENVIA_GTA_XML) VALUES (1, 1)");
        Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (98791, 1)");
        Executa("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES (98791, 98791)");
        Executa("INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO,"
                " ID_ESPECIE_GADO, QUANTIDADE) VALUES (98791, 98791, 98791, 18)");
        Executa("INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA, UF_GTA, SERIE_GTA) VALUES"
                " (98791, 98791, '112233', 'MT', 'A')");
        // A guide of the receipt without its state, which the layout cannot take.
        Executa("INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (98790, 98791, '112200')");
        // The settlement's entry invoice, with the guide typed on it; the
        // note is its NF-e, or the settlement's return exit.
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,"
                " ID_NOTA_FISCAL, GTA_UF, GTA_NUMERO) VALUES (98791, 1, 901, '1', " +
                std::string(c.devolucao ? "NULL" : nota) + ", 'SC', '5550001')");
        Executa("INSERT INTO KORVA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO)"
                " VALUES (98791, 98791, 98791)");
        Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SEQ_NOTA_SAIDA_DEVOLUCAO) VALUES"
                " (98791, 98791, 98791)");
        Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
                " TIPO_NOTA) VALUES (98791, 98791, 98791, 'P')");
        if (c.devolucao)
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL)"
                    " VALUES (98791, 1, 901, " + nota + ")");
        else
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = " + nota);
        for (const std::string& sql : rtl::SplitString(c.ajuste, ";"))
            if (!rtl::Trim(sql).empty()) Executa(sql);
        std::string log;
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            log = t.RichProgresso->Text();
        });
        const auto lotes = Sefaz().Lotes();
        ASSERT_EQ(lotes.size(), 1u) << log;
        EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
        std::vector<std::string> guia;
        for (const std::string& l : rtl::SplitString(Coluna(kNotas[0], "ARQUIVO_TX2"), "\r\n"))
            if (l.find("_ZF0") != std::string::npos) guia.push_back(l);
        EXPECT_EQ(guia, c.linhas);
        EXPECT_NE(lotes[0].Xml.find(c.grupo), std::string::npos) << lotes[0].Xml;
    }
}

}  // namespace envio_teste

// ---- the bank slips of the sent notes: the demo's exit invoice 7501 with
// its two receivables collected by slip on account 701, its slips stored,
// hung on the note sent

namespace envio_teste {

class BoletosEnvio : public Envio {
protected:
    void SetUp() override {
        Envio::SetUp();
        Vigencia(Dia(-30));
        setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = " + std::to_string(kNotas[0]) +
                " WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO, ORIGEM) SELECT 75032, 75012, 'Tit99575012.pdf',"
                " BOLETO_IMPRESSO, SYSDATE, 'A' FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75031");
        Executa("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
                " SEQUENCIAL_CONTA_CORRENTE, VERSAO_PATCH, HOMOLOGADO) VALUES (98790, 75, 701, '2026.1', 1)");
        Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1");
        Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
                " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 502, 'FI', 'financeiro@coopvale.com.br')");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO)"
                " VALUES (98791, 'CARTEIRA', 'CA')");
    }
    void TearDown() override {
        unsetenv("KORVA_ROLE_PASSWORD");
        Envio::TearDown();
    }
    int Notificacoes() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")); }
    // The note sent from its screen, answered with `status`: the log's lines
    // with their colours.
    std::vector<std::pair<std::string, ui::TColor>> Envia(const std::string& status = "100") {
        std::vector<std::pair<std::string, ui::TColor>> linhas;
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = " + std::to_string(kNotas[0]));
        // An authority that has not seen the key yet.
        autoridade = std::make_unique<peers::SefazTeste>(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
        autoridade->PastaXmlDestinatario = (pasta / "xml").string();
        autoridade->StatusAutorizacao = status;
        autoridade->Start();
        autoridade->EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
            t.btnEnvia->Click();
            for (const auto& l : t.RichProgresso->AllLines()) linhas.emplace_back(l.Text, l.Color);
        });
        return linhas;
    }
    static bool Tem(const std::vector<std::pair<std::string, ui::TColor>>& linhas, const std::string& texto,
                    ui::TColor cor) {
        return std::find(linhas.begin(), linhas.end(), std::make_pair(texto, cor)) != linhas.end();
    }
};

TEST_F(BoletosEnvio, ASentNoteHasItsSlipsSentByTheRemittanceTypeOfItsAccount) {
    const std::string inicio = "Iniciando geração e envio dos Boletos...";
    const std::string semConta =
        "Nenhum título a receber das notas autorizadas tem conta bancária: nenhum boleto foi gerado.";
    const std::string falha = "Falha no Envio dos Boletos!";
    // The note's digitable line comes from its exit note's first receivable
    // with one; only the typed-line case ties the NF-e to its exit note.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO ="
            " '00190000090312855740000000994171194670000150000' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    struct Caso {
        const char* nome;
        const char* ajuste;
        const char* desfaz;
        const char* autorizacao;  // the authority's answer to the send
        bool iniciou;
        int notificacoes;
        const char* linha;  // a line that must be there, in its colour below
        ui::TColor cor;
    } casos[] = {
        {"slips by the slip screen", "", "", "100", true, 2, "Geração dos Boletos Concluída...", ui::clGreen},
        // A resend runs the same generation: the stored slips go out again.
        {"a typed line: the slips sent again",
         "UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = 75001 WHERE ID_NOTA_FISCAL = 98701",
         "UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = NULL WHERE ID_NOTA_FISCAL = 98701", "100", true, 2,
         "Geração dos Boletos Concluída...", ui::clGreen},
        {"a note the authority refused: no slip form", "", "", "539", false, 0, "", ui::clBlack},
        {"an order paid on account (\"CA\")",
         "UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 98791 WHERE SEQUENCIAL_PEDIDO = 75101",
         "UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 75 WHERE SEQUENCIAL_PEDIDO = 75101", "100", false, 0, "",
         ui::clBlack},
        {"an account of the registration service",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET ID_CONTA_PLUGBOLETO = 'c0nta-701' WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET ID_CONTA_PLUGBOLETO = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 701", "100",
         false, 0, "", ui::clBlack},
        {"a layout not homologated", "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET ID_ESPECIE_COBRANCA = 98791 WHERE ID_HOMOLOGACAO_BOLETO = 98790",
         "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET ID_ESPECIE_COBRANCA = 75 WHERE ID_HOMOLOGACAO_BOLETO = 98790", "100",
         false, 0, "", ui::clBlack},
        {"receivables without a bank",
         "UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL, SEQUENCIAL_CONTA_CORRENTE = NULL"
         " WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
         "", "100", false, 0, semConta.c_str(), ui::clBlack},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.ajuste) Executa(c.ajuste);
        const int antes = Notificacoes();
        const auto linhas = Envia(c.autorizacao);
        const bool autorizada = std::string(c.autorizacao) == "100";
        // A refused note is back in typing.
        EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), autorizada ? "A" : "D");
        EXPECT_EQ(Tem(linhas, inicio, ui::clBlack), c.iniciou);
        // Without an authorised note the slip screen is never reached, not
        // even for its homologation check.
        if (!autorizada) { EXPECT_FALSE(Tem(linhas, semConta, ui::clBlack)); }
        EXPECT_EQ(Notificacoes() - antes, c.notificacoes);
        if (*c.linha) { EXPECT_TRUE(Tem(linhas, c.linha, c.cor)); }
        std::string log;
        for (const auto& l : linhas) log += l.first + "\n";
        EXPECT_FALSE(Tem(linhas, falha, ui::clRed)) << log;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 9)"), "0");
        if (*c.desfaz) Executa(c.desfaz);
    }
}

}  // namespace envio_teste

// ---- the slips of a sent note on an account of the slip registration
// service (the loopback PlugBoleto peers): numbered where the first has no
// bank number, registered, asked for, and every registered slip that has
// its file printed together

namespace envio_teste {

class BoletosRegistroEnvio : public BoletosEnvio {
protected:
    void SetUp() override {
        BoletosEnvio::SetUp();
        peer.Start();
        salvo = teste::ApontaPlugBoleto(peer);
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'CNAB400', ID_CONTA_PLUGBOLETO = '7f3c-701',"
                " TIPO_IMPRESSAO_PLUGBOLETO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        // The service renders each registered slip as a one-page document.
        peer.Pdf = sandbox::PdfDeUmaPagina("Boleto");
        anterior = DefineExecutorArquivo([this](const std::string& verbo, const std::string& arquivo) {
            std::ifstream f(arquivo, std::ios::binary);
            entregues.push_back({verbo, std::string(std::istreambuf_iterator<char>(f), {})});
        });
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        for (const auto& v : peer.Violacoes()) ADD_FAILURE() << "peer: " << v;
        peer.Stop();
        ConfiguracaoPlugBoleto() = salvo;
        TServicosPlugBoleto::SetProducao("");
        BoletosEnvio::TearDown();
    }
    std::string NossoNumero(int titulo) {
        return Valor("SELECT NVL(NUMERO_TITULO_BANCO, '-') FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     std::to_string(titulo));
    }
    std::vector<std::string> Inclusoes() {
        std::vector<std::string> r;
        for (const auto& p : peer.Pedidos("POST", "/api/v1/boletos/lote")) r.push_back(p.req.Body);
        return r;
    }
    // The pages of the one file handed over to print or to show.
    static int Paginas(const std::string& pdf) {
        int n = 0;
        for (size_t i = pdf.find("/Type /Page"); i != std::string::npos; i = pdf.find("/Type /Page", i + 1))
            if (pdf.compare(i, 12, "/Type /Pages") != 0) ++n;
        return n;
    }
    static std::string Texto(const std::vector<std::pair<std::string, ui::TColor>>& linhas) {
        std::string log;
        for (const auto& l : linhas) log += l.first + "\n";
        return log;
    }

    teste::PeerPlugBoleto peer;
    TConfiguracaoPlugBoleto salvo;
    ExecutorArquivo anterior;
    std::vector<std::pair<std::string, std::string>> entregues;
};

TEST_F(BoletosRegistroEnvio, TheNotesSlipsAreNumberedRegisteredAndPrintedTogether) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)");
    const auto linhas = Envia();
    const std::string log = Texto(linhas);
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    // The first slip had no bank number: each slip got its own.
    EXPECT_NE(NossoNumero(75011), "-");
    EXPECT_NE(NossoNumero(75012), "-");
    EXPECT_NE(NossoNumero(75011), NossoNumero(75012));
    // The NF-e tab's note: its two receivables, registered.
    const auto inclusoes = Inclusoes();
    ASSERT_EQ(inclusoes.size(), 2u) << log;
    EXPECT_NE(inclusoes[0].find(NossoNumero(75011)), std::string::npos) << inclusoes[0];
    EXPECT_NE(inclusoes[1].find(NossoNumero(75012)), std::string::npos) << inclusoes[1];
    EXPECT_TRUE(Tem(linhas, "Integração PlugBoleto. Incluindo boletos, Aguarde...", ui::clBlack)) << log;
    EXPECT_TRUE(Tem(linhas, "Integração PlugBoleto. Processando boletos...", ui::clBlack)) << log;
    // The slip screen's e-mail path was not taken.
    EXPECT_FALSE(Tem(linhas, "Iniciando geração e envio dos Boletos...", ui::clBlack));
    // Both stored slips in one file.
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(Paginas(entregues[0].second), 2) << entregues[0].first;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (9, 10, 12, 13)"), "0");
}

TEST_F(BoletosRegistroEnvio, AFirstSlipWithItsNumberNumbersNoneAndASlipWithoutFileIsLeftOut) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    // The second slip is refused by the service and keeps no file.
    Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    peer.Proxima(teste::PeerPlugBoleto::Inclusao::Aceita);
    peer.Proxima(teste::PeerPlugBoleto::Inclusao::Recusa);
    const auto linhas = Envia();
    const std::string log = Texto(linhas);
    EXPECT_EQ(NossoNumero(75012), "-") << log;
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(Paginas(entregues[0].second), 1);
}

TEST_F(BoletosRegistroEnvio, WhenNoSlipHasAFileNothingIsPrinted) {
    Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO");
    // The service refuses both slips: none gets a document.
    peer.Proxima(teste::PeerPlugBoleto::Inclusao::Recusa);
    peer.Proxima(teste::PeerPlugBoleto::Inclusao::Recusa);
    const auto linhas = Envia();
    EXPECT_EQ(Inclusoes().size(), 2u) << Texto(linhas);
    EXPECT_TRUE(entregues.empty());
}

}  // namespace envio_teste

// ---- a slip that cannot be e-mailed is a red failure on this screen's log

namespace envio_teste {

TEST_F(BoletosEnvio, ASlipWithoutTheClientsFinanceAddressIsARedFailureAndTheNoteStaysAuthorised) {
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
    const int antes = Notificacoes();
    const auto linhas = Envia();
    std::string log;
    for (const auto& l : linhas) log += l.first + "\n";
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    EXPECT_EQ(Notificacoes(), antes);
    bool endereco = false;
    for (const auto& [texto, cor] : linhas)
        endereco = endereco || (cor == ui::clRed && texto.rfind("É necessário informar o email do destinatário", 0) == 0);
    EXPECT_TRUE(endereco) << log;
    EXPECT_TRUE(Tem(linhas, "Falha no Envio dos Boletos!", ui::clRed)) << log;
    EXPECT_FALSE(Tem(linhas, "Geração dos Boletos Concluída...", ui::clGreen)) << log;
}

}  // namespace envio_teste

namespace envio_teste {

// How many times the authority authorised or denied the key.
size_t Registros(const peers::SefazTeste& sefaz, const std::string& chave) {
    const auto notas = sefaz.NotasRegistradas();
    return static_cast<size_t>(
        std::count_if(notas.begin(), notas.end(), [&](const peers::SefazTeste::NotaRegistrada& n) { return n.Chave == chave; }));
}

const char kRecusaTransacao[] = "enquanto há alterações não gravadas nesta conexão: grave-as ou desfaça-as";

// Inside the host's open transaction nothing that reaches the authority
// starts: each such button says why, sends nothing and leaves the host's
// transaction open with its work. Whether the host then commits or rolls
// back, the next "Envia" authorises the note once, with the authority's
// protocol.
TEST_F(Envio, InsideTheHostsOpenTransactionNothingGoesOutAndTheNextEnviaAuthorisesOnce) {
    Vigencia(Dia(-30));
    const struct {
        const char* nome;
        int nota;
        bool confirma;
        const char* destinatario;  // after the host ended its transaction
    } casos[] = {{"the host rolls back", 0, false, "FRIGORIFICO CLIENTE LTDA"},
                 {"the host commits", 1, true, "DO DONO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = kNotas[c.nota];
        const size_t pedidos = Sefaz().Pedidos().size();
        database->StartTransaction();
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NOME_DEST = 'DO DONO' WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        std::vector<bool> aberta;
        NaTela(id, [&](TF_eDoc_Nativo& t) {
            for (ui::SpeedButton* botao : {t.btnEnvia, t.btnCancela, t.btnInutiliza}) {
                runner.Answer(kRecusaTransacao, ui::mrOk);
                ui::Application->UserClick(botao);
                aberta.push_back(database->InTransaction());
            }
        });
        EXPECT_EQ(aberta, std::vector<bool>(3, true));
        const std::vector<std::string> textos = runner.MessageTexts();
        for (const char* operacao : {"Não é possível transmitir ", "Não é possível cancelar ", "Não é possível inutilizar "})
            EXPECT_TRUE(std::any_of(textos.begin(), textos.end(),
                                    [&](const std::string& t) { return t.rfind(operacao, 0) == 0; }))
                << operacao;
        EXPECT_EQ(Sefaz().Pedidos().size(), pedidos);
        EXPECT_EQ(Coluna(id, "SITUACAO || ' ' || NOME_DEST"), "D DO DONO");
        if (c.confirma) database->Commit();
        else database->Rollback();
        EXPECT_EQ(Coluna(id, "SITUACAO || ' ' || NOME_DEST"), std::string("D ") + c.destinatario);

        NaTela(id, [&](TF_eDoc_Nativo& t) { ui::Application->UserClick(t.btnEnvia); });
        EXPECT_EQ(Registros(Sefaz(), kChaves[c.nota]), 1u);
        EXPECT_EQ(Coluna(id, "SITUACAO"), "A");
        EXPECT_EQ(Coluna(id, "NUMERO_PROTOCOLO"), Sefaz().ProtocoloDe(kChaves[c.nota]));
    }
}

// The store in a file, which the child process that sends opens too.
class EnvioInterrompido : public Envio {
protected:
    std::unique_ptr<ora::OracleConnection> NovaLoja() override {
        arquivo = (fs::temp_directory_path() / ("korva-envio-interrompido-" + std::to_string(getpid()) + ".db")).string();
        RemoveLoja();
        return AbreLoja(true);
    }
    void TearDown() override {
        Envio::TearDown();
        RemoveLoja();
    }
    std::unique_ptr<ora::OracleConnection> AbreLoja(bool nova) {
        return nova ? teste::ArquivoDemo(arquivo, {{"USER NAME", "DEMO"}})
                    : server::OpenStore(arquivo, {{"USER NAME", "DEMO"}});
    }
    // The session as the host opens it, on the store as it is now.
    void Reconecta() {
        conn = AbreLoja(false);
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    }
    void RemoveLoja() {
        std::error_code ec;
        for (const char* resto : {"", "-wal", "-shm", "-journal"}) fs::remove(arquivo + resto, ec);
    }
    // The component's settings pointed at `porta` in place of the authority's.
    void ApontaPara(int porta) {
        const fs::path ini = pasta / "nfeConfig.ini";
        std::string texto = rtl::ReadFileBytes(ini.string());
        const std::string de = "127.0.0.1:" + std::to_string(Sefaz().peer.Port());
        const std::string para = "127.0.0.1:" + std::to_string(porta);
        for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
            texto.replace(p, de.size(), para);
        std::ofstream(ini, std::ios::binary) << texto;
    }
    std::string arquivo;
};

// The process dies (SIGKILL) after the authority authorised the note and
// before its answer came back: the "processing" mark was committed before
// the note went out, so the note is in processing, not in typing, and the
// next "Resolve" asks by key and stores the one authorisation the
// authority holds, with its protocol, sending nothing again.
TEST_F(EnvioInterrompido, AProcessKilledAfterTheAuthorisationLeavesTheNoteForResolveWithTheOneProtocol) {
    Vigencia(Dia(-30));
    teste::Retransmissor rele(Sefaz().peer.Port());
    std::atomic<pid_t> filho{0};
    std::atomic<bool> armado{true};
    std::atomic<bool> retido{false};
    rele.Retem = [&] { return armado && !Sefaz().NotasRegistradas().empty(); };
    rele.AoReter = [&] {
        retido = true;
        if (filho > 0) kill(filho, SIGKILL);
    };
    rele.Inicia();
    ApontaPara(rele.Porta());
    // The child opens its own session on the file: no connection crosses the fork.
    database.reset();
    conn.reset();

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            Reconecta();
            NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) { t.btnEnvia->Click(); });
        } catch (...) {
            _exit(4);
        }
        _exit(3);  // the answer reached the child: nothing held it
    }
    filho = pid;
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    armado = false;
    ASSERT_TRUE(retido);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "exit " << WEXITSTATUS(estado);
    EXPECT_EQ(WTERMSIG(estado), SIGKILL);

    Reconecta();
    const std::string protocolo = Sefaz().ProtocoloDe(kChaves[0]);
    ASSERT_FALSE(protocolo.empty());
    EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), 1u);
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "P");
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), "<null>");

    std::string log;
    NaTela(kNotas[0], [&](TF_eDoc_Nativo& t) {
        t.btnResolve->Click();
        log = t.RichProgresso->Text();
    });
    EXPECT_EQ(EnviosAutorizacao(Sefaz().Pedidos()), 1u);
    EXPECT_EQ(Registros(Sefaz(), kChaves[0]), 1u);
    EXPECT_EQ(Coluna(kNotas[0], "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(kNotas[0], "NUMERO_PROTOCOLO"), protocolo);
    EXPECT_EQ(Coluna(kNotas[0], "PROTOCOLO_AUTORIZACAO"), protocolo);
}

}  // namespace envio_teste
