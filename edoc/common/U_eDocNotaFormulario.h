// The notes of a company without NF-e printed on its pre-printed forms, as
// both e-document screens do it: the selection is checked (1 to 50 notes,
// all in typing), the user confirms the first note's number, and each note
// is printed with the layout of its order category (a report template kept
// in KORVA_FIS.LAYOUT_NOTA_FISCAL, reading the pipelines "RBpp_NotaFiscal"
// and "RBpp_ItemNota") on the printer of the user's preferences, then set
// to "A" (printed). The first failure ends the run; the notes printed
// before it stay printed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/component.h"

namespace ui {
class Component;
class Control;
}

namespace korva {

class TImpressaoFormulario {
public:
    explicit TImpressaoFormulario(ui::Component* dono);
    ~TImpressaoFormulario();

    // The note's header and its items for the layouts, and the layout row.
    db::Query* Q_NotaFiscal;
    db::Query* Q_ItemNota;
    db::Query* ppQ_Reports;
    // The run-time report of the note being printed (null between runs).
    std::unique_ptr<report::BandedReport> Report;
    // The screen's progress log: a run that fails on a note (other than for
    // a category without layout) writes an empty line and the error there
    // in red; without a log the error is shown in a box.
    std::function<void(const std::string&, ui::TColor)> Log;

    // True when the selection (the dataset, and its ids under key 1 of
    // KORVA.CLAUSULA_IN) may be printed; warns of what stands in the way.
    bool validarNotasImpressao(db::Dataset& selecao);
    // Prints the selection; `remarcar` refreshes the screen's list and
    // ticks the selection again, at the end of every run.
    void imprimirNotasLayout(db::Dataset& selecao, const std::function<void()>& remarcar);
    // The paper "Custom" of 18 x 18 cm on the current printer.
    void AtribuiPropriedadesImpressora();
    void CriaNovoReport();
    void criarPipelinesNota(double id_nota_fiscal);
    void removerPipelinesNota();
    // Sets the note to "A"; raises with the message to show when that fails.
    void marcarNotaImpressa(double id_nota_fiscal);
    // The printer of the user's preferences (empty: the current one).
    std::string ImpressoraPreferida();

private:
    ui::Component* dono_;
    std::unique_ptr<report::DatasetSource> RBpp_NotaFiscal, RBpp_ItemNota;
};

// The print panel's commands: "Integral", "Comprovante" and "Documentos"
// take `habilitar`, "Formulário" only while the load tab is the active
// page; with `habilitarCasoExcecao` the receipt and documents commands are
// enabled whatever `habilitar` says. Null commands are passed over.
void HabilitaControlesImpressao(ui::Control* integral, ui::Control* formulario, ui::Control* comprovante,
                                ui::Control* documentos, bool abaRomaneioAtiva, bool habilitar,
                                bool habilitarCasoExcecao);

// One note of a company without NF-e cancelled on the database, as the
// print panel of both screens does it: `cancelamento` (SITUACAO and
// DATA_CANCELAMENTO_NFE of the note) is reopened on the note; a note that
// is not printed ("A") is only warned of; once the user confirmed the
// dialog, `cancelarNoBanco` runs with the note's cancellation date in one
// unit of work (a savepoint inside a transaction the caller holds). A
// failure is undone and raised again with its message, after a box for the
// Paraguayan company, whose clerks read the reason in the progress log.
void CancelaNotaImpressa(db::Query& cancelamento, double id_nota_fiscal, bool confirmado,
                         const std::function<void(rtl::TDateTime)>& cancelarNoBanco);

}  // namespace korva
