// The bank's record dialog: its form, the head panel's lookup and locks,
// the financial products, the bar-code types with their delete and copy,
// the cheque position buttons and the statement-mapping rows.
#include "banking/U_Banco_Detalhe.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "banking/U_Banco.h"
#include "banking/U_Banco_Detalhe_Extrato_Bancario.h"
#include "banking/U_Copia_Config_Boleto.h"
#include "banking/U_Detalhe_Banco_Cheque.h"
#include "banking/U_TipoCodBar.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

// Builds the record dialog of one bank and drives its child lists. The bank's fields are bound to
// the data source of the register's list, while the bar-code types, statement mappings and
// financial products have queries of their own, keyed by the bank's code. They are reopened when
// the dialog is shown and again when a save has changed that code. Most commands that touch a
// child list first save the bank through GravaBancoAntesDoFilho. The two child dialogs are created
// in FormCreate and freed before the data sources they read.
TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

namespace {

// The key of KORVA.CLAUSULA_IN under which the product search finds the bank.
constexpr int kChaveBancoProduto = 3466;

// The combo box accepts only these entries, so the default given to a new bank, "CNAB 240", has to
// stay among them.
const char* const kLeiautes[] = {"CNAB 240", "CNAB 320", "CNAB 400", "CNAB 500", "CNAB 600"};

// Read-only with whole-row selection: the grid serves to pick a row, and the buttons beside it do
// the changes.
ui::DBGrid* Grade(ui::Component* owner, ui::Control* pai, const std::string& nome, db::DataSource* fonte, int left,
                  int top, int width, int height, std::initializer_list<desenho::Coluna> colunas) {
    auto* g = new ui::DBGrid(owner);
    g->Parent = pai;
    g->Name = nome;
    g->SetBounds(left, top, width, height);
    g->DataSource = fonte;
    g->ReadOnly = true;
    g->Options = ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                 ui::dgRowSelect | ui::dgAlwaysShowSelection;
    // The columns appear in the order of the list given.
    for (const desenho::Coluna& c : colunas) g->AddColumn(c.campo, c.titulo, c.largura);
    return g;
}

// A child list of the bank: its query, with the cached updates of the
// statements given (null: the list never does it), under the names the
// handlers know.
struct ListaFilha {
    // The entries below are filled by position, so a statement that a list lacks still needs its
    // nullptr, as the change statement of the products does.
    const char* consulta;
    // Must contain the parameter :CODIGO_BANCO, which ReabreFilhos sets on every child query.
    // Where the text starts with a "--" marker, the line break after it is needed, or the rest of
    // the statement would be part of the comment.
    const char* select;
    // The name of the update component, not a statement.
    const char* gravacao;
    const char* insercao;
    const char* alteracao;
    const char* exclusao;
};

// Creates the query closed: it has no bank yet, and ReabreFilhos opens it once the dialog is
// shown. The update object and the data source belong to the caller and are filled in here, so
// both have to outlive the query.
db::Query* MontaListaFilha(ui::Component* owner, const ListaFilha& lista, db::UpdateSql& gravacao,
                           std::unique_ptr<db::DataSource>& fonte) {
    db::Query* q = desenho::ConsultaGravavel(owner, lista.consulta, lista.select, gravacao, fonte);
    gravacao.Name = lista.gravacao;
    // Only the statements that exist are set; for a null one the update object keeps what it had.
    if (lista.insercao) gravacao.InsertSQL.SetText(lista.insercao);
    if (lista.alteracao) gravacao.ModifySQL.SetText(lista.alteracao);
    if (lista.exclusao) gravacao.DeleteSQL.SetText(lista.exclusao);
    return q;
}

// The bank's bar-code types.
const ListaFilha kTiposCodBar = {
    "Q_TipoCodBar",
    "SELECT --PRG# 3467\n"
    "       ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO\n"
    "  FROM KORVA_FIN.TIPO_CODBAR\n"
    " WHERE CODIGO_BANCO = :CODIGO_BANCO\n"
    " ORDER BY ID_TIPO_CODBAR",
    "Upd_TipoCodBar",
    "INSERT --PRG# 3467\n"
    "  INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
    "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)",
    "UPDATE --PRG# 3467\n"
    "  KORVA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
    "       DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO\n"
    " WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR",
    "DELETE --PRG# 3467\n"
    "  FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"};

// The statement histories the bank's statement lines map to.
const ListaFilha kHistoricosExtrato = {
    "Q_HistConcBanco",
    "SELECT /*PRG# 3467*/ H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE,\n"
    "       H.CODIGO_HISTORICO_BANCARIO, HC.DESCRICAO DESC_HIST_CRE,\n"
    "       H.CODIGO_HISTORICO_BANCARIO_DEB, HD.DESCRICAO DESC_HIST_DEB,\n"
    "       H.FORMA_BUSCA_HIST_BANCARIO, H.ATUALIZA_EXTRATO\n"
    "  FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO H\n"
    "  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO HC ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO\n"
    "  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO HD ON HD.CODIGO_HISTORICO_BANCARIO = "
    "H.CODIGO_HISTORICO_BANCARIO_DEB\n"
    " WHERE H.CODIGO_BANCO = :CODIGO_BANCO\n"
    " ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO",
    "Upd_HistConcBanco",
    "INSERT INTO KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,\n"
    "       HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB,\n"
    "       FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO)\n"
    "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,\n"
    "        :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :FORMA_BUSCA_HIST_BANCARIO,\n"
    "        :ATUALIZA_EXTRATO)",
    "UPDATE KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
    "   SET ID_HISTOR_CONCILIACAO_EXTRATO = :ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO = :CODIGO_BANCO,\n"
    "       HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,\n"
    "       CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
    "       CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,\n"
    "       FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO\n"
    " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO",
    "DELETE FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
    " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"};

// The financial products the bank offers; a row is added or removed, never changed.
const ListaFilha kProdutosFinanceiros = {
    "Q_ProdutoFinanceiro",
    "SELECT BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO\n"
    "  FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
    "  JOIN KORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO\n"
    " WHERE BP.CODIGO_BANCO = :CODIGO_BANCO\n"
    " ORDER BY BP.ID_PRODUTO_FINANCEIRO",
    "Upd_BancoProdutoFinanceiro",
    "INSERT INTO KORVA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO,\n"
    "       CODIGO_BANCO)\n"
    "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)",
    nullptr,
    "DELETE FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO\n"
    " WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"};

// The buttons of a child list, stacked right of its grid.
ui::SpeedButton* BotaoLista(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                            int ordem) {
    // Steps of 32 pixels for buttons 25 high leave a gap of 7: order 0 sits at 16, order 1 at 48
    // and order 3 at 112.
    return desenho::Botao(owner, pai, nome, texto, "", 672, 16 + 32 * ordem, 90, 25);
}

// A menu item that presses its button, only while the button may be pressed.
ui::MenuItem* ItemQuePressiona(ui::PopupMenu* menu, const std::string& nome, const std::string& texto,
                               const char* atalho, ui::SpeedButton* botao) {
    // A null shortcut becomes 0, meaning none, since the text conversion needs a string.
    ui::MenuItem* item = menu->AddItem(nome, texto, atalho ? ui::TextToShortCut(atalho) : 0);
    // The button's pointer is copied into the handler, so the button has to live as long as the
    // menu.
    item->OnClick = [botao](ui::Component*) {
        // The menu item and its shortcut stay active when the button is disabled or hidden, so the
        // state is tested here.
        if (botao->Enabled() && botao->Visible()) botao->Click();
    };
    return item;
}

// The descriptions of the statement grid's coded columns.
void DescreveColunasExtrato(db::Dataset& d) {
    // FindField gives null for a column that is absent, and the description is then skipped
    // instead of failing.
    if (db::Field* f = d.FindField("FORMA_BUSCA_HIST_BANCARIO"))
        f->OnGetText = [](db::Field& campo, std::string& texto, bool) {
            // Changes only the text shown. Null gives an empty cell, 1 the "starts with" text, and
            // every other value the "exact" text, so the 0 of a new row reads "Texto Exato".
            texto = campo.IsNull() ? "" : campo.AsInteger() == 1 ? "Texto Iniciado Por" : "Texto Exato";
        };
    if (db::Field* f = d.FindField("ATUALIZA_EXTRATO"))
        f->OnGetText = [](db::Field& campo, std::string& texto, bool) {
            // Read in the same way: null is blank, 1 is "Sim" and anything else is "Não".
            texto = campo.IsNull() ? "" : campo.AsInteger() == 1 ? "Sim" : "Não";
        };
}

// The current row of a dataset again after it was reopened, when it remains.
struct LembraLinha {
    // A reference, so the dataset must outlive this object.
    db::Dataset& dados;
    std::string chave;
    rtl::Variant valor;
    // The key is read now, while the dataset still stands on the row. A closed or empty dataset
    // has no current row to read, and null is remembered instead.
    LembraLinha(db::Dataset& d, const std::string& c)
        : dados(d), chave(c), valor(d.Active() && !d.IsEmpty() ? d.FieldByName(c).Value() : rtl::Null()) {}
    // To be called after the reopening. With nothing remembered it leaves the position alone, and
    // when the row has gone the search simply finds no match.
    void Volta() {
        if (!valor.IsNull()) dados.Locate(chave, valor);
    }
};

}  // namespace

// Builds the pages first and connects the events at the end, when the controls and queries they
// refer to exist. The bank's data source is kept in dsBanco_ for the cheque dialogs, which are
// created later. No query is opened here.
TF_Banco_Detalhe::TF_Banco_Detalhe(ui::Component* owner, db::DataSource* DS_Banco)
    : TF_DetailGrid2(owner), dsBanco_(DS_Banco) {
    Name = "F_Banco_Detalhe";
    Caption = "Detalhes do Banco";
    SetBounds(0, 0, 800, 520);

    // ---- head panel
    Panel1 = new ui::Panel(this);
    Panel1->Parent = this;
    Panel1->Name = "Panel1";
    Panel1->Caption = "";
    Panel1->Align = ui::Align::alTop;
    Panel1->SetBounds(0, 37, 800, 64);
    Panel1->BevelOuter = ui::BevelCut::bvNone;
    DBEdit1 = desenho::CampoRotulado(this, Panel1, "DBEdit1", "Banco", DS_Banco, "CODIGO_BANCO", 12, 6, 60);
    DBEdit2 = desenho::CampoRotulado(this, Panel1, "DBEdit2", "Nome", DS_Banco, "NOME", 80, 6, 260);
    DBEdit3 = desenho::CampoRotulado(this, Panel1, "DBEdit3", "Página Web", DS_Banco, "HOME_PAGE", 348, 6, 200);
    DBCheckBox1 = desenho::Marca(this, Panel1, "DBCheckBox1", "Banco Correspondente", DS_Banco, "BANCO_CORRESPONDENTE",
                                 600, 24, 170);
    desenho::OrdemTab({DBEdit1, DBEdit2, DBEdit3, DBCheckBox1});

    PageControl1 = new ui::PageControl(this);
    PageControl1->Parent = this;
    PageControl1->Name = "PageControl1";
    PageControl1->Align = ui::Align::alClient;
    PageControl1->SetBounds(0, 101, 800, 419);
    // The four controls of the head panel come first, so the pages follow as the fifth stop.
    PageControl1->TabOrder = 4;

    // ---- "Pagamento Eletrônico"
    TabSheet1 = desenho::Aba(this, PageControl1, "TabSheet1", "Pagamento Eletrônico");
    DBEdit4 = desenho::CampoRotulado(this, TabSheet1, "DBEdit4", "Gera Remessa", DS_Banco,
                                     "REMESSA_PAGAMENTO_ELETRONICO", 16, 12, 420);
    DBEdit4->CharCase = ui::CharCase::ecLowerCase;
    DBEdit5 = desenho::CampoRotulado(this, TabSheet1, "DBEdit5", "Processa Retorno", DS_Banco,
                                     "RETORNO_PAGAMENTO_ELETRONICO", 16, 56, 420);
    DBEdit5->CharCase = ui::CharCase::ecLowerCase;
    desenho::Rotulo(this, TabSheet1, "lblLeiaute", "Leiaute", 16, 100);
    DBComboBox1 = new ui::DBComboBox(this);
    DBComboBox1->Parent = TabSheet1;
    DBComboBox1->Name = "DBComboBox1";
    DBComboBox1->SetBounds(16, 116, 120, 21);
    // A pure drop-down: the user can choose a layout but not type one.
    DBComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* l : kLeiautes) DBComboBox1->Items.Add(l);
    DBComboBox1->DataSource = DS_Banco;
    DBComboBox1->DataField = "LEIAUTE_PAGFOR";
    edtCodigoISPB =
        desenho::CampoRotulado(this, TabSheet1, "edtCodigoISPB", "Codigo ISPB", DS_Banco, "CODIGO_ISPB", 152, 100, 100);
    DBEdit6 = desenho::CampoRotulado(this, TabSheet1, "DBEdit6", "Versão Layout Arquivo", DS_Banco,
                                     "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 16, 144, 150);
    DBEdit6->MaxLength = 3;
    DBEdit7 = desenho::CampoRotulado(this, TabSheet1, "DBEdit7", "Versão Layout Lote", DS_Banco,
                                     "VERSAO_LEIAUTE_LOTE_PAGFOR", 184, 144, 150);
    DBEdit7->MaxLength = 3;
    DBEdit8 = desenho::CampoRotulado(this, TabSheet1, "DBEdit8", "Densidade Gravação Remessa", DS_Banco,
                                     "DENSIDADE_GRAVACAO_PAGFOR", 16, 188, 150);
    DBEdit8->MaxLength = 5;
    DBEdit9 = desenho::CampoRotulado(this, TabSheet1, "DBEdit9", "Número Inícial Remessa", DS_Banco,
                                     "NUMERO_INICIAL_REMESSA_PAGFOR", 184, 188, 150);
    DBEdit9->MaxLength = 5;
    DBEdit9->CharCase = ui::CharCase::ecUpperCase;

    // ---- "Cheque": a cheque drawn with a button where each item is printed
    TabSheet2 = desenho::Aba(this, PageControl1, "TabSheet2", "Cheque");
    pnlCheque = new ui::Panel(this);
    pnlCheque->Parent = TabSheet2;
    pnlCheque->Name = "pnlCheque";
    pnlCheque->Caption = "";
    pnlCheque->SetBounds(16, 12, 756, 250);
    pnlCheque->Color = ui::clCream;
    pnlCheque->BevelOuter = ui::BevelCut::bvLowered;
    b_valor = desenho::Botao(this, pnlCheque, "b_valor", "&R$ 1.234,78", "", 600, 12, 130, 25);
    desenho::Rotulo(this, pnlCheque, "lblPague", "Pague por este cheque", 12, 56);
    b_extenso1 = desenho::Botao(this, pnlCheque, "b_extenso1",
                                "(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", "", 160, 50, 570, 25);
    // The 81 asterisks fill up the rest of the line, in the way an amount in words is closed on a
    // cheque.
    b_extenso2 =
        desenho::Botao(this, pnlCheque, "b_extenso2", "&Oito Centavos)" + std::string(81, '*'), "", 12, 84, 718, 25);
    desenho::Rotulo(this, pnlCheque, "lblNominal", "Nominal a", 12, 124);
    b_nominal = desenho::Botao(this, pnlCheque, "b_nominal", "No&me da Empresa", "", 90, 118, 300, 25);
    b_cidade = desenho::Botao(this, pnlCheque, "b_cidade", "C&idade, Dia de Mês ", "", 410, 156, 220, 25);
    b_ano = desenho::Botao(this, pnlCheque, "b_ano", "&Ano", "", 640, 156, 90, 25);
    btVencimento = desenho::Botao(this, pnlCheque, "btVencimento", "&Vencimento", "", 12, 156, 120, 25);
    auto* linhaAssinatura = new ui::Shape(this);
    linhaAssinatura->Parent = pnlCheque;
    linhaAssinatura->Name = "shpAssinatura";
    linhaAssinatura->SetBounds(480, 212, 250, 1);
    desenho::Rotulo(this, pnlCheque, "lblAssinatura", "Assinatura", 570, 218);
    DBEdit10 = desenho::CampoRotulado(this, TabSheet2, "DBEdit10", "Quantidade Linhas", DS_Banco, "QUANTIDADE_LINHAS",
                                      16, 272, 120);
    DBEdit11 = desenho::CampoRotulado(this, TabSheet2, "DBEdit11", "Largura", DS_Banco, "LARGURA", 152, 272, 120);
    DBEdit12 = desenho::CampoRotulado(this, TabSheet2, "DBEdit12", "Digito Impressora", DS_Banco,
                                      "DIGITO_IMPRESSORA_CHEQUE", 288, 272, 120);
    DBEdit13 = desenho::CampoRotulado(this, TabSheet2, "DBEdit13", "Quantidade Cheques", DS_Banco, "QUANTIDADE_CHEQUES",
                                      424, 272, 120);

    // ---- "Tipos de Códigos de Barra"
    TabSheet3 = desenho::Aba(this, PageControl1, "TabSheet3", "Tipos de Códigos de Barra");
    // Fills DS_TipoCodBar, which the grid on the next line takes, so the two cannot be swapped.
    // The other two lists are built in the same order.
    Q_TipoCodBar = MontaListaFilha(this, kTiposCodBar, Upd_TipoCodBar, DS_TipoCodBar);
    DBGrid1 = Grade(this, TabSheet3, "DBGrid1", DS_TipoCodBar.get(), 16, 16, 640, 300,
                     {{"ID_TIPO_CODBAR", "Código", 70}, {"DESCRICAO", "Descrição", 520}});
    Shape1 = new ui::Shape(this);
    Shape1->Parent = TabSheet3;
    Shape1->Name = "Shape1";
    Shape1->SetBounds(16, 328, 14, 14);
    Shape1->BrushColor = ui::clNavy;
    lblPadrao = desenho::Rotulo(this, TabSheet3, "lblPadrao", "Código de Barra Padrão", 36, 329);
    bt_AdicionaTpCodBar = BotaoLista(this, TabSheet3, "bt_AdicionaTpCodBar", "Adiciona", 0);
    bt_ModificaTpCodBar = BotaoLista(this, TabSheet3, "bt_ModificaTpCodBar", "Modifica", 1);
    bt_ExcluirTpCodBar = BotaoLista(this, TabSheet3, "bt_ExcluirTpCodBar", "Exclui", 2);
    b_copiaTpCodBar = BotaoLista(this, TabSheet3, "b_copiaTpCodBar", "&Copia", 3);
    PopupMenuTpCodBar = new ui::PopupMenu(this);
    PopupMenuTpCodBar->Name = "PopupMenuTpCodBar";
    // These items go through the buttons and so follow their state; the items of the statement
    // page call the handlers directly.
    Adiciona2 = ItemQuePressiona(PopupMenuTpCodBar, "Adiciona2", "Adiciona", "Ins", bt_AdicionaTpCodBar);
    Modifica2 = ItemQuePressiona(PopupMenuTpCodBar, "Modifica2", "Modifica", "Alt+Enter", bt_ModificaTpCodBar);
    Exclui2 = ItemQuePressiona(PopupMenuTpCodBar, "Exclui2", "Exclui", "Ctrl+Del", bt_ExcluirTpCodBar);
    N2 = PopupMenuTpCodBar->AddItem("N2", "-");
    Cpia1 = ItemQuePressiona(PopupMenuTpCodBar, "Cpia1", "Cópia", nullptr, b_copiaTpCodBar);
    DBGrid1->PopupMenu = PopupMenuTpCodBar;

    // ---- "Extrato Bancário"
    TabSheet4 = desenho::Aba(this, PageControl1, "TabSheet4", "Extrato Bancário");
    // The two descriptions come from LEFT JOINs, so a mapping without a credit or a debit history
    // still appears, with that description blank.
    Q_HistConcBanco = MontaListaFilha(this, kHistoricosExtrato, Upd_HistConcBanco, DS_HistConcBanco);
    DBGrid3 = Grade(this, TabSheet4, "DBGrid3", DS_HistConcBanco.get(), 16, 16, 640, 340,
                     {{"HISTORICO_CORRESPONDENTE", "Descrição Extrato", 110},
                      {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 95},
                      {"DESC_HIST_CRE", "Descrição", 80},
                      {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 90},
                      {"DESC_HIST_DEB", "Descrição", 80},
                      {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca", 90},
                      {"ATUALIZA_EXTRATO", "Atualiza Extrato", 90}});
    b_adiciona = BotaoLista(this, TabSheet4, "b_adiciona", "&Adiciona", 0);
    b_modifica = BotaoLista(this, TabSheet4, "b_modifica", "&Modifica", 1);
    b_exclui = BotaoLista(this, TabSheet4, "b_exclui", "&Exclui", 2);
    PopupMenuExtrato = new ui::PopupMenu(this);
    PopupMenuExtrato->Name = "PopupMenuExtrato";
    MenuItem1 = PopupMenuExtrato->AddItem("MenuItem1", "Adiciona", ui::TextToShortCut("Ins"));
    MenuItem2 = PopupMenuExtrato->AddItem("MenuItem2", "Modifica", ui::TextToShortCut("Alt+Enter"));
    MenuItem3 = PopupMenuExtrato->AddItem("MenuItem3", "Exclui", ui::TextToShortCut("Ctrl+Del"));
    DBGrid3->PopupMenu = PopupMenuExtrato;

    // ---- "Produtos Financeiros"
    TabSheet5 = desenho::Aba(this, PageControl1, "TabSheet5", "Produtos Financeiros");
    // This list has no change statement, and its page has accordingly only an add and a delete
    // button.
    Q_ProdutoFinanceiro = MontaListaFilha(this, kProdutosFinanceiros, Upd_BancoProdutoFinanceiro, DS_ProdutoFinanceiro);
    DBGrid2 = Grade(this, TabSheet5, "DBGrid2", DS_ProdutoFinanceiro.get(), 16, 16, 640, 340,
                     {{"ID_PRODUTO_FINANCEIRO", "Código", 70}, {"DESCRICAO", "Descrição", 520}});
    SpeedButton2 = BotaoLista(this, TabSheet5, "SpeedButton2", "Adiciona", 0);
    SpeedButton4 = BotaoLista(this, TabSheet5, "SpeedButton4", "Exclui", 1);
    PageControl1->ActivePage = TabSheet1;

    // ---- handlers
    OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    edtCodigoISPB->OnChange = [this](ui::Component* s) { edtCodigoISPBChange(s); };
    edtCodigoISPB->OnKeyPress = [this](ui::Component* s, char32_t& k) { edtCodigoISPBKeyPress(s, k); };
    SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](ui::Component* s) { SpeedButton4Click(s); };
    Q_ProdutoFinanceiro->AfterInsert = [this](db::Dataset& d) { Q_ProdutoFinanceiroAfterInsert(d); };
    // This and the next event write the products to the database straight after each post and
    // delete.
    Q_ProdutoFinanceiro->AfterPost = [this](db::Dataset& d) { Q_ProdutoFinanceiroAfterPost(d); };
    Q_ProdutoFinanceiro->AfterDelete = [this](db::Dataset& d) { Q_ProdutoFinanceiroAfterDelete(d); };
    bt_AdicionaTpCodBar->OnClick = [this](ui::Component* s) { bt_AdicionaTpCodBarClick(s); };
    bt_ModificaTpCodBar->OnClick = [this](ui::Component* s) { bt_ModificaTpCodBarClick(s); };
    bt_ExcluirTpCodBar->OnClick = [this](ui::Component* s) { bt_ExcluirTpCodBarClick(s); };
    b_copiaTpCodBar->OnClick = [this](ui::Component* s) { b_copiaTpCodBarClick(s); };
    DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClik(c); };
    DBGrid1->OnDrawColumnCell = [this](ui::Component* s, ui::Canvas& c, const ui::TRect& r, int col, ui::Column* k,
                                       ui::GridDrawState st) { DBGrid1DrawColumnCell(s, c, r, col, k, st); };
    Q_TipoCodBar->AfterInsert = [this](db::Dataset& d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar->BeforePost = [this](db::Dataset& d) { Q_TipoCodBarBeforePost(d); };
    b_valor->OnClick = [this](ui::Component* s) { b_valorClick(s); };
    b_extenso1->OnClick = [this](ui::Component* s) { b_extenso1Click(s); };
    b_extenso2->OnClick = [this](ui::Component* s) { b_extenso2Click(s); };
    b_nominal->OnClick = [this](ui::Component* s) { b_nominalClick(s); };
    b_cidade->OnClick = [this](ui::Component* s) { b_cidadeClick(s); };
    b_ano->OnClick = [this](ui::Component* s) { b_anoClick(s); };
    btVencimento->OnClick = [this](ui::Component* s) { btVencimentoClick(s); };
    b_adiciona->OnClick = [this](ui::Component* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](ui::Component* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](ui::Component* s) { b_excluiClick(s); };
    MenuItem1->OnClick = [this](ui::Component* s) { b_adicionaClick(s); };
    MenuItem2->OnClick = [this](ui::Component* s) { b_modificaClick(s); };
    MenuItem3->OnClick = [this](ui::Component* s) { b_excluiClick(s); };
    DBGrid3->OnDblClick = [this](ui::Component* s) { DBGrid3DblClick(s); };
    DBGrid3->OnTitleClick = [this](ui::Column* c) { DBGrid3TitleClick(c); };
    Q_HistConcBanco->AfterInsert = [this](db::Dataset& d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco->BeforePost = [this](db::Dataset& d) { Q_HistConcBancoBeforePost(d); };
    // Attached to the opening of the query, so the descriptions are set again each time
    // ReabreFilhos closes and opens it.
    Q_HistConcBanco->AfterOpen = [](db::Dataset& d) { DescreveColunasExtrato(d); };
}

TF_Banco_Detalhe::~TF_Banco_Detalhe() {
    // The child dialogs read DS_TipoCodBar and DS_HistConcBanco, members that are destroyed after
    // this body, so they have to go first.
    FormDestroy(this);
    // The grids must not keep pointers to the child data sources, which are destroyed before the
    // base class part of the form.
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3}) g->DataSource = nullptr;
    if (korva::F_Banco_Detalhe == this) korva::F_Banco_Detalhe = nullptr;
}

void TF_Banco_Detalhe::FormCreate(ui::Component* Sender) {
    // Set before the base handler runs, so that the field is already known to it.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormCreate(Sender);
    korva::F_Banco_Detalhe = this;
    // Each child dialog is held twice, in the member and in the global of the same name. Inside
    // the class the plain name means the member, so the global needs the korva:: prefix.
    F_TipoCodBar = ui::Create<TF_TipoCodBar>(this, DS_TipoCodBar.get());
    korva::F_TipoCodBar = F_TipoCodBar;
    F_Banco_Detalhe_Extrato_Bancario = ui::Create<TF_Banco_Detalhe_Extrato_Bancario>(this, DS_HistConcBanco.get());
    korva::F_Banco_Detalhe_Extrato_Bancario = F_Banco_Detalhe_Extrato_Bancario;
}

// May run more than once: every pointer is tested, freed and set to null. The globals are cleared
// together with the members, so neither name is left pointing to a freed dialog.
void TF_Banco_Detalhe::FormDestroy(ui::Component*) {
    if (F_TipoCodBar) F_TipoCodBar->Free();
    F_TipoCodBar = nullptr;
    korva::F_TipoCodBar = nullptr;
    if (F_Banco_Detalhe_Extrato_Bancario) F_Banco_Detalhe_Extrato_Bancario->Free();
    F_Banco_Detalhe_Extrato_Bancario = nullptr;
    korva::F_Banco_Detalhe_Extrato_Bancario = nullptr;
}

// The bank is the row of the query the list handed over, not a copy. It can be null before a
// record is opened, which is why the handlers that may run early test it.
db::Query* TF_Banco_Detalhe::Banco() const { return MainTable; }

// Points the three child lists at the bank's present code. Anything that changes the code must
// lead here, or the lists go on showing the children of the earlier one.
void TF_Banco_Detalhe::ReabreFilhos() {
    const rtl::Variant codigo = Banco()->FieldByName("CODIGO_BANCO").Value();
    for (db::Query* q : {Q_TipoCodBar, Q_ProdutoFinanceiro, Q_HistConcBanco}) {
        q->Close();
        // Set between Close and Open, since the new value takes effect only when the query runs
        // again. A new bank has no code yet and uses 0, so that its lists are open even before the
        // first save.
        q->ParamByName("CODIGO_BANCO").Value = codigo.IsNullOrEmpty() ? rtl::Variant(0) : codigo;
        q->Open();
    }
}

void TF_Banco_Detalhe::FormShow(ui::Component* Sender) {
    // The dialog is reused for every bank, so the page left open last time is put back to the
    // first.
    PageControl1->ActivePage = TabSheet1;
    TF_DetailGrid2::FormShow(Sender);
    // Runs after the base handler and on every showing, because the bank may be another one than
    // before.
    ReabreFilhos();
    // A bank being inserted has no accounts yet, so its fields are open without asking the
    // database. For a saved one the identification is locked as soon as a homologation exists.
    if (Banco()->State() == db::dsInsert)
        HabilitaIdentificacaoBanco(true);
    else
        HabilitaIdentificacaoBanco(!BancoPossuiHomologacao(Banco()->FieldByName("CODIGO_BANCO").AsFloat()));
}

bool TF_Banco_Detalhe::BancoPossuiHomologacao(double codigoBanco) {
    // The first half finds homologations of accounts held at the bank's own agencies. The second
    // finds those of accounts elsewhere whose corresponding account is held at this bank. UNION
    // merges equal rows, so the answer is a single 1 or nothing, and a null result means there is
    // no homologation. The code is bound twice, once for each half.
    return !ValorConsulta(
                "SELECT /*PRG# 3467*/ 1\n"
                "  FROM KORVA_FIN.HOMOLOGACAO_BOLETO H\n"
                "  JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE\n"
                "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                " WHERE A.CODIGO_BANCO = :CODIGO_BANCO1\n"
                "UNION\n"
                "SELECT 1\n"
                "  FROM KORVA_FIN.CONTA_CORRENTE C\n"
                "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                "  JOIN KORVA_FIN.CONTA_CORRENTE H_C ON H_C.SEQ_CONTA_CORRESPONDENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
                "  JOIN KORVA_FIN.HOMOLOGACAO_BOLETO H ON H.SEQUENCIAL_CONTA_CORRENTE = H_C.SEQUENCIAL_CONTA_CORRENTE\n"
                " WHERE A.CODIGO_BANCO = :CODIGO_BANCO2",
                {{"CODIGO_BANCO1", codigoBanco}, {"CODIGO_BANCO2", codigoBanco}})
                .IsNull();
}

// Locks or opens code, name and the correspondent mark together. The edits become read-only and
// take a grey background, so their text can still be selected; the check box is disabled. The web
// page is not part of the identification and stays editable.
void TF_Banco_Detalhe::HabilitaIdentificacaoBanco(bool habilita) {
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->ReadOnly = !habilita;
        e->Color = habilita ? ui::clWindow : ui::clMenu;
    }
    DBCheckBox1->Enabled = habilita;
}

void TF_Banco_Detalhe::DBEdit1Exit(ui::Component*) {
    // Leaving the field also happens while the user merely looks at a bank; without a row in edit
    // nothing may be written.
    if (!(Banco() && Banco()->Editing())) return;
    const rtl::Variant codigo = Banco()->FieldByName("CODIGO_BANCO").Value();
    // An empty code gives null without a query, as there is nothing to look for.
    auto doBanco = [&](const char* coluna) {
        return codigo.IsNullOrEmpty() ? rtl::Null()
                                      : BuscaValorCampo("KORVA_FIN.BANCO", coluna, "CODIGO_BANCO", "", codigo);
    };
    const rtl::Variant nome = doBanco("NOME");
    const rtl::Variant pagina = doBanco("HOME_PAGE");
    Banco()->FieldByName("NOME").SetValue(nome);
    Banco()->FieldByName("HOME_PAGE").SetValue(pagina);
}

// The limit of eight characters is set as soon as the edit holds some text, and it stays set when
// the edit is emptied again.
void TF_Banco_Detalhe::edtCodigoISPBChange(ui::Component*) {
    if (!edtCodigoISPB->Text().empty()) edtCodigoISPB->MaxLength = 8;
}

void TF_Banco_Detalhe::edtCodigoISPBKeyPress(ui::Component*, char32_t& Key) {
    // Lets through the digits and the backspace, which arrives as character 8. Setting the key to
    // 0 discards it, so "12A3" typed here gives "123".
    if (Key != 8 && !(Key >= '0' && Key <= '9')) Key = 0;
}

// Called before a child row is touched, so that the bank exists in the database under the code its
// children will carry. With no row in edit there is nothing to save. Otherwise it saves and goes
// back into edit, leaving the dialog as the user had it. A new bank shows the reopening: its lists
// were opened with 0, the save gives it code 10, and as "0" differs from "10" they are opened
// again for 10. With the code unchanged they keep their current row.
void TF_Banco_Detalhe::GravaBancoAntesDoFilho() {
    if (!(Banco() && Banco()->Editing())) return;
    Grava();
    Banco()->Edit();
    // A bank saved just now has its code: the children follow it.
    if (Q_TipoCodBar->ParamByName("CODIGO_BANCO").Value.AsString() !=
        Banco()->FieldByName("CODIGO_BANCO").AsString())
        ReabreFilhos();
}

// ---------------------------------------------------------------- financial products

void TF_Banco_Detalhe::SpeedButton2Click(ui::Component*) {
    GravaBancoAntesDoFilho();
    // The search below reads every number stored under this key. One left from an earlier search
    // would also hide the products of that other bank, so the key is emptied before the code is
    // put in.
    LimpaClausulaIn(kChaveBancoProduto);
    InsereClausulaIn(kChaveBancoProduto, Banco()->FieldByName("CODIGO_BANCO").AsFloat());
    // Offers only the products this bank does not have yet, so the same product cannot be picked
    // twice. The bank reaches the statement through the helper table, as the text itself carries
    // only the key.
    const rtl::Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\"\n"
        "  FROM KORVA_FIN.PRODUTO_FINANCEIRO P\n"
        " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
        "                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
        "                      AND BP.CODIGO_BANCO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C\n"
        "                                               WHERE C.CHAVE = " +
            rtl::IntToStr(kChaveBancoProduto) + "))",
        1, 2, 3, pgWordSearch, "");
    // Closing the search without a choice ends here, before any row is appended. An insertion
    // still pending in the list is cancelled too.
    if (escolhido.IsNullOrEmpty()) {
        if (Q_ProdutoFinanceiro->State() == db::dsInsert) Q_ProdutoFinanceiro->Cancel();
        return;
    }
    // Fires Q_ProdutoFinanceiroAfterInsert, which gives the row its id and bank code; only the
    // product is left to set here.
    Q_ProdutoFinanceiro->Append();
    Q_ProdutoFinanceiro->FieldByName("ID_PRODUTO_FINANCEIRO").SetValue(escolhido);
    // The description belongs to the joined product table and is not in the INSERT. It is filled
    // so that the grid shows it without reopening the list.
    Q_ProdutoFinanceiro->FieldByName("DESCRICAO")
        .SetValue(BuscaValorCampo("KORVA_FIN.PRODUTO_FINANCEIRO", "DESCRICAO", "ID_PRODUTO_FINANCEIRO", "", escolhido));
    // Also saves the row: the AfterPost handler applies it to the database at once.
    Q_ProdutoFinanceiro->Post();
}

void TF_Banco_Detalhe::SpeedButton4Click(ui::Component*) {
    // Puts the bank into edit even when the deletion is then declined or the list turns out to be
    // empty.
    if (Banco()->State() == db::dsBrowse) Banco()->Edit();
    if (Q_ProdutoFinanceiro->IsEmpty()) return;
    if (ui::MessageDlg("Deseja excluir o registro ?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The AfterDelete handler applies the removal immediately; it does not wait for the bank to be
    // saved.
    Q_ProdutoFinanceiro->Delete();
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterInsert(db::Dataset& DataSet) {
    // The id comes from a database sequence, so rows added at the same time from two workstations
    // do not collide.
    DataSet.FieldByName("ID_BANCO_PRODUTO_FINANCEIRO")
        .SetValue(ProximoSequencial("KORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"));
    // Read from the list's query through the global F_Banco, so the register must be open. The
    // bank has been saved before this, so its code is filled.
    DataSet.FieldByName("CODIGO_BANCO").SetValue(F_Banco->Q_Banco->FieldByName("CODIGO_BANCO").Value());
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterPost(db::Dataset& DataSet) {
    // With cached updates a post stays in memory. ApplyUpdates runs the statement, and
    // CommitUpdates then clears the cache; without the second call the same change would still be
    // pending at the next apply.
    DataSet.ApplyUpdates();
    DataSet.CommitUpdates();
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterDelete(db::Dataset& DataSet) {
    // The same two steps as after a post, here for the removed row.
    DataSet.ApplyUpdates();
    DataSet.CommitUpdates();
}

// ---------------------------------------------------------------- bar-code types

void TF_Banco_Detalhe::bt_AdicionaTpCodBarClick(ui::Component*) {
    GravaBancoAntesDoFilho();
    // Tested after the save. The menu's way in has checked the button's state already, but this
    // handler does not depend on that.
    if (bt_AdicionaTpCodBar->Enabled() && bt_AdicionaTpCodBar->Visible()) F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ModificaTpCodBarClick(ui::Component*) {
    GravaBancoAntesDoFilho();
    // Tested after the save, because saving may have reopened the list for another code.
    if (Q_TipoCodBar->IsEmpty()) return;
    if (bt_ModificaTpCodBar->Enabled() && bt_ModificaTpCodBar->Visible()) F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ExcluirTpCodBarClick(ui::Component*) {
    // Nothing is deleted while the button is disabled or hidden, whichever way the call came.
    if (!bt_ExcluirTpCodBar->Enabled() || !bt_ExcluirTpCodBar->Visible()) return;
    if (!Q_TipoCodBar->Active() || Q_TipoCodBar->IsEmpty())
        Recusa("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!", ui::MsgDlgType::mtWarning,
               ".:: Advertência ::.");
    // Comes after the refusal, so an empty list does not cause a save of the bank.
    GravaBancoAntesDoFilho();
    // Read only now, since the save above may have reopened the list and moved its current row.
    const rtl::Variant tipo = Q_TipoCodBar->FieldByName("ID_TIPO_CODBAR").Value();
    // The count is passed in place of a column name, so the result is the number of field rows
    // belonging to this type.
    const rtl::Variant campos =
        BuscaValorCampo("KORVA_FIN.CONFIG_BOLETO", "COUNT(1)", "ID_TIPO_CODBAR", "", tipo);
    // A type without field rows takes the child dialog's usual way of deleting. With field rows
    // the user is asked first, because those go as well; answering no leaves both.
    if (campos.IsNullOrEmpty() || campos.AsInteger() == 0) {
        F_TipoCodBar->ExcluiRegistro(Q_TipoCodBar);
    } else {
        if (ui::MessageDlgCaption(".:: Confirmação ::.",
                                  "Existem registros de campos para esse tipo de CodBar.\r\n"
                                  "Deseja excluir eles para poder continuar?",
                                  ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return;
        // The answer covers the type too: its fields and the type go in one
        // transaction, or neither does.
        detalhe::ExcluiNaTransacao(
            *Q_TipoCodBar,
            [tipo](uint8_t) {
                // The id was copied into this step beforehand, so it does not depend on where the
                // list stands when the step runs.
                ExecutaComando("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR",
                               {{"ID_TIPO_CODBAR", tipo}});
            },
            [this] { Q_TipoCodBar->CancelUpdates(); });
    }
    // The save at the start does nothing when the bank is only being viewed, so in that case this
    // is what puts it into edit.
    if (Banco()->State() == db::dsBrowse) Banco()->Edit();
}

void TF_Banco_Detalhe::b_copiaTpCodBarClick(ui::Component*) {
    if (!Q_TipoCodBar->Active() || Q_TipoCodBar->IsEmpty())
        Recusa("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!", ui::MsgDlgType::mtWarning,
               ".:: Advertência ::.");
    // Must be created before the list is closed below, because it reads the current row at once.
    LembraLinha lembrada(*Q_TipoCodBar, "ID_TIPO_CODBAR");
    auto* copia = ui::Create<TF_Copia_Config_Boleto>(this);
    // Frees the copy dialog at the end of the method, and also when the modal run or the reopening
    // throws.
    struct Libera {
        TF_Copia_Config_Boleto* f;
        ~Libera() { f->Free(); }
    } libera{copia};
    // The dialog receives its source, bank and type, through these fields and must have them
    // before it is shown.
    copia->codigoBancoOrigem = Banco()->FieldByName("CODIGO_BANCO").AsFloat();
    copia->idTipoCodBarOrigem = Q_TipoCodBar->FieldByName("ID_TIPO_CODBAR").AsFloat();
    copia->lblBancoOrigem->Caption =
        Banco()->FieldByName("CODIGO_BANCO").AsString() + " - " + Banco()->FieldByName("NOME").AsString();
    copia->lblTipoCodBar->Caption = Q_TipoCodBar->FieldByName("ID_TIPO_CODBAR").AsString() + " - " +
                                    Q_TipoCodBar->FieldByName("DESCRICAO").AsString();
    copia->ShowModal();
    // The copy may have added types to this very bank, and only a new run of the query brings them
    // in.
    Q_TipoCodBar->Close();
    Q_TipoCodBar->Open();
    // Goes back to the type that was copied; without this the selection would be lost with the
    // reopening.
    lembrada.Volta();
}

// Clicks the button, so the double click follows the same way as Modifica.
void TF_Banco_Detalhe::DBGrid1DblClick(ui::Component*) { bt_ModificaTpCodBar->Click(); }

void TF_Banco_Detalhe::DBGrid1TitleClik(ui::Column* Column) { OrdenaPorColuna(DBGrid1, Column); }

void TF_Banco_Detalhe::DBGrid1DrawColumnCell(ui::Component*, ui::Canvas& Canvas, const ui::TRect&, int, ui::Column*,
                                             ui::GridDrawState State) {
    // The selected row is tested first: a default type that is also selected is drawn white, not
    // blue, so that it stays readable on the highlight. The colour is set in every case, because
    // the canvas would otherwise keep the one used for the cell before.
    if (State & ui::gdSelected)
        Canvas.Font.Color = ui::clWhite;
    else if (DBGrid1->DrawingValue("CODIGO_BARRA_PADRAO").AsInteger() == 1)
        Canvas.Font.Color = ui::clBlue;
    else
        Canvas.Font.Color = ui::clBlack;
}

// The type's own id is left out of the count. Without that, saving a type that is already the
// default would find itself and be refused.
bool TF_Banco_Detalhe::ExisteOutroTipoPadrao(double codigoBanco, double idTipoCodBar) {
    // COUNT gives a row even without a match, so the value can be read as a number directly. The
    // line break after the "--" marker is needed, or the whole SELECT would be a comment.
    return ValorConsulta(
               "SELECT --PRG# 3467\n"
               "       COUNT(1)\n"
               "  FROM KORVA_FIN.TIPO_CODBAR\n"
               " WHERE CODIGO_BARRA_PADRAO = 1\n"
               "   AND CODIGO_BANCO = :CODIGO_BANCO\n"
               "   AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR",
               {{"CODIGO_BANCO", codigoBanco}, {"ID_TIPO_CODBAR", idTipoCodBar}})
               .AsInteger() > 0;
}

void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(db::Dataset& DataSet) {
    // The key is taken here, before the dialog is filled in, so an insertion that is cancelled
    // leaves a gap in the numbering.
    DataSet.FieldByName("ID_TIPO_CODBAR").SetValue(ProximoSequencial("KORVA_FIN.SQ_TIPO_CODBAR"));
    DataSet.FieldByName("CODIGO_BANCO").SetValue(F_Banco->Q_Banco->FieldByName("CODIGO_BANCO").Value());
    // A new type starts as not being the default, so it cannot clash with the bank's present one.
    DataSet.FieldByName("CODIGO_BARRA_PADRAO").SetValue(0);
}

// Keeps at most one default type per bank. With type 5 as the default, marking type 7 is refused
// until 5 has been unmarked and saved, while saving 5 again passes. The query runs only when the
// row is marked.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(db::Dataset& DataSet) {
    const bool padrao = DataSet.FieldByName("CODIGO_BARRA_PADRAO").AsInteger() == 1;
    if (padrao && ExisteOutroTipoPadrao(DataSet.FieldByName("CODIGO_BANCO").AsFloat(),
                                        DataSet.FieldByName("ID_TIPO_CODBAR").AsFloat()))
        Recusa("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.",
               ui::MsgDlgType::mtInformation, ".:: Informação ::.");
    // Writes a plain 0 or 1, so an empty value is stored as 0 and does not escape comparisons with
    // the column.
    DataSet.FieldByName("CODIGO_BARRA_PADRAO").SetValue(padrao ? 1 : 0);
}

// ---------------------------------------------------------------- cheque positions

template <class Dialogo>
void TF_Banco_Detalhe::MostraPosicaoCheque() {
    // All the cheque dialogs share this one routine and differ only in their type. Each must
    // derive from ui::Form and accept the bank's data source, so that it edits the same bank row
    // as this dialog.
    auto* dialogo = ui::Create<Dialogo>(this, dsBanco_);
    // Frees the dialog when the method ends, by an exception too, so a new one is created on every
    // click.
    struct Libera {
        ui::Form* f;
        ~Libera() { f->Free(); }
    } libera{dialogo};
    dialogo->ShowModal();
}

// Each button of the drawn cheque names the dialog of its own item; a further item needs a button,
// a dialog class and a line like these.
void TF_Banco_Detalhe::b_valorClick(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Valores>(); }
void TF_Banco_Detalhe::b_extenso1Click(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Extenso>(); }
void TF_Banco_Detalhe::b_extenso2Click(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Extenso2>(); }
void TF_Banco_Detalhe::b_nominalClick(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Nominal>(); }
void TF_Banco_Detalhe::b_cidadeClick(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Data>(); }
void TF_Banco_Detalhe::b_anoClick(ui::Component*) { MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Ano>(); }
void TF_Banco_Detalhe::btVencimentoClick(ui::Component*) {
    MostraPosicaoCheque<TF_Detalhe_Banco_Cheque_Vencimento>();
}

// ---------------------------------------------------------------- statement mapping

void TF_Banco_Detalhe::b_adicionaClick(ui::Component*) {
    // The new mapping takes its bank code from the list's row, so the bank is saved first.
    GravaBancoAntesDoFilho();
    F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_modificaClick(ui::Component*) {
    GravaBancoAntesDoFilho();
    // The list may have been reopened by the save, so it is tested for rows only now.
    if (Q_HistConcBanco->IsEmpty()) return;
    F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_excluiClick(ui::Component*) {
    GravaBancoAntesDoFilho();
    // With no mapping selected the command ends quietly, though the bank has been saved by then.
    if (Q_HistConcBanco->IsEmpty()) return;
    F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(Q_HistConcBanco);
}

// Calls the handler itself, so a double click on an empty list ends at the same test.
void TF_Banco_Detalhe::DBGrid3DblClick(ui::Component* Sender) { b_modificaClick(Sender); }

void TF_Banco_Detalhe::DBGrid3TitleClick(ui::Column* Column) { OrdenaPorColuna(DBGrid3, Column); }

// Gives a new mapping its id, its bank and two settings the user may change before posting.
void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(db::Dataset& DataSet) {
    DataSet.FieldByName("ID_HISTOR_CONCILIACAO_EXTRATO")
        .SetValue(ProximoSequencial("KORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"));
    DataSet.FieldByName("CODIGO_BANCO").SetValue(F_Banco->Q_Banco->FieldByName("CODIGO_BANCO").Value());
    // The new row thus shows "Sim" for updating the statement and, with the 0 below, "Texto Exato"
    // for the kind of search.
    DataSet.FieldByName("ATUALIZA_EXTRATO").SetValue(1);
    DataSet.FieldByName("FORMA_BUSCA_HIST_BANCARIO").SetValue(0);
}

void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(db::Dataset& DataSet) {
    // Text made only of blanks counts as empty. Refusing here, before the post, keeps the row in
    // edit for the user to complete.
    if (rtl::Trim(DataSet.FieldByName("HISTORICO_CORRESPONDENTE").AsString()).empty())
        Recusa("Campo descrição precisa ser preenchido.", ui::MsgDlgType::mtInformation);
}

}  // namespace korva
