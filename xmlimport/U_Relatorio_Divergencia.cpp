// The day's XML-import divergences of a company as a banded report, shared
// by the mapping screens of every layout.
#include "xmlimport/U_Relatorio_Divergencia.h"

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

    report::Band& cabecalho = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 36);
    ppImageLogo = &cabecalho.AddImage("ppImage1", Rect{0, 0, 30, 14});
    report::Label& titulo = cabecalho.AddLabel("ppLabel1", Rect{32, 2, 158, 7}, r.Title);
    titulo.font.Bold = true;
    titulo.font.Size = 11;
    titulo.Alignment = report::Align::Center;
    cabecalho.AddLabel("ppLabel2", Rect{0, 18, 20, 5}, "Empresa:").font.Bold = true;
    report::DBText& empresa = cabecalho.AddDBText("ppDBText6", Rect{20, 18, 170, 5}, "RAZAO_SOCIAL");
    (void)empresa;
    const struct {
        const char* nome;
        const char* titulo;
        double x, w;
    } colunas[] = {{"ppLabel3", "Data Importação", 0, 30},      {"ppLabel4", "Usuário", 30, 26},
                   {"ppLabel5", "Cód. Divergencia", 56, 24},    {"ppLabel6", "Descrição Divergencia", 80, 60},
                   {"ppLabel7", "Chave NFe", 140, 50}};
    for (const auto& c : colunas) cabecalho.AddLabel(c.nome, Rect{c.x, 28, c.w, 5}, c.titulo).font.Bold = true;
    cabecalho.AddShape("ppLine1", Rect{0, 34, 190, 0});

    report::Band& detalhe = r.AddBand(BandKind::Detail, "ppDetailBand1", 6);
    detalhe.AddDBText("ppDBText1", Rect{0, 0, 30, 5}, "DATA_IMPORTACAO");
    detalhe.AddDBText("ppDBText2", Rect{30, 0, 26, 5}, "USUARIO_IMPORTACAO");
    detalhe.AddDBText("ppDBText3", Rect{56, 0, 24, 5}, "CODIGO_RETORNO_SEFAZ");
    detalhe.AddDBText("ppDBText4", Rect{80, 0, 60, 5}, "DESCRICAO_SEFAZ");
    detalhe.AddDBText("ppDBText5", Rect{140, 0, 50, 5}, "CHAVE_NFE");

    report::Band& rodape = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 14);
    rodape.AddShape("ppLine2", Rect{0, 0, 190, 0});
    rodape.AddLabel("ppLabel8", Rect{0, 2, 80, 5}, "Sistemas Corporativos - KORVA");
    rodape.AddLabel("ppLabel9", Rect{100, 2, 18, 5}, "Emissão:");
    rodape.AddSysData("ppSystemVariable1", Rect{118, 2, 40, 5}, report::SysDataKind::DateTime);
    rodape.AddSysData("ppSystemVariable2", Rect{165, 2, 25, 5}, report::SysDataKind::PageOfPages);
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
