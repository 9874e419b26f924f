// The error box as the application's exception handler: a failure in a
// screen shows the server's readable text, the technical text can be copied,
// and the accounting integration's errors list the recorded inconsistencies
// and clear them.
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <stdexcept>
#include <string>
#include <vector>

#include "banco_fixture.h"
#include "frame/forms/U_Erro.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/xml/parse_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/headless.h"
#include "platform/rtl/format.h"
#include "platform/ui/stdctrls.h"
#include "server/store.h"

using namespace korva;

namespace {

// A screen whose button runs whatever the test gives it.
class TF_Tela : public ui::Form {
public:
    explicit TF_Tela(ui::Component* owner) : ui::Form(owner) {
        Name = "F_Tela";
        B_Executa = new ui::Button(this);
        B_Executa->Name = "B_Executa";
        B_Executa->Parent = this;
        B_Executa->OnClick = [this](ui::Component*) { acao(); };
    }
    ui::Button* B_Executa;
    std::function<void()> acao;
};

class ErroTela : public frametest::BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        F_Erro = ui::Create<TF_Erro>(ui::Application);
        handler = std::make_unique<ui::ExceptionHandlerScope>(
            [](ui::Component* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
        tela = ui::Create<TF_Tela>(ui::Application);
        ui::Clipboard().Clear();
    }
    void TearDown() override {
        tela->Free();
        handler.reset();
        F_Erro->Free();
        F_Erro = nullptr;
        BancoDeTeste::TearDown();
    }
    // The user clicks the screen's button, which runs `acao`.
    void Clica(std::function<void()> acao) {
        tela->acao = std::move(acao);
        ui::Application->UserClick(tela->B_Executa);
    }
    int64_t Conta(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.Open();
        return q.Fields(0).Value().AsInteger();
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ui::ExceptionHandlerScope> handler;
    TF_Tela* tela = nullptr;
};

// Every text of a printed document, one per line.
std::string TextoDe(const report::Document& doc) {
    std::string texto;
    for (const report::Page& p : doc.Pages())
        for (const report::Item& i : p.Items())
            if (auto* t = std::get_if<report::TextItem>(&i)) texto += t->text + "\n";
    return texto;
}

[[noreturn]] void Falha(const std::string& texto) { throw std::runtime_error(texto); }

TEST_F(ErroTela, ADatabaseFailureInAScreenShowsTheServersTextAndCopiesBoth) {
    std::string exibida;
    runner.OnForm("TF_Erro", [&](ui::Form& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        exibida = erro.Memo1->Text();
        ui::Application->UserMenu(erro.Copiarinformaestcnicas1);
        ui::Application->UserClick(erro.SpeedButton1);
    });
    std::string tecnica;
    Clica([&] {
        db::Query q("Data_Base");
        q.SQL.SetText("insert into korva_fis.empresa (codigo_empresa) values (1)");
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            tecnica = e.what();
            throw;
        }
    });
    ASSERT_NE(tecnica.find("ORA-01400"), std::string::npos) << tecnica;
    EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_Erro"});
    EXPECT_EQ(exibida, "Campo obrigatório não informado.");
    EXPECT_EQ(F_Erro->sMensagemTecnica, tecnica);
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
    EXPECT_EQ(ui::Clipboard().AsText(), "****** Mensagem Exibida ******\r\nCampo obrigatório não informado.\r\n\r\n"
                                        "****** Mensagem Técnica ******\r\n" + tecnica + "\r\n");
    EXPECT_EQ(runner.PendingScripts(), 0);
}

TEST_F(ErroTela, MessagesOtherThanTheAccountingMarkerAreTranslated) {
    struct Case {
        const char* nome;
        const char* mensagem;
        const char* exibida;
    };
    const Case cases[] = {
        {"an application error shows its own text", "ORA-20001: Empresa 9 não cadastrada.\nORA-06512: at line 1",
         "Empresa 9 não cadastrada."},
        {"a catalogued code shows the catalogue's text", "ORA-00001: unique constraint (X) violated",
         "Registro duplicado: já existe um registro com esta chave."},
        {"the marker in lower case is an ordinary error", "ORA-20100: ctb_online falhou",
         "ctb_online falhou"},
        {"a text the server does not know comes back as it is", "Arquivo não encontrado", "Arquivo não encontrado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        std::string exibida;
        runner.OnForm("TF_Erro", [&](ui::Form& f) {
            exibida = static_cast<TF_Erro&>(f).Memo1->Text();
            ui::Application->UserMenu(static_cast<TF_Erro&>(f).Fechar1);
        });
        Clica([&] { Falha(c.mensagem); });
        EXPECT_EQ(exibida, c.exibida);
        EXPECT_EQ(F_Erro->sMensagemTecnica, c.mensagem);
        EXPECT_EQ(runner.PendingScripts(), 0);
    }
}

TEST_F(ErroTela, AFileThatIsNoXmlShowsPortugueseAndKeepsTheParsersWordsForCopying) {
    std::string exibida;
    runner.OnForm("TF_Erro", [&](ui::Form& f) {
        exibida = static_cast<TF_Erro&>(f).Memo1->Text();
        ui::Application->UserMenu(static_cast<TF_Erro&>(f).Fechar1);
    });
    std::string causa;
    Clica([&] {
        try {
            xml::Document::Parse("<cteProc><CTe><infCte>");
        } catch (const xml::EXmlParseError& e) {
            causa = e.Causa;
            throw;
        }
    });
    ASSERT_FALSE(causa.empty());
    EXPECT_EQ(exibida, "XML inválido: o documento termina antes do fim (arquivo incompleto) (linha 1).");
    EXPECT_EQ(F_Erro->sMensagemTecnica, exibida + "\r\n" + causa);
}

TEST_F(ErroTela, AccountingErrorListsTheRecordedInconsistenciesThenClearsThem) {
    database->Execute(
        "BEGIN"
        "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE('02/03/2026', 'DD/MM/YYYY'),"
        "    'NE-20', 'NFE', '20', 'Conta contábil não informada para o fornecedor');"
        "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE('01/03/2026', 'DD/MM/YYYY'),"
        "    'NE-10', 'NFE', '10', 'Centro de custo inativo');"
        "END;");
    database->Execute("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Coop. Ação')");
    database->Execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    std::vector<std::string> documentos;
    std::string rodape, empresa, periodo, impresso;
    int impressoes = 0;
    runner.OnForm("TF_ProcessarContabilizacaoInconsistencia", [&](ui::Form& f) {
        auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        EXPECT_EQ(lista.Caption(), "Inconsistências Contábeis");
        empresa = lista.sEmpresaContabil;
        periodo = lista.sPeriodoContabil;
        db::Query& q = *lista.Q_Inconsistencia;
        for (q.First(); !q.Eof(); q.Next()) documentos.push_back(q.FieldByName("DOCUMENTO").AsString());
        rodape = lista.cxGrid1DBTableView1->FooterText(lista.cxGrid1DBTableView1->Columns(0));
        lista.OnPrint = [&](const report::Document& doc, const report::PrintOptions&) {
            ++impressoes;
            impresso = TextoDe(doc);
        };
        runner.AnswerPrint(false);
        ui::Application->UserClick(lista.B_Imprime);  // cancelled in the print dialog
        runner.AnswerPrint(true);
        ui::Application->UserClick(lista.B_Imprime);
        f.ModalResult = ui::mrOk;
    });
    Clica([] { Falha("ORA-20500: CTB_ONLINE: lançamento contábil rejeitado"); });
    EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(documentos, (std::vector<std::string>{"10", "20"}));  // by date
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(empresa, "COOP. AÇÃO");
    EXPECT_EQ(impressoes, 1);
    for (const char* t : {"Relação Inconsistências Contabilização", "COOP. AÇÃO", "Centro de custo inativo",
                          "Conta contábil não informada para o fornecedor", "Pag.:"})
        EXPECT_NE(impresso.find(t), std::string::npos) << t;
    const std::string hoje = rtl::DateToStr(DataHoraServidor());
    EXPECT_EQ(periodo, hoje + " a " + hoje);
    EXPECT_NE(impresso.find(periodo), std::string::npos);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.empty());  // the error box is not used
    EXPECT_EQ(runner.PendingScripts(), 0);

    // The notes were forgotten: a later accounting error finds nothing.
    Clica([] { Falha("CTB_ONLINE"); });
    EXPECT_EQ(runner.FormsShown().size(), 1u);
}

TEST_F(ErroTela, AccountingErrorWithNothingRecordedShowsNothingAndStillClears) {
    runner.Strict(true);
    Clica([] { Falha("ORA-20500: CTB_ONLINE: lançamento contábil rejeitado"); });
    EXPECT_TRUE(runner.FormsShown().empty());
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErroTela, AFailingTranslationLeavesTheHandler) {
    database.reset();  // "Data_Base" is gone: the translation query cannot run
    EXPECT_ANY_THROW(F_Erro->Translate(nullptr, std::runtime_error("ORA-01403: no data found")));
    EXPECT_TRUE(runner.FormsShown().empty());
}

}  // namespace
