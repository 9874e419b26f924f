// The "5" generation's query screen base.
#include "frame/forms/C_Consult_Form5.h"

#include "frame/forms/C_Ordenacao.h"
#include "platform/db/query.h"

namespace korva {

TF_Consult_Form5::TF_Consult_Form5(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_Consult_Form5";
    Caption = "F_Consult_Form5";
    BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
    B_Sair->Hint = "Fechar a janela";

    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    b_detalhe = CriaBotaoBarra(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = CriaBotaoBarra(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = CriaBotaoBarra(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
    b_grafico->Visible = false;
    PrintDialog1 = new ui::PrintDialog(this);
    PrintDialog1->Name = "PrintDialog1";

    B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(ui::Component*) { DefocusControl(); }

void TF_Consult_Form5::CliqueTitulo(ui::Column* Column) {
    db::Query* q = QueryDaGrade(Column);
    if (!q) return;
    OrdenaLinhasPorCampo(*q, NomeCampo(Column), MarcaWhere::SeSemOrderBy);
}

}  // namespace korva
