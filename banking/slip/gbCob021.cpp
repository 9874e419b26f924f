// Slip rules of bank 021 (BANESTES): two-digit nosso-número check and the ASBACE key.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco021 : public TgbRegraTabelada {
public:
    TgbBanco021() : TgbRegraTabelada({"021", "BANESTES", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        std::string d1 = M11(N(t.NossoNumero, 8));
        return d1 + CalcularModulo11(N(t.NossoNumero, 8) + d1, 10, false);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        std::string s = N(t.NossoNumero, 8) + N(rtl::Copy(c.NumeroConta, 1, 11) + c.DigitoConta, 11) + "4" + "021";
        return s + DuploDigitoASBACE(s);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, 11) + "-" + ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 8) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(021)
