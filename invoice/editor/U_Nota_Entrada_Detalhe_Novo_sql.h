// The rows the items list shows; the server's validation the editor's save,
// close and write-off run first, and what the write-off and the reopen write
// on the divergence rows; the statements themselves go through
// frame/U_Consultas and the field readers of frame/forms/U_Campos.
#pragma once

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/variant.h"

namespace korva::sql_editor {

// The items the editor lists, after the list's columns: their tables and
// filter, the invoice bound as :sequencial_nota_entrada. The recomputation of
// the note's shares walks the same rows.
inline constexpr const char* kOrigemItens =
    "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
    " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
    " INNER JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
    "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA ST\n"
    "         ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA\n"
    "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI\n"
    "         ON SI.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_IPI\n"
    "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP\n"
    "         ON SP.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_PIS\n"
    "  LEFT JOIN KORVA_FIS.BEM AG ON AG.CODIGO_BEM = I.CODIGO_AGREGADO\n"
    "        AND NVL(AG.CODIGO_EMPRESA, N.CODIGO_EMPRESA) = N.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORVA_FIS.BEM BI ON BI.ID_BEM = I.ID_BEM\n"
    "  LEFT JOIN KORVA_FIS.CATEGORIA CB ON CB.ID_CATEGORIA = I.ID_CATEGORIA_BEM\n"
    "  LEFT JOIN KORVA_FIS.MARCA_BEM MB ON MB.ID_MARCA_BEM = I.ID_MARCA_BEM\n"
    "  LEFT JOIN KORVA_FIS.MODELO_BEM MOB ON MOB.ID_MODELO_BEM = I.ID_MODELO_BEM\n"
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OCB ON OCB.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO_BEM\n"
    "  LEFT JOIN KORVA_FIS.LOCAL LB ON LB.ID_LOCAL = I.ID_LOCAL_BEM\n"
    // the fiscal views hold every item of a header and key it by its own
    // sequence; joined inner, each is read through that key for each item
    " INNER JOIN KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS PC ON PC.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA\n"
    " INNER JOIN KORVA_FIS.V_NOTA_ENTRADA_ICMS IC ON IC.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA\n"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
    "   AND I.CODIGO_ALMOXARIFADO > 0 AND I.CODIGO_MATERIAL > 0 AND I.SEQUENCIAL_NOTA_ENTRADA > 0";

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
