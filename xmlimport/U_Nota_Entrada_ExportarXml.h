// "Exportar XML": the incoming invoices of a period that have a stored
// supplier XML, and the export of the marked ones' XML into the company's
// base path, one folder per company CNPJ and month of entry. The register
// opens it through the registry it offers (invoice/U_Nota_Entrada_Novo_exportacao.h).
#pragma once

#include <memory>

#include "frame/forms/C_DetailGrid5.h"
#include "invoice/register/U_Nota_Entrada_Novo_exportacao.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_ExportarXml : public TF_DetailGrid5,
                                                                           public IExportacaoXml {
public:
    explicit TF_Nota_Entrada_ExportarXml(ui::Component* owner);
    ~TF_Nota_Entrada_ExportarXml() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_ExportarXml"; }

    ui::Panel* pnlFiltro;
    ui::Label* lbEmpresa;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::Label* lbCaminho;
    ui::Label* lbPeriodo;
    ui::DateEdit* DataInicialEd;
    ui::DateEdit* DataFinalEd;
    ui::Grid* grd_NotasEntrada;
    ui::GridBandedTableView* view_NotasEntrada;
    ui::Panel* pnlRodape;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Label* lbLegendaAbertas;
    ui::Label* lbLegendaDivergentes;
    ui::Label* lbLegendaCanceladas;
    ui::Label* lbLegendaFechadas;
    ui::Label* lbLegendaAdvertencias;
    ui::Label* lbLegendaDenegadas;

    db::UpdateSql Upd_Nota_Entrada;
    db::Query* Q_Nota_Entrada;
    db::Query* Q_Empresa;
    std::unique_ptr<db::DataSource> DS_Nota_Entrada;
    std::unique_ptr<db::DataSource> DS_Empresa;

    void AtualizaDados() override;
    void FormShow(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void Combo_EmpresaCloseUp(ui::Component* Sender);
    void DataChange(ui::Component* Sender);
    void view_NotasEntradaCustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas, ui::CellViewInfo& AViewInfo,
                                         bool& ADone);

    // IExportacaoXml
    ui::Form& Formulario() override { return *this; }
    ui::DateEdit* PeriodoInicial() override { return DataInicialEd; }
    ui::DateEdit* PeriodoFinal() override { return DataFinalEd; }
    ui::Label* LegendaSituacao(char situacao) override;
    db::Query* NotasEntrada() override { return Q_Nota_Entrada; }

private:
    void AbreNotas();
    void Marca(int (*nova)(int));
};

extern TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml;

}  // namespace korva
