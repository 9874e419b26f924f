// The stub lists of both e-document screens: the layout of the "Relação de
// Canhotos" and, after "Documentos" on loads, the list of the invoices of
// the loads' clients whose delivery stub has not come back in time.
#pragma once

#include "platform/db/query.h"

namespace report {
class BandedReport;
class ImageElement;
class RowSource;
}  // namespace report

namespace korva {

// The statement of Q_Relatorio: the exit invoices, not cancelled, of the
// clients of the loads under key 14 that left at least the company's
// CANHOTO_PENDENTE_DIAS days ago and have no stub number, when the company's
// IMPRIME_CANHOTO_PENDENTE_FAT is 1; in the stub list's columns.
const char* SqlCanhotosPendentes();
// The display formats of the stub list's amount and date.
void FormataCanhotos(db::Dataset& d);

// The stub list: the company's logo and name over the columns, one block per
// note with its key and the line for the stub's return date, over `fonte`
// (none: set by whoever prints it). Returns the logo image.
report::ImageElement* MontaRelacaoCanhotos(report::BandedReport& r, report::RowSource* fonte);

// Q_Relatorio read again and, when it has rows, shown in `ppRelatorio` in
// the preview window; the report's own rows are given back after. False
// when nothing is pending.
bool MostraCanhotosPendentes(db::Query& Q_Relatorio, report::BandedReport& ppRelatorio);

}  // namespace korva
