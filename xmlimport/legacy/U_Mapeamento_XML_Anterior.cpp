// The earlier-layout mapping screens' frame: components, memory tables and
// queries, the binding of the document and its load (the header, the
// issuer, the emission date and the transport data, then the payables and a
// CT-e's transported documents of the payables' file).
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

#include <cmath>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "xmlimport/U_Grade.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

std::string tipoDocumento;

namespace {

using namespace mapeamento_xml;
using desenho::Rotulo;
using leitura_xml::Filho;
using leitura_xml::No;
using leitura_xml::Texto;

// The mapping grid of the second generation.
const Banda kBandasIntermediaria[] = {
    mapeamento_xml::kBandaItens,
    {"Material",
     {{"ProdutoPara", "Código", 70, tBotaoF3},
      {"DescricaoProdutoPara", "Descrição", 200, tSoLeitura},
      {"UnidadeMaterial", "Und", 50, tBotao},
      {"QuantidadeCompra", "Qtde Compra", 70, tSoLeitura},
      {"FatorConversao", "Fator", 50, tTexto},
      {"UnidadeEstoque", "Und Estoque", 60, tSoLeitura},
      {"QuantidadeConvertida", "Qtde Estoque", 70, tSoLeitura},
      {"AplicacaoDireta", "Ap.D", 40, tSoLeitura},
      {"CodigoAlmoxarifado", "Almox", 50, tBotao},
      {"AgruparMaterial", "Agrupar Qtde*", 60, tCaixa}}},
    mapeamento_xml::kBandaCFOP,
    {"ICMS",
     {{"IcmsDe", "DE", 40, tSoLeitura}, {"IcmsPara", "PARA", 50, tBotaoF3}, {"AliquotaIcms", "Alíq.", 45, tTexto}}},
    mapeamento_xml::kBandaIPI,
    mapeamento_xml::kBandaPISCOFINS,
};

// The first generation's: no net value, purchase quantity, stock unit,
// grouping or rate columns.
const Banda kBandasPrimeira[] = {
    {"Itens",
     {{"ProdutoDe", "Código", 70, tSoLeitura},
      {"ProdutoDescricao", "Descrição", 220, tMemo},
      {"ProdutoQtde", "Qtde", 60, tSoLeitura},
      {"UnidadeMedida", "Und", 36, tTexto},
      {"ProdutoUnitario", "Unitário", 70, tSoLeitura},
      {"ProdutoValor", "Valor", 80, tSoLeitura}}},
    {"Material",
     {{"ProdutoPara", "Código", 70, tBotaoF3},
      {"DescricaoProdutoPara", "Descrição", 200, tSoLeitura},
      {"UnidadeMaterial", "Und", 50, tBotao},
      {"FatorConversao", "Fator", 50, tTexto},
      {"QuantidadeConvertida", "Quantidade", 70, tSoLeitura},
      {"AplicacaoDireta", "Ap.D", 40, tSoLeitura},
      {"CodigoAlmoxarifado", "Almox", 50, tBotao}}},
    mapeamento_xml::kBandaCFOP,
    {"ICMS", {{"IcmsDe", "DE", 40, tSoLeitura}, {"IcmsPara", "PARA", 50, tBotaoF3}}},
    {"IPI", {{"IpiDe", "DE", 40, tSoLeitura}, {"IpiPara", "PARA", 50, tBotaoF3}}},
    {"PIS/COFINS", {{"CofinsDe", "DE", 40, tSoLeitura}, {"CofinsPara", "PARA", 50, tBotaoF3}}},
};

// Narrow enough that the amount and its sum show beside the add and delete buttons.
const grade_xml::Coluna kColunasTitulos[] = {{"Fornecedor", "Fornecedor", 62, true},
                                             {"RazaoSocial", "Razão Social", 118, true},
                                             {"DataVencimento", "Data Vencimento", 92, true},
                                             {"Valor", "Valor", 80, true},
                                             {"Aprovado", "Aprovado", 0, false}};
const grade_xml::Coluna kColunasDistribuicao[] = {{"CodigoContaContabil", "Código", 60, true},
                                                  {"ContaContabil", "Conta Contábil", 180, true},
                                                  {"CodigoObjetoCusto", "Código", 60, true},
                                                  {"ObjetoCusto", "Objeto Custo", 160, true},
                                                  {"Valor", "Valor", 80, true}};
const grade_xml::Coluna kColunasDocumentos[] = {{"Mod", "Modelo", 45, true},          {"Nota", "Nota", 70, true},
                                                {"DataEmissao", "Data Emissão", 80, true}, {"especie", "Espécie", 50, true},
                                                {"serie", "Série", 40, true},           {"chaveacesso", "Chave Acesso", 290, true}};

void Soma(ui::GridTableView* vista, const char* campo) {
    vista->ShowFooter = true;
    ui::GridColumn* c = vista->ColumnByFieldName(campo);
    c->FooterKind = ui::SummaryKind::skSum;
    c->FooterFormat = "###,###,###,##0.00";
}

rtl::TDateTime DataDeTexto(const std::string& ddmmyyyy) {
    rtl::TDateTime d = 0;
    return rtl::TryStrToDate(ddmmyyyy, d) ? d : 0;
}

}  // namespace

TF_Mapeamento_XML_Anterior::TF_Mapeamento_XML_Anterior(ui::Component* owner, mapeamento_xml::Geracao geracao)
    : TF_DetailGrid5(owner), geracao_(geracao) {
    titulo_ = Intermediaria() ? "Importação de XML CTe 2.00 e NFe 3.10" : "Importação de XML";
    Caption = titulo_;
    SetBounds(0, 0, 1208, 629);
    BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
    WindowState = ui::WindowState::wsMaximized;
    B_Novo->Caption = "&Imprimir Divergencias";
    B_Novo->Visible = false;
    // The hidden button's report is still reached by its menu item's Insert key.
    Novo1->OnClick = [this](ui::Component*) { B_NovoClick(B_Novo); };
    B_Grava->Caption = "&Importar";

    CriaTabelasMemoria();
    CriaConsultas();
    Divergencias = std::make_unique<RelatorioDivergenciaXml>(this);
    Q_Divergencia = Divergencias->Q_Divergencia;
    CriaPainelDados();
    CriaAreaItens();
    CriaCaixasInferiores();
    LigaEventosCampos();
    LigaEventosCategoria();
    sbInserirTitulo->OnClick = [this](ui::Component* s) { sbInserirTituloClick(s); };
    sbExcluirTitulo->OnClick = [this](ui::Component* s) { sbExcluirTituloClick(s); };
    Adiciona1->OnClick = [this](ui::Component* s) { Adiciona1Click(s); };
    Exclui1->OnClick = [this](ui::Component* s) { Exclui1Click(s); };
    view_Titulos->ColumnByFieldName("Fornecedor")->Properties.OnButtonClick = [this](ui::Component* s, int b) {
        cxGrid2DBTableView1FornedeorPropertiesButtonClick(s, b);
    };
    RxMTitulos->FieldByName("Fornecedor").OnChange = [this](db::Field& f) { RxMTitulosfornecedorChange(f); };
    btnPreview->OnClick = [this](ui::Component* s) { btnPreviewClick(s); };
    if (btnVisualizaRegrasImpostos)
        btnVisualizaRegrasImpostos->OnClick = [this](ui::Component* s) { btnVisualizaRegrasImpostosClick(s); };
}

TF_Mapeamento_XML_Anterior::~TF_Mapeamento_XML_Anterior() {
    // The views refer to the data sources: detach them before both go.
    for (ui::GridTableView* v : {static_cast<ui::GridTableView*>(cxGrid1DBBandedTableView1),
                                 static_cast<ui::GridTableView*>(view_Titulos),
                                 static_cast<ui::GridTableView*>(view_Distribuicao),
                                 static_cast<ui::GridTableView*>(cxGridDBTableView1)})
        if (v) v->DataSource = nullptr;
}

void TF_Mapeamento_XML_Anterior::CriaTabelasMemoria() {
    const std::span<const Campo> campos = CamposMapeamento();
    if (Intermediaria()) {
        RxMemoryData = TabelaDe(
            "RxMemoryData", campos,
            {"ProdutoDe", "ProdutoDescricao", "ProdutoQtde", "UnidadeMedida", "ProdutoUnitario", "ProdutoValor",
             "ProdutoValorLiquido", "id_item", "ProdutoPara", "DescricaoProdutoPara", "UnidadeMaterial",
             "QuantidadeCompra", "FatorConversao", "UnidadeEstoque", "QuantidadeConvertida", "AplicacaoDireta",
             "CodigoAlmoxarifado", "AgruparMaterial", "CfopDe", "CfopPara", "IcmsDe", "IcmsPara", "IpiDe", "IpiPara",
             "CofinsDe", "CofinsPara", "AliquotaIcms", "ReducaoIcms", "AliquotaIcmsST", "AliquotaIPI", "AliquotaPis",
             "AliquotaCofins", "BaseCalculoIcms", "ValorIcms", "BaseCalculoIcmsST", "ValorIcmsST", "BaseCalculoIPI",
             "ValorIPI", "BaseCalculoPIS", "ValorPIS", "BaseCalculoCofins", "ValorCofins", "DescontoItem",
             "ValorFrete", "DespesasAcessorias", "id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI",
             "id_parametro_imp_ent_PISCOFINS"});
    } else {
        RxMemoryData = TabelaDe(
            "RxMemoryData", campos,
            {"ProdutoDe", "ProdutoDescricao", "ProdutoQtde", "UnidadeMedida", "ProdutoUnitario", "ProdutoValor",
             "ProdutoPara", "DescricaoProdutoPara", "UnidadeMaterial", "FatorConversao", "QuantidadeConvertida",
             "AplicacaoDireta", "CodigoAlmoxarifado", "CfopDe", "CfopPara", "IcmsDe", "IcmsPara", "IpiDe", "IpiPara",
             "CofinsDe", "CofinsPara", "AliquotaIcms", "ReducaoIcms", "AliquotaIcmsST", "AliquotaIPI", "AliquotaPis",
             "AliquotaCofins", "BaseCalculoIcms", "ValorIcms", "BaseCalculoIcmsST", "ValorIcmsST", "BaseCalculoIPI",
             "ValorIPI", "BaseCalculoPIS", "ValorPIS", "BaseCalculoCofins", "ValorCofins", "DescontoItem",
             "ValorFrete", "DespesasAcessorias"},
            {{"DescricaoProdutoPara", 40}});
    }
    // The save's grouping copy: the same columns without the grouping mark.
    RxMemoryDataAux = std::make_unique<db::MemTable>();
    RxMemoryDataAux->Name = "RxMemoryDataAux";
    for (int i = 0; i < RxMemoryData->FieldDefs.Count(); ++i) {
        const db::FieldDef& d = RxMemoryData->FieldDefs[i];
        if (d.Name != "AgruparMaterial") RxMemoryDataAux->FieldDefs.Add(d.Name, d.DataType, d.Size);
    }
    RxMTitulos = TabelaDe("RxMTitulos", CamposTitulos(),
                          {"Fornecedor", "RazaoSocial", "NumeroDuplicata", "DataVencimento", "Valor", "Sequencial",
                           "Aprovado"});
    RxMemoryDocRelacionados = TabelaDe("RxMemoryDocRelacionados", CamposDocRelacionados(),
                                       {"Nota", "DataEmissao", "especie", "serie", "chaveacesso", "Mod", "Valor"});
    RxMDistribuicaoCusto = Tabela("RxMDistribuicaoCusto", CamposDistribuicao(), 8);
    RxMDistribuicaoCustoAux = Tabela("RxMDistribuicaoCustoAux", CamposDistribuicao(), 8);
    RxMemoryOrdemCompra = TabelaDe("RxMemoryOrdemCompra", CamposOrdemCompra(), {"NUMERO_ORDEM_COMPRA"});
    for (db::MemTable* t : {RxMemoryData.get(), RxMemoryDataAux.get(), RxMTitulos.get(), RxMemoryDocRelacionados.get(),
                            RxMDistribuicaoCusto.get(), RxMDistribuicaoCustoAux.get(), RxMemoryOrdemCompra.get()})
        t->CreateDataSet();
    Formato(*RxMemoryData, "ProdutoQtde", "#,###,##0.00");
    for (const char* c : {"ProdutoUnitario", "ProdutoValor", "ProdutoValorLiquido"})
        Formato(*RxMemoryData, c, "###,###,###,##0.00");
    for (const char* c : {"QuantidadeCompra", "QuantidadeConvertida"}) Formato(*RxMemoryData, c, "#,0.000");
    Formato(*RxMTitulos, "Valor", "###,###,###,##0.00");
    Formato(*RxMTitulos, "DataVencimento", "dd/mm/yyyy");
    DataSource = std::make_unique<db::DataSource>(RxMemoryData.get());
    Ds_Titulos = std::make_unique<db::DataSource>(RxMTitulos.get());
    DS_DocRelacionados = std::make_unique<db::DataSource>(RxMemoryDocRelacionados.get());
    DS_DistribuicaoCusto = std::make_unique<db::DataSource>(RxMDistribuicaoCusto.get());
}

void TF_Mapeamento_XML_Anterior::CriaConsultas() {
    q_CategoriaEntrada = CriaConsulta(this, "q_CategoriaEntrada");
    q_CategoriaEntrada->SQL.SetText(
        std::string("SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\", RELACIONAR_DOCUMENTOS,\n"
                    "       DEVOLUCAO, NOTA_COMPLEMENTO") +
        (Intermediaria() ? ", NVL(OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR" : "") +
        "\n  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA");
    Q_Almoxarifado = CriaConsulta(this, "Q_Almoxarifado");
    Q_Almoxarifado->SQL.SetText(
        "SELECT CODIGO_ALMOXARIFADO, NOME FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO");
    Q_ParametrosMateriais = CriaConsulta(this, "Q_ParametrosMateriais");
    Q_ParametrosMateriais->SQL.SetText(
        "SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM KORVA_MAT.PARAMETRO_MATERIAIS\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_VerificaTransportadora = CriaConsulta(this, "Q_VerificaTransportadora");
    Q_VerificaTransportadora->SQL.SetText(SQLRegrasTransportadora());
    Q_BuscaNfe = CriaConsulta(this, "Q_BuscaNfe");
    Q_BuscaNfe->SQL.SetText(
        "SELECT ID_NOTA_FISCAL, TIPO_DOCUMENTO, SEQUENCIAL_NOTA, ESPECIE, SERIE, NUMERO_DOCUMENTO, DATA_EMISSAO\n"
        "  FROM KORVA_NFE.NOTA_FISCAL\n"
        " WHERE CHAVE_ACESSO = :CHAVE_ACESSO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_MaterialFornecedor = CriaConsulta(this, "Q_MaterialFornecedor");
    Q_MaterialFornecedor->SQL.SetText(SQLMaterialFornecedor());
    struct DePara {
        db::Query** consulta;
        const char* nome;
        std::string sql;
    };
    const DePara depara[] = {
        {&Q_NatOperacao, "Q_NatOperacao", SQLDePara(DeParaCodigo::Cfop)},
        {&Q_STIcmsPara, "Q_STIcmsPara", SQLDePara(DeParaCodigo::Icms)},
        {&Q_IPIPara, "Q_IPIPara", SQLDePara(DeParaCodigo::Ipi)},
        {&Q_PISCofinsPara, "Q_PISCofinsPara",
         "SELECT CODIGO_ST_PIS_COFINS_PARA FROM KORVA_MAT.DEPARA_ST_PIS_COFINS\n"
         " WHERE CODIGO_ST_PIS_COFINS_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"},
    };
    for (const DePara& d : depara) {
        *d.consulta = CriaConsulta(this, d.nome);
        (*d.consulta)->SQL.SetText(d.sql);
    }
    if (Intermediaria()) Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
}

void TF_Mapeamento_XML_Anterior::CriaPainelDados() {
    Panel_Dados = desenho::Painel(this, this, "Panel_Dados", ui::Align::alTop, 118);
    ui::Panel* p = Panel_Dados;
    auto destaque = [](ui::Label* l) {
        l->Font.Style = ui::fsBold;
        l->Font.Color = ui::clNavy;
        return l;
    };
    destaque(Rotulo(this, p, "Label1", "Nota Entrada", 8, 8));
    L_Documento = destaque(Rotulo(this, p, "L_Documento", "", 100, 8, 120));
    destaque(Rotulo(this, p, "Label3", "Remetente", 8, 26));
    L_Remetente = destaque(Rotulo(this, p, "L_Remetente", "", 100, 26, 420));
    destaque(Rotulo(this, p, "Label4", "Valor", 8, 44));
    L_Valor = destaque(Rotulo(this, p, "L_Valor", "", 100, 44, 120));

    Rotulo(this, p, "Label5", "Data Emissão", 8, 64);
    edt_DataEmi = desenho::Cria<ui::DateEdit>(this, p, "edt_DataEmi", 8, 80, 90, 21);
    Rotulo(this, p, "Label6", "Data Entrada", 106, 64);
    edt_Data = desenho::Cria<ui::DateEdit>(this, p, "edt_Data", 106, 80, 90, 21);
    Rotulo(this, p, "Label7", "Categoria de Entrada", 204, 64);
    edt_CategoriaEntrada = desenho::Cria<TNumEdit>(this, p, "edt_CategoriaEntrada", 204, 80, 60, 21);
    edt_CategoriaEntrada->Decimals = 0;
    b_Pesquisa = desenho::BotaoPesquisa(this, edt_CategoriaEntrada, "b_Pesquisa");
    edt_CategoriaEntrada->OnExit = [this](ui::Component* s) { edt_CategoriaEntradaExit(s); };
    lblCategoria = Rotulo(this, p, "lblCategoria", "", 294, 84, 300);
    lblCategoria->Font.Style = ui::fsBold;

    Label2 = Rotulo(this, p, "Label2", "Ordem Compra", 620, 8);
    Memo_OrdemCompra = desenho::Cria<ui::Memo>(this, p, "Memo_OrdemCompra", 620, 24, 220, 60);
    Memo_OrdemCompra->ReadOnly = true;
    B_OrdemCompra = desenho::Botao(this, p, "B_OrdemCompra", "...", "Ordem de Compra", 844, 24);
    B_LimpaOC = desenho::Botao(this, p, "B_LimpaOC", "X", "Limpar", 844, 48);
    btnPreview = desenho::Cria<ui::Button>(this, p, "btnPreview", 520, 6, 80, 25);
    btnPreview->Caption = "&DANFE";
    if (Intermediaria()) {
        Label8 = Rotulo(this, p, "Label8", "*Agrupar Qtde: Não somar a quantidade ao fazer a importação", 8, 104, 420);
        lbPreenchimento = Rotulo(this, p, "lbPreenchimento",
                                 "* Preencher a Data de Entrada e Categoria para os ítens serem exibidos", 300, 44, 360);
        lbPreenchimento->Font.Color = ui::clRed;
        lbPreenchimento->Visible = false;
        btnVisualizaRegrasImpostos =
            desenho::Botao(this, p, "btnVisualizaRegrasImpostos", "R", "Visualizar Regras de Impostos", 600, 80);
        btnVisualizaRegrasImpostos->Visible = false;
    }
}

void TF_Mapeamento_XML_Anterior::CriaAreaItens() {
    pnlItens = desenho::Painel(this, this, "pnlItens", ui::Align::alClient, 0);
    cxGrid1 = desenho::Cria<ui::Grid>(this, pnlItens, "cxGrid1");
    cxGrid1->Align = ui::Align::alTop;
    cxGrid1->Height = 262;
    ContainerItens = cxGrid1;
    auto* v = desenho::Cria<ui::GridBandedTableView>(this, nullptr, "cxGrid1DBBandedTableView1");
    cxGrid1DBBandedTableView1 = v;
    v->DataSource = DataSource.get();
    v->Inserting = false;
    v->Deleting = false;
    v->ShowGroupByBox = false;
    cxGrid1->ActiveView = v;
    if (Intermediaria()) {
        MontaBandas(v, kBandasIntermediaria, "cxGrid1DBBandedTableView1Column");
        Soma(v, "ProdutoValorLiquido");
    } else {
        MontaBandas(v, kBandasPrimeira, "cxGrid1DBBandedTableView1Column");
    }
}

void TF_Mapeamento_XML_Anterior::CriaCaixasInferiores() {
    pnlInferior = desenho::Painel(this, pnlItens, "pnlInferior", ui::Align::alClient, 0);
    grpDocReferenciados =
        desenho::Grupo(this, pnlInferior, "grpDocReferenciados", "Documentos Referenciados", ui::Align::alRight, 400);
    cxGridDBTableView1 = grade_xml::Lista(this, grpDocReferenciados, cxGridDocReferenciados, "cxGridDocReferenciados",
                                          "cxGridDBTableView1", DS_DocRelacionados.get(), kColunasDocumentos, false);

    grpTituloPagar = desenho::Grupo(this, pnlInferior, "grpTituloPagar", "Títulos a Pagar", ui::Align::alLeft, 400);
    pTituloPagar = desenho::Painel(this, grpTituloPagar, "pTituloPagar", ui::Align::alRight, 28);
    pTituloPagar->Visible = false;
    sbInserirTitulo = desenho::Botao(this, pTituloPagar, "sbInserirTitulo", "+", "Inclui Titulo", 2, 4);
    sbExcluirTitulo = desenho::Botao(this, pTituloPagar, "sbExcluirTitulo", "-", "Exclui Titulo", 2, 28);
    view_Titulos = grade_xml::Lista(this, grpTituloPagar, grdTitulos, "grdTitulos", "view_Titulos", Ds_Titulos.get(),
                                    kColunasTitulos, true);
    view_Titulos->ShowGroupByBox = false;
    Soma(view_Titulos, "Valor");
    ui::GridColumn* fornecedor = view_Titulos->ColumnByFieldName("Fornecedor");
    fornecedor->Properties.Kind = ui::EditKind::ButtonEdit;
    fornecedor->Properties.Buttons.push_back({});
    fornecedor->Tag = 1;
    grdTitulos->PopupMenu = PopupMenu2;
    Modifica1->Visible = false;

    if (Intermediaria()) {
        GBDistribuicao =
            desenho::Grupo(this, pnlInferior, "GBDistribuicao", "Distribuição Financeira", ui::Align::alClient, 0);
        // Shown for the direct-application items the category's mapping brings.
        GBDistribuicao->Visible = false;
        ui::Panel* botoes = desenho::Painel(this, GBDistribuicao, "pnlBotoesDistribuicao", ui::Align::alRight, 28);
        BIncluirDistribuicao = desenho::Botao(this, botoes, "BIncluirDistribuicao", "+", "Inclui Distribuição", 2, 4);
        BExcluirDistribuicao = desenho::Botao(this, botoes, "BExcluirDistribuicao", "-", "Exclui Distribuição", 2, 28);
        view_Distribuicao = grade_xml::Lista(this, GBDistribuicao, grdDistribuicao, "grdDistribuicao",
                                             "view_Distribuicao", DS_DistribuicaoCusto.get(), kColunasDistribuicao, true);
        view_Distribuicao->ShowGroupByBox = false;
        Soma(view_Distribuicao, "Valor");
        for (const char* c : {"CodigoContaContabil", "CodigoObjetoCusto"}) {
            view_Distribuicao->ColumnByFieldName(c)->Properties.Kind = ui::EditKind::ButtonEdit;
            view_Distribuicao->ColumnByFieldName(c)->Properties.Buttons.push_back({});
        }
        pnlGerandoNota = desenho::Painel(this, this, "pnlGerandoNota", ui::Align::alNone, 0);
        pnlGerandoNota->Caption = "Aguarde, criando nota!";
        pnlGerandoNota->Color = ui::clWhite;
        pnlGerandoNota->SetBounds(440, 280, 320, 60);
        pnlGerandoNota->Visible = false;
    }
}

// ---------------------------------------------------------------- life cycle

void TF_Mapeamento_XML_Anterior::FormCreate(ui::Component* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    Confere = false;
    ExisteRegraNFE = false;
    // The batch sets the switch for the screen it drives, after creating it.
    vImportacaoMultiCte = false;
}

void TF_Mapeamento_XML_Anterior::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    if (Intermediaria()) HabilitaDesabilitaImpostoEntradaAutomatico();
    // Only a document that ExecutaWS bound for the caller's kind is loaded.
    const bool nfe = nEspecie == "NFE";
    if (nfe ? !DocXML : !DocXMLCTe) return;
    CarregaDadosNotaFiscal();
    vObrigatorioTituloPagar = 0;
}

void TF_Mapeamento_XML_Anterior::CarregaXML(const std::string& Texto) {
    DocXML = xml::Document();
    DocXMLCTe = xml::Document();
    TextoXML = Texto;
}

void TF_Mapeamento_XML_Anterior::DefineDatas(rtl::TDateTime Emissao, rtl::TDateTime Entrada) {
    edt_DataEmi->Date = Emissao;
    edt_Data->Date = Entrada;
}

void TF_Mapeamento_XML_Anterior::DefineCategoria(const std::string& Categoria) {
    edt_CategoriaEntrada->Text = Categoria;
}

std::string TF_Mapeamento_XML_Anterior::abrePesquisaGlobal(const std::string& SQL) { return PesquisaGlobal(SQL, 2); }

// ---------------------------------------------------------------- binding

xml::Node TF_Mapeamento_XML_Anterior::InfDocumento() const {
    if (DocXML) return No(DocXML.Root(), "NFe/infNFe");
    if (DocXMLCTe) return No(DocXMLCTe.Root(), "CTe/infCte");
    return {};
}

void TF_Mapeamento_XML_Anterior::ExecutaWS(const std::string& Especie) {
    ConfereTamanhoXml(TextoXML);
    DocXML = xml::Document();
    DocXMLCTe = xml::Document();
    xml::Document doc = xml::Document::Parse(TextoXML);
    const bool nfe = Especie == "NFE";
    if (doc.Root().NamespaceUri() != (nfe ? xml::kNFeNamespace : xml::kCTeNamespace))
        throw xml::EXmlError(nfe ? "O XML informado não é uma NF-e (nfeProc)." : "O XML informado não é um CT-e (cteProc).");
    if (nfe)
        DocXML = std::move(doc);
    else
        DocXMLCTe = std::move(doc);
    xml::Node inf = InfDocumento();
    CNPJDestinatario = Texto(inf, "dest/CNPJ");
    if (CNPJDestinatario.empty()) CNPJDestinatario = Texto(inf, "dest/CPF");
    CNPJEmitente = Texto(inf, "emit/CNPJ");
    // The second generation finds a person issuing an NF-e by the CPF.
    if (nfe && Intermediaria() && CNPJEmitente.empty()) CNPJEmitente = Texto(inf, "emit/CPF");
}

// ---------------------------------------------------------------- the loader

void TF_Mapeamento_XML_Anterior::AjustaAlturaItens(bool cte) { ContainerItens->Height = cte ? 135 : 262; }

void TF_Mapeamento_XML_Anterior::CarregaDadosNotaFiscal() {
    edt_CategoriaEntrada->Text = "";
    const bool cte = nEspecie != "NFE";
    tipoDocumento = cte ? "CTe" : "NFe";
    AjustaAlturaItens(cte);
    pTituloPagar->Visible = cte;

    mapeamento_xml::EsvaziaLeitura(*this);

    xml::Node inf = InfDocumento();
    LeCabecalho(inf);
    for (ui::Control* c : std::initializer_list<ui::Control*>{Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC,
                                                               btnPreview})
        c->Visible = !cte;
    grpDocReferenciados->Visible = cte;

    LeFornecedor();

    if (DataEmissao != "//") {
        edt_DataEmi->Date = DataDeTexto(DataEmissao);
        edt_DataEmi->Enabled = false;
    }
    L_Documento->Caption = NumeroNota;
    L_Valor->Caption = leitura_xml::ValorXmlMostrado(ValorTotal);
    LeTransporte(inf);

    // The payables and, for a CT-e, the documents it carries.
    if (Intermediaria() || cte) RxMemoryDocRelacionados->EmptyTable();
    geraTitulosCarga();
    if (cte) LeDocumentosRelacionados(inf);

    Confere = true;
    if (Intermediaria()) {
        lbPreenchimento->Visible = PreenchimentoPendente();
        HabilitaDesabilitaColunasImpostoAuto();
    } else if (edt_DataEmi->CanFocus()) {
        edt_DataEmi->SetFocus();
    } else if (edt_Data->CanFocus()) {
        edt_Data->SetFocus();
    }
}

void TF_Mapeamento_XML_Anterior::LeCabecalho(xml::Node inf) {
    xml::Node ide = Filho(inf, "ide");
    DataEmissao = DataXml(Texto(ide, "dhEmi"));
    Serie = Texto(ide, "serie");
    if (tipoDocumento == "CTe") {
        ChaveAcessoNFe = ChaveCTeDoId(inf ? inf.Attribute("Id") : std::string());
        NumeroNota = Texto(ide, "nCT");
        Especie = "57";
        ValorTotal = Texto(inf, "vPrest/vTPrest");
        valorServico = ValorTotal;
        for (std::string* zero : {&DespesasAcessorias, &Descontos, &TotalProdutos, &ValorIPI, &ValorFrete,
                                  &SubstituicaoICMS})
            *zero = "0";
        if (Intermediaria()) {
            ValorIPINota = "0";
            cMunicipioOrigem = Texto(ide, "cMunIni");
            cMunicipioDestino = Texto(ide, "cMunFim");
        }
        return;
    }
    ChaveAcessoNFe = inf ? inf.Attribute("Id") : std::string();
    NumeroNota = Texto(ide, "nNF");
    Especie = Texto(ide, "mod");
    xml::Node tot = No(inf, "total/ICMSTot");
    ValorTotal = Texto(tot, "vNF");
    DespesasAcessorias = Texto(tot, "vOutro");
    Descontos = Texto(tot, "vDesc");
    TotalProdutos = Texto(tot, "vProd");
    // The second generation keeps the document's IPI apart from the item's; the first reads it as the item's.
    (Intermediaria() ? ValorIPINota : ValorIPI) = Texto(tot, "vIPI");
    ValorFrete = Texto(tot, "vFrete");
    SubstituicaoICMS = Texto(tot, "vST");
}

void TF_Mapeamento_XML_Anterior::LeFornecedor() {
    const EntidadeEmitente e = BuscaEntidadeEmitente(codigo_fornecedor, CNPJEmitente, geracao_);
    if (!e.achada) RecusaEntidadeNaoCadastrada();
    codFornec = e.CodigoFornecedor;
    codigo_fornecedor = codFornec;
    UF = e.UF;
    L_Remetente->Caption = e.Nome;
    if (!Intermediaria()) return;
    IdEntidade = e.IdEntidade;
    NaturezaEstabelecimento = e.NaturezaEstabelecimento;
    const std::string natureza = DescricaoNatureza(NaturezaEstabelecimento);
    if (!natureza.empty()) NaturezaEstabelecimentoDescricao = natureza;
    EnquadramentoCliente = e.EnquadramentoCliente;
    EnquadramentoClienteDescricao = DescricaoEnquadramento(EnquadramentoCliente);
    EnquadramentoFornecedor = e.EnquadramentoFornecedor;
    EnquadramentoFornecedorDescricao = DescricaoEnquadramento(EnquadramentoFornecedor);
}

void TF_Mapeamento_XML_Anterior::LeTransporte(xml::Node inf) {
    if (tipoDocumento == "CTe") {
        PesoBruto = PesoLiquido = EspVol = "0";
        PlacaTransporte.clear();
        UFTransportadora.clear();
        return;
    }
    xml::Node transp = Filho(inf, "transp");
    // Each vol in turn: the last one's weights and kind stay.
    LeVolumes(transp, PesoBruto, PesoLiquido, EspVol);
    PlacaTransporte = Texto(transp, "veicTransp/placa");
    UFTransportadora = Texto(transp, "transporta/UF");
}

// ---------------------------------------------------------------- automatic entry taxes

void TF_Mapeamento_XML_Anterior::HabilitaDesabilitaImpostoEntradaAutomatico() {
    if (!Intermediaria()) return;
    vImpostoEntradaAutomatico = ImpostoEntradaAutomaticoAtivo();
    if (vImpostoEntradaAutomatico) {
        vDataImpostoEntradaAutomatico = InicioImpostoEntradaAutomatico();
        // An empty entry date counts as earlier than any start date.
        const double entrada = edt_Data->IsEmpty() ? 0 : std::floor(edt_Data->Date());
        if (entrada < std::floor(vDataImpostoEntradaAutomatico.AsDateTime())) vImpostoEntradaAutomatico = false;
    }
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
}

void TF_Mapeamento_XML_Anterior::HabilitaDesabilitaColunasImpostoAuto() {
    // While the rules decide them, the tax codes and rates are not typed.
    for (const char* c : {"CfopPara", "IcmsPara", "AliquotaIcms", "IpiPara", "AliquotaIPI", "CofinsPara", "AliquotaPis",
                          "AliquotaCofins"})
        if (ui::GridColumn* col = cxGrid1DBBandedTableView1->ColumnByFieldName(c))
            col->Editing = !vImpostoEntradaAutomatico;
}

// ---------------------------------------------------------------- tax-group readers

void TF_Mapeamento_XML_Anterior::leGrupoICMS(xml::Node ICMS) {
    const ICMSLido r = LeGrupoICMS(ICMS, geracao_);
    CstICMS = r.Cst;
    AliquotaICMS = r.Aliquota;
    BaseICMS = r.Base;
    ValorICMS = r.Valor;
    AliquotaICMSST = r.AliquotaST;
    BaseICMSST = r.BaseST;
    ValorICMSST = r.ValorST;
}

void TF_Mapeamento_XML_Anterior::leGrupoICMSCTe(xml::Node imp) {
    const ICMSLido r = LeGrupoICMSCTe(imp, geracao_);
    CstICMS = r.Cst;
    AliquotaICMS = r.Aliquota;
    BaseICMS = r.Base;
    ValorICMS = r.Valor;
    AliquotaICMSST = r.AliquotaST;
    BaseICMSST = r.BaseST;
    ValorICMSST = r.ValorST;
}

void TF_Mapeamento_XML_Anterior::leGrupoIPI(xml::Node IPI) {
    const ImpostoLido r = LeGrupoIPI(IPI);
    CstIPI = r.Cst;
    AliquotaIPI = r.Aliquota;
    BaseIPI = r.Base;
    ValorIPI = r.Valor;
}

void TF_Mapeamento_XML_Anterior::leGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto) {
    const ImpostoLido r = LeGrupoPISCOFINS(Grupo, Imposto);
    const bool pis = Imposto == "PIS";
    (pis ? CstPIS : CstCOFINS) = r.Cst;
    (pis ? AliquotaPIS : AliquotaCOFINS) = r.Aliquota;
    (pis ? BasePIS : BaseCOFINS) = r.Base;
    (pis ? ValorPIS : ValorCOFINS) = r.Valor;
}

}  // namespace korva
