// The reading of one line of the e-document manager's answer about a
// document, as the manager screen and the NFS-e work read it: the fields in
// the manager's order, and the document's letter from the manager's
// situation word.
#pragma once

#include <functional>
#include <string>

#include "frame/edoc/U_ControleTipoDocumento.h"

namespace korva {

// Runs the reading of an answer line: a failure (not an abort) is raised
// again under the notice that the manager found problems with the document.
void LeRetornoManager(const std::function<void()>& leitura);

// The fields after the access key, cut from the line with their delimiters
// in the manager's order: return code, description, situation, e-mail
// sent, its recipients, cancellation date, authorisation date, number,
// series and cancellation protocol.
void LeCamposRetornoManager(std::string& linha, const std::string& delimitador, TRetornoManager& r);

// The letter of the manager's situation word (upper case) `situacao`:
// "ENCERRADA" E, "AUTORIZADA" A, "CANCELADA" C, "DENEGADA" G; "REJEITADA" or
// "INUTILIZADA" D unless the message says authorised or the note is EPEC;
// "REJEITADA" or "RECEBIDA" P when either; `atual` otherwise.
std::string LetraSituacaoManager(const std::string& situacao, bool autorizado, bool epec, const std::string& atual);

// The manager's message (upper case) says the document is still being
// processed: an undue, duplicate or batch-in-process refusal, or a CT-e
// already authorised.
bool MensagemEmProcessamentoManager(const std::string& mensagem);

}  // namespace korva
