// Enveloped signatures of tax-authority events: signed with the generated
// test certificate, checked against the official event schema, verified,
// and refused after any one byte changes.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>

#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "host/sandbox/pki.h"

using namespace xml;

namespace {

// KORVA_TEST_DATA has to expand to a string literal, since it is joined to "/xml/" at compile
// time. The closing slash lets tests append relative paths directly.
const std::string kDataSignature = KORVA_TEST_DATA "/xml/";
// The same 44 digits go into the event's Id and into chNFe. Digits 7 to 20, 06117473000150, are
// the CNPJ that CienciaEvent writes, so a new key means changing that too.
const std::string kChave = "41170706117473000150550010000463202612756525";

// A recipient's "Ciência da Operação" event batch, as the event service takes it.
Document CienciaEvent() {
    // The elements added below land in the root's namespace, which is why the tests find infEvento
    // through a prefix bound to kNFeNamespace.
    Document doc = Document::Create("envEvento", kNFeNamespace);
    Node env = doc.Root();
    env.SetAttribute("versao", "1.00");
    env.AddChild("idLote", "1");
    Node evento = env.AddChild("evento");
    evento.SetAttribute("versao", "1.00");
    Node inf = evento.AddChild("infEvento");
    // The Id repeats other fields: "ID", then tpEvento 210210, the key, and nSeqEvento 1 as two
    // digits, "01". That makes 2 + 6 + 44 + 2 = 54 characters. Change those fields and the Id
    // together, along with the URI expected in the first test.
    inf.SetAttribute("Id", "ID210210" + kChave + "01");
    // The children follow the order of the official schema, which the first test validates
    // against; moving one would fail there, not here.
    inf.AddChild("cOrgao", "91");
    inf.AddChild("tpAmb", "2");
    inf.AddChild("CNPJ", "06117473000150");
    inf.AddChild("chNFe", kChave);
    inf.AddChild("dhEvento", "2024-03-05T10:00:00-03:00");
    inf.AddChild("tpEvento", "210210");
    inf.AddChild("nSeqEvento", "1");
    inf.AddChild("verEvento", "1.00");
    Node det = inf.AddChild("detEvento");
    det.SetAttribute("versao", "1.00");
    det.AddChild("descEvento", "Ciencia da Operacao");
    return doc;
}

// The certificate is the one issued under the shared CaCert and unrelated to RogueCaCert; the
// trust checks below rest on that.
SigningKey TestKey() {
    const auto& pki = peers::SharedPki();
    return SigningKey::FromPemFiles(pki.ClientKey, pki.ClientCert);
}

// Returns text rather than the signed tree, so tests that parse it also cover what serialising
// does to the signed bytes.
std::string SignedEventText() {
    Document doc = CienciaEvent();
    SignEnveloped(doc, doc.SelectFirst("//n:infEvento", {{"n", kNFeNamespace}}), TestKey());
    return doc.ToString();
}

}  // namespace

TEST(XmlSignature, SignedEventVerifiesAndMatchesTheSchema) {
    Document doc = Document::Parse(SignedEventText());
    Node sig = doc.SelectFirst("//ds:Signature", {{"ds", kDSigNamespace}});
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig.Parent().Name(), "evento");  // after infEvento, inside evento
    // The reference is "#" plus the Id of infEvento. This ties the signature to that one element,
    // not to the whole document.
    EXPECT_EQ(sig.Value("ds:SignedInfo/ds:Reference/@URI", {{"ds", kDSigNamespace}}), "#ID210210" + kChave + "01");
    EXPECT_FALSE(sig.Value("ds:KeyInfo/ds:X509Data/ds:X509Certificate", {{"ds", kDSigNamespace}}).empty());

    auto schema = Schema::Load(kDataSignature + "schemas/nfe_evento_mde_v1_0/envConfRecebto_v1.00.xsd");
    // Comparing with an empty list, instead of calling empty(), makes a failure print the schema
    // errors.
    EXPECT_EQ(schema->Validate(doc), std::vector<std::string>{});

    // Without options the generated certificate is accepted, so this result speaks for content and
    // signature, not for who issued the certificate.
    VerifyResult plain = VerifySignatures(doc);
    EXPECT_TRUE(plain.Valid) << plain.Error;
    VerifyOptions trusted;
    trusted.TrustedCertificatesPem = peers::ReadFileText(peers::SharedPki().CaCert);
    VerifyResult chained = VerifySignatures(doc, trusted);
    EXPECT_TRUE(chained.Valid) << chained.Error;
    // Same document and signature as in the two checks above; just the trusted CA differs, so the
    // refusal can come from nothing but the chain.
    VerifyOptions rogue;
    rogue.TrustedCertificatesPem = peers::ReadFileText(peers::SharedPki().RogueCaCert);
    EXPECT_FALSE(VerifySignatures(doc, rogue).Valid);

    // SHA-256 for peers that take it.
    Document other = CienciaEvent();
    // The algorithm is named for signing only. Verification receives no such argument and has to
    // take it from the signature itself.
    SignEnveloped(other, other.SelectFirst("//n:infEvento", {{"n", kNFeNamespace}}), TestKey(),
                  SignatureAlgorithm::RsaSha256);
    EXPECT_TRUE(VerifySignatures(Document::Parse(other.ToString())).Valid);
}

TEST(XmlSignature, AnyChangedByteBreaksIt) {
    const std::string text = SignedEventText();
    // A label for the failure trace and the offset of the byte to change in the signed text.
    struct Spot {
        const char* what;
        size_t at;
    };
    // Offsets count from the start of the searched text. "<chNFe>" is 7 characters, so 7 + 20 is
    // the key's 21st digit, a 5. In the attribute, 8 skips versao=" and hits the 1 of 1.00.
    // "<DigestValue>" is 13 long, so 15 is the third digest character. Together the spots cover
    // element text, an attribute, the digest and the signature value.
    std::vector<Spot> spots = {
        {"access key digit", text.find("<chNFe>") + 7 + 20},
        {"event description", text.find("Ciencia") + 2},
        {"attribute", text.find("versao=\"1.00\"><descEvento") + 8},
        {"digest", text.find("<DigestValue>") + 15},
        {"signature value", text.find("<SignatureValue>") + 30},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.what);
        ASSERT_LT(s.at, text.size());
        std::string changed = text;
        // The new byte differs from the old one whatever it was: 1 becomes 2, A becomes B, e
        // becomes i, and the rest become 1. The replacements are plain letters or digits, so the
        // XML still parses and the Base64 values keep to their alphabet. The refusal then comes
        // from verification, not from the parser.
        changed[s.at] = changed[s.at] == '1' ? '2' : (changed[s.at] == 'A' ? 'B' : (changed[s.at] == 'e' ? 'i' : '1'));
        ASSERT_NE(changed, text);
        Document doc = Document::Parse(changed);
        VerifyResult r = VerifySignatures(doc);
        EXPECT_FALSE(r.Valid);
        // A refusal has to say why; Valid being false is not enough for the caller.
        EXPECT_FALSE(r.Error.empty());
    }
    // The control: the untouched text verifies, so the failures in the loop come from the changed
    // byte.
    EXPECT_TRUE(VerifySignatures(Document::Parse(text)).Valid);
}

TEST(XmlSignature, ReferencesMustPointAtTheSignedSibling) {
    Document doc = Document::Parse(SignedEventText());
    // Wrapping: the signature moved under another element no longer vouches for it.
    Node evento = doc.SelectFirst("//n:evento", {{"n", kNFeNamespace}});
    // The signed infEvento stays where it was with its Id unique and its content unchanged, so
    // looking up the URI would still find a matching element. What must fail is the signature's
    // place, no longer beside what it signed.
    Node extra = doc.Root().AddChild("evento");
    extra.AppendCopy(evento.Child("Signature"));
    // The copy has to be made before this removal, because it is taken from this very node.
    evento.Child("Signature").Remove();
    EXPECT_FALSE(VerifySignatures(doc).Valid);

    // Two elements with the same Id: refused rather than guessing which one was signed.
    Document dup = Document::Parse(SignedEventText());
    Node copy = dup.Root().AddChild("evento");
    // The original event and its signature remain intact; the copy merely brings a second element
    // with the same Id.
    copy.AppendCopy(dup.SelectFirst("//n:infEvento", {{"n", kNFeNamespace}}));
    VerifyResult r = VerifySignatures(dup);
    EXPECT_FALSE(r.Valid);
    EXPECT_NE(r.Error.find("Duplicate"), std::string::npos) << r.Error;

    // Zero signatures must not count as "none failed".
    EXPECT_FALSE(VerifySignatures(CienciaEvent()).Valid);  // no signature at all
}

TEST(XmlSignature, Pkcs12KeysAndTheirPasswords) {
    const auto& pki = peers::SharedPki();
    // A PKCS#12 file carries key and certificate together, unlike the two PEM paths in TestKey.
    // Signing and verifying with the result shows that both were read.
    SigningKey key = SigningKey::FromPkcs12File(pki.ClientP12, pki.P12Password);
    Document doc = CienciaEvent();
    SignEnveloped(doc, doc.SelectFirst("//n:infEvento", {{"n", kNFeNamespace}}), key);
    EXPECT_TRUE(VerifySignatures(Document::Parse(doc.ToString())).Valid);

    try {
        // FAIL() leaves the test if no exception comes. An exception of another type is not caught
        // here and fails the test too.
        SigningKey::FromPkcs12File(pki.ClientP12, "wrong-password-123");
        FAIL();
    } catch (const ESignatureError& e) {
        // The password tried must not be repeated in the message, which may be displayed or
        // stored.
        EXPECT_EQ(e.Message.find("wrong-password-123"), std::string::npos);
    }
    EXPECT_THROW(SigningKey::FromPemFiles(pki.ClientKeyEncrypted, pki.ClientCert, "bad-pass"), ESignatureError);
    // The same encrypted key and certificate as the line above, so the password alone decides
    // between failure and success.
    EXPECT_NO_THROW(SigningKey::FromPemFiles(pki.ClientKeyEncrypted, pki.ClientCert, pki.KeyPassword));
    Document noId = Document::Parse("<a><b/></a>");
    // The element b has no Id, so a reference would have nothing to point at. The key has just
    // signed correctly, which leaves the element as the cause.
    EXPECT_THROW(SignEnveloped(noId, noId.Root().Child("b"), key), ESignatureError);
}

TEST(XmlSignature, RealNFeSignedAgainValidatesAndVerifies) {
    Document doc = Document::LoadFile(kDataSignature + "nfe/35180834128745000152550010000474281920007498-nfe.xml");
    const Namespaces ns = {{"n", kNFeNamespace}, {"ds", kDSigNamespace}};
    // Removed before signing: with it left in, the note would carry two signatures, and the schema
    // takes one.
    doc.SelectFirst("//ds:Signature", ns).Remove();  // the sample's own, from its issuer
    // The path starts with //, so it finds the note whether NFe is the root or sits inside a
    // wrapper.
    Node inf = doc.SelectFirst("//n:NFe/n:infNFe", ns);
    ASSERT_TRUE(inf);
    SignEnveloped(doc, inf, TestKey());
    // Schema and signature are checked on reparsed text, the form in which a note is sent or
    // stored.
    Document reread = Document::Parse(doc.ToString());
    auto schema = Schema::Load(kDataSignature + "schemas/nfe_v4_0/procNFe_v4.00.xsd");
    EXPECT_EQ(schema->Validate(reread), std::vector<std::string>{});
    VerifyResult r = VerifySignatures(reread);
    EXPECT_TRUE(r.Valid) << r.Error;
}

namespace {

// xmlsec's own check of one signature where it stands in the whole
// document: what any other verifier computes, independent of how ours
// canonicalises.
bool VerificaPeloXmlsec(const std::string& texto, int indice) {
    // XML_PARSE_NONET keeps libxml2 off the network. The name lote.xml is just a label for the
    // parser; no such file is opened.
    xmlDocPtr doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "lote.xml", nullptr, XML_PARSE_NONET);
    if (!doc) return false;
    // These pointers belong to doc and end with xmlFreeDoc, so verification has to finish before
    // it.
    std::vector<xmlNodePtr> assinaturas;
    // Looks two levels deep, at the children of the root's children, where a lot keeps infNFe and
    // Signature. Ids or signatures placed deeper are not found.
    for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (xmlAttrPtr id = xmlHasProp(c, BAD_CAST "Id")) {
                xmlChar* v = xmlNodeListGetString(doc, id->children, 1);
                // Without a DTD, libxml2 does not know that Id is an identifier, and "#NFe1" would
                // resolve to nothing. Registering it makes the reference work. xmlAddID keeps its
                // own copy of the value, so v is freed at once.
                xmlAddID(nullptr, doc, v, id);
                xmlFree(v);
            }
            if (xmlStrEqual(c->name, BAD_CAST "Signature")) assinaturas.push_back(c);
        }
    }
    bool valida = false;
    // The index counts from 0 in document order; one past the last signature returns false.
    if (indice < static_cast<int>(assinaturas.size())) {
        // Made once: it loads the system's certificate store.
        static xmlSecKeysMngrPtr gerente = [] {
            // Kept for the life of the process and shared by later calls. xmlsec must already be
            // initialised when this first runs, as the helper does not do it.
            xmlSecKeysMngrPtr g = xmlSecKeysMngrCreate();
            xmlSecCryptoAppDefaultKeysMngrInit(g);
            return g;
        }();
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(gerente);
        // The generated certificate has no issuer in the system's store. Skipping the chain check
        // leaves the key in X509Data usable, so the answer covers digest and signature alone.
        ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        // Both conditions are needed: a return of 0 means that the check ran, and status tells
        // whether the signature matched.
        valida = xmlSecDSigCtxVerify(ctx, assinaturas[indice]) == 0 && ctx->status == xmlSecDSigStatusSucceeded;
        // Goes before the document, since the context refers to nodes in it.
        xmlSecDSigCtxDestroy(ctx);
    }
    xmlFreeDoc(doc);
    return valida;
}

}  // namespace

// Each note of a lot signed and checked in the lot, whatever the lot's root
// declares: only the default namespace, a prefixed namespace the notes
// inherit, or an xml:lang they inherit (which inclusive canonicalisation
// carries into each signed note).
TEST(XmlSignature, EveryNoteOfALotSignedInTheLotVerifiesAndOnlyAChangedNoteBreaks) {
    // raiz holds just the opening tag; the notes and the closing tag are added in the loop.
    struct Caso {
        const char* nome;
        const char* raiz;
    };
    const Caso casos[] = {
        {"default namespace only", "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"},
        {"inherited prefixed namespace",
         "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xmlns:x=\"urn:outro\" versao=\"4.00\">"},
        {"inherited xml:lang", "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xml:lang=\"pt-BR\" versao=\"4.00\">"},
    };
    const Namespaces ns = {{"n", kNFeNamespace}, {"ds", kDSigNamespace}};
    const SigningKey chave = TestKey();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string texto = std::string(c.raiz) + "<idLote>7</idLote>";
        // Note 2, for example, gets Id NFe2 and nNF 102. The distinct Ids keep the references
        // apart, and the distinct numbers let one note be found and changed. The notes are too
        // small for the official schema and are not validated.
        for (int i = 1; i <= 3; ++i)
            texto += "<NFe><infNFe Id=\"NFe" + std::to_string(i) + "\" versao=\"4.00\"><nNF>10" + std::to_string(i) +
                     "</nNF><xProd>Carne bovina</xProd></infNFe></NFe>";
        texto += "</enviNFe>";
        Document lote = Document::Parse(texto);
        // One call signs the whole selection and returns one result per signed element.
        EXPECT_EQ(SignEnveloped(lote, lote.Select("//n:infNFe", ns), chave).size(), 3u);
        const std::string assinado = lote.ToString();

        const Document relido = Document::Parse(assinado);
        const VerifyResult todas = VerifySignatures(relido);
        EXPECT_TRUE(todas.Valid) << todas.Error;
        // The second verifier reads the same text, so an error shared by our signing and our
        // verifying would still show.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(VerificaPeloXmlsec(assinado, i)) << "note " << i + 1;
        // Its certificate, known after the first note, still vouches only under the CA that issued it.
        VerifyOptions ca, estranha;
        ca.TrustedCertificatesPem = peers::ReadFileText(peers::SharedPki().CaCert);
        estranha.TrustedCertificatesPem = peers::ReadFileText(peers::SharedPki().RogueCaCert);
        EXPECT_TRUE(VerifySignatures(relido, ca).Valid);
        EXPECT_FALSE(VerifySignatures(relido, estranha).Valid);

        // One byte of the second note changed: only its signature fails.
        std::string mudado = assinado;
        // "<nNF>" is 5 characters, so 7 is the last digit: 102 becomes 109.
        mudado[mudado.find("<nNF>102") + 7] = '9';
        const Document doc = Document::Parse(mudado);
        // Selected in document order, so sigs[1] belongs to the changed note, matching the index
        // that xmlsec's check uses.
        const auto sigs = doc.Select("//ds:Signature", ns);
        ASSERT_EQ(sigs.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // False is expected for i = 1 and true for its neighbours: a reference covers its own
            // note, and damage to one must not spread.
            EXPECT_EQ(VerifySignature(doc, sigs[i]).Valid, i != 1) << "note " << i + 1;
            EXPECT_EQ(VerificaPeloXmlsec(mudado, i), i != 1) << "note " << i + 1;
        }
        // The check of the whole lot fails when a single signature in it does.
        EXPECT_FALSE(VerifySignatures(doc).Valid);
    }
}
