// The receipts' payment-date prompt (OK closes with the OK result once a
// date is given) and the receipts' datasets: the company, the receipt rows
// per party and settlement state, the party's payment lines and paid
// amount, the payments of one day and the rows of layout A.
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include <cmath>

#include "frame/U_KORVA.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Asks for a payment date and supplies the datasets that the payable receipts print from. The
// receipt queries read the selected payables from KORVA.CLAUSULA_IN under key 0, so that list must
// be filled before one of them opens. The form's layout decides whether the typed date reaches the
// main receipt query, which binds it at each opening. The payment lines then follow the party on
// the current receipt row, while the paid amount is fetched for a party passed in by the caller.
// Both are built on the same SQL text, so the total matches the lines listed.
TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

namespace {

// The selected payables (key list 0) of the party given by :CODIGO_FORNECEDOR
// and :TIPO_PARTE.
const char* kTitulosParte =
    "SELECT T.* FROM KORVA_FIN.V_TITULO_PAGAR T\n"
    "  WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
    "    AND T.CODIGO_PARTE = :CODIGO_FORNECEDOR AND T.TIPO_PARTE = :TIPO_PARTE";

// The payment lines of the party's selected payables, of any date: title
// payments, invoice payments, each reversal (the reversed movement adds,
// the movement that reversed it takes the same amount back) and the
// occurrences that add to a payable.
std::string LinhasPagamento() {
    // The party's payables become an inline view that is joined again in each branch of the union.
    // The parameter names :CODIGO_FORNECEDOR and :TIPO_PARTE therefore occur several times in the
    // final text, and a change to kTitulosParte reaches all the branches.
    const std::string t = std::string("(") + kTitulosParte + ")";
    // The first branch names the columns (DATA, DESCRICAO, DOCUMENTO, VALOR) for the whole union,
    // so the others must keep the same order and types. UNION ALL matters: a plain UNION would
    // merge two equal payments made on one day and lower the total. A reversed payment of 100.00
    // gives one line of 100.00 and one of -100.00, which cancel in the sum. The outer joins keep
    // payments that have no bank movement; their document reads "(0) 0".
    return
        "SELECT P.DATA_PAGAMENTO DATA, B.DESCRICAO,\n"
        "       '(' || NVL(M.CODIGO_ESPECIE_MOVIMENTO, '0') || ') ' || NVL(M.DOCUMENTO, '0') DOCUMENTO,\n"
        "       P.VALOR_LIQUIDO VALOR\n"
        "  FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "  JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
        "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO = P.SEQUENCIAL_MOVIMENTO\n"
        "UNION ALL\n"
        "SELECT F.DATA_PAGAMENTO, B.DESCRICAO, '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, F.VALOR_LIQUIDO\n"
        "  FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
        "  JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
        "UNION ALL\n"
        "SELECT NVL(M.DATA_MOVIMENTO, EPT.DATA_PAGAMENTO), 'Pagamento estornado',\n"
        "       '(' || NVL(M.CODIGO_ESPECIE_MOVIMENTO, '0') || ') ' || NVL(M.DOCUMENTO, '0'), EPT.VALOR_LIQUIDO\n"
        "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT\n"
        "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO\n"
        "  JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO = EPT.SEQUENCIAL_MOVIMENTO\n"
        "UNION ALL\n"
        "SELECT EP.DATA_ESTORNO, 'Estorno de pagamento',\n"
        "       '(' || NVL(M.CODIGO_ESPECIE_MOVIMENTO, '0') || ') ' || NVL(M.DOCUMENTO, '0'), -EPT.VALOR_LIQUIDO\n"
        "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT\n"
        "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO\n"
        "  JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO = EP.SEQUENCIAL_MOVIMENTO\n"
        "UNION ALL\n"
        "SELECT H.DATA, O.DESCRICAO, '(OCOR.)', TO_NUMBER(H.COMPLEMENTO)\n"
        "  FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
        "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        "  JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1\n"
        "   AND O.CAMPO_MODIFICACAO = 'A'";
}

// A payable's fine, interest for delay and daily discount against today, as
// the receipts compute them from its first due date.
const char* kEncargos =
    "       CASE WHEN TRUNC(SYSDATE) > TRUNC(T.DATA_VENCIMENTO_ORIGINAL) THEN NVL(T.MULTA, 0) ELSE 0 END MULTA_ATRASO,\n"
    "       CASE WHEN TRUNC(SYSDATE) > TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
    "            THEN (TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL)) * NVL(T.MORA_DIARIA, 0) ELSE 0 END JUROS_ATRASO,\n"
    "       CASE WHEN TRUNC(SYSDATE) < TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
    "            THEN (TRUNC(T.DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE)) * NVL(T.DESCONTO_DIARIO, 0) ELSE 0 END\n"
    "         DESCONTO_DIA,\n";

// The party's CNPJ or CPF with its punctuation by its person type.
const char* kCgcParte =
    "DECODE(T.TIPO_PESSOA_PARTE, 'J', KORVA.FORMATA_CNPJ(T.CNPJ_PARTE), KORVA.FORMATA_CPF(T.CNPJ_PARTE))";

// A date as "20 de NOVEMBRO de 2026": the month padded as the database
// writes it, or without its trailing blanks.
std::string PorExtenso(const std::string& data, bool preenchido) {
    // Each part has its own TO_CHAR, so FM strips only the month's padding and the day keeps its
    // zero, as in "05 de MAIO de 2026". `data` is pasted in three times as SQL text, so it must be
    // an expression that can be repeated, not a value.
    return "TO_CHAR(" + data + ", 'DD') || ' de ' || TO_CHAR(" + data + ", '" + (preenchido ? "MONTH" : "FMMONTH") +
           "') || ' de ' || TO_CHAR(" + data + ", 'YYYY')";
}

std::string TextoRecibo() {
    // With no date bound, the receipt is dated with the database's current day.
    const std::string hoje = "NVL(:DATA_PAGAMENTO, SYSDATE)";
    // Built in three levels. X has one row per payable, G sums them per party, company and settled
    // state, and the outer level adds the party's total over all its groups. A party with 100.00
    // open and 50.00 settled in one company gives two rows, with VALOR_TOTAL 100.00 and 50.00 and
    // VALOR_TITULO 150.00 on both. The settled row comes first because of the descending order.
    // Within ACRESCIMOS the fine counts once and the interest per day: ten days late with MULTA
    // 20.00 and MORA_DIARIA 1.50 adds 35.00. Only LAYOUT_C and LAYOUT_D demand a payment on the
    // bound day, so a null date leaves them without rows. The NVL to '-' is needed because a null
    // setting would make NOT IN unknown and drop payables of the other layouts.
    return
        "SELECT /*PRG #4043*/ G.*,\n"
        "       SUM(G.VALOR_TOTAL) OVER (PARTITION BY G.TIPO_PARTE, G.CODIGO_FORNECEDOR) VALOR_TITULO,\n"
        "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(G.CODIGO_FORNECEDOR, :DATA_PAGAMENTO, G.TIPO_PARTE)"
        " NUMERO_TITULO,\n"
        "       TRIM(KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(G.CODIGO_FORNECEDOR, :DATA_PAGAMENTO,"
        " G.TIPO_PARTE)) EMISSAO,\n"
        "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(G.CODIGO_FORNECEDOR, :DATA_PAGAMENTO,"
        " G.TIPO_PARTE) VENCIMENTO,\n"
        "       TRIM(KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(G.CODIGO_FORNECEDOR, :DATA_PAGAMENTO,"
        " G.TIPO_PARTE)) OBSERVACAO\n"
        "  FROM (SELECT X.CODIGO_FORNECEDOR, X.TIPO_PARTE, X.CODIGO_EMPRESA, X.BAIXA_LIQUIDADA,\n"
        "               MAX(X.TIPO_PESSOA) TIPO_PESSOA, MAX(X.RAZAO_SOCIAL_FORNECEDOR) RAZAO_SOCIAL_FORNECEDOR,\n"
        "               MAX(X.ENDERECO_FORNECEDOR) ENDERECO_FORNECEDOR, MAX(X.UF) UF,\n"
        "               MAX(X.CIDADE_FORNECEDOR) CIDADE_FORNECEDOR, MAX(X.CNPJ) CNPJ, MAX(X.CGC) CGC, MAX(X.FONE) FONE,\n"
        "               MAX(X.CODIGO_BANCO) CODIGO_BANCO, MAX(X.AGENCIA) AGENCIA, MAX(X.CONTA) CONTA,\n"
        "               MAX(X.RAZAO_SOCIAL_EMPRESA) RAZAO_SOCIAL_EMPRESA, MAX(X.CIDADE_EMPRESA) CIDADE_EMPRESA,\n"
        "               MAX(X.EMISSAO_EXTENSO) EMISSAO_EXTENSO, MAX(X.ATUAL_EMISSAO) ATUAL_EMISSAO,\n"
        "               SUM(X.VALOR_LIQUIDO) VALOR_LIQUIDO,\n"
        "               SUM(NVL(X.MULTA_ATRASO, 0) + NVL(X.JUROS_ATRASO, 0) + NVL(X.VALOR_JUROS, 0)) ACRESCIMOS,\n"
        "               SUM(NVL(X.DESCONTO_CALCULADO, 0) + NVL(X.ABATIMENTO, 0) + NVL(X.DESCONTO_DIA, 0)) DESCONTOS,\n"
        "               SUM(X.VALOR) VALOR_TOTAL\n"
        "          FROM (SELECT T.CODIGO_PARTE CODIGO_FORNECEDOR, T.TIPO_PARTE, T.CODIGO_EMPRESA, T.VALOR,\n"
        "                       KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,\n" +
        std::string(kEncargos) +
        "                       T.VALOR_JUROS, T.ABATIMENTO,\n"
        "                       CASE WHEN T.VALOR = KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) THEN 0\n"
        "                            ELSE (NVL(T.DATA_BAIXA, SYSDATE) - T.DATA_VENCIMENTO) * NVL(T.DESCONTO, 0) END\n"
        "                         DESCONTO_CALCULADO,\n"
        "                       " + PorExtenso("T.DATA_EMISSAO", true) + " EMISSAO_EXTENSO,\n"
        "                       CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END BAIXA_LIQUIDADA,\n"
        "                       T.TIPO_PESSOA_PARTE TIPO_PESSOA, T.RAZAO_SOCIAL_PARTE RAZAO_SOCIAL_FORNECEDOR,\n"
        "                       T.ENDERECO_PARTE ENDERECO_FORNECEDOR, T.UF_PARTE UF, T.CIDADE_PARTE CIDADE_FORNECEDOR,\n"
        "                       T.CNPJ_PARTE CNPJ, " + kCgcParte + " CGC, T.FONE_PARTE FONE,\n"
        "                       T.BANCO_PARTE CODIGO_BANCO, T.AGENCIA_PARTE AGENCIA, T.CONTA_PARTE CONTA,\n"
        "                       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE CIDADE_EMPRESA,\n"
        "                       " + PorExtenso(hoje, false) + " ATUAL_EMISSAO\n"
        "                  FROM KORVA_FIN.V_TITULO_PAGAR T\n"
        "                  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "                 WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
        "                   AND T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
        "                   AND (NVL((SELECT K.IMPRIME_RECIBO_PAGAR FROM KORVA.CONFIG_KORVA K WHERE ROWNUM = 1), '-')\n"
        "                          NOT IN ('LAYOUT_C', 'LAYOUT_D')\n"
        "                        OR EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "                                    WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "                                      AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:DATA_PAGAMENTO)))) X\n"
        "         GROUP BY X.CODIGO_FORNECEDOR, X.TIPO_PARTE, X.CODIGO_EMPRESA, X.BAIXA_LIQUIDADA) G\n"
        " ORDER BY G.RAZAO_SOCIAL_FORNECEDOR, G.TIPO_PARTE, G.CODIGO_FORNECEDOR, G.CODIGO_EMPRESA, G.BAIXA_LIQUIDADA DESC";
}

// The title and invoice payments of the party's selected payables on the
// day, by a settlement type that pays, with their line of the receipt.
std::string TextoHistoricoPagamento() {
    const std::string t = std::string("(") + kTitulosParte + ")";
    // The condition names the alias B, so each query that embeds it must join TIPO_BAIXA under
    // that alias.
    const char* tipoPaga = "B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')";
    // Refers to the alias X and so fits only the outermost SELECT. FM removes the padding blanks,
    // and G and D take the session's separators.
    const std::string valor = "TO_CHAR(X.VALOR_LIQUIDO, 'FM999G999G999G990D00')";
    // Rows are limited to the bound day, but QTD_BAIXAS counts the payable's paying settlements of
    // any date: paid in two parts on different days, it shows one row on each day with a count of
    // 2. TOTAL_VALOR_LIQUIDO repeats the day's total on each row. FATURA is 0 for a title payment
    // and 1 for an invoice payment. The amount is added to the description for an invoice payment,
    // or when the payable has more than one title payment that day; otherwise the CASE yields
    // null, which Oracle concatenates as nothing. The final sort on ID keeps payments of the same
    // moment in a stable order.
    return
        "SELECT /*PRG #4044*/ X.DATA_PAGAMENTO, X.DATA_BAIXA, SUM(X.VALOR_LIQUIDO) OVER () TOTAL_VALOR_LIQUIDO,\n"
        "       X.OBSERVACAO, X.SEQUENCIAL_TITULO_PAGAR, 'Título No. ' || X.NUMERO || ': ' NUMERO_TITULO,\n"
        "       (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO P2\n"
        "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA\n"
        "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR AND " + std::string(tipoPaga) + ")\n"
        "     + (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_FATURA F2\n"
        "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F2.CODIGO_TIPO_BAIXA\n"
        "         WHERE F2.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR AND " + tipoPaga + ") QTD_BAIXAS,\n"
        "       CASE WHEN X.CODIGO_TIPO_BAIXA = 29 AND X.FATURA = 0\n"
        "            THEN X.TIPO_DESCRICAO || ' do Banco ' || X.CODIGO_BANCO || ' - ' || X.NOME_BANCO\n"
        "            ELSE X.TIPO_DESCRICAO || ' Nº ' || X.DOCUMENTO || ' do Banco ' || X.CODIGO_BANCO || ' - ' ||"
        " X.NOME_BANCO END\n"
        "       || CASE WHEN X.FATURA = 1 OR COUNT(CASE WHEN X.FATURA = 0 THEN 1 END)"
        " OVER (PARTITION BY X.SEQUENCIAL_TITULO_PAGAR) > 1\n"
        "               THEN ' no valor de ' || X.CIFRA || " + valor + " END DESCRICAO\n"
        "  FROM (SELECT P.ID_PAGAMENTO_TITULO ID, 0 FATURA, P.DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR_LIQUIDO, P.OBSERVACAO,\n"
        "               T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO NUMERO, P.CODIGO_TIPO_BAIXA, B.DESCRICAO TIPO_DESCRICAO,\n"
        "               NVL(M.DOCUMENTO, '0') DOCUMENTO, NVL(AG.CODIGO_BANCO, 0) CODIGO_BANCO, BC.NOME NOME_BANCO,\n"
        "               I.CIFRA\n"
        "          FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "          JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
        "          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO = P.SEQUENCIAL_MOVIMENTO\n"
        "          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "          LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "          LEFT JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = AG.CODIGO_BANCO\n"
        "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
        "         WHERE TRUNC(P.DATA_PAGAMENTO) = TRUNC(:DATA_PAGAMENTO) AND " + tipoPaga + "\n"
        "        UNION ALL\n"
        "        SELECT F.ID_PAGAMENTO_FATURA, 1, F.DATA_PAGAMENTO, T.DATA_BAIXA, F.VALOR_LIQUIDO, F.OBSERVACAO,\n"
        "               T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.CODIGO_TIPO_BAIXA, B.DESCRICAO, T.NUMERO_TITULO, 0,\n"
        "               NULL,\n"
        "               (SELECT I.CIFRA FROM KORVA_FIN.INDICE I, KORVA.CONFIG_KORVA K\n"
        "                 WHERE I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE = K.MOEDA_ESTRANGEIRA1\n"
        "                                              THEN K.MOEDA_ESTRANGEIRA1 ELSE K.MOEDA_NACIONAL END\n"
        "                   AND ROWNUM = 1)\n"
        "          FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
        "          JOIN " + t + " T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
        "         WHERE TRUNC(F.DATA_PAGAMENTO) = TRUNC(:DATA_PAGAMENTO) AND " + tipoPaga + ") X\n"
        " ORDER BY X.SEQUENCIAL_TITULO_PAGAR, X.DATA_PAGAMENTO, X.FATURA, X.ID";
}

std::string TextoReciboLayoutA() {
    // One row per payable, with no grouping and no parameters, so it can be opened as soon as the
    // key list is filled. Its party columns are named differently from those of TextoRecibo
    // (RAZAO_SOCIAL, not RAZAO_SOCIAL_FORNECEDOR), so a report made for one query can't simply
    // read the other. Each nullable rate goes through NVL because a single null term would turn
    // the whole sum into null. Three days past the first due date, a MORA_DIARIA of 2.00 adds 6.00
    // to ACRESCIMOS; on the due date itself neither the daily interest nor the daily discount
    // applies. The long date printed after the city is the due date, not the current day.
    return
        "SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_PARTE CODIGO_FORNECEDOR, T.TIPO_PARTE,\n"
        "       T.RAZAO_SOCIAL_PARTE RAZAO_SOCIAL, T.ENDERECO_PARTE ENDERECO, T.UF_PARTE UF, T.CIDADE_PARTE CIDADE,\n"
        "       T.CNPJ_PARTE CNPJ, " + std::string(kCgcParte) + " CGC, T.FONE_PARTE FONE,\n"
        "       T.BANCO_PARTE CODIGO_BANCO, T.AGENCIA_PARTE AGENCIA, T.CONTA_PARTE CONTA,\n"
        "       T.VALOR, T.NUMERO_TITULO, T.DATA_VENCIMENTO,\n"
        "       KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,\n"
        "       CASE WHEN T.VALOR = KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) THEN 0\n"
        "            ELSE (NVL(T.DATA_BAIXA, SYSDATE) - T.DATA_VENCIMENTO) * NVL(T.MULTA, 0) END\n"
        "     + CASE WHEN TRUNC(SYSDATE) > TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
        "            THEN (TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL)) * NVL(T.MORA_DIARIA, 0) ELSE 0 END\n"
        "     + NVL(T.VALOR_JUROS, 0) ACRESCIMOS,\n"
        "       CASE WHEN T.VALOR = KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) THEN 0\n"
        "            ELSE (NVL(T.DATA_BAIXA, SYSDATE) - T.DATA_VENCIMENTO) * NVL(T.DESCONTO, 0) END\n"
        "     + NVL(T.ABATIMENTO, 0)\n"
        "     + CASE WHEN TRUNC(SYSDATE) < TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
        "            THEN (TRUNC(T.DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE)) * NVL(T.DESCONTO_DIARIO, 0) ELSE 0 END\n"
        "       DESCONTOS,\n"
        "       'Recebemos de ' || UPPER(E.RAZAO_SOCIAL) RECEBEMOS_DE,\n"
        "       UPPER(E.CIDADE) || ', ' || " + PorExtenso("T.DATA_VENCIMENTO", true) + " DATA_VENCIMENTO_DESC\n"
        "  FROM KORVA_FIN.V_TITULO_PAGAR T\n"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
        "   AND T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
        " ORDER BY T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_PAGAR";
}

}  // namespace

// The match is exact and case-sensitive, and anything unlisted, an empty setting included, falls
// back to layout A. TextoRecibo compares the same setting with 'LAYOUT_C' and 'LAYOUT_D' inside
// its SQL, so renaming either one means changing both places.
LayoutRecibo LayoutDoRecibo(const std::string& configuracao) {
    static const struct {
        const char* nome;
        LayoutRecibo layout;
    } kLayouts[] = {{"LAYOUT_B", LayoutRecibo::B}, {"LAYOUT_C", LayoutRecibo::C}, {"LAYOUT_D", LayoutRecibo::D},
                    {"LAYOUT_E", LayoutRecibo::E}, {"LAYOUT_F", LayoutRecibo::F}};
    for (const auto& l : kLayouts)
        if (configuracao == l.nome) return l.layout;
    return LayoutRecibo::A;
}

std::string TextoReferente(int qtd_baixas, const rtl::Variant& data_baixa, const rtl::Variant& data_pagamento) {
    // Without a settlement there is no phrase at all, and the caller gets an empty string.
    if (qtd_baixas < 1) return {};
    // An empty settlement date never equals a payment date.
    const bool liquidou = !data_baixa.IsNullOrEmpty() && !data_pagamento.IsNullOrEmpty() &&
                          std::floor(data_baixa.AsFloat()) == std::floor(data_pagamento.AsFloat());
    // Only the whole days are compared: a payable settled on the 10th at 14:30 and paid on the
    // 10th at 08:00 counts as settled by that payment. If it was settled on another day, or is
    // still open, the payment is partial whatever the count.
    if (!liquidou) return "referente ao pagamento parcial do(s):";
    // On the settling day, a count of 1 reads "total" and a count of 3 reads "final", since
    // earlier payments covered the rest.
    return qtd_baixas == 1 ? "referente ao pagamento total do(s):" : "referente ao pagamento final do(s):";
}

// Builds the prompt and gives each query its text and handlers; no query is opened here. The texts
// are fixed from then on, and later openings differ only in their parameters and in the selected
// keys.
TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(ui::Component* owner) : TFilter(owner) {
    Name = "F_Titulo_Pagar_DataPagamento";
    Caption = "Informe a data";
    SetBounds(0, 0, 260, 120);
    Position = ui::FormPosition::poScreenCenter;
    Label1 = new ui::Label(this);
    Label1->Parent = this;
    Label1->Name = "Label1";
    Label1->Caption = "Data Pagamento";
    Label1->SetBounds(12, 44, 100, 13);
    data_pagamento = new ui::DateEdit(this);
    data_pagamento->Parent = this;
    data_pagamento->Name = "data_pagamento";
    data_pagamento->SetBounds(12, 60, 110, 21);

    // Several aliases hold something other than their name suggests: FILIAL is the street and
    // number, ENDERECO the city and CEP, FAX the phone. Anything that reads these fields depends
    // on that mapping.
    Q_Empresa_Report = CriaConsulta(this, "Q_Empresa_Report");
    Q_Empresa_Report->SQL.SetText(
        "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF, TRIM(E.ENDERECO || ' ' || E.NUMERO) FILIAL,\n"
        "       E.CIDADE || '-' || E.CEP ENDERECO, E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE FAX, E.CGC,\n"
        "       DECODE(E.TIPO_PESSOA, 'J', KORVA.FORMATA_CNPJ(E.CGC), KORVA.FORMATA_CPF(E.CGC)) CGC_FORMATADO,\n"
        "       E.INSCRICAO_ESTADUAL,\n"
        "       KORVA.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) INSCRICAO_ESTADUAL_FORMATADO\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Here ENDERECO is the plain street column, unlike the field of the same name in
    // Q_Empresa_Report, so the two queries aren't interchangeable.
    Q_Firma = CriaConsulta(this, "Q_Firma");
    Q_Firma->SQL.SetText(
        "SELECT /*PRG #4043*/ E.RAZAO_SOCIAL, E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.ENDERECO, E.NUMERO,\n"
        "       E.CEP, E.UF\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Recibo = CriaConsulta(this, "Q_Recibo");
    Q_Recibo->SQL.SetText(TextoRecibo());
    // Binding at opening time means that a changed date or layout takes effect only when the query
    // is closed and opened again.
    Q_Recibo->BeforeOpen = [this](db::Dataset& d) { Q_ReciboBeforeOpen(d); };
    Q_Pagamento = CriaConsulta(this, "Q_Pagamento");
    // A SUM without GROUP BY returns one row even when there are no lines, and NVL makes that row
    // 0. This query gets no opening handler; ReabrePagamento sets its parameters.
    Q_Pagamento->SQL.SetText("SELECT NVL(SUM(L.VALOR), 0) VALOR_PAGO FROM (\n" + LinhasPagamento() + ") L");
    Q_FormaPagamento = CriaConsulta(this, "Q_FormaPagamento");
    // RPAD both fills and cuts, so the type is held to 30 characters and the document to 35, which
    // keeps the printed columns aligned. A null type becomes a blank first, because RPAD of null
    // is null. The sort must say L.DATA: the bare name would mean the formatted text, where 02/12
    // comes before 15/11.
    Q_FormaPagamento->SQL.SetText(
        "SELECT 'Tipo: ' || RPAD(NVL(L.DESCRICAO, ' '), 30) TIPO, 'Documento: ' || RPAD(L.DOCUMENTO, 35) DOCUMENTO,\n"
        "       'Data: ' || TO_CHAR(L.DATA, 'DD/MM/YYYY') DATA,\n"
        "       'Valor : ' || TO_CHAR(L.VALOR, 'FM999G999G999G990D00') VALOR\n"
        "  FROM (\n" + LinhasPagamento() + ") L\n ORDER BY L.DATA");
    Q_FormaPagamento->BeforeOpen = [this](db::Dataset& d) { Q_FormaPagamentoBeforeOpen(d); };
    // No opening handler is attached, so whoever opens it must first set DATA_PAGAMENTO,
    // CODIGO_FORNECEDOR and TIPO_PARTE. A null date matches no payment.
    Q_HistoricoPagamento = CriaConsulta(this, "Q_HistoricoPagamento");
    Q_HistoricoPagamento->SQL.SetText(TextoHistoricoPagamento());
    Q_Recibo_layoutA = CriaConsulta(this, "Q_Recibo_layoutA");
    Q_Recibo_layoutA->SQL.SetText(TextoReciboLayoutA());
    // The display formats are applied after each opening, when the fields exist, and a column that
    // isn't found is skipped. With Brazilian separators 1234.5 shows as 1.234,50.
    Q_Recibo_layoutA->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,0.00;-#,0.00";
    };
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

void TF_Titulo_Pagar_DataPagamento::B_OKClick(ui::Component*) {
    // Leaving without a modal result keeps the prompt open, with the cursor back on the date.
    if (data_pagamento->IsEmpty()) {
        ui::MessageDlg("Informe uma data válida !", ui::MsgDlgType::mtError, ui::mbOK);
        if (data_pagamento->CanFocus()) data_pagamento->SetFocus();
        return;
    }
    // Not the base OK: its close would end the modal run with Cancel.
    ModalResult = ui::mrOk;
}

// Runs just before each opening of Q_Recibo, so `layout` must already be set by then; it alone
// decides whether the prompt is consulted.
void TF_Titulo_Pagar_DataPagamento::Q_ReciboBeforeOpen(db::Dataset&) {
    // Only the layouts that asked for a date read one: the prompt keeps its
    // last date, which would otherwise narrow the other layouts' receipts.
    rtl::Variant data = rtl::Null();
    const bool pergunta = layout == LayoutRecibo::C || layout == LayoutRecibo::D;
    if (pergunta && !data_pagamento->IsEmpty()) {
        const rtl::TDateTime d = data_pagamento->Date();
        // The accepted range runs from 1 January 1970 to 3650 days after today, both ends
        // included. A mistyped year such as 2206 falls outside and is bound as null, which for
        // layouts C and D yields an empty receipt rather than an error.
        const double limite = std::floor(static_cast<double>(rtl::GetClock().Today())) + 3650;
        if (d >= rtl::EncodeDate(1970, 1, 1) && std::floor(static_cast<double>(d)) <= limite)
            data = rtl::Variant::FromDateTime(d);
    }
    // Assigned even when null, so the date of an earlier opening can't linger in the parameter.
    Q_Recibo->ParamByName("DATA_PAGAMENTO").Value = data;
}

void TF_Titulo_Pagar_DataPagamento::Q_FormaPagamentoBeforeOpen(db::Dataset&) {
    // Takes the party from the row Q_Recibo stands on at this moment, so the receipt query has to
    // be opened and positioned first. Without a row, the parameters become party 0 of type "F"
    // instead of keeping the previous party's values.
    const bool temRecibo = Q_Recibo->Active() && !Q_Recibo->IsEmpty();
    Q_FormaPagamento->ParamByName("CODIGO_FORNECEDOR").Value =
        temRecibo ? Q_Recibo->FieldByName("CODIGO_FORNECEDOR").Value() : rtl::Variant(0);
    Q_FormaPagamento->ParamByName("TIPO_PARTE").Value =
        temRecibo ? Q_Recibo->FieldByName("TIPO_PARTE").Value() : rtl::Variant(std::string("F"));
}

// Returns the net amount over all dates, reversals deducted, for one party's selected payables.
// The query stays open afterwards, so VALOR_PAGO can still be read from it.
double TF_Titulo_Pagar_DataPagamento::ReabrePagamento(const rtl::Variant& parte, const rtl::Variant& tipo) {
    // Closed first because opening a query that is already open would not run it again with the
    // new party.
    Q_Pagamento->Close();
    // Empty arguments get the same defaults as the payment lines, party 0 and type "F", so both
    // queries agree when there is no party.
    Q_Pagamento->ParamByName("CODIGO_FORNECEDOR").Value = parte.IsNullOrEmpty() ? rtl::Variant(0) : parte;
    Q_Pagamento->ParamByName("TIPO_PARTE").Value = tipo.IsNullOrEmpty() ? rtl::Variant(std::string("F")) : tipo;
    Q_Pagamento->Open();
    const db::Field& f = Q_Pagamento->FieldByName("VALOR_PAGO");
    // The conditional applies to the whole "or": no row or a null field gives 0.0, and the field
    // is converted only when it holds a value.
    return Q_Pagamento->IsEmpty() || f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace korva
