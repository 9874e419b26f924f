// Check-digit routines of the bank slips (see gbDigitos.h).
#include "banking/slip/gbDigitos.h"

#include "platform/rtl/exception.h"

namespace gbCobranca {

int ValorDigito(char c) {
    if (c < '0' || c > '9')
        throw rtl::EConvertError("'" + std::string(1, c) + "' não é um número inteiro válido");
    return c - '0';
}

std::string CalcularModulo10(std::string_view Texto) {
    int soma = 0;
    int peso = 2;
    for (auto it = Texto.rbegin(); it != Texto.rend(); ++it) {
        int produto = ValorDigito(*it) * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    int digito = 10 - soma % 10;
    return std::to_string(digito == 10 ? 0 : digito);
}

static int RestoModulo11(std::string_view Texto, int PesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (auto it = Texto.rbegin(); it != Texto.rend(); ++it) {
        soma += ValorDigito(*it) * peso;
        peso = peso >= PesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

std::string CalcularModulo11(std::string_view Texto, int PesoMaximo, bool Resto) {
    int r = RestoModulo11(Texto, PesoMaximo);
    if (Resto) return std::to_string(r);
    int digito = 11 - r;
    return std::to_string(digito >= 10 ? 0 : digito);
}

std::string CalcularModulo11Alternativo(std::string_view Texto, int PesoMaximo) {
    int r = RestoModulo11(Texto, PesoMaximo);
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

int CalcularModulo10Pesos1973(std::string_view Texto) {
    static constexpr std::string_view pesos = "019731973197319731973";
    int soma = 0;
    for (std::size_t i = 0; i < Texto.size(); ++i) {
        int peso = i < pesos.size() ? pesos[i] - '0' : 0;
        soma += ValorDigito(Texto[i]) * peso;
    }
    return soma % 10;
}

std::string DigitoModulo11Pesos3197(std::string_view Texto) {
    static constexpr int pesos[] = {3, 1, 9, 7};
    int soma = 0;
    for (std::size_t i = 0; i < Texto.size(); ++i) soma += ValorDigito(Texto[i]) * pesos[i % 4];
    int r = soma % 11;
    return r <= 1 ? "0" : std::to_string(11 - r);
}

std::string PrimeiroDigitoASBACE(std::string_view Texto) {
    int soma = 0;
    int peso = 2;
    for (auto it = Texto.rbegin(); it != Texto.rend(); ++it) {
        int produto = ValorDigito(*it) * peso;
        soma += produto > 9 ? produto - 9 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    int r = soma % 10;
    return std::to_string(r == 0 ? 0 : 10 - r);
}

std::string DuploDigitoASBACE(std::string_view Texto) {
    int d1 = std::stoi(PrimeiroDigitoASBACE(Texto));
    std::string base(Texto);
    for (;;) {
        int r = RestoModulo11(base + std::to_string(d1), 7);
        if (r == 1) {
            // The pair has no valid second digit: move the first one on.
            d1 = (d1 + 1) % 10;
            continue;
        }
        int d2 = r == 0 ? 0 : 11 - r;
        return std::to_string(d1) + std::to_string(d2);
    }
}

std::string DigitoRegraP(int resto) {
    if (resto == 1) return "P";
    if (resto == 0) return "0";
    return std::to_string(11 - resto);
}

}  // namespace gbCobranca
