// "Importação de XML CTe 3.00 e NFe 4.00": one supplier NF-e 4.00 or carrier
// CT-e 3.00/4.00 mapped onto the company's own materials, units, CFOPs and
// tax codes and written as an incoming invoice. The receipt queue and the
// Multi-CTe batch create it through the register's registry
// (invoice/U_Nota_Entrada_Novo_importacao.h); everything it shows lives in
// memory tables until the save.
//
// The module is split by concern (U_Nota_Entrada_DE_PARA_Produtos_V3_Novo<suffix>):
//   .cpp              memory tables, queries, life cycle
//   _tela.cpp         panels, group boxes and the grids' bands
//   _leitura.cpp      reading the supplier document (_xml.h: how its readers walk it)
//   _impostos.cpp     the tax groups declared on each item
//   _categoria.cpp    the entry category and the mapping rows it builds
//   _grade.cpp        editing the mapping grid
//   _pesquisas.cpp    the column lookups and their buttons
//   _vinculos.cpp     what the import links to before the save
//   _ordens.cpp       the originating documents (orders, contract, occurrences)
//   _distribuicao.cpp the cost distribution of direct-application items
//   _gravacao.cpp/.h  "&Importar": the checks and the written invoice
//   _gravacao_itens.cpp  the invoice's items and the mapping memory
//   _finalizacao.cpp  the records the save links to the new invoice
//   _comandos.cpp     divergence report and DANFE
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/U_NumEdit.h"
#include "frame/forms/U_Preview.h"
#include "xmlimport/U_Relatorio_Divergencia.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/xml/xml.h"
#include "xmlimport/U_Mapeamento_XML.h"

namespace report {
class DatasetSource;
class ImageElement;
class Label;
}

namespace korva::leituras_montagem {
class Leituras;
}

namespace korva {

class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;
struct CamposLinhaMapeamento;

// The kind of the document on the screen: "NFe" or "CTe" (set by the loader).
__attribute__((visibility("default"))) extern std::string TipoDocumentoXML;

class __attribute__((visibility("default"))) TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo : public TF_DetailGrid5,
                                                                                        public TelaImportacaoXml {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo"; }

    // ---- top panel
    ui::Panel* Panel_Dados;
    ui::Label* L_Documento;
    ui::Label* L_Remetente;
    ui::Label* L_Valor;
    ui::DateEdit* edt_DataEmi;
    ui::DateEdit* edt_Data;
    TNumEdit* edt_CategoriaEntrada;
    ui::SpeedButton* b_Pesquisa;
    ui::Label* lblCategoria;
    ui::Label* Label8;
    ui::Label* lbPreenchimento;
    ui::Button* btnPreview;
    ui::Panel* pnTopoDireito;
    // The four optional group boxes, shown by the category.
    ui::GroupBox* gbOrdemCompra;
    ui::Grid* grdOrdemCompra;
    ui::GridBandedTableView* view_OC;
    ui::SpeedButton* b_add_ordem;
    ui::SpeedButton* b_exclui_ordem;
    ui::Memo* Memo_OrdemCompra;
    ui::GroupBox* gbContratoDespesas;
    ui::Edit* edtContrato;
    ui::Edit* edtParcela;
    ui::Edit* edtValorContrato;
    ui::DateEdit* edtDataVencimento;
    ui::SpeedButton* btnContrato;
    ui::SpeedButton* btnParcela;
    ui::GroupBox* gbBoletimOcorrencia;
    ui::Grid* grdBoletimOcorrencia;
    ui::GridBandedTableView* view_BoletimOcorrencia;
    ui::RadioGroup* cxDB_RegraFinanceira;
    ui::SpeedButton* btnAdicionaBO;
    ui::SpeedButton* btnExcluiBO;
    ui::GroupBox* gbOrdemCompraAnimais;
    ui::Grid* grdOrdCompAnimais;
    ui::GridBandedTableView* view_OrdCompAnimais;
    ui::SpeedButton* btnAdicionaOcAnimais;
    ui::SpeedButton* btnExcluiOcAnimais;

    // ---- client area
    ui::Panel* pnlVencimentos;
    ui::Panel* Panel3;
    ui::Grid* cxGrid1;
    ui::GridBandedTableView* cxGrid1DBBandedTableView1;
    ui::Panel* Panel6;
    ui::SpeedButton* btn_ExportaExcelNotaEntrada;
    ui::SpeedButton* btnVisualizaRegrasImpostos;
    ui::Splitter* Splitter1;
    ui::Panel* pnlInferior;
    ui::GroupBox* grpTituloPagar;
    ui::Grid* grdTitulos;
    ui::GridBandedTableView* view_Titulos;
    ui::Panel* pTituloPagar;
    ui::SpeedButton* sbInserirTitulo;
    ui::SpeedButton* sbExcluirTitulo;
    ui::GroupBox* GBDistribuicao;
    ui::Grid* grdDistribuicao;
    ui::GridBandedTableView* view_Distribuicao;
    ui::SpeedButton* BIncluirDistribuicao;
    ui::SpeedButton* BExcluirDistribuicao;
    ui::GroupBox* grpDocReferenciados;
    ui::Grid* cxGridDocReferenciados;
    ui::GridBandedTableView* cxGridDBTableView1;
    ui::Panel* pnlDocRefNaoEncontrado;
    ui::Label* lblDocRefNaoEncontrado;
    ui::Panel* pnlDocRefNaoEncontradoSaida;
    ui::Panel* pnlGerandoNota;

    // ---- memory tables (the shared data model of the import)
    std::unique_ptr<db::MemTable> RxMemoryData;
    std::unique_ptr<db::MemTable> RxMemoryDataAux;
    std::unique_ptr<db::MemTable> RxMTitulos;
    std::unique_ptr<db::MemTable> RxMemoryDocRelacionados;
    std::unique_ptr<db::MemTable> RxMDistribuicaoCusto;
    std::unique_ptr<db::MemTable> RxMDistribuicaoCustoAux;
    std::unique_ptr<db::MemTable> RxMemoryOrdemCompra;
    std::unique_ptr<db::MemTable> RxMemoryBO;
    std::unique_ptr<db::MemTable> RxMemoryOcAnimais;
    std::unique_ptr<db::MemTable> MemIBSCBS;
    std::unique_ptr<db::MemTable> memIBSTotal;
    std::unique_ptr<db::MemTable> MemIBSCBS_Cte;
    std::unique_ptr<db::MemTable> Q_FormatoST;
    std::unique_ptr<db::DataSource> DS_RxMemoryData;
    std::unique_ptr<db::DataSource> DS_RxMTitulos;
    std::unique_ptr<db::DataSource> DS_RxMemoryDocRelacionados;
    std::unique_ptr<db::DataSource> DS_RxMDistribuicaoCusto;
    std::unique_ptr<db::DataSource> DS_RxMemoryOrdemCompra;
    std::unique_ptr<db::DataSource> DS_RxMemoryBO;
    std::unique_ptr<db::DataSource> DS_RxMemoryOcAnimais;

    // ---- queries
    db::Query* q_CategoriaEntrada;
    db::Query* Q_Almoxarifado;
    db::Query* Q_ParametrosMateriais;
    db::Query* Q_Titulo_Adiantamento;
    db::Query* Q_VerificaTransportadora;
    db::Query* Q_BuscaNotaEntradaSaida;
    db::Query* Q_ContaContabil;
    db::Query* Q_Divergencia;
    db::Query* Q_MaterialFornecedor;
    db::Query* Q_NatOperacao;
    db::Query* Q_STIcmsPara;
    db::Query* Q_IPIPara;
    db::Query* Q_PISCofinsPara;
    db::Query* Q_UltimoLancamento;

    // ---- the divergence report (its query is Q_Divergencia)
    std::unique_ptr<RelatorioDivergenciaXml> Divergencias;

    // ---- public members the register fills (TelaImportacaoXml holds the rest)
    std::string UfDestinatario;
    // The entry category chosen on the screen.
    rtl::Variant SeqCategoriaEntrada;

    // ---- TelaImportacaoXml
    ui::Form& Formulario() override { return *this; }
    void CarregaXML(const std::string& Texto) override;
    void ExecutaWS(const std::string& sEspecie) override;
    void HabilitaDesabilitaImpostoEntradaAutomatico() override;
    void CarregaDadosNotaFiscal() override;
    void DefineDatas(rtl::TDateTime Emissao, rtl::TDateTime Entrada) override;
    void DefineCategoria(const std::string& Categoria) override;
    void edt_CategoriaEntradaExit(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;

    // ---- handlers
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    void FormDestroy();
    void B_NovoClick(ui::Component* Sender) override;
    void btnPreviewClick(ui::Component* Sender);
    void cxGrid1DBBandedTableView1EditKeyDown(ui::Word& Key);
    void cxGrid1DBBandedTableView1Column2PropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    // The "PARA" buttons of CFOP, ICMS, IPI and PIS/COFINS (lookups 1 to 4).
    void ParaPropertiesButtonClick(int Pesquisa, const char* Campo);
    void cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(const std::string& Valor);
    void cxGridDBTableView1CustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                          bool& ADone);

    // ---- form-level lookups
    using Parametros = std::vector<std::pair<std::string, rtl::Variant>>;
    void abrePesquisaGlobal(const std::string& SQL, std::string& Resultado, int CampoPadrao,
                            const Parametros& Binds = {});
    void abrePesquisaColuna(int Pesquisa, std::string& Codigo);
    // Binds each value to its :name, texts as texts and the rest as numbers.
    static void LigaParametros(db::Query& Consulta, const Parametros& Binds);
    // The linked purchase orders, one "year/number" per memo line.
    std::vector<std::string> OrdensVinculadas() const;
    // ":ORDEM_1, :ORDEM_2, ..." with the lines bound into `binds`.
    std::string ListaOrdens(Parametros& binds) const;

    // ---- category flags (set by the category exit)
    int vPermiteTrasporteInterestadual = 0;
    int vSolicitaBoletimOcorrencia = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    int vIdModalidadeTransporte = 0;
    int vObrigatorioTituloPagar = 0;
    int V_Categoria_CreditaICMS = 0;
    int V_Categoria_CreditaIPI = 0;
    int solicita_boletim_ocorrencia = 0;
    int contrato_despesa = 0;
    int ordem_compra_animais = 0;
    int calcula_qtd = 0;
    // The category the rows were built with; 0 until then.
    double old_Categoria = 0;
    bool permiteAlterarAliqPISCOFINS = false;
    int IdClassificacaoFiscal = 0;
    std::string SQLRegraCFOPCTE;

    // ---- the category exit and the grid build
    void buscaDeParaCategoria();
    void edt_DataPropertiesEditValueChanged();
    void b_PesquisaClick(ui::Component* Sender);
    void geraTitulosAutomaticos();
    // Resets the document panels and shows the one the category asks for.
    void EscolhePaineis();
    bool PreenchimentoPendente() const;
    // The category allows interstate transport and lists the company's state.
    bool PermiteInterestadual();

    // The "De" codes as the mapping memory keys them, for the build and the save.
    enum class TipoCodigo { Icms, Ipi, PisCofins };
    static std::string CodigoDe(TipoCodigo Tipo, const std::string& Codigo);

    // Whether the clerk may type into a mapping column.
    bool ColunaEditavel(const std::string& Campo) const { return ColunaMapeamento(Campo)->Editing(); }

    // ---- instalments
    // An advance payable appended to the instalments and taken off the list.
    void AdicionaAdiantamento(double Valor, const std::string& Numero, const rtl::Variant& Vencimento,
                              double Fornecedor, const std::string& RazaoSocial, const rtl::Variant& SequencialTitulo,
                              int Aprovado);
    void sbInserirTituloClick(ui::Component* Sender);
    void sbExcluirTituloClick(ui::Component* Sender);
    void FornecedorTituloButtonClick();
    std::unique_ptr<db::DataSource> DS_Titulo_Adiantamento;

    // ---- grid editing
    void rxmDataProdutoChange();
    // The material handling of every row with a material.
    void AtualizaMateriaisGrid();
    // Writes the factor of the material's unit into the row and stores the
    // row, unless `Grava` is false.
    void AtualizaFatorConversao(const std::string& Material, const std::string& Unidade, bool Grava = true);
    void VerificaEscopoCFOPPara(const std::string& CfopPara = "");
    bool VerificaAlmoxarifadoEstoque(double Almoxarifado, double Material);
    // The clerk told the warehouse does not stock the material (an import
    // of many CT-e raises it instead).
    void AvisaAlmoxarifadoNaoPermitido(double Almoxarifado, double Material);
    void validaUnidadeMedida(const std::string& Unidade);
    void cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick();
    void cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick();
    void btn_ExportaExcelNotaEntradaClick();
    void btnVisualizaRegrasImpostosClick();
    // The CFOP rule of the supplier and category for the "PARA" lookup.
    bool MontaRegraCfopPara(double CodigoFornecedor);
    std::string SQLRegraCFOPNFE;
    Parametros BindsRegraCFOPNFE;
    // The cost distribution of a material's rows from the linked orders.
    void DistribuiPelasOrdens(const std::string& Material);

    // ---- originating documents (orders, contract, reports, animal orders)
    int ordemCompraDireta = 0;
    double ClienteBOCodigo = 0;
    std::string ClienteBOCnpj;
    // The contract instalment's number.
    std::string NumeroTitulo;
    ui::Label* txtContrato = nullptr;
    void b_add_ordemClick();
    // The order "year/number" appended to the linked orders.
    void AdicionaOrdem(const std::string& NumeroOrdem);
    void verificaOrdemCompraDireta();
    void btnContratoClick();
    void edtContratoExit();
    void btnParcelaClick();
    void edtParcelaExit();
    // False (with its warning) for a due date before the entry date.
    bool edtDataVencimentoExit();
    void btnAdicionaBOClick();
    void btnAdicionaOcAnimaisClick();

    // ---- cost distribution
    db::Query* Q_RateioCusto = nullptr;
    void BIncluirDistribuicaoClick();
    double ValorTotalDistribuicaoDespesa();
    // The current row's distributed expenses and what is left to distribute.
    void AtualizaDistribuicaoDespesa();
    // The save's defaults: from the linked orders, for the Multi-CTe batch, for freight.
    void DistribuicaoPadraoOrdens();
    void DistribuicaoMultiCte();
    void DistribuicaoFrete();

    // ---- the document header the loader reads (the save writes it)
    std::string ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie, DespesasAcessorias, ValorTotal, Descontos,
        TotalProdutos, valorServico, ValorIPINota, ValorFrete, SubstituicaoICMS, Valor_FCP_ST, Valor_FCP_ST_RET,
        PesoBruto, PesoLiquido, EspVol, PlacaTransporte, UFTransportadora, cMunicipioOrigem, cMunicipioDestino;
    double codFornec = 0;
    double codFornecNf = 0;
    double IdEntidade = 0;
    std::string UF;
    int NaturezaEstabelecimento = 0;
    int EnquadramentoCliente = 0;
    std::string EnquadramentoClienteDescricao;
    int EnquadramentoFornecedor = 0;
    std::string EnquadramentoFornecedorDescricao;
    double nValotTotalNF = 0;
    std::string RazaoSocialFornecedor;

    // ---- the supplier's tax values of the item being read (texts of the XML)
    std::string AliquotaICMS, BaseICMS, ValorICMS, AliquotaICMSReducao, AliquotaICMSST, BaseICMSST, ValorICMSST,
        AliquotaICMSReducaoST, BaseCalculoFCPST, AliquotaCalculoFCPST, ValorFCPST, BaseCalculoFCPSTRet,
        AliquotaCalculooFCPSTRet, ValoroFCPSTRet;
    std::string AliquotaIPI, BaseIPI, ValorIPI;
    std::string AliquotaCOFINS, BaseCOFINS, ValorCOFINS, AliquotaPIS, BasePIS, ValorPIS;
    std::string CstICMS, CstIPI, CstCOFINS, CstPIS;
    bool vTributacaoIBSCBS = false;

    // ---- tax-group readers
    void leGrupoICMS(xml::Node ICMS, std::string& Cst);
    void leGrupoICMSCTe(xml::Node imp, std::string& Cst);
    void leGrupoIPI(xml::Node IPI, std::string& Cst);
    // Imposto: "COFINS" or "PIS".
    void leGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto, std::string& Aliquota, std::string& Base,
                          std::string& Valor, std::string& Cst);
    // The item's (or the CT-e's) IBSCBS group into the current mapping row.
    void leIBSCBSItem(xml::Node IBSCBS);
    void leIBSCBSTotal();
    static std::string GetFieldFloat(db::Dataset& Dados, const std::string& Campo);
    // The one rule of the reform for readers, bands and save: the settings
    // INICIO_REFORMA_TRIBUTARIA and INICIO_VIGOR_REF_TRIBUTARIA set, the date
    // on or after the first, and a category that is no return.
    bool TributacaoIBSCBS(rtl::TDateTime Data);
    int CategoriaDevolucao() const;

    // The mapping rows are complete: their field events may validate.
    bool Confere = false;
    bool ExisteRegraCTE = false;
    bool ExisteRegraNFE = false;
    // Automatic entry taxes are on for the entry date.
    bool vImpostoEntradaAutomatico = false;
    int vCategoriaServico = 0;
    // Running number of the instalments appended on this screen.
    int ContadorParcela = 1;
    // The field list the IBS/CBS readers fill.
    std::unique_ptr<std::vector<std::string>> CamposIBSCBS;

    // The bound document of each kind, for every later reader.
    const xml::Document& DocXML() const { return DocXML_; }
    const xml::Document& DocXMLCTe() const { return DocXMLCTe_; }
    // The infNFe / infCte element of the bound document.
    xml::Node InfDocumento() const;

    // Largest supplier document the screen reads, in bytes.
    static constexpr size_t kTamanhoMaximoXml = mapeamento_xml::kTamanhoMaximoXml;
    // Largest DANFE PDF the screen downloads, in bytes.
    static constexpr size_t kTamanhoMaximoDanfe = 32u * 1024 * 1024;

    // ---- the save (_gravacao.cpp: checks, transaction, header; _gravacao_itens.cpp:
    // items and the mapping memory; _finalizacao.cpp: linked records and what follows the commit)
    // Reads "100.50" of the document as a number (0 when empty).
    static double ValorDocumento(const std::string& Texto);
    // A parameter's value as a number: 0 when it has none.
    static double ParamToDoubleSafe(const rtl::Variant& Parametro);
    // The new invoice, once its header is written; 0 before.
    double SequencialNotaImportada = 0;
    // The header's total as written, for the CT-e items' bases.
    double ValorTotalCabecalho = 0;
    // The warehouse last copied into an item by the merge.
    double UltimoAlmoxarifado = 0;
    // The client of a return category's invoice.
    double ClienteNotaImportada = 0;
    void ConfereCamposGravacao();
    // A grid with fewer rows than the document's items is never saved.
    void ConfereGradeCompleta();
    void ConfereFornecedorTitulos();
    void ConfereDocumentosReferenciados();
    void ConfereLinhasMapeamento();
    void ConfereDistribuicao();
    void ConfereTitulos();
    void DefineParteNota();
    void InsereCabecalhoNota();
    void GravaMaterialFornecedor();
    void AgrupaItens();
    void GravaMemoriaDePara();
    void InsereItens();
    void gravaParametrosCte();
    // The records linked before the items (animal orders, occurrence reports)
    // and after them (costs, orders, payables, related documents, boxes).
    void GravaVinculosAnteriores();
    void GravaVinculosPosteriores();
    // After the commit: the invoice closed and shown, the form closed.
    void FinalizaImportacao(ui::Component* Sender);
    void GravaDistribuicaoNota();
    void GravaTitulosNota();
    void GravaDocumentosReferenciados(double Nota);
    void ConfirmaOperacaoDestinatario();
    // The invoice of this document is committed: "&Importar" does not write it again.
    bool NotaImportadaGravada = false;

private:
    void CriaPainelDados();
    void CriaGruposOpcionais();
    void CriaAreaCliente();
    void CriaGradeMapeamento();
    void CriaTabelasMemoria();
    void AbreTabelasMemoria();
    void AbreFormatoST();
    void CriaVisualizadorRegras();
    void CriaConsultas();

    void LimpaGrupoICMS();
    void CopiaGrupoICMS(const mapeamento_xml::ICMSLido& Lido);
    void LigaEventosCampos();
    void RxMemoryDataProdutoParaValidate(db::Field& f);
    void RxMemoryDataCfopParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaChange(db::Field& f);
    void RxMemoryDataIpiParaValidate(db::Field& f);
    void RxMemoryDataIpiParaChange(db::Field& f);
    void RxMemoryDataCofinsParaValidate(db::Field& f);
    void RxMemoryDataCofinsParaChange(db::Field& f);
    void RxMemoryDataUnidadeMaterialValidate(db::Field& f);
    void RxMemoryDataFatorConversaoChange();
    void RxMemoryDataNotaRemessaValidate(db::Field& f);
    // The supplier's (:FORNECEDOR) issued storage-remittance notes of the
    // material (:MATERIAL), from FROM on: the notes the column's search lists
    // are the notes its check accepts.
    static const char* const kNotasRemessa;
    bool ExisteIpi(const std::string& Codigo);
    void ConstroiLinhasNFe(bool Automatico);
    void ConstroiLinhaCTe(bool Automatico);
    // The rows the document gives: one per NF-e det, the CT-e's freight row.
    int ItensDocumento() const;
    // Why the grid build stopped before the document's last item; empty when it did not.
    std::string MotivoGradeIncompleta;
    void CopiaFCP();
    // The supplier's product code mapped to a material; the mapping's supplier.
    double MapeiaProduto(const std::string& cProd);
    // A "De"/"Para" look-up of the category, read once while the grid is built.
    std::string DeParaLido(db::Query& Consulta, const rtl::Variant& De);
    std::string DeParaCfop(const std::string& Cfop);
    std::string DeParaIcms(const std::string& Cst);
    std::string DeParaIpi(const std::string& Cst);
    // The PIS/COFINS mapping of a CST in the category: its default rates and
    // its code, Null when the mapping's row lacks them.
    struct PisCofinsPara {
        bool achada = false;
        rtl::Variant aliquotaPis, aliquotaCofins, para;
    };
    PisCofinsPara LePisCofinsPara(const std::string& Cst);
    // The mapping into the current row: its rates, their bases and values, and its code.
    void DeParaPisCofins(const PisCofinsPara& Para);
    std::string IpiItemAnterior(const std::string& Material, const std::string& Cfop, double Fornecedor);
    int EnquadramentoDaRegra(std::string& Descricao) const;
    mapeamento_xml::ItemSemRegra DescricaoRegra(const std::string& Enquadramento) const;
    template <typename F>
    void ComRegra(const char* Imposto, F&& Aplica);
    void AplicaRegraICMS();
    void AplicaRegraIPI();
    void AplicaRegraPISCOFINS();
    std::string cfopParaMapeado, icmsParaMapeado;
    void LeCabecalho();
    void LeFornecedor();
    void OfereceAdiantamentos();
    void LeParcelas();
    // The CT-e's instalments, less the advances S: the carrier's rules when
    // the category asks for them, else the document's fat.
    void GeraParcelasCTe(double S);
    double SomaAdiantamentos();
    // The picker of several advances, capped at the invoice total.
    void SelecionaAdiantamentos(double TotalNota);
    void RxMTitulosFornecedorValidate(db::Field& f);
    void LeDocumentosReferenciados();
    void AdicionaParcela(const rtl::Variant& Valor, const std::string& Numero, const rtl::Variant& Vencimento,
                         int Aprovado);
    // The Multi-CTe switch turns a box into an error with its text.
    ui::ModalResult Pergunta(const std::string& Texto);
    // Shows the mapping columns as automatic entry taxes decide.
    void HabilitaDesabilitaColunasImpostoAuto();
    // Distribution of the current material's row (filled from linked orders).
    void MostraDistribuicaoMaterial(const std::string& Material, bool AplicacaoDireta);
    ui::GridColumn* ColunaMapeamento(std::string_view Campo) const;
    void LigaEventosVinculos();
    void LigaEventosDistribuicao();
    void ReconstroiMemoOrdens();
    void LimpaContrato();
    std::string CnpjEmitente() const;
    void DistribuicaoContaChange(db::Field& f);
    void DistribuicaoObjetoCustoChange(db::Field& f);
    void AdicionaDistribuicao(double CodigoConta, const std::string& Conta, double CodigoObjeto,
                              const std::string& Objeto, double Valor);
    // r(R x base) - r(R x discount) + r(R x expenses, freight, IPI, retained ST), halves to even.
    double ValorRateado(double Rateio, double Base);

    // The warehouse and direct application of a row's material: from the
    // linked orders' items or their purchase requests, else the material's.
    struct DestinoMaterial {
        int direta = 0;
        rtl::Variant almoxarifado;
        bool daEmpresa = false;  // the warehouse is one of the company's
        bool dasOrdens = false;  // decided by the linked orders
    };
    DestinoMaterial DestinoDoMaterial(double Material, const rtl::Variant& DiretaMaterial,
                                      const rtl::Variant& AlmoxarifadoMaterial);
    bool AlmoxarifadoDaEmpresa(const rtl::Variant& Almoxarifado);
    // F3 in a grid: the button of the focused cell, as a click would.
    static void ClicaBotaoCelulaFocada(ui::GridTableView& View);
    // The distribution grid's account (8) and cost-object (9) lookups.
    void DistribuicaoPesquisaClick(int Pesquisa, const char* Campo);
    // Set while AtualizaMateriaisGrid walks the rows.
    bool atualizandoMateriais_ = false;
    // While the grid is built: what its handlers read of the store, read once.
    std::unique_ptr<leituras_montagem::Leituras> leituras_;
    // RxMemoryData's fields that the build and the rows' handlers write.
    std::unique_ptr<CamposLinhaMapeamento> linha_;
    // The mapping grid's columns by field name (made once with the screen),
    // which every row's handlers ask for.
    struct HashNome {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, ui::GridColumn*, HashNome, std::equal_to<>> colunasMapeamento_;
    // Set while the contract's exit check runs: moving the focus to the
    // instalment leaves the contract field again.
    bool saindoContrato_ = false;

    std::string TextoXML;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_RegrasImposto> visualizadorRegras_;
    bool reformaLida_ = false;
    rtl::Variant inicioReforma_, vigorReforma_;
    xml::Document DocXML_;
    xml::Document DocXMLCTe_;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

// The library-wide close-failure flag: cleared by the import's save just
// before its commit, set when the editor's close of the new invoice fails.
__attribute__((visibility("default"))) extern bool vFalhaFechamentoImportacao;

}  // namespace korva
