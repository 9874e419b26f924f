// The "5" generation's list screen base.
#include "frame/forms/C_EntryGrid5.h"

#include <algorithm>

#include "frame/U_KORVA.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_Listagem5.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

void CopiaCriterios(db::Dataset& origem, db::Dataset& destino) {
    destino.Close();
    destino.Open();
    if (!origem.Active()) return;
    origem.First();
    while (!origem.Eof()) {
        destino.Append();
        const int n = std::min(origem.FieldCount(), destino.FieldCount());
        for (int i = 0; i < n; ++i) destino.Fields(i).SetValue(origem.Fields(i).Value());
        destino.Post();
        origem.Next();
    }
}

TF_EntryGrid5::TF_EntryGrid5(ui::Component* owner) : ui::Form(owner) {
    Name = "F_EntryGrid5";
    Caption = "F_EntryGrid5";
    SetBounds(0, 0, 760, 480);
    Color = ui::clBtnFace;
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::EntryGrid5);

    Template_Panel1 = new ui::Panel(this);
    Template_Panel1->Name = "Template_Panel1";
    Template_Panel1->Parent = this;
    Template_Panel1->Caption = "";
    Template_Panel1->SetBounds(0, 0, Width(), 37);
    Template_Panel1->Align = ui::Align::alTop;
    Template_Panel1->BevelOuter = ui::BevelCut::bvNone;
    Template_Panel1->Color = ui::clWhite;
    MontaBarraFerramentas(*this, this, Template_Panel1);

    B_Novo = CriaBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = CriaBotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    Template_Separator1 = CriaDivisorBarra(this, ToolBar1, "Template_Separator1");
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
    B_Pesquisa_Principal = CriaBotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "");
    B_Pesquisa_Principal->Visible = false;
    B_Filtro = CriaBotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    Template_Separator2 = CriaDivisorBarra(this, ToolBar1, "Template_Separator2");
    B_Print = CriaBotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    Template_Separator3 = CriaDivisorBarra(this, ToolBar1, "Template_Separator3");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    detalhe::CriaMenuLista(this);

    siLang_F_EntryGrid5 = new ui::LangTable(this);
    siLang_F_EntryGrid5->Name = "siLang_F_EntryGrid5";
    siLang_F_EntryGrid5->AddString("IDS_0", "Listagem ", "Listado ", "Listing ");
    siLang_F_EntryGrid5->Add("B_Novo", "Caption", "&Novo", "&Nuevo", "&New");
    siLang_F_EntryGrid5->Add("B_Altera", "Caption", "&Altera", "&Modifica", "&Change");
    siLang_F_EntryGrid5->Add("B_Exclui", "Caption", "&Exclui", "&Borra", "&Delete");
    siLang_F_EntryGrid5->Add("B_Localiza", "Caption", "&Localiza", "&Localiza", "&Find");
    siLang_F_EntryGrid5->Add("B_Filtro", "Caption", "&Filtro", "&Filtro", "&Filter");
    siLang_F_EntryGrid5->Add("B_Print", "Caption", "&Imprime", "&Imprime", "&Print");
    siLang_F_EntryGrid5->Add("B_Sair", "Caption", "&Sair", "&Salir", "E&xit");

    MainTable = std::make_unique<db::Query>("Data_Base");
    MainTable->Name = "MainTable";
    MainTable->CachedUpdates = true;
    UPD_MainTable.Name = "UPD_MainTable";
    MainTable->UpdateObject = &UPD_MainTable;
    DS_MainTable = std::make_unique<db::DataSource>(MainTable.get());
    DS_MainTable->Name = "DS_MainTable";

    Q_Criterio_Filtro2 = std::make_unique<db::Query>("Data_base");
    Q_Criterio_Filtro2->Name = "Q_Criterio_Filtro2";
    Q_Criterio_Filtro2->CachedUpdates = true;
    Q_Criterio_Filtro2->SQL.Add(
        "SELECT CAST(NULL AS VARCHAR2(2)) CONECTOR, CAST(NULL AS VARCHAR2(30)) CAMPO, "
        "CAST(NULL AS VARCHAR2(15)) OPERADOR, CAST(NULL AS VARCHAR2(40)) VALOR1, "
        "CAST(NULL AS VARCHAR2(40)) VALOR2 FROM DUAL WHERE 1 = 0");
    Upd_Criterio.Name = "Upd_Criterio";
    Upd_Criterio.InsertSQL.Add("/* inserido para permitir inserir */");
    Upd_Criterio.ModifySQL.Add("/* inserido para permitir alterar */");
    Upd_Criterio.DeleteSQL.Add("/* inserido para permitir excluir */");
    Q_Criterio_Filtro2->UpdateObject = &Upd_Criterio;

    MainTable->AfterOpen = [this](db::Dataset& d) { MainTableAfterOpen(d); };
    MainTable->AfterPost = [this](db::Dataset& d) { MainTableAfterPost(d); };
    MainTable->AfterDelete = [this](db::Dataset& d) { MainTableAfterDelete(d); };
    detalhe::LigaComandosLista(this);
    B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // The dataset's events call into this form: none may run while it goes.
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
    MainTable->UpdateObject = nullptr;
    Q_Criterio_Filtro2->UpdateObject = nullptr;
}

void TF_EntryGrid5::FormCreate(ui::Component*) { AtivaAuditoria(); }

void TF_EntryGrid5::FormShow(ui::Component*) {
    Q_Criterio_Filtro2->Open();
    ui::Application->ProcessMessages();
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(ui::Component*, ui::CloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(ui::Component*) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(ui::Component*, char32_t&) {}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->Enabled = !NO_Insert;
    const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
    if (temLinha) {
        if (B_Altera->Visible()) B_Altera->Enabled = true;
        if (B_Print->Visible()) B_Print->Enabled = true;
        if (B_Exclui->Visible()) B_Exclui->Enabled = !NO_Delete;
    } else {
        if (B_Altera->Visible()) B_Altera->Enabled = false;
        if (B_Exclui->Visible()) B_Exclui->Enabled = false;
        if (B_Print->Visible()) B_Print->Enabled = false;
    }
    Novo1->Enabled = B_Novo->Enabled();
    Altera1->Enabled = B_Altera->Enabled();
    Exclui1->Enabled = B_Exclui->Enabled();
    Imprime1->Enabled = B_Print->Enabled();
}

void TF_EntryGrid5::MainTableAfterOpen(db::Dataset&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(db::Dataset&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(db::Dataset&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::B_NovoClick(ui::Component*) {}
void TF_EntryGrid5::B_AlteraClick(ui::Component*) {}
void TF_EntryGrid5::B_ExcluiClick(ui::Component*) {}
void TF_EntryGrid5::B_LocalizaClick(ui::Component*) { DefocusControl(); }
void TF_EntryGrid5::B_FiltroClick(ui::Component*) {
    F_FiltroGlobal2 = ui::Create<TF_FiltroGlobal2>(this);
    rtl::ScopeExit libera([this] {
        if (F_FiltroGlobal2) F_FiltroGlobal2->Free();
        F_FiltroGlobal2 = nullptr;
    });
    CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
    db::Query* consulta = MainTable.get();
    F_FiltroGlobal2->Filtro(consulta);
    // The next filter opens with the criteria of the last applied one.
    if (F_FiltroGlobal2->OK) CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
}
void TF_EntryGrid5::B_PrintClick(ui::Component*) {
    ImprimeListagem(siLang_F_EntryGrid5->GetString("IDS_0") + Caption(), Grid, cxGridTV, cxGridBandTV, true);
}
void TF_EntryGrid5::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid5::CliqueTitulo(ui::Column* Column) {
    db::Query* q = QueryDaGrade(Column);
    if (!q) return;
    OrdenaLinhasPorCampo(*q, NomeCampo(Column), MarcaWhere::SeAusenteNoTexto);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::GridTableView* pGrid, ui::GridColumn*) {
    if (!pGrid) return;
    // The view of this form named like the one clicked, and its focused column.
    auto* view = Find<ui::GridTableView>(pGrid->Name());
    if (!view) return;
    ui::GridColumn* coluna = view->FocusedColumn();
    db::Query* q = view->DataSource() ? dynamic_cast<db::Query*>(view->DataSource()->DataSet()) : nullptr;
    if (!coluna || !q) return;
    const std::string direcao = coluna->SortOrder() == ui::SortOrder::soAscending ? " DESC" : " ASC";
    OrdenaLinhasPorCampo(*q, coluna->FieldName(), MarcaWhere::SeAusenteNoTexto, direcao);
}

}  // namespace korva
