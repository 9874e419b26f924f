// Slip rules of bank 004 (BANCO DO NORDESTE).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco004 : public TgbRegraTabelada {
public:
    TgbBanco004() : TgbRegraTabelada({"004", "BANCO DO NORDESTE", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.NossoNumero, 7));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return N(c.CodigoAgencia, 4) + N(c.NumeroConta, 7) + N(c.DigitoConta, 1) + N(t.NossoNumero, 7) +
               N(CalcularDigitoNossoNumero(t), 1) + N(t.Carteira, 2) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(ced.CodigoCedente, 7) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 7) + "-" + dv();
        cart = N(t.Carteira, 2);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(004)
