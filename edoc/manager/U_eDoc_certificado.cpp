// What the manager screen reads of the manager's state: the expiry of the
// company's certificate (a banner whenever a document kind opens; it never
// stops the screen), the CT-e operation mode and environment, and whether a
// reply speaks of a paused authority service.
#include <string>

#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocNFSe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

gerenciador::Documento DocumentoCertificado(const std::string& tipo) {
    if (tipo == "cte") return gerenciador::Documento::CTe;
    if (tipo == "mdfe") return gerenciador::Documento::MDFe;
    if (tipo == "nfse") return gerenciador::Documento::NFSe;
    return gerenciador::Documento::NFe;
}

}  // namespace

void TF_eDoc::ConstroiCertificado() {
    lblInfoCertificado = desenho::Rotulo(this, pnlVerificaCertificado, "lblInfoCertificado", "", 0, 0);
    lblInfoCertificado->Align = ui::Align::alClient;
    lblInfoCertificado->Alignment = ui::Alignment::taCenter;
    lblInfoCertificado->Font.Style = ui::fsBold;
    lblInfoCertificado->Font.Color = ui::clRed;
    lblInfoDataCertificado = lblDataCertificadoPy;
}

void TF_eDoc::VerificaVencimentoCertificado(const std::string& tipo) {
    lblInfoCertificado->Caption = "";
    const int horizonte =
        ComLinha(Q_Parametros) ? static_cast<int>(Numero(Q_Parametros->FieldByName("QTD_DIAS_NOTIFICACAO"))) : 50;
    mostraVencimentoCertificado([this](const gerenciador::Requisicao& r) { return executa(r); },
                                DocumentoCertificado(tipo), horizonte, false, ui::clWindowText);
}

std::string TF_eDoc::retornaModoCTe() {
    return ModoCTeManager([this](const gerenciador::Requisicao& r) { return executa(r); },
                          [this](const std::string& resposta) { validaException(resposta); }, *lblAmbiente, *comboModo,
                          *GroupBoxMotivoContingencia);
}

bool TF_eDoc::servicoSefazParalisado(const std::string& resposta) {
    const bool paralisado = rtl::UpperCase(resposta).find("PARALISADO") != std::string::npos;
    if (paralisado && resposta.find("108") != std::string::npos) {
        exibirLog("SEFAZ: Serviço paralizado Momentaneamente", ui::clRed);
        return true;
    }
    if (paralisado && resposta.find("109") != std::string::npos) {
        exibirLog("SEFAZ: Serviço paralizado sem Previsão", ui::clRed);
        return true;
    }
    return false;
}

}  // namespace korva
