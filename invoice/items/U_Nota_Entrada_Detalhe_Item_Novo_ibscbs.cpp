// The item's IBS and CBS of the tax reform, tab " IBS/CBS ": the situation
// code and tax classification, the base, and per sphere (state, municipality,
// CBS) the rate, reduction, deferral, effective rate, value and deferral
// value. Each computed value has its unlock switch (the shared handler of
// _liberacao.cpp opens the edit it guards); the edits are disabled otherwise.
#include "frame/forms/U_Desenho.h"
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
    dbeIBSAliquotaUF = edita(tbsIBS_UF, "dbeIBSAliquotaUF", "ALIQUOTA_IBS_UF", "Alíquota IBS UF", 6, 2, 80);
    dbeIBSReducao = edita(tbsIBS_UF, "dbeIBSReducao", "ALIQUOTA_REDUCAO_IBS_UF", "Redução", 96, 2, 80);
    dbeIBSDiferimento = edita(tbsIBS_UF, "dbeIBSDiferimento", "PERC_DIFERIMENTO_IBS_UF", "Diferimento", 186, 2, 80);
    dbeIBSAliquotaEfetiva =
        edita(tbsIBS_UF, "dbeIBSAliquotaEfetiva", "ALIQUOTA_EFETIVA_IBS_UF", "Aliquota Efetiva", 276, 2, 80);
    dbeIBSValorUF = edita(tbsIBS_UF, "dbeIBSValorUF", "VALOR_IBS_UF", "Valor IBS UF", 6, 38, 90);
    cbkIBSValorUF = ChaveLiberacao(tbsIBS_UF, "cbkIBSValorUF", 98, 54);
    dbeIBSValorDiferimento =
        edita(tbsIBS_UF, "dbeIBSValorDiferimento", "VALOR_DIFERIMENTO_IBS_UF", "Valor Diferimento", 124, 38, 90);
    cbkIBSValorDiferimento = ChaveLiberacao(tbsIBS_UF, "cbkIBSValorDiferimento", 216, 54);

    bdeIBSMunAliquota = edita(tbsIBS_Mun, "bdeIBSMunAliquota", "ALIQUOTA_IBS_MUN", "Alíquota IBS Mun.", 6, 2, 80);
    bdeIBSMunReducao = edita(tbsIBS_Mun, "bdeIBSMunReducao", "ALIQUOTA_REDUCAO_IBS_MUN", "Redução", 96, 2, 80);
    bdeIBSMunDiferimento =
        edita(tbsIBS_Mun, "bdeIBSMunDiferimento", "PERC_DIFERIMENTO_IBS_MUN", "Diferimento", 186, 2, 80);
    bdeIBSMunAliquotaEfetiva =
        edita(tbsIBS_Mun, "bdeIBSMunAliquotaEfetiva", "ALIQUOTA_EFETIVA_IBS_MUN", "Aliquota Efetiva", 276, 2, 80);
    bdeIBSMunValor = edita(tbsIBS_Mun, "bdeIBSMunValor", "VALOR_IBS_MUN", "Valor IBS Mun.", 6, 38, 90);
    cbkIBSMunValor = ChaveLiberacao(tbsIBS_Mun, "cbkIBSMunValor", 98, 54);
    bdeIBSMunValorDiferimento =
        edita(tbsIBS_Mun, "bdeIBSMunValorDiferimento", "VALOR_DIFERIMENTO_IBS_MUN", "Valor Diferimento", 124, 38, 90);
    cbkIBSMunValorDiferimento = ChaveLiberacao(tbsIBS_Mun, "cbkIBSMunValorDiferimento", 216, 54);

    bdeCBSAliquota = edita(tbsCBS, "bdeCBSAliquota", "ALIQUOTA_CBS", "Alíquota CBS", 6, 2, 80);
    bdeCBSReducao = edita(tbsCBS, "bdeCBSReducao", "ALIQUOTA_REDUCAO_CBS", "Redução", 96, 2, 80);
    bdeCBSDiferimento = edita(tbsCBS, "bdeCBSDiferimento", "PERC_DIFERIMENTO_CBS", "Diferimento", 186, 2, 80);
    bdeCBSAliquotaEfetiva =
        edita(tbsCBS, "bdeCBSAliquotaEfetiva", "ALIQUOTA_EFETIVA_CBS", "Aliquota Efetiva", 276, 2, 80);
    bdeCBSValor = edita(tbsCBS, "bdeCBSValor", "VALOR_CBS", "Valor CBS", 6, 38, 90);
    cbkCBSValor = ChaveLiberacao(tbsCBS, "cbkCBSValor", 98, 54);
    bdeCBSValorDiferimento =
        edita(tbsCBS, "bdeCBSValorDiferimento", "VALOR_DIFERIMENTO_CBS", "Valor Diferimento", 124, 38, 90);
    cbkCBSValorDiferimento = ChaveLiberacao(tbsCBS, "cbkCBSValorDiferimento", 216, 54);
}

}  // namespace korva
