// The e-document engine factory and the fiscal-document components of a
// company or a carrier, on the embedded store: the choice by MENSAGEIRO,
// the settings files of the configuration folder, the company's and the
// carrier's identity and certificate, the carrier's missing items, and the
// engines' life with the application object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/fiscal/fiscal.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "host/sandbox/pki.h"
#include "support/loja.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

const char* kSufixo = " no Cadastro de Entidades - Transportadora - Aba Documentos Eletrônicos - Configurações";

class Fabrica : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        std::string modelo = (fs::temp_directory_path() / "korva-edoc-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        definePastaConfiguracaoEdoc(pasta.string());

        const peers::TestPki& pki = peers::SharedPki();
        Exec("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SC', 'SANTA CATARINA', '-03:00')");
        Exec("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('AM', 'AMAZONAS', '-04:00')");
        Exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
             "VALUES (1, 'Alfa Ltda', '11.222.333/0001-81', 'SC')");
        Exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
             "VALUES (2, 'Beta SA', '44.555.666/0001-99', 'AM')");
        Exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
             "VALUES (3, 'Gama Sem Parametros', '77.888.999/0001-00', 'SC')");
        Exec("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO, "
             "ARQUIVO_LOGO, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, 'N', '" +
             pki.ClientP12.string() + "', '" + pki.P12Password + "', '/opt/korva/logo_empresa.bmp', 2)");
        Exec("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO) VALUES (2, 'M')");
        Exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF, "
             "CAMINHO_CERTIFICADO, SENHA_CERTIFICADO, CAMINHO_INI_CTE, CAMINHO_INI_MDFE) VALUES (7, "
             "'Transportes Rápidos', '55.666.777/0001-88', 'AM', '/srv/transp/cert.pfx', 'senha-transp-3310', '" +
             (pasta / "cte_transp.ini").string() + "', '" + (pasta / "mdfe_transp.ini").string() + "')");
    }
    void TearDown() override {
        // The engines stay with the application object: free them between tests.
        std::vector<ui::Component*> engines;
        for (ui::Component* c : ui::Application->ComponentList())
            if (dynamic_cast<TF_eDoc*>(c) || dynamic_cast<TF_eDoc_Nativo*>(c)) engines.push_back(c);
        for (ui::Component* c : engines) c->Free();
        definePastaConfiguracaoEdoc("");
        limpaParametrosEdoc();
        database.reset();
        conn.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    std::string Ini(const std::string& nome, const std::string& conteudo) {
        const fs::path p = pasta / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p.string();
    }
    // The three settings files of the company, each with its own templates
    // folder, a state the company's overrides and a logo the company's replaces.
    void ArquivosEmpresa() {
        Ini("nfeConfig.ini", "[NFe]\r\nUF=PR\r\nDiretorioTemplates=/tpl/nfe\r\n[DANFE]\r\nLogotipoEmitente=/ini.bmp\r\n");
        Ini("cteConfig.ini", "[CTe]\r\nUF=PR\r\nDiretorioTemplates=/tpl/cte\r\n[DACTE]\r\nLogotipoEmitente=/ini.bmp\r\n");
        Ini("mdfeConfig.ini",
            "[MDFe]\r\nUF=PR\r\nDiretorioTemplates=/tpl/mdfe\r\n[DAMDFE]\r\nLogotipoEmitente=/ini.bmp\r\n");
        Ini("nfceConfig.ini",
            "[NFCe]\r\nUF=PR\r\nDiretorioTemplates=/tpl/nfce\r\n[DANFCE]\r\nLogotipoEmitente=/ini.bmp\r\n");
    }
    std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(sem erro)";
    }
    int Engines(const char* classe) {
        int n = 0;
        for (ui::Component* c : ui::Application->ComponentList())
            if (std::string(c->ClassName()) == classe) ++n;
        return n;
    }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    fs::path pasta;
};

// What the company's configuration leaves on a component.
void EsperaConfiguradoEmpresa(const fiscal::TspdComponenteFiscal& c, const std::string& ini,
                              const std::string& templates, const std::string& logo) {
    const peers::TestPki& pki = peers::SharedPki();
    EXPECT_FALSE(c.AtualizarArquivoServidores());
    EXPECT_EQ(c.ArquivoConfiguracao(), ini);
    EXPECT_EQ(c.DiretorioTemplates(), templates);
    EXPECT_EQ(c.CNPJ(), "11222333000181");
    EXPECT_EQ(c.UF(), "SC");
    EXPECT_EQ(c.CaminhoCertificado(), pki.ClientP12.string());
    EXPECT_EQ(c.SenhaCertificado.Texto(), pki.P12Password);
    EXPECT_EQ(const_cast<fiscal::TspdComponenteFiscal&>(c).Impressao().LogotipoEmitente, logo);
    // The password set is the certificate's own.
    EXPECT_EQ(c.CarregarCertificado().Titular, "Korva Test Client");
}

void EsperaSemConfiguracao(const fiscal::TspdComponenteFiscal& c) {
    EXPECT_TRUE(c.AtualizarArquivoServidores());
    EXPECT_EQ(c.ArquivoConfiguracao(), "");
    EXPECT_EQ(c.CNPJ(), "");
    EXPECT_EQ(c.UF(), "");
    EXPECT_EQ(c.CaminhoCertificado(), "");
    EXPECT_TRUE(c.SenhaCertificado.Vazio());
}

}  // namespace

TEST_F(Fabrica, MensageiroMGivesTheManagerEngineAndAnythingElseTheInProcessOne) {
    ArquivosEmpresa();
    struct Caso {
        const char* mensageiro;
        bool gerenciador;
    } casos[] = {{"M", true}, {"m", false}, {"", false}, {"N", false}, {" M", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("[") + c.mensageiro + "]");
        Exec(std::string("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = '") + c.mensageiro +
             "' WHERE CODIGO_EMPRESA = 1");
        F_eDoc = nullptr;
        F_eDoc_Nativo = nullptr;
        IImplementsEdoc* engine = obterImplementacaoEdoc(0, 1);
        ASSERT_NE(engine, nullptr);
        ui::Form* form = nullptr;
        if (c.gerenciador) {
            ASSERT_NE(F_eDoc, nullptr);
            EXPECT_EQ(engine, static_cast<IImplementsEdoc*>(F_eDoc));
            EXPECT_EQ(F_eDoc_Nativo, nullptr);
            form = F_eDoc;
        } else {
            ASSERT_NE(F_eDoc_Nativo, nullptr);
            EXPECT_EQ(engine, static_cast<IImplementsEdoc*>(F_eDoc_Nativo));
            EXPECT_EQ(F_eDoc, nullptr);
            form = F_eDoc_Nativo;
            // Its three components carry the settings files and the company.
            EsperaConfiguradoEmpresa(*F_eDoc_Nativo->spdNFe, (pasta / "nfeConfig.ini").string(), "/tpl/nfe",
                                     "/opt/korva/logo_empresa.bmp");
            EXPECT_EQ(F_eDoc_Nativo->spdCTe->DiretorioTemplates(), "/tpl/cte");
            EXPECT_EQ(F_eDoc_Nativo->spdCTe->CNPJ(), "11222333000181");
            EXPECT_EQ(F_eDoc_Nativo->spdMDFe->DiretorioTemplates(), "/tpl/mdfe");
            EXPECT_EQ(F_eDoc_Nativo->spdMDFe->CNPJ(), "11222333000181");
        }
        EXPECT_EQ(form->Owner(), ui::Application);
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(parametrosEdoc().MENSAGEIRO, c.mensageiro);
    }
}

TEST_F(Fabrica, BothEnginesOfferTheirDocumentTabsAndOnEmptyKeysOnlyWarn) {
    Exec("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M' WHERE CODIGO_EMPRESA = 1");
    IImplementsEdoc* gerenciador = obterImplementacaoEdoc(0, 1);
    Exec("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
    IImplementsEdoc* nativo = obterImplementacaoEdoc(0, 1);
    // Both screens offer their NF-e, NFS-e, MDF-e, CT-e and trip work (their
    // own tests); on keys without documents the entries only warn.
    ui::HeadlessRunner runner;
    EXPECT_NO_THROW(gerenciador->gerenciarNFSe(10));
    EXPECT_NO_THROW(nativo->gerenciarNFSe(10));
    EXPECT_NO_THROW(nativo->gerenciarCTe());
    EXPECT_NO_THROW(nativo->gerenciarViagem());
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Nenhum documento eletrônico (Próprio) a ser gerenciado",
                                                               "Nenhum documento eletrônico (Próprio) a ser gerenciado",
                                                               "Nenhum documento eletrônico (Próprio) a ser gerenciado",
                                                               "Nenhum documento eletrônico a ser gerenciado"}));
}

TEST_F(Fabrica, TheInProcessEngineIsConfiguredFromTheSettingsFilesAndTheCompany) {
    ArquivosEmpresa();
    obterImplementacaoEdoc(0, 1);
    ASSERT_NE(F_eDoc_Nativo, nullptr);
    {
        SCOPED_TRACE("spdNFe");
        EsperaConfiguradoEmpresa(*F_eDoc_Nativo->spdNFe, (pasta / "nfeConfig.ini").string(), "/tpl/nfe",
                                 "/opt/korva/logo_empresa.bmp");
    }
    {
        SCOPED_TRACE("spdCTe");
        EsperaConfiguradoEmpresa(*F_eDoc_Nativo->spdCTe, (pasta / "cteConfig.ini").string(), "/tpl/cte",
                                 "/opt/korva/logo_empresa.bmp");
    }
    {
        SCOPED_TRACE("spdMDFe");
        EsperaConfiguradoEmpresa(*F_eDoc_Nativo->spdMDFe, (pasta / "mdfeConfig.ini").string(), "/tpl/mdfe",
                                 "/opt/korva/logo_empresa.bmp");
    }
    EXPECT_EQ(F_eDoc_Nativo->spdNFe->Owner(), F_eDoc_Nativo);
    EXPECT_EQ(parametrosEdoc().CNPJ, "11222333000181");
    EXPECT_EQ(parametrosEdoc().UF, "SC");
    EXPECT_EQ(parametrosEdoc().arquivo_logo, "/opt/korva/logo_empresa.bmp");
}

TEST_F(Fabrica, TheCertificatePasswordIsInNoPropertyOfTheEngine) {
    // What a renderer or a dump of the form can see: every property of the
    // form and of each component it owns.
    ArquivosEmpresa();
    obterImplementacaoEdoc(0, 1);
    const std::string senha = peers::SharedPki().P12Password;
    ASSERT_EQ(F_eDoc_Nativo->spdNFe->SenhaCertificado.Texto(), senha);
    std::vector<ui::Component*> componentes{F_eDoc_Nativo};
    for (size_t i = 0; i < componentes.size(); ++i)
        for (ui::Component* c : componentes[i]->ComponentList()) componentes.push_back(c);
    for (ui::Component* c : componentes)
        for (const ui::PropertyBase* p : c->Properties())
            EXPECT_EQ(p->Value().AsString().find(senha), std::string::npos) << c->Name() << "." << p->Name();
}

TEST_F(Fabrica, WithoutALogoTheSettingsFileKeepsItsOwn) {
    ArquivosEmpresa();
    Exec("UPDATE KORVA_NFE.PARAMETROS SET ARQUIVO_LOGO = NULL WHERE CODIGO_EMPRESA = 1");
    obterImplementacaoEdoc(0, 1);
    EXPECT_EQ(F_eDoc_Nativo->spdNFe->DanfeSettings.LogotipoEmitente, "/ini.bmp");
    EXPECT_EQ(F_eDoc_Nativo->spdCTe->DacteSettings.LogotipoEmitente, "/ini.bmp");
    EXPECT_EQ(F_eDoc_Nativo->spdMDFe->DamdfeSettings.LogotipoEmitente, "/ini.bmp");
}

TEST_F(Fabrica, WithoutSettingsFilesTheComponentsKeepTheirOwnSettings) {
    // Only the NF-e file: the other two stay as they were made.
    Ini("nfeConfig.ini", "[NFe]\r\nDiretorioTemplates=/tpl/nfe\r\n");
    obterImplementacaoEdoc(0, 1);
    EXPECT_EQ(F_eDoc_Nativo->spdNFe->CNPJ(), "11222333000181");
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdCTe);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdMDFe);
    EXPECT_EQ(F_eDoc_Nativo->spdCTe->DacteSettings.LogotipoEmitente, "");
}

TEST_F(Fabrica, ACompanyWithoutParametersGetsEmptyOnesAndUnconfiguredComponents) {
    carregaParametrosEdoc(1);
    EXPECT_EQ(parametrosEdoc().MENSAGEIRO, "N");
    obterImplementacaoEdoc(0, 3);
    const ParametrosEdoc& p = parametrosEdoc();
    EXPECT_EQ(p.MENSAGEIRO, "");
    EXPECT_EQ(p.CNPJ, "");
    EXPECT_EQ(p.UF, "");
    EXPECT_EQ(p.CaminhoCertificado, "");
    EXPECT_TRUE(p.SenhaCertificado.Vazio());
    EXPECT_EQ(p.arquivo_logo, "");
    ASSERT_NE(F_eDoc_Nativo, nullptr);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdNFe);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdCTe);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdMDFe);
}

TEST_F(Fabrica, ACarrierGivesItsOwnCteAndMdfeSettingsWithoutLogo) {
    ArquivosEmpresa();
    Ini("cte_transp.ini", "[CTe]\r\nDiretorioTemplates=/transp/cte\r\n[DACTE]\r\nLogotipoEmitente=/transp.bmp\r\n");
    Ini("mdfe_transp.ini", "[MDFe]\r\nDiretorioTemplates=/transp/mdfe\r\n");
    obterImplementacaoEdoc(7, 1);
    ASSERT_NE(F_eDoc_Nativo, nullptr);
    EXPECT_EQ(F_eDoc_Nativo->spdNFe->CNPJ(), "11222333000181");  // the NF-e one stays the company's
    struct Caso {
        fiscal::TspdComponenteFiscal* c;
        std::string ini, templates, logo;
    } casos[] = {
        {F_eDoc_Nativo->spdCTe, (pasta / "cte_transp.ini").string(), "/transp/cte", "/transp.bmp"},
        {F_eDoc_Nativo->spdMDFe, (pasta / "mdfe_transp.ini").string(), "/transp/mdfe", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.c->ClassName());
        EXPECT_FALSE(c.c->AtualizarArquivoServidores());
        EXPECT_EQ(c.c->ArquivoConfiguracao(), c.ini);
        EXPECT_EQ(c.c->DiretorioTemplates(), c.templates);
        EXPECT_EQ(c.c->CNPJ(), "55.666.777/0001-88");
        EXPECT_EQ(c.c->UF(), "AM");
        EXPECT_EQ(c.c->CaminhoCertificado(), "/srv/transp/cert.pfx");
        EXPECT_EQ(c.c->SenhaCertificado.Texto(), "senha-transp-3310");
        EXPECT_EQ(c.c->Impressao().LogotipoEmitente, c.logo);  // the file's, never the company's
    }
}

TEST_F(Fabrica, ACarrierWhoseSettingsFilesAreMissingLeavesTheComponentsAlone) {
    obterImplementacaoEdoc(7, 1);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdCTe);
    EsperaSemConfiguracao(*F_eDoc_Nativo->spdMDFe);
}

TEST_F(Fabrica, ACarrierMissingAnItemFailsWithTheFirstMissingOne) {
    const std::string certificado = std::string("Atenção! Caminho do Certificado não Informado") + kSufixo;
    const std::string senha = std::string("Atenção! Senha do Certificado não Informada") + kSufixo;
    const std::string iniCTe = std::string("Atenção! Caminho INI CT-e  não Informado") + kSufixo;
    const std::string iniMDFe = std::string("Atenção! Caminho INI MDF-e  não Informado") + kSufixo;
    struct Caso {
        const char* alteracao;
        std::string mensagem;
    } casos[] = {
        {"CAMINHO_CERTIFICADO = NULL", certificado},
        {"CAMINHO_CERTIFICADO = '   '", certificado},
        {"SENHA_CERTIFICADO = NULL, CAMINHO_INI_CTE = NULL", senha},
        {"SENHA_CERTIFICADO = '  '", senha},
        {"CAMINHO_INI_CTE = NULL, CAMINHO_INI_MDFE = NULL", iniCTe},
        // The MDF-e file is required for the CT-e component too.
        {"CAMINHO_INI_MDFE = ' '", iniMDFe},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alteracao);
        Exec(std::string("UPDATE KORVA_VEN.TRANSPORTADORA SET ") + c.alteracao +
             " WHERE SEQUENCIAL_TRANSPORTADORA = 7");
        EXPECT_EQ(Erro([] { criarComponenteCTe(1, 7)->Free(); }), c.mensagem);
        F_eDoc_Nativo = nullptr;
        EXPECT_EQ(Erro([] { obterImplementacaoEdoc(7, 1); }), c.mensagem);
        // The form made before the failure stays with the application.
        ASSERT_NE(F_eDoc_Nativo, nullptr);
        EXPECT_EQ(F_eDoc_Nativo->Owner(), ui::Application);
        Exec("UPDATE KORVA_VEN.TRANSPORTADORA SET CAMINHO_CERTIFICADO = '/srv/transp/cert.pfx', "
             "SENHA_CERTIFICADO = 'senha-transp-3310', CAMINHO_INI_CTE = '" +
             (pasta / "cte_transp.ini").string() + "', CAMINHO_INI_MDFE = '" + (pasta / "mdfe_transp.ini").string() +
             "' WHERE SEQUENCIAL_TRANSPORTADORA = 7");
    }
    // A carrier without a row fails on the first check.
    EXPECT_EQ(Erro([] { criarComponenteCTe(1, 99)->Free(); }), certificado);
    // The password is in no message.
    EXPECT_EQ(certificado.find("senha-transp-3310"), std::string::npos);
}

TEST_F(Fabrica, TwoFactoryCallsLeaveTwoEnginesAndTheGlobalNamesTheSecond) {
    IImplementsEdoc* primeiro = obterImplementacaoEdoc(0, 1);
    TF_eDoc_Nativo* formPrimeiro = F_eDoc_Nativo;
    IImplementsEdoc* segundo = obterImplementacaoEdoc(0, 1);
    EXPECT_NE(primeiro, segundo);
    EXPECT_NE(F_eDoc_Nativo, formPrimeiro);
    EXPECT_EQ(static_cast<IImplementsEdoc*>(F_eDoc_Nativo), segundo);
    EXPECT_EQ(Engines("TF_eDoc_Nativo"), 2);
    // The first is forgotten, not freed.
    EXPECT_EQ(formPrimeiro->Owner(), ui::Application);
    EXPECT_EQ(formPrimeiro->spdNFe->Owner(), formPrimeiro);

    Exec("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M' WHERE CODIGO_EMPRESA = 1");
    obterImplementacaoEdoc(0, 1);
    TF_eDoc* gerenciador = F_eDoc;
    obterImplementacaoEdoc(0, 1);
    EXPECT_NE(F_eDoc, gerenciador);
    EXPECT_EQ(Engines("TF_eDoc"), 2);
    EXPECT_EQ(Engines("TF_eDoc_Nativo"), 2);
    // Freeing the form clears the global that names it.
    F_eDoc->Free();
    EXPECT_EQ(F_eDoc, nullptr);
}

TEST_F(Fabrica, ComponentsMadeForACallerHaveNoOwnerAndTheCompanysSettings) {
    ArquivosEmpresa();
    Ini("cte_transp.ini", "[CTe]\r\nDiretorioTemplates=/transp/cte\r\n");
    std::unique_ptr<fiscal::TspdNFe, void (*)(fiscal::TspdNFe*)> nfe(criarComponenteNFe(1),
                                                                     [](fiscal::TspdNFe* c) { c->Free(); });
    std::unique_ptr<fiscal::TspdNFCe, void (*)(fiscal::TspdNFCe*)> nfce(criarComponenteNFCe(1),
                                                                       [](fiscal::TspdNFCe* c) { c->Free(); });
    std::unique_ptr<fiscal::TspdCTe, void (*)(fiscal::TspdCTe*)> cte(criarComponenteCTe(1, 0),
                                                                     [](fiscal::TspdCTe* c) { c->Free(); });
    std::unique_ptr<fiscal::TspdCTe, void (*)(fiscal::TspdCTe*)> cteTransp(criarComponenteCTe(1, 7),
                                                                           [](fiscal::TspdCTe* c) { c->Free(); });
    for (ui::Component* c : std::vector<ui::Component*>{nfe.get(), nfce.get(), cte.get(), cteTransp.get()})
        EXPECT_EQ(c->Owner(), nullptr);
    {
        SCOPED_TRACE("NF-e");
        EsperaConfiguradoEmpresa(*nfe, (pasta / "nfeConfig.ini").string(), "/tpl/nfe", "/opt/korva/logo_empresa.bmp");
    }
    {
        SCOPED_TRACE("NFC-e");
        EsperaConfiguradoEmpresa(*nfce, (pasta / "nfceConfig.ini").string(), "/tpl/nfce",
                                 "/opt/korva/logo_empresa.bmp");
    }
    {
        SCOPED_TRACE("CT-e");
        EsperaConfiguradoEmpresa(*cte, (pasta / "cteConfig.ini").string(), "/tpl/cte", "/opt/korva/logo_empresa.bmp");
    }
    EXPECT_EQ(cteTransp->DiretorioTemplates(), "/transp/cte");
    EXPECT_EQ(cteTransp->UF(), "AM");
    // Each creation loads the company again: the last one loaded wins.
    criarComponenteNFe(2)->Free();
    EXPECT_EQ(parametrosEdoc().MENSAGEIRO, "M");
    EXPECT_EQ(parametrosEdoc().CNPJ, "44555666000199");
    EXPECT_EQ(parametrosEdoc().UF, "AM");
}

TEST_F(Fabrica, BuscarMensageiroLeavesTheLoadedParametersAlone) {
    carregaParametrosEdoc(1);
    EXPECT_EQ(buscarMensageiro(2), "M");
    EXPECT_EQ(buscarMensageiro(3), "");
    EXPECT_EQ(parametrosEdoc().MENSAGEIRO, "N");
    EXPECT_EQ(parametrosEdoc().CNPJ, "11222333000181");
}

TEST_F(Fabrica, StateTimeZonesAndFolders) {
    EXPECT_EQ(fusoHorarioUF("SC"), "-03:00");
    EXPECT_EQ(fusoHorarioUF("AM"), "-04:00");
    EXPECT_EQ(fusoHorarioUF("XX"), "");
    EXPECT_EQ(fusoHorarioUF("SC' OR '1'='1"), "");

    const std::string temp = pastaTemporaria();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(rtl::DirectoryExists(temp));

    EXPECT_EQ(pastaConfiguracaoEdoc(), rtl::IncludeTrailingPathDelimiter(pasta.string()));
    definePastaConfiguracaoEdoc("");
    EXPECT_EQ(pastaConfiguracaoEdoc(), rtl::ExeFolder());
}
