// The register's form: its layout and datasets, the activation gate, the
// opening and closing of the screen, the tab switching and the painting of
// the list by situation colour.
#include "invoice/register/U_Nota_Entrada_Novo.h"

#include <cstdio>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo_editor.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "invoice/register/U_Nota_Entrada_Novo_multicte.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo = nullptr;

const CaixaSituacao kCaixasSituacao[8] = {
    {&TF_Nota_Entrada_Novo::CkbAbertas, "CkbAbertas", "A", "D", "* Abertas", 360, true, "ABERTA", false},
    {&TF_Nota_Entrada_Novo::CkbAdvertencia, "CkbAdvertencia", "V", "V", "* Advertências", 472, true, "ADVERTENCIA",
     false},
    {&TF_Nota_Entrada_Novo::CkbDivergentes, "CkbDivergentes", "D", "I", "* Divergentes", 588, true, "DIVERGENTE",
     false},
    {&TF_Nota_Entrada_Novo::CkbCanceladas, "CkbCanceladas", "C", "C", "* Canceladas", 700, false, "CANCELADA", false},
    {&TF_Nota_Entrada_Novo::CkbDenegadas, "CkbDenegadas", "R", "R", "* Denegadas", 804, false, "DENEGADA", false},
    {&TF_Nota_Entrada_Novo::ChkAgAnalise, "ChkAgAnalise", "O", "O", "* Ag. Análise", 897, true, "AG_ANALISE", true},
    {&TF_Nota_Entrada_Novo::ChkAnalisado, "ChkAnalisado", "L", "L", "* Analisado", 988, true, "ANALISADO", true},
    {&TF_Nota_Entrada_Novo::CkbFechadas, "CkbFechadas", "F", "F", "* Fechadas", 1079, false, "FECHADA", false},
};

namespace {

ui::CheckBox* CriaCaixa(ui::Component* owner, ui::Control* parent, const std::string& nome, const std::string& texto,
                        int left, bool marcada) {
    auto* c = new ui::CheckBox(owner);
    c->Parent = parent;
    c->Name = nome;
    c->Caption = texto;
    c->SetBounds(left, 8, 110, 17);
    c->Checked = marcada;
    return c;
}

ui::DateEdit* CriaData(ui::Component* owner, ui::Control* parent, const std::string& nome, int left, int top) {
    auto* d = new ui::DateEdit(owner);
    d->Parent = parent;
    d->Name = nome;
    d->SetBounds(left, top, 90, 21);
    return d;
}

ui::Panel* CriaPainel(ui::Component* owner, ui::Control* parent, const std::string& nome, ui::Align align,
                      int height) {
    auto* p = new ui::Panel(owner);
    p->Parent = parent;
    p->Name = nome;
    p->Caption = "";
    p->Align = align;
    p->Height = height;
    p->BevelOuter = ui::BevelCut::bvNone;
    return p;
}

// The designed list of the invoices. Derived columns by outer joins unless
// the Part of the data model says inner; the three editable spots at the end
// each on a line of their own.
const char* const kSQLNotaEntrada[] = {
    "SELECT /* PRG# 1753 */ N.*,",
    "       FU.NOME,",
    "       EMP.DESCRICAO DESCRICAO_EMPENHO,",
    "       OBJ.DESCRICAO DESCRICAO_OBJETO_CUSTO,",
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CGC CGC_FORNECEDOR, F.CGC_MATRIZ, F.UF UF_FORNECEDOR,",
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.UF UF_EMPRESA, E.CGC CGC_EMPRESA,",
    "       NVL(E.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS, NVL(E.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,",
    "       NVL(E.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(E.DEDUZ_FECP_BASE_COFINS, 0)"
    " DEDUZ_FECP_BASE_COFINS,",
    "       P.CODIGO_PAIS,",
    "       SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA,",
    "       NVL(CAT.OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR,",
    "       CAT.FRETE EH_FRETE, CAT.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA, CAT.REGISTRO_88_GRF, CAT.CREDITO_CIAP,",
    "       NVL(CAT.LIVRO_FISCAL, 0) LIVRO_FISCAL, NVL(CAT.CONTABILIZAR, 0) CONTABILIZAR, CAT.IMPORTACAO,",
    "       CAT.EXIGE_ORDEM_COMPRA_ANIMAIS, CAT.EXIGE_OS_MNT_APLICACAO_DIRETA,",
    "       CAT.NOTA_COMPLEMENTO CATEGORIA_NOTA_COMPLEMENTO,",
    "       NVL(CAT.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM, CAT.DEVOLUCAO,",
    "       N.SITUACAO SITUACAO_NOTA,",
    "       CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NOT NULL THEN 'FECHADA'",
    "            ELSE DECODE(N.SITUACAO, 'A', 'ABERTA', 'V', 'ADVERTÊNCIAS', 'D', 'DIVERGÊNCIAS', 'C', 'CANCELADA',",
    "                        'R', 'DENEGADA', 'O', 'AG. ANÁLISE', 'L', 'ANALISADO', 'FECHADA') END DESCRICAO_SITUACAO,",
    "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE, C.ORGAO_PUBLICO, C.SUFRAMA,"
    " C.DATA_VALIDADE_SUFRAMA,",
    "       CASE WHEN PR.ID_CIDADE IS NOT NULL THEN CPR.UF WHEN F.CGC IS NULL THEN C.UF ELSE F.UF END",
    "         UF_CLIENTE_FORNECEDOR,",
    "       CASE WHEN F.CGC IS NULL THEN N.CODIGO_CLIENTE ELSE N.CODIGO_FORNECEDOR END CODIGO_CLIENTE_FORNECEDOR,",
    "       CASE WHEN F.CGC IS NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END NOME_CLIENTE_FORNECEDOR,",
    "       (SELECT COUNT(*) FROM KORVA_MAT.ENTRADA_TRANSFERENCIA T",
    "         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,",
    "       I.DESCRICAO DESCRICAO_INDICE,",
    "       PR.DESCRICAO DESC_PROPRIEDADE_RURAL,",
    "       :CHAVE WP_CHAVE, :DATA_INICIAL WP_DATA_INICIAL, :DATA_FINAL WP_DATA_FINAL, :ELIMINAR_FILTRO_DATA,",
    "       TR.RAZAO_SOCIAL,",
    "       CASE WHEN BO.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL THEN",
    "         'Pedido: ' || BO.SEQUENCIAL_PEDIDO || ' - ' || DECODE(BO.OPERACAO, 'I', 'Integral', 'Parcial') END"
    " DESC_BOLETIM,",
    "       MT.CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO DESCRICAO_MODALIDADE_TRANSP,",
    "       NVL(MT.UTILIZA_PLACA, 1) UTILIZA_PLACA,",
    "       NVL(MD.CODIGO_MODELO_DOCUMENTO, MDC.CODIGO_MODELO_DOCUMENTO) CODIGO_MODELO_DOCUMENTO,",
    "       MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,",
    "       SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0",
    "                   THEN KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')",
    "                   ELSE KORVA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) DESC_SITUACAO,",
    "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0",
    "            THEN KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NF.FORMA_EMISSAO, 1)) END DESC_FORMA_EMISSAO,",
    "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL",
    "            THEN NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') END CRIACAO,",
    "       CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE,",
    "       NVL(ENF.TIPO_ENTIDADE, ENC.TIPO_ENTIDADE) TIPO_ENTIDADE,",
    "       CASE WHEN CAT.DEVOLUCAO = 1 THEN C.ID_ENTIDADE ELSE F.ID_ENTIDADE END ID_ENTIDADE,",
    "       TP.NUMERO_TITULO, TP.VALOR VALOR_TITULO,",
    "       UPPER(TRIM(CO.DESCRICAO)) DESCRICAO_CONTRATO,",
    "       TL.DESCRICAO DESC_TIPO_LIGACAO, GT.DESCRICAO DESC_GRUPO_TENSAO,",
    "       CORI.DESCRICAO CID_ORIG_DESC, CDES.DESCRICAO CID_DEST_DESC,",
    "       DECODE(NVL(N.IMPORTADA, 0), 1, 'Sim', 'Não') IMPORTADA_D,",
    "       CASE WHEN HM.EVENTO IN ('CO', '1') THEN 'Sim/Confirmado' WHEN HM.EVENTO IS NOT NULL THEN 'Sim' END MDE,",
    "       CASE WHEN HM.EVENTO IN ('1', 'CO') THEN 'Confirmação da Operação'",
    "            WHEN HM.EVENTO IN ('2', 'CC') THEN 'Ciência da Operação'",
    "            WHEN HM.EVENTO IN ('3', 'DO') THEN 'Desconhecimento'",
    "            WHEN HM.EVENTO IN ('4', 'OR') THEN 'Operação não Realizada'",
    "            WHEN HM.EVENTO = 'X' THEN 'Desacordo' END ULTIMO_EVENTO,",
    "       NVL(F.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL,",
    "       NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,",
    "       NVL(F.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,",
    "       CASE WHEN CAT.DEVOLUCAO = 1 THEN",
    "              CASE WHEN ENC.SIMPLES_NACIONAL = 1 THEN 2 WHEN C.CONSUMIDOR_FINAL = 1 THEN 1 ELSE 0 END",
    "            ELSE CASE WHEN ENF.SIMPLES_NACIONAL = 1 THEN 2 ELSE 0 END END ENQUADRAMENTO,",
    "       (SELECT MAX(M.SITUACAO_NFE) FROM KORVA_FIS.MDE_CONSULTARETORNO M",
    "         WHERE M.CHAVE = N.CHAVE_ACESSO_NFE) SITUACAO_MDE,",
    "       (SELECT MAX(M.TIPO_CONSULTA) FROM KORVA_FIS.MDE_CONSULTARETORNO M",
    "         WHERE M.CHAVE = N.CHAVE_ACESSO_NFE) ESPECIE_MDE,",
    "       (SELECT MAX(M.ARQUIVO_XML_INVALIDO) FROM KORVA_FIS.MDE_CONSULTARETORNO M",
    "         WHERE M.CHAVE = N.CHAVE_ACESSO_NFE) ARQUIVO_XML_INVALIDO_MDE,",
    "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)",
    "            THEN 'Sim' ELSE 'Não' END MULTICTE,",
    "       CEP.CODIGO_CIDADE ID_CIDADE_ENTID_DEST,",
    "       EST.NOME DESC_GTA_UF",
    "  FROM KORVA_MAT.NOTA_ENTRADA N",
    " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
    " INNER JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS",
    " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA ="
    " N.SEQUENCIAL_CATEGORIA_ENTRADA",
    " INNER JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE",
    "  LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = N.CODIGO_FUNCIONARIO",
    "  LEFT JOIN KORVA_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = N.CODIGO_EMPENHO",
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJ ON OBJ.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO",
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
    "  LEFT JOIN KORVA_VEN.ENTIDADE ENF ON ENF.ID_ENTIDADE = F.ID_ENTIDADE",
    "  LEFT JOIN KORVA_VEN.ENTIDADE ENC ON ENC.ID_ENTIDADE = C.ID_ENTIDADE",
    "  LEFT JOIN KORVA_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL",
    "  LEFT JOIN KORVA_FIN.CIDADE CPR ON CPR.CODIGO_CIDADE = PR.ID_CIDADE",
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA",
    "  LEFT JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV",
    "  LEFT JOIN KORVA_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE",
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD",
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
    "  LEFT JOIN KORVA_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO",
    "  LEFT JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR",
    "  LEFT JOIN KORVA_FIN.CONTRATO CO ON CO.ID_CONTRATO = N.ID_CONTRATO",
    "  LEFT JOIN KORVA_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO",
    "  LEFT JOIN KORVA_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO",
    "  LEFT JOIN KORVA_FIN.CIDADE CORI ON CORI.CODIGO_CIDADE = N.ORIGEM_FRETE",
    "  LEFT JOIN KORVA_FIN.CIDADE CDES ON CDES.CODIGO_CIDADE = N.DESTINO_FRETE",
    "  LEFT JOIN KORVA_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",
    "            (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H",
    "              WHERE H.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)",
    "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = E.CEP",
    "  LEFT JOIN KORVA_MAT.ESTADO EST ON EST.UF = N.GTA_UF",
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0",
    "   AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)",
    "   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)",
    "   AND N.ORIGEM IN ('M', 'D', 'R', 'A')",
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC",
    "                    WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)",
    "   AND (   (:ABERTA = 'S' AND N.SITUACAO = 'A')",
    "        OR (:DIVERGENTE = 'S' AND N.SITUACAO = 'D')",
    "        OR (:ADVERTENCIA = 'S' AND N.SITUACAO = 'V')",
    "        OR (:CANCELADA = 'S' AND N.SITUACAO = 'C')",
    "        OR (:DENEGADA = 'S' AND N.SITUACAO = 'R')",
    "        OR (:AG_ANALISE = 'S' AND N.SITUACAO = 'O')",
    "        OR (:ANALISADO = 'S' AND N.SITUACAO = 'L')",
    "        OR (:FECHADA = 'S' AND (N.SITUACAO = 'F' OR N.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))",
    "   AND (NVL(CAT.UTILIZA_PERMISSAO_USUARIO, 0) = 0",
    "        OR EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU",
    "                    WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
    "                      AND UPPER(CU.USUARIO) = UPPER(USER)))",
    "   AND (N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA OR :SEQUENCIAL_NOTA_ENTRADA IS NULL)",
    "/*FILTRO*/",
    "/* Screens outside the register set CHAVE to show one single invoice. */",
    "/*CHAVE(I)*/ AND (N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE OR :CHAVE = 0) /*CHAVE(F)*/",
    "/*DATA(I)*/ AND (TRUNC(N.DATA_ENTRADA) BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1)"
    " /*DATA(F)*/",
};

// The header columns the update object writes, and how a null or 0 value
// goes in: as given, null written as 0 (or "N"), or 0 written as null.
enum class Nulo { Direto, NuloZero, NuloN, ZeroNulo };
struct ColunaGravada {
    const char* nome;
    Nulo regra;
};
const ColunaGravada kColunasGravadas[] = {
    {"SEQUENCIAL_NOTA_ENTRADA", Nulo::Direto},   {"CODIGO_FORNECEDOR", Nulo::ZeroNulo},
    {"CODIGO_EMPRESA", Nulo::Direto},            {"NOTA_ENTRADA", Nulo::Direto},
    {"SERIE", Nulo::Direto},                     {"ESPECIE", Nulo::Direto},
    {"DATA_EMISSAO", Nulo::Direto},              {"DATA_ENTRADA", Nulo::Direto},
    {"DESPESAS_ACESSORIAS", Nulo::NuloZero},     {"VALOR_TOTAL", Nulo::Direto},
    {"DESCONTOS", Nulo::NuloZero},               {"TOTAL_PRODUTOS", Nulo::NuloZero},
    {"SENHA", Nulo::NuloZero},                   {"NOTA_SAIDA", Nulo::Direto},
    {"ORIGEM", Nulo::Direto},                    {"CONFERIDA", Nulo::NuloN},
    {"VALOR_IPI", Nulo::NuloZero},               {"OBSERVACOES", Nulo::Direto},
    {"FRETE", Nulo::NuloZero},                   {"SITUACAO", Nulo::Direto},
    {"SEQUENCIAL_CATEGORIA_ENTRADA", Nulo::Direto}, {"CODIGO_OBJETO_CUSTO", Nulo::Direto},
    {"CODIGO_EMPENHO", Nulo::Direto},            {"DOCUMENTO", Nulo::Direto},
    {"SUBSTITUICAO_ICMS", Nulo::NuloZero},       {"CODIGO_CLIENTE", Nulo::ZeroNulo},
    {"VALOR_SERVICO", Nulo::NuloZero},           {"NUMERO_COMPLEMENTO", Nulo::Direto},
    {"CODIGO_INDICE", Nulo::Direto},             {"ID_PROPRIEDADE_RURAL", Nulo::Direto},
    {"UF_DESTINO", Nulo::Direto},                {"NOTA_COMPLEMENTO", Nulo::Direto},
    {"SERIE_COMPLEMENTO", Nulo::Direto},         {"CODIGO_FUNCIONARIO", Nulo::Direto},
    {"CHAVE_ACESSO_NFE", Nulo::Direto},          {"ID_BOLETIM_OCORRENCIA_DEV", Nulo::Direto},
    {"PLACA_VEICULO", Nulo::Direto},             {"UF_PLACA", Nulo::Direto},
    {"TIPO_FRETE", Nulo::Direto},                {"ID_RECEPCAO_PRODUTO", Nulo::Direto},
    {"ID_MODALIDADE_TRANSPORTE", Nulo::Direto},  {"ID_CONTA_CORRENTE_AGENTE", Nulo::Direto},
    {"PESO_BRUTO", Nulo::Direto},                {"PESO_LIQUIDO", Nulo::Direto},
    {"ID_ORDEM_COMPRA_ANIMAL", Nulo::Direto},    {"VALOR_IMPOSTO_IMPORTACAO", Nulo::Direto},
    {"ID_MODELO_DOCUMENTO_EFD", Nulo::Direto},   {"ESPECIE_VOLUMES", Nulo::Direto},
    {"QUANTIDADE_VOLUMES", Nulo::Direto},        {"ID_CONTROLE_TIMBRADO", Nulo::Direto},
    {"FORMA_PAGAMENTO", Nulo::Direto},           {"IMPORTADA", Nulo::Direto},
    {"TIPO_DOCUMENTOS_RELACIONADOS", Nulo::Direto}, {"RATEIO_MANUAL", Nulo::Direto},
    {"ID_CONTRATO", Nulo::Direto},               {"SEQUENCIAL_TITULO_PAGAR", Nulo::Direto},
    {"VENCIMENTO_PARCELA", Nulo::Direto},        {"CODIGO_TIPO_LIGACAO", Nulo::Direto},
    {"CODIGO_GRUPO_TENSAO", Nulo::Direto},       {"ID_CONTA_CORRENTE_ENTIDADE", Nulo::Direto},
    {"VOUCHER", Nulo::Direto},                   {"VOUCHER_UTILIZADO", Nulo::Direto},
    {"ORIGEM_FRETE", Nulo::Direto},              {"DESTINO_FRETE", Nulo::Direto},
    {"REGRA_FINANCEIRA_DEVOLUCAO", Nulo::Direto}, {"VALOR_RESSARCIMENTO", Nulo::Direto},
    {"INFORMACOES_ADICIONAIS_FISCO", Nulo::Direto}, {"VALOR_FCP_ST", Nulo::Direto},
    {"VALOR_FCP_ST_RET", Nulo::Direto},          {"BASE_CALCULO_IBS_CBS", Nulo::Direto},
    {"VALOR_DIFERIMENTO_IBS_UF", Nulo::Direto},  {"VALOR_IBS_UF_DEVOLVIDO", Nulo::Direto},
    {"VALOR_TOTAL_IBS_UF", Nulo::Direto},        {"VALOR_DIFERIMENTO_IBS_MUN", Nulo::Direto},
    {"VALOR_IBS_MUN_DEVOLVIDO", Nulo::Direto},   {"VALOR_TOTAL_IBS_MUN", Nulo::Direto},
    {"VALOR_TOTAL_IBS", Nulo::Direto},           {"VALOR_TOTAL_PRESUMIDO_IBS", Nulo::Direto},
    {"VALOR_TOTAL_PRESUMIDO_IBS_SUS", Nulo::Direto}, {"VALOR_DIFERIMENTO_CBS", Nulo::Direto},
    {"VALOR_CBS_DEVOLVIDO", Nulo::Direto},       {"VALOR_TOTAL_CBS", Nulo::Direto},
    {"VALOR_TOTAL_PRESUMIDO_CBS", Nulo::Direto}, {"VALOR_TOTAL_PRESUMIDO_CBS_SUS", Nulo::Direto},
    {"GTA_NUMERO", Nulo::Direto},                {"GTA_SERIE", Nulo::Direto},
    {"GTA_UF", Nulo::Direto},
};
// Written only by the modify statement.
const char* const kColunasSoAlteracao[] = {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA",
                                           "JUSTIFICATIVA_BAIXA_DIVERGEN", "QBCMONORETEN", "VICMSMONORETEN"};

std::string ValorGravado(const std::string& nome, Nulo regra) {
    const std::string p = ":" + nome;
    switch (regra) {
        case Nulo::NuloZero: return "NVL(" + p + ", 0)";
        case Nulo::NuloN: return "NVL(" + p + ", 'N')";
        case Nulo::ZeroNulo: return "DECODE(" + p + ", 0, NULL, " + p + ")";
        case Nulo::Direto: break;
    }
    return p;
}

const char* const kEditMaskChave = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
const char* const kFormatoValor = "###,###,##0.00";


}  // namespace

// ---------------------------------------------------------------- layout

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(ui::Component* owner) : TF_EntryGrid2(owner) {
    Name = "F_Nota_Entrada_Novo";
    Caption = "Notas Entrada";
    SetBounds(0, 0, 1280, 720);
    WindowState = ui::WindowState::wsMaximized;
    CriaConsultas();
    CriaBarraERegistro();
    CriaPesquisa();
    pgPrincipal = new ui::PageControl(this);
    pgPrincipal->Parent = this;
    pgPrincipal->Name = "pgPrincipal";
    pgPrincipal->Align = ui::Align::alClient;
    CriaAbaNotas();
    CriaAbaImportacao();
    CriaAbaMultiCTE();
    pgPrincipal->ActivePage = tsNotasEntrada;
    pgPrincipal->OnChange = [this](ui::Component* s) { pgPrincipalChange(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
    LigaPesquisa();
    LigaCicloCabecalho();
    LigaComandos();
    CriaImpressao();
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo() {
    // The data sources go before the owned views and combo that point at them.
    view_NotasEntrada->DataSource = nullptr;
    view_ImportacaoXml->DataSource = nullptr;
    view_MultiCTE->DataSource = nullptr;
    Combo_Empresa->ListSource = nullptr;
    if (F_Nota_Entrada_Novo == this) F_Nota_Entrada_Novo = nullptr;
}

void TF_Nota_Entrada_Novo::CriaBarraERegistro() {
    // Base buttons keep their places; the register's own go between them.
    B_Novo->Tag = 0;
    B_Altera->Tag = 1;
    B_Exclui->Tag = 2;
    ToolButton1->Tag = 3;
    btnLocaliza = CriaBotaoBarra(this, ToolBar1, "btnLocaliza", "&Localiza", "Localizar os registros de Notas Fiscais");
    btnLocaliza->Tag = 4;
    B_Print->Tag = 5;
    B_Print->Visible = false;
    B_Filtro->Tag = 6;
    ToolButton2->Tag = 7;
    B_Sair->Tag = 8;
    BtneDoc = CriaBotaoBarra(this, ToolBar1, "BtneDoc", "e&Doc", "Abrir gerenciador eDoc");
    BtneDoc->Tag = 10;
    ToolButton3 = CriaDivisorBarra(this, ToolBar1, "ToolButton3");
    ToolButton3->Style = ui::ToolButtonStyle::tbsSeparator;
    ToolButton3->Tag = 11;
    // Tag 9 is the base's bevel-less gap after Sair; nothing sits there.
    Imprime1->Visible = false;
    Permisses1->Visible = false;
    ExecutaConsulta1 = PopupMenu1->AddItem("ExecutaConsulta1", "Executa Consulta", ui::TextToShortCut("F9"));
    eDoc1 = PopupMenu1->AddItem("eDoc1", "eDoc");
    ImportaXML1 = PopupMenu1->AddItem("ImportaXML1", "Importa XML");
}

void TF_Nota_Entrada_Novo::CriaPesquisa() {
    Panel1 = CriaPainel(this, this, "Panel1", ui::Align::alTop, 48);
    lbEmpresa = desenho::Rotulo(this, Panel1, "lbEmpresa", "E&mpresa", 8, 4);
    Combo_Empresa = new ui::DBLookupComboBox(this);
    Combo_Empresa->Parent = Panel1;
    Combo_Empresa->Name = "Combo_Empresa";
    Combo_Empresa->SetBounds(8, 20, 330, 21);
    Combo_Empresa->ListSource = DSEmpresa.get();
    Combo_Empresa->KeyField = "CODIGO_EMPRESA";
    Combo_Empresa->ListField = "RAZAO_SOCIAL";
    Combo_Empresa->DropDownRows = 20;
    lbEmpresa->FocusControl = Combo_Empresa;

    lbCampo = desenho::Rotulo(this, Panel1, "lbCampo", "&Campo", 346, 4);
    ComboCampo = new ui::ComboBox(this);
    ComboCampo->Parent = Panel1;
    ComboCampo->Name = "ComboCampo";
    ComboCampo->SetBounds(346, 20, 140, 21);
    ComboCampo->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* campo : {"Documento", "Chave de Acesso", "Código Emitente", "CPF/CNPJ Emitente", "Nome Emitente"})
        ComboCampo->Items.Add(campo);
    ComboCampo->ItemIndex = 0;
    lbCampo->FocusControl = ComboCampo;

    lbOperador = desenho::Rotulo(this, Panel1, "lbOperador", "&Operador", 494, 4);
    ComboOperador = new ui::ComboBox(this);
    ComboOperador->Parent = Panel1;
    ComboOperador->Name = "ComboOperador";
    ComboOperador->SetBounds(494, 20, 90, 21);
    ComboOperador->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
        ComboOperador->Items.Add(op);
    ComboOperador->ItemIndex = 3;  // "="
    lbOperador->FocusControl = ComboOperador;

    lbConteudo = desenho::Rotulo(this, Panel1, "lbConteudo", "Con&teúdo", 592, 4);
    Word_Search = new ui::Edit(this);
    Word_Search->Parent = Panel1;
    Word_Search->Name = "Word_Search";
    Word_Search->SetBounds(592, 20, 280, 21);
    Word_Search->CharCase = ui::CharCase::ecUpperCase;
    lbConteudo->FocusControl = Word_Search;

    btnPesquisaEmitente =
        desenho::Botao(this, Panel1, "btnPesquisaEmitente", "...", "Pesquisar Emitente", 646, 20, 23, 21);
    btnPesquisaEmitente->Visible = false;
    Word_Search->SearchButton = btnPesquisaEmitente;

    lbEmitente = desenho::Rotulo(this, Panel1, "lbEmitente", "", 674, 24);
    lbEmitente->Width = 300;
    lbEmitente->Visible = false;
}

void TF_Nota_Entrada_Novo::CriaAbaNotas() {
    tsNotasEntrada = new ui::TabSheet(this);
    tsNotasEntrada->Name = "tsNotasEntrada";
    tsNotasEntrada->Caption = "Notas de Entrada";
    tsNotasEntrada->PageControl = pgPrincipal;

    pnlFiltroNotas = CriaPainel(this, tsNotasEntrada, "pnlFiltroNotas", ui::Align::alTop, 34);
    lbPeriodoEntrada = desenho::Rotulo(this, pnlFiltroNotas, "lbPeriodoEntrada", "Período Entrada", 8, 10);
    lbPeriodoEntrada->Width = 90;
    DataInicialEd = CriaData(this, pnlFiltroNotas, "DataInicialEd", 100, 6);
    DataFinalEd = CriaData(this, pnlFiltroNotas, "DataFinalEd", 196, 6);
    lbSituacao = desenho::Rotulo(this, pnlFiltroNotas, "lbSituacao", "Situação", 300, 10);
    lbSituacao->Width = 55;
    for (const CaixaSituacao& c : kCaixasSituacao)
        this->*(c.caixa) = CriaCaixa(this, pnlFiltroNotas, c.nome, c.caption, c.left, c.marcada);

    pnlRodapeNotas = CriaPainel(this, tsNotasEntrada, "pnlRodapeNotas", ui::Align::alBottom, 30);
    btn_ExportaExcelNotaEntrada = desenho::Botao(this, pnlRodapeNotas, "btn_ExportaExcelNotaEntrada", "Excel",
                                                 "Exportar para Excel", 4, 3, 70, 24);

    grd_NotasEntrada = desenho::Cria<ui::Grid>(this, tsNotasEntrada, "grd_NotasEntrada");
    grd_NotasEntrada->Align = ui::Align::alClient;
    view_NotasEntrada = new ui::GridBandedTableView(this);
    view_NotasEntrada->Name = "view_NotasEntrada";
    view_NotasEntrada->DataSource = DS_Nota_Entrada.get();
    view_NotasEntrada->Editing = false;
    view_NotasEntrada->Inserting = false;
    view_NotasEntrada->Deleting = false;
    view_NotasEntrada->ShowEditButtonsFocusedOnly = true;
    view_NotasEntrada->AddBand("");
    grd_NotasEntrada->ActiveView = view_NotasEntrada;

    struct Col {
        ui::GridBandedColumn* TF_Nota_Entrada_Novo::*membro;
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
    };
    const Col colunas[] = {
        {&TF_Nota_Entrada_Novo::view_NotasEntradaCODIGO_EMPRESA, "CODIGO_EMPRESA", "Emp.", 36, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaCODIGO_MODELO_DOCUMENTO, "CODIGO_MODELO_DOCUMENTO", "Mod.", 36, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaESPECIE, "ESPECIE", "Esp.", 40, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaSERIE, "SERIE", "Série", 40, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaNOTA_ENTRADA, "NOTA_ENTRADA", "Documento", 72, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaDESC_SITUACAO, "DESC_SITUACAO", "Situação", 110, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaDESC_FORMA_EMISSAO, "DESC_FORMA_EMISSAO", "Modo", 70, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaSEQUENCIAL_CATEGORIA_ENTRADA, "SEQUENCIAL_CATEGORIA_ENTRADA",
         "Categoria", 60, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaCODIGO_CLIENTE_FORNECEDOR, "CODIGO_CLIENTE_FORNECEDOR", "Remetente",
         66, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaNOME_CLIENTE_FORNECEDOR, "NOME_CLIENTE_FORNECEDOR", "Razão Social",
         220, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaDATA_EMISSAO, "DATA_EMISSAO", "Emissão", 76, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaDATA_ENTRADA, "DATA_ENTRADA", "Entrada", 76, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaVALOR_TOTAL, "VALOR_TOTAL", "Valor Total", 90, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaCHAVE_ACESSO_NFE, "CHAVE_ACESSO_NFE", "Chave de Acesso", 390, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaCRIACAO, "CRIACAO", "Criação", 150, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaIMPORTADA_D, "IMPORTADA_D", "Importada", 60, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaULTIMO_EVENTO, "ULTIMO_EVENTO", "MDe", 150, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaMultiCte, "MULTICTE", "Multi Cte", 60, true},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaSITUACAO, "SITUACAO", "SITUACAO", 40, false},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaSEQUENCIAL_NOTA_ENTRADA, "SEQUENCIAL_NOTA_ENTRADA",
         "SEQUENCIAL_NOTA_ENTRADA", 60, false},
        {&TF_Nota_Entrada_Novo::view_NotasEntradaMDE, "MDE", "MDE", 60, false},
    };
    for (const Col& c : colunas) {
        const std::string campo = c.campo;
        const std::string nome = "view_NotasEntrada" + std::string(campo == "MULTICTE" ? "MultiCte" : c.campo);
        ui::GridBandedColumn* coluna = view_NotasEntrada->CreateBandedColumn(nome, c.campo, c.titulo, 0);
        coluna->Width = c.largura;
        coluna->Visible = c.visivel;
        coluna->Editing = false;
        this->*(c.membro) = coluna;
    }
    // Amounts read from the right.
    view_NotasEntradaVALOR_TOTAL->Properties.Alignment = ui::Alignment::taRightJustify;

    cxEditRepository1ButtonItem1 = new ui::EditRepositoryItem(this);
    cxEditRepository1ButtonItem1->Name = "cxEditRepository1ButtonItem1";
    cxEditRepository1ButtonItem1->Properties.Kind = ui::EditKind::ButtonEdit;
    cxEditRepository1ButtonItem1->Properties.ReadOnly = true;
    cxEditRepository1ButtonItem1->Properties.Buttons.push_back({"", ui::ButtonKind::bkEllipsis, true, "Histórico de Manifesto"});
    cxEditRepository1ButtonItem1->Properties.OnButtonClick = [this](ui::Component* s, int i) {
        cxEditRepository1ButtonItem1PropertiesButtonClick(s, i);
    };

    view_NotasEntrada->OnCustomDrawCell = [this](ui::GridTableView* v, ui::Canvas& c, ui::CellViewInfo& i, bool& d) {
        view_NotasEntradaCustomDrawCell(v, c, i, d);
    };
    view_NotasEntradaULTIMO_EVENTO->OnGetProperties = [this](ui::GridColumn* s, int r, ui::EditProperties*& p) {
        view_NotasEntradaULTIMO_EVENTOGetProperties(s, r, p);
    };
    view_NotasEntrada->OnDblClick = [this](ui::Component* s) { view_NotasEntradaDblClick(s); };
}

void TF_Nota_Entrada_Novo::CriaAbaImportacao() {
    tsImportacaoXML = new ui::TabSheet(this);
    tsImportacaoXML->Name = "tsImportacaoXML";
    tsImportacaoXML->Caption = "Importação XML";
    tsImportacaoXML->PageControl = pgPrincipal;

    pnlFiltroImportacao = CriaPainel(this, tsImportacaoXML, "pnlFiltroImportacao", ui::Align::alTop, 34);
    lbPeriodoEmissao = desenho::Rotulo(this, pnlFiltroImportacao, "lbPeriodoEmissao", "Período Emissão", 8, 10);
    lbPeriodoEmissao->Width = 90;
    cxDataInicial = CriaData(this, pnlFiltroImportacao, "cxDataInicial", 100, 6);
    cxDataFinal = CriaData(this, pnlFiltroImportacao, "cxDataFinal", 196, 6);
    cbExibiDocumentosImportacaoXmllgnorada = new ui::CheckBox(this);
    cbExibiDocumentosImportacaoXmllgnorada->Parent = pnlFiltroImportacao;
    cbExibiDocumentosImportacaoXmllgnorada->Name = "cbExibiDocumentosImportacaoXmllgnorada";
    cbExibiDocumentosImportacaoXmllgnorada->Caption = "Exibir documentos com importação de XML ignorada";
    cbExibiDocumentosImportacaoXmllgnorada->SetBounds(300, 8, 320, 17);

    pnlRodapeImportacao = CriaPainel(this, tsImportacaoXML, "pnlRodapeImportacao", ui::Align::alBottom, 30);
    auto botao = [this](const char* nome, const char* texto, int left, int width) {
        return desenho::Comando(this, pnlRodapeImportacao, nome, texto, "", left, 3, width, 24);
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos", 4, 110);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos", 118, 110);
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção", 232, 110);
    btnExportaExcel = botao("btnExportaExcel", "Exportar para Excel", 346, 120);
    b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };

    redtResultado = new ui::ColorLog(this);
    redtResultado->Parent = tsImportacaoXML;
    redtResultado->Name = "redtResultado";
    redtResultado->Align = ui::Align::alBottom;
    redtResultado->Height = 83;

    grd_ImportacaoXml = new ui::Grid(this);
    grd_ImportacaoXml->Parent = tsImportacaoXML;
    grd_ImportacaoXml->Name = "grd_ImportacaoXml";
    grd_ImportacaoXml->Align = ui::Align::alClient;
    view_ImportacaoXml = new ui::GridBandedTableView(this);
    view_ImportacaoXml->Name = "view_ImportacaoXml";
    view_ImportacaoXml->DataSource = DS_ImportaXML.get();
    grd_ImportacaoXml->ActiveView = view_ImportacaoXml;
    // The glyph buttons, the legend, the splitter and progress bar, and the
    // handlers of the queue's commands.
    CriaComandosFila();
    CriaComandosImportacao();
}

void TF_Nota_Entrada_Novo::CriaAbaMultiCTE() {
    tsMultiCte = new ui::TabSheet(this);
    tsMultiCte->Name = "tsMultiCte";
    tsMultiCte->Caption = "Multi CTe";
    tsMultiCte->PageControl = pgPrincipal;

    pnlFiltroMultiCTE = CriaPainel(this, tsMultiCte, "pnlFiltroMultiCTE", ui::Align::alTop, 34);
    lbPeriodoEmissaoMultiCTE =
        desenho::Rotulo(this, pnlFiltroMultiCTE, "lbPeriodoEmissaoMultiCTE", "Período Emissão", 8, 10);
    lbPeriodoEmissaoMultiCTE->Width = 90;
    cxDataInicialMultiCTE = CriaData(this, pnlFiltroMultiCTE, "cxDataInicialMultiCTE", 100, 6);
    cxDataFinalMultiCTE = CriaData(this, pnlFiltroMultiCTE, "cxDataFinalMultiCTE", 196, 6);

    grd_MultiCTE = new ui::Grid(this);
    grd_MultiCTE->Parent = tsMultiCte;
    grd_MultiCTE->Name = "grd_MultiCTE";
    grd_MultiCTE->Align = ui::Align::alClient;
    view_MultiCTE = new ui::GridBandedTableView(this);
    view_MultiCTE->Name = "view_MultiCTE";
    view_MultiCTE->DataSource = DS_MultiCTE.get();
    grd_MultiCTE->ActiveView = view_MultiCTE;
    CriaColunasFila();
    CriaComandosMultiCTE();
}

// ---------------------------------------------------------------- datasets

void TF_Nota_Entrada_Novo::CriaConsultas() {
    CriaConsultaNotaEntrada();
    CriaAtualizacaoNotaEntrada();

    Q_Empresa = CriaConsulta(this, "Q_Empresa");
    Q_Empresa->SQL.Add(
        "SELECT /*PRG#1753*/ CODIGO_EMPRESA,\n"
        "       '(' || LPAD(TO_CHAR(CODIGO_EMPRESA), 2, '0') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL,\n"
        "       CGC CNPJ, ID_CNAE CNAE\n"
        "  FROM KORVA_FIS.EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        " UNION ALL\n"
        "SELECT 0, '<Todas>', NULL, NULL FROM DUAL\n"
        " ORDER BY 2");
    DSEmpresa = std::make_unique<db::DataSource>(Q_Empresa);
    DSEmpresa->Name = "DSEmpresa";

    Q_NotaEntradaParametro = CriaConsulta(this, "Q_NotaEntradaParametro");
    Q_NotaEntradaParametro->SQL.Add(
        "SELECT /*PRG#1753*/ MASCARA_NUMERO_DOCUMENTO, PERMITE_VARIAS_ORDENS_COMPRA,\n"
        "       UTILIZA_CONSOLE_DIVERGENCIA\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

    Q_ConfigKorva = CriaConsulta(this, "Q_ConfigKorva");
    Q_ConfigKorva->SQL.Add("SELECT /*PRG#1753*/ CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM KORVA.CONFIG_KORVA");

    qryFluxoEntrada = CriaConsulta(this, "qryFluxoEntrada");
    qryFluxoEntrada->SQL.Add(
        "SELECT /*PRG#1753*/ FLUXO_ENTRADA FROM KORVA_VEN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA");

    Q_BuscaNFOrigem = CriaConsulta(this, "Q_BuscaNFOrigem");
    for (const char* linha :
         {"SELECT /*PRG #1753*/ N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE,",
          "       N.NOTA_COMPLEMENTO, N.SERIE_COMPLEMENTO,",
          "       DECODE(NVL(C.DEVOLUCAO, 0), 0, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) COD_CLI_FOR, C.DEVOLUCAO",
          "  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
          " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
          "   AND N.CODIGO_EMPRESA = :codigo_empresa",
          "   AND N.NOTA_ENTRADA = :nota_complemento",
          "   AND N.SERIE = :serie_complemento",
          "   AND :cli_for = DECODE(NVL(:devolucao, 0), 0, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE)"})
        Q_BuscaNFOrigem->SQL.Add(linha);

    SP_DESCRICAO_SITUACAO_TELAS.DatabaseName = "Data_Base";
    SP_DESCRICAO_SITUACAO_TELAS.Name = "SP_DESCRICAO_SITUACAO_TELAS";
    SP_DESCRICAO_SITUACAO_TELAS.StoredProcName = "KORVA_NFE.DESCRICAO_SITUACAO_TELAS";
    SP_DESCRICAO_SITUACAO_TELAS.Params.CreateParam(db::FieldType::String, "SITUACAO", db::ParamDir::InputOutput);
    SP_DESCRICAO_SITUACAO_TELAS.Params.CreateParam(db::FieldType::String, "COR_LABEL", db::ParamDir::Output);

    Q_ParametrosEDoc = CriaConsulta(this, "Q_ParametrosEDoc");
    Q_ParametrosEDoc->SQL.Add(
        "SELECT /*PRG#1753*/ P.XML_USUARIO, LOWER(P.XML_HOST) XML_HOST, P.XML_PORTA, P.XML_GRUPO,\n"
        "       P.XML_SENHA, P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR,\n"
        "       P.IDENTIFICACAO_AMBIENTE_NFE,\n"
        "       REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '/', ''), '-', '') CNPJ, E.UF,\n"
        "       KORVA_MAT.FUSO_HORARIO_UF(E.UF) FUSO_HORARIO\n"
        "  FROM KORVA_NFE.PARAMETROS P\n"
        " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_MAT.ESTADO U ON U.UF = E.UF\n"
        " WHERE P.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, KORVA.PKG_KORVA.GET_EMPRESA, :CODIGO_EMPRESA)");
    Q_ParametrosEDoc->BeforeOpen = [this](db::Dataset& d) { Q_ParametrosEDocBeforeOpen(d); };

    Q_ImportaXML = CriaConsulta(this, "Q_ImportaXML");
    Q_MultiCTE = CriaConsulta(this, "Q_MultiCTE");
    CriaConsultasFila();
    // The queue's own lookups; their statements come with the queue's commands.
    Q_ParametroMultiCte = CriaConsulta(this, "Q_ParametroMultiCte");
    Q_CNPJDestinatario = CriaConsulta(this, "Q_CNPJDestinatario");
    Q_ConsultaNota = CriaConsulta(this, "Q_ConsultaNota");
    Q_ResultadoDownload = CriaConsulta(this, "Q_ResultadoDownload");
    Q_ResultadoCiencia = CriaConsulta(this, "Q_ResultadoCiencia");
    ParametroDownloadXML = CriaConsulta(this, "ParametroDownloadXML");
    Q_VerificaXML = CriaConsulta(this, "Q_VerificaXML");
    Q_ParametrosNFe = CriaConsulta(this, "Q_ParametrosNFe");
    qryImportaXMLValidaNota = CriaConsulta(this, "qryImportaXMLValidaNota");
    qryImportaXMLValidaRetorno = CriaConsulta(this, "qryImportaXMLValidaRetorno");
    qryImportaXMLValidaDownload = CriaConsulta(this, "qryImportaXMLValidaDownload");
    qryImportaXMLValidaMatriz = CriaConsulta(this, "qryImportaXMLValidaMatriz");
    qryImportaXMLValidaArquivo = CriaConsulta(this, "qryImportaXMLValidaArquivo");
    DS_ImportaXML = std::make_unique<db::DataSource>(Q_ImportaXML);
    DS_ImportaXML->Name = "DS_ImportaXML";
    DS_MultiCTE = std::make_unique<db::DataSource>(Q_MultiCTE);
    DS_MultiCTE->Name = "DS_MultiCTE";
}

void TF_Nota_Entrada_Novo::CriaConsultaNotaEntrada() {
    Q_Nota_Entrada = CriaConsulta(this, "Q_Nota_Entrada");
    Q_Nota_Entrada->CachedUpdates = true;
    // The register lists every invoice of the period: its grid shows the
    // first row as soon as the query finds it.
    Q_Nota_Entrada->LazyFirstPacket = true;
    Q_Nota_Entrada->SQL.BeginUpdate();
    for (const char* linha : kSQLNotaEntrada) Q_Nota_Entrada->SQL.Add(linha);
    Q_Nota_Entrada->SQL.EndUpdate();
    Q_Nota_Entrada->ParamByName("CHAVE").DataType = db::FieldType::Float;
    Q_Nota_Entrada->ParamByName("DATA_INICIAL").DataType = db::FieldType::Date;
    Q_Nota_Entrada->ParamByName("DATA_FINAL").DataType = db::FieldType::Date;
    Q_Nota_Entrada->ParamByName("ELIMINAR_FILTRO_DATA").DataType = db::FieldType::Integer;
    Q_Nota_Entrada->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
    for (const CaixaSituacao& c : kCaixasSituacao)
        Q_Nota_Entrada->ParamByName(c.parametro).DataType = db::FieldType::String;
    Q_Nota_Entrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA").DataType = db::FieldType::Float;
    Q_Nota_Entrada->UpdateObject = &Upd_Nota_Entrada;
    Q_Nota_Entrada->BeforeOpen = [this](db::Dataset& d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada->AfterOpen = [this](db::Dataset& d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada->AfterScroll = [this](db::Dataset& d) { Q_Nota_EntradaAfterScroll(d); };
    DS_Nota_Entrada = std::make_unique<db::DataSource>(Q_Nota_Entrada);
    DS_Nota_Entrada->Name = "DS_Nota_Entrada";
}

void TF_Nota_Entrada_Novo::CriaAtualizacaoNotaEntrada() {
    Upd_Nota_Entrada.Name = "Upd_Nota_Entrada";
    std::string colunas, valores;
    for (const ColunaGravada& c : kColunasGravadas) {
        if (!colunas.empty()) {
            colunas += ", ";
            valores += ", ";
        }
        colunas += c.nome;
        valores += ValorGravado(c.nome, c.regra);
    }
    Upd_Nota_Entrada.InsertSQL.Add("INSERT /*PRG #1753*/ INTO KORVA_MAT.NOTA_ENTRADA");
    Upd_Nota_Entrada.InsertSQL.Add("  (" + colunas + ")");
    Upd_Nota_Entrada.InsertSQL.Add("VALUES");
    Upd_Nota_Entrada.InsertSQL.Add("  (" + valores + ")");

    Upd_Nota_Entrada.ModifySQL.Add("UPDATE /*PRG #1753*/ KORVA_MAT.NOTA_ENTRADA SET");
    std::vector<std::string> atribuicoes;
    for (const ColunaGravada& c : kColunasGravadas) {
        const std::string nome = c.nome;
        if (nome == "SEQUENCIAL_NOTA_ENTRADA" || nome == "SENHA" || nome == "VOUCHER" || nome == "VOUCHER_UTILIZADO")
            continue;
        std::string valor;
        if (nome == "VALOR_TOTAL" || nome == "VALOR_RESSARCIMENTO")
            valor = ValorGravado(nome, Nulo::NuloZero);
        else if (nome == "CODIGO_FORNECEDOR")
            valor = ":CODIGO_FORNECEDOR";
        else if (nome == "CHAVE_ACESSO_NFE")
            // A key the category prints itself, or one read from the XML, stays as stored.
            valor = "CASE WHEN NVL(:IMPRIME_NOTA, 0) = 0 AND NVL(:IMPORTADA, 0) <> 1 THEN :CHAVE_ACESSO_NFE"
                    " ELSE CHAVE_ACESSO_NFE END";
        else
            valor = ValorGravado(nome, c.regra);
        atribuicoes.push_back("  " + nome + " = " + valor);
    }
    for (const char* nome : kColunasSoAlteracao) atribuicoes.push_back(std::string("  ") + nome + " = :" + nome);
    for (size_t i = 0; i < atribuicoes.size(); ++i)
        Upd_Nota_Entrada.ModifySQL.Add(atribuicoes[i] + (i + 1 < atribuicoes.size() ? "," : ""));
    Upd_Nota_Entrada.ModifySQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");

    Upd_Nota_Entrada.DeleteSQL.Add("DELETE /*PRG #1753*/ FROM KORVA_MAT.NOTA_ENTRADA");
    Upd_Nota_Entrada.DeleteSQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
}

// ---------------------------------------------------------------- helpers

double TF_Nota_Entrada_Novo::CodigoEmpresaCombo() {
    rtl::Variant k = Combo_Empresa->KeyValue();
    return k.IsNullOrEmpty() ? 0.0 : k.AsFloat();
}

double TF_Nota_Entrada_Novo::EmpresaDoRegistro() {
    double codigo = CodigoEmpresaCombo();
    if (codigo <= 0) {
        rtl::Variant atual = EmpresaAtual();
        codigo = atual.IsNullOrEmpty() ? 0.0 : atual.AsFloat();
    }
    return codigo;
}

void TF_Nota_Entrada_Novo::AbreParametrosNotaEntrada(double empresa) {
    Q_NotaEntradaParametro->Close();
    Q_NotaEntradaParametro->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_NotaEntradaParametro->Open();
}

ui::TColor TF_Nota_Entrada_Novo::CorSituacao(const std::string& situacao) const {
    for (const CaixaSituacao& c : kCaixasSituacao)
        if (situacao == c.situacao) return (this->*(c.caixa))->Font.Color();
    return ui::clBlack;
}

void TF_Nota_Entrada_Novo::ExecutaNotaSuprimento(int modo) {
    // Committed only when no transaction is open: the host's stays the host's.
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    db::Query bloco("Data_Base");
    bloco.SQL.Add("Begin ");
    bloco.SQL.Add("  Korva_mat.pkg_nota_entrada.set_nota_suprimento(" + std::to_string(modo) + ");");
    bloco.SQL.Add("End;");
    bloco.ExecSQL();
    transacao.Confirma();
}

// ---------------------------------------------------------------- form events

void TF_Nota_Entrada_Novo::FormCreate(ui::Component* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    vAtivaCadNotaEntrada = true;
    rtl::Variant ativa = BuscaConfiguracao("ATIVA_NOTA_ENTRADA_UNIFICADA");
    if (!ativa.IsNullOrEmpty() && ativa.AsFloat() == 0) {
        vAtivaCadNotaEntrada = false;
        ui::MessageDlg(
            "É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro "
            "\"Ativa Nota de Entrada Unificada\" nas Configurações do Sistema!\" ",
            ui::MsgDlgType::mtError, ui::mbOK);
        ui::Application->PostClose(this);
    } else {
        SQLOriginalNotaEntrada = Q_Nota_Entrada->SQL.Text();
        SQLOriginalImportaXML = Q_ImportaXML->SQL.Text();
        SQLOriginalMultiCTE = Q_MultiCTE->SQL.Text();
        MainTable = Q_Nota_Entrada;
        CriaEditorDoRegistro(this);
        // The XML source dialog comes with the XML import's folder.
        F_Dados_XML_Novo = NovoDialogoDadosXml(this);
    }

    if (!Q_Empresa->Active()) Q_Empresa->Open();
    double empresa = Q_Empresa->IsEmpty() ? 0.0 : Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat();
    if (empresa <= 0) {
        rtl::Variant atual = EmpresaAtual();
        empresa = atual.IsNullOrEmpty() ? 0.0 : atual.AsFloat();
    }
    AbreParametrosNotaEntrada(empresa);
    // Without the console its boxes go, and the boxes after them close up.
    const bool console = Q_NotaEntradaParametro->FieldByName("UTILIZA_CONSOLE_DIVERGENCIA").AsInteger() == 1;
    int lugar = 0;
    for (const CaixaSituacao& c : kCaixasSituacao) {
        ui::CheckBox* caixa = this->*(c.caixa);
        caixa->Visible = console || !c.console;
        if (caixa->Visible()) caixa->Left = kCaixasSituacao[lugar++].left;
    }
    Q_Empresa->Close();
    Q_NotaEntradaParametro->Close();
}

void TF_Nota_Entrada_Novo::FormShow(ui::Component* Sender) {
    vLimpaMemo = true;
    if (vAtivaCadNotaEntrada) {
        vAtivaModoDesenvolvedor = false;
        OrdenaBotoesBarra(ToolBar1);
        pgPrincipal->ActivePage = tsNotasEntrada;
        lbEmitente->Visible = false;
        btnPesquisaEmitente->Visible = false;
        Word_Search->Width = 280;
        ComboCampo->ItemIndex = 0;

        const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
        DataInicialEd->Date = hoje - 60;
        DataFinalEd->Date = hoje;
        cxDataInicial->Date = hoje;
        cxDataFinal->Date = hoje;
        cxDataInicialMultiCTE->Date = hoje;
        cxDataFinalMultiCTE->Date = hoje;

        Q_ConfigKorva->Close();
        Q_ConfigKorva->Open();
        vCalculoFaturamento = Q_ConfigKorva->FieldByName("CALCULO_FATURAMENTO").AsString();

        for (const CaixaSituacao& c : kCaixasSituacao) {
            ui::CheckBox* caixa = this->*(c.caixa);
            SP_DESCRICAO_SITUACAO_TELAS.ParamByName("SITUACAO").SetAsString(c.letraTelas);
            SP_DESCRICAO_SITUACAO_TELAS.ParamByName("COR_LABEL").Clear();
            SP_DESCRICAO_SITUACAO_TELAS.ExecProc();
            caixa->Caption = SP_DESCRICAO_SITUACAO_TELAS.ParamByName("SITUACAO").AsString();
            ui::TColor cor;
            if (ui::TryStringToColor(SP_DESCRICAO_SITUACAO_TELAS.ParamByName("COR_LABEL").AsString(), cor))
                caixa->Font.Color = cor;
        }

        Q_Empresa->Close();
        Q_Empresa->Open();
        Combo_Empresa->SetKeyValue(EmpresaAtual());

        Q_Nota_Entrada->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresaCombo());
        for (const CaixaSituacao& c : kCaixasSituacao)
            Q_Nota_Entrada->ParamByName(c.parametro).SetAsString(c.marcada ? "S" : "N");
        Q_Nota_Entrada->ParamByName("CHAVE").SetAsFloat(0);
        // Unset is null, not missing: the period applies, no single invoice.
        Q_Nota_Entrada->ParamByName("ELIMINAR_FILTRO_DATA").Clear();
        Q_Nota_Entrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA").Clear();
        Q_Nota_Entrada->ParamByName("DATA_INICIAL").SetAsDate(rtl::DateOf(DataInicialEd->Date()));
        Q_Nota_Entrada->ParamByName("DATA_FINAL").SetAsDate(rtl::DateOf(DataFinalEd->Date()));

        TF_EntryGrid2::FormShow(Sender);

        ExecutaNotaSuprimento(1);

        qryFluxoEntrada->Close();
        db::Param& empresaFluxo = qryFluxoEntrada->ParamByName("P_CODIGO_EMPRESA");
        empresaFluxo.DataType = db::FieldType::Float;
        if (Q_Nota_Entrada->IsEmpty())
            empresaFluxo.Clear();
        else
            empresaFluxo.Value = Q_Nota_Entrada->FieldByName("CODIGO_EMPRESA").Value();
        qryFluxoEntrada->Open();
        vFluxoEntrada = qryFluxoEntrada->FieldByName("FLUXO_ENTRADA").AsString();

        db::Query parametros("Data_Base");
        parametros.SQL.SetText(
            "SELECT /*PRG#1753*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR,"
            " NVL(ATIVAR_INTEGRACAO_MULTI_CTE,0) ATIVAR_INTEGRACAO_MULTI_CTE\n"
            "  FROM KORVA_VEN.PARAMETROS\n"
            " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
        parametros.ParamByName("CODIGO_EMPRESA").Value = EmpresaAtual();
        parametros.ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
        parametros.Open();
        utiliza_nfe = parametros.FieldByName("UTILIZA_NFE").AsInteger();
        tipo_ambiente = parametros.FieldByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger();
        tipo_emissor = parametros.FieldByName("TIPO_EMISSOR").AsInteger();
        tsMultiCte->TabVisible = parametros.FieldByName("ATIVAR_INTEGRACAO_MULTI_CTE").AsInteger() == 1;
    }
    btnIgnorarImportacao->Visible = !cbExibiDocumentosImportacaoXmllgnorada->Checked();
    btnDesfazerIgnorarImportacao->Visible = cbExibiDocumentosImportacaoXmllgnorada->Checked();
    SP_DESCRICAO_SITUACAO_TELAS.Close();
}

void TF_Nota_Entrada_Novo::FormClose(ui::Component*, ui::CloseAction&) {
    for (db::Query* q : {Q_BuscaNFOrigem, Q_ConfigKorva, Q_ConsultaNota, Q_CNPJDestinatario, Q_Empresa,
                         qryFluxoEntrada, Q_ImportaXML, Q_MultiCTE, Q_Nota_Entrada, Q_NotaEntradaParametro})
        q->Close();
}

void TF_Nota_Entrada_Novo::FormDestroy(ui::Component* Sender) {
    if (!vAtivaCadNotaEntrada) return;
    TF_EntryGrid2::FormDestroy(Sender);
    ExecutaNotaSuprimento(0);
    LiberaEditorDoRegistro();
    if (F_Dados_XML_Novo) {
        ui::Form* dialogo = F_Dados_XML_Novo;
        F_Dados_XML_Novo = nullptr;
        dialogo->Free();
    }
}

// ---------------------------------------------------------------- dataset events

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeOpen(db::Dataset&) {
    // The parameters keep their values through the switching.
    const bool semChave = Q_Nota_Entrada->ParamByName("CHAVE").IsNull() ||
                          Q_Nota_Entrada->ParamByName("CHAVE").AsFloat() == 0;
    AlternaTrechosSQL(*Q_Nota_Entrada, {"DATA"}, false);
    if (semChave)
        AlternaTrechosSQL(*Q_Nota_Entrada, {"DATA"}, true);
    else
        AlternaTrechosSQL(*Q_Nota_Entrada, {"CHAVE"}, true);
    db::Param& sequencial = Q_Nota_Entrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA");
    sequencial.ParamType = db::ParamDir::Input;
    sequencial.DataType = db::FieldType::Float;
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(db::Dataset&) {
    if (!Q_ConfigKorva->Active()) Q_ConfigKorva->Open();
    AbreParametrosNotaEntrada(EmpresaDoRegistro());
    for (const char* campo : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI",
                              "VALOR_SERVICO", "VALOR_TITULO", "VALOR_FCP_ST", "VALOR_TOTAL_IBS", "VALOR_TOTAL_CBS"})
        if (db::Field* f = Q_Nota_Entrada->FindField(campo)) f->DisplayFormat = kFormatoValor;
    for (const char* campo : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        if (db::Field* f = Q_Nota_Entrada->FindField(campo)) f->DisplayFormat = ",0.00";
    if (db::Field* f = Q_Nota_Entrada->FindField("CHAVE_ACESSO_NFE")) f->EditMask = kEditMaskChave;
    if (Q_ConfigKorva->FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860) {
        const std::string mascara = Q_NotaEntradaParametro->FieldByName("MASCARA_NUMERO_DOCUMENTO").AsString();
        if (db::Field* f = Q_Nota_Entrada->FindField("NOTA_ENTRADA")) {
            f->DisplayFormat = mascara;
            f->EditMask = mascara;
        }
    }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterScroll(db::Dataset&) {
    EditorDoRegistro* editor = EditorAberto();
    if (!editor || !Q_Nota_Entrada->Active()) return;
    db::Field* importada = Q_Nota_Entrada->FindField("IMPORTADA");
    editor->MostraChaveImportada(importada && !Q_Nota_Entrada->IsEmpty() &&
                                                      importada->AsInteger() == 1);
}

void TF_Nota_Entrada_Novo::Q_ParametrosEDocBeforeOpen(db::Dataset&) {
    db::Param& p = Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA");
    p.DataType = db::FieldType::Float;
    p.Value = CodigoEmpresaCombo();
}

// ---------------------------------------------------------------- tabs and list

void TF_Nota_Entrada_Novo::pgPrincipalChange(ui::Component*) {
    ui::TabSheet* aba = pgPrincipal->ActivePage();
    const bool filaVazia = !Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty();
    if (aba == tsNotasEntrada || aba == tsMultiCte || (aba == tsImportacaoXML && filaVazia)) btnLocaliza->Click();
    const bool notas = pgPrincipal->ActivePage() == tsNotasEntrada;
    for (ui::Control* b : {static_cast<ui::Control*>(B_Novo), static_cast<ui::Control*>(B_Altera),
                           static_cast<ui::Control*>(B_Exclui), static_cast<ui::Control*>(B_Filtro),
                           static_cast<ui::Control*>(BtneDoc)})
        b->Enabled = notas;
}

void TF_Nota_Entrada_Novo::view_NotasEntradaCustomDrawCell(ui::GridTableView*, ui::Canvas& ACanvas,
                                                           ui::CellViewInfo& AViewInfo, bool&) {
    ACanvas.Font.Color = ui::clBlack;
    ACanvas.Font.Style = 0;
    rtl::Variant situacao = AViewInfo.GridRecord.ValueOf("SITUACAO");
    ACanvas.Font.Color = CorSituacao(situacao.IsNullOrEmpty() ? std::string() : situacao.AsString());
    if (AViewInfo.GridRecord.Selected) {
        ACanvas.Brush.Color = ui::clNavy;
        ACanvas.Font.Color = ui::clWhite;
    }
    ACanvas.FillRect(AViewInfo.Bounds);
}

void TF_Nota_Entrada_Novo::view_NotasEntradaULTIMO_EVENTOGetProperties(ui::GridColumn* Sender, int ARecord,
                                                                       ui::EditProperties*& AProperties) {
    auto texto = [&](const char* campo) {
        rtl::Variant v = Sender->GridView()->Value(ARecord, Sender->GridView()->ColumnByFieldName(campo));
        return v.IsNullOrEmpty() ? std::string() : v.AsString();
    };
    if (texto("IMPORTADA_D") == "Sim" || texto("MDE") == "Sim/Confirmado")
        AProperties = &cxEditRepository1ButtonItem1->Properties;
    else
        AProperties = &Sender->Properties;
}

void TF_Nota_Entrada_Novo::view_NotasEntradaDblClick(ui::Component*) { B_Altera->Click(); }

void TF_Nota_Entrada_Novo::b_SelecionarTodosClick(ui::Component*) { MarcarTodosImportacao(1); }

// ---------------------------------------------------------------- Multi-CTe tab

RegistroMultiCTe TF_Nota_Entrada_Novo::MultiCTeDoRegistro() {
    RegistroMultiCTe r;
    r.dono = this;
    r.tela = this;
    r.filtro = pnlFiltroMultiCTE;
    r.grade = view_MultiCTE;
    r.multiCTe = Q_MultiCTE;
    r.parametro = Q_ParametroMultiCte;
    r.parametrosEDoc = Q_ParametrosEDoc;
    r.notaEntrada = Q_Nota_Entrada;
    r.campo = ComboCampo;
    r.operador = ComboOperador;
    r.pesquisa = Word_Search;
    r.empresaDoRegistro = [this] { return EmpresaDoRegistro(); };
    r.localiza = [this] { btnLocalizaClick(this); };
    r.mostraAba = [this](bool notas) { pgPrincipal->SelectPage(notas ? tsNotasEntrada : tsImportacaoXML); };
    r.alteraNota = [this] { B_AlteraClick(B_Altera); };
    r.preparaImportacao = [this](const std::vector<std::string>& xml, const std::string& especie) {
        PreparaImportacaoCTe(xml, especie);
    };
    r.validaTipoXml = [this](const std::vector<std::string>& xml, const std::string& especie, std::string& versao) {
        ValidaTipoXml(xml, especie, versao);
    };
    r.codEmpresa = &codEmpresa;
    r.idRetornoImportacao = &idRetornoImportacao;
    r.idCategoria = &id_categoria_MultiCTe;
    r.btnPosicionar = &btnPosicinarInconcistencia;
    r.btnImportar = &btnImportarMultiCTE;
    r.gerandoNota = &pnlGerandoNota;
    return r;
}

void TF_Nota_Entrada_Novo::CriaComandosMultiCTE() {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    CriaComandosMultiCTe(r);
}

void TF_Nota_Entrada_Novo::GravaLogErroMultiCTE(int FProtocoloIntegracao, const std::string& FMessage) {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    GravaLogErroMultiCTe(r, FProtocoloIntegracao, FMessage);
}

void TF_Nota_Entrada_Novo::NotificarErroMultiCTE(ui::Component*, const std::exception& E) {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    NotificaErroMultiCTe(r, E);
}

void TF_Nota_Entrada_Novo::btnImportarMultiCTEClick(ui::Component*) {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    ImportaMultiCTe(r);
}

void TF_Nota_Entrada_Novo::ImportaCTe(const rtl::Variant& CodigoEmpresa, const std::string& Chave, const std::string&) {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    ImportaCTeMultiCTe(r, CodigoEmpresa, Chave);
}

void TF_Nota_Entrada_Novo::view_MultiCTEDblClick(ui::Component* Sender) { btnPosicinarInconcistenciaClick(Sender); }

void TF_Nota_Entrada_Novo::btnPosicinarInconcistenciaClick(ui::Component*) {
    RegistroMultiCTe r = MultiCTeDoRegistro();
    PosicionaInconsistenciaMultiCTe(r);
}

}  // namespace korva
