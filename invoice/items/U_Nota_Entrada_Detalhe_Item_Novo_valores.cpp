// The item's value chain: goods value from quantity, unit value and
// discount, the unit value back from the goods value, the item total, the
// unit cost to stock over the chain of complementary invoices, the header
// discount's control by the item discounts, and the two roundings.
#include <cfenv>
#include <cmath>
#include <set>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The cost's rounding: the value written with two decimals and read back.
double R2(double x) { return rtl::StrToFloat(rtl::FormatFloat("0.00", x)); }

// A chain of complementary invoices longer than this is taken as broken data.
constexpr int kMaximoNotasCadeia = 100;

}  // namespace

// Creates the queries the value chain reads and hooks the value edits to the recomputation. Each
// query is created by name through CriaConsulta with this form as first argument, and none is
// opened here. The edits' OnEnter and OnExit are assigned at the end, so DBEdit3, DBEdit12,
// DBEdit13, DBEdit14, DBEdit17 and DBLookupComboBox1 must exist before this runs.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaValores() {
    auto consulta = [this](const char* nome, std::initializer_list<const char*> linhas) {
        db::Query* q = CriaConsulta(this, nome);
        for (const char* l : linhas) q->SQL.Add(l);
        return q;
    };
    // One row per category. The `:categoria` parameter must be set before it is opened, and the
    // dialogs read its flags by column name.
    Q_Categoria = consulta(
        "Q_Categoria", {"SELECT /*PRG #1757*/ C.* FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
                        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria"});
    // UNION drops duplicates, so a material whose base unit is also listed in MATERIAL_UNIDADE
    // offers it once. A null base unit is left out of the list.
    Q_Unidade = consulta("Q_Unidade",
                         {"SELECT /*PRG #1757*/ MU.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL_UNIDADE MU",
                          " WHERE MU.CODIGO_MATERIAL = :codigo_material",
                          " UNION SELECT M.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL M",
                          " WHERE M.CODIGO_MATERIAL = :codigo_material AND M.CODIGO_UNIDADE_MEDIDA IS NOT NULL"});
    DS_Unidade = Fonte(Q_Unidade, "DS_Unidade");
    DBLookupComboBox1->ListSource = DS_Unidade;
    // One step forward in the chain: given invoice NE, finds the invoice NE2 whose complement
    // number and series name NE. The party has to match too, because number and series alone can
    // repeat between suppliers; `:devolucao` chooses whether the supplier or the client is
    // compared.
    Q_NF_Complementar = consulta(
        "Q_NF_Complementar",
        {"SELECT /*PRG #1757*/ NE2.SEQUENCIAL_NOTA_ENTRADA, NE2.CODIGO_EMPRESA, NE2.NOTA_ENTRADA, NE2.SERIE,",
         "       NE2.CODIGO_FORNECEDOR, NE2.CODIGO_CLIENTE,",
         "       DECODE(C.DEVOLUCAO, 0, NE2.CODIGO_FORNECEDOR, NE2.CODIGO_CLIENTE) COD_CLI_FOR, C.DEVOLUCAO",
         "  FROM KORVA_MAT.NOTA_ENTRADA NE, KORVA_MAT.NOTA_ENTRADA NE2, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = NE2.SEQUENCIAL_CATEGORIA_ENTRADA",
         "   AND NE.NOTA_ENTRADA = NE2.NOTA_COMPLEMENTO AND NE.SERIE = NE2.SERIE_COMPLEMENTO",
         "   AND :cli_for = DECODE(:devolucao, 0, NE2.CODIGO_FORNECEDOR, NE2.CODIGO_CLIENTE)",
         "   AND NE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NE.CODIGO_EMPRESA = :empresa"});
    // The opposite step: given NE2, finds the NE that its complement number and series point to.
    // It returns the same columns that PercorreCadeiaCusto reads from Q_NF_Complementar, so one
    // lambda can follow either query.
    Q_NF_Origem = consulta(
        "Q_NF_Origem",
        {"SELECT /*PRG #1757*/ NE.SEQUENCIAL_NOTA_ENTRADA, NE.CODIGO_EMPRESA, NE.NOTA_ENTRADA, NE.SERIE,",
         "       DECODE(C.DEVOLUCAO, 0, NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) COD_CLI_FOR, C.DEVOLUCAO",
         "  FROM KORVA_MAT.NOTA_ENTRADA NE, KORVA_MAT.NOTA_ENTRADA NE2, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA",
         "   AND NE.NOTA_ENTRADA = NE2.NOTA_COMPLEMENTO AND NE.SERIE = NE2.SERIE_COMPLEMENTO",
         "   AND :cli_for = DECODE(:devolucao, 0, NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE)",
         "   AND NE2.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NE2.CODIGO_EMPRESA = :empresa"});
    // A stored invoice's row of the material together with its header totals. The `_NOTA` aliases
    // must keep the names ComposicaoCusto reads, which are also the fields filled in by hand for
    // the item being edited.
    Q_NF_Item = consulta(
        "Q_NF_Item",
        {"SELECT /*PRG #1757*/ NE.CODIGO_INDICE, NE.DATA_EMISSAO, NE.CODIGO_EMPRESA,",
         "       NE.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, NE.DESCONTOS DESCONTOS_NOTA,",
         "       NE.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, NE.FRETE FRETE_NOTA, IE.*",
         "  FROM KORVA_MAT.NOTA_ENTRADA NE, KORVA_MAT.ITEM_ENTRADA IE",
         " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA",
         "   AND IE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND IE.CODIGO_MATERIAL = :codigo_material"});

    // The value edits recompute the chain when their value changed.
    auto cadeia = [this](ui::DBEdit* edit, bool unitario) {
        // The value seen on entry lives on the heap because both handlers outlive this call and
        // must share it. Each edit gets its own.
        auto antes = std::make_shared<double>(0);
        edit->OnEnter = [this, edit, antes](ui::Component*) {
            // These three edits can be locked by an occurrence report, so that is checked on
            // entry, before anything can be typed.
            if (edit == DBEdit13 || edit == DBEdit3 || edit == DBEdit14) verificaBoletimNotaEntrada();
            *antes = MainTable ? Numero(MainTable->FindField(edit->DataField().c_str())) : 0;
        };
        // Recomputes only when the row is in edit state and the field differs from its value on
        // entry. Tabbing through an unchanged edit therefore leaves a stored goods value and cost
        // as they were.
        edit->OnExit = [this, edit, antes, unitario](ui::Component* s) {
            if (!MainTable || !edit->Enabled() || edit->ReadOnly()) return;
            if (!MainTable->Editing()) return;
            const double agora = Numero(MainTable->FindField(edit->DataField().c_str()));
            if (agora == *antes) return;
            // The unit value has to be derived before Valor_Total_Item, which rewrites the goods
            // value from it. With goods 90, discount 10 and quantity 10 the unit value becomes 10,
            // and the next call gives 10 * 10 - 10 = 90 again.
            if (unitario) Valor_Unitario_Item(s);
            Valor_Total_Item(s);
            Valor_Unitario(s);
            Valor_Total(s);
            if (edit == DBEdit17) {
                // Read after the chain, since Valor_Total_Item may have reset an excessive
                // discount to 0; the header must receive the value that was kept.
                valorDescontoNew = Numero(MainTable->FindField("VALOR_DESCONTO_ITEM"));
                configurarCampoDesconto(Numero(MainTable->FindField("SEQUENCIAL_ITEM_ENTRADA")), valorDescontoNew, "S");
            }
            *antes = agora;
        };
    };
    cadeia(DBEdit13, false);
    cadeia(DBEdit3, false);
    cadeia(DBEdit12, false);
    cadeia(DBEdit17, false);
    cadeia(DBEdit14, true);
}

// ----------------------------------------------------------------- rounding

double TF_Nota_Entrada_Detalhe_Item_Novo::Redonda(double VR, int casasDecimais) {
    // The database's own ROUND does the work, so each call costs a query and needs an open
    // connection. Avoid it in tight loops.
    auto q = ConsultaAberta(
        "select /*PRG #1757*/ round(:valor,:casas_decimais) valor from dual ",
        {{"valor", VR}, {"casas_decimais", casasDecimais}});
    return q->FieldByName("valor").AsFloat();
}

// Works in binary without the database: 0.125 with two places scales to 12.5 and gives 0.12, while
// 0.375 scales to 37.5 and gives 0.38.
double TF_Nota_Entrada_Detalhe_Item_Novo::RedondaValores(double Vr, unsigned char Casas) {
    // An exact half goes to the even neighbour; any place count scales the same way.
    const double escala = std::pow(10.0, Casas);
    // nearbyint follows the current rounding mode, which other code in the thread shares. The mode
    // is saved here and put back below so that nothing outside sees the change.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(Vr * escala) / escala;
    std::fesetround(modo);
    return r;
}

// -------------------------------------------------------------- the values

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total_Item(ui::Component*) {
    db::Dataset& item = Item();
    // The gross value is rounded to cents before any discount is taken: 3 * 3.333 = 9.999 becomes
    // 10.00.
    const double total = Redonda(Numero(item.FindField("QUANTIDADE_CONVERSAO")) * Numero(item.FindField("VALOR_UNITARIO_ITEM")), 2);
    // A discount may equal the gross but not exceed it. An excessive one is warned about, set to 0
    // and focused again, and the calculation goes on with the new value.
    if (Numero(item.FindField("VALOR_DESCONTO_ITEM")) > total) {
        ui::MessageDlg("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        item.FieldByName("VALOR_DESCONTO_ITEM").SetAsFloat(0);
        if (DBEdit17->CanFocus()) DBEdit17->SetFocus();
    }
    const double percentual = Numero(item.FindField("PERCENTUAL_DESCONTO_ITEM"));
    // A percentage takes precedence over the amount: gross 200 with 10 percent gives 20 off and
    // goods of 180, whatever VALOR_DESCONTO_ITEM holds.
    const double desconto = percentual != 0 ? total * percentual / 100 : Numero(item.FindField("VALOR_DESCONTO_ITEM"));
    // With no quantity or no unit value the gross is 0, and a goods value typed directly is left
    // alone instead of being overwritten.
    if (total != 0) item.FieldByName("VALOR_MERCADORIA").SetAsFloat(total - desconto);
}

// The inverse of Valor_Total_Item, used only to fill a gap: it needs a positive goods value and a
// unit value not yet above zero, so it never replaces one already there.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario_Item(ui::Component*) {
    db::Dataset& item = Item();
    const double mercadoria = Numero(item.FindField("VALOR_MERCADORIA"));
    if (mercadoria <= 0 || Numero(item.FindField("VALOR_UNITARIO_ITEM")) > 0) return;
    const double quantidade = Numero(item.FindField("QUANTIDADE_CONVERSAO"));
    // Without a purchase quantity there is no unit value to derive.
    if (quantidade == 0) return;
    const double percentual = Numero(item.FindField("PERCENTUAL_DESCONTO_ITEM"));
    // Undoes the discount to get back to the gross. By amount, 90 + 10 = 100; by percentage, 90 at
    // 10 percent is 90 / 0.9 = 100. With quantity 4 the unit value is then 25.
    const double bruto = percentual <= 0 ? mercadoria + Numero(item.FindField("VALOR_DESCONTO_ITEM"))
                                         : mercadoria / ((100 - percentual) / 100);
    item.FieldByName("VALOR_UNITARIO_ITEM").SetAsFloat(bruto / quantidade);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total(ui::Component*) {
    db::Dataset& item = Item();
    item.FieldByName("VALOR_TOTAL")
        .SetAsFloat(Numero(item.FindField("VALOR_MERCADORIA")) + Numero(item.FindField("VALOR_IPI")) +
                    Numero(item.FindField("VALOR_ICMS_ST")));
    // The previous total moves to old_total_item before the new one is stored: after totals of 100
    // and then 120 the pair is 100 and 120. Another call with nothing changed leaves both at 120,
    // so every call shifts the pair.
    old_total_item = new_total_item;
    new_total_item = Numero(item.FindField("VALOR_TOTAL"));
}

// The composition by the editor's rules. `quantidade` is an output: it receives the row's stock
// quantity, by which the caller divides.
double TF_Nota_Entrada_Detalhe_Item_Novo::CalculaCustoItem(db::Dataset& item, double& quantidade) {
    return ComposicaoCusto(item, quantidade, false);
}

// The cost one row brings into stock. The earlier mapping screens (`mapeamento`)
// cut the goods share to 2 decimals, take the ICMS credit on goods plus item
// discount and always add the DIFAL; the editor uses the share as it is, the
// goods alone and the DIFAL only when its switch is on.
double TF_Nota_Entrada_Detalhe_Item_Novo::ComposicaoCusto(db::Dataset& item, double& quantidade, bool mapeamento) {
    auto v = [&item](const char* nome) { return Numero(item.FindField(nome)); };
    quantidade = v("QUANTIDADE_UND");
    const double totalNota = v("TOTAL_PRODUTOS_NOTA");
    // The item's percentage of the invoice, taken before its own discount: goods 90 plus discount
    // 10 on an invoice of 1000 is 10. An invoice total of zero gives a share of 0, so no header
    // discount or expense reaches the item.
    double participacao = totalNota != 0 ? (v("VALOR_MERCADORIA") + v("VALOR_DESCONTO_ITEM")) * 100 / totalNota : 0;
    if (mapeamento) participacao = arredondaValor(participacao);
    const double desconto = R2(v("DESCONTOS_NOTA") * participacao / 100);
    const double despesas = R2(v("DESPESAS_ACESSORIAS_NOTA") * participacao / 100);
    // Freight comes from the item's own field and is not shared out by the percentage, unlike the
    // discount and expenses above.
    const double frete = R2(v("VALOR_FRETE"));
    const double creditoIpi = v("CREDITA_IPI") == 1 ? R2(v("IPI") * v("VALOR_MERCADORIA") / 100) : 0;
    double creditoIcms = 0;
    if (v("CREDITA_ICMS") == 1) {
        const double liquido =
            (mapeamento ? R2(v("VALOR_MERCADORIA") + v("VALOR_DESCONTO_ITEM")) : R2(v("VALOR_MERCADORIA"))) - desconto;
        // The reduction shrinks the credit's base: 100 reduced by 40 percent leaves 60, and 18
        // percent of that is 10.80. When the reduced base comes out as 0, the next line applies
        // the rate to the unreduced base.
        const double reduzido = R2(liquido - liquido * R2(v("REDUCAO_ICMS")) / 100);
        creditoIcms = reduzido != 0 ? R2(R2(v("ICMS")) * reduzido / 100) : R2(liquido * R2(v("ICMS")) / 100);
    }
    const double pis = v("CREDITA_PIS") == 1 ? R2(v("VALOR_PIS_NFE")) : 0;
    const double cofins = v("CREDITA_COFINS") == 1 ? R2(v("VALOR_COFINS_NFE")) : 0;
    const bool st = v("CREDITA_ICMS_ST") == 1;
    const double icmsSt = st ? R2(v("VALOR_ICMS_ST")) : 0;
    // Withheld ST counts only when the row has no ordinary ST value, so the two cannot both enter
    // the cost.
    const double icmsStRetido = st && v("VALOR_ICMS_ST_RETIDO") > 0 && v("VALOR_ICMS_ST") == 0 ? R2(v("VALOR_ICMS_ST_RETIDO")) : 0;
    // The DIFAL of the edited item follows its rates and base.
    if (mapeamento)
        recalculaDifalItem();
    else
        CalculaDiferencialAliquotaItem();
    // Read only after the recalculation above, so that a value it changed in the row is the one
    // added.
    const double difal =
        mapeamento || v("CREDITA_DIFERENCIAL_ALIQUOTA") == 1 ? R2(v("VALOR_DIFERENCIAL_ALIQUOTA")) : 0;
    // Goods enter before the item discount; the only discount subtracted is the item's share of
    // the header's. With goods 90, item discount 10, IPI 5, ICMS credit 15.30, header discount
    // share 5 and expenses share 2, the cost is 100 + 5 - 15.30 - 5 + 2 = 86.70.
    return R2(R2(v("VALOR_MERCADORIA") + v("VALOR_DESCONTO_ITEM")) + R2(v("VALOR_IPI")) - creditoIpi - creditoIcms - pis -
              cofins - desconto + despesas + frete + icmsSt + icmsStRetido + difal);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario(ui::Component*) {
    PercorreCadeiaCusto([this](db::Dataset& linha, double& quantidade) { return CalculaCustoItem(linha, quantidade); });
}

// Lets a caller cost the rows of its own query. MainTable stays pointed at `itens` afterwards, and
// the query must be active with its row in edit state or nothing is computed.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaValorUnitario(db::Query* itens) {
    MainTable = itens;
    Valor_Unitario(nullptr);
}

// The unit cost over the chain of complementary invoices the invoice belongs
// to: each invoice's row of the material composed by `compoe`, divided by the
// stock quantity of the last row composed (the first invoice's).
bool TF_Nota_Entrada_Detalhe_Item_Novo::PercorreCadeiaCusto(
    const std::function<double(db::Dataset&, double&)>& compoe) {
    // The result is written into the item row, so a closed table or a row not being edited ends
    // the walk before any query runs. The false return tells calculaCustoMedioUnitario to skip
    // what depends on the cost.
    if (!MainTable || !MainTable->Active()) return false;
    db::Dataset& item = Item();
    if (!item.Editing()) return false;
    db::Dataset& nota = Cabecalho();
    const double editada = Numero(nota.FindField("SEQUENCIAL_NOTA_ENTRADA"));
    double atual = editada;
    double empresa = Numero(nota.FindField("CODIGO_EMPRESA"));
    double devolucao = 0;
    if (atual != 0) {
        // The category tells whether the invoice is a return, which decides if its party is the
        // client or the supplier. Without an invoice number the flag stays 0 and the supplier is
        // used.
        const rtl::Variant d = BuscaValorCampo("Korva_Mat.Categoria_Nota_Entrada", "nvl(Devolucao,0)",
                                               "Sequencial_Categoria_Entrada", "",
                                               nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
        devolucao = d.IsNullOrEmpty() ? 0 : d.AsFloat();
    }
    rtl::Variant parte = devolucao != 0 ? nota.FieldByName("CODIGO_CLIENTE").Value()
                                        : nota.FieldByName("CODIGO_FORNECEDOR").Value();
    // Moves one invoice along the given query. Number, company, party and return flag all change
    // together, because the next step uses them as parameters; when no row is found they keep
    // their values and the walk stays where it was.
    auto segue = [&](db::Query& q) {
        q.Close();
        q.ParamByName("empresa").SetAsFloat(empresa);
        q.ParamByName("sequencial_nota_entrada").SetAsFloat(atual);
        q.ParamByName("devolucao").SetAsFloat(devolucao);
        q.ParamByName("cli_for").Value = parte;
        q.Open();
        if (q.IsEmpty()) return false;
        atual = Numero(q.FindField("SEQUENCIAL_NOTA_ENTRADA"));
        empresa = Numero(q.FindField("CODIGO_EMPRESA"));
        parte = q.FieldByName("COD_CLI_FOR").Value();
        devolucao = Numero(q.FindField("DEVOLUCAO"));
        return true;
    };
    // Forward to the last invoice complementing this one; a cycle of
    // complements or an endless chain stops at the first repeat.
    std::set<double> vistas{atual};
    for (int passos = 0; passos < kMaximoNotasCadeia && segue(*Q_NF_Complementar) && vistas.insert(atual).second;
         ++passos) {
    }
    // Back to the first, adding up the item's cost in each invoice.
    double total = 0, quantidade = 0;
    // Emptied because the way back passes through the same invoices; kept as it was, the very
    // first one would look like a repeat.
    vistas.clear();
    for (int passos = 0; passos < kMaximoNotasCadeia && vistas.insert(atual).second; ++passos) {
        // Other invoices are read from the database, while the edited one uses the row in memory
        // so that unsaved changes count. An invoice without this material adds nothing and leaves
        // `quantidade` untouched.
        if (atual != editada) {
            Q_NF_Item->Close();
            Q_NF_Item->ParamByName("sequencial_nota_entrada").SetAsFloat(atual);
            Q_NF_Item->ParamByName("codigo_material").Value = item.FieldByName("CODIGO_MATERIAL").Value();
            Q_NF_Item->Open();
            if (!Q_NF_Item->IsEmpty()) total = R2(compoe(*Q_NF_Item, quantidade) + total);
        } else {
            // The edited row does not come from Q_NF_Item, so the header totals that
            // ComposicaoCusto expects are copied into it first. They are taken afresh each time,
            // following changes in the header.
            item.FieldByName("CODIGO_EMPRESA").SetAsFloat(Numero(nota.FindField("CODIGO_EMPRESA")));
            item.FieldByName("TOTAL_PRODUTOS_NOTA").SetAsFloat(Numero(nota.FindField("TOTAL_PRODUTOS")));
            item.FieldByName("DESCONTOS_NOTA").SetAsFloat(Numero(nota.FindField("DESCONTOS")));
            item.FieldByName("DESPESAS_ACESSORIAS_NOTA").SetAsFloat(Numero(nota.FindField("DESPESAS_ACESSORIAS")));
            item.FieldByName("FRETE_NOTA").SetAsFloat(Numero(nota.FindField("FRETE")));
            total = R2(compoe(item, quantidade) + total);
        }
        if (!segue(*Q_NF_Origem)) break;
    }
    // A zero stock quantity is replaced by 1, which makes the unit cost equal to the whole cost
    // and avoids dividing by zero.
    if (quantidade == 0) quantidade = 1;
    Custo_medio_unit_old = Numero(item.FindField("VALOR_UNITARIO"));
    // If the complement costs 20.00 and the first invoice 100.00 for 10 units, the unit cost is
    // 120 / 10 = 12. The values before and after are kept in the two Custo_medio_unit members.
    item.FieldByName("VALOR_UNITARIO").SetAsFloat(total / quantidade);
    Custo_medio_unit_new = Numero(item.FindField("VALOR_UNITARIO"));
    return true;
}

// ---------------------------------------------------------------- average unit cost for the mapping screens

double TF_Nota_Entrada_Detalhe_Item_Novo::arredondaValor(double valor) {
    // Cuts to two decimals, with no rounding up: 12.349 gives 12.34.
    const double inteiro = std::trunc(valor);
    const double fracao = valor - inteiro;
    // The small addition makes up for binary fractions: 0.29 * 100 comes out just under 29 and
    // would otherwise be cut to 0.28.
    return inteiro + std::trunc(fracao * 100 + 0.0001) / 100;
}

double TF_Nota_Entrada_Detalhe_Item_Novo::compoeCustoUnitario(db::Dataset& r, double& quantidade) {
    return ComposicaoCusto(r, quantidade, true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::calculaCustoMedioUnitario() {
    if (!PercorreCadeiaCusto(
            [this](db::Dataset& linha, double& quantidade) { return compoeCustoUnitario(linha, quantidade); }))
        return;
    // The depreciation base is refreshed only from a cost above zero, and only after the walk has
    // written it.
    if (Numero(Item().FindField("VALOR_UNITARIO")) > 0) recalculaBaseDepreciacao();
}

// Only the exact text "S" asks the header to store the value; any other text passes false.
void TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(double sequencial_item_entrada, double desconto_item,
                                                                const std::string& gravar_valor) {
    Nota().ConfiguraCampoDesconto(sequencial_item_entrada, desconto_item, gravar_valor == "S");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada() {
    TF_Nota_Entrada_Detalhe_Novo& editor = Nota();
    // When the setting is off the edits' enabled state is not touched at all. When it is on, a
    // report query that is closed or empty counts as no report and enables the three edits.
    if (editor.FsolicitarBoletimOcorrencia != 1) return;
    const bool boletim = editor.Q_BO->Active() && !editor.Q_BO->IsEmpty();
    if (boletim)
        ui::MessageDlg("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na "
                       "Nota de Entrada ",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
    for (ui::DBEdit* e : {DBEdit13, DBEdit3, DBEdit14}) e->Enabled = !boletim;
}

// A material may have several products; the ordering makes the lowest sequence the answer. 0 means
// there is none.
double TF_Nota_Entrada_Detalhe_Item_Novo::SequencialProdutoMaterial(double material) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO WHERE CODIGO_MATERIAL = :material ORDER BY"
        " SEQUENCIAL_PRODUTO",
        {{"material", material}});
    return q->IsEmpty() ? 0 : Numero(q->FindField("SEQUENCIAL_PRODUTO"));
}

// An unknown material and one with a null status both give an empty string, so callers cannot tell
// them apart.
std::string TF_Nota_Entrada_Detalhe_Item_Novo::SituacaoMaterial(const std::string& material) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ SITUACAO FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :material",
        {{"material", material}});
    return q->IsEmpty() || q->FieldByName("SITUACAO").IsNull() ? std::string() : q->FieldByName("SITUACAO").AsString();
}

}  // namespace korva
