// A 25 MiB payable attachment stored as the detail screen stores it (the
// row, then its content through the main connection) and read back as it
// opens it (the further session "Data_Anexos" with its buffer sized for the
// file, the copy written to the private temporary folder), against SQLite's
// own C API doing the same on the same store: the file's bytes read and
// bound to one prepared UPDATE, and one SELECT whose bytes are written to a
// file. One run reports MiB/s of each and the ratios screen / bare as
// "escrita" and "leitura" (process CPU time, which a busy machine disturbs
// less than the wall clock). Each side's time is its best of the run's
// iterations: one write or read of 25 MiB moves with the kernel's page cache
// (a file truncated and written again, pages faulted in) by up to twice, on
// either side.
//
// Memory: before each of the screen's two steps the memory freed so far is
// handed back to the system (malloc_trim), the kernel's peak of the
// process's resident set is reset (/proc/self/clear_refs, 5) and the
// resident set read; after it, the peak (VmHWM) less that base, over the
// file's size, is "memoria_gravacao" and "memoria_leitura", the highest of
// the iterations.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/logon.h"
#include "server/store.h"

namespace {

constexpr size_t kBytes = 25u * 1024 * 1024;
constexpr double kMiB = 25.0;
constexpr const char* kSenha = "PAPELBENCH1";

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
double StatusKiB(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string k;
    double v = 0;
    while (f >> k) {
        if (k == std::string(key) + ":") {
            f >> v;
            return v;
        }
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

// The peak resident set from now on, over the resident set now.
struct PicoMemoria {
    double base;
    PicoMemoria() {
        // Memory the earlier steps freed goes back first: kept by the
        // allocator, it would serve this step unseen.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base = StatusKiB("VmRSS");
    }
    double MiB() const { return (StatusKiB("VmHWM") - base) / 1024; }
};

std::string LeArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void BM_AnexoPeloDetalheContraGravacaoDireta(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path pasta = fs::temp_directory_path() / ("korva_bench_anexos_" + std::to_string(getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    const std::string loja = (pasta / "loja.db").string();
    {
        auto criado = server::CreateStore(loja);
        server::LoadDemoData(*criado);
        server::SetRolePassword(*criado, "KORVA_USER", kSenha);
    }
    setenv("KORVA_ROLE_PASSWORD", kSenha, 1);
    auto conn = server::OpenStore(loja, {{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    conn->Prepare("DELETE FROM KORVA_FIN.TITULO_PAGAR_ANEXOS")->Execute();
    auto database = std::make_unique<db::Database>("Data_Base", "ORACLE");
    database->Adopt(conn.get());
    // The main session as the logon leaves it (role, NLS, company): the
    // opening's further session then meets a role the process has checked.
    korva::PreparaSessaoAplicacao(*database);
    ui::HeadlessRunner runner;
    const korva::ExecutorArquivo anterior =
        korva::DefineExecutorArquivo([](const std::string&, const std::string&) {});

    std::string bytes(kBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string arquivo = (pasta / "contrato.pdf").string();
    rtl::WriteFileBytes(arquivo, bytes);

    korva::TF_Titulo_Pagar* form = korva::CriaTituloPagar(910001);
    korva::TF_Titulo_Pagar_Detalhe& d = *korva::F_Titulo_Pagar_Detalhe;
    d.Q_TituloPagarAnexos->Close();
    d.Q_TituloPagarAnexos->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = rtl::Variant(910001);
    d.Q_TituloPagarAnexos->Open();
    sqlite3* bare = bench::SqliteOf(*conn);
    const std::string copia = (pasta / "copia.pdf").string();
    double grava = 0, le = 0, direta = 0, leitura = 0, memGrava = 0, memLe = 0;
    auto melhor = [](double& best, double t) { best = best == 0 ? t : std::min(best, t); };
    for (auto _ : state) {
        // The screen's save: the row, then the content.
        {
            PicoMemoria pico;
            double t0 = bench::CpuSeconds();
            db::Query& q = *d.Q_TituloPagarAnexos;
            q.Append();
            q.FieldByName("DESCRICAO").SetAsString("Contrato digitalizado");
            q.FieldByName("NOME_ARQUIVO").SetAsString("contrato.pdf");
            korva::F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado = arquivo;
            q.Post();
            melhor(grava, bench::CpuSeconds() - t0);
            memGrava = std::max(memGrava, pico.MiB());
        }
        // The screen's opening through "Data_Anexos".
        {
            PicoMemoria pico;
            const double t0 = bench::CpuSeconds();
            d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.DBGridAnexos);
            melhor(le, bench::CpuSeconds() - t0);
            memLe = std::max(memLe, pico.MiB());
        }
        const rtl::Variant id = d.Q_TituloPagarAnexos->FieldByName("ID_TITULO_PAGAR_ANEXOS").Value();
        if (LeArquivo(korva::PastaAnexos() + "contrato.pdf") != bytes)
            state.SkipWithError("the attachment did not come back whole");

        // The same bytes through SQLite alone: from the file into the row,
        // and from the row into a file. The row is emptied first (not
        // timed): SQLite writes no page whose bytes stay the same, so an
        // UPDATE with the content the screen has just stored would write
        // nothing.
        {
            sqlite3_stmt* st = nullptr;
            const char* vazio = "UPDATE \"KORVA_FIN$TITULO_PAGAR_ANEXOS\" SET ARQUIVO = NULL WHERE ID_TITULO_PAGAR_ANEXOS = ?1";
            bench::Check(bare, sqlite3_prepare_v2(bare, vazio, -1, &st, nullptr), vazio);
            sqlite3_bind_double(st, 1, id.AsFloat());
            bench::Check(bare, sqlite3_step(st), vazio);
            sqlite3_finalize(st);
        }
        double t0 = bench::CpuSeconds();
        {
            const std::string conteudo = LeArquivo(arquivo);
            sqlite3_stmt* st = nullptr;
            const char* upd = "UPDATE \"KORVA_FIN$TITULO_PAGAR_ANEXOS\" SET ARQUIVO = ?1 WHERE ID_TITULO_PAGAR_ANEXOS = ?2";
            bench::Check(bare, sqlite3_prepare_v2(bare, upd, -1, &st, nullptr), upd);
            sqlite3_bind_blob64(st, 1, conteudo.data(), conteudo.size(), SQLITE_STATIC);
            sqlite3_bind_double(st, 2, id.AsFloat());
            bench::Check(bare, sqlite3_step(st), upd);
            sqlite3_finalize(st);
        }
        melhor(direta, bench::CpuSeconds() - t0);
        t0 = bench::CpuSeconds();
        {
            sqlite3_stmt* st = nullptr;
            const char* sel = "SELECT ARQUIVO FROM \"KORVA_FIN$TITULO_PAGAR_ANEXOS\" WHERE ID_TITULO_PAGAR_ANEXOS = ?1";
            bench::Check(bare, sqlite3_prepare_v2(bare, sel, -1, &st, nullptr), sel);
            sqlite3_bind_double(st, 1, id.AsFloat());
            if (sqlite3_step(st) == SQLITE_ROW) {
                std::ofstream f(copia, std::ios::binary | std::ios::trunc);
                f.write(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
            }
            sqlite3_finalize(st);
        }
        melhor(leitura, bench::CpuSeconds() - t0);
        if (korva::TamanhoArquivo(copia) != static_cast<int64_t>(kBytes))
            state.SkipWithError("the bare read did not return the bytes");
    }
    state.counters["MiB/s gravacao"] = kMiB / grava;
    state.counters["MiB/s abertura"] = kMiB / le;
    state.counters["MiB/s escrita direta"] = kMiB / direta;
    state.counters["MiB/s leitura direta"] = kMiB / leitura;
    state.counters["escrita"] = grava / direta;
    state.counters["leitura"] = le / leitura;
    state.counters["memoria_gravacao"] = memGrava / kMiB;
    state.counters["memoria_leitura"] = memLe / kMiB;

    form->Free();
    korva::F_Titulo_Pagar = nullptr;
    ui::Application->ProcessMessages();
    korva::DefineExecutorArquivo(anterior);
    database.reset();
    conn.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    fs::remove_all(pasta);
}
BENCHMARK(BM_AnexoPeloDetalheContraGravacaoDireta)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
