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
    try {
        const bool comParametros = Q_Parametros->Active() && !Q_Parametros->IsEmpty();
        auto parametro = [&](const char* coluna) {
            return comParametros ? TextoAparado(Q_Parametros->FieldByName(coluna)) : std::string();
        };
        const int horizonte = comParametros ? static_cast<int>(Numero(Q_Parametros->FieldByName("QTD_DIAS_NOTIFICACAO")))
                                            : 50;
        const std::string resposta = rtl::Trim(executa(gerenciador::modoCertificado(
            DocumentoCertificado(tipo), parametro("EDOC_GRUPO"), parametro("CNPJ"), parametro("CIDADE"))));
        validaException(resposta);
        if (resposta.empty()) {
            lblInfoCertificado->Caption = "Data de Validade do Certificado não encontrada!";
            return;
        }
        lblInfoDataCertificado->Caption = resposta;
        // Red only while a warning stands: a later opening may find a renewed one.
        lblInfoDataCertificado->Font.Color = ui::clWindowText;
        const rtl::Variant dias =
            ValorConsulta("SELECT TRUNC(TO_DATE(:VENCIMENTO, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) DIAS FROM DUAL",
                          {{"VENCIMENTO", rtl::Variant(resposta)}});
        const int restam = dias.IsNullOrEmpty() ? 0 : static_cast<int>(dias.AsFloat());
        lblInfoCertificado->Caption = avisoVencimentoCertificado(restam, horizonte);
        if (restam < horizonte) lblInfoDataCertificado->Font.Color = ui::clRed;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Vovaviv oZer!\r" +
                           std::string(e.what()),
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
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
