#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/U_Transacao.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace desenho;

double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

// The item's rows of one kind, with their process and suspension, for the
// processes of the company or of its head office (a branch that is no
// affiliate sees its head office's; a company with a head office does not
// see its own).
const char* const kItemProcesso =
    "SELECT /*PRG #1757*/ IP.ID_ITEM_ENTRADA_PROCESSO, IP.SEQUENCIAL_ITEM_ENTRADA, IP.TIPO,"
    "       IP.ID_REINF_PROCESSO_SUSPENSAO, IP.VALOR, P.NUMERO_PROCESSO, TP.DESCRICAO DESCRICAO_TIPO_PROCESSO,"
    "       S.CODIGO_SUSPENSAO, ISU.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, S.DATA_DECISAO"
    "  FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO IP"
    "  LEFT JOIN KORVA_FIS.REINF_PROCESSO_SUSPENSAO S ON S.ID_REINF_PROCESSO_SUSPENSAO = IP.ID_REINF_PROCESSO_SUSPENSAO"
    "  LEFT JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO"
    "  LEFT JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO ISU ON ISU.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO"
    "  LEFT JOIN KORVA_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = P.CODIGO_TIPO_PROCESSO"
    " WHERE IP.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada AND IP.TIPO = :tipo"
    "   AND (P.ID_REINF_PROCESSO IS NULL OR P.CODIGO_EMPRESA IN ("
    "        SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"
    "         WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa AND NVL(F.COLIGADA, 0) = 0"
    "        UNION"
    "        SELECT E.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E"
    "         WHERE E.CODIGO_EMPRESA = :codigo_empresa"
    "           AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.FILIAL X WHERE X.CODIGO_EMPRESA_FILIAL = :codigo_empresa"
    "                              AND NVL(X.COLIGADA, 0) = 0 AND X.CODIGO_EMPRESA <> :codigo_empresa)))"
    " ORDER BY IP.ID_ITEM_ENTRADA_PROCESSO";

}  // namespace

TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(ui::Component* owner,
                                                                               double pSequencialItemEntrada,
                                                                               const std::string& pTipo,
                                                                               double pCodigoEmpresa)
    : TF_Single_Form5(owner),
      FSequencialItemEntrada(pSequencialItemEntrada),
      FCodigoEmpresa(pCodigoEmpresa),
      FTipo(pTipo) {
    Name = "F_Nota_Entrada_Detalhe_Item_Processos";
    Caption = "Valores não retidos por Processos Administrativos/Judiciais";
    SetBounds(0, 0, 820, 320);
    qryItemProcesso = CriaConsulta(this, "qryItemProcesso");
    qryItemProcesso->CachedUpdates = true;
    qryItemProcesso->SQL.SetText(kItemProcesso);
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
    updItemProcesso->DeleteSQL.Add(
        "DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO"
        " WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO");
    qryItemProcesso->UpdateObject = updItemProcesso.get();
    qryItemProcesso->AfterOpen = [this](db::Dataset& d) { qryItemProcessoAfterOpen(d); };
    qryItemProcesso->AfterInsert = [this](db::Dataset& d) { qryItemProcessoAfterInsert(d); };
    qryItemProcesso->BeforePost = [this](db::Dataset& d) { qryItemProcessoBeforePost(d); };
    qryItemProcesso->AfterPost = [this](db::Dataset&) { Aplica(); };
    qryItemProcesso->AfterDelete = [this](db::Dataset&) { Aplica(); };
    dsItemProcesso = std::make_unique<db::DataSource>(qryItemProcesso);
    dsItemProcesso->Name = "dsItemProcesso";

    ui::Panel* botoes = Botoes(this, this, "pnlBotoes",
                               {{"b_add_obj_custo_empenho", &b_add_obj_custo_empenho, "Adiciona"},
                                {"b_exc_obj_custo_empenho", &b_exc_obj_custo_empenho, "Exclui   "}});
    (void)botoes;
    ui::Panel* rodape = Painel(this, this, "pnlRodape", ui::Align::alBottom, 24);
    lblTotalRetido = Rotulo(this, rodape, "lblTotalRetido", "", 560, 5);
    grdProcessosItemEntrada = Grade(this, this, "grdProcessosItemEntrada", dsItemProcesso.get(),
                                    {{"NUMERO_PROCESSO", "Processo", 150},
                                     {"DESCRICAO_TIPO_PROCESSO", "Tipo", 100},
                                     {"CODIGO_SUSPENSAO", "Código Indicativo", 100},
                                     {"DESCRICAO_INDICATIVO_SUSPENSAO", "Indicativo de Suspensão", 180},
                                     {"DATA_DECISAO", "Data Decisão", 80},
                                     {"VALOR", "Valor Retido", 90}});
    grdProcessosItemEntrada->ReadOnly = false;
    for (int i = 0; i < grdProcessosItemEntrada->ColumnCount(); ++i) {
        ui::Column* c = grdProcessosItemEntrada->Columns(i);
        c->ReadOnly = c->FieldName != "VALOR";
        if (c->FieldName == "VALOR") c->Color = ui::clInfoBk;
        if (c->FieldName == "NUMERO_PROCESSO") c->ButtonStyleEllipsis = true;
    }
    grdProcessosItemEntrada->OnEditButtonClick = [this](ui::Component* s) {
        grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(s);
    };
    b_add_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_add_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_exc_obj_custo_empenhoClick(s); };
    B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_Nota_Entrada_Detalhe_Item_Processos::~TF_Nota_Entrada_Detalhe_Item_Processos() = default;

void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    qryItemProcesso->Close();
    qryItemProcesso->ParamByName("sequencial_item_entrada").SetAsFloat(FSequencialItemEntrada);
    qryItemProcesso->ParamByName("codigo_empresa").SetAsFloat(FCodigoEmpresa);
    qryItemProcesso->ParamByName("tipo").SetAsString(FTipo);
    qryItemProcesso->Open();
    AtualizaTotal();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterOpen(db::Dataset& d) {
    if (db::Field* f = d.FindField("NUMERO_PROCESSO")) f->EditMask = "9999999\\.99\\.9999\\.9\\.99\\.9999;0;_";
    if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = "R$ ,0.00";
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterInsert(db::Dataset& d) {
    d.FieldByName("ID_ITEM_ENTRADA_PROCESSO").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_ITEM_ENTRADA_PROCESSO"));
    d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetAsFloat(FSequencialItemEntrada);
    d.FieldByName("TIPO").SetAsString(FTipo);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoBeforePost(db::Dataset& d) {
    if (Num(d.FindField("VALOR")) <= 0 && !d.FieldByName("NUMERO_PROCESSO").IsNull()) {
        ui::MessageDlg("O valor retido não foi informado", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Processos::Aplica() {
    // Each change is committed at once (in the session's transaction when one is open).
    TransacaoComando transacao(*qryItemProcesso->GetDatabase());
    qryItemProcesso->ApplyUpdates();
    transacao.Confirma();
    qryItemProcesso->CommitUpdates();
    AtualizaTotal();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::AtualizaTotal() {
    lblTotalRetido->Caption = rtl::FormatFloat("R$ ,0.00", valorTotalDosProcessos());
}

double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos() {
    db::Query& q = *qryItemProcesso;
    if (!q.Active()) return 0;
    double total = 0;
    const db::Bookmark marca = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next()) total += Num(q.FindField("VALOR"));
    if (!q.IsEmpty()) q.GotoBookmark(marca);
    return total;
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_add_obj_custo_empenhoClick(ui::Component* Sender) {
    db::Query& q = *qryItemProcesso;
    if (Editando(q)) q.Post();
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
        1, 2, 1, pgWordSearch, "");
    if (id.IsNullOrEmpty()) {
        if (Editando(q)) q.Cancel();
        return;
    }
    db::Query s("Data_Base");
    s.SQL.Add("SELECT P.NUMERO_PROCESSO, DECODE(P.CODIGO_TIPO_PROCESSO, 1, 'Administrativo', 2, 'Judicial')"
              " DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO, I.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, S.DATA_DECISAO");
    s.SQL.Add("  FROM KORVA_FIS.REINF_PROCESSO_SUSPENSAO S");
    s.SQL.Add("  JOIN KORVA_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO");
    s.SQL.Add("  LEFT JOIN KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO");
    s.SQL.Add(" WHERE S.ID_REINF_PROCESSO_SUSPENSAO = :id");
    s.ParamByName("id").SetAsFloat(id.AsFloat());
    s.Open();
    if (!Editando(q)) q.Edit();
    q.FieldByName("ID_REINF_PROCESSO_SUSPENSAO").SetAsFloat(id.AsFloat());
    for (const char* c : {"NUMERO_PROCESSO", "DESCRICAO_TIPO_PROCESSO", "CODIGO_SUSPENSAO",
                          "DESCRICAO_INDICATIVO_SUSPENSAO", "DATA_DECISAO"})
        q.FieldByName(c).SetValue(s.IsEmpty() ? rtl::Variant(rtl::Null()) : s.FieldByName(c).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_exc_obj_custo_empenhoClick(ui::Component*) {
    db::Query& q = *qryItemProcesso;
    if (!q.Active() || q.IsEmpty()) return;
    if (ui::MessageDlg("Deseja excluir o processo selecionado?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    q.Delete();
    if (grdProcessosItemEntrada->CanFocus()) grdProcessosItemEntrada->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick(ui::Component* Sender) {
    if (qryItemProcesso->State() == db::dsEdit || qryItemProcesso->State() == db::dsInsert) qryItemProcesso->Post();
    ModalResult = ui::mrOk;
    TF_Single_Form5::B_SairClick(Sender);
}

}  // namespace korva
