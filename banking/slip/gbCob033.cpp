// Slip rules of bank 033 (Santander).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

// Nosso números of more than 7 characters take the 12-digit form.
static std::string NossoNumero033(const TgbTitulo& t) {
    return ComprimentoTexto(t.NossoNumero) > 7 ? N(t.NossoNumero, 12) : N(t.NossoNumero, 7);
}

class TgbBanco033 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Santander"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(NossoNumero033(t));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        std::string n = ComprimentoTexto(t.NossoNumero) > 7 ? N(t.NossoNumero, 12) : "00000" + N(t.NossoNumero, 7);
        return "9" + N(ced.CodigoCedente, 7) + n + CalcularDigitoNossoNumero(t) + "0" + N(t.Carteira, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" +
             (ComprimentoTexto(ced.CodigoCedente) > 7 ? N(ced.CodigoCedente, 9) : N(ced.CodigoCedente, 7));
        nn = NossoNumero033(t) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "033"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(033)
