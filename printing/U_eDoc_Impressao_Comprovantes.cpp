// The receipt options of the e-document manager screen: printing takes the
// two options the manager screen prints itself, the preview any option.
#include "printing/U_eDoc_Impressao_Comprovantes.h"

#include "frame/forms/U_Desenho.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kSemOpcao = "Não foi selecionado uma opção para impressão!";

}  // namespace

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_eDoc_Impressao_Comprovantes";
    Caption = "Impressão Comprovantes";
    Width = 300 + kFrameWidth;
    Height = 190 + kFrameHeight;
    ui::GroupBox* opcoes = desenho::Cria<ui::GroupBox>(this, this, "GroupBoxOpcoes", 8, 36, 284, 112);
    opcoes->Caption = "Opções";
    struct Opcao {
        ui::CheckBox** campo;
        const char* nome;
        const char* legenda;
    };
    const Opcao lista[] = {{&cbxComprovanteEntrega, "cbxComprovanteEntrega", "Comprovante de Entrega"},
                           {&cbxRelacaoCanhotos, "cbxRelacaoCanhotos", "Relação de Canhotos"},
                           {&cbxControleCanhoto, "cbxControleCanhoto", "Controle de Canhotos"},
                           {&cbxRomaneioExpedicao, "cbxRomaneioExpedicao", "Romaneio por Expedição"}};
    int topo = 18;
    for (const Opcao& o : lista) {
        *o.campo = desenho::Cria<ui::CheckBox>(this, opcoes, o.nome, 12, topo, 250, 17);
        (*o.campo)->Caption = o.legenda;
        topo += 22;
    }
    btnImprime = desenho::Botao(this, this, "btnImprime", "Im&prime", "", 8, 156, 90, 25);
    btnVisualiza = desenho::Botao(this, this, "btnVisualiza", "&Visualiza", "", 104, 156, 90, 25);
    btnImprime->OnClick = ui::Bind(this, &TF_eDoc_Impressao_Comprovantes::btnImprimeClick);
    btnVisualiza->OnClick = ui::Bind(this, &TF_eDoc_Impressao_Comprovantes::btnVisualizaClick);
    OnShow = ui::Bind(this, &TF_eDoc_Impressao_Comprovantes::FormShow);
}

void TF_eDoc_Impressao_Comprovantes::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Closing without a choice answers Cancel: the modal run starts with no
    // result, so none is set here (one set while showing would end the run).
    vVisualiza = 0;
}

void TF_eDoc_Impressao_Comprovantes::btnImprimeClick(ui::Component*) {
    // The stub control and the expedition load are previewed only.
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked()) {
        ui::MessageDlg(kSemOpcao, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    vVisualiza = 0;
    ModalResult = ui::mrOk;
}

void TF_eDoc_Impressao_Comprovantes::btnVisualizaClick(ui::Component*) {
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked() && !cbxControleCanhoto->Checked() &&
        !cbxRomaneioExpedicao->Checked()) {
        ui::MessageDlg(kSemOpcao, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    vVisualiza = 1;
    ModalResult = ui::mrOk;
}

}  // namespace korva
