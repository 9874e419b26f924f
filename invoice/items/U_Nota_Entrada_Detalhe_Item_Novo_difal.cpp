// The item's DIFAL, the ICMS rate differential of an interstate entry (or of
// a transport document the server marks for it): the differential group
// "Diferencial de Alíquota" of the ICMS tab (rates, differential, base with
// its unlock switch, value, and the box "DIF (+)" that puts the value into
// the cost) and the tab "DIFAL" with the share between the state of origin
// and the destination state, the poverty fund and its effect on the
// PIS/COFINS bases of a supplier under injunction. The base and value come
// from the server's DIFAL routines (U_ImpostoItem).
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Cria;

namespace {

// Cents with an exact half to the even neighbour (the rounding of the shared routines).
double Centavos(double v) { return rtl::BankersRoundTo(v, -2); }

void Foca(ui::Control* c) {
    if (c && c->CanFocus()) c->SetFocus();
}

}  // namespace

// ---------------------------------------------------------------- the controls

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaDifal() {
    auto edita = [this](ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                        int w) { return EditaCampo(pai, nome, campo, rotulo, l, t, w); };
    // The differential group of the ICMS tab.
    GroupBoxDifal = Cria<ui::GroupBox>(this, TabSheet10, "GroupBoxDifal", 6, 84, 488, 60);
    GroupBoxDifal->Caption = "Diferencial de Alíquota";
    Edt_AliquotaEstadoOrigem =
        edita(GroupBoxDifal, "Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM", "Alíquota Origem", 8, 14, 78);
    DBEdit37 = edita(GroupBoxDifal, "DBEdit37", "ALIQUOTA_ICMS_INTERNO", "Aliq. ICMS Interno", 92, 14, 85);
    DBEdit45 = edita(GroupBoxDifal, "DBEdit45", "DIFERENCIAL_ALIQUOTA", "Diferencial Aliquota", 186, 14, 95);
    DBEdit45->Enabled = false;
    DBEditBASEDIFERENCIAL =
        edita(GroupBoxDifal, "DBEditBASEDIFERENCIAL", "BASE_DIFERENCIAL_ALIQUOTA", "Base Cálculo", 288, 14, 80);
    CKLIBERABASEDIF = ChaveLiberacao(GroupBoxDifal, "CKLIBERABASEDIF", 370, 30,
                                     "Alterar o valor da base de cálculo diferencial aliquota");
    Edt_ValorDiferencialAliquota = edita(GroupBoxDifal, "Edt_ValorDiferencialAliquota", "VALOR_DIFERENCIAL_ALIQUOTA",
                                         "Valor Dif. Alíquota", 392, 14, 88);
    Edt_ValorDiferencialAliquota->Enabled = false;

    // The tab "DIFAL": the share between the two states.
    edtDifaBaseCalcUFTermino =
        edita(tbDifal, "edtDifaBaseCalcUFTermino", "DIFAL_BASE_ICMS_DESTINO", "Base Calc. UF Término", 6, 4, 110);
    edtDifaAliquotaUFDestino =
        edita(tbDifal, "edtDifaAliquotaUFDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota UF Término", 126, 4, 110);
    edtAliquotaReducaoUfDest = edita(tbDifal, "edtAliquotaReducaoUfDest", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
                                     "Alíq. Redução UF Término", 246, 4, 130);
    edtDifaPercentualPartilha =
        edita(tbDifal, "edtDifaPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA", "Percentual Partilha", 386, 4, 100);
    edtDifaAliquotaInterEstadual = edita(tbDifal, "edtDifaAliquotaInterEstadual", "DIFAL_ALIQUOTA_INTERESTADUAL",
                                         "Alíquota InterEstadual", 496, 4, 110);
    edtDifaValorICMSInicio =
        edita(tbDifal, "edtDifaValorICMSInicio", "DIFAL_VALOR_ICMS_INICIO", "Valor ICMS Início", 6, 46, 110);
    edtDifaValorICMSDestino =
        edita(tbDifal, "edtDifaValorICMSDestino", "DIFAL_VALOR_ICMS_DESTINO", "Valor ICMS Término", 126, 46, 110);
    edtDifaPercentualPobreza =
        edita(tbDifal, "edtDifaPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA", "% Combate Pobreza", 246, 46, 130);
    edtDifaValorCombatePobreza = edita(tbDifal, "edtDifaValorCombatePobreza", "DIFAL_VALOR_COMBATE_POBREZA",
                                       "Valor Combate Pobreza", 386, 46, 100);
    btnCalculoDifal = Cria<ui::Button>(this, tbDifal, "btnCalculoDifal", 496, 58, 110, 25);
    btnCalculoDifal->Caption = "Calcular";
    LigaDifal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LigaDifal() {
    DBEditBASEDIFERENCIAL->OnExit = [this](ui::Component* s) { DBEditBASEDIFERENCIALExit(s); };
    DBEdit45->OnExit = [this](ui::Component* s) { DBEdit45Exit(s); };
    DBEdit37->OnEnter = [this](ui::Component* s) { DBEdit37Enter(s); };
    DBEdit37->OnExit = [this](ui::Component* s) { DBEdit37Exit(s); };
    Edt_AliquotaEstadoOrigem->OnEnter = [this](ui::Component* s) { Edt_AliquotaEstadoOrigemEnter(s); };
    Edt_AliquotaEstadoOrigem->OnExit = [this](ui::Component* s) { Edt_AliquotaEstadoOrigemExit(s); };
    cbxDifAliquota->OnClick = [this](ui::Component* s) { cbxDifAliquotaClick(s); };
    btnCalculoDifal->OnClick = [this](ui::Component* s) { btnCalculoDifalClick(s); };
    edtDifaValorCombatePobreza->OnExit = [this](ui::Component* s) { edtDifaValorCombatePobrezaExit(s); };
}

// ---------------------------------------------------------------- the rules

bool TF_Nota_Entrada_Detalhe_Item_Novo::ItemEditavel() {
    const std::string situacao = TextoAparado(Cabecalho().FindField("SITUACAO"));
    if (NotaTravada(situacao)) return false;
    return MainTable && Item().Editing();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::NotaCTeCalculaDifal() {
    db::Dataset& nota = Cabecalho();
    if (TextoAparado(nota.FindField("CODIGO_MODELO_DOCUMENTO")) != "57") return false;
    auto q = ConsultaAberta(
        "SELECT KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) CALCULA FROM KORVA.DUAL",
        {{"SEQUENCIAL_NOTA_ENTRADA", Numero(nota.FindField("SEQUENCIAL_NOTA_ENTRADA"))}});
    return !q->IsEmpty() && Numero(&q->FieldByName("CALCULA")) > 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaAbaDifal() {
    const std::string cfop = TextoAparado(Item().FindField("CODIGO_NATUREZA_OPERACAO"));
    const bool interestadual = !cfop.empty() && (cfop[0] == '2' || cfop[0] == '3');
    const bool mostra = interestadual || V_CteDifal;
    tbDifal->Enabled = mostra;
    tbDifal->TabVisible = mostra;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::EmpresaMarcaDifalAutomatico() {
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.PARAMETRO_MATERIAIS", "MARCAR_AUTO_NOTA_ENTRADA_DIFAL",
                                           "CODIGO_EMPRESA", "", Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
    return !v.IsNullOrEmpty() && v.AsFloat() > 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MarcaDifalAutomatico() {
    if (!ItemEditavel()) return;
    // A change of the box's state runs its click, which writes the column.
    cbxDifAliquota->Checked = EmpresaMarcaDifalAutomatico() && Numero(Item().FindField("DIFERENCIAL_ALIQUOTA")) > 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDiferencialAliquota() {
    if (!ItemEditavel()) return;
    db::Dataset& item = Item();
    item.FieldByName("DIFERENCIAL_ALIQUOTA")
        .SetAsFloat(CalculaDiferencialAliquota(Numero(item.FindField("ALIQUOTA_ESTADO_ORIGEM")),
                                               Numero(item.FindField("ALIQUOTA_ICMS_INTERNO"))));
    MarcaDifalAutomatico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaCalculoDifal() {
    if (!ItemEditavel()) return;
    db::Dataset& item = Item();
    for (const char* c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO",
                          "CODIGO_SITUACAO_TRIBUTARIA"})
        if (TextoAparado(item.FindField(c)).empty()) return;
    CalculaDiferencialAliquotaItem();
}

std::string TF_Nota_Entrada_Detalhe_Item_Novo::FormaCalculoDifal() {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    if (Nota().solicita_boletim_ocorrencia == 1) return TextoAparado(item.FindField("FORMA_CALCULO_DIFAL"));
    const db::Field* entrada = nota.FindField("DATA_ENTRADA");
    // A supplier without a form of its own answers an empty form: nothing
    // applies, so the single base ("U"), as the server reads it too.
    const std::string forma = BuscaFormaCalculoDifal(
        TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(nota.FindField("UF_CLIENTE_FORNECEDOR")),
        TextoAparado(nota.FindField("UF_EMPRESA")), Numero(nota.FindField("CODIGO_FORNECEDOR")), Numero(item.FindField("CODIGO_MATERIAL")),
        Numero(nota.FindField("SEQUENCIAL_CATEGORIA_ENTRADA")), Numero(nota.FindField("NATUREZA_ESTABELECIMENTO")),
        Numero(nota.FindField("ENQUADRAMENTO")), Numero(item.FindField("ID_CLASSIFICACAO_FISCAL")),
        Numero(item.FindField("CODIGO_NATUREZA_OPERACAO")), entrada && !entrada->IsNull() ? entrada->AsDateTime() : 0);
    return forma.empty() ? std::string("U") : forma;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDiferencialAliquotaItem() {
    if (!MainTable || !Item().Editing()) return;
    db::Dataset& item = Item();
    auto num = [&item](const char* c) { return Numero(item.FindField(c)); };
    // 1: the form, kept on a return with a bulletin.
    const std::string forma = FormaCalculoDifal();
    if (Nota().solicita_boletim_ocorrencia != 1) item.FieldByName("FORMA_CALCULO_DIFAL").SetAsString(forma);
    // 2: the base and value of the server; the ICMS base stands in the goods' place.
    if (num("VALOR_MERCADORIA") <= 0 || V_TributacaoMonofasica) return;
    double valor = 0, base = 0;
    CalculaDifal(forma, valor, base, num("BASE_CALCULO_ICMS"), num("DIFERENCIAL_ALIQUOTA"),
                 num("ALIQUOTA_ESTADO_ORIGEM"), num("ALIQUOTA_ICMS_INTERNO"), CKLIBERABASEDIF->Checked() ? 1 : 0,
                 num("BASE_DIFERENCIAL_ALIQUOTA"));
    item.FieldByName("BASE_DIFERENCIAL_ALIQUOTA").SetAsFloat(base);
    item.FieldByName("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(valor);
}

// The cost routine of the earlier mapping screens: the same form and call,
// monophasic items included.
void TF_Nota_Entrada_Detalhe_Item_Novo::recalculaDifalItem() {
    if (!MainTable || !Item().Editing()) return;
    db::Dataset& item = Item();
    auto num = [&item](const char* c) { return Numero(item.FindField(c)); };
    const std::string forma = FormaCalculoDifal();
    if (Nota().solicita_boletim_ocorrencia != 1) item.FieldByName("FORMA_CALCULO_DIFAL").SetAsString(forma);
    if (num("VALOR_MERCADORIA") <= 0) return;
    double valor = 0, base = 0;
    CalculaDifal(forma, valor, base, num("BASE_CALCULO_ICMS"), num("DIFERENCIAL_ALIQUOTA"),
                 num("ALIQUOTA_ESTADO_ORIGEM"), num("ALIQUOTA_ICMS_INTERNO"), CKLIBERABASEDIF->Checked() ? 1 : 0,
                 num("BASE_DIFERENCIAL_ALIQUOTA"));
    item.FieldByName("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(valor);
    item.FieldByName("BASE_DIFERENCIAL_ALIQUOTA").SetAsFloat(base);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalPartilha() {
    db::Dataset& item = Item();
    if (!MainTable || !item.Editing()) return;
    auto num = [&item](const char* c) { return Numero(item.FindField(c)); };
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    // 1: the form goes back into the row however the routine ends.
    const std::string forma = FormaCalculoDifal();
    rtl::ScopeExit grava([&] {
        if (item.Editing()) item.FieldByName("FORMA_CALCULO_DIFAL").SetAsString(forma);
    });
    // 2.
    if (num("DIFAL_PERCENTUAL_PARTILHA") == 0) poe("DIFAL_PERCENTUAL_PARTILHA", 100);
    if (num("DIFAL_PERCENTUAL_POBREZA") <= 0) poe("DIFAL_PERCENTUAL_POBREZA", 0);
    const double partilha = num("DIFAL_PERCENTUAL_PARTILHA"), pobreza = num("DIFAL_PERCENTUAL_POBREZA");
    const double P = num("DIFAL_ALIQUOTA_ICMS_DESTINO"), I = num("DIFAL_ALIQUOTA_INTERESTADUAL");
    // 3: without the rates and the share nothing is owed.
    if (!(P > 0 && I > 0 && partilha > 0)) {
        for (const char* c : {"DIFAL_BASE_ICMS_DESTINO", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO",
                              "DIFAL_VALOR_COMBATE_POBREZA"})
            poe(c, 0);
        if (!(P > 0)) {
            ui::MessageDlg("A Alíquota UF Término não foi informada.\rPor Favor Verifique!", ui::MsgDlgType::mtWarning,
                           ui::mbOK);
            Foca(edtDifaAliquotaUFDestino);
        }
        return;
    }
    // 4.
    if (num("VALOR_MERCADORIA") <= 0) return;
    // 5: the values both forms start from.
    const double B = num("BASE_CALCULO_ICMS");
    const double R = num("DIFAL_ALIQUOTA_REDUCAO_DESTINO");
    const double d = CalculaDiferencialAliquota(I, P);
    const double r = CalculaBaseDiferencialAliquota(forma, B, d, I, P, 0, 0);
    const double t = CalculaValorDiferencialAliquota(forma, B, d, I, P, r);
    const double w = Centavos(I * B / 100);
    double V = t;
    if (forma == "U") {
        // 6: single base.
        poe("DIFAL_BASE_ICMS_DESTINO", r);
        double b = r;
        if (R > 0) {
            b = Redonda(r - R * r / 100, 2);
            V = Centavos(P / 100 * b) - w;
        }
        poe("DIFAL_VALOR_ICMS_DESTINO", Centavos(partilha / 100 * V));
        poe("DIFAL_VALOR_ICMS_INICIO", Centavos(V * (100 - partilha) / 100));
        poe("DIFAL_VALOR_COMBATE_POBREZA", pobreza > 0 ? Centavos(pobreza / 100 * b) : 0);
        return;
    }
    // 7: double base.
    if (!(R > 0) && !(pobreza > 0)) {
        poe("DIFAL_BASE_ICMS_DESTINO", r);
    } else {
        double g = RedondaValores(B - w, 2);
        if (R > 0) g = RedondaValores(g - R * g / 100, 2);
        double j = (pobreza + P) / 100;
        if (j >= 1 && P < 100) j = P / 100;
        const double L = RedondaValores(g / (1 - j), 2);
        poe("DIFAL_BASE_ICMS_DESTINO", L);
        V = RedondaValores(L * j, 2) - w;
    }
    // The poverty fund on the ICMS base, not on the destination base.
    const double fundo = pobreza > 0 ? RedondaValores(pobreza / 100 * B, 2) : 0;
    poe("DIFAL_VALOR_COMBATE_POBREZA", fundo);
    const double destino = RedondaValores((V - fundo) * partilha / 100, 2);
    poe("DIFAL_VALOR_ICMS_DESTINO", destino);
    poe("DIFAL_VALOR_ICMS_INICIO", RedondaValores(V - fundo - destino, 2));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaPobrezaPisCofins() {
    db::Dataset& item = Item();
    if (FornecedorLiminarExcluiICMS(Numero(Cabecalho().FindField("CODIGO_FORNECEDOR"))) != 1 ||
        Numero(item.FindField("VALOR_ICMS_DESTACADO_NFE")) <= 0)
        return;
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false, false, false, true, false,
                      !chkLiberadoPIS->Checked(), !chkLiberadoCOFINS->Checked());
}

// ---------------------------------------------------------------- the handlers

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBASEDIFERENCIALExit(ui::Component*) {
    if (!MainTable) return;
    AtualizaDiferencialAliquota();
    VerificaCalculoDifal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit45Exit(ui::Component* Sender) {
    if (!MainTable) return;
    Valor_Unitario(Sender);
    MarcaDifalAutomatico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Enter(ui::Component*) {
    aliq_icms_interno_old = Numero(Item().FindField("ALIQUOTA_ICMS_INTERNO"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Exit(ui::Component*) {
    if (!MainTable) return;
    aliq_icms_interno_new = Numero(Item().FindField("ALIQUOTA_ICMS_INTERNO"));
    if (aliq_icms_interno_new == aliq_icms_interno_old) return;
    AtualizaDiferencialAliquota();
    VerificaCalculoDifal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemEnter(ui::Component*) {
    aliq_estado_origem_old = Numero(Item().FindField("ALIQUOTA_ESTADO_ORIGEM"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemExit(ui::Component*) {
    if (!MainTable) return;
    aliq_estado_origem_new = Numero(Item().FindField("ALIQUOTA_ESTADO_ORIGEM"));
    if (aliq_estado_origem_new == aliq_estado_origem_old) return;
    AtualizaDiferencialAliquota();
    VerificaCalculoDifal();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbxDifAliquotaClick(ui::Component* Sender) {
    if (!MainTable || !Item().Editing()) return;
    Item().FieldByName("CREDITA_DIFERENCIAL_ALIQUOTA").SetAsInteger(cbxDifAliquota->Checked() ? 1 : 0);
    Valor_Unitario(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tbDifalShow(ui::Component*) { Foca(edtDifaBaseCalcUFTermino); }

void TF_Nota_Entrada_Detalhe_Item_Novo::btnCalculoDifalClick(ui::Component*) {
    if (!MainTable) return;
    CalculaDifalPartilha();
    AtualizaPobrezaPisCofins();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtDifaValorCombatePobrezaExit(ui::Component*) {
    if (!MainTable) return;
    AtualizaPobrezaPisCofins();
}

}  // namespace korva
