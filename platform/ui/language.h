// The language dispatcher: three languages (1 Portuguese, the default;
// 2 Spanish; 3 English), one active language for the process, and per-form
// caption tables that switch the texts of named components and keep named
// strings ("IDS_0") for the code's own messages.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

constexpr int lgPortuguese = 1, lgSpanish = 2, lgEnglish = 3;

int ActiveLanguage();
// Switches every caption table of every live form; out-of-range values raise.
void SetActiveLanguage(int language);

class LangTable : public Component {
public:
    explicit LangTable(Component* owner);
    ~LangTable() override;
    const char* ClassName() const override { return "TsiLang"; }

    // Texts of a property ("Caption", "Hint", "Text", ...) of the owner's
    // component `component` (the owner itself when empty or its own name).
    void Add(const std::string& component, const std::string& property, const std::string& portuguese,
             const std::string& spanish, const std::string& english);
    void AddString(const std::string& id, const std::string& portuguese, const std::string& spanish,
                   const std::string& english);
    // The string in the active language (Portuguese when that text is empty);
    // an unknown id gives an empty text.
    std::string GetString(const std::string& id) const;
    // Writes the texts of the active language into the components.
    void Apply();
    int AppliedLanguage() const { return applied_; }

private:
    struct Entry {
        std::string component, property;
        std::array<std::string, 3> texts;
    };
    struct Text {
        std::string id;
        std::array<std::string, 3> texts;
    };
    std::vector<Entry> entries_;
    std::vector<Text> strings_;
    int applied_ = lgPortuguese;
};

}  // namespace ui
