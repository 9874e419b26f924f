// The editor's transport tab: a CT-e invoice takes the freight and transport
// modality of its category once the category or model has changed since the
// editor opened, with those fields locked; any other model leaves them open.
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorTransporte : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("INSERT INTO KORVA_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE,"
                " DESCRICAO, UTILIZA_PLACA) VALUES (31, 3, 'RODOVIARIO', 1)");
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = 'F', ID_MODALIDADE_TRANSPORTE = 31"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // The invoice on the document model given by its key in the model table.
    void Modelo(double nota, int modelo) {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = :m WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                {{"m", rtl::Variant(modelo)}, {"k", rtl::Variant(nota)}});
    }
};

TEST_F(EditorTransporte, ACteTakesTheCategorysFreightOnlyOnceTheCategoryChangedAndLocksIt) {
    Lista(Nota(9701, 701));
    Modelo(9701, 3);  // "57"
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.tbsTransporte->TabVisible());
        db::Query& cab = *e.MainTable;
        if (cab.State() == db::dsBrowse) cab.Edit();
        const std::string antes = cab.FieldByName("TIPO_FRETE").AsString();
        // Category and model as the editor opened them: the values stay.
        e.AtualizaAbaTransporte();
        EXPECT_EQ(cab.FieldByName("TIPO_FRETE").AsString(), antes);
        // The modalities stay locked to the category's; carrier, plate and route are open.
        EXPECT_FALSE(e.Pn_ModalidadeFrete->Enabled());
        EXPECT_FALSE(e.Pn_ModalidadeTransporte->Enabled());
        EXPECT_FALSE(e.lblModalidadeFrete->Enabled());
        EXPECT_TRUE(e.Panel4->Enabled());
        EXPECT_TRUE(e.b_transportadora->Enabled());
        // Once the category changed, its defaults are taken.
        e.v_sequencial_categoria_entrada_old = 0;
        e.AtualizaAbaTransporte();
        EXPECT_EQ(cab.FieldByName("TIPO_FRETE").AsString(), "F");
        EXPECT_EQ(cab.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").AsInteger(), 3);
        cab.Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorTransporte, OtherModelsAndCategoriesWithoutDefaultsLeaveTheTransportDataOpen) {
    struct Caso {
        int modelo;
        bool semPadrao;  // the category has no transport defaults
        std::string situacao;
        bool liberado;
    };
    const Caso casos[] = {{1, false, "A", true}, {3, true, "A", true}, {3, true, "F", false}};
    int numero = 711;
    for (const Caso& c : casos) {
        SCOPED_TRACE(numero);
        const double chave = 9000 + numero;
        Lista(Nota(chave, numero++));
        Modelo(chave, c.modelo);
        Executa(c.semPadrao ? "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = NULL, ID_MODALIDADE_TRANSPORTE = NULL"
                            : "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = 'F'");
        if (registro) registro->Free();
        registro = nullptr;
        Altera([&](Editor& e) {
            db::Query& cab = *e.MainTable;
            if (cab.State() == db::dsBrowse) cab.Edit();
            cab.FieldByName("SITUACAO").SetAsString(c.situacao);
            e.tbsTransporte->TabVisible = true;
            e.AtualizaAbaTransporte();
            EXPECT_EQ(e.PnlTransporte->Enabled(), c.liberado);
            EXPECT_EQ(e.DBEdit13->Color(), c.liberado ? ui::clWindow : ui::clMenu);
            cab.Cancel();
        });
    }
}

}  // namespace
}  // namespace comandos_teste
