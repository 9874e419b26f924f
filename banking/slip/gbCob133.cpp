// Slip rules of banks 133 (CRESOL), 274 (Banco BMP), 457 (UY3) and 208 (BTG
// Pactual), and the rules their family shares with bank 329.
#include "banking/slip/gbRegras.h"

namespace gbCobranca::regras {

std::string TgbRegraCarteiraNossoNumero::Digito(const TgbTitulo& t) {
    return DigitoRegraP(R7(N(t.Carteira, 2) + N(t.NossoNumero, 11)));
}

std::string TgbRegraCarteiraNossoNumero::CampoLivre(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    return N(c.CodigoAgencia, 4) + N(t.Carteira, 2) + N(t.NossoNumero, 11) + N(c.NumeroConta, 7) + "0";
}

void TgbRegraCarteiraNossoNumero::FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn,
                                                 std::string& cart, std::string& esp, std::string& uso) {
    const TgbContaBancaria& c = Conta(t);
    ag = N(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + N(t.Cedente.CodigoCedente, W(t)) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = N(t.Carteira, 2) + "/" + N(t.NossoNumero, 11) + "-" + CalcularDigitoNossoNumero(t);
    cart = N(t.Carteira, 2);
    esp = "DM";
    uso = c.UsoBanco;
}

void RegistrarBancosCarteiraNossoNumero() {
    static const TDadosBanco bancos[] = {
        {"133", "CRESOL", false},
        {"274", "Banco BMP", false},
        {"457", "UY3", false},
    };
    for (const TDadosBanco& b : bancos) RegistrarTabelada<TgbRegraCarteiraNossoNumero>(b);
    // BTG Pactual: the rules of bank 237 with the printed texts of this family.
    RegistrarTabelada<TgbRegraCarteiraNossoNumero>({"208", "BTG Pactual", false}, &Digito237, &CampoLivre237);
}

}  // namespace gbCobranca::regras
