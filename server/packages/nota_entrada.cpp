// Stand-ins of the server routines the incoming-invoice register calls: the
// supply-notes mode of the session (KORVA_MAT.PKG_NOTA_ENTRADA), and the
// texts and colours of the invoice and e-document situations (KORVA_NFE).
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

const char* const kNotaSuprimento = "PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO";

std::string Texto(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

struct Descricao {
    const char* codigo;
    const char* texto;
};

// Situations of an incoming invoice ("NE") and of an electronic document ("NF").
const Descricao kSituacoesNotaEntrada[] = {
    {"A", "ABERTA"},    {"V", "ADVERTÊNCIAS"}, {"D", "DIVERGÊNCIAS"}, {"C", "CANCELADA"},
    {"R", "DENEGADA"},  {"O", "AG. ANÁLISE"},  {"L", "ANALISADO"},    {"F", "FECHADA"},
};
const Descricao kSituacoesDocumento[] = {
    {"D", "DIGITAÇÃO"}, {"V", "VALIDADA"},  {"S", "ASSINADA"}, {"E", "ENVIADA"},  {"A", "AUTORIZADA"},
    {"C", "CANCELADA"}, {"R", "DENEGADA"},  {"J", "REJEITADA"}, {"I", "INUTILIZADA"}, {"P", "PROCESSANDO"},
};
const Descricao kFormasEmissao[] = {
    {"1", "Normal"},           {"2", "Contingência FS"},     {"3", "Contingência SCAN"},
    {"4", "Contingência DPEC"}, {"5", "Contingência FS-DA"}, {"6", "Contingência SVC-AN"},
    {"7", "Contingência SVC-RS"}, {"9", "Contingência off-line"},
};

// The situation boxes of the screens: the letter each screen asks by, the
// caption and the font colour of the box.
struct Caixa {
    const char* letra;
    const char* legenda;
    const char* cor;
};
const Caixa kCaixas[] = {
    {"D", "* Abertas", "clBlue"},       {"V", "* Advertências", "clOlive"}, {"I", "* Divergentes", "clRed"},
    {"C", "* Canceladas", "clGray"},    {"R", "* Denegadas", "clPurple"},   {"F", "* Fechadas", "clWindowText"},
    {"O", "* Ag. Análise", "clTeal"},   {"L", "* Analisado", "clGreen"},
};

template <size_t N>
Variant Procura(const Descricao (&tabela)[N], const std::string& codigo) {
    for (const Descricao& d : tabela)
        if (codigo == d.codigo) return Variant(std::string(d.texto));
    return codigo.empty() ? rtl::Null() : Variant(codigo);
}

}  // namespace

void RegisterNotaEntrada() {
    // The supply-notes screen is in use in this session (1) or not (0).
    ora::RegisterProcedure("KORVA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO", {{"P_ATIVO"}}, [](Session& s, Args& a) {
        s.Set(kNotaSuprimento, a[0].IsNullOrEmpty() ? Variant(0LL) : Variant(static_cast<long long>(a[0].AsInteger())));
        return Variant();
    });
    ora::RegisterFunction(
        "KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO", {},
        [](Session& s, Args&) {
            Variant v = s.Get(kNotaSuprimento);
            return v.IsNullOrEmpty() ? Variant(0LL) : v;
        },
        ora::ValueKind::Number);
    // The text of a situation: of an incoming invoice for 'NE', of an
    // electronic document for 'NF'. An unknown code reads as itself.
    ora::RegisterFunction(
        "KORVA_NFE.DESCRICAO_SITUACAO", {{"P_SITUACAO"}, {"P_TIPO"}},
        [](Session&, Args& a) {
            const std::string codigo = Texto(a[0]);
            return Texto(a[1]) == "NF" ? Procura(kSituacoesDocumento, codigo) : Procura(kSituacoesNotaEntrada, codigo);
        },
        ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_NFE.DESCRICAO_FORMA_EMISSAO", {{"P_FORMA_EMISSAO"}},
        [](Session&, Args& a) {
            return Procura(kFormasEmissao, a[0].IsNullOrEmpty() ? std::string() : std::to_string(a[0].AsInteger()));
        },
        ora::ValueKind::Text);
    // Caption (in place of the letter) and colour name of a situation box;
    // an unknown letter comes back as it went in, in the window text colour.
    ora::RegisterProcedure("KORVA_NFE.DESCRICAO_SITUACAO_TELAS",
                           {{"SITUACAO", ora::ArgMode::InOut}, {"COR_LABEL", ora::ArgMode::Out}},
                           [](Session&, Args& a) {
                               const std::string letra = Texto(a[0]);
                               a[1] = Variant(std::string("clWindowText"));
                               for (const Caixa& c : kCaixas)
                                   if (letra == c.letra) {
                                       a[0] = Variant(std::string(c.legenda));
                                       a[1] = Variant(std::string(c.cor));
                                   }
                               return Variant();
                           });
}

}  // namespace server::packages
