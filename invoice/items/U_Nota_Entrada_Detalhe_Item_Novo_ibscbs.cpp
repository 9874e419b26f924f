// The item's IBS and CBS of the tax reform, tab " IBS/CBS ": the situation
// code and tax classification, the base, and per sphere (state, municipality,
// CBS) the rate, reduction, deferral, effective rate, value and deferral
// value. Each computed value has its unlock switch (the shared handler of
// _liberacao.cpp opens the edit it guards); the edits are disabled otherwise.
#include <string>

#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"

namespace korva {

using desenho::Cria;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaIBSCBS() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto edita = [this](ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                        int w) {
        ui::DBEdit* e = EditaCampo(pai, nome, campo, rotulo, l, t, w);
        e->Enabled = false;
        return e;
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
    lblDescIBSSitTributaria =
        desenho::Texto(this, tbsIBSCBS, "lblDescIBSSitTributaria", ds, "DESCRICAO_ST_IBSCBS", 74, 22, 210);
    bdeIBSClassifTributaria =
        edita(tbsIBSCBS, "bdeIBSClassifTributaria", "CCLASS_TRIB", "Classificação Tributária", 290, 4, 70);
    btnIBSClassifTributaria = busca(tbsIBSCBS, "btnIBSClassifTributaria", 362, 18);
    lblDescIBSClassifTributaria =
        desenho::Texto(this, tbsIBSCBS, "lblDescIBSClassifTributaria", ds, "NOME_CCLASS_TRIB", 388, 22, 270);
    bdeIBSBaseCalculo = edita(tbsIBSCBS, "bdeIBSBaseCalculo", "BASE_CALCULO_IBS_CBS", "Base Cálculo IBS/CBS", 6, 46, 90);
    cbkIBSBaseCalculo = ChaveLiberacao(tbsIBSCBS, "cbkIBSBaseCalculo", 98, 62);

    // One page per sphere.
    pgcIBS_CBS = Cria<ui::PageControl>(this, tbsIBSCBS, "pgcIBS_CBS", 124, 42, 540, 104);
    tbsIBS_UF = desenho::Aba(this, pgcIBS_CBS, "tbsIBS_UF", "IBS para a UF");
    tbsIBS_Mun = desenho::Aba(this, pgcIBS_CBS, "tbsIBS_Mun", "IBS para o Município");
    tbsCBS = desenho::Aba(this, pgcIBS_CBS, "tbsCBS", "CBS");
    // Each sphere's page alike: its rate, reduction, deferral and effective
    // rate, then its value and deferred value, each with its unlock switch.
    // The columns end in the sphere's suffix.
    struct Campo {
        ui::DBEdit** membro;
        const char* nome;
    };
    struct Chave {
        ui::CheckBox** membro;
        const char* nome;
    };
    struct Esfera {
        ui::TabSheet* aba;
        const char* sufixo;
        const char* rotuloAliquota;
        const char* rotuloValor;
        Campo aliquota, reducao, diferimento, efetiva, valor, valorDiferimento;
        Chave chaveValor, chaveDiferimento;
    };
    const Esfera esferas[] = {
        {tbsIBS_UF, "_IBS_UF", "Alíquota IBS UF", "Valor IBS UF", {&dbeIBSAliquotaUF, "dbeIBSAliquotaUF"},
         {&dbeIBSReducao, "dbeIBSReducao"}, {&dbeIBSDiferimento, "dbeIBSDiferimento"},
         {&dbeIBSAliquotaEfetiva, "dbeIBSAliquotaEfetiva"}, {&dbeIBSValorUF, "dbeIBSValorUF"},
         {&dbeIBSValorDiferimento, "dbeIBSValorDiferimento"}, {&cbkIBSValorUF, "cbkIBSValorUF"},
         {&cbkIBSValorDiferimento, "cbkIBSValorDiferimento"}},
        {tbsIBS_Mun, "_IBS_MUN", "Alíquota IBS Mun.", "Valor IBS Mun.", {&bdeIBSMunAliquota, "bdeIBSMunAliquota"},
         {&bdeIBSMunReducao, "bdeIBSMunReducao"}, {&bdeIBSMunDiferimento, "bdeIBSMunDiferimento"},
         {&bdeIBSMunAliquotaEfetiva, "bdeIBSMunAliquotaEfetiva"}, {&bdeIBSMunValor, "bdeIBSMunValor"},
         {&bdeIBSMunValorDiferimento, "bdeIBSMunValorDiferimento"}, {&cbkIBSMunValor, "cbkIBSMunValor"},
         {&cbkIBSMunValorDiferimento, "cbkIBSMunValorDiferimento"}},
        {tbsCBS, "_CBS", "Alíquota CBS", "Valor CBS", {&bdeCBSAliquota, "bdeCBSAliquota"},
         {&bdeCBSReducao, "bdeCBSReducao"}, {&bdeCBSDiferimento, "bdeCBSDiferimento"},
         {&bdeCBSAliquotaEfetiva, "bdeCBSAliquotaEfetiva"}, {&bdeCBSValor, "bdeCBSValor"},
         {&bdeCBSValorDiferimento, "bdeCBSValorDiferimento"}, {&cbkCBSValor, "cbkCBSValor"},
         {&cbkCBSValorDiferimento, "cbkCBSValorDiferimento"}},
    };
    for (const Esfera& e : esferas) {
        auto coluna = [&e](const char* raiz) { return std::string(raiz) + e.sufixo; };
        auto poe = [&](const Campo& c, const char* raiz, const char* rotulo, int l, int t, int w) {
            *c.membro = edita(e.aba, c.nome, coluna(raiz).c_str(), rotulo, l, t, w);
        };
        poe(e.aliquota, "ALIQUOTA", e.rotuloAliquota, 6, 2, 80);
        poe(e.reducao, "ALIQUOTA_REDUCAO", "Redução", 96, 2, 80);
        poe(e.diferimento, "PERC_DIFERIMENTO", "Diferimento", 186, 2, 80);
        poe(e.efetiva, "ALIQUOTA_EFETIVA", "Aliquota Efetiva", 276, 2, 80);
        poe(e.valor, "VALOR", e.rotuloValor, 6, 38, 90);
        *e.chaveValor.membro = ChaveLiberacao(e.aba, e.chaveValor.nome, 98, 54);
        poe(e.valorDiferimento, "VALOR_DIFERIMENTO", "Valor Diferimento", 124, 38, 90);
        *e.chaveDiferimento.membro = ChaveLiberacao(e.aba, e.chaveDiferimento.nome, 216, 54);
    }
}

}  // namespace korva
