// The register's "e&Doc" on a company that works through the e-document
// manager (MENSAGEIRO "M"): the manager screen on the invoice's own NF-e,
// on an NF-e or CT-e imported from a supplier's XML, or the warning when
// the invoice has no document of its own; the loopback manager over HTTPS
// sees the company's login in the cookie line.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

class EDocGerenciador : public RegistroTeste {
protected:
    void SetUp() override {
        // The library reads the CA of the manager's certificate from the
        // installation's setting the first time a screen talks to a manager.
        setenv("KORVA_EDOC_CA_FILE", peers::SharedPki().CaCert.string().c_str(), 1);
        RegistroTeste::SetUp();
        // ... and again here, when an earlier test of this program read it first.
        using Ajuste = std::string& (*)();
        if (auto ca = reinterpret_cast<Ajuste>(dlsym(Biblioteca(), "_ZN5korva19CaBundleManagerEDocB5cxx11Ev")))
            ca() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        Executa("UPDATE KORVA_FIS.EMPRESA SET CGC = '12.345.678/0001-95' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = :p,"
                " EDOC_GRUPO = 'G1', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|'"
                " WHERE CODIGO_EMPRESA = 1",
                {{"p", rtl::Variant(gerenciador.Porta())}});
    }
    void TearDown() override {
        RegistroTeste::TearDown();
        gerenciador.Stop();
    }
    // The invoice `numero` with its electronic document `id`.
    void NotaComDocumento(double sequencial, int numero, int id, int emitente, const std::string& situacao,
                          const std::string& especie = "NFE", int importada = 0) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE,"
                " FORMA_EMISSAO, SITUACAO, USUARIO_CRIACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST,"
                " VALOR_TOTAL) VALUES (:id, '41261112345678000195550010000009011000009010', 1, :emitente, 1, :s,"
                " 'DEMO', 0, :n, '1', 'PRODUTOR RURAL', 980.4)",
                {{"id", rtl::Variant(id)},
                 {"emitente", rtl::Variant(emitente)},
                 {"s", rtl::Variant(situacao)},
                 {"n", rtl::Variant(numero)}});
        NotaTeste n = Nota(sequencial, numero);
        n.idNotaFiscal = rtl::Variant(id);
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ESPECIE = :e, IMPORTADA = :i WHERE SEQUENCIAL_NOTA_ENTRADA = :s",
                {{"e", rtl::Variant(especie)}, {"i", rtl::Variant(importada)}, {"s", rtl::Variant(sequencial)}});
    }
    template <class C>
    static C* Componente(ui::Form& f, const char* nome) {
        C* c = dynamic_cast<C*>(f.FindComponent(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    static std::vector<std::string> AbasVisiveis(ui::Form& f) {
        std::vector<std::string> r;
        for (const char* nome : {"TabSheetNFe", "TabSheetCTe", "TabSheetNFSe", "TabSheetRomaneio",
                                 "TabSheetOrdemCompra", "TabSheetViagem", "TabSheetMDFe", "TabSheetDFe"})
            if (Componente<ui::TabSheet>(f, nome)->TabVisible()) r.push_back(nome);
        return r;
    }
    peers::GerenciadorEdocTeste gerenciador;
};

TEST_F(EDocGerenciador, AnOwnNoteShowsOnlyTheNFeTabAndTheManagerGetsTheCompanysCookie) {
    NotaComDocumento(9301, 901, 9901, 1, "A");
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados(), std::vector<int>{901});
    bool mostrada = false;
    runner->OnForm("TF_eDoc", [&](ui::Form& f) {
        mostrada = true;
        EXPECT_EQ(AbasVisiveis(f), std::vector<std::string>{"TabSheetNFe"});
        EXPECT_EQ(Componente<ui::DBEdit>(f, "edtDocumento")->Text(), "901");
        EXPECT_EQ(Componente<ui::DBEdit>(f, "edtSituacao")->Text(), "AUTORIZADA");
        EXPECT_TRUE(Componente<ui::GroupBox>(f, "GroupBoxEdoc")->Visible());
        EXPECT_FALSE(Componente<ui::GroupBox>(f, "GroupCancelamento")->Visible());
        ui::Application->UserClick(Componente<ui::SpeedButton>(f, "B_Sair"));
    });
    ui::Application->UserClick(registro->BtneDoc);
    EXPECT_TRUE(mostrada);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_TRUE(runner->Messages().empty());
    const auto pedidos = gerenciador.PedidosSemCertificado("nfe/modo");
    ASSERT_EQ(pedidos.size(), 1u);
    std::vector<std::string> proprios;
    for (const auto& [nome, valor] : pedidos[0].Headers)
        if (nome != "Host" && nome != "Accept" && nome != "User-Agent" && nome != "Content-Length")
            proprios.push_back(nome + ": " + valor);
    EXPECT_EQ(proprios,
              std::vector<std::string>{"Cookie: ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=adm&senha=s3;"});
}

TEST_F(EDocGerenciador, AnInvoiceWithoutADocumentOfItsOwnWarns) {
    // The invoice names a document the manager does not have.
    NotaTeste n = Nota(9302, 902);
    n.idNotaFiscal = rtl::Variant(9902);
    NovaNota(n);
    ASSERT_NE(Abre(), nullptr);
    ui::Application->UserClick(registro->BtneDoc);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{"Nenhum documento eletrônico (Próprio) a ser gerenciado"});
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtWarning);
    EXPECT_TRUE(runner->FormsShown().empty());
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(EDocGerenciador, AnImportedDocumentShowsOnlyItsTabWithPrintPreviewAndExportSideBySide) {
    struct Caso {
        const char* especie;
        const char* rotulo;
        const char* aba;
    } casos[] = {{"NFE", "DANFE", " NFe "}, {"CTE", "DACTE", " CTe "}};
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        ++i;
        NotaComDocumento(9310 + i, 910 + i, 9910 + i, 0, "A", c.especie, 1);
    }
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados().size(), 2u);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("ESPECIE", rtl::Variant(std::string(c.especie))));
        bool mostrada = false;
        runner->OnForm("TF_eDoc", [&](ui::Form& f) {
            mostrada = true;
            EXPECT_EQ(AbasVisiveis(f), std::vector<std::string>{"TabSheetDFe"});
            EXPECT_EQ(Componente<ui::TabSheet>(f, "TabSheetDFe")->Caption(), c.aba);
            EXPECT_EQ(Componente<ui::Label>(f, "LblDanfeDacte")->Caption(), c.rotulo);
            EXPECT_EQ(Componente<ui::Label>(f, "LblDanfeDacte")->Left(), 14);
            std::vector<std::string> visiveis;
            for (const char* nome : {"btnEnvia", "btnResolve", "btnCancela", "btnImprime", "btnPreview", "btnReenvia",
                                     "btnExporta", "btnInutiliza", "btnDocumentos", "BtnCertificados",
                                     "btnComprovante", "btnEncerra", "BtnMonitoramento", "btnTermoCompromisso"})
                if (Componente<ui::SpeedButton>(f, nome)->Visible()) visiveis.push_back(nome);
            EXPECT_EQ(visiveis, (std::vector<std::string>{"btnImprime", "btnPreview", "btnExporta"}));
            EXPECT_EQ(Componente<ui::SpeedButton>(f, "btnImprime")->Left(), 11);
            EXPECT_EQ(Componente<ui::SpeedButton>(f, "btnPreview")->Left(), 90);
            EXPECT_EQ(Componente<ui::SpeedButton>(f, "btnExporta")->Left(), 169);
            EXPECT_EQ(Componente<ui::SpeedButton>(f, "btnExporta")->Width(), 75);
            EXPECT_FALSE(Componente<ui::GroupBox>(f, "GroupBoxEdoc")->Visible());
            EXPECT_FALSE(Componente<ui::ComboBox>(f, "comboModo")->Enabled());
            EXPECT_EQ(f.Height(), 531);
            f.Close();
        });
        ui::Application->UserClick(registro->BtneDoc);
        EXPECT_TRUE(mostrada);
        EXPECT_TRUE(falhas.empty()) << falhas.front();
    }
    // The reduced screen asks the manager nothing about its mode.
    EXPECT_TRUE(gerenciador.Pedidos("nfe/modo").empty());
}

TEST_F(EDocGerenciador, WithoutPortAndGroupTheScreenSaysWhyAndStillOpens) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = NULL, EDOC_GRUPO = NULL WHERE CODIGO_EMPRESA = 1");
    NotaComDocumento(9321, 921, 9921, 1, "D");
    ASSERT_NE(Abre(), nullptr);
    bool mostrada = false;
    runner->OnForm("TF_eDoc", [&](ui::Form& f) {
        mostrada = true;
        f.Close();
    });
    ui::Application->UserClick(registro->BtneDoc);
    EXPECT_TRUE(mostrada);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    ASSERT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro "
                                       "retornado.\rAtenção! Porta não configurada!"});
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(EDocGerenciador, TickingUtilizarGerenciadorEDocStoresTheUsersPreference) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Faturamento;Expedição' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET ID_ENTIDADE = 512 WHERE USERNAME = 'DEMO'");
    NotaComDocumento(9331, 931, 9931, 1, "A");
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS"), "0");
    runner->OnForm("TF_eDoc", [&](ui::Form& f) {
        ui::Application->UserClick(Componente<ui::CheckBox>(f, "CheckUtilizaImpressaoEdoc"));
        EXPECT_TRUE(Componente<ui::ComboBox>(f, "ComboBoxImpressoras")->Visible());
        auto* lista = Componente<ui::ComboBox>(f, "ComboBoxImpressoras");
        ASSERT_EQ(lista->Items.Count(), 3);
        ui::Application->UserAct(lista, [&] {
            lista->Select(1);
            lista->OnCloseUp(lista);
        });
        f.Close();
    });
    ui::Application->UserClick(registro->BtneDoc);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(Valor("SELECT ID_ENTIDADE || '/' || UTILIZA_IMPRESSAO_EDOC || '/' || IMPRESSORA"
                    " FROM KORVA.USUARIO_PREFERENCIAS"),
              "512/1/Faturamento");
    EXPECT_NE(Valor("SELECT ID_USUARIO_PREFERENCIAS FROM KORVA.USUARIO_PREFERENCIAS"), "<null>");
}

}  // namespace
}  // namespace comandos_teste
