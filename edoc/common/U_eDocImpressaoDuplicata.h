// The statement a configured duplicate layout prints from, chosen by the
// company's activity and the kind of load: the in-process "Documentos"
// keeps it in its field sql_impressao_duplicata for the layout, which adds
// its own conditions on the notes.
#pragma once

#include <string>

#include "platform/db/dataset.h"

namespace korva {

// Q_Impressao_Duplicata: the receivables of charge species of type "CA"
// linked to exit invoices, with the invoice's client and city; the due date
// is the original one when the species prints it so ("O").
extern const char* const kSqlImpressaoDuplicata;
// Q_Impressao_Duplicata_MetodoC: the receivables of any species linked to
// exit invoices, with the receivable's own client, its city and state.
extern const char* const kSqlImpressaoDuplicataMetodoC;
// Q_Duplicata_Marchant: one duplicate per receivable, numbered by the
// invoice's number and "-1", for the invoice's total, with its client.
extern const char* const kSqlDuplicataMarchant;
// Q_DuplicataSemTitulo: the duplicates of an exit invoice built from the
// instalments of its order's payment condition, without receivables.
extern const char* const kSqlDuplicataSemTitulo;

// The orders of the load SEQUENCIAL_ROMANEIO whose agent's commission type is 3.
int pedidosMarchantRomaneio(double sequencialRomaneio);

// The statement for the current row of the documents' exit invoices
// (CODIGO_EMPRESA, MARCHANT, DISTRIBUIR, SEQUENCIAL_ROMANEIO): companies of
// neither activity "FRIG" nor "SOAP" print the receivables of portfolio
// species; those two print the receivables of any species (or, when an
// agent of the load has commission type 3, the payment condition's
// instalments) unless the load has a marchant or is the company's own
// distribution ("C"), whose duplicates are the marchant's.
std::string SqlImpressaoDuplicata(db::Dataset& financeiros);

}  // namespace korva
