// The accounting-inconsistency list: a read-only grid over the rows the
// server wrote for the failed posting, oldest first.
#include "frame/forms/U_ProcessarContabilizacaoInconsistencia.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Shows the recorded inconsistencies in a grid and prints the same rows as a banded report. The
// constructor creates the query, the view and the report over that one query, and opens it last,
// so a failing select surfaces while the form is being created. FormCreate then works out the
// company and period texts, which RelatorioBeforePrint copies into the header when the report is
// produced. B_ImprimeClick prepares the document and passes it to OnPrint or to the printer.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner)
    : TF_Single_Form5(owner) {
    Name = "F_ProcessarContabilizacaoInconsistencia";
    Caption = "Inconsistências Contábeis";
    Position = ui::FormPosition::poScreenCenter;
    SetBounds(0, 0, 800, 450);

    Q_Inconsistencia = CriaConsulta(this, "Q_Inconsistencia");
    // DESCRICAO holds the first 250 characters of the error for the grid, while i.* still brings
    // the full DESCRICAO_ERRO that the report prints.
    Q_Inconsistencia->SQL.SetText(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
        "  from korva_fis.inconsistencia_contabilizacao i\n"
        " order by i.data, i.especie");
    DS_Inconsistencia = std::make_unique<db::DataSource>(Q_Inconsistencia);
    DS_Inconsistencia->Name = "DS_Inconsistencia";

    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");

    cxGrid1 = desenho::Cria<ui::Grid>(this, this, "cxGrid1");
    cxGrid1->Align = ui::Align::alClient;
    cxGrid1->SetBounds(0, 37, 800, 413);
    cxGrid1DBTableView1 = desenho::Cria<ui::GridTableView>(this, nullptr, "cxGrid1DBTableView1");
    cxGrid1DBTableView1->DataSource = DS_Inconsistencia.get();
    cxGrid1DBTableView1->Editing = false;
    cxGrid1DBTableView1->ShowFooter = true;
    cxGrid1->ActiveView = cxGrid1DBTableView1;
    struct Coluna {
        const char* name;
        const char* field;
        const char* caption;
    };
    // The order here is the order of the view's columns. The widths below and the footer refer to
    // columns by position, so a column moved or added here needs the same change there.
    const Coluna colunas[] = {
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa"},
        {"cxGrid1DBTableView1DATA", "DATA", "Data"},
        {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave"},
        {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie"},
        {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento"},
        {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição"},
    };
    for (const Coluna& c : colunas) cxGrid1DBTableView1->CreateColumn(c.name, c.field, c.caption);
    // The description takes what the other columns leave.
    const int larguras[] = {60, 80, 120, 70, 90, 330};
    // The widths pair with colunas by index and add up to 750 of the grid's 800.
    for (int i = 0; i < 6; ++i) cxGrid1DBTableView1->Columns(i)->Width = larguras[i];
    ui::GridColumn* empresa = cxGrid1DBTableView1->Columns(0);
    // The row count sits under the first column, so Columns(0) has to remain a visible one for the
    // total to show.
    empresa->FooterKind = ui::SummaryKind::skCount;
    empresa->FooterFormat = "Total:,0";

    // Needs Q_Inconsistencia to exist, as the report's source is built on it, but not to be open
    // yet.
    CriaRelatorio();

    B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };

    // Open at creation, as the list always was.
    Q_Inconsistencia->Open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid's view refers to the data source: detach it before both go.
    cxGrid1DBTableView1->DataSource = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::Component* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // Without a session company the header names all companies.
    rtl::Variant empresa = EmpresaAtual();
    // A null or empty session company becomes code 0 for NomeEmpresa. The text is fixed here and
    // does not follow a later change of company.
    sEmpresaContabil = NomeEmpresa(empresa.IsNullOrEmpty() ? 0 : empresa.AsFloat());
    // The period is the server's day, read twice as the list always did.
    sPeriodoContabil = rtl::DateToStr(DataHoraServidor());
    // Usually both ends show the same day; if midnight passes between the two calls, the period
    // runs from one day to the next.
    sPeriodoContabil += " a " + rtl::DateToStr(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::Component* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::CriaRelatorio() {
    using report::BandKind;
    using report::Rect;
    // The source wraps the grid's own query instead of running a second select, so paper and
    // screen show the same rows.
    Q_Relatorio = std::make_unique<report::DatasetSource>(*Q_Inconsistencia);
    Relatorio = std::make_unique<report::BandedReport>();
    Relatorio->Title = "Relação Inconsistências Contabilização";
    Relatorio->DataSet = Q_Relatorio.get();
    Relatorio->BeforePrint = [this](report::BandedReport& r) { RelatorioBeforePrint(r); };

    report::Band& cabecalho = Relatorio->AddBand(BandKind::PageHeader, "ppHeaderBand1", 30);
    report::Label& titulo = cabecalho.AddLabel("ppLabel1", Rect{0, 0, 190, 7}, "Relação Inconsistências Contabilização");
    titulo.font.Size = 14;
    titulo.font.Bold = true;
    titulo.Alignment = report::Align::Center;
    cabecalho.AddLabel("ppLabel2", Rect{0, 10, 20, 5}, "Empresa:").font.Bold = true;
    // Left empty because the texts are not known until FormCreate. The pointer refers to a label
    // inside Relatorio and is valid only as long as the report lives.
    pplbEmpresa = &cabecalho.AddLabel("pplbEmpresa", Rect{20, 10, 110, 5}, "");
    cabecalho.AddLabel("ppLabel3", Rect{132, 10, 18, 5}, "Período:").font.Bold = true;
    pplbPeriodo = &cabecalho.AddLabel("pplbPeriodo", Rect{150, 10, 40, 5}, "");
    // Listed by label number, not from left to right: by x the order is Empresa 0, Espécie 16,
    // Data 32, Chave 52, Documento 82, Descrição 106. Each x and width repeats in the detail band,
    // so a change must be made in both; the last column ends at 106 + 84 = 190, the length of the
    // ruled line.
    const struct {
        const char* name;
        const char* caption;
        double x, w;
    } titulos[] = {{"ppLabel4", "Empresa", 0, 16},  {"ppLabel5", "Data", 32, 20},      {"ppLabel6", "Chave", 52, 30},
                   {"ppLabel7", "Espécie", 16, 16}, {"ppLabel8", "Documento", 82, 24}, {"ppLabel9", "Descrição", 106, 84}};
    for (const auto& t : titulos) cabecalho.AddLabel(t.name, Rect{t.x, 22, t.w, 5}, t.caption).font.Bold = true;
    cabecalho.AddShape("ppLine1", Rect{0, 28, 190, 0});

    report::Band& detalhe = Relatorio->AddBand(BandKind::Detail, "ppDetailBand1", 6);
    detalhe.AddDBText("ppDBText1", Rect{0, 0, 16, 5}, "CODIGO_EMPRESA");
    detalhe.AddDBText("ppDBText2", Rect{16, 0, 16, 5}, "ESPECIE");
    detalhe.AddDBText("ppDBText3", Rect{32, 0, 20, 5}, "DATA");
    detalhe.AddDBText("ppDBText4", Rect{52, 0, 30, 5}, "CHAVE");
    detalhe.AddDBText("ppDBText5", Rect{82, 0, 24, 5}, "DOCUMENTO");
    report::Memo& descricao = detalhe.AddMemo("ppDBMemo1", Rect{106, 0, 84, 5}, "", true);
    // Prints the whole error text, not the 250-character DESCRICAO of the grid.
    descricao.DataField = "DESCRICAO_ERRO";

    report::Band& rodape = Relatorio->AddBand(BandKind::PageFooter, "ppFooterBand1", 8);
    rodape.AddShape("ppLine2", Rect{0, 0, 190, 0});
    rodape.AddLabel("ppLabel10", Rect{0, 2, 80, 5}, "KORVA - Sistemas Corporativos");
    rodape.AddLabel("ppLabel11", Rect{100, 2, 18, 5}, "Emissão:");
    rodape.AddSysData("ppSystemVariable1", Rect{118, 2, 40, 5}, report::SysDataKind::DateTime);
    rodape.AddLabel("ppLabel12", Rect{165, 2, 12, 5}, "Pag.:");
    rodape.AddSysData("ppSystemVariable2", Rect{177, 2, 13, 5}, report::SysDataKind::PageNumber);
}

// Runs through the report's BeforePrint, so each time it is produced the header takes the current
// values of the two strings.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::BandedReport&) {
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::Component*) {
    // To the printer: the print dialog chooses the queue and the copies.
    ui::PrintDialog dialogo(nullptr);
    // Cancelling leaves before Prepare, so no pages are produced for nothing.
    if (!dialogo.Execute()) return;
    report::PrintOptions opcoes;
    opcoes.queue = dialogo.Printer();
    opcoes.copies = dialogo.Copies();
    opcoes.jobName = Relatorio->Title;
    report::Document documento = Relatorio->Prepare();
    // A handler set here replaces the printer completely: it receives the finished pages with the
    // chosen queue and copies, and PrintDocument is not called.
    if (OnPrint) {
        OnPrint(documento, opcoes);
        return;
    }
    report::PrintDocument(documento, opcoes);
}

}  // namespace korva
