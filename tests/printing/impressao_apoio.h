// What every print-layout test shares: the library loaded as the host
// loads it and its exports found by their exact names, a store handed over
// through DBSync, statements on that store, and the page of a recording
// report component as its list of writes.
//
// A page as a list of writes is one write per line, in line and column
// order: "LLL:CCC [fonts] text" (fonts empty for the default font), so an
// expected page checks position, text and font of every field.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/driver.h"
#include "platform/rtl/encoding.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/variant.h"

#include "support/biblioteca.h"

namespace impressao_teste {

using ExportacaoImpressao = void (*)(void*, void*, double);

using teste::Biblioteca;

inline ExportacaoImpressao Exportacao(const std::string& nome) {
    return reinterpret_cast<ExportacaoImpressao>(dlsym(Biblioteca(), nome.c_str()));
}

// A file of the tests' data, whole; a missing file fails the test loudly.
inline std::string LeArquivo(const std::string& caminho) { return rtl::ReadFileBytes(caminho); }

// The library takes the store as the host hands it over.
inline void EntregaBase(db::Connection& conn) {
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(Biblioteca(), "DBSync"));
    ASSERT_NE(dbSync, nullptr);
    dbSync(nullptr, &conn, nullptr);
}

inline std::string NomesFontes(const report::TFontes& f) {
    static const std::pair<report::TFonteEstilo, const char*> nomes[] = {
        {report::negrito, "negrito"}, {report::italico, "italico"}, {report::sublinhado, "sublinhado"},
        {report::expandido, "expandido"}, {report::normal, "normal"}, {report::comp12, "comp12"},
        {report::comp17, "comp17"}, {report::comp20, "comp20"}, {report::comp15, "comp15"}};
    std::string out;
    for (const auto& [estilo, nome] : nomes)
        if (f.Has(estilo)) out += (out.empty() ? "" : ",") + std::string(nome);
    return out;
}

// A page as its list of writes, in line and column order.
inline std::string Escritas(const report::TRDprint::Pagina& pagina) {
    std::vector<report::TRDprint::Segment> s = pagina.segments;
    std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::string out;
    char pos[32];
    for (const auto& seg : s) {
        std::snprintf(pos, sizeof pos, "%03d:%03d", seg.line, seg.column);
        out += std::string(pos) + " [" + NomesFontes(seg.fontes) + "] " + seg.text + "\n";
    }
    return out;
}

// A printed page against its expected form under tests/data/printing/
// (`esperado`, a path below that folder); on a difference the printed page
// is left in the test's temporary folder for inspection.
inline void ComparaComEsperado(const std::string& obtido, const std::string& esperado, int pagina) {
    std::string texto = LeArquivo(std::string(KORVA_TEST_DATA) + "/printing/" + esperado);
    if (texto == obtido) return;
    std::string saida = ::testing::TempDir() + esperado.substr(esperado.find_last_of('/') + 1);
    std::ofstream(saida, std::ios::binary) << obtido;
    ADD_FAILURE() << "page " << pagina << " differs from " << esperado << "; printed page in " << saida;
}

// The text written at exactly (line, column) of a page, "" when none.
inline std::string TextoNaPagina(const report::TRDprint& rd, int pagina, int linha, int coluna) {
    for (const auto& s : rd.Paginas().at(static_cast<size_t>(pagina)).segments)
        if (s.line == linha && s.column == coluna) return s.text;
    return "";
}

// Statements on the test's store.
class Loja {
public:
    std::unique_ptr<ora::OracleConnection> conn;

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    // A statement with its binds typed by their values.
    void Insere(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
        auto st = conn->Prepare(sql);
        for (const auto& [nome, valor] : binds) {
            db::FieldType tipo = valor.IsNullOrEmpty()                         ? db::FieldType::String
                                 : valor.Type() == rtl::VarType::String   ? db::FieldType::String
                                 : valor.Type() == rtl::VarType::DateTime ? db::FieldType::DateTime
                                                                          : db::FieldType::Float;
            st->Bind(nome, valor, tipo);
        }
        st->Execute();
    }
};

}  // namespace impressao_teste
