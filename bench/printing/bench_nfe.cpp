// The NF-e TXT import file of 200 incoming invoices of 100 items each, as
// the register's print command writes it (TF_NFe::gerarNFe: the requested
// keys, the "ES" header and item queries, the records, the database copies
// and the file), against a bare loop that writes the same records from the
// same rows: every column read once through the dataset layer's fields,
// appended with its separator, the file written. The two run in one
// process on one store; the ratios are generator time / bare time of the
// same iteration (process CPU time). The record writer alone over the same
// open datasets is reported as well.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/headless.h"
#include "printing/U_NFe.h"
#include "printing/U_NFe_Registros.h"
#include "server/store.h"

namespace {

// Invoices are numbered 1 to kInvoices in the store. The same constant feeds the key list, the
// file's count line and the per-second rates, so these stay in step when it changes.
constexpr int kInvoices = 200;
// Item ids are spaced 1000 apart per invoice, so this may go up to 1000 before two invoices' ids
// collide. At 100 the store holds 20,000 item rows.
constexpr int kItems = 100;

// The records of one invoice with their columns, as the layout lists them
// for "ES" (the bare loop's own copy: it shares nothing with the writer).
const std::vector<std::pair<const char*, std::vector<const char*>>> kCabecalho = {
    {"A", {"versao", "id"}},
    {"B", {"cUF", "cNF", "natOp", "indPag", "mod", "serie", "nNF", "dEmi", "dSaiEnt", "tpNF", "cMunFG", "tpImp",
           "tpEmis", "cDV", "tpAmb", "finNFe", "procEmi", "verProc"}},
    {"C", {"xNome", "xFant", "IE", "IEST", "IM", "CNAE"}},
    {"C02", {"CNPJ"}},
    {"C05", {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"}},
    {"E", {"xNomedest", "IEdest", "ISUF"}},
    {"E02", {"CNPJdest"}},
    {"E05", {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest", "CEPdest",
             "cPaisdest", "xPaisdest", "fonedest"}}};
// Written once per invoice after its items, from the same header row as kCabecalho. A tag with no
// columns still yields a line: "W" becomes "W|" and a carriage return.
const std::vector<std::pair<const char*, std::vector<const char*>>> kRodape = {
    {"W", {}},
    {"W02", {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
             "vCOFINS", "vOutro", "vNF"}},
    {"X", {"modFrete"}},
    {"X03", {"xNome_TRANS", "IE_TRANS", "xEnder_TRANS", "UF_TRANS", "xMun_TRANS"}},
    {"X04", {"CPF_CNPJ_TRANS"}},
    {"X18", {"placa", "UF_placa", "RNTC"}},
    {"X26", {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"}},
    {"Z", {"infAdFisco", "infCpl"}}};
// Written once for each item row, in this order. Names such as vProd also occur in kRodape, but
// there they are looked up in the invoice dataset and here in the item one. vPIS, vBC_PIS and pPIS
// are listed twice and therefore read twice per item.
const std::vector<std::pair<const char*, std::vector<const char*>>> kItem = {
    {"H", {"nItem", "infAdProd"}},
    {"I", {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
           "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg", "vDesc"}},
    {"M", {}},
    {"N", {}},
    {"N02", {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}},
    {"O", {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"}},
    {"O07", {"CST_IPI", "vIPI"}},
    {"O10", {"vBCIPI", "pIPI"}},
    {"Q", {}},
    {"Q02", {"CST_PIS", "vBC_PIS", "pPIS", "vPIS"}},
    {"R", {"vPIS"}},
    {"R02", {"vBC_PIS", "pPIS"}},
    {"S", {}},
    {"S02", {"CST_CONFINS", "vBC_COFINS", "pCOFINS", "vCOFINS"}}};

using Layout = std::vector<std::pair<const char*, std::vector<db::Field*>>>;

// Looks the columns up by name once, so the row loops follow pointers instead of searching. The
// pointers belong to the dataset: a Layout must not outlive it, and it shows whatever row the
// dataset's cursor is on.
Layout Resolve(db::Dataset& d, const std::vector<std::pair<const char*, std::vector<const char*>>>& recs) {
    Layout l;
    for (const auto& [tag, cols] : recs) {
        std::vector<db::Field*> f;
        for (const char* c : cols) f.push_back(&d.FieldByName(c));
        l.emplace_back(tag, f);
    }
    return l;
}

// Appends one line per record to `out` without clearing it, so a whole file can be built in one
// string. A C02 record with CNPJ 123 gives "C02|123|" and then a lone carriage return, with no
// line feed.
void Bare(const Layout& l, std::string& out) {
    for (const auto& [tag, fields] : l) {
        out += tag;
        out += '|';
        for (db::Field* f : fields) {
            // A null column adds no text but keeps its separator, so the columns after it stay in
            // their positions: a null CNPJ gives "C02||".
            if (!f->IsNull()) out += f->AsString();
            out += '|';
        }
        out += '\r';
    }
}

// Owns the connection and the output folder for both sides of the comparison. The constructor's
// order matters: clock, store, rows, current company, then the library, which is given the
// connection once the data is complete.
struct Store {
    std::unique_ptr<ora::OracleConnection> conn;
    std::filesystem::path folder;
    void* lib = nullptr;

    // For statements whose result is not needed. It goes through `conn`, so the store must already
    // be open.
    void Run(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    Store() {
        // Fixes the clock before the store is opened, so code that asks the driver for the time
        // gets the same answer on each run.
        ora::SetClock([] { return rtl::EncodeDate(2025, 3, 7) + rtl::EncodeTime(14, 5, 9, 0); });
        // The store lives in memory, so it ends with the connection and the destructor has only
        // the folder to delete.
        conn = server::OpenStore(":memory:", {{"USER NAME", "KORVA"}});
        // The process id in the name keeps two runs at the same time from sharing, and deleting,
        // one folder.
        folder = std::filesystem::temp_directory_path() / ("korva_bench_nfe_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Run("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (1, 'APUCARANA', 'PR', 4101408)");
        Run("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('86800-000', 1)");
        Run("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, FANTASIA, CGC, UF, CEP, ENDERECO, NUMERO, BAIRRO,"
            " FONE, INSCRICAO_ESTADUAL, TIPO_PESSOA) VALUES (1, 'FRIGORIFICO VALE DO IVAI LTDA', 'FRIGOVALE',"
            " '12.345.678/0001-95', 'PR', '86800-000', 'RODOVIA PR 444', '1500', 'DISTRITO INDUSTRIAL', '44998765432',"
            " '9012345678', 'J')");
        // Emptied first, so that the table holds exactly the one row inserted next, whatever the
        // new store came with.
        Run("DELETE FROM KORVA.CONFIG_KORVA");
        Run("INSERT INTO KORVA.CONFIG_KORVA (RECUPERA_IPI) VALUES (1)");
        // PASTA_DESTINO_NFE points at the temporary folder created above, the same one that takes
        // bare.txt and is removed at the end.
        Run("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR,"
            " PASTA_DESTINO_NFE, VERSAO_PROCESSO_EMISSAO_NFE) VALUES (1, '4.00', 2, 2, '" + folder.string() + "', '4.01')");
        Run("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, CEP, ENDERECO,"
            " NUMERO, BAIRRO) VALUES (700, 700, 'AGROPECUARIA SERRA AZUL LTDA', 'J', '98765432000110', 'PR', '86800-000',"
            " 'AV BRASIL', '200', 'CENTRO')");
        // Supplier 700 is tied to the entity above by ID_ENTIDADE, and the invoices refer to it by
        // CODIGO_FORNECEDOR.
        Run("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (700, 700, 'AGRO')");
        Run("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (10, 'COMPRA')");
        Run("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (501, 'SAL GROSSO')");
        Run("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME) VALUES (1102, 'DE', 'COMPRA')");
        // One transaction spans all the bulk rows: 1 invoice, 100 items and 199 pairs of copies,
        // 499 statements with a single commit.
        conn->StartTransaction();
        // Invoice 1 with its items written row by row, the others copied from it.
        Run("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS,"
            " VALOR_TOTAL, TIPO_FRETE, OBSERVACOES) VALUES (1, 1001, '1', 1, 700, 10, TO_DATE('05/03/2025',"
            " 'DD/MM/YYYY'), TO_DATE('07/03/2025', 'DD/MM/YYYY'), 10000, 10000, 'C', 'CARGA RESFRIADA')");
        // Ids run from 1001 to 1100. Each item is 10 x 10 = 100, so 100 items add up to the 10000
        // written in the invoice's totals; those are literals and do not follow kItems.
        for (int i = 1; i <= kItems; ++i)
            Run("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL,"
                " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE,"
                " VALOR_ICMS_NFE, VALOR_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, BASE_CALCULO_IPI,"
                " ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS,"
                " VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS,"
                " VALOR_COFINS_NFE) VALUES (" + std::to_string(1000 + i) +
                ", 1, 501, 'KG', 10, 10, 100, 1102, '000', 100, 12, 12, 12, '050', 5, 100, 5, 1, 100, 1.65, 1.65,"
                " 1, 100, 7.6, 7.6)");
        // Starts at 2 because invoice 1 is the source of every copy. Invoice 2 gets number 1002,
        // invoice 200 number 1200.
        for (int n = 2; n <= kInvoices; ++n) {
            const std::string k = std::to_string(n);
            Run("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS,"
                " VALOR_TOTAL, TIPO_FRETE, OBSERVACOES) SELECT " + k + ", 1000 + " + k + ", SERIE, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS,"
                " VALOR_TOTAL, TIPO_FRETE, OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
            // Shifts the ids by 1000 per invoice: item 1001 becomes 2001 for invoice 2 and 200001
            // for invoice 200. The filter on invoice 1 keeps earlier copies from being copied
            // again.
            Run("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL,"
                " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE,"
                " VALOR_ICMS_NFE, VALOR_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, BASE_CALCULO_IPI,"
                " ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS,"
                " VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS,"
                " VALOR_COFINS_NFE) SELECT SEQUENCIAL_ITEM_ENTRADA + " + std::to_string((n - 1) * 1000) + ", " + k +
                ", CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL,"
                " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE,"
                " VALOR_ICMS_NFE, VALOR_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, BASE_CALCULO_IPI,"
                " ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS,"
                " VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS,"
                " VALOR_COFINS_NFE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
        }
        conn->Commit();
        // Selects company 1, the one all the invoices carry, on the connection that is handed to
        // the library below.
        Run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        // RTLD_NOW resolves the library's functions at load time, so an unresolved one shows up
        // here and not in the middle of a measurement.
        lib = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "bench_nfe: %s\n", dlerror());
            std::exit(1);
        }
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
        // Passes a plain pointer: `conn` keeps the ownership and has to stay open while the
        // library works. This comes before any query on "Data_Base", a name that nothing else here
        // sets up.
        dbSync(nullptr, conn.get(), nullptr);
    }
    ~Store() { std::filesystem::remove_all(folder); }
};

// Built on the first call and shared afterwards; the benchmark calls it before its first clock
// reading, so filling the store is not timed.
Store& TheStore() {
    static Store s;
    return s;
}

// Filled from index 1, not 0. Key and index are equal because the store numbers its invoices from
// 1.
korva::TNronf Keys() {
    korva::TNronf k{};
    for (int i = 1; i <= kInvoices; ++i) k[i] = i;
    return k;
}

// The bare loop: the same statements' rows, every record written by hand.
size_t BareFile(Store& s) {
    // Uses the generator's own statement and binds no parameter, so the statement and the state of
    // the store alone decide which invoices come back. In each iteration gerarNFe has run before
    // this.
    db::Query nf("Data_Base");
    nf.SQL.SetText(korva::SqlNFEntradaSuprimento());
    nf.Open();
    // The count comes from the constant, not from the rows read: the text opens with "NOTA
    // FISCAL|200|".
    std::string text = "NOTA FISCAL|" + std::to_string(kInvoices) + "|\r";
    Layout cab = Resolve(nf, kCabecalho), rod = Resolve(nf, kRodape);
    db::Query items("Data_Base");
    items.SQL.SetText(korva::SqlNFItemEntradaSuprimento());
    for (; !nf.Eof(); nf.Next()) {
        Bare(cab, text);
        // The query is closed, bound to the next invoice and opened again, so its text is set only
        // once for 200 openings.
        items.Close();
        items.ParamByName("SEQUENCIAL_NOTA").SetAsFloat(nf.FieldByName("SEQUENCIAL_NOTA").AsFloat());
        items.Open();
        // Resolved again after each opening, so that the pointers are those of the rows now open;
        // this lookup is part of the bare time.
        Layout it = Resolve(items, kItem);
        for (; !items.Eof(); items.Next()) Bare(it, text);
        // `nf` has not moved while the items were read, so the closing records come from the same
        // invoice as the opening ones.
        Bare(rod, text);
    }
    // Converted once over the whole text. The size returned is that of the converted bytes: an
    // accented letter takes two bytes in UTF-8 and one here.
    const std::string bytes = rtl::Utf8ToCp1252(text);
    // The stream is a temporary, closed at the end of this statement, so writing the file out
    // falls within the caller's timing. Binary mode keeps the bytes as they are.
    std::ofstream((s.folder / "bare.txt").string(), std::ios::binary) << bytes;
    return bytes.size();
}

void BM_NFeFile(benchmark::State& state) {
    Store& s = TheStore();
    ui::HeadlessRunner runner;
    const korva::TNronf keys = Keys();
    double gen = 0, bare = 0, writer = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        double t0 = bench::CpuSeconds();
        {
            // The inner block destroys the form before the next clock reading, so building and
            // releasing it both count as generator time.
            korva::TF_NFe f(nullptr);
            f.gerarNFe(keys, kInvoices, "ES", -1, 0);
        }
        double t1 = bench::CpuSeconds();
        bytes = BareFile(s);
        double t2 = bench::CpuSeconds();
        gen += t1 - t0;
        bare += t2 - t1;

        // The record writer alone over open datasets, against the bare appends over the same.
        db::Query nf("Data_Base");
        nf.SQL.SetText(korva::SqlNFEntradaSuprimento());
        nf.Open();
        db::Query items("Data_Base");
        items.SQL.SetText(korva::SqlNFItemEntradaSuprimento());
        // One invoice's items serve for all the repetitions below, and both queries are opened
        // before t3, which keeps their cost out of the writer's ratio.
        items.ParamByName("SEQUENCIAL_NOTA").SetAsFloat(1);
        items.Open();
        std::string a, b;
        double t3 = bench::CpuSeconds();
        for (int i = 0; i < kInvoices; ++i) korva::EscreveNotaNFe(nf, items, nullptr, nullptr, {"ES", "1001", ""}, a);
        double t4 = bench::CpuSeconds();
        // Timed with the bare side, but done once for all 200 repetitions.
        Layout cab = Resolve(nf, kCabecalho), rod = Resolve(nf, kRodape), it = Resolve(items, kItem);
        for (int i = 0; i < kInvoices; ++i) {
            Bare(cab, b);
            // Without First() the cursor would still be at the end after one pass, and later
            // repetitions would write no items.
            for (items.First(); !items.Eof(); items.Next()) Bare(it, b);
            Bare(rod, b);
        }
        double t5 = bench::CpuSeconds();
        // Adds up one ratio per iteration, and the lower bound avoids a division by zero when the
        // clock did not advance.
        writer += (t4 - t3) / std::max(t5 - t4, 1e-9);
        benchmark::DoNotOptimize(a.size() + b.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["invoices_per_s"] = kInvoices * n / gen;
    state.counters["bare_invoices_per_s"] = kInvoices * n / bare;
    // A ratio of summed times, while the writer's below is a mean of ratios: 3 and 5 over two
    // iterations would give 4. With one iteration the two methods agree.
    state.counters["ratio_generator_to_bare"] = gen / bare;
    state.counters["ratio_writer_to_bare"] = writer / n;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
// One iteration already covers 200 invoices on each side, so the counters describe a single
// sample.
BENCHMARK(BM_NFeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
