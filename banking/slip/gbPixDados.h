// The PIX data a bank slip carries: its charge settings (TEmissaoQrCode) and
// the payment location the provider returned (TQrCodePIX). The slip owns
// one of each; the PIX client fills and reads them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"

namespace gbCobranca {

// The receiver's PIX key and its provider's access.
struct TRecebedorPix {
    std::string ChavePIX, RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    std::string ClientID, ClientSecret, ArqChavePrivada, ArqCertificado;
};

// The charge's payer, due date, value and terms.
struct TCondicoesPix {
    std::string CompradorDocumento, CompradorNome;
    rtl::TDateTime Vencimento = 0;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int64_t TempoExpiracao = 0;  // seconds; decades ahead pass INT_MAX
    bool AlterarValor = false;
};

class TEmissaoQrCode : public TRecebedorPix, public TCondicoesPix {
public:
    int Gerar = 0;
    double ValorAbatimento = 0;
    std::string idLocation, Location, TXID;
};

class TQrCodePIX {
public:
    std::string idLocation, Location, QrCode, IdTX;
};

}  // namespace gbCobranca
