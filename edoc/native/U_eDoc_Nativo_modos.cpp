// TF_eDoc_Nativo: the emission-mode list and the components' modes, the
// EPEC indicator and the screen's timers, the communication-failure panel.
#include <string>

#include "edoc/common/U_eDocAutorizadores.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocContingencia.h"
#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/common/U_eDocFalhaComunicacao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void InformaModoAlterado(bool normal, const std::string& modo) {
    ui::MessageDlg(normal ? std::string("Modo de Emissão alterado com sucesso para Normal")
                          : "Modo de Emissão alterado com sucesso para Contingência " + modo + "\r" +
                                "Informe o Motivo da Contingência.",
                   ui::MsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace

bool TF_eDoc_Nativo::abaCTeAtiva() {
    return PageControl1->ActivePage() == TabSheetCTe ||
           (TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem);
}

// ---- the mode list

void TF_eDoc_Nativo::carregarModosNFe() {
    comboModo->Items.Clear();
    comboModo->Items.Add("Normal");
    if (const std::string svc = autorizadorContingencia(DocumentoSVC::NFe, spdNFe->UF()); !svc.empty()) {
        comboModo->Items.Add(svc);
        Label22->Caption = "Situação " + svc;
    }
    comboModo->Items.Add("EPEC");
    comboModo->Tag = 0;
}

void TF_eDoc_Nativo::carregarModoNormal() {
    comboModo->Items.Clear();
    comboModo->Items.Add("Normal");
    comboModo->Tag = 0;
}

void TF_eDoc_Nativo::carregarModosCTe() {
    comboModo->Items.Clear();
    comboModo->Items.Add("Normal");
    comboModo->Items.Add("FS-DA");
    if (const std::string svc = autorizadorContingencia(DocumentoSVC::CTe, spdCTe->UF()); !svc.empty()) {
        comboModo->Items.Add(svc);
        Label22->Caption = "Situação " + svc;
    }
    comboModo->Items.Add("EPEC");
    comboModo->Items.Add("NFF");
    comboModo->Tag = 0;
    desabilitarItemCombo(comboModo, 1, true, vPermiteContigenciaFSDA);
}

TFormaEmissao TF_eDoc_Nativo::obterFormaEmissaoCTe(TFormaEmissao inicial) {
    const int indice = comboModo->ItemIndex();
    if (indice < 0 || indice >= comboModo->Items.Count()) return inicial;
    // Known by place: the FS-DA entry may carry the disabled suffix.
    if (indice == 0) return {1, "Normal", ""};
    if (indice == 1) return {5, "FS-DA", ""};
    const std::string texto = comboModo->Items[indice];
    if (texto == "SVC-SP") return {8, "SVC-SP", ""};
    if (texto == "SVC-RS") return {7, "SVC-RS", ""};
    if (texto == "EPEC") return {2, "EPEC", ""};
    if (texto == "NFF") return {3, "NFF", ""};
    return inicial;
}

void TF_eDoc_Nativo::alterarModoNFe(const std::string& modo) {
    using fiscal::ModoOperacaoNFe;
    trocaModo([&] {
        const std::string nome = rtl::UpperCase(modo);
        if (nome == "NORMAL") {
            spdNFe->ModoOperacao = ModoOperacaoNFe::moNormal;
            ComboBoxMotivoContingencia->ItemIndex = -1;
        } else if (nome == "EPEC") {
            spdNFe->ModoOperacao = ModoOperacaoNFe::moEPEC;
        } else if (nome == "SVC-AN") {
            spdNFe->ModoOperacao = ModoOperacaoNFe::moSVCAN;
        } else if (nome == "SVC-RS") {
            spdNFe->ModoOperacao = ModoOperacaoNFe::moSVCRS;
        }
        const bool normal = spdNFe->ModoOperacao() == ModoOperacaoNFe::moNormal;
        GroupBoxMotivoContingencia->Visible = !normal;
        InformaModoAlterado(normal, modo);
    });
}

void TF_eDoc_Nativo::alterarModoCTe(const std::string& modo) {
    using fiscal::ModoOperacaoCTe;
    trocaModo([&] {
        const std::string nome = rtl::UpperCase(modo);
        if (nome == "NORMAL") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moNormal;
            ComboBoxMotivoContingencia->ItemIndex = -1;
        } else if (nome == "FS-DA") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moFSDA;
        } else if (nome == "SVC-SP") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moSVCSP;
        } else if (nome == "SVC-RS") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moSVCRS;
        } else if (nome == "EPEC") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moEPEC;
        } else if (nome == "NFF") {
            spdCTe->ModoOperacao = ModoOperacaoCTe::moNFF;
        }
        const ModoOperacaoCTe atual = spdCTe->ModoOperacao();
        // FS-DA prints on security paper: no reason goes to an authority.
        GroupBoxMotivoContingencia->Visible = atual != ModoOperacaoCTe::moNormal && atual != ModoOperacaoCTe::moFSDA;
        InformaModoAlterado(atual == ModoOperacaoCTe::moNormal, modo);
    });
}

void TF_eDoc_Nativo::alterarModoMDFe(const std::string& modo) {
    using fiscal::ModoOperacaoMDFe;
    trocaModo([&] {
        const std::string nome = rtl::UpperCase(modo);
        if (nome == "NORMAL") {
            spdMDFe->ModoOperacao = ModoOperacaoMDFe::moNormal;
            ComboBoxMotivoContingencia->ItemIndex = -1;
        } else if (nome == "CONTINGENCIA") {
            spdMDFe->ModoOperacao = ModoOperacaoMDFe::moContingencia;
        }
        const bool normal = spdMDFe->ModoOperacao() == ModoOperacaoMDFe::moNormal;
        GroupBoxMotivoContingencia->Visible = !normal;
        InformaModoAlterado(normal, modo);
    });
}

std::string TF_eDoc_Nativo::retornaModoCTe() {
    return ModoCTeManager([this](const gerenciador::Requisicao& r) { return Cupom->executaGerenciador(r); },
                          [this](const std::string& resposta) { Cupom->validaException(resposta); }, *lblAmbiente,
                          *comboModo, *GroupBoxMotivoContingencia);
}

void TF_eDoc_Nativo::exibirModoEmissaoAtual() {
    if (abaCTeAtiva()) {
        alterarModoCTe(obterFormaEmissaoCTe().descricao);
        return;
    }
    if (abaMDFeAtiva()) {
        TFormaEmissao forma;
        formaEmissaoMDFe(forma);
        alterarModoMDFe(forma.descricao);
        return;
    }
    alterarModoNFe(obterFormaEmissao().descricao);
    HabilitarControleContingenciaEPEC(*TimerStandBy, *Q_Parametros, empresaAtiva(), true);
}

void TF_eDoc_Nativo::comboModoChange(ui::Component*) {
    if (vPermiteContigenciaFSDA) return;
    // Tag keeps the last confirmed entry (set when the change is confirmed),
    // so a refused pick and a No to the question both go back to it.
    if (itemComboDesabilitado(*comboModo, comboModo->ItemIndex())) {
        const int anterior = static_cast<int>(comboModo->Tag());
        comboModo->ItemIndex = anterior >= 0 && anterior < comboModo->Items.Count() ? anterior : 0;
    }
}

void TF_eDoc_Nativo::comboModoDrawItem(ui::Control*, int Index, const ui::TRect& Rect, ui::OwnerDrawState State) {
    desenharItemModo(*comboModo, Index, Rect, State);
}

void TF_eDoc_Nativo::comboModoCloseUp(ui::Component*) {
    if (!vPermiteContigenciaFSDA && rtl::StartsStr("FS-DA", comboModo->Text())) {
        comboModo->ItemIndex = 0;
        comboModo->Tag = 0;
        ui::MessageDlg("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        throw rtl::EAbort();
    }
    if (ui::MessageDlg("Deseja realmente mudar o Modo de Transmissão?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes) {
        comboModo->Tag = comboModo->ItemIndex();
        exibirModoEmissaoAtual();
        return;
    }
    // No: the list goes back to the mode the component still uses, so the
    // mode shown is the one the next send records.
    const int anterior = static_cast<int>(comboModo->Tag());
    comboModo->ItemIndex = anterior >= 0 && anterior < comboModo->Items.Count() ? anterior : 0;
}

// ---- EPEC indicator and timers

void TF_eDoc_Nativo::TrataIndicadoresContingencia(const TFormaEmissao& forma) {
    if (!Q_Parametros->Active()) {
        Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresaAtiva()));
        Q_Parametros->Open();
    }
    if (forma.codigo != 1 || Q_Parametros->IsEmpty() ||
        Numero(Q_Parametros->FieldByName("ATIVA_CONTROLE_EPEC")) != 1)
        return;
    int pendentes = 0;
    {
        rtl::ScopeFail zera([&] {
            lblTextoDocumentosPendentes->Caption = "Documentos em Contingência não Autorizados: 0 (Transmitir)";
            pnlAlerta->Visible = false;
            pnlAlerta->Enabled = false;
        });
        pendentes = contarDocumentosEPECPendentes(static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))));
    }
    lblTextoDocumentosPendentes->Caption =
        "Documentos em Contingência não Autorizados: " + std::to_string(pendentes) + " (Transmitir)";
    pnlAlerta->Visible = pendentes > 0;
    pnlAlerta->Enabled = pendentes > 0;
}

void TF_eDoc_Nativo::TimerStandByTimer(ui::Component*) { TrataIndicadoresContingencia(obterFormaEmissao()); }

void TF_eDoc_Nativo::TimerAtualizaStatusTimer(ui::Component*) {
    btnAtualizaStatus->Enabled = true;
    TimerAtualizaStatus->Enabled = false;
}

void TF_eDoc_Nativo::btnContingenciaClick(ui::Component*) {
    if (rtl::UpperCase(obterFormaEmissao().descricao) != "NORMAL") {
        ui::MessageDlg("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }
    mostrarContingenciaEPEC(this, {[this](db::Query& notas) { resolverNFeFacade(notas); }, Q_NFeSelecionada,
                                   RichProgresso,
                                   Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))});
}

// ---- communication-failure panel

void TF_eDoc_Nativo::exibirFalhaComunicacao(bool visivel, const std::string& texto) {
    mostrarTextoFalhaComunicacao(*MemoMensagemFalhaComunicacao, texto);
    pnlStatusComunicacaoManager->Visible = visivel;
    habilitarBotoes(!visivel, true);
    GroupBoxProgresso->Visible = !visivel;
    GroupBoxEdoc->Visible = !visivel;
}

bool TF_eDoc_Nativo::verificarCertificadoVencido(const std::string& resposta) {
    const std::string aviso = avisoCertificadoVencido(resposta);
    exibirFalhaComunicacao(!aviso.empty(), aviso);
    return !aviso.empty();
}

}  // namespace korva
