// The conference reports of the CT-e that have no authorised PDF yet: the
// DACTE conference ("DacteConferencia", the CT-e of key 5) and the manual
// transport receipt ("ppRCT", the CT-e of key 25, of a manual-document
// category). One block per CT-e: its parties, route, values and ICMS, then
// the documents it carries and the components of its service value.
#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/component.h"

namespace report {
class Band;
class BandedReport;
class ImageElement;
}  // namespace report

namespace korva {

// Q_DacteConferencia (parameter MANUAL: 0 the CT-e of key 5, 1 those of
// key 25), the documents of one CT-e (Q_DocDacte) and its service
// components (Q_ServicoDacte), both by ID_CTE.
void CriaConsultasConferenciaCTe(ui::Component* dono, db::Query*& conferencia, db::Query*& documentos,
                                 db::Query*& servicos);

// Display formats of the conference's values ("#,0.00").
void FormataConferenciaCTe(db::Dataset& conferencia);

// The layout titled `titulo`; `cabecalho` names the CT-e's block (the
// band whose handler reopens its documents and services), `documento` the
// band of one carried document, `imagem` the logo. `antesCabecalho` and
// `antesDocumento` are the screen's handlers. Returns the logo image.
report::ImageElement* MontaConferenciaCTe(report::BandedReport& r, const std::string& titulo,
                                          const std::string& cabecalho, const std::string& imagem,
                                          const std::string& documento, std::function<void()> antesCabecalho,
                                          std::function<void(report::Band&)> antesDocumento);

// A carried document without an NF-e key shows the sender's CNPJ and its
// series/number; one with a key shows the key.
void MostraDocumentoConferenciaCTe(report::Band& banda, db::Dataset& documento);

// Reopens the CT-e's documents and services.
void ReabreConferenciaCTe(db::Query& documentos, db::Query& servicos, double idCte);

// The report bound to its CT-e, documents and services while it is shown
// in the preview window owned by `dono`.
void MostraConferenciaCTe(ui::Component* dono, report::BandedReport& r, db::Query& conferencia,
                          db::Query& documentos, db::Query& servicos);

}  // namespace korva
