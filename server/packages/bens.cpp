// Stand-ins of the server routines behind the assets an invoice item brings
// in (KORVA_MAT.PKG_ITEM_ENTRADA: GERA_ITEM_ENTRADA_BEM, EXCLUIR_BEM,
// INCLUIR_BEM), their CIAP instalments
// (KORVA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA) and the
// distribution of an item by an allocation table
// (KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA). The serial
// rows of an item are one per stock unit; its assets carry the item's key and
// take consecutive codes from the first one, which the company's unique code
// refuses with ORA-00001 when another asset holds one of them. They write in
// the caller's transaction and commit nothing.
#include <cmath>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/exception.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

double Numero(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
// Parameters sent as text (a null as an empty text) become null columns when empty.
Variant Texto(const Variant& v) { return v.IsNullOrEmpty() || v.AsString().empty() ? rtl::Null() : v; }

Variant Proximo(Session& s, const std::string& sequencia) {
    return s.Execute("SELECT " + sequencia + ".NEXTVAL FROM DUAL").rows[0][0];
}

// One serial row per stock unit of the item: rows are added or, beyond the
// quantity, the last ones removed.
void GeraItemEntradaBem(Session& s, const Variant& item, const Variant& quantidade) {
    const long long unidades = std::max(0LL, static_cast<long long>(std::floor(Numero(quantidade) + 1e-9)));
    auto linhas = s.Execute(
        "SELECT ID_ITEM_ENTRADA_BEM FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :i"
        " ORDER BY ID_ITEM_ENTRADA_BEM",
        {{"i", item}});
    const long long existentes = static_cast<long long>(linhas.rows.size());
    for (long long n = existentes; n < unidades; ++n)
        s.Execute("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (:k, :i)",
                  {{"k", Proximo(s, "KORVA_MAT.SQ_ITEM_ENTRADA_BEM")}, {"i", item}});
    for (long long n = unidades; n < existentes; ++n)
        s.Execute("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE ID_ITEM_ENTRADA_BEM = :k",
                  {{"k", linhas.rows[static_cast<size_t>(n)][0]}});
}

// The item's assets go (unless written off); its serial rows keep their numbers.
void ExcluirBem(Session& s, const Variant& item) {
    s.Execute("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM SET ID_BEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = :i", {{"i", item}});
    s.Execute("DELETE FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :i AND DATA_BAIXA IS NULL", {{"i", item}});
}

// The item's assets, one per stock unit, codes from the first one on, each
// linked to the serial row of its unit.
void IncluirBem(Session& s, Args& a) {
    const Variant& nota = a[0];
    const Variant& item = a[2];
    auto empresa = s.Execute("SELECT CODIGO_EMPRESA, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
                             " WHERE SEQUENCIAL_NOTA_ENTRADA = :n",
                             {{"n", nota}});
    if (empresa.rows.empty()) throw rtl::Exception("ORA-20001: Nota de entrada não encontrada");
    const long long unidades = std::max(1LL, static_cast<long long>(std::floor(Numero(a[1]) + 1e-9)));
    const long long primeiro = static_cast<long long>(std::llround(Numero(a[18])));
    if (primeiro <= 0) throw rtl::Exception("ORA-20002: Código do bem inicial não informado");
    auto serie = s.Execute(
        "SELECT ID_ITEM_ENTRADA_BEM, NUMERO_SERIE, NUMERO_PLACA_REGISTRO FROM KORVA_MAT.ITEM_ENTRADA_BEM"
        " WHERE SEQUENCIAL_ITEM_ENTRADA = :i ORDER BY ID_ITEM_ENTRADA_BEM",
        {{"i", item}});
    for (long long n = 0; n < unidades; ++n) {
        const Variant id = Proximo(s, "KORVA_FIS.SQ_BEM");
        const bool temSerie = static_cast<size_t>(n) < serie.rows.size();
        s.Execute(
            "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, DESCRICAO,"
            " COMPLEMENTO, ID_CATEGORIA, ID_MARCA_BEM, ID_MODELO_BEM, VALOR_AQUISICAO, VALOR_BASE_DEPRECIACAO,"
            " VIDA_UTIL, TAXA_DEPRECIACAO, VALOR_DEPRECIACAO_ACUMULADA, CODIGO_OBJETO_CUSTO, ID_LOCAL, RESPONSAVEL,"
            " OBSERVACAO_LOCAL, VALOR_BASE_CIAP, CREDITA_PIS, ALIQUOTA_PIS, CREDITA_COFINS, ALIQUOTA_COFINS,"
            " ID_AGREGADO, NUMERO_PARCELA_CIAP, VALOR_ORIGINAL_CIAP, NUMERO_SERIE, NUMERO_PLACA_REGISTRO)"
            " VALUES (:id, :codigo, :empresa, :item, :descricao, :complemento, :categoria, :marca, :modelo, :valor,"
            " :base, :vida, :taxa, :acumulada, :objeto, :local, :responsavel, :observacao, :ciap, :cpis, :apis,"
            " :ccofins, :acofins, :agregado, :parcelas, :original, :serie, :placa)",
            {{"id", id},
             {"codigo", Variant(primeiro + n)},
             {"empresa", empresa.rows[0][0]},
             {"item", item},
             {"descricao", Texto(a[3])},
             {"complemento", Texto(a[4])},
             {"categoria", a[5]},
             {"marca", a[6]},
             {"modelo", a[7]},
             {"valor", a[8]},
             {"base", a[9]},
             {"vida", a[10]},
             {"taxa", a[11]},
             {"acumulada", a[12]},
             {"objeto", Texto(a[13])},
             {"local", Texto(a[14])},
             {"responsavel", Texto(a[15])},
             {"observacao", Texto(a[17])},
             {"ciap", a[19]},
             {"cpis", a[20]},
             {"apis", a[21]},
             {"ccofins", a[22]},
             {"acofins", a[23]},
             {"agregado", Texto(a[24])},
             {"parcelas", a[25]},
             {"original", a[26]},
             {"serie", temSerie ? serie.rows[static_cast<size_t>(n)][1] : rtl::Null()},
             {"placa", temSerie ? serie.rows[static_cast<size_t>(n)][2] : rtl::Null()}});
        if (temSerie)
            s.Execute("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM SET ID_BEM = :id WHERE ID_ITEM_ENTRADA_BEM = :k",
                      {{"id", id}, {"k", serie.rows[static_cast<size_t>(n)][0]}});
    }
}

double Quatro(double v) { return std::round(v * 10000.0) / 10000.0; }

// Exactly `parcelas` rows numbered 1..N: each the instalment value at four
// decimals, the last one what remains of the credit, so that they add up to it.
void GerarParcelaItemEntrada(Session& s, const Variant& item, const Variant& numero, const Variant& credito,
                             const Variant& valorParcela) {
    const long long parcelas = static_cast<long long>(std::llround(Numero(numero)));
    if (parcelas < 1 || parcelas > 48) throw rtl::Exception("ORA-20003: Número de parcelas do CIAP inválido");
    const double total = Quatro(Numero(credito));
    double parcela = Quatro(Numero(valorParcela));
    if (parcela <= 0) parcela = Quatro(total / static_cast<double>(parcelas));
    s.Execute("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :i", {{"i", item}});
    double lancado = 0;
    for (long long n = 1; n <= parcelas; ++n) {
        const double valor = n == parcelas ? Quatro(total - lancado) : parcela;
        lancado = Quatro(lancado + valor);
        s.Execute(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA,"
            " NUMERO_PARCELA, VALOR) VALUES (:k, :i, :n, :v)",
            {{"k", Proximo(s, "KORVA_MAT.SQ_ITEM_ENTRADA_BEM_CIAP")}, {"i", item}, {"n", Variant(n)}, {"v", Variant(valor)}});
    }
}

// The item's distribution lines from an allocation table: the item's value
// (goods, expenses, IPI and freight, less ICMS-ST, of the items of that
// material and warehouse) shared by the table's percentages, the rounding
// residue on the last line; lines there already stay.
void IncluirDistribuicaoEntrada(Session& s, Args& a) {
    const Variant& tabela = a[0];
    const Variant& almoxarifado = a[1];
    const Variant& material = a[2];
    const Variant& nota = a[3];
    auto itens = s.Execute(
        "SELECT MIN(SEQUENCIAL_ITEM_ENTRADA), NVL(SUM(NVL(VALOR_MERCADORIA, 0) + NVL(DESPESAS_ACESSORIAS, 0)"
        "       + NVL(VALOR_IPI, 0) + NVL(VALOR_FRETE, 0) - NVL(VALOR_ICMS_ST, 0)), 0)"
        "  FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :n AND CODIGO_MATERIAL = :m"
        "   AND CODIGO_ALMOXARIFADO = :a",
        {{"n", nota}, {"m", material}, {"a", almoxarifado}});
    if (itens.rows.empty() || itens.rows[0][0].IsNullOrEmpty())
        throw rtl::Exception("ORA-20004: Item da nota de entrada não encontrado");
    const double total = Quatro(itens.rows[0][1].AsFloat());
    auto partes = s.Execute(
        "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, NVL(PERCENTUAL, 0) FROM KORVA_GER.TABELA_RATEIO_ITEM"
        " WHERE ID_TABELA_RATEIO = :t ORDER BY CODIGO_EMPENHO",
        {{"t", tabela}});
    if (partes.rows.empty()) throw rtl::Exception("ORA-20005: Tabela de rateio sem itens");
    double lancado = 0;
    for (size_t i = 0; i < partes.rows.size(); ++i) {
        const auto& p = partes.rows[i];
        double valor = std::round(total * p[2].AsFloat()) / 100.0;
        if (i + 1 == partes.rows.size()) valor = std::round((total - lancado) * 100) / 100.0;
        lancado += valor;
        s.Execute(
            "INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR,"
            " VIAGEM_DESCONTAR_ADIANTAMENTO, VIAGEM_DESCONTAR_COMISSAO)"
            " VALUES (:k, :i, :n, :m, :a, :e, :o, :v, 0, 0)",
            {{"k", Proximo(s, "KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA")},
             {"i", itens.rows[0][0]},
             {"n", nota},
             {"m", material},
             {"a", almoxarifado},
             {"e", p[0]},
             {"o", p[1]},
             {"v", Variant(valor)}});
    }
}

}  // namespace

void RegisterBens() {
    ora::RegisterProcedure("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA",
                           {{"P_ID_TABELA_RATEIO"}, {"P_CODIGO_ALMOXARIFADO"}, {"P_CODIGO_MATERIAL"},
                            {"P_SEQUENCIAL_NOTA_ENTRADA"}},
                           [](Session& s, Args& a) {
                               IncluirDistribuicaoEntrada(s, a);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM",
                           {{"SEQUENCIAL_ITEM_ENTRADA"}, {"QUANTIDADE_NEW"}}, [](Session& s, Args& a) {
                               GeraItemEntradaBem(s, a[0], a[1]);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM", {{"SEQUENCIAL_ITEM_ENTRADA"}},
                           [](Session& s, Args& a) {
                               ExcluirBem(s, a[0]);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM",
                           {{"SEQUENCIAL_NOTA_ENTRADA"}, {"QUANTIDADE"}, {"SEQUENCIAL_ITEM_ENTRADA"},
                            {"DESCRICAO_BEM"}, {"COMPLEMENTO_BEM"}, {"ID_CATEGORIA_BEM"}, {"ID_MARCA_BEM"},
                            {"ID_MODELO_BEM"}, {"VALOR_TOTAL"}, {"VALOR_BASE_DEPRECIACAO_BEM"}, {"VIDA_UTIL_BEM"},
                            {"TAXA_DEPRECIACAO_BEM"}, {"VALOR_DEPRECIACAO_ACUMULADA"}, {"CODIGO_OBJETO_CUSTO_BEM"},
                            {"ID_LOCAL_BEM"}, {"RESPONSAVEL_BEM"}, {"ID_BEM"}, {"OBSERVACAO_LOCAL_BEM"},
                            {"CODIGO_BEM_INICIAL"}, {"VALOR_BASE_CIAP"}, {"CREDITA_PIS"}, {"ALIQUOTA_PIS"},
                            {"CREDITA_COFINS"}, {"ALIQUOTA_COFINS"}, {"ID_AGREGADO"}, {"NUMERO_PARCELA_CIAP_BEM"},
                            {"VALOR_ORIGINAL_CIAP_BEM"}},
                           [](Session& s, Args& a) {
                               IncluirBem(s, a);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA",
                           {{"SEQUENCIAL_ITEM_ENTRADA"}, {"NUMERO_PARCELAS"}, {"VALOR_CREDITO"}, {"VALOR_PARCELA"}},
                           [](Session& s, Args& a) {
                               GerarParcelaItemEntrada(s, a[0], a[1], a[2], a[3]);
                               return Variant();
                           });
}

}  // namespace server::packages
