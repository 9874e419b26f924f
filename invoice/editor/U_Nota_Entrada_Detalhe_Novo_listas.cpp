// Small commands of the invoice editor's lists: marking every item, the
// operation-nature search of the taxes tab, the tax row that names the
// nature, the purchase-order history button of the items, and the pop-up
// shortcuts of the freight-note list.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"
#include "platform/db/database.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

void TF_Nota_Entrada_Detalhe_Novo::LigaListas() {
    b_MarcarTodos = desenho::Botao(this, pnPesquisaItens, "b_MarcarTodos", "Selecionar Todos", "", 380, 3, 110, 22);
    b_DesmarcarTodos =
        desenho::Botao(this, pnPesquisaItens, "b_DesmarcarTodos", "Desmarcar Todos", "", 494, 3, 110, 22);
    b_MarcarTodos->OnClick = [this](ui::Component* s) { b_MarcarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
    btnHistoricoOC->Caption = "Histórico OC";
    btnHistoricoOC->Visible = false;
    PopupMenu6 = new ui::PopupMenu(this);
    PopupMenu6->Name = "PopupMenu6";
    Adiciona4 = PopupMenu6->AddItem("Adiciona4", "Adiciona");
    Exclui4 = PopupMenu6->AddItem("Exclui4", "Exclui");
    Adiciona4->OnClick = [this](ui::Component* s) { Adiciona4Click(s); };
    Exclui4->OnClick = [this](ui::Component* s) { Exclui4Click(s); };
    GrFrete->PopupMenu = PopupMenu6;
    // The history button follows the item row (not while rows are being
    // ticked) and the purchase orders; the handlers the lists already have
    // run first. The item row also gives the item editor its supplier's code.
    Q_Item_Entrada->AfterScroll = [this, antes = Q_Item_Entrada->AfterScroll](db::Dataset& d) {
        if (antes) antes(d);
        if (vSelecao) return;
        if (EditorItem) EditorItem->MostraCodigoFornecedor(d.FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString());
        AtualizaBotaoHistoricoOC();
    };
    Q_Ordem_Compra_Entregue->AfterScroll = [this, antes = Q_Ordem_Compra_Entregue->AfterScroll](db::Dataset& d) {
        if (antes) antes(d);
        AtualizaBotaoHistoricoOC();
    };
}

namespace {

// Every item marked or unmarked, the list's controls detached meanwhile and
// back on the row the user was on, whatever happens.
void MarcaItens(TF_Nota_Entrada_Detalhe_Novo& f, bool marca) {
    db::Query& itens = *f.Q_Item_Entrada;
    if (!itens.Active()) return;
    itens.DisableControls();
    const int registro = itens.RecNo();
    rtl::ScopeExit volta([&] {
        if (registro > 0 && registro <= itens.RecordCount()) itens.SetRecNo(registro);
        itens.EnableControls();
        f.vSelecao = false;
    });
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        itens.FieldByName("SELECIONADO").SetAsString(marca ? "True" : "False");
        f.vSelecao = true;
        itens.Post();
    }
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::b_MarcarTodosClick(ui::Component*) { MarcaItens(*this, true); }

void TF_Nota_Entrada_Detalhe_Novo::b_DesmarcarTodosClick(ui::Component*) { MarcaItens(*this, false); }

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton1Click(ui::Component* Sender) {
    if (Edit1->CanFocus()) FocaControle(Edit1);
    std::string sql =
        "SELECT /*PRG #1754*/ NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\""
        " FROM KORVA_MAT.NATUREZA_OPERACAO WHERE OPERACAO = 'E'";
    if (MainTable->FieldByName("EH_FRETE").AsInteger() != 1) {
        const std::string ufEmpresa = rtl::Trim(MainTable->FieldByName("UF_EMPRESA").AsString());
        const std::string ufParte = rtl::Trim(MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").AsString());
        const char* tipo = ufEmpresa == ufParte ? "DE" : ufParte == "EX" ? "EI" : "FE";
        sql += std::string(" AND TIPO_NATUREZA = '") + tipo + "'";
    }
    sql += " ORDER BY NOME";
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "");
    if (codigo.IsNullOrEmpty()) return;
    Edit1->Text = std::to_string(codigo.AsInteger());
    Edit1Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::Adiciona4Click(ui::Component*) { b_add_frete->Click(); }

void TF_Nota_Entrada_Detalhe_Novo::Exclui4Click(ui::Component*) { b_exclui_frete->Click(); }

void TF_Nota_Entrada_Detalhe_Novo::DBGrid4CellClick(ui::Component*) {
    if (!Q_Grid_Tributacao->Active() || Q_Grid_Tributacao->IsEmpty()) return;
    const db::Field& natureza = Q_Grid_Tributacao->FieldByName("CODIGO_NATUREZA_OPERACAO");
    if (natureza.IsNull() || rtl::Trim(natureza.AsString()).empty()) return;
    const double combo = rtl::StrToFloatDef(rtl::Trim(Edit1->Text()), 0);
    if (natureza.AsFloat() == combo) return;
    Edit1->Text = std::to_string(natureza.AsInteger());
    const rtl::Variant nome =
        BuscaValorCampo("KORVA_MAT.Natureza_Operacao", "Nome", "Codigo_Natureza_Operacao", "", natureza.Value());
    Label32->Caption = nome.IsNullOrEmpty() ? std::string() : nome.AsString();
}

void TF_Nota_Entrada_Detalhe_Novo::DBGrid5DblClick(ui::Component*) {
    if (b_modifica_tributacao->Enabled()) b_modifica_tributacao->Click();
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaBotaoHistoricoOC() {
    if (!Q_Ordem_Compra_Entregue->Active() || Q_Ordem_Compra_Entregue->IsEmpty() || !Q_Item_Entrada->Active() ||
        Q_Item_Entrada->IsEmpty()) {
        btnHistoricoOC->Visible = false;
        return;
    }
    const rtl::Variant quantidade = ValorConsulta(
        "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OCE\n"
        " INNER JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA\n"
        "       AND IC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA\n"
        " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND IC.CODIGO_MATERIAL = :codigo_material",
        {{"sequencial_nota_entrada", Chave()},
         {"codigo_material", Q_Item_Entrada->FieldByName("CODIGO_MATERIAL").Value()}});
    btnHistoricoOC->Visible = quantidade.AsInteger() > 0;
}

void TF_Nota_Entrada_Detalhe_Novo::SetsolicitarBoletimOcorrencia(double valor) { FsolicitarBoletimOcorrencia = valor; }

}  // namespace korva
