// The single-phase ICMS of a fuel item, tab "Tributação Monofásica": an
// ad-rem rate per unit of the product's taxable quantity instead of a
// percentage of the value, by the four CSTs 02 (own tax), 15 (own tax and tax
// subject to retention), 53 (deferred) and 61 (retained earlier). Where the
// rates come from (the product's sales ICMS group on a bulletin return, the
// fuel table otherwise), the quantity in the taxable unit, the computation of
// each CST, the fields each CST opens, the four switches of the tab and the
// refusal to move an existing item between single-phase and ordinary codes.
#include "frame/U_KORVA.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/U_Montagem_Dialogo.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using montagem::Cria;

namespace {

double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
std::string Texto(const db::Field* f) { return !f || f->IsNull() ? std::string() : rtl::Trim(f->AsString()); }
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

// The flag test: the CST text is one of the four single-phase codes.
bool Monofasica(const std::string& cst) { return cst == "002" || cst == "015" || cst == "053" || cst == "061"; }

std::string DoisUltimos(const std::string& cst) { return cst.size() <= 2 ? cst : cst.substr(cst.size() - 2); }

void Foca(ui::Control* c) {
    if (c && c->CanFocus()) c->SetFocus();
}

}  // namespace

// ---------------------------------------------------------------- the controls

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaMonofasico() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto edita = [this](ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                        int w) { return EditaCampo(pai, nome, campo, rotulo, l, t, w); };
    auto chave = [&](ui::Control* pai, const char* nome, const char* campo, const char* dica, int l, int t) {
        auto* c = Cria<ui::DBCheckBox>(this, pai, nome, l, t, 18, 17);
        c->Caption = "";
        c->DataSource = ds;
        c->DataField = campo;
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        c->Hint = dica;
        c->ShowHint = true;
        c->TabStop = false;
        c->OnClick = [this](ui::Component* s) { CkB_Libera_qBCMonoRetenClick(s); };
        return c;
    };
    const char* base = "Alterar o valor da base de cálculo";
    const char* imposto = "Alterar o valor do imposto";
    GB_SujeitoRetencao = Cria<ui::GroupBox>(this, TbS_TributacaoMonofasica, "GB_SujeitoRetencao", 6, 2, 400, 144);
    GB_SujeitoRetencao->Caption = "ICMS sujeito a Retenção";
    BEdt_qBCMonoReten = edita(GB_SujeitoRetencao, "BEdt_qBCMonoReten", "QBCMONORETEN", "Quantidade Base", 8, 14, 80);
    CkB_Libera_qBCMonoReten = chave(GB_SujeitoRetencao, "CkB_Libera_qBCMonoReten", "LIBERA_QBCMONORETEN", base, 90, 30);
    Edt_PercentualDestino = edita(GB_SujeitoRetencao, "Edt_PercentualDestino", "PERCENTUAL_DESTINO", "% Destino", 114, 14, 60);
    BEdt_adRemICMSReten =
        edita(GB_SujeitoRetencao, "BEdt_adRemICMSReten", "ADREMICMSRETEN", "Ad Rem Retenção", 182, 14, 80);
    Edt_vICMSMonoReten =
        edita(GB_SujeitoRetencao, "Edt_vICMSMonoReten", "VICMSMONORETEN", "Valor ICMS Retenção", 270, 14, 100);
    Edt_vICMSMonoReten->Enabled = false;
    CkB_LiberavICMSMonoReten =
        chave(GB_SujeitoRetencao, "CkB_LiberavICMSMonoReten", "LIBERA_VICMSMONORETEN", imposto, 372, 30);
    RdG_MotivoReducaoAdRem = Cria<ui::DBRadioGroup>(this, GB_SujeitoRetencao, "RdG_MotivoReducaoAdRem", 8, 56, 384, 80);
    RdG_MotivoReducaoAdRem->Caption = "Motivo da Redução do Ad Rem";
    RdG_MotivoReducaoAdRem->Items.Add("Transporte coletivo de passageiros");
    RdG_MotivoReducaoAdRem->Items.Add("Outros");
    RdG_MotivoReducaoAdRem->Values.Add("1");
    RdG_MotivoReducaoAdRem->Values.Add("9");
    RdG_MotivoReducaoAdRem->DataSource = ds;
    RdG_MotivoReducaoAdRem->DataField = "MOTREDADREM";

    GB_RetidoAnteriormente =
        Cria<ui::GroupBox>(this, TbS_TributacaoMonofasica, "GB_RetidoAnteriormente", 412, 2, 256, 144);
    GB_RetidoAnteriormente->Caption = "ICMS Retido Anteriormente";
    Edt_qBCMonoRet = edita(GB_RetidoAnteriormente, "Edt_qBCMonoRet", "QBCMONORET", "Quantidade Base", 8, 14, 80);
    CkB_LiberaqBCMonoRet = chave(GB_RetidoAnteriormente, "CkB_LiberaqBCMonoRet", "LIBERA_QBCMONORET", base, 90, 30);
    Edt_adRemICMSRet = edita(GB_RetidoAnteriormente, "Edt_adRemICMSRet", "ADREMICMSRET", "Ad Rem Retido", 114, 14, 80);
    Edt_vICMSMonoRet = edita(GB_RetidoAnteriormente, "Edt_vICMSMonoRet", "VICMSMONORET", "Valor ICMS Retido", 8, 56, 100);
    Edt_vICMSMonoRet->Enabled = false;
    CkB_LiberavICMSMonoRet =
        chave(GB_RetidoAnteriormente, "CkB_LiberavICMSMonoRet", "LIBERA_VICMSMONORET", imposto, 110, 72);

    // The tab's edits, change-guarded.
    auto membro = [this](ui::DBEdit* e, double& antigo, double& novo, bool aliquotas, bool calcula) {
        e->OnEnter = [this, e, &antigo](ui::Component*) { antigo = Num(Item().FindField(e->DataField())); };
        e->OnExit = [this, e, &antigo, &novo, aliquotas, calcula](ui::Component*) {
            if (!MainTable) return;
            novo = Num(Item().FindField(e->DataField()));
            if (novo == antigo || !calcula) return;
            if (aliquotas) BuscaAliquotasMonofasico();
            CalculaICMSMonofasico();
        };
    };
    membro(BEdt_qBCMonoReten, qBCMonoReten_Old, qBCMonoReten_New, false, true);
    membro(BEdt_adRemICMSReten, adRemICMSReten_Old, adRemICMSReten_New, false, true);
    membro(Edt_qBCMonoRet, qBCMonoRet_Old, qBCMonoRet_New, false, true);
    membro(Edt_adRemICMSRet, adRemICMSRet_Old, adRemICMSRet_New, false, true);
    membro(Edt_PercentualDestino, PercentualDestino_Old, PercentualDestino_New, true, true);
    membro(Edt_vICMSMonoReten, vICMSMonoReten_Old, vICMSMonoReten_New, false, false);
    membro(Edt_vICMSMonoRet, vICMSMonoRet_Old, vICMSMonoRet_New, false, false);
}

// -------------------------------------------------------------- the layout

bool TF_Nota_Entrada_Detalhe_Item_Novo::ProdutoMonofasico() {
    return ProdutoTributacaoMonofasica("P", SequencialProdutoMaterial(Num(Item().FindField("CODIGO_MATERIAL")))) == 1;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ExibeTributacaoMonofasica(bool visivel) {
    TbS_TributacaoMonofasica->TabVisible = visivel;
    const std::string cst = Texto(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    V_TributacaoMonofasica = Monofasica(cst);
    AjustaRotulosMonofasico(V_TributacaoMonofasica);
    if (visivel) HabilitaCamposMonofasico(DoisUltimos(cst));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaRotulosMonofasico(bool monofasico) {
    auto rotulo = [this](const char* nome, const char* texto) {
        if (auto* l = dynamic_cast<ui::Label*>(FindComponent(nome))) l->Caption = texto;
    };
    rotulo("lblDBEdit4", monofasico ? "Valor ad rem" : "Alíquota");
    rotulo("lblDBEdit43", monofasico ? "Base ICMS Monofásico" : "Base Cálculo");
    rotulo("lblDBEdit44", monofasico ? "Valor ICMS" : "Valor Imposto");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposMonofasico(const std::string& codigo) {
    db::Dataset& item = Item();
    const std::string cst = Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    const int c = CSTMonofasica(cst) ? static_cast<int>(rtl::StrToIntDef(codigo, 0)) : -1;  // -1: ordinary
    const bool automatico = !vImpostoEntradaAutomatico;  // "auto": open while automatic taxes are off
    auto liga = [](ui::Control* e, bool aberto) {
        e->Enabled = aberto;
        e->Color = aberto ? ui::clWindow : ui::clMenu;
    };
    // An edit its switch opens; under its own CST it takes the unlocked look.
    auto porChave = [](ui::DBEdit* e, ui::CheckBox* chave, bool proprio) {
        const bool aberto = chave->Checked();
        e->Enabled = aberto;
        if (proprio) {
            e->Color = aberto ? kCorEdicaoLiberada : ui::clMenu;
            e->Font.Color = aberto ? ui::clBlack : ui::clGray;
        } else {
            e->Color = aberto ? ui::clWindow : ui::clMenu;
        }
    };
    const bool mono = c == 2 || c == 15 || c == 53 || c == 61;
    // The ICMS tab.
    if (c == 61 && vImpostoEntradaAutomatico) {
        DBEdit4->Enabled = false;
        DBEdit4->Color = ui::clBtnFace;
    } else if (!mono) {
        DBEdit4->Enabled = automatico;
        DBEdit4->Color = automatico ? ui::clWindow : ui::clBtnFace;
    }
    if (c == 61) liga(DBEdit43, false);
    else if (!mono) liga(DBEdit43, true);
    if (mono) chkLiberadaBaseICMS->Enabled = c != 61;
    if (c == 61) {
        liga(bdeIBSBaseCalculo, false);
        cbkIBSBaseCalculo->Enabled = false;
    } else if (!mono) {
        liga(bdeIBSBaseCalculo, Num(Cabecalho().FindField("DEVOLUCAO")) != 1);
    }
    if (c == 15)
        liga(DBEdit16, !vImpostoEntradaAutomatico && Nota().solicita_boletim_ocorrencia != 1);
    else if (mono)
        liga(DBEdit16, false);
    if (c == 53) liga(edtIcmsDiferido, automatico);
    else if (mono) liga(edtIcmsDiferido, false);
    for (ui::DBEdit* e : {Edt_AliquotaDesoneracao, Edt_ValorDesoneracao}) liga(e, !mono);
    if (c == 2 || c == 61) chkLiberadaValorDesoneracao->Enabled = false;
    else if (c == 15) chkLiberadaValorDesoneracao->Enabled = Edt_ValorDesoneracao->Enabled();
    else chkLiberadaValorDesoneracao->Enabled = DBEdit16->Enabled();
    if (mono) liga(Edt_ValorIcmsDestacadoNfe, false);
    // The retention group.
    if (mono)
        for (ui::CheckBox* k : std::initializer_list<ui::CheckBox*>{CkB_Libera_qBCMonoReten, CkB_LiberavICMSMonoReten})
            k->Enabled = c == 15;
    if (mono && c != 2) porChave(BEdt_qBCMonoReten, CkB_Libera_qBCMonoReten, c == 15);
    else liga(BEdt_qBCMonoReten, false);
    for (ui::Control* e : std::initializer_list<ui::Control*>{Edt_PercentualDestino, BEdt_adRemICMSReten})
        liga(e, c == 15 && automatico);
    RdG_MotivoReducaoAdRem->Enabled = Edt_PercentualDestino->Enabled();
    if (mono && c != 2) porChave(Edt_vICMSMonoReten, CkB_LiberavICMSMonoReten, c == 15);
    else liga(Edt_vICMSMonoReten, false);
    // The earlier-retention group.
    if (mono)
        for (ui::CheckBox* k : std::initializer_list<ui::CheckBox*>{CkB_LiberaqBCMonoRet, CkB_LiberavICMSMonoRet})
            k->Enabled = c == 61;
    if (mono && c != 2) porChave(Edt_qBCMonoRet, CkB_LiberaqBCMonoRet, c == 61);
    else liga(Edt_qBCMonoRet, false);
    liga(Edt_adRemICMSRet, c == 61 && automatico);
    if (mono && c != 2) porChave(Edt_vICMSMonoRet, CkB_LiberavICMSMonoRet, c == 61);
    else liga(Edt_vICMSMonoRet, false);
}

// ------------------------------------------------------------ the rates

void TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotasMonofasico() {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    auto num = [&item](const char* c) { return Num(item.FindField(c)); };
    double aliquota = 0, retencao = 0, retido = 0, reducao = 0, motivo = 9, diferimento = 0, destino = 0, mistura = 0;
    // 1-3.
    const std::string regiao = RegiaoUFCliente(Num(nota.FindField("CODIGO_CLIENTE")));
    const std::string cst = Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    if (Nota().solicita_boletim_ocorrencia == 1) {
        db::Query q("Data_Base");
        q.SQL.Add("SELECT NVL(I.ALIQUOTA, 0) ADREMICMSRETEN, NVL(I.ADREMICMSRET, 0) ADREMICMSRET,");
        q.SQL.Add("       NVL(I.REDUCAO, 0) REDUCAO, I.ALIQUOTA, NVL(I.MOTREDADREM, 9) MOTREDADREM,");
        q.SQL.Add("       NVL(I.ICMS_DIFERIDO, 0) ALIQUOTA_ICMS_DIFERIDO_RET, NVL(I.ALIQUOTA_DESTINO, 0) ALIQUOTA_DESTINO,");
        q.SQL.Add("       CASE WHEN MA.TIPO_MATERIAL = 'P' THEN NVL(PR.INDICE_MISTURA, 0)");
        q.SQL.Add("            ELSE NVL(MA.INDICE_MISTURA, 0) END INDICE_MISTURA");
        q.SQL.Add("  FROM KORVA_VEN.ITEM_GRUPO_ICMS I, KORVA_VEN.PRODUTO PR, KORVA_MAT.MATERIAL MA");
        q.SQL.Add(" WHERE I.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS AND MA.CODIGO_MATERIAL = PR.CODIGO_MATERIAL");
        q.SQL.Add("   AND PR.CODIGO_MATERIAL = :material AND I.DESTINO = :destino");
        q.SQL.Add("   AND I.CODIGO_SITUACAO_TRIBUTARIA = :cst");
        q.ParamByName("material").SetAsString(Texto(item.FindField("CODIGO_MATERIAL")));
        q.ParamByName("destino").SetAsString(regiao);
        q.ParamByName("cst").SetAsString(cst);
        q.Open();
        if (!q.IsEmpty()) {
            retencao = Num(q.FindField("ADREMICMSRETEN"));
            retido = Num(q.FindField("ADREMICMSRET"));
            reducao = Num(q.FindField("REDUCAO"));
            aliquota = Num(q.FindField("ALIQUOTA"));
            motivo = Num(q.FindField("MOTREDADREM"));
            diferimento = Num(q.FindField("ALIQUOTA_ICMS_DIFERIDO_RET"));
            destino = Num(q.FindField("ALIQUOTA_DESTINO"));
            mistura = Num(q.FindField("INDICE_MISTURA"));
        }
    } else {
        const db::Field* entrada = nota.FindField("DATA_ENTRADA");
        BuscaAdRemICMS(v_aliquota_adrem_icms, v_indice_mistura, num("CODIGO_MATERIAL"),
                       !entrada || entrada->IsNull() ? 0 : entrada->AsDateTime());
        aliquota = v_aliquota_adrem_icms;
        mistura = v_indice_mistura;
        reducao = num("REDUCAO_ICMS");
        diferimento = num("ICMS_DIFERIDO");
        retido = vImpostoEntradaAutomatico ? num("ADREMICMSRET") : v_aliquota_adrem_icms;
        retencao = num("ADREMICMSRETEN");
        motivo = num("MOTREDADREM");
        destino = num("PERCENTUAL_DESTINO");
    }
    // 4.
    ExibeTributacaoMonofasica(ProdutoMonofasico());
    // 5.
    if (!Editando(item)) return;
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    auto zera = [&](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas) poe(c, 0);
    };
    const int c = CSTMonofasica(cst) ? static_cast<int>(rtl::StrToIntDef(DoisUltimos(cst), 0)) : -1;
    switch (c) {
        case 2:
            poe("ICMS", aliquota);
            zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET",
                  "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
            poe("MOTREDADREM", 9);
            break;
        case 15:
            poe("ICMS", Redonda(aliquota - aliquota * reducao / 100, 4));
            poe("ADREMICMSRETEN", Redonda(retencao, 4));
            poe("REDUCAO_ICMS", reducao);
            poe("MOTREDADREM", motivo);
            poe("PERCENTUAL_INDICE_MISTURA", mistura);
            poe("PERCENTUAL_DESTINO", destino);
            zera({"QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"});
            break;
        case 53:
            poe("ICMS", aliquota);
            poe("REDUCAO_ICMS", reducao);
            poe("ICMS_DIFERIDO", diferimento);
            poe("MOTREDADREM", 9);
            zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET",
                  "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
            break;
        case 61:
            poe("ICMS", 0);
            poe("ADREMICMSRET", retido);
            poe("MOTREDADREM", 9);
            zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "VICMSMONOOP", "VICMSMONODIF",
                  "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
            break;
        default:
            zera({"ICMS", "QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET",
                  "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
            poe("MOTREDADREM", 9);
            break;
    }
}

double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeUnidadeTributavel(double codigoMaterial) {
    db::Dataset& item = Item();
    const std::string tributavel = rtl::UpperCase(rtl::Trim(UnidadeTributavelProduto(SequencialProdutoMaterial(codigoMaterial))));
    const std::string unidade = rtl::UpperCase(Texto(item.FindField("CODIGO_UNIDADE_MEDIDA")));
    const double q = Num(item.FindField("QUANTIDADE_UND"));
    if (tributavel == unidade) return q;
    if (tributavel == "TON" && unidade == "KG") return q > 0 ? q / 1000 : 0;
    if (tributavel == "G" && unidade == "KG") return q > 0 ? q * 1000 : 0;
    if (tributavel == "KG" && unidade == "MC") return q > 0 ? q : 0;
    return q;
}

// ------------------------------------------------------------ the computation

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaICMSMonofasico() {
    db::Dataset& item = Item();
    const std::string cst = Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    if (!MainTable || !Editando(item) || !CSTMonofasica(cst) || Texto(item.FindField("CODIGO_MATERIAL")).empty())
        return;
    auto num = [&item](const char* c) { return Num(item.FindField(c)); };
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    auto R2 = [this](double v) { return Redonda(v, 2); };
    auto R4 = [this](double v) { return Redonda(v, 4); };
    // 1-3.
    ExibeTributacaoMonofasica(ProdutoMonofasico());
    const double Q = QuantidadeUnidadeTributavel(num("CODIGO_MATERIAL"));
    poe("BASE_DIFERENCIAL_ALIQUOTA", 0);
    poe("VALOR_ICMS_DESTACADO_NFE", 0);
    const bool base = !chkLiberadaBaseICMS->Checked(), valor = !chkLiberadoICMS->Checked();
    // 4.
    switch (static_cast<int>(rtl::StrToIntDef(DoisUltimos(cst), 0))) {
        case 2:
            if (base) poe("BASE_CALCULO_ICMS", Q);
            if (valor) poe("VALOR_ICMS_NFE", R2(num("BASE_CALCULO_ICMS") * num("ICMS")));
            break;
        case 15: {
            const double mistura = num("PERCENTUAL_INDICE_MISTURA");
            if (base) poe("BASE_CALCULO_ICMS", R4(Q - Q * mistura / 100));
            if (valor) poe("VALOR_ICMS_NFE", R2(num("BASE_CALCULO_ICMS") * num("ICMS")));
            if (!CkB_Libera_qBCMonoReten->Checked())
                poe("QBCMONORETEN", R2(mistura / 100 * num("BASE_CALCULO_ICMS") / (1 - mistura / 100)));
            const bool retencao = !CkB_LiberavICMSMonoReten->Checked();
            if (retencao) poe("VICMSMONORETEN", R2(num("QBCMONORETEN") * num("ADREMICMSRETEN")));
            // A destination of 2 or less is a factor, a larger one a percentage.
            const double destino = num("PERCENTUAL_DESTINO");
            const double anp = num("CODIGO_PRODUTO_ANP");
            if (destino > 0 && (anp == 420102004 || anp == 420102005 || anp == 420105001) && retencao)
                poe("VICMSMONORETEN", R2(destino / (destino > 2 ? 100 : 1) * num("VICMSMONORETEN")));
            break;
        }
        case 53:
            if (base) poe("BASE_CALCULO_ICMS", Q);
            poe("VICMSMONOOP", R2(num("BASE_CALCULO_ICMS") * num("ICMS")));
            poe("VICMSMONODIF", num("ICMS_DIFERIDO") <= 0 ? 0 : R2(num("VICMSMONOOP") * num("ICMS_DIFERIDO") / 100));
            if (valor) poe("VALOR_ICMS_NFE", R2(num("VICMSMONOOP") - num("VICMSMONODIF")));
            break;
        case 61:
            poe("BASE_CALCULO_ICMS", 0);
            poe("VALOR_ICMS_NFE", 0);
            if (!CkB_LiberaqBCMonoRet->Checked()) poe("QBCMONORET", Q);
            if (!CkB_LiberavICMSMonoRet->Checked()) poe("VICMSMONORET", R2(num("QBCMONORET") * num("ADREMICMSRET")));
            break;
        default: break;
    }
}

// ------------------------------------------------------------ the switches

void TF_Nota_Entrada_Detalhe_Item_Novo::CkB_Libera_qBCMonoRetenClick(ui::Component* Sender) {
    db::Dataset& item = Item();
    if (!MainTable || !Editando(item)) return;
    auto* chave = dynamic_cast<ui::DBCheckBox*>(Sender);
    if (!chave) return;
    const std::pair<ui::DBCheckBox*, ui::DBEdit*> pares[] = {{CkB_Libera_qBCMonoReten, BEdt_qBCMonoReten},
                                                             {CkB_LiberavICMSMonoReten, Edt_vICMSMonoReten},
                                                             {CkB_LiberaqBCMonoRet, Edt_qBCMonoRet},
                                                             {CkB_LiberavICMSMonoRet, Edt_vICMSMonoRet}};
    for (const auto& [k, e] : pares) {
        if (k->DataField() != chave->DataField()) continue;
        // 1-4.
        item.FieldByName(k->DataField()).SetAsInteger(k->Checked() ? 1 : 0);
        if (!Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")).empty()) {
            e->ReadOnly = false;
            AtualizaEdicaoLiberada(e, k);
            if (k->Checked()) {
                e->Enabled = true;
                Foca(e);
            }
        }
        if (ActiveControl() == chave) CalculaICMSMonofasico();
        return;
    }
}

// ------------------------------------------------------------ the guard

void TF_Nota_Entrada_Detalhe_Item_Novo::ValidaTrocaSituacaoMonofasica() {
    db::Dataset& item = Item();
    if (item.State() != db::dsEdit) return;
    const bool monofasica = Monofasica(Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")));
    const char* mensagem = nullptr;
    if (V_SituacaoTributariaIcmsOrigemMonofasica && !monofasica)
        mensagem =
            "Não é possível gravar! A Situação Tributária de ICMS deste item é de Tributação Monofásica e não pode ser "
            "modificada para outra que não seja do mesmo tipo!";
    else if (!V_SituacaoTributariaIcmsOrigemMonofasica && monofasica)
        mensagem =
            "Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de Tributação Monofásica e não pode "
            "ser modificada para uma que seja do tipo Monofásico. A alteração deve ser feita para uma situação "
            "tributária do mesmo tipo.";
    if (!mensagem) return;
    ui::MessageDlg(mensagem, ui::MsgDlgType::mtInformation, ui::mbOK);
    Foca(DBEdit20);
    rtl::Abort();
}

}  // namespace korva
