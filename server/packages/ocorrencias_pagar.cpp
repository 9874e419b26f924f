// Stand-ins of the payables occurrence routines: whether the session's user
// may record an occurrence type, and the storing and deleting of a history
// row together with what a payable-updating type changes in the stored
// payable (a new number, a new bank number, a rebate, a new due date),
// reverted when the row is deleted.
#include <cmath>
#include <stdexcept>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using rtl::Variant;

std::string TextoOcorrencia(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }
double NumeroOcorrencia(const std::string& t) {
    try {
        std::string s = t;
        for (char& c : s)
            if (c == ',') c = '.';
        return s.empty() ? 0.0 : std::stod(s);
    } catch (const std::exception&) {
        throw std::runtime_error("ORA-20010: Complemento não numérico: " + t);
    }
}

struct Tipo {
    bool atualiza = false;
    std::string campo, tipoComplemento;
};

Tipo LeTipo(ora::Session& s, const Variant& codigo) {
    auto r = s.Execute("SELECT NVL(ATUALIZA_TITULO, 0), CAMPO_MODIFICACAO, TIPO_COMPLEMENTO"
                       "  FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :c",
                       {{"c", codigo}});
    Tipo t;
    if (r.rows.empty()) return t;
    t.atualiza = r.rows[0][0].AsInteger() == 1;
    t.campo = TextoOcorrencia(r.rows[0][1]);
    t.tipoComplemento = TextoOcorrencia(r.rows[0][2]);
    return t;
}

// The column of KORVA_FIN.TITULO_PAGAR a text-valued type replaces.
const char* ColunaTexto(const Tipo& t) {
    if (t.campo == "U") return "NUMERO_TITULO";
    if (t.campo == "R") return "NUMERO_TITULO_BANCO";
    return nullptr;
}

}  // namespace

void RegisterOcorrenciasPagar() {
    using ora::Session;
    using Args = std::vector<Variant>;

    // 1 when the session's user may record the type: a type with no
    // OCORRENCIA_PAGAR_USUARIO rows is open to all, otherwise to the users listed.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO", {{"P_ID_OCORRENCIA_PAGAR"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT COUNT(*), SUM(CASE WHEN USUARIO = :u THEN 1 ELSE 0 END)"
                "  FROM KORVA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE CODIGO_OCORRENCIA = :c",
                {{"u", Variant(s.UserName())}, {"c", a[0]}});
            if (r.rows[0][0].AsInteger() == 0) return Variant(1);
            return Variant(!r.rows[0][1].IsNullOrEmpty() && r.rows[0][1].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);

    // What is settled of a payable: its stored VALOR_PAGO (0 when none).
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO", {{"P_SEQUENCIAL_TITULO_PAGAR"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NVL(VALOR_PAGO, 0) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                               {{"k", a[0]}});
            return r.rows.empty() ? Variant(0.0) : Variant(r.rows[0][0].AsFloat());
        },
        ora::ValueKind::Number);

    // A new history row; a payable-updating type changes the payable, the
    // value it replaced kept on the row so that its deletion restores it.
    ora::RegisterProcedure(
        "KORVA_FIN.PKG_OCORRENCIA_PAGAR.INSERE_HISTORICO",
        {{"P_ID_HISTORICO_OCORRENCIA"}, {"P_ID_OCORRENCIA_PAGAR"}, {"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA"},
         {"P_USUARIO"}, {"P_COMPLEMENTO"}, {"P_OBSERVACAO"}, {"P_DATA_CRIACAO"}},
        [](Session& s, Args& a) {
            const Tipo t = LeTipo(s, a[1]);
            Variant anterior = rtl::Null();
            const std::string complemento = TextoOcorrencia(a[5]);
            if (t.atualiza) {
                auto p = s.Execute("SELECT NUMERO_TITULO, NUMERO_TITULO_BANCO, NVL(ABATIMENTO, 0), DATA_VENCIMENTO"
                                   "  FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                                   {{"k", a[2]}});
                if (p.rows.empty()) throw std::runtime_error("ORA-20011: Título a pagar inexistente!");
                if (const char* coluna = ColunaTexto(t)) {
                    anterior = p.rows[0][t.campo == "U" ? 0 : 1];
                    s.Execute(std::string("UPDATE KORVA_FIN.TITULO_PAGAR SET ") + coluna +
                                  " = :v WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", Variant(complemento)}, {"k", a[2]}});
                } else if (t.campo == "A") {
                    s.Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET ABATIMENTO = NVL(ABATIMENTO, 0) + :v"
                              " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", Variant(NumeroOcorrencia(complemento))}, {"k", a[2]}});
                } else if (t.campo == "V" && t.tipoComplemento == "D" && complemento.size() == 8) {
                    // The date typed dd/mm/yyyy is stored without its slashes.
                    anterior = p.rows[0][3].IsNullOrEmpty()
                                   ? rtl::Null()
                                   : s.Execute("SELECT TO_CHAR(DATA_VENCIMENTO, 'DDMMYYYY') FROM KORVA_FIN.TITULO_PAGAR"
                                               " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                                               {{"k", a[2]}})
                                         .rows[0][0];
                    s.Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE(:v, 'DDMMYYYY')"
                              " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", Variant(complemento)}, {"k", a[2]}});
                }
            }
            s.Execute("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA,"
                      " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, VALOR_ANTERIOR)"
                      " VALUES (:id, :tipo, :titulo, :data, :usuario, :complemento, :observacao, :criacao, :anterior)",
                      {{"id", a[0]}, {"tipo", a[1]}, {"titulo", a[2]}, {"data", a[3]}, {"usuario", a[4]},
                       {"complemento", a[5]}, {"observacao", a[6]}, {"criacao", a[7]}, {"anterior", anterior}});
            return rtl::Null();
        });

    // Deletes a history row, reverting what its type changed in the payable.
    ora::RegisterProcedure(
        "KORVA_FIN.PKG_OCORRENCIA_PAGAR.EXCLUI_HISTORICO", {{"P_ID_HISTORICO_OCORRENCIA"}}, [](Session& s, Args& a) {
            auto h = s.Execute("SELECT CODIGO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO, VALOR_ANTERIOR"
                               "  FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :id",
                               {{"id", a[0]}});
            if (h.rows.empty()) return rtl::Null();
            const Tipo t = LeTipo(s, h.rows[0][0]);
            const Variant titulo = h.rows[0][1];
            if (t.atualiza) {
                if (const char* coluna = ColunaTexto(t)) {
                    s.Execute(std::string("UPDATE KORVA_FIN.TITULO_PAGAR SET ") + coluna +
                                  " = :v WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", h.rows[0][3]}, {"k", titulo}});
                } else if (t.campo == "A") {
                    s.Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET ABATIMENTO = NVL(ABATIMENTO, 0) - :v"
                              " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", Variant(NumeroOcorrencia(TextoOcorrencia(h.rows[0][2])))}, {"k", titulo}});
                } else if (t.campo == "V" && t.tipoComplemento == "D" && !h.rows[0][3].IsNullOrEmpty()) {
                    s.Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE(:v, 'DDMMYYYY')"
                              " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                              {{"v", h.rows[0][3]}, {"k", titulo}});
                }
            }
            s.Execute("DELETE FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :id", {{"id", a[0]}});
            return rtl::Null();
        });
}

}  // namespace server::packages
