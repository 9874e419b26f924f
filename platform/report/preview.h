// The print preview of every report: a form of the component model showing
// one page at a time of a page-model Document or of a PDF file, with page
// navigation, zoom (page width, whole page, normal size and percentages),
// print and save as PDF. Its caption is the document's title. The page is
// rendered to a picture at the zoom's resolution; the renderer (headless or
// Qt) only shows that picture.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/report/page.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace report {

class TRDprint;
class PdfPages;

class PreviewForm : public ui::Form {
public:
    explicit PreviewForm(ui::Component* owner);
    const char* ClassName() const override { return "TPreviewForm"; }

    ui::ToolBar* ToolBar1;
    ui::ToolButton* B_Sair;
    ui::ToolButton* B_Imprime;
    ui::ToolButton* B_SalvaPDF;
    ui::ToolButton* B_Primeira;
    ui::ToolButton* B_Anterior;
    ui::ToolButton* B_Proxima;
    ui::ToolButton* B_Ultima;
    ui::Label* L_Paginacao;
    ui::NumericEdit* NumEdit1;
    ui::Label* L_Zoom;
    ui::ComboBox* CB_Zoom;
    ui::ScrollBox* Viewer;
    ui::Image* PageImage;
    ui::Label* L_Status;
    ui::PopupMenu* PopupMenu1;
    ui::SaveDialog* SaveDialog1;
    ui::PrintDialog* PrintDialog1;

    // Shows the document modally; returns when the form closes.
    void Execute(const Document& doc);
    // Loads the document without showing the form (first page, page width).
    void SetDocument(const Document& doc);
    const Document& GetDocument() const { return doc_; }
    // The same for the pages of a PDF file (an unreadable one raises
    // EReportError); the caption is the title given.
    void ExecutePdf(const std::string& path, const std::string& title);
    void SetPdf(const std::string& path, const std::string& title);
    // The PDF shown, empty while a Document is.
    std::string PdfFile() const;

    int PageNo() const { return page_ + 1; }  // 1-based, 0 without pages
    int PageCount() const;
    // The current page's size in millimetres (0 without pages).
    double PageWidthMm() const;
    double PageHeightMm() const;
    void GoToPage(int pageNo);  // clamped to the document
    void FirstPage() { GoToPage(1); }
    void PriorPage() { GoToPage(PageNo() - 1); }
    void NextPage() { GoToPage(PageNo() + 1); }
    void LastPage() { GoToPage(PageCount()); }

    // Zoom items, in the list's order: page width, whole page, normal size
    // (100%), then the percentages.
    void SelectZoom(int itemIndex);
    double Zoom() const { return zoom_; }  // 1.0 = 100%, 96 pixels per inch

    // Print: the print dialog, then the document (or the PDF file) to the
    // chosen queue (the handlers can be replaced). Save: the save dialog,
    // then the PDF.
    void Print();
    void SaveAsPdf();
    std::function<void(const Document&, const std::string& printer, int copies)> OnPrint;
    std::function<void(const std::string& pdf, const std::string& printer, int copies)> OnPrintFile;

private:
    void Render();
    void UpdateStatus();
    Document doc_;
    std::shared_ptr<PdfPages> pdf_;
    int page_ = 0;
    double zoom_ = 1.0;
};

// The set-up dialog of the dot-matrix component: printer, preview on or
// off, copies. OK applies the choices to the component.
class RDprintSetupForm : public ui::Form {
public:
    explicit RDprintSetupForm(ui::Component* owner);
    const char* ClassName() const override { return "TRDprintSetupForm"; }

    ui::Label* L_Impressora;
    ui::ComboBox* CB_Impressora;
    ui::CheckBox* CK_Preview;
    ui::Label* L_Copias;
    ui::SpinEdit* ED_Copias;
    ui::Button* B_OK;
    ui::Button* B_Cancelar;

    // Shows the dialog for the component; true (and the choices applied) on OK.
    bool Execute(TRDprint& rd);
};

// Writes a copy of the PDF file at `path`, whole or not at all.
void CopyPdf(const std::string& pdf, const std::string& path);
// Creates a preview owned by the Application, runs it and frees it (also on
// error).
void ShowPreview(const Document& doc);
// The dot-matrix component's preview and set-up dialog through these forms
// (process-wide; the user interface installs them at start-up).
void InstallDotMatrixPreview();
void InstallDotMatrixSetupDialog();

}  // namespace report
