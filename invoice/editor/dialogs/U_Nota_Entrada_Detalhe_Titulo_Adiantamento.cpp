// The advance titles dialog. Linking checks every selected row first: an
// advance not yet paid refuses with its number and nothing is linked; the
// selected payables are then linked in one transaction, each with the part
// of it the invoice takes recorded in KORVA_MAT.VENCIMENTOS_NOTA.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include <algorithm>

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento* F_Nota_Entrada_Detalhe_Titulo_Adiantamento = nullptr;

namespace {

constexpr const char* kAdiantamentos =
    "SELECT x.* FROM (\n"
    "SELECT /*PRG 1766*/ T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO,\n"
    "       T.DATA_VENCIMENTO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR,\n"
    "       T.VALOR - (NVL(SUM(V.VALOR_PAGO), 0)\n"
    "                  + NVL(KORVA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(T.SEQUENCIAL_TITULO_PAGAR), 0)\n"
    "                  + NVL(KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(A.SEQUENCIAL_ADIANTAMENTO),"
    " 0))\n"
    "         VALOR_ABERTO,\n"
    "       NVL((SELECT SUM(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER))\n"
    "              FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
    "              JOIN KORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
    "             WHERE AR.SEQUENCIAL_ADIANTAMENTO = A.SEQUENCIAL_ADIANTAMENTO), 0) RESSARCIMENTO_ABERTO,\n"
    "       DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', 'Diversos',\n"
    "              'P', 'Previsões', NULL) DESCRICAO_ORIGEM,\n"
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
    "       CASE WHEN NVL(A.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(A.NUMERO_ORDEM_COMPRA, 0) <> 0\n"
    "            THEN A.ANO_ORDEM_COMPRA || '/' || A.NUMERO_ORDEM_COMPRA END OC,\n"
    "       A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  LEFT JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    " WHERE T.ORIGEM IN ('A', 'T')\n"
    "   AND T.CODIGO_FORNECEDOR IN (\n"
    "         SELECT F2.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F2\n"
    "          WHERE F2.CGC = :CGC_FORNECEDOR\n"
    "             OR F2.CGC_MATRIZ = (SELECT MAX(F3.CGC_MATRIZ) FROM KORVA_MAT.FORNECEDOR F3 WHERE F3.CGC = "
    ":CGC_FORNECEDOR)\n"
    "             OR F2.CGC = (SELECT MAX(F3.CGC_MATRIZ) FROM KORVA_MAT.FORNECEDOR F3 WHERE F3.CGC = :CGC_FORNECEDOR)\n"
    "             OR F2.CGC_MATRIZ = :CGC_FORNECEDOR)\n"
    "   AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "        OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI\n"
    "                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)\n"
    "        OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL FI\n"
    "                                 WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "                                    OR FI.CODIGO_EMPRESA IN (SELECT FI2.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI2\n"
    "                                                              WHERE FI2.CODIGO_EMPRESA_FILIAL ="
    " :CODIGO_EMPRESA)))\n"
    " GROUP BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO, T.DATA_VENCIMENTO,\n"
    "          T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR, T.ORIGEM, T.SEQUENCIAL_NOTA_ENTRADA,\n"
    "          A.SEQUENCIAL_ADIANTAMENTO, A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA, A.VALOR_RESSARCIMENTO,\n"
    "          F.RAZAO_SOCIAL\n"
    "HAVING (COUNT(V.SEQUENCIAL_TITULO_PAGAR) = 0 AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL)\n"
    "    OR T.VALOR > NVL(SUM(V.VALOR_PAGO), 0) + NVL(A.VALOR_RESSARCIMENTO, 0)\n"
    ") x\n"
    " WHERE x.VALOR_ABERTO > 0\n"
    "/* Clausula WHERE */\n"
    " ORDER BY x.ANO_ORDEM_COMPRA, x.NUMERO_ORDEM_COMPRA\n"
    "/* Clausula ORDER BY */";

double Valor(const std::string& sql, double nota) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    q.ParamByName("nota").SetAsFloat(nota);
    q.Open();
    return q.Fields(0).IsNull() ? 0.0 : q.Fields(0).AsFloat();
}

}  // namespace

void MontaGradeAdiantamentos(ui::DBGrid* grade) {
    grade->ReadOnly = true;
    grade->Options = grade->Options() | ui::dgMultiSelect | ui::dgRowSelect;
    static constexpr desenho::Coluna kColunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 50},          {"DATA_EMISSAO", "Data Emissão", 80},
        {"NUMERO_TITULO", "Número Título", 100},    {"OC", "Ordem Compra", 80},
        {"DESCRICAO_ORIGEM", "Origem", 80},         {"DATA_VENCIMENTO", "Vencimento", 80},
        {"VALOR", "Valor Título", 90},              {"VALOR_ABERTO", "Valor Aberto", 90},
        {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", 140}, {"DATA_BAIXA", "Data Liquidação", 95},
        {"CODIGO_FORNECEDOR", "Fornecedor", 70},    {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 200}};
    for (const desenho::Coluna& c : kColunas) {
        ui::Column& col = grade->AddColumn(c.campo, c.titulo, c.largura);
        if (std::string(c.campo) == "CODIGO_EMPRESA") col.Alignment = ui::Alignment::taRightJustify;
    }
}

void MostraColunaOrdemCompra(ui::DBGrid* grade, db::Dataset& adiantamentos) {
    ui::Column* oc = grade->Columns(3);
    oc->Visible = false;
    for (adiantamentos.First(); !adiantamentos.Eof(); adiantamentos.Next())
        if (!rtl::Trim(adiantamentos.FieldByName("OC").AsString()).empty()) {
            oc->Visible = true;
            break;
        }
    adiantamentos.First();
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(ui::Component* owner)
    : TF_Single_Form(owner) {
    Name = "F_Nota_Entrada_Detalhe_Titulo_Adiantamento";
    Caption = "Titulo Adiantamento";
    SetBounds(0, 0, 900, 360);
    auto* divisor = new ui::ToolButton(this);
    divisor->Parent = ToolBar1;
    divisor->Name = "ToolButton1";
    divisor->Style = ui::ToolButtonStyle::tbsDivider;
    SpeedButton1 = CriaBotaoBarra(this, ToolBar1, "SpeedButton1", "Adiciona no Vencimento", "Adiciona no Vencimento");
    SpeedButton1->Font.Style = ui::fsBold;
    SpeedButton1->Font.Color = ui::clNavy;
    SpeedButton1->Width = 150;

    Q_Titulo_Adiantamento = CriaConsulta(this, "Q_Titulo_Adiantamento");
    Q_Titulo_Adiantamento->SQL.SetText(kAdiantamentos);
    DS_Titulo_Adiantamento = std::make_unique<db::DataSource>(Q_Titulo_Adiantamento);
    DS_Titulo_Adiantamento->Name = "DS_Titulo_Adiantamento";

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->Parent = this;
    DBGrid1->Name = "DBGrid1";
    DBGrid1->Align = ui::Align::alClient;
    DBGrid1->DataSource = DS_Titulo_Adiantamento.get();
    MontaGradeAdiantamentos(DBGrid1);

    SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
    Q_Titulo_Adiantamento->AfterOpen = [this](db::Dataset& d) { Q_Titulo_AdiantamentoAfterOpen(d); };
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() {
    DBGrid1->DataSource = nullptr;
    if (F_Nota_Entrada_Detalhe_Titulo_Adiantamento == this) F_Nota_Entrada_Detalhe_Titulo_Adiantamento = nullptr;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::AbreAdiantamentos(const std::string& cgcFornecedor,
                                                                    double codigoEmpresa) {
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName("CGC_FORNECEDOR").SetAsString(cgcFornecedor);
    Q_Titulo_Adiantamento->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
    Q_Titulo_Adiantamento->Open();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::Q_Titulo_AdiantamentoAfterOpen(db::Dataset& d) {
    for (const char* campo : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    MostraColunaOrdemCompra(DBGrid1, *Q_Titulo_Adiantamento);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::DBGrid1TitleClick(ui::Column* Column) {
    OrdenaPorColuna(DBGrid1, Column);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::SpeedButton1Click(ui::Component*) {
    db::Query& q = *Q_Titulo_Adiantamento;
    if (DBGrid1->SelectedRows().empty()) {
        ui::MessageDlg("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !", ui::MsgDlgType::mtError, ui::mbOK);
        FocaControle(DBGrid1);
        throw rtl::EAbort();
    }
    db::Query& nota = *F_Nota_Entrada_Novo->Q_Nota_Entrada;
    const double chave = nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    struct Escolhido {
        double titulo, fornecedor, valor, aberto;
    };
    std::vector<Escolhido> escolhidos;
    // Every selected row is checked before anything is written.
    for (int i = 0, n = DBGrid1->RowCount(); i < n; ++i) {
        if (!DBGrid1->RowSelected(i)) continue;
        auto valor = [&](const char* campo) { return DBGrid1->RowValue(i, campo); };
        if (valor("DATA_BAIXA").IsNullOrEmpty() && valor("DESCRICAO_ORIGEM").AsString() != "Contratos") {
            ui::MessageDlg("O adiantamento não está liquidado! Efetue a liquidação deste título (" +
                               valor("NUMERO_TITULO").AsString() +
                               ") para poder inclui-lo nos Vencimentos desta Nota!",
                           ui::MsgDlgType::mtError, ui::mbOK);
            throw rtl::EAbort();
        }
        escolhidos.push_back({valor("SEQUENCIAL_TITULO_PAGAR").AsFloat(), valor("CODIGO_FORNECEDOR").AsFloat(),
                              valor("VALOR").AsFloat(), valor("VALOR_ABERTO").AsFloat()});
    }
    {
        TransacaoComando transacao(*DataModule_Library->Database1);
        for (const Escolhido& e : escolhidos) {
            korva::ExecutaComando("UPDATE KORVA_FIN.TITULO_PAGAR\n   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
                    {{"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(chave)},
                     {"SEQUENCIAL_TITULO_PAGAR", rtl::Variant(e.titulo)}});
            // The invoice takes of the advance what it still lacks, at most
            // what is open of it.
            const double falta =
                nota.FieldByName("VALOR_TOTAL").AsFloat() -
                Valor("SELECT NVL(SUM(VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = "
                      ":nota",
                      chave);
            korva::ExecutaComando("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR,"
                    " SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_PAGO) VALUES (:nota, :fornecedor, :titulo, :valor, :pago)",
                    {{"nota", rtl::Variant(chave)},
                     {"fornecedor", rtl::Variant(e.fornecedor)},
                     {"titulo", rtl::Variant(e.titulo)},
                     {"valor", rtl::Variant(e.valor)},
                     {"pago", rtl::Variant(std::max(0.0, std::min(e.aberto, falta)))}});
        }
        transacao.Confirma();
    }
    DBGrid1->ClearSelection();
    q.First();
    AbreAdiantamentos(nota.FieldByName("CGC_FORNECEDOR").AsString(), nota.FieldByName("CODIGO_EMPRESA").AsFloat());
    if (F_Nota_Entrada_Detalhe_Novo) {
        db::Query* titulos = F_Nota_Entrada_Detalhe_Novo->Q_Titulo_Pagar;
        titulos->Close();
        titulos->ParamByName("sequencial_nota_entrada").SetAsFloat(chave);
        titulos->Open();
    }
}

}  // namespace korva
