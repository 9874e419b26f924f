// The real screens over a big store, as the host opens them: the register
// ("Notas Entrada") through the library's exports over 100,000 invoices,
// its search by the supplier's name, its XML queue over 30 days of 10,000
// queued documents, and the item query of the invoice editor over an
// invoice of 990 items, each against the bare SQLite C API running the same
// SQL (the stand-in's own translation, on the same connection, so the
// server's functions are there) for the same rows.
//
// The store is generated here (a temporary file, never shipped): the demo
// data, then copies of the demo invoices the register lists, entered over
// the last 50 days, and the queued documents. Times are process CPU time (a busy machine disturbs it
// less than the wall clock); each ratio is layer time / bare time of the
// same iteration.
//
// The invoice editor's own screen is not part of this version: its benchmark
// opens what exists of it, the query of the invoice's items through the
// dataset layer.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "host/session.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"

namespace {

// 100,000 invoices, or as many as KORVA_BENCH_INVOICES says (scripts/bench
// runs 1,000,000 too: that store is generated once and kept beside this
// program, bench_register_<n>.db, for the next runs).
int Invoices() {
    const char* n = std::getenv("KORVA_BENCH_INVOICES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}
const int kInvoices = Invoices();
constexpr int kItems = 990;
// The queue: a month of a mid-sized company's supplier documents.
constexpr int kQueued = 10000;
// The register's statement, told apart from the screen's other queries.
const char* const kRegisterMark = "PRG# 1753 */ N.*";
// The queue's statement.
const char* const kQueueMark = "ORDER BY MDE.ID_MDECONSULTARETORNO DESC";

const char* const kItemsSql =
    "SELECT I.*, M.DESCRICAO DESCRICAO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA"
    "  FROM KORVA_MAT.ITEM_ENTRADA I"
    "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
    " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA";


struct Store {
    std::string path;
    korva_host::HostSession session;
    double itemsInvoice = 0;
    void* lib = nullptr;
    void (*open)(void*, bool) = nullptr;

    bool kept = false;  // a generated store kept for the next runs
    Store() {
        kept = kInvoices > 100000;
        if (kept) {
            path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                    ("bench_register_" + std::to_string(kInvoices) + ".db"))
                       .string();
        } else {
            path = (std::filesystem::temp_directory_path() /
                    ("korva_bench_register_" + std::to_string(getpid()) + ".db"))
                       .string();
            std::remove(path.c_str());
        }
        const bool fresh = !std::filesystem::exists(path);
        session = korva_host::OpenHostSession(path, 1);
        Generate(*session.connection, fresh);
        GenerateQueue(*session.connection);
        lib = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "bench_register: %s\n", dlerror());
            std::exit(1);
        }
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
        open = reinterpret_cast<void (*)(void*, bool)>(dlsym(lib, "Ex_F_Nota_Entrada_Novo"));
        // The host's session as it hands it over: nothing between the
        // layer and the driver that the bare side does not have.
        dbSync(nullptr, session.connection.get(), nullptr);
    }
    ~Store() {
        // The library lets go of the host's session before it closes.
        if (auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"))) libExit();
        if (kept) return;
        std::remove(path.c_str());
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
    }

    // Copies of the invoices the register lists until the store holds
    // kInvoices of them, and kItems items on the first.
    void Generate(db::Connection& c, bool fresh) {
        auto cols = c.Prepare("SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE 1 = 0");
        cols->Execute();
        std::string names, values;
        for (const db::ColumnInfo& col : cols->Columns()) {
            names += (names.empty() ? "" : ", ") + col.name;
            std::string v = col.name == "SEQUENCIAL_NOTA_ENTRADA" ? ":SEQ"
                            : col.name == "NOTA_ENTRADA"          ? ":NUM"
                            : col.name == "DATA_ENTRADA"          ? "TRUNC(SYSDATE) - :DIAS + 0.4"
                                                                  : col.name;
            values += (values.empty() ? "" : ", ") + v;
        }
        std::vector<double> sources;
        auto src = c.Prepare(
            "SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 "
            "AND ORIGEM IN ('M', 'D', 'R', 'A') AND SITUACAO IN ('A', 'D', 'V', 'O', 'L') "
            "AND DATA_BAIXA_DIVERGENCIA IS NULL ORDER BY 1");
        src->Execute();
        while (src->Fetch()) sources.push_back(src->Value(0).AsFloat());
        auto count = c.Prepare("SELECT COUNT(*), MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
        count->Execute();
        count->Fetch();
        const int have = count->Value(0).AsInt();
        const double top = count->Value(1).AsFloat();
        if (sources.empty()) {
            std::fprintf(stderr, "bench_register: the demo data lists no invoice to copy\n");
            std::exit(1);
        }
        itemsInvoice = sources.front();
        if (!fresh && have >= kInvoices) return;
        auto ins = c.Prepare("INSERT INTO KORVA_MAT.NOTA_ENTRADA (" + names + ") SELECT " + values +
                             " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SRC");
        c.StartTransaction();
        for (int i = 0; have + i < kInvoices; ++i) {
            ins->Bind("SEQ", rtl::Variant(top + 1 + i), db::FieldType::Float);
            ins->Bind("NUM", rtl::Variant(500000.0 + i), db::FieldType::Float);
            ins->Bind("DIAS", rtl::Variant(i % 50), db::FieldType::Integer);
            ins->Bind("SRC", rtl::Variant(sources[i % sources.size()]), db::FieldType::Float);
            ins->Execute();
        }
        c.ExecuteDirect("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                        std::to_string(static_cast<long long>(itemsInvoice)));
        auto item = c.Prepare(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
            "QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, ICMS, VALOR_ICMS_NFE, "
            "BASE_CALCULO_ICMS, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, DETALHES) "
            "VALUES (:S, :N, :M, :Q, 'UN', :U, :V, :V, 17, :I, :V, 1102, '000', :D)");
        for (int i = 0; i < kItems; ++i) {
            item->Bind("S", rtl::Variant(9000000.0 + i), db::FieldType::Float);
            item->Bind("N", rtl::Variant(itemsInvoice), db::FieldType::Float);
            item->Bind("M", rtl::Variant(1 + i % 40), db::FieldType::Integer);
            item->Bind("Q", rtl::Variant(1.0 + i % 7), db::FieldType::Float);
            item->Bind("U", rtl::Variant(10.5 + i), db::FieldType::Float);
            item->Bind("V", rtl::Variant((1.0 + i % 7) * (10.5 + i)), db::FieldType::Float);
            item->Bind("I", rtl::Variant((1.0 + i % 7) * (10.5 + i) * 0.17), db::FieldType::Float);
            item->Bind("D", rtl::Variant("Item " + std::to_string(i + 1) + " da nota"), db::FieldType::String);
            item->Execute();
        }
        c.Commit();
    }

    // kQueued documents addressed to company 1 over the last 30 days, none
    // of them entered yet, each from one of the store's suppliers; a third
    // of them with a manifestation of the recipient.
    void GenerateQueue(db::Connection& c) {
        auto count = c.Prepare("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE HANDLE = 'BENCH'");
        count->Execute();
        count->Fetch();
        if (count->Value(0).AsInt() >= kQueued) return;
        c.ExecuteDirect("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE HANDLE = 'BENCH'");
        std::vector<std::pair<std::string, std::string>> suppliers;
        auto f = c.Prepare("SELECT CGC, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CGC IS NOT NULL ORDER BY 1");
        f->Execute();
        while (f->Fetch()) suppliers.emplace_back(f->Value(0).AsString(), f->Value(1).AsString());
        if (suppliers.empty()) {
            std::fprintf(stderr, "bench_register: the demo data has no supplier\n");
            std::exit(1);
        }
        auto ins = c.Prepare(
            "INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, SERIE,"
            " DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, VALOR_TOTAL, NSU, HANDLE,"
            " IGNORAR_IMPORTACAO, XML_DOWNLOAD) VALUES (:ID, 1, :CHAVE, :NNF, '1', TRUNC(SYSDATE) - :DIAS + 0.5,"
            " 'NFE', 'AUTORIZADA', :CNPJ, :NOME, :VALOR, :NSU, 'BENCH', 0, 'S')");
        auto event = c.Prepare(
            "INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO)"
            " VALUES (:ID, :CHAVE, SYSDATE, '2')");
        c.StartTransaction();
        for (int i = 0; i < kQueued; ++i) {
            const auto& [cnpj, name] = suppliers[static_cast<size_t>(i) % suppliers.size()];
            char key[64];
            std::snprintf(key, sizeof key, "422612%014d55001%09d1%08d0", 45987321, 800000 + i, 700000 + i);
            const std::string chave = key;
            ins->Bind("ID", rtl::Variant(9000000 + i), db::FieldType::Integer);
            ins->Bind("CHAVE", rtl::Variant(chave), db::FieldType::String);
            ins->Bind("NNF", rtl::Variant(800000 + i), db::FieldType::Integer);
            ins->Bind("DIAS", rtl::Variant(i % 30), db::FieldType::Integer);
            ins->Bind("CNPJ", rtl::Variant(cnpj), db::FieldType::String);
            ins->Bind("NOME", rtl::Variant(name), db::FieldType::String);
            ins->Bind("VALOR", rtl::Variant(100.0 + i), db::FieldType::Float);
            ins->Bind("NSU", rtl::Variant(std::to_string(500000 + i)), db::FieldType::String);
            ins->Execute();
            if (i % 3 == 0) {
                event->Bind("ID", rtl::Variant(9000000 + i), db::FieldType::Integer);
                event->Bind("CHAVE", rtl::Variant(chave), db::FieldType::String);
                event->Execute();
            }
        }
        c.Commit();
    }
};

Store& S() {
    static Store s;
    return s;
}

// The same SQL as the stand-in runs it, straight on its SQLite connection,
// as the best plain program would: prepared once (kept for the next run),
// bound, stepped reading every column as its type. Seconds to the first row
// and to the last; the raw bytes of the rows (8 a number, a text's bytes).
struct Bare {
    double first = 0, all = 0;
    int64_t rows = 0;
    size_t raw = 0;
};

Bare RunBare(const std::string& oracleSql, const db::ParamList& params, bool firstOnly = false) {
    auto& conn = dynamic_cast<ora::OracleConnection&>(*S().session.connection);
    auto& c = dynamic_cast<ora::Conn&>(conn.GetSession());
    static std::map<std::string, sqlite3_stmt*> prepared;
    std::string sql = c.Translate(oracleSql)->sql.back();
    std::vector<std::string> binds = c.Translate(oracleSql)->binds;
    sqlite3_stmt*& st = prepared[sql];
    if (!st && sqlite3_prepare_v2(c.Db(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_register: %s\n", sqlite3_errmsg(c.Db()));
        std::exit(1);
    }
    Bare b;
    double t0 = bench::CpuSeconds();
    for (size_t i = 0; i < binds.size(); ++i) {
        const db::Param* p = params.FindParam(binds[i]);
        const rtl::Variant v = p ? p->Value : rtl::Null();
        int k = static_cast<int>(i) + 1;
        switch (v.Type()) {
            case rtl::VarType::Integer:
            case rtl::VarType::Boolean: sqlite3_bind_int64(st, k, v.AsInteger()); break;
            case rtl::VarType::Float:
            case rtl::VarType::Currency: sqlite3_bind_double(st, k, v.AsFloat()); break;
            case rtl::VarType::DateTime: sqlite3_bind_double(st, k, v.AsDateTime()); break;
            case rtl::VarType::String:
                if (v.AsString().empty())
                    sqlite3_bind_null(st, k);
                else
                    sqlite3_bind_text(st, k, v.AsString().c_str(), -1, SQLITE_TRANSIENT);
                break;
            default: sqlite3_bind_null(st, k);
        }
    }
    double sum = 0;
    size_t chars = 0, numbers = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            // Each column's value once, as the driver reads it.
            sqlite3_value* value = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_value_int64(value)); ++numbers; break;
                case SQLITE_FLOAT: sum += sqlite3_value_double(value); ++numbers; break;
                case SQLITE_NULL: break;
                default: {
                    std::string s(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  static_cast<size_t>(sqlite3_value_bytes(value)));
                    chars += s.size();
                }
            }
        }
        if (b.rows++ == 0) {
            b.first = bench::CpuSeconds() - t0;
            if (firstOnly) break;
        }
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    b.all = bench::CpuSeconds() - t0;
    b.raw = numbers * 8 + chars;
    benchmark::DoNotOptimize(sum + static_cast<double>(chars));
    return b;
}

// The screen's dataset whose statement holds `mark`.
db::Query* ScreenQuery(const char* mark) {
    db::Database* d = db::Database::Find("Data_Base");
    for (int i = 0; d && i < d->DataSetCount(); ++i)
        if (auto* q = dynamic_cast<db::Query*>(d->DataSets(i)))
            if (q->SQL.Text().find(mark) != std::string::npos) return q;
    return nullptr;
}

db::Query* RegisterQuery() { return ScreenQuery(kRegisterMark); }

// Opens of each side whose best is a list's first-row figure.
constexpr int kFirstRuns = 15;

// Fills the processor's caches with other data, as the clerk's other work
// does before a search: a first row measured right after the same query ran
// would time the caches, not the open.
void OtherWork() {
    static std::vector<char> other(size_t(96) << 20, 1);
    unsigned sum = 0;
    for (size_t i = 0; i < other.size(); i += 64) sum += static_cast<unsigned char>(++other[i]);
    benchmark::DoNotOptimize(sum);
}

// A list's figures over the iterations: the statement of a screen's dataset
// through the dataset layer against the bare query of the same rows, with
// the screen's packet setting: the first rows (the layer's open, which reads
// the row its cursor shows and leaves the rest of its first packet to
// whatever looks past it, against the bare first row) and every row (the
// open and the rest read, against the bare last row). Memory: the bytes the
// screen's dataset holds per row, every row read, against the rows' raw bytes.
struct ListFigures {
    double screen = 0, layerFirst = 0, layerAll = 0, bareFirst = 0, bareAll = 0, memory = 0, rawRow = 0;
    int64_t rows = 0;
    bool shownAtOnce = false;

    // False, the benchmark marked, when the layer and the screen or the bare
    // query disagree.
    bool Measure(benchmark::State& state, db::Query& q) {
        shownAtOnce = !q.AllRowsFetched();
        rows = q.RecordCount();
        // The first rows: each side's best of a few opens, each after other
        // work (a tenth of a millisecond is within what a busy machine moves).
        double bestLayer = 0, bestBare = 0;
        for (int k = 0; k < kFirstRuns; ++k) {
            OtherWork();
            double t = 0;
            {
                db::Query first("Data_Base");
                first.LazyFirstPacket = q.LazyFirstPacket;
                first.SQL.SetText(q.SQL.Text());
                first.Params.AssignValues(q.Params);
                t = bench::CpuSeconds();
                first.Open();
                t = bench::CpuSeconds() - t;
                if (rows > 0 && first.FetchedRecordCount() < 1) {
                    state.SkipWithError("the layer's open showed no row");
                    return false;
                }
            }
            // The layer's cursor is closed before the bare query runs: left
            // open, its read transaction would hold the store's file lock
            // for the process, and the bare first row would skip taking it.
            OtherWork();
            const double bare = RunBare(q.SQL.Text(), q.Params, true).first;
            bestLayer = k == 0 ? t : std::min(bestLayer, t);
            bestBare = k == 0 ? bare : std::min(bestBare, bare);
        }
        layerFirst += bestLayer;
        bareFirst += bestBare;
        {
            db::Query all("Data_Base");
            all.LazyFirstPacket = q.LazyFirstPacket;
            all.SQL.SetText(q.SQL.Text());
            all.Params.AssignValues(q.Params);
            double t = bench::CpuSeconds();
            all.Open();
            all.FetchAll();
            layerAll += bench::CpuSeconds() - t;
            if (all.RecordCount() != rows) {
                state.SkipWithError("the layer and the screen disagree on the rows");
                return false;
            }
        }
        Bare b = RunBare(q.SQL.Text(), q.Params);
        if (b.rows != rows) {
            state.SkipWithError("the screen and the bare query disagree on the rows");
            return false;
        }
        if (rows == 0) {
            state.SkipWithError("the list is empty: nothing measured");
            return false;
        }
        memory = static_cast<double>(q.RowMemory()) / static_cast<double>(b.raw);
        rawRow = static_cast<double>(b.raw) / static_cast<double>(b.rows);
        bareAll += b.all;
        return true;
    }

    // The clerk's click on `search` (its time kept as the screen's), then the
    // statement of the list whose text holds `mark` measured.
    bool Search(benchmark::State& state, ui::Control* search, const char* mark) {
        const double t0 = bench::CpuSeconds();
        ui::Application->UserClick(search);
        screen += bench::CpuSeconds() - t0;
        db::Query* q = ScreenQuery(mark);
        if (!q) {
            state.SkipWithError("the search opened no list");
            return false;
        }
        return Measure(state, *q);
    }

    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["shown_at_once"] = shownAtOnce ? 1 : 0;
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["screen_ms"] = screen * 1000 / n;
        state.counters["first_ms"] = layerFirst * 1000 / n;
        state.counters["all_ms"] = layerAll * 1000 / n;
        state.counters["bare_first_ms"] = bareFirst * 1000 / n;
        state.counters["bare_ms"] = bareAll * 1000 / n;
        state.counters["first_ratio"] = layerFirst / bareFirst;
        state.counters["all_ratio"] = layerAll / bareAll;
        state.counters["memory"] = memory;
        state.counters["raw_row"] = rawRow;
    }
};

ui::Form* RegisterForm() { return ui::Application->FindForm("F_Nota_Entrada_Novo"); }

// The register's list: the screen opened through the export (its time
// reported), then its own statement measured.
void BM_RegisterOpen(benchmark::State& state) {
    Store& s = S();
    ui::HeadlessRunner runner;  // the screen's boxes, if any, are answered
    ListFigures f;
    for (auto _ : state) {
        double t0 = bench::CpuSeconds();
        s.open(nullptr, false);
        f.screen += bench::CpuSeconds() - t0;
        db::Query* q = RegisterQuery();
        if (!q) {
            state.SkipWithError("the register did not open its list");
            break;
        }
        if (!f.Measure(state, *q)) break;
        if (ui::Form* form = RegisterForm()) form->Free();
    }
    f.Report(state);
}
BENCHMARK(BM_RegisterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The register opened as the host opens it, `setUp` readying a search on
// it (the button to click; null, the benchmark marked, when it cannot),
// then the clerk's search measured on the list whose text holds `mark`
// (and `condition`, when given: the search's own).
template <class SetUp>
void SearchedList(benchmark::State& state, const char* mark, const char* condition, SetUp&& setUp) {
    Store& s = S();
    ui::HeadlessRunner runner;  // the screen's boxes, if any, are answered
    ListFigures f;
    for (auto _ : state) {
        s.open(nullptr, false);
        ui::Form* form = RegisterForm();
        ui::Control* search = form ? setUp(*form) : nullptr;
        if (!search) {
            if (!form) state.SkipWithError("the register did not open");
            break;
        }
        if (!f.Search(state, search, mark)) break;
        if (condition && ScreenQuery(mark)->SQL.Text().find(condition) == std::string::npos) {
            state.SkipWithError("the search wrote no condition");
            break;
        }
        form->Free();
    }
    f.Report(state);
}

// The register's search by the supplier's name ("Nome Emitente" containing
// the name of the supplier of the first listed invoice), typed and searched
// with "&Localiza" as a clerk does (the search's time reported), then its
// statement measured.
void BM_RegisterSearch(benchmark::State& state) {
    SearchedList(state, kRegisterMark, ":PESQUISA_VALOR", [&](ui::Form& form) -> ui::Control* {
        db::Query* q = RegisterQuery();
        auto* field = form.Find<ui::ComboBox>("ComboCampo");
        auto* op = form.Find<ui::ComboBox>("ComboOperador");
        auto* text = form.Find<ui::Edit>("Word_Search");
        auto* search = form.Find<ui::Control>("btnLocaliza");
        if (!q || q->IsEmpty() || !field || !op || !text || !search) {
            state.SkipWithError("the register's list or search bar is not there");
            return nullptr;
        }
        const std::string name = q->FieldByName("NOME_CLIENTE_FORNECEDOR").AsString();
        field->ItemIndex = 4;  // "Nome Emitente"
        op->SelectText("Contendo");
        text->Text = name;
        return search;
    });
}
BENCHMARK(BM_RegisterSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The XML queue tab over the last 30 days (kQueued documents), as a clerk
// opens it and searches ("&Localiza"; the search's time reported), then its
// statement measured.
void BM_QueueOpen(benchmark::State& state) {
    SearchedList(state, kQueueMark, nullptr, [&](ui::Form& form) -> ui::Control* {
        auto* pages = form.Find<ui::PageControl>("pgPrincipal");
        auto* tab = form.Find<ui::TabSheet>("tsImportacaoXML");
        auto* from = form.Find<ui::DateEdit>("cxDataInicial");
        auto* to = form.Find<ui::DateEdit>("cxDataFinal");
        auto* search = form.Find<ui::Control>("btnLocaliza");
        if (!pages || !tab || !from || !to || !search) {
            state.SkipWithError("the register's queue tab is not there");
            return nullptr;
        }
        ui::Application->UserAct(pages, [&] { pages->SelectPage(tab); });
        from->Date = rtl::Date() - 29;
        to->Date = rtl::Date();
        return search;
    });
}
BENCHMARK(BM_QueueOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's item query over 990 items, every field read as its type.
void BM_EditorItems(benchmark::State& state) {
    Store& s = S();
    double layer = 0, bare = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        double t0 = bench::CpuSeconds();
        db::Query q("Data_Base");
        q.SQL.SetText(kItemsSql);
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(s.itemsInvoice);
        q.Open();
        benchmark::DoNotOptimize(bench::ReadEveryField(q));
        layer += bench::CpuSeconds() - t0;
        rows = q.RecordCount();
        Bare b = RunBare(kItemsSql, q.Params);
        if (b.rows != rows) {
            state.SkipWithError("the layer and the bare query disagree on the rows");
            break;
        }
        bare += b.all;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ratio"] = layer / bare;
}
BENCHMARK(BM_EditorItems)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
