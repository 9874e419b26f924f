// The incoming-invoice register "Notas Entrada": the list of a company's
// incoming invoices with its search bar, situation boxes and commands, and
// the tabs of the receipt queue and the Multi-CTe batch. The register owns
// the header dataset `Q_Nota_Entrada`; the invoice editor edits its current
// row in place.
//
// The form is built here and in U_Nota_Entrada_Novo.cpp (layout, datasets,
// creation, showing, closing, tabs and painting). The search bar, the header
// life cycle and the other commands live in U_Nota_Entrada_Novo_*.cpp; their
// declarations are in the marked sections below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_EntryGrid2.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_ExportacaoConfigurada.h"
#include "printing/U_RegistroNotaEntrada.h"

namespace net {
class HttpClient;
}
namespace ui {
class OpenDialog;
class PrintDialog;
}
namespace report {
class TRDprint;
}

namespace korva {
struct FilaManifesto;
struct RegistroMultiCTe;
}

namespace korva {

// An invoice of a chain of complements: its own number and series, and the
// invoice it complements. `cod_cli_for` is the supplier's code, or the
// client's for return categories (`devolucao` 1).
struct TRetornoNFOrigem {
    double codigo_empresa = 0;
    double sequencial_nota_entrada = 0;
    double cod_cli_for = 0;
    int devolucao = 0;
    double Nota_Entrada = 0;
    std::string Serie;
    double Nota_Complemento = 0;
    std::string Serie_Complemento;
};

// Default visibility: tests that load the library reach the form through
// ui::Application and cast it to this class.
class __attribute__((visibility("default"))) TF_Nota_Entrada_Novo : public TF_EntryGrid2,
                                                                    public IRegistroNotaEntrada {
public:
    explicit TF_Nota_Entrada_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Novo"; }

    // ---- tool bar and pop-up menu (the base's buttons plus these)
    ui::SpeedButton* btnLocaliza;
    ui::SpeedButton* BtneDoc;
    ui::ToolButton* ToolButton3;  // separator after e&Doc
    ui::MenuItem* ExecutaConsulta1;
    ui::MenuItem* eDoc1;
    ui::MenuItem* ImportaXML1;

    // ---- search panel
    ui::Panel* Panel1;
    ui::Label* lbEmpresa;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::Label* lbCampo;
    ui::ComboBox* ComboCampo;
    ui::Label* lbOperador;
    ui::ComboBox* ComboOperador;
    ui::Label* lbConteudo;
    ui::Edit* Word_Search;
    ui::SpeedButton* btnPesquisaEmitente;
    ui::Label* lbEmitente;

    // ---- page control
    ui::PageControl* pgPrincipal;
    ui::TabSheet* tsNotasEntrada;
    ui::TabSheet* tsImportacaoXML;
    ui::TabSheet* tsMultiCte;

    // ---- "Notas de Entrada"
    ui::Panel* pnlFiltroNotas;
    ui::Label* lbPeriodoEntrada;
    ui::DateEdit* DataInicialEd;
    ui::DateEdit* DataFinalEd;
    ui::Label* lbSituacao;
    ui::CheckBox* CkbAbertas;
    ui::CheckBox* CkbAdvertencia;
    ui::CheckBox* CkbDivergentes;
    ui::CheckBox* CkbCanceladas;
    ui::CheckBox* CkbDenegadas;
    ui::CheckBox* ChkAgAnalise;
    ui::CheckBox* ChkAnalisado;
    ui::CheckBox* CkbFechadas;
    ui::Grid* grd_NotasEntrada;
    ui::GridBandedTableView* view_NotasEntrada;
    ui::GridBandedColumn* view_NotasEntradaCODIGO_EMPRESA;
    ui::GridBandedColumn* view_NotasEntradaCODIGO_MODELO_DOCUMENTO;
    ui::GridBandedColumn* view_NotasEntradaESPECIE;
    ui::GridBandedColumn* view_NotasEntradaSERIE;
    ui::GridBandedColumn* view_NotasEntradaNOTA_ENTRADA;
    ui::GridBandedColumn* view_NotasEntradaDESC_SITUACAO;
    ui::GridBandedColumn* view_NotasEntradaDESC_FORMA_EMISSAO;
    ui::GridBandedColumn* view_NotasEntradaSEQUENCIAL_CATEGORIA_ENTRADA;
    ui::GridBandedColumn* view_NotasEntradaCODIGO_CLIENTE_FORNECEDOR;
    ui::GridBandedColumn* view_NotasEntradaNOME_CLIENTE_FORNECEDOR;
    ui::GridBandedColumn* view_NotasEntradaDATA_EMISSAO;
    ui::GridBandedColumn* view_NotasEntradaDATA_ENTRADA;
    ui::GridBandedColumn* view_NotasEntradaVALOR_TOTAL;
    ui::GridBandedColumn* view_NotasEntradaCHAVE_ACESSO_NFE;
    ui::GridBandedColumn* view_NotasEntradaCRIACAO;
    ui::GridBandedColumn* view_NotasEntradaIMPORTADA_D;
    ui::GridBandedColumn* view_NotasEntradaULTIMO_EVENTO;
    ui::GridBandedColumn* view_NotasEntradaMultiCte;
    ui::GridBandedColumn* view_NotasEntradaSITUACAO;
    ui::GridBandedColumn* view_NotasEntradaSEQUENCIAL_NOTA_ENTRADA;
    ui::GridBandedColumn* view_NotasEntradaMDE;
    ui::Panel* pnlRodapeNotas;
    ui::SpeedButton* btn_ExportaExcelNotaEntrada;
    // The ellipsis "Histórico de Manifesto" shared with the queue's grid.
    ui::EditRepositoryItem* cxEditRepository1ButtonItem1;

    // ---- "Importação XML" (the receipt queue)
    ui::Panel* pnlFiltroImportacao;
    ui::Label* lbPeriodoEmissao;
    ui::DateEdit* cxDataInicial;
    ui::DateEdit* cxDataFinal;
    ui::CheckBox* cbExibiDocumentosImportacaoXmllgnorada;
    ui::Grid* grd_ImportacaoXml;
    ui::GridBandedTableView* view_ImportacaoXml;
    ui::Panel* pnlRodapeImportacao;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Button* btnExportaExcel;
    ui::Label* lbLegenda;
    // The legend: one label per row colour, in the order of the colouring rules.
    ui::Label* lbLegendaPendente;
    ui::Label* lbLegendaManifestado;
    ui::Label* lbLegendaManifestadoConfirmado;
    ui::Label* lbLegendaManifestadoDesconhecimento;
    ui::Label* lbLegendaXMLAutomatico;
    ui::Label* lbLegendaXMLManual;
    // The column of glyph buttons beside the grid.
    ui::Panel* pnlBotoesImportacao;
    ui::SpeedButton* btnImportarManual;
    ui::SpeedButton* btnArquivoRTM;
    ui::SpeedButton* btnExportarXML;
    ui::SpeedButton* btnIgnorarImportacao;
    ui::SpeedButton* btnDesfazerIgnorarImportacao;
    ui::Splitter* splResultado;
    ui::ColorLog* redtResultado;  // the queue's results log
    ui::ProgressBar* ProgressBar1;
    ui::OpenDialog* dlgOpenXML;

    // ---- "Multi CTe"
    ui::Panel* pnlFiltroMultiCTE;
    ui::Label* lbPeriodoEmissaoMultiCTE;
    ui::DateEdit* cxDataInicialMultiCTE;
    ui::DateEdit* cxDataFinalMultiCTE;
    ui::Grid* grd_MultiCTE;
    ui::GridBandedTableView* view_MultiCTE;

    // ---- datasets (owned by the form; DS_* are their data sources)
    db::UpdateSql Upd_Nota_Entrada;
    db::Query* Q_Nota_Entrada;
    db::Query* Q_Empresa;
    db::Query* Q_NotaEntradaParametro;
    db::Query* Q_ConfigKorva;
    db::Query* qryFluxoEntrada;
    db::Query* Q_BuscaNFOrigem;
    db::StoredProc SP_DESCRICAO_SITUACAO_TELAS;
    db::Query* Q_ParametrosEDoc;
    db::Query* Q_ImportaXML;
    db::Query* Q_MultiCTE;
    db::Query* Q_ParametroMultiCte;
    db::Query* Q_CNPJDestinatario;
    db::Query* Q_ConsultaNota;
    db::Query* Q_ResultadoDownload;
    db::Query* Q_ResultadoCiencia;
    db::Query* ParametroDownloadXML;
    db::Query* Q_VerificaXML;
    db::Query* Q_ParametrosNFe;
    db::Query* qryImportaXMLValidaNota;
    db::Query* qryImportaXMLValidaRetorno;
    db::Query* qryImportaXMLValidaDownload;
    db::Query* qryImportaXMLValidaMatriz;
    db::Query* qryImportaXMLValidaArquivo;
    std::unique_ptr<db::DataSource> DS_Nota_Entrada;
    std::unique_ptr<db::DataSource> DSEmpresa;
    std::unique_ptr<db::DataSource> DS_ImportaXML;
    std::unique_ptr<db::DataSource> DS_MultiCTE;

    // ---- register fields other screens read or write
    bool vAtivaCadNotaEntrada = false;
    std::string SQLOriginalNotaEntrada;
    std::string SQLOriginalImportaXML;
    std::string SQLOriginalMultiCTE;
    std::string vCalculoFaturamento;
    std::string vFluxoEntrada;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    std::string v_numero_titulo;
    bool vLimpaMemo = false;
    bool vAtivaModoDesenvolvedor = false;
    std::string ServerURL;
    double codEmpresa = 0;
    std::string delimitador;
    std::string e_delimitador;
    bool FErro = false;
    std::string FMsgErro;
    std::string FCNPJDestinatario;
    std::string DocXMLCTe;
    std::string DocXMLNFe;
    std::string sXML;
    std::string CaminhoChaveAcesso;
    std::string CaminhoChaveAcessoBackup;
    double id_categoria_MultiCTe = 0;
    // The rural property chosen in the print options (0 for none).
    double PropriedadeImpressao = 0;
    // The XML source dialog; its screen comes with the XML import.
    ui::Form* F_Dados_XML_Novo = nullptr;

    // ---- form and datasets (this module)
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action);
    void FormDestroy(ui::Component* Sender) override;
    void Q_Nota_EntradaBeforeOpen(db::Dataset& DataSet);
    void Q_Nota_EntradaAfterOpen(db::Dataset& DataSet);
    void Q_Nota_EntradaAfterScroll(db::Dataset& DataSet);
    void Q_ParametrosEDocBeforeOpen(db::Dataset& DataSet);
    void pgPrincipalChange(ui::Component* Sender);
    void view_NotasEntradaCustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                         bool& ADone);
    void view_NotasEntradaULTIMO_EVENTOGetProperties(ui::GridColumn* Sender, int ARecord,
                                                     ui::EditProperties*& AProperties);
    void view_NotasEntradaDblClick(ui::Component* Sender);
    void b_SelecionarTodosClick(ui::Component* Sender);

    // ==== queue and Multi-CTe datasets (U_Nota_Entrada_Novo_fila.cpp) ====
    void Q_ImportaXMLBeforeOpen(db::Dataset& DataSet);
    // The ellipsis of the last-event cells: the manifest history of the key.
    void cxEditRepository1ButtonItem1PropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    // Sets the mark of every queue row to the value (1 marked, 0 not).
    void MarcarTodosImportacao(int Marca);
    // ==== end of queue and Multi-CTe datasets ============================

    // ==== queue commands (U_Nota_Entrada_Novo_fila_comandos.cpp) =========
    void cbExibiDocumentosImportacaoXmllgnoradaClick(ui::Component* Sender);
    void view_ImportacaoXmlCheckPropertiesEditValueChanged(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);
    void btnIgnorarImportacaoClick(ui::Component* Sender);
    void btnDesfazerIgnorarImportacaoClick(ui::Component* Sender);
    void view_ImportacaoXmlCustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                          bool& ADone);
    void view_ImportacaoXmlMdeDescricaoGetCellHint(ui::GridColumn* Sender, int ARecord, std::string& AHintText);
    void view_ImportacaoXmlMdeDescricaoGetProperties(ui::GridColumn* Sender, int ARecord,
                                                     ui::EditProperties*& AProperties);
    void view_ImportacaoXmlMDeGetCellHint(ui::GridColumn* Sender, int ARecord, std::string& AHintText);
    void view_ImportacaoXmlMDeGetProperties(ui::GridColumn* Sender, int ARecord, ui::EditProperties*& AProperties);
    // Manual XML import and the DANFE/DACTE and XML exports.
    void btnImportarManualClick(ui::Component* Sender);
    void btnArquivoRTMClick(ui::Component* Sender);
    void btnExportarXMLClick(ui::Component* Sender);

    void InverterSelecaoImportacao();
    // Takes the mark of the current row back when another marked row is of
    // another species; false then.
    bool ValidaSelecaoEspecie(const std::string& Especie);
    // The check of the commands on the marks: true when every marked row
    // is of one species, else the species line in red and false.
    bool MarcasDeUmaEspecie();
    int ContaSelecionadas();
    int ContaSelecionadasAutorizadas();
    void AdicionaLinhaResultado(const std::string& Texto, ui::TColor Cor, ui::FontStyles Estilo = 0);
    std::string CodigoOrgaoSefazPorUF(const std::string& UF);
    std::string UFPorCodigoOrgaoSefaz(int CodigoOrgaoSefaz);
    // The participant a document is addressed to (NF-e recipient, CT-e
    // taker), empty when none is found.
    std::string LeParticipantesXml(const std::string& Xml, const std::string& Especie);
    std::string ProximoValorSequence(const std::string& Sequence);
    void ExportaDanfe();
    // ==== end of queue commands ==========================================

    // ==== recipient manifestation and forced download ====================
    // (U_Nota_Entrada_Novo_manifesto.cpp, through FilaDoManifesto)
    ui::SpeedButton* b_mde = nullptr;                // "Manifestação"
    ui::SpeedButton* btnForcarDownloadXML = nullptr; // hidden: the hand-over runs it
    // The e-document manager's client that ConectaEDoc prepares.
    std::unique_ptr<net::HttpClient> IdHTTP1;
    // The row being handed over was refused (a summary only).
    bool vAborta = false;
    void b_mdeClick(ui::Component* Sender);
    void btnForcarDownloadXMLClick(ui::Component* Sender);
    // Checks the company's manager settings and prepares IdHTTP1; raises
    // "Atenção! Host não configurado para CNPJ ..." when one is missing.
    void ConectaEDoc();
    // Sends and records the event of the open dialog for each of its keys.
    void EnviaManifesto(const std::string& Especie);
    // What those commands are given of the register.
    FilaManifesto FilaDoManifesto();
    // ==== end of recipient manifestation =================================

    // The company the register works for: the combo's code, or the
    // session's company when the combo shows "<Todas>".
    double EmpresaDoRegistro();
    // The combo's code (0 for "<Todas>").
    double CodigoEmpresaCombo();
    // Opens Q_NotaEntradaParametro for the company.
    void AbreParametrosNotaEntrada(double empresa);
    // The font colour of the check box of a situation letter; black for none.
    ui::TColor CorSituacao(const std::string& situacao) const;

    // IRegistroNotaEntrada
    db::Query* ConsultaNotaEntrada() override { return Q_Nota_Entrada; }
    double PropriedadeImpressaoAtual() override { return PropriedadeImpressao; }
    void DefinePropriedadeImpressao(double propriedade) override { PropriedadeImpressao = propriedade; }

    // ==== search and filter (U_Nota_Entrada_Novo_pesquisa.cpp) ==========
    // Handlers of btnLocaliza, ImportaXML1, the search combos and Word_Search
    // are declared here and bound by the function of that file which the
    // constructor calls at its end.
    void LigaPesquisa();
    void btnLocalizaClick(ui::Component* Sender);
    void ComboCampoCloseUp(ui::Component* Sender);
    void ComboOperadorCloseUp(ui::Component* Sender);
    void Combo_EmpresaCloseUp(ui::Component* Sender);
    void Word_SearchChange(ui::Component* Sender);
    void Word_SearchExit(ui::Component* Sender);
    void Word_SearchKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void btnPesquisaEmitenteClick(ui::Component* Sender);
    // Shows "Empresa não foi selecionada.", puts Q_Empresa and the combo back
    // on the session's company and focuses the combo; true when "<Todas>"
    // was selected (the caller stops).
    bool RecusaTodasEmpresas();
    // ==== end of search and filter =======================================

    // ==== header life cycle (U_Nota_Entrada_Novo_ciclo.cpp) ==============
    // B_NovoClick, B_AlteraClick, B_ExcluiClick (overrides of the base) and
    // the Q_Nota_Entrada events AfterInsert, AfterPost and BeforeDelete.
    void LigaCicloCabecalho();
    void B_NovoClick(ui::Component* Sender) override;
    void B_AlteraClick(ui::Component* Sender) override;
    void B_ExcluiClick(ui::Component* Sender) override;
    void Q_Nota_EntradaAfterInsert(db::Dataset& DataSet);
    void Q_Nota_EntradaAfterPost(db::Dataset& DataSet);
    void Q_Nota_EntradaBeforeDelete(db::Dataset& DataSet);
    // "Operação não permitida, a Nota está Cancelada." for the situation
    // text "CANCELADA" (any case), else empty.
    void VerificaNotaCancelada(const std::string& Situacao, std::string& Mensagem);
    // ==== end of header life cycle =======================================

    // ==== header gate (editor/U_Nota_Entrada_Detalhe_Novo_validacao.cpp) =
    // Every save of a header passes it; a failed check shows its message and
    // abandons the save silently. It reads the editor, so the editor's module
    // defines it and the register reaches it only through the editor's
    // registration (ValidaCabecalhoAntesDeGravar).
    void Q_Nota_EntradaBeforePost(db::Dataset& DataSet);
    // The first invoice of the complement chain the given invoice belongs
    // to; the given one when it complements nothing that exists. A cycle in
    // the stored links ends with an error. (_ciclo.cpp)
    TRetornoNFOrigem BuscaNFOrigem(TRetornoNFOrigem origem);
    // ==== end of header gate =============================================

    // ==== commands (U_Nota_Entrada_Novo_comandos.cpp) ====================
    // BtneDocClick (BtneDoc, eDoc1), btn_ExportaExcelNotaEntradaClick,
    // btnExportaExcelClick.
    void LigaComandos();
    void BtneDocClick(ui::Component* Sender);
    void btn_ExportaExcelNotaEntradaClick(ui::Component* Sender);
    void btnExportaExcelClick(ui::Component* Sender);
    // ==== end of commands ================================================

    // ==== print commands (U_Nota_Entrada_Novo_impressao.cpp) ============
    // Bound to no control: the host's workspace calls them.
    using ErroCarregandoDll = korva::ErroCarregandoDll;
    // The dot-matrix component every layout prints on, for the register's lifetime.
    std::unique_ptr<report::TRDprint> RDprint;
    // The print dialog of the receipt (printer and copies).
    ui::PrintDialog* PrintDialog1 = nullptr;
    // The print options, the NF-e TXT file where the company issues NF-e,
    // and the configured print export.
    void b_imprime_notaClick(ui::Component* Sender);
    // The goods receipt, after the receiver confirms his password.
    void b_reciboClick(ui::Component* Sender);
    // The single-invoice report.
    void BtnImprime1Click(ui::Component* Sender);
    // Calls the export named by `imprime_nota_entrada` with the register,
    // RDprint and the current invoice; ErroCarregandoDll when there is none.
    void ImprimeExportacaoConfigurada();
    void CriaImpressao();
    // ==== end of print commands ==========================================

    // ==== XML import hand-over and Multi-CTe batch =======================
    // (U_Nota_Entrada_Novo_importacao.cpp, U_Nota_Entrada_Novo_multicte.cpp
    // through MultiCTeDoRegistro)
    ui::Button* b_importa_nota = nullptr;                 // "&Gerar Nota Entrada"
    ui::Button* btnPosicinarInconcistencia = nullptr;     // "Posicionar na Inconsistência"
    ui::Button* btnImportarMultiCTE = nullptr;            // "Importar Multi CTe"
    ui::Panel* pnlGerandoNota = nullptr;                  // "Aguarde, criando nota!"
    void b_importa_notaClick(ui::Component* Sender);
    void btnImportarMultiCTEClick(ui::Component* Sender);
    void btnPosicinarInconcistenciaClick(ui::Component* Sender);
    void view_MultiCTEDblClick(ui::Component* Sender);
    void GravaLogErroMultiCTE(int FProtocoloIntegracao, const std::string& FMessage);
    void NotificarErroMultiCTE(ui::Component* Sender, const std::exception& E);
    void CriaComandosImportacao();
    void CriaComandosMultiCTE();
    // What the Multi-CTe tab's commands are given of the register.
    RegistroMultiCTe MultiCTeDoRegistro();
    // ==== end of XML import hand-over and Multi-CTe batch ================

private:
    // XML import hand-over and Multi-CTe batch (their modules).
    void ValidaImportacaoNFe(const rtl::Variant& CodigoEmpresa, const std::string& Chave, const std::string& Especie,
                             const std::string& Documento);
    void ValidaTipoXml(const std::vector<std::string>& Xml, const std::string& Especie, std::string& Versao);
    void PreparaImportacaoCTe(const std::vector<std::string>& Xml, const std::string& Especie);
    void ImportaCTe(const rtl::Variant& CodigoEmpresa, const std::string& Chave, const std::string& Documento);
    // The row of the running hand-over: its queue id (the GTVe mark needs it).
    rtl::Variant idRetornoImportacao;

    void CriaBarraERegistro();
    void CriaPesquisa();
    void CriaAbaNotas();
    void CriaAbaImportacao();
    void CriaComandosFila();
    // The queue grid's painting, hints, editors and mark events, once its columns exist.
    void LigaGradeFila();
    void CriaAbaMultiCTE();
    void CriaConsultas();
    void CriaConsultaNotaEntrada();
    void CriaConsultasFila();
    void CriaColunasFila();
    void CriaAtualizacaoNotaEntrada();
    void ExecutaNotaSuprimento(int modo);
};

extern TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo;

// The situation boxes of the list, in their order on screen: the box, the
// invoice situation it lists, the letter the server's caption procedure
// knows it by, its design caption, position and default, the list
// statement's bind it sets, and whether it belongs to the divergence
// console (shown only with the console, and left alone by the key search).
struct CaixaSituacao {
    ui::CheckBox* TF_Nota_Entrada_Novo::*caixa;
    const char* nome;
    const char* situacao;
    const char* letraTelas;
    const char* caption;
    int left;
    bool marcada;
    const char* parametro;
    bool console;
};
extern const CaixaSituacao kCaixasSituacao[8];

}  // namespace korva
