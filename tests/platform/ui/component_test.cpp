// Components: ownership and the order things are freed in, names, free
// notifications, the notification point and generic property access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "ui_test_support.h"

namespace {

std::vector<std::string>* g_freed = nullptr;

// Records its name when it is being freed (BeforeDestruction, every part alive).
class Probe : public ui::Component {
public:
    Probe(ui::Component* owner, const std::string& name) : Component(owner) { Name = name; }
    void BeforeDestruction() override {
        if (g_freed) g_freed->push_back(Name());
    }
};

class ProbeButton : public ui::Button {
public:
    ProbeButton(ui::Component* owner, const std::string& name) : Button(owner) { Name = name; }
    void BeforeDestruction() override {
        if (g_freed) g_freed->push_back(Name());
    }
};

struct Recorder : ui::ComponentObserver {
    std::vector<std::string> changes;
    std::vector<std::string> destroyed;
    void PropertyChanged(ui::Component& c, const char* property) override {
        changes.push_back(c.Name() + "." + property);
    }
    void Destroying(ui::Component& c) override { destroyed.push_back(c.Name()); }
};

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst) {
    std::vector<std::string> freed;
    g_freed = &freed;
    auto* root = new Probe(nullptr, "root");
    new Probe(root, "a");
    auto* b = new Probe(root, "b");
    new Probe(b, "b1");
    new Probe(root, "c");
    EXPECT_EQ(root->ComponentCount(), 3);
    root->Free();
    g_freed = nullptr;
    EXPECT_EQ(freed, (std::vector<std::string>{"root", "c", "b", "b1", "a"}));
}

TEST(Component, ChildControlsGoWithTheirParentBeforeTheOwnersOtherComponents) {
    std::vector<std::string> freed;
    g_freed = &freed;
    {
        auto form = uitest::Make<ui::Form>(nullptr);
        auto* panel = new ui::Panel(form.get());
        panel->Parent = form.get();
        auto* inPanel = new ProbeButton(form.get(), "inPanel");
        inPanel->Parent = panel;
        new Probe(form.get(), "nonVisual");
        auto* onForm = new ProbeButton(form.get(), "onForm");
        onForm->Parent = form.get();
        // A freed child leaves its owner's and parent's lists.
        auto* gone = new ProbeButton(form.get(), "gone");
        gone->Parent = panel;
        gone->Free();
        EXPECT_EQ(panel->ControlCount(), 1);
        EXPECT_EQ(form->FindComponent("gone"), nullptr);
        freed.clear();
    }
    g_freed = nullptr;
    // Controls first (parent by parent, last child first), then the rest.
    EXPECT_EQ(freed, (std::vector<std::string>{"onForm", "inPanel", "nonVisual"}));
}

TEST(Component, FindComponentIgnoresLetterCaseAndFreedReferencesAreDropped) {
    auto form = uitest::Make<ui::Form>(nullptr);
    auto* edit = new ui::Edit(form.get());
    edit->Name = "E_Codigo";
    edit->Parent = form.get();
    auto* menu = new ui::PopupMenu(form.get());
    menu->Name = "PopupMenu1";
    auto* search = new ui::SpeedButton(form.get());
    search->Name = "B_Busca";
    EXPECT_EQ(form->FindComponent("e_codigo"), edit);
    EXPECT_EQ(form->Find<ui::PopupMenu>("POPUPMENU1"), menu);
    EXPECT_EQ(form->FindComponent("nothing"), nullptr);

    edit->PopupMenu = menu;
    edit->SearchButton = search;
    menu->Free();
    search->Free();
    EXPECT_EQ(edit->PopupMenu(), nullptr);
    EXPECT_EQ(edit->SearchButton(), nullptr);
}

TEST(Component, EveryChangePassesTheNotificationPointOnce) {
    Recorder rec;
    ui::AddObserver(&rec);
    {
        auto form = uitest::Make<ui::Form>(nullptr);
        form->Name = "F";
        auto* b = new ui::Button(form.get());
        b->Name = "B";
        rec.changes.clear();
        b->Caption = "&Sair";
        b->Caption = "&Sair";  // no change, no notice
        b->Enabled = false;
        b->Font.Color = ui::clNavy;
        EXPECT_EQ(rec.changes, (std::vector<std::string>{"B.Caption", "B.Enabled", "B.Font.Color"}));
        auto* memo = new ui::Memo(form.get());
        memo->Name = "M";
        rec.changes.clear();
        memo->Lines.Add("linha");
        EXPECT_EQ(memo->Text(), "linha");
        EXPECT_NE(std::find(rec.changes.begin(), rec.changes.end(), "M.Lines"), rec.changes.end());
        EXPECT_NE(std::find(rec.changes.begin(), rec.changes.end(), "M.Text"), rec.changes.end());
        b->Free();
        EXPECT_EQ(rec.destroyed, std::vector<std::string>{"B"});
    }
    ui::RemoveObserver(&rec);
}

TEST(Component, PropertiesReadAndWriteGenerically) {
    auto form = uitest::Make<ui::Form>(nullptr);
    auto* b = new ui::Button(form.get());
    b->Name = "B_OK";
    b->Parent = form.get();
    b->Caption = "&OK";
    b->Tag = 7;
    ASSERT_NE(b->FindProperty("caption"), nullptr);
    EXPECT_EQ(b->FindProperty("Caption")->Value().AsString(), "&OK");
    EXPECT_EQ(b->FindProperty("Tag")->Value().AsInteger(), 7);
    EXPECT_EQ(b->FindProperty("Parent")->Value().AsString(), "");  // the form has no name yet
    form->Name = "F_Teste";
    EXPECT_EQ(b->FindProperty("Parent")->Value().AsString(), "F_Teste");
    b->FindProperty("Enabled")->Assign(rtl::Variant(false));
    EXPECT_FALSE(b->Enabled());
    b->FindProperty("Hint")->Assign(rtl::Variant("Grava"));
    EXPECT_EQ(b->Hint(), "Grava");
    EXPECT_STREQ(b->ClassName(), "TButton");
}

TEST(Component, StringsCommaTextRoundTrips) {
    auto form = uitest::Make<ui::Form>(nullptr);
    auto* combo = new ui::ComboBox(form.get());
    combo->Items.SetCommaText("\"NOTA_ENTRADA\",SERIE,\"DATA ENTRADA\",\"a,b\"");
    ASSERT_EQ(combo->Items.Count(), 4);
    EXPECT_EQ(combo->Items[0], "NOTA_ENTRADA");
    EXPECT_EQ(combo->Items[2], "DATA ENTRADA");
    EXPECT_EQ(combo->Items[3], "a,b");
    EXPECT_EQ(combo->Items.CommaText(), "NOTA_ENTRADA,SERIE,\"DATA ENTRADA\",\"a,b\"");
}

TEST(Component, ValueHelpers) {
    struct {
        const char* text;
        ui::TShortCut sc;
    } shortcuts[] = {
        {"Ctrl+S", ui::ShortCut('S', ui::ssCtrl)},   {"Alt+Enter", ui::ShortCut(ui::VK_RETURN, ui::ssAlt)},
        {"Ctrl+Del", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl)}, {"Ins", ui::VK_INSERT},
        {"Esc", ui::VK_ESCAPE},                        {"F9", ui::VK_F9},
        {"Alt+F4", ui::ShortCut(ui::VK_F4, ui::ssAlt)},
    };
    for (const auto& s : shortcuts) {
        EXPECT_EQ(ui::TextToShortCut(s.text), s.sc) << s.text;
        EXPECT_EQ(ui::ShortCutToText(s.sc), s.text);
    }
    EXPECT_EQ(ui::StringToColor("clWindowText"), ui::clWindowText);
    EXPECT_EQ(ui::StringToColor("$6A240A"), 0x6A240A);
    EXPECT_EQ(ui::StringToColor("255"), ui::clRed);
    EXPECT_THROW(ui::StringToColor("azul"), rtl::EConvertError);
    EXPECT_EQ(ui::StripHotkey("&Sair"), "Sair");
    EXPECT_EQ(ui::StripHotkey("P&&D"), "P&D");
    EXPECT_EQ(ui::HotKeyOf("Con&teúdo"), 'T');
}

}  // namespace
