// The item editor's tax area: the CFOP of group "Tributação", the tabs of
// PageControl4 with their edits and search buttons, and the rules button.
// The handlers of these edits live with their concerns (_regras.cpp and the
// tax files that follow it).
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"

namespace korva {

using desenho::Cria;
using desenho::Rotulo;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaImpostos() {
    db::DataSource* ds = Nota().DS_Item_Entrada;

    // Group "Tributação": the CFOP, its search and description; the rules button.
    DBEdit18 = EditaCampo(GroupBox1, "DBEdit18", "CODIGO_NATUREZA_OPERACAO", "CFOP", 8, 14, 60);
    b_cfop = desenho::Botao(this, GroupBox1, "b_cfop", "...", "", 70, 28, 22, 22);
    DBText18 = desenho::Texto(this, GroupBox1, "DBText18", ds, "DESCRICAO_NATUREZA_OPERACAO", 260, 32, 330);
    cbNaoConsideraDesconto->Left = 96;
    btnVisualizaRegrasImpostos = Cria<ui::SpeedButton>(this, GroupBox1, "btnVisualizaRegrasImpostos", 600, 26, 80, 22);
    btnVisualizaRegrasImpostos->Caption = "Regras";
    btnVisualizaRegrasImpostos->Hint = "Visualizar Regras de Impostos";
    btnVisualizaRegrasImpostos->ShowHint = true;
    btnVisualizaRegrasImpostos->Visible = false;

    // ICMS.
    DBEdit20 = EditaCampo(TabSheet10, "DBEdit20", "CODIGO_SITUACAO_TRIBUTARIA", "CST", 6, 4, 50);
    b_STributaria = desenho::Botao(this, TabSheet10, "b_STributaria", "...", "", 58, 18, 22, 22);
    DBText20 = desenho::Texto(this, TabSheet10, "DBText20", ds, "DESCRICAO_SITUACAO_TRIBUTARIA", 84, 22, 190);
    // The base and the value each with its unlock switch beside it.
    DBEdit43 = EditaCampo(TabSheet10, "DBEdit43", "BASE_CALCULO_ICMS", "Base Cálculo", 6, 46, 75);
    DBEdit4 = EditaCampo(TabSheet10, "DBEdit4", "ICMS", "Alíquota", 104, 46, 50);
    DBEdit16 = EditaCampo(TabSheet10, "DBEdit16", "REDUCAO_ICMS", "% Redução", 158, 46, 55);
    edtIcmsDiferido = EditaCampo(TabSheet10, "edtIcmsDiferido", "ICMS_DIFERIDO", "% Diferimento", 217, 46, 62);
    Edt_ValorIcmsDestacadoNfe = EditaCampo(TabSheet10, "Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE",
                                           "ICMS Destacado Nota", 293, 46, 80);
    // Clear of the wider "ICMS Destacado Nota" caption.
    DBEdit44 = EditaCampo(TabSheet10, "DBEdit44", "VALOR_ICMS_NFE", "Valor Imposto", 405, 46, 70);
    const char* imposto = "Alterar o valor do imposto";
    chkLiberadaBaseICMS = ChaveLiberacao(TabSheet10, "chkLiberadaBaseICMS", 83, 62, "Alterar a base de cálculo");
    chkLiberadoICMS = ChaveLiberacao(TabSheet10, "chkLiberadoICMS", 477, 62, imposto);
    // The base taken from the official unit-value list: shown for the categories of return bulletins, never typed.
    ckbBaseICMSPauta = desenho::Marca(this, GroupBox1, "ckbBaseICMSPauta", "Base ICMS Calculada com Pauta", ds,
                                      "MODALIDADE_ICMS", 380, 10, 220);
    ckbBaseICMSPauta->ReadOnly = true;
    ckbBaseICMSPauta->Visible = false;
    ckbBaseICMSPauta->OnClick = [this](ui::Component* s) { dbCheckImprimeObsLivrosClick(s); };

    // ICMS ST.
    GBAproveitamentoCreditoICMSST = Cria<ui::GroupBox>(this, TSICMSST, "GBAproveitamentoCreditoICMSST", 370, 0, 150, 96);
    GBAproveitamentoCreditoICMSST->Caption = "Aproveitamento de Crédito";
    DbEdtBaseCalculoAproveitamentoICMSST =
        EditaCampo(GBAproveitamentoCreditoICMSST, "DbEdtBaseCalculoAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST",
                   "Base", 6, 12, 64);
    DbEdtValorAproveitamentoICMSST = EditaCampo(GBAproveitamentoCreditoICMSST, "DbEdtValorAproveitamentoICMSST",
                                                "VALOR_ICMS_ST", "Valor", 76, 12, 64);
    GBSemAproveitamentoCreditoICMSST =
        Cria<ui::GroupBox>(this, TSICMSST, "GBSemAproveitamentoCreditoICMSST", 6, 46, 360, 50);
    GBSemAproveitamentoCreditoICMSST->Caption = "Sem Aproveitamento de Crédito";
    DbEdtBaseCalculoSAproveitamentoICMSST =
        EditaCampo(GBSemAproveitamentoCreditoICMSST, "DbEdtBaseCalculoSAproveitamentoICMSST",
                   "BASE_CALCULO_ICMS_ST_RETIDO", nullptr, 6, 2, 80);
    DbEdtAliquotaSAproveitamentoICMSST =
        EditaCampo(GBSemAproveitamentoCreditoICMSST, "DbEdtAliquotaSAproveitamentoICMSST", "ALIQUOTA_ICMS_ST_RETIDO",
                   nullptr, 92, 2, 60);
    DbEdtAliquotaRedSAproveitamentoICMSST =
        EditaCampo(GBSemAproveitamentoCreditoICMSST, "DbEdtAliquotaRedSAproveitamentoICMSST",
                   "ALIQUOTA_RED_ICMS_ST_RETIDO", nullptr, 158, 2, 60);
    DbEdtValorSAproveitamentoICMSST = EditaCampo(GBSemAproveitamentoCreditoICMSST, "DbEdtValorSAproveitamentoICMSST",
                                                 "VALOR_ICMS_ST_RETIDO", nullptr, 224, 2, 80);
    DbEdtAliquotaAproveitamentoICMSST =
        EditaCampo(TSICMSST, "DbEdtAliquotaAproveitamentoICMSST", "ALIQUOTA_ICMS_ST", "ST MVA", 6, 4, 70);
    DbEdtAliquotaRedAproveitamentoICMSST = EditaCampo(TSICMSST, "DbEdtAliquotaRedAproveitamentoICMSST",
                                                      "ALIQUOTA_REDUCAO_ICMS_ST", "ST Redução", 82, 4, 70);
    Rotulo(this, TSICMSST, "lblDBLCBFormatoICMSST", "Formato ICMS ST Retido", 158, 4);
    DBLCBFormatoICMSST = desenho::Ligado<ui::DBLookupComboBox>(this, TSICMSST, "DBLCBFormatoICMSST", ds,
                                                               "FORMATO_ICMS_ST_RETIDO", 158, 18, 200, 21);

    // FCP ST.
    Edt_BaseFCPST = EditaCampo(Tab_FCP, "Edt_BaseFCPST", "BASE_CALCULO_FCP_ST", "Base FCP ST", 6, 4, 90);
    Edt_AliquotaFCPST = EditaCampo(Tab_FCP, "Edt_AliquotaFCPST", "ALIQUOTA_CALCULO_FCP_ST", "% FCP ST", 102, 4, 60);
    Edt_ValorFCPST = EditaCampo(Tab_FCP, "Edt_ValorFCPST", "VALOR_FCP_ST", "Valor FCP ST", 168, 4, 90);
    Edt_BaseFCPSTRet =
        EditaCampo(Tab_FCP, "Edt_BaseFCPSTRet", "BASE_CALCULO_FCP_ST_RET", "Base FCP ST Retido", 6, 46, 90);
    Edt_AliquotaFCPSTRet =
        EditaCampo(Tab_FCP, "Edt_AliquotaFCPSTRet", "ALIQUOTA_CALCULO_FCP_ST_RET", "% FCP ST Retido", 102, 46, 60);
    Edt_ValorFCPSTRet =
        EditaCampo(Tab_FCP, "Edt_ValorFCPSTRet", "VALOR_FCP_ST_RET", "Valor FCP ST Retido", 168, 46, 90);

    // IPI.
    DBEdit38 = EditaCampo(TabSheet12, "DBEdit38", "SITUACAO_TRIBUTARIA_IPI", "Sit. Tributária", 6, 4, 50);
    SpeedButton11 = desenho::Botao(this, TabSheet12, "SpeedButton11", "...", "", 58, 18, 22, 22);
    DBText13 = desenho::Texto(this, TabSheet12, "DBText13", ds, "DESCRICAO_SITUACAO_IPI", 84, 22, 300);
    DBEdit5 = EditaCampo(TabSheet12, "DBEdit5", "IPI", "%", 6, 46, 60);
    DBEdit47 = EditaCampo(TabSheet12, "DBEdit47", "BASE_CALCULO_IPI", "Base Cálculo", 72, 46, 90);
    DBEdit48 = EditaCampo(TabSheet12, "DBEdit48", "VALOR_IPI_NFE", "Valor Imposto", 168, 46, 90);
    chkLiberadoIPI = ChaveLiberacao(TabSheet12, "chkLiberadoIPI", 260, 64, imposto);

    // PIS/COFINS: the one CST of both taxes, the credit base and type of the
    // CFOP, then bases, rates and values in one row.
    DBEdit51 = EditaCampo(TabSheet13, "DBEdit51", "SITUACAO_TRIBUTARIA_PIS", "Situação Tributária", 6, 4, 40);
    b_sit_pis_cofins = desenho::Botao(this, TabSheet13, "b_sit_pis_cofins", "...", "", 48, 18, 22, 22);
    DBText16 = desenho::Texto(this, TabSheet13, "DBText16", ds, "DESCRICAO_SITUACAO_PIS_COFINS", 74, 22, 580);
    DBEdit49 = EditaCampo(TabSheet13, "DBEdit49", "CODIGO_BASE_CREDITO", "Base de Crédito", 6, 46, 40);
    b_base_credito = desenho::Botao(this, TabSheet13, "b_base_credito", "...", "", 48, 60, 22, 22);
    DBText14 = desenho::Texto(this, TabSheet13, "DBText14", ds, "DESCRICAO_BASE_CREDITO", 74, 64, 250);
    DBEdit50 = EditaCampo(TabSheet13, "DBEdit50", "CODIGO_TIPO_CREDITO", "Tipo de Crédito", 330, 46, 40);
    b_tipo_credito = desenho::Botao(this, TabSheet13, "b_tipo_credito", "...", "", 372, 60, 22, 22);
    DBText15 = desenho::Texto(this, TabSheet13, "DBText15", ds, "DESCRICAO_TIPO_CREDITO", 398, 64, 260);
    DBEdit52 = EditaCampo(TabSheet13, "DBEdit52", "BASE_CALCULO_PIS", "Base Cálculo Pis", 6, 88, 80);
    DBEdit53 = EditaCampo(TabSheet13, "DBEdit53", "ALIQUOTA_PERCENTUAL_PIS", "Alíquota PIS", 92, 88, 58);
    Edt_BaseCalculoCofins =
        EditaCampo(TabSheet13, "Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS", "Base Cálculo COFINS", 158, 88, 95);
    DBEdit54 = EditaCampo(TabSheet13, "DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS", "Alíquota COFINS", 267, 88, 75);
    DBEdit55 = EditaCampo(TabSheet13, "DBEdit55", "CREDITO_PRESUMIDO_PIS_COFINS", "Crédito Presumido", 352, 88, 80);
    DBEdit56 = EditaCampo(TabSheet13, "DBEdit56", "VALOR_PIS_NFE", "Valor PIS", 446, 88, 78);
    chkLiberadoPIS = ChaveLiberacao(TabSheet13, "chkLiberadoPIS", 526, 104, imposto);
    DBEdit57 = EditaCampo(TabSheet13, "DBEdit57", "VALOR_COFINS_NFE", "Valor COFINS", 548, 88, 78);
    chkLiberadoCOFINS = ChaveLiberacao(TabSheet13, "chkLiberadoCOFINS", 628, 104, imposto);

    // ISS.
    DBEdit58 = EditaCampo(TabSheet14, "DBEdit58", "BASE_CALCULO_ISS", "Base de Cálculo", 6, 4, 90);
    DBEdit59 = EditaCampo(TabSheet14, "DBEdit59", "ALIQUOTA_ISS", "Alíquota ISS", 102, 4, 60);
    DBEdit60 = EditaCampo(TabSheet14, "DBEdit60", "VALOR_ISS", "Valor ISS", 168, 4, 90);
    chkLiberadoISS = ChaveLiberacao(TabSheet14, "chkLiberadoISS", 260, 20, imposto);

    // The desoneration edits of the ICMS tab, the differential group and the
    // tab "DIFAL", the tab " IBS/CBS ".
    CriaDesoneracao();
    CriaDifal();

    // IVA.
    DBEditRubro = EditaCampo(TabIVA, "DBEditRubro", "CODIGO_SITUACAO_TRIBUTARIA", "Rubro", 6, 4, 50);
    B_Rubro = desenho::Botao(this, TabIVA, "B_Rubro", "...", "", 58, 18, 22, 22);
    DBEditInciso = EditaCampo(TabIVA, "DBEditInciso", "IVA_INCISO", "Inciso", 90, 4, 60);
    DBEditCasilla = EditaCampo(TabIVA, "DBEditCasilla", "IVA_CAIXA", "Casilla", 156, 4, 60);
    DBEditBaseIVA = EditaCampo(TabIVA, "DBEditBaseIVA", "BASE_CALCULO_ICMS", "Base IVA", 6, 46, 90);
    DBEditAliquotaIVA = EditaCampo(TabIVA, "DBEditAliquotaIVA", "ICMS", "Alíquota IVA", 102, 46, 60);
    DBEditImpostoIVA = EditaCampo(TabIVA, "DBEditImpostoIVA", "VALOR_ICMS_NFE", "Imposto IVA", 168, 46, 90);

    CriaIBSCBS();

    // The purchase unit the server proposes for the material.
    F_UNIDADE_COMPRA = std::make_unique<db::StoredProc>("Data_Base");
    F_UNIDADE_COMPRA->Name = "F_UNIDADE_COMPRA";
    F_UNIDADE_COMPRA->StoredProcName = "KORVA_MAT.F_UNIDADE_COMPRA";
    F_UNIDADE_COMPRA->Params.CreateParam(db::FieldType::String, "Result", db::ParamDir::Result);
    F_UNIDADE_COMPRA->Params.CreateParam(db::FieldType::Float, "SEQUENCIAL_NOTA_ENTRADA#", db::ParamDir::Input);
    F_UNIDADE_COMPRA->Params.CreateParam(db::FieldType::Float, "CODIGO_MATERIAL#", db::ParamDir::Input);

    regrasImposto_ = std::make_unique<TF_Nota_Entrada_Detalhe_Item_RegrasImposto>(nullptr);
    F_Nota_Entrada_Detalhe_Item_RegrasImposto = regrasImposto_.get();

    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    btnVisualizaRegrasImpostos->OnClick = [this](ui::Component* s) { btnVisualizaRegrasImpostosClick(s); };
}

}  // namespace korva
