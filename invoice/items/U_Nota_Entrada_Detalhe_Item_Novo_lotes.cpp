// The batches of an item (tab "Lote Validade"): each batch change is written
// at once, in its own transaction; the close checks that the batches, in the
// stock unit, add up to the item's stock quantity.
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

using desenho::Cria;

namespace {

const char* const kModificaCompleto =
    "UPDATE /*PRG #1757*/ KORVA_MAT.LOTE_VALIDADE SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,"
    " QUANTIDADE = :QUANTIDADE, DATA_VALIDADE = :DATA_VALIDADE, NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA,"
    " DOCUMENTO = :DOCUMENTO, REFERENCIA = :REFERENCIA, REFERENCIA2 = :REFERENCIA2"
    " WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE";
const char* const kModificaValidade =
    "UPDATE /*PRG #1757*/ KORVA_MAT.LOTE_VALIDADE SET DATA_VALIDADE = :DATA_VALIDADE"
    " WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE";

// The batch grid's refusal: the message, the column to correct, the post abandoned.
[[noreturn]] void Recusa(ui::DBGrid* grade, const std::string& texto, int coluna) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
    grade->SelectedIndex = coluna;
    rtl::Abort();
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaLotes() {
    Q_LoteValidade = CriaConsulta(this, "Q_LoteValidade");
    Q_LoteValidade->CachedUpdates = true;
    for (const char* l :
         {"SELECT /*PRG #1757*/ LV.ID_LOTE_VALIDADE, LV.SEQUENCIAL_ITEM_ENTRADA, LV.SEQUENCIAL_PRODUTO, LV.QUANTIDADE,",
          "       LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA, LV.DOCUMENTO, LV.REFERENCIA, LV.REFERENCIA2,",
          "       LV.ID_ITEM_COMPRA, LV.ID_DEVOLUCAO_CLIENTE_ITEM, LV.ETIQUETA_IMPRESSA,",
          "       PR.CODIGO_PRODUTO, PR.DESCRICAO, UM.DESCRICAO DESCRICAO_UNIDADE_MEDIDA",
          "  FROM KORVA_MAT.LOTE_VALIDADE LV",
          "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO",
          "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA",
          " WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
          "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T",
          "                    WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE",
          "                      AND T.SEQUENCIAL_ITEM_ENTRADA = LV.SEQUENCIAL_ITEM_ENTRADA)",
          "UNION ALL",
          "SELECT LV.ID_LOTE_VALIDADE, T.SEQUENCIAL_ITEM_ENTRADA, LV.SEQUENCIAL_PRODUTO, T.QUANTIDADE,",
          "       LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA, LV.DOCUMENTO, LV.REFERENCIA, LV.REFERENCIA2,",
          "       LV.ID_ITEM_COMPRA, LV.ID_DEVOLUCAO_CLIENTE_ITEM, LV.ETIQUETA_IMPRESSA,",
          "       PR.CODIGO_PRODUTO, PR.DESCRICAO, UM.DESCRICAO DESCRICAO_UNIDADE_MEDIDA",
          "  FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T",
          "  JOIN KORVA_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE",
          "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO",
          "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA",
          " WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
          " ORDER BY 1"})
        Q_LoteValidade->SQL.Add(l);
    Upd_LoteValidade = std::make_unique<db::UpdateSql>();
    Upd_LoteValidade->Name = "Upd_LoteValidade";
    Upd_LoteValidade->InsertSQL.Add(
        "INSERT /*PRG #1757*/ INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA,"
        " SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, REFERENCIA, REFERENCIA2)"
        " VALUES (:ID_LOTE_VALIDADE, :SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :DATA_VALIDADE,"
        " :NUMERO_LOTE_FABRICA, :DOCUMENTO, :REFERENCIA, :REFERENCIA2)");
    Upd_LoteValidade->DeleteSQL.Add(
        "DELETE /*PRG #1757*/ FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE");
    Upd_LoteValidade->ModifySQL.Add(kModificaCompleto);
    Q_LoteValidade->UpdateObject = Upd_LoteValidade.get();
    Q_TotalLote = CriaConsulta(this, "Q_TotalLote");
    for (const char* l :
         {"SELECT /*PRG #1757*/ NVL(SUM(KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(",
          "           X.SEQUENCIAL_PRODUTO, X.QUANTIDADE)), 0) QUANTIDADE",
          "  FROM (SELECT LV.SEQUENCIAL_PRODUTO, LV.QUANTIDADE FROM KORVA_MAT.LOTE_VALIDADE LV",
          "         WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
          "           AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T",
          "                            WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE",
          "                              AND T.SEQUENCIAL_ITEM_ENTRADA = LV.SEQUENCIAL_ITEM_ENTRADA)",
          "        UNION ALL",
          "        SELECT LV.SEQUENCIAL_PRODUTO, T.QUANTIDADE FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T",
          "          JOIN KORVA_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE",
          "         WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA) X"})
        Q_TotalLote->SQL.Add(l);
    DS_LoteValidade = Fonte(Q_LoteValidade, "DS_LoteValidade");
    DS_TotalLote = Fonte(Q_TotalLote, "DS_TotalLote");

    b_AdicionaLote = Cria<ui::SpeedButton>(this, TabLoteValidade, "b_AdicionaLote", 6, 4, 80, 22);
    b_AdicionaLote->Caption = "Adiciona";
    b_ModificaLote = Cria<ui::SpeedButton>(this, TabLoteValidade, "b_ModificaLote", 90, 4, 80, 22);
    b_ModificaLote->Caption = "Modifica";
    b_ExcluiLote = Cria<ui::SpeedButton>(this, TabLoteValidade, "b_ExcluiLote", 174, 4, 80, 22);
    b_ExcluiLote->Caption = "Exclui";
    ui::Label* total = Cria<ui::Label>(this, TabLoteValidade, "lblTotalLote", 600, 8, 90, 13);
    total->Caption = "Total do Lote";
    DBTxtTotalLote = Cria<ui::DBText>(this, TabLoteValidade, "DBTxtTotalLote", 690, 8, 100, 13);
    DBTxtTotalLote->DataSource = DS_TotalLote;
    DBTxtTotalLote->DataField = "QUANTIDADE";
    DBGrid2 = Cria<ui::DBGrid>(this, TabLoteValidade, "DBGrid2", 6, 30, 880, 230);
    DBGrid2->DataSource = DS_LoteValidade;
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
        bool leitura;
    };
    for (const Coluna& c : {Coluna{"ID_LOTE_VALIDADE", "Nº Lote", 60, true}, Coluna{"CODIGO_PRODUTO", "Código", 60, true},
                            Coluna{"DESCRICAO", "Produto", 200, true},
                            Coluna{"DESCRICAO_UNIDADE_MEDIDA", "Unidade", 70, false},
                            Coluna{"QUANTIDADE", "Qtde", 80, false}, Coluna{"DATA_VALIDADE", "Validade", 80, false},
                            Coluna{"NUMERO_LOTE_FABRICA", "N° Lote Fábrica", 100, false},
                            Coluna{"DOCUMENTO", "At./Cert.", 80, false}, Coluna{"REFERENCIA", "Pureza", 60, false},
                            Coluna{"REFERENCIA2", "Germinação", 70, false}}) {
        ui::Column& col = DBGrid2->AddColumn(c.campo, c.titulo, c.largura);
        col.ReadOnly = c.leitura;
    }
    PopupMenuLote = new ui::PopupMenu(this);
    PopupMenuLote->Name = "PopupMenuLote";
    MenuItem1 = PopupMenuLote->AddItem("MenuItem1", "Adiciona", 0, [this](ui::Component*) {
        if (b_AdicionaLote->Enabled()) b_AdicionaLote->Click();
    });
    MenuItem2 = PopupMenuLote->AddItem("MenuItem2", "Exclui", 0, [this](ui::Component*) {
        if (b_ExcluiLote->Enabled()) b_ExcluiLote->Click();
    });
    DBGrid2->PopupMenu = PopupMenuLote;

    b_AdicionaLote->OnClick = [this](ui::Component* s) { b_AdicionaLoteClick(s); };
    b_ModificaLote->OnClick = [this](ui::Component* s) { b_ModificaLoteClick(s); };
    b_ExcluiLote->OnClick = [this](ui::Component* s) { b_ExcluiLoteClick(s); };
    DBGrid2->OnColExit = [this](ui::Component* s) { DBGrid2ColExit(s); };
    Q_LoteValidade->BeforeInsert = [this](db::Dataset& d) { Q_LoteValidadeBeforeInsert(d); };
    Q_LoteValidade->AfterOpen = [this](db::Dataset& d) { Q_LoteValidadeAfterOpen(d); };
    Q_LoteValidade->AfterInsert = [this](db::Dataset& d) { Q_LoteValidadeAfterOpen(d); };
    Q_LoteValidade->BeforePost = [this](db::Dataset& d) { Q_LoteValidadeBeforePost(d); };
    Q_LoteValidade->AfterPost = [this](db::Dataset& d) { Q_LoteValidadeAfterPost(d); };
    Q_LoteValidade->AfterDelete = [this](db::Dataset& d) { Q_LoteValidadeAfterDelete(d); };
    Q_TotalLote->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("QUANTIDADE")) f->DisplayFormat = "###,###,##0.000";
    };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraLotesPorOrigem(bool somenteValidade) {
    for (ui::SpeedButton* b : {b_AdicionaLote, b_ExcluiLote}) b->Enabled = !somenteValidade;
    b_ModificaLote->Enabled = true;
    for (int i = 0; i < DBGrid2->ColumnCount(); ++i) DBGrid2->Columns(i)->ReadOnly = somenteValidade ? i != 5 : i < 3;
    Upd_LoteValidade->ModifySQL.Clear();
    Upd_LoteValidade->ModifySQL.Add(somenteValidade ? kModificaValidade : kModificaCompleto);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreLotes() {
    const rtl::Variant chave = Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value();
    for (db::Query* q : {Q_LoteValidade, Q_TotalLote}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_ITEM_ENTRADA").Value = chave;
        q->Open();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterOpen(db::Dataset& d) {
    if (db::Field* f = d.FindField("QUANTIDADE")) f->DisplayFormat = "###,###,##0.000";
    if (db::Field* f = d.FindField("DATA_VALIDADE")) f->EditMask = "!99/99/0000;1;_";
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforeInsert(db::Dataset&) {
    if (Q_LoteValidade->Tag == 0) rtl::Abort();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforePost(db::Dataset& d) {
    if (!ClickAdiciona) {
        if (Numero(d.FindField("QUANTIDADE")) == 0) Recusa(DBGrid2, "Quantidade do Lote não pode ser zero! ", 4);
        if (d.FieldByName("DATA_VALIDADE").IsNull()) Recusa(DBGrid2, "Data de Validade não pode ser nula! ", 5);
        if (rtl::Trim(d.FieldByName("NUMERO_LOTE_FABRICA").AsString()).empty())
            Recusa(DBGrid2, "Número do Lote não pode ser nulo! ", 6);
        if (d.FieldByName("DATA_VALIDADE").AsDateTime() <= DataHoraServidor())
            Recusa(DBGrid2, "Data de Validade tem que ser maior que a Data Atual !", 5);
    }
    if (d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").IsNull()) {
        ui::MessageDlg("Sequencial Item Entrada não pode ser nulo !", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

// The batches' cached changes stored in a command of their own, then taken as stored.
static void AplicaLotes(db::Query& lotes) {
    EmTransacao(*lotes.GetDatabase(), [&lotes] { lotes.ApplyUpdates(); });
    lotes.CommitUpdates();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterPost(db::Dataset& d) {
    if (d.FieldByName("CODIGO_PRODUTO").IsNull()) {
        d.Delete();
        rtl::Abort();
    }
    AplicaLotes(*Q_LoteValidade);
    Q_TotalLote->Close();
    Q_TotalLote->Open();
    if (Numero(Q_TotalLote->FindField("QUANTIDADE")) > Numero(Item().FindField("QUANTIDADE_UND"))) {
        ui::MessageDlg("Quantidade do Lote não pode ser maior que a Quantidade da Nota !", ui::MsgDlgType::mtError,
                       ui::mbOK);
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterDelete(db::Dataset&) {
    AplicaLotes(*Q_LoteValidade);
}

// The item is stored before its batches, so that they have its key.
static void GravaItemAntes(TF_Nota_Entrada_Detalhe_Item_Novo& f) {
    f.Grava();
    if (f.MainTable->State() == db::dsBrowse) f.MainTable->Edit();
    f.Q_LoteValidade->Tag = 1;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl1Change(ui::Component* Sender) {
    if (PageControl1->ActivePage() == TabSheet1) TabSheet1Enter(Sender);
    if (PageControl1->ActivePage() == TabSheet2) TabSheet2Show(Sender);
    if (Item().State() == db::dsInsert) GravaItemAntes(*this);
    if (PageControl1->ActivePage() != TabLoteValidade || !LoteVisivel()) return;
    DBGrid2->Enabled = true;
    const bool origemR = rtl::Trim(Cabecalho().FieldByName("ORIGEM").AsString()) == "R";
    for (ui::SpeedButton* b : {b_AdicionaLote, b_ModificaLote, b_ExcluiLote}) b->Enabled = !origemR;
    ReabreLotes();
    if (!Q_LoteValidade->IsEmpty()) return;
    // The server proposes the item's batches once, in a transaction of this
    // command: the proposal commits nothing else that is pending.
    EmTransacao(*Q_LoteValidade->GetDatabase(), [this] {
        ExecutaComando("BEGIN /*PRG #1757*/\n"
                       " korva_mat.pkg_lote_validade.gera_lote_validade(:sequencial_item,:codigo_material);\n"
                       "END;",
                       {{"sequencial_item", Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()},
                        {"codigo_material", Item().FieldByName("CODIGO_MATERIAL").Value()}});
    });
    ReabreLotes();
    if (!Q_LoteValidade->IsEmpty() && DBGrid2->CanFocus()) {
        DBGrid2->SetFocus();
        DBGrid2->SelectedIndex = 0;
    }
}

double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeProdutosCaixaUnitaria() {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ count(pr.sequencial_produto) \"Produto\"\n"
        "  FROM korva_mat.material M, korva_ven.produto PR, korva_ven.produto P\n"
        " WHERE m.codigo_unidade_medida = p.codigo_unidade_medida AND p.quantidade_caixa = 1\n"
        "   AND m.codigo_material = pr.codigo_material AND pr.codigo_material = p.codigo_material\n"
        "   AND pr.codigo_material = :p_codigo_material",
        {{"p_codigo_material", Item().FieldByName("CODIGO_MATERIAL").Value()}});
    return q->Fields(0).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaLoteClick(ui::Component*) {
    ClickAdiciona = true;
    Nota().editorItem.ClickAdiciona = true;
    if (Item().Editing()) GravaItemAntes(*this);
    const bool todos = QuantidadeProdutosCaixaUnitaria() <= 1;
    const std::string sql =
        todos ? "SELECT /*PRG #1757*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\","
                " U.DESCRICAO \"Unidade Medida\" FROM korva_ven.produto P"
                " JOIN korva_mat.unidade_medida U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA"
                " WHERE p.codigo_material = :material AND p.descricao like :wordsearch"
              : "SELECT /*PRG #1757*/ PR.CODIGO_PRODUTO \"Codigo\", PR.DESCRICAO \"Descrição\","
                " U.DESCRICAO \"Unidade Medida\" FROM korva_ven.produto PR, korva_mat.material M,"
                " korva_mat.unidade_medida U WHERE M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL"
                " AND U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA"
                " AND m.codigo_unidade_medida <> pr.codigo_unidade_medida"
                " AND pr.codigo_material = :material AND pr.descricao like :wordsearch";
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.Clear();
    F_PesquisaGlobal->Query->SQL.Add(sql);
    F_PesquisaGlobal->Query->ParamByName("material").Value = Item().FieldByName("CODIGO_MATERIAL").Value();
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant codigo = F_PesquisaGlobal->Open();
    if (!codigo.IsNullOrEmpty()) {
        auto p = ConsultaAberta(
            "SELECT /*PRG #1757*/ P.Sequencial_Produto, P.Codigo_Produto, P.Descricao,\n"
            "       U.Descricao Descricao_Unidade, korva_mat.sq_lote_validade.NEXTVAL ID_Lote_Validade\n"
            "  FROM Korva_Ven.Produto P, Korva_Mat.Unidade_Medida U\n"
            " WHERE P.Codigo_Produto = :Codigo_Produto AND U.Codigo_Unidade_Medida = P.Codigo_Unidade_Medida",
            {{"Codigo_Produto", codigo}});
        if (!p->IsEmpty()) {
            db::Query& l = *Q_LoteValidade;
            l.Append();
            l.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
            l.FieldByName("ID_LOTE_VALIDADE").SetValue(p->FieldByName("ID_Lote_Validade").Value());
            l.FieldByName("SEQUENCIAL_PRODUTO").SetValue(p->FieldByName("Sequencial_Produto").Value());
            l.FieldByName("CODIGO_PRODUTO").SetValue(p->FieldByName("Codigo_Produto").Value());
            l.FieldByName("DESCRICAO").SetValue(p->FieldByName("Descricao").Value());
            l.FieldByName("DESCRICAO_UNIDADE_MEDIDA").SetValue(p->FieldByName("Descricao_Unidade").Value());
            l.FieldByName("QUANTIDADE").SetAsFloat(0);
            l.Post();
            ReabreLotes();
            if (l.Locate("CODIGO_PRODUTO", codigo)) l.Edit();
            l.Last();
            if (DBGrid2->CanFocus()) DBGrid2->SetFocus();
        }
    }
    if (!Q_LoteValidade->IsEmpty()) DBGrid2->SelectedIndex = 4;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ModificaLoteClick(ui::Component*) {
    ClickAdiciona = false;
    Nota().editorItem.ClickAdiciona = false;
    if (!Q_LoteValidade->IsEmpty()) Q_LoteValidade->Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiLoteClick(ui::Component*) {
    if (Q_LoteValidade->IsEmpty()) return;
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    Q_LoteValidade->Delete();
    Q_TotalLote->Close();
    Q_TotalLote->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBGrid2ColExit(ui::Component*) {
    db::Query& l = *Q_LoteValidade;
    if (l.IsEmpty()) return;
    const int coluna = DBGrid2->SelectedIndex();
    const bool editando = l.Editing();
    if (coluna == 6 || coluna == 9) {
        if (l.FieldByName("CODIGO_PRODUTO").IsNull()) {
            l.Delete();
            return;
        }
        if (editando) l.Post();
    } else if ((coluna == 4 || coluna == 5) && l.State() == db::dsEdit && !l.FieldByName("DATA_VALIDADE").IsNull() &&
               !l.FieldByName("QUANTIDADE").IsNull() && !l.FieldByName("NUMERO_LOTE_FABRICA").IsNull()) {
        l.Post();
    }
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaLotesAoFechar(bool avisa) {
    if (!LoteVisivel()) return true;
    Q_TotalLote->Close();
    Q_TotalLote->ParamByName("SEQUENCIAL_ITEM_ENTRADA").Value = Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value();
    Q_TotalLote->Open();
    if (Numero(Q_TotalLote->FindField("QUANTIDADE")) != Numero(Item().FindField("QUANTIDADE_UND"))) {
        if (avisa)
            ui::MessageDlg("Quantidade da Nota divergente da Quantidade do Lote!", ui::MsgDlgType::mtError, ui::mbOK);
        if (Item().State() == db::dsBrowse) Item().Edit();
        return false;
    }
    if (Q_LoteValidade->Active() && Q_LoteValidade->Editing())
        Q_LoteValidade->Post();
    EmTransacao(*Q_LoteValidade->GetDatabase(), [this] {
        ExecutaComando("DELETE /*PRG #1757*/ FROM KORVA_MAT.LOTE_VALIDADE\n"
                       " WHERE QUANTIDADE = 0 AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
                       {{"SEQUENCIAL_ITEM_ENTRADA", Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()}});
    });
    return true;
}

}  // namespace korva
