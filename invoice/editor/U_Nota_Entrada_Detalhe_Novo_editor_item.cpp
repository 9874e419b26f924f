// The registry of the item editor (see the header).
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"

#include <utility>

namespace korva {

namespace {

CriaEditorItem& Fabrica() {
    static CriaEditorItem cria;
    return cria;
}

}  // namespace

void RegistraEditorItem(CriaEditorItem cria) { Fabrica() = std::move(cria); }

IEditorItem* NovoEditorItem(ui::Component* owner) { return Fabrica() ? Fabrica()(owner) : nullptr; }

}  // namespace korva
