// TRDprint: the dot-matrix text report the print layouts receive. A job
// (Abrir ... Fechar) is a list of pages; each page is a grid of character
// cells of the default font, written at (line, column) from 1 at the top
// left. What a job produces:
//   - the page grid as plain text (the testable form: one character per
//     cell, an expanded character takes two cells, condensed ones one);
//   - ESC/P bytes for an Epson-compatible printer (true pitches, positions
//     by absolute horizontal moves);
//   - a page-model Document in a monospace font (PDF, preview).
// Writes outside lines 1-999 or columns 1-TamanhoQteColunas are dropped and
// reported only to OnErro; an empty text writes nothing; text running past
// the last column is cut there.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/report/error.h"
#include "platform/report/page.h"

namespace report {

enum TTamanhoLPP { Seis, Oito };  // six or eight lines per inch
enum TFonteTamanho { S05cpp, S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };
enum TFonteEstilo { normal, negrito, italico, sublinhado, expandido, comp12, comp17, comp20, comp15 };

// A set of font attributes, written as {negrito, comp12}.
class TFontes {
public:
    TFontes() = default;
    TFontes(std::initializer_list<TFonteEstilo> list) {
        for (TFonteEstilo f : list) bits_ |= 1u << f;
    }
    bool Has(TFonteEstilo f) const { return (bits_ >> f) & 1u; }
    bool operator==(const TFontes&) const = default;

private:
    uint32_t bits_ = 0;
};

class TRDprint {
public:
    struct Segment {
        int line = 0, column = 0;
        std::string text;  // UTF-8
        TFontes fontes;
    };
    struct Pagina {
        std::vector<Segment> segments;  // in the order written
    };

    // Page set-up, read when the job opens.
    int TamanhoQteColunas = 80;
    int TamanhoQteLinhas = 66;
    TTamanhoLPP TamanhoQteLPP = Seis;
    TFonteTamanho FonteTamanhoPadrao = S10cpp;
    bool UsaGerenciadorImpr = true;  // through the spooler (CUPS); else straight to Porta
    std::string Impressora;          // CUPS queue; empty: the default destination
    std::string Porta;               // device or file written when the spooler is not used
    int Copias = 1;
    bool Acentuacao = true;          // false: accented letters are printed plain
    std::string TitulodoRelatorio;   // job name and preview caption
    struct {
        bool Preview = false;
    } OpcoesPreview;
    int Tag = 0;

    // The set-up dialog: true for OK. Unset, the process-wide handler
    // (installed by the user interface) is asked; without one, OK.
    std::function<bool(TRDprint&)> OnSetup;
    // Output at Fechar. Unset: OnPreview falls back to the process-wide
    // preview handler (none headless: the pages stay in UltimoTrabalho);
    // OnImprimir falls back to the printer (ESC/P through CUPS or Porta).
    std::function<void(TRDprint&)> OnPreview;
    std::function<void(TRDprint&)> OnImprimir;
    // Misuse that the component swallows (writes outside the grid).
    std::function<void(TRDprint&, const std::string&)> OnErro;

    static void SetSetupHandler(std::function<bool(TRDprint&)> handler);
    static void SetPreviewHandler(std::function<void(TRDprint&)> handler);

    // Operations. Misuse (Abrir twice, a write with no open job) raises
    // EReportError.
    void Abrir();
    void Imp(int linha, int coluna, const std::string& texto);
    void ImpF(int linha, int coluna, const std::string& texto, TFontes fontes);
    void Novapagina();
    bool Setup();  // false when the user cancels: the job is cancelled
    void Fechar();
    void Abortar();  // drops the open job without output

    bool Aberto() const { return open_; }
    bool Cancelado() const { return cancelled_; }
    int PaginaAtual() const { return static_cast<int>(pages_.size()); }

    // The pages of the open job, or of the last job closed with Fechar
    // (trailing pages left empty by a last Novapagina are not counted).
    const std::vector<Pagina>& Paginas() const { return pages_; }
    int QuantidadePaginas() const { return static_cast<int>(pages_.size()); }
    std::string PageText(int index) const;  // 0-based; lines right-trimmed, each ending in "\n"
    std::string Text() const;               // pages joined by form feeds
    std::string EscP() const;               // the printer bytes of the job
    Document ToDocument() const;            // monospace pages for PDF and preview
    void SavePdf(const std::string& path) const;
    void SaveText(const std::string& path) const;

    double Cpi() const;  // characters per inch of the default font
    double Lpi() const { return TamanhoQteLPP == Oito ? 8.0 : 6.0; }

private:
    void Write(int linha, int coluna, const std::string& texto, TFontes fontes);
    void Print();
    int LastLine(const Pagina& p) const;

    bool open_ = false;
    bool cancelled_ = false;
    std::vector<Pagina> pages_;
    int cols_ = 80, lines_ = 66;
};

}  // namespace report
