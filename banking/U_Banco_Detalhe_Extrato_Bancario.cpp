// The statement-history mapping dialog: its form, the history searches and
// the exit checks of the two history codes.
#include "banking/U_Banco_Detalhe_Extrato_Bancario.h"

#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

// Edits one row of a bank's statement-history mapping, tying a description to one history for
// credits and one for debits. The credit and debit sides run through the same two helpers, which
// differ only in the LadoHistorico record the handlers pass. A code reaches the row by typing or
// through the shared F_PesquisaGlobal search, and both paths end in ConfereHistorico, which checks
// the code and fills in its description. The dialog posts nothing in these handlers; it only
// changes the row behind the data source it was given.
TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

namespace {

// One side of the mapping: the history used for credits or for debits.
struct LadoHistorico {
    const char* colunaCodigo;
    // Column of the edited row that receives the description, not a column of HISTORICO_BANCARIO.
    const char* colunaDescricao;
    const char* tipo;  // TIPO of the history's movement species
    const char* recusa;
};
const LadoHistorico kCredito{"CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", "C",
                             "Histórico Bancário não é do tipo 'Crédito'."};
const LadoHistorico kDebito{"CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", "D",
                            "Histórico Bancário não é do tipo 'Débito'."};

// The exit check of a history code: an empty code clears the description;
// an unknown one, or one of the other movement kind, keeps the user in it.
void ConfereHistorico(ui::DBEdit* edit, const LadoHistorico& lado) {
    // Without a data source or an open dataset there is no row to check against, so the check ends
    // silently.
    db::DataSource* fonte = edit->DataSource();
    db::Dataset* linha = fonte ? fonte->DataSet() : nullptr;
    if (!linha || !linha->Active()) return;
    const std::string codigo = rtl::Trim(edit->Text());
    auto descreve = [&](const rtl::Variant& descricao) {
        // Only a browsed row is switched to edit; one already being inserted or edited keeps its
        // state. Leaving an empty code therefore also puts a browsed row into edit.
        if (linha->State() == db::dsBrowse) linha->Edit();
        linha->FieldByName(lado.colunaDescricao).SetValue(descricao);
    };
    if (codigo.empty()) {
        descreve(rtl::Null());
        return;
    }
    const rtl::Variant descricao =
        BuscaValorCampo("KORVA_FIN.HISTORICO_BANCARIO", "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", "", codigo);
    // The refusal leaves the focus in the edit.
    if (descricao.IsNull()) Recusa("Histórico Bancário Inexistente.", ui::MsgDlgType::mtInformation);
    // The kind is not stored in the history itself but in its movement species, hence the join.
    // For example, a history whose species has TIPO 'D', typed on the credit side, counts 0 for
    // 'C' and is refused.
    const rtl::Variant doTipo = ValorConsulta(
        "SELECT COUNT(1)\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO\n"
        "   AND E.TIPO = :TIPO",
        {{"CODIGO", codigo}, {"TIPO", std::string(lado.tipo)}});
    if (doTipo.AsInteger() == 0) Recusa(lado.recusa, ui::MsgDlgType::mtInformation);
    // Written last, so that a refused code does not get its description into the row.
    descreve(descricao);
}

// The search of the histories of one movement kind whose description holds
// the typed word; the chosen code goes into the row and is checked at once.
void PesquisaHistorico(ui::DBEdit* edit, const LadoHistorico& lado) {
    // The focus moves to the code's edit before the search, because the check that follows the
    // choice may refuse and expects the user to be there.
    FocaControle(edit);
    db::Dataset* linha = edit->DataSource() ? edit->DataSource()->DataSet() : nullptr;
    if (!linha || !linha->Active()) return;
    F_PesquisaGlobal->Query->Close();
    // The search form is shared, so the query is closed and its text and options are set on each
    // use. The kind comes from the constants above, while the typed word stays a parameter.
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\"\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE E.TIPO = '" + std::string(lado.tipo) + "'\n"
        "   AND H.DESCRICAO LIKE :WordSearch\n"
        " ORDER BY H.DESCRICAO");
    // Counted from 1: column 2 is "Código", the value stored in the row, while column 1 only shows
    // the description.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    // With nothing chosen the row keeps its old code and is not even put into edit.
    if (escolhido.IsNullOrEmpty()) return;
    if (linha->State() == db::dsBrowse) linha->Edit();
    linha->FieldByName(lado.colunaCodigo).SetValue(escolhido);
    // The check reads the edit's text rather than the field, so it must come after the field is
    // set. It also fills in the description, which the search does not return.
    ConfereHistorico(edit, lado);
}

}  // namespace

// Every data control is bound to the caller's data source, so the dialog edits that dataset's
// current row directly and holds no copy of it.
TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(ui::Component* owner,
                                                                     db::DataSource* DS_HistConcBanco)
    : TF_DetailGrid2(owner) {
    Name = "F_Banco_Detalhe_Extrato_Bancario";
    Caption = "Banco Extrato Bancário";
    SetBounds(0, 0, 560, 300);

    DBEdit1 = desenho::CampoRotulado(this, this, "DBEdit1", "Descrição", DS_HistConcBanco, "HISTORICO_CORRESPONDENTE",
                                     16, 48, 520);
    DBEdit1->CharCase = ui::CharCase::ecUpperCase;
    DBEdit1->TabOrder = 0;
    DBEdit2 = desenho::CampoRotulado(this, this, "DBEdit2", "Histórico Bancário Crédito", DS_HistConcBanco,
                                     "CODIGO_HISTORICO_BANCARIO", 16, 92, 80);
    DBEdit2->TabOrder = 1;
    b_banco = desenho::BotaoPesquisa(this, DBEdit2, "b_banco");
    DBEdit4 = desenho::CampoRotulado(this, this, "DBEdit4", "", DS_HistConcBanco, "DESC_HIST_CRE", 126, 92, 410);
    // Display only, and skipped by Tab: the text is set by ConfereHistorico when the credit code
    // is left or chosen. DBEdit5 does the same for debits.
    DBEdit4->ReadOnly = true;
    DBEdit4->TabStop = false;
    DBEdit4->Color = ui::clBtnFace;
    DBEdit3 = desenho::CampoRotulado(this, this, "DBEdit3", "Histórico Bancário Débito", DS_HistConcBanco,
                                     "CODIGO_HISTORICO_BANCARIO_DEB", 16, 136, 80);
    DBEdit3->TabOrder = 2;
    b_bancoDeb = desenho::BotaoPesquisa(this, DBEdit3, "b_bancoDeb");
    DBEdit5 = desenho::CampoRotulado(this, this, "DBEdit5", "", DS_HistConcBanco, "DESC_HIST_DEB", 126, 136, 410);
    DBEdit5->ReadOnly = true;
    DBEdit5->TabStop = false;
    DBEdit5->Color = ui::clBtnFace;
    DBCheckBox1 = desenho::Marca(this, this, "DBCheckBox1", "Atualiza Extrato", DS_HistConcBanco, "ATUALIZA_EXTRATO",
                                 16, 190, 130);
    DBCheckBox1->TabOrder = 3;
    // The captions and stored values pair up by position: "Texto Exato" stores "0" and "Texto
    // Iniciado Por" stores "1". Reordering one list alone would change the meaning of saved rows.
    DBRadioGroup1 =
        desenho::Opcoes(this, this, "DBRadioGroup1", "Forma Busca", DS_HistConcBanco, "FORMA_BUSCA_HIST_BANCARIO",
                        {"Texto Exato", "Texto Iniciado Por"}, {"0", "1"}, 180, 176, 356);
    DBRadioGroup1->TabOrder = 4;

    b_banco->OnClick = [this](ui::Component* s) { b_bancoClick(s); };
    b_bancoDeb->OnClick = [this](ui::Component* s) { b_bancoDebClick(s); };
    // Each edit must stay paired with its own side, as the check writes to that side's description
    // column.
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
    FirstTabField = DBEdit1;
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(ui::Component* Sender) {
    TF_DetailGrid2::FormShow(Sender);
    FocaControle(DBEdit1);
}

void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(ui::Component* Sender) {
    TF_DetailGrid2::B_NovoClick(Sender);
    // Runs after the inherited handler, so that typing for the new row starts at the description.
    FocaControle(DBEdit1);
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoClick(ui::Component*) { PesquisaHistorico(DBEdit2, kCredito); }

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoDebClick(ui::Component*) { PesquisaHistorico(DBEdit3, kDebito); }

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(ui::Component*) { ConfereHistorico(DBEdit2, kCredito); }

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(ui::Component*) { ConfereHistorico(DBEdit3, kDebito); }

}  // namespace korva
