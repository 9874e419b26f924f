// The single-invoice report (see the header).
#include "printing/U_Relatorio_Nota_Entrada_Unica.h"

#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"

namespace korva {

namespace {

// Lays out and fills the single-invoice report. The constructor builds bands, labels and queries
// but reads no data; the BeforePrint step then opens the queries and copies the invoice's values
// into the boxes. Two sources drive the page: Query1, with its single row, yields the body band,
// and Q_Item_Entrada yields the material lines beneath it. The invoice itself is read through
// nota_, a reference to the caller's query, which must stay alive and on the same row until
// printing ends. SetEmpresaDestino has to be called before that, or the destination box is empty.
const char* const kSQLItens =
    "SELECT /*PRG #1922*/ I.CODIGO_MATERIAL, M.NOME NOME_MATERIAL, I.CODIGO_ALMOXARIFADO, I.QUANTIDADE_UND,\n"
    "       I.UNIDADE_ENTRADA, I.VALOR_TOTAL,\n"
    "       KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA) CUSTO_MEDIO\n"
    "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
    " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
    " INNER JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
    "   AND I.CODIGO_MATERIAL > 0\n"
    "   AND I.CODIGO_ALMOXARIFADO > 0\n"
    " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA";

// Makes one framed box, a title 5 high over a value 7 high, and returns the value label, created
// empty, for BeforePrint to fill. The band holds both labels, so the pointer is not the caller's
// to delete.
report::Label* Caixa(report::Band& banda, const std::string& nome, const std::string& titulo, double x, double w) {
    report::Label& t = banda.AddLabel("QRTitulo" + nome, report::Rect{x, 0, w, 5}, titulo);
    t.font.Size = 8;
    t.font.Bold = true;
    t.Frame = true;
    t.Alignment = report::Align::Center;
    report::Label& v = banda.AddLabel("QRLabel" + nome, report::Rect{x, 5, w, 7}, "");
    v.font.Size = 10;
    v.Frame = true;
    v.Alignment = report::Align::Center;
    return &v;
}

}  // namespace

TF_Relatorio_Nota_Entrada_Unica::TF_Relatorio_Nota_Entrada_Unica(db::Query& nota) : nota_(nota) {
    Title = "Nota de Entrada";
    Margins = report::Margins{5, 10, 10, 10};
    // The title field prints the title on the right; the base's label stays empty.
    QRLabel1->Caption = "";
    // Starting 90 before the page width and being 90 wide, the field ends at the right edge; on a
    // width of 190 it runs from 100 to 190.
    report::SysData& titulo =
        QRBand2->AddSysData("QRSysData3", report::Rect{PageWidth() - 90, 2, 90, 8}, report::SysDataKind::ReportTitle);
    titulo.Alignment = report::Align::Right;
    titulo.font.Size = 14;
    titulo.font.Bold = true;

    Q_Item_Entrada = std::make_unique<db::Query>("Data_Base");
    Q_Item_Entrada->Name = "Q_Item_Entrada";
    // CUSTO_MEDIO is worked out for SYSDATE and the invoice's company, so the same invoice printed
    // on another day can show another average cost.
    Q_Item_Entrada->SQL.SetText(kSQLItens);
    Q_Item_Entrada->ParamByName("sequencial_nota_entrada").DataType = db::FieldType::Float;
    Query1 = std::make_unique<db::Query>("Data_Base");
    Query1->Name = "Query1";
    Query1->SQL.SetText("SELECT 1 FROM DUAL");
    // The sources refer to the queries. They are declared after them in the class, so they are
    // destroyed first and do not outlive what they read.
    fonte_ = std::make_unique<report::DatasetSource>(*Query1);
    fonteItens_ = std::make_unique<report::DatasetSource>(*Q_Item_Entrada);
    DataSet = fonte_.get();
    PrintIfEmpty = true;

    // The height of 32 holds three layers: boxes from 0 to 12, the materials heading from 16 to 22
    // and the column titles from 24 to 29. Moving one of them means checking the others and this
    // height.
    report::Band& corpo = AddBand(report::BandKind::Detail, "QRBand1", 32);
    QRBand1 = &corpo;
    corpo.ForceNewPage = true;
    // Seven boxes share the width equally, box n starting at n * w counted from 0; an eighth box
    // needs a new divisor as well as a new line.
    const double w = PageWidth() / 7;
    QRLabelNumero = Caixa(corpo, "Numero", "Número", 0, w);
    QRLabelEmpresaOrigem = Caixa(corpo, "EmpresaOrigem", "Empresa Origem", w, w);
    QRLabelEmpresaDestino = Caixa(corpo, "EmpresaDestino", "Empresa Destino", 2 * w, w);
    QRLabelEntrada = Caixa(corpo, "Entrada", "Entrada", 3 * w, w);
    QRLabelEmissao = Caixa(corpo, "Emissao", "Emissão", 4 * w, w);
    QRLabelTotalItens = Caixa(corpo, "TotalItens", "Total dos Itens", 5 * w, w);
    QRLabelTotalNota = Caixa(corpo, "TotalNota", "Total da Nota", 6 * w, w);
    report::Label& materiais = corpo.AddLabel("QRLabelMateriais", report::Rect{0, 16, PageWidth(), 6}, "M A T E R I A I S");
    materiais.Alignment = report::Align::Center;
    materiais.font.Bold = true;

    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        report::Align alinhamento;
    };
    // Columns are 2 apart: the first ends at 18 and the second starts at 20, and so on to the
    // last, which ends at 190. Widening one means shifting those to its right. The field names
    // must match the columns selected in kSQLItens.
    const Coluna colunas[] = {{"Item", "CODIGO_MATERIAL", 0, 18, report::Align::Left},
                              {"Material", "NOME_MATERIAL", 20, 70, report::Align::Left},
                              {"Almox.", "CODIGO_ALMOXARIFADO", 92, 14, report::Align::Left},
                              {"Qtde.", "QUANTIDADE_UND", 108, 22, report::Align::Right},
                              {"Unid.", "UNIDADE_ENTRADA", 132, 12, report::Align::Left},
                              {"Total", "VALOR_TOTAL", 146, 22, report::Align::Right},
                              {"C.Médio (R$)", "CUSTO_MEDIO", 170, 20, report::Align::Right}};
    report::Band& itens = AddBand(report::BandKind::SubDetail, "QRSubDetail1", 5);
    QRSubDetail1 = &itens;
    itens.DataSet = fonteItens_.get();
    // The title goes into the body band, printed once above the list, and the field into the item
    // band. Both take x, width and alignment from the same entry, which keeps them in line.
    for (const Coluna& c : colunas) {
        report::Label& t = corpo.AddLabel(std::string("QRTitulo_") + c.campo, report::Rect{c.x, 24, c.w, 5}, c.titulo);
        t.font.Size = 8;
        t.font.Bold = true;
        t.Alignment = c.alinhamento;
        report::DBText& d = itens.AddDBText(std::string("QRDBText_") + c.campo, report::Rect{c.x, 0, c.w, 5}, c.campo);
        d.font.Size = 8;
        d.Alignment = c.alinhamento;
    }
    // In place of the base's step (the logo).
    BeforePrint = [this](report::BandedReport&) { F_Relatorio_Nota_Entrada_UnicaBeforePrint(); };
}

TF_Relatorio_Nota_Entrada_Unica::~TF_Relatorio_Nota_Entrada_Unica() = default;

void TF_Relatorio_Nota_Entrada_Unica::F_Relatorio_Nota_Entrada_UnicaBeforePrint() {
    // Closed before the parameter changes, then opened again, so a second run of the same report
    // object reads the items afresh for the register's row.
    Q_Item_Entrada->Close();
    Q_Item_Entrada->ParamByName("sequencial_nota_entrada").SetAsFloat(Numero(nota_.FieldByName("SEQUENCIAL_NOTA_ENTRADA")));
    Q_Item_Entrada->Open();
    for (const char* campo : {"QUANTIDADE_UND", "VALOR_TOTAL", "CUSTO_MEDIO"})
        Q_Item_Entrada->FieldByName(campo).DisplayFormat = "###,##0.00";
    // The zeros pad the codes: material 42 prints as 00042, and warehouse 7 as 007. The formats
    // are set after Open, on the fields of the open query.
    Q_Item_Entrada->FieldByName("CODIGO_MATERIAL").DisplayFormat = "00000";
    Q_Item_Entrada->FieldByName("CODIGO_ALMOXARIFADO").DisplayFormat = "000";
    // The row of DUAL does not depend on the invoice, so this query can stay open from one run to
    // the next.
    if (!Query1->Active()) Query1->Open();

    QRLabelNumero->Caption = Texto(nota_.FieldByName("NOTA_ENTRADA"));
    QRLabelEmpresaOrigem->Caption = Texto(nota_.FieldByName("CODIGO_EMPRESA"));
    QRLabelEmpresaDestino->Caption = FEmpresaDestinoID;
    // A null date prints as an empty box instead of being converted.
    QRLabelEntrada->Caption = nota_.FieldByName("DATA_ENTRADA").IsNull()
                                  ? std::string()
                                  : rtl::DateToStr(nota_.FieldByName("DATA_ENTRADA").AsDateTime());
    QRLabelEmissao->Caption = nota_.FieldByName("DATA_EMISSAO").IsNull()
                                  ? std::string()
                                  : rtl::DateToStr(nota_.FieldByName("DATA_EMISSAO").AsDateTime());
    // Both totals come from the invoice row and are not summed from the lines below, so they can
    // differ from the printed items when the query leaves some out.
    QRLabelTotalItens->Caption = rtl::FormatFloat("###,##0.00", Numero(nota_.FieldByName("TOTAL_PRODUTOS")));
    QRLabelTotalNota->Caption = rtl::FormatFloat("###,##0.00", Numero(nota_.FieldByName("VALOR_TOTAL")));
}

}  // namespace korva
