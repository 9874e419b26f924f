// The offset receivables dialog.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Selecao_Grade.h"
#include "invoice/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Titulos_Compensacao* F_Nota_Entrada_Detalhe_Titulos_Compensacao = nullptr;

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(ui::Component* owner)
    : TF_Single_Form(owner) {
    Name = "F_Nota_Entrada_Detalhe_Titulos_Compensacao";
    Caption = "Adicionar Títulos a Receber";
    SetBounds(0, 0, 860, 380);
    btnAdiciona = CriaBotaoBarra(this, ToolBar1, "btnAdiciona", "&OK", "Adiciona à Compensação");
    btnAdiciona->Tag = 1;
    B_Sair->Caption = "&Cancela";
    B_Sair->Tag = 2;
    auto* divisor = new ui::ToolButton(this);
    divisor->Parent = ToolBar1;
    divisor->Name = "ToolButton1";
    divisor->Style = ui::ToolButtonStyle::tbsDivider;
    divisor->Tag = 0;

    Q_Titulo_Compensacao = CriaConsulta(this, "Q_Titulo_Compensacao");
    Q_Titulo_Compensacao->SQL.SetText(
        "SELECT 0 Selecionado, R.* FROM (\n"
        "SELECT /*PRG #1754*/ E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_EMISSAO,\n"
        "       T.DATA_VENCIMENTO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,\n"
        "       SUBSTR(NVL(C.RAZAO_SOCIAL, EM.DESCRICAO), 1, 40) FAVORECIDO,\n"
        "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO, I.CIFRA\n"
        "  FROM KORVA_FIN.TITULO_RECEBER T\n"
        "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO\n"
        "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        " WHERE T.DATA_BAIXA IS NULL\n"
        "   AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND (NVL(:MOEDA, 0) = 0 OR T.CODIGO_INDICE = :MOEDA)\n"
        "   AND (NVL(:CODIGO_EMPRESA, 0) = 0 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO NC\n"
        "                    WHERE NC.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
        "                      AND NC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
        ") R\n"
        " WHERE R.VALOR_ABERTO > 0\n"
        " ORDER BY R.DATA_VENCIMENTO");
    // The ticks never reach the database: the update object has no statements.
    Up_Titulo_Compensacao.Name = "Up_Titulo_Compensacao";
    Q_Titulo_Compensacao->UpdateObject = &Up_Titulo_Compensacao;
    Q_Titulo_Compensacao->CachedUpdates = true;
    DS_Titulo_Compensacao = std::make_unique<db::DataSource>(Q_Titulo_Compensacao);
    DS_Titulo_Compensacao->Name = "DS_Titulo_Compensacao";

    GroupBox1 = new ui::GroupBox(this);
    GroupBox1->Parent = this;
    GroupBox1->Name = "GroupBox1";
    GroupBox1->Caption = " Selecionar Títulos ";
    GroupBox1->Align = ui::Align::alClient;
    auto* faixa = new ui::Panel(this);
    faixa->Parent = GroupBox1;
    faixa->Name = "pnSelecao";
    faixa->Caption = "";
    faixa->Align = ui::Align::alBottom;
    faixa->Height = 26;
    // Each button's hint repeats its caption.
    auto botao = [this, faixa](const char* nome, const char* texto, int esquerda) {
        return desenho::Botao(this, faixa, nome, texto, texto, esquerda, 2, 110, 22);
    };
    b_MarcarTodos = botao("b_MarcarTodos", "Selecionar Todos", 4);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos", 118);
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção", 232);

    grd_Titulo = desenho::Cria<ui::Grid>(this, GroupBox1, "grd_Titulo");
    grd_Titulo->Align = ui::Align::alClient;
    view_Titulo = new ui::GridTableView(this);
    view_Titulo->Name = "view_Titulo";
    view_Titulo->DataSource = DS_Titulo_Compensacao.get();
    view_Titulo->ShowGroupByBox = false;
    view_Titulo->Inserting = false;
    view_Titulo->Deleting = false;
    view_Titulo->ShowFooter = true;
    view_TituloSELECIONADO = view_Titulo->CreateColumn("view_TituloSELECIONADO", "SELECIONADO", "");
    view_TituloSELECIONADO->Width = 24;
    view_TituloSELECIONADO->Properties.Kind = ui::EditKind::CheckBox;
    view_TituloSELECIONADO->Properties.ValueChecked = "1";
    view_TituloSELECIONADO->Properties.ValueUnchecked = "0";
    view_TituloSELECIONADO->Properties.ImmediatePost = true;
    static constexpr desenho::Coluna kColunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 60},   {"CODIGO_EMPRESA_LOCAL", "Empresa Local", 80},
        {"CODIGO_ESPECIE", "Espécie", 60},   {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70},
        {"NUMERO_TITULO", "Título", 100},    {"DATA_EMISSAO", "Emissão", 80},
        {"DATA_VENCIMENTO", "Vencimento", 80}, {"FAVORECIDO", "Favorecido", 220},
        {"CIFRA", "Moeda", 50},              {"VALOR_ABERTO", "Valor", 90}};
    for (const desenho::Coluna& c : kColunas) {
        ui::GridColumn* col =
            view_Titulo->CreateColumn(std::string("view_Titulo") + c.campo, c.campo, c.titulo);
        col->Width = c.largura;
        col->Editing = false;
        if (std::string(c.campo) == "VALOR_ABERTO") {
            col->FooterKind = ui::SummaryKind::skSum;
            col->FooterFormat = ",0.00";
        }
    }
    grd_Titulo->ActiveView = view_Titulo;

    btnAdiciona->OnClick = [this](ui::Component* s) { btnAdicionaClick(s); };
    b_MarcarTodos->OnClick = [this](ui::Component* s) { b_MarcarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };
    Q_Titulo_Compensacao->BeforeOpen = [this](db::Dataset& d) { Q_Titulo_CompensacaoBeforeOpen(d); };
    Q_Titulo_Compensacao->AfterOpen = [this](db::Dataset& d) { Q_Titulo_CompensacaoAfterOpen(d); };
}

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() {
    view_Titulo->DataSource = nullptr;
    if (F_Nota_Entrada_Detalhe_Titulos_Compensacao == this) F_Nota_Entrada_Detalhe_Titulos_Compensacao = nullptr;
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::Q_Titulo_CompensacaoBeforeOpen(db::Dataset&) {
    Q_Titulo_Compensacao->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(vSequencialNotaEntrada);
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::Q_Titulo_CompensacaoAfterOpen(db::Dataset& d) {
    if (db::Field* f = d.FindField("VALOR_ABERTO")) f->DisplayFormat = "###,###,##0.00";
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
    InseriuCompensacao = false;
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::PercorreVisiveis(const std::function<void(db::Dataset&)>& passo) {
    PercorreLinhasVisiveis(*view_Titulo, *Q_Titulo_Compensacao, "SEQUENCIAL_TITULO_RECEBER", passo);
}

int TF_Nota_Entrada_Detalhe_Titulos_Compensacao::ContaSelecionados() {
    int n = 0;
    PercorreVisiveis([&n](db::Dataset& d) {
        if (d.FieldByName("SELECIONADO").AsString() == "1") ++n;
    });
    return n;
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_MarcarTodosClick(ui::Component*) {
    PercorreVisiveis([](db::Dataset& d) { MarcaLinha(d, 1); });
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_DesmarcarTodosClick(ui::Component*) {
    PercorreVisiveis([](db::Dataset& d) { MarcaLinha(d, 0); });
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_InverterSelecaoClick(ui::Component*) {
    PercorreVisiveis([](db::Dataset& d) { MarcaLinha(d, d.FieldByName("SELECIONADO").AsString() == "1" ? 0 : 1); });
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::btnAdicionaClick(ui::Component*) {
    if (ContaSelecionados() == 0) {
        ui::MessageDlg("Não há Títulos selecionados!", ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }
    // The key list and the offset rows are written together or not at all.
    TransacaoComando transacao(*DataModule_Library->Database1);
    LimpaClausulaIn(3);
    bool inseriu = false;
    PercorreVisiveis([&inseriu](db::Dataset& d) {
        if (d.FieldByName("SELECIONADO").AsString() != "1") return;
        InsereClausulaIn(3, d.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
        inseriu = true;
    });
    korva::ExecutaComando(
        "insert into korva_mat.nota_entrada_compensacao\n"
        "  (id_nota_entrada_compensacao, sequencial_nota_entrada, sequencial_titulo_receber, sequencial_titulo_pagar)\n"
        "select NULL, :SEQUENCIAL_NOTA_ENTRADA, T.SEQUENCIAL_TITULO_RECEBER, NULL\n"
        "  from KORVA_FIN.TITULO_RECEBER T\n"
        " where exists (select 1 from KORVA.CLAUSULA_IN C where C.CHAVE = 3 and C.NUMERO = T.SEQUENCIAL_TITULO_RECEBER)\n"
        " order by T.DATA_VENCIMENTO",
        {{"SEQUENCIAL_NOTA_ENTRADA", vSequencialNotaEntrada}});
    transacao.Confirma();
    InseriuCompensacao = inseriu;
    Close();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_SairClick(ui::Component* Sender) {
    InseriuCompensacao = false;
    TF_Single_Form::B_SairClick(Sender);
}

}  // namespace korva
