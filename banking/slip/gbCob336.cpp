// Slip rules of bank 336 (C6 BANK).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco336 : public TgbRegraTabelada {
public:
    TgbBanco336() : TgbRegraTabelada({"336", "C6 BANK", false}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return DigitoRegraP(R7(N(t.Carteira, 3) + N(t.NossoNumero, 10)));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        return N(ced.CodigoCedente, 12) + N(t.NossoNumero, 10) + N(t.Carteira, 2) +
               (t.TipoImpressaoBoleto != 0 ? "4" : "3");
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, W(t)) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(t.Carteira, 3) + N(t.NossoNumero, 10) + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = c.UsoBanco;
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(336)
