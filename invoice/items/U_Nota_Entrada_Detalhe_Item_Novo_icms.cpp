// The item's tax recomputation `verifica_situacao` (ICMS with its shares,
// substitution groups, deferral, IPI, PIS/COFINS, ISS, credits and the
// desonerated split), the change-guarded tax edits that end in it, the ICMS
// tax situation edit and the other handlers of the ICMS, ICMS ST and FCP tabs.
#include <functional>
#include <memory>
#include <tuple>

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
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The comparison is on the exact three-character text, so callers pass a trimmed code: "061" is
// true, while "61" or "061 " would be false.
bool Monofasica(const std::string& cst) { return cst == "002" || cst == "015" || cst == "053" || cst == "061"; }

// Open: enabled in window colour; locked: disabled, greyed.
void Abre(ui::Control* c, bool aberto) {
    // A null control is skipped, so a caller can pass an edit without testing it first.
    if (!c) return;
    c->Enabled = aberto;
    c->Color = aberto ? ui::clWindow : ui::clBtnFace;
}

// Flags of one tax situation as read from its master table. The zeros are also the answer for an
// empty or unknown code, so such a code counts as untaxed, without substitution, reduction or
// deferral.
struct Mestre {
    int tipo = 0, substituicao = 0, reducao = 0, diferimento = 0, custo = 0;
};

// Serves the ICMS, IPI and PIS/COFINS master tables alike. The table and column list are joined
// into the SQL as text, so they must stay constants of the code; only the situation code is bound
// as a parameter.
Mestre LeMestre(const char* tabela, const char* colunas, const std::string& cst) {
    Mestre m;
    if (cst.empty()) return m;
    db::Query q("Data_Base");
    q.SQL.Add(std::string("SELECT /*PRG #1757*/ ") + colunas + " FROM " + tabela);
    q.SQL.Add(" WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst");
    q.ParamByName("cst").SetAsString(cst);
    q.Open();
    if (q.IsEmpty()) return m;
    // The three tables do not supply the same columns. One that the caller did not select reads as
    // 0, so each selected expression needs an alias equal to the name looked up here.
    auto n = [&q](const char* c) { return q.FindField(c) ? static_cast<int>(Numero(q.FindField(c))) : 0; };
    m.tipo = n("CODIGO_TIPO_TRIBUTACAO");
    m.substituicao = n("SUBSTITUICAO_TRIBUTARIA");
    m.reducao = n("CODIGO_TIPO_REDUCAO");
    m.diferimento = n("DIFERIMENTO");
    m.custo = n("INCIDE_CUSTO_MEDIO");
    return m;
}

}  // namespace

// ------------------------------------------------------------ the recomputation

bool TF_Nota_Entrada_Detalhe_Item_Novo::BuscaBaseICMS() {
    // The query gives 0 when the invoice's category is an import or a complement, and 1 otherwise,
    // null flags included. verifica_situacao uses the answer to decide whether the computed ICMS
    // base may replace one already stored.
    return Numero(ValorConsulta("SELECT /*PRG #1757*/ CASE WHEN NVL(C.IMPORTACAO, 0) = 1"
                                " OR NVL(C.NOTA_COMPLEMENTO, 0) = 1 THEN 0 ELSE 1 END busca_base_icms\n"
                                "  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                                " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                "   AND N.SEQUENCIAL_NOTA_ENTRADA = :nota",
                                {{"nota", Numero(Item().FindField("SEQUENCIAL_NOTA_ENTRADA"))}})) == 1;
}

// The atualiza_ flags choose which bases and values are rewritten; rates, shares and the state of
// the controls follow the situation codes whatever the flags say. The unnamed fourth parameter has
// no effect. An invoice whose SITUACAO is "F", or a cleared executaVerificaSituacao, ends the call
// before anything is touched.
void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(
    const std::string& situacao_icms, const std::string& situacao_ipi, const std::string& situacao_pis_cofins, bool,
    bool atualiza_base, bool atualiza_valor_imposto, bool atualiza_base_ipi, bool atualiza_valor_ipi,
    bool atualiza_base_pis_cofins, bool atualiza_base_iss, bool atualiza_valor_pis, bool atualiza_valor_cofins,
    bool atualiza_valor_iss, bool atualiza_valor_desoneracao) {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    // 1.
    if (!executaVerificaSituacao || TextoAparado(nota.FindField("SITUACAO")) == "F") return;
    // Taken once for the whole pass. Outside edit mode the pass still refreshes the controls and
    // the V_ members, but poe writes nothing, so later steps work with the stored values.
    const bool editando = item.Editing();
    // Each read goes to the row again, so a step sees what earlier steps wrote. That is why every
    // base is written before the value derived from it.
    auto num = [&item](const char* c) { return Numero(item.FindField(c)); };
    auto poe = [&item, editando](const char* c, const rtl::Variant& v) {
        if (!editando) return;
        if (db::Field* f = item.FindField(c)) f->SetValue(v);
    };
    const std::string S = rtl::Trim(situacao_icms);
    const bool automatico = vImpostoEntradaAutomatico;

    // 2.
    Q_Categoria->Close();
    // The query is closed and reopened so that it follows the invoice's present category. It stays
    // open afterwards, and the exit handler of DBEdit4 reads it.
    Q_Categoria->ParamByName("categoria").Value = nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    Q_Categoria->Open();
    auto categoria = [this](const char* c) { return Q_Categoria->IsEmpty() ? 0.0 : Numero(Q_Categoria->FindField(c)); };
    const bool transferencia = categoria("NOTA_TRANSFERENCIA_ICMS") == 1 || categoria("POSSUI_REGIME_ESPECIAL") == 1;
    // The code is read from the row here, not from the situacao_icms argument.
    const bool t090 = transferencia && TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")) == "090";
    // For code 090 in a transfer or special-regime category, the rate last read on leaving DBEdit4
    // survives step 7, which otherwise zeroes it. With 12 typed, ICMS is written as 12 there; for
    // another code that is not of type 1 it becomes 0.
    const double R0 = t090 ? aliq_New : 0;

    // 3-4.
    const Mestre icms = LeMestre("KORVA_FIS.SITUACAO_TRIBUTARIA",
                                 "NVL(CODIGO_TIPO_TRIBUTACAO, 0) CODIGO_TIPO_TRIBUTACAO,"
                                 " NVL(SUBSTITUICAO_TRIBUTARIA, 0)"
                                 " SUBSTITUICAO_TRIBUTARIA, NVL(CODIGO_TIPO_REDUCAO, 0) CODIGO_TIPO_REDUCAO,"
                                 " NVL(DIFERIMENTO, 0) DIFERIMENTO",
                                 S);
    // Short names for the steps below: Ti the taxation type, St the substitution flag, Rt the
    // reduction type, D the deferral flag. The V_ members keep the same results for use outside
    // this method.
    const int Ti = icms.tipo, St = icms.substituicao, Rt = icms.reducao, D = icms.diferimento;
    V_Codigo_TipoTributacao = Ti;
    V_CodigoTipoReducao = Rt;
    V_Diferimento = D;
    V_CodigoSituacaoTributaria = S;
    const int Tp = LeMestre("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "NVL(CODIGO_TIPO_TRIBUTACAO, 0) CODIGO_TIPO_TRIBUTACAO",
                            rtl::Trim(situacao_ipi))
                       .tipo;
    const Mestre pis = LeMestre("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                                "NVL(CODIGO_TIPO_TRIBUTACAO, 0) CODIGO_TIPO_TRIBUTACAO, NVL(INCIDE_CUSTO_MEDIO,0)"
                                " INCIDE_CUSTO_MEDIO",
                                rtl::Trim(situacao_pis_cofins));
    const int Tc = pis.tipo, Mc = pis.custo;
    V_TributacaoMonofasica = Monofasica(S);

    // 5: a CFOP of type "FE" carries a differential rate.
    std::string tipoNatureza;
    // A row without a CFOP skips the query and leaves the type empty, so the differential then
    // depends on V_CteDifal alone.
    if (num("CODIGO_NATUREZA_OPERACAO") != 0) {
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ TIPO_NATUREZA, NOME FROM KORVA_MAT.NATUREZA_OPERACAO\n"
            " WHERE CODIGO_NATUREZA_OPERACAO = :cfop",
            {{"cfop", num("CODIGO_NATUREZA_OPERACAO")}});
        if (!q->IsEmpty()) tipoNatureza = TextoAparado(q->FindField("TIPO_NATUREZA"));
    }
    // The single-phase exclusion applies to the CFOP route only; V_CteDifal turns the differential
    // on for those codes too.
    const bool difal = (tipoNatureza == "FE" && !V_TributacaoMonofasica) || V_CteDifal;

    // 6.
    if (!automatico) {
        // In automatic mode the state of these edits is left as it is, here and in the other
        // blocks guarded by the same flag.
        Abre(DBEdit45, false);
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit37, Edt_AliquotaEstadoOrigem}) Abre(c, difal);
    }
    Abre(DBEditBASEDIFERENCIAL, difal);
    CKLIBERABASEDIF->Enabled = difal;

    // 7.
    if (!automatico) {
        // There are three cases. A type other than 1 locks the reduction and resets rate and
        // reduction; type 1 with a reduction type opens the edit; type 1 without one locks it and
        // clears any percentage left from an earlier code.
        if (Ti != 1) {
            Abre(DBEdit16, false);
            poe("ICMS", R0);
            poe("REDUCAO_ICMS", 0);
        } else if (Rt != 0) {
            Abre(DBEdit16, true);
        } else {
            Abre(DBEdit16, false);
            poe("REDUCAO_ICMS", 0);
        }
    }

    // 8: the substitution groups.
    const std::initializer_list<ui::Control*> retidos = {DbEdtBaseCalculoSAproveitamentoICMSST,
                                                         DbEdtAliquotaSAproveitamentoICMSST,
                                                         DbEdtAliquotaRedSAproveitamentoICMSST};
    // The two substitution groups exclude each other. The one that does not apply is locked and
    // its fields are reset, so figures entered under a previous code do not stay in the row.
    if (St == 1) {
        GBAproveitamentoCreditoICMSST->Enabled = true;
        Abre(DbEdtBaseCalculoAproveitamentoICMSST, true);
        Abre(DbEdtValorAproveitamentoICMSST, true);
        if (!automatico) {
            Abre(DbEdtAliquotaAproveitamentoICMSST, true);
            Abre(DbEdtAliquotaRedAproveitamentoICMSST, true);
        }
        GBSemAproveitamentoCreditoICMSST->Enabled = false;
        Abre(DBLCBFormatoICMSST, false);
        for (ui::Control* c : retidos) Abre(c, false);
        Abre(DbEdtValorSAproveitamentoICMSST, false);
        // With the format null, DbEdtValorSAproveitamentoICMSSTExit no longer copies the withheld
        // value into VALOR_ICMS_ST.
        poe("FORMATO_ICMS_ST_RETIDO", rtl::Null());
        for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
            poe(c, 0);
    } else {
        GBAproveitamentoCreditoICMSST->Enabled = false;
        Abre(DbEdtBaseCalculoAproveitamentoICMSST, false);
        Abre(DbEdtValorAproveitamentoICMSST, false);
        if (!automatico) {
            Abre(DbEdtAliquotaAproveitamentoICMSST, false);
            Abre(DbEdtAliquotaRedAproveitamentoICMSST, false);
        }
        for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"}) poe(c, 0);
        GBSemAproveitamentoCreditoICMSST->Enabled = true;
        Abre(DBLCBFormatoICMSST, true);
        Abre(DbEdtValorSAproveitamentoICMSST, true);
        // The withheld fields open for formats 1 and 2 only. With any other format, or none, just
        // the format list stays open so that one can be chosen.
        const double formato = num("FORMATO_ICMS_ST_RETIDO");
        const bool retido = formato == 1 || formato == 2;
        for (ui::Control* c : retidos) Abre(c, retido);
        if (!retido) Abre(DbEdtValorSAproveitamentoICMSST, false);
        // A chosen format with no withheld value clears VALOR_ICMS_ST, which that format otherwise
        // fills from VALOR_ICMS_ST_RETIDO.
        if (retido && num("VALOR_ICMS_ST_RETIDO") == 0) poe("VALOR_ICMS_ST", 0);
    }

    // 9.
    if (editando) HabilitaCampoDiferimento(S, edtIcmsDiferido, D);

    // 10: the ICMS and the item's shares of the invoice's discount and expenses.
    double E = 0, Dn = 0;
    // When CREDITO_CIAP is set, the ICMS, the shares and the differential are all left alone. E
    // and Dn then stay 0, so the bases below are built without expenses or discount.
    if (Numero(nota.FindField("CREDITO_CIAP")) == 0) {
        double aliquota = num("ICMS"), reducao = num("REDUCAO_ICMS"), base = num("BASE_CALCULO_ICMS");
        double desconto = num("DESCONTO_NOTA"), despesas = num("DESPESAS_ACESSORIAS"), valor = num("VALOR_ICMS_NFE");
        ui::Control* descontoNota = Nota().DBEdtDescontos;
        // The header discount counts only while its edit in the invoice editor is enabled;
        // otherwise 0 goes into the apportionment.
        const double descontoCabecalho =
            descontoNota && descontoNota->Enabled() && Numero(nota.FindField("DESCONTOS")) != 0 ? Numero(nota.FindField("DESCONTOS"))
                                                                                             : 0;
        // The row's taxation type as last written; a row never computed takes its CST's.
        const db::Field* tipo = item.FindField("CODIGO_TIPO_TRIBUTACAO");
        const double tipoDaLinha = !tipo || tipo->IsNull() ? Ti : tipo->AsFloat();
        // The minimum-price total is unit price times converted quantity, rounded to two decimals:
        // 2.50 times 10 gives 25.00. A unit price of zero or less gives 0.
        const double pauta = num("VALOR_UNITARIO_PAUTA") > 0
                                 ? Redonda(num("VALOR_UNITARIO_PAUTA") * num("QUANTIDADE_CONVERSAO"), 2)
                                 : 0;
        // The locals start from the row's stored values, and the results are written back only by
        // the poe calls below, so the conditions there decide what reaches the row. VALOR_IPI is
        // passed only when the row has DESTACA_IPI_BASE_CALCULO_ICMS set.
        CalculaICMSItem(aliquota, reducao, base, descontoCabecalho, num("VALOR_MERCADORIA"),
                        Numero(nota.FindField("TOTAL_PRODUTOS")) + Numero(nota.FindField("VALOR_SERVICO")),
                        Numero(nota.FindField("DESPESAS_ACESSORIAS")), num("VALOR_FRETE"),
                        num("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? num("VALOR_IPI") : 0,
                        tipoDaLinha, 1, desconto, despesas, valor, atualiza_base ? 1 : 0, 1,
                        Numero(nota.FindField("SEQUENCIAL_NOTA_ENTRADA")), num("SEQUENCIAL_ITEM_ENTRADA"),
                        num("NAO_CONSIDERA_DESCONTO") == 1 ? 1 : 0, t090 ? 1 : 0, num("ICMS_DIFERIDO"),
                        num("VALOR_DESCONTO_ITEM"), num("MODALIDADE_ICMS"), pauta);
        // A single-phase code keeps its percentage-based ICMS fields untouched and gets its
        // figures from CalculaICMSMonofasico in step 18. The expense and discount shares are
        // written for every code.
        if (!V_TributacaoMonofasica) {
            poe("ICMS", aliquota);
            poe("REDUCAO_ICMS", reducao);
            // For an import or complement category a stored base is kept; the computed one fills
            // it only when it is zero.
            if (BuscaBaseICMS() || num("BASE_CALCULO_ICMS") == 0) poe("BASE_CALCULO_ICMS", base);
            if (atualiza_valor_imposto) poe("VALOR_ICMS_NFE", valor);
        }
        poe("DESPESAS_ACESSORIAS", despesas);
        poe("DESCONTO_NOTA", desconto);
        poe("CODIGO_TIPO_TRIBUTACAO", Ti);
        // Read back from the row instead of taken from the locals, so outside edit mode the later
        // steps use the stored shares.
        E = num("DESPESAS_ACESSORIAS");
        Dn = num("DESCONTO_NOTA");
        VerificaCalculoDifal();
    }

    // 11: IPI.
    const double Ds = num("NAO_CONSIDERA_DESCONTO") == 1 ? 0 : Dn;
    // With merchandise 1000, expenses 50, discount share 100 and freight 30, the base is 980, and
    // a 10% rate gives 98. With NAO_CONSIDERA_DESCONTO set, Ds is 0 and the base becomes 1080.
    if (Tp == 1) {
        if (atualiza_base_ipi) poe("BASE_CALCULO_IPI", num("VALOR_MERCADORIA") + E - Ds + num("VALOR_FRETE"));
        if (atualiza_valor_ipi) poe("VALOR_IPI_NFE", num("IPI") * num("BASE_CALCULO_IPI") / 100);
    } else {
        // For the other IPI types the rate is zeroed whatever the flags say, and the row's
        // VALOR_IPI is added to the base.
        poe("IPI", 0);
        if (atualiza_base_ipi)
            poe("BASE_CALCULO_IPI", num("VALOR_MERCADORIA") + E - Ds + num("VALOR_IPI") + num("VALOR_FRETE"));
        if (atualiza_valor_ipi) poe("VALOR_IPI_NFE", 0);
    }
    // 12-13: PIS/COFINS bases, which always subtract the discount share.
    if (atualiza_base_pis_cofins && Numero(nota.FindField("CATEGORIA_NOTA_COMPLEMENTO")) == 0)
        for (const char* c : {"BASE_CALCULO_PIS", "BASE_CALCULO_COFINS"})
            poe(c, num("VALOR_MERCADORIA") + E - Dn + num("VALOR_FRETE"));
    // This runs on every pass that finds a positive highlighted ICMS, even when
    // atualiza_base_pis_cofins is false. It comes after the plain bases and before the values that
    // are computed from them.
    if (num("VALOR_ICMS_DESTACADO_NFE") > 0) CalculaBasePisCofinsLiminar(num("VALOR_MERCADORIA"), E, Dn, num("VALOR_FRETE"));
    // 14.
    if (Tc == 1 || Tc == 3) {
        // The stored base is used, whether it was just computed or typed: 980 at 1.65% gives
        // 16.17.
        if (atualiza_valor_pis) poe("VALOR_PIS_NFE", num("BASE_CALCULO_PIS") * num("ALIQUOTA_PERCENTUAL_PIS") / 100);
        if (atualiza_valor_cofins) {
            // Without highlighted ICMS both contributions share one base, so the COFINS base is
            // taken from the PIS base before its value is computed.
            if (num("VALOR_ICMS_DESTACADO_NFE") == 0) poe("BASE_CALCULO_COFINS", num("BASE_CALCULO_PIS"));
            poe("VALOR_COFINS_NFE", num("BASE_CALCULO_COFINS") * num("ALIQUOTA_PERCENTUAL_COFINS") / 100);
        }
    } else {
        // Any other type clears rates and values regardless of the flags; the bases remain as they
        // are.
        for (const char* c : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE"})
            poe(c, 0);
    }
    // 15: ISS.
    if (atualiza_base_iss) poe("BASE_CALCULO_ISS", num("VALOR_MERCADORIA") + E - Ds);
    // No situation code enters the ISS, so only the two flags decide whether its base and value
    // are rewritten.
    if (atualiza_valor_iss) poe("VALOR_ISS", num("BASE_CALCULO_ISS") * num("ALIQUOTA_ISS") / 100);

    // 16: the credit flags follow a changed tax situation once.
    if ((sit_trib_Old != sit_trib_New || sit_trib_pis_cofins_old != sit_trib_pis_cofins_new ||
         sitTribIPIOld != sitTribIPINew) &&
        !automatico && editando) {
        // The ICMS and IPI credits need both the category's permission and a taxed type; the PIS
        // and COFINS credits need type 1 and a situation that enters the average cost. The
        // substitution credit follows St alone.
        const std::pair<ui::DBCheckBox*, bool> creditos[] = {
            {cbIcms, V_Categoria_CreditaICMS == 1 && Ti == 1}, {CBICMSST, St == 1},
            {cbIpi, V_Categoria_CreditaIPI == 1 && Tp == 1},   {cbPis, Tc == 1 && Mc == 1},
            {cbCofins, Tc == 1 && Mc == 1}};
        for (const auto& [caixa, marcada] : creditos) {
            // The flag is written through the field the box is bound to, and the click's work is
            // then called directly for each box.
            item.FieldByName(caixa->DataField()).SetAsInteger(marcada ? 1 : 0);
            CreditoClick(caixa);
        }
    }
    // Making old and new equal is what limits step 16 to once per change: a later pass leaves
    // credit boxes the user has set by hand alone. A caller that still needs to know whether the
    // code changed must compare before calling.
    sit_trib_Old = sit_trib_New;
    sit_trib_pis_cofins_old = sit_trib_pis_cofins_new;
    sitTribIPIOld = sitTribIPINew;

    // 17: the desonerated split of a special-regime category.
    if (atualiza_valor_desoneracao && categoria("POSSUI_REGIME_ESPECIAL") == 1 && editando) {
        // The split starts from the base and rate just written, and its ICMS part replaces the
        // VALOR_ICMS_NFE of step 10. Hence it has to run after that step.
        V_Valor_ICMS = V_Valor_Desonerado = 0;
        if (num("ALIQUOTA_DESONERACAO") > 0) {
            CalculaICMSDesonerado(V_Valor_ICMS, V_Valor_Desonerado, num("BASE_CALCULO_ICMS"), num("ICMS"),
                                  num("ALIQUOTA_DESONERACAO"));
            poe("VALOR_ICMS_NFE", V_Valor_ICMS);
            poe("VALOR_DESONERACAO", V_Valor_Desonerado);
        } else if (num("VALOR_DESONERACAO") > 0) {
            // With no desoneration rate, an amount left from an earlier rate is cleared.
            poe("VALOR_DESONERACAO", 0);
        }
    }
    // 18.
    if (V_TributacaoMonofasica) CalculaICMSMonofasico();
    // Runs last, once the other taxes are in the row, and on every pass that gets this far,
    // whichever flags were given.
    CalculaIBSCBS();
}

// --------------------------------------------------- the change-guarded edits

// Releasing a switch: a ticked one is unticked (its click runs); an
// unticked one has its click run once, which gives its edit its state.
void TF_Nota_Entrada_Detalhe_Item_Novo::Libera(std::initializer_list<ui::CheckBox*> chaves) {
    // Afterwards none of the given switches is ticked, so a livre() test made after the call
    // yields true. Callers therefore release first and build their flags second. Null entries are
    // skipped.
    for (ui::CheckBox* c : chaves) {
        if (!c) continue;
        if (c->Checked())
            c->Checked = false;
        else if (c->OnClick)
            c->OnClick(c);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CreditoClick(ui::DBCheckBox* caixa) {
    // Both a user's click and step 16 of verifica_situacao arrive here. In either case only a row
    // in edit mode gets its unit value recomputed.
    if (!Item().Editing()) return;
    Valor_Unitario(caixa);
    (void)caixa;
}

// Connects the edits, boxes and buttons to their work, so it needs them all created already. The
// values panel wraps the handlers found at that moment: they must be assigned earlier, and a
// second call would wrap them twice.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaImpostos() {
    auto livre = [](ui::CheckBox* c) { return !c->Checked(); };
    // The nine flags keep the order of the atualiza_ parameters from atualiza_base to
    // atualiza_valor_iss; the desoneration flag is always false here. The three situation codes
    // come from the row as it stands.
    auto recalcula = [this](bool base, bool valor, bool baseIpi, bool valorIpi, bool basePis, bool baseIss,
                            bool valorPis, bool valorCofins, bool valorIss) {
        db::Dataset& item = Item();
        verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")),
                          TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                          TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, base, valor, baseIpi, valorIpi,
                          basePis, baseIss, valorPis, valorCofins, valorIss, false);
    };
    // One member: Enter keeps the field in Old; Exit reads it into New and
    // runs the member's work with whether the two differ (a null field is 0).
    auto membro = [this](ui::DBEdit* edit, double& antigo, double& novo, std::function<void(bool)> trabalho) {
        // The old and new values are captured by reference, which works because they are members
        // of the form and live as long as its handlers. The work function is captured by value,
        // since this method has long returned when an exit fires.
        edit->OnEnter = [this, edit, &antigo](ui::Component*) { antigo = Numero(Item().FindField(edit->DataField())); };
        edit->OnExit = [this, edit, &antigo, &novo, trabalho](ui::Component*) {
            // Without a main table there is no row to read, so the exit does nothing.
            if (!MainTable) return;
            novo = Numero(Item().FindField(edit->DataField()));
            trabalho(novo != antigo);
        };
    };
    // Leaving a changed rate unticks the ICMS value switch, so the value is recomputed. Leaving it
    // unchanged with the switch ticked keeps the hand-typed value, though the rest of the pass
    // still runs.
    membro(DBEdit4, aliq_Old, aliq_New, [=, this](bool mudou) {
        Valor_Unitario(DBEdit4);
        if (mudou) Libera({chkLiberadoICMS});
        recalcula(false, livre(chkLiberadoICMS), false, false, false, false, false, false, false);
        // verifica_situacao may have returned before opening the category query, so its state is
        // tested before any field is read.
        const bool transferencia = Q_Categoria->Active() && !Q_Categoria->IsEmpty() &&
                                   (Numero(Q_Categoria->FindField("NOTA_TRANSFERENCIA_ICMS")) == 1 ||
                                    Numero(Q_Categoria->FindField("POSSUI_REGIME_ESPECIAL")) == 1);
        // For 090 in these categories rate and base are typed by hand, so both edits and the value
        // switch are opened again after the pass.
        if (transferencia && TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA")) == "090") {
            if (!vImpostoEntradaAutomatico) Abre(DBEdit4, true);
            Abre(DBEdit43, true);
            chkLiberadoICMS->Enabled = true;
        }
        HabilitaCamposDesoneracao();
    });
    // The reduction enters base and value, and each follows its own switch. Only the value switch
    // is released by a change, so a base unlocked by hand is kept.
    membro(DBEdit16, aliq_red_Old, aliq_red_New, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoICMS});
        recalcula(livre(chkLiberadaBaseICMS), livre(chkLiberadoICMS), false, false, false, false, false, false, false);
        if (mudou) {
            CalculaDesoneracaoICMS();
            if (V_TributacaoMonofasica) {
                BuscaAliquotasMonofasico();
                CalculaICMSMonofasico();
            }
        }
    });
    // The base flag stays false so that the typed base is not computed over. On a change the PIS
    // and COFINS switches have just been released, so mudou alone can serve as their value flag.
    membro(DBEdit43, base_Old, base_New, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoICMS, chkLiberadoPIS, chkLiberadoCOFINS});
        recalcula(false, livre(chkLiberadoICMS), false, false, mudou, false, mudou, mudou, false);
        if (Item().Editing()) CalculaDiferencialAliquotaItem();
    });
    // An unchanged amount costs no pass at all. A changed one rebuilds the PIS and COFINS bases,
    // but their values still respect a ticked switch.
    membro(Edt_ValorIcmsDestacadoNfe, Valor_Icms_Destacado_Nfe_Old, Valor_Icms_Destacado_Nfe_New,
           [=, this](bool mudou) {
               if (mudou)
                   recalcula(false, false, false, false, true, false, livre(chkLiberadoPIS), livre(chkLiberadoCOFINS),
                             false);
           });
    // No switch is released here: the typed ICMS value is the input, and AtualizaICMSDestacado
    // carries it on to PIS and COFINS.
    membro(DBEdit44, valor_icms_old, valor_icms_new, [this](bool mudou) {
        if (mudou) AtualizaICMSDestacado();
    });
    membro(DBEdit5, aliq_IPI_Old, aliq_IPI_New, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoIPI});
        // Only the IPI value is requested. The base flag is false, so a base typed in DBEdit47
        // survives a change of rate.
        recalcula(false, false, false, livre(chkLiberadoIPI), false, false, false, false, false);
        Valor_Unitario(DBEdit5);
    });
    membro(DBEdit47, base_ipi_old, base_ipi_New, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoIPI});
        recalcula(false, false, false, livre(chkLiberadoIPI), false, false, false, false, false);
    });
    // PIS/COFINS and ISS bases and rates: a change releases the value switches
    // of the taxes it enters; the values follow unless their switch is ticked.
    membro(DBEdit52, base_pis_old, base_pis_new, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoPIS, chkLiberadoCOFINS});
        recalcula(false, false, false, false, false, false, livre(chkLiberadoPIS), livre(chkLiberadoCOFINS), false);
    });
    membro(Edt_BaseCalculoCofins, base_cofins_old, base_cofins_new, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoCOFINS});
        recalcula(false, false, false, false, false, false, livre(chkLiberadoPIS), livre(chkLiberadoCOFINS), false);
    });
    membro(DBEdit53, aliq_pis_old, aliq_pis_new, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoPIS});
        recalcula(false, false, false, false, false, false, livre(chkLiberadoPIS), false, false);
        Valor_Unitario(DBEdit53);
    });
    membro(DBEdit54, aliq_cofins_old, aliq_cofins_new, [=, this](bool mudou) {
        if (mudou) Libera({chkLiberadoCOFINS});
        recalcula(false, false, false, false, false, false, false, livre(chkLiberadoCOFINS), false);
        Valor_Unitario(DBEdit54);
    });
    // Base and rate of the ISS have the same work and differ only in the pair of members that
    // holds their old and new values.
    for (auto [edit, antigo, novo] : {std::tuple{DBEdit58, &base_iss_old, &base_iss_new},
                                      std::tuple{DBEdit59, &aliq_iss_old, &aliq_iss_new}})
        membro(edit, *antigo, *novo, [=, this](bool mudou) {
            if (mudou) Libera({chkLiberadoISS});
            recalcula(false, false, false, false, false, false, false, false, livre(chkLiberadoISS));
        });
    // The poverty fund of the substitution: rewritten on every exit.
    auto fcp = [this](const char* base, const char* aliquota, const char* valor) {
        // The change flag is ignored and verifica_situacao is not called, because this amount
        // depends on nothing but its own base and rate.
        return [this, base, aliquota, valor](bool) {
            db::Dataset& item = Item();
            if (!item.Editing()) return;
            CalculaValorPercentual(item.FieldByName(valor), Numero(item.FindField(base)), Numero(item.FindField(aliquota)));
        };
    };
    membro(Edt_BaseFCPST, Base_FCP_ST_Old, Base_FCP_ST_New,
           fcp("BASE_CALCULO_FCP_ST", "ALIQUOTA_CALCULO_FCP_ST", "VALOR_FCP_ST"));
    membro(Edt_AliquotaFCPST, Aliq_FCP_ST_Old, Aliq_FCP_ST_New,
           fcp("BASE_CALCULO_FCP_ST", "ALIQUOTA_CALCULO_FCP_ST", "VALOR_FCP_ST"));
    membro(Edt_BaseFCPSTRet, Base_FCP_ST_Ret_Old, Base_FCP_ST_Ret_New,
           fcp("BASE_CALCULO_FCP_ST_RET", "ALIQUOTA_CALCULO_FCP_ST_RET", "VALOR_FCP_ST_RET"));
    membro(Edt_AliquotaFCPSTRet, Aliq_FCP_ST_Ret_Old, Aliq_FCP_ST_Ret_New,
           fcp("BASE_CALCULO_FCP_ST_RET", "ALIQUOTA_CALCULO_FCP_ST_RET", "VALOR_FCP_ST_RET"));

    // The values panel: after the value chain, the taxes follow.
    const std::pair<ui::DBEdit*, bool> valores[] = {{DBEdit3, true},  {DBEdit12, false}, {DBEdit14, false},
                                                    {DBEdit17, false}, {DBEdit46, false}, {DBEdit15, false}};
    // The second entry tells whether a change also releases the desoneration value switch; only
    // DBEdit3 does so.
    for (const auto& [edit, desoneracao] : valores) {
        // One old value per edit, shared by its enter and exit handlers and kept alive by them
        // after this loop ends.
        auto antigo = std::make_shared<double>(0);
        // The handlers already assigned are saved and called from the new ones, so the existing
        // value chain keeps running before the taxes.
        ui::NotifyEvent entra = edit->OnEnter, sai = edit->OnExit;
        ui::DBEdit* e = edit;
        const bool d = desoneracao;
        edit->OnEnter = [this, e, entra, antigo](ui::Component* s) {
            if (entra) entra(s);
            *antigo = Numero(Item().FindField(e->DataField()));
        };
        edit->OnExit = [=, this](ui::Component* s) {
            // These two edits need the row's total and unit value brought up to date before the
            // taxes are computed.
            if (e == DBEdit46 || e == DBEdit15) {
                if (e->Enabled() && !e->ReadOnly()) {
                    Valor_Total(s);
                    Valor_Unitario(s);
                }
            }
            if (sai) sai(s);
            // The earlier handler has already run at this point; only the tax pass is skipped for
            // a locked or read-only edit, or a row not being edited.
            if (!MainTable || !e->Enabled() || e->ReadOnly() || !Item().Editing()) return;
            const bool mudou = Numero(Item().FindField(e->DataField())) != *antigo;
            // This amount goes into the ICMS and IPI only: the flags for PIS/COFINS and ISS are
            // all false and their switches stay as they are.
            if (e == DBEdit15) {
                if (mudou) Libera({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI});
                recalcula(livre(chkLiberadaBaseICMS), livre(chkLiberadoICMS), mudou, livre(chkLiberadoIPI), false,
                          false, false, false, false);
                return;
            }
            if (mudou) {
                // A change in any of these amounts discards every manual tax value, because each
                // tax base is built from them.
                Libera({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS, chkLiberadoPIS,
                        chkLiberadoISS});
                if (d) Libera({chkLiberadaValorDesoneracao});
            }
            // The IPI, PIS/COFINS and ISS bases are rewritten only on a change, so merely tabbing
            // through keeps typed ones. The ICMS base follows its switch instead.
            recalcula(livre(chkLiberadaBaseICMS), livre(chkLiberadoICMS), mudou, livre(chkLiberadoIPI), mudou, mudou,
                      livre(chkLiberadoPIS), livre(chkLiberadoCOFINS), livre(chkLiberadoISS));
        };
    }

    // The other handlers of the tabs.
    edtIcmsDiferido->OnExit = [this](ui::Component* s) { edtIcmsDiferidoExit(s); };
    // Both substitution value edits share one exit. For the group with credit the format is null,
    // so that exit only recomputes total and unit value.
    DbEdtValorSAproveitamentoICMSST->OnExit = [this](ui::Component* s) { DbEdtValorSAproveitamentoICMSSTExit(s); };
    DbEdtValorAproveitamentoICMSST->OnExit = [this](ui::Component* s) { DbEdtValorSAproveitamentoICMSSTExit(s); };
    DBLCBFormatoICMSST->OnCloseUp = [this](ui::Component* s) { DBLCBFormatoICMSSTCloseUp(s); };
    for (ui::DBCheckBox* c : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST})
        c->OnClick = [this, c](ui::Component*) { CreditoClick(c); };
    cbNaoConsideraDesconto->OnClick = [this](ui::Component* s) { cbNaoConsideraDescontoClick(s); };
    DBEdit20->OnEnter = [this](ui::Component* s) { DBEdit20Enter(s); };
    DBEdit20->OnExit = [this](ui::Component* s) { DBEdit20Exit(s); };
    DBEdit20->SearchButton = b_STributaria;
    DBEdit20->OnKeyPress = [this](ui::Component* s, char32_t& k) { DBEdit20KeyPress(s, k); };
    b_STributaria->OnClick = [this](ui::Component* s) { b_STributariaClick(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtIcmsDiferidoExit(ui::Component*) {
    db::Dataset& item = Item();
    // The base is kept and the ICMS value follows unless its switch is ticked. The flags not given
    // take the defaults of the method's declaration.
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, !chkLiberadoICMS->Checked());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaICMSDestacado() {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    // For a taxed code that is not single-phase, the highlighted ICMS mirrors the ICMS value. The
    // copy has to come before the pass, which reads it to work out the PIS and COFINS bases. The
    // plain bases are requested only when FornecedorLiminarExcluiICMS gives 1 for the supplier.
    if (V_CodigoTipoTributacao == 1 && !V_TributacaoMonofasica)
        item.FieldByName("VALOR_ICMS_DESTACADO_NFE").SetValue(item.FieldByName("VALOR_ICMS_NFE").Value());
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false, false, false,
                      (FornecedorLiminarExcluiICMS(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR"))) == 1), false, !chkLiberadoPIS->Checked(), !chkLiberadoCOFINS->Checked());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DbEdtValorSAproveitamentoICMSSTExit(ui::Component* Sender) {
    db::Dataset& item = Item();
    const double formato = Numero(item.FindField("FORMATO_ICMS_ST_RETIDO"));
    // With format 1 or 2 the withheld value becomes the row's ICMS ST value, ahead of the total
    // and unit value computed next.
    if ((formato == 1 || formato == 2) && item.Editing())
        item.FieldByName("VALOR_ICMS_ST").SetValue(item.FieldByName("VALOR_ICMS_ST_RETIDO").Value());
    Valor_Total(Sender);
    Valor_Unitario(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBLCBFormatoICMSSTCloseUp(ui::Component* Sender) {
    db::Dataset& item = Item();
    // The pass comes first so that the withheld edits open or close for the chosen format; the
    // exit then copies the value and updates the totals.
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false);
    DbEdtValorSAproveitamentoICMSSTExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNaoConsideraDescontoClick(ui::Component*) {
    db::Dataset& item = Item();
    // Clicks raised while the form is not visible are ignored, so showing a row's stored flag does
    // not recompute it.
    if (!Visible() || !item.Editing()) return;
    // The option changes whether the discount enters the bases, so every manual value is given up
    // and the pass below rewrites all bases and values. The desoneration is left out by its false
    // flag.
    Libera({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS, chkLiberadoPIS, chkLiberadoISS});
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), true, true, true, true, true, true, true, true,
                      true, true, false);
}

// ------------------------------------------------- the ICMS tax situation edit

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Enter(ui::Component*) {
    // Exit compares against this code to detect a change, so it must be taken before the user
    // types.
    sit_trib_Old = TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20KeyPress(ui::Component*, char32_t& Key) {
    // Digits and Backspace pass; setting the key to 0 discards any other.
    if (!(Key >= U'0' && Key <= U'9') && Key != 8) Key = 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_STributariaClick(ui::Component* Sender) {
    // Moving the focus first runs DBEdit20Enter, which records the present code before the search
    // result replaces it.
    if (DBEdit20->CanFocus()) DBEdit20->SetFocus();
    TF_PesquisaGlobal2& busca = *F_PesquisaGlobal2;
    const rtl::Variant codigo = busca.Open(
        "SELECT /*PRG #1757*/ Descricao \"Descrição\", Codigo_situacao_tributaria \"Código\""
        " FROM KORVA_FIS.Situacao_Tributaria ORDER BY Descricao",
        2, 1, 1, pgWordSearch);
    // An empty answer from the search leaves the row as it was.
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(codigo);
    // The focus is still on the edit, so its exit work is called by hand to validate and compute
    // the new code.
    DBEdit20Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit(ui::Component*) {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    if (!item.Editing()) return;
    // 1.
    if (rtl::Trim(DBEdit20->Text()).empty()) {
        // An emptied code only loses its description; nothing is validated or recomputed.
        item.FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        return;
    }
    // 2-3.
    ValidaTrocaSituacaoMonofasica();
    sit_trib_New = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    V_TributacaoMonofasica = Monofasica(sit_trib_New);
    const std::string antigo = sit_trib_Old;
    // Kept in a local because verifica_situacao sets sit_trib_Old to the new code; comparing again
    // after that call would find no change.
    const bool mudou = sit_trib_New != sit_trib_Old;
    if (mudou) Libera({chkLiberadoICMS});
    // 4-5.
    Q_Categoria->Close();
    Q_Categoria->ParamByName("categoria").Value = nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    Q_Categoria->Open();
    auto categoria = [this](const char* c) { return Q_Categoria->IsEmpty() ? 0.0 : Numero(Q_Categoria->FindField(c)); };
    const int transferencia = static_cast<int>(categoria("NOTA_TRANSFERENCIA_ICMS"));
    const int regime = static_cast<int>(categoria("POSSUI_REGIME_ESPECIAL"));
    // Code 090 in a transfer or special-regime category skips the usual validation and opens rate
    // and base for typing.
    if ((transferencia == 1 || regime == 1) && sit_trib_New == "090") {
        if (!vImpostoEntradaAutomatico) {
            vHabilitaCheck = true;
            Abre(DBEdit4, true);
            Abre(DBEdit43, true);
        }
    } else if (!ValidaSituacaoTributariaICMS(sit_trib_New, false, DBEdit4, transferencia, DBEdit44, chkLiberadoICMS,
                                             TextoAparado(nota.FindField("SEQUENCIAL_CATEGORIA_ENTRADA")), regime)) {
        vHabilitaCheck = false;
        db::Query& config = *F_Nota_Entrada_Novo->Q_ConfigKorva;
        if (!config.Active()) config.Open();
        // A failed validation is let through for one configured company country only. For any
        // other, or with no configuration row, the tab is brought forward and Abort ends the
        // handler, so none of the steps below run.
        if (config.IsEmpty() || Numero(config.FindField("CODIGO_PAIS_EMPRESA")) != 5860) {
            PageControl4->ActivePage = TabSheet10;
            // The focus stays on the code: the exit is refused silently.
            if (DBEdit20->CanFocus()) DBEdit20->SetFocus();
            rtl::Abort();
        }
    }
    // 6-7.
    HabilitaCamposDesoneracao();
    const rtl::Variant descricao = BuscaValorCampo("Korva_fis.Situacao_tributaria", "descricao",
                                                   "codigo_situacao_tributaria", "", rtl::Variant(sit_trib_New));
    // A code without a description gets an empty text, so the description of the previous code
    // does not remain on screen.
    item.FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").SetValue(descricao.IsNullOrEmpty() ? rtl::Variant("") : descricao);
    const rtl::Variant tipo = BuscaValorCampo("Korva_fis.Situacao_tributaria", "codigo_tipo_tributacao",
                                              "codigo_situacao_tributaria", "", rtl::Variant(sit_trib_New));
    // This is a different member from V_Codigo_TipoTributacao, which verifica_situacao sets.
    // AtualizaICMSDestacado and HabilitaIcmsDestacadoNfe work from this one.
    V_CodigoTipoTributacao = tipo.IsNullOrEmpty() ? 0 : static_cast<int>(tipo.AsFloat());
    // 9: what a new code invalidates.
    if (mudou) {
        // The highlighted amount belonged to the old code. It is cleared before the pass, which
        // would otherwise use it for the PIS and COFINS bases.
        item.FieldByName("VALOR_ICMS_DESTACADO_NFE").SetAsFloat(0);
        if (V_TributacaoMonofasica) {
            BuscaAliquotasMonofasico();
            // A new single-phase code starts with its four release flags off, after its rates have
            // been fetched.
            for (const char* c : {"LIBERA_QBCMONORETEN", "LIBERA_VICMSMONORETEN", "LIBERA_QBCMONORET", "LIBERA_VICMSMONORET"})
                item.FieldByName(c).SetAsFloat(0);
        } else {
            // Leaving the single-phase codes clears their quantities, rates and values, because
            // the pass below does not run CalculaICMSMonofasico for an ordinary code.
            for (const char* c : {"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET",
                                  "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"})
                item.FieldByName(c).SetAsFloat(0);
            item.FieldByName("MOTREDADREM").SetAsFloat(9);
        }
    }
    (void)antigo;
    // 10-11.
    verifica_situacao(sit_trib_New, TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, !chkLiberadoICMS->Checked());
    // The unit value and the differential follow the pass because they are to reflect the taxes it
    // has just written.
    Valor_Unitario(DBEdit20);
    CalculaDiferencialAliquotaItem();
    HabilitaIcmsDestacadoNfe(V_CodigoTipoTributacao);
    // 12.
    if (mudou && (FornecedorLiminarExcluiICMS(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR"))) == 1))
        verifica_situacao(sit_trib_New, TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                          TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false, false, false, true,
                          false, !chkLiberadoPIS->Checked(), !chkLiberadoCOFINS->Checked());
    // Uses the change noted before the passes, and comes last so that the ICMS figures are already
    // those of the new code.
    if (mudou) CalculaDesoneracaoICMS();
}

}  // namespace korva
