// The MDF-e service status and emission mode on the manager screen: the two
// modes of the tab's list, the status query and its reading into the
// environment, mode and authority labels, and the manager's mode switch.
// No document command asks for the status: it runs when the tab is entered,
// on "Atualiza" and after a failed switch.
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

// Deletes the text up to and including the first `marca`; the whole text
// when the mark does not occur.
void mdfe_ApagaAte(std::string& texto, const std::string& marca) {
    const size_t p = texto.find(marca);
    texto = p == std::string::npos ? std::string() : texto.substr(p + marca.size());
}

// The text before the first `fim`, with "|" and ";" as blanks, trimmed.
std::string mdfe_TrechoAte(const std::string& texto, const std::string& fim) {
    std::string parte = texto.substr(0, texto.find(fim));
    for (char& c : parte)
        if (c == '|' || c == ';') c = ' ';
    return rtl::Trim(parte);
}

}  // namespace

TFormaEmissao TF_eDoc::obterFormaEmissaoMDFe() {
    TFormaEmissao f;
    const bool contingencia = comboModo->ItemIndex() == 1;
    f.codigo = contingencia ? 2 : 1;
    f.descricao = contingencia ? "CONTINGENCIA" : "NORMAL";
    f.MotivoContingencia = obterMotivoContingencia();
    return f;
}

void TF_eDoc::interpretarStatusMDFe(const std::string& resposta) {
    std::string s = resposta;
    mdfe_ApagaAte(s, "AMBIENTE=");
    lblAmbiente->Caption = mdfe_TrechoAte(s, "MODOATUAL");
    mdfe_ApagaAte(s, "MODOATUAL=");
    const bool normal = rtl::UpperCase(rtl::Copy(s, 1, 10)).find("NORMAL") != std::string::npos;
    const std::string modo = rtl::Trim(rtl::Copy(s, 1, normal ? 6 : 12));
    // The manager writes the mode in either case: "NORMAL" is the normal mode.
    comboModo->ItemIndex = rtl::UpperCase(modo) == "NORMAL" ? 0 : 1;
    comboModo->Tag = comboModo->ItemIndex();
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() == 1;
    // The marker and the four characters after it; without the marker the
    // first ten characters go.
    const size_t marca = s.find("NORMAL=");
    const int posicao = marca == std::string::npos ? 0 : rtl::Length(s.substr(0, marca)) + 1;
    s = rtl::Copy(s, posicao + 10 + 1);
    lblStatusSefaz->Caption = mdfe_TrechoAte(s, "[Estatística]");
}

void TF_eDoc::atualizarStatusMDFe() {
    if (!btnAtualizaStatus->Enabled()) return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        const std::string resposta = executa(gerenciador::status(Documento::MDFe));
        if (verificarCertificadoVencido(resposta)) return;
        // Hiding the failure panel enabled the commands again: the status
        // button waits for its timer.
        btnAtualizaStatus->Enabled = false;
        validaException(resposta);
        interpretarStatusMDFe(resposta);
        RichProgresso->Clear();
        TimerAtualizaStatus->Interval = 180000;
        TimerAtualizaStatus->Enabled = true;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc::alterarModoMDFe(const std::string& modo) {
    const bool contingencia = rtl::UpperCase(modo) != "NORMAL";
    const bool trocado = pedirAlteracaoModo(Documento::MDFe, modo, contingencia, contingencia ? "" : "Normal");
    if (trocado) return;
    // The list goes back to the manager's current mode.
    try {
        atualizarStatusMDFe();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e2) {
        exibirLog(e2.what(), ui::clRed);
    }
}

}  // namespace korva
