// The search dialog with a table view and, optionally, several rows marked:
// the caller fills parametrosPesquisa (at least Sql); Open returns nil on
// cancel, else a new list: every column of the chosen row in single
// selection, the result column of every marked row in multiple selection.
// An active-flag column filters active and inactive rows. Open never
// raises: a failing statement gives nil. F_PesquisaGlobal5Report is the
// shared instance, which goes with the application object.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/rtl/stringlist.h"

namespace db {
class UpdateSql;
}
namespace ui {
class CheckBox;
class Grid;
class GridColumn;
class GridTableView;
}  // namespace ui

namespace korva {

struct TParametrosPesquisa {
    std::string Sql;
    rtl::Variant ResultField = 1;      // multiple selection: 0-based column returned
    rtl::Variant DefaultField = 2;     // 1-based initial search column
    rtl::Variant DefaultOperator = 3;  // 1-based initial operator ("Contendo")
    std::string nomeCampoAtivo;        // column holding 1 for active rows
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaColunas {
public:
    explicit TF_PesquisaGlobal5Report(ui::Component* owner);
    ~TF_PesquisaGlobal5Report() override;
    const char* ClassName() const override { return "TF_PesquisaGlobal5Report"; }

    static constexpr int kColunas = 11;  // selection, nine data columns, active flag
    static constexpr ui::TColor kCorFoco = 6956042;

    ui::SpeedButton* B_Localiza;
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Grid* cxGrid1;
    ui::GridTableView* cxGrid1DBTableView1;
    ui::GridColumn* grdColunSelecionado;
    ui::GridColumn* grdColunas[9];  // data columns 1 to 9
    ui::GridColumn* grdAtivo;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    std::unique_ptr<db::UpdateSql> UPD_Query;

    TParametrosPesquisa parametrosPesquisa;

    // Nil on cancel or failure; the caller frees the list.
    std::unique_ptr<rtl::TStringList> Open();
    void ReiniciaParametros();

    void Pesquisa() override;
    void B_OKClick(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender);
    void B_LocalizaClick(ui::Component* Sender);
    void Word_SearchChange(ui::Component* Sender);
    void chkAtivosClick(ui::Component* Sender);
    void b_SelecionarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);
    void cxGrid1DBTableView1DblClick(ui::Component* Sender);

    // The column a view column shows (0..10), for tests and drawing.
    ui::GridColumn* Coluna(int indice) const;

protected:
    ui::Control* ControlePesquisa() const override;
    ui::Control* Grade() const override;

private:
    void AbreConsultaBase();
    void Marca(int modo);  // 1 mark, 0 unmark, -1 invert
    std::string CampoAtivo() const;  // the active-flag field's name in the query
    bool multipla_ = false;
    bool preparando_ = false;
    std::unique_ptr<rtl::TStringList> resultado_;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace korva
