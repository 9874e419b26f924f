// TF_Preview: the viewer of the library's reports. It is the platform's
// preview form (pages, zoom, print, PDF) with the library's page field, a
// TNumEdit, and the names the print commands of the screens use.
// TppReport is the report those commands build: a banded report of the
// report layer, produced into pages when the viewer gets it.
#pragma once

#include "frame/forms/U_NumEdit.h"
#include "platform/report/banded.h"
#include "platform/report/preview.h"

namespace korva {

using TppReport = report::BandedReport;

class TF_Preview : public report::PreviewForm {
public:
    explicit TF_Preview(ui::Component* owner);
    const char* ClassName() const override { return "TF_Preview"; }

    // The page field ("Ir para a página ..."), the zoom list and the viewer
    // under the names the library gives them.
    TNumEdit* NumEdit1;
    ui::ComboBox* AdrockComboBox1;
    ui::ScrollBox* ppViewer1;

    // Produces the report's pages on the viewer and shows the window modally.
    void Execute(TppReport* Report);
    using report::PreviewForm::Execute;
    TppReport* Report() const { return report_; }
    bool Executed() const { return executed_; }

    void FormShow(ui::Component* Sender);
    void AdrockComboBox1Change(ui::Component* Sender);
    void NumEdit1Enter(ui::Component* Sender);
    void NumEdit1Exit(ui::Component* Sender);
    void NumEdit1KeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);

private:
    void VaiParaPagina();
    TppReport* report_ = nullptr;
    bool executed_ = false;  // the report was produced on the viewer
};

// Creates a TF_Preview owned by the application, runs Execute and releases
// it, also on error.
void Preview(TppReport* Report);

}  // namespace korva
