// Slip rules of bank 001 (Banco do Brasil SA).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

static bool Convenio7(const TgbTitulo& t) { return rtl::Length(t.Cedente.CodigoConvenio) == 7; }

class TgbBanco001 : public TgbRegraTabelada {
public:
    TgbBanco001() : TgbRegraTabelada({"001", "Banco do Brasil SA", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.NossoNumero, Convenio7(t) ? 17 : 11));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        if (Convenio7(t)) return "000000" + N(t.NossoNumero, 17) + N(t.Carteira, 2);
        return N(t.NossoNumero, 11) + N(c.CodigoAgencia, 4) + N(ced.CodigoCedente, 8) + N(t.Carteira, 2);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 8) + "-" +
             ced.DigitoCodigoCedente;
        std::string n = N(t.NossoNumero, Convenio7(t) ? 17 : 11);
        nn = c.ImprimirDigitoBoleto == 1 ? n + "-" + dv() : n;
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(001)
