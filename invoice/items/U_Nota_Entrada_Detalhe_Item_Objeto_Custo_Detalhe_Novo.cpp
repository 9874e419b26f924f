// The standard distribution-line dialog of an item.
#include "frame/forms/U_Campos.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Edits one line of an invoice item's distribution: value, account, cost object, asset and, where
// the category asks for it, a work order. The constructor binds the controls to the line and
// totals sources, and FormShow then adapts them to the category, the material and the
// chart-of-accounts setting. The account, cost object and asset searches put the choice in the row
// and call the matching exit handler, so typed and chosen codes pass the same check. An accepted
// asset supplies the cost object, which is checked in turn. In the unified chart,
// verifica_conta_contabil must run first, because it decides whether the cost object is fixed,
// free or barred. A refused code ends in rtl::Abort, which stops whatever action led to the check.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

namespace {
}  // namespace

// `item` is kept as a plain pointer and used by nearly every method for its queries and its
// invoice, so it must outlive this dialog.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(
    TF_Nota_Entrada_Detalhe_Item_Novo* item, db::DataSource* linhas, db::DataSource* totais)
    : TF_Nota_Entrada_Detalhe_Item_Distribuicao(nullptr, "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo", 276),
      item_(item) {
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        return EditaLinha(linhas, nome, campo, rotulo, l, t, w);
    };
    auto texto = [&](const char* nome, db::DataSource* fonte, const char* campo, int l, int t, int w) {
        return desenho::Ligado<ui::DBText>(this, this, nome, fonte, campo, l, t, w, 17);
    };
    auto botao = [&](const char* nome, int l, int t) { return desenho::BotaoPesquisa(this, this, nome, l, t); };
    Rotulo(this, this, "lblDistribuido", "Distribuído R$ ", 8, 40);
    DBTextDistribuido = texto("DBTextDistribuido", totais, "VALOR_DISTRIBUIDO", 100, 40, 100);
    Rotulo(this, this, "lblADistribuir", "A Distribuir R$ ", 210, 40);
    DBTextADistribuir = texto("DBTextADistribuir", totais, "A_DISTRIBUIR", 310, 40, 100);
    DBEdit3 = edita("DBEdit3", "VALOR", "Valor", 8, 60, 100);
    DBEdit2 = edita("DBEdit2", "CODIGO_EMPENHO", "Conta Contábil", 8, 100, 90);
    b_empenho = botao("b_empenho", 100, 113);
    DBText2 = texto("DBText2", linhas, "DESCRICAO_EMPENHO", 128, 117, 400);
    DBEdit1 = edita("DBEdit1", "CODIGO_OBJETO_CUSTO", "Objeto Custo", 8, 140, 90);
    b_objeto_custo = botao("b_objeto_custo", 100, 153);
    DBText1 = texto("DBText1", linhas, "DESCRICAO_OBJETO_CUSTO", 128, 157, 400);
    DBEdit4 = edita("DBEdit4", "CODIGO_BEM", "Bem", 8, 180, 90);
    b_equipamento = botao("b_equipamento", 100, 193);
    DBText5 = texto("DBText5", linhas, "DESCRICAO_BEM", 128, 197, 400);
    gpbFrotas = Cria<ui::GroupBox>(this, this, "gpbFrotas", 8, 222, 540, 46);
    gpbFrotas->Caption = "Frotas";
    // Hidden until FormShow finds that the category takes equipment and the material is a fuel.
    gpbFrotas->Visible = false;
    edtQuantidadeComb = Cria<ui::DBEdit>(this, gpbFrotas, "edtQuantidadeComb", 8, 18, 90, 21);
    edtQuantidadeComb->DataSource = linhas;
    edtQuantidadeComb->DataField = "QUANTIDADE_COMBUSTIVEL";
    edtKMAtual = Cria<ui::DBEdit>(this, gpbFrotas, "edtKMAtual", 110, 18, 90, 21);
    edtKMAtual->DataSource = linhas;
    edtKMAtual->DataField = "KM_ATUAL";
    // The work-order groups, shown by the category (below the rest).
    auto grupo = [&](const char* nome, const char* titulo) {
        auto* g = Cria<ui::GroupBox>(this, this, nome, 8, 226, 540, 46);
        g->Caption = titulo;
        g->Visible = false;
        return g;
    };
    // Both work-order groups are built at the same spot because at most one is shown; FormShow
    // moves the chosen one to the bottom of the form.
    grpManutencaoIndustrial = grupo("grpManutencaoIndustrial", "Manutenção Industrial");
    Rotulo(this, grpManutencaoIndustrial, "lblQTOS", "Quantidade", 8, 0);
    DBEditQTOS = desenho::Ligado<ui::DBEdit>(this, grpManutencaoIndustrial, "DBEditQTOS", linhas,
                                             "QUANTIDADE_OS_MANUTENCAO", 8, 18, 80, 21);
    Rotulo(this, grpManutencaoIndustrial, "lblNROS", "Ordem Serviço", 100, 0);
    DBEditNROS = desenho::Ligado<ui::DBEdit>(this, grpManutencaoIndustrial, "DBEditNROS", linhas,
                                             "NUM_OS_MANUTENCAO_INDUSTRIAL", 100, 18, 80, 21);
    b_pesquisaOrdemServicoFrotas =
        desenho::BotaoPesquisa(this, grpManutencaoIndustrial, "b_pesquisaOrdemServicoFrotas", 182, 17);
    DBTextDescOS = desenho::Ligado<ui::DBText>(this, grpManutencaoIndustrial, "DBTextDescOS", linhas,
                                               "DESC_ORDEM_SERVICO", 210, 21, 320, 17);
    gpOrdemServicoFrotas = grupo("gpOrdemServicoFrotas", "Ordem de Serviço Frotas");
    Rotulo(this, gpOrdemServicoFrotas, "lblDBEdit5", "Quantidade", 8, 0);
    // Bound to the same quantity field as DBEditQTOS, just as DBText6 shares its description field
    // with DBTextDescOS. Only the order number has a separate field for each kind of order.
    DBEdit5 = desenho::Ligado<ui::DBEdit>(this, gpOrdemServicoFrotas, "DBEdit5", linhas, "QUANTIDADE_OS_MANUTENCAO", 8,
                                          18, 80, 21);
    Rotulo(this, gpOrdemServicoFrotas, "lblDBEdit6", "Ordem Serviço", 100, 0);
    DBEdit6 =
        desenho::Ligado<ui::DBEdit>(this, gpOrdemServicoFrotas, "DBEdit6", linhas, "NUM_OS_FROTAS", 100, 18, 80, 21);
    b_OrdemServicoFrotas = desenho::BotaoPesquisa(this, gpOrdemServicoFrotas, "b_OrdemServicoFrotas", 182, 17);
    DBText6 = desenho::Ligado<ui::DBText>(this, gpOrdemServicoFrotas, "DBText6", linhas, "DESC_ORDEM_SERVICO", 210, 21,
                                          320, 17);
    // Despite its name, this button sits in the industrial maintenance group and searches the
    // plant's orders; b_OrdemServicoFrotas is the one that searches fleet orders.
    b_pesquisaOrdemServicoFrotas->OnClick = [this](ui::Component* s) { b_pesquisaOrdemServicoFrotasClick(s); };
    b_OrdemServicoFrotas->OnClick = [this](ui::Component* s) { b_OrdemServicoFrotasClick(s); };
    DBEditNROS->OnExit = [this](ui::Component* s) { DBEditNROSExit(s); };
    DBEdit6->OnExit = [this](ui::Component* s) { DBEdit6Exit(s); };
    DBEditNROS->SearchButton = b_pesquisaOrdemServicoFrotas;
    DBEdit6->SearchButton = b_OrdemServicoFrotas;
    // The account's cost-object rules for the invoice's company or a company it is a branch of.
    // POSSUI_OBJETO_CUSTO is a count, not a flag, and CODIGO_OBJETO_CUSTO is filled only when that
    // count is exactly 1; with none or several, the CASE yields null.
    Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
    for (const char* l :
         {"SELECT /*PRG# 5049*/ E.CODIGO_EMPENHO, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,",
          "       (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL ="
          " C.CONTA)",
          "         POSSUI_OBJETO_CUSTO,",
          "       (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(X.CODIGO_OBJETO_CUSTO) END",
          "          FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = C.CONTA)"
          " CODIGO_OBJETO_CUSTO,",
          "       C.CONTA CODIGO_CONTA_CONTABIL, C.CONTA",
          "  FROM KORVA_FIS.CONTA_CONTABIL C",
          " INNER JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CONTA",
          " WHERE C.CONTA = :codigo_empenho",
          "   AND (C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA",
          "        FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"})
        Q_ContaContabil->SQL.Add(l);
    FirstTabField = DBEdit3;
    // F3 in a code edit clicks its search (the cost object's only while it is open).
    LigaContaObjetoBem();
    // Leaving the value refreshes the totals, except when the edit cannot take the focus, as when
    // it is disabled.
    DBEdit3->OnExit = [this](ui::Component*) {
        if (DBEdit3->CanFocus()) Atualiza_Valores();
    };
}

// Closing and opening runs the totals query again. B_NovoClick decides from these figures, so they
// must be refreshed whenever a value may have changed.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Atualiza_Valores() {
    item_->Q_Total_Custo->Close();
    item_->Q_Total_Custo->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow(ui::Component* Sender) {
    // Read before anything else, since the account and cost-object checks further down branch on
    // it. A setting that is not a number counts as 0, the separate chart.
    plano_contas_unificado = static_cast<int>(rtl::StrToFloatDef(BuscaConfiguracao("plano_contas_unificado").AsString(), 0));
    TF_DetailGrid2::FormShow(Sender);
    Atualiza_Valores();
    const bool equipamento = item_->CategoriaInformaEquipamento();
    DBEdit4->Visible = b_equipamento->Visible = DBText5->Visible = equipamento;
    gpbFrotas->Visible = equipamento && item_->MaterialFamiliaCombustivel();
    // An absolute height on every show, so that the growth added for a work-order group below does
    // not pile up when the dialog is shown again.
    Height = gpbFrotas->Visible() ? 352 : 276;
    // The work orders the category asks for; a new line proposes the first
    // order behind the invoice's purchase orders and the item's quantity.
    grpManutencaoIndustrial->Visible = false;
    gpOrdemServicoFrotas->Visible = false;
    db::Query& categoria = *item_->Q_Categoria;
    // A closed or empty category query means no order is asked for, which leaves `tipo` empty and
    // both groups hidden.
    const bool exige = categoria.Active() && !categoria.IsEmpty() && Numero(categoria.FindField("EXIGE_OS_MNT_APLICACAO_DIRETA")) == 1;
    const std::string tipo = exige ? rtl::Trim(categoria.FieldByName("TIPO_OS_APLICACAO_DIRETA").AsString()) : "";
    ui::GroupBox* ordens = tipo == "M" ? grpManutencaoIndustrial : tipo == "F" ? gpOrdemServicoFrotas : nullptr;
    if (ordens) {
        // The group goes just under the current bottom and the form grows by the group's height.
        // From 276 the top is 226 and the form becomes 322; with the fleet group visible, 352
        // gives a top of 302 and a height of 398.
        ordens->Top = Height() - 50;
        ordens->Visible = true;
        Height = Height() + ordens->Height();
    }
    // Only a line being inserted gets a proposal, so an order already stored is never replaced
    // here. Fleet orders get none.
    if (tipo == "M" && MainTable->State() == db::dsInsert) {
        const std::vector<double> lista = item_->OrdensServicoDaNota();
        if (!lista.empty()) {
            MainTable->FieldByName("QUANTIDADE_OS_MANUTENCAO")
                .SetValue(item_->MainTable->FieldByName("QUANTIDADE_CONVERSAO").Value());
            MainTable->FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetAsFloat(lista.front());
            // Called by hand because no focus change happens here: it loads the order's
            // description, or clears the number if the order is unknown.
            DBEditNROSExit(DBEditNROS);
        }
    }
    // Restores the cost object's locked or free state for a stored line. A new line is skipped, as
    // it normally has no account yet. The call may also rewrite the line's cost object.
    if (MainTable->State() == db::dsEdit && plano_contas_unificado == 1)
        verifica_conta_contabil(Numero(MainTable->FindField("CODIGO_EMPENHO")));
    // A line that came from a trip expense keeps its account, cost object, asset and value.
    const bool viagem = item_->Q_Viagem_Despesa->Active() && !item_->Q_Viagem_Despesa->IsEmpty();
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, edtQuantidadeComb,
                                                              edtKMAtual})
        Liga(c, !viagem);
    // Set after verifica_conta_contabil, which switches the cost-object button by itself. Where an
    // account is present and editable, DBEdit2Exit below applies the account's rule once more in
    // the unified chart.
    for (ui::SpeedButton* b : {b_empenho, b_objeto_custo, b_equipamento}) b->Enabled = !viagem;
    // A stored account is checked again; a refused one leaves the dialog open on it.
    try {
        // Only the abort is swallowed, after its message has been shown; other exceptions, such as
        // a database error, still get out.
        DBEdit2Exit(DBEdit2);
    } catch (const rtl::EAbort&) {
    }
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick(ui::Component* Sender) {
    db::Query& t = *item_->Q_Total_Custo;
    // Both tests are needed. With 100 of 100 distributed the balance is 0 and a new line is
    // refused; with a balance of 0 and nothing distributed yet, as for an item without value, the
    // first line is still allowed.
    if (Numero(t.FindField("A_DISTRIBUIR")) == 0 && Numero(t.FindField("VALOR_DISTRIBUIDO")) > 0) {
        ui::MessageDlg("Não há mais Saldo a ser Distribuído!!!", ui::MsgDlgType::mtWarning, ui::mbOK);
        // The abort leaves before the inherited handler, so no empty line is started.
        rtl::Abort();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

// Applies the account's rule to the line's cost object, with three outcomes: one listed object is
// filled in and locked, an account with a cost centre leaves the choice open, and any other
// account clears and locks the field. It writes to the row, so it is more than a test.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName("codigo_empresa")
        .SetValue(item_->Nota().MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_ContaContabil->Open();
    db::Query& linha = *MainTable;
    // Done before the outcomes are told apart, so a row being browsed goes into edit state even
    // when the rule changes none of its fields.
    if (linha.State() == db::dsBrowse) linha.Edit();
    // An account that is not found counts as having no cost centre, which leads to the last
    // outcome: cost object cleared and locked.
    const bool achou = !Q_ContaContabil->IsEmpty();
    possui_centro_custo = achou ? static_cast<int>(Numero(Q_ContaContabil->FindField("POSSUI_CENTRO_CUSTO"))) : 0;
    possui_objeto_custo = achou ? static_cast<int>(Numero(Q_ContaContabil->FindField("POSSUI_OBJETO_CUSTO"))) : 0;
    codigo_conta_contabil = achou ? Numero(Q_ContaContabil->FindField("CODIGO_CONTA_CONTABIL")) : 0;
    // A count of exactly 1 leaves nothing to choose. With 3 listed objects, or none, this test
    // fails and the next one opens the field.
    if (possui_centro_custo == 1 && possui_objeto_custo == 1) {
        linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        linha.FieldByName("DESCRICAO_OBJETO_CUSTO")
            .SetValue(BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                      Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value()));
        b_objeto_custo->Enabled = false;
        DBEdit1->ReadOnly = true;
        return;
    }
    if (possui_centro_custo != 0) {
        b_objeto_custo->Enabled = true;
        DBEdit1->ReadOnly = false;
        return;
    }
    // Code and description are cleared together, so the line does not keep the name of an object
    // it no longer has.
    linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    b_objeto_custo->Enabled = false;
    DBEdit1->ReadOnly = true;
}

// Direct application: the accounts the material's group allows (its own,
// those listed for it, or any); otherwise those of the unified chart or of
// the user's cost objects. The search also asks for an expense or
// non-operating commitment group of a direct-application account.
std::string TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SqlContas(bool pesquisa) const {
    const bool unificado = plano_contas_unificado == 1;
    const int referenciada = NotaReferenciada(item_->Nota().MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    // Without direct application the shared list is used, and the restriction for a referenced
    // invoice is added only in the unified chart. It is written against C.CONTA there and against
    // P.CODIGO_EMPENHO below, as each query has its own aliases.
    if (!item_->cbTipoAplicacao->Checked())
        return SqlEmpenhosPermitidos(unificado, unificado ? RestricaoNotaReferenciada(referenciada, "C.CONTA") : "");
    // The quoted column names are part of the contract: DBEdit2Exit wraps this text and filters on
    // "Conta Contábil". The `:codigo_material` parameter is bound there by LigaParametros, while
    // b_empenhoClick replaces it with the number.
    return std::string("SELECT DISTINCT /*PRG# 5049*/ P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta Contábil\"\n"
                       "  FROM KORVA_GER.EMPENHO P\n") +
           (pesquisa ? "  JOIN KORVA_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = P.CODIGO_GRUPO_EMPENHO\n"
                       "   AND GE.TIPO IN ('D', 'I')\n"
                     : "") +
           "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = :codigo_material\n"
           "  JOIN KORVA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
           " WHERE P.ATIVO = 1\n"
           "   AND ((G.CODIGO_EMPENHO IS NOT NULL AND P.CODIGO_EMPENHO = G.CODIGO_EMPENHO\n"
           "         AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0)\n"
           "     OR (G.CODIGO_EMPENHO IS NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0\n"
           "         AND P.CODIGO_EMPENHO IN (SELECT GO.CODIGO_EMPENHO FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO GO\n"
           "                                   WHERE GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GO.CODIGO_GRUPO ="
           " G.CODIGO_GRUPO))\n"
           "     OR NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 1)\n" +
           RestricaoNotaReferenciada(referenciada, "P.CODIGO_EMPENHO");
}

// Depends on possui_objeto_custo as left by the last verifica_conta_contabil, so in the unified
// chart the callers run that first. Only a count above 1 passes true: a single object is filled in
// without a search, and zero means the account lists none.
std::string TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SqlObjetos() const {
    return SqlObjetosPermitidos(plano_contas_unificado == 1, possui_objeto_custo > 1);
}

// Fills whichever parameters the query happens to have, matched by name without regard to case, so
// one routine serves SQL texts with different parameters. Company and invoice come from the
// header, the rest from the line; a name not listed here stays unset.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::LigaParametros(db::Query& q) const {
    db::Dataset& cabecalho = *item_->Nota().MainTable;
    for (int i = 0; i < q.ParamCount(); ++i) {
        db::Param& p = q.Params[i];
        if (rtl::SameText(p.Name, "codigo_empresa")) p.SetValue(cabecalho.FieldByName("CODIGO_EMPRESA").Value());
        if (rtl::SameText(p.Name, "sequencial_nota_entrada"))
            p.SetValue(cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
        if (rtl::SameText(p.Name, "codigo_material")) p.SetValue(MainTable->FieldByName("CODIGO_MATERIAL").Value());
        if (rtl::SameText(p.Name, "codigo_empenho")) p.SetValue(MainTable->FieldByName("CODIGO_EMPENHO").Value());
        if (rtl::SameText(p.Name, "codigo_objeto_custo"))
            p.SetValue(MainTable->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        if (rtl::SameText(p.Name, "codigo_bem")) p.SetValue(MainTable->FieldByName("CODIGO_BEM").Value());
    }
}

// The search lists the accounts of the mode; a choice runs the exit check.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_empenhoClick(ui::Component* Sender) {
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    // The loop below swaps each 16-character placeholder for the number and ends because the
    // inserted digits cannot contain the placeholder. Invariant formatting keeps the decimal
    // separator independent of the user's locale.
    std::string sql = SqlContas(true);
    // The material is a number of the item row: written in, as the search takes no parameters.
    for (size_t p; (p = sql.find(":codigo_material")) != std::string::npos;)
        sql.replace(p, 16, rtl::FloatToStr(Numero(MainTable->FindField("CODIGO_MATERIAL")), rtl::FormatSettings::Invariant()));
    db::Dataset& cabecalho = *item_->Nota().MainTable;
    const rtl::Variant conta = PesquisaComCodigos(sql, 2, 1, Numero(cabecalho.FindField("CODIGO_EMPRESA")), rtl::Null(),
                                                  Numero(cabecalho.FindField("SEQUENCIAL_NOTA_ENTRADA")));
    // Cancelling the search leaves the row untouched and outside edit state.
    if (conta.IsNullOrEmpty()) return;
    // Only a browsing row needs Edit; one already being inserted or edited keeps its state. The
    // other handlers follow the same pattern before they write.
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_EMPENHO").SetValue(conta);
    // The search filters by group type but does not replace the check. If the account is refused
    // here, its code stays in the row and the focus returns to the edit for correction.
    DBEdit2Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_objeto_custoClick(ui::Component* Sender) {
    // Brings the button's state in line with the account now in the line, which may have changed
    // since the last check. That is why Enabled is tested on the next line and not before.
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero(MainTable->FindField("CODIGO_EMPENHO")));
    if (!b_objeto_custo->Enabled()) return;
    db::Dataset& cabecalho = *item_->Nota().MainTable;
    const rtl::Variant objeto = PesquisaComCodigos(SqlObjetos(), 2, 1, Numero(cabecalho.FindField("CODIGO_EMPRESA")),
                                                   MainTable->FieldByName("CODIGO_EMPENHO").Value());
    if (objeto.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto);
    // Checks the chosen object and loads its description, as if it had been typed.
    DBEdit1Exit(Sender);
}

// Active fleet equipment and the plant's industrial objects, by description.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_equipamentoClick(ui::Component* Sender) {
    // One search form serves the whole application: the first caller creates it, with the
    // application as owner, and later ones reuse it.
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    const rtl::Variant bem = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 5049*/ X.* FROM ("
        "SELECT SUBSTR(B.DESCRICAO, 1, 40) \"Descrição\", B.CODIGO_BEM \"Código\", E.NUMERO_PLACA \"Placa\""
        "  FROM KORVA_FIS.BEM B JOIN KORVA_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM WHERE E.ATIVO_INATIVO = 'A'"
        " UNION ALL "
        "SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, NULL"
        "  FROM KORVA_FIS.BEM B JOIN KORVA_MAN.OBJETO_INDUSTRIA I ON I.ID_BEM = B.ID_BEM) X ORDER BY 1",
        2, 1, 1, pgWordSearch);
    if (bem.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BEM").SetValue(bem);
    // Loads the description and the asset's cost object. It also applies the company filter and
    // the active test, so a listed asset can still be refused.
    DBEdit4Exit(Sender);
}

// The account must be one of the mode's; its description is shown.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2Exit(ui::Component*) {
    // An empty or disabled account passes, which lets the user leave the field and lets FormShow
    // call this on a new line.
    if (!DBEdit2->CanFocus() || rtl::Trim(DBEdit2->Text()).empty()) return;
    db::Query& linha = *MainTable;
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero(linha.FindField("CODIGO_EMPENHO")));
    const bool direta = item_->cbTipoAplicacao->Checked();
    db::Query q("Data_Base");
    // Wraps the list for the mode and looks for the typed code in it, so the check and the search
    // share one source. The column has a different heading in the separate chart without direct
    // application, and the name used here must match it.
    q.SQL.SetText("SELECT 1 FROM (" + SqlContas(false) + ") X WHERE X.\"" +
                  (direta || plano_contas_unificado == 1 ? "Conta Contábil" : "Código Empenho") +
                  "\" = :codigo_empenho");
    LigaParametros(q);
    q.Open();
    const bool aceita = !q.IsEmpty();
    if (!aceita) {
        ui::MessageDlg(direta ? "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
                                "grupo familia deste material! Verifique o cadastro de Conta Contábil!"
                       : plano_contas_unificado == 1
                           ? "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
                             "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"
                           : "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
                             "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        // Focus goes back before the abort; the code is kept so that it can be corrected. The
        // message above is chosen by the same modes as the list.
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
    if (linha.State() == db::dsBrowse) linha.Edit();
    // The description is copied into the line only after the account was accepted.
    linha.FieldByName("DESCRICAO_EMPENHO")
        .SetValue(BuscaValorCampo("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                                  linha.FieldByName("CODIGO_EMPENHO").Value()));
}

// The cost object must be one the user may charge (and, by the mode, the account allows).
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    if (!DBEdit1->CanFocus() || linha.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) return;
    // Must come before SqlObjetos, which reads the count of objects this call stores.
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero(linha.FindField("CODIGO_EMPENHO")));
    db::Query q("Data_Base");
    // Requires ATIVO = 1 on top of the permitted list, so the list has to expose that column along
    // with "Código" and "Descrição".
    q.SQL.SetText("SELECT X.\"Descrição\" FROM (" + SqlObjetos() + ") X WHERE X.\"Código\" = :codigo_objeto_custo"
                  " AND X.ATIVO = 1");
    LigaParametros(q);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        // Reached from the asset's exit, the focus stays on the asset: moving it
        // from inside an exit would run that exit again.
        ui::Control* foco =
            DBEdit1->ReadOnly() || ActiveControl() == DBEdit4 ? static_cast<ui::Control*>(DBEdit4) : DBEdit1;
        if (foco->CanFocus()) foco->SetFocus();
        rtl::Abort();
    }
    if (linha.State() == db::dsBrowse) linha.Edit();
    // Field 0 is the description, the only column the check selects, which saves a second lookup.
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(q.Fields(0).Value());
}

// Fleet equipment (with its state) or an industrial object (active) of the
// company's group; its cost object becomes the line's.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit4Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    if (!DBEdit4->CanFocus() || linha.FieldByName("CODIGO_BEM").IsNull()) return;
    // The cost object to hand over when the asset has none of its own, or when its code is 0 and
    // no lookup is made.
    rtl::Variant objeto(0.0);
    if (Numero(linha.FindField("CODIGO_BEM")) != 0) {
        db::Query q("Data_Base");
        // An asset qualifies if it belongs to the invoice's company, one of its branches, its
        // parent or a sibling branch. If company 1 has branches 2 and 3, an invoice of 2 accepts
        // assets of 2, 1 and 3. Industrial objects without a fleet row count as active through the
        // NVL.
        q.SQL.SetText(
            "SELECT /*PRG# 5049*/ B.DESCRICAO, B.ID_BEM, NVL(E.ATIVO_INATIVO, 'A') ATIVO_INATIVO,"
            " B.CODIGO_OBJETO_CUSTO\n"
            "  FROM KORVA_FIS.BEM B LEFT JOIN KORVA_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM\n"
            " WHERE B.CODIGO_BEM = :codigo_bem\n"
            "   AND (E.ID_BEM IS NOT NULL OR EXISTS (SELECT 1 FROM KORVA_MAN.OBJETO_INDUSTRIA I WHERE I.ID_BEM ="
            " B.ID_BEM))\n"
            "   AND (B.CODIGO_EMPRESA = :codigo_empresa\n"
            "        OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F WHERE"
            " F.CODIGO_EMPRESA = :codigo_empresa)\n"
            "        OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE"
            " F.CODIGO_EMPRESA_FILIAL = :codigo_empresa)\n"
            "        OR B.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F1\n"
            "                                  JOIN KORVA_FIS.FILIAL F2 ON F2.CODIGO_EMPRESA = F1.CODIGO_EMPRESA\n"
            "                                 WHERE F1.CODIGO_EMPRESA_FILIAL = :codigo_empresa))");
        LigaParametros(q);
        q.Open();
        // The empty result is tested first, because the status can only be read from a row that
        // exists.
        const char* falha = q.IsEmpty() ? "ATENÇÃO: O Bem não foi localizado !"
                            : rtl::Trim(q.FieldByName("ATIVO_INATIVO").AsString()) != "A"
                                ? "ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"
                                : nullptr;
        if (falha) {
            ui::MessageDlg(falha, ui::MsgDlgType::mtError, ui::mbOK);
            if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
            rtl::Abort();
        }
        if (linha.State() == db::dsBrowse) linha.Edit();
        linha.FieldByName("DESCRICAO_BEM").SetValue(q.FieldByName("DESCRICAO").Value());
        objeto = q.FieldByName("CODIGO_OBJETO_CUSTO").IsNull() ? rtl::Variant(0.0)
                                                                : q.FieldByName("CODIGO_OBJETO_CUSTO").Value();
    }
    // A cost object locked by the account's rule is not replaced by the asset's; the asset and its
    // description are still kept.
    if (DBEdit1->ReadOnly()) return;
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto);
    // Writing the field does not trigger the edit's exit, so the check is called directly. It
    // refuses an object the user may not charge and otherwise loads its description.
    DBEdit1Exit(DBEdit1);
}

// ---------------------------------------------------------------- work orders

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_pesquisaOrdemServicoFrotasClick(ui::Component*) {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    // Lists only orders not yet closed, newest first. DBEditNROSExit is wider: it also accepts the
    // typed number of a closed one.
    const rtl::Variant ordem = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 5049*/ O.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", O.DESCRICAO_ORDEM_SERVICO \"Descrição\","
        " O.DATA_ABERTURA \"Data Abertura\" FROM KORVA_MAN.ORDEM_SERVICO O"
        " LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA I ON I.CODIGO_OBJETO_INDUSTRIA = O.CODIGO_OBJETO_INDUSTRIA"
        " WHERE O.DATA_ENCERRAMENTO IS NULL ORDER BY O.DATA_ABERTURA DESC",
        1, 1, 1, pgWordSearch);
    if (!ordem.IsNullOrEmpty()) {
        if (MainTable->State() == db::dsBrowse) MainTable->Edit();
        MainTable->FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(ordem);
    }
    // The focus moves to the number whether or not an order was chosen. The description is filled
    // when the user leaves the edit and DBEditNROSExit runs.
    if (DBEditNROS->CanFocus()) DBEditNROS->SetFocus();
}

// Any order of that number names itself; an unknown one (or none) is cleared without a word.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEditNROSExit(ui::Component*) {
    db::Query& linha = *MainTable;
    // An empty number skips the lookup and takes the same path as an unknown order.
    const rtl::Variant descricao =
        linha.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").IsNull()
            ? rtl::Null()
            : BuscaValorCampo("KORVA_MAN.ORDEM_SERVICO", "DESCRICAO_ORDEM_SERVICO", "SEQUENCIAL_ORDEM_SERVICO", "",
                              linha.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").Value());
    if (linha.State() == db::dsBrowse) linha.Edit();
    // An order that exists but has no description is treated as not found too, so its number is
    // cleared.
    if (descricao.IsNullOrEmpty()) {
        linha.FieldByName("DESC_ORDEM_SERVICO").Clear();
        linha.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").Clear();
        return;
    }
    // Cut to 255 bytes before being stored in the line's description field.
    linha.FieldByName("DESC_ORDEM_SERVICO").SetAsString(descricao.AsString().substr(0, 255));
}

namespace {
// The open fleet orders of the equipment whose asset has the code :codigo_bem.
const char* const kOrdensFrota =
    "  FROM KORVA_FRO.ORDEM_SERVICO O JOIN KORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = O.CODIGO_EQUIPAMENTO"
    "  JOIN KORVA_FIS.BEM B ON B.ID_BEM = E.ID_BEM"
    " WHERE O.DATA_ENCERRAMENTO IS NULL AND B.CODIGO_BEM = ";
}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_OrdemServicoFrotasClick(ui::Component*) {
    db::Query& linha = *MainTable;
    // Fleet orders are listed by vehicle, so without an asset there is nothing to search for. The
    // click simply returns, whereas DBEdit6Exit aborts in the same situation.
    if (linha.FieldByName("CODIGO_BEM").IsNull()) {
        ui::MessageDlg("É Necessário Infromar o Bem!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    // The asset code is a number of the line: written in, as the search takes no parameters.
    const rtl::Variant ordem = F_PesquisaGlobal2->Open(
        std::string("SELECT /*PRG# 5049*/ O.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", O.DATA_ABERTURA \"Data Abertura\"") +
            kOrdensFrota +
            rtl::FloatToStr(linha.FieldByName("CODIGO_BEM").AsFloat(), rtl::FormatSettings::Invariant()) +
            " ORDER BY O.DATA_ABERTURA DESC",
        1, 1, 1, pgWordSearch);
    if (!ordem.IsNullOrEmpty()) {
        if (linha.State() == db::dsBrowse) linha.Edit();
        linha.FieldByName("NUM_OS_FROTAS").SetValue(ordem);
    }
    // As with the industrial search, the description comes later, when leaving this edit runs
    // DBEdit6Exit.
    if (DBEdit6->CanFocus()) DBEdit6->SetFocus();
}

// An open order of the line's vehicle, named by its opening date.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit6Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    // Both an empty number and 0 mean no order, and nothing is checked.
    if (Numero(linha.FindField("NUM_OS_FROTAS")) == 0) return;
    if (linha.FieldByName("CODIGO_BEM").IsNull()) {
        ui::MessageDlg("É Necessário Infromar o Bem!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    db::Query q("Data_Base");
    // kOrdensFrota ends right after the equals sign, so what follows must be the asset: a
    // parameter here, the number itself in the search. Because both use that text, a closed order
    // or one of another vehicle is not found here either.
    q.SQL.SetText(std::string("SELECT /*PRG# 5049*/ TO_CHAR(O.DATA_ABERTURA, 'DD/MM/YYYY') ABERTURA") + kOrdensFrota +
                  ":codigo_bem AND O.SEQUENCIAL_ORDEM_SERVICO = :ordem");
    q.ParamByName("codigo_bem").SetValue(linha.FieldByName("CODIGO_BEM").Value());
    q.ParamByName("ordem").SetValue(linha.FieldByName("NUM_OS_FROTAS").Value());
    q.Open();
    // Edit state comes before the result is tested, since both outcomes write to the row.
    if (linha.State() == db::dsBrowse) linha.Edit();
    if (q.IsEmpty()) {
        // The unknown number is removed before the message and the abort, unlike a refused
        // account, which stays in the row. The next exit then finds no order and lets the user
        // leave.
        linha.FieldByName("NUM_OS_FROTAS").Clear();
        ui::MessageDlg("ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique.", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
    linha.FieldByName("DESC_ORDEM_SERVICO").SetValue(q.FieldByName("ABERTURA").Value());
}

}  // namespace korva
