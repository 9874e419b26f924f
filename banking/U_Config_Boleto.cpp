// The field-row dialog of a bar-code type: its form, the field-name check
// on leaving "Campo" and the search of the payment-instruction columns.
#include "banking/U_Config_Boleto.h"

#include "banking/U_TipoCodBar.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_Config_Boleto* F_Config_Boleto = nullptr;

TF_Config_Boleto::TF_Config_Boleto(ui::Component* owner, db::DataSource* DS_Config_Boleto) : TF_DetailGrid2(owner) {
    Name = "F_Config_Boleto";
    Caption = "Detalhes Pagamento Eletrônico";
    SetBounds(0, 0, 520, 300);

    DBEdit1 = desenho::CampoRotulado(this, this, "DBEdit1", "Ordem", DS_Config_Boleto, "ORDEM", 16, 48, 60);
    DBEdit2 = desenho::CampoRotulado(this, this, "DBEdit2", "Campo", DS_Config_Boleto, "NOME_CAMPO", 90, 48, 220);
    B_Campo = desenho::BotaoPesquisa(this, DBEdit2, "B_Campo", "Pesquisa Proprietário");
    DBEdit3 = desenho::CampoRotulado(this, this, "DBEdit3", "Descrição", DS_Config_Boleto, "DESCRICAO", 16, 92, 480);
    DBEdit4 = desenho::CampoRotulado(this, this, "DBEdit4", "Posição", DS_Config_Boleto, "POSICAO", 16, 136, 80);
    DBEdit5 = desenho::CampoRotulado(this, this, "DBEdit5", "Tamanho", DS_Config_Boleto, "TAMANHO", 110, 136, 80);
    DBRadioGroup1 = desenho::Opcoes(this, this, "DBRadioGroup1", " Tipo ", DS_Config_Boleto, "TIPO",
                                    {"Código Barra", "Linha Digitável"}, {"0", "1"}, 16, 184, 300);
    desenho::OrdemTab({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBRadioGroup1});

    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    B_Campo->OnClick = [this](ui::Component* s) { B_CampoClick(s); };
}

void TF_Config_Boleto::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Config_Boleto::DBEdit2Exit(ui::Component*) {
    const std::string nome = rtl::Trim(DBEdit2->Text());
    if (nome.empty() || !MainTable) return;
    if (!NomeCampoModalidadeValido(nome, "3496")) {
        // The post refuses the name again; the user may move on meanwhile.
        ui::MessageDlg("Nome de Campo Inválido!", ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    if (MainTable->State() == db::dsInsert && MainTable->FieldByName("DESCRICAO").IsNull())
        MainTable->FieldByName("DESCRICAO").SetAsString(nome);
}

void TF_Config_Boleto::B_CampoClick(ui::Component*) {
    FocaControle(DBEdit2);
    if (!(MainTable && MainTable->Editing())) return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG# 3496*/ COLUMN_NAME \"Nome do Campo\"\n"
        "  FROM ALL_TAB_COLUMNS\n"
        " WHERE OWNER = 'KORVA_FIN'\n"
        "   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'\n"
        " ORDER BY COLUMN_NAME");
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (!escolhido.IsNullOrEmpty()) MainTable->FieldByName("NOME_CAMPO").SetValue(escolhido);
}

}  // namespace korva
