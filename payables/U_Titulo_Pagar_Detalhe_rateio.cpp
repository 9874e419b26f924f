// The cost allocation of a payable: its cost rows with their descriptions
// and totals, the rights of the three commands, the new row's proposed
// amount, the row rules that hold whichever dialog posts a row, the check
// that the rows add up to the payable's value, and the regeneration of an
// invoice payable's rows by the server, in the screen's transaction.
#include <cmath>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Indexed by the acao argument of VerificaPermissaoDistribuicao: 0 from b_adicionaClick, 1 from
// b_modificaClick, 2 from b_excluiClick. The order must follow those numbers.
const char* const kAcoes[] = {"adicionar", "alterar", "excluir"};

// The user's grant of the row's cost object for its empenho and the payable's company.
const char* const kConcessaoObjeto =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF\n"
    "  JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OF.CODIGO_FUNCIONARIO AND F.USERNAME = :u\n"
    "  JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = OF.CODIGO_OBJETO_CUSTO\n"
    " WHERE OF.CODIGO_OBJETO_CUSTO = :o AND EC.CODIGO_EMPENHO = :e AND EC.CODIGO_EMPRESA = :empresa";

// Under the unified chart: the user's active cost objects, their links to
// the account :e kept where there are any.
const char* const kObjetosDaConta =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO O\n"
    "  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF ON OF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    "  JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OF.CODIGO_FUNCIONARIO AND F.USERNAME = :u\n"
    "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = :e\n"
    "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
    "    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND CO.CODIGO_CONTA_CONTABIL = C.CONTA\n"
    " WHERE O.ATIVO = 1";
// The same for the row's cost object :o.
const std::string kObjetoDaConta = std::string(kObjetosDaConta) + " AND O.CODIGO_OBJETO_CUSTO = :o";

// The rows of an invoice payable follow the invoice's own distribution.
const char* const kCustoDaNota =
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
    "necessário ajustar a Distribuição Financeira da Nota!";

// The join to EMPENHO is an inner one, so a row whose empenho has no record is not listed; cost
// object and history may be missing. The CASE keeps a row without an object from showing an empty
// pair of parentheses.
const char* const kCusto =
    "SELECT /*PRG #4043*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.VALOR, C.CODIGO_EMPENHO,\n"
    "       C.CODIGO_OBJETO_CUSTO, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,\n"
    "       CASE WHEN O.CODIGO_OBJETO_CUSTO IS NULL THEN NULL\n"
    "            ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,\n"
    "       '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,\n"
    "       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO\n"
    "  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
    "  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY C.CODIGO_OBJETO_CUSTO, C.ID_CUSTO_TITULO_PAGAR";

}  // namespace

// Gives the cost query its statement, its three write statements and its events in one place. It
// belongs before the first opening, because the totals, the row rules and the buttons work only
// through the handlers attached here.
void TF_Titulo_Pagar_Detalhe::ProjetaCusto() {
    Q_Custo_Titulo_Pagar->SQL.SetText(kCusto);
    // The VALUES list below matches these columns by position, so a column added here needs its
    // parameter at the same place there, and in the update as well. ORIGEM and the descriptions
    // are read by kCusto but not written.
    const char* colunas = "SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, OBSERVACAO, ID_HISTORICO";
    // A row inserted without an amount is stored as 0, so it adds nothing to the sums.
    Upd_Custo_Titulo_Pagar.InsertSQL.SetText(
        std::string("INSERT /*PRG #4043*/ INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, ") + colunas +
        ")\n"
        "VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO,"
        " NVL(:VALOR, 0), :OBSERVACAO, :ID_HISTORICO)");
    // The OLD_ prefix binds the key as it was read, so the statement finds the stored row whatever
    // the current field holds.
    Upd_Custo_Titulo_Pagar.ModifySQL.SetText(
        "UPDATE /*PRG #4043*/ KORVA_FIN.CUSTO_TITULO_PAGAR\n"
        "   SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
        "       CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ID_HISTORICO ="
        " :ID_HISTORICO\n"
        " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
    Upd_Custo_Titulo_Pagar.DeleteSQL.SetText(
        "DELETE /*PRG #4043*/ FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR ="
        " :OLD_ID_CUSTO_TITULO_PAGAR");
    // Without cost rows the grouping returns no row at all, and the IsEmpty tests on this query
    // depend on that. T.VALOR is the stored value: 1000 with rows of 300 and 200 gives 500
    // distributed and 500 left, whatever unsaved value is on screen.
    Q_Total_Custo->SQL.SetText(
        "SELECT /*PRG #4043*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR\n"
        "  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " GROUP BY T.VALOR");
    Q_Custo_Titulo_Pagar->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = "##,###,##0.00";
    };
    Q_Custo_Titulo_Pagar->AfterInsert = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    Q_Custo_Titulo_Pagar->BeforePost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    Q_Custo_Titulo_Pagar->AfterPost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterPost(d); };
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    // Each move to another row runs the totals query again, so the figures stay current without
    // the individual commands having to refresh them.
    Q_Custo_Titulo_Pagar->AfterScroll = [this](db::Dataset&) { ReabreTotalCusto(); };
    // Runs at every reopening by ReabreTotalCusto, so both the mask and the source of DBText12
    // follow the current payable and the current number of rows.
    Q_Total_Custo->AfterOpen = [this](db::Dataset& d) {
        const std::string mascara =
            MainTable && MainTable->FindField("MASCARA") ? Texto(MainTable->FieldByName("MASCARA")) : std::string();
        for (const char* campo : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = mascara.empty() ? ",0.00" : mascara;
        // "A Distribuir" is the whole value while no row is stored.
        DBText12->DataSource = d.IsEmpty() ? DS_TituloPagar : DS_Total_Custo.get();
        // Source and field must change together: A_DISTRIBUIR exists only in the totals and VALOR
        // is the payable's column.
        DBText12->DataField = d.IsEmpty() ? "VALOR" : "A_DISTRIBUIR";
    };
    SpeedButton4->OnClick = [this](ui::Component* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](ui::Component* s) { SpeedButton5Click(s); };
    Edit2->OnExit = [this](ui::Component* s) { Edit2Exit(s); };
    b_adiciona->OnClick = [this](ui::Component* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](ui::Component* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](ui::Component* s) { b_excluiClick(s); };
}

// Returns quietly while the payable is closed, since the row events that call this may fire before
// there is a key to bind.
void TF_Titulo_Pagar_Detalhe::ReabreTotalCusto() {
    if (!MainTable || !MainTable->Active()) return;
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_Total_Custo->Open();
}

// Saves the payable and leaves it in edit again, so callers can go on writing fields. After this
// call the state is no longer dsInsert, even for a payable that was new.
void TF_Titulo_Pagar_Detalhe::Gravar() {
    detalhe::GravaRegistro(*MainTable, OnCommit, [this] { MainTable->Edit(); });
    MainTable->Edit();
}

// ---- rights and commands

bool TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int acao) {
    // Two gates, each ending in a refusal: the general right to touch the allocation, then the
    // right to do so on an approved payable.
    auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ NVL(PERMITE_EXCLUIR_DISTRIB_FIN, 0) GERAL, ALTERAR_DISTRIBUICAO  FROM"
        " KORVA_RH.FUNCIONARIO WHERE USERNAME = :u",
        {{"u", rtl::Trim(UsuarioBanco())}});
    const std::string palavra = kAcoes[acao];
    // A user name without an employee row is refused in the same way as a right of 0, and NVL
    // turns an unset right into 0.
    if (q->IsEmpty() || q->FieldByName("GERAL").AsInteger() == 0)
        Recusa("Usuário não possui permissão para " + palavra + " a Distribuição Financeira !",
               ui::MsgDlgType::mtInformation);
    const rtl::Variant aprovacao = BuscaConfiguracao("APROVACAO_PAGAMENTO");
    const std::string situacao = Texto(MainTable->FieldByName("SITUACAO_APROVACAO"));
    // All the conditions must hold together to refuse: approval switched on, situation A or V,
    // origin other than "P", and the right explicitly 0. An unset ALTERAR_DISTRIBUICAO lets the
    // user through, unlike the unset general right above.
    if (Numero(aprovacao) == 1 && (situacao == "A" || situacao == "V") && Texto(MainTable->FieldByName("ORIGEM")) != "P" &&
        !q->FieldByName("ALTERAR_DISTRIBUICAO").IsNull() && q->FieldByName("ALTERAR_DISTRIBUICAO").AsInteger() == 0)
        Recusa("Usuário não possui permissão para " + palavra +
                   " a Distribuição Financeira de Títulos Aprovados ou Vistados !",
               ui::MsgDlgType::mtInformation);
    // Reached only when nothing was refused. The three commands ignore the result and rely on the
    // exception to stop them.
    return true;
}

namespace {
// The payable's value against the stored one.
bool ValorMudou(db::Query& t) {
    // The lookup goes to the table and not to the dataset, so it sees the last saved value and not
    // the one being typed.
    const rtl::Variant gravado = BuscaValorCampo("KORVA_FIN.TITULO_PAGAR", "VALOR", "SEQUENCIAL_TITULO_PAGAR", "",
                                                 t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    // No stored value counts as changed, so a payable not saved yet gives true. Stored 1000
    // against 1200 on screen also gives true, and the callers then save or regenerate.
    return gravado.IsNullOrEmpty() || Numero(gravado) != Numero(t.FieldByName("VALOR"));
}
}  // namespace

// The right is checked before anything is written, so a refused user does not cause a save.
void TF_Titulo_Pagar_Detalhe::b_adicionaClick(ui::Component*) {
    VerificaPermissaoDistribuicao(0);
    db::Query& t = *MainTable;
    // The payable has to be stored first: the cost row carries its key, and the proposed amount is
    // computed from the value in the table. Adding to a payable raised from 1000 to 1200 without
    // this save would still propose against 1000.
    if (t.State() == db::dsInsert || ValorMudou(t)) Gravar();
    if (!t.Editing()) t.Edit();
    if (!F_Titulo_Pagar_Detalhe_Custo) throw rtl::Exception("A tela \"Distribuição Financeira\" ainda não está disponível.");
    F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(ui::Component*) {
    // The menu item and the grid's double click also end here, so the button's state is checked
    // again in the handler.
    if (!b_modifica->Enabled()) return;
    VerificaPermissaoDistribuicao(1);
    db::Query& t = *MainTable;
    if (t.State() == db::dsInsert || ValorMudou(t)) {
        Gravar();
        Q_Custo_Titulo_Pagar->Edit();
    }
    if (!F_Titulo_Pagar_Detalhe_Custo) throw rtl::Exception("A tela \"Distribuição Financeira\" ainda não está disponível.");
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
}

// Removing does not save the payable first, unlike the other two commands; it then reports what is
// left to distribute.
void TF_Titulo_Pagar_Detalhe::b_excluiClick(ui::Component*) {
    VerificaPermissaoDistribuicao(2);
    if (!F_Titulo_Pagar_Detalhe_Custo) throw rtl::Exception("A tela \"Distribuição Financeira\" ainda não está disponível.");
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    ReabreTotalCusto();
    // With the last row gone the totals query is empty and the whole value is missing, so it is
    // taken from the payable itself.
    const double falta = Q_Total_Custo->IsEmpty() ? Numero(MainTable->FieldByName("VALOR"))
                                                  : Numero(Q_Total_Custo->FieldByName("A_DISTRIBUIR"));
    // Only a shortfall warns: a value of 1000 with rows left of 700 reports 300, while rows of
    // 1100 give -100 and no message. An empty total warns in every case.
    if (Q_Total_Custo->IsEmpty() || falta > 0)
        ui::MessageDlg("Atenção! Faltam " + rtl::FloatToStr(falta) + " a serem distribuídos na apuração dos custos!!!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
}

// ---- row defaults and rules

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(db::Dataset& d) {
    // The key comes from the sequence at insertion and not at posting, so a row that is cancelled
    // leaves a gap in the numbers.
    d.FieldByName("ID_CUSTO_TITULO_PAGAR").SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"));
    d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    // The totals are read again before the proposal, so rows stored since the last opening count.
    ReabreTotalCusto();
    // Proposes what is still missing: a value of 1000 with 600 stored gives 400. With no row
    // stored yet the whole value is offered, and an allocation already above the value gives a
    // negative amount.
    d.FieldByName("VALOR").SetValue(Q_Total_Custo->IsEmpty() ? MainTable->FieldByName("VALOR").Value()
                                                             : Q_Total_Custo->FieldByName("A_DISTRIBUIR").Value());
}

// True when the rows belong to the invoice's distribution: the payable has an invoice and origin
// "M", the invoice itself has origin "M", and it was entered on or after the configured start. The
// row rules use this to refuse edits and deletions.
bool TF_Titulo_Pagar_Detalhe::CustoDaNota() {
    db::Query& t = *MainTable;
    if (t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() || Texto(t.FieldByName("ORIGEM")) != "M") return false;
    const rtl::Variant inicio = BuscaConfiguracao("Data_Sistema_Custo_NE");
    // Without a configured start date the rule is off and rows of invoice payables can be edited
    // like any other.
    if (inicio.IsNullOrEmpty()) return false;
    auto q = ConsultaAberta(
        "SELECT ORIGEM, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :n",
        {{"n", t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    // Both dates lose their time of day, so an invoice entered on the start date itself counts
    // even when the setting carries a later hour. An invoice without an entry date does not count.
    return !q->IsEmpty() && Texto(q->FieldByName("ORIGEM")) == "M" && !q->FieldByName("DATA_ENTRADA").IsNull() &&
           std::floor(inicio.AsFloat()) <= std::floor(q->FieldByName("DATA_ENTRADA").AsFloat());
}

// The rules run in this order and the first refusal raises, which stops the post and leaves the
// row open in the dialog. Two steps also write to the row: rule 7 may clear the cost object and
// rule 9 fills the history's id.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(db::Dataset& d) {
    using ui::MsgDlgType;
    db::Query& t = *MainTable;
    // An empty empenho or cost object is bound as 0 and not as null, so the equality tests in the
    // statements have a number to compare with.
    const rtl::Variant empenho = rtl::Variant(Numero(d.FieldByName("CODIGO_EMPENHO")));
    const rtl::Variant objeto = rtl::Variant(Numero(d.FieldByName("CODIGO_OBJETO_CUSTO")));
    const bool temObjeto = Numero(d.FieldByName("CODIGO_OBJETO_CUSTO")) != 0;
    const rtl::Variant empresa = t.FieldByName("CODIGO_EMPRESA").Value();
    const std::string usuario = rtl::Trim(UsuarioBanco());
    const rtl::Variant metodo = BuscaConfiguracao("calculo_faturamento");
    // This billing method skips rules 1 and 2 only; rule 4 checks the cost object's grant again
    // for everyone.
    const bool metodoC = !metodo.IsNullOrEmpty() && metodo.AsString() == "METODO_C";
    // A count with the row's values bound where the statement names them.
    auto conta = [&](const char* sql) {
        // Parameters are bound by name: U is the user, E the empenho, O the cost object, and every
        // other name receives the company. A statement passed here must therefore keep to these
        // names, and should return a single number in its first column.
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        for (int i = 0; i < q.Params.Count(); ++i) {
            db::Param& p = q.Params[i];
            const std::string nome = rtl::UpperCase(p.Name);
            p.Value = nome == "U" ? rtl::Variant(usuario) : nome == "E" ? empenho : nome == "O" ? objeto : empresa;
        }
        q.Open();
        return q.Fields(0).AsFloat();
    };
    // Under the unified chart an empenho is an account: the user's messages
    // of rules 1 to 4 only for an account with several cost objects.
    const bool unificado = plano_contas_unificado != 0;
    // The count runs only under the unified chart. An account linked to one cost object gives
    // false, one linked to two gives true.
    const bool variosObjetos =
        unificado && conta("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                           " WHERE CO.CODIGO_CONTA_CONTABIL = :e") > 1;
    // With mostra false nothing is raised and the post goes on to the next rule, so the flag
    // decides the refusal itself and not just its wording.
    auto recusa = [&](bool mostra, const char* texto) {
        if (mostra) Recusa(texto, MsgDlgType::mtWarning);
    };
    // 1, 2. The user's grants of the empenho and of the cost object.
    if (!metodoC) {
        if (unificado) {
            if (conta(kObjetosDaConta) == 0)
                recusa(variosObjetos, "Conta Contábil Inexistente ou não permitida para o usuário!");
        } else if (conta("SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF\n"
                         "  JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OF.CODIGO_FUNCIONARIO AND"
                         " F.USERNAME = :u\n"
                         "  JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = OF.CODIGO_OBJETO_CUSTO\n"
                         " WHERE EC.CODIGO_EMPENHO = :e AND EC.CODIGO_EMPRESA = :empresa") == 0) {
            Recusa("Empenho Inexistente ou não permitido para o usuário!", MsgDlgType::mtWarning);
        }
        // A row without a cost object skips this check; rule 3 is the one that looks at such a
        // row, as object 0.
        if (temObjeto && unificado && conta(kObjetoDaConta.c_str()) == 0)
            recusa(variosObjetos, "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a "
                                  "conta, verifique no Plano de Contas Unificado, aba Objeto Custo!");
        if (temObjeto && !unificado && conta(kConcessaoObjeto) == 0)
            Recusa("Objeto Custo Inexistente ou não permitido para o usuário!", MsgDlgType::mtWarning);
    }
    // 3. The empenho is set up for the cost object (a row without one as object 0).
    if (unificado) {
        if (conta("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                  " WHERE CO.CODIGO_CONTA_CONTABIL = :e AND CO.CODIGO_OBJETO_CUSTO = :o") == 0)
            recusa(variosObjetos, "Conta Contábil não cadastrada ou não permitida para o objeto de custo!");
    } else if (conta("SELECT COUNT(*) FROM KORVA_GER.EMPENHO_CONTA EC\n"
                     "  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
                     " WHERE EC.CODIGO_EMPENHO = :e AND EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_OBJETO_CUSTO = :o\n"
                     "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND :u IS NOT NULL") == 0) {
        Recusa("Empenho não cadastrado ou não permitido para o objeto de custo!", MsgDlgType::mtWarning);
    }
    // 4. The user's grant of the cost object, whatever the billing method.
    if (temObjeto && conta(unificado ? kObjetoDaConta.c_str() : kConcessaoObjeto) == 0)
        recusa(!unificado || variosObjetos, "Objeto Custo não cadastrado ou não permitido para o usuário!");
    // 5. An expense or non-operating group.
    const rtl::Variant tipo = ValorConsulta(
        "SELECT G.TIPO FROM KORVA_GER.EMPENHO E JOIN KORVA_GER.GRUPO_EMPENHO G"
        " ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO WHERE E.CODIGO_EMPENHO = :e",
        {{"e", empenho}});
    // Only groups of type "D" or "I" pass. An empenho that is missing, or has no group, returns
    // nothing and is refused too.
    if (tipo.IsNullOrEmpty() || (tipo.AsString() != "D" && tipo.AsString() != "I"))
        Recusa("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !",
               MsgDlgType::mtError);
    // 6. The minimum term, unless the due date was released to the user.
    {
        // Reads the payable's dates as they stand on screen, so a due date changed but not yet
        // saved already counts for the row.
        auto q = ConsultaAberta(
            "SELECT NVL(DIAS_MINIMO_VENCIMENTO, 0) MINIMO, TRUNC(:vencimento) - TRUNC(:emissao) DIAS  FROM"
            " KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :local",
            {{"vencimento", t.FieldByName("DATA_VENCIMENTO").Value()},
             {"emissao", t.FieldByName("DATA_EMISSAO").Value()},
             {"local", t.FieldByName("CODIGO_EMPRESA_LOCAL").Value()}});
        // A payable with a settlement date, or a company without parameters, starts with no limit.
        double limite = q->IsEmpty() || !t.FieldByName("DATA_BAIXA").IsNull() ? 0 : q->FieldByName("MINIMO").AsFloat();
        const double dias = q->IsEmpty() || q->FieldByName("DIAS").IsNull() ? 0 : q->FieldByName("DIAS").AsFloat();
        const rtl::Variant doEmpenho = ValorConsulta(
            "SELECT NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM KORVA_FIN.PARAMETROS_EMPENHO PE"
            " JOIN KORVA_FIN.PARAMETROS P ON P.ID_PARAMETRO = PE.ID_PARAMETRO"
            " WHERE PE.CODIGO_EMPENHO = :e AND P.CODIGO_EMPRESA = :empresa",
            {{"e", empenho}, {"empresa", empresa}});
        // The empenho's own minimum wins over the company's, in either direction: with 10 for the
        // company, -1 keeps 10, 3 lowers it to 3 and 0 switches the rule off. Here it is the
        // minimum of this row's empenho, while FormClose takes the lowest among all stored rows.
        if (Numero(doEmpenho) >= 0) limite = Numero(doEmpenho);
        // The release is looked up last, so it is queried only for a term that is really too
        // short; 0 means that none was given. An empty due date skips the rule.
        if (limite > 0 && dias < limite && !t.FieldByName("DATA_VENCIMENTO").IsNull() &&
            LiberacaoVencimentoTitulo(Texto(t.FieldByName("NUMERO_TITULO")), rtl::UpperCase(usuario), Numero(empresa),
                                      Numero(t.FieldByName("CODIGO_FORNECEDOR")),
                                      t.FieldByName("DATA_VENCIMENTO").AsDateTime()) == 0)
            Recusa("O prazo de vencimento deve ser maior que " + rtl::FloatToStr(limite) + " dias!",
                   MsgDlgType::mtInformation);
    }
    // 7. Unified chart: the account's cost objects and its visibility.
    if (F_Titulo_Pagar_Detalhe_Custo && F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado == 1) {
        // This call has to come first, because the tests below read the dialog's Q_ContaContabil
        // for this row's account.
        F_Titulo_Pagar_Detalhe_Custo->verifica_conta_contabil(Numero(empenho));
        db::Query& contaContabil = *F_Titulo_Pagar_Detalhe_Custo->Q_ContaContabil;
        // A closed or empty query counts as account not found: the cost object is then neither
        // checked nor cleared here, and the visibility check further down decides.
        const bool achou = contaContabil.Active() && !contaContabil.IsEmpty();
        const double objetos = achou ? Numero(contaContabil.FieldByName("POSSUI_OBJETO_CUSTO")) : 0;
        // Read from the row again and not reused from the top, so a change made to the row during
        // the call above is taken into account.
        const rtl::Variant objetoAgora = rtl::Variant(Numero(d.FieldByName("CODIGO_OBJETO_CUSTO")));
        // Applies only to an account that has cost objects of its own. A row left without one is
        // looked up as object 0 and refused unless that link exists and is active.
        if (objetos >= 1 &&
            Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                                 "  JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO\n"
                                 " WHERE CO.CODIGO_CONTA_CONTABIL = :conta AND CO.CODIGO_OBJETO_CUSTO = :o AND"
                                 " O.ATIVO = 1",
                                 {{"conta", contaContabil.FieldByName("CODIGO_CONTA_CONTABIL").Value()},
                                  {"o", objetoAgora}})) == 0)
            Recusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                   MsgDlgType::mtError);
        // An account without cost centre must not carry a cost object. The field is cleared after
        // the object was checked but before the post writes the row, so the cleared value is the
        // one stored.
        if (achou && Numero(contaContabil.FieldByName("POSSUI_CENTRO_CUSTO")) == 0 &&
            !d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
            d.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        // Only an account without children, active and in a group of type "D" or "I" is accepted.
        // The joined text is a temporary, which lives until the whole condition has been evaluated
        // and so outlasts the call that reads its pointer.
        if (!d.FieldByName("CODIGO_EMPENHO").IsNull() &&
            conta(("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL C\n"
                   "  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CONTA\n"
                   "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                   " WHERE C.CONTA = :e AND " + std::string(kContaEmpresaOuMatriz) +
                   "\n"
                   "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0\n"
                   "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')")
                      .c_str()) == 0)
            Recusa("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro "
                   "de Plano de Contas! ",
                   MsgDlgType::mtError);
    }
    // 8. The rows of an invoice payable follow the invoice's distribution.
    if (CustoDaNota()) {
        // A new row is refused whatever it holds, since rows of these payables come from the
        // invoice.
        const bool nova = d.State() == db::dsInsert;
        // Compares with the values as read, null counting as 0. Changing the amount or the note of
        // an existing row passes, while moving it from object 12 to 15 does not. It runs after
        // rule 7, so an object cleared there also counts as a change.
        const bool mudou = Numero(d.FieldByName("CODIGO_EMPENHO").OldValue()) != Numero(d.FieldByName("CODIGO_EMPENHO")) ||
                           Numero(d.FieldByName("CODIGO_OBJETO_CUSTO").OldValue()) !=
                               Numero(d.FieldByName("CODIGO_OBJETO_CUSTO"));
        if (nova || mudou)
            Recusa(kCustoDaNota, MsgDlgType::mtError);
    }
    // 9. The accounting history by its code.
    if (db::Field* codigo = d.FindField("CODIGO_HISTORICO"))
        d.FieldByName("ID_HISTORICO").SetValue(codigo->IsNull() ? rtl::Null()
                                                               : BuscaValorCampo("KORVA_FIS.HISTORICO", "ID_HISTORICO",
                                                                                 "Codigo_Historico", "", codigo->Value()));
}

// Does nothing for a payable without an invoice. For an invoice payable, the rows are rebuilt only
// if the value on screen differs from the stored one or no rows exist.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterPost(db::Dataset&) { GeraCustoTituloPagar(); }

// Raising in this event stops the deletion before the row leaves the dataset.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(db::Dataset&) {
    if (CustoDaNota())
        Recusa(kCustoDaNota, ui::MsgDlgType::mtError);
}

// ---- the allocation check and the regeneration

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio() {
    db::Query& t = *MainTable;
    // A payable of value 0 has nothing to distribute and is not checked.
    if (!AtivaOuDesativa || Numero(t.FieldByName("VALOR")) == 0) return;
    const rtl::Variant obrigatorio = BuscaValorCampo("KORVA_FIN.ESPECIE_TITULO", "OBRIGATORIO_RATEIO_CUSTO_PAGAR",
                                                     "Codigo_especie", "", t.FieldByName("CODIGO_ESPECIE").Value());
    // The document type decides whether an allocation is required; with the setting empty or 0,
    // incomplete rows are accepted.
    if (Numero(obrigatorio) != 1) return;
    const double soma = Numero(ValorConsulta(
        "SELECT NVL(SUM(VALOR), 0) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}}));
    // The two amounts are compared as text with two decimals, so floating point remainders do not
    // count: 299.999999 and 300 both read 300.00 and match, while 299.99 does not.
    const std::string total = rtl::FormatFloat("##,###,###,##0.00", soma);
    const std::string valor = rtl::FormatFloat("##,###,###,##0.00", Numero(t.FieldByName("VALOR")));
    if (total == valor) return;
    // The row is put in edit before the refusal, so the user comes back to a payable whose value
    // can be corrected at once.
    if (!t.Editing()) t.Edit();
    Recusa("O total do rateio custo ( " + total + " ) não confere com o \rvalor do título ( " + valor + " ) !",
           ui::MsgDlgType::mtError);
}

// Rebuilds an invoice payable's rows when there are none or when its value changed; in other cases
// it returns without a message. It is called from the cost page, from New and after each posted
// row, so the early exits keep ordinary use from reaching the server procedure.
void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
    if (!MainTable || !MainTable->Active()) return;
    db::Query& t = *MainTable;
    // Moving the focus makes a data-aware edit hand its typed text to the field; without that, the
    // comparison with the stored value below would miss what was just typed.
    if (DBEdit7->Focused() && dbMultaPerc->CanFocus()) dbMultaPerc->SetFocus();
    if (t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull()) return;
    const rtl::Variant chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const bool semLinhas = Numero(ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k", {{"k", chave}})) == 0;
    // Stored rows and an unchanged value mean there is nothing to redo. A value going from 1000 to
    // 1200 passes on, and so does a payable with no rows at all.
    if (!semLinhas && !ValorMudou(t)) return;
    const rtl::Variant inicio = BuscaConfiguracao("Data_Sistema_Custo_NE");
    // The start is compared here with the payable's issue date, while CustoDaNota compares it with
    // the invoice's entry date. Whole days are compared, so the start date itself is included.
    if (inicio.IsNullOrEmpty() || t.FieldByName("DATA_EMISSAO").IsNull() ||
        std::floor(inicio.AsFloat()) > std::floor(t.FieldByName("DATA_EMISSAO").AsFloat()))
        return;
    // The new value is stored by the payable's own save (its rules, its transaction).
    if (t.State() == db::dsEdit) Gravar();
    // A payable still being inserted is not saved by the step above. It has no stored row for the
    // procedure to work on, so the regeneration is left for a later call.
    if (Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                             {{"k", chave}})) == 0)
        return;
    try {
        // Confirma is reached only if the procedure ends without an exception, so a failure
        // halfway does not confirm the rows it had written.
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        ExecutaComando(
            "BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,"
            " :SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); END;",
            {{"SEQUENCIAL_NOTA_ENTRADA", t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
             {"SEQUENCIAL_TITULO_PAGAR", chave},
             {"DATA_VENCIMENTO", t.FieldByName("DATA_VENCIMENTO").Value()}});
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        // An abort is the quiet way out and must stay quiet; caught by the handler below, it would
        // be turned into an error message.
        throw;
    } catch (const std::exception& e) {
        // The rows are read again before the refusal, so the grid shows what is really stored
        // after the failed command. The refusal raises, and the reload below is therefore for the
        // successful case only.
        Q_Custo_Titulo_Pagar->Close();
        Q_Custo_Titulo_Pagar->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = chave;
        Q_Custo_Titulo_Pagar->Open();
        Recusa("Erro ao atualizar a Distribuição Financeira. (" + TraduzMensagemErro(e.what()) + ")",
               ui::MsgDlgType::mtError);
    }
    // The procedure changed the rows on the server, behind the dataset, so only a new opening
    // shows them; the totals follow from the same stored rows.
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = chave;
    Q_Custo_Titulo_Pagar->Open();
    ReabreTotalCusto();
}

// ---- allocation tables

void TF_Titulo_Pagar_Detalhe::Edit2Exit(ui::Component*) {
    // An emptied code skips the lookup and clears the description, so the label does not keep the
    // name of an earlier table.
    const std::string codigo = rtl::Trim(Edit2->Text());
    const rtl::Variant descricao =
        codigo.empty() ? rtl::Null()
                       : BuscaValorCampo("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "", codigo);
    Label44->Caption = Texto(descricao);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(ui::Component*) {
    if (Edit2->CanFocus()) Edit2->SetFocus();
    if (!F_PesquisaGlobal5) return;
    const rtl::Variant escolha = F_PesquisaGlobal5->Open(
        "SELECT ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO", 1, 2, 3,
        pgWordSearch, "");
    if (escolha.IsNullOrEmpty()) return;
    Edit2->Text = escolha.AsString();
    // Setting the text from code does not leave the edit, so the exit handler is called by hand to
    // fetch the description that the later confirmation question quotes.
    Edit2Exit(Edit2);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(ui::Component*) {
    db::Query& t = *MainTable;
    // The procedure works on stored data, so a new payable, a changed value or an unsettled row in
    // edit is saved first. This happens before the code and the answer are known: with no table
    // typed, or a No, the payable has been saved all the same.
    if (t.State() == db::dsInsert || ValorMudou(t) || (t.State() == db::dsEdit && t.FieldByName("DATA_BAIXA").IsNull()))
        Gravar();
    const std::string codigo = rtl::Trim(Edit2->Text());
    if (codigo.empty()) return;
    // The question names the table by the label that Edit2Exit filled, not by the code typed.
    if (ui::MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " + Label44->Caption() + "?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const rtl::Variant chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    {
        // The server's rows are the command's: committed with it, or not at all.
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        // The code is converted inside the transaction's scope, so text that is not a number
        // raises before the command runs and nothing is confirmed.
        ExecutaComando(
            "BEGIN KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR("
            "p_id_tabela_rateio => :tabela, p_sequencial_titulo_pagar => :titulo); END;",
            {{"tabela", rtl::Variant(rtl::StrToFloat(codigo))}, {"titulo", chave}});
        transacao.Confirma();
    }
    // The transaction's block has ended by now, so the rows and then the totals are read after the
    // confirmation.
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = chave;
    Q_Custo_Titulo_Pagar->Open();
    ReabreTotalCusto();
}

}  // namespace korva
