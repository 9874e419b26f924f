// The grid localizer: the texts the grids, their editors and their export
// show by themselves ("<No data to display>", the group-by box, filter and
// menu captions) are named resources with a built-in text; a localizer
// loaded from an INI file replaces them by the texts of one language.
// Each section of the file is one language, in file order: LanguageIndex 0
// is the built-in language, 1 the first section, and so on; every key of
// the section is a resource name and its value the text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class Localizer : public Component {
public:
    explicit Localizer(Component* owner);
    ~Localizer() override;
    const char* ClassName() const override { return "TcxLocalizer"; }

    std::string FileName;
    // Reads the languages of the file (UTF-8 or Latin-1, as INI files are
    // read); raises when the file cannot be read.
    void LoadFromFile(const std::string& fileName);
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    // 1-based, as LanguageIndex counts; empty out of range.
    std::string LanguageName(int index) const;

    // 0 is the built-in texts; a value beyond the loaded languages acts as 0.
    int LanguageIndex = 0;
    // The active localizer is the one the grids ask (one per process; the
    // last one activated wins, and going away or deactivating releases it).
    bool Active() const;
    void SetActive(bool active);

    // The resource's text in the selected language; empty when it has none.
    std::string Text(const std::string& resource) const;

private:
    struct Language {
        std::string name;
        std::vector<std::pair<std::string, std::string>> texts;
    };
    std::vector<Language> languages_;
};

// The text of a grid resource through the active localizer, or the built-in
// text when no localizer is active or it has no text for the resource.
std::string GridText(const std::string& resource, const std::string& builtIn);

}  // namespace ui
