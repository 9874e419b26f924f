// Grid localizer (see localizer.h).
#include "platform/ui/localizer.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"

namespace ui {

namespace {

Localizer* active = nullptr;

}  // namespace

Localizer::Localizer(Component* owner) : Component(owner) {}

Localizer::~Localizer() {
    // Clears the global pointer so GridText never reaches a destroyed localizer.
    if (active == this) active = nullptr;
}

void Localizer::LoadFromFile(const std::string& fileName) {
    if (!rtl::FileExists(fileName)) throw rtl::Exception("Cannot open file \"" + fileName + "\"");
    rtl::TMemIniFile ini(fileName);
    rtl::TStringList sections;
    ini.ReadSections(sections);
    // Languages are gathered in a local list and moved in at the end, so an exception while
    // reading leaves the earlier languages and FileName in place.
    std::vector<Language> loaded;
    for (int i = 0; i < sections.Count(); ++i) {
        Language lang;
        lang.name = sections[i];
        rtl::TStringList keys;
        ini.ReadSection(lang.name, keys);
        for (int k = 0; k < keys.Count(); ++k)
            lang.texts.emplace_back(keys[k], ini.ReadString(lang.name, keys[k], ""));
        loaded.push_back(std::move(lang));
    }
    languages_ = std::move(loaded);
    FileName = fileName;
}

std::string Localizer::LanguageName(int index) const {
    if (index < 1 || index > LanguageCount()) return std::string();
    return languages_[index - 1].name;
}

bool Localizer::Active() const { return active == this; }

void Localizer::SetActive(bool on) {
    // Activating replaces whichever localizer was active. Deactivating one that is not active
    // leaves the current one alone.
    if (on) active = this;
    else if (active == this) active = nullptr;
}

std::string Localizer::Text(const std::string& resource) const {
    // Index 0, the built-in language, also ends here. An empty result is how GridText learns to
    // use its own text.
    if (LanguageIndex < 1 || LanguageIndex > LanguageCount()) return std::string();
    // Names are compared without regard to case, and the first match in file order wins.
    for (const auto& [name, text] : languages_[LanguageIndex - 1].texts)
        if (rtl::SameText(name, resource)) return text;
    return std::string();
}

std::string GridText(const std::string& resource, const std::string& builtIn) {
    if (!active) return builtIn;
    std::string text = active->Text(resource);
    // A key with an empty value counts as missing, so a file cannot blank out a built-in text.
    return text.empty() ? builtIn : text;
}

}  // namespace ui
