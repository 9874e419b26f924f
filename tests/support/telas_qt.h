// What the tests that show screens through the Qt renderer share: Qt started
// once for the test program, and screenshots saved where a person looks at
// them (KORVA_SHOTS_DIR when set, else the test's temporary folder's
// "shots" directory).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/qt/qt.h"

namespace teste {

// For a suite's SetUpTestSuite: QApplication keeps the argument list it was given.
inline void IniciaQt(const char* programa) {
    static int argc = 1;
    static std::string nome;
    static char* argv[] = {nullptr, nullptr};
    nome = programa;
    argv[0] = nome.data();
    ui::qt::Start(argc, argv);
}

// The path a screenshot named `nome` is saved to; its folder exists.
inline std::string ArquivoTela(const std::string& nome) {
    const char* destino = std::getenv("KORVA_SHOTS_DIR");
    const std::filesystem::path pasta = destino && *destino ? std::filesystem::path(destino)
                                                            : std::filesystem::path(::testing::TempDir()) / "shots";
    std::filesystem::create_directories(pasta);
    return (pasta / nome).string();
}

// Shows the form, lets Qt lay it out and saves its picture; the test fails
// when nothing was saved. Returns the file.
inline std::string SalvaTela(ui::Form& f, const std::string& nome) {
    const std::string arquivo = ArquivoTela(nome);
    f.Show();
    ui::qt::ProcessEvents();
    EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
    EXPECT_TRUE(std::filesystem::exists(arquivo) && std::filesystem::file_size(arquivo) > 0) << arquivo;
    return arquivo;
}

}  // namespace teste

// ---------------------------------------------------------------- a person at the mouse and keyboard
//
// The tests that drive a screen as a clerk does: mouse and keys go in through
// the window's handle, as the window system delivers them, so Qt routes them
// to the widget under the mouse or with the focus and the model sees them
// through the renderer. Each call lets the pending events run before it
// returns. Defined in telas_qt.cpp (target test_telas_qt).

#include <functional>
#include <vector>

#include <QtCore/qnamespace.h>

class QPoint;
class QWidget;

namespace teste {

// The widget that shows a component (a grid's inner table for a grid or
// for the table view it shows); null when it has none.
QWidget* WidgetDe(ui::Component* c);

// A left click at the control's centre, or at `x`,`y` of its widget.
void Clica(ui::Component* c);
void Clica(QWidget* w);
void Clica(QWidget* w, int x, int y);
void CliqueDuplo(ui::Component* c);
void CliqueDuplo(QWidget* w, int x, int y);

// Typed text: each character one key press and release to the window of
// `janela` (any component or widget in it), reaching the focused control.
// Accented letters arrive as the keyboard sends them.
void Digita(ui::Component* janela, const std::string& texto);
void Digita(QWidget* janela, const std::string& texto);
// One key (Qt::Key_Tab, Qt::Key_Delete, ...) with its modifiers.
void Tecla(ui::Component* janela, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
void Tecla(QWidget* janela, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Clicks the control, selects all it holds and types `texto` over it.
void Preenche(ui::Component* c, const std::string& texto);

// Grids (a DBGrid, a Grid site or the table view it shows): rows and
// columns as shown, group rows included.
int LinhasGrade(ui::Component* grade);
void ClicaCelula(ui::Component* grade, int linha, int coluna);
void CliqueDuploCelula(ui::Component* grade, int linha, int coluna);
// The box at the left of a master row that opens or closes its detail rows.
void ClicaCaixaDetalhe(ui::Component* grade, int linha);
std::string TextoCelula(ui::Component* grade, int linha, int coluna);
// Whether the cell shows a check box, and whether it shows it ticked.
bool CelulaTemCaixa(ui::Component* grade, int linha, int coluna);
bool CelulaMarcada(ui::Component* grade, int linha, int coluna);
// The column whose title shows `titulo`; -1 when none.
int ColunaGrade(ui::Component* grade, const std::string& titulo);

// What the widget shows: the text of an edit, label, button, combo box or
// memo; for a check box, its caption.
std::string TextoMostrado(ui::Component* c);
// Whether a check box or radio button shows itself ticked.
bool MarcadoMostrado(ui::Component* c);
bool HabilitadoMostrado(ui::Component* c);
// The captions shown in `janela` that run into each other: pairs of labels of
// one parent whose drawn texts come closer than a blank's width, "a | b".
std::vector<std::string> RotulosQueSeTocam(QWidget* janela);
// The controls placed on `pai` that cover one another where they are shown:
// pairs of its visible children whose widgets overlap, "a | b" by name.
std::vector<std::string> ControlesQueSeCobrem(ui::Control* pai);

// Message boxes and modal dialogs opened by the next actions: `acao` runs
// from the event loop on the next modal widget that comes up (once).
void QuandoModal(std::function<void(QWidget*)> acao);
// Answers message boxes as they come up, in order: each answer is the
// caption of the button to press ("&Sim", "Não", "OK"...; "" presses the
// escape button). Keeps the texts shown; a box beyond the answers given is
// answered with its escape button and recorded too.
class Mensagens {
public:
    explicit Mensagens(std::vector<std::string> respostas = {});
    ~Mensagens();
    Mensagens(const Mensagens&) = delete;
    Mensagens& operator=(const Mensagens&) = delete;
    const std::vector<std::string>& Textos() const { return textos_; }
    // The texts joined by " | ", for a failure message.
    std::string Todas() const;

private:
    struct Vigia;
    std::vector<std::string> respostas_;
    std::vector<std::string> textos_;
    Vigia* vigia_;
};

}  // namespace teste
