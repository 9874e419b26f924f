// The manager's configuration queries (see U_eDocConfiguracaoManager.h).
#include "edoc/common/U_eDocConfiguracaoManager.h"

#include <string>

#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/stdctrls.h"

namespace korva {

namespace {

// A required column of the company's settings and the warning raised when it is empty.
struct ExigidoManager {
    const char* coluna;
    const char* mensagem;
};
// The order is the order of checking: with both host and port empty, only the host is reported.
const ExigidoManager kExigidosManager[] = {
    {"EDOC_HOST", "Atenção! Host não configurado!"},
    {"EDOC_PORTA", "Atenção! Porta não configurada!"},
    {"EDOC_GRUPO", "Atenção! Grupo não configurado!"},
    {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
    {"EDOC_SENHA", "Atenção! Senha não configurada!"},
    {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
};

}  // namespace

// A value made only of blanks counts as empty. When the call returns, all six columns hold text.
void ExigeConfiguracaoManager(db::Dataset& parametros) {
    for (const ExigidoManager& e : kExigidosManager)
        if (TextoAparado(parametros.FieldByName(e.coluna)).empty()) throw rtl::Exception(e.mensagem);
}

// The name is compared with its case, and the first line that matches wins. Only the first '='
// separates, so "Chave=a=b" gives "a=b".
std::string ValorConfiguracaoManager(const std::string& resposta, const std::string& nome) {
    for (std::string l : rtl::SplitString(resposta, "\n")) {
        // Replies may end their lines in CR LF; the split at LF leaves the CR behind.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        const size_t igual = l.find('=');
        if (igual != std::string::npos && rtl::Trim(l.substr(0, igual)) == nome) return rtl::Trim(l.substr(igual + 1));
    }
    return std::string();
}

// The reply is validated before anything is read from it, and the screen's controls are touched
// only once FSDA has been found.
std::string ModoCTeManager(const ExecutaGerenciador& executa, const std::function<void(const std::string&)>& valida,
                           ui::Label& ambiente, ui::ComboBox& modos, ui::Control& motivo) {
    const std::string resposta = executa(gerenciador::modoConfiguracao(gerenciador::Documento::CTe));
    valida(resposta);
    const std::string maiusculas = rtl::UpperCase(resposta);
    if (maiusculas.find("MODOOPERACAO=FSDA") == std::string::npos) return "NORMAL";
    // Position found in the upper-cased copy, character read from the reply itself: "AMBIENTE="
    // has 9 characters, so with p at 20 the code is at 29. This relies on upper-casing keeping the
    // length. A missing or cut-off line gives '\0', which shows "Produção".
    const size_t p = maiusculas.find("AMBIENTE=");
    const char codigo = p != std::string::npos && p + 9 < resposta.size() ? resposta[p + 9] : '\0';
    ambiente.Caption = codigo == '2' ? "Homologação" : "Produção";
    // With fewer than two entries the selection stays as it was, and the reason box follows the
    // entry really selected.
    if (modos.Items.Count() > 1) modos.ItemIndex = 1;
    motivo.Visible = modos.ItemIndex() == 1;
    return "CONTINGENCIA";
}

// The kinds are compared in capitals, so "nfe" counts as an unknown kind.
std::string NumeroAutomaticoManager(const std::string& tipo, const ExecutaGerenciador& executa) {
    gerenciador::Documento d;
    if (tipo == "NFCE")
        d = gerenciador::Documento::NFCe;
    else if (tipo == "NFE")
        d = gerenciador::Documento::NFe;
    else if (tipo == "MDFE")
        d = gerenciador::Documento::MDFe;
    else if (tipo == "CTE")
        d = gerenciador::Documento::CTe;
    else
        return std::string();
    return ValorConfiguracaoManager(executa(gerenciador::modoConfiguracao(d, true)), "NumeroAutomatico");
}

// An item without a commercial unit counts as equal to its taxed unit, and the ' ' stands in for
// null, which <> could not compare: 'CX' against 'UN' differs, null against 'KG' does not. MIN
// returns one row even when no item differs, hence the test for null. On the named installation
// the query is not run.
void ConfigurarImpressaoUnidadeTributada(const ExecutaGerenciador& executa,
                                         const std::function<void(const std::string&)>& valida) {
    // The item's commercial unit (UNIDADE_COMERCIAL) against the unit it
    // is taxed in (UNIDADE).
    const bool difere =
        NomeInstalacao() == "KELMIRO" ||
        !ValorConsulta("SELECT MIN(I.ID_NOTA_FISCAL) FROM KORVA_NFE.ITEM_NOTA I"
                       " WHERE I.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
                       "   AND NVL(I.UNIDADE_COMERCIAL, NVL(I.UNIDADE, ' ')) <> NVL(I.UNIDADE, ' ')")
             .IsNullOrEmpty();
    valida(executa(gerenciador::modoUnidadeTributada(difere ? "1" : "0")));
}

}  // namespace korva
