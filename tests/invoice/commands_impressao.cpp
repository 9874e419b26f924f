// The register's print commands as the host's workspace calls them on the
// register opened through Ex_F_Nota_Entrada_Novo: the print options
// (customer, carrier, rural property), the configured print export and the
// NF-e TXT file, the goods receipt after the receiver's password, and the
// single-invoice report.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "commands_apoio.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Login_Confirmacao.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/report/dotmatrix.h"
#include "printing/U_NFe.h"
#include "printing/U_Nota_Entrada_Impressao.h"
#include "printing/U_Rel_Nota_Entrada_Unica.h"
#include "server/logon.h"

using namespace comandos_teste;

namespace {

// Texts come out page by page, in item order within a page, and items that hold no text are
// dropped. That order matters: the receipt test compares the positions of two material names in
// this list.
std::vector<std::string> Textos(const report::Document& d) {
    std::vector<std::string> t;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) t.push_back(texto->text);
    return t;
}

// The match is on a whole text item, not on a part of one: looking for "901" does not find an item
// that reads "000901". List texts must therefore be given with their closing "; ".
bool Contem(const std::vector<std::string>& t, const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); }

// Fixture that opens invoice 9001 in the register and records each report instead of sending it to
// a printer. Two channels are watched: reports handed to the report printer land in `impressos`
// and `copias`, while the configured layouts print through the register's own `RDprint`, which the
// tests inspect directly.
class Impressao : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // Without NF-e the print goes straight to the configured export.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
        // The call hands back the printer set before, kept for TearDown. The replacement captures
        // `this`, so it must not stay installed once the fixture is gone.
        anterior = korva::DefineImpressoraRelatorio(
            [this](const report::Document& d, const report::PrintOptions& o) {
                impressos.push_back(Textos(d));
                copias.push_back(o.copies);
            });
    }
    void TearDown() override {
        korva::DefineImpressoraRelatorio(anterior);
        RegistroTeste::TearDown();
    }

    // The column name goes into the statement as text and only the value is bound, so pass literal
    // column names. There is no WHERE: the value is set in every row of the table.
    void Configura(const std::string& coluna, const std::string& valor) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET " + coluna + " = :v", {{"v", rtl::Variant(valor)}});
    }

    // Invoice 9001 (number 901) of supplier 301 with the given columns, listed in the register.
    korva::TF_Nota_Entrada_Novo* AbreNota(const std::string& colunas = "") {
        NovaNota(Nota(9001, 901));
        // `colunas` is a plain SET list, such as "CODIGO_CLIENTE = 402". It is applied before the
        // register opens, so that the register's row already carries the values when it is read.
        if (!colunas.empty()) Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET " + colunas + " WHERE SEQUENCIAL_NOTA_ENTRADA = 9001");
        korva::TF_Nota_Entrada_Novo* r = Abre();
        EXPECT_NE(r, nullptr);
        EXPECT_EQ(NumerosListados(), std::vector<int>{901});
        return r;
    }

    // The print options as the clerk fills them; `acao` ends with OK or Cancel.
    void NaImpressao(const std::function<void(korva::TF_Nota_Entrada_Impressao&)>& acao) {
        // The script must be registered before the print command is called: the dialog is modal,
        // so the command returns only after `acao` has closed it. Lambdas that capture locals by
        // reference are fine as long as the command runs in the same scope.
        runner->OnForm("TF_Nota_Entrada_Impressao", [acao](ui::Form& f) {
            acao(static_cast<korva::TF_Nota_Entrada_Impressao&>(f));
        });
    }

    // The clerk picks in a word-search dialog the row whose column holds the value.
    void Escolhe(const std::string& coluna, const rtl::Variant& valor, std::vector<std::string>* oferecidos = nullptr) {
        // The captures are copies, so `oferecidos` is copied as a pointer and its vector must live
        // until the dialog has run. Register the script just before the click that opens the
        // search.
        runner->OnForm("TF_PesquisaGlobal2", [=](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal2&>(f);
            if (oferecidos)
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    oferecidos->push_back(d.Query->FieldByName(coluna).AsString());
            // Collecting the offered values leaves the cursor at the end, so Locate has to place
            // it on the wanted row before OK. If the row is missing, the assertion leaves this
            // lambda without clicking OK.
            ASSERT_TRUE(d.Query->Locate(coluna, {valor}));
            ui::Application->UserClick(d.B_OK);
        });
    }

    // Reads what is stored in the table. `Linha` reads the register's current row instead, and the
    // two can differ: after OK the carrier is checked through `Linha` alone.
    std::string Coluna(const char* campo) {
        return Valor(std::string("SELECT ") + campo + " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001");
    }
    std::string Linha(const char* campo) {
        db::Field& f = registro->Q_Nota_Entrada->FieldByName(campo);
        return f.IsNull() ? "" : f.AsString();
    }

    korva::ImpressoraRelatorio anterior;
    // One entry per report, at the same index as its number of copies in `copias`.
    std::vector<std::vector<std::string>> impressos;
    std::vector<int> copias;
};

const char* const kSemImpressao = "Não foi possível executar a impressão da nota!";

}  // namespace

// ---------------------------------------------------------------- the print options

TEST_F(Impressao, TheBillingMethodDecidesWhatTheDialogShowsAndWhatOkKeeps) {
    struct Caso {
        const char* modo;
        const char* cliente;          // the invoice's customer
        const char* propriedade;      // the invoice's property
        bool clienteVisivel, propriedadeVisivel;
        const char* textoPropriedade;  // the property edit on show
        const char* nomePropriedade;   // its name label on show
        const char* gravada;           // ID_PROPRIEDADE_RURAL after OK
        double impressao;              // PropriedadeImpressao after OK
    };
    // In the METODO_A row, customer 402 with property 611 shows both edits and the property's
    // name, and OK keeps 611 in the column and in PropriedadeImpressao. In the METODO_M row,
    // property 601 is hidden, so OK is expected to leave the column empty and PropriedadeImpressao
    // at 0.
    const Caso casos[] = {
        // The customer is not asked for: an unknown one passes.
        {"METODO_C", "999", "601", false, true, "601", "-", "601", 601},
        {"METODO_A", "402", "611", true, true, "611", "SITIO BOA ESPERANCA - LINHA SAO ROQUE", "611", 611},
        // No property in this method: OK clears the invoice's.
        {"METODO_M", "402", "601", true, false, "", "-", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        Configura("CALCULO_FATURAMENTO", c.modo);
        // Each case inserts invoice 9001 again and expects 901 to be the one number listed, so the
        // previous invoice and register have to go first.
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        if (registro) registro->Free();
        AbreNota(std::string("CODIGO_CLIENTE = ") + c.cliente + ", ID_PROPRIEDADE_RURAL = " + c.propriedade);
        // Forgets the messages of the case before; the comparison at the end of the loop expects
        // exactly one.
        runner->ClearRecord();
        // The dialog's state is copied out while it is on screen, because the form no longer
        // exists once the print command returns.
        bool clienteVisivel = false, propriedadeVisivel = false;
        std::string textoPropriedade, nomePropriedade;
        NaImpressao([&](korva::TF_Nota_Entrada_Impressao& d) {
            clienteVisivel = d.edCliente->Visible() && d.btnCliente->Visible() && d.lbCliente->Visible();
            propriedadeVisivel = d.edPropriedade->Visible() && d.btnPropriedade->Visible();
            textoPropriedade = d.edPropriedade->Text();
            nomePropriedade = d.lbNomePropriedade->Caption();
            ui::Application->UserClick(d.B_OK);
        });
        registro->b_imprime_notaClick(nullptr);
        EXPECT_EQ(clienteVisivel, c.clienteVisivel);
        EXPECT_EQ(propriedadeVisivel, c.propriedadeVisivel);
        EXPECT_EQ(textoPropriedade, c.textoPropriedade);
        EXPECT_EQ(nomePropriedade, c.nomePropriedade);
        EXPECT_EQ(Coluna("ID_PROPRIEDADE_RURAL"), c.gravada);
        EXPECT_EQ(registro->PropriedadeImpressao, c.impressao);
        // OK has to write the change through to the table. A change left pending in the dataset
        // would be stored by some later save instead.
        EXPECT_FALSE(registro->Q_Nota_Entrada->UpdatesPending());
        // Nothing configured to print with.
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{kSemImpressao});
    }
    // The streamed `falhas[0]` is evaluated only when the expectation fails, that is when the list
    // has an entry, so an empty list is not indexed.
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Impressao, AnUnknownCustomerKeepsTheDialogOpenAndCancelTakesBackWhatWasTyped) {
    Configura("CALCULO_FATURAMENTO", "METODO_A");
    AbreNota("CODIGO_CLIENTE = 402, ID_PROPRIEDADE_RURAL = 611");
    bool abertoDepoisDoOk = false;
    NaImpressao([&](korva::TF_Nota_Entrada_Impressao& d) {
        // The edit opens with the invoice's 402, which is cleared first so that the code under
        // test is exactly 777.
        ui::Application->UserAct(d.edCliente, [&] { d.edCliente->Text = std::string(); });
        ui::Application->UserType(d.edCliente, "777");
        ui::Application->UserClick(d.B_OK);
        // Sampled between OK and Cancel: an unknown customer must leave the form both visible and
        // still in its modal loop, so that the clerk can correct the code.
        abertoDepoisDoOk = d.Visible() && d.Modal();
        // The clerk gives up.
        ui::Application->UserClick(d.B_Cancela);
    });
    registro->b_imprime_notaClick(nullptr);
    EXPECT_TRUE(abertoDepoisDoOk);
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Cliente não cadastrado !"});
    // Cancel: nothing stored, nothing printed, and the row no longer holds the
    // typed customer, so a later save of the register cannot store it.
    EXPECT_EQ(Coluna("CODIGO_CLIENTE"), "402");
    EXPECT_EQ(Coluna("ID_PROPRIEDADE_RURAL"), "611");
    EXPECT_FALSE(registro->Q_Nota_Entrada->Editing());
    EXPECT_FALSE(registro->Q_Nota_Entrada->UpdatesPending());
    EXPECT_EQ(Linha("CODIGO_CLIENTE"), "402");
    EXPECT_EQ(registro->PropriedadeImpressao, 0);
    // The message list holds only the customer warning and no page was produced, which shows that
    // Cancel ends the command before it looks for a layout.
    EXPECT_EQ(registro->RDprint->QuantidadePaginas(), 0);
    EXPECT_EQ(korva::F_Nota_Entrada_Impressao, nullptr);
}

TEST_F(Impressao, OkWritesTheFiveColumnsAndThePropertySearchOffersOnlyTheCustomersProperties) {
    Configura("CALCULO_FATURAMENTO", "METODO_A");
    // A property of the cooperative (entity 502, customer 401) beside the demo's one of entity 503.
    Executa("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, ID_ENTIDADE)"
            " VALUES (612, 'FAZENDA RIO BONITO', 502)");
    AbreNota("CODIGO_CLIENTE = 402");
    std::vector<std::string> oferecidas;
    std::string transportadora;
    NaImpressao([&](korva::TF_Nota_Entrada_Impressao& d) {
        // The customer changes from 402 to 401 before the property search opens. The search must
        // follow the code typed in the dialog, not the stored one: 401 belongs to entity 502,
        // whose property is 612, while the demo's property of entity 503 must not be offered.
        ui::Application->UserAct(d.edCliente, [&] { d.edCliente->Text = std::string(); });
        ui::Application->UserType(d.edCliente, "401");
        ui::Application->UserFocus(d.edTransportadora);
        Escolhe("Código", rtl::Variant(72));
        ui::Application->UserClick(d.btnTransportadora);
        transportadora = d.lbNomeTransportadora->Caption();
        // Both searches use the same form class, so this second script is registered after the
        // first has been used up by the carrier button.
        Escolhe("Código", rtl::Variant(612), &oferecidas);
        ui::Application->UserClick(d.btnPropriedade);
        ui::Application->UserClick(d.B_OK);
    });
    registro->b_imprime_notaClick(nullptr);
    EXPECT_EQ(oferecidas, std::vector<std::string>{"612"});
    EXPECT_EQ(transportadora, "TRANSPORTES RODOSUL LTDA");
    // The customer's code and name change together in the row, while the invoice's own CGC stays
    // as it was.
    EXPECT_EQ(Linha("CODIGO_CLIENTE"), "401");
    EXPECT_EQ(Linha("RAZAO_SOCIAL_CLIENTE"), "COOPERATIVA VALE DO RIO");
    EXPECT_EQ(Linha("CGC_CLIENTE"), "12345678909");  // kept: only an empty one is looked for
    EXPECT_EQ(Linha("SEQUENCIAL_TRANSPORTADORA"), "72");
    EXPECT_EQ(Linha("ID_PROPRIEDADE_RURAL"), "612");
    EXPECT_EQ(Coluna("CODIGO_CLIENTE"), "401");
    // The register's update statement does not write the carrier: the
    // layouts read it from the register's row.
    EXPECT_EQ(Coluna("ID_PROPRIEDADE_RURAL"), "612");
    EXPECT_EQ(registro->PropriedadeImpressao, 612);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Impressao, AnInvoiceWithoutCustomerCnpjTakesTheCustomerWithTheSuppliersCnpj) {
    Configura("CALCULO_FATURAMENTO", "METODO_C");
    // The number is taken from the supplier's record, and the new customer 450 is given the same
    // one. An empty number has to stop the test here, because the final comparison would then hold
    // without any lookup.
    const std::string cnpj = Valor("SELECT CGC FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 301");
    ASSERT_FALSE(cnpj.empty());
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (450, 'AGROPECUARIA CAMPO VERDE', :c)",
            {{"c", rtl::Variant(cnpj)}});
    AbreNota();
    // Precondition of the lookup: the row starts without a customer number, so the value found
    // after OK can only have come from the print command.
    EXPECT_EQ(Linha("CGC_CLIENTE"), "");
    NaImpressao([](korva::TF_Nota_Entrada_Impressao& d) { ui::Application->UserClick(d.B_OK); });
    registro->b_imprime_notaClick(nullptr);
    EXPECT_EQ(Linha("CGC_CLIENTE"), cnpj);
}

// ---------------------------------------------------------------- the configured export

TEST_F(Impressao, TheConfiguredExportPrintsByItsExactTrimmedName) {
    Configura("CALCULO_FATURAMENTO", "METODO_C");
    struct Caso {
        const char* nome;
        bool imprime;
    };
    // Spaces around the name are ignored, but upper and lower case count: the same name in
    // capitals is refused. An empty or unknown name ends in the same error message.
    const Caso casos[] = {
        {"  ex_imprime_nota_entrada_tulbane  ", true},
        {"EX_IMPRIME_NOTA_ENTRADA_TULBANE", false},
        {"", false},
        {"ex_imprime_nota_entrada_inexistente", false},
        // Exports that are no invoice layout are never called with a layout's arguments.
        {"LibExit", false},
        {"DBSync", false},
    };
    AbreNota();
    int impressoes = 0;
    // Counts the layouts printed through RDprint. The count runs on over all cases, so each case
    // compares it with `antes`, its value before the click.
    registro->RDprint->OnImprimir = [&](report::TRDprint&) { ++impressoes; };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("'") + c.nome + "'");
        // A successful print marks the invoice with "I". The mark is cleared so that the one left
        // by the first case cannot be mistaken for a mark made by a refused name.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 9001");
        Configura("IMPRIME_NOTA_ENTRADA", c.nome);
        runner->ClearRecord();
        const int antes = impressoes;
        NaImpressao([](korva::TF_Nota_Entrada_Impressao& d) { ui::Application->UserClick(d.B_OK); });
        registro->b_imprime_notaClick(nullptr);
        EXPECT_EQ(impressoes - antes, c.imprime ? 1 : 0);
        EXPECT_EQ(Coluna("USO_INTERNO"), c.imprime ? "I" : "");
        if (c.imprime) {
            EXPECT_TRUE(runner->MessageTexts().empty());
            // The layout prints the invoice number filled with zeros to six digits: 901 appears as
            // 000901.
            EXPECT_NE(registro->RDprint->PageText(0).find("000901"), std::string::npos) << registro->RDprint->PageText(0);
        } else {
            EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{kSemImpressao});
            EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);
        }
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Impressao, AnNfeCompanyWritesTheTxtFileWhenTheCategoryPrintsAndPrintsOnlyInHomologation) {
    Configura("CALCULO_FATURAMENTO", "METODO_C");
    Configura("IMPRIME_NOTA_ENTRADA", "ex_imprime_nota_entrada_tulbane");
    struct Caso {
        int ambiente;
        int imprimeNota;  // of the category
        bool gera, imprime;
    };
    // The two settings act independently: the category's flag decides about the file, the
    // environment about the print. With {2, 0} the clerk gets the warning and no file, yet the
    // invoice still prints; with {1, 1} the file generator runs and nothing prints.
    const Caso casos[] = {{2, 1, true, true}, {1, 1, true, false}, {2, 0, false, true}, {1, 0, false, false}};
    // The TXT file goes to a folder of the test's own.
    Executa("UPDATE KORVA_VEN.PARAMETROS SET PASTA_DESTINO_NFE = :p WHERE CODIGO_EMPRESA = 1",
            {{"p", rtl::Variant(::testing::TempDir())}});
    for (const Caso& c : casos) {
        SCOPED_TRACE("ambiente " + std::to_string(c.ambiente) + ", imprime_nota " + std::to_string(c.imprimeNota));
        // Issued through the TXT file of the emitter program.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1, TIPO_EMISSOR = 2, IDENTIFICACAO_AMBIENTE_NFE = " +
                std::to_string(c.ambiente) + " WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA = " + std::to_string(c.imprimeNota) +
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        if (registro) registro->Free();
        AbreNota();
        runner->ClearRecord();
        int impressoes = 0;
        registro->RDprint->OnImprimir = [&](report::TRDprint&) { ++impressoes; };
        bool geradorNaTela = false;
        runner->OnForm("TF_NFe_Msg", [&](ui::Form& f) {
            // Read while the message form is up, since the generator's form is released before the
            // command returns and `F_NFe` is null again by then.
            geradorNaTela = korva::F_NFe && korva::F_NFe->Visible();
            f.ModalResult = ui::mrOk;
        });
        NaImpressao([](korva::TF_Nota_Entrada_Impressao& d) { ui::Application->UserClick(d.B_OK); });
        registro->b_imprime_notaClick(nullptr);
        EXPECT_EQ(impressoes, c.imprime ? 1 : 0);
        const auto textos = runner->MessageTexts();
        const std::string aviso =
            "Não foi possível gerar o arquivo NF-e!\nA opção Imprime notas do cadastro de Categoria de nota de "
            "entrada, codigo 1, deve ser marcada.";
        // The list is searched for this one warning rather than compared as a whole, so other
        // messages of the run do not disturb the check.
        EXPECT_EQ(std::count(textos.begin(), textos.end(), aviso), c.gera ? 0 : 1);
        // The generator ran: this invoice without items gives no text, and its
        // list of such invoices came up over the generator's form, which went afterwards.
        const auto& formas = runner->FormsShown();
        EXPECT_EQ(std::count(formas.begin(), formas.end(), "TF_NFe_Msg"), c.gera ? 1 : 0);
        if (c.gera) {
            EXPECT_TRUE(geradorNaTela);
        }
        EXPECT_EQ(korva::F_NFe, nullptr);
    }
}

// ---------------------------------------------------------------- the goods receipt

namespace {

// Runs the receipt against a database file instead of the fixture's usual store, with passwords
// set for the receiver and the other users, because the receipt asks for the receiver's password
// before it prints.
class Recibo : public Impressao {
protected:
    std::unique_ptr<ora::OracleConnection> NovaLoja() override {
        // The process id in the name keeps test processes running at the same time from sharing a
        // file. Apaga then removes anything an earlier run with the same id left behind.
        arquivo = ::testing::TempDir() + "recibo_" + std::to_string(getpid()) + ".db";
        Apaga();
        auto c = teste::ArquivoDemo(arquivo, {{"USER NAME", "DEMO"}});
        // The receiver's password, and the other database users.
        server::SetPassword(*c, "DEMO", "segredo");
        // FULANO is left out on purpose: he appears among the approvers further down without being
        // a database user.
        for (const char* u : {"ANA", "BRUNO", "CARLA", "PEDRO"}) server::SetPassword(*c, u, "x");
        return c;
    }
    void TearDown() override {
        // The order matters: the base teardown runs while the connection still exists, then the
        // connection is dropped, and only then are the files deleted, so no open database loses
        // its files.
        Impressao::TearDown();
        conn.reset();
        Apaga();
    }
    void Apaga() {
        // SQLite may leave side files next to the database, so they go too. Removing a file that
        // does not exist just fails, and the result is ignored.
        for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) std::remove((arquivo + sufixo).c_str());
    }

    // Invoice 9001 with two items, delivered against order 7 of 2025 (special
    // level 9) and order 120 of 2024 (normal level 5).
    void NotaComOrdens() {
        // The test's own orders in place of the demo's.
        Executa("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE");
        Executa("DELETE FROM KORVA_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA IN (2024, 2025)");
        Executa("DELETE FROM KORVA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA IN (2024, 2025)");
        Executa("DELETE FROM KORVA_MAT.USUARIO_ALCADA");
        Executa("DELETE FROM KORVA_MAT.USUARIO_ALCADA_ESPECIAL");
        AbreNota();
        // The invoiced quantity 10 and the checked 9.5 differ so that the receipt shows which one
        // it prints. The item with the lower sequence is also the later one by material name, so
        // sorting by sequence would be noticed.
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " UNIDADE_ENTRADA, QUANTIDADE_UND, QUANTIDADE_CONFERIDA, VALOR_TOTAL) VALUES (90011, 9001, 1002, 'TON', 10, 9.5, 100)");
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " UNIDADE_ENTRADA, QUANTIDADE_UND, QUANTIDADE_CONFERIDA, VALOR_TOTAL) VALUES (90012, 9001, 1001, 'SC', 20, 20, 50)");
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " TIPO_ALCADA, SEQUENCIAL_ALCADA) VALUES (2025, 7, 301, 'E', 9)");
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " TIPO_ALCADA, SEQUENCIAL_ALCADA) VALUES (2024, 120, 301, 'N', 5)");
        for (const char* e : {"(9001, 2025, 7)", "(9001, 2024, 120)"})
            Executa(std::string("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
                                " NUMERO_ORDEM_COMPRA) VALUES ") + e);
        // Level 5 normal: BRUNO, ANA; level 9 special: CARLA and a name that is no database user.
        for (const char* a : {"(5, 'BRUNO')", "(5, 'ANA')", "(9, 'CARLA')"})
            Executa(std::string("INSERT INTO KORVA_MAT.USUARIO_ALCADA (SEQUENCIAL_ALCADA, USUARIO) VALUES ") + a);
        // PEDRO at special level 5 is a decoy: order 120 has level 5 of the normal kind, so he
        // must not appear among the approvers. Reading the wrong table for an order's kind, or
        // matching by level number alone, would bring him in.
        for (const char* a : {"(9, 'CARLA')", "(9, 'FULANO')", "(5, 'PEDRO')"})
            Executa(std::string("INSERT INTO KORVA_MAT.USUARIO_ALCADA_ESPECIAL (SEQUENCIAL_ALCADA, USUARIO) VALUES ") + a);
        // The buyers of the orders' items.
        for (const char* i : {"(2025, 7, 1, 'PEDRO')", "(2025, 7, 2, 'PEDRO')", "(2024, 120, 1, 'ANA')"})
            Executa(std::string("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM,"
                                " USUARIO) VALUES ") + i);
    }

    void Senha(const std::string& senha, bool* usuarioHabilitado = nullptr) {
        runner->OnForm("TF_Login_Confirmacao", [=](ui::Form& f) {
            auto& d = static_cast<korva::TF_Login_Confirmacao&>(f);
            if (usuarioHabilitado) *usuarioHabilitado = d.Usuario->Enabled();
            ui::Application->UserType(d.Senha, senha);
            ui::Application->UserClick(d.B_OK);
            // After a wrong password the dialog stays open; without this Cancel its modal loop
            // would not end and the test would hang.
            if (f.Visible()) ui::Application->UserClick(d.B_Cancela);
        });
    }

    std::string arquivo;
};

}  // namespace

TEST_F(Recibo, TheReceiptListsOrdersApproversBuyersAndTheConfirmedReceiverWithTheDialogsCopies) {
    NotaComOrdens();
    bool usuarioHabilitado = true;
    Senha("segredo", &usuarioHabilitado);
    registro->PrintDialog1->Copies = 2;  // as the clerk left the print dialog
    runner->AnswerPrint(true);
    registro->b_reciboClick(nullptr);
    // The receiver can type a password but not change the user name, so the receipt names the user
    // who is logged on.
    EXPECT_FALSE(usuarioHabilitado);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(copias, std::vector<int>{2});
    const auto& t = impressos[0];
    EXPECT_TRUE(Contem(t, "Recibo Materiais"));
    EXPECT_TRUE(Contem(t, "120/2024; 7/2025; "));
    // Normal level 5 for order 120, special level 9 for order 7; FULANO is no user.
    EXPECT_TRUE(Contem(t, "ANA; BRUNO; CARLA; "));
    // Order 7 has two items bought by PEDRO, yet he is named once, and the names come in
    // alphabetical order.
    EXPECT_TRUE(Contem(t, "ANA; PEDRO; "));
    EXPECT_TRUE(Contem(t, "DEMO"));
    EXPECT_TRUE(Contem(t, "901"));
    EXPECT_TRUE(Contem(t, "9,50"));  // counted on arrival
    // In the order of the materials' names.
    auto adubo = std::find(t.begin(), t.end(), "ADUBO NPK 10-20-20");
    auto calcario = std::find(t.begin(), t.end(), "CALCARIO DOLOMITICO");
    ASSERT_NE(adubo, t.end());
    ASSERT_NE(calcario, t.end());
    EXPECT_LT(adubo, calcario);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Recibo, NothingPrintsWithoutThePasswordOrWhenThePrintDialogIsCancelled) {
    NotaComOrdens();
    Senha("errada");
    registro->b_reciboClick(nullptr);
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Senha e usuário não combinam !"});
    // The second attempt gets past the password, so what stops it is the declined print dialog.
    Senha("segredo");
    runner->AnswerPrint(false);
    registro->b_reciboClick(nullptr);
    EXPECT_TRUE(impressos.empty());
    // Both password scripts were used up, which proves that the login dialog came up on each
    // attempt and that the receipt did not stop earlier.
    EXPECT_EQ(runner->PendingScripts(), 0);
}

TEST_F(Recibo, AnInvoiceWithoutOrdersStillNamesItsReceiver) {
    AbreNota();
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " UNIDADE_ENTRADA, QUANTIDADE_UND) VALUES (90011, 9001, 1002, 'TON', 10)");
    Senha("segredo");
    runner->AnswerPrint(true);
    registro->b_reciboClick(nullptr);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(Contem(impressos[0], "DEMO"));
    // Each entry of the order, approver and buyer lists ends with "; ", so its absence from every
    // text shows that all three came out empty.
    for (const std::string& s : impressos[0]) EXPECT_EQ(s.find("; "), std::string::npos) << s;
}

// ---------------------------------------------------------------- the single-invoice report

TEST_F(Impressao, TheSingleInvoiceReportWantsAnExistingDestinationAndLeavesOutItemsWithoutMaterialOrWarehouse) {
    AbreNota("TOTAL_PRODUTOS = 1234.5, VALOR_TOTAL = 1300");
    // The values are item, invoice, material, warehouse, quantity and total. Items 90011 and 90014
    // must be printed; 90012 has warehouse 0 and 90013 has material 0.
    for (const char* i : {"(90011, 9001, 1002, 1, 10, 100)", "(90012, 9001, 1001, 0, 5, 50)",
                          "(90013, 9001, 0, 1, 1, 1)", "(90014, 9001, 1003, 2, 3, 30)"})
        Executa(std::string("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                            " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_TOTAL) VALUES ") + i);
    std::vector<std::string> mensagens;
    // Filled only if the focus is on the destination edit after the refusal. The form is gone when
    // it is checked, so it may be compared with null but not used.
    ui::Control* foco = nullptr;
    std::string origem, nomeDestino;
    runner->OnForm("TF_Rel_Nota_Entrada_Unica", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Rel_Nota_Entrada_Unica&>(f);
        origem = d.edEmpresaOrigem->Text() + " " + d.edNota->Text();
        // The first click has no destination and the second has company 99, each giving its
        // message; only the third, with company 2, prints. The form stays open after printing, so
        // B_Sair has to close it.
        ui::Application->UserClick(d.B_Imprime);
        ui::Application->UserType(d.edEmpresaDestino, "99");
        ui::Application->UserClick(d.B_Imprime);
        foco = f.ActiveControl() == d.edEmpresaDestino ? d.edEmpresaDestino : nullptr;
        ui::Application->UserAct(d.edEmpresaDestino, [&] { d.edEmpresaDestino->Text = std::string(); });
        ui::Application->UserType(d.edEmpresaDestino, "2");
        // Leaving the destination edit is what lets its company name be filled in before it is
        // read.
        ui::Application->UserFocus(d.edNota);
        nomeDestino = d.edNomeEmpresaDestino->Text();
        ui::Application->UserClick(d.B_Imprime);
        ui::Application->UserClick(d.B_Sair);
    });
    // One answer is enough, because the two refused clicks do not reach the print dialog.
    runner->AnswerPrint(true);
    registro->BtnImprime1Click(nullptr);
    EXPECT_EQ(origem, "1 901");
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"A empresa destino deve ser informada!", "A empresa 99 não existe."}));
    EXPECT_NE(foco, nullptr);
    EXPECT_FALSE(nomeDestino.empty());
    ASSERT_EQ(impressos.size(), 1u);
    const auto& t = impressos[0];
    EXPECT_TRUE(Contem(t, "Nota de Entrada"));
    EXPECT_TRUE(Contem(t, "M A T E R I A I S"));
    EXPECT_TRUE(Contem(t, "1.234,50"));
    EXPECT_TRUE(Contem(t, "1.300,00"));
    EXPECT_TRUE(Contem(t, "CALCARIO DOLOMITICO"));
    EXPECT_TRUE(Contem(t, "SEMENTE DE MILHO HIBRIDO"));
    // Codes are printed with leading zeros: material 1002 as 01002 and warehouse 2 as 002. The
    // item with material 0 would therefore show as 00000.
    EXPECT_TRUE(Contem(t, "01002"));
    EXPECT_TRUE(Contem(t, "002"));
    // Warehouse 0 and material 0 are left out.
    EXPECT_FALSE(Contem(t, "ADUBO NPK 10-20-20"));
    EXPECT_FALSE(Contem(t, "00000"));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}
