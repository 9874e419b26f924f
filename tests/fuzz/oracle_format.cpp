// Oracle's format models: TO_CHAR, TO_NUMBER and TO_DATE with a format and
// a text from the input (the parts are cut at NUL bytes).
#include "fuzz.h"
#include "platform/db/driver.h"
#include "platform/oracle/driver.h"

namespace {

db::Connection& Sessao() {
    static auto conn = ora::Connect(":memory:");
    return *conn;
}

void Roda(const std::string& sql, const std::string& texto, const std::string& formato) {
    try {
        auto st = Sessao().Prepare(sql);
        st->Bind("T", rtl::Variant(texto), db::FieldType::String);
        st->Bind("F", rtl::Variant(formato), db::FieldType::String);
        st->Execute();
        while (st->Fetch()) st->Value(0);
    } catch (const rtl::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> p = fuzz::Partes(data, size, 2);
    const std::string& formato = p[0];
    const std::string& texto = p[1];
    Roda("SELECT TO_NUMBER(:T, :F) FROM DUAL", texto, formato);
    Roda("SELECT TO_DATE(:T, :F) FROM DUAL", texto, formato);
    Roda("SELECT TO_CHAR(TO_NUMBER(:T), :F) FROM DUAL", texto, formato);
    Roda("SELECT TO_CHAR(TO_DATE('31/12/2024 23:59:58', 'DD/MM/YYYY HH24:MI:SS'), :F) || :T FROM DUAL", texto,
         formato);
    Roda("SELECT TO_CHAR(TO_DATE(:T), :F) FROM DUAL", texto, formato);
    return 0;
}
