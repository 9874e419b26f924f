#include "frame/forms/U_Preview.h"

#include <cmath>

#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

TF_Preview::TF_Preview(ui::Component* owner) : report::PreviewForm(owner) {
    Name = "F_Preview";
    Caption = "Visualização";
    WindowState = ui::WindowState::wsMaximized;

    // The platform's page field gives way to the library's numeric edit, in
    // the same place and with the same role.
    ui::NumericEdit* antigo = report::PreviewForm::NumEdit1;
    NumEdit1 = new TNumEdit(this);
    NumEdit1->Parent = ToolBar1;
    NumEdit1->SetBounds(antigo->Left(), antigo->Top(), antigo->Width(), antigo->Height());
    NumEdit1->TabOrder = antigo->TabOrder();
    antigo->Free();
    report::PreviewForm::NumEdit1 = NumEdit1;
    // The tool bar lines its controls up in order: the zoom goes after the
    // page field again.
    L_Zoom->Parent = nullptr;
    L_Zoom->Parent = ToolBar1;
    CB_Zoom->Parent = nullptr;
    CB_Zoom->Parent = ToolBar1;
    NumEdit1->Name = "NumEdit1";
    NumEdit1->Alignment = ui::Alignment::taCenter;
    NumEdit1->Decimals = 0;
    NumEdit1->Value = 1;
    NumEdit1->Hint = "Ir para a página ...";
    NumEdit1->ShowHint = true;

    AdrockComboBox1 = CB_Zoom;
    ppViewer1 = Viewer;

    OnShow = [this](ui::Component* s) { FormShow(s); };
    AdrockComboBox1->OnChange = [this](ui::Component* s) { AdrockComboBox1Change(s); };
    NumEdit1->OnEnter = [this](ui::Component* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { NumEdit1KeyDown(s, k, sh); };
}

void TF_Preview::Execute(TppReport* Report) {
    report_ = Report;
    report::Document doc;
    if (Report) {
        doc = Report->Prepare();
        if (doc.Title.empty()) doc.Title = Report->Title;
    }
    report::PreviewForm::Execute(doc);
}

void TF_Preview::FormShow(ui::Component*) {
    executed_ = false;
    SelectZoom(0);  // "Largura da Página"
}

void TF_Preview::AdrockComboBox1Change(ui::Component*) {
    SelectZoom(AdrockComboBox1->ItemIndex());
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_Preview::NumEdit1Enter(ui::Component*) {
    // The pages were produced when the report came in; the first visit of
    // the page field marks the viewer as showing them.
    if (!executed_) executed_ = true;
}

void TF_Preview::VaiParaPagina() { GoToPage(static_cast<int>(std::lround(NumEdit1->Value()))); }

void TF_Preview::NumEdit1Exit(ui::Component*) { VaiParaPagina(); }

void TF_Preview::NumEdit1KeyDown(ui::Component*, ui::Word& Key, ui::ShiftState Shift) {
    switch (Key) {
        case ui::VK_RETURN: VaiParaPagina(); break;
        case ui::VK_PRIOR: PriorPage(); break;
        case ui::VK_NEXT: NextPage(); break;
        case ui::VK_HOME:
            if (!(Shift & ui::ssCtrl)) return;
            FirstPage();
            break;
        case ui::VK_END:
            if (!(Shift & ui::ssCtrl)) return;
            LastPage();
            break;
        default: return;
    }
    Key = 0;
}

void Preview(TppReport* Report) {
    TF_Preview* f = ui::Create<TF_Preview>(ui::Application);
    rtl::ScopeExit libera([f] { f->Free(); });
    f->Execute(Report);
}

}  // namespace korva
