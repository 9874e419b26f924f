// The table-view search dialog with multiple selection (see
// U_PesquisaGlobal5Report.h).
#include "frame/forms/U_PesquisaGlobal5Report.h"

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// Runs a modal search over the caller's statement and hands the picked values back as a list. Open
// arranges the screen from parametrosPesquisa and the fields the statement returns; ShowModal then
// leads to FormShow and a first Pesquisa, which the toolbar button and the two situation boxes run
// again. B_OKClick, reached here from a double click or from a search that finds one row, builds
// resultado_ and sets mrOk, and Open moves that list out. The parameters must be filled before
// each Open, since it resets them on the way out.
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner)
    : TF_PesquisaColunas(owner, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    Name = "F_PesquisaGlobal5Report";
    SetBounds(0, 0, 720, 460);
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "");
    B_Localiza->Enabled = false;

    pnlAtivo = desenho::Cria<ui::Panel>(this, Panel_Pesquisa, "pnlAtivo");
    pnlAtivo->SetBounds(540, 14, 160, 30);
    pnlAtivo->BevelOuter = ui::BevelCut::bvNone;
    pnlAtivo->Caption = "";
    chkAtivos = desenho::Cria<ui::CheckBox>(this, pnlAtivo, "chkAtivos");
    chkAtivos->Caption = "Ativos";
    chkAtivos->SetBounds(4, 6, 70, 17);
    chkAtivos->Checked = true;
    chkInativos = desenho::Cria<ui::CheckBox>(this, pnlAtivo, "chkInativos");
    chkInativos->Caption = "Inativos";
    chkInativos->SetBounds(80, 6, 70, 17);

    UPD_Query = std::make_unique<db::UpdateSql>();
    UPD_Query->Name = "UPD_Query";
    Query->CachedUpdates = true;  // the marks stay in memory
    Query->UpdateObject = UPD_Query.get();

    pnlMultiplasSelecao = desenho::Cria<ui::Panel>(this, this, "pnlMultiplasSelecao");
    pnlMultiplasSelecao->SetBounds(0, 424, 720, 36);
    pnlMultiplasSelecao->Align = ui::Align::alBottom;
    pnlMultiplasSelecao->Caption = "";
    CriaItensDialogo<ui::SpeedButton>(
        this, pnlMultiplasSelecao,
        {
            {&b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos", "Selecionar Todos"},
            {&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", "Desmarcar Todos"},
            {&b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", "Inverter Seleção"},
        },
        [](ui::SpeedButton* s, int i) { s->SetBounds(8 + i * 124, 5, 120, 26); });

    cxGrid1 = desenho::Cria<ui::Grid>(this, this, "cxGrid1");
    cxGrid1->SetBounds(0, 103, 720, 321);
    cxGrid1->Align = ui::Align::alClient;
    cxGrid1->PopupMenu = PopupMenu1;
    cxGrid1DBTableView1 = desenho::Cria<ui::GridTableView>(this, nullptr, "cxGrid1DBTableView1");
    cxGrid1DBTableView1->DataSource = DataSource1.get();
    cxGrid1DBTableView1->Editing = true;  // only the selection column is editable
    cxGrid1DBTableView1->Inserting = false;
    cxGrid1DBTableView1->Deleting = false;
    cxGrid1->ActiveView = cxGrid1DBTableView1;
    grdColunSelecionado = cxGrid1DBTableView1->CreateColumn("grdColunSelecionado", "", "");
    grdColunSelecionado->Properties.Kind = ui::EditKind::CheckBox;
    grdColunSelecionado->Properties.ValueChecked = "1";
    grdColunSelecionado->Properties.ValueUnchecked = "0";
    grdColunSelecionado->Width = 30;
    // These columns start without a field. Open gives them field, caption and visibility from each
    // statement, so one form serves statements with different columns.
    for (int i = 0; i < 9; ++i) {
        std::string nome = "grdColuna" + std::to_string(i + 1);
        grdColunas[i] = cxGrid1DBTableView1->CreateColumn(nome, "", "");
        grdColunas[i]->Editing = false;
        grdColunas[i]->Width = 100;
    }
    grdAtivo = cxGrid1DBTableView1->CreateColumn("grdAtivo", "", "");
    grdAtivo->Visible = false;
    grdAtivo->Editing = false;

    OnShow = ui::Bind(this, &TF_PesquisaGlobal5Report::FormShow);
    B_Localiza->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    chkAtivos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    // Both boxes share one handler because Pesquisa reads the two states together.
    chkInativos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    b_SelecionarTodos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    b_DesmarcarTodos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    b_InverterSelecao->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    cxGrid1DBTableView1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::GridTableView*, ui::Canvas& canvas, ui::CellViewInfo& info,
                                                   bool&) {
        // The focused row returns early with its own colours, so an inactive row is not red while
        // it has the focus.
        if (info.GridRecord.Focused) {
            canvas.Font.Color = ui::clWhite;
            canvas.Brush.Color = kCorFoco;
            return;
        }
        canvas.Font.Color = ui::clBlack;
        std::string campo = pnlAtivo->Visible() ? CampoAtivo() : std::string();
        if (!campo.empty() && info.GridRecord.ValueOf(campo).AsString() != "1") canvas.Font.Color = ui::clRed;
    };

    ReiniciaParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    // The view is a component owned by the form, so it must let go of DataSource1 before the base
    // class's members are destroyed.
    cxGrid1DBTableView1->DataSource = nullptr;
    if (F_PesquisaGlobal5Report == this) F_PesquisaGlobal5Report = nullptr;
}

ui::Control* TF_PesquisaGlobal5Report::ControlePesquisa() const { return B_Localiza; }
ui::Control* TF_PesquisaGlobal5Report::Grade() const { return cxGrid1; }

// Maps a position to its column: 0 is the selection box, 1 to 9 are grdColunas[0] to [8], 10 is
// the active flag, and other values give nullptr. The loops in Open depend on this numbering.
ui::GridColumn* TF_PesquisaGlobal5Report::Coluna(int indice) const {
    if (indice == 0) return grdColunSelecionado;
    if (indice == kColunas - 1) return grdAtivo;
    return indice > 0 && indice < kColunas - 1 ? grdColunas[indice - 1] : nullptr;
}

void TF_PesquisaGlobal5Report::ReiniciaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// Gives the field name as the query has it, or an empty string when no flag is in use, the query
// is closed or the field is absent. The query therefore has to be open before this is asked.
std::string TF_PesquisaGlobal5Report::CampoAtivo() const {
    if (parametrosPesquisa.nomeCampoAtivo.empty()) return {};
    db::Field* f = Query->Active() ? Query->FindField(parametrosPesquisa.nomeCampoAtivo) : nullptr;
    return f ? f->FieldName() : std::string();
}

// Wraps the caller's statement as derived table T, so the clauses added after it can refer to its
// result columns, whatever it joins or computes. Sql must be valid between parentheses, without a
// closing semicolon.
void TF_PesquisaGlobal5Report::AbreConsultaBase() {
    Query->Close();
    Query->SQL.BeginUpdate();
    Query->SQL.Clear();
    Query->SQL.Add("SELECT T.*  FROM (");
    Query->SQL.Add(parametrosPesquisa.Sql);
    Query->SQL.Add(") T ");
    Query->SQL.Add(kClausulaWhere);
    Query->SQL.Add(kClausulaOrderBy);
    Query->SQL.EndUpdate();
    Query->Open();
}

std::unique_ptr<rtl::TStringList> TF_PesquisaGlobal5Report::Open() {
    resultado_.reset();
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        multipla_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->Visible = multipla_;
        grdColunSelecionado->Visible = multipla_;
        // Without an explicit name, any mention of ATIVO in the statement turns the filter on,
        // even in a condition or within a longer name. The result then needs a field ATIVO, or the
        // check below ends Open with nil.
        if (p.nomeCampoAtivo.empty() && rtl::UpperCase(p.Sql).find("ATIVO") != std::string::npos)
            p.nomeCampoAtivo = "ATIVO";
        const bool ativo = !p.nomeCampoAtivo.empty();
        pnlAtivo->Visible = ativo;
        // Hiding the boxes does not switch the filter off: the panel stays visible and FormShow
        // checks only chkAtivos, so such a dialog lists just the active rows.
        chkAtivos->Visible = ativo && !p.EscondeCheckAtivoInativo;
        chkInativos->Visible = ativo && !p.EscondeCheckAtivoInativo;

        AbreConsultaBase();
        // Eleven fields fit in multiple selection but ten in single selection, where the selection
        // column is hidden and takes none.
        if (Query->FieldCount() > (multipla_ ? kColunas : kColunas - 1))
            throw rtl::Exception("A pesquisa retorna mais colunas do que a tela comporta.");
        if (ativo) {
            if (CampoAtivo().empty()) throw rtl::Exception("Coluna de situação não encontrada: " + p.nomeCampoAtivo);
            grdAtivo->FieldName = CampoAtivo();
        }

        std::vector<std::string> campos = NomesCampos(*Query);
        ComboBox1->Items = campos;
        // In multiple selection the first field goes to the selection column, in single selection
        // to the first data column. grdAtivo is skipped because its field was set above.
        for (int i = 0; i < kColunas - 1; ++i) {
            ui::GridColumn* coluna = multipla_ ? Coluna(i) : Coluna(i + 1);
            if (!coluna || coluna == grdAtivo) continue;
            bool tem = i < static_cast<int>(campos.size());
            coluna->FieldName = tem ? campos[i] : std::string();
            coluna->Caption = tem ? campos[i] : std::string();
            coluna->Visible = tem && (coluna != grdColunSelecionado || multipla_);
        }
        if (ativo) {
            int i = ComboBox1->Items.IndexOf(CampoAtivo());
            if (i >= 0) ComboBox1->Items.Delete(i);
        }
        const int restantes = ComboBox1->Items.Count();
        // Hides the data columns past the names still listed. CODIGO, NOME, ATIVO in single
        // selection leave two names, so columns 3 to 9 go, the flag's among them; with SEL in
        // front in multiple selection three remain and hiding starts at 3 again. This works by
        // position, so the flag has to be the statement's last field.
        for (int c = multipla_ ? restantes : restantes + 1; c <= 9; ++c)
            if (c >= 1) Coluna(c)->Visible = false;
        if (multipla_) {
            grdColunSelecionado->Caption = "";
            grdColunSelecionado->Editing = true;
            // SEL is a mark, not a column to search by. It leaves the list only now because the
            // hiding loop counts it as position 0.
            int sel = -1;
            for (int i = 0; i < ComboBox1->Items.Count(); ++i)
                if (rtl::UpperCase(ComboBox1->Items[i]) == "SEL") sel = i;
            if (sel >= 0) ComboBox1->Items.Delete(sel);
        }
        // With few columns they share the view's width.
        const int visiveis = restantes;
        if (visiveis > 0 && visiveis <= 3)
            for (int c = 1; c <= 9; ++c)
                if (Coluna(c)->Visible()) Coluna(c)->Width = cxGrid1->Width() / visiveis;

        // Both defaults count from 1 in the lists as they stand after the removals: with SEL,
        // CODIGO, NOME, field 2 gives index 1, NOME, and operator 3 gives index 2, "Contendo". A
        // position past the end selects nothing.
        int campo = p.DefaultField.IsNullOrEmpty() ? 2 : static_cast<int>(p.DefaultField.AsInteger());
        int operador = p.DefaultOperator.IsNullOrEmpty() ? 3 : static_cast<int>(p.DefaultOperator.AsInteger());
        ComboBox1->ItemIndex = campo - 1 < ComboBox1->Items.Count() ? campo - 1 : -1;
        ComboBox2->ItemIndex = operador - 1 < ComboBox2->Items.Count() ? operador - 1 : -1;

        ui::ModalResult r = ShowModal();
        std::unique_ptr<rtl::TStringList> lista = r == ui::mrOk ? std::move(resultado_) : nullptr;
        // The reset waits for the dialog to close, because Pesquisa and B_OKClick read the
        // parameters while it is open.
        ReiniciaParametros();
        Query->Close();
        return lista;
    } catch (const ui::EUnexpectedDialog&) {
        ReiniciaParametros();
        throw;  // a test that did not script a dialog must fail
    } catch (const std::exception&) {
        // Resetting comes before Close, so a Close that fails as well leaves no parameters behind
        // for the next call.
        ReiniciaParametros();
        try {
            Query->Close();
        } catch (const std::exception&) {
        }
        return nullptr;
    }
}

void TF_PesquisaGlobal5Report::FormShow(ui::Component*) {
    if (Word_Search->CanFocus()) {
        Word_Search->SetFocus();
        Word_Search->SelectAll();
    }
    B_Localiza->Enabled = !Word_Search->Text().empty();
    // Keeps clicks raised by these assignments from searching. If only Inativos was checked last
    // time, clearing it first leaves both boxes off for a moment, which Pesquisa would answer with
    // its message.
    preparando_ = true;
    chkInativos->Checked = false;
    chkAtivos->Checked = true;
    preparando_ = false;
    Pesquisa();
}

void TF_PesquisaGlobal5Report::Pesquisa() {
    if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
        ui::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        return;
    }
    // Starts again from the unfiltered statement, so conditions of successive searches do not pile
    // up. Marks held only in the query's cache do not survive the reopening.
    AbreConsultaBase();
    if (pnlAtivo->Visible()) {
        std::string campo = CampoCitado(CampoAtivo());
        std::string extra;
        // With both boxes checked extra stays empty and no condition is added. That is also the
        // only way to see rows whose flag is null, which match neither = 1 nor = 0.
        if (chkAtivos->Checked() && !chkInativos->Checked()) extra = " AND " + campo + " = 1 ";
        else if (!chkAtivos->Checked() && chkInativos->Checked()) extra = " AND " + campo + " = 0 ";
        AplicaPredicado(&extra);
    } else {
        AplicaPredicado();
    }
    // A single hit is accepted at once, marked or not, but only while the dialog runs modally and
    // Open is waiting for the result.
    if (Query->RecordCount() == 1 && Modal()) {
        B_OKClick(this);
        return;
    }
    Query->First();
}

void TF_PesquisaGlobal5Report::B_OKClick(ui::Component*) {
    auto lista = std::make_unique<rtl::TStringList>();
    if (Query->Active()) {
        // Completes an edit still pending, so that a box just ticked is counted.
        Query->CheckBrowseMode();
        auto linhaToda = [&] {
            for (int i = 0; i < Query->FieldCount(); ++i) lista->Add(Query->Fields(i).AsString());
        };
        if (!multipla_) {
            // An empty query still ends with mrOk and an empty list, which callers must tell apart
            // from the nil of a cancel.
            if (!Query->IsEmpty()) linhaToda();
        } else if (Query->RecordCount() == 1) {
            // With one row in multiple selection the list holds every field of it, the selection
            // field included, rather than one result value.
            Query->First();
            linhaToda();
        } else {
            const rtl::Variant& rf = parametrosPesquisa.ResultField;
            // ResultField counts from 0 over all query fields, so the default 1 is the field right
            // after the selection mark.
            int coluna = rf.IsNullOrEmpty() ? 1 : static_cast<int>(rf.AsInteger());
            if (coluna < 0 || coluna >= Query->FieldCount()) throw rtl::Exception("Coluna de resultado inválida.");
            db::Field& sel = Query->Fields(0);
            db::Field& resultado = Query->Fields(coluna);
            for (int row = 0; row < Query->RecordCount(); ++row)
                if (Query->ValueAt(row, sel).AsString() == "1") lista->Add(Query->ValueAt(row, resultado).AsString());
        }
    }
    resultado_ = std::move(lista);
    ModalResult = ui::mrOk;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(ui::Component*) {
    DefocusControl();
    Pesquisa();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(ui::Component*) {
    B_Localiza->Enabled = !Word_Search->Text().empty();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(ui::Component*) {
    // Ignores the changes FormShow makes while preparing, and those made when the dialog is not
    // running.
    if (preparando_ || !Modal()) return;
    Pesquisa();
}

// Walks the rows by moving the query itself, so controls are disabled meanwhile and the current
// row is restored at the end. The selection mark must be the query's first field.
void TF_PesquisaGlobal5Report::Marca(int modo) {
    if (!Query->Active() || Query->IsEmpty()) return;
    Query->CheckBrowseMode();
    db::Bookmark atual = Query->GetBookmark();
    Query->DisableControls();
    rtl::ScopeExit religa([this] { Query->EnableControls(); });
    db::Field& sel = Query->Fields(0);
    // Covers only the rows that pass the view's own filter; hidden rows keep their marks. The view
    // counts from 0 and SetRecNo from 1, hence the + 1.
    for (int i = 0; i < cxGrid1DBTableView1->FilteredRecordCount(); ++i) {
        Query->SetRecNo(cxGrid1DBTableView1->FilteredRecordIndex(i) + 1);
        // When inverting, anything other than "1" counts as unmarked, so a null mark becomes 1.
        int valor = modo >= 0 ? modo : (sel.AsString() == "1" ? 0 : 1);
        Query->Edit();
        sel.SetAsInteger(valor);
        Query->Post();
    }
    if (Query->BookmarkValid(atual)) Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(ui::Component*) { Marca(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(ui::Component*) { Marca(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(ui::Component*) { Marca(-1); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(ui::Component* Sender) {
    // A double click adds the current row to the marks already set, so the accepted list can hold
    // other rows too.
    if (multipla_ && Query->Active() && !Query->IsEmpty()) {
        Query->Edit();
        Query->Fields(0).SetAsInteger(1);
        Query->Post();
    }
    B_OKClick(Sender);
}

}  // namespace korva
