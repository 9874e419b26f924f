// The screen's own prints: the freight letters of the selected CT-e (the
// shared routine of both screens), and the list of delivery stubs of the selected notes, which
// keeps the company logo it read on its first print. The reports are plain
// A4 layouts on the report layer, shown in the library's viewer or sent to
// the printer.
#include <string>
#include <vector>

#include "edoc/common/U_eDocImpressao.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void SaiDoRelatorio(report::BandedReport& r, bool imprimir) {
    if (!imprimir) {
        Preview(&r);
        return;
    }
    report::PrintOptions opcoes;
    opcoes.jobName = r.Title;
    report::PrintDocument(r.Prepare(), opcoes);
}

// The stub list: the company's logo and name over the columns, one block
// per note with its key and the line for the stub's return date. Returns
// the logo image.
report::ImageElement* MontaRelacaoCanhotos(report::BandedReport& r, report::RowSource& fonte) {
    r.Title = "Relação de Canhotos";
    r.Page = report::PageSize::A4();
    r.Margins = {10, 10, 10, 10};
    r.PrintIfEmpty = false;
    r.DataSet = &fonte;
    report::Band& cabecalho = r.AddBand(report::BandKind::PageHeader, "ppHeaderBandCanhotos", 22);
    report::ImageElement* logotipo = &cabecalho.AddImage("ppImage3", {0, 0, 28, 13});
    logotipo->Stretch = false;
    auto& titulo = cabecalho.AddLabel("ppLabelTituloCanhotos", {30, 0, 130, 7}, "Relação de Canhotos");
    titulo.font.Bold = true;
    titulo.font.Size = 12;
    titulo.Alignment = report::Align::Center;
    cabecalho.AddDBText("ppDBEmpresaCanhotos", {30, 8, 120, 5}, "NOME_EMPRESA");
    cabecalho.AddSysData("ppSysDataEmissao", {150, 8, 40, 5}, report::SysDataKind::Date, "Emissão: ");
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
    };
    static const Coluna colunas[] = {{"Romaneio", "NUMERO_ROMANEIO", 0, 20},  {"NF-e", "NUMERO_DOCUMENTO", 22, 16},
                                     {"Série", "SERIE", 38, 10},              {"Emissão", "DATA_EMISSAO", 49, 20},
                                     {"Destinatário", "NOME_DEST", 70, 58},   {"Cidade", "CIDADE_DEST", 129, 38},
                                     {"Valor", "VALOR_TOTAL", 168, 22}};
    report::Band& detalhe = r.AddBand(report::BandKind::Detail, "ppDetailBandCanhotos", 16);
    int n = 0;
    for (const Coluna& c : colunas) {
        ++n;
        auto& t = cabecalho.AddLabel("ppLabelColuna" + std::to_string(n), {c.x, 15, c.w, 5}, c.titulo);
        t.font.Bold = true;
        auto& v = detalhe.AddDBText(std::string("ppDBCanhoto") + c.campo, {c.x, 1, c.w, 5}, c.campo);
        if (std::string(c.campo) == "VALOR_TOTAL") {
            t.Alignment = report::Align::Right;
            v.Alignment = report::Align::Right;
        }
    }
    cabecalho.AddShape("ppLinhaCabecalho", {0, 21, 190, 0});
    detalhe.AddDBText("ppDBCanhotoChave", {22, 6, 100, 4}, "CHAVE_ACESSO").font.Size = 7;
    detalhe.AddLabel("ppLabelCanhotoRecebido", {120, 7, 70, 4}, "Canhoto recebido: ____/____/______").font.Size = 8;
    detalhe.AddShape("ppLinhaCanhoto", {0, 15, 190, 0});
    report::Band& rodape = r.AddBand(report::BandKind::PageFooter, "ppFooterBandCanhotos", 8);
    rodape.AddSysData("ppSysDataPaginaCanhotos", {150, 2, 40, 4}, report::SysDataKind::PageOfPages);
    return logotipo;
}

}  // namespace

void TF_eDoc::ConstroiConsultasImpressao() {
    CartaFrete = std::make_unique<TeDocCartaFrete>(
        this, [this] { return selecionarCTe(); }, [this](bool ligar) { habilitarBotoes(ligar); });

    // The stub list of the notes under key 13.
    Q_Canhotos = CriaConsulta(this, "Q_Canhotos");
    Q_Canhotos->SQL.SetText(
        "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.NOME_DEST, NF.VALOR_TOTAL,"
        "       NF.CHAVE_ACESSO, E.CIDADE || ' - ' || E.UF CIDADE_DEST, R.NUMERO_ROMANEIO,"
        "       EMP.RAZAO_SOCIAL NOME_EMPRESA"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 13)"
        " ORDER BY R.NUMERO_ROMANEIO, NF.NUMERO_DOCUMENTO");
    Q_Canhotos->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR_TOTAL")) f->DisplayFormat = "#,0.00";
        if (db::Field* f = d.FindField("DATA_EMISSAO")) f->DisplayFormat = "dd/mm/yyyy";
    };
    // After the documents of loads: the invoices of the loads' clients
    // (key 14) whose stub has not come back after the company's days, when
    // the company asks for the list; shown in the stub list's layout.
    Q_Relatorio = CriaConsulta(this, "Q_Relatorio");
    Q_Relatorio->SQL.SetText(
        "SELECT NF.ID_NOTA_FISCAL, NS.NOTA_SAIDA NUMERO_DOCUMENTO, NS.SERIE, NS.DATA_EMISSAO,"
        "       C.RAZAO_SOCIAL NOME_DEST, NS.VALOR_TOTAL, NF.CHAVE_ACESSO, C.CIDADE || ' - ' || C.UF CIDADE_DEST,"
        "       R.NUMERO_ROMANEIO, EMP.RAZAO_SOCIAL NOME_EMPRESA"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA_CANHOTO CAN ON CAN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA"
        " WHERE NS.CODIGO_CLIENTE IN (SELECT NC.CODIGO_CLIENTE FROM KORVA_MAT.NOTA_SAIDA NC"
        "                              WHERE NC.SEQUENCIAL_ROMANEIO IN"
        "                                    (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 14))"
        "   AND NVL(NS.SITUACAO, ' ') <> 'C'"
        "   AND CAN.NUMERO_CANHOTO IS NULL"
        "   AND NVL(PV.IMPRIME_CANHOTO_PENDENTE_FAT, 0) = 1"
        "   AND TRUNC(NS.DATA_SAIDA) <= TRUNC(SYSDATE) - NVL(PV.CANHOTO_PENDENTE_DIAS, 0)"
        " ORDER BY C.RAZAO_SOCIAL, NS.DATA_EMISSAO, NS.NOTA_SAIDA");
    Q_Relatorio->AfterOpen = Q_Canhotos->AfterOpen;
    FonteCanhotos = std::make_unique<report::DatasetSource>(*Q_Canhotos);
    ppRelatorio = std::make_unique<report::BandedReport>();
    ppImage3 = MontaRelacaoCanhotos(*ppRelatorio, *FonteCanhotos);
    ppRelatorio->BeforePrint = [this](report::BandedReport& s) { ppRelatorioBeforePrint(s); };
}

// ---- freight letters

void TF_eDoc::imprimeCartaFrete(bool imprimir) { CartaFrete->imprimeCartaFrete(imprimir); }

void TF_eDoc::geraNotaEntradaCartaFrete() { CartaFrete->geraNotaEntradaCartaFrete(); }

// ---- delivery stubs

void TF_eDoc::imprimeRelacaoCanhotos(bool visualizar) {
    std::vector<std::string> recusadas;
    const std::vector<double> notas = notasComComprovante(*Q_NFeSelecionada, recusadas);
    LimpaClausulaIn(13);
    for (double id : notas) InsereClausulaIn(13, rtl::Variant(id));
    Q_Canhotos->Close();
    Q_Canhotos->Open();
    if (Q_Canhotos->IsEmpty()) return;
    SaiDoRelatorio(*ppRelatorio, !visualizar);
}

void TF_eDoc::ppRelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage3); }

bool TF_eDoc::imprimeCanhotosPendentes() {
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    if (Q_Relatorio->IsEmpty()) return false;
    report::DatasetSource pendentes(*Q_Relatorio);
    ppRelatorio->DataSet = &pendentes;
    rtl::ScopeExit volta([this] { ppRelatorio->DataSet = FonteCanhotos.get(); });
    SaiDoRelatorio(*ppRelatorio, false);
    return true;
}

}  // namespace korva
