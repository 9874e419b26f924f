// The statements and search of commitments, cost objects and accounts
// shared by the distribution dialogs.
#include "frame/forms/U_Contas_Empenho.h"

#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace korva {

const char* const kContaEmpresaOuMatriz =
    "(C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"
    " WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";

std::string SqlEmpenhosPermitidos(bool unificado, const std::string& condicaoConta) {
    std::string sql =
        "SELECT DISTINCT /*PRG #1754*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"" +
        std::string(unificado ? "Conta Contábil" : "Código Empenho") +
        "\"\n  FROM KORVA_GER.EMPENHO E\n"
        "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
        " WHERE G.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n";
    if (unificado)
        sql += "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = E.CODIGO_EMPENHO AND " +
               std::string(kContaEmpresaOuMatriz) +
               " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0" + condicaoConta +
               ")\n";
    else
        sql += "   AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC\n"
               "                 JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OFU ON OFU.CODIGO_OBJETO_CUSTO = "
               "EC.CODIGO_OBJETO_CUSTO\n"
               "                 JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OFU.CODIGO_FUNCIONARIO\n"
               "                WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :codigo_empresa\n"
               "                  AND UPPER(FU.USERNAME) = UPPER(USER))\n";
    return sql;
}

std::string SqlObjetosPermitidos(bool unificado, bool restringeConta) {
    std::string sql =
        "SELECT /*PRG #1754*/ O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\", O.ATIVO\n"
        "  FROM KORVA_GER.OBJETO_CUSTO O\n"
        "  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OFU ON OFU.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "  JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OFU.CODIGO_FUNCIONARIO\n"
        " WHERE UPPER(FU.USERNAME) = UPPER(USER)\n";
    if (unificado) {
        if (restringeConta)
            sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM "
                   "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_empenho)\n";
    } else {
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA EC"
               " WHERE EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)\n";
    }
    return sql;
}

const char* const kSqlContaContabilEmpenho =
    "SELECT /*PRG #1754*/ C.CONTA CODIGO_EMPENHO, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
    "       (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "         WHERE O.CODIGO_CONTA_CONTABIL = C.CONTA) POSSUI_OBJETO_CUSTO,\n"
    "       (SELECT DECODE(COUNT(*), 1, MAX(O.CODIGO_OBJETO_CUSTO)) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "         WHERE O.CODIGO_CONTA_CONTABIL = C.CONTA) CODIGO_OBJETO_CUSTO,\n"
    "       C.CONTA CODIGO_CONTA_CONTABIL, C.CONTA,\n"
    "       (SELECT MAX(OC.DESCRICAO) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "          JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    "         WHERE O.CODIGO_CONTA_CONTABIL = C.CONTA HAVING COUNT(*) = 1) DESCRICAO\n"
    "  FROM KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE C.CONTA = :codigo_empenho AND "
    "(C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"
    " WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";

rtl::Variant PesquisaComCodigos(const std::string& sql, int resultado, int coluna, double empresa,
                                const rtl::Variant& empenho, double nota) {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    std::string texto = sql;
    auto troca = [&texto](const std::string& nome, const std::string& valor) {
        for (size_t p; (p = texto.find(":" + nome)) != std::string::npos;) texto.replace(p, nome.size() + 1, valor);
    };
    auto numero = [](double v) { return rtl::FloatToStr(v, rtl::FormatSettings::Invariant()); };
    troca("codigo_empresa", numero(empresa));
    troca("sequencial_nota_entrada", numero(nota));
    troca("codigo_empenho", empenho.IsNullOrEmpty() ? "NULL" : numero(empenho.AsFloat()));
    return F_PesquisaGlobal2->Open(texto, resultado, coluna, 1, pgWordSearch);
}

}  // namespace korva
