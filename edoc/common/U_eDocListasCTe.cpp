// The CT-e lists both e-document screens show and the CT-e selection they
// work on: the company's own CT-e listed under key 15, the CT-e of the
// trips under key 14 (or of a load, one row per exit NF-e they cover), and
// the CT-e marked on the shown list (key 1) with what their operations
// read.
#include "edoc/common/U_eDocListasCTe.h"

#include "frame/forms/U_Desenho.h"

namespace korva {

namespace {

// The columns of a trip CT-e row; the trip list and the load's CT-e list
// show the same columns.
const char* const kColunasViagem =
    "SELECT DECODE(C.SITUACAO, 'P', DECODE(NVL(CC.DOCUMENTO_MANUAL, 0), 0, 1, 0),"
    "                          'D', DECODE(NVL(CC.DOCUMENTO_MANUAL, 0), 0, 1, 0), 0) SEL,"
    "       C.MODELO_DOCUMENTO_FISCAL, C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO,"
    "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) SITUACAO,"
    "       C.ID_CATEGORIA_CTE, C.DESTINATARIO_ID_ENTIDADE, D.NOME DESTINATARIO_RAZAO_SOCIAL, C.DATA_EMISSAO,"
    "       C.VALOR_TOTAL_CARGA, NVL(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALOR_PRESTACAO_SERVICO_TOTAL,"
    "       C.USUARIO_CRIACAO, C.FORMA_EMISSAO, KORVA.SO_NUMERO(EM.CPF_CNPJ) CNPJ, C.CODIGO_EMPRESA,"
    "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO), 1, 100) MODO,"
    "       C.ID_CTE, V.ID_CTE_VIAGEM, NVL(CC.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL, S.NUMERO_AVERBACAO,"
    "       DECODE(S.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') SITUACAO_AVERBACAO, C.CHAVE_ACESSO";

// The category, recipient and first own insurance of the CT-e C.
const char* const kJuncoesCTe =
    "  LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE"
    "  LEFT JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE"
    "  LEFT JOIN KORVA_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM KORVA_FIS.CTE_SEGURO S2"
    "                                      WHERE S2.ID_CTE = C.ID_CTE AND S2.RESPONSAVEL_SEGURO = 4)";

}  // namespace

std::string SqlListaCTe() {
    return "SELECT /*9038*/ DECODE(C.SITUACAO, 'P', DECODE(NVL(CC.DOCUMENTO_MANUAL, 0), 0, 1, 0),"
        "                          'D', DECODE(NVL(CC.DOCUMENTO_MANUAL, 0), 0, 1, 0), 0) SEL,"
        "       C.ID_CTE, C.NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.CHAVE_ACESSO, C.DATA_EMISSAO, C.SITUACAO,"
        "       C.EMITENTE_ID_ENTIDADE, C.REMETENTE_ID_ENTIDADE, C.DESTINATARIO_ID_ENTIDADE, C.TOMADOR_ID_ENTIDADE,"
        "       C.EXPEDIDOR_ID_ENTIDADE, C.ID_CTE_VIAGEM, C.CODIGO_EMPRESA, C.FECHADO, C.ID_CATEGORIA_CTE, C.TIPO_CTE,"
        "       C.MODELO_DOCUMENTO_FISCAL, C.FORMA_EMISSAO, C.NUMERO_PROTOCOLO, C.DATA_AUTORIZACAO,"
        "       C.NUMERO_PROTOCOLO_CANCELAMENTO, C.DATA_CANCELAMENTO, C.USUARIO_CRIACAO, C.USUARIO_CANCELAMENTO,"
        "       C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE_VIAGEM_PEDIDO,"
        "       C.ID_CTE ID_NOTA_FISCAL,"
        "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO), 1, 100) MODO,"
        "       DECODE(C.TIPO_CTE, 0, 'Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores',"
        "              3, 'Substitutivo') DESCRICAO_TIPO_CTE,"
        "       C.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(C.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO,"
        "       C.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(C.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS')"
        "         PROTOCOLO_CANCELAMENTO,"
        "       KORVA.SO_NUMERO(EM.CPF_CNPJ) CNPJ, EM.NOME,"
        "       NVL(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALOR_PREST_SERVICO_TOTAL,"
        "       NVL(CC.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL, S.NUMERO_AVERBACAO,"
        "       DECODE(S.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') SITUACAO_AVERBACAO,"
        "       '' LINHA_DIGITAVEL, NVL(C.CTE_IMPORTADO_TERCEIRO, 0) CTE_IMPORTADO_TERCEIRO"
        "  FROM KORVA_FIS.CTE C"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE" +
        std::string(kJuncoesCTe) +
        " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 15)"
        "   AND C.FECHADO = 1"
        " ORDER BY C.NUMERO_DOCUMENTO";
}

std::string SqlListaViagem() {
    return std::string(kColunasViagem) +
        "  FROM KORVA_FIS.CTE_VIAGEM V"
        "  JOIN KORVA_FIS.CTE C ON C.FECHADO = 1 AND C.ID_CTE IN ("
        "         SELECT C2.ID_CTE FROM KORVA_FIS.CTE C2"
        "           JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C2.ID_CTE_VIAGEM_PEDIDO"
        "          WHERE VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM"
        "         UNION"
        "         SELECT VP.ID_CTE FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP"
        "          WHERE VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM AND VP.ID_CTE IS NOT NULL)"
        "  JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE"
        "  JOIN KORVA_VEN.ENTIDADE EV ON EV.ID_ENTIDADE = V.ID_EMITENTE"
        "                            AND KORVA.SO_NUMERO(EV.CPF_CNPJ) = KORVA.SO_NUMERO(EM.CPF_CNPJ)" +
        kJuncoesCTe +
        " WHERE V.ID_CTE_VIAGEM IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 14)"
        " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO";
}

std::string SqlVerificaFatNFeCTe() {
    return "SELECT DISTINCT VP.ID_CTE_VIAGEM"
           "  FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP"
           "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA"
           " WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
           "   AND (VP.ID_CTE IS NOT NULL"
           "        OR EXISTS (SELECT 1 FROM KORVA_FIS.CTE C WHERE C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO))";
}

std::string SqlListaViagemRomaneio() {
    return std::string(kColunasViagem) +
        ", NF.NUMERO_DOCUMENTO NUMERO_NFE, NF.SITUACAO SITUACAO_NFE"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN KORVA_FIS.CTE C ON C.FECHADO = 1"
        "                      AND (C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO OR C.ID_CTE = VP.ID_CTE)"
        "  JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE" +
        kJuncoesCTe +
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        " WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO, NF.NUMERO_DOCUMENTO";
}

std::string SqlCTeSelecionado() {
    return "SELECT C.ID_CTE, C.SERIE, C.ESPECIE, C.NUMERO_DOCUMENTO, C.SITUACAO, C.CHAVE_ACESSO,"
        "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO), 1, 100) MODO,"
        "       C.FORMA_EMISSAO, C.CODIGO_EMPRESA, C.EMITENTE_ID_ENTIDADE, EM.NOME EMITENTE_RAZAO_SOCIAL,"
        "       EM.CIDADE || ' - ' || EM.UF EMITENTE_CIDADE, C.DESTINATARIO_ID_ENTIDADE, D.NOME DESTINATARIO_NOME,"
        "       (SELECT MIN(CF.SEQUENCIAL_CARTA_FRETE) FROM KORVA_FIS.CTE_CARTA_FRETE CF WHERE CF.ID_CTE = C.ID_CTE)"
        "         SEQUENCIAL_CARTA_FRETE,"
        "       NVL(CC.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL,"
        "       DECODE((SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE CF"
        "                 JOIN KORVA_FIS.CTE_CARTA_FRETE_EMISSAO CE ON CE.ID_CTE_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE"
        "                WHERE CF.ID_CTE = C.ID_CTE), 0, 0, 1) IMPRESSA,"
        "       '' LINHA_DIGITAVEL, NVL(C.CTE_IMPORTADO_TERCEIRO, 0) CTE_IMPORTADO_TERCEIRO,"
        "       NVL(CC.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) DOCUMENTO_EMITIDO_FORA_SISTEMA,"
        "       C.TOMADOR_PAPEL, C.REMETENTE_ID_ENTIDADE, C.REMETENTE_RAZAO_SOCIAL, C.EXPEDIDOR_ID_ENTIDADE,"
        "       C.EXPEDIDOR_RAZAO_SOCIAL, C.RECEBEDOR_ID_ENTIDADE, C.RECEBEDOR_RAZAO_SOCIAL,"
        "       C.DESTINATARIO_RAZAO_SOCIAL, C.TOMADOR_ID_ENTIDADE, C.TOMADOR_RAZAO_SOCIAL, C.FECHADO,"
        "       DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE,"
        "              2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE, 4, C.TOMADOR_ID_ENTIDADE)"
        "         ID_ENTIDADE_EMAIL, C.ARQUIVO_CTE"
        "  FROM KORVA_FIS.CTE C"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE"
        "  LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE"
        "  LEFT JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE"
        " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
        " ORDER BY C.NUMERO_DOCUMENTO";
}

namespace {

void Colunas(ui::DBGrid& g, std::initializer_list<desenho::Coluna> colunas) {
    for (const desenho::Coluna& c : colunas) g.AddColumn(c.campo, c.titulo, c.largura);
}

}  // namespace

void ColunasGradeCTe(ui::DBGrid& g) {
    Colunas(g, {{"SEL", "Sel", 30},
                {"ESPECIE", "Esp", 40},
                {"SERIE", "Série", 40},
                {"NUMERO_DOCUMENTO", "Documento", 75},
                {"SITUACAO_NOTA", "Situação", 110},
                {"MODO", "Modo", 90},
                {"DESCRICAO_TIPO_CTE", "Tipo CTe", 90},
                {"NOME", "Emitente", 200},
                {"DATA_EMISSAO", "Emissão", 80},
                {"VALOR_TOTAL_CARGA", "Valor Carga", 90},
                {"VALOR_PREST_SERVICO_TOTAL", "Valor Prestação", 95},
                {"SITUACAO_AVERBACAO", "Averbação", 65},
                {"CHAVE_ACESSO", "Chave de Acesso", 290}});
}

void ColunasGradeViagem(ui::DBGrid& g) {
    Colunas(g, {{"SEL", "Sel", 30},
                {"ESPECIE", "Esp", 40},
                {"SERIE", "Série", 40},
                {"NUMERO_DOCUMENTO", "Documento", 75},
                {"SITUACAO", "Situação", 110},
                {"MODO", "Modo", 90},
                {"DESTINATARIO_RAZAO_SOCIAL", "Destinatário", 220},
                {"DATA_EMISSAO", "Emissão", 80},
                {"VALOR_TOTAL_CARGA", "Valor Carga", 90},
                {"VALOR_PRESTACAO_SERVICO_TOTAL", "Valor Prestação", 95},
                {"SITUACAO_AVERBACAO", "Averbação", 65},
                {"CHAVE_ACESSO", "Chave de Acesso", 290}});
}

}  // namespace korva
