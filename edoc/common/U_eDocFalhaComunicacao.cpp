#include "edoc/common/U_eDocFalhaComunicacao.h"

#include "platform/rtl/strings.h"
#include "platform/ui/stdctrls.h"

namespace korva {

void mostrarTextoFalhaComunicacao(ui::Memo& memo, const std::string& texto) {
    if (rtl::Length(texto) > 99) {
        memo.Font.Size = 8;
        memo.Font.Style = 0u;
        memo.Alignment = ui::Alignment::taLeftJustify;
        memo.Text = texto;
    } else {
        memo.Font.Size = 12;
        memo.Font.Style = ui::fsBold;
        memo.Alignment = ui::Alignment::taCenter;
        memo.Text = "\r\n\r\n" + texto;
    }
}

std::string avisoCertificadoVencido(const std::string& resposta) {
    // The upper-cased text has the answer's characters one for one, so the
    // position found there is the answer's own.
    const int pos = rtl::Pos("CERTIFICADO VENCIDO EM", rtl::UpperCase(resposta));
    return pos == 0 ? std::string() : "Atenção! " + rtl::Copy(resposta, pos, 43);
}

}  // namespace korva
