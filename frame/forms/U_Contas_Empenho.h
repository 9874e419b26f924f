// What the distribution dialogs ask alike of commitments, cost objects and
// accounting accounts: the statements of the commitments and cost objects
// a user may charge for a company (under the unified chart a commitment
// code is the number of a leaf account), the account of a commitment with
// its cost-object rule, and the search over such a statement.
#pragma once

#include <string>

#include "platform/rtl/variant.h"

namespace korva {

// The condition on an account C of the company :codigo_empresa or of a
// company it is a branch of.
extern const char* const kContaEmpresaOuMatriz;

// The active, financial commitments E of an expense or non-operating group:
// under the unified chart those whose code is a leaf account of the company
// (with `condicaoConta` on C), otherwise those tied for the company to one
// of the database user's cost objects. Columns "Descrição" and the code.
std::string SqlEmpenhosPermitidos(bool unificado, const std::string& condicaoConta = {});

// The database user's cost objects O ("Descrição", "Código", ATIVO): under
// the unified chart, when `restringeConta`, only those tied to the account
// :codigo_empenho; outside it those tied to the commitment for the company.
std::string SqlObjetosPermitidos(bool unificado, bool restringeConta);

// The account :codigo_empenho of the company :codigo_empresa with its
// cost-object rule: CODIGO_EMPENHO, POSSUI_CENTRO_CUSTO, POSSUI_OBJETO_CUSTO
// (how many are tied), CODIGO_OBJETO_CUSTO and DESCRICAO (the single one),
// CODIGO_CONTA_CONTABIL, CONTA.
extern const char* const kSqlContaContabilEmpenho;

// The shared word-search dialog over the statement, its binds
// :codigo_empresa, :codigo_empenho and :sequencial_nota_entrada written in
// as numbers (the dialog takes no parameters). Null when cancelled.
rtl::Variant PesquisaComCodigos(const std::string& sql, int resultado, int coluna, double empresa,
                                const rtl::Variant& empenho, double nota = 0);

}  // namespace korva
