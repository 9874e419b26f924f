// Plain text, number, check-digit and digest routines. They touch no
// database and keep no state: each is a function of its arguments.
#include "frame/U_Funcoes.h"

#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The numeric value of one character of a check-digit text; anything but a
// digit fails the way the platform's integer conversion does.
int Digito(const std::u32string& texto, size_t indice) {
    if (indice >= texto.size()) return 0;  // missing positions count as 0
    return rtl::StrToInt(rtl::Utf8Encode(texto[indice]));
}

// Each character as one byte; codes above 255 have no byte form.
std::string BytesLatin1(const std::string& texto) {
    std::string bytes;
    // The text is decoded first so that one character gives one byte: "é" arrives as two UTF-8
    // bytes and leaves as the single byte 0xE9. Both Sha1Texto and Base64Texto depend on this,
    // since their results change with the byte sequence.
    for (char32_t c : rtl::Utf8Decode(texto)) {
        if (c > 255)
            throw rtl::EConvertError("Caractere fora da faixa de 8 bits: U+" +
                                     rtl::IntToHex(static_cast<int64_t>(c), 4));
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Sum of a modulo-10 field with weights 2, 1, 2, ... from its right end;
// products above 9 count by the sum of their digits.
int SomaModulo10(const std::u32string& texto, size_t inicio, size_t fim) {
    int soma = 0;
    int peso = 2;
    // The decrement sits inside the test, so the index runs from fim down to inicio, both included
    // and 0-based, and the unsigned counter still stops correctly when inicio is 0.
    for (size_t i = fim + 1; i-- > inicio;) {
        int produto = Digito(texto, i) * peso;
        // Adding tens and units equals the digit sum because a product is at most 18: 7 x 2 = 14
        // counts as 1 + 4 = 5.
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return soma;
}

// The distance from the sum up to the next multiple of 10: 27 gives 3. A sum of 30 must give 0,
// because the plain subtraction would give 10, which is not one digit.
int DigitoDaSoma10(int soma) { return soma % 10 == 0 ? 0 : 10 - soma % 10; }

std::string Preenche(const std::string& texto, int largura, char preenchimento) {
    int falta = largura - rtl::Length(texto);
    // falta is zero or negative when the text already fills the width. The test must come before
    // the cast, which would turn a negative count into an enormous fill length.
    std::string resultado = falta > 0 ? std::string(static_cast<size_t>(falta), preenchimento)
                                      : std::string();
    return resultado + rtl::Trim(texto);
}

}  // namespace

// ---- text cleaning and padding

std::string AlinhaDireita(const std::string& texto, int largura) {
    return Preenche(texto, largura, ' ');
}

std::string CompletaZerosEsquerda(const std::string& texto, int largura) {
    return Preenche(texto, largura, '0');
}

std::string RemoveEspacosEsquerda(const std::string& texto) {
    size_t inicio = texto.find_first_not_of(' ');
    // A text made only of blanks, or an empty one, has no first non-blank; it returns empty here,
    // because substr raises when it starts at npos.
    return inicio == std::string::npos ? std::string() : texto.substr(inicio);
}

std::string RemoveEspacosDireita(const std::string& texto) {
    size_t fim = texto.find_last_not_of(' ');
    return fim == std::string::npos ? std::string() : texto.substr(0, fim + 1);
}

std::string RemoveEspacos(const std::string& texto) {
    return RemoveEspacosEsquerda(RemoveEspacosDireita(texto));
}

std::string RepeteCaractere(char32_t caractere, int quantidade) {
    std::string resultado;
    for (int i = 0; i < quantidade; ++i) rtl::AppendUtf8(resultado, caractere);
    return resultado;
}

std::string RemoveAcentos(const std::string& texto) {
    // Each character maps to exactly one character, so positions in a fixed layout do not shift,
    // even for ligatures such as "Æ", which becomes a single "A". The byte length can still
    // shrink: "São" goes from 4 bytes to 3.
    auto troca = [](char32_t c) -> char32_t {
        switch (c) {
            case 34: case 39: case 163: case 164: case 169: case 172: case 177: case 182:
            case 188: case 189: case 190: case 191: case 222: case 247: case 254:
            case 8221: case 8224: case 8225:
                return U' ';
            case 199: return U'C';
            case 208: return U'D';
            case 209: return U'N';
            case 216: return U'O';
            case 221: case 376: return U'Y';
            case 223: return U'b';
            case 166: case 170: return U'a';
            case 231: case 162: return U'c';
            case 161: return U'I';
            case 241: return U'n';
            case 248: case 167: case 176: case 186: return U'o';
            case 181: return U'u';
            case 253: case 255: case 165: return U'y';
            case 178: return U'2';
            case 179: return U'3';
            case 338: return U'R';
            case 339: case 352: return U'S';
            case 381: return U'Z';
            case 382: return U'z';
            case 402: return U'f';
            default: break;
        }
        // The ranges see only codes the switch did not return for, which is why they can leave
        // gaps at 199, 208, 209 and 216. A code matched by neither passes through as it is.
        if (c >= 192 && c <= 198) return U'A';
        if (c >= 200 && c <= 203) return U'E';
        if (c >= 204 && c <= 207) return U'I';
        if (c >= 210 && c <= 214) return U'O';
        if (c >= 217 && c <= 219) return U'U';
        if (c >= 224 && c <= 230) return U'a';
        if (c >= 232 && c <= 235) return U'e';
        if (c >= 236 && c <= 239) return U'i';
        if (c >= 242 && c <= 246) return U'o';
        if (c >= 249 && c <= 251) return U'u';
        return c;
    };
    std::string resultado;
    resultado.reserve(texto.size());
    size_t i = 0;
    while (i < texto.size()) {
        size_t inicio = i;
        char32_t c = 0;
        if (!rtl::DecodeUtf8(texto, i, c)) {
            // The loop relies on DecodeUtf8 having moved i past the bytes it rejected; that same
            // span is copied, and i has to advance for the loop to end.
            resultado.append(texto, inicio, i - inicio);  // stray byte passes unchanged
            continue;
        }
        rtl::AppendUtf8(resultado, troca(c));
    }
    return resultado;
}

std::string NumeroCom14Digitos(const std::string& texto) {
    std::string digitos = SomenteDigitos(texto);
    // Leading zeros go before the length is measured, so a number typed with extra zeros still
    // comes out with 14 digits. An empty text or one of zeros only becomes 14 zeros, while a
    // number with more than 14 significant digits is returned whole, not cut.
    size_t primeiro = digitos.find_first_not_of('0');
    digitos = primeiro == std::string::npos ? std::string() : digitos.substr(primeiro);
    return digitos.size() >= 14 ? digitos : std::string(14 - digitos.size(), '0') + digitos;
}

std::string TrocaCaractere(const std::string& texto, char32_t de, char32_t para) {
    // Comparing decoded characters lets de and para be accented letters, which take several bytes
    // in the UTF-8 text.
    std::u32string caracteres = rtl::Utf8Decode(texto);
    for (char32_t& c : caracteres)
        if (c == de) c = para;
    return rtl::Utf8Encode(caracteres);
}

std::string RemoveTrecho(const std::string& texto, int posicao, int quantidade) {
    std::string resultado = texto;
    rtl::DeleteChars(resultado, posicao, quantidade);
    return resultado;
}

// ---- numbers and dates

double ConverteTextoValor(const std::string& texto, double padrao) {
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    // This has to precede the removal of dots: where "." is the decimal separator, dropping it
    // would turn 1.5 into 15.
    if (fs.DecimalSeparator != ',') return padrao;
    std::string semMilhar;
    // Dots are dropped wherever they stand, without checking groups of three: "1.234,56" becomes
    // "1234,56", and "12.50" is read as 1250.
    for (char c : texto)
        if (c != '.') semMilhar.push_back(c);
    double valor = 0;
    return rtl::TryStrToFloat(semMilhar, valor, fs) ? valor : padrao;
}

double ArredondaCasas(uint8_t casas, double valor) {
    // Extended precision, as the routine always computed: the product keeps
    // the binary value's side of the half (0.135 rounds up, 0.125 to even).
    long double fator = std::pow(10.0L, static_cast<long double>(casas));
    // nearbyint follows the current floating-point rounding mode, which by default sends exact
    // halves to the even neighbour: 0.125 with 2 places gives 12.5, then 12, then 0.12. Using
    // std::round here would give 0.13.
    long double arredondado = std::nearbyint(static_cast<long double>(valor) * fator);
    return static_cast<double>(arredondado / fator);
}

void DecompoeDataHora(TDataHoraDecomposta& partes, rtl::TDateTime dataHora) {
    // The parts are decoded into locals and copied only afterwards, so an exception from the
    // decoding leaves partes untouched.
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    rtl::DecodeDateTime(dataHora, ano, mes, dia, hora, minuto, segundo, milissegundo);
    partes.Ano = static_cast<uint16_t>(ano);
    partes.Mes = static_cast<uint16_t>(mes);
    partes.Dia = static_cast<uint16_t>(dia);
    partes.Hora = static_cast<uint16_t>(hora);
    partes.Minuto = static_cast<uint16_t>(minuto);
    partes.Segundo = static_cast<uint16_t>(segundo);
    partes.Milissegundo = static_cast<uint16_t>(milissegundo);
}

rtl::Variant NvlVariant(const rtl::Variant& valor, const rtl::Variant& padrao) {
    return valor.IsNull() ? padrao : valor;
}

std::unique_ptr<char[]> CaminhoModulo() {
    constexpr size_t kMaximo = 260;
    // make_unique zero-fills the array, so when dladdr finds no module the caller receives an
    // empty string, not stray memory. The extra byte holds the terminator.
    auto buffer = std::make_unique<char[]>(kMaximo + 1);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CaminhoModulo), &info) != 0 && info.dli_fname) {
        // The loader may hold a relative name (a program started as "./x").
        std::unique_ptr<char, decltype(&std::free)> completo(realpath(info.dli_fname, nullptr), &std::free);
        // If realpath fails, the loader's own name is used. LeftStr counts characters while the
        // buffer counts bytes, so a path with accents can still exceed the buffer after this cut;
        // the loop below drops whole characters until the bytes fit.
        std::string caminho = rtl::LeftStr(completo ? completo.get() : info.dli_fname, static_cast<int>(kMaximo));
        // A cut inside a multi-byte character would leave a broken tail.
        while (caminho.size() > kMaximo) caminho = rtl::LeftStr(caminho, rtl::Length(caminho) - 1);
        std::memcpy(buffer.get(), caminho.c_str(), caminho.size() + 1);
    }
    return buffer;
}

// ---- check digits

bool DigitoCodigoBarras(const std::string& codigoBarras) {
    std::u32string codigo = rtl::Utf8Decode(codigoBarras);
    int soma = 0;
    int peso = 2;
    for (size_t posicao = 44; posicao >= 1; --posicao) {
        // Position 5 is the check digit itself. It is skipped without advancing the weight, so
        // position 4 takes the weight that position 5 would have had.
        if (posicao == 5) continue;
        soma += Digito(codigo, posicao - 1) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 1;
    // remainder 10 gives 1 either way. A remainder of 4 gives 7.
    int digito = (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
    return digito == Digito(codigo, 4);
}

bool ValidaLinhaDigitavel(const std::string& linhaDigitavel) {
    std::u32string linha = rtl::Utf8Decode(linhaDigitavel);
    if (linha.size() != 47) return false;
    // (first position, last position, check digit position), 1-based.
    static constexpr int kCampos[3][3] = {{1, 9, 10}, {11, 20, 21}, {22, 31, 32}};
    // The weights restart at 2 on the last digit of each field. Positions 33 to 47 are not
    // examined, so true speaks only for these three fields. A non-digit inside a field raises
    // through Digito instead of returning false.
    for (const auto& campo : kCampos) {
        int digito = DigitoDaSoma10(SomaModulo10(linha, campo[0] - 1, campo[1] - 1));
        if (digito != Digito(linha, static_cast<size_t>(campo[2] - 1))) return false;
    }
    return true;
}

std::string DigitoModulo11Pesos27(const std::string& numero) {
    std::u32string digitos = rtl::Utf8Decode(numero);
    // Zeros go on the left so that the last digit keeps the last weight. With more than 7
    // characters only the first 7 enter the sum.
    if (digitos.size() < 7) digitos.insert(0, 7 - digitos.size(), U'0');
    static constexpr int kPesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (size_t i = 0; i < 7; ++i) soma += Digito(digitos, i) * kPesos[i];
    int resto = soma % 11;
    // For "1234567" the sum is 2+14+18+20+20+18+14 = 106, the remainder 7 and the digit 4.
    // Remainders 0 and 1 give 0.
    return rtl::IntToStr(resto <= 1 ? 0 : 11 - resto);
}

std::string DigitoModulo11Pesos(const std::string& digitos, int pesoMaximo, bool bruto) {
    std::u32string texto = rtl::Utf8Decode(digitos);
    int soma = 0;
    int peso = 2;
    for (size_t i = texto.size(); i-- > 0;) {
        soma += Digito(texto, i) * peso;
        // With a pesoMaximo of 2 or less the weight stays at 2 throughout.
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    int resto = soma % 11;
    // For "123" with pesoMaximo 9 the sum is 3x2 + 2x3 + 1x4 = 16 and the remainder 5: bruto
    // returns "5", otherwise the result is "6".
    if (bruto) return rtl::IntToStr(resto);
    return rtl::IntToStr(resto > 1 ? 11 - resto : 0);
}

int DigitoModulo(const std::string& digitos, int modulo) {
    if (modulo != 10 && modulo != 11) return 0;
    int total = 0;
    int peso = 2;
    for (size_t i = digitos.size(); i-- > 0;) {
        char c = digitos[i];
        // A skipped character leaves the weight alone, so punctuation does not alter the result.
        // Walking bytes is enough here, because no byte of a multi-byte UTF-8 character falls
        // between "0" and "9".
        if (c < '0' || c > '9') continue;
        int produto = (c - '0') * peso;
        if (modulo == 10) {
            total += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            total += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    // The result 0 has several sources: an unsupported modulo, no digits, only zeros, or a genuine
    // check digit of 0. Callers cannot tell them apart.
    if (total < 1) return 0;
    int resto = total % modulo;
    if (resto == 0) return 0;
    if (modulo == 10) return 10 - resto;
    // "12.4" sums to 4x2 + 2x3 + 1x4 = 18 in modulo 11, remainder 7, digit 4. Remainder 1 would
    // give 10, so it becomes 0.
    return resto == 1 ? 0 : 11 - resto;
}

// ---- digest and encodings

TSha1Digest Sha1Texto(const std::string& texto) {
    // Single bytes: the published rule for the technical-responsible hash.
    std::string bytes = BytesLatin1(texto);
    TSha1Digest digest{};
    unsigned int tamanho = 0;
    EVP_MD_CTX* contexto = EVP_MD_CTX_new();
    if (!contexto) throw rtl::Exception("SHA-1 indisponível");
    // The && chain stops at the first failing step and only records the outcome. The throw waits
    // until the context is freed and the byte copy wiped, so a failure skips neither.
    bool ok = EVP_DigestInit_ex(contexto, EVP_sha1(), nullptr) == 1 &&
              EVP_DigestUpdate(contexto, bytes.data(), bytes.size()) == 1 &&
              EVP_DigestFinal_ex(contexto, digest.data(), &tamanho) == 1;
    EVP_MD_CTX_free(contexto);  // clears the internal state
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!ok || tamanho != digest.size()) throw rtl::Exception("Falha ao calcular o SHA-1");
    return digest;
}

std::string HexSha1(const TSha1Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string resultado;
    resultado.reserve(40);
    for (uint8_t b : digest) {
        // The high half goes first, and small bytes keep their leading zero (0x0A gives "0a"), so
        // the result has 40 characters for every digest.
        resultado.push_back(kHex[b >> 4]);
        resultado.push_back(kHex[b & 0x0F]);
    }
    return resultado;
}

std::string Base64Texto(const std::string& texto) {
    static constexpr char kSimbolos[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    std::string bytes = BytesLatin1(texto);
    std::string resultado;
    uint32_t acumulado = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        acumulado = (acumulado << 8) | b;
        bits += 8;
        // After each byte 0, 2 or 4 bits remain, so a third byte completes a group and yields two
        // symbols, four for every three bytes.
        while (bits >= 6) {
            bits -= 6;
            resultado.push_back(kSimbolos[(acumulado >> bits) & 0x3F]);
        }
        // Dropping the bits already written keeps the accumulator at 12 bits or fewer, however
        // long the text is.
        acumulado &= (1u << bits) - 1;
    }
    // Leftover bits are filled with zeros on the right: "A" (01000001) gives 010000, then 01
    // widened to 010000, both index 16, so the result is "GG".
    if (bits > 0) resultado.push_back(kSimbolos[(acumulado << (6 - bits)) & 0x3F]);
    return resultado;
}

}  // namespace korva
