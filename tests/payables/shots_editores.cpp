// The payable's row editors on screen: the payment-modality editor on the
// demo's Banco do Brasil credit row and the cost-allocation editor on its
// cost row, saved where a person looks at them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtWidgets/QRadioButton>

#include "support/telas_qt.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "titulo_apoio.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace pagarteste {
namespace {

class Tela : public Editores {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_payables_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

// The shown radio items of a window that lose letters or run into a sibling.
std::vector<std::string> RadiosCortados(ui::Form& janela) {
    std::vector<std::string> out;
    for (QRadioButton* r : teste::WidgetDe(&janela)->findChildren<QRadioButton*>()) {
        if (!r->isVisibleTo(r->window())) continue;
        if (r->width() < r->sizeHint().width() || r->visibleRegion().boundingRect() != r->rect())
            out.push_back(r->text().toStdString());
        for (QRadioButton* outro : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (outro != r && outro->isVisibleTo(r->window()) && outro->geometry().intersects(r->geometry()))
                out.push_back(r->text().toStdString() + " | " + outro->text().toStdString());
    }
    return out;
}

// Every sub-tab that reads bar codes, in front as its payment form puts it:
// the reader's label, the FGTS box and the fields and groups beside them
// each stand clear of the others.
TEST_F(Tela, TheBarCodeSubTabsShowTheirReaderLabelAndFieldsApart) {
    korva::TF_Titulo_Pagar_Detalhe_Modalidade* m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    for (const korva::TF_Titulo_Pagar_Detalhe_Modalidade::Luz& l : m->Luzes) {
        auto* aba = dynamic_cast<ui::TabSheet*>(l.rotulo->Parent());
        ASSERT_NE(aba, nullptr) << l.rotulo->Name();
        SCOPED_TRACE(aba->Name());
        for (ui::Control* c = aba; c; c = c->Parent())
            if (auto* a = dynamic_cast<ui::TabSheet*>(c)) MostraSubAba(a);
        ui::qt::ProcessEvents();
        ASSERT_TRUE(teste::WidgetDe(l.rotulo)->isVisible());
        for (const std::string& c : teste::ControlesQueSeCobrem(aba)) ADD_FAILURE() << c;
        if (aba == m->TabDupBancariaBB || aba == m->TabDupBancariaItau)
            teste::SalvaTela(*m, "modalidade_leitor_" + aba->Name() + ".png");
    }
    m->Hide();
    modalidade->Cancel();
}

TEST_F(Tela, TheModalityEditorOnABancoDoBrasilRowAndTheCostEditorOnItsCostRow) {
    korva::TF_Titulo_Pagar_Detalhe_Modalidade* m = Modalidade();
    // The editor as the detail's "Modifica" leaves it, without its modal run.
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    EXPECT_TRUE(m->TabBrasil->TabVisible());
    teste::SalvaTela(*m, "modalidade_banco_brasil.png");
    // The clearing channel's DOC and TED apart, the kinds of service whole.
    for (const std::string& r : RadiosCortados(*m)) ADD_FAILURE() << "Banco do Brasil: " << r;
    m->Hide();
    modalidade->Cancel();

    // A Santander bill with its bar code split into the four typed-line blocks.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_EMISSAO = TO_DATE('01/01/2025', 'DD/MM/YYYY')"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 450011");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 33, MODALIDADE_PAGAMENTO = '11'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    m->TabContasTributosComCodigoBarrasSantander->PageControl()->ActivePage =
        m->TabContasTributosComCodigoBarrasSantander;
    auto* codigo = static_cast<ui::DBEdit*>(m->FindComponent("edtCodBarraSantanderCtaTriComCodigoBarra"));
    ui::Application->UserType(codigo, "82630000001234501232025123198765432109876543");
    ui::Application->UserFocus(static_cast<ui::Control*>(m->FindComponent("edtLinDig1SantanderCtaTriComCodigoBarra")));
    EXPECT_EQ(modalidade->FieldByName("LINHA_DIGITAVEL_BLOCO4").AsString(), "321098765431");
    teste::SalvaTela(*m, "modalidade_santander_conta.png");
    m->Hide();
    modalidade->Cancel();

    // An Itaú DARF Normal: the tax page with its payment code, reference, period and purpose.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 341, MODALIDADE_PAGAMENTO = '16',"
            " DESCRICAO_MODALIDADE = 'DARF NORMAL', CODIGO_RECEITA_TRIBUTO = '2089', EXERCICIO = '31122025',"
            " NUMERO_REFERENCIA_TRIBUTO = '1234567', FINALIDADE_DOC = '22', TIPO_CONTRIBUINTE = '2',"
            " ID_CONTRIBUINTE = '45987321000106', NOME_CONTRIBUINTE = 'METALURGICA SANTA CLARA S.A.',"
            " ID_PARAMETRO_PAGAMENTO_INSS = 1 WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    EXPECT_EQ(m->TabTributoItau->PageControl()->ActivePage(), m->TabTributoItau);
    EXPECT_EQ(m->dbFormaLancamentoItau->Text(), "DARF NORMAL");
    teste::SalvaTela(*m, "modalidade_itau_tributo.png");
    for (const std::string& r : RadiosCortados(*m)) ADD_FAILURE() << "Itaú: " << r;
    m->Hide();
    modalidade->Cancel();

    // A Banrisul PIX transfer: its clearing channel and the key's panel enabled.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 41, MODALIDADE_PAGAMENTO = '45',"
            " DESCRICAO_MODALIDADE = 'Transferências via PIX', CODIGO_COMPENSACAO = '009', TIPO_CHAVE = '02',"
            " CHAVE_PIX = 'FINANCEIRO@SANTACLARA.COM.BR', TIPO_CONTA = '01' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    EXPECT_TRUE(m->pnlBanrisulPix->Enabled());
    teste::SalvaTela(*m, "modalidade_banrisul_pix.png");
    m->Hide();
    modalidade->Cancel();

    // An Itaú bill of another bank: the payer's panel shows, over none of the
    // bar code's fields.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 341, MODALIDADE_PAGAMENTO = '31',"
            " DESCRICAO_MODALIDADE = 'PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    EXPECT_EQ(m->TabDupBancariaItau->PageControl()->ActivePage(), m->TabDupBancariaItau);
    EXPECT_TRUE(m->pnlPagadorItau->Visible());
    teste::SalvaTela(*m, "modalidade_itau_outros_bancos.png");
    const ui::TRect pagador = m->pnlPagadorItau->BoundsRect();
    for (ui::Control* c : m->TabDupBancariaItau->ControlList()) {
        const ui::TRect r = c->BoundsRect();
        if (c != m->pnlPagadorItau && c->Visible() && r.Left < pagador.Right && pagador.Left < r.Right &&
            r.Top < pagador.Bottom && pagador.Top < r.Bottom)
            ADD_FAILURE() << "o pagador cobre " << c->Name();
    }
    EXPECT_LE(pagador.Bottom, m->TabDupBancariaItau->ClientRect().Bottom)
        << "o pagador passa da aba: " << pagador.Bottom << " > " << m->TabDupBancariaItau->ClientRect().Bottom;
    m->Hide();
    modalidade->Cancel();

    korva::TF_Titulo_Pagar_Detalhe_Custo* c = Custo();
    c->MainTable = custo.get();
    custo->Edit();
    c->Show();
    teste::SalvaTela(*c, "custo_titulo_pagar.png");
    c->Hide();
    custo->Cancel();
}

}  // namespace
}  // namespace pagarteste

namespace pagarteste {
namespace {

// The instalment generator as the detail's "Gerar Parcelas" prepares it, in
// "Projeção Dias" and then with the forecast panel.
TEST_F(Tela, TheInstalmentGenerator) {
    AbreTitulo();
    auto* detalhe = new korva::TF_Titulo_Pagar_Detalhe(nullptr, dsTitulo.get());
    detalhe->MainTable = titulo.get();
    auto* g = new korva::TF_GerarParcelasContasPagar(nullptr);
    g->Detalhe = detalhe;
    g->Edit1->Text = "3";
    g->Label7->Caption = "1.250,00";
    g->cxDateEdit1->Date = rtl::EncodeDate(2025, 1, 10);
    g->AdrockRadioGroup1Click(g->AdrockRadioGroup1);
    teste::SalvaTela(*g, "gerar_parcelas.png");
    ui::Application->UserAct(g->cxRadioGroup1, [&] { g->cxRadioGroup1->ClickItem(1); });
    teste::SalvaTela(*g, "gerar_parcelas_previsao.png");
    g->Hide();
    g->Free();
    detalhe->Free();
}

}  // namespace
}  // namespace pagarteste
