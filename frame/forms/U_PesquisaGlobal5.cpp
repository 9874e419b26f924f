// The "5" search dialog (see U_PesquisaGlobal5.h).
#include "frame/forms/U_PesquisaGlobal5.h"

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// Extends the column search with an initial ordering, a ROWID column kept out of sight, and a
// search that closes the dialog by itself when it finds a single row. Open prepares the query
// through the shared base and waits for the modal result; Pesquisa either accepts the only row
// through B_OKClick or goes to the first one. Values in Parametros must be set before each Open,
// which empties them when it ends.
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

// The operators are in another order than in the "2" dialog: DefaultOperator 1 is "Iniciado" here
// and "Contendo" is 3.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::Component* owner)
    : TF_PesquisaColunas(owner, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    Name = "F_PesquisaGlobal5";
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "");
    B_Localiza->Enabled = false;
    // The search button sits on the toolbar, so the edit may run from 286 to 616 of the 640
    // pixels.
    Word_Search->Width = 330;
    DBGrid1 = CriaGradePesquisa(this, DataSource1.get(), 103, 640, 337);
    DBGrid1->PopupMenu = PopupMenu1;

    OnShow = ui::Bind(this, &TF_PesquisaGlobal5::FormShow);
    B_Localiza->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
    Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
    DBGrid1->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
    // Hooked to the opening because each search or reordering reopens the query, and the column
    // must be hidden again.
    Query->AfterOpen = [this](db::Dataset&) { EscondeRowid(); };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
    // Detached while DataSource1 still exists; the base part destroys it before the form itself.
    DBGrid1->DataSource = nullptr;
    if (F_PesquisaGlobal5 == this) F_PesquisaGlobal5 = nullptr;
}

ui::Control* TF_PesquisaGlobal5::ControlePesquisa() const { return B_Localiza; }
ui::Control* TF_PesquisaGlobal5::Grade() const { return DBGrid1; }

// A hidden field still counts in the row copied by B_OKClick: for ROWID, ID, NOME, ResultField 2
// is ID although the grid shows it first.
void TF_PesquisaGlobal5::EscondeRowid() {
    for (int i = 0; i < Query->FieldCount(); ++i)
        if (rtl::UpperCase(Query->Fields(i).FieldName()) == "ROWID") Query->Fields(i).Visible = false;
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style, const std::string& OrderField) {
    // The caller's values serve this search only.
    rtl::ScopeExit limpa([this] { Parametros.clear(); });
    style_ = Style;
    resultado_ = ResultField;
    escolheu_ = false;
    linha_.clear();
    // The values in Parametros have to last through ShowModal, since each search binds them again;
    // the scope guard clears them on return and also when this opening throws.
    AbreComando(SQL, OrderField);
    PreparaPesquisa(Style, DefaultField, DefaultOperator, "ROWID");
    if (ShowModal() != ui::mrOk || !escolheu_) return rtl::Null();
    if (resultado_ < 1 || resultado_ > static_cast<int>(linha_.size())) return rtl::Null();
    return linha_[resultado_ - 1];
}

// The word of the last search stays, selected so that typing replaces it, and the button's state
// is matched to it.
void TF_PesquisaGlobal5::FormShow(ui::Component*) {
    B_Localiza->Enabled = !Word_Search->Text().empty();
    if (style_ == pgWordSearch) {
        if (Word_Search->CanFocus()) {
            Word_Search->SetFocus();
            Word_Search->SelectAll();
        }
    } else if (DBGrid1->CanFocus()) {
        DBGrid1->SetFocus();
    }
}

// The Modal() test keeps a search outside ShowModal from accepting a row by itself. If
// AplicaPredicado throws, nothing is chosen.
void TF_PesquisaGlobal5::Pesquisa() {
    AplicaPredicado();
    // One row found is the row chosen.
    if (Query->RecordCount() == 1 && Modal()) {
        B_OKClick(this);
        return;
    }
    Query->First();
}

void TF_PesquisaGlobal5::B_LocalizaClick(ui::Component*) {
    DefocusControl();
    Pesquisa();
}

// Only the button follows the text, and blanks count as text; Enter in the panel calls Pesquisa
// whatever the word is.
void TF_PesquisaGlobal5::Word_SearchChange(ui::Component*) { B_Localiza->Enabled = !Word_Search->Text().empty(); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(ui::Column* Column) {
    OrdenaLinhasPorCampo(*Query, NomeCampo(Column), MarcaWhere::SeAusenteNoTexto);
}

}  // namespace korva
