// Slip rules of bank 479 (Bank Boston).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco479 : public TgbRegraTabelada {
public:
    TgbBanco479() : TgbRegraTabelada({"479", "Bank Boston", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        return N(ced.CodigoCedente, 9) + N(t.NossoNumero, 14) + CalcularDigitoNossoNumero(t) + "8";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = c.CodigoAgencia + "/" + ced.CodigoCedente;
        nn = NB(t.NossoNumero, 14) + "-" + dv();
        cart = LB(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(479)
