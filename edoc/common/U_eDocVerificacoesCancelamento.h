// The checks both e-document screens make before a document is cancelled:
// a return occurrence on the note's sales order, a received amount on a
// CT-e's receivables, and a CT-e whose category marks documents issued
// outside the system (no event to send: the database side is the whole
// cancellation).
#pragma once

namespace korva {

// True when the exit invoice of the note has a sales order with a return
// occurrence report (KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM).
bool VerificaBO(int AID_NFe);

// True when some receivable of the CT-e has a received amount.
bool ctePossuiTituloRecebido(double id_cte);

// DOCUMENTO_EMITIDO_FORA_SISTEMA of the CT-e's category (0 when unset).
int documentoEmitidoForaSistema(double id_cte);

}  // namespace korva
