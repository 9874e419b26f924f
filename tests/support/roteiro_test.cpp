// The scripted answers the loopback peers share: which waiting answer a
// request takes, and that it takes only that one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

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

}  // namespace
