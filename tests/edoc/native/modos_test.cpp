// The in-process screen's emission modes, EPEC indicator, timers and
// communication-failure panel, worked while the screen is up on a note of
// company 1: the mode list and its question, the components' modes, the
// contingency reasons, the EPEC monitor on the test clock, the EPEC button
// and the certificate-expiry panel.
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocContingencia.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/db/database.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
using fiscal::ModoOperacaoCTe;
using fiscal::ModoOperacaoNFe;

namespace modos_teste {

class ModosNativos : public base_nativa::BaseNativa {
protected:
    // The clerk picks entry `indice` of the mode list.
    static bool Escolhe(TF_eDoc_Nativo& f, int indice) {
        return ui::Application->UserAct(f.comboModo, [&] { f.comboModo->Select(indice); });
    }
    static std::vector<std::string> Itens(const ui::ComboBox& c) { return c.Items.Items(); }
    // An NF-e whose access key carries `modelo` at positions 21 and 22.
    void Nota(int id, int empresa, const std::string& modelo, const std::string& situacao = "P", int forma = 4) {
        char numero[10];
        std::snprintf(numero, sizeof numero, "%09d", id);
        const std::string chave = "412611" "11222333000181" + modelo + "001" + numero + "4" + "00000001" + "0";
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE,"
                " FORMA_EMISSAO, SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                std::to_string(id) + ", '" + chave + "', " + std::to_string(empresa) + ", 1, " +
                std::to_string(forma) + ", '" + situacao + "', 0, " + std::to_string(id) + ", '1', 'CLIENTE', 10)");
    }
    void ControleEPEC(int ativa, int intervalo) {
        Executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = " + std::to_string(ativa) +
                ", CONTROLE_EPEC_INTERVALO = " + std::to_string(intervalo) + " WHERE CODIGO_EMPRESA = 1");
    }
    void FSDA(int permite) {
        Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = " + std::to_string(permite) +
                " WHERE CODIGO_EMPRESA = 1");
    }

    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
};

}  // namespace modos_teste

using modos_teste::ModosNativos;

TEST_F(ModosNativos, TheEpecPanelCountsTheCompanysWaitingModel55NotesAndTheMonitorHidesItOnceAuthorised) {
    // The demo's own EPEC notes of company 1 are authorised here: the count is the test's notes.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (64001, 64002)");
    ControleEPEC(1, 5);
    Nota(99001, 1, "55");
    Nota(99002, 1, "55");
    Nota(99003, 1, "55");
    Nota(99004, 2, "55");                // another company
    Nota(99005, 1, "65");                // a coupon's key
    Nota(99006, 1, "55", "P", 1);        // processing, but not EPEC
    Nota(99007, 1, "55", "A");           // EPEC already authorised
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        EXPECT_TRUE(f.TimerStandBy->Enabled());
        EXPECT_EQ(f.TimerStandBy->Interval(), 300000);
        EXPECT_TRUE(f.pnlAlerta->Visible());
        EXPECT_TRUE(f.pnlAlerta->Enabled());
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(), "Documentos em Contingência não Autorizados: 3 (Transmitir)");

        // Authorised meanwhile: the next tick of the monitor hides the panel.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (99001, 99002, 99003)");
        relogio.Advance(299999);
        ui::Application->ProcessMessages();
        EXPECT_TRUE(f.pnlAlerta->Visible());
        relogio.Advance(1);
        ui::Application->ProcessMessages();
        EXPECT_FALSE(f.pnlAlerta->Visible());
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(), "Documentos em Contingência não Autorizados: 0 (Transmitir)");

        // While the list shows a contingency mode, ticks change nothing.
        Nota(99008, 1, "55");
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado", ui::mrOk);
        ASSERT_TRUE(Escolhe(f, f.comboModo->Items.IndexOf("EPEC")));
        relogio.Advance(300000);
        ui::Application->ProcessMessages();
        EXPECT_FALSE(f.pnlAlerta->Visible());
    });
}

TEST_F(ModosNativos, TheEpecMonitorStopsWithoutAnIntervalOrWithTheControlOff) {
    struct Caso {
        int ativa, intervalo;
        bool aviso;
    } casos[] = {{1, 0, true}, {0, 5, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ativa);
        ControleEPEC(c.ativa, c.intervalo);
        Nota(99010 + c.ativa, 1, "55");
        runner.ClearRecord();
        if (c.aviso) runner.Answer("Intervalo para o Controle", ui::mrOk);
        bool ligado = true, painel = true;
        NaTela(9301, [&](TF_eDoc_Nativo& f) {
            ligado = f.TimerStandBy->Enabled();
            painel = f.pnlAlerta->Visible();
        });
        EXPECT_FALSE(ligado);
        EXPECT_FALSE(painel);
        const auto textos = runner.MessageTexts();
        const bool avisou = std::find(textos.begin(), textos.end(),
                                      "Intervalo para o Controle de Contingência EPEC não configurado nos Parametros "
                                      "da NFe. Por favor Verique!") != textos.end();
        EXPECT_EQ(avisou, c.aviso);
    }
}

TEST_F(ModosNativos, NfeModesFollowTheComponentsStateAndTheQuestion) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'a;; b ;' WHERE CODIGO_EMPRESA = 1");
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        // Reasons: blank pieces give no entry.
        EXPECT_EQ(Itens(*f.ComboBoxMotivoContingencia), (std::vector<std::string>{"a", "b"}));

        struct Caso {
            const char* uf;
            std::vector<std::string> lista;
            const char* rotulo;
        } casos[] = {{"SC", {"Normal", "SVC-AN", "EPEC"}, "Situação SVC-AN"},
                     {"CE", {"Normal", "SVC-AN", "EPEC"}, "Situação SVC-AN"},
                     {"PR", {"Normal", "SVC-RS", "EPEC"}, "Situação SVC-RS"},
                     {"", {"Normal", "EPEC"}, nullptr}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.uf);
            f.spdNFe->UF = c.uf;
            f.carregarModosNFe();
            EXPECT_EQ(Itens(*f.comboModo), c.lista);
            if (c.rotulo) { EXPECT_EQ(f.Label22->Caption(), c.rotulo); }
        }

        f.spdNFe->UF = "SC";
        f.carregarModosNFe();
        f.comboModo->ItemIndex = 0;
        runner.ClearRecord();
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado", ui::mrOk);
        ASSERT_TRUE(Escolhe(f, 1));
        EXPECT_EQ(f.spdNFe->ModoOperacao(), ModoOperacaoNFe::moSVCAN);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible());
        EXPECT_EQ(f.obterFormaEmissao().codigo, 6);
        ASSERT_EQ(runner.MessageTexts().size(), 2u);
        EXPECT_EQ(runner.MessageTexts()[1],
                  "Modo de Emissão alterado com sucesso para Contingência SVC-AN\rInforme o Motivo da Contingência.");

        // No: the component keeps SVC-AN and the list shows it again.
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrNo);
        ASSERT_TRUE(Escolhe(f, 2));
        EXPECT_EQ(f.spdNFe->ModoOperacao(), ModoOperacaoNFe::moSVCAN);
        EXPECT_EQ(f.comboModo->Text(), "SVC-AN");

        // Back to normal: the reason loses its selection and the group goes.
        f.ComboBoxMotivoContingencia->ItemIndex = 1;
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado com sucesso para Normal", ui::mrOk);
        ASSERT_TRUE(Escolhe(f, 0));
        EXPECT_EQ(f.spdNFe->ModoOperacao(), ModoOperacaoNFe::moNormal);
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible());
        EXPECT_EQ(f.ComboBoxMotivoContingencia->ItemIndex(), -1);

        // The design-time "SCAN" reads as normal.
        f.comboModo->Items.Add("SCAN");
        f.comboModo->ItemIndex = f.comboModo->Items.IndexOf("SCAN");
        const TFormaEmissao scan = f.obterFormaEmissao();
        EXPECT_EQ(scan.codigo, 1);
        EXPECT_EQ(scan.descricao, "Normal");
    });
}

TEST_F(ModosNativos, CteModesByStateAndTheFsdaEntryOfACompanyThatDoesNotAllowIt) {
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        f.PageControl1->ActivePage = f.TabSheetCTe;
        f.spdCTe->UF = "SP";
        f.carregarModosCTe();
        EXPECT_EQ(Itens(*f.comboModo), (std::vector<std::string>{"Normal", "FS-DA", "SVC-SP", "EPEC", "NFF"}));
        EXPECT_EQ(f.Label22->Caption(), "Situação SVC-SP");
        f.comboModo->ItemIndex = 3;
        EXPECT_EQ(f.obterFormaEmissaoCTe().codigo, 2);
        EXPECT_EQ(f.obterFormaEmissaoCTe().descricao, "EPEC");

        f.spdCTe->UF = "RS";
        f.carregarModosCTe();
        f.comboModo->ItemIndex = 2;
        EXPECT_EQ(f.comboModo->Text(), "SVC-RS");
        EXPECT_EQ(f.obterFormaEmissaoCTe().codigo, 7);

        // FS-DA allowed: confirmed, the component goes to FS-DA without a reason.
        f.comboModo->ItemIndex = 0;
        runner.ClearRecord();
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado", ui::mrOk);
        ASSERT_TRUE(Escolhe(f, 1));
        EXPECT_EQ(f.spdCTe->ModoOperacao(), ModoOperacaoCTe::moFSDA);
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible());
        ASSERT_EQ(runner.MessageTexts().size(), 2u);
        EXPECT_EQ(runner.MessageTexts()[1],
                  "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.");

        // The EPEC transmissions need the normal mode.
        runner.ClearRecord();
        runner.Answer("A forma de emissão deve estar no Modo Normal", ui::mrOk);
        ui::Application->Perform([&] { f.btnContingenciaClick(f.btnContingencia); });
        ASSERT_EQ(runner.MessageTexts().size(), 1u);
        EXPECT_EQ(runner.MessageTexts()[0],
                  "A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique");

        // A status query on another tab, or any later work, leaves NFF as it is.
        f.spdCTe->ModoOperacao = ModoOperacaoCTe::moNFF;
        f.carregarModosCTe();
        EXPECT_EQ(f.spdCTe->ModoOperacao(), ModoOperacaoCTe::moNFF);
    });

    FSDA(0);
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        EXPECT_FALSE(f.vPermiteContigenciaFSDA);
        EXPECT_EQ(f.comboModo->Style(), ui::ComboBoxStyle::csOwnerDrawFixed);
        f.PageControl1->ActivePage = f.TabSheetCTe;
        f.spdCTe->UF = "SP";
        f.carregarModosCTe();
        desabilitarItemCombo(f.comboModo, 1, true, f.vPermiteContigenciaFSDA);
        EXPECT_EQ(f.comboModo->Items[1], "FS-DA (Desabilitado)");
        // The list is drawn by the screen: FS-DA grey (on white when chosen), the rest black or white.
        struct Caso {
            int item;
            bool selecionado;
            ui::TColor fonte, fundo;
        };
        for (const Caso& c : {Caso{1, false, ui::clGray, ui::clWindow}, Caso{1, true, ui::clGray, ui::clWhite},
                              Caso{0, false, ui::clBlack, ui::clWindow}, Caso{2, true, ui::clWhite, ui::clHighlight}}) {
            SCOPED_TRACE(c.item);
            const ui::ItemPaint p = f.comboModo->PaintItem(c.item, c.selecionado);
            EXPECT_EQ(p.Text, f.comboModo->Items[c.item]);
            EXPECT_EQ(p.FontColor, c.fonte);
            EXPECT_EQ(p.BrushColor, c.fundo);
        }
        f.comboModo->ItemIndex = 0;
        runner.ClearRecord();
        runner.Answer("O Modo \"FS-DA\" está desabilitado", ui::mrOk);
        Escolhe(f, 1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.spdCTe->ModoOperacao(), ModoOperacaoCTe::moNormal);
        ASSERT_EQ(runner.MessageTexts().size(), 1u);
        EXPECT_EQ(runner.MessageTexts()[0], "O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.");
        // The obtained form still knows the entry by its place.
        f.comboModo->ItemIndex = 1;
        EXPECT_EQ(f.obterFormaEmissaoCTe().codigo, 5);

        // The NF-e list has no FS-DA entry: its contingency authoriser at entry 1 is drawn as any other.
        f.spdNFe->UF = "SC";
        f.carregarModosNFe();
        ASSERT_EQ(f.comboModo->Items[1], "SVC-AN");
        for (const Caso& c : {Caso{1, false, ui::clBlack, ui::clWindow}, Caso{1, true, ui::clWhite, ui::clHighlight}}) {
            SCOPED_TRACE(c.selecionado);
            const ui::ItemPaint p = f.comboModo->PaintItem(c.item, c.selecionado);
            EXPECT_EQ(p.Text, "SVC-AN");
            EXPECT_EQ(p.FontColor, c.fonte);
            EXPECT_EQ(p.BrushColor, c.fundo);
        }
    });
}

TEST_F(ModosNativos, AnExpiredCertificateAnswerTakesThePlaceOfTheProgressLog) {
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        const std::string resposta = "Rejeição: o certificado vencido em 10/01/2026 impede a assinatura do lote enviado";
        EXPECT_TRUE(f.verificarCertificadoVencido(resposta));
        const std::string trecho = resposta.substr(resposta.find("certificado vencido em"), 43);
        EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Text(), "\r\n\r\nAtenção! " + trecho);
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible());
        EXPECT_FALSE(f.GroupBoxProgresso->Visible());
        EXPECT_FALSE(f.GroupBoxEdoc->Visible());
        EXPECT_FALSE(f.btnEnvia->Enabled());
        EXPECT_FALSE(f.btnCancela->Enabled());
        EXPECT_TRUE(f.btnDocumentos->Enabled());

        // The 43 are characters: an accented answer is cut after its letter, never inside it.
        EXPECT_TRUE(f.verificarCertificadoVencido("Rejeição: Certificado vencido em 31/12/2025 - renovação necessária"));
        EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Text(), "\r\n\r\nAtenção! Certificado vencido em 31/12/2025 - renovaç");

        EXPECT_FALSE(f.verificarCertificadoVencido("Lote recebido com sucesso"));
        EXPECT_FALSE(f.pnlStatusComunicacaoManager->Visible());
        EXPECT_TRUE(f.GroupBoxProgresso->Visible());
        EXPECT_TRUE(f.btnEnvia->Enabled());

        // Lengths in characters: 99 accented letters are 198 bytes and still a short message.
        auto repete = [](const std::string& letra, int vezes) {
            std::string texto;
            for (int i = 0; i < vezes; ++i) texto += letra;
            return texto;
        };
        struct Caso {
            std::string texto;
            int fonte;
            bool negrito;
            ui::Alignment alinhamento;
        } casos[] = {{repete("x", 100), 8, false, ui::Alignment::taLeftJustify},
                     {repete("x", 99), 12, true, ui::Alignment::taCenter},
                     {repete("ç", 99), 12, true, ui::Alignment::taCenter},
                     {repete("ç", 100), 8, false, ui::Alignment::taLeftJustify}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            f.exibirFalhaComunicacao(true, c.texto);
            EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Font.Size(), c.fonte);
            EXPECT_EQ((f.MemoMensagemFalhaComunicacao->Font.Style() & ui::fsBold) != 0, c.negrito);
            EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Alignment(), c.alinhamento);
        }
    });
}
