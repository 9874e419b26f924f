// Slip rules of bank 212 ( Banco Original S/A).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco212 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return " Banco Original S/A"; }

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
        ag = N(c.CodigoAgencia, 5) + "/" + N(ced.CodigoCedente, 8) + ced.DigitoCodigoCedente;
        nn = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" + dv();
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "212"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(212)

namespace gbCobranca::regras {

std::string DigitoAgenciaCarteira3NossoNumero10(const TgbTitulo& t) {
    return M10(N(Conta(t).CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.NossoNumero, 10));
}

std::string CampoLivreAgenciaCarteiraConvenio(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    return N(c.CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.Cedente.CodigoConvenio, 7) + N(t.NossoNumero, 10) +
           M10(N(c.CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.NossoNumero, 10));
}

}  // namespace gbCobranca::regras
