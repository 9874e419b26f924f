// The item's material search and the supplier's own material code, the
// warehouse and its check, the purchase quantity converted into the stock
// quantity by the unit's factor, and the direct-application switch. Typed
// codes reach statements as bound values only.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Liga;

namespace {

// The value unlock switches a change of the purchase quantity releases, in this order.
const char* const kSwitchesQuantidade[] = {
    "chkLiberadaBaseICMS", "chkLiberadoICMS",       "chkLiberadoIPI",    "chkLiberadoCOFINS",
    "chkLiberadoPIS",      "chkLiberadoISS",        "cbkIBSBaseCalculo", "cbkIBSValorDiferimento",
    "cbkIBSValorUF",       "cbkIBSMunValorDiferimento", "cbkIBSMunValor", "cbkCBSValorDiferimento"};

// One SQL column shared by both material searches. The grid painting in b_fornecedorClick looks
// the column up by its alias "Situação", so the two must change together. A status other than 'D'
// or 'B' yields null. No comma follows END, so FROM has to come right after this text.
constexpr const char* kSituacaoMaterial =
    " CASE M.SITUACAO WHEN 'D' THEN 'Desbloqueado' "
    "                 WHEN 'B' THEN 'Bloqueado'    "
    "  END as \"Situação\"                               ";

}  // namespace

// Prepares the query of ValidaNotaAlmoxarifado and connects the handlers of the material,
// warehouse, quantity and unit controls. It assigns through the control pointers, so the controls
// have to be created before this is called.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaAlmoxarifado() {
    Q_ValidaNotaAlmoxarifado = CriaConsulta(this, "Q_ValidaNotaAlmoxarifado");
    // Puts the warehouse recorded at reception beside the invoice item's material, for one
    // company, supplier, invoice number and series. Nothing is run here: ValidaNotaAlmoxarifado
    // binds the four parameters by these names and opens the query.
    for (const char* l :
         {"SELECT /*PRG #1757*/ IRP.ID_RECEPCAO_PRODUTO, IRP.CODIGO_ALMOXARIFADO ALMOXARIFADO_RECEPCAO,",
          "       NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE, NE.CODIGO_EMPRESA, NE.CODIGO_FORNECEDOR,",
          "       NE.DATA_EMISSAO, IE.CODIGO_MATERIAL, ALM.NOME NOME_ALMOXARIFADO",
          "  FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO IRP, KORVA_MAT.NOTA_ENTRADA NE, KORVA_MAT.ITEM_ENTRADA IE,",
          "       KORVA_MAT.ALMOXARIFADO ALM",
          " WHERE NE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA",
          "   AND IRP.CODIGO_ALMOXARIFADO = IE.CODIGO_ALMOXARIFADO AND IRP.CODIGO_ALMOXARIFADO ="
          " ALM.CODIGO_ALMOXARIFADO",
          "   AND NE.NOTA_ENTRADA = :NOTA_ENTRADA AND NE.SERIE = :SERIE AND NE.CODIGO_FORNECEDOR = :ENTIDADE"})
        Q_ValidaNotaAlmoxarifado->SQL.Add(l);
    b_fornecedor->OnClick = [this](ui::Component* s) { b_fornecedorClick(s); };
    Edit1->OnExit = [this](ui::Component* s) { Edit1Exit(s); };
    b_almoxarifado->OnClick = [this](ui::Component* s) { b_almoxarifadoClick(s); };
    DBEdit11->OnExit = [this](ui::Component* s) { DBEdit11Exit(s); };
    DBEdit13->OnEnter = [this](ui::Component* s) { DBEdit13Enter(s); };
    DBEdit13->OnExit = [this](ui::Component* s) { DBEdit13Exit(s); };
    // The unit decides the conversion factor, so leaving or closing the unit list runs the same
    // calculation as leaving the quantity. Repeated runs are expected: DBEdit13Exit stores the
    // quantity it has handled, and a later run with the same quantity does not release the value
    // switches again.
    DBLookupComboBox1->OnCloseUp = [this](ui::Component* s) { DBEdit13Exit(s); };
    DBLookupComboBox1->OnExit = [this](ui::Component* s) { DBEdit13Exit(s); };
    // A unit picked with the keyboard recomputes the stock quantity as it is chosen.
    DBLookupComboBox1->OnKeyUp = [this](ui::Component* s, ui::Word&, ui::ShiftState) { DBEdit13Exit(s); };
    cbTipoAplicacao->OnClick = [this](ui::Component* s) { cbTipoAplicacaoClick(s); };
}

// ---------------------------------------------------------------- material

void TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick(ui::Component*) {
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    const rtl::Variant fornecedor = Cabecalho().FieldByName("CODIGO_FORNECEDOR").Value();
    std::string sql;
    // The supplier's own code is listed only when the configuration is "1" and the header already
    // has a supplier. The outer joins keep materials that have no supplier code or no product.
    if (Numero(Item().FindField("CODIGO_MATERIAL")) >= 0 && BuscaConfiguracao("utiliza_material_fornecedor").AsString() == "1" &&
        !fornecedor.IsNullOrEmpty()) {
        // The supplier's code is a number of the store, written as an integer.
        sql = std::string("SELECT /*PRG #1757*/ M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", "
                          "MF.CODIGO_MATERIAL_FORNECEDOR \"Código Fornecedor\", P.CODIGO_PRODUTO \"Código Produto\", ") +
              kSituacaoMaterial +
              "FROM KORVA_MAT.MATERIAL M, KORVA_MAT.MATERIAL_FORNECEDOR MF, KORVA_VEN.PRODUTO P "
              "WHERE M.CODIGO_MATERIAL  = MF.CODIGO_MATERIAL (+) "
              "  AND M.CODIGO_MATERIAL  = P.CODIGO_MATERIAL (+)  "
              "  AND (MF.CODIGO_FORNECEDOR IS NULL OR MF.CODIGO_FORNECEDOR = " +
              std::to_string(static_cast<long long>(fornecedor.AsFloat())) + ")";
    } else {
        // "Nome" and "Código" are the first two columns here as in the supplier version. The
        // search below returns column 2, so the material code must stay second in both statements.
        sql = std::string("SELECT /*PRG #1757*/ M.nome \"Nome\", M.Codigo_Material \"Código\", "
                          "P.CODIGO_PRODUTO \"Código Produto\", ") +
              kSituacaoMaterial + "  FROM KORVA_MAT.Material M, KORVA_VEN.PRODUTO P " +
              " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL (+) ";
    }
    // Both statements already have a WHERE, which is why this can be appended with AND. It leaves
    // only materials for which a product appears in an occurrence item; the inner P is a separate
    // alias that hides the outer one, while M refers to the outer material.
    if (Nota().FsolicitarBoletimOcorrencia == 1)
        sql += " AND EXISTS (SELECT 1 FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, KORVA_VEN.PRODUTO P   "
               "              WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
               "                AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL) ";
    // Blocked materials in red, except on the focused selection.
    auto anterior = F_PesquisaGlobal2->DBGrid1->OnDrawColumnCell;
    // F_PesquisaGlobal2 is shared with other searches, such as those of the asset tab, so its
    // previous paint handler is put back however this method ends: with a choice, without one or
    // by an exception.
    rtl::ScopeExit volta([anterior] { F_PesquisaGlobal2->DBGrid1->OnDrawColumnCell = anterior; });
    F_PesquisaGlobal2->DBGrid1->OnDrawColumnCell = [](ui::Component*, ui::Canvas& canvas, const ui::TRect&, int,
                                                      ui::Column*, ui::GridDrawState estado) {
        // The column is looked up at each paint because the grid's dataset belongs to the search
        // form. Without a source, a dataset or a "Situação" column the pointer is null and the
        // cell keeps its normal colour.
        db::DataSource* fonte = F_PesquisaGlobal2->DBGrid1->DataSource();
        db::Field* situacao = fonte && fonte->DataSet() ? fonte->DataSet()->FindField("Situação") : nullptr;
        // Tested before the blocked status, so a blocked material that is selected and focused is
        // white, not red.
        if ((estado & ui::gdSelected) && (estado & ui::gdFocused))
            canvas.Font.Color = ui::clWhite;
        else if (situacao && situacao->AsString() == "Bloqueado")
            canvas.Font.Color = ui::clRed;
    };
    // The first number picks the result column, "Código".
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    // Nothing chosen, or a material that may not be changed: the item is left as it was, without
    // even entering edit mode.
    if (codigo.IsNullOrEmpty() || Item().FieldByName("CODIGO_MATERIAL").ReadOnly) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("CODIGO_MATERIAL").SetValue(codigo);
    // The code was set by program, not typed, so the edit's own exit handler is called to do the
    // work that follows a typed material code.
    if (DBEdit1->OnExit) DBEdit1->OnExit(DBEdit1);
}

// Finds the material from the supplier's own code, then fills in what depends on the material:
// stock unit, proposed purchase unit, list of units and, on a new item, the warehouse. A blank
// code changes nothing.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edit1Exit(ui::Component*) {
    const std::string codigo = rtl::Trim(Edit1->Text());
    if (codigo.empty()) return;
    db::Dataset& item = Item();
    if (!item.Editing()) item.Edit();
    // The same supplier code may stand for different materials at different suppliers, so the
    // look-up needs both the code and the supplier of the header.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ M.NOME, M.CODIGO_MATERIAL\n"
        "FROM KORVA_MAT.MATERIAL M, KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
        "WHERE M.CODIGO_MATERIAL              = MF.CODIGO_MATERIAL\n"
        "AND   MF.CODIGO_FORNECEDOR           = :CODIGO_FORNECEDOR\n"
        "AND   MF.CODIGO_MATERIAL_FORNECEDOR  = :CODIGO_MATERIAL_FORNECEDOR",
        {{"CODIGO_FORNECEDOR", Cabecalho().FieldByName("CODIGO_FORNECEDOR").Value()},
         {"CODIGO_MATERIAL_FORNECEDOR", codigo}});
    if (q->IsEmpty()) {
        ui::MessageDlg("Código Material Fornecedor não Cadastrado !", ui::MsgDlgType::mtError, ui::mbOK);
        if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    } else {
        // A read-only material keeps its code and name; the rest of the method then works with the
        // material the item already has.
        if (!item.FieldByName("CODIGO_MATERIAL").ReadOnly) {
            item.FieldByName("NOME_MATERIAL").SetValue(q->FieldByName("NOME").Value());
            item.FieldByName("CODIGO_MATERIAL").SetValue(q->FieldByName("CODIGO_MATERIAL").Value());
        }
        if (db::Field* f = item.FindField("CODIGO_MATERIAL_FORNECEDOR")) f->SetAsString(codigo);
        // The next field to fill is DBEdit19 when the layout shows it, otherwise the purchase
        // quantity.
        ui::Control* proximo = DBEdit19->Visible() ? static_cast<ui::Control*>(DBEdit19) : DBEdit13;
        if (proximo->CanFocus()) proximo->SetFocus();
    }
    // Read back from the item, not from the look-up, so it is the material really stored there,
    // also when the field was read-only.
    const rtl::Variant material = item.FieldByName("CODIGO_MATERIAL").Value();
    // The stock unit and the proposed purchase unit; a failed look-up keeps the fields.
    try {
        const rtl::Variant unidade =
            BuscaValorCampo("KORVA_MAT.Material", "Codigo_Unidade_Medida", "Codigo_Material", "", material);
        item.FieldByName("UNIDADE_ENTRADA").SetValue(unidade);
        if (db::Field* d = item.FindField("DESC_UNIDADE_ENTRADA"))
            d->SetValue(BuscaValorCampo("KORVA_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "", unidade));
        if (db::Field* f = item.FindField("CODIGO_MATERIAL_FORNECEDOR")) f->SetAsString(codigo);
    } catch (const std::exception&) {
    }
    // In a block of its own, so that a failure in the stock unit above does not prevent the
    // proposal of the purchase unit, and a failure here does not stop the unit list from being
    // reopened.
    try {
        auto f = ConsultaAberta(
            "SELECT /*PRG #1757*/ KORVA_MAT.F_UNIDADE_COMPRA(:nota, :material) RESULT FROM DUAL",
            {{"nota", Cabecalho().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}, {"material", material}});
        // The server's proposal fills only a blank unit; a unit already chosen for the item is
        // kept.
        if (TextoAparado(item.FindField("CODIGO_UNIDADE_MEDIDA")).empty())
            item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(f->FieldByName("RESULT").Value());
    } catch (const std::exception&) {
    }
    // The query depends on the material, so it is closed, bound and opened again whenever the
    // material may have changed.
    Q_Unidade->Close();
    Q_Unidade->ParamByName("codigo_material").SetValue(material);
    Q_Unidade->Open();
    // The material's standard warehouse is proposed only while the item is being inserted and has
    // a material. An item already stored keeps the warehouse it was saved with.
    if (item.State() != db::dsInsert || Numero(item.FindField("CODIGO_MATERIAL")) == 0) return;
    auto a = ConsultaAberta(
        "SELECT /*PRG #1757*/ Codigo_Almoxarifado FROM KORVA_MAT.Material \n"
        "WHERE Codigo_Material = :cod_material ",
        {{"cod_material", material}});
    // A missing material row and a material with a null warehouse are treated alike: the user is
    // told and the exit is aborted before a warehouse is written.
    if (a->IsEmpty() || a->FieldByName("Codigo_Almoxarifado").IsNull()) {
        ui::MessageDlg("Este material não possui almoxarifado !", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    item.FieldByName("CODIGO_ALMOXARIFADO").SetValue(a->FieldByName("Codigo_Almoxarifado").Value());
}

// ---------------------------------------------------------------- warehouse

void TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick(ui::Component*) {
    // Offers the warehouses of the invoice's company in which the item's material has an active
    // stock record, then passes the choice through DBEdit11Exit, so a picked warehouse gets the
    // same check as a typed one.
    if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    for (const char* l : {"SELECT /*PRG #1757*/ A.nome \"Nome\", A.Codigo_Almoxarifado \"Código\"",
                          "  FROM KORVA_MAT.v_Almoxarifado A, korva_mat.estoque E     ",
                          " WHERE A.codigo_almoxarifado = E.codigo_almoxarifado   ",
                          "  AND  A.Codigo_Empresa = :empresa ", "  AND  E.ativo = 1 ",
                          "  AND  E.codigo_material =  :codigo_material  "})
        q.SQL.Add(l);
    q.ParamByName("empresa").SetValue(Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
    q.ParamByName("codigo_material").SetValue(Item().FieldByName("CODIGO_MATERIAL").Value());
    // Column 2 of the statement above is "Código", the value written to the item. Changing the
    // order of the columns means changing this number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant codigo = F_PesquisaGlobal->Open();
    if (codigo.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("CODIGO_ALMOXARIFADO").SetValue(codigo);
    DBEdit11Exit(DBEdit11);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit(ui::Component*) {
    // A locked warehouse, or an item not being edited, is not checked, because the handler writes
    // the warehouse name into the item.
    if (!DBEdit11->Enabled() || DBEdit11->ReadOnly()) return;
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    // For a row being inserted the company comes from the invoice header; for an existing row it
    // comes from the item itself.
    const double empresa =
        item.State() == db::dsInsert ? Numero(Cabecalho().FindField("CODIGO_EMPRESA")) : Numero(item.FindField("CODIGO_EMPRESA"));
    rtl::Variant nome = std::string();
    const double almoxarifado = Numero(item.FindField("CODIGO_ALMOXARIFADO"));
    // A blank or zero warehouse is accepted and just empties the name. A positive code must give a
    // name; when it gives none, the abort comes before the name field is written.
    if (almoxarifado > 0) {
        nome = Nota().ValidaAlmoxarifado(Numero(item.FindField("CODIGO_MATERIAL")), empresa, almoxarifado);
        if (nome.IsNullOrEmpty() || nome.AsString().empty()) rtl::Abort();
    }
    item.FieldByName("NOME_ALMOXARIFADO").SetValue(nome);
}

// Compares the item's warehouse with the one recorded when the goods were received. It returns
// true when there is nothing to object to and otherwise aborts after a message, so callers never
// receive false.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ValidaNotaAlmoxarifado() {
    db::Dataset& cab = Cabecalho();
    db::Dataset& item = Item();
    Q_ValidaNotaAlmoxarifado->Close();
    Q_ValidaNotaAlmoxarifado->ParamByName("CODIGO_EMPRESA").SetValue(cab.FieldByName("CODIGO_EMPRESA").Value());
    Q_ValidaNotaAlmoxarifado->ParamByName("ENTIDADE").SetValue(cab.FieldByName("CODIGO_FORNECEDOR").Value());
    Q_ValidaNotaAlmoxarifado->ParamByName("NOTA_ENTRADA").SetValue(cab.FieldByName("NOTA_ENTRADA").Value());
    Q_ValidaNotaAlmoxarifado->ParamByName("SERIE").SetValue(cab.FieldByName("SERIE").Value());
    Q_ValidaNotaAlmoxarifado->Open();
    db::Query& r = *Q_ValidaNotaAlmoxarifado;
    // Four cases pass: no material yet, no reception found, the same warehouse, or a reception row
    // for another material. For example, material 50 in warehouse 3 against a reception of
    // material 50 in warehouse 7 gets past all four and reaches the message.
    if (item.FieldByName("CODIGO_MATERIAL").IsNull() || r.IsEmpty() ||
        Numero(item.FindField("CODIGO_ALMOXARIFADO")) == r.FieldByName("ALMOXARIFADO_RECEPCAO").AsFloat() ||
        Numero(item.FindField("CODIGO_MATERIAL")) != r.FieldByName("CODIGO_MATERIAL").AsFloat())
        return true;
    ui::MessageDlg("O Almoxarifado: " + DBEdit11->Text() + " - " + DBText3->Caption() +
                       " está Divergente do Almoxarifado " + r.FieldByName("ALMOXARIFADO_RECEPCAO").AsString() + " - " +
                       r.FieldByName("NOME_ALMOXARIFADO").AsString() + " Informado nos Itens da Nota: " +
                       r.FieldByName("NOTA_ENTRADA").AsString() + " Série: " + r.FieldByName("SERIE").AsString() +
                       " Emitida Dia: " + rtl::FormatDateTime("dd/mm/yyyy", r.FieldByName("DATA_EMISSAO").AsDateTime()) +
                       " Por Favor, Verifique o Almoxarifado!",
                   ui::MsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
}

// ---------------------------------------------------------------- quantity and unit

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Enter(ui::Component*) {
    // Runs before the quantities are noted, so the old values are those the item holds after it.
    verificaBoletimNotaEntrada();
    // The starting point for DBEdit13Exit, which compares the quantity on leaving with this one to
    // decide whether the tax bases must follow.
    quantidade_Old = Numero(Item().FindField("QUANTIDADE_CONVERSAO"));
    qtd_compra_old = quantidade_Old;
    qtd_estoque_old = Numero(Item().FindField("QUANTIDADE_UND"));
}

// Recalculates everything that hangs on the purchase quantity, in a fixed order: stock quantity,
// totals, release of the switches, then taxes. Each step reads what the one before it wrote to the
// item.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Exit(ui::Component* Sender) {
    if (!DBEdit13->Enabled() || DBEdit13->ReadOnly()) return;
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    if (vCalculaQtdeEstoque) {
        // The factor belongs to the pair of material and purchase unit, so it is asked again on
        // every run; the unit may have changed while the quantity did not.
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ korva_mat.f_fator_conversao_compra(:cod_material,:unidade) FATOR_CONVERSAO FROM Dual",
            {{"cod_material", static_cast<int64_t>(Numero(item.FindField("CODIGO_MATERIAL")))},
             {"unidade", item.FieldByName("CODIGO_UNIDADE_MEDIDA").Value()}});
        // With 3 boxes bought and a factor of 12, the stock quantity becomes 36. When
        // vCalculaQtdeEstoque is off, the stock quantity in the item is left alone.
        Qtde_Conv = Numero(item.FindField("QUANTIDADE_CONVERSAO")) * Numero(q->FindField("FATOR_CONVERSAO"));
        item.FieldByName("QUANTIDADE_UND").SetAsFloat(Qtde_Conv);
    }
    // These come after the stock quantity has been written and before the new values are read
    // below.
    Valor_Total_Item(Sender);
    Valor_Unitario(Sender);
    Valor_Total(Sender);
    qtd_estoque_new = Numero(item.FindField("QUANTIDADE_UND"));
    qtd_compra_new = Numero(item.FindField("QUANTIDADE_CONVERSAO"));
    quantidade_new = qtd_compra_new;
    const bool mudou = quantidade_new != quantidade_Old;
    // The switches are released only for a real change. Just passing through the field, say from 5
    // to 5, keeps every value the user has locked.
    if (mudou) LiberaSwitchesQuantidade();
    // A switch that is not found on the form counts as not checked, so its value is recalculated.
    auto marcado = [this](const char* nome) {
        auto* c = dynamic_cast<ui::CheckBox*>(FindComponent(nome));
        return c && c->Checked();
    };
    // The bases of IPI, PIS/COFINS and ISS follow a changed purchase quantity;
    // each value is recomputed unless its switch keeps it.
    ultimaRecomputacaoBases_ = mudou;
    // The switches are read after the release above, so with a changed quantity the values go by
    // their state after it, not by what they were when the user entered the field.
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, !marcado("chkLiberadaBaseICMS"),
                      !marcado("chkLiberadoICMS"), mudou, !marcado("chkLiberadoIPI"), mudou, mudou,
                      !marcado("chkLiberadoPIS"), !marcado("chkLiberadoCOFINS"), !marcado("chkLiberadoISS"), false);
    // The aggregate tab makes sense for one single asset, so it appears only for quantity 1 in an
    // acquisition. LayoutPatrimonio applies the same rule when the tab is laid out.
    TabSheet7->TabVisible = Numero(item.FindField("QUANTIDADE_CONVERSAO")) == 1 && vOperacaoControlePatrimonial == "A";
    // The handled quantity becomes the new reference. After a change from 5 to 8, a following exit
    // from the unit list compares 8 with 8 and releases nothing.
    quantidade_Old = quantidade_new;
}

// Unchecks the listed switches and returns the names of those found on the form, including those
// that were already unchecked.
std::vector<std::string> TF_Nota_Entrada_Detalhe_Item_Novo::LiberaSwitchesQuantidade() {
    std::vector<std::string> liberados;
    for (const char* nome : kSwitchesQuantidade) {
        auto* c = dynamic_cast<ui::CheckBox*>(FindComponent(nome));
        if (!c) continue;
        liberados.push_back(nome);
        // Either way the click handler runs: clearing a checked box triggers it, and a box already
        // clear gets it called directly. The work done by the handler therefore does not depend on
        // the earlier state.
        if (c->Checked())
            c->Checked = false;  // its click handler runs
        else if (c->OnClick)
            c->OnClick(c);
    }
    return liberados;
}

// ---------------------------------------------------------------- direct application

bool TF_Nota_Entrada_Detalhe_Item_Novo::ExisteItemOrdemCompraAprovado(double material, double nota) {
    // The query selects the constant 1, so a null result can only mean that no row matched.
    return !ValorConsulta("SELECT /*PRG #1757*/ 1 FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE V, KORVA_MAT.ITEM_COMPRA IC\n"
                          " WHERE V.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA"
                          " AND V.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA\n"
                          "   AND IC.APROVADO = 1 AND IC.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                          "   AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                          {{"CODIGO_MATERIAL", material}, {"SEQUENCIAL_NOTA_ENTRADA", nota}})
                .IsNull();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaAplicacaoDireta() {
    db::Dataset& item = Item();
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL FROM KORVA_MAT.Material  WHERE"
        " codigo_material = :cod_material",
        {{"cod_material", item.FieldByName("CODIGO_MATERIAL").Value()}});
    if (q->IsEmpty()) return;
    const std::string tipo = q->FieldByName("TIPO_MATERIAL").AsString();
    // A product may not be applied directly: the box is cleared and the click aborted. For types
    // other than "P" and "M" the method changes nothing.
    if (tipo == "P" && cbTipoAplicacao->Checked()) {
        ui::MessageDlg("ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata de um produto e "
                       "Aplicação Direta somente é permitido para Material e Serviço. Por favor verifique.",
                       ui::MsgDlgType::mtError, ui::mbOK);
        cbTipoAplicacao->Checked = false;
        rtl::Abort();
    }
    if (tipo != "M" || !item.Editing()) return;
    // With an approved purchase order for this material on the invoice, neither the field nor the
    // box is touched, whatever the material's own setting.
    if (ExisteItemOrdemCompraAprovado(Numero(item.FindField("CODIGO_MATERIAL")),
                                      Numero(Cabecalho().FindField("SEQUENCIAL_NOTA_ENTRADA"))))
        return;
    // A material marked for direct application forces the option on and locks the box; otherwise
    // the user is free to choose.
    if (q->FieldByName("APLICACAO_DIRETA").AsFloat() == 1) {
        item.FieldByName("APLICACAO_DIRETA").SetAsInteger(1);
        cbTipoAplicacao->Enabled = false;
    } else {
        cbTipoAplicacao->Enabled = true;
    }
}

// The item's distribution lines (shared by the items of one material and warehouse).
int TF_Nota_Entrada_Detalhe_Item_Novo::ContaDistribuicoes() {
    db::Dataset& item = Item();
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ COUNT(*) QUANTIDADE FROM korva_mat.objeto_custo_item_entrada\n"
        " WHERE sequencial_nota_entrada = :sequencial_nota AND codigo_material = :codigo_material\n"
        "   AND codigo_almoxarifado = :codigo_almoxarifado",
        {{"sequencial_nota", Cabecalho().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
         {"codigo_material", item.FieldByName("CODIGO_MATERIAL").Value()},
         {"codigo_almoxarifado", item.FieldByName("CODIGO_ALMOXARIFADO").Value()}});
    return static_cast<int>(q->FieldByName("QUANTIDADE").AsFloat());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbTipoAplicacaoClick(ui::Component*) {
    // Changes made to the box while the form is not shown are not user choices and have no effect
    // here.
    if (!Visible()) return;
    // Clearing the option is refused while distribution lines exist. A new item skips the count.
    // The box is checked again before the message, and a click handler triggered by that passes
    // this test because the box is then checked.
    if (!cbTipoAplicacao->Checked() && !Novo_ && ContaDistribuicoes() > 0) {
        cbTipoAplicacao->Checked = true;
        ui::MessageDlg("Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras "
                       "relacionadas !",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    VerificaAplicacaoDireta();
    const bool rateio = Q_Categoria->Active() && !Q_Categoria->IsEmpty() &&
                        Numero(Q_Categoria->FindField("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")) != 0;
    // Each click decides again: checking the box after clearing it cancels the deletion that was
    // waiting for the save.
    excluiDistribuicaoAoGravar_ = false;
    // An item whose category calls for cost objects shows the page whether or not the box is
    // checked.
    if (rateio) {
        TabSheet2->TabVisible = true;
    } else if (cbTipoAplicacao->Checked()) {
        TabSheet2->TabVisible = true;
        Liga(DBMemo1, true);
        HabilitaControles(PageControl1, true);
    } else {
        TabSheet2->TabVisible = false;
        Liga(DBMemo1, false);
        // The lines go with the item's own save, in its transaction: an item
        // left without saving keeps them.
        excluiDistribuicaoAoGravar_ = true;
    }
    AjustaForm();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ExcluiDistribuicaoSemAplicacaoDireta() {
    db::Dataset& item = Item();
    // Both conditions are needed: the user cleared the option on this form, and the item as it now
    // stands is not of direct application. Otherwise the distribution lines stay.
    if (!excluiDistribuicaoAoGravar_ || Numero(item.FindField("APLICACAO_DIRETA")) == 1) return;
    korva::ExecutaComando(
        "Delete /*PRG #1757*/ korva_mat.objeto_custo_item_entrada\n"
        "WHERE sequencial_nota_entrada = :sequencial_nota\n"
        "  AND codigo_material = :codigo_material\n"
        "  AND codigo_almoxarifado = :codigo_almoxarifado",
        {{"sequencial_nota", Cabecalho().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
         {"codigo_material", item.FieldByName("CODIGO_MATERIAL").Value()},
         {"codigo_almoxarifado", item.FieldByName("CODIGO_ALMOXARIFADO").Value()}});
    // Cleared only after the command has succeeded, so a failed deletion is still pending at the
    // next save and a finished one is not repeated.
    excluiDistribuicaoAoGravar_ = false;
}

}  // namespace korva
