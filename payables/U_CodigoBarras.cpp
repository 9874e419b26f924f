// Bank-slip typed lines and collection bar codes.
#include "payables/U_CodigoBarras.h"

#include <algorithm>

#include "frame/U_Funcoes.h"
#include "platform/rtl/strings.h"

namespace korva {

std::string LinhaDigitavelParaCodigoBarras(const std::string& linha) {
    if (linha.size() != 47 || !rtl::IsDigits(linha))
        throw ECodigoBarras("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
    return linha.substr(0, 3) + linha.substr(3, 1) + linha.substr(32, 1) + linha.substr(33, 14) +
           linha.substr(4, 5) + linha.substr(10, 10) + linha.substr(21, 10);
}

int ModuloArrecadacao(const std::string& codigo) {
    return codigo.size() >= 3 && (codigo[2] == '6' || codigo[2] == '7') ? 10 : 11;
}

rtl::TDateTime VencimentoArrecadacao(const std::string& codigo, rtl::TDateTime emissao) {
    if (codigo.size() != 44 || !rtl::IsDigits(codigo)) return 0;
    const std::string livre = codigo[1] == '6' ? codigo.substr(23) : codigo.substr(19);
    const int ano = std::stoi(livre.substr(0, 4));
    const int mes = std::stoi(livre.substr(4, 2));
    const int dia = std::stoi(livre.substr(6, 2));
    rtl::TDateTime data = 0;
    if (!rtl::TryEncodeDate(ano, mes, dia, data)) return 0;
    return data < rtl::DateOf(emissao) ? 0 : data;
}

TCodBarFEBRABAN DecompoeCodBarFEBRABAN(const std::string& codigo, rtl::TDateTime emissao) {
    if (codigo.size() != 44 || !rtl::IsDigits(codigo))
        throw ECodigoBarras("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    TCodBarFEBRABAN r;
    r.codigoBarra = codigo;
    r.Valor = std::stod(codigo.substr(4, 11)) / 100;
    r.DataVencimento = VencimentoArrecadacao(codigo, emissao);
    const int modulo = ModuloArrecadacao(codigo);
    if (DigitoModulo(codigo.substr(0, 3) + codigo.substr(4), modulo) != codigo[3] - '0')
        throw ECodigoBarras("Atenção! Dígito Verificador não confere!");
    auto bloco = [&](size_t inicio) {
        const std::string b = codigo.substr(inicio, 11);
        return b + std::to_string(DigitoModulo(b, modulo));
    };
    r.linhaDigitavelBloco1 = bloco(0);
    r.linhaDigitavelBloco2 = bloco(11);
    r.linhaDigitavelBloco3 = bloco(22);
    r.linhaDigitavelBloco4 = bloco(33);
    return r;
}

}  // namespace korva
