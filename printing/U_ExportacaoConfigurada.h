// The configured-export call: a settings column names one of the library's
// own exports, which is looked up by that exact name (after trimming) and
// called. The register's print command and the certificate form use it.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/exception.h"

namespace korva {

// Raised with "erro tratado" when the configured name is empty or is no
// export of the library; the commands catch it and show their own message.
class __attribute__((visibility("default"))) ErroCarregandoDll : public rtl::Exception {
public:
    ErroCarregandoDll() : rtl::Exception("erro tratado") {}
};

// The settings column's value as text, trimmed ("" for Null or no row).
std::string NomeExportacaoConfigurada(const std::string& coluna);

// The address of the library's own export of exactly that name, among the
// routines of the kind (`admitidas`): a name of another kind (an entry
// point such as DBSync, whose arguments differ) or a symbol of another
// module of the process is never called. ErroCarregandoDll otherwise, as
// for an empty name.
void* ExportacaoDaBiblioteca(const std::string& nome, const std::vector<std::string>& admitidas);

// The print exports of incoming invoices (owner, dot-matrix component, key).
const std::vector<std::string>& ExportacoesImpressaoNota();

// The print exports' signature: (owner, dot-matrix component, invoice key).
using ExportacaoImpressao = void (*)(void* AOwner, void* RDprint, double SequencialNotaEntrada);
// The certificate and guide routines': the address of the form's global.
using ExportacaoCertificado = void (*)(void* Formulario);

}  // namespace korva
