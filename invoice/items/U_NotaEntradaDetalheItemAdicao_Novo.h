// "Adição": one addition of the import declaration of an item (number,
// manufacturer typed by its supplier code and stored by its entity,
// discount), on a row of the item editor's Q_Adicao.
#pragma once

#include "frame/forms/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
}

namespace korva {

class __attribute__((visibility("default"))) TF_NotaEntradaDetalheItemAdicao_Novo : public TF_DetailGrid5 {
public:
    TF_NotaEntradaDetalheItemAdicao_Novo(ui::Component* owner, db::DataSource* adicoes);
    const char* ClassName() const override { return "TF_NotaEntradaDetalheItemAdicao_Novo"; }

    ui::DBEdit* DBEdit1;  // NUMERO_ADICAO
    ui::DBEdit* DBEdtCodFabricante;
    ui::SpeedButton* B_CodFabricante;
    ui::DBText* DBTxtEsportador;
    ui::DBEdit* DBEdit3;  // DESCONTO

    void B_CodFabricanteClick(ui::Component* Sender);
    void DBEdtCodFabricanteExit(ui::Component* Sender);
};

__attribute__((visibility("default"))) extern TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo;

// The active suppliers, for the exporter's and the manufacturer's searches.
extern const char* const kFornecedoresAtivos;

}  // namespace korva
