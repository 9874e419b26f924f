// The CT-e documents dispatcher on the demo CT-e, the layout designer on
// the demo layout and the pages they give, as a person sees them, saved as
// PNGs.
#include "tests/printing/documentos_cte_apoio.h"

#include "edoc/manager/U_eDoc.h"
#include "platform/report/render.h"
#include "printing/U_LayoutNotaFiscal.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "support/telas_qt.h"

namespace documentos_cte {
namespace {

class TelasCte : public DocumentosCte {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_printing_documentos_cte_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelasCte, TheDispatcherOnTheDemoCte) {
    auto* tela = ui::Create<korva::TF_eDoc>(ui::Application);
    korva::LimpaClausulaIn(16);
    korva::InsereClausulaIn(16, rtl::Variant(8411));
    korva::InsereClausulaIn(16, rtl::Variant(8412));
    auto* d = ui::Create<korva::TF_eDocImpressaoDocumentos>(tela);
    korva::F_eDocImpressaoDocumentos = d;
    teste::SalvaTela(*d, "cte_documentos.png");
    d->Hide();
    d->Free();

    // The contract as a report model: its page for each CT-e.
    const std::string modelo =
        "KORVA-REPORT 1\n"
        "report title=\"Contrato\" paper=\"210 297\" margins=\"15 15 15 15\" pipeline=\"Cte\"\n"
        "band kind=detail name=\"ppDetailBand1\" height=40\n"
        "label name=\"lblTitulo\" box=\"0 0 180 10\" size=13 bold=1 align=center"
        " caption=\"CONTRATO DE PRESTAÇÃO DE SERVIÇO DE TRANSPORTE SUBCONTRATADO\"\n"
        "label name=\"lblCte\" box=\"0 12 30 5\" bold=1 caption=\"CT-e nº\"\n"
        "field name=\"txtNumero\" box=\"30 12 30 5\" pipeline=\"Cte\" field=\"NUMERO_DOCUMENTO\"\n"
        "label name=\"lblContratante\" box=\"0 18 30 5\" bold=1 caption=\"Contratante\"\n"
        "field name=\"txtEmpresa\" box=\"30 18 150 5\" pipeline=\"Cte\" field=\"EMPRESA\"\n"
        "label name=\"lblSub\" box=\"0 24 30 5\" bold=1 caption=\"Subcontratado\"\n"
        "field name=\"txtSub\" box=\"30 24 150 5\" pipeline=\"Cte\" field=\"SUBCONTRATADO\"\n"
        "band kind=subdetail name=\"ppCartas\" height=6 pipeline=\"Cartas\"\n"
        "label name=\"lblCarta\" box=\"0 0 40 5\" caption=\"Carta frete\"\n"
        "field name=\"txtCarta\" box=\"40 0 30 5\" pipeline=\"Cartas\" field=\"SEQUENCIAL_CARTA_FRETE\"\n"
        "field name=\"txtValor\" box=\"70 0 30 5\" pipeline=\"Cartas\" field=\"VALOR\" format=\"#,##0.00\""
        " align=right\n";
    Executa("UPDATE KORVA.MODELO_DOCUMENTO SET TIPO = 'R', MODELO = HEXTORAW('" + Hex(modelo) +
            "') WHERE ID_MODELO_DOCUMENTO = 84");
    d = ui::Create<korva::TF_eDocImpressaoDocumentos>(tela);
    korva::F_eDocImpressaoDocumentos = d;
    d->Show();
    for (ui::CheckBox* c : {d->chkDeclaracao, d->chkCartaFrete, d->chkAbastecimento}) ui::Application->UserClick(c);
    int pagina = 0;
    runner.OnForm(
        "TF_Preview",
        [&](ui::Form& f) {
            auto& p = static_cast<report::PreviewForm&>(f);
            ASSERT_GE(p.GetDocument().PageCount(), 1u);
            report::SavePagePng(p.GetDocument().GetPage(0), 100,
                                teste::ArquivoTela("cte_contrato_" + std::to_string(++pagina) + ".png"));
            f.ModalResult = ui::mrCancel;
        },
        2);
    ui::Application->UserClick(d->B_Visualiza);
    EXPECT_EQ(pagina, 2);
    d->Hide();
    d->Free();
    auto* c = ui::Create<korva::TF_eDoc_Impressao_Comprovantes>(tela);
    teste::SalvaTela(*c, "cte_comprovantes.png");
    c->Hide();
    tela->Free();
}

TEST_F(TelasCte, TheDesignerOnTheDemoLayoutAndItsPreview) {
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO,"
            " NUMERO_DOCUMENTO, SERIE, NOME_DEST) VALUES (84001, 1, 'A', 1, 7788, '1', 'ATACADO CARNES DO SUL LTDA')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ID_NOTA_FISCAL)"
            " VALUES (884001, 7788, 1, 84001)");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (884001, 'CORTE TRASEIRO BOVINO')");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE_UND) VALUES (884001, 884001, 884001, 1250.5)");
    auto* lista = ui::Create<korva::TF_LayoutNotaFiscal>(ui::Application);
    lista->Show();
    auto& d = *lista->F_LayoutNotaFiscalDetalhe;
    d.NomeLayout = "DANFE PROPRIO";
    d.IdLayout = 1;
    d.LoadReport();
    d.DesignReport();
    d.RB_Designer->WindowState = ui::WindowState::wsNormal;
    d.RB_Designer->SetBounds(0, 0, 1100, 640);
    teste::SalvaTela(*d.RB_Designer, "layout_designer.png");
    d.RB_Designer->edtNotaFiscal->Text = "84001";
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        auto& p = static_cast<report::PreviewForm&>(f);
        ASSERT_GE(p.GetDocument().PageCount(), 1u);
        report::SavePagePng(p.GetDocument().GetPage(0), 100, teste::ArquivoTela("layout_preview.png"));
        f.ModalResult = ui::mrCancel;
    });
    d.RB_Designer->Visualiza();
    d.RB_Designer->Hide();
    d.RB_Designer->Free();
    d.RB_Designer = nullptr;
    lista->Free();
}

}  // namespace
}  // namespace documentos_cte
