// The in-process e-document screen's design: the document tabs with the
// NF-e record and the imported document's record, the list tabs, the
// command panel with the e-document group and the progress log, the
// selection and print-only panels, the datasets; the log, the manager's
// error answers and the contingency reasons.
#include "edoc/common/U_eDocListasCTe.h"
#include "edoc/native/U_eDoc_Nativo.h"

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_LogEdoc.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/report/banded.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

TF_eDoc_Nativo* F_eDoc_Nativo = nullptr;

namespace {

IImplementsEdoc* CriaNativo(int idTransportadora) {
    // An earlier engine is forgotten, not freed: it stays with the application.
    F_eDoc_Nativo = nullptr;
    F_eDoc_Nativo = ui::Create<TF_eDoc_Nativo>(ui::Application);
    configuraComponenteNFe(*F_eDoc_Nativo->spdNFe);
    configuraComponenteCTe(*F_eDoc_Nativo->spdCTe, idTransportadora);
    configuraComponenteMDFe(*F_eDoc_Nativo->spdMDFe, idTransportadora);
    return F_eDoc_Nativo;
}

// The frame's factory picks this engine unless the company's messenger is "M".
const bool registradoNativo = (registraMotorEdoc(MotorEdoc::Nativo, CriaNativo), true);

using desenho::Botao;

// The load grid's pending-slip icon (16 x 16 PNG): a slip with its bar code.
const std::vector<uint8_t> kIconeBoletoPendente = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00,
    0x43, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x18, 0x14, 0x20, 0x20, 0x20, 0xe0, 0x3f, 0x39, 0x18,
    0xc5, 0x00, 0xb9, 0xa8, 0x55, 0x24, 0x61, 0xea, 0x1b, 0x40, 0x2a, 0xc0, 0x6a, 0xc0, 0xb4, 0x69, 0xd3, 0x08,
    0x62, 0xbc, 0x06, 0xd0, 0xcc, 0x05, 0x44, 0x1b, 0x40, 0x91, 0x0b, 0x44, 0x44, 0x44, 0xc0, 0x12, 0x20, 0x1a,
    0x99, 0x0d, 0x03, 0xe8, 0xe2, 0x83, 0xd0, 0x00, 0x8a, 0x92, 0xf2, 0x80, 0x02, 0x00, 0x8d, 0x0d, 0xc2, 0x2e,
    0x1a, 0x25, 0xb2, 0x8a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The columns of an NF-e row that every list of the screen shows.
const char* const kColunasNotaNativo =
    "SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,"
    " SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO";

// The sources of a cattle purchase order's documents: each gives the note's
// kind ('E' entry, 'S' exit), its joins from the settlement A to the NF-e
// NF, the invoice row (NE or NS) and an extra condition.
struct FonteOrdemCompra {
    char tipo;
    const char* juncoes;
    const char* condicao;
};
const FonteOrdemCompra kFontesOrdemCompra[] = {
    // the settlement's own entry notes (the producer's and the company's)
    {'E',
     " JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO"
     " JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA",
     "ANF.TIPO_NOTA IN ('F', 'P')"},
    // the settlement's return exit note
    {'S', " JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO", nullptr},
    // exit and entry notes of the settlement's cancelled notes
    {'S',
     " JOIN KORVA_PEC.ACERTO_NOTA_CANCELADA X ON X.ID_ACERTO = A.ID_ACERTO"
     " JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = X.SEQUENCIAL_NOTA_SAIDA",
     nullptr},
    {'E',
     " JOIN KORVA_PEC.ACERTO_NOTA_CANCELADA X ON X.ID_ACERTO = A.ID_ACERTO"
     " JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA",
     nullptr},
    // the settlement's return entry note
    {'E', " JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO", nullptr},
    // complement notes of the producer's notes
    {'E',
     " JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO AND ANF.TIPO_NOTA = 'F'"
     " JOIN KORVA_MAT.NOTA_ENTRADA NP ON NP.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"
     " JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.NOTA_COMPLEMENTO = NP.NOTA_ENTRADA AND NE.SERIE = NP.SERIE"
     "  AND NE.CODIGO_FORNECEDOR = NP.CODIGO_FORNECEDOR AND NE.CODIGO_EMPRESA = NP.CODIGO_EMPRESA",
     nullptr},
    // entry and exit notes of reversed settlement notes
    {'E',
     " JOIN KORVA_PEC.ACERTO_NOTAS_ESTORNADAS X ON X.ID_ACERTO = A.ID_ACERTO"
     " JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA",
     nullptr},
    {'S',
     " JOIN KORVA_PEC.ACERTO_NOTAS_ESTORNADAS X ON X.ID_ACERTO = A.ID_ACERTO"
     " JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = X.SEQUENCIAL_NOTA_SAIDA",
     nullptr},
};

std::string SqlOrdemCompra() {
    std::string sql;
    bool primeira = true;
    for (const FonteOrdemCompra& f : kFontesOrdemCompra) {
        const bool entrada = f.tipo == 'E';
        const std::string nota = entrada ? "NE" : "NS";
        if (!primeira) sql += " UNION ALL ";
        primeira = false;
        // The program tag follows the statement's first keyword.
        sql += std::string(sql.empty() ? "SELECT /*9038*/ " : "SELECT ") + "DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, '" +
               f.tipo + "' TIPO,";
        sql += entrada ? " NVL(MD.CODIGO_MODELO_DOCUMENTO, MDC.CODIGO_MODELO_DOCUMENTO) MODELO,"
                       : " CAST(NULL AS VARCHAR2(2)) MODELO,";
        sql += " " + nota + ".ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, " + kColunasNotaNativo + ",";
        sql += entrada ? " CE.DESCRICAO CATEGORIA," : " CP.DESCRICAO CATEGORIA,";
        sql += " NF.ID_ENTIDADE_DEST, NF.NOME_DEST, NF.DATA_EMISSAO,";
        sql += entrada ? " NE.DATA_ENTRADA DATA_SAIDA_ENTRADA," : " NS.DATA_SAIDA DATA_SAIDA_ENTRADA,";
        sql += " NF.VALOR_TOTAL, NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'dd/mm/yyyy HH24:MI') CRIACAO,"
               " NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,"
               " NF.FORMA_EMISSAO"
               "  FROM KORVA_PEC.ACERTO A";
        sql += f.juncoes;
        sql += " JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = " + nota + ".ID_NOTA_FISCAL";
        if (entrada)
            sql += " LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = NE.ID_MODELO_DOCUMENTO_EFD"
                   " LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CE"
                   "   ON CE.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA"
                   " LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CE.ID_MODELO_DOCUMENTO_EFD";
        else
            sql += " LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP"
                   "   ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO";
        sql += " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"
               "   AND (NVL(A.ENCERRADO, 0) = 1 OR NF.SITUACAO IN ('A', 'C', 'G'))";
        if (f.condicao) sql += std::string(" AND ") + f.condicao;
    }
    return sql + " ORDER BY TIPO, ID_NOTA_FISCAL";
}

}  // namespace

TF_eDoc_Nativo::TF_eDoc_Nativo(ui::Component* owner) : TeDocTela(owner, "TF_eDoc_Nativo") {
    Name = "F_eDoc_Nativo";
    Caption = "Gerenciador e-Doc";
    Width = 997 + kFrameWidth;
    Height = 607 + kAcrescimoPainelEdoc + kFrameHeight;
    ConstroiConsultas();
    ConstroiConsultasMDFe();
    ConstroiConsultasCTe();
    ConstroiConsultasEventosMDFe();
    ConstroiConsultasCancelamento();
    ConstroiCupom();
    ConstroiAbas();
    ConstroiPaineis();
    ConstroiDesfazer();
    spdNFe = new fiscal::TspdNFe(this);
    spdNFe->Name = "spdNFe";
    spdCTe = new fiscal::TspdCTe(this);
    spdCTe->Name = "spdCTe";
    spdMDFe = new fiscal::TspdMDFe(this);
    spdMDFe->Name = "spdMDFe";
    ConstroiRelatorios();
    ConstroiImpressao();
    LigaEventos();
    ConstroiNFSe();
    registraTelaBoleto();
    ConstroiViagem();
}

void TF_eDoc_Nativo::ConstroiConsultas() {
    Q_NFe = CriaConsulta(this, "Q_NFe");
    Q_NFe->CachedUpdates = true;
    // One statement for both country settings: outside 5860 only the notes
    // the view lets the screen show.
    const std::string colunas =
        std::string("SELECT NF.*, 1 SEL, V.CNPJ_EMIT, DECODE(NF.TIPO_DOCUMENTO, 1, 'Saída', 'Entrada') TIPO, ") +
        kColunasNotaNativo +
        ", NF.PROTOCOLO_AUTORIZACAO || ' - ' || TO_CHAR(NF.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO,"
        " NF.PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(NF.DATA_CANCELAMENTO_NFE, 'dd/mm/yyyy HH24:MI:SS')"
        "   PROTOCOLO_CANCELAMENTO_DATA,"
        " KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,"
        " DECODE(V.MODELO_DOCUMENTO, '65', 1, 0) IS_NFCE"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  JOIN KORVA_NFE.VW_NFE2 V ON NF.ID_NOTA_FISCAL = V.ID_NOTA"
        " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL";
    Q_NFe->SQL.SetText("SELECT /*9038*/" + colunas.substr(6) +
                       "   AND V.VISUALIZAR = 1"
                       "   AND NVL((SELECT C.CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA C WHERE ROWNUM = 1), 0) <> 5860"
                       " UNION ALL " +
                       colunas +
                       "   AND NVL((SELECT C.CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA C WHERE ROWNUM = 1), 0) = 5860");
    DS_NFE = std::make_unique<db::DataSource>(Q_NFe);
    DS_NFE->Name = "DS_NFE";

    ConstroiNotasDestinadas("SELECT 1 SEL, NVL(N.IMPORTADA, 0) IMPORTADA, N.ID_NOTA_FISCAL, N.ESPECIE, N.NOTA_ENTRADA,"
                            "       N.CHAVE_ACESSO_NFE,",
                            "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                            "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
                            "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
                            " WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
                            "   AND N.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)");

    ConstroiParametros(", P.ARQUIVO_LOGO, P.ARQUIVO_RTM");

    Q_OrdemCompra = CriaConsultaEmCache(this, "Q_OrdemCompra",SqlOrdemCompra());
    DS_OrdemCompra = std::make_unique<db::DataSource>(Q_OrdemCompra);
    DS_OrdemCompra->Name = "DS_OrdemCompra";

    // The exit notes of the loads listed under key 14. A re-delivered
    // order's note shows only on the load its finished delivery control
    // names as the re-delivery load.
    Q_Romaneio = CriaConsultaEmCache(this, "Q_Romaneio",
        std::string("SELECT /*9038*/ DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL,"
                    "       (SELECT MD.CODIGO_MODELO_DOCUMENTO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD MD"
                    "         WHERE MD.ESPECIE_PADRAO = NS.ESPECIE AND ROWNUM = 1) MODELO,"
                    "       NS.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, ") +
        kColunasNotaNativo +
        ", CP.DESCRICAO CATEGORIA, NF.ID_ENTIDADE_DEST, NS.CODIGO_CLIENTE CODIGO_ENTIDADE_DEST, NF.NOME_DEST,"
        "       NF.DATA_EMISSAO, NS.DATA_SAIDA DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,"
        "       NVL((SELECT MAX(EC.DESCRICAO) FROM KORVA_FIN.TITULO_RECEBER T"
        "             JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
        "            WHERE T.NUMERO_TITULO = TO_CHAR(NS.NOTA_SAIDA) AND T.CODIGO_EMPRESA = NS.CODIGO_EMPRESA),"
        "           ECP.DESCRICAO) ESPECIE_COBRANCA,"
        "       (SELECT MAX(T.CODIGO_BANCO) FROM KORVA_FIN.TITULO_RECEBER T"
        "         WHERE T.NUMERO_TITULO = TO_CHAR(NS.NOTA_SAIDA) AND T.CODIGO_EMPRESA = NS.CODIGO_EMPRESA) BANCO,"
        "       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'dd/mm/yyyy HH24:MI') CRIACAO,"
        "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,"
        "       NF.FORMA_EMISSAO, R.CODIGO_EMPRESA CODIGO_EMPRESA_ROMANEIO, R.SEQUENCIAL_ROMANEIO,"
        "       R.NUMERO_ROMANEIO, DECODE(ECP.TIPO, 'CA', 'S', 'N') DUPLICATA, NS.SEQUENCIAL_NOTA_SAIDA,"
        "       P.SEQUENCIAL_PEDIDO, NF.NOME_DEST RAZAO, T.RAZAO_SOCIAL NOME_TRANSPORTADORA,"
        "       CAST(NULL AS VARCHAR2(60)) LINHA_DIGITAVEL,"
        "       DECODE(NVL(P.REENTREGA, 0), 1, 'Sim', 'Não') REENTREGA,"
        "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA NS2"
        "          JOIN KORVA_VEN.PEDIDO P2"
        "            ON P2.SEQUENCIAL_PEDIDO = NVL(NS2.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS2.SEQUENCIAL_PEDIDO)"
        "         WHERE NS2.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 14)"
        "           AND NVL(P2.REENTREGA, 0) = 1) QTDE_REENTREGA,"
        "       DECODE(NF.SITUACAO, 'C', 0, 'G', 0,"
        "              (SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER T"
        "                 JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
        "                   ON RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
        "                 JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
        "                WHERE RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "                  AND EC.TIPO = 'CO'"
        "                  AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"
        "                                   WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)))"
        "         QUANTIDADE_BOLETOS_PENDENTES,"
        "       P.NUMERO_PEDIDO"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO)"
        "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ECP ON ECP.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
        "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
        " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 14)"
        "   AND (NVL(P.REENTREGA, 0) = 0"
        "        OR EXISTS (SELECT 1 FROM KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS CE"
        "                    WHERE CE.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND CE.SITUACAO = 'F'"
        "                      AND CE.SEQUENCIAL_ROMANEIO_REENTREGA = R.SEQUENCIAL_ROMANEIO))"
        " ORDER BY NF.NUMERO_DOCUMENTO");
    DS_Romaneio = std::make_unique<db::DataSource>(Q_Romaneio);
    DS_Romaneio->Name = "DS_Romaneio";

    // The selling parameters and the CT-e, trip, NFS-e and MDF-e lists: their
    // statements come with the work of those tabs.
    ConstroiConsultasComuns();

    // The slip rows of the registration service's inclusion, which sets
    // their sections before each opening (and puts the statement back).
    Q_ParametrosPlugBoleto = CriaConsulta(this, "Q_ParametrosPlugBoleto");
    Q_ParametrosPlugBoleto->SQL.SetText(SqlParametrosPlugBoleto());
    Q_VerificaFatVia_MDFe = CriaConsulta(this, "Q_VerificaFatVia_MDFe");
    Q_VerificaFatVia_MDFe->SQL.SetText(kSqlMDFeRomaneioViagem);

    // The documents selected on the shown tab (key 1); its edits stay in memory.
    Q_NFeSelecionada = CriaConsultaEmCache(this, "Q_NFeSelecionada",
        std::string("SELECT NF.ID_NOTA_FISCAL, NF.SERIE, NVL(NS.ESPECIE, NE.ESPECIE) ESPECIE, NF.NUMERO_DOCUMENTO,"
                    "       NF.SITUACAO, NF.CHAVE_ACESSO, ") +
        kColunasNotaNativo +
        ", NF.ID_ENTIDADE_DEST, NF.NOME_DEST, NF.SEQUENCIAL_NOTA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO,"
        "       E.RAZAO_SOCIAL NOME_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE, NF.CODIGO_EMPRESA,"
        "       0 CTE_IMPORTADO_TERCEIRO, 0 ID_RECEPCAO_PRODUTO, 0 SEQUENCIAL_PEDIDO_DESTINO,"
        "       0 FINALIZADA_TRANFERENCIA_PEDIDO, 0 BOTAO_TRANFERENCIA_PEDIDO,"
        "       (SELECT COUNT(DISTINCT IP.SEQUENCIAL_PEDIDO) FROM KORVA_VEN.ITEM_PEDIDO IP"
        "         WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L') QTD_ITENS_LEITOR,"
        "       DECODE(NVL(P.REENTREGA, 0), 1, 'Sim', 'Não') REENTREGA, P.SEQUENCIAL_PEDIDO,"
        "       KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,"
        "       NS.SEQUENCIAL_ROMANEIO, NF.DATA_EMISSAO, NF.NUMERO_RECIBO, NF.ARQUIVO_NFE,"
        "       NVL(PV.NFE_TARJA_CANCELADA, 0) NFE_TARJA_CANCELADA, NVL(PV.IMPRIME_DOCUMENTO_PDF, 0) IMPRIME_DOCUMENTO_PDF"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO)"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        " ORDER BY NF.DATA_CRIACAO, NF.SERIE, ESPECIE, NF.NUMERO_DOCUMENTO");

    ConstroiObservacoes();

    ConstroiPreferenciaUsuario();

    Q_MDFeDocumentos = CriaConsultaMDFeDocumentos(this);
}

void TF_eDoc_Nativo::ConstroiAbas() {
    // The certificate banner: a thin strip at the top, above the tabs, its text centred in red.
    pnlVerificaCertificado = desenho::Painel(this, this, "pnlVerificaCertificado", ui::Align::alTop, 22);
    lblInfoCertificado = desenho::Rotulo(this, pnlVerificaCertificado, "lblInfoCertificado", "", 0, 0);
    lblInfoCertificado->Align = ui::Align::alClient;
    lblInfoCertificado->AutoSize = false;
    lblInfoCertificado->Alignment = ui::Alignment::taCenter;
    lblInfoCertificado->Layout = ui::TextLayout::tlCenter;
    lblInfoCertificado->Font.Color = ui::clRed;
    lblInfoCertificado->Font.Style = ui::fsBold;
    ConstroiAbasDocumento(Variante::Nativo, DS_NFE.get());

    // The list tabs, the tick first; the id column is where a row's
    // document is found again.
    DBTVRomaneio = desenho::Grade(this, TabSheetRomaneio, "DBTVRomaneio", DS_Romaneio.get(),
                                  {desenho::ColunaMarca,
                                   {"ID_NOTA_FISCAL", "ID", 70},
                                   {"NUMERO_ROMANEIO", "Romaneio", 70},
                                   {"NUMERO_DOCUMENTO", "Documento", 80},
                                   {"SERIE", "Série", 40},
                                   {"NOME_DEST", "Destinatário", 220},
                                   {"VALOR_TOTAL", "Valor", 90},
                                   {"SITUACAO_NOTA", "Situação", 110},
                                   {"REENTREGA", "Reentrega", 70},
                                   {"QUANTIDADE_BOLETOS_PENDENTES", "Boletos Pendentes", 100},
                                   {"CHAVE_ACESSO", "Chave de Acesso", 290}});
    cxImageList1 = new ui::ImageList(this);
    cxImageList1->Name = "cxImageList1";
    cxImageList1->Add(kIconeBoletoPendente);
    DBTVOrdemCompra = desenho::Grade(this, TabSheetOrdemCompra, "DBTVOrdemCompra", DS_OrdemCompra.get(),
                                     {desenho::ColunaMarca,
                                      {"TIPO", "Tipo", 40},
                                      {"NUMERO_DOCUMENTO", "Documento", 80},
                                      {"SERIE", "Série", 40},
                                      {"NOME_DEST", "Destinatário", 240},
                                      {"VALOR_TOTAL", "Valor", 90},
                                      {"SITUACAO_NOTA", "Situação", 120},
                                      {"ID_NOTA_FISCAL", "ID", 70},
                                      {"CHAVE_ACESSO", "Chave de Acesso", 290}});
    cxGridDBTViagem = desenho::Grade(this, TabSheetViagem, "cxGridDBTViagem", DS_Viagem.get(), {});
    ColunasGradeViagem(*cxGridDBTViagem);
    cxGridDBTCTeAvulso = desenho::Grade(this, TabSheetCTe, "cxGridDBTCTeAvulso", DS_Cte.get(), {});
    ColunasGradeCTe(*cxGridDBTCTeAvulso);
    grdNFSe = desenho::Grade(this, TabSheetNFSe, "grdNFSe", DS_NFSe.get(), {});
    ConstroiGradeMDFe(Variante::Nativo);
    // The mark is the one cell the user changes; the list is never written back.
    grdMDFe->ReadOnly = false;
    grdMDFe->Options = grdMDFe->Options() | ui::dgEditing | ui::dgMultiSelect;
    for (int i = 0; i < grdMDFe->ColumnCount(); ++i) grdMDFe->Columns(i)->ReadOnly = grdMDFe->Columns(i)->FieldName != "SEL";
    for (ui::DBGrid* g : {DBTVRomaneio, DBTVOrdemCompra}) {
        g->ReadOnly = false;
        g->Options = g->Options() | ui::dgEditing;
    }
    for (int i = 0; i < DBTVRomaneio->ColumnCount(); ++i)
        if (DBTVRomaneio->Columns(i)->FieldName == "QUANTIDADE_BOLETOS_PENDENTES") DBTVRomaneio->Columns(i)->ReadOnly = true;
    PageControl1->ActivePage = TabSheetNFe;
}

void TF_eDoc_Nativo::ConstroiPaineis() {
    ConstroiPainelImpressao(Variante::Nativo);

    ConstroiPainelComandos(Variante::Nativo, 150 + kAcrescimoPainelEdoc);
    btnGerarBoleto = Botao(this, Panel1, "btnGerarBoleto", "Gerar Boleto", "", 481, 96, 85, 25);
    btnGerarBoleto->Visible = false;
    btnObservacaoMDFe = Botao(this, Panel1, "btnObservacaoMDFe", "Observações", "", 570, 96, 80, 25);
    btnObservacaoMDFe->Visible = false;

    // The mode box, "Atualiza" and the environment on the first row; each
    // status sentence on a row of its own across the group, where the long
    // answers of a stopped service fit.
    GroupBoxEdoc = desenho::Cria<ui::GroupBox>(this, Panel1, "GroupBoxEdoc", 660, 2, 330, 172);
    GroupBoxEdoc->Caption = "Gerenciador e-Doc";
    comboModo = desenho::Cria<ui::ComboBox>(this, GroupBoxEdoc, "comboModo", 8, 20, 120, 21);
    comboModo->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* m : {"Normal", "FS-DA", "SCAN", "EPEC"}) comboModo->Items.Add(m);
    comboModo->ItemIndex = 0;
    btnAtualizaStatus = Botao(this, GroupBoxEdoc, "btnAtualizaStatus", "Atualiza", "", 134, 18, 80, 25);
    lblAmbiente = desenho::Rotulo(this, GroupBoxEdoc, "lblAmbiente", "", 222, 24, 100);
    lblSefaz = desenho::Rotulo(this, GroupBoxEdoc, "lblSefaz", "SEFAZ: -", 8, 50, 314);
    Label22 = desenho::Rotulo(this, GroupBoxEdoc, "Label22", "Situação SCAN", 8, 66, 314);
    lblScan = desenho::Rotulo(this, GroupBoxEdoc, "lblScan", "SCAN: -", 8, 82, 314);
    GroupBoxMotivoContingencia =
        desenho::Cria<ui::GroupBox>(this, GroupBoxEdoc, "GroupBoxMotivoContingencia", 8, 98, 312, 42);
    GroupBoxMotivoContingencia->Caption = "Motivo Contingência";
    GroupBoxMotivoContingencia->Visible = false;
    ComboBoxMotivoContingencia =
        desenho::Cria<ui::ComboBox>(this, GroupBoxMotivoContingencia, "ComboBoxMotivoContingencia", 8, 16, 296, 21);
    cmbImpressoras = desenho::Cria<ui::ComboBox>(this, GroupBoxEdoc, "cmbImpressoras", 8, 144, 312, 21);
    cmbImpressoras->Style = ui::ComboBoxStyle::csDropDownList;

    pnlAlerta = desenho::Painel(this, this, "pnlAlerta", ui::Align::alTop, 22);
    pnlAlerta->Visible = false;
    btnContingencia = Botao(this, pnlAlerta, "btnContingencia", "", "Visualizar e Transmitir Documentos EPEC não Autorizados",
                            4, 1, 22, 20);
    lblTextoDocumentosPendentes = desenho::Rotulo(this, pnlAlerta, "lblTextoDocumentosPendentes",
                                                  "Documentos em Contingência não Autorizados: 0 (Transmitir)", 30, 4);
    lblTextoDocumentosPendentes->Font.Color = ui::clRed;
    lblTextoDocumentosPendentes->Cursor = ui::crHandPoint;
    pnlStatusComunicacaoManager =
        desenho::Painel(this, this, "pnlStatusComunicacaoManager", ui::Align::alClient, 0);
    pnlStatusComunicacaoManager->Visible = false;
    MemoMensagemFalhaComunicacao =
        desenho::Cria<ui::Memo>(this, pnlStatusComunicacaoManager, "MemoMensagemFalhaComunicacao");
    MemoMensagemFalhaComunicacao->Align = ui::Align::alClient;
    MemoMensagemFalhaComunicacao->ReadOnly = true;
    MemoMensagemFalhaComunicacao->Font.Color = ui::clRed;
    TimerStandBy = CriaTimer("TimerStandBy", 60000);
    TimerAtualizaStatus = CriaTimer("TimerAtualizaStatus", 180000);
    lblDataCertificado = desenho::Rotulo(this, Panel1, "lblDataCertificado", "Data Certificado", 14, 128);
    lblInfoDataCertificado = desenho::Rotulo(this, Panel1, "lblInfoDataCertificado", "", 104, 128);
    lblInfoDataCertificado->Font.Color = ui::clNavy;
    lblInfoDataCertificado->Font.Style = ui::fsBold;

    ConstroiProgresso();
}

void TF_eDoc_Nativo::LigaEventos() {
    LigaEventosComuns();
    Q_Parametros->AfterOpen = [this](db::Dataset& d) { Q_ParametrosAfterOpen(d); };
    DBTVRomaneio->OnDrawColumnCell = [this](ui::Component* s, ui::Canvas& c, const ui::TRect& r, int col,
                                            ui::Column* coluna, ui::GridDrawState e) {
        DBTVRomaneioDrawColumnCell(s, c, r, col, coluna, e);
    };
    btnGerarBoleto->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnGerarBoletoClick);
    btnObservacaoMDFe->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnObservacaoMDFeClick);
    btnObservacoesRomaneio->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnObservacoesRomaneioClick);
    btnObservacoesCompraGado->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnObservacoesCompraGadoClick);
    cmbImpressoras->OnCloseUp = ui::Bind(this, &TF_eDoc_Nativo::cmbImpressorasCloseUp);
    comboModo->OnChange = ui::Bind(this, &TF_eDoc_Nativo::comboModoChange);
    comboModo->OnCloseUp = ui::Bind(this, &TF_eDoc_Nativo::comboModoCloseUp);
    comboModo->OnDrawItem = [this](ui::Control* c, int i, const ui::TRect& r, ui::OwnerDrawState e) {
        comboModoDrawItem(c, i, r, e);
    };
    TimerStandBy->OnTimer = ui::Bind(this, &TF_eDoc_Nativo::TimerStandByTimer);
    TimerAtualizaStatus->OnTimer = ui::Bind(this, &TF_eDoc_Nativo::TimerAtualizaStatusTimer);
    btnContingencia->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnContingenciaClick);
    lblTextoDocumentosPendentes->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnContingenciaClick);
}

void TF_eDoc_Nativo::exibirLog(const std::string& texto, ui::TColor cor) {
    ExibeLogEdoc(*RichProgresso, texto, cor, AvisoLogEdoc::TodaLinha);
}

bool TF_eDoc_Nativo::validaExceptionSemRetornarExcecao(const std::string& retorno) {
    return respostaErroManager(retorno);
}

void TF_eDoc_Nativo::validaException(const std::string& retorno) {
    if (!respostaErroManager(retorno)) return;
    throw rtl::Exception(mensagemErroManager(retorno, delimitador));
}

void TF_eDoc_Nativo::carregarMotivosContingencia(const std::string& motivos) {
    ComboBoxMotivoContingencia->Items.Clear();
    for (const std::string& motivo : rtl::SplitString(motivos, ";"))
        if (!rtl::Trim(motivo).empty()) ComboBoxMotivoContingencia->Items.Add(rtl::Trim(motivo));
    ComboBoxMotivoContingencia->ItemIndex = -1;
}

TFormaEmissao TF_eDoc_Nativo::obterFormaEmissao() {
    static const struct {
        const char* entrada;
        int codigo;
    } kModosNFe[] = {{"FS-DA", 5}, {"SVC-AN", 6}, {"SVC-RS", 7}, {"EPEC", 4}};
    const std::string modo = comboModo->Text();
    for (const auto& m : kModosNFe)
        if (modo == m.entrada) return TFormaEmissao{static_cast<int16_t>(m.codigo), m.entrada, ""};
    return TFormaEmissao{1, "Normal", ""};
}

std::string TF_eDoc_Nativo::obterMotivoContingencia() { return ComboBoxMotivoContingencia->Text(); }

void TF_eDoc_Nativo::btnInutilizaClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("inutilizar")) return;
    RichProgresso->Clear();
    inutilizarFacade();
}

TF_eDoc_Nativo::~TF_eDoc_Nativo() {
    if (TelaEdocRegistrada(TelaEdoc::Nativo) == telaBoleto.get()) RegistraTelaEdocBoleto(TelaEdoc::Nativo, nullptr);
    if (spdNFCe) spdNFCe->Free();
    if (F_eDoc_Nativo == this) F_eDoc_Nativo = nullptr;
}

}  // namespace korva
