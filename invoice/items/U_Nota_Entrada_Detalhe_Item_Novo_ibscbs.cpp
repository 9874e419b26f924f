// The item's IBS and CBS of the tax reform, tab " IBS/CBS ": the situation
// code and tax classification, the base, and per sphere (state, municipality,
// CBS) the rate, reduction, deferral, effective rate, value and deferral
// value. Each computed value has its unlock switch (the shared handler of
// _liberacao.cpp opens the edit it guards); the edits are disabled otherwise.
// The values come from the server's computation (U_CalculaImpostosReformaTributaria),
// run again only when a value it is computed from changed.
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/U_CalculaImpostosReformaTributaria.h"
#include "invoice/U_Montagem_Dialogo.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

using montagem::Cria;

namespace {

double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
std::string Texto(const db::Field* f) { return !f || f->IsNull() ? std::string() : rtl::Trim(f->AsString()); }
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

// The columns the computation reads from the item: a change in any of them
// asks for it again.
const char* const kColunasBaseIBSCBS[] = {
    "BASE_CALCULO_IBS_CBS", "LIBERADO_BASE_CALCULO_IBS_CBS", "VALOR_MERCADORIA", "VALOR_FRETE",
    "VALOR_IMPOSTO_IMPORTACAO", "VALOR_DESCONTO_ITEM", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "VALOR_ICMS_NFE",
    "DIFAL_VALOR_ICMS_DESTINO", "VALOR_FCP_ST", "DIFAL_VALOR_COMBATE_POBREZA", "VICMSMONORETEN", "VALOR_ISS",
    "VALOR_IBS_UF", "LIBERADO_VALOR_IBS_UF", "VALOR_IBS_MUN", "LIBERADO_VALOR_IBS_MUN"};

// The columns of a sphere the computation writes back, with the result's members.
struct ColunaRetorno {
    const char* coluna;
    double TRetorno::*membro;
};

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaIBSCBS() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto edita = [this](ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                        int w) {
        ui::DBEdit* e = EditaCampo(pai, nome, campo, rotulo, l, t, w);
        e->Enabled = false;
        return e;
    };
    auto texto = [&](ui::Control* pai, const char* nome, const char* campo, int l, int t, int w) {
        return desenho::Texto(this, pai, nome, ds, campo, l, t, w);
    };
    auto chave = [this](ui::Control* pai, const char* nome, int l, int t) {
        auto* c = Cria<ui::CheckBox>(this, pai, nome, l, t, 18, 17);
        c->Caption = "";
        return c;
    };
    auto busca = [this](ui::Control* pai, const char* nome, int l, int t) {
        auto* b = Cria<ui::SpeedButton>(this, pai, nome, l, t, 22, 22);
        b->Caption = "...";
        b->Enabled = false;
        return b;
    };

    // The situation and the classification; their buttons stay disabled.
    bdeIBSSitTributaria = edita(tbsIBSCBS, "bdeIBSSitTributaria", "CST_IBS_CBS", "Situação Tributária", 6, 4, 40);
    btnIBSSitTributaria = busca(tbsIBSCBS, "btnIBSSitTributaria", 48, 18);
    lblDescIBSSitTributaria = texto(tbsIBSCBS, "lblDescIBSSitTributaria", "DESCRICAO_ST_IBSCBS", 74, 22, 210);
    bdeIBSClassifTributaria =
        edita(tbsIBSCBS, "bdeIBSClassifTributaria", "CCLASS_TRIB", "Classificação Tributária", 290, 4, 70);
    btnIBSClassifTributaria = busca(tbsIBSCBS, "btnIBSClassifTributaria", 362, 18);
    lblDescIBSClassifTributaria = texto(tbsIBSCBS, "lblDescIBSClassifTributaria", "NOME_CCLASS_TRIB", 388, 22, 270);
    bdeIBSBaseCalculo = edita(tbsIBSCBS, "bdeIBSBaseCalculo", "BASE_CALCULO_IBS_CBS", "Base Cálculo IBS/CBS", 6, 46, 90);
    cbkIBSBaseCalculo = chave(tbsIBSCBS, "cbkIBSBaseCalculo", 98, 62);

    // One page per sphere.
    pgcIBS_CBS = Cria<ui::PageControl>(this, tbsIBSCBS, "pgcIBS_CBS", 124, 42, 540, 104);
    tbsIBS_UF = desenho::Aba(this, pgcIBS_CBS, "tbsIBS_UF", "IBS para a UF");
    tbsIBS_Mun = desenho::Aba(this, pgcIBS_CBS, "tbsIBS_Mun", "IBS para o Município");
    tbsCBS = desenho::Aba(this, pgcIBS_CBS, "tbsCBS", "CBS");
    dbeIBSAliquotaUF = edita(tbsIBS_UF, "dbeIBSAliquotaUF", "ALIQUOTA_IBS_UF", "Alíquota IBS UF", 6, 2, 80);
    dbeIBSReducao = edita(tbsIBS_UF, "dbeIBSReducao", "ALIQUOTA_REDUCAO_IBS_UF", "Redução", 96, 2, 80);
    dbeIBSDiferimento = edita(tbsIBS_UF, "dbeIBSDiferimento", "PERC_DIFERIMENTO_IBS_UF", "Diferimento", 186, 2, 80);
    dbeIBSAliquotaEfetiva =
        edita(tbsIBS_UF, "dbeIBSAliquotaEfetiva", "ALIQUOTA_EFETIVA_IBS_UF", "Aliquota Efetiva", 276, 2, 80);
    dbeIBSValorUF = edita(tbsIBS_UF, "dbeIBSValorUF", "VALOR_IBS_UF", "Valor IBS UF", 6, 38, 90);
    cbkIBSValorUF = chave(tbsIBS_UF, "cbkIBSValorUF", 98, 54);
    dbeIBSValorDiferimento =
        edita(tbsIBS_UF, "dbeIBSValorDiferimento", "VALOR_DIFERIMENTO_IBS_UF", "Valor Diferimento", 124, 38, 90);
    cbkIBSValorDiferimento = chave(tbsIBS_UF, "cbkIBSValorDiferimento", 216, 54);

    bdeIBSMunAliquota = edita(tbsIBS_Mun, "bdeIBSMunAliquota", "ALIQUOTA_IBS_MUN", "Alíquota IBS Mun.", 6, 2, 80);
    bdeIBSMunReducao = edita(tbsIBS_Mun, "bdeIBSMunReducao", "ALIQUOTA_REDUCAO_IBS_MUN", "Redução", 96, 2, 80);
    bdeIBSMunDiferimento =
        edita(tbsIBS_Mun, "bdeIBSMunDiferimento", "PERC_DIFERIMENTO_IBS_MUN", "Diferimento", 186, 2, 80);
    bdeIBSMunAliquotaEfetiva =
        edita(tbsIBS_Mun, "bdeIBSMunAliquotaEfetiva", "ALIQUOTA_EFETIVA_IBS_MUN", "Aliquota Efetiva", 276, 2, 80);
    bdeIBSMunValor = edita(tbsIBS_Mun, "bdeIBSMunValor", "VALOR_IBS_MUN", "Valor IBS Mun.", 6, 38, 90);
    cbkIBSMunValor = chave(tbsIBS_Mun, "cbkIBSMunValor", 98, 54);
    bdeIBSMunValorDiferimento =
        edita(tbsIBS_Mun, "bdeIBSMunValorDiferimento", "VALOR_DIFERIMENTO_IBS_MUN", "Valor Diferimento", 124, 38, 90);
    cbkIBSMunValorDiferimento = chave(tbsIBS_Mun, "cbkIBSMunValorDiferimento", 216, 54);

    bdeCBSAliquota = edita(tbsCBS, "bdeCBSAliquota", "ALIQUOTA_CBS", "Alíquota CBS", 6, 2, 80);
    bdeCBSReducao = edita(tbsCBS, "bdeCBSReducao", "ALIQUOTA_REDUCAO_CBS", "Redução", 96, 2, 80);
    bdeCBSDiferimento = edita(tbsCBS, "bdeCBSDiferimento", "PERC_DIFERIMENTO_CBS", "Diferimento", 186, 2, 80);
    bdeCBSAliquotaEfetiva =
        edita(tbsCBS, "bdeCBSAliquotaEfetiva", "ALIQUOTA_EFETIVA_CBS", "Aliquota Efetiva", 276, 2, 80);
    bdeCBSValor = edita(tbsCBS, "bdeCBSValor", "VALOR_CBS", "Valor CBS", 6, 38, 90);
    cbkCBSValor = chave(tbsCBS, "cbkCBSValor", 98, 54);
    bdeCBSValorDiferimento =
        edita(tbsCBS, "bdeCBSValorDiferimento", "VALOR_DIFERIMENTO_CBS", "Valor Diferimento", 124, 38, 90);
    cbkCBSValorDiferimento = chave(tbsCBS, "cbkCBSValorDiferimento", 216, 54);

    // Leaving a value the user may type asks for the computation again.
    for (ui::DBEdit* e : {bdeIBSBaseCalculo, dbeIBSValorUF, dbeIBSValorDiferimento, bdeIBSMunValor,
                          bdeIBSMunValorDiferimento, bdeCBSValor, bdeCBSValorDiferimento})
        e->OnExit = [this](ui::Component*) {
            if (MainTable) CalculaIBSCBS();
        };
}

// ------------------------------------------------------------ the computation

bool TF_Nota_Entrada_Detalhe_Item_Novo::ValoresBaseIBSCBSAlterados() {
    db::Dataset& item = Item();
    // A row not stored yet has nothing to compare with: it is computed.
    if (item.State() == db::dsInsert) return true;
    for (const char* c : kColunasBaseIBSCBS) {
        const db::Field* f = item.FindField(c);
        if (!f) continue;
        const rtl::Variant novo = f->Value(), antigo = f->OldValue();
        if (novo.IsNullOrEmpty() && antigo.IsNullOrEmpty()) continue;
        // A value that comes or goes is a change.
        if (novo.IsNullOrEmpty() != antigo.IsNullOrEmpty()) return true;
        if (rtl::FormatFloat("0.0000", novo.AsFloat()) != rtl::FormatFloat("0.0000", antigo.AsFloat())) return true;
    }
    return false;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaIBSCBS() {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    // 1.
    if (!MainTable || Num(nota.FindField("IMPORTADA")) != 0 || !Editando(item) ||
        Texto(item.FindField("CODIGO_MATERIAL")).empty())
        return;
    auto poe = [&item](const char* c, double v) { item.FieldByName(c).SetAsFloat(v); };
    auto num = [&item](const char* c) { return Num(item.FindField(c)); };
    // 2: before the reform an item keeps no IBS/CBS.
    if (!vTributacaoIBSCBS) {
        if (Texto(item.FindField("CST_IBS_CBS")).empty()) return;
        item.FieldByName("CST_IBS_CBS").Clear();
        item.FieldByName("ID_CCLASSTRIB_IBS_CBS").Clear();
        for (const char* c :
             {"BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF",
              "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF", "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_IBS_UF",
              "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO",
              "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_IBS_MUN", "VALOR_IBS", "ALIQUOTA_CBS",
              "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS", "VALOR_CBS_DEVOLVIDO", "ALIQUOTA_REDUCAO_CBS",
              "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS", "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV", "ALIQUOTA_IBS_MUN_GOV",
              "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV", "VALOR_CBS_GOV"})
            poe(c, 0);
        return;
    }
    // 3.
    if (!ValoresBaseIBSCBSAlterados()) return;
    // 4: the parameters from the item and the header.
    TParametrosImposto p;
    p.UF_DESTINO = Texto(nota.FindField("UF_EMPRESA"));
    p.ModeloDocumento = Texto(nota.FindField("CODIGO_MODELO_DOCUMENTO"));
    p.ID_CIDADE = Num(nota.FindField("ID_CIDADE_ENTID_DEST"));
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->Q_Empresa->Active() && !F_Nota_Entrada_Novo->Q_Empresa->IsEmpty())
        p.ID_CNAE = rtl::StrToFloatDef(Texto(F_Nota_Entrada_Novo->Q_Empresa->FindField("CNAE")), 0);
    p.ID_CLASSIFICACAO_FISCAL = num("ID_CLASSIFICACAO_FISCAL");
    const double devolucao = Num(nota.FindField("DEVOLUCAO"));
    p.ID_CCLASSTRIB_IBS_CBS_DEV = devolucao == 1 ? 2 : 0;
    p.ID_ENTIDADE = Num(nota.FindField("ID_ENTIDADE"));
    const db::Field* emissao = nota.FindField("DATA_EMISSAO");
    p.DATA_EMISSAO = emissao && !emissao->IsNull() ? emissao->AsDateTime() : 0;
    if (devolucao != 0) {
        db::Query* bo = Nota().Q_BO;
        if (bo && bo->Active() && !bo->IsEmpty())
            if (const db::Field* d = bo->FindField("DATA_EMISSAO"); d && !d->IsNull()) p.DATA_EMISSAO = d->AsDateTime();
    }
    p.CALCULA_BASE_IBS_CBS = num("LIBERADO_BASE_CALCULO_IBS_CBS") == 0 ? 1 : 0;
    p.BASE_CALCULO_IBS_CBS = num("BASE_CALCULO_IBS_CBS");
    p.VALOR_TOTAL_PRODUTO = num("VALOR_MERCADORIA");
    p.VALOR_SERVICO = Num(nota.FindField("VALOR_SERVICO"));
    p.VALOR_FRETE = num("VALOR_FRETE");
    p.VALOR_SEGURO = Num(nota.FindField("VALOR_SEGURO"));
    p.VALOR_OUTRAS_DESPESAS = Num(nota.FindField("DESPESAS_ACESSORIAS"));
    p.VALOR_IS = 0;
    p.VALOR_IMPOSTO_IMP = num("VALOR_IMPOSTO_IMPORTACAO");
    p.VALOR_DESCONTO = num("VALOR_DESCONTO_ITEM");
    p.VALOR_PIS = num("VALOR_PIS_NFE");
    p.VALOR_COFINS = num("VALOR_COFINS_NFE");
    p.VALOR_ICMS = num("VALOR_ICMS_NFE");
    p.VALOR_ICMS_UF_DEST = num("DIFAL_VALOR_ICMS_DESTINO");
    p.VALOR_FCP = num("VALOR_FCP_ST");
    p.VALOR_FCP_UF_DEST = num("DIFAL_VALOR_COMBATE_POBREZA");
    p.VALOR_ICMS_MONO = num("VICMSMONORETEN");
    p.VALOR_ISSQN = num("VALOR_ISS");
    p.CALCULA_VALOR_IBS_UF = num("LIBERADO_VALOR_IBS_UF") == 0 ? 1 : 0;
    p.VALOR_IBS_UF = 0;
    p.CALCULA_VALOR_IBS_MUN = num("LIBERADO_VALOR_IBS_MUN") == 0 ? 1 : 0;
    p.VALOR_IBS_MUN = 0;
    p.ALIQUOTA_IBS_UF = num("ALIQUOTA_IBS_UF");
    p.ALIQUOTA_RED_IBS_UF = num("ALIQUOTA_REDUCAO_IBS_UF");
    p.PERC_DIFERIMENTO_IBS_UF = num("PERC_DIFERIMENTO_IBS_UF");
    p.ALIQUOTA_IBS_MUN = num("ALIQUOTA_IBS_MUN");
    p.ALIQUOTA_RED_IBS_MUN = num("ALIQUOTA_REDUCAO_IBS_MUN");
    p.PERC_DIFERIMENTO_IBS_MUN = num("PERC_DIFERIMENTO_IBS_MUN");
    p.ALIQUOTA_EFETIVA_IBS = num("ALIQUOTA_EFETIVA_IBS_UF") + num("ALIQUOTA_EFETIVA_IBS_MUN");
    p.ALIQUOTA_CBS = num("ALIQUOTA_CBS");
    p.ALIQUOTA_RED_CBS = num("ALIQUOTA_REDUCAO_CBS");
    p.PERC_DIFERIMENTO_CBS = num("PERC_DIFERIMENTO_CBS");
    p.ALIQUOTA_EFETIVA_CBS = num("ALIQUOTA_EFETIVA_CBS");
    TRetorno r;
    calculaIbsCbsItem(p, r);

    // 5: back into the item, but the values the user keeps.
    poe("BASE_CALCULO_IBS_CBS", r.BASE_CALCULO_IBS_CBS);
    if (r.CST_IBS_CBS.empty())
        item.FieldByName("CST_IBS_CBS").Clear();
    else
        item.FieldByName("CST_IBS_CBS").SetAsString(r.CST_IBS_CBS);
    if (db::Field* f = item.FindField("DESCRICAO_ST_IBSCBS"))
        f->SetValue(BuscaValorCampo("KORVA_FIS.SITUACAO_TRIBUTARIA_IBSCBS", "DESCRICAO", "CODIGO_SIT_TRIBUTARIA_IBSCBS",
                                    "", rtl::Variant(r.CST_IBS_CBS)));
    if (r.ID_CCLASSTRIB_IBS_CBS > 0) poe("ID_CCLASSTRIB_IBS_CBS", r.ID_CCLASSTRIB_IBS_CBS);
    if (db::Field* f = item.FindField("CCLASS_TRIB")) f->SetAsString(r.CCLASS_TRIB);
    if (db::Field* f = item.FindField("NOME_CCLASS_TRIB"))
        f->SetValue(BuscaValorCampo("KORVA_FIS.CCLASSTRIB", "NOME_CCLASS_TRIB", "ID_CCLASSTRIB", "",
                                    rtl::Variant(r.ID_CCLASSTRIB_IBS_CBS)));
    struct Esfera {
        ColunaRetorno aliquota, diferimento, devolvido, reducao, efetiva, valorDiferido, valor;
        const char* liberaDiferido;
        const char* liberaValor;
    };
    using R = TRetorno;
    const Esfera esferas[] = {
        {{"ALIQUOTA_IBS_UF", &R::ALIQUOTA_IBS_UF}, {"PERC_DIFERIMENTO_IBS_UF", &R::PERC_DIFERIMENTO_IBS_UF},
         {"VALOR_IBS_UF_DEVOLVIDO", &R::VALOR_IBS_UF_DEVOLVIDO}, {"ALIQUOTA_REDUCAO_IBS_UF", &R::ALIQUOTA_REDUCAO_IBS_UF},
         {"ALIQUOTA_EFETIVA_IBS_UF", &R::ALIQUOTA_EFETIVA_IBS_UF},
         {"VALOR_DIFERIMENTO_IBS_UF", &R::VALOR_DIFERIMENTO_IBS_UF}, {"VALOR_IBS_UF", &R::VALOR_IBS_UF},
         "LIBERADO_DIFERIMENTO_IBS_UF", "LIBERADO_VALOR_IBS_UF"},
        {{"ALIQUOTA_IBS_MUN", &R::ALIQUOTA_IBS_MUN}, {"PERC_DIFERIMENTO_IBS_MUN", &R::PERC_DIFERIMENTO_IBS_MUN},
         {"VALOR_IBS_MUN_DEVOLVIDO", &R::VALOR_IBS_MUN_DEVOLVIDO},
         {"ALIQUOTA_REDUCAO_IBS_MUN", &R::ALIQUOTA_REDUCAO_IBS_MUN},
         {"ALIQUOTA_EFETIVA_IBS_MUN", &R::ALIQUOTA_EFETIVA_IBS_MUN},
         {"VALOR_DIFERIMENTO_IBS_MUN", &R::VALOR_DIFERIMENTO_IBS_MUN}, {"VALOR_IBS_MUN", &R::VALOR_IBS_MUN},
         "LIBERADO_DIFERIMENTO_IBS_MUN", "LIBERADO_VALOR_IBS_MUN"},
        {{"ALIQUOTA_CBS", &R::ALIQUOTA_CBS}, {"PERC_DIFERIMENTO_CBS", &R::PERC_DIFERIMENTO_CBS},
         {"VALOR_CBS_DEVOLVIDO", &R::VALOR_CBS_DEVOLVIDO}, {"ALIQUOTA_REDUCAO_CBS", &R::ALIQUOTA_REDUCAO_CBS},
         {"ALIQUOTA_EFETIVA_CBS", &R::ALIQUOTA_EFETIVA_CBS}, {"VALOR_DIFERIMENTO_CBS", &R::VALOR_DIFERIMENTO_CBS},
         {"VALOR_CBS", &R::VALOR_CBS}, "LIBERADO_DIFERIMENTO_CBS", "LIBERADO_VALOR_CBS"},
    };
    for (const Esfera& e : esferas) {
        for (const ColunaRetorno* c : {&e.aliquota, &e.diferimento, &e.devolvido, &e.reducao, &e.efetiva})
            poe(c->coluna, r.*(c->membro));
        if (num(e.liberaDiferido) != 1) poe(e.valorDiferido.coluna, r.*(e.valorDiferido.membro));
        if (num(e.liberaValor) != 1) poe(e.valor.coluna, r.*(e.valor.membro));
    }
    if (num("LIBERADO_VALOR_IBS_UF") != 1 && num("LIBERADO_VALOR_IBS_MUN") != 1)
        poe("VALOR_IBS", r.VALOR_IBS);
    else
        poe("VALOR_IBS", num("VALOR_IBS_MUN") + num("VALOR_IBS_UF"));
    for (const ColunaRetorno& c : {ColunaRetorno{"ALIQUOTA_IBS_UF_GOV", &R::ALIQUOTA_IBS_UF_GOV},
                                   ColunaRetorno{"VALOR_IBS_UF_GOV", &R::VALOR_IBS_UF_GOV},
                                   ColunaRetorno{"ALIQUOTA_IBS_MUN_GOV", &R::ALIQUOTA_IBS_MUN_GOV},
                                   ColunaRetorno{"VALOR_IBS_MUN_GOV", &R::VALOR_IBS_MUN_GOV},
                                   ColunaRetorno{"ALIQUOTA_CBS_GOV", &R::ALIQUOTA_CBS_GOV},
                                   ColunaRetorno{"VALOR_CBS_GOV", &R::VALOR_CBS_GOV}})
        poe(c.coluna, r.*(c.membro));
}

}  // namespace korva
