// The return voucher: what the client has to its credit from the goods it
// sent back, one line per incoming return invoice, with the total.
#include <string>

#include "edoc/common/U_eDocVoucher.h"
#include "frame/U_KORVA.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

const char* const kSqlVoucher =
    "SELECT NE.NOTA_ENTRADA, NE.SERIE SERIE_ENTRADA, NS.NOTA_SAIDA, NS.SERIE SERIE_SAIDA, NE.VALOR_TOTAL,"
    "       NE.CHAVE_ACESSO_NFE, TO_CHAR(B.DATA, 'DD/MM/YYYY') DATA_BOLETIM, B.ID_BOLETIM_OCORRENCIA_DEV,"
    "       EMP.RAZAO_SOCIAL NOME_EMPRESA, NF.NOME_DEST, NF.NUMERO_DOCUMENTO"
    "  FROM KORVA_MAT.NOTA_ENTRADA NE"
    "  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV B ON B.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"
    "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA"
    "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA"
    " WHERE NE.ID_NOTA_FISCAL = :ID_NOTAFISCAL"
    "   AND B.OPCAO_DEVOLUCAO = 'C'"
    "   AND NVL(NE.VOUCHER_UTILIZADO, 0) = 0"
    " ORDER BY NE.NOTA_ENTRADA, B.ID_BOLETIM_OCORRENCIA_DEV";

}  // namespace

report::ImageElement* MontaVoucher(report::BandedReport& ppVoucher) {
    ppVoucher.Title = "VOUCHER";
    ppVoucher.Page = report::PageSize::A4();
    ppVoucher.Margins = {10, 10, 10, 10};
    report::Band& titulo = ppVoucher.AddBand(report::BandKind::Title, "ppTitleBandVoucher", 34);
    report::ImageElement* ppImage7 = &titulo.AddImage("ppImage7", {0, 0, 40, 20});
    ppImage7->Stretch = false;
    report::Label& nome = titulo.AddLabel("ppLabelTitulo", {45, 2, 100, 8}, "VOUCHER");
    nome.font.Size = 14;
    nome.font.Bold = true;
    titulo.AddDBText("ppDBTextEmpresa", {45, 11, 145, 5}, "NOME_EMPRESA");
    titulo.AddLabel("ppLabelCliente", {0, 22, 20, 5}, "Cliente:").font.Bold = true;
    titulo.AddDBText("ppDBTextCliente", {21, 22, 110, 5}, "NOME_DEST");
    titulo.AddLabel("ppLabelNFe", {135, 22, 20, 5}, "NF-e:").font.Bold = true;
    titulo.AddDBText("ppDBTextNFe", {156, 22, 34, 5}, "NUMERO_DOCUMENTO");
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        bool direita;
    };
    static const Coluna colunas[] = {{"Nota Entrada", "NOTA_ENTRADA", 0, 21, false},
                                     {"Série", "SERIE_ENTRADA", 22, 10, false},
                                     {"Nota Saída", "NOTA_SAIDA", 33, 21, false},
                                     {"Série", "SERIE_SAIDA", 55, 10, false},
                                     {"Boletim", "DATA_BOLETIM", 66, 20, false},
                                     {"Chave de Acesso", "CHAVE_ACESSO_NFE", 87, 78, false},
                                     {"Valor", "VALOR_TOTAL", 166, 24, true}};
    report::Band& detalhe = ppVoucher.AddBand(report::BandKind::Detail, "ppDetailBandVoucher", 6);
    int n = 0;
    for (const Coluna& c : colunas) {
        ++n;
        report::Label& t = titulo.AddLabel("ppLabelColuna" + std::to_string(n), {c.x, 29, c.w, 5}, c.titulo);
        t.font.Bold = true;
        t.font.Size = 8;
        report::DBText& v = detalhe.AddDBText(std::string("ppDBVoucher") + c.campo, {c.x, 0.5, c.w, 5}, c.campo);
        // The 44 digits of a key fit their column in a smaller type.
        v.font.Size = std::string(c.campo) == "CHAVE_ACESSO_NFE" ? 7 : 8;
        if (c.direita) {
            t.Alignment = report::Align::Right;
            v.Alignment = report::Align::Right;
        }
    }
    report::Band& resumo = ppVoucher.AddBand(report::BandKind::Summary, "ppSummaryBandVoucher", 20);
    resumo.AddShape("ppLinhaTotal", {0, 1, 190, 0});
    resumo.AddLabel("ppLabelTotal", {120, 3, 40, 5}, "Total do Voucher:").font.Bold = true;
    report::Label& total = resumo.AddLabel("ppLabelValorTotal", {161, 3, 29, 5}, "");
    total.Alignment = report::Align::Right;
    total.font.Bold = true;
    resumo.AddLabel("ppLabelAssinatura", {0, 13, 120, 5}, "Assinatura: ______________________________");
    return ppImage7;
}

bool MostraVoucher(ui::Component* dono, db::Query*& QVoucher, report::BandedReport& ppVoucher, double idNotaFiscal) {
    if (!QVoucher) {
        QVoucher = CriaConsulta(dono, "QVoucher");
        QVoucher->SQL.SetText(kSqlVoucher);
        QVoucher->AfterOpen = [](db::Dataset& d) { FormataColunas(d, {"VALOR_TOTAL"}, "#,0.00"); };
    }
    QVoucher->Close();
    QVoucher->ParamByName("ID_NOTAFISCAL").SetValue(rtl::Variant(idNotaFiscal));
    QVoucher->Open();
    if (QVoucher->IsEmpty()) return false;

    double soma = 0;
    for (QVoucher->First(); !QVoucher->Eof(); QVoucher->Next()) soma += Numero(QVoucher->FieldByName("VALOR_TOTAL"));
    QVoucher->First();
    static_cast<report::Label*>(ppVoucher.FindComponent("ppLabelValorTotal"))->Caption =
        rtl::FormatFloat("#,##0.00", soma);
    report::DatasetSource dados(*QVoucher);
    ppVoucher.DataSet = &dados;
    rtl::ScopeExit solta([&ppVoucher] { ppVoucher.DataSet = nullptr; });
    Preview(&ppVoucher);
    return true;
}

}  // namespace korva
