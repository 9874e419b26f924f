// The "5" search dialog: as the "2" one, with its own operator order, the
// search button in the toolbar (enabled while a word is typed), ROWID
// columns hidden, an initial ordering column, and a search that finds one
// row choosing it at once. F_PesquisaGlobal5 is the shared instance.
#pragma once

#include <string>

#include "frame/forms/U_PesquisaGlobal2.h"

namespace korva {

class TF_PesquisaGlobal5 : public TF_PesquisaColunas {
public:
    explicit TF_PesquisaGlobal5(ui::Component* owner);
    ~TF_PesquisaGlobal5() override;
    const char* ClassName() const override { return "TF_PesquisaGlobal5"; }

    ui::SpeedButton* B_Localiza;
    ui::DBGrid* DBGrid1;

    // As TF_PesquisaGlobal2::Open ("Iniciado" is operator 1 here), with the
    // column the rows are first ordered by.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style, const std::string& OrderField);

    void Pesquisa() override;
    void FormShow(ui::Component* Sender);
    void B_LocalizaClick(ui::Component* Sender);
    void Word_SearchChange(ui::Component* Sender);
    void DBGrid1TitleClick(ui::Column* Column);

protected:
    ui::Control* ControlePesquisa() const override;
    ui::Control* Grade() const override;

private:
    void EscondeRowid();
    pgStyle style_ = pgWordSearch;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace korva
