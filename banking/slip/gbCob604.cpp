// Slip rules of bank 604 (BANCO INDUSTRIAL DO BRASIL).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco604 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "BANCO INDUSTRIAL DO BRASIL"; }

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
        ag = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(ced.CodigoCedente, 8) +
             N(ced.DigitoCodigoCedente, 1);
        nn = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "604"; }
    bool RetornoComTextoRemessa() const override { return true; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(604)
