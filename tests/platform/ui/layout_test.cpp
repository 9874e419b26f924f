// Aligned controls laid out by the model itself, as a person would see the
// designed form: no toolkit is needed to know where a control sits.
#include <gtest/gtest.h>

#include "platform/ui/comctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "ui_test_support.h"

using namespace ui;
using uitest::Make;

namespace {

template <class T>
T* Add(Component* owner, Control* parent, ui::Align align, int left, int top, int width, int height) {
    auto* c = new T(owner);
    c->Parent = parent;
    c->SetBounds(left, top, width, height);
    c->Align = align;
    return c;
}

void ExpectRect(const TRect& r, int left, int top, int width, int height) {
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Top, top);
    EXPECT_EQ(r.Width(), width);
    EXPECT_EQ(r.Height(), height);
}

TEST(Layout, AlignedControlsShareTheClientAreaTopBottomLeftRightThenClient) {
    auto form = Make<Form>(nullptr);
    form->SetBounds(0, 0, 416, 339);  // a 400 x 300 client area
    ExpectRect(form->ClientRect(), 0, 0, 400, 300);

    // Designed in an order of their own: the position decides within a side.
    auto* status = Add<Panel>(form.get(), form.get(), Align::alBottom, 0, 280, 50, 20);
    auto* tools = Add<Panel>(form.get(), form.get(), Align::alTop, 0, 30, 50, 25);
    auto* title = Add<Panel>(form.get(), form.get(), Align::alTop, 0, 0, 50, 30);
    auto* tree = Add<Panel>(form.get(), form.get(), Align::alLeft, 0, 0, 120, 10);
    auto* side = Add<Panel>(form.get(), form.get(), Align::alRight, 0, 0, 80, 10);
    auto* body = Add<Memo>(form.get(), form.get(), Align::alClient, 5, 5, 10, 10);
    auto* loose = Add<Button>(form.get(), form.get(), Align::alNone, 7, 9, 75, 25);

    ExpectRect(title->BoundsRect(), 0, 0, 400, 30);
    ExpectRect(tools->BoundsRect(), 0, 30, 400, 25);
    ExpectRect(status->BoundsRect(), 0, 280, 400, 20);
    ExpectRect(tree->BoundsRect(), 0, 55, 120, 225);
    ExpectRect(side->BoundsRect(), 320, 55, 80, 225);
    ExpectRect(body->BoundsRect(), 120, 55, 200, 225);
    ExpectRect(loose->BoundsRect(), 7, 9, 75, 25);

    // A hidden aligned control gives its room to the others.
    tools->Visible = false;
    ExpectRect(body->BoundsRect(), 120, 30, 200, 250);
    // When the sides take everything, the client one is left with nothing.
    tree->Width = 250;
    side->Width = 250;
    EXPECT_EQ(body->BoundsRect().Width(), 0);
    EXPECT_EQ(body->BoundsRect().Height(), 0);
}

TEST(Layout, FramesOfContainersAndPagesAreLeftOut) {
    auto form = Make<Form>(nullptr);
    form->SetBounds(0, 0, 416, 339);
    auto* panel = Add<Panel>(form.get(), form.get(), Align::alClient, 0, 0, 10, 10);
    panel->BevelOuter = BevelCut::bvRaised;
    panel->BevelWidth = 1;
    panel->BorderWidth = 2;
    ExpectRect(panel->ClientRect(), 3, 3, 394, 294);
    auto* inner = Add<Edit>(form.get(), panel, Align::alTop, 0, 0, 10, 21);
    ExpectRect(inner->BoundsRect(), 3, 3, 394, 21);

    auto* box = Add<GroupBox>(form.get(), form.get(), Align::alNone, 10, 10, 200, 100);
    auto* boxed = Add<Memo>(form.get(), box, Align::alClient, 0, 0, 10, 10);
    ExpectRect(boxed->BoundsRect(), 2, 15, 196, 83);

    auto* pages = Add<PageControl>(form.get(), form.get(), Align::alNone, 0, 0, 300, 200);
    auto* sheet = new TabSheet(form.get());
    sheet->PageControl = pages;
    ExpectRect(sheet->BoundsRect(), 2, 23, 296, 175);
    auto* onSheet = Add<Panel>(form.get(), sheet, Align::alBottom, 0, 0, 10, 40);
    ExpectRect(onSheet->BoundsRect(), 0, 135, 296, 40);
}

}  // namespace
