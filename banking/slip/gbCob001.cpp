// Slip rules of bank 001 (Banco do Brasil SA).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

static bool Convenio7(const TgbTitulo& t) { return ComprimentoTexto(t.Cedente.CodigoConvenio) == 7; }

class TgbBanco001 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "Banco do Brasil SA"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(t.NossoNumero, Convenio7(t) ? 17 : 11));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        if (Convenio7(t)) return "000000" + N(t.NossoNumero, 17) + N(t.Carteira, 2);
        return N(t.NossoNumero, 11) + N(c.CodigoAgencia, 4) + N(ced.CodigoCedente, 8) + N(t.Carteira, 2);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 8) + "-" +
             ced.DigitoCodigoCedente;
        std::string n = N(t.NossoNumero, Convenio7(t) ? 17 : 11);
        nn = c.ImprimirDigitoBoleto == 1 ? n + "-" + dv() : n;
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "001"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(001)
