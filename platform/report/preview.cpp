#include "platform/report/preview.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/report/dotmatrix.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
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
}

void PreviewForm::SetDocument(const Document& doc) {
    doc_ = doc;
    Caption = doc_.Title.empty() ? std::string("Visualização") : doc_.Title;
    page_ = 0;
    SelectZoom(0);
}

void PreviewForm::Execute(const Document& doc) {
    SetDocument(doc);
    ShowModal();
}

void PreviewForm::GoToPage(int pageNo) {
    if (doc_.PageCount() == 0) return;
    page_ = std::clamp(pageNo, 1, PageCount()) - 1;
    Render();
}

void PreviewForm::SelectZoom(int itemIndex) {
    itemIndex = std::clamp(itemIndex, 0, static_cast<int>(std::size(kZoomItems)) - 1);
    CB_Zoom->ItemIndex.Set(itemIndex);
    double availW = std::max(50, Viewer->Width() - 2 * kDeadSpace);
    double availH = std::max(50, Viewer->Height() - 2 * kDeadSpace);
    double pageW = 210, pageH = 297;
    if (doc_.PageCount()) {
        pageW = doc_.GetPage(static_cast<size_t>(page_)).Width();
        pageH = doc_.GetPage(static_cast<size_t>(page_)).Height();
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
    if (doc_.PageCount() == 0) {
        PageImage->ClearPicture();
        UpdateStatus();
        return;
    }
    const Page& page = doc_.GetPage(static_cast<size_t>(page_));
    Image img = RenderPage(page, 96.0 * zoom_);
    PageImage->Width = img.Width();
    PageImage->Height = img.Height();
    PageImage->LoadFromBytes(img.ToPng());
    NumEdit1->Value = PageNo();
    UpdateStatus();
}

void PreviewForm::UpdateStatus() {
    L_Status->Caption = doc_.PageCount() == 0 ? std::string("Nenhuma página")
                                              : "Página " + std::to_string(PageNo()) + " de " +
                                                    std::to_string(PageCount());
}

void PreviewForm::Print() {
    if (doc_.PageCount() == 0) return;
    if (!PrintDialog1->Execute()) return;
    if (OnPrint) OnPrint(doc_, PrintDialog1->Printer, std::max(1, PrintDialog1->Copies()));
}

void PreviewForm::SaveAsPdf() {
    if (doc_.PageCount() == 0) return;
    if (!SaveDialog1->Execute()) return;
    SavePdf(doc_, SaveDialog1->FileName);
}

void ShowPreview(const Document& doc) {
    PreviewForm* f = ui::Create<PreviewForm>(ui::Application);
    try {
        f->Execute(doc);
    } catch (...) {
        f->Free();
        throw;
    }
    f->Free();
}

void InstallDotMatrixPreview() {
    TRDprint::SetPreviewHandler([](TRDprint& rd) { ShowPreview(rd.ToDocument()); });
}

}  // namespace report
