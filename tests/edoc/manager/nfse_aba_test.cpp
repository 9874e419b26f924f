// The NFS-e tab of the manager screen as a caller opens it: the notes listed
// under the caller's key (once per receivable), the pre-ticked ones, the
// print panel of a company that does not issue NF-e, the selection of the
// ticked rows, and "Atualiza", which never asks the manager anything.
#include <string>
#include <vector>

#include "frame/forms/U_Campos.h"
#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

class AbaNFSe : public gerenciador_teste::TelaNFSe {};

}  // namespace

TEST_F(AbaNFSe, AKeyWithoutNotesOnlyWarns) {
    const bool mostrada = NaAba(61, 9601, {});
    EXPECT_FALSE(mostrada);
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Nenhum documento eletrônico (Próprio) a ser gerenciado"}));
    EXPECT_TRUE(gerenciador.Pedidos().empty());
}

TEST_F(AbaNFSe, ANoteWithTwoReceivablesIsListedTwiceAndGoesOnceIntoTheSelection) {
    Lista(9602, {66201, 66202});
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 66202");
    std::vector<std::string> linhas;
    std::string chave1, selecionadas;
    bool ativa = false;
    ASSERT_TRUE(NaAba(61, 9602, [&](TF_eDoc& f) {
        ativa = f.abaNFSeAtiva();
        for (f.Q_NFSe->First(); !f.Q_NFSe->Eof(); f.Q_NFSe->Next())
            linhas.push_back(Texto(f.Q_NFSe->FieldByName("NUMERO_DOCUMENTO")) + " " +
                             Texto(f.Q_NFSe->FieldByName("SEL")) + " " +
                             Texto(f.Q_NFSe->FieldByName("SEQUENCIAL_TITULO_RECEBER")));
        SoMarca(f, {66201});
        db::Query* s = f.selecionarNFSe();
        chave1 = Valor("SELECT COUNT(*) || '/' || MIN(NUMERO) || '/' || MAX(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (s->First(); !s->Eof(); s->Next()) selecionadas += Texto(s->FieldByName("NUMERO_DOCUMENTO")) + ";";
    }));
    EXPECT_TRUE(ativa);
    // Typing and processing pre-ticked, in species, series and number order.
    EXPECT_EQ(linhas, (std::vector<std::string>{"1499 1 66403", "1501 1 66401", "1501 1 66402"}));
    EXPECT_EQ(chave1, "2/66201/66201");
    EXPECT_EQ(selecionadas, "1501;");
}

TEST_F(AbaNFSe, AuthorisedCancelledAndDeniedNotesAreListedUnticked) {
    Lista(9603, {66201, 66202, 66203, 66204});
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 66203");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = 66204");
    std::vector<std::string> sel;
    NaAba(61, 9603, [&](TF_eDoc& f) {
        for (f.Q_NFSe->First(); !f.Q_NFSe->Eof(); f.Q_NFSe->Next())
            sel.push_back(Texto(f.Q_NFSe->FieldByName("SITUACAO")) + Texto(f.Q_NFSe->FieldByName("SEL")));
        // The tick column is the first, the id column is there but hidden.
        EXPECT_EQ(f.grdNFSe->Columns(0)->FieldName, "SEL");
        EXPECT_EQ(f.grdNFSe->Columns(1)->FieldName, "ID_NOTA_FISCAL");
        EXPECT_FALSE(f.grdNFSe->Columns(1)->Visible);
        EXPECT_EQ(f.Q_NFSe->FieldByName("VALOR_TOTAL").DisplayFormat, "#,0.00");
    });
    // In series and number order: 799, 801, 1499 and 1501 twice.
    EXPECT_EQ(sel, (std::vector<std::string>{"G0", "C0", "A0", "D1", "D1"}));
}

TEST_F(AbaNFSe, TheSelectionButtonsTickEveryRowOfTheList) {
    Lista(9604, {66201, 66202});
    std::vector<std::string> depois;
    NaAba(61, 9604, [&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        ui::Application->UserClick(f.b_InverterSelecao);
        Marca(f, 66202, 1);
        ui::Application->UserClick(f.b_InverterSelecao);
        for (f.Q_NFSe->First(); !f.Q_NFSe->Eof(); f.Q_NFSe->Next())
            depois.push_back(Texto(f.Q_NFSe->FieldByName("SEL")));
    });
    EXPECT_EQ(depois, (std::vector<std::string>{"0", "1", "1"}));
}

TEST_F(AbaNFSe, ACompanyThatDoesNotIssueNFeGetsThePrintPanel) {
    Lista(9605, {66203});
    for (const char* utiliza : {"0", "NULL"}) {
        SCOPED_TRACE(utiliza);
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = ") + utiliza + " WHERE CODIGO_EMPRESA = 62");
        NaAba(62, 9605, [&](TF_eDoc& f) {
            EXPECT_FALSE(f.Panel1->Visible());
            EXPECT_TRUE(f.Pnl_Impressao->Visible());
            EXPECT_EQ(f.Height(), 607 - f.Panel1->Height());
            EXPECT_FALSE(f.btnCancelaFormularioPy->Enabled());
        });
    }
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 62");
    NaAba(62, 9605, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.Panel1->Visible());
        EXPECT_FALSE(f.Pnl_Impressao->Visible());
        EXPECT_EQ(f.Height(), 600);
    });
}

TEST_F(AbaNFSe, AtualizaSetsTheFixedLabelsWithoutAskingTheManager) {
    Lista(9606, {66201});
    NaAba(61, 9606, [&](TF_eDoc& f) {
        f.lblAmbiente->Caption = "Homologação";
        f.lblStatusSefaz->Caption = "SEFAZ: 107";
        f.TimerAtualizaStatus->Enabled = true;
        f.btnAtualizaStatus->Enabled = true;
        const size_t antes = gerenciador.Pedidos().size();
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(gerenciador.Pedidos().size(), antes);
        EXPECT_EQ(f.lblAmbiente->Caption(), "Produção");
        EXPECT_EQ(f.lblStatusSefaz->Caption(), "-");
        EXPECT_EQ(f.lblStatusScan->Caption(), "-");
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.comboModo->Enabled());
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
    });
}

TEST_F(AbaNFSe, TheScreenWorksForTheNotesCompanyAndAsksForItsNfseCertificate) {
    Lista(9607, {66201});
    gerenciador.VencimentoCertificado = "";
    NaAba(61, 9607, {});
    const auto pedidos = gerenciador.Pedidos("nfse/modo");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target,
              "/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=BIRIGUI&Grupo=G1&CNPJ=61222333000108");
    EXPECT_NE(pedidos[0].Header("Cookie").find("cnpj=61222333000108&grupo=G1"), std::string::npos);
}
