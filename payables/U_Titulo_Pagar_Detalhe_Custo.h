// The cost-allocation row editor of a payable ("Distribuição Financeira"):
// one destination of the payable's amount, charged to a commitment (an
// accounting account under the unified chart) and, where that requires
// it, to a cost object the user may charge; with a note and, where the
// accounting parameter shows it, an accounting history. It edits the
// payable detail's cached Q_Custo_Titulo_Pagar row.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "payables/U_Titulo_Pagar_Editores.h"
#include "platform/ui/dbctrls.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Custo(ui::Component* owner, const TituloPagarEmEdicao& titulo);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe_Custo"; }

    ui::Panel* Panel1;
    ui::DBText* DBTextDistribuido;  // "Distribuído"
    ui::DBText* DBTextADistribuir;  // "A Distribuir"
    ui::DBEdit* DBEdit1;            // "Valor"
    ui::GroupBox* GroupBox1;        // "Destino"
    ui::DBEdit* DBEdit2;            // "Objeto Custo"
    ui::SpeedButton* b_objeto;
    ui::DBText* DBText1;
    ui::Label* Label3;  // "Empenho" / "Conta Contábil"
    ui::DBEdit* DBEdit3;
    ui::SpeedButton* b_empenho;
    ui::DBText* DBText2;
    ui::Label* L_Conta_Contabil;
    ui::DBMemo* DBMemo1;  // "Observaçâo"
    ui::Panel* Panelhistorico;
    ui::DBEdit* DBEdit4;  // "Histórico Contábil"
    ui::SpeedButton* btn_historico;
    ui::DBText* DBText4;
    db::Query* Q_ContaContabil;

    int plano_contas_unificado = 0;

    // The account of the commitment under the unified chart and its rule on
    // the cost object (filled and locked, open, or cleared and locked).
    void verifica_conta_contabil(double codigo_empenho);

    void FormShow(ui::Component* Sender) override;
    void Grava() override;
    void B_GravaClick(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    void DBEdit2Exit(ui::Component* Sender);
    void DBEdit3Exit(ui::Component* Sender);
    void DBEdit4Exit(ui::Component* Sender);
    void b_objetoClick(ui::Component* Sender);
    void b_empenhoClick(ui::Component* Sender);
    void btn_historicoClick(ui::Component* Sender);

    const TituloPagarEmEdicao& Titulo() const { return titulo_; }

private:
    double Empresa() const;
    double Empenho() const;
    bool Restringe() const;  // several cost objects tied to the account
    void MostraContaContabil();
    TituloPagarEmEdicao titulo_;
};

extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;

// The payable detail's opener: the editor on its datasets (owned by
// `owner`, the application in the detail); it becomes F_Titulo_Pagar_Detalhe_Custo,
// an earlier instance being freed first. The detail's cost-row check calls
// its verifica_conta_contabil and reads Q_ContaContabil.
TF_Titulo_Pagar_Detalhe_Custo* CriaEditorCusto(ui::Component* owner, const TituloPagarEmEdicao& titulo);

}  // namespace korva
