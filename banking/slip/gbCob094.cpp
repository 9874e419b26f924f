// Slip rules of bank 094 (Banco FINAXIS).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco094 : public TgbRegraTabelada {
public:
    TgbBanco094() : TgbRegraTabelada({"094", "Banco FINAXIS", false}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return DigitoRegraP(R7(N(t.Carteira, 2) + N(t.NossoNumero, 10)));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        return N(ced.CodigoCedente, 12) + N(t.NossoNumero, 10) + N(t.Carteira, 2) + "3";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, W(t)) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(rtl::Copy(t.NossoNumero, 1, 10), 10) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(094)
