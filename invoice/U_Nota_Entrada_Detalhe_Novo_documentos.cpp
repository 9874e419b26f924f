// placeholder
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
namespace korva {
void TF_Nota_Entrada_Detalhe_Novo::LigaDocumentos() {}
}  // namespace korva
