// The PIX functions behind a bank slip's PIX methods: each builds its own
// client and PSP, uses them for one operation and frees them. Only bank 341
// reaches a PSP; any other bank gives an empty result without a request.
#pragma once

#include <string>

#include "banking/pix/pixPSP.h"
#include "banking/slip/gbPixDados.h"
#include "platform/net/json.h"
#include "platform/rtl/datetime.h"

namespace pix {

using TConfiguracaoPix = gbCobranca::TRecebedorPix;

// The charge's terms with the location the provider gave it.
struct TCobranca : gbCobranca::TCondicoesPix {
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
// Counted in 64 bits: a due date some seventy years ahead already passes
// what an int holds. A moment that is no date raises rtl::EConvertError.
int64_t CalcularTempoExpiracao(rtl::TDateTime agora, rtl::TDateTime vencimento);
// The debtor of a charge: empty object when no name; raises when the name
// comes without a document; up to 11 digits "cpf", longer "cnpj".
net::Json MontarDevedor(const std::string& nome, const std::string& documento);

}  // namespace pix

namespace pix {

// Charges (/cob immediate, /cobv with a due date) on the same client.
TDadosQrCode EmitirCobrancaImediata(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode MontarQrCodeCobranca(TPixCDLoc& cliente, TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode EmitirCobrancaVencimento(TConfiguracaoPix config, TCobranca cobranca);
bool CancelarCobrancaVencimento(TConfiguracaoPix config, TCobranca cobranca);
// The bodies sent for a charge, in the order the PIX API documents them.
net::Json CorpoCobrancaImediata(const std::string& chave, const TCobranca& cobranca);
net::Json CorpoCobrancaVencimento(const std::string& chave, const TCobranca& cobranca);
// Amount as the PSP takes it: four-decimal fixed point, written with two decimals.
std::string ValorPix(double valor);

}  // namespace pix

namespace pix {

// Charge status: 0 none, 1 ATIVA, 2 CONCLUIDA, 3 REMOVIDA_PELO_USUARIO_RECEBEDOR, 4 REMOVIDA_PELO_PSP.
int StatusCobranca(const std::string& status);

struct TDadosPagamento {
    std::string endToEndId;
    double Valor = 0;
    rtl::TDateTime DataHora = 0;
    int Status = 0;
    std::string Retorno;  // the charge as JSON
};
using TPagamentoPix = TDadosPagamento;

struct TConsultaImediata {
    gbCobranca::TQrCodePIX QrCodePIX;
    net::Json CobCompleta = net::Json::object();
    TPagamentoPix DadosPagamento;
    std::string ConsultaJson, RetornoJson;
};

// GET /cob/{txid}; true without a request when there is no txid.
bool ConsultarPagamentoCobranca(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& dados,
                                net::Json& cobrancaCompleta);

}  // namespace pix
