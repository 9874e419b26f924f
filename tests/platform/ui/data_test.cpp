// Data-aware controls and grids on a real in-memory dataset: reading on
// data change, writing on exit or change, AutoEdit, read-only fields, grid
// rows, custom drawing, summaries, grouping and sorting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/memtable.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "ui_test_support.h"

using namespace ui;
using uitest::Make;

namespace {

// A small invoice list as the screens have them.
struct Notas {
    db::MemTable Q_Nota;
    db::DataSource DS_Nota;
    db::MemTable Q_Empresa;
    db::DataSource DS_Empresa;

    Notas() {
        Q_Nota.Name = "Q_Nota";
        Q_Nota.FieldDefs.Add("SEQUENCIAL", db::FieldType::Integer);
        Q_Nota.FieldDefs.Add("NOTA", db::FieldType::String, 10);
        Q_Nota.FieldDefs.Add("SITUACAO", db::FieldType::String, 1);
        Q_Nota.FieldDefs.Add("VALOR_TOTAL", db::FieldType::Float);
        Q_Nota.FieldDefs.Add("CONFERIDA", db::FieldType::String, 1);
        Q_Nota.FieldDefs.Add("CODIGO_EMPRESA", db::FieldType::Integer);
        Q_Nota.FieldDefs.Add("OBS", db::FieldType::Memo);
        Q_Nota.CreateDataSet();
        Q_Nota.AppendRecord({1, "100", "A", 10.5, "S", 1, "primeira"});
        Q_Nota.AppendRecord({2, "101", "D", 20.0, "N", 2, rtl::Null()});
        Q_Nota.AppendRecord({3, "102", "A", 30.25, "N", 1, rtl::Null()});
        Q_Nota.AppendRecord({4, "103", "C", 40.0, "S", 2, rtl::Null()});
        Q_Nota.First();
        DS_Nota.SetDataSet(&Q_Nota);

        Q_Empresa.FieldDefs.Add("CODIGO_EMPRESA", db::FieldType::Integer);
        Q_Empresa.FieldDefs.Add("RAZAO_SOCIAL", db::FieldType::String, 40);
        Q_Empresa.CreateDataSet();
        Q_Empresa.AppendRecord({1, "(01) Matriz"});
        Q_Empresa.AppendRecord({2, "(02) Filial"});
        Q_Empresa.First();
        DS_Empresa.SetDataSet(&Q_Empresa);
    }
};

class TF_Nota : public Form {
public:
    TF_Nota(Component* owner, Notas& n) : Form(owner) {
        Name = "F_Nota";
        Caption = "Nota";
        DBEdit_Nota = new DBEdit(this);
        DBEdit_Nota->Parent = this;
        DBEdit_Nota->Name = "DBEdit_Nota";
        DBEdit_Nota->DataSource = &n.DS_Nota;
        DBEdit_Nota->DataField = "NOTA";

        DBEdit_Valor = new DBEdit(this);
        DBEdit_Valor->Parent = this;
        DBEdit_Valor->Name = "DBEdit_Valor";
        DBEdit_Valor->DataSource = &n.DS_Nota;
        DBEdit_Valor->DataField = "VALOR_TOTAL";

        DBMemo_Obs = new DBMemo(this);
        DBMemo_Obs->Parent = this;
        DBMemo_Obs->DataSource = &n.DS_Nota;
        DBMemo_Obs->DataField = "OBS";

        Chk_Conferida = new DBCheckBox(this);
        Chk_Conferida->Parent = this;
        Chk_Conferida->DataSource = &n.DS_Nota;
        Chk_Conferida->DataField = "CONFERIDA";
        Chk_Conferida->ValueChecked = "S";
        Chk_Conferida->ValueUnchecked = "N";
        Chk_Conferida->OnClick = Bind(this, &TF_Nota::Chk_ConferidaClick);

        Combo_Empresa = new DBLookupComboBox(this);
        Combo_Empresa->Parent = this;
        Combo_Empresa->DataSource = &n.DS_Nota;
        Combo_Empresa->DataField = "CODIGO_EMPRESA";
        Combo_Empresa->ListSource = &n.DS_Empresa;
        Combo_Empresa->KeyField = "CODIGO_EMPRESA";
        Combo_Empresa->ListField = "RAZAO_SOCIAL";

        RG_Situacao = new DBRadioGroup(this);
        RG_Situacao->Parent = this;
        RG_Situacao->Items = std::vector<std::string>{"Aberta", "Divergente", "Cancelada"};
        RG_Situacao->Values = std::vector<std::string>{"A", "D", "C"};
        RG_Situacao->DataSource = &n.DS_Nota;
        RG_Situacao->DataField = "SITUACAO";

        Lbl_Nota = new DBText(this);
        Lbl_Nota->Parent = this;
        Lbl_Nota->DataSource = &n.DS_Nota;
        Lbl_Nota->DataField = "NOTA";
    }
    DBEdit* DBEdit_Nota;
    DBEdit* DBEdit_Valor;
    DBMemo* DBMemo_Obs;
    DBCheckBox* Chk_Conferida;
    DBLookupComboBox* Combo_Empresa;
    DBRadioGroup* RG_Situacao;
    DBText* Lbl_Nota;
    int conferidaClicks = 0;
    void Chk_ConferidaClick(Component*) { ++conferidaClicks; }
};

class DataControls : public uitest::UiTest {
protected:
    Notas n;
};

TEST_F(DataControls, EditsReadOnDataChangeAndWriteTheirFieldOnExit) {
    auto f = Make<TF_Nota>(nullptr, n);
    f->Show();
    EXPECT_EQ(f->DBEdit_Nota->Text(), "100");
    EXPECT_EQ(f->Lbl_Nota->Caption(), "100");
    n.Q_Nota.Next();
    EXPECT_EQ(f->DBEdit_Nota->Text(), "101");
    EXPECT_EQ(f->Lbl_Nota->Caption(), "101");

    // Typing puts the dataset into Edit (AutoEdit); the field takes the text at exit.
    f->DBEdit_Nota->SetFocus();
    Application->UserType(f->DBEdit_Nota, "555");
    EXPECT_EQ(n.Q_Nota.State(), db::dsEdit);
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "101");
    Application->UserFocus(f->DBEdit_Valor);
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "555");
    n.Q_Nota.Post();
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "555");

    // A post while the edit still has the focus writes its pending text too.
    Application->UserFocus(f->DBEdit_Nota);
    Application->UserType(f->DBEdit_Nota, "7");
    n.Q_Nota.Post();
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "7");

    // Cancel gives the control the stored value back.
    Application->UserType(f->DBEdit_Nota, "9");
    n.Q_Nota.Cancel();
    EXPECT_EQ(f->DBEdit_Nota->Text(), "7");
}

TEST_F(DataControls, EditsFollowAutoEditAndReadOnlyFields) {
    auto f = Make<TF_Nota>(nullptr, n);
    f->Show();
    n.DS_Nota.AutoEdit = false;
    Application->UserType(f->DBEdit_Nota, "X");
    EXPECT_EQ(f->DBEdit_Nota->Text(), "100");
    EXPECT_EQ(n.Q_Nota.State(), db::dsBrowse);
    // In Edit the same keys go in.
    n.Q_Nota.Edit();
    Application->UserType(f->DBEdit_Nota, "X");
    EXPECT_EQ(f->DBEdit_Nota->Text(), "X");
    n.Q_Nota.Cancel();
    n.DS_Nota.AutoEdit = true;

    n.Q_Nota.FieldByName("NOTA").ReadOnly = true;
    EXPECT_TRUE(f->DBEdit_Nota->EffectiveReadOnly());
    Application->UserType(f->DBEdit_Nota, "Y");
    EXPECT_EQ(f->DBEdit_Nota->Text(), "100");
    EXPECT_EQ(n.Q_Nota.State(), db::dsBrowse);
}

TEST_F(DataControls, ASpinEditTakesWholeNumbersAndStepsThemWithTheArrowKeys) {
    auto f = Make<TF_Nota>(nullptr, n);
    auto* spin = new DBSpinEdit(f.get());
    spin->Parent = f.get();
    spin->Name = "SE_Empresa";
    spin->DataSource = &n.DS_Nota;
    spin->DataField = "CODIGO_EMPRESA";
    f->Show();
    EXPECT_EQ(spin->Text(), "1");
    Application->UserFocus(spin);
    spin->SelectAll();
    Application->UserType(spin, "1a2");
    EXPECT_EQ(spin->Text(), "12");
    Application->UserKey(VK_UP);
    EXPECT_EQ(spin->Text(), "13");
    spin->Increment = 5;
    Application->UserKey(VK_DOWN);
    EXPECT_EQ(spin->Text(), "8");
    // The stepped value reaches the field like typed text, on leaving.
    Application->UserFocus(f->DBEdit_Nota);
    EXPECT_EQ(n.Q_Nota.FieldByName("CODIGO_EMPRESA").AsInteger(), 8);
    n.Q_Nota.Post();
    // A read-only edit does not step.
    spin->ReadOnly = true;
    Application->UserFocus(spin);
    Application->UserKey(VK_UP);
    EXPECT_EQ(spin->Text(), "8");
    EXPECT_EQ(n.Q_Nota.State(), db::dsBrowse);
}

TEST_F(DataControls, ARefusedValueKeepsTheFocusInTheEdit) {
    auto f = Make<TF_Nota>(nullptr, n);
    f->Show();
    Application->UserFocus(f->DBEdit_Valor);
    const std::string antes = f->DBEdit_Valor->Text();
    // Letters do not go into a number field as they are typed...
    f->DBEdit_Valor->SelectAll();
    Application->UserType(f->DBEdit_Valor, "abc");
    EXPECT_EQ(f->DBEdit_Valor->Text(), antes);
    // ...and pasted, they are refused on leaving.
    f->DBEdit_Valor->SelectAll();
    Clipboard().SetAsText("abc");
    Application->UserKey('V', ssCtrl);
    EXPECT_EQ(f->DBEdit_Valor->Text(), "abc");
    EXPECT_FALSE(Application->UserFocus(f->DBEdit_Nota));
    EXPECT_TRUE(f->DBEdit_Valor->Focused());
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Kind, MsgDlgType::mtError);
    // A number goes in ("," decimal).
    f->DBEdit_Valor->SelectAll();
    Application->UserType(f->DBEdit_Valor, "12,5");
    EXPECT_TRUE(Application->UserFocus(f->DBEdit_Nota));
    EXPECT_DOUBLE_EQ(n.Q_Nota.FieldByName("VALOR_TOTAL").AsFloat(), 12.5);
}

TEST_F(DataControls, CheckBoxComboRadioAndMemoWriteTheirValues) {
    auto f = Make<TF_Nota>(nullptr, n);
    f->Show();
    EXPECT_TRUE(f->Chk_Conferida->Checked());
    EXPECT_EQ(f->Combo_Empresa->Text(), "(01) Matriz");
    EXPECT_EQ(f->RG_Situacao->ItemIndex(), 0);
    EXPECT_EQ(f->DBMemo_Obs->Text(), "primeira");
    n.Q_Nota.Next();
    EXPECT_FALSE(f->Chk_Conferida->Checked());
    EXPECT_EQ(f->Combo_Empresa->Text(), "(02) Filial");
    EXPECT_EQ(f->RG_Situacao->ItemIndex(), 1);
    EXPECT_EQ(f->conferidaClicks, 0);  // values read from the data are no clicks

    Application->UserClick(f->Chk_Conferida);
    EXPECT_EQ(n.Q_Nota.State(), db::dsEdit);
    EXPECT_EQ(n.Q_Nota.FieldByName("CONFERIDA").AsString(), "S");
    EXPECT_TRUE(f->Chk_Conferida->Checked());
    EXPECT_EQ(f->conferidaClicks, 1);

    EXPECT_TRUE(f->Combo_Empresa->SelectText("(01) Matriz"));
    EXPECT_EQ(n.Q_Nota.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_FALSE(f->Combo_Empresa->SelectKey(99));

    f->RG_Situacao->ClickItem(2);
    EXPECT_EQ(n.Q_Nota.FieldByName("SITUACAO").AsString(), "C");
    f->RG_Situacao->SetItemEnabled(0, false);
    f->RG_Situacao->ClickItem(0);
    EXPECT_EQ(n.Q_Nota.FieldByName("SITUACAO").AsString(), "C");

    Application->UserType(f->DBMemo_Obs, "linha 1\rlinha 2");
    Application->UserFocus(f->DBEdit_Nota);
    EXPECT_EQ(n.Q_Nota.FieldByName("OBS").AsString(), "linha 1\r\nlinha 2");
    n.Q_Nota.Post();

    // An unbound lookup combo keeps its own key.
    auto* Combo = new DBLookupComboBox(f.get());
    Combo->ListSource = &n.DS_Empresa;
    Combo->KeyField = "CODIGO_EMPRESA";
    Combo->ListField = "RAZAO_SOCIAL";
    Combo->Parent = f.get();
    EXPECT_EQ(Combo->ListCount(), 2);
    EXPECT_TRUE(Combo->SelectKey(2));
    EXPECT_EQ(Combo->KeyValue().AsInteger(), 2);
    EXPECT_EQ(Combo->Text(), "(02) Filial");
}

// ---------------------------------------------------------------- grids

class Grids : public uitest::UiTest {
protected:
    Notas n;
};

TEST_F(Grids, DataGridShowsTheRowsAndItsDrawEventColoursARow) {
    auto f = Make<Form>(nullptr);
    auto* grd = new DBGrid(f.get());
    grd->Parent = f.get();
    grd->DataSource = &n.DS_Nota;
    // Without columns of its own the grid shows every visible field.
    EXPECT_EQ(grd->ColumnCount(), 7);
    grd->AddColumn("NOTA", "Documento", 80);
    grd->AddColumn("VALOR_TOTAL", "Valor Total");
    Column& hidden = grd->AddColumn("SITUACAO", "Situação");
    hidden.Visible = false;
    ASSERT_EQ(grd->VisibleColumns().size(), 2u);
    EXPECT_EQ(grd->RowCount(), 4);
    EXPECT_EQ(grd->CellText(2, 0), "102");
    EXPECT_EQ(grd->Columns(0)->Title.Caption, "Documento");
    EXPECT_EQ(grd->Columns(0)->Field(), n.Q_Nota.FindField("NOTA"));

    grd->OnDrawColumnCell = [grd](Component*, Canvas& canvas, const TRect& rect, int, Column*, GridDrawState state) {
        canvas.Font.Color = clBlack;
        if (grd->DrawingValue("SITUACAO").AsString() == "D") canvas.Font.Color = clRed;
        if (state & gdSelected) {
            canvas.Font.Color = clWhite;
            canvas.Brush.Color = clNavy;
        }
        canvas.FillRect(rect);
    };
    n.Q_Nota.First();
    EXPECT_EQ(grd->PaintCell(1, 0).FontColor, clRed);    // the divergent row
    EXPECT_EQ(grd->PaintCell(2, 0).FontColor, clBlack);
    CellPaint current = grd->PaintCell(0, 0);
    EXPECT_TRUE(current.Selected);
    EXPECT_EQ(current.FontColor, clWhite);
    EXPECT_EQ(current.BrushColor, clNavy);
    // Painting never moved the dataset.
    EXPECT_EQ(n.Q_Nota.RecNo(), 1);

    std::vector<std::string> titles;
    grd->OnTitleClick = [&](Column* c) { titles.push_back(c->FieldName); };
    grd->ClickTitle(1);
    EXPECT_EQ(titles, std::vector<std::string>{"VALOR_TOTAL"});

    grd->Options = grd->Options() | dgMultiSelect;
    f->Show();
    grd->ClickCell(1, 0, ssCtrl);
    grd->ClickCell(3, 0, ssCtrl);
    grd->ClickCell(1, 0, ssCtrl);  // Ctrl+click again: off
    ASSERT_EQ(grd->SelectedRows().size(), 1u);
    EXPECT_EQ(n.Q_Nota.RecNo(), 2);
    n.Q_Nota.GotoBookmark(grd->SelectedRows()[0]);
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "103");
}

TEST_F(Grids, MultiSelectFollowsTheRecordsThroughInsertsAndDeletes) {
    auto f = Make<Form>(nullptr);
    auto* grd = new DBGrid(f.get());
    grd->Parent = f.get();
    grd->DataSource = &n.DS_Nota;
    grd->AddColumn("NOTA", "Documento");
    grd->Options = grd->Options() | dgMultiSelect;
    f->Show();
    auto marked = [&] {
        std::vector<std::string> notas;
        for (int r = 0; r < grd->RowCount(); ++r)
            if (grd->RowSelected(r)) notas.push_back(grd->CellText(r, 0));
        return notas;
    };
    auto chosen = [&] {
        std::vector<std::string> notas;
        for (const db::Bookmark& b : grd->SelectedRows()) {
            n.Q_Nota.GotoBookmark(b);
            notas.push_back(n.Q_Nota.FieldByName("NOTA").AsString());
        }
        return notas;
    };
    using Rows = std::vector<std::string>;
    grd->ClickCell(1, 0, ssCtrl);
    grd->ClickCell(3, 0, ssCtrl);
    EXPECT_EQ(marked(), (Rows{"101", "103"}));

    // A row above the selection goes: the same records stay selected, one row up.
    n.Q_Nota.First();
    n.Q_Nota.Delete();
    EXPECT_EQ(marked(), (Rows{"101", "103"}));
    EXPECT_TRUE(grd->RowSelected(0));
    EXPECT_FALSE(grd->RowSelected(1));
    EXPECT_TRUE(grd->PaintCell(2, 0).Selected);

    // A row comes in between them.
    n.Q_Nota.SetRecNo(2);
    n.Q_Nota.Insert();
    n.Q_Nota.FieldByName("SEQUENCIAL").SetAsInteger(5);
    n.Q_Nota.FieldByName("NOTA").SetAsString("104");
    n.Q_Nota.Post();
    ASSERT_EQ(grd->CellText(1, 0), "104");
    EXPECT_EQ(marked(), (Rows{"101", "103"}));
    EXPECT_FALSE(grd->RowSelected(1));
    EXPECT_EQ(chosen(), (Rows{"101", "103"}));

    // Selecting from code leaves the cursor alone; a deleted selected row is
    // no longer shown as selected.
    n.Q_Nota.First();
    grd->SelectRow(2, true);
    EXPECT_EQ(n.Q_Nota.RecNo(), 1);
    EXPECT_EQ(marked(), (Rows{"101", "102", "103"}));
    n.Q_Nota.Delete();
    EXPECT_EQ(marked(), (Rows{"102", "103"}));
}

TEST_F(Grids, TypingIntoACellFollowsTheReadOnlyStates) {
    auto f = Make<Form>(nullptr);
    auto* grd = new DBGrid(f.get());
    grd->Parent = f.get();
    grd->DataSource = &n.DS_Nota;
    grd->AddColumn("NOTA");
    Column& valor = grd->AddColumn("VALOR_TOTAL");
    f->Show();
    EXPECT_TRUE(grd->EditCell(2, 0, "999"));
    EXPECT_EQ(n.Q_Nota.State(), db::dsEdit);
    EXPECT_EQ(n.Q_Nota.RecNo(), 3);
    n.Q_Nota.Post();
    EXPECT_EQ(grd->CellText(2, 0), "999");

    struct Case {
        const char* what;
        std::function<void()> set, reset;
    } cases[] = {
        {"grid read-only", [&] { grd->ReadOnly = true; }, [&] { grd->ReadOnly = false; }},
        {"column read-only", [&] { valor.ReadOnly = true; }, [&] { valor.ReadOnly = false; }},
        {"field read-only", [&] { n.Q_Nota.FieldByName("VALOR_TOTAL").ReadOnly = true; },
         [&] { n.Q_Nota.FieldByName("VALOR_TOTAL").ReadOnly = false; }},
        {"no editing", [&] { grd->Options = grd->Options() & ~dgEditing; },
         [&] { grd->Options = grd->Options() | dgEditing; }},
        {"no AutoEdit", [&] { n.DS_Nota.AutoEdit = false; }, [&] { n.DS_Nota.AutoEdit = true; }},
        {"grid disabled", [&] { grd->Enabled = false; }, [&] { grd->Enabled = true; }},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_FALSE(grd->EditCell(0, 1, "1,5")) << c.what;
        EXPECT_DOUBLE_EQ(grd->RowValue(0, "VALOR_TOTAL").AsFloat(), 10.5) << c.what;
        EXPECT_EQ(n.Q_Nota.State(), db::dsBrowse) << c.what;
        c.reset();
    }
    EXPECT_TRUE(grd->EditCell(0, 1, "1,5"));
    EXPECT_DOUBLE_EQ(n.Q_Nota.FieldByName("VALOR_TOTAL").AsFloat(), 1.5);
}

struct NotasView {
    GridBandedTableView* view;
    GridBandedColumn* colNota;
    GridBandedColumn* colSituacao;
    GridBandedColumn* colValor;
    GridBandedColumn* colConferida;
    GridBandedColumn* colEvento;
    Grid* grid;
};

NotasView BuildView(Form& f, Notas& n) {
    NotasView v;
    v.grid = new Grid(&f);
    v.grid->Parent = &f;
    v.view = new GridBandedTableView(&f);
    v.view->Name = "view_NotasEntrada";
    v.view->DataSource = &n.DS_Nota;
    v.view->AddBand("Nota");
    v.view->AddBand("Valores");
    v.colNota = v.view->CreateBandedColumn("view_NotasEntradaNOTA", "NOTA", "Documento", 0);
    v.colSituacao = v.view->CreateBandedColumn("view_NotasEntradaSITUACAO", "SITUACAO", "Situação", 0);
    v.colSituacao->Visible = false;
    v.colValor = v.view->CreateBandedColumn("view_NotasEntradaVALOR_TOTAL", "VALOR_TOTAL", "Valor Total", 1);
    v.colConferida = v.view->CreateBandedColumn("view_NotasEntradaCONFERIDA", "CONFERIDA", "Conf.", 1);
    v.colConferida->Properties.Kind = EditKind::CheckBox;
    v.colConferida->Properties.ValueChecked = "S";
    v.colConferida->Properties.ValueUnchecked = "N";
    v.colEvento = v.view->CreateBandedColumn("view_NotasEntradaEVENTO", "SEQUENCIAL", "MDe", 1);
    v.grid->ActiveView = v.view;
    return v;
}

TEST_F(Grids, BandedViewPaintsByTheRowsSituationAndSelectedRowsWhiteOnNavy) {
    auto f = Make<Form>(nullptr);
    NotasView v = BuildView(*f, n);
    EXPECT_EQ(f->FindComponent("view_NotasEntradaNOTA"), v.colNota);
    EXPECT_STREQ(v.view->ClassName(), "TcxGridDBBandedTableView");
    v.view->OnCustomDrawCell = [&](GridTableView*, Canvas& canvas, CellViewInfo& info, bool& done) {
        canvas.Font.Color = clBlack;
        canvas.Font.Style = 0;
        std::string sit = info.GridRecord.Values(v.colSituacao->Index()).AsString();
        if (sit == "D") canvas.Font.Color = clRed;
        if (sit == "C") canvas.Font.Style = fsStrikeOut;
        if (info.Selected) {
            canvas.Font.Color = clWhite;
            canvas.Brush.Color = clNavy;
        }
        canvas.FillRect(info.Bounds);
        done = false;
    };
    n.Q_Nota.First();
    ASSERT_EQ(v.view->ViewRowCount(), 4);
    EXPECT_EQ(v.view->PaintCell(1, v.colNota).FontColor, clRed);
    EXPECT_EQ(v.view->PaintCell(3, v.colNota).FontStyle, fsStrikeOut);
    CellPaint sel = v.view->PaintCell(0, v.colValor);
    EXPECT_EQ(sel.FontColor, clWhite);
    EXPECT_EQ(sel.BrushColor, clNavy);
    EXPECT_EQ(sel.Text, "10,5");
    // The focused row follows the dataset and clicking moves the dataset.
    v.view->ClickCell(2, v.colValor);
    EXPECT_EQ(n.Q_Nota.RecNo(), 3);
    EXPECT_EQ(v.view->FocusedColumn(), v.colValor);
    EXPECT_EQ(v.view->PaintCell(0, v.colNota).FontColor, clBlack);
}

TEST_F(Grids, CellEditorsPerRecordEllipsisAndCheckColumns) {
    auto f = Make<Form>(nullptr);
    NotasView v = BuildView(*f, n);
    auto* repo = new EditRepositoryItem(f.get());
    repo->Name = "cxEditRepository1ButtonItem1";
    repo->Properties.Kind = EditKind::ButtonEdit;
    repo->Properties.Buttons.push_back({"Histórico de Manifesto", ButtonKind::bkEllipsis, true, ""});
    std::vector<int> clicked;
    repo->Properties.OnButtonClick = [&](Component*, int) { clicked.push_back(n.Q_Nota.RecNo()); };
    v.colEvento->OnGetProperties = [&](GridColumn*, int record, EditProperties*& props) {
        rtl::Variant conf = n.Q_Nota.ValueAt(record, n.Q_Nota.FieldByName("CONFERIDA"));
        if (conf.AsString() == "S") props = &repo->Properties;
    };
    v.colEvento->OnGetCellHint = [&](GridColumn*, int record, std::string& hint) {
        if (record == 0) hint = "Confirmação da Operação";
    };
    EXPECT_EQ(v.view->CellHint(0, v.colEvento), "Confirmação da Operação");
    EXPECT_EQ(v.view->CellHint(1, v.colEvento), "");
    v.view->ShowEditButtonsFocusedOnly = true;
    n.Q_Nota.First();
    EXPECT_TRUE(v.view->CellShowsButtons(0, v.colEvento));
    EXPECT_FALSE(v.view->CellShowsButtons(3, v.colEvento));  // has one, but not focused
    EXPECT_FALSE(v.view->CellShowsButtons(1, v.colEvento));  // plain properties
    v.view->ClickCellButton(3, v.colEvento);
    v.view->ClickCellButton(1, v.colEvento);
    EXPECT_EQ(clicked, std::vector<int>{4});

    v.view->ToggleCheck(1, v.colConferida);
    EXPECT_EQ(n.Q_Nota.RecNo(), 2);
    EXPECT_EQ(n.Q_Nota.FieldByName("CONFERIDA").AsString(), "S");
    n.Q_Nota.Post();
    // Posted at once, and told, when a person ticks it; not when code writes the field.
    int mudancas = 0;
    v.colConferida->Properties.ImmediatePost = true;
    v.colConferida->Properties.OnEditValueChanged = [&](Component* s) {
        EXPECT_EQ(s, v.colConferida);
        EXPECT_EQ(n.Q_Nota.State(), db::DataSetState::Browse);
        ++mudancas;
    };
    v.view->ToggleCheck(1, v.colConferida);
    EXPECT_EQ(mudancas, 1);
    EXPECT_NE(n.Q_Nota.FieldByName("CONFERIDA").AsString(), "S");
    n.Q_Nota.Edit();
    n.Q_Nota.FieldByName("CONFERIDA").SetAsString("S");
    n.Q_Nota.Post();
    EXPECT_EQ(mudancas, 1);
    v.colConferida->Properties.ImmediatePost = false;
    v.colConferida->Properties.OnEditValueChanged = nullptr;
    v.view->Editing = false;
    v.view->ToggleCheck(1, v.colConferida);
    EXPECT_EQ(n.Q_Nota.FieldByName("CONFERIDA").AsString(), "S");
    EXPECT_FALSE(v.view->EditCell(1, v.colNota, "X"));
    v.view->Editing = true;
    v.colNota->Editing = false;
    EXPECT_FALSE(v.view->EditCell(1, v.colNota, "X"));
    v.colNota->Editing = true;
    EXPECT_TRUE(v.view->EditCell(1, v.colNota, "X"));
    EXPECT_EQ(n.Q_Nota.FieldByName("NOTA").AsString(), "X");
}

TEST_F(Grids, FooterSummariesSortingFilteringAndGrouping) {
    auto f = Make<Form>(nullptr);
    NotasView v = BuildView(*f, n);
    v.colNota->FooterKind = SummaryKind::skCount;
    v.colNota->FooterFormat = "0";
    v.colValor->FooterKind = SummaryKind::skSum;
    v.colValor->FooterFormat = "###,###,##0.00";
    EXPECT_EQ(v.view->FooterText(v.colNota), "4");
    EXPECT_EQ(v.view->FooterText(v.colValor), "100,75");

    // Walking the filtered rows.
    v.view->SetRecordFilter([&](GridTableView& view, int record) {
        return view.Value(record, v.colSituacao).AsString() == "A";
    });
    ASSERT_EQ(v.view->FilteredRecordCount(), 2);
    double total = 0;
    for (int i = 0; i < v.view->FilteredRecordCount(); ++i)
        total += v.view->Value(v.view->FilteredRecordIndex(i), v.colValor).AsFloat();
    EXPECT_DOUBLE_EQ(total, 40.75);
    EXPECT_EQ(v.view->FooterText(v.colValor), "40,75");
    v.view->SetRecordFilter(nullptr);

    v.view->SortBy(v.colValor, SortOrder::soDescending);
    EXPECT_EQ(v.view->DisplayText(v.view->ViewRows()[0].Record, v.colNota), "103");
    v.view->ClearSorting();

    // Grouping by situation: a group row per value, rows under it.
    v.colSituacao->GroupIndex = 0;
    const auto& rows = v.view->ViewRows();
    ASSERT_EQ(rows.size(), 7u);  // A(2) C(1) D(1)
    EXPECT_TRUE(rows[0].IsGroup);
    EXPECT_EQ(rows[0].GroupText, "Situação : A");
    EXPECT_EQ(v.view->PaintCell(0, v.colNota).Text, "Situação : A");
    v.view->Collapse(0);
    EXPECT_EQ(v.view->ViewRowCount(), 5);
    EXPECT_FALSE(v.view->ViewRows()[0].Expanded);
    v.view->FullCollapse();
    EXPECT_EQ(v.view->ViewRowCount(), 3);
    v.view->FullExpand();
    EXPECT_EQ(v.view->ViewRowCount(), 7);
    // The dataset itself was never reordered.
    EXPECT_EQ(n.Q_Nota.RecordCount(), 4);
}

TEST_F(Grids, BandsAndUpdatesAnnouncedOnce) {
    auto f = Make<Form>(nullptr);
    NotasView v = BuildView(*f, n);
    EXPECT_EQ(v.view->BandColumns(0), std::vector<GridColumn*>{v.colNota});
    v.view->MoveColumnToBand(v.colValor, 0, 0);
    EXPECT_EQ(v.view->BandColumns(0), (std::vector<GridColumn*>{v.colValor, v.colNota}));
    EXPECT_EQ(v.view->BandColumns(1), (std::vector<GridColumn*>{v.colConferida, v.colEvento}));

    struct Count : ComponentObserver {
        GridTableView* view;
        int data = 0;
        void PropertyChanged(Component& c, const char* p) override {
            if (&c == view && std::string(p) == "Data") ++data;
        }
    } count;
    count.view = v.view;
    AddObserver(&count);
    v.view->BeginUpdate();
    v.colNota->SortOrder = SortOrder::soAscending;
    v.colSituacao->GroupIndex = 0;
    v.colValor->Visible = false;
    EXPECT_EQ(count.data, 0);
    v.view->EndUpdate();
    EXPECT_EQ(count.data, 1);
    RemoveObserver(&count);
}

// A detail level: under each invoice its items (integer key against a float
// one), shown while the level is visible and the row is open; a reopened
// master starts closed; the level and its view may go in either order.
TEST_F(Grids, ADetailLevelShowsTheRecordsOfEachMasterRow) {
    auto f = Make<Form>(nullptr);
    NotasView v = BuildView(*f, n);
    db::MemTable itens;
    itens.FieldDefs.Add("SEQUENCIAL_NOTA", db::FieldType::Float);
    itens.FieldDefs.Add("MATERIAL", db::FieldType::String, 20);
    itens.CreateDataSet();
    for (auto [nota, material] : {std::pair{3.0, "ADUBO"}, std::pair{1.0, "CALCARIO"}, std::pair{3.0, "SEMENTE"},
                                  std::pair{9.0, "SEM NOTA"}})
        itens.AppendRecord({nota, material});
    db::DataSource fonte;
    fonte.SetDataSet(&itens);
    auto* det = new GridTableView(f.get());
    det->DataSource = &fonte;
    det->CreateColumn("detMATERIAL", "MATERIAL");
    det->DetailKeyFieldNames = "SEQUENCIAL_NOTA";
    det->MasterKeyFieldNames = "SEQUENCIAL";
    auto* nivel = new GridLevel(f.get());
    nivel->GridView = det;
    v.view->AddLevel(nivel);
    EXPECT_EQ(det->MasterLevel(), nivel);
    EXPECT_EQ(det->ShowingGrid(), v.grid);
    EXPECT_EQ(v.view->DetailRecords(nivel, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(v.view->DetailRecords(nivel, 0), std::vector<int>{1});
    EXPECT_TRUE(v.view->DetailRecords(nivel, 1).empty());
    EXPECT_TRUE(v.view->HasDetails(2));
    EXPECT_FALSE(v.view->HasDetails(1));
    v.view->SetMasterRowExpanded(2, true);
    EXPECT_TRUE(v.view->MasterRowExpanded(2));
    EXPECT_EQ(det->PaintRecord(2, det->Columns(0)).Text, "SEMENTE");
    // An item added later joins its invoice.
    itens.AppendRecord({1.0, "FRETE"});
    EXPECT_EQ(v.view->DetailRecords(nivel, 0), (std::vector<int>{1, 4}));
    nivel->Visible = false;
    EXPECT_FALSE(v.view->HasDetails(2));
    n.Q_Nota.Close();
    n.Q_Nota.Open();
    EXPECT_FALSE(v.view->MasterRowExpanded(2));
    det->Free();
    EXPECT_EQ(nivel->GridView(), nullptr);
    EXPECT_TRUE(v.view->DetailRecords(nivel, 2).empty());
    nivel->Free();
    EXPECT_TRUE(v.view->Levels().empty());
}

}  // namespace

namespace {

// A list screen that owns its dataset as members, with data controls on the
// pages of a page control: the members go before the child controls, which
// must not reach the dead data source while they are freed.
class TF_Lista : public Form {
public:
    explicit TF_Lista(Component* owner) : Form(owner) {
        Q_Lista.FieldDefs.Add("CODIGO", db::FieldType::Integer);
        Q_Lista.FieldDefs.Add("NOME", db::FieldType::String, 20);
        Q_Lista.CreateDataSet();
        Q_Lista.AppendRecord({1, "um"});
        DS_Lista.SetDataSet(&Q_Lista);
        pgPrincipal = new PageControl(this);
        pgPrincipal->Parent = this;
        auto* ts = new TabSheet(this);
        ts->PageControl = pgPrincipal;
        auto* ts2 = new TabSheet(this);
        ts2->PageControl = pgPrincipal;
        grd = new DBGrid(this);
        grd->Parent = ts;
        grd->DataSource = &DS_Lista;
        ed = new DBEdit(this);
        ed->Parent = ts2;
        ed->DataSource = &DS_Lista;
        ed->DataField = "NOME";
        lk = new DBLookupComboBox(this);
        lk->Parent = ts2;
        lk->ListSource = &DS_Lista;
        lk->KeyField = "CODIGO";
        lk->ListField = "NOME";
        view = new GridTableView(this);
        view->DataSource = &DS_Lista;
        view->CreateColumn("viewNOME", "NOME");
        site = new Grid(this);
        site->Parent = ts;
        site->ActiveView = view;
    }
    db::MemTable Q_Lista;
    db::DataSource DS_Lista;
    PageControl* pgPrincipal;
    DBGrid* grd;
    DBEdit* ed;
    DBLookupComboBox* lk;
    GridTableView* view;
    Grid* site;
};

TEST(DataScreens, AScreenOwningItsDatasetsFreesCleanly) {
    HeadlessRunner runner;
    auto* f = Create<TF_Lista>(nullptr);
    f->Show();
    EXPECT_EQ(f->grd->CellText(0, 1), "um");
    EXPECT_EQ(f->ed->Text(), "um");
    EXPECT_FALSE(f->lk->SelectKey(1));  // on a page not shown
    f->pgPrincipal->SetActivePageIndex(1);
    EXPECT_TRUE(f->lk->SelectKey(1));
    EXPECT_EQ(f->view->DisplayText(0, f->view->Columns(0)), "um");
    f->Free();
}

}  // namespace

namespace {

// Which data edits take the date mask: those on date fields (the field's own
// mask first), not a date and time shown with its hour, not other fields, and
// never over a mask the screen set itself.
TEST_F(DataControls, AnEditOnADateFieldTakesTheDateMask) {
    db::MemTable t;
    t.FieldDefs.Add("EMISSAO", db::FieldType::DateTime);
    t.FieldDefs.Add("VENCIMENTO", db::FieldType::Date);
    t.FieldDefs.Add("VALIDADE", db::FieldType::DateTime);
    t.FieldDefs.Add("INCLUSAO", db::FieldType::DateTime);
    t.FieldDefs.Add("NOTA", db::FieldType::String, 10);
    t.FieldDefs.Add("PLACA", db::FieldType::String, 8);
    t.CreateDataSet();
    const rtl::TDateTime dia = rtl::EncodeDate(2026, 11, 22);
    t.AppendRecord({rtl::Variant::FromDateTime(dia), rtl::Null(), rtl::Variant::FromDateTime(dia),
                    rtl::Variant::FromDateTime(dia + 0.5), rtl::Variant("5120"), rtl::Variant("ABC1D23")});
    t.FieldByName("VALIDADE").EditMask = "!99/99/0000;1;_";
    t.FieldByName("INCLUSAO").DisplayFormat = "dd/mm/yyyy hh:nn";
    t.FieldByName("PLACA").EditMask = "LLL 0A00";
    db::DataSource ds(&t);
    auto f = Make<Form>(nullptr);
    struct Caso {
        const char* campo;
        const char* mascaraDaTela;
        const char* mascara;
        const char* texto;
        const char* mostrado;
    } casos[] = {
        {"EMISSAO", "", kDateMask, "22/11/2026", "22/11/2026"},
        {"VENCIMENTO", "", kDateMask, "", "__/__/____"},
        {"VALIDADE", "", "!99/99/0000;1;_", "22/11/2026", "22/11/2026"},
        {"INCLUSAO", "", "", "22/11/2026 12:00", "22/11/2026 12:00"},
        {"NOTA", "", "", "5120", "5120"},
        {"PLACA", "", "", nullptr, nullptr},
        {"EMISSAO", "99/99/99;1;_", "99/99/99;1;_", "22/11/20", "22/11/20"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.mascaraDaTela);
        auto* e = new DBEdit(f.get());
        e->Parent = f.get();
        if (*c.mascaraDaTela) e->EditMask = c.mascaraDaTela;
        e->DataSource = &ds;
        e->DataField = c.campo;
        EXPECT_EQ(e->EditMask(), c.mascara);
        // Without a mask the edit shows the field's own display text.
        const std::string texto = c.texto ? c.texto : t.FieldByName(c.campo).DisplayText();
        EXPECT_EQ(e->Text(), texto);
        EXPECT_EQ(e->EditText(), c.mostrado ? c.mostrado : texto);
        e->DataSource = nullptr;
    }
    // Bound to another field, the edit drops the mask its date field gave it.
    auto* e = new DBEdit(f.get());
    e->Parent = f.get();
    e->DataSource = &ds;
    e->DataField = "EMISSAO";
    ASSERT_EQ(e->EditMask(), kDateMask);
    e->DataField = "NOTA";
    EXPECT_EQ(e->EditMask(), "");
    EXPECT_EQ(e->Text(), "5120");
    e->DataSource = nullptr;
}

}  // namespace
