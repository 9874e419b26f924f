// The frame both earlier-layout mapping screens stand on: "Importação de XML
// CTe 2.00 e NFe 3.10" (TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo) and
// "Importação de XML" (TF_Nota_Entrada_DE_PARA_Produtos). One record dialog
// with the header panel, the banded mapping grid, the payables, distribution
// and related-document boxes, the memory tables and queries of the import,
// the binding of the document, its load and the entry category. The two
// screens differ in what the generation passed at construction decides: the
// layouts bound, the grid's heights, the header's IPI and municipalities,
// the issuer's classes and the automatic entry-tax switch (the second
// generation only).
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/U_NumEdit.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/xml/xml.h"
#include "xmlimport/U_Mapeamento_XML.h"
#include "xmlimport/U_Relatorio_Divergencia.h"

namespace korva {

// The kind of the document being loaded by an earlier-layout screen: "NFe" or "CTe".
__attribute__((visibility("default"))) extern std::string tipoDocumento;

class __attribute__((visibility("default"))) TF_Mapeamento_XML_Anterior : public TF_DetailGrid5,
                                                                           public TelaImportacaoXml {
public:
    TF_Mapeamento_XML_Anterior(ui::Component* owner, mapeamento_xml::Geracao geracao);
    ~TF_Mapeamento_XML_Anterior() override;

    // ---- header panel
    ui::Panel* Panel_Dados;
    ui::Label* L_Documento;
    ui::Label* L_Remetente;
    ui::Label* L_Valor;
    ui::DateEdit* edt_DataEmi;
    ui::DateEdit* edt_Data;
    TNumEdit* edt_CategoriaEntrada;
    ui::SpeedButton* b_Pesquisa;
    ui::Label* lblCategoria;
    ui::Label* Label2;
    ui::Memo* Memo_OrdemCompra;
    ui::SpeedButton* B_OrdemCompra;
    ui::SpeedButton* B_LimpaOC;
    ui::Button* btnPreview;
    ui::Label* Label8 = nullptr;
    ui::Label* lbPreenchimento = nullptr;

    // ---- items, payables, distribution, related documents
    ui::Panel* pnlItens;
    ui::Grid* cxGrid1;
    ui::GridBandedTableView* cxGrid1DBBandedTableView1;
    ui::SpeedButton* btnVisualizaRegrasImpostos = nullptr;
    ui::Panel* pnlInferior;
    ui::GroupBox* grpTituloPagar;
    ui::Grid* grdTitulos;
    ui::GridBandedTableView* view_Titulos;
    ui::Panel* pTituloPagar;
    ui::SpeedButton* sbInserirTitulo;
    ui::SpeedButton* sbExcluirTitulo;
    ui::GroupBox* GBDistribuicao = nullptr;
    ui::Grid* grdDistribuicao = nullptr;
    ui::GridBandedTableView* view_Distribuicao = nullptr;
    ui::SpeedButton* BIncluirDistribuicao = nullptr;
    ui::SpeedButton* BExcluirDistribuicao = nullptr;
    ui::GroupBox* grpDocReferenciados;
    ui::Grid* cxGridDocReferenciados;
    ui::GridBandedTableView* cxGridDBTableView1;
    ui::Panel* pnlGerandoNota = nullptr;

    // ---- memory tables
    std::unique_ptr<db::MemTable> RxMemoryData;
    std::unique_ptr<db::MemTable> RxMemoryDataAux;
    std::unique_ptr<db::MemTable> RxMTitulos;
    std::unique_ptr<db::MemTable> RxMemoryDocRelacionados;
    std::unique_ptr<db::MemTable> RxMDistribuicaoCusto;
    std::unique_ptr<db::MemTable> RxMDistribuicaoCustoAux;
    std::unique_ptr<db::MemTable> RxMemoryOrdemCompra;
    std::unique_ptr<db::DataSource> DataSource;
    std::unique_ptr<db::DataSource> Ds_Titulos;
    std::unique_ptr<db::DataSource> DS_DocRelacionados;
    std::unique_ptr<db::DataSource> DS_DistribuicaoCusto;

    // ---- queries
    db::Query* q_CategoriaEntrada;
    db::Query* Q_Almoxarifado;
    db::Query* Q_ParametrosMateriais;
    db::Query* Q_VerificaTransportadora;
    db::Query* Q_BuscaNfe;
    db::Query* Q_MaterialFornecedor;
    db::Query* Q_NatOperacao;
    db::Query* Q_STIcmsPara;
    db::Query* Q_IPIPara;
    db::Query* Q_PISCofinsPara;
    db::Query* Q_ContaContabil = nullptr;

    // ---- properties (nothing of this library reads the web-service ones)
    std::string ChaveNFe, UrlWebService, UsuarioInvoice, SenhaInvoice;
    rtl::Variant SeqCategoriaEntrada;

    // ---- TelaImportacaoXml
    ui::Form& Formulario() override { return *this; }
    void CarregaXML(const std::string& Texto) override;
    void ExecutaWS(const std::string& Especie) override;
    void HabilitaDesabilitaImpostoEntradaAutomatico() override;
    void CarregaDadosNotaFiscal() override;
    void CarregaComoExibida() override { FormShow(this); }
    void DefineDatas(rtl::TDateTime Emissao, rtl::TDateTime Entrada) override;
    void DefineCategoria(const std::string& Categoria) override;
    void edt_CategoriaEntradaExit(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;

    // ---- "&Importar": the mapped document written as one incoming invoice,
    // whole or not at all, then handed to the register and its editor.
    // The invoice key of the save under way (0 before the header).
    double SequencialNota = 0;
    // The customer of a return category, for the header.
    double ClienteNota = 0;
    // The warehouse of the last grid row the grouping took one from: the cost rows' default.
    double UltimoAlmoxarifado = 0;
    // The document's related documents: the category's relacionar_documentos must be 1.
    void gravaDocumentosRelacionados(double Nota);
    // The CT-e import parameters of the category and the current row's
    // description, from the item just written, when none are kept yet.
    void gravaParametrosCte(double Nota, double Item);
    // The document's XML text, whole, on the invoice row.
    void gravaArquivoXML(double Nota);
    // The unit value and cost of the saved items, when an item credits a tax.
    void atualizaDadosCustoMedioUnitario(double Nota);
    // The register's browse and the editor's items on the new invoice, the
    // silent-import switch set and the key handed over.
    void preparaEditorNotaImportada(double Nota);
    // ---- viewers
    void btnPreviewClick(ui::Component* Sender);
    void btnVisualizaRegrasImpostosClick(ui::Component* Sender);
    // The day's divergence report of the company (the hidden "&Imprimir Divergencias").
    void B_NovoClick(ui::Component* Sender) override;
    std::unique_ptr<RelatorioDivergenciaXml> Divergencias;
    db::Query* Q_Divergencia = nullptr;

    // The shared search dialog on the SQL text: the chosen row's first column, or "".
    std::string abrePesquisaGlobal(const std::string& SQL);

    // ---- the entry category and date
    // The hint asks for both until the date holds one and the category a whole number other than 0.
    bool PreenchimentoPendente() const;
    void edt_CategoriaEntradaChange(ui::Component* Sender);
    void edt_DataPropertiesChange(ui::Component* Sender);
    void edt_DataPropertiesEditValueChanged(ui::Component* Sender);
    // F3 clicks the search button; other keys pass.
    // The category search: the chosen one into the edit, whose exit check follows.
    void b_PesquisaClick(ui::Component* Sender);
    // The mapping rows of the first category accepted: one per NF-e det or
    // CT-e component, the own side from the remembered products, the
    // category's code mappings or CT-e parameters, or the entry-tax rules.
    void buscaDeParaCategoria();

    // ---- the payables
    // At the load: the NF-e's duplicates, or the CT-e's billing value or the carrier's instalments.
    void geraTitulosCarga();
    // At each category exit, a CT-e's rows again with the category's carrier rules.
    void geraTitulosAutomaticos();
    void sbInserirTituloClick(ui::Component* Sender);
    void sbExcluirTituloClick(ui::Component* Sender);
    void Adiciona1Click(ui::Component* Sender);
    void Exclui1Click(ui::Component* Sender);
    void cxGrid2DBTableView1FornedeorPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    // The row's supplier must exist; its name follows the code.
    void RxMTitulosfornecedorChange(db::Field& f);

    // ---- the four tax-group readers, into the fields below
    void leGrupoICMS(xml::Node ICMS);
    void leGrupoICMSCTe(xml::Node imp);
    void leGrupoIPI(xml::Node IPI);
    // Imposto: "PIS" or "COFINS".
    void leGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto);

    // ---- checks and handlers of the grid's fields: a validation sees the
    // value being written and refuses with its box and the silent abort; a
    // change handler sees the stored value.
    void RxMemoryDataCfopParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaValidate(db::Field& f);
    void RxMemoryDataIpiParaValidate(db::Field& f);
    void RxMemoryDataCofinsParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaChange(db::Field& f);
    void RxMemoryDataIpiParaChange(db::Field& f);
    void RxMemoryDataCofinsParaChange(db::Field& f);
    void RxMemoryDataFatorConversaoChange();
    // The entry CFOPs the current row's supplier CFOP allows, when its first
    // digit decides them: ExisteRegraNFE, SQLRegraCFOPNFE and its binds.
    void verificaRegraCFOPNFE();
    // The current row's own CFOP must suit the scope of the supplier's.
    void validaCFOPOperacao();
    // The current row's factor from the material's conversion to that unit; none found changes nothing.
    void AtualizaFatorConversao(const std::string& CodigoMaterial, const std::string& UnidadeDANFE);
    // The quantity an item puts into stock (second generation).
    double retornaQtd(double codigoMaterial, double produtoQtde, double qtdeConvertida, const std::string& unidade);
    void validaUnidadeMedida(const std::string& unidade_medida);
    // False after its box when the warehouse does not stock the material.
    bool almoxarifadoPermitido(double almoxarifado, double material);
    // ---- the own material of a row and the listed purchase orders
    void RxMemoryDataProdutoParaValidate(db::Field&) {}
    // Completes the current row from its own material: name, units, factor,
    // warehouse and direct application.
    void rxmDataProdutoChange();
    // The same for every row (second generation), back on the current row.
    void atualizaDadosProdutos();
    void cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(const std::string& valor);
    // ordemCompraDireta from the orders listed in the memo.
    void verificaOrdemCompraDireta();
    void B_LimpaOCClick(ui::Component* Sender);
    // The search of the issuer's open orders; the chosen one is listed by
    // its year "/" number and the rows are filled again.
    void B_OrdemCompraClick(ui::Component* Sender);
    // The memo's orders merged with the remembered ones, each once, then the
    // grid refilled (second generation, at the first category exit).
    void atualizaListaOrdensCompra();
    // The order "year/number" as the listed orders are compared: its own
    // year "/" number when the order exists, else "".
    std::string buscaNumeroOrdem(const std::string& ordem);
    // The first generation's tab of the listed orders' items; the second has none.
    virtual void atualizaItensCompra() {}
    // ---- lookups of the grid's cells: the chosen code, or "" on a cancel and
    // for an index this screen has no list for.
    std::string abrePesquisaColuna(int indice);
    void cxGrid1DBBandedTableView1Column2PropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    // The CFOP and tax-code buttons (indexes 1 to 4) into their field.
    void ParaPropertiesButtonClick(int indice, const char* campo);
    void cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1EditKeyDown(ui::Word& Key);

    // ---- the cost distribution of direct-application items (second generation)
    // The distribution box shows the current row's shares when it is of direct application.
    void RxMemoryDataAfterScroll();
    void BIncluirDistribuicaoClick(ui::Component* Sender);
    void BExcluirDistribuicaoClick(ui::Component* Sender);
    void RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& f);
    void RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field& f);
    void RxMDistribuicaoCustoBeforePost(db::Dataset& d);
    // Splits the current row's item over the listed orders' requisitions,
    // unless the material has shares already.
    void rateiaCustoItemOrdem(double material);
    // At the save, when the clerk distributed nothing: every direct item's
    // value split over the listed orders, by their own cost rows when the
    // order is a direct one, else by their requisitions.
    void rateiaCustoOrdensCompra();
    // The account and cost-object buttons of the distribution grid (lookups 8 and 9).
    void cxGrid5DBCodigoContaContabilPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    void cxGrid5DBCodObjetoCustoPropertiesButtonClick(ui::Component* Sender, int AButtonIndex);
    // The supplier of the CFOP lists, by the issuer's CNPJ; 0 when none.
    double CodigoFornecedorCfop = 0;
    mapeamento_xml::Parametros BindsRegraCFOPNFE;
    bool ColunaEditavel(const std::string& Campo) const {
        return cxGrid1DBBandedTableView1->ColumnByFieldName(Campo)->Editing();
    }

    // ---- state of one import
    bool DocumentoVinculado() const { return static_cast<bool>(DocXML) || static_cast<bool>(DocXMLCTe); }
    xml::Document DocXML;     // nfeProc
    xml::Document DocXMLCTe;  // cteProc
    double codFornec = 0;
    double IdEntidade = 0;
    std::string UF;
    int NaturezaEstabelecimento = 0;
    std::string NaturezaEstabelecimentoDescricao;
    int EnquadramentoFornecedor = 0;
    std::string EnquadramentoFornecedorDescricao;
    int EnquadramentoCliente = 0;
    std::string EnquadramentoClienteDescricao;
    std::string ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie;
    std::string DespesasAcessorias, ValorTotal, Descontos, TotalProdutos, valorServico, ValorIPINota, ValorFrete,
        SubstituicaoICMS;
    std::string PesoBruto, PesoLiquido, EspVol, PlacaTransporte, UFTransportadora;
    std::string cMunicipioOrigem, cMunicipioDestino;
    std::string CstICMS, AliquotaICMS, BaseICMS, ValorICMS, AliquotaICMSST, BaseICMSST, ValorICMSST;
    std::string CstIPI, AliquotaIPI, BaseIPI, ValorIPI;
    std::string CstPIS, AliquotaPIS, BasePIS, ValorPIS;
    std::string CstCOFINS, AliquotaCOFINS, BaseCOFINS, ValorCOFINS;
    int IdClassificacaoFiscal = 0;
    double calcula_qtd = 0;
    double old_Categoria = 0;
    int vObrigatorioTituloPagar = 0;
    bool vImpostoEntradaAutomatico = false;
    rtl::Variant vDataImpostoEntradaAutomatico;
    bool ExisteRegraNFE = false;
    std::string SQLRegraCFOPNFE;
    bool Confere = false;
    int ordemCompraDireta = 0;
    bool geraCustoMedio = false;
    double CodigoProdutoAux = 0;
    std::string nNF;

    // The caption the screen names itself with in its errors.
    const std::string& Titulo() const { return titulo_; }
    mapeamento_xml::Geracao Geracao() const { return geracao_; }

protected:
    bool Intermediaria() const { return geracao_ == mapeamento_xml::Geracao::Intermediaria; }
    // The items' container and its heights for a CT-e and an NF-e.
    virtual void AjustaAlturaItens(bool cte);
    ui::Control* ContainerItens = nullptr;

private:
    // ---- the save's steps, in their order
    void ConfereAntesTransacao();
    void ConfereMapeamentos();
    void ConfereDistribuicao();
    void ConfereTitulos();
    void DefineParteNota();
    void InsereCabecalhoNota();
    void GravaMaterialFornecedor();
    void AgrupaItens();
    void GravaMemoriaDePara();
    void InsereItens();
    void InsereCustosOrdensItem(double item);
    void GravaDistribuicaoNota();
    void GravaOrdensCompra();
    void GravaTitulosNota();
    // After the commit: the success, the editor; under the batch neither.
    void ConcluiImportacao(bool aplicacaoDireta);
    bool ItemAplicacaoDireta = false;
    void CriaTabelasMemoria();
    // The lookup's code into the current share's field, whose change check follows.
    void DistribuicaoPesquisaClick(int indice, const char* campo);
    // One distribution row per order share of the material, on the current grid row.
    void InserePartesOrdens(double material, bool direta);
    void LigaEventosCampos();
    // The fill of the current row, also of one without own material (its box).
    void PreencheMaterial();
    // " IN (:O0, :O1, ...)" with one bind per memo line.
    std::string ListaOrdensMemo(mapeamento_xml::Parametros& binds) const;
    // The company the CFOP lists are read for: the first generation reads
    // the XML source dialog's, the second its own.
    double EmpresaCfop() const;
    // CodigoFornecedorCfop: the supplier of the issuer's CNPJ, 0 when none.
    void LeFornecedorCfop();
    // The CFOP column's list, `colunas` of its natures: the second
    // generation's NF-e rule when it has one, else the entry natures of the
    // issuer's scope (CodigoFornecedorCfop's state against the company's).
    std::string NaturezasCFOP(const std::string& colunas, mapeamento_xml::Parametros& binds);
    // Sets the rate columns of a CST change: NF-e read-only; CT-e by the taxation type.
    void TravaAliquotas(std::initializer_list<const char*> campos, bool tributado);
    void CriaConsultas();
    void CriaPainelDados();
    void CriaAreaItens();
    void CriaCaixasInferiores();
    void LeCabecalho(xml::Node inf);
    void LeFornecedor();
    void LeTransporte(xml::Node inf);
    void HabilitaDesabilitaColunasImpostoAuto();
    xml::Node InfDocumento() const;
    void LigaEventosCategoria();
    // The CT-e's transported documents (the load's last step).
    void LeDocumentosRelacionados(xml::Node inf);
    void ConstroiLinhasNFe(bool automatico);
    void ConstroiLinhasCTe(bool automatico);
    // The current row's own material from its supplier product (NF-e).
    void MapeiaProdutoFornecedor(const std::string& cProd);
    // The entry-tax rules onto the current row; a missing one stops the mapping after its box.
    void AplicaRegraICMS(bool reducao);
    void AplicaRegraIPI();
    void AplicaRegraPISCOFINS();
    mapeamento_xml::ItemSemRegra ItemDaRegra(const std::string& enquadramento) const;
    int EnquadramentoDaRegra(std::string& descricao) const;
    // The rows of the carrier rules of `categoria`, or the billing value of a CT-e.
    void TitulosCTe(double categoria, bool carga);
    void TituloFaturaCTe(const std::string& razaoSocial, int& contador);
    void InsereTitulo(const rtl::Variant& valor, const std::string& numero, const rtl::Variant& vencimento,
                      const std::string& razaoSocial, int sequencial, int aprovado);

    mapeamento_xml::Geracao geracao_;
    std::string titulo_;
    std::string TextoXML;
};

}  // namespace korva
