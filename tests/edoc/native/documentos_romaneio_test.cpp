// The load tab's document commands of the in-process screen: "Gerar Boleto"
// runs the slip step once for each ticked invoice with slips still to make
// and refuses a selection without any; "Termo Compromisso" asks for its
// document model when none is set, and prints with the loads one per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edoc/common/U_eDocTermoCompromisso.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class DocumentosRomaneio : public base_nativa::BaseNativa {
protected:
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
};

TEST_F(DocumentosRomaneio, GerarBoletoRunsTheSlipStepPerInvoiceWithPendingSlipsOnly) {
    const std::string recusa = "Operação permitida somente para notas que possuem Boletos Pendentes!";
    struct Caso {
        const char* nome;
        int romaneio;
        std::vector<int> pendentes;
        int passos;
    } casos[] = {{"dois pendentes de tres", 62, {3, 0, 1}, 2}, {"todos emitidos", 63, {0, 0}, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Romaneio(c.romaneio, c.pendentes);
        int passos = -1;
        NoRomaneio(c.romaneio, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.b_SelecionarTodos);
            t.PassosExecutados.clear();
            ui::Application->UserClick(t.btnGerarBoleto);
            passos = static_cast<int>(
                std::count(t.PassosExecutados.begin(), t.PassosExecutados.end(), std::string("processarPosEnvio")));
        });
        EXPECT_EQ(passos, c.passos);
        EXPECT_EQ(Mensagem(recusa), c.passos == 0);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

// The demo's load 8010: invoice 801's receivable is numbered by installment
// ("801/1") and related to the invoice; once 801 is authorised with its slip
// still to make (a send that ended before its slip step), the load tab counts
// it pending and "Gerar Boleto" makes it; 802, paid by card, has none.
TEST_F(DocumentosRomaneio, GerarBoletoMakesTheDemoInvoicesPendingSlipWhateverItsInstallmentNumber) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN"
            " (SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 8010)");
    std::vector<std::string> pendentes;
    int passos = -1;
    NoRomaneio(8010, [&](TF_eDoc_Nativo& t) {
        for (t.Q_Romaneio->First(); !t.Q_Romaneio->Eof(); t.Q_Romaneio->Next())
            pendentes.push_back(t.Q_Romaneio->FieldByName("NUMERO_DOCUMENTO").AsString() + ":" +
                                t.Q_Romaneio->FieldByName("QUANTIDADE_BOLETOS_PENDENTES").AsString());
        ui::Application->UserClick(t.b_SelecionarTodos);
        t.PassosExecutados.clear();
        ui::Application->UserClick(t.btnGerarBoleto);
        passos = static_cast<int>(
            std::count(t.PassosExecutados.begin(), t.PassosExecutados.end(), std::string("processarPosEnvio")));
    });
    EXPECT_EQ(pendentes, (std::vector<std::string>{"801:1", "802:0"}));
    EXPECT_EQ(passos, 1);
    EXPECT_FALSE(Mensagem("Operação permitida somente para notas que possuem Boletos Pendentes!"));
}

TEST_F(DocumentosRomaneio, GerarBoletoRefusesANoteNotAuthorisedBeforeAnySlip) {
    Romaneio(64, {2});
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_NOTA_FISCAL = 6400");
    std::vector<std::string> passos;
    NoRomaneio(64, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.b_SelecionarTodos);
        t.PassosExecutados.clear();
        ui::Application->UserClick(t.btnGerarBoleto);
        passos = t.PassosExecutados;
    });
    EXPECT_TRUE(passos.empty());
    EXPECT_TRUE(Mensagem("Não é permitido a impressão dos Documentos da(s) nota(s) 8640 pois somente é permitido a "
                         "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "));
}

TEST_F(DocumentosRomaneio, TermoCompromissoWithoutItsModelSaysWhereToSetIt) {
    Romaneio(65, {0});
    Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = NULL WHERE CODIGO_EMPRESA = 1");
    NoRomaneio(65, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.b_SelecionarTodos);
        ui::Application->UserClick(t.btnTermoCompromisso);
    });
    EXPECT_TRUE(Mensagem("É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
                         "Comerciais aba Faturamento. Verifique!"));
}

// The parameter of the print: the loads of the ticked invoices, one per line.
TEST_F(DocumentosRomaneio, TheTermNamesEachLoadOfTheTickedInvoicesOnce) {
    Romaneio(66, {0, 0});
    Romaneio(67, {0});
    ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
    for (int id : {6600, 6601, 6700}) InsereClausulaIn(1, rtl::Variant(id));
    EXPECT_EQ(RomaneiosTermoCompromisso(), "66\r\n67");
    ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
    EXPECT_EQ(RomaneiosTermoCompromisso(), "");
}

}  // namespace
