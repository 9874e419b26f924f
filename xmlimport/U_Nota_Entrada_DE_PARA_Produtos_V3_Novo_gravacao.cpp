// "&Importar": the mapped document written as an incoming invoice.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/rtl/exception.h"

namespace korva {

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(ui::Component*) {
    throw rtl::Exception("A gravação da nota importada ainda não está disponível nesta versão.");
}

}  // namespace korva
