// The database side of an NF-e or CT-e cancellation the tax authority
// accepted, as both e-document screens run it: the server's cancellation
// package with the data the cancellation dialog gave.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"

namespace korva {

// What the cancellation dialog gave (ids below 1: none).
struct TDadosCancelamentoBanco {
    std::string justificativa;
    int reimprimeNota = 0;
    std::string motivo;
    int idRecepcaoFisica = 0;
    int sequencialPedidoDestino = 0;
    // Several documents with reader items, each with its own reception and
    // destination order (the selection row's).
    bool variosDocumentosComLeitor = false;
};

// The justification to send: the dialog's, else the note's stored one, else
// "Erro na Digitação da Nota Fiscal". Kept in `dados` for the next note.
// Runs KORVA.PKG_KORVA.SET_USUARIO and KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE;
// a server error is raised with its readable text.
void cancelarNFeBanco(TDadosCancelamentoBanco& dados, double id_nota_fiscal, rtl::TDateTime dataCancelamento,
                      int recepcaoSelecao, int pedidoSelecao);
// The same for a CT-e (KORVA_FIS.PKG_CTE.CANCELAR_CTE, kind "C").
void cancelarCTeBanco(TDadosCancelamentoBanco& dados, double id_cte, const std::string& dataCancelamento);

}  // namespace korva
