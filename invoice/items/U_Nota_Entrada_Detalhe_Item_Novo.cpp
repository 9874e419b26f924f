// The item editor: its form, its opening and layout, its commands and its
// close (the value chain is in _valores.cpp, the batches in _lotes.cpp).
#include "frame/forms/U_Campos.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/scope.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo = nullptr;

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

namespace {

// The screen the editor is kept on (the platform reports no monitor size).
constexpr int kLarguraTela = 1920;
constexpr int kAlturaTela = 1080;

[[maybe_unused]] const bool registrado = (RegistraEditorItem([](ui::Component* owner) -> IEditorItem* {
                                              F_Nota_Entrada_Detalhe_Item_Novo =
                                                  new TF_Nota_Entrada_Detalhe_Item_Novo(owner);
                                              return F_Nota_Entrada_Detalhe_Item_Novo;
                                          }),
                                          true);

}  // namespace

// ------------------------------------------------------------------ the form

TF_Nota_Entrada_Detalhe_Item_Novo::TF_Nota_Entrada_Detalhe_Item_Novo(ui::Component* owner) : TF_DetailGrid2(owner) {
    Name = "F_Nota_Entrada_Detalhe_Item_Novo";
    Caption = "Detalhes Item Entrada";
    // The panels are laid out on a 900-pixel client: the frame comes on top.
    SetBounds(0, 0, 900 + kFrameWidth, 515);
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(owner);
    db::DataSource* ds = editor->DS_Item_Entrada;
    // Code area.
    pnlCodigo = Cria<ui::Panel>(this, this, "pnlCodigo", 0, 30, 900, 96);
    pnlCodigo->Align = ui::Align::alTop;
    pnlCodigo->Caption = "";
    pnlCodigoProduto = Cria<ui::Panel>(this, pnlCodigo, "pnlCodigoProduto", 0, 0, 130, 44);
    pnlCodigoProduto->Caption = "";
    DBEdit1 = EditaCampo(pnlCodigoProduto, "DBEdit1", "CODIGO_MATERIAL", "Código Produto", 6, 4, 90);
    b_fornecedor = desenho::Botao(this, pnlCodigoProduto, "b_fornecedor", "...", "", 98, 18, 24, 22);
    pnlNotaSaida = Cria<ui::Panel>(this, pnlCodigo, "pnlNotaSaida", 130, 0, 0, 44);
    pnlNotaSaida->Caption = "";
    pnlNotaSaida->Visible = false;
    pnlFabricante = Cria<ui::Panel>(this, pnlCodigo, "pnlFabricante", 130, 0, 130, 44);
    pnlFabricante->Caption = "";
    Rotulo(this, pnlFabricante, "lblEdit1", "Código Fabricante", 6, 4);
    Edit1 = Cria<ui::Edit>(this, pnlFabricante, "Edit1", 6, 18, 116, 21);
    pnlAplicacaoDireta = Cria<ui::Panel>(this, pnlCodigo, "pnlAplicacaoDireta", 260, 0, 130, 44);
    pnlAplicacaoDireta->Caption = "";
    cbTipoAplicacao = desenho::Marca(this, pnlAplicacaoDireta, "cbTipoAplicacao", "Aplicação Direta", ds,
                                     "APLICACAO_DIRETA", 6, 20, 120);
    DBText1 = Cria<ui::DBText>(this, pnlCodigo, "DBText1", 396, 22, 490, 17);
    DBText1->DataSource = ds;
    DBText1->DataField = "NOME_MATERIAL";
    Rotulo(this, pnlCodigo, "lblDBMemo1", "Detalhes", 6, 46);
    DBMemo1 = Cria<ui::DBMemo>(this, pnlCodigo, "DBMemo1", 6, 60, 880, 32);
    DBMemo1->DataSource = ds;
    DBMemo1->DataField = "DETALHES";

    // Values.
    pnlValores = Cria<ui::Panel>(this, this, "pnlValores", 0, 126, 900, 92);
    pnlValores->Align = ui::Align::alTop;
    pnlValores->Caption = "";
    DBEdit11 = EditaCampo(pnlValores, "DBEdit11", "CODIGO_ALMOXARIFADO", "Almoxarifado", 6, 2, 60);
    b_almoxarifado = desenho::Botao(this, pnlValores, "b_almoxarifado", "...", "", 68, 16, 24, 22);
    DBText3 = Cria<ui::DBText>(this, pnlValores, "DBText3", 96, 20, 200, 17);
    DBText3->DataSource = ds;
    DBText3->DataField = "NOME_ALMOXARIFADO";
    Label23 = Cria<ui::Label>(this, pnlValores, "Label23", 300, 2, 160, 13);
    Label23->Caption = "Quantidade Caixas / Peças";
    DBEdit19 = EditaCampo(pnlValores, "DBEdit19", "QUANTIDADE_CAIXA", nullptr, 300, 2, 90);
    DBEdit13 = EditaCampo(pnlValores, "DBEdit13", "QUANTIDADE_CONVERSAO", "Quantidade Compra", 470, 2, 90);
    // Each caption keeps a gap before the next one: "Quantidade Compra" is
    // wider than its edit.
    Rotulo(this, pnlValores, "lblDBLookupComboBox1", "Unidade", 590, 2);
    // The units' list is the item's own query, given when it is made.
    DBLookupComboBox1 = desenho::Lista(this, pnlValores, "DBLookupComboBox1", ds, "CODIGO_UNIDADE_MEDIDA", nullptr,
                                       "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA", 590, 16, 86);
    Rotulo(this, pnlValores, "lblDBTxtQdtEstoque", "Quantidade Estoque", 682, 2);
    DBTxtQdtEstoque = EditaCampo(pnlValores, "DBTxtQdtEstoque", "QUANTIDADE_UND", nullptr, 682, 2, 90);
    DBTxtDescUnidadeEntrada = desenho::Texto(this, pnlValores, "DBTxtDescUnidadeEntrada", ds, "UNIDADE_ENTRADA", 776, 20, 60);
    DBEdit3 = EditaCampo(pnlValores, "DBEdit3", "VALOR_UNITARIO_ITEM", "Valor Unitário", 6, 46, 100);
    DBEdit12 = EditaCampo(pnlValores, "DBEdit12", "PERCENTUAL_DESCONTO_ITEM", "% Desconto", 112, 46, 70);
    DBEdit17 = EditaCampo(pnlValores, "DBEdit17", "VALOR_DESCONTO_ITEM", "Valor Desconto", 188, 46, 90);
    DBEdit14 = EditaCampo(pnlValores, "DBEdit14", "VALOR_MERCADORIA", "Valor Produtos", 284, 46, 100);
    DBEdit15 = EditaCampo(pnlValores, "DBEdit15", "VALOR_IPI", "Valor IPI", 390, 46, 90);
    DBEdit46 = EditaCampo(pnlValores, "DBEdit46", "VALOR_FRETE", "Valor Frete", 486, 46, 90);

    // Taxes and stock.
    // The tax pages hold three rows of captioned edits (the ICMS page its
    // differential group below the values).
    Panel1 = Cria<ui::Panel>(this, this, "Panel1", 0, 218, 900, 246);
    Panel1->Align = ui::Align::alTop;
    Panel1->Caption = "";
    GroupBox1 = Cria<ui::GroupBox>(this, Panel1, "GroupBox1", 4, 0, 690, 244);
    GroupBox1->Caption = "Tributação";
    cbNaoConsideraDesconto = desenho::Marca(this, GroupBox1, "cbNaoConsideraDesconto",
                                            "Não Considerar Desconto nos Impostos", ds, "NAO_CONSIDERA_DESCONTO", 96, 10,
                                            260);
    PageControl4 = Cria<ui::PageControl>(this, GroupBox1, "PageControl4", 8, 56, 674, 182);
    TabSheet10 = desenho::Aba(this, PageControl4, "TabSheet10", "ICMS");
    TbS_TributacaoMonofasica = desenho::Aba(this, PageControl4, "TbS_TributacaoMonofasica", "Tributação Monofásica");
    TSICMSST = desenho::Aba(this, PageControl4, "TSICMSST", "ICMS ST");
    TabSheet12 = desenho::Aba(this, PageControl4, "TabSheet12", "IPI");
    TabSheet13 = desenho::Aba(this, PageControl4, "TabSheet13", "PIS/COFINS");
    TabSheet14 = desenho::Aba(this, PageControl4, "TabSheet14", "ISS");
    TabIVA = desenho::Aba(this, PageControl4, "TabIVA", "IVA");
    tbDifal = desenho::Aba(this, PageControl4, "tbDifal", "DIFAL");
    tbPrevidencia = desenho::Aba(this, PageControl4, "tbPrevidencia", "Previdência");
    Tab_FCP = desenho::Aba(this, PageControl4, "Tab_FCP", "FCP");
    tbsIBSCBS = desenho::Aba(this, PageControl4, "tbsIBSCBS", " IBS/CBS ");
    GroupBox2 = Cria<ui::GroupBox>(this, Panel1, "GroupBox2", 700, 0, 194, 89);
    GroupBox2->Caption = "Estoque";
    cbIcms = desenho::Marca(this, GroupBox2, "cbIcms", "ICMS (-)", ds, "CREDITA_ICMS", 8, 14, 80);
    cbIpi = desenho::Marca(this, GroupBox2, "cbIpi", "IPI (-)", ds, "CREDITA_IPI", 100, 14, 80);
    cbPis = desenho::Marca(this, GroupBox2, "cbPis", "PIS (-)", ds, "CREDITA_PIS", 8, 30, 80);
    cbCofins = desenho::Marca(this, GroupBox2, "cbCofins", "COFINS (-)", ds, "CREDITA_COFINS", 100, 30, 80);
    CBICMSST = desenho::Marca(this, GroupBox2, "CBICMSST", "ICMS ST (+)", ds, "CREDITA_ICMS_ST", 8, 46, 90);
    cbxDifAliquota =
        desenho::Marca(this, GroupBox2, "cbxDifAliquota", "DIF (+)", ds, "CREDITA_DIFERENCIAL_ALIQUOTA", 100, 46, 80);
    Label10 = Cria<ui::Label>(this, GroupBox2, "Label10", 8, 68, 110, 13);
    Label10->Caption = "Custo Médio Unitário";
    DBEdit10 = EditaCampo(GroupBox2, "DBEdit10", "VALOR_UNITARIO", nullptr, 118, 50, 70);
    DBEdit10->Top = 64;
    DBEdit10->ReadOnly = true;

    // Lower tabs.
    PageControl1 = Cria<ui::PageControl>(this, this, "PageControl1", 0, 464, 900, 244);
    PageControl1->Align = ui::Align::alClient;
    TabSheet2 = desenho::Aba(this, PageControl1, "TabSheet2", "Distribuição Financeira");
    TabLoteValidade = desenho::Aba(this, PageControl1, "TabLoteValidade", "Lote Validade");
    TabSheet1 = desenho::Aba(this, PageControl1, "TabSheet1", "Patrimônio");
    TS_Importacao = desenho::Aba(this, PageControl1, "TS_Importacao", "Importação");

    CriaLotes();
    CriaPatrimonio();
    CriaImpostos();
    LigaImpostos();
    LigaCFOP();
    LigaLiberacao();
    CriaImportacao();
    CriaIva();
    CriaDistribuicao();
    CriaMonofasico();
    LigaReforma();
    CriaPrevidencia();
    F_NotaEntradaDetalheItemAdicao_Novo = new TF_NotaEntradaDetalheItemAdicao_Novo(nullptr, DS_Adicao);

    // Commands and handlers.
    OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
    PageControl4->OnChange = [this](ui::Component* s) { PageControl4Change(s); };
    PageControl1->OnChange = [this](ui::Component* s) { PageControl1Change(s); };
    LigaValores();
    LigaAlmoxarifado();
}

TF_Nota_Entrada_Detalhe_Item_Novo::~TF_Nota_Entrada_Detalhe_Item_Novo() {
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem) {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem->Free();
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem = nullptr;
    }
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo) {
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->Free();
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;
    }
    if (F_NotaEntradaDetalheItemAdicao_Novo) {
        F_NotaEntradaDetalheItemAdicao_Novo->Free();
        F_NotaEntradaDetalheItemAdicao_Novo = nullptr;
    }
    if (F_Nota_Entrada_Detalhe_Item_Novo == this) F_Nota_Entrada_Detalhe_Item_Novo = nullptr;
}

ui::DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::EditaCampo(ui::Control* pai, const char* nome, const char* campo,
                                                         const char* rotulo, int l, int t, int w) {
    if (rotulo) Rotulo(this, pai, (std::string("lbl") + nome).c_str(), rotulo, l, t);
    auto* e = Cria<ui::DBEdit>(this, pai, nome, l, t + 14, w, 21);
    e->DataSource = Nota().DS_Item_Entrada;
    e->DataField = campo;
    return e;
}

ui::CheckBox* TF_Nota_Entrada_Detalhe_Item_Novo::ChaveLiberacao(ui::Control* pai, const char* nome, int l, int t,
                                                                const char* dica) {
    auto* c = Cria<ui::CheckBox>(this, pai, nome, l, t, 18, 17);
    c->Caption = "";
    if (*dica) {
        c->Hint = dica;
        c->ShowHint = true;
    }
    return c;
}

TF_Nota_Entrada_Detalhe_Novo& TF_Nota_Entrada_Detalhe_Item_Novo::Nota() const {
    return *static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
}

db::DataSource* TF_Nota_Entrada_Detalhe_Item_Novo::Fonte(db::Query* q, const char* nome) {
    fontes_.push_back(std::make_unique<db::DataSource>(q));
    fontes_.back()->Name = nome;
    return fontes_.back().get();
}

db::Dataset& TF_Nota_Entrada_Detalhe_Item_Novo::Cabecalho() const { return *Nota().MainTable; }

// ------------------------------------------------------------- the entries

void TF_Nota_Entrada_Detalhe_Item_Novo::NovoItem(db::Query*& itens) { NovoRegistro(itens); }

void TF_Nota_Entrada_Detalhe_Item_Novo::AlteraItem(db::Query*& itens) {
    Liga(DBEdit11, true);
    b_almoxarifado->Enabled = true;
    itens->FieldByName("CODIGO_MATERIAL").ReadOnly = true;
    b_fornecedor->Enabled = false;
    AlteraRegistro(itens);
    itens->FieldByName("CODIGO_MATERIAL").ReadOnly = false;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TravaMaterial(bool trava) {
    Liga(DBEdit1, !trava);
    DBEdit1->ReadOnly = trava;
    b_fornecedor->Enabled = !trava;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AntesDeGravarItem() {
    ExcluiDistribuicaoSemAplicacaoDireta();
    if (Item().State() == db::dsEdit)
        atualizaDadosBemPatrimonio();
    else if (Item().State() == db::dsInsert)
        GerarBem();
    Valor_Unitario(nullptr);
    verifica_situacao(TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA")),
                      TextoAparado(Item().FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(Item().FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false);
}

// --------------------------------------------------------------- the show

void TF_Nota_Entrada_Detalhe_Item_Novo::FormShow(ui::Component* Sender) {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    TF_Nota_Entrada_Detalhe_Novo& editor = Nota();
    auto campo = [&item](const char* nome) -> db::Field& { return item.FieldByName(nome); };
    const std::string situacao = TextoAparado(nota.FindField("SITUACAO"));
    avisouCiap_ = avisouLotes_ = false;
    const std::string origem = TextoAparado(nota.FindField("ORIGEM"));
    const bool importada = Numero(nota.FindField("IMPORTADA")) == 1;
    const bool novo = item.State() == db::dsInsert;
    const bool alterado = item.State() == db::dsEdit;

    // 1-2.
    ValorUnitarioAntigo = Numero(item.FindField("VALOR_UNITARIO"));
    excluiDistribuicaoAoGravar_ = false;
    executaVerificaSituacao = false;
    vCalculaQtdeEstoque = true;
    V_CodigoTipoTributacao = V_Categoria_CreditaICMS = V_Categoria_CreditaIPI = 0;
    V_TributacaoMonofasica = false;
    v_aliquota_adrem_icms = v_indice_mistura = 0;
    V_CodigoSituacaoTributaria.clear();
    V_Diferimento = V_CodigoTipoReducao = 0;
    V_CteDifal = NotaCTeCalculaDifal();
    const db::Field* emissao = nota.FindField("DATA_EMISSAO");
    // An invoice without issue date is taken as of today.
    vTributacaoIBSCBS = ReformaTributariaAtiva(emissao && !emissao->IsNull() ? emissao->AsDateTime() : rtl::Now());

    // 4: the header's situation locks.
    auto FCP = [this] {
        return std::vector<ui::Control*>{Edt_BaseFCPST,    Edt_AliquotaFCPST,    Edt_ValorFCPST,
                                         Edt_BaseFCPSTRet, Edt_AliquotaFCPSTRet, Edt_ValorFCPSTRet};
    };
    auto trava = [&] {
        HabilitaControles(pnlCodigo, false);
        HabilitaControles(pnlValores, false);
        DBLookupComboBox1->Enabled = true;
        DBLookupComboBox1->ReadOnly = false;
        for (ui::DBEdit* e : {DBEdit19, DBEdit15}) {
            e->Enabled = true;
            e->ReadOnly = false;
        }
    };
    if (importada && !NotaTravada(situacao)) {
        trava();
    } else {
        if (!NotaTravada(situacao)) {
            for (ui::Control* c : std::initializer_list<ui::Control*>{Panel1, PageControl1, pnlCodigo, pnlValores})
                HabilitaControles(c, true);
            MenuItem1->Enabled = true;
            MenuItem2->Enabled = true;
            for (ui::Control* c : FCP()) c->Enabled = true;
        }
        if (!importada && NotaTravada(situacao)) {
            trava();
            for (ui::Control* c : FCP()) c->Enabled = false;
        }
    }

    // 5: the company's country.
    db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
    config.Close();
    config.Open();
    const bool iva = !config.IsEmpty() && Numero(config.FindField("CODIGO_PAIS_EMPRESA")) == 5860;
    for (ui::Control* c : std::initializer_list<ui::Control*>{cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbxDifAliquota})
        c->Visible = !iva;
    Label10->Top = iva ? 17 : 68;
    DBEdit10->Top = iva ? 13 : 64;
    GroupBox2->Height = iva ? 45 : 89;
    for (ui::TabSheet* t : {TabSheet10, TSICMSST, TabSheet12, TabSheet13, TabSheet14}) t->TabVisible = !iva;
    TabIVA->TabVisible = iva;
    if (iva) PageControl4->ActivePage = TabIVA;

    // 6, 10: the category.
    Q_Categoria->Close();
    Q_Categoria->ParamByName("categoria").Value = nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    Q_Categoria->Open();
    auto categoria = [this](const char* nome) {
        return Q_Categoria->IsEmpty() ? 0.0 : Numero(Q_Categoria->FindField(nome));
    };
    ckbBaseICMSPauta->Visible = categoria("SOLICITAR_BOLETIM_OCORRENCIA") == 1;
    ckbBaseICMSPauta->Enabled = false;
    V_Categoria_CreditaICMS = static_cast<int>(categoria("CREDITA_ICMS"));
    V_Categoria_CreditaIPI = static_cast<int>(categoria("CREDITA_IPI"));

    // 7: the origin-state rate the row's DIFAL implies.
    if (TextoAparado(item.FindField("ALIQUOTA_ESTADO_ORIGEM")).empty() && Numero(item.FindField("ALIQUOTAESTADOORIGEM")) > 0)
        campo("ALIQUOTA_ESTADO_ORIGEM").SetValue(campo("ALIQUOTAESTADOORIGEM").Value());

    // 8: the snapshots the change-guarded edits compare with.
    auto par = [&item](const char* nome, double& antigo, double& novoValor) {
        antigo = novoValor = Numero(item.FindField(nome));
    };
    auto parTexto = [&item](const char* nome, std::string& antigo, std::string& novoValor) {
        antigo = novoValor = TextoAparado(item.FindField(nome));
    };
    par("VALOR_MERCADORIA", valor_total_Old, valor_total_New);
    par("VALOR_FRETE", valor_frete_Old, valor_frete_New);
    par("QUANTIDADE_CONVERSAO", quantidade_Old, quantidade_new);
    qtd_compra_old = quantidade_Old;
    qtd_estoque_old = Numero(item.FindField("QUANTIDADE_UND"));
    par("VALOR_UNITARIO_ITEM", valor_unitario_Old, valor_unitario_new);
    par("VALOR_IPI", valor_ipi_Old, valor_ipi_New);
    par("PERCENTUAL_DESCONTO_ITEM", desconto_Old, desconto_New);
    par("VALOR_DESCONTO_ITEM", valorDescontoOld, valorDescontoNew);
    par("QUANTIDADE_CAIXA", qtde_caixas_Old, qtde_caixas_New);
    par("BASE_CALCULO_ICMS", base_Old, base_New);
    par("ICMS", aliq_Old, aliq_New);
    par("REDUCAO_ICMS", aliq_red_Old, aliq_red_New);
    par("IPI", aliq_IPI_Old, aliq_IPI_New);
    par("BASE_CALCULO_IPI", base_ipi_old, base_ipi_New);
    par("VALOR_ICMS_NFE", valor_icms_old, valor_icms_new);
    par("VALOR_ICMS_DESTACADO_NFE", Valor_Icms_Destacado_Nfe_Old, Valor_Icms_Destacado_Nfe_New);
    par("BASE_CALCULO_FCP_ST", Base_FCP_ST_Old, Base_FCP_ST_New);
    par("ALIQUOTA_CALCULO_FCP_ST", Aliq_FCP_ST_Old, Aliq_FCP_ST_New);
    par("BASE_CALCULO_FCP_ST_RET", Base_FCP_ST_Ret_Old, Base_FCP_ST_Ret_New);
    par("ALIQUOTA_CALCULO_FCP_ST_RET", Aliq_FCP_ST_Ret_Old, Aliq_FCP_ST_Ret_New);
    par("VALOR_UNITARIO", Custo_medio_unit_old, Custo_medio_unit_new);
    par("VALOR_BASE_CIAP_BEM", valorBaseCiapOld, valorBaseCiapNew);
    par("ALIQUOTA_ESTADO_ORIGEM", aliq_estado_origem_old, aliq_estado_origem_new);
    par("ALIQUOTA_ICMS_INTERNO", aliq_icms_interno_old, aliq_icms_interno_new);
    parTexto("CODIGO_SITUACAO_TRIBUTARIA", sit_trib_Old, sit_trib_New);
    parTexto("SITUACAO_TRIBUTARIA_PIS", sit_trib_pis_cofins_old, sit_trib_pis_cofins_new);
    parTexto("SITUACAO_TRIBUTARIA_IPI", sitTribIPIOld, sitTribIPINew);

    // 9, 11, 12.
    V_CodigoTipoTributacao = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")).empty()
                                 ? -1
                                 : static_cast<int>(Numero(item.FindField("CODIGO_TIPO_TRIBUTACAO")));
    HabilitaIcmsDestacadoNfe(V_CodigoTipoTributacao);
    executaVerificaSituacao = true;
    if (alterado)
        verifica_situacao(sit_trib_Old, sitTribIPIOld, sit_trib_pis_cofins_old, false, false, false);
    par("CODIGO_NATUREZA_OPERACAO", Cfop_Old, CFOP_new);
    parTexto("CODIGO_BEM_INICIAL", codBemOld, codBemNew);
    plano_contas_unificado = static_cast<int>(rtl::Variant(BuscaConfiguracao("plano_contas_unificado")).IsNullOrEmpty()
                                                  ? 0
                                                  : BuscaConfiguracao("plano_contas_unificado").AsFloat());

    // 15-17: the material, the warehouse and the quantities.
    if (!alterado) cbTipoAplicacao->Enabled = true;
    DBEdit1->Enabled = true;
    if (editor.solicita_boletim_ocorrencia == 0) {
        Liga(DBEdit11, novo || DBEdit11->Enabled());
        if (!novo && !DBEdit11->Enabled()) Liga(DBEdit11, false);
        b_almoxarifado->Enabled = DBEdit11->Enabled();
    }
    const bool semEstoque = editor.Estoque == 0 && editor.Q_Ordem_Compra_Entregue->Active() &&
                            editor.Q_Ordem_Compra_Entregue->IsEmpty() &&
                            (!editor.Q_BO->Active() || editor.Q_BO->IsEmpty());
    for (ui::DBEdit* e : {DBEdit19, DBEdit13, DBEdit3, DBEdit12, DBEdit17}) Liga(e, !semEstoque);
    if (semEstoque)
        for (const char* c : {"QUANTIDADE_CAIXA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM",
                              "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"})
            campo(c).SetAsFloat(0);

    // 18, 20: the material code and the first field.
    Liga(DBEdit1, novo || !campo("CODIGO_MATERIAL").ReadOnly);
    b_fornecedor->Enabled = !campo("CODIGO_MATERIAL").ReadOnly;
    FirstTabField = DBEdit1->Enabled() ? static_cast<ui::Control*>(DBEdit1)
                    : DBEdit11->Enabled() ? static_cast<ui::Control*>(DBEdit11)
                                          : static_cast<ui::Control*>(DBEdit13);
    if (!novo && editor.Estoque == 1 && DBEdit13->Enabled()) FirstTabField = DBEdit13;

    // 21-23.
    if (TextoAparado(item.FindField("UTILIZACAO")).empty()) campo("UTILIZACAO").SetAsString("C");
    Q_Unidade->Close();
    Q_Unidade->ParamByName("codigo_material").Value = campo("CODIGO_MATERIAL").Value();
    Q_Unidade->Open();
    Qtde_Old = Redonda(Numero(item.FindField("QUANTIDADE_CONVERSAO")), 4);
    UNIDADE_MEDIDA_OLD = TextoAparado(item.FindField("CODIGO_UNIDADE_MEDIDA"));
    ValorAntigo = 0;
    Novo_ = false;

    // 24: the distribution tab (its grid belongs to a later version).
    TabSheet2->TabVisible = categoria("OBJETO_CUSTO_ITEM_NOTA_ENTRADA") != 0 || Numero(item.FindField("APLICACAO_DIRETA")) == 1;

    // 25: the batches.
    TabLoteValidade->TabVisible = LoteVisivel() && situacao != "O";
    ReabreLotes();
    ClickAdiciona = false;
    editor.editorItem.ClickAdiciona = false;

    // 26: boxes.
    const bool caixas = categoria("UTILIZA_QUANTIDADE_CAIXA") == 1;
    Label23->Visible = caixas;
    DBEdit19->Visible = caixas;

    // 27: a denied invoice keeps only the batches' expiry editable.
    ConfiguraLotesPorOrigem(origem == "R");
    Panel1->Enabled = origem != "R";
    TabSheet2->Enabled = origem != "R";

    // 30: the taxes group, for a Brazilian party or a company abroad.
    GroupBox1->Visible = Numero(nota.FindField("CODIGO_PAIS")) == 55 || iva;

    // 31: assets.
    controle_patrimonial = static_cast<int>(categoria("CONTROLE_PATRIMONIAL"));
    vOperacaoControlePatrimonial.clear();
    if (controle_patrimonial == 1) {
        const std::string operacao =
            Q_Categoria->IsEmpty() ? std::string() : TextoAparado(Q_Categoria->FindField("OPERACAO_CONTROLE_PATRIMONIAL"));
        vOperacaoControlePatrimonial = operacao.substr(0, 1);
    }
    TabSheet1->TabVisible = controle_patrimonial == 1;
    editor.editorItem.controle_patrimonial = controle_patrimonial;
    editor.editorItem.vOperacaoControlePatrimonial = vOperacaoControlePatrimonial;
    LayoutPatrimonio();
    MostraImportacaoERemessa();
    if (TabSheet2->TabVisible()) {
        ReabreDistribuicao();
        TabSheet2Show(this);
    }

    // 32-33: the pages shown first; import data.
    TS_Importacao->TabVisible = categoria("IMPORTACAO") == 1;
    if (TabSheet2->TabVisible()) PageControl1->ActivePage = TabSheet2;
    if (!iva) PageControl4->ActivePage = TabSheet10;
    // The batch tab the editor opens on (the tabs before it hidden) is
    // opened as a click on it opens it: the server proposes the batches.
    // A denied invoice's batches keep only their expiry open, as set above.
    if (!novo && PageControl1->ActivePage() == TabLoteValidade) {
        PageControl1Change(PageControl1);
        ConfiguraLotesPorOrigem(origem == "R");
    }

    // 34: closed or awaiting invoices are read only.
    const bool somenteLeitura = situacao == "F" || situacao == "O";
    if (somenteLeitura) {
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        MenuItem1->Enabled = false;
        MenuItem2->Enabled = false;
    } else if (Numero(item.FindField("APLICACAO_DIRETA")) == 1) {
        HabilitaControles(PageControl1, true);
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{B_Novo, B_Grava}) c->Enabled = !somenteLeitura;
    Novo1->Enabled = !somenteLeitura;
    Grava1->Enabled = !somenteLeitura;

    // 36: the form's size; the item discounts, open while the header's is
    // free or zero; the item total the next recomputation starts from.
    AjustaForm();
    validaBaseCiap = true;
    const bool descontoItem = !editor.DBEdtDescontos->Enabled() || Numero(nota.FindField("DESCONTOS")) == 0;
    if (!somenteLeitura && !(importada || NotaTravada(situacao)) && !semEstoque) {
        Liga(DBEdit12, descontoItem);
        Liga(DBEdit17, descontoItem);
    }
    old_total_item = new_total_item = novo ? 0 : Numero(item.FindField("VALOR_MERCADORIA"));

    // 37-38: the switches' states, the automatic taxes, the desoneration
    // and the DIFAL fields.
    CarregaLiberacao();
    VerificaImpostoEntradaAutomatico();
    HabilitaCamposDesoneracao();
    Edt_ValorDiferencialAliquota->Enabled = false;
    Edt_ValorDiferencialAliquota->Color = ui::SysColor(11);  // clInactiveBorder
    HabilitaAbaDifal();
    AtualizaDiferencialAliquota();
    MarcaDifalAutomatico();
    AbreMonofasico();
    AbrePrevidencia();
    for (ui::Control* c : std::initializer_list<ui::Control*>{btnIBSSitTributaria, btnIBSClassifTributaria})
        c->Enabled = false;
    tbsIBSCBS->TabVisible = vTributacaoIBSCBS;
    UtilizaDespesaViagem = categoria("UTILIZA_DESPESA_VIAGEM") == 1;

    TF_DetailGrid2::FormShow(Sender);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::LoteVisivel() const {
    db::Dataset& nota = Cabecalho();
    const std::string situacao = TextoAparado(nota.FindField("SITUACAO"));
    return TextoAparado(Item().FindField("UTILIZA_LOTE_VALIDADE")) == "S" && Numero(nota.FindField("TRANSFERENCIA")) == 0 &&
           situacao != "C" && situacao != "R";
}

// -------------------------------------------------------------- the layout

void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm() {
    const bool abaInferior = TabSheet2->TabVisible() || TabLoteValidade->TabVisible() || TabSheet1->TabVisible() ||
                             TS_Importacao->TabVisible();
    Height = abaInferior ? 742 : 515;
    MantemNaTela(30);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MantemNaTela(int margem) {
    if (Left() < 0) Left = 0;
    if (Top() < 0) Top = 0;
    if (Left() + Width() > kLarguraTela) Left = kLarguraTela - Width();
    if (Top() + Height() + margem > kAlturaTela) Top = kAlturaTela - Height() - margem;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl4Change(ui::Component*) {
    btnIBSSitTributaria->Enabled = false;
    btnIBSClassifTributaria->Enabled = false;
    ui::TabSheet* pagina = PageControl4->ActivePage();
    // The sheets' show handlers.
    if (pagina == tbDifal) {
        tbDifalShow(PageControl4);
        return;
    }
    ui::Control* primeiro = pagina == TabSheet10   ? static_cast<ui::Control*>(DBEdit20)
                            : pagina == TSICMSST   ? static_cast<ui::Control*>(DbEdtAliquotaAproveitamentoICMSST)
                            : pagina == TabSheet12 ? static_cast<ui::Control*>(DBEdit38)
                            : pagina == TabSheet13 ? static_cast<ui::Control*>(DBEdit51)
                            : pagina == TabSheet14 ? static_cast<ui::Control*>(DBEdit58)
                                                   : nullptr;
    if (primeiro && primeiro->CanFocus()) primeiro->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormKeyDown(ui::Component*, ui::Word& Key, ui::ShiftState) {
    if (Key != 114) return;  // F3 clicks the search button of its edit
    ui::Control* ativo = ActiveControl();
    if (ativo == DBEdit1 && b_fornecedor->Enabled()) b_fornecedor->Click();
    if (ativo == DBEdit11 && b_almoxarifado->Enabled()) b_almoxarifado->Click();
}

// ------------------------------------------------------------ the commands

void TF_Nota_Entrada_Detalhe_Item_Novo::B_NovoClick(ui::Component* Sender) {
    Novo_ = true;
    TF_DetailGrid2::B_NovoClick(Sender);
    Novo_ = false;
    Liga(DBEdit11, true);
    b_almoxarifado->Enabled = true;
    Item().FieldByName("CODIGO_MATERIAL").ReadOnly = false;
    b_fornecedor->Enabled = true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_GravaClick(ui::Component* Sender) {
    Valor_Total(Sender);
    Valor_Unitario(Sender);
    db::Query& custo = *Nota().Q_Total_Custo;
    custo.Close();
    custo.Open();
    // A retained social-security contribution is declared per tax and service type.
    if (chkPossuiContribuicao->Checked() && (Numero(Item().FieldByName("CODIGO_TIPO_IMPOSTO")) == 0 ||
                                             Numero(Item().FieldByName("CODIGO_TIPO_SERVICO")) == 0)) {
        ui::MessageDlg(
            "Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!",
            ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_SairClick(ui::Component* Sender) {
    if (B_Grava->Enabled()) {
        TF_DetailGrid2::B_SairClick(Sender);
        return;
    }
    // A read-only invoice keeps nothing typed in its items.
    Item().CancelUpdates();
    if (Item().Editing()) Item().Cancel();
    Close();
}

// --------------------------------------------------------------- the close

void TF_Nota_Entrada_Detalhe_Item_Novo::FormClose(ui::Component*, ui::CloseAction& Action) {
    if (!MainTable) return;
    // A check that refuses the close tells the clerk once what the item
    // still needs; leaving again runs it without its message and goes on to
    // the question of step 4, where "Não" gives the row back and leaves and
    // "Sim" saves through the same checks. No check holds the clerk in.
    auto recusaUmaVez = [](bool& avisou, const std::function<bool(bool)>& verifica) {
        if (verifica(!avisou) || avisou) return false;
        avisou = true;
        return true;
    };
    // 1.
    if (recusaUmaVez(avisouCiap_, [this](bool avisa) { return ValidaParcelasCIAP(avisa); })) {
        Action = ui::CloseAction::caNone;
        ModalResult.Set(ui::mrNone);
        return;
    }
    // 2: the cost objects of the units.
    if (!DistribuiObjetosCusto()) {
        Action = ui::CloseAction::caNone;
        ModalResult.Set(ui::mrNone);
        return;
    }
    // 3: the batches add up to the stock quantity.
    if (recusaUmaVez(avisouLotes_, [this](bool avisa) { return VerificaLotesAoFechar(avisa); })) {
        Action = ui::CloseAction::caNone;
        ModalResult.Set(ui::mrNone);
        return;
    }
    // 4: a changed row is stored or dropped as the user says.
    db::Query& item = *MainTable;
    if (auto* edit = dynamic_cast<ui::DBEdit*>(ActiveControl()); edit && item.State() != db::dsBrowse)
        edit->DataLink().UpdateRecord();
    const bool editando = item.Editing();
    if (item.UpdatesPending() || editando) {
        switch (ui::MessageDlg("Dados alterados. Deseja gravar o registro?", ui::MsgDlgType::mtConfirmation,
                               ui::mbYesNoCancel)) {
            case ui::mrYes: detalhe::GravaAoFechar(*this, Action, [this] { Grava(); }); break;
            case ui::mrNo: {
                if (item.UpdatesPending() || item.State() == db::dsEdit) {
                    const bool rateio = Q_Categoria->Active() && !Q_Categoria->IsEmpty() &&
                                        Numero(Q_Categoria->FindField("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")) == 1;
                    if ((rateio || Numero(item.FindField("APLICACAO_DIRETA")) == 1) && !Nota().Verifica_RateioItem()) {
                        if (item.State() == db::dsBrowse) item.Edit();
                        Action = ui::CloseAction::caNone;
                        ModalResult.Set(ui::mrNone);
                        return;
                    }
                }
                if (item.State() == db::dsInsert && !item.UpdatesPending()) item.FieldByName("CODIGO_MATERIAL").Clear();
                if (item.Editing()) item.Cancel();
                Cancela();
                break;
            }
            default:
                Action = ui::CloseAction::caNone;
                ModalResult.Set(ui::mrNone);
                return;
        }
    }
    // 5: the editor's own datasets, and its state the item checks read.
    cbGerarCIAP->Tag = 0;
    for (db::Query* q : {Q_Categoria, Q_Unidade, Q_LoteValidade, Q_TotalLote, Q_NF_Complementar, Q_NF_Origem, Q_NF_Item,
                         Q_SeriePlaca, Q_Localizacao_Bem, Q_Bem, Q_Bens, Q_CiapBem, Q_TotalObjetos, Q_Adicao,
                         Q_ValidaNotaAlmoxarifado, Q_Objeto_Custo_Empenho, Q_Viagem_Despesa, Q_Total_Custo})
        q->Close();
    Nota().editorItem = {};
}

}  // namespace korva
