// The records the save links to the new invoice, and what follows the commit.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/ui/application.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"

namespace korva {

bool vFalhaFechamentoImportacao = false;

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaVinculosAnteriores() {}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaVinculosPosteriores() {}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FinalizaImportacao(ui::Component*) {
    ModalResult.Set(ui::mrOk);
}

}  // namespace korva
