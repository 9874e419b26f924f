// "Titulo Adiantamento" of the XML mapping screen: the supplier family's open
// advances (the mapping screen's own list), several of which the clerk marks
// and adds to the instalments of the invoice being imported.
#pragma once

#include "frame/forms/C_Single_Form.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3"; }

    ui::SpeedButton* btnAdicionaVencimento;
    ui::DBGrid* DBGrid1;
    // The document total, set by the caller before showing the dialog.
    double rVALOR_TOTAL = 0;

    void FormShow(ui::Component* Sender) override;
    void btnAdicionaVencimentoClick(ui::Component* Sender);
    void DBGrid1TitleClick(ui::Column* Column);

private:
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Tela() const;
};

extern TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3* F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3;

}  // namespace korva
