// The loopback manager's MDF-e operations (see gerenciador_edoc_mdfe.h).
#include "host/sandbox/gerenciador_edoc_mdfe.h"

#include <algorithm>
#include <cctype>

#include "host/sandbox/pki.h"
#include "platform/db/driver.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/mdfe.h"
#include "platform/report/barcode.h"
#include "platform/report/render.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace peers {

namespace {

std::string MinusculasMDFe(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::vector<std::string> LinhasMDFe(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        std::string l = texto.substr(inicio, fim - inicio);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhas.push_back(l);
        inicio = fim + 1;
    }
    return linhas;
}

// The value of a "name=value" line whose name is `nome` (any case).
bool ValorLinhaMDFe(const std::string& linha, const std::string& nome, std::string& valor) {
    const size_t igual = linha.find('=');
    if (igual == std::string::npos || MinusculasMDFe(linha.substr(0, igual)) != nome) return false;
    valor = linha.substr(igual + 1);
    return true;
}

// "18/12/2026 10:00:00" -> "2026-12-18T10:00:00-03:00"; without a
// moment, the clock's.
std::string DataHoraXmlMDFe(const std::string& d) {
    if (d.size() < 19) return rtl::NowISO8601InZone("America/Sao_Paulo");
    return d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + "T" + d.substr(11, 8) + "-03:00";
}

// As the DAMDFE prints a moment: the zone does not fit its box and the
// reader wants the local hour.
std::string DataHoraImpressaMDFe(const std::string& d) { return DataHoraGerenciador(d); }

const char* const kCabecalhoXmlMDFe = "XMLPROC: ";

// The moment of an answer: the one the test set, else the clock's instant
// as the manager's wall time in Brasília.
std::string MomentoRespostaMDFe(const std::string& definido) {
    return definido.empty() ? DataHoraImpressaMDFe(rtl::NowISO8601InZone("America/Sao_Paulo")) : definido;
}

// Percent-decoding of a form text ("+" a blank).
std::string DecodificaMDFe(const std::string& t) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '+') {
            r += ' ';
        } else if (t[i] == '%' && i + 2 < t.size() && std::isxdigit(static_cast<unsigned char>(t[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(t[i + 2]))) {
            r += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            r += t[i];
        }
    }
    return r;
}

// The first value of a TX2 field ("xNome_28") in the manifest's lines.
std::string CampoTx2MDFe(const std::string& tx2, const std::string& campo) {
    std::string valor;
    for (const std::string& l : LinhasMDFe(tx2))
        if (ValorLinhaMDFe(l, MinusculasMDFe(campo), valor)) return valor;
    return std::string();
}

}  // namespace

std::vector<GerenciadorMDFeTeste::Campos> GerenciadorMDFeTeste::Cancelamentos() const {
    std::lock_guard<std::mutex> l(m_);
    return cancelamentos_;
}
std::vector<GerenciadorMDFeTeste::Campos> GerenciadorMDFeTeste::Encerramentos() const {
    std::lock_guard<std::mutex> l(m_);
    return encerramentos_;
}
std::vector<GerenciadorMDFeTeste::Campos> GerenciadorMDFeTeste::Condutores() const {
    std::lock_guard<std::mutex> l(m_);
    return condutores_;
}
std::vector<GerenciadorMDFeTeste::Campos> GerenciadorMDFeTeste::Emails() const {
    std::lock_guard<std::mutex> l(m_);
    return emails_;
}

// The events of an authorised manifest, each answered as the manager does:
// protocol, status and text between delimiters; a manifest in another state
// is the manager's exception.
Reply GerenciadorMDFeTeste::Evento(const RecordedRequest& r, const std::string& operacao) {
    const std::string& d = g_.Delimitador;
    Campos campos;
    for (const char* nome : {"ChaveNota", "Justificativa", "DHEvento", "NumProtocolo", "SequenciaEvento",
                             "DataEncerramento", "CodUfEncerramento", "CodMunicipioEncerramento", "Documento",
                             "NomeCondutor", "CPFCondutor"})
        if (!r.FormValue(nome).empty()) campos[nome] = r.FormValue(nome);
    const std::string chave = r.FormValue("ChaveNota");
    std::lock_guard<std::mutex> l(m_);
    auto it = mdfes_.find(chave);
    if (it == mdfes_.end())
        return Reply(200, "EXCEPTION" + d + "EspdManMDFeHandleNotFoundException" + d +
                              "MDFe não encontrado no Manager: " + chave);
    MDFe& m = it->second;
    if (m.situacao != "AUTORIZADA")
        return Reply(200, "EXCEPTION" + d + "EspdManMDFeException" + d + "Rejeição: MDF-e não está autorizado (" +
                              m.situacao + ")");
    const std::string protocolo = "9412600000" + std::to_string(20000 + ++protocolos_);
    if (operacao == "mdfe/cancela") {
        cancelamentos_.push_back(campos);
        if (CodigoCancelamento != "135")
            return Reply(200, d + CodigoCancelamento + d + "Rejeição: Prazo de cancelamento superior ao previsto");
        m.situacao = "CANCELADA";
        m.nprotcanc = protocolo;
        m.dtCancelamento = MomentoRespostaMDFe(DataHora);
        m.xmlCancelamento = "<procCancMDFe versao=\"3.00\"><retEventoMDFe><infEvento><chMDFe>" + chave +
                            "</chMDFe><cStat>135</cStat><nProt>" + protocolo +
                            "</nProt></infEvento></retEventoMDFe></procCancMDFe>";
        return Reply(200, protocolo + d + "135" + d + "Evento registrado e vinculado a MDF-e");
    }
    if (operacao == "mdfe/encerra") {
        encerramentos_.push_back(campos);
        m.situacao = "ENCERRADA";
        m.nprotenc = protocolo;
        m.dtEncerramento = MomentoRespostaMDFe(DataHora);
        return Reply(200, protocolo + d + "135" + d + "Evento de encerramento registrado e vinculado a MDF-e");
    }
    condutores_.push_back(campos);
    return Reply(200, protocolo + d + "135" + d + "Evento de inclusão de condutor registrado e vinculado a MDF-e");
}

// A one-page DAMDFE of the stored manifest: its identification, the
// issuer and route its TX2 carried, the key in Code 128 and the protocol.
Reply GerenciadorMDFeTeste::Damdfe(const std::string& chave) const {
    MDFe m;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = mdfes_.find(chave);
        if (it == mdfes_.end()) return Reply(404, "MDFe não encontrado");
        m = it->second;
    }
    report::Document doc;
    report::Page& p = doc.AddPage();
    report::Font titulo;
    titulo.Size = 14;
    titulo.Bold = true;
    report::Font rotulo;
    rotulo.Size = 7;
    report::Font valor;
    valor.Size = 10;
    valor.Bold = true;
    p.AddRect(report::Rect{10, 10, 190, 30});
    p.AddText(report::Rect{12, 12, 120, 8}, CampoTx2MDFe(m.tx2, "xNome_28"), titulo);
    p.AddText(report::Rect{12, 22, 120, 6}, "CNPJ " + CampoTx2MDFe(m.tx2, "CNPJ_26"), valor);
    p.AddText(report::Rect{135, 12, 63, 8}, "DAMDFE", titulo, report::Align::Right);
    p.AddText(report::Rect{90, 30, 108, 6}, "Documento Auxiliar do Manifesto Eletrônico de Documentos Fiscais",
              rotulo, report::Align::Right);
    const double y = 44;
    const std::pair<const char*, std::string> campos[] = {
        {"Modelo", "58"},
        {"Série", m.serie},
        {"Número", m.nmdf},
        {"UF Carreg.", CampoTx2MDFe(m.tx2, "UFIni_18")},
        {"UF Descarreg.", CampoTx2MDFe(m.tx2, "UFFim_19")},
        {"Emissão", DataHoraImpressaMDFe(CampoTx2MDFe(m.tx2, "dhEmi_14"))}};
    double x = 10;
    for (const auto& [nome, texto] : campos) {
        const double w = nome == std::string("Emissão") ? 50 : 28;
        p.AddRect(report::Rect{x, y, w, 12});
        p.AddText(report::Rect{x + 1, y + 1, w - 2, 4}, nome, rotulo);
        p.AddText(report::Rect{x + 1, y + 5, w - 2, 6}, texto, valor);
        x += w;
    }
    p.AddRect(report::Rect{10, 60, 190, 34});
    p.AddText(report::Rect{12, 61, 100, 4}, "Chave de acesso", rotulo);
    report::Code128Options barras;
    barras.height = 12;
    p.AddBarCode(20, 66, report::MakeCode128(chave, barras));
    p.AddText(report::Rect{12, 84, 186, 6}, chave, valor, report::Align::Center);
    p.AddRect(report::Rect{10, 98, 190, 16});
    p.AddText(report::Rect{12, 99, 100, 4}, "Protocolo de autorização de uso", rotulo);
    p.AddText(report::Rect{12, 104, 186, 6}, m.nprotenvio + "  " + m.dtAutorizacao, valor);
    p.AddText(report::Rect{12, 118, 186, 6}, "Situação no Gerenciador: " + m.situacao, valor);
    if (m.situacao == "CANCELADA" || m.situacao == "ENCERRADA") {
        report::Font tarja;
        tarja.Size = 28;
        tarja.Bold = true;
        tarja.color = report::Color::Rgb(200, 0, 0);
        p.AddText(report::Rect{10, 130, 190, 14}, m.situacao, tarja, report::Align::Center);
    }
    return Reply(200, report::PdfBytes(doc), "application/pdf");
}

GerenciadorMDFeTeste::GerenciadorMDFeTeste(GerenciadorEdocTeste& gerenciador) : g_(gerenciador) {
    g_.Atribui("mdfe/", [this](const RecordedRequest& r, const std::string& operacao,
                               const GerenciadorEdocTeste::Roteiro& script) { return Atende(r, operacao, script); });
}

void GerenciadorMDFeTeste::Define(const std::string& chave, MDFe mdfe) {
    std::lock_guard<std::mutex> l(m_);
    mdfes_[chave] = std::move(mdfe);
}

GerenciadorMDFeTeste::MDFe GerenciadorMDFeTeste::Consulta(const std::string& chave) const {
    std::lock_guard<std::mutex> l(m_);
    auto it = mdfes_.find(chave);
    return it == mdfes_.end() ? MDFe() : it->second;
}

bool GerenciadorMDFeTeste::Existe(const std::string& chave) const {
    std::lock_guard<std::mutex> l(m_);
    return mdfes_.count(chave) > 0;
}

std::vector<std::string> GerenciadorMDFeTeste::Lotes() const {
    std::lock_guard<std::mutex> l(m_);
    return lotes_;
}

std::vector<std::string> GerenciadorMDFeTeste::Chaves(const std::string& arquivo) {
    std::vector<std::string> chaves;
    std::string valor;
    for (const std::string& l : LinhasMDFe(arquivo))
        if (ValorLinhaMDFe(l, "id_3", valor) && valor.size() > 4) chaves.push_back(valor.substr(4));
    return chaves;
}

// Each manifest of the batch from its "incluirenviMDFe" to the next one.
std::string GerenciadorMDFeTeste::Envia(const std::string& arquivo) {
    std::lock_guard<std::mutex> l(m_);
    lotes_.push_back(arquivo);
    struct Lido {
        std::string chave, tx2, numero, serie, lote;
    };
    std::vector<Lido> lidos;
    for (const std::string& linha : LinhasMDFe(arquivo)) {
        if (MinusculasMDFe(linha) == "incluirenvimdfe") lidos.emplace_back();
        if (lidos.empty()) continue;
        Lido& atual = lidos.back();
        atual.tx2 += linha + "\r\n";
        std::string v;
        if (ValorLinhaMDFe(linha, "id_3", v) && v.size() > 4) atual.chave = v.substr(4);
        if (ValorLinhaMDFe(linha, "nmdf_10", v)) atual.numero = v;
        if (ValorLinhaMDFe(linha, "serie_9", v)) atual.serie = v;
        if (ValorLinhaMDFe(linha, "idlote", v)) atual.lote = v;
    }
    const bool contingencia = MinusculasMDFe(Modo) != "normal";
    const std::string& d = g_.Delimitador;
    std::string resposta;
    for (const Lido& lido : lidos) {
        if (lido.chave.empty()) continue;
        auto existente = mdfes_.find(lido.chave);
        MDFe m = existente == mdfes_.end() ? MDFe() : existente->second;
        const bool definido = existente != mdfes_.end();
        m.tx2 = lido.tx2;
        m.nmdf = lido.numero;
        m.serie = lido.serie;
        m.nlote = lido.lote;
        if (!definido) {
            if (contingencia) {
                m.situacao = "REGISTRADA";
                m.cstat = "999";
                m.motivo = "MDFe registrada em contingência";
            } else {
                m.situacao = "AUTORIZADA";
                m.cstat = "100";
                m.motivo = "Autorizado o uso do MDF-e";
                m.nprotenvio = "9412600000" + std::to_string(10000 + ++protocolos_);
                m.dtAutorizacao = MomentoRespostaMDFe(DataHora);
            }
        }
        mdfes_[lido.chave] = m;
        if (!resposta.empty()) resposta += "\r\n";
        resposta += contingencia ? lido.chave + d + "999" + d + "MDFe emitido em CONTINGÊNCIA"
                                 : lido.lote + d + lido.chave + d + m.cstat + d + m.motivo;
    }
    return resposta;
}

// The signed manifest with the protocol the manager received for it.
std::string GerenciadorMDFeTeste::Proc(const std::string& chave, const MDFe& m) const {
    if (m.tx2.empty()) return std::string();
    try {
        fiscal::TspdMDFe componente(nullptr);
        componente.DiretorioEsquemas = KORVA_SCHEMAS_DIR;
        componente.CaminhoCertificado = SharedPki().ClientP12.string();
        componente.SenhaCertificado = SharedPki().P12Password;
        const std::string assinado = fiscal::AssinarMDFe(componente, fiscal::ConverterTx2ParaXml(componente, m.tx2));
        const xml::Document doc = xml::Document::Parse(assinado);
        const std::string protocolo =
            "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>MANAGER_TESTE</verAplic><chMDFe>" + chave +
            "</chMDFe><dhRecbto>" + DataHoraXmlMDFe(m.dtAutorizacao) + "</dhRecbto>" +
            (m.nprotenvio.empty() ? std::string() : "<nProt>" + m.nprotenvio + "</nProt>") + "<cStat>" +
            (m.cstat.empty() ? std::string("100") : m.cstat) + "</cStat><xMotivo>" + xml::Escape(m.motivo) +
            "</xMotivo></infProt></protMDFe>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc xmlns=\"" + std::string(fiscal::kMDFeNamespace) +
               "\" versao=\"3.00\">" + doc.ToString(xml::Encoding::Utf8, false, false) + protocolo + "</mdfeProc>";
    } catch (const std::exception& e) {
        return "EXCEPTION" + g_.Delimitador + "EspdManMDFeException" + g_.Delimitador + e.what();
    }
}

std::string GerenciadorMDFeTeste::ConsultaCampos(const RecordedRequest& r) const {
    const std::string filtro = r.QueryValue("Filtro");
    if (filtro.rfind("chave=", 0) != 0) return std::string();
    const std::string chave = filtro.substr(6);
    MDFe m;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = mdfes_.find(chave);
        if (it == mdfes_.end()) return std::string();
        m = it->second;
    }
    const std::vector<std::string> campos = SeparaTexto(MinusculasMDFe(r.QueryValue("Campos")), ',');
    if (campos.size() == 1 && campos[0] == "xml") return m.tx2.empty() ? m.xml : Proc(chave, m);
    if (campos.size() == 1 && campos[0] == "xmlcancdestinatario")
        return m.xmlCancelamento.empty() ? std::string() : kCabecalhoXmlMDFe + m.xmlCancelamento;
    const std::map<std::string, std::string> valores = {
        {"nprotenvio", m.nprotenvio},       {"chave", chave},         {"cstat", m.cstat},
        {"motivo", m.motivo},               {"situacao", m.situacao}, {"envemail", m.envemail},
        {"email", m.email},                 {"dtcancelamento", m.dtCancelamento},
        {"dtautorizacao", m.dtAutorizacao}, {"nmdf", m.nmdf},         {"serie", m.serie},
        {"nprotcanc", m.nprotcanc},         {"dtencerramento", m.dtEncerramento},
        {"nprotenc", m.nprotenc},           {"nlote", m.nlote}};
    std::string linha;
    for (size_t i = 0; i < campos.size(); ++i) {
        auto v = valores.find(campos[i]);
        linha += (i ? g_.Delimitador : std::string()) + (v == valores.end() ? std::string() : v->second);
    }
    return linha;
}

Reply GerenciadorMDFeTeste::Atende(const RecordedRequest& r, const std::string& operacao,
                                   const GerenciadorEdocTeste::Roteiro& script) {
    std::string envio;
    if (operacao == "mdfe/envia") envio = Envia(r.FormValue("arquivo"));
    if (script) return Reply(200, script(r));
    const std::string& d = g_.Delimitador;
    if (operacao == "mdfe/envia") return Reply(200, envio);
    if (operacao == "mdfe/consulta") return Reply(200, ConsultaCampos(r));
    if (operacao == "mdfe/status")
        return Reply(200, "AMBIENTE=" + Ambiente + "|MODOATUAL=" + Modo + "|NORMAL=107|Serviço em Operação|" +
                              "[Estatística]\r\nEmitidos=" + std::to_string(protocolos_));
    if (operacao == "mdfe/modo") {
        const std::string modo = r.QueryValue("Modo");
        if (!modo.empty()) {
            Modo = MinusculasMDFe(modo) == "normal" ? "Normal" : "Contingência";
            return Reply(200, "OK" + d + "Modo de operação alterado para " + modo);
        }
        return Reply(200, "ModoOperacao=" + std::string(Modo == "Normal" ? "NORMAL" : "CONTINGENCIA") +
                              "\r\nNumeroAutomatico=" + NumeroAutomatico + "\r\nAMBIENTE=2");
    }
    if (operacao == "mdfe/resolve") {
        const std::string chave = r.FormValue("chaveNota");
        std::lock_guard<std::mutex> l(m_);
        auto it = mdfes_.find(chave);
        if (it == mdfes_.end())
            return Reply(200, "EXCEPTION" + d + "EspdManMDFeHandleNotFoundException" + d +
                                  "MDFe não encontrado no Manager: " + chave);
        MDFe& m = it->second;
        // A manifest left pending is taken to the authority again.
        if (m.situacao.empty() || m.situacao == "REGISTRADA" || m.situacao == "ENVIADA") {
            m.situacao = "AUTORIZADA";
            m.cstat = "100";
            m.motivo = "Autorizado o uso do MDF-e";
            m.nprotenvio = "9412600000" + std::to_string(10000 + ++protocolos_);
            m.dtAutorizacao = MomentoRespostaMDFe(DataHora);
        }
        return Reply(200, chave + d + m.cstat + d + m.motivo);
    }
    if (operacao == "mdfe/cancela" || operacao == "mdfe/encerra" || operacao == "mdfe/inccond")
        return Evento(r, operacao);
    if (operacao == "mdfe/email") {
        Campos campos;
        for (const std::string& linha : LinhasMDFe(DecodificaMDFe(r.Body))) {
            const size_t igual = linha.find('=');
            if (igual != std::string::npos) campos[linha.substr(0, igual)] = linha.substr(igual + 1);
        }
        std::lock_guard<std::mutex> l(m_);
        emails_.push_back(campos);
        if (mdfes_.count(campos["ChaveNota"]) == 0)
            return Reply(200, "EXCEPTION" + d + "EspdManMDFeHandleNotFoundException" + d +
                                  "MDFe não encontrado no Manager: " + campos["ChaveNota"]);
        return Reply(200, "Email enviado com sucesso");
    }
    if (operacao == "mdfe/xml" || operacao == "mdfe/imprime") {
        const std::string chave = r.QueryValue("ChaveNota");
        MDFe m;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = mdfes_.find(chave);
            if (it == mdfes_.end())
                return Reply(200, "EXCEPTION" + d + "EspdManMDFeHandleNotFoundException" + d +
                                      "MDFe não encontrado no Manager: " + chave);
            m = it->second;
        }
        if (operacao == "mdfe/imprime") return Reply(200, g_.peer.BaseUrl() + "/ManagerAPIWeb/mdfe/damdfe/" + chave + ".pdf");
        return Reply(200, m.tx2.empty() ? m.xml : Proc(chave, m));
    }
    if (operacao.rfind("mdfe/damdfe/", 0) == 0 && operacao.size() > 16)
        return Damdfe(operacao.substr(12, operacao.size() - 16));
    if (operacao == "mdfe/descarta") {
        const std::string chave = r.FormValue("chaveNota");
        std::lock_guard<std::mutex> l(m_);
        if (mdfes_.erase(chave) == 0)
            return Reply(200, "EXCEPTION" + d + "EspdManMDFeHandleNotFoundException" + d +
                                  "MDFe não encontrado no Manager: " + chave);
        return Reply(200, "OK" + d + "MDFe descartado");
    }
    return Reply(200, "");
}

}  // namespace peers

namespace sandbox {

std::unique_ptr<peers::GerenciadorMDFeTeste> IniciaGerenciadorMDFeDemo(db::Connection& loja,
                                                                      peers::GerenciadorEdocTeste& gerenciador) {
    auto mdfe = std::make_unique<peers::GerenciadorMDFeTeste>(gerenciador);
    auto st = loja.Prepare(
        "SELECT M.CHAVE_ACESSO, M.SITUACAO_MDFE, M.NUMERO_MDFE, M.SERIE, M.NUMERO_PROTOCOLO,"
        "       TO_CHAR(M.DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"
        "  FROM KORVA_FIS.MDFE M JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
        " WHERE P.MENSAGEIRO = 'M' AND M.SITUACAO_MDFE IN ('A', 'C', 'E') AND LENGTH(M.CHAVE_ACESSO) = 44");
    st->Execute();
    auto texto = [&](int i) { return st->Value(i).IsNullOrEmpty() ? std::string() : st->Value(i).AsString(); };
    while (st->Fetch()) {
        peers::GerenciadorMDFeTeste::MDFe m;
        const std::string situacao = texto(1);
        m.situacao = situacao == "C" ? "CANCELADA" : situacao == "E" ? "ENCERRADA" : "AUTORIZADA";
        m.cstat = "100";
        m.motivo = "Autorizado o uso do MDF-e";
        m.nmdf = texto(2);
        m.serie = texto(3);
        m.nprotenvio = texto(4);
        m.dtAutorizacao = texto(5);
        mdfe->Define(texto(0), std::move(m));
    }
    return mdfe;
}

}  // namespace sandbox
