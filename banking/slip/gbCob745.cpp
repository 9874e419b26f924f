// Slip rules of bank 745 (CITIBANK).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco745 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "CITIBANK"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(t.NossoNumero, 11));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return "3" + N(t.Carteira, 3) + N(Aparar(ced.CodigoConvenio), 9) + N(t.NossoNumero, 11) +
               M11(N(t.NossoNumero, 11));
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(Aparar(ced.CodigoConvenio), 9);
        nn = N(t.NossoNumero, 10) + "-" + dv();
        if (t.EspecieDocumento == edDuplicataMercantil) esp = "DM";
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao) esp = "DMI";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "745"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(745)
