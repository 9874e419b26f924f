// The mapping screen's layout: the header panel, the four optional group
// boxes, the instalment, distribution and referenced-document grids and the
// twelve-band mapping grid, each built from its column table.
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/forms/U_Desenho.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "xmlimport/U_Grade.h"

namespace korva {

namespace {

using desenho::Rotulo;

// The caller still has to set Caption and OnClick; until then the button is blank and does
// nothing. The height is fixed at 22 and the width is 23 unless given, so b_Pesquisa at x 266 ends
// at 289, just short of lblCategoria at 294.
ui::SpeedButton* Botao(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& dica, int x,
                       int y, int largura = 23) {
    auto* b = new ui::SpeedButton(dono);
    b->Parent = pai;
    b->Name = nome;
    b->Hint = dica;
    b->ShowHint = true;
    b->SetBounds(x, y, largura, 22);
    return b;
}

// For alLeft and alRight, tamanho is the width and is applied even when it is 0. For other
// alignments it is the height, and 0 means "leave it alone", which is what the alClient and alNone
// callers pass.
ui::Panel* Painel(ui::Component* dono, ui::Control* pai, const std::string& nome, ui::Align alinhamento, int tamanho) {
    auto* p = new ui::Panel(dono);
    p->Parent = pai;
    p->Name = nome;
    // Cleared after Name is set, so no text that naming may put there stays on screen. Panels that
    // do show text, such as pnlGerandoNota, set their own caption afterwards.
    p->Caption = "";
    p->Align = alinhamento;
    if (alinhamento == ui::Align::alLeft || alinhamento == ui::Align::alRight)
        p->Width = tamanho;
    else if (tamanho)
        p->Height = tamanho;
    return p;
}

// Sizes the group by the same rule as Painel, but keeps a visible title. The optional groups pass
// alClient with 0 because their size comes from the parent.
ui::GroupBox* Grupo(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& titulo,
                    ui::Align alinhamento, int tamanho) {
    auto* g = new ui::GroupBox(dono);
    g->Parent = pai;
    g->Name = nome;
    g->Caption = titulo;
    g->Align = alinhamento;
    if (alinhamento == ui::Align::alLeft || alinhamento == ui::Align::alRight)
        g->Width = tamanho;
    else if (tamanho)
        g->Height = tamanho;
    return g;
}

// One column of a grid built from a table, and whether it is typed into.
struct Coluna {
    // The dataset field, which is also the key for finding the column again through
    // ColumnByFieldName. Renaming a field here means renaming it in the later Soma and button
    // lookups too.
    const char* campo;
    const char* titulo;
    int largura;
    // Ends up in the column's Editing property. False blocks typing only: code can still fill the
    // field, as happens with RazaoSocial after a supplier is chosen.
    bool editavel;
};

// The XML dialogs' list, with the columns this screen lets the clerk type into.
template <size_t N>
ui::GridBandedTableView* Lista(ui::Component* dono, ui::Control* pai, ui::Grid*& grade, const std::string& nomeGrade,
                               const std::string& nomeVista, db::DataSource* fonte, const Coluna (&colunas)[N]) {
    // N is deduced from the array passed in, so adding a row to a column table is enough and no
    // count has to be kept in step.
    grade_xml::Coluna lista[N];
    // The last member is true for every column here; which ones accept typing is decided only
    // after the list is built, from editavel.
    for (size_t i = 0; i < N; ++i) lista[i] = {colunas[i].campo, colunas[i].titulo, colunas[i].largura, true};
    ui::GridBandedTableView* vista =
        grade_xml::Lista(dono, pai, grade, nomeGrade.c_str(), nomeVista.c_str(), fonte, lista, true);
    vista->ShowGroupByBox = false;
    // The lookup result is used without a null test. That holds because these columns were just
    // built from the same table, so each campo has its column.
    for (const Coluna& c : colunas) vista->ColumnByFieldName(c.campo)->Editing = c.editavel;
    return vista;
}

// Turns on the footer of the whole view and totals one column in it. The mask keeps at least one
// whole digit and two decimals, so a total of 0.5 reads as 0.50. The column must exist already, so
// call this after the grid's columns are built.
void Soma(ui::GridTableView* vista, const char* campo) {
    vista->ShowFooter = true;
    ui::GridColumn* c = vista->ColumnByFieldName(campo);
    c->FooterKind = ui::SummaryKind::skSum;
    c->FooterFormat = "###,###,###,##0.00";
}

using mapeamento_xml::Banda;
using mapeamento_xml::tBotao;
using mapeamento_xml::tBotaoF3;
using mapeamento_xml::tCaixa;
using mapeamento_xml::tCaixaSoLeitura;
using mapeamento_xml::tLista;
using mapeamento_xml::tMemo;
using mapeamento_xml::tSoLeitura;
using mapeamento_xml::tTexto;

// The twelve bands of the mapping grid and their columns, in order. tBotaoF3
// marks a button that F3 also fires; tBotao one that only a click does.
const Banda kBandas[] = {
    mapeamento_xml::kBandaItens,
    {"Material",
     {{"ProdutoPara", "Código", 70, tBotaoF3},
      {"DescricaoProdutoPara", "Descrição", 200, tSoLeitura},
      {"NotaRemessa", "Nota Remessa", 70, tBotao},
      {"UnidadeMaterial", "Und", 50, tBotao},
      {"QtdeCxPc", "Qtde Cx/Pç", 60, tTexto},
      {"QuantidadeCompra", "Qtde Compra", 70, tSoLeitura},
      {"FatorConversao", "Fator", 50, tSoLeitura},
      {"UnidadeEstoque", "Und Estoque", 60, tSoLeitura},
      {"QuantidadeConvertida", "Qtde Estoque", 70, tSoLeitura},
      {"AplicacaoDireta", "Aplicação Direta", 60, tCaixaSoLeitura},
      {"CodigoAlmoxarifado", "Almox", 50, tBotao},
      {"AgruparMaterial", "Agrupar Qtde*", 60, tCaixa}}},
    mapeamento_xml::kBandaCFOP,
    {"ICMS",
     {{"IcmsDe", "DE", 40, tSoLeitura},
      {"IcmsPara", "PARA", 50, tBotaoF3},
      {"AliquotaIcms", "Alíq.", 45, tTexto},
      {"ReducaoIcms", "% Redução", 60, tTexto}}},
    {"ICMS ST",
     {{"FORMATO_ICMS_ST_RETIDO", "Formato", 150, tLista},
      {"BASE_CALCULO_ICMS_ST_RETIDO", "Base Cálculo", 70, tTexto},
      {"ALIQUOTA_ICMS_ST_RETIDO", "Alíq.", 45, tTexto},
      {"ALIQUOTA_RED_ICMS_ST_RETIDO", "Alíq Red.", 55, tTexto},
      {"VALOR_ICMS_ST_RETIDO", "Valor", 60, tTexto}}},
    mapeamento_xml::kBandaIPI,
    mapeamento_xml::kBandaPISCOFINS,
    {"FCP - Fundo de Combate a Pobreza",
     {{"BASE_CALCULO_FCP_ST", "Base Cálculo FCP ST", 80, tTexto},
      {"ALIQUOTA_CALCULO_FCP_ST", "Alíq. FCP ST", 60, tTexto},
      {"VALOR_FCP_ST", "Valor FCP ST", 70, tTexto},
      {"BASE_CALCULO_FCP_ST_RET", "Base Cálculo FCP ST Ret", 90, tTexto},
      {"ALIQUOTA_CALCULO_FCP_ST_RET", "Alíq. FCP ST Ret", 70, tTexto},
      {"VALOR_FCP_ST_RET", "Valor FCP ST Ret", 80, tTexto}}},
    {"IBS e CBS",
     {{"CST_IBS_CBS", "CST", 40, tTexto},
      {"CCLASS_TRIB", "cClassTrib", 70, tTexto},
      {"BASE_CALCULO_IBS_CBS", "Base Cálculo", 70, tTexto},
      {"ID_CCLASSTRIB_IBS_CBS", "ID_CCLASSTRIB_IBS_CBS", 0, tTexto},
      {"VALOR_IBS", "VALOR_IBS", 0, tTexto}}},
    {"IBS para a UF",
     {{"ALIQUOTA_IBS_UF", "Alíq. IBS UF", 60, tTexto},
      {"PERC_DIFERIMENTO_IBS_UF", "Diferimento", 60, tTexto},
      {"VALOR_DIFERIMENTO_IBS_UF", "Vlr Diferimento", 70, tTexto},
      {"ALIQUOTA_REDUCAO_IBS_UF", " Redução", 55, tTexto},
      {"ALIQUOTA_EFETIVA_IBS_UF", "Alíq. Efetiva", 60, tTexto},
      {"VALOR_IBS_UF", "Vlr IBS UF", 60, tTexto}}},
    {"IBS para o Município",
     {{"ALIQUOTA_IBS_MUN", "Alíq. IBS Mun", 60, tTexto},
      {"PERC_DIFERIMENTO_IBS_MUN", "Diferimento", 60, tTexto},
      {"VALOR_DIFERIMENTO_IBS_MUN", "Vlr Diferimento", 70, tTexto},
      {"ALIQUOTA_REDUCAO_IBS_MUN", "Redução", 55, tTexto},
      {"ALIQUOTA_EFETIVA_IBS_MUN", "Alíq. Efetiva", 60, tTexto},
      {"VALOR_IBS_MUN", "Vlr IBS Mun", 60, tTexto}}},
    {"CBS",
     {{"ALIQUOTA_CBS", "Alíq. CBS", 55, tTexto},
      {"PERC_DIFERIMENTO_CBS", "Diferimento", 60, tTexto},
      {"VALOR_DIFERIMENTO_CBS", "Vlr Diferimento", 70, tTexto},
      {"ALIQUOTA_REDUCAO_CBS", "Redução", 55, tTexto},
      {"ALIQUOTA_EFETIVA_CBS", "Alíq. Efetiva", 60, tTexto},
      {"VALOR_CBS", "Vlr CBS", 60, tTexto}}},
};

// None of these columns accepts typing: the grid only shows the linked orders, and rows are meant
// to come and go through the + and - buttons beside it.
const Coluna kColunasOrdem[] = {{"ANO_ORDEM_COMPRA", "Ano", 40, false},
                                {"NUMERO_ORDEM_COMPRA", "Número", 70, false},
                                {"CODIGO_EMPENHO", "Conta Contábil", 80, false},
                                {"PRAZO_PAGAMENTO", "Prazo Pagamento", 120, false}};
const Coluna kColunasBO[] = {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 50, false},
                             {"DATA", "Data", 70, false},
                             {"SEQUENCIAL_PEDIDO", "Pedido", 60, false},
                             {"NF", "N.F.", 60, false},
                             {"TIPO_DEVOLUCAO", "Tipo Devolução", 80, false}};
const Coluna kColunasOcAnimais[] = {{"ID_ORDEM_COMPRA_GADO", "Ordem", 60, false},
                                    {"PECUARISTA", "Pecuarista", 140, false},
                                    {"PROPRIEDADE", "Propriedade", 100, false},
                                    {"VALOR_TOTAL", "Valor Total", 80, false}};
// The clerk types the supplier code, due date and value. RazaoSocial is locked because it follows
// from the code: RxMTitulosFornecedorValidate looks the name up and writes it. Rows that are
// advances are locked entirely, whatever is set here.
const Coluna kColunasTitulos[] = {{"Fornecedor", "Fornecedor", 70, true},
                                  {"RazaoSocial", "Razão Social", 200, false},
                                  {"DataVencimento", "Data Vencimento", 90, true},
                                  {"Valor", "Valor", 90, true},
                                  {"AdiantamentoDescricao", "Observação", 160, false}};
// Two columns share the title "Código", so tell them apart by field: the first belongs to the
// ledger account, the second to the cost object. Only the codes and the value are typed; the
// descriptions are display columns.
const Coluna kColunasDistribuicao[] = {{"CodigoContaContabil", "Código", 60, true},
                                       {"ContaContabil", "Conta Contábil", 180, false},
                                       {"CodigoObjetoCusto", "Código", 60, true},
                                       {"ObjetoCusto", "Objeto Custo", 160, false},
                                       {"Valor", "Valor", 80, true}};
// The requested widths add up to 645 while the group box starts at 460, mostly because of the 290
// given to the access key.
const Coluna kColunasDocumentos[] = {{"Mod", "Modelo", 45, false},        {"Nota", "Nota", 70, false},
                                     {"DataEmissao", "Data Emissão", 80, false}, {"especie", "Espécie", 50, false},
                                     {"serie", "Série", 40, false},       {"chaveacesso", "Chave Acesso", 290, false},
                                     {"tipo_doc", "Tipo Doc.", 70, false}};

}  // namespace

// Builds the header with fixed coordinates: three caption and value pairs at heights 8, 26 and 44,
// then the editors at 80 under their labels at 64. It must run before CriaGruposOpcionais, which
// places its groups inside the pnTopoDireito created here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaPainelDados() {
    Panel_Dados = Painel(this, this, "Panel_Dados", ui::Align::alTop, 128);
    // The category shows one of its four groups at a time: the right part is
    // as wide as the widest of them, so the header's own fields and the
    // DANFE button keep their place on a narrow screen.
    pnTopoDireito = Painel(this, Panel_Dados, "pnTopoDireito", ui::Align::alRight, 320);
    ui::Panel* p = Panel_Dados;
    Rotulo(this, p, "Label1", "Nota Entrada", 8, 8)->Font.Style = ui::fsBold;
    L_Documento = Rotulo(this, p, "L_Documento", "", 100, 8, 120);
    Rotulo(this, p, "Label2", "Remetente", 8, 26)->Font.Style = ui::fsBold;
    // This caption is also used as data: sbInserirTituloClick copies it into RazaoSocial of a new
    // instalment. Any prefix or decoration added to the text would end up in that row.
    L_Remetente = Rotulo(this, p, "L_Remetente", "", 100, 26, 420);
    Rotulo(this, p, "Label3", "Valor", 8, 44)->Font.Style = ui::fsBold;
    L_Valor = Rotulo(this, p, "L_Valor", "", 100, 44, 120);

    Rotulo(this, p, "Label4", "Data Emissão", 8, 64);
    edt_DataEmi = new ui::DateEdit(this);
    edt_DataEmi->Parent = p;
    edt_DataEmi->Name = "edt_DataEmi";
    edt_DataEmi->SetBounds(8, 80, 90, 21);
    Rotulo(this, p, "Label5", "Data Entrada", 106, 64);
    edt_Data = new ui::DateEdit(this);
    edt_Data->Parent = p;
    edt_Data->Name = "edt_Data";
    edt_Data->SetBounds(106, 80, 90, 21);
    Rotulo(this, p, "Label6", "Categoria de Entrada", 204, 64);
    edt_CategoriaEntrada = new TNumEdit(this);
    edt_CategoriaEntrada->Parent = p;
    edt_CategoriaEntrada->Name = "edt_CategoriaEntrada";
    // The category is a whole-number code, so no decimals are accepted.
    edt_CategoriaEntrada->Decimals = 0;
    edt_CategoriaEntrada->SetBounds(204, 80, 60, 21);
    b_Pesquisa = Botao(this, p, "b_Pesquisa", "Pesquisar categoria (F3)", 266, 79);
    b_Pesquisa->Caption = "...";
    b_Pesquisa->OnClick = [this](ui::Component* s) { b_PesquisaClick(s); };
    edt_CategoriaEntrada->OnExit = [this](ui::Component* s) { edt_CategoriaEntradaExit(s); };
    // The handler touches lbPreenchimento, which is created further down. The category must
    // therefore not be changed until this method has finished.
    edt_CategoriaEntrada->OnChange = [this](ui::Component*) { lbPreenchimento->Visible = PreenchimentoPendente(); };
    edt_CategoriaEntrada->SearchButton = b_Pesquisa;
    // A change of entry date goes to its own handler, not just to the reminder label, because the
    // date matters beyond the header: EscolhePaineis compares it with a configured start date.
    edt_Data->OnChange = [this](ui::Component*) { edt_DataPropertiesEditValueChanged(); };
    lblCategoria = Rotulo(this, p, "lblCategoria", "", 294, 84, 360);
    lblCategoria->Font.Style = ui::fsBold;
    // Explains the asterisk in the "Agrupar Qtde*" column title of the Material band; the two
    // texts belong together.
    Label8 = Rotulo(this, p, "Label8", "*Agrupar Qtde: Não somar a quantidade ao fazer a importação", 8, 106, 420);
    // Shares the row at height 44 with L_Valor, which spans 100 to 220, so starting at 300 keeps
    // them apart. It starts hidden and the category's OnChange shows or hides it according to
    // PreenchimentoPendente.
    lbPreenchimento = Rotulo(this, p, "lbPreenchimento",
                             "* Preencher a Data de Entrada e Categoria para os ítens serem exibidos", 300, 44, 360);
    lbPreenchimento->Font.Color = ui::clRed;
    lbPreenchimento->Visible = false;
    btnPreview = new ui::Button(this);
    btnPreview->Parent = p;
    btnPreview->Name = "btnPreview";
    btnPreview->Caption = "&DANFE";
    btnPreview->SetBounds(560, 6, 80, 25);
    btnPreview->OnClick = [this](ui::Component* s) { btnPreviewClick(s); };
}

// All four groups fill the same parent with alClient, so they would compete for the area if shown
// together. Each starts hidden, and EscolhePaineis later leaves just one of them visible.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaGruposOpcionais() {
    gbOrdemCompra = Grupo(this, pnTopoDireito, "gbOrdemCompra", "Ordem Compra", ui::Align::alClient, 0);
    gbOrdemCompra->Visible = false;
    // A strip 28 wide holds the 23-wide buttons placed at x 2, which end at 25. The other two
    // groups with a + and - pair repeat these numbers.
    ui::Panel* botoesOC = Painel(this, gbOrdemCompra, "pnlBotoesOC", ui::Align::alRight, 28);
    b_add_ordem = Botao(this, botoesOC, "b_add_ordem", "Adiciona registro ", 2, 4);
    b_add_ordem->Caption = "+";
    b_exclui_ordem = Botao(this, botoesOC, "b_exclui_ordem", "Exclui registro ", 2, 28);
    b_exclui_ordem->Caption = "-";
    // The .get() hands over a bare pointer while the form's member keeps the data source, so the
    // data sources have to exist before this method runs.
    view_OC = Lista(this, gbOrdemCompra, grdOrdemCompra, "grdOrdemCompra", "view_OC", DS_RxMemoryOrdemCompra.get(),
                    kColunasOrdem);
    // Stays disabled and invisible here, yet it is part of the purchase order state:
    // EscolhePaineis clears its lines together with the order table.
    Memo_OrdemCompra = new ui::Memo(this);
    Memo_OrdemCompra->Parent = gbOrdemCompra;
    Memo_OrdemCompra->Name = "Memo_OrdemCompra";
    Memo_OrdemCompra->Enabled = false;
    Memo_OrdemCompra->Visible = false;

    gbContratoDespesas = Grupo(this, pnTopoDireito, "gbContratoDespesas", "Contrato Despesas", ui::Align::alClient, 0);
    gbContratoDespesas->Visible = false;
    ui::GroupBox* g = gbContratoDespesas;
    Rotulo(this, g, "lblContrato", "Contrato", 8, 18);
    edtContrato = new ui::Edit(this);
    edtContrato->Parent = g;
    edtContrato->Name = "edtContrato";
    edtContrato->SetBounds(8, 34, 80, 21);
    btnContrato = Botao(this, g, "btnContrato", "Pesquisar contrato", 90, 33);
    btnContrato->Caption = "...";
    txtContrato = Rotulo(this, g, "txtContrato", "", 8, 100);
    Rotulo(this, g, "lblParcela", "Parcela", 120, 18);
    edtParcela = new ui::Edit(this);
    edtParcela->Parent = g;
    edtParcela->Name = "edtParcela";
    edtParcela->SetBounds(120, 34, 50, 21);
    btnParcela = Botao(this, g, "btnParcela", "Pesquisar parcela", 172, 33);
    btnParcela->Caption = "...";
    Rotulo(this, g, "lblValorContrato", "Valor", 8, 60);
    edtValorContrato = new ui::Edit(this);
    edtValorContrato->Parent = g;
    edtValorContrato->Name = "edtValorContrato";
    // The contract's value is shown, not typed; only code fills this edit.
    edtValorContrato->ReadOnly = true;
    edtValorContrato->SetBounds(8, 76, 100, 21);
    Rotulo(this, g, "lblVencimento", "Vencimento", 120, 60);
    edtDataVencimento = new ui::DateEdit(this);
    edtDataVencimento->Parent = g;
    edtDataVencimento->Name = "edtDataVencimento";
    edtDataVencimento->SetBounds(120, 76, 90, 21);

    gbBoletimOcorrencia = Grupo(this, pnTopoDireito, "gbBoletimOcorrencia", "Boletim Ocorrência", ui::Align::alClient, 0);
    gbBoletimOcorrencia->Visible = false;
    ui::Panel* botoesBO = Painel(this, gbBoletimOcorrencia, "pnlBotoesBO", ui::Align::alRight, 28);
    btnAdicionaBO = Botao(this, botoesBO, "btnAdicionaBO", "Adiciona registro ", 2, 4);
    btnAdicionaBO->Caption = "+";
    btnExcluiBO = Botao(this, botoesBO, "btnExcluiBO", "Exclui registro ", 2, 28);
    btnExcluiBO->Caption = "-";
    // Docked under the grid with its two choices side by side. Its visibility is separate from the
    // group's: EscolhePaineis can show the occurrence group and still hide this rule when the
    // entry date is too early.
    cxDB_RegraFinanceira = new ui::RadioGroup(this);
    cxDB_RegraFinanceira->Parent = gbBoletimOcorrencia;
    cxDB_RegraFinanceira->Name = "cxDB_RegraFinanceira";
    cxDB_RegraFinanceira->Caption = "Regra Financeira";
    cxDB_RegraFinanceira->Align = ui::Align::alBottom;
    cxDB_RegraFinanceira->Height = 40;
    cxDB_RegraFinanceira->Columns = 2;
    // The order of these items gives their index, 0 for Reembolso and 1 for Compensação, so
    // swapping them would change what a stored or compared index means.
    cxDB_RegraFinanceira->Items.Add("Reembolso");
    cxDB_RegraFinanceira->Items.Add("Compensação");
    view_BoletimOcorrencia = Lista(this, gbBoletimOcorrencia, grdBoletimOcorrencia, "grdBoletimOcorrencia",
                                   "view_BoletimOcorrencia", DS_RxMemoryBO.get(), kColunasBO);

    gbOrdemCompraAnimais =
        Grupo(this, pnTopoDireito, "gbOrdemCompraAnimais", "Ordem Compra Animais", ui::Align::alClient, 0);
    gbOrdemCompraAnimais->Visible = false;
    ui::Panel* botoesOA = Painel(this, gbOrdemCompraAnimais, "pnlBotoesOcAnimais", ui::Align::alRight, 28);
    btnAdicionaOcAnimais = Botao(this, botoesOA, "btnAdicionaOcAnimais", "Adiciona registro ", 2, 4);
    btnAdicionaOcAnimais->Caption = "+";
    btnExcluiOcAnimais = Botao(this, botoesOA, "btnExcluiOcAnimais", "Exclui registro ", 2, 28);
    btnExcluiOcAnimais->Caption = "-";
    view_OrdCompAnimais = Lista(this, gbOrdemCompraAnimais, grdOrdCompAnimais, "grdOrdCompAnimais",
                                "view_OrdCompAnimais", DS_RxMemoryOcAnimais.get(), kColunasOcAnimais);
}

// Builds everything below the header. It must run before CriaGradeMapeamento, which puts its grid
// in Panel3 and wires the two buttons of Panel6. PopupMenu2 and its items must exist already, as
// they are attached to the instalment grid here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaAreaCliente() {
    // With alNone the panel floats over the aligned ones instead of taking space from them, so its
    // place and size come from SetBounds rather than from the 0 passed here.
    pnlGerandoNota = Painel(this, this, "pnlGerandoNota", ui::Align::alNone, 0);
    pnlGerandoNota->Caption = "Aguarde, criando nota!";
    pnlGerandoNota->SetBounds(480, 320, 320, 60);
    pnlGerandoNota->Visible = false;

    pnlVencimentos = Painel(this, this, "pnlVencimentos", ui::Align::alClient, 0);
    Panel3 = Painel(this, pnlVencimentos, "Panel3", ui::Align::alTop, 262);
    Panel6 = Painel(this, Panel3, "Panel6", ui::Align::alRight, 30);
    btn_ExportaExcelNotaEntrada = Botao(this, Panel6, "btn_ExportaExcelNotaEntrada", "Exportar para Excel", 3, 4);
    btn_ExportaExcelNotaEntrada->Caption = "XLS";
    btnVisualizaRegrasImpostos = Botao(this, Panel6, "btnVisualizaRegrasImpostos", "Visualizar Regras de Impostos", 3, 30);
    btnVisualizaRegrasImpostos->Caption = "R";
    // Aligned to the top after Panel3, so it sits under that panel, and dragging it shares the
    // height between the mapping grid and the lower groups.
    Splitter1 = new ui::Splitter(this);
    Splitter1->Parent = pnlVencimentos;
    Splitter1->Name = "Splitter1";
    Splitter1->Align = ui::Align::alTop;
    Splitter1->Height = 4;

    // The lower area is split in three: instalments 460 wide on the left, referenced documents 460
    // on the right, and the cost distribution in what is left. On a client width of 1280 that
    // leaves about 360 for the middle.
    pnlInferior = Painel(this, pnlVencimentos, "pnlInferior", ui::Align::alClient, 0);
    grpDocReferenciados =
        Grupo(this, pnlInferior, "grpDocReferenciados", "Documentos Referenciados", ui::Align::alRight, 460);
    // The two red warnings are separate 20-high strips at the bottom, both hidden at first, so
    // either one can be shown without the other.
    pnlDocRefNaoEncontradoSaida = Painel(this, grpDocReferenciados, "pnlDocRefNaoEncontradoSaida", ui::Align::alBottom, 20);
    pnlDocRefNaoEncontradoSaida->Caption = "Documento referenciado como Nota de Saída não autorizado.";
    pnlDocRefNaoEncontradoSaida->Font.Color = ui::clRed;
    pnlDocRefNaoEncontradoSaida->Visible = false;
    pnlDocRefNaoEncontrado = Painel(this, grpDocReferenciados, "pnlDocRefNaoEncontrado", ui::Align::alBottom, 20);
    lblDocRefNaoEncontrado = Rotulo(this, pnlDocRefNaoEncontrado, "lblDocRefNaoEncontrado",
                                    "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não "
                                    "está fechada",
                                    4, 3, 450);
    lblDocRefNaoEncontrado->Font.Color = ui::clRed;
    pnlDocRefNaoEncontrado->Visible = false;
    cxGridDBTableView1 = Lista(this, grpDocReferenciados, cxGridDocReferenciados, "cxGridDocReferenciados",
                               "cxGridDBTableView1", DS_RxMemoryDocRelacionados.get(), kColunasDocumentos);
    // Locks the view as a whole, on top of the per-column setting, so marking a column of
    // kColunasDocumentos as editable would not be enough to allow typing.
    cxGridDBTableView1->Editing = false;
    cxGridDBTableView1->OnCustomDrawCell = [this](ui::GridTableView* s, ui::Canvas& c, ui::CellViewInfo& i, bool& d) {
        cxGridDBTableView1CustomDrawCell(s, c, i, d);
    };

    grpTituloPagar = Grupo(this, pnlInferior, "grpTituloPagar", "Títulos a Pagar", ui::Align::alLeft, 460);
    pTituloPagar = Painel(this, grpTituloPagar, "pTituloPagar", ui::Align::alRight, 28);
    pTituloPagar->Visible = false;
    sbInserirTitulo = Botao(this, pTituloPagar, "sbInserirTitulo", "Inclui Titulo", 2, 4);
    sbInserirTitulo->Caption = "+";
    sbExcluirTitulo = Botao(this, pTituloPagar, "sbExcluirTitulo", "Exclui Titulo", 2, 28);
    sbExcluirTitulo->Caption = "-";
    view_Titulos =
        Lista(this, grpTituloPagar, grdTitulos, "grdTitulos", "view_Titulos", DS_RxMTitulos.get(), kColunasTitulos);
    Soma(view_Titulos, "Valor");
    ui::GridColumn* fornecedor = view_Titulos->ColumnByFieldName("Fornecedor");
    fornecedor->Properties.Kind = ui::EditKind::ButtonEdit;
    // Adds one default button to the cell editor. It is the thing the clerk clicks to reach
    // FornecedorTituloButtonClick; typing the code directly remains possible.
    fornecedor->Properties.Buttons.push_back({});
    fornecedor->Properties.OnButtonClick = [this](ui::Component*, int) { FornecedorTituloButtonClick(); };
    // The supplier's advances are deducted as they are: not typed over.
    static ui::EditProperties somenteLeitura = [] {
        ui::EditProperties p;
        p.ReadOnly = true;
        return p;
    }();
    // Every column gets the handler, since the whole row of an advance has to be locked and not
    // only its value.
    for (int i = 0; i < view_Titulos->ColumnCount(); ++i)
        view_Titulos->Columns(i)->OnGetProperties = [this](ui::GridColumn*, int registro, ui::EditProperties*& p) {
            // The grid may ask about a row other than the current one, so the flag is read by row
            // index instead of from the current record. For ordinary rows p is left untouched and
            // the column's own editor stays, including the supplier button. somenteLeitura is
            // static because its address is handed out long after this method has returned.
            if (RxMTitulos->ValueAt(registro, RxMTitulos->FieldByName("Adiantamento")).AsInteger() == 1)
                p = &somenteLeitura;
        };
    view_Titulos->OnCustomDrawCell = [this](ui::GridTableView*, ui::Canvas& c, ui::CellViewInfo& i, bool&) {
        // The colour is set afresh for each cell, so the blue of an advance cannot carry over to
        // the next one drawn. Selected cells get the normal window background, which keeps the
        // blue readable.
        c.Font.Color = ui::clWindowText;
        if (i.Selected) c.Brush.Color = ui::clWindow;
        const int r = i.GridRecord.RecordIndex;
        // A negative index means the cell has no data record behind it. The test comes first so
        // that ValueAt is not called with such an index.
        if (r >= 0 && RxMTitulos->ValueAt(r, RxMTitulos->FieldByName("Adiantamento")).AsInteger() == 1)
            c.Font.Color = ui::clBlue;
    };
    grdTitulos->PopupMenu = PopupMenu2;
    Modifica1->Visible = false;
    // The menu items press the buttons instead of repeating their work, so both ways run the same
    // handler. The button's OnClick is assigned two lines below, which is fine because it is
    // looked up when the menu item is used.
    Adiciona1->OnClick = [this](ui::Component*) { sbInserirTitulo->Click(); };
    Exclui1->OnClick = [this](ui::Component*) { sbExcluirTitulo->Click(); };
    sbInserirTitulo->OnClick = [this](ui::Component* s) { sbInserirTituloClick(s); };
    sbExcluirTitulo->OnClick = [this](ui::Component* s) { sbExcluirTituloClick(s); };

    GBDistribuicao = Grupo(this, pnlInferior, "GBDistribuicao", "Distribuição Financeira", ui::Align::alClient, 0);
    GBDistribuicao->Visible = false;
    ui::Panel* botoesD = Painel(this, GBDistribuicao, "pnlBotoesDistribuicao", ui::Align::alRight, 28);
    BIncluirDistribuicao = Botao(this, botoesD, "BIncluirDistribuicao", "Inclui Distribuição Financeira", 2, 4);
    BIncluirDistribuicao->Caption = "+";
    BExcluirDistribuicao = Botao(this, botoesD, "BExcluirDistribuicao", "Exclui Distribuição Financeira", 2, 28);
    BExcluirDistribuicao->Caption = "-";
    view_Distribuicao = Lista(this, GBDistribuicao, grdDistribuicao, "grdDistribuicao", "view_Distribuicao",
                              DS_RxMDistribuicaoCusto.get(), kColunasDistribuicao);
    Soma(view_Distribuicao, "Valor");
    // Gives both code columns one button each for a search. The names must match fields in
    // kColunasDistribuicao, because the lookup result is used directly.
    for (const char* c : {"CodigoContaContabil", "CodigoObjetoCusto"}) {
        view_Distribuicao->ColumnByFieldName(c)->Properties.Kind = ui::EditKind::ButtonEdit;
        view_Distribuicao->ColumnByFieldName(c)->Properties.Buttons.push_back({});
    }
}

// Builds the grid in a fixed order: view, data source, bands, then footer and handlers, as the
// last two look columns up by field and need them in place. Panel3 and the export and tax rule
// buttons come from CriaAreaCliente, so that method goes first.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaGradeMapeamento() {
    cxGrid1 = new ui::Grid(this);
    cxGrid1->Parent = Panel3;
    cxGrid1->Name = "cxGrid1";
    cxGrid1->Align = ui::Align::alClient;
    auto* v = new ui::GridBandedTableView(this);
    cxGrid1DBBandedTableView1 = v;
    v->Name = "cxGrid1DBBandedTableView1";
    v->DataSource = DS_RxMemoryData.get();
    // The clerk may edit the rows but not add or remove any, so the grid keeps one row for each
    // record loaded into RxMemoryData.
    v->Inserting = false;
    v->Deleting = false;
    v->ShowGroupByBox = false;
    cxGrid1->ActiveView = v;
    // The closing list pairs stored values with the text shown: null appears blank, 1 as "ICMS
    // Retido por ST" and 2 as the tax settled on entry. The numbers are given as doubles.
    mapeamento_xml::MontaBandas(v, kBandas, "cxGrid1DBBandedTableView1Column",
                                {{rtl::Null(), ""},
                                 {rtl::Variant(1.0), "ICMS Retido por ST"},
                                 {rtl::Variant(2.0), "ICMS/ST Apurado no Momento da Entrada no Estabelecimento"}});
    Soma(v, "ProdutoValorLiquido");

    // Attaches an action to a column's button, dropping the sender and button index the grid
    // passes. The action is copied into the handler, so it outlives this method. The field must
    // belong to one of the bands, since the column is used without a null test.
    auto botao = [this](const char* campo, std::function<void()> acao) {
        ColunaMapeamento(campo)->Properties.OnButtonClick = [acao](ui::Component*, int) { acao(); };
    };
    botao("ProdutoPara", [this] { cxGrid1DBBandedTableView1Column2PropertiesButtonClick(cxGrid1, 0); });
    // One method serves the four tax columns. The number selects the kind of search and the field
    // name says which column it concerns, so the two must stay paired: 1 CFOP, 2 ICMS, 3 IPI, 4
    // COFINS.
    botao("CfopPara", [this] { ParaPropertiesButtonClick(1, "CfopPara"); });
    botao("IcmsPara", [this] { ParaPropertiesButtonClick(2, "IcmsPara"); });
    botao("IpiPara", [this] { ParaPropertiesButtonClick(3, "IpiPara"); });
    botao("CofinsPara", [this] { ParaPropertiesButtonClick(4, "CofinsPara"); });
    botao("NotaRemessa", [this] { cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick(cxGrid1, 0); });
    // A material typed into the grid refreshes every row's material.
    ColunaMapeamento("ProdutoPara")->Properties.OnEditValueChanged = [this](ui::Component*) {
        // Blank text, including one made of spaces only, is skipped, so clearing a material code
        // does not set off the refresh of all rows.
        if (!rtl::Trim(RxMemoryData->FieldByName("ProdutoPara").AsString()).empty()) AtualizaMateriaisGrid();
    };
    botao("CodigoAlmoxarifado", [this] { cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(); });
    botao("UnidadeMaterial", [this] { cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(); });
    btn_ExportaExcelNotaEntrada->OnClick = [this](ui::Component*) { btn_ExportaExcelNotaEntradaClick(); };
    btnVisualizaRegrasImpostos->OnClick = [this](ui::Component*) { btnVisualizaRegrasImpostosClick(); };
    // The key is passed on by reference, so the handler can change it and not merely read it.
    cxGrid1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
        cxGrid1DBBandedTableView1EditKeyDown(key);
    };
}

// Finds a mapping column by field, remembering each hit: the first request for "CfopPara" searches
// the view, later ones come from the map. Returns null for an unknown field. The stored pointers
// are good only as long as the view keeps its columns, so rebuilding the bands would require
// emptying the map.
ui::GridColumn* TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ColunaMapeamento(std::string_view Campo) const {
    if (auto it = colunasMapeamento_.find(Campo); it != colunasMapeamento_.end()) return it->second;
    ui::GridColumn* c = cxGrid1DBBandedTableView1->ColumnByFieldName(std::string(Campo));
    // Only hits are stored. A field asked for before its column exists gives null then, but is
    // still found once the column has been built.
    if (c) colunasMapeamento_.emplace(Campo, c);
    return c;
}

}  // namespace korva
