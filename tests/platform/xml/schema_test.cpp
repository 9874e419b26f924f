// What a schema refusal tells the clerk: each error of libxml2 as a
// Portuguese sentence naming the field and what is wrong with it, with
// libxml2's own words kept beside it for the detail log. A small layout
// shows each kind of fault; the official NF-e layout shows the ones a note
// meets.
#include <gtest/gtest.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/encoding.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

namespace xml {
namespace {

const std::string kDataEsquema = KORVA_TEST_DATA "/xml/";

// An event of a layout of its own: one field of each kind of restriction.
const char* kLeiaute = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:korva:teste"
    xmlns="urn:korva:teste" elementFormDefault="qualified">
  <xs:element name="evento">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="cUF">
          <xs:simpleType><xs:restriction base="xs:string">
            <xs:enumeration value="41"/><xs:enumeration value="42"/><xs:enumeration value="43"/>
          </xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="chave">
          <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{4}"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="xJust">
          <xs:simpleType><xs:restriction base="xs:string">
            <xs:minLength value="15"/><xs:maxLength value="30"/>
          </xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="vNF">
          <xs:simpleType><xs:restriction base="xs:decimal"><xs:fractionDigits value="2"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="qVol">
          <xs:simpleType><xs:restriction base="xs:int">
            <xs:minInclusive value="1"/><xs:maxInclusive value="10"/>
          </xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="fim" type="xs:string"/>
      </xs:sequence>
      <xs:attribute name="versao" type="xs:string" use="required"/>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

const std::string kValido =
    "<evento xmlns=\"urn:korva:teste\" versao=\"1.00\"><cUF>42</cUF><chave>1234</chave>"
    "<xJust>Mercadoria nao entregue</xJust><vNF>10.50</vNF><qVol>3</qVol><fim>x</fim></evento>";

class EsquemaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        arquivo = std::filesystem::temp_directory_path() / ("korva-leiaute-" + std::to_string(::getpid()) + ".xsd");
        std::ofstream(arquivo, std::ios::binary) << kLeiaute;
        esquema = Schema::Load(arquivo);
    }
    void TearDown() override { std::filesystem::remove(arquivo); }

    std::vector<SchemaError> Erros(const std::string& de, const std::string& para) {
        std::string texto = kValido;
        const auto p = texto.find(de);
        EXPECT_NE(p, std::string::npos) << de;
        if (p != std::string::npos) texto.replace(p, de.size(), para);
        return esquema->Errors(Document::Parse(texto));
    }

    std::filesystem::path arquivo;
    std::shared_ptr<const Schema> esquema;
};

TEST_F(EsquemaTeste, EachRefusalNamesItsFieldAndWhatIsWrongInPortuguese) {
    struct Caso {
        const char* de;
        const char* para;
        int codigo;
        const char* mensagem;
        const char* campo;
    } casos[] = {
        // a field left out, in the middle and at the end
        {"<cUF>42</cUF>", "", XML_SCHEMAV_ELEMENT_CONTENT, "Campo cUF ausente antes de chave", "chave"},
        {"<fim>x</fim>", "", XML_SCHEMAV_ELEMENT_CONTENT, "Campo fim ausente em evento", "evento"},
        // a field the layout does not have
        {"<fim>x</fim>", "<fim>x</fim><extra>1</extra>", XML_SCHEMAV_ELEMENT_CONTENT,
         "Campo extra não esperado em evento", "extra"},
        {"<xJust>Mercadoria nao entregue</xJust>", "<xJust>curta</xJust>", XML_SCHEMAV_CVC_MINLENGTH_VALID,
         "Campo xJust com 5 caracteres; mínimo 15", "xJust"},
        {"<xJust>Mercadoria nao entregue</xJust>", "<xJust>Mercadoria nao entregue ao destinatario</xJust>",
         XML_SCHEMAV_CVC_MAXLENGTH_VALID, "Campo xJust com 39 caracteres; máximo 30", "xJust"},
        {"<chave>1234</chave>", "<chave>12a4</chave>", XML_SCHEMAV_CVC_PATTERN_VALID,
         "Campo chave com valor '12a4' inválido", "chave"},
        // a long value is shown by its start
        {"<chave>1234</chave>", "<chave>1234567890123456789012345678901234567890123456789012345678901234</chave>",
         XML_SCHEMAV_CVC_PATTERN_VALID,
         "Campo chave com valor '123456789012345678901234567890123456789012345678901234567890...' inválido", "chave"},
        {"<cUF>42</cUF>", "<cUF>XX</cUF>", XML_SCHEMAV_CVC_ENUMERATION_VALID,
         "Campo cUF com valor 'XX' inválido; aceitos: 41, 42, 43", "cUF"},
        {"<vNF>10.50</vNF>", "<vNF>10,50</vNF>", XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1,
         "Campo vNF com valor '10,50' inválido", "vNF"},
        {"<vNF>10.50</vNF>", "<vNF>10.505</vNF>", XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID,
         "Campo vNF com valor '10.505' com casas decimais demais; máximo 2", "vNF"},
        {"<qVol>3</qVol>", "<qVol>11</qVol>", XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID,
         "Campo qVol com valor '11' acima do máximo 10", "qVol"},
        {"<qVol>3</qVol>", "<qVol>0</qVol>", XML_SCHEMAV_CVC_MININCLUSIVE_VALID,
         "Campo qVol com valor '0' abaixo do mínimo 1", "qVol"},
        {" versao=\"1.00\"", "", XML_SCHEMAV_CVC_COMPLEX_TYPE_4, "Atributo versao ausente em evento", "evento"},
        {" versao=\"1.00\"", " versao=\"1.00\" lote=\"7\"", XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1,
         "Atributo lote não permitido em evento", "lote"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensagem);
        const std::vector<SchemaError> erros = Erros(k.de, k.para);
        // A facet refused is one error, not again as its type's.
        ASSERT_EQ(erros.size(), 1u) << erros.size() << " " << (erros.empty() ? "" : erros.back().Raw);
        EXPECT_EQ(erros[0].Code, k.codigo);
        EXPECT_EQ(erros[0].Message, k.mensagem);
        EXPECT_EQ(erros[0].Element, k.campo);
        // libxml2's own words stay for the log, with the line they name.
        EXPECT_NE(erros[0].Raw.find("line 1: "), std::string::npos) << erros[0].Raw;
        EXPECT_NE(erros[0].Raw.find(k.campo), std::string::npos) << erros[0].Raw;
        EXPECT_EQ(erros[0].Line, 1);
    }
    EXPECT_TRUE(esquema->Errors(Document::Parse(kValido)).empty());
}

// A tree built in memory has no lines: its errors still name their fields.
TEST_F(EsquemaTeste, ATreeBuiltInMemoryIsToldTheSame) {
    Document d = Document::Create("evento", "urn:korva:teste");
    d.Root().SetAttribute("versao", "1.00");
    d.Root().AddChild("cUF", "42");
    d.Root().AddChild("chave", "1234");
    d.Root().AddChild("xJust", "curta");
    const std::vector<SchemaError> erros = esquema->Errors(d);
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_EQ(erros[0].Message, "Campo xJust com 5 caracteres; mínimo 15");
    EXPECT_EQ(erros[0].Line, 0);
    EXPECT_EQ(erros[1].Message, "Campo vNF ausente em evento");
    EXPECT_TRUE(erros[1].Missing);
    EXPECT_EQ(erros[1].Expected, std::vector<std::string>{"vNF"});
}

// The official layout: the faults a note meets, as the clerk reads them.
TEST(EsquemaNFe, TheNotesFaultsAreToldByTheirTags) {
    const auto esquema = Schema::Load(kDataEsquema + "schemas/nfe_v4_0/procNFe_v4.00.xsd");
    const std::string nota = rtl::ReadFileBytes(kDataEsquema + "nfe/41170706117473000150550010000463202612756525-procNFe.xml");
    struct Caso {
        const char* de;
        const char* para;
        const char* mensagem;
    } casos[] = {
        {"<natOp>VENDA PRODUC.DO ESTABELEC</natOp>", "", "Campo natOp ausente antes de mod"},
        {"<cUF>41</cUF>", "<cUF>XX</cUF>", "Campo cUF com valor 'XX' inválido"},
        {"<vNF>84.90</vNF>", "<vNF>84,90</vNF>", "Campo vNF com valor '84,90' inválido"},
        {"<xNome>UNIMAKE SOLUCOES CORPORATIVAS LTDA</xNome>",
         "<xNome>UNIMAKE SOLUCOES CORPORATIVAS LTDA, COMERCIO E REPRESENTACOES DE SISTEMAS</xNome>",
         "Campo xNome com 73 caracteres; máximo 60"},
    };
    for (const Caso& k : casos) {
        std::string texto = nota;
        texto.replace(texto.find(k.de), std::string(k.de).size(), k.para);
        const std::vector<SchemaError> erros = esquema->Errors(Document::Parse(texto));
        ASSERT_FALSE(erros.empty()) << k.mensagem;
        EXPECT_EQ(erros[0].Message, k.mensagem) << erros[0].Raw;
        // The clerk's text has none of libxml2's English.
        for (const char* ingles : {"Element", "facet", "expected", "{http"})
            EXPECT_EQ(erros[0].Message.find(ingles), std::string::npos) << erros[0].Message;
    }
    // Check raises the first one's message, and keeps libxml2's words as Validate gives them.
    std::string texto = nota;
    texto.replace(texto.find("<cUF>41</cUF>"), 13, "<cUF>XX</cUF>");
    const Document d = Document::Parse(texto);
    try {
        esquema->Check(d);
        FAIL() << "accepted";
    } catch (const ESchemaError& e) {
        EXPECT_NE(e.Message.find("Campo cUF com valor 'XX' inválido"), std::string::npos) << e.Message;
        EXPECT_EQ(e.Errors, esquema->Validate(d));
        ASSERT_FALSE(e.Faults.empty());
    }
}

}  // namespace
}  // namespace xml
