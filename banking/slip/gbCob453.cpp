// Slip rules of bank 453 (BANCO RURAL).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco453 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "BANCO RURAL"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        int d = CalcularModulo10Pesos1973(N(c.CodigoAgencia, 4) + N(c.TipoContrato, 2) + N(c.NumeroContrato, 7) +
                                          N(c.DigitoContrato, 1) + N(t.NossoNumero, 7));
        return d == 0 ? "0" : std::to_string(10 - d);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return "0" + N(c.CodigoAgencia, 3) + N(c.TipoContrato, 2) + N(c.NumeroContrato, 7) +
               N(c.DigitoContrato, 1) + N(t.NossoNumero, 7) + N(CalcularDigitoNossoNumero(t), 1) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + " " + N(c.TipoConta, 2) + "." + N(c.NumeroConta, 7) + "-" + c.DigitoConta;
        nn = N(t.NossoNumero, 7) + "-" + dv();
        cart = "CV";
        esp = "DM";
        uso = N(c.UsoBanco, 10);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "453"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(453)
