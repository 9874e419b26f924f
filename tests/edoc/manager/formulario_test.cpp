// The print panel of the manager screen for a company that prints its
// notes on forms: "Imprime" prints the note on its category's form and sets
// it printed; "Integral" and "Formulário" cancel a printed note on the
// database once, handing on whether the note is printed again, and a note
// that is not printed is only warned of.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace formulario_gerenciador_teste {

class CancelamentoFormulario : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
    }
    // The screen up on the note, `trabalha` run on it.
    void NaTela(int id, const std::function<void(TF_eDoc&)>& trabalha) {
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            try {
                trabalha(static_cast<TF_eDoc&>(f));
            } catch (const rtl::EAbort&) {
            }
            f.Close();
        });
        tela->gerenciarNFe(id);
    }
    std::string Cancelamento(int id) {
        return Valor("SELECT REIMPRIME_NOTA || ' ' || JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                     " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
};

TEST_F(CancelamentoFormulario, ImprimePrintsTheNoteOnItsCategorysFormOnce) {
    std::vector<report::Document> impressos;
    ImpressoraRelatorio anterior = DefineImpressoraRelatorio(
        [&](const report::Document& d, const report::PrintOptions&) { impressos.push_back(d); });
    Executa("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT) VALUES (89201, 'FACTURA',"
            " 'KORVA-REPORT 1\nreport title=\"FACTURA\" paper=\"180 180\" margins=\"5 5 5 5\"\n"
            "band kind=title name=\"ppTitleBand1\" height=20\n"
            "field name=\"txtNumero\" box=\"0 0 40 5\" pipeline=\"RBpp_NotaFiscal\" field=\"NUMERO_DOCUMENTO\"\n"
            "field name=\"txtEntrada\" box=\"50 0 10 5\" pipeline=\"RBpp_NotaFiscal\" field=\"ENTRADA\"\n')");
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ID_LAYOUT_NOTA_FISCAL)"
            " VALUES (89202, 'COMPRA', 89201)");
    NotaPropria(892020, "D", 2020);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CATEGORIA = 89202 WHERE ID_NOTA_FISCAL = 892020");
    int dialogos = 0;
    runner.OnForm("TF_eDocValidaNumeroNota", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
        ++dialogos;
        ui::Application->UserType(d.Edit1, "2020");
        ui::Application->UserClick(d.SpeedButton2);
    });
    NaTela(892020, [](TF_eDoc& e) { ui::Application->UserClick(e.btnImprimePy); });
    DefineImpressoraRelatorio(anterior);
    EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts()[0];
    EXPECT_EQ(dialogos, 1);
    ASSERT_EQ(impressos.size(), 1u);
    std::vector<std::string> textos;
    for (const report::Page& p : impressos[0].Pages())
        for (const report::Item& i : p.Items())
            if (const auto* t = std::get_if<report::TextItem>(&i)) textos.push_back(t->text);
    for (const char* t : {"2020", "X"}) EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 892020"), "A");
}

TEST_F(CancelamentoFormulario, APrintedNoteIsCancelledOnceWithTheReprintAnswerOfTheCommand) {
    struct Caso {
        int id;
        int imprime;
        const char* esperado;
    } casos[] = {{892001, 0, "0 Nota impressa com erro"}, {892002, 1, "1 Nota impressa com erro"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.imprime);
        NotaPropria(c.id, "A", c.id - 890000);
        runner.Answer("Deseja realmente Cancelar esta(s) Nota(s)?", ui::mrYes);
        runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
            auto& d = static_cast<TF_eDocCancelamento&>(f);
            ui::Application->UserType(d.MemoJustificativaCancelamento, "Nota impressa com erro");
            ui::Application->UserClick(d.B_Sair);
        });
        std::string log;
        NaTela(c.id, [&](TF_eDoc& e) {
            EXPECT_TRUE(e.Pnl_Impressao->Visible());
            if (c.imprime == 0)
                ui::Application->UserClick(e.btnCancelaIntegralPy);
            else
                e.cancelarImpressao(1);
            log = e.RichProgresso->Text();
            // The panel is enabled again at the end.
            EXPECT_TRUE(e.btnCancelaIntegralPy->Enabled());
        });
        EXPECT_EQ(Cancelamento(c.id), c.esperado) << log;
    }
}

TEST_F(CancelamentoFormulario, ANoteThatIsNotPrintedIsOnlyWarnedOf) {
    NotaPropria(892010, "D", 2010);
    NaTela(892010, [](TF_eDoc& e) {
        e.vCancelamentoConfirmado = true;
        e.cancelarNotaImpressa(892010);
    });
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{
                  "Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!"}));
    EXPECT_EQ(Cancelamento(892010), "<nenhuma linha>");
}

}  // namespace formulario_gerenciador_teste
