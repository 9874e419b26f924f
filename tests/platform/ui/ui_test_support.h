// Shared helpers of the component-model tests: owning pointers that free
// forms the platform's way, and a fixture with a headless runner.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/headless.h"

namespace uitest {

struct Freer {
    void operator()(ui::Component* c) const {
        if (c) c->Free();
    }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

template <class T, class... A>
Owned<T> Make(A&&... args) {
    return Owned<T>(ui::Create<T>(std::forward<A>(args)...));
}

class UiTest : public ::testing::Test {
protected:
    ui::HeadlessRunner runner;
};

}  // namespace uitest
