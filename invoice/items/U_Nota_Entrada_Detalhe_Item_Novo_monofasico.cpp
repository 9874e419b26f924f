// Single-phase fuel ICMS of an item (tab "Tributação Monofásica"): the
// ad-rem rates from the sales ICMS group or the fuel table, the quantity in
// the product's taxable unit, the amounts of CST 02, 15, 53 and 61, the
// fields each CST opens, the four switches of the tab and the refusal to
// move a stored item between single-phase and ordinary codes.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Cria;

namespace {

// The flag test: the exact single-phase codes.
bool CodigoMonofasico(const std::string& cst) { return cst == "002" || cst == "015" || cst == "053" || cst == "061"; }
std::string Final2(const std::string& cst) { return cst.size() >= 2 ? cst.substr(cst.size() - 2) : cst; }

const ui::TColor kLiberado = static_cast<ui::TColor>(0xAEFFFF);

void Cor(ui::Control* c, bool aberto, ui::TColor fechado = ui::clMenu) {
    if (!c) return;
    c->Enabled = aberto;
    c->Color = aberto ? ui::clWindow : fechado;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaMonofasico() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto chave = [&](ui::Control* pai, const char* nome, const char* campo, const char* dica, int l, int t) {
        auto* c = desenho::Marca(this, pai, nome, "", ds, campo, l, t, 18);
        c->Hint = dica;
        c->ShowHint = true;
        c->TabStop = false;
        c->OnClick = [this](ui::Component* s) { CkB_Libera_qBCMonoRetenClick(s); };
        return c;
    };
    const char* base = "Alterar o valor da base de cálculo";
    const char* imposto = "Alterar o valor do imposto";

    GB_SujeitoRetencao = Cria<ui::GroupBox>(this, TbS_TributacaoMonofasica, "GB_SujeitoRetencao", 4, 2, 402, 140);
    GB_SujeitoRetencao->Caption = "ICMS sujeito a Retenção";
    BEdt_qBCMonoReten = EditaCampo(GB_SujeitoRetencao, "BEdt_qBCMonoReten", "QBCMONORETEN", "Qtde. Base", 8, 16, 90);
    CkB_Libera_qBCMonoReten =
        chave(GB_SujeitoRetencao, "CkB_Libera_qBCMonoReten", "LIBERA_QBCMONORETEN", base, 100, 32);
    Edt_PercentualDestino =
        EditaCampo(GB_SujeitoRetencao, "Edt_PercentualDestino", "PERCENTUAL_DESTINO", "% Destino", 124, 16, 70);
    BEdt_adRemICMSReten =
        EditaCampo(GB_SujeitoRetencao, "BEdt_adRemICMSReten", "ADREMICMSRETEN", "Valor ad rem", 200, 16, 80);
    Edt_vICMSMonoReten =
        EditaCampo(GB_SujeitoRetencao, "Edt_vICMSMonoReten", "VICMSMONORETEN", "Valor ICMS", 286, 16, 90);
    Edt_vICMSMonoReten->Enabled = false;
    CkB_LiberavICMSMonoReten =
        chave(GB_SujeitoRetencao, "CkB_LiberavICMSMonoReten", "LIBERA_VICMSMONORETEN", imposto, 378, 32);
    RdG_MotivoReducaoAdRem = Cria<ui::DBRadioGroup>(this, GB_SujeitoRetencao, "RdG_MotivoReducaoAdRem", 8, 60, 386, 72);
    RdG_MotivoReducaoAdRem->Caption = "Motivo da redução do ad rem";
    RdG_MotivoReducaoAdRem->Items.Add("Transporte coletivo de passageiros");
    RdG_MotivoReducaoAdRem->Items.Add("Outros");
    RdG_MotivoReducaoAdRem->Values.Add("1");
    RdG_MotivoReducaoAdRem->Values.Add("9");
    RdG_MotivoReducaoAdRem->DataSource = ds;
    RdG_MotivoReducaoAdRem->DataField = "MOTREDADREM";

    GB_RetidoAnteriormente =
        Cria<ui::GroupBox>(this, TbS_TributacaoMonofasica, "GB_RetidoAnteriormente", 410, 2, 250, 140);
    GB_RetidoAnteriormente->Caption = "ICMS Retido Anteriormente";
    Edt_qBCMonoRet = EditaCampo(GB_RetidoAnteriormente, "Edt_qBCMonoRet", "QBCMONORET", "Qtde. Base", 8, 16, 90);
    CkB_LiberaqBCMonoRet = chave(GB_RetidoAnteriormente, "CkB_LiberaqBCMonoRet", "LIBERA_QBCMONORET", base, 100, 32);
    Edt_adRemICMSRet =
        EditaCampo(GB_RetidoAnteriormente, "Edt_adRemICMSRet", "ADREMICMSRET", "Valor ad rem", 124, 16, 80);
    Edt_vICMSMonoRet = EditaCampo(GB_RetidoAnteriormente, "Edt_vICMSMonoRet", "VICMSMONORET", "Valor ICMS", 8, 58, 90);
    Edt_vICMSMonoRet->Enabled = false;
    CkB_LiberavICMSMonoRet =
        chave(GB_RetidoAnteriormente, "CkB_LiberavICMSMonoRet", "LIBERA_VICMSMONORET", imposto, 100, 74);

    // The change-guarded edits of the tab.
    struct Par {
        ui::DBEdit* edit;
        double TF_Nota_Entrada_Detalhe_Item_Novo::*antigo;
        double TF_Nota_Entrada_Detalhe_Item_Novo::*novo;
        int acao;  // 0 nothing, 1 computation, 2 rates and computation
    };
    using E = TF_Nota_Entrada_Detalhe_Item_Novo;
    for (const Par& p : {Par{BEdt_qBCMonoReten, &E::qBCMonoReten_Old, &E::qBCMonoReten_New, 1},
                         Par{BEdt_adRemICMSReten, &E::adRemICMSReten_Old, &E::adRemICMSReten_New, 1},
                         Par{Edt_qBCMonoRet, &E::qBCMonoRet_Old, &E::qBCMonoRet_New, 1},
                         Par{Edt_adRemICMSRet, &E::adRemICMSRet_Old, &E::adRemICMSRet_New, 1},
                         Par{Edt_PercentualDestino, &E::PercentualDestino_Old, &E::PercentualDestino_New, 2},
                         Par{Edt_vICMSMonoReten, &E::vICMSMonoReten_Old, &E::vICMSMonoReten_New, 0},
                         Par{Edt_vICMSMonoRet, &E::vICMSMonoRet_Old, &E::vICMSMonoRet_New, 0}}) {
        const std::string campo = p.edit->DataField();
        p.edit->OnEnter = [this, p, campo](ui::Component*) { this->*p.antigo = Numero(Item().FindField(campo)); };
        p.edit->OnExit = [this, p, campo](ui::Component*) {
            this->*p.novo = Numero(Item().FindField(campo));
            if (this->*p.novo == this->*p.antigo || p.acao == 0 || !Item().Editing()) return;
            if (p.acao == 2) BuscaAliquotasMonofasico();
            CalculaICMSMonofasico();
        };
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AbreMonofasico() {
    db::Dataset& item = Item();
    V_TributacaoMonofasica = V_SituacaoTributariaIcmsOrigemMonofasica = false;
    v_aliquota_adrem_icms = v_indice_mistura = 0;
    auto n = [&item](const char* c) { return Numero(item.FindField(c)); };
    qBCMonoReten_Old = qBCMonoReten_New = n("QBCMONORETEN");
    adRemICMSReten_Old = adRemICMSReten_New = n("ADREMICMSRETEN");
    vICMSMonoReten_Old = vICMSMonoReten_New = n("VICMSMONORETEN");
    qBCMonoRet_Old = qBCMonoRet_New = n("QBCMONORET");
    adRemICMSRet_Old = adRemICMSRet_New = n("ADREMICMSRET");
    vICMSMonoRet_Old = vICMSMonoRet_New = n("VICMSMONORET");
    PercentualDestino_Old = PercentualDestino_New = n("PERCENTUAL_DESTINO");
    for (auto [chave, coluna] : {std::pair{CkB_Libera_qBCMonoReten, "LIBERA_QBCMONORETEN"},
                                 std::pair{CkB_LiberavICMSMonoReten, "LIBERA_VICMSMONORETEN"},
                                 std::pair{CkB_LiberaqBCMonoRet, "LIBERA_QBCMONORET"},
                                 std::pair{CkB_LiberavICMSMonoRet, "LIBERA_VICMSMONORET"}})
        chave->Checked = n(coluna) == 1;
    const std::string cst = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    V_TributacaoMonofasica = V_SituacaoTributariaIcmsOrigemMonofasica = CodigoMonofasico(cst);
    ExibeTributacaoMonofasica(ProdutoMonofasico());
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::ProdutoMonofasico() {
    const double material = Numero(Item().FindField("CODIGO_MATERIAL"));
    return ProdutoTributacaoMonofasica("P", SequencialProdutoMaterial(material)) == 1;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ExibeTributacaoMonofasica(bool visivel) {
    TbS_TributacaoMonofasica->TabVisible = visivel;
    const std::string cst = TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    V_TributacaoMonofasica = CodigoMonofasico(cst);
    AjustaRotulosMonofasico(V_TributacaoMonofasica);
    if (visivel) HabilitaCamposMonofasico(Final2(cst));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaRotulosMonofasico(bool monofasico) {
    auto rotulo = [this](const char* nome) { return dynamic_cast<ui::Label*>(FindComponent(nome)); };
    if (auto* l = rotulo("lblDBEdit4")) l->Caption = monofasico ? "Valor ad rem" : "Alíquota";
    if (auto* l = rotulo("Label12")) l->Visible = !monofasico;
    if (auto* l = rotulo("lblDBEdit43")) l->Caption = monofasico ? "Base ICMS Monofásico" : "Base Cálculo";
    if (auto* l = rotulo("lblDBEdit44")) l->Caption = monofasico ? "Valor ICMS" : "Valor Imposto";
}

void TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotasMonofasico() {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    double aliquota = 0, retencao = 0, retidoAntes = 0, reducao = 0, motivo = 9, diferimento = 0, destino = 0,
           mistura = 0;
    const std::string cst = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    // 1.
    const std::string regiao = RegiaoUFCliente(Numero(nota.FindField("CODIGO_CLIENTE")));
    if (Nota().solicita_boletim_ocorrencia == 1) {
        // 2: the product's sales ICMS group for the customer's region and the CST.
        auto grupo = ConsultaAberta(
            "select /*PRG #1757*/ nvl(i.aliquota,0) adremicmsreten, nvl(i.adremicmsret,0) adremicmsret,\n"
            "       nvl(i.reducao,0) reducao, i.aliquota, nvl(i.motredadrem,9) motredadrem,\n"
            "       nvl(i.icms_diferido,0) aliquota_icms_diferido_ret, nvl(i.aliquota_destino,0) aliquota_destino,\n"
            "       case when ma.tipo_material = 'P' then nvl(pr.indice_mistura,0)\n"
            "            else nvl(ma.indice_mistura,0) end indice_mistura\n"
            "  from korva_ven.item_grupo_icms i, korva_ven.produto pr, korva_mat.material ma\n"
            " where i.sequencial_grupo_icms = pr.sequencial_grupo_icms\n"
            "   and ma.codigo_material = pr.codigo_material\n"
            "   and pr.codigo_material = :codigo_material\n"
            "   and i.destino = :destino\n"
            "   and i.codigo_situacao_tributaria = :cst",
            {{"codigo_material", TextoAparado(item.FindField("CODIGO_MATERIAL"))}, {"destino", regiao}, {"cst", cst}});
        db::Query& q = *grupo;
        if (!q.IsEmpty()) {
            retencao = Numero(q.FindField("adremicmsreten"));
            retidoAntes = Numero(q.FindField("adremicmsret"));
            reducao = Numero(q.FindField("reducao"));
            aliquota = Numero(q.FindField("aliquota"));
            motivo = Numero(q.FindField("motredadrem"));
            diferimento = Numero(q.FindField("aliquota_icms_diferido_ret"));
            destino = Numero(q.FindField("aliquota_destino"));
            mistura = Numero(q.FindField("indice_mistura"));
        }
    } else {
        // 3: the fuel table by the entry date.
        const db::Field* entrada = nota.FindField("DATA_ENTRADA");
        BuscaAdRemICMS(v_aliquota_adrem_icms, v_indice_mistura, Numero(item.FindField("CODIGO_MATERIAL")),
                       entrada && !entrada->IsNull() ? entrada->AsDateTime() : rtl::Now());
        aliquota = v_aliquota_adrem_icms;
        mistura = v_indice_mistura;
        reducao = Numero(item.FindField("REDUCAO_ICMS"));
        diferimento = Numero(item.FindField("ICMS_DIFERIDO"));
        retidoAntes = vImpostoEntradaAutomatico ? Numero(item.FindField("ADREMICMSRET")) : v_aliquota_adrem_icms;
        retencao = Numero(item.FindField("ADREMICMSRETEN"));
        motivo = item.FindField("MOTREDADREM") && !item.FieldByName("MOTREDADREM").IsNull()
                     ? Numero(item.FindField("MOTREDADREM"))
                     : 9;
        destino = Numero(item.FindField("PERCENTUAL_DESTINO"));
    }
    // 4.
    ExibeTributacaoMonofasica(ProdutoMonofasico());
    // 5.
    if (!item.Editing()) return;
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    auto zera = [&](std::initializer_list<const char*> cs) {
        for (const char* c : cs) poe(c, 0);
    };
    const std::string codigo = CSTMonofasica(cst) ? Final2(cst) : std::string();
    if (codigo.empty()) {
        zera({"ICMS", "QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET",
              "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
        poe("MOTREDADREM", 9);
    } else if (codigo == "02") {
        poe("ICMS", aliquota);
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET",
              "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
        poe("MOTREDADREM", 9);
    } else if (codigo == "15") {
        poe("ICMS", Redonda(aliquota - aliquota * reducao / 100, 4));
        poe("ADREMICMSRETEN", Redonda(retencao, 4));
        poe("REDUCAO_ICMS", reducao);
        poe("MOTREDADREM", motivo);
        poe("PERCENTUAL_INDICE_MISTURA", mistura);
        poe("PERCENTUAL_DESTINO", destino);
        zera({"QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"});
    } else if (codigo == "53") {
        poe("ICMS", aliquota);
        poe("REDUCAO_ICMS", reducao);
        poe("ICMS_DIFERIDO", diferimento);
        poe("MOTREDADREM", 9);
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET",
              "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
    } else if (codigo == "61") {
        poe("ICMS", 0);
        poe("ADREMICMSRET", retidoAntes);
        poe("MOTREDADREM", 9);
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "VICMSMONOOP", "VICMSMONODIF",
              "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
    }
}

double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeUnidadeTributavel(double codigoMaterial) {
    db::Dataset& item = Item();
    const std::string tributavel = rtl::UpperCase(rtl::Trim(UnidadeTributavelProduto(SequencialProdutoMaterial(codigoMaterial))));
    const std::string unidade = rtl::UpperCase(TextoAparado(item.FindField("CODIGO_UNIDADE_MEDIDA")));
    const double q = Numero(item.FindField("QUANTIDADE_UND"));
    if (tributavel == unidade) return q;
    if (tributavel == "TON" && unidade == "KG") return q > 0 ? q / 1000 : 0;
    if (tributavel == "G" && unidade == "KG") return q > 0 ? q * 1000 : 0;
    if (tributavel == "KG" && unidade == "MC") return q > 0 ? q : 0;
    return q;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaICMSMonofasico() {
    db::Dataset& item = Item();
    const std::string cst = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    if (!CSTMonofasica(cst) || TextoAparado(item.FindField("CODIGO_MATERIAL")).empty()) return;
    // 1-3.
    ExibeTributacaoMonofasica(ProdutoMonofasico());
    const double Q = QuantidadeUnidadeTributavel(Numero(item.FindField("CODIGO_MATERIAL")));
    auto n = [&item](const char* c) { return Numero(item.FindField(c)); };
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    poe("BASE_DIFERENCIAL_ALIQUOTA", 0);
    poe("VALOR_ICMS_DESTACADO_NFE", 0);
    auto R2 = [this](double x) { return Redonda(x, 2); };
    auto R4 = [this](double x) { return Redonda(x, 4); };
    const bool base = chkLiberadaBaseICMS->Checked(), valor = chkLiberadoICMS->Checked();
    // 4.
    const std::string codigo = Final2(cst);
    if (codigo == "02") {
        if (!base) poe("BASE_CALCULO_ICMS", Q);
        if (!valor) poe("VALOR_ICMS_NFE", R2(n("BASE_CALCULO_ICMS") * n("ICMS")));
    } else if (codigo == "15") {
        const double mistura = n("PERCENTUAL_INDICE_MISTURA");
        if (!base) poe("BASE_CALCULO_ICMS", R4(Q - Q * mistura / 100));
        if (!valor) poe("VALOR_ICMS_NFE", R2(n("BASE_CALCULO_ICMS") * n("ICMS")));
        // A blend of 100 % leaves no own quantity to gross up: the retention quantity stays as it is.
        if (!CkB_Libera_qBCMonoReten->Checked() && mistura < 100)
            poe("QBCMONORETEN", R2(mistura / 100 * n("BASE_CALCULO_ICMS") / (1 - mistura / 100)));
        if (!CkB_LiberavICMSMonoReten->Checked()) {
            poe("VICMSMONORETEN", R2(n("QBCMONORETEN") * n("ADREMICMSRETEN")));
            const double destino = n("PERCENTUAL_DESTINO");
            const std::string anp = rtl::FormatFloat("0", n("CODIGO_PRODUTO_ANP"));
            if (destino > 0 && (anp == "420102004" || anp == "420102005" || anp == "420105001")) {
                const double d = destino > 2 ? 100 : 1;
                poe("VICMSMONORETEN", R2(destino / d * n("VICMSMONORETEN")));
            }
        }
    } else if (codigo == "53") {
        if (!base) poe("BASE_CALCULO_ICMS", Q);
        poe("VICMSMONOOP", R2(n("BASE_CALCULO_ICMS") * n("ICMS")));
        const double diferido = n("ICMS_DIFERIDO");
        poe("VICMSMONODIF", diferido <= 0 ? 0 : R2(n("VICMSMONOOP") * diferido / 100));
        if (!valor) poe("VALOR_ICMS_NFE", R2(n("VICMSMONOOP") - n("VICMSMONODIF")));
    } else if (codigo == "61") {
        poe("BASE_CALCULO_ICMS", 0);
        poe("VALOR_ICMS_NFE", 0);
        if (!CkB_LiberaqBCMonoRet->Checked()) poe("QBCMONORET", Q);
        if (!CkB_LiberavICMSMonoRet->Checked()) poe("VICMSMONORET", R2(n("QBCMONORET") * n("ADREMICMSRET")));
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposMonofasico(const std::string& codigo) {
    const std::string cst = TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    const int c = CSTMonofasica(cst) ? rtl::StrToIntDef(codigo, 0) : -1;  // -1: an ordinary CST
    const bool automatico = !vImpostoEntradaAutomatico;
    auto achado = [this](const char* nome) { return dynamic_cast<ui::Control*>(FindComponent(nome)); };
    ui::Control* aliquotaDesoneracao = achado("Edt_AliquotaDesoneracao");
    ui::Control* baseIBS = achado("bdeIBSBaseCalculo");
    ui::Control* chaveBaseIBS = achado("cbkIBSBaseCalculo");
    // An edit its own switch opens: $AEFFFF while ticked, greyed otherwise.
    auto porChave = [](ui::DBEdit* e, ui::CheckBox* chave, bool propria) {
        const bool aberto = chave->Checked();
        e->Enabled = aberto;
        if (propria) {
            e->Color = aberto ? kLiberado : ui::clMenu;
            e->Font.Color = aberto ? ui::clBlack : ui::clGray;
        } else {
            e->Color = aberto ? ui::clWindow : ui::clMenu;
        }
    };
    if (c == -1) {
        DBEdit4->Enabled = automatico;
        DBEdit4->Color = automatico ? ui::clWindow : ui::clBtnFace;
        Cor(DBEdit43, true);
        if (baseIBS) Cor(baseIBS, Numero(Cabecalho().FindField("DEVOLUCAO")) != 1);
        Cor(aliquotaDesoneracao, true);
        Cor(Edt_ValorDesoneracao, true);
        chkLiberadaValorDesoneracao->Enabled = DBEdit16->Enabled();
        for (ui::Control* e : {static_cast<ui::Control*>(BEdt_qBCMonoReten), static_cast<ui::Control*>(Edt_PercentualDestino),
                               static_cast<ui::Control*>(BEdt_adRemICMSReten), static_cast<ui::Control*>(Edt_vICMSMonoReten),
                               static_cast<ui::Control*>(Edt_qBCMonoRet), static_cast<ui::Control*>(Edt_adRemICMSRet),
                               static_cast<ui::Control*>(Edt_vICMSMonoRet)})
            Cor(e, false);
        RdG_MotivoReducaoAdRem->Enabled = Edt_PercentualDestino->Enabled();
        return;
    }
    // DBEdit4, DBEdit43 and the IBS/CBS base under 61.
    if (c == 61) {
        if (vImpostoEntradaAutomatico) {
            DBEdit4->Enabled = false;
            DBEdit4->Color = ui::clBtnFace;
        }
        Cor(DBEdit43, false);
        if (baseIBS) Cor(baseIBS, false);
        if (chaveBaseIBS) chaveBaseIBS->Enabled = false;
    }
    chkLiberadaBaseICMS->Enabled = c != 61;
    // DBEdit16, the deferral.
    if (c == 15)
        Cor(DBEdit16, !vImpostoEntradaAutomatico && Nota().solicita_boletim_ocorrencia != 1);
    else
        Cor(DBEdit16, false);
    Cor(edtIcmsDiferido, c == 53 && automatico);
    // Desoneration and the highlighted ICMS.
    Cor(aliquotaDesoneracao, false);
    Cor(Edt_ValorDesoneracao, false);
    if (c == 15)
        chkLiberadaValorDesoneracao->Enabled = Edt_ValorDesoneracao->Enabled();
    else if (c == 53)
        chkLiberadaValorDesoneracao->Enabled = DBEdit16->Enabled();
    else
        chkLiberadaValorDesoneracao->Enabled = false;
    Cor(Edt_ValorIcmsDestacadoNfe, false);
    // The retention group.
    CkB_Libera_qBCMonoReten->Enabled = CkB_LiberavICMSMonoReten->Enabled = c == 15;
    if (c == 2) {
        Cor(BEdt_qBCMonoReten, false);
        Cor(Edt_vICMSMonoReten, false);
    } else {
        porChave(BEdt_qBCMonoReten, CkB_Libera_qBCMonoReten, c == 15);
        porChave(Edt_vICMSMonoReten, CkB_LiberavICMSMonoReten, c == 15);
    }
    Cor(Edt_PercentualDestino, c == 15 && automatico);
    Cor(BEdt_adRemICMSReten, c == 15 && automatico);
    RdG_MotivoReducaoAdRem->Enabled = Edt_PercentualDestino->Enabled();
    // The group retained earlier.
    CkB_LiberaqBCMonoRet->Enabled = CkB_LiberavICMSMonoRet->Enabled = c == 61;
    if (c == 2) {
        Cor(Edt_qBCMonoRet, false);
        Cor(Edt_vICMSMonoRet, false);
    } else {
        porChave(Edt_qBCMonoRet, CkB_LiberaqBCMonoRet, c == 61);
        porChave(Edt_vICMSMonoRet, CkB_LiberavICMSMonoRet, c == 61);
    }
    Cor(Edt_adRemICMSRet, c == 61 && automatico);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CkB_Libera_qBCMonoRetenClick(ui::Component* Sender) {
    if (!MainTable || !Item().Editing()) return;
    db::Dataset& item = Item();
    auto* chave = dynamic_cast<ui::DBCheckBox*>(Sender);
    if (!chave) return;
    const std::pair<const char*, ui::DBEdit*> pares[] = {{"LIBERA_QBCMONORETEN", BEdt_qBCMonoReten},
                                                         {"LIBERA_VICMSMONORETEN", Edt_vICMSMonoReten},
                                                         {"LIBERA_QBCMONORET", Edt_qBCMonoRet},
                                                         {"LIBERA_VICMSMONORET", Edt_vICMSMonoRet}};
    bool reconhecida = false;
    for (const auto& [coluna, edit] : pares) {
        if (chave->DataField() != coluna) continue;
        reconhecida = true;
        item.FieldByName(coluna).SetAsInteger(chave->Checked() ? 1 : 0);
        if (item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").IsNull()) return;
        edit->ReadOnly = false;
        AtualizaEdicaoLiberada(edit, chave);
        if (chave->Checked() && edit->CanFocus()) edit->SetFocus();
    }
    if (reconhecida && ActiveControl() == chave) CalculaICMSMonofasico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ValidaTrocaSituacaoMonofasica() {
    db::Dataset& item = Item();
    if (item.State() != db::dsEdit) return;
    const bool agora = CodigoMonofasico(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")));
    const char* mensagem = nullptr;
    if (V_SituacaoTributariaIcmsOrigemMonofasica && !agora)
        mensagem =
            "Não é possível gravar! A Situação Tributária de ICMS deste item é de Tributação Monofásica e não pode ser "
            "modificada para outra que não seja do mesmo tipo!";
    else if (!V_SituacaoTributariaIcmsOrigemMonofasica && agora)
        mensagem =
            "Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de Tributação Monofásica e não pode "
            "ser modificada para uma que seja do tipo Monofásico. A alteração deve ser feita para uma situação "
            "tributária do mesmo tipo.";
    if (!mensagem) return;
    ui::MessageDlg(mensagem, ui::MsgDlgType::mtInformation, ui::mbOK);
    if (DBEdit20->CanFocus()) DBEdit20->SetFocus();
    rtl::Abort();
}

}  // namespace korva
