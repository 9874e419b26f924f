// Slip rules of banks 212 ( Banco Original S/A) and 246 (ABC do Brasil),
// and the rules their family shares with banks 224, 594, 604, 637, 643
// and 707.
#include "banking/slip/gbRegras.h"

namespace gbCobranca::regras {

std::string TgbRegraAgenciaCarteiraConvenio::CalcularDigitoNossoNumero(const TgbTitulo& t) {
    return M10(N(Conta(t).CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.NossoNumero, 10));
}

std::string TgbRegraAgenciaCarteiraConvenio::GetCampoLivreCodigoBarra(const TgbTitulo& t) {
    const TgbContaBancaria& c = Conta(t);
    return N(c.CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.Cedente.CodigoConvenio, 7) + N(t.NossoNumero, 10) +
           M10(N(c.CodigoAgencia, 4) + N(t.Carteira, 3) + N(t.NossoNumero, 10));
}

void TgbRegraAgenciaCarteiraConvenio::FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn,
                                                     std::string& cart, std::string& esp, std::string& uso) {
    const TgbContaBancaria& c = Conta(t);
    const TgbCedente& ced = t.Cedente;
    ag = N(c.CodigoAgencia, 5) + "/" + N(ced.CodigoCedente, 8) + ced.DigitoCodigoCedente;
    nn = N(c.CodigoAgencia, 4) + N(c.DigitoAgencia, 1) + "/" + N(t.Carteira, 3) + "/" + N(t.NossoNumero, 10) + "-" +
         CalcularDigitoNossoNumero(t);
    cart = N(t.Carteira, 3);
    esp = "DM";
    uso = rtl::Trim(c.UsoBanco);
}

void RegistrarBancosAgenciaCarteiraConvenio() {
    static const TDadosBanco bancos[] = {
        {"212", " Banco Original S/A", true},
        {"246", "ABC do Brasil", true},
    };
    for (const TDadosBanco& b : bancos) RegistrarTabelada<TgbRegraAgenciaCarteiraConvenio>(b);
}

}  // namespace gbCobranca::regras
