// The import data of an item (tab "Importação": declaration, clearance,
// exporter, values, intermediary and the declaration's additions), the
// remittance note a return points at, and the supplier's ICMS printed in the
// tax books' observations. Typed codes reach statements as bound values.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Transacao.h"
#include "invoice/items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

namespace {

// The candidate remittances of an item: outgoing storage remittances in
// situation "I" to the supplier's entity carrying the item's material.
constexpr const char* kRemessas =
    "  FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
    " WHERE NS.SITUACAO = 'I' AND CP.REMESSA_ARMAZENAGEM = 1"
    "   AND C.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :fornecedor)"
    "   AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_SAIDA_PRODUTO ISP"
    "                 JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO"
    "                WHERE ISP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND P.CODIGO_MATERIAL = :material)";

// The position in this list is the stored code: CriaImportacao saves entry n as n + 1, so
// "Marítima" goes to the field as "1", "Aérea" as "4" and "Por reboque" as "13". Inserting or
// reordering an entry would change the meaning of codes already saved; a new one belongs at the
// end.
const char* const kViasTransporte[] = {"Marítima",       "Fluvial",         "Lacustre",
                                       "Aérea",          "Postar",          "Ferroviária",
                                       "Rodoviária",     "Conduto / Rede Transmissão",
                                       "Meios Próprios", "Entrada / Saída Ficta",
                                       "Courier",        "Em mãos",         "Por reboque"};

}  // namespace

// Builds the controls, the additions query and the event wiring in one pass. TS_Importacao,
// pnlNotaSaida and TabSheet10 are used as parents, so they must exist before this runs. Nothing is
// read from the item here; MostraImportacaoERemessa fills in and shows or hides what depends on
// the record.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaImportacao() {
    // The cast is unchecked, so this form must be created with the entry note editor as its owner.
    // The item's data source comes from there, which makes the controls bound to it follow the
    // editor's current item.
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
    db::DataSource* ds = editor->DS_Item_Entrada;
    // The name strings given to the controls are also lookup keys: MostraCampo finds a control
    // through FindComponent by that text, so renaming one breaks callers that ask for it by name.
    PageControl2 = Cria<ui::PageControl>(this, TS_Importacao, "PageControl2", 0, 0, 884, 270);
    TabSheet3 = desenho::Aba(this, PageControl2, "TabSheet3", "Declaração de Importação");
    TabSheet11 = desenho::Aba(this, PageControl2, "TabSheet11", "Valores");
    TS_Geral = desenho::Aba(this, PageControl2, "TS_Geral", "Intermediador");
    TS_Adicao = desenho::Aba(this, PageControl2, "TS_Adicao", "Adição");

    cxDBRadioGroup2 = Cria<ui::DBRadioGroup>(this, TabSheet3, "cxDBRadioGroup2", 6, 0, 300, 66);
    cxDBRadioGroup2->Caption = "Tipo DI";
    cxDBRadioGroup2->Items = std::vector<std::string>{"Declaração de Importação", "Declaração Simplificada de Importação"};
    // Values pairs with Items by position: the first caption stores "0" in TIPO_DI and the second
    // "1".
    cxDBRadioGroup2->Values = std::vector<std::string>{"0", "1"};
    cxDBRadioGroup2->DataSource = ds;
    cxDBRadioGroup2->DataField = "TIPO_DI";
    DBEdit62 = EditaCampo(TabSheet3, "DBEdit62", "NUMERO_DI", "Número DI", 312, 4, 120);
    DBEdit63 = EditaCampo(TabSheet3, "DBEdit63", "NUMERO_ACDRAW", "Ato Concessório Drawback", 440, 4, 150);
    cxDBDateEdit1 = EditaCampo(TabSheet3, "cxDBDateEdit1", "DATA_REGISTRO_DI", "Data Registro DI", 600, 4, 90);
    DBEdit66 = EditaCampo(TabSheet3, "DBEdit66", "UF_DESEMBARACO", "UF Desembaraço", 6, 70, 40);
    DBEdit66->CharCase = ui::CharCase::ecUpperCase;
    // A captioned field keeps its label above the box, so the button beside it sits 13 pixels
    // lower than the field's top and the description text 17 lower: top 70 gives 83 and 87. The
    // exporter row at 116 repeats this with 129 and 133.
    B_UF_Desembaracao = desenho::BotaoPesquisa(this, TabSheet3, "B_UF_Desembaracao", 48, 83, "Pesquisa (F3)");
    DBText17 = desenho::Texto(this, TabSheet3, "DBText17", ds, "UF_DESEMBARACO_DESCRICAO", 76, 87, 200);
    DBEdit67 = EditaCampo(TabSheet3, "DBEdit67", "LOCAL_DESEMBARACO", "Local Desembaraço", 290, 70, 250);
    cxDBDateEdit2 = EditaCampo(TabSheet3, "cxDBDateEdit2", "DATA_DESEMBARACO", "Data Desembaraço", 550, 70, 90);
    DBEdtExportador =
        EditaCampo(TabSheet3, "DBEdtExportador", "CODIGO_FORNECEDOR_EXPORTADOR", "Exportador", 6, 116, 70);
    B_exportador = desenho::BotaoPesquisa(this, TabSheet3, "B_exportador", 78, 129, "Pesquisa (F3)");
    DBTxtEsportador =
        desenho::Texto(this, TabSheet3, "DBTxtEsportador", ds, "RAZAO_FORNECEDOR_EXPORTADOR", 106, 133, 400);

    DBEdit26 = EditaCampo(TabSheet11, "DBEdit26", "BASE_CALCULO_IMPORTACAO", "Base Cálculo Imposto", 6, 4, 110);
    DBEdit36 = EditaCampo(TabSheet11, "DBEdit36", "DESPESAS_ADUANEIRAS", "Despesas Aduaneiras", 126, 4, 110);
    DBEdit65 = EditaCampo(TabSheet11, "DBEdit65", "VALOR_IMPOSTO_IMPORTACAO", "Valor Imposto Importação", 246, 4, 120);
    DBEdit64 = EditaCampo(TabSheet11, "DBEdit64", "IOF", "Valor IOF", 376, 4, 100);

    rgViaTransporteIntermediador = Cria<ui::DBRadioGroup>(this, TS_Geral, "rgViaTransporteIntermediador", 6, 4, 420, 130);
    rgViaTransporteIntermediador->Caption = "Via Transporte Intermediador";
    rgViaTransporteIntermediador->Columns = 2;
    {
        std::vector<std::string> itens, valores;
        for (size_t n = 0; n < std::size(kViasTransporte); ++n) {
            itens.push_back(kViasTransporte[n]);
            // The stored code starts at 1 while the radio index starts at 0.
            // MostraImportacaoERemessa compares the field with 1 and
            // rgViaTransporteIntermediadorClick compares the index with 0; both mean "Marítima".
            valores.push_back(std::to_string(n + 1));
        }
        rgViaTransporteIntermediador->Items = itens;
        rgViaTransporteIntermediador->Values = valores;
    }
    rgViaTransporteIntermediador->DataSource = ds;
    rgViaTransporteIntermediador->DataField = "TPVIA_TRANSPORTE_INTERMEDIARIO";
    // The caption is a label of its own, and the edit gets nullptr for its caption, so that both
    // can be shown and hidden together when the transport route changes.
    lbValorAdicionalRenovacao = Cria<ui::Label>(this, TS_Geral, "lbValorAdicionalRenovacao", 6, 140, 230, 13);
    lbValorAdicionalRenovacao->Caption = "Valor Adicional Renovação M. Mercante";
    DBEValorAdicionalRenovacao =
        EditaCampo(TS_Geral, "DBEValorAdicionalRenovacao", "IMPORT_VALOR_ADICIONAL_RENOV", nullptr, 6, 140, 110);
    rgTipoIntermediador = Cria<ui::DBRadioGroup>(this, TS_Geral, "rgTipoIntermediador", 440, 4, 260, 80);
    rgTipoIntermediador->Caption = "Tipo Intermediador";
    rgTipoIntermediador->Items = std::vector<std::string>{"Importação por conta própria", "Importação por conta e ordem",
                                                         "Importação por encomenda"};
    // Codes 2 and 3 are the kinds that involve an intermediary. In rgTipoIntermediadorClick the
    // same two choices appear as indexes 1 and 2.
    rgTipoIntermediador->Values = std::vector<std::string>{"1", "2", "3"};
    rgTipoIntermediador->DataSource = ds;
    rgTipoIntermediador->DataField = "IMPORT_TIPO_INTERMEDIADOR";
    lbIntermediador = Cria<ui::Label>(this, TS_Geral, "lbIntermediador", 440, 90, 90, 13);
    lbIntermediador->Caption = "Intermediador";
    DBIntermediador = EditaCampo(TS_Geral, "DBIntermediador", "IMPORT_ID_ENTIDADE_INTER", nullptr, 440, 90, 70);
    b_Intermediador = desenho::BotaoPesquisa(this, TS_Geral, "b_Intermediador", 512, 103, "Pesquisa (F3)");
    DBTxtIntermediador = desenho::Texto(this, TS_Geral, "DBTxtIntermediador", ds, "NOME_INTERMEDIADOR", 540, 107, 300);

    // The declaration's additions, each written through its dialog.
    Q_Adicao = CriaConsulta(this, "Q_Adicao");
    // With cached updates a posted addition stays in the dataset until the updates are applied;
    // only then do the three statements of Upd_Adiciao reach the table.
    Q_Adicao->CachedUpdates = true;
    // An entity with several supplier rows (head office and branches) shows its first one.
    for (const char* l : {"SELECT /*PRG #1757*/ iea.*, f.razao_social razao_social_fabricante, f.codigo_fornecedor",
                          "  FROM korva_mat.item_entrada_adicao iea",
                          "  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = (SELECT"
                          " MIN(x.codigo_fornecedor)",
                          "       FROM korva_mat.fornecedor x WHERE x.id_entidade = iea.codigo_fabricante)",
                          " WHERE iea.sequencial_item_entrada = :sequencial_item_entrada",
                          " ORDER BY iea.id_item_entrada_adicao"})
        Q_Adicao->SQL.Add(l);
    // The form owns this object through the unique pointer, while Q_Adicao receives only the raw
    // address below. It must therefore stay alive for as long as the query may apply updates.
    Upd_Adiciao = std::make_unique<db::UpdateSql>();
    Upd_Adiciao->Name = "Upd_Adiciao";
    Upd_Adiciao->InsertSQL.Add(
        "INSERT /*PRG #1757*/ INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA,"
        " NUMERO_ADICAO, CODIGO_FABRICANTE, DESCONTO) VALUES (:ID_ITEM_ENTRADA_ADICAO, :SEQUENCIAL_ITEM_ENTRADA,"
        " :NUMERO_ADICAO, :CODIGO_FABRICANTE, :DESCONTO)");
    // The OLD_ parameter carries the key as it was before the edit, so the row is still found if
    // the key itself was changed. DeleteSQL locates its row the same way.
    Upd_Adiciao->ModifySQL.Add(
        "UPDATE /*PRG #1757*/ KORVA_MAT.ITEM_ENTRADA_ADICAO SET ID_ITEM_ENTRADA_ADICAO = :ID_ITEM_ENTRADA_ADICAO,"
        " SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO = :NUMERO_ADICAO,"
        " CODIGO_FABRICANTE = :CODIGO_FABRICANTE, DESCONTO = :DESCONTO"
        " WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO");
    Upd_Adiciao->DeleteSQL.Add(
        "DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_ADICAO WHERE ID_ITEM_ENTRADA_ADICAO ="
        " :OLD_ID_ITEM_ENTRADA_ADICAO");
    Q_Adicao->UpdateObject = Upd_Adiciao.get();
    DS_Adicao = Fonte(Q_Adicao, "DS_Adicao");
    // The format is set again after each opening, because ReabreAdicoes closes and reopens the
    // query. An amount of 1234.5 is then shown with grouped thousands and two decimals.
    Q_Adicao->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("DESCONTO")) f->DisplayFormat = "###,###,##0.00";
    };
    // A new addition gets its own key from the sequence and the key of the current item at once,
    // before the dialog's fields are filled. The second value is what ties the row to the item and
    // lets the query's WHERE find it again.
    Q_Adicao->AfterInsert = [this](db::Dataset& d) {
        d.FieldByName("ID_ITEM_ENTRADA_ADICAO").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_ITEM_ENTRADA_ADICAO"));
        d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
    };
    // Runs before an addition is posted, whichever path asked for the post. A refusal stops the
    // post by raising, so the row stays open in the dialog for correction.
    Q_Adicao->BeforePost = [](db::Dataset& d) {
        auto recusa = [](const char* texto) {
            ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
            // The dialog may not exist yet or may be hidden, and focus is given only to a visible
            // one.
            if (F_NotaEntradaDetalheItemAdicao_Novo && F_NotaEntradaDetalheItemAdicao_Novo->Visible())
                F_NotaEntradaDetalheItemAdicao_Novo->SetFocus();
            // Abort raises an exception that shows no message of its own, so the warning above is
            // the only one seen. Since recusa never returns normally, the manufacturer is checked
            // only once the addition number has passed.
            rtl::Abort();
        };
        // The number is trimmed first, so one made only of spaces counts as missing.
        if (rtl::Trim(d.FieldByName("NUMERO_ADICAO").AsString()).empty())
            recusa("O campo número adição deve ser informado!");
        // This column holds an entity id, not a supplier code: the query matches it with
        // id_entidade and returns the supplier's own code separately as codigo_fornecedor. Only
        // null is refused here; whether the id exists is not checked at this point.
        if (d.FieldByName("CODIGO_FABRICANTE").IsNull()) recusa("Código do Fabricante inválido ou não informado!");
    };
    SpeedButton12 = Cria<ui::SpeedButton>(this, TS_Adicao, "SpeedButton12", 4, 4, 80, 22);
    SpeedButton12->Caption = "Adiciona";
    SpeedButton12->Hint = "Adiciona um novo registro";
    SpeedButton13 = Cria<ui::SpeedButton>(this, TS_Adicao, "SpeedButton13", 88, 4, 80, 22);
    SpeedButton13->Caption = "Modifica";
    SpeedButton13->Hint = "Edita o registro corrente";
    SpeedButton14 = Cria<ui::SpeedButton>(this, TS_Adicao, "SpeedButton14", 172, 4, 80, 22);
    SpeedButton14->Caption = "Exclui   ";
    SpeedButton14->Hint = "Exclui o registro corrente";
    cxGrid2 = Cria<ui::DBGrid>(this, TS_Adicao, "cxGrid2", 4, 30, 500, 200);
    cxGrid2->DataSource = DS_Adicao;
    // The grid only displays. Additions change through the buttons, the popup menu or a double
    // click, which share the same three handlers and so the same guards.
    cxGrid2->ReadOnly = true;
    cxGrid2->AddColumn("NUMERO_ADICAO", "Número Adição", 100);
    cxGrid2->AddColumn("CODIGO_FABRICANTE", "Código Fabricante", 120);
    cxGrid2->AddColumn("DESCONTO", "Desconto", 100);
    PopupMenu6 = new ui::PopupMenu(this);
    PopupMenu6->Name = "PopupMenu6";
    PopupMenu6->AddItem("Adiciona4", "Adiciona", 0, [this](ui::Component* s) { SpeedButton12Click(s); });
    PopupMenu6->AddItem("Modifica4", "Modifica", 0, [this](ui::Component* s) { SpeedButton13Click(s); });
    PopupMenu6->AddItem("Exclui4", "Exclui", 0, [this](ui::Component* s) { SpeedButton14Click(s); });
    cxGrid2->PopupMenu = PopupMenu6;
    cxGrid2->OnDblClick = [this](ui::Component* s) { SpeedButton13Click(s); };
    SpeedButton12->OnClick = [this](ui::Component* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](ui::Component* s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](ui::Component* s) { SpeedButton14Click(s); };

    DBEdit66->SearchButton = B_UF_Desembaracao;
    DBEdtExportador->SearchButton = B_exportador;
    DBIntermediador->SearchButton = b_Intermediador;
    B_UF_Desembaracao->OnClick = [this](ui::Component* s) { B_UF_DesembaracaoClick(s); };
    DBEdit66->OnExit = [this](ui::Component* s) { DBEdit66Exit(s); };
    B_exportador->OnClick = [this](ui::Component* s) { B_exportadorClick(s); };
    DBEdtExportador->OnExit = [this](ui::Component* s) { DBEdtExportadorExit(s); };
    b_Intermediador->OnClick = [this](ui::Component* s) { b_IntermediadorClick(s); };
    DBIntermediador->OnExit = [this](ui::Component* s) { DBIntermediadorExit(s); };
    rgTipoIntermediador->OnClick = [this](ui::Component* s) { rgTipoIntermediadorClick(s); };
    rgViaTransporteIntermediador->OnClick = [this](ui::Component* s) { rgViaTransporteIntermediadorClick(s); };

    // The remittance note of a return (top code area).
    Rotulo(this, pnlNotaSaida, "lblNotaRemessa", "Nota Remessa", 6, 4);
    edtNotaRemessa = Cria<ui::DBEdit>(this, pnlNotaSaida, "edtNotaRemessa", 6, 18, 90, 21);
    edtNotaRemessa->DataSource = ds;
    edtNotaRemessa->DataField = "NOTA_REMESSA";
    btnNotaRemessa = desenho::BotaoPesquisa(this, pnlNotaSaida, "btnNotaRemessa", 98, 17, "Pesquisa (F3)");
    // PosicionaPaineisCodigo reads this width to place the next panel, so widening the note's
    // controls means changing it too. The button starts at 98 and has to fit inside the 126.
    pnlNotaSaida->Width = 126;
    edtNotaRemessa->SearchButton = btnNotaRemessa;
    btnNotaRemessa->OnClick = [this](ui::Component* s) { btnNotaRemessaClick(s); };
    edtNotaRemessa->OnExit = [this](ui::Component* s) { edtNotaRemessaExit(s); };

    // The supplier's ICMS printed in the books (tab "ICMS").
    // Beside the ICMS values, over the page's height.
    GPObsIcms = Cria<ui::GroupBox>(this, TabSheet10, "GPObsIcms", 496, 0, 172, 146);
    GPObsIcms->Caption = "";
    dbCheckImprimeObsLivros = Cria<ui::DBCheckBox>(this, GPObsIcms, "dbCheckImprimeObsLivros", 6, 2, 162, 17);
    dbCheckImprimeObsLivros->Caption = "Imprime na OBS. dos Livros";
    dbCheckImprimeObsLivros->DataSource = ds;
    dbCheckImprimeObsLivros->DataField = "IMPRIME_OBS_LIVROS";
    // The checkbox stores "1" and "0"; HabilitaCamposObsLivros writes the same 0 directly into the
    // field when it switches the group off.
    dbCheckImprimeObsLivros->ValueChecked = "1";
    dbCheckImprimeObsLivros->ValueUnchecked = "0";
    DBEditCSTOBS = EditaCampo(GPObsIcms, "DBEditCSTOBS", "IMPRIME_OBS_CST_ICMS_NOTA", "CST Nota", 6, 18, 40);
    b_cst_obsicms = desenho::BotaoPesquisa(this, GPObsIcms, "b_cst_obsicms", 48, 31, "Pesquisa (F3)");
    DBText20ObsCst = desenho::Texto(this, GPObsIcms, "DBText20ObsCst", ds, "DESC_CST_OBS_ICMS", 76, 35, 92);
    DBEditObsAliq = EditaCampo(GPObsIcms, "DBEditObsAliq", "IMPRIME_OBS_ALIQUOTA_ICMS", "Alíquota", 6, 56, 50);
    DBEditObsAliqRed =
        EditaCampo(GPObsIcms, "DBEditObsAliqRed", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "Alíquota Redução", 62, 56, 60);
    DBEditObsBase = EditaCampo(GPObsIcms, "DBEditObsBase", "IMPRIME_OBS_BASE_CALCULO_ICMS", "Base Cálculo", 6, 94, 75);
    DBEditObsValor = EditaCampo(GPObsIcms, "DBEditObsValor", "IMPRIME_OBS_VALOR_ICMS", "Valor", 87, 94, 75);
    dbCheckImprimeObsLivros->OnClick = [this](ui::Component* s) { dbCheckImprimeObsLivrosClick(s); };
    b_cst_obsicms->OnClick = [this](ui::Component* s) { b_cst_obsicmsClick(s); };
    DBEditCSTOBS->OnExit = [this](ui::Component* s) { DBEditCSTOBSExit(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraCodigoFornecedor(const std::string& codigo) { Edit1->Text = codigo; }

// What the show lays out of these groups anew at every opening.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraImportacaoERemessa() {
    db::Dataset& item = Item();
    // The additions are loaded for the item that is current now, so the editor must already be
    // positioned on it when this method is called.
    ReabreAdicoes();
    PosicionaPaineisCodigo();
    // Edit1 is filled by hand. FindField is tested first so that a dataset without this column
    // gives an empty text, and the short circuit keeps FieldByName from being reached in that
    // case.
    Edit1->Text = item.FindField("CODIGO_MATERIAL_FORNECEDOR") && !item.FieldByName("CODIGO_MATERIAL_FORNECEDOR").IsNull()
                      ? item.FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString()
                      : std::string();
    // The visibility is taken from the field's stored codes, not from the radio groups' indexes,
    // so it does not depend on a click having happened. Unlike the click handlers, this path
    // changes no value: opening an item must not clear its saved data.
    const bool maritima = Numero(item.FindField("TPVIA_TRANSPORTE_INTERMEDIARIO")) == 1;
    lbValorAdicionalRenovacao->Visible = maritima;
    DBEValorAdicionalRenovacao->Visible = maritima;
    const double tipo = Numero(item.FindField("IMPORT_TIPO_INTERMEDIADOR"));
    for (ui::Control* c : std::initializer_list<ui::Control*>{lbIntermediador, DBIntermediador, b_Intermediador,
                                                              DBTxtIntermediador})
        c->Visible = tipo == 2 || tipo == 3;
    // An item being inserted starts with the book observations switched off and the checkbox
    // locked. Any other item follows its checkbox, through the same handler a click would run.
    if (item.State() == db::dsInsert) {
        HabilitaCamposObsLivros(false);
        dbCheckImprimeObsLivros->Enabled = false;
    } else {
        dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
    }
    // For a note in situation "F" the checkbox is locked whatever the branch above decided, which
    // is why this comes last.
    if (Cabecalho().FieldByName("SITUACAO").AsString() == "F") dbCheckImprimeObsLivros->Enabled = false;
}

// Closes before changing the parameter so that the next opening runs the select with the current
// item's key. Used on showing the form and by SpeedButton12Click when the query is not active.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreAdicoes() {
    Q_Adicao->Close();
    Q_Adicao->ParamByName("sequencial_item_entrada").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_Adicao->Open();
}

// ---------------------------------------------------------------- declaration

void TF_Nota_Entrada_Detalhe_Item_Novo::B_UF_DesembaracaoClick(ui::Component* Sender) {
    if (DBEdit66->CanFocus()) DBEdit66->SetFocus();
    const rtl::Variant uf = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ UF \"UF\", NOME \"Descrição\" FROM korva_mat.estado WHERE UF <> 'EX' ORDER BY UF", 1, 1, 1,
        pgWordSearch);
    // Leaving the search without a choice returns before Edit, so the item is neither changed nor
    // put into edit mode.
    if (uf.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("UF_DESEMBARACO").SetValue(uf);
    // Setting the field does not fill in the state's name. The exit handler is called directly for
    // that, and it works only because the item was put into edit mode just above.
    DBEdit66Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit66Exit(ui::Component*) {
    db::Dataset& item = Item();
    // Merely passing through the field while browsing must not start an edit, so nothing is looked
    // up unless the item is already being edited. The other exit handlers below keep the same
    // rule.
    if (!item.Editing()) return;
    if (item.FieldByName("UF_DESEMBARACO").IsNull()) {
        item.FieldByName("UF_DESEMBARACO_DESCRICAO").Clear();
        return;
    }
    // The lookup excludes 'EX' just as the search list does, so a typed code is held to the same
    // set of states as a picked one.
    item.FieldByName("UF_DESEMBARACO_DESCRICAO")
        .SetValue(BuscaValorCampo("KORVA_MAT.ESTADO", "NOME", "UF", "UF <> 'EX'", item.FieldByName("UF_DESEMBARACO").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_exportadorClick(ui::Component* Sender) {
    if (DBEdtExportador->CanFocus()) DBEdtExportador->SetFocus();
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(kFornecedoresAtivos, 1, 1, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("CODIGO_FORNECEDOR_EXPORTADOR").SetValue(codigo);
    DBEdtExportadorExit(Sender);
}

// Resolves the exporter's code to its name and entity, taking active suppliers only. An unknown or
// inactive code sets both to null, so they never remain from the previous exporter; the code field
// itself is not touched here.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdtExportadorExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ RAZAO_SOCIAL, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR\n"
        " WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A' ",
        {{"codigo_fornecedor", rtl::Trim(DBEdtExportador->Text())}});
    item.FieldByName("RAZAO_FORNECEDOR_EXPORTADOR").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("RAZAO_SOCIAL").Value());
    item.FieldByName("ID_ENTIDADE_EXPORTADOR").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("ID_ENTIDADE").Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraCampo(const std::string& controle) {
    if (!Visible()) return;
    // The cast gives null both when no component has that name and when the one found is not a
    // control, so FocaControle can receive null.
    FocaControle(dynamic_cast<ui::Control*>(FindComponent(controle)));
}

// ---------------------------------------------------------------- additions

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton12Click(ui::Component*) {
    // The item is saved before an addition is opened, since the addition carries the item's key.
    // When the save leaves the item in browse state, editing is resumed so the user can go on
    // typing; in any other state it is left alone.
    if (Item().Editing()) {
        Grava();
        if (Item().State() == db::dsBrowse) Item().Edit();
    }
    // Tested after the save and not before, so the button's state as Grava left it is what counts.
    if (!SpeedButton12->Enabled()) return;
    if (!Q_Adicao->Active()) ReabreAdicoes();
    F_NotaEntradaDetalheItemAdicao_Novo->NovoRegistro(Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton13Click(ui::Component*) {
    // The double click on the grid and the popup menu also come here, where the button's own
    // disabled state would not stop them. The guard also covers a closed query and an empty grid,
    // where there is no row to edit.
    if (!SpeedButton13->Enabled() || !Q_Adicao->Active() || Q_Adicao->IsEmpty()) return;
    F_NotaEntradaDetalheItemAdicao_Novo->AlteraRegistro(Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton14Click(ui::Component*) {
    if (!SpeedButton14->Enabled() || !Q_Adicao->Active() || Q_Adicao->IsEmpty()) return;
    F_NotaEntradaDetalheItemAdicao_Novo->ExcluiRegistro(Q_Adicao);
}

// ---------------------------------------------------------------- intermediary

void TF_Nota_Entrada_Detalhe_Item_Novo::rgViaTransporteIntermediadorClick(ui::Component*) {
    // Index 0 is "Marítima". With no choice the index is not 0, so the surcharge is hidden as for
    // any other route.
    const bool maritima = rgViaTransporteIntermediador->ItemIndex() == 0;
    // The surcharge applies only to sea transport, so an amount typed earlier must not stay behind
    // in a hidden field: with 150 entered under "Marítima", switching to "Rodoviária" stores 0.
    if (!maritima && Item().Editing()) Item().FieldByName("IMPORT_VALOR_ADICIONAL_RENOV").SetAsFloat(0);
    lbValorAdicionalRenovacao->Visible = maritima;
    DBEValorAdicionalRenovacao->Visible = maritima;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::rgTipoIntermediadorClick(ui::Component*) {
    const int tipo = rgTipoIntermediador->ItemIndex();
    // Indexes 1 and 2 are the stored codes 2 and 3, on behalf of a third party and by order.
    // Importing on one's own account, or no choice at all, hides the intermediary.
    const bool intermediador = tipo == 1 || tipo == 2;
    for (ui::Control* c : std::initializer_list<ui::Control*>{lbIntermediador, DBIntermediador, b_Intermediador,
                                                              DBTxtIntermediador})
        c->Visible = intermediador;
    // The hidden intermediary is also emptied, name and id together, so that an item imported on
    // own account is not saved with one. Outside edit mode only the visibility changes.
    if (!intermediador && Item().Editing()) {
        Item().FieldByName("NOME_INTERMEDIADOR").Clear();
        Item().FieldByName("IMPORT_ID_ENTIDADE_INTER").Clear();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_IntermediadorClick(ui::Component* Sender) {
    if (DBIntermediador->CanFocus()) DBIntermediador->SetFocus();
    const rtl::Variant id = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ id_entidade \"Código\", nome \"Nome\" FROM korva_ven.entidade ORDER BY nome", 1, 1, 1,
        pgWordSearch);
    if (id.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("IMPORT_ID_ENTIDADE_INTER").SetValue(id);
    DBIntermediadorExit(Sender);
}

// Looks up the typed id and writes back the one found, so the field ends up holding an existing
// entity or null. Here an unknown id is cleared along with the name, while DBEdtExportadorExit
// leaves the typed code in place.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBIntermediadorExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ id_entidade, nome FROM korva_ven.entidade WHERE id_entidade = :id_entidade",
        {{"id_entidade", rtl::Trim(DBIntermediador->Text())}});
    item.FieldByName("NOME_INTERMEDIADOR").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("nome").Value());
    if (q->IsEmpty())
        item.FieldByName("IMPORT_ID_ENTIDADE_INTER").Clear();
    else
        item.FieldByName("IMPORT_ID_ENTIDADE_INTER").SetAsFloat(q->FieldByName("id_entidade").AsFloat());
}

// ---------------------------------------------------------------- remittance note

void TF_Nota_Entrada_Detalhe_Item_Novo::PosicionaPaineisCodigo() {
    // The remittance panel appears only when the note records returns against a remittance. The
    // panels after it are placed from left to right, each starting where the previous one ends, so
    // the order of the assignments matters.
    const bool remessa = Nota().vRealizaApontamentoRetornoNotaRemessa == 1;
    pnlNotaSaida->Visible = remessa;
    const int depois = pnlCodigoProduto->Left() + pnlCodigoProduto->Width();
    if (remessa) {
        pnlNotaSaida->Left = depois;
        // With the product code panel ending at 200, the remittance panel starts there and, being
        // 126 wide, puts the manufacturer panel at 326. Without a remittance the manufacturer
        // panel starts at 200 and no gap is left.
        pnlFabricante->Left = pnlNotaSaida->Left() + pnlNotaSaida->Width();
    } else {
        pnlFabricante->Left = depois;
    }
    pnlAplicacaoDireta->Left = pnlFabricante->Left() + pnlFabricante->Width();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnNotaRemessaClick(ui::Component* Sender) {
    if (!btnNotaRemessa->Enabled()) return;
    if (edtNotaRemessa->CanFocus()) edtNotaRemessa->SetFocus();
    // The supplier and the material are numbers of the store, written as integers.
    std::string sql = std::string("SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"") +
                      kRemessas + " ORDER BY 2";
    // The search dialog receives a finished text with no parameters, so the placeholders of
    // kRemessas are replaced here, while edtNotaRemessaExit binds the same ones. The cast drops
    // any fraction and leaves nothing but an integer in the statement.
    sql = rtl::StringReplace(sql, ":fornecedor",
                             std::to_string(static_cast<long long>(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR")))),
                             rtl::rfReplaceAll);
    sql = rtl::StringReplace(sql, ":material",
                             std::to_string(static_cast<long long>(Numero(Item().FindField("CODIGO_MATERIAL")))),
                             rtl::rfReplaceAll);
    const rtl::Variant numero = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (numero.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("NOTA_REMESSA").SetValue(numero);
    // The search returns only the visible note number. The exit handler turns it into the internal
    // key, applying the same supplier and material conditions again.
    edtNotaRemessaExit(Sender);
}

// Keeps SEQUENCIAL_NOTA_SAIDA, the link to the remittance, in step with the typed number. An empty
// number removes the link without a message.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtNotaRemessaExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    const std::string numero = rtl::Trim(edtNotaRemessa->Text());
    if (numero.empty()) {
        item.FieldByName("SEQUENCIAL_NOTA_SAIDA").Clear();
        return;
    }
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1757*/ NS.SEQUENCIAL_NOTA_SAIDA");
    q.SQL.Add(kRemessas);
    q.SQL.Add("   AND NS.NOTA_SAIDA = :nota_saida ORDER BY NS.SEQUENCIAL_NOTA_SAIDA");
    q.ParamByName("fornecedor").SetValue(Cabecalho().FieldByName("CODIGO_FORNECEDOR").Value());
    q.ParamByName("material").SetValue(item.FieldByName("CODIGO_MATERIAL").Value());
    q.ParamByName("nota_saida").SetAsString(numero);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg("Atenção! Nota Remessa não localizada. Por favor verifique.", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        // The old link is cleared before Abort, because nothing after the raise runs; otherwise
        // the item would keep pointing at the earlier remittance under a number that was not
        // found.
        item.FieldByName("SEQUENCIAL_NOTA_SAIDA").Clear();
        rtl::Abort();
    }
    // Several remittances may carry the same number, and the query orders them by key, so the
    // lowest is taken: with keys 310 and 355 both numbered 88, the item is linked to 310.
    item.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetValue(q.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
}

// ---------------------------------------------------------------- book observations

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposObsLivros(bool habilita) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEditObsAliq, DBEditCSTOBS, DBEditObsAliqRed,
                                                              DBEditObsBase, DBEditObsValor})
        Liga(c, habilita);
    b_cst_obsicms->Enabled = habilita;
    // Switching the group on only opens the fields and keeps their values. Everything below
    // belongs to switching it off.
    if (habilita) return;
    // The description is blanked on the control itself because, outside edit mode, the field
    // behind it is not cleared.
    DBText20ObsCst->Caption = std::string();
    db::Dataset& item = Item();
    // While browsing, switching off is purely visual, so showing a saved item does not alter it.
    // In edit mode the amounts and rates go to 0 and the tax code to null, so no observation data
    // remains once printing is off.
    if (!item.Editing()) return;
    item.FieldByName("IMPRIME_OBS_ALIQUOTA_ICMS").SetAsFloat(0);
    item.FieldByName("IMPRIME_OBS_VALOR_ICMS").SetAsFloat(0);
    item.FieldByName("IMPRIME_OBS_BASE_CALCULO_ICMS").SetAsFloat(0);
    item.FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").Clear();
    item.FieldByName("IMPRIME_OBS_ALIQUOTA_REDUCAO").SetAsFloat(0);
    item.FieldByName("IMPRIME_OBS_LIVROS").SetAsInteger(0);
    // The description is looked up with FindField, so a dataset without this column is tolerated
    // here.
    if (db::Field* d = item.FindField("DESC_CST_OBS_ICMS")) d->Clear();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::dbCheckImprimeObsLivrosClick(ui::Component*) {
    // A click reported while the form is hidden is ignored, so it cannot reach the part of
    // HabilitaCamposObsLivros that resets the item's values.
    if (!Visible()) return;
    HabilitaCamposObsLivros(dbCheckImprimeObsLivros->Checked());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cst_obsicmsClick(ui::Component* Sender) {
    if (DBEditCSTOBS->CanFocus()) DBEditCSTOBS->SetFocus();
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ Descricao \"Descrição\", Codigo_situacao_tributaria \"Código\""
        " FROM KORVA_FIS.Situacao_Tributaria ORDER BY Descricao",
        2, 1, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    if (!Item().Editing()) Item().Edit();
    Item().FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").SetValue(codigo);
    DBEditCSTOBSExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCSTOBSExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    // Whether there is a code is decided from the text on screen, but the lookup below uses the
    // field's value. An empty code clears the description and skips the lookup.
    if (rtl::Trim(DBEditCSTOBS->Text()).empty()) {
        item.FieldByName("DESC_CST_OBS_ICMS").Clear();
        return;
    }
    item.FieldByName("DESC_CST_OBS_ICMS")
        .SetValue(BuscaValorCampo("KORVA_FIS.Situacao_tributaria", "descricao", "codigo_situacao_tributaria", "",
                                  item.FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").Value()));
}

}  // namespace korva
