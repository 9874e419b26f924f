// The screen, file, shell and PDF routines of U_KORVA, and the form-owned
// queries that FechaConsultas closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/pdf/merge.h"
#include "platform/report/page.h"
#include "platform/report/render.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"
#include "server/store.h"
#include "support/loja.h"

using namespace korva;

namespace {

// Gives each test a visible form that owns the controls made by Novo. Freeing the form in TearDown
// frees them too, so tests must not delete them.
class Tela : public ::testing::Test {
protected:
    void SetUp() override {
        form = ui::Create<ui::Form>(nullptr);
        form->Visible = true;
    }
    void TearDown() override { form->Free(); }
    // The form is the owner whatever the parent is, so controls can be nested in panels or tab
    // sheets while their lifetime stays tied to the form.
    template <class T>
    T* Novo(ui::Control* pai, const std::string& nome) {
        T* c = new T(form);
        c->Name = nome;
        c->Parent = pai;
        return c;
    }
    ui::Form* form = nullptr;
};

}  // namespace

// State 0 makes a field read-only, takes it out of the Tab order and gives it the menu colour, but
// leaves it enabled. The class is compared exactly, so a MaskEdit is not treated as an Edit.
TEST_F(Tela, HabilitaEdicaoControleSwitchesOnlyExactEditClasses) {
    auto* edit = Novo<ui::Edit>(form, "E");
    auto* memo = Novo<ui::Memo>(form, "M");
    auto* dbedit = Novo<ui::DBEdit>(form, "DE");
    auto* mascara = Novo<ui::MaskEdit>(form, "ME");  // derived: left alone
    for (ui::Control* c : std::initializer_list<ui::Control*>{edit, memo, dbedit, mascara}) HabilitaEdicaoControle(c, 0);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(edit->TabStop());
    EXPECT_EQ(edit->Color(), ui::clMenu);
    EXPECT_TRUE(edit->Enabled());
    // A memo stays reachable with Tab.
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(memo->TabStop());
    EXPECT_EQ(memo->Color(), ui::clMenu);
    EXPECT_TRUE(dbedit->ReadOnly());
    EXPECT_FALSE(mascara->ReadOnly());
    EXPECT_TRUE(mascara->TabStop());

    // Disabled by hand first, because state 0 leaves Enabled alone; only then does the check below
    // show that state 1 enables the field itself.
    edit->Enabled = false;
    HabilitaEdicaoCampo(edit, 1);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(edit->TabStop());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_EQ(edit->Color(), ui::clWhite);
}

// A container is entered only when it holds more than one control: P1 with its single edit is
// passed over, while P2 with an edit and a button is processed. Edits become read-only and the
// button is disabled.
TEST_F(Tela, HabilitaEdicaoControlesDescendsOnlyIntoContainersOfSeveralControls) {
    auto* sozinho = Novo<ui::Panel>(form, "P1");
    auto* editSozinho = Novo<ui::Edit>(sozinho, "E1");
    auto* grupo = Novo<ui::Panel>(form, "P2");
    auto* edit = Novo<ui::Edit>(grupo, "E2");
    auto* botao = Novo<ui::Button>(grupo, "B");
    auto* radio = Novo<ui::DBRadioGroup>(form, "R");
    auto* lookup = Novo<ui::DBLookupComboBox>(form, "L");
    HabilitaEdicaoControles(form, 0);
    EXPECT_FALSE(editSozinho->ReadOnly());
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_TRUE(sozinho->Enabled());
    EXPECT_TRUE(lookup->ReadOnly());
    EXPECT_FALSE(lookup->TabStop());
    // The standard data-aware radio group is not among the switched classes.
    EXPECT_TRUE(radio->Enabled());
    EXPECT_FALSE(radio->ReadOnly());
    // State 1 has to undo each change that state 0 made, in the nested panel as well as directly
    // on the form.
    HabilitaEdicaoControles(form, 1);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(botao->Enabled());
    EXPECT_FALSE(lookup->ReadOnly());
}

TEST_F(Tela, HabilitaControlesMakesEditsReadOnlyAndDisablesTheRest) {
    auto* painel = Novo<ui::Panel>(form, "P");
    auto* edit = Novo<ui::Edit>(painel, "E");
    auto* data = Novo<ui::DateEdit>(painel, "D");
    auto* marca = Novo<ui::CheckBox>(form, "C");
    auto* botao = Novo<ui::SpeedButton>(form, "S");
    auto* rotulo = Novo<ui::Label>(form, "L");
    // The call reaches into the panel but leaves the panel itself and the label enabled. Of the
    // controls inside, the plain edit is made read-only and stays enabled, while the date edit is
    // disabled.
    HabilitaControles(form, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(data->Enabled());
    EXPECT_FALSE(marca->Enabled());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_TRUE(rotulo->Enabled());
    EXPECT_TRUE(painel->Enabled());
    HabilitaControles(form, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(data->Enabled());
    EXPECT_TRUE(marca->Enabled());
}

// Positions are running sums of the widths in Tag order: tag 0 goes to 0, tag 1 to 50 and tag 2 to
// 50 + 40 = 90. The vector keeps the order of creation, so b[1] is the button with tag 0.
TEST_F(Tela, OrdenaBotoesBarraPlacesVisibleButtonsInTagOrder) {
    auto* barra = Novo<ui::ToolBar>(form, "TB");
    struct Botao {
        int tag, largura;
        bool visivel;
    };
    const Botao botoes[] = {{2, 30, true}, {0, 50, true}, {1, 40, true}, {3, 20, false}, {9, 10, true}};
    std::vector<ui::ToolButton*> b;
    for (const Botao& d : botoes) {
        auto* t = Novo<ui::ToolButton>(barra, "T" + std::to_string(d.tag));
        t->Tag = d.tag;
        t->Width = d.largura;
        t->Visible = d.visivel;
        // A starting place that differs from the computed positions 0, 50 and 90, so a button that
        // was not moved can be recognised.
        t->Left = 500;
        b.push_back(t);
    }
    OrdenaBotoesBarra(barra);
    EXPECT_EQ(b[1]->Left(), 0);
    EXPECT_EQ(b[2]->Left(), 50);
    EXPECT_EQ(b[0]->Left(), 90);
    EXPECT_EQ(b[3]->Left(), 500);  // hidden: keeps its place, takes no room
    EXPECT_EQ(b[4]->Left(), 500);  // tag beyond the count: not moved
}

TEST_F(Tela, FocaControleActivatesTheTabSheetsHoldingTheControl) {
    auto* paginas = Novo<ui::PageControl>(form, "PC");
    auto* aba1 = new ui::TabSheet(form);
    aba1->PageControl = paginas;
    auto* aba2 = new ui::TabSheet(form);
    aba2->PageControl = paginas;
    auto* internas = Novo<ui::PageControl>(aba2, "PC2");
    auto* internaA = new ui::TabSheet(form);
    internaA->PageControl = internas;
    auto* internaB = new ui::TabSheet(form);
    internaB->PageControl = internas;
    auto* edit = Novo<ui::DBEdit>(internaB, "E");
    // Both page controls start on the sheet without the edit. FocaControle has to activate the
    // right sheet at each level, outer and inner, before the edit can take the focus.
    paginas->ActivePage = aba1;
    internas->ActivePage = internaA;
    FocaControle(edit);
    EXPECT_EQ(paginas->ActivePage(), aba2);
    EXPECT_EQ(internas->ActivePage(), internaB);
    EXPECT_TRUE(edit->Focused());
}

// Each forbidden character becomes one hyphen, also when several stand together: "<b>?c" turns
// into "-b--c". Blanks and accented letters stay.
TEST(NomesDeArquivo, NomeArquivoValidoReplacesTheForbiddenCharacters) {
    EXPECT_EQ(NomeArquivoValido("NF 1/2: a*b"), "NF 1-2- a-b");
    EXPECT_EQ(NomeArquivoValido("\"a\"<b>?c\\d|e"), "-a--b--c-d-e");
    EXPECT_EQ(NomeArquivoValido("Ação São João"), "Ação São João");
}

TEST(NomesDeArquivo, NomeEstacaoUsesAUsableClientNameElseTheComputerName) {
    // gethostname need not end a truncated name with a zero. The zeroed buffer, with its last byte
    // held back from the call, makes sure that the text ends.
    char maquina[256] = {};
    ::gethostname(maquina, sizeof maquina - 1);
    // The fallback is expected in capitals and cut to 15 characters, so a longer host name must
    // not be compared whole.
    const std::string computador = rtl::UpperCase(std::string(maquina).substr(0, 15));
    struct Caso {
        const char* cliente;
        std::string esperado;
    };
    // Only the first name is accepted, and it comes back in capitals. The others, among them a
    // blank one, one with spaces, one with "?" and one with "ÿ", give way to the computer name.
    const Caso casos[] = {{"estacao-07", "ESTACAO-07"}, {"PC1", computador},        {"Console", computador},
                          {"  ", computador},           {"MS Sans Serif", computador}, {"PC??01", computador},
                          {"caixaÿ01", computador}};
    for (const Caso& c : casos) {
        setenv("ClientName", c.cliente, 1);
        EXPECT_EQ(NomeEstacao(), c.esperado) << c.cliente;
    }
    // Removing the variable clears the environment for later tests and also covers the case in
    // which no client name is set at all.
    unsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), computador);
}

// The installation's key is a setting; the tests bring their own.
class Cifra : public ::testing::Test {
protected:
    // Environment variables belong to the whole process. Setting the key before each test and
    // removing it afterwards keeps a test that changes it from affecting the next.
    void SetUp() override { setenv("KORVA_CIFRA_CHAVE", "Chave-De-Teste:+7Qz!", 1); }
    void TearDown() override { unsetenv("KORVA_CIFRA_CHAVE"); }
};

TEST_F(Cifra, ScramblingAndUnscramblingGiveTheTextBack) {
    for (const std::string texto : {"CHAVE-HOMOLOGACAO-123", "ação ÿ ~", "a"}) {
        const std::string cifrado = CifraTexto("E", texto, "341");
        // Two hex digits for the random first byte and two for each character, counted after
        // decoding UTF-8. "ação ÿ ~" has 8 characters and so gives 2 + 16 = 18 digits, although it
        // takes more than 8 bytes.
        EXPECT_EQ(cifrado.size(), 2 + 2 * rtl::Utf8Decode(texto).size()) << texto;
        EXPECT_EQ(cifrado.find_first_not_of("0123456789ABCDEF"), std::string::npos) << cifrado;
        EXPECT_EQ(CifraTexto("D", cifrado, "341"), texto);
        // Another prefix is another key.
        EXPECT_NE(CifraTexto("D", cifrado, "999"), texto);
    }
    // A random first byte: the same text rarely scrambles the same way twice.
    int iguais = 0;
    // Two calls may draw the same first byte by chance, so single matches are allowed; only eight
    // matching pairs out of eight fail the test.
    for (int i = 0; i < 8; ++i) iguais += CifraTexto("E", "mesmo texto", "") == CifraTexto("E", "mesmo texto", "");
    EXPECT_LT(iguais, 8);
}

// After a byte of 255 a "ÿ" scrambles to 0 xor the key: it still reads back.
TEST_F(Cifra, AnYAfterAByteOf255ReadsBack) {
    // First byte 0xFF, key "K" (0x4B): 'ÿ' (255): ((255 + 255) mod 255) xor 75 = 75 = 0x4B.
    EXPECT_EQ(CifraTexto("D", "FF4B", "K"), "ÿ");
}

TEST_F(Cifra, ModesAreExactAndBadDigitsFail) {
    // Only a capital "E" or "D" selects an operation; another mode gives an empty text and no
    // exception.
    EXPECT_EQ(CifraTexto("e", "abc", ""), "");
    EXPECT_EQ(CifraTexto("X", "abc", ""), "");
    EXPECT_THROW(CifraTexto("D", "1G23", ""), rtl::EConvertError);
    // "1A" is a valid first byte with no character after it, and that is refused as well.
    EXPECT_THROW(CifraTexto("D", "1A", ""), rtl::EConvertError);
    // Worked by hand: first byte 0x10, key "K" + the installation's key (K = 0x4B).
    // 'A' (65): ((16 + 65) mod 255) xor 75 = 81 xor 75 = 26 = 0x1A.
    EXPECT_EQ(CifraTexto("D", "101A", "K"), "A");
    // The second character takes the installation key's first character
    // ('C' = 0x43): 'B' (66): ((26 + 66) mod 255) xor 67 = 92 xor 67 = 31 = 0x1F.
    EXPECT_EQ(CifraTexto("D", "101A1F", "K"), "AB");
    // Another installation's key reads another text.
    const std::string cifrado = CifraTexto("E", "valor", "1");
    // The key is read at each call and not kept from the first one: after this change the old text
    // no longer reads back, while a new round trip works.
    setenv("KORVA_CIFRA_CHAVE", "OUTRA-CHAVE-DE-INSTALACAO", 1);
    EXPECT_NE(CifraTexto("D", cifrado, "1"), "valor");
    EXPECT_EQ(CifraTexto("D", CifraTexto("E", "valor", "1"), "1"), "valor");
}

TEST_F(Cifra, WithoutTheInstallationsKeyNothingIsScrambled) {
    // Returns the message of the exception, or a marker when none came, so that a call that
    // wrongly succeeds shows up as a plain text difference.
    auto erro = [](const std::string& modo, const std::string& texto) {
        try {
            CifraTexto(modo, texto, "1");
        } catch (const rtl::Exception& e) {
            return std::string(e.what());
        }
        return std::string("<no error>");
    };
    // Scrambled while the key is still set, so that mode "D" later gets well-formed input and can
    // fail only because of the key.
    const std::string cifrado = CifraTexto("E", "valor", "1");
    unsetenv("KORVA_CIFRA_CHAVE");
    for (const char* modo : {"E", "D"}) {
        const std::string texto = std::string(modo) == "E" ? "valor" : cifrado;
        EXPECT_EQ(erro(modo, texto), "A chave de cifra da instalação não está configurada (KORVA_CIFRA_CHAVE).")
            << modo;
        // A variable that is set but empty has to give the same message as one that is missing.
        setenv("KORVA_CIFRA_CHAVE", "", 1);
        EXPECT_EQ(erro(modo, texto), "A chave de cifra da instalação não está configurada (KORVA_CIFRA_CHAVE).")
            << modo;
        // A character beyond printable ASCII would not fit the scrambled byte.
        setenv("KORVA_CIFRA_CHAVE", "chave-ção", 1);
        EXPECT_NE(erro(modo, texto).find("ASCII"), std::string::npos) << modo;
        // Removed again so that the second mode also begins with the variable missing.
        unsetenv("KORVA_CIFRA_CHAVE");
    }
    // Other modes still give an empty text.
    EXPECT_EQ(CifraTexto("X", "valor", "1"), "");
}

TEST(Pastas, SpecialFoldersAndTheRegistrationStandIns) {
    setenv("XDG_CONFIG_HOME", "/home/teste/.cfg", 1);
    EXPECT_EQ(PastaEspecial(CSIDL_APPDATA), "/home/teste/.cfg");
    unsetenv("XDG_CONFIG_HOME");
    // An unknown folder number gives an empty text and not an exception, so callers have to test
    // for empty.
    EXPECT_EQ(PastaEspecial(0x7777), "");
    EXPECT_EQ(PastaDadosComuns(), PastaEspecial(CSIDL_COMMON_APPDATA));
    EXPECT_FALSE(PastaDadosComuns().empty());
    // The registration routines report failure through their results, false and an empty path, and
    // raise nothing.
    EXPECT_FALSE(ExecutaComoAdministrador("regsvr32", "/s x.dll"));
    EXPECT_EQ(CaminhoRegsvr32(), "");
    EXPECT_TRUE(DllCarregavel("libc.so.6"));
    EXPECT_FALSE(DllCarregavel("PDFSplitMerge.DLL"));
    EXPECT_FALSE(DiretorioSistema().empty());
}

// ---- files handed to the desktop

namespace {

// Replaces the routine that hands files to the desktop with one that records verb and path, so no
// viewer or printer is started. Paths listed in criados are deleted after the test.
class Arquivos : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds a pointer to this fixture, so it must not stay installed after the
        // test. The call returns the previous routine, which TearDown puts back.
        anterior = DefineExecutorArquivo([this](const std::string& verbo, const std::string& arquivo) {
            entregues.push_back(verbo + " " + arquivo);
        });
    }
    void TearDown() override {
        DefineExecutorArquivo(std::move(anterior));
        // Removing a path that does not exist is no error here, so a test may list a file before
        // it is written, or one that should never appear.
        for (const std::string& f : criados) std::filesystem::remove(f);
    }
    std::string Cria(const std::string& caminho, const std::string& conteudo = "x") {
        // The stream is a temporary object that is closed at the end of this statement, so the
        // content is on disk before the path is returned.
        std::ofstream(caminho) << conteudo;
        criados.push_back(caminho);
        return caminho;
    }
    std::vector<std::string> entregues;
    std::vector<std::string> criados;
    ExecutorArquivo anterior;
};

}  // namespace

TEST_F(Arquivos, OnlyFilesTheLibraryWroteAreHandedOver) {
    // Being in the library's temporary folder is enough: this file is accepted without being
    // registered.
    const std::string nosso = Cria(rtl::TempFolder() + "danfe_teste.pdf");
    EXPECT_TRUE(AbreArquivo(nosso));
    EXPECT_TRUE(ImprimeArquivo(nosso));
    EXPECT_FALSE(AbreArquivo(rtl::TempFolder() + "nao_existe.pdf"));

    const std::string fora = Cria(::testing::TempDir() + "fora_korva.pdf");
    EXPECT_FALSE(AbreArquivo(fora));
    // A link in our folder to a file elsewhere is not ours either.
    const std::string link = rtl::TempFolder() + "link_fora.pdf";
    // A link left by an interrupted run would make create_symlink throw.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(fora, link);
    criados.push_back(link);
    // The link is judged by its target: its own path lies in the temporary folder, but the file it
    // leads to does not.
    EXPECT_FALSE(AbreArquivo(link));

    // Picking a file in a dialog does not make it one the library wrote.
    {
        ui::HeadlessRunner runner;
        runner.AnswerFile("", {fora});
        ui::OpenDialog dialogo(nullptr);
        ASSERT_TRUE(dialogo.Execute());
    }
    EXPECT_FALSE(AbreArquivo(fora));

    // Written by the library elsewhere (where a person chose to save it).
    const std::string salvo = Cria(::testing::TempDir() + "danfe_salvo.pdf", "%PDF-1.4");
    // Registration makes a file outside the temporary folder acceptable. It has to follow the
    // writing, since a path without a file raises, and it holds for the file as it was then: the
    // line appended below ends it.
    RegistraArquivoGerado(salvo);
    EXPECT_TRUE(AbreArquivo(salvo));
    EXPECT_TRUE(ImprimeArquivo(salvo));
    // Replaced by something else afterwards: no longer the library's.
    std::ofstream(salvo, std::ios::app) << "#!/bin/sh\n";
    EXPECT_FALSE(AbreArquivo(salvo));
    EXPECT_THROW(RegistraArquivoGerado(::testing::TempDir() + "nao_existe.pdf"), rtl::Exception);

    // Exactly four deliveries in call order: the refused calls must not reach the desktop routine
    // at all.
    EXPECT_EQ(entregues, (std::vector<std::string>{"open " + nosso, "print " + nosso, "open " + salvo,
                                                   "print " + salvo}));
}

TEST_F(Arquivos, MesclaPDFsWritesTheMergeIntoTheTemporaryFolder) {
    auto pdfDePaginas = [&](const std::string& nome, int paginas) {
        report::Document doc;
        for (int i = 0; i < paginas; ++i) doc.AddPage();
        const std::string caminho = rtl::TempFolder() + nome;
        report::SavePdf(doc, caminho);
        criados.push_back(caminho);
        return caminho;
    };
    const std::string a = pdfDePaginas("mescla_a.pdf", 2), b = pdfDePaginas("mescla_b.pdf", 1);
    // The same file may be given twice, and each mention adds its pages: 2 + 1 + 2 = 5.
    const std::string saida = MesclaPDFs({a, b, a}, "mesclado_teste.pdf");
    criados.push_back(saida);
    EXPECT_EQ(saida, rtl::TempFolder() + "mesclado_teste.pdf");
    EXPECT_EQ(pdf::PageCount(saida), 5);
    EXPECT_THROW(MesclaPDFs({}, "vazio.pdf"), pdf::EPdfError);
    // The second argument is a name inside the temporary folder, so one that leads out of it with
    // "../" is refused.
    EXPECT_THROW(MesclaPDFs({a}, "../fora.pdf"), rtl::Exception);
}

TEST_F(Arquivos, ExportaGridExcelWritesTheChosenFormAndRefusesOtherExtensions) {
    db::MemTable tabela;
    tabela.FieldDefs.Add("CODIGO", db::FieldType::Integer);
    tabela.FieldDefs.Add("NOME", db::FieldType::String, 40);
    tabela.CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
        tabela.Append();
        tabela.FieldByName("CODIGO").SetAsInteger(i);
        // The "&" is there to show that the XML export escapes it.
        tabela.FieldByName("NOME").SetAsString("Item & " + std::to_string(i));
        tabela.Post();
    }
    db::DataSource fonte(&tabela);
    ui::Form* form = ui::Create<ui::Form>(nullptr);
    auto* grid = new ui::Grid(form);
    auto* view = new ui::GridTableView(form);
    view->DataSource = &fonte;
    view->CreateColumn("colCodigo", "CODIGO", "Código");
    view->CreateColumn("colNome", "NOME", "Nome");
    grid->ActiveView = view;

    const std::string pasta = ::testing::TempDir();
    const std::string xls = pasta + "grid_teste.xls", xlsx = pasta + "grid_teste.xlsx";
    criados.push_back(xls);
    criados.push_back(xlsx);
    criados.push_back(pasta + "grid_teste.Null");
    // Files left by an earlier run would bring up the question about replacing them, for which the
    // first runner has no answer.
    std::filesystem::remove(xls);
    std::filesystem::remove(xlsx);
    {
        ui::HeadlessRunner runner;
        // The answers are used in order, so the first export writes the .xls file and the second
        // the .xlsx.
        runner.AnswerFile("Exportar dados do grid", {xls});
        runner.AnswerFile("Exportar dados do grid", {xlsx});
        ExportaGridExcel(grid);
        ExportaGridExcel(grid);
        EXPECT_EQ(runner.MessageTexts(),
                  (std::vector<std::string>{"Exportação do grid concluída.", "Exportação do grid concluída."}));
    }
    // The .xls form is XML text, so it can be searched directly. The code has to be typed as a
    // number and the caption as a string.
    std::ifstream in(xls);
    std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(texto.find("<Data ss:Type=\"String\">Código</Data>"), std::string::npos);
    EXPECT_NE(texto.find("<Data ss:Type=\"Number\">2</Data>"), std::string::npos);
    EXPECT_NE(texto.find("Item &amp; 2"), std::string::npos);
    std::ifstream inx(xlsx, std::ios::binary);
    std::string zip(4, '\0');
    inx.read(zip.data(), 4);
    // An .xlsx file is a ZIP archive, and those begin with the letters "PK".
    EXPECT_EQ(zip.substr(0, 2), "PK");

    {
        // An existing file kept: nothing written, nothing said.
        ui::HeadlessRunner runner;
        runner.Strict(true);
        // This file exists since the first export, so the question about replacing it comes up.
        // After the "no", that question is the only message and the completion notice must not
        // follow.
        runner.AnswerFile("Exportar dados do grid", {xls});
        runner.Answer("Arquivo já existe. Deseja substituí-lo?", ui::mrNo);
        ExportaGridExcel(grid);
        EXPECT_EQ(runner.Messages().size(), 1u);
        // A name typed without extension takes the chosen filter's and is exported.
        const std::string semExtensao = pasta + "grid_teste_sem";
        criados.push_back(semExtensao + ".xlsx");
        std::filesystem::remove(semExtensao + ".xlsx");
        runner.AnswerFile("Exportar dados do grid", {semExtensao});
        runner.Answer("Exportação do grid concluída.", ui::mrOk);
        ExportaGridExcel(grid);
        EXPECT_TRUE(std::filesystem::exists(semExtensao + ".xlsx"));
        EXPECT_FALSE(std::filesystem::exists(semExtensao + ".Null"));
        // Another extension typed is still refused.
        runner.AnswerFile("Exportar dados do grid", {pasta + "grid_teste.csv"});
        EXPECT_EQ(
            [&] {
                // Turns the exception into its text so that one comparison covers both the message
                // and the case in which nothing is raised.
                try {
                    ExportaGridExcel(grid);
                } catch (const rtl::Exception& e) {
                    return std::string(e.what());
                }
                return std::string("(no error)");
            }(),
            "Extensão de arquivo não suportada!");
        // Cancel ends silently.
        runner.AnswerFile("Exportar dados do grid", {});
        EXPECT_EQ(EscolheArquivoExcel(), "");
    }
    // The view points at fonte, a local variable that ends with this test. The form has to be
    // freed here, while fonte and tabela still exist.
    form->Free();
}

// ---- form queries

TEST(ConsultasDoFormulario, FechaConsultasClosesTheFormsActiveQueries) {
    // The database gets only a plain pointer to this connection. Declared first, conn is destroyed
    // last and outlives the database and the query that use it.
    auto conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
    db::Database database("Data_Base", "ORACLE");
    database.Adopt(conn.get());
    ui::Form* form = ui::Create<ui::Form>(nullptr);
    db::Query* a = CriaConsulta(form, "Q_A");
    db::Query* b = CriaConsulta(form, "Q_B");
    // Never opened, so FechaConsultas also meets an inactive query among those of the form.
    CriaConsulta(form, "Q_Fechada");
    // Made without the form, so it has to stay open both when the form's queries are closed and
    // when the form is freed.
    db::Query alheia("Data_Base");
    for (db::Query* q : {a, b, &alheia}) {
        q->SQL.Add("select 1 um from dual");
        q->Open();
    }
    EXPECT_NE(form->FindComponent("Q_A"), nullptr);
    FechaConsultas(form);
    // Checked before the form is freed: a and b belong to it, and the pointers are no longer valid
    // afterwards.
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(alheia.Active());
    form->Free();  // frees its queries too
    EXPECT_TRUE(alheia.Active());
}
