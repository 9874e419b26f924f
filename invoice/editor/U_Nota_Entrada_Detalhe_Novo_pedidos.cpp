// The invoice editor's purchase orders (the box in the header's right part),
// the equipment history of the invoice's assets and the import invoices
// that carry its expenses. Order and import-invoice rows are written as soon
// as they are posted or deleted, not at the editor's save.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Shown in two places: before the order dialog opens and again when the order row is posted.
constexpr const char* kVariasOrdens =
    "Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra "
    "para a mesma nota fiscal. Por favor verifique.";

// The register's parameter: several orders for one invoice (1) or one only (0).
bool PermiteVariasOrdens(db::Query& cabecalho) {
    // The lookup uses the company of the header's current record and runs again on each call, so a
    // changed company or parameter takes effect at the next check.
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "PERMITE_VARIAS_ORDENS_COMPRA",
                                           "CODIGO_EMPRESA", "", cabecalho.FieldByName("CODIGO_EMPRESA").Value());
    // A company with no stored parameter may have several orders; a stored 0 is what forbids them.
    return v.IsNullOrEmpty() || v.AsInteger() != 0;
}

// A list whose rows are stored as soon as they are posted or deleted.
void GravaAoPostar(db::Query* q) {
    // ApplyUpdates sends the cached change to the database and CommitUpdates then clears it from
    // the cache, so the order matters: the cache must not be emptied before the rows were written.
    // The handler works on the captured q, not on the dataset it is passed.
    auto grava = [q](db::Dataset&) {
        if (!q->UpdatesPending()) return;
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    // Plain assignment replaces an earlier AfterPost or AfterDelete handler of the query, so other
    // handlers for these events have to be chained, not set beforehand.
    q->AfterPost = grava;
    q->AfterDelete = grava;
}

}  // namespace

// Returns the one data source kept for a query, creating it at the first request. Grids asking for
// the same query therefore share a source and its events.
db::DataSource* TF_Nota_Entrada_Detalhe_Novo::FonteDe(db::Query* consulta) {
    for (const auto& f : fontes)
        if (f->DataSet() == consulta) return f.get();
    // The vector holds unique_ptr, so the form owns the source and the raw pointer handed out
    // stays good when the vector grows. Callers must not delete it.
    fontes.push_back(std::make_unique<db::DataSource>(consulta));
    fontes.back()->Name = "DS_" + consulta->Name;
    return fontes.back().get();
}

// Gives the tax number the order search compares suppliers with: the head office's when the header
// has one, else the supplier's own. A CGC_MATRIZ of blanks counts as missing because it is trimmed
// first.
std::string TF_Nota_Entrada_Detalhe_Novo::CnpjReferencia() const {
    const std::string matriz = rtl::Trim(MainTable->FieldByName("CGC_MATRIZ").AsString());
    return matriz.empty() ? MainTable->FieldByName("CGC_FORNECEDOR").AsString() : matriz;
}

// Stores the header before a dependent row is written, since those rows carry its key. When the
// header cannot be put into edit nothing is saved, and the callers go on regardless.
void TF_Nota_Entrada_Detalhe_Novo::GravaCabecalhoLista() {
    if (!EditaCabecalho()) return;
    Grava();
    // Saving may leave the header in browse state; it is put back into edit so that the user and
    // later field assignments can go on changing it.
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

// Wires the three lists of this part: orders, equipment history and import invoices. For each it
// connects buttons, new-record defaults and the check before posting. The queries and buttons must
// already exist when it runs, as they are used without a null test.
void TF_Nota_Entrada_Detalhe_Novo::LigaPedidos() {
    using namespace desenho;
    grpOrdemCompra->Height = 110;
    view_OC = Grade(this, grpOrdemCompra, "view_OC", FonteDe(Q_Ordem_Compra_Entregue),
                    {{"NUMERO_ORDEM", "Ordem", 80},
                     {"DATA_EMISSAO", "Emissão", 75},
                     {"VALOR_TOTAL", "Valor", 90},
                     {"PRAZO_PAGAMENTO", "Prazo Pagamento", 160}});
    // The grid takes the lower 64 of the box's height of 110, which leaves the upper part for the
    // order buttons.
    view_OC->Align = ui::Align::alBottom;
    view_OC->Height = 64;
    view_OC->PopupMenu = PopupMenu2;
    // An order row is added or removed, not modified, so the shared popup loses that entry. Both
    // properties are cleared so that its shortcut does not stay active behind the hidden item.
    Modifica1->Visible = false;
    Modifica1->Enabled = false;
    b_add_ordem->OnClick = [this](ui::Component* s) { b_add_ordemClick(s); };
    b_exclui_ordem->OnClick = [this](ui::Component* s) { b_exclui_ordemClick(s); };
    // The menu items click the buttons instead of calling the handlers, so both ways in run the
    // same code.
    Adiciona1->OnClick = [this](ui::Component*) { b_add_ordem->Click(); };
    Exclui1->OnClick = [this](ui::Component*) { b_exclui_ordem->Click(); };
    // A new order row gets the invoice key here; without it the row would not belong to any
    // invoice.
    Q_Ordem_Compra_Entregue->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    };
    // The check runs before the post and GravaAoPostar writes after it, so a row refused by the
    // check does not reach the database.
    Q_Ordem_Compra_Entregue->BeforePost = [this](db::Dataset& d) { Q_Ordem_Compra_EntregueBeforePost(d); };
    GravaAoPostar(Q_Ordem_Compra_Entregue);
    F_Nota_Entrada_Detalhe_Ordem_Novo = new TF_Nota_Entrada_Detalhe_Ordem_Novo(this, this);

    // Equipment history.
    b_add_equipamento->OnClick = [this](ui::Component* s) { b_AdicionaHistoricoClick(s); };
    b_exclui_equipamento->OnClick = [this](ui::Component* s) { b_ExcluiHistoricoClick(s); };
    // The history grid has its own menu with Ins, Enter and Ctrl+Del. Adding and deleting go
    // through the buttons, while modifying has no button and calls its handler directly, as a
    // double click does.
    PopupMenu9 = new ui::PopupMenu(this);
    PopupMenu9->Name = "PopupMenu9";
    PopupMenu9->AddItem("Adiciona9", "Adiciona", ui::TextToShortCut("Ins"),
                        [this](ui::Component*) { b_add_equipamento->Click(); });
    PopupMenu9->AddItem("Modifica9", "Modifica", ui::VK_RETURN, [this](ui::Component* s) { b_ModificaHistClick(s); });
    PopupMenu9->AddItem("Exclui9", "Exclui", ui::TextToShortCut("Ctrl+Del"),
                        [this](ui::Component*) { b_exclui_equipamento->Click(); });
    GrHistoricoEquip->PopupMenu = PopupMenu9;
    GrHistoricoEquip->OnDblClick = [this](ui::Component* s) { b_ModificaHistClick(s); };
    // The history row takes its own key from a sequence as soon as it is created, so the number is
    // used up even if the user then cancels.
    Q_HistoricoEquip->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
        d.FieldByName("ID_HISTORICO_NOTA_EQUIPAMENTO")
            .SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO"));
    };
    // This list gets the check but no GravaAoPostar here, unlike orders and import invoices, so
    // posting a row does not by itself apply it through this wiring.
    Q_HistoricoEquip->BeforePost = [this](db::Dataset& d) { Q_HistoricoEquipBeforePost(d); };
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = new TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(this, this);

    // Import invoices, typed in the grid.
    b_add_invoice->OnClick = [this](ui::Component* s) { SpeedButton4Click(s); };
    b_exclui_invoice->OnClick = [this](ui::Component* s) { SpeedButton6Click(s); };
    // The button stands in for a lookup: the user types in the grid and this fills the current row
    // from the invoice search.
    auto* numero = Botao(this, pnBotoesInvoice, "b_numero_invoice", "Nº Invoice", "Pesquisa o número da invoice (F3)",
                         4, 56, 88);
    numero->OnClick = [this](ui::Component* s) { NumeroInvoiceClick(s); };
    GrInvoice->ReadOnly = false;
    // Both keys are set at creation because the duplicate check before posting compares the row's
    // own id with those already stored.
    Q_NotaEntradaInvoice->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
        d.FieldByName("ID_NOTA_ENTRADA_INVOICE").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_INVOICE"));
    };
    Q_NotaEntradaInvoice->BeforePost = [this](db::Dataset& d) { Q_NotaEntradaInvoiceBeforePost(d); };
    GravaAoPostar(Q_NotaEntradaInvoice);
}

// One sales invoice is listed once per incoming invoice: a second row of it is dropped.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceBeforePost(db::Dataset& d) {
    // While the invoice tab is hidden the duplicate check is skipped and the row posts as it is.
    if (!TabInvoice->TabVisible()) return;
    const rtl::Variant vezes =
        ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM korva_mat.nota_entrada_invoice\n"
                      " WHERE sequencial_nota_entrada = :sequencial_nota_entrada AND id_invoice = :id_invoice\n"
                      "   AND id_nota_entrada_invoice <> :id_nota_entrada_invoice",
                      {{"sequencial_nota_entrada", d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
                       {"id_invoice", d.FieldByName("ID_INVOICE").Value()},
                       {"id_nota_entrada_invoice", d.FieldByName("ID_NOTA_ENTRADA_INVOICE").Value()}});
    // The count leaves out the row itself by its id, so editing a stored row does not collide with
    // its own record. With invoice 50 already stored under id 7, a new row id 8 for invoice 50
    // counts 1 and is refused; reposting id 7 counts 0.
    if (Numero(vezes) == 0) return;
    ui::MessageDlg("Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    // The state must be read before Cancel, which ends the insert or edit and with it the
    // difference between the two cases.
    const bool nova = d.State() == db::dsInsert;
    d.Cancel();
    // Cancel alone makes an inserted row disappear. An edited row comes back with its old values,
    // so it is deleted as well, and AfterDelete stores that deletion at once.
    if (!nova && !d.IsEmpty()) d.Delete();
    // Abort raises the silent exception that stops the pending post; the user has already seen the
    // message.
    rtl::Abort();
}

// ---------------------------------------------------------------- purchase orders

void TF_Nota_Entrada_Detalhe_Novo::b_add_ordemClick(ui::Component*) {
    // Adds an order in a fixed sequence: confirm if items exist, store the header, refuse a second
    // order, open the dialog, then have the totals worked out and the header stored again.
    if (!b_add_ordem->Enabled()) return;
    auto itens = ConsultaAberta(
        "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.ITEM_ENTRADA\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
        {{"sequencial_nota_entrada", Chave()}});
    // With no items the question is skipped, because the test stops at the count. Any answer but
    // yes leaves before anything has been saved.
    if (itens->FieldByName("QUANTIDADE").AsInteger() > 0 &&
        ui::MessageDlg("Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    GravaCabecalhoLista();
    // An early refusal based on the loaded list, so the user does not fill in the dialog for
    // nothing. The check before posting repeats it against the database, which also covers a list
    // that is not open.
    if (!PermiteVariasOrdens(*MainTable) && Q_Ordem_Compra_Entregue->Active() &&
        !Q_Ordem_Compra_Entregue->IsEmpty())
        Recusa(kVariasOrdens, ui::MsgDlgType::mtError);
    // The list is opened on the invoice's current key before the dialog inserts into it.
    ReabreComChave(Q_Ordem_Compra_Entregue);
    F_Nota_Entrada_Detalhe_Ordem_Novo->NovoRegistro(Q_Ordem_Compra_Entregue);
    // Runs the exit handler of the products total as if the user had left the field, so whatever
    // hangs on that total, such as the recalculation of the items, also follows an order added
    // through the dialog.
    if (DBEdtTotalProdutos->OnExit) DBEdtTotalProdutos->OnExit(DBEdtTotalProdutos);
    GravaCabecalhoLista();
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_ordemClick(ui::Component*) {
    if (!b_exclui_ordem->Enabled() || !Q_Ordem_Compra_Entregue->Active() || Q_Ordem_Compra_Entregue->IsEmpty())
        return;
    // The deletion reaches the database through the query's AfterDelete handler, without a save of
    // the header.
    F_Nota_Entrada_Detalhe_Ordem_Novo->ExcluiRegistro(Q_Ordem_Compra_Entregue);
}

// Checks an order row and completes it from the order itself. The steps after each Recusa rely on
// it not returning: the fields of the order found are read without another test for an empty
// result.
void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueBeforePost(db::Dataset& linha) {
    if (!PermiteVariasOrdens(*MainTable) && !linha.FieldByName("NUMERO_ORDEM").IsNull()) {
        auto ja = ConsultaAberta(
            "SELECT /*PRG #1754*/ 1 FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE V\n"
            " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
            {{"sequencial_nota_entrada", Chave()}});
        if (!ja->IsEmpty()) Recusa(kVariasOrdens, ui::MsgDlgType::mtError);
    }
    // A row without an order number is dropped without a message.
    if (linha.FieldByName("NUMERO_ORDEM").IsNull()) rtl::Abort();
    db::Query o("Data_Base");
    // The document number alone does not identify an order, so the supplier must match too: the
    // same tax number, a supplier under the same head office, the head office itself, or a branch
    // of the number given.
    o.SQL.SetText(
        "SELECT /*PRG #1754*/ O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA, O.CODIGO_EMPENHO, O.DATA_EMISSAO,\n"
        "       SUBSTR(KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA,\n"
        "              O.ANO_ORDEM_COMPRA), 1, 40) PRAZO_PAGAMENTO\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA O\n"
        " WHERE TRIM(O.NUMERO_ORDEM) = TRIM(:numero_ordem)\n"
        "   AND O.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
        "        WHERE F.CGC = :fornecedor\n"
        "           OR F.CGC_MATRIZ IN (SELECT R.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR R WHERE R.CGC = :fornecedor)\n"
        "           OR F.CGC IN (SELECT R.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR R WHERE R.CGC = :fornecedor)\n"
        "           OR F.CGC_MATRIZ = :fornecedor)");
    // A row that was typed by hand has no order key yet and is searched by document number and
    // supplier alone.
    if (!linha.FieldByName("NUMERO_ORDEM_COMPRA").IsNull()) {
        // The order the picker found, among orders of the same document number.
        o.SQL.Add("   AND O.ANO_ORDEM_COMPRA = :ano AND O.NUMERO_ORDEM_COMPRA = :ordem");
        o.ParamByName("ano").Value = linha.FieldByName("ANO_ORDEM_COMPRA").Value();
        o.ParamByName("ordem").Value = linha.FieldByName("NUMERO_ORDEM_COMPRA").Value();
    }
    o.ParamByName("numero_ordem").Value = linha.FieldByName("NUMERO_ORDEM").Value();
    o.ParamByName("fornecedor").SetAsString(CnpjReferencia());
    o.Open();
    if (o.IsEmpty())
        Recusa("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !", ui::MsgDlgType::mtError);
    // The key, commitment code and payment terms are copied from the order found, so what the row
    // held in them before is overwritten.
    for (const char* c : {"NUMERO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"})
        linha.FieldByName(c).SetValue(o.FieldByName(c).Value());
    const rtl::Variant emissaoNota = MainTable->FieldByName("DATA_EMISSAO").Value();
    // The date rule applies when the entry category asks for it and both dates are filled in. An
    // invoice of 10/03 with an order of 12/03 is refused; equal dates pass.
    if (validar_emissao_compra(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value()) &&
        !emissaoNota.IsNullOrEmpty() && !o.FieldByName("DATA_EMISSAO").IsNull() &&
        emissaoNota.AsFloat() < o.FieldByName("DATA_EMISSAO").AsFloat())
        Recusa("A emissão da ordem compra (" +
                   rtl::FormatDateTime("dd/mm/yyyy", o.FieldByName("DATA_EMISSAO").AsDateTime()) +
                   ") não pode ser maior que a emissão da nota (" +
                   rtl::FormatDateTime("dd/mm/yyyy", emissaoNota.AsFloat()) + ") !",
               ui::MsgDlgType::mtError);
}

// Has the database package create the invoice's items from one order, identified by year and
// number. The item list is reopened because the rows are written behind the dataset's back.
void TF_Nota_Entrada_Detalhe_Novo::GeraItensOrdem(const rtl::Variant& ano, const rtl::Variant& ordem) {
    ExecutaGeracao("  korva_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota, :ano, :ordem);",
                   {{"ano", ano}, {"ordem", ordem}});
    ReabreComChave(Q_Item_Entrada);
}

// Goes through the invoice's orders and ties paid advance titles to the invoice while its payments
// stay below its total. The title query is filtered per order and is left open and unfiltered
// after each order examined.
void TF_Nota_Entrada_Detalhe_Novo::VinculaAdiantamentosOrdemCompra(db::Query* Q_Titulo_Adiantamento) {
    db::Query pago("Data_Base");
    pago.SQL.SetText(
        "SELECT /*PRG #1754*/ SUM(VN.VALOR_PAGO) VALOR FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
    db::Query compensado("Data_Base");
    compensado.SQL.SetText(
        "SELECT /*PRG #1754*/ sum(valor_pago) valor_adiantamento FROM KORVA_MAT.VENCIMENTOS_NOTA\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar");
    const double total = MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    db::Query& ordens = *Q_Ordem_Compra_Entregue;
    ordens.First();
    while (!ordens.Eof()) {
        // The paid sum is read again for each order, because linking a title in an earlier pass
        // may have raised it. With a total of 1000.00 and 400.00 paid the order is examined; at
        // 1000.00 it is passed over.
        pago.Close();
        pago.ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
        pago.Open();
        if (pago.FieldByName("VALOR").AsFloat() < total) {
            const std::string ano = ordens.FieldByName("ANO_ORDEM_COMPRA").AsString();
            const std::string numero = ordens.FieldByName("NUMERO_ORDEM_COMPRA").AsString();
            Q_Titulo_Adiantamento->SetFilter("ano_ordem_compra = " + ano + " and numero_ordem_compra = " + numero);
            Q_Titulo_Adiantamento->SetFiltered(true);
            // Only a title with a settlement date is linked, and of the titles matching the order
            // just the current one is used.
            if (!Q_Titulo_Adiantamento->IsEmpty() && !Q_Titulo_Adiantamento->FieldByName("data_baixa").IsNull()) {
                const rtl::Variant titulo = Q_Titulo_Adiantamento->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
                korva::ExecutaComando(
                    "UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar",
                    {{"sequencial_nota_entrada", Chave()}, {"sequencial_titulo_pagar", titulo}});
                // Read after the update, so that the message shows the amount recorded for this
                // title on this invoice.
                compensado.Close();
                compensado.ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
                compensado.ParamByName("sequencial_titulo_pagar").Value = titulo;
                compensado.Open();
                ui::MessageDlg("Atenção! Adiantamento gerado a partir da Ordem de Compra " + ano + "/" + numero +
                                   " incluído automaticamente.\rTítulo: " +
                                   Q_Titulo_Adiantamento->FieldByName("NUMERO_TITULO").AsString() +
                                   " Valor Compensado: " +
                                   rtl::FormatFloat("0.00", compensado.FieldByName("valor_adiantamento").AsFloat()),
                               ui::MsgDlgType::mtInformation, ui::mbOK);
            }
            // The filter is removed before the next order sets its own, and reopening fetches the
            // titles again as they stand after the update.
            Q_Titulo_Adiantamento->SetFiltered(false);
            Q_Titulo_Adiantamento->SetFilter("");
            Q_Titulo_Adiantamento->Close();
            Q_Titulo_Adiantamento->Open();
        }
        ordens.Next();
    }
}

// ---------------------------------------------------------------- equipment history

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaHistoricoClick(ui::Component*) {
    if (!b_add_equipamento->Enabled()) return;
    GravaCabecalhoLista();
    ReabreComChave(Q_HistoricoEquip);
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->NovoRegistro(Q_HistoricoEquip);
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaHistClick(ui::Component*) {
    // Modifying follows the add button: where adding is disabled, a double click or Enter does
    // nothing.
    if (!b_add_equipamento->Enabled() || !Q_HistoricoEquip->Active() || Q_HistoricoEquip->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->AlteraRegistro(Q_HistoricoEquip);
    // Reopened so the list shows the stored row, whatever the dialog did.
    ReabreComChave(Q_HistoricoEquip);
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiHistoricoClick(ui::Component*) {
    if (!b_exclui_equipamento->Enabled() || !Q_HistoricoEquip->Active() || Q_HistoricoEquip->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->ExcluiRegistro(Q_HistoricoEquip);
}

// Accepts an asset in the history when one of the invoice's items has a cost line for it.
// Otherwise the cursor goes back to the dialog's field and the post is stopped.
void TF_Nota_Entrada_Detalhe_Novo::Q_HistoricoEquipBeforePost(db::Dataset& linha) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ O.ID_BEM FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
        " INNER JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = O.SEQUENCIAL_ITEM_ENTRADA\n"
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND O.ID_BEM = :id_bem",
        {{"sequencial_nota_entrada", Chave()}, {"id_bem", linha.FieldByName("ID_BEM").Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg("Bem Inválido! Não existe lançamentos para o mesmo nesta nota !", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        auto* campo = F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->DBEdit4;
        if (campo->CanFocus()) campo->SetFocus();
        rtl::Abort();
    }
    // The short text is derived from the long one at each post: its first 40 positions, counted
    // from 1. A text typed straight into OBSERVACAO is overwritten.
    linha.FieldByName("OBSERVACAO").SetAsString(rtl::Copy(linha.FieldByName("OBSERVACOES").AsString(), 1, 40));
}

// ---------------------------------------------------------------- import invoices

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton4Click(ui::Component*) {
    if (!b_add_invoice->Enabled()) return;
    GravaCabecalhoLista();
    ReabreComChave(Q_NotaEntradaInvoice);
    if (GrInvoice->CanFocus()) GrInvoice->SetFocus();
    // Insert fires OnNewRecord, which gives the row its keys; it needs the list opened just
    // before.
    Q_NotaEntradaInvoice->Insert();
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton6Click(ui::Component*) {
    if (!b_exclui_invoice->Enabled() || !Q_NotaEntradaInvoice->Active() || Q_NotaEntradaInvoice->IsEmpty()) return;
    // The header is stored before the question, so it is saved even when the user answers no.
    GravaCabecalhoLista();
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
        Q_NotaEntradaInvoice->Delete();
}

void TF_Nota_Entrada_Detalhe_Novo::NumeroInvoiceClick(ui::Component*) {
    if (!Q_NotaEntradaInvoice->Active()) return;
    // The search returns the id of the chosen invoice, which is written to the row as it is; an
    // empty result means nothing was chosen and the row stays untouched.
    const rtl::Variant escolhida = F_PesquisaGlobal2->Open(
        " SELECT /*PRG #1754*/  o.codigo_empresa \"Empresa\", i.id_invoice \"Código\",  i.numero_invoice \"Número "
        "Invoice\",  o.id_ordem_venda \"Ordem de Venda\",  o.descricao \"Descrição\"    FROM korva_ven.invoice i, "
        "korva_ven.ordem_venda o, korva_ven.container c  WHERE i.Id_Ordem_Venda = O.Id_Ordem_Venda    and "
        "i.id_invoice = c.id_invoice (+)    and NVL(c.situacao,'') <> 'C' ",
        2, 3, 3, pgWordSearch);
    if (escolhida.IsNullOrEmpty()) return;
    db::Query& linha = *Q_NotaEntradaInvoice;
    // A row already being inserted or edited keeps its state; calling Edit is needed just from
    // browse.
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("ID_INVOICE").SetValue(escolhida);
    // The query must be closed before its parameter changes and opened again to fetch the chosen
    // invoice. Its descriptive columns are then copied into the row, which is left unposted, so
    // the duplicate check comes later, when the user posts it.
    Q_Invoice->Close();
    Q_Invoice->ParamByName("id_invoice").Value = escolhida;
    Q_Invoice->Open();
    for (const char* c : {"NUMERO_INVOICE", "ID_ORDEM_VENDA", "DESCRICAO", "CODIGO_EMPRESA"})
        linha.FieldByName(c).SetValue(Q_Invoice->FieldByName(c).Value());
}

}  // namespace korva
