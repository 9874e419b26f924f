// The first-generation mapping screen: the shared frame with its items in a
// page control beside the linked purchase orders' items.
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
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

// The invoice editor's item check asks whether this screen is on screen.
[[maybe_unused]] const bool mostraV1 = (RegistraTelaMapeamentoMaisAntiga([] {
                                             return F_Nota_Entrada_DE_PARA_Produtos &&
                                                    F_Nota_Entrada_DE_PARA_Produtos->Visible();
                                         }),
                                         true);

const grade_xml::Coluna kColunasItensCompra[] = {
    {"ORDEM_COMPRA", "Ordem Compra", 80, true},        {"CODIGO_MATERIAL", "Código Material", 80, true},
    {"DESCRICAO_MATERIAL", "Descrição", 220, true},    {"QUANTIDADE", "Qtde Compra", 80, true},
    {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50, true},    {"VALOR_UNITARIO", "Valor Unitário", 90, true},
    {"VALOR_TOTAL", "Valor Total", 90, true}};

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
        "SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA ORDEM_COMPRA, I.CODIGO_MATERIAL,\n"
        "       M.NOME DESCRICAO_MATERIAL, I.QUANTIDADE, I.UNIDADE CODIGO_UNIDADE_MEDIDA, I.VALOR_UNITARIO,\n"
        "       I.VALOR_TOTAL\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA O\n"
        "  JOIN KORVA_MAT.ITEM_COMPRA I ON I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA\n"
        "                              AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA\n"
        "  JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN\n"
        "       (SELECT C.CARACTER FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
        " ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, I.CODIGO_MATERIAL");
    qryItensCompra->AfterOpen = [this](db::Dataset& d) { qryItensCompraAfterOpen(d); };
    DS_ItensCompra = std::make_unique<db::DataSource>(qryItensCompra);
    view_ItensCompra = grade_xml::Lista(this, tsItensCompra, grdItensCompra, "grdItensCompra", "view_ItensCompra",
                                        DS_ItensCompra.get(), kColunasItensCompra, false);
}

TF_Nota_Entrada_DE_PARA_Produtos::~TF_Nota_Entrada_DE_PARA_Produtos() {
    if (view_ItensCompra) view_ItensCompra->DataSource = nullptr;
    if (F_Nota_Entrada_DE_PARA_Produtos == this) F_Nota_Entrada_DE_PARA_Produtos = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos::atualizaItensCompra() {
    LimpaClausulaIn(0);
    if (!rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty())
        for (const std::string& linha : Memo_OrdemCompra->Lines.Items())
            if (!rtl::Trim(linha).empty()) InsereClausulaIn(0, rtl::Variant(rtl::Trim(linha)));
    qryItensCompra->Close();
    qryItensCompra->Open();
}

void TF_Nota_Entrada_DE_PARA_Produtos::qryItensCompraAfterOpen(db::Dataset& d) {
    mapeamento_xml::Formato(d, "QUANTIDADE", ",0.00");
    mapeamento_xml::Formato(d, "VALOR_UNITARIO", "###,###,##0.00");
    mapeamento_xml::Formato(d, "VALOR_TOTAL", "###,###,##0.00");
}

void TF_Nota_Entrada_DE_PARA_Produtos::AjustaAlturaItens(bool cte) {
    pgcItens->Height = cte ? 135 : 347;
    pgcItens->ActivePage = tsItensNota;
    tsItensCompra->TabVisible = !cte;
}

}  // namespace korva
