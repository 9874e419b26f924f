// TNumEdit: the library's numeric entry field. It builds on the platform's
// numeric edit (value, range, right alignment) and adds the typing rules the
// screens rely on: only a number goes in, the decimal part keeps `Decimals`
// digits while typing, the minus key toggles the sign wherever the caret is,
// "," and "." both type the session's decimal separator, and leaving a field
// whose value is out of [MinValue, MaxValue] is refused (OnOutOfRange, or a
// beep) with the focus kept. Unfocused, the value shows with thousand
// separators (ShowSeparator); focused, in plain fixed format.
#pragma once

#include <string>

#include "platform/ui/extctrls.h"

namespace korva {

class TNumEdit : public ui::NumericEdit {
public:
    explicit TNumEdit(ui::Component* owner);
    const char* ClassName() const override { return "TNumEdit"; }

    // Decimal digits shown and kept while typing (a Byte on the original).
    ui::Property<int> Decimals;
    ui::Property<bool> ShowSeparator;
    // Called instead of the beep when leaving fails the range check.
    ui::NotifyEvent OnOutOfRange;

    // The value a text stands for: its digits and first decimal separator,
    // negated when it starts with "-" (anything else is skipped).
    static double TextoParaValor(const std::string& texto);
    // Passes with no range (both limits 0) or with the value inside it;
    // otherwise reports, selects all and fails.
    bool ValidaFaixa();

    void DoEnter() override;
    void DoExit() override;
    void KeyPress(char32_t& key) override;

protected:
    void Change() override;

private:
    // Each step may swallow the key (0) or refuse it (false: beep).
    bool FiltraTecla(char32_t& key) const;
    void InverteSinal(char32_t& key);
    void PosicionaDecimais(char32_t& key);
    bool LimitaDecimais(char32_t key);
    bool TudoSelecionado() const;
    void AplicaFormato();
    void Digita(char32_t key);
};

}  // namespace korva
