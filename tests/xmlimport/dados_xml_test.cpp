// "Dados XML" as a clerk has it: the register's instance prepared for the
// company, the access key typed, the document fetched from a loopback
// e-document manager over HTTPS (or read from CT-e files), routed by its
// layout version and checked against the company before the mapping screen
// (a screen of the test's own, registered as the import's folder registers
// its screen) is shown and freed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/xml/xml.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "tests/invoice/commands_apoio.h"
#include "xmlimport/U_Dados_XML_Novo.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;

const std::string kEmitente = "45987321000106";
const std::string kEmpresa = "11222333000181";  // company 1, stored as "11.222.333/0001-81"
const std::string kChave = "42261145987321000106550010000012341000000010";

std::string NFe(const std::string& versao, const std::string& destinatario = kEmpresa) {
    return std::string("<nfeProc versao=\"") + versao + "\" xmlns=\"" + xml::kNFeNamespace + "\"><NFe><infNFe Id=\"NFe" +
           kChave + "\" versao=\"" + versao + "\"><emit><CNPJ>" + kEmitente + "</CNPJ></emit><dest><CNPJ>" +
           destinatario + "</CNPJ></dest></infNFe></NFe></nfeProc>";
}

std::string CTe(const std::string& versao) {
    return std::string("<cteProc versao=\"") + versao + "\" xmlns=\"" + xml::kCTeNamespace + "\"><CTe><infCte Id=\"CTe" +
           kChave + "\" versao=\"" + versao + "\"><emit><CNPJ>" + kEmitente + "</CNPJ></emit></infCte></CTe></cteProc>";
}

struct Visto {
    int criadas = 0, liberadas = 0, mostradas = 0;
    std::string texto, especie, chave, uf;
    double empresa = 0, fornecedor = 0;
};
Visto* gVisto = nullptr;

// The current layouts' mapping screen: reads issuer and recipient as its
// ExecutaWS does.
class TelaAtual : public ui::Form, public korva::TelaImportacaoXml {
public:
    explicit TelaAtual(ui::Component* owner) : ui::Form(owner) {
        Name = "F_Nota_Entrada_DE_PARA_Produtos_V3_Novo";
        ++gVisto->criadas;
    }
    ~TelaAtual() override { ++gVisto->liberadas; }
    const char* ClassName() const override { return "TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo"; }
    ui::Form& Formulario() override { return *this; }
    void CarregaXML(const std::string& t) override { gVisto->texto = t; }
    void ExecutaWS(const std::string& especie) override {
        gVisto->especie = especie;
        xml::Document d = xml::Document::Parse(gVisto->texto);
        const char* ns = especie == "NFE" ? xml::kNFeNamespace : xml::kCTeNamespace;
        CNPJEmitente = d.Value("//x:emit/x:CNPJ", {{"x", ns}});
        CNPJDestinatario = d.Value("//x:dest/x:CNPJ", {{"x", ns}});
    }
    void HabilitaDesabilitaImpostoEntradaAutomatico() override {}
    void CarregaDadosNotaFiscal() override {}
    void DefineDatas(rtl::TDateTime, rtl::TDateTime) override {}
    void DefineCategoria(const std::string&) override {}
    void edt_CategoriaEntradaExit(ui::Component*) override {}
    void B_GravaClick(ui::Component*) override {}
};

class DadosXml : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        gVisto = &visto;
        telaAntes = korva::RegistraTelaImportacaoXml([](ui::Component* owner) { return new TelaAtual(owner); });
        peer.Start();
        korva::CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        korva::ArquivoPreferenciasUsuario() = (pasta / "preferencias.ini").string();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = '127.0.0.1', XML_PORTA = :porta, XML_GRUPO = 'GRP',"
                " XML_USUARIO = 'integra', XML_SENHA = 's3nh@', EDOC_DELIMITADOR = ';',"
                " IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 1",
                {{"porta", rtl::Variant(peer.Port())}});
        // The issuer is this test's own supplier: the demo's entity of that CNPJ steps aside.
        Executa("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE CPF_CNPJ = :cnpj", {{"cnpj", rtl::Variant(kEmitente)}});
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
                " VALUES (9901, 9901, 1, 'LATICINIOS EMITENTE', 'J', :cnpj, 'SC')",
                {{"cnpj", rtl::Variant(kEmitente)}});
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL)"
                " VALUES (9901, 9901, :cnpj, 'LATICINIOS EMITENTE')",
                {{"cnpj", rtl::Variant(kEmitente)}});
        ASSERT_NE(Abre(), nullptr);
        dialogo = dynamic_cast<korva::TF_Dados_XML_Novo*>(registro->F_Dados_XML_Novo);
        ASSERT_NE(dialogo, nullptr);
    }
    void TearDown() override {
        RegistroTeste::TearDown();
        korva::RegistraTelaImportacaoXml(std::move(telaAntes));
        korva::CaBundleManagerEDoc().clear();
        peer.Stop();
        unsetenv("KORVA_EDOC_PERMITE_HTTP");
        unsetenv("KORVA_XML_MODO_DESENVOLVEDOR");
        gVisto = nullptr;
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // Opens the dialog for company 1; `usa` acts in it; then it is closed.
    void NoDialogo(const std::function<void(korva::TF_Dados_XML_Novo&)>& usa) {
        runner->OnForm("TF_Dados_XML_Novo", [&](ui::Form& f) {
            usa(static_cast<korva::TF_Dados_XML_Novo&>(f));
            ui::Application->UserClick(f.Find<ui::Control>("B_Sair"));
        });
        dialogo->ImportaXML(nullptr, rtl::Variant(1));
    }

    void Importa(korva::TF_Dados_XML_Novo& d, const std::string& chave) {
        d.edt_ChaveAcesso->SetFocus();
        ui::Application->UserType(d.edt_ChaveAcesso, chave);
        ui::Application->UserClick(d.B_Importa);
    }

    void MostraTela() {
        runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&](ui::Form& f) {
            ++visto.mostradas;
            auto& t = dynamic_cast<korva::TelaImportacaoXml&>(f);
            visto.empresa = t.CodigoEmpresa;
            visto.fornecedor = t.codigo_fornecedor;
            visto.chave = t.nChaveAcesso;
            visto.uf = t.UfEmpresa;
            f.Close();
        });
    }

    peers::LoopbackPeer peer{
        peers::TlsOptions{peers::SharedPki().ServerCert.string(), peers::SharedPki().ServerKey.string(), ""}};
    fs::path pasta = fs::temp_directory_path() / ("korva-dadosxml-" + std::to_string(::getpid()));
    Visto visto;
    korva::CriaTelaImportacaoXml telaAntes;  // the build's own, put back after the test
    korva::TF_Dados_XML_Novo* dialogo = nullptr;
};

TEST_F(DadosXml, TheManagersDocumentOpensTheCurrentMappingScreenWithTheCompanyAndSupplier) {
    peer.Enqueue({200, NFe("4.00"), "text/xml"});
    MostraTela();
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        EXPECT_EQ(d.ServerURL, peer.BaseUrl());  // no scheme configured: https
        EXPECT_EQ(d.lblComando->Caption(), "Chave de Acesso");
        EXPECT_FALSE(d.vAtivaModoDesenvolvedor);
        Importa(d, kChave);
    });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    ASSERT_EQ(peer.RequestCount(), 1u);
    peers::RecordedRequest r = peer.LastRequest();
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Path, "/ManagerAPIWeb/nfe/xml");
    EXPECT_EQ(r.QueryValue("ChaveNota"), kChave);
    EXPECT_EQ(r.QueryValue("encode"), "true");
    EXPECT_EQ(r.QueryValue("grupo"), "GRP");
    EXPECT_EQ(r.QueryValue("cnpj"), kEmpresa);
    EXPECT_EQ(r.Header("encode"), "true");
    EXPECT_EQ(r.Header("cnpj"), kEmpresa);
    EXPECT_EQ(r.Header("grupo"), "GRP");
    EXPECT_EQ(r.Header("Authorization"), "Basic aW50ZWdyYTpzM25oQA==");  // integra:s3nh@
    EXPECT_EQ(visto.mostradas, 1);
    EXPECT_EQ(visto.especie, "NFE");
    EXPECT_EQ(visto.empresa, 1);
    EXPECT_EQ(visto.fornecedor, 9901);
    EXPECT_EQ(visto.chave, kChave);
    EXPECT_EQ(visto.uf, "SC");
    EXPECT_EQ(visto.liberadas, visto.criadas);
}

TEST_F(DadosXml, AnNfe310OpensTheSecondGenerationsScreenThroughTheSameInterface) {
    peer.Enqueue({200, NFe("3.10"), "text/xml"});
    std::string visto310;
    runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo", [&](ui::Form& f) {
        auto& t = dynamic_cast<korva::TF_Mapeamento_XML_Anterior&>(f);
        visto310 = f.Caption() + "|" + rtl::FormatFloat("0", t.CodigoEmpresa) + "|" + t.UfEmpresa + "|" + t.nEspecie +
                   "|" + t.nChaveAcesso + "|" + rtl::FormatFloat("0", t.codigo_fornecedor) + "|" +
                   t.L_Remetente->Caption() + "|" + t.ChaveAcessoNFe;
        f.Close();
    });
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) { Importa(d, kChave); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // Its show found the issuer the dialog had found, and read the header.
    EXPECT_EQ(visto310, "Importação de XML CTe 2.00 e NFe 3.10|1|SC|NFE|" + kChave + "|9901|LATICINIOS EMITENTE|NFe" +
                            kChave);
    EXPECT_EQ(visto.criadas, 0);
}

TEST_F(DadosXml, VersionsRouteOrAreRefused) {
    // The earlier layouts' screens left out of the build, as an installation without them has it.
    struct SemTelasAnteriores {
        korva::CriaTelaImportacaoXml primeiro =
            korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Primeiro, {});
        korva::CriaTelaImportacaoXml intermediario =
            korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, {});
        ~SemTelasAnteriores() {
            korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Primeiro, primeiro);
            korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, intermediario);
        }
    } semTelas;
    struct Caso {
        std::string texto;
        int mostradas;
        std::string falha;
    };
    const std::string ambas = NFe("3.10") + "<!-- versao=\"4.00\" -->";
    const Caso casos[] = {
        {ambas, 1, ""},
        {NFe("1.10"), 0, "Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!"},
        {NFe("3.10"), 0, "A tela de importação do layout 3.10 não está disponível nesta instalação."},
        {NFe("2.00"), 0, "A tela de importação do layout 2.00 não está disponível nesta instalação."},
    };
    for (const Caso& c : casos) {
        falhas.clear();
        visto = Visto{};
        peer.Enqueue({200, c.texto, "text/xml"});
        if (c.mostradas) MostraTela();
        NoDialogo([&](korva::TF_Dados_XML_Novo& d) { Importa(d, kChave); });
        EXPECT_EQ(visto.mostradas, c.mostradas) << c.texto;
        EXPECT_EQ(falhas, c.falha.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.falha});
        EXPECT_EQ(visto.liberadas, visto.criadas);
    }
}

TEST_F(DadosXml, ManagerErrorsAndTheForeignRecipientOnlyInProduction) {
    peer.Enqueue({200, "A;B;C EXCEPTION x", "text/plain"});
    peer.Enqueue({200, "|EXCEPTION sem delimitador|", "text/plain"});
    peer.Enqueue({200, NFe("4.00", "99888777000166"), "text/xml"});
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        for (int i = 0; i < 3; ++i) Importa(d, kChave);
    });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    const auto& m = runner->Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Caption, "Erro ao importar XML");
    EXPECT_EQ(m[0].Text, "C EXCEPTION x");
    EXPECT_EQ(m[1].Text, "EXCEPTION sem delimitador");
    EXPECT_EQ(m[2].Caption, "Erro");
    EXPECT_EQ(m[2].Text, "CNPJ do Destinatário da Nota não confere com a Empresa selecionada.");
    EXPECT_EQ(visto.criadas, 1);
    EXPECT_EQ(visto.liberadas, 1);

    // In homologation the same document goes through.
    Executa("UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2");
    runner->ClearRecord();
    peer.Enqueue({200, NFe("4.00", "99888777000166"), "text/xml"});
    MostraTela();
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) { Importa(d, kChave); });
    EXPECT_EQ(visto.mostradas, 1);
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(DadosXml, TheNotFoundReplyWarnsWithTheStepsAndAnExistingInvoiceOrUnknownSupplierStop) {
    peer.Enqueue({200, "1;2;EspdManNFeHandleNotFoundException", "text/plain"});
    peer.Enqueue({200, NFe("4.00"), "text/xml"});
    NotaTeste n = Nota(9501, 4321);
    n.chave = kChave;
    n.entrada = "10/11/2026";
    NovaNota(n);
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        Importa(d, kChave);
        Importa(d, kChave);
    });
    const auto& m = runner->Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Kind, ui::MsgDlgType::mtWarning);
    EXPECT_EQ(m[0].Text.rfind("Nota Fiscal não encontrada! \r\nPor favor, verifique estes passos:\r\n\r\n1)", 0), 0u);
    EXPECT_EQ(m[1].Caption, "Erro ao importar XML");
    EXPECT_EQ(m[1].Text, m[0].Text);
    EXPECT_EQ(m[2].Text,
              "Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: 4321\r"
              "Data de Entrada: 10/11/2026");

    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9901");
    runner->ClearRecord();
    peer.Enqueue({200, NFe("4.00"), "text/xml"});
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) { Importa(d, kChave); });
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Caption, "Importação XML");
    EXPECT_EQ(runner->Messages()[0].Text, "Fornecedor não cadastrado");
    EXPECT_EQ(visto.mostradas, 0);
    EXPECT_EQ(visto.liberadas, visto.criadas);
}

TEST_F(DadosXml, SettingsGapsInOrderAndTheHostsScheme) {
    const char* colunas[] = {"XML_HOST", "XML_PORTA", "XML_GRUPO", "XML_USUARIO", "XML_SENHA", "EDOC_DELIMITADOR"};
    const char* mensagens[] = {"Atenção! Host não configurado!",    "Atenção! Porta não configurada!",
                               "Atenção! Grupo não configurado!",   "Atenção! Usuario não configurado!",
                               "Atenção! Senha não configurada!",   "Atenção! Delimitador não configurado!"};
    // Emptied from the last to the first, each gap is the first one the check meets.
    for (int i = 5; i >= 0; --i) {
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET ") + colunas[i] + " = NULL");
        try {
            dialogo->ImportaXML(nullptr, rtl::Variant(1));
            ADD_FAILURE() << colunas[i];
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, mensagens[i]);
        }
    }
    Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_PORTA = 8443, XML_GRUPO = 'G', XML_USUARIO = 'u', XML_SENHA = 'p',"
            " EDOC_DELIMITADOR = ';'");
    struct Caso {
        const char* host;
        bool permite;
        std::string url;  // empty: refused
    };
    const Caso casos[] = {
        {"edoc.empresa.com.br", false, "https://edoc.empresa.com.br:8443"},
        {"https://edoc.empresa.com.br", false, "https://edoc.empresa.com.br:8443"},
        {"http://edoc.empresa.com.br", false, ""},
        {"http://edoc.empresa.com.br", true, "http://edoc.empresa.com.br:8443"},
    };
    for (const Caso& c : casos) {
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = :h", {{"h", rtl::Variant(c.host)}});
        if (c.permite) setenv("KORVA_EDOC_PERMITE_HTTP", "1", 1);
        if (c.url.empty()) {
            EXPECT_THROW(dialogo->ImportaXML(nullptr, rtl::Variant(1)), rtl::Exception) << c.host;
        } else {
            std::string url;
            NoDialogo([&](korva::TF_Dados_XML_Novo& d) { url = d.ServerURL; });
            EXPECT_EQ(url, c.url);
        }
        unsetenv("KORVA_EDOC_PERMITE_HTTP");
    }
}

TEST_F(DadosXml, KeysAreCheckedBeforeAnythingIsAskedAndDeveloperModeNeedsTheInstallation) {
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        ui::Application->UserClick(d.B_Importa);
        Importa(d, std::string(kChave).substr(0, 43));
        d.edt_ChaveAcesso->Text = "";
        Importa(d, kChave.substr(0, 20) + "&x=" + kChave.substr(0, 21));
        ui::Application->UserKey('M', ui::ssCtrl | ui::ssShift);
        EXPECT_FALSE(d.vAtivaModoDesenvolvedor);
        EXPECT_EQ(d.Caption(), "Dados XML");
    });
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"É necessário informar uma chave de acesso! Por favor Verifique!",
                                        "Informe uma chave válida! Por favor Verifique!",
                                        "Informe uma chave válida! Por favor Verifique!"}));
    EXPECT_EQ(peer.RequestCount(), 0u);

    setenv("KORVA_XML_MODO_DESENVOLVEDOR", "1", 1);
    runner->ClearRecord();
    fs::create_directories(pasta);
    rtl::WriteFileBytes((pasta / "nota.xml").string(), NFe("4.00"));
    MostraTela();
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        EXPECT_TRUE(d.vAtivaModoDesenvolvedor);
        ui::Application->UserKey('M', ui::ssCtrl | ui::ssShift);
        EXPECT_EQ(d.Caption(), "Dados XML");
        ui::Application->UserKey('M', ui::ssCtrl | ui::ssShift);
        EXPECT_EQ(d.Caption(), "Dados XML - Modo Desenvolvedor Ativado");
        d.edt_ChaveAcesso->Text = (pasta / "nota").string();
        ui::Application->UserClick(d.B_Importa);
    });
    EXPECT_EQ(visto.mostradas, 1);
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(DadosXml, ACteFolderImportTakesTheLastMatchingFileAndLeavesItForTheSave) {
    const fs::path origem = pasta / "entrada", backup = pasta / "lidos";
    fs::create_directories(origem);
    rtl::WriteFileBytes((origem / ("a_" + kChave + ".xml")).string(), CTe("4.00") + "<!--a-->");
    rtl::WriteFileBytes((origem / ("b_" + kChave + ".xml")).string(), CTe("4.00") + "<!--b-->");
    rtl::WriteFileBytes((origem / "outro.xml").string(), CTe("4.00"));
    MostraTela();
    NoDialogo([&](korva::TF_Dados_XML_Novo& d) {
        ui::Application->UserAct(d.RGPTIPO, [&] { d.RGPTIPO->ClickItem(1); });
        EXPECT_EQ(d.lblComando->Caption(), "Arquivo XML");
        EXPECT_TRUE(d.b_arquivo->Visible());
        ui::Application->UserAct(d.RGTipoImportacao, [&] { d.RGTipoImportacao->ClickItem(1); });
        EXPECT_EQ(d.lblComando->Caption(), "Caminho");
        EXPECT_TRUE(d.edtCaminhoBackup->Visible());
        EXPECT_FALSE(d.b_arquivo->Visible());
        // A folder is no key: longer than 44 characters.
        d.edt_ChaveAcesso->SetFocus();
        ui::Application->UserType(d.edt_ChaveAcesso, origem.string());
        EXPECT_EQ(d.edt_ChaveAcesso->Text(), origem.string());
        d.edtCaminhoBackup->SetFocus();
        ui::Application->UserType(d.edtCaminhoBackup, backup.string());
        d.edtChaveAcesso->SetFocus();
        ui::Application->UserType(d.edtChaveAcesso, kChave.substr(0, 43));
        ui::Application->UserClick(d.B_Importa);
        d.edtChaveAcesso->Text = kChave;
        ui::Application->UserClick(d.B_Importa);
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Informe uma chave válida! Por favor Verifique!"});
    EXPECT_EQ(visto.mostradas, 1);
    EXPECT_EQ(visto.especie, "CTE");
    EXPECT_NE(visto.texto.find("<!--b-->"), std::string::npos);
    EXPECT_EQ(visto.chave, kChave);
    // The folders typed are remembered for the next time.
    EXPECT_EQ(rtl::TIniFile(korva::ArquivoPreferenciasUsuario()).ReadString("NotaEntradaImportacaoXML", "caminho", ""),
              origem.string());

    // Only the save of the invoice moves the file (the earlier layouts' screen): nothing is moved yet.
    ASSERT_EQ(korva::F_Dados_XML_Novo, dialogo);
    EXPECT_EQ(dialogo->ArquivoChaveAcesso, "b_" + kChave + ".xml");
    EXPECT_TRUE(fs::exists(origem / ("b_" + kChave + ".xml")));
    EXPECT_FALSE(fs::exists(backup / ("b_" + kChave + ".xml")));
}

}  // namespace
}  // namespace comandos_teste
