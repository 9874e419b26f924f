// The shared database routines on the embedded store: lookups, settings,
// session facts, the server clock, sequences and the audit log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

using namespace korva;

namespace {

// Runs the shared routines on a new in-memory store for each test. Abre logs a user in and adopts
// the session as "Data_Base"; Exec and Conta prepare and inspect rows through that name, and the
// routines, which get no connection from the tests, work on the same data. Erro turns a failure
// into text to compare. The server's clock and the audit switch belong to the whole process:
// TearDown resets the clock, but nothing here turns the switch off, so a test must not count on
// finding it off.
class Banco : public ::testing::Test {
protected:
    void SetUp() override { Abre("DEMO"); }
    // The database goes before the connection, because it holds only a plain pointer to it.
    void TearDown() override {
        ora::SetClock({});
        database.reset();
        conn.reset();
    }
    // A second call in one test starts over with a new store, so rows inserted before it are gone.
    // The old database is dropped first, while its connection still exists; the assignment to conn
    // then destroys that connection, and the name is free for the new database.
    void Abre(const std::string& usuario) {
        database.reset();
        conn = teste::LojaVazia({{"USER NAME", usuario}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    // Reads the first column of the first row, so the statement should give one number, such as a
    // count(*).
    int Conta(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.Open();
        return static_cast<int>(q.Fields(0).AsInteger());
    }
    // The marker for success lets a test ask for some failure without fixing its wording.
    std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace

TEST_F(Banco, BuscaValorCampoBindsTheKeyAsTextAndAddsTheCondition) {
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) values (15, 'Alfa Ltda', 'I')");
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) values (16, 'Beta SA', 'C')");
    EXPECT_EQ(BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 15).AsString(), "Alfa Ltda");
    // The condition is added to the key, not used instead of it: row 16 has activity C and is
    // found.
    EXPECT_EQ(BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAMO_ATIVIDADE = 'C'", 16)
                  .AsString(),
              "Beta SA");
    // Row 15 exists, but its activity is I, so the added condition leaves nothing.
    EXPECT_TRUE(BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAMO_ATIVIDADE = 'C'", 15)
                    .IsNull());
    // A null key is no error: in SQL a comparison with null is never true, so the result is null,
    // as for the absent key 99.
    EXPECT_TRUE(BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", rtl::Null()).IsNull());
    EXPECT_TRUE(BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 99).IsNull());
}

TEST_F(Banco, SettingsAreNullWithoutARowAndFailOnAnUnknownColumn) {
    EXPECT_TRUE(BuscaConfiguracao("moeda_nacional").IsNull());
    Exec("insert into KORVA.CONFIG_KORVA (MOEDA_NACIONAL, CODIGO_PAIS_EMPRESA) values (1, 1058)");
    EXPECT_EQ(BuscaConfiguracao("moeda_nacional").AsInt(), 1);
    // The column's name may come in upper or lower case.
    EXPECT_EQ(BuscaConfiguracao("CODIGO_PAIS_EMPRESA").AsInt(), 1058);
    // An empty column gives the same null as a table without rows, so a caller cannot tell the two
    // apart.
    EXPECT_TRUE(BuscaConfiguracao("inicio_reforma_tributaria").IsNull());
    // An unknown column must fail, or a misspelled setting would look like one that is not set.
    EXPECT_NE(Erro([] { BuscaConfiguracao("coluna_que_nao_existe"); }), "(no error)");
}

TEST_F(Banco, SessionFacts) {
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) values (3, 'Coop. Ação', 'A')");
    EXPECT_EQ(UsuarioBanco(), "DEMO");
    // A new session has no company until the package sets one.
    EXPECT_TRUE(EmpresaAtual().IsNull());
    Exec("begin KORVA.PKG_KORVA.SET_EMPRESA(3); end;");
    EXPECT_EQ(EmpresaAtual().AsInt(), 3);
    // The name comes back in upper case, accented letters included.
    EXPECT_EQ(NomeEmpresa(3), "COOP. AÇÃO");
    // Zero and negative codes stand for all companies and get a fixed text, while a positive code
    // without a row gives an empty one.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
    EXPECT_EQ(NomeEmpresa(77), "");
    EXPECT_EQ(RamoAtividadeEmpresa(3), "A");
    EXPECT_EQ(RamoAtividadeEmpresa(77), "");
    EXPECT_EQ(NomeInstalacao(), "");
    Exec("insert into KORVA.PARAMETERS (NAME, VALUE) values ('matriz sul', 'x')");
    // The text comes from the NAME column in upper case; the 'x' in VALUE plays no part.
    EXPECT_EQ(NomeInstalacao(), "MATRIZ SUL");
}

TEST_F(Banco, DataHoraServidorIsTheServersClock) {
    // A time in whole seconds, since an Oracle DATE keeps no fractions and the comparison is meant
    // to be exact.
    const rtl::TDateTime agora = rtl::EncodeDateTime(2025, 7, 1, 13, 45, 10, 0);
    ora::SetClock([agora] { return static_cast<double>(agora); });
    EXPECT_DOUBLE_EQ(static_cast<double>(DataHoraServidor()), static_cast<double>(agora));
}

TEST_F(Banco, ProximoSequencialDrawsValuesAndNamesTheMissingSequence) {
    Exec("CREATE SEQUENCE KORVA_MAT.SQ_TESTE START WITH 10 INCREMENT BY 1 NOCACHE");
    // The first draw gives the START WITH value itself.
    EXPECT_EQ(ProximoSequencial("KORVA_MAT.SQ_TESTE"), 10);
    // Blanks around the name are cut, so this is the same sequence and goes on from 10 to 11.
    EXPECT_EQ(ProximoSequencial("  KORVA_MAT.SQ_TESTE  "), 11);
    // The message shows the name without its blanks but in the caller's own case.
    EXPECT_EQ(Erro([] { ProximoSequencial("  Korva_Mat.SQ_Nao_Existe "); }),
              "Sequence Korva_Mat.SQ_Nao_Existe não existe!");
    // A name that is not a plain identifier never reaches the server.
    EXPECT_EQ(Erro([] { ProximoSequencial("KORVA_MAT.SQ_TESTE.NEXTVAL X FROM DUAL --"); }),
              "Sequence KORVA_MAT.SQ_TESTE.NEXTVAL X FROM DUAL -- não existe!");
    // 12 follows 11 directly: the refused names in between drew nothing from the sequence.
    EXPECT_EQ(ProximoSequencial("KORVA_MAT.SQ_TESTE"), 12);
}

TEST_F(Banco, EntidadeAtivaAndIntegracaoHabilitada) {
    Exec("insert into KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) values (1, 1)");
    Exec("insert into KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) values (2, 0)");
    Exec("insert into KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) values (3, null)");
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    // A null flag and, on the next line, an entity without a row both count as not active, so the
    // caller gets a plain 0 and has no null to handle.
    EXPECT_EQ(EntidadeAtiva(3), 0);
    EXPECT_EQ(EntidadeAtiva(4), 0);

    Exec("insert into KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) values (1, 'Grupo TalvorenWebhooks', "
         "'https://hooks.example')");
    Exec("insert into KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) values (2, 'Outra', null)");
    Exec("insert into KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) values "
         "(1, 1, 'Reclassificacao')");
    Exec("insert into KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) values "
         "(2, 2, 'Reclassificacao')");
    // The integration's name is searched inside the stored one and both names ignore case, so a
    // lower-case part of the longer NOME is enough.
    EXPECT_TRUE(IntegracaoHabilitada("talvorenwebhooks", "RECLASSIFICACAO"));
    // The integration exists and has a URL, but no resource of this name.
    EXPECT_FALSE(IntegracaoHabilitada("TalvorenWebhooks", "Outro"));
    EXPECT_FALSE(IntegracaoHabilitada("Outra", "Reclassificacao"));  // no URL
    EXPECT_FALSE(IntegracaoHabilitada("Nenhuma", "Reclassificacao"));
}

TEST_F(Banco, TraduzMensagemErroKeepsTheMessageTheServerDoesNotKnow) {
    EXPECT_EQ(TraduzMensagemErro("ORA-00001: unique constraint violated"),
              "Registro duplicado: já existe um registro com esta chave.");
    // For an error raised by the application only its own text is left; the code in front is
    // removed.
    EXPECT_EQ(TraduzMensagemErro("ORA-20005: Título bloqueado"), "Título bloqueado");
    EXPECT_EQ(TraduzMensagemErro("falha qualquer"), "falha qualquer");
    // A message of blanks counts as none, so the user sees the original error and not an empty
    // box. The code is stored as the number 942, without the zeros of ORA-00942.
    Exec("insert into KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) values (942, '   ')");
    EXPECT_EQ(TraduzMensagemErro("ORA-00942: table or view does not exist"), "ORA-00942: table or view does not exist");
}

TEST_F(Banco, AuditLogIsWrittenOnlyWhenAllItsConditionsHold) {
    const rtl::TDateTime agora = rtl::EncodeDateTime(2025, 2, 3, 8, 0, 0, 0);
    ora::SetClock([agora] { return static_cast<double>(agora); });
    // The text is passed as a variable so that each call can also check that it comes back
    // unchanged.
    auto grava = [] {
        std::string log = "(Alteração) Numero Antigo da Nota: 10";
        GravaLogAuditoria(log, "update", "F_Nota_Entrada_Detalhe");
        EXPECT_EQ(log, "(Alteração) Numero Antigo da Nota: 10");  // the text is not changed
    };
    const std::string linhas = "select count(*) from KORVA.LOG_KORVA";

    // Before any list screen was created nothing is written, whatever the setting.
    Exec("insert into KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) values (0)");
    // Another test of the same process may already have turned the switch on. The part that needs
    // it off is then skipped, as it could not hold.
    if (!AuditoriaAtiva()) {
        grava();
        EXPECT_EQ(Conta(linhas), 0);
    }
    AtivaAuditoria();
    EXPECT_TRUE(AuditoriaAtiva());

    // The setting works the other way round from what its name suggests: 0 writes the log, while 1
    // and null write nothing. From here on the switch is on, so only the setting decides.
    Exec("update KORVA.CONFIG_KORVA set ATIVA_LOG_AUDITORIA = 1");
    grava();
    EXPECT_EQ(Conta(linhas), 0);
    Exec("update KORVA.CONFIG_KORVA set ATIVA_LOG_AUDITORIA = null");
    grava();
    EXPECT_EQ(Conta(linhas), 0);

    Exec("update KORVA.CONFIG_KORVA set ATIVA_LOG_AUDITORIA = 0");
    grava();
    // Exactly one row: the calls made under the other settings left none behind.
    ASSERT_EQ(Conta(linhas), 1);
    db::Query q("Data_Base");
    q.SQL.Add("select USUARIO, DATA, FORM, ACTION, OBSERVACAO from KORVA.LOG_KORVA");
    q.Open();
    // User and date are not arguments of the routine; they come from the session and from the
    // server's clock set above.
    EXPECT_EQ(q.FieldByName("USUARIO").AsString(), "DEMO");
    EXPECT_DOUBLE_EQ(static_cast<double>(q.FieldByName("DATA").AsDateTime()), static_cast<double>(agora));
    EXPECT_EQ(q.FieldByName("FORM").AsString(), "F_Nota_Entrada_Detalhe");
    EXPECT_EQ(q.FieldByName("ACTION").AsString(), "update");
    EXPECT_EQ(q.FieldByName("OBSERVACAO").AsString(), "(Alteração) Numero Antigo da Nota: 10");
}

TEST_F(Banco, AuditLogSkipsTheSchemaOwnerAndSwallowsItsInsertErrors) {
    AtivaAuditoria();
    Abre("KORVA");
    // The switch is on and the setting is 0, so only the user KORVA can explain that no row is
    // written.
    Exec("insert into KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) values (0)");
    std::string log = "texto";
    GravaLogAuditoria(log, "insert", "F_Teste");
    EXPECT_EQ(Conta("select count(*) from KORVA.LOG_KORVA"), 0);

    // An insert that fails inside the block (here: no audit table) is ignored.
    Abre("DEMO");
    // Abre made a new store, so the setting has to be inserted again. Without it the routine would
    // stop before its insert, and the absence of an error would prove nothing.
    Exec("insert into KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) values (0)");
    Exec("drop table KORVA.LOG_KORVA");
    EXPECT_NO_THROW(GravaLogAuditoria(log, "insert", "F_Teste"));
    // A failure of the setting's own query reaches the caller.
    Exec("drop table KORVA.CONFIG_KORVA");
    // Only the insert's errors are swallowed; the setting is read outside that protection, so a
    // missing settings table is reported.
    EXPECT_NE(Erro([&] { GravaLogAuditoria(log, "insert", "F_Teste"); }), "(no error)");
}

TEST_F(Banco, LiberacaoVencimentoTituloAsksTheServer) {
    const rtl::TDateTime vencimento = rtl::EncodeDateTime(2025, 4, 10, 0, 0, 0, 0);
    Exec("insert into KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
         "USUARIO_LIBERADO, DATA_VENCIMENTO) values (1, 500, 'NF123/1', 'MARIA', to_date('10/04/2025', "
         "'DD/MM/YYYY'))");
    EXPECT_EQ(LiberacaoVencimentoTitulo("NF123/1", "MARIA", 1, 500, vencimento), 1);
    // Each of these lines changes one argument of the call that matched: the due date by a day,
    // then the user, then the company. One difference is enough for 0.
    EXPECT_EQ(LiberacaoVencimentoTitulo("NF123/1", "MARIA", 1, 500, vencimento + 1), 0);
    EXPECT_EQ(LiberacaoVencimentoTitulo("NF123/1", "JOAO", 1, 500, vencimento), 0);
    EXPECT_EQ(LiberacaoVencimentoTitulo("NF123/1", "MARIA", 2, 500, vencimento), 0);
}

TEST_F(Banco, AbreConsultaHandsOverAnOpenQuery) {
    Exec("insert into KORVA.PARAMETERS (NAME, VALUE) values ('a', '1')");
    db::Query* q = nullptr;
    db::Query* aberta = AbreConsulta(q, "select NAME, VALUE from KORVA.PARAMETERS");
    // The routine creates the query, stores it in q and returns the same pointer. It now belongs
    // to the caller, so it gets an owner before an assertion can leave the test.
    std::unique_ptr<db::Query> dono(q);
    ASSERT_EQ(aberta, q);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->FieldByName("VALUE").AsString(), "1");
}

TEST_F(Banco, BuscaValoresCamposGivesTheRowAsTextParameters) {
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) values (15, 'Alfa Ltda', null)");
    // The parameters follow the order in which the columns are asked for, so the numeric code
    // comes last, at index 2.
    auto lista = BuscaValoresCampos("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL, RAMO_ATIVIDADE, CODIGO_EMPRESA",
                                    "CODIGO_EMPRESA", "", 15);
    // Stops the test on null, since the list is dereferenced from here on.
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->Count(), 3);
    EXPECT_EQ((*lista)[0].Name, "RAZAO_SOCIAL");
    EXPECT_EQ((*lista)[0].Value.AsString(), "Alfa Ltda");
    EXPECT_EQ((*lista)[1].Value.AsString(), "");  // null column: empty text
    // Values are text whatever the column's type: the number 15 arrives as the string "15".
    EXPECT_EQ((*lista)[2].Value.Type(), rtl::VarType::String);
    EXPECT_EQ((*lista)[2].Value.AsString(), "15");
    EXPECT_EQ((*lista)[2].ParamType, db::ParamDir::InputOutput);
    // No row gives a null pointer and not an empty list, so callers must test it before use.
    EXPECT_EQ(BuscaValoresCampos("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 16), nullptr);
}

TEST_F(Banco, ReabreConsultaReturnsToTheRowAndRegistroAlteradoSeesChanges) {
    for (int i = 1; i <= 3; ++i)
        Exec("insert into KORVA.PARAMETERS (NAME, VALUE) values ('p" + std::to_string(i) + "', 'v')");
    db::Query q("Data_Base");
    q.CachedUpdates = true;  // as the record dialogs edit their rows
    q.SQL.Add("select NAME, VALUE from KORVA.PARAMETERS order by NAME");
    q.Open();
    // Moves to the second row, so that coming back to it differs from simply standing on the first
    // row after opening.
    q.Next();
    db::Dataset* ds = &q;
    ReabreConsulta(ds, "");
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "p2");

    // Without a dataset the answer is false, so callers need no check of their own.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q));  // browsing
    q.Edit();
    // Entering edit mode is not yet a change; only setting a field makes it one. The new row below
    // follows the same rule.
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("VALUE").SetAsString("w");
    EXPECT_TRUE(RegistroAlterado(&q));
    // Back to browsing, so the insert starts without the edit's change.
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("NAME").SetAsString("p9");
    EXPECT_TRUE(RegistroAlterado(&q));
    // Drops the pending row, so the query does not end in the middle of an insert.
    q.Cancel();
}

TEST_F(Banco, VerificaPermissaoFaturarCTeWarnsAndAbortsUnlessAllowed) {
    const std::string aviso =
        "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba \"Permissões\" "
        "sub-aba \"CTe\". Por Favor Verifique!";
    struct Case {
        const char* nome;
        const char* linha;  // the user's employee row, none when null
        bool permitido;
    };
    // Only an explicit 0 in the user's own row, or the lack of such a row, refuses. A null flag
    // allows.
    const Case cases[] = {
        {"allowed", "(1, 1, 'Ana', 'DEMO')", true},
        {"a null flag counts as allowed", "(1, null, 'Ana', 'DEMO')", true},
        {"refused", "(1, 0, 'Ana', 'DEMO')", false},
        {"no employee row for the user", "(1, 1, 'Ana', 'OUTRO')", false},
        {"no employee row at all", nullptr, false},
    };
    for (const Case& c : cases) {
        // A new store for each case, so the employee row of the one before cannot decide this one.
        Abre("DEMO");
        if (c.linha)
            Exec(std::string("insert into KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, CTE_PERMITIR_FATURAR, NOME, "
                             "USERNAME) values ") + c.linha);
        // A runner of its own starts each case with an empty list of messages.
        ui::HeadlessRunner runner;
        if (c.permitido) {
            EXPECT_NO_THROW(VerificaPermissaoFaturarCTe()) << c.nome;
            EXPECT_TRUE(runner.Messages().empty()) << c.nome;
        } else {
            // EAbort is the exception that ends an action without a message of its own; the user
            // has already been told by the warning checked below.
            EXPECT_THROW(VerificaPermissaoFaturarCTe(), rtl::EAbort) << c.nome;
            ASSERT_EQ(runner.Messages().size(), 1u) << c.nome;
            EXPECT_EQ(runner.Messages()[0].Text, aviso);
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
        }
    }
}

TEST_F(Banco, VerificaHomologacaoBoletoWarnsOnlyWhenAskedAndMissing) {
    Exec("insert into KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) values (1, 7, 30, 0)");
    ui::HeadlessRunner runner;
    // The row says HOMOLOGADO 0 and the answer is still true.
    EXPECT_TRUE(VerificaHomologacaoBoleto("001-1234", true, 7, 30));  // the row alone decides
    // Account 31 has no row, but the second argument is false, so the caller gets the answer
    // without a message.
    EXPECT_FALSE(VerificaHomologacaoBoleto("001-1234", false, 7, 31));
    EXPECT_TRUE(runner.Messages().empty());
    // The same kind of miss with the warning asked for: charge type 8 has no row for account 30.
    EXPECT_FALSE(VerificaHomologacaoBoleto("001-1234", true, 8, 30));
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Caption, ".:: Advertência ::.");
    // The charge type is padded to five digits, 8 becoming 00008, while the account appears as the
    // text the caller passed.
    EXPECT_EQ(runner.Messages()[0].Text,
              "ATENÇÃO: Não está homologada a impressão de boleto para a conta 001-1234, espécie de cobrança 00008 "
              " e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
}

TEST_F(Banco, LogotipoEmpresaIsTheSessionCompanysBitmapOrNothing) {
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // no company set
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Um')");
    Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (2, 'Dois')");
    Exec("begin KORVA.PKG_KORVA.SET_EMPRESA(1); end;");
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // null logo
    const rtl::Bytes bitmap = {'B', 'M', 0x3e, 0, 0, 0};
    // Company 1 gets data that starts with the letters BM, company 2 data that does not, so the
    // two can be told apart only by content.
    for (auto [empresa, dados] : {std::pair{1, bitmap}, std::pair{2, rtl::Bytes{0x89, 'P', 'N', 'G'}}}) {
        db::Query q("Data_Base");
        q.SQL.Add("update KORVA_FIS.EMPRESA set LOGOTIPO = :l where CODIGO_EMPRESA = :c");
        // Bound as a blob, so the zero bytes in the data are stored like the others.
        q.ParamByName("l").SetAsBlob(dados);
        q.ParamByName("c").SetAsInteger(empresa);
        q.ExecSQL();
    }
    auto logo = LogotipoEmpresa();
    // Must hold before the result is dereferenced; the bytes then have to come back whole and
    // unchanged.
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(*logo, bitmap);
    Exec("begin KORVA.PKG_KORVA.SET_EMPRESA(2); end;");
    // Other content gives null, as a missing logo does, so callers have one case to handle.
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // not a bitmap
}
