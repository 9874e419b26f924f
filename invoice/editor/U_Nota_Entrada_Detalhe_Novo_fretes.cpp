// The invoice editor's freight notes: the invoices whose freight this
// (freight) invoice carries, linked through the freight link dialog.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Frete_Novo.h"
#include "platform/db/query.h"

namespace korva {

void TF_Nota_Entrada_Detalhe_Novo::LigaFretes() {
    b_add_frete->OnClick = [this](ui::Component* s) { B_Adiciona_NotaClick(s); };
    b_exclui_frete->OnClick = [this](ui::Component* s) { B_Exclui_NotaClick(s); };
    Q_Frete_Nota->OnNewRecord = [this](db::Dataset& d) {
        auto seq = ConsultaAberta(
            "SELECT /*PRG #1754*/ KORVA_MAT.SQ_FRETE_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL ");
        d.FieldByName("SEQUENCIAL_FRETE_NOTA_ENTRADA").SetValue(seq->FieldByName("SEQUENCIAL").Value());
        d.FieldByName("SEQUENCIAL_NOTA_FRETE").SetAsFloat(Chave());
    };
    F_Nota_Entrada_Frete_Novo = new TF_Nota_Entrada_Frete_Novo(this, this);
}

void TF_Nota_Entrada_Detalhe_Novo::B_Adiciona_NotaClick(ui::Component*) {
    if (!b_add_frete->Enabled()) return;
    GravaCabecalhoLista();
    ReabreComChave(Q_Frete_Nota);
    F_Nota_Entrada_Frete_Novo->NovoRegistro(Q_Frete_Nota);
    ReabreComChave(Q_Frete_Nota);
}

void TF_Nota_Entrada_Detalhe_Novo::B_Exclui_NotaClick(ui::Component*) {
    if (!b_exclui_frete->Enabled() || !Q_Frete_Nota->Active() || Q_Frete_Nota->IsEmpty()) return;
    F_Nota_Entrada_Frete_Novo->ExcluiRegistro(Q_Frete_Nota);
}

}  // namespace korva
