// The item-tax routines the item editor's tax handlers and the invoice
// editor's item check share: the edit states of the value unlock switches,
// the checks of an ICMS, IPI or PIS/COFINS tax situation code (which also
// lock or open their rate and value edits), the CFOP and credit checks, the
// individual-supplier check, the ICMS desoneration split and the DIFAL
// routines. No state; database errors reach the caller.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

#define KORVA_IMPOSTO_API __attribute__((visibility("default")))

// The colour of a value edit the user may type while its switch is on.
constexpr ui::TColor kCorEdicaoLiberada = 0xAEFFFF;

KORVA_IMPOSTO_API bool AtualizaEdicaoLiberada(ui::DBEdit* valor, ui::CheckBox* liberado);
KORVA_IMPOSTO_API bool AtualizaEdicaoLiberadaPorBase(ui::DBEdit* base, ui::DBEdit* aliquota, ui::DBEdit* valor,
                                                     ui::CheckBox* liberado);
KORVA_IMPOSTO_API bool ValidaSituacaoTributariaICMS(const std::string& cst, bool exigeValores, ui::DBEdit* aliquota,
                                                    int transferenciaICMS, ui::DBEdit* valor, ui::CheckBox* liberado,
                                                    const std::string& categoria, int regimeEspecial);
KORVA_IMPOSTO_API bool ValidaSituacaoTributariaIPI(const std::string& cst, bool exigeValores, ui::DBEdit* aliquota,
                                                   ui::DBEdit* valor, ui::CheckBox* liberado);
KORVA_IMPOSTO_API bool ValidaSituacaoTributariaPISCOFINS(const std::string& cst, bool exigeValores,
                                                         ui::DBEdit* aliquotaPIS, ui::DBEdit* valorPIS,
                                                         ui::DBEdit* aliquotaCOFINS, ui::DBEdit* valorCOFINS,
                                                         ui::CheckBox* liberadoPIS, ui::CheckBox* liberadoCOFINS);
KORVA_IMPOSTO_API bool ValidaCFOPEntrada(double cfop);
KORVA_IMPOSTO_API bool ValidaTipoCreditoCFOP(ui::DBText* descricao, double cfop, double tipoCredito);
KORVA_IMPOSTO_API bool ValidaBaseCreditoCFOP(ui::DBText* descricao, double cfop, double baseCredito);
KORVA_IMPOSTO_API bool ValidaPISCOFINSPessoaFisica(const std::string& cst, double fornecedor);
KORVA_IMPOSTO_API void CalculaICMSDesonerado(double& valorICMS, double& valorDesonerado, double base, double aliquota,
                                             double percentual);
KORVA_IMPOSTO_API std::string BuscaFormaCalculoDifal(const std::string& cst, const std::string& ufOrigem,
                                                     const std::string& ufDestino, double fornecedor, double material,
                                                     double categoria, double natureza, double enquadramento,
                                                     double classificacao, double cfop, rtl::TDateTime entrada);
KORVA_IMPOSTO_API double CalculaDiferencialAliquota(double aliquotaInterna, double aliquotaOrigem);
KORVA_IMPOSTO_API double CalculaBaseDiferencialAliquota(const std::string& forma, double mercadoria,
                                                        double diferencial, double aliquotaOrigem,
                                                        double aliquotaInterna, int baseLiberada, double baseDigitada);
KORVA_IMPOSTO_API double CalculaValorDiferencialAliquota(const std::string& forma, double mercadoria,
                                                         double diferencial, double aliquotaOrigem,
                                                         double aliquotaInterna, double base);
KORVA_IMPOSTO_API void CalculaDifal(const std::string& forma, double& valor, double& base, double mercadoria,
                                    double diferencial, double aliquotaOrigem, double aliquotaInterna,
                                    int baseLiberada, double baseDigitada);

#undef KORVA_IMPOSTO_API

}  // namespace korva
