// The items of the earlier layouts' save: the supplier's product codes
// remembered, the grid's rows merged into one item per own material, the
// unit conversions and the category's "De"/"Para" codes remembered for the
// supplier's next document, the item rows with their taxes and credits, a
// CT-e's import parameters and the cost rows of direct-application items.
// All of it inside the save's transaction.
#include <map>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

namespace korva {

namespace {

// A missing column, a null and a blank text all count as not marked, so AsBoolean is reached only
// on a field that holds something.
bool ItensMarcada(db::Dataset& d) {
    db::Field* f = d.FindField("AgruparMaterial");
    return f && !f->IsNull() && !rtl::Trim(f->AsString()).empty() && f->AsBoolean();
}

// Copies a field between the grid and its grouped copy, when both have it.
void ItensCopia(db::Dataset& para, db::Dataset& de, const char* campo) {
    // Both lookups tolerate a missing column, which lets callers list columns that only one
    // generation's grid has. The value travels as a Variant, so a null in the source overwrites
    // what the target held.
    db::Field* f = para.FindField(campo);
    db::Field* o = de.FindField(campo);
    if (f && o) f->SetValue(o->Value());
}

// There is no test for a missing column here, unlike ItensCopia, so the column must exist. The row
// must already be in insert or edit state: AgrupaItens calls this after Append, InsereItens after
// Edit.
void ItensDefine(db::Dataset& d, const char* campo, double v) { d.FieldByName(campo).SetAsFloat(v); }

// Ties go to the even cent: 0.125 gives 0.12 and 0.375 gives 0.38.
double ItensCentavos(double v) { return rtl::BankersRoundTo(v, -2); }

// "49" becomes "049". An empty code stays empty instead of turning into "000", so ItensLeSituacao
// still sees that there is none.
std::string ItensTres(const std::string& c) { return c.empty() ? c : rtl::PadLeft(c, 3, '0'); }

// Summed over a group's rows.
const char* const kItensSomados[] = {"BaseCalculoIcmsST", "ValorIcmsST", "BaseCalculoIPI",  "ValorIPI",
                                     "BaseCalculoPIS",    "BaseCalculoCofins", "ValorPIS",  "ValorCofins",
                                     "BaseCalculoIcms",   "ValorIcms",   "DescontoItem",    "DespesasAcessorias"};
// Rates are copied from one row of the group and never added up.
const char* const kItensAliquotas[] = {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms",
                                       "AliquotaIcmsST"};

// A tax situation by its code; a code that is no number is not known.
gravacao::SituacaoTributaria ItensLeSituacao(const char* tabela, const char* colunas, const std::string& codigo) {
    // This test has to precede the query, because TO_NUMBER(:C) raises an error on text such as
    // "4A". Here "4A" reduces to "4", differs from the original and returns the default result
    // without reading the table.
    if (rtl::Trim(codigo).empty() || rtl::OnlyDigits(codigo) != rtl::Trim(codigo)) return {};
    // Both sides are compared as numbers, so "49" and "049" find the same row. The table and
    // column names are joined into the statement and must stay constants of the calling code; only
    // the situation's code is bound.
    return gravacao::LeSituacaoTributaria(std::string("SELECT ") + colunas + " FROM " + tabela +
                                              " WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
                                          {{"C", rtl::Variant(codigo)}});
}

}  // namespace

// ---------------------------------------------------------------- step 7: the supplier's product codes

void TF_Mapeamento_XML_Anterior::GravaMaterialFornecedor() {
    // Each grid row ends in one of three ways: the supplier's entry for the material already has
    // this code and nothing is written, it has another code and is updated, or there is no entry
    // and one is inserted.
    db::MemTable& d = *RxMemoryData;
    const bool v2 = Intermediaria();
    // The first generation finds the supplier by the issuer's CNPJ, digits against digits.
    rtl::Variant fornecedor(codFornec);
    if (!v2) {
        auto f = ConsultaAberta(
            "SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR\n"
            " WHERE KORVA.SO_NUMERO(CGC) = KORVA.SO_NUMERO(:CGC)",
            {{"CGC", CNPJEmitente}});
        // With two suppliers under one CNPJ the choice would be arbitrary, so the step stops here,
        // before its first write.
        if (f->RecordCount() > 1)
            throw rtl::Exception("Existe mais de um fornecedor cadastrado com o CNPJ " + CNPJEmitente + ".");
        // When no supplier matches, the variant is null. An SQL equality with null matches no row,
        // so the lookup in the loop comes back empty and the rows go on to the insert.
        fornecedor = f->IsEmpty() ? rtl::Null() : f->FieldByName("CODIGO_FORNECEDOR").Value();
    }
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string de = gravacao::Texto(d, "ProdutoDe");
        // The code is stored through KORVA.SO_NUMERO, so a code without a single digit would leave
        // nothing to remember.
        if (v2 && SomenteDigitos(de).empty()) continue;
        const std::string para = gravacao::Texto(d, "ProdutoPara");
        db::Query q("Data_Base");
        q.Name = "q_buscaMaterialFornecedor";
        // The sequence order decides which entry is compared when the supplier has several for the
        // same material: only the first one is looked at. The two generations differ just in how
        // the material's text is turned into a number.
        q.SQL.SetText(std::string("SELECT MF.CODIGO_MATERIAL, M.NOME DESCRICAO, MF.CODIGO_MATERIAL_FORNECEDOR,\n"
                                  "       MF.SEQUENCIAL_MATERIAL_FORNECEDOR\n"
                                  "  FROM KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
                                  "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
                                  " WHERE MF.CODIGO_MATERIAL = ") +
                      (v2 ? "KORVA.SO_NUMERO(:MATERIAL)" : "TO_NUMBER(:MATERIAL)") +
                      " AND MF.CODIGO_FORNECEDOR = :FORNECEDOR\n"
                      " ORDER BY MF.SEQUENCIAL_MATERIAL_FORNECEDOR");
        q.ParamByName("MATERIAL").SetAsString(para);
        q.ParamByName("FORNECEDOR").SetValue(fornecedor);
        q.Open();
        if (!q.IsEmpty()) {
            if (gravacao::Texto(q, "CODIGO_MATERIAL_FORNECEDOR") == de) continue;
            // By the entry's own key: older entries carry no sequential number.
            ExecutaComando("UPDATE KORVA_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = KORVA.SO_NUMERO(:DE)\n"
                           " WHERE CODIGO_FORNECEDOR = :F AND CODIGO_MATERIAL = :M",
                           {{"DE", rtl::Variant(de)}, {"F", fornecedor}, {"M", gravacao::Valor(q, "CODIGO_MATERIAL")}});
            continue;
        }
        // The unit comes from the material's own record through the SELECT. A material that is not
        // registered selects no row, so nothing is inserted for it.
        ExecutaComando("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR,\n"
                       "       CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR)\n"
                       "SELECT KORVA_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL, :F, M.CODIGO_MATERIAL, :D,"
                       " M.CODIGO_UNIDADE_MEDIDA,\n"
                       "       KORVA.SO_NUMERO(:DE)\n"
                       "  FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = TO_NUMBER(:M)",
                       {{"F", rtl::Variant(codFornec)},
                        {"D", rtl::Variant(gravacao::Texto(d, "DescricaoProdutoPara"))},
                        {"DE", rtl::Variant(de)},
                        {"M", rtl::Variant(para)}});
    }
}

// ---------------------------------------------------------------- step 8: the grouping

void TF_Mapeamento_XML_Anterior::AgrupaItens() {
    // The outer loop opens one item in the grouped copy and the inner loop consumes the rows that
    // follow with the same material. Only adjacent rows merge: materials 10, 10, 20 give two
    // items. Both loops share the grid's cursor, and the inner one is what moves it forward.
    db::MemTable& d = *RxMemoryData;
    db::MemTable& a = *RxMemoryDataAux;
    const bool v2 = Intermediaria();
    const bool cte = tipoDocumento == "CTe";
    const bool complemento = gravacao::Numero(*q_CategoriaEntrada, "NOTA_COMPLEMENTO") != 0;
    const std::string prefixo = v2 ? nNF + " - " : std::string();
    const std::string semQuantidade = prefixo +
                                      "Atenção! Existem itens sem quantidade informada!\r\n"
                                      "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor "
                                      "Verifique os itens!";
    if (v2) {
        // Sorting by material makes its rows adjacent, which the grouping needs. The second key
        // keeps marked and unmarked rows of a material together, and that matters because a marked
        // row overwrites the running quantity while an unmarked one adds to it.
        d.SortOnFields("ProdutoPara;AgruparMaterial");
        if (btnVisualizaRegrasImpostos) btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    }
    // The copy is rebuilt on every run; otherwise a repeated save would add its items to those of
    // the attempt before.
    a.EmptyTable();
    d.First();
    while (!d.Eof()) {
        // The text is converted twice with different fallbacks to tell a real zero from text that
        // is no number. "abc" gives 0 and then 1 and is refused; "0" gives 0 both times and
        // passes. An empty text is refused outright.
        const double material = ConverteTextoValor(gravacao::Texto(d, "ProdutoPara"), 0);
        if (gravacao::Texto(d, "ProdutoPara").empty() || (material == 0 && ConverteTextoValor(gravacao::Texto(d, "ProdutoPara"), 1) == 1))
            throw rtl::EConvertError("'" + gravacao::Texto(d, "ProdutoPara") + "' não é um material válido");
        // The quantity rule, on the group's first row.
        const bool semTexto = gravacao::Texto(d, "QuantidadeConvertida").empty();
        // The generations treat a complementary note differently. With a blank quantity the second
        // lets it through and the first still refuses it; with a quantity of 0 both accept it. The
        // second also excuses a group whose first row is marked.
        if (v2) {
            if (!complemento && (gravacao::Numero(d, "QuantidadeConvertida") == 0 || semTexto) && !ItensMarcada(d))
                mapeamento_xml::Recusa(semQuantidade, "Informação");
        } else if (semTexto || (!complemento && gravacao::Numero(d, "QuantidadeConvertida") == 0)) {
            mapeamento_xml::Recusa(semQuantidade, "Informação");
        }
        // The identifying columns come from the group's first row, so they have to be copied
        // before the inner loop moves the grid on.
        a.Append();
        for (const char* c : {"id_item", "ProdutoPara", "DescricaoProdutoPara", "FatorConversao", "QuantidadeCompra",
                              "AplicacaoDireta"})
            ItensCopia(a, d, c);
        if (!v2)
            for (const char* c : {"CfopPara", "IcmsPara", "CofinsPara", "IpiPara", "UnidadeMedida", "UnidadeMaterial",
                                  "CodigoAlmoxarifado"})
                ItensCopia(a, d, c);
        if (v2 && vImpostoEntradaAutomatico)
            for (const char* c : {"id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI", "id_parametro_imp_ent_PISCOFINS"})
                ItensCopia(a, d, c);
        // A CT-e keeps the rates of the group's first row. Other documents take theirs inside the
        // loop, where the last row wins.
        if (cte)
            for (const char* c : kItensAliquotas) ItensCopia(a, d, c);
        // The first generation takes the warehouse from the group's first row. The member outlives
        // this method: GravaDistribuicaoNota falls back on it for distribution rows without a
        // warehouse.
        if (!v2) UltimoAlmoxarifado = gravacao::Numero(d, "CodigoAlmoxarifado");
        double valor = 0, qtde = 0, convertida = 0;
        // A key that is not there yet starts at 0, so the sums need no setup, and a new map per
        // group keeps one item's totals out of the next.
        std::map<std::string, double> somas;
        while (!d.Eof() && ConverteTextoValor(gravacao::Texto(d, "ProdutoPara"), 0) == material) {
            // The value is added for marked and unmarked rows alike; only the quantities differ.
            // Unmarked rows of 2 and 3 followed by a marked row of 4 give 2, 5 and finally 4,
            // while their values 20, 30 and 10 add up to 60.
            valor += gravacao::Numero(d, "ProdutoValor");
            if (v2 && ItensMarcada(d)) {
                // "Agrupar Qtde": its quantity is the item's, not added.
                qtde = gravacao::Numero(d, "ProdutoQtde");
                convertida = gravacao::Numero(d, "QuantidadeConvertida");
                // A marked row without a warehouse must not wipe out the one an earlier row
                // supplied, so only a positive code replaces it.
                if (gravacao::Numero(d, "CodigoAlmoxarifado") > 0) {
                    ItensCopia(a, d, "CodigoAlmoxarifado");
                    UltimoAlmoxarifado = gravacao::Numero(d, "CodigoAlmoxarifado");
                }
                // Units follow the same rule: a marked row overrides them only where it has one
                // filled in.
                for (const char* c : {"UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque"})
                    if (!gravacao::Texto(d, c).empty()) ItensCopia(a, d, c);
            } else {
                qtde += gravacao::Numero(d, "ProdutoQtde");
                convertida += gravacao::Numero(d, "QuantidadeConvertida");
                if (v2) {
                    // The item's CFOP and tax situation codes come from the last unmarked row. A
                    // marked row's codes are not carried over, and neither is its freight.
                    for (const char* c : {"CodigoAlmoxarifado", "UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque",
                                          "CfopPara", "IcmsPara", "CofinsPara", "IpiPara"})
                        ItensCopia(a, d, c);
                    UltimoAlmoxarifado = gravacao::Numero(d, "CodigoAlmoxarifado");
                }
                // The row's freight replaces the group's.
                ItensCopia(a, d, "ValorFrete");
            }
            if (!cte)
                for (const char* c : kItensAliquotas) ItensCopia(a, d, c);
            ItensCopia(a, d, "ReducaoIcms");
            // Marked rows take part in these sums too, so the item's taxes, discount and expenses
            // cover the whole group.
            for (const char* c : kItensSomados) somas[c] += gravacao::Numero(d, c);
            d.Next();
        }
        ItensDefine(a, "ProdutoValor", valor);
        ItensDefine(a, "ProdutoQtde", qtde);
        ItensDefine(a, "QuantidadeConvertida", convertida);
        for (const char* c : kItensSomados) ItensDefine(a, c, somas[c]);
        // The unit value is worked out again from the totals, since the rows may have had
        // different prices: 60 over a quantity of 4 gives 15. A complementary note can have no
        // quantity, and the test avoids dividing by zero.
        ItensDefine(a, "ProdutoUnitario", qtde > 0 ? valor / qtde : 0);
        a.Post();
    }
}

// ---------------------------------------------------------------- step 9: the unit and "De"/"Para" memory

void TF_Mapeamento_XML_Anterior::GravaMemoriaDePara() {
    // This reads the grid and not the grouped copy, because a merged item keeps one set of "Para"
    // codes and none of the document's "De" codes, while the memory needs each row's pair.
    db::MemTable& d = *RxMemoryData;
    const rtl::Variant categoria(ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0));
    for (d.First(); !d.Eof(); d.Next()) {
        // The conversion factor is remembered before the marked rows are skipped, so it is kept
        // for them as well. Their tax codes are not, in line with AgrupaItens, which leaves a
        // marked row's codes out of the item.
        gravacao::LembraConversaoUnidade(ConverteTextoValor(gravacao::Texto(d, "ProdutoPara"), 0), gravacao::Texto(d, "UnidadeMedida"),
                               gravacao::Valor(d, "FatorConversao"));
        if (ItensMarcada(d)) continue;
        gravacao::LembraDePara(gravacao::kDeParaCfop, categoria, rtl::Variant(gravacao::Texto(d, "CfopDe")), rtl::Variant(gravacao::Texto(d, "CfopPara")));
        const std::string icmsDe = gravacao::Texto(d, "IcmsDe");
        // A document row without an ICMS code is remembered under "000", so that the absence
        // itself has a mapping. A code that is present is stored as it came, without padding.
        gravacao::LembraDePara(gravacao::kDeParaIcms, categoria, rtl::Variant(icmsDe.empty() ? std::string("000") : icmsDe),
                     rtl::Variant(gravacao::Texto(d, "IcmsPara")));
        const std::string ipiDe = gravacao::Texto(d, "IpiDe");
        // IPI codes are padded on both sides, so "49" and "049" share one entry, and a missing
        // code is filed under "049" as well.
        gravacao::LembraDePara(gravacao::kDeParaIpi, categoria, rtl::Variant(ipiDe.empty() ? std::string("049") : ItensTres(ipiDe)),
                     rtl::Variant(ItensTres(gravacao::Texto(d, "IpiPara"))));
        const std::string cofinsDe = gravacao::Texto(d, "CofinsDe");
        if (!cofinsDe.empty())
            gravacao::LembraDePara(gravacao::kDeParaPisCofins, categoria, rtl::Variant(cofinsDe), rtl::Variant(gravacao::Texto(d, "CofinsPara")));
    }
}

// ---------------------------------------------------------------- step 10: the items

void TF_Mapeamento_XML_Anterior::InsereItens() {
    // For each grouped row this checks the warehouse and unit, settles the tax figures while the
    // row is in edit state, posts it, inserts the item and then the rows that depend on the item.
    // AgrupaItens must have filled the copy first.
    db::MemTable& a = *RxMemoryDataAux;
    const bool v2 = Intermediaria();
    const bool cte = tipoDocumento == "CTe";
    const bool automatico = v2 && vImpostoEntradaAutomatico;
    const double totalNota = gravacao::ValorDocumento(ValorTotal);
    for (a.First(); !a.Eof(); a.Next()) {
        // The key is drawn before the insert because the CT-e parameters and the cost rows written
        // afterwards refer to the item by it.
        const double item = ProximoSequencial("KORVA_MAT.SQ_ITEM_ENTRADA");
        const double material = ConverteTextoValor(gravacao::Texto(a, "ProdutoPara"), 0);
        // Leaving here can happen after earlier items have been inserted, so undoing them rests on
        // the save's transaction.
        if (!almoxarifadoPermitido(gravacao::Numero(a, "CodigoAlmoxarifado"), material)) rtl::Abort();
        const std::string unidade = gravacao::Texto(a, "UnidadeMaterial");
        validaUnidadeMedida(unidade);

        // ItensDefine writes into the row several times below, directly or through baseOuItem, and
        // needs it in edit state until the Post.
        if (a.State() == db::dsBrowse) a.Edit();
        const double valor = gravacao::Numero(a, "ProdutoValor"), desconto = gravacao::Numero(a, "DescontoItem");
        const double despesas = gravacao::Numero(a, "DespesasAcessorias"), frete = gravacao::Numero(a, "ValorFrete");
        const double qtde = gravacao::Numero(a, "ProdutoQtde"), convertida = gravacao::Numero(a, "QuantidadeConvertida");
        // The base of an item whose document gave none: value less discount plus expenses and freight, in cents.
        const double baseItem =
            ItensCentavos(valor) - ItensCentavos(desconto) + ItensCentavos(despesas) + ItensCentavos(frete);
        // A base of 0 is replaced in the row itself, so later reads see the same figure that is
        // returned. With a value of 100.00, a discount of 10.00, expenses of 5.00 and freight of
        // 3.00 the replacement is 98.00. A base that really is 0 cannot be told from a missing
        // one.
        auto baseOuItem = [&](const char* campo) {
            if (gravacao::Numero(a, campo) == 0) ItensDefine(a, campo, baseItem);
            return gravacao::Numero(a, campo);
        };

        // IPI.
        const std::string ipiPara = gravacao::Texto(a, "IpiPara");
        const gravacao::SituacaoTributaria ipi =
            ItensLeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_TIPO_TRIBUTACAO", ItensTres(ipiPara));
        double valorIpi = gravacao::Numero(a, "ValorIPI"), aliquotaIpiNfe = 0, baseIpi = 0;
        int creditaIpi = 0;
        // Credit is denied only when the situation is found and its taxation type is not 1. A
        // blank, non-numeric or unregistered code therefore counts as credited. ICMS follows the
        // same rule.
        if (!(ipi.existe && ipi.tributacao != 1)) {
            creditaIpi = 1;
            aliquotaIpiNfe = gravacao::Numero(a, "AliquotaIPI");
            // For a CT-e in the second generation the base is the whole document's value, not the
            // item's.
            baseIpi = v2 && cte ? totalNota : baseOuItem("BaseCalculoIPI");
            // The flag is raised by any credited tax of any item and never lowered in this loop,
            // so a single credited item is enough.
            geraCustoMedio = true;
            if (!v2) valorIpi = 0;
        }
        // A rate of 5 on a base of 200 gives 10. valorIpi was read before this, so VALOR_IPI keeps
        // the mapped amount while VALOR_IPI_NFE takes the recalculated one. Without credit the
        // rate is still 0 and the row is left alone.
        if (v2 && aliquotaIpiNfe > 0) ItensDefine(a, "ValorIPI", aliquotaIpiNfe * baseIpi / 100);
        const double valorIpiNfe = gravacao::Numero(a, "ValorIPI");

        // ICMS: the value as mapped, never recomputed.
        const gravacao::SituacaoTributaria icms = ItensLeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA",
                                                   "CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA,"
                                                   " CODIGO_TIPO_REDUCAO",
                                                   ItensTres(gravacao::Texto(a, "IcmsPara")));
        double aliquotaIcms = 0, valorIcmsNfe = 0;
        int creditaIcms = 0;
        if (!(icms.existe && icms.tributacao != 1)) {
            aliquotaIcms = gravacao::Numero(a, "AliquotaIcms");
            valorIcmsNfe = gravacao::Numero(a, "ValorIcms");
            creditaIcms = 1;
            geraCustoMedio = true;
        }
        // Substitution credit depends only on the situation's own mark, so it can be given to an
        // item whose ordinary ICMS is not credited.
        const int creditaSt = icms.substituicao == 1 ? 1 : 0;
        if (creditaSt) geraCustoMedio = true;
        // The base is settled whether or not the ICMS is credited, so an uncredited item can carry
        // a base with a rate and value of 0.
        double baseIcms = v2 && cte ? totalNota : baseOuItem("BaseCalculoIcms");

        // PIS/COFINS.
        const std::string cofinsPara = gravacao::Texto(a, "CofinsPara");
        const gravacao::SituacaoTributaria pis = ItensLeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                                                  "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO", cofinsPara);
        // An unknown situation is credited, as with the other taxes, but a known one needs
        // taxation type 1 and must not be taxed at a zero rate. COFINS has no lookup of its own
        // and shares this answer.
        const bool creditaPis = !pis.existe || (pis.tributacao == 1 && pis.aliquotaZero != 1);
        double aliquotaPis = 0, aliquotaCofins = 0, valorPisNfe = 0, valorCofinsNfe = 0;
        if (creditaPis) {
            aliquotaPis = gravacao::Numero(a, "AliquotaPis");
            aliquotaCofins = gravacao::Numero(a, "AliquotaCofins");
            valorPisNfe = gravacao::Numero(a, "ValorPIS");
            valorCofinsNfe = gravacao::Numero(a, "ValorCofins");
            geraCustoMedio = true;
        }
        double basePis = gravacao::Numero(a, "BaseCalculoPIS"), baseCofins = gravacao::Numero(a, "BaseCalculoCofins");
        if (v2) {
            // A CT-e keeps the document's PIS and COFINS bases even when they are 0; other
            // documents fall back to the item's base.
            if (!cte) {
                basePis = baseOuItem("BaseCalculoPIS");
                baseCofins = baseOuItem("BaseCalculoCofins");
            }
            // A rate of 1.65 on a base of 1000 gives 16.50. When the rate is 0 the amount read
            // above stays, and that is 0 for an item without credit.
            if (aliquotaPis > 0) valorPisNfe = aliquotaPis * basePis / 100;
            if (aliquotaCofins > 0) valorCofinsNfe = aliquotaCofins * baseCofins / 100;
            // The amounts go back into the row before the Post, since ColunasRegrasItem is later
            // handed this row and not the local variables.
            ItensDefine(a, "ValorPIS", valorPisNfe);
            ItensDefine(a, "ValorCofins", valorCofinsNfe);
        } else if (basePis == 0) {
            basePis = baseCofins = baseItem;
        }
        double baseSt = gravacao::Numero(a, "BaseCalculoIcmsST");
        if (!v2) {
            // The first generation leaves no base at 0: the item's net value stands in.
            const double liquido = valor - desconto;
            // Only the local figures change here, not the grouped row. An item without IPI credit
            // still has baseIpi at 0 at this point, so with a value of 100 and a discount of 10 it
            // is saved with a base of 90.
            for (double* b : {&basePis, &baseCofins, &baseIcms, &baseSt, &baseIpi})
                if (*b == 0) *b = liquido;
        }
        a.Post();

        const std::string cfop = gravacao::Texto(a, "CfopPara");
        // QUANTIDADE holds the converted quantity and QUANTIDADE_CONVERSAO the document's. Two
        // boxes worth 100 that convert to 20 units are saved with a VALOR_UNITARIO of 5 and a
        // VALOR_UNITARIO_ITEM of 50. Both unit values ignore the discount, while VALOR_MERCADORIA
        // and VALOR_TOTAL are net of it. A converted quantity of 0 puts the full value in
        // VALOR_UNITARIO.
        gravacao::Colunas c = {
            {"SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(item)},
            {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNota)},
            {"CODIGO_MATERIAL", rtl::Variant(material)},
            {"CODIGO_ALMOXARIFADO", gravacao::Valor(a, "CodigoAlmoxarifado")},
            {"APLICACAO_DIRETA", gravacao::Valor(a, "AplicacaoDireta")},
            {"CODIGO_UNIDADE_MEDIDA", rtl::Variant(unidade)},
            {"QUANTIDADE", rtl::Variant(convertida)},
            {"QUANTIDADE_CONVERSAO", rtl::Variant(qtde)},
            {"UNIDADE_ENTRADA", rtl::Variant(gravacao::Texto(a, v2 ? "UnidadeEstoque" : "UnidadeMaterial"))},
            {"QUANTIDADE_UND", rtl::Variant(v2 ? retornaQtd(material, qtde, convertida, unidade) : convertida)},
            {"VALOR_MERCADORIA", rtl::Variant(valor - desconto)},
            {"VALOR_TOTAL", rtl::Variant(valor - desconto)},
            {"VALOR_UNITARIO", rtl::Variant(convertida > 0 ? valor / convertida : valor)},
            {"VALOR_UNITARIO_ITEM", gravacao::Valor(a, "ProdutoUnitario")},
            {"VALOR_DESCONTO_ITEM", rtl::Variant(desconto)},
            {"DESCONTO_NOTA", rtl::Variant(0)},
            {"DESPESAS_ACESSORIAS", rtl::Variant(despesas)},
            {"VALOR_FRETE", rtl::Variant(frete)},
            {"CODIGO_NATUREZA_OPERACAO", rtl::Variant(ConverteTextoValor(cfop, 0))},
            {"CODIGO_SITUACAO_TRIBUTARIA", rtl::Variant(gravacao::Texto(a, "IcmsPara"))},
            {"SITUACAO_TRIBUTARIA_ICMS", rtl::Variant(gravacao::Texto(a, "IcmsPara"))},
            {"SITUACAO_TRIBUTARIA_IPI", rtl::Variant(ipiPara)},
            {"SITUACAO_TRIBUTARIA_PIS", rtl::Variant(cofinsPara)},
            {"SITUACAO_TRIBUTARIA_COFINS", rtl::Variant(cofinsPara)},
            {"REDUCAO_ICMS", gravacao::Valor(a, "ReducaoIcms")},
            {"ALIQUOTA_REDUCAO_ICMS_ST", gravacao::Valor(a, "ReducaoIcms")},
            {"IPI", gravacao::Valor(a, "AliquotaIPI")},
            {"CREDITA_IPI", rtl::Variant(creditaIpi)},
            {"VALOR_IPI", rtl::Variant(valorIpi)},
            {"ALIQUOTA_IPI_NFE", rtl::Variant(aliquotaIpiNfe)},
            {"BASE_CALCULO_IPI", rtl::Variant(baseIpi)},
            {"VALOR_IPI_NFE", rtl::Variant(valorIpiNfe)},
            {"ICMS", rtl::Variant(aliquotaIcms)},
            {"CREDITA_ICMS", rtl::Variant(creditaIcms)},
            {"ALIQUOTA_ICMS_NFE", rtl::Variant(aliquotaIcms)},
            {"VALOR_ICMS_NFE", rtl::Variant(valorIcmsNfe)},
            {"BASE_CALCULO_ICMS", rtl::Variant(baseIcms)},
            {"CREDITA_ICMS_ST", rtl::Variant(creditaSt)},
            {"BASE_CALCULO_ICMS_ST", rtl::Variant(baseSt)},
            {"ALIQUOTA_ICMS_ST", gravacao::Valor(a, "AliquotaIcmsST")},
            {"VALOR_ICMS_ST", gravacao::Valor(a, "ValorIcmsST")},
            {"CREDITA_PIS", rtl::Variant(creditaPis ? 1 : 0)},
            {"CREDITA_COFINS", rtl::Variant(creditaPis ? 1 : 0)},
            {"ALIQUOTA_PIS", rtl::Variant(aliquotaPis)},
            {"ALIQUOTA_COFINS", rtl::Variant(aliquotaCofins)},
            {"ALIQUOTA_PERCENTUAL_PIS", rtl::Variant(aliquotaPis)},
            {"ALIQUOTA_PERCENTUAL_COFINS", rtl::Variant(aliquotaCofins)},
            {"VALOR_PIS_NFE", rtl::Variant(valorPisNfe)},
            {"VALOR_COFINS_NFE", rtl::Variant(valorCofinsNfe)},
            {"BASE_CALCULO_PIS", rtl::Variant(basePis)},
            {"BASE_CALCULO_COFINS", rtl::Variant(baseCofins)},
        };
        // These marks are 0 only when the second generation runs with automatic entry taxes; in
        // every other case they are 1.
        for (const char* f : {"LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE",
                              "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS"})
            c.push_back({f, rtl::Variant(automatico ? 0 : 1)});
        if (v2) gravacao::ColunasRegrasItem(c, a, automatico);
        // These columns get no figure from the grouped row here. Writing an explicit 0 keeps their
        // content from depending on a table default.
        for (const char* zero : {"PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO", "VALOR_ACRESCIMO",
                                 "PERCENTUAL_DESCONTO_ITEM", "ACRESCIMO_NOTA", "CREDITO_PRESUMIDO_PIS_COFINS",
                                 "BASE_CALCULO_ISS", "ALIQUOTA_ISS", "VALOR_ISS", "TRIBUTACAO_ALTERADA_MANUAL",
                                 "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "DESTACA_IPI_BASE_CALCULO_ICMS",
                                 "DESPESAS_ADUANEIRAS", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO", "IOF"})
            c.push_back({zero, rtl::Variant(0)});
        // This must come before the CT-e parameters, which are selected back from the inserted
        // item.
        InsereLinha("KORVA_MAT.ITEM_ENTRADA", c, gravacao::CalculadasCreditoCfop());
        if (cte) gravaParametrosCte(SequencialNota, item);
        if (gravacao::Numero(a, "AplicacaoDireta") == 1) {
            // The member is only ever raised here, so after the loop it tells whether at least one
            // item was a direct application.
            ItemAplicacaoDireta = true;
            if (!v2) InsereCustosOrdensItem(item);
        }
    }
    // The first generation has the server derive the invoice's tax rows from its items.
    if (!v2)
        ExecutaComando("BEGIN\n"
                       "  KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:P_SEQUENCIAL_NOTA_ENTRADA);\n"
                       "END;",
                       {{"P_SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNota)}});
}

// Runs within the item loop, right after the item's own insert. The description is compared and
// stored in upper case, so documents that differ only in letter case share one entry.
void TF_Mapeamento_XML_Anterior::gravaParametrosCte(double Nota, double Item) {
    // Kept per category and description, at every save that finds none yet:
    // the mapping a clerk made by hand serves the carrier's next CT-e.
    const std::string descricao = gravacao::Texto(*RxMemoryData, "ProdutoDescricao");
    const rtl::Variant categoria = SeqCategoriaEntrada;
    // An entry that already exists ends the method, so an earlier mapping is never overwritten
    // from here.
    if (!ValorConsulta("SELECT 1 FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE\n"
                       " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND MATERIAL_DESCRICAO_DE = UPPER(:D)",
                       {{"C", categoria}, {"D", rtl::Variant(descricao)}})
             .IsNullOrEmpty())
        return;
    // The values are selected from the saved item instead of passed in, so they are the codes and
    // rates that were actually stored. If the item were not there yet, the SELECT would find
    // nothing and no parameter would be kept.
    ExecutaComando("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA,\n"
                   "       MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI,"
                   " ALIQUOTA_IPI,\n"
                   "       CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)\n"
                   "SELECT KORVA_MAT.SQ_PARAMETRO_IMPORT_XML_CTE.NEXTVAL, :C, UPPER(:D), I.CODIGO_MATERIAL,\n"
                   "       I.CODIGO_UNIDADE_MEDIDA, I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA_ICMS_NFE,"
                   " I.SITUACAO_TRIBUTARIA_IPI,\n"
                   "       I.ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.ALIQUOTA_PIS, I.ALIQUOTA_COFINS\n"
                   "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
                   " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :N AND I.SEQUENCIAL_ITEM_ENTRADA = :I",
                   {{"C", categoria}, {"D", rtl::Variant(descricao)}, {"N", rtl::Variant(Nota)},
                    {"I", rtl::Variant(Item)}});
}

// ---------------------------------------------------------------- cost rows

void TF_Mapeamento_XML_Anterior::InsereCustosOrdensItem(double item) {
    // Material, warehouse and amounts are read from the grouped copy's current row, so this is
    // valid only while InsereItens stands on the item whose key is passed.
    db::MemTable& a = *RxMemoryDataAux;
    // The set starts with the material and is handed to ListaOrdensMemo before the statement is
    // built. Everything it holds afterwards is bound by name, so the names must match those in the
    // SQL text.
    mapeamento_xml::Parametros binds{{"MATERIAL", gravacao::Valor(a, "ProdutoPara")}};
    const std::string ordens = ListaOrdensMemo(binds);
    // Without purchase orders there is nothing to apportion, and the item gets no cost rows.
    if (ordens.empty()) return;
    db::Query q("Data_Base");
    q.SQL.SetText(mapeamento_xml::SQLPartesOrdens(ordemCompraDireta == 1, ordens));
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const double r = gravacao::Numero(q, "RATEIO");
        // A cost object of 0 stands for none and is written as null, not as a reference to an
        // object numbered 0.
        const double objeto = gravacao::Numero(q, "CODIGO_OBJETO_CUSTO");
        InsereLinha("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                    {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", rtl::Variant(ProximoSequencial("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
                     {"SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(item)},
                     {"CODIGO_MATERIAL", gravacao::Valor(q, "CODIGO_MATERIAL")},
                     {"CODIGO_ALMOXARIFADO", gravacao::Valor(a, "CodigoAlmoxarifado")},
                     {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNota)},
                     {"CODIGO_OBJETO_CUSTO", gravacao::NumeroOuNulo(objeto, objeto == 0)},
                     {"CODIGO_EMPENHO", gravacao::Valor(q, "CODIGO_EMPENHO")},
                     {"VALOR", rtl::Variant(mapeamento_xml::ParteRateada(r, gravacao::Numero(a, "ProdutoValor"),
                                                                         gravacao::Numero(a, "DescontoItem"),
                                                                         gravacao::Numero(a, "DespesasAcessorias"),
                                                                         gravacao::Numero(a, "ValorFrete")))}});
    }
}

// The items must already be inserted, because each distribution row looks its item up in the
// table. AgrupaItens must have run as well, since it sets the fallback warehouse.
void TF_Mapeamento_XML_Anterior::GravaDistribuicaoNota() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    // A filter on the grid would hide rows from the loop and they would not be saved. The filter
    // is left off afterwards.
    d.SetFiltered(false);
    for (d.First(); !d.Eof(); d.Next()) {
        // A warehouse of 0 means the row has none; the insert then uses the one AgrupaItens
        // recorded last.
        const double almoxarifado = gravacao::Numero(d, "CodigoAlmoxarifado");
        // Kept as text so that an empty cost object can be saved as null; converted to a number it
        // could not be told from 0.
        const std::string objeto = gravacao::Texto(d, "CodigoObjetoCusto");
        const double material = ConverteTextoValor(gravacao::Texto(d, "ProdutoPara"), 0);
        // A material can occur in more than one item of the note, and MIN settles on the one with
        // the lowest key. As an aggregate it also returns a row when nothing matches, and the item
        // is then null.
        const rtl::Variant item = ValorConsulta(
            "SELECT MIN(SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA\n"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M",
            {{"N", rtl::Variant(SequencialNota)}, {"M", rtl::Variant(material)}});
        InsereLinha("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                    {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", rtl::Variant(ProximoSequencial("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
                     {"SEQUENCIAL_ITEM_ENTRADA", item},
                     {"CODIGO_MATERIAL", rtl::Variant(material)},
                     {"CODIGO_ALMOXARIFADO", rtl::Variant(almoxarifado != 0 ? almoxarifado : UltimoAlmoxarifado)},
                     {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNota)},
                     {"CODIGO_OBJETO_CUSTO", objeto.empty() ? rtl::Null() : rtl::Variant(ConverteTextoValor(objeto, 0))},
                     {"CODIGO_EMPENHO", gravacao::Valor(d, "CodigoContaContabil")},
                     {"VALOR", gravacao::Valor(d, "Valor")}});
    }
}

}  // namespace korva
