// The wiring the financial-distribution dialogs share.
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Distribuicao.h"

#include "frame/forms/U_Desenho.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_Distribuicao::TF_Nota_Entrada_Detalhe_Item_Distribuicao(ui::Component* owner,
                                                                                     const char* nome, int altura)
    : TF_DetailGrid2(owner) {
    Name = nome;
    Caption = "Detalhes da Distribuição Financeira";
    SetBounds(0, 0, 560, altura);
}

ui::DBEdit* TF_Nota_Entrada_Detalhe_Item_Distribuicao::EditaLinha(db::DataSource* linhas, const char* nome,
                                                                  const char* campo, const char* rotulo, int l, int t,
                                                                  int w) {
    return desenho::CampoRotulado(this, this, nome, rotulo, linhas, campo, l, t, w, 14);
}

void TF_Nota_Entrada_Detalhe_Item_Distribuicao::LigaContaObjetoBem() {
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit4->OnExit = [this](ui::Component* s) { DBEdit4Exit(s); };
    b_empenho->OnClick = [this](ui::Component* s) { b_empenhoClick(s); };
    b_objeto_custo->OnClick = [this](ui::Component* s) { b_objeto_custoClick(s); };
    b_equipamento->OnClick = [this](ui::Component* s) { b_equipamentoClick(s); };
    DBEdit2->SearchButton = b_empenho;
    DBEdit1->SearchButton = b_objeto_custo;
    DBEdit4->SearchButton = b_equipamento;
}

void TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem::LigaViagemContaObjetoBem() {
    dbeIdViagem->OnExit = [this](ui::Component* s) { dbeIdViagemExit(s); };
    btnViagem->OnClick = [this](ui::Component* s) { btnViagemClick(s); };
    dbeIdViagem->SearchButton = btnViagem;
    LigaContaObjetoBem();
}

}  // namespace korva
