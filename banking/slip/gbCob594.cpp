// Slip rules of bank 594 (ASA SCD.).
// The rules of the family of bank 212, printed as bank 329 prints.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco594 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco594() : TgbRegraAgenciaCarteiraConvenio({"594", "ASA SCD.", true}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        FormatarBoletoNossoNumero11(t, CalcularDigitoNossoNumero(t), ag, nn, cart, esp, uso);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(594)
