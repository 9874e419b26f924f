// The purchase-order picker of the invoice editor. The order is looked up
// among the open, approved orders of the invoice's supplier group (same
// CNPJ, same head office, or the head office itself); its values are shown
// converted to the national currency at the invoice's issue date. The item
// generation runs in the editor's transaction, so the invoice's save keeps
// the generated items with the rest of the invoice and leaving without
// saving takes them back, instead of the generation committing everything
// the editor holds at that moment.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

#include <string>

#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Ordem_Consultas.h"
#include "platform/db/database.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Ordem_Novo* F_Nota_Entrada_Detalhe_Ordem_Novo = nullptr;

namespace {

using namespace desenho;

using namespace ordem_consultas;

std::string Valor(const rtl::Variant& v) {
    return rtl::FormatFloat("###,###,###,##0.00", v.IsNullOrEmpty() ? 0.0 : v.AsFloat());
}

}  // namespace

TF_Nota_Entrada_Detalhe_Ordem_Novo::TF_Nota_Entrada_Detalhe_Ordem_Novo(ui::Component* owner,
                                                                       TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid2(owner), editor_(editor) {
    Name = "F_Nota_Entrada_Detalhe_Ordem_Novo";
    Caption = "Detalhes Ordem Compra";
    SetBounds(0, 0, 520, 170);
    db::DataSource* ds = editor->FonteDe(editor->Q_Ordem_Compra_Entregue);
    ui::Panel* painel = Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Rotulo(this, painel, "Label1", "Ordem Compra", 12, 12);
    DBEdit1 = Campo(this, painel, "DBEdit1", ds, "NUMERO_ORDEM", 12, 28, 120);
    b_pesquisa = Botao(this, painel, "b_pesquisa", "...", "Pesquisa ordem de compra", 134, 27);
    Rotulo(this, painel, "Label2", "Data", 170, 12);
    Edit1 = Rotulo(this, painel, "Edit1", "", 170, 31);
    Edit1->Width = 80;
    Rotulo(this, painel, "Label3", "Processo Compra", 260, 12);
    Edit2 = Rotulo(this, painel, "Edit2", "", 260, 31);
    Edit2->Width = 110;
    Rotulo(this, painel, "Label4", "Valor", 380, 12);
    Edit4 = Rotulo(this, painel, "Edit4", "", 380, 31);
    Edit4->Width = 110;
    Edit4->Alignment = ui::Alignment::taRightJustify;
    PopupMenuNumero = new ui::PopupMenu(this);
    PopupMenuNumero->Name = "PopupMenuNumero";
    Enter1 = PopupMenuNumero->AddItem("Enter1", "Enter", ui::VK_RETURN, [this](ui::Component* s) { Enter1Click(s); });
    Enter1->Visible = false;
    DBEdit1->PopupMenu = PopupMenuNumero;
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit1->SearchButton = b_pesquisa;
    b_pesquisa->OnClick = [this](ui::Component* s) { b_pesquisaClick(s); };
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::LimpaRotulos() {
    Edit1->Caption = "";
    Edit2->Caption = "";
    Edit4->Caption = "";
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    LimpaRotulos();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::Enter1Click(ui::Component* Sender) { DBEdit1Exit(Sender); }

void TF_Nota_Entrada_Detalhe_Ordem_Novo::b_pesquisaClick(ui::Component*) {
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    db::Query& cabecalho = *editor_->MainTable;
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    for (const char* l : {
             "SELECT /*PRG #1754*/ SUBSTR(O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\",",
             "       O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\", O.ID_INTEGRACAO \"Cód. NIMBI\",",
             "       DECODE(O.PROCESSO, NULL, NULL, SUBSTR(O.ANO_COTACAO || '/' || O.PROCESSO, 1, 12)) "
             "\"Processo Compra\",",
             "       O.PREVISAO_ENTREGA \"Previsão Entrega\",",
             "       GREATEST(TRUNC(SYSDATE) - TRUNC(NVL(O.PREVISAO_ENTREGA, SYSDATE)), 0) \"Atraso\",",
         }) q.SQL.Add(l);
    q.SQL.Add(std::string("       MAX(") + kConvertido + ") \"Valor\",");
    q.SQL.Add(kPendenteConvertido);
    q.SQL.Add(
        "       MAX(I.DESCRICAO) \"Índice\", MAX(O.VALOR_TOTAL) \"Valor Índice\",\n"
        "       SUBSTR(MAX(KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA)), 1, 40) \"Prazo Pagamento\"\n"
        "  FROM KORVA_FIN.INDICE I, KORVA_MAT.ITEM_COMPRA IC, KORVA_MAT.ORDEM_COMPRA O\n"
        "   /* Filter */\n"
        " WHERE I.CODIGO_INDICE (+) = O.CODIGO_INDICE");
    q.SQL.Add(kOrdemAberta);
    q.SQL.Add("   AND O.CODIGO_EMPRESA = :codigo_empresa");
    q.SQL.Add(kGrupoFornecedor);
    q.SQL.Add(
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E, KORVA_MAT.NOTA_ENTRADA N        WHERE E.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND E.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA          AND N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA          AND N.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada AND N.SITUACAO <> 'F')\n"
        " GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, O.DATA_EMISSAO, O.ID_INTEGRACAO, O.ANO_COTACAO, O.PROCESSO, O.PREVISAO_ENTREGA\n"
        " ORDER BY O.DATA_EMISSAO DESC, O.NUMERO_ORDEM");
    q.ParamByName("data_emissao").Value = cabecalho.FieldByName("DATA_EMISSAO").Value();
    q.ParamByName("codigo_empresa").Value = cabecalho.FieldByName("CODIGO_EMPRESA").Value();
    q.ParamByName("fornecedor").SetAsString(editor_->CnpjReferencia());
    q.ParamByName("sequencial_nota_entrada").Value = cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    F_PesquisaGlobal->Width = 750;
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhida = F_PesquisaGlobal->Open();
    if (escolhida.IsNullOrEmpty()) return;
    db::Query& linha = *MainTable;
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("NUMERO_ORDEM").SetValue(escolhida);
    DBEdit1Exit(b_pesquisa);
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    db::Query& cabecalho = *editor_->MainTable;
    if (linha.State() == db::dsBrowse) linha.Edit();
    if (!rtl::Trim(DBEdit1->Text()).empty()) linha.FieldByName("NUMERO_ORDEM").SetAsString(DBEdit1->Text());
    db::Query q("Data_Base");
    q.SQL.Add(std::string("SELECT /*PRG #1754*/ O.DATA_EMISSAO, O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA,"
                          " DECODE(O.PROCESSO, NULL, NULL, SUBSTR(O.ANO_COTACAO || '/' || O.PROCESSO, 1, 12))"
                          " PROCESSO, ") +
              kConvertido + " VALOR");
    q.SQL.Add(
        "  FROM KORVA_MAT.ITEM_COMPRA IC, KORVA_MAT.ORDEM_COMPRA O\n"
        " WHERE TRIM(O.NUMERO_ORDEM) = TRIM(:numero_ordem)");
    q.SQL.Add(kOrdemAberta);
    q.SQL.Add(kGrupoFornecedor);
    q.SQL.Add(" ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA");
    q.ParamByName("numero_ordem").Value = linha.FieldByName("NUMERO_ORDEM").Value();
    q.ParamByName("data_emissao").Value = cabecalho.FieldByName("DATA_EMISSAO").Value();
    q.ParamByName("fornecedor").SetAsString(editor_->CnpjReferencia());
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg("Ordem de Compra não cadastrada ou já baixada!", ui::MsgDlgType::mtWarning, ui::mbOK);
        linha.FieldByName("NUMERO_ORDEM").Clear();
        return;
    }
    Edit1->Caption = rtl::FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_EMISSAO").AsDateTime());
    Edit2->Caption = q.FieldByName("PROCESSO").AsString();
    Edit4->Caption = Valor(q.FieldByName("VALOR").Value());
    linha.FieldByName("ANO_ORDEM_COMPRA").SetValue(q.FieldByName("ANO_ORDEM_COMPRA").Value());
    linha.FieldByName("NUMERO_ORDEM_COMPRA").SetValue(q.FieldByName("NUMERO_ORDEM_COMPRA").Value());
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_GravaClick(ui::Component*) {
    // The number being typed is looked up first.
    ExecutaOnExit();
    LimpaRotulos();
    if (MainTable->FieldByName("NUMERO_ORDEM").IsNull()) {
        ui::MessageDlg("Ordem de Compra inválida!", ui::MsgDlgType::mtInformation, ui::mbOK);
        return;
    }
    GeraItemEntrada();
    Close();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::GeraItemEntrada() {
    if (editor_->GERAR_ITEM_ENTRADA != 1 || !editor_->TabSheetItens->TabVisible()) {
        // Linking alone: the row is stored, nothing generated.
        Grava();
        return;
    }
    db::Query& linha = *MainTable;
    const rtl::Variant ano = linha.FieldByName("ANO_ORDEM_COMPRA").Value();
    const rtl::Variant ordem = linha.FieldByName("NUMERO_ORDEM_COMPRA").Value();
    // The link is stored first; the generation reads it.
    Grava();
    editor_->GeraItensOrdem(ano, ordem);
    atualizaDados();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_NovoClick(ui::Component* Sender) {
    LimpaRotulos();
    db::Query& linha = *MainTable;
    const rtl::Variant ano = linha.FieldByName("ANO_ORDEM_COMPRA").Value();
    const rtl::Variant ordem = linha.FieldByName("NUMERO_ORDEM_COMPRA").Value();
    TF_DetailGrid2::B_NovoClick(Sender);
    if (linha.Editing() &&
        linha.FieldByName("NUMERO_ORDEM").IsNull() && !ordem.IsNullOrEmpty()) {
        // The new row waits in insert while the previous order's items are generated.
        linha.Cancel();
        editor_->GeraItensOrdem(ano, ordem);
        linha.Close();
        linha.Open();
        atualizaDados();
        linha.Insert();
    }
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::atualizaDados() {
    db::Query& ordens = *editor_->Q_Ordem_Compra_Entregue;
    double desconto = 0, ipi = 0, acrescimos = 0, produtos = 0, servicos = 0;
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG #1754*/ DECODE(NVL(P.CONSIDERA_DESC_OC_NE, 0), 1, NVL(N.VALOR_DESCONTOS, 0), 0) DESCONTO,\n"
        "       NVL(N.IPI, 0) IPI, NVL(N.VALOR_ACRESCIMOS, 0) ACRESCIMOS,\n"
        "       NVL((SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_COMPRA I, KORVA_MAT.MATERIAL M\n"
        "             WHERE I.ANO_ORDEM_COMPRA = N.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = N.NUMERO_ORDEM_COMPRA\n"
        "               AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND NVL(M.TIPO_MATERIAL, 'M') <> 'S'), 0) PRODUTOS,\n"
        "       NVL((SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_COMPRA I, KORVA_MAT.MATERIAL M\n"
        "             WHERE I.ANO_ORDEM_COMPRA = N.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = N.NUMERO_ORDEM_COMPRA\n"
        "               AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND M.TIPO_MATERIAL = 'S'), 0) SERVICOS\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA N, KORVA_MAT.PARAMETRO_MATERIAIS P\n"
        " WHERE N.NUMERO_ORDEM_COMPRA = :ordem AND N.ANO_ORDEM_COMPRA = :ano\n"
        "   AND P.CODIGO_EMPRESA (+) = N.CODIGO_EMPRESA");
    ordens.First();
    while (!ordens.Eof()) {
        q.Close();
        q.ParamByName("ordem").Value = ordens.FieldByName("NUMERO_ORDEM_COMPRA").Value();
        q.ParamByName("ano").Value = ordens.FieldByName("ANO_ORDEM_COMPRA").Value();
        q.Open();
        if (!q.IsEmpty()) {
            desconto += q.FieldByName("DESCONTO").AsFloat();
            ipi += q.FieldByName("IPI").AsFloat();
            acrescimos += q.FieldByName("ACRESCIMOS").AsFloat();
            produtos += q.FieldByName("PRODUTOS").AsFloat();
            servicos += q.FieldByName("SERVICOS").AsFloat();
        }
        ordens.Next();
    }
    db::Query& cabecalho = *editor_->MainTable;
    if (!editor_->EditaCabecalho()) return;
    cabecalho.FieldByName("TOTAL_PRODUTOS").SetAsFloat(produtos);
    cabecalho.FieldByName("VALOR_SERVICO").SetAsFloat(servicos);
    cabecalho.FieldByName("VALOR_IPI").SetAsFloat(ipi);
    if ((desconto > 0 && produtos > 0) || servicos > 0) {
        cabecalho.FieldByName("DESCONTOS").SetAsFloat(desconto);
        if (editor_->DBEdtDescontos->OnExit) editor_->DBEdtDescontos->OnExit(editor_->DBEdtDescontos);
    }
    if ((acrescimos > 0 && produtos > 0) || servicos > 0) {
        cabecalho.FieldByName("DESPESAS_ACESSORIAS").SetAsFloat(acrescimos);
        if (editor_->DBEdtDespesasAcessorias->OnExit)
            editor_->DBEdtDespesasAcessorias->OnExit(editor_->DBEdtDespesasAcessorias);
    }
}

}  // namespace korva
