#include "frame/forms/U_RelatorioExportar.h"

#include "frame/forms/C_Print_Form5.h"

namespace korva {

TF_RelatorioExportar::TF_RelatorioExportar(ui::Component* owner) : TF_Consult_Form5(owner) {
    Name = "F_RelatorioExportar";
    Caption = "Exportar";
    SetBounds(0, 0, 460, 180);
    Position = ui::FormPosition::poScreenCenter;
    B_Localiza->Caption = "&Salvar";
    B_Localiza->Hint = "Salvar";
    b_detalhe->Visible = false;
    b_imprime->Visible = false;

    Label1 = new ui::Label(this);
    Label1->Name = "Label1";
    Label1->Parent = this;
    Label1->Caption = "Caminho";
    Label1->SetBounds(12, 50, 60, 13);
    caminho = new ui::Edit(this);
    caminho->Name = "caminho";
    caminho->Parent = this;
    caminho->SetBounds(12, 66, 400, 21);
    caminho->TabOrder = 0;
    b_arquivo = new ui::SpeedButton(this);
    b_arquivo->Name = "b_arquivo";
    b_arquivo->Parent = this;
    b_arquivo->Caption = "...";
    b_arquivo->Hint = "Escolher o arquivo";
    b_arquivo->SetBounds(416, 66, 23, 21);
    Label2 = new ui::Label(this);
    Label2->Name = "Label2";
    Label2->Parent = this;
    Label2->Caption = "Formato";
    Label2->SetBounds(12, 94, 60, 13);
    cxComboFormaExportar = new ui::ComboBox(this);
    cxComboFormaExportar->Name = "cxComboFormaExportar";
    cxComboFormaExportar->Parent = this;
    cxComboFormaExportar->Style = ui::ComboBoxStyle::csDropDownList;
    cxComboFormaExportar->SetBounds(12, 110, 145, 21);
    cxComboFormaExportar->TabOrder = 1;
    cxComboFormaExportar->Items.Add("Excel");
    cxComboFormaExportar->Items.Add("PDF");
    SaveDialog1 = new ui::SaveDialog(this);
    SaveDialog1->Name = "SaveDialog1";
    SaveDialog1->DefaultExt = "xlsx";
    SaveDialog1->Filter = "Planilha do Excel (*.xlsx)|*.xlsx";

    exportador_ = ui::Create<TF_Print_Form5>(this);

    b_arquivo->OnClick = [this](ui::Component* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormShow(ui::Component* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->ItemIndex = 0;  // "Excel"
}

void TF_RelatorioExportar::b_arquivoClick(ui::Component*) {
    if (SaveDialog1->Execute()) caminho->Text = SaveDialog1->FileName();
}

void TF_RelatorioExportar::B_LocalizaClick(ui::Component* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->Text().empty()) {
        ui::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
        caminho->SetFocus();
        return;
    }
    const int formato = cxComboFormaExportar->ItemIndex();
    if (formato == 1) {
        if (ppRelatorio) exportador_->exportar_pdf(ppRelatorio, caminho->Text() + ".pdf");
    } else if (formato == 0) {
        if (Q_Registro) exportador_->exportar_excel2(Q_Registro, caminho->Text());
    }
}

}  // namespace korva
