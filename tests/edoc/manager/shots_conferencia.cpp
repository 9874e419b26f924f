// The conference reports of the manager screen on demo data, rendered and
// saved as PNG files for a person to look at: the DACTE conference of the
// demo trip 68100's two typed CT-e, the DANFE conference of a typed note of
// load 2001, the return voucher of a note with two returns on credit and
// the pallet voucher of a note whose order carries pallets, both vouchers
// with the company's logo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "edoc/common/U_eDocValePallet.h"
#include "edoc/common/U_eDocVoucher.h"
#include "platform/db/query.h"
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
    // A 60 x 24 logo for company 1: a green field with a white band.
    void LogotipoEmpresa1() {
        const int w = 60, h = 24, linha = (w * 3 + 3) / 4 * 4, dados = linha * h;
        rtl::Bytes b(54 + dados, 0);
        auto poe32 = [&b](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        poe32(2, static_cast<uint32_t>(b.size()));
        poe32(10, 54);
        poe32(14, 40);
        poe32(18, w);
        poe32(22, h);
        b[26] = 1;
        b[28] = 24;
        poe32(34, static_cast<uint32_t>(dados));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool faixa = y >= 9 && y < 15;
                unsigned char* px = &b[54 + y * linha + x * 3];  // blue, green, red
                px[0] = faixa ? 255 : 40;
                px[1] = faixa ? 255 : 140;
                px[2] = faixa ? 255 : 50;
            }
        db::Query q("Data_Base");
        q.SQL.Add("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
        q.ParamByName("L").SetAsBlob(b);
        q.ExecSQL();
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
    LogotipoEmpresa1();
    SalvaPrevia("edoc_voucher_6801");
    TF_eDoc* tela = Tela();
    EXPECT_TRUE(MostraVoucher(tela, tela->QVoucher, *tela->ppVoucher, 6801));
    EXPECT_GT(paginas, 0);
    tela->Free();
}

TEST_F(TelasConferencia, ThePalletVoucherOfANoteWithFourteenPallets) {
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO,"
            " NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ORIGEM, ID_ENTIDADE_DEST) VALUES (6802, 1, 'A', 1,"
            " 6802, '1', 'COOPERATIVA VALE DO RIO', 3000, 'A', 502)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, DATA_EMBARQUE)"
            " VALUES (6803, 1, 'F', TO_DATE('16/12/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " CODIGO_CLIENTE, SEQUENCIAL_PEDIDO) VALUES (6804, 1, 6802, 6802, 401, 6803)");
    Executa("INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET)"
            " VALUES (6805, 6803, 14)");
    LogotipoEmpresa1();
    SalvaPrevia("edoc_vale_pallet_6802");
    TF_eDoc* tela = Tela();
    EXPECT_TRUE(MostraValePallet(tela, tela->Q_ValePallet, *tela->ValePallet, 6802));
    EXPECT_GT(paginas, 0);
    EXPECT_NE(tela->ppImage9->Picture, nullptr);
    tela->Free();
}
