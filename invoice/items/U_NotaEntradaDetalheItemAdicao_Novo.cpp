// The addition dialog of an item's import declaration.
#include "invoice/items/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo = nullptr;

const char* const kFornecedoresAtivos =
    "SELECT /*PRG #1757*/ codigo_fornecedor \"Código\", razao_social \"Razão Social\", cgc \"CGC\","
    " nome_fantasia \"Fantasia\" FROM KORVA_MAT.Fornecedor WHERE SITUACAO = 'A' ORDER BY razao_social";

using desenho::Cria;
using desenho::Rotulo;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(ui::Component* owner,
                                                                           db::DataSource* adicoes)
    : TF_DetailGrid5(owner) {
    Name = "F_NotaEntradaDetalheItemAdicao_Novo";
    Caption = "Adição";
    // The height is the outer one: the client must reach below "Desconto".
    SetBounds(0, 0, 460, 164 + kFrameHeight);
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        Rotulo(this, this, (std::string("lbl") + nome).c_str(), rotulo, l, t);
        auto* e = Cria<ui::DBEdit>(this, this, nome, l, t + 14, w, 21);
        e->DataSource = adicoes;
        e->DataField = campo;
        return e;
    };
    DBEdit1 = edita("DBEdit1", "NUMERO_ADICAO", "Número Adição", 8, 40, 70);
    DBEdit1->MaxLength = 3;
    DBEdtCodFabricante = edita("DBEdtCodFabricante", "CODIGO_FORNECEDOR", "Código Fabricante", 8, 80, 70);
    B_CodFabricante = Cria<ui::SpeedButton>(this, this, "B_CodFabricante", 80, 93, 23, 22);
    B_CodFabricante->Caption = "...";
    DBTxtEsportador = Cria<ui::DBText>(this, this, "DBTxtEsportador", 108, 97, 340, 17);
    DBTxtEsportador->DataSource = adicoes;
    DBTxtEsportador->DataField = "RAZAO_SOCIAL_FABRICANTE";
    DBEdit3 = edita("DBEdit3", "DESCONTO", "Desconto", 8, 120, 90);
    FirstTabField = DBEdit1;
    B_CodFabricante->OnClick = [this](ui::Component* s) { B_CodFabricanteClick(s); };
    DBEdtCodFabricante->OnExit = [this](ui::Component* s) { DBEdtCodFabricanteExit(s); };
    DBEdtCodFabricante->SearchButton = B_CodFabricante;
}

void TF_NotaEntradaDetalheItemAdicao_Novo::B_CodFabricanteClick(ui::Component* Sender) {
    if (DBEdtCodFabricante->CanFocus()) DBEdtCodFabricante->SetFocus();
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(kFornecedoresAtivos, 1, 1, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty() || !MainTable) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_FORNECEDOR").SetValue(codigo);
    DBEdtCodFabricanteExit(Sender);
}

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteExit(ui::Component*) {
    if (!MainTable) return;
    db::Query& a = *MainTable;
    if (a.State() == db::dsBrowse) a.Edit();
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ RAZAO_SOCIAL, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR\n"
        " WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A' ",
        {{"codigo_fornecedor", rtl::Trim(DBEdtCodFabricante->Text())}});
    a.FieldByName("RAZAO_SOCIAL_FABRICANTE").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("RAZAO_SOCIAL").Value());
    a.FieldByName("CODIGO_FABRICANTE").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("ID_ENTIDADE").Value());
}

}  // namespace korva
