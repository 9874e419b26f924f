// What both e-document screens' "Documentos" share for the paper of an
// authorised load: the exit invoices of the selected notes, the remittance
// type of the account their slips are collected on, the homologation of
// those accounts, the duplicate layouts and the slip screen of one command.
#pragma once

#include <string>

#include "banking/U_EdocImpressaoBoleto.h"
#include "platform/db/dataset.h"

namespace korva {

// The exit invoices of the notes under key 7 (CODIGO_EMPRESA,
// SEQUENCIAL_ROMANEIO, the load's DISTRIBUIR, MARCHANT the load's orders
// whose agent is the client itself under a commission type of composition
// "R", DUPLICATA "S" when collected in portfolio, else "N",
// SEQUENCIAL_NOTA_SAIDA, ORIGEM), the newest first.
extern const char* const kSqlDocumentosFinanceiros;
// The receivables of the notes under key 1 with the account each is
// collected on (the correspondent's, else the title's, else the bank's).
extern const char* const kSqlParametrosPlugBoleto;

// The remittance type of the account the first receivable of the notes
// under key 1 is collected on: "PG" when it registers its slips online,
// else its TIPO_REMESSA, "SM" when empty.
std::string TipoRemessaContaNotas();

// Every account and charge species of the receivables of the notes under
// key 7 is homologated (the user is told which is not); false too when no
// receivable is collected on an account: there is no slip to print.
bool BoletosHomologadosNotas();

// The duplicate layout `layout` (upper case) may be printed from here: the
// built-in "PADRAO" or one of the configured exports. Otherwise the user is
// told it is not homologated.
bool LayoutDuplicataHomologado(const std::string& layout);

// Puts the exit invoices of the financial documents under key 8 (printed as
// duplicates) or key 9 (as slips), both lists cleared first; duplicatas and
// boletos say whether each got one. With duplicates, layout is the configured
// one (upper case); false when that layout is not homologated.
bool SeparaDocumentosFinanceiros(db::Dataset& financeiros, bool& duplicatas, bool& boletos, std::string& layout);

// Prints the duplicates of the exit invoices under key 8 in `layout`: the
// slip screen's own for "PADRAO", else the export of that name, called with
// `instancia`; the library exports none, so the user is told the print
// could not run.
void ImprimeDuplicatasLayout(TF_eDocImpressaoBoleto& boleto, const std::string& layout, void* instancia);

// The inspection certificate screen of each note of `selecao`, from its
// first row, modally one after the other.
void MostraCertificadosInspecao(db::Dataset& selecao);

}  // namespace korva
