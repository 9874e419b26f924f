// The register's side of its editor: the editor's module registers here.
#include "invoice/register/U_Nota_Entrada_Novo_editor.h"
#include "platform/rtl/exception.h"

namespace korva {

namespace {
FabricaEditorDoRegistro& FabricaEditor() {
    static FabricaEditorDoRegistro fabrica;
    return fabrica;
}
}  // namespace

void RegistraEditorDoRegistro(const FabricaEditorDoRegistro& fabrica) { FabricaEditor() = fabrica; }

void CriaEditorDoRegistro(ui::Component* owner) {
    if (!FabricaEditor().Cria) throw rtl::Exception("O editor de notas de entrada não está disponível nesta instalação.");
    FabricaEditor().Cria(owner);
}

EditorDoRegistro* EditorAberto() { return FabricaEditor().Aberto ? FabricaEditor().Aberto() : nullptr; }

void ValidaCabecalhoAntesDeGravar(TF_Nota_Entrada_Novo& registro, db::Dataset& cabecalho) {
    if (!FabricaEditor().ValidaCabecalho)
        throw rtl::Exception("O editor de notas de entrada não está disponível nesta instalação.");
    FabricaEditor().ValidaCabecalho(registro, cabecalho);
}

void LiberaEditorDoRegistro() {
    if (FabricaEditor().Libera) FabricaEditor().Libera();
}

}  // namespace korva
