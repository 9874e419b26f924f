// Slip rules of bank 453 (BANCO RURAL).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco453 : public TgbRegraTabelada {
public:
    TgbBanco453() : TgbRegraTabelada({"453", "BANCO RURAL", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        int d = CalcularModulo10Pesos1973(N(c.CodigoAgencia, 4) + N(c.TipoContrato, 2) + N(c.NumeroContrato, 7) +
                                          N(c.DigitoContrato, 1) + N(t.NossoNumero, 7));
        return d == 0 ? "0" : std::to_string(10 - d);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return "0" + N(c.CodigoAgencia, 3) + N(c.TipoContrato, 2) + N(c.NumeroContrato, 7) +
               N(c.DigitoContrato, 1) + N(t.NossoNumero, 7) + N(CalcularDigitoNossoNumero(t), 1) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + " " + N(c.TipoConta, 2) + "." + N(c.NumeroConta, 7) + "-" + c.DigitoConta;
        nn = N(t.NossoNumero, 7) + "-" + dv();
        cart = "CV";
        esp = "DM";
        uso = N(c.UsoBanco, 10);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(453)
