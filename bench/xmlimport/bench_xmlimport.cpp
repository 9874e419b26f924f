// The XML mapping screen on a large supplier document: an NF-e 4.00 of 990
// items (the item of the published reform sample repeated with nItem 1 to
// 990, checked against procNFe_v4.00.xsd) read by ExecutaWS and the tax-group
// readers of every item and the totals, beside a bare libxml2 parse of the
// same bytes; the category exit building 990 rows from a seeded mapping
// memory beside the same build bare, and beside 99 rows (the time per row
// should stay flat); one "Para" change on the 990-row grid; and the whole
// path of reading, mapping and saving the document beside the same work
// bare. Each product of the document is a material of its own. Times are
// process CPU time.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/schema.h"
#include "server/store.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace {

using Tela = korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

std::string Le(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The supplier's code of the n-th product of the generated documents.
std::string CodigoProduto(const std::string& amostra, int n) { return amostra + "-" + std::to_string(n); }
constexpr int kProdutos = 990;
constexpr int kPrimeiroMaterial = 900001;

// The sample with its one det repeated `itens` times, numbered from 1, each
// item a product of its own.
std::string Documento(int itens) {
    const std::string amostra = Le(std::filesystem::path(KORVA_TEST_DATA) / "xml/nfe/nfe_reforma_tributaria.xml");
    const size_t ini = amostra.find("<det "), fim = amostra.find("</det>") + 6;
    std::string det = amostra.substr(ini, fim - ini);
    const size_t a = det.find("nItem=\"") + 7;
    det.replace(a, det.find('"', a) - a, "%N%");
    std::string dets;
    const size_t c = det.find("<cProd>") + 7;
    const std::string cProd = det.substr(c, det.find("</cProd>", c) - c);
    det.replace(c, cProd.size(), "%P%");
    for (int i = 1; i <= itens; ++i) {
        std::string d = det;
        d.replace(d.find("%N%"), 3, std::to_string(i));
        d.replace(d.find("%P%"), 3, CodigoProduto(cProd, i));
        dets += d + "\n      ";
    }
    return amostra.substr(0, ini) + dets + amostra.substr(fim);
}

// Every element's text under `raiz` taken once, as the best plain program
// reading its values would; a checksum of what was read.
size_t LeValores(xmlNodePtr raiz) {
    size_t soma = 0;
    std::vector<xmlNodePtr> pilha{raiz};
    while (!pilha.empty()) {
        xmlNodePtr n = pilha.back();
        pilha.pop_back();
        bool folha = true;
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) {
                folha = false;
                pilha.push_back(c);
            }
        if (folha)  // the text read where it stands, as a reader taking it would
            for (xmlNodePtr c = n->children; c; c = c->next)
                if (c->type == XML_TEXT_NODE && c->content) soma += std::strlen(reinterpret_cast<const char*>(c->content));
    }
    return soma;
}

// A value of a plain program's row: a number, a text or nothing.
struct Celula {
    double numero = 0;
    std::string texto;
    bool nulo = false;
};

// The bare reading of a document: libxml2 parses the bytes and every value
// is taken once.
size_t LeituraBare(const std::string& xml) {
    xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    const size_t soma = LeValores(xmlDocGetRootElement(d));
    xmlFreeDoc(d);
    return soma;
}

// One demo store for the whole run, the library synchronised with it.
struct Ambiente {
    std::unique_ptr<ora::OracleConnection> conn;
    ui::HeadlessRunner runner;
    std::string cnpj;
    Ambiente() {
        void* lib = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
        server::LoadDemoData(*conn);
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"))(nullptr, conn.get(), nullptr);
        // The import's closing word is taken; any other question is refused.
        runner.Answer("Dados Importados com sucesso", ui::mrOk, ui::HeadlessRunner::kAlways);
        runner.Answer("", ui::mrNo, ui::HeadlessRunner::kAlways);
        const xml::Document d = xml::Document::Parse(Documento(1));
        cnpj = d.Value("//nfe:emit/nfe:CNPJ", {{"nfe", xml::kNFeNamespace}});
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
                " VALUES (9990, 9990, 1, 'FORNECEDOR DO BENCHMARK', 'J', '" + cnpj + "', 'SC')");
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)"
                " VALUES (9990, 9990, '" + cnpj + "', 'FORNECEDOR DO BENCHMARK', 'SC')");
        // Each product of the document is a material of its own, copied
        // from the demo's material 1101, bound to the supplier's code.
        const std::string amostra = Le(std::filesystem::path(KORVA_TEST_DATA) / "xml/nfe/nfe_reforma_tributaria.xml");
        const size_t c = amostra.find("<cProd>") + 7;
        const std::string cProd = amostra.substr(c, amostra.find("</cProd>", c) - c);
        const std::string unidade = d.Value("string(//nfe:det/nfe:prod/nfe:uCom)", {{"nfe", xml::kNFeNamespace}});
        // The material's rows where the save looks for them (its stock
        // places, its units), copied with the new code.
        auto copia = [&](const std::string& tabela) {
            auto cols = conn->Prepare("SELECT * FROM KORVA_MAT." + tabela + " WHERE 1 = 0");
            cols->Execute();
            std::string nomes, valores;
            for (const db::ColumnInfo& col : cols->Columns()) {
                nomes += (nomes.empty() ? "" : ", ") + col.name;
                valores += (valores.empty() ? "" : ", ") +
                           (col.name == "CODIGO_MATERIAL" ? std::string(":M")
                            : col.name == "DESCRICAO" && tabela == "MATERIAL" ? std::string("DESCRICAO || ' ' || :M")
                                                                              : col.name);
            }
            return std::shared_ptr<db::Statement>(conn->Prepare("INSERT INTO KORVA_MAT." + tabela + " (" + nomes +
                                                                ") SELECT " + valores + " FROM KORVA_MAT." + tabela +
                                                                " WHERE CODIGO_MATERIAL = 1101"));
        };
        std::vector<std::shared_ptr<db::Statement>> copias;
        for (const char* t : {"MATERIAL", "ESTOQUE", "MATERIAL_UNIDADE"}) copias.push_back(copia(t));
        auto vinculo = conn->Prepare(
            "INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (9990, :P, :M)");
        Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO)"
                " SELECT 1101, UPPER('" + unidade + "'), 1 FROM DUAL WHERE UPPER('" + unidade + "') <> 'PC'");
        auto conversao = conn->Prepare(
            "INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO)"
            " SELECT :M, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO FROM KORVA_MAT.CONVERSAO_UNIDADE"
            " WHERE CODIGO_MATERIAL = 1101");
        conn->StartTransaction();
        for (int i = 1; i <= kProdutos; ++i) {
            const rtl::Variant m(kPrimeiroMaterial + i - 1);
            for (auto& st : copias) {
                st->Bind("M", m, db::FieldType::Integer);
                st->Execute();
            }
            vinculo->Bind("P", rtl::Variant(CodigoProduto(cProd, i)), db::FieldType::String);
            vinculo->Bind("M", m, db::FieldType::Integer);
            vinculo->Execute();
            conversao->Bind("M", m, db::FieldType::Integer);
            conversao->Execute();
        }
        conn->Commit();
        // The recipient confirmed the operation earlier (the manager screen's
        // manifestation): the save sends no event of its own.
        const size_t id = amostra.find("Id=\"NFe") + 7;
        const std::string chave = amostra.substr(id, 44);
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO)"
                " VALUES (9990, '" + chave + "', SYSDATE, '1')");
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
};

Ambiente& Env() {
    static Ambiente a;
    return a;
}

Tela* NovaTela(const std::string& xml) {
    auto* t = dynamic_cast<Tela*>(&korva::NovaTelaImportacaoXml(nullptr)->Formulario());
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nEspecie = "NFE";
    // The key, as the import dialog hands it over.
    t->nChaveAcesso = xml.substr(xml.find("Id=\"NFe") + 7, 44);
    t->CarregaXML(xml);
    return t;
}

// Reads everything the screen reads of the document: the binding, and every
// item's tax groups and IBS/CBS, and the totals.
void LeTudo(Tela& t) {
    t.ExecutaWS("NFE");
    std::string cst;
    for (xml::Node det : t.InfDocumento().Children("det")) {
        xml::Node imposto = det.Child("imposto");
        t.leGrupoICMS(imposto.Child("ICMS"), cst);
        t.leGrupoIPI(imposto.Child("IPI"), cst);
        t.leGrupoPISCOFINS(imposto.Child("COFINS"), "COFINS", t.AliquotaCOFINS, t.BaseCOFINS, t.ValorCOFINS, cst);
        t.leGrupoPISCOFINS(imposto.Child("PIS"), "PIS", t.AliquotaPIS, t.BasePIS, t.ValorPIS, cst);
        t.RxMemoryData->Append();
        t.leIBSCBSItem(imposto.Child("IBSCBS"));
        t.RxMemoryData->Cancel();
    }
    t.leIBSCBSTotal();
}

// The documents are of November 2026, under the tax reform: their items'
// IBS and CBS are read.
void ReformaEmVigor() {
    Env().Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'),"
                  " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
}

void BM_LeituraDocumento(benchmark::State& state) {
    ReformaEmVigor();
    const std::string xml = Documento(990);
    auto esquema = xml::Schema::Load(std::filesystem::path(KORVA_TEST_DATA) / "xml/schemas/nfe_v4_0/procNFe_v4.00.xsd");
    if (!esquema->Validate(xml::Document::Parse(xml)).empty()) {
        state.SkipWithError("the generated NF-e does not validate");
        return;
    }
    double camada = 0, bare = 0;
    for (auto _ : state) {
        Tela* t = NovaTela(xml);
        t->edt_DataEmi->Date = rtl::EncodeDate(2026, 11, 18);
        double t0 = bench::CpuSeconds();
        LeTudo(*t);
        double t1 = bench::CpuSeconds();
        xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(d);
        xmlFreeDoc(d);
        double t2 = bench::CpuSeconds();
        camada += t1 - t0;
        bare += t2 - t1;
        t->Free();
    }
    state.counters["read_ms"] = camada * 1000 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = camada / bare;
}
BENCHMARK(BM_LeituraDocumento)->Unit(benchmark::kMillisecond)->Iterations(5);

// The category exit on a document of `itens` items; CPU seconds. With a
// recorder, the statements it ran are kept for the bare side.
double Mapeia(int itens, Tela*& t, std::vector<bench::Recorded>* comandos = nullptr) {
    t = NovaTela(Documento(itens));
    t->ExecutaWS("NFE");
    t->HabilitaDesabilitaImpostoEntradaAutomatico();
    t->CarregaDadosNotaFiscal();
    t->DefineDatas(rtl::EncodeDate(2026, 11, 18), rtl::EncodeDate(2026, 11, 19));
    t->DefineCategoria("30");
    std::unique_ptr<bench::StatementRecorder> gravador;
    if (comandos) gravador = std::make_unique<bench::StatementRecorder>(*Env().conn);
    const double t0 = bench::CpuSeconds();
    t->edt_CategoriaEntradaExit(t);
    const double tempo = bench::CpuSeconds() - t0;
    if (gravador) *comandos = gravador->Statements();
    return tempo;
}

// The 990 rows built from the memory against the same build done bare, as
// the best plain program would: the queries the build ran, made again on the
// bare library (SQLite prepares each text once, steps every row and reads
// every column), every value of the parsed document's items taken once, and the
// rows the screen built (the same values, column by column) written into a
// plain table. The milliseconds beside for information. Each figure is its
// side's best over the iterations (the bare side's statements are prepared
// before its first; the screen's first build prepares its own), the ratio
// of the means beside.
void BM_MapeamentoCategoria(benchmark::State& state) {
    ReformaEmVigor();
    double grande = 0, pequeno = 0, bare = 0, consultasBare = 0, documentoBare = 0;
    double melhorGrande = 0, melhorPequeno = 0, melhorBare = 0;
    auto melhor = [](double& best, double t) { best = best == 0 ? t : std::min(best, t); };
    int linhas = 0, colunas = 0;
    int64_t consultas = 0, lidas = 0;
    bench::Prepared preparados(bench::SqliteOf(*Env().conn));
    const std::string xml = Documento(990);
    xmlDocPtr documento = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    struct Libera {
        xmlDocPtr d;
        ~Libera() { xmlFreeDoc(d); }
    } libera{documento};
    std::vector<xmlNodePtr> itens;
    {
        std::vector<xmlNodePtr> pilha{xmlDocGetRootElement(documento)};
        while (!pilha.empty()) {
            xmlNodePtr n = pilha.back();
            pilha.pop_back();
            if (xmlStrEqual(n->name, BAD_CAST "det")) {
                itens.push_back(n);
                continue;
            }
            for (xmlNodePtr c = n->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE) pilha.push_back(c);
        }
    }
    for (auto _ : state) {
        Tela* t = nullptr;
        const double tempoGrande = Mapeia(990, t);
        grande += tempoGrande;
        melhor(melhorGrande, tempoGrande);
        linhas = t->RxMemoryData->RecordCount();
        t->Free();
        const double tempoPequeno = Mapeia(99, t);
        pequeno += tempoPequeno;
        melhor(melhorPequeno, tempoPequeno);
        t->Free();
        // The same build once more, recorded (its time is not counted), its
        // rows kept, and its work bare.
        std::vector<bench::Recorded> comandos;
        Mapeia(990, t, &comandos);
        std::vector<std::vector<Celula>> construidas;
        {
            db::Dataset& d = *t->RxMemoryData;
            const std::vector<db::Field*> campos = d.FieldList();
            for (d.First(); !d.Eof(); d.Next()) {
                std::vector<Celula> linha;
                linha.reserve(campos.size());
                for (db::Field* f : campos) {
                    const rtl::Variant v = f->Value();
                    Celula c;
                    if (v.IsNullOrEmpty()) {
                        c.nulo = true;
                    } else if (v.Type() == rtl::VarType::String) {
                        c.texto = v.AsString();
                    } else {
                        c.numero = v.AsFloat();
                    }
                    linha.push_back(std::move(c));
                }
                construidas.push_back(std::move(linha));
            }
        }
        t->Free();
        colunas = construidas.empty() ? 0 : static_cast<int>(construidas.front().size());
        // A bare side of nothing would make any build look slow.
        if (comandos.empty()) {
            state.SkipWithError("the recorder caught no statement of the build");
            return;
        }
        try {
            bench::CheckSameRows(bench::SqliteOf(*Env().conn), comandos, preparados);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        const double t0 = bench::CpuSeconds();
        lidas = bench::RunQueries(bench::SqliteOf(*Env().conn), comandos, preparados);
        const double t1 = bench::CpuSeconds();
        // The items' values: what the build reads of the document.
        size_t valores = 0;
        for (xmlNodePtr det : itens) valores += LeValores(det);
        benchmark::DoNotOptimize(valores);
        const double t1b = bench::CpuSeconds();
        std::vector<std::vector<Celula>> tabela;
        tabela.reserve(construidas.size());
        for (const std::vector<Celula>& linha : construidas) tabela.push_back(linha);
        benchmark::DoNotOptimize(tabela.data());
        const double t2 = bench::CpuSeconds();
        consultasBare += t1 - t0;
        documentoBare += t1b - t1;
        bare += t2 - t0;
        melhor(melhorBare, t2 - t0);
        consultas = static_cast<int64_t>(comandos.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = linhas;
    state.counters["columns"] = colunas;
    state.counters["rows990_ms"] = melhorGrande * 1000;
    state.counters["rows99_ms"] = melhorPequeno * 1000;
    state.counters["bare_ms"] = melhorBare * 1000;
    state.counters["bare_queries_ms"] = consultasBare * 1000 / n;
    state.counters["bare_document_ms"] = documentoBare * 1000 / n;
    state.counters["statements"] = static_cast<double>(consultas);
    state.counters["bare_rows"] = static_cast<double>(lidas);
    state.counters["ratio"] = melhorGrande / melhorBare;
    state.counters["mean_ratio"] = grande / bare;
    // Per row at 990 against per row at 99: 1 when the time per row is flat.
    state.counters["per_row_ratio"] = (melhorGrande / 990) / (melhorPequeno / 99);
}
BENCHMARK(BM_MapeamentoCategoria)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_AlteracaoPara(benchmark::State& state) {
    Env();
    Tela* t = nullptr;
    Mapeia(990, t);
    db::MemTable& d = *t->RxMemoryData;
    d.First();
    d.MoveBy(494);
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        const double t0 = bench::CpuSeconds();
        d.Edit();
        d.FieldByName("CofinsPara").SetAsString(i++ % 2 ? "50" : "70");
        d.Post();
        total += bench::CpuSeconds() - t0;
    }
    state.counters["change_ms"] = total * 1000 / static_cast<double>(state.iterations());
    t->Free();
}
BENCHMARK(BM_AlteracaoPara)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole path a clerk takes on the 990-item document: the screen reads
// it, maps it under category 30 and saves it ("Gravar"), against the same
// work done bare, as the best plain program would: libxml2 parsing the
// bytes and reading every value once, then every statement the path ran
// (caught from SQLite on a second run of the same path from the same store,
// untimed: catching them is the benchmark's work) run again in the same
// order, each text prepared once, on the store put back as it was, in one
// transaction. The bare inserts of the saved rows alone are timed too, for
// information. The milliseconds beside.
void BM_CaminhoCompleto(benchmark::State& state) {
    // The category's own CFOP and tax codes for the document's, which the
    // save asks for.
    const auto dePara = [](const std::string& tabela, const std::string& de, const std::string& para,
                           const std::string& valorDe, const std::string& valorPara) {
        Env().Executa("INSERT INTO KORVA_MAT." + tabela + " (" + de + ", SEQUENCIAL_CATEGORIA_ENTRADA, " + para +
                      ") SELECT " + valorDe + ", 30, " + valorPara + " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
                      " KORVA_MAT." + tabela + " WHERE " + de + " = " + valorDe + " AND SEQUENCIAL_CATEGORIA_ENTRADA = 30)");
    };
    dePara("DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE", "CODIGO_NATUREZA_OPERACAO_PARA", "5405", "1101");
    dePara("DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA", "'010'", "'000'");
    dePara("DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE", "CODIGO_SITUACAO_IPI_PARA", "'051'", "'000'");
    dePara("DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE", "CODIGO_ST_PIS_COFINS_PARA", "'01'", "'50'");
    const std::string xml = Documento(990);
    double camada = 0, bare = 0, insercoes = 0;
    int64_t ignoradas = 0, inseridas = 0, itens = 0, semValores = 0, comandosCaminho = 0;
    bench::Replayed refeito;
    bench::Prepared preparados(bench::SqliteOf(*Env().conn));
    for (auto _ : state) {
        sqlite3* loja = bench::SqliteOf(*Env().conn);
        sqlite3* copia = nullptr;
        sqlite3_open(":memory:", &copia);
        auto copiaLoja = [&](sqlite3* de, sqlite3* para) {
            sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main");
            const bool ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            sqlite3_backup_finish(b);
            return ok;
        };
        auto falha = [&](const std::string& motivo) {
            sqlite3_close(copia);
            state.SkipWithError(motivo.c_str());
        };
        if (!copiaLoja(loja, copia)) return falha("the store could not be copied");
        // The clerk's whole path; with a recorder, every statement it ran.
        auto caminho = [&](std::vector<bench::Recorded>* comandos, std::string& erro) {
            std::unique_ptr<bench::StatementRecorder> gravador;
            if (comandos) gravador = std::make_unique<bench::StatementRecorder>(*Env().conn);
            Tela* t = NovaTela(xml);
            t->ExecutaWS("NFE");
            t->HabilitaDesabilitaImpostoEntradaAutomatico();
            t->CarregaDadosNotaFiscal();
            t->DefineDatas(rtl::EncodeDate(2026, 11, 18), rtl::EncodeDate(2026, 11, 19));
            t->DefineCategoria("30");
            t->edt_CategoriaEntradaExit(t);
            {
                // An error of the save is reported, not shown.
                ui::ExceptionHandlerScope erros([&](ui::Component*, const std::exception& e) { erro = e.what(); });
                ui::Application->UserClick(t->B_Grava);
            }
            const bool gravou = t->NotaImportadaGravada;
            t->Free();
            if (gravador) *comandos = gravador->Statements();
            return gravou && erro.empty();
        };
        std::string erro;
        const double t0 = bench::CpuSeconds();
        const bool gravou = caminho(nullptr, erro);
        camada += bench::CpuSeconds() - t0;
        // The same path once more on the store as it was, recorded (the
        // recorder's work is not the library's, and is not counted).
        std::vector<bench::Recorded> comandos;
        if (!gravou || !copiaLoja(copia, loja) || !caminho(&comandos, erro))
            return falha("the screen did not save the document: " + erro);
        itens = 0;
        semValores = 0;
        for (const bench::Recorded& r : comandos) semValores += r.bound ? 0 : 1;
        for (const bench::Recorded& r : comandos)
            if (r.expanded.rfind("INSERT", 0) == 0 && r.expanded.find("ITEM_ENTRADA\"") != std::string::npos &&
                r.expanded.find("ITEM_ENTRADA\"") < r.expanded.find('('))
                ++itens;
        if (itens < kProdutos)
            return falha("the save wrote " + std::to_string(itens) + " item rows, not one per product");
        // The store back as it was before the save, and the same work done
        // bare (on the store's own connection, whose SQL functions the
        // recorded statements call).
        if (!copiaLoja(copia, loja)) return falha("the store could not be put back");
        try {
            const double t1 = bench::CpuSeconds();
            benchmark::DoNotOptimize(LeituraBare(xml));
            refeito = bench::RunAll(loja, comandos, preparados);
            bare += bench::CpuSeconds() - t1;
            // The inserts alone, on the store put back once more.
            if (!copiaLoja(copia, loja)) return falha("the store could not be put back");
            const double t2 = bench::CpuSeconds();
            inseridas = bench::RunInserts(loja, comandos, preparados, ignoradas);
            insercoes += bench::CpuSeconds() - t2;
        } catch (const std::exception& e) {
            return falha(e.what());
        }
        sqlite3_close(copia);
        comandosCaminho = static_cast<int64_t>(comandos.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["path_ms"] = camada * 1000 / n;
    state.counters["bare_ms"] = bare * 1000 / n;
    state.counters["inserts_ms"] = insercoes * 1000 / n;
    state.counters["statements"] = static_cast<double>(comandosCaminho);
    state.counters["bare_read_rows"] = static_cast<double>(refeito.read);
    state.counters["bare_written_rows"] = static_cast<double>(refeito.written);
    state.counters["bare_failed"] = static_cast<double>(refeito.failed);
    state.counters["inserts"] = static_cast<double>(inseridas);
    state.counters["item_rows"] = static_cast<double>(itens);
    // Statements whose values could not be read back, run bare as written.
    state.counters["bare_literal"] = static_cast<double>(semValores);
    state.counters["inserts_skipped"] = static_cast<double>(ignoradas);
    state.counters["ratio"] = camada / bare;
    state.counters["inserts_ratio"] = camada / insercoes;
}
BENCHMARK(BM_CaminhoCompleto)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
