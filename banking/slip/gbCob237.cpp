// Slip rules of bank 237 (BRADESCO S.A.), which also issues slips through a
// correspondent bank named in the account's BancoCorrespondente. Bank 208
// shares its check digit and free field.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

namespace {
std::string Correspondente(const TgbTitulo& t) { return rtl::Trim(Conta(t).BancoCorrespondente); }
// The correspondent 422 numbering: the current year, the nosso número and
// its alternative modulo-11 digit.
std::string DigitoAlternativo(const TgbTitulo& t) { return CalcularModulo11Alternativo(N(t.NossoNumero, 8)); }
}  // namespace

namespace regras {

std::string Digito237(const TgbTitulo& t) {
    std::string corr = Correspondente(t);
    int r;
    if (corr == "320")
        r = R7(N(t.Carteira, 2) + N(Conta(t).CodigoAgenciaCorrespondente, 2) + N(t.NossoNumero, 9));
    else if (corr == "422")
        r = R7(N(t.Carteira, 2) + AnoCorrente2() + N(t.NossoNumero, 8) + DigitoAlternativo(t));
    else
        r = R7(N(t.Carteira, 2) + N(t.NossoNumero, 11));
    return DigitoRegraP(r);
}

std::string CampoLivre237(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    std::string corr = Correspondente(t);
    std::string inicio = N(c.CodigoAgencia, 4) + N(t.Carteira, 2);
    if (corr == "229" || corr == "707")
        return inicio + N(t.NossoNumero, 11) + N(t.Cedente.CodigoCedente, 7) + "0";
    if (corr == "422")
        return inicio + AnoCorrente2() + N(t.NossoNumero, 8) + DigitoAlternativo(t) + N(c.NumeroConta, 7) + "0";
    return inicio + N(t.NossoNumero, 11) + N(c.NumeroConta, 7) + "0";
}

}  // namespace regras

class TgbBanco237 : public TgbRegraTabelada {
public:
    TgbBanco237() : TgbRegraTabelada({"237", "BRADESCO S.A.", false}) {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override { return Digito237(t); }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override { return CampoLivre237(t); }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        std::string corr = Correspondente(t);
        ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(t.Cedente.CodigoCedente, W(t)) + "-" +
             t.Cedente.DigitoCodigoCedente;
        esp = "DM";
        if (corr.empty() && c.NossoNumeroRegraPadrao == 1) {
            nn = N(t.Carteira, 3) + "/" + N(rtl::Copy(t.NossoNumero, 1, 4), 4) + "/" + N(t.NossoNumero, 7) +
                 "-" + Digito237(t);
            cart = N(t.Carteira, 3);
            UsoBancoSeDefinido(t, uso);
        } else if (corr == "422") {
            nn = N(t.Carteira, 2) + "/" + AnoCorrente2() + N(t.NossoNumero, 8) +
                 CalcularModulo11Alternativo(t.NossoNumero) + "-" + Digito237(t);
            cart = N(t.Carteira, 2);
            uso = Vazio(c.UsoBanco) ? "CIP130" : rtl::Trim(c.UsoBanco);
        } else {
            nn = N(t.Carteira, 2) + "/" + N(t.NossoNumero, 11) + "-" + Digito237(t);
            cart = N(t.Carteira, 2);
            uso = c.UsoBanco;
        }
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(237)
