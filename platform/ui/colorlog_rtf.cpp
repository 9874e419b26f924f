// The coloured log as rich text. The point-of-sale operations keep a
// coupon's log in the database the way the original system's rich edit
// saved it, so a log stored there reads back with its colours and a log
// written here reads there: RTF 1, Windows-1252, a colour table, bold, one
// paragraph a line. Only what such a log uses is read; every other
// destination (fonts, style sheet, pictures, "\*" groups) is skipped.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"
#include "platform/ui/colorlog_rtf.h"

namespace ui {

namespace {

bool CorSistemaRtf(TColor c) { return (static_cast<uint32_t>(c) & 0x80000000u) != 0 || c == clNone || c == clDefault; }

void EscreveTextoRtf(std::string& out, const std::string& texto) {
    size_t i = 0;
    char32_t cp = 0;
    while (i < texto.size()) {
        const size_t antes = i;
        if (!rtl::DecodeUtf8(texto, i, cp)) {
            cp = static_cast<unsigned char>(texto[antes]);
            i = antes + 1;
        }
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp == '\r' || cp == '\n') {
            out += ' ';
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0xA0 && cp <= 0xFF) {
            // Latin-1 and Windows-1252 agree on this range.
            static const char* hex = "0123456789abcdef";
            out += "\\'";
            out += hex[(cp >> 4) & 0xF];
            out += hex[cp & 0xF];
        } else {
            // Anything else as a Unicode character with "?" for older readers.
            const int16_t u = static_cast<int16_t>(cp > 0xFFFF ? 0x3F : cp);
            out += "\\u" + std::to_string(u) + "?";
        }
    }
}

int HexRtf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The state a group carries.
struct EstadoRtf {
    int cor = 0;
    bool negrito = false;
    bool ignora = false;     // a skipped destination
    bool tabelaCor = false;  // inside \colortbl
    int uc = 1;              // characters that stand in for a \u
};

class LeitorRtf {
public:
    explicit LeitorRtf(const std::string& t) : t_(t) {}

    std::vector<ColorLog::Line> Le() {
        std::vector<EstadoRtf> pilha{EstadoRtf{}};
        while (p_ < t_.size()) {
            const char c = t_[p_];
            EstadoRtf& e = pilha.back();
            if (c == '{') {
                ++p_;
                EstadoRtf novo = e;
                novo.tabelaCor = false;
                pilha.push_back(novo);
                continue;
            }
            if (c == '}') {
                ++p_;
                if (pilha.back().tabelaCor) FechaEntradaCor();
                if (pilha.size() > 1) pilha.pop_back();
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++p_;
                continue;
            }
            if (c == '\\') {
                PalavraControle(pilha);
                continue;
            }
            ++p_;
            if (e.tabelaCor) {
                if (c == ';') FechaEntradaCor();
                continue;
            }
            if (e.ignora) continue;
            Caractere(e, static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : rtl::Cp1252ToUtf8(std::string(1, c)));
        }
        if (!linha_.Text.empty() || temLinha_) Fecha();
        return linhas_;
    }

private:
    void Caractere(const EstadoRtf& e, const std::string& texto) {
        if (pular_ > 0) {
            --pular_;
            return;
        }
        if (!temLinha_) {
            linha_.Color = CorIndice(e.cor);
            linha_.Style = e.negrito ? fsBold : 0;
            temLinha_ = true;
        }
        linha_.Text += texto;
    }

    TColor CorIndice(int i) const {
        if (i <= 0 || i >= static_cast<int>(cores_.size())) return clWindowText;
        return cores_[i];
    }

    void FechaEntradaCor() {
        if (!corAberta_) {
            cores_.push_back(clWindowText);  // the automatic colour
        } else {
            cores_.push_back(static_cast<TColor>((vermelho_ & 0xFF) | ((verde_ & 0xFF) << 8) | ((azul_ & 0xFF) << 16)));
        }
        corAberta_ = false;
        vermelho_ = verde_ = azul_ = 0;
    }

    void Fecha() {
        linhas_.push_back(linha_);
        linha_ = ColorLog::Line{};
        temLinha_ = false;
    }

    void PalavraControle(std::vector<EstadoRtf>& pilha) {
        EstadoRtf& e = pilha.back();
        ++p_;  // the backslash
        if (p_ >= t_.size()) return;
        const char c = t_[p_];
        if (c == '\'') {
            int h1 = p_ + 1 < t_.size() ? HexRtf(t_[p_ + 1]) : -1;
            int h2 = p_ + 2 < t_.size() ? HexRtf(t_[p_ + 2]) : -1;
            p_ += 3;
            if (h1 < 0 || h2 < 0 || e.ignora || e.tabelaCor) return;
            const std::string byte(1, static_cast<char>(h1 * 16 + h2));
            Caractere(e, rtl::Cp1252ToUtf8(byte));
            return;
        }
        if (c == '\\' || c == '{' || c == '}') {
            ++p_;
            if (!e.ignora && !e.tabelaCor) Caractere(e, std::string(1, c));
            return;
        }
        if (c == '*') {
            ++p_;
            e.ignora = true;
            return;
        }
        if (c == '~') {
            ++p_;
            if (!e.ignora && !e.tabelaCor) Caractere(e, "\xC2\xA0");
            return;
        }
        if (c == '\r' || c == '\n') {  // "\" at a line end is a paragraph
            ++p_;
            if (!e.ignora && !e.tabelaCor) Fecha();
            return;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++p_;  // \- \_ \| and the like
            return;
        }
        std::string palavra;
        while (p_ < t_.size() && std::isalpha(static_cast<unsigned char>(t_[p_]))) palavra += t_[p_++];
        bool temParametro = false;
        long parametro = 0;
        bool negativo = false;
        if (p_ < t_.size() && t_[p_] == '-') {
            negativo = true;
            ++p_;
        }
        while (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]))) {
            parametro = parametro * 10 + (t_[p_++] - '0');
            temParametro = true;
        }
        if (negativo) parametro = -parametro;
        if (p_ < t_.size() && t_[p_] == ' ') ++p_;

        if (palavra == "fonttbl" || palavra == "stylesheet" || palavra == "info" || palavra == "pict" ||
            palavra == "header" || palavra == "footer" || palavra == "listtable" || palavra == "listoverridetable" ||
            palavra == "generator") {
            e.ignora = true;
            return;
        }
        if (palavra == "colortbl") {
            e.tabelaCor = true;
            cores_.clear();
            return;
        }
        if (e.tabelaCor) {
            if (palavra == "red") vermelho_ = static_cast<int>(parametro), corAberta_ = true;
            else if (palavra == "green") verde_ = static_cast<int>(parametro), corAberta_ = true;
            else if (palavra == "blue") azul_ = static_cast<int>(parametro), corAberta_ = true;
            return;
        }
        if (e.ignora) return;
        if (palavra == "par" || palavra == "line") {
            Fecha();
        } else if (palavra == "cf") {
            e.cor = static_cast<int>(parametro);
        } else if (palavra == "b") {
            e.negrito = !temParametro || parametro != 0;
        } else if (palavra == "plain") {
            e.negrito = false;
            e.cor = 0;
        } else if (palavra == "uc") {
            e.uc = static_cast<int>(parametro);
        } else if (palavra == "u") {
            std::string s;
            rtl::AppendUtf8(s, static_cast<char32_t>(parametro < 0 ? parametro + 65536 : parametro));
            Caractere(e, s);
            pular_ = e.uc;
        } else if (palavra == "tab") {
            Caractere(e, "\t");
        }
    }

    const std::string& t_;
    size_t p_ = 0;
    std::vector<ColorLog::Line> linhas_;
    ColorLog::Line linha_;
    bool temLinha_ = false;
    int pular_ = 0;
    std::vector<TColor> cores_;
    bool corAberta_ = false;
    int vermelho_ = 0, verde_ = 0, azul_ = 0;
};

}  // namespace

std::string SalvaLogRtf(const ColorLog& log) {
    std::vector<TColor> cores;
    auto indice = [&cores](TColor c) {
        if (CorSistemaRtf(c)) return 0;
        for (size_t i = 0; i < cores.size(); ++i)
            if (cores[i] == c) return static_cast<int>(i) + 1;
        cores.push_back(c);
        return static_cast<int>(cores.size());
    };
    std::string corpo;
    int corAtual = -1;
    bool negrito = false;
    for (const ColorLog::Line& l : log.AllLines()) {
        const int cor = indice(l.Color);
        if (cor != corAtual) {
            corpo += "\\cf" + std::to_string(cor) + " ";
            corAtual = cor;
        }
        const bool b = (l.Style & fsBold) != 0;
        if (b != negrito) {
            corpo += b ? "\\b " : "\\b0 ";
            negrito = b;
        }
        EscreveTextoRtf(corpo, l.Text);
        corpo += "\\par\r\n";
    }
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
        "{\\colortbl ;";
    for (TColor c : cores)
        rtf += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    rtf += "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs16 ";
    rtf += corpo;
    rtf += "}\r\n";
    return rtf;
}

void CarregaLogRtf(ColorLog& log, const std::string& rtf) {
    size_t i = 0;
    while (i < rtf.size() && (rtf[i] == ' ' || rtf[i] == '\r' || rtf[i] == '\n' || rtf[i] == '\t')) ++i;
    if (rtf.compare(i, 6, "{\\rtf1") != 0 && rtf.compare(i, 5, "{\\rtf") != 0) {
        // Plain text: one line each, in the default colour.
        log.Clear();
        size_t inicio = 0;
        while (inicio < rtf.size()) {
            size_t fim = rtf.find('\n', inicio);
            if (fim == std::string::npos) fim = rtf.size();
            std::string l = rtf.substr(inicio, fim - inicio);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            log.Add(rtl::IsValidUtf8(l) ? l : rtl::Cp1252ToUtf8(l), clWindowText, 0);
            inicio = fim + 1;
        }
        return;
    }
    LeitorRtf leitor(rtf);
    const std::vector<ColorLog::Line> linhas = leitor.Le();
    log.Clear();
    for (const ColorLog::Line& l : linhas) log.Add(l.Text, l.Color, l.Style);
}

}  // namespace ui
