#include "banking/pix/pixBoleto.h"

#include <cmath>

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/strings.h"

namespace pix {

bool ConfigurarPSPLocation(TPixCDLoc& cliente, TPixCDPSPItau& psp, TConfiguracaoPix config) {
    cliente.Recebedor.SetNome(config.RecebedorNome);
    cliente.Recebedor.SetCEP(config.RecebedorCEP);
    cliente.Recebedor.SetCidade(config.RecebedorCidade);
    cliente.Recebedor.SetUF(config.RecebedorUF);
    bool itau = config.CodigoBanco == 341;
    if (itau) {
        cliente.SetPSP(&psp);
        psp.SetChavePIX(config.ChavePIX);
        psp.SetClientID(config.ClientID);
        psp.SetClientSecret(config.ClientSecret);
        psp.SetArquivoChavePrivada(config.ArqChavePrivada);
        psp.SetArquivoCertificado(config.ArqCertificado);
    }
    cliente.Ambiente = config.Ambiente == 1   ? ambProducao
                       : config.Ambiente == 2 ? ambPreProducao
                                              : ambTeste;
    cliente.TimeOut = config.TimeOut;
    return itau;
}

std::string NovoTxId() { return NovoGuid(false); }

int CalcularTempoExpiracao(rtl::TDateTime agora, rtl::TDateTime vencimento) {
    double dias = std::trunc(vencimento - agora);
    return static_cast<int>(dias) * 86400 + 172800;
}

net::Json MontarDevedor(const std::string& nome, const std::string& documento) {
    net::Json d = net::Json::object();
    std::string n = rtl::Trim(nome);
    if (n.empty()) return d;
    std::string doc = rtl::OnlyDigits(documento);
    if (doc.empty()) throw EACBrPixException("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
    d[doc.size() < 12 ? "cpf" : "cnpj"] = doc;
    d["nome"] = n;
    return d;
}

TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca) {
    TDadosQrCode r;
    TPixCDLoc cliente;
    TPixCDPSPItau psp;
    if (!ConfigurarPSPLocation(cliente, psp, config)) return r;
    psp.epLoc().LocSolicitada = net::Json::object();
    std::string txid = NovoTxId();
    if (psp.epLoc().CriarLocation(txid)) {
        const TACBrPixLocCompleta& loc = psp.epLoc().LocCompleta;
        r.QrCode = rtl::Trim(psp.epLoc().CopiaECola);
        if (r.QrCode.empty()) r.QrCode = cliente.GerarQRCodeDinamico(loc.location);
        r.idLocation = std::to_string(loc.id);
        r.Location = loc.location;
        r.IdTX = loc.txid;
    }
    return r;
}

TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca) {
    TDadosQrCode r;
    TPixCDLoc cliente;
    TPixCDPSPItau psp;
    if (!ConfigurarPSPLocation(cliente, psp, config)) return r;
    psp.epLoc().LocSolicitada = net::Json::object();
    if (psp.epLoc().ConsultarLocation(cobranca.QR_IDLOCATION)) {
        const TACBrPixLocCompleta& loc = psp.epLoc().LocCompleta;
        r.QrCode = cliente.GerarQRCodeDinamico(loc.location);
        r.idLocation = std::to_string(loc.id);
        r.Location = loc.location;
        r.IdTX = loc.txid;
    }
    return r;
}

TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca) {
    TDadosQrCode r;
    if (cobranca.QR_IDLOCATION.empty() || cobranca.QR_LOCATION.empty()) return r;
    TPixCDLoc cliente;
    cliente.Recebedor.SetNome(config.RecebedorNome);
    cliente.Recebedor.SetCidade(config.RecebedorCidade);
    cliente.Recebedor.SetCEP(config.RecebedorCEP);
    r.Location = cobranca.QR_LOCATION;
    r.idLocation = cobranca.QR_IDLOCATION;
    r.IdTX = cobranca.QR_TXID;
    r.QrCode = cliente.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
    return r;
}

}  // namespace pix

namespace gbCobranca {

namespace {

pix::TConfiguracaoPix ConfiguracaoDe(const TEmissaoQrCode& e) {
    pix::TConfiguracaoPix c;
    c.ChavePIX = e.ChavePIX;
    c.RecebedorNome = e.RecebedorNome;
    c.RecebedorCEP = e.RecebedorCEP;
    c.RecebedorCidade = e.RecebedorCidade;
    c.RecebedorUF = e.RecebedorUF;
    c.Ambiente = e.Ambiente;
    c.TimeOut = e.TimeOut;
    c.CodigoBanco = e.CodigoBanco;
    c.ClientID = e.ClientID;
    c.ClientSecret = e.ClientSecret;
    c.ArqChavePrivada = e.ArqChavePrivada;
    c.ArqCertificado = e.ArqCertificado;
    return c;
}

pix::TCobranca CobrancaDe(const TEmissaoQrCode& e) {
    pix::TCobranca c;
    c.CompradorDocumento = e.CompradorDocumento;
    c.CompradorNome = e.CompradorNome;
    c.Vencimento = e.Vencimento;
    c.DiasPagarAposVenc = e.DiasPagarAposVenc;
    c.ValorOriginal = e.ValorOriginal;
    c.MultaModaliade = e.MultaModaliade;
    c.MultaValorPerc = e.MultaValorPerc;
    c.JurosModaliade = e.JurosModaliade;
    c.JurosValorPerc = e.JurosValorPerc;
    c.DescontoModaliade = e.DescontoModaliade;
    c.DescontoValorPerc = e.DescontoValorPerc;
    c.TempoExpiracao = e.TempoExpiracao;
    c.AlterarValor = e.AlterarValor;
    c.QR_TXID = e.TXID;
    c.QR_IDLOCATION = e.idLocation;
    c.QR_LOCATION = e.Location;
    return c;
}

void Copiar(TQrCodePIX& q, const pix::TDadosQrCode& d) {
    q.QrCode = d.QrCode;
    q.idLocation = d.idLocation;
    q.Location = d.Location;
    q.IdTX = d.IdTX;
}

}  // namespace

TQrCodePIX TgbTitulo::GerarLocationPix() {
    if (EmissaoQrCode.Gerar != 1) {
        QRCodePix = TQrCodePIX();
        return QRCodePix;
    }
    pix::TConfiguracaoPix config = ConfiguracaoDe(EmissaoQrCode);
    pix::TCobranca cobranca = CobrancaDe(EmissaoQrCode);
    QRCodePix.IdTX = EmissaoQrCode.TXID;
    if (!rtl::Trim(EmissaoQrCode.idLocation).empty()) {
        pix::TDadosQrCode d = pix::MontarQrCodeLocation(config, cobranca);
        QRCodePix.QrCode = d.QrCode;
        QRCodePix.idLocation = d.idLocation;
        QRCodePix.Location = d.Location;
        if (!rtl::Trim(d.IdTX).empty()) QRCodePix.IdTX = d.IdTX;
    } else {
        EmissaoQrCode.TXID.clear();
        cobranca.QR_TXID.clear();
        Copiar(QRCodePix, pix::CriarLocationPix(config, cobranca));
    }
    return QRCodePix;
}

TQrCodePIX TgbTitulo::ConsultarLocation() {
    if (EmissaoQrCode.Gerar != 1) return QRCodePix;
    try {
        pix::TConfiguracaoPix config = ConfiguracaoDe(EmissaoQrCode);
        pix::TCobranca cobranca = CobrancaDe(EmissaoQrCode);
        QRCodePix.QrCode.clear();
        std::string id = rtl::Trim(EmissaoQrCode.idLocation);
        long long n = 0;
        try {
            size_t pos = 0;
            n = std::stoll(id, &pos);
            if (pos != id.size()) n = 0;
        } catch (const std::exception&) {
            n = 0;
        }
        if (n > 0) {
            EmissaoQrCode.TXID.clear();
            cobranca.QR_TXID.clear();
            Copiar(QRCodePix, pix::ConsultarLocationPix(config, cobranca));
        }
    } catch (const std::exception&) {
        // A query never stops the caller: what was filled so far stays.
    }
    return QRCodePix;
}

}  // namespace gbCobranca
