// Slip rules of bank 329 (QI SCD).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco329 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "QI SCD"; }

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
        ag = N(c.CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, W(t)) + "-" + ced.DigitoCodigoCedente;
        nn = N(CopiaTexto(t.NossoNumero, 1, 11), 11) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        UsoBancoSeDefinido(t, uso);
    }

protected:
    bool StubsComMensagem() const override { return false; }
    std::string CodigoMensagem() const override { return "329"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(329)
