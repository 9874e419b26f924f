// Slip rules of bank 653 (Banco Indusval S. A. - Voiter); its CNAB 400
// files are those of bank 341 under its own number and name.
#include "banking/slip/gbRegras.h"

namespace gbCobranca {
using namespace regras;

class TgbBanco653 : public TgbRegraCnab400Itau {
public:
    std::string GetNomeBanco() override { return "Banco Indusval S. A. - Voiter"; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override { return M10(N(t.NossoNumero, 8)); }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        return "30000" + N(t.NossoNumero, 8) + N(t.Cedente.CodigoEmpresaBanco, 8) + "0000";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        ag = N(c.CodigoAgencia, 4) + "/" + N(t.Cedente.CodigoCedente, 9) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 8);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }

protected:
    std::string NumeroBanco() const override { return "653"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(653)
