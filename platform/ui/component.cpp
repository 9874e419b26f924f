// Component ownership, properties, the notification point and the small
// value helpers (colours, shortcuts, hot keys) every control family uses.
#include "platform/ui/component.h"
#include "platform/rtl/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

// A static inside the function is built on first use, so an observer can register from another
// file's static initialiser, whatever order those run in. The list holds plain pointers and owns
// none of them.
std::vector<ComponentObserver*>& Observers() {
    static std::vector<ComponentObserver*> observers;
    return observers;
}

}  // namespace

// Adding the same observer twice keeps one entry, so it hears each change once. It has to be
// removed before it goes away.
void AddObserver(ComponentObserver* observer) {
    auto& obs = Observers();
    if (std::find(obs.begin(), obs.end(), observer) == obs.end()) obs.push_back(observer);
}

void RemoveObserver(ComponentObserver* observer) {
    auto& obs = Observers();
    obs.erase(std::remove(obs.begin(), obs.end(), observer), obs.end());
}

void Notify(Component& component, const char* property) {
    // Destruction sets this flag after the observers got Destroying, so no property message about
    // the component follows from then on.
    if (component.Destroying()) return;
    // A copy: an observer may detach itself while being told.
    auto obs = Observers();
    // The copy also means that an observer removed during this loop is still called in this round,
    // so it must stay alive until the round ends.
    for (ComponentObserver* o : obs) o->PropertyChanged(component, property);
}

std::string ComponentNameOf(const Component* component) {
    return component ? component->Name() : std::string();
}

// ---------------------------------------------------------------- colours

namespace {
struct ColorName {
    const char* name;
    TColor color;
};
// Searched both ways, by name and by value, and the first match wins. If two names ever share a
// value, the one ColorToString should give must come first.
const ColorName kColors[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream},
    {"clMedGray", clMedGray}, {"clScrollBar", clScrollBar}, {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption}, {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu}, {"clWindow", clWindow}, {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText}, {"clWindowText", clWindowText}, {"clCaptionText", clCaptionText},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
    {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}, {"clNone", clNone}, {"clDefault", clDefault},
};
}  // namespace

// Names are tried before numbers, and out is written only on success, so a caller's default
// survives a false result.
bool TryStringToColor(const std::string& text, TColor& out) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    if (t.empty()) return false;
    for (const auto& c : kColors) {
        if (rtl::AsciiLowerCase(c.name) == rtl::AsciiLowerCase(t)) {
            out = c.color;
            return true;
        }
    }
    const char* p = t.c_str();
    int base = 10;
    bool neg = false;
    // The sign stands before the base prefix: "-$10" is read as minus 16.
    if (*p == '-') { neg = true; ++p; }
    if (*p == '$') { base = 16; ++p; }
    else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) { base = 16; p += 2; }
    // A sign or prefix with no digits is refused here. strtoll would stop at the end of the empty
    // rest and the text would pass as 0, which is clBlack.
    if (!*p) return false;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, base);
    // strtoll stops at the first character it cannot use, so anything left over, as in "12x",
    // makes the whole text invalid.
    if (!end || *end) return false;
    if (neg) v = -v;
    // Going through uint32_t keeps the low 32 bits, so system colours with the high bit set fit
    // the signed TColor: "$80000005" gives clWindow.
    out = static_cast<TColor>(static_cast<uint32_t>(v));
    return true;
}

TColor StringToColor(const std::string& text) {
    TColor c = 0;
    if (!TryStringToColor(text, c)) throw rtl::EConvertError("'" + text + "' não é uma cor válida");
    return c;
}

std::string ColorToString(TColor color) {
    for (const auto& c : kColors)
        if (c.color == color) return c.name;
    char buf[16];
    // Eight digits with leading zeros, so 0x6A240A is written "$006A240A", which TryStringToColor
    // reads back to the same value. With the sign and the closing zero it takes 10 of the 16
    // bytes.
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(color));
    return buf;
}

// ---------------------------------------------------------------- shortcuts

namespace {
struct KeyName {
    const char* name;
    Word key;
};
// Some keys have two names. ShortCutToText takes the first match, so the short form must stay
// ahead of the long one: "Esc" before "Escape", "Del" before "Delete".
const KeyName kKeys[] = {
    {"BkSp", VK_BACK},   {"Tab", VK_TAB},       {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},
    {"Space", VK_SPACE}, {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},    {"End", VK_END},
    {"Home", VK_HOME},   {"Left", VK_LEFT},     {"Up", VK_UP},        {"Right", VK_RIGHT},
    {"Down", VK_DOWN},   {"Ins", VK_INSERT},    {"Del", VK_DELETE},   {"Escape", VK_ESCAPE},
    {"Return", VK_RETURN}, {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
};
}  // namespace

TShortCut TextToShortCut(const std::string& text) {
    std::string rest = text;
    TShortCut mods = 0;
    // Strips one modifier per pass, in whatever order they come, and a repeated one changes
    // nothing. "Ctrl+Del" sets 0x4000, leaves "Del" (46, or 0x2E) and ends as 0x402E.
    for (;;) {
        std::string low = rtl::AsciiLowerCase(rest);
        if (low.rfind("ctrl+", 0) == 0) { mods |= scCtrl; rest = rest.substr(5); }
        else if (low.rfind("shift+", 0) == 0) { mods |= scShift; rest = rest.substr(6); }
        else if (low.rfind("alt+", 0) == 0) { mods |= scAlt; rest = rest.substr(4); }
        else break;
    }
    // Modifiers without a key, such as "Ctrl+", are no shortcut.
    if (rest.empty()) return 0;
    std::string low = rtl::AsciiLowerCase(rest);
    for (const auto& k : kKeys)
        if (rtl::AsciiLowerCase(k.name) == low) return TShortCut(mods | k.key);
    // The length limits admit one or two characters after the "f". A lone "F" fails the test and
    // is taken as a letter further down.
    if ((low[0] == 'f') && low.size() >= 2 && low.size() <= 3) {
        int n = std::atoi(low.c_str() + 1);
        // "F9" gives 112 + 9 - 1 = 120, VK_F9. "F13" fails the range and ends as 0.
        if (n >= 1 && n <= 12) return TShortCut(mods | (VK_F1 + n - 1));
    }
    if (rest.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        // The key codes of letters and digits equal their upper-case ASCII codes, so "Ctrl+s"
        // becomes 0x4000 | 0x53 = 0x4053.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return TShortCut(mods | Word(c));
    }
    return 0;
}

std::string ShortCutToText(TShortCut shortcut) {
    if (!shortcut) return {};
    std::string s;
    if (shortcut & scShift) s += "Shift+";
    if (shortcut & scCtrl) s += "Ctrl+";
    if (shortcut & scAlt) s += "Alt+";
    // Clears the three modifier bits 0x2000, 0x4000 and 0x8000, leaving the key: 0x402E becomes
    // 0x2E, "Del".
    Word key = shortcut & 0x1FFF;
    for (const auto& k : kKeys) {
        if (k.key == key) return s + k.name;
    }
    if (key >= VK_F1 && key <= VK_F12) return s + "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return s + char(key);
    // A key without a name is shown by its number. This form is for display: TextToShortCut
    // returns 0 for it.
    return s + "#" + std::to_string(key);
}

// A single "&" is dropped, also at the end of the text, and a pair leaves one: "A && &B" becomes
// "A & B".
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

char HotKeyOf(const std::string& caption) {
    // Stops one short of the end, so caption[i + 1] always exists and a trailing "&" marks no key.
    // The sum is on the left because size() - 1 would wrap round for an empty caption.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] == '&') {
                // Steps over the second "&" of the pair; otherwise "&&S" would be taken as marking
                // S.
                ++i;
                continue;
            }
            unsigned char c = static_cast<unsigned char>(caption[i + 1]);
            // Only ASCII can be a hot key. A higher byte may be just a piece of an accented
            // letter, so the answer is none.
            if (c < 0x80) return static_cast<char>(std::toupper(c));
            return 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- properties

PropertyBase::PropertyBase(Component* owner, const char* name) : owner_(owner), name_(name) {
    // The list keeps a plain pointer for the owner's lifetime, so a property must be a member of
    // the component it registers with. The order is that of construction, base class first.
    owner_->properties_.push_back(this);
}

void PropertyBase::Changed() { Notify(*owner_, name_); }

// ---------------------------------------------------------------- Strings

Strings& Strings::operator=(const Strings& other) {
    // Self-assignment is silent, but assigning another list with equal contents still counts as a
    // change.
    if (this != &other) {
        items_ = other.items_;
        Changed();
    }
    return *this;
}

Strings& Strings::operator=(const std::vector<std::string>& items) {
    items_ = items;
    Changed();
    return *this;
}

const std::string& Strings::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception("List index out of bounds (" + std::to_string(index) + ")");
    return items_[index];
}

// The read before the store is there for the range check in operator[], which raises before
// anything has changed.
void Strings::Put(int index, const std::string& value) {
    (void)(*this)[index];
    items_[index] = value;
    Changed();
}

int Strings::Add(const std::string& value) {
    items_.push_back(value);
    Changed();
    return Count() - 1;
}

void Strings::Insert(int index, const std::string& value) {
    // Count() itself is allowed here, unlike in operator[], and appends.
    if (index < 0 || index > Count())
        throw rtl::Exception("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, value);
    Changed();
}

void Strings::Delete(int index) {
    (void)(*this)[index];
    items_.erase(items_.begin() + index);
    Changed();
}

void Strings::Clear() {
    // Clearing an empty list announces nothing.
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

int Strings::IndexOf(const std::string& value) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i] == value) return i;
    return -1;
}

// The last item gets a line end too: "a", "b" gives "a\r\nb\r\n". SetText relies on that to
// restore an empty last item.
std::string Strings::Text() const {
    std::string s;
    for (const auto& i : items_) s += i + "\r\n";
    return s;
}

void Strings::SetText(const std::string& text) {
    items_.clear();
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // "\r\n" counts as one break, and a lone "\r" or "\n" ends a line as well.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            items_.push_back(cur);
            cur.clear();
        } else if (c == '\n') {
            items_.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps a last line without a line end. After a closing break cur is empty, so no extra item
    // appears.
    if (!cur.empty()) items_.push_back(cur);
    Changed();
}

std::string Strings::CommaText() const {
    std::string s;
    for (size_t n = 0; n < items_.size(); ++n) {
        if (n) s += ',';
        const std::string& i = items_[n];
        // An empty item is written as a pair of quotes, so that a list holding one empty item
        // differs from an empty list.
        bool quote = i.empty() || i.find_first_of(", \"") != std::string::npos;
        if (!quote) {
            s += i;
            continue;
        }
        s += '"';
        for (char c : i) {
            if (c == '"') s += '"';
            s += c;
        }
        s += '"';
    }
    return s;
}

// Outside quotes a blank separates items just as a comma does: a b,c gives three items.
void Strings::SetCommaText(const std::string& text) {
    items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote inside a quoted item stands for one quote; a single one
                    // closes the item, and what follows it up to the comma is skipped.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < text.size() && text[i] != ',') ++i;
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != ' ') item += text[i++];
            while (i < text.size() && text[i] == ' ') ++i;
        }
        items_.push_back(item);
        if (i < text.size() && text[i] == ',') {
            ++i;
            // The outer loop ends with the text, so the empty item after a final comma is added
            // here: "a," gives "a" and "".
            if (i == text.size()) items_.push_back("");
        }
    }
    Changed();
}

void Strings::EndUpdate() {
    // Updates nest: only the outermost EndUpdate announces, and only if something changed. A
    // surplus call does nothing.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        // Cleared before the hook runs; otherwise a BeginUpdate and EndUpdate pair inside the hook
        // would find the old flag and announce again.
        pending_ = false;
        if (hook_) hook_(*owner_);
        Notify(*owner_, name_);
    }
}

void Strings::Changed() {
    if (updating_) {
        pending_ = true;
        return;
    }
    if (hook_) hook_(*owner_);
    Notify(*owner_, name_);
}

// ---------------------------------------------------------------- refs

ComponentRef::ComponentRef(Component* c) {
    // Shares the component's own cell, which ~Component sets to null as its last step. Until then
    // Get() still returns the component, even while it is being destroyed.
    if (c) alive_ = c->alive_;
}

// ---------------------------------------------------------------- Component

Component::Component(Component* owner)
    : Name(this, prop::Name), Tag(this, prop::Tag), alive_(std::make_shared<Component*>(this)) {
    // The owner lists the component before the derived constructors have run, so code that finds
    // it there now sees only the base part.
    if (owner) owner->InsertComponent(this);
}

Component::~Component() {
    // Free() has already told the observers and set the flag; this covers a plain delete, so they
    // hear it once either way.
    if (!destroying_) TellDestroying();
    destroying_ = true;
    // Owned components go last created first, as the original platform did.
    while (!components_.empty()) {
        Component* c = components_.back();
        c->Free();  // removes itself from components_
        // Free() returns at once for a child already being freed, which then stays in the list.
        // Dropping it here lets the loop end.
        if (!components_.empty() && components_.back() == c) components_.pop_back();
    }
    // Works on a copy with the member emptied, because a Notification handler may call
    // RemoveFreeNotification and change the list during the loop.
    auto notifies = freeNotifies_;
    freeNotifies_.clear();
    for (Component* c : notifies) {
        // Links are kept on both sides, so the other end forgets this component before it is told.
        c->freeNotifies_.erase(std::remove(c->freeNotifies_.begin(), c->freeNotifies_.end(), this),
                               c->freeNotifies_.end());
        c->Notification(this, Operation::opRemove);
    }
    if (owner_) owner_->RemoveComponent(this);
    *alive_ = nullptr;
}

void Component::Free() {
    // A destroy handler may call Free() again; without this guard the object would be deleted
    // twice.
    if (freeing_) return;
    freeing_ = true;
    // The order matters: observers are told while the object is whole, then the flag silences
    // Notify, and only then do the destroy handlers run.
    TellDestroying();
    destroying_ = true;
    try {
        BeforeDestruction();
    } catch (...) {
        // A failing destroy handler must not leak the component tree.
    }
    delete this;
}

void Component::TellDestroying() {
    auto obs = Observers();
    for (ComponentObserver* o : obs) o->Destroying(*this);
}

bool Component::InheritsFrom(const char* className) const { return std::strcmp(ClassName(), className) == 0; }

Component* Component::FindComponent(const std::string& name) const {
    // Unnamed components have an empty name, so without this test an empty search would return the
    // first of them.
    if (name.empty()) return nullptr;
    std::string low = rtl::AsciiLowerCase(name);
    for (Component* c : components_)
        if (rtl::AsciiLowerCase(c->Name()) == low) return c;
    return nullptr;
}

int Component::ComponentIndex() const {
    if (!owner_) return -1;
    auto& v = owner_->components_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Registers both ways, so whichever of the two goes first tells the other and no stale pointer is
// left. Repeated requests are ignored.
void Component::FreeNotification(Component* other) {
    if (!other || other == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) ==
        other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

// Ends the link for both sides, including a request that the other component made itself.
void Component::RemoveFreeNotification(Component* other) {
    if (!other) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
    other->freeNotifies_.erase(std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
                               other->freeNotifies_.end());
}

PropertyBase* Component::FindProperty(const std::string& name) const {
    std::string low = rtl::AsciiLowerCase(name);
    for (PropertyBase* p : properties_)
        if (rtl::AsciiLowerCase(p->Name()) == low) return p;
    return nullptr;
}

void Component::Notification(Component* component, Operation operation) {
    // An owner passes the news to what it owns, as the original did, so a
    // sibling holding a pointer (a pop-up menu, a data source) can drop it.
    if (operation == Operation::opRemove && !destroying_)
        for (Component* c : components_)
            if (c != component) c->Notification(component, operation);
}

void Component::InsertComponent(Component* c) {
    c->owner_ = this;
    components_.push_back(c);
}

void Component::RemoveComponent(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
    // Sent after the removal, so the list that Notification walks no longer holds the component.
    Notification(c, Operation::opRemove);
}

}  // namespace ui
