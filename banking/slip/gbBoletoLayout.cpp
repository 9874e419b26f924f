// The design of the four slip layout forms: bands, boxes, captions, fonts,
// component names and the neutral logo pictures. Coordinates are design
// pixels relative to the band, converted to the report's millimetres once
// here. The variants differ from the general form in a few places, each
// decided by the form's model where the component is placed.
#include "banking/slip/gbBoleto.h"

#include <algorithm>
#include <mutex>

#include "platform/report/error.h"
#include "platform/report/render.h"

namespace gbCobranca {

namespace {

using report::Align;
using report::PxToMm;

// Dark panel behind the white bank name of a header without a logo.
const report::Color kFundoNomeBanco = report::Color::Rgb(38, 56, 84);

// Converts once from design pixels to the report's millimetres, so the coordinates passed to
// Pincel must still be pixels; a value converted beforehand would be shrunk twice.
report::Rect R(double x, double y, double w, double h) { return {PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(h)}; }

// Places the components of one band, in design pixels.
class Pincel {
public:
    // One painter serves one band for the whole of its design. The counter behind the generated
    // names lives here, so a second painter on the same band would start again at 1 and repeat
    // names.
    explicit Pincel(report::Band& b) : b_(b) {}

    // The other text helpers end here. An empty name means that nobody needs to find the label
    // later, so it gets a generated one. The returned reference lets the caller adjust what the
    // parameters do not cover, such as the vertical layout.
    report::Label& Texto(const std::string& nome, double x, double y, double w, double h, const std::string& texto,
                         double pt, bool negrito = false, Align a = Align::Left) {
        report::Label& l = b_.AddLabel(nome.empty() ? Anonimo("lbl") : nome, R(x, y, w, h), texto);
        l.font.Size = pt;
        l.font.Bold = negrito;
        l.Alignment = a;
        return l;
    }
    // The small caption of a box.
    report::Label& Legenda(const std::string& nome, double x, double y, double w, const std::string& texto) {
        return Texto(nome, x, y, w, 8, texto, 6);
    }
    // The value under a caption.
    report::Label& Valor(const std::string& nome, double x, double y, double w, Align a = Align::Left, double pt = 8,
                         bool negrito = false) {
        // The caption starts empty, because the form is only a design; the text arrives later
        // through the component's name.
        return Texto(nome, x, y, w, 12, "", pt, negrito, a);
    }
    // A box with its caption and value: the usual cell of a slip part.
    report::Label& Celula(double x, double y, double w, double h, const std::string& legenda,
                          const std::string& nomeLegenda, const std::string& nomeValor, Align a = Align::Left,
                          double pt = 8, bool negrito = false) {
        // The insets are fixed, so a cell needs about 21 pixels of height. For example, a cell at
        // 510, 83 sized 206 by 24 puts its caption at 512, 84 and its value at 512, 92, both 202
        // wide, and the value ends at 104, above the box's lower edge at 107.
        Caixa(x, y, w, h);
        Legenda(nomeLegenda, x + 2, y + 1, w - 4, legenda);
        return Valor(nomeValor, x + 2, y + 9, w - 4, a, pt, negrito);
    }
    void Caixa(double x, double y, double w, double h) {
        b_.AddShape(Anonimo("shp"), R(x, y, w, h), report::ShapeKind::Rectangle).LineWidth = 0.25;
    }
    void LinhaH(double x, double y, double w, double espessura = 0.25) {
        // A line is a shape whose box has no height; LinhaV does the same with no width.
        b_.AddShape(Anonimo("shp"), R(x, y, w, 0), report::ShapeKind::HorizontalLine).LineWidth = espessura;
    }
    void LinhaV(double x, double y, double h) {
        b_.AddShape(Anonimo("shp"), R(x, y, 0, h), report::ShapeKind::VerticalLine).LineWidth = 0.25;
    }
    report::ImageElement& Figura(const std::string& nome, double x, double y, double w, double h) {
        return b_.AddImage(nome, R(x, y, w, h));
    }
    report::Memo& Memorando(const std::string& nome, double x, double y, double w, double h, double pt) {
        report::Memo& m = b_.AddMemo(nome, R(x, y, w, h));
        m.font.Size = pt;
        return m;
    }

private:
    // Joins prefix, band name and a running number, as in shpQRSubDetail1_1. The band name keeps
    // the numbers of different bands apart, and labels and shapes share one count within a band.
    std::string Anonimo(const char* prefixo) { return std::string(prefixo) + b_.Name + "_" + std::to_string(++n_); }
    report::Band& b_;
    int n_ = 0;
};

// A neutral picture for a bank's logo place: the bank's name set in plain
// type on a light panel. The banks' own marks are not ours to print.
std::shared_ptr<const report::Image> LogoNeutro(const std::string& texto) {
    // The cache is shared by every form in the process, so each text is drawn once and the forms
    // hold the same constant picture. The lock also covers the drawing, so two threads building
    // forms cannot fill a slot at the same time.
    static std::mutex m;
    static std::map<std::string, std::shared_ptr<const report::Image>> cache;
    std::lock_guard<std::mutex> lock(m);
    // Indexing creates an empty slot for a new text. If drawing then throws, the slot stays empty
    // and the next call tries again.
    auto& slot = cache[texto];
    if (!slot) {
        // The page has the same 132 by 32 pixels as the logo place in the header, so the picture
        // fills it without distortion.
        report::Page p(report::PageSize::Custom(PxToMm(132), PxToMm(32)));
        report::RectItem& fundo = p.AddRect(R(1, 1, 130, 30), 0.3);
        fundo.fill = report::Color::Rgb(232, 236, 242);
        fundo.line = report::Color::Rgb(90, 100, 120);
        report::Font f;
        f.Size = 12;
        f.Bold = true;
        f.color = report::Color::Rgb(38, 56, 84);
        report::TextItem& t = p.AddText(R(3, 2, 126, 28), texto, f, Align::Center);
        t.valign = report::VAlign::Middle;
        slot = std::make_shared<const report::Image>(report::RenderPage(p, 288));
    }
    return slot;
}

// Logos of the general form, payer's receipt / registration / compensation /
// delivery receipt.
const std::vector<TLogoBanco> kLogosGeral = {
    {"399", {"imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03", "imgNomeBancoEntrega"}, "HSBC"},
    {"356", {"imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3", "imgNomeBancoEntregaReal"}, "Banco Real"},
    {"748", {"imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3", "imgNomeBancoEntregaSicredi"}, "Sicredi"},
    {"341", {"imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3", "imgNomeBancoEntregaItau"}, "Itaú"},
    {"653", {"imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3", "imgNomeBancoEntregaVoiter"}, "Voiter"},
    {"033", {"imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3", "imgNomeBancoEntregaSantander"}, "Santander"},
    {"246", {"imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3", "imgNomeBancoEntregaABC"}, "ABC Brasil"},
    {"756", {"imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3", "imgNomeBancoEntregaSicoob"}, "Sicoob"},
    {"707", {"imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3", ""}, "Daycoval"},
    {"224", {"imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3", ""}, "Fibra"},
    {"212", {"imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3", "imgNomeBancoEntregaOriginal"}, "Original"},
    {"643", {"imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3", "imgNomeBancoEntregaPine"}, "Pine"},
    {"329", {"imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3", "imgNomeBancoEntregaQI"}, "QI SCD"},
    {"604", {"imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3", "imgNomeBancoEntregaIndustrial"}, "Industrial"},
    {"457", {"imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33", "imgNomeBancoEntregaUY3"}, "UY3"},
    {"094", {"imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3", "imgNomeBancoEntregaFinaxis"}, "Finaxis"},
    {"274", {"imgNomeBancoBMP", "imgNomeBancoBMP2", "imgNomeBancoBMP3", "imgNomeBancoEntregaBMP"}, "BMP"},
    {"133", {"imgNomeBancoCresol", "imgNomeBancoCresol2", "imgNomeBancoCresol3", "imgNomeBancoEntregaCresol"}, "Cresol"},
    {"336", {"imgNomeBancoC6Bank", "imgNomeBancoC6Bank2", "imgNomeBancoC6Bank3", "imgNomeBancoEntregaC6Bank"}, "C6 Bank"},
    {"208", {"imgNomeBancoBTG1", "imgNomeBancoBTG2", "imgNomeBancoBTG3", "imgNomeBancoEntregaBTG"}, "BTG Pactual"},
    {"637", {"imgNomeBancoSofisa1", "imgNomeBancoSofisa2", "imgNomeBancoSofisa3", "imgNomeBancoEntregaSofisa"}, "Sofisa"},
};
// These component names also occur on the general form, where they belong to bank 399. A name
// therefore identifies a bank only together with the form's model.
const std::vector<TLogoBanco> kLogos104 = {
    {"104", {"imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3", "imgNomeBancoEntrega"}, "CAIXA"},
};
const std::vector<TLogoBanco> kLogos021 = {
    {"021", {"imgNomeBancoBanestes1", "imgNomeBancoBanestes2", "imgNomeBancoBanestes3", "imgNomeBancoEntregaBanestes"}, "Banestes"},
};
// The names are used exactly as written and do not always follow the part suffixes: the
// compensation slip's logo here ends in 03, not 3. Take them from the row instead of building
// them.
const std::vector<TLogoBanco> kLogosSemRegistro = {
    {"399", {"imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03", "imgNomeBancoEntrega"}, "HSBC"},
    {"356", {"imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3", "imgNomeBancoEntregaReal"}, "Banco Real"},
};

// Band heights per model: delivery, payer's receipt, registration, compensation.
struct TAlturas {
    // In design pixels. Alturas fills the fields by position, so their order must match its return
    // lists.
    double entrega, recibo, registro, detalhe;
};
// The heights follow from what each form prints at the foot of a part. On the 104 form the receipt
// carries an extra memo that ends at pixel 379, so the band is 390 high and its closing line falls
// at 384; the general form needs no such room and closes at 361.
TAlturas Alturas(TModeloBoleto m) {
    switch (m) {
        case TModeloBoleto::mb104: return {187, 390, 339, 380};
        case TModeloBoleto::mbSemRegistro: return {187, 388, 339, 378};
        default: return {187, 367, 339, 378};
    }
}

bool SemRegistro(TModeloBoleto m) { return m == TModeloBoleto::mbSemRegistro; }
// The earlier vocabulary of the unregistered form.
std::string Termo(TModeloBoleto m, const char* novo, const char* antigo) { return SemRegistro(m) ? antigo : novo; }

}  // namespace

std::string SufixoParte(TParteBoleto Parte) {
    switch (Parte) {
        case pbRecibo: return "";
        case pbRegistro: return "2";
        case pbCompensacao: return "3";
        case pbEntrega: return "Entrega";
    }
    // Reached only by a value outside the enumeration, which is then treated like the payer's
    // receipt.
    return "";
}

// Returns a reference to a constant table that lives as long as the program, so the rows may be
// kept by pointer.
const std::vector<TLogoBanco>& LogosDoModelo(TModeloBoleto Modelo) {
    switch (Modelo) {
        case TModeloBoleto::mb104: return kLogos104;
        case TModeloBoleto::mb021: return kLogos021;
        case TModeloBoleto::mbSemRegistro: return kLogosSemRegistro;
        default: return kLogosGeral;
    }
}

// Compares the code as text, so leading zeros count: "033" finds a row on the general form and
// "33" does not. The same bank may have a row on one form and none on another; "104" gives nullptr
// on the general form.
const TLogoBanco* LogoDoBanco(TModeloBoleto Modelo, const std::string& Banco) {
    for (const TLogoBanco& l : LogosDoModelo(Modelo))
        if (Banco == l.Banco) return &l;
    return nullptr;
}

// The model must be stored before Montar runs, since nearly every placement depends on it. The
// handlers capture this object's address, so they belong to this one form.
TBoleto::TBoleto(TModeloBoleto Modelo) : modelo_(Modelo) {
    Page = report::PageSize::A4();
    Margins = {5, 10, 10, 0};
    PrintIfEmpty = true;
    Montar();
    // Fitting has to wait until printing starts, because the value labels are still empty while
    // the form is being built.
    BeforePrint = [this](report::BandedReport&) { AjustarTextos(); };
}

void TBoleto::AjustarTextos() {
    // The form was drawn for Arial; the family the system substitutes may
    // run wider, so a one-line text that would not fit its box is set
    // narrower rather than cut.
    for (const auto& b : Bands())
        for (const auto& e : b->Elements()) {
            auto* l = dynamic_cast<report::Label*>(e.get());
            // Wrapping labels can use further lines and empty ones have nothing to measure, so
            // both keep their settings.
            if (!l || l->WordWrap || l->Caption.empty()) continue;
            report::Font f = l->font;
            // Measures at normal width, not at the scale left by an earlier run. Printing the form
            // again therefore does not narrow the text a second time.
            f.HorizontalScale = 1;
            const double largura = report::TextWidth(f, l->Caption);
            // The factor 0.98 leaves a little slack. A text 100 wide in a box of 80 gets 0.784.
            // One 200 wide would need 0.392 but stops at 0.6, so it stays readable and still runs
            // over its box. A text that fits goes back to 1, which undoes the narrowing of a
            // longer earlier value.
            l->font.HorizontalScale = largura > l->Box.w ? std::max(0.6, l->Box.w / largura * 0.98) : 1;
        }
}

TBoleto::~TBoleto() = default;

// Builds the whole form and runs once, from the constructor; a second call would add the four
// bands again. The bands come first because the parts are drawn into them and read their heights.
void TBoleto::Montar() {
    const TAlturas h = Alturas(modelo_);
    entrega_ = &AddBand(report::BandKind::Title, "QRBandComprovanteEntrega", PxToMm(h.entrega));
    recibo_ = &AddBand(report::BandKind::SubDetail, "QRSubDetail1", PxToMm(h.recibo));
    registro_ = &AddBand(report::BandKind::SubDetail, "QRFichaRegistro", PxToMm(h.registro));
    detalhe_ = &AddBand(report::BandKind::Summary, "bandDetalhe", PxToMm(h.detalhe));
    // The unregistered form gets no handler, so setting CodigoBarras there does not change the bar
    // code image when the band prints.
    if (modelo_ != TModeloBoleto::mbSemRegistro)
        detalhe_->BeforePrint = [this](report::Band& b, bool& imprime) { bandDetalheBeforePrint(b, imprime); };

    const bool sr = SemRegistro(modelo_);
    // Forms with the CIP box split it off the bank-use box in row 4.
    const bool comCip = modelo_ == TModeloBoleto::mbGeral || modelo_ == TModeloBoleto::mb021;
    // The 021 form has no txtNomeBanco labels at all, so asking for one by name raises; check with
    // Possui first.
    const bool comRotuloNome = modelo_ != TModeloBoleto::mb021;
    // The general form puts the logos under the name label; the variants
    // after it, so that a logo prints over the label.
    const bool logosDepois = modelo_ != TModeloBoleto::mbGeral;

    auto cabecalho = [&](Pincel& p, TParteBoleto parte, double top) {
        // The part serves twice in the header: as the suffix of the label names and as the index
        // into a logo row's names. The enumeration's order must therefore match the order of
        // TLogoBanco's names.
        const std::string s = SufixoParte(parte);
        auto logos = [&] {
            for (const TLogoBanco& l : LogosDoModelo(modelo_)) {
                const char* nome = l.Nomes[parte];
                // An empty name means that the bank has no logo on this part, as with 707 and 224
                // on the delivery receipt.
                if (!*nome) continue;
                // All logos of a form lie on the same rectangle and none is disabled here, so the
                // choice of the one to show has to be made before printing.
                report::ImageElement& img = p.Figura(nome, 0, top, 132, 32);
                img.Picture = LogoNeutro(l.Texto);
                // Remembers the designed picture by name, so that FiguraOriginal can still return
                // it after the image has been given another one.
                figuras_[nome] = img.Picture;
            }
        };
        if (!logosDepois) logos();
        if (comRotuloNome) {
            report::Label& nome = p.Texto("txtNomeBanco" + s, 0, top, 132, 32, "", 10, true, Align::Center);
            nome.Layout = report::VAlign::Middle;
            // The label is opaque because its white text needs the dark panel. On the general
            // form, where it is placed after the logos, it covers them for as long as it is
            // enabled.
            nome.Transparent = false;
            nome.BackColor = kFundoNomeBanco;
            nome.font.color = report::Color::White();
        }
        if (logosDepois) logos();
        // Starts at top - 1 with a height of 36 - top, so the line ends at pixel 35 for any top,
        // just above the first row of boxes at 36.
        p.LinhaV(134, top - 1, 36 - top);
        p.Texto("txtCodigoBanco" + s, 136, top + 1, 84, 30, "", 18, true, Align::Center).Layout = report::VAlign::Middle;
        p.LinhaV(222, top - 1, 36 - top);
    };

    // ---- delivery receipt
    {
        Pincel p(*entrega_);
        p.Caixa(0, 2, 716, 161);
        cabecalho(p, pbEntrega, 3);
        p.Texto("lblTituloEntrega", 225, 12, 488, 16, "Comprovante de Entrega", 10, true, Align::Right);
        p.LinhaH(0, 36, 716);
        auto cel = [&](double x, double y, double w, double hh, const std::string& legenda, const std::string& nl,
                       const std::string& nv) {
            // Uses the ordinary cell and then reduces the value to 7 points for the delivery
            // receipt's narrower columns. The pointer is returned so that a single cell can still
            // be adjusted, as the amount is below.
            report::Label& v = p.Celula(x, y, w, hh, legenda, nl, nv);
            v.font.Size = 7;
            return &v;
        };
        // The rows start at 36, 60, 84, 108 and 135, and the last one ends at 163, the lower edge
        // of the outer box. Changing one height means moving every row below it.
        cel(0, 36, 300, 24, Termo(modelo_, "Beneficiário", "Cedente"), "", "txtNomeCedenteEntrega");
        cel(300, 36, 140, 24, Termo(modelo_, "Agência/Código Beneficiário", "Agência/Código Cedente"), "",
            "txtAgenciaCodigoCedenteEntrega");
        cel(0, 60, 300, 24, Termo(modelo_, "Pagador", "Sacado"), "", "txtSacadoNomeEntrega");
        cel(300, 60, 140, 24, "Nosso Número", "", "txtNossoNumeroEntrega");
        cel(0, 84, 100, 24, "Vencimento", "", "txtDataVencimentoEntrega");
        cel(100, 84, 100, 24, "N. do Documento", "", "txtNumeroDocumentoEntrega");
        cel(200, 84, 100, 24, "Espécie Moeda", "", "txtEspecieMoedaEntrega");
        cel(300, 84, 140, 24, "Valor do Documento", "", "txtValorDocumentoEntrega")->Alignment = Align::Right;
        // Boxes to be filled in by hand, so they have a caption but no value component. Their
        // widths add up to 440, where the box of return reasons begins.
        const struct {
            double x, w;
            const char* legenda;
        } assinatura[] = {{0, 120, "Recebi(emos) o bloqueto"}, {120, 60, "Data"}, {180, 120, "Assinatura"},
                          {300, 60, "Data"}, {360, 80, "Entregador"}};
        for (const auto& a : assinatura) {
            p.Caixa(a.x, 108, a.w, 27);
            p.Legenda("", a.x + 2, 109, a.w - 4, a.legenda);
        }
        cel(0, 135, 300, 28, "Local de Pagamento", "lblLocalPagamentoEntrega", "txtLocalPagamentoEntrega");
        cel(300, 135, 140, 28, "Data Processamento", "", "txtDataProcessamentoEntrega");
        p.Caixa(440, 36, 276, 127);
        p.Legenda("", 444, 38, 268, "Motivos de não entrega(para uso da empresa entregadora)");
        const char* motivos[] = {"(  ) Mudou-se",      "(  ) Recusado",     "(  ) Desconhecido",
                                 "(  ) Ausente",       "(  ) Não Procurado", "(  ) Endereço insuficiente",
                                 "(  ) Não existe n. indicado", "(  ) Falecido", "(  ) Outros(anotar no verso)"};
        // Three columns 90 pixels apart and three rows 32 apart. Entry 4, for example, lands in
        // the middle at 536, 90. The limit of 9 must match the number of texts in the list.
        for (int i = 0; i < 9; ++i)
            p.Texto("", 446 + (i % 3) * 90, 58 + (i / 3) * 32, 88, 9, motivos[i], 6);
        p.LinhaH(0, 173, 716, 0.15);
    }

    // ---- the three slip parts
    auto parte = [&](report::Band& banda, TParteBoleto pt) {
        Pincel p(banda);
        // Added to the names below so that the same code can draw three parts whose components
        // remain distinct within the form.
        const std::string s = SufixoParte(pt);
        cabecalho(p, pt, 3);

        // Header text right of the bank-code box.
        if (pt == pbRecibo) {
            // The typeable line differs by form on this part: txtLinhaDigitavel4 on the 104 form,
            // txtLinhaDigitavel on the general and 021 forms, and none on the unregistered one.
            // Code that fills it has to take the model into account.
            if (modelo_ == TModeloBoleto::mb104) {
                p.Texto("txtLinhaDigitavel4", 224, 12, 481, 20, "", 12, true, Align::Center).Layout = report::VAlign::Middle;
                p.Texto("lblReciboSacado", 600, 1, 114, 9, "Recibo do Pagador", 6, false, Align::Right);
            } else if (sr) {
                p.Texto("lblCNR", 225, 2, 488, 12, "CNR - COBRANÇA NÃO REGISTRADA", 8, true, Align::Right);
                p.Texto("lblReciboSacado", 225, 18, 488, 14, "Recibo do Sacado", 10, true, Align::Right);
            } else {
                // This title and the typeable line below take up the same place. The line is empty
                // at first, but once it has a value the two would print over each other if both
                // were enabled. The small title above them stays clear of both.
                p.Texto("lblReciboSacado", 225, 14, 481, 16, "Recibo do Pagador", 10, true, Align::Right);
                p.Texto("lblReciboPagador", 225, 2, 481, 9, "Recibo Pagador", 6);
                p.Texto("txtLinhaDigitavel", 225, 12, 481, 20, "", 12, true, Align::Center).Layout = report::VAlign::Middle;
            }
        } else if (pt == pbRegistro) {
            p.Texto("lblFichaCaixa", 225, 14, 481, 16, "Ficha de Registro", 10, true, Align::Right);
        } else {
            p.Texto("txtLinhaDigitavel3", 225, 12, 481, 20, "", 12, true, Align::Center).Layout = report::VAlign::Middle;
        }

        // Row 1: payment place and due date.
        p.Caixa(0, 36, 510, 22);
        p.Legenda("lblLocalPagamento" + s, 2, 37, 506,
                  "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");
        p.Valor("txtLocalPagamento" + s, 2, 46, 502);
        // The 206 pixels of the right column are divided into 70 and 136 here, so the outer edge
        // stays at 716. The txtParcela components exist on this form only.
        if (sr) {
            p.Celula(510, 36, 70, 22, "Parcela", "", "txtParcela" + s, Align::Center, 9, true);
            p.Celula(580, 36, 136, 22, "Vencimento", "", "txtDataVencimento" + s, Align::Right, 9, true);
        } else {
            p.Celula(510, 36, 206, 22, "Vencimento", "", "txtDataVencimento" + s, Align::Right, 9, true);
        }

        // Row 2: payee.
        p.Caixa(0, 58, 510, 25);
        p.Legenda("lblNomeCedente" + s, 2, 63, 45, Termo(modelo_, "Beneficiário", "Cedente"));
        // The payee's box is only 25 pixels high. Where two address lines must fit under the name,
        // the name moves up from 61 to 58 and the lines follow at 69 and 75. Their names carry no
        // suffix because they occur on this one part only.
        const bool enderecoCedente = sr && pt == pbRecibo;
        p.Texto("txtNomeCedente" + s, 48, enderecoCedente ? 58 : 61, 460, 11, "", 8);
        if (enderecoCedente) {
            p.Texto("txtCedenteRuaNumeroComplementoBairro", 48, 69, 460, 7, "", 5);
            p.Texto("txtCedenteCEPEstado", 48, 75, 460, 7, "", 5);
        } else if (!sr) {
            // On the unregistered form the registration and compensation slips have no payee
            // address at all, so this name is missing there.
            p.Texto("txtEnderecoCedente" + s, 48, 74, 460, 8, "", 5);
        }
        p.Celula(510, 58, 206, 25,
                 pt == pbRecibo && !sr ? "Agência/Código Beneficiario"
                                      : Termo(modelo_, "Agência/Código Beneficiário", "Agência/Código Cedente"),
                 "", "txtAgenciaCodigoCedente" + s, Align::Right);

        // Row 3: document.
        p.Celula(0, 83, 125, 24, Termo(modelo_, "Data do Documento", "Data de Emissão"), "", "txtDataDocumento" + s,
                 Align::Center);
        // The left-hand cells of this row are 125, 104, 80, 72 and 129 wide, together 510, where
        // the right column starts. A change to one width has to be made up in its neighbours.
        p.Celula(125, 83, 104, 24, "Número do Documento", "", "txtNumeroDocumento" + s, Align::Center);
        p.Celula(229, 83, 80, 24, "Espécie Doc.", "", "txtEspecieDocumento" + s, Align::Center);
        p.Celula(309, 83, 72, 24, "Aceite", "", "txtAceite" + s, Align::Center);
        p.Celula(381, 83, 129, 24, "Data do Processamento", "", "txtDataProcessamento" + s, Align::Center);
        p.Celula(510, 83, 206, 24, "Nosso Número", "", "txtNossoNumero" + s, Align::Right);

        // Row 4: bank use, wallet, currency.
        if (comCip) {
            // 96 and 29 add up to the 125 of the undivided box, so the rest of the row is the same
            // on every form.
            p.Celula(0, 107, 96, 24, "Uso do Banco", "", "txtUsoBanco" + s, Align::Center);
            // The registration slip's name is spelled txtCip2, unlike txtCIP and txtCIP3. Code
            // that looks the component up must use the same spelling.
            p.Celula(96, 107, 29, 24, "CIP", "", pt == pbRegistro ? "txtCip2" : "txtCIP" + s, Align::Center);
        } else {
            p.Celula(0, 107, 125, 24, "Uso do Banco", "", "txtUsoBanco" + s, Align::Center);
        }
        p.Celula(125, 107, 55, 24, "Carteira", "", "txtCarteira" + s, Align::Center);
        p.Celula(180, 107, 49, 24, "Espécie", "", "txtEspecieMoeda" + s, Align::Center);
        p.Celula(229, 107, 152, 24, "Quantidade", "", "txtQuantidadeMoeda" + s, Align::Center);
        p.Celula(381, 107, 129, 24, "Valor", "", "txtValorMoeda" + s, Align::Center);
        p.Celula(510, 107, 206, 24, "(=) Valor do Documento", "", "txtValorDocumento" + s, Align::Right, 9, true);

        // Row 5: instructions, QR code and the value boxes.
        p.Caixa(0, 131, 510, 120);
        p.Legenda("lblInstrucoes" + s, 2, 132, 506,
                  sr ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)"
                     : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                       "beneficiário.)");
        // The memo runs across the full width of the box, including the area of the QR code on the
        // general form, so long instruction lines can reach into the picture.
        p.Memorando("txtInstrucoes" + s, 8, 141, 502, 105, 7);
        if (modelo_ == TModeloBoleto::mbGeral) {
            report::ImageElement& qr = p.Figura("ImgQRCode" + s, 381, 140, 123, 97);
            qr.Pixelated = true;
            // Starts disabled, so a slip without a QR code prints nothing here; whoever supplies
            // the picture must also enable it.
            qr.Enabled = false;
        }
        // The payer's receipt uses "1" here instead of its usual empty suffix, so the names are
        // txtChaveASBACE1, 2 and 3.
        if (modelo_ == TModeloBoleto::mb021)
            p.Texto("txtChaveASBACE" + std::string(pt == pbRecibo ? "1" : s), 5, 238, 504, 10, "", 6, true);
        const struct {
            const char* legenda;
            std::string nomeLegenda, nomeValor;
        } valores[] = {{"(-) Desconto/Abatimento", "", "txtValorDescontoAbatimento"},
                       {"(-) Outras Deduções", "lblOutrasDeducoes", "txtValorDescontoAbatimentoB"},
                       {"(+) Mora/Multa", "", "txtValorMoraMulta"},
                       {"(+) Outros Acréscimos", "lblOutrosAcrescimos", "txtValorMoraMultaB"},
                       {"(=) Valor Cobrado", "", "txtValorCobrado"}};
        // The five boxes fill 131 to 251, the same height as the instructions. The test for an
        // empty caption name must come before the suffix is added; otherwise three captions on the
        // registration slip would all be called "2". With i = 3 the box starts at 203 and its
        // value there is txtValorMoraMultaB2.
        for (int i = 0; i < 5; ++i)
            p.Celula(510, 131 + 24 * i, 206, 24, valores[i].legenda,
                     valores[i].nomeLegenda.empty() ? "" : valores[i].nomeLegenda + s, valores[i].nomeValor + s,
                     Align::Right);

        // Row 6: payer.
        p.Caixa(0, 251, 510, 46);
        p.Legenda("", 2, 252, 30, Termo(modelo_, "Pagador", "Sacado"));
        p.Texto("txtSacadoNome" + s, 32, 253, 476, 11, "", 8);
        p.Texto("txtSacadoRuaNumeroComplemento" + s, 32, 265, 476, 11, "", 8);
        p.Texto("txtSacadoCEPBairroCidadeEstado" + s, 32, 277, 476, 11, "", 8);
        // This box holds two caption and value pairs, one above the other; the second value ends
        // at 295, just inside the lower edge at 297.
        p.Caixa(510, 251, 206, 46);
        p.Legenda("", 512, 252, 202, Termo(modelo_, "CPF/CNPJ do Pagador", "CPF/CNPJ do Sacado"));
        p.Valor("txtSacadoCPFCGC" + s, 512, 261, 202);
        p.Legenda("", 512, 274, 202, "Código de Baixa");
        p.Valor("txtCodigoBaixa" + s, 512, 283, 202);

        // Row 7: guarantor.
        p.Caixa(0, 297, 716, 12);
        p.Legenda("lblSacadoAvalista" + s, 2, 299, 70, "Sacador / Avalista ");
        p.Texto("txtSacadoAvalistaNome" + s, 74, 299, 330, 9, "", 6, true);
        p.Texto("txtSacadoAvalistaCPFCGC" + s, 410, 299, 200, 9, "", 6, true);

        // Footer.
        const double altura = banda.Height * 96 / report::MmPerInch;
        if (pt == pbRecibo) {
            p.Legenda("", 2, 312, 500, "Recebimento através do cheque núm.                             do banco");
            p.Legenda("", 2, 321, 500, "Esta quitação só terá validade após o pagamento do cheque pelo");
            p.Legenda("", 2, 330, 500, sr ? "banco sacado." : "banco pagador.");
            // The extra box reaches down to 341, so on this form the authentication caption moves
            // from 312 to 345.
            if (sr) {
                p.Caixa(510, 311, 206, 30);
                p.Legenda("", 512, 312, 202, "Para Uso do Banco");
                p.Legenda("", 512, 345, 202, "Autenticação mecânica");
            } else {
                p.Legenda("", 512, 312, 202, "Autenticação mecânica");
            }
            if (modelo_ == TModeloBoleto::mb104) {
                // Spans 343 to 379 and is the reason for the taller receipt band of this form;
                // more lines would need a larger height in Alturas.
                report::Memo& m = p.Memorando("QRMemo1", 43, 343, 633, 36, 7);
                m.Alignment = Align::Center;
                m.Lines = "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                          "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                          "Ouvidoria: 0800 725 7474 - caixa.gov.br";
            }
        } else if (pt == pbRegistro) {
            p.Legenda("", 512, 312, 202, "Autenticação mecânica");
        } else {
            p.Texto("", 420, 311, 294, 8, "Autenticação mecânica - Ficha de Compensação", 6, false, Align::Right);
            // Created without a picture; the slip's own bar code arrives at print time or through
            // the component's name. At 96 pixels per inch the image is about 110 mm wide and 13 mm
            // high.
            report::ImageElement& barras = p.Figura("imgCodigoBarras3", 0, 316, 415, 49);
            barras.Pixelated = true;
        }
        // The line that separates a part from the next one, 6 pixels above the band's end: at 361
        // in a band of 367. The compensation slip is the last part and needs none.
        if (pt != pbCompensacao) p.LinhaH(0, altura - 6, 716, 0.15);
    };
    parte(*recibo_, pbRecibo);
    parte(*registro_, pbRegistro);
    parte(*detalhe_, pbCompensacao);
}

// The reference is not constant even though the method is, since the fillers change components
// through it. For names that exist on some models only, such as ImgQRCode, ask Possui first.
report::Element& TBoleto::Componente(const std::string& Nome) const {
    report::Element* e = FindComponent(Nome);
    if (!e) throw report::EReportError("Componente não encontrado no boleto: " + Nome);
    return *e;
}

template <class T>
static T& Como(report::Element& e, const std::string& nome) {
    // Casting the pointer gives null on a mismatch, so the error can name the component. Calling
    // Rotulo with imgCodigoBarras3, for example, raises here and not in Componente.
    T* t = dynamic_cast<T*>(&e);
    if (!t) throw report::EReportError("Componente do boleto de outro tipo: " + nome);
    return *t;
}

report::Label& TBoleto::Rotulo(const std::string& Nome) const { return Como<report::Label>(Componente(Nome), Nome); }
report::Memo& TBoleto::Memorando(const std::string& Nome) const { return Como<report::Memo>(Componente(Nome), Nome); }
report::ImageElement& TBoleto::Figura(const std::string& Nome) const {
    return Como<report::ImageElement>(Componente(Nome), Nome);
}

// Searches band by band, because a component found through the form does not tell which band it is
// on.
report::Band& TBoleto::BandaDe(const std::string& Nome) const {
    for (const auto& b : Bands())
        if (b->Find(Nome)) return *b;
    throw report::EReportError("Componente não encontrado no boleto: " + Nome);
}

std::shared_ptr<const report::Image> TBoleto::FiguraOriginal(const std::string& Nome) const {
    // Only logos are recorded, so ImgQRCode and imgCodigoBarras3 give an empty pointer, as does an
    // unknown name; unlike Componente, this does not raise.
    auto it = figuras_.find(Nome);
    return it == figuras_.end() ? nullptr : it->second;
}

// Leaves the print flag alone, so the band's printing is not decided here. With no CodigoBarras
// set, the image keeps the picture it has, which on a reused form may be the previous slip's.
void TBoleto::bandDetalheBeforePrint(report::Band&, bool&) {
    if (CodigoBarras) Figura("imgCodigoBarras3").Picture = CodigoBarras;
}

}  // namespace gbCobranca
