// What the loopback peers share: which waiting scripted answer a request
// takes, and that it takes only that one; how the SOAP peers read a request.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support/peer_soap.h"
#include "support/peer_teste.h"
#include "support/roteiro.h"

namespace {

using teste::ChaveCaminho;
using teste::FilaRoteiro;

std::optional<int> TomaOperacao(FilaRoteiro<int, std::string>& fila, const std::string& operacao) {
    return fila.Toma([&](const std::string& o) { return o == operacao; });
}

TEST(FilaRoteiro, PedidoTomaOPrimeiroQueLheServeEOsOutrosEsperam) {
    FilaRoteiro<int, std::string> fila;
    fila.Adiciona("InsereSMP", 1);
    fila.Adiciona("BuscaSMP", 2);
    fila.Adiciona("InsereSMP", 3);

    EXPECT_EQ(TomaOperacao(fila, "CancelaSMP"), std::nullopt);
    EXPECT_EQ(TomaOperacao(fila, "InsereSMP"), 1);
    EXPECT_EQ(TomaOperacao(fila, "InsereSMP"), 3);
    EXPECT_EQ(TomaOperacao(fila, "InsereSMP"), std::nullopt);
    // What no request matched is still there, for any taker.
    EXPECT_EQ(fila.Toma(), 2);
    EXPECT_EQ(fila.Toma(), std::nullopt);
}

TEST(FilaRoteiro, SemChaveServeOsPedidosNaOrdemDoTeste) {
    FilaRoteiro<std::string> fila;
    EXPECT_EQ(fila.Toma(), std::nullopt);
    fila.Adiciona("primeira");
    fila.Adiciona("segunda");
    EXPECT_EQ(fila.Toma(), "primeira");
    fila.Adiciona("terceira");
    EXPECT_EQ(fila.Toma(), "segunda");
    EXPECT_EQ(fila.Toma(), "terceira");
    EXPECT_EQ(fila.Toma(), std::nullopt);
}

TEST(FilaRoteiro, ChaveDeCaminhoServePeloComecoDoCaminhoEPeloMetodoQuandoDado) {
    struct Caso {
        ChaveCaminho chave;
        const char* metodo;
        const char* caminho;
        bool serve;
    } casos[] = {
        {{"viagem/", ""}, "PUT", "viagem/7001/status", true},
        {{"viagem/", ""}, "GET", "viagem/7001", true},
        {{"viagem/", ""}, "POST", "viagem", false},
        {{"ajudante", "POST"}, "POST", "ajudante", true},
        {{"ajudante", "POST"}, "GET", "ajudante/11144477735", false},
        {{"rota/R-100/reverter", ""}, "POST", "rota/R-100/reverter", true},
        {{"rota/R-100/reverter", ""}, "POST", "rota/R-10", false},
        {{"", "GET"}, "GET", "estado", true},
        {{"", "GET"}, "POST", "estado", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.chave.Serve(c.metodo, c.caminho), c.serve)
            << c.chave.metodo << " " << c.chave.prefixo << " para " << c.metodo << " " << c.caminho;
}

// A scripted POST is not spent on the lookups that come before it.
TEST(FilaRoteiro, RoteiroDeUmMetodoNaoEGastoPorOutro) {
    FilaRoteiro<int, ChaveCaminho> fila;
    fila.Adiciona({"ajudante", "POST"}, 400);
    fila.Adiciona({"ajudante", ""}, 500);
    auto toma = [&](const std::string& metodo, const std::string& caminho) {
        return fila.Toma([&](const ChaveCaminho& c) { return c.Serve(metodo, caminho); });
    };
    EXPECT_EQ(toma("GET", "ajudante/11144477735"), 500);
    EXPECT_EQ(toma("GET", "ajudante/11144477735"), std::nullopt);
    EXPECT_EQ(toma("POST", "ajudante"), 400);
    EXPECT_EQ(toma("POST", "ajudante"), std::nullopt);
}

// A SOAP peer passes nothing on that is no SOAP 1.1 envelope, and finds the
// operation whatever comes before it in the Body.
TEST(PedidoSoap, SoEnvelopeSoap11ChegaAOperacao) {
    const std::string soap11 = "http://schemas.xmlsoap.org/soap/envelope/";
    struct Caso {
        std::string corpo;
        std::string recusa;
        std::string operacao;  // "" for none
    } casos[] = {
        {"não é XML", "envelope que não é XML", ""},
        {"<Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Body><Op xmlns=\"urn:x\"/></Body></Envelope>",
         "envelope que não é SOAP 1.1", ""},
        {"<Envelope><Body><Op/></Body></Envelope>", "envelope que não é SOAP 1.1", ""},
        {"<s:Corpo xmlns:s=\"" + soap11 + "\"><s:Body><Op/></s:Body></s:Corpo>", "envelope que não é SOAP 1.1", ""},
        {"<s:Envelope xmlns:s=\"" + soap11 + "\"><s:Body/></s:Envelope>", "", ""},
        {"<s:Envelope xmlns:s=\"" + soap11 + "\"/>", "", ""},
        {"<s:Envelope xmlns:s=\"" + soap11 + "\"><s:Header><h:Token xmlns:h=\"urn:h\">1</h:Token></s:Header><s:Body>"
         "<!-- pedido -->\n  <o:InsereSMP xmlns:o=\"http://tempuri.org/\"><o:token>1</o:token></o:InsereSMP>"
         "<o:Outra xmlns:o=\"urn:x\"/></s:Body></s:Envelope>",
         "", "InsereSMP"},
    };
    for (const Caso& c : casos) {
        const teste::PedidoSoap p = teste::LePedidoSoap11(c.corpo);
        EXPECT_EQ(p.recusa, c.recusa) << c.corpo;
        EXPECT_EQ(p.operacao ? std::string(p.operacao.Name()) : std::string(), c.operacao) << c.corpo;
    }
    EXPECT_EQ(teste::LePedidoSoap11("<x", "envelope que não é XML em ISO-8859-1").recusa,
              "envelope que não é XML em ISO-8859-1");
    const teste::PedidoSoap p = teste::LePedidoSoap11(casos[6].corpo);
    EXPECT_EQ(p.operacao.NamespaceUri(), "http://tempuri.org/");
    EXPECT_EQ(p.operacao.ChildText("token"), "1");
}

}  // namespace
