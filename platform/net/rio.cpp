// RPC/encoded calls of registered interfaces (see rio.h).
#include "platform/net/rio.h"

#include "platform/rtl/strings.h"

namespace net {

namespace {

const char* kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
const char* kWsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";

std::string XsdType(const std::string& registered) {
    if (rtl::SameText(registered, "integer")) return "int";
    if (rtl::SameText(registered, "byte")) return "unsignedByte";
    return "string";
}

void RequireHttps(const std::string& url) {
    if (url.empty()) throw ENetError("No SOAP endpoint is set.");
    if (ParseUrl(url).Scheme != "https")
        throw ENetError("The SOAP endpoint must use https: " + RedactUrl(url));
}

// The element a multi-reference (href="#id") points at, among the Body's children.
xml::Node Referenced(const SoapResponse& answer, xml::Node value) {
    if (!value || !value.HasAttribute("href")) return value;
    std::string id = value.Attribute("href");
    if (!id.empty() && id[0] == '#') id.erase(0, 1);
    for (xml::Node c = answer.Body().FirstChild(); c; c = c.Next())
        if (c.IsElement() && c.Attribute("id") == id) return c;
    throw xml::EXmlError("Invalid SOAP answer: reference #" + id + " not found");
}

}  // namespace

HttpRio::HttpRio() : own_(std::make_unique<HttpClient>()), http_(own_.get()) {}
HttpRio::HttpRio(HttpClient& http) : http_(&http) {}
HttpRio::~HttpRio() = default;

std::string HttpRio::Endpoint() {
    if (WSDLLocation.empty()) {
        RequireHttps(URL);
        return URL;
    }
    if (wsdlRead_ != WSDLLocation) {
        RequireHttps(WSDLLocation);
        HttpResponse r = http_->Get(WSDLLocation);
        r.EnsureSuccess();
        xml::Document doc = xml::Document::Parse(r.Body);
        xml::Namespaces ns = {{"w", kWsdlNs}, {"s", kWsdlSoapNs}};
        std::string address = doc.Value("/w:definitions/w:service[@name='" + Service + "']/w:port[@name='" + Port +
                                            "']/s:address/@location",
                                        ns);
        if (address.empty())
            throw ENetError("The WSDL " + RedactUrl(WSDLLocation) + " has no port " + Service + "/" + Port + ".");
        wsdlEndpoint_ = ResolveUrl(WSDLLocation, address);
        wsdlRead_ = WSDLLocation;
    }
    RequireHttps(wsdlEndpoint_);
    return wsdlEndpoint_;
}

SoapResponse HttpRio::Invoke(const InvokableInterface& intf, const std::string& operation,
                             const std::vector<std::string>& values) {
    const InvokableMethod* m = intf.FindMethod(operation);
    if (!m) throw ENetError(intf.Name + " has no operation " + operation + ".");
    if (m->Params.size() != values.size())
        throw ENetError(intf.Name + "." + operation + " takes " + std::to_string(m->Params.size()) + " arguments.");
    std::vector<SoapParam> params;
    for (size_t i = 0; i < values.size(); ++i) params.push_back({m->Params[i].Name, values[i], XsdType(m->Params[i].Type)});
    const std::string url = Endpoint();
    SoapClient soap(*http_);
    soap.Version = SoapVersion::V11;
    if (!intf.Encoding.empty()) soap.Charset = intf.Encoding;
    return soap.Call(url, intf.SoapActionOf(operation), BuildRpcEnvelope(SoapVersion::V11, intf.Namespace, operation, params));
}

xml::Node RpcResult(const SoapResponse& answer) {
    xml::Node response = answer.Payload();
    for (xml::Node c = response ? response.FirstChild() : xml::Node(); c; c = c.Next())
        if (c.IsElement()) return c;
    throw xml::EXmlError("Invalid SOAP answer: the response has no result");
}

std::string RpcText(const SoapResponse& answer, xml::Node value) { return Referenced(answer, value).Text(); }

std::vector<RemotableValues> ReadRemotableArray(const SoapResponse& answer, xml::Node array,
                                                const RemotableType& arrayType) {
    const RemotableType* item = FindRemotable(arrayType.ElementType);
    if (!item) throw ENetError("The remotable type " + arrayType.ElementType + " is not registered.");
    std::vector<RemotableValues> out;
    xml::Node list = Referenced(answer, array);
    for (xml::Node e = list ? list.FirstChild() : xml::Node(); e; e = e.Next()) {
        if (!e.IsElement()) continue;
        xml::Node obj = Referenced(answer, e);
        RemotableValues values;
        for (const RemotableProperty& p : item->Properties) {
            xml::Node v = obj.Child(p.Name);
            values.emplace_back(p.Name, v ? RpcText(answer, v) : std::string());
        }
        out.push_back(std::move(values));
    }
    return out;
}

}  // namespace net
