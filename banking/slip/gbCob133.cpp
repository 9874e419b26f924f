// Slip rules of bank 133 (CRESOL).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco133 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "CRESOL"; }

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
    std::string CodigoMensagem() const override { return "133"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(133)

namespace gbCobranca::regras {

std::string DigitoCarteira2NossoNumero11(const TgbTitulo& t) {
    return DigitoRegraP(R7(N(t.Carteira, 2) + N(t.NossoNumero, 11)));
}

std::string CampoLivreAgenciaCarteiraConta(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    return N(c.CodigoAgencia, 4) + N(t.Carteira, 2) + N(t.NossoNumero, 11) + N(c.NumeroConta, 7) + "0";
}

void FormatarBoleto133(const TgbTitulo& t, const std::string& dv, std::string& ag, std::string& nn,
                       std::string& cart, std::string& esp) {
    const TgbContaBancaria& c = Conta(t);
    ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(t.Cedente.CodigoCedente, W(t)) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = N(t.Carteira, 2) + "/" + N(t.NossoNumero, 11) + "-" + dv;
    cart = N(t.Carteira, 2);
    esp = "DM";
}

}  // namespace gbCobranca::regras
