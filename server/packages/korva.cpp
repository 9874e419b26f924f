// Stand-ins of the KORVA schema's packages and functions used by the frame:
// the session company and user (PKG_KORVA), the program rights, the NLS
// settings of the application, replication mode (PKG_RPL), readable error
// texts (PKG_ERRO), SO_NUMERO, the GTIN check and the company permission check. State lives
// in the session, data in the store's tables.
#include <cctype>

#include "platform/db/driver.h"
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

using ora::ArgMode;
using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

const char* kEmpresa = "PKG_KORVA.EMPRESA";
const char* kUsuario = "PKG_KORVA.USUARIO";
const char* kPrograma = "PKG_KORVA.PROGRAMA";
const char* kReplicacao = "PKG_RPL.REPLICATION_MODE";

std::string AppUser(Session& s) {
    Variant u = s.Get(kUsuario);
    return u.IsNull() ? s.UserName() : u.AsString();
}

Variant Right(Session& s, const char* column) {
    Variant prog = s.Get(kPrograma);
    if (prog.IsNull()) return rtl::Null();
    auto r = s.Execute(std::string("SELECT ") + column +
                           " FROM KORVA.PERMISSAO_PROGRAMA WHERE USERNAME = :u AND PROGRAMA = :p",
                       {{"u", Variant(s.UserName())}, {"p", prog}});
    return r.rows.empty() ? rtl::Null() : r.rows[0][0];
}

// The text of the first "ORA-nnnnn: ..." of a message and its code.
bool FirstOraError(const std::string& msg, int& code, std::string& text) {
    size_t p = msg.find("ORA-");
    if (p == std::string::npos || p + 9 > msg.size()) return false;
    code = 0;
    size_t i = p + 4;
    while (i < msg.size() && isdigit(static_cast<unsigned char>(msg[i]))) code = code * 10 + (msg[i++] - '0');
    if (i < msg.size() && msg[i] == ':') ++i;
    while (i < msg.size() && msg[i] == ' ') ++i;
    size_t end = msg.find('\n', i);
    size_t nextOra = msg.find("ORA-", i);
    if (nextOra != std::string::npos && (end == std::string::npos || nextOra < end)) end = nextOra;
    text = msg.substr(i, end == std::string::npos ? std::string::npos : end - i);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return true;
}

Variant ReadableMessage(Session& s, const std::string& msg, bool packageOnly) {
    int code;
    std::string text;
    if (!FirstOraError(msg, code, text)) return packageOnly ? rtl::Null() : Variant(msg);
    if (code >= 20000 && code <= 20999) return Variant(text);
    auto r = s.Execute("SELECT MENSAGEM FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = :c", {{"c", Variant(code)}});
    if (!r.rows.empty()) return r.rows[0][0];
    return packageOnly ? rtl::Null() : Variant(msg);
}

}  // namespace

void RegisterKorva() {
    // KORVA.PKG_KORVA: the session's company, user and program.
    ora::RegisterProcedure("KORVA.PKG_KORVA.SET_EMPRESA", {{"P_CODIGO_EMPRESA"}}, [](Session& s, Args& a) {
        if (a[0].IsNull()) {
            s.Set(kEmpresa, rtl::Null());
            return Variant();
        }
        int64_t code = a[0].AsInteger();
        auto r = s.Execute("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c", {{"c", Variant(static_cast<long long>(code))}});
        if (r.rows[0][0].AsInteger() == 0 && code > 0)
            ora::RaiseApplicationError(-20001, "Empresa " + std::to_string(code) + " não cadastrada.");
        s.Set(kEmpresa, Variant(static_cast<long long>(code)));
        return Variant();
    });
    ora::RegisterFunction(
        "KORVA.PKG_KORVA.GET_EMPRESA", {}, [](Session& s, Args&) { return s.Get(kEmpresa); }, ora::ValueKind::Number);
    ora::RegisterProcedure("KORVA.PKG_KORVA.SET_USUARIO", {{"P_USUARIO"}}, [](Session& s, Args& a) {
        s.Set(kUsuario, a[0].IsNull() ? rtl::Null() : Variant(a[0].AsString()));
        return Variant();
    });
    ora::RegisterFunction(
        "KORVA.PKG_KORVA.GET_USUARIO", {}, [](Session& s, Args&) { return Variant(AppUser(s)); }, ora::ValueKind::Text);
    ora::RegisterProcedure("KORVA.PKG_KORVA.SET_PROGRAMA", {{"P_PROGRAMA"}}, [](Session& s, Args& a) {
        s.Set(kPrograma, a[0]);
        return Variant();
    });
    ora::RegisterFunction(
        "KORVA.PKG_KORVA.GET_NO_INSERT", {}, [](Session& s, Args&) { return Right(s, "NO_INSERT"); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA.PKG_KORVA.GET_NO_UPDATE", {}, [](Session& s, Args&) { return Right(s, "NO_UPDATE"); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA.PKG_KORVA.GET_NO_DELETE", {}, [](Session& s, Args&) { return Right(s, "NO_DELETE"); }, ora::ValueKind::Number);

    // KORVA.SET_NLS_PARAMETERS: the application's settings for dates and numbers.
    ora::RegisterProcedure("KORVA.SET_NLS_PARAMETERS", {}, [](Session& s, Args&) {
        s.SetNls("NLS_DATE_FORMAT", "DD/MM/YYYY");
        s.SetNls("NLS_NUMERIC_CHARACTERS", ",.");
        s.SetNls("NLS_DATE_LANGUAGE", "BRAZILIAN PORTUGUESE");
        s.SetNls("NLS_LANGUAGE", "BRAZILIAN PORTUGUESE");
        s.SetNls("NLS_TERRITORY", "BRAZIL");
        s.SetNls("NLS_SORT", "BINARY");
        return Variant();
    });

    // DBMS_SESSION.SET_ROLE: the role clause as a value ("ROLE [IDENTIFIED
    // BY password]"), so that a role password can be bound instead of
    // written into a statement. The same check as SET ROLE.
    ora::RegisterProcedure("DBMS_SESSION.SET_ROLE", {{"ROLE_CMD"}}, [](Session& s, Args& a) {
        const std::string clausula = a[0].IsNull() ? std::string() : a[0].AsString();
        std::string papel, senha;
        bool comSenha = false;
        std::string maiusculas = rtl::UpperCase(clausula);
        const size_t p = maiusculas.find(" IDENTIFIED BY ");
        papel = rtl::Trim(p == std::string::npos ? clausula : clausula.substr(0, p));
        if (p != std::string::npos) {
            comSenha = true;
            senha = rtl::Trim(clausula.substr(p + 15));
        }
        if (papel.empty() || papel.find(' ') != std::string::npos)
            throw db::EDatabaseError("ORA-01919: role does not exist", 1919);
        papel = rtl::UpperCase(papel);
        ora::CheckRole(s, papel, comSenha ? &senha : nullptr);
        s.Set("ORA$ROLE", Variant(papel));
        return Variant();
    });

    // KORVA.PKG_RPL: replication mode of the session.
    ora::RegisterProcedure("KORVA.PKG_RPL.ENABLE_REPLICATION_MODE", {}, [](Session& s, Args&) {
        s.Set(kReplicacao, Variant(1));
        return Variant();
    });
    ora::RegisterProcedure("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE", {}, [](Session& s, Args&) {
        s.Set(kReplicacao, Variant(0));
        return Variant();
    });
    ora::RegisterFunction(
        "KORVA.PKG_RPL.GET_REPLICATION_MODE", {},
        [](Session& s, Args&) {
            Variant v = s.Get(kReplicacao);
            return v.IsNull() ? Variant(0) : v;
        },
        ora::ValueKind::Number);

    // KORVA.PKG_ERRO: readable texts of server errors. MENSAGEM_PKG answers
    // only for messages the server knows (application errors, catalogued
    // codes) and NULL otherwise; MENSAGEM_ERRO falls back to the text itself.
    ora::RegisterFunction(
        "KORVA.PKG_ERRO.MENSAGEM_PKG", {{"P_MENSAGEM"}},
        [](Session& s, Args& a) { return a[0].IsNull() ? rtl::Null() : ReadableMessage(s, a[0].AsString(), true); },
        ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA.PKG_ERRO.MENSAGEM_ERRO", {{"P_MENSAGEM"}},
        [](Session& s, Args& a) { return a[0].IsNull() ? rtl::Null() : ReadableMessage(s, a[0].AsString(), false); },
        ora::ValueKind::Text);

    // KORVA.SO_NUMERO: the digits of a text (NULL when there are none).
    ora::RegisterFunction(
        "KORVA.SO_NUMERO", {{"P_TEXTO"}},
        [](Session&, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            const std::string d = rtl::OnlyDigits(a[0].AsString());
            return d.empty() ? rtl::Null() : Variant(d);
        },
        ora::ValueKind::Text);

    // KORVA.VALIDA_GTIN: 1 when the text is a GTIN of 8, 12, 13 or 14 digits
    // whose last digit is the GS1 check digit of the others, 0 otherwise.
    ora::RegisterFunction(
        "KORVA.VALIDA_GTIN", {{"P_GTIN"}},
        [](Session&, Args& a) {
            if (a[0].IsNull()) return Variant(0);
            const std::string g = rtl::Trim(a[0].AsString());
            if (g.size() != 8 && g.size() != 12 && g.size() != 13 && g.size() != 14) return Variant(0);
            if (rtl::OnlyDigits(g) != g) return Variant(0);
            // From the digit before the check digit leftwards, weights 3, 1, 3 ...
            int soma = 0;
            for (size_t i = 0; i + 1 < g.size(); ++i)
                soma += (g[g.size() - 2 - i] - '0') * (i % 2 == 0 ? 3 : 1);
            return Variant((10 - soma % 10) % 10 == g.back() - '0' ? 1 : 0);
        },
        ora::ValueKind::Number);

    // KORVA.PERMISSAO_EMPRESA: 1 when the session's user may work with the
    // company (a KORVA.USUARIO_EMPRESA row; the schema owner KORVA sees
    // every company), 0 otherwise.
    ora::RegisterFunction(
        "KORVA.PERMISSAO_EMPRESA", {{"P_CODIGO_EMPRESA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return Variant(0);
            Variant code(static_cast<long long>(a[0].AsInteger()));
            if (s.UserName() == "KORVA") {
                auto r = s.Execute("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c", {{"c", code}});
                return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
            }
            auto r = s.Execute("SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA WHERE USERNAME = :u AND CODIGO_EMPRESA = :c",
                               {{"u", Variant(s.UserName())}, {"c", code}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
