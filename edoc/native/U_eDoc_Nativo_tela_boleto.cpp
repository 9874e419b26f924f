// The in-process screen as the slip screen sees it: its page picks the slip
// query, and the slip run's problems (a missing sender or recipient) become
// red lines of its log, so that a slip that could not be e-mailed is no
// green success.
#include "banking/U_EdocImpressaoBoleto.h"
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

namespace {

class TelaBoletoNativo : public ITelaEdocBoleto {
public:
    explicit TelaBoletoNativo(TF_eDoc_Nativo& tela) : tela_(tela) {}
    bool Exibindo() const override { return tela_.IsVisible(); }
    PaginaEdoc PaginaVisivel() const override {
        ui::TabSheet* pagina = tela_.PageControl1->ActivePage();
        if (pagina == tela_.TabSheetNFe) return PaginaEdoc::NFe;
        if (pagina == tela_.TabSheetNFSe) return PaginaEdoc::NFSe;
        return PaginaEdoc::Outra;
    }
    void exibirLog(const std::string& texto, ui::TColor cor) override { tela_.exibirLog(texto, cor); }

private:
    TF_eDoc_Nativo& tela_;
};

}  // namespace

void TF_eDoc_Nativo::registraTelaBoleto() {
    telaBoleto = std::make_unique<TelaBoletoNativo>(*this);
    RegistraTelaEdocBoleto(TelaEdoc::Nativo, telaBoleto.get());
}

}  // namespace korva
