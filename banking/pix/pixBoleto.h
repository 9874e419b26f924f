// The PIX functions behind a bank slip's PIX methods: each builds its own
// client and PSP, uses them for one operation and frees them. Only bank 341
// reaches a PSP; any other bank gives an empty result without a request.
#pragma once

#include <string>

#include "banking/pix/pixPSP.h"
#include "platform/net/json.h"
#include "platform/rtl/datetime.h"

namespace pix {

struct TConfiguracaoPix {
    std::string ChavePIX, RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    std::string ClientID, ClientSecret, ArqChavePrivada, ArqCertificado;
};

struct TCobranca {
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
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    std::string QR_TXID, QR_IDLOCATION, QR_LOCATION;
};

struct TDadosQrCode {
    std::string idLocation, Location, QrCode, IdTX;
};

bool ConfigurarPSPLocation(TPixCDLoc& cliente, TPixCDPSPItau& psp, TConfiguracaoPix config);
TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca);

// A new txid: 32 upper-case hexadecimal digits.
std::string NovoTxId();
// Validity of an immediate charge: whole days from now to the due date
// (fraction cut off) x 86400 + 172800.
int CalcularTempoExpiracao(rtl::TDateTime agora, rtl::TDateTime vencimento);
// The debtor of a charge: empty object when no name; raises when the name
// comes without a document; up to 11 digits "cpf", longer "cnpj".
net::Json MontarDevedor(const std::string& nome, const std::string& documento);

}  // namespace pix
