// Slip rules of bank 756 (SICOOB).
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco756 : public TgbRegraTabelada {
public:
    TgbBanco756() : TgbRegraTabelada({"756", "SICOOB", false}) {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        return DigitoModulo11Pesos3197(N(c.CodigoAgencia, 4) + N(ced.CodigoCedente, 9) +
                                       N(ced.DigitoCodigoCedente, 1) + N(t.NossoNumero, 7));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        return N(t.Carteira, 1) + N(c.CodigoAgencia, 4) + N(t.Carteira, 2) +
               N(RetirarZerosEsquerda(ced.CodigoCedente), 6) + N(ced.DigitoCodigoCedente, 1) +
               N(t.NossoNumero, 7) + N(CalcularDigitoNossoNumero(t), 1) + L(t.Parcela, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "/" + N(RetirarZerosEsquerda(ced.CodigoCedente), 6) + ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 7) + (c.ImprimirDigitoBoleto == 1 ? "-" + dv() : std::string());
        cart = N(t.Carteira, 1);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(756)
