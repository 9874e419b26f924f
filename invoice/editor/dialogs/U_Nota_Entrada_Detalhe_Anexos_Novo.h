// "Detalhes Anexos": attaches a file of the local machine to the invoice,
// with a description. Only the chosen path is remembered here; the editor's
// attachment list stores the file's name alone and its content as a binary
// object once the row is posted.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_Entrada_Detalhe_Anexos_Novo : public TF_DetailGrid5 {
public:
    TF_Nota_Entrada_Detalhe_Anexos_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor);
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Anexos_Novo"; }

    ui::DBEdit* edtArquivo;  // "Arquivo"
    ui::SpeedButton* B_Anexo;
    ui::DBMemo* edtDescricao;  // "Descrição"
    ui::OpenDialog* OpenDialogAnexo;
    // The full path chosen in this showing; empty when none was chosen.
    std::string arquivoAnexado;

    void FormShow(ui::Component* Sender) override;
    void B_AnexoClick(ui::Component* Sender);
    void B_NovoClick(ui::Component* Sender) override;
};

extern TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo;

}  // namespace korva
