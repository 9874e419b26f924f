// The purchase-order item history dialog.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_OC_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"

namespace korva {

using namespace desenho;

TF_Nota_Entrada_Detalhe_OC_Novo::TF_Nota_Entrada_Detalhe_OC_Novo(ui::Component* owner, db::DataSource* item)
    : ui::Form(owner) {
    Name = "F_Nota_Entrada_Detalhe_OC_Novo";
    Caption = "Notas de Entrada vinculadas ao Item da Ordem de Compra";
    Position = ui::FormPosition::poScreenCenter;
    SetBounds(0, 0, 980, 520);
    pnTopo = Painel(this, this, "pnTopo", ui::Align::alTop, 132);
    Rotulo(this, pnTopo, "lblMaterial", "Material", 8, 6);
    DBText3 = Rotulo(this, pnTopo, "DBText3", "", 8, 22);
    DBText3->Width = 600;
    DBText3->Font.Style = ui::fsBold;
    Rotulo(this, pnTopo, "lblAnoOrdem", "Ano / Ordem Compra", 620, 6);
    Texto(this, pnTopo, "DBTextAnoOrdem", item, "ANO_NUMERO_ORDEM_COMPRA", 620, 22, 140);
    struct Valor {
        const char* rotulo;
        const char* campo;
    };
    const Valor valores[] = {{"Valor Unitário", "VALOR_UNITARIO"}, {"Impostos", "VALOR_IMPOSTOS"},
                             {"Frete", "FRETE"},                    {"Acréscimos", "ACRESCIMO_VALOR"},
                             {"Descontos", "DESCONTO_VALOR"},       {"Valor Total", "VALOR_TOTAL"}};
    int l = 8;
    for (const Valor& v : valores) {
        Rotulo(this, pnTopo, (std::string("lbl") + v.campo).c_str(), v.rotulo, l, 46);
        Texto(this, pnTopo, (std::string("DBText") + v.campo).c_str(), item, v.campo, l, 62, 100);
        l += 106;
    }
    grpQuantidade = Cria<ui::GroupBox>(this, pnTopo, "grpQuantidade");
    grpQuantidade->Caption = " Quantidade Comprada ";
    grpQuantidade->SetBounds(650, 40, 306, 88);
    const Valor quantidades[] = {{"Quantidade Comprada", "QUANTIDADE"},
                                 {"Quantidade Recebida", "QUANTIDADE_RECEBIDA"},
                                 {"Saldo", "QUANTIDADE_SALDO"}};
    int t = 22;
    for (const Valor& q : quantidades) {
        Rotulo(this, grpQuantidade, (std::string("lbl") + q.campo).c_str(), q.rotulo, 8, t);
        Texto(this, grpQuantidade, (std::string("DBText") + q.campo).c_str(), item, q.campo, 150, t, 160);
        t += 22;
    }
    grpNotas = Grupo(this, this, "grpNotas", " Notas de Entrada ", ui::Align::alClient, 0);
    Q_Notas = CriaConsulta(this, "Q_Notas");
    Q_Notas->SQL.SetText(
        "SELECT /*PRG #1754*/ NVL(MD.CODIGO_MODELO_DOCUMENTO, MC.CODIGO_MODELO_DOCUMENTO) MODELO, N.ESPECIE, N.SERIE,\n"
        "       N.NOTA_ENTRADA, N.DATA_EMISSAO, N.DATA_ENTRADA,\n"
        "       CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NOT NULL THEN 'FECHADA'\n"
        "            WHEN N.SITUACAO = 'A' THEN 'ABERTA' WHEN N.SITUACAO = 'C' THEN 'CANCELADA'\n"
        "            WHEN N.SITUACAO = 'R' THEN 'DENEGADA' WHEN N.SITUACAO = 'D' THEN 'DIVERGÊNCIAS'\n"
        "            WHEN N.SITUACAO = 'V' THEN 'ADVERTÊNCIAS' ELSE 'FECHADA' END DESCRICAO_SITUACAO,\n"
        "       N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, IC.QUANTIDADE, IC.UNIDADE CODIGO_UNIDADE_MEDIDA,\n"
        "       IC.VALOR_UNITARIO, IC.VALOR_TOTAL\n"
        "  FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE OC\n"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = OC.SEQUENCIAL_NOTA_ENTRADA\n"
        " INNER JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA\n"
        "       AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
        " WHERE OC.ANO_ORDEM_COMPRA = :ano_ordem_compra\n"
        "   AND OC.NUMERO_ORDEM_COMPRA = :numero_ordem_compra\n"
        "   AND IC.CODIGO_MATERIAL = :codigo_material\n"
        " ORDER BY N.NOTA_ENTRADA DESC");
    DS_Notas = std::make_unique<db::DataSource>(Q_Notas);
    DS_Notas->Name = "DS_Notas";
    grdNotas = Grade(this, grpNotas, "grdNotas", DS_Notas.get(),
                     {{"MODELO", "Mod.", 40},
                      {"ESPECIE", "Esp.", 45},
                      {"SERIE", "Série", 40},
                      {"NOTA_ENTRADA", "Documento", 75},
                      {"DATA_EMISSAO", "Emissão", 75},
                      {"DATA_ENTRADA", "Entrada", 75},
                      {"DESCRICAO_SITUACAO", "Situação", 95},
                      {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                      {"RAZAO_SOCIAL", "Razão Social", 200},
                      {"QUANTIDADE", "Quantidade", 80},
                      {"CODIGO_UNIDADE_MEDIDA", "Un.", 35},
                      {"VALOR_UNITARIO", "Valor Unitário", 85},
                      {"VALOR_TOTAL", "Valor Total", 85}});
}

TF_Nota_Entrada_Detalhe_OC_Novo::~TF_Nota_Entrada_Detalhe_OC_Novo() = default;

void TF_Nota_Entrada_Detalhe_OC_Novo::AbreNotas(const rtl::Variant& ano, const rtl::Variant& numero,
                                                const rtl::Variant& material) {
    Q_Notas->Close();
    Q_Notas->ParamByName("ano_ordem_compra").SetValue(ano);
    Q_Notas->ParamByName("numero_ordem_compra").SetValue(numero);
    Q_Notas->ParamByName("codigo_material").SetValue(material);
    Q_Notas->Open();
}

}  // namespace korva
