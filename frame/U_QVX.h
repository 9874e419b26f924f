// The postal-code web service's interface IQVXCep and its types, registered
// with the SOAP registries when the library loads. No screen calls it yet;
// the registration is what callers of the service look up.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct CepStruct {
    std::string cod_munic;
    std::string cep;
    std::string endereco;
    std::string uf;
    std::string nome_munic;
    std::string bairro;
};
using CepStructArray = std::vector<CepStruct>;

// Registers IQVXCep, CepStruct and CepStructArray (idempotent; the load of
// the library does it).
void RegistraIQVXCep();

}  // namespace korva
