// Item ICMS: the item's share of the header discount and expenses, its base
// and value, and the rounding residue of the shares put on the largest item.
#include <cmath>

#include "frame/U_KORVA.h"
#include "platform/db/query.h"

namespace korva {

namespace {

// Amounts round half to even on the binary value scaled in extended
// precision, as the screens always rounded them (not on decimal digits).
double Arredonda(long double valor, int casas) {
    long double fator = 1;
    for (int i = 0; i < casas; ++i) fator *= 10;
    return static_cast<double>(std::nearbyint(valor * fator) / fator);
}

double R2(long double valor) { return Arredonda(valor, 2); }

// The item's share of a header amount: G × 100 / total × amount / 100, left to right.
double Rateio(double bruto, double totalNota, double valorNota) {
    if (totalNota == 0) throw EZeroDivide();
    long double v = static_cast<long double>(bruto) * 100 / totalNota * valorNota / 100;
    return R2(v);
}

bool IgualNumero(const rtl::Variant& v, double numero) { return !v.IsNullOrEmpty() && v.AsFloat() == numero; }

// Whole units for the national currency; cents for any other (and for an
// invoice that cannot be read).
int CasasMoeda(double sequencialNota) {
    db::Query q("Data_Base");
    q.SQL.Add("select n.codigo_indice");
    q.SQL.Add("  from korva_mat.nota_entrada n");
    q.SQL.Add(" where n.sequencial_nota_entrada = :p_sequencial_nota_entrada");
    q.ParamByName("p_sequencial_nota_entrada").SetAsFloat(sequencialNota);
    q.Open();
    if (q.Eof() || q.FieldByName("codigo_indice").IsNull()) return 2;
    rtl::Variant nacional = BuscaConfiguracao("moeda_nacional");
    return IgualNumero(nacional, q.FieldByName("codigo_indice").AsFloat()) ? 0 : 2;
}

// The base from the gross value (or the list value), IPI, expenses and
// freight, less the discount share unless it is ignored, less the reduction.
double CalculaBase(double bruto, double ipiBase, double despesasItem, double frete, double descontoItem,
                   double reducao, double ignoraDesconto, double modalidade, double valorPauta) {
    long double soma;
    if (modalidade == 1 && valorPauta > 0)
        soma = static_cast<long double>(frete) + (static_cast<long double>(despesasItem) + (static_cast<long double>(valorPauta) + ipiBase));
    else
        soma = static_cast<long double>(bruto) + ipiBase + despesasItem + frete;
    double s = static_cast<double>(soma);
    if (ignoraDesconto != 0) {
        double valorReducao = R2(static_cast<long double>(s) * reducao / 100);
        return R2(static_cast<long double>(s) - valorReducao);
    }
    double valorReducao = R2(static_cast<long double>(reducao) * (static_cast<long double>(s) - descontoItem) / 100);
    return R2(static_cast<long double>(s) - descontoItem - valorReducao);
}

}  // namespace

void CalculaICMSItem(double& pAliquota, double& pReducao, double& pBaseCalculo, double pDescontoNota,
                     double pValorMercadoria, double pTotalNota, double pDespesasNota, double pValorFrete,
                     double pValorIPIBase, double pTipoTributacao, double pAjustaDiferenca, double& pDescontoItem,
                     double& pDespesasItem, double& pValorICMS, double pRecalculaBase, double pCalculaValor,
                     double pSequencialNota, double pSequencialItem, double pIgnoraDesconto,
                     double pSomenteDiferimento, double pPercentualDiferido, double pValorDescontoItem,
                     double pModalidadeICMS, double pValorPauta, const rtl::Variant* pPaisEmpresa) {
    // Worked on copies: a failure leaves the caller's item as it was.
    double aliquota = pAliquota, reducao = pReducao, base = pBaseCalculo, valorICMS = pValorICMS;
    double desconto = 0, despesas = 0;
    double bruto = pValorMercadoria + pValorDescontoItem;
    if (pDescontoNota > 0) desconto = Rateio(bruto, pTotalNota, pDescontoNota);
    if (pDespesasNota > 0) despesas = Rateio(bruto, pTotalNota, pDespesasNota);
    if (pAjustaDiferenca == 1)
        AjustaDiferencaRateio(desconto, despesas, bruto, pDescontoNota, pDespesasNota, pSequencialItem, pSequencialNota);

    bool tributado = pTipoTributacao == 1 || (pSomenteDiferimento != 0 && pSomenteDiferimento != 1);
    bool diferimento = true;
    if (tributado) {
        if ((base == 0 || pRecalculaBase == 1) && bruto > 0)
            base = CalculaBase(bruto, pValorIPIBase, despesas, pValorFrete, desconto, reducao, pIgnoraDesconto,
                               pModalidadeICMS, pValorPauta);
        if (pCalculaValor != 1) {
            diferimento = false;
        } else if (IgualNumero(pPaisEmpresa ? *pPaisEmpresa : BuscaConfiguracao("codigo_pais_empresa"), 5860)) {
            // Abroad the tax is included in the price: take it out of the base.
            int casas = CasasMoeda(pSequencialNota);
            base = Arredonda(base, casas);
            valorICMS = aliquota != 0
                            ? Arredonda(static_cast<long double>(base) / ((100 + static_cast<long double>(aliquota)) / aliquota), casas)
                            : 0;
            base = base - valorICMS;
        } else {
            valorICMS = R2(static_cast<long double>(base) * aliquota / 100);
        }
    } else if (pSomenteDiferimento == 1) {
        valorICMS = R2(static_cast<long double>(base) * aliquota / 100);
    } else {
        aliquota = 0;
        reducao = 0;
        if (base == 0 || pRecalculaBase == 1)
            base = CalculaBase(bruto, pValorIPIBase, despesas, pValorFrete, desconto, reducao, pIgnoraDesconto,
                               pModalidadeICMS, pValorPauta);
        if (pCalculaValor == 1) valorICMS = 0;
        diferimento = false;
    }
    if (diferimento) valorICMS = (1 - pPercentualDiferido / 100) * valorICMS;

    pAliquota = aliquota;
    pReducao = reducao;
    pBaseCalculo = base;
    pDescontoItem = desconto;
    pDespesasItem = despesas;
    pValorICMS = valorICMS;
}

void AjustaDiferencaRateio(double& pDescontoItem, double& pDespesasItem, double /*pValorBruto*/, double pDescontoNota,
                           double pDespesasNota, double pSequencialItem, double pSequencialNota) {
    double diferencaDesconto, diferencaDespesas;
    {
        db::Query q("Data_Base");
        q.SQL.Add("SELECT SUM(NVL(I.DESPESAS_ACESSORIAS, 0)) DESPESAS_ITENS,");
        q.SQL.Add("       SUM(NVL(I.DESCONTO_NOTA, 0)) DESCONTO_ITENS,");
        q.SQL.Add("       SUM(NVL(I.VALOR_TOTAL, 0)) TOTAL_ITENS,");
        q.SQL.Add("       NVL(:P_DESCONTO_NOTA, 0) DESCONTO_NOTA,");
        q.SQL.Add("       NVL(:P_DESPESAS_NOTA, 0) DESPESAS_NOTA");
        q.SQL.Add("  FROM KORVA_MAT.ITEM_ENTRADA I");
        q.SQL.Add(" INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA");
        q.SQL.Add(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :P_SEQUENCIAL_NOTA_ENTRADA");
        q.SQL.Add("   AND I.SEQUENCIAL_ITEM_ENTRADA <> :P_SEQUENCIAL_ITEM_ENTRADA");
        q.SQL.Add("   AND (NVL(:P_DESCONTO_NOTA, 0) > 0 OR NVL(:P_DESPESAS_NOTA, 0) > 0)");
        q.SQL.Add(" GROUP BY I.SEQUENCIAL_NOTA_ENTRADA");
        q.ParamByName("P_DESCONTO_NOTA").SetAsFloat(pDescontoNota);
        q.ParamByName("P_DESPESAS_NOTA").SetAsFloat(pDespesasNota);
        q.ParamByName("P_SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(pSequencialNota);
        q.ParamByName("P_SEQUENCIAL_ITEM_ENTRADA").SetAsFloat(pSequencialItem);
        q.Open();
        if (q.Eof()) return;
        diferencaDesconto = q.FieldByName("DESCONTO_NOTA").AsFloat() - (q.FieldByName("DESCONTO_ITENS").AsFloat() + pDescontoItem);
        diferencaDespesas = q.FieldByName("DESPESAS_NOTA").AsFloat() - (q.FieldByName("DESPESAS_ITENS").AsFloat() + pDespesasItem);
    }
    if (diferencaDesconto == 0 && diferencaDespesas == 0) return;

    db::Query q("Data_Base");
    q.SQL.Add("SELECT sequencial_item_entrada");
    q.SQL.Add("  FROM (SELECT i.sequencial_item_entrada");
    q.SQL.Add("          FROM korva_mat.item_entrada i");
    q.SQL.Add("         WHERE i.sequencial_nota_entrada = :p_sequencial_nota_entrada");
    q.SQL.Add("         ORDER BY i.valor_total DESC)");
    q.SQL.Add(" WHERE ROWNUM = 1");
    q.ParamByName("p_sequencial_nota_entrada").SetAsFloat(pSequencialNota);
    q.Open();
    if (!q.Eof() && q.Fields(0).AsFloat() == pSequencialItem) {
        pDescontoItem = pDescontoItem + diferencaDesconto;
        pDespesasItem = pDespesasItem + diferencaDespesas;
    }
}

}  // namespace korva
