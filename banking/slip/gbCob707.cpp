// Slip rules of bank 707 (DAYCOVAL).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco707 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "DAYCOVAL"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return DigitoAgenciaCarteira3NossoNumero10(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return CampoLivreAgenciaCarteiraConvenio(t);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 7) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(c.CodigoAgencia, 4) + c.DigitoAgencia + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = c.UsoBanco;
    }

protected:
    bool StubsComMensagem() const override { return false; }
    std::string CodigoMensagem() const override { return "707"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(707)
