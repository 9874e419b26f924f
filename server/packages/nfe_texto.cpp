// Stand-ins of the server functions the NF-e TXT import file reads: the
// state's IBGE code (KORVA.CODIGO_UF_IBGE), a state registration in the
// form the emitter takes (KORVA.COMPLETAR_IE), the access key of an entry
// or exit invoice (KORVA_MAT.CHAVE_ACESSO_NFE), the natures of an incoming
// invoice's items as one text (KORVA_MAT.CONCATENA_CFOP_ENTRADA) and the
// ICMS-ST base and value of an incoming invoice
// (KORVA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR, VALOR_ICMS_SUBSTITUICAO_ENTR).
#include <map>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"
#include "server/packages/chave_acesso.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

int CodigoUF(const std::string& uf) {
    const std::string codigo = CodigoUFIbge(uf);
    return codigo.empty() ? 0 : std::stoi(codigo);
}

// Digits of a state registration per state; the emitter refuses one
// written shorter, so leading zeros lost on the way are put back.
size_t DigitosIE(const std::string& uf) {
    static const std::map<std::string, size_t> tamanhos = {
        {"AC", 13}, {"AL", 9}, {"AM", 9}, {"AP", 9}, {"BA", 9}, {"CE", 9}, {"DF", 13}, {"ES", 9},
        {"GO", 9},  {"MA", 9}, {"MG", 13}, {"MS", 9}, {"MT", 11}, {"PA", 9}, {"PB", 9}, {"PE", 9},
        {"PI", 9},  {"PR", 10}, {"RJ", 8}, {"RN", 9}, {"RO", 14}, {"RR", 9}, {"RS", 10}, {"SC", 9},
        {"SE", 9},  {"SP", 12}, {"TO", 11}};
    auto it = tamanhos.find(rtl::UpperCase(rtl::Trim(uf)));
    return it == tamanhos.end() ? 0 : it->second;
}

std::string Zeros(const std::string& digitos, size_t n) {
    if (digitos.size() >= n) return digitos.substr(digitos.size() - n);
    return std::string(n - digitos.size(), '0') + digitos;
}

Variant SomaItensTexto(Session& s, const Variant& nota, const char* coluna) {
    if (nota.IsNull()) return rtl::Null();
    auto r = s.Execute(std::string("SELECT SUM(") + coluna +
                           ") FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                       {{"k", nota}});
    return r.rows[0][0];
}

}  // namespace

void RegisterNFeTexto() {
    ora::RegisterFunction(
        "KORVA.CODIGO_UF_IBGE", {{"P_UF"}},
        [](Session&, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            int c = CodigoUF(a[0].AsString());
            return c ? Variant(c) : rtl::Null();
        },
        ora::ValueKind::Number);

    // "ISENTO" for none (or one written so); otherwise the digits, with the
    // leading zeros of the state's length. A producer's ("P") registration
    // follows the same rule.
    ora::RegisterFunction(
        "KORVA.COMPLETAR_IE", {{"P_INSCRICAO"}, {"P_UF"}, {"P_TIPO"}},
        [](Session&, Args& a) {
            const std::string ie = a[0].IsNull() ? std::string() : rtl::Trim(a[0].AsString());
            const std::string digitos = rtl::OnlyDigits(ie);
            if (digitos.empty()) return Variant("ISENTO");
            const size_t n = a[1].IsNull() ? 0 : DigitosIE(a[1].AsString());
            return Variant(n > digitos.size() ? Zeros(digitos, n) : digitos);
        },
        ora::ValueKind::Text);

    // cUF, AAMM of the issue, issuer CNPJ, model, series, number, emission
    // type 1, the code (the invoice key, 8 digits) and the check digit.
    // Type "E" (and "EG") reads an incoming invoice, "S" an exit invoice.
    ora::RegisterFunction(
        "KORVA_MAT.CHAVE_ACESSO_NFE", {{"P_SEQUENCIAL_NOTA"}, {"P_TIPO"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            const std::string tipo = a[1].IsNull() ? std::string("E") : rtl::UpperCase(a[1].AsString());
            const bool saida = tipo == "S";
            const std::string sql =
                saida ? "SELECT E.UF, TO_CHAR(N.DATA_EMISSAO, 'YYMM'), E.CGC, '55', N.SERIE, N.NOTA_SAIDA"
                        " FROM KORVA_MAT.NOTA_SAIDA N JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :k"
                      : "SELECT E.UF, TO_CHAR(N.DATA_EMISSAO, 'YYMM'), E.CGC, NVL(M.CODIGO_MODELO_DOCUMENTO, '55'),"
                        " N.SERIE, N.NOTA_ENTRADA"
                        " FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                        " LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"
                        " ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
                        " LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD"
                        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k";
            auto r = s.Execute(sql, {{"k", a[0]}});
            if (r.rows.empty()) return rtl::Null();
            auto texto = [&](size_t i) { return r.rows[0][i].IsNull() ? std::string() : r.rows[0][i].AsString(); };
            const std::string serie = rtl::OnlyDigits(texto(4));
            const std::string chave =
                MontaChaveAcesso(texto(0), texto(1), texto(2), texto(3), serie.empty() ? "1" : serie, texto(5), "1",
                                 std::to_string(static_cast<long long>(a[0].AsInteger())));
            if (chave.empty()) return rtl::Null();
            return Variant(chave);
        },
        ora::ValueKind::Text);

    // The names of the items' fiscal operations, each once, in code order,
    // joined by " / " (the code where the operation has no name).
    ora::RegisterFunction(
        "KORVA_MAT.CONCATENA_CFOP_ENTRADA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            auto r = s.Execute(
                "SELECT I.CODIGO_NATUREZA_OPERACAO,"
                " (SELECT MIN(TRIM(NVL(N.NOME, N.DESCRICAO))) FROM KORVA_MAT.NATUREZA_OPERACAO N"
                "   WHERE N.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO)"
                " FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k"
                " AND I.CODIGO_NATUREZA_OPERACAO IS NOT NULL"
                " GROUP BY I.CODIGO_NATUREZA_OPERACAO ORDER BY I.CODIGO_NATUREZA_OPERACAO",
                {{"k", a[0]}});
            std::string texto;
            for (const auto& linha : r.rows) {
                if (!texto.empty()) texto += " / ";
                texto += linha[1].IsNull() ? linha[0].AsString() : linha[1].AsString();
            }
            return texto.empty() ? rtl::Null() : Variant(texto);
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) { return SomaItensTexto(s, a[0], "BASE_CALCULO_ICMS_ST"); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) { return SomaItensTexto(s, a[0], "VALOR_ICMS_ST"); }, ora::ValueKind::Number);
}

}  // namespace server::packages
