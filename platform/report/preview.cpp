#include "platform/report/preview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "platform/report/dotmatrix.h"
#include "platform/report/file_util.h"
#include "platform/report/pdf_pages.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace report {

namespace {

const char* const kZoomItems[] = {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                  "50%", "75%", "100%", "150%"};
constexpr int kDeadSpace = 30;  // pixels around the page in the viewer

template <class T>
T* Make(ui::Component* owner, ui::Control* parent, const char* name) {
    T* c = new T(owner);
    c->Name = name;
    if constexpr (std::is_base_of_v<ui::Control, T>) {
        if (parent) c->Parent = parent;
    }
    return c;
}

ui::ToolButton* Button(PreviewForm* f, const char* name, const char* caption, const char* hint, int left) {
    auto* b = Make<ui::ToolButton>(f, f->ToolBar1, name);
    b->Caption = caption;
    b->Hint = hint;
    b->ShowHint = true;
    b->SetBounds(left, 0, 70, 30);
    return b;
}

}  // namespace

PreviewForm::PreviewForm(ui::Component* owner) : ui::Form(owner) {
    Name = "PreviewForm";
    Caption = "Visualização";
    WindowState = ui::WindowState::wsMaximized;
    KeyPreview = true;
    SetBounds(0, 0, 1024, 768);

    ToolBar1 = Make<ui::ToolBar>(this, this, "ToolBar1");
    ToolBar1->Align = ui::Align::alTop;
    ToolBar1->Height = 32;
    B_Sair = Button(this, "B_Sair", "&Sair", "Fechar a janela", 0);
    B_Imprime = Button(this, "B_Imprime", "&Imprime", "Imprimir o relatório", 70);
    B_SalvaPDF = Button(this, "B_SalvaPDF", "Salvar &PDF", "Salvar o relatório em PDF", 140);
    B_Primeira = Button(this, "B_Primeira", "<<", "Primeira página", 220);
    B_Anterior = Button(this, "B_Anterior", "<", "Página anterior", 290);
    B_Proxima = Button(this, "B_Proxima", ">", "Próxima página", 360);
    B_Ultima = Button(this, "B_Ultima", ">>", "Última página", 430);
    L_Paginacao = Make<ui::Label>(this, ToolBar1, "L_Paginacao");
    L_Paginacao->Caption = "Paginação";
    L_Paginacao->SetBounds(510, 8, 60, 16);
    NumEdit1 = Make<ui::NumericEdit>(this, ToolBar1, "NumEdit1");
    NumEdit1->SetBounds(575, 4, 50, 22);
    NumEdit1->DecimalPlaces = 0;
    NumEdit1->Value = 1;
    NumEdit1->Hint = "Ir para a página ...";
    L_Zoom = Make<ui::Label>(this, ToolBar1, "L_Zoom");
    L_Zoom->Caption = "Zoom";
    L_Zoom->SetBounds(640, 8, 40, 16);
    CB_Zoom = Make<ui::ComboBox>(this, ToolBar1, "CB_Zoom");
    CB_Zoom->Style = ui::ComboBoxStyle::csDropDownList;
    CB_Zoom->Hint = "Zoom";
    CB_Zoom->SetBounds(685, 4, 140, 22);
    for (const char* z : kZoomItems) CB_Zoom->Items.Add(z);

    L_Status = Make<ui::Label>(this, this, "L_Status");
    L_Status->Align = ui::Align::alBottom;
    L_Status->Height = 18;
    L_Status->Font.Style = ui::fsBold;
    Viewer = Make<ui::ScrollBox>(this, this, "Viewer");
    Viewer->Align = ui::Align::alClient;
    Viewer->SetBounds(0, 32, 1024, 718);
    PageImage = Make<ui::Image>(this, Viewer, "PageImage");
    PageImage->Left = kDeadSpace;
    PageImage->Top = kDeadSpace;

    SaveDialog1 = Make<ui::SaveDialog>(this, nullptr, "SaveDialog1");
    SaveDialog1->Title = "Salvar relatório";
    SaveDialog1->Filter = "Arquivo PDF (*.pdf)|*.pdf";
    SaveDialog1->DefaultExt = "pdf";
    SaveDialog1->Options = ui::ofOverwritePrompt;
    PrintDialog1 = Make<ui::PrintDialog>(this, nullptr, "PrintDialog1");

    PopupMenu1 = Make<ui::PopupMenu>(this, nullptr, "PopupMenu1");
    PopupMenu1->AddItem("Imprime1", "Imprime", ui::ShortCut('P', ui::ssCtrl), [this](ui::Component*) { Print(); });
    PopupMenu1->AddItem("IrPagina1", "Ir para página ...", ui::ShortCut('G', ui::ssCtrl),
                        [this](ui::Component*) { NumEdit1->SetFocus(); });
    PopupMenu1->AddItem("Zoom1", "Zoom", ui::ShortCut('Z', ui::ssCtrl), [this](ui::Component*) { CB_Zoom->SetFocus(); });
    PopupMenu1->AddItem("Sair1", "Sair", ui::ShortCut(ui::VK_ESCAPE, 0), [this](ui::Component*) { Close(); });
    PopupMenu = PopupMenu1;

    B_Sair->OnClick = [this](ui::Component*) { Close(); };
    B_Imprime->OnClick = [this](ui::Component*) { Print(); };
    B_SalvaPDF->OnClick = [this](ui::Component*) { SaveAsPdf(); };
    B_Primeira->OnClick = [this](ui::Component*) { FirstPage(); };
    B_Anterior->OnClick = [this](ui::Component*) { PriorPage(); };
    B_Proxima->OnClick = [this](ui::Component*) { NextPage(); };
    B_Ultima->OnClick = [this](ui::Component*) { LastPage(); };
    CB_Zoom->OnChange = [this](ui::Component*) { SelectZoom(CB_Zoom->ItemIndex); };
    NumEdit1->OnExit = [this](ui::Component*) { GoToPage(static_cast<int>(std::lround(NumEdit1->Value()))); };
    NumEdit1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState shift) {
        switch (key) {
            case ui::VK_RETURN: GoToPage(static_cast<int>(std::lround(NumEdit1->Value()))); break;
            case ui::VK_PRIOR: PriorPage(); break;
            case ui::VK_NEXT: NextPage(); break;
            case ui::VK_HOME:
                if (shift & ui::ssCtrl) FirstPage();
                break;
            case ui::VK_END:
                if (shift & ui::ssCtrl) LastPage();
                break;
            default: return;
        }
        key = 0;
    };
    OnShow = [this](ui::Component*) {
        if (CB_Zoom->ItemIndex() < 0) SelectZoom(0);
    };
    OnPrint = [](const Document& doc, const std::string& printer, int copies) {
        PrintOptions o;
        o.queue = printer;
        o.copies = copies;
        PrintDocument(doc, o);
    };
    OnPrintFile = [](const std::string& pdf, const std::string& printer, int copies) {
        PrintOptions o;
        o.queue = printer;
        o.copies = copies;
        PrintFile(pdf, o);
    };
}

void PreviewForm::SetDocument(const Document& doc) {
    doc_ = doc;
    pdf_.reset();
    Caption = doc_.Title.empty() ? std::string("Visualização") : doc_.Title;
    page_ = 0;
    SelectZoom(0);
}

void PreviewForm::Execute(const Document& doc) {
    SetDocument(doc);
    ShowModal();
}

void PreviewForm::SetPdf(const std::string& path, const std::string& title) {
    auto pdf = std::make_shared<PdfPages>(path);
    doc_ = Document();
    pdf_ = std::move(pdf);
    Caption = title.empty() ? std::string("Visualização") : title;
    page_ = 0;
    SelectZoom(0);
}

void PreviewForm::ExecutePdf(const std::string& path, const std::string& title) {
    SetPdf(path, title);
    ShowModal();
}

std::string PreviewForm::PdfFile() const { return pdf_ ? pdf_->Path() : std::string(); }

int PreviewForm::PageCount() const { return pdf_ ? pdf_->PageCount() : static_cast<int>(doc_.PageCount()); }

double PreviewForm::PageWidthMm() const {
    if (PageCount() == 0) return 0;
    return pdf_ ? pdf_->WidthMm(page_) : doc_.GetPage(static_cast<size_t>(page_)).Width();
}

double PreviewForm::PageHeightMm() const {
    if (PageCount() == 0) return 0;
    return pdf_ ? pdf_->HeightMm(page_) : doc_.GetPage(static_cast<size_t>(page_)).Height();
}

void PreviewForm::GoToPage(int pageNo) {
    if (PageCount() == 0) return;
    page_ = std::clamp(pageNo, 1, PageCount()) - 1;
    Render();
}

void PreviewForm::SelectZoom(int itemIndex) {
    itemIndex = std::clamp(itemIndex, 0, static_cast<int>(std::size(kZoomItems)) - 1);
    CB_Zoom->ItemIndex.Set(itemIndex);
    double availW = std::max(50, Viewer->Width() - 2 * kDeadSpace);
    double availH = std::max(50, Viewer->Height() - 2 * kDeadSpace);
    double pageW = 210, pageH = 297;
    if (PageCount()) {
        pageW = PageWidthMm();
        pageH = PageHeightMm();
    }
    const double wPx = MmToPx(pageW), hPx = MmToPx(pageH);
    switch (itemIndex) {
        case 0: zoom_ = availW / wPx; break;
        case 1: zoom_ = std::min(availW / wPx, availH / hPx); break;
        case 2: zoom_ = 1.0; break;
        default: {
            std::string t = kZoomItems[itemIndex];
            zoom_ = std::stod(t.substr(0, t.size() - 1)) / 100.0;
        }
    }
    Render();
}

void PreviewForm::Render() {
    if (PageCount() == 0) {
        PageImage->ClearPicture();
        UpdateStatus();
        return;
    }
    const Image img = pdf_ ? pdf_->Render(page_, 96.0 * zoom_)
                           : RenderPage(doc_.GetPage(static_cast<size_t>(page_)), 96.0 * zoom_);
    PageImage->Width = img.Width();
    PageImage->Height = img.Height();
    PageImage->LoadFromBytes(img.ToPng());
    NumEdit1->Value = PageNo();
    UpdateStatus();
}

void PreviewForm::UpdateStatus() {
    L_Status->Caption = PageCount() == 0 ? std::string("Nenhuma página")
                                              : "Página " + std::to_string(PageNo()) + " de " +
                                                    std::to_string(PageCount());
}

void PreviewForm::Print() {
    if (PageCount() == 0) return;
    if (!PrintDialog1->Execute()) return;
    const int copies = std::max(1, PrintDialog1->Copies());
    if (pdf_) {
        if (OnPrintFile) OnPrintFile(pdf_->Path(), PrintDialog1->Printer, copies);
    } else if (OnPrint) {
        OnPrint(doc_, PrintDialog1->Printer, copies);
    }
}

void PreviewForm::SaveAsPdf() {
    if (PageCount() == 0) return;
    if (!SaveDialog1->Execute()) return;
    if (pdf_) CopyPdf(pdf_->Path(), SaveDialog1->FileName);
    else SavePdf(doc_, SaveDialog1->FileName);
}

void CopyPdf(const std::string& pdf, const std::string& path) {
    PendingFile out(path);
    std::error_code ec;
    std::filesystem::copy_file(pdf, out.TempPath(), std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw EReportError("Não foi possível salvar o PDF em " + path);
    out.Commit();
}

void ShowPreview(const Document& doc) {
    PreviewForm* f = ui::Create<PreviewForm>(ui::Application);
    rtl::ScopeExit release([f] { f->Free(); });
    f->Execute(doc);
}

void InstallDotMatrixPreview() {
    TRDprint::SetPreviewHandler([](TRDprint& rd) { ShowPreview(rd.ToDocument()); });
}

RDprintSetupForm::RDprintSetupForm(ui::Component* owner) : ui::Form(owner) {
    Name = "RDprintSetupForm";
    Caption = "Configuração da Impressão";
    BorderStyle = ui::FormBorderStyle::bsDialog;
    Position = ui::FormPosition::poScreenCenter;
    SetBounds(0, 0, 360, 170);
    L_Impressora = Make<ui::Label>(this, this, "L_Impressora");
    L_Impressora->Caption = "Impressora";
    L_Impressora->SetBounds(12, 14, 80, 16);
    CB_Impressora = Make<ui::ComboBox>(this, this, "CB_Impressora");
    CB_Impressora->SetBounds(100, 10, 240, 22);
    CK_Preview = Make<ui::CheckBox>(this, this, "CK_Preview");
    CK_Preview->Caption = "Visualizar antes de imprimir";
    CK_Preview->SetBounds(100, 42, 240, 20);
    L_Copias = Make<ui::Label>(this, this, "L_Copias");
    L_Copias->Caption = "Cópias";
    L_Copias->SetBounds(12, 74, 80, 16);
    ED_Copias = Make<ui::SpinEdit>(this, this, "ED_Copias");
    ED_Copias->SetBounds(100, 70, 60, 22);
    ED_Copias->MinValue = 1;
    ED_Copias->MaxValue = 99;
    B_OK = Make<ui::Button>(this, this, "B_OK");
    B_OK->Caption = "&OK";
    B_OK->ModalResult = ui::mrOk;
    B_OK->Default = true;
    B_OK->SetBounds(180, 120, 75, 25);
    B_Cancelar = Make<ui::Button>(this, this, "B_Cancelar");
    B_Cancelar->Caption = "&Cancelar";
    B_Cancelar->ModalResult = ui::mrCancel;
    B_Cancelar->Cancel = true;
    B_Cancelar->SetBounds(265, 120, 75, 25);
}

bool RDprintSetupForm::Execute(TRDprint& rd) {
    CB_Impressora->Items.Clear();
    for (const std::string& p : Printers()) CB_Impressora->Items.Add(p);
    CB_Impressora->Text = rd.Impressora.empty() ? DefaultPrinter() : rd.Impressora;
    CK_Preview->Checked = rd.OpcoesPreview.Preview;
    ED_Copias->Value = std::max(1, rd.Copias);
    if (ShowModal() != ui::mrOk) return false;
    rd.Impressora = CB_Impressora->Text();
    rd.OpcoesPreview.Preview = CK_Preview->Checked();
    rd.Copias = std::max(1, ED_Copias->Value());
    return true;
}

void InstallDotMatrixSetupDialog() {
    TRDprint::SetSetupHandler([](TRDprint& rd) {
        RDprintSetupForm* f = ui::Create<RDprintSetupForm>(ui::Application);
        rtl::ScopeExit release([f] { f->Free(); });
        return f->Execute(rd);
    });
}

}  // namespace report
