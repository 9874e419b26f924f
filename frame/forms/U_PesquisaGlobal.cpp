// The first search dialog (see U_PesquisaGlobal.h).
#include "frame/forms/U_PesquisaGlobal.h"

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// Runs a modal search on a query the caller fills, and gives back one column of the accepted row.
// The caller sets the statement, ResultField and WordSearch, then calls Open; FormShow binds the
// word and reopens the query while the dialog comes up. B_OKClick copies the current row into
// Results, and Open reads its answer from that copy. Title clicks rewrite the text of Query
// itself, so an ordering lasts until the caller sets another statement.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace detalhe {

// The source keeps a raw pointer to the query, so the query is built first and has to outlive it.
// ComponentesPesquisa declares Query before DataSource1, which destroys them in the right order.
void CriaConsultaPesquisa(std::unique_ptr<db::Query>& query, std::unique_ptr<db::DataSource>& fonte) {
    query = std::make_unique<db::Query>("Data_Base");
    query->Name = "Query";
    fonte = std::make_unique<db::DataSource>(query.get());
    fonte->Name = "DataSource1";
}

}  // namespace detalhe

// The order of the steps matters: MontaDialogoPesquisa fills Panel_Pesquisa, DataSource1 and the
// toolbar buttons used below, and CriaMenusPesquisa dereferences Word_Search and fills PopupMenu1,
// so it runs after the edit exists and before the grid takes its menu.
TF_PesquisaGlobal::TF_PesquisaGlobal(ui::Component* owner) : ui::Form(owner) {
    Name = "F_PesquisaGlobal";
    detalhe::MontaDialogoPesquisa(this, 600, 420, 58);
    Word_Search = desenho::Cria<ui::Edit>(this, Panel_Pesquisa, "Word_Search");
    Word_Search->SetBounds(8, 8, 400, 21);
    B_Pesquisa = desenho::Cria<ui::Button>(this, Panel_Pesquisa, "B_Pesquisa");
    B_Pesquisa->Caption = "&Pesquisar";
    B_Pesquisa->SetBounds(416, 6, 90, 25);
    Label1 = desenho::Cria<ui::Label>(this, Panel_Pesquisa, "Label1");
    Label1->Caption = "Modo de Pesquisa:";
    Label1->SetBounds(8, 36, 100, 16);
    CriaItensDialogo<ui::RadioButton>(
        this, Panel_Pesquisa,
        {
            {&RB_Conteudo, "RB_Conteudo", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa"},
            {&RB_Iniciado, "RB_Iniciado", "Iniciado por", "Considera o início do campo para executar a pesquisa"},
            {&RB_Finalizado, "RB_Finalizado", "Finalizado por",
             "Considera o final do campo para executar a pesquisa"},
        },
        [](ui::RadioButton* r, int i) { r->SetBounds(112 + i * 104, 35, 100, 17); });
    RB_Conteudo->Checked = true;

    DBGrid1 = CriaGradePesquisa(this, DataSource1.get(), 95, 600, 325);

    detalhe::CriaMenusPesquisa(this, [this](ui::Component* s) { B_PesquisaClick(s); });
    DBGrid1->PopupMenu = PopupMenu1;

    OnShow = ui::Bind(this, &TF_PesquisaGlobal::FormShow);
    B_OK->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_OKClick);
    B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_CancelaClick);
    B_Pesquisa->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_PesquisaClick);
    DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal::B_OKClick);
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    // DataSource1 belongs to a base destroyed before ui::Form, so the grid lets go of it while it
    // still exists.
    DBGrid1->DataSource = nullptr;
    if (F_PesquisaGlobal == this) F_PesquisaGlobal = nullptr;
}

// Turns the typed word into a pattern, with % on each side left open: "ana" becomes "ANA%", "%ANA"
// or "%ANA%" by the mode chosen. An empty word gives "%" or "%%". A statement without the
// parameter is left as it is.
void TF_PesquisaGlobal::DaPalavra() {
    db::Param* p = Query->Params.FindParam("WordSearch");
    if (!p) return;
    std::string palavra = MaiusculasAscii(rtl::Trim(Word_Search->Text()));
    if (RB_Iniciado->Checked()) palavra += "%";
    else if (RB_Finalizado->Checked()) palavra = "%" + palavra;
    else palavra = "%" + palavra + "%";
    p->SetAsString(palavra);
}

// The word is emptied before DaPalavra, so a shared instance does not start with the last word;
// the mode chosen last time stays. The panel becomes visible before its edit asks for the focus.
void TF_PesquisaGlobal::FormShow(ui::Component*) {
    Pesquisar1->Enabled = WordSearch;
    Word_Search->Text = std::string();
    Panel_Pesquisa->Visible = WordSearch;
    if (WordSearch) {
        Word_Search->SetFocus();
        DaPalavra();
    }
    Query->Close();
    Query->Open();
}

// OK on an empty grid leaves Results empty, so it returns Null just like cancel.
rtl::Variant TF_PesquisaGlobal::Open() {
    Results.clear();
    ui::ModalResult r = ShowModal();
    rtl::Variant valor = r == ui::mrOk ? GetResults(ResultField) : rtl::Null();
    Query->Close();
    return valor;
}

rtl::Variant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(Results.size())) return rtl::Null();
    return Results[index - 1];
}

// Copies the whole row, not just ResultField, so GetResults can still serve other columns after
// Open has closed the query.
void TF_PesquisaGlobal::B_OKClick(ui::Component*) {
    Results.clear();
    if (Query->Active() && !Query->IsEmpty())
        for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields(i).Value());
    ModalResult = ui::mrOk;
}

void TF_PesquisaGlobal::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

void TF_PesquisaGlobal::B_PesquisaClick(ui::Component*) {
    if (!WordSearch) return;
    DaPalavra();
    Query->Close();
    Query->Open();
}

// With the focus on the grid the next Enter belongs to PopupMenu1, where it means OK; in the word
// box it searches again.
void TF_PesquisaGlobal::Pesquisar2Click(ui::Component* Sender) {
    B_PesquisaClick(Sender);
    if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::Column* Column) { OrdenaPesquisaPorColuna(DBGrid1, Column); }

void OrdenaPesquisaPorColuna(ui::DBGrid* Grid, ui::Column* Column) {
    if (!Grid || !Column) return;
    auto* query = dynamic_cast<db::Query*>(Grid->DataSet());
    if (!query) return;
    ui::HourGlass ampulheta;
    // Copied before the text changes; both the new text and the restored one get their values from
    // it.
    db::ParamList parametros = query->Params;
    std::string texto = query->SQL.Text();
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    const std::string antigo = query->SQL.Text();
    const std::string citado = CampoCitado(NomeCampo(Column));

    // Used only to find positions, which are then applied to texto, so both strings must have the
    // same length.
    std::string minusculo = rtl::LowerCase(texto);
    size_t onde = minusculo.find("where");
    size_t ordem = minusculo.find("order by");
    std::string cabeca, condicao, ordemAntiga;
    if (onde != std::string::npos) {
        cabeca = texto.substr(0, onde);
        // For "select * from t where a=1 order by b", onde is 16 and ordem 26, so condicao is the
        // 5 characters from 21, " a=1 ", and ordemAntiga is " b". An "order by" ahead of the
        // "where" does not end the condition.
        size_t fim = ordem != std::string::npos && ordem > onde ? ordem : texto.size();
        condicao = texto.substr(onde + 5, fim - onde - 5);
    } else {
        cabeca = texto.substr(0, ordem != std::string::npos ? ordem : texto.size());
    }
    if (ordem != std::string::npos) ordemAntiga = texto.substr(ordem + 8);

    // The blank before the cut word goes, so repeated clicks do not pile up blanks.
    std::string novo = rtl::TrimRight(cabeca);
    if (!rtl::Trim(condicao).empty()) novo += " where " + rtl::Trim(condicao);
    if (rtl::Trim(ordemAntiga) != citado) {
        // Looks for the exact form written just below, case included. A caller's ordering in
        // capitals therefore does not count as ascending, and the first click gives ascending.
        bool eraAsc = texto.find(" order by " + citado + kOrderAsc) != std::string::npos;
        novo += " order by " + citado + (eraAsc ? kOrderDesc : kOrderAsc);
    }
    try {
        query->Close();
        query->SQL.SetText(novo);
        query->Params.AssignValues(parametros);
        query->Open();
    } catch (const rtl::Exception&) {
        ui::MessageDlg("Erro no filtro!", ui::MsgDlgType::mtError, ui::mbOK);
        // If this reopening fails too, its own exception leaves the function and Abort is not
        // reached.
        query->Close();
        query->SQL.SetText(antigo);
        query->Params.AssignValues(parametros);
        query->Open();
        rtl::Abort();
    }
}

}  // namespace korva
