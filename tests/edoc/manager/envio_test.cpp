// The NF-e transmission of the manager screen through its own buttons:
// "Envia" sends the marked notes of a load in one batch and writes each
// answer on its note, "Resolve" follows up notes left in processing, and the
// status and mode controls read and switch the manager's emission mode,
// against the loopback manager, which keeps what crossed the wire.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "frame/forms/U_Campos.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;
using Situacao = peers::GerenciadorEdocTeste::SituacaoNFe;

namespace {

// A key of model 55 for the number, in emission form `forma`.
std::string Chave(int numero, char forma = '1') {
    std::string n = std::to_string(numero);
    return "4126111234567800019555001" + std::string(9 - n.size(), '0') + n + forma + "000000" + "10";
}

class Envio : public gerenciador_teste::TelaGerenciador {
protected:
    // A load of typed notes with their keys (number 5000 + i).
    void Carga(int romaneio, int notas, int primeiroId, char forma = '1') {
        Romaneio(romaneio, notas, primeiroId);
        for (int i = 0; i < notas; ++i)
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = '" + Chave(5000 + i, forma) +
                    "' WHERE ID_NOTA_FISCAL = " + std::to_string(primeiroId + i));
    }
    // Shows the load entry, marks every note and runs `trabalha`; the host's
    // settings of the screen, if any, are made by `prepara` before.
    void NoRomaneio(const std::function<void(TF_eDoc&)>& trabalha,
                    const std::function<void(TF_eDoc&)>& prepara = nullptr) {
        TF_eDoc* tela = Tela();
        if (prepara) prepara(*tela);
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            trabalha(e);
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    std::string Log(TF_eDoc& f) { return f.RichProgresso->Text(); }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
};

}  // namespace

TEST_F(Envio, ABatchOfTwoNotesGoesOutAsOneTx2BatchAndEachAnswerIsWrittenOnItsNote) {
    Carga(4791, 2, 747001);
    gerenciador.DefineNFe(Chave(5000), {"141260000012345", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                                        "17/12/2026 10:11:12", "5000", "1", "", "<nfeProc versao=\"4.00\"/>"});
    gerenciador.DefineNFe(Chave(5001), {"", "539", "Rejeicao: chave difere", "REJEITADA"});
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = Log(f);
    });
    const auto lotes = gerenciador.LotesRecebidos();
    ASSERT_EQ(lotes.size(), 1u) << log;
    const std::string lote = Valor("SELECT KORVA_NFE.SQ_NUMERO_LOTE.CURRVAL FROM DUAL");
    EXPECT_EQ(lotes[0].rfind("NumLote=" + lote + "\r\nFormato=tx2\r\n", 0), 0u) << lotes[0].substr(0, 60);
    EXPECT_EQ(peers::GerenciadorEdocTeste::Chaves(lotes[0]), (std::vector<std::string>{Chave(5000), Chave(5001)}));
    EXPECT_EQ(lotes[0].find("ignorarmodo=true"), std::string::npos);
    const auto consultas = gerenciador.Pedidos("nfe/consulta");
    ASSERT_FALSE(consultas.empty());
    EXPECT_EQ(consultas[0].Target,
              "/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=" +
                  lote);
    EXPECT_EQ(Situacao(747001), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || ' ' || TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                    " ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 747001"),
              "141260000012345 17/12/2026 10:11:12 <nfeProc versao=\"4.00\"/>");
    // The rejected note is back in typing, discarded on the manager.
    EXPECT_EQ(Situacao(747002), "D");
    ASSERT_EQ(gerenciador.Pedidos("nfe/descarta").size(), 1u);
    EXPECT_EQ(gerenciador.Pedidos("nfe/descarta")[0].FormValue("chaveNota"), Chave(5001));
    // Both were taken into processing by the user before their text was built.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (747001, 747002)"
                    " AND USUARIO_TRANSMISSAO IS NOT NULL"),
              "2");
}

TEST_F(Envio, AnEpecNoteRejectedInTheBatchIsDiscardedAndSentAloneOnce) {
    Carga(4712, 1, 747101, '4');
    gerenciador.DefineNFe(Chave(5000, '4'), {"", "539", "Rejeicao: duplicidade de evento", "REJEITADA"});
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = Log(f);
    });
    const auto lotes = gerenciador.LotesRecebidos();
    ASSERT_EQ(lotes.size(), 2u) << log;
    EXPECT_EQ(lotes[0].find("ignorarmodo=true"), std::string::npos);
    EXPECT_NE(lotes[1].find("\r\nignorarmodo=true"), std::string::npos);
    EXPECT_EQ(gerenciador.Pedidos("nfe/descarta").size(), 1u);
    EXPECT_EQ(Situacao(747101), "P");
}

TEST_F(Envio, EachAnswerLineBecomesItsSituation) {
    NotaPropria(747201, "P", 7201);
    struct Caso {
        const char* nome;
        std::string linha, forma, situacao, motivo;
        bool epec;
    } casos[] = {
        {"autorizada", "1|" + Chave(1) + "|100|Autorizado o uso|AUTORIZADA|||||1|1|", "Normal", "A",
         "Autorizado o uso", false},
        {"rejeitada", "|" + Chave(1) + "|539|Rejeicao|REJEITADA|||||1|1|", "Normal", "D", "Rejeicao", false},
        {"rejeitada EPEC", "|" + Chave(1, '4') + "|539|Rejeicao|REJEITADA|||||1|1|", "Normal", "P", "Rejeicao", true},
        {"denegada", "|" + Chave(1) + "|301|Uso denegado|DENEGADA|||||1|1|", "Normal", "G", "Uso denegado", false},
        {"duplicidade", "|" + Chave(1) + "|204|Duplicidade de NF-e|AUTORIZADA|||||1|1|", "Normal", "P",
         "Duplicidade de NF-e", false},
        {"FS-DA registrada", "|" + Chave(1) + "|999|Registrada|REJEITADA|||||1|1|", "FS-DA", "P",
         "NFe emitida em Contingência FS-DA", false},
        {"EPEC 468", "|" + Chave(1, '4') + "|468|Aguardando|ENVIADA|||||1|1|", "Normal", "ENVIADA",
         "Aguardando\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a Trasmissão "
         "da NFe Novamente.",
         true},
    };
    TF_eDoc* tela = Tela();
    tela->delimitador = "|";
    for (const Caso& c : casos) {
        TRetornoManager r;
        tela->preencherRetornoManager(747201, "", r, false, c.forma, c.linha);
        EXPECT_EQ(r.situacao, c.situacao) << c.nome;
        EXPECT_EQ(r.descricaoRetorno, c.motivo) << c.nome;
        EXPECT_EQ(r.EPEC, c.epec) << c.nome;
    }
    // The denial goes through the server's routine.
    TRetornoManager g;
    tela->preencherRetornoManager(747201, "", g, false, "Normal", casos[3].linha);
    tela->aplicarRetornoNFe(g, true);
    EXPECT_EQ(Situacao(747201), "G");
}

TEST_F(Envio, AnAnswerForAKeyOutsideTheBatchIsSkipped) {
    Carga(4713, 1, 747301);
    gerenciador.Responde("nfe/consulta", "1|" + Chave(9999) + "|100|Autorizado|AUTORIZADA|||||9999|1|\r\n2|" +
                                             Chave(5000) + "|100|Autorizado|AUTORIZADA||||17/12/2026 08:00:00|5000|1|");
    gerenciador.Responde("nfe/xml", "<nfeProc/>");
    NoRomaneio([&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); });
    EXPECT_EQ(Situacao(747301), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 747301"), "2");
}

// Two refusals before any note is taken into processing: the manager
// numbering NF-e itself, and, on a cattle purchase order, entry notes and
// their return notes marked together (one kind alone goes ahead).
TEST_F(Envio, TheManagersOwnNumberingOrAPurchaseOrdersMixedSelectionSendsNothing) {
    const char* const numeracao =
        "Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      automática ativa no "
        "ManagerEdoc.";
    const char* const misturadas =
        "Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!";
    NotaPropria(747601, "D", 7601);
    NotaPropria(747602, "D", 7602);
    for (int id : {747601, 747602})
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
                " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(800000 + id) + ", 976)");
    struct Caso {
        const char* oQue;
        bool numeraSozinho;
        int tipoDaSegunda;      // the second note's TIPO_DOCUMENTO (the first is an entry note, 0)
        const char* recusa;     // null: the batch is made
    } casos[] = {
        {"the manager numbers the NF-e", true, 0, numeracao},
        {"an entry note and a return note", false, 1, misturadas},
        {"two entry notes", false, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', TIPO_DOCUMENTO = " + std::to_string(c.tipoDaSegunda) +
                " WHERE ID_NOTA_FISCAL = 747602");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 747601");
        gerenciador.Configuracao = std::string("ModoOperacao=NORMAL\r\nNumeroAutomatico=") +
                                   (c.numeraSozinho ? "1" : "0") + "\r\nAMBIENTE=2";
        const size_t lotes = gerenciador.LotesRecebidos().size();
        std::string log;
        bool vermelho = false;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnEnvia);
            log = Log(e);
            for (int i = 0; i < e.RichProgresso->Count(); ++i)
                if (e.RichProgresso->Lines(i).Text.find("ducumento NF-e") != std::string::npos)
                    vermelho = e.RichProgresso->Lines(i).Color == ui::clRed;
            f.Close();
        });
        tela->gerenciarOrdemCompra(976);
        EXPECT_EQ(log.find("Montando lote de envio NFe...") != std::string::npos, c.recusa == nullptr) << log;
        EXPECT_EQ(log.find(numeracao) != std::string::npos, c.recusa == numeracao) << log;
        EXPECT_EQ(vermelho, c.recusa == numeracao);
        EXPECT_EQ(Mensagem(misturadas), c.recusa == misturadas);
        if (c.recusa) {
            EXPECT_EQ(gerenciador.LotesRecebidos().size(), lotes);
            EXPECT_EQ(Situacao(747601), "D");
            EXPECT_EQ(Situacao(747602), "D");
        } else {
            EXPECT_EQ(gerenciador.LotesRecebidos().size(), lotes + 1);
        }
    }
}

TEST_F(Envio, AnAuthorisedNoteWhoseXmlCannotBeFetchedIsLoggedRedAndTheBatchGoesOn) {
    Carga(4714, 2, 747401);
    gerenciador.DefineNFe(Chave(5000), {"7", "100", "Autorizado", "AUTORIZADA", "", "", "", "17/12/2026 08:00:00"});
    gerenciador.DefineNFe(Chave(5001), {"8", "100", "Autorizado", "AUTORIZADA", "", "", "", "17/12/2026 08:00:00", "",
                                        "", "", "<nfeProc/>"});
    // Nothing listens for the XML of the first: the request fails.
    gerenciador.Responde("nfe/xml", [](const peers::RecordedRequest&) -> std::string {
        throw std::runtime_error("sem resposta");
    });
    NoRomaneio([&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); });
    EXPECT_EQ(Situacao(747401), "A");
    EXPECT_EQ(Situacao(747402), "A");
    EXPECT_EQ(Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 747402"), "<nfeProc/>");
}

TEST_F(Envio, ResolveIsRefusedOutsideNormalAndANoteWithoutKeyGoesBackToTyping) {
    Romaneio(4715, 1, 747501);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = 747501");
    NoRomaneio([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 3;
        ui::Application->UserClick(f.btnResolve);
        EXPECT_TRUE(Mensagem("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        EXPECT_EQ(Situacao(747501), "P");
        f.comboModo->ItemIndex = 0;
        ui::Application->UserClick(f.btnResolve);
    });
    EXPECT_EQ(Situacao(747501), "D");
    EXPECT_TRUE(gerenciador.Pedidos("nfe/resolve").empty());
    EXPECT_TRUE(gerenciador.Pedidos("nfe/consulta").empty());
}

// "Resolve" never puts a note that has a protocol back in typing: when the
// manager's answer for its key would, the note stays as it was and the log
// says why; nothing is discarded on the manager.
TEST_F(Envio, ResolveNeverPutsANoteWithAProtocolBackInTyping) {
    Carga(4793, 1, 747201);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', NUMERO_PROTOCOLO = '141260000055555'"
            " WHERE ID_NOTA_FISCAL = 747201");
    gerenciador.DefineNFe(Chave(5000), {"", "217", "Rejeicao: NF-e nao consta na base de dados da SEFAZ", "REJEITADA"});
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnResolve);
        log = Log(f);
    });
    EXPECT_EQ(Situacao(747201), "P") << log;
    EXPECT_NE(log.find("Código 217  Rejeicao: NF-e nao consta na base de dados da SEFAZ; a nota tem o protocolo "
                       "141260000055555 e foi mantida como estava."),
              std::string::npos)
        << log;
    EXPECT_TRUE(gerenciador.Pedidos("nfe/descarta").empty());
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 747201"),
              "141260000055555");
}

// A note the manager reports cancelled keeps its authorisation protocol and
// gets the cancellation protocol of the answer; an answer without one keeps
// the cancellation protocol already stored.
TEST_F(Envio, ACancelledAnswerStoresItsCancellationProtocolBesideTheAuthorisation) {
    Carga(4794, 2, 747211);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', NUMERO_PROTOCOLO = '141260000066666'"
            " WHERE ID_NOTA_FISCAL = 747211");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', NUMERO_PROTOCOLO = '141260000077777',"
            " PROTOCOLO_CANCELAMENTO = '141260000088888' WHERE ID_NOTA_FISCAL = 747212");
    gerenciador.DefineNFe(Chave(5000), {"141260000066666", "101", "Cancelamento de NF-e homologado", "CANCELADA", "",
                                        "", "17/12/2026 09:30:00", "", "5000", "1", "141260000099999"});
    gerenciador.DefineNFe(Chave(5001), {"141260000077777", "101", "Cancelamento de NF-e homologado", "CANCELADA", "",
                                        "", "17/12/2026 09:31:00", "", "5001", "1", ""});
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnResolve);
        log = Log(f);
    });
    const auto notas = "SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO || ' ' || PROTOCOLO_CANCELAMENTO"
                       " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = ";
    EXPECT_EQ(Valor(std::string(notas) + "747211"), "C 141260000066666 141260000099999") << log;
    EXPECT_EQ(Valor(std::string(notas) + "747212"), "C 141260000077777 141260000088888") << log;
}

// A 539 (the number authorised under another key) refuses the note: it is
// back in typing and the log names the key that holds the number.
TEST_F(Envio, A539NamesTheKeyThatHoldsTheNumber) {
    Carga(4794, 1, 747301);
    const std::string outra = "41261212345678000195550010000049991000049998";
    gerenciador.DefineNFe(Chave(5000), {"", "539",
                                        "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:" +
                                            outra + "][nProt:141260000012399]",
                                        "REJEITADA"});
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = Log(f);
    });
    EXPECT_EQ(Situacao(747301), "D") << log;
    EXPECT_NE(log.find("NFe 000005000 : a SEFAZ já autorizou este número na chave " + outra +
                       "; esta nota não foi autorizada."),
              std::string::npos)
        << log;
}

TEST_F(Envio, ReenviaMailsEachInvoicingAddressAndAnEntityWithoutOneIsToldInRed) {
    Romaneio(4720, 2, 748001);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 987601, NOME_DEST = 'CLIENTE A',"
            " CHAVE_ACESSO = '" + Chave(5000) + "' WHERE ID_NOTA_FISCAL = 748001");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 987602, NOME_DEST = 'CLIENTE X',"
            " CHAVE_ACESSO = '" + Chave(5001) + "' WHERE ID_NOTA_FISCAL = 748002");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL)"
            " VALUES (987611, 'fiscal@clientea.com.br', 987601, 'FA')");
    gerenciador.Responde("nfe/email", "Email enviado com sucesso");
    runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrYes);
    runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrNo);
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnReenvia);
        log = Log(f);
    });
    const auto emails = gerenciador.Pedidos("nfe/email");
    ASSERT_EQ(emails.size(), 1u) << log;
    EXPECT_NE(net::UrlDecode(emails[0].Body).find("EmailDestinatario=fiscal@clientea.com.br"), std::string::npos);
    EXPECT_NE(log.find("Email enviado com sucesso! Nota: 5000 ! Destinatário :CLIENTE A"), std::string::npos) << log;
    EXPECT_NE(log.find("Não  existe email cadastrado para destinatário: CLIENTE X, nota :5001"), std::string::npos)
        << log;
}

TEST_F(Envio, TheStatusAnswerShowsItsSituationsAndSelectsTheMode) {
    gerenciador.Status = "AMBIENTE=2 - Homologação|MODOATUAL=Normal|SCAN=1234Inativo|NORMAL=5678Em operação";
    Romaneio(4716, 1, 747601);
    NoRomaneio([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 2;
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(f.lblStatusScan->Caption(), "Inativo");
        EXPECT_EQ(f.lblStatusSefaz->Caption(), "Em operação");
        EXPECT_EQ(f.lblAmbiente->Caption(), "2 - Homologação");
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        // The exact comparison leaves the list where it is for "NORMAL".
        f.comboModo->ItemIndex = 2;
        EXPECT_EQ(f.validarStatus("AMBIENTE=2|MODOATUAL=NORMAL|SCAN=1234x|NORMAL=5678y"), "NORMAL");
        EXPECT_EQ(f.comboModo->ItemIndex(), 2);
        // EPEC keeps the status command disabled.
        f.comboModo->ItemIndex = 0;
        gerenciador.Status = "AMBIENTE=2|MODOATUAL=EPEC|SCAN=1234x|NORMAL=5678y";
        f.TimerAtualizaStatusTimer(nullptr);
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(Envio, TheModeSwitchTranslatesTheModeAndFsdaMayBeBarred) {
    Romaneio(4717, 1, 747701);
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes, ui::HeadlessRunner::kAlways);
    NoRomaneio([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 2;
        EXPECT_EQ(f.comboModo->Items[2], "SVC-AN");
        f.comboModoCloseUp(f.comboModo);
    });
    ASSERT_EQ(gerenciador.Pedidos("nfe/modo").size(), 2u);  // the read at show, then the switch
    EXPECT_EQ(gerenciador.Pedidos("nfe/modo")[1].Target, "/ManagerAPIWeb/nfe/modo?Modo=SVCAN");

    Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 4717)");
    NoRomaneio([&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->Items[1], "FS-DA (Desabilitado)");
        EXPECT_EQ(f.comboModo->PaintItem(1, false).FontColor, ui::clGray);
        EXPECT_EQ(f.comboModo->PaintItem(1, true).BrushColor, ui::clWhite);
        EXPECT_EQ(f.comboModo->PaintItem(3, true).FontColor, ui::clWhite);
        EXPECT_EQ(f.comboModo->PaintItem(3, false).FontColor, ui::clBlack);
        // Picking it with the mouse: the change goes back to the last item.
        f.comboModo->ItemIndex = 2;
        f.comboModoChange(f.comboModo);
        f.comboModo->ItemIndex = 1;
        f.comboModoChange(f.comboModo);
        EXPECT_EQ(f.comboModo->ItemIndex(), 2);
        // Closing the list on it: back to Normal with the warning, nothing sent.
        try {
            f.comboModo->Select(1);
        } catch (const rtl::EAbort&) {
        }
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
    });
    EXPECT_TRUE(Mensagem("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
    EXPECT_EQ(gerenciador.Pedidos("nfe/modo").size(), 3u);
}

TEST_F(Envio, ThreePendingEpecNotesShowTheAlertStrip) {
    // The demo's own EPEC notes of company 1 are authorised here: the count is the test's notes.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (64001, 64002)");
    Romaneio(4718, 3, 747801);
    for (int i = 0; i < 3; ++i)
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 4, CHAVE_ACESSO = '" +
                Chave(5000 + i, '4') + "' WHERE ID_NOTA_FISCAL = " + std::to_string(747801 + i));
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1 WHERE CODIGO_EMPRESA = 1");
    NoRomaneio([&](TF_eDoc& f) {
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(), "Documentos em Contingência não Autorizados: 3 (Transmitir)");
        EXPECT_TRUE(f.pnlAlerta->Visible());
    });
}

TEST_F(Envio, WithoutTheManagerAtShowTheFailurePanelTellsAndEnviaIsRefused) {
    Carga(4719, 1, 747901);
    gerenciador.Stop();
    NoRomaneio([&](TF_eDoc& f) {
        EXPECT_TRUE(f.FSemControle);
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible());
        EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Text().find(
                      "Atenção! Falha de comunicação com o Vovaviv oZer! Verifique se ele está ativo. ["),
                  f.MemoMensagemFalhaComunicacao->Text().size() > 99 ? 0u : 4u);
        try {
            f.btnEnviaClick(f.btnEnvia);
        } catch (const rtl::EAbort&) {
        }
    });
    EXPECT_EQ(Situacao(747901), "D");
}

TEST_F(Envio, TheNextGoodModeReadGivesTheScreenItsControlBack) {
    Romaneio(4721, 1, 748101);
    CaBundleManagerEDoc() = peers::SharedPki().RogueCaCert.string();
    NoRomaneio([&](TF_eDoc& f) {
        EXPECT_TRUE(f.FSemControle);
        EXPECT_FALSE(f.btnEnvia->Enabled());
        // The installation trusts the manager again: the next read succeeds.
        f.Http().Tls.CaBundleFile = peers::SharedPki().CaCert.string();
        f.carregarModoAtual();
        EXPECT_FALSE(f.FSemControle);
        EXPECT_FALSE(f.pnlStatusComunicacaoManager->Visible());
        EXPECT_TRUE(f.btnEnvia->Enabled());
    });
}

TEST_F(Envio, TheDemoCompanysTwoEpecNotesShowOnItsStrip) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
            std::to_string(gerenciador.Porta()) + " WHERE CODIGO_EMPRESA = 2");
    korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 2);
    ASSERT_EQ(motor, static_cast<korva::IImplementsEdoc*>(korva::F_eDoc));
    std::string faixa;
    bool visivel = false;
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        faixa = e.lblTextoDocumentosPendentes->Caption();
        visivel = e.pnlAlerta->Visible();
        f.Close();
    });
    korva::F_eDoc->gerenciarNFe(9201);
    EXPECT_EQ(faixa, "Documentos em Contingência não Autorizados: 2 (Transmitir)");
    EXPECT_TRUE(visivel);
}

// A company on the trip-monitoring console: after the send the console runs,
// unseen, for the load the screen was opened on once none of its exit
// invoices is still being generated, and its outcome reaches the screen's
// log; a load with an invoice in "G" (or none yet) is left for later.
TEST_F(Envio, AfterTheSendTheConsoleRunsForTheLoadsWhoseInvoicesAreNoLongerBeingGenerated) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'T'"
            " WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        const char* situacaoSaida;
        bool console;
    } casos[] = {{"'I'", true}, {"'G'", false}, {"NULL", false}};
    int romaneio = 47951, id = 747951;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacaoSaida);
        Carga(romaneio, 1, id);
        Executa("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_ROMANEIO = " +
                std::to_string(romaneio));
        Executa(std::string("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = ") + c.situacaoSaida +
                " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        gerenciador.DefineNFe(Chave(5000), {"141260000099999", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "",
                                            "", "17/12/2026 10:11:12", "5000", "1", "", "<nfeProc versao=\"4.00\"/>"});
        std::string log;
        NoRomaneio([&](TF_eDoc& f) {
            ui::Application->UserClick(f.btnEnvia);
            log = Log(f);
        });
        EXPECT_NE(log.find("Iniciando Integração"), std::string::npos) << log;
        const bool rodou = log.find("Erro: ") != std::string::npos ||
                           log.find("Envio da Integração Concluída!") != std::string::npos;
        EXPECT_EQ(rodou, c.console) << log;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        ++romaneio;
        ++id;
    }
}

// The steps other work brings are reached in their order: on the load tab
// the Supplier Pay checks around the batch and the carriers' e-mail after
// it; the resolve bills and asks the slips on any tab and hears of each
// note's cancellation; the e-mail resend mails the carriers too.
TEST_F(Envio, EachCommandOfTheLoadTabReachesItsLaterStepsInOrder) {
    struct Caso {
        const char* nome;
        const char* situacao;
        bool chave;
        ui::SpeedButton* TF_eDoc::*botao;
        std::vector<std::string> passos;
    } casos[] = {
        {"Envia", "D", true, &TF_eDoc::btnEnvia,
         {"validarPreAutorizacoesSupplierPay", "enviarFaturamentoSupplierPay", "solicitarBoletosSupplierPay",
          "EnviarEmailTransportadora"}},
        {"Resolve", "P", false, &TF_eDoc::btnResolve,
         {"enviarFaturamentoSupplierPay", "solicitarBoletosSupplierPay", "cancelarFaturamentoSupplierPay",
          "cancelarFaturamentoSupplierPay"}},
        {"Reenvia Email", "A", true, &TF_eDoc::btnReenvia, {"EnviarEmailTransportadora"}},
    };
    gerenciador.Responde("nfe/email", "Email enviado com sucesso");
    runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrYes);
    runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrNo);
    int romaneio = 4730, id = 748301;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Carga(romaneio, 2, id);
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao + "'" +
                (c.chave ? "" : ", CHAVE_ACESSO = NULL") + " WHERE ID_NOTA_FISCAL IN (" + std::to_string(id) + ", " +
                std::to_string(id + 1) + ")");
        std::vector<std::string> passos;
        std::string log;
        NoRomaneio([&](TF_eDoc& f) {
            f.PassosExecutados.clear();
            ui::Application->UserClick(f.*c.botao);
            passos = f.PassosExecutados;
            log = Log(f);
        });
        EXPECT_EQ(passos, c.passos) << log;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        romaneio += 1;
        id += 10;
    }
}

// A sent note whose order keeps pallets shows its voucher, four copies;
// a note without pallets shows none, and the send ends the same.
TEST_F(Envio, ASentNoteWithPalletsShowsItsVoucher) {
    struct Caso {
        const char* nome;
        int paletes;
    } casos[] = {{"com paletes", 12}, {"sem paletes", 0}};
    int romaneio = 4740, id = 748401;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Carga(romaneio, 1, id);
        const std::string pedido = std::to_string(98000 + romaneio);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, DATA_EMBARQUE) VALUES (" +
                pedido + ", 1, 'F', TO_DATE('16/12/2026', 'DD/MM/YYYY'))");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = " + pedido +
                " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 501 WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        if (c.paletes)
            Executa("INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET)"
                    " VALUES (" + pedido + ", " + pedido + ", " + std::to_string(c.paletes) + ")");
        gerenciador.DefineNFe(Chave(5000), {"141260000012345", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "",
                                            "", "17/12/2026 10:11:12", "5000", "1", "", "<nfeProc versao=\"4.00\"/>"});
        bool mostrou = false;
        std::vector<std::string> vias;
        runner.OnForm("TF_Preview", [&](ui::Form& f) {
            mostrou = true;
            f.Close();
        });
        NoRomaneio([&](TF_eDoc& f) {
            ui::Application->UserClick(f.btnEnvia);
            if (f.Q_ValePallet && f.Q_ValePallet->Active())
                for (f.Q_ValePallet->First(); !f.Q_ValePallet->Eof(); f.Q_ValePallet->Next())
                    vias.push_back(Texto(f.Q_ValePallet->FieldByName("VIA")) + " " +
                                   Texto(f.Q_ValePallet->FieldByName("QUANTIDADE_PALLET")));
        });
        EXPECT_EQ(Situacao(id), "A");
        EXPECT_EQ(mostrou, c.paletes > 0);
        if (c.paletes)
            EXPECT_EQ(vias, (std::vector<std::string>{"1º Via: Cliente 12", "2º Via: Cliente 12",
                                                      "1º Via: Transportadora 12", "2º Via: Transportadora 12"}));
        else
            EXPECT_TRUE(vias.empty());
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        romaneio += 1;
        id += 10;
    }
}

// With the host's billing-day control on, "Envia" sends only when the
// day is open and the load's notes leave on it; otherwise the box tells
// why and nothing goes to the manager.
TEST_F(Envio, TheBillingDayControlDecidesWhetherTheLoadIsSent) {
    struct Caso {
        const char* nome;
        const char* controle;  // situation of the day's row, "" for none
        const char* saida;
        std::string mensagem;
    } casos[] = {
        {"dia aberto", "A", "17/12/2026", ""},
        {"dia fechado", "F", "17/12/2026", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
        {"dia não aberto", "", "17/12/2026",
         "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"saída anterior", "A", "16/12/2026",
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
         "principal! (Data Saída Nota: 16/12/2026 Data de Faturamento: 17/12/2026)"},
    };
    int romaneio = 4750, id = 748501;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_FIS.CONTROLE_DATA_FATURAMENTO WHERE CODIGO_EMPRESA = 1");
        if (*c.controle)
            Executa(std::string("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO,"
                                " SITUACAO) VALUES (1, TO_DATE('17/12/2026', 'DD/MM/YYYY'), '") +
                    c.controle + "')");
        Carga(romaneio, 1, id);
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_SAIDA_ENTRADA = TO_DATE('") + c.saida +
                "', 'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        gerenciador.DefineNFe(Chave(5000), {"141260000012345", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "",
                                            "", "17/12/2026 10:11:12", "5000", "1", "", "<nfeProc versao=\"4.00\"/>"});
        const size_t lotes = gerenciador.LotesRecebidos().size();
        NoRomaneio(
            [&](TF_eDoc& f) {
                try {
                    ui::Application->UserClick(f.btnEnvia);
                } catch (const rtl::EAbort&) {
                }
            },
            [](TF_eDoc& f) { f.parametroControleDataFaturamento(1, "17/12/2026", 1); });
        if (c.mensagem.empty()) {
            EXPECT_EQ(gerenciador.LotesRecebidos().size(), lotes + 1);
            EXPECT_EQ(Situacao(id), "A");
        } else {
            EXPECT_TRUE(Mensagem(c.mensagem));
            EXPECT_EQ(gerenciador.LotesRecebidos().size(), lotes);
            EXPECT_EQ(Situacao(id), "D");
        }
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        romaneio += 1;
        id += 10;
    }
}

// "Transmitir" on the strip opens the EPEC dialog over the manager screen:
// outside Normal it is refused; in Normal the marked notes go to this
// screen's resolve, which asks the manager for each by its key, and a
// marked refused note makes the screen refuse the whole run.
TEST_F(Envio, TheEpecDialogHandsItsMarkedNotesToTheManagersResolve) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE FORMA_EMISSAO = 4");
    Romaneio(4760, 1, 748601);
    const struct {
        int id;
        const char* situacao;
    } notas[] = {{748611, "P"}, {748612, "P"}, {748613, "R"}};
    for (const auto& n : notas) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, CHAVE_ACESSO) VALUES (" +
                std::to_string(n.id) + ", 1, 1, 4, '" + n.situacao + "', 1, " + std::to_string(n.id - 742000) +
                ", '1', 'CLIENTE', 10, '" + Chave(n.id - 742000, '4') + "')");
        gerenciador.DefineNFe(Chave(n.id - 742000, '4'),
                              {"141260000077777", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                               "17/12/2026 10:11:12", std::to_string(n.id - 742000), "1", "",
                               "<nfeProc versao=\"4.00\"/>"});
    }
    const std::string refusal =
        "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha NFe em "
        "Digitação.";
    std::vector<std::string> contadores;
    std::string fim;
    int aberturas = 0;
    NoRomaneio([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 3;
        ui::Application->Perform([&] { f.btnContingenciaClick(f.btnContingencia); });
        f.comboModo->ItemIndex = 0;
        runner.OnForm("TF_eDocContingenciaEPEC", [&](ui::Form& form) {
            ++aberturas;
            auto& d = static_cast<TF_eDocContingenciaEPEC&>(form);
            // All three start marked: the refused one stops the run before any request.
            d.B_Grava->Click();
            contadores.push_back(d.lblTransmQTD->Caption());
            EXPECT_TRUE(Mensagem(refusal));
            EXPECT_TRUE(gerenciador.Pedidos("nfe/consulta").empty());
            // Without it, the two in processing are asked by key and authorised.
            d.Q_Nota->First();
            ASSERT_TRUE(d.Q_Nota->Locate("ID_NOTA_FISCAL", rtl::Variant(748613)));
            d.Q_Nota->Edit();
            d.Q_Nota->FieldByName("SEL").SetValue(rtl::Variant(0));
            d.Q_Nota->Post();
            d.B_Grava->Click();
            contadores.push_back(d.lblTransmQTD->Caption());
            fim = d.RichProgresso->Text();
            form.Close();
        });
        ui::Application->Perform([&] { f.btnContingenciaClick(f.btnContingencia); });
    });
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(Mensagem("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor "
                         "Verifique"));
    EXPECT_EQ(Situacao(748611), "A");
    EXPECT_EQ(Situacao(748612), "A");
    EXPECT_EQ(Situacao(748613), "R");
    EXPECT_EQ(gerenciador.Pedidos("nfe/consulta").size(), 2u);
    ASSERT_EQ(contadores.size(), 2u);
    for (const std::string& c : contadores) {
        const int enviados = std::stoi(c.substr(0, c.find(' ')));
        EXPECT_LE(enviados, 3) << c;
        EXPECT_EQ(c.substr(c.find(' ')), " / 3") << c;
    }
    EXPECT_NE(fim.rfind("Processo Concluído"), std::string::npos) << fim;
}

// The host's billing day holds the load list's send, resolve and cancel: a
// normal-emission note that left the day before ends the command with the
// error box before anything reaches the manager; a note in contingency and
// a control switched off are not checked.
TEST_F(Envio, TheHostsBillingDayHoldsSendResolveAndCancelOfTheLoad) {
    Carga(4730, 2, 748101);
    Executa("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO)"
            " VALUES (1, TO_DATE('05/03/2025', 'DD/MM/YYYY'), 'A')");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_SAIDA_ENTRADA = TO_DATE('05/03/2025', 'DD/MM/YYYY')"
            " WHERE ID_NOTA_FISCAL = 748101");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_SAIDA_ENTRADA = TO_DATE('04/03/2025', 'DD/MM/YYYY')"
            " WHERE ID_NOTA_FISCAL = 748102");
    const std::string recusa =
        "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
        "principal! (Data Saída Nota: 04/03/2025 Data de Faturamento: 05/03/2025)";
    struct Caso {
        const char* botao;
        int controle;
        int formaSegunda;  // the emission form of the note of the day before
        bool recusa;
    } casos[] = {
        {"Envia", 1, 1, true},  {"Resolve", 1, 1, true}, {"Cancela", 1, 1, true},
        {"Envia", 1, 4, false}, {"Envia", 0, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + std::to_string(c.controle) + "/" + std::to_string(c.formaSegunda));
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = " + std::to_string(c.formaSegunda) +
                " WHERE ID_NOTA_FISCAL = 748102");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 748101");
        runner.ClearRecord();
        const size_t lotes = gerenciador.LotesRecebidos().size();
        size_t pedidos = 0;
        // The host names its billing day to the engine it then opens on the load.
        TF_eDoc* tela = Tela();
        tela->parametroControleDataFaturamento(c.controle, "05/03/2025", 1);
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::SpeedButton* b = std::string(c.botao) == "Envia"     ? e.btnEnvia
                                 : std::string(c.botao) == "Resolve" ? e.btnResolve
                                                                     : e.btnCancela;
            const size_t antes = gerenciador.Pedidos().size();
            try {
                ui::Application->UserClick(b);
            } catch (const rtl::EAbort&) {
            }
            pedidos = gerenciador.Pedidos().size() - antes;
            f.Close();
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 4730)");
        tela->gerenciarRomaneio();
        EXPECT_EQ(Mensagem(recusa), c.recusa);
        if (c.recusa) {
            // Nothing crossed the wire, nothing was asked, no note was taken.
            EXPECT_EQ(pedidos, 0u);
            EXPECT_EQ(runner.Messages().size(), 1u);
            EXPECT_EQ(Situacao(748101), "D");
        } else {
            EXPECT_EQ(gerenciador.LotesRecebidos().size(), lotes + 1);
        }
    }
}

// The export place goes out in the batch's text, in the header of its
// note: the place of an "FE" export order the note's container ships for;
// this screen sends no place for an "FP" order, nor for an order without a
// place.
TEST_F(Envio, AnExportNoteOfTheLoadCarriesThePlaceOfItsFeExportOrder) {
    Carga(4740, 3, 748201);
    const struct {
        int nota;
        const char* operacao;
        const char* uf;
        const char* local;
        std::vector<std::string> linhas;
    } casos[] = {
        {748201, "FE", "PR", " PORTO DE PARANAGUA ", {"UFSaidaPais_ZA02=PR", "xLocExporta_ZA03=PORTO DE PARANAGUA"}},
        {748202, "FP", "PR", "PORTO DE PARANAGUA", {}},
        {748203, "FE", "PR", "", {}},
    };
    for (const auto& c : casos) {
        const std::string n = std::to_string(c.nota);
        Executa("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, TIPO_EXPORTACAO,"
                " UF_EMBARQUE, LOCAL_EMBARQUE) VALUES (" + n + ", 1, 'CARNE BOVINA', '" + c.operacao + "', '" + c.uf +
                "', '" + c.local + "')");
        Executa("INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (" + n + ", " + n + ")");
        Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE) VALUES (" + n + ", " + n + ")");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_CONTAINER) VALUES (" + n + ", 1, " +
                n + ")");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = " + n + " WHERE ID_NOTA_FISCAL = " + n);
    }
    std::string log;
    NoRomaneio([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = Log(f);
    });
    const auto lotes = gerenciador.LotesRecebidos();
    ASSERT_EQ(lotes.size(), 1u) << log;
    // Each note's text, from its "INCLUIR" to its "SALVAR".
    std::vector<std::vector<std::string>> notas;
    for (const std::string& l : rtl::SplitString(lotes[0], "\r\n")) {
        if (l == "INCLUIR") notas.emplace_back();
        if (!notas.empty()) notas.back().push_back(l);
    }
    ASSERT_EQ(notas.size(), 3u) << lotes[0];
    for (size_t i = 0; i < notas.size(); ++i) {
        SCOPED_TRACE(casos[i].nota);
        std::vector<std::string> exporta;
        for (const std::string& l : notas[i])
            if (l.find("_ZA0") != std::string::npos) exporta.push_back(l);
        EXPECT_EQ(exporta, casos[i].linhas);
        // In the header, before the first item.
        const auto item = std::find(notas[i].begin(), notas[i].end(), "INCLUIRITEM");
        if (!casos[i].linhas.empty()) {
            EXPECT_LT(std::find(notas[i].begin(), notas[i].end(), casos[i].linhas[0]), item);
        }
    }
}

// ---- Supplier Pay: the receivables service's steps of a load's sale,
// through the database server's package (whose stand-in records each call
// and refuses what the test lists)

namespace {

class SupplierPay : public Envio {
protected:
    void SetUp() override {
        Envio::SetUp();
        // The demo's analysis type of Supplier Pay.
        Executa("UPDATE KORVA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_ENVIO_NFE_FSDA = 0 WHERE FORMA_ANALISE_CREDITO = 2");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, FORMA_ANALISE_CREDITO)"
                " VALUES (96501, 'ATACADO DE CARNES LTDA', 2)");
    }
    // A load of typed notes of the Supplier Pay customer, each with its
    // order of the note's number, all answered as authorised by the manager.
    void CargaSupplier(int romaneio, int notas, int primeiroId, char forma = '1') {
        Carga(romaneio, notas, primeiroId, forma);
        carga = romaneio;
        for (int i = 0; i < notas; ++i) {
            const std::string pedido = std::to_string(primeiroId + i), id = std::to_string(primeiroId + i);
            Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO,"
                    " SUPPLIER_CODIGO_TRANSACAO) VALUES (" + pedido + ", " + pedido + ", 1, 'F', 'SP-" + pedido + "')");
            Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 96501, SEQUENCIAL_PEDIDO = " + pedido +
                    ", ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_SAIDA = " + id);
            gerenciador.DefineNFe(Chave(5000 + i, forma), {"14126000001234" + std::to_string(i), "100",
                                                           "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                                                           "17/12/2026 10:11:12", std::to_string(5000 + i), "1", "",
                                                           "<nfeProc versao=\"4.00\"/>"});
        }
    }
    // The load's screen shown again (the screen lets go of its load when it closes).
    void NaCarga(const std::function<void(TF_eDoc&)>& trabalha) {
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + std::to_string(carga) + ")");
        NoRomaneio(trabalha);
    }
    int carga = 0;
    void Recusa(const std::string& procedimento, int pedido, const std::string& mensagem) {
        Executa("INSERT INTO KORVA_VEN.SUPPLIER_PAY_RECUSA (PROCEDIMENTO, SEQUENCIAL_PEDIDO, MENSAGEM) VALUES ('" +
                procedimento + "', " + std::to_string(pedido) + ", '" + mensagem + "')");
    }
    // The package's calls, in order: "PROCEDURE id".
    std::vector<std::string> Chamadas() {
        std::vector<std::string> v;
        auto st = conn->Prepare("SELECT PROCEDIMENTO, ARGUMENTO FROM KORVA.CHAMADA_PROCEDIMENTO"
                                " WHERE PROCEDIMENTO LIKE 'KORVA_VEN.PKG_SUPPLIER_PAY.%'");
        st->Execute();
        while (st->Fetch())
            v.push_back(st->Value(0).AsString().substr(std::string("KORVA_VEN.PKG_SUPPLIER_PAY.").size()) + " " +
                        st->Value(1).AsString());
        return v;
    }
    using Linhas = std::vector<std::pair<std::string, ui::TColor>>;
    // The Supplier Pay lines of the log, with their colours.
    static Linhas LinhasSupplier(TF_eDoc& f) {
        Linhas v;
        for (const auto& l : f.RichProgresso->AllLines())
            if (l.Text.rfind("Supplier Pay", 0) == 0 || l.Color == ui::clRed) v.emplace_back(l.Text, l.Color);
        return v;
    }
};

}  // namespace

// "Envia" on the load tab: each invoice's pre-authorisation revalidated
// before the batch, billed and its slips asked for after it; a refused
// billing puts that invoice back into processing and the next goes on.
TEST_F(SupplierPay, EnviaRevalidatesBillsAndAsksForSlipsAndARefusedBillingGoesBackToProcessing) {
    CargaSupplier(4801, 2, 748101);
    Recusa("ENVIARFATURAMENTO", 748101, "Faturamento recusado pela Supplier Pay");
    Linhas linhas;
    NaCarga([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        linhas = LinhasSupplier(f);
    });
    // The refused call left nothing on the server; the invoice back in
    // processing asks for no slips.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"REVALIDARPREAUTORIZACAO 748101", "REVALIDARPREAUTORIZACAO 748102",
                                                    "ENVIARFATURAMENTO 748102", "SOLICITARBOLETOS 748102"}));
    EXPECT_EQ(linhas, (Linhas{{"Supplier Pay - Validando Pré-Autorizações...NFE 5000", ui::clBlack},
                              {"Supplier Pay - Pré-Autorizações - Ok", ui::clGreen},
                              {"Supplier Pay - Validando Pré-Autorizações...NFE 5001", ui::clBlack},
                              {"Supplier Pay - Pré-Autorizações - Ok", ui::clGreen},
                              {"Supplier Pay - Enviando Faturamento ...NFE 5000", ui::clBlack},
                              {"Faturamento recusado pela Supplier Pay", ui::clRed},
                              {"Supplier Pay - Enviando Faturamento ...NFE 5001", ui::clBlack},
                              {"Supplier Pay - Faturamento OK", ui::clGreen},
                              {"Supplier Pay - Solicitando Boletos ...NFE 5001", ui::clBlack},
                              {"Supplier Pay - Boletos Ok", ui::clGreen}}));
    EXPECT_EQ(Situacao(748101), "P");
    EXPECT_EQ(Situacao(748102), "A");
}

// A refused pre-authorisation ends the send before the batch goes, in red
// with the service's text; a selection without Supplier Pay customers gets
// no Supplier Pay line at all.
TEST_F(SupplierPay, ARefusedPreAuthorisationStopsTheSendAndOtherCustomersHearNothing) {
    CargaSupplier(4802, 1, 748201);
    Recusa("REVALIDARPREAUTORIZACAO", 748201, "Pré-autorização vencida na Supplier Pay");
    Linhas linhas;
    NaCarga([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        linhas = LinhasSupplier(f);
    });
    EXPECT_TRUE(gerenciador.LotesRecebidos().empty());
    EXPECT_EQ(Situacao(748201), "D");
    EXPECT_EQ(linhas, (Linhas{{"Supplier Pay - Validando Pré-Autorizações...NFE 5000", ui::clBlack},
                              {"", ui::clRed},
                              {"Pré-autorização vencida na Supplier Pay", ui::clRed}}));

    Executa("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO");
    CargaSupplier(4803, 1, 748301);
    Executa("UPDATE KORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 1 WHERE CODIGO_CLIENTE = 96501");
    NaCarga([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        linhas = LinhasSupplier(f);
    });
    EXPECT_EQ(Situacao(748301), "A");
    EXPECT_TRUE(linhas.empty());
    EXPECT_TRUE(Chamadas().empty());
}

// An FS-DA invoice is billed once authorised; with the analysis type's
// SUPPLIER_ENVIO_NFE_FSDA 1 already while in processing.
TEST_F(SupplierPay, AnFsdaInvoiceIsBilledInProcessingOnlyWhenTheAnalysisTypeSaysSo) {
    struct Caso {
        int fsda;
        const char* situacao;
        bool faturada;
    } casos[] = {{0, "A", true}, {0, "P", false}, {1, "P", true}, {1, "A", true}, {1, "D", false}};
    CargaSupplier(4804, 1, 748401, '5');
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 748401");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.fsda) + c.situacao);
        Executa("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO");
        Executa("UPDATE KORVA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_ENVIO_NFE_FSDA = " + std::to_string(c.fsda));
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao +
                "' WHERE ID_NOTA_FISCAL = 748401");
        NaCarga([&](TF_eDoc& f) {
            f.selecionarNFe();
            f.enviarFaturamentoSupplierPay();
        });
        EXPECT_EQ(Chamadas(), c.faturada ? std::vector<std::string>{"ENVIARFATURAMENTO 748401"}
                                         : std::vector<std::string>{});
    }
}

// The cancellation of a cancelled invoice's billing goes once: an invoice
// the service has cancelled already, or whose order holds no transaction
// there, asks nothing; a refusal puts the invoice back into processing and
// reaches the caller with its text.
TEST_F(SupplierPay, ACancelledInvoiceIsCancelledThereOnceAndARefusalReachesTheCaller) {
    CargaSupplier(4805, 1, 748501);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO_NFE = SYSDATE"
            " WHERE ID_NOTA_FISCAL = 748501");
    std::string erro;
    Linhas linhas;
    NaCarga([&](TF_eDoc& f) {
        f.cancelarFaturamentoSupplierPay(748501);
        f.cancelarFaturamentoSupplierPay(748501);
        linhas = LinhasSupplier(f);
    });
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"CANCELARFATURAMENTO 748501"}));
    EXPECT_EQ(linhas, (Linhas{{"Supplier Pay - Solicitando Cancelamento ...", ui::clBlack},
                              {"Supplier Pay - Cancelamento Ok", ui::clGreen}}));
    EXPECT_NE(Valor("SELECT SUPPLIER_PAY_DATA_CANCELADA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 748501"),
              "<null>");

    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = NULL WHERE ID_NOTA_FISCAL = 748501");
    Executa("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO");
    Recusa("CANCELARFATURAMENTO", 748501, "Cancelamento recusado pela Supplier Pay");
    NaCarga([&](TF_eDoc& f) {
        try {
            f.cancelarFaturamentoSupplierPay(748501);
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    EXPECT_EQ(erro, "Cancelamento recusado pela Supplier Pay");
    EXPECT_EQ(Situacao(748501), "P");
    // The refused call was undone with the command's own work.
    EXPECT_TRUE(Chamadas().empty());
    EXPECT_EQ(Valor("SELECT SUPPLIER_PAY_DATA_CANCELADA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 748501"),
              "<null>");

    Executa("UPDATE KORVA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = NULL WHERE SEQUENCIAL_PEDIDO = 748501");
    NaCarga([&](TF_eDoc& f) { f.cancelarFaturamentoSupplierPay(748501); });
    EXPECT_TRUE(Chamadas().empty());
}
