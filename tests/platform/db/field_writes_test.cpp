// Writing a field: what each setter stores in each field type, what the
// handlers and the controls hear and when a write is refused, in a row
// being inserted and in one being edited; the posts' check of required
// fields; and the new row a series of inserts starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/memtable.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"

namespace {

// The one field a write goes to, with a control that records what it hears.
class Escuta : public db::DataLink {
public:
    // Borrowed, not owned: whoever attaches this link to a source must point it at a list first,
    // because the callback below writes through it without a check.
    std::vector<std::string>* eventos = nullptr;

protected:
    // A null field is recorded as "*", so a notice about the whole record can't be mistaken for
    // one about a single field.
    void RecordChanged(db::Field* f) override { eventos->push_back("controle:" + (f ? f->FieldName() : "*")); }
};

// A table of every field type, one row holding a value of each.
struct Tabela {
    // Declaration order matters here: the source takes the table's address in its initializer, so
    // the table must be built before it and outlive it. Members are destroyed in reverse order,
    // which keeps that true at the end as well.
    db::MemTable t;
    db::DataSource fonte{&t};
    Escuta controle;
    std::vector<std::string> eventos;

    // The row is appended before the handlers and the control are attached, so building the table
    // records no validation or change events for it. The handlers capture this, so an instance
    // must stay where it was built and not be copied or moved.
    Tabela() {
        // The size of six drives the cutting cases: 1234567 written as an integer is kept as
        // "123456", while "seis!!" fits exactly.
        t.FieldDefs.Add("TEXTO", db::FieldType::String, 6);
        t.FieldDefs.Add("MEMO", db::FieldType::Memo);
        t.FieldDefs.Add("INTEIRO", db::FieldType::Integer);
        t.FieldDefs.Add("REAL", db::FieldType::Float);
        t.FieldDefs.Add("MOEDA", db::FieldType::Currency);
        t.FieldDefs.Add("DATA", db::FieldType::Date);
        t.FieldDefs.Add("MOMENTO", db::FieldType::DateTime);
        t.FieldDefs.Add("FLAG", db::FieldType::Boolean);
        t.FieldDefs.Add("BLOB", db::FieldType::Blob);
        t.CreateDataSet();
        // The values follow the order of the definitions above. Currency counts in
        // ten-thousandths, so 55000 is 5.5, the same amount as in REAL.
        t.AppendRecord({"antes", "memo antes", 5, 5.5, rtl::Currency{55000}, rtl::Variant::FromDateTime(100),
                        rtl::Variant::FromDateTime(100.5), true, rtl::Bytes{9}});
        // Set before SetDataSource, since attaching the control may already make it record
        // something.
        controle.eventos = &eventos;
        controle.SetDataSource(&fonte);
        for (db::Field* f : t.FieldList()) {
            // The value is read from the field inside the handler, so the log shows what the field
            // holds during validation, already converted, and not what the caller passed in.
            f->OnValidate = [this](db::Field& c) { eventos.push_back("valida:" + c.FieldName() + "=" + Mostra(c.Value())); };
            f->OnChange = [this](db::Field& c) { eventos.push_back("muda:" + c.FieldName()); };
        }
    }
    // The type name goes in front of the text so that two values that read the same but differ in
    // type, such as the integer 7 and the text "7", give different log entries.
    static std::string Mostra(const rtl::Variant& v) { return v.TypeName() + " " + v.AsString(); }
};

// Wraps a day number as a date-time variant; a plain double would fail the exact type comparison
// in the cases.
rtl::Variant Data(double d) { return rtl::Variant::FromDateTime(d); }

// Every setter on the field types it is used with, and through SetValue the
// values of other types a screen hands over: what is stored, typed exactly,
// or the refusal's message.
TEST(FieldWrites, EachSetterStoresTheValueAsTheFieldTypesItAndTellsWhoListens) {
    // Far longer than TEXTO's limit, to show that a memo isn't cut. One case captures it by
    // reference, so it has to live as long as the table of cases.
    const std::string longo(5000, 'x');
    // A non-null recusa is what selects the refusal path, and quer isn't looked at then. In the
    // accepted cases rtl::Null() stands for a stored null. The rows pin several conversions: 2.5
    // and 3.5 become 2 and 4 (halves go to the even integer), true becomes -1 in an integer field,
    // and 1.23456 becomes 12346 ten-thousandths. Empty text differs by route: SetAsString("")
    // clears INTEIRO, while SetValue("") is refused by REAL.
    struct Caso {
        const char* campo;
        std::function<void(db::Field&)> escreve;
        rtl::Variant quer;      // Empty: refused
        const char* recusa;     // a part of the refusal's message
    } casos[] = {
        {"TEXTO", [](db::Field& f) { f.SetAsString("abc"); }, "abc", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsString(""); }, rtl::Null(), nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsString("ação é bom"); }, "ação é", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsString("seis!!"); }, "seis!!", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsFloat(1.5); }, "1,5", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsInteger(1234567); }, "123456", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetAsBoolean(false); }, "False", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetValue(rtl::Variant()); }, rtl::Null(), nullptr},
        {"TEXTO", [](db::Field& f) { f.SetValue(rtl::Variant(std::string("xyz"))); }, "xyz", nullptr},
        {"TEXTO", [](db::Field& f) { const rtl::Variant v("uvw"); f.SetValue(v); }, "uvw", nullptr},
        {"TEXTO", [](db::Field& f) { f.SetText("  t  "); }, "  t  ", nullptr},
        {"MEMO", [&](db::Field& f) { f.SetAsString(longo); }, longo, nullptr},
        {"MEMO", [](db::Field& f) { f.SetAsString(""); }, rtl::Null(), nullptr},
        {"MEMO", [](db::Field& f) { f.SetAsInteger(-3); }, "-3", nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsInteger(7); }, 7, nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsFloat(2.5); }, 2, nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsFloat(3.5); }, 4, nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsString("12"); }, 12, nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsString(""); }, rtl::Null(), nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetAsString("1,5"); }, rtl::Variant(), "'1,5' não é um número inteiro válido"},
        {"INTEIRO", [](db::Field& f) { f.SetValue(rtl::Variant("13")); }, 13, nullptr},
        {"INTEIRO", [](db::Field& f) { f.SetValue(rtl::Variant("treze")); }, rtl::Variant(),
         "Valor inválido para o campo 'INTEIRO'"},
        {"INTEIRO", [](db::Field& f) { f.SetAsBoolean(true); }, -1, nullptr},
        {"REAL", [](db::Field& f) { f.SetAsFloat(1.25); }, 1.25, nullptr},
        {"REAL", [](db::Field& f) { f.SetAsInteger(3); }, 3.0, nullptr},
        {"REAL", [](db::Field& f) { f.SetAsString("1.234,5"); }, 1234.5, nullptr},
        {"REAL", [](db::Field& f) { f.SetAsString("  "); }, rtl::Null(), nullptr},
        {"REAL", [](db::Field& f) { f.SetAsString("abc"); }, rtl::Variant(), "abc"},
        {"REAL", [](db::Field& f) { f.SetAsCurrency(rtl::Currency{12500}); }, 1.25, nullptr},
        {"REAL", [](db::Field& f) { f.SetValue(rtl::Variant("2,5")); }, 2.5, nullptr},
        {"REAL", [](db::Field& f) { f.SetValue(rtl::Variant("")); }, rtl::Variant(), "Valor inválido para o campo 'REAL'"},
        {"REAL", [](db::Field& f) { f.SetValue(rtl::Variant("dois")); }, rtl::Variant(), "Valor inválido para o campo 'REAL'"},
        {"REAL", [](db::Field& f) { f.Clear(); }, rtl::Null(), nullptr},
        {"MOEDA", [](db::Field& f) { f.SetAsFloat(1.23456); }, rtl::Currency{12346}, nullptr},
        {"MOEDA", [](db::Field& f) { f.SetAsInteger(2); }, rtl::Currency{20000}, nullptr},
        {"MOEDA", [](db::Field& f) { f.SetAsString("3,5"); }, rtl::Currency{35000}, nullptr},
        {"DATA", [](db::Field& f) { f.SetAsDateTime(rtl::EncodeDate(2026, 1, 31)); }, Data(rtl::EncodeDate(2026, 1, 31)),
         nullptr},
        {"DATA", [](db::Field& f) { f.SetAsString("28/02/2026"); }, Data(rtl::EncodeDate(2026, 2, 28)), nullptr},
        {"DATA", [](db::Field& f) { f.SetAsFloat(46000); }, Data(46000), nullptr},
        {"DATA", [](db::Field& f) { f.SetAsString("31/02/2026"); }, rtl::Variant(), "31/02/2026"},
        {"MOMENTO", [](db::Field& f) { f.SetAsInteger(46000); }, Data(46000), nullptr},
        {"FLAG", [](db::Field& f) { f.SetAsBoolean(false); }, false, nullptr},
        {"FLAG", [](db::Field& f) { f.SetAsInteger(2); }, true, nullptr},
        {"FLAG", [](db::Field& f) { f.SetAsString("False"); }, false, nullptr},
        {"FLAG", [](db::Field& f) { f.SetValue(rtl::Variant("talvez")); }, rtl::Variant(), "Valor inválido para o campo 'FLAG'"},
        {"BLOB", [](db::Field& f) { f.SetAsBytes(rtl::Bytes{1, 2}); }, rtl::Bytes{1, 2}, nullptr},
        {"BLOB", [](db::Field& f) { f.SetAsString("ab"); }, rtl::Bytes{'a', 'b'}, nullptr},
        {"BLOB", [](db::Field& f) { f.SetValue(rtl::Variant("xy")); }, rtl::Bytes{'x', 'y'}, nullptr},
    };
    // Both states are needed because they start from different values: an insert from nulls, an
    // edit from the row the constructor stored. A refused write must give back whichever it was.
    for (const bool editando : {false, true}) {
        for (const Caso& c : casos) {
            // The case number comes from the element's address, so c must stay a reference into
            // the array; a copy would make the subtraction meaningless.
            SCOPED_TRACE(std::string(c.campo) + (editando ? " editing" : " inserting") + ", case " +
                         std::to_string(&c - casos));
            // A new table for each case, so that no posted row, handler log or modified flag
            // carries over to the next.
            Tabela tb;
            db::Field& f = tb.t.FieldByName(c.campo);
            editando ? tb.t.Edit() : tb.t.Append();
            // Taken after Edit or Append, so it is null in an insert and the stored value in an
            // edit.
            const rtl::Variant antes = f.Value();
            // Drops whatever entering the state made the control record; from here on the list
            // holds just the effects of the write.
            tb.eventos.clear();
            if (c.recusa) {
                try {
                    c.escreve(f);
                    ADD_FAILURE() << "written: " << Tabela::Mostra(f.Value());
                } catch (rtl::Exception& e) {
                    EXPECT_NE(e.Message.find(c.recusa), std::string::npos) << e.Message;
                }
                // Conversion comes before validation, so a value that can't be converted reaches
                // neither the handlers nor the control, and the dataset doesn't count as modified.
                EXPECT_TRUE(tb.eventos.empty());
                EXPECT_FALSE(tb.t.Modified());
                // The type is compared apart from the value, so that a null turned into an
                // unassigned value, or a number into its text, would show.
                EXPECT_EQ(f.Value().Type(), antes.Type());
                EXPECT_EQ(f.Value(), antes);
                continue;
            }
            c.escreve(f);
            const rtl::Variant v = f.Value();
            EXPECT_EQ(v.Type(), c.quer.Type()) << Tabela::Mostra(v);
            // Blobs are compared through their bytes here, and after the post just their type is
            // checked.
            if (c.quer.Type() == rtl::VarType::Blob) {
                EXPECT_EQ(v.AsBytes(), c.quer.AsBytes());
            } else {
                EXPECT_EQ(v, c.quer) << Tabela::Mostra(v);
            }
            // The whole sequence is fixed: validation with the converted value, then the change
            // handler, then the control, once each. SetAsFloat(2.5) on INTEIRO, for instance, must
            // validate as 2, not as 2.5.
            const std::vector<std::string> ouvidos = {"valida:" + std::string(c.campo) + "=" + Tabela::Mostra(c.quer),
                                                      "muda:" + std::string(c.campo), "controle:" + std::string(c.campo)};
            EXPECT_EQ(tb.eventos, ouvidos);
            EXPECT_TRUE(tb.t.Modified());
            // The field's own flag is expected to rise just where IsBlob is true, unlike the
            // dataset's flag, which rises for every accepted write.
            EXPECT_EQ(f.Modified(), f.IsBlob());
            // What the post keeps is what was read before it.
            tb.t.Post();
            EXPECT_EQ(f.Value().Type(), c.quer.Type());
            if (c.quer.Type() != rtl::VarType::Blob) {
                EXPECT_EQ(f.Value(), c.quer);
            }
            // An edit replaces its row, so the count stays at 1, and TEXTO must still read "antes"
            // unless it was the field written. An insert adds a second row.
            if (editando) {
                EXPECT_EQ(tb.t.RecordCount(), 1);
                EXPECT_EQ(tb.t.FieldByName("TEXTO").AsString(), c.campo == std::string("TEXTO") ? v.AsString() : "antes");
            } else {
                EXPECT_EQ(tb.t.RecordCount(), 2);
            }
        }
    }
}

// A refusal leaves the value the row had, whether the field was written
// before in this edit or not, and the post keeps that value.
TEST(FieldWrites, ARefusedValueGivesTheOldOneBackAndTellsNobody) {
    // quer is the value expected after the refusal. The first case's 0 is a filler: that row is
    // checked for null instead.
    struct Caso {
        const char* nome;
        bool editando;
        bool escritoAntes;
        double quer;
    } casos[] = {
        {"inserting", false, false, 0},
        {"inserting, written before", false, true, 7},
        {"editing", true, false, 5.5},
        {"editing, written before", true, true, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela tb;
        db::Field& real = tb.t.FieldByName("REAL");
        c.editando ? tb.t.Edit() : tb.t.Append();
        // Written while the constructor's handler is still in place, since the replacement set
        // below is meant for the second write.
        if (c.escritoAntes) real.SetAsFloat(7);
        // Kept from before the refused write, because the flag must come back as it was: true
        // after the earlier write of 7, false without it.
        const bool modificado = tb.t.Modified();
        // Replaces the recording handler on REAL but leaves its change handler and the control
        // attached, so a notice sent after the refusal would still be caught. The test reads the
        // field, which already holds the proposed -1 at this point.
        real.OnValidate = [&](db::Field& f) {
            tb.eventos.push_back("valida");
            if (f.AsFloat() < 0) rtl::Abort();
        };
        tb.eventos.clear();
        EXPECT_THROW(real.SetAsFloat(-1), rtl::EAbort);
        EXPECT_EQ(tb.eventos, std::vector<std::string>{"valida"});
        EXPECT_EQ(tb.t.Modified(), modificado);
        if (!c.editando && !c.escritoAntes) {
            EXPECT_TRUE(real.IsNull());
        } else {
            EXPECT_DOUBLE_EQ(real.AsFloat(), c.quer);
        }
        // The old value is the one from before the edit, not from before the last write: it stays
        // 5.5 even when 7 was written in between.
        if (c.editando) {
            EXPECT_DOUBLE_EQ(real.OldValue().AsFloat(), 5.5);
        }
        // Posting after the refusal shows that the rejected -1 isn't left in the row buffer, where
        // reading the field alone might not reveal it.
        tb.t.Post();
        if (!c.editando && !c.escritoAntes) {
            EXPECT_TRUE(real.IsNull());
        } else {
            EXPECT_DOUBLE_EQ(real.AsFloat(), c.quer);
        }
    }
}

// Writes the dataset refuses before any conversion, in the order it checks.
TEST(FieldWrites, WritesOutsideAnEditOrToAReadOnlyFieldAreRefusedFirst) {
    // The cases overlap on purpose to fix the order of checks: state, then read-only, then
    // conversion. Browsing with a read-only field reports the state, and writing "x" to a
    // read-only number reports the field, not the bad value.
    struct Caso {
        const char* nome;
        std::function<void(Tabela&)> prepara;
        std::function<void(db::Field&)> escreve;
        const char* recusa;
    } casos[] = {
        {"browsing", [](Tabela&) {}, [](db::Field& f) { f.SetAsFloat(1); }, "Dataset not in edit or insert mode"},
        {"browsing, not a number", [](Tabela&) {}, [](db::Field& f) { f.SetValue(rtl::Variant("x")); },
         "Dataset not in edit or insert mode"},
        {"browsing, read-only",
         [](Tabela& tb) { tb.t.FieldByName("REAL").ReadOnly = true; }, [](db::Field& f) { f.SetAsFloat(1); },
         "Dataset not in edit or insert mode"},
        {"read-only",
         [](Tabela& tb) {
             tb.t.FieldByName("REAL").ReadOnly = true;
             // A label different from the field name proves which of the two the message uses.
             tb.t.FieldByName("REAL").DisplayLabel = "Valor real";
             tb.t.Edit();
         },
         [](db::Field& f) { f.SetValue(rtl::Variant("x")); }, "Field 'Valor real' cannot be modified"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela tb;
        c.prepara(tb);
        tb.eventos.clear();
        try {
            c.escreve(tb.t.FieldByName("REAL"));
            ADD_FAILURE() << "written";
        } catch (db::EDatabaseError& e) {
            EXPECT_NE(e.Message.find(c.recusa), std::string::npos) << e.Message;
        }
        EXPECT_TRUE(tb.eventos.empty());
        // 5.5 is what the constructor stored, so this holds in every case only if the refused
        // write left the row alone.
        EXPECT_DOUBLE_EQ(tb.t.FieldByName("REAL").AsFloat(), 5.5);
    }
}

// A calculated field takes its value while the row is worked out (and in an
// edit), converted as a data field's, without telling anyone.
TEST(FieldWrites, ACalculatedFieldIsWrittenWhileTheRowIsWorkedOut) {
    db::MemTable t;
    t.FieldDefs.Add("QTDE", db::FieldType::Integer);
    db::Field& qtde = t.AddField("QTDE", db::FieldType::Integer);
    db::Field& dobro = t.AddCalcField("DOBRO", db::FieldType::Float);
    db::Field& rotulo = t.AddCalcField("ROTULO", db::FieldType::String, 4);
    // Set before Open and before any row exists, so every calculation in the test goes through it.
    // It captures the fields by reference, and they belong to the table.
    t.OnCalcFields = [&](db::Dataset&) {
        // An integer written to a Float field: 21 gives 42, and the type check below expects it
        // stored as Float.
        dobro.SetAsInteger(qtde.AsInteger() * 2);
        rotulo.SetAsString(qtde.IsNull() ? "" : "Q" + qtde.AsString());
    };
    t.Open();
    t.AppendRecord({21});
    EXPECT_EQ(dobro.Value().Type(), rtl::VarType::Float);
    EXPECT_DOUBLE_EQ(dobro.AsFloat(), 42);
    EXPECT_EQ(rotulo.Value(), rtl::Variant("Q21"));
    // The setter that works inside the calculation is refused here, because the row is neither
    // being calculated nor edited.
    EXPECT_THROW(dobro.SetAsFloat(1), db::EDatabaseError);  // browsing
    t.Append();
    EXPECT_TRUE(rotulo.Value().IsNull());  // an empty text is no text
    t.Cancel();
    t.Edit();
    // The dependent fields are worked out again on this write, before the post: ROTULO already
    // reads "Q12345", six characters in a field declared with four.
    qtde.SetAsInteger(12345);
    EXPECT_EQ(rotulo.AsString(), "Q12345");  // a worked-out text is kept whole
    t.Post();
    EXPECT_DOUBLE_EQ(dobro.AsFloat(), 24690);
}

// The post refuses the first required data field left empty, in field order,
// whenever the field was marked; a calculated field is never asked for.
TEST(FieldWrites, APostRefusesTheFirstEmptyRequiredFieldAsMarkedAtThatMoment) {
    // marca runs while browsing and escreve inside the edit or insert, which lets a case mark a
    // field before or after the row is opened.
    struct Caso {
        const char* nome;
        std::function<void(db::MemTable&)> marca;
        std::function<void(db::MemTable&)> escreve;
        const char* recusa;  // nullptr: posted
    } casos[] = {
        {"none marked", [](db::MemTable&) {}, [](db::MemTable&) {}, nullptr},
        {"the second empty", [](db::MemTable& t) { t.FieldByName("B").Required = true; },
         [](db::MemTable& t) { t.FieldByName("A").SetAsString("a"); }, "O campo 'B' deve ser informado"},
        {"both empty: the first in field order",
         [](db::MemTable& t) {
             // C is marked before A, so a check that followed the order of marking would name C;
             // the expected message names A.
             t.FieldByName("C").Required = true;
             t.FieldByName("A").Required = true;
         },
         [](db::MemTable&) {}, "O campo 'A' deve ser informado"},
        {"by its label", [](db::MemTable& t) {
             t.FieldByName("C").Required = true;
             t.FieldByName("C").DisplayLabel = "Código";
         },
         [](db::MemTable&) {}, "O campo 'Código' deve ser informado"},
        {"filled", [](db::MemTable& t) { t.FieldByName("B").Required = true; },
         [](db::MemTable& t) { t.FieldByName("B").SetAsInteger(0); }, nullptr},
        {"an empty text is empty", [](db::MemTable& t) { t.FieldByName("A").Required = true; },
         [](db::MemTable& t) { t.FieldByName("A").SetAsString(""); }, "O campo 'A' deve ser informado"},
        {"marked, then not", [](db::MemTable& t) {
             t.FieldByName("A").Required = true;
             t.FieldByName("A").Required = false;
         },
         [](db::MemTable&) {}, nullptr},
        {"marked while the row is typed",
         [](db::MemTable&) {},
         [](db::MemTable& t) {
             t.FieldByName("A").SetAsString("a");
             t.FieldByName("C").Required = true;
         },
         "O campo 'C' deve ser informado"},
        {"a calculated field", [](db::MemTable& t) { t.FieldByName("CALC").Required = true; }, [](db::MemTable&) {},
         nullptr},
        {"one marked as another", [](db::MemTable& t) {
             // Assigning one field's mark to another copies its state at that moment: clearing B
             // afterwards leaves A required, and A is the one refused.
             db::Field& b = t.FieldByName("B");
             b.Required = true;
             t.FieldByName("A").Required = b.Required;
             b.Required = false;
         },
         [](db::MemTable&) {}, "O campo 'A' deve ser informado"},
    };
    for (const bool editando : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (editando ? ", editing" : ", inserting"));
            db::MemTable t;
            t.AddField("A", db::FieldType::String, 5);
            t.AddField("B", db::FieldType::Integer);
            t.AddField("C", db::FieldType::Float);
            t.AddCalcField("CALC", db::FieldType::String, 5);
            t.Open();
            // Posted before anything is marked, since a mark would refuse this empty row. It gives
            // the editing cases a row to edit.
            t.Append();
            t.Post();  // a row with nothing
            c.marca(t);
            editando ? t.Edit() : t.Append();
            c.escreve(t);
            if (!c.recusa) {
                EXPECT_NO_THROW(t.Post());
                EXPECT_EQ(t.State(), db::dsBrowse);
                EXPECT_EQ(t.RecordCount(), editando ? 1 : 2);
                continue;
            }
            try {
                t.Post();
                ADD_FAILURE() << "posted";
            } catch (db::EDatabaseError& e) {
                EXPECT_NE(e.Message.find(c.recusa), std::string::npos) << e.Message;
            }
            // A refused post leaves the dataset in the state it was in, so the user can complete
            // the row or cancel it.
            EXPECT_EQ(t.State(), editando ? db::dsEdit : db::dsInsert);
            // Cancelling brings the count back to the one row posted at the start, in both states.
            t.Cancel();
            EXPECT_EQ(t.RecordCount(), 1);
        }
    }
    // Marks survive a close of persistent fields, and the made fields of a new
    // open start unmarked.
    db::MemTable t;
    // Here the field comes from a definition and is made by Open, unlike the fields added by hand
    // above.
    t.FieldDefs.Add("A", db::FieldType::String, 5);
    t.Open();
    t.FieldByName("A").Required = true;
    t.Append();
    EXPECT_THROW(t.Post(), db::EDatabaseError);
    t.Cancel();
    t.Close();
    t.Open();
    // Looked up by name again, because the second open makes its own field; a reference kept from
    // the first open would not be the one to test.
    EXPECT_FALSE(t.FieldByName("A").Required);
    t.Append();
    EXPECT_NO_THROW(t.Post());
}

// Every insert starts from a row of nothing (Null, not unassigned) in every
// field, whatever the rows posted, edited or cancelled before it held, and
// goes where it was asked.
TEST(FieldWrites, EachNewRowStartsEmptyWhateverCameBefore) {
    Tabela tb;
    db::MemTable& t = tb.t;
    // Taken once and used throughout, which works because the table stays open for the whole test.
    const std::vector<db::Field*> campos = t.FieldList();
    auto vazia = [&](const char* passo) {
        SCOPED_TRACE(passo);
        EXPECT_EQ(t.State(), db::dsInsert);
        for (db::Field* f : campos) {
            EXPECT_EQ(f->Value().Type(), rtl::VarType::Null) << f->FieldName();
            EXPECT_TRUE(f->OldValue().IsNull()) << f->FieldName();
            EXPECT_FALSE(f->Modified()) << f->FieldName();
        }
        EXPECT_FALSE(t.Modified());
    };
    // Dirties a text, a number and a blob, so that leftovers in a reused row buffer would show up
    // at the next check.
    auto preenche = [&] {
        t.FieldByName("TEXTO").SetAsString("novo");
        t.FieldByName("REAL").SetAsFloat(1);
        t.FieldByName("BLOB").SetAsBytes(rtl::Bytes{4});
    };
    t.Append();
    vazia("first append");
    preenche();
    t.Post();
    t.First();
    t.Edit();
    // Seven letters in a field of six, hence "editad" in the final list.
    t.FieldByName("TEXTO").SetAsString("editado");
    t.FieldByName("MEMO").SetAsString("m");
    t.Post();  // the edit's buffer is left for later
    t.Insert();
    vazia("insert after an edit");
    preenche();
    t.Cancel();
    t.Append();
    vazia("append after a cancelled insert");
    preenche();
    t.Post();
    t.First();
    t.Edit();
    // Cancelled below, so 99 must appear neither in the following insert nor in the row itself,
    // which is later expected to hold 5 still.
    t.FieldByName("INTEIRO").SetAsInteger(99);
    t.Cancel();
    t.Insert();
    vazia("insert after a cancelled edit");
    t.FieldByName("TEXTO").SetAsString("meio");
    t.Post();
    std::vector<std::string> textos;
    for (t.First(); !t.Eof(); t.Next()) textos.push_back(t.FieldByName("TEXTO").AsString());
    // This shows where each insert landed: Insert put "meio" before the current first row, both
    // Append calls went to the end, and the cancelled insert left no row.
    EXPECT_EQ(textos, (std::vector<std::string>{"meio", "editad", "novo", "novo"}));
    t.First();
    EXPECT_EQ(t.FieldByName("INTEIRO").Value().Type(), rtl::VarType::Null);
    t.Next();
    EXPECT_EQ(t.FieldByName("INTEIRO").AsInteger(), 5);
    EXPECT_EQ(t.FieldByName("MEMO").AsString(), "m");
}

}  // namespace

namespace {

// An edit's post keeps what was written and what was not, however much of
// the row was written; the next edit, of another row, reads that row's
// values; with cached updates the log gives every row back as it was.
TEST(FieldWrites, APostKeepsTheWrittenAndTheUnwrittenValuesOfTheRow) {
    // Even columns are Float and odd ones String, so each partial set of writes below mixes
    // changed and unchanged values around both kinds.
    const int campos = 6;
    struct Caso {
        const char* nome;
        std::vector<int> escritos;  // the fields written in the first edit
    } casos[] = {
        {"none", {}},
        {"one", {2}},
        {"half", {0, 2, 4}},
        {"most", {0, 1, 3, 4, 5}},
        {"all", {0, 1, 2, 3, 4, 5}},
    };
    for (const bool cache : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (cache ? ", cached updates" : ""));
            db::MemTable t;
            std::vector<db::Field*> f;
            for (int i = 0; i < campos; ++i)
                f.push_back(&t.AddField("C" + std::to_string(i), i % 2 ? db::FieldType::String : db::FieldType::Float, 20));
            db::Field& soma = t.AddCalcField("SOMA", db::FieldType::Float);
            t.OnCalcFields = [&](db::Dataset&) { soma.SetAsFloat(f[0]->AsFloat() + f[2]->AsFloat() + f[4]->AsFloat()); };
            t.CachedUpdates = cache;
            t.Open();
            // Each row and column gets its own value, so a mix-up between them is visible: row 1
            // holds 14 in C4 and "L1C3" in C3.
            auto original = [](int linha, int i) {
                return i % 2 ? rtl::Variant("L" + std::to_string(linha) + "C" + std::to_string(i))
                             : rtl::Variant(10.0 * linha + i);
            };
            for (int linha = 0; linha < 2; ++linha) {
                t.Append();
                for (int i = 0; i < campos; ++i) f[i]->SetValue(original(linha, i));
                t.Post();
            }
            // Makes the two appended rows the starting point; otherwise the CancelUpdates below
            // would undo the inserts too, not just the edits.
            if (cache) t.CommitUpdates();
            auto escrito = [](int i) { return i % 2 ? rtl::Variant("novo" + std::to_string(i)) : rtl::Variant(100.0 + i); };
            // Writes apply to row 0 alone. In the "half" case its sum is 100 + 102 + 104 = 306,
            // while row 1 keeps 10 + 12 + 14 = 36.
            auto quer = [&](int linha, int i) {
                const bool mudou = linha == 0 && std::find(c.escritos.begin(), c.escritos.end(), i) != c.escritos.end();
                return mudou ? escrito(i) : original(linha, i);
            };
            // Checks the current row, so the caller must have moved to linha first. The sum is
            // checked too, since it must follow both written and unwritten columns.
            auto confere = [&](int linha, const char* quando) {
                SCOPED_TRACE(std::string(quando) + ", row " + std::to_string(linha));
                for (int i = 0; i < campos; ++i) {
                    EXPECT_EQ(f[i]->Value(), quer(linha, i)) << f[i]->FieldName();
                    EXPECT_EQ(f[i]->Value().Type(), quer(linha, i).Type()) << f[i]->FieldName();
                }
                EXPECT_DOUBLE_EQ(soma.AsFloat(), quer(linha, 0).AsFloat() + quer(linha, 2).AsFloat() + quer(linha, 4).AsFloat());
            };
            t.First();
            t.Edit();
            for (int i : c.escritos) f[i]->SetValue(escrito(i));
            // Read after the writes and before the post: old values must still be the original
            // ones, for written fields as well.
            for (int i = 0; i < campos; ++i) EXPECT_EQ(f[i]->OldValue(), original(0, i));
            t.Post();
            confere(0, "posted");
            t.Next();
            t.Edit();
            // Checked before anything is written in this edit, so values left over from row 0's
            // buffer would be caught here.
            confere(1, "editing the next row");
            f[5]->SetAsString("L1C5");  // the same text again
            t.Post();
            confere(1, "posted the next row");
            t.First();
            confere(0, "back on the first row");
            if (cache) {
                // Holds even in the "none" case, where the sole field write is C5 on the second
                // row, with the text it already had.
                EXPECT_TRUE(t.UpdatesPending());
                t.CancelUpdates();
                t.First();
                for (int i = 0; i < campos; ++i) EXPECT_EQ(f[i]->Value(), original(0, i)) << "cancelled, " << i;
                t.Next();
                for (int i = 0; i < campos; ++i) EXPECT_EQ(f[i]->Value(), original(1, i)) << "cancelled, " << i;
            }
        }
    }
}

}  // namespace
