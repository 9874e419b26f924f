// The trip distribution-line dialog of an item.
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"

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

// Runs the trip line dialog and supplies the lookups that trip dialogs share: trip status,
// searches, asset, account, cost object suggestion and automatic deduction. A search button writes
// its choice into the current row and then calls the same check that leaving the field runs, so
// typed and picked codes meet the same rules. Each check reads the database, fills the
// descriptions or warns, and a refusal ends in Abort, so nothing after it runs. The account
// decides whether the cost object is open, and the account or the vehicle can then suggest one.
// The row is MainTable, while the totals and the company come from the item editor held in item_.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem =
    nullptr;

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

namespace {
// Declared ahead because PesquisaViagem uses it before its definition further down.
TF_PesquisaGlobal2& Pesquisa();
}  // namespace

// Reads the trip twice: first the dates text, with cancelled trips filtered out, then the status.
// On either refusal `datas` stays empty, so a caller never shows dates of a trip it must not use.
SituacaoViagem ConsultaViagem(const std::string& codigo, std::string& datas) {
    datas.clear();
    // The fixed words in the expression keep the text non-empty even when both dates are null,
    // because Oracle treats a null in a concatenation as nothing. An empty result therefore means
    // that no row matched, not that a date is missing.
    const rtl::Variant lidas = BuscaValorCampo(
        "KORVA_FIS.CTE_VIAGEM",
        "'Emissão: '||TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') ||' - Entrega: '|| TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')",
        "ID_CTE_VIAGEM", "SITUACAO <> 'C'", rtl::Variant(codigo));
    if (lidas.IsNullOrEmpty()) return SituacaoViagem::Inexistente;
    const rtl::Variant situacao =
        BuscaValorCampo("KORVA_FIS.CTE_VIAGEM", "SITUACAO", "ID_CTE_VIAGEM", "", rtl::Variant(codigo));
    if (situacao.IsNullOrEmpty() || situacao.AsString() != "P") return SituacaoViagem::Fechada;
    datas = lidas.AsString();
    return SituacaoViagem::Aberta;
}

void VerificaViagemDigitada(ui::DBEdit* edit, ui::Label* datas, db::Dataset& linha,
                            const std::function<void(bool)>& liga) {
    // An edit that cannot take the focus is not checked, since a refusal has to send the user back
    // to it.
    if (!edit->CanFocus()) return;
    // Cleared before anything is read, so the dates of the previous trip do not stay beside a
    // blank or refused one.
    datas->Caption = std::string();
    const std::string codigo = rtl::Trim(edit->Text());
    if (codigo.empty()) return;
    std::string lidas;
    const SituacaoViagem situacao = ConsultaViagem(codigo, lidas);
    if (situacao != SituacaoViagem::Aberta) {
        if (situacao == SituacaoViagem::Inexistente) {
            liga(false);
        } else {
            // A field can only be changed while the row is being edited, so a row that is just
            // being browsed is opened first. A row already in insert or edit keeps its state.
            if (linha.State() == db::dsBrowse) linha.Edit();
            linha.FieldByName("ID_VIAGEM").Clear();
        }
        ui::MessageDlg(situacao == SituacaoViagem::Inexistente
                           ? std::string("Viagem inválida ou não cadastrada.")
                           : "Atenção! Viagem " + codigo + " está fechada,  por favor verifique!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        // The focus has to move before Abort, which leaves by exception: the lines below that show
        // the dates and open the controls are then skipped.
        edit->SetFocus();
        rtl::Abort();
    }
    datas->Caption = lidas;
    liga(true);  // the focus goes on to where the user moved it (setting it here would re-enter this exit)
}

// Outer joins keep trips that lack an issuer, subcontractor or vehicle in the list. The CT-e count
// is a subquery, so a trip with three of them is still one row, showing 3.
rtl::Variant PesquisaViagem() {
    return Pesquisa().Open(
        "SELECT /*PRG #9143*/ V.ID_CTE_VIAGEM \"Código\", V.DATA_EMISSAO \"Data Emissão\", V.DATA_ENTREGA \"Data"
        " Entrega\","
        " EM.NOME \"Emitente\", EQ.NUMERO_PLACA \"Veículo\", SU.NOME \"Subcontratado\","
        " (SELECT COUNT(*) FROM KORVA_FIS.CTE C WHERE C.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM) \"Qtde CT-e\""
        "  FROM KORVA_FIS.CTE_VIAGEM V"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.ID_EMITENTE"
        "  LEFT JOIN KORVA_VEN.ENTIDADE SU ON SU.ID_ENTIDADE = V.ID_SUBCONTRATADO"
        "  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO"
        " WHERE V.SITUACAO = 'P' ORDER BY V.ID_CTE_VIAGEM DESC",
        1, 2, 3, pgWordSearch);
}

namespace {
// Shared tail of the account search and the account check, so both apply the same base conditions.
// It stops inside the WHERE clause: each user puts its own SELECT in front and adds further AND
// terms behind. A company registered as a branch also sees the accounts of the company it belongs
// to: if 12 is a branch of 1, accounts of both 12 and 1 match.
const char* const kContasViagem =
    "  FROM KORVA_GER.EMPENHO E\n"
    "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
    "  JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
    " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')\n"
    "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CONTA, CC.CODIGO_EMPRESA) = 0\n"
    "   AND (CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM"
    " KORVA_FIS.FILIAL F\n"
    "        WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))\n";

// Creates the search form on first use, owned by the application, and hands the same instance to
// later searches.
TF_PesquisaGlobal2& Pesquisa() {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    return *F_PesquisaGlobal2;
}
}  // namespace

// Adds the fleet cost condition to the shared tail. The GROUP BY folds an account found under both
// the branch and its parent company into one line. A null company is passed as 0 rather than
// converted.
rtl::Variant PesquisaContaViagem(const rtl::Variant& empresa) {
    return PesquisaComCodigos(std::string("SELECT /*PRG# 5049*/ E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\"\n") +
                                  kContasViagem + "   AND CC.CUSTO_FROTA IS NOT NULL\n"
                                  " GROUP BY E.CODIGO_EMPENHO, E.DESCRICAO ORDER BY E.CODIGO_EMPENHO",
                              1, 2, empresa.IsNullOrEmpty() ? 0 : empresa.AsFloat(), rtl::Null());
}

rtl::Variant PesquisaObjetoCustoViagem() {
    return Pesquisa().Open(
        "SELECT /*PRG# 5049*/ CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_GER.OBJETO_CUSTO"
        " WHERE ATIVO = 1 ORDER BY DESCRICAO",
        1, 2, 3, pgWordSearch);
}

rtl::Variant PesquisaVeiculoViagem(const rtl::Variant& viagem) {
    // The trip is a number of the line: written in, as the search takes no parameters.
    const std::string codigo = rtl::FloatToStr(viagem.AsFloat(), rtl::FormatSettings::Invariant());
    // UNION drops repeated vehicles and an empty slot matches nothing: a trip holding 10, 22, 22
    // and null offers 10 and 22. The inner join leaves out a vehicle that has no asset row.
    return Pesquisa().Open(
        "SELECT /*PRG#9134*/ E.CODIGO_EQUIPAMENTO \"CÓDIGO\", B.DESCRICAO \"DESCRICAO\", E.NUMERO_PLACA \"PLACA\""
        "  FROM KORVA_FRO.EQUIPAMENTO E JOIN KORVA_FIS.BEM B ON B.ID_BEM = E.ID_BEM"
        " WHERE E.CODIGO_EQUIPAMENTO IN (SELECT V.CODIGO_VEICULO FROM KORVA_FIS.CTE_VIAGEM V WHERE V.ID_CTE_VIAGEM = " +
            codigo +
            " UNION SELECT V.CODIGO_VEICULO2 FROM KORVA_FIS.CTE_VIAGEM V WHERE V.ID_CTE_VIAGEM = " + codigo +
            " UNION SELECT V.CODIGO_VEICULO3 FROM KORVA_FIS.CTE_VIAGEM V WHERE V.ID_CTE_VIAGEM = " + codigo +
            " UNION SELECT V.CODIGO_VEICULO4 FROM KORVA_FIS.CTE_VIAGEM V WHERE V.ID_CTE_VIAGEM = " + codigo +
            ") ORDER BY B.DESCRICAO",
        1, 2, 3, pgWordSearch);
}

// Without a matching row the default result goes back, with achou false and null codes, so callers
// test achou before using the rest.
BemViagem LeBemViagem(const rtl::Variant& codigo) {
    auto q = ConsultaAberta(
        "SELECT /*PRG#9134*/ ID_BEM, CODIGO_BEM, DESCRICAO FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :codigo",
        {{"codigo", codigo}});
    BemViagem b;
    if (q->IsEmpty()) return b;
    b.achou = true;
    b.id = q->FieldByName("ID_BEM").Value();
    b.codigo = q->FieldByName("CODIGO_BEM").Value();
    b.descricao = q->FieldByName("DESCRICAO").AsString();
    return b;
}

// The tests on the row come first, so the database is asked only when a suggestion is possible. A
// cost object already present is never replaced, and a closed edit, as with an account that has no
// cost centre, gets none. For example, vehicle 22 whose own object is 305 puts 305 in the row and
// returns true; the caller then runs the cost object check, which fills the description.
bool SugereObjetoCustoVeiculo(db::Dataset& linha, const char* campoConta, ui::Control* objeto) {
    if (Numero(linha.FindField("CODIGO_BEM")) <= 0 || Numero(linha.FindField(campoConta)) <= 0) return false;
    if (!objeto->Enabled() || !linha.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) return false;
    if (!linha.Editing()) return false;
    // The row's CODIGO_BEM is looked up here as CODIGO_EQUIPAMENTO, so the suggestion depends on
    // vehicle and asset sharing one code.
    const rtl::Variant proprio = BuscaValorCampo("KORVA_FRO.EQUIPAMENTO", "CODIGO_OBJETO_CUSTO", "CODIGO_EQUIPAMENTO", "",
                                                 linha.FieldByName("CODIGO_BEM").Value());
    if (proprio.IsNullOrEmpty() || proprio.AsFloat() <= 0) return false;
    linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(proprio);
    return true;
}

// `anterior` makes repeated exits cheap: with 0 remembered and account 3105 entered the checks run
// and 3105 is stored, so leaving the field again with 3105 returns at once. It is stored only when
// the company has the feature on and the user did not refuse.
void DeducaoAutomatica(db::Dataset& linha, const rtl::Variant& empresa, double& anterior, const std::string& legenda) {
    if (!linha.Editing()) return;
    const double conta = Numero(linha.FindField("CODIGO_EMPENHO"));
    if (conta == anterior) return;
    const rtl::Variant ativa =
        BuscaValorCampo("KORVA_VEN.PARAMETROS", "NVL(ATIVAR_DEDUCAO_COMISSAO, 0)", "CODIGO_EMPRESA", "", empresa);
    if (ativa.IsNullOrEmpty() || ativa.AsFloat() != 1) return;
    // Both statements must name their parameters :valor and :empresa, because this helper binds
    // exactly those two.
    auto existe = [&](const char* sql, const rtl::Variant& valor) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.ParamByName("valor").SetValue(valor);
        q.ParamByName("empresa").SetValue(empresa);
        q.Open();
        return !q.IsEmpty();
    };
    // The order of the conditions matters: a new row is never asked about, and the question
    // appears only after the user is found in the list. The name is trimmed and upper-cased to
    // match the way the SQL compares it.
    if (linha.State() == db::dsEdit &&
        existe("SELECT 1 FROM KORVA_VEN.USUARIO_DEDUCAO_AUTOMATICA WHERE UPPER(TRIM(USUARIO)) = :valor"
               " AND CODIGO_EMPRESA = :empresa",
               rtl::Variant(rtl::UpperCase(rtl::Trim(UsuarioBanco())))) &&
        ui::MessageDlg("Essa operação pode alterar também o campo \"" + legenda + "\"! Confirma a alteração?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        // Cancel discards all unsaved changes of the row, not just the account, and Edit reopens
        // it so the user can go on. Abort then skips the assignment to `anterior`, so entering the
        // same account again asks again.
        linha.Cancel();
        linha.Edit();
        rtl::Abort();
    }
    // A listed account ticks the deduction; an unlisted one leaves the field as it was.
    if (existe("SELECT 1 FROM KORVA_VEN.CONTAS_DEDUCAO_AUTOMATICA_COM WHERE CODIGO_CONTA_CONTABIL = :valor"
               " AND CODIGO_EMPRESA = :empresa",
               rtl::Variant(conta)))
        linha.FieldByName("VIAGEM_DESCONTAR_COMISSAO").SetAsInteger(1);
    anterior = conta;
}

// Applies the shared account conditions to a single code. A null cost centre flag is read as 0,
// which later closes the cost object. With no row, achou stays false and the other members keep
// their defaults.
ContaViagem LeContaViagem(const rtl::Variant& codigo, const rtl::Variant& empresa) {
    db::Query q("Data_Base");
    q.SQL.SetText(std::string("SELECT /*PRG# 5049*/ E.CODIGO_EMPENHO, E.DESCRICAO, NVL(CC.POSSUI_CENTRO_CUSTO, 0)"
                              " POSSUI_CENTRO_CUSTO, CC.CONTA CODIGO_CONTA_CONTABIL, CC.CONTA\n") +
                  kContasViagem + "   AND E.CODIGO_EMPENHO = :codigo");
    q.ParamByName("codigo").SetValue(codigo);
    q.ParamByName("codigo_empresa").SetValue(empresa);
    q.Open();
    ContaViagem c;
    if (q.IsEmpty()) return c;
    c.achou = true;
    c.possuiCentroCusto = static_cast<int>(Numero(q.FindField("POSSUI_CENTRO_CUSTO")));
    c.codigoContaContabil = q.FieldByName("CODIGO_CONTA_CONTABIL").Value();
    c.conta = q.FieldByName("CONTA").Value();
    c.descricao = q.FieldByName("DESCRICAO").AsString();
    return c;
}

// `linhas` feeds the edits and check boxes, `totais` only the two amounts at the top. The item
// editor is kept as a plain pointer that later handlers use for the totals and the company, so it
// must outlive this dialog.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem(
    TF_Nota_Entrada_Detalhe_Item_Novo* item, db::DataSource* linhas, db::DataSource* totais)
    : TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem(nullptr, "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem",
                                                       300),
      item_(item) {
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        return EditaLinha(linhas, nome, campo, rotulo, l, t, w);
    };
    auto marca = [&](const char* nome, const char* campo, const char* rotulo, int l, int t) {
        return desenho::Marca(this, this, nome, rotulo, linhas, campo, l, t);
    };
    Rotulo(this, this, "lblDistribuido", "Distribuído R$ ", 8, 40);
    desenho::Ligado<ui::DBText>(this, this, "DBTextDistribuido", totais, "VALOR_DISTRIBUIDO", 100, 40, 100, 17);
    Rotulo(this, this, "lblADistribuir", "A Distribuir R$ ", 210, 40);
    desenho::Ligado<ui::DBText>(this, this, "DBTextADistribuir", totais, "A_DISTRIBUIR", 310, 40, 100, 17);
    DBEdit3 = edita("DBEdit3", "VALOR", "Valor", 8, 60, 100);
    dbeIdViagem = edita("dbeIdViagem", "ID_VIAGEM", "Viagem", 120, 60, 80);
    btnViagem = desenho::BotaoPesquisa(this, this, "btnViagem", 202, 73);
    lblViagem = Cria<ui::Label>(this, this, "lblViagem", 230, 78, 320, 13);
    lblViagem->Caption = std::string();
    DBEdit2 = edita("DBEdit2", "CODIGO_EMPENHO", "Conta Contábil", 8, 100, 66);
    b_empenho = desenho::BotaoPesquisa(this, this, "b_empenho", 76, 113);
    DBEdit1 = edita("DBEdit1", "CODIGO_OBJETO_CUSTO", "Objeto Custo", 110, 100, 66);
    b_objeto_custo = desenho::BotaoPesquisa(this, this, "b_objeto_custo", 178, 113);
    DBEdit4 = edita("DBEdit4", "CODIGO_BEM", "Bem", 212, 100, 66);
    b_equipamento = desenho::BotaoPesquisa(this, this, "b_equipamento", 280, 113);
    dbeQuantidade = edita("dbeQuantidade", "QUANTIDADE_OS_MANUTENCAO", "Quantidade", 314, 100, 90);
    DBCheckBox1 = marca("DBCheckBox1", "VIAGEM_DESCONTAR_ADIANTAMENTO", "Descontar Adiantamento", 8, 150);
    DBCheckBox2 = marca("DBCheckBox2", "VIAGEM_DESCONTAR_COMISSAO", "Deduzir da Comissão do Motorista", 8, 172);
    FirstTabField = DBEdit3;
    // Called last, when the controls assigned above exist.
    LigaViagemContaObjetoBem();
}

// Switches just the controls that depend on a valid trip; account and cost object follow other
// rules.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::LigaViagem(bool ligado) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit4, dbeQuantidade}) Liga(c, ligado);
    DBCheckBox1->Enabled = ligado;
    DBCheckBox2->Enabled = ligado;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::FormShow(ui::Component* Sender) {
    // A new row has no trip yet, so dates left from the row shown before are removed.
    if (MainTable->State() == db::dsInsert) lblViagem->Caption = std::string();
    TF_DetailGrid2::FormShow(Sender);
    if (dbeIdViagem->CanFocus()) dbeIdViagem->SetFocus();
    // Reopening the totals query reads the amounts again, so the labels and the balance test in
    // B_NovoClick do not work with old figures.
    item_->Q_Total_Custo->Close();
    item_->Q_Total_Custo->Open();
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, dbeQuantidade,
                                                              dbeIdViagem})
        Liga(c, !ModoConsulta);
    btnViagem->Enabled = !ModoConsulta;
    // The deductions need both a trip on the row and a dialog that is not view only; either
    // condition failing keeps the two boxes closed.
    const bool viagem = !MainTable->FieldByName("ID_VIAGEM").IsNull();
    DBCheckBox1->Enabled = !ModoConsulta && viagem;
    DBCheckBox2->Enabled = !ModoConsulta && viagem;
    B_Novo->Visible = !ModoConsulta;
    B_Grava->Visible = !ModoConsulta;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::B_NovoClick(ui::Component* Sender) {
    db::Query& t = *item_->Q_Total_Custo;
    // Both conditions are needed. With 500 distributed and 0 left the new row is refused; with 0
    // distributed and 0 left it is allowed. Abort keeps the inherited insert from running.
    if (Numero(t.FindField("A_DISTRIBUIR")) == 0 && Numero(t.FindField("VALOR_DISTRIBUIDO")) > 0) {
        ui::MessageDlg("Não há mais Saldo a ser Distribuído!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

// An open trip ("P") only: its dates are shown and the vehicle, quantity and deductions open.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::dbeIdViagemExit(ui::Component*) {
    VerificaViagemDigitada(dbeIdViagem, lblViagem, *MainTable, [this](bool ligado) { LigaViagem(ligado); });
}

// The account must be a fleet-cost leaf of the company; it opens or closes
// the cost object.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::DBEdit2Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    // Opened for editing up front, because every path below writes to the row.
    if (linha.State() == db::dsBrowse) linha.Edit();
    // A blank account is accepted without a warning: code and description are emptied together and
    // no lookup is made.
    if (rtl::Trim(DBEdit2->Text()).empty()) {
        linha.FieldByName("CODIGO_EMPENHO").Clear();
        linha.FieldByName("DESCRICAO_EMPENHO").Clear();
        return;
    }
    const ContaViagem conta =
        LeContaViagem(linha.FieldByName("CODIGO_EMPENHO").Value(), item_->Nota().MainTable->FieldByName("CODIGO_EMPRESA").Value());
    if (!conta.achou) {
        linha.FieldByName("CODIGO_EMPENHO").Clear();
        linha.FieldByName("DESCRICAO_EMPENHO").Clear();
        ui::MessageDlg("ATENÇÃO: Conta Contábil informada inválida!", ui::MsgDlgType::mtWarning, ui::mbOK);
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
    // An account without a cost centre cannot keep a cost object, so a code left from the previous
    // account is removed along with its description.
    if (conta.possuiCentroCusto == 0) {
        linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        linha.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    }
    // Must come before the suggestion below, which looks at whether this edit is enabled to decide
    // if a cost object may be filled in.
    Liga(DBEdit1, conta.possuiCentroCusto != 0);
    b_objeto_custo->Enabled = conta.possuiCentroCusto != 0;
    linha.FieldByName("DESCRICAO_EMPENHO").SetAsString(conta.descricao);
    if (SugereObjetoCustoVeiculo(linha, "CODIGO_EMPENHO", DBEdit1)) DBEdit1Exit(DBEdit1);
    // Kept last because a refusal in it cancels the row's pending changes, including those made
    // above, and aborts.
    DeducaoAutomatica(linha, item_->Nota().MainTable->FieldByName("CODIGO_EMPRESA").Value(), v_codigo_conta_contabil_old,
                      DBCheckBox2->Caption());
}

// A cancelled search clears the account; the check runs either way.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::b_empenhoClick(ui::Component* Sender) {
    const rtl::Variant conta = PesquisaContaViagem(item_->Nota().MainTable->FieldByName("CODIGO_EMPRESA").Value());
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_EMPENHO").SetValue(conta.IsNullOrEmpty() ? rtl::Null() : conta);
    // The text is set as well as the field, because the check that follows decides on the edit's
    // text whether the account is blank. After a cancelled search it is empty, so the description
    // is cleared too.
    DBEdit2->Text = conta.IsNullOrEmpty() ? std::string() : conta.AsString();
    DBEdit2Exit(Sender);
}

// The vehicles of the line's trip; the asset check runs whether or not one was chosen.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::b_equipamentoClick(ui::Component* Sender) {
    // The list is limited to the vehicles of the row's trip, so without a trip there is nothing to
    // search.
    if (rtl::Trim(dbeIdViagem->Text()).empty()) {
        ui::MessageDlg("Informe o código da viagem para realizar esta pesquisa.", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    const rtl::Variant veiculo = PesquisaVeiculoViagem(MainTable->FieldByName("ID_VIAGEM").Value());
    if (!veiculo.IsNullOrEmpty()) {
        if (MainTable->State() == db::dsBrowse) MainTable->Edit();
        MainTable->FieldByName("CODIGO_BEM").SetValue(veiculo);
    }
    DBEdit4Exit(Sender);
}

// An empty code needs no check. A found asset writes id, code and description from the same
// record, so the three agree; an unknown one loses its code before the warning, and the focus
// returns if the edit can take it.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::DBEdit4Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    if (linha.FieldByName("CODIGO_BEM").IsNull()) return;
    const BemViagem bem = LeBemViagem(linha.FieldByName("CODIGO_BEM").Value());
    if (linha.State() == db::dsBrowse) linha.Edit();
    if (!bem.achou) {
        linha.FieldByName("CODIGO_BEM").Clear();
        ui::MessageDlg("Bem inválido ou não cadastrado.", ui::MsgDlgType::mtWarning, ui::mbOK);
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        rtl::Abort();
    }
    linha.FieldByName("ID_BEM").SetValue(bem.id);
    linha.FieldByName("CODIGO_BEM").SetValue(bem.codigo);
    linha.FieldByName("DESCRICAO_BEM").SetAsString(bem.descricao);
    // Runs after the code is stored, since the suggestion reads the vehicle from the row.
    if (SugereObjetoCustoVeiculo(linha, "CODIGO_EMPENHO", DBEdit1)) DBEdit1Exit(DBEdit1);
}

// Only after a choice does the trip check run.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::btnViagemClick(ui::Component* Sender) {
    // Also covers a call made while the button is off, as in view only mode.
    if (!btnViagem->Enabled()) return;
    const rtl::Variant viagem = PesquisaViagem();
    if (viagem.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("ID_VIAGEM").SetValue(viagem);
    // The search offers only trips in progress, but the exit check still has to run: it reads the
    // status again, shows the dates and opens the dependent controls.
    dbeIdViagemExit(Sender);
}

// Any active cost object; a cancelled search clears the field, and the check runs either way.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::b_objeto_custoClick(ui::Component* Sender) {
    const rtl::Variant objeto = PesquisaObjetoCustoViagem();
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto.IsNullOrEmpty() ? rtl::Null() : objeto);
    DBEdit1Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::DBEdit1Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    if (linha.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) return;
    const rtl::Variant descricao = BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                                   linha.FieldByName("CODIGO_OBJETO_CUSTO").Value());
    // A missing record and a blank description are refused alike. The typed code stays in the row
    // for correction.
    if (descricao.IsNullOrEmpty() || rtl::Trim(descricao.AsString()).empty()) {
        ui::MessageDlg("Objeto de Custo inválido ou não cadastrado.", ui::MsgDlgType::mtWarning, ui::mbOK);
        // From another field's exit the focus stays there (moving it would run that exit again).
        if (ActiveControl() == DBEdit1) DBEdit1->SetFocus();
        // When the account or vehicle exit called this check, the abort ends that exit too; from
        // the account exit, the automatic deduction is then not reached.
        rtl::Abort();
    }
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(descricao);
}

}  // namespace korva
