// The composer's routines and its writing of the queue: a notification as
// the slip issuing hands it over, the attachments chosen per entity, the
// variables replaced, and a failing notification leaving nothing of itself
// (and none of the host's pending work committed) on the composer's own
// session.
#include <fcntl.h>
#include <unistd.h>

#include "notificacao_apoio.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"

using namespace korva;
using namespace notificacaoteste;

namespace {

// The variables the slip issuing gives a payer's notification, in its order.
const std::pair<const char*, const char*> kTagsBoleto[] = {
    {"<EMPRESA_CNPJ>", "11.222.333/0001-81"},
    {"<EMPRESA_RAZAO_SOCIAL>", "Korva Demonstração Ltda"},
    {"<EMPRESA_ENDERECO>", "Rua das Indústrias, 100"},
    {"<EMPRESA_CEP>", "89200-000"},
    {"<EMPRESA_UF>", "SC"},
    {"<EMPRESA_CIDADE>", "Joinville"},
    {"<CLIENTE_CNPJ>", "12.345.678/0001-95"},
    {"<CLIENTE_RAZAO_SOCIAL>", "AGROPECUARIA CAMPO VERDE LTDA"},
    {"<CLIENTE_LISTA_ATRASADOS>", ""},
    {"<CLIENTE_TOTAL_ATRASADOS>", ""},
    {"<CLIENTE_LISTA_VENCER>", ""},
    {"<CLIENTE_TOTAL_VENCER>", ""},
    {"<CLIENTE_LISTA_ABERTOS>", ""},
    {"<CLIENTE_TOTAL_ABERTOS>", ""},
    {"<CLIENTE_LIMITE_CREDITO>", ""},
    {"<CLIENTE_SALDO_LIMITE_CREDITO>", ""},
    {"<TITULO_DATA_VENCIMENTO>", "20/03/2026"},
    {"<TITULO_NUMERO_NOTA>", "4712"},
    {"<LISTA_ANEXO>", "boleto.pdf"},
};

// Sends notifications through the composer's window and reads the outcome back over the fixture's
// own connection, while the headless runner keeps each dialog for its text to be checked. Boleto
// fills one notification, Anexa hangs files on it, and notificar takes the whole list and writes a
// queue row per notification plus a row per file sent. Data prepared on the host's side has to be
// in place before notificar runs, because the composer works on a separate session. The tests
// further down call the address check, the size formatting and the tag replacement directly,
// without the queue.
class Notificar : public Composicao {
protected:
    // The payer's notification of the slip issuing, for receivable `chave`.
    std::unique_ptr<TNotificacoes> Boleto(const std::string& chave, const std::string& pdf) {
        // The caller gets a complete notification and may still change it after lista.Add, which
        // returns a pointer to the stored object.
        auto n = std::make_unique<TNotificacoes>();
        n->chave = chave;
        n->tabela = "KORVA_FIN.TITULO_RECEBER";
        n->remetente = "financeiro@korva-demo.com.br";
        n->destinatario = "financeiro@campoverde.com.br;contas@campoverde.com.br";
        // The lower-case tag checks that replacement ignores case. <SEM_TAG> is in no tag list, so
        // it has to come through as written.
        n->assunto = "Boleto da NF <titulo_numero_nota> <SEM_TAG>";
        std::string mensagem;
        // Each tag appears once, closed by a bar, so a test can rebuild the expected body from the
        // same table and a wrong value shows at its own position.
        for (const auto& t : kTagsBoleto) mensagem += std::string(t.first) + "|";
        n->mensagem = mensagem;
        n->nome = "AGROPECUARIA CAMPO VERDE LTDA";
        n->codigoEmpresa = 1;
        n->idProcesso = 1;
        // An attachment goes out when its idEntidade is 0 or equals this number; one marked 502 or
        // 999 stays behind.
        n->Entidade->idEntidade = 501;
        for (const auto& t : kTagsBoleto) n->Entidade->adicionarTag(t.first, t.second);
        if (!pdf.empty()) Anexa(*n, pdf, 0);
        return n;
    }
    // Hands the attachment to the notification's list and returns a plain pointer to it, so a test
    // can still spoil a field after adding. The list owns the object; do not delete it.
    TAnexo* Anexa(TNotificacoes& n, const std::string& caminho, double idEntidade, const std::string& nome = {}) {
        auto a = std::make_unique<TAnexo>();
        a->nomeArquivo = nome.empty() ? rtl::ExtractFileName(caminho) : nome;
        a->caminhoArquivo = caminho;
        // A path without a file does not throw here, which lets the missing-file case get as far
        // as notificar and fail there.
        a->tamanhoArquivo = FormatarTamanhoArquivo(TamanhoArquivoBytes(caminho));
        a->idEntidade = idEntidade;
        // The key is copied out first: argument evaluation order is unspecified, so reading
        // a->nomeArquivo inside the Add call could reach a pointer already moved from.
        const std::string chave = a->nomeArquivo;
        return n.ListaAnexos.Add(chave, std::move(a));
    }
    std::string Bytes(const std::string& caminho) { return rtl::ReadFileBytes(caminho); }
};

}  // namespace

TEST_F(Notificar, WritesTheSlipNotificationWithTheFilesOfItsEntityAndItsVariablesReplaced) {
    const std::string pdf = Arquivo("boleto.pdf", 1536);
    const std::string outro = Arquivo("outro.pdf", 300);
    ListaNotificacoes lista;
    TNotificacoes* n = lista.Add("77", Boleto("77", pdf));
    Anexa(*n, outro, 999);  // another entity's file: not sent to this payer
    // The name list replaces what the caller put under <LISTA_ANEXO>.
    n->Entidade->ListaTags.Get("<LISTA_ANEXO>").valor = "nome.antigo";

    auto tela = NovaTela();
    EXPECT_TRUE(tela->notificar(lista));
    EXPECT_TRUE(runner.Messages().empty());

    // Valor looks at the first row it fetches, so the reads below are meaningful only when exactly
    // one notification exists; hence ASSERT and not EXPECT.
    ASSERT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 1);
    const std::string id = Valor("SELECT ID_NOTIFICACAO FROM KORVA.NOTIFICACAO");
    // Joining the columns checks seven of them in one read, and a mismatch prints them all
    // together. Key, table, process and company are the values Boleto set.
    EXPECT_EQ(Valor("SELECT TIPO || '/' || ENVIADO || '/' || ID_PROCESSO_NOTIFICACAO || '/' || USUARIO_CRIACAO || '/' ||"
                    " TABELA || '/' || CHAVE || '/' || CODIGO_EMPRESA FROM KORVA.NOTIFICACAO"),
              "E/0/1/DEMO/KORVA_FIN.TITULO_RECEBER/77/1");
    // The fixture fixes the server clock at 14 March 2026, 10:30, so a stamp taken from the
    // machine's own time would fail here.
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') FROM KORVA.NOTIFICACAO"), "14/03/2026 10:30");
    EXPECT_EQ(Valor("SELECT REMETENTE FROM KORVA.NOTIFICACAO"), "financeiro@korva-demo.com.br");
    EXPECT_EQ(Valor("SELECT DESTINATARIO FROM KORVA.NOTIFICACAO"),
              "financeiro@campoverde.com.br;contas@campoverde.com.br");
    EXPECT_EQ(Valor("SELECT ASSUNTO FROM KORVA.NOTIFICACAO"), "Boleto da NF 4712 <SEM_TAG>");
    std::string esperada;
    // Tags with an empty value leave just their bar. The attachment tag is the exception: it must
    // give the name of the file sent, neither "nome.antigo" nor "outro.pdf".
    for (const auto& t : kTagsBoleto) esperada += std::string(t.first) == "<LISTA_ANEXO>" ? "boleto.pdf|" : std::string(t.second) + "|";
    EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO"), esperada);

    ASSERT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), 1);
    EXPECT_EQ(Valor("SELECT ID_NOTIFICACAO || '/' || NOME_ARQUIVO FROM KORVA.NOTIFICACAO_ANEXO"), id + "/boleto.pdf");
    // The stored content must match the 1536 bytes on disk exactly.
    EXPECT_EQ(Valor("SELECT ANEXO FROM KORVA.NOTIFICACAO_ANEXO"), Bytes(pdf));
}

TEST_F(Notificar, EveryFileForTheEntityOrForAllIsSentAndNamedInTheList) {
    const std::string a = Arquivo("a.pdf", 10), b = Arquivo("b.xml", 20), c = Arquivo("c.txt", 30);
    ListaNotificacoes lista;
    TNotificacoes* n = lista.Add("78", Boleto("78", ""));
    // The three ids cover the cases: 0 is for everyone, 501 is this notification's entity, 502 is
    // someone else's.
    Anexa(*n, a, 0);
    Anexa(*n, b, 501);
    Anexa(*n, c, 502);
    // The full stop right after the tag would expose a trailing separator: two names must give
    // "a.pdf; b.xml." and not "a.pdf; b.xml; .".
    n->mensagem = "Anexos: <lista_anexo>.";
    auto tela = NovaTela();
    EXPECT_TRUE(tela->notificar(lista));
    EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO"), "Anexos: a.pdf; b.xml.");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), 2);
    // With two rows, MIN and MAX name both of them without depending on the order in which the
    // store returns rows.
    EXPECT_EQ(Valor("SELECT MIN(NOME_ARQUIVO) || ',' || MAX(NOME_ARQUIVO) FROM KORVA.NOTIFICACAO_ANEXO"),
              "a.pdf,b.xml");
}

TEST_F(Notificar, AFailedNotificationLeavesNothingOfItselfAndTheOthersAreWritten) {
    const std::string pdf = Arquivo("boleto.pdf", 100);
    struct Caso {
        const char* nome;
        // Runs on the notification once it is in the list and turns a good one into one that must
        // fail.
        std::function<void(TNotificacoes&)> estraga;
        // Just the start of the expected message; whatever follows is not compared, though it is
        // printed on failure.
        const char* erro;
    };
    const Caso casos[] = {
        // The second attachment row cannot be inserted (a file without name).
        {"attachment insert", [&](TNotificacoes& n) { Anexa(n, pdf, 0, "segundo.pdf")->nomeArquivo = ""; },
         "Erro ao gerar Anexo Notificação. Erro: ORA-01400"},
        // A file that cannot be read.
        {"missing file", [&](TNotificacoes& n) { Anexa(n, (pasta / "sumiu.pdf").string(), 0); },
         "Erro ao gerar Notificação. Erro: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty queue, since the counts below are absolute. Attachment
        // rows go first because they refer to their notification by ID_NOTIFICACAO.
        conn->Prepare("DELETE FROM KORVA.NOTIFICACAO_ANEXO")->Execute();
        conn->Prepare("DELETE FROM KORVA.NOTIFICACAO")->Execute();
        runner.ClearRecord();
        ListaNotificacoes lista;
        // The spoiled notification comes before the good one, so the test also shows that a
        // failure does not stop the ones after it.
        c.estraga(*lista.Add("80", Boleto("80", pdf)));
        lista.Add("81", Boleto("81", pdf));
        auto tela = NovaTela();
        // One failure makes the result false even though notification 81 is written.
        EXPECT_FALSE(tela->notificar(lista));
        ASSERT_EQ(runner.Messages().size(), 1u);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with".
        EXPECT_EQ(runner.Messages()[0].Text.rfind(c.erro, 0), 0u) << runner.Messages()[0].Text;
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 1);
        EXPECT_EQ(Valor("SELECT CHAVE FROM KORVA.NOTIFICACAO"), "81");
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO A JOIN KORVA.NOTIFICACAO N"
                           " ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO WHERE N.CHAVE = '81'"),
                  1);
        // The joined count finds the one file of 81; this count over the whole table would be 2 if
        // a file row of 80 had stayed without its notification.
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), 1);
    }
}

TEST_F(Notificar, ASessionThatCannotConnectFailsEveryNotificationAndWritesNothing) {
    // SetUp has just set this variable. It must go before notificar opens the composer's session,
    // and TearDown unsets it anyway, so nothing needs restoring.
    unsetenv("KORVA_ROLE_PASSWORD");
    ListaNotificacoes lista;
    lista.Add("90", Boleto("90", ""));
    lista.Add("91", Boleto("91", ""));
    auto tela = NovaTela();
    EXPECT_FALSE(tela->notificar(lista));
    // Two notifications give two messages: the list is worked through to its end even when no
    // session can be opened.
    ASSERT_EQ(runner.Messages().size(), 2u);
    for (const auto& m : runner.Messages()) {
        EXPECT_EQ(m.Text.rfind("Erro ao gerar Notificação. Erro: ", 0), 0u) << m.Text;
        EXPECT_NE(m.Text.find("KORVA_ROLE_PASSWORD"), std::string::npos) << m.Text;
    }
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);
}

TEST_F(Notificar, TheHostsPendingWorkIsNeverCommittedWithTheNotification) {
    // The host's session holds uncommitted work of its own. The embedded
    // store lets one session write at a time, so the composer's session waits
    // for the store's lock and then reports that it could not write; on the
    // server both would go on. Either way the host's work stays its own.
    // The wait runs on a test clock: nothing here lets go of the lock.
    rtl::TestClock relogio(rtl::Now());
    rtl::SetClock(&relogio);
    // Declared after relogio, so it is destroyed first: the global clock stops pointing at the
    // local object before that object dies, also when an ASSERT leaves the test early.
    rtl::ScopeExit semRelogio([] { rtl::ResetClock(); });
    // Read before the update, as the value the rollback must bring back.
    const std::string fone = Valor("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 501");
    database->StartTransaction();
    database->Execute("UPDATE KORVA_VEN.ENTIDADE SET FONE = '0000' WHERE ID_ENTIDADE = 501");
    ListaNotificacoes lista;
    lista.Add("95", Boleto("95", Arquivo("boleto.pdf", 64)));
    auto tela = NovaTela();
    EXPECT_FALSE(tela->notificar(lista));
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_NE(runner.Messages()[0].Text.find("ORA-00054"), std::string::npos) << runner.Messages()[0].Text;
    // The composer must have neither committed nor rolled back the host's transaction, so it is
    // still open here.
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    // Had '0000' been committed along with the notification, the rollback could not have undone it
    // and this comparison would fail.
    EXPECT_EQ(Valor("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 501"), fone);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);

    // Once the host's session is done, the same list goes through.
    runner.ClearRecord();
    // Same window and same list as in the failed attempt, so a failure must leave both fit for
    // another try.
    EXPECT_TRUE(tela->notificar(lista));
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '95'"), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), 1);
}

TEST(Email, TheCheckIsTheComposersOwn) {
    struct Caso {
        const char* email;
        bool valido;
    };
    const Caso casos[] = {
        {"ana.souza@ex.com", true},   {"x@ex.com", true},         {"a@b.com", false},  // 7 characters
        {"ana.@ex.com", false},       {"ana@.ex.com", false},     {"joão@ex.com", false},
        {"a+b@ex.com", false},        {"user+tag@x.com", false},  {"ana@ex@com.br", false},
        {"anasouza@excom", false},    {".ana@ex.com", false},     {"ana@ex.com.", false},
        {"ana souza@ex.com", true},   {"", false},                {"ana@ex.com;", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValidarEmail(c.email), c.valido) << c.email;
}

TEST_F(Composicao, TheListCheckGivesTheFirstMissingItemAndTheBadAddresses) {
    auto tela = NovaTela();
    // Returns "" when the list passes, otherwise the text of the first message. The record is
    // cleared at the start and not at the end, so the last call's messages can still be looked at
    // afterwards.
    auto valida = [&](std::function<void(TNotificacoes&)> muda) {
        runner.ClearRecord();
        ListaNotificacoes lista;
        auto preenchida = [](const rtl::Variant& chave, const char* nome) {
            auto n = std::make_unique<TNotificacoes>();
            n->chave = chave;
            n->nome = nome;
            n->mensagem = "m";
            n->remetente = "r@ex.com.br";
            n->assunto = "a";
            n->destinatario = "ok@ex.com.br";
            return n;
        };
        // A complete entry stands first, so the check must go past it to report 501.
        lista.Add("1", preenchida("1", "OUTRA"));
        muda(*lista.Add("501", preenchida(501, "AGRO")));
        const bool passou = tela->validarListaDeEmail(lista);
        // Ties the result to the dialogs: true goes with no message, false with at least one.
        EXPECT_EQ(passou, runner.Messages().empty());
        return passou ? std::string() : runner.Messages().at(0).Text;
    };
    // Everything missing: the five checks in their order.
    const char* const textos[] = {
        "É Necessário Informar uma Mensagem para a Entidade: 501 - AGRO!",
        "É Necessário Informar o Remetente para a Entidade: 501 - AGRO!",
        "É Necessário Informar o Assunto para a Entidade: 501 - AGRO!",
        "É Necessário informar o Email para a Entidade: 501 - AGRO!",
        "Email Inválido para a Entidade: 501 - AGRO!",
    };
    // Same order as the first four texts above, so filling fields from the front moves the
    // expected message on by one each time.
    rtl::Variant TNotificacoes::*campos[] = {&TNotificacoes::mensagem, &TNotificacoes::remetente,
                                             &TNotificacoes::assunto, &TNotificacoes::destinatario};
    for (int preenchidos = 0; preenchidos < 5; ++preenchidos) {
        EXPECT_EQ(valida([&](TNotificacoes& n) {
                      for (int i = 0; i < 4; ++i)
                          n.*campos[i] = i < preenchidos ? (i == 3 ? "a@b.com" : "x") : "  ";
                  }),
                  textos[preenchidos]);
    }
    for (const char* lista : {"ana.souza@ex.com", "x@ex.com;y@ex.com", " ana.souza@ex.com "})
        EXPECT_EQ(valida([&](TNotificacoes& n) { n.destinatario = lista; }), "") << lista;
    // One bad address refuses the whole list. A trailing or doubled semicolon leaves an empty
    // address between separators, and that is refused too.
    for (const char* lista : {"a@b.com", "ana.@ex.com", "joão@ex.com", "a+b@ex.com", "x@ex.com;y@ex.com;",
                              "x@ex.com;;y@ex.com"})
        EXPECT_EQ(valida([&](TNotificacoes& n) { n.destinatario = lista; }), textos[4]) << lista;
    EXPECT_EQ(runner.Messages().at(0).Kind, ui::MsgDlgType::mtWarning);
}

TEST_F(Composicao, FileSizesAreFormattedFromTheWhole64BitCount) {
    auto tela = NovaTela();
    // 1536 / 1024 = 1.5, written with a decimal comma. The unit changes only above 1024: exactly
    // 1024 stays in bytes, and 1025 gives 1.0009..., shown as "1 Kb".
    EXPECT_EQ(tela->getTamanhoArquivoFormatado(Arquivo("a.bin", 1536)), "1,5 Kb");
    EXPECT_EQ(tela->getTamanhoArquivoFormatado(Arquivo("b.bin", 1024)), "1024 bytes");
    EXPECT_EQ(tela->getTamanhoArquivoFormatado(Arquivo("c.bin", 1025)), "1 Kb");
    EXPECT_EQ(tela->getTamanhoArquivoFormatado((pasta / "nao_existe.bin").string()), "-1 bytes");
    EXPECT_EQ(TamanhoArquivoBytes(pasta.string()), -1);  // a folder is no file

    // A sparse file past 2 GiB: its real size, not a 32-bit count.
    const std::string grande = (pasta / "grande.bin").string();
    // Extending the file with ftruncate sets its size without writing the content, so the test
    // needs neither the time nor, where sparse files are supported, the disk space.
    const int fd = ::open(grande.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5 << 29 is 2,684,354,560, above the 2,147,483,647 a signed 32-bit integer holds, so the
    // shift must be done in int64_t.
    ASSERT_EQ(::ftruncate(fd, (int64_t{5} << 29) + 7), 0);  // 2,5 GiB and 7 bytes
    ::close(fd);
    EXPECT_EQ(TamanhoArquivoBytes(grande), (int64_t{5} << 29) + 7);
    EXPECT_EQ(tela->getTamanhoArquivoFormatado(grande), "2,5 Gb");

    struct Caso {
        int64_t bytes;
        const char* texto;
    };
    // The same boundary holds at the larger units: 1,048,576 is still "1024 Kb" and one byte more
    // is "1 Mb". Zero bytes give the unit with no digit before it.
    const Caso casos[] = {{0, " bytes"},           {1048576, "1024 Kb"},          {1048577, "1 Mb"},
                          {3 * 1048576 / 2, "1,5 Mb"}, {1073741824, "1024 Mb"}, {int64_t{3} << 30, "3 Gb"},
                          {int64_t{1} << 40, "1024 Gb"}};
    for (const Caso& c : casos) EXPECT_EQ(FormatarTamanhoArquivo(c.bytes), c.texto) << c.bytes;
}

TEST(Variaveis, AreReplacedIgnoringCaseTagAfterTag) {
    TEntidade e;
    e.adicionarTag("<TITULO_NUMERO_NOTA>", "4712");
    // This value contains a tag that is replaced before <CLIENTE>, to show that inserted text is
    // not gone over again for earlier tags.
    e.adicionarTag(std::make_unique<TTag>("<CLIENTE>", "Ana <TITULO_NUMERO_NOTA>"));
    e.adicionarTag("<VAZIA>", "");
    // The number tag is replaced first, at both spellings; <cliente> then brings in a new
    // <TITULO_NUMERO_NOTA>, which stays because its turn has passed. The empty value simply
    // removes <vazia>.
    EXPECT_EQ(SubstituiVariavelMensagem(e.ListaTags, "NF <titulo_numero_nota>/<Titulo_Numero_Nota> para <cliente>"
                                                     "<vazia> <SEM_TAG>"),
              "NF 4712/4712 para Ana <TITULO_NUMERO_NOTA> <SEM_TAG>");
    auto copia = e.Copia();
    ASSERT_EQ(copia->ListaTags.Count(), 3);
    EXPECT_EQ(copia->ListaTags.Nome(1), "<CLIENTE>");
    // Copia must create new tag objects in the same order; shared ones would let a change in the
    // copy reach the source.
    EXPECT_NE(copia->ListaTags.Objeto(0), e.ListaTags.Objeto(0));
}
