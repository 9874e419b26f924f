// The bar codes and typed lines a clerk types or a reader sends for a
// payable: the bank slip's typed line turned into its bar code, the
// collection bar code split into its typed-line blocks, and the check
// digits behind both.
#include "frame/U_Funcoes.h"
#include "fuzz.h"
#include "payables/U_CodigoBarras.h"
#include "platform/rtl/exception.h"

namespace {

bool SoDigitos(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korva;
    const std::string texto(reinterpret_cast<const char*>(data), size);
    try {
        const std::string barras = LinhaDigitavelParaCodigoBarras(texto);
        if (barras.size() != 44 || !SoDigitos(barras)) fuzz::Falha("typed line gave no 44-digit bar code");
        // The bank, the currency and the amount keep their place.
        if (barras.substr(0, 4) != texto.substr(0, 4) || barras.substr(9, 10) != texto.substr(37, 10))
            fuzz::Falha("typed line's bank or amount moved");
    } catch (const ECodigoBarras&) {
    }
    const rtl::TDateTime emissao = rtl::EncodeDate(2026, 1, 1);
    try {
        const TCodBarFEBRABAN r = DecompoeCodBarFEBRABAN(texto, emissao);
        const std::string blocos[] = {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3,
                                      r.linhaDigitavelBloco4};
        std::string volta;
        for (const std::string& b : blocos) {
            if (b.size() != 12 || !SoDigitos(b)) fuzz::Falha("collection block not of 12 digits: " + b);
            volta += b.substr(0, 11);
        }
        if (volta != texto) fuzz::Falha("collection blocks do not give the bar code back");
        if (r.Valor < 0 || r.Valor > 1e9) fuzz::Falha("collection amount outside 11 digits");
        if (r.DataVencimento != 0 && r.DataVencimento < emissao) fuzz::Falha("due date before the issue");
    } catch (const ECodigoBarras&) {
    }
    try {
        VencimentoArrecadacao(texto, emissao);
        ModuloArrecadacao(texto);
        DigitoCodigoBarras(texto);
        ValidaLinhaDigitavel(texto);
        for (int modulo : {10, 11}) {
            const int d = DigitoModulo(texto, modulo);
            if (d < 0 || d > 9) fuzz::Falha("check digit outside 0..9");
        }
        DigitoModulo11Pesos27(texto.substr(0, 32));
        DigitoModulo11Pesos(texto, 9, true);
        DigitoModulo11Pesos(texto, 9, false);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
