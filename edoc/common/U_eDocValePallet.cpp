// The pallet voucher of an NF-e, as both e-document screens show it after
// a send and with the note's documents: four copies of the client, load,
// carrier and pallet quantity of a note that is not cancelled.
#include <string>

#include "edoc/common/U_eDocValePallet.h"
#include "frame/U_KORVA.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

// One row per copy of the voucher of a note whose exit invoice stands and
// whose order's company the user may see.
const char* const kSqlValePallet =
    "SELECT V.VIA, V.ORDEM, ENT.CPF_CNPJ CNPJ_CLIENTE, ENT.NOME RAZAO_SOCIAL_CLIENTE, ENT.CIDADE CIDADE_CLIENTE,"
    "       ENT.FONE FONE_CLIENTE, NS.SEQUENCIAL_ROMANEIO, '123' CODBARRA,"
    "       EMP.CODIGO_EMPRESA || ' - ' || EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EMP.CIDADE CIDADE_EMPRESA,"
    "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, TO_CHAR(P.DATA_EMBARQUE, 'DD/MM/YYYY') DATA_EMBARQUE,"
    "       NF.NUMERO_DOCUMENTO, CP.QUANTIDADE_PALLET,"
    "       'Declaro que recebi do fornecedor ' || SUBSTR(EMP.RAZAO_SOCIAL, 1, INSTR(EMP.RAZAO_SOCIAL, ' ')) ||"
    "       ' a quantidade de paletes aqui informada e que me comprometo a devolvê-los mediante a apresentação"
    " deste Vale Pelete assinado e carimbado por nós.** E que somente assinarei este documento no caso de receber"
    " e ficar em posse dos paletes aqui descarregados na data da descarga. Caso tenhamos Vale Palete próprio,"
    " este não perde a validade desde que assinado e carimbado por nós.' TEXTO_CLIENTE,"
    "       'É dever do transportador entregar este VALE PELETE devidamente assinado e carimbado pelo responsável"
    " do Recebimento do Cliente ficando este ciente que, caso os mesmo não devolva, devolva faltando assinatura,"
    " carimbo do cliente ou o vale próprio do cliente anexado a este, que a quantidade de paletes descritas aqui"
    " será cobrada a indenização no valor de Paletes Novos. O prazo máximo para Devolução do VALE PALETE é de 35"
    " dias após o embarque.' TEXTO_FORNECEDOR,"
    "       USER USUARIO"
    "  FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_VEN.CONTROLE_PALLET CP ON CP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
    "  JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NF.SEQUENCIAL_TRANSPORTADORA"
    "  JOIN (SELECT '1º Via: Cliente' VIA, 1 ORDEM FROM DUAL UNION ALL SELECT '2º Via: Cliente', 2 FROM DUAL"
    "        UNION ALL SELECT '1º Via: Transportadora', 3 FROM DUAL"
    "        UNION ALL SELECT '2º Via: Transportadora', 4 FROM DUAL) V ON 1 = 1"
    " WHERE NF.ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL AND NVL(NS.SITUACAO, ' ') <> 'C'"
    "   AND P.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS E)"
    " ORDER BY NF.NUMERO_DOCUMENTO, V.ORDEM";

// Returned by value, so each element gets its own copy and can be changed without touching the
// others.
report::Font FonteValePallet(double tamanho, bool negrito = false) {
    report::Font f;
    f.Name = "Arial";
    f.Size = tamanho;
    f.Bold = negrito;
    return f;
}

}  // namespace

// Lays out one voucher copy as a single detail band, which repeats for each of the query's rows.
// The field names must match the column aliases in kSqlValePallet. The data is bound later, in
// MostraValePallet, and the logo element is returned because no picture is loaded into it here.
report::ImageElement* MontaValePallet(report::BandedReport& ValePallet) {
    using report::BandKind;
    using report::Rect;
    ValePallet.Title = "Vale Pallet";
    ValePallet.Page = report::PageSize::Custom(210, 297);  // A4
    // The side margins leave 210 - 2 * 6.35 = 197.3 of width, and the widest elements take 196 of
    // it.
    ValePallet.Margins = {6.35, 6.35, 6.35, 6.35};
    // The page leaves 297 - 2 * 6.35 = 284.3 of height: three bands take 276, so the fourth copy
    // goes to a second page. A taller band than about 94 would leave room for two.
    report::Band& via = ValePallet.AddBand(BandKind::Detail, "ppDetailBand1", 92);
    // largura covers the label and its value together. The left column ends by 120 and the right
    // one runs from 125 to 195, with rows 6 apart, so a wider left entry would run into its
    // neighbour.
    const struct {
        const char* rotulo;
        const char* campo;
        double esquerda, topo, largura;
    } campos[] = {{"Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 10, 120},   {"Cidade:", "CIDADE_EMPRESA", 125, 10, 70},
                  {"Cliente:", "RAZAO_SOCIAL_CLIENTE", 0, 16, 120},   {"CNPJ:", "CNPJ_CLIENTE", 125, 16, 70},
                  {"Cidade:", "CIDADE_CLIENTE", 0, 22, 80},          {"Fone:", "FONE_CLIENTE", 125, 22, 70},
                  {"Transportadora:", "RAZAO_SOCIAL_TRANSPORTADORA", 0, 28, 120},
                  {"Embarque:", "DATA_EMBARQUE", 125, 28, 70},       {"Nota Fiscal:", "NUMERO_DOCUMENTO", 0, 34, 60},
                  {"Romaneio:", "SEQUENCIAL_ROMANEIO", 65, 34, 55},
                  {"Quantidade de Paletes:", "QUANTIDADE_PALLET", 125, 34, 70}};
    // Each copy carries the company's logo ahead of its title.
    report::ImageElement* ppImage9 = &via.AddImage("ppImage9", Rect{0, 0, 24, 9});
    ppImage9->Stretch = false;
    via.AddLabel("ppLabelTitulo", Rect{26, 0, 94, 6}, "VALE PALETE").font = FonteValePallet(12, true);
    via.AddDBText("ppDBTextVia", Rect{125, 0, 70, 6}, "VIA").font = FonteValePallet(10, true);
    int n = 0;
    for (const auto& c : campos) {
        // The element names follow the table's order, ppLabel1 and ppDBText1 being the company; an
        // entry inserted in the middle renumbers those after it.
        ++n;
        via.AddLabel("ppLabel" + std::to_string(n), Rect{c.esquerda, c.topo, 32, 4}, c.rotulo).font =
            FonteValePallet(8, true);
        // The label takes 32 and the value starts at 33, so largura must stay above 33: the
        // client's 120 leaves 87 for the name, and the load's 55 leaves 22.
        via.AddDBText("ppDBText" + std::to_string(n), Rect{c.esquerda + 33, c.topo, c.largura - 33, 4}, c.campo).font =
            FonteValePallet(8);
    }
    // The two memos show texts the query composes. This one ends at 58 and the next runs from 60
    // to 76, clear of the signature row at 80, so a longer text needs the rows below moved.
    report::Memo& cliente = via.AddMemo("ppDBMemoCliente", Rect{0, 42, 196, 16});
    cliente.DataField = "TEXTO_CLIENTE";
    cliente.font = FonteValePallet(7);
    report::Memo& fornecedor = via.AddMemo("ppDBMemoFornecedor", Rect{0, 60, 196, 16});
    fornecedor.DataField = "TEXTO_FORNECEDOR";
    fornecedor.font = FonteValePallet(7);
    via.AddLabel("ppLabelAssinatura", Rect{0, 80, 120, 4}, "Assinatura e carimbo do cliente: ______________________")
        .font = FonteValePallet(8);
    via.AddDBText("ppDBTextUsuario", Rect{125, 80, 70, 4}, "USUARIO").font = FonteValePallet(7);
    // A shape of no height draws a line across the copy at 90, just inside the band's 92, and so
    // parts it from the next one.
    via.AddShape("ppLinhaCorte", Rect{0, 90, 196, 0});
    return ppImage9;
}

// Expects a report already laid out by MontaValePallet, since it adds no bands itself. False means
// the note has no voucher to show and no preview was opened.
bool MostraValePallet(ui::Component* dono, db::Query*& Q_ValePallet, report::BandedReport& ValePallet,
                      double idNotaFiscal) {
    // The query is created on the first call and kept in the caller's pointer, which must
    // therefore start as null; later calls reuse it and change just the note's id.
    if (!Q_ValePallet) {
        Q_ValePallet = CriaConsulta(dono, "Q_ValePallet");
        Q_ValePallet->SQL.SetText(kSqlValePallet);
    }
    // Closed first because opening a query that is still open would keep the previous note's rows.
    Q_ValePallet->Close();
    Q_ValePallet->ParamByName("P_ID_NOTA_FISCAL").SetValue(rtl::Variant(idNotaFiscal));
    Q_ValePallet->Open();
    // The inner joins leave no row for a note without an order or without a pallet record, while a
    // missing carrier only leaves its name blank. An exit invoice with a null SITUACAO counts as
    // not cancelled.
    if (Q_ValePallet->IsEmpty()) return false;
    report::DatasetSource dados(*Q_ValePallet);
    ValePallet.DataSet = &dados;
    // dados lives on this function's stack and the report outlives it. Declared after dados, this
    // guard runs before it is destroyed, even if Preview throws, so the report keeps no pointer to
    // a dead source. Preview must be done with the data when it returns.
    rtl::ScopeExit solta([&ValePallet] { ValePallet.DataSet = nullptr; });
    Preview(&ValePallet);
    return true;
}

}  // namespace korva
