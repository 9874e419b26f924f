// The process rows of one retention of an item.
#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Cria;

namespace {
}  // namespace

// Lists, adds, changes and deletes the processes tied to one item and one type, with the amount of
// each and their total. The form loads its rows when shown, using the item, type and company given
// at construction. Adding a row opens the process search at once; the chosen process fills the
// row, which then waits for its amount. Posting or deleting a row fires a dataset event that
// writes the change, commits it and renews the total, so leaving the form only has to post a row
// still being edited.
TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(ui::Component* AOwner,
                                                                               double pSequencialItemEntrada,
                                                                               const std::string& pTipo,
                                                                               double pCodigoEmpresa)
    : TF_Single_Form5(AOwner),
      FSequencialItemEntrada(pSequencialItemEntrada),
      FCodigoEmpresa(pCodigoEmpresa),
      FTipo(pTipo) {
    Name = "F_Nota_Entrada_Detalhe_Item_Processos";
    Caption = "Valores não retidos por Processos Administrativos/Judiciais";
    SetBounds(0, 0, 760, 330);

    qryItemProcesso = CriaConsulta(this, "qryItemProcesso");
    // Posted rows are held in memory until Aplica sends them. The query joins several tables, so
    // the writes go through the explicit statements of updItemProcesso.
    qryItemProcesso->CachedUpdates = true;
    // A row whose process is missing stays visible through the outer joins and the IS NULL test.
    // For company 12 with a FILIAL row naming company 1 and COLIGADA 0, the IN test accepts
    // processes of 1, and the last test is off because 1 differs from 12. A company without such a
    // row sees its own processes through that last test.
    for (const char* l :
         {"SELECT /*PRG #1757*/ IP.ID_ITEM_ENTRADA_PROCESSO, IP.SEQUENCIAL_ITEM_ENTRADA, IP.TIPO,",
          "       IP.ID_REINF_PROCESSO_SUSPENSAO, IP.VALOR, P.NUMERO_PROCESSO,",
          "       TP.DESCRICAO DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO,",
          "       IS_.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, S.DATA_DECISAO",
          "  FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO IP",
          "  LEFT JOIN KORVA_FIS.REINF_PROCESSO_SUSPENSAO S ON S.ID_REINF_PROCESSO_SUSPENSAO ="
          " IP.ID_REINF_PROCESSO_SUSPENSAO",
          "  LEFT JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO",
          "  LEFT JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO IS_ ON IS_.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO",
          "  LEFT JOIN KORVA_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = P.CODIGO_TIPO_PROCESSO",
          " WHERE IP.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada",
          "   AND IP.TIPO = :tipo",
          // the company's own processes and, for a branch, its head office's
          "   AND (P.CODIGO_EMPRESA IS NULL",
          "        OR P.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F",
          "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa AND F.COLIGADA = 0)",
          "        OR (P.CODIGO_EMPRESA = :codigo_empresa AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.FILIAL F",
          "             WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa AND F.COLIGADA = 0",
          "               AND F.CODIGO_EMPRESA <> :codigo_empresa)))",
          " ORDER BY IP.ID_ITEM_ENTRADA_PROCESSO"})
        qryItemProcesso->SQL.Add(l);
    // Only the five columns of ITEM_ENTRADA_PROCESSO are written; the number, descriptions and
    // date from the joined tables are for display. Changes and deletions find their row by the
    // OLD_ value of the key, the one it had when read.
    updItemProcesso = std::make_unique<db::UpdateSql>();
    updItemProcesso->Name = "updItemProcesso";
    updItemProcesso->InsertSQL.Add(
        "INSERT /*PRG #1757*/ INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, VALOR,"
        " ID_REINF_PROCESSO_SUSPENSAO, TIPO, SEQUENCIAL_ITEM_ENTRADA) VALUES (:ID_ITEM_ENTRADA_PROCESSO, :VALOR,"
        " :ID_REINF_PROCESSO_SUSPENSAO, :TIPO, :SEQUENCIAL_ITEM_ENTRADA)");
    updItemProcesso->ModifySQL.Add(
        "UPDATE /*PRG #1757*/ KORVA_MAT.ITEM_ENTRADA_PROCESSO SET VALOR = :VALOR,"
        " ID_REINF_PROCESSO_SUSPENSAO = :ID_REINF_PROCESSO_SUSPENSAO, TIPO = :TIPO,"
        " SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"
        " WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO");
    updItemProcesso->DeleteSQL.Add("DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO"
                                   " WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO");
    qryItemProcesso->UpdateObject = updItemProcesso.get();
    // The form owns the data source through fonte_; dsItemProcesso is a plain pointer to the same
    // object and must not be deleted.
    fonte_ = std::make_unique<db::DataSource>(qryItemProcesso);
    fonte_->Name = "dsItemProcesso";
    dsItemProcesso = fonte_.get();

    grdProcessosItemEntrada = Cria<ui::DBGrid>(this, this, "grdProcessosItemEntrada", 6, 60, 740, 200);
    grdProcessosItemEntrada->DataSource = dsItemProcesso;
    grdProcessosItemEntrada->Options = ui::dgEditing | ui::dgTitles | ui::dgColLines | ui::dgRowLines;
    ui::Column& processo = grdProcessosItemEntrada->AddColumn("NUMERO_PROCESSO", "Processo", 150);
    // The number cannot be typed: it comes from the search behind the column's button, which also
    // sets the id that is stored.
    processo.ReadOnly = true;
    processo.ButtonStyleEllipsis = true;
    // These columns are filled from the chosen process, so they are read only and the amount is
    // the one column the user types in.
    for (auto [campo, titulo, largura] :
         {std::tuple{"DESCRICAO_TIPO_PROCESSO", "Tipo", 100}, std::tuple{"CODIGO_SUSPENSAO", "Código Indicativo", 110},
          std::tuple{"DESCRICAO_INDICATIVO_SUSPENSAO", "Indicativo de Suspensão", 170},
          std::tuple{"DATA_DECISAO", "Data Decisão", 90}})
        grdProcessosItemEntrada->AddColumn(campo, titulo, largura).ReadOnly = true;
    ui::Column& valor = grdProcessosItemEntrada->AddColumn("VALOR", "Valor Retido", 100);
    valor.Color = ui::clInfoBk;
    lblTotal = Cria<ui::Label>(this, this, "lblTotal", 560, 266, 180, 13);
    lblTotal->Caption = std::string();

    b_add_obj_custo_empenho = Cria<ui::SpeedButton>(this, this, "b_add_obj_custo_empenho", 6, 266, 80, 24);
    b_add_obj_custo_empenho->Caption = "Adiciona";
    b_exc_obj_custo_empenho = Cria<ui::SpeedButton>(this, this, "b_exc_obj_custo_empenho", 92, 266, 80, 24);
    b_exc_obj_custo_empenho->Caption = "Exclui   ";

    B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
    b_add_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_add_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_exc_obj_custo_empenhoClick(s); };
    grdProcessosItemEntrada->OnEditButtonClick = [this](ui::Component* s) {
        grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(s);
    };
    qryItemProcesso->AfterOpen = [this](db::Dataset& d) { qryItemProcessoAfterOpen(d); };
    qryItemProcesso->AfterInsert = [this](db::Dataset& d) { qryItemProcessoAfterInsert(d); };
    qryItemProcesso->BeforePost = [this](db::Dataset& d) { qryItemProcessoBeforePost(d); };
    qryItemProcesso->AfterPost = [this](db::Dataset& d) { qryItemProcessoAfterPost(d); };
    // Deleting shares the handler of posting, so a removed row is also written, committed and
    // taken out of the total.
    qryItemProcesso->AfterDelete = [this](db::Dataset& d) { qryItemProcessoAfterPost(d); };
}

TF_Nota_Entrada_Detalhe_Item_Processos::~TF_Nota_Entrada_Detalhe_Item_Processos() = default;

// The parameters are set while the query is closed and before it opens. Showing the form again
// reads the rows anew, and opening triggers the first total.
void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    qryItemProcesso->Close();
    qryItemProcesso->ParamByName("sequencial_item_entrada").SetAsFloat(FSequencialItemEntrada);
    qryItemProcesso->ParamByName("codigo_empresa").SetAsFloat(FCodigoEmpresa);
    qryItemProcesso->ParamByName("tipo").SetAsString(FTipo);
    qryItemProcesso->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterOpen(db::Dataset& DataSet) {
    // The mask splits the number into groups of 7, 2, 4, 1, 2 and 4 digits: 00012345520248260100
    // is shown as 0001234.55.2024.8.26.0100. It is set after opening, when the fields of the
    // result can be found.
    if (db::Field* f = DataSet.FindField("NUMERO_PROCESSO")) f->EditMask = "9999999\\.99\\.9999\\.9\\.99\\.9999;0;_";
    Totaliza();
}

// The key is taken from the sequence as soon as the row is inserted, so an abandoned row leaves a
// gap in the numbers. Item and type must match the query's filter, or the row would not come back
// on the next load.
void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterInsert(db::Dataset& DataSet) {
    DataSet.FieldByName("ID_ITEM_ENTRADA_PROCESSO").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_ITEM_ENTRADA_PROCESSO"));
    DataSet.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetAsFloat(FSequencialItemEntrada);
    DataSet.FieldByName("TIPO").SetAsString(FTipo);
}

// With a process chosen, 0 or a negative amount is refused and 0.01 passes; a row without a
// process number is not held to this. Abort stops the post and whatever asked for it, so adding
// another row or leaving the form stops there as well.
void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoBeforePost(db::Dataset& DataSet) {
    if (Numero(DataSet.FindField("VALOR")) <= 0 && !DataSet.FieldByName("NUMERO_PROCESSO").IsNull()) {
        ui::MessageDlg("O valor retido não foi informado", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterPost(db::Dataset&) { Aplica(); }

void TF_Nota_Entrada_Detalhe_Item_Processos::Aplica() {
    // Each change is its own command: written and committed at once (the
    // connection's mode must not decide whether a row survives).
    {
        TransacaoComando transacao(*qryItemProcesso->GetDatabase());
        qryItemProcesso->ApplyUpdates();
        transacao.Confirma();
    }
    // Runs after the commit and tells the cache that its changes are done; otherwise the next
    // Aplica would send them again. If writing fails, this line is not reached and the changes
    // stay pending.
    qryItemProcesso->CommitUpdates();
    Totaliza();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::Totaliza() {
    // Shows the sum with grouped thousands and two decimals, so 1234.5 reads R$ 1.234,50 with
    // Brazilian separators.
    lblTotal->Caption = rtl::FormatFloat("R$ ,0.00", valorTotalDosProcessos());
}

// Adds the amounts by walking the rows in memory, so 100 and 50.25 give 150.25 without asking the
// database. A closed query gives 0.
double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos() {
    db::Query& q = *qryItemProcesso;
    if (!q.Active()) return 0;
    double total = 0;
    // The walk moves the current row, so its key is remembered and located again afterwards;
    // otherwise the grid would jump to the end after each post. An empty list has no key to return
    // to.
    const rtl::Variant marca = q.FieldByName("ID_ITEM_ENTRADA_PROCESSO").Value();
    q.First();
    while (!q.Eof()) {
        total += Numero(q.FindField("VALOR"));
        q.Next();
    }
    if (!marca.IsNullOrEmpty()) q.Locate("ID_ITEM_ENTRADA_PROCESSO", marca);
    return total;
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_add_obj_custo_empenhoClick(ui::Component* Sender) {
    db::Query& q = *qryItemProcesso;
    // A row still being edited is posted first, through its amount check; if that refuses it, no
    // new row is added.
    if (q.Editing()) q.Post();
    q.Append();
    grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(
    ui::Component*) {
    db::Query& q = *qryItemProcesso;
    const rtl::Variant id = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #1757*/ S.ID_REINF_PROCESSO_SUSPENSAO \"ID\", P.NUMERO_PROCESSO \"Numero Processo\","
        " S.CODIGO_INDICATIVO_SUSPENSAO \"Indicativo Suspensão\","
        " DECODE(P.CODIGO_TIPO_PROCESSO, 1, 'Administrativo', 2, 'Judicial') \"Tipo Processo\","
        " P.INICIO_VALIDADE \"Inicio Validade\", P.FIM_VALIDADE \"Fim Validade\""
        " FROM KORVA_FIS.REINF_PROCESSO P, KORVA_FIS.REINF_PROCESSO_SUSPENSAO S"
        " WHERE S.ID_REINF_PROCESSO = P.ID_REINF_PROCESSO",
        1, 2, 1, pgWordSearch, "ID");
    // A cancelled search drops the row under edit: a row just added disappears, and an existing
    // one loses its unsaved changes.
    if (id.IsNullOrEmpty()) {
        if (q.Editing()) q.Cancel();
        return;
    }
    // From the column button the row may only be browsed and has to be opened; after Adiciona it
    // is already in insert and stays so.
    if (q.State() == db::dsBrowse) q.Edit();
    // The display columns are read here because they come from joined tables, and the grid would
    // otherwise show them only after a new load. A process type other than 1 or 2 gives a null
    // description.
    auto s = ConsultaAberta(
        "SELECT /*PRG #1757*/ P.NUMERO_PROCESSO, DECODE(P.CODIGO_TIPO_PROCESSO, 1, 'Administrativo', 2, 'Judicial')"
        " DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO, I.DESCRICAO, S.DATA_DECISAO FROM"
        " KORVA_FIS.REINF_PROCESSO_SUSPENSAO S INNER JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO ="
        " S.ID_REINF_PROCESSO LEFT JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO ="
        " S.CODIGO_INDICATIVO_SUSPENSAO WHERE S.ID_REINF_PROCESSO_SUSPENSAO = :id",
        {{"id", id.AsFloat()}});
    // The id is the link that gets stored; the fields after it are only for display. The row is
    // not posted here, so the amount can still be typed.
    q.FieldByName("ID_REINF_PROCESSO_SUSPENSAO").SetAsFloat(id.AsFloat());
    q.FieldByName("NUMERO_PROCESSO").SetValue(s->FieldByName("NUMERO_PROCESSO").Value());
    q.FieldByName("DESCRICAO_TIPO_PROCESSO").SetValue(s->FieldByName("DESCRICAO_TIPO_PROCESSO").Value());
    q.FieldByName("CODIGO_SUSPENSAO").SetValue(s->FieldByName("CODIGO_SUSPENSAO").Value());
    q.FieldByName("DESCRICAO_INDICATIVO_SUSPENSAO").SetValue(s->FieldByName("DESCRICAO").Value());
    q.FieldByName("DATA_DECISAO").SetValue(s->FieldByName("DATA_DECISAO").Value());
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_exc_obj_custo_empenhoClick(ui::Component*) {
    db::Query& q = *qryItemProcesso;
    if (q.IsEmpty()) return;
    // A row gone is gone from the table at once: the clerk confirms first.
    if (ui::MessageDlg("Confirma a exclusão do processo?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The delete event writes and commits this at once, so leaving the form does not undo it.
    q.Delete();
    if (grdProcessosItemEntrada->CanFocus()) grdProcessosItemEntrada->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick(ui::Component* Sender) {
    db::Query& q = *qryItemProcesso;
    // Posting comes before the result is set: if the amount is refused, the abort leaves the form
    // open with the row still in edit.
    if (q.Editing()) q.Post();
    ModalResult = ui::mrOk;
    TF_Single_Form5::B_SairClick(Sender);
}

}  // namespace korva
