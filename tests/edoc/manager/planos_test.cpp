// The plans of the statements the e-document manager runs on its lists,
// read from SQLite as the screen builds them: an NF-e of the company and a
// load's notes, through every tab. None may read a large table once for
// every row of another.
#include "tests/edoc/manager/apoio.h"
#include "tests/support/planos.h"

namespace {

class PlanosGerenciador : public gerenciador_teste::TelaGerenciador {
protected:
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
    planos.ConfereLeituras("NF-e");
    planos.Esquece();
    percorre();
    tela->gerenciarRomaneio();
    planos.ConfereLeituras("romaneio");
}

}  // namespace
