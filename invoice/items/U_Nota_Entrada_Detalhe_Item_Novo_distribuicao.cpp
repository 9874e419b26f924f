// The financial distribution of an item (tab "Distribuição Financeira"): its
// lines over accounts, cost objects, assets and work orders, the balance of
// the item, the checks of a line before it is stored, and the lines from an
// allocation table. Every line action is one transaction of its own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Transacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

using desenho::Cria;
using desenho::Rotulo;

namespace {

// Rounds an amount to cents, so that the balance check compares whole cents and not binary
// residue. Under the default rounding mode nearbyint sends an exact half to the even neighbour:
// 0.125 gives 12.5, then 12, so 0.12, while 0.375 gives 0.38.
double R2(double x) { return std::nearbyint(x * 100) / 100; }

// The stored columns of a line. CriaDistribuicao builds both the INSERT and the UPDATE from this
// list and uses each name as column and as parameter, so a name must match a field of the line
// query exactly. The joined descriptions and CODIGO_BEM are left out because they belong to other
// tables; a new stored column has to be added here to be written.
const char* const kColunasLinha[] = {
    "ID_OBJETO_CUSTO_ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL",
    "CODIGO_ALMOXARIFADO", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR", "ID_BEM", "QUANTIDADE_COMBUSTIVEL",
    "KM_ATUAL", "NUM_OS_MANUTENCAO_INDUSTRIAL", "NUM_OS_FROTAS", "QUANTIDADE_OS_MANUTENCAO", "ID_VIAGEM",
    "VIAGEM_DESCONTAR_ADIANTAMENTO", "VIAGEM_DESCONTAR_COMISSAO"};

// The company of the invoice or one it is a branch of, for the alias given.
std::string EmpresaOuMatriz(const std::string& alias) {
    // The outer parentheses keep the OR together when the text is joined to other conditions with
    // AND. The query that takes this text has to bind :codigo_empresa, which occurs twice in it.
    return "(" + alias + ".CODIGO_EMPRESA = :codigo_empresa OR " + alias +
           ".CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"
           " WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";
}

// An active financial account of an expense or non-operating group, a leaf
// of the invoice company's chart, within the referenced-invoice restriction.
bool ContaValidaNaEmpresa(const rtl::Variant& empenho, db::Dataset& cabecalho, db::Dataset& item) {
    // The account passes when the query finds a row. Each condition is in the join or the WHERE,
    // so an inactive account, one with child accounts or one outside the company's chart simply
    // yields nothing.
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT /*PRG #1754*/ 1 FROM KORVA_GER.EMPENHO E\n"
                  "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                  "  JOIN korva_fis.conta_contabil CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                  "   AND G.CODIGO_GRUPO_EMPENHO = CC.CODIGO_GRUPO_EMPENHO\n"
                  " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                  "   AND G.TIPO IN ('D', 'I') AND " + EmpresaOuMatriz("CC") + "\n"
                  "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CONTA, CC.CODIGO_EMPRESA) = 0\n" +
                  RestricaoNotaReferenciada(NotaReferenciada(cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()), "CC.CONTA"));
    // The parameters depend on the restriction appended above: mode 1 brings
    // :sequencial_nota_entrada, mode 2 also :codigo_material, and any other mode neither. Going
    // through the parameters that exist avoids asking by name for one that the text lacks, and
    // also fills a name that is listed more than once.
    for (int i = 0; i < q.ParamCount(); ++i) {
        db::Param& p = q.Params[i];
        if (rtl::SameText(p.Name, "codigo_empenho")) p.SetValue(empenho);
        if (rtl::SameText(p.Name, "codigo_empresa")) p.SetValue(cabecalho.FieldByName("CODIGO_EMPRESA").Value());
        if (rtl::SameText(p.Name, "sequencial_nota_entrada"))
            p.SetValue(cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
        if (rtl::SameText(p.Name, "codigo_material")) p.SetValue(item.FieldByName("CODIGO_MATERIAL").Value());
    }
    q.Open();
    return !q.IsEmpty();
}

// Returns the distinct work orders behind the invoice's purchase orders, in ascending order. An
// empty result means that no purchase request names one, which the caller treats as no
// restriction.
std::vector<double> OrdensServicoDosPedidos(db::Query& q, db::Dataset& cabecalho) {
    q.Close();
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    // Zero switches off the query's filter on a single order, through
    // NVL(:SEQUENCIAL_ORDEM_SERVICO, 0) = 0, so that all the orders of the invoice come back.
    q.ParamByName("SEQUENCIAL_ORDEM_SERVICO").SetAsFloat(0);
    q.Open();
    std::vector<double> ordens;
    for (q.First(); !q.Eof(); q.Next()) ordens.push_back(Numero(q.FindField("SEQUENCIAL_ORDEM_SERVICO")));
    return ordens;
}

}  // namespace

// What an invoice related to others allows of a line's account:
// 1, one used in the cost allocation of a related invoice; 2, the
// stock-expense account of the material's group; else anything.
std::string RestricaoNotaReferenciada(int referenciada, const std::string& conta) {
    // Each text starts with AND and is meant to be appended to an existing WHERE. The account is
    // pasted into the SQL as an expression, such as CC.CONTA, and is not bound as a value, so pass
    // a column name here.
    if (referenciada == 1)
        return "   AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS ND\n"
               "                 JOIN KORVA_MAT.NOTA_ENTRADA_CUSTO NC ON NC.SEQUENCIAL_NOTA_ENTRADA = "
               "ND.NOTA_ENTRADA_RELACIONADA\n"
               "                WHERE ND.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
               "                  AND NC.CODIGO_CONTA_CONTABIL = " + conta + ")\n";
    // This mode needs three bound values: the invoice, the material and, through EmpresaOuMatriz,
    // the company. The group is found by family and code together, and its expense account must
    // equal the line's account.
    if (referenciada == 2)
        return "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I\n"
               "                 JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               "                 JOIN KORVA_MAT.GRUPO_CONTA_CONTABIL GC ON GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
               "                  AND GC.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
               "                WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
               "                  AND I.CODIGO_MATERIAL = :codigo_material AND GC.CONTA_DESPESA_ESTOQUE = " + conta + "\n"
               "                  AND " + EmpresaOuMatriz("GC") + ")\n";
    // An empty text leaves the caller's query as it was, without any restriction on the account.
    return std::string();
}

// Asks the database package for the mode of the invoice; the number is what
// RestricaoNotaReferenciada expects as its first argument.
int NotaReferenciada(const rtl::Variant& nota) {
    auto q = ConsultaAberta(
        "SELECT KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:k) REFERENCIADA FROM DUAL",
        {{"k", nota}});
    return static_cast<int>(Numero(q->FindField("REFERENCIADA")));
}

// Builds the queries first, then the controls, and the two line dialogs last, because the grid and
// the dialogs take the data sources made here. The queries take their parameters from the current
// item in BeforeOpen, so closing and opening one is enough to make it follow another item.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaDistribuicao() {
    Q_Objeto_Custo_Empenho = CriaConsulta(this, "Q_Objeto_Custo_Empenho");
    // With cached updates a posted or deleted line stays in memory until ApplyUpdates sends it.
    // This lets a line action put the write inside its own transaction and take it back with
    // CancelUpdates if the transaction fails.
    Q_Objeto_Custo_Empenho->CachedUpdates = true;
    // The account is joined with INNER JOIN, so a line is listed when its account exists, while
    // asset, cost object and work orders may be missing. NUM_OS_SERVICO shows the fleet order and
    // falls back to the industrial one: with NUM_OS_FROTAS null and NUM_OS_MANUTENCAO_INDUSTRIAL
    // 812 the grid shows 812.
    for (const char* l :
         {"SELECT /*PRG #1757*/ O.*, B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM, E.DESCRICAO DESCRICAO_EMPENHO,",
          "       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO, NVL(O.NUM_OS_FROTAS, O.NUM_OS_MANUTENCAO_INDUSTRIAL)"
          " NUM_OS_SERVICO,",
          "       SUBSTR(NVL(TO_CHAR(FO.DATA_ABERTURA, 'DD/MM/YYYY'), MO.DESCRICAO_ORDEM_SERVICO), 1, 255)"
          " DESC_ORDEM_SERVICO",
          "  FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
          "  LEFT JOIN KORVA_FRO.ORDEM_SERVICO FO ON FO.SEQUENCIAL_ORDEM_SERVICO = O.NUM_OS_FROTAS",
          "  LEFT JOIN KORVA_MAN.ORDEM_SERVICO MO ON MO.SEQUENCIAL_ORDEM_SERVICO = O.NUM_OS_MANUTENCAO_INDUSTRIAL",
          "  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = O.ID_BEM",
          " INNER JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = O.CODIGO_EMPENHO",
          "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
          " WHERE O.CODIGO_MATERIAL = :MATERIAL AND O.CODIGO_ALMOXARIFADO = :ALMOXARIFADO",
          "   AND O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"})
        Q_Objeto_Custo_Empenho->SQL.Add(l);
    // The line query joins several tables, so the statements that write a row are given explicitly
    // and touch OBJETO_CUSTO_ITEM_ENTRADA alone.
    UPD_Objeto_Custo_Empenho = std::make_unique<db::UpdateSql>();
    UPD_Objeto_Custo_Empenho->Name = "UPD_Objeto_Custo_Empenho";
    {
        std::string lista, valores, sets;
        // Builds the three lists in one pass. For two columns A and B the results are "A, B", ":A,
        // :B" and "A = :A, B = :B"; the test for an empty text keeps a separator from leading the
        // list.
        for (const char* c : kColunasLinha) {
            lista += std::string(lista.empty() ? "" : ", ") + c;
            valores += std::string(valores.empty() ? ":" : ", :") + c;
            sets += std::string(sets.empty() ? "" : ", ") + c + " = :" + c;
        }
        UPD_Objeto_Custo_Empenho->InsertSQL.Add("INSERT /*PRG #1757*/ INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (" + lista +
                                                ") VALUES (" + valores + ")");
        // The key is among the columns being set, so the WHERE uses the OLD_ parameter, which
        // carries the value the row had when it was read. The row is then found even if the key
        // field was changed in memory.
        UPD_Objeto_Custo_Empenho->ModifySQL.Add("UPDATE /*PRG #1757*/ KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET " + sets +
                                                " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA ="
                                                " :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA");
        UPD_Objeto_Custo_Empenho->DeleteSQL.Add(
            "DELETE /*PRG #1757*/ FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
            " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA");
    }
    Q_Objeto_Custo_Empenho->UpdateObject = UPD_Objeto_Custo_Empenho.get();
    DS_Objeto_Custo_Empenho = Fonte(Q_Objeto_Custo_Empenho, "DS_Objeto_Custo_Empenho");
    Q_Objeto_Custo_Empenho->BeforeOpen = [this](db::Dataset&) {
        Q_Objeto_Custo_Empenho->ParamByName("MATERIAL").SetValue(Item().FieldByName("CODIGO_MATERIAL").Value());
        Q_Objeto_Custo_Empenho->ParamByName("ALMOXARIFADO").SetValue(Item().FieldByName("CODIGO_ALMOXARIFADO").Value());
        Q_Objeto_Custo_Empenho->ParamByName("SEQUENCIAL_NOTA_ENTRADA")
            .SetValue(Item().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    };
    // FindField is tested before use, so a column dropped from the query costs its display format
    // and not the opening of the query. The formats affect what is shown, not the stored
    // precision.
    Q_Objeto_Custo_Empenho->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = ",0.00";
        if (db::Field* f = d.FindField("QUANTIDADE_COMBUSTIVEL")) f->DisplayFormat = "##,###,##0.0000";
        if (db::Field* f = d.FindField("KM_ATUAL")) f->DisplayFormat = "##,###,##0";
        if (db::Field* f = d.FindField("QUANTIDADE_OS_MANUTENCAO")) f->DisplayFormat = "###,###,##0.00";
    };
    // A new line gets its key from the sequence at once, so that the balance check and the trip
    // expense query can refer to it before it is stored.
    Q_Objeto_Custo_Empenho->AfterInsert = [this](db::Dataset& d) {
        d.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"));
        // The balance is opened only when closed, so an already open one is used as last read; the
        // add button rereads it just before the dialog for this reason. The new line proposes the
        // whole remainder: with 600.00 left to distribute, VALOR starts at 600.00.
        if (!Q_Total_Custo->Active()) Q_Total_Custo->Open();
        d.FieldByName("VALOR").SetAsFloat(Numero(Q_Total_Custo->FindField("A_DISTRIBUIR")));
        for (const char* c : {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA"})
            d.FieldByName(c).SetValue(Item().FieldByName(c).Value());
        d.FieldByName("VIAGEM_DESCONTAR_ADIANTAMENTO").SetAsInteger(0);
        d.FieldByName("VIAGEM_DESCONTAR_COMISSAO").SetAsInteger(0);
    };
    Q_Objeto_Custo_Empenho->BeforePost = [this](db::Dataset& d) { Q_Objeto_Custo_EmpenhoBeforePost(d); };

    Q_Viagem_Despesa = CriaConsulta(this, "Q_Viagem_Despesa");
    // Finds the trip expense tied to the current line, if there is one. Exclusion uses it to
    // release that expense.
    Q_Viagem_Despesa->SQL.Add(
        "SELECT /*PRG #1757*/ ID_CTE_VIAGEM, ID_CTE_VIAGEM_DESPESA FROM KORVA_FIS.CTE_VIAGEM_DESPESA\n"
        " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :id_objeto_custo_item_entrada");
    // Without a current line the parameter is null, and since a comparison with null is not true
    // in SQL, the query opens empty. It must be reopened after the current line changes, as it
    // reads the line's key at this moment alone.
    Q_Viagem_Despesa->BeforeOpen = [this](db::Dataset&) {
        Q_Viagem_Despesa->ParamByName("id_objeto_custo_item_entrada")
            .SetValue(Q_Objeto_Custo_Empenho->Active() && !Q_Objeto_Custo_Empenho->IsEmpty()
                          ? Q_Objeto_Custo_Empenho->FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").Value()
                          : rtl::Null());
    };

    // Goes from the invoice to the purchase orders delivered by it, then to the purchase requests
    // of the same process, and takes the work orders named there. DISTINCT is needed because
    // several requests or deliveries can lead to one order.
    Q_VerificaOrdemServicoIndustrial = CriaConsulta(this, "Q_VerificaOrdemServicoIndustrial");
    for (const char* l :
         {"SELECT /*PRG #1757*/ DISTINCT S.SEQUENCIAL_ORDEM_SERVICO",
          "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OE",
          "  JOIN KORVA_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA",
          "   AND OC.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA",
          "  JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ANO_PROCESSO = OC.ANO_COTACAO AND S.PROCESSO = OC.PROCESSO",
          " WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND S.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL",
          "   AND (NVL(:SEQUENCIAL_ORDEM_SERVICO, 0) = 0 OR S.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO)",
          " ORDER BY S.SEQUENCIAL_ORDEM_SERVICO"})
        Q_VerificaOrdemServicoIndustrial->SQL.Add(l);

    // The balance: distributed so far (every warehouse) and what remains of the item's value.
    Q_Total_Custo = CriaConsulta(this, "Q_Total_Custo");
    // The invoice discount is shared by merchandise value, and only while no item has a discount
    // of its own. Take an item total of 1000, expenses 20, freight 30 and merchandise 1000, in an
    // invoice with products of 4000 and a discount of 200: the share is 200 * 25% = 50, so the
    // value is 1000, and with 400 distributed 600 remains. If the item discounts add up to more
    // than zero, PERC_DESCONTO is 0 and nothing is taken off. The tests for zero totals prevent a
    // division by zero.
    for (const char* l :
         {"SELECT /*PRG #1757*/ X.VALOR_DISTRIBUIDO,",
          "       NVL(ROUND(X.VALOR_TOTAL + NVL(X.VALOR_FRETE, 0)",
          "                 - CASE WHEN X.PERC_DESCONTO = 0 THEN 0 ELSE X.DESCONTO_NOTA END, 2) -"
          " X.VALOR_DISTRIBUIDO, 0)",
          "         A_DISTRIBUIR",
          "  FROM (SELECT I.VALOR_TOTAL + NVL(I.DESPESAS_ACESSORIAS, 0) VALOR_TOTAL, I.VALOR_FRETE,",
          "               (SELECT NVL(SUM(O.VALOR), 0) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
          "                 WHERE O.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
          "                   AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL) VALOR_DISTRIBUIDO,",
          "               CASE WHEN (SELECT NVL(SUM(J.VALOR_DESCONTO_ITEM), 0) FROM KORVA_MAT.ITEM_ENTRADA J",
          "                           WHERE J.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
          "                             AND J.SEQUENCIAL_ITEM_ENTRADA <> I.SEQUENCIAL_ITEM_ENTRADA)",
          "                         + NVL(:VALOR_DESCONTO, 0) > 0 THEN 0",
          "                    WHEN NVL(N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0), 0) = 0 THEN 0",
          "                    WHEN NVL(N.DESCONTOS, 0) = 0 THEN 0",
          "                    ELSE N.DESCONTOS * 100 / (N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0)) END"
          " PERC_DESCONTO,",
          "               CASE WHEN NVL(N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0), 0) = 0 THEN 0",
          "                    ELSE ROUND(NVL(N.DESCONTOS, 0) * (I.VALOR_MERCADORIA * 100",
          "                         / (N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0))) / 100, 2) END DESCONTO_NOTA",
          "          FROM KORVA_MAT.ITEM_ENTRADA I",
          "          JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
          "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA AND I.CODIGO_MATERIAL = :MATERIAL",
          "         ORDER BY I.SEQUENCIAL_ITEM_ENTRADA) X"})
        Q_Total_Custo->SQL.Add(l);
    DS_Total_Custo = Fonte(Q_Total_Custo, "DS_Total_Custo");
    // The item's own discount comes from the dataset, while the SQL adds up the discounts of the
    // other items from the table and skips this one. The value on the screen therefore counts, and
    // it counts once.
    Q_Total_Custo->BeforeOpen = [this](db::Dataset&) {
        Q_Total_Custo->ParamByName("VALOR_DESCONTO").SetValue(Item().FieldByName("VALOR_DESCONTO_ITEM").Value());
        Q_Total_Custo->ParamByName("MATERIAL").SetValue(Item().FieldByName("CODIGO_MATERIAL").Value());
        Q_Total_Custo->ParamByName("NOTA_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    };
    Q_Total_Custo->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = ",0.00";
    };

    // The tab.
    Panel5 = Cria<ui::Panel>(this, TabSheet2, "Panel5", 0, 0, 780, 30);
    Rotulo(this, Panel5, "lblTabela", "Tabela", 6, 8);
    Edit2 = Cria<ui::Edit>(this, Panel5, "Edit2", 50, 4, 70, 21);
    SpeedButton1 = Cria<ui::SpeedButton>(this, Panel5, "SpeedButton1", 122, 3, 23, 22);
    SpeedButton1->Caption = "...";
    SpeedButton2 = Cria<ui::SpeedButton>(this, Panel5, "SpeedButton2", 148, 3, 80, 22);
    SpeedButton2->Caption = "Importar";
    Label29 = Cria<ui::Label>(this, Panel5, "Label29", 236, 8, 400, 13);
    Label29->Font.Color = ui::clNavy;
    Label29->Font.Style = ui::fsBold;
    cxGridDistribuicao = Cria<ui::DBGrid>(this, TabSheet2, "cxGridDistribuicao", 0, 32, 780, 230);
    cxGridDistribuicao->DataSource = DS_Objeto_Custo_Empenho;
    // The grid is for display; lines are changed through the buttons and their dialogs, which
    // store the item first and refresh the tab afterwards.
    cxGridDistribuicao->ReadOnly = true;
    // TabSheet2Show finds the fuel and work order columns by these field names to show or hide
    // them, so a renamed field has to be changed there too. The order of the columns is free.
    for (auto [campo, titulo, largura] : {std::tuple<const char*, const char*, int>{"CODIGO_OBJETO_CUSTO", "Objeto Custo", 80},
                                          {"DESCRICAO_OBJETO_CUSTO", "Descrição", 160},
                                          {"CODIGO_EMPENHO", "Empenho", 80},
                                          {"DESCRICAO_EMPENHO", "Descrição", 160},
                                          {"CODIGO_BEM", "Bem", 60},
                                          {"VALOR", "Valor", 90},
                                          {"QUANTIDADE_COMBUSTIVEL", "Qtde. Comb", 80},
                                          {"KM_ATUAL", "Km Atual", 70},
                                          {"NUM_OS_SERVICO", "OS", 60},
                                          {"QUANTIDADE_OS_MANUTENCAO", "Qtde. OS", 70}})
        cxGridDistribuicao->AddColumn(campo, titulo, largura);
    Panel2 = Cria<ui::Panel>(this, TabSheet2, "Panel2", 784, 32, 96, 230);
    auto botao = [&](const char* nome, const char* rotulo, const char* dica, int t) {
        auto* b = Cria<ui::SpeedButton>(this, Panel2, nome, 4, t, 88, 24);
        b->Caption = rotulo;
        b->Hint = dica;
        return b;
    };
    b_add_obj_custo_empenho = botao("b_add_obj_custo_empenho", "Adiciona", "Adiciona um novo registro", 4);
    b_modify_obj_custo_empenho = botao("b_modify_obj_custo_empenho", "Modifica", "Edita o registro corrente", 32);
    b_exc_obj_custo_empenho = botao("b_exc_obj_custo_empenho", "Exclui   ", "Exclui o registro corrente", 60);
    btnDespesa = botao("btnDespesa", "Despesa", "Incluir despesas de viagem", 88);
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->Name = "PopupMenu2";
    // The menu entries and the double click press the buttons and do not repeat their work, so
    // each action has a single path and its handler tests the button's state itself.
    PopupMenu2->AddItem("Adiciona1", "Adiciona", 0, [this](ui::Component*) { b_add_obj_custo_empenho->Click(); });
    PopupMenu2->AddItem("Modifica1", "Modifica", 0, [this](ui::Component*) { b_modify_obj_custo_empenho->Click(); });
    PopupMenu2->AddItem("Exclui1", "Exclui", 0, [this](ui::Component*) { b_exc_obj_custo_empenho->Click(); });
    PopupMenu2->AddItem("Despesa1", "Despesa", 0, [this](ui::Component*) { btnDespesa->Click(); });
    cxGridDistribuicao->PopupMenu = PopupMenu2;
    cxGridDistribuicao->OnDblClick = [this](ui::Component*) { b_modify_obj_custo_empenho->Click(); };
    b_add_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_add_obj_custo_empenhoClick(s); };
    b_modify_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_modify_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](ui::Component* s) { b_exc_obj_custo_empenhoClick(s); };
    btnDespesa->OnClick = [this](ui::Component* s) { btnDespesaClick(s); };
    SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
    Edit2->OnExit = [this](ui::Component* s) { Edit2Exit(s); };
    Edit2->SearchButton = SpeedButton1;
    // Both dialogs work on the same line and balance data sources as the tab. A new line started
    // in either one therefore runs the AfterInsert and BeforePost handlers set above.
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo =
        new TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(this, DS_Objeto_Custo_Empenho, DS_Total_Custo);
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem =
        new TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem(this, DS_Objeto_Custo_Empenho, DS_Total_Custo);
}

// The lines come first because the trip expense query reads the key of the current line when it
// opens. Each query is closed before it is opened so that the parameters are taken again from the
// item and the rows are reread.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreDistribuicao() {
    for (db::Query* q : {Q_Objeto_Custo_Empenho, Q_Viagem_Despesa, Q_Total_Custo}) {
        q->Close();
        q->Open();
    }
}

// A closed or empty category query counts as no, so the asset checks apply only once a category
// with the flag has been read.
bool TF_Nota_Entrada_Detalhe_Item_Novo::CategoriaInformaEquipamento() {
    return Q_Categoria->Active() && !Q_Categoria->IsEmpty() && Numero(Q_Categoria->FindField("INFORMAR_EQUIPAMENTO_ITEM")) == 1;
}

// Family and group must both match the fuel parameters of the invoice's company; a company without
// a parameter row gives no match. COUNT returns a row even when nothing matches, so the result
// needs no test for emptiness.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialFamiliaCombustivel() {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.MATERIAL M, KORVA_FRO.PARAMETRO_EMPRESA P\n"
        " WHERE M.CODIGO_MATERIAL = :material AND P.CODIGO_EMPRESA = :empresa\n"
        "   AND M.CODIGO_FAMILIA = P.CODIGO_FAMILIA_COMBUSTIVEL AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL",
        {{"material", Item().FieldByName("CODIGO_MATERIAL").Value()},
         {"empresa", Cabecalho().FieldByName("CODIGO_EMPRESA").Value()}});
    return q->FieldByName("QUANTIDADE").AsFloat() > 0;
}

// The item row is stored before a line action, with the invoice editor's
// fills but without its full check (which compares the lines with the item).
void TF_Nota_Entrada_Detalhe_Item_Novo::SalvaItemParaLinha(bool editaAntes) {
    // Lines are read and balanced against the item in the database, so the item has to be there
    // first. With editaAntes the row is put into edit mode beforehand, so there is a record in
    // edit to save even if the user changed nothing.
    db::Query& item = *MainTable;
    if (editaAntes && !item.Editing()) item.Edit();
    // The handler is taken off for this save and put back by the scope guard, also when the save
    // throws; otherwise later saves of the item would skip their full check. The guard also
    // returns a row left in browse state to edit mode, so the form can go on editing.
    auto antes = item.BeforePost;
    item.BeforePost = nullptr;
    rtl::ScopeExit volta([&] {
        item.BeforePost = antes;
        if (item.State() == db::dsBrowse) item.Edit();
    });
    // Called directly because the event that would normally lead to the fills is detached at this
    // point. It must come before Grava so that the filled values are part of what is stored.
    Nota().BeforePostItemEntrada();
    Grava();
}

// The material can be changed only while the item has no lines. Lines carry the material code and
// are looked up by it, so a change would leave the existing ones behind under the old material.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaMaterialPorLinhas() {
    ReabreDistribuicao();
    const bool semLinhas = Q_Objeto_Custo_Empenho->IsEmpty();
    DBEdit1->Enabled = semLinhas;
    b_fornecedor->Enabled = semLinhas;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_add_obj_custo_empenhoClick(ui::Component*) {
    if (!b_add_obj_custo_empenho->Enabled()) return;
    db::Dataset& item = Item();
    // The warehouse is checked against material and company only when one is given. An empty name
    // means the combination was not accepted: the direct application box is unchecked and the
    // action ends before anything is stored.
    if (Numero(item.FindField("CODIGO_ALMOXARIFADO")) > 0) {
        const rtl::Variant nome = Nota().ValidaAlmoxarifado(Numero(item.FindField("CODIGO_MATERIAL")),
                                                            Numero(item.FindField("CODIGO_EMPRESA")),
                                                            Numero(item.FindField("CODIGO_ALMOXARIFADO")));
        if (nome.IsNullOrEmpty() || nome.AsString().empty()) {
            if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
            cbTipoAplicacao->Checked = false;
            return;
        }
    }
    // The balance query reads the item from the table, so the save has to come before it is
    // reopened; otherwise a value just typed would not count.
    SalvaItemParaLinha(false);
    Q_Total_Custo->Close();
    Q_Total_Custo->Open();
    // Both conditions are needed. A balance of 0 with 500.00 distributed means the item is used up
    // and is refused; a balance of 0 with nothing distributed is an item without value, and that
    // may still receive a line.
    if (Numero(Q_Total_Custo->FindField("A_DISTRIBUIR")) == 0 && Numero(Q_Total_Custo->FindField("VALOR_DISTRIBUIDO")) > 0)
        Recusa("Não há mais Saldo a ser Distribuído!!!", ui::MsgDlgType::mtWarning);
    ValidaNotaAlmoxarifado();
    if (!Q_Objeto_Custo_Empenho->Active()) ReabreDistribuicao();
    // The trip dialog is shared between adding and changing, so its mode is set before each use;
    // here it opens for entry, and in the change handler it opens with ModoConsulta set.
    if (UtilizaDespesaViagem) {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem->ModoConsulta = false;
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem->NovoRegistro(Q_Objeto_Custo_Empenho);
    } else {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->NovoRegistro(Q_Objeto_Custo_Empenho);
    }
    // Rereads the lines and the balance after the dialog, whether or not a line was added, and
    // then locks or frees the material accordingly.
    HabilitaMaterialPorLinhas();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_modify_obj_custo_empenhoClick(ui::Component*) {
    if (!b_modify_obj_custo_empenho->Enabled()) return;
    SalvaItemParaLinha(true);
    // Tested a second time because storing the item can change the state of the form, and with it
    // whether a line may still be changed.
    if (!b_modify_obj_custo_empenho->Enabled()) return;
    if (!Q_Objeto_Custo_Empenho->Active()) ReabreDistribuicao();
    // Reopened here so that it belongs to the line selected now; moving through the grid does not
    // refresh it by any handler set in CriaDistribuicao.
    Q_Viagem_Despesa->Close();
    Q_Viagem_Despesa->Open();
    if (UtilizaDespesaViagem) {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem->ModoConsulta = true;
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem->AlteraRegistro(Q_Objeto_Custo_Empenho);
    } else {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->AlteraRegistro(Q_Objeto_Custo_Empenho);
    }
    HabilitaMaterialPorLinhas();
}

// The line goes and the trip expense it took is free again, both in one transaction.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_exc_obj_custo_empenhoClick(ui::Component*) {
    if (!b_exc_obj_custo_empenho->Enabled() || !Q_Objeto_Custo_Empenho->Active() || Q_Objeto_Custo_Empenho->IsEmpty())
        return;
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // The expense must be read while the line is still current. After the deletion another line,
    // or none, would be current and the query would look up the wrong key.
    Q_Viagem_Despesa->Close();
    Q_Viagem_Despesa->Open();
    const rtl::Variant despesa =
        Q_Viagem_Despesa->IsEmpty() ? rtl::Null() : Q_Viagem_Despesa->FieldByName("ID_CTE_VIAGEM_DESPESA").Value();
    db::Query& linhas = *Q_Objeto_Custo_Empenho;
    {
        // The transaction is opened on the database of the line query, the one through which the
        // deletion is sent.
        TransacaoComando t(*linhas.GetDatabase());
        // If anything up to and including the confirmation throws, the cached deletion is dropped
        // and the line is visible again, in step with the database.
        rtl::ScopeFail desfaz([&] { linhas.CancelUpdates(); });
        if (!despesa.IsNullOrEmpty()) {
            // The expense lets go of the line before the line is deleted, so that it does not
            // point to a missing row at any moment. The step is skipped for a line that took no
            // expense.
            korva::ExecutaComando(
                "UPDATE /*PRG #1757*/ KORVA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = NULL\n"
                " WHERE ID_CTE_VIAGEM_DESPESA = :id_cte_viagem_despesa",
                {{"id_cte_viagem_despesa", despesa}});
        }
        // With cached updates Delete just marks the row in memory; ApplyUpdates runs the DELETE
        // statement, and Confirma makes it final.
        linhas.Delete();
        linhas.ApplyUpdates();
        t.Confirma();
    }
    // The cache is cleared after the transaction has been confirmed. Done earlier, a failed
    // confirmation would find nothing left for CancelUpdates to restore.
    linhas.CommitUpdates();
    HabilitaMaterialPorLinhas();
}

// ---------------------------------------------------------------- the checks of a line

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforePost(db::Dataset& d) {
    // Runs before a line is posted, for both dialogs. The order matters: the asset key is settled
    // in step 3 because step 8 looks up the odometer with it, and step 8 fills fields that step 5
    // has already tested.
    db::Dataset& item = Item();
    auto* dialogo = F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
    const bool viagem = UtilizaDespesaViagem;
    const bool equipamento = CategoriaInformaEquipamento();
    const bool frota = equipamento && MaterialFamiliaCombustivel();
    // Work order rules apply only when the category has the flag and its order type is M; a flag
    // with another type leaves them off.
    const bool os = Q_Categoria->Active() && !Q_Categoria->IsEmpty() &&
                    Numero(Q_Categoria->FindField("EXIGE_OS_MNT_APLICACAO_DIRETA")) == 1 &&
                    TextoAparado(Q_Categoria->FindField("TIPO_OS_APLICACAO_DIRETA")) == "M";
    // An invoice in situation F is exempt from the work order checks alone; balance, asset,
    // account and fuel are still checked.
    const bool fechada = Cabecalho().FieldByName("SITUACAO").AsString() == "F";
    // 1: within what remains of the item (IPI and freight in, ICMS-ST out).
    if (R2(Numero(d.FindField("VALOR"))) > SaldoParaDistribuir(d.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").Value()))
        Recusa("Valor maior que saldo a ser Distribuído!", ui::MsgDlgType::mtWarning);
    // 2
    if (viagem && d.FieldByName("CODIGO_EMPENHO").IsNull())
        Recusa("É obrigatório a escolha de uma Conta Contábil!", ui::MsgDlgType::mtWarning, dialogo->DBEdit2);
    // 3: the asset and the cost object's assets are not written off.
    if (equipamento) {
        // The key is derived again from the asset code on each post. ID_BEM is what gets stored,
        // so without this a changed or erased code would leave the previous asset on the line.
        d.FieldByName("ID_BEM").SetValue(
            d.FieldByName("CODIGO_BEM").IsNull()
                ? rtl::Null()
                : BuscaValorCampo("KORVA_FIS.BEM", "ID_BEM", "CODIGO_BEM", "", d.FieldByName("CODIGO_BEM").Value()));
        // A trip line may go without an asset, so the obligation and the write-off test of the
        // asset are skipped for it. The test of the cost object below applies to both kinds of
        // line.
        if (!viagem) {
            if (d.FieldByName("ID_BEM").IsNull())
                Recusa("É obrigatório a escolha de um patrimônio!", ui::MsgDlgType::mtWarning, dialogo->DBEdit4);
            if (!BuscaValorCampo("KORVA_FIS.BEM", "DATA_BAIXA", "ID_BEM", "", d.FieldByName("ID_BEM").Value())
                     .IsNullOrEmpty())
                Recusa("OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique.",
                       ui::MsgDlgType::mtError);
        }
        if (!d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull() &&
            !BuscaValorCampo("KORVA_FIS.BEM", "DATA_BAIXA", "CODIGO_OBJETO_CUSTO", "",
                             d.FieldByName("CODIGO_OBJETO_CUSTO").Value())
                 .IsNullOrEmpty())
            Recusa("OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. Por "
                   "favor verifique.",
                   ui::MsgDlgType::mtError);
    }
    // 4: the unified chart of accounts.
    if (rtl::StrToFloatDef(BuscaConfiguracao("plano_contas_unificado").AsString(), 0) == 1) {
        // Called before the dialog's fields are read, because they describe the account passed
        // here. The standard dialog does this job for trip lines too.
        dialogo->verifica_conta_contabil(Numero(d.FindField("CODIGO_EMPENHO")));
        if (dialogo->possui_objeto_custo >= 1) {
            auto q = ConsultaAberta(
                "SELECT /*PRG #1757*/ COUNT(*) QUANTIDADE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                "  JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO AND O.ATIVO = 1\n"
                " WHERE X.CODIGO_CONTA_CONTABIL = :conta AND X.CODIGO_OBJETO_CUSTO = :objeto",
                {{"conta", dialogo->codigo_conta_contabil}, {"objeto", d.FieldByName("CODIGO_OBJETO_CUSTO").Value()}});
            // Reached when the account works with cost objects. A cost object that is missing,
            // inactive or not tied to the account gives a count of 0, and the line is refused.
            if (q->FieldByName("QUANTIDADE").AsFloat() == 0)
                Recusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                       ui::MsgDlgType::mtError);
        }
        // For an account without cost centres the cost object is removed without a message. This
        // comes after the check above, which therefore still sees what the user entered.
        if (dialogo->possui_centro_custo == 0 && !d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
            d.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        // An empty account is let through here; for trips step 2 has already refused it. A filled
        // one must belong to the company's chart and satisfy the rule for referenced invoices.
        if (!d.FieldByName("CODIGO_EMPENHO").IsNull() && 
            !ContaValidaNaEmpresa(d.FieldByName("CODIGO_EMPENHO").Value(), Cabecalho(), item))
            Recusa("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                   "configurá-la no cadastro de Plano de Contas! ",
                   ui::MsgDlgType::mtError);
    }
    // 5-6: fuel data and work orders.
    if (!viagem) {
        // Applies when the category asks for an asset and the material is the company's fuel: the
        // quantity must be above 0 and the odometer at least 1.
        if (frota && (Numero(d.FindField("QUANTIDADE_COMBUSTIVEL")) <= 0 || Numero(d.FindField("KM_ATUAL")) < 1))
            Recusa("O Material pertence a um Grupo da Família combustível. \rOs campos Quantidade e KM Atual são "
                   "obrigatórios!",
                   ui::MsgDlgType::mtWarning);
        if (os && !fechada && Numero(d.FindField("NUM_OS_MANUTENCAO_INDUSTRIAL")) == 0)
            Recusa("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!",
                   ui::MsgDlgType::mtWarning);
    }
    // Unlike the order number, the executed quantity is also required on trip lines, so this test
    // stands outside the block above.
    if (os && !fechada && Numero(d.FindField("QUANTIDADE_OS_MANUTENCAO")) == 0)
        Recusa("Atenção! A categoria exige que seja informada a quantidade executada da ordem de serviço na "
               "distribuição financeira do item!",
               ui::MsgDlgType::mtWarning);
    // 7: the order must be one behind the invoice's purchase orders, when they name any.
    if (!viagem && os && !fechada && Numero(d.FindField("NUM_OS_MANUTENCAO_INDUSTRIAL")) != 0) {
        // With the orders 810 and 815 behind the invoice, a line for 815 passes and one for 820 is
        // refused. When the purchase orders name no work order the list is empty and any number
        // passes.
        const std::vector<double> ordens = OrdensServicoDaNota();
        const double ordem = Numero(d.FindField("NUM_OS_MANUTENCAO_INDUSTRIAL"));
        if (!ordens.empty() && std::find(ordens.begin(), ordens.end(), ordem) == ordens.end())
            Recusa("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item "
                   "que esteja relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!",
                   ui::MsgDlgType::mtWarning);
    }
    // 8: the fuel data of a vehicle come from the vehicle and the value.
    d.FieldByName("QUANTIDADE_COMBUSTIVEL").Clear();
    // Both fields are emptied for every line and filled again only for fuel, so a line of another
    // material is stored without fuel data.
    d.FieldByName("KM_ATUAL").Clear();
    if (frota) {
        const rtl::Variant km = BuscaValorCampo("KORVA_FRO.EQUIPAMENTO", "ULTIMO_ODOMETRO_HORIMETRO", "ID_BEM", "",
                                                d.FieldByName("ID_BEM").Value());
        // A vehicle with no reading, or with a reading of 0, gets 1, the lowest odometer value
        // that step 5 accepts when the line is posted again.
        d.FieldByName("KM_ATUAL").SetAsFloat(km.IsNullOrEmpty() || km.AsFloat() == 0 ? 1 : km.AsFloat());
        // An item without a unit value gives no fuel quantity (not a division by zero).
        const double unitario = Numero(item.FindField("VALOR_UNITARIO_ITEM"));
        // The quantity follows from the line's value and the item's unit value, to four decimals:
        // 350.00 at 7.00 per unit gives 50.0000.
        d.FieldByName("QUANTIDADE_COMBUSTIVEL")
            .SetAsFloat(unitario == 0 ? 0 : RedondaValores(Numero(d.FindField("VALOR")) / unitario, 4));
    }
}

std::vector<double> TF_Nota_Entrada_Detalhe_Item_Novo::OrdensServicoDaNota() {
    return OrdensServicoDosPedidos(*Q_VerificaOrdemServicoIndustrial, Cabecalho());
}

double TF_Nota_Entrada_Detalhe_Item_Novo::SaldoParaDistribuir(const rtl::Variant& linha) {
    db::Dataset& item = Item();
    // Adds up the other lines of the material in this warehouse and leaves out the line being
    // posted, so that changing a line does not count its stored amount against itself. A null key
    // becomes -1 in the SQL; compared with null directly, the condition would hold for no row and
    // the sum would be 0.
    const double outras = Numero(ValorConsulta(
        " SELECT /*PRG #1757 */ NVL(SUM(O.VALOR),0) VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
        " WHERE O.CODIGO_MATERIAL = :material AND O.CODIGO_ALMOXARIFADO = :almoxarifado\n"
        "   AND O.SEQUENCIAL_NOTA_ENTRADA = :nota AND O.ID_OBJETO_CUSTO_ITEM_ENTRADA <> NVL(:linha, -1)",
        {{"material", item.FieldByName("CODIGO_MATERIAL").Value()},
         {"almoxarifado", item.FieldByName("CODIGO_ALMOXARIFADO").Value()},
         {"nota", item.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
         {"linha", linha.IsEmpty() ? rtl::Null() : linha}}));
    // With merchandise 1000, expenses 20, IPI 50, freight 30, ICMS-ST 40 and 400 in other lines,
    // the result is 1100 - 440 = 660.00: a line of 660.00 is accepted and one of 660.01 refused.
    // The values come from the item dataset, not from the balance query.
    return R2(Numero(item.FindField("VALOR_MERCADORIA")) + Numero(item.FindField("DESPESAS_ACESSORIAS")) +
              Numero(item.FindField("VALOR_IPI")) + Numero(item.FindField("VALOR_FRETE")) -
              (Numero(item.FindField("VALOR_ICMS_ST")) + outras));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet2Show(ui::Component*) {
    // Read from the category table with the key in the invoice header, so the answer does not
    // depend on the category query being open. The fuel query runs only when the flag is 1.
    const rtl::Variant informa =
        BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "INFORMAR_EQUIPAMENTO_ITEM", "SEQUENCIAL_CATEGORIA_ENTRADA",
                        "", Cabecalho().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    const bool combustivel = !informa.IsNullOrEmpty() && informa.AsFloat() == 1 && MaterialFamiliaCombustivel();
    // The header's own field is preferred when its dataset has one, and a value other than 1 there
    // decides against showing the columns. The category query is consulted only when the field
    // does not exist.
    const db::Field* exige = Cabecalho().FindField("EXIGE_OS_MNT_APLICACAO_DIRETA");
    const bool os = exige ? Numero(exige) == 1
                          : Q_Categoria->Active() && !Q_Categoria->IsEmpty() &&
                                Numero(Q_Categoria->FindField("EXIGE_OS_MNT_APLICACAO_DIRETA")) == 1;
    for (int i = 0; i < cxGridDistribuicao->ColumnCount(); ++i) {
        ui::Column* c = cxGridDistribuicao->Columns(i);
        if (c->FieldName == "QUANTIDADE_COMBUSTIVEL" || c->FieldName == "KM_ATUAL") c->Visible = combustivel;
        if (c->FieldName == "NUM_OS_SERVICO" || c->FieldName == "QUANTIDADE_OS_MANUTENCAO") c->Visible = os;
    }
}

// The supplier's free trip expenses become lines through the picker; the
// lines are reread whatever happened there.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnDespesaClick(ui::Component*) {
    // The item is stored first because the expenses become lines of it.
    SalvaItemParaLinha(false);
    auto* picker = ui::Create<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo>(this);
    F_Nota_Entrada_Detalhe_Item_Despesa_Novo = picker;
    // The guard runs on every way out, an exception included: it frees the picker and then rereads
    // the lines before the trip expense, which depends on the current line. The pointer is
    // captured by value, so the right form is freed whatever the member holds by then.
    rtl::ScopeExit libera([this, picker] {
        picker->Free();
        for (db::Query* q : {Q_Objeto_Custo_Empenho, Q_Viagem_Despesa}) {
            q->Close();
            q->Open();
        }
    });
    db::Query& lista = *picker->Q_ViagemDespesa;
    // The list is closed, bound to the company and the supplier of this invoice and opened before
    // the form is shown, so the picker starts with its rows loaded.
    lista.Close();
    lista.ParamByName("codigo_empresa").SetAsFloat(Numero(Cabecalho().FindField("CODIGO_EMPRESA")));
    lista.ParamByName("codigo_fornecedor").SetAsFloat(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR")));
    lista.Open();
    picker->ShowModal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizarDistribuicaoFinanceira() {
    // The procedure receives just the key of the item and works on the stored row, so values still
    // being edited have to be saved before it runs.
    SalvaItemParaLinha(false);
    {
        // The inner block ends the query and its transaction before the lines are read again
        // below.
        db::Query q("Data_Base");
        TransacaoComando t(*q.GetDatabase());
        q.SQL.Add(
            "BEGIN /*PRG #1757*/\n"
            "  KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC(:SEQUENCIAL_ITEM_ENTRADA);\n"
            "END;");
        q.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
        q.ExecSQL();
        t.Confirma();
    }
    // The procedure changes the lines in the database, which the open dataset does not notice;
    // closing and opening it brings them in.
    Q_Objeto_Custo_Empenho->Close();
    Q_Objeto_Custo_Empenho->Open();
}

// ---------------------------------------------------------------- allocation table

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton1Click(ui::Component* Sender) {
    if (Edit2->CanFocus()) Edit2->SetFocus();
    const rtl::Variant tabela = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO", 1, 2, 1,
        pgWordSearch);
    // Leaving the search without a choice keeps the code and the description that were there.
    if (tabela.IsNullOrEmpty()) return;
    Edit2->Text = tabela.AsString();
    // Text set by the program does not make the field lose focus, so the exit handler is called
    // here to show the description of the chosen table.
    Edit2Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edit2Exit(ui::Component*) {
    const std::string texto = rtl::Trim(Edit2->Text());
    if (texto.empty()) return;
    const rtl::Variant descricao = BuscaValorCampo("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "",
                                                   rtl::Variant(texto));
    // An unknown code blanks the label, so the description of an earlier table does not stay
    // beside it. The question asked before an import quotes this label.
    Label29->Caption = descricao.IsNullOrEmpty() ? std::string() : descricao.AsString();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton2Click(ui::Component*) {
    const std::string texto = rtl::Trim(Edit2->Text());
    // A table code that is not a number is refused before anything is stored.
    const double tabela = rtl::StrToFloatDef(texto, -1);
    // Text that is not a number becomes -1 and is caught by the test for negatives; comparing with
    // the floor catches fractions. So 12 passes, 12.5 and letters are refused, and an empty code
    // is allowed this far.
    if (!texto.empty() && (tabela < 0 || tabela != std::floor(tabela)))
        Recusa("'" + texto + "' não é um número de Tabela de Rateio válido!", ui::MsgDlgType::mtError, Edit2);
    // The item is stored even when no table is given or the question is then answered with no; in
    // those cases the import is skipped and the item stays saved.
    SalvaItemParaLinha(true);
    if (texto.empty()) return;
    if (ui::MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " + Label29->Caption() + "?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Dataset& item = Item();
    {
        // The package creates the lines from the table inside one transaction; if the call throws,
        // Confirma is not reached. The lines belong to the item through warehouse, material and
        // invoice, the same three values by which the line query finds them.
        db::Query q("Data_Base");
        TransacaoComando t(*q.GetDatabase());
        q.SQL.Add(
            "BEGIN /*PRG #1757*/\n"
            "  KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA(:p_id_tabela_rateio,\n"
            "    :p_codigo_almoxarifado, :p_codigo_material, :p_sequencial_nota_entrada);\n"
            "END;");
        q.ParamByName("p_id_tabela_rateio").SetAsFloat(tabela);
        q.ParamByName("p_codigo_almoxarifado").SetValue(item.FieldByName("CODIGO_ALMOXARIFADO").Value());
        q.ParamByName("p_codigo_material").SetValue(item.FieldByName("CODIGO_MATERIAL").Value());
        q.ParamByName("p_sequencial_nota_entrada").SetValue(Cabecalho().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
        q.ExecSQL();
        t.Confirma();
    }
    // Brings in the lines that the package inserted directly in the database.
    Q_Objeto_Custo_Empenho->Close();
    Q_Objeto_Custo_Empenho->Open();
}

}  // namespace korva
