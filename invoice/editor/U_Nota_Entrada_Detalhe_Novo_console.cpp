// The "Conferência" tab by the company's console setting: the invoice's
// divergences (obligatory ones in red), those handed over to an open
// occurrence of the purchasing console, and the product-by-product
// comparison with the physical reception (a disregarded product struck
// out, a negative weight difference red and bold) with, under each product
// the invoice bought composed, the products that made it up.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {


// Builds the queries and grids of the conference tab once, then reloads them whenever the tab is
// shown or its sub-tab changes. LigaConsole creates the datasets, wires their handlers and lays
// out the views. TabSheetConferenciaShow opens them for the current invoice, and
// pgcConferenciaChange reopens the list of the page chosen. The company's console setting is read
// anew each time and decides which tabs show and where the reception comparison sits. The
// comparison is a master query with a component query beneath it, and the master has to be open
// first because the component query's AfterOpen walks its rows. The draw handlers then colour
// cells from the loaded rows.
const ui::TColor kSelecao = static_cast<ui::TColor>(0x6A240A);

// The invoice item whose product is `material` or holds it in its
// composition, the highest such code: the row the component shows under.
std::string Pai(const std::string& material) {
    // `material` is pasted twice into the SQL text, so it must be a column expression of the
    // enclosing query and must not use the aliases IE, PP, C or PF, which this subquery takes for
    // itself. With items 100 and 200 both holding component 50, MAX gives 200, so 50 shows once,
    // under 200. With no match MAX gives NULL, and the outer query drops the row.
    return "(SELECT MAX(PP.CODIGO_MATERIAL) FROM KORVA_MAT.ITEM_ENTRADA IE"
           " INNER JOIN KORVA_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"
           " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND (PP.CODIGO_MATERIAL = " +
           material +
           " OR EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C"
           " INNER JOIN KORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_ITEM"
           " WHERE C.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO AND PF.CODIGO_MATERIAL = " +
           material + ")))";
}

// The measures of one source, in the order of the select list; "0" where
// the source has none.
struct Medidas {
    // Each source sets just the fields it can measure. The rest stay the text "0", so every branch
    // of the union still yields the same number of columns and the sums meet no NULL from an unset
    // measure.
    std::string pesoRecepcao = "0", qtdeRecepcao = "0", pesoRefaturamento = "0", qtdeRefaturamento = "0",
                pesoComplemento = "0", qtdeComplemento = "0", pesoDevolucao = "0", qtdeDevolucao = "0",
                ajusteEntrada = "0", ajusteSaida = "0";
    // UNION ALL matches columns by position and takes their names from the first branch, so this
    // order is shared by all the sources. Both columns of the invoice itself are a constant 0
    // here.
    std::string Lista() const {
        return "0 PESO_NOTA, 0 QTDE_NOTA, " + pesoRecepcao + " PESO_RECEPCAO, " + qtdeRecepcao + " QTDE_RECEPCAO, " +
               pesoRefaturamento + " PESO_REFATURAMENTO, " + qtdeRefaturamento + " QTDE_REFATURAMENTO, " +
               pesoComplemento + " PESO_COMPLEMENTO, " + qtdeComplemento + " QTDE_COMPLEMENTO, " + pesoDevolucao +
               " PESO_DEVOLUCAO, " + qtdeDevolucao + " QTDE_DEVOLUCAO, " + ajusteEntrada + " QTDE_AJUSTE_ENTRADA, " +
               ajusteSaida + " QTDE_AJUSTE_SAIDA";
    }
};

// Pieces received of a component: by the composition when the product's
// shipping list counts it so, one piece when the product does not count
// shipped quantities or nothing was counted, else what was counted.
std::string PecasRecebidas(const std::string& item, bool composicao) {
    // The order of the WHEN branches matters: the composition rule wins over the counted quantity.
    // The SQL expects the alias PR for the product in the enclosing FROM. With a counted quantity
    // of 6, a product that counts shipped quantities gives 6 and one that does not gives 1; a
    // count of 0 or NULL also gives 1. When PR comes up empty from a left join, the result is 1
    // too.
    std::string pecas = "CASE ";
    if (composicao)
        pecas += "WHEN NVL(PR.ROMANEIO_COMPOSICAO, 0) = 1 THEN NVL((SELECT MAX(C.QUANTIDADE) FROM KORVA_VEN.COMPOSICAO C"
                 " WHERE C.SEQUENCIAL_PRODUTO_ITEM = PR.SEQUENCIAL_PRODUTO), 1) ";
    // `item` is the alias of the row that carries QUANTIDADE, such as X, Y or IL. This tail is the
    // same with or without the composition branch, so the CASE always has an ELSE and never yields
    // NULL.
    return pecas + "WHEN NVL(PR.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 OR NVL(" + item + ".QUANTIDADE, 0) = 0 THEN 1 ELSE " +
           item + ".QUANTIDADE END";
}

// Stacks the sources in an inner union, sums them by parent and component, and appends the items
// that have no material code. Every branch uses the one bind :p_sequencial_nota, which the caller
// sets a single time by name.
std::string SqlRecepcaoFisicaDet() {
    Medidas material;
    material.pesoRecepcao = "NVL(X.PESO, 0)";
    material.qtdeRecepcao = PecasRecebidas("X", true);
    Medidas produto;
    produto.pesoRecepcao = "NVL(Y.PESO, 0)";
    // An item that names an origin material skips the composition branch and goes straight to the
    // counted quantity. One without it is treated like a material item.
    produto.qtdeRecepcao = "CASE WHEN Y.CODIGO_MATERIAL_ORIGEM IS NULL THEN " + PecasRecebidas("Y", true) + " ELSE " +
                           PecasRecebidas("Y", false) + " END";
    // A re-invoiced item weighs its quantity when sold by weight, else its
    // net weight per package times the quantity (a product weighed by the
    // kilo carries the weight per unit already).
    Medidas refaturado;
    // With a net weight of 10, a quantity of 4 and 5 per package, a product measured in KG gives
    // 10 * 4 = 40, any other gives 10 * 4 / 5 = 8, and an item of unit type 'P' gives just 4.
    // NULLIF turns a package quantity of 0 into NULL and NVL then into 1, which keeps the division
    // from failing.
    refaturado.pesoRefaturamento =
        "CASE WHEN IP.TIPO_UNIDADE = 'P' THEN NVL(IP.QUANTIDADE, 0)"
        " WHEN NVL(PR.CODIGO_UNIDADE_PESO, ' ') = 'KG' OR NVL(PR.CODIGO_UNIDADE_MEDIDA, ' ') = 'KG'"
        " THEN NVL(PR.PESO_LIQUIDO, 0) * NVL(IP.QUANTIDADE, 0)"
        " ELSE NVL(PR.PESO_LIQUIDO, 0) * NVL(IP.QUANTIDADE, 0) / NVL(NULLIF(PR.QUANTIDADE_EMBALAGEM, 0), 1) END";
    // An item with no shipped quantity, NULL or 0, still counts as one piece, the same floor that
    // PecasRecebidas applies to received items.
    refaturado.qtdeRefaturamento = "CASE WHEN NVL(IP.QUANTIDADE_EXPEDIDA, 0) = 0 THEN 1 ELSE IP.QUANTIDADE_EXPEDIDA END";
    Medidas lote;
    lote.pesoRecepcao = "NVL(IL.PESO, 0)";
    lote.qtdeRecepcao = PecasRecebidas("IL", true);
    Medidas complemento;
    // Complement items put their unit quantity in the weight column and their box quantity in the
    // pieces column. The unit quantity survives the outer sum only for materials measured in KG.
    // The typed quantities of the return notes below are split the same way.
    complemento.pesoComplemento = "NVL(IC.QUANTIDADE_UND, 0)";
    complemento.qtdeComplemento = "NVL(IC.QUANTIDADE_CAIXA, 0)";
    Medidas devolucao;
    devolucao.pesoDevolucao = "NVL(ID.QUANTIDADE_DIGITADA, 0)";
    devolucao.qtdeDevolucao = "NVL(ID.QUANTIDADE_CAIXA_DIGITADA, 0)";
    Medidas ajuste;
    // One adjustment row feeds exactly one of the two columns and leaves 0 in the other, so
    // entries and exits are summed apart and never net each other out. The source's WHERE lets
    // through these two operations only.
    ajuste.ajusteEntrada = "CASE WHEN A.OPERACAO = 'E' THEN NVL(A.QUANTIDADE, 0) ELSE 0 END";
    ajuste.ajusteSaida = "CASE WHEN A.OPERACAO = 'S' THEN NVL(A.QUANTIDADE, 0) ELSE 0 END";
    // The origin material replaces the item's own code in the parent lookup, in the shown code and
    // in the product join alike. These three uses have to stay the same expression, or a row would
    // be measured by one product and listed under another.
    const std::string codigoProduto = "NVL(Y.CODIGO_MATERIAL_ORIGEM, Y.CODIGO_MATERIAL)";
    // UNION ALL is needed rather than UNION: two receptions of the same component with equal
    // weight and pieces give identical rows, and UNION would merge them and lose one from the sum.
    // Each branch lists the parent, the component and then the columns of Lista, so a column added
    // to one must be added to all.
    const std::string fontes =
        // Material items of the invoice's physical receptions.
        "SELECT " + Pai("X.CODIGO_MATERIAL") + " CODIGO_MATERIAL_PAI, X.CODIGO_MATERIAL, " + material.Lista() +
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        " INNER JOIN KORVA_VEN.RECEPCAO_PRODUTO R ON R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE"
        " INNER JOIN KORVA_VEN.ITEM_RECEPCAO_MATERIAL X ON X.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO"
        "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = X.CODIGO_MATERIAL"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        // Product items of those receptions, of the invoice's supplier.
        " UNION ALL SELECT " +
        Pai(codigoProduto) + ", " + codigoProduto + ", " + produto.Lista() +
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        " INNER JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
        " INNER JOIN KORVA_VEN.RECEPCAO_PRODUTO R ON R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE"
        "   AND R.ID_ENTIDADE = F.ID_ENTIDADE"
        " INNER JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO Y ON Y.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO"
        "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = " +
        codigoProduto +
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        // Order items of the invoice's bulletins re-invoiced without a physical reception.
        " UNION ALL SELECT " +
        Pai("PR.CODIGO_MATERIAL") + ", PR.CODIGO_MATERIAL, " + refaturado.Lista() +
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO"
        " INNER JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO"
        " INNER JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
        " WHERE BO.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND BO.REFATURAMENTO = 1 AND BO.RECEPCAO_FISICA = 0"
        // What the bulletins' return lots brought back, under the invoice's
        // item of the returned product.
        " UNION ALL SELECT (SELECT MAX(IE.CODIGO_MATERIAL) FROM KORVA_MAT.ITEM_ENTRADA IE"
        " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND IE.CODIGO_MATERIAL = PB.CODIGO_MATERIAL),"
        " IL.CODIGO_MATERIAL, " +
        lote.Lista() +
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO"
        " INNER JOIN KORVA_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV"
        " INNER JOIN KORVA_VEN.ITEM_LOTE_DEVOLUCAO IL ON IL.ID_LOTE_DEVOLUCAO = L.ID_LOTE_DEVOLUCAO"
        "  LEFT JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI"
        "    ON BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM = IL.ID_BOLETIM_OCORRENCIA_DEV_ITEM"
        "  LEFT JOIN KORVA_VEN.PRODUTO PB ON PB.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO"
        "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = IL.CODIGO_MATERIAL"
        " WHERE BO.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        // Items of the closed complement invoices of this invoice, same parties.
        " UNION ALL SELECT " +
        Pai("IC.CODIGO_MATERIAL") + ", IC.CODIGO_MATERIAL, " + complemento.Lista() +
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA NC ON NC.NUMERO_COMPLEMENTO = N.NOTA_ENTRADA"
        "   AND NC.SERIE_COMPLEMENTO = N.SERIE AND NC.SITUACAO = 'F'"
        "   AND NVL(NC.CODIGO_FORNECEDOR, 0) = NVL(N.CODIGO_FORNECEDOR, 0) AND NVL(NC.CODIGO_CLIENTE, 0) = NVL(N.CODIGO_CLIENTE, 0)"
        " INNER JOIN KORVA_MAT.ITEM_ENTRADA IC ON IC.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        // Items of the return notes linked to the invoice whose exit invoice is issued.
        " UNION ALL SELECT " +
        Pai("ID.CODIGO_MATERIAL") + ", ID.CODIGO_MATERIAL, " + devolucao.Lista() +
        "  FROM KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO ED"
        " INNER JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = ED.ID_NOTA_DEVOLUCAO"
        " INNER JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA AND NS.SITUACAO = 'I'"
        " INNER JOIN KORVA_MAT.ITEM_NOTA_DEVOLUCAO ID ON ID.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO"
        " WHERE ED.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        // Stock adjustments of components, under the adjusted invoice item.
        " UNION ALL SELECT (SELECT IE.CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA IE"
        " WHERE IE.SEQUENCIAL_ITEM_ENTRADA = A.SEQUENCIAL_ITEM_ENTRADA), A.CODIGO_MATERIAL, " +
        ajuste.Lista() +
        "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A"
        " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND A.OPERACAO IN ('E', 'S')"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA IE"
        " INNER JOIN KORVA_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"
        " INNER JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO"
        " INNER JOIN KORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_ITEM"
        " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND PF.CODIGO_MATERIAL = A.CODIGO_MATERIAL)";
    // Sums a weight only where the material's own unit is KG. A row with 12.5 in PESO_RECEPCAO
    // adds 12.5 for such a material and 0 for one in any other unit, whose quantity would
    // otherwise be shown as kilos.
    auto peso = [](const char* c) {
        return std::string("SUM(CASE WHEN M.CODIGO_UNIDADE_MEDIDA = 'KG' THEN S.") + c + " ELSE 0 END) " + c;
    };
    // Pieces and adjustments are summed whatever the unit. Both helpers repeat the column name as
    // alias, because the grid columns and the display formats find the fields by it.
    auto soma = [](const char* c) { return std::string("SUM(S.") + c + ") " + c; };
    // Rows whose parent lookup gave NULL belong to no item of the invoice and are filtered out
    // before grouping. The second half has to match the 17 columns by position: its counted
    // quantity stands ninth, under QTDE_RECEPCAO, with zeros around it. ORDER BY 4, 2 sorts by
    // parent and then description, so the rows without a material code, whose parent is NULL, come
    // last in Oracle's ascending order.
    return "SELECT /*PRG #1754*/ '    ' || S.CODIGO_MATERIAL || ' - ' || M.DESCRICAO PRODUTO,"
           " M.DESCRICAO DESCRICAO_PRODUTO, M.CODIGO_UNIDADE_MEDIDA UNIDADE, S.CODIGO_MATERIAL_PAI, S.CODIGO_MATERIAL, " +
           peso("PESO_NOTA") + ", " + soma("QTDE_NOTA") + ", " + peso("PESO_RECEPCAO") + ", " + soma("QTDE_RECEPCAO") +
           ", " + peso("PESO_REFATURAMENTO") + ", " + soma("QTDE_REFATURAMENTO") + ", " + peso("PESO_COMPLEMENTO") +
           ", " + soma("QTDE_COMPLEMENTO") + ", " + peso("PESO_DEVOLUCAO") + ", " + soma("QTDE_DEVOLUCAO") + ", " +
           soma("QTDE_AJUSTE_ENTRADA") + ", " + soma("QTDE_AJUSTE_SAIDA") + "  FROM (" + fontes +
           ") S INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL"
           " WHERE S.CODIGO_MATERIAL_PAI IS NOT NULL"
           " GROUP BY '    ' || S.CODIGO_MATERIAL || ' - ' || M.DESCRICAO, M.DESCRICAO, M.CODIGO_UNIDADE_MEDIDA,"
           " S.CODIGO_MATERIAL_PAI, S.CODIGO_MATERIAL"
           // What closed conferences of the delivered orders counted of items without a material code.
           " UNION ALL SELECT CI.NOME_ITEM, CI.NOME_ITEM, CI.UNIDADE, NULL, NULL, 0, 0, 0,"
           " SUM(CI.QUANTIDADE_CONFERIDA), 0, 0, 0, 0, 0, 0, 0, 0"
           "  FROM KORVA_MAT.NOTA_ENTRADA N"
           " INNER JOIN KORVA_MAT.NOTA_ENTRADA_PARAMETROS NP ON NP.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
           "   AND NP.UTILIZA_CONSOLE_DIVERGENCIA = 1"
           " INNER JOIN KORVA_MAT.ORDEM_COMPRA_ENTREGUE OE ON OE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
           " INNER JOIN KORVA_MAT.CONFERENCIA_FISICA_OC CF ON CF.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA"
           "   AND CF.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA AND CF.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
           "   AND CF.SERIE = N.SERIE AND CF.NOTA_ENTRADA = N.NOTA_ENTRADA AND CF.SITUACAO = 'F'"
           " INNER JOIN KORVA_MAT.ITEM_CONFERENCIA_FISICA_OC CI ON CI.ID_CONFERENCIA_FISICA_OC = CF.ID_CONFERENCIA_FISICA_OC"
           "   AND CI.CODIGO_MATERIAL IS NULL AND CI.QUANTIDADE_CONFERIDA > 0"
           " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
           " GROUP BY CI.NOME_ITEM, CI.UNIDADE"
           " ORDER BY 4, 2";
}

}  // namespace

// Gives the setting as a number, where callers take 1 as console on. It is not cached, so a change
// in the parameters is seen at the next call.
int TF_Nota_Entrada_Detalhe_Novo::UtilizaConsoleDivergencia() const {
    // The register form's parameter dataset is preferred when that form exists, the dataset is
    // open and the field is in it; a NULL there means 0. If one of these conditions fails, control
    // falls through to the lookup below.
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->Q_NotaEntradaParametro->Active())
        if (db::Field* f = F_Nota_Entrada_Novo->Q_NotaEntradaParametro->FindField("UTILIZA_CONSOLE_DIVERGENCIA"))
            return f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
    // Reads the company's parameter when the register form cannot supply it, so the editor also
    // works without that form.
    return Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "UTILIZA_CONSOLE_DIVERGENCIA"));
}

// Must have run before the tab is first shown, since TabSheetConferenciaShow uses Q_Compra,
// grpRecepcaoFisica and lvl_RecepcaoFisica2 without testing them. It opens no query: it sets SQL,
// handlers, columns and parents only.
void TF_Nota_Entrada_Detalhe_Novo::LigaConsole() {
    // The left join keeps divergences that have no occurrence item. With :console = 1 the WHERE
    // then keeps exactly those, and with 0 the second condition is not needed. ORDER BY 5 is the
    // divergence id, so a column inserted before it in the select list would change the sorting.
    Q_Compra = CriaConsulta(this, "Q_Compra");
    // Console 0: every divergence; console 1: only those no occurrence took over.
    Q_Compra->SQL.SetText(
        "SELECT /*PRG #1754*/ D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,"
        " CASE WHEN N.SITUACAO IN ('F', 'C', 'R') THEN 'R' WHEN :console = 1 AND OI.SITUACAO = 'A' THEN 'R' ELSE 'P'"
        " END SITUACAO, N.SITUACAO SITUACAO_NOTA, OI.ID_NOTA_ENTRADA_DIVERGENCIA ID_DIVERGENCIA_OCORRENCIA"
        "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM OI ON OI.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA"
        " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND (:console = 0 OR OI.ID_NOTA_ENTRADA_DIVERGENCIA IS NULL)"
        " ORDER BY 5");
    // The console parameter is filled just before every open, so whoever reopens the query needs
    // to deal with the invoice key only, and the current setting always applies.
    Q_Compra->BeforeOpen = [this](db::Dataset&) {
        Q_Compra->ParamByName("console").SetAsFloat(UtilizaConsoleDivergencia());
    };
    Q_Compra->AfterOpen = FormataValoresDivergencia;
    // Handed over to an occurrence not resolved yet.
    Q_DivergenciaCompra->Close();
    // This dataset already belongs to the form, so it is closed before its text is replaced. An
    // occurrence with a NULL situation counts as 'P' in both the label and the filter; without NVL
    // in the filter, NULL <> 'R' would not be true and the row would vanish.
    Q_DivergenciaCompra->SQL.SetText(
        "SELECT /*PRG #1754*/ D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,"
        " OC.ID_NOTA_ENTRADA_OCORRENCIA, DECODE(NVL(OC.SITUACAO, 'P'), 'A', 'Aguardando Aprovação', 'R', 'Resolvida',"
        " 'Pendente') SITUACAO_OCORRENCIA, OC.SITUACAO"
        "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM OI ON OI.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA OC ON OC.ID_NOTA_ENTRADA_OCORRENCIA = OI.ID_NOTA_ENTRADA_OCORRENCIA"
        " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(OC.SITUACAO, 'P') <> 'R'"
        " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");
    Q_DivergenciaCompra->AfterOpen = FormataValoresDivergencia;
    // The items of the occurrences the console resolved.
    Q_ItensOcorencias = CriaConsulta(this, "Q_ItensOcorencias");
    // OI.* has to deliver the justification and the creation and approval columns that the grid
    // below binds by name, since the select list does not name them. The left join keeps an
    // occurrence whose purchasing type is not found, with an empty description. A code outside the
    // DECODE lists gives NULL.
    Q_ItensOcorencias->SQL.SetText(
        "SELECT /*PRG #1754*/ OI.*, D.DESCRICAO DESCRICAO_DIVERGENCIA, DECODE(D.TIPO_DIVERGENCIA, 'NO', 'Nota Entrada x"
        " Ordem Compra', 'NF', 'Nota Entrada x Físico') DESCRICAO_TIPO_DIVERGENCIA, DECODE(OI.SITUACAO, 'P', 'Pendente',"
        " 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', 'Reprovada') DESCRICAO_SITUACAO, C.DESCRICAO"
        " DESCRICAO_OCORRENCIA_COMPRAS, 0 NECESSITA_JUSTIFICATIVA, 0 NECESSITA_APROVACAO, C.TIPO_OPERACAO OPERACAO,"
        " OC.SITUACAO SITUACAO_OCORRENCIA"
        "  FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM OI"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.ID_NOTA_ENTRADA_DIVERGENCIA = OI.ID_NOTA_ENTRADA_DIVERGENCIA"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA OC ON OC.ID_NOTA_ENTRADA_OCORRENCIA = OI.ID_NOTA_ENTRADA_OCORRENCIA"
        "  LEFT JOIN KORVA_MAT.OCORRENCIAS_COMPRAS C ON C.ID_OCORRENCIAS_COMPRAS = OC.ID_OCORRENCIAS_COMPRAS"
        " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND OC.SITUACAO = 'R'"
        " ORDER BY OI.ID_NOTA_ENTRADA_OCORRENCIA");
    // The layout's own grid for this page is hidden, not destroyed, and a grid made here takes its
    // place.
    GrDivergenciaConsole->Visible = false;
    auto* grade = new ui::Grid(this);
    grade->Parent = tbsDivergenciaConsole;
    grade->Name = "grdItensOcorrencias";
    grade->Align = ui::Align::alClient;
    view_ItensOcorrencias = new ui::GridBandedTableView(this);
    view_ItensOcorrencias->Name = "view_ItensOcorrencias";
    view_ItensOcorrencias->DataSource = FonteDe(Q_ItensOcorencias);
    view_ItensOcorrencias->Editing = false;
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    // The initializer_list does not own its columns; they live as long as the local array declared
    // from this type. Copying a BandaOcorrencia out of this method, or keeping it in a handler,
    // would leave it pointing at dead memory.
    struct BandaOcorrencia {
        const char* titulo;
        std::initializer_list<Coluna> colunas;
    };
    const BandaOcorrencia bandasOcorrencia[] = {
        {"Divergência", {{"DESCRICAO_TIPO_DIVERGENCIA", "Tipo", 170}, {"DESCRICAO_DIVERGENCIA", "Divergência", 300}}},
        {"Ocorrência de Resolução",
         {{"DESCRICAO_OCORRENCIA_COMPRAS", "Ocorrência", 200}, {"JUSTIFICATIVA", "Justificativa", 250}}},
        {"Criação", {{"USUARIO_CRIACAO", "Usuário", 90}, {"DATA_CRIACAO", "Data", 80}}},
        {"Aprovação", {{"USUARIO_APROVACAO", "Usuário", 90}, {"DATA_APROVACAO", "Data", 80}}},
    };
    for (const BandaOcorrencia& b : bandasOcorrencia) {
        view_ItensOcorrencias->AddBand(b.titulo);
        // The index is taken after adding, so it is that of the last band, and the columns created
        // next go into it.
        const int banda = view_ItensOcorrencias->BandCount() - 1;
        for (const Coluna& c : b.colunas)
            view_ItensOcorrencias->CreateBandedColumn(std::string("view_ItensOcorrencias") + c.campo, c.campo, c.titulo,
                                                      banda)
                ->Width = c.largura;
    }
    // The occurrence id gets a column only to group by, and it is put into band 0 because a banded
    // column needs a band.
    ui::GridColumn* grupo = view_ItensOcorrencias->CreateBandedColumn("view_ItensOcorrenciasID_NOTA_ENTRADA_OCORRENCIA",
                                                                      "ID_NOTA_ENTRADA_OCORRENCIA", "Ocorrência", 0);
    // First grouping level: the items are gathered under their occurrence. pgcConferenciaChange
    // expands these groups after each reload.
    grupo->GroupIndex = 0;
    grade->ActiveView = view_ItensOcorrencias;

    Q_DivergenciaRecepcaoFisica = CriaConsulta(this, "Q_DivergenciaRecepcaoFisica");
    // The rows come from a database table function, and P.* must bring the fields that the bands
    // below bind by name. The tolerance is turned into text: 2.5 becomes 2,50% and NULL becomes
    // 0,00%, padded on the left to nine characters. The product text is cut at 255 characters.
    Q_DivergenciaRecepcaoFisica->SQL.SetText(
        "SELECT /*PRG #1754*/ P.*, SUBSTR(P.CODIGO_MATERIAL || ' - ' || P.DESCRICAO_MATERIAL, 1, 255) PRODUTO,"
        " LPAD(REPLACE(TO_CHAR(NVL(P.TOLERANCIA, 0), '990.00'), '.', ',') || '%', 9) TOLERANCIA_DESC"
        "  FROM TABLE(KORVA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) P"
        " ORDER BY P.CODIGO_MATERIAL");
    Q_DivergenciaRecepcaoFisica->AfterOpen = [this](db::Dataset& d) { Q_DivergenciaRecepcaoFisicaAfterOpen(d); };
    Q_DivergenciaRecepcaoFisicaDet = CriaConsulta(this, "Q_DivergenciaRecepcaoFisicaDet");
    Q_DivergenciaRecepcaoFisicaDet->SQL.SetText(SqlRecepcaoFisicaDet());
    // This handler reads the master dataset and expands its rows, so Q_DivergenciaRecepcaoFisica
    // has to be opened before this query.
    Q_DivergenciaRecepcaoFisicaDet->AfterOpen = [this](db::Dataset& d) { Q_DivergenciaRecepcaoFisicaDetAfterOpen(d); };

    // The divergence lists.
    view_Conferencia->DataSource = FonteDe(Q_Compra);
    // TIPO must stay among these columns: the draw handler looks it up by field name to choose the
    // text colour.
    for (auto [campo, titulo, largura] : {std::tuple{"TIPO", "Tipo", 40}, std::tuple{"OCORRENCIA", "Ocorrência", 460},
                                          std::tuple{"VALOR_A", "Valor A", 90}, std::tuple{"VALOR_B", "Valor B", 90}})
        view_Conferencia->CreateColumn(std::string("view_Conferencia") + campo, campo, titulo)->Width = largura;
    view_Conferencia->OnCustomDrawCell = [this](ui::GridTableView* v, ui::Canvas& c, ui::CellViewInfo& i, bool& feito) {
        view_ConferenciaCustomDrawCell(v, c, i, feito);
    };

    // The reception comparison in its group, on the first or the second sub-tab.
    grpRecepcaoFisica = new ui::GroupBox(this);
    // It starts on the first sub-tab, and TabSheetConferenciaShow moves it to the second one when
    // the console is on. Only the parent changes then; alignment and height stay as set here.
    grpRecepcaoFisica->Name = "grpRecepcaoFisica";
    grpRecepcaoFisica->Caption = " Detalhes da Recepção Física ";
    grpRecepcaoFisica->Parent = tbsDivergenciaNota;
    grpRecepcaoFisica->Align = ui::Align::alBottom;
    grpRecepcaoFisica->Height = 170;
    // The grid is made again inside its group (the one of the form's layout goes away).
    ui::Grid* antigo = grdRecepcaoFisica;
    // The old grid lets go of its view before the new grid takes one. It then gives up its name,
    // so that the new grid can carry it without two components sharing it. The member
    // grdRecepcaoFisica points to the new grid from here on, and the old one stays hidden.
    antigo->ActiveView = nullptr;
    antigo->Visible = false;
    antigo->Name = "grdRecepcaoFisicaLayout";
    grdRecepcaoFisica = new ui::Grid(this);
    grdRecepcaoFisica->Parent = grpRecepcaoFisica;
    grdRecepcaoFisica->Name = "grdRecepcaoFisica";
    grdRecepcaoFisica->Align = ui::Align::alClient;
    view_RecepcaoFisica->DataSource = FonteDe(Q_DivergenciaRecepcaoFisica);
    // One band of the comparison: its title, the field of its pieces column and the field of its
    // weight column. The loop below always creates the two in that order.
    struct Banda {
        const char* titulo;
        const char* pecas;
        const char* peso;
    };
    // The order is not only visual: the first five entries, from the invoice to the exit
    // adjustment, are also the ones recorded in colunasRecepcaoMaterial. A band inserted among
    // them would push the fifth out of that list.
    const Banda bandas[] = {
        {"Nota Fiscal", "QTDE_NOTA", "PESO_NOTA"},
        {"Recepção", "QTDE_RECEPCAO", "PESO_RECEPCAO"},
        {"Refaturamento", "QTDE_REFATURAMENTO", "PESO_REFATURAMENTO"},
        {"Ajus.Entrada(-)", "AJUSTE_ENTRADA_PC", "AJUSTE_ENTRADA"},
        {"Ajus.Saída(+)", "AJUSTE_SAIDA_PC", "AJUSTE_SAIDA"},
        {"NF Saída", "QUANTIDADE_SAIDA", "PESO_SAIDA"},
        {"NF Compl.", "QTDE_NF_COMPLEMENTO", "PESO_NF_COMPLEMENTO"},
        {"NF Dev.", "QTDE_NF_DEVOLUCAO", "PESO_NF_DEVOLUCAO"},
        {"Diferença", "DIFERENCA_QTDE", "DIFERENCA_PESO"},
    };
    view_RecepcaoFisica->AddBand("Produto");
    const int produto = view_RecepcaoFisica->BandCount() - 1;
    for (auto [campo, titulo, largura] :
         {std::tuple{"PRODUTO", "Produto", 220}, std::tuple{"UNIDADE_ENTRADA", "Un.", 36},
          std::tuple{"TOLERANCIA_DESC", "Tolerância", 70}})
        view_RecepcaoFisica->CreateBandedColumn(std::string("RecepcaoFisicaDB") + campo, campo, titulo, produto)
            ->Width = largura;
    // Emptied before filling, because the size test in the loop counts on starting at 0, and old
    // column pointers must not remain.
    colunasRecepcaoMaterial.clear();
    for (const Banda& b : bandas) {
        view_RecepcaoFisica->AddBand(b.titulo);
        const int banda = view_RecepcaoFisica->BandCount() - 1;
        ui::GridColumn* pecas =
            view_RecepcaoFisica->CreateBandedColumn(std::string("RecepcaoFisicaDB") + b.pecas, b.pecas, "Pç", banda);
        pecas->Width = 60;
        ui::GridColumn* peso =
            view_RecepcaoFisica->CreateBandedColumn(std::string("RecepcaoFisicaDB") + b.peso, b.peso, "Kg", banda);
        peso->Width = 80;
        // Keeps the pieces and weight columns as a pair. After the fifth pair the size test fails,
        // so the bands from the exit invoice to the difference are displayed but not recorded.
        if (colunasRecepcaoMaterial.size() < 5) colunasRecepcaoMaterial.emplace_back(pecas, peso);
    }
    view_RecepcaoFisica->OnCustomDrawCell = [this](ui::GridTableView* v, ui::Canvas& c, ui::CellViewInfo& i,
                                                   bool& feito) { view_RecepcaoFisicaCustomDrawCell(v, c, i, feito); };
    grdRecepcaoFisica->ActiveView = view_RecepcaoFisica;

    // The components of each composed product, under its row.
    view_RecepcaoFisicaDet->DataSource = FonteDe(Q_DivergenciaRecepcaoFisicaDet);
    view_RecepcaoFisicaDet->Editing = false;
    // Without a header the component rows have no captions, so the order of their columns has to
    // follow the bands of the row above: invoice, reception, re-invoicing, adjustments,
    // complement, return. Their piece columns are 60 wide and their weight columns 80, as in those
    // bands.
    view_RecepcaoFisicaDet->ShowHeader = false;
    // A component row hangs under the master row whose CODIGO_MATERIAL equals its
    // CODIGO_MATERIAL_PAI, the code worked out by Pai.
    view_RecepcaoFisicaDet->DetailKeyFieldNames = "CODIGO_MATERIAL_PAI";
    view_RecepcaoFisicaDet->MasterKeyFieldNames = "CODIGO_MATERIAL";
    for (auto [campo, largura] :
         {std::pair{"PRODUTO", 200}, std::pair{"UNIDADE", 40}, std::pair{"QTDE_NOTA", 60}, std::pair{"PESO_NOTA", 80},
          std::pair{"QTDE_RECEPCAO", 60}, std::pair{"PESO_RECEPCAO", 80}, std::pair{"QTDE_REFATURAMENTO", 60},
          std::pair{"PESO_REFATURAMENTO", 80}, std::pair{"QTDE_AJUSTE_ENTRADA", 80}, std::pair{"QTDE_AJUSTE_SAIDA", 80},
          std::pair{"QTDE_COMPLEMENTO", 60}, std::pair{"PESO_COMPLEMENTO", 80}, std::pair{"QTDE_DEVOLUCAO", 60},
          std::pair{"PESO_DEVOLUCAO", 80}})
        view_RecepcaoFisicaDet->CreateColumn(std::string("view_RecepcaoFisicaDet") + campo, campo)->Width = largura;
    lvl_RecepcaoFisica2 = new ui::GridLevel(this);
    lvl_RecepcaoFisica2->Name = "lvl_RecepcaoFisica2";
    lvl_RecepcaoFisica2->GridView = view_RecepcaoFisicaDet;
    // Hidden until TabSheetConferenciaShow finds out whether the invoice has composed products.
    lvl_RecepcaoFisica2->Visible = false;
    view_RecepcaoFisica->AddLevel(lvl_RecepcaoFisica2);
    pgcConferencia->OnChange = [this](ui::Component* s) { pgcConferenciaChange(s); };
}

// Reloads the divergences and the comparison for the current invoice every time the tab is shown.
// The lists of the other two sub-tabs are not opened here; pgcConferenciaChange does that when
// their page is chosen.
void TF_Nota_Entrada_Detalhe_Novo::TabSheetConferenciaShow(ui::Component*) {
    const bool console = UtilizaConsoleDivergencia() == 1;
    tbsDivergenciaCompra->TabVisible = console;
    tbsDivergenciaConsole->TabVisible = console;
    // The reception comparison goes with the divergences it explains.
    ui::TabSheet* destino = console ? tbsDivergenciaCompra : tbsDivergenciaNota;
    // The group is reparented only when the setting calls for the other page, so showing the tab
    // again leaves it in place.
    if (grpRecepcaoFisica->Parent() != destino) grpRecepcaoFisica->Parent = destino;
    ReabreComChave(Q_Compra);
    // The comparison is closed, given the invoice key and opened before the component query gets
    // the same treatment below. In the opposite order the components' AfterOpen would find the
    // master closed or still holding the previous invoice's rows.
    Q_DivergenciaRecepcaoFisica->Close();
    Q_DivergenciaRecepcaoFisica->ParamByName("P_SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    Q_DivergenciaRecepcaoFisica->Open();
    Q_DivergenciaRecepcaoFisicaDet->Close();
    Q_DivergenciaRecepcaoFisicaDet->ParamByName("p_sequencial_nota").SetAsFloat(Chave());
    Q_DivergenciaRecepcaoFisicaDet->Open();
    // An invoice without composed products shows plain rows, with no level to expand.
    lvl_RecepcaoFisica2->Visible = existemItensCompostos();
}

// An item counts as composed when its product is flagged to ship by composition, even with no
// composition rows, or when it is not flagged but has at least one such row. A NULL flag is taken
// as 0. One such item is enough for true, and an invoice without items gives false.
bool TF_Nota_Entrada_Detalhe_Novo::existemItensCompostos() {
    return Inteiro(ValorConsulta(
               "SELECT /*PRG #1754*/ COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I"
               " INNER JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
               " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND (NVL(P.ROMANEIO_COMPOSICAO, 0) = 1"
               "   OR (NVL(P.ROMANEIO_COMPOSICAO, 0) = 0 AND EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C"
               " WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)))",
               {{"sequencial_nota_entrada", rtl::Variant(Chave())}})) > 0;
}

// Sets the display masks, then expands the master rows. The fields are fetched again at each open,
// so the masks are applied again as well.
void TF_Nota_Entrada_Detalhe_Novo::Q_DivergenciaRecepcaoFisicaDetAfterOpen(db::Dataset& d) {
    struct Formato {
        const char* mascara;
        std::initializer_list<const char*> campos;
    };
    const Formato formatos[] = {
        {"#,###,###,##0.000",
         {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_DEVOLUCAO", "PESO_COMPLEMENTO",
          "QTDE_AJUSTE_ENTRADA", "QTDE_AJUSTE_SAIDA"}},
        {"#,###,###,##0.00", {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_DEVOLUCAO", "QTDE_COMPLEMENTO"}},
        {"#,###,###,##0", {"QTDE_REFATURAMENTO"}},
    };
    // A field missing from the result is skipped, so a change in the select list costs a format
    // and does not break the opening.
    for (const Formato& f : formatos)
        for (const char* c : f.campos)
            if (db::Field* campo = d.FindField(c)) campo->DisplayFormat = f.mascara;
    // Every product opens with its components shown; a row that fails stays closed.
    db::Dataset& mestre = *Q_DivergenciaRecepcaoFisica;
    // The component query can be opened by itself; with no master rows loaded there is nothing to
    // expand.
    if (!mestre.Active()) return;
    for (int registro = 0; registro < mestre.RecordCount(); ++registro) {
        // The try stands inside the loop, so an exception on one record leaves that record closed
        // and the loop goes on with the next.
        try {
            // Only records that do have components are expanded, which avoids an empty detail area
            // under the others.
            if (!view_RecepcaoFisica->DetailRecords(lvl_RecepcaoFisica2, registro).empty())
                view_RecepcaoFisica->SetMasterRowExpanded(registro, true);
        } catch (const std::exception&) {
        }
    }
    // Leaves the master on its first row, wherever the expansion may have moved it.
    mestre.First();
}

// Reloads just the page being entered, so each list is fresh when seen and the hidden ones cost no
// query.
void TF_Nota_Entrada_Detalhe_Novo::pgcConferenciaChange(ui::Component*) {
    // The filter comes off before the setting is tested, so changing page shows the full
    // divergence list again even with the console off.
    Q_Compra->SetFiltered(false);
    // Without the console the other two pages are hidden, and the first list was already loaded
    // when the tab was shown.
    if (UtilizaConsoleDivergencia() != 1) return;
    ui::TabSheet* aba = pgcConferencia->ActivePage();
    if (aba == tbsDivergenciaNota) {
        ReabreComChave(Q_Compra);
    } else if (aba == tbsDivergenciaCompra) {
        ReabreComChave(Q_DivergenciaCompra);
        // The button follows the list just reopened: with no divergence handed over it is
        // disabled. Its caption comes from the invoice's situation, where 'O' offers to undo the
        // sending and any other value offers to send.
        b_EnviarAnalise->Enabled = !Q_DivergenciaCompra->IsEmpty();
        b_EnviarAnalise->Caption =
            MainTable->FieldByName("SITUACAO_NOTA").AsString() == "O" ? "Desfazer Envio" : "Enviar para Análise";
    } else if (aba == tbsDivergenciaConsole) {
        ReabreComChave(Q_ItensOcorencias);
        view_ItensOcorrencias->BeginUpdate();
        // Ends the update when the block is left, even if the expansion throws; otherwise the view
        // would stay locked in its update state.
        rtl::ScopeExit fim([this] { view_ItensOcorrencias->EndUpdate(); });
        view_ItensOcorrencias->FullExpand();
    }
}

// Weights get four decimals, except the exit invoice's with three, and pieces get two. The text of
// DIFERENCA_PESO produced by this mask is what view_RecepcaoFisicaCustomDrawCell parses back into
// a number.
void TF_Nota_Entrada_Detalhe_Novo::Q_DivergenciaRecepcaoFisicaAfterOpen(db::Dataset& d) {
    struct Formato {
        const char* mascara;
        std::initializer_list<const char*> campos;
    };
    const Formato formatos[] = {
        {"#,###,###,##0.0000",
         {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_NF_DEVOLUCAO", "PESO_NF_COMPLEMENTO",
          "AJUSTE_ENTRADA", "AJUSTE_SAIDA", "DIFERENCA_PESO"}},
        {"#,###,###,##0.000", {"PESO_SAIDA"}},
        {"#,###,###,##0.00",
         {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_REFATURAMENTO", "QTDE_NF_DEVOLUCAO", "QTDE_NF_COMPLEMENTO",
          "DIFERENCA_QTDE", "QUANTIDADE_SAIDA", "AJUSTE_SAIDA_PC", "AJUSTE_ENTRADA_PC"}},
    };
    for (const Formato& f : formatos)
        for (const char* c : f.campos)
            if (db::Field* campo = d.FindField(c)) campo->DisplayFormat = f.mascara;
}

void TF_Nota_Entrada_Detalhe_Novo::view_ConferenciaCustomDrawCell(ui::GridTableView* v, ui::Canvas& c,
                                                                  ui::CellViewInfo& i, bool&) {
    // The type is read from the row being drawn, not from the dataset's current record, which need
    // not be the same row.
    const std::string tipo = v->DisplayText(i.GridRecord.RecordIndex, v->ColumnByFieldName("TIPO"));
    // Both colours are set explicitly, so a cell does not depend on what the canvas was left with.
    // The selection test comes afterwards and overrides the red.
    c.Font.Color = tipo == "O" ? ui::clRed : ui::clBlack;
    if (i.Selected) {
        c.Brush.Color = kSelecao;
        c.Font.Color = ui::clWhite;
    }
}

void TF_Nota_Entrada_Detalhe_Novo::view_RecepcaoFisicaCustomDrawCell(ui::GridTableView* v, ui::Canvas& c,
                                                                     ui::CellViewInfo& i, bool&) {
    const int registro = i.GridRecord.RecordIndex;
    // Reading the flag can move the dataset's cursor, so it is attempted only while the dataset is
    // open; a closed one counts as not disregarded.
    if (rtl::Trim(Q_DivergenciaRecepcaoFisica->Active() ? ValorDaLinha(v, registro, "DESCONSIDERAR") : "") == "1") {
        c.Font.Color = ui::clBlack;
        c.Font.Style = ui::fsStrikeOut;
    }
    // The weight difference: negative red and bold.
    if (i.Item && i.Item->FieldName() == std::string("DIFERENCA_PESO")) {
        // The cell holds text with dots for thousands and a comma for decimals, so the dots are
        // removed first and the comma then becomes a point: -1.234,5000 turns into -1234.5000.
        // Swapping the two steps would delete the decimal point. Text that is no number, such as
        // an empty cell, counts as 0 and is drawn black.
        const double dif = rtl::StrToFloatDef(rtl::StringReplace(rtl::StringReplace(i.Text, ".", "", rtl::rfReplaceAll),
                                                                 ",", ".", rtl::rfReplaceAll),
                                              0, rtl::FormatSettings::Invariant());
        // The cast drops the fraction, so the colour goes by whole kilos: -1.2 becomes -1 and is
        // red, while -0.75 becomes 0 and stays black.
        const bool negativo = static_cast<long long>(dif) < 0;
        c.Font.Color = negativo ? ui::clRed : ui::clBlack;
        c.Font.Style = negativo ? ui::fsBold : 0;
        // A selected cell takes the selection colours whatever its sign, which keeps the text
        // readable on the dark background.
        if (i.Selected) {
            c.Brush.Color = kSelecao;
            c.Font.Color = ui::clWhite;
            c.Font.Style = 0;
        }
    }
}

// Prefers the view's own text and falls back to the dataset when the view has no such column. The
// fallback always reads Q_DivergenciaRecepcaoFisica, so it suits only the view bound to that
// dataset, and the caller makes sure it is open.
std::string TF_Nota_Entrada_Detalhe_Novo::ValorDaLinha(ui::GridTableView* v, int registro, const char* campo) {
    ui::GridColumn* coluna = v->ColumnByFieldName(campo);
    if (coluna) return v->DisplayText(registro, coluna);
    // A column the grid does not show: read from the dataset's row of that record.
    db::Dataset& d = *Q_DivergenciaRecepcaoFisica;
    const int atual = d.RecNo();
    // Puts the cursor back on every way out, also when the field lookup throws. The returned
    // string is built before this guard runs, so it still holds the value of the requested row.
    // With no current record, a position of 0 or less, there is nothing to go back to.
    rtl::ScopeExit volta([&d, atual] {
        if (atual > 0) d.SetRecNo(atual);
    });
    // Record indexes in the view start at 0 and dataset positions at 1, so index 0 reads row 1 and
    // index 4 reads row 5.
    d.SetRecNo(registro + 1);
    return d.FieldByName(campo).AsString();
}

}  // namespace korva
