// Slip rules of bank 707 (DAYCOVAL).
// The rules of the family of bank 212, with printed texts of its own.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco707 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco707() : TgbRegraAgenciaCarteiraConvenio({"707", "DAYCOVAL", false}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 7) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(c.CodigoAgencia, 4) + c.DigitoAgencia + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = c.UsoBanco;
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(707)
