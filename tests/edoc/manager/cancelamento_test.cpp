// The "Cancela" command of the manager screen through its own button and
// its cancellation dialog, against the loopback manager: the refusals of a
// note that is no longer authorised or travels in an authorised MDF-e, the
// manager's yes (the note cancelled with the authority's XML, protocol and
// date, the database side run once) and the manager's no or error (the
// whole unit undone, the note still authorised), the justification's
// length, and, for an invoice of a load shipped with the reader, the
// transfer of its boxes to the new order before "&OK" and its undo on
// "&Sair".
#include <functional>
#include <string>
#include <vector>

#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "tests/edoc/manager/apoio.h"
#include "support/recusa_scan.h"

using namespace korva;

namespace {

const char* const kJustificativa = "Erro na emissao da nota";

class Cancelamento : public gerenciador_teste::TelaGerenciador {
protected:
    static std::string Chave(int numero) {
        const std::string n = std::to_string(numero);
        return "4126111234567800019555001" + std::string(9 - n.size(), '0') + n + "1000000010";
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    int Cancelamentos(int id) {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = " +
                               std::to_string(id)));
    }
    bool Mensagem(const std::string& parte) {
        for (const auto& m : runner.Messages())
            if (m.Text.find(parte) != std::string::npos) return true;
        return false;
    }
    // The manager cancels the key: its answer, and from then on its query
    // reports the note cancelled with this protocol and date.
    void ManagerCancela(const std::string& chave) {
        gerenciador.Responde("nfe/cancela", [this, chave](const peers::RecordedRequest&) {
            gerenciador.DefineNFe(chave, {"141260000012345", "135", "Evento registrado e vinculado a NF-e",
                                          "CANCELADA", "", "", "18/12/2026 09:10:11", "", "", "", "141260000099999"});
            return std::string("135|") + chave + "|Cancelamento de NF-e homologado";
        });
        gerenciador.Responde("nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=" + chave,
                             std::string(peers::GerenciadorEdocTeste::kCabecalhoXml) +
                                 "<procCancNFe versao=\"1.00\"><retCancNFe/></procCancNFe>lixo depois");
    }
    // "Cancela" on the register's one note, the question answered and the
    // dialog handled by `dialogo` (which ends it with a button of its own).
    void Cancela(int id, const std::function<void(TF_eDocCancelamento&)>& dialogo, std::string* log = nullptr) {
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) { dialogo(static_cast<TF_eDocCancelamento&>(f)); });
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            try {
                ui::Application->UserClick(e.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            if (log) *log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarNFe(id);
    }
    // "Cancela" on every note marked in the tab that `abre` shows the
    // screen on; answers the screen's log.
    std::string CancelaMarcadas(const std::function<void(TF_eDoc&)>& abre) {
        std::string log;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            try {
                ui::Application->UserClick(e.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            log = e.RichProgresso->Text();
            f.Close();
        });
        abre(*tela);
        return log;
    }
    static void Confirma(TF_eDocCancelamento& d, const std::string& texto = kJustificativa) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, texto);
        ui::Application->UserClick(d.B_Sair);
    }
};

}  // namespace

TEST_F(Cancelamento, AnAcceptedCancellationPostsTheFormInOrderAndStoresTheNoteCancelledOnce) {
    NotaPropria(891001, "A", 8101);
    ManagerCancela(Chave(8101));
    std::string log;
    Cancela(891001, [](TF_eDocCancelamento& d) { Confirma(d); }, &log);

    const auto pedidos = gerenciador.Pedidos("nfe/cancela");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    // The field names in the order they were written on the body.
    std::vector<std::string> nomes;
    for (const std::string& par : rtl::SplitString(pedidos[0].Body, "&")) nomes.push_back(par.substr(0, par.find('=')));
    EXPECT_EQ(nomes, (std::vector<std::string>{"ChaveNota", "Justificativa", "CNPJ", "Grupo"}));
    EXPECT_EQ(pedidos[0].FormValue("ChaveNota"), Chave(8101));
    EXPECT_EQ(pedidos[0].FormValue("Justificativa"), kJustificativa);
    EXPECT_EQ(pedidos[0].FormValue("CNPJ"), "12345678000195");
    EXPECT_EQ(pedidos[0].FormValue("Grupo"), "G1");
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || PROTOCOLO_CANCELAMENTO || ' ' ||"
                    " TO_CHAR(DATA_CANCELAMENTO_NFE, 'DD/MM/YYYY HH24:MI:SS') || ' ' || XML_CANCELAMENTO"
                    "  FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 891001"),
              "C 141260000099999 18/12/2026 09:10:11 <procCancNFe versao=\"1.00\"><retCancNFe/></procCancNFe>");
    // The database side ran once, with the dialog's justification.
    EXPECT_EQ(Cancelamentos(891001), 1);
    EXPECT_EQ(Valor("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 891001"),
              kJustificativa);
    EXPECT_NE(log.find("Cancelamento de NF-e homologado"), std::string::npos) << log;
    // Written in replication mode, switched off again.
    EXPECT_EQ(Valor("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
}

// A note whose order has a return occurrence is told to the clerk and kept
// out of the cancellation; the other marked notes are cancelled.
TEST_F(Cancelamento, ANoteWithAReturnOccurrenceIsToldAndLeftOutOfTheCancellation) {
    Romaneio(4796, 2, 891301);
    for (int i = 0; i < 2; ++i)
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + Chave(5000 + i) +
                "' WHERE ID_NOTA_FISCAL = " + std::to_string(891301 + i));
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 891302 WHERE ID_NOTA_FISCAL = 891302");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (891302, 891302, 891302)");
    ManagerCancela(Chave(5000));
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) { Confirma(static_cast<TF_eDocCancelamento&>(f)); });
    const std::string log = CancelaMarcadas([](TF_eDoc& t) { t.gerenciarRomaneio(); });
    EXPECT_TRUE(Mensagem("Nota fiscal [00005001] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
    const auto pedidos = gerenciador.Pedidos("nfe/cancela");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    EXPECT_EQ(pedidos[0].FormValue("ChaveNota"), Chave(5000));
    EXPECT_EQ(Situacao(891301), "C") << log;
    EXPECT_EQ(Situacao(891302), "A");
    EXPECT_EQ(Cancelamentos(891302), 0);
}

// With every marked note held by a return occurrence nothing is left to cancel.
TEST_F(Cancelamento, WhenEveryNoteHasAReturnOccurrenceTheClerkIsAskedToSelectOne) {
    NotaPropria(891311, "A", 8131);
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_PEDIDO) VALUES (891311, 1, 8131, 891311, 891311)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (891311, 891311, 891311)");
    bool dialogo = false;
    Cancela(891311, [&](TF_eDocCancelamento& d) {
        dialogo = true;
        Confirma(d);
    });
    EXPECT_TRUE(Mensagem("Nota fiscal [00008131] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
    EXPECT_TRUE(Mensagem("Atenção! Selecione uma nota para prosseguir! "));
    EXPECT_FALSE(dialogo);
    EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
    EXPECT_EQ(Situacao(891311), "A");
}

// On a cattle purchase order, a closed SIGSIF slaughter report of its batch
// or ICMS payment guides linked to it refuse the cancellation of its notes;
// the guides refuse it too when the order's adjustment entry note is opened
// alone, and only for such a note.
TEST_F(Cancelamento, AClosedSlaughterReportOrAPaymentGuideOfTheOrderRefusesTheCancellation) {
    NotaPropria(891321, "A", 8132);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = 1691321 WHERE ID_NOTA_FISCAL = 891321");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
            " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (1, 1691321, 921)");
    Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (92, 921, 1)");
    Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO_NOTA) VALUES (92, 92, 1691321, 'P')");
    Executa("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, ID_ORDEM_COMPRA_GADO) VALUES (9220,"
            " TRUNC(SYSDATE), 921)");
    Executa("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (92, 9220)");
    Executa("INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO)"
            " VALUES (1, 1)");
    const char* const relatorioFechado =
        "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja "
        "necessário reabra a apuração.!";
    const char* const guias =
        "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
        "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
        "cancelamento.";
    const char* const guia =
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, ID_ORDEM_COMPRA_GADO,"
        " NUMERO_GUIA) VALUES (1, 921, 'GR-1')";
    struct Caso {
        const char* oQue;
        const char* prepara;
        bool relatorio;
        bool pelaOrdem;      // shown on the order; else on the note alone
        const char* origem;  // the note's origin
        const char* aviso;   // null: the cancellation dialog opens
    } casos[] = {
        {"closed slaughter report",
         "INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_ABATE, FECHAMENTO_DATA, SITUACAO)"
         " SELECT 931, TRUNC(SYSDATE), TRUNC(SYSDATE), 'F' FROM DUAL",
         true, true, "FE", relatorioFechado},
        {"payment guide", guia, false, true, "FE", guias},
        {"payment guide of the adjustment note opened alone", guia, false, false, "FE", guias},
        {"payment guide, a note of another origin opened alone", guia, false, false, "F", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        Executa("DELETE FROM KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE");
        Executa("DELETE FROM KORVA_PCP.SIGSIF_APURACAO_ABATE");
        Executa("DELETE FROM KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS");
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET ORIGEM = '") + c.origem +
                "' WHERE ID_NOTA_FISCAL = 891321");
        Executa(c.prepara);
        if (c.relatorio)
            Executa("INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE)"
                    " VALUES (931, 9220)");
        runner.ClearRecord();
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        bool dialogo = false;
        runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) {
            dialogo = true;
            f.Close();
        });
        TF_eDoc* tela = Tela();
        if (c.pelaOrdem)
            CancelaMarcadas([](TF_eDoc& t) { t.gerenciarOrdemCompra(921); });
        else
            CancelaMarcadas([](TF_eDoc& t) { t.gerenciarNFe(891321); });
        EXPECT_EQ(Mensagem(guias), c.aviso == guias);
        if (c.aviso) { EXPECT_TRUE(Mensagem(c.aviso)); }
        EXPECT_EQ(dialogo, c.aviso == nullptr);
        EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
        EXPECT_EQ(Situacao(891321), "A");
        // The refusals belong to the show alone.
        EXPECT_FALSE(tela->V_ValidaSigSifApuracaoFechamentoAbate);
        EXPECT_FALSE(tela->V_ExistGuiaRecolhimento);
    }
}

TEST_F(Cancelamento, WhatTheManagerDoesNotCancelLeavesTheNoteAuthorisedWithNothingWritten) {
    struct Caso {
        const char* nome;
        std::string resposta;  // the manager's answer to nfe/cancela
        bool erro;             // an error box is shown
    } casos[] = {
        {"follow-up still authorised", "135|x|Evento recebido", false},
        {"manager error answer", "EXCEPTION|EspdManNFeException|Certificado vencido", true},
    };
    int id = 891100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        NotaPropria(id, "A", id - 890000);
        gerenciador.DefineNFe(Chave(id - 890000), {"1", "100", "Autorizado o uso", "AUTORIZADA"});
        gerenciador.Responde("nfe/cancela", c.resposta);
        const size_t antes = runner.Messages().size();
        Cancela(id, [](TF_eDocCancelamento& d) { Confirma(d); });
        EXPECT_EQ(Situacao(id), "A");
        EXPECT_EQ(Cancelamentos(id), 0);
        EXPECT_EQ(Valor("SELECT NVL(USUARIO_TRANSMISSAO, '<null>') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " +
                        std::to_string(id)),
                  "<null>");
        bool caixa = false;
        for (size_t i = antes; i < runner.Messages().size(); ++i)
            caixa = caixa || runner.Messages()[i].Text.find("Ocorreu um erro durante o cancelamento da NFe.") == 0;
        EXPECT_EQ(caixa, c.erro);
    }
}

// No screen of this library opens the NFS-e tab: its cancellation runs the
// screen's own routine with that tab shown, as the interface's NFS-e work does.
TEST_F(Cancelamento, AnNfseCountsAsCancelledOnlyWhenTheManagersQuerySaysSoAndIsThenWrittenCancelled) {
    using Situacao_ = peers::GerenciadorEdocTeste::SituacaoNFe;
    struct Caso {
        const char* nome;
        Situacao_ consulta;  // the manager's state of the key after the request
        const char* fica;
        int cancelamentos;
    } casos[] = {
        {"query still authorised", {"1", "100", "Autorizado o uso", "AUTORIZADA"}, "A", 0},
        {"query cancelled",
         {"141260000012345", "135", "Evento registrado", "CANCELADA", "", "", "18/12/2026 09:10:11", "", "", "",
          "141260000099999"},
         "C", 1},
    };
    int id = 891200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        NotaPropria(id, "A", id - 890000);
        const std::string chave = Chave(id - 890000);
        gerenciador.DefineNFe(chave, c.consulta);
        gerenciador.Responde("nfse/cancela", std::string("OK|") + chave + "|Pedido de cancelamento recebido");
        const size_t pedidosAntes = gerenciador.Pedidos("nfse/cancela").size();
        std::string log;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            e.TabSheetNFSe->TabVisible = true;
            e.PageControl1->ActivePage = e.TabSheetNFSe;
            e.dadosCancelamento(kJustificativa, "", 0, 0, 0, true);
            e.cancelarNFeManager(chave, id);
            log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarNFe(id);
        EXPECT_EQ(gerenciador.Pedidos("nfse/cancela").size(), pedidosAntes + 1);
        EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
        EXPECT_EQ(Situacao(id), c.fica);
        EXPECT_EQ(Cancelamentos(id), c.cancelamentos);
        EXPECT_EQ(log.find("Cancelamento de NFSe feito com sucesso!") != std::string::npos, c.cancelamentos == 1)
            << log;
    }
}

TEST_F(Cancelamento, ANoteNoLongerAuthorisedOrInAnAuthorisedMdfeIsRefusedAndLeftAlone) {
    NotaPropria(891201, "A", 8201);
    NotaPropria(891202, "A", 8202);
    NotaPropria(891203, "A", 8203);
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (89121, 'A')");
    Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (89121, 89121, 891202)");
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (89122, 'C')");
    Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (89122, 89122, 891203)");
    ManagerCancela(Chave(8203));
    struct Caso {
        int id;
        std::string antesDoOk;  // what happens to the note while the dialog is open
        std::string aviso, situacao;
    } casos[] = {
        // Another workstation took the note back to typing after the check.
        {891201, "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 891201",
         "Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!", "D"},
        {891202, "", "Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação "
                     "\"Autorizado\"!",
         "A"},
        // A cancelled MDF-e does not hold the note.
        {891203, "", "", "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const size_t pedidos = gerenciador.Pedidos("nfe/cancela").size();
        Cancela(c.id, [&](TF_eDocCancelamento& d) {
            if (!c.antesDoOk.empty()) Executa(c.antesDoOk);
            Confirma(d);
        });
        EXPECT_EQ(Situacao(c.id), c.situacao);
        if (!c.aviso.empty()) {
            EXPECT_TRUE(Mensagem(c.aviso));
            EXPECT_EQ(gerenciador.Pedidos("nfe/cancela").size(), pedidos);
            EXPECT_EQ(Cancelamentos(c.id), 0);
        }
    }
}

// No mode of the screen is SCAN, so a note sent in SCAN is refused before
// the dialog, beside an authorised note in the normal form that is not.
TEST_F(Cancelamento, ANoteSentInScanIsRefusedBeforeTheDialogAndNothingIsSent) {
    NotaPropria(891301, "A", 8301);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 3 WHERE ID_NOTA_FISCAL = 891301");
    ManagerCancela(Chave(8301));
    bool dialogo = false;
    Cancela(891301, [&](TF_eDocCancelamento& d) {
        dialogo = true;
        Confirma(d);
    });
    EXPECT_FALSE(dialogo);
    teste::EsperaRecusaScan(runner, "NFe");
    EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
    EXPECT_EQ(Situacao(891301), "A");
    EXPECT_EQ(Cancelamentos(891301), 0);
}

TEST_F(Cancelamento, TheJustificationNeedsFifteenCharactersAndSairCancelsNothing) {
    NotaPropria(891301, "A", 8301);
    ManagerCancela(Chave(8301));
    // Sair: nothing is asked of the manager, the note stays authorised.
    Cancela(891301, [](TF_eDocCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
    EXPECT_EQ(Situacao(891301), "A");
    // Fourteen characters are refused and the dialog stays; fifteen go.
    bool recusou = false, ficouAberto = false;
    Cancela(891301, [&](TF_eDocCancelamento& d) {
        // Without reader items of a load only the justification is asked.
        EXPECT_FALSE(d.pnlMotivoCancelamento->Visible());
        EXPECT_FALSE(d.pnlPedidoDestino->Visible());
        EXPECT_FALSE(d.pnlDocumentosItensLeitor->Visible());
        ui::Application->UserType(d.MemoJustificativaCancelamento, "12345678901234");
        try {
            ui::Application->UserClick(d.B_Sair);
        } catch (const rtl::EAbort&) {
        }
        recusou = Mensagem("A justificativa deve conter mais de 15 caracteres!");
        ficouAberto = d.Visible();
        // Blanks around the text do not count, as the authority does not count them.
        runner.ClearRecord();
        d.MemoJustificativaCancelamento->Clear();
        ui::Application->UserType(d.MemoJustificativaCancelamento, "  12345678901234     ");
        try {
            ui::Application->UserClick(d.B_Sair);
        } catch (const rtl::EAbort&) {
        }
        recusou = recusou && Mensagem("A justificativa deve conter mais de 15 caracteres!");
        ficouAberto = ficouAberto && d.Visible();
        d.MemoJustificativaCancelamento->Clear();
        ui::Application->UserType(d.MemoJustificativaCancelamento, "123456789012345");
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(recusou);
    EXPECT_TRUE(ficouAberto);
    ASSERT_EQ(gerenciador.Pedidos("nfe/cancela").size(), 1u);
    EXPECT_EQ(gerenciador.Pedidos("nfe/cancela")[0].FormValue("Justificativa"), "123456789012345");
    EXPECT_EQ(Situacao(891301), "C");
}

// ---- an invoice of a load shipped with the reader

namespace {

class CancelamentoCarga : public Cancelamento {
protected:
    // A load's invoice (id 892001) of order 9201, three boxes read for its
    // one item; order 9202 approved on another load, with an item of the
    // same product and no box yet.
    void SetUp() override {
        Cancelamento::SetUp();
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (89201, 'FRIGORIFICO CLIENTE')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (89201, 7701,"
                " 'PICANHA RESFRIADA')");
        for (int r : {89201, 89202})
            Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, EXPEDIDO) VALUES (" +
                    std::to_string(r) + ", " + std::to_string(r) + ", 0)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " SITUACAO, SEQUENCIAL_ROMANEIO) VALUES (9201, 9201, 1, 89201, 'F', 89201)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " SITUACAO, SEQUENCIAL_ROMANEIO) VALUES (9202, 9202, 1, 89201, 'A', 89202)");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " MODO_EMBARQUE, EXPEDIDO) VALUES (92011, 9201, 89201, 'L', 1)");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " MODO_EMBARQUE, EXPEDIDO) VALUES (92021, 9202, 89201, 'L', 0)");
        for (int i = 1; i <= 3; ++i)
            Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
                    " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (" +
                    std::to_string(920100 + i) + ", 92011, 'CX0000" + std::to_string(i) + "', 89201, 1, 20.5)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE,"
                " FORMA_EMISSAO, SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL)"
                " VALUES (892001, '" +
                Chave(9201) + "', 1, 1, 1, 'A', 1, 9201, '1', 'FRIGORIFICO CLIENTE', 10)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (892001, 1, 9201, 892001, 89201, 9201)");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 89201)");
        ManagerCancela(Chave(9201));
    }
    int CaixasNoPedido(int pedido) {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I"
                               " ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = " +
                               std::to_string(pedido)));
    }
    int Controles() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA")); }
    // "Cancela" on the load's invoice, marked in the load tab.
    void CancelaNaCarga(const std::function<void(TF_eDocCancelamento&)>& dialogo) {
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) { dialogo(static_cast<TF_eDocCancelamento&>(f)); });
        // The box-transfer form shows the whole order moved, read only; the user closes it.
        runner.OnForm("TF_ExportacaoProdutosExpedidos", [&](ui::Form& f) {
            auto& t = static_cast<TF_ExportacaoProdutosExpedidos&>(f);
            formularioSomenteLeitura = !t.btnDestinoOrigem->Enabled() && !t.nedtPedOrigem->Enabled();
            f.Close();
        }, 5);
        CancelaMarcadas([](TF_eDoc& t) { t.gerenciarRomaneio(); });
    }
    static void SaiDoCampo(TF_eDocCancelamento&, ui::Edit* e, const std::string& texto) {
        ui::Application->UserType(e, texto);
        try {
            e->OnExit(e);
        } catch (const rtl::EAbort&) {
        }
    }
    bool formularioSomenteLeitura = false;
};

}  // namespace

TEST_F(CancelamentoCarga, NovoFaturamentoNeedsEveryBoxMovedBeforeOkAndTheNewOrderIsHandedOn) {
    bool recusadoAntes = false, marcado = false;
    CancelaNaCarga([&](TF_eDocCancelamento& d) {
        EXPECT_TRUE(d.pnlMotivoCancelamento->Visible());
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
        ui::Application->UserClick(d.rdbNovoFaturamento);
        SaiDoCampo(d, d.edtPedidoDestino, "9202");
        try {
            ui::Application->UserClick(d.B_Sair);
        } catch (const rtl::EAbort&) {
        }
        recusadoAntes = Mensagem("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição");
        EXPECT_EQ(CaixasNoPedido(9201), 3);
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        marcado = d.ckbRealizaTransferencia->Checked();
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(recusadoAntes);
    EXPECT_TRUE(marcado);
    EXPECT_TRUE(formularioSomenteLeitura);
    EXPECT_TRUE(Mensagem("Transferência Concluída"));
    EXPECT_EQ(CaixasNoPedido(9201), 0);
    EXPECT_EQ(CaixasNoPedido(9202), 3);
    // One record per box away from its order, and the new item shipped.
    EXPECT_EQ(Controles(), 3);
    EXPECT_EQ(Valor("SELECT EXPEDIDO || ' ' || QUANTIDADE_EXPEDIDA FROM KORVA_VEN.ITEM_PEDIDO"
                    " WHERE SEQUENCIAL_ITEM_PEDIDO = 92021"),
              "1 3");
    EXPECT_EQ(Situacao(892001), "C");
    EXPECT_EQ(Valor("SELECT MOTIVO_CANCELAMENTO || ' ' || SEQUENCIA_PEDIDO_DESTINO FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                    " WHERE ID_NOTA_FISCAL = 892001"),
              "N 9202");
}

TEST_F(CancelamentoCarga, SairAfterATransferPutsTheBoxesBackAndTheSameOrderIsNoDestination) {
    // Another invoice of the load, without reader items, comes first in the selection.
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO,"
            " SEQUENCIAL_ROMANEIO) VALUES (9203, 9203, 1, 89201, 'F', 89201)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " MODO_EMBARQUE) VALUES (92031, 9203, 89201, 'B')");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
            " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, DATA_CRIACAO) VALUES (892000, '" +
            Chave(9200) + "', 1, 1, 1, 'A', 1, 9200, '1', 'FRIGORIFICO CLIENTE', 10, TRUNC(SYSDATE))");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (892000, 1, 9200, 892000, 89201, 9203)");
    CancelaNaCarga([&](TF_eDocCancelamento& d) {
        ui::Application->UserClick(d.rdbNovoFaturamento);
        SaiDoCampo(d, d.edtPedidoDestino, "9201");
        EXPECT_TRUE(Mensagem("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "));
        d.edtPedidoDestino->Clear();
        SaiDoCampo(d, d.edtPedidoDestino, "9202");
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        EXPECT_EQ(CaixasNoPedido(9202), 3);
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_EQ(CaixasNoPedido(9201), 3);
    EXPECT_EQ(CaixasNoPedido(9202), 0);
    EXPECT_EQ(CaixasNoPedido(9203), 0);
    EXPECT_EQ(Controles(), 0);
    EXPECT_EQ(Situacao(892001), "A");
    EXPECT_TRUE(gerenciador.Pedidos("nfe/cancela").empty());
}

// ---- a CT-e of the load's trip

namespace {

class CancelamentoCTe : public Cancelamento {
protected:
    // Company 2's demo load 2001 travels with the authorised CT-e 9401.
    void SetUp() override {
        Cancelamento::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    }
    std::string SituacaoCTe() { return Valor("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 9401"); }
    int CancelamentosCTe() {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 9401"));
    }
    // "Cancela" on the trip tab with CT-e 9401 marked.
    void CancelaCTe(std::string* log, bool* soJustificativa) {
        runner.Answer("Deseja realmente Cancelar esta(s) CTe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocCancelamento&>(f);
            *soJustificativa = d.pnlJustificativa->Visible() && !d.pnlMotivoCancelamento->Visible() &&
                               !d.pnlPedidoDestino->Visible() && !d.pnlRecepcaoFisica->Visible() &&
                               !d.pnlDocumentosItensLeitor->Visible();
            Confirma(d);
        });
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
            for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
                e.Q_Viagem->Edit();
                e.Q_Viagem->FieldByName("SEL").SetValue(
                    rtl::Variant(e.Q_Viagem->FieldByName("ID_CTE").AsInteger() == 9401 ? 1 : 0));
                e.Q_Viagem->Post();
            }
            try {
                ui::Application->UserClick(e.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            *log = e.RichProgresso->Text();
            f.Close();
        });
        Tela()->gerenciarRomaneio();
        // The next case starts from a screen of its own, as the register's next call does.
        korva::F_eDoc->Free();
    }
};

}  // namespace

TEST_F(CancelamentoCTe, ACteIsCancelledByTheManagersYesOrInTheDatabaseWhenIssuedOutsideTheSystem) {
    struct Caso {
        const char* nome;
        std::string preparo;   // the CT-e's situation before "Cancela"
        std::string resposta;  // the manager's answer to cte/cancela: protocol, code, message
        size_t pedidos;        // requests the manager gets
        std::string situacao;
        int cancelamentos;
        std::string aviso;
        bool dialogo = true;  // the cancellation dialog is shown
    } casos[] = {
        {"authority's yes", "", "141260000094011|135|Evento registrado e vinculado a CT-e", 1, "C", 1, ""},
        {"authority's no", "", "0|999|Rejeicao: prazo de cancelamento superior", 1, "A", 0,
         "Ocorreu um erro durante o cancelamento da CTe."},
        {"issued outside the system",
         "UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 1 WHERE ID_CATEGORIA_CTE = 21", "", 0, "C",
         1, ""},
        {"settled receivable",
         "BEGIN INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, VALOR_PAGO)"
         " VALUES (894011, 2, 1250, 100); INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER)"
         " VALUES (9401, 894011); END;",
         "", 0, "A", 0, "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado."},
        // No CT-e mode of the screen is SCAN (last: the form is not put back).
        {"sent in SCAN", "UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = 3 WHERE ID_CTE = 9401", "", 0, "A", 0,
         "Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe selecionada transmitida em "
         "Contigência SCAN ",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 9401");
        Executa("DELETE FROM KORVA_FIS.CTE_CANCELAMENTO");
        Executa("UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 0 WHERE ID_CATEGORIA_CTE = 21");
        if (!c.preparo.empty()) Executa(c.preparo);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 92001)");
        gerenciador.Responde("cte/cancela", c.resposta);
        const size_t antes = gerenciador.Pedidos("cte/cancela").size();
        const size_t mensagens = runner.Messages().size();
        std::string log;
        bool soJustificativa = false;
        CancelaCTe(&log, &soJustificativa);
        EXPECT_EQ(soJustificativa, c.dialogo);
        std::string mensagensVistas;
        for (size_t i = mensagens; i < runner.Messages().size(); ++i) mensagensVistas += runner.Messages()[i].Text + "\n";
        EXPECT_EQ(gerenciador.Pedidos("cte/cancela").size() - antes, c.pedidos) << log << mensagensVistas;
        EXPECT_EQ(SituacaoCTe(), c.situacao) << log;
        EXPECT_EQ(CancelamentosCTe(), c.cancelamentos);
        bool aviso = c.aviso.empty();
        for (size_t i = mensagens; i < runner.Messages().size(); ++i)
            aviso = aviso || runner.Messages()[i].Text.find(c.aviso) == 0;
        EXPECT_TRUE(aviso);
        if (c.pedidos == 1) {
            const auto p = gerenciador.Pedidos("cte/cancela").back();
            std::vector<std::string> nomes;
            for (const std::string& par : rtl::SplitString(p.Body, "&")) nomes.push_back(par.substr(0, par.find('=')));
            EXPECT_EQ(nomes, (std::vector<std::string>{"ChaveNota", "Justificativa", "fuso", "CNPJ", "Grupo"}));
            EXPECT_EQ(p.FormValue("ChaveNota"), Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 9401"));
            EXPECT_EQ(p.FormValue("CNPJ"), "11222333000262");
        }
        if (std::string(c.nome) == "issued outside the system") {
            EXPECT_NE(log.find("emitido fora do sistema cancelado no banco de dados"), std::string::npos) << log;
        }
    }
}

TEST_F(CancelamentoCarga, SeveralReaderInvoicesGiveUpTheSaleEachWithItsOwnClosedReception) {
    // A second invoice of the load whose order was shipped with the reader.
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO,"
            " SEQUENCIAL_ROMANEIO) VALUES (9204, 9204, 1, 89201, 'F', 89201)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " MODO_EMBARQUE, EXPEDIDO) VALUES (92041, 9204, 89201, 'L', 1)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
            " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (920401, 92041, 'CX00041', 89201, 1, 20.5)");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
            " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (892004, '" +
            Chave(9204) + "', 1, 1, 1, 'A', 1, 9204, '1', 'FRIGORIFICO CLIENTE', 10)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (892004, 1, 9204, 892004, 89201, 9204)");
    ManagerCancela(Chave(9204));
    // The manager cancels whichever of the two keys it is asked for.
    gerenciador.Responde("nfe/cancela", [this](const peers::RecordedRequest& r) {
        const std::string chave = r.FormValue("ChaveNota");
        gerenciador.DefineNFe(chave, {"141260000012345", "135", "Evento registrado e vinculado a NF-e", "CANCELADA", "",
                                      "", "18/12/2026 09:10:11", "", "", "", "141260000099999"});
        return std::string("135|") + chave + "|Cancelamento de NF-e homologado";
    });
    Executa("UPDATE KORVA_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    // The goods of each invoice came back through a closed reception of its own.
    for (int n : {892001, 892004}) {
        const std::string r = std::to_string(n + 3000);
        Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO,"
                " DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (" + r + ", 1, 'N', SYSDATE, " + std::to_string(n) + ")");
        Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (" +
                r + ", " + r + ")");
    }
    bool grade = false, recusado = false;
    CancelaNaCarga([&](TF_eDocCancelamento& d) {
        grade = d.pnlDocumentosItensLeitor->Visible() && !d.pnlRecepcaoFisica->Visible();
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(0, d.cxGrid2Level1NotasFatRecepcaoFisica, "895001"));
        try {
            ui::Application->UserClick(d.B_Sair);
        } catch (const rtl::EAbort&) {
        }
        recusado = Mensagem("obrigatório informar uma Recepção Física encerrada para Documento Nº 9204,");
        ASSERT_TRUE(d.cxGrid2Level1NotasFat->EditCell(1, d.cxGrid2Level1NotasFatRecepcaoFisica, "895004"));
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_TRUE(grade);
    EXPECT_TRUE(recusado);
    EXPECT_EQ(Situacao(892001), "C");
    EXPECT_EQ(Situacao(892004), "C");
    // Each invoice's database side names its own reception; no box moved.
    for (int n : {892001, 892004})
        EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MAX(MOTIVO_CANCELAMENTO) || ':' || MAX(ID_RECEPCAO_FISICA)"
                        "  FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = " + std::to_string(n)),
                  "1:D:" + std::to_string(n + 3000));
    EXPECT_EQ(CaixasNoPedido(9201), 3);
    EXPECT_EQ(CaixasNoPedido(9204), 1);
    EXPECT_EQ(Controles(), 0);
}
