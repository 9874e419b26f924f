// Slip rules of bank 748 (SICREDI).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

// The payee code, or the account number when the code is zeros.
static std::string Cedente748(const TgbTitulo& t) {
    std::string c = N(t.Cedente.CodigoCedente, 5);
    return c == "00000" ? N(Conta(t).NumeroConta, 5) : c;
}

class TgbBanco748 : public TgbRegraTabelada {
public:
    TgbBanco748() : TgbRegraTabelada({"748", "SICREDI", false}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return M11(N(c.CodigoAgencia, 4) + N(c.PostoAgencia, 2) + Cedente748(t) + N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        std::string s = std::string(t.CobrancaRegistrada == 1 ? "1" : "3") + N(t.Carteira, 1) +
                        N(t.NossoNumero + CalcularDigitoNossoNumero(t), 9) + N(c.CodigoAgencia, 4) +
                        N(c.PostoAgencia, 2) + Cedente748(t) + "10";
        return s + M11(s);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "." + c.PostoAgencia + "." + N(ced.CodigoCedente, 5);
        nn = N(rtl::Copy(t.NossoNumero, 1, 2), 2) + "/" + N(rtl::Copy(t.NossoNumero, 3, 6), 6) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(748)
