// The manager screen's transport lists and prints, through its own tabs:
// a load whose exit notes travel on a trip with CT-e and an MDF-e opens
// the trip and MDF-e tabs, each tab sets its commands and modes when the
// clerk switches to it, the CT-e, trip and NFS-e lists read their keys,
// and the freight letters and the stub list come out as reports.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/page.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// Seeds CT-e, trips, MDF-e and loads, then drives the manager screen and the reports it previews.
// SetUp adds the entities and CT-e categories the row builders refer to, and CargaComViagem joins
// the builders into the load most tests start from. A test then registers a handler for each form
// it expects and calls gerenciarRomaneio, which opens the screen and runs them. Inside the
// handlers Coluna and Marca read and tick the lists, while GuardaPrevias keeps the printed texts
// for checks made after the screen has closed.
class Transporte : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        // The company's own issuer entity and a second carrier.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CIDADE, UF) VALUES"
                " (96001, 'FRIGORIFICO DEMO LTDA', '12.345.678/0001-95', 'CASCAVEL', 'PR')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CIDADE, UF) VALUES"
                " (96002, 'TRANSPORTES RODOSUL LTDA', '98.765.432/0001-10', 'TOLEDO', 'PR')");
        // The recipient of every CT-e that Cte inserts.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CIDADE, UF) VALUES"
                " (96003, 'SUPERMERCADO BOA COMPRA', '11.111.111/0001-11', 'CURITIBA', 'PR')");
        Executa("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES"
                " (1, 'FRETE PROPRIO', 0)");
        // Category 2 is marked as a manual document; the keyed CT-e list must show its documents
        // unticked.
        Executa("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES"
                " (2, 'CONHECIMENTO MANUAL', 1)");
    }

    // Inserts one CT-e with fixed amounts, so the tests can expect 1850.5 to be shown as 1.850,50.
    // pedido is pasted into the SQL as it stands: pass an order id as text, or leave NULL. The
    // number is padded to nine digits to give a 44-digit key, 3001 becoming 000003001; a number of
    // more than nine digits would make the padding length wrap around.
    void Cte(int id, const std::string& situacao, int numero, int fechado = 1, int categoria = 1,
             int emitente = 96001, const std::string& pedido = "NULL", int forma = 1) {
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, ESPECIE, CHAVE_ACESSO, DATA_EMISSAO,"
                " SITUACAO, EMITENTE_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE, CODIGO_EMPRESA, FECHADO, ID_CATEGORIA_CTE,"
                " TIPO_CTE, MODELO_DOCUMENTO_FISCAL, FORMA_EMISSAO, VALOR_TOTAL_CARGA, VALOR_PRESTACAO_SERVICO_TOTAL,"
                " USUARIO_CRIACAO, ID_CTE_VIAGEM_PEDIDO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(numero) + ", '1', 'CTE', '4126121234567800019557001" +
                std::string(9 - std::to_string(numero).size(), '0') + std::to_string(numero) +
                "1000000010', TRUNC(SYSDATE), '" + situacao + "', " + std::to_string(emitente) + ", 96003, 1, " +
                std::to_string(fechado) + ", " + std::to_string(categoria) + ", 0, '57', " + std::to_string(forma) +
                ", 25400, 1850.5, 'DEMO', " + pedido + ")");
    }
    // A trip of the issuer with one order row per exit note of a load.
    void Viagem(int id, int emitente = 96001) {
        // Only the trip itself is inserted here; its order rows are added one by one with
        // PedidoViagem.
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO, ID_EMITENTE) VALUES (" +
                std::to_string(id) + ", 1, 'P', " + std::to_string(emitente) + ")");
    }
    // cte goes into the SQL as text, so "NULL" makes an order without a CT-e of its own. Such a
    // note can still be covered by a CT-e that names the order, as 3002 does with order 6102.
    void PedidoViagem(int id, int viagem, const std::string& cte, int notaSaida) {
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE,"
                " SEQUENCIAL_NOTA_SAIDA) VALUES (" +
                std::to_string(id) + ", " + std::to_string(viagem) + ", " + cte + ", " + std::to_string(notaSaida) +
                ")");
    }
    // romaneio and viagem are SQL text, an id or "NULL". The fixed counts of 2 NF-e and 1 CT-e are
    // what the list must add up to 3 documents. fechamento is "F" for a closed MDF-e and "A" for
    // an open one.
    void Mdfe(int id, int numero, const std::string& romaneio, const std::string& viagem, const char* fechamento = "F") {
        Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_FECHAMENTO, SITUACAO_MDFE, SERIE,"
                " NUMERO_MDFE, MODELO_CODIGO_DOCUMENTO, FORMA_EMISSAO, TIPO_EMITENTE, EMITENTE_CNPJ,"
                " EMITENTE_RAZAO_SOCIAL, VEICULO1_PLACA, TOTAL_QUANTIDADE_NFE, TOTAL_QUANTIDADE_CTE,"
                " TOTAL_VALOR_MERCADORIA_TRANSP, SEQUENCIAL_ROMANEIO, ID_CTE_VIAGEM, DATA_EMISSAO) VALUES (" +
                std::to_string(id) + ", 1, '" + fechamento + "', 'D', '1', " + std::to_string(numero) +
                ", '58', 1, 2, '12345678000195', 'FRIGORIFICO DEMO LTDA', 'ABC1D23', 2, 1, 48500.75, " + romaneio +
                ", " + viagem + ", TRUNC(SYSDATE))");
    }
    // A load 891 (notes 740001, 740002) on trip 61: CT-e 3001 covers the
    // first note by its order row, CT-e 3002 the second through its own
    // order link; the load has a closed MDF-e and one still open.
    void CargaComViagem() {
        Romaneio(891, 2, 740001);
        Viagem(61);
        Cte(3001, "D", 3001);
        // Names order 6102, which is only inserted two lines further down.
        Cte(3002, "A", 3002, 1, 1, 96001, "6102");
        PedidoViagem(6101, 61, "3001", 740001);
        PedidoViagem(6102, 61, "NULL", 740002);
        // The three insurance rows go in with the highest id first, so the order of insertion
        // cannot give the right answer by luck. Row 10 has the lowest id but another responsible
        // party, so the expected endorsement is that of row 11, status A, shown as "Aut".
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, NUMERO_AVERBACAO,"
                " SITUACAO_AVERBACAO) VALUES (12, 3001, 4, 'AV-2', 'P')");
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, NUMERO_AVERBACAO,"
                " SITUACAO_AVERBACAO) VALUES (11, 3001, 4, 'AV-1', 'A')");
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, NUMERO_AVERBACAO,"
                " SITUACAO_AVERBACAO) VALUES (10, 3001, 1, 'AV-0', 'C')");
        Mdfe(71, 15, "891", "NULL");
        // The open MDF-e of the same load, which the MDF-e tab must leave out.
        Mdfe(72, 16, "891", "NULL", "A");
    }

    // Reads one column over all rows as it is displayed, so amounts and dates come formatted; an
    // empty dataset gives an empty list. It moves the dataset's cursor and leaves it on the first
    // row, whatever row was current before.
    std::vector<std::string> Coluna(db::Dataset& d, const char* campo) {
        std::vector<std::string> r;
        for (d.First(); !d.Eof(); d.Next()) r.push_back(d.FieldByName(campo).DisplayText());
        d.First();
        return r;
    }
    // Sets the tick straight in the dataset, without going through the grid; a test of what the
    // grid does on a tick has to use EditCell. Every row with the key is changed, and a key that
    // is not listed changes nothing. The cursor ends on the first row.
    void Marca(db::Dataset& d, const char* chave, int valor, int sel) {
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName(chave).AsInteger() == valor) {
                d.Edit();
                d.FieldByName("SEL").SetValue(rtl::Variant(sel));
                d.Post();
            }
        d.First();
    }
    // The texts of each page of every report the viewer gets.
    void GuardaPrevias(std::vector<std::vector<std::string>>& paginas, int vezes = 1) {
        // Handles vezes previews. paginas is held by reference and must outlive the screen. It
        // gets one entry per page and not per report, so its size equals the number of prints only
        // while each report fits on one page.
        runner.OnForm(
            "TF_Preview",
            [&paginas](ui::Form& f) {
                report::Document doc = static_cast<TF_Preview&>(f).Report()->Prepare();
                for (const report::Page& pagina : doc.Pages()) {
                    std::vector<std::string> textos;
                    // Items other than text, such as lines and images, are skipped.
                    for (const report::Item& item : pagina.Items())
                        if (const auto* t = std::get_if<report::TextItem>(&item)) textos.push_back(t->text);
                    paginas.push_back(textos);
                }
                f.Close();
            },
            vezes);
    }
    // Compares whole texts: "5000" does not match an item that reads "5000-1".
    static bool Tem(const std::vector<std::string>& textos, const std::string& t) {
        return std::find(textos.begin(), textos.end(), t) != textos.end();
    }
};

}  // namespace

// Follows one load through the trip, MDF-e and load tabs. The lists are checked against the rows
// of CargaComViagem, and the commands after each change of tab, ending on the first tab again.
TEST_F(Transporte, ALoadOnATripOpensTheTripAndMdfeTabsAndEachTabSetsItsCommandsWhenChosen) {
    CargaComViagem();
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        EXPECT_TRUE(e.TabSheetRomaneio->TabVisible());
        EXPECT_TRUE(e.TabSheetViagem->TabVisible());
        EXPECT_TRUE(e.TabSheetMDFe->TabVisible());
        // The load's CT-e are listed on the trip tab, so the tab for CT-e chosen by key stays
        // hidden.
        EXPECT_FALSE(e.TabSheetCTe->TabVisible());
        EXPECT_EQ(e.v_id_viagem_romaneio, 61);
        EXPECT_EQ(e.v_sequencial_romaneio_viagem, 891);
        // The load's CT-e, one per note they cover; typing ones start marked.
        EXPECT_EQ(Coluna(*e.Q_Viagem, "ID_CTE"), (std::vector<std::string>{"3001", "3002"}));
        EXPECT_EQ(Coluna(*e.Q_Viagem, "NUMERO_NFE"), (std::vector<std::string>{"5000", "5001"}));
        // 3001 is in typing and starts ticked, 3002 is authorised and does not. Later tests rely
        // on this and untick 3001 when they want 3002 alone.
        EXPECT_EQ(Coluna(*e.Q_Viagem, "SEL"), (std::vector<std::string>{"1", "0"}));
        EXPECT_EQ(Coluna(*e.Q_Viagem, "SITUACAO"), (std::vector<std::string>{"DIGITAÇÃO", "AUTORIZADA"}));
        // The lowest of the carrier's own insurance rows tells the endorsement.
        EXPECT_EQ(Coluna(*e.Q_Viagem, "SITUACAO_AVERBACAO"), (std::vector<std::string>{"Aut", ""}));
        EXPECT_EQ(Coluna(*e.Q_Viagem, "VALOR_PRESTACAO_SERVICO_TOTAL")[0], "1.850,50");

        // The page is changed inside UserAct, so that it counts as the clerk's own action.
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        EXPECT_EQ(e.LblDanfeDacte->Caption(), "DACTE");
        EXPECT_EQ(e.LblDanfeDacte->Left(), 273);
        EXPECT_EQ(e.btnImprime->Left(), 274);
        EXPECT_FALSE(e.btnComprovante->Visible());
        EXPECT_FALSE(e.btnTermoCompromisso->Visible());
        EXPECT_TRUE(e.btnDocumentos->Visible());
        EXPECT_TRUE(e.btnInutiliza->Visible());
        // The count is asserted first because the next two lines read items by position.
        ASSERT_EQ(e.comboModo->Items.Count(), 4);
        EXPECT_EQ(e.comboModo->Items[2], "SVC-RS");
        EXPECT_EQ(e.comboModo->Items[3], "SVC-SP");
        // Choosing the trip tab does not change the current document dataset, which is still that
        // of the loads.
        EXPECT_EQ(e.datasetDocumentoAtual(), e.Q_Romaneio);

        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetMDFe); });
        // Only the closed MDF-e of the load, unticked.
        EXPECT_EQ(Coluna(*e.Q_MDFe, "NUMERO_MDFE"), std::vector<std::string>{"15"});
        EXPECT_EQ(Coluna(*e.Q_MDFe, "SEL"), std::vector<std::string>{"0"});
        // 2 NF-e plus 1 CT-e, as inserted by Mdfe.
        EXPECT_EQ(Coluna(*e.Q_MDFe, "TOTAL_QUANTIDADE_DOC"), std::vector<std::string>{"3"});
        EXPECT_EQ(Coluna(*e.Q_MDFe, "TOTAL_VALOR_MERCADORIA_TRANSP"), std::vector<std::string>{"48.500,75"});
        EXPECT_EQ(Coluna(*e.Q_MDFe, "DESCRICAO_TIPO_EMITENTE"),
                  std::vector<std::string>{"Transportador de Carga Própria"});
        EXPECT_EQ(e.LblDanfeDacte->Caption(), "DAMDFE");
        EXPECT_EQ(e.LblDanfeDacte->Left(), 350);
        EXPECT_EQ(e.btnImprime->Left(), 351);
        EXPECT_TRUE(e.btnEncerra->Visible());
        EXPECT_TRUE(e.btnExporta->Visible());
        EXPECT_FALSE(e.btnPreview->Visible());
        EXPECT_FALSE(e.btnInutiliza->Visible());
        // Comparing the whole text, with a line end after each item, shows that the two SVC modes
        // of the trip tab are gone.
        EXPECT_EQ(e.comboModo->Items.Text(), "Normal\r\nContingência\r\n");
        EXPECT_EQ(e.ServerURL, "https://127.0.0.1:" + std::to_string(gerenciador.Porta()));

        // Going back must undo what the MDF-e tab changed: the label returns from 350 to 273, the
        // receipt button reappears and the closing button is hidden.
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetRomaneio); });
        EXPECT_EQ(e.LblDanfeDacte->Left(), 273);
        EXPECT_TRUE(e.btnComprovante->Visible());
        EXPECT_FALSE(e.btnEncerra->Visible());
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty());
}

// The trip shown depends on the current row of the load list, so the test moves that row and
// leaves the tab alone until the end.
TEST_F(Transporte, MovingToAnotherLoadOfTheListFollowsThatLoadsTrip) {
    CargaComViagem();
    // A second load on a trip of its own, and a third without one.
    Romaneio(892, 1, 740101);
    Viagem(62);
    // Covers the only note of load 892, so a list that followed the cursor shows 3101 and neither
    // 3001 nor 3002.
    Cte(3101, "P", 3101);
    PedidoViagem(6201, 62, "3101", 740101);
    Romaneio(893, 1, 740201);
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        // Moving the cursor is enough: the trip fields and the trip list are checked right after
        // it, with no click in between.
        ASSERT_TRUE(e.Q_Romaneio->Locate("SEQUENCIAL_ROMANEIO", rtl::Variant(892)));
        EXPECT_EQ(e.v_sequencial_romaneio_selecionado, 892);
        EXPECT_EQ(e.v_id_viagem_romaneio, 62);
        EXPECT_EQ(e.v_sequencial_romaneio_viagem, 892);
        EXPECT_EQ(Coluna(*e.Q_Viagem, "ID_CTE"), std::vector<std::string>{"3101"});
        // A load without a trip keeps the trip last found.
        ASSERT_TRUE(e.Q_Romaneio->Locate("SEQUENCIAL_ROMANEIO", rtl::Variant(893)));
        // Load 893 is current, but the trip fields still belong to 892, and the trip tab opened
        // next lists the CT-e of trip 62.
        EXPECT_EQ(e.v_sequencial_romaneio_viagem, 892);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        EXPECT_EQ(Coluna(*e.Q_Viagem, "ID_CTE"), std::vector<std::string>{"3101"});
        f.Close();
    });
    tela->gerenciarRomaneio();
}

// Opens the list queries by hand on a screen that is not shown. Each list reads its ids from
// CLAUSULA_IN under its own key: 15 for CT-e, 14 for trips here and 31 for NFS-e.
TEST_F(Transporte, TheKeyedListsShowOnlyTheirOwnClosedDocuments) {
    CargaComViagem();
    // CT-e of key 15: closed ones only; a manual category starts unmarked.
    Cte(3201, "D", 3201);
    // The only one with FECHADO 0, and so the one id of key 15 that must be missing from the list.
    Cte(3202, "D", 3202, 0);
    Cte(3203, "P", 3203, 1, 2);
    // Closed but cancelled: it is listed and starts unticked.
    Cte(3204, "C", 3204);
    for (int id : {3201, 3202, 3203, 3204})
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, " + std::to_string(id) + ")");
    // Trips of key 14: a CT-e of another issuer on the trip is not listed.
    Cte(3301, "D", 3301, 1, 1, 96002);
    // Puts the other issuer's CT-e on trip 61 itself, so only the issuer can keep 3301 off the
    // list.
    PedidoViagem(6103, 61, "3301", 740002);
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 61)");
    // NFS-e of key 31: the exit notes with their category and recipient.
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (78, 'SERVICOS')");
    // Only 740001 becomes an NFS. Note 740002 is put under key 31 as well, but it must not be
    // listed.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 78, ESPECIE = 'NFS' WHERE ID_NOTA_FISCAL = 740001");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 96003, SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 740001");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (31, 740001)");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (31, 740002)");

    TF_eDoc* f = Tela();
    f->Q_Cte->Open();
    EXPECT_EQ(Coluna(*f->Q_Cte, "ID_NOTA_FISCAL"), (std::vector<std::string>{"3201", "3203", "3204"}));
    EXPECT_EQ(Coluna(*f->Q_Cte, "SEL"), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(Coluna(*f->Q_Cte, "DESCRICAO_TIPO_CTE")[0], "Normal");
    // The entity holds 12.345.678/0001-95; the list shows the digits alone.
    EXPECT_EQ(Coluna(*f->Q_Cte, "CNPJ")[0], "12345678000195");
    EXPECT_EQ(Coluna(*f->Q_Cte, "VALOR_PREST_SERVICO_TOTAL")[0], "1.850,50");
    EXPECT_EQ(Coluna(*f->Q_Cte, "MODO")[0], "Normal");
    // While the CT-e list is open it is the current document dataset. It is closed again before
    // the next list is opened.
    EXPECT_EQ(f->datasetDocumentoAtual(), f->Q_Cte);
    f->Q_Cte->Close();

    f->Q_Viagem->Open();
    EXPECT_EQ(Coluna(*f->Q_Viagem, "ID_CTE"), (std::vector<std::string>{"3001", "3002"}));
    EXPECT_EQ(Coluna(*f->Q_Viagem, "ID_CTE_VIAGEM"), (std::vector<std::string>{"61", "61"}));
    f->Q_Viagem->Close();

    // Despite its name, this parameter takes the key 31 under which the notes were stored, not the
    // id of a note.
    f->Q_NFSe->ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(31));
    f->Q_NFSe->Open();
    EXPECT_EQ(Coluna(*f->Q_NFSe, "ID_NOTA_FISCAL"), std::vector<std::string>{"740001"});
    EXPECT_EQ(Coluna(*f->Q_NFSe, "SEL"), std::vector<std::string>{"1"});
    EXPECT_EQ(Coluna(*f->Q_NFSe, "CATEGORIA"), std::vector<std::string>{"SERVICOS"});
    // This is not the name of entity 96003, which was set as the recipient above.
    EXPECT_EQ(Coluna(*f->Q_NFSe, "NOME_DEST"), std::vector<std::string>{"CLIENTE"});
    EXPECT_EQ(Coluna(*f->Q_NFSe, "VALOR_TOTAL"), std::vector<std::string>{"10,00"});
}

// Four runs over the same screen: a first print, a draft for a user without the right to reprint,
// a full reprint by a user who has it, and a refusal. Three of them give a preview.
TEST_F(Transporte, FreightLettersPrintOnceAsNewAndAfterwardsAsDraftsUnlessTheUserMayReprint) {
    CargaComViagem();
    Executa("UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = 1 WHERE ID_CTE = 3001");
    Executa("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, CODIGO_EMPRESA, NUMERO_CTE, VALOR, ID_CTE,"
            " ID_CONTRATADO, PLACA_VEICULO, DATA_CARTA, TOTAL_SUBCONTRATACAO) VALUES"
            " (501, 1, 3002, 2300, 3002, 96002, 'ABC1D23', TRUNC(SYSDATE), 2300)");
    // An advance of 800 on the letter of 2300 leaves the balance of 1.500,00 looked for on the
    // first page.
    Executa("UPDATE KORVA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 96002, SUBCONTRATADO_ADIANTAMENTO = 800"
            " WHERE ID_CTE = 3002");
    std::vector<std::vector<std::string>> paginas;
    // Three previews are expected; the fourth run is refused before anything is shown.
    GuardaPrevias(paginas, 3);
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        // 3001 starts ticked and would be refused, so it has to be unticked for the letter of 3002
        // to print.
        Marca(*e.Q_Viagem, "ID_CTE", 3001, 0);
        Marca(*e.Q_Viagem, "ID_CTE", 3002, 1);
        e.imprimeCartaFrete(false);
        // The commands must be enabled again once the print is over.
        EXPECT_TRUE(e.btnEnvia->Enabled());
        // Printed once: the next run asks nothing of an unlisted user and shows a draft.
        e.imprimeCartaFrete(false);
        // The row gives user DEMO the right to reprint. It is added only now because the run
        // before had to do without it.
        Executa("INSERT INTO KORVA_FIS.PARAMETROS_USUARIO_2VIA (ID_PARAMETROS_USUARIO_2VIA, USUARIO) VALUES (1, 'DEMO')");
        runner.OnForm("TF_ReimpressaoCartaFrete", [&](ui::Form& p) {
            EXPECT_EQ(p.Caption(), "Reimpressão de Carta frete");
            auto* rascunho = static_cast<ui::CheckBox*>(p.FindComponent("chkModoRascunho"));
            EXPECT_TRUE(rascunho->Checked());
            EXPECT_EQ(static_cast<ui::Label*>(p.FindComponent("lblMensagem"))->Caption(),
                      "Carta Frete  Nº [13002] já impressa.");
            // The draft box starts ticked, so this click clears it and the third print comes out
            // without "Sem Valor".
            ui::Application->UserClick(rascunho);
            ui::Application->UserClick(static_cast<ui::Control*>(p.FindComponent("SpeedButton2")));
        });
        e.imprimeCartaFrete(false);
        // The typing CT-e of normal emission is refused by name.
        Marca(*e.Q_Viagem, "ID_CTE", 3002, 0);
        Marca(*e.Q_Viagem, "ID_CTE", 3001, 1);
        e.imprimeCartaFrete(false);
        f.Close();
    });
    tela->gerenciarRomaneio();
    // Stops the test when a page is missing, as the lines below index pages 0 to 2.
    ASSERT_EQ(paginas.size(), 3u);
    EXPECT_TRUE(Tem(paginas[0], "CARTA FRETE"));
    EXPECT_TRUE(Tem(paginas[0], "TRANSPORTES RODOSUL LTDA"));
    EXPECT_TRUE(Tem(paginas[0], "1.500,00"));  // the balance after the advance
    EXPECT_FALSE(Tem(paginas[0], "Sem Valor"));
    EXPECT_TRUE(Tem(paginas[1], "Sem Valor"));
    EXPECT_FALSE(Tem(paginas[2], "Sem Valor"));
    // The first print and the reprint without draft marks are emissions.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(ID_CTE_CARTA_FRETE) || '/' || MIN(USUARIO)"
                    " FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO"),
              "2/501/DEMO");
    // Comparing the whole list also shows that the three earlier runs gave no message.
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"O CT-e 3001 Não esta com situação Autorizada! Por favor Verifique."});
}

// Ticks are typed into the grid, since the commands are set by the grid's own edit. The last
// ticked CT-e decides: with 3001 and 3002 both ticked, the CT 3002 rules.
TEST_F(Transporte, ATickOnTheTripGridSetsTheCommandsByTheLastTickedCte) {
    CargaComViagem();
    // 3002 is a manual conhecimento of a category issued outside the system.
    Executa("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT' WHERE ID_CTE = 3002");
    // Both CT-e of the load are of category 1, so this applies to 3001 too.
    Executa("UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 1 WHERE ID_CATEGORIA_CTE = 1");
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        ui::DBGrid& g = *e.grdViagem;
        // Finds the grid row of a CT-e, so the test does not depend on the order of the list. For
        // an id that is not there it returns the row count, one past the last row.
        auto linha = [&g](int id) {
            int l = 0;
            while (l < g.RowCount() && g.RowValue(l, "ID_CTE").AsInteger() != id) ++l;
            return l;
        };
        // 3001 (CT-e) starts ticked; ticking the CT 3002, the last of the
        // selection, leaves printing on.
        ASSERT_TRUE(g.EditCell(linha(3002), 0, "1"));
        EXPECT_TRUE(e.btnImprime->Enabled());
        EXPECT_TRUE(e.btnPreview->Enabled());
        EXPECT_FALSE(e.btnEnvia->Enabled());
        EXPECT_FALSE(e.btnDocumentos->Enabled());
        EXPECT_TRUE(e.btnCancela->Enabled());  // issued outside the system
        ASSERT_TRUE(g.EditCell(linha(3002), 0, "0"));
        // With 3002 unticked, 3001 is the last one ticked and sending is allowed again.
        EXPECT_TRUE(e.btnEnvia->Enabled());
        ASSERT_TRUE(g.EditCell(linha(3001), 0, "0"));
        // Nothing is ticked now, so both sending and printing are off.
        EXPECT_FALSE(e.btnEnvia->Enabled());
        EXPECT_FALSE(e.btnImprime->Enabled());
        // Only the tick can be typed into.
        EXPECT_FALSE(g.EditCell(0, 3, "9999"));
        f.Close();
    });
    tela->gerenciarRomaneio();
}

// The button is pressed twice: first with only 3001 ticked, which opens the dialog, then with 3002
// ticked as well, which is refused.
TEST_F(Transporte, TripObservationsOpenOnlyForCteInTyping) {
    CargaComViagem();
    TF_eDoc* tela = Tela();
    int dialogos = 0;
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& o) {
        ++dialogos;
        o.Close();
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        ASSERT_TRUE(e.btnObservacoesViagem->Visible());
        // 3001 is in typing and starts ticked.
        ui::Application->UserClick(e.btnObservacoesViagem);
        // The selection was passed on under key 1, and holds the single ticked CT-e.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "1");
        // 3001 stays ticked, so one authorised CT-e among those selected is enough for the
        // refusal.
        Marca(*e.Q_Viagem, "ID_CTE", 3002, 1);
        ui::Application->UserClick(e.btnObservacoesViagem);
        f.Close();
    });
    tela->gerenciarRomaneio();
    // The dialog opened for the first click only.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{
                  "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"});
}

// Prints the same letter twice through the documents dialog and checks that the incoming invoice
// and the emission are recorded by the first print alone.
TEST_F(Transporte, DocumentosOnTheTripTabGivesEachPrintedLetterOneIncomingInvoice) {
    CargaComViagem();
    Executa("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, CODIGO_EMPRESA, NUMERO_CTE, VALOR, ID_CTE,"
            " TOTAL_SUBCONTRATACAO) VALUES (501, 1, 3002, 2300, 3002, 2300)");
    Executa("UPDATE KORVA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 96002 WHERE ID_CTE = 3002");
    // The supplier is tied to the subcontractor's entity; its code is the one expected on the
    // incoming invoice.
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES"
            " (96002, 96002, 'TRANSPORTES RODOSUL LTDA')");
    std::vector<std::vector<std::string>> paginas;
    GuardaPrevias(paginas, 2);
    TF_eDoc* tela = Tela();
    // The handler serves two dialogs, one for each click on the documents button below.
    runner.OnForm(
        "TF_eDocImpressaoDocumentos",
        [&](ui::Form& d) {
            auto& dialogo = static_cast<TF_eDocImpressaoDocumentos&>(d);
            // Every option is set outright, so the test does not depend on how the dialog starts
            // and only the letter is printed.
            dialogo.chkContrato->Checked = false;
            dialogo.chkDeclaracao->Checked = false;
            dialogo.chkAbastecimento->Checked = false;
            dialogo.chkCartaFrete->Checked = true;
            ui::Application->UserClick(dialogo.B_Visualiza);
            d.Close();
        },
        2);
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        Marca(*e.Q_Viagem, "ID_CTE", 3001, 0);
        Marca(*e.Q_Viagem, "ID_CTE", 3002, 1);
        // The second run reprints the letter as a draft and adds no invoice.
        ui::Application->UserClick(e.btnDocumentos);
        ui::Application->UserClick(e.btnDocumentos);
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(paginas.size(), 2u);
    // One invoice for two prints, with the letter's total of 2300 as its value.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(VALOR_TOTAL) || '/' || MIN(CODIGO_FORNECEDOR)"
                    " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 501"),
              "1/2300/96002");
    // The draft of the second run is not counted as an emission.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO"), "1");
}

TEST_F(Transporte, DocumentosOnTheTripTabPrintsTheTripsOpenFuelOrders) {
    CargaComViagem();
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM,"
            " CODIGO_ORDEM_ABASTECIMENTO, LITROS) VALUES (1, 61, 42, 300)");
    // The same trip's order 43 has a cancellation date and must not be printed.
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM,"
            " CODIGO_ORDEM_ABASTECIMENTO, LITROS, DATA_CANCELAMENTO) VALUES (2, 61, 43, 100, SYSDATE)");
    std::vector<std::vector<std::string>> paginas;
    GuardaPrevias(paginas);
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& d) {
        auto& dialogo = static_cast<TF_eDocImpressaoDocumentos&>(d);
        dialogo.chkContrato->Checked = false;
        dialogo.chkDeclaracao->Checked = false;
        dialogo.chkCartaFrete->Checked = false;
        dialogo.chkAbastecimento->Checked = true;
        ui::Application->UserClick(dialogo.B_Visualiza);
        d.Close();
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        // The fuel orders belong to the trip and not to a CT-e; ticking 3002 gives the dialog a
        // document to print for.
        Marca(*e.Q_Viagem, "ID_CTE", 3001, 0);
        Marca(*e.Q_Viagem, "ID_CTE", 3002, 1);
        ui::Application->UserClick(e.btnDocumentos);
        f.Close();
    });
    tela->gerenciarRomaneio();
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(Tem(paginas[0], "ORDEM DE ABASTECIMENTO"));
    // Order numbers are printed with five digits, so 42 reads 00042 and the cancelled one would
    // read 00043.
    EXPECT_TRUE(Tem(paginas[0], "00042"));
    EXPECT_TRUE(Tem(paginas[0], "300 LITROS"));
    EXPECT_FALSE(Tem(paginas[0], "00043"));
}

// The print must stop with one message, and the commands must still be on afterwards. Nothing may
// be recorded as an emission.
TEST_F(Transporte, AFreightLetterWithoutSelectionWarnsAndLeavesTheCommandsOn) {
    CargaComViagem();
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        // Unticks the one CT-e that starts ticked, which leaves the selection empty.
        Marca(*e.Q_Viagem, "ID_CTE", 3001, 0);
        e.imprimeCartaFrete(true);
        EXPECT_TRUE(e.btnComprovante->Enabled());
        EXPECT_TRUE(e.btnImprime->Enabled());
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Nenhum Documento Selecionado para ser Impresso!"});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO"), "0");
}

TEST_F(Transporte, TheStubListHoldsTheSelectedNotesThatMayHaveAReceipt) {
    Romaneio(894, 3, 740301);
    // The middle one of the three notes, number 5001, goes back to typing, so the list should hold
    // 5000 and 5002.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 740302");
    std::vector<std::vector<std::string>> paginas;
    GuardaPrevias(paginas);
    TF_eDoc* tela = Tela();
    // The delivery receipt and the stub list both start ticked, so the first two clicks clear them
    // and the preview finds nothing chosen. Printing the stub control alone gives the same
    // message. Only the last preview, with the stub list ticked again, goes through.
    runner.OnForm("TF_eDoc_Impressao_Comprovantes", [](ui::Form& f) {
        auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
        // Nothing ticked, or only what is previewed only: the options stay up.
        ui::Application->UserClick(o.cbxComprovanteEntrega);
        ui::Application->UserClick(o.cbxRelacaoCanhotos);
        ui::Application->UserClick(o.B_Visualiza);
        ui::Application->UserClick(o.cbxControleCanhoto);
        ui::Application->UserClick(o.B_Imprime);
        // No result is set yet, so the dialog is still waiting after both refusals.
        EXPECT_EQ(o.ModalResult(), ui::mrNone);
        ui::Application->UserClick(o.cbxControleCanhoto);
        ui::Application->UserClick(o.cbxRelacaoCanhotos);
        ui::Application->UserClick(o.B_Visualiza);
        EXPECT_TRUE(o.vVisualiza);
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnComprovante);
        f.Close();
    });
    tela->gerenciarRomaneio();
    // One message about note 5001, then one for each of the two refused attempts in the dialog.
    ASSERT_EQ(runner.MessageTexts().size(), 3u);
    // Only the first 19 characters are compared, up to the space after the number. That also shows
    // 5001 is the first note named.
    EXPECT_EQ(runner.MessageTexts()[0].substr(0, 19), "Os Documentos 5001 ");
    EXPECT_EQ(runner.MessageTexts()[1], "Não foi selecionado uma opção para impressão!");
    EXPECT_EQ(runner.MessageTexts()[2], "Não foi selecionado uma opção para impressão!");
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(Tem(paginas[0], "Relação de Canhotos"));
    EXPECT_TRUE(Tem(paginas[0], "5000"));
    EXPECT_TRUE(Tem(paginas[0], "5002"));
    EXPECT_FALSE(Tem(paginas[0], "5001"));
    EXPECT_TRUE(Tem(paginas[0], "894"));
}

// Prints the receipt twice on the same load, before and after the company parameter is switched
// on, so the payment text can only come from the parameter.
TEST_F(Transporte, TheDeliveryReceiptListsEachNotesReceivablesAndThePaymentReceiptWhenTheCompanyTakesIt) {
    Romaneio(895, 2, 740401);
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, VALOR)"
            " VALUES (88001, '5000-1', TO_DATE('15/01/2027', 'dd/mm/yyyy'), 1234.56)");
    // Ties the title to note 740401, the first of the load; the other note has none.
    Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
            " SEQUENCIAL_NOTA_SAIDA) VALUES (88001, 88001, 740401)");
    std::vector<std::vector<std::string>> paginas;
    GuardaPrevias(paginas, 2);
    // One complete run: it registers both handlers, opens a screen and prints. The handlers are
    // registered again on each call because each registration here serves a single form.
    auto comprovante = [&] {
        runner.OnForm("TF_eDoc_Impressao_Comprovantes", [](ui::Form& f) {
            auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
            // Clears the stub list, which starts ticked, and leaves the delivery receipt to be
            // previewed alone.
            ui::Application->UserClick(o.cbxRelacaoCanhotos);
            ui::Application->UserClick(o.B_Visualiza);
        });
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnComprovante);
            f.Close();
        });
        Tela()->gerenciarRomaneio();
        // Selects load 895 under key 14 again for the next run.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 895)");
    };
    comprovante();
    Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_RECIBO_PGTO_ENTREGA = 1 WHERE CODIGO_EMPRESA = 1");
    comprovante();
    // One page for each run, so index 0 is before the parameter and index 1 after it.
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_TRUE(Tem(paginas[0], "5000-1"));
    EXPECT_TRUE(Tem(paginas[0], "15/01/2027"));
    EXPECT_TRUE(Tem(paginas[0], "1.234,56"));
    const std::string recibo = "Recebemos o pagamento dos títulos acima na entrega.";
    EXPECT_FALSE(Tem(paginas[0], recibo));
    EXPECT_TRUE(Tem(paginas[1], recibo));
    EXPECT_TRUE(runner.MessageTexts().empty());
}

namespace {

// A one-pixel bitmap whose blue is `azul`.
rtl::Bytes LogotipoDeUmPixel(unsigned char azul) {
    // Only one byte depends on azul, so two calls give images of the same size that differ in
    // colour alone.
    return {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
            40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
            0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
            azul, 0x20, 0x30, 0};                                        // one pixel, padded
}

}  // namespace

// The stub list takes the company logo the first time "Comprovantes"
// prints it and keeps it for the screen's later prints: a logo changed in
// between is not read again; a hidden logo image is never filled.
TEST_F(Transporte, TheStubListLoadsTheCompanyLogoOnceAndNeverIntoAHiddenImage) {
    // The image is bound as a blob parameter, since its bytes cannot be written into the SQL text.
    auto logotipo = [&](unsigned char azul) {
        db::Query q("Data_Base");
        q.SQL.Add("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
        q.ParamByName("L").SetAsBlob(LogotipoDeUmPixel(azul));
        q.ExecSQL();
    };
    const struct {
        bool visivel;
    } casos[] = {{true}, {false}};
    Romaneio(896, 2, 740501);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.visivel ? "visible logo" : "hidden logo");
        // Puts the first logo back, because the case before leaves the second one in the table.
        logotipo(0x10);
        std::vector<std::vector<std::string>> paginas;
        GuardaPrevias(paginas, 2);
        runner.OnForm(
            "TF_eDoc_Impressao_Comprovantes",
            [](ui::Form& f) {
                auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
                ui::Application->UserClick(o.cbxComprovanteEntrega);  // the stub list alone
                ui::Application->UserClick(o.B_Visualiza);
            },
            2);
        std::shared_ptr<const report::Image> primeira, segunda;
        // Starts at a value that neither case expects, so a handler that never ran would not pass
        // for a hidden logo.
        int tag = -1;
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            // Has to be set before the first print, which is when the logo would be loaded.
            e.ppImage3->Enabled = c.visivel;
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnComprovante);
            primeira = e.ppImage3->Picture;
            // Changes the stored logo between the two prints; a second read would give a different
            // picture.
            logotipo(0x90);
            ui::Application->UserClick(e.btnComprovante);
            segunda = e.ppImage3->Picture;
            tag = e.ppImage3->Tag;
            f.Close();
        });
        Tela()->gerenciarRomaneio();
        ASSERT_EQ(paginas.size(), 2u);
        EXPECT_TRUE(Tem(paginas[1], "Relação de Canhotos"));
        // Compares the pointers, not the pixels. primeira keeps the first picture alive, so a
        // newly loaded one could not have the same address. In the hidden case both are null.
        EXPECT_EQ(segunda, primeira);
        if (c.visivel) {
            // Guards the Width call below against a null picture.
            ASSERT_NE(primeira, nullptr);
            EXPECT_EQ(primeira->Width(), 1);
            // The tag reads 1 once the logo has been loaded and 0 when it was not.
            EXPECT_EQ(tag, 1);
        } else {
            EXPECT_EQ(primeira, nullptr);
            EXPECT_EQ(tag, 0);
        }
        // The next case on a screen of its own, on the same load.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 896)");
        // The screens are gathered first and freed in a second loop, so that freeing one cannot
        // disturb the walk through the component list.
        std::vector<ui::Component*> telas;
        for (ui::Component* t : ui::Application->ComponentList())
            if (dynamic_cast<TF_eDoc*>(t)) telas.push_back(t);
        for (ui::Component* t : telas) t->Free();
    }
}
