// The TX2 of one MDF-e (see U_eDocTX2MDFe.h). Each section is one tag
// query over the manifest's tables whose column aliases are the layout's
// field names (unquoted: the server returns them in upper case) and whose
// last column is a key that is not written; each row is one block.
// Amounts go through the server's masks with the decimal point of the
// layout; texts stay as typed.
#include "edoc/common/U_eDocTX2MDFe.h"

#include <cmath>
#include <memory>
#include <string>

#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// An amount in the layout's form: the mask, trimmed, with a decimal point.
#define MDFE_VALOR(expr, mascara) "TRIM(REPLACE(TO_CHAR(" expr ", '" mascara "'), ',', '.'))"
#define MDFE_FM2(expr) MDFE_VALOR(expr, "FM99999999990.00")

const char* const kSqlTagsMDFe =
    "SELECT '3.00' versao_2, 'MDFe' || M.CHAVE_ACESSO id_3,"
    "       LPAD(TO_CHAR(M.EMITENTE_UF_CODIGO_IBGE), 2, '0') cUF_5,"
    "       M.TIPO_AMBIENTE tpAmb_6, M.TIPO_EMITENTE tpEmit_7,"
    "       DECODE(M.TIPO_TRANSPORTADOR, 'ETC', 1, 'TAC', 2, 'CTC', 3) tpTransp_20,"
    "       LPAD(M.MODELO_CODIGO_DOCUMENTO, 2, '0') mod_8, M.SERIE serie_9, M.NUMERO_MDFE nMDF_10,"
    "       LPAD(TO_CHAR(M.ID_MDFE), 8, '0') cMDF_11, M.CHAVE_ACESSO_DIGITO cDV_12,"
    "       M.MODALIDADE_TRANSPORTE modal_13,"
    "       KORVA_MAT.DATA_HORA_UF(M.DATA_EMISSAO, M.EMITENTE_UF) dhEmi_14,"
    "       M.FORMA_EMISSAO tpEmis_15, M.PROCESSO_EMISSAO procEmi_16, M.PROCESSO_EMISSAO_VERSAO verProc_17,"
    "       M.UF_CARREGAMENTO_INICIAL UFIni_18, M.UF_DESCARREGAMENTO_FINAL UFFim_19,"
    "       M.EMITENTE_CNPJ CNPJ_26, M.EMITENTE_INSCRICAO_ESTADUAL IE_27, M.EMITENTE_RAZAO_SOCIAL xNome_28,"
    "       M.EMITENTE_NOME_FANTASIA xFant_29, M.EMITENTE_ENDERECO xLgr_31, M.EMITENTE_ENDERECO_NUMERO nro_32,"
    "       M.EMITENTE_COMPLEMENTO xCpl_33, M.EMITENTE_BAIRRO xBairro_34,"
    "       LPAD(TO_CHAR(M.EMITENTE_MUNICIPIO_CODIGO), 7, '0') cMun_35, M.EMITENTE_MUNICIPIO_NOME xMun_36,"
    "       KORVA.SO_NUMERO(M.EMITENTE_CEP) CEP_37, M.EMITENTE_UF UF_38, M.EMITENTE_FONE fone_39,"
    "       M.EMITENTE_EMAIL email_40,"
    // The modal's layout version: the road modal of this layout is 3.00.
    "       '3.00' versaoModal_42,"
    "       CASE WHEN NVL(M.TOTAL_QUANTIDADE_CTE, 0) <> 0 THEN M.TOTAL_QUANTIDADE_CTE END qCTe_69,"
    "       CASE WHEN NVL(M.TOTAL_QUANTIDADE_CT, 0) <> 0 THEN M.TOTAL_QUANTIDADE_CT END qCT_70,"
    "       CASE WHEN NVL(M.TOTAL_QUANTIDADE_NFE, 0) <> 0 THEN M.TOTAL_QUANTIDADE_NFE END qNFe_71,"
    "       CASE WHEN NVL(M.TOTAL_QUANTIDADE_NF, 0) <> 0 THEN M.TOTAL_QUANTIDADE_NF END qNF_72,"
    "       " MDFE_VALOR("M.TOTAL_VALOR_MERCADORIA_TRANSP", "fm999999990.00") " vCarga_73,"
    "       M.TOTAL_UNIDADE_MEDIDA_CARGA cUnid_74,"
    "       " MDFE_VALOR("M.TOTAL_PESO_BRUTO_CARGA + 0.0001", "999999990.0000") " qCarga_75,"
    "       M.INFORMACAO_FISCO infAdFisco_79, M.INFORMACAO_COMPLEMENTAR infCpl_80,"
    "       LPAD(TO_CHAR(M.TIPO_CARGA), 2, '0') tpCarga_200, M.PRODUTO_PREDOMINANTE xProd_201, M.CEAN cEAN_202,"
    "       KORVA.SO_NUMERO(CF.CODIGO_NCM) NCM_203, KORVA.SO_NUMERO(M.CEP_INICIAL) CEP_204,"
    "       KORVA.SO_NUMERO(M.CEP_FINAL) CEP_207,"
    "       PN.CNPJ_RESP_TECNICO CNPJ_179, PN.NOME_RESP_TECNICO XCONTATO_180, PN.EMAIL_RESP_TECNICO EMAIL_181,"
    "       PN.FONE_RESP_TECNICO FONE_182,"
    "       CASE WHEN NVL(PN.ENVIA_HASH_RESP_TECNICO, 0) = 1 THEN PN.ID_CSRT_RESP_TECNICO END idCSRT_183,"
    "       CASE WHEN NVL(PN.ENVIA_HASH_RESP_TECNICO, 0) = 1 THEN :hashCSRT END hashCSRT_184,"
    "       M.ID_MDFE"
    "  FROM KORVA_FIS.V_MDFE M"
    "  JOIN KORVA_NFE.PARAMETROS PN ON PN.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
    "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL"
    " WHERE M.ID_MDFE = :ID_MDFE";

const char* const kSqlMunicipioCarregamento =
    "SELECT DISTINCT LPAD(TO_CHAR(L.MUNICIPIO_CODIGO), 7, '0') cMunCarrega_21,"
    "       SUBSTR(L.MUNICIPIO_NOME, 1, 60) xMunCarrega_22, L.ID_MDFE"
    "  FROM KORVA_FIS.MDFE_LOCAL_CARREGAMENTO L WHERE L.ID_MDFE = :ID_MDFE ORDER BY 1, 2";

const char* const kSqlPercurso =
    "SELECT P.UF UFPer_24, P.ID_MDFE_UF_PERCURSO FROM KORVA_FIS.MDFE_UF_PERCURSO P"
    " WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_UF_PERCURSO";

const char* const kSqlMunicipioDescarga =
    "SELECT C.CODIGO_MUNICIPIO_IBGE cMunDescarga_46, MAX(C.DESCRICAO) xMunDescarga_47, MAX(D.ID_MDFE) ID_MDFE"
    "  FROM KORVA_FIS.MDFE_DOCUMENTO D JOIN KORVA_FIN.CIDADE C ON C.CODIGO_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID"
    " WHERE D.ID_MDFE = :ID_MDFE GROUP BY C.CODIGO_MUNICIPIO_IBGE ORDER BY C.CODIGO_MUNICIPIO_IBGE";

// The documents of one unloading city, of one kind.
#define MDFE_DOCUMENTOS(campos, juncoes, tipo)                                                          \
    "SELECT " campos ", D.ID_MDFE_DOCUMENTO"                                                         \
    "  FROM KORVA_FIS.MDFE_DOCUMENTO D"                                                               \
    "  JOIN KORVA_FIN.CIDADE C ON C.CODIGO_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID" juncoes             \
    " WHERE D.ID_MDFE = :ID_MDFE AND C.CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO_IBGE AND D.MODELO_TIPO = " tipo \
    " ORDER BY D.ID_MDFE_DOCUMENTO"

const char* const kSqlCTe = MDFE_DOCUMENTOS("NVL(T.CHAVE_ACESSO, D.CHAVE_ACESSO) chCTe_49",
                                            " LEFT JOIN KORVA_FIS.CTE T ON T.ID_CTE = D.ID_CTE", "1");
const char* const kSqlCT = MDFE_DOCUMENTOS(
    "D.NUMERO_DOCUMENTO nCT_52, D.SERIE serie_53, TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') dEmi_55,"
    " " MDFE_VALOR("D.VALOR_TOTAL_CARGA", "fm999999990.00") " vCarga_56",
    "", "2");
const char* const kSqlNFe = MDFE_DOCUMENTOS(
    "NVL(N.CHAVE_ACESSO, D.CHAVE_ACESSO) chNFe_58,"
    " CASE WHEN N.FORMA_EMISSAO = 5 THEN N.CHAVE_ACESSO_CONTINGENCIA END SegCodBarra_59",
    " LEFT JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL", "3");
const char* const kSqlNF = MDFE_DOCUMENTOS(
    "D.EMITENTE_CNPJ CNPJ_61, C.UF UF_62, D.NUMERO_DOCUMENTO nNF_63, D.SERIE serie_64,"
    " TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') dEmi_65, " MDFE_VALOR("D.VALOR_TOTAL_CARGA", "fm999999990.00") " vNF_66,"
    " D.EMITENTE_PIN_SUFRAMA PIN_67",
    "", "4");

const char* const kSqlLacre =
    "SELECT L.LACRE nLacre_77, L.ID_MDFE_LACRE FROM KORVA_FIS.MDFE_LACRE L WHERE L.ID_MDFE = :ID_MDFE"
    " ORDER BY L.ID_MDFE_LACRE";

// The owner fields of a vehicle, written only when another owns it.
#define MDFE_OUTRO(n) "NVL(TO_CHAR(M.VEICULO" n "_OUTRO_PROPRIETARIO), '0') <> '0'"

const char* const kSqlRodo =
    "SELECT LPAD(M.RNTRC, 8, '0') RNTRC_rodo_2, M.VEICULO1_CODIGO cInt_rodo_5, M.VEICULO1_PLACA placa_rodo_6,"
    "       M.VEICULO1_TARA tara_rodo_7, M.VEICULO1_CAPACIDADEKG capKG_rodo_8, M.VEICULO1_CAPACIDADEM3 capM3_rodo_9,"
    "       CASE WHEN " MDFE_OUTRO("1") " AND M.VEICULO1_PROPRIETARIO_TIPO = 'F'"
    "            THEN M.VEICULO1_PROPRIETARIO_CPF_CNPJ END CPF_rodo_28,"
    "       CASE WHEN " MDFE_OUTRO("1") " AND M.VEICULO1_PROPRIETARIO_TIPO = 'J'"
    "            THEN M.VEICULO1_PROPRIETARIO_CPF_CNPJ END CNPJ_rodo_29,"
    "       CASE WHEN " MDFE_OUTRO("1") " THEN LPAD(M.VEICULO1_PROPRIETARIO_RNTC, 8, '0') END RNTRC_rodo_11,"
    "       CASE WHEN " MDFE_OUTRO("1") " THEN M.VEICULO1_PROPRIETARIO_NOME END xNome_rodo_30,"
    "       CASE WHEN " MDFE_OUTRO("1") " THEN M.VEICULO1_PROPRIETARIO_IE END IE_rodo_31,"
    "       CASE WHEN " MDFE_OUTRO("1") " THEN M.VEICULO1_PROPRIETARIO_UF END UF_rodo_32,"
    "       CASE WHEN " MDFE_OUTRO("1") " THEN '2' END tpProp_33,"
    "       M.VEICULO1_TIPO_RODADO tpRod_rodo_34, M.VEICULO1_TIPO_CARROCERIA tpCar_rodo_35, M.VEICULO1_UF UF_rodo_36,"
    "       CASE WHEN NVL(:NT_2021_001, 0) <> 0 THEN"
    "            (SELECT LPAD(TO_CHAR(MAX(V.COMBINACAO_VEICULAR)), 2, '0') FROM KORVA_FIS.MDFE_VALE_PEDAGIO V"
    "              WHERE V.ID_MDFE = M.ID_MDFE) END CATEGCOMBVEIC_RODO_213,"
    "       M.ID_MDFE"
    "  FROM KORVA_FIS.V_MDFE M WHERE M.ID_MDFE = :ID_MDFE";

// A complete CIOT: both its code and its responsible.
#define MDFE_CIOT_COMPLETO "C.REGISTRO_CIOT IS NOT NULL AND C.CNPJ_RESPONSAVEL_CIOT IS NOT NULL"

const char* const kSqlCiot =
    "SELECT LPAD(C.REGISTRO_CIOT, 12, '0') CIOT_rodo_3, C.CNPJ_RESPONSAVEL_CIOT CNPJ_rodo_161, C.ID_MDFE_CIOT"
    "  FROM KORVA_FIS.MDFE_CIOT C WHERE C.ID_MDFE = :ID_MDFE AND " MDFE_CIOT_COMPLETO " ORDER BY C.ID_MDFE_CIOT";

const char* const kSqlCondutor =
    "SELECT C.NOME xNome_rodo_13, C.CPF CPF_rodo_14, C.ID_MDFE_MOTORISTA FROM KORVA_FIS.MDFE_MOTORISTA C"
    " WHERE C.ID_MDFE = :ID_MDFE ORDER BY C.ID_MDFE_MOTORISTA";

// One trailer: vehicle n of the manifest, present when it has a code.
#define MDFE_REBOQUE(n)                                                                                   \
    "SELECT M.VEICULO" n "_CODIGO cInt_rodo_16, M.VEICULO" n "_PLACA placa_rodo_17,"                       \
    "       M.VEICULO" n "_TARA tara_rodo_18, M.VEICULO" n "_CAPACIDADEKG capKG_rodo_19,"                   \
    "       M.VEICULO" n "_CAPACIDADEM3 capM3_rodo_20,"                                                     \
    "       CASE WHEN " MDFE_OUTRO(n) " AND M.VEICULO" n "_PROPRIETARIO_TIPO = 'F'"                         \
    "            THEN M.VEICULO" n "_PROPRIETARIO_CPF_CNPJ END CPF_rodo_37,"                                \
    "       CASE WHEN " MDFE_OUTRO(n) " AND M.VEICULO" n "_PROPRIETARIO_TIPO = 'J'"                         \
    "            THEN M.VEICULO" n "_PROPRIETARIO_CPF_CNPJ END CNPJ_rodo_38,"                               \
    "       CASE WHEN " MDFE_OUTRO(n) " THEN LPAD(M.VEICULO" n "_PROPRIETARIO_RNTC, 8, '0') END RNTRC_rodo_22," \
    "       CASE WHEN " MDFE_OUTRO(n) " THEN M.VEICULO" n "_PROPRIETARIO_NOME END xNome_rodo_39,"            \
    "       CASE WHEN " MDFE_OUTRO(n) " THEN M.VEICULO" n "_PROPRIETARIO_IE END IE_rodo_40,"                 \
    "       CASE WHEN " MDFE_OUTRO(n) " THEN M.VEICULO" n "_PROPRIETARIO_UF END UF_rodo_41,"                 \
    "       CASE WHEN " MDFE_OUTRO(n) " THEN '2' END tpProp_42,"                                           \
    "       M.VEICULO" n "_TIPO_CARROCERIA tpCar_rodo_43, M.VEICULO" n "_UF UF_rodo_44, " n " VEICULO"         \
    "  FROM KORVA_FIS.V_MDFE M WHERE M.ID_MDFE = :ID_MDFE AND M.VEICULO" n "_CODIGO IS NOT NULL"

const char* const kSqlReboque =
    MDFE_REBOQUE("2") " UNION ALL " MDFE_REBOQUE("3") " UNION ALL " MDFE_REBOQUE("4") " ORDER BY 15";

const char* const kSqlValePedagioMDFe =
    "SELECT V.VALE_PEDAGIO_FORNECEDOR_CNPJ CNPJForn_rodo_25, V.VALE_PEDAGIO_RESPONSAVEL_CNPJ CNPJPg_rodo_26,"
    "       V.VALE_PEDAGIO_NUM_COMPROVANTE nCompra_rodo_27, " MDFE_VALOR("V.VALOR", "fm999999990.00") " vValePed_rodo_71,"
    "       CASE WHEN NVL(:NT_2021_001, 0) <> 0 THEN V.TIPO END tpValePed_rodo_212, V.ID_MDFE_VALE_PEDAGIO"
    "  FROM KORVA_FIS.MDFE_VALE_PEDAGIO V WHERE V.ID_MDFE = :ID_MDFE ORDER BY V.ID_MDFE_VALE_PEDAGIO";

// The contracting party goes only without a complete CIOT and without toll vouchers.
const char* const kSqlContratante =
    "SELECT K.CPF_CONTRATANTE CPF_rodo_172, K.CNPJ_CONTRATANTE CNPJ_rodo_173, K.NOME_CONTRATANTE xNome_210,"
    "       K.ID_ESTRANGEIRO idEstrangeiro_211,"
    "       CASE WHEN :NT_2022_001 = 1 THEN K.NUMERO_CONTRATO END NroContrato_219,"
    "       CASE WHEN :NT_2022_001 = 1 THEN " MDFE_FM2("K.VALOR_GLOBAL_CONTRATO") " END vContratoGlobal_220,"
    "       K.ID_MDFE_CONTRATANTE"
    "  FROM KORVA_FIS.MDFE_CONTRATANTE K WHERE K.ID_MDFE = :ID_MDFE"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_CIOT C WHERE C.ID_MDFE = K.ID_MDFE AND " MDFE_CIOT_COMPLETO ")"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_VALE_PEDAGIO V WHERE V.ID_MDFE = K.ID_MDFE)"
    " ORDER BY K.ID_MDFE_CONTRATANTE";

const char* const kSqlSeguroMDFe =
    "SELECT DECODE(S.RESPONSAVEL_SEGURO, 4, 1, 5, 2, S.RESPONSAVEL_SEGURO) respSeg_153, S.CNPJ_RESPONSAVEL CNPJ_154,"
    "       S.NOME_SEGURADORA xSeg_156, S.CNPJ_SEGURADORA CNPJ_157, S.NUMERO_APOLICE nApol_158, S.ID_MDFE_SEGURO"
    "  FROM KORVA_FIS.MDFE_SEGURO S WHERE S.ID_MDFE = :ID_MDFE ORDER BY S.ID_MDFE_SEGURO";

const char* const kSqlAverbacao =
    "SELECT A.NUMERO_AVERBACAO nAver_159, A.ID_MDFE_SEGURO_AVERBACAO FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A"
    " WHERE A.ID_MDFE_SEGURO = :ID_MDFE_SEGURO AND TRIM(A.NUMERO_AVERBACAO) IS NOT NULL"
    " ORDER BY A.ID_MDFE_SEGURO_AVERBACAO";

// A PIX key, once the 2021.001 note is in force, replaces the bank lines.
#define MDFE_SEM_PIX "NOT (:NT_2021_001 = 1 AND P.CHAVE_PIX IS NOT NULL)"

const char* const kSqlInfPag =
    "SELECT E.NOME xnome_185,"
    "       CASE WHEN E.TIPO_ENTIDADE = 'F' THEN E.CPF_CNPJ END CPF_186,"
    "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN E.CPF_CNPJ END CNPJ_187,"
    "       CASE WHEN E.TIPO_ENTIDADE = 'E' THEN E.CPF_CNPJ END idEstrangeiro_188,"
    "       " MDFE_FM2("NVL(P.VALOR_CONTRATO, 0)") " vContrato_189,"
    "       CASE WHEN :NT_2021_001 = 1 AND NVL(P.TRANSPORTE_ALTO_DESEMPENHO, 0) = 1"
    "            THEN P.TRANSPORTE_ALTO_DESEMPENHO END indAltoDesemp_214,"
    "       P.TIPO_PAGAMENTO indPag_190,"
    "       CASE WHEN :NT_2021_001 = 1 THEN P.CHAVE_PIX END PIX_215,"
    "       CASE WHEN " MDFE_SEM_PIX " THEN LPAD(P.CODIGO_BANCO, 3, '0') END codBanco_191,"
    "       CASE WHEN " MDFE_SEM_PIX " THEN P.AGENCIA || P.DIGITO_AGENCIA END codAgencia_192,"
    "       CASE WHEN " MDFE_SEM_PIX " THEN P.CNPJ_EPEF END CNPJIPEF_193,"
    "       CASE WHEN :NT_2021_002 = 1 AND NVL(P.TIPO_PAGAMENTO, 0) = 1"
    "            THEN " MDFE_FM2("NVL(P.VALOR_ADIANTAMENTO, 0)") " END vAdiant_216,"
    "       CASE WHEN :NT_2022_001 = 1 AND NVL(P.PERMITE_ANTECIPAR_ADIANTAMENTO, 0) > 0"
    "            THEN P.PERMITE_ANTECIPAR_ADIANTAMENTO END indAntecipaAdiant_217,"
    "       CASE WHEN :NT_2022_001 = 1 THEN NVL(P.ANTECIPACAO_PARCELA, 0) END tpAntecip_218,"
    "       P.ID_MDFE_PAGAMENTO_FRETE"
    "  FROM KORVA_FIS.MDFE_PAGAMENTO_FRETE P"
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_RESPONSAVEL_PAGAMENTO"
    " WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_PAGAMENTO_FRETE";

const char* const kSqlComp =
    "SELECT LPAD(TO_CHAR(C.TIPO_COMPONENTE), 2, '0') tpComp_194, " MDFE_FM2("C.VALOR_COMPONENTE") " vComp_195,"
    "       SUBSTR(T.DESCRICAO, 1, 60) xComp_196, C.ID_MDFE_COMPONENTES_PAG_FRETE"
    "  FROM KORVA_FIS.MDFE_COMPONENTES_PAG_FRETE C"
    "  JOIN KORVA_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = C.ID_MDFE_PAGAMENTO_FRETE"
    "  JOIN KORVA_FIS.V_TIPO_COMPONENTE_FRETE T ON T.CODIGO = C.TIPO_COMPONENTE"
    " WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_PAGAMENTO_FRETE, C.ID_MDFE_COMPONENTES_PAG_FRETE";

const char* const kSqlInfPrazo =
    "SELECT LPAD(TO_CHAR(ROW_NUMBER() OVER (ORDER BY Z.DATA_VENCIMENTO, Z.ID_MDFE_PAGAMENTO_PRAZO)), 3, '0')"
    "       nParcela_197, TO_CHAR(Z.DATA_VENCIMENTO, 'YYYY-MM-DD') dVenc_198,"
    "       " MDFE_FM2("Z.VALOR_CONTRATO") " vParcela_199, Z.ID_MDFE_PAGAMENTO_PRAZO"
    "  FROM KORVA_FIS.MDFE_PAGAMENTO_PRAZO Z"
    "  JOIN KORVA_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = Z.ID_MDFE_PAGAMENTO_FRETE"
    " WHERE P.ID_MDFE = :ID_MDFE AND NVL(P.TIPO_PAGAMENTO, 0) = 1"
    " ORDER BY Z.DATA_VENCIMENTO, Z.ID_MDFE_PAGAMENTO_PRAZO";

// One block per row of the statement: the opening line, the row's fields
// (adicionarCamposTX2: every non-null column but the key), the closing line.
// `porLinha` writes what goes inside the block after the fields.
void BlocosMDFe(TMDFe& mdfe, const char* abre, const char* fecha, const char* sql, const Binds& binds,
                const std::function<void(db::Query&)>& porLinha = {}) {
    std::unique_ptr<db::Query> q = ConsultaAberta(sql, binds);
    for (; !q->Eof(); q->Next()) {
        mdfe.MDFe.Add(abre);
        adicionarCamposTX2(mdfe.MDFe, *q);
        if (porLinha) porLinha(*q);
        mdfe.MDFe.Add(fecha);
    }
}

Binds DoMDFe(const TMDFe& mdfe) { return {{"ID_MDFE", rtl::Variant(mdfe.id_mdfe)}}; }

rtl::Variant Chave(bool vigente) { return rtl::Variant(vigente ? 1 : 0); }

// The switch of a note as the tag queries bind it.
rtl::Variant NotaMDFe(const TMDFe& mdfe, const char* nota, double versao, const ContextoMDFeTX2& ctx) {
    return Chave(notaTecnicaVigenteMDFe(nota, versao, mdfe.id_mdfe, ctx.rotuloAmbiente));
}

std::string NumeroLote(double lote) {
    if (std::floor(lote) == lote && std::fabs(lote) < 1e15) return std::to_string(static_cast<long long>(lote));
    std::string t = std::to_string(lote);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

double dataVigenciaNotaTecnicaMDFe(const std::string& nota, double versao, double id_mdfe,
                                   const std::string& rotuloAmbiente) {
    return buscarVigenciaNotaTecnicaMDFe(nota, versao, id_mdfe, rotuloAmbiente);
}

bool notaTecnicaVigenteMDFe(const std::string& nota, double versao, double id_mdfe,
                            const std::string& rotuloAmbiente) {
    const double vigencia = dataVigenciaNotaTecnicaMDFe(nota, versao, id_mdfe, rotuloAmbiente);
    return vigencia > rtl::EncodeDate(2021, 1, 1) && vigencia <= DataHoraServidor();
}

bool notaTecnica2021001Vigente(double id_mdfe, const std::string& rotuloAmbiente) {
    return notaTecnicaVigenteMDFe("2021.001", 1.01, id_mdfe, rotuloAmbiente);
}

void adicionarInfMunCarrega(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirinfMunCarrega", "salvarinfMunCarrega", kSqlMunicipioCarregamento, DoMDFe(mdfe));
}

void adicionarInfPercurso(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirinfPercurso", "salvarinfPercurso", kSqlPercurso, DoMDFe(mdfe));
}

namespace {

Binds DaCidade(const TMDFe& mdfe, int codigoMunicipio) {
    return {{"ID_MDFE", rtl::Variant(mdfe.id_mdfe)}, {"CODIGO_MUNICIPIO_IBGE", rtl::Variant(codigoMunicipio)}};
}

}  // namespace

void adicionarInfCTe(TMDFe& mdfe, int codigoMunicipio) {
    BlocosMDFe(mdfe, "incluirinfCTe", "salvarinfCTe", kSqlCTe, DaCidade(mdfe, codigoMunicipio));
}
void adicionarInfCT(TMDFe& mdfe, int codigoMunicipio) {
    BlocosMDFe(mdfe, "incluirinfCT", "salvarinfCT", kSqlCT, DaCidade(mdfe, codigoMunicipio));
}
void adicionarInfNFe(TMDFe& mdfe, int codigoMunicipio) {
    BlocosMDFe(mdfe, "incluirinfNFe", "salvarinfNFe", kSqlNFe, DaCidade(mdfe, codigoMunicipio));
}
void adicionarInfNF(TMDFe& mdfe, int codigoMunicipio) {
    BlocosMDFe(mdfe, "incluirinfNF", "salvarinfNF", kSqlNF, DaCidade(mdfe, codigoMunicipio));
}

void adicionarInfMunDescarga(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirinfMunDescarga", "salvarinfMunDescarga", kSqlMunicipioDescarga, DoMDFe(mdfe),
               [&](db::Query& q) {
                   const int cidade = static_cast<int>(Numero(q.FieldByName("CMUNDESCARGA_46")));
                   adicionarInfCTe(mdfe, cidade);
                   adicionarInfCT(mdfe, cidade);
                   adicionarInfNFe(mdfe, cidade);
                   adicionarInfNF(mdfe, cidade);
               });
}

void adicionarLacres(TMDFe& mdfe) { BlocosMDFe(mdfe, "incluirlacres", "salvarlacres", kSqlLacre, DoMDFe(mdfe)); }

void adicionarRodo(TMDFe& mdfe, const ContextoMDFeTX2& ctx) {
    Binds b = DoMDFe(mdfe);
    b.emplace_back("NT_2021_001", NotaMDFe(mdfe, "2021.001", 1.01, ctx));
    BlocosMDFe(mdfe, "incluirRodo", "salvarRodo", kSqlRodo, b);
}

void adicionarInfCIOT(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "INCLUIRINFCIOT", "SALVARINFCIOT", kSqlCiot, DoMDFe(mdfe));
}

void adicionarCondutor(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluircondutor", "salvarcondutor", kSqlCondutor, DoMDFe(mdfe));
}

void adicionarVeicReboque(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirveicReboque", "salvarveicReboque", kSqlReboque, DoMDFe(mdfe));
}

void adicionarDisp(TMDFe& mdfe, const ContextoMDFeTX2& ctx) {
    Binds b = DoMDFe(mdfe);
    b.emplace_back("NT_2021_001", NotaMDFe(mdfe, "2021.001", 1.01, ctx));
    BlocosMDFe(mdfe, "incluirdisp", "salvardisp", kSqlValePedagioMDFe, b);
}

void adicionarInfContratante(TMDFe& mdfe, const ContextoMDFeTX2& ctx) {
    Binds b = DoMDFe(mdfe);
    b.emplace_back("NT_2022_001", NotaMDFe(mdfe, "2022.001", 1.00, ctx));
    BlocosMDFe(mdfe, "INCLUIRINFCONTRATANTE", "SALVARINFCONTRATANTE", kSqlContratante, b);
}

void adicionarSeg(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirseg", "salvarseg", kSqlSeguroMDFe, DoMDFe(mdfe), [&](db::Query& q) {
        BlocosMDFe(mdfe, "INCLUIRNAVER", "SALVARNAVER", kSqlAverbacao,
                   {{"ID_MDFE_SEGURO", rtl::Variant(Numero(q.FieldByName("ID_MDFE_SEGURO")))}});
    });
}

void adicionarInfPag(TMDFe& mdfe, const ContextoMDFeTX2& ctx) {
    Binds b = DoMDFe(mdfe);
    b.emplace_back("NT_2021_001", NotaMDFe(mdfe, "2021.001", 1.01, ctx));
    b.emplace_back("NT_2021_002", NotaMDFe(mdfe, "2021.002", 1.02, ctx));
    b.emplace_back("NT_2022_001", NotaMDFe(mdfe, "2022.001", 1.00, ctx));
    BlocosMDFe(mdfe, "incluirinfPag", "salvarinfPag", kSqlInfPag, b);
}

void adicionarComp(TMDFe& mdfe) { BlocosMDFe(mdfe, "incluirComp", "salvarComp", kSqlComp, DoMDFe(mdfe)); }

void adicionarInfPrazo(TMDFe& mdfe) {
    BlocosMDFe(mdfe, "incluirinfPrazo", "salvarinfPrazo", kSqlInfPrazo, DoMDFe(mdfe));
}

void gravarTX2MDFe(const TMDFe& mdfe) {
    std::string texto;
    for (int i = 0; i < mdfe.MDFe.Count(); ++i) texto += (i ? "\r\n" : "") + mdfe.MDFe[i];
    EmTransacao(db::Database::Get("Data_Base"), [&] {
        ExecutaComando("UPDATE KORVA_FIS.MDFE SET ARQUIVO_TX2 = :ARQUIVO_TX2 WHERE ID_MDFE = :ID_MDFE",
                       {{"ARQUIVO_TX2", rtl::Variant(texto)}, {"ID_MDFE", rtl::Variant(mdfe.id_mdfe)}});
    });
}

void montarTX2MDFe(TMDFe& mdfe, double lote, const ContextoMDFeTX2& ctx) {
    mdfe.MDFe.Clear();
    mdfe.chave_acesso.clear();
    // The technical responsible's hash is over this manifest's own key.
    std::string hash;
    {
        std::unique_ptr<db::Query> p = ConsultaAberta(
            "SELECT NVL(PN.ENVIA_HASH_RESP_TECNICO, 0) ENVIA, M.CHAVE_ACESSO FROM KORVA_FIS.MDFE M"
            "  JOIN KORVA_NFE.PARAMETROS PN ON PN.CODIGO_EMPRESA = M.CODIGO_EMPRESA WHERE M.ID_MDFE = :ID_MDFE",
            DoMDFe(mdfe));
        if (!p->Eof() && Numero(p->FieldByName("ENVIA")) == 1)
            hash = hashCSRT(TextoAparado(p->FieldByName("CHAVE_ACESSO")));
    }
    Binds b = DoMDFe(mdfe);
    b.emplace_back("hashCSRT", rtl::Variant(hash));
    std::unique_ptr<db::Query> q = ConsultaAberta(kSqlTagsMDFe, b);
    if (!q->Eof()) mdfe.chave_acesso = rtl::Copy(Texto(q->FieldByName("ID_3")), 5, 44);
    if (rtl::Trim(mdfe.chave_acesso).empty())
        throw rtl::Exception("Atenção! A Chave de acesso não foi gerada corretamente!");

    mdfe.MDFe.Add("incluirenviMDFe");
    mdfe.MDFe.Add("idLote=" + NumeroLote(lote));
    mdfe.MDFe.Add("versao=3.00");
    adicionarCamposTX2(mdfe.MDFe, *q);
    mdfe.MDFe.Add("salvarenviMDFe");
    q.reset();

    adicionarInfMunCarrega(mdfe);
    adicionarInfPercurso(mdfe);
    adicionarInfMunDescarga(mdfe);
    adicionarLacres(mdfe);
    adicionarRodo(mdfe, ctx);
    adicionarInfCIOT(mdfe);
    adicionarCondutor(mdfe);
    adicionarVeicReboque(mdfe);
    adicionarDisp(mdfe, ctx);
    adicionarInfContratante(mdfe, ctx);
    adicionarSeg(mdfe);
    adicionarInfPag(mdfe, ctx);
    adicionarComp(mdfe);
    adicionarInfPrazo(mdfe);

    // The send goes on without a stored TX2, but the clerk is told.
    try {
        gravarTX2MDFe(mdfe);
    } catch (const rtl::Exception& e) {
        if (ctx.logErro) ctx.logErro("Não foi possível gravar o TX2 do MDFe " + mdfe.chave_acesso + ": " + e.Message);
    }
}

}  // namespace korva
