// The traceability service's client library as a test plays it: the
// export "envioXML" that the program loads from its folder. It writes the
// four texts of each call, one per line after a header line, to the file
// named by KORVA_SAFETRACE_REGISTRO and answers the text of
// KORVA_SAFETRACE_RESPOSTA.
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) const char* envioXML(const char* url, const char* xml,
                                                                      const char* usuario, const char* senha) {
    if (const char* registro = std::getenv("KORVA_SAFETRACE_REGISTRO")) {
        if (std::FILE* f = std::fopen(registro, "ab")) {
            for (const char* campo : {url, xml, usuario, senha}) {
                const std::string texto = campo ? campo : "";
                std::fprintf(f, "%zu\n", texto.size());
                std::fwrite(texto.data(), 1, texto.size(), f);
                std::fputc('\n', f);
            }
            std::fclose(f);
        }
    }
    static std::string resposta;
    const char* r = std::getenv("KORVA_SAFETRACE_RESPOSTA");
    resposta = r ? r : "";
    return resposta.c_str();
}
