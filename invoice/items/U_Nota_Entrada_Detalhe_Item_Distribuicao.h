// What the "Detalhes da Distribuição Financeira" dialogs share: the line's
// value, its account, cost object and asset edits, each with its search
// button (F3 in the edit clicks it) and its exit check; the trip dialogs add
// the trip with its search, the quantity and the two deductions. The item
// editor's line, its trip line and the mapping screen's trip line derive
// from these and give the checks and searches of their own.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Distribuicao : public TF_DetailGrid2 {
public:
    // The dialog named `nome`, `altura` high, with the distribution's caption.
    TF_Nota_Entrada_Detalhe_Item_Distribuicao(ui::Component* owner, const char* nome, int altura);

    ui::DBEdit* DBEdit3 = nullptr;  // the line's value
    ui::DBEdit* DBEdit2 = nullptr;  // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;  // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_objeto_custo = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;  // CODIGO_BEM
    ui::SpeedButton* b_equipamento = nullptr;

    virtual void DBEdit2Exit(ui::Component* Sender) = 0;
    virtual void DBEdit1Exit(ui::Component* Sender) = 0;
    virtual void DBEdit4Exit(ui::Component* Sender) = 0;
    virtual void b_empenhoClick(ui::Component* Sender) = 0;
    virtual void b_objeto_custoClick(ui::Component* Sender) = 0;
    virtual void b_equipamentoClick(ui::Component* Sender) = 0;

protected:
    // The account, cost object and asset edits' exits and searches, once
    // the controls are built.
    void LigaContaObjetoBem();
    // A column of the line with its caption above it.
    ui::DBEdit* EditaLinha(db::DataSource* linhas, const char* nome, const char* campo, const char* rotulo, int l,
                           int t, int w);
};

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem
    : public TF_Nota_Entrada_Detalhe_Item_Distribuicao {
public:
    using TF_Nota_Entrada_Detalhe_Item_Distribuicao::TF_Nota_Entrada_Detalhe_Item_Distribuicao;

    ui::DBEdit* dbeIdViagem = nullptr;
    ui::SpeedButton* btnViagem = nullptr;
    ui::Label* lblViagem = nullptr;  // the trip's dates
    ui::DBEdit* dbeQuantidade = nullptr;
    ui::DBCheckBox* DBCheckBox1 = nullptr;  // "Descontar Adiantamento"
    ui::DBCheckBox* DBCheckBox2 = nullptr;  // "Deduzir da Comissão do Motorista"
    // The account seen last, for the automatic commission deduction.
    double v_codigo_conta_contabil_old = 0;

    virtual void dbeIdViagemExit(ui::Component* Sender) = 0;
    virtual void btnViagemClick(ui::Component* Sender) = 0;

protected:
    // The trip's exit and search besides the account, cost object and asset.
    void LigaViagemContaObjetoBem();
};

}  // namespace korva
