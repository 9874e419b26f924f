// "Detalhes Distribuição Financeira": the record dialog of one row of the
// invoice's financial cost distribution, edited in place in the editor's
// Q_DistribuicaoCusto. It charges an amount to a commitment (under the
// unified chart, a ledger account number), a cost object of the signed-in
// user and a ledger account, and shows what is distributed and what is left.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_Entrada_Detalhe_Custo_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Custo_Novo(TF_Nota_Entrada_Detalhe_Novo* editor);
    ~TF_Nota_Entrada_Detalhe_Custo_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Custo_Novo"; }

    ui::Panel* Panel2;
    ui::DBEdit* DBEdit4;  // VALOR
    ui::DBText* DBText5;  // distributed
    ui::DBText* DBText4;  // to distribute
    ui::GroupBox* GroupBox1;  // "Destino"
    ui::Label* Label2;        // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit2;      // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho;
    ui::DBText* DBText2;
    ui::DBEdit* DBEdit1;  // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_ObjetoCusto;
    ui::DBText* DBText1;
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit3;  // CONTA
    ui::SpeedButton* b_ContaContabil;
    ui::DBText* DBText3;

    db::Query* Q_ConsultaConta;
    db::Query* Q_ConsultaContaReferenciada;
    db::Query* Q_ContaContabil;

    std::string v_ConsultaConta;
    int plano_contas_unificado = 0;
    bool vchecaFormShow = false;
    double new_conta = 0;
    double old_conta = 0;

    void FormShow(ui::Component* Sender) override;
    void verifica_conta_contabil(double codigo_empenho);
    void b_empenhoClick(ui::Component* Sender);
    void DBEdit2Enter(ui::Component* Sender);
    void DBEdit2Exit(ui::Component* Sender);
    void b_ObjetoCustoClick(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    void b_ContaContabilClick(ui::Component* Sender);
    void DBEdit3Exit(ui::Component* Sender);

private:
    TF_Nota_Entrada_Detalhe_Novo* editor_;
    std::unique_ptr<db::DataSource> DS_Total_Custo;
    // The invoice's values the checks read.
    double Empresa() const;
    double Nota() const;
    std::string Situacao() const;
    int Referenciada() const;
    bool PodeGravarConta() const;
    // The account query (in its current variant) run for the row's
    // commitment and cost object; a found account goes to CONTA and is checked.
    void PropoeConta();
};

extern TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo;

}  // namespace korva
