// The manager screen on one NF-e and on a load, worked through its own
// buttons while it is shown, against the loopback manager: what the
// manager receives (the cookie line, the encoded fields), the set-up's
// refusals, the checks before the commands, the selection of a load's
// notes, the printer preference, the delivery receipts and the log.
#include <algorithm>
#include <functional>
#include <variant>
#include <string>
#include <vector>

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/page.h"
#include "platform/rtl/exception.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;
using gerenciador_teste::CabecalhosProprios;

namespace {

class Gerenciador : public gerenciador_teste::TelaGerenciador {
protected:
    // Shows the screen on the note, runs `trabalha` on it while it is shown
    // and closes it; the TNFe gerenciarNFe returns.
    TNFe NaTela(int id, const std::function<void(TF_eDoc&)>& trabalha = {}) {
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            if (trabalha) trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        return tela->gerenciarNFe(id);
    }
    // The clerk ticks the delivery receipt in the receipt options and previews it.
    void VisualizaComprovante() {
        runner.OnForm("TF_eDoc_Impressao_Comprovantes", [](ui::Form& f) {
            auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
            ui::Application->UserClick(o.cbxRelacaoCanhotos);
            ui::Application->UserClick(o.B_Visualiza);
        });
    }
    std::vector<int> Marcadas(db::Dataset& d) {
        std::vector<int> r;
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("SEL").AsInteger() == 1) r.push_back(static_cast<int>(d.FieldByName("ID_NOTA_FISCAL").AsInteger()));
        return r;
    }
};

}  // namespace

TEST_F(Gerenciador, AnOwnNoteComesBackAsItIsWhenTheScreenClosesAndShowsItsCancellationOnlyWhenCancelled) {
    struct Caso {
        int id;
        const char* situacao;
        const char* descricao;
        bool cancelamento;
    } casos[] = {{9701, "A", "AUTORIZADA", false}, {9702, "C", "CANCELADA", true}, {9703, "D", "DIGITAÇÃO", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        NotaPropria(c.id, c.situacao, c.id - 9000);
        bool grupo = !c.cancelamento;
        const TNFe nfe = NaTela(c.id, [&](TF_eDoc& f) {
            grupo = f.GroupCancelamento->Visible();
            EXPECT_TRUE(f.TabSheetNFe->TabVisible());
            EXPECT_FALSE(f.TabSheetDFe->TabVisible());
            EXPECT_FALSE(f.Panel4->Visible());
            EXPECT_EQ(f.datasetDocumentoAtual(), f.Q_NFe);
            EXPECT_EQ(f.codigoEmpresa(), 1);
        });
        EXPECT_EQ(grupo, c.cancelamento);
        EXPECT_EQ(nfe.id_nota, c.id);
        EXPECT_EQ(nfe.situacao, c.situacao);
        EXPECT_EQ(nfe.descricao_situacao, c.descricao);
        EXPECT_TRUE(nfe.chave_acesso.empty());
        EXPECT_TRUE(nfe.NFe.Count() == 0);
    }
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(Gerenciador, TheManagerGetsTheLoginOnlyInTheCookieLineOverVerifiedTls) {
    NotaPropria(9711, "A", 711);
    std::string url;
    NaTela(9711, [&](TF_eDoc& f) { url = f.ServerURL; });
    EXPECT_EQ(url, "https://127.0.0.1:" + std::to_string(gerenciador.Porta()));
    const auto pedidos = gerenciador.PedidosSemCertificado("nfe/modo");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/modo?getconfig");
    EXPECT_EQ(CabecalhosProprios(pedidos[0]),
              std::vector<std::string>{"Cookie: ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=adm&senha=s3;"});

    // A manager whose certificate the installation does not trust is not
    // spoken to: the screen is left without control, and no line tells the password.
    CaBundleManagerEDoc() = peers::SharedPki().RogueCaCert.string();
    NotaPropria(9712, "A", 712);
    bool semControle = false;
    std::string log, painel;
    NaTela(9712, [&](TF_eDoc& f) {
        semControle = f.FSemControle;
        log = f.RichProgresso->Text();
        painel = f.MemoMensagemFalhaComunicacao->Text();
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible());
    });
    EXPECT_TRUE(semControle);
    EXPECT_NE(painel.find("Atenção! Falha de comunicação com o Vovaviv oZer! Verifique se ele está ativo. ["),
              std::string::npos)
        << painel;
    EXPECT_EQ(log.find("s3"), std::string::npos) << log;
    EXPECT_EQ(painel.find("s3"), std::string::npos) << painel;
    EXPECT_EQ(gerenciador.PedidosSemCertificado("nfe/modo").size(), 1u);
}

TEST_F(Gerenciador, PlainHttpOnlyWhenTheHostSaysSoAndThenAWarningLine) {
    peers::GerenciadorEdocTeste simples(false);
    simples.Start();
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1', EDOC_PORTA = " +
            std::to_string(simples.Porta()) + " WHERE CODIGO_EMPRESA = 1");
    NotaPropria(9721, "A", 721);
    std::string url, log;
    NaTela(9721, [&](TF_eDoc& f) {
        url = f.ServerURL;
        log = f.RichProgresso->Text();
    });
    simples.Stop();
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(simples.Porta()));
    EXPECT_NE(log.find("sem TLS (http://127.0.0.1)"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3"), std::string::npos);
    EXPECT_EQ(simples.PedidosSemCertificado("nfe/modo").size(), 1u);
}

TEST_F(Gerenciador, ATypedJustificationReachesTheManagerWholeWithItsReservedCharactersEncoded) {
    NotaPropria(9731, "A", 731);
    const std::string justificativa = "Erro na digitação & = x\r\nfim";
    NaTela(9731, [&](TF_eDoc& f) {
        f.executa(gerenciador::cancelaNFe(TextoAparado(f.Q_NFe->FieldByName("CHAVE_ACESSO")), justificativa,
                                          "12345678000195", "G1"));
    });
    const auto pedidos = gerenciador.Pedidos("nfe/cancela");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Method, "POST");
    EXPECT_NE(pedidos[0].Body.find("&Justificativa=Erro+na+digita%C3%A7%C3%A3o+%26+%3D+x%0D%0Afim&CNPJ="),
              std::string::npos)
        << pedidos[0].Body;
    EXPECT_EQ(pedidos[0].FormValue("Justificativa"), justificativa);
    EXPECT_EQ(pedidos[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(Gerenciador, AnErrorAnswerBecomesAnErrorOfItsClassAndMessage) {
    NotaPropria(9741, "A", 741);
    gerenciador.Responde("nfe/status", "EXCEPTION|EspdManNFeHandleNotFoundException|Nota nao encontrada");
    std::string erro;
    bool semErro = true;
    NaTela(9741, [&](TF_eDoc& f) {
        const std::string resposta = f.executa(gerenciador::status(gerenciador::Documento::NFe));
        semErro = f.validaExceptionSemRetornarExcecao(resposta);
        try {
            f.validaException(resposta);
        } catch (const rtl::Exception& e) {
            erro = e.what();
        }
        EXPECT_NO_THROW(f.validaException("107|Servico em Operacao"));
    });
    EXPECT_TRUE(semErro);
    EXPECT_EQ(erro, "EspdManNFeHandleNotFoundException Nota nao encontrada");
}

TEST_F(Gerenciador, MissingSettingsAreRefusedInOrderTheScreenStillOpensAndNoLoginStaysBehind) {
    struct Caso {
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {"EDOC_PORTA = NULL, EDOC_GRUPO = NULL", "Atenção! Porta não configurada!"},
        {"EDOC_HOST = NULL, EDOC_PORTA = NULL", "Atenção! Host não configurado!"},
        {"EDOC_GRUPO = NULL, EDOC_SENHA = NULL", "Atenção! Grupo não configurado!"},
        {"EDOC_USUARIO = NULL", "Atenção! Usuario não configurado!"},
        {"EDOC_SENHA = NULL, EDOC_DELIMITADOR = NULL", "Atenção! Senha não configurada!"},
        {"EDOC_DELIMITADOR = NULL", "Atenção! Delimitador não configurado!"},
    };
    int id = 9750;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        ++id;
        NotaPropria(id, "A", id - 9000);
        TF_eDoc* tela = Tela();
        // A good set-up first, so the failed one has a login it must drop.
        tela->Q_NFe->Close();
        tela->Q_NFe->ParamByName("ID").SetValue(rtl::Variant(id));
        tela->Q_NFe->Open();
        tela->setarParametrosEDoc();
        ASSERT_FALSE(tela->ServerURL.empty());
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET ") + c.coluna + " WHERE CODIGO_EMPRESA = 1");
        runner.ClearRecord();
        bool mostrada = false;
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            mostrada = true;
            EXPECT_TRUE(static_cast<TF_eDoc&>(f).ServerURL.empty());
            EXPECT_TRUE(static_cast<TF_eDoc&>(f).Http().CustomHeaders.empty());
            f.Close();
        });
        tela->gerenciarNFe(id);
        EXPECT_TRUE(mostrada);
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Text,
                  std::string("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r") +
                      c.mensagem);
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
        EXPECT_EQ(runner.Messages()[0].Caption, "Gerenciador e-Doc");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G1', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|' "
                "WHERE CODIGO_EMPRESA = 1");
    }
}

TEST_F(Gerenciador, ACompanyThatIssuesNoNFeGetsThePrintPanelAndNoManager) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
    NotaPropria(9761, "A", 761);
    NaTela(9761, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.Panel1->Visible());
        EXPECT_TRUE(f.Pnl_Impressao->Visible());
        EXPECT_FALSE(f.btnCancelaFormularioPy->Enabled());
        EXPECT_EQ(f.Height(), 607 - f.Panel1->Height());
        EXPECT_TRUE(f.ServerURL.empty());
    });
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(Gerenciador, WithoutTheManagersControlSendResolveAndCancelAreRefusedAndTheButtonsComeBack) {
    NotaPropria(9771, "A", 771);
    gerenciador.Stop();
    struct Caso {
        const char* botao;
        const char* frase;
    } casos[] = {{"btnEnvia", "Não poder ser efetuado o Envio do Documento Fiscal"},
                 {"btnResolve", "Não poder ser efetuado o Evento de Resolver"},
                 {"btnCancela", "Não poder ser efetuado o Cancelamento do Documento Fiscal"}};
    NaTela(9771, [&](TF_eDoc& f) {
        ASSERT_TRUE(f.FSemControle);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.botao);
            runner.ClearRecord();
            auto* b = dynamic_cast<ui::SpeedButton*>(f.FindComponent(c.botao));
            ASSERT_NE(b, nullptr);
            // The failure panel keeps the commands that need the manager
            // disabled; run directly, each still refuses.
            EXPECT_FALSE(b->Enabled());
            try {
                b->OnClick(b);
            } catch (const rtl::EAbort&) {
            }
            ASSERT_EQ(runner.Messages().size(), 1u);
            EXPECT_EQ(runner.Messages()[0].Text, std::string("Atenção! \"") + c.frase + "\"! Processo sem Controle.");
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
            EXPECT_FALSE(f.btnEnvia->Enabled());
        }
    });
}

TEST_F(Gerenciador, TheButtonsComeBackAfterACommand) {
    NotaPropria(9781, "A", 781);
    NaTela(9781, [&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        EXPECT_TRUE(f.btnEnvia->Enabled());
        EXPECT_TRUE(f.btnComprovante->Enabled());
        // The MDF-e print with no manifest marked stops at its warning.
        f.TabSheetMDFe->TabVisible = true;
        f.PageControl1->ActivePage = f.TabSheetMDFe;
        ui::Application->UserClick(f.btnImprime);
        EXPECT_EQ(runner.MessageTexts().back(), "Nenhum Documento Selecionado para ser Impresso!");
        EXPECT_TRUE(f.btnPreview->Enabled());
        EXPECT_TRUE(f.btnImprime->Enabled());
    });
}

TEST_F(Gerenciador, DisablingTheCommandsCanKeepTheFiveLocalOnes) {
    TF_eDoc* f = Tela();
    f->habilitarBotoes(false, true);
    std::vector<std::string> ligados;
    for (ui::SpeedButton* b : {f->btnEnvia, f->btnResolve, f->btnCancela, f->btnImprime, f->btnPreview, f->btnReenvia,
                               f->btnExporta, f->btnInutiliza, f->btnEncerra, f->btnAtualizaStatus,
                               f->btnObservacoesRomaneio, f->btnDocumentos, f->btnTermoCompromisso,
                               f->btnObservacoesCompraGado, f->btnComprovante})
        if (b->Enabled()) ligados.push_back(b->Name);
    EXPECT_EQ(ligados, (std::vector<std::string>{"btnObservacoesRomaneio", "btnDocumentos", "btnTermoCompromisso",
                                                 "btnObservacoesCompraGado", "btnComprovante"}));
    f->habilitarBotoes(false);
    EXPECT_FALSE(f->btnComprovante->Enabled());
    f->habilitarBotoes(true);
    EXPECT_TRUE(f->btnEnvia->Enabled());
}

TEST_F(Gerenciador, SelectAllOnALoadOfFiftyOneAsksAndYesMarksTheFirstFiftyShown) {
    Romaneio(880, 51, 700001);
    struct Caso {
        ui::ModalResult resposta;
        size_t marcadas;
    } casos[] = {{ui::mrYes, 50}, {ui::mrNo, 51}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marcadas);
        if (c.marcadas == 51) Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 880)");
        TF_eDoc* tela = Tela();
        std::vector<int> marcadas;
        runner.ClearRecord();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            EXPECT_EQ(e.grdRomaneio->RowCount(), 51);
            runner.Answer("Deseja selecionar apenas as 50 primeiras NFe´s ?", c.resposta);
            ui::Application->UserClick(e.b_SelecionarTodos);
            marcadas = Marcadas(*e.Q_Romaneio);
            f.Close();
        });
        tela->gerenciarRomaneio();
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Caption, "Atenção");
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtConfirmation);
        ASSERT_EQ(marcadas.size(), c.marcadas);
        EXPECT_EQ(marcadas.front(), 700001);
        EXPECT_EQ(marcadas.back(), static_cast<int>(700000 + c.marcadas));
        // The entry clears its key at the end.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"), "0");
    }
}

TEST_F(Gerenciador, SelectionMarksOnlyTheRowsTheGridShowsAndInvertTurnsEachShownRow) {
    Romaneio(881, 4, 710001);
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        EXPECT_EQ(Marcadas(*e.Q_Romaneio), (std::vector<int>{710001, 710002, 710003, 710004}));
        // The user filters the list: the hidden rows keep their flag.
        e.Q_Romaneio->SetFilter("NUMERO_DOCUMENTO <> 5001");
        e.Q_Romaneio->SetFiltered(true);
        ui::Application->UserClick(e.b_InverterSelecao);
        e.Q_Romaneio->SetFiltered(false);
        EXPECT_EQ(Marcadas(*e.Q_Romaneio), (std::vector<int>{710002}));
        ui::Application->UserClick(e.b_InverterSelecao);
        EXPECT_EQ(Marcadas(*e.Q_Romaneio), (std::vector<int>{710001, 710003, 710004}));
        ui::Application->UserClick(e.b_DesmarcarTodos);
        EXPECT_TRUE(Marcadas(*e.Q_Romaneio).empty());
        // The shown tab's marks are the selection under key 1.
        ui::Application->UserClick(e.b_InverterSelecao);
        db::Query* sel = e.selecionarNFe();
        EXPECT_EQ(sel->RecordCount(), 4);
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(Gerenciador, TickingThePrinterChoiceStoresThePreferenceAndTheNextShowReadsItBack) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Faturamento; ;Expedição;' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET ID_ENTIDADE = 510 WHERE USERNAME = 'DEMO'");
    NotaPropria(9791, "A", 791);
    NaTela(9791, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_FALSE(f.ComboBoxImpressoras->Visible());
        ui::Application->UserClick(f.CheckUtilizaImpressaoEdoc);
        EXPECT_TRUE(f.ComboBoxImpressoras->Visible());
        // The manager's default first, then the company's printers.
        ASSERT_EQ(f.ComboBoxImpressoras->Items.Count(), 3);
        EXPECT_EQ(f.ComboBoxImpressoras->Items[0], "Impressora Padrão eDoc");
        EXPECT_EQ(f.ComboBoxImpressoras->Items[1], "Faturamento");
        EXPECT_EQ(f.ComboBoxImpressoras->Items[2], "Expedição");
        EXPECT_EQ(f.impressoraManager(), "");
        ui::Application->UserAct(f.ComboBoxImpressoras, [&] {
            f.ComboBoxImpressoras->Select(2);
            f.ComboBoxImpressoras->OnCloseUp(f.ComboBoxImpressoras);
        });
        // The coupons' print choice is the screen's.
        EXPECT_EQ(f.Cupom->impressoraSelecionadaEdoc(), "Expedição");
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS"), "1");
    EXPECT_EQ(Valor("SELECT ID_ENTIDADE || '/' || UTILIZA_IMPRESSAO_EDOC || '/' || IMPRESSORA"
                    " || '/' || ID_USUARIO_PREFERENCIAS FROM KORVA.USUARIO_PREFERENCIAS"),
              "510/1/Expedição/1");
    NaTela(9791, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_EQ(f.ComboBoxImpressoras->Text(), "Expedição");
        EXPECT_EQ(f.impressoraManager(), "Expedição");
        ui::Application->UserClick(f.CheckUtilizaImpressaoEdoc);
        EXPECT_EQ(f.impressoraManager(), "");
    });
    EXPECT_EQ(Valor("SELECT UTILIZA_IMPRESSAO_EDOC || '/' || NVL(IMPRESSORA, '-') FROM KORVA.USUARIO_PREFERENCIAS"),
              "0/-");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS"), "1");
}

TEST_F(Gerenciador, TheReceiptsPrintTheNotesThatMayHaveOneSoTheMessageIsTrue) {
    Romaneio(882, 3, 720001);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 720002");
    VisualizaComprovante();
    TF_eDoc* tela = Tela();
    std::vector<std::string> impressas;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        auto& p = static_cast<TF_Preview&>(f);
        report::Document doc = p.Report()->Prepare();
        for (const report::Page& pagina : doc.Pages())
            for (const report::Item& item : pagina.Items())
                if (const auto* t = std::get_if<report::TextItem>(&item)) impressas.push_back(t->text);
        f.Close();
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnComprovante);
        f.Close();
    });
    tela->gerenciarRomaneio();
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0],
              "Os Documentos 5001 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\r"
              "OS outros Documentos Selecionados foram impressos!");
    EXPECT_NE(std::find(impressas.begin(), impressas.end(), "5000"), impressas.end());
    EXPECT_NE(std::find(impressas.begin(), impressas.end(), "5002"), impressas.end());
    EXPECT_EQ(std::find(impressas.begin(), impressas.end(), "5001"), impressas.end());
}

TEST_F(Gerenciador, ANoteOfAnOrderCategoryWithoutFiscalValueHasItsReceiptInTyping) {
    Romaneio(883, 2, 730001);
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
            " GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (77, 'REMESSA SEM VALOR FISCAL', 1)");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (730001, 730002)");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 77 WHERE ID_NOTA_FISCAL = 730002");
    VisualizaComprovante();
    TF_eDoc* tela = Tela();
    int previas = 0;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        ++previas;
        f.Close();
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnComprovante);
        f.Close();
    });
    tela->gerenciarRomaneio();
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0].substr(0, 19), "Os Documentos 5000 ");
    EXPECT_EQ(previas, 1);
}

TEST_F(Gerenciador, APurchaseOrderWithoutNFeWarnsAndShowsNothing) {
    TF_eDoc* tela = Tela();
    tela->gerenciarOrdemCompra(4242);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Nenhum documento eletrônico (Próprio) a ser gerenciado"});
    EXPECT_TRUE(runner.FormsShown().empty());
    EXPECT_FALSE(tela->V_ValidaSigSifApuracaoFechamentoAbate);
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(Gerenciador, AReceiptOfOneRefusedNotePrintsNothing) {
    NotaPropria(9801, "D", 801);
    bool previa = false;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        previa = true;
        f.Close();
    });
    NaTela(9801, [&](TF_eDoc& f) { ui::Application->UserClick(f.btnComprovante); });
    EXPECT_FALSE(previa);
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0].substr(0, 19), "Os Documentos 801 n");
}

TEST_F(Gerenciador, WithCountryCode5860OnlyErrorLinesOpenABox) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    TF_eDoc* f = Tela();
    f->exibirLog("Consultando Status do Serviço...", ui::clBlack);
    f->exibirLog("Envio do XML Concluído!", ui::clGreen);
    f->exibirLog("", ui::clRed);
    EXPECT_TRUE(runner.Messages().empty());
    f->exibirLog("Rejeição: 215", ui::clRed);
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0],
              "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\rRejeição: 215");
    EXPECT_EQ(f->MemoLog->Count(), 4);
    EXPECT_EQ(f->MemoLog, f->RichProgresso);
}
