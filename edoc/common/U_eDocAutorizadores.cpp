#include "edoc/common/U_eDocAutorizadores.h"

#include <vector>

#include "platform/rtl/strings.h"

namespace korva {

namespace {

struct AutorizadorSVC {
    DocumentoSVC Documento;
    const char* Nome;
    std::vector<const char*> Ufs;
};

const AutorizadorSVC kAutorizadoresSVC[] = {
    {DocumentoSVC::CTe, "SVC-SP", {"AP", "PE", "RR", "SP", "PR", "MG"}},
    {DocumentoSVC::CTe, "SVC-RS", {"AC", "AL", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "PA", "PB",
                                   "PI", "RJ", "RN", "RO", "SC", "SE", "TO", "MT", "MS", "RS"}},
    {DocumentoSVC::NFe, "SVC-AN", {"AC", "AL", "AP", "CE", "DF", "ES", "MG", "PA", "PB", "PI",
                                   "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"}},
    {DocumentoSVC::NFe, "SVC-RS", {"AM", "BA", "GO", "MA", "MS", "MT", "PE", "PR"}},
};

}  // namespace

std::string autorizadorContingencia(DocumentoSVC documento, const std::string& uf) {
    const std::string sigla = rtl::UpperCase(rtl::Trim(uf));
    for (const AutorizadorSVC& a : kAutorizadoresSVC)
        if (a.Documento == documento)
            for (const char* u : a.Ufs)
                if (sigla == u) return a.Nome;
    return {};
}

std::string expressaoSvcNFe(const std::string& colunaUF) {
    std::string lista;
    for (const AutorizadorSVC& a : kAutorizadoresSVC)
        if (a.Documento == DocumentoSVC::NFe && std::string(a.Nome) == "SVC-AN")
            for (const char* u : a.Ufs) lista += std::string(lista.empty() ? "" : ", ") + "'" + u + "'";
    return "CASE WHEN " + colunaUF + " IN (" + lista + ") THEN 'SVC-AN' ELSE 'SVC-RS' END";
}

}  // namespace korva
