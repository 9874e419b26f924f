// The editor's side of what the register asks of it
// (register/U_Nota_Entrada_Novo_editor.h), registered when the library is
// loaded: each request goes to the open editor form.
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_editor.h"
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

void CriaEditorAtual(ui::Component* owner) { F_Nota_Entrada_Detalhe_Novo = ui::Create<TF_Nota_Entrada_Detalhe_Novo>(owner); }

EditorDoRegistro* EditorAtualAberto() {
    static EditorAtual editor;
    return F_Nota_Entrada_Detalhe_Novo ? &editor : nullptr;
}

void LiberaEditorAtual() {
    if (TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo) {
        F_Nota_Entrada_Detalhe_Novo = nullptr;
        editor->Free();
    }
}

void ValidaCabecalhoNaGravacao(TF_Nota_Entrada_Novo& registro, db::Dataset& cabecalho) {
    registro.Q_Nota_EntradaBeforePost(cabecalho);
}

[[maybe_unused]] const bool editorRegistrado = (RegistraEditorDoRegistro({&CriaEditorAtual, &EditorAtualAberto,
                                                                          &LiberaEditorAtual, &ValidaCabecalhoNaGravacao}),
                                                true);

}  // namespace

}  // namespace korva
