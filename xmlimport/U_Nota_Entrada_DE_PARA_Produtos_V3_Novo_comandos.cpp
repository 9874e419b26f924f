// The mapping screen's own commands: the day's divergence report and the
// DANFE preview that the e-document manager renders.
#include <fstream>
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

// ---------------------------------------------------------------- divergence report

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaRelatorioDivergencia() {
    using report::BandKind;
    using report::Rect;
    ppDBPipelineDivergencia = std::make_unique<report::DatasetSource>(*Q_Divergencia);
    ppRDivergencia = std::make_unique<TppReport>();
    TppReport& r = *ppRDivergencia;
    r.Title = "RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA";
    r.DataSet = ppDBPipelineDivergencia.get();
    r.BeforePrint = [this](report::BandedReport&) { ppRDivergenciaBeforePrint(); };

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

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ppRDivergenciaBeforePrint() {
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

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(ui::Component*) {
    Q_Divergencia->Close();
    Q_Divergencia->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    Q_Divergencia->ParamByName("DATA_IMPORTACAO").SetAsDate(rtl::GetClock().Today());
    Q_Divergencia->Open();
    Preview(ppRDivergencia.get());
}

// ---------------------------------------------------------------- DANFE

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(ui::Component*) {
    // The key names a file and goes into a URL: 44 digits and nothing else.
    const std::string chave = rtl::Trim(nChaveAcesso);
    if (rtl::Length(chave) != 44 || rtl::OnlyDigits(chave) != chave)
        throw rtl::Exception("Chave de acesso inválida para visualizar o DANFE: " + chave);
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    if (!registro) throw rtl::Exception("O cadastro de notas de entrada não está aberto.");
    if (!registro->IdHTTP1) {
        registro->Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
        registro->ConectaEDoc();
    }
    net::HttpClient& http = *registro->IdHTTP1;
    const std::string servidor = registro->ServerURL;

    const net::HttpResponse resposta =
        http.Get(servidor + "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + net::PercentEncode(chave) + "&Url=1");
    resposta.EnsureSuccess();
    const std::string endereco = rtl::Trim(resposta.Body);

    // Only a PDF the manager itself serves is fetched and handed to the desktop.
    std::string pdf;
    try {
        const net::Url url = net::ParseUrl(endereco);
        const net::Url gerenciador = net::ParseUrl(servidor);
        if ((url.Scheme != "http" && url.Scheme != "https") || url.Host != gerenciador.Host) return;
        const size_t limiteAnterior = http.MaxBodyBytes;
        rtl::ScopeExit restaura([&] { http.MaxBodyBytes = limiteAnterior; });
        http.MaxBodyBytes = kTamanhoMaximoDanfe;
        const net::HttpResponse arquivo = http.Get(endereco);
        if (!arquivo.Ok() || arquivo.Body.compare(0, 5, "%PDF-") != 0) return;
        pdf = arquivo.Body;
    } catch (const std::exception&) {
        // A failed download is not an error of the screen.
        return;
    }
    const std::string nome = rtl::SafeJoin(rtl::TempFolder(), chave + ".pdf");
    {
        std::ofstream f(nome, std::ios::binary | std::ios::trunc);
        f.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        if (!f) return;
    }
    AbreArquivo(nome);
}

}  // namespace korva
