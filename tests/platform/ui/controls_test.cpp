// Controls typed into and clicked as a person would: edit rules, masks,
// dates, numbers, combos, radio groups, pages, progress and list views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "ui_test_support.h"

using namespace ui;
using uitest::Make;

namespace {

class Controls : public uitest::UiTest {
protected:
    void SetUp() override {
        form = Make<Form>(nullptr);
        form->Show();
    }
    template <class T>
    T* Add() {
        auto* c = new T(form.get());
        c->Parent = form.get();
        return c;
    }
    uitest::Owned<Form> form;
};

TEST_F(Controls, EditTypingFollowsCaseLengthAndReadOnly) {
    struct Case {
        ui::CharCase cc;
        int maxLength;
        bool readOnly;
        const char* typed;
        const char* text;
    } cases[] = {
        {ui::CharCase::ecNormal, 0, false, "Nota ç", "Nota ç"},
        {ui::CharCase::ecUpperCase, 0, false, "ação", "AÇÃO"},
        {ui::CharCase::ecLowerCase, 0, false, "ABC", "abc"},
        {ui::CharCase::ecNormal, 3, false, "12345", "123"},
        {ui::CharCase::ecNormal, 0, true, "x", ""},
        {ui::CharCase::ecNormal, 0, false, "ab\bc", "ac"},
    };
    for (const auto& c : cases) {
        auto* e = Add<Edit>();
        e->CharCase = c.cc;
        e->MaxLength = c.maxLength;
        e->ReadOnly = c.readOnly;
        int changes = 0;
        e->OnChange = [&](Component*) { ++changes; };
        Application->UserType(e, c.typed);
        EXPECT_EQ(e->Text(), c.text) << c.typed;
        EXPECT_EQ(changes > 0, std::string(c.text) != "") << c.typed;
    }
    // Typing replaces the selection; focusing selects all (AutoSelect).
    auto* e = Add<Edit>();
    e->Text = "antigo";
    e->SetFocus();
    Application->UserType(e, "novo");
    EXPECT_EQ(e->Text(), "novo");
}

TEST_F(Controls, MaskedAndDateEdits) {
    auto* cnpj = Add<MaskEdit>();
    cnpj->EditMask = "99.999.999/9999-99;0;_";
    Application->UserType(cnpj, "12a345678000190");
    EXPECT_EQ(cnpj->Text(), "12345678000190");
    EXPECT_EQ(cnpj->EditText(), "12.345.678/0001-90");
    auto* cep = Add<MaskEdit>();
    cep->EditMask = "99999-999;1;_";
    cep->Text = "01310100";
    EXPECT_EQ(cep->Text(), "01310-100");

    auto* data = Add<DateEdit>();
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_EQ(data->EditText(), "__/__/____");
    Application->UserType(data, "31012024");
    EXPECT_EQ(data->EditText(), "31/01/2024");
    Add<Edit>()->TabStop = true;
    EXPECT_TRUE(Application->UserKey(VK_TAB));
    EXPECT_DOUBLE_EQ(data->Date(), rtl::EncodeDate(2024, 1, 31));

    // An impossible date keeps the focus and says so.
    data->SetFocus();
    data->Text = "";
    Application->UserType(data, "31022024");
    EXPECT_FALSE(Application->UserKey(VK_TAB));
    EXPECT_TRUE(data->Focused());
    ASSERT_EQ(runner.Messages().size(), 1u);
    // Emptied again it reads as no date.
    data->Text = "";
    EXPECT_TRUE(Application->UserKey(VK_TAB));
    EXPECT_TRUE(data->IsEmpty());
    data->Date = rtl::EncodeDate(2023, 12, 5);
    EXPECT_EQ(data->Text(), "05/12/2023");
}

TEST_F(Controls, NumericAndSpinEdits) {
    auto* valor = Add<NumericEdit>();
    valor->DisplayFormat = "###,###,##0.00";
    Add<Edit>();
    Application->UserType(valor, "1234.5");
    EXPECT_DOUBLE_EQ(valor->Value(), 1234.5);
    Application->UserKey(VK_TAB);
    EXPECT_EQ(valor->Text(), "1.234,50");
    valor->SetFocus();
    EXPECT_EQ(valor->Text(), "1234,50");
    valor->MinValue = 1;
    valor->MaxValue = 10;
    EXPECT_FALSE(Application->UserKey(VK_TAB));
    EXPECT_TRUE(valor->Focused());
    EXPECT_TRUE(runner.Messages().empty());  // the range check is a silent refusal
    valor->MinValue = 0;
    valor->MaxValue = 0;

    auto* spin = Add<SpinEdit>();
    spin->MinValue = 1;
    spin->MaxValue = 3;
    spin->Value = 5;
    EXPECT_EQ(spin->Value(), 3);
    spin->Value = 2;
    Application->UserFocus(spin);
    Application->UserKey(VK_UP);
    Application->UserKey(VK_UP);
    EXPECT_EQ(spin->Value(), 3);
    EXPECT_EQ(spin->Text(), "3");
}

TEST_F(Controls, CombosAndRadioGroups) {
    auto* combo = Add<ComboBox>();
    combo->Style = ComboBoxStyle::csDropDownList;
    combo->Items.SetCommaText("=,<>,<,>");
    int changes = 0;
    combo->OnChange = [&](Component*) { ++changes; };
    combo->ItemIndex = 1;
    EXPECT_EQ(combo->Text(), "<>");
    EXPECT_EQ(changes, 0);  // set in code
    combo->Select(0);
    EXPECT_EQ(combo->Text(), "=");
    EXPECT_EQ(changes, 1);
    combo->Text = "nada";  // not an item of a drop-down list
    EXPECT_EQ(combo->Text(), "=");
    combo->Items.Clear();
    EXPECT_EQ(combo->ItemIndex(), -1);

    auto* rg = Add<RadioGroup>();
    rg->Items = std::vector<std::string>{"Conteúdo", "Iniciado por", "Finalizado por"};
    int clicks = 0;
    rg->OnClick = [&](Component*) { ++clicks; };
    rg->ClickItem(1);
    EXPECT_EQ(rg->ItemIndex(), 1);
    rg->SetItemEnabled(2, false);
    rg->ClickItem(2);
    EXPECT_EQ(rg->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    rg->ItemIndex = 7;
    EXPECT_EQ(rg->ItemIndex(), -1);

    auto* a = Add<RadioButton>();
    auto* b = Add<RadioButton>();
    a->Checked = true;
    Application->UserClick(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
}

TEST_F(Controls, AnOwnerDrawnListShowsWhatItsOwnerDrew) {
    auto* combo = Add<ComboBox>();
    combo->Items.SetCommaText("Normal,Outro");
    int desenhos = 0;
    combo->OnDrawItem = [&](Control*, int i, const TRect& r, OwnerDrawState e) {
        ++desenhos;
        EXPECT_EQ(r.Width(), combo->Width());
        combo->Canvas.Font.Color = (e & odSelected) ? clWhite : clRed;
        combo->Canvas.TextOut(r.Left, r.Top, "<" + combo->Items[i] + ">");
    };
    // A plain list ignores the handler.
    combo->Style = ComboBoxStyle::csDropDownList;
    EXPECT_EQ(combo->PaintItem(1, false).Text, "Outro");
    EXPECT_EQ(combo->PaintItem(1, true).BrushColor, clHighlight);
    EXPECT_EQ(desenhos, 0);

    combo->Style = ComboBoxStyle::csOwnerDrawFixed;
    const ItemPaint normal = combo->PaintItem(1, false);
    EXPECT_EQ(normal.Text, "<Outro>");
    EXPECT_EQ(normal.FontColor, clRed);
    EXPECT_EQ(normal.BrushColor, clWindow);
    const ItemPaint escolhido = combo->PaintItem(0, true);
    EXPECT_EQ(escolhido.FontColor, clWhite);
    EXPECT_EQ(escolhido.BrushColor, clHighlight);  // the handler kept the brush it was given
    EXPECT_EQ(combo->PaintItem(5, false).Text, "");
    EXPECT_EQ(desenhos, 2);
    // Owner-drawn lists take no free text either.
    combo->ItemIndex = 0;
    combo->Text = "nada";
    EXPECT_EQ(combo->Text(), "Normal");
}

TEST_F(Controls, PageControlEventsOnlyForTheUsersChoice) {
    auto* pg = Add<PageControl>();
    auto make = [&](const char* caption) {
        auto* t = new TabSheet(form.get());
        t->Caption = caption;
        t->PageControl = pg;
        return t;
    };
    TabSheet* notas = make("Notas de Entrada");
    TabSheet* xml = make("Importação XML");
    TabSheet* multi = make("Multi CTe");
    EXPECT_EQ(pg->ActivePage(), notas);
    EXPECT_TRUE(notas->Visible());
    EXPECT_FALSE(xml->Visible());
    std::vector<std::string> log;
    bool allow = true;
    pg->OnChanging = [&](Component*, bool& a) {
        log.push_back("changing");
        a = allow;
    };
    pg->OnChange = [&](Component*) { log.push_back("change " + pg->ActivePage()->Caption()); };

    pg->ActivePage = xml;  // in code: no events
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(xml->Visible());
    EXPECT_FALSE(notas->Visible());

    multi->TabVisible = false;
    EXPECT_FALSE(pg->SelectPage(multi));
    allow = false;
    EXPECT_FALSE(pg->SelectPage(notas));
    EXPECT_EQ(pg->ActivePage(), xml);
    allow = true;
    EXPECT_TRUE(pg->SelectPage(notas));
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "changing", "change Notas de Entrada"}));
    EXPECT_EQ(pg->FindNextPage(notas), xml);
    EXPECT_EQ(pg->FindNextPage(xml), notas);  // the hidden tab is skipped
    EXPECT_EQ(multi->PageIndex(), 2);
}

// The open page follows the tab strip: hiding its tab opens the tab that
// takes its place (the next, else the one before), silently; the first tab
// shown on a control left without a page opens; a tab shown beside an open
// page changes nothing.
TEST_F(Controls, HidingTheOpenPagesTabOpensTheTabInItsPlace) {
    auto* pg = Add<PageControl>();
    auto make = [&](const char* caption) {
        auto* t = new TabSheet(form.get());
        t->Caption = caption;
        t->PageControl = pg;
        return t;
    };
    TabSheet* distribuicao = make("Distribuição Financeira");
    TabSheet* lotes = make("Lote Validade");
    TabSheet* patrimonio = make("Patrimônio");
    TabSheet* importacao = make("Importação");
    int mudancas = 0;
    pg->OnChange = [&](Component*) { ++mudancas; };
    ASSERT_EQ(pg->ActivePage(), distribuicao);
    distribuicao->TabVisible = false;
    EXPECT_EQ(pg->ActivePage(), lotes);
    lotes->TabVisible = false;
    EXPECT_EQ(pg->ActivePage(), patrimonio);
    EXPECT_TRUE(patrimonio->Visible());
    EXPECT_FALSE(lotes->Visible());
    importacao->TabVisible = false;
    EXPECT_EQ(pg->ActivePage(), patrimonio);
    lotes->TabVisible = true;  // beside the open page
    importacao->TabVisible = true;
    EXPECT_EQ(pg->ActivePage(), patrimonio);
    pg->ActivePage = importacao;
    patrimonio->TabVisible = false;
    EXPECT_EQ(pg->ActivePage(), importacao);  // not the open page's tab
    importacao->TabVisible = false;           // the last tab: the one before it
    EXPECT_EQ(pg->ActivePage(), lotes);
    lotes->TabVisible = false;  // no tab left
    EXPECT_EQ(pg->ActivePage(), nullptr);
    patrimonio->TabVisible = true;
    EXPECT_EQ(pg->ActivePage(), patrimonio);
    EXPECT_TRUE(patrimonio->Visible());
    EXPECT_EQ(mudancas, 0);
    // The clerk's click on a tab still runs the change.
    lotes->TabVisible = true;
    EXPECT_TRUE(pg->SelectPage(lotes));
    EXPECT_EQ(mudancas, 1);
}

TEST_F(Controls, ProgressStatusListAndLog) {
    auto* pb = Add<ProgressBar>();
    pb->Max = 20;
    pb->Position = 50;
    EXPECT_EQ(pb->Position(), 20);
    pb->Position = 0;
    pb->Step = 5;
    pb->StepIt();
    pb->StepIt();
    EXPECT_EQ(pb->Position(), 10);

    auto* sb = Add<StatusBar>();
    sb->AddPanel("Usuário", 100);
    sb->AddPanel();
    sb->SetPanelText(1, "Pronto");
    EXPECT_EQ(sb->Panel(1).Text, "Pronto");

    auto* lv = Add<ListView>();
    lv->ViewStyle = ViewStyle::vsReport;
    lv->AddColumn("Arquivo", 200);
    lv->AddItem("a.xml", {"NF-e"});
    lv->AddItem("b.xml", {"CT-e"});
    std::vector<std::string> sel;
    lv->OnSelectItem = [&](Component*, int item, bool s) {
        sel.push_back(std::to_string(item) + (s ? "+" : "-"));
    };
    lv->Select(0);
    lv->Select(1);
    EXPECT_EQ(lv->ItemIndex(), 1);
    EXPECT_EQ(lv->SelCount(), 1);
    EXPECT_EQ(sel, (std::vector<std::string>{"0+", "0-", "1+"}));

    auto* log = Add<ColorLog>();
    log->Add("Arquivo importado", clGreen);
    log->Add("Chave inválida", clRed, fsBold);
    ASSERT_EQ(log->Count(), 2);
    EXPECT_EQ(log->Lines(1).Color, clRed);
    EXPECT_EQ(log->Lines(1).Style, fsBold);
    log->Clear();
    EXPECT_EQ(log->Count(), 0);

    auto* img = Add<Image>();
    EXPECT_THROW(img->LoadFromFile("/nonexistent/korva.png"), rtl::EInOutError);
    img->LoadFromFile(std::string(KORVA_TEST_DATA) + "/ui/existing.txt");
    EXPECT_TRUE(img->HasPicture());
}

}  // namespace
