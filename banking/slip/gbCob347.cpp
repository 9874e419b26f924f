// Slip rules of bank 347 (SUDAMERIS).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

static std::string DigitoCampo347(const TgbTitulo& t) {
    return M10(N(t.NossoNumero, 13) + N(Conta(t).CodigoAgencia, 4) + N(t.Cedente.CodigoCedente, 7));
}

static std::string Especie347(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: return "01";
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: return "08";
        case edNotaSeguro: return "03";
        case edRecibo: return "05";
        default: return "";
    }
}

class TgbBanco347 : public TgbRegraTabelada {
public:
    TgbBanco347() : TgbRegraTabelada({"347", "SUDAMERIS", true}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        return M11(N(t.Carteira, 2) + N(t.NossoNumero, 6));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        return N(c.CodigoAgencia, 4) + N(ced.CodigoCedente, 7) + DigitoCampo347(t) + N(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "." + N(ced.CodigoCedente, 7) + "." + DigitoCampo347(t);
        nn = N(t.NossoNumero, 13);
        cart = LB(t.Carteira, 2);
        esp = Especie347(t.EspecieDocumento);
        uso = rtl::Trim(c.UsoBanco);
    }

protected:
    bool RetornoComTextoRemessa() const override { return true; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(347)
