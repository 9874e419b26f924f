// The number-range void ("inutilização") of the components: the issuer
// declares to its state's authority that a range of numbers of a series
// will not be used. The NF-e's goes as inutNFe 4.00, signed with the
// company's certificate and checked against inutNFe_v4.00.xsd before it is
// sent to NFeInutilizacao4; the result is the authority's retInutNFe.
// The CT-e's service was withdrawn by the authority (technical note
// 2023.001): InutilizarCT sends nothing and says so.
#pragma once

#include <string>

#include "platform/fiscal/servicos.h"

namespace fiscal {

extern const ServicoSefaz kNFeInutilizacao;

// The IBGE code of a state ("SC" gives "42"); "" for an unknown one.
std::string CodigoUF(const std::string& uf);

// The signed inutNFe of the range: aId the infInut's Id ("" builds it from
// the state, year, CNPJ, model, series and numbers); aAno two digits; the
// series and numbers as typed (leading zeros dropped); aJustificativa 15
// to 255 characters. A value the layout refuses raises EFiscalError naming
// it; nothing is signed then.
std::string MontarInutilizacaoNF(const TspdNFe& nfe, const std::string& aId, const std::string& aAno,
                                 const std::string& aCNPJCPF, const std::string& aModelo, const std::string& aSerie,
                                 const std::string& aNFIni, const std::string& aNFFin,
                                 const std::string& aJustificativa);
// Builds, signs, checks and sends the void; returns the retInutNFe.
std::string InutilizarNF(const TspdNFe& nfe, const std::string& aId, const std::string& aAno,
                         const std::string& aCNPJCPF, const std::string& aModelo, const std::string& aSerie,
                         const std::string& aNFIni, const std::string& aNFFin, const std::string& aJustificativa);

// Raises EFiscalError with kMensagemInutilizacaoCTe; nothing is sent.
std::string InutilizarCT(const TspdCTe& cte, const std::string& aAno, const std::string& aCNPJCPF,
                         const std::string& aModelo, const std::string& aSerie, const std::string& aNFIni,
                         const std::string& aNFFin, const std::string& aJustificativa);
extern const char* const kMensagemInutilizacaoCTe;

}  // namespace fiscal
