// The DANFE NFC-e of a consumer note, on an 80 mm roll, in the published
// divisions from top to bottom: the issuer, the document's caption (and the
// homologation or contingency notices), the items, the totals and the
// payments, where to query by key, the consumer, the number with the
// authorisation protocol, the QR code of the note's infNFeSupl, and the
// approximate taxes with the additional information. The page is as long as
// its content.
#include <algorithm>
#include <vector>

#include "platform/fiscal/impressos.h"
#include "platform/fiscal/impressos_internos.h"
#include "platform/report/qrcode.h"
#include "platform/report/render.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace fiscal {

using namespace impresso;
using report::Align;
using report::Page;
using report::Rect;

namespace {

// The usable width is 80 - 2 * 3 = 74 mm. The item columns and the centred pictures are measured
// against it.
constexpr double kDanfceLargura = 80, kDanfceMargem = 3, kDanfceUtil = kDanfceLargura - 2 * kDanfceMargem;

// The forms of payment of the layout (tPag).
struct danfce_FormaPagamento {
    const char* codigo;
    const char* nome;
};
// The codes are compared as text, so the leading zero counts: "01" is found, "1" is not.
constexpr danfce_FormaPagamento kDanfceFormas[] = {
    {"01", "Dinheiro"},           {"02", "Cheque"},
    {"03", "Cartão de Crédito"},  {"04", "Cartão de Débito"},
    {"05", "Crédito Loja"},       {"10", "Vale Alimentação"},
    {"11", "Vale Refeição"},      {"12", "Vale Presente"},
    {"13", "Vale Combustível"},   {"15", "Boleto Bancário"},
    {"16", "Depósito Bancário"},  {"17", "Pagamento Instantâneo (PIX)"},
    {"18", "Transferência bancária, Carteira Digital"},
    {"19", "Programa de fidelidade, Cashback, Crédito Virtual"},
    {"90", "Sem pagamento"},      {"99", "Outros"},
};

// A code outside the table is printed as it stands, so a payment never loses its line: "17" gives
// the PIX name, while "20" gives "20".
std::string danfce_Forma(const std::string& codigo) {
    for (const danfce_FormaPagamento& f : kDanfceFormas)
        if (codigo == f.codigo) return f.nome;
    return codigo;
}

// Decides whether an optional amount deserves a line. An empty or unreadable text fails the
// conversion and counts as not positive, as does "0.00"; "1.50" passes. The invariant settings are
// needed because the XML writes decimals with a point.
bool danfce_Positivo(const std::string& xmlDecimal) {
    double v = 0;
    return rtl::TryStrToFloat(xmlDecimal, v, rtl::FormatSettings::Invariant()) && v > 0;
}

// The length of the roll is known only after the last block, so the blocks are drawn on pg_, a
// scratch page 2000 mm long, and y_ is the cursor they share. Monta then moves the finished items
// to a page of the right length.
class Danfce {
public:
    Danfce(const std::string& xml, const std::string& logo)
        : p_(LeDocumento(xml, "NFe", "infNFe", "protNFe")),
          logo_(LeLogotipo(logo)),
          pg_(report::PageSize::Custom(kDanfceLargura, 2000)) {
        inf_ = p_.inf;
        ide_ = inf_.Child("ide");
        chave_ = inf_.Attribute("Id");
        if (chave_.rfind("NFe", 0) == 0) chave_ = chave_.substr(3);
    }

    report::Document Monta() {
        // The order of these calls is the order on paper, since each block starts where y_ was
        // left. Emitente has to be first because it sets y_ to the top margin.
        Emitente();
        Titulo();
        Itens();
        Totais();
        Consulta();
        Consumidor();
        Identificacao();
        QrCode();
        Tributos();
        report::Document doc;
        doc.Title = "DANFCE " + chave_;
        // The page ends 5 mm below the last block: content down to 190 mm gives a page of 195. The
        // items keep their coordinates, since both pages have the same width and are measured from
        // the top.
        Page& pg = doc.AddPage(report::PageSize::Custom(kDanfceLargura, y_ + 5));
        pg.Items() = std::move(pg_.Items());
        return doc;
    }

private:
    // One line (or a wrapped paragraph) across the roll; returns its height.
    double Linha(const std::string& texto, double tamanho = 7, bool negrito = false, Align a = Align::Center) {
        const report::Font f = Conteudo(tamanho, negrito);
        // The line height is the font size in millimetres plus a quarter: 7 pt is about 2.47 mm,
        // which gives lines of about 3.09 mm.
        const double altura = report::PtToMm(tamanho) * 1.25;
        const double largura = report::TextWidth(f, texto);
        // The number of lines is estimated from the unwrapped width, with 1 mm kept in reserve. A
        // text 150 mm wide gives 150 / 73 = 2.05, cut to 2, plus 1, so 3 lines. A text of exactly
        // 73 mm counts as 2.
        const int linhas = std::max(1, static_cast<int>(largura / (kDanfceUtil - 1)) + 1);
        // The box is 0.5 mm taller than the step y_ takes below, so it reaches slightly into the
        // next line's space without moving it.
        report::TextItem& t = pg_.AddText(Rect{kDanfceMargem, y_, kDanfceUtil, altura * linhas + 0.5}, texto, f, a);
        t.wordWrap = true;
        y_ += altura * linhas;
        return altura * linhas;
    }
    // A caption at the left and its value at the right on one line.
    void Par(const std::string& rotulo, const std::string& valor, bool negrito = false) {
        const report::Font f = Conteudo(7, negrito);
        const double altura = report::PtToMm(7) * 1.25;
        // The caption may use the left 70% and the value the right half, so the boxes share the
        // stretch from 37 to 51.8 mm. That lets a long caption stand beside a short amount; the
        // two together have to fit in the 74 mm.
        pg_.AddText(Rect{kDanfceMargem, y_, kDanfceUtil * 0.7, altura}, rotulo, f);
        pg_.AddText(Rect{kDanfceMargem + kDanfceUtil * 0.5, y_, kDanfceUtil * 0.5, altura}, valor, f, Align::Right);
        y_ += altura;
    }
    void Traco() {
        y_ += 0.8;
        pg_.AddLine(kDanfceMargem, y_, kDanfceLargura - kDanfceMargem, y_, 0.2);
        y_ += 1.2;
    }

    void Emitente() {
        xml::Node emit = inf_.Child("emit"), end = emit.Child("enderEmit");
        y_ = 3;
        if (logo_) {
            // Centred on the roll: 3 + 37 - 10 = 30, so the logo spans 30 to 50 mm. Without a logo
            // y_ does not move and the name starts at the top.
            Logotipo(pg_, Rect{kDanfceMargem + kDanfceUtil / 2 - 10, y_, 20, 14}, logo_);
            y_ += 15;
        }
        Linha(Texto(emit, "xNome"), 8, true);
        Linha("CNPJ: " + Documento(Texto(emit, "CNPJ")) + "  IE: " + Texto(emit, "IE"), 6.5);
        Linha(Texto(end, "xLgr") + ", " + Texto(end, "nro") + ", " + Texto(end, "xBairro") + ", " +
                  Texto(end, "xMun") + " - " + Texto(end, "UF"),
              6.5);
        Traco();
    }

    void Titulo() {
        Linha("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", 7, true);
        // tpEmis 9 is the offline contingency of the NFC-e: the note is handed over before it is
        // authorised, which the second line tells the consumer.
        if (Texto(ide_, "tpEmis") == "9") {
            Linha("EMITIDA EM CONTINGÊNCIA", 8, true);
            Linha("Pendente de autorização", 7);
        }
        if (Texto(ide_, "tpAmb") == "2") Linha("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", 7, true);
        Traco();
    }

    void Itens() {
        const report::Font cab = Conteudo(6, true), f = Conteudo(6);
        const double h = report::PtToMm(6) * 1.3;
        struct Col {
            const char* titulo;
            double x, w;
            Align a;
        };
        // x counts from the left margin. The last column ends at 62.5 + 11.5 = 74, the usable
        // width, so a wider column has to take its space from another.
        const Col cols[] = {{"Código", 0, 12, Align::Left},   {"Descrição", 12, 24, Align::Left},
                            {"Qtde", 36, 9, Align::Right},    {"UN", 45.5, 6, Align::Center},
                            {"Vl Unit", 51.5, 11, Align::Right}, {"Vl Total", 62.5, 11.5, Align::Right}};
        for (const Col& c : cols) pg_.AddText(Rect{kDanfceMargem + c.x, y_, c.w, h}, c.titulo, cab, c.a);
        y_ += h;
        for (xml::Node det : inf_.Children("det")) {
            xml::Node prod = det.Child("prod");
            // The description wraps in its column; the row is as tall as it.
            const double largura = report::TextWidth(f, Texto(prod, "xProd"));
            // The same estimate as in Linha, for the 23.5 mm of the description column: a name 50
            // mm wide gives 2 + 1 = 3 lines.
            const int linhas = std::max(1, static_cast<int>(largura / (cols[1].w - 0.5)) + 1);
            // The cells must stay in the order of cols, because the loop below pairs them by
            // index.
            const std::string celulas[] = {Texto(prod, "cProd"), Texto(prod, "xProd"),
                                           Valor(Texto(prod, "qCom"), 3), Texto(prod, "uCom"),
                                           Valor(Texto(prod, "vUnCom")), Valor(Texto(prod, "vProd"))};
            for (size_t i = 0; i < std::size(cols); ++i) {
                report::TextItem& t = pg_.AddText(
                    Rect{kDanfceMargem + cols[i].x, y_, cols[i].w, h * (i == 1 ? linhas : 1) + 0.3}, celulas[i], f,
                    cols[i].a);
                // Only the description (column 1) wraps; the other cells have a box one line high.
                t.wordWrap = i == 1;
            }
            y_ += h * linhas;
        }
        Traco();
    }

    void Totais() {
        xml::Node tot = No(inf_, "total/ICMSTot");
        // Counts the item lines, not the units: one line with a quantity of 3 counts as 1.
        Par("Qtde. total de itens", std::to_string(inf_.Children("det").size()));
        Par("Valor total R$", Valor(Texto(tot, "vProd")));
        if (danfce_Positivo(Texto(tot, "vDesc"))) Par("Desconto R$", Valor(Texto(tot, "vDesc")));
        // Freight, insurance and other expenses are printed as one figure. A field that is missing
        // or cannot be read adds nothing: 10.00, none and 2.50 make 12.50, shown as "12,50".
        const double outros = [&] {
            double soma = 0;
            for (const char* campo : {"vFrete", "vSeg", "vOutro"}) {
                double v = 0;
                if (rtl::TryStrToFloat(Texto(tot, campo), v, rtl::FormatSettings::Invariant())) soma += v;
            }
            return soma;
        }();
        if (outros > 0) Par("Acréscimos R$", rtl::FormatFloat("#,##0.00", outros, rtl::FormatSettings::PtBR()));
        Par("Valor a Pagar R$", Valor(Texto(tot, "vNF")), true);
        Par("FORMA PAGAMENTO", "VALOR PAGO R$", true);
        xml::Node pag = inf_.Child("pag");
        // A note paid in several ways gets one line for each detPag, with the amount paid in that
        // form.
        for (xml::Node det : pag.Children("detPag")) Par(danfce_Forma(Texto(det, "tPag")), Valor(Texto(det, "vPag")));
        if (danfce_Positivo(Texto(pag, "vTroco"))) Par("Troco R$", Valor(Texto(pag, "vTroco")));
        Traco();
    }

    // The address comes from the note itself; when it has none, only the key is printed under the
    // caption.
    void Consulta() {
        Linha("Consulte pela Chave de Acesso em", 7, true);
        const std::string url = Texto(p_.documento, "infNFeSupl/urlChave");
        if (!url.empty()) Linha(url, 6.5);
        Linha(FormataChaveAcesso(chave_), 7);
        Traco();
    }

    void Consumidor() {
        xml::Node dest = inf_.Child("dest");
        std::string doc = Texto(dest, "CNPJ");
        std::string rotulo = "CNPJ";
        if (doc.empty()) {
            doc = Texto(dest, "CPF");
            rotulo = "CPF";
        }
        // The foreign id is tried only after CNPJ and CPF. When it is missing too, doc stays empty
        // and the label "CPF" left from above is not printed.
        if (doc.empty() && !Texto(dest, "idEstrangeiro").empty()) {
            doc = Texto(dest, "idEstrangeiro");
            rotulo = "Id. Estrangeiro";
        }
        if (doc.empty()) {
            Linha("CONSUMIDOR NÃO IDENTIFICADO", 7, true);
        } else {
            Linha("CONSUMIDOR - " + rotulo + " " + Documento(doc), 7, true);
            if (!Texto(dest, "xNome").empty()) Linha(Texto(dest, "xNome"), 7);
            xml::Node end = dest.Child("enderDest");
            if (end)
                Linha(Texto(end, "xLgr") + ", " + Texto(end, "nro") + ", " + Texto(end, "xBairro") + ", " +
                          Texto(end, "xMun") + " - " + Texto(end, "UF"),
                      6.5);
        }
        Traco();
    }

    void Identificacao() {
        const std::string dh = Texto(ide_, "dhEmi");
        // The mask pads to nine digits in groups of three: 1234 becomes "000.001.234". A missing
        // number prints as zeros.
        const std::string numero = rtl::FormatFloat("000,000,000", rtl::StrToFloatDef(Texto(ide_, "nNF"), 0),
                                                    rtl::FormatSettings::PtBR());
        Linha("NFC-e nº " + numero + "  Série " + Texto(ide_, "serie") + "  " + Data(dh) + " " + Hora(dh), 7, true);
        // A note without a protocol, such as one issued in contingency, leaves out both lines.
        if (p_.infProt) {
            Linha("Protocolo de autorização: " + Texto(p_.infProt, "nProt"), 7);
            const std::string dr = Texto(p_.infProt, "dhRecbto");
            Linha("Data de autorização: " + Data(dr) + " " + Hora(dr), 7);
        }
    }

    void QrCode() {
        const std::string qr = Texto(p_.documento, "infNFeSupl/qrCode");
        // Leaves before y_ moves, so a note without a QR code has no gap here.
        if (qr.empty()) return;
        // Its four modules of quiet zone (the QR code's own) inside the box.
        y_ += 1;
        // Centred: 3 + (74 - 36) / 2 = 22, so the code spans 22 to 58 mm. The cursor then moves
        // 37, its height and 1 mm.
        pg_.AddQr(Rect{kDanfceMargem + (kDanfceUtil - 36) / 2, y_, 36, 36}, report::MakeQr(qr));
        y_ += 37;
    }

    void Tributos() {
        const std::string trib = Texto(inf_, "total/ICMSTot/vTotTrib");
        Traco();
        // The three texts are independent, and one that is empty takes no line.
        if (!trib.empty())
            Linha("Tributos Totais Incidentes (Lei Federal 12.741/2012) R$ " + Valor(trib), 6.5);
        const std::string cpl = Texto(inf_, "infAdic/infCpl");
        if (!cpl.empty()) Linha(cpl, 6.5);
        const std::string fisco = Texto(inf_, "infAdic/infAdFisco");
        if (!fisco.empty()) Linha(fisco, 6.5);
    }

    Partes p_;
    std::shared_ptr<const report::Image> logo_;
    Page pg_;
    // The top of the next free line, in millimetres. Whoever draws on pg_ must advance it by the
    // height used, or the next block prints over it.
    double y_ = 0;
    xml::Node inf_, ide_;
    std::string chave_;
};

}  // namespace

// Unlike QrCodeMDFe this builds no address of its own: a note without infNFeSupl/qrCode gives an
// empty string.
std::string QrCodeNFCe(const std::string& xml) {
    Partes p = LeDocumento(xml, "NFe", "infNFe", "protNFe");
    return Texto(p.documento, "infNFeSupl/qrCode");
}

report::Document MontaDanfce(const std::string& xml, const std::string& logotipo) {
    return Danfce(xml, logotipo).Monta();
}

}  // namespace fiscal
