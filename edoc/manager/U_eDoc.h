// TF_eDoc: the e-document manager screen, which does the company's fiscal
// work through the outside e-document manager server over HTTP. The
// register opens it on one NF-e (gerenciarNFe); the purchase-order and load
// entries open it on their lists. The screen is built in several files by
// concern:
//   U_eDoc.cpp           the design (tabs, panels, datasets) and the log
//   U_eDoc_entrada.cpp   the entry operations, FormShow and the current document
//   U_eDoc_selecao.cpp   the selection commands of the list tabs
//   U_eDoc_gerenciador.cpp  the manager connection and its requests (U_eDoc_api.h)
//   U_eDoc_servicos.cpp  command buttons, tab switch, printer preference, receipts
//   U_eDoc_comandos.cpp  the command handlers of the operations panel
#pragma once

#include <memory>
#include <string>

#include "edoc/manager/U_eDoc_api.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace db {
class Query;
}

namespace korva {

class TF_eDoc : public TF_Single_Form5, public TEdocIndisponivel {
public:
    explicit TF_eDoc(ui::Component* owner);
    ~TF_eDoc() override;
    const char* ClassName() const override { return "TF_eDoc"; }

    // ---- tabs
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetNFe;
    ui::TabSheet* TabSheetCTe;
    ui::TabSheet* TabSheetNFSe;
    ui::TabSheet* TabSheetRomaneio;
    ui::TabSheet* TabSheetOrdemCompra;
    ui::TabSheet* TabSheetViagem;
    ui::TabSheet* TabSheetMDFe;
    ui::TabSheet* TabSheetDFe;
    ui::GroupBox* GroupCancelamento;
    ui::PopupMenu* PopupChaveAcesso;
    ui::MenuItem* CopiarChaveAcesso1;
    ui::DBEdit* edtChaveAcesso;
    ui::DBGrid* grdRomaneio;
    ui::DBGrid* grdOrdemCompra;
    ui::DBGrid* grdViagem;
    ui::DBGrid* grdCTe;
    ui::DBGrid* grdNFSe;
    ui::DBGrid* grdMDFe;

    // ---- operations panel
    ui::Panel* Panel1;
    ui::Label* lblOperacoes;
    ui::Label* LblDanfeDacte;
    ui::Label* lblExtras;
    ui::SpeedButton* btnEnvia;
    ui::SpeedButton* btnResolve;
    ui::SpeedButton* btnCancela;
    ui::SpeedButton* btnImprime;
    ui::SpeedButton* btnPreview;
    ui::SpeedButton* btnReenvia;
    ui::SpeedButton* btnExporta;
    ui::SpeedButton* btnInutiliza;
    ui::SpeedButton* btnDocumentos;
    ui::SpeedButton* BtnCertificados;
    ui::SpeedButton* btnComprovante;
    ui::SpeedButton* btnEncerra;
    ui::SpeedButton* BtnMonitoramento;
    ui::SpeedButton* btnTermoCompromisso;
    ui::SpeedButton* btnObservacoesRomaneio;
    ui::SpeedButton* btnObservacoesCompraGado;
    ui::SpeedButton* btnInserirCondutor;
    ui::GroupBox* GroupBoxEdoc;
    ui::Label* lblAmbiente;
    ui::ComboBox* comboModo;
    ui::Label* lblStatusSefaz;
    ui::Label* lblStatusScan;
    ui::SpeedButton* btnAtualizaStatus;
    ui::GroupBox* GroupBoxMotivoContingencia;
    ui::ComboBox* ComboMotivoContingencia;
    ui::CheckBox* CheckUtilizaImpressaoEdoc;
    ui::ComboBox* ComboBoxImpressoras;
    ui::Panel* pnlStatusComunicacaoManager;
    ui::GroupBox* GroupBoxProgresso;
    // The progress log; MemoLog is the same control, by the name the
    // bank-slip screen's callers use.
    ui::ColorLog* RichProgresso;
    ui::ColorLog* MemoLog;

    // ---- selection panel, print-only panel, notices
    ui::Panel* Panel4;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::SpeedButton* btnExportarExcel;
    ui::Panel* Pnl_Impressao;
    ui::SpeedButton* btnImprimePy;
    ui::SpeedButton* btnCancelaIntegralPy;
    ui::SpeedButton* btnCancelaFormularioPy;
    ui::SpeedButton* btnComprovantePy;
    ui::SpeedButton* btnDocumentosPy;
    ui::Label* lblDataCertificadoPy;
    ui::Panel* pnlVerificaCertificado;
    ui::Panel* pnlAlerta;
    // The EPEC monitor: off and at 60000 ms until the switch sets it.
    ui::Timer* TimerStandBy;

    // ---- datasets
    db::Query* Q_NFe;
    db::Query* Q_NotasDestinadas;
    db::Query* Q_Parametros;
    db::Query* Q_ParametrosVendas;
    db::Query* Q_Romaneio;
    db::Query* Q_OrdemCompra;
    db::Query* Q_Cte;
    db::Query* Q_Viagem;
    db::Query* Q_NFSe;
    db::Query* Q_MDFe;
    db::Query* Q_NFeSelecionada;
    db::Query* Q_UsuarioPreferencias;
    db::Query* Q_Comprovante;
    db::UpdateSql Upd_UsuarioPreferencias;
    std::unique_ptr<db::DataSource> DS_NFe, DS_NotasDestinadas, DS_Romaneio, DS_OrdemCompra, DS_Cte, DS_Viagem,
        DS_NFSe, DS_MDFe, DS_UsuarioPreferencias;

    // ---- IImplementsEdoc
    void parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                          int pCodigoEmpresa) override;
    void gerenciarRomaneio() override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetIdentificador(const std::string& pIdentificador) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query* selecionarNFe() override;

    // ---- frame (entry, show, current document, log)
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void Q_NFeAfterOpen(db::Dataset& DataSet);
    // The first list dataset with a current row (see the entry operations).
    db::Dataset* datasetDocumentoAtual();
    // The company of the current document; 0 without one.
    int codigoEmpresa();
    // Appends the text to the progress log in the colour (see ExibeLogEdoc).
    void exibirLog(const std::string& texto, ui::TColor cor);
    bool abaNFSeAtiva();
    bool abaMDFeAtiva();

    // ---- selection commands
    void b_SelecionarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);

    // ---- manager connection (U_eDoc_gerenciador.cpp)
    // Reopens Q_Parametros for the current company, checks the settings and
    // sets ServerURL, the cookie line and the delimiter; a failure is shown
    // in an error box and clears the connection.
    void setarParametrosEDoc(const rtl::Variant& cnpj = rtl::Null());
    void validaException(const std::string& retorno);
    bool validaExceptionSemRetornarExcecao(const std::string& retorno);
    // A manager request of the screen (the builders of U_eDoc_api.h): the
    // answer's text. A peer that cannot be reached raises its error.
    std::string executa(const gerenciador::Requisicao& requisicao);
    std::string ServerURL;
    std::string delimitador;
    net::HttpClient& Http() { return *IdHTTP; }

    // ---- screen services (U_eDoc_servicos.cpp)
    void habilitarBotoes(bool habilitar, bool manterLocais = false);
    void configurarAbaAtiva();
    void PageControl1Change(ui::Component* Sender);
    void carregarPreferenciaImpressao();
    void CheckUtilizaImpressaoEdocClick(ui::Component* Sender);
    void carregarImpressoras(const std::string& lista, const std::string& impressora);
    void ComboBoxImpressorasCloseUp(ui::Component* Sender);
    void gravarPreferenciaImpressao();
    void FormCloseQuery(ui::Component* Sender, bool& CanClose);
    void FormClose(ui::Component* Sender, ui::CloseAction& Action);
    void btnComprovanteClick(ui::Component* Sender);
    void imprimeComprovante(int linhas, bool visualizar);
    int documentoSemValidadeFiscal(double idNota);
    std::string impressoraManager();

    // ---- command handlers (U_eDoc_comandos.cpp)
    void btnEnviaClick(ui::Component* Sender);
    void btnResolveClick(ui::Component* Sender);
    void btnCancelaClick(ui::Component* Sender);
    void btnReenviaClick(ui::Component* Sender);
    void btnInutilizaClick(ui::Component* Sender);
    void btnAtualizaStatusClick(ui::Component* Sender);
    void btnPreviewClick(ui::Component* Sender);
    void btnExportaClick(ui::Component* Sender);
    void btnImprimeClick(ui::Component* Sender);
    void CopiarChaveAcesso1Click(ui::Component* Sender);

    // ---- set-up setters, operation log, EPEC monitor and FS-DA
    // (U_eDoc_criacao.cpp, U_eDoc_epec_monitor.cpp)
    void parametroControleCTe(double vEmitente_CTe);
    // One row of KORVA.LOG_KORVA whatever the audit switches say; a failing
    // insert is swallowed so the operation it records goes on.
    void Registra_Log_Retorno(const std::string& form, const std::string& action, const std::string& obs);
    void HabilitarControleContingenciaEPEC(bool Habilitar);
    bool permiteContingenciaFSDA(double codigo_empresa);
    void desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar);
    double FEmitente_CTe = 0;
    bool V_ExistGuiaRecolhimento = false;

    // ---- state
    std::string vIdentificador;
    bool FSemControle = false;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    bool vPermiteContigenciaFSDA = true;
    int vParametroDataFaturamento = 0;
    std::string vDataFaturamento;
    int vCodigoEmpresa = 0;
    double vEmitenteCTe = 0;
    double v_sequencial_romaneio_selecionado = 0;
    double v_id_viagem_romaneio = 0;
    double v_sequencial_romaneio_viagem = 0;
    // The entity of the logged user whose printer preference is edited.
    double vEntidadeUsuario = 0;

private:
    void ConstroiAbas();
    void ConstroiPainelOperacoes();
    void ConstroiConsultas();
    void LigaEventos();
    bool modoReduzido();
    void abreParametrosEmpresa();
    // The selection commands' work on the visible list tab.
    void marcar(int valor);
    void inverter();
    // The checks before send, resolve and cancel: the billing date and the
    // manager's control.
    void verificaControle(const std::string& operacao);
    // The work of a later release: a line in the log, the command goes on.
    void operacaoPendente(const std::string& operacao);
    std::unique_ptr<net::HttpClient> IdHTTP;
};

extern TF_eDoc* F_eDoc;

}  // namespace korva
