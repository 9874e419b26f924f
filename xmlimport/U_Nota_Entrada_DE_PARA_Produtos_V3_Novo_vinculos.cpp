// What the import links to before it is saved: the supplier's advances, the
// purchase orders and their cost distribution.
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/rtl/exception.h"

namespace korva {

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SelecionaAdiantamentos(double) {
    throw rtl::Exception("A seleção de vários títulos de adiantamento ainda não está disponível nesta versão.");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuiPelasOrdens(const std::string&) {}

}  // namespace korva
