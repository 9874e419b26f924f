// Slip rules of bank 356 (Banco Real ABN AMRO).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco356 : public TgbRegraTabelada {
public:
    TgbBanco356() : TgbRegraTabelada({"356", "Banco Real ABN AMRO", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return Digito275(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7) +
               M10(N(t.NossoNumero, 13) + N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7)) + N(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        ag = N(c.CodigoAgencia, 4) + "/" + N(c.NumeroConta, 7) + "-" +
             M10(N(t.NossoNumero, 7) + N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7));
        nn = N(t.NossoNumero, 7);
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(356)
