#include "frame/forms/U_NumEdit.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr char32_t kBackspace = 8, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

char Separador() { return rtl::DefaultFormatSettings().DecimalSeparator; }

bool Digito(char32_t c) { return c >= '0' && c <= '9'; }

// Character positions: the edit's caret and selection count characters, and
// everything a number field holds is ASCII.
int PosicaoSeparador(const std::string& texto) {
    auto p = texto.find(Separador());
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

}  // namespace

TNumEdit::TNumEdit(ui::Component* owner)
    : ui::NumericEdit(owner),
      Decimals(this, "Decimals", 2,
               [](ui::Component& c, const int& v) {
                   auto& self = static_cast<TNumEdit&>(c);
                   self.Decimals.Set(v < 0 ? 0 : (v > 255 ? 255 : v));
                   self.AplicaFormato();
               }),
      ShowSeparator(this, "ShowSeparator", true, [](ui::Component& c, const bool& v) {
          auto& self = static_cast<TNumEdit&>(c);
          if (self.ShowSeparator.Set(v)) self.AplicaFormato();
      }) {
    Alignment = ui::Alignment::taRightJustify;
    AplicaFormato();
}

void TNumEdit::AplicaFormato() {
    const int d = Decimals();
    DecimalPlaces = d;
    DisplayFormat = ShowSeparator() ? "#,##0" + (d > 0 ? "." + std::string(static_cast<size_t>(d), '0') : "")
                                    : std::string();
    // The text follows the new format; the value is what the text now says.
    Value = Value();
    if (Focused()) SelectAll();
}

double TNumEdit::TextoParaValor(const std::string& texto) {
    std::string numero = "0";
    bool anexou = false, separador = false;
    const char dec = Separador();
    for (char c : texto) {
        if (Digito(static_cast<unsigned char>(c))) {
            numero += c;
            anexou = true;
        } else if (c == dec && !separador) {
            numero += c;
            separador = true;
            anexou = true;
        }
    }
    double v = rtl::StrToFloatDef(numero, 0);
    if (anexou && !texto.empty() && texto[0] == '-') v = -v;
    return v;
}

void TNumEdit::Change() {
    // The value is always what the text says (a text equal to the control's
    // name is the placeholder of an unset field and reads as 0).
    Value.Set(Text() == Name() ? 0.0 : TextoParaValor(Text()));
    ui::Edit::Change();
}

bool TNumEdit::ValidaFaixa() {
    if (MaxValue() == 0 && MinValue() == 0) return true;
    if (MinValue() <= Value() && Value() <= MaxValue()) return true;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        ui::Application->Beep();
    SelectAll();
    return false;
}

void TNumEdit::DoEnter() {
    ui::NumericEdit::DoEnter();
    SelectAll();
}

void TNumEdit::DoExit() {
    // A refusal keeps the focus here: the form leaves it where it was.
    if (!ValidaFaixa()) throw rtl::EAbort("");
    ui::NumericEdit::DoExit();
}

bool TNumEdit::TudoSelecionado() const { return SelStart() == 0 && SelLength() == rtl::Length(Text()); }

bool TNumEdit::FiltraTecla(char32_t& key) const {
    if (key == ',' || key == '.') key = static_cast<char32_t>(Separador());
    const bool separador = key == static_cast<char32_t>(Separador());
    if (!(Digito(key) || key == '-' || separador || key == kBackspace || key == kCtrlC || key == kCtrlV ||
          key == kCtrlX))
        return false;
    // Nothing goes before the minus sign.
    if (Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != '-') return false;
    if (separador && Decimals() == 0) return false;
    return true;
}

void TNumEdit::InverteSinal(char32_t& key) {
    if (TudoSelecionado()) return;  // typed over the selection as any character
    key = 0;
    const std::string texto = Text();
    const int distancia = rtl::Length(texto) - SelStart();
    const double v = Value();
    if (v > 0)
        Text = "-" + texto;
    else if (v < 0)
        Text = rtl::Copy(texto, 2);
    else
        return;
    SelLength = 0;
    SelStart = std::max(0, rtl::Length(Text()) - distancia);
}

void TNumEdit::PosicionaDecimais(char32_t& key) {
    const std::string texto = Text();
    const int pos = PosicaoSeparador(texto);
    const bool tudo = TudoSelecionado();
    if (pos >= 0 && !tudo) {
        SelLength = 0;
        SelStart = pos + 1;
        key = 0;
        return;
    }
    const int caret = SelStart();
    if (!tudo && caret + Decimals() < rtl::Length(texto)) {
        // Only `Decimals` digits may follow the separator about to be typed.
        Text = rtl::Copy(texto, 1, caret + Decimals());
        SelLength = 0;
        SelStart = caret;
    }
}

bool TNumEdit::LimitaDecimais(char32_t key) {
    const std::string texto = Text();
    const int pos = PosicaoSeparador(texto);
    if (pos < 0 || SelLength() != 0) return true;
    const int caret = SelStart(), tamanho = rtl::Length(texto);
    if (caret <= pos || tamanho - pos - 1 < Decimals()) return true;
    if (caret < tamanho) {
        // The typed digit takes the place of the last one. Only a digit:
        // Backspace and the clipboard keys must not lose a digit on the way.
        if (Digito(key)) {
            Text = rtl::Copy(texto, 1, tamanho - 1);
            SelLength = 0;
            SelStart = caret;
        }
        return true;
    }
    return key == kBackspace;
}

void TNumEdit::Digita(char32_t key) {
    switch (key) {
        case kCtrlC:
            ui::Clipboard().SetAsText(SelText());
            return;
        case kCtrlX:
            ui::Clipboard().SetAsText(SelText());
            Modified = true;
            SetSelText("");
            return;
        case kCtrlV:
            Modified = true;
            SetSelText(ui::Clipboard().AsText());
            return;
        case kBackspace:
            if (SelLength() == 0) {
                if (SelStart() == 0) return;
                SelStart = SelStart() - 1;
                SelLength = 1;
            }
            Modified = true;
            SetSelText("");
            return;
        default:
            if (!ui::Edit::AcceptChar(key)) return;  // maximum length
            Modified = true;
            SetSelText(rtl::Utf8Encode(key));
    }
}

void TNumEdit::KeyPress(char32_t& key) {
    ui::Control::KeyPress(key);  // OnKeyPress
    if (!key || ReadOnly()) return;
    TypeOverZero(key);
    auto recusa = [&key] {
        ui::Application->Beep();
        key = 0;
    };
    if (!FiltraTecla(key)) return recusa();
    if (key == '-') InverteSinal(key);
    if (key == static_cast<char32_t>(Separador())) PosicionaDecimais(key);
    if (key && !LimitaDecimais(key)) return recusa();
    if (!key) return;
    Digita(key);
    key = 0;
}

}  // namespace korva
