// A 25 MiB payable attachment stored as the detail screen stores it (the
// row, then its content through the main connection) and read back as it
// opens it (the further session "Data_Anexos" with its buffer sized for the
// file, the copy written to the private temporary folder), against the
// store's bare write and read of the same bytes through the driver (one
// prepared UPDATE with the bytes bound, one SELECT fetching them). One run
// reports MiB/s of each and the ratios bare / screen as "escrita" and
// "leitura" (process CPU time, which a busy machine disturbs less than the
// wall clock).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/measure.h"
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
    double grava = 0, le = 0, direta = 0, leitura = 0;
    for (auto _ : state) {
        // The screen's save: the row, then the content.
        double t0 = bench::CpuSeconds();
        db::Query& q = *d.Q_TituloPagarAnexos;
        q.Append();
        q.FieldByName("DESCRICAO").SetAsString("Contrato digitalizado");
        q.FieldByName("NOME_ARQUIVO").SetAsString("contrato.pdf");
        korva::F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado = arquivo;
        q.Post();
        grava = bench::CpuSeconds() - t0;
        // The screen's opening through "Data_Anexos".
        t0 = bench::CpuSeconds();
        d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.DBGridAnexos);
        le = bench::CpuSeconds() - t0;
        const rtl::Variant id = q.FieldByName("ID_TITULO_PAGAR_ANEXOS").Value();
        if (korva::TamanhoArquivo(korva::PastaAnexos() + "contrato.pdf") != static_cast<int64_t>(kBytes))
            state.SkipWithError("the attachment did not come back whole");

        // The same bytes through the driver alone.
        t0 = bench::CpuSeconds();
        auto upd = conn->Prepare("UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :a WHERE ID_TITULO_PAGAR_ANEXOS = :id");
        upd->Bind("a", rtl::Variant(rtl::Bytes(bytes.begin(), bytes.end())), db::FieldType::Blob);
        upd->Bind("id", id, db::FieldType::Float);
        upd->Execute();
        direta = bench::CpuSeconds() - t0;
        t0 = bench::CpuSeconds();
        auto sel = conn->Prepare("SELECT ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :id");
        sel->Bind("id", id, db::FieldType::Float);
        sel->Execute();
        size_t lidos = 0;
        while (sel->Fetch()) lidos += sel->Value(0).AsBytes().size();
        leitura = bench::CpuSeconds() - t0;
        if (lidos != kBytes) state.SkipWithError("the bare read did not return the bytes");
        benchmark::DoNotOptimize(lidos);
    }
    state.counters["MiB/s gravacao"] = kMiB / grava;
    state.counters["MiB/s abertura"] = kMiB / le;
    state.counters["MiB/s escrita direta"] = kMiB / direta;
    state.counters["MiB/s leitura direta"] = kMiB / leitura;
    state.counters["escrita"] = grava / direta;
    state.counters["leitura"] = le / leitura;

    form->Free();
    korva::F_Titulo_Pagar = nullptr;
    ui::Application->ProcessMessages();
    korva::DefineExecutorArquivo(anterior);
    database.reset();
    conn.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    fs::remove_all(pasta);
}
BENCHMARK(BM_AnexoPeloDetalheContraGravacaoDireta)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
