// The ISMP client: the request envelopes written member by member in
// contract order, and the result classes read back from the reply.
#include "logistics/U_SMP_ApisulLog.h"

#include <charconv>

#include "platform/net/http.h"
#include "platform/net/soap.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace korva::apisul {

namespace {

const char* const kXsiSMP = "http://www.w3.org/2001/XMLSchema-instance";
// The CLR namespaces of the data classes the calls carry.
const char* const kModeloSMP = "ApisulLog.Integracao.Modelo";
const char* const kChamadaSMP = "ApisulLog.Integracao.Modelo.Chamada";
const char* const kPreSMP = "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP";

std::string NumeroTextoSMP(long long v) { return std::to_string(v); }

// Shortest text that reads back as the same value, "." as separator
// whatever the workstation's locale.
std::string DecimalTextoSMP(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The element name of a list's item: its class's name.
template <class T>
struct ItemSMP;
#define KORVA_ITEM_SMP(T) \
    template <>           \
    struct ItemSMP<T> {   \
        static constexpr const char* nome = #T; \
    }
KORVA_ITEM_SMP(RastreadorModeloIntegracao);
KORVA_ITEM_SMP(PreSMPRastreadorModeloIntegracao);
KORVA_ITEM_SMP(VeiculoModeloIntegracao);
KORVA_ITEM_SMP(PreSMPVeiculoModeloIntegracao);
KORVA_ITEM_SMP(MotoristaModeloIntegracao);
KORVA_ITEM_SMP(PreSMPMotoristaModeloIntegracao);
KORVA_ITEM_SMP(SMPPontoCargaModeloIntegracao);
KORVA_ITEM_SMP(PreSMPPontoCargaModeloIntegracao);
KORVA_ITEM_SMP(SMPPontoModeloIntegracao);
KORVA_ITEM_SMP(PreSMPPontoModeloIntegracao);
KORVA_ITEM_SMP(Coordenada);
KORVA_ITEM_SMP(SMPPontoDocumentoSMPModeloIntegracao);
#undef KORVA_ITEM_SMP

// The members of one data class, each as a prefixed element of the class's
// data-contract namespace (declared on the parameter element as "a").
class EscritorSMP {
public:
    std::string xml;

    void Texto(const char* nome, const Opcional<std::string>& v) {
        if (v) Elemento(nome, xml::Escape(*v));
    }
    template <class N>
    void Inteiro(const char* nome, const Opcional<N>& v) {
        if (v) Elemento(nome, NumeroTextoSMP(static_cast<long long>(*v)));
    }
    void Logico(const char* nome, const Opcional<bool>& v) {
        if (v) Elemento(nome, *v ? "true" : "false");
    }
    void Decimal(const char* nome, const Opcional<double>& v) {
        if (v) Elemento(nome, DecimalTextoSMP(*v));
    }
    template <class T, class F>
    void Lista(const char* nome, const Opcional<std::vector<T>>& v, F escreve) {
        if (!v) return;
        const std::string item = ItemSMP<T>::nome;
        xml += std::string("<a:") + nome + ">";
        for (const T& e : *v) {
            xml += "<a:" + item + ">";
            escreve(*this, e);
            xml += "</a:" + item + ">";
        }
        xml += std::string("</a:") + nome + ">";
    }

private:
    void Elemento(const char* nome, const std::string& texto) {
        xml += std::string("<a:") + nome + ">" + texto + "</a:" + nome + ">";
    }
};

void EscreveRastreadorSMP(EscritorSMP& w, const RastreadorCampos& r) {
    w.Texto("EmitenteCNPJ", r.EmitenteCNPJ);
    w.Logico("EquipamentoMovel", r.EquipamentoMovel);
    w.Inteiro("IdFabricante", r.IdFabricante);
    w.Inteiro("IdRastreador", r.IdRastreador);
    w.Inteiro("IdTipoComunicacao", r.IdTipoComunicacao);
    w.Texto("Numero", r.Numero);
}

template <class R>
void EscreveVeiculoSMP(EscritorSMP& w, const VeiculoCampos<R>& v) {
    w.Texto("ANTT", v.ANTT);
    w.Inteiro("Altura", v.Altura);
    w.Inteiro("AnoFabricacao", v.AnoFabricacao);
    w.Inteiro("AnoModelo", v.AnoModelo);
    w.Logico("Autonomo", v.Autonomo);
    w.Inteiro("Capacidade", v.Capacidade);
    w.Texto("Chassi", v.Chassi);
    w.Logico("Emblemado", v.Emblemado);
    w.Texto("EmitenteCNPJ", v.EmitenteCNPJ);
    w.Texto("Frota", v.Frota);
    w.Inteiro("IdCor", v.IdCor);
    w.Inteiro("IdPerfil", v.IdPerfil);
    w.Inteiro("IdTipoClassificacao", v.IdTipoClassificacao);
    w.Inteiro("IdTipoCombustivel", v.IdTipoCombustivel);
    w.Inteiro("IdTipoFaturamento", v.IdTipoFaturamento);
    w.Inteiro("IdVeiculo", v.IdVeiculo);
    w.Inteiro("Largura", v.Largura);
    w.Texto("Marca", v.Marca);
    w.Texto("Modelo", v.Modelo);
    w.Texto("Observacao", v.Observacao);
    w.Texto("Placa", v.Placa);
    w.Inteiro("Profundidade", v.Profundidade);
    w.Lista("Rastreadores", v.Rastreadores, EscreveRastreadorSMP);
    w.Texto("Renavam", v.Renavam);
    w.Texto("TipoVeiculo", v.TipoVeiculo);
    w.Inteiro("VelocidadeMedia", v.VelocidadeMedia);
}

void EscreveMotoristaSMP(EscritorSMP& w, const MotoristaCampos& m) {
    w.Logico("Ativo", m.Ativo);
    w.Texto("DataInclusao", m.DataInclusao);
    w.Inteiro("IdMotorista", m.IdMotorista);
    w.Inteiro("IdPais", m.IdPais);
    w.Inteiro("IdTipoDocumento", m.IdTipoDocumento);
    w.Inteiro("IdTipoMotorista", m.IdTipoMotorista);
    w.Texto("Nome", m.Nome);
    w.Texto("NumeroDocumento", m.NumeroDocumento);
    w.Texto("Sobrenome", m.Sobrenome);
}

void EscreveCargaSMP(EscritorSMP& w, const PontoCargaCampos& c) {
    w.Texto("CNPJRemetente", c.CNPJRemetente);
    w.Inteiro("IdEmitente", c.IdEmitente);
    w.Inteiro("IdProjeto", c.IdProjeto);
    w.Inteiro("IdSMPPonto", c.IdSMPPonto);
    w.Inteiro("IdTipoCarga", c.IdTipoCarga);
    w.Texto("Projeto", c.Projeto);
    w.Texto("TipoCarga", c.TipoCarga);
    w.Decimal("ValorCarga", c.ValorCarga);
}

void EscreveCoordenadaSMP(EscritorSMP& w, const Coordenada& c) {
    w.Decimal("Latitude", c.Latitude);
    w.Decimal("Longitude", c.Longitude);
}

void EscreveDocumentoSMP(EscritorSMP& w, const SMPPontoDocumentoSMPModeloIntegracao& d) {
    w.Texto("Documento", d.Documento);
    w.Inteiro("IdTipoDocumentoSMP", d.IdTipoDocumentoSMP);
    w.Lista("ListDocumentoSMP", d.ListDocumentoSMP, EscreveDocumentoSMP);
    w.Decimal("Valor", d.Valor);
}

template <class P>
void EscrevePontoSMP(EscritorSMP& w, const P& p) {
    w.Texto("Apelido", p.Apelido);
    w.Texto("ApelidoRota", p.ApelidoRota);
    w.Texto("CEP", p.CEP);
    w.Texto("CNPJ", p.CNPJ);
    w.Lista("Cargas", p.Cargas, EscreveCargaSMP);
    w.Texto("Cidade", p.Cidade);
    w.Inteiro("CodigoIBGECidade", p.CodigoIBGECidade);
    if constexpr (requires { p.Coordenadas; }) {
        w.Lista("Coordenadas", p.Coordenadas, EscreveCoordenadaSMP);
        w.Lista("Documentos", p.Documentos, EscreveDocumentoSMP);
    }
    w.Texto("Endereco", p.Endereco);
    w.Texto("Estado", p.Estado);
    w.Inteiro("IdPontoGeografico", p.IdPontoGeografico);
    w.Inteiro("IdSMPPonto", p.IdSMPPonto);
    w.Inteiro("IdTipoPontoSMP", p.IdTipoPontoSMP);
    w.Texto("Identificador", p.Identificador);
    w.Texto("JanelaFinal", p.JanelaFinal);
    w.Texto("JanelaInicial", p.JanelaInicial);
    w.Texto("NomeRota", p.NomeRota);
    w.Texto("Pais", p.Pais);
    w.Texto("PrevisaoChegada", p.PrevisaoChegada);
    w.Inteiro("Raio", p.Raio);
    w.Texto("Telefone", p.Telefone);
    w.Inteiro("TempoPermanencia", p.TempoPermanencia);
}

template <class S>
void EscreveSMP(EscritorSMP& w, const S& s) {
    w.Inteiro("AnoSMP", s.AnoSMP);
    w.Texto("CNPJEmbarcador", s.CNPJEmbarcador);
    w.Texto("CNPJTransportadora", s.CNPJTransportadora);
    w.Texto("DataInicioViagem", s.DataInicioViagem);
    w.Texto("DocumentoControle", s.DocumentoControle);
    w.Inteiro("IdEmitenteEmbarcador", s.IdEmitenteEmbarcador);
    w.Inteiro("IdEmitenteTransportadora", s.IdEmitenteTransportadora);
    w.Inteiro("IdRota", s.IdRota);
    w.Inteiro("IdSMP", s.IdSMP);
    w.Inteiro("IdTipoOperacao", s.IdTipoOperacao);
    w.Texto("Manifesto", s.Manifesto);
    w.Lista("Motoristas", s.Motoristas, EscreveMotoristaSMP);
    w.Texto("NomeRota", s.NomeRota);
    w.Texto("NomeSolicitante", s.NomeSolicitante);
    w.Inteiro("NumeroSMP", s.NumeroSMP);
    w.Texto("Observacao", s.Observacao);
    w.Lista("Pontos", s.Pontos, [](EscritorSMP& e, const auto& p) { EscrevePontoSMP(e, p); });
    w.Lista("Rastreadores", s.Rastreadores, EscreveRastreadorSMP);
    w.Texto("Status", s.Status);
    w.Lista("Veiculos", s.Veiculos, [](EscritorSMP& e, const auto& v) { EscreveVeiculoSMP(e, v); });
}

// ---- reading the reply

bool NuloSMP(xml::Node n) { return rtl::SameText(rtl::Trim(n.Attribute("nil")), "true"); }

xml::Node FilhoSMP(xml::Node pai, std::string_view nome) {
    for (xml::Node c = pai ? pai.FirstChild() : xml::Node(); c; c = c.Next())
        if (c.IsElement() && c.Name() == nome && !NuloSMP(c)) return c;
    return xml::Node();
}

std::string TextoSMP(xml::Node pai, std::string_view nome) {
    xml::Node n = FilhoSMP(pai, nome);
    return n ? n.Text() : std::string();
}

long long InteiroSMP(xml::Node pai, std::string_view nome) {
    const std::string t = rtl::Trim(TextoSMP(pai, nome));
    long long v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

bool LogicoSMP(xml::Node pai, std::string_view nome) { return rtl::SameText(rtl::Trim(TextoSMP(pai, nome)), "true"); }

std::vector<RetornoMensagem> MensagensSMP(xml::Node pai, std::string_view lista) {
    std::vector<RetornoMensagem> r;
    xml::Node l = FilhoSMP(pai, lista);
    for (xml::Node c = l ? l.FirstChild() : xml::Node(); c; c = c.Next()) {
        if (!c.IsElement() || c.Name() != "RetornoMensagem") continue;
        r.push_back({static_cast<int32_t>(InteiroSMP(c, "Codigo")), TextoSMP(c, "Mensagem")});
    }
    return r;
}

void LeRetornoModeloSMP(xml::Node resultado, RetornoModelo& r) {
    r.MensagensErro = MensagensSMP(resultado, "MensagensErro");
    r.TransacaoOk = LogicoSMP(resultado, "TransacaoOk");
}

void LeRetornoMensagemModeloSMP(xml::Node resultado, RetornoMensagemModelo& r) {
    LeRetornoModeloSMP(resultado, r);
    r.MensagensAviso = MensagensSMP(resultado, "MensagensAviso");
    r.MensagensSucesso = MensagensSMP(resultado, "MensagensSucesso");
}

Opcional<std::string> TextoOpcionalSMP(xml::Node pai, std::string_view nome) {
    if (xml::Node n = FilhoSMP(pai, nome)) return n.Text();
    return std::nullopt;
}

template <class N>
Opcional<N> InteiroOpcionalSMP(xml::Node pai, std::string_view nome) {
    if (!FilhoSMP(pai, nome)) return std::nullopt;
    return static_cast<N>(InteiroSMP(pai, nome));
}

// The SMP of a query's reply: its own members (its lists are not read back).
SMPModeloIntegracao LeSMP(xml::Node n) {
    SMPModeloIntegracao s;
    s.AnoSMP = InteiroOpcionalSMP<int16_t>(n, "AnoSMP");
    s.CNPJEmbarcador = TextoOpcionalSMP(n, "CNPJEmbarcador");
    s.CNPJTransportadora = TextoOpcionalSMP(n, "CNPJTransportadora");
    s.DataInicioViagem = TextoOpcionalSMP(n, "DataInicioViagem");
    s.DocumentoControle = TextoOpcionalSMP(n, "DocumentoControle");
    s.IdEmitenteEmbarcador = InteiroOpcionalSMP<int32_t>(n, "IdEmitenteEmbarcador");
    s.IdEmitenteTransportadora = InteiroOpcionalSMP<int32_t>(n, "IdEmitenteTransportadora");
    s.IdRota = InteiroOpcionalSMP<int32_t>(n, "IdRota");
    s.IdSMP = InteiroOpcionalSMP<int64_t>(n, "IdSMP");
    s.IdTipoOperacao = InteiroOpcionalSMP<int16_t>(n, "IdTipoOperacao");
    s.Manifesto = TextoOpcionalSMP(n, "Manifesto");
    s.NomeRota = TextoOpcionalSMP(n, "NomeRota");
    s.NomeSolicitante = TextoOpcionalSMP(n, "NomeSolicitante");
    s.NumeroSMP = InteiroOpcionalSMP<int32_t>(n, "NumeroSMP");
    s.Observacao = TextoOpcionalSMP(n, "Observacao");
    s.Status = TextoOpcionalSMP(n, "Status");
    return s;
}

}  // namespace

// ---- envelopes

std::string ISMP::SoapAction(const std::string& operacao) const {
    return ligacao_.NamespaceServico + "ISMP/" + operacao;
}

namespace {

std::string EnvelopeSMP(const LigacaoSMP& l, const std::string& operacao, int32_t token, const std::string& parametro,
                        const char* clr, const std::string& membros) {
    std::string corpo = "<" + operacao + " xmlns=\"" + xml::Escape(l.NamespaceServico) + "\">";
    corpo += "<token>" + std::to_string(token) + "</token>";
    corpo += "<" + parametro + " xmlns:a=\"" + xml::Escape(l.BaseContratos + clr) + "\" xmlns:i=\"" + kXsiSMP + "\">";
    corpo += membros;
    corpo += "</" + parametro + "></" + operacao + ">";
    return net::BuildSoapEnvelope(net::SoapVersion::V11, corpo);
}

}  // namespace

std::string ISMP::EnvelopeInsereSMP(int32_t token, const SMPModeloIntegracao& smp) const {
    EscritorSMP w;
    EscreveSMP(w, smp);
    return EnvelopeSMP(ligacao_, "InsereSMP", token, "smp", kModeloSMP, w.xml);
}

std::string ISMP::EnvelopeBuscaSMP(int32_t token, const BuscaSMPModeloIntegracao& busca) const {
    EscritorSMP w;
    w.Inteiro("AnoSMP", busca.AnoSMP);
    w.Inteiro("IdSMP", busca.IdSMP);
    w.Inteiro("NumeroSMP", busca.NumeroSMP);
    return EnvelopeSMP(ligacao_, "BuscaSMP", token, "buscaSMPModeloIntegracao", kChamadaSMP, w.xml);
}

std::string ISMP::EnvelopeCancelaSMP(int32_t token, const CancelaSMPModeloIntegracao& cancela) const {
    EscritorSMP w;
    w.Inteiro("AnoSMP", cancela.AnoSMP);
    w.Inteiro("NumeroSMP", cancela.NumeroSMP);
    return EnvelopeSMP(ligacao_, "CancelaSMP", token, "cancelaSMPModeloIntegracao", kChamadaSMP, w.xml);
}

std::string ISMP::EnvelopeInserePreSMP(int32_t token, const PreSMPModeloIntegracao& preSMP) const {
    EscritorSMP w;
    EscreveSMP(w, preSMP);
    return EnvelopeSMP(ligacao_, "InserePreSMP", token, "preSMP", kPreSMP, w.xml);
}

// ---- calls

net::SoapResponse ISMP::Chama(const std::string& operacao, const std::string& envelope) {
    requisicao_ = envelope;
    resposta_.clear();
    if (AntesDeEnviar) AntesDeEnviar(operacao, envelope);
    net::HttpRequest req;
    req.Method = "POST";
    req.Url = ligacao_.Endereco;
    req.Body = envelope;
    req.ContentType = net::SoapContentType(net::SoapVersion::V11, "");
    req.Headers.emplace_back("SOAPAction", "\"" + SoapAction(operacao) + "\"");
    const net::HttpResponse resp = http_.Send(req);
    resposta_ = resp.Body;
    // A fault, an error status or text that is no envelope raise here.
    return net::ParseSoapResponse(resp.Body, resp.Status, ligacao_.Endereco);
}

namespace {

// The operation's result element of the reply, checked against the contract.
xml::Node ResultadoSMP(const net::SoapResponse& r, const std::string& operacao) {
    xml::Node resposta = r.Payload();
    while (resposta && !resposta.IsElement()) resposta = resposta.Next();
    if (!resposta || resposta.Name() != operacao + "Response")
        throw net::ENetError("Resposta da ApisulLog sem o elemento " + operacao + "Response.");
    xml::Node resultado = FilhoSMP(resposta, operacao + "Result");
    if (!resultado) throw net::ENetError("Resposta da ApisulLog sem o elemento " + operacao + "Result.");
    return resultado;
}

}  // namespace

RetornoInsereSMP ISMP::InsereSMP(int32_t token, const SMPModeloIntegracao& smp) {
    const net::SoapResponse r = Chama("InsereSMP", EnvelopeInsereSMP(token, smp));
    const xml::Node res = ResultadoSMP(r, "InsereSMP");
    RetornoInsereSMP out;
    LeRetornoMensagemModeloSMP(res, out);
    out.AnoSMP = static_cast<int16_t>(InteiroSMP(res, "AnoSMP"));
    out.IdSMP = InteiroSMP(res, "IdSMP");
    out.NumeroSMP = static_cast<int32_t>(InteiroSMP(res, "NumeroSMP"));
    return out;
}

RetornoBuscaSMP ISMP::BuscaSMP(int32_t token, const BuscaSMPModeloIntegracao& busca) {
    const net::SoapResponse r = Chama("BuscaSMP", EnvelopeBuscaSMP(token, busca));
    const xml::Node res = ResultadoSMP(r, "BuscaSMP");
    RetornoBuscaSMP out;
    LeRetornoModeloSMP(res, out);
    if (xml::Node smp = FilhoSMP(res, "SMP")) out.SMP = LeSMP(smp);
    return out;
}

RetornoInserePreSMP ISMP::InserePreSMP(int32_t token, const PreSMPModeloIntegracao& preSMP) {
    const net::SoapResponse r = Chama("InserePreSMP", EnvelopeInserePreSMP(token, preSMP));
    const xml::Node res = ResultadoSMP(r, "InserePreSMP");
    RetornoInserePreSMP out;
    LeRetornoMensagemModeloSMP(res, out);
    return out;
}

RetornoCancelaSMP ISMP::CancelaSMP(int32_t token, const CancelaSMPModeloIntegracao& cancela) {
    const net::SoapResponse r = Chama("CancelaSMP", EnvelopeCancelaSMP(token, cancela));
    const xml::Node res = ResultadoSMP(r, "CancelaSMP");
    RetornoCancelaSMP out;
    LeRetornoModeloSMP(res, out);
    out.SMPCancelada = LogicoSMP(res, "SMPCancelada");
    return out;
}

}  // namespace korva::apisul
