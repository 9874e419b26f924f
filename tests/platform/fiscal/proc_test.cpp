// The procs put together around the signed document's own text: the
// signature still verifies inside the proc and the signed bytes are there
// unchanged; an answer or a document that would not come out in the
// layout's namespace is refused instead of kept.
#include <gtest/gtest.h>

#include <string>

#include "host/sandbox/pki.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/mdfe.h"
#include "platform/fiscal/proc.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace {

// A manifest of the layout's namespace signed by the test certificate, as
// the component writes it (declaration and all).
std::string ManifestoAssinado(const std::string& ns = fiscal::kMDFeNamespace) {
    xml::Document doc = xml::Document::Parse("<MDFe xmlns=\"" + ns +
                                             "\"><infMDFe versao=\"3.00\" Id=\"MDFe4119\"><ide><cUF>41</cUF></ide>"
                                             "</infMDFe></MDFe>");
    const peers::TestPki& pki = peers::SharedPki();
    xml::SignEnveloped(doc, doc.Root().Child("infMDFe"), xml::SigningKey::FromPemFiles(pki.ClientKey, pki.ClientCert));
    return doc.ToString(xml::Encoding::Utf8, false, true);
}

const fiscal::LeiauteProc kProcMDFe{"mdfeProc", "3.00", fiscal::kMDFeNamespace};

TEST(MontaProc, TheSignedTextGoesInByteForByteAndItsSignatureStillVerifies) {
    const std::string assinado = ManifestoAssinado();
    const xml::Document ret = xml::Document::Parse(std::string("<retMDFe xmlns=\"") + fiscal::kMDFeNamespace +
                                                   "\" versao=\"3.00\"><protMDFe versao=\"3.00\"><infProt>"
                                                   "<cStat>100</cStat></infProt></protMDFe></retMDFe>");
    const std::string proc = fiscal::MontaProc(kProcMDFe, assinado, ret.Root().Child("protMDFe"));

    const size_t inicio = assinado.find('<', assinado.find("?>"));
    const std::string semDeclaracao = assinado.substr(inicio, assinado.rfind('>') + 1 - inicio);
    ASSERT_EQ(semDeclaracao.rfind("<MDFe", 0), 0u);
    EXPECT_NE(proc.find(semDeclaracao), std::string::npos) << proc;
    const xml::Document lido = xml::Document::Parse(proc);
    EXPECT_EQ(lido.Root().Name(), "mdfeProc");
    EXPECT_EQ(lido.Root().Attribute("versao"), "3.00");
    EXPECT_EQ(lido.Root().Child("protMDFe").NamespaceUri(), fiscal::kMDFeNamespace);
    const xml::VerifyResult v =
        xml::VerifySignatures(lido, xml::VerifyOptions{peers::ReadFileText(peers::SharedPki().CaCert), "Id"});
    EXPECT_TRUE(v.Valid) << v.Error;
}

TEST(MontaProc, WhatWouldNotComeOutInTheLayoutsNamespaceIsRefused) {
    const std::string ns = fiscal::kMDFeNamespace;
    struct {
        const char* caso;
        std::string assinado, resposta;
    } casos[] = {
        // Written where it stood, a prefixed answer would lose its prefix's declaration.
        {"resposta com prefixo", ManifestoAssinado(),
         "<m:retMDFe xmlns:m=\"" + ns + "\"><m:protMDFe versao=\"3.00\"/></m:retMDFe>"},
        {"resposta de outro leiaute", ManifestoAssinado(),
         std::string("<retCTe xmlns=\"") + xml::kCTeNamespace + "\"><protMDFe versao=\"3.00\"/></retCTe>"},
        {"documento de outro leiaute", ManifestoAssinado(xml::kCTeNamespace),
         "<retMDFe xmlns=\"" + ns + "\"><protMDFe versao=\"3.00\"/></retMDFe>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const xml::Document ret = xml::Document::Parse(c.resposta);
        EXPECT_THROW(fiscal::MontaProc(kProcMDFe, c.assinado, ret.Root().FirstChild()), fiscal::EFiscalError);
    }
}

}  // namespace
