// The divergence viewer of the invoice editor.
#include "invoice/editor/dialogs/U_Consulta_Divergencia_Detalhe_Novo.h"

#include "frame/U_KORVA.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo = nullptr;

namespace {

constexpr ui::TColor kCorValores = 16777156;     // RGB 196, 255, 255
constexpr ui::TColor kCorSelecionada = 6956042;  // RGB 10, 36, 106

}  // namespace

void FormataValoresDivergencia(db::Dataset& divergencias) {
    for (const char* nome : {"VALOR_A", "VALOR_B"})
        if (db::Field* f = divergencias.FindField(nome)) f->DisplayFormat = ",0.00";
}

TF_Consulta_Divergencia_Detalhe_Novo::TF_Consulta_Divergencia_Detalhe_Novo(ui::Component* owner)
    : TF_Single_Form(owner) {
    Name = "F_Consulta_Divergencia_Detalhe_Novo";
    Caption = "Detalhes Divergências";
    SetBounds(0, 0, 900, 420);
    Position = ui::FormPosition::poScreenCenter;

    Q_Compra = CriaConsulta(this, "Q_Compra");
    Q_Compra->SQL.SetText(
        "SELECT /*PRG #1754*/ D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D\n"
        " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND D.SITUACAO <> 'R'\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM O\n"
        "                    WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)");
    Q_Compra->ParamByName("SEQUENCIAL_NOTA_ENTRADA").DataType = db::FieldType::Float;
    Q_Compra->AfterOpen = FormataValoresDivergencia;
    DS_Compra = std::make_unique<db::DataSource>(Q_Compra);
    DS_Compra->Name = "DS_Compra";

    grdDivergencias = new ui::Grid(this);
    grdDivergencias->Name = "grdDivergencias";
    grdDivergencias->Parent = this;
    grdDivergencias->Align = ui::Align::alClient;
    grdDivergenciasDBTableView1 = new ui::GridTableView(this);
    grdDivergenciasDBTableView1->Name = "grdDivergenciasDBTableView1";
    grdDivergenciasDBTableView1->DataSource = DS_Compra.get();
    grdDivergenciasDBTableView1->ShowGroupByBox = false;
    grdDivergenciasDBTableView1->Deleting = false;
    grdDivergenciasDBTableView1->Editing = false;
    grdDivergencias->ActiveView = grdDivergenciasDBTableView1;
    struct Coluna {
        const char* nome;
        const char* campo;
        const char* titulo;
        int largura;
    };
    for (const Coluna& c : {Coluna{"grdDivergenciasDBTableView1TIPO", "TIPO", "Tipo", 60},
                            Coluna{"grdDivergenciasDBTableView1OCORRENCIA", "OCORRENCIA", "Ocorrência", 643},
                            Coluna{"grdDivergenciasDBTableView1VALOR_A", "VALOR_A", "Valor A", 80},
                            Coluna{"grdDivergenciasDBTableView1VALOR_B", "VALOR_B", "Valor B", 87}}) {
        ui::GridColumn* col = grdDivergenciasDBTableView1->CreateColumn(c.nome, c.campo, c.titulo);
        col->Width = c.largura;
        col->Editing = false;
    }
    grdDivergenciasDBTableView1->OnCustomDrawCell = [this](ui::GridTableView* s, ui::Canvas& c, ui::CellViewInfo& v,
                                                           bool& d) { grdDivergenciasDBTableView1CustomDrawCell(s, c, v, d); };
}

TF_Consulta_Divergencia_Detalhe_Novo::~TF_Consulta_Divergencia_Detalhe_Novo() {
    grdDivergenciasDBTableView1->DataSource = nullptr;
    if (F_Consulta_Divergencia_Detalhe_Novo == this) F_Consulta_Divergencia_Detalhe_Novo = nullptr;
}

void TF_Consulta_Divergencia_Detalhe_Novo::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    if (grdDivergencias->CanFocus()) grdDivergencias->SetFocus();
}

void TF_Consulta_Divergencia_Detalhe_Novo::grdDivergenciasDBTableView1CustomDrawCell(ui::GridTableView* Sender,
                                                                                    ui::Canvas& ACanvas,
                                                                                    ui::CellViewInfo& AViewInfo,
                                                                                    bool& ADone) {
    if (AViewInfo.Selected) {
        ACanvas.Font.Color = ui::clWhite;
        ACanvas.Brush.Color = kCorSelecionada;
    } else {
        ui::GridColumn* tipo = Sender->ColumnByFieldName("TIPO");
        const std::string texto =
            tipo ? rtl::Trim(Sender->DisplayText(AViewInfo.GridRecord.RecordIndex, tipo)).substr(0, 1) : "";
        ACanvas.Font.Color = texto == "O" ? ui::clRed : ui::clBlack;
        // The two amount columns are styled apart from the rest.
        const std::string campo = AViewInfo.Item ? AViewInfo.Item->FieldName() : std::string();
        if (campo == "VALOR_A" || campo == "VALOR_B") ACanvas.Brush.Color = kCorValores;
    }
    ACanvas.FillRect(AViewInfo.Bounds);
    ADone = false;
}

}  // namespace korva
