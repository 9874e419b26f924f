// The conference reports of the documents that have no authorised
// representation yet (the notes listed under key 5), alike on both
// e-document screens: the NF-e's "Relatorio" and the NFS-e's
// "RelatorioNFSe", each one block per note with its fields and
// instalments, then its items, under the title words "Documento para
// Conferência" (or "Documento Cancelado").
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/db/query.h"
#include "platform/report/fwd.h"
#include "platform/ui/component.h"

namespace korva {

// The notes of key 5 as NF-e (notas) and as NFS-e (notasNFSe), the items
// of one note (parameter ID_NOTA_FISCAL) and its instalments above 0.
void CriaConsultasConferencia(ui::Component* dono, db::Query*& notas, db::Query*& itens, db::Query*& faturas,
                              db::Query*& notasNFSe);

// The layouts; `antesGrupo` reopens the current note's instalments before
// its block, `antesDetalhe` its items. Each returns the logo image.
report::ImageElement* MontaConferenciaNFe(report::BandedReport& r, db::Query& faturas,
                                          std::function<void()> antesGrupo, std::function<void()> antesDetalhe);
report::ImageElement* MontaConferenciaNFSe(report::BandedReport& r, db::Query& faturas,
                                           std::function<void()> antesGrupo, std::function<void()> antesDetalhe);

// A field of a conference report's document block: its caption in small
// type over its value, at (x, y), w wide.
struct CampoConferencia {
    const char* rotulo;
    const char* campo;
    double x, y, w;
};
// The fields' boxes on `banda`, `topo` down; their elements are named
// "ppLabel" and "ppDB" + `prefixo` + the field's place in the list (from 1).
void CaixasConferencia(report::Band& banda, std::span<const CampoConferencia> campos, double topo,
                       const std::string& prefixo);

// The title words: "Documento", "para", "Conferência", or "Documento",
// " ", "Cancelado".
void TituloConferencia(report::BandedReport& r, bool cancelado);

// Reopens a note's items or instalments.
void ReabreConferencia(db::Query& q, double idNotaFiscal);

// The report bound to its notes and their items while it is shown in the
// preview window (owned by `dono`) or printed on `fila` (empty: the
// default printer).
void MostraConferencia(ui::Component* dono, report::BandedReport& r, db::Query& notas, db::Query& itens,
                       bool imprimir, const std::string& fila);

}  // namespace korva
