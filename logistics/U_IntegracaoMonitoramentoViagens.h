// TF_IntegracaoMonitoramentoViagens: the trip-monitoring console. It shows
// one load, a progress log and the actions Envia, Resolve and Cancela, and
// sends the load to the company's trip-monitoring service (sales parameter
// LAYOUT_INTEGRACAO: "P" PathFind, "T" Trafegus, "X" Ravex, "A" ApisulLog).
// The e-document screens drive it without showing it: they create it, set
// vCodigoEmpresa and vSequencialRomaneio, call FormShow and btn_EnviaClick,
// then read memoRetorno and vViagemFaturada.
//
// The console is built in three files by concern:
//   U_IntegracaoMonitoramentoViagens.cpp           design, load, checks, actions
//   U_IntegracaoMonitoramentoViagens_troca.cpp     exchange layer: progress log,
//       resource lookup, authentication and token cache, REST calls, JSON
//       value search, integration log rows, sequences
//   U_IntegracaoMonitoramentoViagens_trafegus.cpp  the Trafegus steps and the
//       trip message
//   U_IntegracaoMonitoramentoViagens_pathfind.cpp  the PathFind steps
//   U_IntegracaoMonitoramentoViagens_apisul.cpp    the ApisulLog SMP buttons
//       (the SMP service's client is U_SMP_ApisulLog)
//   U_IntegracaoMonitoramentoViagens_ravex.cpp     the Ravex resources: master
//       data, the invoiced trip with deliveries, invoices and items, its
//       cancellation and the vehicle of Envia Carga
//   U_IntegracaoMonitoramentoViagens_roteirizador.cpp  the Ravex route
//       planner: orders sent, routes imported as loads, routes cancelled
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/forms/C_Single_Form5.h"
#include "platform/net/http.h"
#include "platform/net/json.h"
#include "platform/rtl/variant.h"
#include "platform/ui/extctrls.h"

namespace db {
class DataSource;
class Dataset;
class Query;
}  // namespace db
namespace ui {
class GroupBox;
class Label;
class Memo;
class Panel;
class SpeedButton;
class DBText;
}  // namespace ui

namespace korva {

// Installation settings of the Trafegus integration: the application code
// agreed with the service, sent in the header "X-App-Trafegus" of every call.
struct TConfiguracaoTrafegus {
    std::string CodigoAplicacao;
};
__attribute__((visibility("default"))) TConfiguracaoTrafegus& ConfiguracaoTrafegus();

// Installation settings of the ApisulLog SMP service: its basic HTTP address
// (empty: the address of the API's resource "SMP"), the service namespace and
// the base of the data-contract namespaces.
struct TConfiguracaoApisulLog {
    std::string Endereco;
    std::string NamespaceServico = "http://tempuri.org/";
    std::string BaseContratos = "http://schemas.datacontract.org/2004/07/";
};
__attribute__((visibility("default"))) TConfiguracaoApisulLog& ConfiguracaoApisulLog();

// The e-document manager screen offers its progress log here while it is
// open and visible: the function writes the line there and returns true; it
// returns false when the screen is closed or hidden. Registered by the
// manager screen's module (the console sits below it).
using LogTelaEdoc = std::function<bool(const std::string& texto, ui::TColor cor)>;
__attribute__((visibility("default"))) void RegistraLogTelaEdoc(LogTelaEdoc log);

class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form5 {
public:
    explicit TF_IntegracaoMonitoramentoViagens(ui::Component* owner);
    ~TF_IntegracaoMonitoramentoViagens() override;
    const char* ClassName() const override { return "TF_IntegracaoMonitoramentoViagens"; }

    // ---- design
    ui::Panel* pnlCabecalho;
    ui::Label* lblRomaneio;
    ui::Label* lblTransportador;
    ui::Label* lblPlaca;
    ui::DBText* txtRomaneio;
    ui::DBText* txtCodigoMotorista;
    ui::DBText* txtNomeMotorista;
    ui::DBText* txtPlaca;
    ui::GroupBox* GroupProgresso;
    ui::ColorLog* memoRetorno;
    ui::Memo* mmRequest;
    ui::Panel* pnlOperacoes;
    ui::SpeedButton* btn_Envia;
    ui::SpeedButton* btnCorrige;
    ui::SpeedButton* btnCancela;
    ui::SpeedButton* btnEnviaCarga;
    ui::SpeedButton* btnProcessaRetorno;
    ui::SpeedButton* btnCancelaRota;
    ui::SpeedButton* btnEnviaPedidos;
    ui::SpeedButton* btnApisulEnvia;
    ui::SpeedButton* btnApisulCancela;
    ui::SpeedButton* btnApisulBusca;

    // ---- datasets
    db::Query* Q_Parametros;
    db::Query* Q_Romaneio;
    db::Query* Q_ValidaStatusRomaneio;
    db::Query* Q_ValidaRotaIdRomaneio;
    db::Query* Q_ValidaRotaMonitoramentoPOI;
    db::Query* Q_BuscaAjudanteRomaneio;
    db::Query* Q_ParametrosIntegracao;
    db::Query* Q_ValidaToken;
    db::Query* Q_InserirViagemTrafegus;
    db::Query* Q_VeiculoTrafegus;
    db::Query* Q_MotoristaTrafegus;
    db::Query* Q_OrigemEmpresaTrafegus;
    db::Query* Q_LocalEntregaTrafegus;
    db::Query* Q_ConhecimentosTrafegus;
    db::Query* Q_NFeConhecimentosTrafegus;
    db::Query* Q_ClienteUltimaEntregaTrafegus;
    db::Query* Q_ConhecimentoUltimaEntregaTrafegus;
    db::Query* Q_RomaneioApisul;
    db::Query* Q_VeiculoApisul;
    db::Query* Q_MotoristaApisul;
    db::Query* Q_LocalEntregaApisul;
    std::unique_ptr<db::DataSource> DS_Romaneio, DS_InserirViagemTrafegus;
    // Ravex and its route planner
    db::Query* Q_ViagemFaturada;
    db::Query* Q_Entregas;
    db::Query* Q_NotasFiscais;
    db::Query* Q_ItensNotasFiscais;
    db::Query* Q_Pedido;
    db::Query* Q_ValidaClienteRavex;
    db::Query* Q_ItemPedido;
    db::Query* Q_TipoVeiculo;
    db::Query* Q_Veiculo;
    db::Query* Q_Peso;
    db::Query* Q_Peso_Alt;
    db::Query* Q_PedidoIntegracao;

    // ---- the caller's and the actions' state
    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    int vIdApi = 0;
    std::string actionButton;
    bool vViagemFaturada = false;
    bool vExisteTransportadora = false;
    // Ravex working keys
    double vSequencialPedido = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    std::string vidRetornoRoteirizador;
    std::string vIdRota;
    bool vExistePontoReferencia = false;

    // ---- exchange state
    int vStatusCode = 0;
    std::string vRecurso;
    std::string vJsonEnvio;
    std::string vJsonRetorno;
    std::string vIdentificador;
    std::string vMsgRetorno;
    bool vErro = false;
    std::string accessToken;
    int token = 0;

    // ---- form and actions
    void FormShow(ui::Component* Sender) override;
    void CarregaDadosRomaneio(double CodigoEmpresa, double SequencialRomaneio);
    void openQuerys(const std::string& vProcesso);
    bool ValidaParametrizacao(const std::string& AIntegracao, double AIdAPI);
    void OperacaoEnvia(const std::string& AIntegracao, double AIdAPI);
    void OperacaoResolve(const std::string& AIntegracao, double AIdAPI);
    void OperacaoCancela(const std::string& AIntegracao, double AIdAPI);
    void OperacaoEnviaCarga(const std::string& AIntegracao, double AIdAPI);
    void btn_EnviaClick(ui::Component* Sender);
    void btnCorrigeClick(ui::Component* Sender);
    void btnCancelaClick(ui::Component* Sender);
    void btnEnviaCargaClick(ui::Component* Sender);
    void memoRetornoPropertiesChange(ui::Component* Sender);
    // The load's monitoring status, empty read as 0: the one reader of it.
    static int StatusMonitoramento(const db::Dataset& dataset);

    // ---- exchange layer (U_IntegracaoMonitoramentoViagens_troca.cpp)
    void exibirLog(const std::string& texto, ui::TColor cor);
    bool Autenticacao(const std::string& ARecurso, double AIdAPI);
    void VerificarStatusHttp(int status);
    std::string getCamposJsonString(const std::string& json, const std::string& chave);
    std::string BuscarValorJson(const net::Json& objeto, const std::string& chave);
    void GravarLogIntegracao(const std::string& recurso, int operacao, const std::string& descricao,
                             const std::string& retorno, const std::string& envio, const std::string& chave,
                             int status, double idApi);
    double Sequence(const std::string& ANome_Sequence);
    void HTTPRIOBeforeExecute(const std::string& MethodName, std::string& SOAPRequest);

    // ---- Trafegus (U_IntegracaoMonitoramentoViagens_trafegus.cpp)
    bool BuscarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI);
    bool EnviarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI);
    bool BuscarMotorista(const std::string& ARecurso, double AIdAPI);
    bool EnviarMotorista(const std::string& ARecurso, double AIdAPI);
    bool BuscarAjudante(const std::string& ARecurso, double AIdAPI);
    bool EnviarAjudante(const std::string& ARecurso, double AIdAPI);
    bool BuscarTransportador(const std::string& ARecurso, double AIdAPI);
    bool EnviarTransportador(const std::string& ARecurso, double AIdAPI);
    bool InserirViagem(const std::string& ARecurso, double AIdAPI);
    bool AtualizarViagem(const std::string& ARecurso, double AIdAPI);
    bool CancelarViagem(const std::string& ARecurso, double AIdAPI);
    // Updates of a vehicle, driver or first assistant the service already
    // knows (no action of the console runs them).
    bool AtualizarVeiculo(const std::string& ARecurso, double AIdAPI);
    bool AtualizarMotorista(const std::string& ARecurso, double AIdAPI);
    bool AtualizarAjudante(const std::string& ARecurso, double AIdAPI);
    // The trip message of the load, as InserirViagem sends it.
    std::string MensagemViagem();

    // ---- PathFind (U_IntegracaoMonitoramentoViagens_pathfind.cpp)
    bool ConfirmarCarregamento(const std::string& ARecurso, double AIdAPI);
    bool LiberarViagem(const std::string& ARecurso, double AIdAPI);
    bool ConsultarLiberacaoViagem(const std::string& ARecurso, double AIdAPI);
    bool ReverterLiberacaoViagem(const std::string& ARecurso, double AIdAPI);

    // ---- ApisulLog (U_IntegracaoMonitoramentoViagens_apisul.cpp)
    void btnApisulEnviaClick(ui::Component* Sender);
    void btnApisulBuscaClick(ui::Component* Sender);
    void btnApisulCancelaClick(ui::Component* Sender);
    std::string ObterFusoHorario(const std::string& uf);
    // ---- Ravex (U_IntegracaoMonitoramentoViagens_ravex.cpp)
    bool localizarViagemFaturadaIdentificador(const std::string& ARecurso, double AIdAPI);
    bool enviarViagemFaturada(const std::string& ARecurso, double AIdAPI);
    bool localizarEntrega(const std::string& ARecurso, double AIdAPI);
    bool enviarEntrega(const std::string& ARecurso, double AIdAPI);
    bool enviarNotasFiscais(const std::string& ARecurso, double AIdAPI);
    bool enviarItensNotasFiscais(const std::string& ARecurso, double AIdAPI);
    bool cancelarViagemFaturada(const std::string& ARecurso, double AIdAPI);
    bool enviarTipoVeiculo(const std::string& ARecurso, double AIdAPI);
    bool localizarTransportadora(const std::string& ARecurso, double AIdAPI);
    bool enviarVeiculoRavex(const std::string& ARecurso, double AIdAPI);
    bool alterarVeiculoRavex(const std::string& ARecurso, double AIdAPI);
    bool enviarGrupoReferencia(const std::string& ARecurso, double AIdAPI);
    bool ObterEstado(const std::string& ARecurso, double AIdAPI);
    bool ObterCidade(const std::string& ARecurso, double AIdAPI);
    bool validarPontoReferencia(const std::string& ARecurso, double AIdAPI);
    bool enviarPontoReferencia(const std::string& ARecurso, double AIdAPI);
    bool enviarProdutos(const std::string& ARecurso, double AIdAPI);
    // The vehicle Envia Carga registers: the load's own.
    double CodigoEquipamentoCarga() const;

    // ---- route planner (U_IntegracaoMonitoramentoViagens_roteirizador.cpp)
    void OperacaoEnviaPedido(const std::string& AIntegracao, double AIdAPI);
    void OperacaoRoteirizadorRetorno(const std::string& AIntegracao, double AIdAPI);
    void OperacaoRoteirizadorCancelaRotas(const std::string& AIntegracao, double AIdAPI);
    void OperacaoRoteirizadorCancelaPedidos(const std::string& AIntegracao, double AIdAPI);
    bool enviarPedido(const std::string& ARecurso, double AIdAPI);
    bool enviarItensPedido(const std::string& ARecurso, double AIdAPI);
    bool obterRotas(const std::string& ARecurso, double AIdAPI);
    bool obterItensRota(const std::string& ARecurso, const std::string& APlaca, double AIdRetorno, double AIdAPI);
    bool cancelarRota(const std::string& ARecurso, double AIdAPI);
    bool cancelarPedido(const std::string& ARecurso, double AIdAPI);
    int RegistrarInconsistenciaRoteirizacao(const std::string& APlaca, double ASequencialRomaneio, int AEmpresa);
    bool PedidoPertenceEmpresa(double APedido, int AEmpresa, double ARomaneio);
    bool PedidoSemRomaneio(double APedido, int AEmpresa, double ARomaneio);
    bool PedidoNaoCancelado(double APedido, int AEmpresa, double ARomaneio);
    void btnEnviaPedidosClick(ui::Component* Sender);
    void btnProcessaRetornoClick(ui::Component* Sender);
    void btnCancelaRotaClick(ui::Component* Sender);

    // The REST objects of the exchange layer.
    net::HttpClient& restClient() { return *restClient_; }
    const net::HttpResponse& restResponse() const { return restResponse_; }

private:
    void ConstroiDesenho();
    void ConstroiConsultas();
    void ConstroiConsultasTrafegus();
    void ConstroiConsultasApisul();
    void ConstroiConsultasRavex();
    void ConstroiConsultasRoteirizador();
    // The course the planner's buttons share: the members cleared, the
    // operation, and for a failure its line and log row.
    void AcaoRoteirizador(const std::string& acao, void (TF_IntegracaoMonitoramentoViagens::*operacao)(
                                                       const std::string&, double));
    // The Ravex flows of Envia and Envia Carga, and the datasets of a process.
    void EnviaViagemRavex(double AIdAPI);
    void EnviaCargaRavex(double AIdAPI);
    void AbreConsultasRavex(const std::string& vProcesso);
    // The items of the invoice vSequencialNota not yet at Ravex, each sent
    // under the trip, delivery and invoice ids of that invoice's row.
    void EnviaItensNotaRavex(double AIdAPI, const std::string& cabecalho);
    // One resource operation of Ravex: the configuration check (abort or
    // flag kind), the request, the success and other-answer steps and the
    // failure protection of the common course.
    struct PassoRavex {
        const char* metodo;
        const char* progresso;           // nullptr: the caller shows its own line
        bool abortaConfiguracao;         // abort kind: a missing resource aborts
        const char* identificadorFalha;  // nullptr: vIdentificador unchanged
        const char* textoFalha;
        const char* cauda;               // after the answer in the failure line
        bool abortaDepois;               // after a failure: the silent abort again
    };
    bool ExecutaPassoRavex(const PassoRavex& passo, const std::string& ARecurso, double AIdAPI,
                           const std::function<std::string(const std::string&)>& endereco, const std::string& corpo,
                           const std::function<bool(const std::string&)>& sucesso,
                           const std::function<bool(const std::string&)>& outra);
    bool ConfiguracaoRavex(const std::string& ARecurso, double AIdAPI, bool aborta);
    // Reopens Q_InserirViagemTrafegus for the load and the company.
    void AbreViagemTrafegus();
    std::string LayoutIntegracao() const;
    std::string NumeroRomaneio() const;
    // Validation failure: the members, the red line, vErro.
    void FalhaValidacao(const std::string& recurso, const std::string& identificador, const std::string& linha);

    // Exchange layer: the lookup of a resource row for the console's API id
    // (true when the row has a user and a password); on a failure the first
    // message of the lookup with vRecurso = `rotulo`, then a silent abort.
    bool AbreRecurso(const std::string& nome, double idApi);
    void ExigeRecurso(const std::string& nome, double idApi, const std::string& rotulo);
    bool TokenBearer(const std::string& ARecurso, double AIdAPI);
    // Resets the client for a call to `url`; the installed authenticator stays.
    void ReiniciaRest();
    // Sends the request; the answer is kept in restResponse. A status of 500
    // or above, or no answer at all, raises an error (the answer kept).
    const net::HttpResponse& ExecutaRest(const std::string& metodo, const std::string& url,
                                         const std::string& corpo, bool trafegus);
    const net::HttpResponse& ExecutaRestTipo(const std::string& metodo, const std::string& url,
                                             const std::string& corpo, const std::string& tipo, bool trafegus);
    // Texts that go to log rows, red lines and vJsonEnvio: the API row's
    // password and tokens masked.
    std::string Mascara(const std::string& texto) const;
    // Trafegus: a lookup GET with the key appended (percent-encoded); the
    // reply's `codigo` or "" (the answer passed the status check).
    std::string BuscaTrafegus(const std::string& recurso, const std::string& chave, std::string& url);
    // Trafegus: a registration POST of `objeto` wrapped under `entidade`.
    std::string EnviaTrafegus(const std::string& entidade, const net::Json& objeto, std::string& corpo);
    // Trafegus: an update PUT of `objeto` to the address with `chave`
    // appended; on 200 the reply's `membroCodigo` goes to the row `idLinha`
    // by `sqlCodigo` (:CODIGO, :ID) and a log row of kind 1 is written.
    struct AtualizacaoTrafegus {
        const char* linha = "";
        std::string chave;
        net::Json objeto = net::Json::object();
        const char* membroCodigo = "";
        const char* sqlCodigo = "";
        double idLinha = 0;
        std::string descricao, chaveLog;
        const char* falha = "";
    };
    bool AtualizaTrafegus(const AtualizacaoTrafegus& a, const std::string& ARecurso, double AIdAPI);
    // The update of a driver or assistant: the document and name from `q`,
    // the code kept on the person's row by `colunaEntidade`.
    AtualizacaoTrafegus AtualizacaoPessoaTrafegus(const db::Dataset* q, const char* colunaEntidade,
                                                  const char* colunaDocumento, const char* membroDocumento,
                                                  const char* colunaNome);
    bool MudaStatusViagem(const std::string& ARecurso, double AIdAPI, int novoStatus);
    void AtualizaStatusRomaneio(int status, const rtl::Variant& idViagem);
    // PathFind: the resource's address with ":idRoute" replaced.
    std::string EnderecoPathFind() const;
    // PathFind: the reply as a JSON object (an empty reply reads as {}).
    net::Json RespostaPathFind() const;
    // PathFind: the reply's "status" member as text; a reply without one raises.
    std::string StatusPathFind() const;
    // PathFind: a failed step's status, resource (when given), request and
    // identifier kept for its log row, and its red line.
    void FalhaPathFind(const char* recurso, const std::string& url, const char* identificador,
                       const std::string& mensagem);
    // ApisulLog: the status query reopened; the token read from the SMP row.
    void AbreStatusApisul();
    int TokenApisul();
    // ApisulLog: the SMP stored on the load (empty text: none) and its status.
    void GravaSMPRomaneio(const rtl::Variant& smp, int status);
    // ApisulLog: the service's error messages in red.
    void MensagensErroApisul(const std::vector<std::pair<int, std::string>>& erros);
    // ApisulLog: the request as captured, its token and secrets masked.
    std::string RequisicaoApisul() const;

    // The log rows of a route's refused or cancelled orders, written once
    // the route's unit of work is confirmed or undone.
    std::vector<std::pair<std::string, std::string>> recusasRota_;
    enum class Autenticador { Nenhum, Basico, Portador };
    Autenticador autenticador_ = Autenticador::Nenhum;
    std::string usuario_, senha_;
    std::unique_ptr<net::HttpClient> restClient_;
    net::HttpResponse restResponse_;
};

extern TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens;

}  // namespace korva
