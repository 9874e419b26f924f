// What the CT-e documents tests share: the demo store (user DEMO, company
// 1) with its two CT-e of one subcontracted trip, each with a contract, a
// payer's declaration, a freight letter, and the trip's fuelling; the
// library's "Data_Base" on it; print queues played by stand-ins of CUPS's
// lp and lpstat (one queue "Epson"); files handed to the desktop recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "frame/forms/U_Preview.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/zip/zip.h"
#include "printing/U_ModeloDocumento.h"
#include "escritorio_apoio.h"
#include "support/loja.h"

namespace documentos_cte {

namespace fs = std::filesystem;

inline std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

inline std::string XmlDocx(const fs::path& arquivo) {
    const std::string bytes = Le(arquivo);
    zipx::ZipReader z(zipx::Bytes(bytes.begin(), bytes.end()));
    return z.ReadText("word/document.xml");
}

// lp copies each job into "jobs" and prints its arguments to "args"; the
// queue empties at once. With "sem_impressora" lpstat knows no queue.
class FilaCupsCte {
public:
    explicit FilaCupsCte(const fs::path& pasta) : pasta_(pasta) {
        fs::create_directories(pasta_ / "jobs");
        Escreve("lp",
                "#!/bin/sh\n"
                "d=$(dirname \"$0\")\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/args\"\n"
                "last=''; for a in \"$@\"; do last=\"$a\"; done\n"
                "n=$(ls \"$d/jobs\" | wc -l)\n"
                "cp \"$last\" \"$d/jobs/$n-$(basename \"$last\")\"\n"
                "echo \"request id is Epson-$n (1 file(s))\"\n");
        Escreve("lpstat",
                "#!/bin/sh\n"
                "d=$(dirname \"$0\")\n"
                "[ -f \"$d/sem_impressora\" ] && exit 0\n"
                "case \"$1\" in -e) echo Epson;; -d) echo 'system default destination: Epson';; esac\n");
        escritorio_teste::EscreveEscritorio(pasta_ / "escritorio");
        const char* path = std::getenv("PATH");
        antigo_ = path ? path : "";
        setenv("PATH", (pasta_.string() + ":" + antigo_).c_str(), 1);
    }
    ~FilaCupsCte() { setenv("PATH", antigo_.c_str(), 1); }
    void SemImpressora() { std::ofstream(pasta_ / "sem_impressora") << "1"; }
    std::vector<std::string> Trabalhos() const {
        std::vector<std::string> t;
        for (const auto& e : fs::directory_iterator(pasta_ / "jobs")) t.push_back(e.path().filename().string());
        std::sort(t.begin(), t.end());
        return t;
    }
    std::string Args() const { return Le(pasta_ / "args"); }

private:
    void Escreve(const std::string& nome, const std::string& corpo) {
        std::ofstream(pasta_ / nome) << corpo;
        fs::permissions(pasta_ / nome, fs::perms::owner_all);
    }
    fs::path pasta_;
    std::string antigo_;
};

class DocumentosCte : public ::testing::Test {
protected:
    void SetUp() override {
        usaRelogio = std::make_unique<rtl::ScopedClock>(relogio);
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::F_PesquisaGlobal5 = ui::Create<korva::TF_PesquisaGlobal5>(ui::Application);
        // Per process as well as per test: two runs of the suite at once
        // (two build trees) must not empty each other's folder.
        pasta = fs::path(::testing::TempDir()) /
                ("cte_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(pasta);
        fs::create_directories(pasta / "tmp");
        // The library fixes its temporary folder (under the program's own) at
        // its first use in the process: kept for the whole run, emptied
        // before each test.
        for (const auto& e : fs::directory_iterator(rtl::TempFolder())) fs::remove_all(e.path());
        fila = std::make_unique<FilaCupsCte>(pasta / "cups");
        korva::modelo::ProgramaEscritorio() = (pasta / "cups" / "escritorio").string();
        report::SetCurrentPrinter("Epson");
        anterior = korva::DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& alvo) { abertos.push_back(verbo + " " + alvo); });
    }
    void TearDown() override {
        korva::DefineExecutorArquivo(anterior);
        report::SetCurrentPrinter("");
        report::ClearCustomPaper();
        korva::modelo::ProgramaEscritorio() = "soffice";
        fila.reset();
        if (korva::F_PesquisaGlobal5) korva::F_PesquisaGlobal5->Free();
        korva::F_PesquisaGlobal5 = nullptr;
        database.reset();
        conn.reset();
        std::error_code erro;
        fs::remove_all(pasta, erro);
        usaRelogio.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<FilaCupsCte> fila;
    fs::path pasta;
    std::vector<std::string> abertos;
    korva::ExecutorArquivo anterior;
    rtl::TestClock relogio{rtl::EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)};
    std::unique_ptr<rtl::ScopedClock> usaRelogio;
};

}  // namespace documentos_cte
