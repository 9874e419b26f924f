// The contingency authorisers of the national layouts (SVC) and the states
// each one serves, one table for both e-document screens: the mode lists,
// the status queries and the SVC name of the company's parameters all read
// it.
#pragma once

#include <string>

namespace korva {

enum class DocumentoSVC { NFe, CTe };

// The SVC serving the state for that kind of document, as the mode lists
// name it ("SVC-AN", "SVC-RS", "SVC-SP"); "" for a text that is no state of
// the table (an empty UF included).
std::string autorizadorContingencia(DocumentoSVC documento, const std::string& uf);

// An SQL expression that gives the NF-e SVC of the state held in
// `colunaUF`: "SVC-AN" for the states SVC-AN serves, else "SVC-RS".
std::string expressaoSvcNFe(const std::string& colunaUF);

}  // namespace korva
