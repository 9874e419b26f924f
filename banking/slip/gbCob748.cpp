// Slip rules of bank 748 (SICREDI).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

// The payee code, or the account number when the code is zeros.
static std::string Cedente748(const TgbTitulo& t) {
    std::string c = N(t.Cedente.CodigoCedente, 5);
    return c == "00000" ? N(Conta(t).NumeroConta, 5) : c;
}

class TgbBanco748 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "SICREDI"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(c.CodigoAgencia, 4) + N(c.PostoAgencia, 2) + Cedente748(t) + N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        std::string s = std::string(t.CobrancaRegistrada == 1 ? "1" : "3") + N(t.Carteira, 1) +
                        N(t.NossoNumero + CalcularDigitoNossoNumero(t), 9) + N(c.CodigoAgencia, 4) +
                        N(c.PostoAgencia, 2) + Cedente748(t) + "10";
        return s + M11(s);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "." + c.PostoAgencia + "." + N(ced.CodigoCedente, 5);
        nn = N(CopiaTexto(t.NossoNumero, 1, 2), 2) + "/" + N(CopiaTexto(t.NossoNumero, 3, 6), 6) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }

protected:
    bool StubsComMensagem() const override { return false; }
    std::string CodigoMensagem() const override { return "748"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(748)
