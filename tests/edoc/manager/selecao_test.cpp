// The selection of the manager screen and the checks each command runs on
// it, worked on the shown screen: the send and resolve limits, the export,
// e-mail and cancellation checks, the one document of the NF-e tab, the
// e-mail lines of a note's TX2 and the XML export to a folder, against the
// loopback manager.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "edoc/common/U_eDocObservacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class Selecao : public gerenciador_teste::TelaGerenciador {
protected:
    // Shows the load entry on the load's notes and runs `trabalha` while shown.
    void NoRomaneio(const std::function<void(TF_eDoc&)>& trabalha) {
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    void NaNota(int id, const std::function<void(TF_eDoc&)>& trabalha) {
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarNFe(id);
    }
    // The text of the abandoned check, or "" when it let the command go on.
    std::string Recusa(TF_eDoc& f, void (TF_eDoc::*verifica)(db::Dataset&)) {
        const size_t antes = runner.Messages().size();
        db::Query* sel = f.selecionarNFe();
        try {
            (f.*verifica)(*sel);
        } catch (const rtl::EAbort&) {
            return runner.Messages().size() > antes ? runner.Messages().back().Text : "<silencioso>";
        }
        return "";
    }
};

}  // namespace

TEST_F(Selecao, FiftyTypedNotesMayBeSentFiftyOneMayOnlyBeResolved) {
    struct Caso {
        int notas;
        const char* situacao;
        const char* operacao;
        bool segue;
        const char* aviso;
    } casos[] = {
        {50, "D", "E", true, nullptr},
        {51, "D", "E", false, "Atenção! Envio não permitido, selecione no máximo 50 NFe´s"},
        {51, "P", "R", true, nullptr},
        {2, "P", "E", false, "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha "
                             "NFe em Processamento."},
        {2, "D", "R", false, "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso "
                             "tenha NFe em Digitação."},
    };
    int romaneio = 890;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.notas) + c.situacao + c.operacao);
        const int primeiro = 720000 + romaneio * 100;
        Romaneio(romaneio, c.notas, primeiro);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '" + std::string(c.situacao) +
                "' WHERE ID_NOTA_FISCAL >= " + std::to_string(primeiro) + " AND ID_NOTA_FISCAL < " +
                std::to_string(primeiro + c.notas));
        ++romaneio;
        runner.ClearRecord();
        runner.Answer("Deseja selecionar apenas as 50 primeiras NFe´s ?", ui::mrNo, ui::HeadlessRunner::kAlways);
        bool segue = !c.segue;
        NoRomaneio([&](TF_eDoc& f) {
            ui::Application->UserClick(f.b_SelecionarTodos);
            EXPECT_EQ(f.selecionarNFe()->RecordCount(), c.notas);
            segue = f.verificaSelecaoEnvio(c.operacao);
        });
        EXPECT_EQ(segue, c.segue);
        std::vector<std::string> avisos;
        for (const auto& m : runner.Messages())
            if (m.Kind == ui::MsgDlgType::mtWarning) avisos.push_back(m.Text);
        if (c.aviso)
            EXPECT_EQ(avisos, std::vector<std::string>{c.aviso});
        else
            EXPECT_TRUE(avisos.empty());
    }
}

TEST_F(Selecao, AnAuthorisedAndACancelledNoteMayBeExportedAndMailedButNotCancelled) {
    Romaneio(895, 2, 729001);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 729002");
    std::string exporta, email, cancela, vazio;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        exporta = Recusa(f, &TF_eDoc::verificaSelecaoExportaXml);
        email = Recusa(f, &TF_eDoc::verificaSelecaoReenviarEmail);
        cancela = Recusa(f, &TF_eDoc::verificaSelecaoCancelamento);
        ui::Application->UserClick(f.b_DesmarcarTodos);
        vazio = Recusa(f, &TF_eDoc::verificaSelecaoCancelamento);
    });
    EXPECT_EQ(exporta, "");
    EXPECT_EQ(email, "");
    EXPECT_EQ(cancela, "Não é permitido o cancelamento da(s) nota(s) 5001 pois somente é permitido o cancelamento de "
                       "notas fiscais Autorizadas! ");
    EXPECT_EQ(vazio, "Atenção! Selecione uma nota para prosseguir! ");
}

TEST_F(Selecao, TheOtherChecksListTheirOffendersOrRefuseTheMix) {
    Romaneio(896, 3, 729101);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_NOTA_FISCAL = 729101");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = 2 WHERE ID_NOTA_FISCAL = 729102");
    std::string autorizada, exporta, observacoes;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        // A typed note in contingency passes; one in the normal form is listed.
        autorizada = Recusa(f, &TF_eDoc::verificaSelecaoAutorizada);
        exporta = Recusa(f, &TF_eDoc::verificaSelecaoExportaXml);
        // Typed and authorised notes together may not have their observations changed.
        observacoes = Recusa(f, &TF_eDoc::verificaSelecaoObservacoes);
    });
    EXPECT_EQ(autorizada, "Não é permitido a impressão dos Documentos da(s) nota(s) 5000 pois somente é permitido a "
                          "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ");
    EXPECT_EQ(exporta, "A(s) nota(s) 5000,5001 selecionada(s) não podem ser exportadas! Somente é permitido exportar "
                       "XML de notas fiscais Autorizadas ou Canceladas! ");
    EXPECT_EQ(observacoes, "Somente é permitido alterar observações de notas fiscais em digitaçao!");
}

TEST_F(Selecao, TheNFeTabSelectsTheShownNoteAndTheCancellationCheckKeepsTheReprintFlag) {
    NotaPropria(9801, "A", 801);
    int linhas = 0;
    double id = 0;
    std::string reimpressao = "?";
    NaNota(9801, [&](TF_eDoc& f) {
        db::Query* sel = f.selecionarNFe();
        linhas = sel->RecordCount();
        id = Numero(sel->FieldByName("ID_NOTA_FISCAL"));
        f.validaReimpressao = "1";
        f.verificaSelecaoCancelamento(*sel);
        reimpressao = f.validaReimpressao;
    });
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(id, 9801);
    // An entry note: nothing to reprint.
    EXPECT_EQ(reimpressao, "0");
}

namespace {

struct Enderecos {
    std::vector<const char*> destinatario, transportadora;
};

}  // namespace

TEST_F(Selecao, TheMailLinesNameTheRecipientsAndCarriersWithTheirOwnSeparators) {
    struct Caso {
        const char* nome;
        Enderecos enderecos;
        std::vector<std::string> nfe, nfse;
    } casos[] = {
        {"só transportadora",
         {{}, {"frete@transp.com.br"}},
         {"EmailDestinatario=frete@transp.com.br", "Assunto=NOTA FISCAL ELETRÔNICA : 811",
          "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ", "AnexaPDF=1"},
         {"EmailDestinatario=frete@transp.com.br", "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 811",
          "Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica "}},
        {"nenhum", {{}, {}}, {}, {}},
        {"dois destinatários e a transportadora",
         {{"a@cliente.com.br", "b@cliente.com.br"}, {"frete@transp.com.br"}},
         {"EmailDestinatario=a@cliente.com.br,b@cliente.com.br", "EmailCCo=frete@transp.com.br",
          "Assunto=NOTA FISCAL ELETRÔNICA : 811", "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ",
          "AnexaPDF=1"},
         {"EmailDestinatario=a@cliente.com.br;b@cliente.com.br", "EmailCCo=frete@transp.com.br",
          "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 811",
          "Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica "}},
    };
    NotaPropria(9811, "D", 811);
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98110, 'CLIENTE EMAIL')");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98111, 'TRANSPORTADORA EMAIL')");
    Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE)"
            " VALUES (9811, 'TRANSPORTADORA EMAIL', 98111)");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 98110, SEQUENCIAL_TRANSPORTADORA = 9811"
            " WHERE ID_NOTA_FISCAL = 9811");
    int seq = 981100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE IN (98110, 98111)");
        auto insere = [&](int entidade, const char* email) {
            Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (" +
                    std::to_string(++seq) + ", " + std::to_string(entidade) + ", '" + email + "', 'FA')");
        };
        for (const char* e : c.enderecos.destinatario) insere(98110, e);
        for (const char* e : c.enderecos.transportadora) insere(98111, e);
        // An address of another kind is not for invoices.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (" +
                std::to_string(++seq) + ", 98110, 'compras@cliente.com.br', 'CO')");
        std::vector<std::string> nfe, nfse;
        NaNota(9811, [&](TF_eDoc& f) {
            TNFe n;
            n.id_nota = 9811;
            f.adicionarEmailNFe(n);
            for (int i = 0; i < n.NFe.Count(); ++i) nfe.push_back(n.NFe[i]);
            TNFe s;
            s.id_nota = 9811;
            f.adicionarEmailNFSe(s);
            for (int i = 0; i < s.NFe.Count(); ++i) nfse.push_back(s.NFe[i]);
        });
        EXPECT_EQ(nfe, c.nfe);
        EXPECT_EQ(nfse, c.nfse);
    }
}

TEST_F(Selecao, TheExportWritesEachKeysXmlAndAnErrorAnswerWritesNothing) {
    NotaPropria(9821, "A", 821);
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9821");
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("h86_exporta_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    gerenciador.Responde("nfe/xml", "<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
    std::string erro;
    NaNota(9821, [&](TF_eDoc& f) {
        f.gerenciaExportacao(*f.selecionarNFe(), pasta.string());
        std::ifstream in(pasta / (chave + ".xml"));
        std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(conteudo, "<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
        gerenciador.Responde("nfe/xml", "EXCEPTION|EspdManNFeHandleNotFoundException|Nota nao encontrada");
        std::filesystem::remove(pasta / (chave + ".xml"));
        try {
            f.gerenciaExportacao(*f.selecionarNFe(), pasta.string());
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    const auto pedidos = gerenciador.Pedidos("nfe/xml");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/xml?ChaveNota=" + chave);
    EXPECT_FALSE(std::filesystem::exists(pasta / (chave + ".xml")));
    EXPECT_EQ(erro, "Problemas ao exportar XML!\rEspdManNFeHandleNotFoundException Nota nao encontrada");
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text, erro);
    EXPECT_EQ(runner.Messages().back().Kind, ui::MsgDlgType::mtError);
    std::filesystem::remove_all(pasta);
}

TEST_F(Selecao, ANoteSentInScanIsRefusedForTheCancellationAndAnExitNoteStillAsksForTheReprint) {
    // No emission mode of the screen is SCAN: such a note is never cancelled here.
    Romaneio(897, 2, 729201);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 3 WHERE ID_NOTA_FISCAL = 729201");
    std::string cancela = "?", reimpressao;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        cancela = Recusa(f, &TF_eDoc::verificaSelecaoCancelamento);
        reimpressao = f.validaReimpressao;
    });
    EXPECT_EQ(cancela, "Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada "
                       "transmitida em Contigência SCAN ");
    // Exit notes: the dialog offers the reprint.
    EXPECT_EQ(reimpressao, "1");
}

TEST_F(Selecao, TheNFSeExportAsksForTheNotesOwnNumberAndTheCompanysCity) {
    NotaPropria(9831, "A", 831);
    Executa("UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'CHAPECO' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/12/2026', 'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = 9831");
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("h86_nfse_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    gerenciador.Responde("nfse/exportaxml", "https://127.0.0.1:" + std::to_string(gerenciador.Porta()) +
                                                "/ManagerAPIWeb/arquivos/nfse_831.xml");
    gerenciador.Responde("arquivos/nfse_831.xml", "<CompNfse>Serviço</CompNfse>");
    NaNota(9831, [&](TF_eDoc& f) {
        f.TabSheetNFSe->TabVisible = true;
        f.PageControl1->ActivePage = f.TabSheetNFSe;
        f.exportarXmlDocumento("", pasta.string(), 9831);
    });
    const auto pedidos = gerenciador.Pedidos("nfse/exportaxml");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(net::UrlDecode(pedidos[0].Body),
              "DtInicial=10/12/2026\r\nDtFinal=10/12/2026\r\nNInicial=831\r\nNFinal=831\r\nTipo=EMISSAO\r\n"
              "NomeCidade=CHAPECO\r\nURL=1\r\nCNPJ=12345678000195");
    std::ifstream in(pasta / "831.xml");
    const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(conteudo, "<CompNfse>Serviço</CompNfse>");
    std::filesystem::remove_all(pasta);
}

// Each list tab shows its own observations command and no other's; the
// NF-e tab shows none.
TEST_F(Selecao, TheObservationsCommandOfEachTabIsShownOnItsTabAlone) {
    Romaneio(898, 1, 729301);  // listed under key 14, which the load's show uses up
    NotaPropria(729311, "D", 7311);
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
            " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (729311, 1529311, 983)");
    struct Caso {
        const char* aba;
        std::function<void(TF_eDoc&)> abre;
        bool romaneio, ordem, viagem;
    } casos[] = {
        {"carga", [](TF_eDoc& t) { t.gerenciarRomaneio(); }, true, false, false},
        {"ordem de compra", [](TF_eDoc& t) { t.gerenciarOrdemCompra(983); }, false, true, false},
        {"NF-e", [](TF_eDoc& t) { t.gerenciarNFe(729311); }, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aba);
        bool mostrada = false, romaneio = false, ordem = false, viagem = false;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& t = static_cast<TF_eDoc&>(f);
            mostrada = true;
            romaneio = t.btnObservacoesRomaneio->Visible();
            ordem = t.btnObservacoesCompraGado->Visible();
            viagem = t.btnObservacoesViagem->Visible();
            f.Close();
        });
        c.abre(*tela);
        ASSERT_TRUE(mostrada);
        EXPECT_EQ(romaneio, c.romaneio);
        EXPECT_EQ(ordem, c.ordem);
        EXPECT_EQ(viagem, c.viagem);
    }
    // The order's command writes the additional observation of its entry note.
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocObservacao&>(f);
        ui::Application->UserType(d.DBMemo1, "GTA 123456");
        ui::Application->UserClick(d.B_Grava);
    });
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& t = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(t.b_SelecionarTodos);
        EXPECT_TRUE(ui::Application->UserClick(t.btnObservacoesCompraGado));
        f.Close();
    });
    tela->gerenciarOrdemCompra(983);
    EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 729311"),
              "GTA 123456\r\n");
}

TEST_F(Selecao, TheLoadsObservationsCommandWritesTheTextOfTheDialogToEveryTypedNote) {
    Romaneio(897, 2, 729201);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (729201, 729202)");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'ENTREGAR NA DOCA 3', OBSERVACOES = 'INTERNA'"
            " WHERE ID_NOTA_FISCAL IN (729201, 729202)");
    runner.Answer("Existe mais de uma NFe selecionada", ui::mrYes);
    std::string mostrado;
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocObservacao&>(f);
        mostrado = d.DBMemo1->Text();
        ui::Application->UserType(d.DBMemo1, " - FRIGORIFICADO");
        ui::Application->UserClick(d.B_Grava);
    });
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        ASSERT_TRUE(f.btnObservacoesRomaneio->Visible());
        ASSERT_TRUE(ui::Application->UserClick(f.btnObservacoesRomaneio));
        EXPECT_EQ(F_eDocObservacao, nullptr);  // released after its modal run
    });
    EXPECT_EQ(mostrado, "ENTREGAR NA DOCA 3");  // the body observation the dialog writes
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE OBSERVACOES_CORPO ="
                    " 'ENTREGAR NA DOCA 3 - FRIGORIFICADO' || CHR(13) || CHR(10) AND ID_NOTA_FISCAL IN (729201, 729202)"),
              "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE OBSERVACOES = 'INTERNA'"
                    " AND ID_NOTA_FISCAL IN (729201, 729202)"),
              "2");
}
