// Slip rules of bank 356 (Banco Real ABN AMRO).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco356 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Banco Real ABN AMRO"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return Digito275(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7) +
               M10(N(t.NossoNumero, 13) + N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7)) + N(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(c.NumeroConta, 7) + "-" +
             M10(N(t.NossoNumero, 7) + N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7));
        nn = N(t.NossoNumero, 7);
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "356"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(356)
