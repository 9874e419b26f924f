// The e-document manager screen's design: the document tabs with the NF-e
// record and the imported document's record, the list tabs, the operations
// panel with the manager group and the progress log, the selection and
// print-only panels, and the datasets that decide what the screen shows.
#include "edoc/manager/U_eDoc.h"

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocListasCTe.h"
#include "edoc/common/U_eDocTelaBoletoLog.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_LogEdoc.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace korva {

TF_eDoc* F_eDoc = nullptr;

namespace {

IImplementsEdoc* CriaGerenciador(int) {
    F_eDoc = ui::Create<TF_eDoc>(ui::Application);
    return F_eDoc;
}

// The frame's factory picks this engine for companies whose messenger is "M".
const bool registrado = (registraMotorEdoc(MotorEdoc::Gerenciador, CriaGerenciador), true);

// The certificate form's closing blocks read the selected NF-e of the screen in use.
const bool selecaoRegistrada =
    (RegistraSelecaoNFe([]() -> db::Dataset* { return F_eDoc ? F_eDoc->Q_NFeSelecionada : nullptr; }), true);

using desenho::Botao;

}  // namespace

TF_eDoc::TF_eDoc(ui::Component* owner) : TeDocTela(owner, "TF_eDoc") {
    Name = "F_eDoc";
    Caption = "Gerenciador e-Doc";
    Width = 997 + kFrameWidth;
    Height = 607 + kFrameHeight;
    IdHTTP = std::make_unique<net::HttpClient>();
    ConstroiConsultas();
    ConstroiAbas();
    ConstroiPainelOperacoes();
    LigaEventos();
    ConstroiStatus();
    ConstroiDesfazer();
    ConstroiAverbacao();
    ConstroiCertificado();
    ConstroiCupom();
    ConstroiMDFeEventos();
    ConstroiConferencia();
    telaBoleto = std::make_unique<TelaBoletoLog<TF_eDoc>>(*this);
    RegistraTelaEdocBoleto(TelaEdoc::Gerenciador, telaBoleto.get());
}

void TF_eDoc::ConstroiConsultas() {
    Q_NFe = CriaConsulta(this, "Q_NFe");
    Q_NFe->CachedUpdates = true;
    // One statement for both settings of the country: outside 5860 only the
    // notes the view lets the screen show.
    const char* colunas =
        "SELECT NF.*, V.CNPJ_EMIT, DECODE(NF.TIPO_DOCUMENTO, 1, 'Saída', 'Entrada') TIPO,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,"
        // The manager's answer stores its protocol in NUMERO_PROTOCOLO, an
        // in-process send in both columns.
        "       NVL(NF.NUMERO_PROTOCOLO, NF.PROTOCOLO_AUTORIZACAO) || ' - ' ||"
        "         TO_CHAR(NF.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO,"
        "       NF.PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(NF.DATA_CANCELAMENTO_NFE, 'dd/mm/yyyy HH24:MI:SS')"
        "         PROTOCOLO_CANCELAMENTO_DATA,"
        "       KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL"
        " WHERE NF.ID_NOTA_FISCAL = :ID";
    Q_NFe->SQL.Add(std::string(colunas) +
                   "   AND V.VISUALIZAR = 1 AND NVL((SELECT C.CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA C"
                   " WHERE ROWNUM = 1), 0) <> 5860");
    Q_NFe->SQL.Add(" UNION ALL ");
    Q_NFe->SQL.Add(std::string(colunas) +
                   "   AND NVL((SELECT C.CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA C WHERE ROWNUM = 1), 0) = 5860");
    DS_NFe = std::make_unique<db::DataSource>(Q_NFe);
    DS_NFe->Name = "DS_NFe";

    ConstroiNotasDestinadas("SELECT N.ID_NOTA_FISCAL, N.IMPORTADA, N.ESPECIE, N.NOTA_ENTRADA, N.CHAVE_ACESSO_NFE,",
                            "  JOIN KORVA.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                            "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
                            "  LEFT JOIN KORVA_VEN.ENTIDADE C ON C.ID_ENTIDADE = N.CODIGO_CLIENTE"
                            " WHERE N.ID_NOTA_FISCAL = :ID");

    ConstroiParametros("");

    // The NF-e of the loads listed under key 14.
    Q_Romaneio = CriaConsultaEmCache(this, "Q_Romaneio",
        "SELECT 0 SEL, NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.NOME_DEST, NF.DATA_EMISSAO,"
        "       NF.VALOR_TOTAL, NF.SITUACAO, NF.FORMA_EMISSAO, NF.CHAVE_ACESSO, NF.CODIGO_EMPRESA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA, NF.DATA_SAIDA_ENTRADA,"
        "       NS.SEQUENCIAL_ROMANEIO, R.NUMERO_ROMANEIO, NS.SEQUENCIAL_NOTA_SAIDA,"
        // the order, whether it is a redelivery, and the redelivery orders of the whole list
        "       NS.SEQUENCIAL_PEDIDO, DECODE(P.REENTREGA, 1, 'Sim', 'Não') REENTREGA,"
        "       (SELECT COUNT(DISTINCT P2.SEQUENCIAL_PEDIDO) FROM KORVA_MAT.NOTA_SAIDA NS2"
        "          JOIN KORVA_VEN.PEDIDO P2 ON P2.SEQUENCIAL_PEDIDO = NS2.SEQUENCIAL_PEDIDO"
        "         WHERE P2.REENTREGA = 1"
        "           AND NS2.SEQUENCIAL_ROMANEIO IN (SELECT C2.NUMERO FROM KORVA.CLAUSULA_IN C2 WHERE C2.CHAVE = 14))"
        "         QTDE_REENTREGA"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE NS.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 14)"
        " ORDER BY NS.SEQUENCIAL_ROMANEIO, NF.NUMERO_DOCUMENTO");
    DS_Romaneio = std::make_unique<db::DataSource>(Q_Romaneio);
    DS_Romaneio->Name = "DS_Romaneio";

    // The NF-e of the entry notes of one cattle purchase order.
    Q_OrdemCompra = CriaConsultaEmCache(this, "Q_OrdemCompra",
        "SELECT 0 SEL, NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.NOME_DEST, NF.DATA_EMISSAO,"
        "       NF.VALOR_TOTAL, NF.SITUACAO, NF.FORMA_EMISSAO, NF.CHAVE_ACESSO, NF.CODIGO_EMPRESA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA, O.ID_ORDEM_COMPRA_GADO"
        "  FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO O"
        "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"
        " ORDER BY NF.NUMERO_DOCUMENTO");
    DS_OrdemCompra = std::make_unique<db::DataSource>(Q_OrdemCompra);
    DS_OrdemCompra->Name = "DS_OrdemCompra";

    // The selling parameters, the CT-e, trip, NFS-e and MDF-e lists (their
    // statements in U_eDoc_viagem.cpp).
    ConstroiConsultasComuns();
    ConstroiConsultasTransporte();
    ConstroiConsultasImpressao();
    ConstroiConsultasBoletos();

    // The selection (key 1) and its companions; the TX2 datasets.
    ConstroiConsultasSelecao();
    ConstroiConsultasTX2();
    ConstroiConsultasCTe();
    ConstroiConsultasCancelamento();

    ConstroiPreferenciaUsuario();

    // The delivery receipt's rows: the selected notes with their recipient.
    Q_Comprovante = CriaConsulta(this, "Q_Comprovante");
    Q_Comprovante->SQL.SetText(
        "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.NOME_DEST, NF.DATA_EMISSAO, NF.VALOR_TOTAL,"
        "       NF.CHAVE_ACESSO"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 13)"
        " ORDER BY NF.NUMERO_DOCUMENTO");
    Q_ComprovanteTitulos = CriaConsulta(this, "Q_ComprovanteTitulos");
    Q_ComprovanteTitulos->SQL.SetText(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO");
}

void TF_eDoc::ConstroiAbas() {
    edtChaveAcesso = ConstroiAbasDocumento(Variante::Gerenciador, DS_NFe.get());
    btnExportarExcel->Visible = false;
    edtChaveAcesso->PopupMenu = ppChaveAcesso;

    // The list tabs: the selection flag first.
    auto grade = [this](ui::TabSheet* aba, const char* nome, db::DataSource* fonte, const char* documento) {
        ui::DBGrid* g = desenho::Grade(this, aba, nome, fonte,
                                       {desenho::ColunaMarca,
                                        {documento, "Documento", 80},
                                        {"SERIE", "Série", 40},
                                        {"NOME_DEST", "Destinatário", 260},
                                        {"DATA_EMISSAO", "Emissão", 80},
                                        {"VALOR_TOTAL", "Valor", 90},
                                        {"SITUACAO_NOTA", "Situação", 120},
                                        {"CHAVE_ACESSO", "Chave de Acesso", 290}});
        return g;
    };
    grdRomaneio = desenho::Grade(this, TabSheetRomaneio, "grdRomaneio", DS_Romaneio.get(),
                                 {desenho::ColunaMarca,
                                  {"ID_NOTA_FISCAL", "ID", 70},
                                  {"NUMERO_ROMANEIO", "Romaneio", 70},
                                  {"NUMERO_DOCUMENTO", "Documento", 80},
                                  {"NOME_DEST", "Destinatário", 240},
                                  {"VALOR_TOTAL", "Valor", 90},
                                  {"SITUACAO_NOTA", "Situação", 120},
                                  {"CHAVE_ACESSO", "Chave de Acesso", 290}});
    grdOrdemCompra = grade(TabSheetOrdemCompra, "grdOrdemCompra", DS_OrdemCompra.get(), "NUMERO_DOCUMENTO");
    grdViagem = desenho::Grade(this, TabSheetViagem, "grdViagem", DS_Viagem.get(), {});
    ColunasGradeViagem(*grdViagem);
    grdCTe = desenho::Grade(this, TabSheetCTe, "grdCTe", DS_Cte.get(), {});
    ColunasGradeCTe(*grdCTe);
    grdNFSe = desenho::Grade(this, TabSheetNFSe, "grdNFSe", DS_NFSe.get(), {});
    ColunasGradeNFSe(*grdNFSe);
    ConstroiGradeMDFe(Variante::Gerenciador);
    for (ui::DBGrid* g : {grdRomaneio, grdOrdemCompra, grdViagem, grdCTe, grdNFSe, grdMDFe}) {
        g->ReadOnly = false;
        g->Options = g->Options() | ui::dgEditing;
    }
    PageControl1->ActivePage = TabSheetNFe;
}

void TF_eDoc::ConstroiPainelOperacoes() {
    ConstroiPainelImpressao(Variante::Gerenciador);
    lblDataCertificadoPy = desenho::Rotulo(this, Pnl_Impressao, "lblDataCertificadoPy", "", 430, 24);
    Formulario = std::make_unique<TImpressaoFormulario>(this);
    Formulario->Log = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    btnImprimePy->OnClick = ui::Bind(this, &TF_eDoc::btnImprimePyClick);
    btnCancelaIntegralPy->OnClick = [this](ui::Component*) { cancelarImpressao(0); };
    btnCancelaFormularioPy->OnClick = [this](ui::Component*) { cancelarImpressao(1); };

    ConstroiPainelComandos(Variante::Gerenciador, 150);

    GroupBoxEdoc = desenho::Cria<ui::GroupBox>(this, Panel1, "GroupBoxEdoc", 600, 2, 390, 144);
    GroupBoxEdoc->Caption = "Gerenciador e-Doc";
    lblAmbiente = desenho::Rotulo(this, GroupBoxEdoc, "lblAmbiente", "", 8, 16);
    comboModo = desenho::Cria<ui::ComboBox>(this, GroupBoxEdoc, "comboModo", 8, 34, 120, 21);
    comboModo->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* m : {"Normal", "FS-DA", "SVC-RS", "EPEC"}) comboModo->Items.Add(m);
    lblStatusSefaz = desenho::Rotulo(this, GroupBoxEdoc, "lblStatusSefaz", "SEFAZ: -", 136, 16);
    lblStatusScan = desenho::Rotulo(this, GroupBoxEdoc, "lblStatusScan", "SCAN: -", 136, 34);
    btnAtualizaStatus = Botao(this, GroupBoxEdoc, "btnAtualizaStatus", "Atualiza", "", 300, 30, 80, 25);
    GroupBoxMotivoContingencia =
        desenho::Cria<ui::GroupBox>(this, GroupBoxEdoc, "GroupBoxMotivoContingencia", 8, 58, 372, 42);
    GroupBoxMotivoContingencia->Caption = "Motivo da Contingência";
    GroupBoxMotivoContingencia->Visible = false;
    ComboMotivoContingencia =
        desenho::Cria<ui::ComboBox>(this, GroupBoxMotivoContingencia, "ComboMotivoContingencia", 8, 16, 356, 21);
    CheckUtilizaImpressaoEdoc = desenho::Cria<ui::CheckBox>(this, GroupBoxEdoc, "CheckUtilizaImpressaoEdoc", 8, 104, 170, 17);
    CheckUtilizaImpressaoEdoc->Caption = "Utilizar Gerenciador eDoc";
    ComboBoxImpressoras = desenho::Cria<ui::ComboBox>(this, GroupBoxEdoc, "ComboBoxImpressoras", 8, 120, 250, 21);
    ComboBoxImpressoras->Style = ui::ComboBoxStyle::csDropDownList;
    ComboBoxImpressoras->Items.Add("Impressora Padrão eDoc");
    ComboBoxImpressoras->ItemIndex = 0;

    pnlStatusComunicacaoManager = desenho::Painel(this, this, "pnlStatusComunicacaoManager", ui::Align::alTop, 22);
    pnlStatusComunicacaoManager->Caption = "Falha na comunicação com o Gerenciador e-Doc";
    pnlStatusComunicacaoManager->Font.Color = ui::clRed;
    pnlStatusComunicacaoManager->Visible = false;
    pnlAlerta = desenho::Painel(this, this, "pnlAlerta", ui::Align::alTop, 22);
    pnlAlerta->Visible = false;
    TimerStandBy = CriaTimer("TimerStandBy", 60000);
    pnlVerificaCertificado = desenho::Painel(this, this, "pnlVerificaCertificado", ui::Align::alBottom, 22);

    ConstroiProgresso();
}

void TF_eDoc::LigaEventos() {
    LigaEventosComuns();
    OnCloseQuery = [this](ui::Component* s, bool& pode) { FormCloseQuery(s, pode); };
    btnPreview->OnClick = ui::Bind(this, &TF_eDoc::btnPreviewClick);
    btnImprime->OnClick = ui::Bind(this, &TF_eDoc::btnImprimeClick);
    btnComprovante->OnClick = ui::Bind(this, &TF_eDoc::btnComprovanteClick);
    btnObservacoesRomaneio->OnClick = ui::Bind(this, &TF_eDoc::observacoes);
    btnObservacoesCompraGado->OnClick = ui::Bind(this, &TF_eDoc::observacoes);
    btnComprovantePy->OnClick = ui::Bind(this, &TF_eDoc::btnComprovanteClick);
    CheckUtilizaImpressaoEdoc->OnClick = ui::Bind(this, &TF_eDoc::CheckUtilizaImpressaoEdocClick);
    ComboBoxImpressoras->OnCloseUp = ui::Bind(this, &TF_eDoc::ComboBoxImpressorasCloseUp);
    LigaEventosTransporte();
}

void TF_eDoc::exibirLog(const std::string& texto, ui::TColor cor) { ExibeLogEdoc(*RichProgresso, texto, cor); }

TF_eDoc::~TF_eDoc() {
    // The global never outlives the form it names.
    if (F_eDoc == this) F_eDoc = nullptr;
    if (TelaEdocRegistrada(TelaEdoc::Gerenciador) == telaBoleto.get())
        RegistraTelaEdocBoleto(TelaEdoc::Gerenciador, nullptr);
}

}  // namespace korva
