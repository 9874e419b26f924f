// The PIX client against a loopback HTTPS peer that plays the Itaú PSP in
// production: mutual TLS, a token endpoint and /loc.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <functional>
#include <filesystem>
#include <regex>

#include "banking/pix/pixBoleto.h"
#include "banking/pix/pixPSP.h"
#include "banking/slip/gbCobranca.h"
#include "platform/rtl/clock.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

using namespace pix;

namespace {

const char* kChave = "123e4567-e12b-12d1-a456-426655440000";
const char* kApi = "/pix_recebimentos/v2";

// Fixture shared by the production tests. Each test gets a fresh peer, clock and token counter,
// while the host table returned by HostsPix() outlives the test and has to be put back. Replies
// queued with Enqueue are served before the script is asked, so a test can make the next request
// fail and let later ones fall through to Responder.
class PixPsp : public ::testing::Test {
protected:
    // The third path is the CA for client certificates. With it the peer sees a certificate
    // subject on the requests, which the tests check; the sandbox tests leave it empty.
    PixPsp()
        : peer_(peers::TlsOptions{peers::SharedPki().ServerCert.string(), peers::SharedPki().ServerKey.string(),
                                  peers::SharedPki().CaCert.string()}),
          scoped_(clock_) {}

    void SetUp() override {
        peer_.SetScript([this](const peers::RecordedRequest& r) { return Responder(r); });
        peer_.Start();
        // The copy must be taken before the assignments below, otherwise TearDown would restore
        // the address of a stopped peer and later tests in the process would use it.
        saved_ = HostsPix();
        HostsPix().ItauTokenHost = peer_.BaseUrl();
        HostsPix().ItauApiHost = peer_.BaseUrl();
        HostsPix().ItauPortalHost = peer_.BaseUrl();
        HostsPix().CaBundleFile = peers::SharedPki().CaCert.string();
    }
    void TearDown() override {
        peer_.Stop();
        HostsPix() = saved_;
    }

    // Default script of the peer. Tokens are numbered from tok-1, so the bearer on a later request
    // tells which token request it came from. A path or method that matches none of the routes
    // gets a 404, so a wrong URL shows up as a failed call.
    peers::Reply Responder(const peers::RecordedRequest& r) {
        if (r.Path == "/as/token.oauth2")
            return {200, R"({"access_token":"tok-)" + std::to_string(++tokens_) + R"(","expires_in":300})",
                    "application/json"};
        if (r.Method == "POST" && r.Path == std::string(kApi) + "/loc")
            return {201, R"({"id":7001,"location":"pix.example.com/qr/v2/7001","tipoCob":"cob"})",
                    "application/json"};
        if (r.Method == "GET" && r.Path == std::string(kApi) + "/loc/123")
            return {200, R"({"id":123,"location":"pix.example.com/qr/v2/123","txid":"TX123"})", "application/json"};
        return {404, "sem rota", "text/plain"};
    }

    // Settings for production: Ambiente 1 makes the client use the /pix_recebimentos/v2 path and
    // present its certificate, while the sandbox test below passes 0.
    TConfiguracaoPix Config() const {
        TConfiguracaoPix c;
        c.ChavePIX = kChave;
        c.RecebedorNome = "Comércio Exemplo";
        c.RecebedorCidade = "Belo Horizonte";
        c.RecebedorCEP = "30130-000";
        c.RecebedorUF = "MG";
        c.Ambiente = 1;
        c.TimeOut = 90000;
        c.CodigoBanco = 341;
        c.ClientID = "client-abc";
        // The ampersand and the space make form encoding visible: the token body has to carry
        // s3cr%26t+value. Unencoded, the ampersand would end the client_secret field early.
        c.ClientSecret = "s3cr&t value";
        c.ArqCertificado = peers::SharedPki().ClientCert.string();
        c.ArqChavePrivada = peers::SharedPki().ClientKey.string();
        return c;
    }

    // Writes the same settings into the slip's own fields. TXID, idLocation, Location and the
    // amounts are left alone, so calling it again resets the bank code and Gerar but keeps any
    // stored charge data.
    void Preencher(gbCobranca::TgbTitulo& t) const {
        TConfiguracaoPix c = Config();
        auto& e = t.EmissaoQrCode;
        e.Gerar = 1;
        e.ChavePIX = c.ChavePIX;
        e.RecebedorNome = c.RecebedorNome;
        e.RecebedorCidade = c.RecebedorCidade;
        e.RecebedorCEP = c.RecebedorCEP;
        e.RecebedorUF = c.RecebedorUF;
        e.Ambiente = 1;
        e.TimeOut = 90000;
        e.CodigoBanco = 341;
        e.ClientID = c.ClientID;
        e.ClientSecret = c.ClientSecret;
        e.ArqCertificado = c.ArqCertificado;
        e.ArqChavePrivada = c.ArqChavePrivada;
    }

    // A client and PSP configured as the slip functions configure them.
    struct Par {
        TPixCDLoc cliente;
        TPixCDPSPItau psp;
    };
    // The pair lives on the heap so client and PSP keep their addresses when the pair is returned
    // to the test.
    std::unique_ptr<Par> NovoPar() {
        auto p = std::make_unique<Par>();
        // EXPECT is used because a gtest ASSERT contains a plain return and does not compile in a
        // function that returns a value.
        EXPECT_TRUE(ConfigurarPSPLocation(p->cliente, p->psp, Config()));
        return p;
    }

    peers::LoopbackPeer peer_;
    rtl::TestClock clock_;
    // Declared after clock_, so it is built from a finished clock and destroyed before it.
    // Swapping the two members would break both.
    rtl::ScopedClock scoped_;
    TConfiguracaoHostsPix saved_;
    // Counts tokens handed out by Responder; a token reply queued with Enqueue does not raise it.
    // It is atomic so the test body can read it while the peer's script increments it.
    std::atomic<int> tokens_{0};
};

// Follows a receivable through two issues. The first has no stored location and costs a token
// request plus a POST; the second carries the stored id and URL and must cost nothing.
TEST_F(PixPsp, FirstIssueCreatesLocationWithOneTokenAndOnePostThenReusesIt) {
    gbCobranca::TgbTitulo t;
    Preencher(t);
    gbCobranca::TQrCodePIX q = t.GerarLocationPix();

    auto reqs = peer_.Requests();
    // ASSERT stops the test here, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(reqs.size(), 2u);
    const auto& tok = reqs[0];
    EXPECT_EQ(tok.Method, "POST");
    EXPECT_EQ(tok.Path, "/as/token.oauth2");
    EXPECT_EQ(tok.Body, "grant_type=client_credentials&client_id=client-abc&client_secret=s3cr%26t+value");
    EXPECT_EQ(tok.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The credentials travel in the form body, so the token request must not also carry an
    // Authorization header.
    EXPECT_FALSE(tok.HasHeader("Authorization"));
    EXPECT_FALSE(tok.ClientCertificateSubject.empty());

    const auto& loc = reqs[1];
    EXPECT_EQ(loc.Method, "POST");
    EXPECT_EQ(loc.Path, std::string(kApi) + "/loc");
    // The comparison is on the exact text, including the spaces around the colon. The slip has no
    // TXID here, so no txid member is sent.
    EXPECT_EQ(loc.Body, R"({"tipoCob" : "cob"})");
    EXPECT_EQ(loc.Header("Content-Type"), "application/json");
    EXPECT_EQ(loc.Header("Authorization"), "Bearer tok-1");
    EXPECT_TRUE(std::regex_match(loc.Header("x-correlationID"),
                                 std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")));
    // The correlation id is made anew for each request, not once per client.
    EXPECT_NE(loc.Header("x-correlationID"), tok.Header("x-correlationID"));
    EXPECT_FALSE(loc.HasHeader("x-sandbox-token"));  // production
    EXPECT_FALSE(loc.ClientCertificateSubject.empty());

    EXPECT_EQ(q.idLocation, "7001");
    EXPECT_EQ(q.Location, "pix.example.com/qr/v2/7001");
    // The answer of the creation has no txid, and the result reports that as empty text instead of
    // inventing one.
    EXPECT_EQ(q.IdTX, "");
    // The payload is made of two-digit tag, two-digit length and value. 0014 announces the 14
    // characters of br.gov.bcb.pix, and 2526 announces the 26 characters of
    // pix.example.com/qr/v2/7001.
    EXPECT_NE(q.QrCode.find("0014br.gov.bcb.pix2526pix.example.com/qr/v2/7001"), std::string::npos);
    // The result is both returned and kept in the slip, and the two must agree.
    EXPECT_EQ(t.QRCodePix.QrCode, q.QrCode);

    // The next issue of the same receivable rebuilds the same payload locally.
    gbCobranca::TgbTitulo again;
    Preencher(again);
    // Both the id and the URL are needed for reuse: the payload is built from the URL, while the
    // id is just handed back in the result.
    again.EmissaoQrCode.idLocation = q.idLocation;
    again.EmissaoQrCode.Location = q.Location;
    again.EmissaoQrCode.TXID = q.IdTX;
    gbCobranca::TQrCodePIX q2 = again.GerarLocationPix();
    EXPECT_EQ(peer_.RequestCount(), 2u);
    EXPECT_EQ(q2.QrCode, q.QrCode);
    EXPECT_EQ(q2.idLocation, "7001");

    // A stored id without its URL gives nothing, and creates nothing.
    again.EmissaoQrCode.Location.clear();
    EXPECT_TRUE(again.GerarLocationPix().QrCode.empty());
    EXPECT_EQ(peer_.RequestCount(), 2u);
}

// Covers three reasons for staying off the network: a bank code other than 341, Gerar set to 0,
// and a query with an empty location id. The request count is checked once at the end and
// therefore covers all three.
TEST_F(PixPsp, OtherBanksAndSlipsWithoutPixMakeNoRequest) {
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.CodigoBanco = 237;
    gbCobranca::TQrCodePIX q = t.GerarLocationPix();
    EXPECT_TRUE(q.QrCode.empty());
    EXPECT_TRUE(q.idLocation.empty());

    Preencher(t);
    t.EmissaoQrCode.Gerar = 0;
    // Old text is planted so the next check proves that a slip without PIX does not hand back an
    // earlier code.
    t.QRCodePix.QrCode = "antigo";
    EXPECT_TRUE(t.GerarLocationPix().QrCode.empty());

    // Refilling sets Gerar back to 1, so the empty id is the sole reason for the query below to do
    // nothing.
    Preencher(t);
    t.EmissaoQrCode.idLocation = "";
    EXPECT_NO_THROW(t.ConsultarLocation());
    EXPECT_TRUE(t.QRCodePix.QrCode.empty());
    EXPECT_EQ(peer_.RequestCount(), 0u);
}

// A query needs just the location id. URL and txid come from the answer, and the result is read
// from QRCodePix, where the call leaves it.
TEST_F(PixPsp, QueryOfLocationBuildsPayloadFromAnswer) {
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.idLocation = "123";
    t.ConsultarLocation();
    // One request for the token and one for the GET.
    ASSERT_EQ(peer_.RequestCount(), 2u);
    EXPECT_EQ(peer_.LastRequest().Path, std::string(kApi) + "/loc/123");
    EXPECT_EQ(t.QRCodePix.idLocation, "123");
    EXPECT_EQ(t.QRCodePix.IdTX, "TX123");
    EXPECT_NE(t.QRCodePix.QrCode.find("pix.example.com/qr/v2/123"), std::string::npos);
}

// The key is checked before authentication, so a malformed one raises with the key in the message
// and the peer sees no request at all.
TEST_F(PixPsp, InvalidKeyIsRefused) {
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.ChavePIX = "nao-e-chave";
    try {
        t.GerarLocationPix();
        // FAIL returns from the test and does not throw by default, so the catch below cannot
        // swallow it.
        FAIL() << "no exception";
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(e.Message, "Chave Inválida: nao-e-chave");
    }
    EXPECT_EQ(peer_.RequestCount(), 0u);
}

// A refused creation is reported through a false result and Problema, not by an exception. The
// cases show where Problema is filled from: a JSON problem body supplies title and detail, while
// for other bodies the HTTP reason phrase becomes the title and the raw body the detail.
TEST_F(PixPsp, RefusedCreationGivesNoQrCodeAndAProblem) {
    struct Caso {
        peers::Reply resposta;
        int status;
        std::string title, detail;
    } casos[] = {
        {{400, R"({"type":"https://pix.bcb.gov.br/api/v2/error/LocOperacaoInvalida","title":"Operação inválida",)"
               R"("status":400,"detail":"tipoCob inválido"})", "application/json"},
         400, "Operação inválida", "tipoCob inválido"},
        {{500, "falha interna", "text/plain"}, 500, "Internal Server Error", "falha interna"},
        {{200, R"({"id":1})", "application/json"}, 200, "OK", R"({"id":1})"},
    };
    for (const Caso& c : casos) {
        // A new pair for each case keeps Problema and CopiaECola of the previous one out of the
        // checks.
        auto par = NovoPar();
        // The token is fetched first so that the queued reply goes to the creation. Without this
        // line the token request would consume it.
        par->psp.VerificarAutenticacao();
        peer_.Enqueue(c.resposta);
        EXPECT_FALSE(par->psp.epLoc().CriarLocation("TX"));
        EXPECT_EQ(par->psp.epLoc().Problema.status, c.status);
        EXPECT_EQ(par->psp.epLoc().Problema.title, c.title);
        EXPECT_EQ(par->psp.epLoc().Problema.detail, c.detail);
        EXPECT_TRUE(par->psp.epLoc().CopiaECola.empty());
    }
    // Through the slip: a refused creation leaves the slip without a QR code.
    peer_.SetScript([this](const peers::RecordedRequest& r) {
        if (r.Path == "/as/token.oauth2") return Responder(r);
        // A lambda deduces one return type from its returns, so the reply is constructed by name;
        // a bare braced list would not compile here.
        return peers::Reply(503, R"({"title":"Indisponível","status":503,"detail":"manutenção"})",
                            "application/json");
    });
    gbCobranca::TgbTitulo t;
    Preencher(t);
    gbCobranca::TQrCodePIX q = t.GerarLocationPix();
    EXPECT_TRUE(q.QrCode.empty());
    EXPECT_TRUE(q.idLocation.empty());
}

// Unlike a refused creation, a refused token raises. The first case is an HTTP error, whose
// message names method and URL; the second is a 200 whose token is blank.
TEST_F(PixPsp, RefusedTokenRaises) {
    peer_.Enqueue({401, R"({"error":"invalid_client"})", "application/json"});
    gbCobranca::TgbTitulo t;
    Preencher(t);
    try {
        t.GerarLocationPix();
        FAIL() << "no exception";
    } catch (const EACBrPixHttpException& e) {
        EXPECT_EQ(e.Message, "Erro HTTP: 401, Metodo: POST, URL: " + peer_.BaseUrl() + "/as/token.oauth2");
    }
    // Nothing was stored by the failed attempt, so the next call asks for a token again and
    // receives this reply. Two spaces count as no token.
    peer_.Enqueue({200, R"({"access_token":"  ","expires_in":300})", "application/json"});
    try {
        t.GerarLocationPix();
        FAIL() << "no exception";
    } catch (const EACBrPixHttpException& e) {
        EXPECT_EQ(e.Message, "Erro de Autenticação");
    }
}

// A 401 on an ordinary call drops the token but does not repeat the call. The five requests are
// token, POST, POST answered 401, token, GET.
TEST_F(PixPsp, A401ForcesANewTokenOnTheNextCall) {
    auto par = NovoPar();
    ASSERT_TRUE(par->psp.epLoc().CriarLocation());
    EXPECT_TRUE(par->psp.Autenticado());
    ASSERT_EQ(tokens_.load(), 1);

    peer_.Enqueue({401, R"({"title":"Unauthorized","status":401,"detail":"token expirado"})", "application/json"});
    EXPECT_FALSE(par->psp.epLoc().CriarLocation());
    EXPECT_FALSE(par->psp.Autenticado());
    // Still one token: the client does not renew within the failed call but waits for the next
    // one.
    EXPECT_EQ(tokens_.load(), 1);

    ASSERT_TRUE(par->psp.epLoc().ConsultarLocation("123"));
    auto reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[3].Path, "/as/token.oauth2");
    EXPECT_EQ(reqs[4].Header("Authorization"), "Bearer tok-2");
}

// Time moves only through clock_, so the boundary can be tested to the second. The five requests
// are token, GET, GET at 300 seconds, token at 301 seconds, GET.
TEST_F(PixPsp, ExpiredTokenIsRenewedFirst) {
    auto par = NovoPar();
    ASSERT_TRUE(par->psp.epLoc().ConsultarLocation("123"));
    // The clock starts at 10:00:00 and the peer grants 300 seconds, so validity ends at 10:05:00
    // with no safety margin taken off.
    EXPECT_DOUBLE_EQ(par->psp.ValidadeToken(), rtl::EncodeDateTime(2024, 1, 15, 10, 5, 0, 0));

    clock_.AdvanceSeconds(300);  // exactly at the end of the validity: still valid
    ASSERT_TRUE(par->psp.epLoc().ConsultarLocation("123"));
    EXPECT_EQ(tokens_.load(), 1);

    clock_.AdvanceSeconds(1);
    ASSERT_TRUE(par->psp.epLoc().ConsultarLocation("123"));
    auto reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[3].Path, "/as/token.oauth2");
    EXPECT_EQ(reqs[4].Header("Authorization"), "Bearer tok-2");

    // An empty id is turned down before anything is sent, so the count stays at five.
    EXPECT_FALSE(par->psp.epLoc().ConsultarLocation(""));
    EXPECT_EQ(peer_.RequestCount(), 5u);
}

// Checks which redirects are followed and what each hop carries. Request indexes run on through
// the test, with the token as request 0.
TEST_F(PixPsp, RedirectsStayOnTheSameOriginOverHttps) {
    auto par = NovoPar();
    // Uses up the token request now, so the first queued redirect answers the creation.
    par->psp.VerificarAutenticacao();
    // Same scheme and port as the peer but another host name, which is enough to make it a
    // different origin.
    const std::string outro = "https://localhost:" + std::to_string(peer_.Port());

    // Same origin: a 302 to a POST goes on as GET and keeps the bearer.
    // (the query answers 200, so the creation, which wants 201, fails)
    peer_.Enqueue({302, "", "text/plain", {{"Location", std::string(kApi) + "/loc/123"}}});
    EXPECT_FALSE(par->psp.epLoc().CriarLocation());
    EXPECT_EQ(par->psp.epLoc().Problema.status, 200);
    auto reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[2].Method, "GET");
    EXPECT_EQ(reqs[2].Path, std::string(kApi) + "/loc/123");
    EXPECT_EQ(reqs[2].Header("Authorization"), "Bearer tok-1");

    // A 307 keeps method and body.
    peer_.Enqueue({307, "", "text/plain", {{"Location", peer_.BaseUrl() + kApi + "/loc"}}});
    EXPECT_TRUE(par->psp.epLoc().CriarLocation());
    reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[4].Method, "POST");
    EXPECT_EQ(reqs[4].Body, R"({"tipoCob" : "cob"})");

    // Another host or plain HTTP: not followed, the answer is a failure.
    for (const std::string& destino : {outro + "/roubo", "http://127.0.0.1:" + std::to_string(peer_.Port()) + "/roubo"}) {
        size_t antes = peer_.RequestCount();
        peer_.Enqueue({307, "", "text/plain", {{"Location", destino}}});
        EXPECT_FALSE(par->psp.epLoc().CriarLocation());
        EXPECT_EQ(par->psp.epLoc().Problema.status, 307);
        // Exactly one more request, the creation itself, so no hop was made.
        EXPECT_EQ(peer_.RequestCount(), antes + 1) << destino;
    }

    // The twelfth consecutive redirection is not followed.
    size_t antes = peer_.RequestCount();
    // The first POST and eleven followed hops use up the twelve replies. One more hop would get
    // the script's 201 and turn the creation into a success, so both checks below would notice a
    // changed limit.
    for (int i = 0; i < 12; ++i) peer_.Enqueue({307, "", "text/plain", {{"Location", peer_.BaseUrl() + kApi + "/loc"}}});
    EXPECT_FALSE(par->psp.epLoc().CriarLocation());
    EXPECT_EQ(peer_.RequestCount(), antes + 12);
}

// Runs a success and a failure with logging on, then searches the text for the token and the
// secret. The searches for expected entries matter as well: without them an empty log would pass.
TEST_F(PixPsp, LogHoldsNoTokenNorSecret) {
    // The generated id in the name keeps runs from sharing a log file.
    std::filesystem::path arq = std::filesystem::temp_directory_path() / ("pix_log_" + NovoTxId() + ".txt");
    {
        auto par = NovoPar();
        par->cliente.ArqLOG = arq.string();
        par->cliente.NivelLog = 4;
        ASSERT_TRUE(par->psp.epLoc().CriarLocation("TXLOG"));
        // The reply repeats the bearer in its body, so the token could reach the log through the
        // response as well as through the request header.
        peer_.Enqueue({401, "tok-1 recusado", "text/plain"});
        EXPECT_FALSE(par->psp.epLoc().ConsultarLocation("123"));
    }
    // Read after the block has ended and the client that writes the log is destroyed.
    std::string log = peers::ReadFileText(arq);
    std::filesystem::remove(arq);
    EXPECT_NE(log.find("CriarLocation( TXLOG )"), std::string::npos);
    EXPECT_NE(log.find("AcessarEndPoint( POST, /loc )"), std::string::npos);
    EXPECT_EQ(log.find("tok-1"), std::string::npos);
    // The prefix s3cr is the same in the raw and the form-encoded secret, so one search covers
    // both.
    EXPECT_EQ(log.find("s3cr"), std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d\d\d - )")));
}

// An active charge is reused from the slip's stored data after one status query; a finished one is
// replaced under a new txid. The first call makes two requests, and the second makes three: token,
// GET and PUT.
TEST_F(PixPsp, ImmediateChargeIsReusedWhileActive) {
    std::string statusCob = "ATIVA";
    // statusCob is captured by reference, so changing the variable later changes the answer
    // without installing a new script.
    peer_.SetScript([&](const peers::RecordedRequest& r) {
        if (r.Path == "/as/token.oauth2") return Responder(r);
        if (r.Method == "GET") return peers::Reply(200, R"({"status":")" + statusCob + R"("})", "application/json");
        return peers::Reply(201, R"({"loc":{"id":55,"location":"pix.example.com/qr/v2/cob55"},"pixCopiaECola":" 000201COPIA "})",
                            "application/json");
    });
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.TXID = "TXANTIGO";
    t.EmissaoQrCode.idLocation = "54";
    t.EmissaoQrCode.Location = "pix.example.com/qr/v2/cob54";
    t.EmissaoQrCode.TempoExpiracao = 172800;
    t.EmissaoQrCode.ValorOriginal = 10;
    gbCobranca::TQrCodePIX q = t.GerarCobrancaImediataPix();
    ASSERT_EQ(peer_.RequestCount(), 2u);
    EXPECT_EQ(peer_.LastRequest().Path, std::string(kApi) + "/cob/TXANTIGO");
    EXPECT_EQ(q.IdTX, "TXANTIGO");
    // The id comes from the slip: the status answer holds no location.
    EXPECT_EQ(q.idLocation, "54");
    // Tag 05, length 08 and the eight letters of TXANTIGO: the reused txid is written into the
    // rebuilt payload.
    EXPECT_NE(q.QrCode.find("0508TXANTIGO"), std::string::npos);

    statusCob = "CONCLUIDA";
    t.EmissaoQrCode.TXID = "TXANTIGO";
    q = t.GerarCobrancaImediataPix();
    auto reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[4].Method, "PUT");
    // The replacement gets a generated txid of 32 upper-case hexadecimal digits; the old one is
    // not used again.
    EXPECT_TRUE(std::regex_match(reqs[4].Path, std::regex(std::string(kApi) + "/cob/[0-9A-F]{32}")));
    // The amount 10 is sent as text with two decimals and a point, and the expiry of 172800
    // seconds as a number.
    EXPECT_EQ(reqs[4].Body, R"({"calendario":{"expiracao":172800},"valor":{"original":"10.00","modalidadeAlteracao":0},"chave":")" +
                                std::string(kChave) + R"("})");
    // The answer supplies a ready payload, which is used as it is apart from the blanks around it.
    EXPECT_EQ(q.QrCode, "000201COPIA");
    EXPECT_EQ(q.idLocation, "55");
    // The returned txid must be the one in the PUT path, since it is what a later status query
    // will be addressed with.
    EXPECT_EQ(reqs[4].Path, std::string(kApi) + "/cob/" + q.IdTX);
}

// A stored due-date charge is cancelled by PATCH before a new one is created by PUT. The 404 to
// the PATCH must not stop the PUT, or the slip would be left without a code.
TEST_F(PixPsp, DueDateChargeIsCreatedEvenWhenCancellingTheOldOneFails) {
    peer_.SetScript([&](const peers::RecordedRequest& r) {
        if (r.Path == "/as/token.oauth2") return Responder(r);
        if (r.Method == "PATCH") return peers::Reply(404, "", "text/plain");
        // There is no ready payload in this answer, so the code has to be built from the location
        // URL.
        return peers::Reply(201, R"({"loc":{"id":77,"location":"pix.example.com/qr/v2/cobv77"}})", "application/json");
    });
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.TXID = "TXVELHO";
    t.EmissaoQrCode.Vencimento = rtl::EncodeDate(2024, 2, 1);
    t.EmissaoQrCode.ValorOriginal = 50;
    gbCobranca::TQrCodePIX q = t.GerarCobrancaPix();
    auto reqs = peer_.Requests();
    ASSERT_EQ(reqs.size(), 4u);  // two tokens: one per operation
    EXPECT_EQ(reqs[1].Method, "PATCH");
    EXPECT_EQ(reqs[1].Path, std::string(kApi) + "/cobv/TXVELHO");
    EXPECT_EQ(reqs[1].Body, R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})");
    EXPECT_EQ(reqs[2].Path, "/as/token.oauth2");
    EXPECT_EQ(reqs[3].Method, "PUT");
    EXPECT_EQ(q.idLocation, "77");
    EXPECT_NE(q.IdTX, "TXVELHO");
    EXPECT_EQ(reqs[3].Path, std::string(kApi) + "/cobv/" + q.IdTX);
    EXPECT_NE(q.QrCode.find("pix.example.com/qr/v2/cobv77"), std::string::npos);
}

// Goes from location to charge to payment: the query of location 123 yields TX123, and the query
// of that txid yields the payment. With a token for each step that makes four requests.
TEST_F(PixPsp, PaymentStateOfTheChargeBehindALocation) {
    peer_.SetScript([this](const peers::RecordedRequest& r) {
        if (r.Path == std::string(kApi) + "/cob/TX123")
            return peers::Reply(200,
                                R"({"status":"CONCLUIDA","txid":"TX123","pix":[{"endToEndId":"E1","valor":"10.50",)"
                                R"("horario":"2024-01-15T11:30:05.00Z"}]})",
                                "application/json");
        // The token and location routes stay with the default responder; just the charge route is
        // added.
        return Responder(r);
    });
    gbCobranca::TgbTitulo t;
    Preencher(t);
    t.EmissaoQrCode.idLocation = "123";
    auto c = t.ConsultarCobrancaImediataTXId();
    ASSERT_EQ(peer_.RequestCount(), 4u);
    EXPECT_EQ(c->QrCodePIX.idLocation, "123");
    // ConsultaJson holds the bare txid that was queried, whereas RetornoJson below holds the JSON
    // answer.
    EXPECT_EQ(c->ConsultaJson, "TX123");
    EXPECT_EQ(c->DadosPagamento.Status, 2);
    EXPECT_EQ(c->DadosPagamento.endToEndId, "E1");
    EXPECT_DOUBLE_EQ(c->DadosPagamento.Valor, 10.5);
    // The hour in the answer ends in Z and is kept at 11:30:05 without conversion to local time.
    // The tolerance absorbs rounding in the floating-point date.
    EXPECT_NEAR(c->DadosPagamento.DataHora, rtl::EncodeDateTime(2024, 1, 15, 11, 30, 5, 0), 1e-8);
    EXPECT_EQ(net::JsonString(net::ParseJson(c->RetornoJson), "txid"), "TX123");

    // A PSP that fails the query: no exception, the result as far as it got.
    peer_.SetScript([](const peers::RecordedRequest&) { return peers::Reply(500, "x"); });
    auto vazio = t.ConsultarCobrancaImediataTXId();
    EXPECT_TRUE(vazio->QrCodePIX.QrCode.empty());
    EXPECT_EQ(vazio->DadosPagamento.Status, 0);
}

// Sandbox variant, outside the fixture because it needs a peer that does not ask for a client
// certificate. Certificate files are configured all the same, so the empty subjects below show
// that the client leaves them out by environment.
TEST(PixPspSandbox, SandboxSendsTokenHeaderAndNoCertificate) {
    peers::LoopbackPeer peer(peers::TlsOptions{peers::SharedPki().ServerCert.string(),
                                               peers::SharedPki().ServerKey.string(), ""});
    peer.SetScript([](const peers::RecordedRequest& r) {
        if (r.Path == "/api/jwt") return peers::Reply(200, R"({"access_token":"sbx","expires_in":60})", "application/json");
        return peers::Reply(201, R"({"id":5,"location":"sandbox/loc/5"})", "application/json");
    });
    peer.Start();
    TConfiguracaoHostsPix saved = HostsPix();
    // The portal host alone is redirected to the peer; token and API calls both go there in the
    // sandbox.
    HostsPix().ItauPortalHost = peer.BaseUrl();
    HostsPix().CaBundleFile = peers::SharedPki().CaCert.string();
    TPixCDLoc c;
    TPixCDPSPItau psp;
    TConfiguracaoPix cfg;
    cfg.ChavePIX = kChave;
    cfg.RecebedorNome = "Teste";
    cfg.RecebedorCidade = "Curitiba";
    cfg.CodigoBanco = 341;
    cfg.ClientID = "id";
    cfg.ClientSecret = "pw";
    cfg.ArqCertificado = peers::SharedPki().ClientCert.string();
    cfg.ArqChavePrivada = peers::SharedPki().ClientKey.string();
    cfg.Ambiente = 0;
    ASSERT_TRUE(ConfigurarPSPLocation(c, psp, cfg));
    // Travels as the status_code query parameter of the API request.
    psp.SandboxStatusCode = "201";
    EXPECT_TRUE(psp.epLoc().CriarLocation());
    auto reqs = peer.Requests();
    // The requests are already copied, so the peer can stop. Restoring the hosts before the ASSERT
    // below matters because a failed ASSERT leaves the test at once.
    peer.Stop();
    HostsPix() = saved;
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_TRUE(reqs[0].ClientCertificateSubject.empty());
    EXPECT_EQ(reqs[1].Path, "/sandboxapi/pix_recebimentos_ext_v2/v2/loc");
    EXPECT_EQ(reqs[1].QueryValue("status_code"), "201");
    EXPECT_EQ(reqs[1].Header("x-sandbox-token"), "sbx");
    EXPECT_TRUE(reqs[1].ClientCertificateSubject.empty());
    EXPECT_EQ(psp.epLoc().LocCompleta.id, 5);
}

}  // namespace

namespace {

// Builds a certificate request, reads it back with OpenSSL, then blanks one required property
// after another to see which one the error names.
TEST(PixCertificado, CsrCarriesTheSubjectAndIsSignedWithSha512) {
    TPixCDLoc c;
    TPixCDPSPItau psp;
    c.SetPSP(&psp);
    c.Recebedor.SetNome("Comércio Exemplo");
    c.Recebedor.SetCidade("Curitiba");
    c.Recebedor.SetUF("PR");
    c.DadosAutomacao.NomeAplicacao = "Korva";
    psp.SetClientID("client-abc");
    psp.SetArquivoChavePrivada(peers::SharedPki().ClientKey.string());

    std::string pem = psp.GerarCertificadoCSR();
    // The BIO reads straight from the string's memory without copying, so pem has to outlive it.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509_REQ* req = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(req, nullptr);
    char linha[256];
    X509_NAME_oneline(X509_REQ_get_subject_name(req), linha, sizeof linha);
    // The accent of Comércio is gone in the subject. The client id becomes the common name and the
    // application name the organisational unit.
    EXPECT_STREQ(linha, "/CN=client-abc/O=Comercio Exemplo/OU=Korva/L=Curitiba/ST=PR/C=BR");
    EVP_PKEY* pub = X509_REQ_get_pubkey(req);
    // Verifying with the request's own public key shows that it was signed by the matching private
    // key.
    EXPECT_EQ(X509_REQ_verify(req, pub), 1);
    EXPECT_EQ(X509_REQ_get_signature_nid(req), NID_sha512WithRSAEncryption);
    // X509_REQ_get_pubkey hands out a reference of its own, which must be freed separately from
    // the request.
    EVP_PKEY_free(pub);
    X509_REQ_free(req);

    // The removals add up, because nothing is set again between cases. Each error must name the
    // property blanked last, which fixes the order of the checks: ClientID, then city, then state,
    // then application name. Reordering the table or the checks breaks the test.
    struct Caso {
        std::function<void()> tirar;
        const char* propriedade;
    } casos[] = {
        {[&] { c.DadosAutomacao.NomeAplicacao = ""; }, "ACBrPixCD.DadosAutomacao.NomeAplicacao"},
        {[&] { c.Recebedor.SetUF(""); }, "ACBrPixCD.Recebedor.UF"},
        {[&] { c.Recebedor.SetCidade(""); }, "ACBrPixCD.Recebedor.Cidade"},
        {[&] { psp.SetClientID(" "); }, "ClientID"},
    };
    for (const Caso& k : casos) {
        k.tirar();
        try {
            psp.GerarCertificadoCSR();
            FAIL() << k.propriedade;
        } catch (const EACBrPSPException& e) {
            EXPECT_EQ(e.Message, std::string("Propriedade ") + k.propriedade + " não atribuida");
        }
    }
}

// Three requests are expected: the sandbox token, the certificate request and the renewal. The
// request for a first certificate is authorised by the temporary token passed in, the renewal by
// the client's ordinary token. Ambiente is left at its default, which leads to the sandbox paths.
TEST(PixCertificado, SandboxRequestSendsTheCsrWithTheTemporaryToken) {
    peers::LoopbackPeer peer(peers::TlsOptions{peers::SharedPki().ServerCert.string(),
                                               peers::SharedPki().ServerKey.string(), ""});
    peer.SetScript([](const peers::RecordedRequest& r) {
        if (r.Path == "/api/jwt") return peers::Reply(200, R"({"access_token":"sbx","expires_in":60})", "application/json");
        if (r.Path == "/sandboxapi/seguranca/v1/certificado/solicitacao")
            return peers::Reply(200, "-----BEGIN CERTIFICATE-----\nX\n-----END CERTIFICATE-----\n");
        return peers::Reply(500, "erro");
    });
    peer.Start();
    TConfiguracaoHostsPix saved = HostsPix();
    HostsPix().ItauPortalHost = peer.BaseUrl();
    HostsPix().CaBundleFile = peers::SharedPki().CaCert.string();
    TPixCDLoc c;
    TPixCDPSPItau psp;
    c.SetPSP(&psp);
    c.Recebedor.SetNome("Exemplo");
    c.Recebedor.SetCidade("Curitiba");
    c.Recebedor.SetUF("PR");
    c.DadosAutomacao.NomeAplicacao = "Korva";
    psp.SetClientID("id");
    psp.SetClientSecret("pw");
    psp.SetArquivoChavePrivada(peers::SharedPki().ClientKey.string());
    // The blanks around the temporary token must be trimmed before it goes into the header.
    std::string cert = psp.SolicitarCertificado(" temp-1 ");
    // The message is kept for checking after the peer is stopped and the hosts restored. If no
    // exception came, it would stay empty and the comparison at the end would fail.
    std::string erro;
    try {
        psp.RenovarCertificado();
    } catch (const EACBrPixHttpException& e) {
        erro = e.Message;
    }
    auto reqs = peer.Requests();
    peer.Stop();
    HostsPix() = saved;
    // rfind with position 0 succeeds at index 0 alone, so this is a test for how the text begins.
    EXPECT_EQ(cert.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[1].Header("Authorization"), "Bearer temp-1");
    EXPECT_EQ(reqs[1].Header("Content-Type"), "text/plain");
    EXPECT_EQ(reqs[1].Body.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);
    EXPECT_EQ(reqs[2].Path, "/sandboxapi/seguranca/v1/certificado/renovacao");
    EXPECT_EQ(reqs[2].Header("Authorization"), "Bearer sbx");
    EXPECT_EQ(erro, "Erro HTTP: 500, Metodo: POST, URL: " + peer.BaseUrl() +
                        "/sandboxapi/seguranca/v1/certificado/renovacao");
}

}  // namespace
