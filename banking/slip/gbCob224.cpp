// Slip rules of bank 224 (BANCO FIBRA).
// The rules of the family of bank 212, with printed texts of its own.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco224 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco224() : TgbRegraAgenciaCarteiraConvenio({"224", "BANCO FIBRA", false}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, 9) + ced.DigitoCodigoCedente;
        nn = N(c.CodigoAgencia, 4) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = c.UsoBanco;
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(224)
