// The day's XML-import divergences of a company as a banded report, shared
// by the mapping screens of every layout.
#include "xmlimport/U_Relatorio_Divergencia.h"

#include <iterator>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/clock.h"

namespace korva {

RelatorioDivergenciaXml::RelatorioDivergenciaXml(ui::Component* owner) {
    Q_Divergencia = CriaConsulta(owner, "Q_Divergencia");
    Q_Divergencia->SQL.SetText(
        "SELECT D.DATA_IMPORTACAO, D.USUARIO_IMPORTACAO, D.CODIGO_RETORNO_SEFAZ, S.DESCRICAO_SEFAZ, D.CHAVE_NFE,\n"
        "       E.RAZAO_SOCIAL\n"
        "  FROM KORVA_MAT.DIVERGENCIA_XML D\n"
        "  LEFT JOIN KORVA_MAT.DIVERGENCIAS_SEFAZ S ON S.CODIGO_RETORNO_SEFAZ = D.CODIGO_RETORNO_SEFAZ\n"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA\n"
        " WHERE D.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND TRUNC(D.DATA_IMPORTACAO) = :DATA_IMPORTACAO\n"
        " ORDER BY D.DATA_IMPORTACAO");
    Q_Divergencia->ParamByName("CODIGO_EMPRESA").DataType = db::FieldType::Float;
    Q_Divergencia->ParamByName("DATA_IMPORTACAO").DataType = db::FieldType::Date;
    using report::BandKind;
    using report::Rect;
    pipeline_ = std::make_unique<report::DatasetSource>(*Q_Divergencia);
    ppRDivergencia = std::make_unique<TppReport>();
    TppReport& r = *ppRDivergencia;
    r.Title = "RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA";
    r.DataSet = pipeline_.get();
    r.BeforePrint = [this](report::BandedReport&) { AntesDeImprimir(); };

    // Landscape: the 44-digit key and the authority's description fit their columns.
    r.SetOrientationLandscape(true);
    const double w = r.PageWidth();
    constexpr double kFonte = 9;

    report::Band& cabecalho = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 36);
    ppImageLogo = &cabecalho.AddImage("ppImage1", Rect{0, 0, 30, 14});
    report::Label& titulo = cabecalho.AddLabel("ppLabel1", Rect{32, 2, w - 32, 7}, r.Title);
    titulo.font.Bold = true;
    titulo.font.Size = 11;
    titulo.Alignment = report::Align::Center;
    cabecalho.AddLabel("ppLabel2", Rect{0, 18, 20, 5}, "Empresa:").font.Bold = true;
    cabecalho.AddDBText("ppDBText6", Rect{20, 18, w - 20, 5}, "RAZAO_SOCIAL");
    const struct {
        const char* titulo;
        const char* texto;
        const char* campo;
        double x, w;
    } colunas[] = {{"ppLabel3", "ppDBText1", "DATA_IMPORTACAO", 0, 36},
                   {"ppLabel4", "ppDBText2", "USUARIO_IMPORTACAO", 36, 26},
                   {"ppLabel5", "ppDBText3", "CODIGO_RETORNO_SEFAZ", 62, 32},
                   {"ppLabel6", "ppDBText4", "DESCRICAO_SEFAZ", 94, w - 82 - 94},
                   {"ppLabel7", "ppDBText5", "CHAVE_NFE", w - 80, 80}};
    const char* titulos[] = {"Data Importação", "Usuário", "Cód. Divergencia", "Descrição Divergencia", "Chave NFe"};
    report::Band& detalhe = r.AddBand(BandKind::Detail, "ppDetailBand1", 6);
    for (size_t i = 0; i < std::size(colunas); ++i) {
        const auto& c = colunas[i];
        report::Label& l = cabecalho.AddLabel(c.titulo, Rect{c.x, 28, c.w, 5}, titulos[i]);
        l.font.Bold = true;
        l.font.Size = kFonte;
        detalhe.AddDBText(c.texto, Rect{c.x, 0, c.w, 5}, c.campo).font.Size = kFonte;
    }
    cabecalho.AddShape("ppLine1", Rect{0, 34, w, 0});

    report::Band& rodape = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 14);
    rodape.AddShape("ppLine2", Rect{0, 0, w, 0});
    rodape.AddLabel("ppLabel8", Rect{0, 2, 80, 5}, "Sistemas Corporativos - KORVA");
    rodape.AddLabel("ppLabel9", Rect{w - 90, 2, 18, 5}, "Emissão:");
    rodape.AddSysData("ppSystemVariable1", Rect{w - 72, 2, 40, 5}, report::SysDataKind::DateTime);
    rodape.AddSysData("ppSystemVariable2", Rect{w - 25, 2, 25, 5}, report::SysDataKind::PageOfPages);
    ppLabelUsuario = &rodape.AddLabel("ppLabelUsuario", Rect{0, 8, 100, 5}, "Usuário: ");
}

RelatorioDivergenciaXml::~RelatorioDivergenciaXml() = default;

void RelatorioDivergenciaXml::AntesDeImprimir() {
    ppLabelUsuario->Caption = "Usuário: " + UsuarioBanco();
    if (!logoCarregado_ && ppImageLogo->Enabled) {
        logoCarregado_ = true;
        try {
            ppImageLogo->Picture = ImagemLogotipoEmpresa();
        } catch (const std::exception&) {
            // A report without the logo is still the report.
        }
    }
}

void RelatorioDivergenciaXml::Mostra(double empresa) {
    Q_Divergencia->Close();
    Q_Divergencia->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_Divergencia->ParamByName("DATA_IMPORTACAO").SetAsDate(rtl::GetClock().Today());
    Q_Divergencia->Open();
    Preview(ppRDivergencia.get());
}

}  // namespace korva
