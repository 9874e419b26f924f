// The kit's refusal and its null-safe reads, as every screen's exit checks
// use them: one box (or none when the user was already told), the focus
// back on the control to mend, and the silent abort that stops the exit.
#include <gtest/gtest.h>

#include <string>

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"

namespace {

class TF_Recusa : public ui::Form {
public:
    explicit TF_Recusa(ui::Component* owner) : ui::Form(owner) {
        Name = "F_Recusa";
        E_Codigo = new ui::Edit(this);
        E_Codigo->Parent = this;
        E_Codigo->Name = "E_Codigo";
        E_Nome = new ui::Edit(this);
        E_Nome->Parent = this;
        E_Nome->Name = "E_Nome";
    }
    ui::Edit* E_Codigo;
    ui::Edit* E_Nome;
};

TEST(Recusa, TellsOnceGivesTheFocusBackAndAbortsSilently) {
    struct Caso {
        const char* texto;
        const char* caption;
        bool caixa;  // a box is shown
    } const casos[] = {
        {"Informe o Fornecedor!", "", true},
        {"Não é possível realizar esta operação com um fornecedor bloqueado", "Fornecedor bloqueado", true},
        // The caller already said it (before clearing the fields): no second, empty box.
        {"", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ui::HeadlessRunner runner;
        runner.Strict(false);
        auto* f = ui::Create<TF_Recusa>(nullptr);
        f->Show();
        f->E_Nome->SetFocus();
        EXPECT_THROW(korva::Recusa(c.texto, ui::MsgDlgType::mtWarning, c.caption, f->E_Codigo), rtl::EAbort);
        ASSERT_EQ(runner.Messages().size(), c.caixa ? 1u : 0u);
        if (c.caixa) {
            EXPECT_EQ(runner.Messages()[0].Text, c.texto);
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
            if (*c.caption) { EXPECT_EQ(runner.Messages()[0].Caption, c.caption); }
        }
        EXPECT_TRUE(f->E_Codigo->Focused());
        f->Free();
    }
}

TEST(LeiturasNulas, ATrimmedValueReadsNullAsNothing) {
    EXPECT_EQ(korva::TextoAparado(rtl::Variant()), "");
    EXPECT_EQ(korva::TextoAparado(rtl::Variant(std::string())), "");
    // Empty text is NULL on the server: the number readers take it as 0.
    EXPECT_EQ(korva::Numero(rtl::Variant(std::string())), 0.0);
    EXPECT_EQ(korva::Inteiro(rtl::Variant(std::string())), 0);
    EXPECT_EQ(korva::TextoAparado(rtl::Variant(std::string("  1234 - CAIXA  "))), "1234 - CAIXA");
    EXPECT_EQ(korva::Texto(rtl::Variant(std::string("  341 "))), "  341 ");
}

}  // namespace
