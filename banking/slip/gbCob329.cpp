// Slip rules of bank 329 (QI SCD).
// The rules of the family of bank 133, printed as bank 594 prints.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco329 : public TgbRegraCarteiraNossoNumero {
public:
    TgbBanco329() : TgbRegraCarteiraNossoNumero({"329", "QI SCD", false}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        FormatarBoletoNossoNumero11(t, CalcularDigitoNossoNumero(t), ag, nn, cart, esp, uso);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(329)
