// The editor's smaller links as a clerk keeps them: the invoices a freight
// invoice carries (a number two invoices share is chosen by key, a number of
// no invoice refused), the equipment history of the invoice's assets, and
// the attached files, stored by name and content and opened only from a
// private copy the library wrote.
#include <filesystem>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Frete_Novo.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

constexpr const char* kPerguntaVinculos = "Dados alterados. Deseja gravar o registro?";

class EditorVinculos : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer(kPerguntaVinculos, ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    // The clerk types the carried invoice's supplier and number and saves.
    void Frete(int fornecedor, const std::string& numero) {
        runner->OnForm("TF_Nota_Entrada_Frete_Novo", [=](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Frete_Novo&>(f);
            Digita(d.DBEdit1, std::to_string(fornecedor), d.DBEdit2);
            EXPECT_TRUE(d.b_Nota->Enabled());
            ui::Application->UserType(d.DBEdit2, numero);
            ui::Application->UserClick(d.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
    }
    std::string Carregada(double frete) {
        return Valor("SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) FROM KORVA_MAT.FRETE_NOTA_ENTRADA"
                     " WHERE SEQUENCIAL_NOTA_FRETE = " +
                     std::to_string(static_cast<long long>(frete)));
    }
};

TEST_F(EditorVinculos, ANumberTwoInvoicesOfTheSupplierShareIsChosenByKeyAndAnUnknownNumberIsRefused) {
    NotaTeste frete = Nota(9801, 801);
    frete.fornecedor = 311;
    Lista(frete);
    // Two invoices 5500 of supplier 310 (series 1 and 2), one of another company.
    for (auto [seq, serie, empresa] : {std::tuple{9811, "1", 1}, std::tuple{9812, "2", 1}, std::tuple{9813, "1", 2}}) {
        NotaTeste n = Nota(seq, 5500);
        n.fornecedor = 310;
        n.empresa = empresa;
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SERIE = :s WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                {{"s", rtl::Variant(serie)}, {"k", rtl::Variant(seq)}});
    }
    Altera([&](Editor& e) {
        // The freight tab the category configuration keeps hidden, shown for the session.
        e.TabSheetFrete->TabVisible = true;
        Aba(e, e.TabSheetFrete);
        // An unknown number: refused, nothing stored.
        Frete(310, "5599");
        ui::Application->UserClick(e.b_add_frete);
        EXPECT_EQ(Conta("KORVA_MAT.FRETE_NOTA_ENTRADA", 0), 0);
        EXPECT_EQ(Carregada(9801), "0");
        // The shared number: the warning, then the choice of the second by key.
        std::vector<int> oferecidas;
        runner->OnForm("TF_PesquisaGlobal2", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal2&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidas.push_back(static_cast<int>(d.Query->FieldByName("Sequencial").AsInteger()));
            ASSERT_TRUE(d.Query->Locate("Sequencial", {rtl::Variant(9812)}));
            ui::Application->UserClick(d.B_OK);
        });
        Frete(310, "5500");
        ui::Application->UserClick(e.b_add_frete);
        EXPECT_EQ(oferecidas.size(), 2u);
        EXPECT_EQ(Carregada(9801), "9812");
        EXPECT_EQ(e.Q_Frete_Nota->RecordCount(), 1);
        EXPECT_EQ(e.Q_Frete_Nota->FieldByName("SERIE").AsString(), "2");
    });
    const auto textos = runner->MessageTexts();
    ASSERT_GE(textos.size(), 2u);
    EXPECT_EQ(textos[0], "Nota de Entrada 5599 não cadastrada para este Fornecedor nesta Empresa!");
    EXPECT_EQ(textos[2],
              "Existe  mais de uma Nota de Entrada com o Número 5500 cadastrada para este Fornecedor\r"
              "Por favor clique em OK e selecione a Nota desejada");
    EXPECT_EQ(runner->Messages()[2].Caption, "Atenção");
}

TEST_F(EditorVinculos, AnAssetOutsideTheInvoicesCostDistributionIsRefused) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Lista(Nota(9802, 802));
    Executa(
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
        " VALOR_TOTAL) VALUES (98021, 9802, 1001, 100)");
    Executa(
        "INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
        " ID_BEM) VALUES (98021, 98021, 9002)");
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetEquipamento);
        runner->OnForm("TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(f);
            // 7001 exists but no item of this invoice was charged to it.
            Digita(d.DBEdit4, "7001", d.DBMemo1);
            EXPECT_TRUE(d.DBEdit4->Focused());
            EXPECT_TRUE(d.MainTable->FieldByName("ID_BEM").IsNull());
            Digita(d.DBEdit4, "7002", d.DBMemo1);
            EXPECT_EQ(d.MainTable->FieldByName("ID_BEM").AsInteger(), 9002);
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO").AsString(), "COLHEITADEIRA SLC 6200");
            ui::Application->UserType(d.DBMemo1, "TROCA DO ROLAMENTO DO EIXO TRASEIRO E REVISÃO GERAL DO MOTOR");
            ui::Application->UserClick(d.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.b_add_equipamento);
        ASSERT_EQ(e.Q_HistoricoEquip->RecordCount(), 1);
        EXPECT_EQ(e.Q_HistoricoEquip->FieldByName("CODIGO_BEM").AsInteger(), 7002);
    });
    EXPECT_EQ(Valor("SELECT ID_BEM || ' ' || OBSERVACOES FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9802"),
              "9002 TROCA DO ROLAMENTO DO EIXO TRASEIRO E REVISÃO GERAL DO MOTOR");
    EXPECT_EQ(runner->MessageTexts()[0], "Bem Inválido! Não existe lançamento para o mesmo nesta nota !");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorVinculos, AnAttachmentStoresNameAndContentAndOpensOnlyAPrivateCopy) {
    Lista(Nota(9803, 803));
    const std::string pasta = rtl::TempFolder() + "teste-anexo-local/";
    rtl::ForceDirectories(pasta);
    const std::string original = pasta + "laudo tecnico.pdf";
    rtl::WriteFileBytes(original, std::string("%PDF-1.4\n\0\x01laudo", 16));
    std::vector<std::string> abertos;
    auto anterior = korva::DefineExecutorArquivo(
        [&](const std::string& verbo, const std::string& arquivo) { abertos.push_back(verbo + " " + arquivo); });
    Altera([&](Editor& e) {
        Aba(e, e.tabAnexos);
        runner->AnswerFile("", {original});
        runner->OnForm("TF_Nota_Entrada_Detalhe_Anexos_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            ui::Application->UserClick(d.B_Anexo);
            EXPECT_EQ(d.arquivoAnexado, original);
            ui::Application->UserType(d.edtDescricao, "LAUDO DA VISTORIA");
            ui::Application->UserClick(d.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.B_AdicionaAnexos);
        ASSERT_EQ(e.Q_NotaEntradaAnexos->RecordCount(), 1);
        // The stored file is removed locally: the copy comes from the store.
        rtl::DeleteFile(original);
        e.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(e.GrAnexos);
    });
    korva::DefineExecutorArquivo(anterior);
    EXPECT_EQ(Valor("SELECT NOME_ARQUIVO || '|' || DESCRICAO || '|' || LENGTH(ARQUIVO) FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9803"),
              "laudo tecnico.pdf|LAUDO DA VISTORIA|16");
    ASSERT_EQ(abertos.size(), 1u);
    const std::string copia = abertos[0].substr(5);
    EXPECT_EQ(abertos[0].substr(0, 5), "open ");
    EXPECT_EQ(copia.rfind(rtl::ExpandFileName(rtl::TempFolder()), 0), 0u) << copia;
    // Written under the cleaned name the payables' copies take.
    EXPECT_EQ(rtl::ExtractFileName(copia), "laudo_tecnico.pdf");
    EXPECT_EQ(rtl::ReadFileBytes(copia), std::string("%PDF-1.4\n\0\x01laudo", 16));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorVinculos, AnAttachmentWithoutFileOrDescriptionIsRefused) {
    Lista(Nota(9804, 804));
    Altera([&](Editor& e) {
        Aba(e, e.tabAnexos);
        runner->OnForm("TF_Nota_Entrada_Detalhe_Anexos_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            ui::Application->UserType(d.edtDescricao, "SEM ARQUIVO");
            ui::Application->UserClick(d.B_Grava);
            EXPECT_TRUE(f.Visible());
            f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.B_AdicionaAnexos);
    });
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_ANEXOS", 9804), 0);
    EXPECT_EQ(runner->MessageTexts()[0],
              "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.");
}

// A payable's attachment beside the invoice's own: listed as the payable's,
// opened like the invoice's but neither changed nor removed here; a change
// of the description alone keeps the stored bytes; a stored name that
// climbs folders and names a script is never handed to the desktop.
TEST_F(EditorVinculos, APayablesAttachmentIsReadOnlyADescriptionChangeKeepsTheBytesAndAScriptIsNotOpened) {
    Lista(Nota(9805, 805));
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO,"
            " VALOR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, ORIGEM) VALUES (98051, 9805, '805-1', 100, 1, 301, 'N')");
    const auto bytes = [](const std::string& t) { return rtl::Variant(rtl::Bytes(t.begin(), t.end())); };
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,"
            " NOME_ARQUIVO, ARQUIVO) VALUES (98052, 98051, 'BOLETO', 'boleto.pdf', :a)",
            {{"a", bytes("%PDF-boleto")}});
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO,"
            " NOME_ARQUIVO, ARQUIVO) VALUES (98053, 9805, 'ROTINA', '../x.sh', :a)",
            {{"a", bytes("rm -rf ~")}});
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO,"
            " NOME_ARQUIVO, ARQUIVO) VALUES (98054, 9805, 'FOTO', 'foto.png', :a)",
            {{"a", bytes("PNG-bytes")}});
    std::vector<std::string> abertos;
    auto anterior = korva::DefineExecutorArquivo(
        [&](const std::string&, const std::string& arquivo) { abertos.push_back(arquivo); });
    Altera([&](Editor& e) {
        Aba(e, e.tabAnexos);
        db::Query& a = *e.Q_NotaEntradaAnexos;
        ASSERT_EQ(a.RecordCount(), 3);
        ASSERT_TRUE(a.Locate("ID_ANEXO", {rtl::Variant(98052)}));
        EXPECT_EQ(a.FieldByName("ORIGEM").AsString(), "Título - 805-1");
        EXPECT_FALSE(e.B_ModificaAnexos->Enabled());
        EXPECT_FALSE(e.B_ExcluiAnexos->Enabled());
        e.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(e.GrAnexos);
        ASSERT_TRUE(a.Locate("ID_ANEXO", {rtl::Variant(98053)}));
        EXPECT_TRUE(e.B_ModificaAnexos->Enabled());
        runner->ClearRecord();
        e.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(e.GrAnexos);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"O anexo \"x.sh\" é um arquivo executável e não pode ser aberto!"});
        // The description of the photo changed, no file chosen: the bytes stay.
        ASSERT_TRUE(a.Locate("ID_ANEXO", {rtl::Variant(98054)}));
        runner->OnForm("TF_Nota_Entrada_Detalhe_Anexos_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            d.edtDescricao->Text = "";
            ui::Application->UserType(d.edtDescricao, "FOTO DA FACHADA");
            ui::Application->UserClick(d.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserDblClick(e.GrAnexos);
    });
    korva::DefineExecutorArquivo(anterior);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(rtl::ExtractFileName(abertos[0]), "boleto.pdf");
    EXPECT_EQ(rtl::ReadFileBytes(abertos[0]), "%PDF-boleto");
    EXPECT_EQ(Valor("SELECT DESCRICAO || '|' || LENGTH(ARQUIVO) FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS"
                    " WHERE ID_NOTA_ENTRADA_ANEXOS = 98054"),
              "FOTO DA FACHADA|9");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorVinculos, AFileAboveTheLimitKeepsTheDialogOpenAndStoresNothing) {
    Lista(Nota(9806, 806));
    const std::string pasta = rtl::TempFolder() + "teste-anexo-grande/";
    rtl::ForceDirectories(pasta);
    const std::string grande = pasta + "planta.pdf";
    rtl::WriteFileBytes(grande, std::string(25u * 1024 * 1024 + 1, 'p'));
    bool aberto = false;
    Altera([&](Editor& e) {
        Aba(e, e.tabAnexos);
        runner->AnswerFile("", {grande});
        runner->OnForm("TF_Nota_Entrada_Detalhe_Anexos_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            ui::Application->UserClick(d.B_Anexo);
            ui::Application->UserType(d.edtDescricao, "PLANTA BAIXA");
            ui::Application->UserClick(d.B_Grava);
            aberto = f.Visible();
            f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.B_AdicionaAnexos);
    });
    rtl::DeleteFile(grande);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_ANEXOS", 9806), 0);
    EXPECT_EQ(runner->MessageTexts()[0], "Arquivo ultrapassa o tamanho de 25MB permitido!");
}

}  // namespace
}  // namespace comandos_teste
