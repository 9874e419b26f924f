// The traceability document of one order of 5,000 shipped boxes as the
// export builds and renders it (GeraRomaneioSafeTrace, MontaXMLSafeTrace),
// against the same statements run bare on the stand-in's SQLite: every
// statement a second, untimed build stepped on the session's connections,
// caught from SQLite's trace with its binds, prepared and stepped through
// every row again. Both run in one process on one store; the ratio is
// build time / bare time of the same iteration (process CPU time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "logistics/U_IntegracaoSafeTrace.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "server/store.h"

namespace {

constexpr int kCaixas = 5000;

struct LojaSafeTrace {
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    void Run(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    LojaSafeTrace() {
        ora::SetClock([] { return rtl::EncodeDate(2026, 12, 17) + rtl::EncodeTime(10, 0, 0, 0); });
        conn = server::OpenStore(":memory:", {{"USER NAME", "KORVA"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Run("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, SIF, UF, CIDADE) VALUES (1,"
            " 'FRIGORIFICO OESTE LTDA', '12.345.678/0001-95', '4507', 'SC', 'CHAPECO')");
        Run("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, INTEGRA_SAFE_TRACE, DESTINATARIO_SAFE_TRACE) VALUES (1, 1,"
            " 'rastreio@oeste.com.br')");
        Run("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (1,"
            " 'ATACADO DE CARNES LTDA', '98.765.432/0001-10', 1)");
        Run("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (1, 1)");
        Run("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE)"
            " VALUES (1, 1, 1, 1)");
        Run("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (1, 1, 9001, 1, 1, 'I')");
        Run("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES (1, 1,"
            " 'CONTRAFILE BOVINO', '7891234567895')");
        Run("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES"
            " (1, 1, 1)");
        Run("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA) VALUES (1, 1)");
        Run("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA) VALUES (1, 1)");
        conn->StartTransaction();
        for (int i = 1; i <= kCaixas; ++i) {
            const std::string n = std::to_string(i);
            Run("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, DATA_PRODUCAO,"
                " DATA_ABATE, CODIGO_SIF, ID_PALLET_EXPEDICAO) VALUES (" + n + ", 1, 'CX" + n + "', SYSDATE - 2,"
                " SYSDATE - 5, '4507', 'PLT-" + std::to_string(i / 40) + "')");
            Run("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA,"
                " PESO) VALUES (" + n + ", 1, " + n + ", " + std::to_string(18 + i % 7) + ".25)");
        }
        conn->Commit();
    }
};

void BM_DocumentoSafeTrace5000Caixas(benchmark::State& state) {
    static LojaSafeTrace loja;
    double documento = 0, bare = 0;
    size_t tamanho = 0;
    int64_t rows = 0;
    bench::Prepared preparados(bench::SqliteOf(*loja.conn));
    auto documentoDoPedido = [] {
        const auto romaneio = korva::GeraRomaneioSafeTrace(1, 1);
        return korva::MontaXMLSafeTrace(romaneio->pedidos.at(0));
    };
    for (auto _ : state) {
        const double t0 = bench::CpuSeconds();
        const std::string xml = documentoDoPedido();
        documento += bench::CpuSeconds() - t0;
        tamanho = xml.size();
        // The same document once more, its statements caught and run bare.
        auto outraVez = [&] { benchmark::DoNotOptimize(documentoDoPedido()); };
        if (!bench::ReplayBare(state, *loja.conn, preparados, outraVez, bare, rows)) break;
    }
    state.counters["documento_s"] = documento;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = bare > 0 ? documento / bare : 0;
    state.counters["xml_bytes"] = static_cast<double>(tamanho);
    state.counters["bare_rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_DocumentoSafeTrace5000Caixas)->Unit(benchmark::kMillisecond)->Iterations(3);
