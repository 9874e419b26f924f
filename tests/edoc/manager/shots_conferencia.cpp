// The conference reports of the manager screen on demo data, rendered and
// saved as PNG files for a person to look at: the DACTE conference of the
// demo trip 68100's two typed CT-e, the DANFE conference of a typed note of
// load 2001, and the return voucher of a note with two returns on credit.
#include <gtest/gtest.h>

#include <string>

#include "edoc/common/U_eDocVoucher.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class TelasConferencia : public gerenciador_teste::TelaCTe {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    // Every page of the reports the viewer gets, saved as `nome`-N.png.
    void SalvaPrevia(const std::string& nome) {
        runner.OnForm("TF_Preview", [this, nome](ui::Form& f) {
            report::Document doc = static_cast<TF_Preview&>(f).Report()->Prepare();
            for (const report::Page& p : doc.Pages())
                report::SavePagePng(p, 96, teste::ArquivoTela(nome + "-" + std::to_string(++paginas) + ".png"));
            f.Close();
        });
    }
    int paginas = 0;
};

}  // namespace

TEST_F(TelasConferencia, TheDacteConferenceOfTheDemoTrip) {
    SalvaPrevia("edoc_conferencia_dacte_68100");
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnPreview);
    });
    EXPECT_GT(paginas, 0);
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(TelasConferencia, TheDanfeConferenceOfATypedNoteOfTheDemoLoad) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
            " WHERE CODIGO_EMPRESA = 2");
    Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 92001)");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN"
            " (SELECT NS.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_ROMANEIO = 92001)");
    SalvaPrevia("edoc_conferencia_danfe_2001");
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnPreview);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_GT(paginas, 0);
    EXPECT_TRUE(runner.MessageTexts().empty()) << ::testing::PrintToString(runner.MessageTexts());
}

TEST_F(TelasConferencia, TheReturnVoucherOfANoteWithTwoReturnsOnCredit) {
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO,"
            " NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ORIGEM) VALUES (6801, 1, 'A', 0, 6801, '2',"
            " 'COOPERATIVA VALE DO RIO', 412.9, 'DE')");
    const struct {
        int entrada, nota;
        const char* valor;
        const char* chave;
    } devolucoes[] = {{6811, 880, "230.5", "41261233444555000181550020000008801000008805"},
                      {6812, 881, "182.4", "41261233444555000181550020000008811000008810"}};
    for (const auto& d : devolucoes) {
        const std::string e = std::to_string(d.entrada);
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " NOTA_ENTRADA, SERIE, VALOR_TOTAL, CHAVE_ACESSO_NFE, ID_NOTA_FISCAL, VOUCHER_UTILIZADO) VALUES (" + e +
                ", 1, 401, " + std::to_string(d.nota) + ", '2', " + d.valor + ", '" + d.chave + "', 6801, 0)");
        Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA,"
                " CODIGO_CLIENTE, DATA, OPERACAO, OPCAO_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA)"
                " VALUES (" + e + ", 1, 401, TRUNC(SYSDATE), 'P', 'C', " + e + ", 75001)");
    }
    SalvaPrevia("edoc_voucher_6801");
    TF_eDoc* tela = Tela();
    EXPECT_TRUE(MostraVoucher(tela, tela->QVoucher, *tela->ppVoucher, 6801));
    EXPECT_GT(paginas, 0);
    tela->Free();
}
