#include "edoc/common/U_eDocSelecaoImpressao.h"

#include <string>

#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

void VerificaSelecaoAutorizada(db::Dataset& selecao) {
    std::string lista;
    int linhas = 0;
    for (; !selecao.Eof(); selecao.Next()) {
        ++linhas;
        const std::string s = rtl::Copy(Texto(selecao.FieldByName("SITUACAO")), 1, 1);
        if (s == "A") continue;
        // A typed or pending note may print only when it was issued in
        // contingency (any form but the normal one).
        if ((s == "D" || s == "P") && Numero(selecao.FieldByName("FORMA_EMISSAO")) != 1) continue;
        if (!lista.empty()) lista += ",";
        lista += Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
    }
    if (!lista.empty()) {
        ui::MessageDlg("Não é permitido a impressão dos Documentos da(s) nota(s) " + lista +
                           " pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas "
                           "em Contingência! ",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }
    if (linhas == 0) {
        ui::MessageDlg("Atenção! Selecione uma nota para prosseguir! ", ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }
}

}  // namespace korva
