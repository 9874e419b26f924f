// The item's CFOP with its PIS/COFINS credit base and type, the IPI and
// PIS/COFINS tax situation exits with the company regime's default rates,
// the PIS/COFINS bases of a supplier under a court injunction, and the
// PIS/COFINS rate of the item's cost credit.
#include <utility>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Runs the tax-code edits of an incoming invoice's item: it wires them to searches and checks,
// fills in what each code implies, and computes the PIS/COFINS bases and rate. Entering the CFOP,
// IPI or PIS/COFINS edit stores the current code in a form member. The matching exit compares it
// with the new one, so defaults overwrite credit codes and rates already on the item only after a
// change. A search writes its pick to the item and calls the same exit, giving picked and typed
// codes the same checks. The PIS/COFINS exit also stores deduction flags that the injunction
// calculation reads.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaCFOP() {
    // The CFOP as it stood when the clerk entered the edit. DBEdit18Exit compares against it to
    // decide whether the credit base and type are replaced.
    DBEdit18->OnEnter = [this](ui::Component*) { Cfop_Old = Numero(Item().FindField("CODIGO_NATUREZA_OPERACAO")); };
    DBEdit18->OnExit = [this](ui::Component* s) { DBEdit18Exit(s); };
    DBEdit49->OnExit = [this](ui::Component* s) { DBEdit49Exit(s); };
    DBEdit50->OnExit = [this](ui::Component* s) { DBEdit50Exit(s); };
    DBEdit38->OnEnter = [this](ui::Component* s) { DBEdit38Enter(s); };
    DBEdit38->OnExit = [this](ui::Component* s) { DBEdit38Exit(s); };
    DBEdit51->OnEnter = [this](ui::Component* s) { DBEdit51Enter(s); };
    DBEdit51->OnExit = [this](ui::Component* s) { DBEdit51Exit(s); };
    b_cfop->OnClick = [this](ui::Component* s) { b_cfopClick(s); };
    SpeedButton11->OnClick = [this](ui::Component* s) { SpeedButton11Click(s); };
    b_base_credito->OnClick = [this](ui::Component* s) { b_base_creditoClick(s); };
    b_tipo_credito->OnClick = [this](ui::Component* s) { b_tipo_creditoClick(s); };
    b_sit_pis_cofins->OnClick = [this](ui::Component* s) { b_sit_pis_cofinsClick(s); };
    // F3 in a code edit opens its search.
    for (auto [edit, botao] : {std::pair{DBEdit18, b_cfop}, std::pair{DBEdit38, SpeedButton11},
                               std::pair{DBEdit49, b_base_credito}, std::pair{DBEdit50, b_tipo_credito},
                               std::pair{DBEdit51, b_sit_pis_cofins}}) {
        edit->SearchButton = botao;
    }
}

// ---------------------------------------------------------------- the searches

namespace {

// The search dialog in word-search style; Null when the clerk cancels.
rtl::Variant Pesquisa(const std::string& sql, int resultado, int padrao) {
    // resultado is the position of the code column in the statement: callers that select the
    // description first pass 2, those that select the code first pass 1. Reordering a SELECT list
    // means changing this argument too.
    return F_PesquisaGlobal2->Open(sql, resultado, padrao, 1, pgWordSearch);
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick(ui::Component* Sender) {
    // Focus moves to the edit before the search opens, so its OnEnter stores the old CFOP while
    // the field still holds it. Writing the pick first would make old and new look equal in
    // DBEdit18Exit.
    if (DBEdit18->CanFocus()) DBEdit18->SetFocus();
    db::Dataset& nota = Cabecalho();
    std::string sql =
        "SELECT /*PRG #1757*/ NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\""
        " FROM KORVA_MAT.NATUREZA_OPERACAO WHERE OPERACAO = 'E'";
    // A freight invoice gets the full list of entry CFOPs; the others get only those that fit the
    // two states.
    if (Numero(nota.FindField("EH_FRETE")) != 1) {
        const std::string ufEmpresa = TextoAparado(nota.FindField("UF_EMPRESA"));
        const std::string ufParte = TextoAparado(nota.FindField("UF_CLIENTE_FORNECEDOR"));
        // With the company in SP, a party in SP gives DE, one in RJ gives FE and one marked EX
        // gives EI. DBEdit18Exit applies the same mapping to the typed code, so the two have to
        // change together.
        const char* tipo = ufEmpresa == ufParte ? "DE" : ufParte == "EX" ? "EI" : "FE";
        sql += std::string(" AND TIPO_NATUREZA = '") + tipo + "'";
    }
    sql += " ORDER BY NOME";
    const rtl::Variant codigo = Pesquisa(sql, 2, 1);
    // A cancelled search, or a row that is not being edited, leaves the field as it was and skips
    // the exit checks.
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("CODIGO_NATUREZA_OPERACAO").SetValue(codigo);
    // Setting the field from code does not leave the edit, so the exit is called by hand to
    // validate the pick and fill in the dependent fields.
    DBEdit18Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton11Click(ui::Component* Sender) {
    // Entering the edit runs DBEdit38Enter, which must store the old IPI code before the pick
    // overwrites it.
    if (DBEdit38->CanFocus()) DBEdit38->SetFocus();
    const rtl::Variant codigo = Pesquisa(
        "SELECT /*PRG #1757*/ Descricao \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\""
        " FROM KORVA_FIS.Situacao_Tributaria_ipi WHERE OPERACAO = 'E' ORDER BY Descricao",
        2, 1);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("SITUACAO_TRIBUTARIA_IPI").SetValue(codigo);
    DBEdit38Exit(Sender);
}

// The credit codes configured for the item's CFOP. The CFOP is the row's
// number, written back as digits only.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_base_creditoClick(ui::Component* Sender) {
    if (DBEdit49->CanFocus()) DBEdit49->SetFocus();
    const std::string cfop = rtl::FormatFloat("0", Numero(Item().FindField("CODIGO_NATUREZA_OPERACAO")));
    const rtl::Variant codigo = Pesquisa(
        "SELECT /*PRG #1757*/ t.codigo_base_credito \"Código\", t.descricao \"Descrição\""
        " FROM KORVA_FIS.BASE_CREDITO_PIS_COFINS t, KORVA_FIS.BASE_CREDITO_CFOP c"
        " WHERE c.codigo_base_credito = t.codigo_base_credito"
        " AND c.codigo_natureza_operacao = to_number('" + cfop + "') ORDER BY t.codigo_base_credito",
        1, 2);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    // Only the code is written here; DBEdit49Exit then checks the pair of CFOP and code as it does
    // for a typed one.
    Item().FieldByName("CODIGO_BASE_CREDITO").SetValue(codigo);
    DBEdit49Exit(Sender);
}

// Offers just the credit types linked to the item's current CFOP in TIPO_CREDITO_CFOP, so the list
// follows the CFOP field and changes with it.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipo_creditoClick(ui::Component* Sender) {
    if (DBEdit50->CanFocus()) DBEdit50->SetFocus();
    const std::string cfop = rtl::FormatFloat("0", Numero(Item().FindField("CODIGO_NATUREZA_OPERACAO")));
    const rtl::Variant codigo = Pesquisa(
        "SELECT /*PRG #1757*/ t.codigo_tipo_credito \"Código\", t.descricao \"Descrição\""
        " FROM KORVA_FIS.TIPO_CREDITO_PIS_COFINS t, KORVA_FIS.TIPO_CREDITO_CFOP c"
        " WHERE c.codigo_tipo_credito = t.codigo_tipo_credito"
        " AND c.codigo_natureza_operacao = to_number('" + cfop + "') ORDER BY t.codigo_tipo_credito",
        1, 2);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("CODIGO_TIPO_CREDITO").SetValue(codigo);
    DBEdit50Exit(Sender);
}

// Unlike the two credit searches, this list does not depend on the CFOP: it shows every PIS/COFINS
// situation whose OPERACAO is 'E'. Focusing the edit first lets DBEdit51Enter keep the old code
// for the comparison in DBEdit51Exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_sit_pis_cofinsClick(ui::Component* Sender) {
    if (DBEdit51->CanFocus()) DBEdit51->SetFocus();
    const rtl::Variant codigo = Pesquisa(
        "SELECT /*PRG #4489*/ cst.CODIGO_SITUACAO_TRIBUTARIA \"Código\", cst.descricao \"Descrição\""
        " FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS cst WHERE cst.operacao = 'E'"
        " ORDER BY cst.CODIGO_SITUACAO_TRIBUTARIA",
        1, 2);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    // The search sets both taxes' situation; typing sets the PIS one only.
    Item().FieldByName("SITUACAO_TRIBUTARIA_PIS").SetValue(codigo);
    Item().FieldByName("SITUACAO_TRIBUTARIA_COFINS").SetValue(codigo);
    DBEdit51Exit(Sender);
}

// ---------------------------------------------------------------- the CFOP

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit(ui::Component*) {
    // The DIFAL tab follows the CFOP however the exit ends.
    rtl::ScopeExit aba([this] { HabilitaAbaDifal(); });
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    // Outside edit mode nothing is checked or written, but the scope guard above still refreshes
    // the DIFAL tab.
    if (!item.Editing()) return;
    // Ends the exit: Abort raises a silent exception, so the code after a call to refusa does not
    // run and may rely on the refused condition being false. An empty text skips the dialog and
    // only restores the focus.
    auto refusa = [this](const std::string& texto) {
        if (!texto.empty()) ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        if (DBEdit18->CanFocus()) DBEdit18->SetFocus();
        rtl::Abort();
    };
    // 1-2.
    const std::string texto = rtl::Trim(DBEdit18->Text());
    // An emptied edit clears the CFOP and stops without a message. The credit codes and the unit
    // value step are not reached.
    if (texto.empty()) {
        item.FieldByName("CODIGO_NATUREZA_OPERACAO").Clear();
        rtl::Abort();
    }
    // The typed code goes to the server as a number, never as statement text:
    // anything but digits is no CFOP.
    if (!rtl::IsDigits(texto)) refusa("É necessário informar um CFOP válido! Por favor verifique!");
    // The digits test looked at the edit's text, but from here on the value comes from the dataset
    // field, and that number is what the queries bind.
    CFOP_new = Numero(item.FindField("CODIGO_NATUREZA_OPERACAO"));
    const double cfop = CFOP_new;
    db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
    if (!config.Active()) config.Open();
    // An empty configuration counts as not exterior, so the credit rules apply unless country 5860
    // is explicitly configured.
    const bool exterior = !config.IsEmpty() && Numero(config.FindField("CODIGO_PAIS_EMPRESA")) == 5860;
    // 3: the entry CFOP and its credit base and type.
    if (!exterior) {
        if (!ValidaCFOPEntrada(cfop)) refusa("");
        // Each MIN without GROUP BY returns exactly one row, null when the CFOP has no link, so B
        // and T always join. The outer joins keep the codes even if a description is missing. With
        // bases 2 and 7 and type 1 linked, the result is base 2 and type 1; with neither linked,
        // the last condition leaves no row.
        auto q = ConsultaAberta(
            "SELECT /*PRG# 6775*/ B.CODIGO_BASE_CREDITO, BC.DESCRICAO DESCRICAO_BASE_CREDITO,\n"
            "       T.CODIGO_TIPO_CREDITO, TC.DESCRICAO DESCRICAO_TIPO_CREDITO\n"
            "  FROM (SELECT MIN(CODIGO_BASE_CREDITO) CODIGO_BASE_CREDITO FROM KORVA_FIS.BASE_CREDITO_CFOP\n"
            "         WHERE CODIGO_NATUREZA_OPERACAO = :cfop) B,\n"
            "       (SELECT MIN(CODIGO_TIPO_CREDITO) CODIGO_TIPO_CREDITO FROM KORVA_FIS.TIPO_CREDITO_CFOP\n"
            "         WHERE CODIGO_NATUREZA_OPERACAO = :cfop) T,\n"
            "       KORVA_FIS.BASE_CREDITO_PIS_COFINS BC, KORVA_FIS.TIPO_CREDITO_PIS_COFINS TC\n"
            " WHERE BC.CODIGO_BASE_CREDITO (+) = B.CODIGO_BASE_CREDITO\n"
            "   AND TC.CODIGO_TIPO_CREDITO (+) = T.CODIGO_TIPO_CREDITO\n"
            "   AND (B.CODIGO_BASE_CREDITO IS NOT NULL OR T.CODIGO_TIPO_CREDITO IS NOT NULL)",
            {{"cfop", cfop}});
        // Both codes are required. A CFOP with a base but no type still returns a row, with a null
        // type, so testing for an empty result alone would let it through.
        if (q->IsEmpty() || q->FieldByName("CODIGO_BASE_CREDITO").IsNull() ||
            q->FieldByName("CODIGO_TIPO_CREDITO").IsNull()) {
            // Cleared before refusing, so the item does not keep credit codes that belonged to the
            // previous CFOP. The descriptions are looked up with FindField because the dataset may
            // lack them.
            for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                                  "DESCRICAO_TIPO_CREDITO"})
                if (db::Field* f = item.FindField(c)) f->Clear();
            refusa("É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de "
                   "Operação, para o CFOP " +
                   rtl::FormatFloat("0", cfop) + "! Por favor, verifique!");
        }
        const bool mudou = CFOP_new != Cfop_Old;
        auto copia = [&](const char* codigo, const char* descricao) {
            // Keeps a credit code the clerk chose as long as the CFOP is the same. If base 7 was
            // picked and the edit is left with the CFOP unchanged, 7 stays; with another CFOP it
            // becomes that one's lowest base. An empty code is filled in either case. The
            // description is copied only along with its code, so the two stay matched.
            if (!mudou && !item.FieldByName(codigo).IsNull()) return;
            item.FieldByName(codigo).SetValue(q->FieldByName(codigo).Value());
            if (db::Field* f = item.FindField(descricao)) f->SetValue(q->FieldByName(descricao).Value());
        };
        copia("CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO");
        copia("CODIGO_TIPO_CREDITO", "DESCRICAO_TIPO_CREDITO");
    }
    // 4: the direction of the operation, except on freight invoices.
    {
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ TIPO_NATUREZA, NOME FROM KORVA_MAT.NATUREZA_OPERACAO\n"
            " WHERE CODIGO_NATUREZA_OPERACAO = :cfop",
            {{"cfop", cfop}});
        // This runs for country 5860 too, where the credit step above was skipped, so an unknown
        // CFOP is refused there as well.
        if (q->IsEmpty()) refusa("CFOP inexistente !");
        if (Numero(nota.FindField("EH_FRETE")) == 0) {
            const std::string tipo = TextoAparado(q->FindField("TIPO_NATUREZA"));
            const std::string ufEmpresa = TextoAparado(nota.FindField("UF_EMPRESA"));
            const std::string ufParte = TextoAparado(nota.FindField("UF_CLIENTE_FORNECEDOR"));
            const rtl::Variant pais = BuscaConfiguracao("CODIGO_PAIS_EMPRESA");
            // The state rules apply when no country is configured; only an explicit 5860 turns
            // them off.
            if (pais.IsNullOrEmpty() || pais.AsFloat() != 5860) {
                if (ufEmpresa == ufParte && tipo != "DE")
                    refusa("Não pode utilizar este CFOP, pois não é de Dentro do Estado!");
                if (ufParte == "EX" && tipo != "EI")
                    refusa("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
                // The EX test is needed here: a foreign party also differs from the company's
                // state, and without it a correct EI code that passed the previous check would be
                // refused for not being FE.
                if (ufEmpresa != ufParte && tipo != "FE" && ufParte != "EX")
                    refusa("Não pode utilizar este CFOP, pois não é Fora do Estado!");
            }
            if (db::Field* f = item.FindField("DESCRICAO_NATUREZA_OPERACAO")) f->SetValue(q->FieldByName("NOME").Value());
        }
    }
    // 5.
    Valor_Unitario(DBEdit18);
}

// An empty credit base is accepted and just loses its description. A filled one must be valid for
// the item's current CFOP, otherwise the focus returns and Abort stops the exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit49Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    if (rtl::Trim(DBEdit49->Text()).empty()) {
        if (db::Field* f = item.FindField("DESCRICAO_BASE_CREDITO")) f->Clear();
        return;
    }
    if (!ValidaBaseCreditoCFOP(nullptr, Numero(item.FindField("CODIGO_NATUREZA_OPERACAO")),
                               Numero(item.FindField("CODIGO_BASE_CREDITO")))) {
        if (DBEdit49->CanFocus()) DBEdit49->SetFocus();
        rtl::Abort();
    }
}

// Same contract as DBEdit49Exit, for the credit type: blank passes, and a code that fails the
// check against the CFOP holds the clerk in the edit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit50Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    if (rtl::Trim(DBEdit50->Text()).empty()) {
        if (db::Field* f = item.FindField("DESCRICAO_TIPO_CREDITO")) f->Clear();
        return;
    }
    if (!ValidaTipoCreditoCFOP(nullptr, Numero(item.FindField("CODIGO_NATUREZA_OPERACAO")),
                               Numero(item.FindField("CODIGO_TIPO_CREDITO")))) {
        if (DBEdit50->CanFocus()) DBEdit50->SetFocus();
        rtl::Abort();
    }
}

// ------------------------------------------------------ IPI and PIS/COFINS CSTs

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Enter(ui::Component*) {
    // Baseline for the change test in DBEdit38Exit, trimmed the same way as the new value so that
    // padding does not count as a change.
    sitTribIPIOld = TextoAparado(Item().FindField("SITUACAO_TRIBUTARIA_IPI"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    sitTribIPINew = TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI"));
    if (rtl::Trim(DBEdit38->Text()).empty()) {
        if (db::Field* f = item.FindField("DESCRICAO_SITUACAO_IPI")) f->Clear();
        return;
    }
    const bool mudou = sitTribIPINew != sitTribIPIOld;
    // Has to come before the validation, which receives the same checkbox. An unchanged code
    // leaves the checkbox alone.
    if (mudou) Libera({chkLiberadoIPI});
    // A failed check stops the exit unless the configured country is 5860, in which case
    // processing carries on. It returns without Abort, so the description and verifica_situacao
    // are skipped but no exception is raised.
    if (!ValidaSituacaoTributariaIPI(sitTribIPINew, false, DBEdit5, DBEdit48, chkLiberadoIPI)) {
        db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
        if (!config.Active()) config.Open();
        if (config.IsEmpty() || Numero(config.FindField("CODIGO_PAIS_EMPRESA")) != 5860) {
            // The page is opened first because a control on a hidden page cannot take the focus,
            // and CanFocus would then skip SetFocus.
            PageControl4->ActivePage = TabSheet12;
            if (DBEdit38->CanFocus()) DBEdit38->SetFocus();
            return;
        }
    }
    if (db::Field* f = item.FindField("DESCRICAO_SITUACAO_IPI"))
        f->SetValue(BuscaValorCampo("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "DESCRICAO", "CODIGO_SITUACAO_TRIBUTARIA", "",
                                    rtl::Variant(sitTribIPINew)));
    // Passes all three tax situations together, with the IPI one just read, plus whether it
    // changed and whether its checkbox is unticked.
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), sitTribIPINew,
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false, mudou,
                      !chkLiberadoIPI->Checked());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Enter(ui::Component*) {
    sit_trib_pis_cofins_old = TextoAparado(Item().FindField("SITUACAO_TRIBUTARIA_PIS"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Exit(ui::Component*) {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    if (!item.Editing()) return;
    // 1-2.
    if (rtl::Trim(DBEdit51->Text()).empty()) {
        if (db::Field* f = item.FindField("DESCRICAO_SITUACAO_PIS_COFINS")) f->Clear();
        return;
    }
    // The PIS field alone decides whether the situation changed; the COFINS field is not compared.
    sit_trib_pis_cofins_new = TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS"));
    const bool mudou = sit_trib_pis_cofins_new != sit_trib_pis_cofins_old;
    if (mudou) Libera({chkLiberadoPIS, chkLiberadoCOFINS});
    // 3.
    if (!ValidaSituacaoTributariaPISCOFINS(sit_trib_pis_cofins_new, false, DBEdit53, DBEdit56, DBEdit54, DBEdit57,
                                           chkLiberadoPIS, chkLiberadoCOFINS)) {
        db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
        if (!config.Active()) config.Open();
        if (config.IsEmpty() || Numero(config.FindField("CODIGO_PAIS_EMPRESA")) != 5860) {
            PageControl4->ActivePage = TabSheet13;
            if (DBEdit51->CanFocus()) DBEdit51->SetFocus();
            return;
        }
    }
    // 4.
    if (db::Field* f = item.FindField("DESCRICAO_SITUACAO_PIS_COFINS"))
        f->SetValue(BuscaValorCampo("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "Descricao",
                                    "CODIGO_SITUACAO_TRIBUTARIA", " OPERACAO = 'E' ",
                                    rtl::Variant(sit_trib_pis_cofins_new)));
    // 5: the company regime's default rates and the CST's base exceptions.
    if (TextoAparado(nota.FindField("SITUACAO")) != "F") {
        // The two tables have no join condition; each is pinned by its own code. A null or 1 in
        // INCIDENCIA_TRIB_PIS_COFINS selects the NAO_CUMULATIVO rates, any other value the
        // CUMULATIVO ones. A situation that is not numeric is bound as -1 instead of raising an
        // error.
        auto q = ConsultaAberta(
            "SELECT S.CODIGO_TIPO_TRIBUTACAO, NVL(S.INCIDE_CUSTO_MEDIO, 0) INCIDE_CUSTO_MEDIO,\n"
            "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO\n"
            "            ELSE S.ALIQ_PIS_CUMULATIVO END ALIQ_PIS_DEFAULT,\n"
            "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO\n"
            "            ELSE S.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS_DEFAULT,\n"
            "       NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS, 0) POSSUI_EXCECAO_BASE_PIS_COFINS,\n"
            "       NVL(S.DEDUZ_ICMS_BASE_PIS, 0) DEDUZ_ICMS_BASE_PIS, NVL(S.DEDUZ_ICMS_BASE_COFINS, 0)"
            " DEDUZ_ICMS_BASE_COFINS,\n"
            "       NVL(S.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(S.DEDUZ_FECP_BASE_COFINS, 0)"
            " DEDUZ_FECP_BASE_COFINS\n"
            "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, KORVA_FIS.EMPRESA E\n"
            " WHERE S.CODIGO_SITUACAO_TRIBUTARIA = :cst AND E.CODIGO_EMPRESA = :empresa",
            {{"cst", rtl::StrToFloatDef(sit_trib_pis_cofins_new, -1)},
             {"empresa", Numero(nota.FindField("CODIGO_EMPRESA"))}});
        if (!q->IsEmpty()) {
            // Both conditions must be 1: a taxation type of 1 with INCIDE_CUSTO_MEDIO at 0 gives
            // no credit.
            const bool credita =
                Numero(q->FindField("CODIGO_TIPO_TRIBUTACAO")) == 1 && Numero(q->FindField("INCIDE_CUSTO_MEDIO")) == 1;
            for (ui::DBCheckBox* c : {cbPis, cbCofins}) {
                item.FieldByName(c->DataField()).SetAsInteger(credita ? 1 : 0);
                // The flag is derived from the tax situation, so the checkbox is locked against
                // manual changes.
                c->Enabled = false;
            }
            // Refreshed on each pass, changed or not, because CalculaBasePisCofinsLiminar takes
            // its deductions from these item fields.
            for (const char* c : {"POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                                  "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"})
                item.FieldByName(c).SetValue(q->FieldByName(c).Value());
            // Default rates are written only for a changed situation, so a rate adjusted by hand
            // survives when the clerk merely passes through the edit.
            if (mudou) {
                item.FieldByName("ALIQUOTA_PERCENTUAL_PIS").SetValue(q->FieldByName("ALIQ_PIS_DEFAULT").Value());
                item.FieldByName("ALIQUOTA_PERCENTUAL_COFINS").SetValue(q->FieldByName("ALIQ_COFINS_DEFAULT").Value());
            }
        }
    }
    // 6.
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")), sit_trib_pis_cofins_new, false, false, false,
                      false, false, mudou, false, !chkLiberadoPIS->Checked(), !chkLiberadoCOFINS->Checked());
}

// ------------------------------------------------ injunction and cost credit

int TF_Nota_Entrada_Detalhe_Item_Novo::FornecedorLiminarExcluiICMS(double fornecedor) {
    // The nvl covers a supplier whose flag is null and the test below covers a lookup without a
    // result; both come out as 0, meaning no injunction.
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.Fornecedor", "nvl(liminar_excluir_icms_base_pis,0)",
                                           "codigo_fornecedor", "", rtl::Variant(fornecedor));
    return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsFloat());
}

// Overwrites both bases, but only while the item is being edited and its supplier has the
// injunction flag at 1; otherwise the existing bases stay.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaBasePisCofinsLiminar(double mercadoria, double despesas,
                                                                     double desconto, double frete) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    if (FornecedorLiminarExcluiICMS(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR"))) != 1) return;
    double icmsPis = 0, icmsCofins = 0, fecpPis = 0, fecpCofins = 0;
    // The flags come from one source as a whole: with the exception set on the item, its four
    // flags replace the company's, even those that are 0. The two sets are never mixed.
    if (Numero(item.FindField("POSSUI_EXCECAO_BASE_PIS_COFINS")) == 1) {
        icmsPis = Numero(item.FindField("DEDUZ_ICMS_BASE_PIS"));
        icmsCofins = Numero(item.FindField("DEDUZ_ICMS_BASE_COFINS"));
        fecpPis = Numero(item.FindField("DEDUZ_FECP_BASE_PIS"));
        fecpCofins = Numero(item.FindField("DEDUZ_FECP_BASE_COFINS"));
    } else {
        auto q = ConsultaAberta(
            "SELECT NVL(DEDUZ_ICMS_PIS, 0) A, NVL(DEDUZ_ICMS_COFINS, 0) B, NVL(DEDUZ_FECP_BASE_PIS, 0) C,"
            " NVL(DEDUZ_FECP_BASE_COFINS, 0) D FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa",
            {{"empresa", Numero(Cabecalho().FindField("CODIGO_EMPRESA"))}});
        if (!q->IsEmpty()) {
            // Read by position, so the order A, B, C, D in the SELECT must match these four lines.
            // Without a company row they remain 0 and nothing is deducted.
            icmsPis = q->Fields(0).AsFloat();
            icmsCofins = q->Fields(1).AsFloat();
            fecpPis = q->Fields(2).AsFloat();
            fecpCofins = q->Fields(3).AsFloat();
        }
    }
    const double bruta = mercadoria + despesas - desconto + frete;
    const double icms = Numero(item.FindField("VALOR_ICMS_DESTACADO_NFE"));
    const double pobreza = Numero(item.FindField("DIFAL_VALOR_COMBATE_POBREZA"));
    auto base = [&](double deduzIcms, double deduzFecp) {
        // Goods 1000, expenses 50, discount 30 and freight 80 give a gross of 1100. With ICMS 198
        // and a poverty fund amount of 22, deducting only ICMS leaves 902, and deducting both
        // leaves 880.
        const double b = bruta - (deduzIcms == 1 ? icms : 0) - (deduzFecp == 1 ? pobreza : 0);
        // Deductions larger than the gross amount give a base of 0, not a negative one.
        return b < 0 ? 0 : b;
    };
    // Each tax uses its own pair of flags, so the two bases can differ for the same item.
    item.FieldByName("BASE_CALCULO_PIS").SetAsFloat(base(icmsPis, fecpPis));
    item.FieldByName("BASE_CALCULO_COFINS").SetAsFloat(base(icmsCofins, fecpCofins));
}

// Returns the rate as a percentage. A row without a company matches any company, because nvl
// replaces the null with the one asked for. If the query raises, the result is 0 and the caller
// goes on with a zero rate.
double TF_Nota_Entrada_Detalhe_Item_Novo::AliquotaObservacaoImposto(double empresa, double cfop, double imposto) {
    try {
        return Numero(ValorConsulta("SELECT obs.Aliquota FROM KORVA_MAT.OBSERVACAO_IMPOSTO obs\n"
                                    " WHERE obs.sequencial_natureza_operacao = :cfop AND"
                                    " obs.codigo_tipo_imposto = :imposto\n"
                                    "   AND nvl(obs.codigo_empresa, :codigo_empresa) = :codigo_empresa",
                                    {{"cfop", cfop}, {"imposto", imposto}, {"codigo_empresa", empresa}}));
    } catch (const std::exception&) {
        return 0;
    }
}

// Returns a fraction, not a percentage, and writes nothing to the row it is given. Imposto selects
// the tax through codigo_tipo_imposto, so PIS and COFINS need separate calls.
double TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotaPisCofins(db::Dataset& QueryItem, int Imposto) {
    double presumido = 0;
    try {
        // The product's fiscal classification takes precedence and the material's is used only
        // when the product's credit is null; a product credit of 0 counts as a value. The left
        // joins keep materials that have no product.
        presumido = Numero(ValorConsulta(
            "SELECT /*PRG #1757*/ NVL(cp.credito_presumido_pis_cofins, cm.credito_presumido_pis_cofins) / 100\n"
            "  FROM KORVA_MAT.MATERIAL m\n"
            "  LEFT JOIN KORVA_VEN.PRODUTO p ON p.codigo_material = m.codigo_material\n"
            "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL cp ON cp.id_classificacao_fiscal = p.id_classificacao_fiscal\n"
            "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL cm ON cm.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
            " WHERE m.codigo_material = :material",
            {{"material", Numero(QueryItem.FindField("CODIGO_MATERIAL"))}}));
    } catch (const std::exception&) {
        // A failed lookup is treated as no presumed credit, so the full rate applies.
        presumido = 0;
    }
    const double observacao = AliquotaObservacaoImposto(Numero(QueryItem.FindField("CODIGO_EMPRESA")),
                                                        Numero(QueryItem.FindField("CODIGO_NATUREZA_OPERACAO")), Imposto) /
                              100;
    // A presumed credit of 60 and a rate of 7.6 give 0.6 * 0.076 = 0.0456. With the credit at 0
    // the result is the plain 0.076, since multiplying would wipe out the rate.
    return presumido > 0 ? presumido * observacao : observacao;
}

}  // namespace korva
