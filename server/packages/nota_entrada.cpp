// Stand-ins of the server routines the incoming-invoice register calls: the
// supply-notes mode of the session (KORVA_MAT.PKG_NOTA_ENTRADA), and the
// texts and colours of the invoice and e-document situations (KORVA_NFE),
// read from the server's tables of situations, emission forms and boxes,
// and the slip line of an electronic document's invoice.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

const char* const kNotaSuprimento = "PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO";

std::string TextoNota(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

// The first column of the first row of a lookup, Null when none.
Variant Primeiro(Session& s, const std::string& sql, const ora::BindList& binds) {
    auto r = s.Execute(sql, binds);
    return r.rows.empty() || r.rows[0].empty() ? rtl::Null() : r.rows[0][0];
}

// A code's text from its table; an unknown code reads as itself.
Variant TextoOuCodigo(const Variant& texto, const std::string& codigo) {
    if (!texto.IsNullOrEmpty()) return texto;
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
    // electronic document for 'NF' (also when no kind is given, as the
    // e-document screens ask).
    ora::RegisterFunction(
        "KORVA_NFE.DESCRICAO_SITUACAO", {{"P_SITUACAO"}, {"P_TIPO", ora::ArgMode::In, true}},
        [](Session& s, Args& a) {
            const std::string codigo = TextoNota(a[0]);
            const std::string tipo = TextoNota(a[1]) == "NE" ? "NE" : "NF";
            return TextoOuCodigo(Primeiro(s,
                                          "SELECT DESCRICAO FROM KORVA_NFE.SITUACAO_DOCUMENTO"
                                          " WHERE TIPO = :t AND SITUACAO = :s",
                                          {{"t", Variant(tipo)}, {"s", Variant(codigo)}}),
                                 codigo);
        },
        ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_NFE.DESCRICAO_FORMA_EMISSAO", {{"P_FORMA_EMISSAO"}},
        [](Session& s, Args& a) {
            const std::string codigo = a[0].IsNullOrEmpty() ? std::string() : std::to_string(a[0].AsInteger());
            return TextoOuCodigo(
                Primeiro(s, "SELECT DESCRICAO FROM KORVA_NFE.FORMA_EMISSAO WHERE FORMA_EMISSAO = :f", {{"f", a[0]}}),
                codigo);
        },
        ora::ValueKind::Text);
    // The digitable line of the first slip of the invoice's receivables
    // (the exit invoice behind an electronic document); Null without one.
    ora::RegisterFunction(
        "KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA", {{"P_SEQUENCIAL_NOTA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            return Primeiro(s,
                            "SELECT T.LINHA_DIGITAVEL_BOLETO FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                            " JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
                            " WHERE R.SEQUENCIAL_NOTA_SAIDA = :n AND T.LINHA_DIGITAVEL_BOLETO IS NOT NULL"
                            " ORDER BY T.SEQUENCIAL_TITULO_RECEBER",
                            {{"n", a[0]}});
        },
        ora::ValueKind::Text);
    // Caption (in place of the letter) and colour name of a situation box;
    // an unknown letter comes back as it went in, in the window text colour.
    ora::RegisterProcedure(
        "KORVA_NFE.DESCRICAO_SITUACAO_TELAS", {{"SITUACAO", ora::ArgMode::InOut}, {"COR_LABEL", ora::ArgMode::Out}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT DESCRICAO, COR_LABEL FROM KORVA_NFE.SITUACAO_TELA WHERE SITUACAO = :s",
                               {{"s", Variant(TextoNota(a[0]))}});
            a[1] = Variant(std::string("clWindowText"));
            if (!r.rows.empty()) {
                a[0] = r.rows[0][0];
                if (!r.rows[0][1].IsNullOrEmpty()) a[1] = r.rows[0][1];
            }
            return Variant();
        });

    // Work of the server this store does not model (the orders' delivered
    // balances, the transfer orders' box counts): each call is recorded in
    // the caller's transaction, never committed here.
    for (const char* nome : {"KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA",
                             "KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA"}) {
        const std::string procedimento = nome;
        ora::RegisterProcedure(nome, {{"P_SEQUENCIAL_NOTA_ENTRADA"}}, [procedimento](Session& s, Args& a) {
            s.Execute("INSERT INTO KORVA.CHAMADA_PROCEDIMENTO (PROCEDIMENTO, ARGUMENTO, DATA_CHAMADA)"
                      " VALUES (:p, :a, SYSDATE)",
                      {{"p", Variant(procedimento)}, {"a", a[0]}});
            return Variant();
        });
    }
}

}  // namespace server::packages
