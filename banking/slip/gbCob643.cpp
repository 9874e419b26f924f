// Slip rules of bank 643 (Banco Pine S/A).
// The rules of the family of bank 212, with printed texts of its own.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco643 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco643() : TgbRegraAgenciaCarteiraConvenio({"643", "Banco Pine S/A", true}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, 7);
        nn = N(c.CodigoAgencia, 4) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = c.UsoBanco;
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(643)
