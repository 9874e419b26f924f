// PIX keys as a clerk types them on a payable or a company registers them
// for its slips: the kind read from the key (e-mail, CPF, CNPJ, phone,
// random) and the receiver's texts the BR Code carries.
#include "banking/pix/pixBrCode.h"
#include "fuzz.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace {

bool Digitos(const std::string& s, size_t de, size_t n) {
    if (s.size() < de + n) return false;
    for (size_t i = de; i < de + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string chave(reinterpret_cast<const char*>(data), size);
    try {
        const std::string k = rtl::Trim(chave);
        switch (pix::DetectarTipoChave(chave)) {
            case pix::tchEmail:
                if (k.size() > 77 || k.find('@') == std::string::npos || k.find('@') != k.rfind('@'))
                    fuzz::Falha("e-mail key without exactly one @ or over 77: " + k);
                break;
            case pix::tchCPF:
                if (k.size() != 11 || !Digitos(k, 0, 11) || !pix::ValidarCPF(k)) fuzz::Falha("CPF key: " + k);
                break;
            case pix::tchCNPJ:
                if (k.size() != 14 || !Digitos(k, 0, 14) || !pix::ValidarCNPJ(k)) fuzz::Falha("CNPJ key: " + k);
                break;
            case pix::tchCelular:
                if (k.size() != 14 || k.compare(0, 3, "+55") != 0 || !Digitos(k, 3, 11))
                    fuzz::Falha("phone key: " + k);
                break;
            case pix::tchAleatoria:
                if (k.size() != 36) fuzz::Falha("random key not of 36 characters: " + k);
                break;
            case pix::tchNenhuma:
                break;
        }
    } catch (const rtl::Exception&) {
    }
    try {
        const std::string limpo = pix::LimparTextoRecebedor(chave, 25);
        if (rtl::Length(limpo) > 25) fuzz::Falha("receiver text past its length");
        for (unsigned char c : limpo)
            if (c >= 0x80) fuzz::Falha("receiver text left a character outside ASCII");
    } catch (const rtl::Exception&) {
    }
    return 0;
}
