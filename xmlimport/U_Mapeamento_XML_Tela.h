// What the mapping screens of every layout generation do alike on the
// members they keep under the same names (the header's dates and category,
// the grid's memory tables, the issuer): one routine each, so a rule of the
// save or of the read changes once for all generations.
#pragma once

#include <string>

#include "frame/U_Funcoes.h"
#include "platform/db/memtable.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "xmlimport/U_Mapeamento_XML.h"

namespace korva::mapeamento_xml {

// The entry date (given, not after today), the issue date (given, not after
// today) and the entry category (a number other than 0) a save needs; each
// refusal through `recusa(texto, campo a corrigir)`, which does not return.
template <class Tela, class Recusa>
void ConfereDatasCategoria(Tela& t, Recusa&& recusa) {
    const rtl::TDateTime hoje = rtl::Date();
    if (t.edt_Data->IsEmpty()) recusa("Operação não realizada! Data Entrada deve ser informada", t.edt_Data);
    if (rtl::DateOf(t.edt_Data->Date()) > hoje)
        recusa("Operação não realizada! Data Entrada não pode ser superior a data atual.", t.edt_Data);
    if (t.edt_DataEmi->IsEmpty() || rtl::DateOf(t.edt_DataEmi->Date()) > hoje)
        recusa("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.",
               t.edt_DataEmi);
    if (ConverteTextoValor(rtl::Trim(t.edt_CategoriaEntrada->Text()), 0) == 0)
        recusa("Operação não realizada! Categoria de Entrada deve ser informada.", t.edt_CategoriaEntrada);
}

// What a newly read document starts from: no category or warehouse read,
// the grid, its cost shares and purchase orders empty, and the company's
// material parameters open.
template <class Tela>
void EsvaziaLeitura(Tela& t) {
    t.q_CategoriaEntrada->Close();
    t.Q_Almoxarifado->Close();
    t.RxMemoryData->EmptyTable();
    t.RxMDistribuicaoCusto->EmptyTable();
    t.Q_ParametrosMateriais->Close();
    t.Q_ParametrosMateriais->ParamByName("CODIGO_EMPRESA").SetAsFloat(t.CodigoEmpresa);
    t.Q_ParametrosMateriais->Open();
    t.RxMemoryOrdemCompra->EmptyTable();
}

// The issuer's and the header's part of an item whose entry-tax rule is
// missing; the item's product and category are the screen's to give.
template <class Tela>
void EmitenteDaRegra(const Tela& t, ItemSemRegra& i, const std::string& enquadramento) {
    i.UFOrigem = t.UF;
    i.UFDestino = t.UfEmpresa;
    i.Natureza = t.NaturezaEstabelecimento;
    i.Enquadramento = enquadramento;
    i.DataEntrada = t.edt_Data->Text();
    i.IdEntidade = t.IdEntidade;
    i.Remetente = t.L_Remetente->Caption();
    i.ClassificacaoFiscal = t.IdClassificacaoFiscal;
}

// A new payable row of the mapping with what every generation gives it,
// left in insert for the screen's own columns and its post; the document's
// number keeps its first 7 characters. The supplier's check runs when it is set.
inline void AcrescentaTitulo(db::MemTable& t, const rtl::Variant& valor, const std::string& numero,
                             const rtl::Variant& vencimento, double fornecedor, const std::string& razaoSocial,
                             const rtl::Variant& sequencial, int aprovado) {
    t.Append();
    t.FieldByName("Valor").SetValue(valor);
    t.FieldByName("NumeroDuplicata").SetAsString(rtl::LeftStr(numero, 7));
    t.FieldByName("DataVencimento").SetValue(vencimento);
    t.FieldByName("Fornecedor").SetAsFloat(fornecedor);
    t.FieldByName("RazaoSocial").SetAsString(razaoSocial);
    t.FieldByName("Sequencial").SetValue(sequencial);
    t.FieldByName("Aprovado").SetAsInteger(aprovado);
}

}  // namespace korva::mapeamento_xml
