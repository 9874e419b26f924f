// The invoice editor's recomputation of its items after the note discount
// changed, on an invoice of 500 items (each with a cost line), as the clerk
// sets it off by leaving "Descontos"; against the same work done bare: every
// statement a second, untimed recomputation ran on the store (its own and
// those of the server routines it calls), caught from SQLite, run again in
// the same order, each text prepared once, in one transaction. For
// information, against 500 bare updates of the same items through the db
// layer too (one UPDATE prepared once, run per item, one transaction). Times
// are process CPU time; the ratios are recomputation / bare work of the same
// iteration.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"
#include "server/store.h"

namespace {

constexpr int kItens = 500;
constexpr double kNota = 990001;
constexpr double kMaterial = 990001;  // clear of the demo's materials

void Executa(db::Connection& c, const std::string& sql) { c.Prepare(sql)->Execute(); }

struct Base {
    std::unique_ptr<ora::OracleConnection> conn;
    void* lib = nullptr;
    Base() {
        conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
        server::LoadDemoData(*conn);
        Executa(*conn, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        Executa(*conn,
                "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL,"
                " DESCONTOS, SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO, ORIGEM, CODIGO_INDICE)"
                " VALUES (990001, 990001, 1, 310, 'NF', '1', TRUNC(SYSDATE), TRUNC(SYSDATE), " +
                    std::to_string(kItens * 100) + ", " + std::to_string(kItens * 100) +
                    ", 0, 1, 'A', 'M', 1)");
        conn->StartTransaction();
        // Each item its own material: the editor lists only items whose material exists.
        auto material = conn->Prepare(
            "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL)"
            " VALUES (:M, 'MATERIAL ' || :M, 'MATERIAL ' || :M, 'UN', 'M')");
        auto item = conn->Prepare(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL, VALOR_UNITARIO, ICMS,"
            " CODIGO_TIPO_TRIBUTACAO) VALUES (:S, 990001, :M, 1, 4, 4, 100, 100, 25, 12, 1)");
        auto custo = conn->Prepare(
            "INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (:S, :S, 990001, :M, 1, 100)");
        for (int i = 0; i < kItens; ++i) {
            material->Bind("M", rtl::Variant(kMaterial + i), db::FieldType::Float);
            material->Execute();
            for (auto* st : {item.get(), custo.get()}) {
                st->Bind("S", rtl::Variant(9900000.0 + i), db::FieldType::Float);
                st->Bind("M", rtl::Variant(kMaterial + i), db::FieldType::Float);
                st->Execute();
            }
        }
        conn->Commit();
        lib = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "bench_editor: %s\n", dlerror());
            std::exit(1);
        }
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
        dbSync(nullptr, conn.get(), nullptr);
    }
};

Base& B() {
    static Base b;
    return b;
}

// The bare side: the same items written once each, as the recomputation
// writes them, in one transaction through the db layer.
double AtualizacoesSimples(double desconto) {
    db::Database* d = db::Database::Find("Data_Base");
    const double t0 = bench::CpuSeconds();
    d->StartTransaction();
    db::Query q("Data_Base");
    q.SQL.SetText(
        "UPDATE KORVA_MAT.ITEM_ENTRADA SET DESPESAS_ACESSORIAS = 0, ACRESCIMO_NOTA = 0, DESCONTO_NOTA = :desconto,"
        " BASE_CALCULO_ICMS = 100 - :desconto, VALOR_ICMS_NFE = 0, TRIBUTACAO_ALTERADA_MANUAL = 0"
        " WHERE SEQUENCIAL_ITEM_ENTRADA = :item");
    q.Prepare();
    for (int i = 0; i < kItens; ++i) {
        q.ParamByName("desconto").SetAsFloat(desconto);
        q.ParamByName("item").SetAsFloat(9900000.0 + i);
        q.ExecSQL();
    }
    d->Commit();
    return bench::CpuSeconds() - t0;
}

void BM_DescontoSobreItens(benchmark::State& state) {
    Base& b = B();
    ui::HeadlessRunner runner;
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    auto abre = reinterpret_cast<void (*)(void*, bool)>(dlsym(b.lib, "Ex_F_Nota_Entrada_Novo"));
    abre(nullptr, false);
    auto* registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    if (!registro || !registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(kNota))) {
        state.SkipWithError("the register does not list the invoice");
        return;
    }
    double recalculo = 0, simples = 0, bare = 0;
    int64_t comandos = 0;
    bench::Replayed refeito;
    bench::Prepared preparados(bench::SqliteOf(*b.conn));
    int volta = 0;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        for (auto _ : state) {
            // A different discount each time, so every item changes.
            const double desconto = 1000.0 + ++volta;
            e.MainTable->FieldByName("DESCONTOS").SetAsFloat(desconto);
            e.new_descontos = desconto;
            const double t0 = bench::CpuSeconds();
            e.RecalculaImpostoItens();
            recalculo += bench::CpuSeconds() - t0;
            // Every item took its share: a recomputation that walked no item measures nothing.
            db::Query partes("Data_Base");
            partes.SQL.SetText(
                "SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND DESCONTO_NOTA > 0");
            partes.ParamByName("k").SetAsFloat(kNota);
            partes.Open();
            if (partes.Fields(0).AsInteger() != kItens) {
                state.SkipWithError("the recomputation did not share the discount over every item");
                break;
            }
            simples += AtualizacoesSimples(desconto / kItens);
            // Once more with another discount, recorded (the recorder's work
            // is not the editor's), and the statements it ran, bare.
            std::vector<bench::Recorded> gravados;
            {
                bench::StatementRecorder gravador(*b.conn);
                e.MainTable->FieldByName("DESCONTOS").SetAsFloat(desconto + 0.5);
                e.new_descontos = desconto + 0.5;
                e.RecalculaImpostoItens();
                gravados = gravador.Statements();
            }
            if (gravados.empty()) {
                state.SkipWithError("the recorder caught no statement of the recomputation");
                break;
            }
            try {
                const double t1 = bench::CpuSeconds();
                refeito = bench::RunAll(bench::SqliteOf(*b.conn), gravados, preparados);
                bare += bench::CpuSeconds() - t1;
            } catch (const std::exception& erro) {
                state.SkipWithError(erro.what());
                break;
            }
            comandos = static_cast<int64_t>(gravados.size());
        }
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
        f.Hide();
    });
    ui::Application->UserClick(registro->B_Altera);
    registro->Free();
    const double n = static_cast<double>(state.iterations());
    state.counters["itens"] = kItens;
    state.counters["recalculo_ms"] = recalculo * 1000 / n;
    state.counters["simples_ms"] = simples * 1000 / n;
    state.counters["bare_ms"] = bare * 1000 / n;
    state.counters["statements"] = static_cast<double>(comandos);
    state.counters["bare_written_rows"] = static_cast<double>(refeito.written);
    state.counters["bare_failed"] = static_cast<double>(refeito.failed);
    state.counters["ratio"] = recalculo / bare;
    state.counters["simple_ratio"] = recalculo / simples;
}
BENCHMARK(BM_DescontoSobreItens)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
