// SOAP envelopes and calls against a loopback peer playing a SOAP service.
#include <gtest/gtest.h>

#include "platform/net/soap.h"
#include "host/sandbox/peers.h"

using namespace net;
using peers::LoopbackPeer;
using peers::Reply;

namespace {

const char* kWsdlNs = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe";

std::string Fault11() {
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
           "<faultstring>Certificado digital inválido</faultstring><detail><e>cStat 280</e></detail>"
           "</soap:Fault></soap:Body></soap:Envelope>";
}

std::string Fault12() {
    return "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
           "<env:Code><env:Value>env:Receiver</env:Value><env:Subcode><env:Value>m:Busy</env:Value></env:Subcode>"
           "</env:Code><env:Reason><env:Text xml:lang=\"pt\">Serviço paralisado</env:Text></env:Reason>"
           "<env:Detail>tente mais tarde</env:Detail></env:Fault></env:Body></env:Envelope>";
}

}  // namespace

TEST(SoapEnvelope, DocumentLiteralAndRpcEncoded) {
    for (SoapVersion v : {SoapVersion::V11, SoapVersion::V12}) {
        std::string env = BuildSoapEnvelope(v, "<nfeDadosMsg xmlns=\"" + std::string(kWsdlNs) + "\"><x>1</x></nfeDadosMsg>",
                                            "<h xmlns=\"urn:h\">v</h>");
        xml::Document doc = xml::Document::Parse(env);
        EXPECT_EQ(doc.Root().Name(), "Envelope");
        EXPECT_EQ(doc.Root().NamespaceUri(), SoapEnvelopeNamespace(v));
        xml::Namespaces ns = {{"s", SoapEnvelopeNamespace(v)}, {"w", kWsdlNs}};
        EXPECT_EQ(doc.Value("/s:Envelope/s:Body/w:nfeDadosMsg/w:x", ns), "1");
        EXPECT_EQ(doc.Value("/s:Envelope/s:Header/*", ns), "v");
    }
    std::string rpc = BuildRpcEnvelope(SoapVersion::V11, "urn:Trip", "consultaViagem",
                                       {{"usuario", "ana"}, {"obs", "a<b & c"}, {"codigo", "42", "int"}});
    xml::Document doc = xml::Document::Parse(rpc);
    xml::Namespaces ns = {{"s", kSoap11Namespace}, {"m", "urn:Trip"}};
    xml::Node op = doc.SelectFirst("/s:Envelope/s:Body/m:consultaViagem", ns);
    ASSERT_TRUE(op);
    EXPECT_EQ(op.Attribute("encodingStyle"), "http://schemas.xmlsoap.org/soap/encoding/");
    EXPECT_EQ(op.ChildText("obs"), "a<b & c");
    EXPECT_EQ(op.Child("codigo").Attribute("type"), "xsd:int");
}

TEST(SoapClientTest, ActionGoesWhereEachVersionWantsIt) {
    LoopbackPeer peer;
    peer.SetScript([](const peers::RecordedRequest&) {
        return Reply{200,
                     "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                     "<r xmlns=\"urn:r\"><cStat>138</cStat></r></soap:Body></soap:Envelope>",
                     "application/soap+xml"};
    });
    peer.Start();
    HttpClient http;
    SoapClient soap(http);
    soap.Version = SoapVersion::V12;
    SoapResponse r = soap.Call(peer.BaseUrl() + "/ws", std::string(kWsdlNs) + "/nfeDistDFeInteresse",
                               BuildSoapEnvelope(SoapVersion::V12, "<a/>"));
    EXPECT_EQ(r.Payload().Name(), "r");
    EXPECT_EQ(r.Payload().ChildText("cStat"), "138");
    auto got = peer.LastRequest();
    EXPECT_EQ(got.Header("Content-Type"), "application/soap+xml; charset=utf-8; action=\"" + std::string(kWsdlNs) +
                                              "/nfeDistDFeInteresse\"");
    EXPECT_FALSE(got.HasHeader("SOAPAction"));

    soap.Version = SoapVersion::V11;
    soap.Call(peer.BaseUrl() + "/ws", "urn:Trip#consulta", BuildSoapEnvelope(SoapVersion::V11, "<a/>"));
    got = peer.LastRequest();
    EXPECT_EQ(got.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(got.Header("SOAPAction"), "\"urn:Trip#consulta\"");
}

TEST(SoapClientTest, FaultsBecomeClearErrors) {
    LoopbackPeer peer;
    peer.Enqueue(Reply{500, Fault11(), "text/xml"});
    peer.Enqueue(Reply{200, Fault12(), "application/soap+xml"});
    peer.Enqueue(Reply{503, "<html>down</html>", "text/html"});
    peer.Enqueue(Reply{502, "gateway", "text/plain"});
    peer.Start();
    HttpClient http;
    SoapClient soap(http);
    soap.Version = SoapVersion::V11;
    try {
        soap.Call(peer.BaseUrl() + "/ws", "a", BuildSoapEnvelope(SoapVersion::V11, "<a/>"));
        FAIL();
    } catch (const ESoapFault& f) {
        EXPECT_EQ(f.Code, "soap:Server");
        EXPECT_EQ(f.Reason, "Certificado digital inválido");
        EXPECT_EQ(f.Detail, "cStat 280");
        EXPECT_EQ(f.HttpStatus, 500);
        EXPECT_EQ(f.Message, "SOAP fault soap:Server: Certificado digital inválido");
    }
    try {
        soap.Call(peer.BaseUrl() + "/ws", "a", BuildSoapEnvelope(SoapVersion::V11, "<a/>"));
        FAIL();
    } catch (const ESoapFault& f) {
        EXPECT_EQ(f.Code, "env:Receiver");
        EXPECT_EQ(f.Subcode, "m:Busy");
        EXPECT_EQ(f.Reason, "Serviço paralisado");
        EXPECT_EQ(f.Detail, "tente mais tarde");
    }
    for (int status : {503, 502}) {
        try {
            soap.Call(peer.BaseUrl() + "/ws", "a", BuildSoapEnvelope(SoapVersion::V11, "<a/>"));
            FAIL();
        } catch (const EHttpStatusError& e) {
            EXPECT_EQ(e.Status, status);
        }
    }
    EXPECT_THROW(ParseSoapResponse("<notsoap/>", 200), xml::EXmlError);
}

TEST(SoapClientTest, ALatin1ServiceGetsItsBytesAndIsReadInItsCharset) {
    LoopbackPeer peer;
    // The answer carries no declaration: its content type names the charset.
    peer.SetScript([](const peers::RecordedRequest&) {
        return Reply{200,
                     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                     "<r xmlns=\"urn:r\"><t>Jos\xE9 Ara\xFAjo</t></r></soap:Body></soap:Envelope>",
                     "text/xml; charset=ISO-8859-1"};
    });
    peer.Start();
    HttpClient http;
    SoapClient soap(http);
    soap.Version = SoapVersion::V11;
    soap.Charset = "ISO-8859-1";
    SoapResponse r = soap.Call(peer.BaseUrl() + "/index.soap", "urn:ATMWebSvr#averbaCTe20",
                               BuildRpcEnvelope(SoapVersion::V11, "urn:ATMWebSvr", "averbaCTe20",
                                                {{"xmlCTe", "<obs>São José 1º € ok</obs>"}}));
    EXPECT_EQ(r.Payload().ChildText("t"), "José Araújo");
    auto got = peer.LastRequest();
    EXPECT_EQ(got.Header("Content-Type"), "text/xml; charset=ISO-8859-1");
    EXPECT_FALSE(got.HasHeader("Content-Encoding"));
    EXPECT_EQ(got.Body.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << got.Body;
    // Latin-1 bytes for what Latin-1 has, a character reference for the rest.
    EXPECT_NE(got.Body.find("S\xE3o Jos\xE9 1\xBA &#8364; ok"), std::string::npos) << got.Body;
    xml::Document enviado = xml::Document::Parse(got.Body);
    EXPECT_NE(enviado.Root().Text().find("São José 1º € ok"), std::string::npos);
}
