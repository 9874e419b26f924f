// The document-model screen as its users meet it: a model code typed and
// left, the parameter box, Visualiza and Imprime, and the screenless print
// of the e-document screens. The store holds three loads of one carrier, a
// report model over the loads typed in a list, a DOCX model over the loads
// of a carrier with every kind of parameter, and models that must be
// refused. Print queues are played by stand-ins of CUPS's lp and lpstat.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/params.h"
#include "platform/oracle/driver.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"
#include "platform/zip/zip.h"
#include "printing/U_ImprimeDocumento.h"
#include "printing/U_ModeloDocumento.h"
#include "escritorio_apoio.h"
#include "support/biblioteca.h"
#include "support/loja.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

std::string Modelo(const std::string& nome) {
    return Le(fs::path(KORVA_TEST_DATA) / "printing" / "modelos" / nome);
}

std::string TextoDocumento(const report::Document& doc) {
    std::string all;
    for (const report::Page& p : doc.Pages())
        for (const auto& item : p.Items())
            if (auto* t = std::get_if<report::TextItem>(&item)) all += t->text + "|";
    return all;
}

std::string XmlDocx(const fs::path& arquivo) {
    const std::string bytes = Le(arquivo);
    zipx::ZipReader z(zipx::Bytes(bytes.begin(), bytes.end()));
    return z.ReadText("word/document.xml");
}

// lp copies each job into the folder and leaves it waiting in the queue;
// every lpstat -o finds the jobs waiting and lets one of them go, unless the
// printer is stuck. A converter turns a document into "<name>.pdf".
class FilaCups {
public:
    explicit FilaCups(const fs::path& pasta) : pasta_(pasta) {
        fs::create_directories(pasta_ / "jobs");
        Escreve("lp",
                "#!/bin/sh\n"
                "d=${0%/*}\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/args\"\n"
                "last=''; for a in \"$@\"; do last=\"$a\"; done\n"
                "n=$(ls \"$d/jobs\" | wc -l)\n"
                "cp \"$last\" \"$d/jobs/$n-$(basename \"$last\")\"\n"
                "w=$(cat \"$d/waiting\" 2>/dev/null || echo 0); echo $((w + 1)) > \"$d/waiting\"\n"
                "echo \"request id is Epson-$n (1 file(s))\"\n");
        Escreve("lpstat",
                "#!/bin/sh\n"
                "d=${0%/*}\n"
                "case \"$1\" in -e) echo Epson;; -d) echo 'system default destination: Epson';;\n"
                " -o) w=0; [ -f \"$d/waiting\" ] && read -r w < \"$d/waiting\"; i=0\n"
                "     while [ $i -lt $w ]; do echo \"Epson-$i  korva  1024  Thu 17 Dec 2026\"; i=$((i + 1)); done\n"
                "     if [ ! -f \"$d/stuck\" ] && [ $w -gt 0 ]; then echo $((w - 1)) > \"$d/waiting\"; fi;;\n"
                "esac\n");
        Escreve("converte", "#!/bin/sh\ncp \"$1\" \"${1%.*}.pdf\"\n");
        escritorio_teste::EscreveEscritorio(pasta_ / "escritorio");
        const char* path = std::getenv("PATH");
        antigo_ = path ? path : "";
        setenv("PATH", (pasta_.string() + ":" + antigo_).c_str(), 1);
    }
    ~FilaCups() { setenv("PATH", antigo_.c_str(), 1); }
    void Trava() { std::ofstream(pasta_ / "stuck") << "1"; }
    std::vector<std::string> Trabalhos() const {
        std::vector<std::string> t;
        for (const auto& e : fs::directory_iterator(pasta_ / "jobs")) t.push_back(e.path().filename().string());
        std::sort(t.begin(), t.end());
        return t;
    }
    std::string Args() const { return Le(pasta_ / "args"); }
    fs::path Conversor() const { return pasta_ / "converte"; }
    fs::path Escritorio() const { return pasta_ / "escritorio"; }
    std::string ArgsEscritorio() const { return fs::exists(pasta_ / "soffice-args") ? Le(pasta_ / "soffice-args") : ""; }

private:
    void Escreve(const std::string& nome, const std::string& corpo) {
        std::ofstream(pasta_ / nome) << corpo;
        fs::permissions(pasta_ / nome, fs::perms::owner_all);
    }
    fs::path pasta_;
    std::string antigo_;
};

class ModelosDocumento : public ::testing::Test {
protected:
    virtual bool Demo() const { return false; }
    void SetUp() override {
        ASSERT_NE(teste::Biblioteca(), nullptr) << dlerror();
        ora::SetClock([] { return rtl::EncodeDate(2025, 3, 10) + rtl::EncodeTime(9, 0, 0, 0); });
        usaRelogio = std::make_unique<rtl::ScopedClock>(relogioBase);
        conn = Demo() ? teste::LojaDemo({{"USER NAME", "DEMO"}}) : teste::LojaVazia({{"USER NAME", "KORVA"}});
        // One folder per test and process: two runs of the suite at once keep their own print queues.
        pasta = fs::path(::testing::TempDir()) /
                ("modelos_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        // The library fixes its temporary folder (under the program's own) at
        // its first use in the process: kept for the whole run, emptied
        // before each test.
        for (const auto& e : fs::directory_iterator(rtl::TempFolder())) fs::remove_all(e.path());
        if (!Demo()) Cadastros();
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(teste::Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        dbSync(nullptr, conn.get(), nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
        fila = std::make_unique<FilaCups>(pasta / "cups");
        korva::modelo::ProgramaEscritorio() = fila->Escritorio().string();
        report::SetCurrentPrinter("Epson");
        anterior = korva::DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& alvo) { abertos.push_back(verbo + " " + alvo); });
    }

    void TearDown() override {
        delete tela;
        korva::DefineExecutorArquivo(anterior);
        report::SetCurrentPrinter("");
        korva::modelo::ProgramaEscritorio() = "soffice";
        fila.reset();
        runner.reset();
        ora::SetClock({});
        usaRelogio.reset();
        std::error_code ignora;
        fs::remove_all(pasta, ignora);
    }

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    void Consulta(int id, int modelo, const std::string& nome, const std::string& sql, int pesquisa = 0,
                  const std::string& master = "NULL") {
        std::string q = sql;
        for (size_t p = q.find('\''); p != std::string::npos; p = q.find('\'', p + 2)) q.insert(p, "'");
        Executa("INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME,"
                " COMANDO_SQL, PESQUISA, ID_QUERY_MASTER) VALUES (" + std::to_string(id) + ", " +
                std::to_string(modelo) + ", '" + nome + "', '" + q + "', " + std::to_string(pesquisa) + ", " + master +
                ")");
    }

    void Parametro(int modelo, const std::string& nome, const std::string& tipo, int ordem, int tamanho = 80,
                   const std::string& padrao = "NULL", int pesquisa = 0, const std::string& consulta = "NULL",
                   int interno = 0) {
        Executa("INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, LABEL, TIPO, VALOR_DEFAULT,"
                " TAMANHO, ORDEM, PESQUISA_DESCRICAO, ID_MODELO_DOCUMENTO_QUERY, PARAMETRO_INTERNO) VALUES (" +
                std::to_string(modelo) + ", '" + nome + "', '" + nome + ":', '" + tipo + "', " + padrao + ", " +
                std::to_string(tamanho) + ", " + std::to_string(ordem) + ", " + std::to_string(pesquisa) + ", " +
                consulta + ", " + std::to_string(interno) + ")");
    }

    void NovoModelo(int id, const std::string& tipo, const std::string& arquivo, const std::string& conteudo,
                    int pasta_ = 1) {
        Executa("INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO,"
                " ID_GRUPO_DOCUMENTO_PASTA) VALUES (" + std::to_string(id) + ", 'MODELO " + std::to_string(id) +
                "', " + tipo + ", '" + arquivo + "', HEXTORAW('" + Hex(conteudo) + "'), " + std::to_string(pasta_) + ")");
    }

    void Cadastros() {
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF)"
                " VALUES (72, 'TRANSPORTES RODOSUL LTDA', '07654123000155', 'PR')");
        const char* cargas[] = {
            "(12, 72, TO_DATE('05/03/2025', 'DD/MM/YYYY'), 'AZR3F19', 'PR')",
            "(15, 72, TO_DATE('07/03/2025', 'DD/MM/YYYY'), 'BCD4E21', 'SC')",
            "(20, 72, TO_DATE('08/03/2025', 'DD/MM/YYYY'), 'QWE1R23', 'PR')"};
        for (const char* c : cargas)
            Executa(std::string("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA,"
                                " DATA_ROMANEIO, PLACA_VEICULO, UF_PLACA) VALUES ") + c);
        // Folder 1 is the user's; folder 2 belongs to a group whose only
        // member row is "%", which must not mean everybody.
        Executa("INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (1, 1)");
        Executa("INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (2, 2)");
        Executa("INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (1, 'KORVA')");
        Executa("INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (2, '%')");

        // 1: the commitment term, a report over the loads of a list.
        NovoModelo(1, "'R'", "termo.rpt", Modelo("termo_compromisso.rpt"));
        Consulta(1, 1, "Cargas",
                 "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_ROMANEIO, R.PLACA_VEICULO, R.UF_PLACA, T.RAZAO_SOCIAL"
                 " FROM KORVA_VEN.ROMANEIO R LEFT JOIN KORVA_VEN.TRANSPORTADORA T"
                 " ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
                 " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT TO_NUMBER(C.CARACTER) FROM KORVA.CLAUSULA_IN C"
                 " WHERE C.CHAVE = 3) ORDER BY R.SEQUENCIAL_ROMANEIO");
        Consulta(2, 1, "Lista", "SELECT :SEQUENCIAL_ROMANEIO TEXTO FROM DUAL");
        Consulta(3, 1, "PesquisaCargas",
                 "SELECT SEQUENCIAL_ROMANEIO \"Carga\", PLACA_VEICULO \"Placa\" FROM KORVA_VEN.ROMANEIO"
                 " WHERE UF_PLACA = :UF_BUSCA",
                 1);
        Parametro(1, "UF_BUSCA", "Caracter", 1, 30, "'PR'");
        Parametro(1, "SEQUENCIAL_ROMANEIO", "LISTA DE VALORES", 3, 120, "NULL", 1, "3");

        // 2: the receipt declaration, a DOCX over the carrier's loads.
        NovoModelo(2, "'D'", "declaracao.docx", Modelo("declaracao.docx"));
        Consulta(4, 2, "Cargas",
                 "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_ROMANEIO, R.PLACA_VEICULO, R.UF_PLACA, :PESO_MINIMO PESO,"
                 " R.DATA_ROMANEIO + 0.5 SAIDA, :OBSERVACAO OBSERVACAO FROM KORVA_VEN.ROMANEIO R"
                 " WHERE R.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA AND R.DATA_ROMANEIO <= :ATE"
                 " AND NVL(:INTERNO, 7) = 7 ORDER BY R.SEQUENCIAL_ROMANEIO");
        Consulta(5, 2, "PesquisaTransportadora",
                 "SELECT SEQUENCIAL_TRANSPORTADORA \"Código\", RAZAO_SOCIAL \"Transportadora\""
                 " FROM KORVA_VEN.TRANSPORTADORA",
                 1);
        Parametro(2, "TRANSPORTADORA", "Numérico", 1, 60, "'72'", 1, "5");
        Parametro(2, "ATE", "Data", 2, 90);
        Parametro(2, "PESO_MINIMO", "Numérico", 3, 80, "'1250,5'");
        Parametro(2, "OBSERVACAO", "Caracter", 4, 200);
        Parametro(2, "UF", "Lista de valores", 5, 60);
        Parametro(2, "INTERNO", "Numérico", 6, 0, "'99'", 0, "NULL", 1);
        Parametro(2, "AVISO", "Aviso", 7, 0);

        // 3: a binary .doc; 4: a model whose stored SQL is not a query;
        // 5: a model of the other group's folder.
        NovoModelo(3, "NULL", "contrato.doc", Modelo("contrato.doc"));
        NovoModelo(4, "'D'", "declaracao.docx", Modelo("declaracao.docx"));
        Consulta(6, 4, "Apaga", "DELETE FROM KORVA_VEN.ROMANEIO");
        NovoModelo(5, "'D'", "declaracao.docx", Modelo("declaracao.docx"), 2);
    }

    // The screen as a person opens it.
    korva::TF_ImprimeDocumento* Abre() {
        tela = ui::Create<korva::TF_ImprimeDocumento>(nullptr);
        korva::F_ImprimeDocumento = tela;
        tela->Show();
        return tela;
    }

    // Types a model code and leaves the field with Tab.
    void Codigo(const std::string& codigo) {
        ui::Application->UserFocus(tela->edtDocumento);
        tela->edtDocumento->Text = codigo;
        ui::Application->UserKey(ui::VK_TAB);
    }

    template <class C>
    C* Controle(const std::string& nome) {
        return dynamic_cast<C*>(tela->gbParametros->FindComponent(nome));
    }

    std::string UltimaMensagem() const {
        const auto& m = runner->Messages();
        return m.empty() ? std::string() : m.back().Caption + " " + m.back().Text;
    }

    std::vector<std::string> Copias() const {
        std::vector<std::string> c;
        for (const std::string& d : tela->DocumentosGerados) c.push_back(rtl::ExtractFileName(d));
        return c;
    }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    std::unique_ptr<FilaCups> fila;
    fs::path pasta;
    std::vector<std::string> abertos;
    korva::ExecutorArquivo anterior;
    korva::TF_ImprimeDocumento* tela = nullptr;
    rtl::TestClock relogioBase{rtl::EncodeDateTime(2025, 3, 10, 9, 0, 0, 0)};
    std::unique_ptr<rtl::ScopedClock> usaRelogio;
};

class ModelosDemo : public ModelosDocumento {
protected:
    bool Demo() const override { return true; }
};

}  // namespace

TEST_F(ModelosDemo, DemoModelsRunForTheDemoUser) {
    Abre();
    Codigo("1");
    Controle<ui::Memo>("SEQUENCIAL_ROMANEIO")->Lines.SetText("8801\r\n8860");
    std::string visto;
    runner->OnForm("TF_Preview", [&](ui::Form& f) {
        visto = TextoDocumento(static_cast<korva::TF_Preview&>(f).GetDocument());
        f.ModalResult = ui::mrCancel;
    });
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_NE(visto.find("8801|"), std::string::npos) << visto;
    EXPECT_NE(visto.find("8860|"), std::string::npos) << visto;

    Codigo("2");
    EXPECT_NE(Controle<ui::Edit>("TRANSPORTADORA"), nullptr);
    EXPECT_EQ(Controle<ui::Label>("lblPsqTRANSPORTADORA")->Caption(), "");
    ui::Application->UserClick(tela->B_Visualiza);
    // Only the carrier's load; the other one has no carrier.
    EXPECT_EQ(Copias(), (std::vector<std::string>{"declaracao0.docx"}));
    EXPECT_NE(XmlDocx(tela->DocumentosGerados[0]).find("Placa: AZR3F19 - UF PR"), std::string::npos);
    EXPECT_EQ(UltimaMensagem(), ".:: Aviso ::. Processo Concluído!");
}

TEST_F(ModelosDocumento, ParameterBoxIsBuiltFromTheModelAndKeptForTheSameCode) {
    Abre();
    ASSERT_EQ(tela->Height(), 145);
    Codigo("2");
    EXPECT_EQ(tela->lblDocumento->Caption(), "MODELO 2");
    // One control per visible parameter at left 104, 25 pixels apart; the
    // list memo takes 28 more; the internal one has none, an unknown type
    // only its caption.
    struct Esperado {
        const char* nome;
        int topo;
    } esperados[] = {{"TRANSPORTADORA", 25}, {"ATE", 50}, {"PESO_MINIMO", 75}, {"OBSERVACAO", 100}, {"UF", 125}};
    for (const Esperado& e : esperados) {
        auto* c = Controle<ui::Control>(e.nome);
        ASSERT_NE(c, nullptr) << e.nome;
        EXPECT_EQ(c->Left(), 104) << e.nome;
        EXPECT_EQ(c->Top(), e.topo) << e.nome;
        auto* l = Controle<ui::Label>(std::string("lbl") + e.nome);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Top(), e.topo + 3);
        EXPECT_EQ(l->Left(), 2);
    }
    EXPECT_NE(Controle<ui::DateEdit>("ATE"), nullptr);
    EXPECT_EQ(Controle<ui::DateEdit>("ATE")->Date(), rtl::EncodeDate(2025, 3, 10));
    EXPECT_NE(Controle<ui::Memo>("UF"), nullptr);
    EXPECT_EQ(Controle<ui::Memo>("UF")->Height(), 50);
    EXPECT_EQ(Controle<ui::Edit>("PESO_MINIMO")->Text(), "1250,5");
    EXPECT_EQ(Controle<ui::Control>("INTERNO"), nullptr);
    EXPECT_EQ(Controle<ui::Control>("AVISO"), nullptr);
    EXPECT_EQ(Controle<ui::Label>("lblAVISO")->Top(), 178);
    EXPECT_EQ(Controle<ui::Control>("psqTRANSPORTADORA")->Left(), 104 + 60 + 2);
    EXPECT_EQ(Controle<ui::Control>("lblPsqTRANSPORTADORA")->Left(), 104 + 60 + 27);
    EXPECT_EQ(tela->gbParametros->Height(), 25 + 6 * 25 + 28);
    EXPECT_EQ(tela->Height(), 145 + 6 * 25 + 28);

    // The same code again keeps the controls and what was typed.
    ui::Application->UserType(Controle<ui::Edit>("OBSERVACAO"), "carga lacrada");
    ui::Control* antes = Controle<ui::Control>("OBSERVACAO");
    Codigo("2");
    EXPECT_EQ(Controle<ui::Control>("OBSERVACAO"), antes);
    EXPECT_EQ(Controle<ui::Edit>("OBSERVACAO")->Text(), "carga lacrada");

    // Another code rebuilds the box from scratch.
    Codigo("1");
    EXPECT_EQ(Controle<ui::Control>("OBSERVACAO"), nullptr);
    EXPECT_EQ(Controle<ui::Edit>("UF_BUSCA")->Top(), 25);
    EXPECT_EQ(Controle<ui::Memo>("SEQUENCIAL_ROMANEIO")->Top(), 50);
    EXPECT_EQ(tela->gbParametros->Height(), 25 + 2 * 25 + 28);
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(ModelosDocumento, EmptyUnseenAndVanishedModelsAreRefused) {
    Abre();
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(UltimaMensagem(), ".:: Advertência ::. Informe um modelo antes !!!");

    // The other group's model ("%" grants nobody) and a code that does not exist.
    for (const char* codigo : {"5", "99", "abc"}) {
        runner->ClearRecord();
        Codigo(codigo);
        EXPECT_EQ(UltimaMensagem(), ".:: Advertência ::. Atenção! Documento não localizado. Por favor verifique.")
            << codigo;
        EXPECT_EQ(tela->gbParametros->ComponentCount(), 0);
        EXPECT_EQ(tela->gbParametros->Height(), 25);
    }

    // A model that goes away between the choice and the output: one error, and the run stops.
    Codigo("3");
    Executa("DELETE FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = 3");
    runner->ClearRecord();
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Problemas ao buscar o modelo. Verifique o cadastro de modelos!"});
}

TEST_F(ModelosDocumento, ListLinesGoToTheKeyListAndItsTextToTheSameNamedParameter) {
    Abre();
    Codigo("1");
    auto* memo = Controle<ui::Memo>("SEQUENCIAL_ROMANEIO");
    ASSERT_NE(memo, nullptr);
    memo->Lines.SetText("12\r\n15\r\n20");
    tela->CriaConsultas("R", "1");
    tela->AtribuiParametros("1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3"), "3");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3 AND CARACTER IN ('12', '15', '20')"),
              "3");
    ASSERT_NE(tela->Consulta("RBqry_Lista"), nullptr);
    EXPECT_EQ(tela->Consulta("RBqry_Lista")->ParamByName("SEQUENCIAL_ROMANEIO").AsString(), "12\r\n15\r\n20");
    EXPECT_TRUE(tela->ExisteComponente("RBpp_Cargas"));
    // The search query is no data source.
    EXPECT_EQ(tela->Consulta("RBqry_PesquisaCargas"), nullptr);
    tela->LiberaConsultas("1");
    EXPECT_FALSE(tela->ExisteComponente("RBqry_Cargas"));
    EXPECT_FALSE(tela->ExisteComponente("RBpp_Cargas"));
}

TEST_F(ModelosDocumento, ListSearchGetsTheTypedValuesAsBinds) {
    Abre();
    Codigo("1");
    Controle<ui::Memo>("SEQUENCIAL_ROMANEIO")->Lines.SetText("20");
    std::vector<std::pair<std::string, rtl::Variant>> ligados;
    std::string sql;
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
        ligados = static_cast<korva::TF_PesquisaGlobal5&>(f).Parametros;
        f.ModalResult = ui::mrCancel;
    });
    // A quote in what the user typed stays inside the value.
    Controle<ui::Edit>("UF_BUSCA")->Text = "PR' OR 'X'='X";
    ui::Application->UserClick(Controle<ui::Control>("psqSEQUENCIAL_ROMANEIO"));
    ASSERT_EQ(ligados.size(), 1u);
    EXPECT_EQ(ligados[0].first, "UF_BUSCA");
    EXPECT_EQ(ligados[0].second.AsString(), "PR' OR 'X'='X");
    // The key lists are filled before the search, and a cancelled search changes nothing.
    EXPECT_EQ(Valor("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3"), "20");
    EXPECT_EQ(Controle<ui::Memo>("SEQUENCIAL_ROMANEIO")->Lines.Count(), 1);
}

TEST_F(ModelosDocumento, ReportModelPreviewsAndPrintsTheListedLoads) {
    Abre();
    Codigo("1");
    Controle<ui::Memo>("SEQUENCIAL_ROMANEIO")->Lines.SetText("12\r\n15");
    std::string visto;
    runner->OnForm("TF_Preview", [&](ui::Form& f) {
        visto = TextoDocumento(static_cast<korva::TF_Preview&>(f).GetDocument());
        report::SavePagePng(static_cast<korva::TF_Preview&>(f).GetDocument().GetPage(0), 96,
                            (pasta / "termo.png").string());
        f.ModalResult = ui::mrCancel;
    });
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_NE(visto.find("TERMO DE COMPROMISSO|"), std::string::npos) << visto;
    EXPECT_NE(visto.find("12|05/03/2025|AZR3F19|PR|TRANSPORTES RODOSUL LTDA|"), std::string::npos) << visto;
    EXPECT_NE(visto.find("15|07/03/2025|BCD4E21|SC|TRANSPORTES RODOSUL LTDA|"), std::string::npos) << visto;
    EXPECT_EQ(visto.find("QWE1R23"), std::string::npos) << visto;
    EXPECT_TRUE(fs::exists(pasta / "termo.png"));
    // The run-time components last one output.
    EXPECT_FALSE(tela->ExisteComponente("RBqry_Cargas"));

    // The e-document screens' screenless print: a hidden screen, the loads one per line.
    delete tela;
    tela = ui::Create<korva::TF_ImprimeDocumento>(nullptr);
    korva::F_ImprimeDocumento = tela;
    db::ParamList params;
    params.CreateParam(db::FieldType::String, "SEQUENCIAL_ROMANEIO").SetAsString("12\r\n15");
    params.CreateParam(db::FieldType::String, "NAO_HA_CONTROLE").SetAsString("x");
    runner->AnswerPrint(true);
    tela->ImprimeDocumentoSemTela(1, params, tela->B_Visualiza);
    ASSERT_NE(tela->UltimoRelatorio, nullptr);
    const std::string impresso = TextoDocumento(*tela->UltimoRelatorio);
    EXPECT_NE(impresso.find("12|05/03/2025|AZR3F19"), std::string::npos) << impresso;
    EXPECT_NE(impresso.find("15|07/03/2025|BCD4E21"), std::string::npos) << impresso;
    EXPECT_EQ(impresso.find("QWE1R23"), std::string::npos);
    ASSERT_EQ(fila->Trabalhos().size(), 1u);
    EXPECT_EQ(Le(pasta / "cups" / "jobs" / fila->Trabalhos()[0]).rfind("%PDF-", 0), 0u);
    EXPECT_NE(fila->Args().find("-d\nEpson\n"), std::string::npos) << fila->Args();
}

TEST_F(ModelosDocumento, DocxModelGivesOneMergedCopyPerRecord) {
    Abre();
    Codigo("2");
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(Copias(), (std::vector<std::string>{"declaracao0.docx", "declaracao1.docx", "declaracao2.docx"}));
    ASSERT_EQ(abertos.size(), 3u);
    EXPECT_EQ(abertos[0], "open " + tela->DocumentosGerados[0]);
    EXPECT_EQ(UltimaMensagem(), ".:: Aviso ::. Processo Concluído!");
    // The copies sit in the private temporary folder beside the unmerged model.
    EXPECT_EQ(rtl::ExtractFilePath(tela->DocumentosGerados[0]), rtl::TempFolder());
    EXPECT_EQ(Le(rtl::TempFolder() + "declaracao.docx"), Modelo("declaracao.docx"));

    const std::string xml = XmlDocx(tela->DocumentosGerados[1]);
    EXPECT_NE(xml.find("<w:t>15</w:t>"), std::string::npos) << xml;
    // A date at midnight has no time.
    EXPECT_NE(xml.find("<w:t> de </w:t></w:r><w:r><w:t>07/03/2025</w:t></w:r><w:r><w:t>.</w:t>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("Placa: BCD4E21 - UF SC"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Peso: 1250,5 kg; saída às 07/03/2025 12:00:00; observação: []"), std::string::npos) << xml;
    EXPECT_NE(xml.find("&lt;&lt;NAO_EXISTE&gt;&gt;"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("&lt;&lt;SEQ"), std::string::npos);
    EXPECT_NE(XmlDocx(tela->DocumentosGerados[0]).find("<w:t>12</w:t>"), std::string::npos);

    // Printing: the print dialog, each copy to the queue, a wait for the queue between them.
    runner->ClearRecord();
    runner->AnswerPrint(true);
    rtl::TestClock relogio;
    rtl::ScopedClock usa(relogio);
    ui::Application->UserClick(tela->B_Imprime);
    // With no converter configured the office suite makes each copy a PDF,
    // headless, in a profile of its own that it leaves nowhere behind.
    EXPECT_EQ(fila->Trabalhos(),
              (std::vector<std::string>{"0-declaracao0.pdf", "1-declaracao1.pdf", "2-declaracao2.pdf"}));
    EXPECT_EQ(UltimaMensagem(), ".:: Aviso ::. Processo Concluído!");
    EXPECT_LT(relogio.MonotonicMs(), 10000);
    EXPECT_TRUE(tela->DocumentosGerados.empty());
    std::istringstream args(fila->ArgsEscritorio());
    std::vector<std::string> perfis;
    int headless = 0;
    for (std::string a; std::getline(args, a);) {
        if (a.rfind("-env:UserInstallation=file://", 0) == 0) perfis.push_back(a.substr(29));
        headless += a == "--headless";
    }
    ASSERT_EQ(perfis.size(), 3u) << fila->ArgsEscritorio();
    EXPECT_EQ(headless, 3);
    EXPECT_NE(perfis[0], perfis[1]);
    for (const std::string& p : perfis) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_NE(fila->ArgsEscritorio().find("--convert-to\npdf\n--outdir\n" +
                                          rtl::ExcludeTrailingPathDelimiter(rtl::TempFolder()) + "\n"),
              std::string::npos)
        << fila->ArgsEscritorio();

    // Without the office suite and without a configured converter nothing
    // can print a word-processor file: said before the print dialog.
    korva::modelo::ProgramaEscritorio() = (pasta / "sem-escritorio").string();
    runner->ClearRecord();
    ui::Application->UserClick(tela->B_Imprime);
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Não há conversor instalado para imprimir documentos do editor de texto.\r\n"
                                       "Instale o LibreOffice (pacote libreoffice-writer-nogui) ou informe o conversor "
                                       "de impressão (CONVERSOR_IMPRESSAO_DOCUMENTO) na configuração do sistema."});
    EXPECT_EQ(fila->Trabalhos().size(), 3u);
}

// A binary .doc model, through the office suite installed on the machine:
// made a DOCX, merged per record and printed as PDF; a damaged one is
// refused with the reason.
TEST_F(ModelosDocumento, ABinaryDocModelIsMergedAndPrintedThroughTheOfficeSuite) {
    korva::modelo::ProgramaEscritorio() = "soffice";
    if (korva::modelo::EscritorioInstalado().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    Executa("UPDATE KORVA.MODELO_DOCUMENTO SET NOME_ARQUIVO = 'declaracao.doc', MODELO = HEXTORAW('" +
            Hex(Modelo("declaracao.doc")) + "') WHERE ID_MODELO_DOCUMENTO = 2");
    Abre();
    Codigo("2");
    runner->AnswerPrint(true);
    ui::Application->UserClick(tela->B_Imprime);
    ASSERT_EQ(fila->Trabalhos(),
              (std::vector<std::string>{"0-declaracao0.pdf", "1-declaracao1.pdf", "2-declaracao2.pdf"}))
        << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_EQ(UltimaMensagem(), ".:: Aviso ::. Processo Concluído!");
    const report::ProcessResult texto =
        report::RunProgram({"pdftotext", (pasta / "cups" / "jobs" / "1-declaracao1.pdf").string(), "-"});
    ASSERT_EQ(texto.exitCode, 0) << texto.err;
    EXPECT_NE(texto.out.find("Placa: BCD4E21 - UF SC"), std::string::npos) << texto.out;
    EXPECT_NE(texto.out.find("15"), std::string::npos) << texto.out;
    EXPECT_EQ(texto.out.find("<<SEQ"), std::string::npos) << texto.out;

    // A .doc stored under a .docx name, a model without queries: the file as it is, made a DOCX.
    NovoModelo(6, "'D'", "antigo.docx", Modelo("declaracao.doc"));
    runner->ClearRecord();
    Codigo("6");
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(Copias(), std::vector<std::string>{"antigo0.docx"}) << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_NE(XmlDocx(tela->DocumentosGerados[0]).find("RECEBIMENTO"), std::string::npos);

    // The stand-in .doc header with nothing behind it.
    runner->ClearRecord();
    Codigo("3");
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"O LibreOffice não conseguiu converter o documento \"contrato.doc\". "
                                        "Verifique se o arquivo do modelo está íntegro.",
                                        "Processo Concluído!"}));
}

TEST_F(ModelosDocumento, PrintingGoesThroughTheConfiguredConverterAndStopsOnAStuckQueue) {
    const std::string conversor = fila->Conversor().string() + " {arquivo}";
    if (Valor("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA") == "0")
        Executa("INSERT INTO KORVA.CONFIG_KORVA (CONVERSOR_IMPRESSAO_DOCUMENTO) VALUES ('" + conversor + "')");
    else
        Executa("UPDATE KORVA.CONFIG_KORVA SET CONVERSOR_IMPRESSAO_DOCUMENTO = '" + conversor + "'");
    Abre();
    Codigo("2");
    rtl::TestClock relogio;
    rtl::ScopedClock usa(relogio);
    runner->AnswerPrint(true);
    ui::Application->UserClick(tela->B_Imprime);
    EXPECT_EQ(fila->Trabalhos(),
              (std::vector<std::string>{"0-declaracao0.pdf", "1-declaracao1.pdf", "2-declaracao2.pdf"}));

    // A printer that never empties its queue: the wait ends after 120 s and says so.
    fila->Trava();
    runner->ClearRecord();
    runner->AnswerPrint(true);
    const int64_t inicio = relogio.MonotonicMs();
    ui::Application->UserClick(tela->B_Imprime);
    EXPECT_EQ(fila->Trabalhos().size(), 4u);
    EXPECT_GE(relogio.MonotonicMs() - inicio, korva::TF_ImprimeDocumento::kEsperaFilaMs);
    EXPECT_LT(relogio.MonotonicMs() - inicio, korva::TF_ImprimeDocumento::kEsperaFilaMs + 2000);
    EXPECT_EQ(UltimaMensagem(),
              ".:: Advertência ::. A fila da impressora não esvaziou em 120 segundos. Foram enviados 1 de 3 "
              "documentos; verifique a impressora e imprima os restantes.");
}

TEST_F(ModelosDocumento, SeveralMasterQueriesMergeIntoOneDocumentList) {
    Consulta(7, 2, "Outras",
             "SELECT 99 SEQUENCIAL_ROMANEIO, NULL DATA_ROMANEIO FROM DUAL WHERE :TRANSPORTADORA = 72");
    Abre();
    Codigo("2");
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(Copias().size(), 4u);
    const std::string xml = XmlDocx(tela->DocumentosGerados[3]);
    EXPECT_NE(xml.find("<w:t>99</w:t>"), std::string::npos) << xml;
    // A null date is empty; fields the query lacks stay as placeholders.
    EXPECT_NE(xml.find("<w:t> de </w:t></w:r><w:r><w:t></w:t></w:r><w:r><w:t>.</w:t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("&lt;&lt;placa_veiculo&gt;&gt;"), std::string::npos) << xml;
}

TEST_F(ModelosDocumento, FilesThatNoWordProcessorTakesAndStoredCommandsAreRefused) {
    // A binary .doc without the office suite to convert it.
    korva::modelo::ProgramaEscritorio() = (pasta / "sem-escritorio").string();
    Abre();
    Codigo("3");
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Não existe nenhum Software necessário para visualizar o documento!\r"
                                       "Verifique a instalação do Microsoft Office ou OpenOffice"});
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);

    // Stored SQL that is not one query never runs, whatever its disguise.
    const char* comandos[] = {
        "DELETE FROM KORVA_VEN.ROMANEIO",
        "SELECT 1 FROM DUAL; DELETE FROM KORVA_VEN.ROMANEIO",
        "/* SELECT */ UPDATE KORVA_VEN.ROMANEIO SET UF_PLACA = NULL",
        "SELECT * FROM KORVA_VEN.ROMANEIO FOR UPDATE",
        "BEGIN DELETE FROM KORVA_VEN.ROMANEIO; END;",
    };
    Codigo("4");
    for (const char* sql : comandos) {
        std::string q = sql;
        for (size_t p = q.find('\''); p != std::string::npos; p = q.find('\'', p + 2)) q.insert(p, "'");
        Executa("UPDATE KORVA.MODELO_DOCUMENTO_QUERY SET COMANDO_SQL = '" + q + "' WHERE ID_MODELO_DOCUMENTO_QUERY = 6");
        runner->ClearRecord();
        ui::Application->UserClick(tela->B_Visualiza);
        ASSERT_FALSE(runner->Messages().empty()) << sql;
        EXPECT_EQ(runner->Messages()[0].Text,
                  "O comando SQL \"Apaga\" do modelo não é uma consulta (SELECT) e não será executado.\r\n"
                  "Verifique o cadastro de modelos!")
            << sql;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE UF_PLACA IS NOT NULL"), "3") << sql;
    }
}

TEST_F(ModelosDocumento, StoredFileNameNeverLeavesTheTemporaryFolder) {
    Executa("UPDATE KORVA.MODELO_DOCUMENTO SET NOME_ARQUIVO = '..\\..\\..\\etc\\decl.docx' WHERE ID_MODELO_DOCUMENTO = 2");
    Abre();
    Codigo("2");
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(Copias().size(), 3u);
    EXPECT_EQ(tela->DocumentosGerados[0], rtl::TempFolder() + "decl0.docx");
    EXPECT_TRUE(fs::exists(rtl::TempFolder() + "decl.docx"));
}

TEST_F(ModelosDocumento, TypedValueDescriptionIsLookedUpWithTheValueBound) {
    Abre();
    Codigo("2");
    auto* e = Controle<ui::Edit>("TRANSPORTADORA");
    auto* d = Controle<ui::Label>("lblPsqTRANSPORTADORA");
    ui::Application->UserFocus(e);
    ui::Application->UserFocus(Controle<ui::Control>("OBSERVACAO"));
    EXPECT_EQ(d->Caption(), "TRANSPORTES RODOSUL LTDA");
    e->Text = "0' OR '1'='1";
    ui::Application->UserFocus(e);
    ui::Application->UserFocus(Controle<ui::Control>("OBSERVACAO"));
    EXPECT_EQ(d->Caption(), "");
    e->Text = "";
    ui::Application->UserFocus(e);
    ui::Application->UserFocus(Controle<ui::Control>("OBSERVACAO"));
    EXPECT_EQ(d->Caption(), "");
}
