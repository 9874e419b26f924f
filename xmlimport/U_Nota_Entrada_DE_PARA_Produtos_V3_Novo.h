// "Importação de XML CTe 3.00 e NFe 4.00": one supplier NF-e 4.00 or carrier
// CT-e 3.00/4.00 mapped onto the company's own materials, units, CFOPs and
// tax codes and written as an incoming invoice. The receipt queue and the
// Multi-CTe batch create it through the register's registry
// (invoice/U_Nota_Entrada_Novo_importacao.h); everything it shows lives in
// memory tables until the save.
//
// The module is split by concern:
//   U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.cpp           memory tables, queries, life cycle
//   U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_tela.cpp      panels, group boxes and the grids' bands
//   U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leitura.cpp   reading the supplier document
//   U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_pesquisas.cpp the column lookups and their buttons
//   U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_comandos.cpp  divergence report and DANFE
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/U_NumEdit.h"
#include "frame/forms/U_Preview.h"
#include "invoice/U_Nota_Entrada_Novo_importacao.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/xml/xml.h"

namespace report {
class DatasetSource;
class ImageElement;
class Label;
}

namespace korva {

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

    // ---- the divergence report
    std::unique_ptr<TppReport> ppRDivergencia;
    std::unique_ptr<report::DatasetSource> ppDBPipelineDivergencia;
    report::ImageElement* ppImageLogo = nullptr;
    report::Label* ppLabelUsuario = nullptr;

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
    void ppRDivergenciaBeforePrint();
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
    // The linked purchase orders, one "year/number" per memo line.
    std::vector<std::string> OrdensVinculadas() const;
    // ":ORDEM_1, :ORDEM_2, ..." with the lines bound into `binds`.
    std::string ListaOrdens(Parametros& binds) const;

    // ---- category flags (set by the category exit)
    int vPermiteTrasporteInterestadual = 0;
    int vSolicitaBoletimOcorrencia = 0;
    // The CFOP rule of the supplier and category for the "PARA" lookup.
    bool MontaRegraCfopPara(double CodigoFornecedor);
    std::string SQLRegraCFOPNFE;
    Parametros BindsRegraCFOPNFE;
    // The cost distribution of a material's rows from the linked orders.
    void DistribuiPelasOrdens(const std::string& Material);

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
    static constexpr size_t kTamanhoMaximoXml = 16u * 1024 * 1024;
    // Largest DANFE PDF the screen downloads, in bytes.
    static constexpr size_t kTamanhoMaximoDanfe = 32u * 1024 * 1024;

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
    void CriaRelatorioDivergencia();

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
    void LeDocumentosReferenciados();
    void AdicionaParcela(const rtl::Variant& Valor, const std::string& Numero, const rtl::Variant& Vencimento,
                         int Aprovado);
    // The Multi-CTe switch turns a box into an error with its text.
    ui::ModalResult Pergunta(const std::string& Texto);
    // Shows the mapping columns as automatic entry taxes decide.
    void HabilitaDesabilitaColunasImpostoAuto();
    // Distribution of the current material's row (filled from linked orders).
    void MostraDistribuicaoMaterial(const std::string& Material, bool AplicacaoDireta);
    ui::GridColumn* ColunaMapeamento(const std::string& Campo) const;

    std::string TextoXML;
    bool logoCarregado_ = false;
    xml::Document DocXML_;
    xml::Document DocXMLCTe_;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

}  // namespace korva
