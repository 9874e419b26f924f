// Slip rules of bank 745 (CITIBANK).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco745 : public TgbRegraTabelada {
public:
    TgbBanco745() : TgbRegraTabelada({"745", "CITIBANK", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.NossoNumero, 11));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        return "3" + N(t.Carteira, 3) + N(rtl::Trim(ced.CodigoConvenio), 9) + N(t.NossoNumero, 11) +
               M11(N(t.NossoNumero, 11));
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn,
                        [[maybe_unused]] std::string& cart, std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(rtl::Trim(ced.CodigoConvenio), 9);
        nn = N(t.NossoNumero, 10) + "-" + dv();
        if (t.EspecieDocumento == edDuplicataMercantil) esp = "DM";
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao) esp = "DMI";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(745)
