// The print panel's cancellation of the manager screen for a company that
// prints its notes on forms: "Integral" and "Formulário" cancel a printed
// note on the database once, handing on whether the note is printed again,
// and a note that is not printed is only warned of.
#include <functional>
#include <string>

#include "edoc/manager/U_eDocCancelamento.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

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

}  // namespace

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
