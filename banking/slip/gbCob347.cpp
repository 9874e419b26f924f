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

class TgbBanco347 : public TgbRegraSemArquivos {
public:
    std::string GetNomeBanco() override { return "SUDAMERIS"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return M11(N(t.Carteira, 2) + N(t.NossoNumero, 6));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        return N(c.CodigoAgencia, 4) + N(ced.CodigoCedente, 7) + DigitoCampo347(t) + N(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, [[maybe_unused]] std::string& ag,
                        [[maybe_unused]] std::string& nn, [[maybe_unused]] std::string& cart,
                        [[maybe_unused]] std::string& esp, [[maybe_unused]] std::string& uso) override {
        [[maybe_unused]] const TgbContaBancaria& c = Conta(t);
        [[maybe_unused]] const TgbCedente& ced = t.Cedente;
        [[maybe_unused]] auto dv = [&] { return CalcularDigitoNossoNumero(t); };
        ag = N(c.CodigoAgencia, 4) + "." + N(ced.CodigoCedente, 7) + "." + DigitoCampo347(t);
        nn = N(t.NossoNumero, 13);
        cart = LB(t.Carteira, 2);
        esp = Especie347(t.EspecieDocumento);
        uso = Aparar(c.UsoBanco);
    }

protected:
    bool StubsComMensagem() const override { return true; }
    std::string CodigoMensagem() const override { return "347"; }
    bool RetornoComTextoRemessa() const override { return true; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(347)
