// The server's validation the editor's save, close and write-off run first,
// and what the write-off and the reopen write on the divergence rows; the
// statements themselves go through frame/U_Consultas and the field readers
// of frame/forms/U_Campos.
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

// The write-off of the invoice's warnings: each one still open is resolved
// with the write-off's user and date, so the validation keeps it and the
// evaluation no longer counts it, however often the invoice is saved again.
inline void BaixaAdvertencias(double chave, const rtl::Variant& usuario, const rtl::Variant& data) {
    ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R', USUARIO_BAIXA = :usuario,"
                   " DATA_BAIXA = :data"
                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND TIPO = 'A'"
                   "   AND NVL(SITUACAO, 'P') <> 'R'",
                   {{"usuario", usuario}, {"data", data}, {"sequencial_nota_entrada", rtl::Variant(chave)}});
}

// A reopen takes the write-off back: the warnings it resolved are pending
// again, for the next validation to judge; those the console resolved stay.
inline void ReabreAdvertenciasBaixadas(double chave) {
    ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P', USUARIO_BAIXA = NULL,"
                   " DATA_BAIXA = NULL"
                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND DATA_BAIXA IS NOT NULL",
                   {{"sequencial_nota_entrada", rtl::Variant(chave)}});
}

}  // namespace korva::sql_editor
