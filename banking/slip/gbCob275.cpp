// Slip rules of bank 275 (Banco Real S.A.).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco275 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Banco Real S.A."; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return Digito275(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7) + N(c.DigitoConta, 1) + N(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(c.NumeroConta, 7) + "-" + c.DigitoConta;
        nn = N(t.NossoNumero, 15) + "-" + dv();
        cart = N(t.Carteira, 1);
        esp.clear();
        uso = rtl::Trim(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "356"; }
    std::string NomeMensagem() override { return "Banco Real S.A."; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(275)

namespace gbCobranca::regras {

std::string Digito275(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    return M10(N(t.NossoNumero, 15) + N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7));
}

}  // namespace gbCobranca::regras
