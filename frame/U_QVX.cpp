// IQVXCep registration (see U_QVX.h).
#include "frame/U_QVX.h"

#include "platform/net/invokable.h"

namespace korva {

void RegistraIQVXCep() {
    const std::string ns = "urn:ActionWebService";
    net::RegisterRemotable({"CepStruct",
                            ns,
                            "CepStruct",
                            {{"cod_munic", "string"},
                             {"cep", "string"},
                             {"endereco", "string"},
                             {"uf", "string"},
                             {"nome_munic", "string"},
                             {"bairro", "string"}},
                            ""});
    net::RegisterRemotable({"CepStructArray", ns, "CepStructArray", {}, "CepStruct"});

    net::InvokableInterface i;
    i.Name = "IQVXCep";
    i.Guid = "{FBC15975-7967-BAC4-3087-4AD43087F34B}";
    i.Namespace = "urn:U_QVX-IQVXCep";
    i.Encoding = "utf-8";
    i.SoapAction = "urn:U_QVX-IQVXCep#%operationName%";
    // The seven data-provider operations every such service offers (their
    // arguments are the provider protocol's, which no caller here uses),
    // then the two of its own.
    i.Methods = {
        {"AS_ApplyUpdates", {}, ""}, {"AS_GetRecords", {}, ""}, {"AS_DataRequest", {}, ""},
        {"AS_GetProviderNames", {}, ""}, {"AS_GetParams", {}, ""}, {"AS_RowRequest", {}, ""},
        {"AS_Execute", {}, ""},
        {"ConsultaCep", {{"pHashAut", "string"}, {"cep", "string"}, {"pInfo", "string"}}, "CepStructArray"},
        {"ConsultaEndereco",
         {{"pHashAut", "string"},
          {"endereco", "string"},
          {"bairro", "string"},
          {"nome_munic", "string"},
          {"uf", "string"},
          {"limit", "integer"},
          {"pInfo", "string"}},
         "CepStructArray"},
    };
    net::RegisterInterface(std::move(i));
}

namespace {

[[maybe_unused]] const bool registrado = (RegistraIQVXCep(), true);

}  // namespace

}  // namespace korva
