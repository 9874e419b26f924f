// Either e-document screen as the slip screen sees it: its page picks the
// slip query, and the slip run's problems (a missing sender or recipient)
// become lines of its log instead of boxes, so that a slip that could not be
// e-mailed is no green success. Both screens name their pages and their log
// alike, so one adapter serves them.
#pragma once

#include <string>

#include "banking/U_EdocImpressaoBoleto.h"
#include "platform/ui/comctrls.h"

namespace korva {

template <class Tela>
class TelaBoletoLog : public ITelaEdocBoleto {
public:
    explicit TelaBoletoLog(Tela& tela) : tela_(tela) {}
    bool Exibindo() const override { return tela_.IsVisible(); }
    PaginaEdoc PaginaVisivel() const override {
        ui::TabSheet* pagina = tela_.PageControl1->ActivePage();
        if (pagina == tela_.TabSheetNFe) return PaginaEdoc::NFe;
        if (pagina == tela_.TabSheetNFSe) return PaginaEdoc::NFSe;
        return PaginaEdoc::Outra;
    }
    void exibirLog(const std::string& texto, ui::TColor cor) override { tela_.exibirLog(texto, cor); }

private:
    Tela& tela_;
};

}  // namespace korva
