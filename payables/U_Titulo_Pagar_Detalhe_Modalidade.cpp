// The payment-modality editor's form: the tool bar's own buttons, the
// modality bank, the fourteen bank tabs with their sub-tabs (one table),
// the payee block of each tab and the PIX controls; and the handlers'
// binding. The behaviour lives in the _mostra (show, bank tab, modality
// bank), _grava (save, supplier update) and _pix (key rules) files.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "banking/U_Banco.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace korva {

TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

struct DefSubAba {
    ui::TabSheet* TF::*aba;
    const char* nome;
    const char* caption;
};

// One bank tab: its sheet, the payment-form control and the payee block's
// names (empty: a name of the block's own making), then its sub-tabs (the
// first holds the payee).
struct DefAba {
    ui::TabSheet* TF::*aba;
    const char* nome;
    const char* caption;
    const char* sufixo;
    const char* lista;  // payment-form control
    bool lookup;        // the list comes from the database by bank
    const char* pesquisaBanco;
    const char* favorecido;
    std::vector<DefSubAba> subAbas;
};

constexpr const char* kCredito = "Crédito em Conta Corrente";
constexpr const char* kTitulos = "Liquidação de Títulos em Carteira de Cobrança";
constexpr const char* kTributo = "Tributo";
constexpr const char* kIpva = "Ipva";
constexpr const char* kContas = "Contas e Tributos com Código de Barras";

const std::vector<DefAba>& Abas() {
    static const std::vector<DefAba> abas = {
        {&TF::TabBradesco, "TabBradesco", "Bradesco", "Bradesco", "DBComboBox1", false, "SpeedButton2", "DBEdit32",
         {{&TF::TabSheet_cc, "TabSheet_cc", kCredito},
          {&TF::TabSheet_doc, "TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
          {&TF::TabSheet_terceiro, "TabSheet_terceiro", "Título de Terceiro"},
          {&TF::TabSheet_ChequeOp, "TabSheet_ChequeOp", "Cheque OP"},
          {&TF::TabDDA, "TabDDA", "Rastreamento de Títulos (DDA)"}}},
        {&TF::TabHSBC, "TabHSBC", "HSBC", "HSBC", "DBComboBox2", false, "SpeedButton8", "DBEdit4",
         {{&TF::TabSheet1, "TabSheet1", kCredito},
          {&TF::TabSheet2, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC"}}},
        {&TF::TabBrasil, "TabBrasil", "Banco do Brasil", "BB", "dbFormaLancamento", false, "psqBancoBB1", "",
         {{&TF::TabCreditoCCBB, "TabCreditoCCBB", kCredito},
          {&TF::TabDupBancariaBB, "TabDupBancariaBB", kTitulos},
          {&TF::TabTributoBB, "TabTributoBB", kTributo}}},
        {&TF::TabReal, "TabReal", "Banco Real", "Real", "dbFormaLancamentoReal", false, "psqBancoReal1", "",
         {{&TF::TabCreditoCCReal, "TabCreditoCCReal", kCredito},
          {&TF::TabDupBancariaReal, "TabDupBancariaReal", kTitulos},
          {&TF::TabTributoReal, "TabTributoReal", kTributo},
          {&TF::TabIpvaReal, "TabIpvaReal", kIpva}}},
        {&TF::TabUnibanco, "TabUnibanco", "Unibanco", "Unb", "dbFormaLancamentoUnb", false, "psqBancoUnb1", "",
         {{&TF::TabCreditoCCUnb, "TabCreditoCCUnb", kCredito},
          {&TF::TabDupBancariaUnb, "TabDupBancariaUnb", kTitulos},
          {&TF::TabTributoUnb, "TabTributoUnb", kTributo}}},
        {&TF::TabCitibank, "TabCitibank", "CitiBank", "Ctb", "dbFormaLancamentoCtb", false, "psqBancoCtb1", "",
         {{&TF::TabCreditoCCCtb, "TabCreditoCCCtb", kCredito},
          {&TF::TabDupBancariaCtb, "TabDupBancariaCtb", kTitulos}}},
        {&TF::TabItau, "TabItau", "Itaú", "Itau", "dbFormaLancamentoItau", false, "psqBancoItau1", "",
         {{&TF::TabCreditoCCItau, "TabCreditoCCItau", kCredito},
          {&TF::TabDupBancariaItau, "TabDupBancariaItau", kTitulos},
          {&TF::TabTributoItau, "TabTributoItau", kTributo},
          {&TF::TabIpvaItau, "TabIpvaItau", kIpva},
          {&TF::tbPIX, "tbPIX", "Pix"}}},
        {&TF::TabSantander, "TabSantander", "Santander", "Santander", "dbFormaLancamentoSantander", false,
         "psqBancoSantander1", "",
         {{&TF::TabCreditoCCSantander, "TabCreditoCCSantander", kCredito},
          {&TF::TabDupBancariaSantander, "TabDupBancariaSantander", kTitulos},
          {&TF::TabTributoSantander, "TabTributoSantander", kTributo},
          {&TF::TabIpvaSantander, "TabIpvaSantander", kIpva},
          {&TF::TabContasTributosComCodigoBarrasSantander, "TabContasTributosComCodigoBarrasSantander", kContas}}},
        {&TF::TabBradescoCNAB240, "TabBradescoCNAB240", "Bradesco", "Bradesco240", "DBCBFormaLancamentoBradesco",
         false, "psqBancoBradesco", "",
         {{&TF::TabCreditoCCBradesco, "TabCreditoCCBradesco", kCredito},
          {&TF::TabDupBancariaBradesco, "TabDupBancariaBradesco", kTitulos},
          {&TF::TabTributoBradesco, "TabTributoBradesco", kTributo},
          {&TF::TabIpvaBradeco, "TabIpvaBradeco", kIpva},
          {&TF::TabContasTributosComCodigoBarras, "TabContasTributosComCodigoBarras", kContas},
          {&TF::TabPix, "TabPix", "Pix"}}},
        {&TF::TbSSicoob, "TbSSicoob", "SICOOB", "Sicoob", "DBLkC_ModalidadeSicoob", true, "SpeedButton29", "",
         {{&TF::TbSCreditoCCSicoob, "TbSCreditoCCSicoob", kCredito},
          {&TF::TbSDupBancariaSicoob, "TbSDupBancariaSicoob", kTitulos},
          {&TF::TbSContasTributosComCodigoBarrasSicoob, "TbSContasTributosComCodigoBarrasSicoob", kContas},
          {&TF::TbSTributoSicoob, "TbSTributoSicoob", kTributo}}},
        {&TF::tabSofisa, "tabSofisa", "Sofisa", "Sofisa", "cmbSofisaModalidade", true, "btnSofisaBancoFornecedor", "edtSofisaFavorecido",
         {{&TF::tabSofisaContaCorrente, "tabSofisaContaCorrente", kCredito},
          {&TF::tabSofisaTT, "tabSofisaTT", kTitulos},
          {&TF::tabSofisaContasTributosComCodigoBarras, "tabSofisaContasTributosComCodigoBarras", kContas},
          {&TF::tabSofisaTributo, "tabSofisaTributo", kTributo},
          {&TF::tabSofisaPIX, "tabSofisaPIX", "PIX"}}},
        {&TF::tabBanrisul, "tabBanrisul", "Banrisul", "Banrisul", "cmbBanrisulModalidade", true,
         "btnBanrisulBancoFornecedor", "edtBanrisulFavorecido",
         {{&TF::tabBanrisulContaCorrente, "tabBanrisulContaCorrente", kCredito},
          {&TF::tabBanrisulTT, "tabBanrisulTT", kTitulos},
          {&TF::tabBanrisulContasTributosComCodigoBarras, "tabBanrisulContasTributosComCodigoBarras", kContas},
          {&TF::tabBanrisulTributo, "tabBanrisulTributo", kTributo}}},
        {&TF::tabSafra, "tabSafra", "Safra", "Safra", "cmbSafraModalidade", true, "btnSafraBancoFornecedor", "edtSafraFavorecido",
         {{&TF::tabSafraContaCorrente, "tabSafraContaCorrente", kCredito},
          {&TF::tabSafraTitulo, "tabSafraTitulo", kTitulos}}},
        {&TF::TabSicredi, "TabSicredi", "Sicredi", "Sicredi", "LkCSicrediModalidade", true, "SpB_CredioBancoFornecedorSicredi",
         "EdtSicrediFavorecido",
         {{&TF::TbSCreditoCCSicredi, "TbSCreditoCCSicredi", kCredito},
          {&TF::TbSDupBancariaSicredi, "TbSDupBancariaSicredi", "Liquidação de Títulos Sicredi"},
          {&TF::TbSContasTributosComCodigoBarrasSicredi, "TbSContasTributosComCodigoBarrasSicredi", kContas},
          {&TF::TbSTributoSicredi, "TbSTributoSicredi", kTributo}}},
    };
    return abas;
}

std::string Nome(const char* dado, const std::string& gerado) { return *dado ? dado : gerado; }

// The payee-bank edit of each tab's credit sub-tab, by the tab's suffix.
std::string NomeBancoCredito(const std::string& sufixo) {
    static const std::pair<const char*, const char*> nomes[] = {
        {"Bradesco", "DBEdit19"},
        {"HSBC", "DBEdit6"},
        {"BB", "dbeCodBancoForn"},
        {"Bradesco240", "dbeCodBancoFornBradesco"},
        {"Sicoob", "DBEdit156"},
        {"Sofisa", "edtSofisaBancoFornecedor"},
        {"Banrisul", "edtBanrisulBancoFornecedor"},
        {"Safra", "edtSafraBancoFornecedor"},
        {"Sicredi", "Edt_CredioBancoFornecedorSicredi"},
    };
    for (const auto& [s, n] : nomes)
        if (sufixo == s) return n;
    return "dbeCodBancoForn" + sufixo;
}

// The payee panels of each tab by its suffix: the name's and the
// document's; one name for both where a single panel holds the payee.
std::pair<std::string, std::string> PaineisFavorecido(const std::string& s) {
    static const std::pair<const char*, std::pair<const char*, const char*>> proprios[] = {
        {"Bradesco", {"pnlFavorecidoPagFor", "pnlDadosFavorecidoPagFor"}},
        {"Bradesco240", {"pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco"}},
        {"Sicoob", {"PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob"}},
        {"Sofisa", {"pnlSofisaFavorecido", "pnlSofisaFavorecido"}},
        {"Banrisul", {"PnlBanrisulFavorecido", "PnlBanrisulFavorecido"}},
        {"Safra", {"PnlSafraFavorecido", "PnlSafraFavorecido"}},
        {"Sicredi", {"Pnl_FavorecidoCPF_CNPJSicredi", "Pnl_FavorecidoCPF_CNPJSicredi"}},
    };
    for (const auto& [sufixo, nomes] : proprios)
        if (s == sufixo) return {nomes.first, nomes.second};
    return {"pnlFavorecido" + s, "pnlDadosFavorecido" + s};
}

ui::Panel* Painel(ui::Component* owner, ui::Control* pai, const std::string& nome, int left, int top, int width,
                  int height) {
    auto* p = new ui::Panel(owner);
    p->Parent = pai;
    p->Name = nome;
    p->Caption = "";
    p->BevelOuter = ui::BevelCut::bvNone;
    p->SetBounds(left, top, width, height);
    return p;
}

ui::DBRadioGroup* Grupo(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                        db::DataSource* fonte, const std::string& campo, const std::vector<std::string>& itens,
                        const std::vector<std::string>& valores, int left, int top, int width, int colunas) {
    ui::DBRadioGroup* g = desenho::Opcoes(owner, pai, nome, texto, fonte, campo, itens, valores, left, top, width);
    g->Columns = colunas;
    g->Height = 30 + 20 * ((static_cast<int>(itens.size()) + colunas - 1) / colunas);
    return g;
}

ui::DBMemo* Memo(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& rotulo,
                 db::DataSource* fonte, const std::string& campo, int left, int top, int width, int height) {
    desenho::Rotulo(owner, pai, "lbl" + nome, rotulo, left, top);
    auto* m = new ui::DBMemo(owner);
    m->Parent = pai;
    m->Name = nome;
    m->SetBounds(left, top + 16, width, height);
    m->DataSource = fonte;
    m->DataField = campo;
    m->WantReturns = false;
    return m;
}

const std::vector<std::string> kCaptionsChave = {"Telefone", "E-mail", "CPF/CNPJ", "Chave Aleatória",
                                                 "Dados Bancários"};
const std::vector<std::string> kCaptionsConta = {"Conta Corrente", "Conta Pagamento", "Conta Poupança"};
const std::vector<std::string> kCodigosConta = {"01", "02", "03"};

}  // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(ui::Component* owner,
                                                                       const TituloPagarEmEdicao& titulo)
    : TF_DetailGrid2(owner), titulo_(titulo) {
    Name = "F_Titulo_Pagar_Detalhe_Modalidade";
    Caption = "Modalidade de Pagamento";
    // Wide enough for the coded groups' longest captions at the right of
    // each sub-tab, and still within a 1024-pixel screen.
    SetBounds(0, 0, 1000, 600);

    B_AtualizaCadForn = CriaBotaoBarra(this, ToolBar1, "B_AtualizaCadForn", "&Atualizar Fornecedor",
                                       "Atualizar dados de conta corrente no cadastro do fornecedor");
    B_AtualizaCadForn->Width = 130;
    B_Leitor = CriaBotaoBarra(this, ToolBar1, "B_Leitor", "&Leitor", "Leitor de código de barras");

    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    Panel1 = new ui::Panel(this);
    Panel1->Parent = this;
    Panel1->Name = "Panel1";
    Panel1->Caption = "";
    Panel1->Align = ui::Align::alTop;
    Panel1->SetBounds(0, 37, 860, 48);
    Panel1->BevelOuter = ui::BevelCut::bvNone;
    DBEdit2 = desenho::CampoRotulado(this, Panel1, "DBEdit2", "Banco", ds, "CODIGO_BANCO_MODALIDADE", 12, 4, 60);
    SpeedButton6 = desenho::BotaoPesquisa(this, DBEdit2, "SpeedButton6", "Pesquisa Banco");
    SpeedButton7 = desenho::Botao(this, Panel1, "SpeedButton7", "+", "", 100, 20, 23, 25);
    SpeedButton7->Hint = "Cadastrar Bancos";
    SpeedButton7->ShowHint = true;
    DBText2 = new ui::DBText(this);
    DBText2->Parent = Panel1;
    DBText2->Name = "DBText2";
    DBText2->SetBounds(132, 24, 400, 13);
    DBText2->DataSource = ds;
    DBText2->DataField = "BANCO_MODALIDADE";

    PageControl1 = new ui::PageControl(this);
    PageControl1->Parent = this;
    PageControl1->Name = "PageControl1";
    PageControl1->Align = ui::Align::alClient;
    PageControl1->SetBounds(0, 85, 860, 515);
    PageControl1->Font.Style = ui::fsBold;

    MontaAbas();
    MontaPix();
    MontaBoletos();
    MontaContas();
    MontaLeitor();
    MontaCampos();
    MontaPagForHSBC();
    MontaListasBanco();
    MontaFormas();
    MontaLayout();
    MontaTeclasF3();
    LigaEventos();
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    if (F_Titulo_Pagar_Detalhe_Modalidade == this) F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaAbas() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    for (const DefAba& d : Abas()) {
        auto* aba = new ui::TabSheet(this);
        aba->Name = d.nome;
        aba->PageControl = PageControl1;
        aba->Caption = d.caption;
        aba->TabVisible = false;
        this->*d.aba = aba;
        const std::string s = d.sufixo;

        desenho::Rotulo(this, aba, "lblForma" + s, "Forma de Lançamento", 8, 6);
        if (d.lookup) {
            auto* l = new ui::DBLookupComboBox(this);
            l->Parent = aba;
            l->Name = d.lista;
            l->SetBounds(8, 22, 380, 21);
            l->DataSource = ds;
            l->DataField = "MODALIDADE_PAGAMENTO";
            l->KeyField = "MODALIDADE_PAGAMENTO";
            l->ListField = "DESCRICAO_MODALIDADE";
        } else {
            auto* c = new ui::DBComboBox(this);
            c->Parent = aba;
            c->Name = d.lista;
            c->SetBounds(8, 22, 380, 21);
            c->Style = ui::ComboBoxStyle::csDropDownList;  // bound once its entries are in (MontaFormas)
        }

        auto* paginas = new ui::PageControl(this);
        paginas->Parent = aba;
        paginas->Name = "pgc" + s;
        paginas->SetBounds(4, 100, 984, 356);
        for (const DefSubAba& sub : d.subAbas) {
            auto* t = new ui::TabSheet(this);
            t->Name = sub.nome;
            t->PageControl = paginas;
            t->Caption = sub.caption;
            this->*sub.aba = t;
        }

        // The payee's name and document above the sub-tabs, its account on the credit sub-tab.
        ui::TabSheet* credito = this->*d.subAbas.front().aba;
        Favorecido f;
        f.aba = aba;
        const auto [nomePainel, nomeDados] = PaineisFavorecido(s);
        if (nomePainel == nomeDados) {
            f.painelNome = f.painelDados = Painel(this, aba, nomePainel, 4, 48, 840, 50);
        } else if (s == "Sicoob") {
            f.painelDados = Painel(this, aba, nomeDados, 4, 48, 840, 50);
            f.painelNome = Painel(this, f.painelDados, nomePainel, 0, 0, 344, 50);
        } else {
            f.painelNome = Painel(this, aba, nomePainel, 4, 48, 344, 50);
            f.painelDados = Painel(this, aba, nomeDados, 348, 48, 496, 50);
        }
        const int dx = f.painelNome == f.painelDados ? 0 : -344;
        f.nome = desenho::CampoRotulado(this, f.painelNome, Nome(d.favorecido, "edtFavorecido" + s), "Favorecido", ds,
                                        "RAZAO_SOCIAL_FAVORECIDO", 4, 2, 330);
        f.nome->CharCase = ui::CharCase::ecUpperCase;
        f.tipoPessoa = Grupo(this, f.painelDados, "rgTipoPessoa" + s, "Tipo Pessoa", ds, "TIPO_PESSOA_FAVORECIDO",
                             {"Física", "Jurídica"}, {"F", "J"}, 350 + dx, 0, 160, 2);
        f.documento = desenho::CampoRotulado(this, f.painelDados, "edtCnpjCpfFavorecido" + s, "CNPJ/CPF", ds,
                                             "CNPJ_CPF_FAVORECIDO", 520 + dx, 2, 150);
        const bool banrisul = s == "Banrisul";
        f.banco = desenho::CampoRotulado(this, credito, NomeBancoCredito(s), "Banco", ds, "CODIGO_BANCO_FORNECEDOR", 8,
                                         64, 50);
        f.pesquisaBanco =
            desenho::BotaoPesquisa(this, f.banco, Nome(d.pesquisaBanco, "psqBancoFornecedor" + s), "Pesquisa Banco");
        f.nomeBanco = new ui::DBText(this);
        f.nomeBanco->Parent = credito;
        f.nomeBanco->Name = "txtBancoCredito" + s;
        f.nomeBanco->SetBounds(90, 84, 250, 13);
        f.nomeBanco->DataSource = ds;
        f.nomeBanco->DataField = "BANCO_CREDITO";
        const std::string pre = banrisul ? "edtBanrisul" : "edt";
        const std::string pos = banrisul ? "Fornecedor" : "Fornecedor" + s;
        f.agencia = desenho::CampoRotulado(this, credito, pre + "Agencia" + pos, "Agência", ds,
                                           "CODIGO_AGENCIA_FORNECEDOR", 350, 64, 70);
        f.digitoAgencia = desenho::CampoRotulado(this, credito, pre + "DigitoAgencia" + pos, "Dígito", ds,
                                                 "DIGITO_AGENCIA_FORNECEDOR", 426, 64, 30);
        f.conta = desenho::CampoRotulado(this, credito, pre + "ContaCorrente" + pos, "Conta Corrente", ds,
                                         "CONTA_CORRENTE_FORNECEDOR", 464, 64, 120);
        f.digitoConta = desenho::CampoRotulado(this, credito, pre + "DigitoContaCorrente" + pos, "Dígito", ds,
                                               "DIGITO_CONTA_FORNECEDOR", 590, 64, 30);
        f.valor = desenho::CampoRotulado(this, aba, "edtValor" + s, "Valor", ds, "VALOR", 400, 6, 120);
        Favorecidos.push_back(f);
    }

    auto acha = [this](const char* nome) { return static_cast<ui::Control*>(FindComponent(nome)); };
    DBComboBox1 = static_cast<ui::DBComboBox*>(acha("DBComboBox1"));
    DBComboBox2 = static_cast<ui::DBComboBox*>(acha("DBComboBox2"));
    dbFormaLancamento = static_cast<ui::DBComboBox*>(acha("dbFormaLancamento"));
    dbFormaLancamentoReal = static_cast<ui::DBComboBox*>(acha("dbFormaLancamentoReal"));
    dbFormaLancamentoUnb = static_cast<ui::DBComboBox*>(acha("dbFormaLancamentoUnb"));
    dbFormaLancamentoCtb = static_cast<ui::DBComboBox*>(acha("dbFormaLancamentoCtb"));
    dbFormaLancamentoItau = static_cast<ui::DBComboBox*>(acha("dbFormaLancamentoItau"));
    dbFormaLancamentoSantander = static_cast<ui::DBComboBox*>(acha("dbFormaLancamentoSantander"));
    DBCBFormaLancamentoBradesco = static_cast<ui::DBComboBox*>(acha("DBCBFormaLancamentoBradesco"));
    DBLkC_ModalidadeSicoob = static_cast<ui::DBLookupComboBox*>(acha("DBLkC_ModalidadeSicoob"));
    cmbSofisaModalidade = static_cast<ui::DBLookupComboBox*>(acha("cmbSofisaModalidade"));
    cmbBanrisulModalidade = static_cast<ui::DBLookupComboBox*>(acha("cmbBanrisulModalidade"));
    cmbSafraModalidade = static_cast<ui::DBLookupComboBox*>(acha("cmbSafraModalidade"));
    LkCSicrediModalidade = static_cast<ui::DBLookupComboBox*>(acha("LkCSicrediModalidade"));
    DBEdit19 = static_cast<ui::DBEdit*>(acha("DBEdit19"));
    DBEdit32 = static_cast<ui::DBEdit*>(acha("DBEdit32"));
    DBEdit4 = static_cast<ui::DBEdit*>(acha("DBEdit4"));
    edtSofisaFavorecido = static_cast<ui::DBEdit*>(acha("edtSofisaFavorecido"));
    edtBanrisulFavorecido = static_cast<ui::DBEdit*>(acha("edtBanrisulFavorecido"));
    edtSafraFavorecido = static_cast<ui::DBEdit*>(acha("edtSafraFavorecido"));
    EdtSicrediFavorecido = static_cast<ui::DBEdit*>(acha("EdtSicrediFavorecido"));
    auto botao = [&](const char* nome) { return static_cast<ui::SpeedButton*>(acha(nome)); };
    SpeedButton29 = botao("SpeedButton29");
    SpeedButton2 = botao("SpeedButton2");
    SpeedButton8 = botao("SpeedButton8");
    psqBancoBB1 = botao("psqBancoBB1");
    psqBancoReal1 = botao("psqBancoReal1");
    psqBancoUnb1 = botao("psqBancoUnb1");
    psqBancoCtb1 = botao("psqBancoCtb1");
    psqBancoItau1 = botao("psqBancoItau1");
    psqBancoSantander1 = botao("psqBancoSantander1");
    psqBancoBradesco = botao("psqBancoBradesco");
    btnBanrisulBancoFornecedor = botao("btnBanrisulBancoFornecedor");
    edtBanrisulBancoFornecedor = static_cast<ui::DBEdit*>(acha("edtBanrisulBancoFornecedor"));
    edtBanrisulAgenciaFornecedor = static_cast<ui::DBEdit*>(acha("edtBanrisulAgenciaFornecedor"));
    edtBanrisulDigitoAgenciaFornecedor = static_cast<ui::DBEdit*>(acha("edtBanrisulDigitoAgenciaFornecedor"));
    edtBanrisulContaCorrenteFornecedor = static_cast<ui::DBEdit*>(acha("edtBanrisulContaCorrenteFornecedor"));
    edtBanrisulDigitoContaCorrenteFornecedor =
        static_cast<ui::DBEdit*>(acha("edtBanrisulDigitoContaCorrenteFornecedor"));

    // The payee bank of the Bradesco PAG-FOR DOC sub-tab.
    ui::DBEdit* bancoDoc =
        desenho::CampoRotulado(this, TabSheet_doc, "DBEdit26", "Banco", ds, "CODIGO_BANCO_FORNECEDOR", 8, 4, 50);
    desenho::BotaoPesquisa(this, bancoDoc, "SpeedButton3", "Pesquisa Banco");

    pnlPagadorItau = new ui::Panel(this);
    pnlPagadorItau->Parent = TabDupBancariaItau;
    pnlPagadorItau->Name = "pnlPagadorItau";
    pnlPagadorItau->Caption = "";
    // Beside the bar code's fields list and under the field's value, which
    // it would otherwise cover.
    pnlPagadorItau->SetBounds(440, 190, 340, 92);
    desenho::CampoRotulado(this, pnlPagadorItau, "edtRazaoSocialPagadorItau", "Pagador", ds, "RAZAO_SOCIAL_PAGADOR", 8,
                           4, 330);
    desenho::CampoRotulado(this, pnlPagadorItau, "edtCnpjCpfPagadorItau", "CNPJ/CPF", ds, "CNPJ_CPF_PAGADOR", 8, 48,
                           150);

    edtObservacaoPagFor = desenho::CampoRotulado(this, TabCreditoCCSantander, "edtObservacaoPagFor", "Observação",
                                                 titulo_.DS_TituloPagar, "OBSERVACAO_PAGFOR", 8, 200, 600);

    rgpBanrisulCamaraCompensacao =
        Grupo(this, tabBanrisulContaCorrente, "rgpBanrisulCamaraCompensacao", "Câmara de Compensação", ds,
              "CODIGO_COMPENSACAO", {"DOC", "TED", "PIX"}, {"700", "018", "009"}, 8, 100, 240, 3);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaPix() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    const std::vector<std::string> quatro(kCaptionsChave.begin(), kCaptionsChave.begin() + 4);
    const std::vector<std::string> codigos4(std::begin(kTiposChavePix), std::begin(kTiposChavePix) + 4);
    const std::vector<std::string> codigos5(std::begin(kTiposChavePix), std::end(kTiposChavePix));

    cxTipoChave = Grupo(this, tbPIX, "cxTipoChave", "Tipo de Chave", ds, "TIPO_CHAVE", quatro, codigos4, 8, 4, 420, 4);
    memoChave = Memo(this, tbPIX, "memoChave", "Chave Pix", ds, "CHAVE_PIX", 8, 64, 420, 40);
    rgTipoConta = Grupo(this, tbPIX, "rgTipoConta", "Tipo de Conta", ds, "TIPO_CONTA", kCaptionsConta, kCodigosConta,
                        8, 130, 420, 3);

    cxDBRG_tipo_chave_pix =
        Grupo(this, TabPix, "cxDBRG_tipo_chave_pix", "Tipo de Chave", ds, "TIPO_CHAVE", quatro, codigos4, 8, 4, 420, 4);
    DBM_chave_pix = Memo(this, TabPix, "DBM_chave_pix", "Chave Pix", ds, "CHAVE_PIX", 8, 64, 420, 40);
    DBM_pix_qrcode = Memo(this, TabPix, "DBM_pix_qrcode", "Pix QR-Code", ds, "PIX_QRCODE", 8, 124, 620, 60);
    cxDBRG_tipo_conta = Grupo(this, TabPix, "cxDBRG_tipo_conta", "Tipo de Conta", ds, "TIPO_CONTA", kCaptionsConta,
                              kCodigosConta, 8, 206, 420, 3);

    ckb_Sofisa_tipo_chave_pix = Grupo(this, tabSofisaPIX, "ckb_Sofisa_tipo_chave_pix", "Tipo de Chave", ds,
                                      "TIPO_CHAVE", quatro, codigos4, 8, 4, 420, 4);
    edt_Sofisa_chave_pix = Memo(this, tabSofisaPIX, "edt_Sofisa_chave_pix", "Chave Pix", ds, "CHAVE_PIX", 8, 64, 420,
                                40);
    edt_sofisa_pix_qrcode =
        Memo(this, tabSofisaPIX, "edt_sofisa_pix_qrcode", "Pix QR-Code", ds, "PIX_QRCODE", 8, 124, 620, 60);
    cxDBRadioGroup34 = Grupo(this, tabSofisaPIX, "cxDBRadioGroup34", "Tipo de Conta", ds, "TIPO_CONTA",
                             kCaptionsConta, kCodigosConta, 8, 206, 420, 3);

    pnlBanrisulPix = new ui::Panel(this);
    pnlBanrisulPix->Parent = tabBanrisulContaCorrente;
    pnlBanrisulPix->Name = "pnlBanrisulPix";
    pnlBanrisulPix->Caption = "";
    pnlBanrisulPix->SetBounds(8, 160, 820, 170);
    ckb_Banrisul_tipo_chave_pix = Grupo(this, pnlBanrisulPix, "ckb_Banrisul_tipo_chave_pix", "Tipo PIX", ds,
                                        "TIPO_CHAVE", kCaptionsChave, codigos5, 4, 4, 520, 5);
    edt_Banrisul_chave_pix =
        Memo(this, pnlBanrisulPix, "edt_Banrisul_chave_pix", "Chave PIX", ds, "CHAVE_PIX", 4, 52, 520, 40);
    ckb_Banrisul_tipo_conta_pix = Grupo(this, pnlBanrisulPix, "ckb_Banrisul_tipo_conta_pix", "Tipo de Conta", ds,
                                        "TIPO_CONTA", kCaptionsConta, kCodigosConta, 4, 112, 420, 3);

    pix_ = {{cxTipoChave, memoChave, true},
            {cxDBRG_tipo_chave_pix, DBM_chave_pix, false},
            {ckb_Sofisa_tipo_chave_pix, edt_Sofisa_chave_pix, false},
            {ckb_Banrisul_tipo_chave_pix, edt_Banrisul_chave_pix, false}};
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaEventos() {
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    SpeedButton6->OnClick = [this](ui::Component* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](ui::Component* s) { SpeedButton7Click(s); };
    B_AtualizaCadForn->OnClick = [this](ui::Component* s) { B_AtualizaCadFornClick(s); };
    PageControl1->OnChange = [this](ui::Component* s) { PageControl1Change(s); };
    for (ui::DBEdit* e : {DBEdit32, DBEdit4, edtSofisaFavorecido, edtBanrisulFavorecido, edtSafraFavorecido,
                          EdtSicrediFavorecido})
        e->OnExit = [this](ui::Component* s) { DBEdit32Exit(s); };
    for (const PixAba& p : pix_) {
        const PixAba* pp = &p;
        p.tipo->OnChange = [this, pp](ui::Component*) { TipoChaveMudou(*pp); };
        p.chave->OnKeyPress = [this, pp](ui::Component*, char32_t& k) { ChaveTeclada(*pp, k); };
        p.chave->OnExit = [this](ui::Component* s) { DBM_chave_pixExit(s); };
    }
    ckb_Banrisul_tipo_chave_pix->OnClick = [this](ui::Component* s) { ckb_Banrisul_tipo_chave_pixClick(s); };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate(ui::Component* Sender) { TF_DetailGrid2::FormCreate(Sender); }

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton7Click(ui::Component*) { CadastraBancos(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit32Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing()) || m->FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString().empty()) return;
    m->FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString("F");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change(ui::Component*) { AjustaLayoutModalidade(); }


TF_Titulo_Pagar_Detalhe_Modalidade* CriaEditorModalidade(ui::Component* owner, const TituloPagarEmEdicao& titulo) {
    if (F_Titulo_Pagar_Detalhe_Modalidade) F_Titulo_Pagar_Detalhe_Modalidade->Free();
    F_Titulo_Pagar_Detalhe_Modalidade = ui::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(owner, titulo);
    return F_Titulo_Pagar_Detalhe_Modalidade;
}

}  // namespace korva
