// The item editor's material code exit and its automatic entry taxes: the
// material's data, unit, warehouse and flags copied into the item; under
// automatic entry taxes the company's ICMS, IPI and PIS/COFINS rules written
// into the tax fields, which stay locked where a rule decides them; the
// rule-not-found notice and the applied-rules viewer.
#include <cmath>
#include <functional>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/dialogs/U_MsgRegraNaoLocalizada.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// A rule element that holds a number above zero (texts read as numbers).
bool Positivo(const rtl::Variant& v) {
    // Tested before the conversion, so an absent element counts as not positive.
    if (v.IsNullOrEmpty()) return false;
    // A rule's element may hold a text that does not convert directly. It is then parsed
    // leniently: "18" is 18 and passes, "abc" falls back to 0 and does not.
    try {
        return v.AsFloat() > 0;
    } catch (const std::exception&) {
        return rtl::StrToFloatDef(v.AsString(), 0) > 0;
    }
}
// A value made only of blanks counts as no text, so such an element leaves its field to the clerk.
bool TemTexto(const rtl::Variant& v) { return !v.IsNullOrEmpty() && !rtl::Trim(v.AsString()).empty(); }
// A credit flag's element as the item stores it: 0 when empty or not a number.
int Flag(const rtl::Variant& v) {
    // Returned before the parsing so that an empty element is stored as 0, not null. A text is
    // trimmed first: " 1 " gives 1 and "x" gives 0.
    if (v.IsNullOrEmpty()) return 0;
    return static_cast<int>(rtl::StrToFloatDef(rtl::Trim(v.AsString()), 0));
}

// Accepts null, because many rows of the tables have no search button and some steps have no
// control at all.
void Trava(ui::Control* c, bool trava) {
    if (c) c->Enabled = !trava;
}

// Asks CanFocus first, as the edit may be hidden or disabled when an error message sends the user
// back to it.
void Foca(ui::Control* c) {
    if (c && c->CanFocus()) c->SetFocus();
}

// What a rule element does to the item (the rows of the rule tables).
enum class Acao {
    PelaEdicao,    // the edit's Enter handler, the value, the edit's Exit handler
    AtribuiESai,   // the value, then the edit's Exit handler
    Atribui,       // the value only
    Credito,       // a cost flag (and the unit cost again when it is set)
    Formato,       // the retained-ST format
    Monofasico,    // the single-phase fuel rates read again
    AliquotasMono, // the single-phase rates of the tab
};
// Numbers use Positivo, codes use Texto. The difference matters for a situation code such as "00":
// as a number it is zero and would be skipped, as a text it is a full answer and is applied.
// Sempre marks the steps whose action makes its own decision.
enum class Teste { Positivo, Texto, Sempre };

struct Passo {
    // Position in the row that the rule lookup returned. The special steps carry -1, which is
    // harmless only because AplicaPassos handles them before it uses the index.
    int elemento;
    Acao acao;
    Teste teste;
    // Null only in the special steps, which write no field through the table.
    const char* campo;
    // May be null for steps that only assign. The actions that run the edit's handlers go through
    // this pointer without a test, so they need a control.
    ui::Control* controle;   // locked when applied (none: nothing locked)
    ui::Control* botao;      // its search button, locked with it
    // True where an element without a value should open the field that BloqueiaCamposRegraImposto
    // has just locked. With false the control keeps the state it had.
    bool destravaSenao;      // otherwise unlocked (false: left as it is)
};

}  // namespace

// ------------------------------------------------------- the rule-driven fields

namespace {

// limpa, trava and pinta are independent. The credit boxes are locked but never cleared, DBText13
// is only painted, and the poverty-fund edits are cleared but not locked by the automatic taxes.
struct CampoRegra {
    ui::Control* controle;
    const char* campo;       // null: a control without its own field to clear
    // Cleared along with the code, so that no description is left standing without it.
    const char* descricao;   // the description column cleared with it
    ui::Control* botao;
    bool limpa;              // cleared when a rule is missing
    bool trava;              // locked by the automatic taxes
    // The painting routine uses the control without testing for null, so a row with true here
    // needs one.
    bool pinta;              // painted by CorCamposRegraImposto
};

}  // namespace

// The one table of the rule-driven controls, looped over by the lock, clear
// and paint routines.
static std::vector<CampoRegra> CamposRegra(TF_Nota_Entrada_Detalhe_Item_Novo& f) {
    // Built anew on each call from the form's current pointers, so it must not be called before
    // the controls exist. A new rule-driven control gets one row here, and locking, clearing and
    // painting then pick it up.
    return {
        {f.DBEdit18, "CODIGO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO", f.b_cfop, true, true, true},
        {f.DBEdit20, "CODIGO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_TRIBUTARIA", f.b_STributaria, true, true,
         true},
        {f.DBEdit4, "ICMS", nullptr, nullptr, true, true, true},
        {f.DBEdit16, "REDUCAO_ICMS", nullptr, nullptr, true, true, true},
        {f.edtIcmsDiferido, "ICMS_DIFERIDO", nullptr, nullptr, true, true, true},
        {f.DBEdit45, "DIFERENCIAL_ALIQUOTA", nullptr, nullptr, true, true, true},
        {f.DBEdit37, "ALIQUOTA_ICMS_INTERNO", nullptr, nullptr, true, true, true},
        {f.DbEdtAliquotaRedAproveitamentoICMSST, "ALIQUOTA_REDUCAO_ICMS_ST", nullptr, nullptr, true, true, true},
        {f.DbEdtAliquotaAproveitamentoICMSST, "ALIQUOTA_ICMS_ST", nullptr, nullptr, true, true, true},
        {f.Edt_AliquotaEstadoOrigem, "ALIQUOTA_ESTADO_ORIGEM", nullptr, nullptr, true, true, true},
        {f.DBLCBFormatoICMSST, "FORMATO_ICMS_ST_RETIDO", nullptr, nullptr, true, true, false},
        {f.DBEdit38, "SITUACAO_TRIBUTARIA_IPI", "DESCRICAO_SITUACAO_IPI", f.SpeedButton11, true, true, true},
        {f.DBText13, nullptr, nullptr, nullptr, false, false, true},
        {f.DBEdit5, "IPI", nullptr, nullptr, true, true, true},
        {f.DBEdit49, "CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", f.b_base_credito, true, true, true},
        {f.DBEdit50, "CODIGO_TIPO_CREDITO", "DESCRICAO_TIPO_CREDITO", f.b_tipo_credito, true, true, true},
        {f.DBEdit51, "SITUACAO_TRIBUTARIA_PIS", "DESCRICAO_SITUACAO_PIS_COFINS", f.b_sit_pis_cofins, true, true,
         true},
        {f.DBEdit53, "ALIQUOTA_PERCENTUAL_PIS", nullptr, nullptr, true, true, true},
        {f.DBEdit54, "ALIQUOTA_PERCENTUAL_COFINS", nullptr, nullptr, true, true, true},
        {f.DBEdit55, "CREDITO_PRESUMIDO_PIS_COFINS", nullptr, nullptr, true, true, true},
        {f.cbIcms, nullptr, nullptr, nullptr, false, true, false},
        {f.cbIpi, nullptr, nullptr, nullptr, false, true, false},
        {f.cbPis, nullptr, nullptr, nullptr, false, true, false},
        {f.cbCofins, nullptr, nullptr, nullptr, false, true, false},
        {f.CBICMSST, nullptr, nullptr, nullptr, false, true, false},
        {f.cbxDifAliquota, nullptr, nullptr, nullptr, false, true, false},
        // The poverty-fund edits: cleared and disabled only when a rule is missing.
        {f.Edt_BaseFCPST, "BASE_CALCULO_FCP_ST", nullptr, nullptr, true, false, true},
        {f.Edt_AliquotaFCPST, "ALIQUOTA_CALCULO_FCP_ST", nullptr, nullptr, true, false, true},
        {f.Edt_ValorFCPST, "VALOR_FCP_ST", nullptr, nullptr, true, false, true},
        {f.Edt_BaseFCPSTRet, "BASE_CALCULO_FCP_ST_RET", nullptr, nullptr, true, false, true},
        {f.Edt_AliquotaFCPSTRet, "ALIQUOTA_CALCULO_FCP_ST_RET", nullptr, nullptr, true, false, true},
        {f.Edt_ValorFCPSTRet, "VALOR_FCP_ST_RET", nullptr, nullptr, true, false, true},
    };
}

// Locks everything the automatic taxes may decide, before a rule is looked up. The rule steps then
// reopen the fields whose element brings no value. The reverse order would lock again what the
// steps had released.
void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaCamposRegraImposto() {
    for (const CampoRegra& c : CamposRegra(*this))
        if (c.trava) {
            Trava(c.controle, true);
            Trava(c.botao, true);
        }
    CorCamposRegraImposto(ui::clBtnFace);
}

// Used when a rule is missing or its lookup failed. It empties the tax fields of all three rule
// families, not just of the one that failed, and locks them, so the item shows no half-applied set
// of taxes.
void TF_Nota_Entrada_Detalhe_Item_Novo::LimpaCamposRegraImposto() {
    db::Dataset& item = Item();
    for (const CampoRegra& c : CamposRegra(*this)) {
        if (!c.limpa) continue;
        // Fields can be written only while the row is being edited, but the locking below happens
        // in either case. The inner loop passes over null names, since most rows have no
        // description column.
        if (item.Editing())
            for (const char* nome : {c.campo, c.descricao})
                if (db::Field* f = nome ? item.FindField(nome) : nullptr) f->Clear();
        Trava(c.controle, true);
        Trava(c.botao, true);
    }
    // Painted last and in one go; the colour does not depend on whether the fields could be
    // cleared.
    CorCamposRegraImposto(ui::clBtnFace);
}

// Changes the colour only. Enabled is handled by the callers, so painting in a window colour does
// not open a field.
void TF_Nota_Entrada_Detalhe_Item_Novo::CorCamposRegraImposto(ui::TColor Cor) {
    for (const CampoRegra& c : CamposRegra(*this))
        if (c.pinta) c.controle->Color = Cor;
}

// ------------------------------------------------------ the automatic-tax switch

void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaImpostoEntradaAutomatico() {
    // Decides whether this item gets automatic taxes, keeps the answer in
    // vImpostoEntradaAutomatico and shows or hides the rules button to match. A return category,
    // the setting itself and the starting date can each turn it off. Only when all three allow it
    // are the rule-driven fields locked. DBEdit1Exit calls it before each application of the
    // rules, because the header may have changed since.
    db::Dataset& nota = Cabecalho();
    // 1-2: a return category never gets automatic taxes.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ N.IMPRIME_NOTA_DEVOLUCAO, N.NOTA_TRANSFERENCIA_ICMS, NFE_ESTORNO, DEVOLUCAO\n"
        "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA N\n"
        " WHERE N.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
        {{"categoria", Numero(nota.FindField("SEQUENCIAL_CATEGORIA_ENTRADA"))}});
    // A category that is not found counts as no return, and the remaining tests decide.
    const double devolucao = q->IsEmpty() ? 0 : Numero(q->FindField("DEVOLUCAO"));
    if (devolucao != 0) {
        // Flag and button are set together on each way out, as both keep their value from the
        // previous call.
        vImpostoEntradaAutomatico = false;
        btnVisualizaRegrasImpostos->Visible = false;
        return;
    }
    // 3.
    vImpostoEntradaAutomatico = ImpostoEntradaAutomaticoAtivo();
    if (!vImpostoEntradaAutomatico) {
        btnVisualizaRegrasImpostos->Visible = false;
        return;
    }
    // 4: whole days on both sides.
    const rtl::Variant inicio = InicioImpostoEntradaAutomatico();
    // A missing starting date becomes 0, which no entry date falls short of, so the automatic
    // taxes apply without a time limit.
    vDataImpostoEntradaAutomatico = inicio.IsNullOrEmpty() ? 0 : inicio.AsDateTime();
    const db::Field* entrada = nota.FindField("DATA_ENTRADA");
    // The fraction of a TDateTime is the time of day, and floor removes it. A note without an
    // entry date counts as day 0 and is thus turned away as soon as a starting date is set.
    const double diaEntrada = !entrada || entrada->IsNull() ? 0 : std::floor(entrada->AsDateTime());
    // An entry at 45000.25 with a start at 45000.75 is the same day, 45000 on both sides, and
    // stays automatic; an entry at 44999.9 does not. Compared without floor, the first case would
    // be refused because of the hour.
    if (diaEntrada < std::floor(vDataImpostoEntradaAutomatico)) {
        vImpostoEntradaAutomatico = false;
        btnVisualizaRegrasImpostos->Visible = false;
        return;
    }
    btnVisualizaRegrasImpostos->Visible = true;
    // Only the locking is done here. Values come later, from the AplicaRegra methods, which also
    // reopen fields.
    BloqueiaCamposRegraImposto();
}

// Both results are set on every path: 0 when the category is not found, and 0 as well when its
// column is null, through the nvl in the statement. The caller need not initialise them.
void TF_Nota_Entrada_Detalhe_Item_Novo::BuscaCreditoCategoria(int& CreditaICMS, int& CreditaIPI) {
    auto q = ConsultaAberta(
        "select /*PRG #1757*/ nvl(credita_ipi,0)credita_ipi,nvl(credita_icms,0)credita_icms\n"
        "  from KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
        " where sequencial_categoria_entrada = :categoria",
        {{"categoria", Numero(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA"))}});
    CreditaICMS = q->IsEmpty() ? 0 : static_cast<int>(Numero(q->FindField("CREDITA_ICMS")));
    CreditaIPI = q->IsEmpty() ? 0 : static_cast<int>(Numero(q->FindField("CREDITA_IPI")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaIcmsDestacadoNfe(int CodigoTipoTributacao) {
    ui::DBEdit* e = Edt_ValorIcmsDestacadoNfe;
    // For a single-phase item the enabled state is left as it is, and only the colours below are
    // brought into line with it.
    if (!V_TributacaoMonofasica) {
        const std::string situacao = TextoAparado(Cabecalho().FindField("SITUACAO"));
        // Only the first letter of the situation counts. A blank stands in for an empty text, so
        // an empty situation is not among the closing letters and the edit can be opened.
        const char letra = situacao.empty() ? ' ' : situacao[0];
        const bool fechada = letra == 'C' || letra == 'F' || letra == 'O' || letra == 'R';
        // With an open note, type 0 or 2 enables the edit, while 1 and negative types disable it.
        // With a first letter of C, F, O or R the type no longer matters.
        e->Enabled = !fechada && CodigoTipoTributacao >= 0 && CodigoTipoTributacao != 1;
        e->ReadOnly = !e->Enabled();
    }
    // Derived from the state actually in force rather than from the test above, so it is right in
    // the single-phase case too.
    e->Color = e->Enabled() ? ui::clWindow : ui::clMenu;
    e->Font.Color = e->Enabled() ? ui::clBlack : ui::clWindowText;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnVisualizaRegrasImpostosClick(ui::Component*) {
    db::Dataset& item = Item();
    // These ids are written to the item by the three AplicaRegra methods, so the viewer shows the
    // rules that were applied to this item and looks up none afresh.
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(Numero(item.FindField("ID_PARAMETRO_IMP_ENT_ICMS")),
                                                         Numero(item.FindField("ID_PARAMETRO_IMP_ENT_IPI")),
                                                         Numero(item.FindField("ID_PARAMETRO_IMP_ENT_PISCOFINS")));
}

// ---------------------------------------------------------- the material steps

double TF_Nota_Entrada_Detalhe_Item_Novo::EntidadeFornecedor() {
    db::Dataset& nota = Cabecalho();
    // Returns the entity behind the note: the supplier's if the header has one, otherwise the
    // customer's, and 0 if neither is found. The IPI and PIS/COFINS lookups take the result as an
    // argument.
    const double fornecedor = Numero(nota.FindField("CODIGO_FORNECEDOR"));
    db::Query q("Data_Base");
    // "WHERE 1 = 1" lets either condition be appended with AND. The left joins bring in both
    // roles, and the appended condition leaves only the entity that has the wanted one.
    q.SQL.SetText(
        "SELECT /*PRG #1757*/ E.ID_ENTIDADE\n"
        "  FROM KORVA_VEN.ENTIDADE E\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
        " WHERE 1 = 1");
    // A supplier code of 0 means the note came from a customer. The supplier wins when both codes
    // are present.
    if (fornecedor != 0) {
        q.SQL.Add("AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
        q.ParamByName("CODIGO_FORNECEDOR").SetAsFloat(fornecedor);
    } else {
        q.SQL.Add("AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE");
        q.ParamByName("CODIGO_CLIENTE").SetAsFloat(Numero(nota.FindField("CODIGO_CLIENTE")));
    }
    q.Open();
    return q.IsEmpty() ? 0 : Numero(q.FindField("ID_ENTIDADE"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PassosMaterial(ui::Component* Sender) {
    // Brings everything that depends on the material onto the item, in ten steps. The order
    // matters: the existence check comes before any write, the later messages use the name written
    // in step 3, and the classification stored there is what the rule lookups search by. An
    // unknown material or one without a warehouse ends the exit with Abort; a blocked one is only
    // reported.
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    TF_Nota_Entrada_Detalhe_Novo& editor = Nota();
    // Skips columns the dataset does not have and passes nulls on, so an empty value in the
    // material also empties the item's column.
    auto poe = [&item](const char* nome, const rtl::Variant& valor) {
        if (db::Field* f = item.FindField(nome)) f->SetValue(valor);
    };
    // The code is kept both as text and as number, because some of the statements and helpers
    // below take one form and some the other.
    const std::string codigo = TextoAparado(item.FindField("CODIGO_MATERIAL"));
    const double material = Numero(item.FindField("CODIGO_MATERIAL"));
    // Shows the message and returns the focus to the material code, but does not stop the steps.
    // Where they must stop, rtl::Abort follows the call.
    auto erro = [this](const std::string& texto) {
        ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        Foca(DBEdit1);
    };

    // 1: the material exists.
    {
        auto q = ConsultaAberta(
            "SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL",
            {{"P_CODIGO_MATERIAL", codigo}});
        if (q->IsEmpty()) {
            erro("Código Informado não é um material cadastrado!");
            rtl::Abort();
        }
    }
    if (SituacaoMaterial(codigo) == "B")
        ui::MessageDlg("Código informado pertence a um material Bloqueado, verifique!",
                       ui::MsgDlgType::mtInformation, ui::mbOK);

    // 3: the material's data.
    {
        // One statement fetches what the item copies. The export and invoicing descriptions are
        // taken only from products in the return bulletin linked to this entry note, so both are
        // null for an ordinary purchase. Where several products share the material, MIN settles on
        // one, which keeps the subqueries to a single row.
        db::Query q("Data_Base");
        for (const char* l : {
                 "SELECT /*PRG #1757*/ M.NOME, M.CODIGO_UNIDADE_MEDIDA, M.DESTACA_IPI_BASE_CALCULO_ICMS,",
                 "       M.ID_CLASSIFICACAO_FISCAL, CF.CODIGO_NCM, KORVA.SO_NUMERO(CF.CODIGO_NCM) NCM,",
                 "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO, KORVA_VEN.PRODUTO P",
                 "                          WHERE CO.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
                 "                            AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL) THEN 1 ELSE 0 END",
                 "       POSSUI_COMPOSICAO,",
                 "       (SELECT P2.DESCRICAO_EXPORTACAO FROM KORVA_VEN.PRODUTO P2",
                 "         WHERE P2.SEQUENCIAL_PRODUTO = (SELECT MIN(P.SEQUENCIAL_PRODUTO)",
                 "                 FROM KORVA_VEN.PRODUTO P, KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI,",
                 "                      KORVA_VEN.BOLETIM_OCORRENCIA_DEV BOD, KORVA_VEN.CONTAINER_PRODUTO CP",
                 "                WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
                 "                  AND BI.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
                 "                  AND BOD.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV",
                 "                  AND BOD.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                 "                  AND CP.SEQUENCIAL_PEDIDO = BI.SEQUENCIAL_PEDIDO",
                 "                  AND CP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)) DESC_EXPORTACAO,",
                 "       (SELECT P2.DESCRICAO_FATURAMENTO FROM KORVA_VEN.PRODUTO P2",
                 "         WHERE P2.SEQUENCIAL_PRODUTO = (SELECT MIN(P.SEQUENCIAL_PRODUTO)",
                 "                 FROM KORVA_VEN.PRODUTO P, KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI,",
                 "                      KORVA_VEN.BOLETIM_OCORRENCIA_DEV BOD",
                 "                WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
                 "                  AND BI.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
                 "                  AND BOD.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV",
                 "                  AND BOD.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))"
                 " DESCRICAO_FATURAMENTO,",
                 "       NVL(CASE WHEN M.TIPO_MATERIAL = 'P'",
                 "                THEN (SELECT MIN(P.INDICE_MISTURA) FROM KORVA_VEN.PRODUTO P",
                 "                       WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
                 "                         AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA)",
                 "                ELSE M.INDICE_MISTURA END, 0) INDICE_MISTURA,",
                 "       CASE WHEN M.TIPO_MATERIAL = 'M' THEN M.CODIGO_PRODUTO_ANP",
                 "            ELSE (SELECT MIN(P.CODIGO_PRODUTO_ANP) FROM KORVA_VEN.PRODUTO P",
                 "                   WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL) END CODIGO_PRODUTO_ANP",
                 "  FROM KORVA_MAT.MATERIAL M",
                 "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL ="
                 " M.ID_CLASSIFICACAO_FISCAL",
                 " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"})
            q.SQL.Add(l);
        // The name occurs twice in the statement, once for each description, and is set here once.
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Numero(item.FindField("SEQUENCIAL_NOTA_ENTRADA")));
        q.ParamByName("CODIGO_MATERIAL").SetAsString(codigo);
        q.Open();
        // A bulletin counts only if the query is open, has a row and carries an id above 0.
        db::Query& bo = *editor.Q_BO;
        const bool boletim = bo.Active() && !bo.IsEmpty() && Numero(bo.FindField("ID_BOLETIM_OCORRENCIA_DEV")) > 0;
        // Order of preference for the name: the export description, then the invoicing
        // description, then the material's own name. The first two are considered only with a
        // bulletin, so the returned goods carry the wording they were sold under.
        if (boletim && !TextoAparado(q.FindField("DESC_EXPORTACAO")).empty())
            poe("NOME_MATERIAL", q.FieldByName("DESC_EXPORTACAO").Value());
        else if (boletim && !TextoAparado(q.FindField("DESCRICAO_FATURAMENTO")).empty())
            poe("NOME_MATERIAL", q.FieldByName("DESCRICAO_FATURAMENTO").Value());
        else
            poe("NOME_MATERIAL", q.FieldByName("NOME").Value());
        const rtl::Variant unidade = q.FieldByName("CODIGO_UNIDADE_MEDIDA").Value();
        poe("UNIDADE_ENTRADA", unidade);
        // No lookup without a unit; the description is then set to null, so that of an earlier
        // material does not remain.
        poe("DESC_UNIDADE_ENTRADA", unidade.IsNullOrEmpty() ? rtl::Null()
                                                             : BuscaValorCampo("KORVA_MAT.UNIDADE_MEDIDA", "DESCRICAO",
                                                                               "CODIGO_UNIDADE_MEDIDA", "", unidade));
        for (const char* c : {"DESTACA_IPI_BASE_CALCULO_ICMS", "CODIGO_NCM", "NCM", "POSSUI_COMPOSICAO",
                              "ID_CLASSIFICACAO_FISCAL", "CODIGO_PRODUTO_ANP"})
            poe(c, q.FieldByName(c).Value());
        // A product with a composition may be counted in parts of a box, so two decimals are
        // shown: 1234 appears as 1,234.00 instead of 1,234. Only the display changes, not the
        // stored quantity.
        if (db::Field* caixas = item.FindField("QUANTIDADE_CAIXA"))
            caixas->DisplayFormat = Numero(q.FindField("POSSUI_COMPOSICAO")) != 0 ? ",0.00" : ",0";
        poe("PERCENTUAL_INDICE_MISTURA", q.FieldByName("INDICE_MISTURA").Value());
    }

    // 4: a company abroad takes the material's IVA parameters.
    db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
    // Opened on first use and left open, so later items find it ready.
    if (!config.Active()) config.Open();
    if (!config.IsEmpty() && Numero(config.FindField("CODIGO_PAIS_EMPRESA")) == 5860) {
        // The five parameters count only as a set: a material with a single one of them null
        // returns no row and is treated as not configured.
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ IVA_CODIGO_CFOP, IVA_RUBRO, IVA_INCISO, IVA_CAIXA, IVA_ALIQUOTA\n"
            "  FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :material\n"
            "   AND IVA_CODIGO_CFOP IS NOT NULL AND IVA_RUBRO IS NOT NULL AND IVA_INCISO IS NOT NULL\n"
            "   AND IVA_CAIXA IS NOT NULL AND IVA_ALIQUOTA IS NOT NULL",
            {{"material", codigo}});
        if (!q->IsEmpty()) {
            // The IVA values share columns with the Brazilian taxes: the rubro goes into
            // CODIGO_SITUACAO_TRIBUTARIA and the rate into ICMS. Code that reads these columns has
            // to expect both meanings.
            poe("CODIGO_NATUREZA_OPERACAO", q->FieldByName("IVA_CODIGO_CFOP").Value());
            poe("CODIGO_SITUACAO_TRIBUTARIA", q->FieldByName("IVA_RUBRO").Value());
            poe("IVA_INCISO", q->FieldByName("IVA_INCISO").Value());
            poe("IVA_CAIXA", q->FieldByName("IVA_CAIXA").Value());
            poe("ICMS", q->FieldByName("IVA_ALIQUOTA").Value());
            // The exit handlers run by hand, because a value set in code does not leave the edit.
            // They come after the five assignments so that they find the complete set.
            for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit18, DBEditRubro})
                if (c->OnExit) c->OnExit(Sender);
            // Locked only after the handlers above, so that a handler which touches the enabled
            // state does not have the last word.
            for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit18, b_cfop, DBEditRubro, B_Rubro,
                                                                      DBEditInciso, DBEditCasilla, DBEditBaseIVA,
                                                                      DBEditAliquotaIVA, DBEditImpostoIVA})
                c->Enabled = false;
        } else {
            // The name shown here was written to the item in step 3.
            erro("ATENÇÃO! \rO Produto informado " + rtl::FormatFloat("0", material) + " - " +
                 TextoAparado(item.FindField("NOME_MATERIAL")) + "\r" +
                 " não possui Parametros IVA cadastrado para o mesmo! Por favor, verifique!");
        }
    }

    // 5: the purchase unit the server proposes; its errors are not the user's concern.
    try {
        F_UNIDADE_COMPRA->ParamByName("SEQUENCIAL_NOTA_ENTRADA#")
            .SetAsFloat(Numero(nota.FindField("SEQUENCIAL_NOTA_ENTRADA")));
        F_UNIDADE_COMPRA->ParamByName("CODIGO_MATERIAL#").SetAsFloat(material);
        F_UNIDADE_COMPRA->ExecProc();
        // The proposal fills only an empty unit. One already on the item stays, even when the
        // material was changed.
        if (db::Field* u = item.FindField("CODIGO_UNIDADE_MEDIDA"); u && u->IsNull())
            u->SetValue(F_UNIDADE_COMPRA->ParamByName("Result").Value);
    } catch (const std::exception&) {
    }

    // 6.
    Q_Unidade->Close();
    // Set while the query is closed; the reopening then lists the units of the new material.
    Q_Unidade->ParamByName("codigo_material").SetAsFloat(material);
    Q_Unidade->Open();

    // 7: the default warehouse of a new item.
    if (item.State() == db::dsInsert && material != 0) {
        // The material's own warehouse is taken if it belongs to the note's company. The join with
        // v_almoxarifado makes that test, so a warehouse of another company returns no row and
        // leads to the second query.
        const double empresa = Numero(nota.FindField("CODIGO_EMPRESA"));
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ nvl(M.CODIGO_ALMOXARIFADO,-1)CODIGO_ALMOXARIFADO\n"
            "  FROM korva_mat.material M, korva_mat.v_almoxarifado A\n"
            " WHERE M.CODIGO_MATERIAL = :material AND A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO\n"
            "   AND A.Codigo_Empresa = :empresa",
            {{"material", material}, {"empresa", empresa}});
        rtl::Variant almoxarifado;
        if (!q->IsEmpty() && Numero(q->FindField("CODIGO_ALMOXARIFADO")) != -1) {
            almoxarifado = q->FieldByName("CODIGO_ALMOXARIFADO").Value();
        } else {
            // Takes the lowest-numbered warehouse with active stock of this material, in this
            // company or in a stock row without a company: with rows in 7 and 3 the item gets 3.
            // Without such stock it falls back on the material's own warehouse, which may then be
            // one the first query did not accept.
            auto q2 = ConsultaAberta(
                "SELECT /*PRG #1757*/ NVL((SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM korva_mat.estoque e\n"
                "                          WHERE e.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND e.ativo = '1'\n"
                "                            AND NVL(e.CODIGO_EMPRESA, :empresa) = :empresa),\n"
                "           M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO\n"
                "  FROM korva_mat.material M WHERE M.CODIGO_MATERIAL = :material",
                {{"material", material}, {"empresa", empresa}});
            // With no warehouse from either query the exit stops here, so the remaining steps and
            // the tax rules do not run.
            if (q2->IsEmpty() || q2->FieldByName("CODIGO_ALMOXARIFADO").IsNull()) {
                erro("Este material não possui almoxarifado !");
                rtl::Abort();
            }
            almoxarifado = q2->FieldByName("CODIGO_ALMOXARIFADO").Value();
        }
        poe("CODIGO_ALMOXARIFADO", almoxarifado);
        // Run by hand after the assignment, as no one leaves the edit when code fills it.
        if (DBEdit11->OnExit) DBEdit11->OnExit(Sender);
    }

    // 8: single-phase fuel.
    ExibeTributacaoMonofasica(ProdutoTributacaoMonofasica("P", SequencialProdutoMaterial(material)) == 1);
    if (V_TributacaoMonofasica) {
        // A missing entry date is passed as 0. The call hands its results to the members
        // v_aliquota_adrem_icms and v_indice_mistura, which the ICMS rule step reads again.
        const db::Field* entrada = nota.FindField("DATA_ENTRADA");
        BuscaAdRemICMS(v_aliquota_adrem_icms, v_indice_mistura, material,
                       !entrada || entrada->IsNull() ? 0 : entrada->AsDateTime());
    }

    // 9: the automatic cost discount of a new item.
    if (item.State() == db::dsInsert) {
        // The product is matched by material and by the material's own unit, so a product sold in
        // another unit brings no discount.
        auto q = ConsultaAberta(
            "select /*PRG #1757*/ p.substituicao_pis_cofins, c.desconto_automatico_custo, c.percentual_desconto_custo\n"
            "  from korva_ven.produto p, korva_mat.parametro_materiais c, korva_mat.material m\n"
            " where m.codigo_material = :material and p.codigo_material = m.codigo_material\n"
            "   and p.codigo_unidade_medida = m.codigo_unidade_medida and c.codigo_empresa = :empresa",
            {{"material", material}, {"empresa", Numero(nota.FindField("CODIGO_EMPRESA"))}});
        // Applies only where the company's parameter is 1. A product under PIS/COFINS substitution
        // then gets 0, any other the company's percentage: with a parameter of 5 the item gets 0
        // or 5. Without the parameter the column is left alone.
        if (!q->IsEmpty() && Numero(q->FindField("DESCONTO_AUTOMATICO_CUSTO")) == 1)
            poe("PERCENTUAL_DESCONTO", Numero(q->FindField("SUBSTITUICAO_PIS_COFINS")) != 0
                                           ? rtl::Variant(0)
                                           : q->FieldByName("PERCENTUAL_DESCONTO_CUSTO").Value());
    }

    // 10: batches and direct application.
    if (item.Editing() && Numero(nota.FindField("TRANSFERENCIA")) == 0) {
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ UTILIZA_LOTE_VALIDADE, TIPO_MATERIAL FROM KORVA_MAT.MATERIAL\n"
            " WHERE CODIGO_MATERIAL = :material",
            {{"material", material}});
        const std::string lote = q->IsEmpty() ? std::string() : TextoAparado(q->FindField("UTILIZA_LOTE_VALIDADE"));
        // Only "S" shows the batch tab. A null, another letter or a missing row hides it, which
        // also removes the tab left by a previous material.
        TabLoteValidade->TabVisible = lote == "S";
        poe("UTILIZA_LOTE_VALIDADE", q->IsEmpty() ? rtl::Null() : q->FieldByName("UTILIZA_LOTE_VALIDADE").Value());
        // A material of type "S" is marked for direct application. Other types do not reset the
        // mark, so one already on the item survives.
        if (!q->IsEmpty() && TextoAparado(q->FindField("TIPO_MATERIAL")) == "S") poe("APLICACAO_DIRETA", 1);
        // Read back from the item after the line above, so it covers both a mark set just now and
        // an earlier one.
        cbTipoAplicacao->Enabled = Numero(item.FindField("APLICACAO_DIRETA")) != 1;
    }
}

// ------------------------------------------------------------ the rule steps

namespace {

// "Set through the edit": the edit's Enter handler, the value, its Exit
// handler (each only where the tab that owns it assigned one).
void PelaEdicao(ui::Control* edicao, db::Field& campo, const rtl::Variant& valor, bool entra) {
    // entra is false for the AtribuiESai steps, which leave the Enter handler out. The edit itself
    // never receives the focus; its handlers are called with a null sender.
    if (entra && edicao->OnEnter) edicao->OnEnter(nullptr);
    campo.SetValue(valor);
    // Comes last, so the handler finds the rule's value in the field and can derive further
    // columns from it.
    if (edicao->OnExit) edicao->OnExit(nullptr);
}

}  // namespace

// Walks a rule table from top to bottom and turns each element of the rule into a field value and
// a lock. The order of the rows is part of the rule, as exit handlers and special steps work on
// what earlier rows wrote. The row must be in edit or insert state. The special steps are handed
// back to the caller through especial.
static bool AplicaPassos(TF_Nota_Entrada_Detalhe_Item_Novo& f, const TRetornaRegra& regra,
                         const std::vector<Passo>& passos, const std::function<void(Acao)>& especial,
                         ui::Component* Sender) {
    db::Dataset& item = *f.MainTable;
    for (const Passo& p : passos) {
        // Handled before the element is read, because these rows have index -1 and no field.
        if (p.acao == Acao::Monofasico || p.acao == Acao::AliquotasMono) {
            especial(p.acao);
            continue;
        }
        // A lookup may return fewer elements than the table names. A missing one reads as null and
        // is treated like an empty one, instead of reaching past the end of the row.
        const rtl::Variant valor =
            p.elemento < static_cast<int>(regra.size()) ? regra[p.elemento] : rtl::Variant(rtl::Null());
        if (p.acao == Acao::Credito) {
            // The flag is written even when it is 0, so a credit left from an earlier rule is
            // taken back.
            item.FieldByName(p.campo).SetAsInteger(Flag(valor));
            // A granted credit changes the unit cost, so it is computed again after the flag is on
            // the item, and the box is locked. A zero neither recomputes nor unlocks.
            if (Positivo(valor)) {
                f.Valor_Unitario(Sender);
                Trava(p.controle, true);
            }
            continue;
        }
        if (p.acao == Acao::Formato) {
            // Written before the test, so a rule without a format empties the one that stood
            // there. The close-up handler runs only for a real format, as if the user had picked
            // it from the list.
            item.FieldByName(p.campo).SetValue(valor);
            if (TemTexto(valor)) {
                f.DBLCBFormatoICMSSTCloseUp(Sender);
                Trava(p.controle, true);
            }
            continue;
        }
        // An element that fails its test does not touch the field. A rate of 0 in the rule is thus
        // the same as no rate: the item's value stays and, where destravaSenao is set, the edit
        // opens for the clerk.
        const bool aplica = p.teste == Teste::Sempre || (p.teste == Teste::Positivo ? Positivo(valor) : TemTexto(valor));
        if (!aplica) {
            if (p.destravaSenao) {
                Trava(p.controle, false);
                Trava(p.botao, false);
            }
            continue;
        }
        db::Field& campo = item.FieldByName(p.campo);
        switch (p.acao) {
            case Acao::PelaEdicao: PelaEdicao(p.controle, campo, valor, true); break;
            case Acao::AtribuiESai: PelaEdicao(p.controle, campo, valor, false); break;
            default: campo.SetValue(valor); break;
        }
        // Locked after the value and its handlers. If an exit handler enables controls, locking
        // earlier would be undone by it.
        Trava(p.controle, true);
        Trava(p.botao, true);
    }
    // True means that a rule was found and walked through, even if each of its elements was empty.
    // The callers return false only when the lookup itself brought nothing.
    return true;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraICMS(const TRetornaRegra& regra, ui::Component* Sender) {
    // Has to come before regra[0], since a lookup without a result has no first element that can
    // be relied on.
    if (!RegraEncontrada(regra)) return false;
    // Element 0 is the rule's id, stored on the item so that the viewer can show later which rule
    // was used.
    Item().FieldByName("ID_PARAMETRO_IMP_ENT_ICMS").SetValue(regra[0]);
    using A = Acao;
    using T = Teste;
    // The first number is the element's position in the ICMS rule. With element 10 at 18, ICMS
    // becomes 18 through the edit's handlers and DBEdit4 is locked; with 0, ICMS keeps its value
    // and DBEdit4 opens. The Monofasico row stands right after the ICMS rate and AliquotasMono at
    // the end, when the elements from 28 to 31 are already on the item.
    const std::vector<Passo> passos = {
        {8, A::PelaEdicao, T::Positivo, "CODIGO_NATUREZA_OPERACAO", DBEdit18, b_cfop, true},
        {9, A::PelaEdicao, T::Texto, "CODIGO_SITUACAO_TRIBUTARIA", DBEdit20, b_STributaria, true},
        {10, A::PelaEdicao, T::Positivo, "ICMS", DBEdit4, nullptr, true},
        {-1, A::Monofasico, T::Sempre, nullptr, nullptr, nullptr, false},
        {11, A::PelaEdicao, T::Positivo, "REDUCAO_ICMS", DBEdit16, nullptr, true},
        {15, A::AtribuiESai, T::Positivo, "ICMS_DIFERIDO", edtIcmsDiferido, nullptr, true},
        {21, A::AtribuiESai, T::Positivo, "DIFERENCIAL_ALIQUOTA", DBEdit45, nullptr, false},
        {14, A::Atribui, T::Positivo, "ALIQUOTA_REDUCAO_ICMS_ST", DbEdtAliquotaRedAproveitamentoICMSST, nullptr, true},
        {13, A::Atribui, T::Positivo, "ALIQUOTA_ICMS_ST", DbEdtAliquotaAproveitamentoICMSST, nullptr, true},
        {22, A::Credito, T::Sempre, "CREDITA_ICMS", cbIcms, nullptr, false},
        {23, A::Credito, T::Sempre, "CREDITA_ICMS_ST", CBICMSST, nullptr, false},
        {24, A::Credito, T::Sempre, "CREDITA_DIFERENCIAL_ALIQUOTA", cbxDifAliquota, nullptr, false},
        {25, A::Formato, T::Sempre, "FORMATO_ICMS_ST_RETIDO", DBLCBFormatoICMSST, nullptr, false},
        {26, A::Atribui, T::Positivo, "ALIQUOTA_ESTADO_ORIGEM", Edt_AliquotaEstadoOrigem, nullptr, false},
        {27, A::Atribui, T::Positivo, "ALIQUOTA_ICMS_INTERNO", DBEdit37, nullptr, false},
        {28, A::Atribui, T::Positivo, "MOTREDADREM", nullptr, nullptr, false},
        {29, A::Atribui, T::Positivo, "ADREMICMSRETEN", nullptr, nullptr, false},
        {30, A::Atribui, T::Positivo, "ADREMICMSRET", nullptr, nullptr, false},
        {31, A::Atribui, T::Positivo, "PERCENTUAL_DESTINO", nullptr, nullptr, false},
        {-1, A::AliquotasMono, T::Sempre, nullptr, nullptr, nullptr, false},
    };
    return AplicaPassos(
        *this, regra, passos,
        [this](Acao a) {
            // Both special steps do nothing for an item that is not single-phase fuel, so the
            // table can keep them for all items.
            if (!V_TributacaoMonofasica) return;
            if (a == Acao::AliquotasMono) {
                BuscaAliquotasMonofasico();
                return;
            }
            const db::Field* entrada = Cabecalho().FindField("DATA_ENTRADA");
            // Read again although PassosMaterial may have done so, because that runs only when the
            // record changed, while the rules are applied on other exits too.
            BuscaAdRemICMS(v_aliquota_adrem_icms, v_indice_mistura, Numero(Item().FindField("CODIGO_MATERIAL")),
                           !entrada || entrada->IsNull() ? 0 : entrada->AsDateTime());
            // Takes the blend index that the call above has just delivered, so it must follow it.
            Item().FieldByName("PERCENTUAL_INDICE_MISTURA").SetAsFloat(v_indice_mistura);
        },
        Sender);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraIPI(const TRetornaRegra& regra, ui::Component* Sender) {
    if (!RegraEncontrada(regra)) return false;
    Item().FieldByName("ID_PARAMETRO_IMP_ENT_IPI").SetValue(regra[0]);
    // Positions in the IPI rule, which has its own layout. The situation is tested as text, so
    // "00" is applied, while a rate of 0 leaves the edit open. There are no special steps, hence
    // the empty callback below.
    const std::vector<Passo> passos = {
        {5, Acao::PelaEdicao, Teste::Texto, "SITUACAO_TRIBUTARIA_IPI", DBEdit38, SpeedButton11, true},
        {6, Acao::PelaEdicao, Teste::Positivo, "IPI", DBEdit5, nullptr, true},
        {12, Acao::Credito, Teste::Sempre, "CREDITA_IPI", cbIpi, nullptr, false},
    };
    return AplicaPassos(*this, regra, passos, [](Acao) {}, Sender);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraPISCOFINS(const TRetornaRegra& regra, ui::Component* Sender) {
    if (!RegraEncontrada(regra)) return false;
    Item().FieldByName("ID_PARAMETRO_IMP_ENT_PISCOFINS").SetValue(regra[0]);
    using A = Acao;
    using T = Teste;
    // Positions in the PIS/COFINS rule: element 8 is the PIS situation here but the nature of
    // operation in the ICMS table, so rows cannot be moved between the tables without renumbering.
    // The base and type of credit run only their exit handlers, the other three edits both.
    const std::vector<Passo> passos = {
        {6, A::AtribuiESai, T::Positivo, "CODIGO_BASE_CREDITO", DBEdit49, b_base_credito, true},
        {7, A::AtribuiESai, T::Positivo, "CODIGO_TIPO_CREDITO", DBEdit50, b_tipo_credito, true},
        {8, A::PelaEdicao, T::Texto, "SITUACAO_TRIBUTARIA_PIS", DBEdit51, b_sit_pis_cofins, true},
        {9, A::PelaEdicao, T::Positivo, "ALIQUOTA_PERCENTUAL_PIS", DBEdit53, nullptr, true},
        {10, A::PelaEdicao, T::Positivo, "ALIQUOTA_PERCENTUAL_COFINS", DBEdit54, nullptr, true},
        {17, A::Credito, T::Sempre, "CREDITA_PIS", cbPis, nullptr, false},
        {18, A::Credito, T::Sempre, "CREDITA_COFINS", cbCofins, nullptr, false},
    };
    return AplicaPassos(*this, regra, passos, [](Acao) {}, Sender);
}

// ------------------------------------------------------------- the exit

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1Exit(ui::Component* Sender) {
    // Three stages: A loads the material if the record changed, B applies the automatic taxes, C
    // runs the closing steps. An Abort in A or B and a missing rule both leave before C.
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();

    // A.
    bool passosMaterial = false;
    // Filled in stage A or, if that was skipped, in stage B, so the entity is queried at most once
    // per exit.
    double entidade = 0;
    if (!TextoAparado(item.FindField("CODIGO_MATERIAL")).empty() && RegistroAlterado(MainTable)) {
        entidade = EntidadeFornecedor();
        PassosMaterial(Sender);
        passosMaterial = true;
    }

    // B.
    if (item.Editing() && !rtl::Trim(DBEdit1->Text()).empty()) {
        // Asked on each exit with a code, even when the material did not change, since category
        // and entry date belong to the header.
        VerificaImpostoEntradaAutomatico();
        if (vImpostoEntradaAutomatico) {
            // The switches the rules' exits release lock nothing again: what a
            // rule leaves absent or zero stays open for the clerk.
            rtl::Restore aplicando(aplicandoRegras_, true);
            // Tests the flag, not entidade, because 0 is also the valid answer for a note whose
            // entity was not found.
            if (!passosMaterial) entidade = EntidadeFornecedor();
            const int categoria = static_cast<int>(Numero(nota.FindField("SEQUENCIAL_CATEGORIA_ENTRADA")));
            const int natureza = static_cast<int>(Numero(nota.FindField("NATUREZA_ESTABELECIMENTO")));
            const int enquadramento = static_cast<int>(Numero(nota.FindField("ENQUADRAMENTO")));
            const db::Field* entrada = nota.FindField("DATA_ENTRADA");
            const rtl::TDateTime dia = !entrada || entrada->IsNull() ? 0 : entrada->AsDateTime();
            // Each rule in its own guard: an error while looking up or applying
            // it (a database error included, with the server's text) clears the
            // rule-driven fields and ends the exit.
            auto guarda = [&](const char* mensagem, bool foca, const std::function<bool()>& corpo) {
                // Runs one rule and passes its found or not-found answer through. Not finding a
                // rule is no error and does not stop the next one; only an exception does.
                try {
                    return corpo();
                } catch (const std::exception& e) {
                    // The message comes before the clearing, so the user still sees the values the
                    // error refers to.
                    ui::MessageDlg(std::string(mensagem) + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
                    LimpaCamposRegraImposto();
                    if (foca) Foca(DBEdit1);
                    // Leaves the whole exit, so no value is returned from this branch.
                    // aplicandoRegras_ is restored on the way, as the guard object is destroyed
                    // when the scope is left.
                    rtl::Abort();
                }
            };
            const bool icms = guarda(
                "Ocorreu um erro ao buscar as Regras de Impostos de ICMS para entrada desse produto: \r", true, [&] {
                    // Read from the item at this point, when PassosMaterial has already stored the
                    // classification of the new material, and inside the guard, so that an error
                    // in reading it is reported like the others.
                    const int classificacao = static_cast<int>(Numero(item.FindField("ID_CLASSIFICACAO_FISCAL")));
                    return AplicaRegraICMS(
                        BuscaRegraICMSEntrada(categoria, TextoAparado(nota.FindField("UF_CLIENTE_FORNECEDOR")),
                                              TextoAparado(nota.FindField("UF_EMPRESA")), natureza, enquadramento,
                                              classificacao, dia),
                        Sender);
                });
            const bool ipi = guarda(
                "Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: \r", false, [&] {
                    const int classificacao = static_cast<int>(Numero(item.FindField("ID_CLASSIFICACAO_FISCAL")));
                    return AplicaRegraIPI(
                        BuscaRegraIPIEntrada(categoria, classificacao, static_cast<int>(entidade), dia), Sender);
                });
            // The header's ENQUADRAMENTO is the ICMS framework (2 "Simples
            // Nacional"); the PIS/COFINS rules read 2 as "Pessoa Física". It is
            // passed as the screen has always passed it.
            const bool pis = guarda(
                "Ocorreu um erro ao buscar as Regras de impostos de PIS/COFINS para entrada desse produto: \r", true,
                [&] {
                    const int classificacao = static_cast<int>(Numero(item.FindField("ID_CLASSIFICACAO_FISCAL")));
                    return AplicaRegraPISCOFINS(BuscaRegraPISCOFINSEntrada(categoria, classificacao, enquadramento,
                                                                           static_cast<int>(entidade), dia),
                                                Sender);
                });
            // The three rules have all been tried by now, so one dialog can name everything that
            // is missing. If only IPI has none, the call is ChamaTela(false, true, false). The
            // clearing below still covers the ICMS and PIS/COFINS fields that were found.
            if (!icms || !ipi || !pis) {
                F_MsgRegraNaoLocalizada = new TF_MsgRegraNaoLocalizada(this);
                {
                    // The local owner deletes the dialog at the end of this block, also when
                    // ChamaTela throws. The global pointer is reset only afterwards and must not
                    // be used in between.
                    std::unique_ptr<TF_MsgRegraNaoLocalizada> dialogo(F_MsgRegraNaoLocalizada);
                    dialogo->ChamaTela(!icms, !ipi, !pis);
                }
                F_MsgRegraNaoLocalizada = nullptr;
                LimpaCamposRegraImposto();
                Foca(DBEdit1);
                // Skips the closing steps: the item goes back to the material code with its tax
                // fields empty and locked.
                return;
            }
        }
    }

    // C.
    PassosFinais();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PassosFinais() {
    // Brings the screen in line with the item once material and taxes are settled. Without
    // automatic taxes it is reached as well, so it must not assume that a rule was applied.
    db::Dataset& item = Item();
    VerificaAplicacaoDireta();
    AjustaForm();
    // Only a new item jumps to this tab, and only when it is visible; while an existing item is
    // edited the user stays on the current page.
    if (item.State() == db::dsInsert && TabSheet2->TabVisible()) PageControl1->ActivePage = TabSheet2;
    // Records the unit value as it stands after the material and rule steps, so a later comparison
    // with it sees only changes made from here on.
    ValorUnitarioAntigo = Numero(item.FindField("VALOR_UNITARIO"));
    // Placed after the rules because they may have written DIFERENCIAL_ALIQUOTA and the rates
    // connected with it.
    AtualizaDiferencialAliquota();
    MarcaDifalAutomatico();
}

}  // namespace korva
