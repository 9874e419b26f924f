// The freight link dialog of the invoice editor.
#include "invoice/editor/dialogs/U_Nota_Entrada_Frete_Novo.h"

#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo = nullptr;

TF_Nota_Entrada_Frete_Novo::TF_Nota_Entrada_Frete_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid2(owner), editor_(editor) {
    using namespace desenho;
    Name = "F_Nota_Entrada_Frete_Novo";
    Caption = "Rateio de Frete";
    SetBounds(0, 0, 520, 170);
    db::DataSource* ds = editor->FonteDe(editor->Q_Frete_Nota);
    ui::Panel* painel = Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Pesquisas(this, painel, ds,
              {{"Label1", "Fornecedor", 12, 12, "DBEdit1", &DBEdit1, "CODIGO_FORNECEDOR", 80, "b_fornecedor",
                &b_fornecedor, "Pesquisa fornecedor", "DBText1", &DBText1, "RAZAO_SOCIAL", 124, 360}});
    Rotulo(this, painel, "Label2", "Nota Entrada", 12, 58);
    DBEdit2 = Campo(this, painel, "DBEdit2", ds, "NOTA_ENTRADA", 12, 74, 80);
    b_Nota = Botao(this, painel, "b_Nota", "...", "Pesquisa nota de entrada", 94, 73);
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit1->SearchButton = b_fornecedor;
    b_fornecedor->OnClick = [this](ui::Component* s) { b_fornecedorClick(s); };
    b_Nota->OnClick = [this](ui::Component* s) { b_NotaClick(s); };
}

void TF_Nota_Entrada_Frete_Novo::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit1;
    b_Nota->Enabled = false;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Nota_Entrada_Frete_Novo::b_fornecedorClick(ui::Component*) {
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
        "FROM KORVA_MAT.Fornecedor",
        2, 1, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_FORNECEDOR").SetValue(v);
    DBEdit1Exit(b_fornecedor);
}

void TF_Nota_Entrada_Frete_Novo::DBEdit1Exit(ui::Component*) {
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    const std::string codigo = rtl::Trim(DBEdit1->Text());
    MainTable->FieldByName("RAZAO_SOCIAL").SetValue(codigo.empty() ? rtl::Null()
                       : BuscaValorCampo("KORVA_MAT.Fornecedor", "Razao_Social", "codigo_fornecedor", "", codigo));
    b_Nota->Enabled = !codigo.empty();
}

void TF_Nota_Entrada_Frete_Novo::b_NotaClick(ui::Component*) {
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    db::Query& cabecalho = *editor_->MainTable;
    // Both codes are numbers of the store: written as integers, never as typed text.
    const std::string fornecedor = std::to_string(MainTable->FieldByName("CODIGO_FORNECEDOR").AsInteger());
    const std::string empresa = std::to_string(cabecalho.FieldByName("CODIGO_EMPRESA").AsInteger());
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT nota_entrada \"Nota Entrada\", serie \"Série\", especie \"Espécie\", data_entrada \"Data Entrada\" "
        "FROM korva_mat.nota_entrada WHERE codigo_fornecedor = " +
            fornecedor + " AND codigo_empresa = " + empresa + " ORDER BY data_emissao DESC",
        1, 2, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("NOTA_ENTRADA").SetValue(v);
}

void TF_Nota_Entrada_Frete_Novo::ObtemSequencialNota() {
    db::Query& linha = *MainTable;
    const std::string numero = rtl::Trim(DBEdit2->Text());
    // A number that is not an integer stops the save with the conversion error.
    const long long nota = rtl::StrToInt64(numero);
    const long long fornecedor = linha.FieldByName("CODIGO_FORNECEDOR").AsInteger();
    const long long empresa = editor_->MainTable->FieldByName("CODIGO_EMPRESA").AsInteger();
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ sequencial_nota_entrada FROM KORVA_MAT.Nota_Entrada\n"
        " WHERE nota_entrada = :nota AND codigo_fornecedor = :fornecedor AND codigo_empresa = :empresa",
        {{"nota", rtl::Variant(nota)}, {"fornecedor", rtl::Variant(fornecedor)}, {"empresa", rtl::Variant(empresa)}});
    if (linha.State() == db::dsBrowse) linha.Edit();
    if (q->RecordCount() > 1) {
        ui::MessageDlgCaption("Atenção",
                              "Existe  mais de uma Nota de Entrada com o Número " + numero +
                                  " cadastrada para este Fornecedor\rPor favor clique em OK e selecione a Nota"
                                  " desejada",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        const rtl::Variant v = F_PesquisaGlobal2->Open(
            "SELECT nota_entrada \"Nota Entrada\", serie \"Série\", especie \"Espécie\", data_entrada \"Data "
            "Entrada\", data_emissao \"Data Emissão\", sequencial_nota_entrada \"Sequencial\" FROM "
            "korva_mat.nota_entrada WHERE nota_entrada = " +
                std::to_string(nota) + " AND codigo_fornecedor = " + std::to_string(fornecedor) +
                " AND codigo_empresa = " + std::to_string(empresa) + " ORDER BY data_emissao DESC",
            6, 2, 1, pgWordSearch);
        if (!v.IsNullOrEmpty()) linha.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(v);
    } else if (q->RecordCount() == 1) {
        linha.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(q->FieldByName("sequencial_nota_entrada").Value());
    } else {
        // A link without its carried invoice would be stored without a key.
        ui::MessageDlg("Nota de Entrada " + numero + " não cadastrada para este Fornecedor nesta Empresa!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
    if (linha.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull()) {
        // The choice was cancelled: the row waits for one.
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Frete_Novo::B_GravaClick(ui::Component* Sender) {
    ObtemSequencialNota();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Frete_Novo::B_NovoClick(ui::Component* Sender) {
    ObtemSequencialNota();
    TF_DetailGrid2::B_NovoClick(Sender);
}

}  // namespace korva
