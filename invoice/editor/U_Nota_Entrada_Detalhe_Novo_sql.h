// The server's validation the editor's save, close and write-off run first;
// the statements themselves go through frame/U_Consultas and the field
// readers of frame/forms/U_Campos.
#pragma once

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/variant.h"

namespace korva::sql_editor {

// The server's validation of the invoice: it (re)writes the divergence rows.
inline void ValidaNota(double chave) {
    ExecutaComando("BEGIN\n KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA);\nEND;",
                   {{"SEQUENCIAL_NOTA", rtl::Variant(chave)}});
}

}  // namespace korva::sql_editor
