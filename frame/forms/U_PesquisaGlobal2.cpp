// The column search dialogs' shared part and the "2" dialog (see
// U_PesquisaGlobal2.h).
#include "frame/forms/U_PesquisaGlobal2.h"

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// Searches a statement by wrapping it as a subselect followed by section markers, whose condition
// part is exchanged at each search. Open runs AbreComando, then PreparaPesquisa, which needs the
// open query for its column names, and then shows the dialog. The search commands reach the
// virtual Pesquisa, and through it AplicaPredicado; B_OKClick copies the row into linha_ and sets
// escolheu_, from which Open takes its answer. The shared part leaves the grid and the search
// button to the derived dialog.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

// Builds what the dialogs have in common. Word_Search has to exist before CriaMenusPesquisa, which
// hangs a menu on it. The order of `operadores` gives meaning to DefaultOperator, since
// PreparaPesquisa selects by position.
TF_PesquisaColunas::TF_PesquisaColunas(ui::Component* owner, const std::vector<std::string>& operadores)
    : ui::Form(owner) {
    detalhe::MontaDialogoPesquisa(this, 640, 440, 66);
    Label1 = desenho::Cria<ui::Label>(this, Panel_Pesquisa, "Label1");
    Label1->Caption = "Campo";
    Label1->SetBounds(8, 4, 100, 14);
    ComboBox1 = desenho::Cria<ui::ComboBox>(this, Panel_Pesquisa, "ComboBox1");
    ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBox1->SetBounds(8, 20, 170, 21);
    Label2 = desenho::Cria<ui::Label>(this, Panel_Pesquisa, "Label2");
    Label2->Caption = "Operador";
    Label2->SetBounds(184, 4, 100, 14);
    ComboBox2 = desenho::Cria<ui::ComboBox>(this, Panel_Pesquisa, "ComboBox2");
    ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBox2->SetBounds(184, 20, 96, 21);
    ComboBox2->Items = operadores;
    Label3 = desenho::Cria<ui::Label>(this, Panel_Pesquisa, "Label3");
    Label3->Caption = "Pesquisa";
    Label3->SetBounds(286, 4, 100, 14);
    Word_Search = desenho::Cria<ui::Edit>(this, Panel_Pesquisa, "Word_Search");
    Word_Search->SetBounds(286, 20, 240, 21);
    RB_Maiusculas = desenho::Cria<ui::RadioButton>(this, Panel_Pesquisa, "RB_Maiusculas");
    RB_Maiusculas->Caption = "&Maiúsculas";
    RB_Maiusculas->SetBounds(286, 45, 84, 17);
    RB_Minusculas = desenho::Cria<ui::RadioButton>(this, Panel_Pesquisa, "RB_Minusculas");
    RB_Minusculas->Caption = "Mi&núsculas";
    RB_Minusculas->SetBounds(372, 45, 84, 17);
    RB_Identico = desenho::Cria<ui::RadioButton>(this, Panel_Pesquisa, "RB_Identico");
    RB_Identico->Caption = "&Idêntico";
    RB_Identico->SetBounds(458, 45, 70, 17);
    RB_Maiusculas->Checked = true;

    // The virtual call is resolved at the click, so a derived Pesquisa runs although the handler
    // is made in the base constructor.
    detalhe::CriaMenusPesquisa(this, [this](ui::Component*) { Pesquisa(); });

    B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
    B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaColunas::B_CancelaClick);
}

// Defined here because deleting the unique_ptr members needs db::Query and db::DataSource as
// complete types.
TF_PesquisaColunas::~TF_PesquisaColunas() = default;

// The caller's text stays whole inside the parentheses, so a predicate added after them can use
// any column it returns, computed ones included. With `orderField` "NOME" the last line is an
// ORDER BY on that column, quoted by CampoCitado; a blank one adds no line.
void TF_PesquisaColunas::AbreComando(const std::string& sql, const std::string& orderField) {
    Query->Close();
    Query->SQL.BeginUpdate();
    Query->SQL.Clear();
    Query->SQL.Add("SELECT * FROM (");
    Query->SQL.Add(sql);
    Query->SQL.Add(")");
    Query->SQL.Add(kClausulaWhere);
    Query->SQL.Add(kClausulaOrderBy);
    if (!rtl::Trim(orderField).empty()) Query->SQL.Add("ORDER BY " + CampoCitado(rtl::Trim(orderField)));
    Query->SQL.EndUpdate();
    // Binding waits for the finished text and comes before Open, which needs the values.
    LigaParametros();
    Query->Open();
}

// Null and empty values go as an empty string, strings as they are, and anything else as a float:
// an integer 7 is bound as 7.0.
void TF_PesquisaColunas::LigaParametros() {
    for (const auto& [nome, valor] : Parametros) {
        db::Param& p = Query->ParamByName(nome);
        if (valor.IsNullOrEmpty() || valor.Type() == rtl::VarType::String)
            p.SetAsString(valor.IsNullOrEmpty() ? std::string() : valor.AsString());
        else
            p.SetAsFloat(valor.AsFloat());
    }
}

// Call it with the query open, since the columns come from its fields. For pgSingle it hides the
// panel and the button, turns the F3 item off and leaves the combos untouched.
void TF_PesquisaColunas::PreparaPesquisa(pgStyle style, int defaultField, int defaultOperator,
                                         const std::string& semColuna) {
    bool palavra = style == pgWordSearch;
    Panel_Pesquisa->Visible = palavra;
    if (ControlePesquisa()) ControlePesquisa()->Visible = palavra;
    Pesquisar1->Enabled = palavra;
    if (!palavra) return;
    std::vector<std::string> campos = NomesCampos(*Query);
    ComboBox1->Items = campos;
    // From 1-based to 0-based: with 5 fields, 3 selects index 2, while 0 or 9 leaves -1, nothing
    // selected, which AplicaPredicado refuses.
    ComboBox1->ItemIndex = defaultField - 1 < static_cast<int>(campos.size()) ? defaultField - 1 : -1;
    if (!semColuna.empty()) {
        // The choice is kept by name because removing items shifts the indexes: in ROWID, ID, NOME
        // the default 3 is index 2 before and 1 after. If the removed column was the default,
        // nothing stays selected. `semColuna` must come in capitals, as only the item is
        // converted.
        std::string escolhido = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Items[ComboBox1->ItemIndex()] : "";
        // Runs backwards so that a deletion does not move the items still to be checked.
        for (int i = ComboBox1->Items.Count() - 1; i >= 0; --i)
            if (rtl::UpperCase(ComboBox1->Items[i]) == semColuna) ComboBox1->Items.Delete(i);
        ComboBox1->ItemIndex = ComboBox1->Items.IndexOf(escolhido);
    }
    ComboBox2->ItemIndex = defaultOperator - 1 < ComboBox2->Items.Count() ? defaultOperator - 1 : -1;
}

// Both refusals come before the query is touched, so the rows on screen stay as they were. The new
// lines are prepared on a copy, and the query is closed only once they are ready.
void TF_PesquisaColunas::AplicaPredicado(const std::string* linhaExtra) {
    if (ComboBox1->ItemIndex() < 0) throw rtl::Exception("Selecione o campo da pesquisa.");
    if (ComboBox2->ItemIndex() < 0) throw rtl::Exception("Selecione o operador da pesquisa.");
    CaixaPesquisa caixa = RB_Minusculas->Checked() ? CaixaPesquisa::Minusculas
                          : RB_Identico->Checked() ? CaixaPesquisa::Identico
                                                   : CaixaPesquisa::Maiusculas;
    PredicadoPesquisa p = MontaPredicadoPesquisa(ComboBox1->Items[ComboBox1->ItemIndex()],
                                                 ComboBox2->Items[ComboBox2->ItemIndex()], Word_Search->Text(),
                                                 caixa);
    std::vector<std::string> linhas = Query->SQL.Lines();
    // A new search takes the place of the previous condition instead of narrowing it further.
    TrocaSecaoWhere(linhas, p.linha);
    if (linhaExtra) linhas.push_back(*linhaExtra);
    Query->Close();
    TrocaLinhasSQL(*Query, linhas);
    // The text was replaced, so the caller's values are bound again, and the search word after
    // them.
    LigaParametros();
    Query->ParamByName(kParametroPesquisa).SetAsString(p.valor);
    Query->Open();
}

void TF_PesquisaColunas::Pesquisa() { AplicaPredicado(); }

// With no rows linha_ stays empty while escolheu_ is set; the range check in Open then gives Null.
void TF_PesquisaColunas::B_OKClick(ui::Component*) {
    linha_.clear();
    if (Query->Active() && !Query->IsEmpty())
        for (int i = 0; i < Query->FieldCount(); ++i) linha_.push_back(Query->Fields(i).Value());
    escolheu_ = true;
    ModalResult = ui::mrOk;
}

void TF_PesquisaColunas::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

void TF_PesquisaColunas::Pesquisar2Click(ui::Component*) {
    Pesquisa();
    // Pesquisa may already have accepted a row and set ModalResult, as the "5" dialog does; the
    // focus is then left alone on the closing form.
    if (!Modal() || ModalResult() != ui::mrNone) return;
    if (ui::Control* g = Grade(); g && g->CanFocus()) g->SetFocus();
}

// ---------------------------------------------------------------- "2"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner)
    : TF_PesquisaColunas(owner, {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
    Name = "F_PesquisaGlobal2";
    B_Pesquisa = desenho::Cria<ui::Button>(this, Panel_Pesquisa, "B_Pesquisa");
    B_Pesquisa->Caption = "&Pesquisar";
    B_Pesquisa->SetBounds(534, 18, 90, 25);
    DBGrid1 = CriaGradePesquisa(this, DataSource1.get(), 103, 640, 337);
    DBGrid1->PopupMenu = PopupMenu1;

    OnShow = ui::Bind(this, &TF_PesquisaGlobal2::FormShow);
    B_Pesquisa->OnClick = [this](ui::Component*) { Pesquisa(); };
    DBGrid1->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
    // The base part destroys DataSource1 before ui::Form goes, so the grid is detached first.
    DBGrid1->DataSource = nullptr;
    if (F_PesquisaGlobal2 == this) F_PesquisaGlobal2 = nullptr;
}

// These two let the shared code hide the button and focus the grid without knowing the concrete
// dialog.
ui::Control* TF_PesquisaGlobal2::ControlePesquisa() const { return B_Pesquisa; }
ui::Control* TF_PesquisaGlobal2::Grade() const { return DBGrid1; }

// The instance is shared, so the choice and row of the previous search are cleared before anything
// can fail. The query stays open on return; the next AbreComando closes it.
rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style) {
    style_ = Style;
    resultado_ = ResultField;
    escolheu_ = false;
    linha_.clear();
    AbreComando(SQL, "");
    PreparaPesquisa(Style, DefaultField, DefaultOperator, "");
    if (ShowModal() != ui::mrOk || !escolheu_) return rtl::Null();
    // With 3 columns, resultado_ 2 reads linha_[1] and 4 gives Null.
    if (resultado_ < 1 || resultado_ > static_cast<int>(linha_.size())) return rtl::Null();
    return linha_[resultado_ - 1];
}

void TF_PesquisaGlobal2::FormShow(ui::Component*) {
    if (style_ == pgWordSearch && Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::Column* Column) {
    OrdenaLinhasPorCampo(*Query, NomeCampo(Column), MarcaWhere::SeAusenteNoTexto);
}

}  // namespace korva
