// BR Code payloads of PIX QR codes (the EMV merchant-presented format as the
// Banco Central applies it), the receiver-text clean-up shared by the
// receiver and the encoder, and the detection of PIX key types.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/exception.h"

namespace pix {

class EACBrPixException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

enum TACBrPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// CRC16-CCITT (polynomial 0x1021, initial 0xFFFF), as four upper-case hex digits.
std::string CRC16CCITT(const std::string& data);

// Accented letters to their base letters; any other character outside
// printable ASCII becomes a blank, except backspace, line feed and CR.
std::string RemoverAcentos(const std::string& utf8);
// Trimmed, accents removed, at most maxLen characters.
std::string LimparTextoRecebedor(const std::string& text, int maxLen);

bool ValidarCPF(const std::string& digits);
bool ValidarCNPJ(const std::string& digits);
bool ValidarUF(const std::string& uf);
TACBrPIXTipoChave DetectarTipoChave(const std::string& key);

// One EMV field: id (two digits), length (two digits) and value.
std::string CampoEMV(const std::string& id, const std::string& value);

struct TDadosBrCode {
    std::string Nome, Cidade, CEP;
    int CodCategoriaComerciante = 0;
    double Valor = 0;  // field 54 only when above zero
    std::string TxId;  // "***" when empty
};

// Dynamic payload: field 26 carries the location URL without "https://".
std::string GerarBrCodeDinamico(const TDadosBrCode& dados, const std::string& location);
// Static payload: field 26 carries the key and the additional information.
std::string GerarBrCodeEstatico(const TDadosBrCode& dados, const std::string& chave,
                                const std::string& infoAdicional);
// Amount with "." and two decimals.
std::string FormatarValorPix(double valor);

}  // namespace pix
