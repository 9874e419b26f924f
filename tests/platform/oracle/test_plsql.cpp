// The interpreter's shapes: declarations, control flow, SELECT INTO, DML,
// calls with positional, named and out arguments, handlers and errors.
#include "oracle_test_util.h"

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace oratest {
namespace {

// The tests count on the two rows made here: values 10 and 20.5, which add up to 30.5, with DATA
// left null.
class Blocks : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE KORVA.ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(30), VALOR NUMBER(12,2), DATA DATE)");
        Exec("INSERT INTO KORVA.ITEM (ID, NOME, VALOR) VALUES (1, 'um', 10)");
        Exec("INSERT INTO KORVA.ITEM (ID, NOME, VALOR) VALUES (2, 'dois', 20.5)");
        // A procedure with an out parameter and a function overloaded by arity.
        ora::RegisterProcedure("TESTE.PKG_TESTE.DOBRO", {{"P_VALOR"}, {"P_RESULTADO", ora::ArgMode::Out}},
                               [](ora::Session&, std::vector<rtl::Variant>& a) {
                                   // Arguments arrive by reference, and the out parameter is
                                   // returned by writing its slot. The returned Variant stays
                                   // empty because a procedure has no result.
                                   a[1] = rtl::Variant(a[0].AsFloat() * 2);
                                   return rtl::Variant();
                               });
        ora::RegisterFunction("TESTE.PKG_TESTE.CONTA", {},
                              [](ora::Session& s, std::vector<rtl::Variant>&) {
                                  // COUNT gives one row even for an empty table, so the first row
                                  // can be read without a check.
                                  return s.Execute("SELECT COUNT(*) FROM KORVA.ITEM").rows[0][0];
                              });
        // The bound is inclusive: a minimum of 15 counts only the 20.5 row, a minimum of 1 counts
        // both.
        ora::RegisterFunction("TESTE.PKG_TESTE.CONTA", {{"P_MINIMO"}},
                              [](ora::Session& s, std::vector<rtl::Variant>& a) {
                                  return s.Execute("SELECT COUNT(*) FROM KORVA.ITEM WHERE VALOR >= :m", {{"m", a[0]}}).rows[0][0];
                              });
        ora::RegisterProcedure("TESTE.PKG_TESTE.FALHA", {},
                               [](ora::Session&, std::vector<rtl::Variant>&) -> rtl::Variant {
                                   // The lambda states its return type because it has no return
                                   // statement to deduce it from. The number -20001 reaches the
                                   // caller as "ORA-20001".
                                   ora::RaiseApplicationError(-20001, "Falha do pacote");
                               });
    }

    // Runs a block and returns its out binds by name. Names are given without the colon, and a
    // bind that should come back must be listed in outs.
    std::map<std::string, rtl::Variant> Block(const std::string& sql, std::vector<std::pair<std::string, rtl::Variant>> in = {},
                                              std::vector<std::string> outs = {}) {
        auto st = conn->Prepare(sql);
        for (auto& [k, v] : in) st->Bind(k, v, db::FieldType::Unknown);
        // Out binds start as null and are declared as output before the block runs; their values
        // are read only after Execute.
        for (auto& o : outs) st->Bind(o, rtl::Null(), db::FieldType::Unknown, db::ParamDir::Output);
        st->Execute();
        std::map<std::string, rtl::Variant> r;
        for (auto& o : outs) r[o] = st->OutValue(o);
        return r;
    }
};

// ID 2 gives 'dois', which fails the IF and takes the ELSIF branch, so the number 2 is joined to
// the name as text.
TEST_F(Blocks, VariablesIfAndAssignmentToBinds) {
    auto r = Block(
        "DECLARE\n"
        "  v_total NUMBER := 0;\n"
        "  v_nome VARCHAR2(30);\n"
        "BEGIN\n"
        "  SELECT NOME INTO v_nome FROM KORVA.ITEM WHERE ID = :id;\n"
        "  IF v_nome = 'um' THEN v_total := 1; ELSIF v_nome = 'dois' THEN v_total := 2; ELSE v_total := -1; END IF;\n"
        "  :resultado := v_total || '-' || v_nome;\n"
        "END;",
        {{"id", rtl::Variant(2)}}, {"resultado"});
    EXPECT_EQ(Show(r["resultado"]), "2-dois");
}

TEST_F(Blocks, CursorForLoopAndDmlWithVariables) {
    Block("BEGIN\n"
          "  FOR r IN (SELECT ID, VALOR FROM KORVA.ITEM ORDER BY ID) LOOP\n"
          "    UPDATE KORVA.ITEM SET VALOR = r.VALOR * 10 WHERE ID = r.ID;\n"
          "    INSERT INTO KORVA.ITEM (ID, NOME, VALOR) VALUES (r.ID + 100, 'copia', r.VALOR);\n"
          "  END LOOP;\n"
          "END;");
    Rows rows = Query("SELECT ID, VALOR FROM KORVA.ITEM ORDER BY ID");
    ASSERT_EQ(rows.size(), 4u);  // the loop did not see its own inserts
    // Row 2 becomes 20.5 * 10 = 205. Its copy is inserted after that update and still gets 20.5,
    // because r holds the values as they were read.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "205"}));
    // In ID order the rows are 1, 2, 101 and 102, so index 3 is the copy of row 2.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"102", "20.5"}));
}

TEST_F(Blocks, NumericLoopsWhileAndExit) {
    auto r = Block("DECLARE i NUMBER := 0; s NUMBER := 0; BEGIN\n"
                   "  FOR k IN 1..4 LOOP s := s + k; END LOOP;\n"
                   "  WHILE i < 10 LOOP i := i + 3; END LOOP;\n"
                   "  LOOP i := i - 1; EXIT WHEN i <= 5; END LOOP;\n"
                   "  :s := s; :i := i;\n"
                   "END;",
                   {}, {"s", "i"});
    // The range includes both ends: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(Show(r["s"]), "10");
    // The WHILE loop takes i through 3, 6 and 9 to 12. The last loop subtracts before it tests, so
    // it counts down from 11 and leaves at 5.
    EXPECT_EQ(Show(r["i"]), "5");
}

TEST_F(Blocks, CallsWithOutBindsNamedArgumentsAndOverloads) {
    // The out bind is itself the out argument here, with no variable in between.
    auto r = Block("BEGIN TESTE.PKG_TESTE.DOBRO(:v, :r); END;", {{"v", rtl::Variant(21)}}, {"r"});
    EXPECT_EQ(Show(r["r"]), "42");
    // The names are given in reverse order and in lower case, so the arguments must be placed by
    // name and without regard to case.
    r = Block("DECLARE x NUMBER; BEGIN teste.pkg_teste.dobro(p_resultado => x, p_valor => 4); :r := x; END;", {}, {"r"});
    EXPECT_EQ(Show(r["r"]), "8");
    // Positional first, then named: the name is kept for the second only.
    r = Block("DECLARE x NUMBER; BEGIN teste.pkg_teste.dobro(6, p_resultado => x); :r := x; END;", {}, {"r"});
    EXPECT_EQ(Show(r["r"]), "12");
    // A bare name picks the overload without parameters and counts both rows; with 15 the other
    // one is picked and counts one.
    r = Block("BEGIN :a := TESTE.PKG_TESTE.CONTA; :b := TESTE.PKG_TESTE.CONTA(15); END;", {}, {"a", "b"});
    EXPECT_EQ(Show(r["a"]), "2");
    EXPECT_EQ(Show(r["b"]), "1");
    // The same functions from SQL, with and without parentheses.
    EXPECT_EQ(One("SELECT TESTE.PKG_TESTE.CONTA C FROM DUAL"), "2");
    EXPECT_EQ(One("SELECT TESTE.PKG_TESTE.CONTA(:m) FROM DUAL", {{"m", rtl::Variant(1)}}), "2");
    // The named argument must also work in a plain query, where 15 again leaves only the 20.5 row.
    EXPECT_EQ(One("SELECT TESTE.PKG_TESTE.CONTA(p_minimo => 15) FROM DUAL"), "1");
}

TEST_F(Blocks, ExceptionHandlers) {
    // No row has ID 99, so control leaves the SELECT for the handler and the assignment of 'achou'
    // is skipped.
    auto r = Block("DECLARE v NUMBER; BEGIN\n"
                   "  SELECT VALOR INTO v FROM KORVA.ITEM WHERE ID = 99;\n"
                   "  :r := 'achou';\n"
                   "EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'nao achou';\n"
                   "END;",
                   {}, {"r"});
    EXPECT_EQ(Show(r["r"]), "nao achou");
    // ID 1 already exists. SQLERRM must carry the Oracle code for a duplicate key, not the wording
    // of the store underneath.
    r = Block("BEGIN\n"
              "  INSERT INTO KORVA.ITEM (ID) VALUES (1);\n"
              "EXCEPTION WHEN OTHERS THEN :r := SQLERRM;\n"
              "END;",
              {}, {"r"});
    EXPECT_NE(Show(r["r"]).find("ORA-00001"), std::string::npos);
    // The audit-log shape: errors of the insert are swallowed.
    Block("begin\n begin\n  insert into KORVA.ITEM (ID, NOME) values (1, :x);\n  commit;\n"
          " EXCEPTION WHEN others THEN\n   null;\n end;\nend;",
          {{"x", rtl::Variant("y")}});
    // Without a WHERE the query finds two rows, one too many for SELECT INTO. The block above
    // added none, since its insert also repeats ID 1.
    std::string e = Error("DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA.ITEM; END;");
    EXPECT_NE(e.find("ORA-01422"), std::string::npos) << e;
}

TEST_F(Blocks, ApplicationErrorsAndUnhandledErrorsUndoTheBlock) {
    std::string e = Error("BEGIN RAISE_APPLICATION_ERROR(-20123, 'Mensagem do servidor'); END;");
    // Compared as a whole, so the text must come through with the code in front and nothing added
    // around it.
    EXPECT_EQ(e, "ORA-20123: Mensagem do servidor");
    // The update sets both values to 0 before FALHA raises. A sum of 30.5 afterwards, and not 0,
    // shows that the block was undone as a unit.
    e = Error("BEGIN UPDATE KORVA.ITEM SET VALOR = 0; TESTE.PKG_TESTE.FALHA; END;");
    EXPECT_EQ(e, "ORA-20001: Falha do pacote");
    EXPECT_EQ(One("SELECT SUM(VALOR) FROM KORVA.ITEM"), "30.5");  // the update was undone with the block
}

TEST_F(Blocks, CompileErrors) {
    std::string e = Error("BEGIN KORVA.NAO_EXISTE(1); END;");
    // The general compile error and the specific reason are looked for in the same message.
    EXPECT_NE(e.find("ORA-06550"), std::string::npos) << e;
    EXPECT_NE(e.find("PLS-00201"), std::string::npos) << e;
    // The IF has no END IF, so the final END cannot close the block.
    e = Error("BEGIN IF 1 = 1 THEN NULL; END;");
    EXPECT_NE(e.find("ORA-06550"), std::string::npos) << e;
    // DOBRO has two parameters, so a third argument must be refused as a wrong call and not
    // silently dropped.
    e = Error("BEGIN TESTE.PKG_TESTE.DOBRO(1, 2, 3); END;");
    EXPECT_NE(e.find("PLS-00306"), std::string::npos) << e;
}

TEST_F(Blocks, SequencesRowCountAndDates) {
    Exec("CREATE SEQUENCE KORVA.SEQ_ITEM START WITH 50");
    // The row count is copied directly after the UPDATE, because the SELECT INTO that follows
    // would replace it.
    auto r = Block("DECLARE v_id NUMBER; v_n NUMBER; v_d DATE := TO_DATE('31/01/2024', 'DD/MM/YYYY'); BEGIN\n"
                   "  v_id := KORVA.SEQ_ITEM.NEXTVAL;\n"
                   "  INSERT INTO KORVA.ITEM (ID, NOME, DATA) VALUES (v_id, 'novo', ADD_MONTHS(v_d, 1));\n"
                   "  SELECT KORVA.SEQ_ITEM.NEXTVAL INTO v_n FROM DUAL;\n"
                   "  UPDATE KORVA.ITEM SET VALOR = 1;\n"
                   "  :linhas := SQL%ROWCOUNT; :id := v_id; :n := v_n;\n"
                   "  SELECT TO_CHAR(DATA, 'DD/MM/YYYY') INTO :data FROM KORVA.ITEM WHERE ID = v_id;\n"
                   "END;",
                   {}, {"linhas", "id", "n", "data"});
    EXPECT_EQ(Show(r["id"]), "50");
    // Both ways of drawing a number, the assignment and the SELECT from DUAL, advance the same
    // sequence: 50, then 51.
    EXPECT_EQ(Show(r["n"]), "51");
    // The update has no WHERE and touches rows 1 and 2 and the new row 50.
    EXPECT_EQ(Show(r["linhas"]), "3");
    // One month after 31 January is cut back to the last day of February, the 29th in the leap
    // year 2024.
    EXPECT_EQ(Show(r["data"]), "29/02/2024");
}

TEST_F(Blocks, CommitInsideABlockEndsTheSessionTransaction) {
    conn->StartTransaction();
    Exec("UPDATE KORVA.ITEM SET VALOR = 1 WHERE ID = 1");
    // The COMMIT covers the update made before the block as well as the one inside it, since both
    // belong to the session's transaction.
    Block("BEGIN UPDATE KORVA.ITEM SET VALOR = 2 WHERE ID = 2; COMMIT; END;");
    EXPECT_FALSE(conn->InTransaction());
    // With the transaction already ended this must undo nothing and raise no error. The sum stays
    // at 1 + 2 = 3, where undoing both updates would give 30.5.
    conn->Rollback();
    EXPECT_EQ(One("SELECT SUM(VALOR) FROM KORVA.ITEM"), "3");
}

}  // namespace
}  // namespace oratest
