// The one-value lookups the coupon and NF-e texts take their intermediary
// (marketplace) from: a coupon's order category and the category's
// intermediary CNPJ and profile, and the same for an NF-e's sales category.
// Each reads the main database ("Data_Base"), where the point-of-sale
// schema lies beside the host's; no row gives 0 or the empty text.
#pragma once

#include <string>

#include "edoc/common/U_eDocConsultas.h"

namespace korva {

double categoriaPedidoCupom(double id_cupom);
std::string cnpjIntermediadorCategoriaPDV(double categoria);
std::string identificacaoPerfilCategoriaPDV(double categoria);
// The NF-e's: CNPJ_INTERMEDIADOR and IDENTIFICACAO_PERFIL of the sales
// category of the note (KORVA_VEN.CATEGORIA_PEDIDO by NOTA_FISCAL.CATEGORIA).
inline std::string cnpjIntermediadorNFe(double id_nota) { return cnpjIntermediadorNota(id_nota); }
inline std::string identificacaoPerfilNFe(double id_nota) { return perfilIntermediadorNota(id_nota); }

}  // namespace korva
