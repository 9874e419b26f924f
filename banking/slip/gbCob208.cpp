// Slip rules of bank 208 (BTG Pactual): the rules of bank 237 with the printed texts of bank 457.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco208 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "BTG Pactual"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return Digito237(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return CampoLivre237(t);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        FormatarBoleto133(t, dv(), ag, nn, cart, esp);
        uso = c.UsoBanco;
    }

protected:
    bool StubsComMensagem() const override { return false; }
    std::string CodigoMensagem() const override { return "208"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(208)
