// The NF-e TXT generator's screens as a person sees them: the list of
// invoices that gave no text (with its hint shown) and a page of the
// conference print, saved as PNGs.
#include "tests/printing/nfe_apoio.h"

#include "platform/report/banded.h"
#include "platform/report/render.h"
#include "printing/U_NFe_Msg.h"
#include "support/telas_qt.h"

namespace nfe_teste {
namespace {

class NFeTelas : public NFeTeste {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_printing_nfe_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(NFeTelas, TheListOfInvoicesWithoutText) {
    korva::TMnota m{};
    const char* linhas[][3] = {{"Nota: 000001240", "Série: 001", "Destinatário: 710 - SITIO BOA ESPERANCA"},
                               {"Nota: 000001241", "Série: 001", "Destinatário: 712 - GRANJA SAO JOAO LTDA"}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) m[i + 1][c + 2] = linhas[i][c];
    korva::TF_NFe_Msg msg(nullptr);
    msg.preencher_grid(m, 2);
    msg.FormShow(&msg);
    msg.BtnDicaClick(msg.BtnDica);
    teste::SalvaTela(msg, "nfe_msg.png");
    msg.Hide();
}

TEST_F(NFeTelas, AConferencePage) {
    NotaCompleta();
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO) VALUES (88001, 1, 'D')");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 88001, FORMA_PAGAMENTO = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " NUMERO_TITULO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 1, 700, '1234/1',"
            " TO_DATE('06/04/2025', 'DD/MM/YYYY'), 1550, 5071)");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DANFE_CONFERENCIA = 1");
    std::string arquivoPagina;
    runner->OnForm("TF_Preview", [&](ui::Form& f) {
        auto& p = static_cast<report::PreviewForm&>(f);
        ASSERT_GE(p.GetDocument().PageCount(), 1u);
        arquivoPagina = teste::ArquivoTela("nfe_conferencia.png");
        report::SavePagePng(p.GetDocument().GetPage(0), 100, arquivoPagina);
        f.ModalResult = ui::mrCancel;
    });
    Gera({5071});
    ASSERT_FALSE(arquivoPagina.empty());
    EXPECT_GT(std::filesystem::file_size(arquivoPagina), 0u);
}

}  // namespace
}  // namespace nfe_teste
