// The root of the component model: Component (name, tag, ownership), the
// Property template every published value is made of, and the one
// notification point a renderer observes.
//
// Rendering contract. Every control names the family of widget that shows
// it (Control::Widget(), controls.h); its ClassName() ("TEdit",
// "TcxGridDBTableView", ...) is for people and caption tables, never for
// telling kinds apart. Every component has a list of named properties
// (Properties(), FindProperty()) readable as rtl::Variant, their names the
// constants of properties.h. Every change of a property, whatever caused
// it, reaches Notify(component, prop::Name) and from there every
// ComponentObserver:
//   - plain properties use their own name ("Caption", "Visible", "Font.Color");
//   - lists use the list's name ("Items", "Lines", "Panels", "Columns");
//   - "Parent" when a control moves, "Data" when a data-aware control or grid
//     must re-read what it shows, "Focus" on the form when its focus moved,
//     "Show"/"Hide" on a form when it appears or disappears;
//   - ComponentObserver::Destroying before a component goes away.
// The renderer keeps no behaviour of its own: it forwards what a person does
// to the Application's user-action entry points (UserClick, UserKey, ...).
// Everything runs on the user-interface thread.
//
// The families, one header each:
//   component.h  Component, Property, Strings, observers, colours, keys
//   controls.h   Control, Font, Canvas
//   forms.h      Form, close actions, Enter rules, HourGlass
//   application.h Application (queue, exceptions, modal runner, timers,
//                user actions), Screen, message-box flags
//   stdctrls.h   TLabel TEdit TMemo TCheckBox TRadioButton TRadioGroup
//                TComboBox TButton TBitBtn TSpeedButton TGroupBox TPanel
//                TScrollBox TBevel
//   extctrls.h   TMaskEdit TDateEdit TNumericEdit TCurrencyEdit TSpinEdit
//                TRichEdit (coloured log) TImage TSplitter TShape TTimer
//   comctrls.h   TPageControl TTabSheet TStatusBar TProgressBar TToolBar
//                TToolButton TListView
//   menus.h      TMainMenu TPopupMenu TMenuItem
//   dbctrls.h    TDBEdit TDBSpinEdit TDBMemo TDBCheckBox TDBComboBox TDBLookupComboBox
//                TDBRadioGroup TDBText TDBImage
//   grids.h      TDBGrid, TcxGrid with TcxGridDBTableView and
//                TcxGridDBBandedTableView (columns TcxGridDBColumn /
//                TcxGridDBBandedColumn), TcxEditRepositoryItem, TDBCtrlGrid
//   dialogs.h    message boxes, input box, file/folder/print dialogs, clipboard
//   headless.h   the test runner of modal forms and dialogs
//   language.h   the language dispatcher and caption tables (TsiLang)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/variant.h"
#include "platform/ui/properties.h"

namespace ui {

class Component;

// ---------------------------------------------------------------- values

using TColor = int32_t;  // $00BBGGRR, or a system colour (high bit set)
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;
constexpr TColor SysColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }
constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                 clInactiveCaption = SysColor(3), clMenu = SysColor(4), clWindow = SysColor(5),
                 clWindowFrame = SysColor(6), clMenuText = SysColor(7), clWindowText = SysColor(8),
                 clCaptionText = SysColor(9), clHighlight = SysColor(13), clHighlightText = SysColor(14),
                 clBtnFace = SysColor(15), clBtnShadow = SysColor(16), clGrayText = SysColor(17),
                 clBtnText = SysColor(18), clInfoText = SysColor(23), clInfoBk = SysColor(24);
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// "clRed", "clWindowText", "$6A240A", "255": the forms' colour names and
// numbers. Unknown text raises rtl::EConvertError.
TColor StringToColor(const std::string& text);
bool TryStringToColor(const std::string& text, TColor& out);
std::string ColorToString(TColor color);

using FontStyles = unsigned;
constexpr FontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

enum class Align { alNone, alTop, alBottom, alLeft, alRight, alClient };
using Anchors = unsigned;
constexpr Anchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;
enum class Alignment { taLeftJustify, taRightJustify, taCenter };

using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crIBeam = -4, crHourGlass = -11, crSQLWait = -17,
                  crHandPoint = -21;

using ModalResult = int;
constexpr ModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                      mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

// ---------------------------------------------------------------- keys

using Word = uint16_t;
using ShiftState = unsigned;
constexpr ShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
               VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
               VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118,
               VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;

// A shortcut packs a key and its modifiers, as the original's TShortCut.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
constexpr TShortCut ShortCut(Word key, ShiftState shift) {
    return TShortCut(key | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                     ((shift & ssAlt) ? scAlt : 0));
}
// "Ctrl+S", "Alt+Enter", "Ctrl+Del", "Ins", "Esc", "F9": 0 for unknown text.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut shortcut);

// "&Sair" -> "Sair" ("&&" is a literal "&"); hot key 'S' (upper case), 0 when none.
std::string StripHotkey(const std::string& caption);
char HotKeyOf(const std::string& caption);

// ---------------------------------------------------------------- events

using NotifyEvent = std::function<void(Component* Sender)>;
using KeyEvent = std::function<void(Component* Sender, Word& Key, ShiftState Shift)>;
using KeyPressEvent = std::function<void(Component* Sender, char32_t& Key)>;

// Binds a handler method of a form: OnClick = ui::Bind(this, &TF_X::B_NovoClick).
template <class C, class R, class... A>
auto Bind(C* object, R (C::*method)(A...)) {
    return [object, method](A... args) { return (object->*method)(std::forward<A>(args)...); };
}

// ---------------------------------------------------------------- notification

class ComponentObserver {
public:
    virtual ~ComponentObserver() = default;
    virtual void PropertyChanged(Component& component, const char* property) = 0;
    virtual void Destroying(Component&) {}
};
void AddObserver(ComponentObserver* observer);
void RemoveObserver(ComponentObserver* observer);
// The one notification point: every property setter and list change ends here.
void Notify(Component& component, const char* property);

// ---------------------------------------------------------------- properties

class PropertyBase {
public:
    PropertyBase(Component* owner, const char* name);
    PropertyBase(const PropertyBase&) = delete;
    PropertyBase& operator=(const PropertyBase&) = delete;
    const char* Name() const { return name_; }
    Component& Owner() const { return *owner_; }
    // Generic read and write, for renderers and caption tables. Writes run
    // the property's setter; references to components read as their name
    // and cannot be written this way.
    virtual rtl::Variant Value() const = 0;
    virtual void Assign(const rtl::Variant& value) = 0;

protected:
    ~PropertyBase() = default;
    void Changed();
    Component* owner_;
    const char* name_;
};

std::string ComponentNameOf(const Component* component);

namespace detail {
template <class T>
rtl::Variant ToVariant(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return rtl::Variant(v);
    else if constexpr (std::is_enum_v<T>) return rtl::Variant(static_cast<long long>(v));
    else if constexpr (std::is_integral_v<T>) return rtl::Variant(static_cast<long long>(v));
    else if constexpr (std::is_floating_point_v<T>) return rtl::Variant(static_cast<double>(v));
    else if constexpr (std::is_same_v<T, std::string>) return rtl::Variant(v);
    else if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<T>>>)
            return v ? rtl::Variant(ComponentNameOf(v)) : rtl::Variant();
        else return rtl::Variant();
    } else return rtl::Variant();
}
template <class T>
bool FromVariant(const rtl::Variant& v, T& out) {
    if constexpr (std::is_same_v<T, bool>) { out = v.AsBoolean(); return true; }
    else if constexpr (std::is_enum_v<T>) { out = static_cast<T>(v.AsInteger()); return true; }
    else if constexpr (std::is_integral_v<T>) { out = static_cast<T>(v.AsInteger()); return true; }
    else if constexpr (std::is_floating_point_v<T>) { out = static_cast<T>(v.AsFloat()); return true; }
    else if constexpr (std::is_same_v<T, std::string>) { out = v.AsString(); return true; }
    else return false;
}
}  // namespace detail

// A published value: reads like a field (edit->Text = "x"; if (chk->Checked)),
// and every change is announced. A class that needs side effects gives a
// setter (a captureless lambda) that normalises the value and stores it
// with Set().
template <class T>
class Property : public PropertyBase {
public:
    using Setter = void (*)(Component&, const T&);
    Property(Component* owner, const char* name, T initial = T{}, Setter setter = nullptr)
        : PropertyBase(owner, name), value_(std::move(initial)), setter_(setter) {}

    Property& operator=(const T& v) {
        if (setter_) setter_(*owner_, v);
        else Set(v);
        return *this;
    }
    Property& operator=(const Property& other) { return *this = T(other.value_); }
    template <class U>
        requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, T> &&
                 !std::is_same_v<std::decay_t<U>, Property>)
    Property& operator=(U&& v) {
        return *this = T(std::forward<U>(v));
    }

    // Stores without the setter and announces a real change; true when changed.
    bool Set(const T& v) {
        if (value_ == v) return false;
        value_ = v;
        Changed();
        return true;
    }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    rtl::Variant Value() const override { return detail::ToVariant(value_); }
    void Assign(const rtl::Variant& v) override {
        T t{};
        if (detail::FromVariant(v, t)) *this = t;
    }

    friend bool operator==(const Property& p, const T& v) { return p.value_ == v; }
    friend std::string operator+(const Property& p, const std::string& s)
        requires std::is_same_v<T, std::string>
    {
        return p.value_ + s;
    }
    friend std::string operator+(const std::string& s, const Property& p)
        requires std::is_same_v<T, std::string>
    {
        return s + p.value_;
    }

private:
    T value_;
    Setter setter_;
};

// An ordered list of texts (combo items, memo lines, radio-group items) that
// announces every change under its own name.
class Strings {
public:
    using Hook = void (*)(Component&);
    // The hook (when given) runs after every change, before the notification.
    Strings(Component* owner, const char* name, Hook onChange = nullptr)
        : owner_(owner), name_(name), hook_(onChange) {}
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings& other);
    Strings& operator=(const std::vector<std::string>& items);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int index) const;
    void Put(int index, const std::string& value);
    int Add(const std::string& value);
    void Insert(int index, const std::string& value);
    void Delete(int index);
    void Clear();
    int IndexOf(const std::string& value) const;  // exact match, -1 when absent
    // Lines joined by "\r\n"; assignment splits on "\n" and drops the "\r".
    std::string Text() const;
    void SetText(const std::string& text);
    // Comma text: items separated by ",", quoted with '"' when they hold a
    // comma, blank or quote.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);
    const std::vector<std::string>& Items() const { return items_; }
    // Many changes announced once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

private:
    void Changed();
    Component* owner_;
    const char* name_;
    Hook hook_;
    std::vector<std::string> items_;
    int updating_ = 0;
    bool pending_ = false;
};

// A handle to a component that reads null once the component is gone; posted
// messages and release requests hold these.
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(Component* c);
    Component* Get() const { return alive_ ? *alive_ : nullptr; }
    template <class T>
    T* As() const { return dynamic_cast<T*>(Get()); }

private:
    std::shared_ptr<Component*> alive_;
};

// ---------------------------------------------------------------- Component

enum class Operation { opInsert, opRemove };

class Component {
    // First of all members: the properties declared below register here as
    // they are constructed.
    std::vector<PropertyBase*> properties_;

public:
    explicit Component(Component* owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Frees the component the way the original platform did: OnDestroy and
    // the other "before destruction" work run while every derived part is
    // still alive, then the owned components go, last created first. Always
    // free components with Free() (or let their owner do it); a plain delete
    // skips BeforeDestruction.
    void Free();
    // Called by Create<> once the most derived constructor finished.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    virtual const char* ClassName() const { return "TComponent"; }
    bool InheritsFrom(const char* className) const;  // by ClassName only of this object

    Property<std::string> Name;
    Property<int64_t> Tag;

    Component* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component* Components(int index) const { return components_.at(index); }
    const std::vector<Component*>& ComponentList() const { return components_; }
    // Owned component by name, without regard to letter case; null when absent.
    Component* FindComponent(const std::string& name) const;
    template <class T>
    T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }
    int ComponentIndex() const;

    // Asks to be told (Notification opRemove) when `other` goes away.
    void FreeNotification(Component* other);
    void RemoveFreeNotification(Component* other);
    bool Destroying() const { return destroying_; }

    const std::vector<PropertyBase*>& Properties() const { return properties_; }
    PropertyBase* FindProperty(const std::string& name) const;

    ComponentRef Ref() { return ComponentRef(this); }

protected:
    // A component this one refers to is going away: drop the reference.
    virtual void Notification(Component* component, Operation operation);
    void InsertComponent(Component* c);
    void RemoveComponent(Component* c);

private:
    void TellDestroying();
    friend class PropertyBase;
    friend class ComponentRef;
    Component* owner_ = nullptr;
    std::vector<Component*> components_;
    std::vector<Component*> freeNotifies_;
    std::shared_ptr<Component*> alive_;
    bool destroying_ = false;
    bool freeing_ = false;
};

// Builds a component and runs its AfterConstruction (OnCreate of forms):
// auto* f = ui::Create<TF_Login>(ui::Application);
template <class T, class... A>
T* Create(A&&... args) {
    T* c = new T(std::forward<A>(args)...);
    rtl::ScopeExit unfinished([c] { c->Free(); });
    c->AfterConstruction();
    unfinished.Release();
    return c;
}

class EComponentError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

}  // namespace ui
