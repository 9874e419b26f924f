// The Oracle translator: one statement on a scratch store with a small
// schema. Server errors (ORA-nnnnn) are the expected end of bad input.
#include <memory>

#include "fuzz.h"
#include "platform/db/driver.h"
#include "platform/oracle/driver.h"

namespace {

const char* const kEsquema[] = {
    "CREATE TABLE KORVA.NOTA (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2), EMISSAO DATE)",
    "CREATE TABLE KORVA.ITEM (ID NUMBER(9), NOTA_ID NUMBER(9), DESCR VARCHAR2(30), QTD NUMBER)",
    "CREATE SEQUENCE KORVA.SEQ_NOTA START WITH 1 INCREMENT BY 1",
    "INSERT INTO KORVA.NOTA VALUES (1, 'Alfa', 10.5, SYSDATE)",
    "INSERT INTO KORVA.NOTA VALUES (2, 'Beta', NULL, NULL)",
    "INSERT INTO KORVA.ITEM VALUES (1, 1, 'a', 2)",
};

// The scratch store: made anew every few hundred inputs, each input run
// inside a transaction rolled back, so what one input writes (or commits)
// reaches only a few others.
db::Connection& Loja() {
    static std::unique_ptr<db::Connection> conn;
    static int usos = 0;
    if (!conn || ++usos > 256) {
        conn = ora::Connect(":memory:");
        for (const char* s : kEsquema) conn->ExecuteDirect(s);
        usos = 0;
    }
    return *conn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> p = fuzz::Partes(data, size, 2);
    db::Connection* conn = &Loja();
    conn->StartTransaction();
    try {
        auto st = conn->Prepare(p[0]);
        for (const std::string& nome : st->BindNames()) st->Bind(nome, rtl::Variant(p[1]), db::FieldType::Unknown);
        st->Execute();
        for (int linhas = 0; linhas < 1000 && st->Fetch(); ++linhas)
            for (int c = 0; c < static_cast<int>(st->Columns().size()); ++c) st->Value(c);
    } catch (const rtl::Exception&) {
    }
    if (conn->InTransaction()) conn->Rollback();
    return 0;
}
