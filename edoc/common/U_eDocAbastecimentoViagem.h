// The fuel orders of the trips behind the CT-e ticked on either e-document
// screen: one order a planned refuelling not cancelled nor yet on an
// incoming invoice, for the driver to hand to the station, printed or
// previewed.
#pragma once

#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
class BandedReport;
class DatasetSource;
}  // namespace report
namespace ui {
class Component;
}

namespace korva {

class TeDocAbastecimentoViagem {
public:
    // `selecionarCTe` lists the ticked CT-e (ID_CTE); `habilitarBotoes`
    // switches the screen's commands around a preview.
    TeDocAbastecimentoViagem(ui::Component* tela, std::function<db::Query*()> selecionarCTe,
                             std::function<void(bool)> habilitarBotoes);
    ~TeDocAbastecimentoViagem();
    TeDocAbastecimentoViagem(const TeDocAbastecimentoViagem&) = delete;
    TeDocAbastecimentoViagem& operator=(const TeDocAbastecimentoViagem&) = delete;

    // The orders of the ticked CT-e's trips, on the default printer
    // (p_imprimir) or in the preview; none: "Não foi Encontrado Dados para
    // a Impressão!".
    void previewAbastecimentoViagem(bool p_imprimir);

    db::Query* Q_CTE_Viagem_Abastecimento;
    std::unique_ptr<report::BandedReport> ppRViagemAbastecimento;

private:
    std::function<db::Query*()> selecionarCTe_;
    std::function<void(bool)> habilitarBotoes_;
    std::unique_ptr<report::DatasetSource> fonte_;
    int ordem_ = 0;  // the order being printed, 1-based, for the divider
};

}  // namespace korva
