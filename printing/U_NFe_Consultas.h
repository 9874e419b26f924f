// The SQL of the NF-e TXT generator's kinds: the header, item, title and
// referenced-document queries each kind's records read (U_NFe_Registros.h
// names the columns they return).
#pragma once

#include <string>

namespace korva::nfe_consultas {

// The entry kinds ("ES", "DS", "FE", "EC"): incoming invoices of
// KORVA_MAT.NOTA_ENTRADA under key 1 of KORVA.CLAUSULA_IN, and their items.
std::string CabecalhoEntrada(const std::string& tpnf);
std::string ItensEntrada();

// The exit kinds ("F", "A", "DE"): invoices of KORVA_MAT.NOTA_SAIDA under
// key 1 with their NF-e rows, and the NF-e's items.
std::string CabecalhoSaida(const std::string& tpnf);
std::string ItensSaida();

// The receivable titles of an exit invoice (directly or through its order).
std::string Titulos();

// The documents an invoice's NF-e refers to (the ones it returns or
// complements), with the observation naming each.
std::string Referenciadas(bool entrada);

// The extra additional information of an invoice (one OBSERVACAO per row):
// for a sale to a public body, the ICMS it was discounted.
std::string InformacoesAdicionais();

// A cattle settlement's invoice: the total of the producers' invoices of its
// cattle purchase order (NFP_VALOR_TOTAL), and the settlement's payments as
// rural promissory notes (NPR), one row each.
std::string TotalNotasProdutor();
std::string NotasPromissorias();

}  // namespace korva::nfe_consultas
