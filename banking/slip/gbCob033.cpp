// Slip rules of bank 033 (Santander).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

// Nosso números of more than 7 characters take the 12-digit form.
static std::string NossoNumero033(const TgbTitulo& t) {
    return rtl::Length(t.NossoNumero) > 7 ? N(t.NossoNumero, 12) : N(t.NossoNumero, 7);
}

class TgbBanco033 : public TgbRegraTabelada {
public:
    TgbBanco033() : TgbRegraTabelada({"033", "Santander", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(NossoNumero033(t));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        std::string n = rtl::Length(t.NossoNumero) > 7 ? N(t.NossoNumero, 12) : "00000" + N(t.NossoNumero, 7);
        return "9" + N(ced.CodigoCedente, 7) + n + CalcularDigitoNossoNumero(t) + "0" + N(t.Carteira, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" +
             (rtl::Length(ced.CodigoCedente) > 7 ? N(ced.CodigoCedente, 9) : N(ced.CodigoCedente, 7));
        nn = NossoNumero033(t) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(033)
