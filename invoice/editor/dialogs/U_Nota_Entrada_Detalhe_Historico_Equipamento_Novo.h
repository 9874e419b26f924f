// "Detalhes Histórico do Equipamento": records that the invoice belongs to
// the maintenance history of one of the assets its items were charged to.
// It edits the current row of the editor's Q_HistoricoEquip.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor);
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"; }

    ui::DBEdit* DBEdit4;  // "Bem"
    ui::SpeedButton* b_equipamento;
    ui::DBText* DBText5;
    ui::DBMemo* DBMemo1;  // "Observações"

    void FormCreate(ui::Component* Sender) override;
    void b_equipamentoClick(ui::Component* Sender);
    void DBEdit4Exit(ui::Component* Sender);

private:
    TF_Nota_Entrada_Detalhe_Novo* editor_;
};

extern TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo;

}  // namespace korva
