#include "banking/pix/pixBoleto.h"

#include <cmath>
#include <cstdio>

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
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

int64_t CalcularTempoExpiracao(rtl::TDateTime agora, rtl::TDateTime vencimento) {
    const double dias = std::trunc(vencimento - agora);
    // No two dates of the calendar lie further apart than this.
    if (!(std::fabs(dias) <= 4000000.0))
        throw rtl::EConvertError("Invalid date span for the PIX expiry: " + rtl::FloatToStr(vencimento - agora));
    return static_cast<int64_t>(dias) * 86400 + 172800;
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

namespace {

// Runs `pedido` on the location client and the PSP configured from the
// settings; `semPsp` is the answer when the settings configure none.
template <typename R, typename Pedido>
R ComPSPConfigurado(const TConfiguracaoPix& config, R semPsp, Pedido pedido) {
    TPixCDLoc cliente;
    TPixCDPSPItau psp;
    if (!ConfigurarPSPLocation(cliente, psp, config)) return semPsp;
    return pedido(cliente, psp);
}

// One call on the PSP's location endpoint: `chamada` creates or reads the
// location and tells whether it answered. The QR code is the PSP's own
// copy-and-paste text where `copiaECola` and it sent one, else the dynamic
// code made from the location's address.
template <typename Chamada>
TDadosQrCode ChamadaLocationPix(const TConfiguracaoPix& config, bool copiaECola, Chamada chamada) {
    return ComPSPConfigurado(config, TDadosQrCode(), [&](TPixCDLoc& cliente, TPixCDPSPItau& psp) {
        TDadosQrCode r;
        psp.epLoc().LocSolicitada = net::Json::object();
        if (chamada(psp.epLoc())) {
            const TACBrPixLocCompleta& loc = psp.epLoc().LocCompleta;
            if (copiaECola) r.QrCode = rtl::Trim(psp.epLoc().CopiaECola);
            if (r.QrCode.empty()) r.QrCode = cliente.GerarQRCodeDinamico(loc.location);
            r.idLocation = std::to_string(loc.id);
            r.Location = loc.location;
            r.IdTX = loc.txid;
        }
        return r;
    });
}

}  // namespace

TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca) {
    return ChamadaLocationPix(config, true, [](auto& ep) { return ep.CriarLocation(NovoTxId()); });
}

TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca) {
    return ChamadaLocationPix(config, false,
                              [&cobranca](auto& ep) { return ep.ConsultarLocation(cobranca.QR_IDLOCATION); });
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

std::string ValorPix(double valor) {
    double fixo = std::llround(valor * 10000) / 10000.0;
    return FormatarValorPix(fixo);
}

net::Json CorpoCobrancaImediata(const std::string& chave, const TCobranca& c) {
    net::Json j = net::Json::object();
    j["calendario"]["expiracao"] = c.TempoExpiracao;
    net::Json devedor = MontarDevedor(c.CompradorNome, c.CompradorDocumento);
    if (!devedor.empty()) j["devedor"] = devedor;
    j["valor"]["original"] = ValorPix(c.ValorOriginal);
    j["valor"]["modalidadeAlteracao"] = c.AlterarValor ? 1 : 0;
    j["chave"] = chave;
    return j;
}

net::Json CorpoCobrancaVencimento(const std::string& chave, const TCobranca& c) {
    net::Json j = net::Json::object();
    std::string venc = rtl::FormatDateTime("yyyy-mm-dd", c.Vencimento);
    j["calendario"]["dataDeVencimento"] = venc;
    j["calendario"]["validadeAposVencimento"] = c.DiasPagarAposVenc;
    net::Json devedor = MontarDevedor(c.CompradorNome, c.CompradorDocumento);
    if (!devedor.empty()) j["devedor"] = devedor;
    net::Json& v = j["valor"];
    v["original"] = ValorPix(c.ValorOriginal);
    if (c.MultaModaliade != 0)
        v["multa"] = {{"modalidade", c.MultaModaliade}, {"valorPerc", ValorPix(c.MultaValorPerc)}};
    if (c.JurosModaliade != 0)
        v["juros"] = {{"modalidade", c.JurosModaliade}, {"valorPerc", ValorPix(c.JurosValorPerc)}};
    if (c.DescontoModaliade != 0) {
        net::Json d = {{"modalidade", c.DescontoModaliade}};
        if (c.DescontoModaliade == 1 || c.DescontoModaliade == 2)
            d["descontoDataFixa"] = net::Json::array({{{"data", venc}, {"valorPerc", ValorPix(c.DescontoValorPerc)}}});
        else
            d["valorPerc"] = ValorPix(c.DescontoValorPerc);
        v["desconto"] = d;
    }
    j["chave"] = chave;
    return j;
}

namespace {

TDadosQrCode DeCobranca(TPixCDLoc& cliente, const std::string& resposta, const std::string& txid) {
    TDadosQrCode r;
    net::Json j;
    try {
        j = net::ParseJson(resposta);
    } catch (const net::EJsonError&) {
        return r;
    }
    r.Location = net::JsonString(j, "loc.location");
    r.idLocation = net::JsonString(j, "loc.id");
    r.QrCode = rtl::Trim(net::JsonString(j, "pixCopiaECola"));
    if (r.QrCode.empty()) r.QrCode = cliente.GerarQRCodeDinamico(r.Location);
    r.IdTX = txid;
    return r;
}

// A new charge at `recurso` ("/cob" immediate, "/cobv" with a due date)
// under a new txid; empty when the PSP refuses it.
TDadosQrCode CriaCobranca(TPixCDLoc& cliente, TPixCDPSPItau& psp, const char* recurso, const std::string& body) {
    const std::string txid = NovoTxId();
    std::string resposta;
    TACBrPixProblema problema;
    if (!psp.Requisitar("PUT", recurso, txid, body, 201, resposta, problema)) return TDadosQrCode();
    return DeCobranca(cliente, resposta, txid);
}

}  // namespace

TDadosQrCode MontarQrCodeCobranca(TPixCDLoc& cliente, TConfiguracaoPix, TCobranca c) {
    TDadosQrCode r;
    if (c.QR_TXID.empty() || c.QR_LOCATION.empty()) return r;
    r.Location = c.QR_LOCATION;
    r.idLocation = c.QR_IDLOCATION;
    r.IdTX = c.QR_TXID;
    try {
        r.QrCode = cliente.GerarQRCodeDinamico(c.QR_LOCATION, c.QR_TXID);
    } catch (const std::exception&) {
        r.QrCode.clear();
    }
    return r;
}

TDadosQrCode EmitirCobrancaImediata(TConfiguracaoPix config, TCobranca cobranca) {
    return ComPSPConfigurado(config, TDadosQrCode(), [&](TPixCDLoc& cliente, TPixCDPSPItau& psp) {
        TDadosQrCode r;
        std::string body = CorpoCobrancaImediata(psp.ChavePIX(), cobranca).dump();
        std::string resposta;
        TACBrPixProblema problema;
        if (!cobranca.QR_TXID.empty() &&
            psp.Requisitar("GET", "/cob", cobranca.QR_TXID, "", 200, resposta, problema)) {
            try {
                if (net::JsonString(net::ParseJson(resposta), "status") == "ATIVA")
                    r = MontarQrCodeCobranca(cliente, config, cobranca);
            } catch (const net::EJsonError&) {
            }
        }
        if (r.QrCode.empty()) r = CriaCobranca(cliente, psp, "/cob", body);
        return r;
    });
}

TDadosQrCode EmitirCobrancaVencimento(TConfiguracaoPix config, TCobranca cobranca) {
    return ComPSPConfigurado(config, TDadosQrCode(), [&](TPixCDLoc& cliente, TPixCDPSPItau& psp) {
        return CriaCobranca(cliente, psp, "/cobv", CorpoCobrancaVencimento(psp.ChavePIX(), cobranca).dump());
    });
}

bool CancelarCobrancaVencimento(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_TXID.empty()) return true;
    return ComPSPConfigurado(config, false, [&](TPixCDLoc&, TPixCDPSPItau& psp) {
        std::string resposta;
        TACBrPixProblema problema;
        return psp.Requisitar("PATCH", "/cobv", cobranca.QR_TXID, R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})",
                              200, resposta, problema);
    });
}

int StatusCobranca(const std::string& status) {
    static const char* nomes[] = {"ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP"};
    for (int i = 0; i < 4; ++i)
        if (status == nomes[i]) return i + 1;
    return 0;
}

namespace {

// "2024-01-15T10:30:00.123Z" and the like; 0 when it cannot be read.
rtl::TDateTime LerHorario(const std::string& s) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &m, &d, &h, &n, &sec) < 3) return 0;
    rtl::TDateTime dt = 0;
    if (!rtl::TryEncodeDate(y, m, d, dt)) return 0;
    return dt + rtl::EncodeTime(h, n, sec, 0);
}

}  // namespace

bool ConsultarPagamentoCobranca(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& dados,
                                net::Json& cob) {
    if (cobranca.QR_TXID.empty()) return true;
    cob = net::Json::object();
    const bool ok = ComPSPConfigurado(config, false, [&](TPixCDLoc&, TPixCDPSPItau& psp) {
        std::string resposta;
        TACBrPixProblema problema;
        if (!psp.Requisitar("GET", "/cob", cobranca.QR_TXID, "", 200, resposta, problema)) return false;
        try {
            cob = net::ParseJson(resposta);
        } catch (const net::EJsonError&) {
            return false;
        }
        return true;
    });
    dados = TDadosPagamento();
    dados.Status = StatusCobranca(net::JsonString(cob, "status"));
    dados.Retorno = cob.dump();
    const net::Json* pix = net::JsonFind(cob, "pix");
    if (dados.Status == 2 && pix && pix->is_array() && !pix->empty()) {
        dados.Valor = std::llround(net::JsonNumber(cob, "pix[0].valor") * 10000) / 10000.0;
        dados.endToEndId = net::JsonString(cob, "pix[0].endToEndId");
        dados.DataHora = LerHorario(net::JsonString(cob, "pix[0].horario"));
    }
    return ok;
}

}  // namespace pix

namespace gbCobranca {

namespace {

pix::TConfiguracaoPix ConfiguracaoDe(const TEmissaoQrCode& e) { return e; }

pix::TCobranca CobrancaDe(const TEmissaoQrCode& e) {
    pix::TCobranca c;
    static_cast<TCondicoesPix&>(c) = e;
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

// A slip that does not carry PIX gets an empty PIX code, without a request.
bool SemPix(TgbTitulo& t) {
    if (t.EmissaoQrCode.Gerar == 1) return false;
    t.QRCodePix = TQrCodePIX();
    return true;
}

}  // namespace

TQrCodePIX TgbTitulo::GerarLocationPix() {
    if (SemPix(*this)) return QRCodePix;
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

std::unique_ptr<pix::TConsultaImediata> TgbTitulo::ConsultarCobrancaImediataTXId() {
    auto r = std::make_unique<pix::TConsultaImediata>();
    if (EmissaoQrCode.Gerar != 1) return r;
    try {
        bool consultou = false;
        {
            std::string id = rtl::Trim(EmissaoQrCode.idLocation);
            consultou = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos &&
                        id.find_first_not_of('0') != std::string::npos;
        }
        ConsultarLocation();
        r->QrCodePIX = QRCodePix;
        r->ConsultaJson = consultou ? QRCodePix.IdTX : std::string();
        if (!QRCodePix.IdTX.empty()) {
            EmissaoQrCode.TXID = QRCodePix.IdTX;
            pix::TCobranca cobranca = CobrancaDe(EmissaoQrCode);
            pix::ConsultarPagamentoCobranca(ConfiguracaoDe(EmissaoQrCode), cobranca, r->DadosPagamento,
                                            r->CobCompleta);
            r->RetornoJson = r->CobCompleta.dump();
        }
    } catch (const std::exception&) {
        // a query never stops the caller: the result holds what was filled
    }
    return r;
}

TQrCodePIX TgbTitulo::GerarCobrancaImediataPix() {
    if (SemPix(*this)) return QRCodePix;
    pix::TConfiguracaoPix config = ConfiguracaoDe(EmissaoQrCode);
    pix::TCobranca cobranca = CobrancaDe(EmissaoQrCode);
    QRCodePix.QrCode.clear();
    EmissaoQrCode.TXID.clear();  // the stored txid stays in the copy
    Copiar(QRCodePix, pix::EmitirCobrancaImediata(config, cobranca));
    return QRCodePix;
}

TQrCodePIX TgbTitulo::GerarCobrancaPix() {
    if (SemPix(*this)) return QRCodePix;
    pix::TConfiguracaoPix config = ConfiguracaoDe(EmissaoQrCode);
    pix::TCobranca cobranca = CobrancaDe(EmissaoQrCode);
    cobranca.TempoExpiracao = 0;
    cobranca.AlterarValor = false;
    cobranca.QR_IDLOCATION.clear();
    cobranca.QR_LOCATION.clear();
    if (!cobranca.QR_TXID.empty()) {
        try {
            pix::CancelarCobrancaVencimento(config, cobranca);
        } catch (const std::exception&) {
            // a new charge replaces the old one even when removing it failed
        }
    }
    EmissaoQrCode.TXID.clear();
    cobranca.QR_TXID.clear();
    Copiar(QRCodePix, pix::EmitirCobrancaVencimento(config, cobranca));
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
