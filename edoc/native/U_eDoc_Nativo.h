// TF_eDoc_Nativo: the e-document screen of the in-process back-end, which
// drives the fiscal-document components inside the library. The register
// opens it on one NF-e (gerenciarNFe), or reduced to print, preview and
// XML export for a document imported from a supplier's XML; the purchase-
// order and load entries open it on their lists. Built in files by concern:
//   U_eDoc_Nativo.cpp           the design (tabs, panels, datasets), log and answers
//   U_eDoc_Nativo_entrada.cpp   the entry operations and FormShow
//   U_eDoc_Nativo_selecao.cpp   the selection, the command state and the list commands
//   U_eDoc_Nativo_servicos.cpp  observations, printer preference and closing
//   U_eDoc_Nativo_exportacao.cpp the XML export of the selected NF-e
//   U_eDoc_Nativo_retorno.cpp   the authority's replies as result records, their log line
//   U_eDoc_Nativo_tx2.cpp       the NF-e's TX2 text for the component's conversion
//   U_eDoc_Nativo_banco.cpp     the server's cancellation, note refresh and TX2 storage
//   U_eDoc_Nativo_criacao.cpp   creation and settings, certificate banner, return log,
//                               bank-slip settings and the question before slips print
//   U_eDoc_Nativo_eventos.cpp   grid, key-copy and lookup handlers of the other sheets
//   U_eDoc_Nativo_mdfe.cpp      the MDF-e send, resolve and situations
//   U_eDoc_Nativo_cte.cpp       the CT-e and trip sheets: opening, selection, send, resolve, situations
//   U_eDoc_Nativo_cte_email.cpp the CT-e e-mail and XML export
//   U_eDoc_Nativo_envio.cpp     "Envia": the NF-e batch send, its protocols and the note updates
//   U_eDoc_Nativo_envio_run.cpp the send run around it, its side steps and the pallet voucher
//   U_eDoc_Nativo_epec.cpp      the complete NF-e of notes registered through EPEC
//   U_eDoc_Nativo_resolve.cpp   "Resolve": notes left in processing, by receipt or by key
//   U_eDoc_Nativo_email.cpp     the notes' e-mail after a send and "Reenvia Email"
//   U_eDoc_Nativo_inutilizacao.cpp "Inutiliza": number ranges voided through the components
//   U_eDoc_Nativo_mdfe_aba.cpp  the MDF-e sheet: opening, modes, marks, the dispatchers' MDF-e branch
//   U_eDoc_Nativo_mdfe_eventos.cpp the MDF-e cancellation, closing and driver inclusion
//   U_eDoc_Nativo_mdfe_email.cpp the MDF-e e-mail and XML export
//   U_eDoc_Nativo_impressao.cpp "Imprime" and "Preview" through the components, the
//                               conference report and the printer choice
//   U_eDoc_Nativo_comprovantes.cpp "Comprovantes": receipts, stub list, stub control, romaneio
//   U_eDoc_Nativo_nfse.cpp      the NFS-e sheet through the manager (edoc/common/U_eDocNFSe.h)
//   U_eDoc_Nativo_desfazer.cpp  "Desfazer Faturamento" of the load tab
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/U_EdocImpressaoBoleto.h"
#include "edoc/common/U_eDocAbastecimentoViagem.h"
#include "edoc/common/U_eDocCancelamentoBanco.h"
#include "edoc/common/U_eDocCartaFrete.h"
#include "edoc/common/U_eDocComprovante.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/common/U_eDocNFSe.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocTX2CTe.h"
#include "edoc/common/U_eDocTela.h"
#include "edoc/common/U_eDocTX2MDFe.h"
#include "frame/U_Consultas.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/fiscal/fiscal.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace report {
class BandedReport;
class ImageElement;
}  // namespace report

namespace korva {

class TF_eDoc_Nativo : public TeDocTela {
public:
    explicit TF_eDoc_Nativo(ui::Component* owner);
    ~TF_eDoc_Nativo() override;
    const char* ClassName() const override { return "TF_eDoc_Nativo"; }

    // The rows of the e-document group's status sentences make the
    // operation panel, and with it each height the screen takes, this much
    // taller.
    static constexpr int kAcrescimoPainelEdoc = 28;

    // ---- the list grids (the tabs are TeDocTela's)
    ui::DBGrid* DBTVRomaneio;
    ui::ImageList* cxImageList1;  // image 0: the pending-slip icon of the load grid
    ui::DBGrid* DBTVOrdemCompra;
    ui::DBGrid* cxGridDBTViagem;
    ui::DBGrid* cxGridDBTCTeAvulso;

    // ---- command panel
    ui::Label*& Label15 = lblOperacoes;
    ui::Label*& Label17 = lblExtras;
    ui::SpeedButton* btnGerarBoleto;
    // The trip tab's "Desfazer Manifestação" and "Observações" (U_eDoc_Nativo_viagem.cpp).
    ui::Label*& lblSefaz = lblStatusSefaz;
    ui::Label*& lblScan = lblStatusScan;
    ui::ComboBox* ComboBoxMotivoContingencia;
    ui::ComboBox* cmbImpressoras;

    // ---- selection panel, print-only panel, notices
    ui::SpeedButton*& btnImprimeNota = btnImprimePy;
    ui::SpeedButton*& BtnCancelaIntegral = btnCancelaIntegralPy;
    ui::SpeedButton*& BtnCancelaFormulario = btnCancelaFormularioPy;
    ui::SpeedButton* btnContingencia;
    ui::Label* lblTextoDocumentosPendentes;
    // Replaces the progress log when the authority refuses the certificate.
    ui::Memo* MemoMensagemFalhaComunicacao;
    ui::Label* Label22;

    // ---- datasets
    db::Query* Q_MDFeDocumentos;
    std::unique_ptr<db::DataSource> DS_NFE;

    // Owned by the form; their own defaults stay where no settings file is
    // found. The NFC-e one is made for the document's company when the
    // document is an NFC-e.
    fiscal::TspdNFe* spdNFe;
    fiscal::TspdCTe* spdCTe;
    fiscal::TspdMDFe* spdMDFe;
    fiscal::TspdNFCe* spdNFCe = nullptr;

    // ---- IImplementsEdoc
    void gerenciarRomaneio() override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query* selecionarNFe() override;
    void gerenciarCTe() override;
    void gerenciarViagem() override;
    db::Query* selecionarCTe() override;

    // ---- the CT-e and trip sheets (U_eDoc_Nativo_cte.cpp): opening, the
    // selection under key 1 and its marks, send, resolve and situations
    // through the CT-e component
    db::Query* Q_CTeSelecionado = nullptr;
    std::unique_ptr<TX2CTe> tx2CTe_;
    void ConstroiConsultasCTe();
    void Q_CteAfterOpen(db::Dataset& DataSet) override;
    void abrirAbaCTe(ui::TabSheet* aba);
    // Company parameters, certificate banner, contingency reasons, modes,
    // status and environment of the CT-e component.
    void prepararModosCTe(bool modoAntesDoStatus);
    // The shown list reopened with the CT-e of the selection marked again.
    void remarcarSelecionadosCTe(db::Dataset& selecao);
    void remarcaSelecaoCTe(db::Dataset& selecao) override { remarcarSelecionadosCTe(selecao); }
    // The cargo-insurance endorsement of the CT-e of `selecao` and of the
    // pending ones, logged on this screen (edoc/common/U_eDocAverbacaoCTe.h).
    void averbarSeguroCTesNativo(db::Dataset& selecao);
    void averbaSeguroSelecao(db::Dataset& selecao) override { averbarSeguroCTesNativo(selecao); }
    // "Averbar Seguro" of the CT-e and trip tabs: the same run by hand,
    // refused while the manager could not be reached (FSemControle).
    // "E" send, "R" resolve: false after the warnings of what stops it.
    bool validarSelecaoOperacaoCTe(const std::string& operacao);
    void enviarCTeSelecionados(db::Query* selecao);
    void enviarCTe(db::Dataset& selecao, TRetornoManager& retorno);
    void setarFormaEmissaoCTe(TCTe& cte);
    void gravarXmlCTe(const rtl::TStringList& xml, double id_cte);
    // The result line of one CT-e, coloured by its situation.
    void exibirRetornoCTe(const TRetornoManager& r);
    void resolverCTeFacade(db::Query* selecao);
    void resolverCTe(double id_cte, const std::string& chave, const std::string& numero, TRetornoManager& retorno);
    // The authority's situation of the CT-e, read once into its result.
    TRetornoManager consultarCTe(const std::string& chave, double id_cte);
    void aplicarSituacaoCTe(const TRetornoManager& r, bool resolve);
    void setarSituacaoCTeAutorizado(const TRetornoManager& r) override;
    void setarSituacaoCTeDigitacao(double id_cte) override;
    void setarSituacaoCTeDenegado(double id_cte) override;

    // ---- the CT-e's e-mail and XML export (U_eDoc_Nativo_cte_email.cpp)
    db::Query* Q_emailCTe = nullptr;  // made at the first e-mail
    void verificaSelecaoReenviarEmailCTe(db::Dataset& selecao, bool aposAutorizacao);
    void gerenciaReenvioEmailsCte(db::Dataset& selecao, bool aposAutorizacao);
    void enviarEmailCTe(const std::string& chave_acesso, const rtl::TStringList& xml, int codigo_empresa,
                        const std::string& nome, const std::string& numero, double id_entidade, bool exibir);
    void verificaSelecaoExportaXMLCTe(db::Dataset& selecao);
    void exportarXmlCTe(const std::string& chave_acesso, const std::string& pasta, const std::string& xml);
    // A document's stored XML into the folder under its key, `documento`
    // ("A CTe ") naming it when it has none; a failure is told in an error
    // box and raised.
    void exportarXmlGravado(const std::string& documento, const std::string& chave_acesso, const std::string& pasta,
                            const std::string& xml);
    // "Preview" on the CT-e sheet (U_eDoc_Nativo_impressao.cpp).
    void previewCTe();

    // ---- creation and settings (U_eDoc_Nativo_criacao.cpp)
    // Milliseconds between two receipt queries of the NF-e send and how many
    // it makes at most ("IntervaloConsulta" and "NumeroTentativas" of
    // section "NFe" of nfeConfig.ini, read at creation).
    int FIntervaloConsultaSefaz = 5000;
    int FNumeroTentativas = 2;
    // The printer last chosen on the screen ("Printer" of "NFe" in eDOC.ini).
    std::string FNomeImpressora;
    // The screen as the slip screen sees it (its page and its log), while it exists.
    std::unique_ptr<ITelaEdocBoleto> telaBoleto;
    void registraTelaBoleto();
    double FEmitente_CTe = 0;
    // The company's logo file and DANFE template for the component prints.
    std::string Caminho_Logo;
    std::string Caminho_RTM;
    ui::Label* lblDataCertificado;
    void Q_ParametrosAfterOpen(db::Dataset& DataSet);
    // The temporary folder with its closing delimiter; empty when it cannot be had.
    std::string GetNomeDiretorioTemp();
    void parametroControleCTe(double vEmitente_CTe);
    // Selects in cmbImpressoras the entry equal to FNomeImpressora (none when absent).
    void selecionarImpressoraSalva();
    // Refreshes the certificate banner for the kind ("nfe", "cte", "mdfe",
    // "nfse"); never raises.
    void VerificaVencimentoCertificado(const std::string& tipo);
    void Registra_Log_Retorno(const std::string& form, const std::string& action, const std::string& obs);
    void reabrirParametrosPlugBoleto();
    // Some receivable of the exit invoices listed under key 9 has no slip.
    bool existemReceberSemBoleto();
    // The question before the slips print: resposta 6, 7 or 2; false only on 2.
    bool confirmarImpressaoBoletos(int& resposta);

    // ---- grid, key-copy and lookup handlers (U_eDoc_Nativo_eventos.cpp)
    db::Query* Q_VerificaFatVia_MDFe;
    // The pending-slip column of the load grid: the count, red with the
    // icon when above 0.
    void DBTVRomaneioDrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect& Rect, int DataCol,
                                    ui::Column* Column, ui::GridDrawState State);
    // The MDF-e of the load's master load or of the trip; true when there is
    // one, and then the MDF-e sheet lists them (habilitaEdocViagem).
    bool verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem);
    void habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    // The closed MDF-e of a load (its master load) or of a trip, unticked;
    // FSqlMDFe is the list's own statement, of the manifests under key 16.
    db::Query* Q_MDFeRomaneioViagem;
    std::string FSqlMDFe;
    // Moving to another trip shows that trip's MDF-e.
    void Q_ViagemAfterScroll(db::Dataset& DataSet) override;
    int v_sequencial_viagem_selecionada = 0;

    // The screen's reports, each taking the company logo at its first print
    // (U_eDoc_Nativo_eventos.cpp): the CT-e conferences, the return and
    // pallet vouchers in the layouts both e-document screens share; the
    // NFS-e conference RelatorioNFSe is built with the NF-e's in
    // U_eDoc_Nativo_impressao.cpp; ppRelatorio lists the pending stubs of
    // Q_Relatorio after the documents command.
    db::Query* Q_Relatorio = nullptr;
    std::unique_ptr<report::BandedReport> ppRelatorio;
    report::ImageElement* ppImage3 = nullptr;
    void ppRelatorioBeforePrint(report::BandedReport& Sender);
    void DacteConferenciaBeforePrint(report::BandedReport& Sender);
    void RelatorioNFSeBeforePrint(report::BandedReport& Sender) override;
    // The bands of the CT-e conferences (the reports are TeDocTela's).
    db::Query* QVoucher = nullptr;  // made at the first voucher
    void Q_DacteConferenciaAfterOpen(db::Dataset& DataSet) override;
    // The header of both CT-e reports: the logo once, the CT-e's documents
    // and services, the page label.
    void ppHeaderBand1BeforePrint() override;
    // A carried document shows its key, or its sender and series/number.
    void ppDetailBand6BeforePrint(report::Band& Sender) override;
    // The vehicles' heading of both CT-e reports.
    void ppDetailBand4BeforePrint() override;
    // Shows the conference of the CT-e of key 5 (manual false) or 25 with
    // the buttons off meanwhile; false when there is none.
    bool relatorioConferenciaCTe(bool manual);

    // ---- frame (U_eDoc_Nativo.cpp, U_eDoc_Nativo_entrada.cpp)
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    // Appends the text to the progress log in the colour; with country code
    // 5860 every non-empty line also comes up in a warning box.
    void exibirLog(const std::string& texto, ui::TColor cor) override;
    void validaException(const std::string& retorno) override;
    bool validaExceptionSemRetornarExcecao(const std::string& retorno);
    // The contingency reasons and the mode shown.
    void carregarMotivosContingencia(const std::string& motivos);
    TFormaEmissao obterFormaEmissao();
    std::string obterMotivoContingencia();
    void btnInutilizaClick(ui::Component* Sender) override;

    // ---- emission modes, EPEC indicator, failure panel (U_eDoc_Nativo_modos.cpp)
    void carregarModosNFe();
    void carregarModoNormal();
    void carregarModosCTe();
    TFormaEmissao obterFormaEmissaoCTe(TFormaEmissao inicial = {});
    void alterarModoNFe(const std::string& modo);
    void alterarModoCTe(const std::string& modo);
    // "NORMAL" or "CONTINGENCIA" (any case); another text keeps the
    // component's mode and only reports it.
    void alterarModoMDFe(const std::string& modo);
    // The manager's CT-e mode through the coupon engine's manager
    // (edoc/common/U_eDocConfiguracaoManager.h, ModoCTeManager).
    std::string retornaModoCTe();
    // Re-applies the mode shown to the component of the active document kind.
    void exibirModoEmissaoAtual();
    void comboModoChange(ui::Component* Sender);
    void comboModoCloseUp(ui::Component* Sender);
    void comboModoDrawItem(ui::Control* Control, int Index, const ui::TRect& Rect, ui::OwnerDrawState State);
    void TrataIndicadoresContingencia(const TFormaEmissao& forma);
    void TimerStandByTimer(ui::Component* Sender);
    void TimerAtualizaStatusTimer(ui::Component* Sender);
    void btnContingenciaClick(ui::Component* Sender);
    void exibirFalhaComunicacao(bool visivel, const std::string& texto);
    bool verificarCertificadoVencido(const std::string& resposta) override;
    // The CT-e work is active: the CT-e tab, or the trip tab shown.
    bool abaCTeAtiva() override;

    // ---- service status, "Atualiza", tab change (U_eDoc_Nativo_status.cpp)
    // Each fills lblSefaz (the state's authoriser) and lblScan (the
    // contingency one) from its component and leaves the component's mode
    // as it found it; a query that fails says so in its label.
    void consultarStatusNFe();
    void consultarStatusNFCe();
    void consultarStatusCTe();
    // The branches of "Atualiza": off until TimerAtualizaStatus fires, and
    // for good once the component's certificate has expired.
    void atualizarStatusNFe() override;
    void atualizarStatusCTe() override;
    void PageControl1Change(ui::Component* Sender) override;
    void configurarAbaAtiva();
    void posicionarBotoesImpressao();
    // The trip and MDF-e tabs' commands and modes when the user moves to them.
    void configurarAbaViagem();
    void configurarAbaMDFe();

    // ---- selection and command state (U_eDoc_Nativo_selecao.cpp)
    void selecionarRomaneios() override;
    void selecionarOrdensCompra();
    db::Dataset* datasetAtivo();
    void remarcarSelecionados(db::Dataset& processados);
    bool validarSelecaoOperacao(const std::string& operacao);
    void habilitarBotoes(bool habilitar, bool manterComandosLaterais) override;
    ui::DBGrid* gridAtiva(ui::DBGrid* padrao);
    void Q_RomaneioAfterOpen(db::Dataset& DataSet) override;
    void b_SelecionarTodosClick(ui::Component* Sender) override;
    void b_DesmarcarTodosClick(ui::Component* Sender) override;
    void b_InverterSelecaoClick(ui::Component* Sender) override;
    void marcarOrdensCompra(int valor);
    void inverterOrdensCompra();
    void marcarCTe(db::Query& lista, ui::DBGrid& grade, int valor);
    void inverterCTe(db::Query& lista, ui::DBGrid& grade);
    void marcarRomaneios(int valor);
    void inverterRomaneios();

    // ---- undoing a load's billing (U_eDoc_Nativo_desfazer.cpp)
    void ConstroiDesfazer();
    // Refuses (and aborts) an empty selection and one with a row that may
    // not be undone, in the words of the active tab.
    void verificaSelecaoFaturamento(db::Dataset& selecao) override;
    void btnDesfazerClick(ui::Component* Sender);

    // ---- observations, preference, closing (U_eDoc_Nativo_servicos.cpp)
    void observacoes();
    void verificaSelecaoObservacoes(db::Dataset& selecao);
    void gerenciaObservacoes(db::Dataset& dados);
    void btnObservacoesRomaneioClick(ui::Component* Sender);
    void btnObservacoesCompraGadoClick(ui::Component* Sender);
    void carregarPreferenciasUsuario();
    void cmbImpressorasCloseUp(ui::Component* Sender);
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;

    // ---- XML export (U_eDoc_Nativo_exportacao.cpp)
    void btnExportaClick(ui::Component* Sender) override;
    void exportarXmlFacade();
    void verificaSelecaoExportaXml(db::Dataset& selecao);
    void gerenciaExportacao(db::Dataset& selecao, const std::string& pasta);
    void exportarXmlDocumento(const std::string& chave, const std::string& pasta, double idNota);

    // ---- the authority's replies (U_eDoc_Nativo_retorno.cpp)
    // One reply record (as the frame's readers fill it) as the result of the
    // document `id_documento`. Any fault, an empty or non-numeric status
    // included, is raised as "Atenção! O Vovaviv oZer encontrou problemas
    // com este documento! ..."; the out form keeps what was filled by then.
    TRetornoManager interpretarRetornoSefaz(const TRetornoManager& resposta, double id_documento);
    void interpretarRetornoSefaz(const TRetornoManager& resposta, double id_documento, TRetornoManager& resultado);
    // The situation of an NF-e at the authority, asked through the NF-e
    // component, as the result of the document `id_documento`.
    TRetornoManager consultarNFe(const std::string& chave, double id_documento);
    // "Resolve" of one note by its key (see U_eDoc_Nativo_resolve.cpp).
    void resolverNFePorChave(int id, const std::string& chave, const std::string& numero);
    bool jaAutorizadaNaSefaz(int id, const std::string& chave, const std::string& numero, const std::string& arquivoNFe);
    // A reply text in hand (the synchronous send's): read as a situation
    // reply, or, when it cannot be read, its status, protocol, key and
    // motive taken from the raw text.
    TRetornoManager interpretarXmlRetorno(const std::string& xml, double id_documento);
    std::string descricaoSituacao(const std::string& situacao);
    // The log line of one result, coloured by its situation.
    void exibirRetorno(const TRetornoManager& retorno, const std::string& prefixo);
    std::string modeloDocumentoNota(double id_nota);
    int tipoDocumentoNota(double id_nota);

    // ---- the NF-e's TX2 text (U_eDoc_Nativo_tx2.cpp)
    // Writes the note's TX2 lines into nfe.NFe, sets its key and stores the
    // text on the note. A blank key, an entry category without reversal
    // movement and an individual issuer's series outside 920-969 raise.
    void montarTX2NFe(TNFe& nfe);
    void validarCategoriaEntrada(int tpNF, double id_nota);
    void validarSerieEmitentePessoaFisica(int serie, bool pessoaFisica);
    void adicionarGTATX2(rtl::TStringList& tx2, double id_nota);
    void adicionarCobrancaTX2(rtl::TStringList& tx2, double id_nota);
    void adicionarExportacaoTX2(rtl::TStringList& tx2, double id_nota);
    void adicionarObsContTX2(rtl::TStringList& tx2, double id_nota);
    void adicionarPartesAutXML(rtl::TStringList& tx2, double id_nota);
    void adicionarPagamentoNFe(rtl::TStringList& tx2, double id_nota);
    void adicionarEmailNFeTX2(TNFe& nfe);
    void adicionarItensTX2(rtl::TStringList& tx2, double id_nota, int reforma);
    void adicionarDFeReferenciadoItemTX2(rtl::TStringList& tx2, double id_item);
    void adicionarDeclaracaoImportacaoTX2(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                          const std::string& ambiente);
    void adicionarCreditoPresumidoTX2(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                      const std::string& ambiente);
    void adicionarRastroTX2(rtl::TStringList& tx2, double id_item);
    void adicionarNotasReferenciadasTX2(rtl::TStringList& tx2, double id_nota);
    // The rows of one statement as TX2 lines (each between the block lines
    // when given; the first only unless `todas`); `antes` sees each row first.
    int adicionarParteTX2(rtl::TStringList& tx2, const std::string& sql, const Binds& binds, const char* abre,
                          const char* fecha, bool todas, const std::function<void(db::Dataset&)>& antes = {});

    // ---- NF-e send (U_eDoc_Nativo_envio.cpp)
    void btnEnviaClick(ui::Component* Sender) override;
    // The send and resolve dispatchers: the NF-e branch (the other kinds'
    // tabs bring their own).
    void enviarFacade();
    void resolverFacade();
    // The selected notes signed and sent in one batch "1", synchronously
    // when technical note "2025.001" is in force and the batch is one note,
    // else with receipt queries; answers become the notes' situations. The
    // result is the last protocol's result of a processed receipt.
    void enviarLoteNFe(db::Dataset& selecao, TRetornoManager& resultado);
    // The complete NF-e of notes first registered through EPEC: the rows of
    // `q_notas` (CHAVE_ACESSO, ID_NOTA_FISCAL, ARQUIVO_NFE) from the current
    // one on go as one batch "1"; each protocol of the receipt goes to the
    // note of its own key (U_eDoc_Nativo_epec.cpp).
    void enviar_nfeEpec_completo(db::Dataset& q_notas);
    TRetornoManager interpretarProtocoloNFe(int id_nota_fiscal, const TRetornoManager& protocolo,
                                            const std::string& modo, int naoUsado = 0);
    void aplicarSituacaoNFe(const TRetornoManager& resultado, bool reenvioEpec);
    TRetornoManager processarRetornoNFe(int id_nota_fiscal, const std::string& chave, const TRetornoManager& resultado);
    // A 204 answered to a send, dealt with by key; false for any other answer.
    bool tratarDuplicidadeNFe(const TRetornoManager& resultado);
    void avisarNumeroEmOutraChave(const std::string& numero, const std::string& motivo);
    // Each note update commits on its own; errors carry their fixed text.
    void setarSituacaoProcessamento(double id_nota) { setarSituacaoNFeProcessamento(id_nota); }
    void setarSituacaoAutorizada(double id_nota, const std::string& protocolo, const std::string& dataAutorizacao,
                                 const std::string& situacao);
    void setarSituacaoDigitacao(double id_nota) { setarSituacaoNFeDigitacao(id_nota); }
    void setarSituacaoDenegada(double id_nota) { setarSituacaoNFeDenegada(id_nota); }
    void setarReciboNFe(int id_nota, const std::string& recibo);
    void gravarXmlNFe(int id_nota, const std::string& xml);
    // The emission mode shown put into a note of normal emission, and a
    // note's mode with the contingency reason.
    void aplicarFormaEmissao(TNFe& nfe);
    void setarFormaEmissaoNota(int id_nota, int codigo);
    void abrirParametrosEDoc(const rtl::Variant& naoUsado);
    bool pendenteChaveAdquirenteRomaneio(double sequencial_romaneio);
    // The receipt-query interval (ms) and further attempts of nfeConfig.ini.
    int intervaloConsultaSefaz();
    int numeroTentativas();

    // ---- the send run and its side steps (U_eDoc_Nativo_envio_run.cpp)
    void enviarNFeSelecionadas(db::Query* selecao);
    // The shared after-send steps of edoc/common with this screen's log,
    // selection and company: Supplier Pay, card payments, slips, the loads'
    // reports. The carrier's e-mail and the expedition files pass until
    // their own work lands.
    void supplierPayRevalidarPreAutorizacoes();
    void supplierPayEnviarFaturamento();
    void supplierPaySolicitarBoletos();
    void supplierPayCancelarFaturamento(double id_nota);
    void consultarTransacoesCartao();
    void capturarTransacoesCartao();
    void processarPosEnvio(db::Dataset& selecao);
    void enviarViagensMonitoramento();
    void enviarRomaneiosSafeTrace();
    void integrarMonitoramentoViagem();
    void verificaSelecaoReenviarEmail(db::Dataset& selecao, bool aposAutorizacao);
    void gerenciaReenvioemails(db::Dataset& selecao, bool aposAutorizacao);
    void EnviarEmailTransportadora(db::Query* selecao);
    // "Exportar para Excel" of the load tab: the load grid, when it lists invoices.
    void btnExportaRomaneioExcelClick(ui::Component* Sender) override;
    void enviarArquivosExpedicao(db::Query* selecao);
    void setarSituacaoNFeCancelada(double id_nota, const std::string& protocolo, const std::string& data,
                                   const std::string& xml);
    // The pallet voucher of the sent note (Q_ValePallet, the report ValePallet).
    void imprimirValePallet();
    db::Query* Q_ValePallet = nullptr;  // made at the first voucher
    // The steps reached, by name, for the log of a run.
    std::vector<std::string> PassosExecutados;

    // ---- e-mail of the notes and its resend (U_eDoc_Nativo_email.cpp)
    // The invoicing addresses of a recipient, with the company's mail server.
    db::Query* Q_email = nullptr;  // made at the first e-mail
    // "Reenvia Email": the resend facade on the visible tab's documents,
    // then, with the load tab shown, the carriers' e-mails and the
    // expedition files.
    void btnReenviaClick(ui::Component* Sender) override;
    void btnTermoCompromissoClick(ui::Component* Sender) override;
    void BtnMonitoramentoClick(ui::Component* Sender) override;
    // "Documentos" (both buttons) and "Certificados".
    void btnDocumentosClick(ui::Component* Sender) override;
    // The notes' papers of the command (duplicates, slips, vouchers), the notes under key 7.
    void imprimeDocumentosNotas();
    // The statement the configured duplicate layout prints from, chosen by
    // "Documentos" for the company's activity and the load.
    std::string sql_impressao_duplicata;
    void BtnCertificadosClick(ui::Component* Sender) override;
    void btnGerarBoletoClick(ui::Component* Sender);
    void verificaSelecaoAutorizada(db::Dataset& selecao);
    // The company's SMTP settings and the recipient of the row (the e-mail
    // parameters' columns) into a component's e-mail settings, no copies.
    static void leServidorEmail(fiscal::ConfiguracaoEmail& email, db::Dataset& linha);
    // One note's DANFE and XML to each 'FA' address of its recipient, one
    // message each; `exibir`: the user asked, so the steps and failures are
    // logged. The files are written to the private temporary folder and
    // removed once sent.
    void enviarEmailNFe(const std::string& chave_acesso, int id_nota_fiscal, double id_entidade_dest,
                        const std::string& numero_documento, const std::string& nome_dest, int codigo_empresa,
                        const rtl::TStringList& xml, bool exibir);

    // ---- number-range void (U_eDoc_Nativo_inutilizacao.cpp)
    // "Inutiliza": the void dialog for NF-e and NFS-e; the CT-e's notice
    // (the authority withdrew the service) and the MDF-e's.
    void inutilizarFacade();
    // An NF-e range voided at the authority through the NF-e component; the
    // reply read as a result (code, reason, protocol, date, XML lines).
    // Component and reader errors reach the caller (the void dialog).
    TRetornoManager InutilizarNFe(const std::string& aAno, const std::string& aCNPJCPF, const std::string& aModelo,
                                  const std::string& aSerie, const std::string& aNFIni, const std::string& aNFFin,
                                  const std::string& aJustificativa);
    // The CT-e void dialog's handler shape; the CT-e component refuses.
    void prcInutilizarCTe(ui::Component* sender, const std::string& aAno, const std::string& aCNPJCPF,
                          const std::string& aModelo, const std::string& aSerie, const std::string& aNFIni,
                          const std::string& aNFFin, const std::string& aJustificativa, TRetornoManager& pRetorno);

    // ---- NF-e resolve (U_eDoc_Nativo_resolve.cpp)
    void btnResolveClick(ui::Component* Sender) override;
    void resolverNFeFacade(db::Dataset& selecao);

    // ---- billing day and technical notes (U_eDoc_Nativo_banco.cpp)
    // The billing-day check of the load list's normal-emission notes, with
    // the host's switch, day and company (parametroControleDataFaturamento);
    // a refusal is an error box and a silent abort of the command.
    void validarDataFaturamentoRomaneio();
    // The force date of a technical note for an MDF-e, in this screen's
    // environment; 01/01/2021 for an MDF-e that does not exist.
    rtl::TDateTime buscarVigenciaNotaTecnicaMDFe(const std::string& codigoNota, double versao, double id_mdfe);

    // ---- database side (U_eDoc_Nativo_banco.cpp)
    // The server's cancellation with the dialog's data (dadosCancelamento)
    // and, for several documents with reader items, the selection row's
    // reception and destination order.
    void cancelarNFeBanco(int id_nota_fiscal, rtl::TDateTime dataCancelamento);
    void cancelarCTeBanco(int id_cte, const std::string& dataCancelamento);
    // Number, series and key of the list's note from the database into the
    // active list (when it holds the note) and the list itself.
    void atualizarNumeroDocumento(db::Dataset& lista);
    // Stores the TX2 text on the note; a failure is ignored.
    void gravarTX2NFe(const TNFe& nfe);
    // envia_grupo_cred_presumido_xml of the company's book parameters (0 when none).
    int enviaGrupoCreditoPresumidoXml(double codigo_empresa);
    TDadosCancelamentoBanco vDadosCancelamento;
    db::Query* Q_TagsNFeItem = nullptr;

    // ---- MDF-e send, resolve and situations (U_eDoc_Nativo_mdfe.cpp)
    // The manifests marked in the MDF-e list (key 1), opened on them.
    void ConstroiConsultasMDFe();
    void enviarMDFe(db::Dataset& selecao);
    bool validarSituacaoSelecaoMDFe(const std::string& operacao);
    void enviarLoteMDFe(db::Dataset& selecao, TRetornoManager& retorno);
    double proximoLoteMDFe();
    void formaEmissaoMDFe(TFormaEmissao& forma);
    void gravarFormaEmissaoMDFe(TMDFe& mdfe);
    void resolverMDFe(db::Dataset& selecao);
    void resolverDocumentoMDFe(int id_mdfe, const std::string& chave_acesso, TRetornoManager& retorno);
    void consultarMDFe(const std::string& chave_acesso, TRetornoManager& retorno, double id_mdfe);
    void setarSituacaoMDFe(const TRetornoManager& retorno, bool permiteDigitacao);
    void setarSituacaoMDFeProcessamento(int id_mdfe);
    void setarSituacaoMDFeAutorizado(const TRetornoManager& retorno);
    void setarSituacaoMDFeCancelado(double id_mdfe, const std::string& chave_acesso,
                                    const rtl::TStringList& pXmlCancelamento, const std::string& dataCancelamento);
    void setarSituacaoMDFeDenegado(int id_mdfe);
    void setarSituacaoMDFeDigitacao(int id_mdfe);
    void setarSituacaoMDFeEncerrado(const TRetornoManager& retorno);
    void gravarXmlMDFe(int id_mdfe, const rtl::TStringList& xml);
    void atualizarGridMDFe(db::Dataset& selecao);
    // The service's status in both modes on lblSefaz and lblScan; the
    // command behind "Atualiza", which stays off until TimerAtualizaStatus
    // fires, and for good once the certificate has expired.
    void consultarStatusServicoMDFe();
    void atualizarStatusMDFe() override;

    // ---- the MDF-e sheet (U_eDoc_Nativo_mdfe_aba.cpp)
    // Opens the screen on the manifests listed under key 16, all marked;
    // with none, a warning and no screen.
    void gerenciarMDFe() override;
    void carregarModosMDFe();
    // "Observações" of the sheet: the first marked manifest's text, for
    // manifests in typing only; the dialog saves it.
    void btnObservacaoMDFeClick(ui::Component* Sender);
    void verificaSelecaoObservacaoMDFe(db::Dataset& selecao);
    void Q_MDFeAfterOpen(db::Dataset& DataSet) override;
    // "Selecionar Todos" (1) and "Desmarcar Todos" (0) reopen the list;
    // "Inverter Seleção" flips the marks as they are. Rows the grid does not
    // show keep theirs.
    void marcarTodosMDFe(int valor);
    void inverterSelecaoMDFe();
    // "Atualiza": routes to the work of the sheet showing ("Envia" and
    // "Resolve" route through enviarFacade and resolverFacade).
    void btnAtualizaStatusClick(ui::Component* Sender) override;

    // ---- MDF-e cancellation and closing (U_eDoc_Nativo_mdfe_eventos.cpp)
    db::Query* Q_CancelamentoMDFe = nullptr;
    db::Query* Q_EncerramentoMDFe = nullptr;
    void ConstroiConsultasEventosMDFe();
    // The cancellation dialog's call-back: its justification and whether
    // the user confirmed.
    void InformacoesDoCancelamento(const std::string& justificativa, bool confirmado);
    std::string vJustificativaCancelamentoMDFe;
    bool vConfirmaCancelamentoMDFe = false;
    // Refuses (warning, silent abort) an empty selection or one holding a
    // manifest neither authorised nor closed.
    void verificaSelecaoCancelamentoMDFe(db::Dataset& selecao);
    // One manifest's cancellation with the justification handed back: a
    // manifest not authorised gets a warning and nothing else; otherwise it
    // goes into processing, and the authority's 135 stores the cancellation
    // in the same unit of work; any other answer is raised with its text.
    void cancelarMDFe(double id_mdfe);
    std::string validaRetornoCancelamentoMDFe(const std::string& p_numero_protocolo,
                                              const std::string& p_codigo_retorno_sefaz,
                                              const std::string& p_mensagem_cancelamento,
                                              const std::string& p_justificativa_cancelamento, double id_mdfe,
                                              const std::string& pDataCancelamento);
    // "Encerra": after the question, each marked manifest closed at the
    // emitter's state and municipality; its situation follows the
    // authority's status query.
    void btnEncerraClick(ui::Component* Sender) override;
    void encerrarFacade();
    void encerrarMDFeSelecionados(db::Dataset& selecao);
    void encerrarMDFe(double id_mdfe);
    // "Inserir Condutor" (hidden on the sheet): the driver picked among the
    // employees who drive, included at the manager in each marked manifest
    // until one is not authorised (edoc/common/U_eDocCondutorMDFe.h).
    void btnInserirCondutorClick(ui::Component* Sender) override;
    void inserirCondutorMDFe(db::Dataset& selecao);

    // ---- MDF-e e-mail and XML export (U_eDoc_Nativo_mdfe_email.cpp)
    // The invoicing addresses of a manifest's parties with the company's
    // mail server (:ID_MDFE, :CODIGO_EMPRESA).
    db::Query* Q_MDFeEmail = nullptr;  // made at the first e-mail
    // Refuses (warning, silent abort) an empty selection or one holding a
    // manifest not authorised; after a send (`aposAutorizacao`) it passes.
    void verificaSelecaoReenviarEmailMDFe(db::Dataset& selecao, bool aposAutorizacao);
    // Each marked manifest mailed; after a send only the authorised ones,
    // without a line in the log.
    void gerenciaReenvioEmailsMDFe(db::Dataset& selecao, bool aposAutorizacao);
    // One manifest's XML with its DAMDFE to each invoicing address of its
    // parties, one message each, through the MDF-e component; `exibir`:
    // the steps and failures are logged. The files are written to the
    // private temporary folder under the key and removed once mailed.
    void enviarEmailMDFe(const std::string& chave_acesso, double id_mdfe, bool exibir, const rtl::TStringList& xml,
                         int codigo_empresa, const std::string& numero_mdfe);
    // "Exporta XML" on the sheet: only authorised or cancelled manifests;
    // each stored XML written as key + ".xml" into the folder chosen.
    void verificaSelecaoExportaXMLMDFe(db::Dataset& selecao);
    void exportarXmlMDFe(const std::string& chave_acesso, const std::string& pasta, const std::string& xml);

    // ---- printing and preview through the components (U_eDoc_Nativo_impressao.cpp)
    // "Imprime" and "Preview": documents with an authorised representation
    // rendered by the components (printed on FNomeImpressora, or exported to
    // PDFs of the temporary folder merged and handed over by path), the
    // others shown in the conference report Relatorio; an imported document
    // from its stored XML (gerenciarDocumentoImportado, by vTipo).
    void btnImprimeClick(ui::Component* Sender);
    void btnPreviewClick(ui::Component* Sender);
    void imprimeFacade();
    void previewFacade();
    void previewNFe();
    void previewMDFe();
    void gerenciarDocumentoImportado() override;
    // The printer choice kept in eDOC.ini of the temporary folder.
    void posicionarImpressora();
    void gravarImpressoraEdoc();
    // The NF-e conference report (key 5) and its item and instalment sources.
    db::Query* Q_XMLMDeExportados = nullptr;
    void RelatorioBeforePrint(report::BandedReport& Sender) override;
    void ppDetailBand2BeforePrint() override;
    void ppGroupHeaderBand2BeforePrint() override;
    // The NFS-e conference report RelatorioNFSe on the NFS-e of key 5, with
    // the same item and instalment sources.
    void ppDetailBand19BeforePrint() override;
    void ppGroupHeaderBand9BeforePrint() override;

    // ---- delivery receipts and stub reports (U_eDoc_Nativo_comprovantes.cpp)
    // "Comprovantes": for the ticked notes that have a printable document
    // (authorised, cancelled, denied, in contingency, or of a category that
    // makes documents without fiscal value), the receipts, the stub list,
    // the stub control and the loading romaneio chosen in the dialog; the
    // others are named.
    void btnComprovanteClick(ui::Component* Sender);
    void imprimeComprovante(int linhas, bool Visualiza);
    void imprimirRelacaoCanhotos(bool visualiza);
    void imprimirControleCanhotos(ui::Component* dono, ui::Component* Sender, int empresa,
                                  const std::string& dataInicial, const std::string& dataFinal, int romaneio);
    int geraDocSemValidadeFiscal(int id_nota_fiscal);
    std::unique_ptr<TComprovanteEntrega> Comprovante;
    std::unique_ptr<TRelacaoCanhotos> Canhotos;

    // ---- notes printed on forms (U_eDoc_Nativo_formulario.cpp)
    // "Imprime" of the print panel: the ticked notes in typing, each on the
    // form of its order category, then set to printed.
    void btnImprimeNotaClick(ui::Component* Sender);
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    // "Integral" and "Formulário": the printed notes of the selection
    // cancelled on the database, with the note printed again (1) or not (0).
    void BtnCancelaIntegralClick(ui::Component* Sender);
    void BtnCancelaFormularioClick(ui::Component* Sender);
    void cancelarImpressao(int pImprime);
    std::unique_ptr<TImpressaoFormulario> Formulario;

    // ---- cancellation of NF-e, NFC-e and CT-e (U_eDoc_Nativo_cancelamento.cpp)
    db::Query* Q_cancelamento = nullptr;
    db::Query* Q_CancelamentoCTe = nullptr;
    void ConstroiConsultasCancelamento();
    // "Cancela": the billing-day check, then the cancellation facade.
    void btnCancelaClick(ui::Component* Sender) override;
    // The dialog's answers for the cancellations (InformacoesDoCancelamento):
    // the justification, motive, reprint flag, reception and destination
    // order, and whether the user confirmed.
    void dadosCancelamento(const std::string& justificativa, const std::string& motivo, int reimprime,
                           int id_recepcao_produto, int sequencial_pedido_destino, bool cancelamento_nota);
    bool vCancelamentoConfirmado = false;
    // The last NF-e and CT-e cancellation messages.
    std::string vMensagemCancelamentoNFe, vMensagemCancelamentoCTe;
    // "1" when the NF-e check found an exit note among the selection: the
    // dialog's validaReimpressao gets it.
    std::string vTipoDocumentoCancelamento = "0";
    // Notes of the selection the check left out (a return occurrence).
    std::vector<double> vNotasForaCancelamento;
    TRetornoManager validaRetornoCancelamento(const TRetornoManager& retorno, const std::string& chave_acesso,
                                              double id_nota);
    // The selection checks: a refusal is a warning and a silent abort.
    void verificaSelecaoCancelamento(db::Dataset& selecao);
    void verificaSelecaoCancelamentoCTe(db::Dataset& selecao);
    // The dialog, then each selected document's cancellation once confirmed.
    void gerenciaCancelamento(db::Dataset& selecao);
    void gerenciaCancelamentoCTe(db::Dataset& selecao);
    // One NF-e or NFC-e: the event through the component inside one unit of
    // work with the server's cancellation, kept only when the authority's
    // situation query (or, failing it, its "135") says cancelled.
    void cancelarNFe(double id_nota_fiscal);
    // One CT-e likewise; one issued outside the system gets the server's
    // cancellation only, committed here.
    void cancelarCTe(double id_cte);
    std::string validaRetornoCancelamentoCTe(const std::string& p_numero_protocolo,
                                             const std::string& p_codigo_retorno_sefaz,
                                             const std::string& p_mensagem_cancelamento,
                                             const std::string& p_justificativa_cancelamento, double id_cte,
                                             const std::string& pDataCancelamento);
    void setarSituacaoCTeCancelado(double id_cte, const std::string& chave_acesso, const std::string& tipo,
                                   const rtl::TStringList* pXmlCancelamento, const std::string& pDataCancelamento);
    void setarSituacaoCTeProcessamento(double id_cte) override;
    void marcarCupomCancelado(const std::string& dataHora, const std::string& justificativa,
                              const std::string& usuario, double id_cupom);
    // ---- the document facades (U_eDoc_Nativo_facades.cpp): each picks the
    // kind of the active work (MDF-e, CT-e, NFS-e, else NF-e).
    void cancelarFacade();
    void reenviarEmailFacade();
    // The callback of the cancellation dialog TF_eDocNFeCancelamento: its
    // answers copied into the cancellation data; any other sender changes nothing.
    void InformacoesDoCancelamento(ui::Component* sender);
    // The dialog on the MDF-e selection, then each manifest's cancellation.
    void gerenciaCancelamentoMDFe(db::Dataset& selecao);
    // Whether the last cancellation dialog was confirmed (kept past its release).
    bool vUltimoCancelamentoConfirmado = false;
    // The selected authorised notes' bank slips, sent again.
    void enviarEmailBoletosNFe(db::Dataset& selecao);
    // A printed note of a company that issues no NF-e, cancelled on the
    // database (only warned of when it is not printed).
    void cancelarNotaImpressa(double id_nota);
    void cancelarIntegracaoViagem();
    // ---- the NFS-e sheet (U_eDoc_Nativo_nfse.cpp): service invoices go
    // through the manager, over the screen's own connection to it.
    void ConstroiNFSe();
    void gerenciarNFSe(int id_nota_fiscal) override;
    void adicionarImpressoraTX2(TNFe& nfe);
    bool existemTitulosSemBoleto();
    // The NFS-e certificate banner, asked of the manager.
    void verificaVencimentoCertificadoNFSe(int horizonte);
    // "Preview" and "Imprime" on the NFS-e tab: the shown NFS-e's PDF from
    // the manager merged into one "Danfe" file, opened or printed (or, with
    // the company's manager printing, printed by the manager).
    void previewNFSe();
    void imprimirNFSe();
    // The note's NFS-e PDF fetched from the manager into the temporary folder.
    std::string baixarPdfNFSe(db::Dataset& nota);
    // The NFS-e e-mail of each row's note (no command of the screen calls it).
    void gerenciaEnvioemailsNFSe(db::Dataset& notas);
    TNFSe& NFSe() override;
    std::unique_ptr<ConexaoGerenciadorNFSe> ConexaoNFSe;

    // ---- state
    bool FIs_NFCe = false;
    bool vPermiteContigenciaFSDA = true;
    // The field separator of the manager's answers (NFC-e and NFS-e paths);
    // empty on the NF-e path.
    std::string delimitador;
    int V_QtdeReentradaSelecionado = 0;
    // The logged user's entity whose preference row is loaded.
    rtl::Variant vIdEntidadeUsuario;

private:
    void ConstroiConsultas();
    void ConstroiRelatorios();
    void ConstroiImpressao();
    // The DANFE (or, with the NFC-e layout, the DANFCE) of an XML into the PDF
    // file; the XML of a selected note, read back from the component's
    // recipient folder and stored when the note has none; the conference
    // report with its title words, on the screen or to the chosen printer.
    void exportarDanfeNativo(const std::string& xml, const std::string& pdf);
    std::string xmlNFeParaImpressao(db::Dataset& nota);
    void relatorioConferenciaNFe(bool cancelado, bool imprimir);
    // The NFS-e conference report, stamped "Cancelado" when asked.
    void relatorioConferenciaNFSe(bool cancelado, bool imprimir);
    void ConstroiAbas();
    void ConstroiPaineis();
    void LigaEventos();
    // The imported document of the register's call (reduced mode).
    bool documentoImportado();
    // The company of the active list (0 without one).
    int empresaAtiva();
    void reabreParametros(int empresa);
    // UTILIZA_NFE of the company's sales parameters.
    bool empresaEmiteNFe(int empresa);
    void somenteImpressao();
    // The modes, the services' status and the environment shown.
    void configurarModosEAmbiente();

public:
    // The freight letters and the trip fuelling report of the ticked CT-e,
    // printed (p_imprimir) or previewed, as both screens print them; the
    // documents dispatcher asks for them too.
    void imprimeCartaFrete(bool p_imprimir) override;
    void previewAbastecimentoViagem(bool p_imprimir) override;
    // The carriers' incoming invoices of the letters the last print took.
    void geraNotaEntradaCartaFrete() override;
    std::unique_ptr<TeDocCartaFrete> CartaFrete;
    std::unique_ptr<TeDocAbastecimentoViagem> AbastecimentoViagem;

public:
    // ---- the coupon engine's binding to this screen (U_eDoc_Nativo_cupom.cpp)
    void ConstroiCupom();
    // The trip tab of a romaneio, its letters and fuel orders (U_eDoc_Nativo_viagem.cpp).
    void ConstroiViagem();
    // The CT-e of a romaneio on the trip tab: the romaneio variant of the
    // trip list and the trips of the romaneio's exit notes that have CT-e.
    db::Query* Q_ViagemCteNfe = nullptr;
    db::Query* Q_VerificaFat_NFe_CTe = nullptr;
    // The trip tab's own commands shown with the tab.
    void mostrarBotoesViagem();
    void Q_RomaneioAfterScroll(db::Dataset& DataSet) override;
    void verificarCTeRomaneio(int sequencial_romaneio);
    void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
    void btnDesfazerFaturamentoCTeClick(ui::Component* Sender) override;
    void desfazerFaturamentoCTe(double id_cte_viagem, double id_cte);
    void btnObservacoesViagemClick(ui::Component* Sender) override;
    // The ticks of the CT-e and trip grids (U_eDoc_Nativo_cte_selecao.cpp).
    void LigaMarcacaoCTe();
    void cxGridDBTViagemSelPropertiesEditValueChanged(ui::Component* Sender);
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(ui::Component* Sender);
    void marcacaoCTe(ui::DBGrid& grade, db::Dataset& lista);
    // The loading report of a company's loads between two dates (text,
    // dd/mm/yyyy), every load selected, in its preview; the report screen
    // is released afterwards, also after an error
    // (U_eDoc_Nativo_expedicao.cpp).
    void imprimirRomaneioExpedicao(ui::Component* Sender, int codigo_empresa, const std::string& dt_ini,
                                   const std::string& dt_fim);
};

extern TF_eDoc_Nativo* F_eDoc_Nativo;

}  // namespace korva
