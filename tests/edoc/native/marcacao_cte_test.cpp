// A tick in the in-process screen's trip grid sets the commands by the
// last ticked CT-e, on the demo's load 8124 (CT-e 1612 and 1613).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class MarcacaoCTe : public base_nativa::BaseNativa {};

TEST_F(MarcacaoCTe, TheLastTickedCteDecidesTheCommands) {
    struct Caso {
        const char* nome;
        const char* especie1613;
        int foraSistema;
        std::vector<std::pair<int, const char*>> marcas;  // the SEL typed into the CT-e's row, in order
        bool envia, imprime, preview, cancela, documentos, termo;
    } casos[] = {
        {"electronic only", "CTE", 0, {{1612, "1"}}, true, true, true, true, true, true},
        {"a manual CT after a CT-e", "CT", 0, {{1612, "1"}, {1613, "1"}}, false, true, true, false, false, false},
        {"nothing ticked", "CTE", 0, {{1612, "1"}, {1612, "0"}}, false, false, false, false, false, true},
        {"a manual CT issued outside", "CT", 1, {{1613, "1"}}, false, true, true, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(std::string("UPDATE KORVA_FIS.CTE SET ESPECIE = '") + c.especie1613 + "' WHERE ID_CTE = 81262");
        Executa("UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = " + std::to_string(c.foraSistema) +
                " WHERE ID_CATEGORIA_CTE = 81270");
        NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
            ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetViagem));
            ui::DBGrid& g = *t.cxGridDBTViagem;
            // Typed into the tick column by a person.
            for (const auto& [numero, marca] : c.marcas) {
                int linha = 0;
                while (linha < g.RowCount() && g.RowValue(linha, "NUMERO_DOCUMENTO").AsInteger() != numero) ++linha;
                ASSERT_TRUE(g.EditCell(linha, 0, marca));
            }
            EXPECT_EQ(t.btnEnvia->Enabled(), c.envia);
            EXPECT_EQ(t.btnImprime->Enabled(), c.imprime);
            EXPECT_EQ(t.btnPreview->Enabled(), c.preview);
            EXPECT_EQ(t.btnCancela->Enabled(), c.cancela);
            EXPECT_EQ(t.btnDocumentos->Enabled(), c.documentos);
            if (!c.termo) {
                EXPECT_FALSE(t.btnTermoCompromisso->Visible());
            }
            // Code writing the column decides nothing.
            const bool antes = t.btnEnvia->Enabled();
            t.Q_Viagem->Edit();
            t.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(1));
            t.Q_Viagem->Post();
            EXPECT_EQ(t.btnEnvia->Enabled(), antes);
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

}  // namespace
