// The notification composer on what it takes from outside: the addresses
// of the recipients and the variables of a stored message with the values
// of the entity (names, documents, amounts from the books).
// Input: address NUL message NUL variable NUL value [NUL variable NUL value].
#include <algorithm>

#include "banking/U_Notify.h"
#include "fuzz.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korva;
    const std::vector<std::string> p = fuzz::Partes(data, size, 6);
    try {
        const bool valido = ValidarEmail(p[0]);
        // What it takes at least has one "@" with text on both sides.
        if (valido) {
            const size_t arroba = p[0].find('@');
            if (arroba == std::string::npos || arroba == 0 || arroba + 1 >= p[0].size() ||
                p[0].find('@', arroba + 1) != std::string::npos)
                fuzz::Falha("address taken without one inner @: " + p[0]);
        }
    } catch (const rtl::Exception&) {
    }
    try {
        TEntidade e;
        for (size_t i = 2; i + 1 < p.size(); i += 2)
            if (!p[i].empty()) e.adicionarTag(p[i], p[i + 1].substr(0, 256));
        const std::string texto = SubstituiVariavelMensagem(e.ListaTags, p[1]);
        // A message without any of its variables comes back as it was.
        bool algum = false;
        for (int i = 0; i < e.ListaTags.Count(); ++i)
            if (rtl::ContainsText(p[1], e.ListaTags.Objeto(i)->variavel)) algum = true;
        if (!algum && texto != p[1]) fuzz::Falha("a message without variables changed");
    } catch (const rtl::Exception&) {
    }
    uint64_t bytes = 0;
    for (size_t i = 0; i < std::min<size_t>(size, 8); ++i) bytes = (bytes << 8) | data[i];
    try {
        if (FormatarTamanhoArquivo(static_cast<int64_t>(bytes)).empty()) fuzz::Falha("empty file size text");
    } catch (const rtl::Exception&) {
    }
    return 0;
}
