// The dot-matrix text report. Pages keep the writes as segments, in order,
// so each output (text grid, ESC/P, monospace PDF) is computed from the same
// record; later writes over the same cells win in the text grid, as the
// last strike wins on paper.
#include "platform/report/dotmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "platform/report/file_util.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/rtl/strings.h"

namespace report {

namespace {

std::mutex g_handlers;
std::function<bool(TRDprint&)> g_setup;
std::function<void(TRDprint&)> g_preview;

// A byte that is not valid UTF-8 prints as "?".
std::u32string Decode(const std::string& s) {
    std::u32string out;
    char32_t cp;
    for (size_t i = 0; i < s.size();) out += rtl::DecodeUtf8(s, i, cp) ? cp : U'?';
    return out;
}

// The plain letter of an accented Latin-1 letter; other characters as they are.
char32_t Plain(char32_t c) {
    static const char32_t* const from = U"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñÝýÿ";
    static const char* const to = "AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyy";
    for (int i = 0; from[i]; ++i)
        if (from[i] == c) return static_cast<unsigned char>(to[i]);
    if (c == U'º') return U'o';
    if (c == U'ª') return U'a';
    return c;
}

double PitchOf(TFonteTamanho f) {
    switch (f) {
        case S05cpp: return 5;
        case S10cpp: return 10;
        case S12cpp: return 12;
        case S15cpp: return 15;
        case S17cpp: return 17.14;
        case S20cpp: return 20;
    }
    return 10;
}

// Pitch of a segment: the condensed attribute when given, else the default.
double SegmentPitch(const TFontes& f, double defaultCpi) {
    double cpi = defaultCpi;
    if (f.Has(comp12)) cpi = 12;
    if (f.Has(comp15)) cpi = 15;
    if (f.Has(comp17)) cpi = 17.14;
    if (f.Has(comp20)) cpi = 20;
    if (f.Has(expandido)) cpi /= 2;
    return cpi;
}

// Text of a segment as it reaches paper: accents dropped when asked, cut
// where it would pass the last column at its own pitch.
std::u32string PhysicalText(const TRDprint::Segment& s, double defaultCpi, int columns, bool accents) {
    std::u32string t = Decode(s.text);
    if (!accents)
        for (char32_t& c : t) c = Plain(c);
    double room = (columns - s.column + 1) / defaultCpi;  // inches
    size_t fit = static_cast<size_t>(std::floor(room * SegmentPitch(s.fontes, defaultCpi) + 1e-6));
    if (t.size() > fit) t.resize(fit);
    return t;
}

std::string ToCp850(const std::u32string& text) {
    std::string utf8;
    for (char32_t c : text) rtl::AppendUtf8(utf8, c);
    std::string out;
    if (!ConvertReplacing(utf8, "CP850", out))
        for (char32_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

void TRDprint::SetSetupHandler(std::function<bool(TRDprint&)> handler) {
    std::lock_guard lock(g_handlers);
    g_setup = std::move(handler);
}

void TRDprint::SetPreviewHandler(std::function<void(TRDprint&)> handler) {
    std::lock_guard lock(g_handlers);
    g_preview = std::move(handler);
}

double TRDprint::Cpi() const { return PitchOf(FonteTamanhoPadrao); }

void TRDprint::Abrir() {
    if (open_) throw EReportError("O relatório já está aberto");
    if (TamanhoQteColunas < 1 || TamanhoQteLinhas < 1) throw EReportError("Tamanho de página inválido");
    cols_ = TamanhoQteColunas;
    lines_ = TamanhoQteLinhas;
    pages_.assign(1, Pagina{});
    open_ = true;
    cancelled_ = false;
}

void TRDprint::Imp(int linha, int coluna, const std::string& texto) { Write(linha, coluna, texto, TFontes{}); }

void TRDprint::ImpF(int linha, int coluna, const std::string& texto, TFontes fontes) {
    Write(linha, coluna, texto, fontes);
}

void TRDprint::Write(int linha, int coluna, const std::string& texto, TFontes fontes) {
    if (!open_) throw EReportError("O relatório não está aberto");
    if (texto.empty()) return;
    if (linha < 1 || linha > 999 || coluna < 1 || coluna > cols_) {
        if (OnErro)
            OnErro(*this, "Posição fora da página: linha " + std::to_string(linha) + ", coluna " +
                              std::to_string(coluna));
        return;
    }
    if (cancelled_) return;
    pages_.back().segments.push_back(Segment{linha, coluna, texto, fontes});
}

void TRDprint::Novapagina() {
    if (!open_) throw EReportError("O relatório não está aberto");
    if (!cancelled_) pages_.emplace_back();
}

bool TRDprint::Setup() {
    std::function<bool(TRDprint&)> handler = OnSetup;
    if (!handler) {
        std::lock_guard lock(g_handlers);
        handler = g_setup;
    }
    bool ok = handler ? handler(*this) : true;
    if (!ok && open_) {
        cancelled_ = true;
        pages_.clear();
    }
    return ok;
}

void TRDprint::Abortar() {
    open_ = false;
    cancelled_ = false;
    pages_.clear();
}

void TRDprint::Fechar() {
    if (!open_) throw EReportError("O relatório não está aberto");
    open_ = false;
    // The last Novapagina of a layout leaves an empty page behind: no blank form.
    while (!pages_.empty() && pages_.back().segments.empty()) pages_.pop_back();
    if (cancelled_ || pages_.empty()) return;
    if (OpcoesPreview.Preview) {
        std::function<void(TRDprint&)> handler = OnPreview;
        if (!handler) {
            std::lock_guard lock(g_handlers);
            handler = g_preview;
        }
        if (handler) handler(*this);
        return;
    }
    if (OnImprimir)
        OnImprimir(*this);
    else
        Print();
}

void TRDprint::Print() {
    std::string bytes = EscP();
    if (!UsaGerenciadorImpr && !Porta.empty()) {
        FILE* f = std::fopen(Porta.c_str(), "wb");
        if (!f) throw EReportError("Não foi possível abrir a porta da impressora \"" + Porta + "\"");
        bool ok = true;
        for (int i = 0; i < std::max(1, Copias); ++i) ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fclose(f) == 0 && ok;
        if (!ok) throw EReportError("Erro ao enviar o relatório para \"" + Porta + "\"");
        return;
    }
    PrintOptions opt;
    opt.queue = Impressora;
    opt.copies = std::max(1, Copias);
    opt.raw = true;
    opt.jobName = TitulodoRelatorio;
    PrintBytes(bytes, opt);
}

int TRDprint::LastLine(const Pagina& p) const {
    int last = lines_;
    for (const Segment& s : p.segments) last = std::max(last, s.line);
    return last;
}

std::string TRDprint::PageText(int index) const {
    const Pagina& p = pages_.at(static_cast<size_t>(index));
    int last = LastLine(p);
    std::vector<std::u32string> grid(static_cast<size_t>(last), std::u32string(static_cast<size_t>(cols_), U' '));
    for (const Segment& s : p.segments) {
        std::u32string t = Decode(s.text);
        if (!Acentuacao)
            for (char32_t& c : t) c = Plain(c);
        int step = s.fontes.Has(expandido) ? 2 : 1;
        std::u32string& row = grid[static_cast<size_t>(s.line - 1)];
        int col = s.column - 1;
        for (char32_t c : t) {
            if (col + step > cols_) break;  // an expanded character needs both its cells
            // As on paper and in the PDF, a space prints nothing: it never
            // blanks what an earlier text put in its cell.
            if (c != U' ') row[static_cast<size_t>(col)] = c;
            col += step;
        }
    }
    std::string out;
    for (std::u32string& row : grid) {
        size_t end = row.find_last_not_of(U' ');
        row.resize(end == std::u32string::npos ? 0 : end + 1);
        for (char32_t c : row) rtl::AppendUtf8(out, c);
        out += '\n';
    }
    return out;
}

std::string TRDprint::Text() const {
    std::string out;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (i) out += '\f';
        out += PageText(static_cast<int>(i));
    }
    return out;
}

std::string TRDprint::EscP() const {
    const std::string ESC = "\x1b";
    const double cpi = Cpi();
    auto pitch = [&](double p) -> std::string {
        // Condensed (SI) halves nothing by itself here: 17 is 10 condensed,
        // 20 is 12 condensed; 5 is 10 in double width.
        if (p < 7) return ESC + "P" + "\x12" + ESC + "W1";
        if (p < 11) return ESC + "P" + "\x12";
        if (p < 13.5) return ESC + "M" + "\x12";
        if (p < 16) return ESC + "g" + "\x12";
        if (p < 18.5) return ESC + "P" + "\x0f";
        return ESC + "M" + "\x0f";
    };
    std::string out = ESC + "@";                         // reset
    out += TamanhoQteLPP == Oito ? ESC + "0" : ESC + "2";  // 1/8 or 1/6 inch line feed
    out += ESC + "C" + static_cast<char>(std::clamp(lines_, 1, 127));  // form length in lines
    out += ESC + "(t" + std::string("\x03\x00\x01\x03\x00", 5) + ESC + "t" + '\x01';  // table 1 = PC850
    for (const Pagina& p : pages_) {
        int last = 0;
        for (const Segment& s : p.segments) last = std::max(last, s.line);
        for (int line = 1; line <= last; ++line) {
            std::vector<const Segment*> segs;
            for (const Segment& s : p.segments)
                if (s.line == line) segs.push_back(&s);
            std::stable_sort(segs.begin(), segs.end(),
                             [](const Segment* a, const Segment* b) { return a->column < b->column; });
            for (const Segment* s : segs) {
                std::u32string t = PhysicalText(*s, cpi, cols_, Acentuacao);
                if (t.empty()) continue;
                int pos = static_cast<int>(std::lround((s->column - 1) * 60.0 / cpi));  // 1/60 inch
                out += ESC + "$" + static_cast<char>(pos & 0xFF) + static_cast<char>((pos >> 8) & 0xFF);
                double segPitch = SegmentPitch(s->fontes, cpi) * (s->fontes.Has(expandido) ? 2 : 1);
                out += pitch(segPitch);
                if (s->fontes.Has(expandido)) out += ESC + "W1";
                if (s->fontes.Has(negrito)) out += ESC + "E";
                if (s->fontes.Has(italico)) out += ESC + "4";
                if (s->fontes.Has(sublinhado)) out += ESC + "-1";
                out += ToCp850(t);
                if (s->fontes.Has(sublinhado)) out += ESC + "-0";
                if (s->fontes.Has(italico)) out += ESC + "5";
                if (s->fontes.Has(negrito)) out += ESC + "F";
                out += ESC + "W0";
            }
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

Document TRDprint::ToDocument() const {
    Document doc;
    doc.Title = TitulodoRelatorio;
    const double cpi = Cpi(), lpi = Lpi();
    const double cellH = MmPerInch / lpi;
    Font base;
    base.Name = "DejaVu Sans Mono";
    base.Size = 72.0 / lpi * 0.8;
    const double advance = TextWidth(base, "M");
    for (const Pagina& p : pages_) {
        int last = LastLine(p);
        Page& page = doc.AddPage(PageSize::Custom(cols_ / cpi * MmPerInch, last * cellH));
        for (const Segment& s : p.segments) {
            std::u32string t = PhysicalText(s, cpi, cols_, Acentuacao);
            if (t.empty()) continue;
            std::string text;
            for (char32_t c : t) rtl::AppendUtf8(text, c);
            double segCpi = SegmentPitch(s.fontes, cpi);
            Font f = base;
            f.Bold = s.fontes.Has(negrito);
            f.Italic = s.fontes.Has(italico);
            f.Underline = s.fontes.Has(sublinhado);
            f.HorizontalScale = (MmPerInch / segCpi) / advance;
            TextItem& item = page.AddText(Rect{(s.column - 1) / cpi * MmPerInch, (s.line - 1) * cellH,
                                               t.size() * MmPerInch / segCpi + 0.01, cellH},
                                          text, f);
            item.clip = false;
            item.valign = VAlign::Middle;
        }
    }
    return doc;
}

void TRDprint::SavePdf(const std::string& path) const { report::SavePdf(ToDocument(), path); }

void TRDprint::SaveText(const std::string& path) const { WriteFileAtomic(path, Text()); }

}  // namespace report
