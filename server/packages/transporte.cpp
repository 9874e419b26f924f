// Stand-ins of the transport documents' text routines: the situation and
// emission-form descriptions of a CT-e (KORVA_FIS.PKG_CTE), the emission form
// and issuer kind of an MDF-e (KORVA_FIS.PKG_MDFE). The CT-e situations are the
// letters of the electronic documents and read the same table as theirs;
// an unknown code reads as itself, as the NF-e descriptions do.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

struct CodigoTexto {
    int codigo;
    const char* texto;
};

// The CT-e forms the manager screen's mode list offers.
const CodigoTexto kFormasCTe[] = {
    {1, "Normal"}, {5, "Contingência FS-DA"}, {7, "Contingência SVC-RS"}, {8, "Contingência SVC-SP"}};
const CodigoTexto kFormasMDFe[] = {{1, "Normal"}, {2, "Contingência"}};
const CodigoTexto kTiposEmitenteMDFe[] = {{1, "Prestador de serviço de transporte"},
                                          {2, "Transportador de Carga Própria"},
                                          {3, "Prestador de serviço de transporte - CT-e Globalizado"}};

template <size_t N>
Variant TextoDoCodigo(const CodigoTexto (&tabela)[N], const Variant& v) {
    if (v.IsNullOrEmpty()) return rtl::Null();
    const long long codigo = v.AsInteger();
    for (const CodigoTexto& c : tabela)
        if (c.codigo == codigo) return Variant(std::string(c.texto));
    return Variant(std::to_string(codigo));
}

Variant SituacaoTransporte(Session& s, const Variant& v) {
    if (v.IsNullOrEmpty()) return rtl::Null();
    const std::string codigo = v.AsString();
    auto r = s.Execute("SELECT DESCRICAO FROM KORVA_NFE.SITUACAO_DOCUMENTO WHERE TIPO = 'NF' AND SITUACAO = :s",
                       {{"s", Variant(codigo)}});
    if (!r.rows.empty() && !r.rows[0].empty() && !r.rows[0][0].IsNullOrEmpty()) return r.rows[0][0];
    return Variant(codigo);
}

}  // namespace

void RegisterTransporte() {
    // The MDF-e situations have words of their own ("Encerrado"): the fiscal
    // package registers that one.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_CTE.DESCRICAO_SITUACAO", {{"P_SITUACAO"}},
        [](Session& s, Args& a) { return SituacaoTransporte(s, a[0]); }, ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO", {{"P_FORMA_EMISSAO"}},
        [](Session&, Args& a) { return TextoDoCodigo(kFormasCTe, a[0]); }, ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO", {{"P_FORMA_EMISSAO"}},
        [](Session&, Args& a) { return TextoDoCodigo(kFormasMDFe, a[0]); }, ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE", {{"P_TIPO_EMITENTE"}},
        [](Session&, Args& a) { return TextoDoCodigo(kTiposEmitenteMDFe, a[0]); }, ora::ValueKind::Text);
}

}  // namespace server::packages
