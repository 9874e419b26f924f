// The insurer's endorsement interface as the library registers it when it
// loads: its namespace, encoding, the SOAP action of each operation and the
// parameters each one takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "platform/net/invokable.h"

TEST(InterfaceAverbacao, RegisteredAtLoadWithItsOperationsAndTheirParameters) {
    const net::InvokableInterface* i = net::FindInterface("ATMWebSvrPortType");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Namespace, "urn:ATMWebSvr");
    EXPECT_EQ(i->Encoding, "ISO-8859-1");
    EXPECT_EQ(i->SoapActionOf("averbaCTe20"), "urn:ATMWebSvr#averbaCTe20");
    struct Caso {
        const char* operacao;
        std::vector<std::string> depois;  // after usuario, senha, codatm
    } casos[] = {{"averbaCTe", {"xmlCTe"}},
                 {"averbaCTe20", {"xmlCTe"}},
                 {"averbaNFe", {"xmlNFe"}},
                 {"averbaNFe20", {"xmlNFe"}},
                 {"listaErros", {}},
                 {"AddBackMail", {"aplicacao", "assunto", "remetentes", "destinatarios", "corpo", "chave", "chaveresp"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operacao);
        const net::InvokableMethod* m = i->FindMethod(c.operacao);
        ASSERT_NE(m, nullptr);
        std::vector<std::string> nomes;
        for (const net::InvokableParam& p : m->Params) nomes.push_back(p.Name);
        std::vector<std::string> esperados{"usuario", "senha", "codatm"};
        esperados.insert(esperados.end(), c.depois.begin(), c.depois.end());
        EXPECT_EQ(nomes, esperados);
        EXPECT_EQ(m->ReturnType, "string");
    }
    EXPECT_NE(i->FindMethod("averbaATM"), nullptr);
}
