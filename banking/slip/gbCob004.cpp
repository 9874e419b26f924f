// Slip rules of bank 004 (BANCO DO NORDESTE).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco004 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "BANCO DO NORDESTE"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(t.NossoNumero, 7));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7) + N(c.DigitoConta, 1) + N(t.NossoNumero, 7) +
               N(CalcularDigitoNossoNumero(t), 1) + N(t.Carteira, 2) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 7) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 7) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "004"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(004)
