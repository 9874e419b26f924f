// The in-process e-document screen as the factory creates it and as the
// register's "e&Doc" shows it: the receipt-query settings of nfeConfig.ini,
// the printers with the one kept in eDOC.ini, the DANFE template, the
// certificate banner, the billing-day control, the question before slips
// print, the return log, the pending-slip column, the key-copy menu and the
// MDF-e of a load.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/ini.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/chave_acesso.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace criacao_nativo_teste {

std::string LeArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A self-signed PKCS#12 whose certificate ends at noon, local time, `dias`
// days from today (a past end too: the banner must read it all the same).
std::string CertificadoAte(const fs::path& pasta, int dias, const std::string& senha) {
    std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_mday += dias;
    local.tm_isdst = -1;
    std::time_t fim = std::mktime(&local);
    EVP_PKEY* chave = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 77);
    X509_time_adj_ex(X509_getm_notBefore(cert), -400, 0, &agora);
    X509_time_adj_ex(X509_getm_notAfter(cert), 0, 0, &fim);
    X509_set_pubkey(cert, chave);
    X509_NAME* n = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("FRIGORIFICO DEMO LTDA:11222333000181"), -1, -1, 0);
    X509_set_issuer_name(cert, n);
    X509_sign(cert, chave, EVP_sha256());
    PKCS12* p12 = PKCS12_create(senha.c_str(), "teste", chave, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    const int tam = i2d_PKCS12(p12, &der);
    const fs::path arquivo = pasta / ("cert" + std::to_string(dias + 1000) + ".pfx");
    std::ofstream(arquivo, std::ios::binary).write(reinterpret_cast<char*>(der), tam);
    OPENSSL_free(der);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(chave);
    return arquivo.string();
}

class CriacaoNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-criacao-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        fs::create_directories(pasta / "config");
        fs::create_directories(pasta / "bin");
        definePastaConfiguracaoEdoc((pasta / "config").string());
        // eDOC.ini is the user's, in the shared temporary folder: kept aside.
        edocIni = fs::path(pastaTemporaria()) / "eDOC.ini";
        if (fs::exists(edocIni)) edocGuardado = LeArquivo(edocIni);
        fs::remove(edocIni);
        const char* path = std::getenv("PATH");
        pathAntigo = path ? path : "";
        setenv("PATH", ((pasta / "bin").string() + ":" + pathAntigo).c_str(), 1);
        Impressoras({});
    }
    void TearDown() override {
        BaseNativa::TearDown();
        definePastaConfiguracaoEdoc("");
        setenv("PATH", pathAntigo.c_str(), 1);
        fs::remove(edocIni);
        if (!edocGuardado.empty()) std::ofstream(edocIni, std::ios::binary) << edocGuardado;
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // The print queues CUPS would list (a stand-in of its lpstat).
    void Impressoras(const std::vector<std::string>& nomes) {
        std::string corpo = "#!/bin/sh\ncase \"$1\" in -e)";
        for (const std::string& n : nomes) corpo += " echo '" + n + "';";
        corpo += " :;; esac\n";
        const fs::path lpstat = pasta / "bin" / "lpstat";
        std::ofstream(lpstat) << corpo;
        fs::permissions(lpstat, fs::perms::owner_all);
    }
    fs::path pasta, edocIni;
    std::string edocGuardado, pathAntigo;
};

// What the screen takes from nfeConfig.ini, the printer list and eDOC.ini
// when it is created, and what it leaves in nfeConfig.ini.
TEST_F(CriacaoNativa, CreationReadsTheReceiptSettingsAndThePrinters) {
    struct Caso {
        const char* nome;
        const char* nfeConfig;  // nullptr: no file
        std::vector<std::string> instaladas;
        const char* salva;      // eDOC.ini's printer; nullptr: no file
        int intervalo, tentativas;
        std::vector<std::string> combo;
        int selecionada;
    } casos[] = {
        {"sem secao NFe", "[Outros]\r\nChave=x\r\n", {"Epson_LX", "HP_Laser"}, "HP_Laser", 5000, 2,
         {"Epson_LX", "HP_Laser", ""}, 1},
        {"intervalo 3000", "[NFe]\r\nIntervaloConsulta=3000\r\n", {}, "HP_Laser", 3000, 2, {}, -1},
        // without eDOC.ini the empty entry, no printer of the screen's own
        {"tentativas vazias", "[NFe]\r\nIntervaloConsulta=\r\nNumeroTentativas=4\r\n", {"Epson_LX"}, nullptr, 5000, 4,
         {"Epson_LX", ""}, 1},
        {"impressora desinstalada", nullptr, {"Epson_LX"}, "Antiga", 5000, 2, {"Epson_LX", ""}, -1},
    };
    const fs::path nfeConfig = pasta / "config" / "nfeConfig.ini";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove(nfeConfig);
        if (c.nfeConfig) std::ofstream(nfeConfig, std::ios::binary) << c.nfeConfig;
        fs::remove(edocIni);
        if (c.salva) std::ofstream(edocIni, std::ios::binary) << "[NFe]\r\nPrinter=" << c.salva << "\r\n";
        Impressoras(c.instaladas);

        TF_eDoc_Nativo* tela = Tela();
        EXPECT_EQ(tela->FIntervaloConsultaSefaz, c.intervalo);
        EXPECT_EQ(tela->FNumeroTentativas, c.tentativas);
        EXPECT_EQ(tela->FNomeImpressora, c.salva ? c.salva : "");
        std::vector<std::string> combo;
        for (int i = 0; i < tela->cmbImpressoras->Items.Count(); ++i) combo.push_back(tela->cmbImpressoras->Items[i]);
        EXPECT_EQ(combo, c.combo);
        EXPECT_EQ(tela->cmbImpressoras->ItemIndex(), c.selecionada);
        if (c.nfeConfig) {
            // The keys the screen needs are in the file from now on, a value
            // already there kept.
            const rtl::TIniFile ini(nfeConfig.string());
            EXPECT_EQ(ini.ReadString("NFe", "IntervaloConsulta", "?"), std::to_string(c.intervalo));
            EXPECT_EQ(ini.ReadString("NFe", "NumeroTentativas", "?"), std::to_string(c.tentativas));
            // The component's own keys stay as they were.
            if (std::string(c.nfeConfig).find("[Outros]") != std::string::npos) {
                EXPECT_EQ(ini.ReadString("Outros", "Chave", ""), "x");
            }
        } else {
            // The file is the component's: none is made for two keys.
            EXPECT_FALSE(fs::exists(nfeConfig));
        }
        tela->Free();
    }
}

TEST_F(CriacaoNativa, AValueThatIsNoNumberFailsTheCreation) {
    std::ofstream(pasta / "config" / "nfeConfig.ini", std::ios::binary) << "[NFe]\r\nIntervaloConsulta=cinco\r\n";
    EXPECT_THROW(Tela(), rtl::Exception);
}

// The DANFE template and the logo the company's settings name, the
// template folder's portrait layout when none is named.
TEST_F(CriacaoNativa, TheCompanysTemplateOrThePortraitOneOfTheTemplateFolder) {
    struct Caso {
        const char* rtm;
        const char* esperado;
    } casos[] = {
        {nullptr, "/opt/korva/templates/Danfe/retrato.rtm"},
        {"/srv/korva/danfe_frigorifico.rtm", "/srv/korva/danfe_frigorifico.rtm"},
    };
    for (const Caso& c : casos) {
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET ARQUIVO_LOGO = '/srv/korva/logo.png', ARQUIVO_RTM = ") +
                (c.rtm ? "'" + std::string(c.rtm) + "'" : std::string("NULL")) + " WHERE CODIGO_EMPRESA = 1");
        TF_eDoc_Nativo* tela = Tela();
        tela->spdNFe->DiretorioTemplates = "/opt/korva/templates";
        NaTela(tela, 9301, [&](TF_eDoc_Nativo& t) {
            EXPECT_EQ(t.Caminho_RTM, c.esperado);
            EXPECT_EQ(t.Caminho_Logo, "/srv/korva/logo.png");
        });
    }
}

// The banner over the screen shown on the register's note, by the days the
// NF-e component's certificate has left.
TEST_F(CriacaoNativa, TheCertificateBannerCountsTheDaysLeft) {
    const std::string senha = "senha-do-certificado-5521";
    const std::string hoje = Valor("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL");
    struct Caso {
        int dias;
        const char* banner;
        bool vermelho;
    } casos[] = {
        {49, "Faltam 49 Dia(s) para vencer o Certificado Digital!", true},
        {50, "", false},
        {1, "Faltam 1 Dia(s) para vencer o Certificado Digital!", true},
        {0, "O Certificado Digital Vence Hoje!", true},
        {-3, "O Certificado Digital expirou!", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        TF_eDoc_Nativo* tela = Tela();
        tela->spdNFe->CaminhoCertificado = CertificadoAte(pasta, c.dias, senha);
        tela->spdNFe->SenhaCertificado = senha;
        const size_t caixas = runner.Messages().size();
        NaTela(tela, 9301, [&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.pnlVerificaCertificado->Visible());
            EXPECT_EQ(t.lblInfoCertificado->Caption(), c.banner);
            EXPECT_EQ(t.lblInfoDataCertificado->Font.Color(), c.vermelho ? ui::clRed : ui::clNavy);
            EXPECT_EQ(t.lblInfoDataCertificado->Caption().size(), 10u);
            if (c.dias == 0) {
                EXPECT_EQ(t.lblInfoDataCertificado->Caption(), hoje);
            }
        });
        EXPECT_EQ(runner.Messages().size(), caixas);
    }
    // A shorter horizon of the company.
    Executa("UPDATE KORVA_NFE.PARAMETROS SET QTD_DIAS_NOTIFICACAO = 10 WHERE CODIGO_EMPRESA = 1");
    TF_eDoc_Nativo* tela = Tela();
    tela->spdNFe->CaminhoCertificado = CertificadoAte(pasta, 10, senha);
    tela->spdNFe->SenhaCertificado = senha;
    NaTela(tela, 9301, [&](TF_eDoc_Nativo& t) {
        EXPECT_EQ(t.lblInfoCertificado->Caption(), "");
        // Kinds without a component of their own have no date.
        t.VerificaVencimentoCertificado("nfse");
        EXPECT_EQ(t.lblInfoCertificado->Caption(), "Data de Validade do Certificado não encontrada!");
    });
}

// A certificate the component cannot open is told in a box that names the
// setting and the file, never the password, and the screen goes on.
TEST_F(CriacaoNativa, AnUnreadableCertificateIsAnErrorBoxAndTheScreenOpens) {
    const fs::path texto = pasta / "nao_e_certificado.pfx";
    std::ofstream(texto) << "isto nao e um certificado";
    TF_eDoc_Nativo* tela = Tela();
    tela->spdNFe->CaminhoCertificado = texto.string();
    tela->spdNFe->SenhaCertificado = "senha-secreta-8812";
    bool aberta = false;
    NaTela(tela, 9301, [&](TF_eDoc_Nativo& t) {
        aberta = true;
        EXPECT_EQ(t.lblInfoCertificado->Caption(), "");
    });
    EXPECT_TRUE(aberta);
    ASSERT_FALSE(runner.Messages().empty());
    const ui::ShownMessage& m = runner.Messages().back();
    EXPECT_EQ(m.Kind, ui::MsgDlgType::mtError);
    EXPECT_EQ(m.Text.rfind("Não foi possível localizar o certificado digital. Favor verifique o parâmetro \"caminho do "
                           "certificado\"!\r",
                           0),
              0u)
        << m.Text;
    EXPECT_NE(m.Text.find(texto.string()), std::string::npos);
    EXPECT_EQ(m.Text.find("senha-secreta-8812"), std::string::npos);
}

// The host's billing day against one note: the day's control row and the
// note's exit date; each refusal is one error box and a silent abort.
TEST_F(CriacaoNativa, TheBillingDayControl) {
    struct Caso {
        const char* situacao;  // nullptr: no control row
        const char* saida;
        const char* mensagem;  // "" passes
    } casos[] = {
        {nullptr, "05/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"P", "05/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"F", "05/03/2025", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
        {"A", "04/03/2025",
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
         "principal! (Data Saída Nota: 04/03/2025 Data de Faturamento: 05/03/2025)"},
        {"A", "06/03/2025", "A Data Movimento 06/03/2025 maior que a Data do Faturamento 05/03/2025"},
        {"A", "05/03/2025", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao ? c.situacao : "-") + " " + c.saida);
        Executa("DELETE FROM KORVA_FIS.CONTROLE_DATA_FATURAMENTO");
        if (c.situacao)
            Executa(std::string("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO,"
                                " SITUACAO) VALUES (1, TO_DATE('05/03/2025', 'DD/MM/YYYY'), '") +
                    c.situacao + "')");
        const size_t antes = runner.Messages().size();
        bool abortou = false;
        try {
            validarDataFaturamento("05/03/2025", c.saida, 1);
        } catch (const rtl::EAbort&) {
            abortou = true;
        }
        const bool recusa = *c.mensagem != 0;
        EXPECT_EQ(abortou, recusa);
        ASSERT_EQ(runner.Messages().size(), antes + (recusa ? 1 : 0));
        if (recusa) {
            EXPECT_EQ(runner.Messages().back().Text, c.mensagem);
            EXPECT_EQ(runner.Messages().back().Kind, ui::MsgDlgType::mtError);
        }
    }
}

// The load grid's pending-slip column and the question before its slips
// print.
TEST_F(CriacaoNativa, PendingSlipsShowInTheLoadGridAndAskBeforePrinting) {
    Romaneio(61, {3, 0});
    NoRomaneio(61, [&](TF_eDoc_Nativo& t) {
        ui::DBGrid* g = t.DBTVRomaneio;
        int coluna = -1;
        const auto visiveis = g->VisibleColumns();
        for (size_t i = 0; i < visiveis.size(); ++i)
            if (visiveis[i]->FieldName == "QUANTIDADE_BOLETOS_PENDENTES") coluna = static_cast<int>(i);
        ASSERT_GE(coluna, 0);
        EXPECT_EQ(visiveis[coluna]->Title.Caption, "Boletos Pendentes");
        ASSERT_EQ(g->RowCount(), 2);
        for (int linha = 0; linha < 2; ++linha) {
            const int pendentes = static_cast<int>(Numero(g->RowValue(linha, "QUANTIDADE_BOLETOS_PENDENTES")));
            const ui::CellPaint p = g->PaintCell(linha, coluna);
            EXPECT_EQ(p.Text, std::to_string(pendentes));
            EXPECT_EQ(p.FontColor, pendentes > 0 ? ui::clRed : ui::clWindowText) << pendentes;
            // The icon only beside a count above 0, 2 pixels in from the cell's right and top.
            ui::Bitmap icone;
            ASSERT_TRUE(t.cxImageList1->GetBitmap(0, icone));
            if (pendentes > 0) {
                ASSERT_EQ(p.Pictures.size(), 1u);
                EXPECT_EQ(p.Pictures[0].FromRight, icone.Width + 2);
                EXPECT_EQ(p.Pictures[0].FromTop, 2);
                EXPECT_EQ(p.Pictures[0].Image.Data, icone.Data);
            } else {
                EXPECT_TRUE(p.Pictures.empty());
            }
        }
        EXPECT_EQ(Numero(g->RowValue(0, "QUANTIDADE_BOLETOS_PENDENTES")) +
                      Numero(g->RowValue(1, "QUANTIDADE_BOLETOS_PENDENTES")),
                  3);

        // The exit invoices whose slips are to print (key 9).
        struct Pergunta {
            const char* notas;     // the loads' exit invoices listed
            const char* botao;     // what the user presses; nullptr: not asked
            int resposta;
            bool segue;
        } perguntas[] = {
            {"6101", nullptr, 6, true},  // every receivable has its slip
            {"6100", "btnSim", 6, true},
            {"6100", "btnNao", 7, true},
            {"6100,6101", "btnCancela", 2, false},
        };
        for (const Pergunta& p : perguntas) {
            SCOPED_TRACE(p.notas);
            Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9");
            std::stringstream lista(p.notas);
            for (std::string n; std::getline(lista, n, ',');)
                Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, " + n + ")");
            bool perguntou = false;
            if (p.botao)
                runner.OnForm("TF_eDoc_MensagemBoleto", [&](ui::Form& f) {
                    perguntou = true;
                    ui::Application->UserClick(f.Find<ui::Control>(p.botao));
                });
            int resposta = -1;
            EXPECT_EQ(t.confirmarImpressaoBoletos(resposta), p.segue);
            EXPECT_EQ(resposta, p.resposta);
            EXPECT_EQ(perguntou, p.botao != nullptr);
        }
    });
}

// "Copiar Chave Acesso" of the key labels' menu copies the key of the
// label that opened it: the own note's on the NFe tab, the imported
// document's on the DFe tab (whose note row carries a key of its own).
TEST_F(CriacaoNativa, EachKeyLabelsMenuCopiesItsOwnDocumentsKey) {
    const std::string chaveDFe = "42261145987321000106550010000012349000012340";
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '" + chaveDFe + "' WHERE ID_NOTA_FISCAL = 9001");
    struct Caso {
        int nota;
        ui::DBText* TF_eDoc_Nativo::*rotulo;
        std::string chave;
    } casos[] = {{9301, &TF_eDoc_Nativo::DBText4,
                  teste::ChaveComDigito("42" +
                                        Valor("SELECT TO_CHAR(DATA_EMISSAO, 'YYMM') FROM KORVA_NFE.NOTA_FISCAL"
                                              " WHERE ID_NOTA_FISCAL = 9301") +
                                        "11222333000181550010000003011" "10000301")},
                 {9001, &TF_eDoc_Nativo::DBText18, chaveDFe}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        ui::Clipboard().SetAsText("outra coisa");
        bool copiou = false;
        NaTela(Tela(), c.nota, [&](TF_eDoc_Nativo& t) {
            ui::DBText* rotulo = t.*c.rotulo;
            EXPECT_EQ(rotulo->Caption(), c.chave);
            EXPECT_EQ(rotulo->PopupMenu(), t.ppChaveAcesso);
            ui::Application->UserClick(rotulo);
            EXPECT_EQ(t.ppChaveAcesso->PopupComponent, rotulo);
            ASSERT_EQ(t.ppChaveAcesso->Items()->Count(), 1);
            EXPECT_EQ(t.CopiarChaveAcesso1->Caption(), "Copiar Chave Acesso");
            t.CopiarChaveAcesso1->Click();
            copiou = true;
        });
        EXPECT_TRUE(copiou);
        EXPECT_EQ(ui::Clipboard().AsText(), c.chave);
    }
}

// The MDF-e of a load is its master load's; a trip finds its own.
TEST_F(CriacaoNativa, ALoadFindsItsMastersManifestAndATripItsOwn) {
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (71, 71, 1)");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_ROMANEIO_MESTRE, NUMERO_ROMANEIO,"
            " CODIGO_EMPRESA) VALUES (72, 71, 72, 1)");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (73, 73, 1)");
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (5501, 1, 71)");
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, ID_CTE_VIAGEM) VALUES (5502, 1, 880)");
    struct Caso {
        int romaneio, viagem;
        bool mdfe;
    } casos[] = {{71, 0, true}, {72, 0, true}, {73, 0, false}, {73, 880, true}, {0, 0, false}, {0, 881, false}};
    TF_eDoc_Nativo* tela = Tela();
    for (const Caso& c : casos)
        EXPECT_EQ(tela->verificarMDFeRomaneioViagem(c.romaneio, c.viagem), c.mdfe) << c.romaneio << "/" << c.viagem;
}

// The company of a note that does not exist is 0; the intermediary of its
// order category, or nothing.
TEST_F(CriacaoNativa, TheNotesCompanyAndIntermediary) {
    EXPECT_EQ(empresaNota(9301), 1);
    EXPECT_EQ(empresaNota(987654), 0);
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR,"
            " IDENTIFICACAO_PERFIL) VALUES (77, 'VENDA MARKETPLACE', '33444555000166', 'LOJA-FRIGO-01')");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CATEGORIA = 77 WHERE ID_NOTA_FISCAL = 9301");
    EXPECT_EQ(cnpjIntermediadorNota(9301), "33444555000166");
    EXPECT_EQ(perfilIntermediadorNota(9301), "LOJA-FRIGO-01");
    EXPECT_EQ(cnpjIntermediadorNota(9302), "");
    EXPECT_EQ(perfilIntermediadorNota(987654), "");
}

// The return log: one row with the database user and the three texts; in
// a transaction the caller owns it waits for the caller's commit.
TEST_F(CriacaoNativa, TheReturnLogWritesOneRow) {
    TF_eDoc_Nativo* tela = Tela();
    tela->Registra_Log_Retorno("F_eDoc_Nativo", "Envio", "Nota 301 - '; DROP TABLE x");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc_Nativo' AND ACTION = 'Envio'"
                    " AND OBSERVACAO = 'Nota 301 - ''; DROP TABLE x' AND USUARIO IS NOT NULL AND DATA IS NOT NULL"),
              "1");
    database->StartTransaction();
    tela->Registra_Log_Retorno("F_eDoc_Nativo", "Cancelamento", "Nota 302");
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE ACTION = 'Cancelamento'"), "0");
}

// The bank-slip rows go back to their design-time statement at each
// opening: the order clause the opening adds is there once, however often
// the rows are reopened.
TEST_F(CriacaoNativa, TheSlipSettingsQueryComesBackToItsStatement) {
    TF_eDoc_Nativo* tela = Tela();
    const std::string original = tela->FSQLPlugBoleto;
    ASSERT_FALSE(original.empty());
    tela->Q_ParametrosPlugBoleto->SQL.SetText("SELECT 1 X FROM DUAL");
    for (int vez = 0; vez < 2; ++vez) {
        tela->reabrirParametrosPlugBoleto();
        EXPECT_TRUE(tela->Q_ParametrosPlugBoleto->Active());
        const std::string sql = tela->Q_ParametrosPlugBoleto->SQL.Text();
        EXPECT_EQ(sql.rfind(original.substr(0, 40), 0), 0u);
        const std::string ordem = "ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER";
        const size_t p = sql.find(ordem);
        EXPECT_NE(p, std::string::npos);
        EXPECT_EQ(sql.find(ordem, p + 1), std::string::npos);
        EXPECT_NE(tela->Q_ParametrosPlugBoleto->FindField("TIPO_IMPRESSAO_PLUGBOLETO"), nullptr);
    }
}

// A 1x1 bitmap of one colour, as the company's logo is kept.
rtl::Bytes Bitmap(unsigned char azul) {
    rtl::Bytes b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                    0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
                    azul, 0x20, 0x30, 0};                                        // one pixel, padded
    return b;
}

// Each report of the screen takes the company's logo the first time it
// prints and keeps it; a report whose logo is hidden gets none.
TEST_F(CriacaoNativa, AReportPrintedTwiceLoadsItsLogoOnce) {
    auto logotipo = [&](unsigned char azul) {
        db::Query q("Data_Base");
        q.SQL.Add("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
        q.ParamByName("L").SetAsBlob(Bitmap(azul));
        q.ExecSQL();
    };
    logotipo(0x10);
    TF_eDoc_Nativo* tela = Tela();
    struct Caso {
        report::BandedReport* relatorio;
        report::ImageElement* imagem;
    } casos[] = {{tela->ppRelatorio.get(), tela->ppImage3},  {tela->DacteConferencia.get(), tela->ppImageDacte},
                 {tela->ppRCT.get(), tela->ppImage4},        {tela->RelatorioNFSe.get(), tela->ppImage5},
                 {tela->ppVoucher.get(), tela->ppImage7},    {tela->ValePallet.get(), tela->ppImage9}};
    tela->ppImage9->Enabled = false;  // the pallet voucher prints without its logo
    std::vector<std::shared_ptr<const report::Image>> primeiras;
    for (const Caso& c : casos) {
        ASSERT_NE(c.relatorio, nullptr);
        EXPECT_EQ(c.relatorio->FindComponent(c.imagem->Name), c.imagem);
        c.relatorio->Prepare();
        primeiras.push_back(c.imagem->Picture);
    }
    logotipo(0x90);  // a new logo is not read again by the same screen
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].imagem->Name);
        casos[i].relatorio->Prepare();
        EXPECT_EQ(casos[i].imagem->Picture, primeiras[i]);
        if (casos[i].imagem == tela->ppImage9) {
            EXPECT_EQ(casos[i].imagem->Picture, nullptr);
        } else {
            ASSERT_NE(casos[i].imagem->Picture, nullptr);
            EXPECT_EQ(casos[i].imagem->Picture->Width(), 1);
        }
    }
}

}  // namespace criacao_nativo_teste
