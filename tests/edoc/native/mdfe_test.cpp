// The MDF-e sheet while the screen is up: the demo's three manifests of
// company 41 (the published sample and two more trips) go to the loopback
// authority through the MDF-e component, one request each, and their
// situations follow the answers; the checks before a send or a resolve
// refuse what may not go. Then what follows a send, through the sheet's
// buttons: "Cancela" with the dialog, "Encerra", a further driver at the
// loopback manager, the e-mail at the loopback mail server and the XML
// export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocObservacao.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "host/sandbox/smtp.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/chave_acesso.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace mdfe_nativo_teste {

const std::vector<int> kManifestos = {43755, 43756, 43757};
const std::vector<std::string> kChaves = {"41190876676436000167580010000500001000437558",
                                          "41190876676436000167580010000500011000437563",
                                          "41190876676436000167580010000500021000437579"};

class MDFeNativo : public base_nativa::BaseMDFe {
protected:
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = " + std::to_string(id));
    }
    // The screen up with the MDF-e sheet on the demo's manifests (all
    // marked), its component pointed at the loopback authority; `modo` 1 is
    // contingency.
    void NaAbaMDFe(int modo, const std::string& motivo, const Trabalho& trabalha) {
        NaTela(9301, [&](TF_eDoc_Nativo& f) {
            ApontaMDFe(f);
            f.spdMDFe->DiretorioXmlDestinatario = (pasta / "xml").string();
            LimpaClausulaIn(16);
            for (int id : kManifestos) InsereClausulaIn(16, rtl::Variant(id));
            f.Q_MDFe->Close();
            f.Q_MDFe->Open();
            f.TabSheetMDFe->TabVisible = true;
            f.PageControl1->ActivePage = f.TabSheetMDFe;
            f.comboModo->Items.Clear();
            f.comboModo->Items.Add("Normal");
            f.comboModo->Items.Add("Contingência");
            f.comboModo->ItemIndex = modo;
            f.ComboBoxMotivoContingencia->Items.Clear();
            if (!motivo.empty()) {
                f.ComboBoxMotivoContingencia->Items.Add(motivo);
                f.ComboBoxMotivoContingencia->ItemIndex = 0;
            }
            trabalha(f);
        });
    }
    // The screen as a user gets it: key 16 filled with `ids`, then the
    // engine's gerenciarMDFe; false when no screen came up.
    bool PelaTelaMDFe(const std::vector<int>& ids, const Trabalho& trabalha) {
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        ApontaMDFe(*F_eDoc_Nativo);
        F_eDoc_Nativo->spdMDFe->DiretorioXmlDestinatario = (pasta / "xml").string();
        LimpaClausulaIn(16);
        for (int id : ids) InsereClausulaIn(16, rtl::Variant(id));
        bool mostrada = false;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
            mostrada = true;
            trabalha(static_cast<TF_eDoc_Nativo&>(tela));
            tela.Close();
        });
        motor->gerenciarMDFe();
        return mostrada;
    }
    static std::vector<int> Selecionados(TF_eDoc_Nativo& f) {
        std::vector<int> ids;
        db::Query* q = f.selecionarMDFe();
        for (q->First(); !q->Eof(); q->Next()) ids.push_back(static_cast<int>(q->FieldByName("ID_MDFE").AsFloat()));
        return ids;
    }
    std::vector<int> IdsNoKey1() {
        std::vector<int> ids;
        auto st = conn->Prepare(
            "SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY ROWID");
        st->Execute();
        while (st->Fetch()) ids.push_back(static_cast<int>(st->Value(0).AsFloat()));
        return ids;
    }
    static std::vector<std::string> Log(TF_eDoc_Nativo& f, ui::TColor cor) {
        std::vector<std::string> r;
        for (int i = 0; i < f.RichProgresso->Count(); ++i)
            if (f.RichProgresso->Lines(i).Color == cor && !f.RichProgresso->Lines(i).Text.empty())
                r.push_back(f.RichProgresso->Lines(i).Text);
        return r;
    }
    static int Marcados(TF_eDoc_Nativo& f) {
        int n = 0;
        for (int i = 0; i < f.grdMDFe->RowCount(); ++i) n += f.grdMDFe->RowValue(i, "SEL").AsString() == "1";
        return n;
    }
    std::string Avisos() {
        std::string t;
        for (const auto& m : runner.Messages()) t += m.Text + "\n";
        return t;
    }
};

TEST_F(MDFeNativo, WrongSituationsOrAMissingReasonSendNothing) {
    struct {
        const char* caso;
        const char* preparo;
        int modo;
        const char* motivo;
        const char* aviso;
    } casos[] = {
        {"um em digitação e um em processamento", "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 43756",
         0, "",
         "Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver caso tenha MDFe em "
         "Processamento."},
        {"contingência sem motivo", "", 1, "", "Atenção! Informe o motivo da Contingência para prosseguir! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.preparo) Executa(c.preparo);
        runner.ClearRecord();
        NaAbaMDFe(c.modo, c.motivo, [&](TF_eDoc_Nativo& f) { f.enviarMDFe(*f.selecionarMDFe()); });
        EXPECT_NE(Avisos().find(c.aviso), std::string::npos) << Avisos();
        EXPECT_TRUE(sefaz.MDFesRecebidos().empty());
        EXPECT_EQ(Situacao(43755), "D");
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE IN (43755, 43756, 43757)");
    }
}

TEST_F(MDFeNativo, ThreeManifestsWithTheSecondFailingAtThePeer) {
    // The authority's moments come from the clock; the store keeps them as the machine's wall time.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    sefaz.MDFe.FalhaPorChave = {kChaves[1]};
    std::vector<std::string> vermelhas, verdes;
    int marcados = 0;
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
        f.enviarMDFe(*f.selecionarMDFe());
        vermelhas = Log(f, ui::clRed);
        verdes = Log(f, ui::clGreen);
        marcados = Marcados(f);
    });
    // One request each until the failure; none for the third.
    const auto recebidos = sefaz.MDFesRecebidos();
    ASSERT_EQ(recebidos.size(), 2u);
    for (const auto& r : recebidos) {
        EXPECT_TRUE(r.ErrosEsquema.empty()) << r.ErrosEsquema[0];
        EXPECT_TRUE(r.AssinaturaValida) << r.ErroAssinatura;
    }
    EXPECT_NE(sefaz.peer.LastRequest().ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    EXPECT_EQ(Situacao(43755), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "941190000012345");
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_FIS.MDFE"
                    " WHERE ID_MDFE = 43755"),
              rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()));
    EXPECT_NE(Valor("SELECT ARQUIVO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755").find("<mdfeProc"),
              std::string::npos);
    EXPECT_NE(Valor("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755").find("CUF_5=41"),
              std::string::npos);
    EXPECT_EQ(Situacao(43756), "P");
    EXPECT_EQ(Situacao(43757), "D");
    EXPECT_EQ(verdes, std::vector<std::string>{"MDFe: 000050000 : Resultado: 100  Autorizado o uso do MDF-e"});
    // The failure is the batch's last line, in red, in the clerk's words:
    // no status line nor address of the transport.
    ASSERT_FALSE(vermelhas.empty());
    EXPECT_NE(vermelhas.back().find("O servidor 127.0.0.1 respondeu com erro (HTTP 500)."), std::string::npos)
        << vermelhas.back();
    EXPECT_EQ(vermelhas.back().find("https://"), std::string::npos) << vermelhas.back();
    EXPECT_EQ(marcados, 3);
}

TEST_F(MDFeNativo, ARejectionStaysInProcessingAndAResolveThatMapsToTypingReturnsIt) {
    sefaz.MDFe.Status = "539";
    sefaz.MDFe.Motivo = "Rejeição: Duplicidade de MDF-e, com diferença na Chave de Acesso";
    std::vector<std::string> vermelhas;
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
        LimpaClausulaIn(16);
        InsereClausulaIn(16, rtl::Variant(43755));
        f.Q_MDFe->Close();
        f.Q_MDFe->Open();
        f.enviarMDFe(*f.selecionarMDFe());
        vermelhas = Log(f, ui::clRed);
    });
    EXPECT_EQ(Situacao(43755), "P");
    ASSERT_EQ(vermelhas.size(), 1u);
    EXPECT_EQ(vermelhas[0],
              "MDFe: 000050000 : Resultado: 539  Rejeição: Duplicidade de MDF-e, com diferença na Chave de Acesso");

    // The authority does not know it: the resolve puts it back in typing, normal form.
    Executa("UPDATE KORVA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 43755");
    sefaz.MDFe.SituacaoPorChave[kChaves[0]] = {"217", "Rejeição: MDF-e não consta na base de dados da SEFAZ", {}};
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
        LimpaClausulaIn(16);
        InsereClausulaIn(16, rtl::Variant(43755));
        f.Q_MDFe->Close();
        f.Q_MDFe->Open();
        f.resolverMDFe(*f.selecionarMDFe());
    });
    EXPECT_EQ(Situacao(43755), "D");
    EXPECT_EQ(Valor("SELECT FORMA_EMISSAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "1");
    ASSERT_EQ(sefaz.ConsultasMDFe().size(), 1u);
}

TEST_F(MDFeNativo, AContingencySendIsRegisteredInGreenAndTheNextNormalSendClearsItsData) {
    std::vector<std::string> verdes;
    NaAbaMDFe(1, "Falha de comunicação com a SEFAZ", [&](TF_eDoc_Nativo& f) {
        LimpaClausulaIn(16);
        InsereClausulaIn(16, rtl::Variant(43755));
        f.Q_MDFe->Close();
        f.Q_MDFe->Open();
        f.enviarMDFe(*f.selecionarMDFe());
        verdes = Log(f, ui::clGreen);
    });
    EXPECT_TRUE(sefaz.MDFesRecebidos().empty());
    EXPECT_EQ(Situacao(43755), "P");
    EXPECT_EQ(verdes, std::vector<std::string>{"MDFe: 000050000 : Resultado: MDFe emitido em Contingência"});
    EXPECT_EQ(Valor("SELECT FORMA_EMISSAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "2");
    EXPECT_EQ(Valor("SELECT CONTINGENCIA_JUSTIFICATIVA FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              "Falha de comunicação com a SEFAZ");
    EXPECT_NE(Valor("SELECT CONTINGENCIA_DATA FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "<null>");

    // The resolve is for the normal mode only.
    runner.ClearRecord();
    NaAbaMDFe(1, "Falha de comunicação com a SEFAZ", [&](TF_eDoc_Nativo& f) { f.resolverMDFe(*f.selecionarMDFe()); });
    EXPECT_NE(Avisos().find("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), std::string::npos);
    EXPECT_TRUE(sefaz.ConsultasMDFe().empty());

    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43755");
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
        LimpaClausulaIn(16);
        InsereClausulaIn(16, rtl::Variant(43755));
        f.Q_MDFe->Close();
        f.Q_MDFe->Open();
        f.enviarMDFe(*f.selecionarMDFe());
    });
    EXPECT_EQ(Situacao(43755), "A");
    EXPECT_EQ(Valor("SELECT FORMA_EMISSAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "1");
    EXPECT_EQ(Valor("SELECT CONTINGENCIA_DATA FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "<null>");
    EXPECT_EQ(Valor("SELECT CONTINGENCIA_JUSTIFICATIVA FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "<null>");
}

TEST_F(MDFeNativo, TwoManifestsOfOneNumberAreEachSentByTheirOwnId) {
    // Of another series, as the authority takes one number once a series.
    Executa("UPDATE KORVA_FIS.MDFE SET NUMERO_MDFE = 50000, SERIE = '2' WHERE ID_MDFE = 43756");
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) { f.enviarMDFe(*f.selecionarMDFe()); });
    std::vector<std::string> chaves;
    for (const auto& r : sefaz.MDFesRecebidos()) chaves.push_back(r.Chave);
    std::sort(chaves.begin(), chaves.end());
    // The renumbered one goes out under the key of its series and number.
    std::vector<std::string> esperadas = {kChaves[0], teste::ChaveComDigito(kChaves[1].substr(0, 22) + "002000050000" +
                                                                             kChaves[1].substr(34, 9)),
                                          kChaves[2]};
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(chaves, esperadas);
    for (int id : kManifestos) EXPECT_EQ(Situacao(id), "A") << id;
}

TEST_F(MDFeNativo, TheRefreshLeavesATransactionItDidNotStartToItsOwner) {
    bool aberta = false;
    std::string linha;
    NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
        db::Query* selecao = f.selecionarMDFe();
        database->StartTransaction();
        Executa("UPDATE KORVA_FIS.MDFE SET INFORMACAO_FISCO = 'DO DONO' WHERE ID_MDFE = 43757");
        f.atualizarGridMDFe(*selecao);
        aberta = database->InTransaction();
        linha = Valor("SELECT INFORMACAO_FISCO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43757");
        database->Rollback();
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(linha, "DO DONO");
}

TEST_F(MDFeNativo, AtualizaStaysOffUntilTheTimerAndForGoodWithAnExpiredCertificate) {
    // The clock starts at the real time, so that the test certificate is valid.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    // The server's clock is the same one, so that the server's time is past
    // the certificate's expiry in the second case.
    ora::SetClock([&relogio] { return static_cast<double>(relogio.Now()); });
    struct DevolveRelogio {
        ~DevolveRelogio() { ora::SetClock({}); }
    } devolve;
    struct {
        const char* caso;
        int diasAdiante;  // the clock moved before the command
        bool volta;       // the button comes back after 180000 ms
    } casos[] = {{"certificado válido", 0, true}, {"certificado vencido", 20000, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        relogio.AdvanceDays(c.diasAdiante);
        std::vector<bool> ligado;
        std::string sefazTexto;
        NaAbaMDFe(0, "", [&](TF_eDoc_Nativo& f) {
            f.btnAtualizaStatus->Enabled = true;
            f.atualizarStatusMDFe();
            sefazTexto = f.lblSefaz->Caption();
            ligado.push_back(f.btnAtualizaStatus->Enabled());
            relogio.Advance(179999);
            ui::Application->ProcessMessages();
            ligado.push_back(f.btnAtualizaStatus->Enabled());
            relogio.Advance(1);
            ui::Application->ProcessMessages();
            ligado.push_back(f.btnAtualizaStatus->Enabled());
        });
        EXPECT_EQ(ligado, (std::vector<bool>{false, false, c.volta}));
        if (c.volta) { EXPECT_EQ(sefazTexto, "Serviço em operação"); }
    }
}

TEST_F(MDFeNativo, TheSheetOpensOnTheListedManifestsAllMarked) {
    LimpaClausulaIn(16);
    obterImplementacaoEdoc(0, 1)->gerenciarMDFe();
    const auto& telas = runner.FormsShown();
    EXPECT_EQ(std::count(telas.begin(), telas.end(), "TF_eDoc_Nativo"), 0);
    EXPECT_NE(Avisos().find("Nenhum documento eletrônico (Próprio) a ser gerenciado"), std::string::npos) << Avisos();

    runner.ClearRecord();
    Executa("UPDATE KORVA_FIS.MDFE SET TOTAL_VALOR_MERCADORIA_TRANSP = 12345.6 WHERE ID_MDFE = 43755");
    std::vector<std::string> visiveis, escondidos, modos, titulos;
    int marcados = 0;
    std::string danfe, valorCarga;
    const bool mostrada = PelaTelaMDFe(kManifestos, [&](TF_eDoc_Nativo& f) {
        for (ui::Control* c : {f.btnEncerra, f.btnPreview, f.btnExporta, f.btnEnvia, f.btnResolve, f.btnCancela})
            (c->Visible() ? visiveis : escondidos).push_back(c->Name());
        for (ui::Control* c : {f.btnInserirCondutor, f.btnComprovante, f.btnInutiliza, f.btnDocumentos,
                               f.btnTermoCompromisso, f.BtnCertificados})
            (c->Visible() ? visiveis : escondidos).push_back(c->Name());
        for (int i = 0; i < f.comboModo->Items.Count(); ++i) modos.push_back(f.comboModo->Items[i]);
        for (ui::Column* c : f.grdMDFe->VisibleColumns()) titulos.push_back(c->Title.Caption);
        marcados = Marcados(f);
        danfe = f.LblDanfeDacte->Caption();
        valorCarga = f.grdMDFe->CellText(0, 11);
    });
    ASSERT_TRUE(mostrada);
    EXPECT_EQ(escondidos, (std::vector<std::string>{"btnInserirCondutor", "btnComprovante", "btnInutiliza",
                                                    "btnDocumentos", "btnTermoCompromisso", "BtnCertificados"}));
    EXPECT_EQ(modos, (std::vector<std::string>{"Normal", "Contingência"}));
    EXPECT_EQ(titulos, (std::vector<std::string>{"Sel", "Mod", "Esp", "Série", "Documento", "Situação", "Modo",
                                                 "Tipo MDFe", "Emitente", "Placa", "Emissão", "Valor Carga",
                                                 "Usuário Criação", "Qtd Doc.", "Usuário Cancelamento",
                                                 "Data Cancelamento", "Chave Acesso"}));
    EXPECT_EQ(marcados, 3);
    EXPECT_EQ(danfe, "DAMDFE");
    EXPECT_EQ(valorCarga, "12.345,60");
}

TEST_F(MDFeNativo, TheMarksAndTheSelectionFollowWhatTheGridShows) {
    std::vector<int> aberta, invertida, deNovo, filtrada, chave1, desmarcada;
    PelaTelaMDFe(kManifestos, [&](TF_eDoc_Nativo& f) {
        aberta = Selecionados(f);
        ui::Application->UserClick(f.b_InverterSelecao);
        invertida = Selecionados(f);
        ui::Application->UserClick(f.b_InverterSelecao);
        deNovo = Selecionados(f);
        // A filter hides the middle manifest: it is never selected, and the
        // others go in the order shown (here, by descending number).
        f.Q_MDFe->SetFilter("ID_MDFE <> 43756");
        f.Q_MDFe->SetFiltered(true);
        f.Q_MDFe->SortOnFields("NUMERO_MDFE", true, true);
        filtrada = Selecionados(f);
        chave1 = IdsNoKey1();
        ui::Application->UserClick(f.b_DesmarcarTodos);
        desmarcada = Selecionados(f);
    });
    EXPECT_EQ(aberta, kManifestos);
    EXPECT_TRUE(invertida.empty());
    EXPECT_EQ(deNovo, kManifestos);
    EXPECT_EQ(filtrada, (std::vector<int>{43755, 43757}));
    EXPECT_EQ(chave1, (std::vector<int>{43757, 43755}));
    EXPECT_TRUE(desmarcada.empty());
}

TEST_F(MDFeNativo, EnviaResolveAndAtualizaOfTheSheetReachTheAuthority) {
    sefaz.MDFe.FalhaPorChave = {kChaves[1]};
    std::string status;
    PelaTelaMDFe(kManifestos, [&](TF_eDoc_Nativo& f) {
        // The third manifest is unmarked by the user.
        f.Q_MDFe->Locate("ID_MDFE", rtl::Variant(43757));
        f.Q_MDFe->Edit();
        f.Q_MDFe->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_MDFe->Post();
        ui::Application->UserClick(f.btnEnvia);
        f.btnAtualizaStatus->Enabled = true;
        ui::Application->UserClick(f.btnAtualizaStatus);
        status = f.lblSefaz->Caption();
    });
    EXPECT_EQ(sefaz.MDFesRecebidos().size(), 2u);
    EXPECT_EQ(Situacao(43755), "A");
    EXPECT_EQ(Situacao(43756), "P");
    EXPECT_EQ(Situacao(43757), "D");
    EXPECT_EQ(status, "Serviço em operação");

    // The failed one is resolved from its button: the authority authorised it meanwhile.
    sefaz.MDFe.SituacaoPorChave[kChaves[1]] = {"100", "Autorizado o uso do MDF-e", {}};
    PelaTelaMDFe({43756}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnResolve); });
    EXPECT_EQ(sefaz.ConsultasMDFe().size(), 1u);
    EXPECT_EQ(Situacao(43756), "A");
}

TEST_F(MDFeNativo, ObservationsAreForManifestsInTypingAndKeepTheFirstOnesText) {
    Executa("UPDATE KORVA_FIS.MDFE SET INFORMACAO_COMPLEMENTAR = 'Carga de gado vivo' WHERE ID_MDFE = 43755");
    Executa("UPDATE KORVA_FIS.MDFE SET INFORMACAO_COMPLEMENTAR = 'Outra viagem' WHERE ID_MDFE = 43756");
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 43757");
    struct {
        const char* caso;
        std::vector<int> ids;
        const char* aviso;  // empty: the dialog opens
    } casos[] = {
        {"um em digitação e um autorizado", {43756, 43757},
         "Somente é permitido alterar observações de MDFe em digitaçao!"},
        {"dois em digitação", {43755, 43756}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        runner.ClearRecord();
        std::string mostrado;
        bool abriu = false;
        PelaTelaMDFe(c.ids, [&](TF_eDoc_Nativo& f) {
            runner.OnForm("TF_eDocObservacao", [&](ui::Form& d) {
                auto& obs = static_cast<TF_eDocObservacao&>(d);
                abriu = true;
                mostrado = obs.DBMemo1->Text();
                ui::Application->UserType(obs.DBMemo1, "Descarga no frigorífico");
                ui::Application->UserClick(obs.B_Grava);
                d.Close();
            });
            try {
                ui::Application->UserClick(f.btnObservacaoMDFe);
            } catch (const rtl::EAbort&) {
            }
        });
        if (*c.aviso) {
            EXPECT_FALSE(abriu);
            EXPECT_NE(Avisos().find(c.aviso), std::string::npos) << Avisos();
        } else {
            ASSERT_TRUE(abriu);
            EXPECT_EQ(mostrado, "Carga de gado vivo");
            // The text typed goes after the first one's, and only onto the first.
            EXPECT_EQ(rtl::Trim(Valor("SELECT INFORMACAO_COMPLEMENTAR FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755")),
                      "Carga de gado vivoDescarga no frigorífico");
            EXPECT_EQ(Valor("SELECT INFORMACAO_COMPLEMENTAR FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756"),
                      "Outra viagem");
        }
    }
}

// The demo's manifests authorised (their company is the demo's, in Paraná:
// the events' time zone).
class MDFeAutorizado : public MDFeNativo {
protected:
    void SetUp() override {
        MDFeNativo::SetUp();
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = '941190000012345',"
                " DATA_AUTORIZACAO = TO_DATE('18/12/2026 10:00:00', 'DD/MM/YYYY HH24:MI:SS')"
                " WHERE ID_MDFE IN (43755, 43756, 43757)");
    }
};

TEST_F(MDFeAutorizado, EncerraClosesAtTheEmittersPlaceAndTheSituationFollowsTheAuthority) {
    const std::string hoje = Valor("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL");
    const std::string municipio = Valor("SELECT EMITENTE_MUNICIPIO_CODIGO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755");
    struct {
        const char* caso;
        bool encerradaNaAutoridade;
        const char* situacao;
    } casos[] = {{"a autoridade o dá por encerrado", true, "E"}, {"a autoridade o tem ainda autorizado", false, "A"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sefaz.MDFe.SituacaoPorChave.clear();
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO_ENCERRAMENTO = NULL,"
                " DATA_ENCERRAMENTO = NULL WHERE ID_MDFE = 43755");
        if (c.encerradaNaAutoridade)
            sefaz.MDFe.SituacaoPorChave[kChaves[0]] = {"132", "Encerramento de MDF-e homologado", {"110112"}};
        const size_t antes = sefaz.EventosMDFe().size();
        runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
        PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEncerra); });
        const auto eventos = sefaz.EventosMDFe();
        ASSERT_EQ(eventos.size(), antes + 1);
        const auto& e = eventos.back();
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_EQ(e.TipoEvento, "110112");
        EXPECT_EQ(e.DataEncerramento, hoje);
        EXPECT_EQ(e.UF, "41");
        EXPECT_EQ(e.Municipio, municipio);
        EXPECT_EQ(e.Protocolo, "941190000012345");
        EXPECT_EQ(Situacao(43755), c.situacao);
        EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO_ENCERRAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
                  c.encerradaNaAutoridade ? "941190000091001" : "<null>");
    }
    // A manifest that is not authorised is warned about and not sent.
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 43755");
    runner.ClearRecord();
    const size_t antes = sefaz.EventosMDFe().size();
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEncerra); });
    EXPECT_NE(Avisos().find("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"),
              std::string::npos)
        << Avisos();
    EXPECT_EQ(sefaz.EventosMDFe().size(), antes);
}

TEST_F(MDFeAutorizado, ACancellationIsStoredOnlyWhenTheAuthorityRegistersIt) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 43755");
    std::string erro;
    PelaTelaMDFe({43755, 43756}, [&](TF_eDoc_Nativo& f) {
        db::Query* selecao = f.selecionarMDFe();
        f.verificaSelecaoCancelamentoMDFe(*selecao);
        f.InformacoesDoCancelamento("Viagem cancelada pelo cliente", true);
        for (selecao->First(); !selecao->Eof(); selecao->Next()) f.cancelarMDFe(selecao->FieldByName("ID_MDFE").AsFloat());
    });
    EXPECT_NE(Avisos().find("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"),
              std::string::npos)
        << Avisos();
    EXPECT_EQ(Situacao(43755), "E");
    ASSERT_EQ(sefaz.EventosMDFe().size(), 1u);
    EXPECT_TRUE(sefaz.EventosMDFe()[0].ErrosEsquema.empty()) << sefaz.EventosMDFe()[0].ErrosEsquema[0];
    EXPECT_EQ(sefaz.EventosMDFe()[0].Chave, kChaves[1]);
    EXPECT_EQ(Situacao(43756), "C");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO_CANCELAMENTO || '|' || JUSTIFICATIVA_CANCELAMENTO || '|' ||"
                    " USUARIO_CANCELAMENTO || '|' || TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"
                    " FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756"),
              "941190000077777|Viagem cancelada pelo cliente|DEMO|" +
                  rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()));

    // Refused: the authority's text is raised and the manifest stays in processing.
    sefaz.MDFe.StatusEvento = "218";
    sefaz.MDFe.MotivoEvento = "Rejeição: MDF-e já está cancelado na base de dados da SEFAZ";
    PelaTelaMDFe({43757}, [&](TF_eDoc_Nativo& f) {
        f.InformacoesDoCancelamento("Viagem cancelada pelo cliente", true);
        try {
            f.cancelarMDFe(43757);
        } catch (const rtl::Exception& e) {
            erro = e.Message;
        }
    });
    EXPECT_EQ(erro, "Rejeição: MDF-e já está cancelado na base de dados da SEFAZ");
    EXPECT_EQ(Situacao(43757), "P");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43757"), "<null>");
}

TEST_F(MDFeAutorizado, CancelaAsksForTheJustificationAndTheAuthoritysRefusalIsLoggedInRed) {
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 43755");
    auto cancela = [&](const std::vector<int>& ids, std::vector<std::string>* vermelhas) {
        runner.Answer("Deseja realmente Cancelar esta(s) MDFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocNFeCancelamento", [](ui::Form& d) {
            auto& dialogo = static_cast<TF_eDocNFeCancelamento&>(d);
            ui::Application->UserType(dialogo.MemoJustificativaCancelamento, "Viagem cancelada pelo cliente");
            ui::Application->UserClick(dialogo.B_Sair);
        });
        PelaTelaMDFe(ids, [&](TF_eDoc_Nativo& f) {
            ui::Application->UserClick(f.btnCancela);
            if (vermelhas) *vermelhas = Log(f, ui::clRed);
            EXPECT_TRUE(f.btnCancela->Enabled());
        });
    };
    // A closed manifest passes the check but gets the situation warning;
    // the authorised one of the same selection is cancelled.
    cancela({43755, 43756}, nullptr);
    EXPECT_NE(Avisos().find("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"),
              std::string::npos)
        << Avisos();
    EXPECT_EQ(Situacao(43755), "E");
    ASSERT_EQ(sefaz.EventosMDFe().size(), 1u);
    EXPECT_EQ(sefaz.EventosMDFe()[0].Chave, kChaves[1]);
    EXPECT_EQ(Situacao(43756), "C");
    EXPECT_EQ(Valor("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756"),
              "Viagem cancelada pelo cliente");

    // Refused by the authority: in processing, and its text in red.
    sefaz.MDFe.StatusEvento = "218";
    sefaz.MDFe.MotivoEvento = "Rejeição: MDF-e já está cancelado na base de dados da SEFAZ";
    std::vector<std::string> vermelhas;
    cancela({43757}, &vermelhas);
    EXPECT_EQ(Situacao(43757), "P");
    EXPECT_EQ(vermelhas, std::vector<std::string>{"Rejeição: MDF-e já está cancelado na base de dados da SEFAZ"});
}

// A selection the cancellation may not take is refused before the clerk is
// asked: the manifests neither authorised nor closed are named, and with
// none ticked one is asked for.
TEST_F(MDFeAutorizado, CancelaRefusesWhatItMayNotTakeBeforeTheQuestion) {
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43756");
    const std::string numero = Valor("SELECT NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756");
    struct Caso {
        const char* oQue;
        std::vector<int> ids;
        bool desmarca;
        std::string aviso;
    } casos[] = {
        {"one in typing", {43755, 43756}, false,
         "Não é permitido o cancelamento da(s) MDFe(s) " + numero +
             " pois somente é permitido o cancelamento de MDFe Autorizadas! "},
        {"none ticked", {43755}, true, "Atenção! Selecione uma MDFe para prosseguir! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        PelaTelaMDFe(c.ids, [&](TF_eDoc_Nativo& f) {
            if (c.desmarca) ui::Application->UserClick(f.b_DesmarcarTodos);
            ui::Application->UserClick(f.btnCancela);
            EXPECT_TRUE(f.btnCancela->Enabled());
        });
        EXPECT_NE(Avisos().find(c.aviso), std::string::npos) << Avisos();
        EXPECT_EQ(Avisos().find("Deseja realmente Cancelar"), std::string::npos) << Avisos();
    }
    EXPECT_TRUE(sefaz.EventosMDFe().empty());
    EXPECT_EQ(Situacao(43755), "A");
}

// ---- driver inclusion at the loopback manager

class MDFeCondutorNativo : public MDFeAutorizado {
protected:
    void SetUp() override {
        MDFeAutorizado::SetUp();
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G2', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|'"
                " WHERE CODIGO_EMPRESA = 41");
        for (const std::string& chave : kChaves) {
            peers::GerenciadorMDFeTeste::MDFe m;
            m.situacao = "AUTORIZADA";
            m.nprotenvio = "941190000012345";
            mdfe.Define(chave, m);
        }
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_FUNCAO_MOTORISTA = 31");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (96101, 'JOÃO & FILHOS',"
                " '12345678909')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, CODIGO_FUNCAO) VALUES ("
                "76, 96101, 'João & Filhos', 31)");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (96102, 'ANA', '98765432100')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, CODIGO_FUNCAO) VALUES ("
                "42, 96102, 'ANA', 31)");
    }
    void TearDown() override {
        MDFeAutorizado::TearDown();
        gerenciador.Stop();
        CaBundleManagerEDoc().clear();
    }
    // The search offers the drivers; the user picks `codigo`, and `antes`
    // runs while the search is still open.
    void Escolhe(int codigo, const std::function<void()>& antes = {}) {
        runner.OnForm("TF_PesquisaGlobal5", [this, codigo, antes](ui::Form& f) {
            auto& d = static_cast<TF_PesquisaGlobal5&>(f);
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(codigo)}));
            if (antes) antes();
            ui::Application->UserClick(d.B_OK);
        });
    }
    // "Inserir Condutor" on the listed manifests; the log's lines after it.
    std::vector<std::string> InsereCondutor(const std::vector<int>& ids) {
        std::vector<std::string> linhas;
        PelaTelaMDFe(ids, [&](TF_eDoc_Nativo& f) {
            // The sheet hides the button; its command is the same.
            f.btnInserirCondutor->Visible = true;
            ui::Application->UserClick(f.btnInserirCondutor);
            for (const auto& l : f.RichProgresso->AllLines())
                linhas.push_back(l.Text + (l.Color == ui::clRed ? " [vermelho]" : ""));
        });
        return linhas;
    }
    std::string Motoristas(int id) {
        return Valor("SELECT COUNT(*) || ' ' || MAX(NOME) || ' ' || MAX(CPF) || ' ' || MAX(ID_ENTIDADE) FROM"
                     " KORVA_FIS.MDFE_MOTORISTA WHERE ID_ENTIDADE IS NOT NULL AND ID_MDFE = " + std::to_string(id));
    }
    peers::GerenciadorEdocTeste gerenciador;
    peers::GerenciadorMDFeTeste mdfe{gerenciador};
};

TEST_F(MDFeCondutorNativo, AnAuthorisedManifestGetsTheDriverAndOneInProcessingStopsTheRunWithTheLogCleared) {
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 43756");
    Escolhe(76);
    const std::vector<std::string> log = InsereCondutor({43755, 43756});
    const auto eventos = mdfe.Condutores();
    ASSERT_EQ(eventos.size(), 1u) << Avisos();
    EXPECT_EQ(eventos[0].at("ChaveNota"), kChaves[0]);
    // Each field is encoded on its own: the name arrives whole.
    EXPECT_EQ(eventos[0].at("NomeCondutor"), "João & Filhos");
    EXPECT_EQ(eventos[0].at("CPFCondutor"), "12345678909");
    EXPECT_EQ(eventos[0].at("NumProtocolo"), "941190000012345");
    EXPECT_EQ(eventos[0].at("Documento"), "ICO");
    EXPECT_EQ(eventos[0].at("SequenciaEvento"), "1");
    EXPECT_EQ(gerenciador.Pedidos("mdfe/inccond").at(0).Target, "/ManagerAPIWeb/mdfe/inccond");
    EXPECT_EQ(Motoristas(43755), "1 João & Filhos 12345678909 96101");
    EXPECT_EQ(Motoristas(43756).substr(0, 2), "0 ");
    EXPECT_NE(Avisos().find("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação "
                            "\"Autorizada\"!"),
              std::string::npos)
        << Avisos();
    EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(MDFeCondutorNativo, ADriverWhoseEntityWentAwayWhileTheSearchWasOpenIsLoggedAndNothingIsSent) {
    Escolhe(42, [this] { Executa("DELETE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 96102"); });
    const std::vector<std::string> log = InsereCondutor({43755});
    EXPECT_EQ(log, (std::vector<std::string>{"Configurando a Inserção do Condutor...",
                                             "Condutor 42não localizado... [vermelho]"}));
    EXPECT_TRUE(gerenciador.Pedidos().empty());
    EXPECT_EQ(Motoristas(43755).substr(0, 2), "0 ");
}

// ---- e-mail at the loopback mail server

class MDFeEmailNativo : public MDFeNativo {
protected:
    void SetUp() override {
        MDFeNativo::SetUp();
        servidor.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = " +
                std::to_string(servidor.Port()) + ", EMAIL_REMETENTE = 'mdfe@agro.test', USUARIO_AUT_SMTP = '" +
                servidor.Usuario + "', SENHA_EMAIL = '" + servidor.Senha + "' WHERE CODIGO_EMPRESA = 41");
        // The first trip's issuer has two invoicing addresses and a
        // financial one; the third's has none.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (96201, 'SUL DEFENSIVOS')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (96202, 'SEM EMAIL')");
        Endereco(96201, "FA", "a@x.com");
        Endereco(96201, "FA", "b@x.com");
        Endereco(96201, "FI", "financeiro@x.com");
        Endereco(96202, "FI", "so-financeiro@x.com");
        Executa("UPDATE KORVA_FIS.MDFE SET EMITENTE_ID_ENTIDADE = 96201 WHERE ID_MDFE IN (43755, 43756)");
        Executa("UPDATE KORVA_FIS.MDFE SET EMITENTE_ID_ENTIDADE = 96202 WHERE ID_MDFE = 43757");
    }
    void Endereco(int entidade, const char* tipo, const std::string& email) {
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES"
                " (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, " + std::to_string(entidade) + ", '" + tipo + "', '" + email +
                "')");
    }
    // The sheet up on `ids`, its component trusting the test CA for the mail server.
    void NaAbaEmail(const std::vector<int>& ids, const Trabalho& trabalha) {
        PelaTelaMDFe(ids, [&](TF_eDoc_Nativo& f) {
            f.spdMDFe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
            trabalha(f);
        });
    }
    static std::vector<std::string> Linhas(TF_eDoc_Nativo& f) {
        std::vector<std::string> r;
        for (const auto& l : f.RichProgresso->AllLines()) r.push_back(l.Text);
        return r;
    }
    static bool SobrouArquivo(const std::string& chave) {
        return fs::exists(pastaTemporaria() + chave + ".pdf") || fs::exists(pastaTemporaria() + chave + ".xml");
    }
    peers::SmtpTeste servidor;
};

TEST_F(MDFeEmailNativo, AfterASendTheAuthorisedOnesAreMailedQuietlyAndReenviaMailsTheXmlAndTheDamdfe) {
    // The second is refused by the authority and stays in processing; the
    // third is authorised but its issuer has no invoicing address.
    sefaz.MDFe.StatusPorChave[kChaves[1]] = {"539", "Rejeição: Duplicidade de MDF-e"};
    std::vector<std::string> envio;
    NaAbaEmail(kManifestos, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnEnvia);
        envio = Linhas(f);
    });
    EXPECT_EQ(Situacao(43755), "A");
    EXPECT_EQ(Situacao(43756), "P");
    EXPECT_EQ(Situacao(43757), "A");
    auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 2u);
    for (const auto& m : mensagens)
        EXPECT_EQ(peers::ReadMime(m.Dados).Partes.at(1).NomeArquivo, kChaves[0] + ".xml");
    for (const std::string& l : envio) EXPECT_EQ(l.find("email"), std::string::npos) << l;
    for (const std::string& chave : kChaves) EXPECT_FALSE(SobrouArquivo(chave)) << chave;

    // "Reenvia Email" on the first: one message per invoicing address, the
    // steps in the log.
    runner.Answer("Deseja reenviar o email da MDFe?", ui::mrYes);
    std::vector<std::string> log;
    NaAbaEmail({43755}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnReenvia);
        log = Linhas(f);
        EXPECT_TRUE(f.btnReenvia->Enabled());
    });
    mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 4u) << (log.empty() ? "" : log.back());
    const std::string esperados[] = {"a@x.com", "b@x.com"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperados[i]);
        const auto& m = mensagens[2 + i];
        EXPECT_TRUE(m.Tls);
        EXPECT_EQ(m.De, "mdfe@agro.test");
        EXPECT_EQ(m.Para, std::vector<std::string>{esperados[i]});
        const peers::MensagemMime mime = peers::ReadMime(m.Dados);
        EXPECT_EQ(mime.Assunto(), "Envio de Manifesto Eletrônico de Documentos Fiscais");
        ASSERT_EQ(mime.Partes.size(), 3u);
        EXPECT_EQ(mime.Partes[0].Conteudo,
                  "Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
        EXPECT_EQ(mime.Partes[1].NomeArquivo, kChaves[0] + ".xml");
        EXPECT_NE(mime.Partes[1].Conteudo.find("<mdfeProc"), std::string::npos);
        EXPECT_EQ(mime.Partes[2].NomeArquivo, kChaves[0] + ".pdf");
        EXPECT_EQ(mime.Partes[2].Conteudo.rfind("%PDF", 0), 0u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Configurando envio de email...", "Carregando parâmetros...",
                                             "Enviando email...", "Recuperando retorno...",
                                             "! MDFe: 50000 ! Destinatário :a@x.com", "Enviando email...",
                                             "Recuperando retorno...", "! MDFe: 50000 ! Destinatário :b@x.com"}));
    EXPECT_FALSE(SobrouArquivo(kChaves[0]));
    for (const std::string& l : log) EXPECT_EQ(l.find(servidor.Senha), std::string::npos);

    // The third, authorised without any invoicing address: the steps and no message.
    runner.Answer("Deseja reenviar o email da MDFe?", ui::mrYes);
    NaAbaEmail({43757}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnReenvia);
        log = Linhas(f);
    });
    EXPECT_EQ(servidor.Mensagens().size(), 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"Configurando envio de email...", "Carregando parâmetros..."}));
}

TEST_F(MDFeEmailNativo, ReenviaRefusesASelectionWithOneNotAuthorisedAndAServerThatCannotBeTrustedIsLogged) {
    // The first authorised with its XML by a send, the second refused and in processing.
    sefaz.MDFe.StatusPorChave[kChaves[1]] = {"539", "Rejeição: Duplicidade de MDF-e"};
    NaAbaEmail({43755, 43756}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(Situacao(43755), "A");
    ASSERT_EQ(Situacao(43756), "P");
    const size_t enviadas = servidor.Mensagens().size();
    runner.ClearRecord();
    NaAbaEmail({43755, 43756}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnReenvia);
        EXPECT_TRUE(f.btnReenvia->Enabled());
    });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Para a(s) mdfe(s) 50001 selecionada(s) não é permitido envio de email! "
                                       "Somente é permitido enviar e-mail de MDFes Autorizadas! "});
    EXPECT_EQ(servidor.Mensagens().size(), enviadas);

    // A server whose certificate no trusted CA issued gets nothing; the
    // reason is in red and the password nowhere.
    const peers::TestPki& pki = peers::SharedPki();
    peers::SmtpTeste estranho(peers::SmtpTeste::Modo::StartTls, pki.RogueServerCert.string(),
                              pki.RogueServerKey.string());
    estranho.Start();
    Executa("UPDATE KORVA_NFE.PARAMETROS SET PORTA_SMTP = " + std::to_string(estranho.Port()) +
            " WHERE CODIGO_EMPRESA = 41");
    runner.Answer("Deseja reenviar o email da MDFe?", ui::mrYes);
    bool motivo = false;
    NaAbaEmail({43755}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnReenvia);
        for (const auto& l : f.RichProgresso->AllLines()) {
            if (l.Color == ui::clRed && l.Text.find("conexão segura") != std::string::npos) motivo = true;
            EXPECT_EQ(l.Text.find(servidor.Senha), std::string::npos);
        }
    });
    EXPECT_TRUE(motivo);
    EXPECT_TRUE(estranho.Mensagens().empty());
    EXPECT_FALSE(SobrouArquivo(kChaves[0]));
}

// ---- XML export

TEST_F(MDFeNativo, ExportaXmlWritesTheStoredXmlOfAuthorisedAndCancelledManifestsUnderTheirKeys) {
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 43755");
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C' WHERE ID_MDFE = 43756");
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 43757");
    for (int i = 0; i < 3; ++i)
        ExecutaComando("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :x WHERE ID_MDFE = :id",
                       {{"x", rtl::Variant("<mdfeProc><chMDFe>" + kChaves[i] + "</chMDFe></mdfeProc>")},
                        {"id", rtl::Variant(kManifestos[i])}});
    // Closed: refused before the question.
    PelaTelaMDFe(kManifestos, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnExporta); });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"O(s) MDFe(s) 50002 selecionado(s) não podem ser exportados! Somente é "
                                       "permitido exportar XML de MDFes Autorizados ou Cancelados! "});
    EXPECT_TRUE(fs::is_empty(destino));

    struct {
        const char* caso;
        const char* chave;  // the first manifest's stored key
        const char* aviso;  // empty: both written
    } casos[] = {
        {"chaves de 44 dígitos", "", ""},
        {"uma chave que sai da pasta", "../../41190876676436000167580010000500001000437",
         "Problemas ao exportar XML!\rChave de acesso inválida para o nome do arquivo: "
         "\"../../41190876676436000167580010000500001000437\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        runner.ClearRecord();
        if (*c.chave)
            Executa(std::string("UPDATE KORVA_FIS.MDFE SET CHAVE_ACESSO = '") + c.chave + "' WHERE ID_MDFE = 43755");
        runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
        runner.AnswerFile("", {destino.string()});
        std::vector<std::string> verdes;
        PelaTelaMDFe({43755, 43756}, [&](TF_eDoc_Nativo& f) {
            ui::Application->UserClick(f.btnExporta);
            verdes = Log(f, ui::clGreen);
            EXPECT_TRUE(f.btnExporta->Enabled());
        });
        if (!*c.aviso) {
            EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Deseja realmente Exportar o XML?"});
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(rtl::Trim(rtl::ReadFileBytes((destino / (kChaves[i] + ".xml")).string())),
                          "<mdfeProc><chMDFe>" + kChaves[i] + "</chMDFe></mdfeProc>");
            EXPECT_EQ(verdes, std::vector<std::string>{"Xml gerado com Sucesso no caminho: " + destino.string()});
        } else {
            EXPECT_EQ(runner.MessageTexts(),
                      (std::vector<std::string>{"Deseja realmente Exportar o XML?", c.aviso}));
            EXPECT_TRUE(verdes.empty());
            EXPECT_FALSE(fs::exists(pasta / "41190876676436000167580010000500001000437.xml"));
        }
    }
}

}  // namespace mdfe_nativo_teste

namespace mdfe_nativo_teste {

// The authority authorised the manifest and its answer was lost: "Envia"
// leaves it in processing, and "Resolve" stores the authority's protocol
// from the consultation without sending it again.
TEST_F(MDFeNativo, AManifestWhoseAuthorisationAnswerWasLostIsResolvedWithoutASecondSend) {
    sefaz.RespostaPerdidaPorChave.insert(kChaves[0]);
    PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(sefaz.MDFesRecebidos().size(), 1u);
    ASSERT_EQ(sefaz.MDFesRegistrados().size(), 1u);
    EXPECT_EQ(Situacao(43755), "P");

    PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnResolve); });
    EXPECT_EQ(sefaz.MDFesRecebidos().size(), 1u);
    EXPECT_EQ(sefaz.ConsultasMDFe(), std::vector<std::string>{kChaves[0]});
    EXPECT_EQ(Situacao(43755), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              sefaz.MDFesRegistrados()[0].Protocolo);
}

// The clerk switches the MDF-e sheet's mode list: the component follows,
// the reason box shows only in contingency and the box says which mode.
TEST_F(MDFeNativo, TheModeListSwitchesTheComponentAndShowsTheReasonBoxInContingency) {
    struct Passo {
        int entrada;
        fiscal::ModoOperacaoMDFe modo;
        bool motivoVisivel;
        std::string aviso;
    } passos[] = {
        {1, fiscal::ModoOperacaoMDFe::moContingencia, true,
         "Modo de Emissão alterado com sucesso para Contingência CONTINGENCIA\rInforme o Motivo da Contingência."},
        {0, fiscal::ModoOperacaoMDFe::moNormal, false, "Modo de Emissão alterado com sucesso para Normal"},
    };
    const bool mostrada = PelaTelaMDFe(kManifestos, [&](TF_eDoc_Nativo& f) {
        f.ComboBoxMotivoContingencia->Items.Clear();
        f.ComboBoxMotivoContingencia->Items.Add("Sem sinal na serra");
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.entrada);
            f.ComboBoxMotivoContingencia->ItemIndex = 0;
            runner.ClearRecord();
            runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
            runner.Answer("Modo de Emissão alterado", ui::mrOk);
            ASSERT_TRUE(ui::Application->UserAct(f.comboModo, [&] { f.comboModo->Select(p.entrada); }));
            EXPECT_EQ(f.spdMDFe->ModoOperacao(), p.modo);
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible(), p.motivoVisivel);
            const auto textos = runner.MessageTexts();
            ASSERT_FALSE(textos.empty());
            EXPECT_EQ(textos.back(), p.aviso);
        }
        // Back to normal, the reason chosen for the contingency is cleared.
        EXPECT_EQ(f.ComboBoxMotivoContingencia->ItemIndex(), -1);
        // A No keeps the component where it was.
        runner.ClearRecord();
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrNo);
        ui::Application->UserAct(f.comboModo, [&] { f.comboModo->Select(1); });
        EXPECT_EQ(f.spdMDFe->ModoOperacao(), fiscal::ModoOperacaoMDFe::moNormal);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
    });
    ASSERT_TRUE(mostrada);
}

}  // namespace mdfe_nativo_teste

namespace mdfe_nativo_teste {

// While the national reception is stopped a manifest sent gets the stop
// (108, 109) in red and no protocol, and stays for a later send; once
// the service is back it is authorised, and sent again it gets 204.
TEST_F(MDFeNativo, WhileTheReceptionIsStoppedTheManifestGetsTheStopAndNoProtocol) {
    struct Passo {
        const char* servico;
        const char* linha;
        const char* situacao;
    } passos[] = {
        {"108", "MDFe: 000050000 : Resultado: 108  Serviço Paralisado Momentaneamente (curto prazo)", "P"},
        {"109", "MDFe: 000050000 : Resultado: 109  Serviço Paralisado sem Previsão", "P"},
        {"107", "", "A"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.servico);
        sefaz.MDFe.StatusServico = p.servico;
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43755");
        std::vector<std::string> vermelhas;
        PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) {
            ui::Application->UserClick(f.btnEnvia);
            vermelhas = Log(f, ui::clRed);
        });
        EXPECT_EQ(Situacao(43755), p.situacao);
        if (*p.linha) {
            EXPECT_EQ(vermelhas, std::vector<std::string>{p.linha});
            EXPECT_TRUE(sefaz.MDFesRegistrados().empty());
            EXPECT_EQ(Valor("SELECT NVL(NUMERO_PROTOCOLO, '-') FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "-");
        }
    }
    ASSERT_EQ(sefaz.MDFesRegistrados().size(), 1u);
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              sefaz.MDFesRegistrados()[0].Protocolo);

    // Put back in typing by hand and sent again: the authority knows the key.
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43755");
    std::vector<std::string> vermelhas;
    PelaTelaMDFe({43755}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnEnvia);
        vermelhas = Log(f, ui::clRed);
    });
    ASSERT_EQ(vermelhas.size(), 1u);
    EXPECT_EQ(vermelhas[0].rfind("MDFe: 000050000 : Resultado: 204  Rejeição: Duplicidade de MDF-e [nProt:" +
                                     sefaz.MDFesRegistrados()[0].Protocolo,
                                 0),
              0u)
        << vermelhas[0];
    EXPECT_EQ(sefaz.MDFesRegistrados().size(), 1u);
}

}  // namespace mdfe_nativo_teste
