// What the header-field handlers of the invoice editor share: empty tests,
// key texts for searches, the refusal of a failed check (message, focus back,
// silent abort) and the first search dialog on a statement.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace korva::campos_editor {

inline bool Vazio(const rtl::Variant& v) { return v.IsNullOrEmpty() || rtl::Trim(v.AsString()).empty(); }

// A key typed or read as a whole number, for the texts of the searches
// (numbers only, so nothing typed can change the statement).
inline std::string ChaveNumerica(const rtl::Variant& v) {
    return Vazio(v) ? std::string("0") : std::to_string(static_cast<long long>(v.AsFloat()));
}

// The field takes the focus back; while its own exit runs it still has it,
// and the refusal keeps it there.
inline void VoltaFoco(ui::Control* campo) {
    if (campo && !campo->Focused() && campo->CanFocus()) FocaControle(campo);
}

// The check failed: its message, the focus back on the field, and the
// action abandoned without a further word.
[[noreturn]] inline void Recusa(ui::Control* campo, const std::string& mensagem,
                                ui::MsgDlgType tipo = ui::MsgDlgType::mtError) {
    ui::MessageDlg(mensagem, tipo, ui::mbOK);
    VoltaFoco(campo);
    rtl::Abort();
}

// The first search dialog on a statement; the chosen row's column `resultado`.
inline rtl::Variant PesquisaGlobal(std::initializer_list<const char*> linhas, int resultado, bool palavra) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.Clear();
    for (const char* l : linhas) F_PesquisaGlobal->Query->SQL.Add(l);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

}  // namespace korva::campos_editor
