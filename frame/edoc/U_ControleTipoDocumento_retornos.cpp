// The readers of the tax authority's replies (authorisation, receipt and
// protocol queries, events, voiding, distribution), the mapping of its
// status codes to the situation letters of the document tables, and its
// date-time texts. Each reader walks the root's direct children in document
// order and compares local names exactly; a value is the element's text as
// sent, dates of dhRecbto and dhRegEvento converted to "dd/mm/yyyy hh:nn:ss".
#include <string_view>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

using xml::Node;

// The reply's root, or a null node when the text holds no document at all.
// Malformed text raises the parser's error.
struct Resposta {
    xml::Document doc;
    Node raiz;
};

bool SemConteudo(const std::string& texto) { return rtl::Trim(texto).empty(); }

Resposta Carrega(const std::string& texto) {
    Resposta r;
    if (SemConteudo(texto)) return r;
    r.doc = xml::Document::Parse(texto);
    r.raiz = r.doc.Root();
    return r;
}

TRetornoManager Vazio(const std::string& texto) {
    TRetornoManager r;
    r.XML.SetText(texto);
    return r;
}

std::string Valor(Node n) { return n.Text(); }
std::string Data(Node n) { return formatarDataHoraSefaz(n.Text()); }

// Visits the element's child elements.
template <class F>
void Filhos(Node pai, F&& visita) {
    if (!pai) return;
    for (Node n = pai.FirstChild(); n; n = n.Next()) visita(n, n.Name());
}

// The children of the element's first child (infProt inside protNFe,
// infEvento inside retEvento, ...).
template <class F>
void FilhosDoPrimeiro(Node pai, F&& visita) {
    if (pai) Filhos(pai.FirstChild(), visita);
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

void lerRetornoStatus(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    Filhos(r.raiz, [&](Node n, std::string_view nome) {
        if (nome == "xMotivo") out.descricaoRetorno = Valor(n);
        else if (nome == "cStat") out.situacao = Valor(n);
    });
    retorno = std::move(out);
}

void lerRetornoAutorizacao(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    const Node motivoRaiz = r.raiz.Child("xMotivo");
    const Node statusRaiz = r.raiz.Child("cStat");
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        out.descricaoSituacao = motivoRaiz ? Valor(motivoRaiz) : "";
        out.situacao = statusRaiz ? Valor(statusRaiz) : "";
        if (nome == "infRec") {
            if (Node rec = filho.Child("nRec")) out.recibo = Valor(rec);
        } else if (nome == "protMDFe" || nome == "protCTe" || nome == "protNFe") {
            const bool nfe = nome == "protNFe";
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chMDFe" || campo == "chCTe" || campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
                else if (nfe && campo == "nRec") out.recibo = Valor(n);
                else if (nfe && campo == "xMotivo") out.descricaoSituacao = Valor(n);
                else if (nfe && campo == "cStat") out.situacao = Valor(n);
            });
            // A synchronous authorisation has no receipt: its protocol stands in.
            if (nfe && !out.protocolo.empty() && !out.dataAutorizacao.empty() && out.recibo.empty())
                out.recibo = out.protocolo;
        }
    });
    retorno = std::move(out);
}

void lerRetornoEvento(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    const bool raizCTe = r.raiz.Name() == "retEventoCTe";
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome == "infEvento" && raizCTe) {
            Filhos(filho, [&](Node n, std::string_view campo) {
                if (campo == "chCTe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRegEvento") out.dataAutorizacao = Data(n);
                else if (campo == "cStat") out.situacao = Valor(n);
                else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
            });
        } else if (nome == "retEnvEvento") {
            Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                if (nomeEvento != "retEvento") return;
                Filhos(evento, [&](Node inf, std::string_view nomeInf) {
                    if (nomeInf != "infEvento") return;
                    Filhos(inf, [&](Node n, std::string_view campo) {
                        if (campo == "xMotivo") out.descricaoRetorno = Valor(n);
                        else if (campo == "cStat") out.situacao = Valor(n);
                        else if (campo == "dhRegEvento") out.dataAutorizacao = Data(n);
                        else if (campo == "nProt") out.protocolo = Valor(n);
                    });
                });
            });
        }
    });
    retorno = std::move(out);
}

void lerRetornoConsultaSituacao(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    std::string codigo;
    // The first child's tpEvento of an event element.
    auto tipoEvento = [](Node evento) {
        const Node inf = evento.FirstChild();
        const Node tp = inf ? inf.Child("tpEvento") : Node();
        return tp ? Valor(tp) : std::string();
    };
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome == "cStat") {
            out.situacao = Valor(filho);
            codigo = out.situacao;
        } else if (nome == "xMotivo") {
            out.descricaoSituacao = Valor(filho);
        } else if (nome == "chNFe") {
            out.chaveAcesso = Valor(filho);
        } else if (nome == "nProt") {
            out.protocolo = Valor(filho);
        } else if (nome == "dhRecbto") {
            out.dataAutorizacao = Data(filho);
        } else if (nome == "protNFe") {
            // A cancelled document keeps no authorisation data.
            if (codigo == "101" || codigo == "151" || codigo == "155") return;
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
                else if (campo == "cStat") out.situacao = Valor(n);
                else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
            });
        } else if (nome == "retCancNFe") {
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                else if (campo == "dhRecbto") out.dataCancelamento = Data(n);
            });
        } else if (nome == "protMDFe" || nome == "protCTe") {
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chMDFe" || campo == "chCTe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
            });
        } else if (nome == "procEventoNFe" || nome == "procEventoCTe") {
            const bool nfe = nome == "procEventoNFe";
            const std::string_view nomeRet = nfe ? "retEvento" : "retEventoCTe";
            const std::string_view nomeChave = nfe ? "chNFe" : "chCTe";
            Filhos(DocumentoEvento(filho), [&](Node evento, std::string_view nomeEvento) {
                if (nomeEvento != nomeRet || tipoEvento(evento) != "110111") return;
                FilhosDoPrimeiro(evento, [&](Node n, std::string_view campo) {
                    if (campo == nomeChave) out.chaveAcesso = Valor(n);
                    else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                    else if (campo == "dhRegEvento") out.dataCancelamento = Data(n);
                });
            });
        } else if (nome == "procEventoMDFe") {
            Filhos(DocumentoEvento(filho), [&](Node evento, std::string_view nomeEvento) {
                if (nomeEvento != "retEventoMDFe") return;
                const std::string tipo = tipoEvento(evento);
                const bool cancelamento = tipo == "110111", encerramento = tipo == "110112";
                if (!cancelamento && !encerramento) return;
                FilhosDoPrimeiro(evento, [&](Node n, std::string_view campo) {
                    if (campo == "chMDFe") out.chaveAcesso = Valor(n);
                    else if (campo == "nProt")
                        (cancelamento ? out.protocoloCancelamento : out.protocoloEncerramento) = Valor(n);
                    else if (campo == "dhRegEvento")
                        (cancelamento ? out.dataCancelamento : out.dataEncerramento) = Data(n);
                });
            });
        } else if (nome == "retEnvEvento") {
            Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                if (nomeEvento != "retEvento") return;
                FilhosDoPrimeiro(evento, [&](Node n, std::string_view campo) {
                    if (campo == "cStat") out.situacao = Valor(n);
                    else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
                    else if (campo == "chNFe") out.chaveAcesso = Valor(n);
                    else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                    else if (campo == "dhRegEvento") out.dataCancelamento = Data(n);
                });
            });
        }
    });
    retorno = std::move(out);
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
        else if (nome == "dhRecbto") out.dhRecbto = Data(filho);
        else if (nome == "xMotivo") out.xMotivo = Valor(filho);
        else if (nome == "protNFe") {
            // More protocols than documents announced are not kept.
            if (proximo >= out.protNFe.size()) return;
            TRetornoManager& doc = out.protNFe[proximo++];
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chNFe") doc.chaveAcesso = Valor(n);
                else if (campo == "cStat") doc.situacao = Valor(n);
                else if (campo == "nProt") doc.protocolo = Valor(n);
                else if (campo == "dhRecbto") doc.dataAutorizacao = Data(n);
                else if (campo == "xMotivo") doc.descricaoSituacao = Valor(n);
            });
            doc.XML.SetText(xml);
        }
    });
    retorno = std::move(out);
}

void lerRetornoEnvioEvento(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome == "retEnvEvento") {
            Filhos(filho, [&](Node evento, std::string_view nomeEvento) {
                if (nomeEvento != "retEvento") return;
                FilhosDoPrimeiro(evento, [&](Node n, std::string_view campo) {
                    if (campo == "chNFe") out.chaveAcesso = Valor(n);
                    else if (campo == "cStat") out.codigoRetorno = Valor(n);
                    else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                    else if (campo == "dhRegEvento") out.dataCancelamento = Data(n);
                    else if (campo == "xMotivo") out.descricaoRetorno = Valor(n);
                    else if (campo == "xEvento") out.descricaoRetorno += ". " + Valor(n);
                });
            });
        } else if (nome == "infEvento") {
            Filhos(filho, [&](Node n, std::string_view campo) {
                if (campo == "chCTe" || campo == "chMDFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                else if (campo == "cStat") out.situacao = Valor(n);
                else if (campo == "dhRegEvento") out.dataCancelamento = Data(n);
                else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
            });
        } else if (nome == "retEvento") {
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "cStat") out.situacao = Valor(n);
                else if (campo == "nProt") out.protocoloCancelamento = Valor(n);
                else if (campo == "dhRegEvento") out.dataCancelamento = Data(n);
                else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
                else if (campo == "xEvento") out.descricaoRetorno += ". " + Valor(n);
            });
            if (!rtl::Trim(out.descricaoSituacao).empty() && rtl::Trim(out.descricaoRetorno).empty())
                out.descricaoRetorno = out.descricaoSituacao;
        }
    });
    retorno = std::move(out);
}

void lerRetornoInutilizacao(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome != "infInut") return;
        Filhos(filho, [&](Node n, std::string_view campo) {
            if (campo == "cStat") out.codigoRetorno = Valor(n);
            else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
            else if (campo == "xMotivo") out.descricaoRetorno = Valor(n);
            else if (campo == "nProt") out.protocolo = Valor(n);
        });
    });
    retorno = std::move(out);
}

void lerRetornoResumoNFe(const std::string& xml, TRetornoManager& retorno) {
    Resposta r = Carrega(xml);
    if (!r.raiz) return;
    TRetornoManager out = Vazio(xml);
    Filhos(r.raiz, [&](Node filho, std::string_view nome) {
        if (nome == "cStat" || nome == "cSitNFe") out.situacao = Valor(filho);
        else if (nome == "xMotivo") out.descricaoSituacao = Valor(filho);
        else if (nome == "protNFe") {
            FilhosDoPrimeiro(filho, [&](Node n, std::string_view campo) {
                if (campo == "cStat") out.situacao = Valor(n);
                else if (campo == "xMotivo") out.descricaoSituacao = Valor(n);
                else if (campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
            });
        } else if (nome == "resNFe") {
            Filhos(filho, [&](Node n, std::string_view campo) {
                if (campo == "cSitNFe") out.situacao = Valor(n);
                else if (campo == "chNFe") out.chaveAcesso = Valor(n);
                else if (campo == "nProt") out.protocolo = Valor(n);
                else if (campo == "dhRecbto") out.dataAutorizacao = Data(n);
            });
        }
    });
    retorno = std::move(out);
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

}  // namespace korva
