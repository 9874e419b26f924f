// The CT-e documents dispatcher and the receipt options as the e-document
// screens open them: key 16 filled, the dispatcher made by the screen and
// shown, its boxes and buttons clicked; then the documents produced, what
// the calling screen was asked for and the messages shown.
#include "tests/printing/documentos_cte_apoio.h"

#include "edoc/manager/U_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace documentos_cte {
namespace {

// The screen that opens the dispatcher, keeping what it is asked to print
// itself ("imprimeCartaFrete(false)").
class TelaChamadora : public ui::Form, public korva::IDocumentosViagem {
public:
    explicit TelaChamadora(ui::Component* owner) : ui::Form(owner) {}
    void imprimeCartaFrete(bool p_imprimir) override {
        ChamadasDocumentos.push_back(std::string("imprimeCartaFrete(") + (p_imprimir ? "true" : "false") + ")");
    }
    void previewAbastecimentoViagem(bool p_imprimir) override {
        ChamadasDocumentos.push_back(std::string("previewAbastecimentoViagem(") + (p_imprimir ? "true" : "false") +
                                     ")");
    }
    std::vector<std::string> ChamadasDocumentos;
};

class Despachante : public DocumentosCte {
protected:
    void TearDown() override {
        if (despachante) despachante->Free();
        despachante = nullptr;
        if (tela) tela->Free();
        if (nativa) nativa->Free();
        DocumentosCte::TearDown();
    }

    // The calling screen fills key 16 and opens the dispatcher it owns.
    korva::TF_eDocImpressaoDocumentos* Abre(std::vector<int> ctes, ui::Component* dono = nullptr) {
        if (!dono) {
            if (!tela) tela = ui::Create<TelaChamadora>(ui::Application);
            dono = tela;
        }
        korva::LimpaClausulaIn(16);
        for (int c : ctes) korva::InsereClausulaIn(16, rtl::Variant(c));
        despachante = ui::Create<korva::TF_eDocImpressaoDocumentos>(dono);
        korva::F_eDocImpressaoDocumentos = despachante;
        despachante->Show();
        return despachante;
    }

    std::vector<std::string> Gerados() const {
        std::vector<std::string> g;
        for (const std::string& d : despachante->DocumentosGerados) g.push_back(fs::path(d).filename().string());
        return g;
    }

    std::string Ultima() const {
        const auto& m = runner.Messages();
        return m.empty() ? std::string() : m.back().Caption + "|" + m.back().Text;
    }

    struct Caixas {
        bool contrato, declaracao, carta, abastecimento;
    };
    // Clicks the boxes whose state differs from the one wanted.
    void Marca(Caixas c) {
        for (auto [caixa, marcada] : {std::pair{despachante->chkContrato, c.contrato},
                                      std::pair{despachante->chkDeclaracao, c.declaracao},
                                      std::pair{despachante->chkCartaFrete, c.carta},
                                      std::pair{despachante->chkAbastecimento, c.abastecimento}})
            if (caixa->Checked() != marcada) ui::Application->UserClick(caixa);
    }

    korva::TF_eDocImpressaoDocumentos* despachante = nullptr;
    TelaChamadora* tela = nullptr;
    korva::TF_eDoc_Nativo* nativa = nullptr;
};

TEST_F(Despachante, TheBoxesFollowTheKindsListedForTheSelection) {
    struct Caso {
        const char* nome;
        std::vector<int> ctes;
        Caixas esperadas;
    } casos[] = {
        {"both demo CT-e", {8411, 8412}, {true, true, true, true}},
        {"nothing selected", {}, {false, false, false, false}},
    };
    for (const Caso& c : casos) {
        Abre(c.ctes);
        for (auto [caixa, esperada] : {std::pair{despachante->chkContrato, c.esperadas.contrato},
                                       std::pair{despachante->chkDeclaracao, c.esperadas.declaracao},
                                       std::pair{despachante->chkCartaFrete, c.esperadas.carta},
                                       std::pair{despachante->chkAbastecimento, c.esperadas.abastecimento}}) {
            EXPECT_EQ(caixa->Enabled(), esperada) << c.nome << " " << caixa->Name();
            EXPECT_EQ(caixa->Checked(), esperada) << c.nome << " " << caixa->Name();
        }
        despachante->Free();
        despachante = nullptr;
    }

    // A CT-e of a trip that is not subcontracted, whose payer has no
    // declaration listed, on another trip without fuelling: only its freight
    // letter is listed.
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO, SUBCONTRATACAO)"
            " VALUES (8402, 1, 'P', 0)");
    Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SITUACAO, CODIGO_EMPRESA, TIPO_CTE, FORMA_EMISSAO,"
            " TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE, ID_CTE_VIAGEM, SUBCONTRATADO_ID_ENTIDADE)"
            " VALUES (8413, 1503, 'A', 1, 0, 1, 3, 8401, 8402, 8402, 8403)");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE, ID_CTE_VIAGEM) VALUES (8423, 8413, 8402)");
    Executa("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, CODIGO_EMPRESA, ID_CTE, VALOR)"
            " VALUES (8433, 1, 8413, 900)");
    Abre({8413});
    EXPECT_FALSE(despachante->chkContrato->Enabled());
    EXPECT_FALSE(despachante->chkDeclaracao->Enabled());
    EXPECT_TRUE(despachante->chkCartaFrete->Enabled() && despachante->chkCartaFrete->Checked());
    EXPECT_FALSE(despachante->chkAbastecimento->Enabled());

    // Only freight letters: Visualiza asks the calling screen for a preview
    // and ends the run; no document is produced.
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(tela->ChamadasDocumentos, std::vector<std::string>{"imprimeCartaFrete(false)"});
    EXPECT_TRUE(despachante->DocumentosGerados.empty());
    EXPECT_EQ(Ultima(), ".:: Aviso ::.|Processo Concluído!");
    EXPECT_EQ(runner.Messages().size(), 1u);
}

TEST_F(Despachante, NothingMarkedOrAnUnauthorisedCteInNormalIssueProducesNothing) {
    Abre({8411, 8412});
    Marca({false, false, false, false});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"É Necessário Informar um Tipo de Documento!"});

    // The list is read when the screen is shown.
    despachante->Free();
    runner.ClearRecord();
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 8412");
    Abre({8411, 8412});
    ui::Application->UserClick(despachante->B_Imprime);
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"O CT-e 1502 Não esta com situação Autorizada! Por favor Verifique."});
    EXPECT_TRUE(despachante->DocumentosGerados.empty());
    EXPECT_TRUE(tela->ChamadasDocumentos.empty());
    EXPECT_TRUE(fila->Trabalhos().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 17"), "0");

    // The same CT-e issued in contingency does not stop the run.
    despachante->Free();
    runner.ClearRecord();
    Executa("UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 8412");
    Abre({8411, 8412});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(Gerados().size(), 4u);
    EXPECT_EQ(Ultima(), ".:: Aviso ::.|Processo Concluído!");
}

TEST_F(Despachante, EachCteGetsItsOwnContractAndDeclarationInListOrder) {
    Abre({8412, 8411});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(Gerados(), (std::vector<std::string>{"CONTRATO_SUBCONTRATACAO-8411.docx", "DECLARACAO_TOMADOR-8411.docx",
                                                   "CONTRATO_SUBCONTRATACAO-8412.docx", "DECLARACAO_TOMADOR-8412.docx"}));
    // Each model's query saw only the CT-e of its row under key 17.
    struct Esperado {
        const char* numero;
        const char* outro;
    } esperados[] = {{"1501", "1502"}, {"1501", "1502"}, {"1502", "1501"}, {"1502", "1501"}};
    for (size_t i = 0; i < 4; ++i) {
        const std::string xml = XmlDocx(despachante->DocumentosGerados[i]);
        EXPECT_NE(xml.find(std::string("CT-e nº ") + esperados[i].numero), std::string::npos) << i << xml;
        EXPECT_EQ(xml.find(esperados[i].outro), std::string::npos) << i;
    }
    EXPECT_NE(XmlDocx(despachante->DocumentosGerados[0]).find("Subcontratado: TRANSPORTES SERRA AZUL LTDA"),
              std::string::npos);
    EXPECT_NE(XmlDocx(despachante->DocumentosGerados[1]).find("FRIGORÍFICO BOM CORTE LTDA é o tomador"),
              std::string::npos);
    EXPECT_EQ(Valor("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 17"), "8412");
    EXPECT_EQ(despachante->cont, 4);
    // The preview hands every document to the desktop at the end of the run;
    // the calling screen previews its freight letters and fuelling.
    ASSERT_EQ(abertos.size(), 4u);
    EXPECT_NE(abertos[0].find("CONTRATO_SUBCONTRATACAO-8411.docx"), std::string::npos);
    EXPECT_EQ(tela->ChamadasDocumentos,
              (std::vector<std::string>{"imprimeCartaFrete(false)", "previewAbastecimentoViagem(false)"}));
    EXPECT_TRUE(fila->Trabalhos().empty());
    EXPECT_EQ(Ultima(), ".:: Aviso ::.|Processo Concluído!");

    // Clearing the contract box gives only the declarations; Imprime sends
    // each one to the current printer as it is produced, without a dialog.
    runner.ClearRecord();
    abertos.clear();
    Marca({false, true, false, false});
    ui::Application->UserClick(despachante->B_Imprime);
    EXPECT_EQ(Gerados(), (std::vector<std::string>{"DECLARACAO_TOMADOR-8411.docx", "DECLARACAO_TOMADOR-8412.docx"}));
    EXPECT_EQ(fila->Trabalhos(),
              (std::vector<std::string>{"0-DECLARACAO_TOMADOR-8411.pdf", "1-DECLARACAO_TOMADOR-8412.pdf"}));
    EXPECT_NE(fila->Args().find("Epson"), std::string::npos);
    EXPECT_TRUE(abertos.empty());
    EXPECT_EQ(tela->ChamadasDocumentos.size(), 2u);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Processo Concluído!"});

    // Without the office suite or a configured converter the documents
    // cannot be printed: said in red, and nothing is sent.
    korva::modelo::ProgramaEscritorio() = (pasta / "sem-escritorio").string();
    runner.ClearRecord();
    ui::Application->UserClick(despachante->B_Imprime);
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().front().Text,
              "Não há conversor instalado para imprimir documentos do editor de texto.\r\n"
              "Instale o LibreOffice (pacote libreoffice-writer-nogui) ou informe o conversor de impressão "
              "(CONVERSOR_IMPRESSAO_DOCUMENTO) na configuração do sistema.");
    EXPECT_EQ(runner.Messages().front().Kind, ui::MsgDlgType::mtError);
    EXPECT_EQ(fila->Trabalhos().size(), 2u);
}

TEST_F(Despachante, EachMasterRecordOfACteIsADocumentOfItsOwn) {
    // The declaration's master query gives the CT-e twice (once per party).
    Executa("UPDATE KORVA.MODELO_DOCUMENTO_QUERY SET COMANDO_SQL = 'SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, E.NOME TOMADOR"
            " FROM KORVA_FIS.CTE C JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE IN (C.REMETENTE_ID_ENTIDADE,"
            " C.DESTINATARIO_ID_ENTIDADE) WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 17)"
            " ORDER BY E.ID_ENTIDADE' WHERE ID_MODELO_DOCUMENTO_QUERY = 851");
    Abre({8411});
    Marca({false, true, false, false});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(Gerados(), (std::vector<std::string>{"DECLARACAO_TOMADOR-8411.docx", "DECLARACAO_TOMADOR-8411-2.docx"}));
    EXPECT_NE(XmlDocx(despachante->DocumentosGerados[0]).find("FRIGORÍFICO BOM CORTE"), std::string::npos);
    EXPECT_NE(XmlDocx(despachante->DocumentosGerados[1]).find("ATACADO CARNES DO SUL"), std::string::npos);
}

TEST_F(Despachante, ARowWhoseModelCannotBeReadIsSkipped) {
    Abre({8411, 8412});
    // The declaration model goes away after the list was read.
    Executa("DELETE FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = 85");
    Marca({true, true, false, false});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(Gerados(),
              (std::vector<std::string>{"CONTRATO_SUBCONTRATACAO-8411.docx", "CONTRATO_SUBCONTRATACAO-8412.docx"}));
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Problemas ao buscar o modelo. Verifique o cadastro de modelos!",
                                        "Problemas ao buscar o modelo. Verifique o cadastro de modelos!",
                                        "Processo Concluído!"}));
    EXPECT_EQ(runner.Messages()[0].Caption, ".:: Advertência ::.");
}

TEST_F(Despachante, AModelNoWordProcessorTakesIsRefusedForItsRowsOnly) {
    Executa("UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = HEXTORAW('" + Hex("{\\rtf1 declaracao}") +
            "') WHERE ID_MODELO_DOCUMENTO = 85");
    Abre({8411, 8412});
    Marca({true, true, false, false});
    ui::Application->UserClick(despachante->B_Visualiza);
    EXPECT_EQ(Gerados(),
              (std::vector<std::string>{"CONTRATO_SUBCONTRATACAO-8411.docx", "CONTRATO_SUBCONTRATACAO-8412.docx"}));
    const std::string semSoftware =
        "Não existe nenhum Software necessário para visualizar o documento!\r"
        "Verifique a instalação do Microsoft Office ou OpenOffice";
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{semSoftware, semSoftware, "Processo Concluído!"}));
}

TEST_F(Despachante, AReportModelRunsOverTheCteUnderKey17) {
    const std::string modelo =
        "KORVA-REPORT 1\n"
        "report title=\"Contrato\" paper=\"210 297\" margins=\"10 10 10 10\" pipeline=\"Cte\"\n"
        "band kind=detail name=\"ppDetailBand1\" height=6\n"
        "field name=\"txtNumero\" box=\"0 0 40 5\" pipeline=\"Cte\" field=\"NUMERO_DOCUMENTO\"\n"
        "field name=\"txtSub\" box=\"40 0 100 5\" pipeline=\"Cte\" field=\"SUBCONTRATADO\"\n"
        "band kind=subdetail name=\"ppSub\" height=6 pipeline=\"Cartas\"\n"
        "field name=\"txtValor\" box=\"0 0 40 5\" pipeline=\"Cartas\" field=\"VALOR\" format=\"#,##0.00\"\n";
    Executa("UPDATE KORVA.MODELO_DOCUMENTO SET TIPO = 'R', MODELO = HEXTORAW('" + Hex(modelo) +
            "') WHERE ID_MODELO_DOCUMENTO = 84");
    Abre({8411, 8412});
    Marca({true, false, false, false});
    std::vector<std::string> vistos;
    runner.OnForm(
        "TF_Preview",
        [&](ui::Form& f) {
            std::string texto;
            for (const report::Page& p : static_cast<korva::TF_Preview&>(f).GetDocument().Pages())
                for (const auto& item : p.Items())
                    if (auto* t = std::get_if<report::TextItem>(&item)) texto += t->text + "|";
            vistos.push_back(texto);
            f.ModalResult = ui::mrCancel;
        },
        2);
    ui::Application->UserClick(despachante->B_Visualiza);
    ASSERT_EQ(vistos.size(), 2u);
    // Each preview holds its own CT-e and, from the detail query linked to
    // the master, its own freight letter.
    EXPECT_NE(vistos[0].find("1501|TRANSPORTES SERRA AZUL LTDA|2.350,00|"), std::string::npos) << vistos[0];
    EXPECT_EQ(vistos[0].find("1502"), std::string::npos) << vistos[0];
    EXPECT_NE(vistos[1].find("1502|TRANSPORTES SERRA AZUL LTDA|1.980,00|"), std::string::npos) << vistos[1];
    EXPECT_TRUE(despachante->DocumentosGerados.empty());
    EXPECT_FALSE(despachante->ExisteComponente("RBspd_Cte"));
}

TEST_F(Despachante, TheInProcessScreenGetsItsOwnFreightLettersAndFuelling) {
    nativa = ui::Create<korva::TF_eDoc_Nativo>(ui::Application);
    tela = ui::Create<TelaChamadora>(ui::Application);
    Abre({8411}, nativa);
    Marca({false, false, true, true});
    ui::Application->UserClick(despachante->B_Imprime);
    // The in-process screen's own letters and fuel orders ran, on its own
    // selection (nothing ticked there), and the other screen was not asked.
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Nenhum Documento Selecionado para ser Impresso!",
                                                               "Não foi Encontrado Dados para a Impressão!",
                                                               "Processo Concluído!"}));
    EXPECT_TRUE(tela->ChamadasDocumentos.empty());
}

// ---- the receipt options

class Comprovantes : public DocumentosCte {};

TEST_F(Comprovantes, VisualizaTakesAnyBoxImprimeOnlyTheFirstTwo) {
    struct Caso {
        const char* nome;
        bool entrega, relacao, controle, romaneio;
        bool imprime;
        bool fecha;
        bool visualiza;
    } casos[] = {
        {"preview, only the loading report", false, false, false, true, false, true, true},
        {"preview, only the stub control", false, false, true, false, false, true, true},
        {"print, only the loading report", false, false, false, true, true, false, false},
        {"print, the designed defaults", true, true, false, false, true, true, false},
        {"preview, nothing", false, false, false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        runner.ClearRecord();
        auto* d = ui::Create<korva::TF_eDoc_Impressao_Comprovantes>(ui::Application);
        EXPECT_TRUE(d->cbxComprovanteEntrega->Checked() && d->cbxRelacaoCanhotos->Checked());
        EXPECT_EQ(d->B_Imprime->Caption(), "Im&prime");
        bool aindaAberto = false;
        runner.OnForm("TF_eDoc_Impressao_Comprovantes", [&](ui::Form& f) {
            for (auto [caixa, marcada] : {std::pair{d->cbxComprovanteEntrega, c.entrega},
                                          std::pair{d->cbxRelacaoCanhotos, c.relacao},
                                          std::pair{d->cbxControleCanhoto, c.controle},
                                          std::pair{d->cbxRomaneioExpedicao, c.romaneio}})
                if (caixa->Checked() != marcada) ui::Application->UserClick(caixa);
            ui::Application->UserClick(c.imprime ? d->B_Imprime : d->B_Visualiza);
            aindaAberto = f.ModalResult() == ui::mrNone;
            if (aindaAberto) ui::Application->UserClick(d->B_Sair);
        });
        const ui::ModalResult r = d->ShowModal();
        EXPECT_EQ(r, c.fecha ? ui::mrOk : ui::mrCancel) << c.nome;
        EXPECT_EQ(aindaAberto, !c.fecha) << c.nome;
        EXPECT_EQ(d->vVisualiza, c.visualiza) << c.nome;
        if (!c.fecha)
            EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Não foi selecionado uma opção para impressão!"})
                << c.nome;
        else
            EXPECT_TRUE(runner.Messages().empty()) << c.nome;
        d->Free();
    }
}

}  // namespace
}  // namespace documentos_cte
