// A kept or mailed fiscal document checked with tools this project did not
// write: `xmlsec1 --verify` for each of its signatures (the signer's
// certificate must chain to the CA the test trusts) and
// `xmllint --noout --schema` against the official XSD. Each tool runs as a
// child process without a shell, under coreutils' `timeout`, so a tool that
// hangs fails the check instead of the run.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/smtp.h"

extern char** environ;

namespace teste {

// Whether `programa` is found on PATH.
inline bool TemFerramenta(const std::string& programa) {
    const char* path = std::getenv("PATH");
    std::stringstream pastas(path ? path : "");
    std::string pasta;
    while (std::getline(pastas, pasta, ':'))
        if (!pasta.empty() && ::access((std::filesystem::path(pasta) / programa).c_str(), X_OK) == 0) return true;
    return false;
}

struct SaidaFerramenta {
    int Codigo = -1;    // the exit status; -1 when it did not end by itself
    std::string Texto;  // standard output and error together
};

// Runs `argumentos` (the program first) for at most `segundos`.
inline SaidaFerramenta RodaFerramenta(const std::vector<std::string>& argumentos, int segundos = 60) {
    SaidaFerramenta saida;
    std::string modelo = (std::filesystem::temp_directory_path() / "korva-ferramenta-XXXXXX").string();
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0) return saida;
    std::vector<std::string> linha = {"timeout", "-k", "5", std::to_string(segundos)};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& a : linha) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, fd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int erro = posix_spawnp(&pid, "timeout", &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(fd);
    if (erro == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // timeout(1) answers 124 (and 137 after the kill) when the time ran out.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 124 && WEXITSTATUS(status) != 137)
            saida.Codigo = WEXITSTATUS(status);
    }
    std::ifstream in(modelo, std::ios::binary);
    std::ostringstream t;
    t << in.rdbuf();
    saida.Texto = t.str();
    std::error_code ec;
    std::filesystem::remove(modelo, ec);
    return saida;
}

// The Id-carrying elements of the tax authorities' layouts, in their
// namespaces, as xmlsec1 must be told them (the documents have no DTD).
inline std::vector<std::string> AtributosIdFiscais() {
    std::vector<std::string> r;
    const char* nfe = "http://www.portalfiscal.inf.br/nfe";
    const char* cte = "http://www.portalfiscal.inf.br/cte";
    const char* mdfe = "http://www.portalfiscal.inf.br/mdfe";
    const std::pair<const char*, const char*> elementos[] = {
        {nfe, "infNFe"}, {nfe, "infEvento"}, {nfe, "infInut"}, {nfe, "infProt"},   {cte, "infCte"},
        {cte, "infEvento"}, {cte, "infProt"}, {mdfe, "infMDFe"}, {mdfe, "infEvento"}, {mdfe, "infProt"}};
    for (const auto& [ns, nome] : elementos) {
        r.push_back("--id-attr:Id");
        r.push_back(std::string(ns) + ":" + nome);
    }
    return r;
}

// What is wrong with the document `xml` ("" when nothing): each of its
// `assinaturas` signatures (in document order) verified by xmlsec1 against
// the CA in `caPem`, no more signatures than that, and the schema `xsd`.
inline std::string FalhasDoDocumento(const std::string& xml, const std::filesystem::path& xsd,
                                     const std::filesystem::path& caPem, int assinaturas) {
    std::string modelo = (std::filesystem::temp_directory_path() / "korva-conferencia-XXXXXX").string();
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0) return "arquivo temporário não criado";
    ::close(fd);
    const std::string arquivo = modelo + ".xml";
    std::filesystem::rename(modelo, arquivo);
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f << xml;
    }
    std::string falhas;
    const std::string ds = "http://www.w3.org/2000/09/xmldsig#";
    // One more than expected must be missing: no signature goes unchecked.
    for (int i = 1; i <= assinaturas + 1; ++i) {
        std::vector<std::string> args = {"xmlsec1", "--verify", "--trusted-pem", caPem.string(),
                                         "--enabled-reference-uris", "same-doc", "--node-xpath",
                                         "(//*[local-name()='Signature' and namespace-uri()='" + ds + "'])[" +
                                             std::to_string(i) + "]"};
        const auto ids = AtributosIdFiscais();
        args.insert(args.end(), ids.begin(), ids.end());
        args.push_back(arquivo);
        const SaidaFerramenta s = RodaFerramenta(args);
        if (i <= assinaturas && s.Codigo != 0)
            falhas += "assinatura " + std::to_string(i) + " não confere (xmlsec1): " + s.Texto + "\n";
        if (i > assinaturas && s.Codigo == 0) falhas += "mais assinaturas que as " + std::to_string(assinaturas) + "\n";
    }
    const SaidaFerramenta e = RodaFerramenta({"xmllint", "--noout", "--nonet", "--schema", xsd.string(), arquivo});
    if (e.Codigo != 0) falhas += "fora do esquema " + xsd.filename().string() + " (xmllint): " + e.Texto + "\n";
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
    return falhas;
}

// The first of the tools the check runs that is not installed ("" when
// all are).
inline std::string FerramentaDeConferenciaFaltando() {
    for (const char* ferramenta : {"xmlsec1", "xmllint", "timeout"})
        if (!TemFerramenta(ferramenta)) return ferramenta;
    return {};
}

// One document as the project has it: where it was taken from, its text,
// its schema (under the schema folder) and how many signatures it carries.
struct DocumentoGuardado {
    std::string Origem;
    std::string Xml;
    std::string Esquema;
    int Assinaturas;
};

// Each XML attached to the messages a loopback mail server got, as a
// document of the table with one signature.
inline void AnexosXml(const std::vector<peers::SmtpTeste::Mensagem>& mensagens, const std::string& origem,
                      const std::string& esquema, std::vector<DocumentoGuardado>& documentos) {
    for (const auto& m : mensagens)
        for (const peers::ParteMime& parte : peers::ReadMime(m.Dados).Partes)
            if (parte.NomeArquivo.size() > 4 && parte.NomeArquivo.substr(parte.NomeArquivo.size() - 4) == ".xml")
                documentos.push_back({origem + " (" + parte.NomeArquivo + ")", parte.Conteudo, esquema, 1});
}

// Every document of the table through both tools, each fault a failure of
// the test under the document's origin.
inline void ConfereDocumentos(const std::vector<DocumentoGuardado>& documentos, const std::filesystem::path& esquemas,
                              const std::filesystem::path& caPem) {
    for (const DocumentoGuardado& d : documentos) {
        SCOPED_TRACE(d.Origem);
        if (d.Xml.empty()) {
            ADD_FAILURE() << "documento vazio";
            continue;
        }
        EXPECT_EQ(FalhasDoDocumento(d.Xml, esquemas / d.Esquema, caPem, d.Assinaturas), "") << d.Xml;
    }
}

}  // namespace teste
