// The composer as a person uses it: prepared for demo entities, recipients
// checked and unchecked, an address found and one typed, a template chosen,
// files attached, and the send that queues one notification per checked
// recipient and learns the addresses typed.
#include "notificacao_apoio.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/rtl/paths.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

using namespace korva;
using namespace notificacaoteste;

namespace {

class NaTela : public Composicao {
protected:
    // The entities a caller hands over, keyed by their id as text.
    void Entidades(std::initializer_list<int> ids) {
        for (int id : ids) {
            auto e = std::make_unique<TEntidade>();
            e->idEntidade = id;
            e->adicionarTag("<CODIGO>", std::to_string(id));
            entidades.Add(std::to_string(id), std::move(e));
        }
    }
    // Opens the composer as a screen would and runs the person's session in it.
    void Abre(double processo, bool anexos, std::function<void(TF_Notify&)> sessao) {
        runner.OnForm("TF_Notify", [&](ui::Form& f) {
            sessao(static_cast<TF_Notify&>(f));
            if (f.Modal() && f.ModalResult() == ui::mrNone) ui::Application->UserClick(F_Notify->B_Sair);
        });
        AbreNotificacoes("KORVA_VEN.ENTIDADE", &entidades, anexos, 1, processo);
        EXPECT_EQ(F_Notify, nullptr);
    }
    static std::vector<std::string> Coluna(TF_Notify& t, const std::string& campo) {
        std::vector<std::string> v;
        db::Query& q = *t.qryDestinatario;
        for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName(campo).AsString());
        return v;
    }
    static int Linha(TF_Notify& t, int codigo) {
        for (int i = 0; i < t.grdDestinatarioView->ViewRowCount(); ++i)
            if (t.grdDestinatarioView->Value(t.grdDestinatarioView->ViewRows()[i].Record, t.grdDestinatarioCODIGO_CLIENTE)
                    .AsInteger() == codigo)
                return i;
        ADD_FAILURE() << "no row for " << codigo;
        return -1;
    }
    static void Marca(TF_Notify& t, int codigo) {
        ui::Application->UserAct(t.grdDestinatario, [&] {
            t.grdDestinatarioView->ToggleCheck(Linha(t, codigo), t.grdDestinatarioSELECIONADO);
        });
        ui::Application->ProcessMessages();
    }
    // Picks the search dialog's row whose first column is `valor`, then OK.
    void Escolhe(const std::string& valor, std::vector<std::string>* vistos = nullptr) {
        runner.OnForm("TF_PesquisaGlobal2", [valor, vistos](ui::Form&) {
            db::Query& q = *F_PesquisaGlobal2->Query;
            if (vistos)
                for (q.First(); !q.Eof(); q.Next()) vistos->push_back(q.Fields(0).AsString() + "|" + q.Fields(1).AsString());
            ASSERT_TRUE(q.Locate(q.Fields(0).FieldName(), rtl::Variant(valor)));
            ui::Application->UserClick(F_PesquisaGlobal2->B_OK);
        });
    }
    ListaEntidades entidades;
};

}  // namespace

TEST_F(NaTela, PreparedForEntitiesItListsTheProcessAddressesAndTheSenders) {
    Entidades({501, 502, 503, 510});
    Abre(1, true, [&](TF_Notify& t) {
        EXPECT_EQ(t.Caption(), "Notificação");
        EXPECT_TRUE(t.pnlAnexo->Visible());
        EXPECT_EQ(t.meMensagens->Height(), 248);
        EXPECT_EQ(Coluna(t, "CODIGO_CLIENTE"), (std::vector<std::string>{"501", "502", "503", "510"}));
        EXPECT_EQ(Coluna(t, "SELECIONADO"), (std::vector<std::string>{"1", "1", "1", "1"}));
        EXPECT_EQ(Coluna(t, "EMAIL"),
                  (std::vector<std::string>{"financeiro@campoverde.com.br;contas@campoverde.com.br",
                                            "financeiro@valedorio.coop.br", "", "cobranca@santaclara.ind.br"}));
        EXPECT_EQ(Coluna(t, "RAZAO_SOCIAL")[1], "COOPERATIVA VALE DO RIO");
        // The process's sender first, then the user's own addresses.
        EXPECT_EQ(t.cmbRemetente->Items.Items(),
                  (std::vector<std::string>{"financeiro@korva-demo.com.br", "demo@korva-demo.com.br",
                                            "demo.financeiro@korva-demo.com.br"}));
        EXPECT_EQ(t.cmbRemetente->Text(), "financeiro@korva-demo.com.br");
    });
    // Purchasing loads its own kind; another process loads none and hides the files.
    Abre(2, false, [&](TF_Notify& t) {
        EXPECT_FALSE(t.pnlAnexo->Visible());
        EXPECT_EQ(t.meMensagens->Height(), 378);
        EXPECT_EQ(Coluna(t, "EMAIL"), (std::vector<std::string>{"compras@campoverde.com.br", "", "",
                                                                "suprimentos@santaclara.ind.br"}));
        EXPECT_EQ(t.cmbRemetente->Text(), "compras@korva-demo.com.br");
    });
    Abre(7, true, [&](TF_Notify& t) { EXPECT_EQ(Coluna(t, "EMAIL"), (std::vector<std::string>(4, ""))); });
}

TEST_F(NaTela, SelectionButtonsAndTheCheckBoxAreSavedAtOnce) {
    Entidades({501, 502, 503});
    Abre(1, true, [&](TF_Notify& t) {
        Marca(t, 502);
        EXPECT_EQ(t.qryDestinatario->State(), db::dsBrowse);
        EXPECT_EQ(Coluna(t, "SELECIONADO"), (std::vector<std::string>{"1", "0", "1"}));
        ui::Application->UserClick(t.b_InverterSelecao);
        EXPECT_EQ(Coluna(t, "SELECIONADO"), (std::vector<std::string>{"0", "1", "0"}));
        ui::Application->UserClick(t.b_SelecionarTodos);
        EXPECT_EQ(Coluna(t, "SELECIONADO"), (std::vector<std::string>{"1", "1", "1"}));
        ui::Application->UserClick(t.b_DesmarcarTodos);
        EXPECT_EQ(Coluna(t, "SELECIONADO"), (std::vector<std::string>{"0", "0", "0"}));
        // Sending with nobody checked: the warning, nothing written, still open.
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);
        EXPECT_EQ(runner.MessageTexts().back(),
                  "ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.");
        EXPECT_TRUE(t.Modal());
        EXPECT_EQ(t.ModalResult(), ui::mrNone);
        // No to the question ends it too.
        Marca(t, 501);
        runner.Answer("Deseja Enviar as Notificações?", ui::mrNo);
        ui::Application->UserClick(t.btnEnviar);
        EXPECT_EQ(t.ModalResult(), ui::mrNone);
    });
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);
}

TEST_F(NaTela, AttachmentsOfOneNameAreRefusedInAnyCaseAndOpenOnlyThroughTheFrame) {
    const std::string pdf = Arquivo("Boleto.PDF", 2048, "um");
    const std::string outro = Arquivo("boleto.pdf", 10, "dois");
    const std::string temporario = rtl::TempFolder() + "notificacao_teste_" + std::to_string(getpid()) + ".txt";
    rtl::WriteFileBytes(temporario, "x");
    std::vector<std::string> abertos;
    ExecutorArquivo anterior = DefineExecutorArquivo([&](const std::string&, const std::string& f) { abertos.push_back(f); });
    Entidades({501});
    Abre(1, true, [&](TF_Notify& t) {
        runner.AnswerFile("", {pdf});
        ui::Application->UserClick(t.btnAnexarArquivo);
        runner.AnswerFile("", {outro});
        ui::Application->UserClick(t.btnAnexarArquivo);
        EXPECT_EQ(runner.MessageTexts().back(),
                  "ATENÇÃO: O Arquivo \" boleto.pdf\" já foi anexado. Por favor verifique.");
        runner.AnswerFile("", {temporario});
        ui::Application->UserClick(t.btnAnexarArquivo);
        ASSERT_EQ(t.lvAnexos->ItemCount(), 2);
        EXPECT_EQ(t.lvAnexos->Item(0).Caption, "Boleto.PDF");
        EXPECT_EQ(t.lvAnexos->Item(0).SubItems, (std::vector<std::string>{"2 Kb"}));
        ASSERT_EQ(t.listaAnexos.Count(), 2);
        EXPECT_EQ(t.listaAnexos.Objeto(0)->caminhoArquivo, pdf);
        EXPECT_EQ(t.listaAnexos.Objeto(0)->idEntidade, 0);

        // Opening goes through the frame, which hands over only its own files.
        ui::Application->UserAct(t.lvAnexos, [&] { t.lvAnexos->Select(0); });
        ui::Application->UserDblClick(t.lvAnexos);
        ui::Application->UserAct(t.lvAnexos, [&] { t.lvAnexos->Select(1); });
        ui::Application->UserDblClick(t.lvAnexos);
        EXPECT_EQ(abertos, (std::vector<std::string>{rtl::ExpandFileName(temporario)}));

        ui::Application->UserAct(t.lvAnexos, [&] { t.lvAnexos->Select(0); });
        ui::Application->UserClick(t.btnRemoverAnexo);
        ASSERT_EQ(t.lvAnexos->ItemCount(), 1);
        EXPECT_EQ(t.listaAnexos.Count(), 1);
        EXPECT_EQ(t.listaAnexos.Nome(0), rtl::ExtractFileName(temporario));
        // Once removed, the name may come again.
        runner.AnswerFile("", {outro});
        ui::Application->UserClick(t.btnAnexarArquivo);
        EXPECT_EQ(t.lvAnexos->ItemCount(), 2);
    });
    DefineExecutorArquivo(anterior);
    rtl::DeleteFile(temporario);
}

TEST_F(NaTela, ATemplateChosenTwiceAddsItsMessageTwice) {
    Entidades({501});
    Abre(1, true, [&](TF_Notify& t) {
        ui::Application->UserType(t.meMensagens, "Olá.");
        std::vector<std::string> vistos;
        Escolhe("2", &vistos);
        ui::Application->UserClick(t.btnLocalizarAssunto);
        // Only the templates of the process.
        EXPECT_EQ(vistos, (std::vector<std::string>{"1|Boleto da NF <TITULO_NUMERO_NOTA>", "2|Títulos em aberto"}));
        Escolhe("2");
        ui::Application->UserClick(t.btnLocalizarAssunto);
        EXPECT_EQ(t.edtAssunto->Text(), "Títulos em aberto");
        const std::string m = "Prezado(a) cliente, constam em aberto os títulos relacionados. Em caso de dúvida procure "
                              "nosso financeiro.";
        EXPECT_EQ(t.meMensagens->Lines.Items(), (std::vector<std::string>{"Olá.", m, m}));
    });
}

TEST_F(NaTela, SendingQueuesOneNotificationPerCheckedRecipientAndLearnsTheTypedAddresses) {
    const std::string pdf = Arquivo("cotacao.pdf", 700);
    Entidades({501, 502, 503, 510});
    Abre(1, true, [&](TF_Notify& t) {
        runner.AnswerFile("", {pdf});
        ui::Application->UserClick(t.btnAnexarArquivo);
        Escolhe("1");
        ui::Application->UserClick(t.btnLocalizarAssunto);
        // 501: an address of another kind found in the search (its finance
        // ones are not offered again).
        ui::Application->UserAct(t.grdDestinatario, [&] {
            t.grdDestinatarioView->ClickCell(Linha(t, 501), t.grdDestinatarioRAZAO_SOCIAL);
        });
        std::vector<std::string> vistos;
        Escolhe("gerencia.campoverde@gmail.com", &vistos);
        ui::Application->UserClick(t.btnEmailDestinatario);
        EXPECT_EQ(vistos, (std::vector<std::string>{"compras@campoverde.com.br|Compras",
                                                    "gerencia.campoverde@gmail.com|Pessoal"}));
        // 503: typed into the cell, in capitals and twice.
        ui::Application->UserAct(t.grdDestinatario, [&] {
            t.grdDestinatarioView->EditCell(Linha(t, 503), t.grdDestinatarioEMAIL,
                                            "Joao.Pereira@Email.com.br;novo.contato@ex.com.br;JOAO.PEREIRA@email.com.br");
        });
        Marca(t, 502);
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);
        EXPECT_EQ(runner.MessageTexts().back(), "Notificações Geradas com Sucesso!");
        EXPECT_NE(t.ModalResult(), ui::mrNone);  // closed
    });
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 3);
    EXPECT_EQ(Valor("SELECT DESTINATARIO FROM KORVA.NOTIFICACAO WHERE CHAVE = '501'"),
              "financeiro@campoverde.com.br;contas@campoverde.com.br;gerencia.campoverde@gmail.com");
    EXPECT_EQ(Valor("SELECT ASSUNTO || '|' || REMETENTE || '|' || TABELA || '|' || CODIGO_EMPRESA || '|' ||"
                    " ID_PROCESSO_NOTIFICACAO FROM KORVA.NOTIFICACAO WHERE CHAVE = '510'"),
              "Boleto da NF <TITULO_NUMERO_NOTA>|financeiro@korva-demo.com.br|KORVA_VEN.ENTIDADE|1|1");
    // The entity's own variables, and the file list, in the message.
    EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO WHERE CHAVE = '503'"),
              "Prezado(a) <CLIENTE_RAZAO_SOCIAL>, segue o boleto com vencimento em <TITULO_DATA_VENCIMENTO>. "
              "Arquivo: <LISTA_ANEXO>.");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), 3);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '502'"), 0);

    // Learned once each, in lower case, as finance addresses of the process.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(TIPO_MAIL) FROM KORVA_VEN.ENTIDADE_EMAIL"
                    " WHERE ID_ENTIDADE = 503"),
              "2/FI");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 503"
                       " AND EMAIL IN ('joao.pereira@email.com.br', 'novo.contato@ex.com.br')"),
              2);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 501"
                       " AND EMAIL = 'gerencia.campoverde@gmail.com'"),
              2);  // the personal one it had, and now the finance one
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 501 AND TIPO_MAIL = 'FI'"), 3);
}

TEST_F(NaTela, MessageVariablesComeFromTheEntitiesTheCallerGave) {
    Entidades({501, 502});
    Abre(1, false, [&](TF_Notify& t) {
        ui::Application->UserType(t.edtAssunto, "Cadastro <codigo>");
        ui::Application->UserType(t.meMensagens, "Entidade <CODIGO>.");
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);
    });
    EXPECT_EQ(Valor("SELECT ASSUNTO || '|' || MENSAGEM FROM KORVA.NOTIFICACAO WHERE CHAVE = '502'"),
              "Cadastro 502|Entidade 502.");
}

TEST_F(NaTela, AFailedCheckClosesWithoutWritingAndAnUnknownEntityKeepsTheScreenOpen) {
    Entidades({501, 503});
    // The demo's own addresses: the screen adds none to them.
    const int emails = Contagem("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE_EMAIL");
    Abre(1, true, [&](TF_Notify& t) {
        ui::Application->UserType(t.edtAssunto, "Assunto");
        ui::Application->UserType(t.meMensagens, "Mensagem");
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);  // 503 has no finance address
        EXPECT_EQ(runner.MessageTexts().back(), "É Necessário informar o Email para a Entidade: 503 - JOAO DA SILVA PEREIRA!");
        EXPECT_NE(t.ModalResult(), ui::mrNone);
    });
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE_EMAIL"), emails);

    // The caller's list lacks an entity the grid shows.
    ListaEntidades outras;
    outras.Add("501", std::make_unique<TEntidade>());
    runner.OnForm("TF_Notify", [&](ui::Form&) {
        TF_Notify& t = *F_Notify;
        t.ListaEntidades = &outras;
        ui::Application->UserType(t.edtAssunto, "Assunto");
        ui::Application->UserType(t.meMensagens, "Mensagem");
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);
        EXPECT_EQ(runner.MessageTexts().back(), "Erro: List index out of bounds (-1)");
        EXPECT_EQ(t.ModalResult(), ui::mrNone);
        EXPECT_EQ(t.listaNotificacoes, nullptr);
        ui::Application->UserClick(t.B_Sair);
    });
    AbreNotificacoes("KORVA_VEN.ENTIDADE", &entidades, true, 1, 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);
}

TEST_F(Composicao, LearnedAddressesTakeTheProcessKindOnceEachIgnoringCase) {
    struct Caso {
        double processo;
        const char* tipo;
    };
    for (const Caso& c : {Caso{1, "FI"}, Caso{2, "CP"}, Caso{7, "PE"}}) {
        SCOPED_TRACE(c.tipo);
        conn->Prepare("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 512")->Execute();
        auto tela = NovaTela();
        tela->idProcesso = c.processo;
        ListaNotificacoes lista;
        auto n = std::make_unique<TNotificacoes>();
        n->chave = "512";
        n->destinatario = " Vendas@Pioneira.com.br ;\r\nvendas@pioneira.com.br; ;outro@pioneira.com.br";
        lista.Add("512", std::move(n));
        tela->GravarEmailsEntidade(lista);
        tela->GravarEmailsEntidade(lista);  // a second send learns nothing new
        EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(TIPO_MAIL) || '/' || MAX(TIPO_MAIL) || '/' || MIN(EMAIL) || '/' ||"
                        " MAX(EMAIL) FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 512"),
                  std::string("2/") + c.tipo + "/" + c.tipo + "/outro@pioneira.com.br/vendas@pioneira.com.br");
    }
}

TEST_F(NaTela, ASendThatFailsNamesTheFailureInsteadOfTheSuccess) {
    Entidades({501});
    unsetenv("KORVA_ROLE_PASSWORD");  // the composer's session cannot connect
    Abre(1, true, [&](TF_Notify& t) {
        ui::Application->UserType(t.edtAssunto, "Assunto");
        ui::Application->UserType(t.meMensagens, "Mensagem");
        runner.Answer("Deseja Enviar as Notificações?", ui::mrYes);
        ui::Application->UserClick(t.btnEnviar);
    });
    const std::vector<std::string> textos = runner.MessageTexts();
    ASSERT_EQ(textos.size(), 3u);
    EXPECT_EQ(textos[1].rfind("Erro ao gerar Notificação. Erro: ", 0), 0u) << textos[1];
    EXPECT_EQ(textos[2], "Não foi possível gerar todas as Notificações. As que falharam não foram gravadas.");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), 0);
}
