// The invoice editor "Detalhes Nota Entrada": the record dialog on the
// register's current header row. Every header control is bound to the
// register's DS_Nota_Entrada, so no second copy of the header exists; the
// editor owns the invoice's child datasets (items, taxes, costs, orders,
// freight, payables, related documents, attachments, divergences).
//
// The module's files (U_Nota_Entrada_Detalhe_Novo<suffix>), by concern:
//   .cpp             the form: tool bar, panels, page controls, child datasets
//   _ciclo.cpp       life cycle: create, show, enabling, close, destroy
//   _registro.cpp    what the register asks of the editor (U_Nota_Entrada_Novo_editor.h)
//   _campos.cpp/.h   the header fields' enter/exit checks and lookups
//   _categoria.cpp   the entry category and what it decides
//   _partes.cpp      the party: supplier, or customer of a return
//   _chave.cpp       the typed access key against the company's XML database
//   _modelo.cpp      the fiscal model and what follows from it
//   _transportadora.cpp, _transporte.cpp  the carrier and the transport tab
//   _itens.cpp       the items tab: rows, defaults, checks
//   _itens_editor.cpp, _editor_item.cpp/.h  the way to the item editor
//   _impostos.cpp    the taxes tab
//   _recalculo.cpp, _totais.cpp  header totals and what hangs on them
//   _custos.cpp      the financial cost distribution
//   _parcelas.cpp    the payables schedule
//   _contrato.cpp, _comissao.cpp  the contract instalment and the settlement billed
//   _pedidos.cpp, _ordens.cpp  purchase orders, reception, cattle orders
//   _documentos.cpp, _relacionados.cpp  related documents and their checks
//   _fretes.cpp      freight notes
//   _anexos.cpp      attachments
//   _boletins.cpp    return bulletins
//   _console.cpp     the "Conferência" tab
//   _geracao.cpp     the tab change and the server's generation
//   _gravacao.cpp    the save, divergence evaluation and the frame of every writing command
//   _validacao.cpp   the gate every header save passes
//   _fechamento.cpp  close and reopen
//   _baixa.cpp, _workflow.cpp  writing divergences off, directly or by approval
//   _sefaz.cpp       the e-document manager
//   _comandos.cpp, _listas.cpp  the tool bar's and the lists' commands
//   _servicos.cpp    small routines the commands share
//   _sql.h           the short statements of the save, close and totals
#pragma once

#include <map>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace report {
class BandedReport;
class RowSource;
}  // namespace report

namespace korva {

class TF_Nota_Entrada_Detalhe_Custo_Novo;
class IEditorItem;  // the item editor's registry (U_Nota_Entrada_Detalhe_Novo_editor_item.h)

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Novo"; }

    // ---- tool bar and pop-up menu (after the base's buttons and items)
    ui::SpeedButton* b_conferir_nota;
    ui::SpeedButton* btnProtocolo;
    ui::SpeedButton* b_BaixarDivergencias;
    ui::SpeedButton* b_ReabrirDivergencias;
    ui::SpeedButton* b_EnviarAnalise;
    ui::MenuItem* N2;
    ui::MenuItem* FecharNota1;
    ui::MenuItem* BaixarDivergencias1;
    ui::MenuItem* ReabrirDivergencias1;
    ui::MenuItem* Protocolo1;

    // ---- header: Panel1
    ui::Panel* Panel1;
    ui::Panel* pnTopoEsquerdo;
    ui::DBEdit* DBEdit5;  // company code
    ui::SpeedButton* b_empresa;
    ui::DBText* DBTextEmpresa;
    ui::DBEdit* DBDateEdit1;  // entry date
    ui::Label* Label1;        // "Fornecedor" / "Cliente"
    ui::DBEdit* DBEdit1;      // party code
    ui::DBEdit* DBEdtCNPJPessoa;
    ui::Edit* edtCodigoTransparente;  // "Código" over an empty party code
    ui::Edit* edtCNPJTransparente;    // "CNPJ" over an empty party CNPJ
    ui::SpeedButton* b_fornecedor;
    ui::DBText* DBText1;   // party name
    ui::DBEdit* DBEdit28;  // category code
    ui::SpeedButton* b_categoria;
    ui::DBText* DBTextCategoria;

    ui::Panel* pnDocumento;
    ui::DBEdit* DBEdit2;  // NOTA_ENTRADA
    ui::DBEdit* DBEdtDocumento;
    ui::Label* lblA;  // "a" between the document and its complement number
    ui::DBEdit* DBEdtNumeroComplemento;
    ui::DBEdit* DBEdtNotaComplemento;
    ui::DBEdit* DBEdtSerieComplemento;
    ui::DBEdit* DBEdtModelo;
    ui::DBEdit* DBEdtEspecie;
    ui::DBEdit* DBEdtSerie;
    ui::DBEdit* DBEdtUFDestino;
    ui::DBEdit* dbDataEmissao;
    ui::Panel* pnPropriedadeRural;
    ui::DBEdit* DBEdtPropriedadeRural;
    ui::SpeedButton* b_PropriedadeRural;
    ui::Panel* pnChaveAcesso;
    ui::DBEdit* DBEdtChaveAcesso;
    ui::Panel* pnConsultaChaveAcesso;
    ui::SpeedButton* btnSincronizarSefaz;
    ui::SpeedButton* btnConsultarSefaz;
    ui::Image* imgChaveValidaSefaz;
    ui::Image* imgChaveInvalidaSefaz;
    ui::Label* LblResultadoSefaz;
    ui::DBEdit* DBEdtMoeda;  // CODIGO_INDICE
    ui::SpeedButton* b_moeda;
    ui::GroupBox* grpSituacao;
    ui::DBText* DBTextSituacao;
    ui::Label* lblSenha;
    ui::DBText* DBTextSenha;

    ui::Panel* pnTopoDireito;
    ui::Panel* pnRecepcao;
    ui::DBEdit* DBEdit16;  // ID_RECEPCAO_PRODUTO
    ui::SpeedButton* SpeedButton7;
    ui::Panel* PnlContaCorrente;
    ui::DBEdit* DBContaCorrente;  // ID_CONTA_CORRENTE_AGENTE
    ui::SpeedButton* SbtContaCorrente;
    ui::Panel* Pnl_FechamentoComissaEntidade;
    ui::DBEdit* DBE_ComissaoEntidade;  // ID_CONTA_CORRENTE_ENTIDADE
    ui::SpeedButton* b_comissaoentidade;
    ui::GroupBox* grbContratoDespesas;
    ui::DBEdit* edtContrato;  // ID_CONTRATO
    ui::SpeedButton* btnContrato;
    ui::DBText* txtContrato;
    ui::DBEdit* edtParcela;  // NUMERO_TITULO
    ui::SpeedButton* btnParcela;
    ui::DBText* txtValor;
    ui::DBEdit* edtDataVencimento;  // VENCIMENTO_PARCELA
    ui::GroupBox* grpCartaFrete;
    ui::GroupBox* GRB_BoletimOcorrencia;
    ui::SpeedButton* SpeedButton8;  // add a return bulletin
    ui::SpeedButton* SpeedButton9;  // remove it
    ui::DBGrid* grd_BoletimOcorrencia = nullptr;  // the linked bulletins, read-only
    ui::GroupBox* GRB_RegraFinanceira;
    ui::DBRadioGroup* cxDB_RegraFinanceira;
    ui::GroupBox* grpOrdemCompraAnimais;
    ui::SpeedButton* btnAdicionaOc;
    ui::SpeedButton* btnExcluiOc;
    ui::GroupBox* grpOrdemCompra;
    ui::SpeedButton* b_add_ordem;
    ui::SpeedButton* b_exclui_ordem;
    ui::SpeedButton* btnHistoricoOC;
    ui::Panel* panel_Solicitante;
    ui::GroupBox* grpOrdemAbastecimento;
    ui::SpeedButton* btnAdicionaOrdemAbastecimento;
    ui::Panel* pnlBaixaDivergencia;
    ui::Panel* pnlWorkflow;

    // ---- lower header page control
    ui::Panel* pnlPageControl2;
    ui::PageControl* PageControl2;
    ui::TabSheet* tbsTransporte;
    ui::TabSheet* tbsContabil;
    ui::TabSheet* tbsEnergia;
    // transport tab: the freight modality, the transport modality with the
    // plate, the carrier, the volumes and the freight route
    ui::Panel* PnlTransporte;
    ui::Panel* pnVolumes;
    ui::Panel* Panel4;
    ui::Panel* Pn_ModalidadeFrete;
    ui::Panel* Pn_ModalidadeTransporte;
    ui::Label* lblModalidadeFrete;
    ui::DBLookupComboBox* DBLookupComboBox2;  // TIPO_FRETE
    ui::Label* lblModalidadeTransporte;
    ui::DBEdit* DBEdit17;  // transport modality code
    ui::SpeedButton* b_modalidade;
    ui::DBText* DBText19;
    ui::Label* lblTransportadora;
    ui::DBEdit* DBEdit13;  // carrier
    ui::SpeedButton* b_transportadora;
    ui::DBText* DBText18;
    ui::Label* lblQuantidadeVolumes;
    ui::DBEdit* DBEdit12;
    ui::Label* lblEspecieVolumes;
    ui::DBEdit* DBEdit18;
    ui::Label* Label18;  // "Placa Veículo / UF"
    ui::DBEdit* DBEdit14;
    ui::DBEdit* DBEdit15;
    ui::Label* lblCidadeOrigem;
    ui::DBEdit* DBEdit19;
    ui::SpeedButton* btnCidadeOrigem;
    ui::DBText* DBText3;
    ui::Label* lblCidadeDestino;
    ui::DBEdit* DBEdit22;
    ui::SpeedButton* btnCidadeDestino;
    ui::DBText* DBText20;
    ui::Label* lblEmpenho;  // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdtEmpenho;

    // ---- main page control
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetItens;
    ui::TabSheet* TabSheetImpostos;
    ui::TabSheet* TabSheetFrete;
    ui::TabSheet* TabSheetCusto;
    ui::TabSheet* TabSheetEquipamento;
    ui::TabSheet* TabInvoice;
    ui::TabSheet* tsDocumentosRelacionados;
    ui::TabSheet* tabAnexos;
    ui::TabSheet* TabSheetConferencia;
    ui::TabSheet* tbsGTA;

    // items
    ui::Panel* pnBotoesItens;
    ui::SpeedButton* b_add_item;
    ui::SpeedButton* b_modifica_item;
    ui::SpeedButton* b_exclui_item;
    ui::Panel* pnPesquisaItens;
    ui::ComboBox* cbCampoPesquisaItens;
    ui::Edit* edtPesquisaItens;
    ui::Grid* grdItens;
    ui::GridBandedTableView* view_ItensEntrada;
    ui::GridBandedColumn* view_ItensEntradaSELECIONADO;
    ui::GridBandedColumn* view_ItensEntradaVALOR_TOTAL;

    // taxes
    ui::Panel* pnNatureza;
    ui::ComboBox* Edit1;  // the operation nature of the tax rows
    ui::Label* Label32;   // its description
    ui::SpeedButton* b_gera_tributacao;
    ui::GroupBox* GrImpostos;  // "ICMS/IPI/PIS/COFINS/ISS" or "IVA"
    ui::DBGrid* GrTributacao;
    ui::Panel* pnBotoesTributacao;
    ui::SpeedButton* b_adiciona_tributacao;
    ui::SpeedButton* b_exclui_tributacao;
    ui::GroupBox* GrOutrosImpostos;  // "Outros Impostos"
    ui::DBGrid* GrOutraTributacao;
    ui::Panel* pnBotoesOutraTributacao;
    ui::SpeedButton* b_add_tributacao;
    ui::SpeedButton* b_modifica_tributacao;
    ui::SpeedButton* b_del_tributacao;

    // freight apportionment
    ui::DBGrid* GrFrete;
    ui::Panel* pnBotoesFrete;
    ui::SpeedButton* b_add_frete;
    ui::SpeedButton* b_exclui_frete;

    // "Fin&anceiro"
    ui::GroupBox* GrCusto;
    ui::Panel* pnDistribuicaoFinanceiraTopo;
    ui::DBGrid* GrDistribuicao;
    ui::Panel* pnBotoesCusto;
    ui::SpeedButton* b_add_custo;
    ui::SpeedButton* b_modifica_custo;
    ui::SpeedButton* b_exclui_custo;
    ui::PageControl* pgcTitulos;
    ui::TabSheet* tbsTitulosPagar;        // " Títulos a Pagar "
    ui::TabSheet* tbsTitulosCompensados;  // " Título a Receber Compensados "
    ui::DBGrid* GrCompensacao;
    ui::GroupBox* GrTitulo;
    ui::DBGrid* GrTitulosPagar;
    ui::Panel* pnBotoesTitulos;
    ui::SpeedButton* b_add_vencimento;
    ui::SpeedButton* b_modifica_vencimento;
    ui::SpeedButton* b_exclui_vencimento;
    ui::PopupMenu* PopupMenuTitulos;
    ui::MenuItem* AdicionaVencimento1;
    ui::MenuItem* ModificaVencimento1;
    ui::MenuItem* ExcluiVencimento1;
    ui::PopupMenu* PopupMenuCusto;
    ui::MenuItem* ExcluiCusto1;

    // equipment, invoices, related documents, attachments, GTA
    ui::DBGrid* GrHistoricoEquip;
    ui::Panel* pnBotoesEquipamento;
    ui::SpeedButton* b_add_equipamento;
    ui::SpeedButton* b_exclui_equipamento;
    ui::DBGrid* GrInvoice;
    ui::Panel* pnBotoesInvoice;
    ui::SpeedButton* b_add_invoice;
    ui::SpeedButton* b_exclui_invoice;
    ui::Panel* pnTipoDocumentos;
    ui::DBLookupComboBox* dbcomboTipo;
    ui::DBCheckBox* checkRateioManual;  // "Rateio Manual"
    ui::DBGrid* GrDocumentosRelacionados;
    ui::Panel* pnBotoesDocumentos;
    ui::SpeedButton* b_addDocumentosRelacionados;
    ui::SpeedButton* B_modificaRef;
    ui::SpeedButton* b_excluiRef;
    ui::DBGrid* GrAnexos;
    ui::Panel* pnBotoesAnexos;
    ui::SpeedButton* B_AdicionaAnexos;
    ui::SpeedButton* B_ModificaAnexos;
    ui::SpeedButton* B_ExcluiAnexos;
    ui::DBEdit* DBEdtGTANumero;
    ui::DBEdit* DBEdtGTASerie;
    ui::DBEdit* DBEdtGTAUF;
    ui::SpeedButton* b_UFGTa;

    // "Conferência"
    ui::PageControl* pgcConferencia;
    ui::TabSheet* tbsDivergenciaNota;
    ui::TabSheet* tbsDivergenciaCompra;
    ui::TabSheet* tbsDivergenciaConsole;
    ui::Grid* grdConferencia;
    ui::GridTableView* view_Conferencia;
    ui::Grid* grdRecepcaoFisica;
    ui::GridBandedTableView* view_RecepcaoFisica;
    // The pieces and weight columns of the reception's first five bands,
    // which a category of material receptions shows as quantities.
    std::vector<std::pair<ui::GridColumn*, ui::GridColumn*>> colunasRecepcaoMaterial;
    ui::GridTableView* view_RecepcaoFisicaDet;
    ui::DBGrid* GrDivergenciaConsole;

    // ---- bottom totals
    ui::Panel* pnBottom;
    ui::Panel* pnTotais;
    ui::Panel* pnlIbsCbs;
    ui::Panel* pnObservacao;
    ui::DBMemo* DBMemoObservacoes;
    ui::GroupBox* grpInformacoesFisco;
    ui::DBMemo* DBMemoInformacoesFisco;
    ui::DBEdit* DBEdtTotalProdutos;
    ui::DBEdit* DBEdtDescontos;
    ui::DBEdit* DBEdtDespesasAcessorias;

    ui::Timer* TimerSefaz;

    // ---- datasets (the header is the register's MainTable)
    db::Query* Q_Item_Entrada;
    db::Query* Q_Grid_Tributacao;
    db::Query* Q_Outra_Tributacao;
    db::Query* Q_Frete_Nota;
    db::Query* Q_Ordem_Compra_Entregue;
    db::Query* Q_DistribuicaoCusto;
    db::Query* Q_Total_Custo;
    db::Query* Q_Titulo_Pagar;
    db::Query* Q_Titulo_Compensacao;
    db::Query* Q_HistoricoEquip;
    db::Query* Q_NotaEntradaInvoice;
    db::Query* q_DocumentosRelacionados;
    db::Query* Q_NotaEntradaAnexos;
    db::Query* qryOrdCompAnimais;
    db::Query* Q_BO;
    db::Query* Q_OrdemAbastecimento;
    db::Query* Q_CartaFrete;
    db::Query* Q_ExigeGTA;
    db::Query* Q_Divergencias;
    db::Query* Q_DivergenciaCompra;
    db::Query* Q_DivergenciaConsole;
    db::Query* Q_Parametros;
    db::Query* Q_EspecieSerie;
    db::Query* Q_TipoDocRelacionados;
    db::Query* qryTipoLigacao;
    db::Query* qryGrupoTensao;
    db::Query* Q_VerificaNotasReferenciadas;
    db::Query* Qr_Ressarcimento;
    db::Query* Q_ParametrosFinanceiro;
    db::Query* Q_ParametrosEDoc;
    db::Query* Q_ModalidadeTransporte;  // the category's transport defaults
    db::Query* Q_ModalidadeFrete;
    db::Query* Q_UF;
    db::Query* Q_Empenho;
    db::Query* Q_Protocolo;
    std::unique_ptr<db::UpdateSql> Upd_Item_Entrada;
    std::unique_ptr<db::UpdateSql> UpdateSQL1;
    std::unique_ptr<db::UpdateSql> Upd_Outra_Tributacao;
    std::unique_ptr<db::UpdateSql> Upd_DistribuicaoCusto;
    std::unique_ptr<db::UpdateSql> Upd_Titulo_Pagar;
    std::unique_ptr<db::UpdateSql> UPD_DocumentosRelacionados;
    std::unique_ptr<db::UpdateSql> UPD_NotaEntradaAnexos;
    std::unique_ptr<db::UpdateSql> Upd_Frete_Nota;
    std::unique_ptr<db::UpdateSql> Upd_Ordem_Compra_Entregue;
    std::unique_ptr<db::UpdateSql> Up_Titulo_Compensacao;
    std::unique_ptr<db::UpdateSql> Upd_HistoricoEquip;
    std::unique_ptr<db::UpdateSql> Upd_NotaEntradaInvoice;
    std::unique_ptr<db::UpdateSql> updOrdCompAnimais;
    std::vector<std::unique_ptr<db::DataSource>> fontes;  // one per child dataset shown
    db::DataSource* DS_Item_Entrada = nullptr;

    // ---- state other screens read through F_Nota_Entrada_Detalhe_Novo
    ui::Control* ctrl = nullptr;
    bool vSelecao = false;
    bool itemRecepcaoSelect = false;
    bool encontrouDivergencia = false;
    int v_larguracoluna = 193;
    int v_credito_icms_ativo_permanente = 0;
    double new_despesas_acessorias = 0, old_despesas_acessorias = 0;
    double new_total_produtos = 0, old_total_produtos = 0;
    double new_descontos = 0, old_descontos = 0;
    std::string vCGCFornecedorold;
    double codigo_fornecedor_pesquisa_lupa = 0;
    bool v_nf_importacao_cat108 = false;
    std::string Tipo_Operacao;
    std::string EnviaWebHooks = "N";
    std::string v_codigo_modelo_documento_old;
    double v_sequencial_categoria_entrada_old = 0;
    double v_codigo_cliente_old = 0;
    double v_codigo_fornecedor_old = 0;
    std::string ServerURL;
    std::string v_ChaveAcessoNfe;
    int SincronizaTecnoSpeed = 0;
    bool V_Carrega_CPF_CNPJ = false;
    std::string V_Ressarcimento_Automatico = "N";
    bool vTributacaoIBSCBS = false;
    uint8_t GERAR_ITEM_ENTRADA = 0;
    int solicita_boletim_ocorrencia = 0;
    int exige_ordem_abastecimento = 0;
    int utilizaQuantidadeCaixa = 0;
    std::string flag;
    bool valida_comissao = false;
    bool valida_comissao_compra = false;
    bool valida_fechamento_frete_compra = false;
    bool valida_ordem_compra_animais = false;
    rtl::Variant valor_total_invoice;
    double numero_antigo = 0;
    std::string Log_Korva;
    std::string Usuario;
    int plano_contas_unificado = 0;
    int obriga_ordem_compra = 1;
    int contrato_despesa = 0;
    int utiliza_workflow = 0;
    int Estoque = 0;
    int tamanho_form = 0;
    int utiliza_registroc100 = 0;
    int vObrigatorioTituloPagar = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    int auxT = 0;
    int vInformarQtdeAuxMovEstoque = 0;
    int vNFE_Produtor_Rural = 0;
    int vNF_Frete = 0;
    bool nao_gravou_detalhe = false;
    bool v_atualiza_boletim = false;
    std::string ErroChaveAcessoSefaz = "N";
    double NFE_transferenciaICMS = 0;
    double NFeEstorno = 0;
    double FsolicitarBoletimOcorrencia = 0;
    double SequenceNotaEntradaImportacao = 0;
    std::string InsereDataVencimentoTitulo;
    bool InseriuCompensacao = false;
    int quebraPeso = 0;
    rtl::Variant vIDEntidade;
    int ModoParte = 0;  // the last HabilitaFornecedorOuCliente argument

    // ---- what the register asks of the editor
    // "&Novo": a new header in the register's dataset, company and dates open.
    void NovaNota(db::Query*& cabecalho);
    // "&Altera" and the list's double-click: the current header, its company
    // and entry date fixed, the items page first, the party binding of its
    // category, the entity of its party.
    void AlteraNota(db::Query*& cabecalho);
    // After a save: a header with a category, or a company, keeps them.
    void FixaCategoriaEmpresa(bool categoria, bool empresa);
    // On each row of the register: the key of an imported invoice shows as checked.
    void MostraChaveImportada(bool importada) { imgChaveValidaSefaz->Visible = importada; }

    // ---- life cycle (U_Nota_Entrada_Detalhe_Novo_ciclo.cpp)
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    // Drops the state one invoice left on the form when the editor hides.
    void EsqueceNota();
    void FormDestroy(ui::Component* Sender);
    void ativaDesativaTela(bool status);
    void TimerSefazTimer(ui::Component* Sender);

    // Routines the show and the commands rely on.
    void HabilitaFornecedorOuCliente(int Devolucao);
    void AtualizaAbaEnergia();
    void exibePageControlInferior();
    void habilitaDesabilitaCampos();
    void verificaWorkflow();
    void HabilitaTelaAnalise(bool habilita);
    void ExibePlacaVeiculo(bool visivel);
    void CriaAbaTransporte(db::DataSource* ds);
    void AtualizaAbaTransporte();
    void HabilitaPainelTransporte(bool habilita);
    void PosicionaCamposTransparentes();
    void ConfiguraConsultaChaveAcesso();
    void AjustaCamposParte();
    void ExibeChaveAcesso();
    bool RegraFinanceiraDevolucaoAtiva();
    void AtualizaTributacaoIBSCBS();
    std::string BuscaRessarcimentoAutomatico();
    void controlaBotoesTitulosPagar();
    int ContaItensSelecionados();
    void Edit1Exit(ui::Component* Sender);
    // The category exit: applies the category's configuration to the editor.
    void DBEdit28Exit(ui::Component* Sender);

    // The editor may change what it shows: false for a user without the
    // update right, whose header and child rows stay read-only.
    bool PodeAlterar() const { return !NO_Update; }
    // Puts the header into edit for a routine that writes it; false (and
    // nothing changed) when the editor is read-only.
    bool EditaCabecalho();

    // ---- category configuration (U_Nota_Entrada_Detalhe_Novo_categoria.cpp)
    void LigaCategoria();
    void b_categoriaClick(ui::Component* Sender);
    // The workflow requester panel and the commission panels by the
    // category's switches.
    void ExibeSolicitanteEComissao();
    // The company's next NF-e number of the kind ("NE", "DS", "NEP") as the
    // server gives it (Q_NumeroNFe).
    double NumeroNFe(double empresa, const std::string& tipo);
    db::Query* Q_NumeroNFe = nullptr;

    // ---- what the header gate reads (U_Nota_Entrada_Detalhe_Novo_validacao.cpp)
    // The situation letter of the invoice's electronic document, "D" without one.
    std::string retornaSituacaoNfe(double sequencialNotaEntrada);
    // The category refuses purchase orders issued after the invoice.
    bool validar_emissao_compra(const rtl::Variant& categoria);
    // Loads Q_ContaContabil, the account of the commitment code in the
    // header's company (or its head company) with its cost-object rule.
    void AbreContaContabil(const rtl::Variant& codigoEmpenho);
    db::Query* Q_ContaContabil = nullptr;

    // ---- service routines (U_Nota_Entrada_Detalhe_Novo_servicos.cpp)
    std::string SugereDataVencimento(bool ordemCompra);
    void ExcluiTitulosDifal(double codigoEmpresa, double sequencialNotaEntrada);
    void AtualizaValorRessarcimento();
    bool VerificaInventarioFinalizado(const std::string& operacao);
    void ReabreCabecalho();
    std::string CodigoOrgaoSefazPorUF(const std::string& uf);
    std::string UFPorCodigoOrgaoSefaz(int codigo);
    void AtualizaGradesTributacao(ui::Component* Sender);
    bool BoletimPedidoCartao(double sequencialNotaEntrada);

    // ---- commands of the tabs (U_Nota_Entrada_Detalhe_Novo_comandos.cpp)
    void LigaComandos();

    // ---- header fields and lookups (U_Nota_Entrada_Detalhe_Novo_campos.cpp)
    ui::SpeedButton* SpeedButton1 = nullptr;  // nature search beside Edit1
    ui::SpeedButton* b_empenho = nullptr;
    ui::DBEdit* DBEdtObjetoCusto = nullptr;
    ui::SpeedButton* b_objeto_custo = nullptr;
    ui::SpeedButton* b_NF_Origem = nullptr;
    ui::DBEdit* DBEdtSolicitante = nullptr;
    ui::SpeedButton* b_solicitante = nullptr;
    ui::Panel* pnTabelaRateio = nullptr;  // "Tabela" of the financial tab
    ui::Edit* edtTabelaRateio = nullptr;
    ui::SpeedButton* SpeedButton2 = nullptr;
    ui::Label* lblTabelaRateio = nullptr;
    ui::SpeedButton* b_aplicaTabelaRateio = nullptr;
    ui::PopupMenu* PopupMenuTributacao = nullptr;
    ui::MenuItem* AdicionaTributacao1 = nullptr;
    ui::MenuItem* ExcluiTributacao1 = nullptr;
    void LigaCampos();
    void DBEdit5Exit(ui::Component* Sender);
    void b_empresaClick(ui::Component* Sender);
    void b_fornecedorClick(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    void DBEdit_ChaveAcessoNFeExit(ui::Component* Sender);
    void DBEdtMoedaExit(ui::Component* Sender);
    void b_moedaClick(ui::Component* Sender);
    void b_empenhoClick(ui::Component* Sender);
    void b_objeto_custoClick(ui::Component* Sender);
    // The header's account check: the account's cost-object rule sets or
    // clears the header's cost object and locks or frees its search.
    void verifica_conta_contabil(double codigo_empenho);
    void DBEdtEmpenhoExit(ui::Component* Sender);
    void DBEdtObjetoCustoExit(ui::Component* Sender);
    void DBEdtGTAUFExit(ui::Component* Sender);
    void edtTabelaRateioExit(ui::Component* Sender);
    void SpeedButton2Click(ui::Component* Sender);
    void b_aplicaTabelaRateioClick(ui::Component* Sender);
    void b_NF_OrigemClick(ui::Component* Sender);
    void b_PropriedadeRuralClick(ui::Component* Sender);
    void DBEdtPropriedadeRuralExit(ui::Component* Sender);
    void b_solicitanteClick(ui::Component* Sender);
    void DBEdtSolicitanteExit(ui::Component* Sender);
    // The tax grid reopened on the invoice (and its freight flag) in its display formats.
    void ReabreGradeTributacao();
    void cbCampoPesquisaItensChange(ui::Component* Sender);
    void edtPesquisaItensChange(ui::Component* Sender);

    // ---- tab-change generation (U_Nota_Entrada_Detalhe_Novo_geracao.cpp)
    void PageControl1Change(ui::Component* Sender);
    // The header written (in the editor's transaction) and put back in edit,
    // so the server's generation sees the stored invoice.
    void GravaCabecalhoParaGeracao();
    // A generation call run in the editor's transaction, started here when
    // none is active; the editor's save commits it, leaving without saving
    // rolls it back.
    void ExecutaGeracao(const std::string& chamada,
                        const std::vector<std::pair<std::string, rtl::Variant>>& parametros = {});
    bool GeracaoPendente() const { return transacaoGeracao_; }
    // Commits what the editor's generation transaction holds (the header
    // stored for it, the generated rows), when the editor started it: the
    // save, a command that succeeded, and the payables commands, whose
    // screens save for real what they build on those rows.
    void ConfirmaGeracao();
    // The editor's close: the changed-data question (naming what the
    // generation transaction holds, when it holds anything), then what is
    // left of that transaction is committed by the save or rolled back.
    void FechaComGeracao(ui::Component* Sender, ui::CloseAction& Action);

    // ---- list commands (U_Nota_Entrada_Detalhe_Novo_listas.cpp)
    ui::SpeedButton* b_MarcarTodos = nullptr;
    ui::SpeedButton* b_DesmarcarTodos = nullptr;
    ui::PopupMenu* PopupMenu6 = nullptr;  // freight-note list
    ui::MenuItem* Adiciona4 = nullptr;
    ui::MenuItem* Exclui4 = nullptr;
    void LigaListas();
    void b_MarcarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void SpeedButton1Click(ui::Component* Sender);
    void Adiciona4Click(ui::Component* Sender);
    void Exclui4Click(ui::Component* Sender);
    void DBGrid4CellClick(ui::Component* Sender);
    void DBGrid5DblClick(ui::Component* Sender);
    void AtualizaBotaoHistoricoOC();
    double solicitarBoletimOcorrencia() const { return FsolicitarBoletimOcorrencia; }
    void SetsolicitarBoletimOcorrencia(double valor);

    // ---- DF-e synchronisation with the e-document manager (U_Nota_Entrada_Detalhe_Novo_sefaz.cpp)
    ui::SpeedButton* SBResultadoSefazOk = nullptr;
    ui::SpeedButton* SBResultadoSefazErro = nullptr;
    // What ConectaEDoc prepared for the manager: its base address and the
    // cookie that carries the company, group, user and password.
    std::string CookieEDoc;
    void LigaSefaz();
    void ConectaEDoc();
    void SincronizaSefaz();
    void VerificaSituacaoSefaz();

    // ---- item rows and their checks (U_Nota_Entrada_Detalhe_Novo_itens.cpp)
    void CriaConsultasItens();
    void LigaItens();
    ui::PopupMenu* PopupMenu4 = nullptr;  // the items grid's
    rtl::Variant selecionadoAntes;        // the row's tick when its edit began
    // What the item checks read of the item editor while it edits the row:
    // opened by its add command, the category's asset control and the
    // asset operation ("A", "R" or "T"). At rest with no item editor open.
    struct EstadoEditorItem {
        bool ClickAdiciona = false;
        int controle_patrimonial = 0;
        std::string vOperacaoControlePatrimonial;
    } editorItem;
    // The item editor's add and change commands, which open it on the
    // current item row (U_Nota_Entrada_Detalhe_Novo_itens_editor.cpp); the
    // editor lives as long as this form, null in a library without it.
    IEditorItem* EditorItem = nullptr;
    void LigaEditorItem();
    void b_add_itemClick(ui::Component* Sender);
    void b_modifica_itemClick(ui::Component* Sender);
    void b_exclui_itemClick(ui::Component* Sender);
    void Q_Item_EntradaAfterInsert(db::Dataset& DataSet);
    void Q_Item_EntradaAfterEdit(db::Dataset& DataSet);
    void Q_Item_EntradaBeforePost(db::Dataset& DataSet);
    void Q_Item_EntradaAfterPost(db::Dataset& DataSet);
    void Q_Item_EntradaBeforeDelete(db::Dataset& DataSet);
    void Q_Item_EntradaAfterDelete(db::Dataset& DataSet);
    void Q_Item_EntradaAfterOpen(db::Dataset& DataSet);
    void BeforePostItemEntrada();
    bool Verifica_RateioItem();
    // An invoice takes its discount either per item or on the header alone:
    // the header discount is editable only while the items' stored discounts
    // (all, or all but one item's) plus `desconto_item` come to 0, and with
    // `grava` it becomes that sum.
    void ConfiguraCampoDesconto(double sequencial_item_entrada, double desconto_item, bool grava);
    // Every item posted again (its checks and what a post sets off) when the
    // first item's taxes credit anything; the divergence evaluation calls it.
    void atualizaDadosCustoMedioUnitario();
    // The automatic tax rows of the invoice deleted and generated again.
    void RegeneraTributacaoAutomatica(double sequencialNotaEntrada);
    // The server's tax lines of the items, committed only when no transaction is open.
    void GeraTributacaoItens(double sequencialNotaEntrada);
    void BloqueiaDataEntrada();
    rtl::Variant ValidaAlmoxarifado(double material, double empresa, double almoxarifado);
    void validaDadosImportacao();
    void Q_NotaEntradaInvoiceBeforePost(db::Dataset& DataSet);

    // ---- tax rows and other taxes (U_Nota_Entrada_Detalhe_Novo_impostos.cpp)
    void CriaConsultasImpostos();
    void LigaImpostos();
    ui::PopupMenu* PopupMenu7 = nullptr;  // the other taxes grid's
    void b_gera_tributacaoClick(ui::Component* Sender);
    void b_adiciona_tributacaoClick(ui::Component* Sender);
    void b_exclui_tributacaoClick(ui::Component* Sender);
    void b_add_tributacaoClick(ui::Component* Sender);
    void b_modifica_tributacaoClick(ui::Component* Sender);
    void b_del_tributacaoClick(ui::Component* Sender);
    void view_TributacaoCellClick(ui::Component* Sender);
    rtl::Variant Observacao_Imposto(double codigoEmpresa, double tipoTributacao, double tipoImposto, double cfop);
    void Q_Grid_TributacaoAfterOpen(db::Dataset& DataSet);
    void Q_Grid_TributacaoAfterInsert(db::Dataset& DataSet);
    void Q_Grid_TributacaoBeforePost(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterOpen(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterInsert(db::Dataset& DataSet);
    void Q_Outra_TributacaoBeforePost(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterPost(db::Dataset& DataSet);
    db::DataSource* ds_grid_tributacao = nullptr;
    db::DataSource* DS_Outra_Tributacao = nullptr;

    // ---- cost distribution (U_Nota_Entrada_Detalhe_Novo_custos.cpp)
    void LigaCustos();
    void b_AdicionaCustoClick(ui::Component* Sender);
    void b_ModificaCustoClick(ui::Component* Sender);
    void b_ExcluiCustoClick(ui::Component* Sender);
    void Q_DistribuicaoCustoAfterInsert(db::Dataset& DataSet);
    void Q_DistribuicaoCustoBeforePost(db::Dataset& DataSet);
    void Q_DistribuicaoCustoAfterScroll(db::Dataset& DataSet);
    void Q_Total_CustoAfterOpen(db::Dataset& DataSet);
    TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
    db::Query* Q_validaAlteracaoDistribuicao = nullptr;

    // ---- payables schedule (U_Nota_Entrada_Detalhe_Novo_parcelas.cpp)
    void LigaParcelas();
    void b_add_vencimentoClick(ui::Component* Sender);
    void b_modifica_vencimentoClick(ui::Component* Sender);
    void b_exclui_vencimentoClick(ui::Component* Sender);
    void Q_Titulo_PagarAfterScroll(db::Dataset& DataSet);
    bool Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada);
    void Verifica_Vencimento();
    db::Query* Q_VerificaTransportadora = nullptr;

    // ---- purchase orders, equipment history, import invoices (U_Nota_Entrada_Detalhe_Novo_pedidos.cpp)
    db::Query* Q_Invoice = nullptr;
    ui::PopupMenu* PopupMenu9 = nullptr;  // equipment history
    void LigaPedidos();
    void b_add_ordemClick(ui::Component* Sender);
    void b_exclui_ordemClick(ui::Component* Sender);
    void Q_Ordem_Compra_EntregueBeforePost(db::Dataset& DataSet);
    // The settled advances of the linked orders joined to the invoice's payables.
    void VinculaAdiantamentosOrdemCompra(db::Query* Q_Titulo_Adiantamento);
    void b_AdicionaHistoricoClick(ui::Component* Sender);
    void b_ModificaHistClick(ui::Component* Sender);
    void b_ExcluiHistoricoClick(ui::Component* Sender);
    void Q_HistoricoEquipBeforePost(db::Dataset& DataSet);
    void SpeedButton4Click(ui::Component* Sender);
    void SpeedButton6Click(ui::Component* Sender);
    void NumeroInvoiceClick(ui::Component* Sender);
    // The order's items generated in the editor's transaction.
    void GeraItensOrdem(const rtl::Variant& ano, const rtl::Variant& ordem);
    // The data source the editor's controls and row dialogs use for a child list.
    db::DataSource* FonteDe(db::Query* consulta);
    // The supplier group's reference: the header's head-office CNPJ, else the supplier's.
    std::string CnpjReferencia() const;
    ui::DBGrid* view_OC = nullptr;
    // ---- freight notes (U_Nota_Entrada_Detalhe_Novo_fretes.cpp)
    void LigaFretes();
    void B_Adiciona_NotaClick(ui::Component* Sender);
    void B_Exclui_NotaClick(ui::Component* Sender);
    // ---- related documents (U_Nota_Entrada_Detalhe_Novo_documentos.cpp)
    void LigaDocumentos();
    ui::PopupMenu* PopupMenu13 = nullptr;  // the related-documents grid's
    void b_addDocumentosRelacionadosClick(ui::Component* Sender);
    void B_modificaRefClick(ui::Component* Sender);
    void b_excluiRefClick(ui::Component* Sender);
    void q_DocumentosRelacionadosBeforePost(db::Dataset& DataSet);
    void VerificaNotaSaidaOutroFrete(const rtl::Variant& notaSaida);
    bool NotaDeFrete();
    int InsereNotasRomaneio(const std::string& romaneio);
    // The list reopened; the kind and the manual apportionment fixed while it has rows.
    void TravaTipoDocumentos();
    // The kind chosen: manual apportionment only for entry invoices.
    void dbcomboTipoCloseUp(ui::Component* Sender);
    // The apportionment column follows the box.
    void checkRateioManualClick(ui::Component* Sender);
    void ColunaValorFrete();
    // ---- return bulletins (U_Nota_Entrada_Detalhe_Novo_boletins.cpp)
    void LigaBoletins();
    ui::PopupMenu* PopupMenu10 = nullptr;  // the bulletin grid's
    ui::MenuItem* MenuItem9 = nullptr;
    ui::MenuItem* MenuItem10 = nullptr;
    ui::MenuItem* MenuItem11 = nullptr;
    // Adds (or takes back) a bulletin's goods value to the header; the first sets the customer.
    void PreencherDados(double BO, bool Adiciona);
    void SpeedButton8Click(ui::Component* Sender);
    void SpeedButton9Click(ui::Component* Sender);
    bool VerificaInicioDevFinanceira();
    void DBDateEdit1Enter(ui::Component* Sender);
    void dbDataEmissaoEnter(ui::Component* Sender);
    // The bulletin's link to this invoice written (or cleared) at once, one row by key.
    void VinculaBoletim(double BO, bool vincula);
    // The rule of a return after the bulletins changed.
    void AjustaRegraFinanceiraBoletim();
    // ---- product reception, cattle and supply orders, order-item history (U_Nota_Entrada_Detalhe_Novo_ordens.cpp)
    void LigaOrdens();
    db::Query* Q_ItensOrdemCompra = nullptr;
    db::DataSource* DS_ItensOrdemCompra = nullptr;
    ui::DBGrid* view_OrdCompAnimais = nullptr;
    ui::PopupMenu* PopupMenuOrdCompAnimais = nullptr;
    ui::MenuItem* MenuItem21 = nullptr;
    ui::MenuItem* MenuItem23 = nullptr;
    ui::SpeedButton* btnExcluiOrdemAbastecimento = nullptr;
    ui::DBGrid* view_OrdemAbastecimento = nullptr;
    ui::PopupMenu* PopupMenuOrdemAbastecimento = nullptr;
    ui::MenuItem* MenuItem13 = nullptr;
    ui::MenuItem* MenuItem15 = nullptr;
    void SpeedButton7Click(ui::Component* Sender);
    void DBEdit16Exit(ui::Component* Sender);
    void b_Historico_OCClick(ui::Component* Sender);
    void btnAdicionaOcClick(ui::Component* Sender);
    void btnExcluiOcClick(ui::Component* Sender);
    void qryOrdCompAnimaisAfterInsert(db::Dataset& DataSet);
    void qryOrdCompAnimaisAfterOpen(db::Dataset& DataSet);
    void btnAdicionaOrdemAbastecimentoClick(ui::Component* Sender);
    void btnExcluiOrdemAbastecimentoClick(ui::Component* Sender);
    void MenuItem15Click(ui::Component* Sender);
    void Q_OrdemAbastecimentoAfterOpen(db::Dataset& DataSet);
    // ---- commission and current-account settlements (U_Nota_Entrada_Detalhe_Novo_comissao.cpp)
    void LigaComissao();
    void SbtContaCorrenteClick(ui::Component* Sender);
    void DBContaCorrenteExit(ui::Component* Sender);
    void b_comissaoentidadeClick(ui::Component* Sender);
    void DBE_ComissaoEntidadeExit(ui::Component* Sender);
    void DBEdit1Change(ui::Component* Sender);
    // 'CG' for a purchase-commission category, 'FG' for a purchase-freight one.
    std::string TipoFechamentoEntidade() const;
    // "Informe o Fornecedor!" when the header has none.
    bool ExigeFornecedorFechamento();
    // ---- expense-contract instalment (U_Nota_Entrada_Detalhe_Novo_contrato.cpp)
    void LigaContrato();
    void btnContratoClick(ui::Component* Sender);
    void edtContratoExit(ui::Component* Sender);
    void btnParcelaClick(ui::Component* Sender);
    void edtParcelaExit(ui::Component* Sender);
    void edtDataVencimentoExit(ui::Component* Sender);
    void LimpaCamposContrato();
    // ---- attachments (U_Nota_Entrada_Detalhe_Novo_anexos.cpp)
    void LigaAnexos();
    void B_AdicionaAnexosClick(ui::Component* Sender);
    void B_ModificaAnexosClick(ui::Component* Sender);
    void B_ExcluiAnexosClick(ui::Component* Sender);
    // The stored file written to a private temporary copy and handed to the desktop.
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(ui::Component* Sender);
    void Q_NotaEntradaAnexosAfterInsert(db::Dataset& DataSet);
    void Q_NotaEntradaAnexosBeforePost(db::Dataset& DataSet);
    void Q_NotaEntradaAnexosAfterPost(db::Dataset& DataSet);
    void Q_NotaEntradaAnexosAfterScroll(db::Dataset& DataSet);
    ui::PopupMenu* PopupMenuAnexos = nullptr;
    // Header put in edit, saved and back in edit, as each list's add does first.
    void GravaCabecalhoLista();

    // ---- divergence evaluation and save (U_Nota_Entrada_Detalhe_Novo_gravacao.cpp),
    // close and reopen (_fechamento.cpp), write-off and analysis (_baixa.cpp),
    // totals and the commit hook (_totais.cpp)
    // The save of the header. Inside a command of the editor (close, reopen,
    // write-off, save) it joins the command's transaction and leaves the
    // commit to the command; alone it is the record base's save.
    void Grava() override;
    void Verifica_Divergencia();
    void B_GravaClick(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void b_conferir_notaClick(ui::Component* Sender);
    void b_baixarClick(ui::Component* Sender);
    void b_EnviarAnaliseClick(ui::Component* Sender);
    void Valor_Total(ui::Component* Sender);
    void AtualizaValorNota();
    double ValorNotaTransferenciaICMS(double SequencialNotaEntrada);
    bool validar_emissao_compra();
    // The record base's OnCommit while the editor is shown: 0 a save, 1 a delete.
    void GanchoCommit(uint8_t operacao);
    void pgcConferenciaChange(ui::Component* Sender);
    void VerificaRegraFinanceira();
    bool VerificaApuracaoFechada(double SequencialNotaEntrada);
    bool PossuiItensCompostosEstocados(double SequencialNotaEntrada);
    void verificaAdvertencia();
    void verificaAdvertenciaObrigatoria();
    // The key of the access key's standing at the tax authority:
    // "AUTORIZADA", "CANCELADA", or "" when not consulted.
    std::string SituacaoSefaz;
    db::Query* qryConsultaSituacaoChave = nullptr;
    db::Query* Q_PermissaoBaixarDivergencias = nullptr;

    // ---- the party and its checks (U_Nota_Entrada_Detalhe_Novo_partes.cpp)
    void LigaPartes();
    void DBEdit1Enter(ui::Component* Sender);
    void DBEdtCNPJPessoaExit(ui::Component* Sender);
    // The exit of either party edit (code or CNPJ).
    void SaidaParte(ui::Component* Sender, ui::DBEdit* edit);
    void AlternaCamposParte();
    // The supplier or customer by the code or CNPJ edit that `ctrl` names,
    // then the property's state and the CT-e carrier of a changed party.
    void ResolveParte();
    void BuscaFornecedor();
    void BuscaCliente();
    void PesquisaFornecedorPorCNPJ(const std::string& cnpj, rtl::Variant& codigo, rtl::Variant& uf,
                                   rtl::Variant& nome);
    void VerificaPropriedadeRural();
    void HabilitaPropriedadeRural(bool Habilita);

    // ---- tax recomputation over the items (U_Nota_Entrada_Detalhe_Novo_recalculo.cpp)
    void LigaRecalculo();
    void DBEdit7Enter(ui::Component* Sender);
    void DBEdit9Enter(ui::Component* Sender);
    // The items' shares of the note discount and expenses and their ICMS
    // computed again after a header total changed: one transaction, undone
    // whole when an item fails.
    void RecalculaImpostoItens();
    // A recomputation runs: the focus it moves does not start another.
    bool recalculando = false;
    void AjustaDiferencaRateioNota(double sequencialNota, double despesas, double desconto);
    void PesoNota();
    void ds_grid_tributacaoDataChange();
    void Q_Outra_TributacaoAfterScroll(db::Dataset& DataSet);
    void DS_Item_EntradaStateChange();

    // ---- document model, series and the CT-e carrier (U_Nota_Entrada_Detalhe_Novo_modelo.cpp)
    void LigaModelo();
    void DBEdtModeloDocumentoExit(ui::Component* Sender);
    void DBEdit3Exit(ui::Component* Sender);
    void AtualizaTransportadoraCTe();

    // ---- carrier, transport modality, freight route (U_Nota_Entrada_Detalhe_Novo_transportadora.cpp)
    void LigaTransportadora();
    void b_transportadoraClick(ui::Component* Sender);
    void DBEdit13Exit(ui::Component* Sender);
    void b_modalidadeClick(ui::Component* Sender);
    void DBEdit17Exit(ui::Component* Sender);
    void btnCidadeOrigemClick(ui::Component* Sender);
    void btnCidadeDestinoClick(ui::Component* Sender);
    void DBEdit19Exit(ui::Component* Sender);
    void DBEdit22Exit(ui::Component* Sender);
    void PesquisaCidade(ui::DBEdit* edit, const char* campo, void (TF_Nota_Entrada_Detalhe_Novo::*saida)(ui::Component*));
    void DescricaoCidade(const char* campo, const char* descricao);
    void b_UFGTaClick(ui::Component* Sender);
    void Q_CartaFreteAfterOpen(db::Dataset& DataSet);
    void Q_Frete_NotaBeforePost(db::Dataset& DataSet);

    // ---- access-key situation at the XML database (U_Nota_Entrada_Detalhe_Novo_chave.cpp)
    void LigaChave();
    bool ConsultaChaveAcessoSefazAtiva();
    // The situations a save refuses a typed key in ("CANCELADA", "NÃO
    // LOCALIZADA", any other that is not authorised, and a check that could not run).
    bool ChaveRecusadaNaGravacao() const;
    // The last check could not reach or read the service.
    bool ConsultaChaveFalhou = false;

    // ---- divergence write-off by approval request, reopening, protocol (U_Nota_Entrada_Detalhe_Novo_workflow.cpp)
    void LigaWorkflow();
    db::Query* qryWorkflow = nullptr;
    ui::Panel* Panel36 = nullptr;  // the direct write-off panel
    // Locks the editor while a request waits, frees it otherwise.
    void TravaWorkflow(bool trava);
    void b_reabrirClick(ui::Component* Sender);
    void verificaDivergenciaRateioItem();
    bool ItemComDivergenciaRateio();
    bool VerificaApuracoesFechadas(double SequencialNotaEntrada);
    void btnProtocoloClick(ui::Component* Sender);
    void MontaProtocolo(report::BandedReport& r, report::RowSource& linhas);

    // ---- the checks of a related document's row (U_Nota_Entrada_Detalhe_Novo_relacionados.cpp)
    bool verificaNotaRelacionada(const rtl::Variant& nota_relacionada, bool saida);
    double retornaValorPendenteRel();
    void validaValorRateioDocRel(db::Dataset& DataSet);
    void VerificaNumeroRomaneio(const std::string& romaneio);
    void ValidaNotaProdutorDigitada(db::Dataset& DataSet, double emissao);
    enum TTipo_Nota { tn_Entrada, tn_Saida };
    // The invoice typed in the current related row (number, series, species
    // and, for an entry, the partner's CNPJ/CPF); -1 after telling why none.
    double sequencial_nota(TTipo_Nota tipo_nota);

    // ---- the physical-reception divergence console (U_Nota_Entrada_Detalhe_Novo_console.cpp)
    void LigaConsole();
    db::Query* Q_Compra = nullptr;
    db::Query* Q_DivergenciaRecepcaoFisica = nullptr;
    db::Query* Q_DivergenciaRecepcaoFisicaDet = nullptr;
    ui::GridLevel* lvl_RecepcaoFisica2 = nullptr;
    db::Query* Q_ItensOcorencias = nullptr;
    ui::GridBandedTableView* view_ItensOcorrencias = nullptr;
    ui::GroupBox* grpRecepcaoFisica = nullptr;
    int UtilizaConsoleDivergencia() const;
    void TabSheetConferenciaShow(ui::Component* Sender);
    void Q_DivergenciaRecepcaoFisicaAfterOpen(db::Dataset& DataSet);
    void Q_DivergenciaRecepcaoFisicaDetAfterOpen(db::Dataset& DataSet);
    bool existemItensCompostos();
    void view_ConferenciaCustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                        bool& ADone);
    void view_RecepcaoFisicaCustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                           bool& ADone);
    std::string ValorDaLinha(ui::GridTableView* view, int registro, const char* campo);

protected:
    // Without the update right the header is not put into edit at all.
    void Altera() override;

private:
    void CriaBarra();
    void CriaCabecalho();
    void CriaCabecalhoDireito();
    void CriaPaginasInferiores();
    void CriaPaginas();
    void CriaRodape();
    void CriaConsultas();
    // The dataset reopened with the invoice's key.
    void ReabreComChave(db::Query* consulta);
    void AplicaRegraOrigem();
    // One column of the invoice company's row of a parameter table; Null without a row.
    rtl::Variant ParametroEmpresa(const std::string& tabela, const std::string& coluna) const;
    // The child datasets shown read-only while the user may not change.
    void TravaConjuntos(bool trava);
    std::vector<db::Query*> ConjuntosFilhos() const;
    double Chave() const;
    std::string Situacao() const;
    bool Inserindo() const;
    bool Editando() const;
    bool travado_ = false;
    // The editor started the transaction its generation runs in.
    bool transacaoGeracao_ = false;
    // What that transaction holds that a close without saving discards.
    std::vector<std::string> geradoSemGravar_;
    // Texts of the header edits when the focus entered them.
    std::map<const ui::Control*, std::string> textoEntrada_;
    bool TextoMudou(ui::Component* Sender) const;
    // The party is searched by its CNPJ edit (or that edit's placeholder).
    bool PorCNPJ() const;
    // The Ok/Error icon and the colour of the result label.
    void MostraResultadoSefaz(ui::TColor cor, const std::string& texto);
    // The commands' transaction (see Grava) and what they share.
    void ExecutaComando(const std::function<void()>& passos);
    void CriaConsultasFechamento();
    void ReabreDivergencias();
    void FechaReabre(bool fechar);
    void ConsultaSefaz(const std::string& chave, const std::string& especie);
    void EnviaConfirmacao(const std::string& chave);
    void ReabreComChaveAcesso(const std::string& chaveAcesso);
    void VerificaComplemento(double chave);
    void VerificaQuebraPeso(double chave);
    void VerificaAprovacaoTitulos(double chave);
    // What the tax authority answered, written now and again should the
    // command roll back (see ExecutaComando).
    void RegistraFatoSefaz(const std::function<void()>& escrita);
    int comandos_ = 0;  // commands running (a command may click another)
    // The speed buttons a workflow lock disabled, opened again by the free state.
    std::set<ui::Component*> travadosWorkflow_;
    bool travaWorkflow_ = false;  // the last workflow state locked the editor
    // Company and category the invoice keeps whatever the surface enables.
    bool empresaFixa_ = false;
    bool categoriaFixa_ = false;
};

extern TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo;

// The PEM file of the CAs that verify the e-document manager's HTTPS
// certificate (the deployment's KORVA_EDOC_CA_FILE); empty: the system's
// trusted CAs.
__attribute__((visibility("default"))) std::string& CaBundleManagerEDoc();

// The library's silent-import switch: set by the XML mapping screens while
// they save a new invoice through the editor without showing it; cleared by
// the register's change command, which always edits with the editor on screen.
__attribute__((visibility("default"))) extern bool vImportacaoSilenciosa;

// The library's Multi-CTe switch: set by the register's Multi-CTe batch
// while it builds invoices without a screen, so the item checks raise their
// refusals for the batch to record instead of showing them.
__attribute__((visibility("default"))) extern bool vMultiCTe;

// Whether the earliest-layout XML mapping screen is on screen: its folder
// (above this one) registers how to tell. While it shows and the silent
// import is off, an item whose cost distribution disagrees with its value is
// refused without a word, as that screen tells the clerk itself.
void RegistraTelaMapeamentoMaisAntiga(std::function<bool()> mostrando);

}  // namespace korva
