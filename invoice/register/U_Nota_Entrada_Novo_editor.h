// What the register asks of its invoice editor ("Detalhes Nota Entrada"):
// create it, hand it the header row for "&Novo", "&Altera" and "&Exclui",
// and tell it what a row or a save means for its header controls. The
// editor's module, which stands on the register's, registers itself here
// (editor/U_Nota_Entrada_Detalhe_Novo_registro.cpp), so the register includes
// only this and never the editor's form.
#pragma once

namespace ui {
class Component;
}
namespace db {
class Dataset;
class Query;
}

namespace korva {

class TF_Nota_Entrada_Novo;

class EditorDoRegistro {
public:
    virtual ~EditorDoRegistro() = default;
    // "&Novo": a new header in the register's dataset.
    virtual void NovaNota(db::Query*& cabecalho) = 0;
    // "&Altera" and the list's double-click: the current header.
    virtual void AlteraNota(db::Query*& cabecalho) = 0;
    // "&Exclui": asks, deletes in a transaction of its own with the editor's
    // commit hook, and puts the cached row back on a refusal.
    virtual void ExcluiNota(db::Query*& cabecalho) = 0;
    // After a save: a header with a category, or a company, keeps them.
    virtual void FixaCategoriaEmpresa(bool categoria, bool empresa) = 0;
    // On each row of the register: the key of an imported invoice shows as checked.
    virtual void MostraChaveImportada(bool importada) = 0;
    // A new invoice starts in supplier mode (0).
    virtual void HabilitaFornecedorOuCliente(int Devolucao) = 0;
};

// What the editor's module gives the register when it is loaded.
struct FabricaEditorDoRegistro {
    void (*Cria)(ui::Component* owner) = nullptr;
    EditorDoRegistro* (*Aberto)() = nullptr;
    void (*Libera)() = nullptr;
    // The gate every save of a register header passes (its before-post).
    void (*ValidaCabecalho)(TF_Nota_Entrada_Novo& registro, db::Dataset& cabecalho) = nullptr;
};
void RegistraEditorDoRegistro(const FabricaEditorDoRegistro& fabrica);

// Creates the register's editor, owned by `owner` (the register); without a
// registered editor it raises an error naming it.
void CriaEditorDoRegistro(ui::Component* owner);
// The open editor, or nullptr before it is created or once it is gone.
EditorDoRegistro* EditorAberto();
// Frees the open editor, if any.
void LiberaEditorDoRegistro();
// The header gate; without a registered editor no header is saved.
void ValidaCabecalhoAntesDeGravar(TF_Nota_Entrada_Novo& registro, db::Dataset& cabecalho);

}  // namespace korva
