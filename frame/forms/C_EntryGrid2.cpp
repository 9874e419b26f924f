// The first-generation list screen base.
#include "frame/forms/C_EntryGrid2.h"

#include <memory>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Listagem5.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Dialogos.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/stdctrls.h"

namespace korva {

void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete) {
    db::Query q("Data_Base");
    q.SQL.Add(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.Open();
    NO_Insert = q.FieldByName("NO_INSERT").AsInteger() == 1;
    NO_Update = q.FieldByName("NO_UPDATE").AsInteger() == 1;
    NO_Delete = q.FieldByName("NO_DELETE").AsInteger() == 1;
}

namespace {

// A title click on the filtered query of a list remembers the ordering, so
// the next filter dialog offers it.
void LembraOrdemNaLista(db::Query* query, const std::string& campo) {
    for (ui::Form* f : ui::Application->Forms())
        if (auto* lista = dynamic_cast<TF_EntryGrid2*>(f); lista && lista->MainTableFiltro == query)
            lista->ULTIMO_ORDER_BY_Filtro = CampoCitado(campo);
}

void OrdenaTexto(ui::Column* Column, bool alterna) {
    db::Query* q = QueryDoCampo(Column);
    if (!q) return;
    const std::string campo = NomeCampo(Column);
    OrdenaTextoPorCampo(*q, campo, alterna);
    LembraOrdemNaLista(q, campo);
}

}  // namespace

void OrdenaPorColuna(ui::DBGrid*, ui::Column* Column) { OrdenaTexto(Column, false); }

TF_EntryGrid2::TF_EntryGrid2(ui::Component* owner) : ui::Form(owner) {
    Name = "F_EntryGrid2";
    Caption = "F_EntryGrid2";
    SetBounds(0, 0, 760, 480);
    Color = ui::clBtnFace;
    KeyPreview = true;
    Scaled = false;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::EntryGrid2);
    MontaBarraFerramentas(*this, this);

    B_Novo = CriaBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = CriaBotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Filtro = CriaBotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Print = CriaBotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    B_Print->Enabled = false;
    ToolButton2 = CriaDivisorBarra(this, ToolBar1, "ToolButton2");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");

    detalhe::CriaMenuLista(this);
    N1 = PopupMenu1->AddItem("N1", "-");
    Permisses1 = PopupMenu1->AddItem("Permisses1", "Permissões");

    detalhe::LigaComandosLista(this);
}

void TF_EntryGrid2::FormCreate(ui::Component*) { AtivaAuditoria(); }

void TF_EntryGrid2::FormShow(ui::Component*) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL.Text();
    ui::Application->ProcessMessages();
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    B_Novo->Enabled = !NO_Insert;
    B_Altera->Caption = NO_Update ? "&Visualiza" : "&Altera";
    B_Exclui->Enabled = !NO_Delete;
    Novo1->Enabled = B_Novo->Enabled();
    Altera1->Enabled = B_Altera->Enabled();
    Exclui1->Enabled = B_Exclui->Enabled();
    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(ui::Component*) {
    if (MainTable) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(ui::Component*, char32_t&) {}
void TF_EntryGrid2::B_NovoClick(ui::Component*) {}
void TF_EntryGrid2::B_AlteraClick(ui::Component*) {}
void TF_EntryGrid2::B_ExcluiClick(ui::Component*) {}
void TF_EntryGrid2::B_PrintClick(ui::Component*) {
    ImprimeListagem("Listagem " + Caption(), Grid, cxGridTV, cxGridBandTV, false);
}
void TF_EntryGrid2::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid2::B_FiltroClick(ui::Component*) { Filtra(false, nullptr); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(true, &Condicao); }

void TF_EntryGrid2::Filtra(bool oculto, const std::string* condicao) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (!MainTableFiltro) return;
    const std::string anterior = MainTableFiltro->SQL.Text();

    auto* dialogo = ui::Create<TF_FiltroGlobal>(ui::Application);
    std::unique_ptr<TF_FiltroGlobal, void (*)(TF_FiltroGlobal*)> libera(dialogo,
                                                                        [](TF_FiltroGlobal* d) { d->Free(); });
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->Text = ULTIMO_CRITERIO_Filtro;
    dialogo->CONDICAO_EXTRA = condicao ? *condicao : ULTIMA_CONDICAO_EXTRA;
    dialogo->SetOrdemCommaText(ULTIMO_ORDER_BY_Filtro);
    db::Query* consulta = MainTableFiltro;
    const std::string novo = dialogo->Filtro(consulta, oculto);
    const int quantos = dialogo->ParametersCount;
    std::vector<ValorParametroFiltro> valores = std::move(dialogo->ParametersValues);
    dialogo->ParametersValues.clear();
    const std::string criterio = dialogo->MemoWhere->Text();
    const std::string ordem = dialogo->OrdemCommaText();
    const std::string extra = dialogo->CONDICAO_EXTRA;
    libera.reset();

    // Cancel, or the same statement again: the list stays as it is.
    if (rtl::SameText(novo, anterior)) return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (condicao) ULTIMA_CONDICAO_EXTRA = extra;
    ui::HourGlass ampulheta;
    TrocaLinhasSQL(*MainTableFiltro, {novo});
    // A parameter only the previous condition named is gone from the new statement.
    for (int i = 0; i < quantos && i < static_cast<int>(valores.size()); ++i) {
        db::Param* p = MainTableFiltro->Params.FindParam(valores[i].Nome);
        if (!p) continue;
        p->DataType = valores[i].Tipo;
        p->Value = valores[i].Valor;
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::OnCliqueTitulo(ui::Column* Column) { OrdenaTexto(Column, true); }

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
    if (!MainTable) return;
    db::Query consulta("Data_Base");
    consulta.SQL.Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
    consulta.SQL.Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
    for (int i = 0; i < consulta.ParamCount(); ++i) {
        db::Param& p = consulta.Params[i];
        if (rtl::SameText(p.Name, "pChaveUnica")) {
            db::Field& chave = MainTable->FieldByName(pChaveUnica);
            p.DataType = chave.DataType();
            p.Value = chave.Value();
        } else if (i < MainTable->ParamCount()) {
            p.DataType = MainTable->Params[i].DataType;
            p.Value = MainTable->Params[i].Value;
        }
    }
    consulta.Open();
    if (consulta.IsEmpty()) return;

    db::UpdateSql* atualizacao = MainTable->UpdateObject;
    const std::string modificacao = atualizacao ? atualizacao->ModifySQL.Text() : std::string();
    struct Restaura {
        db::UpdateSql* u;
        const std::string& texto;
        ~Restaura() {
            if (u) u->ModifySQL.SetText(texto);
        }
    } restaura{atualizacao, modificacao};
    // The write is a statement that changes nothing: the row only takes the
    // database's values and counts as unchanged.
    if (atualizacao) atualizacao->ModifySQL.SetText("UPDATE DUAL SET DUMMY = DUMMY");
    MainTable->Edit();
    const int n = std::min(consulta.FieldCount(), MainTable->FieldCount());
    for (int i = 0; i < n; ++i) MainTable->Fields(i).SetValue(consulta.Fields(i).Value());
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
}

}  // namespace korva
