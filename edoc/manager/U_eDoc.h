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
//   U_eDoc_tx2.cpp, U_eDoc_tx2_itens.cpp  the TX2 text of an NF-e
//   U_eDoc_nfe.cpp       the NF-e writes, the cancellation steps and the answer lines
//   U_eDoc_monitoramento.cpp  the sent loads through the trip-monitoring console
//   U_eDoc_viagem.cpp    the CT-e, trip, NFS-e and MDF-e lists and a load's trip
//   U_eDoc_impressao.cpp the freight letters, the stub list and the conference prints
//   U_eDoc_envio.cpp     the NF-e send, query and resolve, and the answer lines' results
//   U_eDoc_status.cpp    the status, the emission mode and contingency, the EPEC strip
//   U_eDoc_facades.cpp   the operation facades: void, print, preview, export through the manager
//   U_eDoc_boletos.cpp   "Documentos" and "Certificados": slips, duplicates, certificates
//   U_eDoc_mdfe*.cpp     the MDF-e tab: list and marks, send, answers, status and mode
//   U_eDoc_nfse.cpp      the NFS-e tab (the shared work of edoc/common/U_eDocNFSe.h)
//   U_eDoc_certificado.cpp the certificate-expiry banner and the CT-e mode and paused-service readings
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocAbastecimentoViagem.h"
#include "edoc/common/U_eDocCartaFrete.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/common/U_eDocNFSe.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocTX2CTe.h"
#include "edoc/common/U_eDocTela.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "banking/U_EdocImpressaoBoleto.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace db {
class Query;
}

namespace korva {

struct TMDFe;


class TF_eDoc : public TeDocTela {
public:
    explicit TF_eDoc(ui::Component* owner);
    ~TF_eDoc() override;
    const char* ClassName() const override { return "TF_eDoc"; }

    // ---- the record's key edit and the list grids (the tabs are TeDocTela's)
    ui::DBEdit* edtChaveAcesso;
    ui::DBGrid* grdRomaneio;
    ui::DBGrid* grdOrdemCompra;
    ui::DBGrid* grdViagem;
    ui::DBGrid* grdCTe;

    // ---- operations panel
    ui::ComboBox* ComboMotivoContingencia;
    ui::CheckBox* CheckUtilizaImpressaoEdoc;
    ui::ComboBox* ComboBoxImpressoras;

    // ---- selection panel, print-only panel, notices
    ui::SpeedButton*& btnExportarExcel = btnExportaRomaneioExcel;
    ui::Label* lblDataCertificadoPy;

    // ---- datasets
    db::Query* Q_Comprovante;
    // The receivables of the receipt's current note.
    db::Query* Q_ComprovanteTitulos;
    std::unique_ptr<db::DataSource> DS_NFe;

    // ---- IImplementsEdoc
    void gerenciarRomaneio() override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query* selecionarNFe() override;

    // ---- frame (entry, show, current document, log)
    void FormShow(ui::Component* Sender) override;
    // The first list dataset with a current row (see the entry operations).
    db::Dataset* datasetDocumentoAtual();
    // The company of the current document; 0 without one.
    int codigoEmpresa();
    // Appends the text to the progress log in the colour (see ExibeLogEdoc).
    void exibirLog(const std::string& texto, ui::TColor cor) override;

    // ---- selection commands
    void b_SelecionarTodosClick(ui::Component* Sender) override;
    void b_DesmarcarTodosClick(ui::Component* Sender) override;
    void b_InverterSelecaoClick(ui::Component* Sender) override;

    // ---- manager connection (U_eDoc_gerenciador.cpp)
    // Reopens Q_Parametros for the current company, checks the settings and
    // sets ServerURL, the cookie line and the delimiter; a failure is shown
    // in an error box and clears the connection.
    void setarParametrosEDoc(const rtl::Variant& cnpj = rtl::Null());
    // The NF-e entries' set-up (U_eDoc_entrada.cpp): the connection, the
    // certificate notice and the contingency reasons.
    void avisosGerenciadorNFe();
    void validaException(const std::string& retorno) override;
    bool validaExceptionSemRetornarExcecao(const std::string& retorno);
    // A manager request of the screen (the builders of U_eDoc_api.h): the
    // answer's text. A peer that cannot be reached raises its error.
    std::string executa(const gerenciador::Requisicao& requisicao);
    // The XML the manager answers to `pedido`, past the error check, handed
    // to `grava`; a failure but the silent abort is told in an error box
    // ("Problemas ao exportar XML!" and its text), the commands enabled
    // again, and raised with that text.
    void exportaXmlManager(const std::function<gerenciador::Requisicao()>& pedido,
                           const std::function<void(const std::string&)>& grava);
    std::string ServerURL;
    std::string delimitador;
    net::HttpClient& Http() { return *IdHTTP; }

    // ---- screen services (U_eDoc_servicos.cpp)
    void habilitarBotoes(bool habilitar, bool manterLocais = false) override;
    void configurarAbaAtiva();
    void PageControl1Change(ui::Component* Sender) override;
    void carregarPreferenciaImpressao();
    void CheckUtilizaImpressaoEdocClick(ui::Component* Sender);
    void carregarImpressoras(const std::string& lista, const std::string& impressora);
    void ComboBoxImpressorasCloseUp(ui::Component* Sender);
    void gravarPreferenciaImpressao();
    void FormCloseQuery(ui::Component* Sender, bool& CanClose);
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    void btnComprovanteClick(ui::Component* Sender);
    void imprimeComprovante(int linhas, bool visualizar);
    int documentoSemValidadeFiscal(double idNota);
    std::string impressoraManager();

    // ---- transport lists and a load's trip (U_eDoc_viagem.cpp)
    db::Query* Q_CTeSelecionado;
    // The trip CT-e of a load, and the load's CT-e with their NF-e (the
    // statement the trip list takes for a load).
    db::Query* Q_VerificaFat_NFe_CTe;
    db::Query* Q_ViagemCteNfe;
    // The MDF-e of a load or trip, and the list statement the MDF-e tab
    // takes for them.
    db::Query* Q_VerificaFatVia_MDFe;
    db::Query* Q_MDFeRomaneioViagem;
    void Q_RomaneioAfterOpen(db::Dataset& DataSet) override;
    void Q_RomaneioAfterScroll(db::Dataset& DataSet) override;
    void Q_ViagemAfterOpen(db::Dataset& DataSet);
    void Q_CteAfterOpen(db::Dataset& DataSet) override;
    void Q_NFSeAfterOpen(db::Dataset& DataSet);
    void Q_MDFeAfterOpen(db::Dataset& DataSet) override;
    void verificarViagemRomaneio(double sequencialRomaneio);
    void habilitaEdoc_Nfe_Cte(double sequencialRomaneio);
    void verificarMDFeRomaneio(double sequencialRomaneio, double idCteViagem);
    void habilitaEdocViagem(double sequencialRomaneio, double idCteViagem);
    void carregarModosCTe();
    void carregarModosMDFe();
    // Marks an item of a mode list as not allowed (" (Desabilitado)") when
    // the company may not use FS-DA.
    // The company's contingency reasons into their list.
    db::Query* selecionarCTe() override;

    // ---- freight letters, stub list, conference prints (U_eDoc_impressao.cpp)
    // The freight letters of the ticked CT-e, as both screens print them.
    std::unique_ptr<TeDocCartaFrete> CartaFrete;
    db::Query* Q_Canhotos;
    // The stub list of Q_Canhotos, built with the screen so that its logo
    // (ppImage3) is read the first time it prints and kept for later runs.
    std::unique_ptr<report::DatasetSource> FonteCanhotos;
    std::unique_ptr<report::BandedReport> ppRelatorio;
    report::ImageElement* ppImage3 = nullptr;
    void ppRelatorioBeforePrint(report::BandedReport& Sender);
    // The conference reports of the notes under key 5, which have no
    // authorised PDF on the manager yet (U_eDoc_conferencia.cpp): Relatorio
    // for NF-e, RelatorioNFSe for NFS-e, with the items and instalments of
    // the note being printed.
    void ConstroiConferencia();
    void RelatorioBeforePrint(report::BandedReport& Sender) override;
    void RelatorioNFSeBeforePrint(report::BandedReport& Sender) override;
    void ppDetailBand2BeforePrint() override;
    void ppGroupHeaderBand2BeforePrint() override;
    void ppDetailBand19BeforePrint() override;
    void ppGroupHeaderBand9BeforePrint() override;
    // Reopens the NF-e (or, with nfse, the NFS-e) conference notes; with
    // rows, shows the report with its title words on the screen or prints
    // it on the default printer, the command buttons off meanwhile. False
    // when there is nothing to show.
    bool relatorioConferencia(bool nfse, bool cancelado, bool imprimir);
    // The CT-e conference reports' bands (the reports are TeDocTela's).
    // The vehicles' heading of both reports (ppDetailBand4, ppDetailBand15).
    void ppDetailBand4BeforePrint() override;
    void Q_DacteConferenciaAfterOpen(db::Dataset& DataSet) override;
    void ppHeaderBand1BeforePrint() override;
    void ppHeaderBand7BeforePrint();
    void ppDetailBand6BeforePrint(report::Band& Sender) override;
    void ppDetailBand16BeforePrint(report::Band& Sender);
    // Shows the conference of the CT-e of key 5 (manual false) or 25; false
    // when there is none.
    bool relatorioConferenciaCTe(bool manual);
    // Prints the selected CT-e's freight letters (true) or previews them.
    void imprimeCartaFrete(bool imprimir) override;
    void imprimeRelacaoCanhotos(bool visualizar);
    // The pending-stub list Q_Relatorio in ppRelatorio's layout.
    db::Query* Q_Relatorio = nullptr;
    // The carriers' incoming invoices of the letters the last print took.
    void geraNotaEntradaCartaFrete() override;
    // The ticks of the CT-e and trip grids (U_eDoc_marcacao_cte.cpp).
    void LigaMarcacaoCTe();
    void cxGridDBTViagemSelPropertiesEditValueChanged(ui::Component* Sender);
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(ui::Component* Sender);
    void marcacaoCTe(ui::DBGrid& grade, db::Dataset& lista);
    // The selected notes that may have a delivery receipt; the numbers of
    // the others in `recusadas`.
    std::vector<double> notasComComprovante(db::Dataset& selecao, std::vector<std::string>& recusadas);

    // ---- command handlers (U_eDoc_comandos.cpp)
    void btnEnviaClick(ui::Component* Sender) override;
    void btnResolveClick(ui::Component* Sender) override;
    void btnCancelaClick(ui::Component* Sender) override;
    void btnReenviaClick(ui::Component* Sender) override;
    void btnInutilizaClick(ui::Component* Sender) override;
    void btnAtualizaStatusClick(ui::Component* Sender) override;
    void btnPreviewClick(ui::Component* Sender);
    void btnExportaClick(ui::Component* Sender) override;
    void btnImprimeClick(ui::Component* Sender);


    // ---- selection, checks, XML export, e-mail, observations (U_eDoc_selecao.cpp)
    int V_QtdeReentradaSelecionado = 0;
    // The cancellation dialog's data kept by the screen.
    std::string validaReimpressao = "0";
    // Notes the cancellation check kept out of the run (return occurrence).
    std::vector<double> vNotasForaCancelamento;
    std::string vJustificativaCancelamento;
    std::string vMotivoCancelamento;
    int vIdRecepcaoFisica = 0;
    int vSequencialPedidoDestino = 0;
    bool vVariosDocumentosComLeitor = false;
    bool vCancelamentoConfirmado = false;
    void selecionarRomaneios() override;
    void selecionarOrdensCompra();
    void selecionarCTeAvulso();
    void selecionarCTeViagem();
    void verificaSelecaoExportaXml(db::Dataset& selecao);
    void verificaSelecaoReenviarEmail(db::Dataset& selecao);
    void verificaSelecaoAutorizada(db::Dataset& selecao);
    void verificaSelecaoCancelamento(db::Dataset& selecao);
    void verificaSelecaoCancelamentoCTe(db::Dataset& selecao);
    void verificaSelecaoObservacoes(db::Dataset& selecao);
    void verificaSelecaoObservacoesCTe(db::Dataset& selecao);
    bool verificaSelecaoEnvio(const std::string& operacao);
    void gerenciaExportacao(db::Dataset& selecao, const std::string& pasta);
    void exportarXmlDocumento(const std::string& chave, const std::string& pasta, double idNota);
    void gerenciaReenvioemails(db::Dataset& selecao);
    void adicionarEmailNFe(TNFe& nfe);
    void adicionarEmailNFSe(TNFe& nfe);
    void observacoes(ui::Component* Sender);
    void gerenciaObservacoes() {}
    void btnObservacoesViagemClick(ui::Component* Sender) override;
    // The cancellation dialog with an empty justification: whether the user confirmed.
    bool confirmaCancelamento();
    void gerenciaCancelamento(db::Dataset& selecao);
    void gerenciaCancelamentoCTe(db::Dataset& selecao);
    ui::DBGrid* gridAtiva();

    // ---- TX2 text of an NF-e (U_eDoc_tx2.cpp, U_eDoc_tx2_itens.cpp)
    // The field lines of the dataset's current row: every column but the
    // last (the key), nulls skipped, each value on one trimmed line.
    static void adicionarCamposTX2(rtl::TStringList& tx2, db::Dataset& dados);
    void montarTX2NFe(TNFe& nfe);
    void adicionarItensTX2NFe(rtl::TStringList& tx2, double idNota);
    void adicionarDITX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarAdicoesTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarCreditoPresumidoTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarExportacaoItemTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarExportacaoIndiretaTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarOrigemCombustivelTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarRastroTX2NFe(rtl::TStringList& tx2, double idItem);
    void adicionarPagamentosTX2NFe(TNFe& nfe, db::Dataset& cabecalho);
    // The first letter of the environment the screen shows, "P" when none.
    std::string ambienteTela();
    // Whether the technical note is in force today for the company.
    bool notaTecnicaVigente(const std::string& nota, const std::string& versao, int empresa,
                            const std::string& modelo = "55");
    db::Query* Q_TagsNFeItem;

    // ---- NF-e writes and answers (U_eDoc_nfe.cpp)
    void gravarTX2NFe(const TNFe& nfe);
    void cancelarNFeBanco(double idNota, rtl::TDateTime dataCancelamento);
    void cancelarCTeBanco(double idCte, const std::string& dataCancelamento);
    std::string obterXmlCancelamentoNFe(const std::string& chave);
    std::string extrairXmlProcessado(const std::string& retorno);
    void exibirRetornoNFe(const TRetornoManager& retorno, const std::string& texto);
    void atualizarNumeroNFe(db::Dataset& selecao);
    std::string modeloDocumentoNFe(double idNota);
    std::string modeloDocumentoCupom(double idCupom);
    int tipoDocumentoNFe(double idNota);
    // ---- CT-e documents and invoice statements (U_eDoc_documentos.cpp)
    // The trip fuel orders of the selected CT-e, printed or previewed; the
    // documents dispatcher asks for them (and for imprimeCartaFrete).
    void previewAbastecimentoViagem(bool p_imprimir) override;
    std::unique_ptr<TeDocAbastecimentoViagem> AbastecimentoViagem;
    // The NF-e header and its items (parameter id_nota_fiscal), whose
    // statements the invoice layout designer takes over.
    static std::unique_ptr<db::Query> ConsultaNotaFiscal();
    static std::unique_ptr<db::Query> ConsultaItemNota();
    std::unique_ptr<db::Query> Q_NotaFiscal = ConsultaNotaFiscal();
    std::unique_ptr<db::Query> Q_ItemNota = ConsultaItemNota();
    // ---- after a send (U_eDoc_monitoramento.cpp): the sent loads of the
    // notes under key 1 through the trip-monitoring console.
    void EnviaRomaneiosMonitoramento();
    // The legacy trip export (layout "R") of the loads of the notes under
    // key 1, its withdrawal after a cancellation, and the traceability export.
    void enviarXmlViagensMonitoramento();
    void cancelarViagensMonitoramento();
    void enviarXmlSafeTrace();
    // "Monitoramento": the selection's loads reported on the user's Yes.
    void BtnMonitoramentoClick(ui::Component* sender) override;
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

    // ---- NF-e send, query and resolve (U_eDoc_envio.cpp)
    void enviarNFeFacade(db::Query* selecao);
    void resolverNFeFacade(db::Query* selecao);
    TRetornoManager enviarLoteNFe(db::Dataset& selecao);
    TRetornoManager enviarNFeUnica(const std::string& id, const std::string& chave);
    TRetornoManager resolverNFe(int id, const std::string& chave);
    TRetornoManager consultarNFePorChave(const std::string& chave, double id);
    void descartarNFe(const std::string& chave);
    void enviarEmailNFe(const std::string& chave, const std::string& nome, const std::string& numero,
                        double idEntidade);
    // Sends the e-mail (key, subject and text set) through the manager to
    // each billing address of the entity, each step and answer in the log:
    // `semEmail` the line for an entity without one, `rotulo` the document
    // in each answer.
    void enviarEmailManager(gerenciador::Documento documento, gerenciador::Email email, const std::string& semEmail,
                            const std::string& rotulo, const std::string& nome, double idEntidade);
    TRetornoManager interpretarRetornoManager(const std::string& linha, double id);
    void preencherRetornoManager(int id, const std::string& chave, TRetornoManager& retorno, bool reconsulta,
                                 const std::string& formaEmissao, const std::string& linha);
    std::string descricaoSituacao(const std::string& letra);
    void aplicarRetornoNFe(const TRetornoManager& retorno, bool reenviaEpec);
    void remarcarNotasProcessadas(db::Dataset& processadas);
    // ---- notes printed on forms (U_eDoc_formulario.cpp): "Imprime" of the
    // print panel, the ticked notes in typing each on the form of its order
    // category, then set to printed.
    void btnImprimePyClick(ui::Component* Sender);
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    // "Integral" (0) and "Formulário" (1): the ticked printed notes
    // cancelled on the database through the cancellation dialog, which hands
    // `pImprime` on as its reprint answer.
    void cancelarImpressao(int pImprime);
    // One printed note ("A") cancelled on the database once the dialog was
    // confirmed; other situations are warned of.
    void cancelarNotaImpressa(double id_nota_fiscal);
    std::unique_ptr<TImpressaoFormulario> Formulario;
    double adicionarNumeroLote(rtl::TStringList& linhas);
    void setarSituacaoNFeAutorizada(const TRetornoManager& retorno);
    void gravarXMLNFeAutorizada(const TRetornoManager& retorno);

    // ---- status, emission mode and contingency (U_eDoc_status.cpp)
    ui::Label* lblTextoDocumentosPendentes = nullptr;
    ui::SpeedButton* btnContingencia = nullptr;
    ui::Memo* MemoMensagemFalhaComunicacao = nullptr;
    TFormaEmissao obterFormaEmissao();
    std::string obterMotivoContingencia();
    void carregarMotivosContingencia(const std::string& lista);
    void gravarFormaEmissao(double idNota, int forma, const std::string& justificativa);
    void aplicarFormaEmissao(TNFe& nfe);
    void carregarModosEmissaoNFe();
    void comboModoChange(ui::Component* Sender);
    void comboModoCloseUp(ui::Component* Sender);
    void comboModoDrawItem(ui::Control* Control, int Index, const ui::TRect& Rect, ui::OwnerDrawState State);
    void alterarModoTransmissao();
    void alterarModoNFe(const std::string& modo);
    // Asks the manager to switch the kind's emission mode to `manager` (its
    // word for it), `aposResposta` after a good answer, then says so: to
    // contingency `rotulo` with the reason box shown, or to `rotulo`. False
    // after a failure (told in an error box).
    bool pedirAlteracaoModo(gerenciador::Documento documento, const std::string& manager, bool contingencia,
                            const std::string& rotulo, const std::function<void()>& aposResposta = {});
    void validarModo(const std::string& resposta);
    std::string validarStatus(const std::string& resposta);
    void atualizarStatusNFe() override;
    void carregarModoAtual();
    // The mode list on the manager's mode word (`normal` its spelling of
    // the normal mode; an unknown word leaves the list as it is), the
    // contingency reason shown off the normal mode.
    void mostrarModoManager(const std::string& modo, const std::string& normal);
    void TimerAtualizaStatusTimer(ui::Component* Sender);
    void TimerStandByTimer(ui::Component* Sender);
    void exibirFalhaComunicacao(bool exibir, const std::string& mensagem);
    bool verificarCertificadoVencido(const std::string& resposta) override;
    void TrataIndicadoresContingencia(const TFormaEmissao& forma);
    void btnContingenciaClick(ui::Component* Sender);
    // The status command of the kind the screen shows; "Atualiza" runs it.
    // CT-e (the CT-e and trip tabs): the emission form of the CT-e list,
    // the status answer's parser and command, the mode switch, and the mode
    // read at show time ("NORMAL" or "CONTINGENCIA").
    TFormaEmissao obterFormaEmissaoCTe();
    void validarStatusCTe(const std::string& resposta);
    void consultarStatusCTe();
    void atualizarStatusCTe() override { consultarStatusCTe(); }
    void alterarModoCTe(const std::string& modo);
    std::string retornaModoCTe();

    // ---- NF-e cancellation (U_eDoc_cancelamento.cpp)
    db::Query* Q_cancelamento = nullptr;
    db::Query* Q_MDFeDocumentos = nullptr;
    int vReimprimeNota = 0;
    std::string vMensagemCancelamentoNFe, vMensagemCancelamentoCTe;
    // The cancellation dialog's answers (justification, reason, reprint,
    // physical reception, destination order, confirmed).
    void dadosCancelamento(const std::string& justificativa, const std::string& motivo, int reimprime,
                           int id_recepcao_produto, int sequencial_pedido_destino, bool cancelamento_nota);
    void cancelarFacade();
    void cancelarNFeManager(const std::string& chave, double id_nota_fiscal);
    db::Query* Q_cancelamentoCTe = nullptr;
    void cancelarCTeManager(double id_cte);
    TRetornoManager validaRetornoCancelamento(const std::string& retorno, double id_nota,
                                              const std::string& chave_acesso);
    // Writes the note as cancelled with the authority's XML, protocol and
    // date; the database side of the cancellation runs first unless the
    // caller's cancellation already ran it. An NFS-e has no NF-e XML to fetch.
    void setarSituacaoNFeCancelada(const std::string& chave, const std::string& protocolo,
                                   const std::string& dataCancelamento, double id,
                                   bool cancelamentoBancoFeito = false, bool nfse = false);

    // ---- operation facades (U_eDoc_facades.cpp): each command runs the
    // operation of the kind the screen shows
    bool abaCTeAtiva() override;
    void inutilizarFacade();
    void imprimeFacade();
    void previewFacade();
    void exportarXmlFacade();
    void reenviarEmailFacade();
    // The register's document imported from a supplier's XML is the one the
    // screen shows: preview, print and export act on it (vTipo "Visualizar",
    // "Imprimir" or "Exportar").
    bool modoDocumentoImportado();
    void gerenciarDocumentoImportado() override;
    void informarUnidadeTributadaDanfe();
    // A PDF of the manager: its address asked with `pedido`, the file
    // fetched from the manager's own host into the temporary folder as
    // `nome` (directory parts dropped); refused unless it is a PDF. The path.
    std::string baixarPdfManager(const gerenciador::Requisicao& pedido, const std::string& nome);
    // The files merged into `prefixo` + "ddmmyyyyhhnnss.pdf", opened in the
    // PDF viewer or printed; the merged file.
    std::string entregarPdfsMesclados(const std::vector<std::string>& arquivos, const std::string& prefixo,
                                      bool imprimir);
    std::vector<std::string> sDanfes;

    // ---- the paper after authorisation (U_eDoc_boletos.cpp)
    db::Query* Q_Documentos_Financeiros = nullptr;
    void btnDocumentosClick(ui::Component* Sender) override;
    // The notes' papers of the command (duplicates, slips, vouchers), the notes under key 7.
    void imprimeDocumentosNotas();
    void BtnCertificadosClick(ui::Component* Sender) override;
    void btnTermoCompromissoClick(ui::Component* Sender) override;
    // After a send: the slips of the authorised notes of the selection.
    void processarBoletosEnvio(db::Query& selecao);
    void gerarBoletosAutorizadas(db::Dataset& selecao, TOperacaoBoleto operacao);
    BoletosPosEnvio opcoesBoletosEnvio();
    // True when every charge species and account of the receivables of the
    // notes under key 7 may print slips; false, and a line why, without such
    // a receivable.
    bool verificarHomologacaoBoletos();
    // The remittance kind of the account the selected notes' receivables
    // are collected on: "PG" for a PlugBoleto account, else its kind, "SM"
    // when it has none.
    std::string tipoRemessaConta();
    void registrarBoletosPlugBoleto();
    bool devolucaoEntradaBoleto(double codigoEmpresa);
    // No receivable of the exit notes under key 9 is still open.
    bool titulosBaixados();

    // ---- expedition layout files (U_eDoc_expedicao.cpp)
    void enviarArquivoExpedicao(db::Query& Q_NFeSelecionada);

    // ---- MDF-e tab, send, answers, status and mode (U_eDoc_mdfe.cpp,
    // U_eDoc_mdfe_envio.cpp, U_eDoc_mdfe_status.cpp)
    // The trip the trip list's scroll last handled.
    double v_sequencial_viagem_selecionada = 0;
    void gerenciarMDFe() override;
    void marcarTodosMDFe(int valor);
    void inverterSelecaoMDFe();
    void remarcarSelecionadosMDFe(db::Dataset& processadas);
    // Runs `corre` over the ticked manifests and ticks them again in the
    // list however it ends, unless it answers false (nothing ran); a
    // failure but the silent abort goes into the log in red.
    void executaRemarcandoMDFe(db::Query* selecao, const std::function<bool()>& corre);
    void verificarMDFeRomaneioViagem(double sequencialRomaneio, double idCteViagem);
    void Q_ViagemAfterScroll(db::Dataset& DataSet) override;
    void enviarMDFeSelecionados(db::Query* selecao);
    bool validarSelecaoOperacaoMDFe(const std::string& operacao);
    TRetornoManager enviarLoteMDFe(db::Dataset& selecao);
    void gravarFormaEmissaoMDFe(TMDFe& mdfe);
    // The result of one MDF-e from an answer line, or from a new query by
    // key (`reconsulta`), with the contingency rule of the form of issue.
    TRetornoManager processarRetornoMDFe(double id, const std::string& chave, bool reconsulta,
                                         const std::string& formaEmissao, const std::string& linha);
    void tratarRetornoMDFe(const TRetornoManager& retorno, bool descartar);
    void gravarXmlMDFe(const TRetornoManager& retorno);
    void setarSituacaoMDFeProcessamento(double id);
    void setarSituacaoMDFeAutorizado(const TRetornoManager& retorno);
    void setarSituacaoMDFeEncerrado(const TRetornoManager& retorno);
    void setarSituacaoMDFeCancelado(double id, const std::string& chave);
    void setarSituacaoMDFeDenegado(double id);
    void setarSituacaoMDFeDigitacao(double id);
    TRetornoManager consultarMDFe(const std::string& chave, double id);
    std::string obterXmlCancelamentoMDFe(const std::string& chave);
    void descartarMDFe(const std::string& chave);
    TFormaEmissao obterFormaEmissaoMDFe();
    void atualizarStatusMDFe() override;
    void interpretarStatusMDFe(const std::string& resposta);
    void alterarModoMDFe(const std::string& modo);

    // ---- CT-e through the manager (U_eDoc_cte_tx2.cpp, U_eDoc_cte.cpp), the
    // card checks (U_eDoc_envio.cpp) and the undoing of a billing
    // (U_eDoc_desfazer.cpp)
    // The TX2 text of one CT-e into the record, stored on the CT-e.
    void montarTX2CTe(TCTe& cte);
    // The next batch number; below layout "4.00" also the batch header lines.
    double montarCabecalhoLoteCTe(rtl::TStringList& linhas);
    // "emaildestinatario=" with the billing addresses of the CT-e's taker.
    void adicionarEmailDestinatarioCTe(TCTe& cte);
    // The shared tag queries and checks; the three below are its own.
    std::unique_ptr<TX2CTe> tx2CTe_;
    db::Query* Q_TagsCTe = nullptr;
    db::Query* Q_TagsCTeVeiculos = nullptr;
    db::Query* Q_EnvEmail = nullptr;
    void gerenciarCTe() override;
    void gerenciarViagem() override;
    void prepararAbaTransporte(ui::TabSheet* aba);
    void abrirTransporte(db::Query* lista, const char* aviso);
    // The trip list's statement by the trips under key 14 (a load's trip
    // takes another one).
    std::string sqlViagem;
    bool validarSelecaoCTe(const std::string& operacao);
    bool validarCamposCTe(const std::string& numero, double idCte);
    void gerenciaEnvioCTe(db::Query* selecao);
    TRetornoManager enviarCTe(db::Query& selecao, TRetornoManager& retorno);
    // The manager's automatic CT-e numbering ("1" when on).
    std::string numeracaoAutomaticaCTe();
    void consultarCTe(const std::string& chave, TRetornoManager& retorno, double idCte);
    // The query by key of the kind shown: MDF-e, CT-e (CT-e or trip tab), else NF-e.
    void consultarDocumento(const std::string& chave, TRetornoManager& retorno, double id);
    void gerenciaResolucaoCTe(db::Query* selecao);
    void resolverCTe(int idCte, const std::string& chave, TRetornoManager& retorno);
    void descartarCTe(const std::string& chave);
    void gravarXmlCTe(const TRetornoManager& retorno);
    void atualizarSituacaoCTe(const TRetornoManager& retorno, bool descartar);
    void exibirRetornoCTe(const TRetornoManager& retorno, const std::string& numero);
    void setarFormaEmissaoCTe(TCTe& cte);
    void setarSituacaoCTeDigitacao(double idCte) override;
    void setarSituacaoCTeProcessamento(double idCte) override;
    void setarSituacaoCTeAutorizado(const TRetornoManager& retorno) override;
    void setarSituacaoCTeDenegado(double idCte) override;
    void setarSituacaoCTeCancelado(const std::string& chave, const std::string& tipo, double idCte);
    std::string extrairXmlEventoCTe(const std::string& resposta);
    // The cancellation answer of a CT-e; its code ("101" or "135"), else raises the answer's message.
    std::string validaRetornoCancelamentoCTe(const std::string& resposta, double idCte);
    void remarcarSelecaoCTe(db::Dataset& processados);
    void remarcaSelecaoCTe(db::Dataset& selecao) override { remarcarSelecaoCTe(selecao); }
    void averbaSeguroSelecao(db::Dataset& selecao) override;
    void posProcessarCTe(db::Query& selecao, bool status);
    void verificaSelecaoExportaXMLCTe(db::Dataset& selecao);
    void verificaSelecaoReenviarEmailCTe(db::Dataset& selecao);
    void verificaSelecaoAutorizadaOuCanceladaCTe(db::Dataset& selecao, const std::string& inicio,
                                                 const std::string& fim);
    void exportarXmlCTe(const std::string& chave, const std::string& pasta);
    void gerenciaReenvioEmailsCte(db::Dataset& selecao);
    void enviarEmailCTe(const std::string& chave, const std::string& nome, const std::string& numero,
                        double idEntidade);

    // The card pre-authorisations before a load's send, the capture after
    // its send or resolve (edoc/common/U_eDocCartao.h).
    void consultarPagamentosCartao();
    void capturarTransacoesCartao();

    // The Supplier Pay steps around a send and a resolve and the carriers'
    // e-mail of a load's send: called where the run needs them, they pass
    // (noting that they were reached) until their own work comes.
    void validarPreAutorizacoesSupplierPay();
    void enviarFaturamentoSupplierPay();
    void solicitarBoletosSupplierPay();
    void cancelarFaturamentoSupplierPay(double idNota);
    void EnviarEmailTransportadora(db::Query& selecao);
    // "Exportar para Excel" of the load tab: the load grid, when it lists invoices.
    void btnExportaRomaneioExcelClick(ui::Component* Sender) override;
    // The steps reached, by name, for the log of a run.
    std::vector<std::string> PassosExecutados;
    // The pallet voucher of a note, after a send and with its documents.
    db::Query* Q_ValePallet = nullptr;  // made at the first voucher
    // The return voucher of a note, with its documents.
    db::Query* QVoucher = nullptr;  // made at the first voucher

    // Undoing a billing in typing (U_eDoc_desfazer.cpp): "Desfazer
    // Faturamento" on the load tab, "Desfazer Manifestação" on the trip tab.
    // "Averbar Seguro" of the trip and CT-e tabs (U_eDoc_averbacao.cpp):
    // the endorsement run on the ticked CT-e, refused while the manager
    // could not be reached.
    void ConstroiAverbacao();
    db::Query* Q_VerificaControle = nullptr;
    void ConstroiDesfazer();
    // Each shown by its tab.
    void mostrarBotoesDesfazer();
    void habilitarBotoesDesfazer(bool habilitar);
    void btnDesfazerClick(ui::Component* Sender);
    void btnDesfazerFaturamentoCTeClick(ui::Component* Sender) override;
    // Abandons with a warning when nothing is selected or a row may not be undone.
    void verificaSelecaoFaturamento(db::Dataset& selecao) override;
    void desfaturarCTe(double idViagem, double idCte);
    void Q_VerificaControleBeforeOpen(db::Dataset& DataSet);

    // ---- NFS-e tab (U_eDoc_nfse.cpp): the tab's entry, selection and fixed
    // status; its send, resolve, discard and e-mail are the shared NFS-e work.
    void gerenciarNFSe(int id_nota_fiscal) override;
    // The printer line of an RPS from the user's printer preference.
    void adicionarImpressoraTX2(TNFe& nfe);
    TNFSe& NFSe() override;

    // ---- certificate expiry and manager readings (U_eDoc_certificado.cpp)
    // The banner across the top (centred, bold, red) and the expiry date on
    // the printing panel (lblDataCertificadoPy).
    void ConstroiCertificado();
    // The banner for the kind ("nfe", "cte", "mdfe", "nfse"); never raises.
    void VerificaVencimentoCertificado(const std::string& tipo);
    // Whether the reply speaks of a paused authority service (108 or 109).
    bool servicoSefazParalisado(const std::string& resposta);

    // ---- MDF-e resolve, cancellation, closing, driver, e-mail, XML export,
    // observations and DAMDFE preview (U_eDoc_mdfe_eventos.cpp)
    db::Query* Q_CancelamentoMDFe = nullptr;
    db::Query* Q_EncerramentoMDFe = nullptr;
    db::Query* Q_MDFeEmail = nullptr;
    // The text of the last cancellation answer.
    std::string vMensagemRetornoMDFe;
    void ConstroiMDFeEventos();
    void resolverMDFeFacade(db::Query* selecao);
    TRetornoManager resolverMDFe(double id, const std::string& chave);
    void verificaSelecaoCancelamentoMDFe(db::Dataset& selecao);
    void gerenciaCancelamentoMDFe(db::Dataset& selecao);
    void cancelarMDFe(double id);
    std::string validaRetornoCancelamentoMDFe(const std::string& resposta, double id);
    void btnEncerraClick(ui::Component* Sender) override;
    void encerrarFacade();
    void gerenciaEncerramentoMDFe(db::Dataset& selecao);
    void encerrarMDFe(double id);
    void btnInserirCondutorClick(ui::Component* Sender) override;
    void verificaSelecaoReenviarEmailMDFe(db::Dataset& selecao);
    void gerenciaReenvioEmailsMDFe(db::Dataset& selecao);
    void enviarEmailMDFe(const std::string& chave, double id, const std::string& numero);
    void verificaSelecaoExportaXMLMDFe(db::Dataset& selecao);
    void exportarXmlMDFe(const std::string& chave, const std::string& pasta);
    void btnObservacaoMDFeClick(ui::Component* Sender);
    void verificaSelecaoObservacoesMDFe(db::Dataset& selecao);
    void previewMDFe();
    // The MDF-e branches of the shared facades: true when the MDF-e tab
    // took the command.
    bool reenviarEmailFacadeMDFe();
    bool exportarXmlFacadeMDFe();

    // ---- state
    bool vPermiteContigenciaFSDA = true;
    double vEmitenteCTe = 0;
    // The entity of the logged user whose printer preference is edited.
    double vEntidadeUsuario = 0;

private:
    void ConstroiConsultasTransporte();
    void ConstroiConsultasImpressao();
    void ConstroiConsultasBoletos();
    void imprimirDuplicatas(TF_eDocImpressaoBoleto& boleto, const std::string& layout);
    void LigaEventosTransporte();
    void ConstroiAbas();
    void ConstroiPainelOperacoes();
    void ConstroiConsultas();
    void ConstroiConsultasSelecao();
    void ConstroiConsultasTX2();
    void ConstroiConsultasCTe();
    void ConstroiConsultasCancelamento();
    void LigaEventos();
    void ConstroiStatus();
    bool modoReduzido();
    void abreParametrosEmpresa();
    // The selection commands' work on the visible list tab.
    void marcar(int valor);
    void inverter();
    // The checks before send, resolve and cancel: the billing date and the
    // manager's control.
    void verificaControle(const std::string& operacao);
    // The load's notes against the billing day the host set, when its
    // control is on (edoc/common/U_eDocFaturamento.h).
    void validarControleDataFaturamento();
    // After a send or an e-mail resend on the load tab: the carriers' e-mail
    // and the customers' expedition files of the selected notes.
    void enviarDocumentosCarga();
    std::unique_ptr<net::HttpClient> IdHTTP;
    // What the slip screen reads of this one while it exists: whether it
    // shows, its page and its progress log.
    std::unique_ptr<ITelaEdocBoleto> telaBoleto;

public:
    // ---- the coupon engine's binding to this screen (U_eDoc_cupom.cpp)
    void ConstroiCupom();
};

extern TF_eDoc* F_eDoc;

}  // namespace korva
