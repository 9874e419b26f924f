// The conference reports of the CT-e that have no authorised PDF yet: the
// DACTE conference ("DacteConferencia", the CT-e of key 5) and the manual
// transport receipt ("ppRCT", the CT-e of key 25, of a manual-document
// category). One block per CT-e: its parties, route, values and ICMS, then
// its vehicles, the documents it carries and the components of its
// service value.
#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/report/fwd.h"
#include "platform/ui/component.h"

namespace korva {

// Q_DacteConferencia (parameter MANUAL: 0 the CT-e of key 5, 1 those of
// key 25), the documents of one CT-e (Q_DocDacte), its service components
// (Q_ServicoDacte) and its vehicles (Q_DacteTransportador), each by ID_CTE.
void CriaConsultasConferenciaCTe(ui::Component* dono, db::Query*& conferencia, db::Query*& documentos,
                                 db::Query*& servicos, db::Query*& veiculos);

// Display formats of the conference's values ("#,0.00").
void FormataConferenciaCTe(db::Dataset& conferencia);

// The band names of one layout and the screen's handlers of them.
struct BandasConferenciaCTe {
    std::string cabecalho;  // the CT-e's block: reopens its documents and services
    std::string imagem;     // the logo
    std::string veiculos;   // the vehicles' heading: reopens the vehicles
    std::string documento;  // one carried document
    std::function<void()> antesCabecalho;
    std::function<void()> antesVeiculos;
    std::function<void(report::Band&)> antesDocumento;
};

// The layout titled `titulo`. Returns the logo image.
report::ImageElement* MontaConferenciaCTe(report::BandedReport& r, const std::string& titulo,
                                          const BandasConferenciaCTe& bandas);

// A carried document without an NF-e key shows the sender's CNPJ and its
// series/number; one with a key shows the key.
void MostraDocumentoConferenciaCTe(report::Band& banda, db::Dataset& documento);

// Reopens the CT-e's documents and services.
void ReabreConferenciaCTe(db::Query& documentos, db::Query& servicos, double idCte);

// Reopens the CT-e's vehicles.
void ReabreVeiculosConferenciaCTe(db::Query& veiculos, double idCte);

// The report bound to its CT-e, vehicles, documents and services while it
// is shown in the preview window owned by `dono`.
void MostraConferenciaCTe(ui::Component* dono, report::BandedReport& r, db::Query& conferencia,
                          db::Query& veiculos, db::Query& documentos, db::Query& servicos);

}  // namespace korva
