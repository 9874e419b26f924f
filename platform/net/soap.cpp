// SOAP envelopes and fault reading.
#include "platform/net/soap.h"

#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"

namespace net {

namespace {

const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* kXsd = "http://www.w3.org/2001/XMLSchema";

std::string EncodingStyle(SoapVersion v) {
    return v == SoapVersion::V11 ? "http://schemas.xmlsoap.org/soap/encoding/" : "http://www.w3.org/2003/05/soap-encoding";
}

std::string Wrap(SoapVersion v, const std::string& bodyXml, const std::string& headerXml, const std::string& extraNs) {
    std::string env = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    env += "<soap:Envelope xmlns:soap=\"" + SoapEnvelopeNamespace(v) + "\"" + extraNs + ">";
    if (!headerXml.empty()) env += "<soap:Header>" + headerXml + "</soap:Header>";
    env += "<soap:Body>" + bodyXml + "</soap:Body></soap:Envelope>";
    return env;
}

}  // namespace

std::string SoapEnvelopeNamespace(SoapVersion v) { return v == SoapVersion::V11 ? kSoap11Namespace : kSoap12Namespace; }

std::string SoapContentType(SoapVersion v, const std::string& action) {
    if (v == SoapVersion::V11) return "text/xml; charset=utf-8";
    std::string ct = "application/soap+xml; charset=utf-8";
    if (!action.empty()) ct += "; action=\"" + action + "\"";
    return ct;
}

std::string BuildSoapEnvelope(SoapVersion v, const std::string& bodyXml, const std::string& headerXml) {
    return Wrap(v, bodyXml, headerXml, "");
}

std::string BuildRpcEnvelope(SoapVersion v, const std::string& operationNs, const std::string& operation,
                             const std::vector<SoapParam>& params, const std::string& headerXml) {
    std::string body = "<m:" + operation + " xmlns:m=\"" + xml::Escape(operationNs) + "\" soap:encodingStyle=\"" +
                       EncodingStyle(v) + "\">";
    for (const auto& p : params)
        body += "<" + p.Name + " xsi:type=\"xsd:" + p.XsdType + "\">" + xml::Escape(p.Value) + "</" + p.Name + ">";
    body += "</m:" + operation + ">";
    return Wrap(v, body, headerXml, std::string(" xmlns:xsi=\"") + kXsi + "\" xmlns:xsd=\"" + kXsd + "\"");
}

xml::Node SoapResponse::Body() const {
    xml::Node root = Doc.Root();
    for (xml::Node c = root.FirstChild(); c; c = c.Next())
        if (c.Name() == "Body") return c;
    return xml::Node();
}

xml::Node SoapResponse::Payload() const {
    xml::Node b = Body();
    return b ? b.FirstChild() : xml::Node();
}

namespace {

[[noreturn]] void ErroHttp(int status, const std::string& url, const std::string& text) {
    throw EHttpStatusError(status, TextoFalhaHttp(status, ServidorDe(url)), text,
                           "HTTP " + std::to_string(status) + " (" + RedactUrl(url) + ")");
}

}  // namespace

SoapResponse ParseSoapResponse(const std::string& text, int httpStatus, const std::string& url) {
    SoapResponse r;
    r.Status = httpStatus;
    r.Text = text;
    bool ok = httpStatus >= 200 && httpStatus < 300;
    try {
        r.Doc = xml::Document::Parse(text);
    } catch (const xml::EXmlError& e) {
        if (!ok) ErroHttp(httpStatus, url, text);
        throw xml::EXmlError("Invalid SOAP answer: " + e.Message);
    }
    xml::Node root = r.Doc.Root();
    std::string ns = root.NamespaceUri();
    if (root.Name() != "Envelope" || (ns != kSoap11Namespace && ns != kSoap12Namespace)) {
        if (!ok) ErroHttp(httpStatus, url, text);
        throw xml::EXmlError("Invalid SOAP answer: no SOAP envelope");
    }
    xml::Node body = r.Body();
    xml::Node fault = body ? body.FirstChild() : xml::Node();
    if (fault && fault.Name() == "Fault" && fault.NamespaceUri() == ns) {
        std::string code, subcode, reason, detail;
        if (ns == kSoap11Namespace) {
            code = rtl::Trim(fault.ChildText("faultcode"));
            reason = rtl::Trim(fault.ChildText("faultstring"));
            if (xml::Node d = fault.Child("detail")) detail = rtl::Trim(d.Text());
        } else {
            xml::Node c = fault.Child("Code");
            code = rtl::Trim(c.ChildText("Value"));
            if (xml::Node s = c.Child("Subcode")) subcode = rtl::Trim(s.ChildText("Value"));
            if (xml::Node rs = fault.Child("Reason")) reason = rtl::Trim(rs.ChildText("Text"));
            if (xml::Node d = fault.Child("Detail")) detail = rtl::Trim(d.Text());
        }
        std::string msg = "SOAP fault";
        if (!code.empty()) msg += " " + code;
        if (!subcode.empty()) msg += " (" + subcode + ")";
        if (!reason.empty()) msg += ": " + reason;
        throw ESoapFault(msg, code, subcode, reason, detail, httpStatus);
    }
    if (!ok) ErroHttp(httpStatus, url, text);
    if (!body) throw xml::EXmlError("Invalid SOAP answer: no Body");
    return r;
}

namespace {

bool SoapLatin1(const std::string& charset) {
    return rtl::SameText(charset, "ISO-8859-1") || rtl::SameText(charset, "latin1");
}

// UTF-8 text in ISO-8859-1 bytes; what Latin-1 lacks becomes "&#N;", which
// the markup of an envelope (ASCII names, escaped values) allows anywhere
// a character can be.
std::string EnvelopeLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        if (!rtl::DecodeUtf8(utf8, i, cp)) throw ENetError("SOAP envelope: invalid UTF-8 text");
        if (cp < 0x100)
            out += static_cast<char>(cp);
        else
            out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
    }
    return out;
}

}  // namespace

SoapResponse SoapClient::Call(const std::string& url, const std::string& action, const std::string& envelope) {
    HttpRequest req;
    req.Method = "POST";
    req.Url = url;
    req.Body = envelope;
    req.ContentType = SoapContentType(Version, action);
    const bool latin1 = SoapLatin1(Charset);
    if (latin1) {
        const std::string utf8Decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        if (rtl::StartsStr(utf8Decl, req.Body))
            req.Body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + req.Body.substr(utf8Decl.size());
        req.Body = EnvelopeLatin1(req.Body);
        req.ContentType = rtl::StringReplace(req.ContentType, "charset=utf-8", "charset=ISO-8859-1", rtl::rfReplaceAll);
    }
    req.Headers = Headers;
    if (Version == SoapVersion::V11) req.Headers.emplace_back("SOAPAction", "\"" + action + "\"");
    HttpResponse resp = http_.Send(req);
    std::string texto = resp.Body;
    // Without a declaration the bytes are in the content type's charset.
    if (!rtl::StartsStr("<?xml", rtl::TrimLeft(texto)) &&
        rtl::ContainsText(resp.Header("Content-Type"), "charset=iso-8859-1"))
        texto = rtl::Latin1ToUtf8(texto);
    return ParseSoapResponse(texto, resp.Status, url);
}

}  // namespace net
