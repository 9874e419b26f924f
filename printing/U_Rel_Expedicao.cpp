// The loading screen: the load list with its status rewrites and row
// colours, the selection into key 0, the stock computation, the report
// query with its checks, and the graphic report (load, shipping location,
// packaging type and order groups, the product summaries of each
// packaging type and the slaughter batches of each load).
#include "printing/U_Rel_Expedicao.h"

#include <algorithm>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_Relatorio_Resumo_Expedicao.h"

namespace korva {

TF_Rel_Expedicao* F_Rel_Expedicao = nullptr;

namespace {

// The loads of the company and the period the user may see; the seal
// condition stands on a line of its own for the status rewrites, and the
// filter of the shipped state goes after the ordering.
const char* const kSqlRomaneio =
    "SELECT /*PRG #325*/ V.* FROM (\n"
    "SELECT V.*, SUBSTR(R.OBSERVACOES, 1, 250) OBSERVACAO,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = V.SEQUENCIAL_ROMANEIO) PEDIDOS,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = V.SEQUENCIAL_ROMANEIO\n"
    "           AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "                              AND NVL(I.EXPEDIDO, 0) = 0)) EXPEDIDOS,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P\n"
    "          JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "          JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
    "         WHERE P.SEQUENCIAL_ROMANEIO = V.SEQUENCIAL_ROMANEIO) TEM_ITEM_LOTE,\n"
    "       SUBSTR(KORVA_VEN.PKG_ROMANEIO.CONCATENA_AGENTE(V.SEQUENCIAL_ROMANEIO), 1, 250) AGENTE\n"
    "  FROM KORVA_VEN.V_ROMANEIO V\n"
    "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = V.SEQUENCIAL_ROMANEIO\n"
    " WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND TRUNC(V.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
    "   AND R.NUMERO_LACRE IS NULL\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_RH.FUNCIONARIO F\n"
    "                WHERE F.USERNAME = USER\n"
    "                  AND (NVL(F.VISUALIZAR_REGIOES, 0) = 1\n"
    "                       OR EXISTS (SELECT 1 FROM KORVA_FIN.REGIAO_USUARIO RU\n"
    "                                   WHERE RU.USERNAME = USER AND RU.CODIGO_REGIAO_VENDA = V.CODIGO_REGIAO_VENDA)))\n"
    "   AND (:TELA = 0 OR V.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 12))\n"
    " ORDER BY V.SEQUENCIAL_ROMANEIO DESC) V\n"
    "/*FILTRO*/";

// One row per loaded item of the loads under key 0. The flag of the shipped
// quantity and weight is, for items shipped by the load's batches, the
// load's count of fully shipped orders; the extremes of the loading order
// are taken over the whole result.
const char* const kSqlRelatorio =
    "SELECT /*PRG #325*/ X.*,\n"
    "       X.ORDEM_CARREGAMENTO\n"
    "         || CASE WHEN X.ORDEM_CARREGAMENTO = MIN(X.ORDEM_CARREGAMENTO) OVER () THEN ' - FUNDO' END\n"
    "         || CASE WHEN X.ORDEM_CARREGAMENTO = MAX(X.ORDEM_CARREGAMENTO) OVER () THEN ' - PORTA' END\n"
    "         DESCRICAO_ORDEM_CARREGAMENTO,\n"
    "       CASE WHEN X.CODIGO_UNIDADE_MEDIDA = 'KG' THEN X.PESO ELSE X.QUANTIDADE END QUANTIDADE_EXIBIR\n"
    "  FROM (\n"
    "SELECT Y.*,\n"
    "       CASE WHEN Y.FLAG_QUANTIDADE = 1 THEN Y.QUANTIDADE_EXPEDIDO\n"
    "            WHEN Y.TIPO_UNIDADE_MEDIDA = 'P' THEN\n"
    "                 CASE WHEN NVL(Y.PESO_LIQUIDO, 0) = 0 THEN 0 ELSE Y.QUANTIDADE_ITEM / Y.PESO_LIQUIDO END\n"
    "            ELSE Y.QUANTIDADE_ITEM END QUANTIDADE,\n"
    "       CASE WHEN Y.FLAG_PESO = 1 THEN Y.QUANTIDADE_PESO\n"
    "            WHEN Y.TIPO_UNIDADE_MEDIDA = 'P' THEN Y.QUANTIDADE_ITEM\n"
    "            ELSE Y.QUANTIDADE_ITEM * NVL(Y.PESO_LIQUIDO, 0) END PESO\n"
    "  FROM (\n"
    "SELECT R.SEQUENCIAL_ROMANEIO, TRUNC(R.DATA) DATA, NVL(R.OBSERVACOES, ' ') OBSERVACOES,\n"
    "       R.PLACA_VEICULO, R.UF_PLACA, INV.NUMERO_INVOICE, OV.ID_ORDEM_VENDA, CT.NUMERO_CONTAINER,\n"
    "       P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, NVL(P.ORDEM_CARREGAMENTO, 0) ORDEM_CARREGAMENTO,\n"
    "       P.OBSERVACAO OBS_PEDIDO,\n"
    "       REPLACE(REPLACE(P.OBSERVACAO_EXPEDICAO, CHR(13), ''), CHR(10), ' ') OBSERVACAO_EXPEDICAO,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2 WHERE P2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "           AND NVL(P2.SITUACAO, ' ') NOT IN ('E', 'C')) PEDIDO,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2 WHERE P2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "           AND NVL(P2.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "           AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I2 WHERE I2.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO\n"
    "                              AND NVL(I2.EXPEDIDO, 0) = 0)) EXPEDIDO,\n"
    "       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IL\n"
    "         WHERE IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE,\n"
    "       CASE WHEN I.MODO_EMBARQUE = 'L' THEN\n"
    "            (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2 WHERE P2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "                AND NVL(P2.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "                AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I2\n"
    "                                 WHERE I2.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO AND NVL(I2.EXPEDIDO, 0) = 0))\n"
    "            WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN 1 ELSE 0 END FLAG_QUANTIDADE,\n"
    "       CASE WHEN I.MODO_EMBARQUE = 'L' THEN\n"
    "            (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2 WHERE P2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "                AND NVL(P2.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "                AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I2\n"
    "                                 WHERE I2.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO AND NVL(I2.EXPEDIDO, 0) = 0))\n"
    "            WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN 1 ELSE 0 END FLAG_PESO,\n"
    "       I.SEQUENCIAL_ITEM_PEDIDO, I.QUANTIDADE QUANTIDADE_ITEM, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO,\n"
    "       I.TIPO_UNIDADE_MEDIDA, I.MODO_EMBARQUE, L.HABILITA_PEPS, PR.CODIGO_PRODUTO, PR.PESO_LIQUIDO,\n"
    "       PR.CODIGO_LINHA,\n"
    "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDA,\n"
    "       CASE WHEN I.MODO_EMBARQUE = 'B' THEN '(S/LEITOR)' END TIPO_EMBARQUE,\n"
    "       SUBSTR(PR.DESCRICAO, 1, 38) DESCRICAO_PRODUTO,\n"
    "       C.CODIGO_CLIENTE || ' - ' || C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE,\n"
    "       NVL(L.LOCAL_EMBARQUE, 0) LOCAL_EMBARQUE,\n"
    "       CASE WHEN NVL(L.LOCAL_EMBARQUE, 0) = 0 THEN 'Local de Embarque Único'\n"
    "            ELSE 'Local Embarque: ' || L.LOCAL_EMBARQUE END LOCAL_EMBARQUE_DEF,\n"
    "       CASE WHEN AG.AGENTES = 1 THEN RP.CODIGO_REPRESENTANTE ELSE 0 END CODIGO_REPRESENTANTE,\n"
    "       CASE WHEN AG.AGENTES = 1 THEN RP.CODIGO_REPRESENTANTE || ' - ' || RP.NOME_FANTASIA\n"
    "            ELSE 'DIVERSOS' END NOME_FANTASIA_AGENTE,\n"
    "       CASE WHEN AG.AGENTES = 1 THEN RP.CODIGO_REPRESENTANTE || ' - ' || RP.NOME_FANTASIA\n"
    "            ELSE 'DIVERSOS' END AGENTE,\n"
    "       EA.CIDADE CIDADE_AGENTE, EA.UF UF_AGENTE,\n"
    "       CASE WHEN CP.GERAR_NOTA_REMESSA = 1 THEN NVL(CE.CIDADE, C.CIDADE) ELSE C.CIDADE END CIDADE,\n"
    "       NVL(EMB.TIPO, 'Outros') TIPO_EMBALAGEM,\n"
    "       LC.LIMITE_DATA_PRODUCAO,\n"
    "       REPLACE(KORVA_FIN.PKG_CLIENTE.SIF_BLOQUEADO(LC.CODIGO_CLIENTE, LC.CODIGO_LINHA), ',', ', ') SIF_BLOQUEADO,\n"
    "       CASE WHEN CF.ID_CAMPANHA_FIFO IS NOT NULL THEN\n"
    "            'Campanha FIFO: ' || CF.ID_CAMPANHA_FIFO || ' (Dt.Prod: ' || TO_CHAR(CF.DATA_PRODUCAO_INICIAL, 'DD/MM/YYYY')\n"
    "            || ' a ' || TO_CHAR(CF.DATA_PRODUCAO_FINAL, 'DD/MM/YYYY') || ')' END ID_CAMPANHA_FIFO,\n"
    "       (SELECT MAX(NS.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA NS\n"
    "         WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) MAIOR_NOTA\n"
    "  FROM KORVA_VEN.ITEM_PEDIDO I\n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
    "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KORVA_VEN.LINHA L ON L.CODIGO_LINHA = PR.CODIGO_LINHA\n"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORVA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = P.CODIGO_CLIENTE_ENTREGA\n"
    "  LEFT JOIN KORVA_VEN.CONTAINER CT ON CT.ID_CONTAINER = P.ID_CONTAINER\n"
    "  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE\n"
    "  LEFT JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"
    "  LEFT JOIN KORVA_VEN.EMBALAGEM EMB ON EMB.ID_EMBALAGEM = PR.ID_EMBALAGEM\n"
    "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    "  LEFT JOIN KORVA_VEN.LINHA_CLIENTE LC ON LC.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND LC.CODIGO_LINHA = PR.CODIGO_LINHA\n"
    "  LEFT JOIN KORVA_VEN.CAMPANHA_FIFO_ITEM CF ON CF.ID_CAMPANHA_FIFO_ITEM = I.ID_CAMPANHA_FIFO_ITEM\n"
    "  JOIN (SELECT P3.SEQUENCIAL_ROMANEIO, MIN(P3.CODIGO_REPRESENTANTE) MENOR_AGENTE,\n"
    "               COUNT(DISTINCT P3.CODIGO_REPRESENTANTE) AGENTES\n"
    "          FROM KORVA_VEN.PEDIDO P3 WHERE NVL(P3.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "         GROUP BY P3.SEQUENCIAL_ROMANEIO) AG ON AG.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "  JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = AG.MENOR_AGENTE\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = RP.ID_ENTIDADE\n"
    " WHERE P.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "   AND I.ROTULO IS NULL\n"
    "   AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    ") Y) X\n";

// The per-item kinds and quantities both product summaries share: pieces
// or boxes by the product's volume kind; an item counts as shipped in part
// when it has batch rows or its load is neither fully shipped nor
// untouched. A weight item of a product without net weight counts 0 boxes.
#define RESUMO_ITENS                                                                                                  \
    "SELECT CASE WHEN PR.ESPECIE_VOLUME = 'PC' THEN 'Peças' ELSE 'Caixas' END TIPO_RESUMO,\n"                         \
    "       PR.CODIGO_PRODUTO, SUBSTR(PR.DESCRICAO, 1, 38) DESCRICAO_PRODUTO, PR.SEQUENCIAL_PRODUTO,\n"                   \
    "       INV.NUMERO_INVOICE, OV.ID_ORDEM_VENDA, CT.NUMERO_CONTAINER, NVL(EMB.TIPO, 'Outros') TIPO_EMBALAGEM,\n"       \
    "       NVL(TC.DESCRICAO, ' ') CONSERVACAO,\n"                                                                      \
    "       CASE WHEN PARCIAL = 1 THEN NVL(I.QUANTIDADE_EXPEDIDO, 0)\n"                                                  \
    "            WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN\n"                                                                \
    "                 CASE WHEN NVL(PR.PESO_LIQUIDO, 0) = 0 THEN 0 ELSE ROUND(I.QUANTIDADE / PR.PESO_LIQUIDO, 2) END\n"  \
    "            ELSE NVL(I.QUANTIDADE, 0) END QUANTIDADE,\n"                                                            \
    "       CASE WHEN NVL(LOTES.PESO, 0) <> 0 THEN LOTES.PESO\n"                                                         \
    "            WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN NVL(I.QUANTIDADE, 0)\n"                                           \
    "            WHEN PARCIAL = 1 THEN NVL(I.QUANTIDADE_EXPEDIDO, 0) * NVL(PR.PESO_LIQUIDO, 0)\n"                        \
    "            ELSE NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_LIQUIDO, 0) END PESO\n"

const std::string kFromResumo =
    "  FROM (SELECT I.*, CASE WHEN NOT ((EST.PEDIDOS = EST.EXPEDIDOS AND NVL(LT.LINHAS, 0) = 0)\n"
    "                              OR (EST.EXPEDIDOS = 0 AND NVL(LT.LINHAS, 0) = 0)) THEN 1 ELSE 0 END PARCIAL\n"
    "          FROM KORVA_VEN.ITEM_PEDIDO I\n"
    "          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
    "          JOIN (SELECT P2.SEQUENCIAL_ROMANEIO, COUNT(*) PEDIDOS,\n"
    "                       SUM(CASE WHEN NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I2\n"
    "                                   WHERE I2.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO AND NVL(I2.EXPEDIDO, 0) = 0)\n"
    "                                THEN 1 ELSE 0 END) EXPEDIDOS\n"
    "                  FROM KORVA_VEN.PEDIDO P2 WHERE NVL(P2.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "                 GROUP BY P2.SEQUENCIAL_ROMANEIO) EST ON EST.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "          LEFT JOIN (SELECT SEQUENCIAL_ITEM_PEDIDO, COUNT(*) LINHAS FROM KORVA_VEN.ITEM_PEDIDO_LOTE\n"
    "                      GROUP BY SEQUENCIAL_ITEM_PEDIDO) LT ON LT.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) I\n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KORVA_VEN.LINHA L ON L.CODIGO_LINHA = PR.CODIGO_LINHA\n"
    "  LEFT JOIN KORVA_VEN.EMBALAGEM EMB ON EMB.ID_EMBALAGEM = PR.ID_EMBALAGEM\n"
    "  LEFT JOIN KORVA_VEN.TIPO_CONSERVACAO TC ON TC.ID_TIPO_CONSERVACAO = PR.ID_TIPO_CONSERVACAO\n"
    "  LEFT JOIN KORVA_VEN.CONTAINER CT ON CT.ID_CONTAINER = P.ID_CONTAINER\n"
    "  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE\n"
    "  LEFT JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"
    "  LEFT JOIN (SELECT SEQUENCIAL_ITEM_PEDIDO, SUM(NVL(PESO, 0)) PESO FROM KORVA_VEN.ITEM_PEDIDO_LOTE\n"
    "              GROUP BY SEQUENCIAL_ITEM_PEDIDO) LOTES ON LOTES.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    "   AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')\n"
    "   AND I.ROTULO IS NULL\n"
    "   AND NVL(L.LOCAL_EMBARQUE, 0) = :LOCAL_EMBARQUE\n";

// Summed per kind and product, with the kind's sums and the load's notes.
const std::string kSqlResumoLocalEmbarque =
    "SELECT /*PRG #325*/ S.*, SUM(S.QUANTIDADE) OVER (PARTITION BY S.TIPO_RESUMO) QUANTIDADE_ACUMULADA,\n"
    "       SUM(S.PESO) OVER (PARTITION BY S.TIPO_RESUMO) PESO_ACUMULADO,\n"
    "       KORVA_VEN.PKG_ROMANEIO.CONCATENA_OBSERVACAO_TODAS(:SEQUENCIAL_ROMANEIO) OBSERVACOES\n"
    "  FROM (SELECT TIPO_RESUMO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, NUMERO_INVOICE, ID_ORDEM_VENDA, NUMERO_CONTAINER,\n"
    "               TIPO_EMBALAGEM, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO\n"
    "          FROM (" RESUMO_ITENS + kFromResumo +
    "   AND (:TIPO_EMBALAGEM IS NULL OR NVL(EMB.TIPO, 'Outros') = :TIPO_EMBALAGEM))\n"
    "         GROUP BY TIPO_RESUMO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, NUMERO_INVOICE, ID_ORDEM_VENDA,\n"
    "                  NUMERO_CONTAINER, TIPO_EMBALAGEM) S\n"
    " ORDER BY S.TIPO_RESUMO, CASE WHEN :ORDENAR = 1 THEN LPAD(S.CODIGO_PRODUTO, 12, '0') ELSE S.DESCRICAO_PRODUTO END";

// The same per conservation type, of the orders of the user's sales teams,
// with the boxes and weight per production date of the load's batches.
const std::string kSqlResumoDataProducao =
    "SELECT /*PRG #325*/ S.*, B.DATA_PRODUCAO, B.DATA_VALIDADE, B.TOTAL_CAIXAS, B.PESO_DATA_PRODUCAO,\n"
    "       SUM(S.QUANTIDADE) OVER (PARTITION BY S.TIPO_RESUMO) QUANTIDADE_ACUMULADA,\n"
    "       SUM(S.PESO) OVER (PARTITION BY S.TIPO_RESUMO) PESO_ACUMULADO,\n"
    "       KORVA_VEN.PKG_ROMANEIO.CONCATENA_OBSERVACAO_TODAS(:SEQUENCIAL_ROMANEIO) OBSERVACOES\n"
    "  FROM (SELECT TIPO_RESUMO, CONSERVACAO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, NUMERO_INVOICE, ID_ORDEM_VENDA,\n"
    "               NUMERO_CONTAINER, TIPO_EMBALAGEM, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO\n"
    "          FROM (" RESUMO_ITENS + kFromResumo +
    "   AND NVL(EMB.TIPO, 'Outros') = :TIPO_EMBALAGEM\n"
    "   AND (P.ID_EQUIPE_VENDA IS NULL OR P.ID_EQUIPE_VENDA IN\n"
    "        (SELECT EU.ID_EQUIPE_VENDA FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE EU.USERNAME = TRIM(USER))))\n"
    "         GROUP BY TIPO_RESUMO, CONSERVACAO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, NUMERO_INVOICE, ID_ORDEM_VENDA,\n"
    "                  NUMERO_CONTAINER, TIPO_EMBALAGEM) S\n"
    "  JOIN TABLE(KORVA_PCP.PKG_LOTE_ENTRADA.PPL_CAIXA_EXPEDIDA(:SEQUENCIAL_ROMANEIO)) B\n"
    "    ON B.CODIGO_PRODUTO = S.CODIGO_PRODUTO\n"
    " ORDER BY S.TIPO_RESUMO, S.CONSERVACAO,\n"
    "          CASE WHEN :ORDENAR = 1 THEN LPAD(S.CODIGO_PRODUTO, 12, '0') ELSE S.DESCRICAO_PRODUTO END,\n"
    "          B.DATA_PRODUCAO, B.DATA_VALIDADE";

const char* const kSqlLoteAbate =
    "SELECT DISTINCT DATA_PRODUCAO, LOTE, DATA_ABATE, ORIGEM,\n"
    "       MIN(DATA_VALIDADE) OVER () VALIDADE_INICIAL, MAX(DATA_VALIDADE) OVER () VALIDADE_FINAL\n"
    "  FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    " ORDER BY DATA_ABATE, LOTE";

// A text in a column of that many characters: cut or filled with blanks.
std::string Coluna(const std::string& texto, int largura) {
    std::string t = rtl::Copy(texto, 1, largura);
    for (int n = static_cast<int>(rtl::Length(t)); n < largura; ++n) t += ' ';
    return t;
}
std::string Direita(const std::string& texto, int largura) {
    std::string t = rtl::Copy(texto, 1, largura);
    std::string r;
    for (int n = static_cast<int>(rtl::Length(t)); n < largura; ++n) r += ' ';
    return r + t;
}
std::string DataTexto(const db::Field& f) { return f.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", f.AsDateTime()); }

const char* const kMono = "DejaVu Sans Mono";

}  // namespace

TF_Rel_Expedicao::TF_Rel_Expedicao(ui::Component* owner) : TF_Print_Form(owner) {
    using namespace desenho;
    Name = "F_Rel_Expedicao";
    Caption = "Romaneio para Carregamento";
    SetBounds(0, 0, 760, 520);
    BorderStyle = ui::FormBorderStyle::bsSizeable;

    b_seleciona = CriaBotaoBarra(this, ToolBar1, "b_seleciona", "&Selecionar tudo", "Seleciona todos os romaneios");
    SpeedButton1 = CriaBotaoBarra(this, ToolBar1, "SpeedButton1", "&Matricial", "Imprime em impressora matricial");
    b_seleciona->Width = 112;
    SpeedButton1->Width = 72;
    // The screen's own commands before the divider and "Sair".
    int ordem = 0;
    for (ui::Control* c : std::initializer_list<ui::Control*>{B_Visualiza, B_Imprime, b_seleciona, SpeedButton1,
                                                              ToolButton1, B_Sair})
        c->Tag = ordem++;
    OrdenaBotoesBarra(ToolBar1);

    Q_Empresas = CriaConsulta(this, "Q_Empresas");
    Q_Empresas->SQL.SetText(
        "SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL DESCRICAO\n"
        "  FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY RAZAO_SOCIAL");
    dsEmpresas_ = std::make_unique<db::DataSource>(Q_Empresas);
    Q_Romaneio = CriaConsulta(this, "Q_Romaneio");
    Q_Romaneio->SQL.SetText(kSqlRomaneio);
    dsRomaneio_ = std::make_unique<db::DataSource>(Q_Romaneio);
    Q_Relatorio = CriaConsulta(this, "Q_Relatorio");
    Q_Relatorio->SQL.SetText(kSqlRelatorio);
    Q_Relatorio->AfterOpen = [](db::Dataset& q) {
        if (db::Field* f = q.FindField("QUANTIDADE_EXIBIR")) f->DisplayFormat = "#,0.###;-#,0.###";
    };
    Q_ResumoLocalEmbarque = CriaConsulta(this, "Q_ResumoLocalEmbarque");
    Q_ResumoLocalEmbarque->SQL.SetText(kSqlResumoLocalEmbarque);
    Q_ResumoDataProducao = CriaConsulta(this, "Q_ResumoDataProducao");
    Q_ResumoDataProducao->SQL.SetText(kSqlResumoDataProducao);
    Q_LoteAbate = CriaConsulta(this, "Q_LoteAbate");
    Q_LoteAbate->SQL.SetText(kSqlLoteAbate);
    sql_original = Q_Romaneio->SQL.Text();
    TextoSQL = Q_Relatorio->SQL.Text();
    RDprint1 = new report::TRDprint();
    RDprint1->TitulodoRelatorio = "Expedição - Romaneio";
    RDprint1->OpcoesPreview.Preview = true;

    auto* filtro = Painel(this, this, "Panel_Filtro", ui::Align::alTop, 118);
    Rotulo(this, filtro, "Label1", "Empresa", 8, 6);
    combo_empresas = Cria<ui::DBLookupComboBox>(this, filtro, "combo_empresas", 8, 22, 360, 21);
    combo_empresas->ListSource = dsEmpresas_.get();
    combo_empresas->KeyField = "CODIGO_EMPRESA";
    combo_empresas->ListField = "DESCRICAO";
    Rotulo(this, filtro, "Label2", "Período", 380, 6);
    AdrockDateTimeEdit1 = Cria<ui::DateEdit>(this, filtro, "AdrockDateTimeEdit1", 380, 22, 90, 21);
    Rotulo(this, filtro, "Label3", "a", 476, 26);
    AdrockDateTimeEdit2 = Cria<ui::DateEdit>(this, filtro, "AdrockDateTimeEdit2", 490, 22, 90, 21);
    b_executa = Botao(this, filtro, "b_executa", "&Pesquisar", "Pesquisa os romaneios", 590, 20, 90, 25);
    CheckBox1 = Cria<ui::CheckBox>(this, filtro, "CheckBox1", 8, 52, 130, 17);
    CheckBox1->Caption = "Não Expedidos";
    CheckBox1->Checked = true;
    CheckBox2 = Cria<ui::CheckBox>(this, filtro, "CheckBox2", 150, 52, 110, 17);
    CheckBox2->Caption = "Expedidos";
    CheckBox2->Font.Color = ui::clRed;
    cbxResumoLinha = Cria<ui::CheckBox>(this, filtro, "cbxResumoLinha", 8, 74, 280, 17);
    cbxResumoLinha->Caption = "Imprimir Resumo por Linha de Produto";
    chkOrdenarResumo = Cria<ui::CheckBox>(this, filtro, "chkOrdenarResumo", 300, 74, 280, 17);
    chkOrdenarResumo->Caption = "Ordenar Resumo por Código Produto";
    chkPreferenciasLinha = Cria<ui::CheckBox>(this, filtro, "chkPreferenciasLinha", 8, 96, 290, 17);
    chkPreferenciasLinha->Caption = "Imprimir Preferências de Linha de Produto";
    CHK_ImprimirPorPedido = Cria<ui::CheckBox>(this, filtro, "CHK_ImprimirPorPedido", 300, 96, 280, 17);
    CHK_ImprimirPorPedido->Caption = "Imprimir Observações por Pedido";

    DBGrid1 = Grade(this, this, "DBGrid1", dsRomaneio_.get(),
                    {{"DATA", "Data", 80},
                     {"SEQUENCIAL_ROMANEIO", "Romaneio", 70},
                     {"REGIAO_VENDA", "Região Venda", 140},
                     {"OBSERVACAO", "Observação", 200},
                     {"PEDIDOS", "Pedidos", 60},
                     {"AGENTE", "Agente", 200}});
    DBGrid1->Options = DBGrid1->Options() | ui::dgMultiSelect | ui::dgRowSelect;

    combo_empresas->OnCloseUp = [this](ui::Component* s) { combo_empresasClick(s); };
    b_executa->OnClick = [this](ui::Component* s) { b_executaClick(s); };
    CheckBox1->OnClick = [this](ui::Component* s) { b_executaClick(s); };
    CheckBox2->OnClick = [this](ui::Component* s) { b_executaClick(s); };
    b_seleciona->OnClick = [this](ui::Component* s) { b_selecionaClick(s); };
    SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    // Both commands run the one handler; it tells them apart by the sender.
    B_Visualiza->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
    B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
    // Selected rows in white, sealed loads in red, untouched loads in black.
    DBGrid1->OnDrawColumnCell = [this](ui::Component*, ui::Canvas& canvas, const ui::TRect&, int, ui::Column*,
                                       ui::GridDrawState estado) {
        const int linha = DBGrid1->DrawingRow();
        if (DBGrid1->RowSelected(linha) || ((estado & ui::gdSelected) && (estado & ui::gdFocused)))
            canvas.Font.Color = ui::clWhite;
        else if (!Texto(DBGrid1->DrawingValue("NUMERO_LACRE")).empty())
            canvas.Font.Color = ui::clRed;
        else if (Numero(DBGrid1->DrawingValue("EXPEDIDOS")) == 0 && Numero(DBGrid1->DrawingValue("TEM_ITEM_LOTE")) == 0)
            canvas.Font.Color = ui::clBlack;
    };
    MontaRelatorio();
}

TF_Rel_Expedicao::~TF_Rel_Expedicao() {
    if (F_Rel_Expedicao == this) F_Rel_Expedicao = nullptr;
    FechaConsultas(this);
    delete RDprint1;
}

void TF_Rel_Expedicao::FormShow(ui::Component* Sender) {
    TF_Print_Form::FormShow(Sender);
    carregaFShow(this);
}

void TF_Rel_Expedicao::carregaFShow(ui::Component* Sender) {
    Q_Empresas->Close();
    Q_Empresas->Open();
    combo_empresas->SetKeyValue(EmpresaAtual());
    const rtl::TDateTime hoje = rtl::Date();
    AdrockDateTimeEdit1->Date = hoje;
    AdrockDateTimeEdit2->Date = hoje;
    // The texts as designed: every search and run starts again from them.
    sql_original = kSqlRomaneio;
    TextoSQL = kSqlRelatorio;
    if (Sender) {
        combo_empresasClick(combo_empresas);
        b_executaClick(b_executa);
    } else {
        CheckBox1->Checked = true;
        CheckBox2->Checked = true;
    }
    chkPreferenciasLinha->Visible =
        Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.LINHA"
                             " WHERE NVL(LOCAL_EMBARQUE, 0) <> 0 OR HABILITA_PEPS IN (1, 2)")) > 0;
}

void TF_Rel_Expedicao::combo_empresasClick(ui::Component*) {
    Q_Romaneio->Close();
    Q_Romaneio->ParamByName("CODIGO_EMPRESA").SetValue(combo_empresas->KeyValue());
    Q_Romaneio->ParamByName("DATA_INICIAL").SetValue(rtl::Variant::FromDateTime(AdrockDateTimeEdit1->Date()));
    Q_Romaneio->ParamByName("DATA_FINAL").SetValue(rtl::Variant::FromDateTime(AdrockDateTimeEdit2->Date()));
    Q_Romaneio->ParamByName("TELA").SetValue(rtl::Variant(0));
    Q_Romaneio->Open();
}

void TF_Rel_Expedicao::b_executaClick(ui::Component* Sender) { executaPesquisa(Sender, -1, "", ""); }

void TF_Rel_Expedicao::executaPesquisa(ui::Component* Sender, int codigo_empresa, const std::string& dt_ini,
                                       const std::string& dt_fim) {
    Q_Romaneio->Close();
    Q_Romaneio->SQL.SetText(sql_original);
    rtl::Variant empresa;
    rtl::TDateTime inicio, fim;
    if (codigo_empresa == -1) {
        empresa = combo_empresas->KeyValue();
        inicio = AdrockDateTimeEdit1->Date();
        fim = AdrockDateTimeEdit2->Date();
    } else {
        empresa = rtl::Variant(codigo_empresa);
        inicio = rtl::StrToDate(dt_ini);
        fim = rtl::StrToDate(dt_fim);
        // The screen then shows what it searched, and the run that follows
        // computes the stock of that company and period.
        combo_empresas->SetKeyValue(empresa);
        AdrockDateTimeEdit1->Date = inicio;
        AdrockDateTimeEdit2->Date = fim;
    }
    const bool naoExpedidos = CheckBox1->Checked(), expedidos = CheckBox2->Checked();
    if (naoExpedidos && !expedidos)
        SubstituiTextoSQL(*Q_Romaneio, "/*FILTRO*/",
                          " WHERE ((V.PEDIDOS = V.EXPEDIDOS AND V.TEM_ITEM_LOTE = 0) OR (V.EXPEDIDOS = 0 AND "
                          "V.TEM_ITEM_LOTE = 0))");
    else if (!naoExpedidos && expedidos)
        SubstituiTextoSQL(*Q_Romaneio, "AND R.NUMERO_LACRE IS NULL", "AND R.NUMERO_LACRE IS NOT NULL");
    else if (naoExpedidos && expedidos)
        SubstituiTextoSQL(*Q_Romaneio, "AND R.NUMERO_LACRE IS NULL", "-- AND R.NUMERO_LACRE IS NULL");
    else
        return;  // neither state: the list stays closed
    Q_Romaneio->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    Q_Romaneio->ParamByName("DATA_INICIAL").SetValue(rtl::Variant::FromDateTime(rtl::DateOf(inicio)));
    Q_Romaneio->ParamByName("DATA_FINAL").SetValue(rtl::Variant::FromDateTime(rtl::DateOf(fim)));
    Q_Romaneio->ParamByName("TELA").SetValue(rtl::Variant(Sender != nullptr && Sender == b_executa ? 0 : 1));
    Q_Romaneio->Open();
}

void TF_Rel_Expedicao::b_selecionaClick(ui::Component*) {
    if (!Q_Romaneio->Active()) return;
    for (int i = 0; i < DBGrid1->RowCount(); ++i) DBGrid1->SelectRow(i, true);
}

bool TF_Rel_Expedicao::SelecionaRomaneios() {
    clausula_in.clear();
    LimpaClausulaIn(0);
    if (!Q_Romaneio->Active() || DBGrid1->SelectedRows().empty()) return false;
    HabilitaControles(this, false);
    Q_Romaneio->DisableControls();
    auto depoisRolar = Q_Romaneio->AfterScroll;
    Q_Romaneio->AfterScroll = nullptr;
    const db::Bookmark volta = Q_Romaneio->GetBookmark();
    rtl::ScopeExit restaura([&] {
        if (Q_Romaneio->BookmarkValid(volta)) Q_Romaneio->GotoBookmark(volta);
        Q_Romaneio->AfterScroll = depoisRolar;
        Q_Romaneio->EnableControls();
        HabilitaControles(this, true);
    });
    for (const db::Bookmark& b : DBGrid1->SelectedRows()) {
        Q_Romaneio->GotoBookmark(b);
        const rtl::Variant romaneio = Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO").Value();
        if (!clausula_in.empty()) clausula_in += ",";
        clausula_in += Texto(romaneio);
        InsereClausulaIn(0, romaneio);
    }
    return true;
}

void TF_Rel_Expedicao::B_ImprimeClick(ui::Component* Sender) {
    paginasResumo_ = 0;
    if (!SelecionaRomaneios())
        Recusa("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !", ui::MsgDlgType::mtInformation, DBGrid1);
    const bool imprime = Sender == B_Imprime || Sender == Imprime1;
    if (imprime && !PrintDialog1->Execute()) return;

    Q_Relatorio->Close();
    Q_Relatorio->SQL.SetText(TextoSQL);
    Q_Relatorio->SQL.Add("ORDER BY Sequencial_Romaneio,");
    Q_Relatorio->SQL.Add("         local_embarque,");
    Q_Relatorio->SQL.Add("         tipo_embalagem,");
    Q_Relatorio->SQL.Add("         ordem_carregamento,");
    Q_Relatorio->SQL.Add("         sequencial_pedido");

    ExecutaComando(
        "BEGIN "
        "KORVA_VEN.CALCULA_ESTOQUE_EMBARQUE(P_CODIGO_EMPRESA => :P_CODIGO_EMPRESA, P_DATA_INICIAL => :P_DATA_INICIAL,"
        " P_DATA_FINAL => :P_DATA_FINAL, P_SEQUENCIAL_PEDIDO => :P_SEQUENCIAL_PEDIDO,"
        " P_SEQUENCIAL_PRODUTO => :P_SEQUENCIAL_PRODUTO); "
        "END; ",
        {{"P_CODIGO_EMPRESA", combo_empresas->KeyValue()},
         {"P_DATA_INICIAL", rtl::Variant::FromDateTime(rtl::DateOf(AdrockDateTimeEdit1->Date()))},
         {"P_DATA_FINAL", rtl::Variant::FromDateTime(rtl::DateOf(AdrockDateTimeEdit2->Date()))},
         {"P_SEQUENCIAL_PEDIDO", rtl::Variant(0)},
         {"P_SEQUENCIAL_PRODUTO", rtl::Variant(0)}});

    Q_Relatorio->Open();
    if (Q_Relatorio->IsEmpty()) {
        Q_Relatorio->Close();
        Recusa("Não há pedidos a serem impressos para o(s) romaneio(s) selecionado(s) ou os mesmos não estão "
               "aprovados.",
               ui::MsgDlgType::mtInformation);
    }
    if (Texto(Q_Relatorio->FieldByName("TIPO_UNIDADE_MEDIDA")) == "P" &&
        Numero(Q_Relatorio->FieldByName("PESO_LIQUIDO")) == 0 && Numero(Q_Relatorio->FieldByName("QUANTIDADE")) == 0)
        Recusa("O Peso Líquido do Produto \"" + Texto(Q_Relatorio->FieldByName("DESCRICAO_PRODUTO")) +
                   "\" está zerado! Por favor, verifique no Cadastro! ",
               ui::MsgDlgType::mtInformation);

    {
        std::unique_ptr<TF_Preview> preview(new TF_Preview(this));
        preview->Execute(relatorio_.get());
    }

    if (DBGrid1->SelectedRows().size() > 1) {
        TF_Relatorio_Resumo_Expedicao resumo(clausula_in, cbxResumoLinha->Checked());
        if (imprime)
            resumo.Imprime(PrintDialog1->Printer(), std::max(1, PrintDialog1->Copies()));
        else
            resumo.Preview();
        paginasResumo_ = resumo.PageCount();
    }
}

// ---- the graphic report

void TF_Rel_Expedicao::ppRpt_Romaneio_CarregamentoBeforePrint() {
    report::BandedReport& r = *relatorio_;
    if (auto* l = dynamic_cast<report::Label*>(r.FindComponent("ppLabelUsuario"))) l->Caption = "Usuário: " + UsuarioBanco();
    if (!logoCarregado_) {
        logoCarregado_ = true;
        if (auto* logo = dynamic_cast<report::ImageElement*>(r.FindComponent("ppImage1"))) {
            try {
                logo->Picture = ImagemLogotipoEmpresa();
            } catch (const std::exception&) {
            }
        }
    }
    habilitaPEPS = static_cast<int>(
        Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.LINHA WHERE HABILITA_PEPS IN (1, 2)")));
    pedidoExpedido = static_cast<int>(Numero(ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IL"
        "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
        " WHERE P.SEQUENCIAL_ROMANEIO = :r",
        {{"r", Q_Relatorio->FieldByName("SEQUENCIAL_ROMANEIO").Value()}})));

    const bool preferencias = chkPreferenciasLinha->Checked();
    for (const char* nome : {"ppLabelDias", "ppLabelSif", "ppDBDias", "ppDBSif", "ppLabelNotaDias"})
        if (auto* e = r.FindComponent(nome)) e->Enabled = preferencias;
    if (auto* d = r.FindComponent("ppDBDescricao")) d->Box.w = preferencias ? 172 * 0.2646 : 264 * 0.2646;
    if (auto* l = dynamic_cast<report::Label*>(r.FindComponent("ppLabelPeriodo")))
        l->Caption = "Data: " + AdrockDateTimeEdit1->Text() + " a " + AdrockDateTimeEdit2->Text();
    if (auto* l = dynamic_cast<report::Label*>(r.FindComponent("ppLabelEmpresa")))
        l->Caption = "Empresa: " + combo_empresas->Text();
    std::string opcoes;
    const std::pair<ui::CheckBox*, const char*> marcas[] = {
        {CheckBox1, "Não Expedidos"}, {CheckBox2, "Expedidos"}, {cbxResumoLinha, "Resumo por Linha"},
        {chkOrdenarResumo, "Ordenar por Código"}, {chkPreferenciasLinha, "Preferências de Linha"},
        {CHK_ImprimirPorPedido, "Observações por Pedido"}};
    for (const auto& [caixa, texto] : marcas) opcoes += std::string(caixa->Checked() ? "[X] " : "[ ] ") + texto + "   ";
    if (auto* l = dynamic_cast<report::Label*>(r.FindComponent("ppLabelOpcoes"))) l->Caption = opcoes;
}

std::string TF_Rel_Expedicao::ResumoEmbalagem(bool porDataProducao) {
    db::Query& q = porDataProducao ? *Q_ResumoDataProducao : *Q_ResumoLocalEmbarque;
    q.Close();
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(grupoRomaneio_));
    q.ParamByName("LOCAL_EMBARQUE").SetValue(rtl::Variant(grupoLocal_));
    q.ParamByName("TIPO_EMBALAGEM").SetValue(rtl::Variant(grupoEmbalagem_));
    q.ParamByName("ORDENAR").SetValue(rtl::Variant(chkOrdenarResumo->Checked() ? 1 : 0));
    q.Open();
    std::string t = "Resumo por Produto - Tipo Embalagem\n";
    // The production-date summary repeats a product's row once per date of
    // its batches: its totals add the boxes and weight printed per date,
    // never the product's or the kind's sums carried on each row.
    const bool validade = grupoPeps_ == 2;
    auto total = [&](const char* rotulo, double qtde, double peso) {
        if (porDataProducao)
            t += Direita(rotulo, 48) + Direita(rtl::FormatFloat("#,0.##;-#,0.##", qtde), 10) +
                 Direita(rtl::FormatFloat("#,0.000;-#,0.000", peso), 14) + "\n";
        else
            t += Direita(rotulo, 62) + Direita(rtl::FormatFloat("#,0.##", qtde), 12) +
                 Direita(rtl::FormatFloat("#,0.000", peso), 14) + "\n";
    };
    std::string tipo, conservacao, produto, notas;
    bool primeira = true;
    double produtoQtde = 0, produtoPeso = 0, tipoQtde = 0, tipoPeso = 0, geralQtde = 0, geralPeso = 0;
    auto fechaProduto = [&] {
        if (porDataProducao && !produto.empty()) total("Total:", produtoQtde, produtoPeso);
        produto.clear();
        produtoQtde = produtoPeso = 0;
    };
    auto fechaTipo = [&] {
        if (primeira) return;
        fechaProduto();
        total(porDataProducao ? "Total Geral:" : "Total:", tipoQtde, tipoPeso);
    };
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string kind = Texto(q.FieldByName("TIPO_RESUMO"));
        if (primeira || kind != tipo) {
            fechaTipo();
            primeira = false;
            tipo = kind;
            conservacao.clear();
            tipoQtde = tipoPeso = 0;
            if (!porDataProducao) {
                tipoQtde = Numero(q.FieldByName("QUANTIDADE_ACUMULADA"));
                tipoPeso = Numero(q.FieldByName("PESO_ACUMULADO"));
            }
            t += kind + "\n";
            if (porDataProducao)
                t += Coluna("Código", 8) + Coluna("Descrição", 40) + Direita("Caixas", 10) + Direita("Peso", 14) +
                     Direita(validade ? "Data Validade" : "Data Produção", 16) + "\n";
            else
                t += Coluna("Código", 8) + Coluna("Descrição", 44) + Direita("Quantidade", 22) + Direita("Peso", 14) +
                     "\n";
        }
        double qtde, peso;
        if (porDataProducao) {
            const std::string cons = Texto(q.FieldByName("CONSERVACAO"));
            const std::string codigo = Texto(q.FieldByName("CODIGO_PRODUTO"));
            if (cons != conservacao) {
                fechaProduto();
                conservacao = cons;
                if (!rtl::Trim(cons).empty()) t += cons + "\n";
            }
            if (codigo != produto) fechaProduto();
            produto = codigo;
            qtde = Numero(q.FieldByName("TOTAL_CAIXAS"));
            peso = Numero(q.FieldByName("PESO_DATA_PRODUCAO"));
            t += Coluna(codigo, 8) + Coluna(Texto(q.FieldByName("DESCRICAO_PRODUTO")), 40) +
                 Direita(rtl::FormatFloat("#,0.##;-#,0.##", qtde), 10) +
                 Direita(rtl::FormatFloat("#,0.000;-#,0.000", peso), 14) +
                 Direita(DataTexto(q.FieldByName(validade ? "DATA_VALIDADE" : "DATA_PRODUCAO")), 16) + "\n";
            produtoQtde += qtde;
            produtoPeso += peso;
            tipoQtde += qtde;
            tipoPeso += peso;
        } else {
            qtde = Numero(q.FieldByName("QUANTIDADE"));
            peso = Numero(q.FieldByName("PESO"));
            t += Coluna(Texto(q.FieldByName("CODIGO_PRODUTO")), 8) + Coluna(Texto(q.FieldByName("DESCRICAO_PRODUTO")), 44) +
                 Direita(rtl::FormatFloat("#,0.##", qtde), 22) + Direita(rtl::FormatFloat("#,0.000", peso), 14) + "\n";
        }
        geralQtde += qtde;
        geralPeso += peso;
        notas = Texto(q.FieldByName("OBSERVACOES"));
    }
    fechaTipo();
    total("Total - Tipo Embalagem:", geralQtde, geralPeso);
    if (!grupoInvoice_.empty())
        t += "Invoice: " + grupoInvoice_ + "   Ordem Venda: " + grupoOrdemVenda_ + "   Container: " + grupoContainer_ +
             "\n";
    if (!CHK_ImprimirPorPedido->Checked() && !notas.empty()) t += "Observação: " + notas + "\n";
    return t;
}

std::string TF_Rel_Expedicao::ListaLotesAbate(double romaneio) {
    Q_LoteAbate->Close();
    Q_LoteAbate->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(romaneio));
    Q_LoteAbate->Open();
    if (Q_LoteAbate->IsEmpty()) return {};
    std::string t = Coluna("Fecha Prod.", 14) + Coluna("Lote", 16) + Coluna("Fecha Faena", 14) + "Origem\n";
    std::string desde, hasta;
    for (Q_LoteAbate->First(); !Q_LoteAbate->Eof(); Q_LoteAbate->Next()) {
        t += Coluna(DataTexto(Q_LoteAbate->FieldByName("DATA_PRODUCAO")), 14) +
             Coluna(Texto(Q_LoteAbate->FieldByName("LOTE")), 16) +
             Coluna(DataTexto(Q_LoteAbate->FieldByName("DATA_ABATE")), 14) + Texto(Q_LoteAbate->FieldByName("ORIGEM")) + "\n";
        desde = DataTexto(Q_LoteAbate->FieldByName("VALIDADE_INICIAL"));
        hasta = DataTexto(Q_LoteAbate->FieldByName("VALIDADE_FINAL"));
    }
    return t + "Fecha vencimiento desde:. " + desde + "   hasta: " + hasta + "\n";
}

// A change of load, location or packaging type starts a new page: the
// first of the headers printed for the row breaks, the ones after it on the
// same row do not break again.
void TF_Rel_Expedicao::QuebraPagina(report::Band& cabecalho) {
    const int linha = Q_Relatorio->RecNo();
    cabecalho.ForceNewPage = linha != linhaQuebra_;
    linhaQuebra_ = linha;
}

void TF_Rel_Expedicao::MontaRelatorio() {
    relatorio_ = std::make_unique<report::BandedReport>();
    report::BandedReport& r = *relatorio_;
    r.Title = "Romaneio para Carregamento";
    r.Page = report::PageSize::A4();
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.PrintIfEmpty = false;
    fonteRelatorio_ = std::make_unique<report::DatasetSource>(*Q_Relatorio);
    r.DataSet = fonteRelatorio_.get();
    r.BeforePrint = [this](report::BandedReport&) {
        linhaQuebra_ = -1;
        ppRpt_Romaneio_CarregamentoBeforePrint();
    };
    const double largura = r.PageWidth();

    report::Band& cab = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 24);
    cab.AddImage("ppImage1", {0, 0, 30, 16}).Stretch = false;
    auto& titulo = cab.AddLabel("ppLabelTitulo", {34, 0, 90, 6}, "Expedição - Romaneio:");
    titulo.font.Bold = true;
    titulo.font.Size = 12;
    auto& numero = cab.AddDBText("ppDBRomaneioTitulo", {96, 0, 30, 6}, "SEQUENCIAL_ROMANEIO");
    numero.font.Bold = true;
    numero.font.Size = 12;
    cab.AddLabel("ppLabelPrograma", {largura - 20, 0, 20, 4}, "VEN082").Alignment = report::Align::Right;
    cab.AddLabel("ppLabelEmpresa", {34, 7, 150, 4}, "Empresa:").font.Size = 8;
    cab.AddLabel("ppLabelPeriodo", {34, 11.5, 100, 4}, "Data:").font.Size = 8;
    auto& opcoes = cab.AddLabel("ppLabelOpcoes", {0, 17.5, largura, 4}, "");
    opcoes.font.Size = 6.5;
    cab.AddShape("ppLineCabecalho", {0, 23, largura, 0});

    // Load: nothing above, the slaughter batches and the days note below.
    report::Band& cabRomaneio = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderRomaneio", 0);
    cabRomaneio.ForceNewPage = true;
    cabRomaneio.BeforePrint = [this](report::Band& b, bool&) { QuebraPagina(b); };
    report::Band& rodRomaneio = r.AddBand(report::BandKind::GroupFooter, "ppGroupFooterRomaneio", 6);
    auto& lotes = rodRomaneio.AddMemo("ppMemoLoteAbate", {0, 6, largura, 0}, "", true);
    lotes.font.Name = kMono;
    lotes.WordWrap = false;  // columns of fixed width
    lotes.font.Size = 7;
    auto& notaDias = rodRomaneio.AddLabel("ppLabelNotaDias", {0, 1, 60, 4}, "*Dias Máximo Produção");
    notaDias.font.Size = 7;
    rodRomaneio.BeforePrint = [this, &lotes, &notaDias](report::Band&, bool&) {
        const bool paraguai = Numero(BuscaConfiguracao("codigo_pais_empresa")) == 5860;
        lotes.Lines = paraguai ? ListaLotesAbate(grupoRomaneio_) : std::string();
        lotes.Enabled = !lotes.Lines.empty();
        notaDias.Enabled = chkPreferenciasLinha->Checked();
    };
    report::Group& gRomaneio = r.AddGroup("ppGroupRomaneio", "SEQUENCIAL_ROMANEIO");
    gRomaneio.Header = &cabRomaneio;
    gRomaneio.Footer = &rodRomaneio;

    // Shipping location: the load's data and the column captions.
    report::Band& cabLocal = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderLocal", 33);
    cabLocal.ForceNewPage = true;
    struct Campo {
        const char* rotulo;
        const char* campo;
        double x, y, w;
    };
    const Campo campos[] = {{"Romaneio:", "SEQUENCIAL_ROMANEIO", 0, 1, 30},   {"Agente:", "NOME_FANTASIA_AGENTE", 50, 1, 80},
                            {"Data:", "DATA", 150, 1, 30},                  {"Pedidos:", "PEDIDO", 0, 6, 20},
                            {"Cidade:", "CIDADE_AGENTE", 50, 6, 50},        {"UF:", "UF_AGENTE", 122, 6, 6},
                            {"Placa:", "PLACA_VEICULO", 150, 6, 20},        {"Invoice:", "NUMERO_INVOICE", 0, 11, 40},
                            {"Ordem Venda:", "ID_ORDEM_VENDA", 50, 11, 30}, {"Container:", "NUMERO_CONTAINER", 110, 11, 40}};
    for (const Campo& c : campos) {
        auto& l = cabLocal.AddLabel(std::string("ppLabel") + c.campo, {c.x, c.y, 22, 4}, c.rotulo);
        l.font.Size = 8;
        l.font.Bold = true;
        cabLocal.AddDBText(std::string("ppDB") + c.campo, {c.x + 22, c.y, c.w, 4}, c.campo).font.Size = 8;
    }
    cabLocal.AddDBText("ppDBUF_PLACA", {192, 6, 8, 4}, "UF_PLACA").font.Size = 8;
    auto& lblObs = cabLocal.AddLabel("ppLabelObservacao", {0, 16, 22, 4}, "Observação:");
    lblObs.font.Size = 8;
    lblObs.font.Bold = true;
    auto& obs = cabLocal.AddMemo("ppMemoObservacao", {22, 16, largura - 22, 4}, "", true);
    obs.DataField = "OBSERVACOES";
    obs.font.Size = 8;
    const struct {
        const char* nome;
        const char* texto;
        double x;
    } colunas[] = {{"ppLabelProduto", "Produto", 0},  {"ppLabelDescricao", "Descrição", 14},
                   {"ppLabelQtde", "Qtde.", 86},      {"ppLabelUnd", "Und", 106},
                   {"ppLabelEmbarque", "Embarque", 116}, {"ppLabelDias", "Dias*", 136},
                   {"ppLabelSif", "SIF ñ Permitidos", 148}};
    for (const auto& c : colunas) {
        auto& l = cabLocal.AddLabel(c.nome, {c.x, 26, 30, 4}, c.texto);
        l.font.Size = 8;
        l.font.Bold = true;
    }
    auto& localDef = cabLocal.AddDBText("ppDBLocalEmbarqueDef", {largura - 50, 21, 50, 4}, "LOCAL_EMBARQUE_DEF");
    localDef.font.Size = 8;
    localDef.font.Bold = true;
    localDef.Alignment = report::Align::Right;
    cabLocal.AddShape("ppLineColunas", {0, 31, largura, 0});
    cabLocal.BeforePrint = [this, &cabLocal](report::Band& b, bool&) {
        QuebraPagina(b);
        // Without an invoice the invoice captions go and the note moves up.
        const bool invoice = !Texto(Q_Relatorio->FieldByName("NUMERO_INVOICE")).empty();
        for (const char* campo : {"NUMERO_INVOICE", "ID_ORDEM_VENDA", "NUMERO_CONTAINER"}) {
            cabLocal.Find(std::string("ppLabel") + campo)->Enabled = invoice;
            cabLocal.Find(std::string("ppDB") + campo)->Enabled = invoice;
        }
        cabLocal.Find("ppLabelObservacao")->Box.y = invoice ? 16 : 11;
        cabLocal.Find("ppMemoObservacao")->Box.y = invoice ? 16 : 11;
    };
    report::Group& gLocal = r.AddGroup("ppGroupLocal", "LOCAL_EMBARQUE");
    gLocal.Header = &cabLocal;

    // Packaging type: its caption above, its product summary below.
    report::Band& cabEmbalagem = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderEmbalagem", 6);
    cabEmbalagem.ForceNewPage = true;
    auto& lblEmb = cabEmbalagem.AddLabel("ppLabelTipoEmbalagem", {0, 1, 28, 4}, "Tipo Embalagem:");
    lblEmb.font.Bold = true;
    lblEmb.font.Size = 8;
    cabEmbalagem.AddDBText("ppDBTipoEmbalagem", {28, 1, 60, 4}, "TIPO_EMBALAGEM").font.Size = 8;
    cabEmbalagem.BeforePrint = [this](report::Band& b, bool&) {
        QuebraPagina(b);
        grupoRomaneio_ = Numero(Q_Relatorio->FieldByName("SEQUENCIAL_ROMANEIO"));
        grupoLocal_ = Numero(Q_Relatorio->FieldByName("LOCAL_EMBARQUE"));
        grupoEmbalagem_ = Texto(Q_Relatorio->FieldByName("TIPO_EMBALAGEM"));
        grupoInvoice_ = Texto(Q_Relatorio->FieldByName("NUMERO_INVOICE"));
        grupoOrdemVenda_ = Texto(Q_Relatorio->FieldByName("ID_ORDEM_VENDA"));
        grupoContainer_ = Texto(Q_Relatorio->FieldByName("NUMERO_CONTAINER"));
        grupoPeps_ = Numero(Q_Relatorio->FieldByName("HABILITA_PEPS"));
    };
    report::Band& rodEmbalagem = r.AddBand(report::BandKind::GroupFooter, "ppGroupFooterEmbalagem", 8);
    auto& resumo = rodEmbalagem.AddMemo("ppMemoResumo", {0, 2, largura, 4}, "", true);
    resumo.font.Name = kMono;
    resumo.WordWrap = false;  // columns of fixed width
    resumo.font.Size = 7;
    rodEmbalagem.BeforePrint = [this, &resumo](report::Band&, bool&) {
        resumo.Lines = ResumoEmbalagem(habilitaPEPS >= 1 && pedidoExpedido == 0);
    };
    report::Group& gEmbalagem = r.AddGroup("ppGroupEmbalagem", "TIPO_EMBALAGEM");
    gEmbalagem.Header = &cabEmbalagem;
    gEmbalagem.Footer = &rodEmbalagem;

    // Order.
    report::Band& cabPedido = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderPedido", 11);
    const Campo camposPedido[] = {{"Ordem Carregamento:", "DESCRICAO_ORDEM_CARREGAMENTO", 0, 1, 30},
                                  {"Cliente:", "NOME_FANTASIA_CLIENTE", 62, 1, 80},
                                  {"Cidade:", "CIDADE", 0, 5.5, 40},
                                  {"Pedido:", "NUMERO_PEDIDO", 62, 5.5, 25},
                                  {"Nota Fiscal:", "MAIOR_NOTA", 120, 5.5, 25}};
    for (const Campo& c : camposPedido) {
        const double rotulo = c.x == 0 && std::string(c.campo) == "DESCRICAO_ORDEM_CARREGAMENTO" ? 32 : 20;
        auto& l = cabPedido.AddLabel(std::string("ppLabel") + c.campo, {c.x, c.y, rotulo, 4}, c.rotulo);
        l.font.Size = 8;
        l.font.Bold = true;
        cabPedido.AddDBText(std::string("ppDB") + c.campo, {c.x + rotulo, c.y, c.w, 4}, c.campo).font.Size = 8;
    }
    auto& obsPedido = cabPedido.AddMemo("ppMemoObsPedido", {0, 10, largura, 0}, "", true);
    obsPedido.font.Size = 8;
    cabPedido.BeforePrint = [this, &cabPedido, &obsPedido](report::Band&, bool&) {
        const bool nota = Numero(Q_Relatorio->FieldByName("MAIOR_NOTA")) > 0;
        cabPedido.Find("ppLabelMAIOR_NOTA")->Enabled = nota;
        cabPedido.Find("ppDBMAIOR_NOTA")->Enabled = nota;
        const std::string obs = rtl::Trim(Texto(Q_Relatorio->FieldByName("OBS_PEDIDO")));
        obsPedido.Enabled = CHK_ImprimirPorPedido->Checked() && !obs.empty();
        obsPedido.Lines = "Obs: " + obs;
        obsPedido.Box.h = obsPedido.Enabled ? 4 : 0;
    };
    report::Group& gPedido = r.AddGroup("ppGroupPedido", "SEQUENCIAL_PEDIDO");
    gPedido.Header = &cabPedido;

    report::Band& det = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 4.5);
    det.AddDBText("ppDBCodigoProduto", {0, 0.3, 14, 4}, "CODIGO_PRODUTO").font.Size = 8;
    det.AddDBText("ppDBDescricao", {14, 0.3, 264 * 0.2646, 4}, "DESCRICAO_PRODUTO").font.Size = 8;
    auto& qtde = det.AddDBText("ppDBQuantidade", {86, 0.3, 18, 4}, "QUANTIDADE_EXIBIR");
    qtde.font.Size = 8;
    qtde.Alignment = report::Align::Right;
    det.AddDBText("ppDBUnidade", {106, 0.3, 10, 4}, "CODIGO_UNIDADE_MEDIDA").font.Size = 8;
    det.AddDBText("ppDBTipoEmbarque", {116, 0.3, 20, 4}, "TIPO_EMBARQUE").font.Size = 7;
    det.AddDBText("ppDBDias", {136, 0.3, 10, 4}, "LIMITE_DATA_PRODUCAO").font.Size = 8;
    auto& sif = det.AddMemo("ppDBSif", {148, 0.3, largura - 148, 4}, "", true);
    sif.DataField = "SIF_BLOQUEADO";
    sif.font.Size = 8;
    auto& fifo = det.AddMemo("ppDBFifo", {14, 4.3, 120, 0}, "", true);
    fifo.DataField = "ID_CAMPANHA_FIFO";
    fifo.font.Size = 7;

    report::Band& rod = r.AddBand(report::BandKind::PageFooter, "ppFooterBand1", 8);
    rod.AddShape("ppLineRodape", {0, 1, largura, 0});
    rod.AddSysData("ppSysDataData", {0, 2, 40, 4}, report::SysDataKind::DateTime).font.Size = 7;
    auto& pagina = rod.AddSysData("ppSysDataPagina", {80, 2, 40, 4}, report::SysDataKind::PageNumber, "Página: ");
    pagina.font.Size = 7;
    pagina.Alignment = report::Align::Center;
    auto& usuario = rod.AddLabel("ppLabelUsuario", {largura - 60, 2, 60, 4}, "Usuário:");
    usuario.font.Size = 7;
    usuario.Alignment = report::Align::Right;
}

}  // namespace korva
