// The XML-database service's client against a loopback HTTPS peer playing
// the service as a SOAP 1.1 RPC/encoded server (multi-referenced structs).
#include <gtest/gtest.h>

#include "frame/U_QVX.h"
#include "platform/net/invokable.h"
#include "platform/net/rio.h"
#include "platform/rtl/datetime.h"
#include "platform/xml/xml.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

using namespace korva;

namespace {

// Exercises the client of the XML-database service from its registered description to real calls
// over HTTPS. The first tests check the interface metadata and the query arguments without a
// network. The others use a fixture that starts a loopback peer and points the shared service
// configuration at it. They queue or script the peer's replies, call through GetIQVX, then check
// both the recorded request and the decoded result. The configuration is global to the process, so
// the fixture puts the old one back after each test.
const char* kChave = "35240312345678000199550010000012341000012345";

// The body is inserted as it stands, so callers pass well-formed XML with its text already
// escaped. The prefixes SOAP-ENV, SOAP-ENC, xsd and xsi are declared here and can be used in any
// body.
std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
           "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Two documents: the first multi-referenced, the second inline.
std::string RespostaDuasNotas() {
    // The first array item holds only a reference to id 1, whose struct follows outside the
    // response element, so the reader has to resolve it to fill notas[0]. That struct declares NS2
    // again because it lies outside the scope of the first declaration. Some fields carry no
    // xsi:type, so they must be read by their declared type.
    return Envelope(
        "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_QVX-IQVX\" xmlns:NS2=\"urn:U_QVX\">"
        "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[2]\">"
        "<item href=\"#1\"/>"
        "<item xsi:type=\"NS2:NFeStruct\"><chave xsi:type=\"xsd:string\">99</chave>"
        "<situacao xsi:type=\"xsd:string\">CANCELADA</situacao><nnf xsi:type=\"xsd:int\">7</nnf></item>"
        "</return></NS1:ConsultaNotasDestinadasResponse>"
        "<NS2:NFeStruct id=\"1\" xsi:type=\"NS2:NFeStruct\" xmlns:NS2=\"urn:U_QVX\">"
        "<chave xsi:type=\"xsd:string\">" +
        std::string(kChave) +
        "</chave><situacao xsi:type=\"xsd:string\">AUTORIZADA</situacao><serie>1</serie>"
        "<nomedestinatario>Cooperativa Ação &amp; Cia</nomedestinatario><nnf xsi:type=\"xsd:int\">1234</nnf>"
        "<codnf xsi:type=\"xsd:int\">-5</codnf><eventos xsi:type=\"xsd:int\">2</eventos>"
        "<email>nfe@fornecedor.com.br</email></NS2:NFeStruct>");
}

class ServicoXmlDb : public ::testing::Test {
protected:
    // The peer starts first because its base address goes into the configuration. The old settings
    // are saved before they are overwritten, and the peer's own CA is set so that its certificate
    // verifies.
    void SetUp() override {
        peer.Start();
        antes = ConfiguracaoServicoXmlDb();
        ConfiguracaoServicoXmlDb() = {peer.BaseUrl(), peers::SharedPki().CaCert.string()};
    }
    // Restores the settings even after a failed assertion, as GoogleTest runs TearDown in that
    // case too.
    void TearDown() override {
        ConfiguracaoServicoXmlDb() = antes;
        peer.Stop();
    }
    peers::LoopbackPeer peer{
        peers::TlsOptions{peers::SharedPki().ServerCert.string(), peers::SharedPki().ServerKey.string(), ""}};
    // The configuration found before the test, held until TearDown.
    ConfiguracaoXmlDb antes;

    // The operation element of the n-th request and its parameters' texts.
    static std::string Parametro(const peers::RecordedRequest& r, const std::string& nome) {
        // Looks the parameter up by namespace and not by the prefixes the client chose. The path
        // names ConsultaNotasDestinadas, so this works only for requests of that operation.
        xml::Document doc = xml::Document::Parse(r.Body);
        return doc.Value("/s:Envelope/s:Body/m:ConsultaNotasDestinadas/" + nome,
                         {{"s", "http://schemas.xmlsoap.org/soap/envelope/"}, {"m", "urn:U_QVX-IQVX"}});
    }
};

}  // namespace

TEST(RegistroIQVX, InterfaceAndTypesAsTheServiceDescribesThem) {
    RegistraIQVX();  // idempotent: the load did it
    // Lookup by GUID must lead to the same interface that carries the name and namespace checked
    // below.
    const net::InvokableInterface* i = net::FindInterfaceByGuid("{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Name, "IQVX");
    EXPECT_EQ(i->Namespace, "urn:U_QVX-IQVX");
    EXPECT_EQ(i->Encoding, "utf-8");
    EXPECT_EQ(i->SoapActionOf("XmlArmazenado"), "urn:U_QVX-IQVX#XmlArmazenado");
    // The counts are asserted before indexing, so a shorter list ends the test instead of reading
    // past its end. The fixed positions also pin the order of declaration.
    ASSERT_EQ(i->Methods.size(), 9u);
    EXPECT_EQ(i->Methods[7].Name, "XmlArmazenado");
    const net::InvokableMethod* c = i->FindMethod("ConsultaNotasDestinadas");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Params.size(), 6u);
    EXPECT_EQ(c->Params[4].Name, "limit");
    EXPECT_EQ(c->Params[4].Type, "integer");
    EXPECT_EQ(c->ReturnType, "NFeStructArray");
    const net::RemotableType* s = net::FindRemotable("NFeStruct");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Namespace, "urn:U_QVX");
    ASSERT_EQ(s->Properties.size(), 14u);
    EXPECT_EQ(s->Properties.front().Name, "chave");
    EXPECT_EQ(s->Properties.back().Name, "email");
    // The array type has to name its element type, which ties the return type of the query to the
    // struct checked above.
    EXPECT_EQ(net::FindRemotable("NFeStructArray")->ElementType, "NFeStruct");
}

// The period ends on the entry date and starts on the issue date. When the issue date is 0 it
// starts 15 days before entry: 5 March 2024 gives 19 February, as that year has a 29 February.
TEST(ArgumentosDaConsulta, PeriodOfTheInvoiceOrTheFifteenDaysBeforeEntryAndTheKeyOnlyWhenItIsOne) {
    const rtl::TDateTime emissao = rtl::EncodeDate(2024, 3, 1), entrada = rtl::EncodeDate(2024, 3, 5);
    struct Caso {
        const char* chave;
        rtl::TDateTime emissao, entrada;
        const char* inicial;
        const char* final_;
        std::string filtro;
    };
    // Only a key of exactly 44 digits becomes a filter. The 43 digits between spaces, the text
    // with quotes and the 44 digits followed by a letter all leave customwhere empty, while the
    // period is still filled in.
    const Caso casos[] = {
        {kChave, emissao, entrada, "01/03/2024", "05/03/2024", std::string(" chave like '") + kChave + "'"},
        {kChave, 0, entrada, "19/02/2024", "05/03/2024", std::string(" chave like '") + kChave + "'"},
        {"  3524031234567800019955001000001234100001234  ", emissao, entrada, "01/03/2024", "05/03/2024", ""},  // 43
        {"3524031234567800019955001000001234100001234' or '1'='1", emissao, entrada, "01/03/2024", "05/03/2024", ""},
        {"35240312345678000199550010000012341000012345X", emissao, entrada, "01/03/2024", "05/03/2024", ""},
    };
    for (const Caso& c : casos) {
        ConsultaChaveXmlDb a = ArgumentosConsultaChave(c.chave, c.emissao, c.entrada);
        EXPECT_EQ(a.datainicial, c.inicial) << c.chave;
        EXPECT_EQ(a.datafinal, c.final_) << c.chave;
        // The limit is 50 whether or not the key gives a filter.
        EXPECT_EQ(a.limit, 50);
        EXPECT_EQ(a.customwhere, c.filtro) << c.chave;
    }
}

// Follows one query in both directions: the arguments built from key and dates must reach the peer
// as named parameters, and the reply must come back as two structs.
TEST_F(ServicoXmlDb, ConsultaNotasDestinadasCrossesAsAnRpcCallAndItsArrayIsRead) {
    // The reply is queued before the call, which waits for it.
    peer.Enqueue({200, RespostaDuasNotas(), "text/xml"});
    IQVXRef servico = GetIQVX();
    NFeStructArray notas = ConsultaSituacaoChave(*servico, "GRUPO1", "12345678000199", kChave,
                                                 rtl::EncodeDate(2024, 3, 1), rtl::EncodeDate(2024, 3, 5));

    // Exactly one request also shows that the default mode does not fetch a WSDL first.
    ASSERT_EQ(peer.RequestCount(), 1u);
    peers::RecordedRequest r = peer.LastRequest();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/XmlDbWS.dll/soap/IQVX");
    // The quotes belong to the header value, as SOAP 1.1 puts the action in quotes.
    EXPECT_EQ(r.Header("SOAPAction"), "\"urn:U_QVX-IQVX#ConsultaNotasDestinadas\"");
    EXPECT_NE(r.Header("Content-Type").find("text/xml"), std::string::npos);
    EXPECT_EQ(Parametro(r, "grupo"), "GRUPO1");
    EXPECT_EQ(Parametro(r, "cnpj"), "12345678000199");
    EXPECT_EQ(Parametro(r, "datainicial"), "01/03/2024");
    EXPECT_EQ(Parametro(r, "datafinal"), "05/03/2024");
    EXPECT_EQ(Parametro(r, "limit"), "50");
    // The parameter is compared after XML parsing, so its quotes and spaces must survive the trip
    // unchanged.
    EXPECT_EQ(Parametro(r, "customwhere"), std::string(" chave like '") + kChave + "'");

    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[0].chave, kChave);
    EXPECT_EQ(notas[0].situacao, "AUTORIZADA");
    // The reply holds &amp; and accented letters, so this checks both entity decoding and UTF-8.
    EXPECT_EQ(notas[0].nomedestinatario, "Cooperativa Ação & Cia");
    EXPECT_EQ(notas[0].nnf, 1234);
    EXPECT_EQ(notas[0].codnf, -5);
    EXPECT_EQ(notas[0].eventos, 2);
    EXPECT_EQ(notas[0].email, "nfe@fornecedor.com.br");
    // The reply has no such element, and the field then reads as an empty string.
    EXPECT_EQ(notas[0].dtcancelamento, "");
    EXPECT_EQ(notas[1].chave, "99");
    EXPECT_EQ(notas[1].situacao, "CANCELADA");
    EXPECT_EQ(notas[1].nnf, 7);
}

// The three replies are used in the order queued, so the calls below must keep that order: empty
// array, stored flag, fault.
TEST_F(ServicoXmlDb, AnEmptyArrayAndXmlArmazenadoAndAFault) {
    peer.Enqueue({200,
                  Envelope("<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_QVX-IQVX\"><return "
                           "SOAP-ENC:arrayType=\"NS2:NFeStruct[0]\" xmlns:NS2=\"urn:U_QVX\"/>"
                           "</NS1:ConsultaNotasDestinadasResponse>"),
                  "text/xml"});
    peer.Enqueue({200,
                  Envelope("<NS1:XmlArmazenadoResponse xmlns:NS1=\"urn:U_QVX-IQVX\"><return "
                           "xsi:type=\"xsd:unsignedByte\">1</return></NS1:XmlArmazenadoResponse>"),
                  "text/xml"});
    // The fault arrives with HTTP status 500. It must still be parsed and raised as ESoapFault
    // with the server's text, not reported as a bare HTTP failure.
    peer.Enqueue({500,
                  Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Grupo "
                           "inexistente</faultstring></SOAP-ENV:Fault>"),
                  "text/xml"});
    IQVXRef servico = GetIQVX();
    EXPECT_TRUE(servico->ConsultaNotasDestinadas("G", "1", "19/02/2024", "05/03/2024", 50, "").empty());
    EXPECT_EQ(Parametro(peer.LastRequest(), "customwhere"), "");
    EXPECT_EQ(servico->XmlArmazenado("G", kChave), 1);
    EXPECT_EQ(peer.LastRequest().Header("SOAPAction"), "\"urn:U_QVX-IQVX#XmlArmazenado\"");
    try {
        servico->ConsultaNotasDestinadas("X", "1", "01/03/2024", "05/03/2024", 50, "");
        // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
        FAIL() << "the fault must surface";
    } catch (const net::ESoapFault& f) {
        EXPECT_EQ(f.Reason, "Grupo inexistente");
    }
}

// In WSDL mode the endpoint is taken from the port's address. The WSDL names a path under /outro,
// different from the default one, so the recorded paths show which address was used.
TEST_F(ServicoXmlDb, WsdlModeTakesTheAddressOfItsPortAndTheCallersTransportStaysUsable) {
    const std::string wsdl =
        "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
        "name=\"IQVXservice\"><service name=\"IQVXservice\"><port name=\"IQVXPort\" binding=\"IQVXbinding\">"
        "<soap:address location=\"" +
        peer.BaseUrl() + "/outro/soap/IQVX\"/></port></service></definitions>";
    // One script serves both steps: a GET receives the WSDL and any other method receives the SOAP
    // reply. It captures wsdl by reference, so the string must outlive the calls.
    peer.SetScript([&](const peers::RecordedRequest& r) {
        if (r.Method == "GET") return peers::Reply{200, wsdl, "text/xml"};
        return peers::Reply{200,
                            Envelope("<NS1:XmlArmazenadoResponse xmlns:NS1=\"urn:U_QVX-IQVX\"><return>0</return>"
                                     "</NS1:XmlArmazenadoResponse>"),
                            "text/xml"};
    });
    // The caller owns this transport and sets its CA bundle itself. It has to outlive the service
    // reference made from it.
    net::HttpRio rio;
    rio.Http().Tls.CaBundleFile = peers::SharedPki().CaCert.string();
    {
        // The inner block releases the service reference before the transport is inspected, so the
        // checks after it show that rio outlives the proxy and keeps its WSDL location and
        // endpoint.
        IQVXRef servico = GetIQVX(true, "", &rio);
        EXPECT_EQ(servico->XmlArmazenado("G", kChave), 0);
        EXPECT_EQ(servico->XmlArmazenado("G", kChave), 0);
    }
    std::vector<peers::RecordedRequest> rs = peer.Requests();
    ASSERT_EQ(rs.size(), 3u);  // the WSDL once, then the two calls
    EXPECT_EQ(rs[0].Path, "/XmlDbWS.dll/wsdl/IQVX");
    EXPECT_EQ(rs[1].Path, "/outro/soap/IQVX");
    EXPECT_EQ(rio.WSDLLocation, peer.BaseUrl() + "/XmlDbWS.dll/wsdl/IQVX");
    EXPECT_EQ(rio.Endpoint(), peer.BaseUrl() + "/outro/soap/IQVX");
}

// Three ways to fail before any request is recorded: no host configured, a plain HTTP address, and
// a CA bundle that does not verify the peer's certificate.
TEST_F(ServicoXmlDb, AnUnsetPlainOrUntrustedEndpointSendsNothing) {
    ConfiguracaoServicoXmlDb().Host.clear();
    EXPECT_THROW(GetIQVX()->XmlArmazenado("G", kChave), net::ENetError);
    std::string plano = peer.BaseUrl();
    // Replaces the five letters of "https" with "http" and keeps host and port, so only the scheme
    // differs.
    plano.replace(0, 5, "http");
    EXPECT_THROW(GetIQVX(false, plano + "/XmlDbWS.dll/soap/IQVX")->XmlArmazenado("G", kChave), net::ENetError);
    // The host is valid again here, so the failure comes from the TLS handshake and is a transport
    // error, unlike the two refusals above.
    ConfiguracaoServicoXmlDb() = {peer.BaseUrl(), peers::SharedPki().RogueCaCert.string()};
    EXPECT_THROW(GetIQVX()->XmlArmazenado("G", kChave), net::ETransportError);
    // Checked once at the end, so it covers all three attempts.
    EXPECT_EQ(peer.RequestCount(), 0u);
}
