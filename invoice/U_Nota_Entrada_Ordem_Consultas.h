// The SQL fragments of the open purchase orders of a supplier group, shared by
// the invoice's order lookup and the XML import's order panel.
#pragma once

#include <string>

namespace korva::ordem_consultas {

// The orders of the invoice's supplier group (the reference CNPJ :fornecedor).
inline constexpr const char* kGrupoFornecedor =
    "   AND O.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F"
    "        WHERE F.CGC = :fornecedor"
    "           OR F.CGC_MATRIZ IN (SELECT R.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR R WHERE R.CGC = :fornecedor)"
    "           OR F.CGC IN (SELECT R.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR R WHERE R.CGC = :fornecedor)"
    "           OR F.CGC_MATRIZ = :fornecedor)";

// The order's value in the national currency at :data_emissao.
inline constexpr const char* kConvertido =
    "NVL(O.VALOR_TOTAL, 0) * DECODE(NVL(KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao), 0), 0, 1,"
    " KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao))";

// Orders with an item sent, approved and not fully received, not closed by hand.
inline constexpr const char* kOrdemAberta =
    "   AND IC.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA"
    "   AND NVL(IC.QUANTIDADE, 0) > NVL(IC.QUANTIDADE_RECEBIDA, 0)"
    "   AND O.ENVIADA = 1 AND IC.APROVADO = 1 AND O.DATA_BAIXA IS NULL AND O.APROVADO = 'S'";

// The pending value of an order's items, converted as kConvertido.
inline constexpr const char* kPendenteConvertido =
    "       SUM((NVL(IC.QUANTIDADE, 0) - NVL(IC.QUANTIDADE_RECEBIDA, 0)) * NVL(IC.VALOR_UNITARIO, 0))"
    " * MAX(DECODE(NVL(KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao), 0), 0, 1,"
    " KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao))) \"Vr.Pendente\",";

// What the import's order lists show of an order between its document and
// its index: the purchase process, the expected delivery and the days late,
// the converted value and the pending value (kConvertido, kPendenteConvertido).
inline const std::string kProcessoPrazoValores =
    std::string("       DECODE(O.PROCESSO, NULL, NULL, SUBSTR(O.ANO_COTACAO || '/' || O.PROCESSO, 1, 12)) "
                "\"Processo Compra\",\n"
                "       O.PREVISAO_ENTREGA \"Previsão Entrega\",\n"
                "       TRUNC(SYSDATE) - TRUNC(O.PREVISAO_ENTREGA) \"Atraso\",\n"
                "       TO_CHAR(MAX(") +
    kConvertido + "), '999G999G999G999D99') \"Valor\",\n" + kPendenteConvertido;

}  // namespace korva::ordem_consultas
