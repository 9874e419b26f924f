// The first-generation mapping screen: the shared frame with its items in a
// page control beside the linked purchase orders' items.
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "xmlimport/U_Grade.h"

namespace korva {

TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos = nullptr;

namespace {

[[maybe_unused]] const bool registradaV1 =
    (RegistraTelaImportacaoXml(LayoutXmlAnterior::Primeiro,
                               [](ui::Component* owner) -> TelaImportacaoXml* {
                                   F_Nota_Entrada_DE_PARA_Produtos =
                                       ui::Create<TF_Nota_Entrada_DE_PARA_Produtos>(owner);
                                   return F_Nota_Entrada_DE_PARA_Produtos;
                               }),
     true);

const grade_xml::Coluna kColunasItensCompra[] = {
    {"ORDEM_COMPRA", "Ordem Compra", 80, true}, {"CODIGO_MATERIAL", "Material", 60, true},
    {"DESCRICAO", "Descrição", 220, true},      {"QUANTIDADE", "Quantidade", 70, true},
    {"UNIDADE", "Und", 40, true},               {"VALOR_UNITARIO", "Unitário", 70, true},
    {"VALOR_TOTAL", "Total", 80, true}};

}  // namespace

TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(ui::Component* owner)
    : TF_Mapeamento_XML_Anterior(owner, mapeamento_xml::Geracao::Primeira) {
    Name = "F_Nota_Entrada_DE_PARA_Produtos";
    pgcItens = desenho::Cria<ui::PageControl>(this, pnlItens, "pgcItens");
    pgcItens->Align = ui::Align::alTop;
    pgcItens->Height = 347;
    tsItensNota = desenho::Aba(this, pgcItens, "tsItensNota", "Itens Nota");
    tsItensCompra = desenho::Aba(this, pgcItens, "tsItensCompra", "Itens Compra");
    cxGrid1->Parent = tsItensNota;
    cxGrid1->Align = ui::Align::alClient;
    ContainerItens = pgcItens;

    qryItensCompra = CriaConsulta(this, "qryItensCompra");
    qryItensCompra->SQL.SetText(
        "SELECT I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA ORDEM_COMPRA, I.CODIGO_MATERIAL, M.DESCRICAO,\n"
        "       I.QUANTIDADE, I.UNIDADE, I.VALOR_UNITARIO, I.QUANTIDADE * I.VALOR_UNITARIO VALOR_TOTAL\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA O\n"
        "  JOIN KORVA_MAT.ITEM_COMPRA I ON I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA\n"
        "                              AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA\n"
        "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN\n"
        "       (SELECT C.CARACTER FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)");
    DS_ItensCompra = std::make_unique<db::DataSource>(qryItensCompra);
    view_ItensCompra = grade_xml::Lista(this, tsItensCompra, grdItensCompra, "grdItensCompra", "view_ItensCompra",
                                        DS_ItensCompra.get(), kColunasItensCompra, false);
}

TF_Nota_Entrada_DE_PARA_Produtos::~TF_Nota_Entrada_DE_PARA_Produtos() {
    if (view_ItensCompra) view_ItensCompra->DataSource = nullptr;
    if (F_Nota_Entrada_DE_PARA_Produtos == this) F_Nota_Entrada_DE_PARA_Produtos = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos::AjustaAlturaItens(bool cte) {
    pgcItens->Height = cte ? 135 : 347;
    pgcItens->ActivePage = tsItensNota;
    tsItensCompra->TabVisible = !cte;
}

}  // namespace korva
