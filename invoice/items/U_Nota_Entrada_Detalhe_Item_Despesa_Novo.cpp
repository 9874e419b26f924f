// The trip-expense picker of an item's financial distribution.
#include "frame/forms/U_Campos.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "platform/rtl/scope.h"

#include <cmath>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Selecao_Grade.h"
#include "invoice/U_Transacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo* F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;

namespace {

double R2(double x) { return std::nearbyint(x * 100) / 100; }

struct Coluna {
    const char* campo;
    const char* titulo;
    int banda;
    int largura;
    bool editavel;
};
// Bands: 0 and 4 without caption, 1 "Veículo", 2 "Conta contábil", 3 "Objeto de Custo".
const Coluna kColunas[] = {
    {"SELECIONADO", "Selecionado", 0, 70, true},
    {"ID_CTE_VIAGEM", "Viagem", 0, 60, false},
    {"ID_BEM", "Cód. Veiculo", 1, 70, false},
    {"DESCRICAO_BEM", "Descrição Veiculo", 1, 160, false},
    {"CONTA_CONTABIL", "Conta", 2, 70, false},
    {"DESCRICAO_CONTA", "Descrição Conta", 2, 160, false},
    {"CODIGO_OBJETO_CUSTO", "Cód. Obj. Custo", 3, 80, false},
    {"DESCRICAO_OBJ_CUSTO", "Descrição Objeto Custo", 3, 160, false},
    {"DESPESA_VALOR", "Valor Despesa", 4, 90, true},
};

}  // namespace

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(
    TF_Nota_Entrada_Detalhe_Item_Novo* item)
    : TF_EntryGrid2(item), item_(item) {
    Name = "F_Nota_Entrada_Detalhe_Item_Despesa_Novo";
    Caption = "Distribuição Financiera de Despesa";
    SetBounds(0, 0, 980, 480);
    Position = ui::FormPosition::poScreenCenter;

    for (ui::Control* c : std::initializer_list<ui::Control*>{B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print,
                                                              ToolButton1, ToolButton2})
        c->Visible = false;
    btnGravar = CriaBotaoBarra(this, ToolBar1, "btnGravar", "&Grava", "Grava as despesas selecionadas");
    btnLocalizar = CriaBotaoBarra(this, ToolBar1, "btnLocalizar", "&Localizar", "Localiza as despesas");

    Q_ViagemDespesa = CriaConsulta(this, "Q_ViagemDespesa");
    Q_ViagemDespesa->SQL.SetText(
        "SELECT X.* FROM (\n"
        "SELECT /*PRG #1757*/ D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA, D.ID_OBJETO_CUSTO_ITEM_ENTRADA, D.QUANTIDADE,\n"
        "       D.DESPESA_VALOR, B.ID_BEM, B.DESCRICAO DESCRICAO_BEM, C.CONTA CODIGO_CONTA_CONTABIL,\n"
        "       C.CONTA CONTA_CONTABIL, C.DESCRICAO DESCRICAO_CONTA, O.CODIGO_OBJETO_CUSTO,\n"
        "       O.DESCRICAO DESCRICAO_OBJ_CUSTO, 0 SELECIONADO\n"
        "  FROM KORVA_FIS.CTE_VIAGEM_DESPESA D\n"
        "  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = D.ID_BEM\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = D.CODIGO_CONTA_CONTABIL\n"
        "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO\n"
        " WHERE D.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
        "   AND C.CODIGO_EMPRESA = :codigo_empresa\n"
        "   AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL\n"
        ") X");
    UpdateSQL1.Name = "UpdateSQL1";
    UpdateSQL1.ModifySQL.SetText(
        "UPDATE /*PRG #1757*/ KORVA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO_CUSTO_ITEM_ENTRADA\n"
        " WHERE ID_CTE_VIAGEM_DESPESA = :OLD_ID_CTE_VIAGEM_DESPESA");
    Q_ViagemDespesa->UpdateObject = &UpdateSQL1;
    Q_ViagemDespesa->CachedUpdates = true;
    ds_ViagemDespesa = std::make_unique<db::DataSource>(Q_ViagemDespesa);
    ds_ViagemDespesa->Name = "ds_ViagemDespesa";
    Q_ViagemDespesa->AfterOpen = [this](db::Dataset& d) { Q_ViagemDespesaAfterOpen(d); };
    // Every stored row (a tick, a value, a step of a marking button) updates the total.
    Q_ViagemDespesa->AfterPost = [this](db::Dataset& d) { ds_ViagemDespesaUpdateData(d); };

    // A filter strip above the list and the selection strip below it, bevelled as the form's panels are.
    auto faixa = [this](const char* nome, ui::Align lado, int altura) {
        auto* p = desenho::Alinhado(desenho::Cria<ui::Panel>(this, this, nome), lado, altura);
        p->Caption = "";
        return p;
    };
    auto lista = [this](const char* nome, int l, int w) {
        auto* c = desenho::Cria<ui::ComboBox>(this, Panel2, nome, l, 19, w, 21);
        c->Style = ui::ComboBoxStyle::csDropDownList;
        return c;
    };
    Panel2 = faixa("Panel2", ui::Align::alTop, 46);
    auto* lbCampo = desenho::Rotulo(this, Panel2, "Label1", "&Campo", 8, 4, 120);
    lbCampo->FocusControl = ComboCampo = lista("ComboCampo", 8, 170);
    auto* lbOperador = desenho::Rotulo(this, Panel2, "Label2", "&Operador", 186, 4, 120);
    lbOperador->FocusControl = ComboBox2 = lista("ComboBox2", 186, 100);
    for (const char* o : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) ComboBox2->Items.Add(o);
    auto* lbConteudo = desenho::Rotulo(this, Panel2, "Label3", "Co&nteúdo", 294, 4, 120);
    lbConteudo->FocusControl = edPesquisa = desenho::Cria<ui::Edit>(this, Panel2, "edPesquisa", 294, 19, 260, 21);

    pnlBotoesSelecao = faixa("pnlBotoesSelecao", ui::Align::alBottom, 30);
    desenho::Rotulo(this, pnlBotoesSelecao, "Label4", "Total Selecionado:", 560, 8, 110);
    lblTotal = desenho::Rotulo(this, pnlBotoesSelecao, "lblTotal", "", 672, 8, 120);
    lblTotal->Alignment = ui::Alignment::taRightJustify;
    lblTotal->Font.Style = ui::fsBold;
    // Each button's hint repeats its caption.
    auto botao = [this](const char* nome, const char* texto, int l) {
        return desenho::Botao(this, pnlBotoesSelecao, nome, texto, texto, l, 4, 110, 22);
    };
    btnInverterTodosImportar = botao("btnInverterTodosImportar", "Inverter Seleção", 8);
    btnDesmarcarTodosImportar = botao("btnDesmarcarTodosImportar", "Desmarcar Todos", 122);
    btnMarcarTodosImportar = botao("btnMarcarTodosImportar", "Selecionar Todos", 236);

    grdClientes = desenho::Cria<ui::Grid>(this, this, "grdClientes");
    grdClientes->Align = ui::Align::alClient;
    auto* v = new ui::GridBandedTableView(this);
    grdClientesDBBandedTableView1 = v;
    v->Name = "grdClientesDBBandedTableView1";
    v->DataSource = ds_ViagemDespesa.get();
    v->Inserting = false;
    v->Deleting = false;
    v->ShowGroupByBox = false;
    v->ShowFooter = true;
    for (const char* banda : {"", "Veículo", "Conta contábil", "Objeto de Custo", ""}) v->AddBand(banda);
    int n = 0;
    for (const Coluna& c : kColunas) {
        ui::GridBandedColumn* col = v->CreateBandedColumn(
            std::string("grdClientesDBBandedTableView1Column") + std::to_string(++n), c.campo, c.titulo, c.banda);
        col->Width = c.largura;
        col->Editing = c.editavel;
        if (std::string(c.campo) == "SELECIONADO") {
            col->Properties.Kind = ui::EditKind::CheckBox;
            col->Properties.ValueChecked = "1";
            col->Properties.ValueUnchecked = "0";
        }
        col->Properties.ImmediatePost = true;
        if (std::string(c.campo) == "DESPESA_VALOR") {
            col->FooterKind = ui::SummaryKind::skSum;
            col->FooterFormat = " ,0.00;- ,0.00";
        }
    }
    grdClientes->ActiveView = v;

    btnGravar->OnClick = [this](ui::Component* s) { btnGravarClick(s); };
    btnLocalizar->OnClick = [this](ui::Component* s) { btnLocalizarClick(s); };
    edPesquisa->OnExit = [this](ui::Component* s) { edPesquisaExit(s); };
    btnMarcarTodosImportar->OnClick = [this](ui::Component* s) { btnMarcarTodosImportarClick(s); };
    btnDesmarcarTodosImportar->OnClick = [this](ui::Component* s) { btnDesmarcarTodosImportarClick(s); };
    btnInverterTodosImportar->OnClick = [this](ui::Component* s) { btnInverterTodosImportarClick(s); };
}

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() {
    grdClientesDBBandedTableView1->DataSource = nullptr;
    if (F_Nota_Entrada_Detalhe_Item_Despesa_Novo == this) F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormCreate(ui::Component* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_ViagemDespesa;
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormShow(ui::Component* Sender) {
    TF_EntryGrid2::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
    ComboCampo->Items.Clear();
    for (int i = 0; i < grdClientesDBBandedTableView1->ColumnCount(); ++i)
        ComboCampo->Items.Add(grdClientesDBBandedTableView1->Columns(i)->Caption());
    ComboCampo->ItemIndex = 2;  // "Cód. Veiculo"
    ComboBox2->ItemIndex = 0;   // "Contendo"
    lblTotal->Caption = rtl::FormatFloat(",0000000000.00", 0);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Q_ViagemDespesaAfterOpen(db::Dataset& d) {
    if (db::Field* f = d.FindField("DESPESA_VALOR")) f->DisplayFormat = "0.00";
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::ds_ViagemDespesaUpdateData(db::Dataset&) {
    db::Query& q = *Q_ViagemDespesa;
    double total = 0;
    {
        const int linha = q.RecNo();
        q.DisableControls();
        rtl::ScopeExit volta([&q, linha] {
            if (linha > 0) q.SetRecNo(linha);
            q.EnableControls();
        });
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName("SELECIONADO").AsString() == "1") total += Numero(q.FindField("DESPESA_VALOR"));
    }
    lblTotal->Caption = rtl::FormatFloat(",00000000.00", total);
}

// ------------------------------------------------------------------ search

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::edPesquisaExit(ui::Component* Sender) {
    if (!edPesquisa->Text().empty()) btnLocalizarClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnLocalizarClick(ui::Component*) {
    ui::GridBandedTableView& v = *grdClientesDBBandedTableView1;
    const std::string escolhido = ComboCampo->Text();
    campoPesquisa_.clear();
    for (int i = 0; i < v.ColumnCount() && campoPesquisa_.empty(); ++i)
        if (v.Columns(i)->Caption() == escolhido) campoPesquisa_ = v.Columns(i)->FieldName();
    ui::HourGlass ampulheta;
    std::string valor = edPesquisa->Text();
    if (rtl::Trim(valor).empty()) {
        AplicaFiltro(std::string());
        return;
    }
    const db::Field* campo = campoPesquisa_.empty() ? nullptr : Q_ViagemDespesa->FindField(campoPesquisa_);
    const bool texto =
        campo && (campo->DataType() == db::FieldType::String || campo->DataType() == db::FieldType::Memo);
    if (texto) {
        valor = rtl::UpperCase(valor);
    } else {
        double numero = 0;
        if (!rtl::TryStrToFloat(rtl::Trim(valor), numero)) {
            ui::MessageDlg("Valor Inválido!", ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        valor = rtl::FloatToStr(numero);
    }
    valor = rtl::Trim(rtl::UpperCase(valor));
    AplicaFiltro(Predicado(ComboBox2->Text(), valor));
}

// The column is compared upper-cased as text; the value is bound.
std::string TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Predicado(const std::string& operador, const std::string& valor) {
    const std::string coluna = "UPPER(TO_CHAR(" + CampoCitado(campoPesquisa_) + "))";
    const std::string parametro = std::string(":") + kValorPesquisa;
    if (operador == "Contendo") {
        valorPesquisa_ = "%" + valor + "%";
        return coluna + " LIKE " + parametro;
    }
    if (operador == "Iniciado") {
        valorPesquisa_ = valor + "%";
        return coluna + " LIKE " + parametro;
    }
    if (operador == "Finalizado") {
        valorPesquisa_ = "%" + valor;
        return coluna + " LIKE " + parametro;
    }
    if (operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
        operador == "<>") {
        valorPesquisa_ = valor;
        return coluna + " " + operador + " " + parametro;
    }
    throw rtl::Exception("Operador de pesquisa inválido: " + operador);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::AplicaFiltro(const std::string& Condicao) {
    if (!Condicao.empty()) {
        db::ParamList& p = Q_ViagemDespesa->Params;
        db::Param* valor = p.FindParam(kValorPesquisa);
        if (!valor) valor = &p.CreateParam(db::FieldType::String, kValorPesquisa);
        valor->SetAsString(valorPesquisa_);
    }
    TF_EntryGrid2::AplicaFiltro(Condicao);
}

// ------------------------------------------------------------------ marking

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Percorre(const std::function<void(db::Dataset&)>& passo) {
    PercorreLinhasVisiveis(*grdClientesDBBandedTableView1, *Q_ViagemDespesa, "ID_CTE_VIAGEM_DESPESA", passo);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnMarcarTodosImportarClick(ui::Component*) {
    Percorre([](db::Dataset& d) { MarcaLinha(d, 1); });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnDesmarcarTodosImportarClick(ui::Component*) {
    Percorre([](db::Dataset& d) { MarcaLinha(d, 0); });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnInverterTodosImportarClick(ui::Component*) {
    Percorre([](db::Dataset& d) { MarcaLinha(d, d.FieldByName("SELECIONADO").AsString() == "1" ? 0 : 1); });
}

// ------------------------------------------------------------------ save

// One line per ticked expense and each expense's link, all in one
// transaction: a failure part-way leaves neither lines nor links.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnGravarClick(ui::Component*) {
    db::Query& q = *Q_ViagemDespesa;
    if (!q.Active()) {
        Close();
        return;
    }
    if (q.Editing()) q.Post();
    double selecionado = 0;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName("SELECIONADO").AsString() == "1") selecionado += Numero(q.FindField("DESPESA_VALOR"));
    // The picker does not refuse lines above the item's value, but says so before writing them.
    const double saldo = item_->SaldoParaDistribuir(rtl::Null());
    if (selecionado > 0 && R2(selecionado) > saldo &&
        ui::MessageDlg("O total das despesas selecionadas (" + rtl::FormatFloat(",0.00", selecionado) +
                           ") ultrapassa o saldo a ser distribuído do item (" + rtl::FormatFloat(",0.00", saldo) +
                           ")! Deseja gravar assim mesmo?",
                       ui::MsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
        return;

    db::Dataset& item = *item_->MainTable;
    {
        q.DisableControls();
        rtl::ScopeExit solta([&q] { q.EnableControls(); });
        rtl::ScopeExit fecha([this] { Close(); });
        TransacaoComando t(*q.GetDatabase());
        rtl::ScopeFail desfaz([&q] { q.CancelUpdates(); });
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("SELECIONADO").AsString() != "1") continue;
            const double linha = ProximoSequencial("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA");
            db::Query ins("Data_Base");
            ins.SQL.SetText(
                "INSERT /*PRG #1757*/ INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA,\n"
                "  SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO,\n"
                "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL)\n"
                "VALUES (:id, :item, :nota, :material, :almoxarifado, :objeto, :empenho, :valor, :bem, :quantidade)");
            ins.ParamByName("id").SetAsFloat(linha);
            ins.ParamByName("item").SetValue(item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
            ins.ParamByName("nota").SetValue(item.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
            ins.ParamByName("material").SetValue(item.FieldByName("CODIGO_MATERIAL").Value());
            ins.ParamByName("almoxarifado").SetValue(item.FieldByName("CODIGO_ALMOXARIFADO").Value());
            ins.ParamByName("objeto").SetValue(q.FieldByName("CODIGO_OBJETO_CUSTO").Value());
            ins.ParamByName("empenho").SetValue(BuscaValorCampo("KORVA_GER.EMPENHO", "CODIGO_EMPENHO",
                                                                "CODIGO_CONTA_CONTABIL", "",
                                                                q.FieldByName("CODIGO_CONTA_CONTABIL").Value()));
            ins.ParamByName("valor").SetValue(q.FieldByName("DESPESA_VALOR").Value());
            ins.ParamByName("bem").SetValue(q.FieldByName("ID_BEM").Value());
            ins.ParamByName("quantidade").SetValue(q.FieldByName("QUANTIDADE").Value());
            for (int i = 0; i < ins.ParamCount(); ++i)
                if (ins.Params[i].Value.IsEmpty()) ins.Params[i].Clear();
            ins.ExecSQL();
            q.Edit();
            q.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").SetAsFloat(linha);
            q.Post();
        }
        q.ApplyUpdates();
        t.Confirma();
    }
    q.CommitUpdates();
}

}  // namespace korva
