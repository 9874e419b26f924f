// TeDocTela: what the two e-document screens (TF_eDoc, through the outside
// manager server, and TF_eDoc_Nativo, through the fiscal components) have
// alike: the document tabs with the NF-e and imported-document records, the
// selection and print-only panels, the command panel's buttons, the
// progress log, the list datasets and the user's printer preference. Each
// screen builds its own e-document group, grids and the way a document
// reaches the authority.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/U_EdocImpressaoBoleto.h"
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocNFSe.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace korva {

class TeDocTela : public TF_Single_Form5, public TEdocIndisponivel, public IDocumentosViagem {
public:
    // ---- tabs
    ui::PageControl* PageControl1 = nullptr;
    ui::TabSheet* TabSheetNFe = nullptr;
    ui::TabSheet* TabSheetCTe = nullptr;
    ui::TabSheet* TabSheetNFSe = nullptr;
    ui::TabSheet* TabSheetRomaneio = nullptr;
    ui::TabSheet* TabSheetOrdemCompra = nullptr;
    ui::TabSheet* TabSheetViagem = nullptr;
    ui::TabSheet* TabSheetMDFe = nullptr;
    ui::TabSheet* TabSheetDFe = nullptr;
    ui::GroupBox* GroupCancelamento = nullptr;
    // The access keys as texts: the note's on the NFe tab, the received
    // document's on the DFe tab; a click opens ppChaveAcesso.
    ui::PopupMenu* ppChaveAcesso = nullptr;
    ui::MenuItem* CopiarChaveAcesso1 = nullptr;
    ui::DBText* DBText4 = nullptr;
    ui::DBText* DBText18 = nullptr;
    ui::DBGrid* grdNFSe = nullptr;
    ui::DBGrid* grdMDFe = nullptr;

    // ---- command panel
    ui::Panel* Panel1 = nullptr;
    ui::Label* lblOperacoes = nullptr;
    ui::Label* LblDanfeDacte = nullptr;
    ui::Label* lblExtras = nullptr;
    ui::SpeedButton* btnEnvia = nullptr;
    ui::SpeedButton* btnResolve = nullptr;
    ui::SpeedButton* btnCancela = nullptr;
    ui::SpeedButton* btnImprime = nullptr;
    ui::SpeedButton* btnPreview = nullptr;
    ui::SpeedButton* btnReenvia = nullptr;
    ui::SpeedButton* btnExporta = nullptr;
    ui::SpeedButton* btnInutiliza = nullptr;
    ui::SpeedButton* btnDocumentos = nullptr;
    ui::SpeedButton* BtnCertificados = nullptr;
    ui::SpeedButton* btnComprovante = nullptr;
    ui::SpeedButton* btnEncerra = nullptr;
    ui::SpeedButton* BtnMonitoramento = nullptr;
    ui::SpeedButton* btnTermoCompromisso = nullptr;
    ui::SpeedButton* btnObservacoesRomaneio = nullptr;
    ui::SpeedButton* btnObservacoesCompraGado = nullptr;
    ui::SpeedButton* btnInserirCondutor = nullptr;
    ui::SpeedButton* btnObservacaoMDFe = nullptr;
    // The load tab's "Desfazer Faturamento"; the trip tab's "Desfazer
    // Manifestação" and "Observações"; "Averbar Seguro" of the trip and CT-e tabs.
    ui::SpeedButton* btnDesfazer = nullptr;
    ui::SpeedButton* btnDesfazerFaturamentoCTe = nullptr;
    ui::SpeedButton* btnObservacoesViagem = nullptr;
    ui::SpeedButton* btnAverbarSeguro = nullptr;
    ui::GroupBox* GroupBoxEdoc = nullptr;
    ui::Label* lblAmbiente = nullptr;
    ui::ComboBox* comboModo = nullptr;
    ui::SpeedButton* btnAtualizaStatus = nullptr;
    ui::GroupBox* GroupBoxMotivoContingencia = nullptr;
    // The authority's status in the normal and the contingency service.
    ui::Label* lblStatusSefaz = nullptr;
    ui::Label* lblStatusScan = nullptr;
    ui::GroupBox* GroupBoxProgresso = nullptr;
    // The progress log; MemoLog is the same control, by the name the
    // bank-slip screen's callers use.
    ui::ColorLog* RichProgresso = nullptr;
    ui::ColorLog* MemoLog = nullptr;

    // ---- selection panel, print-only panel, notices
    ui::Panel* Panel4 = nullptr;
    ui::SpeedButton* b_SelecionarTodos = nullptr;
    ui::SpeedButton* b_DesmarcarTodos = nullptr;
    ui::SpeedButton* b_InverterSelecao = nullptr;
    // "Exportar para Excel" of the load tab: the load grid, when it lists invoices.
    ui::SpeedButton* btnExportaRomaneioExcel = nullptr;
    ui::Panel* Pnl_Impressao = nullptr;
    ui::SpeedButton* btnImprimePy = nullptr;
    ui::SpeedButton* btnCancelaIntegralPy = nullptr;
    ui::SpeedButton* btnCancelaFormularioPy = nullptr;
    ui::SpeedButton* btnComprovantePy = nullptr;
    ui::SpeedButton* btnDocumentosPy = nullptr;
    // The certificate's expiry: the notice across the screen and its date.
    ui::Panel* pnlVerificaCertificado = nullptr;
    ui::Label* lblInfoCertificado = nullptr;
    ui::Label* lblInfoDataCertificado = nullptr;
    ui::Panel* pnlAlerta = nullptr;
    ui::Panel* pnlStatusComunicacaoManager = nullptr;
    // The EPEC monitor: off and at 60000 ms until the switch sets it.
    ui::Timer* TimerStandBy = nullptr;
    // Turns "Atualiza" back on after a status query.
    ui::Timer* TimerAtualizaStatus = nullptr;

    // ---- datasets
    db::Query* Q_NFe = nullptr;
    db::Query* Q_NotasDestinadas = nullptr;
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_ParametrosVendas = nullptr;
    db::Query* Q_Romaneio = nullptr;
    db::Query* Q_OrdemCompra = nullptr;
    db::Query* Q_Cte = nullptr;
    db::Query* Q_Viagem = nullptr;
    db::Query* Q_NFSe = nullptr;
    db::Query* Q_MDFe = nullptr;
    db::Query* Q_NFeSelecionada = nullptr;
    db::Query* Q_UsuarioPreferencias = nullptr;
    // The header tags of the NF-e whose TX2 is being built.
    db::Query* Q_TagsNFe = nullptr;
    // The observation text of the document the dialog edits, by its kind:
    // the one whose id is given (the others' parameters stay empty).
    db::Query* Q_Observacoes = nullptr;
    std::unique_ptr<db::DataSource> DS_Observacoes;
    // The slip rows of the registration service's inclusion, which sets their
    // sections before each opening; FSQLPlugBoleto is its statement as built,
    // put back before each run.
    db::Query* Q_ParametrosPlugBoleto = nullptr;
    std::string FSQLPlugBoleto;
    std::unique_ptr<TInclusaoPlugBoleto> inclusaoPlugBoleto;
    db::UpdateSql Upd_UsuarioPreferencias;
    std::unique_ptr<db::DataSource> DS_NotasDestinadas, DS_Romaneio, DS_OrdemCompra, DS_Cte, DS_Viagem, DS_NFSe,
        DS_MDFe, DS_UsuarioPreferencias;

    // ---- the CT-e conferences and the vouchers, each report taking the
    // company's logo at its first print: DacteConferencia for the CT-e of
    // key 5, ppRCT for those of key 25 (manual-document category), each
    // CT-e with its documents, service components and vehicles; the return
    // voucher ppVoucher and the pallet voucher ValePallet
    db::Query* Q_DacteConferencia = nullptr;
    db::Query* Q_DocDacte = nullptr;
    db::Query* Q_ServicoDacte = nullptr;
    db::Query* Q_DacteTransportador = nullptr;
    std::unique_ptr<report::BandedReport> DacteConferencia, ppRCT, ppVoucher, ValePallet;
    report::ImageElement* ppImageDacte = nullptr;
    report::ImageElement* ppImage4 = nullptr;
    report::ImageElement* ppImage7 = nullptr;
    report::ImageElement* ppImage9 = nullptr;
    // The print counter of the CT-e blocks' page label ("1/" + count).
    int contadorImpressaoDacte = 0;
    virtual void Q_DacteConferenciaAfterOpen(db::Dataset& DataSet) = 0;
    virtual void ppHeaderBand1BeforePrint() = 0;
    virtual void ppDetailBand4BeforePrint() = 0;
    virtual void ppDetailBand6BeforePrint(report::Band& Sender) = 0;
    void ppRCTBeforePrint(report::BandedReport& Sender);
    void ppVoucherBeforePrint(report::BandedReport& Sender);
    void ValePalletBeforePrint(report::BandedReport& Sender);
    // The end of the documents command: the return voucher of the note
    // printed last, then the pending stubs (the list relatorio in the
    // layout canhotos) and the pallet voucher as courtesy prints.
    // Prints through imprime each manifest (mdfe) or CT-e of the selection
    // that may be printed, then tells the clerk which were left out.
    void imprimirSelecaoTransporte(db::Query& selecao, bool mdfe, const std::function<void(db::Query&)>& imprime);
    void encerrarImpressaoDocumentos(db::Query*& voucher, db::Query*& valePallet, db::Query& relatorio,
                                     report::BandedReport& canhotos, double nota);
    // The NF-e and NFS-e conference reports of the notes under key 5 (no
    // authorised PDF yet), with the items and instalments of the note printed.
    db::Query* Q_DanfeConferencia = nullptr;
    db::Query* Q_DanfeConferenciaItem = nullptr;
    db::Query* Q_DanfeConferenciaFatura = nullptr;
    db::Query* Q_DanfeConferenciaNFSe = nullptr;
    std::unique_ptr<report::BandedReport> Relatorio, RelatorioNFSe;
    report::ImageElement* ppImage2 = nullptr;
    report::ImageElement* ppImage5 = nullptr;
    virtual void RelatorioBeforePrint(report::BandedReport& Sender) = 0;
    virtual void RelatorioNFSeBeforePrint(report::BandedReport& Sender) = 0;
    virtual void ppGroupHeaderBand2BeforePrint() = 0;
    virtual void ppDetailBand2BeforePrint() = 0;
    virtual void ppGroupHeaderBand9BeforePrint() = 0;
    virtual void ppDetailBand19BeforePrint() = 0;

    // ---- the MDF-e of the ticked rows (key 1)
    db::Query* Q_MDFeSelecionado = nullptr;
    db::Query* selecionarMDFe();

    // ---- state
    std::string vIdentificador;
    bool FSemControle = false;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    int vParametroDataFaturamento = 0;
    std::string vDataFaturamento;
    int vCodigoEmpresa = 0;
    double v_sequencial_romaneio_selecionado = 0;
    double v_id_viagem_romaneio = 0;
    double v_sequencial_romaneio_viagem = 0;
    // An adjustment note whose cattle purchase order has ICMS payment guides
    // may not be cancelled while they exist.
    bool V_ExistGuiaRecolhimento = false;

    // ---- the coupon engine an embedding point-of-sale application calls
    // (edoc/common/U_eDocCupom.h), bound to the screen's environment, log
    // and settings
    std::unique_ptr<TeDocCupom> Cupom;

    // ---- IImplementsEdoc: what the host hands over before an entry
    void parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                          int pCodigoEmpresa) override;
    void fncSetIdentificador(const std::string& pIdentificador) override;

    // ---- the commands each screen carries out its own way
    virtual void b_SelecionarTodosClick(ui::Component* Sender) = 0;
    virtual void b_DesmarcarTodosClick(ui::Component* Sender) = 0;
    virtual void b_InverterSelecaoClick(ui::Component* Sender) = 0;
    virtual void btnEnviaClick(ui::Component* Sender) = 0;
    virtual void btnResolveClick(ui::Component* Sender) = 0;
    virtual void btnCancelaClick(ui::Component* Sender) = 0;
    virtual void btnReenviaClick(ui::Component* Sender) = 0;
    virtual void btnInutilizaClick(ui::Component* Sender) = 0;
    virtual void btnAtualizaStatusClick(ui::Component* Sender) = 0;
    virtual void btnExportaClick(ui::Component* Sender) = 0;
    virtual void btnDocumentosClick(ui::Component* Sender) = 0;
    virtual void BtnCertificadosClick(ui::Component* Sender) = 0;
    virtual void btnTermoCompromissoClick(ui::Component* Sender) = 0;
    virtual void BtnMonitoramentoClick(ui::Component* Sender) = 0;
    virtual void PageControl1Change(ui::Component* Sender) = 0;
    virtual void btnExportaRomaneioExcelClick(ui::Component* Sender) = 0;
    virtual void FormClose(ui::Component* Sender, ui::CloseAction& Action) = 0;
    virtual void exibirLog(const std::string& texto, ui::TColor cor) = 0;
    virtual bool verificarCertificadoVencido(const std::string& resposta) = 0;
    virtual void selecionarRomaneios() = 0;
    virtual void validaException(const std::string& retorno) = 0;
    virtual void habilitarBotoes(bool habilitar, bool manterLocais) = 0;
    virtual void geraNotaEntradaCartaFrete() = 0;
    // "Atualiza": the status of the kind the screen shows (none in Paraguay);
    // a failure goes to the log.
    void atualizarStatusFacade();
    virtual void atualizarStatusMDFe() = 0;
    virtual void atualizarStatusCTe() = 0;
    virtual void atualizarStatusNFe() = 0;
    // The CT-e or trip tab is the one shown.
    virtual bool abaCTeAtiva() = 0;
    // Abandons with a warning when nothing is selected or a row may not be undone.
    virtual void verificaSelecaoFaturamento(db::Dataset& selecao) = 0;
    virtual void btnDesfazerFaturamentoCTeClick(ui::Component* Sender) = 0;
    virtual void btnObservacoesViagemClick(ui::Component* Sender) = 0;
    // "Averbar Seguro": the cargo-insurance endorsement of the ticked CT-e,
    // refused while the manager could not be reached (FSemControle); the
    // run logs its own failures.
    void btnAverbarSeguroClick(ui::Component* Sender);
    virtual void averbaSeguroSelecao(db::Dataset& selecao) = 0;
    virtual void remarcaSelecaoCTe(db::Dataset& selecao) = 0;
    // The screen's settings read again with a clear state: no control
    // pause, billing date or closing checks, the DFe tab hidden; the slip
    // inclusion over the screen's lists.
    void FormCreate(ui::Component* Sender) override;

    // ---- the NFS-e tab: its entry, selection and fixed status; its send,
    // resolve, discard and e-mail are the shared NFS-e work, over each
    // screen's ITelaNFSe
    virtual TNFSe& NFSe() = 0;
    db::Query* selecionarNFSe();
    void atualizarStatusNFSe();
    std::unique_ptr<ITelaNFSe> telaNFSe_;
    std::unique_ptr<TNFSe> NFSe_;
    bool abaNFSeAtiva();
    bool abaMDFeAtiva();

    // ---- the record's key and the amounts' format
    void Q_NFeAfterOpen(db::Dataset& DataSet);
    void DBText4Click(ui::Component* Sender);
    void CopiarChaveAcesso1Click(ui::Component* Sender);

    // ---- the note's situation while it goes to the authority, each write one
    // unit whose database error goes under the step's text
    static void GravaNotaEnvio(const std::string& erro, const std::string& sql, const Binds& binds);
    // The same for a statement on the one note bound as :id_nota.
    static void GravaNotaEnvio(const std::string& erro, const std::string& sql, double idNota);
    void setarSituacaoNFeProcessamento(double id);
    void setarSituacaoNFeDigitacao(double id);
    void setarSituacaoNFeDenegada(double id);
    void validarRegraTransportadora(double id);

    // ---- MDF-e answers (U_eDocTelaCancelamento.cpp)
    // The log line of one manifest's result: its number, the code (but for
    // a cancelled one or one waiting in contingency) and the text, in the
    // colour of its situation.
    void exibirRetornoMDFe(const TRetornoManager& retorno);

protected:
    // `tela` names the screen in the answers of what it does not offer.
    TeDocTela(ui::Component* owner, const char* tela);
    ~TeDocTela() override;

    // Which screen builds: the command panel's places and captions differ a little.
    enum class Variante { Gerenciador, Nativo };

    // The selling parameters, the CT-e, trip, NFS-e and MDF-e lists (their
    // statements come with the work of those tabs; closed, they hold no
    // current document) and the user's printer preference.
    void ConstroiConsultasComuns();
    void ConstroiPreferenciaUsuario();
    void ConstroiObservacoes();
    // The company's e-document settings, with `colunasExtras` (each with its
    // leading comma) after the screen's common ones.
    void ConstroiParametros(const char* colunasExtras);
    // The document imported from a supplier's XML, by the note's id under
    // the parameter the screen names: `colunas` before the partner's columns
    // (ending with the access key), `juncoes` after the entry note.
    void ConstroiNotasDestinadas(const char* colunas, const char* juncoes);
    // The MDF-e list's columns; the native screen's are narrower.
    void ConstroiGradeMDFe(Variante v);
    // The selection panel (its hints as captions on the native screen), the
    // tabs, the NF-e record on DS `nfe` with the key's copy menu and the
    // cancellation group, and the imported document's record. Returns the
    // key's edit.
    ui::DBEdit* ConstroiAbasDocumento(Variante v, db::DataSource* nfe);
    // The print-only panel's buttons under the screen's names, and the
    // command panel of height `altura` with its captions and buttons.
    void ConstroiPainelImpressao(Variante v);
    void ConstroiPainelComandos(Variante v, int altura);
    ui::Timer* CriaTimer(const char* nome, int intervalo);
    // The progress group filling what is left, its log inside.
    void ConstroiProgresso();
    // The screen's events, the command buttons and the key's menu to their handlers.
    void LigaEventosComuns();

    // The slip inclusion over this screen's lists, log and slip rows, once they all exist.
    void criaInclusaoPlugBoleto();
    // What the coupon engine reads of the screen; each screen adds its own.
    TelaCupom telaCupom();
    // "Termo Compromisso": the company's commitment term of the selected
    // loads, the company read from `origem` when the parameters are closed.
    void imprimeTermoCompromisso(db::Dataset* origem);

    // The commands off (false) or on again around the documents' print: in
    // Paraguay those of the print-only panel.
    void habilitaComandosDocumentos(bool ligar);
    // The documents of the selected CT-e (key 16) on the documents' print
    // screen, then the carriers' entry notes of the freight letters it printed.
    void imprimeDocumentosTransporte();
    // Asks the manager (through `executa`) for the certificate of the kind
    // and shows its expiry date (its first ten characters with `soData`) in
    // `cor`, red with the notice within `horizonte` days; a failure is told
    // in an error box.
    void mostraVencimentoCertificado(const std::function<std::string(const gerenciador::Requisicao&)>& executa,
                                     gerenciador::Documento documento, int horizonte, bool soData, ui::TColor cor);

    // ---- "Cancela" (U_eDocTelaCancelamento.cpp)
    // One kind's run of the command: `verifica` checks `selecao` from its
    // first row, the clerk confirms "Deseja realmente Cancelar esta(s)
    // <documentos>?", then `cancela` runs; a failure but the silent abort
    // goes through `falha` (when given) and into the log in red.
    void cancelaSelecao(db::Query* selecao, const std::function<void(db::Dataset&)>& verifica,
                        const std::string& documentos, const std::function<void(db::Query&)>& cancela,
                        const std::function<void()>& falha);

    // The error box of a failed NF-e cancellation (the detail stays in the
    // log where the company issues NF-e), then raises the failure's text.
    [[noreturn]] void falhaCancelamentoNFe(const std::string& texto);
    // Entry and return notes of a cattle purchase order go one kind at a
    // time: false, after saying so, for a selection with both.
    bool umTipoDeNotaPorEnvio(db::Dataset& selecao);

    // The CT-e conference reports; the RCT's heading and CT-e blocks by the
    // hooks given; DacteConferencia's start of a run is the screen's.
    void ConstroiConferenciaCTe(std::function<void()> cabecalhoRCT, std::function<void(report::Band&)> blocoRCT);
    void ConstroiVouchers();
    void ConstroiConferenciaNFe();

    // Runs a change of the emission mode; a failure is told in an error box
    // (its detail is in the log): false then.
    bool trocaModo(const std::function<void()>& troca);

    // The trip tab's "Desfazer Manifestação" and "Observações" on the
    // command panel's second and third rows, at the lefts given.
    void ConstroiComandosViagem(int esquerdaDesfazer, int esquerdaObservacoes);
    // A closed slaughter report or an adjustment note's ICMS guides stop a
    // cancellation: refused with the reason.
    void recusaCancelamentoBloqueado();

    // "Comprovantes": the selected notes, or none after the warning; the
    // warning naming the notes that get no receipt.
    db::Query* selecaoComprovante();
    void avisaComprovantesRecusados(const std::vector<std::string>& recusadas);

    // The ticked CT-e (documento "CTe", which must also be closed) or MDF-e
    // ("MDFe") of `selecionados` are in the situation the operation takes:
    // "E" (send) typing, "R" (resolve) processing. False after saying why.
    bool selecaoNaSituacaoDaOperacao(db::Dataset& selecionados, const std::string& operacao,
                                     const std::string& documento);

    // Opens the NF-e's header tags for the note, whether its items carry the
    // CST 900, 51 and single-phase tags, the printer, the carrier rule
    // (naoEnvia), the environment, the technical responsible's hash (wiped
    // once bound), the no-fiscal-value text and the screen's `extras`; the
    // access key they give goes into `nfe`, and without one it raises.
    void abreTagsNFe(TNFe& nfe, const std::string& impressora, const rtl::Variant& naoEnvia,
                     const std::string& ambiente, Binds extras, std::string& hash);
    // "Desfazer Manifestação": the ticked CT-e when the user may bill CT-e,
    // they may be undone and the user confirms; null otherwise.
    db::Query* selecaoDesfazerCTe();

    // Reopens the CT-e or trip list with the CT-e of `processados` ticked
    // again, found by id (two CT-e of one number keep their own marks).
    static void remarcaCTeNaLista(db::Dataset& lista, db::Dataset& processados);

    // ---- flows both screens run alike, each one's own steps given
    // (U_eDocTelaFluxos.cpp)
    // The NF-e print run over `selecao`: with the company's PDF print each
    // printable note's file from `pdf`, all merged into "Danfe" for the
    // printer; otherwise each printable note through `imprime`. A pending
    // note goes under key 5 for the conference report when printing PDF, and
    // so does a pending cancelled note with the stamp (which counts as
    // printed); other pending notes are named in naoImpressos.
    void imprimirSelecaoNFe(db::Query& selecao, std::vector<std::string>& naoImpressos, bool& impresso,
                            const std::function<std::string(db::Query&)>& pdf,
                            const std::function<void(db::Query&)>& imprime);
    // Refuses a selection without rows (`vazia` the warning) or with
    // documents neither authorised nor cancelled: inicio, their numbers
    // joined by ",", fim.
    static void verificaSelecaoAutorizadaOuCancelada(db::Dataset& selecao, const std::string& vazia,
                                                     const std::string& inicio, const std::string& fim);
    // The command on the document imported from a supplier's XML, vTipo
    // ("Visualizar", "Imprimir" or "Exportar") telling the screen's
    // gerenciarDocumentoImportado which: `tipo` through it, a failure in the
    // log (an abort too when logaAborto).
    std::string vTipo;
    virtual void gerenciarDocumentoImportado() = 0;
    void executaDocumentoImportado(const char* tipo, bool logaAborto);
    // "Exportar" of the document imported from a supplier's XML: the XML
    // saved where the clerk chooses, the outcome in the log.
    void exportaXmlImportado(const std::string& chave);
    // A print run and its outcome message: `imprime` fills the documents
    // left out and whether any was printed, false for a run that stopped
    // after telling the clerk. A failure goes to the log in red with no
    // outcome message (it would claim a print), an abort passed on when
    // repassaAborto. True once the message was given.
    bool executaImpressao(bool repassaAborto,
                          const std::function<bool(std::vector<std::string>&, bool&)>& imprime);
    // The documents command once the account prints its own slips: the
    // commands off meanwhile; on a transport tab (transporte) the CT-e's
    // documents, else the selected notes `inclui` takes (all without it)
    // under key 7 and then `notas`, keys 7 to 9 emptied at the end.
    void executaComandoDocumentos(bool transporte, const std::function<bool(db::Dataset&)>& inclui,
                                  const std::function<void()>& notas);
    // A send or resolve of the selected CT-e: `operacao` runs; a failure
    // ticks the selection again and goes to the log in red, an abort passed
    // on instead when repassaAborto.
    void executaOperacaoCTe(db::Query& selecao, bool repassaAborto, const std::function<void()>& operacao);
    // "Resolve" of the CT-e goes only in the normal emission mode (forma 1):
    // false after saying so. The log is emptied first.
    bool resolucaoCTeNoModoNormal(int forma);
    // Each CT-e of the selection through `resolve`, a blank log line after each.
    void resolveCadaCTe(db::Query& selecao, const std::function<void(db::Query&)>& resolve);
    // The CT-e's situation the answer gives, each by the screen's writer: a
    // cancelled one through `cancelado`; a discarded one (D) back to typing
    // when `descarta`, after `descartado`.
    void aplicaSituacaoCTe(const TRetornoManager& r, const std::function<void()>& cancelado, bool descarta,
                           const std::function<void()>& descartado = {});
    virtual void setarSituacaoCTeAutorizado(const TRetornoManager& r) = 0;
    virtual void setarSituacaoCTeDenegado(double id_cte) = 0;
    virtual void setarSituacaoCTeProcessamento(double id_cte) = 0;
    virtual void setarSituacaoCTeDigitacao(double id_cte) = 0;
    // The load, CT-e, trip and MDF-e lists' formats and follow-ups, and
    // the MDF-e tab's "Encerrar" and "Inserir Condutor", bound with the
    // screen's common events.
    virtual void Q_RomaneioAfterOpen(db::Dataset& DataSet) = 0;
    virtual void Q_RomaneioAfterScroll(db::Dataset& DataSet) = 0;
    virtual void Q_CteAfterOpen(db::Dataset& DataSet) = 0;
    virtual void Q_MDFeAfterOpen(db::Dataset& DataSet) = 0;
    virtual void Q_ViagemAfterScroll(db::Dataset& DataSet) = 0;
    virtual void btnEncerraClick(ui::Component* Sender) = 0;
    virtual void btnInserirCondutorClick(ui::Component* Sender) = 0;

    // ---- the entries
    // The MDF-e tab alone, with the closing, preview and export commands and
    // without the notes' ones; "Preview" and "Imprime" at the lefts given.
    void mostraAbaMDFe(int esquerdaPreview, int esquerdaImprime);
    // The NFS-e tab alone with the notes of the id listed; false, after the
    // warning, without any.
    bool abreAbaNFSe(int id_nota_fiscal);
    // The command panel for a company that issues (emite), else only the
    // print-only panel; `acrescimo` is what the screen's command panel has
    // over the manager's.
    void mostraPainelNFSe(bool emite, int acrescimo);
    // Reopens the dataset with the parameter set to the value.
    static void ReabrePor(db::Query* q, const std::string& parametro, const rtl::Variant& valor);
    // The company's selling parameters and the trip monitoring and Safe
    // Trace switches they give.
    void leParametrosVendas(int empresa);
    // What the NF-e entry hands back: the note's id and situation, when there is one.
    TNFe resultadoNFe();
    // The document imported from a supplier's XML: only its record tab, and
    // of the commands only print, preview and XML export, moved to the left.
    void mostraDocumentoImportado();
};

}  // namespace korva
