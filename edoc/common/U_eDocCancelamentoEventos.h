// What both e-document screens share around a cancellation and the MDF-e
// events: the queries of the document being cancelled or closed, the
// refusals of a selection that may not go, and the warning box they use.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class Component;
}

namespace korva {

// A warning box with its OK.
void AvisoDocumento(const std::string& texto);

// The NF-e being cancelled (:ID_NOTA_FISCAL): key, id, number, series,
// situation, justification, emission date and DATA_CANCELAMENTO_NFE (the
// server's moment when the note has none), then the screen's `colunas`
// (each with its leading comma) and `juncoes` after the note (NF).
db::Query* CriaConsultaCancelamentoNFe(ui::Component* dono, const char* colunas, const char* juncoes);
// The CT-e being cancelled (:ID_CTE) under the screen's name for it: its
// id, justification, date, situation and key, the issuer's CNPJ, the
// cancellation date as text (DATA_CANCELAMENTO_CTE, now when empty), the
// offset of the company's state (FUSO) and the authorisation protocol
// (PROTOCOLO).
db::Query* CriaConsultaCancelamentoCTe(ui::Component* dono, const char* nome);
// The MDF-e being cancelled (:ID_MDFE): id, justification, dates,
// situation, key, issuer's CNPJ, the event's moment in the issuer's state
// (DATA_HORA_EVENTO), the authorisation protocol (PROTOCOLO) and the offset
// of the company's state (FUSO).
db::Query* CriaConsultaCancelamentoMDFe(ui::Component* dono);
// The closing's query (kSqlEncerramentoMDFe) as Q_EncerramentoMDFe.
db::Query* CriaConsultaEncerramentoMDFe(ui::Component* dono);
// Opens the event's query `q` for the manifest; unless it is authorised,
// warns that only an authorised one may be `operacao` ("cancelar",
// "encerrar") and answers false.
bool AbreManifestoAutorizado(db::Query& q, double id_mdfe, const std::string& operacao);

// Refuses a cancellation's selection: with the numbers of those not
// authorised (`recusados`, comma-separated) or, when none was counted,
// asking for one. `documentos` names them in the plural ("nota(s)",
// "CTe(s)"), `autorizados` the kind that may go ("notas fiscais", "CTe"),
// `um` one of them ("nota", "CTe"). Returns when neither applies.
void RecusaSelecaoCancelamento(const std::string& recusados, int contados, const std::string& documentos,
                               const std::string& autorizados, const std::string& um);
// Walks the selection from its current row: the rows `conta` answers
// true for (it may note what it needs of each) are counted, and those not
// authorised (SITUACAO "A") named; back on the first row, refuses as above.
// True when a counted one was sent in SCAN.
bool VerificaCancelamentoDocumentos(db::Dataset& selecao, const std::function<bool(db::Dataset&)>& conta,
                                    const std::string& documentos, const std::string& autorizados,
                                    const std::string& um);
// The same for the ticked manifests, which must be authorised or closed
// ("A", "E").
void RecusaCancelamentoManifestos(db::Dataset& selecao);
// For ticked manifests in another operation: those in none of the situations `aceitas`
// are named between `antes` and `depois`; none ticked asks for one.
void RecusaManifestosForaDasSituacoes(db::Dataset& selecao, const std::vector<std::string>& aceitas,
                                      const std::string& antes, const std::string& depois);

}  // namespace korva
