// The demo's own notes of company 1 through the demo's tax authority and
// mail server, as a new user's clicks leave them: what the screen keeps and
// mails checked by xmlsec1 against the demo PKI's CA and by xmllint against
// the official schemas (see tests/support/conferencia_xml.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "host/sandbox/autoridade_demo.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "support/conferencia_xml.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

namespace demo_documentos_verificados {

class DocumentosDemo : public base_nativa::DemoNativa {
protected:
    void SetUp() override {
        const std::string falta = teste::FerramentaDeConferenciaFaltando();
        if (!falta.empty()) GTEST_SKIP() << falta << " não está instalado (scripts/setup instala xmlsec1 e libxml2-utils)";
        DemoNativa::SetUp();
    }
    std::string Nota(int id, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
};

TEST_F(DocumentosDemo, TheNotesSentMailedAndCancelledAtTheDemosAuthorityVerifyAndFollowTheirSchemas) {
    // The demo PKI's certificates are valid from when they were made.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    std::vector<teste::DocumentoGuardado> documentos = {
        {"nfeProc da nota 303 como a demo a deixa (ARQUIVO_NFE)", Nota(9303, "ARQUIVO_NFE"), "nfe_v4_0/procNFe_v4.00.xsd",
         1},
    };

    std::string log;
    base_nativa::NaTelaDaNota(runner, 9301, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.btnEnvia);
        log = tela.RichProgresso->Text();
    });
    ASSERT_EQ(Nota(9301, "SITUACAO"), "A") << log;
    documentos.push_back({"nfeProc da nota 301 enviada (ARQUIVO_NFE)", Nota(9301, "ARQUIVO_NFE"),
                          "nfe_v4_0/procNFe_v4.00.xsd", 1});
    teste::AnexosXml(autoridade->Correio().Mensagens(), "nfeProc da nota 301 no e-mail", "nfe_v4_0/procNFe_v4.00.xsd",
                     documentos);

    log = base_nativa::CancelaNaTelaDaNota(runner, 9303, "Nota emitida em duplicidade");
    ASSERT_EQ(Nota(9303, "SITUACAO"), "C") << log;
    documentos.push_back({"procEventoNFe do cancelamento da 303 (XML_CANCELAMENTO)", Nota(9303, "XML_CANCELAMENTO"),
                          "nfe_evento_cancel_v1_0/procEventoCancNFe_v1.00.xsd", 1});

    // Two invoicing addresses: two messages, each with the XML.
    ASSERT_EQ(documentos.size(), 5u);
    teste::ConfereDocumentos(documentos, sandbox::PastaEsquemasDoProjeto(), autoridade->Pki().CaCert);
}

}  // namespace demo_documentos_verificados
