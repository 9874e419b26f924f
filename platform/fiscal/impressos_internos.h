// What the DANFE and the DACTE share: reading values of the document by
// element paths, the pt-BR forms of numbers, dates, CNPJ/CPF and CEP, and
// the labelled boxes both layouts are drawn with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/report/page.h"
#include "platform/xml/xml.h"

namespace fiscal::impresso {

// The printable area of both portrait layouts, in millimetres.
constexpr double kEsq = 5, kLarg = 200, kRodape = 292;

// The text of the element at the path of local names ("enderEmit/xMun")
// under the node; "" when any step is missing.
std::string Texto(xml::Node no, std::string_view caminho);
xml::Node No(xml::Node no, std::string_view caminho);
// An XML decimal ("1234.50") in pt-BR with the decimals given; "" for "".
std::string Valor(const std::string& xmlDecimal, int decimais = 2);
// "2018-08-16T16:28:18-03:00" -> "16/08/2018" and "16:28:18"; "" when short.
std::string Data(const std::string& iso);
std::string Hora(const std::string& iso);
// 14 digits as a CNPJ, 11 as a CPF, anything else as given.
std::string Documento(const std::string& digitos);
std::string Cep(const std::string& digitos);
std::string Telefone(const std::string& digitos);

// The processed document's parts: the document element (NFe / CTe), its
// inf element and the protocol's infProt (empty Node when absent).
struct Partes {
    xml::Document doc;
    xml::Node documento, inf, infProt;
};
// Raises EFiscalError when the text is not XML or holds no such document.
Partes LeDocumento(const std::string& texto, const char* nomeDocumento, const char* nomeInf, const char* nomeProt);

// Fonts of the boxes: captions, values, bold values, titles of sections.
report::Font Rotulo();
report::Font Conteudo(double tamanho = 8, bool negrito = false);

// A framed box with its caption at the top-left and the value below.
void Campo(report::Page& p, double x, double y, double w, double h, const std::string& rotulo,
           const std::string& valor, report::Align align = report::Align::Left, double tamanho = 8,
           bool negrito = false);
// The access key's box: the key in groups of four, as large as the box allows.
void CampoChave(report::Page& p, double x, double y, double w, double h, const std::string& chave);
// The key block of both layouts, top to bottom: the bar code, the key
// and the text on where to check the document.
struct AlturasQuadroChave {
    double barras, chave, consulta, fonteConsulta;
};
void QuadroChave(report::Page& p, double x, double y, double w, const AlturasQuadroChave& alturas,
                 const std::string& chave, const std::string& consulta);
// "<nProt> - dd/mm/yyyy hh:nn:ss" of the authority's protocol; "" without one.
std::string Protocolo(xml::Node infProt);
// The caption of a section above its boxes ("DESTINATÁRIO / REMETENTE").
void Secao(report::Page& p, double x, double y, const std::string& titulo);
// The bar code of the key centred in the box (Code 128, set C), its quiet
// zones within the box: nothing else may be drawn there.
void CodigoBarrasChave(report::Page& p, const report::Rect& box, const std::string& chave);
// The issuer's logo read from its file (none without a file), once for the
// whole document: every page shows the same picture, which the PDF stores
// once. A file that cannot be read raises EReportError.
std::shared_ptr<const report::Image> LeLogotipo(const std::string& arquivo);
// The logo fitted into the box, when there is one.
void Logotipo(report::Page& p, const report::Rect& box, const std::shared_ptr<const report::Image>& logo);
// "SEM VALOR FISCAL" across the box, for documents of the homologation environment.
void MarcaHomologacao(report::Page& p, const report::Rect& box);

}  // namespace fiscal::impresso
