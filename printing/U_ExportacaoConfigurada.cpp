// The configured-export call (see the header).
#include "printing/U_ExportacaoConfigurada.h"

#include <dlfcn.h>

#include <algorithm>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/strings.h"

namespace korva {

std::string NomeExportacaoConfigurada(const std::string& coluna) {
    return rtl::Trim(Texto(BuscaConfiguracao(coluna)));
}

const std::vector<std::string>& ExportacoesImpressaoNota() {
    static const std::vector<std::string> nomes{
        "ex_imprime_nota_entrada_cormeva_vastiga", "ex_imprime_nota_entrada_cormeva_semuro",
        "ex_ImpressaoNotaEntradaGoltrevo",         "ex_imprime_nota_entrada_cormeva",
        "ex_imprime_nota_entrada_dorlesta",        "ex_ImprimeNotaEntradaOskeda",
        "ex_imprime_nota_entrada_fonvarel",        "ex_imprime_nota_entrada_zentravaVN",
        "ex_imprime_nota_entrada_tulbane",         "ex_ImpressaoNotaEntradaTremoska",
        "ex_imprime_nota_entrada_cormeva_continuo", "ex_imprime_nota_entrada_cormeva_olmira",
        "ex_imprime_nota_entrada_cormeva_pradelo", "ex_imprime_nota_entrada_varnicel",
        "ex_imprime_nota_entrada_quintarol",       "ex_imprime_nota_entrada_lisparo",
        "ex_ImprimeNotaEntradaLisparoNovo",        "ex_imprime_nota_entrada_vemarisco",
    };
    return nomes;
}

void* ExportacaoDaBiblioteca(const std::string& nome, const std::vector<std::string>& admitidas) {
    if (nome.empty() || std::find(admitidas.begin(), admitidas.end(), nome) == admitidas.end())
        throw ErroCarregandoDll();
    // The module this code lives in is the library: its own handle, without
    // loading anything new.
    Dl_info proprio{};
    if (dladdr(reinterpret_cast<void*>(&ExportacaoDaBiblioteca), &proprio) == 0 || !proprio.dli_fname)
        throw ErroCarregandoDll();
    void* modulo = dlopen(proprio.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!modulo) throw ErroCarregandoDll();
    void* simbolo = dlsym(modulo, nome.c_str());
    dlclose(modulo);
    // dlsym also answers from the modules the library depends on.
    Dl_info achado{};
    if (!simbolo || dladdr(simbolo, &achado) == 0 || achado.dli_fbase != proprio.dli_fbase)
        throw ErroCarregandoDll();
    return simbolo;
}

}  // namespace korva
