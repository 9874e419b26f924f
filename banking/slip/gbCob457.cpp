// Slip rules of bank 457 (UY3).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco457 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "UY3"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return DigitoCarteira2NossoNumero11(t);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return CampoLivreAgenciaCarteiraConta(t);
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
    std::string CodigoMensagem() const override { return "457"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(457)
