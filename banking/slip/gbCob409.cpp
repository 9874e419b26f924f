// Slip rules of bank 409 (UNIBANCO).
#include "banking/slip/gbRegras.h"
#include "platform/rtl/format.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco409 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "UNIBANCO"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(t.NossoNumero, 10));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        std::string d1 = M11(N(t.NossoNumero, 10));
        std::string d2 = M11("1" + N(t.NossoNumero, 10) + d1);
        return "04" + rtl::FormatDateTime("yymmdd", t.DataVencimento) + N(c.CodigoAgencia, 4) +
               N(c.DigitoAgencia, 1) + N(t.NossoNumero, 10) + d1 + d2;
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = NB(c.CodigoAgencia, 4) + "-" + N(c.DigitoAgencia, 1) + "/" + N(ced.CodigoCedente, 6) + "-" +
             N(ced.DigitoCodigoCedente, 1);
        nn = "1/" + N(t.NossoNumero, 10) + dv() + "/" + M11("1" + N(t.NossoNumero, 10) + dv());
        cart = LB(t.Carteira, 3);
        esp = "DM";
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "409"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(409)
