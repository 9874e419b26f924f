// Slip rules of bank 604 (BANCO INDUSTRIAL DO BRASIL).
// The rules of the family of bank 212, with printed texts of its own.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco604 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco604() : TgbRegraAgenciaCarteiraConvenio({"604", "BANCO INDUSTRIAL DO BRASIL", true}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(ced.CodigoCedente, 8) +
             N(ced.DigitoCodigoCedente, 1);
        nn = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }

protected:
    bool RetornoComTextoRemessa() const override { return true; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(604)
