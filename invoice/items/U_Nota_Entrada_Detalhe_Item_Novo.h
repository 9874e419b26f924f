// "Detalhes Item Entrada": the record dialog in which one item row of an
// incoming invoice is typed or changed. It edits the invoice editor's
// Q_Item_Entrada in place (cached updates, written by the base save) and
// reads the header from the invoice editor's header row. Its show handler
// lays it out again at every opening from the header, the category and the
// company's country; its close checks the batches and asks before a
// changed row is dropped. The batches of the item (tab "Lote Validade")
// are written row by row, at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace db {
class UpdateSql;
}

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Novo : public TF_DetailGrid2,
                                                                                  public IEditorItem {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Novo"; }

    // ---- IEditorItem
    ui::Form& Formulario() override { return *this; }
    void NovoItem(db::Query*& itens) override;
    void AlteraItem(db::Query*& itens) override;
    void AntesDeGravarItem() override;

    // ---- code area
    ui::Panel* pnlCodigo;
    ui::Panel* pnlCodigoProduto;
    ui::DBEdit* DBEdit1;  // CODIGO_MATERIAL
    ui::SpeedButton* b_fornecedor;
    ui::Panel* pnlNotaSaida;
    ui::Panel* pnlFabricante;
    ui::Edit* Edit1;  // supplier's material code
    ui::Panel* pnlAplicacaoDireta;
    ui::DBCheckBox* cbTipoAplicacao;
    ui::DBText* DBText1;  // NOME_MATERIAL
    ui::DBMemo* DBMemo1;  // DETALHES
    // ---- values
    ui::Panel* pnlValores;
    ui::DBEdit* DBEdit11;  // CODIGO_ALMOXARIFADO
    ui::SpeedButton* b_almoxarifado;
    ui::DBText* DBText3;   // NOME_ALMOXARIFADO
    ui::Label* Label23;    // "Quantidade Caixas / Peças"
    ui::DBEdit* DBEdit19;  // QUANTIDADE_CAIXA
    ui::DBEdit* DBEdit13;  // QUANTIDADE_CONVERSAO
    ui::DBLookupComboBox* DBLookupComboBox1;  // CODIGO_UNIDADE_MEDIDA
    ui::DBText* DBTxtDescUnidadeEntrada;      // UNIDADE_ENTRADA
    ui::DBEdit* DBTxtQdtEstoque;              // QUANTIDADE_UND
    ui::DBEdit* DBEdit3;   // VALOR_UNITARIO_ITEM
    ui::DBEdit* DBEdit12;  // PERCENTUAL_DESCONTO_ITEM
    ui::DBEdit* DBEdit17;  // VALOR_DESCONTO_ITEM
    ui::DBEdit* DBEdit14;  // VALOR_MERCADORIA
    ui::DBEdit* DBEdit15;  // VALOR_IPI
    ui::DBEdit* DBEdit46;  // VALOR_FRETE
    // ---- taxes and stock
    ui::Panel* Panel1;
    ui::GroupBox* GroupBox1;  // "Tributação"
    ui::DBEdit* DBEdit18;     // CODIGO_NATUREZA_OPERACAO
    ui::SpeedButton* b_cfop;
    ui::DBText* DBText18;     // DESCRICAO_NATUREZA_OPERACAO
    ui::DBCheckBox* cbNaoConsideraDesconto;
    ui::PageControl* PageControl4;
    ui::TabSheet* TabSheet10;  // ICMS
    ui::TabSheet* TbS_TributacaoMonofasica;
    ui::TabSheet* TSICMSST;
    ui::TabSheet* TabSheet12;  // IPI
    ui::TabSheet* TabSheet13;  // PIS/COFINS
    ui::TabSheet* TabSheet14;  // ISS
    ui::TabSheet* TabIVA;
    ui::TabSheet* tbDifal;
    ui::TabSheet* tbPrevidencia;
    ui::TabSheet* Tab_FCP;
    ui::TabSheet* tbsIBSCBS;
    // ICMS
    ui::DBEdit* DBEdit20;  // CODIGO_SITUACAO_TRIBUTARIA
    ui::SpeedButton* b_STributaria;
    ui::DBText* DBText20;  // DESCRICAO_SITUACAO_TRIBUTARIA
    ui::DBEdit* DBEdit43;  // BASE_CALCULO_ICMS
    ui::DBEdit* DBEdit4;   // ICMS (rate)
    ui::DBEdit* DBEdit16;  // REDUCAO_ICMS
    ui::DBEdit* edtIcmsDiferido;            // ICMS_DIFERIDO
    ui::DBEdit* Edt_ValorIcmsDestacadoNfe;  // VALOR_ICMS_DESTACADO_NFE
    ui::DBEdit* DBEdit44;  // VALOR_ICMS_NFE
    // value unlock switches
    ui::CheckBox* chkLiberadaBaseICMS;
    ui::CheckBox* chkLiberadoICMS;
    ui::CheckBox* chkLiberadoIPI;
    ui::CheckBox* chkLiberadoPIS;
    ui::CheckBox* chkLiberadoCOFINS;
    ui::CheckBox* chkLiberadoISS;
    ui::CheckBox* chkLiberadaValorDesoneracao;
    ui::DBEdit* Edt_ValorDesoneracao;  // VALOR_DESONERACAO
    // ICMS ST
    ui::GroupBox* GBAproveitamentoCreditoICMSST;
    ui::DBEdit* DbEdtBaseCalculoAproveitamentoICMSST;  // BASE_CALCULO_ICMS_ST
    ui::DBEdit* DbEdtValorAproveitamentoICMSST;        // VALOR_ICMS_ST
    ui::GroupBox* GBSemAproveitamentoCreditoICMSST;
    ui::DBEdit* DbEdtBaseCalculoSAproveitamentoICMSST;  // BASE_CALCULO_ICMS_ST_RETIDO
    ui::DBEdit* DbEdtAliquotaSAproveitamentoICMSST;     // ALIQUOTA_ICMS_ST_RETIDO
    ui::DBEdit* DbEdtAliquotaRedSAproveitamentoICMSST;  // ALIQUOTA_RED_ICMS_ST_RETIDO
    ui::DBEdit* DbEdtValorSAproveitamentoICMSST;        // VALOR_ICMS_ST_RETIDO
    ui::DBEdit* DbEdtAliquotaAproveitamentoICMSST;     // ALIQUOTA_ICMS_ST
    ui::DBEdit* DbEdtAliquotaRedAproveitamentoICMSST;  // ALIQUOTA_REDUCAO_ICMS_ST
    ui::DBLookupComboBox* DBLCBFormatoICMSST;          // FORMATO_ICMS_ST_RETIDO
    // FCP ST
    ui::DBEdit* Edt_BaseFCPST;         // BASE_CALCULO_FCP_ST
    ui::DBEdit* Edt_AliquotaFCPST;     // ALIQUOTA_CALCULO_FCP_ST
    ui::DBEdit* Edt_ValorFCPST;        // VALOR_FCP_ST
    ui::DBEdit* Edt_BaseFCPSTRet;      // BASE_CALCULO_FCP_ST_RET
    ui::DBEdit* Edt_AliquotaFCPSTRet;  // ALIQUOTA_CALCULO_FCP_ST_RET
    ui::DBEdit* Edt_ValorFCPSTRet;     // VALOR_FCP_ST_RET
    // IPI
    ui::DBEdit* DBEdit38;  // SITUACAO_TRIBUTARIA_IPI
    ui::SpeedButton* SpeedButton11;
    ui::DBText* DBText13;  // DESCRICAO_SITUACAO_IPI
    ui::DBEdit* DBEdit5;   // IPI (rate)
    ui::DBEdit* DBEdit47;  // BASE_CALCULO_IPI
    ui::DBEdit* DBEdit48;  // VALOR_IPI_NFE
    // PIS/COFINS
    ui::DBEdit* DBEdit51;  // SITUACAO_TRIBUTARIA_PIS
    ui::SpeedButton* b_sit_pis_cofins;
    ui::DBText* DBText16;  // DESCRICAO_SITUACAO_PIS_COFINS
    ui::DBEdit* DBEdit49;  // CODIGO_BASE_CREDITO
    ui::SpeedButton* b_base_credito;
    ui::DBText* DBText14;  // DESCRICAO_BASE_CREDITO
    ui::DBEdit* DBEdit50;  // CODIGO_TIPO_CREDITO
    ui::SpeedButton* b_tipo_credito;
    ui::DBText* DBText15;  // DESCRICAO_TIPO_CREDITO
    ui::DBEdit* DBEdit53;  // ALIQUOTA_PERCENTUAL_PIS
    ui::DBEdit* DBEdit54;  // ALIQUOTA_PERCENTUAL_COFINS
    ui::DBEdit* DBEdit55;  // CREDITO_PRESUMIDO_PIS_COFINS
    ui::DBEdit* DBEdit52;               // BASE_CALCULO_PIS
    ui::DBEdit* Edt_BaseCalculoCofins;  // BASE_CALCULO_COFINS
    ui::DBEdit* DBEdit56;               // VALOR_PIS_NFE
    ui::DBEdit* DBEdit57;               // VALOR_COFINS_NFE
    // ISS
    ui::DBEdit* DBEdit58;  // BASE_CALCULO_ISS
    ui::DBEdit* DBEdit59;  // ALIQUOTA_ISS
    ui::DBEdit* DBEdit60;  // VALOR_ISS
    // DIFAL
    ui::DBEdit* Edt_AliquotaEstadoOrigem;  // ALIQUOTA_ESTADO_ORIGEM
    ui::DBEdit* DBEdit45;  // DIFERENCIAL_ALIQUOTA
    ui::DBEdit* DBEdit37;  // ALIQUOTA_ICMS_INTERNO
    ui::DBEdit* DBEditBASEDIFERENCIAL;  // BASE_DIFERENCIAL_ALIQUOTA
    ui::CheckBox* CKLIBERABASEDIF;
    // IVA (a company abroad)
    ui::DBEdit* DBEditRubro;  // CODIGO_SITUACAO_TRIBUTARIA
    ui::SpeedButton* B_Rubro;
    ui::DBEdit* DBEditInciso;       // IVA_INCISO
    ui::DBEdit* DBEditCasilla;      // IVA_CAIXA
    ui::DBEdit* DBEditBaseIVA;      // BASE_CALCULO_ICMS
    ui::DBEdit* DBEditAliquotaIVA;  // ICMS
    ui::DBEdit* DBEditImpostoIVA;   // VALOR_ICMS_NFE
    ui::SpeedButton* btnVisualizaRegrasImpostos;
    ui::SpeedButton* btnIBSSitTributaria;
    ui::SpeedButton* btnIBSClassifTributaria;
    ui::GroupBox* GroupBox2;  // "Estoque"
    ui::DBCheckBox* cbIcms;
    ui::DBCheckBox* cbIpi;
    ui::DBCheckBox* cbPis;
    ui::DBCheckBox* cbCofins;
    ui::DBCheckBox* CBICMSST;
    ui::DBCheckBox* cbxDifAliquota;
    ui::Label* Label10;    // "Custo Médio Unitário"
    ui::DBEdit* DBEdit10;  // VALOR_UNITARIO
    // ---- lower tabs
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet2;        // "Distribuição Financeira"
    ui::TabSheet* TabLoteValidade;  // "Lote Validade"
    ui::TabSheet* TabSheet1;        // "Patrimônio"
    ui::TabSheet* TS_Importacao;    // "Importação"
    ui::DBGrid* DBGrid2;            // the batches
    ui::SpeedButton* b_AdicionaLote;
    ui::SpeedButton* b_ModificaLote;
    ui::SpeedButton* b_ExcluiLote;
    ui::PopupMenu* PopupMenuLote;
    ui::MenuItem* MenuItem1;  // "Adiciona"
    ui::MenuItem* MenuItem2;  // "Exclui"
    ui::DBText* DBTxtTotalLote;

    // ---- datasets
    db::Query* Q_Categoria;
    db::Query* Q_Unidade;
    db::Query* Q_LoteValidade;
    db::Query* Q_TotalLote;
    db::Query* Q_NF_Complementar;
    db::Query* Q_NF_Origem;
    db::Query* Q_NF_Item;
    std::unique_ptr<db::StoredProc> F_UNIDADE_COMPRA;
    db::DataSource* DS_Unidade;
    db::DataSource* DS_LoteValidade;
    db::DataSource* DS_TotalLote;
    std::unique_ptr<db::UpdateSql> Upd_LoteValidade;

    // ---- editor state (snapshots of the row at opening)
    double valor_total_Old = 0, valor_total_New = 0, valor_frete_Old = 0, valor_frete_New = 0;
    double quantidade_Old = 0, quantidade_new = 0, qtd_compra_old = 0, qtd_estoque_old = 0;
    double valor_unitario_Old = 0, valor_unitario_new = 0, valor_ipi_Old = 0, valor_ipi_New = 0;
    double desconto_Old = 0, desconto_New = 0, valorDescontoOld = 0, valorDescontoNew = 0;
    double qtde_caixas_Old = 0, qtde_caixas_New = 0, base_Old = 0, base_New = 0, aliq_Old = 0, aliq_New = 0;
    double aliq_red_Old = 0, aliq_red_New = 0, Custo_medio_unit_old = 0, Custo_medio_unit_new = 0;
    double valorBaseCiapOld = 0, valorBaseCiapNew = 0, aliq_Desoneracao_Old = 0, aliq_Desoneracao_New = 0;
    double aliq_estado_origem_old = 0, aliq_estado_origem_new = 0, aliq_icms_interno_old = 0,
           aliq_icms_interno_new = 0;
    double PercentualDestino_Old = 0, PercentualDestino_New = 0, Cfop_Old = 0, CFOP_new = 0;
    std::string sit_trib_Old, sit_trib_New, sit_trib_pis_cofins_old, sit_trib_pis_cofins_new, sitTribIPIOld,
        sitTribIPINew, codBemOld, codBemNew, UNIDADE_MEDIDA_OLD;
    double Qtde_Old = 0, old_total_item = 0, new_total_item = 0, ValorUnitarioAntigo = 0, ValorAntigo = 0;
    bool executaVerificaSituacao = false, vCalculaQtdeEstoque = true, validaBaseCiap = false;
    bool UtilizaDespesaViagem = false, vTributacaoIBSCBS = false;
    int V_CodigoTipoTributacao = 0, V_Categoria_CreditaICMS = 0, V_Categoria_CreditaIPI = 0;
    bool Novo_ = false;  // "Novo": a new row started by the editor's own command
    // The closing checks that refused this showing's close, each told once.
    bool avisouCiap_ = false, avisouLotes_ = false;
    bool ClickAdiciona = false;
    int plano_contas_unificado = 0, controle_patrimonial = 0;
    std::string vOperacaoControlePatrimonial;

    // ---- frame: show, layout, commands, close
    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    void FormKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void B_NovoClick(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void B_SairClick(ui::Component* Sender) override;
    void AjustaForm();
    // Keeps the form on the screen (`margem` below the bottom edge).
    void MantemNaTela(int margem);
    void PageControl4Change(ui::Component* Sender);

    // ---- lookups
    double SequencialProdutoMaterial(double material);
    std::string SituacaoMaterial(const std::string& material);

    // ---- values, discount and unit cost
    double Redonda(double VR, int casasDecimais);
    static double RedondaValores(double Vr, unsigned char Casas);
    void Valor_Total_Item(ui::Component* Sender);
    void Valor_Unitario_Item(ui::Component* Sender);
    void Valor_Total(ui::Component* Sender);
    void Valor_Unitario(ui::Component* Sender);
    void configurarCampoDesconto(double sequencial_item_entrada, double desconto_item, const std::string& gravar_valor);
    void verificaBoletimNotaEntrada();

    // ---- batches
    void PageControl1Change(ui::Component* Sender);
    void b_AdicionaLoteClick(ui::Component* Sender);
    void b_ModificaLoteClick(ui::Component* Sender);
    void b_ExcluiLoteClick(ui::Component* Sender);
    void DBGrid2ColExit(ui::Component* Sender);
    void Q_LoteValidadeBeforeInsert(db::Dataset& DataSet);
    void Q_LoteValidadeAfterOpen(db::Dataset& DataSet);
    void Q_LoteValidadeBeforePost(db::Dataset& DataSet);
    void Q_LoteValidadeAfterPost(db::Dataset& DataSet);
    void Q_LoteValidadeAfterDelete(db::Dataset& DataSet);
    double QuantidadeProdutosCaixaUnitaria();
    // The closing check: false keeps the editor open.
    // `avisa` false: the same check without its message.
    bool VerificaLotesAoFechar(bool avisa = true);

    // ---- material code entry and automatic entry taxes
    bool vImpostoEntradaAutomatico = false;
    // While the material exit applies the entry-tax rules.
    bool aplicandoRegras_ = false;
    rtl::TDateTime vDataImpostoEntradaAutomatico = 0;
    bool V_TributacaoMonofasica = false;
    double v_aliquota_adrem_icms = 0, v_indice_mistura = 0;
    // recomputation state
    int V_Codigo_TipoTributacao = 0, V_Diferimento = 0, V_CodigoTipoReducao = 0;
    std::string V_CodigoSituacaoTributaria;
    bool V_CteDifal = false, vHabilitaCheck = false;
    double V_Valor_ICMS = 0, V_Valor_Desonerado = 0;
    double aliq_IPI_Old = 0, aliq_IPI_New = 0, base_ipi_old = 0, base_ipi_New = 0, valor_icms_old = 0,
           valor_icms_new = 0, Valor_Icms_Destacado_Nfe_Old = 0, Valor_Icms_Destacado_Nfe_New = 0;
    double Base_FCP_ST_Old = 0, Base_FCP_ST_New = 0, Aliq_FCP_ST_Old = 0, Aliq_FCP_ST_New = 0,
           Base_FCP_ST_Ret_Old = 0, Base_FCP_ST_Ret_New = 0, Aliq_FCP_ST_Ret_Old = 0, Aliq_FCP_ST_Ret_New = 0;
    double base_pis_old = 0, base_pis_new = 0, base_cofins_old = 0, base_cofins_new = 0, aliq_pis_old = 0,
           aliq_pis_new = 0, aliq_cofins_old = 0, aliq_cofins_new = 0, base_iss_old = 0, base_iss_new = 0,
           aliq_iss_old = 0, aliq_iss_new = 0;
    // the ICMS tax situation edit and the other handlers of the tax tabs
    void DBEdit20Enter(ui::Component* Sender);
    void DBEdit20Exit(ui::Component* Sender);
    void DBEdit20KeyPress(ui::Component* Sender, char32_t& Key);
    void b_STributariaClick(ui::Component* Sender);
    void edtIcmsDiferidoExit(ui::Component* Sender);
    void AtualizaICMSDestacado();
    void DbEdtValorSAproveitamentoICMSSTExit(ui::Component* Sender);
    void cbNaoConsideraDescontoClick(ui::Component* Sender);
    void CreditoClick(ui::DBCheckBox* caixa);
    void chkLiberadoICMSClick(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    void VerificaImpostoEntradaAutomatico();
    void BloqueiaCamposRegraImposto();
    void LimpaCamposRegraImposto();
    void CorCamposRegraImposto(ui::TColor Cor);
    void BuscaCreditoCategoria(int& CreditaICMS, int& CreditaIPI);
    void HabilitaIcmsDestacadoNfe(int CodigoTipoTributacao);
    void btnVisualizaRegrasImpostosClick(ui::Component* Sender);
    void DBLCBFormatoICMSSTCloseUp(ui::Component* Sender);
    void CalculaBasePisCofinsLiminar(double mercadoria, double despesas, double desconto, double frete);

    // ---- DIFAL of the item: the differential group of the ICMS tab and the
    // share of the tab "DIFAL" (_difal.cpp)
    ui::GroupBox* GroupBoxDifal;             // "Diferencial de Alíquota"
    ui::DBEdit* Edt_ValorDiferencialAliquota;  // VALOR_DIFERENCIAL_ALIQUOTA
    ui::DBEdit* edtDifaBaseCalcUFTermino;      // DIFAL_BASE_ICMS_DESTINO
    ui::DBEdit* edtDifaAliquotaUFDestino;      // DIFAL_ALIQUOTA_ICMS_DESTINO
    ui::DBEdit* edtAliquotaReducaoUfDest;      // DIFAL_ALIQUOTA_REDUCAO_DESTINO
    ui::DBEdit* edtDifaPercentualPartilha;     // DIFAL_PERCENTUAL_PARTILHA
    ui::DBEdit* edtDifaAliquotaInterEstadual;  // DIFAL_ALIQUOTA_INTERESTADUAL
    ui::DBEdit* edtDifaValorICMSInicio;        // DIFAL_VALOR_ICMS_INICIO
    ui::DBEdit* edtDifaValorICMSDestino;       // DIFAL_VALOR_ICMS_DESTINO
    ui::DBEdit* edtDifaPercentualPobreza;      // DIFAL_PERCENTUAL_POBREZA
    ui::DBEdit* edtDifaValorCombatePobreza;    // DIFAL_VALOR_COMBATE_POBREZA
    ui::Button* btnCalculoDifal;               // "Calcular"
    // The CT-e whose differential rate the server says is owed (at opening).
    bool NotaCTeCalculaDifal();
    void HabilitaAbaDifal();
    void AtualizaDiferencialAliquota();
    void MarcaDifalAutomatico();
    bool EmpresaMarcaDifalAutomatico();
    void VerificaCalculoDifal();
    void CalculaDiferencialAliquotaItem();
    void CalculaDifalPartilha();
    // After the poverty fund changed: the PIS/COFINS bases of a supplier under injunction.
    void AtualizaPobrezaPisCofins();
    void DBEditBASEDIFERENCIALExit(ui::Component* Sender);
    void DBEdit45Exit(ui::Component* Sender);
    void DBEdit37Enter(ui::Component* Sender);
    void DBEdit37Exit(ui::Component* Sender);
    void Edt_AliquotaEstadoOrigemEnter(ui::Component* Sender);
    void Edt_AliquotaEstadoOrigemExit(ui::Component* Sender);
    void cbxDifAliquotaClick(ui::Component* Sender);
    void tbDifalShow(ui::Component* Sender);
    void btnCalculoDifalClick(ui::Component* Sender);
    void edtDifaValorCombatePobrezaExit(ui::Component* Sender);

    // ---- ICMS desoneration and fiscal benefit (_desoneracao.cpp)
    ui::DBEdit* Edt_AliquotaDesoneracao;  // ALIQUOTA_DESONERACAO
    void CalculaDesoneracaoICMS();
    void HabilitaCamposDesoneracao(ui::DBEdit* aliquota, ui::DBEdit* valor, ui::CheckBox* liberado,
                                   double regimeEspecial);
    // With the editor's own edits and the category's special regime.
    void HabilitaCamposDesoneracao();
    int EmpresaExigeBeneficioFiscal(double empresa);
    bool PossuiBeneficioFiscalICMS(const std::string& cst, double empresa);
    std::string BuscaCodigoAjusteDesoneracao(const std::string& uf, double categoria);
    // The field := base x rate / 100, rounded to cents on the server.
    void CalculaValorPercentual(db::Field& campo, double base, double percentual);
    void Edt_AliquotaDesoneracaoEnter(ui::Component* Sender);
    void Edt_AliquotaDesoneracaoExit(ui::Component* Sender);

    // ---- IBS/CBS tab: its edits and the switches that keep a typed value (_ibscbs.cpp)
    ui::DBEdit* bdeIBSSitTributaria;       // CST_IBS_CBS
    ui::DBText* lblDescIBSSitTributaria;   // DESCRICAO_ST_IBSCBS
    ui::DBEdit* bdeIBSClassifTributaria;   // CCLASS_TRIB
    ui::DBText* lblDescIBSClassifTributaria;  // NOME_CCLASS_TRIB
    ui::DBEdit* bdeIBSBaseCalculo;         // BASE_CALCULO_IBS_CBS
    ui::CheckBox* cbkIBSBaseCalculo;
    ui::PageControl* pgcIBS_CBS;
    ui::TabSheet* tbsIBS_UF;   // "IBS para a UF"
    ui::TabSheet* tbsIBS_Mun;  // "IBS para o Município"
    ui::TabSheet* tbsCBS;      // "CBS"
    ui::DBEdit* dbeIBSAliquotaUF;
    ui::DBEdit* dbeIBSReducao;
    ui::DBEdit* dbeIBSDiferimento;
    ui::DBEdit* dbeIBSAliquotaEfetiva;
    ui::DBEdit* dbeIBSValorUF;
    ui::CheckBox* cbkIBSValorUF;
    ui::DBEdit* dbeIBSValorDiferimento;
    ui::CheckBox* cbkIBSValorDiferimento;
    ui::DBEdit* bdeIBSMunAliquota;
    ui::DBEdit* bdeIBSMunReducao;
    ui::DBEdit* bdeIBSMunDiferimento;
    ui::DBEdit* bdeIBSMunAliquotaEfetiva;
    ui::DBEdit* bdeIBSMunValor;
    ui::CheckBox* cbkIBSMunValor;
    ui::DBEdit* bdeIBSMunValorDiferimento;
    ui::CheckBox* cbkIBSMunValorDiferimento;
    ui::DBEdit* bdeCBSAliquota;
    ui::DBEdit* bdeCBSReducao;
    ui::DBEdit* bdeCBSDiferimento;
    ui::DBEdit* bdeCBSAliquotaEfetiva;
    ui::DBEdit* bdeCBSValor;
    ui::CheckBox* cbkCBSValor;
    ui::DBEdit* bdeCBSValorDiferimento;
    ui::CheckBox* cbkCBSValorDiferimento;


    // ---- single-phase fuel ICMS (tab "Tributação Monofásica")
    ui::GroupBox* GB_SujeitoRetencao;          // "ICMS sujeito a Retenção"
    ui::DBEdit* BEdt_qBCMonoReten;             // QBCMONORETEN
    ui::DBCheckBox* CkB_Libera_qBCMonoReten;   // LIBERA_QBCMONORETEN
    ui::DBEdit* Edt_PercentualDestino;         // PERCENTUAL_DESTINO
    ui::DBEdit* BEdt_adRemICMSReten;           // ADREMICMSRETEN
    ui::DBEdit* Edt_vICMSMonoReten;            // VICMSMONORETEN
    ui::DBCheckBox* CkB_LiberavICMSMonoReten;  // LIBERA_VICMSMONORETEN
    ui::DBRadioGroup* RdG_MotivoReducaoAdRem;  // MOTREDADREM
    ui::GroupBox* GB_RetidoAnteriormente;      // "ICMS Retido Anteriormente"
    ui::DBEdit* Edt_qBCMonoRet;                // QBCMONORET
    ui::DBCheckBox* CkB_LiberaqBCMonoRet;      // LIBERA_QBCMONORET
    ui::DBEdit* Edt_adRemICMSRet;              // ADREMICMSRET
    ui::DBEdit* Edt_vICMSMonoRet;              // VICMSMONORET
    ui::DBCheckBox* CkB_LiberavICMSMonoRet;    // LIBERA_VICMSMONORET
    bool V_SituacaoTributariaIcmsOrigemMonofasica = false;
    double qBCMonoReten_Old = 0, qBCMonoReten_New = 0, adRemICMSReten_Old = 0, adRemICMSReten_New = 0,
           vICMSMonoReten_Old = 0, vICMSMonoReten_New = 0, qBCMonoRet_Old = 0, qBCMonoRet_New = 0,
           adRemICMSRet_Old = 0, adRemICMSRet_New = 0, vICMSMonoRet_Old = 0, vICMSMonoRet_New = 0;
    void CriaMonofasico();
    // The opening: flags, found values and change-guarded pairs from the stored row.
    void AbreMonofasico();
    // The product of the item's material is a single-phase fuel.
    bool ProdutoMonofasico();
    void ExibeTributacaoMonofasica(bool visivel);
    void AjustaRotulosMonofasico(bool monofasico);
    void BuscaAliquotasMonofasico();
    double QuantidadeUnidadeTributavel(double codigoMaterial);
    void CalculaICMSMonofasico();
    void HabilitaCamposMonofasico(const std::string& codigo);
    void ValidaTrocaSituacaoMonofasica();
    void CkB_Libera_qBCMonoRetenClick(ui::Component* Sender);

    // ---- IBS/CBS of the item: the server's computation and the tab's exits
    void CalculaIBSCBS();
    // Whether a value the computation reads changed (a new row, or a value that was null, counts).
    bool ValoresBaseIBSCBSAlterados();
    void LigaReforma();

    // ---- social-security retention of a service (tab "Previdência")
    ui::Panel* pnlPrevClient;
    ui::DBCheckBox* chkPossuiContribuicao;  // PREV_POSSUI_CONTRIBUICAO
    ui::DBEdit* edtTipoImposto;             // CODIGO_TIPO_IMPOSTO
    ui::SpeedButton* btnTipoImposto;
    ui::DBText* txtTipoImposto;             // DESCRICAO_TIPO_IMPOSTO
    ui::DBEdit* edtTipoServico;             // CODIGO_TIPO_SERVICO
    ui::SpeedButton* btnTipoServico;
    ui::DBText* txtTipoServico;             // DESCRICAO_TIPO_SERVICO
    ui::PageControl* pgctrlPrevidRetencoes;
    ui::TabSheet* tbPrincipal;
    ui::TabSheet* tbAdicional;
    ui::DBEdit* edtPrevBaseCalculo;         // PREV_BASE_CALCULO
    ui::DBEdit* edtPrincipalAliq;           // PREV_ALIQUOTA
    ui::DBEdit* edtPrincipalRetApurada;     // PREV_RETENCAO_PRINCIPAL
    ui::DBCheckBox* chkLiberaRetencaoPrincipal;
    ui::DBEdit* edtPrincipalSub;            // PREV_RETENCAO_SUBCONTRATADO
    ui::DBEdit* edtPrincipalRetido;         // PREV_VALOR_PROCESSO_PRINCIPAL
    ui::Label* lblPrevProcessoPrincipal;
    ui::DBEdit* edtPrincipalTotal;          // PREV_TOTAL_PRINCIPAL
    ui::DBEdit* edt15Anos;
    ui::DBEdit* edt20anos;
    ui::DBEdit* edt25Anos;
    ui::DBEdit* edtAliq15Anos;
    ui::DBEdit* edtAliq20Anos;
    ui::DBEdit* edtAliq25Anos;
    ui::DBEdit* edtAdicionalApurada;        // PREV_RETENCAO_ADICIONAL
    ui::DBCheckBox* chkLiberaRetencaoAdicional;
    ui::DBEdit* edtValorProcessoAdicional;  // PREV_VALOR_PROCESSO_ADICIONAL
    ui::Label* lblPrevProcessoAdicional;
    ui::DBEdit* edtAdicionalTotal;          // PREV_TOTAL_ADICIONAL
    ui::Panel* pnlTotalPrev;
    ui::DBEdit* edtTotalGeralPrevidencia;   // PREV_TOTAL_GERAL
    std::unique_ptr<db::StoredProc> strprcdCalculaPrevidencia;
    void CriaPrevidencia();
    // The opening: totals, first page, the switch's effect and the unlock switches.
    void AbrePrevidencia();
    void CalculaRetencaoPrevidencia();
    void TotalizaRetencaoPrevidencia();
    void HabilitaCamposPrevidencia(bool habilita);
    void AbreProcessosRetencao(int tipo, const std::string& coluna, double empresa, double item);
    static std::string TipoProcessoRetencao(int tipo);
    void LiberaRetencao(ui::CheckBox* chave, ui::DBEdit* valor, bool clicado);
    void btnTipoImpostoClick(ui::Component* Sender);
    void edtTipoImpostoExit(ui::Component* Sender);
    void btnTipoServicoClick(ui::Component* Sender);
    void edtTipoServicoExit(ui::Component* Sender);
    void chkPossuiContribuicaoClick(ui::Component* Sender);
    void chkLiberaRetencaoPrincipalClick(ui::Component* Sender);
    void chkLiberaRetencaoAdicionalClick(ui::Component* Sender);
    void edtPrevBaseCalculoExit(ui::Component* Sender);
    void edtPrincipalAliqExit(ui::Component* Sender);
    void tbPrevidenciaShow(ui::Component* Sender);
    void lblPrevProcessoPrincipalClick(ui::Component* Sender);
    void lblPrevProcessoAdicionalClick(ui::Component* Sender);

    // ---- what later tabs fill in: nothing of their own yet
    void verifica_situacao(const std::string& situacao_icms, const std::string& situacao_ipi,
                           const std::string& situacao_pis_cofins, bool pergunta, bool atualiza_base,
                           bool atualiza_valor_imposto, bool atualiza_base_ipi = false, bool atualiza_valor_ipi = false,
                           bool atualiza_base_pis_cofins = false, bool atualiza_base_iss = false,
                           bool atualiza_valor_pis = false, bool atualiza_valor_cofins = false,
                           bool atualiza_valor_iss = false, bool atualiza_valor_desoneracao = false) override;
    bool BuscaBaseICMS();
    // ---- assets of the item (tab "Patrimônio") and their CIAP instalments
    bool validaSomaParcelaCIAPBem() override;
    // The instalment check; `avisa` false: without its message.
    bool ValidaParcelasCIAP(bool avisa);
    bool GerarBem();
    void atualizaDadosBemPatrimonio();
    void excluirCiapItem(double sequencialItemEntrada);
    void Base_Depreciacao_Bem();
    void GravaItemPatrimonio();
    // The first asset code free over every company: 1 on an empty register.
    double ProximoCodigoBem();
    // The asset of the company that carries the code; 0 when none.
    double IdBemCodigo(const rtl::Variant& codigo, const rtl::Variant& empresa);
    void LayoutPatrimonio();
    // Closing: the item's assets assigned to the cost objects of the grid, in its order.
    bool DistribuiObjetosCusto();
    void DBEdit34Enter(ui::Component* Sender);
    void DBEdit34Exit(ui::Component* Sender);
    void DBEdit29Exit(ui::Component* Sender);
    void DBEdit35Exit(ui::Component* Sender);
    void DBEdit22Exit(ui::Component* Sender);
    void DBEdit31Exit(ui::Component* Sender);
    void DBEdit23Exit(ui::Component* Sender);
    void DBEdit28Exit(ui::Component* Sender);
    void DBEdit25Exit(ui::Component* Sender);
    void DBEdit24Exit(ui::Component* Sender);
    void TabSheet1Enter(ui::Component* Sender);
    void pcPatrimonioChange(ui::Component* Sender);
    void b_AdicionaHistoricoClick(ui::Component* Sender);
    void b_ExcluiHistoricoClick(ui::Component* Sender);
    void VerificaQuantidadeObjetos();
    void cbGerarCIAPClick(ui::Component* Sender);
    void DBValorCreditoEnter(ui::Component* Sender);
    void DBValorCreditoExit(ui::Component* Sender);
    void cbNumeroParcelaChange(ui::Component* Sender);
    void cbNumeroParcelaExit(ui::Component* Sender);
    void bGerarParcelasClick(ui::Component* Sender);
    // The average unit cost over the chain of complementary invoices (for the earlier mapping screens).
    void calculaCustoMedioUnitario();
    static double arredondaValor(double valor);
    void recalculaDifalItem();
    void recalculaBaseDepreciacao();

    // ---- material, warehouse, unit and quantity, direct application
    void b_fornecedorClick(ui::Component* Sender);
    void Edit1Exit(ui::Component* Sender);
    void b_almoxarifadoClick(ui::Component* Sender);
    void DBEdit11Exit(ui::Component* Sender);
    void DBEdit13Enter(ui::Component* Sender);
    void DBEdit13Exit(ui::Component* Sender);
    void cbTipoAplicacaoClick(ui::Component* Sender);
    bool ValidaNotaAlmoxarifado();
    void VerificaAplicacaoDireta();
    bool ExisteItemOrdemCompraAprovado(double material, double nota);
    // The value unlock switches a changed purchase quantity releases, in their
    // order; the names of those the editor has.
    std::vector<std::string> LiberaSwitchesQuantidade();
    int ContaDistribuicoes();
    // In the item's save: the distribution lines of an item no longer of direct application.
    void ExcluiDistribuicaoSemAplicacaoDireta();
    db::Query* Q_ValidaNotaAlmoxarifado;
    double Qtde_Conv = 0, qtd_compra_new = 0, qtd_estoque_new = 0;
    bool excluiDistribuicaoAoGravar_ = false;
    // Whether the last quantity exit asked to recompute the IPI, PIS/COFINS and ISS bases.
    bool ultimaRecomputacaoBases_ = false;

    // ---- import data, intermediary and additions; remittance note; book observations
    void MostraImportacaoERemessa();
    void ReabreAdicoes();
    void MostraCampo(const std::string& controle) override;
    bool PossuiDistribuicao() override { return Q_Objeto_Custo_Empenho->Active() && !Q_Objeto_Custo_Empenho->IsEmpty(); }
    void TravaMaterial(bool trava) override;
    void ReabreSeriePlaca(double sequencialItem) override;
    void CalculaValorUnitario(db::Query* itens) override;
    void MostraCodigoFornecedor(const std::string& codigo) override;
    void B_UF_DesembaracaoClick(ui::Component* Sender);
    void DBEdit66Exit(ui::Component* Sender);
    void B_exportadorClick(ui::Component* Sender);
    void DBEdtExportadorExit(ui::Component* Sender);
    void SpeedButton12Click(ui::Component* Sender);
    void SpeedButton13Click(ui::Component* Sender);
    void SpeedButton14Click(ui::Component* Sender);
    void rgViaTransporteIntermediadorClick(ui::Component* Sender);
    void rgTipoIntermediadorClick(ui::Component* Sender);
    void b_IntermediadorClick(ui::Component* Sender);
    void DBIntermediadorExit(ui::Component* Sender);
    void PosicionaPaineisCodigo();
    void btnNotaRemessaClick(ui::Component* Sender);
    void edtNotaRemessaExit(ui::Component* Sender);
    void HabilitaCamposObsLivros(bool habilita);
    void dbCheckImprimeObsLivrosClick(ui::Component* Sender);
    void b_cst_obsicmsClick(ui::Component* Sender);
    void DBEditCSTOBSExit(ui::Component* Sender);
    // ---- financial distribution of the item
    void ReabreDistribuicao();
    void SalvaItemParaLinha(bool editaAntes);
    void HabilitaMaterialPorLinhas();
    bool CategoriaInformaEquipamento();
    bool MaterialFamiliaCombustivel();
    void b_add_obj_custo_empenhoClick(ui::Component* Sender);
    void b_modify_obj_custo_empenhoClick(ui::Component* Sender);
    void b_exc_obj_custo_empenhoClick(ui::Component* Sender);
    void Q_Objeto_Custo_EmpenhoBeforePost(db::Dataset& DataSet);
    void TabSheet2Show(ui::Component* Sender);
    void btnDespesaClick(ui::Component* Sender);
    // Saves the item and has the server recompute its distribution lines.
    void AtualizarDistribuicaoFinanceira();
    // What the item's value leaves for lines other than `linha` (null: all
    // stored lines count): goods, expenses, IPI and freight less the ICMS-ST.
    double SaldoParaDistribuir(const rtl::Variant& linha);
    // The work orders behind the purchase orders delivered on the invoice
    // (`ordem` 0: all of them).
    db::Query* Q_VerificaOrdemServicoIndustrial;
    std::vector<double> OrdensServicoDaNota();
    void SpeedButton1Click(ui::Component* Sender);
    void SpeedButton2Click(ui::Component* Sender);
    void Edit2Exit(ui::Component* Sender);
    TF_Nota_Entrada_Detalhe_Novo& Nota() const;
    db::Query* Q_Objeto_Custo_Empenho;
    db::Query* Q_Viagem_Despesa;
    db::Query* Q_Total_Custo;
    db::DataSource* DS_Objeto_Custo_Empenho;
    db::DataSource* DS_Total_Custo;
    std::unique_ptr<db::UpdateSql> UPD_Objeto_Custo_Empenho;
    ui::Panel* Panel5;
    ui::Edit* Edit2;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::Label* Label29;
    ui::DBGrid* cxGridDistribuicao;
    ui::Panel* Panel2;
    ui::SpeedButton* b_add_obj_custo_empenho;
    ui::SpeedButton* b_modify_obj_custo_empenho;
    ui::SpeedButton* b_exc_obj_custo_empenho;
    ui::SpeedButton* btnDespesa;
    ui::PopupMenu* PopupMenu2;

    // ---- IVA of a company abroad
    void B_RubroClick(ui::Component* Sender);
    void DBEditRubroExit(ui::Component* Sender);
    void DBEditBaseIVAExit(ui::Component* Sender);
    void DBEditAliquotaIVAExit(ui::Component* Sender);
    void DBEditImpostoIVAExit(ui::Component* Sender);
    void RecalculaIva(bool base, bool valor);
    ui::DBText* DBTextRubro;  // DESCRICAO_SITUACAO_TRIBUTARIA on the IVA tab
    ui::PageControl* PageControl2;
    ui::TabSheet* TabSheet3;   // "Declaração de Importação"
    ui::TabSheet* TabSheet11;  // "Valores"
    ui::TabSheet* TS_Geral;    // "Intermediador"
    ui::TabSheet* TS_Adicao;   // "Adição"
    ui::DBRadioGroup* cxDBRadioGroup2;  // TIPO_DI
    ui::DBEdit* DBEdit62;  // NUMERO_DI
    ui::DBEdit* DBEdit63;  // NUMERO_ACDRAW
    ui::DBEdit* cxDBDateEdit1;  // DATA_REGISTRO_DI
    ui::DBEdit* DBEdit66;  // UF_DESEMBARACO
    ui::SpeedButton* B_UF_Desembaracao;
    ui::DBText* DBText17;
    ui::DBEdit* DBEdit67;  // LOCAL_DESEMBARACO
    ui::DBEdit* cxDBDateEdit2;  // DATA_DESEMBARACO
    ui::DBEdit* DBEdtExportador;
    ui::SpeedButton* B_exportador;
    ui::DBText* DBTxtEsportador;
    ui::DBEdit* DBEdit26;  // BASE_CALCULO_IMPORTACAO
    ui::DBEdit* DBEdit36;  // DESPESAS_ADUANEIRAS
    ui::DBEdit* DBEdit65;  // VALOR_IMPOSTO_IMPORTACAO
    ui::DBEdit* DBEdit64;  // IOF
    ui::DBRadioGroup* rgViaTransporteIntermediador;
    ui::Label* lbValorAdicionalRenovacao;
    ui::DBEdit* DBEValorAdicionalRenovacao;
    ui::DBRadioGroup* rgTipoIntermediador;
    ui::Label* lbIntermediador;
    ui::DBEdit* DBIntermediador;
    ui::SpeedButton* b_Intermediador;
    ui::DBText* DBTxtIntermediador;
    ui::DBGrid* cxGrid2;
    ui::SpeedButton* SpeedButton12;
    ui::SpeedButton* SpeedButton13;
    ui::SpeedButton* SpeedButton14;
    ui::PopupMenu* PopupMenu6;
    ui::DBEdit* edtNotaRemessa;
    ui::SpeedButton* btnNotaRemessa;
    ui::GroupBox* GPObsIcms;
    ui::DBCheckBox* dbCheckImprimeObsLivros;
    ui::DBCheckBox* ckbBaseICMSPauta = nullptr;  // "Base ICMS Calculada com Pauta"
    ui::DBEdit* DBEditCSTOBS;
    ui::SpeedButton* b_cst_obsicms;
    ui::DBText* DBText20ObsCst;
    ui::DBEdit* DBEditObsAliq;
    ui::DBEdit* DBEditObsAliqRed;
    ui::DBEdit* DBEditObsBase;
    ui::DBEdit* DBEditObsValor;
    db::Query* Q_Adicao;
    db::DataSource* DS_Adicao;
    std::unique_ptr<db::UpdateSql> Upd_Adiciao;

    ui::Panel* PnlPatrimonioPrincipal;
    ui::Panel* PnlPatrimonioGeral;
    ui::Panel* PnlPatrimonioDepreciacao;
    ui::Panel* PnlPatrimonioCiap;
    ui::DBEdit* DBEdit34;  // CODIGO_BEM_INICIAL
    ui::DBEdit* DBEdit29;  // CODIGO_BEM
    ui::SpeedButton* SpeedButton8;
    ui::DBEdit* DBEdit21;  // DESCRICAO_BEM
    ui::DBEdit* DBEdit22;  // ID_CATEGORIA_BEM
    ui::SpeedButton* SpeedButton3;
    ui::DBText* DBText7;
    ui::DBEdit* DBEdit25;  // CODIGO_MARCA_BEM
    ui::SpeedButton* B_Marca;
    ui::DBText* DBText10;
    ui::DBEdit* DBEdit24;  // CODIGO_MODELO_BEM
    ui::SpeedButton* SpeedButton4;
    ui::DBText* DBText9;
    ui::DBEdit* DBEdit30;  // VALOR_BASE_DEPRECIACAO_BEM
    ui::DBCheckBox* cbGerarCIAP;
    ui::Label* lbValorCredito;
    ui::DBEdit* DBValorCredito;
    ui::Label* lblNumeroParcela;
    ui::DBComboBox* cbNumeroParcela;
    ui::Label* lblValorParcela;
    ui::NumericEdit* edtValorParcela;
    ui::Label* lblValorOriginalCiap;
    ui::DBEdit* dbeValorOriginalCiap;
    ui::Button* bGerarParcelas;
    ui::PageControl* pcPatrimonio;
    ui::TabSheet* tsSeriePlaca;
    ui::TabSheet* TabSheet4;  // "Depreciação"
    ui::TabSheet* TabSheet5;  // "Localização"
    ui::TabSheet* tsCiap;
    ui::TabSheet* TabSheet6;  // "Complemento"
    ui::TabSheet* TabSheet7;  // "Agregado"
    ui::PageControl* PageControl3;
    ui::TabSheet* TabSheet9;  // "Objeto Custo"
    ui::TabSheet* TabSheet8;  // "Geral"
    ui::DBGrid* dbgSeriePlaca;
    ui::DBEdit* DBEdit31;  // TAXA_DEPRECIACAO_BEM
    ui::DBEdit* DBEdit27;  // VIDA_UTIL_BEM
    ui::Label* Label43;    // "Acumulada"
    ui::DBEdit* DBEdit32;  // VALOR_DEPRECIACAO_ACUMULADA
    ui::DBGrid* cxGrid1;   // cost objects of the units
    ui::DBText* DBTxtTotalObjetos;
    ui::SpeedButton* b_AdicionaHistorico;
    ui::SpeedButton* b_ExcluiHistorico;
    ui::PopupMenu* PopupMenu4;
    ui::Panel* PnlLocalizacaoObjetoGeral;
    ui::Panel* PnlLocGeral;
    ui::DBEdit* DBEdit23;  // CODIGO_OBJETO_CUSTO_BEM
    ui::SpeedButton* SpeedButton7;
    ui::DBText* DBText8;
    ui::DBEdit* DBEdit28;  // ID_LOCAL_BEM
    ui::SpeedButton* SpeedButton5;
    ui::DBText* DBText11;
    ui::DBEdit* DBEdit33;  // RESPONSAVEL_BEM
    ui::SpeedButton* SpeedButton6;
    ui::DBMemo* DBMemo3;  // OBSERVACAO_LOCAL_BEM
    ui::DBGrid* cxgCiap;
    ui::DBText* DBTxtTotalCiap;
    ui::DBMemo* DBMemo2;   // COMPLEMENTO_BEM
    ui::DBEdit* DBEdit35;  // CODIGO_AGREGADO
    ui::SpeedButton* SpeedButton9;
    ui::DBText* DBText12;
    db::Query* Q_SeriePlaca;
    db::Query* Q_Localizacao_Bem;
    db::Query* Q_Bem;
    db::Query* Q_Bens;
    db::Query* Q_CiapBem;
    db::Query* Q_TotalObjetos;
    std::unique_ptr<db::UpdateSql> UPD_SeriePlaca;
    std::unique_ptr<db::UpdateSql> Upd_Localizacao_Bem;
    std::unique_ptr<db::UpdateSql> upd_CiapBem;
    rtl::Variant qtde_objeto;
    // ---- CFOP, IPI and PIS/COFINS fields
    void DBEdit18Exit(ui::Component* Sender);
    void b_cfopClick(ui::Component* Sender);
    void SpeedButton11Click(ui::Component* Sender);
    void b_base_creditoClick(ui::Component* Sender);
    void b_tipo_creditoClick(ui::Component* Sender);
    void b_sit_pis_cofinsClick(ui::Component* Sender);
    void DBEdit49Exit(ui::Component* Sender);
    void DBEdit50Exit(ui::Component* Sender);
    void DBEdit38Enter(ui::Component* Sender);
    void DBEdit38Exit(ui::Component* Sender);
    void DBEdit51Enter(ui::Component* Sender);
    void DBEdit51Exit(ui::Component* Sender);
    // The PIS (3) or COFINS (4) rate of the item's cost credit, as a fraction.
    double BuscaAliquotaPisCofins(db::Dataset& QueryItem, int Imposto);
    double AliquotaObservacaoImposto(double empresa, double cfop, double imposto);
    int FornecedorLiminarExcluiICMS(double fornecedor);
    void LigaCFOP();

private:
    void CriaPatrimonio();
    void CriaImportacao();
    void CriaIva();
    void CriaDistribuicao();
    void LigaAlmoxarifado();
    void ReabrePatrimonio(db::Query* q);
    void CriaLotes();
    void CriaImpostos();
    void LigaImpostos();
    void LigaLiberacao();
    void CriaDifal();
    void LigaDifal();
    void CriaDesoneracao();
    void CriaIBSCBS();
    // The DIFAL form of the item: the stored one on a return with a bulletin, else the rules'.
    std::string FormaCalculoDifal();
    // The editable item the guarded DIFAL routines need: invoice open, row edited.
    bool ItemEditavel();
    void CKLIBERABASEDIFClick(ui::Component* Sender);
    // The switches take the states the row keeps (their click gives the edits their look).
    void CarregaLiberacao();
    // Unticks the switches (the value each keeps is typed no more).
    void Libera(std::initializer_list<ui::CheckBox*> chaves);
    // A data-aware edit of the item with its caption above it.
    ui::DBEdit* EditaCampo(ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                           int w);
    // The unlock switch beside a value the screen computes (ticked, the
    // clerk types it), with its hint when one is given.
    ui::CheckBox* ChaveLiberacao(ui::Control* pai, const char* nome, int l, int t, const char* dica = "");
    // The supplier's (or, without one, the customer's) entity.
    double EntidadeFornecedor();
    void PassosMaterial(ui::Component* Sender);
    // Applies a found rule to the item; false when the rule is missing.
    bool AplicaRegraICMS(const std::vector<rtl::Variant>& regra, ui::Component* Sender);
    bool AplicaRegraIPI(const std::vector<rtl::Variant>& regra, ui::Component* Sender);
    bool AplicaRegraPISCOFINS(const std::vector<rtl::Variant>& regra, ui::Component* Sender);
    void PassosFinais();
    void LigaValores();
    // The batches of a denied invoice ("R"): only the expiry is changed.
    void ConfiguraLotesPorOrigem(bool somenteValidade);
    db::Dataset& Cabecalho() const;
    db::Dataset& Item() const { return *MainTable; }
    bool LoteVisivel() const;
    double CalculaCustoItem(db::Dataset& item, double& quantidade);
    // The chain walk both unit costs share; false when the row is not being edited.
    bool PercorreCadeiaCusto(const std::function<double(db::Dataset&, double&)>& compoe);
    double compoeCustoUnitario(db::Dataset& linha, double& quantidade);
    double ComposicaoCusto(db::Dataset& linha, double& quantidade, bool mapeamento);
    void ReabreLotes();
    db::DataSource* Fonte(db::Query* q, const char* nome);
    std::vector<std::unique_ptr<db::DataSource>> fontes_;
    // The applied-rules viewer the editor keeps in its global while it lives.
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_RegrasImposto> regrasImposto_;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo;

// What the server says of the invoice's relation to others (1: related
// incoming invoices, 2: stock taken into use, else none).
int NotaReferenciada(const rtl::Variant& nota);
// The condition that relation puts on a line's account (`conta`, a column
// expression); it binds :sequencial_nota_entrada, :codigo_material and
// :codigo_empresa. Empty when there is none.
std::string RestricaoNotaReferenciada(int referenciada, const std::string& conta);

}  // namespace korva
