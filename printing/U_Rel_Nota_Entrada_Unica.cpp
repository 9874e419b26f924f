// The options of the single-invoice report (see the header).
#include "printing/U_Rel_Nota_Entrada_Unica.h"

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "printing/U_RegistroNotaEntrada.h"
#include "printing/U_Relatorio_Nota_Entrada_Unica.h"

namespace korva {

// Builds the options dialog and carries one choice, the destination company, into the report. A
// code typed or picked in the search goes through edEmpresaDestinoExit, which looks it up with
// BuscaEmpresa and leaves the verdict in EmpresaDestinoOK. B_VisualizaClick reads that flag
// instead of querying again, then builds a fresh report over the register's invoice query. Preview
// and print share that method and are told apart by the sender. The form keeps registro_ as a
// plain pointer, so the register has to outlive it.
TF_Rel_Nota_Entrada_Unica::TF_Rel_Nota_Entrada_Unica(ui::Component* owner, IRegistroNotaEntrada* registro)
    : TF_Print_Form(owner), registro_(registro) {
    Name = "F_Rel_Nota_Entrada_Unica";
    Caption = "Nota de Entrada";
    // A client area of 433 by 208 under the tool bar.
    SetBounds(0, 0, 441, 270);

    using namespace desenho;
    lbNota = Rotulo(this, this, "lbNota", "Nota", 12, 52);
    edNota = Cria<ui::Edit>(this, this, "edNota", 80, 48, 100, 21);
    gbEmpresa = Cria<ui::GroupBox>(this, this, "gbEmpresa", 8, 80, 417, 110);
    gbEmpresa->Caption = "Empresa";
    lbOrigem = Rotulo(this, gbEmpresa, "lbOrigem", "&Origem", 10, 26);
    edEmpresaOrigem = Cria<ui::Edit>(this, gbEmpresa, "edEmpresaOrigem", 72, 22, 50, 21);
    edNomeEmpresaOrigem = Cria<ui::Edit>(this, gbEmpresa, "edNomeEmpresaOrigem", 152, 22, 255, 21);
    lbDestino = Rotulo(this, gbEmpresa, "lbDestino", "&Destino", 10, 62);
    edEmpresaDestino = Cria<ui::Edit>(this, gbEmpresa, "edEmpresaDestino", 72, 58, 50, 21);
    btnEmpresaDestino = BotaoPesquisa(this, edEmpresaDestino, "btnEmpresaDestino", "Pesquisa empresa");
    edNomeEmpresaDestino = Cria<ui::Edit>(this, gbEmpresa, "edNomeEmpresaDestino", 152, 58, 255, 21);
    // These four show what the form looked up itself; without a tab stop the keyboard passes over
    // them, and edEmpresaDestino stays the one field to type in.
    for (ui::Edit* e : {edNota, edEmpresaOrigem, edNomeEmpresaOrigem, edNomeEmpresaDestino}) {
        e->ReadOnly = true;
        e->Color = ui::clMenu;
        e->TabStop = false;
    }
    lbDestino->FocusControl = edEmpresaDestino;

    BuscaEmpresa = std::make_unique<db::Query>("Data_Base");
    BuscaEmpresa->Name = "BuscaEmpresa";
    BuscaEmpresa->SQL.SetText(
        "SELECT /*PRG #1922*/ CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CodEmpresa");
    BuscaEmpresa->ParamByName("CodEmpresa").DataType = db::FieldType::Integer;

    // Bound last, once the edit and the query that both handlers work on exist.
    btnEmpresaDestino->OnClick = ui::Bind(this, &TF_Rel_Nota_Entrada_Unica::btnEmpresaDestinoClick);
    edEmpresaDestino->OnExit = ui::Bind(this, &TF_Rel_Nota_Entrada_Unica::edEmpresaDestinoExit);
}

TF_Rel_Nota_Entrada_Unica::~TF_Rel_Nota_Entrada_Unica() = default;

void TF_Rel_Nota_Entrada_Unica::FormShow(ui::Component* Sender) {
    TF_Print_Form::FormShow(Sender);
    // Read again at every show, so the texts follow the row the register stands on at that moment.
    // The register must have a query to give here.
    db::Query& nota = *registro_->ConsultaNotaEntrada();
    edNota->Text = Texto(nota.FieldByName("NOTA_ENTRADA"));
    edEmpresaOrigem->Text = Texto(nota.FieldByName("CODIGO_EMPRESA"));
    edNomeEmpresaOrigem->Text = Texto(nota.FieldByName("RAZAO_SOCIAL_EMPRESA"));
    if (edEmpresaDestino->CanFocus()) edEmpresaDestino->SetFocus();
}

void TF_Rel_Nota_Entrada_Unica::btnEmpresaDestinoClick(ui::Component*) {
    if (!edEmpresaDestino->Enabled()) return;
    if (edEmpresaDestino->CanFocus()) edEmpresaDestino->SetFocus();
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA", 1, 2, 1,
        pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    // The search hands the code back as a number; 12 becomes "12", without decimals, which the
    // whole-number conversion in the exit handler accepts.
    edEmpresaDestino->Text = rtl::FloatToStr(v.AsFloat());
    // Setting Text from code is not leaving the field, so the check is called by hand; without it
    // EmpresaDestinoOK would still speak of the previous code.
    edEmpresaDestinoExit(btnEmpresaDestino);
}

void TF_Rel_Nota_Entrada_Unica::edEmpresaDestinoExit(ui::Component*) {
    // Lowered before anything else, so that an empty code, a failed conversion and an unknown
    // company all leave it false.
    EmpresaDestinoOK = false;
    const std::string codigo = rtl::Trim(edEmpresaDestino->Text());
    if (codigo.empty()) return;
    // A code that is not a whole number stops here with the conversion's error.
    BuscaEmpresa->ParamByName("CodEmpresa").SetAsInteger(rtl::StrToInt(codigo));
    BuscaEmpresa->Open();
    edNomeEmpresaDestino->Text = BuscaEmpresa->IsEmpty() ? std::string() : Texto(BuscaEmpresa->FieldByName("RAZAO_SOCIAL"));
    // The flag, like the name above, depends on the open result, so both are taken before Close.
    EmpresaDestinoOK = !BuscaEmpresa->IsEmpty();
    BuscaEmpresa->Close();
}

// The sender has to be passed on unchanged: B_VisualizaClick compares it to choose between printer
// and preview.
void TF_Rel_Nota_Entrada_Unica::B_ImprimeClick(ui::Component* Sender) { B_VisualizaClick(Sender); }

void TF_Rel_Nota_Entrada_Unica::B_VisualizaClick(ui::Component* Sender) {
    // Trimmed as in the exit handler, so the code printed on the report is the text that was
    // looked up: " 12 " is "12" in both.
    const std::string codigo = rtl::Trim(edEmpresaDestino->Text());
    if (codigo.empty()) Recusa("A empresa destino deve ser informada!", ui::MsgDlgType::mtError, edEmpresaDestino);
    if (!EmpresaDestinoOK)
        Recusa(rtl::Format("A empresa %s não existe.", {rtl::Variant(codigo)}), ui::MsgDlgType::mtWarning, edEmpresaDestino);
    TF_Relatorio_Nota_Entrada_Unica relatorio(*registro_->ConsultaNotaEntrada());
    relatorio.SetEmpresaDestino(codigo);
    if (Sender == B_Imprime || Sender == Imprime1) {
        // Cancelling the printer dialog leaves here, before a job is started.
        if (!PrintDialog1->Execute()) return;
        report::PrintOptions opcoes;
        opcoes.queue = PrintDialog1->Printer();
        opcoes.copies = PrintDialog1->Copies();
        ImprimeRelatorio(relatorio, opcoes);
    } else {
        relatorio.Preview();
    }
}

}  // namespace korva
