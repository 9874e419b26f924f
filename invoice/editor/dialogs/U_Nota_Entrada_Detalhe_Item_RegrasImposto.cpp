// The applied-rules viewer: three queries, each reading one rule by its key
// with its codes decoded, and three read-only vertical grids over them.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include <span>
#include <string>

#include "frame/forms/U_Desenho.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_RegrasImposto* F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;

using desenho::Cria;

namespace {

// A row of a grid: the field and its caption; hidden rows carry the codes
// behind the decoded ones.
struct Linha {
    const char* campo;
    const char* titulo;
    bool visivel = true;
};

const char* const kSqlICMS =
    "SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_ICMS, I.SEQUENCIAL_CATEGORIA_ENTRADA,\n"
    "       C.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, I.UF_ORIGEM, I.UF_DESTINO, I.NATUREZA_ESTABELECIMENTO,\n"
    "       DECODE(I.NATUREZA_ESTABELECIMENTO, 1, 'Distribuidor', 2, 'Fabricante', 3, 'Operador Logístico',\n"
    "              4, 'Importador', NULL) DESCRICAO_NATUREZA,\n"
    "       I.ENQUADRAMENTO_ESTABELECIMENTO,\n"
    "       DECODE(I.ENQUADRAMENTO_ESTABELECIMENTO, 1, 'Consumidor', 2, 'Simples Nacional', NULL)\n"
    "              DESCRICAO_ENQUADRAMENTO,\n"
    "       I.ID_CLASSIFICACAO_FISCAL, F.CODIGO_NCM, I.DATA_INICIAL, I.DATA_FINAL, I.CODIGO_NATUREZA_OPERACAO,\n"
    "       I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA, I.ALIQUOTA_REDUCAO, I.PERC_ST_INTERNO, I.PERC_ST_MVA,\n"
    "       I.PERC_ST_REDUCAO, I.ALIQUOTA_DIFERIMENTO, I.USUARIO_CRIACAO, I.DATA_CRIACAO, I.USUARIO_ALTERACAO,\n"
    "       I.DATA_ALTERACAO, I.ALIQUOTA_ORIGEM, I.ALIQUOTA_ICMS_INTERNO, I.ALIQUOTA_DIFERENCIAL,\n"
    "       I.DIFAL_FORMA_CALCULO,\n"
    "       DECODE(I.DIFAL_FORMA_CALCULO, 'D', 'Base Dupla (Por Dentro)', 'Base Única (Por Fora)')\n"
    "              DESCRICAO_FORMA_CALCULO,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA S\n"
    "                          WHERE S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA\n"
    "                            AND S.TRIBUTACAO_MONOFASICA = 1) THEN 'Sim' ELSE 'Não' END MONOFASICO,\n"
    "       NVL(I.MOTIVO_REDUCAO_AD_REM, 9) MOTIVO_REDUCAO_AD_REM,\n"
    "       DECODE(NVL(I.MOTIVO_REDUCAO_AD_REM, 9), 9, 'Outros', 'Transporte coletivo de passageiros')\n"
    "              DESCRICAO_MOTIVO_REDUCAO_AD_REM,\n"
    "       NVL(I.ALIQUOTA_DESTINO, 0) ALIQUOTA_DESTINO,\n"
    "       NVL(I.ALIQUOTA_AD_REM_ICMS_RET_ANT, 0) ALIQUOTA_AD_REM_ICMS_RET_ANT\n"
    "  FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS I\n";

const char* const kSqlIPI =
    "SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_IPI, I.SEQUENCIAL_CATEGORIA_ENTRADA,\n"
    "       C.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, I.ID_ENTIDADE, FO.CGC, FO.RAZAO_SOCIAL,\n"
    "       I.ID_CLASSIFICACAO_FISCAL, F.CODIGO_NCM, I.DATA_INICIAL, I.DATA_FINAL,\n"
    "       I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA, I.USUARIO_CRIACAO, I.DATA_CRIACAO, I.USUARIO_ALTERACAO,\n"
    "       I.DATA_ALTERACAO\n"
    "  FROM KORVA_FIS.PARAMETRO_IMP_ENT_IPI I\n";

const char* const kSqlPISCOFINS =
    "SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_PISCOFINS, I.SEQUENCIAL_CATEGORIA_ENTRADA,\n"
    "       C.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, I.ID_ENTIDADE, FO.CGC, FO.RAZAO_SOCIAL,\n"
    "       I.ENQUADRAMENTO_ESTABELECIMENTO,\n"
    "       DECODE(I.ENQUADRAMENTO_ESTABELECIMENTO, 1, 'Pessoa Jurídica', 2, 'Pessoa Física',\n"
    "              3, 'Consumidor Final', NULL) DESCRICAO_ENQUADRAMENTO,\n"
    "       I.ID_CLASSIFICACAO_FISCAL, F.CODIGO_NCM, I.DATA_INICIAL, I.DATA_FINAL, I.CODIGO_BASE_CREDITO,\n"
    "       I.CODIGO_TIPO_CREDITO, I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA_PIS, I.ALIQUOTA_COFINS,\n"
    "       I.CREDITO_PRESUMIDO, I.USUARIO_CRIACAO, I.DATA_CRIACAO, I.USUARIO_ALTERACAO, I.DATA_ALTERACAO\n"
    "  FROM KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS I\n";

// The rule's category and classification (and, for the supplier-bound
// taxes, the supplier) joined to the rule read by its key.
std::string Comando(const char* selecao, const char* chave, bool fornecedor) {
    std::string sql = selecao;
    sql += " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
           "         ON C.SEQUENCIAL_CATEGORIA_ENTRADA = I.SEQUENCIAL_CATEGORIA_ENTRADA\n";
    if (fornecedor) sql += "  LEFT JOIN KORVA_MAT.FORNECEDOR FO ON FO.ID_ENTIDADE = I.ID_ENTIDADE\n";
    sql += "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL F ON F.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL\n";
    return sql + " WHERE I." + chave + " = :" + chave;
}

// The rows every kind of rule shows: its category, its supplier (IPI and
// PIS/COFINS), its NCM with the period it holds, who made and changed it.
const Linha kCategoria[] = {
    {"SEQUENCIAL_CATEGORIA_ENTRADA", "Código Categoria"},
    {"DESCRICAO_CATEGORIA_ENTRADA", "Categoria"},
};
const Linha kFornecedor[] = {
    {"ID_ENTIDADE", "Fornecedor"},
    {"CGC", "CNPJ"},
    {"RAZAO_SOCIAL", "Razão Social"},
};
const Linha kNcmVigencia[] = {
    {"ID_CLASSIFICACAO_FISCAL", "", false},
    {"CODIGO_NCM", "NCM"},
    {"DATA_INICIAL", "Data Inicial"},
    {"DATA_FINAL", "Data Final"},
};
const Linha kAuditoria[] = {
    {"USUARIO_CRIACAO", "Usuário Criação"},
    {"DATA_CRIACAO", "Data Criação"},
    {"USUARIO_ALTERACAO", "Usuário Alteração"},
    {"DATA_ALTERACAO", "Data Alteração"},
};

const Linha kRegraICMS[] = {
    {"SELECIONADO", "", false},
    {"ID_PARAMETRO_IMP_ENT_ICMS", "Código Regra"},
};
const Linha kOrigemICMS[] = {
    {"UF_ORIGEM", "UF Origem"},
    {"UF_DESTINO", "UF Destino"},
    {"NATUREZA_ESTABELECIMENTO", "", false},
    {"DESCRICAO_NATUREZA", "Natureza"},
    {"ENQUADRAMENTO_ESTABELECIMENTO", "", false},
    {"DESCRICAO_ENQUADRAMENTO", "Enquadramento"},
};
const Linha kValoresICMS[] = {
    {"CODIGO_NATUREZA_OPERACAO", "CFOP"},
    {"CODIGO_SITUACAO_TRIBUTARIA", "CST"},
    {"ALIQUOTA", "Alíquota"},
    {"ALIQUOTA_REDUCAO", "Redução"},
    {"PERC_ST_INTERNO", "ST Interna"},
    {"PERC_ST_MVA", "ST MVA"},
    {"PERC_ST_REDUCAO", "ST Redução"},
    {"ALIQUOTA_DIFERIMENTO", "Alíquota Diferimento"},
};
const Linha kDiferencialICMS[] = {
    {"ALIQUOTA_ORIGEM", "Alíquota Origem"},
    {"ALIQUOTA_ICMS_INTERNO", "Alíq. ICMS Interno"},
    {"ALIQUOTA_DIFERENCIAL", "Alíquota Diferencial"},
    {"DIFAL_FORMA_CALCULO", "", false},
    {"DESCRICAO_FORMA_CALCULO", "Forma Cálculo"},
    {"MONOFASICO", "Monofásico"},
    {"MOTIVO_REDUCAO_AD_REM", "", false},
    {"DESCRICAO_MOTIVO_REDUCAO_AD_REM", "Motivo Redução ad rem"},
    {"ALIQUOTA_DESTINO", "Percentual Destino"},
    {"ALIQUOTA_AD_REM_ICMS_RET_ANT", "Alíq.ad rem ICMS Retido Ant."},
};
const std::initializer_list<std::span<const Linha>> kLinhasICMS = {
    kRegraICMS, kCategoria, kOrigemICMS, kNcmVigencia, kValoresICMS, kAuditoria, kDiferencialICMS};

const Linha kRegraIPI[] = {
    {"SELECIONADO", "", false},
    {"ID_PARAMETRO_IMP_ENT_IPI", "Código Regra"},
};
const Linha kValoresIPI[] = {
    {"CODIGO_SITUACAO_TRIBUTARIA", "CST"},
    {"ALIQUOTA", "Alíquota"},
};
const std::initializer_list<std::span<const Linha>> kLinhasIPI = {kRegraIPI,    kCategoria, kFornecedor,
                                                                  kNcmVigencia, kValoresIPI, kAuditoria};

const Linha kRegraPISCOFINS[] = {
    {"SELECIONADO", "", false},
    {"ID_PARAMETRO_IMP_ENT_PISCOFINS", "Código Regra"},
};
const Linha kEnquadramentoPISCOFINS[] = {
    {"ENQUADRAMENTO_ESTABELECIMENTO", "", false},
    {"DESCRICAO_ENQUADRAMENTO", "Enquadramento"},
};
const Linha kValoresPISCOFINS[] = {
    {"CODIGO_BASE_CREDITO", "Base de Crédito"},
    {"CODIGO_TIPO_CREDITO", "Tipo de Crédito"},
    {"CODIGO_SITUACAO_TRIBUTARIA", "CST"},
    {"ALIQUOTA_PIS", "Alíquota PIS"},
    {"ALIQUOTA_COFINS", "Alíquota COFINS"},
    {"CREDITO_PRESUMIDO", "Crédito Presumido"},
};
const std::initializer_list<std::span<const Linha>> kLinhasPISCOFINS = {
    kRegraPISCOFINS, kCategoria, kFornecedor, kEnquadramentoPISCOFINS, kNcmVigencia, kValoresPISCOFINS, kAuditoria};

// The rate columns shown with two decimals.
const std::initializer_list<const char*> kTaxasICMS = {
    "ALIQUOTA", "ALIQUOTA_REDUCAO", "PERC_ST_INTERNO", "PERC_ST_MVA", "PERC_ST_REDUCAO", "ALIQUOTA_DIFERIMENTO",
    "ALIQUOTA_DIFERENCIAL", "ALIQUOTA_ORIGEM", "ALIQUOTA_ICMS_INTERNO"};
const std::initializer_list<const char*> kTaxasIPI = {"ALIQUOTA"};
const std::initializer_list<const char*> kTaxasPISCOFINS = {"ALIQUOTA_PIS", "ALIQUOTA_COFINS", "CREDITO_PRESUMIDO"};

void Linhas(ui::DBVerticalGrid* grade, std::initializer_list<std::span<const Linha>> partes) {
    for (std::span<const Linha> parte : partes)
        for (const Linha& l : parte) grade->AddRow(l.campo, l.titulo, l.visivel);
}

// Closes the query, binds its key and opens it again; the dates with their
// time, the rates with two decimals.
void Reabre(db::Query& q, const char* chave, double valor, std::initializer_list<const char*> taxas) {
    q.Close();
    if (valor > 0)
        q.ParamByName(chave).SetAsFloat(valor);
    else
        q.ParamByName(chave).Clear();
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i)
        if (q.Fields(i).DataType() == db::FieldType::Date || q.Fields(i).DataType() == db::FieldType::DateTime)
            q.Fields(i).DisplayFormat = "dd/mm/yyyy hh:mm";
    for (const char* t : taxas)
        if (db::Field* f = q.FindField(t)) f->DisplayFormat = "#,0.00";
}

}  // namespace

TF_Nota_Entrada_Detalhe_Item_RegrasImposto::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(ui::Component* owner)
    : TF_Single_Form5(owner) {
    Name = "F_Nota_Entrada_Detalhe_Item_RegrasImposto";
    Caption = "Regras de Impostos de Entrada";
    Position = ui::FormPosition::poScreenCenter;
    SetBounds(0, 0, 1000, 640);
    B_Sair->Hint = "Fechar a janela";
    B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };

    auto consulta = [](const char* nome, const char* selecao, const char* chave, bool fornecedor) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->Name = nome;
        q->SQL.SetText(Comando(selecao, chave, fornecedor));
        return q;
    };
    Q_ICMS = consulta("Q_ICMS", kSqlICMS, "ID_PARAMETRO_IMP_ENT_ICMS", false);
    Q_IPI = consulta("Q_IPI", kSqlIPI, "ID_PARAMETRO_IMP_ENT_IPI", true);
    Q_PISCOFINS = consulta("Q_PISCOFINS", kSqlPISCOFINS, "ID_PARAMETRO_IMP_ENT_PISCOFINS", true);
    DS_ICMS = std::make_unique<db::DataSource>(Q_ICMS.get());
    DS_IPI = std::make_unique<db::DataSource>(Q_IPI.get());
    DS_PISCOFINS = std::make_unique<db::DataSource>(Q_PISCOFINS.get());

    auto grupo = [this](const char* nome, const char* titulo, int l, int w) {
        auto* g = Cria<ui::GroupBox>(this, this, nome, l, 44, w, 580);
        g->Caption = titulo;
        g->Align = ui::Align::alLeft;
        return g;
    };
    auto grade = [this](ui::GroupBox* pai, const char* nome, db::DataSource* ds) {
        auto* g = Cria<ui::DBVerticalGrid>(this, pai, nome, 2, 16, pai->Width() - 4, pai->Height() - 18);
        g->Align = ui::Align::alClient;
        g->DataSource = ds;
        g->CaptionWidth = 150;
        return g;
    };
    GroupBox3 = grupo("GroupBox3", " ICMS ", 0, 350);
    GroupBox2 = grupo("GroupBox2", " IPI ", 350, 300);
    GroupBox1 = grupo("GroupBox1", " PIS/COFINS ", 650, 300);
    cxDBVerticalGrid1 = grade(GroupBox3, "cxDBVerticalGrid1", DS_ICMS.get());
    cxDBVerticalGrid3 = grade(GroupBox2, "cxDBVerticalGrid3", DS_IPI.get());
    cxDBVerticalGrid2 = grade(GroupBox1, "cxDBVerticalGrid2", DS_PISCOFINS.get());
    Linhas(cxDBVerticalGrid1, kLinhasICMS);
    Linhas(cxDBVerticalGrid3, kLinhasIPI);
    Linhas(cxDBVerticalGrid2, kLinhasPISCOFINS);
}

TF_Nota_Entrada_Detalhe_Item_RegrasImposto::~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() {
    if (F_Nota_Entrada_Detalhe_Item_RegrasImposto == this) F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI,
                                                            double ID_ParametroPISCOFINS) {
    vID_ParametroICMS = ID_ParametroICMS;
    vID_ParametroIPI = ID_ParametroIPI;
    vID_ParametroPISCOFINS = ID_ParametroPISCOFINS;
    ShowModal();
    Close();
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    Reabre(*Q_ICMS, "ID_PARAMETRO_IMP_ENT_ICMS", vID_ParametroICMS, kTaxasICMS);
    Reabre(*Q_IPI, "ID_PARAMETRO_IMP_ENT_IPI", vID_ParametroIPI, kTaxasIPI);
    Reabre(*Q_PISCOFINS, "ID_PARAMETRO_IMP_ENT_PISCOFINS", vID_ParametroPISCOFINS, kTaxasPISCOFINS);
    FormResize(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormResize(ui::Component*) {
    const int w = (Width() - 100) / 3 - 30;
    GroupBox2->Width = w;
    GroupBox1->Width = w;
    GroupBox3->Width = w + 50;
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::B_SairClick(ui::Component*) { ModalResult = ui::mrCancel; }

}  // namespace korva
