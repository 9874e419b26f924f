// The readers of the tax authority's replies (authorisation, receipt and
// protocol queries, events, voiding, distribution), the mapping of its
// status codes to the situation letters of the document tables, and its
// date-time texts. Each reader walks the root's direct children in document
// order and compares local names exactly; a value is the element's text as
// sent, dates of dhRecbto and dhRegEvento converted to "dd/mm/yyyy hh:nn:ss".
// What an element gives is written as a map from element names to fields.
#include <initializer_list>
#include <string_view>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

using xml::Node;
using Campo = std::string TRetornoManager::*;
using R = TRetornoManager;

// The reply's root, or a null node when the text holds no document at all.
// Malformed text raises the parser's error.
struct Resposta {
    xml::Document doc;
    Node raiz;
};

Resposta Carrega(const std::string& texto) {
    Resposta r;
    if (rtl::Trim(texto).empty()) return r;
    r.doc = xml::Document::Parse(texto);
    r.raiz = r.doc.Root();
    return r;
}

TRetornoManager Vazio(const std::string& texto) {
    TRetornoManager r;
    r.XML.SetText(texto);
    return r;
}

// The element's text, its date-times converted.
std::string Valor(Node n) {
    const std::string_view nome = n.Name();
    return nome == "dhRecbto" || nome == "dhRegEvento" ? formatarDataHoraSefaz(n.Text()) : n.Text();
}

// Visits the element's child elements.
template <class F>
void Filhos(Node pai, F&& visita) {
    if (!pai) return;
    for (Node n = pai.FirstChild(); n; n = n.Next()) visita(n, n.Name());
}

// One element name and the field it fills; an appending one adds ". " and
// its text to what the field holds.
struct Mapa {
    std::string_view elemento;
    Campo campo;
    bool acrescenta = false;
};
using Mapas = std::initializer_list<Mapa>;

// Fills the field the element is mapped to; false when it is not mapped.
bool CopiaUm(Node n, Mapas mapas, TRetornoManager& r) {
    for (const Mapa& m : mapas) {
        if (m.elemento != n.Name()) continue;
        if (m.acrescenta) r.*m.campo += ". " + Valor(n);
        else r.*m.campo = Valor(n);
        return true;
    }
    return false;
}

// Every mapped child of the element, in document order.
void Copia(Node pai, Mapas mapas, TRetornoManager& r) {
    Filhos(pai, [&](Node n, std::string_view) { CopiaUm(n, mapas, r); });
}

// The children of the element's first child (infProt inside protNFe,
// infEvento inside retEvento, ...).
Node Primeiro(Node n) { return n ? n.FirstChild() : Node(); }

// An NF-e protocol (infProt) as the receipt, protocol and summary queries read it.
void CopiaProtocoloNFe(Node infProt, TRetornoManager& r) {
    Copia(infProt,
          {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao},
           {"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}},
          r);
}

// The event document of a protocol query's procEvento element. The CT-e
// and MDF-e layouts wrap it in an element of the same name
// (<procEventoCTe versao="4.00"><procEventoCTe ...><eventoCTe/>
// <retEventoCTe/></procEventoCTe></procEventoCTe>); the NF-e one, and
// authorities that send it flat, put the events right inside.
Node DocumentoEvento(Node proc) {
    const Node dentro = proc.FirstChild();
    return dentro && dentro.Name() == proc.Name() ? dentro : proc;
}

// The tpEvento among the children of an event's first child.
std::string TipoEvento(Node evento) { return Primeiro(evento) ? Primeiro(evento).ChildText("tpEvento") : ""; }

// Parses the reply and, when it has a root, runs the reader on an empty
// record holding the reply's lines and hands the record over.
template <class F>
void Le(const std::string& xml, TRetornoManager& retorno, F&& leitor) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    leitor(r.raiz, out);
    retorno = std::move(out);
}

}  // namespace

std::string situacaoPorCodigoSefaz(int codigo) {
    switch (codigo) {
        case 1: case 100: case 138: case 150: return "A";
        case 3: case 101: case 135: case 151: case 155: return "C";
        case 103: case 104: case 105: case 204: case 501: return "P";
        case 110: return "G";
        case 132: return "E";
        case 656: return "X";
        default: return "D";
    }
}

std::string formatarDataHoraSefaz(const std::string& dataHora) {
    // An element sent empty stays empty rather than becoming "// ".
    if (dataHora.empty()) return "";
    // A moment with its offset is kept as the machine's wall time, as the
    // store keeps every date.
    rtl::TDateTime local = 0;
    if (dataHora.size() > 19 && dataHora[10] == 'T' && rtl::TryISO8601ToLocal(dataHora, local))
        return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", local);
    std::string t = rtl::Copy(dataHora, 1, 19);
    t = rtl::StringReplace(t, "T", " ", rtl::rfReplaceAll);
    return rtl::Copy(t, 9, 2) + "/" + rtl::Copy(t, 6, 2) + "/" + rtl::Copy(t, 1, 4) + " " + rtl::Copy(t, 12, 8);
}

std::string formatarDataHoraUTC(rtl::TDateTime dataHora, const std::string& sufixo) {
    return rtl::FormatDateTime("yyyy-mm-dd", dataHora) + "T" + rtl::FormatDateTime("hh:nn:ss", dataHora) + sufixo;
}

std::string extrairValorTag(const std::string& texto, const std::string& abertura, const std::string& fechamento) {
    const auto inicioMarca = texto.find(abertura);
    if (inicioMarca == std::string::npos) return "";
    const auto fim = texto.find(fechamento);
    // One character after the opening marker: its ">".
    const auto inicio = inicioMarca + abertura.size() + 1;
    if (fim == std::string::npos || fim < inicio) return "";
    return texto.substr(inicio, fim - inicio);
}

std::string chaveDuplicidadeSefaz(const std::string& motivo) {
    for (const char* marca : {"[chNFe:", "[chCTe:", "[chMDFe:"}) {
        const size_t inicio = motivo.find(marca);
        if (inicio == std::string::npos) continue;
        const size_t de = inicio + std::char_traits<char>::length(marca);
        const size_t ate = motivo.find(']', de);
        const std::string chave = rtl::Trim(motivo.substr(de, ate == std::string::npos ? std::string::npos : ate - de));
        if (chave.size() == 44 && rtl::OnlyDigits(chave) == chave) return chave;
    }
    return "";
}

std::string avisoNumeroEmOutraChave(const std::string& documento, const std::string& numero,
                                    const std::string& motivo) {
    const std::string outra = chaveDuplicidadeSefaz(motivo);
    return documento + " " + numero + " : a SEFAZ já autorizou este número" +
           (outra.empty() ? std::string() : " na chave " + outra) + "; esta nota não foi autorizada.";
}

void lerRetornoStatus(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        Copia(raiz, {{"xMotivo", &R::descricaoRetorno}, {"cStat", &R::situacao}}, out);
    });
}

void lerRetornoAutorizacao(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        const std::string motivoRaiz = raiz.ChildText("xMotivo");
        const std::string statusRaiz = raiz.ChildText("cStat");
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            out.descricaoSituacao = motivoRaiz;
            out.situacao = statusRaiz;
            if (nome == "infRec") {
                if (Node rec = filho.Child("nRec")) out.recibo = Valor(rec);
            } else if (nome == "protMDFe" || nome == "protCTe" || nome == "protNFe") {
                Copia(Primeiro(filho),
                      {{"chMDFe", &R::chaveAcesso}, {"chCTe", &R::chaveAcesso}, {"chNFe", &R::chaveAcesso},
                       {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}},
                      out);
                if (nome != "protNFe") return;
                Copia(Primeiro(filho),
                      {{"nRec", &R::recibo}, {"xMotivo", &R::descricaoSituacao}, {"cStat", &R::situacao}}, out);
                // A synchronous authorisation has no receipt: its protocol stands in.
                if (!out.protocolo.empty() && !out.dataAutorizacao.empty() && out.recibo.empty())
                    out.recibo = out.protocolo;
            }
        });
    });
}

void lerRetornoEvento(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        const bool raizCTe = raiz.Name() == "retEventoCTe";
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            if (nome == "infEvento" && raizCTe) {
                Copia(filho,
                      {{"chCTe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRegEvento", &R::dataAutorizacao},
                       {"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}},
                      out);
            } else if (nome == "retEnvEvento") {
                Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                    if (nomeEvento != "retEvento") return;
                    Filhos(evento, [&](Node inf, std::string_view nomeInf) {
                        if (nomeInf != "infEvento") return;
                        Copia(inf,
                              {{"xMotivo", &R::descricaoRetorno}, {"cStat", &R::situacao},
                               {"dhRegEvento", &R::dataAutorizacao}, {"nProt", &R::protocolo}},
                              out);
                    });
                });
            }
        });
    });
}

void lerRetornoConsultaSituacao(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        std::string codigo;
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            if (nome == "cStat") codigo = filho.Text();
            if (CopiaUm(filho,
                        {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}, {"chNFe", &R::chaveAcesso},
                         {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}},
                        out))
                return;
            if (nome == "protNFe") {
                // A cancelled document keeps no authorisation data.
                if (codigo != "101" && codigo != "151" && codigo != "155") CopiaProtocoloNFe(Primeiro(filho), out);
            } else if (nome == "retCancNFe") {
                Copia(Primeiro(filho),
                      {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento},
                       {"dhRecbto", &R::dataCancelamento}},
                      out);
            } else if (nome == "protMDFe" || nome == "protCTe") {
                Copia(Primeiro(filho),
                      {{"chMDFe", &R::chaveAcesso}, {"chCTe", &R::chaveAcesso}, {"nProt", &R::protocolo},
                       {"dhRecbto", &R::dataAutorizacao}},
                      out);
            } else if (nome == "procEventoNFe" || nome == "procEventoCTe") {
                const bool nfe = nome == "procEventoNFe";
                const std::string_view nomeRet = nfe ? "retEvento" : "retEventoCTe";
                Filhos(DocumentoEvento(filho), [&](Node evento, std::string_view nomeEvento) {
                    if (nomeEvento != nomeRet || TipoEvento(evento) != "110111") return;
                    Copia(Primeiro(evento),
                          {{nfe ? "chNFe" : "chCTe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento},
                           {"dhRegEvento", &R::dataCancelamento}},
                          out);
                });
            } else if (nome == "procEventoMDFe") {
                Filhos(DocumentoEvento(filho), [&](Node evento, std::string_view nomeEvento) {
                    if (nomeEvento != "retEventoMDFe") return;
                    const std::string tipo = TipoEvento(evento);
                    if (tipo == "110111")
                        Copia(Primeiro(evento),
                              {{"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento},
                               {"dhRegEvento", &R::dataCancelamento}},
                              out);
                    else if (tipo == "110112")
                        Copia(Primeiro(evento),
                              {{"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloEncerramento},
                               {"dhRegEvento", &R::dataEncerramento}},
                              out);
                });
            } else if (nome == "retEnvEvento") {
                Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                    if (nomeEvento != "retEvento") return;
                    Copia(Primeiro(evento),
                          {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}, {"chNFe", &R::chaveAcesso},
                           {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento}},
                          out);
                });
            }
        });
    });
}

void lerRetornoRecibo(const std::string& xml, int quantidadeDocumentos, TRetornoRecibo& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoRecibo out;
    out.protNFe.resize(quantidadeDocumentos > 0 ? static_cast<size_t>(quantidadeDocumentos) : 0);
    size_t proximo = 0;
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome == "nRec") out.nRec = Valor(filho);
        else if (nome == "cStat") out.cStat = Valor(filho);
        else if (nome == "dhRecbto") out.dhRecbto = Valor(filho);
        else if (nome == "xMotivo") out.xMotivo = Valor(filho);
        else if (nome == "protNFe") {
            // More protocols than documents announced are not kept.
            if (proximo >= out.protNFe.size()) return;
            TRetornoManager& doc = out.protNFe[proximo++];
            CopiaProtocoloNFe(Primeiro(filho), doc);
            doc.XML.SetText(xml);
        }
    });
    retorno = std::move(out);
}

void lerRetornoEnvioEvento(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            if (nome == "retEnvEvento") {
                Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                    if (nomeEvento != "retEvento") return;
                    Copia(Primeiro(evento),
                          {{"chNFe", &R::chaveAcesso}, {"cStat", &R::codigoRetorno},
                           {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento},
                           {"xMotivo", &R::descricaoRetorno}, {"xEvento", &R::descricaoRetorno, true}},
                          out);
                });
            } else if (nome == "infEvento") {
                Copia(filho,
                      {{"chCTe", &R::chaveAcesso}, {"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento},
                       {"cStat", &R::situacao}, {"dhRegEvento", &R::dataCancelamento},
                       {"xMotivo", &R::descricaoSituacao}},
                      out);
            } else if (nome == "retEvento") {
                Copia(Primeiro(filho),
                      {{"chNFe", &R::chaveAcesso}, {"cStat", &R::situacao}, {"nProt", &R::protocoloCancelamento},
                       {"dhRegEvento", &R::dataCancelamento}, {"xMotivo", &R::descricaoSituacao},
                       {"xEvento", &R::descricaoRetorno, true}},
                      out);
                if (!rtl::Trim(out.descricaoSituacao).empty() && rtl::Trim(out.descricaoRetorno).empty())
                    out.descricaoRetorno = out.descricaoSituacao;
            }
        });
    });
}

void lerRetornoInutilizacao(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            if (nome != "infInut") return;
            Copia(filho,
                  {{"cStat", &R::codigoRetorno}, {"dhRecbto", &R::dataAutorizacao}, {"xMotivo", &R::descricaoRetorno},
                   {"nProt", &R::protocolo}},
                  out);
        });
    });
}

void lerRetornoResumoNFe(const std::string& xml, TRetornoManager& retorno) {
    Le(xml, retorno, [](Node raiz, TRetornoManager& out) {
        Filhos(raiz, [&](Node filho, std::string_view nome) {
            if (CopiaUm(filho, {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}, {"cSitNFe", &R::situacao}},
                        out))
                return;
            if (nome == "protNFe") {
                CopiaProtocoloNFe(Primeiro(filho), out);
            } else if (nome == "resNFe") {
                Copia(filho,
                      {{"cSitNFe", &R::situacao}, {"chNFe", &R::chaveAcesso}, {"nProt", &R::protocolo},
                       {"dhRecbto", &R::dataAutorizacao}},
                      out);
            }
        });
    });
}

std::string lerDocZipDistribuicao(const std::string& xml) {
    Resposta r = Carrega(xml);
    std::string doc;
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome != "loteDistDFeInt") return;
        Filhos(filho, [&](Node n, std::string_view campo) {
            if (campo == "docZip") doc = Valor(n);
        });
    });
    return doc;
}

bool retornoEmContingencia(const std::string& formaEmissao, const std::string& textoRetorno) {
    const std::string t = rtl::UpperCase(textoRetorno);
    const auto tem = [&t](const char* parte) { return t.find(parte) != std::string::npos; };
    if (formaEmissao == "FS-DA") return tem("REGISTRADA") && tem("999");
    if (formaEmissao == "CONTINGENCIA") return tem("REGISTRADA");
    if (formaEmissao == "DPEC") return tem("DPEC") && tem("124") && tem("RECEBIDO");
    if (formaEmissao == "EPEC") return tem("EPEC") && tem("124") && (tem("RECEBIDO") || tem("ENVIAD"));
    return false;
}

void copiarRetornoLido(const TRetornoManager& lido, TRetornoManager& retorno) {
    retorno.protocolo = lido.protocolo;
    retorno.chaveAcesso = lido.chaveAcesso;
    retorno.digitoChaveAcesso = lido.digitoChaveAcesso;
    retorno.codigoRetorno = lido.codigoRetorno;
    retorno.descricaoRetorno = lido.descricaoRetorno;
    retorno.situacao = lido.situacao;
    retorno.descricaoSituacao = lido.descricaoSituacao;
    retorno.eMailEnviado = lido.eMailEnviado;
    retorno.destinatariosEmail = lido.destinatariosEmail;
    retorno.descricaoFormaEmissao = lido.descricaoFormaEmissao;
    retorno.dataCancelamento = lido.dataCancelamento;
    retorno.protocoloCancelamento = lido.protocoloCancelamento;
    retorno.dataAutorizacao = lido.dataAutorizacao;
    retorno.serie_documento = lido.serie_documento;
    retorno.numero_documento = lido.numero_documento;
    retorno.xmlDestinatario = lido.xmlDestinatario;
}

void marcarRetornoContingencia(const std::string& formaEmissao, TRetornoManager& retorno) {
    const bool mdfe = formaEmissao == "CONTINGENCIA";
    retorno.codigoRetorno = (formaEmissao == "FS-DA" || mdfe) ? "999" : "124";
    retorno.situacao = "P";
    retorno.descricaoSituacao = "Processamento";
    retorno.descricaoRetorno = mdfe ? "MDFe emitido em Contingência" : "NFe emitida em Contingência " + formaEmissao;
    retorno.descricaoFormaEmissao = formaEmissao;
}

}  // namespace korva
