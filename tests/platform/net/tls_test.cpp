// TLS against loopback HTTPS peers with the generated test PKI: server
// verification always on, client certificates in every accepted form.
#include <gtest/gtest.h>

#include "platform/net/http.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

using namespace net;
using peers::LoopbackPeer;
using peers::ReadFileText;
using peers::Reply;

namespace {

peers::TlsOptions ServerOnly() {
    const auto& pki = peers::SharedPki();
    return {pki.ServerCert.string(), pki.ServerKey.string(), ""};
}

peers::TlsOptions WithClientCheck() {
    const auto& pki = peers::SharedPki();
    return {pki.ServerCert.string(), pki.ServerKey.string(), pki.CaCert.string()};
}

TransportErrorKind KindOf(HttpClient& http, const std::string& url) {
    try {
        http.Get(url);
    } catch (const ETransportError& e) {
        return e.Kind;
    }
    return TransportErrorKind::Other;
}

}  // namespace

TEST(Tls, TrustedServerAnswers) {
    LoopbackPeer peer(ServerOnly());
    peer.Enqueue(Reply{200, "secure"});
    peer.Start();
    HttpClient http;
    http.Tls.CaBundleFile = peers::SharedPki().CaCert.string();
    EXPECT_EQ(http.Get(peer.BaseUrl() + "/status").Body, "secure");

    HttpClient fromText;  // the CA given as PEM text
    fromText.Tls.CaBundlePem = ReadFileText(peers::SharedPki().CaCert);
    EXPECT_EQ(fromText.Get(peer.BaseUrl() + "/status").Status, 200);
}

TEST(Tls, UntrustedServerIsRefused) {
    const auto& pki = peers::SharedPki();
    LoopbackPeer rogue(peers::TlsOptions{pki.RogueServerCert.string(), pki.RogueServerKey.string(), ""});
    rogue.Start();
    HttpClient http;
    http.Tls.CaBundleFile = pki.CaCert.string();
    try {
        http.Get(rogue.BaseUrl() + "/status");
        FAIL() << "an untrusted server was accepted";
    } catch (const ETransportError& e) {
        EXPECT_EQ(e.Kind, TransportErrorKind::Tls) << e.Message;
        EXPECT_FALSE(e.RequestSent);  // refused in the handshake: nothing of the request left
    }
    HttpClient systemCas;  // the test CA is in no system bundle either
    LoopbackPeer peer(ServerOnly());
    peer.Start();
    EXPECT_EQ(KindOf(systemCas, peer.BaseUrl() + "/status"), TransportErrorKind::Tls);
    EXPECT_EQ(rogue.RequestCount() + peer.RequestCount(), 0u);
}

TEST(Tls, ClientCertificateIsAcceptedInEveryForm) {
    const auto& pki = peers::SharedPki();
    LoopbackPeer peer(WithClientCheck());
    peer.Start();
    struct Case {
        const char* name;
        ClientCertificate cert;
    } cases[] = {
        {"PEM files", ClientCertificate::FromPemFiles(pki.ClientCert.string(), pki.ClientKey.string())},
        {"PEM files, encrypted key",
         ClientCertificate::FromPemFiles(pki.ClientCert.string(), pki.ClientKeyEncrypted.string(), pki.KeyPassword)},
        {"PEM contents", ClientCertificate::FromPem(ReadFileText(pki.ClientCert), ReadFileText(pki.ClientKey))},
        {"PEM contents, encrypted key",
         ClientCertificate::FromPem(ReadFileText(pki.ClientCert), ReadFileText(pki.ClientKeyEncrypted), pki.KeyPassword)},
        {"PKCS#12 file", ClientCertificate::FromPkcs12File(pki.ClientP12.string(), pki.P12Password)},
        {"PKCS#12 contents", ClientCertificate::FromPkcs12(ReadFileText(pki.ClientP12), pki.P12Password)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient http;
        http.Tls.CaBundleFile = pki.CaCert.string();
        http.Tls.Client = c.cert;
        size_t before = peer.RequestCount();
        EXPECT_EQ(http.Get(peer.BaseUrl() + "/cob").Status, 200);
        ASSERT_EQ(peer.RequestCount(), before + 1);
        EXPECT_NE(peer.LastRequest().ClientCertificateSubject.find("CN=Korva Test Client"), std::string::npos);
    }
}

TEST(Tls, ClientCertificateIsRefused) {
    const auto& pki = peers::SharedPki();
    LoopbackPeer peer(WithClientCheck());
    peer.Start();
    struct Case {
        const char* name;
        ClientCertificate cert;
    } cases[] = {
        {"none", ClientCertificate{}},
        {"issued by another CA", ClientCertificate::FromPemFiles(pki.RogueClientCert.string(), pki.RogueClientKey.string())},
        {"wrong PKCS#12 password", ClientCertificate::FromPkcs12File(pki.ClientP12.string(), "not-the-password")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient http;
        http.Tls.CaBundleFile = pki.CaCert.string();
        http.Tls.Client = c.cert;
        try {
            http.Get(peer.BaseUrl() + "/cob");
            ADD_FAILURE() << "accepted";
        } catch (const ETransportError& e) {
            EXPECT_EQ(e.Kind, TransportErrorKind::Tls) << e.Message;
            EXPECT_EQ(e.Message.find("not-the-password"), std::string::npos);
            EXPECT_FALSE(e.RequestSent) << e.Message;
        }
    }
    EXPECT_EQ(peer.RequestCount(), 0u);
}
