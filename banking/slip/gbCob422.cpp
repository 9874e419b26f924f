// Slip rules of bank 422 (Banco Safra).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco422 : public TgbRegraTabelada {
public:
    TgbBanco422() : TgbRegraTabelada({"422", "Banco Safra", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return CalcularModulo11Alternativo(N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        return "7" + N(c.CodigoAgencia, 5) + N(c.NumeroConta, 8) + N(ced.DigitoCodigoCedente, 1) +
               N(t.NossoNumero, 8) + N(CalcularDigitoNossoNumero(t), 1) + "2";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 5) + "/" + N(ced.CodigoCedente, 8) + "-" + N(ced.DigitoCodigoCedente, 1);
        nn = N(t.NossoNumero, 8) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(422)
