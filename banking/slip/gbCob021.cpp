// Slip rules of bank 021 (BANESTES): two-digit nosso-número check and the ASBACE key.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco021 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "BANESTES"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        std::string d1 = M11(N(t.NossoNumero, 8));
        return d1 + CalcularModulo11(N(t.NossoNumero, 8) + d1, 10, false);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        std::string s = N(t.NossoNumero, 8) + N(CopiaTexto(c.NumeroConta, 1, 11) + c.DigitoConta, 11) + "4" + "021";
        return s + DuploDigitoASBACE(s);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, 11) + "-" + ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 8) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "021"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(021)
