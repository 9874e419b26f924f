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

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaColunas::TF_PesquisaColunas(ui::Component* owner, const std::vector<std::string>& operadores)
    : ui::Form(owner) {
    Caption = "Pesquisa ";
    SetBounds(0, 0, 640, 440);
    Position = ui::FormPosition::poScreenCenter;
    KeyPreview = true;
    Color = ui::clBtnFace;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Filter);

    Query = std::make_unique<db::Query>("Data_Base");
    Query->Name = "Query";
    DataSource1 = std::make_unique<db::DataSource>(Query.get());
    DataSource1->Name = "DataSource1";

    BarraFerramentas barra = CriaBarraFerramentas(this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", "");
    B_Tabela = CriaBotaoBarra(this, ToolBar1, "B_Tabela", "&Tabela", "");
    B_Tabela->Visible = false;

    Panel_Pesquisa = CriaComponente<ui::Panel>(this, this, "Panel_Pesquisa");
    Panel_Pesquisa->SetBounds(0, 37, 640, 66);
    Panel_Pesquisa->Align = ui::Align::alTop;
    Panel_Pesquisa->Caption = "";
    Label1 = CriaComponente<ui::Label>(this, Panel_Pesquisa, "Label1");
    Label1->Caption = "Campo";
    Label1->SetBounds(8, 4, 100, 14);
    ComboBox1 = CriaComponente<ui::ComboBox>(this, Panel_Pesquisa, "ComboBox1");
    ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBox1->SetBounds(8, 20, 170, 21);
    Label2 = CriaComponente<ui::Label>(this, Panel_Pesquisa, "Label2");
    Label2->Caption = "Operador";
    Label2->SetBounds(184, 4, 100, 14);
    ComboBox2 = CriaComponente<ui::ComboBox>(this, Panel_Pesquisa, "ComboBox2");
    ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBox2->SetBounds(184, 20, 96, 21);
    ComboBox2->Items = operadores;
    Label3 = CriaComponente<ui::Label>(this, Panel_Pesquisa, "Label3");
    Label3->Caption = "Pesquisa";
    Label3->SetBounds(286, 4, 100, 14);
    Word_Search = CriaComponente<ui::Edit>(this, Panel_Pesquisa, "Word_Search");
    Word_Search->SetBounds(286, 20, 240, 21);
    RB_Maiusculas = CriaComponente<ui::RadioButton>(this, Panel_Pesquisa, "RB_Maiusculas");
    RB_Maiusculas->Caption = "&Maiúsculas";
    RB_Maiusculas->SetBounds(286, 45, 84, 17);
    RB_Minusculas = CriaComponente<ui::RadioButton>(this, Panel_Pesquisa, "RB_Minusculas");
    RB_Minusculas->Caption = "Mi&núsculas";
    RB_Minusculas->SetBounds(372, 45, 84, 17);
    RB_Identico = CriaComponente<ui::RadioButton>(this, Panel_Pesquisa, "RB_Identico");
    RB_Identico->Caption = "&Idêntico";
    RB_Identico->SetBounds(458, 45, 70, 17);
    RB_Maiusculas->Checked = true;

    PopupMenu1 = CriaComponente<ui::PopupMenu>(this, nullptr, "PopupMenu1");
    Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", "Pesquisar", ui::VK_F3,
                                     [this](ui::Component*) { Pesquisa(); });
    OK1 = PopupMenu1->AddItem("OK1", "OK", ui::VK_RETURN, [this](ui::Component* s) { B_OKClick(s); });
    Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", ui::VK_ESCAPE,
                                   [this](ui::Component* s) { B_CancelaClick(s); });
    PopupMenu2 = CriaComponente<ui::PopupMenu>(this, nullptr, "PopupMenu2");
    Pesquisar2 = PopupMenu2->AddItem("Pesquisar2", "Pesquisar", ui::VK_RETURN,
                                     [this](ui::Component* s) { Pesquisar2Click(s); });
    Panel_Pesquisa->PopupMenu = PopupMenu2;
    Word_Search->PopupMenu = PopupMenu2;

    B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
    B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaColunas::B_CancelaClick);
}

TF_PesquisaColunas::~TF_PesquisaColunas() = default;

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
    Query->Open();
}

void TF_PesquisaColunas::PreparaPesquisa(pgStyle style, int defaultField, int defaultOperator,
                                         const std::string& semColuna) {
    bool palavra = style == pgWordSearch;
    Panel_Pesquisa->Visible = palavra;
    if (ControlePesquisa()) ControlePesquisa()->Visible = palavra;
    Pesquisar1->Enabled = palavra;
    if (!palavra) return;
    std::vector<std::string> campos = NomesCampos(*Query);
    ComboBox1->Items = campos;
    ComboBox1->ItemIndex = defaultField - 1 < static_cast<int>(campos.size()) ? defaultField - 1 : -1;
    if (!semColuna.empty()) {
        std::string escolhido = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Items[ComboBox1->ItemIndex()] : "";
        for (int i = ComboBox1->Items.Count() - 1; i >= 0; --i)
            if (rtl::UpperCase(ComboBox1->Items[i]) == semColuna) ComboBox1->Items.Delete(i);
        ComboBox1->ItemIndex = ComboBox1->Items.IndexOf(escolhido);
    }
    ComboBox2->ItemIndex = defaultOperator - 1 < ComboBox2->Items.Count() ? defaultOperator - 1 : -1;
}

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
    TrocaSecaoWhere(linhas, p.linha);
    if (linhaExtra) linhas.push_back(*linhaExtra);
    Query->Close();
    Query->SQL.BeginUpdate();
    Query->SQL.Clear();
    for (const std::string& l : linhas) Query->SQL.Add(l);
    Query->SQL.EndUpdate();
    Query->ParamByName(kParametroPesquisa).SetAsString(p.valor);
    Query->Open();
}

void TF_PesquisaColunas::Pesquisa() { AplicaPredicado(); }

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
    if (!Modal() || ModalResult() != ui::mrNone) return;
    if (ui::Control* g = Grade(); g && g->CanFocus()) g->SetFocus();
}

// ---------------------------------------------------------------- "2"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner)
    : TF_PesquisaColunas(owner, {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
    Name = "F_PesquisaGlobal2";
    B_Pesquisa = CriaComponente<ui::Button>(this, Panel_Pesquisa, "B_Pesquisa");
    B_Pesquisa->Caption = "&Pesquisar";
    B_Pesquisa->SetBounds(534, 18, 90, 25);
    DBGrid1 = CriaComponente<ui::DBGrid>(this, this, "DBGrid1");
    DBGrid1->SetBounds(0, 103, 640, 337);
    DBGrid1->Align = ui::Align::alClient;
    DBGrid1->DataSource = DataSource1.get();
    DBGrid1->ReadOnly = true;
    DBGrid1->Options = ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                       ui::dgTabs | ui::dgRowSelect | ui::dgAlwaysShowSelection;
    DBGrid1->PopupMenu = PopupMenu1;

    OnShow = ui::Bind(this, &TF_PesquisaGlobal2::FormShow);
    B_Pesquisa->OnClick = [this](ui::Component*) { Pesquisa(); };
    DBGrid1->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
    DBGrid1->DataSource = nullptr;
    if (F_PesquisaGlobal2 == this) F_PesquisaGlobal2 = nullptr;
}

ui::Control* TF_PesquisaGlobal2::ControlePesquisa() const { return B_Pesquisa; }
ui::Control* TF_PesquisaGlobal2::Grade() const { return DBGrid1; }

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style) {
    style_ = Style;
    resultado_ = ResultField;
    escolheu_ = false;
    linha_.clear();
    AbreComando(SQL, "");
    PreparaPesquisa(Style, DefaultField, DefaultOperator, "");
    if (ShowModal() != ui::mrOk || !escolheu_) return rtl::Null();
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
