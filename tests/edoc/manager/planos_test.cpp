// The plans of the statements the e-document manager runs on its lists,
// read from SQLite as the screen builds them: an NF-e of the company and a
// load's notes, through every tab. None may read a large table once for
// every row of another.
#include "tests/edoc/manager/apoio.h"
#include "tests/support/planos.h"

namespace {

class PlanosGerenciador : public gerenciador_teste::TelaGerenciador {
protected:
    void ConfereLeituras(const teste::Planos& planos, const std::string& onde) {
        int consultas = 0;
        for (const std::string& sql : planos.Textos()) {
            if (sql.rfind("SELECT", 0) != 0 && sql.rfind("WITH", 0) != 0) continue;
            ++consultas;
            for (const std::string& r : planos.LeiturasPorLinha(sql, teste::TabelasGrandes()))
                ADD_FAILURE() << onde << ": " << r << "\n  em: " << sql.substr(0, 400);
        }
        EXPECT_GT(consultas, 0) << onde;
    }
    // Every tab of the screen shown in turn while it is up.
    void PorTodasAsAbas(korva::TF_eDoc& f) {
        for (ui::TabSheet* aba : {f.TabSheetNFe, f.TabSheetCTe, f.TabSheetNFSe, f.TabSheetRomaneio,
                                  f.TabSheetOrdemCompra, f.TabSheetViagem, f.TabSheetMDFe, f.TabSheetDFe})
            if (aba && aba->TabVisible())
                ui::Application->UserAct(f.PageControl1, [&] { f.PageControl1->SelectPage(aba); });
    }
};

TEST_F(PlanosGerenciador, AnNFeAndALoadThroughEveryTabReadLargeTablesThroughIndexes) {
    NotaPropria(893101, "A", 8301);
    NotaPropria(893102, "E", 8302);
    Romaneio(877, 3, 893200);
    teste::Planos planos(*conn);
    korva::TF_eDoc* tela = Tela();
    auto percorre = [&] {
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            PorTodasAsAbas(static_cast<korva::TF_eDoc&>(f));
            f.Close();
        });
    };
    percorre();
    tela->gerenciarNFe(893101);
    ConfereLeituras(planos, "NF-e");
    planos.Esquece();
    percorre();
    tela->gerenciarRomaneio();
    ConfereLeituras(planos, "romaneio");
}

}  // namespace
