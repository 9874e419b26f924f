// The attachments of a payable on the detail screen's "Anexos" tab, on a
// store file (the further session "Data_Anexos" reads what the main
// connection stored): the 25 MiB limit, a description-only change, the
// opening of a file through the desktop hand-over with the read buffer
// sized for it, and the invoice's attachments and payables lists.
#include <algorithm>
#include <filesystem>

#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "server/logon.h"
#include "support/loja.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using Detalhe = korva::TF_Titulo_Pagar_Detalhe;
constexpr const char* kSenha = "PAPELANEXOS1";

class Anexos : public ::testing::Test {
protected:
    void SetUp() override {
        ora::SetClock([] { return Hoje() + rtl::EncodeTime(10, 0, 0, 0); });
        pasta = std::filesystem::path(::testing::TempDir()) / ("korva_anexos_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        const std::string arquivo = (pasta / "loja.db").string();
        {
            auto criado = teste::ArquivoDemo(arquivo);
            server::SetRolePassword(*criado, "KORVA_USER", kSenha);
        }
        setenv("KORVA_ROLE_PASSWORD", kSenha, 1);
        conn = server::OpenStore(arquivo, {{"USER NAME", "DEMO"}});
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::EditorNotaEntrada() = korva::EditorNotaTitulos{};
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA,"
                " CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, USUARIO_CRIACAO,"
                " VALOR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, NUMERO_TITULO_BANCO,"
                " MODALIDADE_PAGAMENTO, TIPO_DESCONTO) VALUES (5401, 'D', 1, 1, 301, 1, 1, 'DEMO', 100, 'T-5401',"
                " TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('30/11/2026', 'DD/MM/YYYY'),"
                " TO_DATE('30/11/2026', 'DD/MM/YYYY'), '.', '00', 'P')");
        anterior = korva::DefineExecutorArquivo([this](const std::string& verbo, const std::string& arquivo) {
            abertos.push_back(verbo + ":" + arquivo);
        });
    }
    void TearDown() override {
        korva::DefineExecutorArquivo(anterior);
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        if (korva::F_Titulo_Pagar) korva::F_Titulo_Pagar->Free();
        korva::F_Titulo_Pagar = nullptr;
        ui::Application->ProcessMessages();
        database.reset();
        conn.reset();
        unsetenv("KORVA_ROLE_PASSWORD");
        std::filesystem::remove_all(pasta);
        ora::SetClock({});
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        const rtl::Variant v = korva::ValorConsulta(sql, {});
        return v.IsNullOrEmpty() ? std::string() : v.AsString();
    }
    std::string Arquivo(const std::string& nome, size_t bytes) {
        const std::string caminho = (pasta / nome).string();
        rtl::WriteFileBytes(caminho, std::string(bytes, 'k'));
        return caminho;
    }
    void Abre(const std::function<void(Detalhe&)>& sessao) {
        korva::TF_Titulo_Pagar* f = korva::CriaTituloPagar(5401);
        bool visto = false;
        runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
            visto = true;
            auto& d = static_cast<Detalhe&>(form);
            d.PageControl1->ActivePage = d.tabAnexos;
            sessao(d);
            runner.Answer("Dados alterados", ui::mrNo);
            if (form.Visible()) ui::Application->UserClick(d.B_Sair);
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        f->B_AlteraClick(f->B_Altera);
        EXPECT_TRUE(visto);
    }
    // The add command: the editor takes the file (none: empty) and the description.
    // `item`: through the grid's pop-up item instead of the button.
    void Adiciona(Detalhe& d, const std::string& arquivo, const std::string& descricao, ui::MenuItem* item = nullptr) {
        runner.OnForm("TF_Titulo_Pagar_Detalhe_Anexos", [&](ui::Form& form) {
            auto& e = static_cast<korva::TF_Titulo_Pagar_Detalhe_Anexos&>(form);
            if (!arquivo.empty()) {
                runner.AnswerFile("", {arquivo});
                ui::Application->UserClick(e.B_Anexo);
            }
            e.MainTable->FieldByName("DESCRICAO").SetAsString(descricao);
            ui::Application->UserClick(e.B_Grava);
            runner.Answer("Dados alterados", ui::mrNo);
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        if (item)
            item->Click();
        else
            ui::Application->UserClick(d.B_AdicionaAnexos);
    }
    std::string Tamanho(const std::string& id) {
        return Valor("SELECT DBMS_LOB.GETLENGTH(ARQUIVO) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = " +
                     id);
    }

    std::filesystem::path pasta;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    ui::HeadlessRunner runner;
    korva::ExecutorArquivo anterior;
    std::vector<std::string> abertos;
};

// Exactly 25 MiB is stored, one byte more refused; a description change
// keeps the content; the file opens once, under its cleaned name, read
// with a buffer sized for it.
TEST_F(Anexos, TheLimitTheDescriptionChangeAndTheOpening) {
    Abre([&](Detalhe& d) {
        Adiciona(d, Arquivo("grande.bin", 26214401), "Grande demais");
        const auto textos = runner.MessageTexts();
        EXPECT_NE(std::find(textos.begin(), textos.end(), "Arquivo ultrapassa o tamanho de 25MB permitido!"),
                  textos.end());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = 5401"), "0");

        Adiciona(d, Arquivo("nota.fiscal.pdf", 26214400), "Nota digitalizada");
        ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 1);
        const std::string id = d.Q_TituloPagarAnexos->FieldByName("ID_TITULO_PAGAR_ANEXOS").AsString();
        EXPECT_EQ(Tamanho(id), "26214400");
        EXPECT_TRUE(d.B_ModificaAnexos->Enabled());

        runner.OnForm("TF_Titulo_Pagar_Detalhe_Anexos", [&](ui::Form& form) {
            auto& e = static_cast<korva::TF_Titulo_Pagar_Detalhe_Anexos&>(form);
            e.MainTable->FieldByName("DESCRICAO").SetAsString("Nota fiscal do aluguel");
            ui::Application->UserClick(e.B_Grava);
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(d.B_ModificaAnexos);
        EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = " + id),
                  "Nota fiscal do aluguel");
        EXPECT_EQ(Tamanho(id), "26214400");

        d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.DBGridAnexos);
        ASSERT_EQ(abertos.size(), 1u);
        EXPECT_EQ(abertos[0], "open:" + korva::PastaAnexos() + "nota_fiscal.pdf");
        EXPECT_EQ(korva::TamanhoArquivo(korva::PastaAnexos() + "nota_fiscal.pdf"), 26214400);
        ASSERT_TRUE(d.DB_Anexos);
        EXPECT_EQ(d.DB_Anexos->Params.Values("BLOB SIZE"), std::to_string(30 * 1024));
        EXPECT_FALSE(d.DB_Anexos->Connected());

        // Opened again, by a further session of its own after the first
        // closed: the copy is the stored file, whole.
        std::filesystem::remove(korva::PastaAnexos() + "nota_fiscal.pdf");
        d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.DBGridAnexos);
        ASSERT_EQ(abertos.size(), 2u);
        EXPECT_TRUE(rtl::ReadFileBytes(korva::PastaAnexos() + "nota_fiscal.pdf") ==
                    rtl::ReadFileBytes((pasta / "nota.fiscal.pdf").string()));
        EXPECT_FALSE(d.DB_Anexos->Connected());
    });
}

// The invoice lists: a payable listed in VENCIMENTOS_NOTA is listed once;
// an invoice without attachments gives the warning.
TEST_F(Anexos, TheInvoiceListsOfThePayable) {
    const std::string nota = Valor("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
    ASSERT_FALSE(nota.empty());
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = " + nota +
            " WHERE SEQUENCIAL_TITULO_PAGAR = 5401");
    Executa("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota);
    Executa("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR) VALUES (" + nota +
            ", 5401)");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota +
            " AND SEQUENCIAL_TITULO_PAGAR <> 5401");
    auto* lista = new korva::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(nullptr);
    lista->pb_Sequencial_Nota_Entrada = std::stoi(nota);
    runner.OnForm("TF_Titulo_Pagar_Vencimentos_Notas_Entrada", [&](ui::Form& form) {
        auto& l = static_cast<korva::TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(form);
        EXPECT_EQ(l.Q_VencimentosNotaEntrada->RecordCount(), 1);
        EXPECT_EQ(l.Q_VencimentosNotaEntrada->FieldByName("ORIGEM").AsString(), "Notas de Entradas");
        form.ModalResult.Set(ui::mrCancel);
    });
    lista->ShowModal();
    lista->Free();

    auto* anexos = new korva::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(nullptr);
    EXPECT_FALSE(anexos->AbreAnexos(std::stoi(nota)));
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,"
            " NOME_ARQUIVO) VALUES (8801, 5401, 'Contrato', '../../contrato.pdf')");
    ASSERT_TRUE(anexos->AbreAnexos(std::stoi(nota)));
    EXPECT_EQ(anexos->Q_NotaEntradaAnexos->RecordCount(), 1);
    EXPECT_EQ(anexos->Q_NotaEntradaAnexos->FieldByName("ORIGEM").AsString(), "Título - T-5401");
    anexos->AbreArquivoAnexo();
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0], "open:" + korva::PastaAnexos() + "contrato.pdf");
    anexos->Free();

    // From the detail: the invoice grid's "Vencimentos" lists the invoice's payables.
    Abre([&](Detalhe& d) {
        ASSERT_FALSE(d.Q_NotaEntrada->IsEmpty());
        EXPECT_EQ(d.DBGrid6->PopupMenu(), d.PopupMenuNotaEntrada);
        EXPECT_EQ(d.B_AnexosNotaEntrada->Caption(), " &Anexos");
        bool visto = false;
        runner.OnForm("TF_Titulo_Pagar_Vencimentos_Notas_Entrada", [&](ui::Form& form) {
            visto = true;
            auto& l = static_cast<korva::TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(form);
            EXPECT_EQ(l.Q_VencimentosNotaEntrada->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 5401);
            form.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserMenu(d.Vencimentos1);
        EXPECT_TRUE(visto);
    });
}

// Showing the tab enables Add, and Modify and Delete only with attachments;
// the pop-up items run the same commands.
TEST_F(Anexos, TheTabsShowAndThePopupItemsFollowTheAttachments) {
    Abre([&](Detalhe& d) {
        const auto mostraAba = [&] {
            d.PageControl1->ActivePage = d.TabSheet1;
            ui::Application->UserAct(d.PageControl1, [&] { d.PageControl1->SelectPage(d.tabAnexos); });
        };
        d.B_AdicionaAnexos->Enabled = false;
        d.MenuItem4->Enabled = false;
        mostraAba();
        EXPECT_EQ(d.DBGridAnexos->PopupMenu(), d.PopupMenuAnexos);
        EXPECT_TRUE(d.B_AdicionaAnexos->Enabled());
        EXPECT_TRUE(d.MenuItem4->Enabled());
        for (ui::MenuItem* m : {d.MenuItem5, d.MenuItem7}) EXPECT_FALSE(m->Enabled()) << m->Name();
        EXPECT_FALSE(d.B_ModificaAnexos->Enabled());
        EXPECT_EQ(d.MenuItem7->Caption(), "E&xclui   ");

        Adiciona(d, Arquivo("recibo.pdf", 2048), "Recibo do aluguel", d.MenuItem4);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = 5401"), "1");
        mostraAba();
        for (ui::MenuItem* m : {d.MenuItem4, d.MenuItem5, d.MenuItem7}) EXPECT_TRUE(m->Enabled()) << m->Name();
        EXPECT_TRUE(d.B_ExcluiAnexos->Enabled());

        runner.Answer("Deseja excluir registro?", ui::mrYes);
        d.MenuItem7->Click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = 5401"), "0");
        mostraAba();
        EXPECT_FALSE(d.MenuItem5->Enabled());
        EXPECT_FALSE(d.MenuItem7->Enabled());
    });
}

// A type the desktop would run is refused on both of the payable's lists,
// as on the invoice's own tab: the message names it, nothing is handed to
// the desktop, and no "open anyway" question comes first.
TEST_F(Anexos, AnExecutableAttachmentIsRefusedOnBothLists) {
    const std::string nota = Valor("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
    ASSERT_FALSE(nota.empty());
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = " + nota + " WHERE SEQUENCIAL_TITULO_PAGAR = 5401");
    for (const char* nome : {"instalar.sh", "atalho.desktop", "ATUALIZA.EXE", "../../bin/limpa.bash"}) {
        SCOPED_TRACE(nome);
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR_ANEXOS");
        Executa(std::string("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR,"
                            " DESCRICAO, NOME_ARQUIVO) VALUES (8802, 5401, 'Anexo', '") +
                nome + "')");
        const std::string mostrado = korva::NomeArquivoAnexo(nome);
        const std::vector<std::string> recusa{"O anexo \"" + mostrado + "\" é um arquivo executável e não pode ser aberto!"};
        abertos.clear();
        runner.ClearRecord();
        Abre([&](Detalhe& d) {
            ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 1);
            d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.DBGridAnexos);
        });
        EXPECT_EQ(runner.MessageTexts(), recusa);

        runner.ClearRecord();
        auto* anexos = new korva::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(nullptr);
        ASSERT_TRUE(anexos->AbreAnexos(std::stoi(nota)));
        anexos->AbreArquivoAnexo();
        anexos->Free();
        EXPECT_EQ(runner.MessageTexts(), recusa);
        EXPECT_TRUE(abertos.empty()) << abertos.front();
    }
}

}  // namespace
}  // namespace registro_teste
