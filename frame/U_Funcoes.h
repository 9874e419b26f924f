// U_Funcoes: plain text, number, check-digit and digest routines with no
// database access, shared by the fiscal routines, the print layouts and the
// e-document screens. Texts are UTF-8 and every position, length and
// "character" counts characters (code points), not bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

namespace korva {

// ---- text cleaning and padding

// Only the characters "0" to "9", in order: the frame's name for rtl::OnlyDigits.
inline std::string SomenteDigitos(const std::string& texto) { return rtl::OnlyDigits(texto); }
// Blanks up to the width, then the text trimmed of blanks (never cut).
std::string AlinhaDireita(const std::string& texto, int largura);
// The same with "0" as the fill.
std::string CompletaZerosEsquerda(const std::string& texto, int largura);
// Only the blank (code 32) is removed, never tabs or line ends.
std::string RemoveEspacos(const std::string& texto);
std::string RemoveEspacosEsquerda(const std::string& texto);
std::string RemoveEspacosDireita(const std::string& texto);
std::string RepeteCaractere(char32_t caractere, int quantidade);
// Accented and special characters to plain letters or a blank, for fixed
// layouts and files whose readers accept only plain text.
std::string RemoveAcentos(const std::string& texto);
// The text's digits as a 14-digit number, zero-padded (CNPJ fields).
std::string NumeroCom14Digitos(const std::string& texto);
std::string TrocaCaractere(const std::string& texto, char32_t de, char32_t para);
// Deletes count characters from the 1-based position.
std::string RemoveTrecho(const std::string& texto, int posicao, int quantidade);

// ---- numbers and dates

// Tolerant of thousands separators ("1.234,56"); the default on failure
// or when the decimal separator in use is not ",".
double ConverteTextoValor(const std::string& texto, double padrao);
// round(value x 10^places) / 10^places, halfway to even, on the binary value.
double ArredondaCasas(uint8_t casas, double valor);

struct TDataHoraDecomposta {
    uint16_t Ano = 0;
    uint16_t Mes = 0;
    uint16_t Dia = 0;
    uint16_t Hora = 0;
    uint16_t Minuto = 0;
    uint16_t Segundo = 0;
    uint16_t Milissegundo = 0;
};
void DecompoeDataHora(TDataHoraDecomposta& partes, rtl::TDateTime dataHora);

rtl::Variant NvlVariant(const rtl::Variant& valor, const rtl::Variant& padrao);

// Full path of the module holding this code (at most 260 characters),
// in a buffer the caller owns.
std::unique_ptr<char[]> CaminhoModulo();

// ---- check digits

// Whether the 5th digit of a 44-digit bank-slip bar code is its check digit.
bool DigitoCodigoBarras(const std::string& codigoBarras);
// Whether the three field check digits of a 47-digit typed line are right.
bool ValidaLinhaDigitavel(const std::string& linhaDigitavel);
// Modulo 11 with weights 2,7,6,5,4,3,2 over the number padded to 7 digits.
std::string DigitoModulo11Pesos27(const std::string& numero);
// Modulo 11 with weights 2..pesoMaximo from the right (access keys: 9);
// bruto returns the remainder itself.
std::string DigitoModulo11Pesos(const std::string& digitos, int pesoMaximo, bool bruto);
// Modulo 10 (weights 2,1, products by their digits) or 11 (weights 2..9);
// non-digits are skipped.
int DigitoModulo(const std::string& digitos, int modulo);

// ---- digest and encodings

using TSha1Digest = std::array<uint8_t, 20>;
// SHA-1 of the text's characters taken as single bytes (Latin-1); a
// character above 255 raises rtl::EConvertError.
TSha1Digest Sha1Texto(const std::string& texto);
std::string HexSha1(const TSha1Digest& digest);
// 64-symbol encoding with the alphabet "0-9A-Za-z+/" (digits first), no
// padding; each character is one 8-bit group (above 255 raises).
std::string Base64Texto(const std::string& texto);

}  // namespace korva
