// The core's share of the "Cancela" command both e-document screens run
// (the check, the clerk's confirmation and the failure's log around one
// kind's cancellation) and of the MDF-e events' answers.
#include <string>

#include "edoc/common/U_eDocTela.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TeDocTela::cancelaSelecao(db::Query* selecao, const std::function<void(db::Dataset&)>& verifica,
                               const std::string& documentos, const std::function<void(db::Query&)>& cancela,
                               const std::function<void()>& falha) {
    selecao->First();
    verifica(*selecao);
    if (ui::MessageDlg("Deseja realmente Cancelar esta(s) " + documentos + "?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    try {
        cancela(*selecao);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (falha) falha();
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

void TeDocTela::exibirRetornoMDFe(const TRetornoManager& r) {
    const std::string inicio = "MDFe: " + r.numero_documento + " : Resultado: ";
    const std::string& s = r.situacao;
    if (s == "C" || (s == "P" && r.descricaoFormaEmissao == "CONTINGENCIA")) {
        exibirLog(inicio + r.descricaoRetorno, ui::clGreen);
        return;
    }
    ui::TColor cor = ui::clBlack;
    if (s == "P" || s == "D" || s == "G") cor = ui::clRed;
    if (s == "A" || s == "E") cor = ui::clGreen;
    exibirLog(inicio + rtl::Trim(r.codigoRetorno) + "  " + r.descricaoRetorno, cor);
}

}  // namespace korva
