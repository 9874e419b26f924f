// The editor's side of what the register asks of it
// (U_Nota_Entrada_Novo_editor.h): each request goes to the open editor form.
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Novo_editor.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

// Holds no form of its own: the open editor is always the global one, which
// the form clears when it goes, whoever frees it.
class EditorAtual final : public EditorDoRegistro {
public:
    void NovaNota(db::Query*& cabecalho) override { F_Nota_Entrada_Detalhe_Novo->NovaNota(cabecalho); }
    void AlteraNota(db::Query*& cabecalho) override { F_Nota_Entrada_Detalhe_Novo->AlteraNota(cabecalho); }
    void ExcluiNota(db::Query*& cabecalho) override { F_Nota_Entrada_Detalhe_Novo->ExcluiRegistro(cabecalho); }
    void FixaCategoriaEmpresa(bool categoria, bool empresa) override {
        F_Nota_Entrada_Detalhe_Novo->FixaCategoriaEmpresa(categoria, empresa);
    }
    void MostraChaveImportada(bool importada) override {
        F_Nota_Entrada_Detalhe_Novo->MostraChaveImportada(importada);
    }
    void HabilitaFornecedorOuCliente(int Devolucao) override {
        F_Nota_Entrada_Detalhe_Novo->HabilitaFornecedorOuCliente(Devolucao);
    }
};

}  // namespace

void CriaEditorDoRegistro(ui::Component* owner) {
    F_Nota_Entrada_Detalhe_Novo = ui::Create<TF_Nota_Entrada_Detalhe_Novo>(owner);
}

EditorDoRegistro* EditorAberto() {
    static EditorAtual editor;
    return F_Nota_Entrada_Detalhe_Novo ? &editor : nullptr;
}

void LiberaEditorDoRegistro() {
    if (TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo) {
        F_Nota_Entrada_Detalhe_Novo = nullptr;
        editor->Free();
    }
}

}  // namespace korva
