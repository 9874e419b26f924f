// The entry category of the mapping screen: its exit check, which builds the
// mapping rows, and the CFOP rule of the "PARA" lookup.
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/rtl/exception.h"

namespace korva {

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(ui::Component*) {
    throw rtl::Exception("O mapeamento dos itens por Categoria de Entrada ainda não está disponível nesta versão.");
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MontaRegraCfopPara(double) {
    ExisteRegraNFE = false;
    ExisteRegraCTE = false;
    return false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaVisualizadorRegras() {}

}  // namespace korva
