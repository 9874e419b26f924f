// Slip rules of bank 094 (Banco FINAXIS).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco094 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Banco FINAXIS"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return DigitoRegraP(R7(N(t.Carteira, 2) + N(t.NossoNumero, 10)));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return N(ced.CodigoCedente, 12) + N(t.NossoNumero, 10) + N(t.Carteira, 2) + "3";
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, W(t)) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(CopiaTexto(t.NossoNumero, 1, 10), 10) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }

protected:
    bool StubsComMensagem() const override { return false; }
    std::string CodigoMensagem() const override { return "094"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(094)
