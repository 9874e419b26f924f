// The invoice editor's way to the item editor "Detalhes Item Entrada", which
// the items' folder (above this one) builds: that folder registers here how
// to create the editor, and the invoice editor's item commands and item
// check reach it through this interface.
#pragma once

#include <functional>
#include <string>

namespace db {
class Query;
}
namespace ui {
class Component;
class Form;
}

namespace korva {

class IEditorItem {
public:
    virtual ~IEditorItem() = default;
    virtual ui::Form& Formulario() = 0;
    // A new row of `itens` edited modally (the base's new-record entry).
    virtual void NovoItem(db::Query*& itens) = 0;
    // The current row of `itens` changed modally: the warehouse open, the
    // material fixed (the base's change-record entry).
    virtual void AlteraItem(db::Query*& itens) = 0;
    // What the item check asks of the editor while it is on screen: the
    // CIAP instalments adding up (false abandons the post), then the asset
    // data, the unit cost and the tax recomputation of the row.
    virtual bool validaSomaParcelaCIAPBem() = 0;
    virtual void AntesDeGravarItem() = 0;
    // The named control brought to the user by a refused item check: the
    // tabs holding it shown and the focus on it, while the editor is on screen.
    virtual void MostraCampo(const std::string& controle) = 0;
    // Whether the item's cost distribution on screen holds any line.
    virtual bool PossuiDistribuicao() = 0;
    // The material code and its search locked (a stored item's material kept) or free.
    virtual void TravaMaterial(bool trava) = 0;
    // The serial and plate list of the stored item `sequencialItem` read again.
    virtual void ReabreSeriePlaca(double sequencialItem) = 0;
    // The unit value and cost of the current row of `itens`, in edit, worked
    // out without the editor on screen.
    virtual void CalculaValorUnitario(db::Query* itens) = 0;
    // The supplier's code of the material shown in its box.
    virtual void MostraCodigoFornecedor(const std::string& codigo) = 0;
    // The item's tax recomputation (flags: recompute the ICMS base, write the
    // ICMS value, the IPI base and value, the PIS/COFINS bases, the ISS base,
    // the PIS, COFINS and ISS values, the desonerated split).
    virtual void verifica_situacao(const std::string& situacao_icms, const std::string& situacao_ipi,
                                   const std::string& situacao_pis_cofins, bool pergunta, bool atualiza_base,
                                   bool atualiza_valor_imposto, bool atualiza_base_ipi = false,
                                   bool atualiza_valor_ipi = false, bool atualiza_base_pis_cofins = false,
                                   bool atualiza_base_iss = false, bool atualiza_valor_pis = false,
                                   bool atualiza_valor_cofins = false, bool atualiza_valor_iss = false,
                                   bool atualiza_valor_desoneracao = false) = 0;
};

// A new item editor owned by `owner`.
using CriaEditorItem = std::function<IEditorItem*(ui::Component* owner)>;
void RegistraEditorItem(CriaEditorItem cria);
// The item editor of a library that has one; null otherwise.
IEditorItem* NovoEditorItem(ui::Component* owner);

}  // namespace korva
