// The company's entry-tax rules: whether automatic entry taxes are switched
// on (and from which day), and the lookup of the winning ICMS, IPI and
// PIS/COFINS rule of an item. Used by the item editor, the Multi-CTe batch
// and the supplier-XML mapping screens. Every statement runs on its own
// query of "Data_Base"; answers are kept only while a MemoriaRegrasEntrada
// lives.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace korva {


// The winning rule row, one element per column of the lookup's select list
// (32 for ICMS, 14 for IPI, 19 for PIS/COFINS), or the single element 0 when
// no rule applies. Callers test element 0 > 0.
using TRetornaRegra = std::vector<rtl::Variant>;

// True when the settings row carries a start date for automatic entry taxes.
// Database errors reach the caller.
__attribute__((visibility("default"))) bool ImpostoEntradaAutomaticoAtivo();
// The start date of automatic entry taxes; Null without a settings row, the
// zero date when the column is null.
__attribute__((visibility("default"))) rtl::Variant InicioImpostoEntradaAutomatico();

// The lookups. Among several valid rules of one tier the lowest key wins. A
// database error is not "no rule": it reaches the caller with the server's
// text, so an outage never reads as a missing rule.
__attribute__((visibility("default"))) TRetornaRegra BuscaRegraICMSEntrada(int sequencial_categoria_entrada, const std::string& uf_origem,
                                    const std::string& uf_destino, int natureza_estabelecimento,
                                    int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                    rtl::TDateTime Data_entrada);
__attribute__((visibility("default"))) TRetornaRegra BuscaRegraIPIEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                   rtl::TDateTime Data_entrada);
__attribute__((visibility("default"))) TRetornaRegra BuscaRegraPISCOFINSEntrada(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                         int enquadramento_estabelecimento, int id_entidade,
                                         rtl::TDateTime Data_entrada);

// While one lives (on the stack of a build of an invoice's items), lookups
// of a tax with the same arguments give the answer read the first time: the
// rules of one invoice and category are read once for its items, not once
// per item and tax. Nested ones share the outermost; a lookup that fails is
// not kept.
class __attribute__((visibility("default"))) MemoriaRegrasEntrada {
public:
    MemoriaRegrasEntrada();
    ~MemoriaRegrasEntrada();
    MemoriaRegrasEntrada(const MemoriaRegrasEntrada&) = delete;
    MemoriaRegrasEntrada& operator=(const MemoriaRegrasEntrada&) = delete;

private:
    bool dona_;
};

// Whether a lookup found a rule (element 0 > 0).
__attribute__((visibility("default"))) bool RegraEncontrada(const TRetornaRegra& regra);

}  // namespace korva
