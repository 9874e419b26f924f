// The invoice editor's header fields: the enter/exit checks and lookups of
// company, party, access key, currency, ledger account, cost object,
// operation nature, transit-guide state, distribution table, origin note,
// rural property and requester, the item search box, and the searches
// behind every "..." button (each reached with F3 from its edit).
//
// An exit acts only while the header is in edit or insert and, when it
// comes from leaving the edit, only when the text changed since the focus
// entered it; a failed check shows its message, puts the focus back and
// abandons silently.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

bool TF_Nota_Entrada_Detalhe_Novo::TextoMudou(ui::Component* Sender) const {
    auto* edit = dynamic_cast<const ui::Control*>(Sender);
    auto it = textoEntrada_.find(edit);
    // An exit run by a search button or a routine always acts.
    if (it == textoEntrada_.end()) return true;
    std::string agora;
    if (auto* e = dynamic_cast<const ui::Edit*>(edit)) agora = e->Text();
    if (auto* c = dynamic_cast<const ui::ComboBox*>(edit)) agora = c->Text();
    return agora != it->second;
}

void TF_Nota_Entrada_Detalhe_Novo::LigaCampos() {
    // ---- controls of the header the layout lacks: cost object, requester,
    // origin-note search, the ledger-account search, the nature search and
    // the distribution table of the financial tab
    db::DataSource* ds = DBEdit5->DataSource();
    auto botao = [this](ui::Control* pai, const char* nome, const char* dica, int l, int t, int w = 23,
                        const char* texto = "...") {
        return desenho::Botao(this, pai, nome, texto, dica, l, t, w, 22);
    };
    auto campo = [this, ds](ui::Control* pai, const char* nome, const char* coluna, int l, int t, int w) {
        auto* e = new ui::DBEdit(this);
        e->Parent = pai;
        e->Name = nome;
        e->DataSource = ds;
        e->DataField = coluna;
        e->SetBounds(l, t, w, 21);
        return e;
    };
    auto rotulo = [this](ui::Control* pai, const char* nome, const char* texto, int l, int t, int w) {
        auto* r = new ui::Label(this);
        r->Parent = pai;
        r->Name = nome;
        r->Caption = texto;
        r->SetBounds(l, t, w, 13);
        return r;
    };
    auto texto = [this, ds](ui::Control* pai, const char* nome, const char* coluna, int l, int t, int w) {
        auto* d = new ui::DBText(this);
        d->Parent = pai;
        d->Name = nome;
        d->DataSource = ds;
        d->DataField = coluna;
        d->SetBounds(l, t, w, 17);
    };
    DBEdtEmpenho->Width = 60;
    b_empenho = botao(tbsContabil, "b_empenho", "Pesquisa conta contábil", 70, 17);
    rotulo(tbsContabil, "lblObjetoCusto", "Código Objeto Custo", 400, 4, 120);
    DBEdtObjetoCusto = campo(tbsContabil, "DBEdtObjetoCusto", "CODIGO_OBJETO_CUSTO", 400, 18, 60);
    b_objeto_custo = botao(tbsContabil, "b_objeto_custo", "Pesquisa objeto de custo", 462, 17);
    texto(tbsContabil, "DBTextObjetoCusto", "DESCRICAO_OBJETO_CUSTO", 490, 21, 260);
    b_NF_Origem = botao(pnDocumento, "b_NF_Origem", "Pesquisa nota fiscal de origem", 226, 19);
    rotulo(panel_Solicitante, "lblSolicitante", "Solicitante", 4, 4, 60);
    DBEdtSolicitante = campo(panel_Solicitante, "DBEdtSolicitante", "CODIGO_FUNCIONARIO", 70, 0, 60);
    b_solicitante = botao(panel_Solicitante, "b_solicitante", "Pesquisa solicitante", 132, 0);
    texto(panel_Solicitante, "DBTextSolicitante", "NOME", 160, 3, 230);
    SpeedButton1 = botao(pnNatureza, "SpeedButton1", "Pesquisa natureza de operação", 146, 4);
    Label32->Left = 174;
    pnTabelaRateio = desenho::Painel(this, GrCusto, "pnTabelaRateio", ui::Align::alTop, 28);
    rotulo(pnTabelaRateio, "lblTabela", "Tabela", 4, 7, 40);
    edtTabelaRateio = new ui::Edit(this);
    edtTabelaRateio->Parent = pnTabelaRateio;
    edtTabelaRateio->Name = "edtTabelaRateio";
    edtTabelaRateio->SetBounds(46, 3, 60, 21);
    SpeedButton2 = botao(pnTabelaRateio, "SpeedButton2", "Pesquisa tabela de rateio", 108, 2);
    lblTabelaRateio = rotulo(pnTabelaRateio, "lblTabelaRateio", "", 136, 7, 260);
    b_aplicaTabelaRateio =
        botao(pnTabelaRateio, "b_aplicaTabelaRateio", "Aplica a tabela de rateio", 400, 2, 70, "Aplicar");
    PopupMenuTributacao = new ui::PopupMenu(this);
    PopupMenuTributacao->Name = "PopupMenuTributacao";
    AdicionaTributacao1 = PopupMenuTributacao->AddItem("AdicionaTributacao1", "Adiciona");
    ExcluiTributacao1 = PopupMenuTributacao->AddItem("ExcluiTributacao1", "Exclui");
    GrTributacao->PopupMenu = PopupMenuTributacao;
    cbCampoPesquisaItens->Items = std::vector<std::string>{"Código", "Descrição"};
    cbCampoPesquisaItens->ItemIndex = 0;

    // ---- searches and their F3 shortcuts
    struct Pesquisa {
        std::vector<ui::Control*> edits;
        ui::SpeedButton* botao;
        void (TF_Nota_Entrada_Detalhe_Novo::*clique)(ui::Component*);
    };
    const Pesquisa pesquisas[] = {
        {{DBEdit1, DBEdtCNPJPessoa}, b_fornecedor, &TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick},
        {{DBEdit5}, b_empresa, &TF_Nota_Entrada_Detalhe_Novo::b_empresaClick},
        {{DBEdit28}, b_categoria, nullptr},
        {{DBEdtMoeda}, b_moeda, &TF_Nota_Entrada_Detalhe_Novo::b_moedaClick},
        {{DBEdtEmpenho}, b_empenho, &TF_Nota_Entrada_Detalhe_Novo::b_empenhoClick},
        {{DBEdtObjetoCusto}, b_objeto_custo, &TF_Nota_Entrada_Detalhe_Novo::b_objeto_custoClick},
        {{Edit1}, SpeedButton1, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton1Click},
        {{edtTabelaRateio}, SpeedButton2, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton2Click},
        {{DBEdtNotaComplemento, DBEdtSerieComplemento}, b_NF_Origem, &TF_Nota_Entrada_Detalhe_Novo::b_NF_OrigemClick},
        {{DBEdtPropriedadeRural}, b_PropriedadeRural, &TF_Nota_Entrada_Detalhe_Novo::b_PropriedadeRuralClick},
        {{DBEdtSolicitante}, b_solicitante, &TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick},
        {{DBEdtGTAUF}, b_UFGTa, nullptr},
    };
    for (const Pesquisa& p : pesquisas) {
        for (ui::Control* e : p.edits) e->SearchButton = p.botao;
        // Searches of other shares (category, transit-guide state) keep their own handlers.
        if (p.clique) p.botao->OnClick = [this, f = p.clique](ui::Component* s) { (this->*f)(s); };
    }
    // ---- exits, and the text each edit had when the focus entered it
    struct Saida {
        ui::Control* edit;
        void (TF_Nota_Entrada_Detalhe_Novo::*saida)(ui::Component*);
    };
    const Saida saidas[] = {
        {DBEdit5, &TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit},
        {DBEdit1, &TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit},
        {DBEdtCNPJPessoa, &TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit},
        {DBEdtChaveAcesso, &TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit},
        {DBEdtMoeda, &TF_Nota_Entrada_Detalhe_Novo::DBEdtMoedaExit},
        {DBEdtEmpenho, &TF_Nota_Entrada_Detalhe_Novo::DBEdtEmpenhoExit},
        {DBEdtObjetoCusto, &TF_Nota_Entrada_Detalhe_Novo::DBEdtObjetoCustoExit},
        {DBEdtGTAUF, &TF_Nota_Entrada_Detalhe_Novo::DBEdtGTAUFExit},
        {edtTabelaRateio, &TF_Nota_Entrada_Detalhe_Novo::edtTabelaRateioExit},
        {DBEdtPropriedadeRural, &TF_Nota_Entrada_Detalhe_Novo::DBEdtPropriedadeRuralExit},
        {DBEdtSolicitante, &TF_Nota_Entrada_Detalhe_Novo::DBEdtSolicitanteExit},
    };
    for (const Saida& s : saidas) {
        ui::Control* edit = s.edit;
        edit->OnEnter = [this, edit](ui::Component*) {
            if (auto* e = dynamic_cast<ui::Edit*>(edit)) textoEntrada_[edit] = e->Text();
        };
        edit->OnExit = [this, f = s.saida](ui::Component* sender) { (this->*f)(sender); };
    }
    Edit1->OnEnter = [this](ui::Component*) { textoEntrada_[Edit1] = Edit1->Text(); };
    // The header's products total, discounts and expenses as last typed, for
    // the item shares; the invoice total itself is the totals' own.
    struct Total {
        ui::DBEdit* edit;
        const char* coluna;
        double* novo;
    };
    for (const Total& t : {Total{DBEdtTotalProdutos, "TOTAL_PRODUTOS", &new_total_produtos},
                           Total{DBEdtDescontos, "DESCONTOS", &new_descontos},
                           Total{DBEdtDespesasAcessorias, "DESPESAS_ACESSORIAS", &new_despesas_acessorias}})
        t.edit->OnExit = [this, t](ui::Component*) {
            if (Editando()) *t.novo = MainTable->FieldByName(t.coluna).AsFloat();
        };
    DBEdtGTANumero->CharCase = ui::CharCase::ecUpperCase;
    DBEdtGTASerie->CharCase = ui::CharCase::ecUpperCase;
    DBEdtGTAUF->CharCase = ui::CharCase::ecUpperCase;
    b_aplicaTabelaRateio->OnClick = [this](ui::Component* s) { b_aplicaTabelaRateioClick(s); };
    // The grid's menu runs the buttons' handlers: each tab change hides their panel, and the
    // handlers check the buttons' own enabling.
    AdicionaTributacao1->OnClick = [this](ui::Component* s) { b_adiciona_tributacaoClick(s); };
    ExcluiTributacao1->OnClick = [this](ui::Component* s) { b_exclui_tributacaoClick(s); };
    cbCampoPesquisaItens->OnChange = [this](ui::Component* s) { cbCampoPesquisaItensChange(s); };
    edtPesquisaItens->OnChange = [this](ui::Component* s) { edtPesquisaItensChange(s); };
    PageControl1->OnChange = [this](ui::Component* s) { PageControl1Change(s); };
}

// ---------------------------------------------------------------- company

void TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        "  LEFT JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
        " WHERE E.CODIGO_EMPRESA = :codigo_empresa\n"
        "   AND KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
        {{"codigo_empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}});
    if (q->IsEmpty()) {
        MainTable->FieldByName("CODIGO_EMPRESA").Clear();
        Recusa(DBEdit5, "Empresa não permitida ou não cadastrada!");
    }
    MainTable->FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(q->FieldByName("RAZAO_SOCIAL").Value());
    MainTable->FieldByName("UF_EMPRESA").SetValue(q->FieldByName("UF").Value());
    MainTable->FieldByName("CODIGO_PAIS").SetValue(q->FieldByName("CODIGO_PAIS").Value());
    ConfiguraConsultaChaveAcesso();
    if (!Vazio(MainTable->FieldByName("CHAVE_ACESSO_NFE").Value())) {
        v_ChaveAcessoNfe.clear();
        ErroChaveAcessoSefaz = "N";
        DBEdit_ChaveAcessoNFeExit(Sender);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::b_empresaClick(ui::Component* Sender) {
    const rtl::Variant escolha = PesquisaGlobal(
        {"SELECT /*PRG #1754*/ CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\"",
         "  FROM KORVA_FIS.EMPRESA", " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1", " ORDER BY CODIGO_EMPRESA"},
        1, false);
    if (escolha.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_EMPRESA").SetValue(escolha);
    DBEdit5Exit(Sender);
}

// ---------------------------------------------------------------- party

void TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick(ui::Component* Sender) {
    if (!DBEdit1->CanFocus()) return;
    FocaControle(DBEdit1);
    vCGCFornecedorold = "0";
    const bool cliente = DBEdit1->DataField() == "CODIGO_CLIENTE";
    const std::string sql =
        cliente ? "SELECT /*PRG #1754*/ C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\","
                  " C.NOME_FANTAZIA \"Fantasia\" FROM KORVA_FIN.CLIENTE C"
                  " INNER JOIN KORVA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                : "SELECT /*PRG #1754*/ F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CGC\","
                  " F.NOME_FANTASIA \"Fantasia\" FROM KORVA_MAT.FORNECEDOR F"
                  " INNER JOIN KORVA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE";
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "Razão Social");
    if (!codigo.IsNullOrEmpty() && EditaCabecalho()) {
        codigo_fornecedor_pesquisa_lupa = codigo.AsFloat();
        const rtl::Variant achado =
            cliente ? BuscaValorCampo("KORVA_FIN.CLIENTE", "CODIGO_CLIENTE", "CODIGO_CLIENTE", "", codigo)
                    : BuscaValorCampo("KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR", "CODIGO_FORNECEDOR", "", codigo);
        const rtl::Variant entidade =
            cliente ? BuscaValorCampo("KORVA_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "", codigo)
                    : BuscaValorCampo("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", codigo);
        const std::string mostrado = rtl::Trim(DBEdit1->Text());
        MainTable->FieldByName(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").SetValue(codigo);
        vIDEntidade = entidade;
        MainTable->FieldByName("ID_ENTIDADE").SetValue(entidade);
        // Another party than the one the origin note was chosen for.
        if (!achado.IsNullOrEmpty() && !mostrado.empty() && ChaveNumerica(achado) != mostrado &&
            DBEdtNotaComplemento->Visible()) {
            ui::MessageDlg("A Nota Fiscal de origem informada não pertence a esse fornecedor!",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            DBEdit1Exit(Sender);
            MainTable->FieldByName("NOTA_COMPLEMENTO").Clear();
            MainTable->FieldByName("SERIE_COMPLEMENTO").Clear();
        } else {
            DBEdit1Exit(Sender);
        }
    }
    Panel1->Height = grbContratoDespesas->Visible() ? 320 : 220;
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit(ui::Component* Sender) { SaidaParte(Sender, DBEdit1); }

// ---------------------------------------------------------------- access key

void TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit(ui::Component*) {
    const std::string chave = rtl::Trim(MainTable->FieldByName("CHAVE_ACESSO_NFE").AsString());
    if (chave.empty() || MainTable->FieldByName("IMPORTADA").AsInteger() != 0) {
        ErroChaveAcessoSefaz = "N";
        return;
    }
    btnSincronizarSefaz->Enabled = true;
    btnConsultarSefaz->Enabled = true;
    ConfiguraConsultaChaveAcesso();
    if (pnConsultaChaveAcesso->Visible() && chave != v_ChaveAcessoNfe) {
        SincronizaTecnoSpeed = 0;
        VerificaSituacaoSefaz();
    }
    v_ChaveAcessoNfe = chave;
}

// ---------------------------------------------------------------- currency, accounts, cost object

void TF_Nota_Entrada_Detalhe_Novo::DBEdtMoedaExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    MainTable->FieldByName("DESCRICAO_INDICE")
        .SetValue(BuscaValorCampo("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "",
                                  MainTable->FieldByName("CODIGO_INDICE").Value()));
}

void TF_Nota_Entrada_Detalhe_Novo::b_moedaClick(ui::Component* Sender) {
    const rtl::Variant escolha =
        PesquisaGlobal({"SELECT /*PRG #1754*/ DESCRICAO \"Descrição\", CODIGO_INDICE \"Código\"",
                        "  FROM KORVA_FIN.INDICE ORDER BY DESCRICAO"},
                       2, false);
    if (escolha.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_INDICE").SetValue(escolha);
    DBEdtMoedaExit(Sender);
}

// The active financial accounts; under the unified chart only those that
// are a leaf account of the header's company or of its head company.
void TF_Nota_Entrada_Detalhe_Novo::b_empenhoClick(ui::Component*) {
    FocaControle(DBEdtEmpenho);
    const bool unificado = plano_contas_unificado == 1;
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(
        "SELECT /*PRG #1754*/ e.descricao \"Descrição\", e.Codigo_Empenho \"Código\"\n"
        "  FROM KORVA_GER.EMPENHO E\n"
        " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1");
    if (unificado)
        q.SQL.Add(std::string("   AND E.CODIGO_EMPENHO IN (SELECT C.CONTA FROM KORVA_FIS.CONTA_CONTABIL C WHERE ") +
                  kContaEmpresaOuMatriz + " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0)");
    q.SQL.Add(" ORDER BY E.DESCRICAO");
    if (unificado) q.ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolha = F_PesquisaGlobal->Open();
    if (escolha.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_EMPENHO").SetValue(escolha);
    DBEdtEmpenhoExit(DBEdtEmpenho);
}

// The active cost objects; under the unified chart, when the header's
// account ties several, only those.
void TF_Nota_Entrada_Detalhe_Novo::b_objeto_custoClick(ui::Component*) {
    FocaControle(DBEdtObjetoCusto);
    const bool unificado = plano_contas_unificado == 1;
    const rtl::Variant conta = MainTable->FieldByName("CODIGO_EMPENHO").Value();
    if (unificado) verifica_conta_contabil(conta.IsNullOrEmpty() ? 0 : conta.AsFloat());
    const bool restringe = unificado && Q_ContaContabil && Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
                           Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(
        "SELECT /*PRG #1754*/ descricao \"Descrição\", Codigo_Objeto_Custo \"Código\"\n"
        "  FROM KORVA_GER.OBJETO_CUSTO\n"
        " WHERE ATIVO = 1");
    if (restringe)
        q.SQL.Add("   AND CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                  " WHERE CO.CODIGO_CONTA_CONTABIL = :conta)");
    q.SQL.Add(" ORDER BY DESCRICAO");
    if (restringe) q.ParamByName("conta").SetValue(conta);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolha = F_PesquisaGlobal->Open();
    if (escolha.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(escolha);
    DBEdtObjetoCustoExit(DBEdtObjetoCusto);
}

void TF_Nota_Entrada_Detalhe_Novo::verifica_conta_contabil(double codigo_empenho) {
    AbreContaContabil(rtl::Variant(codigo_empenho));
    if (!EditaCabecalho()) return;
    const bool vazio = Q_ContaContabil->IsEmpty();
    const int centro = vazio ? 0 : Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO").AsInteger();
    const int objetos = vazio ? 0 : Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger();
    auto trava = [this](bool travado) {
        b_objeto_custo->Enabled = !travado;
        DBEdtObjetoCusto->ReadOnly = travado;
    };
    if (centro == 1 && objetos == 1) {
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("DESCRICAO").Value());
        trava(true);
    } else if (centro != 0) {
        if (Situacao() != "F") trava(false);
    } else {
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
        trava(true);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtEmpenhoExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    const rtl::Variant codigo = MainTable->FieldByName("CODIGO_EMPENHO").Value();
    MainTable->FieldByName("DESCRICAO_EMPENHO")
        .SetValue(BuscaValorCampo("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", codigo));
    if (rtl::Trim(DBEdtEmpenho->Text()).empty()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(codigo.IsNullOrEmpty() ? 0 : codigo.AsFloat());
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(ATIVO, 1) ATIVO, NVL(TIPO_EMPENHO_FINANCEIRO, 1) TIPO_EMPENHO_FINANCEIRO\n"
        "  FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :codigo_empenho",
        {{"codigo_empenho", codigo}});
    if (q->IsEmpty()) return;
    if (q->FieldByName("ATIVO").AsInteger() == 0)
        Recusa(DBEdtEmpenho, unificado ? "Conta Contábil Desativada!!" : "Empenho Desativado!!",
               ui::MsgDlgType::mtWarning);
    if (q->FieldByName("TIPO_EMPENHO_FINANCEIRO").AsInteger() == 0)
        Recusa(DBEdtEmpenho,
               unificado ? "Conta Contábil não ativada para Financeiro!!" : "Empenho não ativado para Financeiro!!",
               ui::MsgDlgType::mtWarning);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtObjetoCustoExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    const rtl::Variant codigo = MainTable->FieldByName("CODIGO_OBJETO_CUSTO").Value();
    MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", codigo));
    if (rtl::Trim(DBEdtObjetoCusto->Text()).empty()) return;
    const rtl::Variant ativo =
        BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "NVL(ATIVO, 1)", "CODIGO_OBJETO_CUSTO", "", codigo);
    if (ativo.IsNullOrEmpty() || ativo.AsInteger() == 0)
        Recusa(DBEdtObjetoCusto, "Objeto de Custo não esta Ativo!!", ui::MsgDlgType::mtWarning);
}

// ---------------------------------------------------------------- operation nature of the taxes tab

void TF_Nota_Entrada_Detalhe_Novo::Edit1Exit(ui::Component*) {
    const std::string texto = rtl::Trim(Edit1->Text());
    b_gera_tributacao->Enabled = !texto.empty() && texto != "0";
    if (!texto.empty()) {
        // The combo's text is the number of the operation; anything else finds none.
        bool numero = !texto.empty();
        for (char c : texto) numero = numero && c >= '0' && c <= '9';
        auto q = ConsultaAberta(
            "SELECT /*PRG #1754*/ TIPO_NATUREZA, NOME FROM KORVA_MAT.NATUREZA_OPERACAO\n"
            " WHERE CODIGO_NATUREZA_OPERACAO = :codigo_natureza_operacao",
            {{"codigo_natureza_operacao", numero ? rtl::StrToFloatDef(texto, -1) : -1}});
        auto recusa = [this](const std::string& mensagem, bool abaImpostos) {
            encontrouDivergencia = true;
            ui::MessageDlg(mensagem, ui::MsgDlgType::mtError, ui::mbOK);
            if (abaImpostos) PageControl1->ActivePage = TabSheetImpostos;
            if (Edit1->Focused() || Edit1->CanFocus()) {
                VoltaFoco(Edit1);
                rtl::Abort();
            }
        };
        if (q->IsEmpty()) {
            recusa("CFOP inexistente !", false);
        } else if (MainTable->FieldByName("EH_FRETE").AsInteger() == 0 &&
                   BuscaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() != "5860") {
            const std::string tipo = rtl::Trim(q->FieldByName("TIPO_NATUREZA").AsString());
            const std::string ufEmpresa = rtl::Trim(MainTable->FieldByName("UF_EMPRESA").AsString());
            const std::string ufParte = rtl::Trim(MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").AsString());
            if (ufEmpresa == ufParte && tipo != "DE")
                recusa("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!", false);
            if (ufParte == "EX" && tipo != "EI")
                recusa("Não pode utilizar esta CFOP, pois não é Exportação/Importação !", false);
            if (ufEmpresa != ufParte && ufParte != "EX" && tipo != "FE")
                recusa("Não pode utilizar esta CFOP, pois não é Fora do Estado!", true);
        }
        Label32->Caption = Texto(q->FieldByName("NOME").Value());
    } else {
        Label32->Caption = std::string();
    }
    ReabreGradeTributacao();
}

void TF_Nota_Entrada_Detalhe_Novo::ReabreGradeTributacao() {
    Q_Grid_Tributacao->Close();
    Q_Grid_Tributacao->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    Q_Grid_Tributacao->ParamByName("frete").SetAsFloat(MainTable->FieldByName("EH_FRETE").AsFloat());
    Q_Grid_Tributacao->Open();
    for (auto [nome, formato] :
         {std::pair{"BASE_CALCULO", "#,###,###,##0.00"}, std::pair{"IMPOSTO_CREDITADO", "#,###,###,##0.00"},
          std::pair{"ALIQUOTA", "#,###,###,##0.0000"}})
        if (db::Field* f = Q_Grid_Tributacao->FindField(nome)) f->DisplayFormat = formato;
}

// ---------------------------------------------------------------- item search box

void TF_Nota_Entrada_Detalhe_Novo::cbCampoPesquisaItensChange(ui::Component*) {
    edtPesquisaItens->Text = std::string();
    if (edtPesquisaItens->CanFocus()) FocaControle(edtPesquisaItens);
}

void TF_Nota_Entrada_Detalhe_Novo::edtPesquisaItensChange(ui::Component*) {
    const std::string texto = edtPesquisaItens->Text();
    if (texto.empty() || !Q_Item_Entrada->Active()) return;
    try {
        const rtl::Variant chave(Chave());
        if (cbCampoPesquisaItens->ItemIndex() == 1) {
            Q_Item_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA;DESCRICAO_MATERIAL", {chave, rtl::Variant(texto)},
                                   db::loCaseInsensitive | db::loPartialKey);
            return;
        }
        bool numero = true;
        for (char c : texto) numero = numero && c >= '0' && c <= '9';
        double codigo = 0;
        if (numero) {
            codigo = rtl::StrToFloatDef(texto, 0);
        } else {
            ui::MessageDlg(
                "O valor inserido não é válido. Por favor, insira um número ou escolha a opção "
                "\"DESCRIÇÃO\" no campo de Pesquisa",
                ui::MsgDlgType::mtWarning, ui::mbOK);
        }
        Q_Item_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA;CODIGO_MATERIAL", {chave, rtl::Variant(codigo)},
                               db::loCaseInsensitive);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        edtPesquisaItens->Text = std::string();
    }
}

// ---------------------------------------------------------------- transit guide, distribution table

void TF_Nota_Entrada_Detalhe_Novo::DBEdtGTAUFExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    db::Field& uf = MainTable->FieldByName("GTA_UF");
    if (Vazio(uf.Value())) {
        MainTable->FieldByName("DESC_GTA_UF").Clear();
        return;
    }
    const rtl::Variant nome = BuscaValorCampo("KORVA_MAT.ESTADO", "NOME", "UF", "", uf.Value());
    if (!nome.IsNullOrEmpty()) MainTable->FieldByName("DESC_GTA_UF").SetValue(nome);
}

void TF_Nota_Entrada_Detalhe_Novo::edtTabelaRateioExit(ui::Component*) {
    try {
        const std::string tabela = rtl::Trim(edtTabelaRateio->Text());
        lblTabelaRateio->Caption =
            tabela.empty() ? std::string()
                           : Texto(BuscaValorCampo("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "",
                                                   rtl::Variant(rtl::StrToFloatDef(tabela, -1))));
    } catch (const std::exception&) {
        lblTabelaRateio->Caption = std::string();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton2Click(ui::Component* Sender) {
    const rtl::Variant tabela = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #1754*/ ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO", 1, 2,
        1, pgWordSearch, "");
    if (tabela.IsNullOrEmpty()) return;
    edtTabelaRateio->Text = ChaveNumerica(tabela);
    edtTabelaRateioExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::b_aplicaTabelaRateioClick(ui::Component*) {
    const rtl::Variant inicio = BuscaConfiguracao("Data_Sistema_Custo_NE");
    const db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
    if (!inicio.IsNullOrEmpty() && !entrada.IsNull() && rtl::DateOf(inicio.AsDateTime()) > entrada.AsDateTime()) {
        ui::MessageDlg("Data de Entrada menor que a Data do Sistema de Custo!!!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (Editando()) GravaCabecalhoParaGeracao();
    const std::string tabela = rtl::Trim(edtTabelaRateio->Text());
    if (tabela.empty()) return;
    if (ui::MessageDlg(
            "Deseja incluir a Distribuição Financeira com base na Tabela " + lblTabelaRateio->Caption() + "?",
            ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    ExecutaGeracao(" korva_ger.pkg_tabela_rateio_item.incluir_nota_entrada_custo(" +
                   ChaveNumerica(rtl::Variant(rtl::StrToFloatDef(tabela, 0))) + ", :sequencial_nota);");
    ReabreComChave(Q_DistribuicaoCusto);
    ReabreComChave(Q_Total_Custo);
}

// ---------------------------------------------------------------- origin note, rural property, requester

void TF_Nota_Entrada_Detalhe_Novo::b_NF_OrigemClick(ui::Component* Sender) {
    if (DBEdtNotaComplemento->CanFocus()) FocaControle(DBEdtNotaComplemento);
    const bool cliente = DBEdit1->DataField() == "CODIGO_CLIENTE";
    const rtl::Variant parte = MainTable->FieldByName(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").Value();
    const std::string empresa = ChaveNumerica(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    const std::string codigoParte =
        cliente ? "NVL(N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)" : "NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE)";
    std::string sql = "SELECT /*PRG #1754*/ N.NOTA_ENTRADA \"N° NF\", N.SERIE \"Série\", " + codigoParte +
                      (cliente ? " \"Cliente\"" : " \"Fornecedor\"") +
                      ", NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) \"Razão Social\", N.SEQUENCIAL_NOTA_ENTRADA \"Chave NF\"" +
                      (cliente ? std::string() : std::string(", NVL(F.CGC, C.CGC) \"CGC\"")) +
                      " FROM KORVA_MAT.NOTA_ENTRADA N"
                      " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT"
                      " ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
                      " LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
                      " LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
                      " WHERE N.CODIGO_EMPRESA = " +
                      empresa;
    if (!Vazio(parte)) sql += " AND " + codigoParte + " = " + ChaveNumerica(parte);
    const rtl::Variant escolhida = F_PesquisaGlobal5->Open(sql, 5, 1, 1, pgWordSearch, "");
    if (escolhida.IsNullOrEmpty() || !EditaCabecalho()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ N.NOTA_ENTRADA, N.SERIE, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND N.CODIGO_EMPRESA = :codigo_empresa",
        {{"sequencial_nota_entrada", escolhida}, {"codigo_empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}});
    if (q->IsEmpty()) return;
    MainTable->FieldByName("NOTA_COMPLEMENTO").SetValue(q->FieldByName("NOTA_ENTRADA").Value());
    MainTable->FieldByName("SERIE_COMPLEMENTO").SetValue(q->FieldByName("SERIE").Value());
    const rtl::Variant cli = q->FieldByName("CODIGO_CLIENTE").Value();
    const rtl::Variant forn = q->FieldByName("CODIGO_FORNECEDOR").Value();
    if (cliente)
        MainTable->FieldByName("CODIGO_CLIENTE").SetValue(cli);
    else
        MainTable->FieldByName("CODIGO_FORNECEDOR").SetValue(forn.IsNullOrEmpty() ? cli : forn);
    DBEdit1Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::b_PropriedadeRuralClick(ui::Component* Sender) {
    const bool cliente = DBEdit1->DataField() == "CODIGO_CLIENTE";
    const rtl::Variant entidade = cliente ? BuscaValorCampo("KORVA_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                                            MainTable->FieldByName("CODIGO_CLIENTE").Value())
                                          : BuscaValorCampo("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR",
                                                            "", MainTable->FieldByName("CODIGO_FORNECEDOR").Value());
    const rtl::Variant propriedade = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #1754*/ PR.ID_PROPRIEDADE_RURAL \"Código\", '' \"Inscrição\", PR.DESCRICAO \"Nome\","
        " CI.DESCRICAO \"Endereço\" FROM KORVA_VEN.V_PROPRIEDADE_RURAL PR"
        " LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = PR.ID_CIDADE WHERE PR.ID_ENTIDADE = " +
            ChaveNumerica(entidade),
        1, 4, 1, pgWordSearch, "");
    if (propriedade.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("ID_PROPRIEDADE_RURAL").SetValue(propriedade);
    DBEdtPropriedadeRuralExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtPropriedadeRuralExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    const rtl::Variant id = MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Value();
    if (Vazio(id)) {
        MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").Clear();
        return;
    }
    auto q = ConsultaAberta(
        "SELECT /*PRG #6753*/ PR.DESCRICAO, CI.UF FROM KORVA_VEN.V_PROPRIEDADE_RURAL PR\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = PR.ID_CIDADE\n"
        " WHERE PR.ID_PROPRIEDADE_RURAL = :id_propriedade_rural",
        {{"id_propriedade_rural", id}});
    if (q->IsEmpty()) return;
    MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(q->FieldByName("UF").Value());
    MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(q->FieldByName("DESCRICAO").Value());
}

void TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick(ui::Component* Sender) {
    const rtl::Variant escolha = PesquisaGlobal(
        {"SELECT /*PRG #1754*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\"", "  FROM KORVA_RH.FUNCIONARIO F",
         " INNER JOIN KORVA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE", " WHERE F.NOME LIKE :wordsearch",
         " ORDER BY F.NOME"},
        2, true);
    if (escolha.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_FUNCIONARIO").SetValue(escolha);
    DBEdtSolicitanteExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtSolicitanteExit(ui::Component* Sender) {
    if (!Editando() || !TextoMudou(Sender)) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ NOME, ID_ENTIDADE FROM KORVA_RH.FUNCIONARIO\n"
        " WHERE CODIGO_FUNCIONARIO = :codigo_funcionario",
        {{"codigo_funcionario", MainTable->FieldByName("CODIGO_FUNCIONARIO").Value()}});
    MainTable->FieldByName("NOME").SetValue(q->FieldByName("NOME").Value());
    if (!q->IsEmpty() && !q->FieldByName("NOME").IsNull() && EntidadeAtiva(q->FieldByName("ID_ENTIDADE").AsFloat()) == 0)
        Recusa(DBEdtSolicitante,
               "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

}  // namespace korva
