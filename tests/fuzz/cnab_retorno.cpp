// Every bank's return reader: the input is a return file read through the
// collection (file loading, layout and bank detection) and then handed to
// each rule class that reads returns, as their own callers may.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "banking/slip/gbCobranca.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One file for the process's inputs, removed when the process ends.
    static const struct ArquivoDoProcesso {
        std::string nome = "/tmp/korva-fuzz-cnab-" + std::to_string(getpid()) + ".ret";
        ~ArquivoDoProcesso() { std::remove(nome.c_str()); }
    } arquivoDoProcesso;
    const std::string& arquivo = arquivoDoProcesso.nome;
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    gbCobranca::TgbCobranca cob;
    cob.NomeArquivo = arquivo;
    try {
        if (cob.LerRetorno()) cob.GerarRelatorio();
    } catch (const rtl::Exception&) {
    }
    // The rules directly, on the lines as the file splits them.
    gbCobranca::TLinhas linhas;
    std::string linha;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\n') {
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            linhas.push_back(linha);
            linha.clear();
        } else {
            linha += c;
        }
    }
    if (!linha.empty()) linhas.push_back(linha);
    for (const char* banco : {"104", "341", "653"}) {
        gbCobranca::TgbCobranca direto;
        try {
            gbCobranca::CriarRegraBanco(banco)->LerRetorno(direto, linhas);
            direto.GerarRelatorio();
        } catch (const rtl::Exception&) {
        }
    }
    return 0;
}
