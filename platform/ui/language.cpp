// The active language and the caption tables that follow it.
#include "platform/ui/language.h"

#include <algorithm>

namespace ui {

namespace {
int active_language = lgPortuguese;

// A function-local static is built on first use, so the registry exists whenever the first table
// registers itself.
std::vector<LangTable*>& Tables() {
    static std::vector<LangTable*> tables;
    return tables;
}

// Languages 1 to 3 map to indexes 0 to 2, and an empty text falls back to index 0, Portuguese. The
// result refers into the texts passed in.
const std::string& Pick(const std::array<std::string, 3>& texts, int language) {
    const std::string& t = texts[language - 1];
    return t.empty() ? texts[0] : t;
}
}  // namespace

int ActiveLanguage() { return active_language; }

void SetActiveLanguage(int language) {
    // Keeps active_language within 1 to 3, which Pick relies on when indexing without a check.
    if (language < lgPortuguese || language > lgEnglish)
        throw rtl::Exception("Unknown language " + std::to_string(language));
    active_language = language;
    // A copy, so a table registering itself during an Apply cannot invalidate the loop.
    auto tables = Tables();
    for (LangTable* t : tables) t->Apply();
}

LangTable::LangTable(Component* owner) : Component(owner) { Tables().push_back(this); }

LangTable::~LangTable() {
    auto& t = Tables();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void LangTable::Add(const std::string& component, const std::string& property, const std::string& portuguese,
                    const std::string& spanish, const std::string& english) {
    entries_.push_back({component, property, {portuguese, spanish, english}});
}

void LangTable::AddString(const std::string& id, const std::string& portuguese, const std::string& spanish,
                          const std::string& english) {
    strings_.push_back({id, {portuguese, spanish, english}});
}

std::string LangTable::GetString(const std::string& id) const {
    // The first entry wins when an id was added twice.
    for (const auto& s : strings_)
        if (s.id == id) return Pick(s.texts, active_language);
    return {};
}

void LangTable::Apply() {
    Component* owner = Owner();
    // Without an owner nothing is written, and applied_ keeps its earlier value.
    if (!owner) return;
    for (const auto& e : entries_) {
        Component* target = (e.component.empty() || e.component == owner->Name()) ? owner
                                                                                    : owner->FindComponent(e.component);
        if (!target) continue;  // a component the screen no longer has
        // A property the component does not have is skipped silently.
        if (PropertyBase* p = target->FindProperty(e.property))
            p->Assign(rtl::Variant(Pick(e.texts, active_language)));
    }
    applied_ = active_language;
}

}  // namespace ui
