// Slip rules of bank 409 (UNIBANCO).
#include "banking/slip/gbRegras.h"
#include "platform/rtl/format.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco409 : public TgbRegraTabelada {
public:
    TgbBanco409() : TgbRegraTabelada({"409", "UNIBANCO", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.NossoNumero, 10));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        std::string d1 = M11(N(t.NossoNumero, 10));
        std::string d2 = M11("1" + N(t.NossoNumero, 10) + d1);
        return "04" + rtl::FormatDateTime("yymmdd", t.DataVencimento) + N(c.CodigoAgencia, 4) +
               N(c.DigitoAgencia, 1) + N(t.NossoNumero, 10) + d1 + d2;
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = NB(c.CodigoAgencia, 4) + "-" + N(c.DigitoAgencia, 1) + "/" + N(ced.CodigoCedente, 6) + "-" +
             N(ced.DigitoCodigoCedente, 1);
        nn = "1/" + N(t.NossoNumero, 10) + dv() + "/" + M11("1" + N(t.NossoNumero, 10) + dv());
        cart = LB(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(409)
