// "Título Pagar Detalhe Anexos": the row editor in which one attachment of
// a payable is chosen from disk and described, on the payable detail's
// cached Q_TituloPagarAnexos row. Only the chosen path is remembered here;
// the detail stores the file's content once the row is posted.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    TF_Titulo_Pagar_Detalhe_Anexos(ui::Component* owner, db::DataSource* anexos);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe_Anexos"; }

    ui::DBEdit* edtArquivo;    // NOME_ARQUIVO, "Arquivo"
    ui::SpeedButton* B_Anexo;
    ui::DBMemo* edtDescricao;  // DESCRICAO, "Descrição"
    ui::OpenDialog* OpenDialogAnexo;
    // The full path chosen in this showing; empty when none was chosen.
    std::string arquivoAnexado;

    void FormShow(ui::Component* Sender) override;
    void B_AnexoClick(ui::Component* Sender);
    void B_NovoClick(ui::Component* Sender) override;
};

extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;

}  // namespace korva
