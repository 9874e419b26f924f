// Stand-ins of the server functions the incoming-invoice header relies on
// for the company's own NF-e numbering and for the chart of accounts.
//
// A company that issues NF-e numbers its outgoing invoices and the incoming
// invoices it issues itself (origin "D") from one numbering per series; the
// series of each kind of own invoice is a sales parameter of the company.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

// The sales parameter holding the series of each kind of own invoice.
const char* ColunaSerie(const std::string& tipo) {
    if (tipo == "NE") return "SERIE_MATERIA_PRIMA";
    if (tipo == "DS") return "SERIE_DEVOLUCAO_SAIDA";
    if (tipo == "NEP") return "SERIE_NFE_ENT_PRODUTOR_RURAL";
    return nullptr;
}

}  // namespace

void RegisterNumeracaoNFe() {
    // The next NF-e number of the company for the kind of invoice ("NE"
    // purchase, "DS" return, "NEP" rural producer): one more than the
    // highest number of the kind's series among the outgoing invoices and
    // the own incoming invoices, 1 for a series not used yet. It reads and
    // writes nothing else: the caller makes the number its own by saving it.
    ora::RegisterFunction(
        "KORVA_MAT.GERAR_NUMERO_NFE", {{"P_CODIGO_EMPRESA"}, {"P_TIPO_NOTA"}},
        [](Session& s, Args& a) {
            const std::string tipo = a[1].IsNullOrEmpty() ? std::string() : a[1].AsString();
            const char* coluna = ColunaSerie(tipo);
            if (!coluna) ora::RaiseApplicationError(20001, "Tipo de nota inválido para numeração de NF-e: " + tipo);
            auto p = s.Execute(std::string("SELECT ") + coluna + " FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :e",
                               {{"e", a[0]}});
            if (p.rows.empty())
                ora::RaiseApplicationError(20002, "Parâmetros comerciais não encontrados para a empresa " +
                                                      (a[0].IsNull() ? std::string() : a[0].AsString()));
            const Variant serie = p.rows[0][0];
            auto r = s.Execute(
                "SELECT NVL(GREATEST(NVL((SELECT MAX(NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA"
                "                          WHERE CODIGO_EMPRESA = :e AND SERIE = :s), 0),"
                "                    NVL((SELECT MAX(NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA"
                "                          WHERE CODIGO_EMPRESA = :e AND SERIE = :s AND ORIGEM = 'D'), 0)), 0) + 1"
                "  FROM DUAL",
                {{"e", a[0]}, {"s", serie}});
            return r.rows[0][0];
        },
        ora::ValueKind::Number);

    // 1 when other accounts of the company's chart hang under the account,
    // else 0 (a leaf, which takes entries).
    ora::RegisterFunction(
        "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", {{"P_CONTA"}, {"P_CODIGO_EMPRESA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA_PAI = :c AND CODIGO_EMPRESA = :e",
                {{"c", a[0]}, {"e", a[1]}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
