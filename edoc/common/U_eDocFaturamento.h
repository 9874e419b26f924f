// The billing-day control and the retained ICMS-ST balance that both
// e-document screens apply around billing, the technical-note force dates
// the TX2 writers compare with, and the company and model of an MDF-e.
// The screens pass their own values (the host's billing day and switch,
// the environment label); nothing here reads a screen.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Dataset;
}

namespace korva {

// Refuses, with an error box and a silent abort, a note whose exit date
// (dd/mm/yyyy) is not the billing day (dd/mm/yyyy) or a day that is not
// open for the company (no control row, "P" or empty: not opened; "F":
// closed); the same day on an open one passes.
void validarDataFaturamento(const std::string& dataFaturamento, const std::string& dataSaidaNota, int codigoEmpresa);

// With the switch at 1, every normal-emission row (FORMA_EMISSAO 1) of the
// shipment list checked by validarDataFaturamento with its
// DATA_SAIDA_ENTRADA; notes of a contingency mode are not checked. The
// list's position is kept.
void validarDataFaturamentoRomaneio(int parametroDataFaturamento, const std::string& dataFaturamento,
                                    db::Dataset& romaneios, int codigoEmpresa);

// Gives back to the entry invoices' controls the units the undone exit
// invoice had used: per control row of the exit invoice, the first row of
// another exit invoice on the same entry invoice and material gets the
// entry quantity less the units the other exit invoices use. Runs in the
// caller's transaction (a savepoint of it) and commits only one it started,
// so that a fault half-way leaves every row as it was.
void restaurarSaldoICMSSTRetido(const std::string& sequencialNotaSaida);

// The force date of a technical note for the company, model, version and
// environment letter; the zero date when the server has none.
rtl::TDateTime buscarVigenciaNotaTecnica(const std::string& codigoNota, const std::string& modelo,
                                         const std::string& ambiente, double versao, double codigoEmpresa);

// Whether an order of the shipment has an item drawn from a product
// current account whose product's material has an EFD item type, with a
// batch row of an existing product (the stock reclassification's case).
bool romaneioPossuiItensContaCorrente(double sequencialRomaneio);

// The company and model ("58" when null) of an MDF-e; false, 0 and "" when
// it does not exist.
bool buscarEmpresaModeloMDFe(double& codigoEmpresa, std::string& modelo, double id_mdfe);

// The force date for an MDF-e: the environment letter is the first
// character of the screen's environment label, "P" when empty; an MDF-e
// that does not exist gives 01/01/2021 (counts as not in force).
rtl::TDateTime buscarVigenciaNotaTecnicaMDFe(const std::string& codigoNota, double versao, double id_mdfe,
                                             const std::string& rotuloAmbiente);

// The environment letter of an environment label: its first character in
// upper case, "P" when the label is empty.
std::string letraAmbiente(const std::string& rotuloAmbiente);

}  // namespace korva
