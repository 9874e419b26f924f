// U_KORVA: the shared routines of the library that every screen calls
// (database lookups, optional SQL sections, item ICMS, fiscal helpers,
// screen and file routines). Each group of routines has its own source file.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace ui {
class DBEdit;
}

namespace korva {

// ---- optional SQL sections and SQL text routines (U_KORVA_sql.cpp)
}  // namespace korva
namespace db { class Query; }
namespace korva {

// Switches the named optional sections of the query's SQL on ("/*N(I)*/ ...
// /*N(F)*/", parameters with one colon) or off ("/*N(R) ... N(R)*/", one
// comment with every colon doubled). Callers switch a whole set off, then
// on only the ones they need. The query closes and re-reads its parameters.
void AlternaTrechosSQL(db::Query& query, const std::vector<std::string>& nomes, bool ligar);
// Replaces the old text by the new one in every line of the query's SQL.
void SubstituiTextoSQL(db::Query& query, const std::string& antigo, const std::string& novo);
// Every occurrence, left to right, never searching the inserted text again.
std::string SubstituiTexto(const std::string& texto, const std::string& antigo,
                           const std::string& novo);
// The lines trimmed and joined by one blank.
std::string TextoEmUmaLinha(const std::string& texto);
// Line breaks removed, then split at each delimiter character (empty fields kept).
std::vector<std::string> QuebraTexto(const std::string& texto, const std::string& delimitadores);
rtl::Variant EscolheValor(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro,
                          const rtl::Variant& seFalso);
// "Janeiro" .. "Dezembro" for 1 .. 12.
std::string NomeMes(uint8_t mes);

// The key-list scratch table KORVA.CLAUSULA_IN of the session.
void LimpaClausulaIn(int lista);
// One element; the column follows the value's type (number, date or text),
// anything else raises "Tipo de dado inválido!".
void InsereClausulaIn(int lista, const rtl::Variant& valor);

// ---- item ICMS computation (U_KORVA_icms.cpp)

// A share computed against an invoice total of 0 (the platform's floating-point
// division error); the item's values are left as they were.
class EZeroDivide : public rtl::Exception {
public:
    EZeroDivide() : rtl::Exception("Floating point division by zero") {}
};

// One item's share of the header discount and expenses, its ICMS base and
// value. Flags are 0 or 1 as the screens keep them (Double). On an error
// none of the var arguments is changed.
void CalculaICMSItem(double& pAliquota, double& pReducao, double& pBaseCalculo, double pDescontoNota,
                     double pValorMercadoria, double pTotalNota, double pDespesasNota, double pValorFrete,
                     double pValorIPIBase, double pTipoTributacao, double pAjustaDiferenca, double& pDescontoItem,
                     double& pDespesasItem, double& pValorICMS, double pRecalculaBase, double pCalculaValor,
                     double pSequencialNota, double pSequencialItem, double pIgnoraDesconto,
                     double pSomenteDiferimento, double pPercentualDiferido, double pValorDescontoItem,
                     double pModalidadeICMS, double pValorPauta);

// Puts the rounding residue of the apportionment on the invoice's largest
// item, reading the other items' saved shares from the database.
void AjustaDiferencaRateio(double& pDescontoItem, double& pDespesasItem, double pValorBruto, double pDescontoNota,
                           double pDespesasNota, double pSequencialItem, double pSequencialNota);

// ---- fiscal helper routines (U_KORVA_fiscal.cpp)

// Enables the deferral edit (flag 1) or disables it and zeroes its field;
// flag -1 reads the tax situation's "diferimento" flag.
void HabilitaCampoDiferimento(const std::string& pCodigoSituacao, ui::DBEdit* pCampo, int pFlag);
// The operation's DIEF substitution code (without tax when the tax value is
// 0), Null when none. pTiposNatureza is a list of quoted codes ("'E','S'").
rtl::Variant BuscaOperacaoSTDief(const std::string& pTiposNatureza, double pCodigoNatureza, double pValorImposto);
bool CSTMonofasica(const std::string& pCodigoSituacao);
int ProdutoTributacaoMonofasica(const std::string& pTipo, double pSequencialProduto);
std::string UnidadeTributavelProduto(double pSequencialProduto);
void BuscaAdRemICMS(double& pAdRem, double& pIndiceMistura, double pCodigoMaterial, rtl::TDateTime pDataEntrada);
bool ReformaTributariaAtiva(rtl::TDateTime pDataReferencia);
std::string RegiaoUFCliente(double pCodigoCliente);
// The divergences between a typed access key and the typed invoice, one line
// each ending in CR LF; empty when they agree.
std::string ValidaChaveAcesso(const std::string& pChave, int pCodigoUF, const std::string& pDocumentoEmitente,
                              rtl::TDateTime pDataEmissao, int pModelo, int pSerie, int pNumero,
                              const std::string& pDocumentoAlternativo);

}  // namespace korva
