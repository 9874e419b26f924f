// The PL/SQL interpreter: an anonymous block on a scratch store. A block
// with a loop is left out: a loop the block itself writes may rightly run
// for ever, on the server as here.
#include <algorithm>
#include <cctype>
#include <memory>

#include "fuzz.h"
#include "platform/db/driver.h"
#include "platform/oracle/driver.h"

namespace {

// As for the SQL target: a store made anew every few hundred blocks, each
// block run in a transaction rolled back (a COMMIT in it reaches a few others).
db::Connection& Loja() {
    static std::unique_ptr<db::Connection> conn;
    static int usos = 0;
    if (!conn || ++usos > 256) {
        conn = ora::Connect(":memory:");
        conn->ExecuteDirect("CREATE TABLE KORVA.NOTA (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2))");
        conn->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (1, 'Alfa', 10.5)");
        usos = 0;
    }
    return *conn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> p = fuzz::Partes(data, size, 2);
    std::string maiusculo = p[0];
    for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (maiusculo.find("LOOP") != std::string::npos) return 0;
    std::string bloco = p[0];
    if (maiusculo.find("BEGIN") == std::string::npos) bloco = "BEGIN " + bloco + " END;";
    db::Connection* conn = &Loja();
    conn->StartTransaction();
    try {
        auto st = conn->Prepare(bloco);
        for (const std::string& nome : st->BindNames())
            st->Bind(nome, rtl::Variant(p[1]), db::FieldType::String, db::ParamDir::InputOutput);
        st->Execute();
        for (const std::string& nome : st->BindNames()) st->OutValue(nome);
    } catch (const rtl::Exception&) {
    }
    if (conn->InTransaction()) conn->Rollback();
    return 0;
}
