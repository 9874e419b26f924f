// The DOM layer: parsing with external access closed, walks, XPath with
// prefixes on real NF-e documents, building, encodings and XSD validation.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/xml/parse_error.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"
#include "host/sandbox/peers.h"

using namespace xml;

namespace {

// The trailing slash matters: paths are appended directly below.
const std::string kData = KORVA_TEST_DATA "/xml/";
// Built from kData during static initialisation, which runs from top to bottom in a file, so it
// has to stay below it.
const std::string kProcNFe = kData + "nfe/41170706117473000150550010000463202612756525-procNFe.xml";
// The prefix is the tests' own choice; the namespace it is bound to does the matching.
const Namespaces kNfe = {{"nfe", kNFeNamespace}};

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// a wrong path shows up in the caller's checks, not here.
std::string ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(XmlParse, WalkAttributesAndText) {
    Document doc = Document::Parse(
        "<a x=\"1\" y=\"&lt;2&gt;\"><!-- c --><b>one</b>text<c><d/><e>two &amp; three</e></c><f/></a>");
    std::vector<std::string> order;
    doc.Root().Walk([&](Node n) { order.emplace_back(n.Name()); });
    // Parents come before their children, in document order. The comment and the loose text
    // between elements are not visited.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    Node a = doc.Root();
    // Attributes keep their written order and have their entities decoded, so &lt;2&gt; is read as
    // <2>.
    EXPECT_EQ(a.Attributes(), (std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"y", "<2>"}}));
    EXPECT_EQ(a.Attribute("missing", "def"), "def");
    EXPECT_EQ(a.ChildText("b"), "one");
    EXPECT_EQ(a.Child("c").Child("e").Text(), "two & three");
    EXPECT_EQ(a.Child("c").Children().size(), 2u);
    // Two separately obtained handles are equal when they stand for the same node.
    EXPECT_EQ(a.Child("c").Child("e").Parent(), a.Child("c"));
    // A missing child is an empty Node that tests false, and reading text through it gives an
    // empty string, so lookups can be chained without a check in between.
    EXPECT_FALSE(a.Child("zz"));
    EXPECT_EQ(a.ChildText("zz"), "");
    // A leaf's text is seen where it lies; other content through its copy.
    std::string copy;
    EXPECT_EQ(a.Child("b").TextView(copy), "one");
    // Has to come before the next call, which fills copy. Still empty here, it proves that the
    // leaf's text was not copied.
    EXPECT_TRUE(copy.empty());
    // The element c has no text of its own. Its content is gathered from its descendants into
    // copy, and the view points there, so it is valid only while copy lives unchanged.
    const std::string_view mixed = a.Child("c").TextView(copy);
    EXPECT_EQ(mixed, "two & three");
    EXPECT_EQ(mixed.data(), copy.data());
    EXPECT_EQ(a.Child("zz").TextView(copy), "");
    std::vector<std::string> sub;
    a.Child("c").Walk([&](Node n) { sub.emplace_back(n.Name()); });
    // A walk from an inner node stays in its subtree: f follows c in the document but is not
    // reached.
    EXPECT_EQ(sub, (std::vector<std::string>{"c", "d", "e"}));
}

TEST(XmlParse, MalformedTextRaisesWithTheLine) {
    try {
        Document::Parse("<a>\n<b>\n</a>");
        FAIL();
    } catch (const EXmlParseError& e) {
        EXPECT_NE(e.Message.find("(linha 3)"), std::string::npos) << e.Message;
        EXPECT_NE(e.Causa.find("line 3"), std::string::npos) << e.Causa;
    }
    // EXPECT_THROW accepts derived types. The test below catches the same failure as
    // EXmlParseError, so callers may catch either.
    EXPECT_THROW(Document::Parse(""), EXmlError);
    EXPECT_THROW(Document::LoadFile(kData + "missing.xml"), EXmlError);
}

// A clerk reads what is wrong with the file in Portuguese; the parser's own
// words stay in the cause.
TEST(XmlParse, TheFaultsOfAFileThatCameCutOrEmptyAreToldInPortuguese) {
    // An input and the exact message it must give; a change of wording has to be made here too.
    struct Caso {
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "XML inválido: o arquivo está vazio."},
        {"   \n", "XML inválido: o arquivo está vazio."},
        {"<nfeProc><NFe><infNFe><ide><nNF>1</nNF>",
         "XML inválido: o documento termina antes do fim (arquivo incompleto) (linha 1)."},
        {"<a>\n<b>x</c>\n</a>", "XML inválido: uma marca de fechamento não corresponde à de abertura (linha 2)."},
        {"<a/>\n<b/>", "XML inválido: há conteúdo depois do fim do documento (linha 2)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            Document::Parse(c.texto);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const EXmlParseError& e) {
            EXPECT_EQ(e.Message, c.mensagem);
            EXPECT_FALSE(e.Causa.empty());
            // Guards against the parser's English wording reaching the message; it belongs in
            // Causa.
            EXPECT_EQ(e.Message.find("Premature"), std::string::npos);
        }
    }
}

TEST(XmlXPath, NamespacePrefixOnRealNFe) {
    Document doc = Document::LoadFile(kProcNFe);
    EXPECT_EQ(doc.Value("/nfe:nfeProc/nfe:NFe/nfe:infNFe/@Id", kNfe), "NFe41170706117473000150550010000463202612756525");
    EXPECT_EQ(doc.Value("/nfe:nfeProc/nfe:protNFe/nfe:infProt/nfe:chNFe", kNfe),
              "41170706117473000150550010000463202612756525");
    EXPECT_EQ(doc.Value("/nfe:nfeProc/nfe:protNFe/nfe:infProt/nfe:cStat", kNfe), "100");
    auto items = doc.Select("//nfe:det", kNfe);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().Attribute("nItem"), "1");
    // A numeric XPath result comes back as text, a whole number without decimals, so it compares
    // directly with to_string.
    EXPECT_EQ(doc.Value("count(//nfe:det)", kNfe), std::to_string(items.size()));
    // Relative to a node, with another prefix for the same namespace.
    Node emit = doc.SelectFirst("//n:emit", {{"n", kNFeNamespace}});
    ASSERT_TRUE(emit);
    // The path has no leading slash, so it starts at emit. The issuer's CNPJ is read, not that of
    // another party in the note.
    EXPECT_EQ(emit.Value("n:CNPJ", {{"n", kNFeNamespace}}), "06117473000150");
    // Unprefixed names do not match elements in a namespace; unknown prefixes are errors.
    EXPECT_TRUE(doc.Select("//infNFe").empty());
    // An unbound prefix throws, while the unprefixed name above just finds nothing: a typing error
    // in a prefix is not taken for an absent element.
    EXPECT_THROW(doc.Select("//x:infNFe"), EXmlError);
    // A malformed expression raises the same error type as an unknown prefix.
    EXPECT_THROW(doc.Select("//nfe:[", kNfe), EXmlError);

    for (const auto& f : {"26180875335849000115550010000016871192213331-nfe.xml",
                          "35180834128745000152550010000474281920007498-nfe.xml",
                          "42210775277525000178550030000266631762885493-procNFe.xml"}) {
        SCOPED_TRACE(f);
        Document d = Document::LoadFile(kData + "nfe/" + f);
        std::string id = d.Value("//nfe:infNFe/@Id", kNfe);
        // The first 44 characters of the file name are the access key, and the Id is that key
        // after "NFe".
        EXPECT_EQ(id, "NFe" + std::string(f).substr(0, 44));
    }
}

// A lot's head read without its notes: the element's text in its own
// namespace, nothing when the stop element comes first, and nothing for a
// head that is not well formed; a fault after the element is not seen.
TEST(XmlStream, FirstElementTextReadsTheHeadOnly) {
    const std::string ns = kNFeNamespace;
    // Envelope, Body and enviNFe are left open on purpose. A full parse would reject this text, so
    // an answer shows that reading ended early.
    const std::string lote = "<s:Envelope xmlns:s=\"urn:s\"><s:Body><enviNFe xmlns=\"" + ns +
                             "\"><idLote>7</idLote><indSinc>1</indSinc><NFe><infNFe/></NFe>";
    // texto is searched for nome until ate opens. An absent esperado means not found, which is
    // different from an element found with no text. In the third case indSinc does exist but comes
    // after NFe, so the result is still nothing; in the last one the entity is decoded to "a & b".
    struct Caso {
        std::string texto, nome, ate;
        std::optional<std::string> esperado;
    } casos[] = {
        {lote + "<<< cut", "indSinc", "NFe", "1"},
        {lote, "idLote", "NFe", "7"},
        {"<enviNFe xmlns=\"" + ns + "\"><NFe/><indSinc>0</indSinc></enviNFe>", "indSinc", "NFe", std::nullopt},
        {"<enviNFe xmlns=\"urn:other\"><indSinc>1</indSinc></enviNFe>", "indSinc", "NFe", std::nullopt},
        {"<enviNFe xmlns=\"" + ns + "\"><idLote>1</idLote></enviNFe>", "indSinc", "", std::nullopt},
        {"<enviNFe xmlns=\"" + ns + "\"><idLote>1</idLote><indSinc", "indSinc", "NFe", std::nullopt},
        {"<enviNFe xmlns=\"" + ns + "\"><indSinc>a &amp; b</indSinc></enviNFe>", "indSinc", "", "a & b"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(FirstElementText(c.texto, ns, c.nome, c.ate), c.esperado);
    }
}

TEST(XmlSafety, ExternalEntitiesAndDtdsReadNothing) {
    // The process id keeps runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("korva-xxe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // One marker is put in the file and in the web reply, so a single search detects content from
    // either source.
    const std::string secret = "TOP-SECRET-7c1f";
    { std::ofstream(dir / "secret.txt") << secret; }
    { std::ofstream(dir / "evil.dtd") << "<!ENTITY inner SYSTEM \"file://" + (dir / "secret.txt").string() + "\">"; }
    peers::LoopbackPeer web;
    // A reply is ready, so a fetch would succeed and its content could show up in the document.
    web.Enqueue(peers::Reply(200, secret));
    web.Start();

    const std::string file = "file://" + (dir / "secret.txt").string();
    const std::vector<std::string> attacks = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + file + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + (dir / "secret.txt").string() + "\">]><r a=\"b\">&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + web.BaseUrl() + "/leak\">]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"file://" + (dir / "evil.dtd").string() + "\"><r>&inner;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + (dir / "evil.dtd").string() + "\"> %p;]><r>&inner;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + web.BaseUrl() + "/dtd\"> %p;]><r>x</r>",
    };
    for (const auto& text : attacks) {
        SCOPED_TRACE(text);
        try {
            Document doc = Document::Parse(text);
            // Three ways of reading the result are searched, since an entity could be expanded in
            // one and not in another.
            EXPECT_EQ(doc.Root().Text().find(secret), std::string::npos);
            EXPECT_EQ(doc.ToString().find(secret), std::string::npos);
            EXPECT_EQ(doc.Value("string(/r)").find(secret), std::string::npos);
        } catch (const EXmlError&) {
            // Refusing the document is as good as reading nothing.
        }
    }
    // Catches a fetch whose content was then dropped, which the text searches above would miss.
    EXPECT_EQ(web.RequestCount(), 0u);
    // Internal entities stay unexpanded references: no "billion laughs" growth.
    Document lol = Document::Parse("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>");
    // Expanded, b would be 8 times the 10 letters of a, 80 characters. The output must still hold
    // the short reference.
    EXPECT_NE(lol.ToString().find("<r>&b;</r>"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(XmlBuild, SerialiseUtf8AndLatin1) {
    Document doc = Document::Create("consSitNFe", kNFeNamespace);
    Node root = doc.Root();
    root.SetAttribute("versao", "4.00");
    root.AddChild("tpAmb", "2");
    root.AddChild("xServ", "CONSULTAR");
    // Passed as plain text; the writer escapes it, so callers must not escape beforehand.
    root.AddChild("xObs", "Ação <fiscal> & \"aspas\"");
    Node sig = root.AddChildNs("Signature", kDSigNamespace);
    // Takes the namespace of its parent Signature, which is why the output below shows no xmlns on
    // SignedInfo.
    sig.AddChild("SignedInfo");

    std::string utf8 = doc.ToString();
    // rfind with position 0 matches at the start only, so this asks whether the text begins with
    // the declaration.
    EXPECT_EQ(utf8.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << utf8;
    // The tags follow one another with no line break or indentation, and the namespace declaration
    // comes before the attributes.
    EXPECT_NE(utf8.find("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"),
              std::string::npos)
        << utf8;
    EXPECT_NE(utf8.find("<xObs>Ação &lt;fiscal&gt; &amp; \"aspas\"</xObs>"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature>"),
              std::string::npos);
    // With both flags false the XML declaration is left out and the text begins at the root
    // element.
    EXPECT_EQ(doc.ToString(Encoding::Utf8, false, false).rfind("<consSitNFe", 0), 0u);

    std::string latin1 = doc.ToString(Encoding::Latin1);
    EXPECT_EQ(latin1.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
    EXPECT_NE(latin1.find("A\xE7\xE3o"), std::string::npos);  // one byte per letter
    Document back = Document::Parse(latin1);
    EXPECT_EQ(back.DeclaredEncoding(), "ISO-8859-1");
    // Text read back is UTF-8 whatever encoding the document declared, so it equals the string
    // that was set.
    EXPECT_EQ(back.Value("//n:xObs", {{"n", kNFeNamespace}}), "Ação <fiscal> & \"aspas\"");
    EXPECT_EQ(back.Root().Child("Signature").NamespaceUri(), kDSigNamespace);

    // A letter Latin-1 lacks is written as a character reference.
    root.Child("xObs").SetText("€ 5");
    // The euro sign is U+20AC, 8364 in decimal. It is kept as a reference instead of being lost or
    // replaced.
    EXPECT_NE(doc.ToString(Encoding::Latin1).find("&#8364; 5"), std::string::npos);
    root.Child("xServ").Remove();
    EXPECT_FALSE(root.Child("xServ"));
}

// A schema is compiled once per file, but a file rewritten under the same
// name is compiled again.
TEST(XmlSchemaTest, ASchemaRewrittenInPlaceIsReadAgain) {
    const std::filesystem::path xsd =
        std::filesystem::temp_directory_path() / ("korva-esquema-" + std::to_string(::getpid()) + ".xsd");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next Load reads it.
    auto escreve = [&](const std::string& elemento) {
        std::ofstream(xsd, std::ios::binary)
            << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"" << elemento
            << "\" type=\"xs:string\"/></xs:schema>";
    };
    escreve("a");
    EXPECT_TRUE(Schema::Load(xsd)->Validate(Document::Parse("<a>1</a>")).empty());
    // Equal pointers: while the file is unchanged, both calls give the same compiled schema.
    EXPECT_EQ(Schema::Load(xsd), Schema::Load(xsd));
    // The new name is one letter longer, so the file differs in size as well as in content, even
    // if both writes get the same timestamp.
    escreve("bb");
    // The old root must now be refused; a schema kept from the first load would still accept it.
    EXPECT_FALSE(Schema::Load(xsd)->Validate(Document::Parse("<a>1</a>")).empty());
    EXPECT_TRUE(Schema::Load(xsd)->Validate(Document::Parse("<bb>1</bb>")).empty());
    std::filesystem::remove(xsd);
}

TEST(XmlSchemaTest, ValidatesAgainstTheOfficialSchemas) {
    auto schema = Schema::Load(kData + "schemas/nfe_v4_0/procNFe_v4.00.xsd");
    Document good = Document::LoadFile(kProcNFe);
    EXPECT_EQ(schema->Validate(good), std::vector<std::string>{});
    // Check reports through an exception what Validate returns as a list; a valid document passes
    // both.
    EXPECT_NO_THROW(schema->Check(good));

    std::string text = ReadAll(kProcNFe);
    size_t at = text.find("<cUF>41</cUF>");
    // Stops here if the text is missing, since replacing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of the whole element, 5 + 2 + 6. The result is still well formed, so it
    // parses and fails only against the schema.
    text.replace(at, 13, "<cUF>4X</cUF>");
    Document bad = Document::Parse(text);
    auto errors = schema->Validate(bad);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("cUF"), std::string::npos) << errors.front();
    try {
        schema->Check(bad);
        FAIL();
    } catch (const ESchemaError& e) {
        // The exception carries the complete list, the same one that Validate gave for this
        // document.
        EXPECT_EQ(e.Errors, errors);
    }
    // A missing schema fails on loading, before there is a document to validate.
    EXPECT_THROW(Schema::Load(kData + "schemas/none.xsd"), EXmlError);
}
