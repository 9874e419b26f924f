// The registry of late-bound automation classes: an unregistered class
// raises an error naming it; registering replaces and an empty factory removes.
#include <gtest/gtest.h>

#include "platform/rtl/oleauto.h"

namespace {

// Stub whose Get ignores the property name and answers with nome, so a single Get shows which
// factory built the object. Set drops what it is given and Call returns a null object.
class Vazio : public rtl::OleObject {
public:
    void Set(const std::string&, const rtl::Variant&) override {}
    rtl::Variant Get(const std::string&) override { return rtl::Variant(nome); }
    std::shared_ptr<rtl::OleObject> Call(const std::string&, const std::vector<rtl::Variant>&) override { return nullptr; }
    std::string nome;
};

}  // namespace

TEST(OleAuto, RegistryByProgId) {
    const std::string id = "Teste.Componente";
    try {
        rtl::CreateOleObject(id);
        FAIL() << "an unregistered class was created";
    } catch (const rtl::EOleError& e) {
        EXPECT_EQ(e.Message, "O componente \"Teste.Componente\" não está instalado nesta estação.");
    }
    // fabrica returns a factory, not an object. The inner lambda copies only the pointer nome,
    // which stays valid because string literals are passed in.
    auto fabrica = [](const char* nome) {
        return [nome] {
            auto o = std::make_shared<Vazio>();
            o->nome = nome;
            return o;
        };
    };
    // The return value tells whether the id was already registered: false for the first factory,
    // true when the second one replaces it.
    EXPECT_FALSE(rtl::RegisterOleClass(id, fabrica("um")));
    EXPECT_TRUE(rtl::OleClassRegistered(id));
    EXPECT_EQ(rtl::CreateOleObject(id)->Get("x").AsString(), "um");
    EXPECT_TRUE(rtl::RegisterOleClass(id, fabrica("dois")));
    EXPECT_EQ(rtl::CreateOleObject(id)->Get("x").AsString(), "dois");
    rtl::RegisterOleClass(id, {});
    EXPECT_FALSE(rtl::OleClassRegistered(id));
    EXPECT_THROW(rtl::CreateOleObject(id), rtl::EOleError);
    // A factory that gives nothing is refused too.
    rtl::RegisterOleClass(id, [] { return std::shared_ptr<rtl::OleObject>(); });
    EXPECT_THROW(rtl::CreateOleObject(id), rtl::EOleError);
    // Registrations are held outside the test body, so the id is taken out again before the test
    // ends.
    rtl::RegisterOleClass(id, {});
}
