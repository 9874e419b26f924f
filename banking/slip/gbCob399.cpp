// Slip rules of bank 399 (HSBC).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

// The account as bank 399 writes it: through correspondent 637 a
// one-character check digit follows six account digits.
static bool Conta637(const TgbContaBancaria& c) {
    return rtl::Trim(c.BancoCorrespondente) == "637" && rtl::Length(c.DigitoConta) == 1;
}

class TgbBanco399 : public TgbRegraTabelada {
public:
    TgbBanco399() : TgbRegraTabelada({"399", "HSBC", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        if (t.CobrancaRegistrada != 0) return CalcularModulo11(N(t.NossoNumero, 10), 7, false);
        return M11(t.NossoNumero);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        if (t.CobrancaRegistrada != 0) {
            std::string conta;
            if (rtl::Trim(c.BancoCorrespondente) == "637")
                conta = rtl::Length(c.DigitoConta) == 1 ? N(c.NumeroConta, 6) + c.DigitoConta
                                                             : N(c.NumeroConta, 5) + c.DigitoConta;
            else
                conta = N(c.NumeroConta, 5) + N(c.DigitoConta, 2);
            return N(t.NossoNumero, 10) + CalcularDigitoNossoNumero(t) + N(c.CodigoAgencia, 4) + conta + "001";
        }
        int n = rtl::Length(t.NossoNumero);
        return N(ced.CodigoCedente, 7) + N(rtl::Copy(t.NossoNumero, 1, n - 3), 13) + N(t.DataJuliana, 4) + "2";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn,
                        [[maybe_unused]] std::string& cart, std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        esp.clear();
        if (t.CobrancaRegistrada != 1) return;
        ag = N(c.CodigoAgencia, 4) + "/" +
             (Conta637(c) ? N(c.NumeroConta, 6) + "-" + c.DigitoConta : N(c.NumeroConta, 5) + "-" + N(c.DigitoConta, 2));
        nn = N(t.NossoNumero, 10) + "-" + dv();
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(399)
