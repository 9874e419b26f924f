// The bank's record dialog: the head panel (code, name, web page,
// correspondent bank) and five tabs: the electronic-payment settings, the
// cheque print positions, the bar-code types by which supplier slips of the
// bank are read, the statement-history mapping and the financial products.
// Its data controls edit the current row of the bank list's Q_Banco; the
// children are stored as soon as their own commands run, the bank being
// saved first when it is being inserted or edited.
#pragma once

#include <memory>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_TipoCodBar;
class TF_Banco_Detalhe_Extrato_Bancario;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    // `DS_Banco`: the bank list's data source, which the controls edit.
    TF_Banco_Detalhe(ui::Component* owner, db::DataSource* DS_Banco);
    ~TF_Banco_Detalhe() override;
    const char* ClassName() const override { return "TF_Banco_Detalhe"; }

    // Head panel.
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit1;  // "Banco"
    ui::DBEdit* DBEdit2;  // "Nome"
    ui::DBEdit* DBEdit3;  // "Página Web"
    ui::DBCheckBox* DBCheckBox1;  // "Banco Correspondente"
    ui::PageControl* PageControl1;

    // "Pagamento Eletrônico".
    ui::TabSheet* TabSheet1;
    ui::DBEdit* DBEdit4;  // "Gera Remessa"
    ui::DBEdit* DBEdit5;  // "Processa Retorno"
    ui::DBComboBox* DBComboBox1;  // "Leiaute"
    ui::DBEdit* edtCodigoISPB;
    ui::DBEdit* DBEdit6;  // "Versão Layout Arquivo"
    ui::DBEdit* DBEdit7;  // "Versão Layout Lote"
    ui::DBEdit* DBEdit8;  // "Densidade Gravação Remessa"
    ui::DBEdit* DBEdit9;  // "Número Inícial Remessa"

    // "Cheque".
    ui::TabSheet* TabSheet2;
    ui::Panel* pnlCheque;
    ui::SpeedButton* b_valor;
    ui::SpeedButton* b_extenso1;
    ui::SpeedButton* b_extenso2;
    ui::SpeedButton* b_nominal;
    ui::SpeedButton* b_cidade;
    ui::SpeedButton* b_ano;
    ui::SpeedButton* btVencimento;
    ui::DBEdit* DBEdit10;  // "Quantidade Linhas"
    ui::DBEdit* DBEdit11;  // "Largura"
    ui::DBEdit* DBEdit12;  // "Digito Impressora"
    ui::DBEdit* DBEdit13;  // "Quantidade Cheques"

    // "Tipos de Códigos de Barra".
    ui::TabSheet* TabSheet3;
    db::Query* Q_TipoCodBar;
    db::UpdateSql Upd_TipoCodBar;
    std::unique_ptr<db::DataSource> DS_TipoCodBar;
    ui::DBGrid* DBGrid1;
    ui::Shape* Shape1;
    ui::Label* lblPadrao;
    ui::SpeedButton* bt_AdicionaTpCodBar;
    ui::SpeedButton* bt_ModificaTpCodBar;
    ui::SpeedButton* bt_ExcluirTpCodBar;
    ui::SpeedButton* b_copiaTpCodBar;
    ui::PopupMenu* PopupMenuTpCodBar;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    ui::MenuItem* N2;
    ui::MenuItem* Cpia1;

    // "Extrato Bancário".
    ui::TabSheet* TabSheet4;
    db::Query* Q_HistConcBanco;
    db::UpdateSql Upd_HistConcBanco;
    std::unique_ptr<db::DataSource> DS_HistConcBanco;
    ui::DBGrid* DBGrid3;
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::PopupMenu* PopupMenuExtrato;
    ui::MenuItem* MenuItem1;
    ui::MenuItem* MenuItem2;
    ui::MenuItem* MenuItem3;

    // "Produtos Financeiros".
    ui::TabSheet* TabSheet5;
    db::Query* Q_ProdutoFinanceiro;
    db::UpdateSql Upd_BancoProdutoFinanceiro;
    std::unique_ptr<db::DataSource> DS_ProdutoFinanceiro;
    ui::DBGrid* DBGrid2;
    ui::SpeedButton* SpeedButton2;  // "Adiciona"
    ui::SpeedButton* SpeedButton4;  // "Exclui"

    TF_TipoCodBar* F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    void edtCodigoISPBChange(ui::Component* Sender);
    void edtCodigoISPBKeyPress(ui::Component* Sender, char32_t& Key);

    // Financial products.
    void SpeedButton2Click(ui::Component* Sender);
    void SpeedButton4Click(ui::Component* Sender);
    void Q_ProdutoFinanceiroAfterInsert(db::Dataset& DataSet);
    void Q_ProdutoFinanceiroAfterPost(db::Dataset& DataSet);
    void Q_ProdutoFinanceiroAfterDelete(db::Dataset& DataSet);

    // Bar-code types.
    void bt_AdicionaTpCodBarClick(ui::Component* Sender);
    void bt_ModificaTpCodBarClick(ui::Component* Sender);
    void bt_ExcluirTpCodBarClick(ui::Component* Sender);
    void b_copiaTpCodBarClick(ui::Component* Sender);
    void DBGrid1DblClick(ui::Component* Sender);
    void DBGrid1TitleClik(ui::Column* Column);
    void DBGrid1DrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect& Rect, int DataCol,
                               ui::Column* Column, ui::GridDrawState State);
    void Q_TipoCodBarAfterInsert(db::Dataset& DataSet);
    void Q_TipoCodBarBeforePost(db::Dataset& DataSet);

    // Cheque positions.
    void b_valorClick(ui::Component* Sender);
    void b_extenso1Click(ui::Component* Sender);
    void b_extenso2Click(ui::Component* Sender);
    void b_nominalClick(ui::Component* Sender);
    void b_cidadeClick(ui::Component* Sender);
    void b_anoClick(ui::Component* Sender);
    void btVencimentoClick(ui::Component* Sender);

    // Statement mapping.
    void b_adicionaClick(ui::Component* Sender);
    void b_modificaClick(ui::Component* Sender);
    void b_excluiClick(ui::Component* Sender);
    void DBGrid3DblClick(ui::Component* Sender);
    void DBGrid3TitleClick(ui::Column* Column);
    void Q_HistConcBancoAfterInsert(db::Dataset& DataSet);
    void Q_HistConcBancoBeforePost(db::Dataset& DataSet);

    // Saves the bank when it is being inserted or edited and puts it back
    // into edit, so that a child row never refers to an unsaved bank.
    void GravaBancoAntesDoFilho();

private:
    bool BancoPossuiHomologacao(double codigoBanco);
    void HabilitaIdentificacaoBanco(bool habilita);
    bool ExisteOutroTipoPadrao(double codigoBanco, double idTipoCodBar);
    db::Query* Banco() const;
    template <class Dialogo>
    void MostraPosicaoCheque();
    void ReabreFilhos();
    db::DataSource* dsBanco_;
};

extern TF_Banco_Detalhe* F_Banco_Detalhe;

}  // namespace korva
