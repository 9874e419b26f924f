// SOAP 1.1 and 1.2 over the HTTP client: envelopes in document/literal and
// RPC/encoded form, the SOAPAction (a header in 1.1, a content-type
// parameter in 1.2), and faults turned into ESoapFault.
#pragma once

#include <string>
#include <vector>

#include "platform/net/http.h"
#include "platform/xml/xml.h"

namespace net {

enum class SoapVersion { V11, V12 };

inline constexpr const char* kSoap11Namespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12Namespace = "http://www.w3.org/2003/05/soap-envelope";

std::string SoapEnvelopeNamespace(SoapVersion v);
// "text/xml; charset=utf-8" (1.1) or "application/soap+xml; charset=utf-8; action=\"...\"" (1.2).
std::string SoapContentType(SoapVersion v, const std::string& action);

// Document/literal: bodyXml (and headerXml) are element texts without an XML declaration.
std::string BuildSoapEnvelope(SoapVersion v, const std::string& bodyXml, const std::string& headerXml = "");

struct SoapParam {
    std::string Name;
    std::string Value;            // escaped when written
    std::string XsdType = "string";
};
// RPC/encoded: the operation element in its namespace, one typed child per parameter.
std::string BuildRpcEnvelope(SoapVersion v, const std::string& operationNs, const std::string& operation,
                             const std::vector<SoapParam>& params, const std::string& headerXml = "");

class ESoapFault : public ENetError {
public:
    ESoapFault(std::string message, std::string code, std::string subcode, std::string reason, std::string detail,
               int httpStatus)
        : ENetError(std::move(message)), Code(std::move(code)), Subcode(std::move(subcode)),
          Reason(std::move(reason)), Detail(std::move(detail)), HttpStatus(httpStatus) {}
    std::string Code;     // faultcode (1.1) or Code/Value (1.2), as written ("soap:Server")
    std::string Subcode;  // 1.2 Subcode/Value
    std::string Reason;   // faultstring or Reason/Text
    std::string Detail;   // text of the detail element
    int HttpStatus;
};

struct SoapResponse {
    int Status = 0;
    std::string Text;  // the whole answer
    xml::Document Doc;
    xml::Node Body() const;     // the Body element
    xml::Node Payload() const;  // its first element
};

// Reads an envelope (of either version). A fault raises ESoapFault; text
// that is not an envelope raises EHttpStatusError for a non-2xx status
// and xml::EXmlError otherwise.
SoapResponse ParseSoapResponse(const std::string& text, int httpStatus = 200, const std::string& url = "");

class SoapClient {
public:
    explicit SoapClient(HttpClient& http) : http_(http) {}
    SoapVersion Version = SoapVersion::V12;
    // Extra headers for each call (after the client's own).
    net::Headers Headers;
    // The charset the envelope goes out in: "utf-8", or "ISO-8859-1" for
    // services of that encoding (the declaration and the content type say
    // so; a character Latin-1 lacks goes as a character reference). An
    // answer without a declaration is read in the charset its content type
    // names.
    std::string Charset = "utf-8";

    SoapResponse Call(const std::string& url, const std::string& action, const std::string& envelope);

private:
    HttpClient& http_;
};

}  // namespace net
