// TF_Rel_Expedicao: the loading report ("Romaneio para Carregamento"). The
// shipping team lists the loads of a company and a period, selects some and
// gets per load the orders in loading order with their products, grouped by
// shipping location and packaging type, with the product summaries, the
// clients' line preferences and, for Paraguay, the slaughter batches; more
// than one load adds the summary of all of them (TF_Relatorio_Resumo_
// Expedicao), and "&Matricial" prints the same rows on a dot-matrix printer.
//
// The in-process e-document screen runs it without showing it: carregaFShow
// without a sender, executaPesquisa with the invoice's company and date,
// b_selecionaClick and a click on Visualiza.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Print_Form.h"

namespace db {
class DataSource;
class Query;
}
namespace ui {
class CheckBox;
class DateEdit;
class DBGrid;
class DBLookupComboBox;
class Label;
class SpeedButton;
}
namespace report {
class Band;
class BandedReport;
class DatasetSource;
class TRDprint;
}

// Visible outside the library for the programs that test the screens
// in-process (the e-document screens reach it from inside).
#define KORVA_EXPEDICAO_API __attribute__((visibility("default")))

namespace korva {

class KORVA_EXPEDICAO_API TF_Rel_Expedicao : public TF_Print_Form {
public:
    explicit TF_Rel_Expedicao(ui::Component* owner);
    ~TF_Rel_Expedicao() override;
    const char* ClassName() const override { return "TF_Rel_Expedicao"; }

    // Screen.
    ui::DBLookupComboBox* combo_empresas;
    ui::DateEdit* AdrockDateTimeEdit1;
    ui::DateEdit* AdrockDateTimeEdit2;
    ui::CheckBox* CheckBox1;  // "Não Expedidos"
    ui::CheckBox* CheckBox2;  // "Expedidos"
    ui::CheckBox* cbxResumoLinha;
    ui::CheckBox* chkOrdenarResumo;
    ui::CheckBox* chkPreferenciasLinha;
    ui::CheckBox* CHK_ImprimirPorPedido;
    ui::SpeedButton* b_executa;
    ui::DBGrid* DBGrid1;
    ui::SpeedButton* b_seleciona;
    ui::SpeedButton* SpeedButton1;  // "&Matricial"

    // Data.
    db::Query* Q_Empresas;
    db::Query* Q_Romaneio;
    db::Query* Q_Relatorio;
    db::Query* Q_ResumoLocalEmbarque;
    db::Query* Q_ResumoDataProducao;
    db::Query* Q_LoteAbate;
    report::TRDprint* RDprint1;
    report::BandedReport* ppRpt_Romaneio_Carregamento() const { return relatorio_.get(); }

    // State.
    std::string sql_original;
    std::string TextoSQL;
    std::string clausula_in;
    int habilitaPEPS = 0;
    int pedidoExpedido = 0;

    // Operations.
    void carregaFShow(ui::Component* Sender);
    void executaPesquisa(ui::Component* Sender, int codigo_empresa, const std::string& dt_ini,
                         const std::string& dt_fim);
    void b_executaClick(ui::Component* Sender);
    void b_selecionaClick(ui::Component* Sender);
    void combo_empresasClick(ui::Component* Sender);
    void B_ImprimeClick(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void SpeedButton1Click(ui::Component* Sender);
    void ppRpt_Romaneio_CarregamentoBeforePrint();

    // What the last graphic run produced and the summary of several loads
    // it printed or previewed (0 pages when none): for the callers that
    // keep or show them.
    int PaginasResumo() const { return paginasResumo_; }

private:
    void MontaRelatorio();
    void QuebraPagina(report::Band& cabecalho);
    // The selected loads into clausula_in and key 0; false without any.
    bool SelecionaRomaneios();
    std::string ResumoEmbalagem(bool porDataProducao);
    std::string ListaLotesAbate(double romaneio);
    void ImprimeMatricial();

    std::unique_ptr<db::DataSource> dsEmpresas_, dsRomaneio_;
    std::unique_ptr<report::BandedReport> relatorio_;
    std::unique_ptr<report::DatasetSource> fonteRelatorio_;
    bool logoCarregado_ = false;
    int paginasResumo_ = 0;
    // The group the packaging footer closes, taken when its header prints.
    double grupoRomaneio_ = 0, grupoLocal_ = 0;
    std::string grupoEmbalagem_;
    std::string grupoInvoice_, grupoOrdemVenda_, grupoContainer_;
    double grupoPeps_ = 0;
    int linhaQuebra_ = -1;
};

KORVA_EXPEDICAO_API extern TF_Rel_Expedicao* F_Rel_Expedicao;

}  // namespace korva
