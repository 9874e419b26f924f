// Slip rules of bank 422 (Banco Safra).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco422 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Banco Safra"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return CalcularModulo11Alternativo(N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return "7" + N(c.CodigoAgencia, 5) + N(c.NumeroConta, 8) + N(ced.DigitoCodigoCedente, 1) +
               N(t.NossoNumero, 8) + N(CalcularDigitoNossoNumero(t), 1) + "2";
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 5) + "/" + N(ced.CodigoCedente, 8) + "-" + N(ced.DigitoCodigoCedente, 1);
        nn = N(t.NossoNumero, 8) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "422"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(422)
