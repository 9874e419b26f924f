// What the DANFE and the DACTE are drawn with (impressos_internos.h), and the
// components' export operations that write them as PDF.
#include "platform/fiscal/impressos.h"

#include <memory>

#include "platform/fiscal/impressos_internos.h"
#include "platform/report/barcode.h"
#include "platform/report/image.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace fiscal {

std::string FormataChaveAcesso(const std::string& chave) {
    std::string r;
    for (size_t i = 0; i < chave.size(); i += 4) {
        if (!r.empty()) r += ' ';
        r += chave.substr(i, 4);
    }
    return r;
}

namespace impresso {

xml::Node No(xml::Node no, std::string_view caminho) {
    while (no && !caminho.empty()) {
        size_t barra = caminho.find('/');
        no = no.Child(caminho.substr(0, barra));
        caminho = barra == std::string_view::npos ? std::string_view() : caminho.substr(barra + 1);
    }
    return no;
}

std::string Texto(xml::Node no, std::string_view caminho) {
    xml::Node n = No(no, caminho);
    return n ? rtl::Trim(n.Text()) : std::string();
}

std::string Valor(const std::string& xmlDecimal, int decimais) {
    if (xmlDecimal.empty()) return "";
    double v = 0;
    if (!rtl::TryStrToFloat(xmlDecimal, v, rtl::FormatSettings::Invariant())) return xmlDecimal;
    std::string mascara = decimais > 0 ? "#,##0." + std::string(decimais, '0') : "#,##0";
    return rtl::FormatFloat(mascara, v, rtl::FormatSettings::PtBR());
}

std::string Data(const std::string& iso) {
    if (iso.size() < 10) return "";
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string Hora(const std::string& iso) { return iso.size() < 19 ? "" : iso.substr(11, 8); }

std::string Documento(const std::string& d) {
    if (d.size() == 14)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12, 2);
    if (d.size() == 11) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
    return d;
}

std::string Cep(const std::string& d) { return d.size() == 8 ? d.substr(0, 5) + "-" + d.substr(5) : d; }

std::string Telefone(const std::string& d) {
    if (d.size() == 10) return "(" + d.substr(0, 2) + ") " + d.substr(2, 4) + "-" + d.substr(6);
    if (d.size() == 11) return "(" + d.substr(0, 2) + ") " + d.substr(2, 5) + "-" + d.substr(7);
    return d;
}

Partes LeDocumento(const std::string& texto, const char* nomeDocumento, const char* nomeInf, const char* nomeProt) {
    Partes p;
    try {
        p.doc = xml::Document::Parse(texto);
    } catch (const xml::EXmlError& e) {
        throw EFiscalError(std::string("O XML do documento não pôde ser lido: ") + e.what());
    }
    xml::Node raiz = p.doc.Root();
    p.documento = raiz && raiz.Name() == nomeDocumento ? raiz : raiz.Child(nomeDocumento);
    p.inf = p.documento.Child(nomeInf);
    if (!p.inf) throw EFiscalError(std::string("O XML não contém um documento <") + nomeDocumento + ">.");
    p.infProt = No(raiz, std::string(nomeProt) + "/infProt");
    return p;
}

report::Font Rotulo() {
    report::Font f;
    f.Size = 5;
    return f;
}

report::Font Conteudo(double tamanho, bool negrito) {
    report::Font f;
    f.Size = tamanho;
    f.Bold = negrito;
    return f;
}

void Campo(report::Page& p, double x, double y, double w, double h, const std::string& rotulo,
           const std::string& valor, report::Align align, double tamanho, bool negrito) {
    p.AddRect(report::Rect{x, y, w, h}, 0.2);
    p.AddText(report::Rect{x + 0.6, y + 0.3, w - 1.2, 2.4}, rotulo, Rotulo());
    report::TextItem& t = p.AddText(report::Rect{x + 0.6, y + 2.6, w - 1.2, h - 2.8}, valor,
                                    Conteudo(tamanho, negrito), align);
    t.wordWrap = h > 8;
}

void CampoChave(report::Page& p, double x, double y, double w, double h, const std::string& chave) {
    const std::string texto = FormataChaveAcesso(chave);
    double tamanho = 8;
    while (tamanho > 5 && report::TextWidth(Conteudo(tamanho, true), texto) > w - 1.6) tamanho -= 0.25;
    Campo(p, x, y, w, h, "CHAVE DE ACESSO", texto, report::Align::Center, tamanho, true);
}

void QuadroChave(report::Page& p, double x, double y, double w, const AlturasQuadroChave& a,
                 const std::string& chave, const std::string& consulta) {
    // The bars and their quiet zones take the whole frame but for a
    // clearance from its lines.
    p.AddRect(report::Rect{x, y, w, a.barras});
    CodigoBarrasChave(p, report::Rect{x + 0.5, y + 1.5, w - 1, a.barras - 2.5}, chave);
    CampoChave(p, x, y + a.barras, w, a.chave, chave);
    const double yc = y + a.barras + a.chave;
    p.AddRect(report::Rect{x, yc, w, a.consulta});
    report::TextItem& t = p.AddText(report::Rect{x + 1, yc + 1, w - 2, a.consulta - 2}, consulta,
                                    Conteudo(a.fonteConsulta), report::Align::Center);
    t.wordWrap = true;
}

std::string Protocolo(xml::Node infProt) {
    if (!infProt) return "";
    const std::string dh = Texto(infProt, "dhRecbto");
    return Texto(infProt, "nProt") + " - " + Data(dh) + " " + Hora(dh);
}

void Secao(report::Page& p, double x, double y, const std::string& titulo) {
    p.AddText(report::Rect{x, y, 150, 3}, titulo, Conteudo(6, true));
}

void CodigoBarrasChave(report::Page& p, const report::Rect& box, const std::string& chave) {
    report::BarCode codigo = report::FitCode128(chave, box.w, box.h);
    const double x = box.x + (box.w - codigo.Width()) / 2;
    p.AddBarCode(x, box.y, std::move(codigo));
}

std::shared_ptr<const report::Image> LeLogotipo(const std::string& arquivo) {
    if (arquivo.empty()) return nullptr;
    return std::make_shared<const report::Image>(report::Image::LoadFromFile(arquivo));
}

void Logotipo(report::Page& p, const report::Rect& box, const std::shared_ptr<const report::Image>& logo) {
    if (!logo) return;
    report::ImageItem& im = p.AddImage(box, logo);
    im.keepAspect = true;
}

void MarcaHomologacao(report::Page& p, const report::Rect& box) {
    report::Font f = Conteudo(28, true);
    f.color = report::Color::Rgb(200, 200, 200);
    report::TextItem& t = p.AddText(box, "SEM VALOR FISCAL", f, report::Align::Center);
    t.valign = report::VAlign::Middle;
}

}  // namespace impresso
}  // namespace fiscal

// ---------------------------------------------------------------- the components' exports

namespace fiscal {

namespace {

void GravaPdf(const report::Document& doc, int formato, const std::string& arquivo) {
    if (formato != 1) throw EFiscalError("Formato de exportação não suportado: " + std::to_string(formato));
    if (arquivo.empty()) throw EFiscalError("O nome do arquivo PDF não foi informado.");
    try {
        report::SavePdf(doc, arquivo);
    } catch (const rtl::Exception& e) {
        throw EFiscalError("Não foi possível gravar o PDF " + arquivo + ": " + e.what());
    }
}

// The pages to the named queue through the spooler, the document's title
// as the job's name.
void ImprimeNaFila(const report::Document& doc, const std::string& impressora) {
    report::PrintOptions opcoes;
    opcoes.queue = impressora;
    opcoes.jobName = doc.Title;
    try {
        report::PrintDocument(doc, opcoes);
    } catch (const rtl::Exception& e) {
        throw EFiscalError("Não foi possível imprimir " + doc.Title +
                           (impressora.empty() ? std::string() : " na impressora " + impressora) + ": " + e.what());
    }
}

}  // namespace

void GravaDanfePdf(const std::string& xmlNFe, const std::string& arquivoPdf, const std::string& logotipo) {
    GravaPdf(MontaDanfe(xmlNFe, logotipo), 1, arquivoPdf);
}

void TspdNFe::ExportarDanfe(const std::string&, const std::string& aLoteNotas, const std::string&, int aFormato,
                            const std::string& aExportarParaArquivo, bool) {
    GravaPdf(MontaDanfe(aLoteNotas, DanfeSettings.LogotipoEmitente), aFormato, aExportarParaArquivo);
}

void TspdNFe::ImprimirDanfe(const std::string&, const std::string& aLoteNotas, const std::string& aImpressora) {
    ImprimeNaFila(MontaDanfe(aLoteNotas, DanfeSettings.LogotipoEmitente), aImpressora);
}

void TspdCTe::ExportarDACTEParaPDF(const std::string& XML, const std::string&, const std::string& FileName,
                                   int aFormataExportacao) {
    GravaPdf(MontaDacte(XML, DacteSettings.LogotipoEmitente), aFormataExportacao, FileName);
}

void TspdCTe::ImprimirDACTE(const std::string& XML, const std::string& aImpressora) {
    ImprimeNaFila(MontaDacte(XML, DacteSettings.LogotipoEmitente), aImpressora);
}

void TspdMDFe::ExportarMDFe(const std::string& XML, const std::string&, const std::string& FileName, int aFormato) {
    GravaPdf(MontaDamdfe(XML, DamdfeSettings.LogotipoEmitente), aFormato, FileName);
}

void TspdMDFe::ImprimirMDFe(const std::string& XML, const std::string& aImpressora) {
    ImprimeNaFila(MontaDamdfe(XML, DamdfeSettings.LogotipoEmitente), aImpressora);
}

void TspdNFCe::ExportarDanfce(const std::string&, const std::string& aLoteNotas,
                              const std::string& aExportarParaArquivo, int aFormato, const std::string&) {
    GravaPdf(MontaDanfce(aLoteNotas, DanfceSettings.LogotipoEmitente), aFormato, aExportarParaArquivo);
}

void TspdNFCe::ImprimirDanfce(const std::string&, const std::string& aLoteNotas, const std::string& aImpressora) {
    ImprimeNaFila(MontaDanfce(aLoteNotas, DanfceSettings.LogotipoEmitente), aImpressora);
}

}  // namespace fiscal
