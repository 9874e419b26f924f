// Slip rules of bank 637 (Banco Sofisa S.A.).
// The rules of the family of bank 212, with printed texts of its own.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco637 : public TgbRegraAgenciaCarteiraConvenio {
public:
    TgbBanco637() : TgbRegraAgenciaCarteiraConvenio({"637", "Banco Sofisa S.A.", true}) {}

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, W(t)) + ced.DigitoCodigoCedente;
        nn = N(c.CodigoAgencia, 4) + "/" + N(t.Carteira, 3) + "/" + N(rtl::Copy(t.NossoNumero, 1, 10), 10) + "-" + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(637)
