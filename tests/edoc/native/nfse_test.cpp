// The NFS-e tab of the in-process screen: service invoices go through the
// e-document manager here too, over the screen's own connection set up from
// its e-document parameters; "Envia" does not refresh the tab's status
// first, the e-mail's address query is given the note's company,
// "Preview" and "Imprime" merge the manager's PDFs into one "Danfe" file
// (a note without one goes to the NFS-e conference report), and "Exporta
// XML" writes the XML the manager gives.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "edoc/common/U_eDocSetaChaveNFSe.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "platform/pdf/merge.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/render.h"
#include "platform/rtl/scope.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class NFSeNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N', EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G2', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|' "
                "WHERE CODIGO_EMPRESA IN (61, 62)");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/12/2026', 'DD/MM/YYYY')"
                " WHERE ID_NOTA_FISCAL BETWEEN 66000 AND 66999");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        gerenciador.Stop();
        CaBundleManagerEDoc().clear();
    }
    void Lista(int chave, std::initializer_list<int> ids) {
        for (int id : ids)
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (" + std::to_string(chave) + ", " +
                    std::to_string(id) + ")");
    }
    bool NaAba(int empresa, int chave, const Trabalho& trabalha) {
        obterImplementacaoEdoc(0, empresa);
        TF_eDoc_Nativo* tela = F_eDoc_Nativo;
        bool mostrada = false;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            mostrada = true;
            if (trabalha) trabalha(static_cast<TF_eDoc_Nativo&>(f));
            f.Close();
        });
        tela->gerenciarNFSe(chave);
        return mostrada;
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    peers::GerenciadorEdocTeste gerenciador;
};

}  // namespace

TEST_F(NFSeNativa, TheTabListsTheNotesAndAsksTheManagerForTheNfseCertificate) {
    Lista(9701, {66203, 66204});
    gerenciador.VencimentoCertificado = "";
    std::vector<std::string> linhas;
    std::string banner;
    ASSERT_TRUE(NaAba(62, 9701, [&](TF_eDoc_Nativo& f) {
        EXPECT_TRUE(f.abaNFSeAtiva());
        EXPECT_FALSE(f.TabSheetNFe->TabVisible());
        for (f.Q_NFSe->First(); !f.Q_NFSe->Eof(); f.Q_NFSe->Next())
            linhas.push_back(Texto(f.Q_NFSe->FieldByName("NUMERO_DOCUMENTO")) + " " +
                             Texto(f.Q_NFSe->FieldByName("SEL")));
        banner = f.lblInfoCertificado->Caption();
    }));
    EXPECT_EQ(linhas, (std::vector<std::string>{"799 0", "801 1"}));
    EXPECT_EQ(banner, "Data de Validade do Certificado não encontrada!");
    const auto pedidos = gerenciador.Pedidos("nfse/modo");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target,
              "/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=Curitiba&Grupo=G2&CNPJ=62333444000120");
}

TEST_F(NFSeNativa, MissingManagerSettingsKeepTheScreenClosed) {
    Lista(9702, {66203});
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_DELIMITADOR = NULL WHERE CODIGO_EMPRESA = 62");
    std::string erro;
    try {
        NaAba(62, 9702, {});
    } catch (const std::exception& e) {
        erro = e.what();
    }
    EXPECT_EQ(erro, "Atenção! Delimitador não configurado!");
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(NFSeNativa, AtualizaSetsTheFixedLabels) {
    Lista(9703, {66203});
    NaAba(62, 9703, [&](TF_eDoc_Nativo& f) {
        f.btnAtualizaStatus->Enabled = true;
        f.lblSefaz->Caption = "SEFAZ: 107";
        const size_t antes = gerenciador.Pedidos().size();
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(gerenciador.Pedidos().size(), antes);
        EXPECT_EQ(f.lblAmbiente->Caption(), "Produção");
        EXPECT_EQ(f.lblSefaz->Caption(), "-");
        EXPECT_EQ(f.lblScan->Caption(), "-");
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(NFSeNativa, EnviaSendsTheBatchWithoutRefreshingTheTabsStatus) {
    Lista(9704, {66203});
    std::vector<std::string> mostrados;
    runner.OnForm("TF_eDocSetaChaveNFSe", [&](ui::Form& d) {
        mostrados.push_back(static_cast<TF_eDocSetaChaveNFSe&>(d).edNFSe->Text());
        d.Close();
    });
    std::string sefaz;
    NaAba(62, 9704, [&](TF_eDoc_Nativo& f) {
        f.btnAtualizaStatus->Enabled = true;
        f.lblSefaz->Caption = "SEFAZ: 107";
        ui::Application->UserClick(f.btnEnvia);
        sefaz = f.lblSefaz->Caption();
    });
    EXPECT_EQ(sefaz, "SEFAZ: 107");
    ASSERT_EQ(gerenciador.LotesNFSe().size(), 1u);
    EXPECT_EQ(gerenciador.LotesNFSe()[0].rfind("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=Curitiba\r\nINCLUIRRPS", 0),
              0u);
    EXPECT_EQ(mostrados, (std::vector<std::string>{"801"}));
    const auto resolve = gerenciador.Pedidos("nfse/resolve");
    ASSERT_EQ(resolve.size(), 1u);
    EXPECT_EQ(resolve[0].FormValue("NomeCidade"), "Curitiba");
    EXPECT_EQ(Situacao(66203), "A");
}

TEST_F(NFSeNativa, ReenviaEmailGoesThroughTheTabsOwnCommandOncePerAddress) {
    Lista(9705, {66204});
    peers::GerenciadorEdocTeste::NFSe guardada;
    guardada.handle = "7301";
    guardada.cnpj = "62333444000120";
    guardada.rps = "799";
    guardada.serie = "1";
    guardada.situacao = "AUTORIZADA";
    gerenciador.DefineNFSe("66204", guardada);
    runner.Answer("Deseja reenviar o email da NFS-e?", ui::mrYes);
    NaAba(62, 9705, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        ui::Application->UserClick(f.btnReenvia);
    });
    const auto emails = gerenciador.Pedidos("nfse/email");
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].Body.rfind("EmailTomador%3Dnfse@camposgerais.coop.br%0D%0AHandle%3D7301%0D%0ACNPJ%3D"
                                   "62333444000120%0D%0ANomeCidade%3DCuritiba%0D%0A",
                                   0),
              0u)
        << emails[0].Body;
}

// The NFS-e e-mail of every note of the rows given, in their order; the
// commands are enabled again after it.
TEST_F(NFSeNativa, TheNfseEmailOfEachRowGoesOutAndTheCommandsComeBack) {
    Lista(9708, {66203, 66204});
    for (const auto& [id, handle, rps] : {std::tuple{"66204", "7301", "799"}, std::tuple{"66203", "7302", "801"}}) {
        peers::GerenciadorEdocTeste::NFSe guardada;
        guardada.handle = handle;
        guardada.cnpj = "62333444000120";
        guardada.rps = rps;
        guardada.serie = "1";
        guardada.situacao = "AUTORIZADA";
        gerenciador.DefineNFSe(id, guardada);
    }
    std::vector<bool> habilitado;
    std::string log;
    NaAba(62, 9708, [&](TF_eDoc_Nativo& f) {
        f.btnEnvia->Enabled = false;
        f.btnReenvia->Enabled = false;
        f.gerenciaEnvioemailsNFSe(*f.Q_NFSe);
        habilitado.push_back(f.btnEnvia->Enabled());
        habilitado.push_back(f.btnReenvia->Enabled());
        log = f.RichProgresso->Text();
    });
    EXPECT_EQ(habilitado, (std::vector<bool>{true, true}));
    const auto emails = gerenciador.Pedidos("nfse/email");
    ASSERT_EQ(emails.size(), 2u) << log;
    for (size_t i = 0; i < emails.size(); ++i) {
        const std::string handle = i == 0 ? "7301" : "7302";
        EXPECT_EQ(emails[i].Body.rfind("EmailTomador%3Dnfse@camposgerais.coop.br%0D%0AHandle%3D" + handle, 0), 0u)
            << emails[i].Body;
    }
    EXPECT_NE(log.find("! Nota: 799 ! Destinatário :COOPERATIVA AGROINDUSTRIAL CAMPOS GERAIS"), std::string::npos)
        << log;
    EXPECT_NE(log.find("! Nota: 801 ! Destinatário :COOPERATIVA AGROINDUSTRIAL CAMPOS GERAIS"), std::string::npos)
        << log;
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(NFSeNativa, PreviewAndImprimeMergeTheManagersPdfIntoOneDanfeFile) {
    std::vector<std::pair<std::string, std::string>> entregues;
    ExecutorArquivo anterior = DefineExecutorArquivo(
        [&](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
    rtl::ScopeExit volta([&] { DefineExecutorArquivo(anterior); });
    report::Document doc;
    doc.AddPage().AddText(report::Rect{20, 20, 150, 10}, "NFSE 799");
    const std::string modelo = ::testing::TempDir() + "nfse_799.pdf";
    report::SavePdf(doc, modelo);
    std::ifstream in(modelo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    gerenciador.PdfNFSe = s.str();
    Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1 WHERE CODIGO_EMPRESA = 62");
    Lista(9706, {66204});
    NaAba(62, 9706, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnPreview);
        ui::Application->UserClick(f.btnImprime);
        EXPECT_TRUE(f.btnPreview->Enabled());
    });
    const auto pedidos = gerenciador.Pedidos("nfse/imprime");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfse/imprime?NomeCidade=Curitiba&NumRPS=799&SerieRPS=1&ChaveNota=&url=1");
    ASSERT_EQ(entregues.size(), 2u);
    EXPECT_EQ(entregues[0].first, "open");
    EXPECT_EQ(entregues[1].first, "print");
    for (const auto& [verbo, arquivo] : entregues) {
        const std::string nome = std::filesystem::path(arquivo).filename().string();
        EXPECT_TRUE(std::regex_match(nome, std::regex("Danfe[0-9]{14}\\.pdf"))) << nome;
        EXPECT_EQ(pdf::PageCount(arquivo), 1);
    }
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Documentos impressos na impressora padrão!"}));
}

TEST_F(NFSeNativa, APdfAddressOffTheManagersHostIsRefused) {
    std::vector<std::string> entregues;
    ExecutorArquivo anterior =
        DefineExecutorArquivo([&](const std::string&, const std::string& arquivo) { entregues.push_back(arquivo); });
    rtl::ScopeExit volta([&] { DefineExecutorArquivo(anterior); });
    gerenciador.Responde("nfse/imprime", "https://arquivos.example.invalid/799.pdf");
    Lista(9707, {66204});
    std::string log;
    NaAba(62, 9707, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnPreview);
        log = f.RichProgresso->Text();
    });
    EXPECT_NE(log.find("O endereço do PDF informado pelo Gerenciador e-Doc não pertence ao servidor do Gerenciador"),
              std::string::npos)
        << log;
    EXPECT_TRUE(entregues.empty());
}

namespace {

std::vector<std::string> TextosNFSe(const report::Document& d) {
    std::vector<std::string> t;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) t.push_back(texto->text);
    return t;
}

bool TemTextoNFSe(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
}

}  // namespace

// "Preview" of a note still without its authorised PDF: nothing is asked of
// the manager, the note is shown in the NFS-e conference report; a cancelled
// one only where the company prints cancelled notes.
TEST_F(NFSeNativa, PreviewShowsAPendingNoteInTheConferenceReport) {
    struct Caso {
        const char* nome;
        const char* situacao;
        int tarja;
        bool mostrado;
        std::vector<std::string> mensagens;
    };
    const std::vector<Caso> casos = {
        {"em digitação", "D", 0, true, {}},
        {"cancelada, empresa sem tarja", "C", 0, false,
         {"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"}},
        {"cancelada, empresa com tarja", "C", 1, true, {}},
    };
    int chave = 9710;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao +
                "' WHERE ID_NOTA_FISCAL = 66203");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = " + std::to_string(c.tarja) +
                " WHERE CODIGO_EMPRESA = 62");
        Lista(++chave, {66203});
        std::vector<std::string> paginas;
        bool mostrado = false;
        runner.OnForm("TF_Preview", [&](ui::Form& p) {
            mostrado = true;
            paginas = TextosNFSe(static_cast<TF_Preview&>(p).GetDocument());
            p.Close();
        });
        bool habilitado = false;
        NaAba(62, chave, [&](TF_eDoc_Nativo& f) {
            ui::Application->UserClick(f.btnPreview);
            habilitado = f.btnPreview->Enabled();
        });
        EXPECT_TRUE(habilitado);
        EXPECT_TRUE(gerenciador.Pedidos("nfse/imprime").empty());
        EXPECT_EQ(mostrado, c.mostrado);
        if (c.mostrado) {
            for (const char* t : {"Documento", "para", "Conferência", "801", "Prestador", "Tomador", "Valor ISS"})
                EXPECT_TRUE(TemTextoNFSe(paginas, t)) << t;
        }
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
    }
}

// Two notes in one NFS-e conference report (the tab's own commands give it
// one): each block carries its own instalments and items, reopened as the
// block prints.
TEST_F(NFSeNativa, EachNoteOfTheConferenceReportShowsItsOwnInstalmentsAndItems) {
    Executa("UPDATE KORVA_NFE.ITEM_NOTA SET DESCRICAO = 'CLASSIFICAÇÃO DE SOJA' WHERE ID_NOTA_FISCAL = 66204");
    Lista(9722, {66203});
    Lista(5, {66203, 66204});
    std::vector<std::string> paginas;
    NaAba(62, 9722, [&](TF_eDoc_Nativo& f) {
        f.Q_DanfeConferenciaNFSe->Close();
        f.Q_DanfeConferenciaNFSe->Open();
        report::DatasetSource notas(*f.Q_DanfeConferenciaNFSe), itens(*f.Q_DanfeConferenciaItem);
        report::BandedReport& r = *f.RelatorioNFSe;
        r.DataSet = &notas;
        r.FindBand("ppDetailBandItens")->DataSet = &itens;
        paginas = TextosNFSe(r.Prepare());
        r.DataSet = nullptr;
        r.FindBand("ppDetailBandItens")->DataSet = nullptr;
    });
    auto posicoes = [&](const std::function<bool(const std::string&)>& e) {
        std::vector<size_t> p;
        for (size_t i = 0; i < paginas.size(); ++i)
            if (e(paginas[i])) p.push_back(i);
        return p;
    };
    auto igual = [](const char* t) { return [t](const std::string& s) { return s == t; }; };
    const auto n799 = posicoes(igual("799")), n801 = posicoes(igual("801"));
    const auto soja = posicoes(igual("CLASSIFICAÇÃO DE SOJA")), graos = posicoes(igual("CLASSIFICAÇÃO DE GRÃOS"));
    const auto faturas = posicoes([](const std::string& s) { return s.rfind("Faturas:", 0) == 0; });
    ASSERT_FALSE(n799.empty());
    ASSERT_FALSE(n801.empty());
    ASSERT_EQ(soja.size(), 1u);
    ASSERT_EQ(graos.size(), 1u);
    ASSERT_EQ(faturas.size(), 1u);
    // 799 first (by number), with its item and no instalment; then 801
    // with its one instalment and its item.
    EXPECT_LT(n799[0], soja[0]);
    EXPECT_LT(soja[0], n801[0]);
    EXPECT_LT(n801[0], faturas[0]);
    EXPECT_LT(faturas[0], graos[0]);
    EXPECT_EQ(paginas[faturas[0]].rfind("Faturas: 801-1 ", 0), 0u) << paginas[faturas[0]];
    EXPECT_NE(paginas[faturas[0]].find("R$ 980,00"), std::string::npos) << paginas[faturas[0]];
}

// "Exporta XML" on the tab: the manager is asked for the note's own number
// and day under the company's city, and its answer is written as
// <number>.xml in the chosen folder, fetched from the manager's own host.
TEST_F(NFSeNativa, ExportaXmlWritesTheNumbersFileFromTheManager) {
    const std::filesystem::path pasta =
        std::filesystem::path(::testing::TempDir()) / ("nfse_xml_nativo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    gerenciador.XmlNFSe = "<CompNfse><Numero>799</Numero></CompNfse>";
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
    runner.AnswerFile("", {pasta.string()});
    Lista(9720, {66204});
    std::string log;
    NaAba(62, 9720, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnExporta);
        log = f.RichProgresso->Text();
    });
    const auto pedidos = gerenciador.Pedidos("nfse/exportaxml");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    EXPECT_EQ(pedidos[0].Body,
              "DtInicial%3D10%2F12%2F2026%0D%0ADtFinal%3D10%2F12%2F2026%0D%0ANInicial%3D799%0D%0ANFinal%3D799%0D%0A"
              "Tipo%3DEMISSAO%0D%0ANomeCidade%3DCuritiba%0D%0AURL%3D1%0D%0ACNPJ%3D62333444000120");
    std::ifstream in(pasta / "799.xml", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "<CompNfse><Numero>799</Numero></CompNfse>");
    EXPECT_NE(log.find("Xml gerado com Sucesso no caminho: " + pasta.string()), std::string::npos) << log;
    EXPECT_EQ(log.find("ainda não está disponível"), std::string::npos) << log;
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Deseja realmente Exportar o XML?"}));
}

// "Imprime" with the manager's printing: a cancelled note of a company that
// prints cancelled notes goes to the chosen printer in the conference
// report stamped "Cancelado"; the manager is asked nothing.
TEST_F(NFSeNativa, ImprimePrintsACancelledNoteInTheConferenceReportStamped) {
    std::vector<std::vector<std::string>> impressos;
    ImpressoraRelatorio anterior = DefineImpressoraRelatorio(
        [&](const report::Document& d, const report::PrintOptions&) { impressos.push_back(TextosNFSe(d)); });
    rtl::ScopeExit volta([&] { DefineImpressoraRelatorio(anterior); });
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 66203");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = 1, IMPRIME_DOCUMENTO_PDF = 0"
            " WHERE CODIGO_EMPRESA = 62");
    Lista(9721, {66203});
    NaAba(62, 9721, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnImprime); });
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"Documento", "Cancelado", "801", "Tomador"}) EXPECT_TRUE(TemTextoNFSe(impressos[0], t)) << t;
    EXPECT_FALSE(TemTextoNFSe(impressos[0], "Conferência"));
    EXPECT_TRUE(gerenciador.Pedidos("nfse/imprime").empty());
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Documentos impressos na impressora padrão!"}));
}
