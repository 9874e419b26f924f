// The slip generation run: 500 receivables of one invoice (key 9) numbered,
// filled, written as PDF, stored and merged through GerenciarGeracaoBoleto,
// against a bare loop that writes the same 500 filled slips with GerarPDF
// and merges them with MesclaPDFs. BM_Ratio times both in turn in one run
// and reports run/bare and the run's titles per second. The slips are not
// e-mailed here: the run is timed on its own work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/slip/gbCobranca.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

// The same count drives the rows the fixture inserts, the figure Geracao returns and the
// stored-slip check in BM_Ratio, so all three move together when it changes.
constexpr int kTitulos = 500;

void ExecutaBench(db::Connection& c, const std::string& sql) { c.Prepare(sql)->Execute(); }

// The store and screen environment both sides run in. Members are destroyed in reverse order, so
// the database goes before the connection it adopted as a raw pointer; keep conn declared above
// database.
struct BaseGeracao {
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    BaseGeracao() {
        conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
        server::LoadDemoData(*conn);
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        // Replaces the file executor with one that does nothing, so whatever the screen hands to
        // it has no effect during the timed run.
        DefineExecutorArquivo([](const std::string&, const std::string&) {});
        ExecutaBench(*conn, "UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0");
        ExecutaBench(*conn, "UPDATE KORVA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 99999999, FLAG_MENSAGEM = 0"
                            " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        // Drops the links invoice 75001 already has, leaving only those inserted below; otherwise
        // the invoice would bring in more titles than kTitulos. Title 75012 itself stays, as the
        // loop copies it.
        ExecutaBench(*conn, "DELETE FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
        conn->StartTransaction();
        for (int i = 0; i < kTitulos; ++i) {
            // Ids run from 7600000 to 7600499. LimpaGerados and the count in BM_Ratio pick out the
            // generated titles by this lower bound.
            const std::string t = std::to_string(7600000 + i);
            // Clones title 75012, varying number, due date and value. For i = 61 the number is
            // 7501/62, the due date moves by 61 % 60 = 1 day and the value grows by 61.
            ExecutaBench(*conn,
                         "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                         " CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO,"
                         " DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA, MORA_DIARIA, ID_ESPECIE_COBRANCA, CODIGO_BANCO,"
                         " SEQUENCIAL_CONTA_CORRENTE) SELECT " + t + ", CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
                         " CODIGO_CLIENTE, '7501/" + std::to_string(i + 1) + "', DATA_EMISSAO, DATA_VENCIMENTO + " +
                             std::to_string(i % 60) +
                             ", DATA_VENCIMENTO_ORIGINAL, VALOR + " + std::to_string(i) +
                             ", MULTA, MORA_DIARIA, ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE"
                             " FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
            ExecutaBench(*conn, "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO,"
                                " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (" + t + ", " + t +
                                    ", 75001)");
        }
        conn->Commit();
    }
    ~BaseGeracao() { DefineExecutorArquivo({}); }
};

// Built on the first call and kept until exit. Preenchidos does not call it, so it must run before
// the first use of Preenchidos.
BaseGeracao& Base() {
    static BaseGeracao base;
    return base;
}

TF_eDocImpressaoBoleto* CriaTela() {
    auto* f = ui::Create<TF_eDocImpressaoBoleto>(ui::Application);
    f->SetEnviaBoletoApenasSeNaoExistir(1);
    return f;
}

// Closes the form's queries before freeing it; the pointer must not be used afterwards.
void LiberaTela(TF_eDocImpressaoBoleto* f) {
    FechaConsultas(f);
    f->Free();
}

// The run as the e-document screens make it after a send; the stored slips
// of the previous round are removed first, outside the time.
int Geracao() {
    // List 9 is shared state outside the form, also used by Preenchidos, so it is emptied before
    // and after use to keep keys from leaking between runs.
    LimpaClausulaIn(9);
    InsereClausulaIn(9, rtl::Variant(75001.0));
    auto* f = CriaTela();
    f->GerenciarGeracaoBoleto(TOperacaoBoleto::opEnviar, true, false, false);
    LiberaTela(f);
    LimpaClausulaIn(9);
    // A fixed figure, not a count of what was made; BM_Ratio checks the stored rows separately.
    return kTitulos;
}

// Without this, rows left by an earlier pass would count towards the check in BM_Ratio and could
// hide slips the current pass failed to store.
void LimpaGerados() {
    ExecutaBench(*Base().conn, "DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER >= 7600000");
}

// The same titles filled once, as the run fills them, for the bare loop.
std::vector<std::unique_ptr<gbCobranca::TgbTitulo>>& Preenchidos() {
    // The lambda runs once, on the first call; later calls return the same titles, so Bare pays
    // for neither the query nor the filling.
    static std::vector<std::unique_ptr<gbCobranca::TgbTitulo>> v = [] {
        std::vector<std::unique_ptr<gbCobranca::TgbTitulo>> r;
        auto* f = CriaTela();
        db::Query& q = *f->Q_Impressao_Boleto_Laser;
        LimpaClausulaIn(9);
        InsereClausulaIn(9, rtl::Variant(75001.0));
        AlternaTrechosSQL(q, {"CRITERIO-00"}, false);
        q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::Date()));
        q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(0));
        q.Open();
        int n = 0;
        for (; !q.Eof(); q.Next()) {
            // The form has a single gbBoleto that each row refills, so it is reset first to keep
            // one title's data out of the next.
            f->ReiniciaBoleto();
            f->PreencheBoleto(q, std::to_string(100000 + n++), 0);
            // Each row gets its own object, because the next pass overwrites gbBoleto and the form
            // is freed before the list is returned. The numbers passed in run from 100000 to
            // 100499.
            auto t = std::make_unique<gbCobranca::TgbTitulo>();
            t->Assign(*f->gbBoleto);
            r.push_back(std::move(t));
        }
        LimpaClausulaIn(9);
        LiberaTela(f);
        return r;
    }();
    return v;
}

// Writes one PDF per filled title, merges them, then deletes the single files. That deletion falls
// inside the time BM_Ratio measures for this side.
int Bare() {
    std::vector<std::string> arquivos;
    gbCobranca::TLinhas linhas;
    for (auto& t : Preenchidos()) arquivos.push_back(t->GerarPDF("X", "A", linhas));
    MesclaPDFs(arquivos, "MergeBare.pdf");
    for (const auto& a : arquivos) fs::remove(a);
    return static_cast<int>(arquivos.size());
}

void BM_Ratio(benchmark::State& state) {
    // The store must exist before Preenchidos opens its query, and filling here keeps that cost
    // out of the first timed Bare.
    Base();
    Preenchidos();
    // Fonts and layouts loaded before either side is timed.
    Bare();
    using clock = std::chrono::steady_clock;
    clock::duration bare{}, run{};
    int titulos = 0;
    for (auto _ : state) {
        LimpaGerados();
        auto t0 = clock::now();
        Bare();
        // One reading ends the bare side and starts the run, so nothing may be placed between the
        // two calls without being charged to one of them.
        auto t1 = clock::now();
        titulos += Geracao();
        auto t2 = clock::now();
        bare += t1 - t0;
        run += t2 - t1;
        const rtl::Variant gerados = ValorConsulta(
            "SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER >= 7600000");
        // A run that stored too few or too many slips ends the benchmark with an error, before any
        // counter is set.
        if (Numero(gerados) != kTitulos) {
            state.SkipWithError(("the run stored " + gerados.AsString() + " slips").c_str());
            return;
        }
    }
    // 500 titles in a run of 2 s give 250 titles/s; if the bare side took 1.6 s, the ratio is
    // 1.25.
    state.counters["titles/s"] = titulos / std::chrono::duration<double>(run).count();
    state.counters["ratio"] = static_cast<double>(run.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
