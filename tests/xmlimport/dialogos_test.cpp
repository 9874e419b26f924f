// The manifestation dialog, a key's manifestation history and the XML
// export, each on the register's company and the store's rows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "tests/invoice/commands_apoio.h"
#include "xmlimport/U_HistoricoManifesto.h"
#include "xmlimport/U_Nota_Entrada_ExportarXml.h"
#include "xmlimport/U_Notas_Destinadas_Mde.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;

const std::string kChaveDialogos = "42240345987321000106550010000012341000000010";
const std::string kCnpjEmpresa = "11222333000181";

class Dialogos : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        for (const char* t : {"KORVA_FIS.MDE_XMLNFE", "KORVA_NFE.HISTORICO_MANIFESTO"})
            Executa(std::string("DELETE FROM ") + t);
        ASSERT_NE(Abre(), nullptr);
    }
    void TearDown() override {
        RegistroTeste::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    void Evento(int id, const std::string& evento, const std::string& quando, const std::string& retorno = "") {
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO,"
                " WEBSERVICE_RETORNO) VALUES (:id, :chave, :evento, TO_DATE(:quando, 'DD/MM/YYYY HH24:MI'), :ret)",
                {{"id", rtl::Variant(id)},
                 {"chave", rtl::Variant(kChaveDialogos)},
                 {"evento", rtl::Variant(evento)},
                 {"quando", rtl::Variant(quando)},
                 {"ret", retorno.empty() ? rtl::Null() : rtl::Variant(retorno)}});
    }
    fs::path pasta = fs::temp_directory_path() / ("korva-dialogos-" + std::to_string(::getpid()));
};

TEST_F(Dialogos, TheHistoryListsTheKeysEventsNewestFirstWithTheirDescriptions) {
    Evento(1, "1", "01/03/2024 10:00", "135 - Evento registrado");
    Evento(2, "X", "03/03/2024 10:00");
    Evento(3, "CO", "02/03/2024 10:00");
    Evento(4, "ZZ", "04/03/2024 10:00");
    auto* h = ui::Create<korva::TF_HistoricoManifesto>(registro);
    h->chave = kChaveDialogos;
    h->Q_Historico->ParamByName("chave").SetAsString(kChaveDialogos);
    h->Q_Historico->Open();
    std::vector<std::string> eventos;
    for (h->Q_Historico->First(); !h->Q_Historico->Eof(); h->Q_Historico->Next())
        eventos.push_back(h->Q_Historico->FieldByName("EVENTO").AsString() + "=" +
                          h->Q_Historico->FieldByName("DESCR_EVENTO").AsString());
    EXPECT_EQ(eventos, (std::vector<std::string>{"ZZ=", "X=Desacordo", "CO=Confirmação da Operação",
                                                 "1=Confirmação da Operação"}));
    h->Q_Historico->Last();
    EXPECT_EQ(h->DBMemoRetorno->Text(), "135 - Evento registrado");
    EXPECT_FALSE(h->B_Grava->Visible());
    EXPECT_FALSE(h->view_Historico->Inserting());
    // Another key: nothing listed, nothing in the reply memo.
    h->Q_Historico->Close();
    h->Q_Historico->ParamByName("chave").SetAsString(std::string(44, '9'));
    h->Q_Historico->Open();
    EXPECT_TRUE(h->Q_Historico->IsEmpty());
    EXPECT_EQ(h->DBMemoRetorno->Text(), "");
    h->Free();
}

TEST_F(Dialogos, TheManifestationDialogOffersTheSixEventsAndOnlyShowsDateAndZone) {
    auto* m = ui::Create<korva::TF_Notas_Destinadas_Mde>(registro);
    EXPECT_EQ(m->Caption(), "Manifestação do Destinatário");
    ASSERT_EQ(m->ComboBox1->Items.Count(), 6);
    EXPECT_EQ(m->ComboBox1->Items[4], "Desacordo");
    EXPECT_EQ(m->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(m->cxDataEvento->Date(), rtl::DateOf(rtl::Now()));  // the date edit holds the day
    EXPECT_EQ(m->edFuso->Text(), "-03:00");
    // What is sent takes the server's clock and the company's zone: typing here changes nothing.
    ui::Application->UserType(m->edFuso, "+01:00");
    EXPECT_EQ(m->edFuso->Text(), "-03:00");
    EXPECT_TRUE(m->cxDataEvento->ReadOnly());
    m->Free();
}

TEST_F(Dialogos, TheExportWritesEachMarkedInvoicesXmlOnceUnderBaseCnpjAndMonth) {
    NotaTeste n = Nota(9601, 701);
    n.entrada = "05/03/2024";
    n.chave = kChaveDialogos;
    NovaNota(n);
    NotaTeste vazia = Nota(9602, 702);
    vazia.entrada = "06/03/2024";
    vazia.chave = std::string(43, '1') + "2";
    NovaNota(vazia);
    Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, TIPO_CONSULTA, ARQUIVO_XML) VALUES (1, :c, 'NFE', '<nfeProc/>')",
            {{"c", rtl::Variant(kChaveDialogos)}});
    Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, TIPO_CONSULTA, ARQUIVO_XML) VALUES (2, :c, 'NFE', NULL)",
            {{"c", rtl::Variant(vazia.chave)}});
    Evento(1, "CC", "05/03/2024 11:00");
    Evento(2, "CO", "05/03/2024 12:00");
    const fs::path base = pasta / "B";
    Executa("DELETE FROM KORVA_FIS.PARAMETRO_LIVROS");
    Executa("INSERT INTO KORVA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, :b)",
            {{"b", rtl::Variant(base.string())}});

    auto* x = ui::Create<korva::TF_Nota_Entrada_ExportarXml>(registro);
    x->DataInicialEd->Date = rtl::EncodeDate(2024, 3, 1);
    x->DataFinalEd->Date = rtl::EncodeDate(2024, 3, 31);
    x->AtualizaDados();
    ui::GridBandedTableView* v = x->view_NotasEntrada;
    ASSERT_EQ(v->ViewRowCount(), 2);
    EXPECT_EQ(v->DisplayText(v->ViewRows()[0].Record, v->ColumnByFieldName("ULTIMO_EVENTO")), "Confirmação da Operação");
    EXPECT_EQ(x->Q_Nota_Entrada->FieldByName("MDE").AsString(), "Sim/Confirmado");

    ui::Application->UserClick(x->B_Grava);
    ui::Application->UserAct(v->Site, [&] { v->ToggleCheck(0, v->ColumnByFieldName("CHECK")); });
    runner->Answer("Deseja exportar o arquivo XML das Notas selecionadas?", ui::mrYes, 2);
    ui::Application->UserClick(x->B_Grava);
    const fs::path arquivo = base / kCnpjEmpresa / "2024-03" / ("NF" + kChaveDialogos + ".xml");
    EXPECT_EQ(rtl::ReadFileBytes(arquivo.string()), "<nfeProc/>");
    rtl::WriteFileBytes(arquivo.string(), "editado");
    ui::Application->UserAct(v->Site, [&] { v->ToggleCheck(0, v->ColumnByFieldName("CHECK")); });
    ui::Application->UserClick(x->B_Grava);
    EXPECT_EQ(rtl::ReadFileBytes(arquivo.string()), "editado");
    const std::string sucesso = "Arquivos exportados com sucesso no caminho \"" + base.string() + "\"!";
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Não há notas fiscais selecionadas.",
                                        "Deseja exportar o arquivo XML das Notas selecionadas?", sucesso,
                                        "Deseja exportar o arquivo XML das Notas selecionadas?", sucesso}));
    EXPECT_TRUE(falhas.empty());

    // An invoice whose stored row holds no XML gets no empty file: the export stops there.
    runner->ClearRecord();
    runner->Answer("Deseja exportar o arquivo XML das Notas selecionadas?", ui::mrYes);
    ui::Application->UserClick(x->b_SelecionarTodos);
    ui::Application->UserClick(x->B_Grava);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0], "A nota 702 não tem o XML do fornecedor armazenado; a exportação parou nela.");
    EXPECT_FALSE(fs::exists(base / kCnpjEmpresa / "2024-03" / ("NF" + vazia.chave + ".xml")));
    x->Free();
}

}  // namespace
}  // namespace comandos_teste
