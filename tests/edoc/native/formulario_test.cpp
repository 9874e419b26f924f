// "Imprime" of the print panel on a load, as a clerk of a company without
// NF-e uses it: the checks of the selection, the first note's number typed,
// each note printed on the form of its order category and set to printed,
// the run ending at a category without a form, and the panel's commands
// by the active tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "platform/db/faults.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace formulario_nativo_teste {

std::vector<std::string> TextosDocumento(const report::Document& d) {
    std::vector<std::string> r;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* t = std::get_if<report::TextItem>(&i)) r.push_back(t->text);
    return r;
}

bool Contem(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
}

const char* const kModelo =
    "KORVA-REPORT 1\n"
    "report title=\"FACTURA\" paper=\"180 180\" margins=\"5 5 5 5\" pipeline=\"RBpp_ItemNota\"\n"
    "band kind=title name=\"ppTitleBand1\" height=20\n"
    "label name=\"lblTitulo\" box=\"0 0 170 8\" bold=1 caption=\"FACTURA\"\n"
    "field name=\"txtNumero\" box=\"0 10 40 5\" pipeline=\"RBpp_NotaFiscal\" field=\"NUMERO_DOCUMENTO\"\n"
    "field name=\"txtRodape\" box=\"40 10 130 5\" pipeline=\"RBpp_NotaFiscal\" field=\"RODAPE\"\n"
    "field name=\"txtExtenso\" box=\"0 15 170 5\" pipeline=\"RBpp_NotaFiscal\" field=\"VALOR_TOTAL_EXTENSO\"\n"
    "band kind=detail name=\"ppDetailBand1\" height=6\n"
    "field name=\"txtLinha\" box=\"0 0 170 5\" pipeline=\"RBpp_ItemNota\" field=\"DESC_ITEM\"\n";

class FormularioNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        anterior = DefineImpressoraRelatorio(
            [this](const report::Document& d, const report::PrintOptions&) { impressos.push_back(d); });
        // Company 1 prints its notes on forms.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA)"
                " VALUES (623, 623, 1)");
        Executa("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT)"
                " VALUES (62301, 'FACTURA', '" + std::string(kModelo) + "')");
        Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL)"
                " VALUES (62302, 'VENTA', 62301)");
        Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (62303, 'VENDA')");
    }
    void TearDown() override {
        DefineImpressoraRelatorio(anterior);
        BaseNativa::TearDown();
    }
    // Note 62310 + i (number 9310 + i) of load 623 in the situation, on an
    // order of the category, with two item lines in "KG": the first counted
    // by its exit item (3 units), the second by its service item (4); the
    // commercial quantity (99) is not a unit count.
    void Nota(int i, const std::string& situacao, int categoria = 62302) {
        const std::string id = std::to_string(62310 + i), numero = std::to_string(9310 + i);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,"
                " SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (" +
                id + ", " + numero + ", 1, " + std::to_string(categoria) + ", 623)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ESPECIE, DATA_EMISSAO) VALUES (" +
                id + ", 1, 1, 1, '" + situacao + "', 1, " + numero +
                ", '1', 'SUPERMERCADO ASUNCION', 1250.5, 'NF', TO_DATE('10/03/2025', 'DD/MM/YYYY'))");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" + id + ", 1, " + numero + ", " + id + ", 623, " +
                id + ")");
        for (int n = 1; n <= 2; ++n) {
            const std::string item = std::to_string((62310 + i) * 10 + n);
            Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO,"
                    " DESCRICAO, UNIDADE, QUANTIDADE, QUANTIDADE_COMERCIAL, VALOR_UNITARIO, VALOR_TOTAL,"
                    " ALIQUOTA_ICMS) VALUES (" + item + ", " + id + ", " +
                    std::to_string(n) + ", 'P" + std::to_string(n) + "', 'PICANHA " + std::to_string(n) +
                    "', 'KG', 12.5, 99, 50, 625.25, 10)");
            if (n == 1)
                Executa("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA,"
                        " QUANTIDADE, PESO, ID_ITEM_NOTA) VALUES (" + item + ", " + id + ", 3, 12.5, " + item + ")");
            else
                Executa("INSERT INTO KORVA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA,"
                        " QUANTIDADE, PESO, ID_ITEM_NOTA) VALUES (" + item + ", " + id + ", 4, 12.5, " + item + ")");
        }
    }
    // The notes of load 623 made by Nota, with their orders and items.
    void ApagaNotas() {
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62399");
        Executa("DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 62310 AND 62399");
    }
    std::string Situacao(int i) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(62310 + i));
    }
    // The clerk ticks the load's notes and clicks "Imprime"; the number
    // dialog, when it comes up, gets `digitado` and OK.
    void Imprime(const std::string& digitado = {}, bool marcar = true, int romaneio = 623) {
        runner.OnForm("TF_eDocValidaNumeroNota", [&, digitado](ui::Form& f) {
            auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
            dialogos.push_back(d.v_numero_nota);
            if (aoConfirmar) aoConfirmar();
            ui::Application->UserType(d.Edit1, digitado);
            ui::Application->UserClick(d.SpeedButton2);
            if (d.ModalResult() == ui::mrNone) f.Close();
        });
        NoRomaneio(romaneio, [&](TF_eDoc_Nativo& f) {
            for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
                f.Q_Romaneio->Edit();
                f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(marcar ? 1 : 0));
                f.Q_Romaneio->Post();
            }
            ui::Application->UserClick(f.btnImprimeNota);
            logVermelho.clear();
            for (int i = 0; i < f.RichProgresso->Count(); ++i)
                if (f.RichProgresso->Lines(i).Color == ui::clRed && !f.RichProgresso->Lines(i).Text.empty())
                    logVermelho.push_back(f.RichProgresso->Lines(i).Text);
        });
    }

    ImpressoraRelatorio anterior;
    // Run as the clerk confirms the number, right before the notes print.
    std::function<void()> aoConfirmar;
    std::vector<report::Document> impressos;
    std::vector<double> dialogos;
    // The red lines of the progress log after the last "Imprime".
    std::vector<std::string> logVermelho;
};

TEST_F(FormularioNativo, EachNoteIsPrintedOnItsCategorysFormAndSetToPrinted) {
    Nota(0, "D");
    Nota(1, "D");
    Imprime("9310");
    EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts()[0];
    EXPECT_EQ(dialogos, (std::vector<double>{9310}));
    ASSERT_EQ(impressos.size(), 2u);
    const auto textos = TextosDocumento(impressos[0]);
    EXPECT_TRUE(Contem(textos, "FACTURA"));
    EXPECT_TRUE(Contem(textos, "9310"));
    EXPECT_TRUE(Contem(textos, "EMBARQUE No.: 623 Pedido: 9310 NF: 9310"));
    EXPECT_TRUE(Contem(textos, "3 UNID. PICANHA 1 12,50 KG."));
    EXPECT_TRUE(Contem(textos, "4 UNID. PICANHA 2 12,50 KG."));
    EXPECT_TRUE(Contem(TextosDocumento(impressos[1]), "9311"));
    EXPECT_EQ(Situacao(0), "A");
    EXPECT_EQ(Situacao(1), "A");
}

TEST_F(FormularioNativo, AWrongNumberPrintsNothing) {
    Nota(0, "D");
    Imprime("9999");
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(Situacao(0), "D");
}

TEST_F(FormularioNativo, ACategoryWithoutFormEndsTheRunAfterTheNotesBeforeIt) {
    Nota(0, "D");
    Nota(1, "D", 62303);
    Nota(2, "D");
    Imprime("9310");
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Layout não cadastrado na Categoria VENDA! Por favor, verifique!"}));
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Situacao(0), "A");
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Situacao(2), "D");
}

TEST_F(FormularioNativo, TheSelectionIsCheckedBeforeAnything) {
    struct Caso {
        int notas;
        bool marcar;
        const char* outraSituacao;
        std::vector<std::string> mensagens;
    } casos[] = {
        {1, false, nullptr, {"Atenção! Selecione uma nota para prosseguir! "}},
        {51, true, nullptr, {"Atenção! Envio não permitido, selecione no máximo 50 Notas"}},
        {2, true, "A", {"Atenção! Somente é permitido imprimir Notas em Digitação!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.notas);
        ApagaNotas();
        for (int i = 0; i < c.notas; ++i) Nota(i, c.outraSituacao && i == 1 ? c.outraSituacao : "D");
        runner.ClearRecord();
        dialogos.clear();
        Imprime("9310", c.marcar);
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
        EXPECT_TRUE(dialogos.empty());
        EXPECT_TRUE(impressos.empty());
    }
}

TEST_F(FormularioNativo, TheDemoLoadOfTheParaguayanCompanyPrintsUntilTheCategoryWithoutForm) {
    Imprime("6201", true, 62010);
    EXPECT_EQ(dialogos, (std::vector<double>{6201}));
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Layout não cadastrado na Categoria REMESSA! Por favor, verifique!"}));
    ASSERT_EQ(impressos.size(), 2u);
    const auto textos = TextosDocumento(impressos[1]);
    EXPECT_TRUE(Contem(textos, "CARNICERIA EL GAUCHO"));
    EXPECT_TRUE(Contem(textos, "dos mil doscientos"));
    // The IVA of the form is the tax within its two items' prices.
    EXPECT_TRUE(Contem(textos, "200,00"));
    for (const auto& [id, situacao] : {std::pair{62031, "A"}, {62032, "A"}, {62033, "D"}})
        EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id)),
                  situacao);
}

TEST_F(FormularioNativo, FiftyNotesArePrintedInOneRun) {
    for (int i = 0; i < 50; ++i) Nota(i, "D");
    Imprime("9310");
    EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts()[0];
    EXPECT_EQ(impressos.size(), 50u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62359"
                    " AND SITUACAO = 'A'"),
              "50");
}

TEST_F(FormularioNativo, ANoteThatCannotBeSetToPrintedEndsTheRunSayingWhy) {
    Nota(0, "D");
    Nota(1, "D");
    std::unique_ptr<db::FaultInjector> falha;
    // The first write after the number is confirmed is the first note's
    // situation, after its form went to the printer.
    aoConfirmar = [&] {
        falha = std::make_unique<db::FaultInjector>(*database);
        falha->FailWrite(1);
    };
    Imprime("9310");
    falha.reset();
    // Said in red in the progress log, after an empty line; no box.
    EXPECT_TRUE(runner.MessageTexts().empty());
    ASSERT_GE(logVermelho.size(), 1u);
    EXPECT_EQ(logVermelho.back().rfind("Problemas ao setar a situação da Nota para Impressa! \rORA-03113", 0), 0u)
        << logVermelho.back();
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Situacao(0), "D");
    EXPECT_EQ(Situacao(1), "D");
}

TEST_F(FormularioNativo, TheFormReadsTheSaleTheLoadAndTheExportOfTheNote) {
    // The demo's form of company 6 with every header field the layouts use.
    std::string modelo =
        "KORVA-REPORT 1\n"
        "report title=\"CAMPOS\" paper=\"180 180\" margins=\"5 5 5 5\" pipeline=\"RBpp_ItemNota\"\n"
        "band kind=title name=\"ppTitleBand1\" height=170\n";
    const char* const campos[] = {"FORMA_PAGAMENTO", "CONDICAO_VENDA", "PRAZO", "VALOR_TOTAL_EXTENSO",
                                  "VALOR_TOTAL_EXTENSO_INGLES", "DESC_MARCA_VEICULO", "RAZAO_SOCIAL_TRANSP",
                                  "CNPJ_TRANSP", "NOME_MOTORISTA", "RG_MOTORISTA", "ENDERECO_MOTORISTA",
                                  "VALOR_LIQUIDO", "NUMERO_REFERENCIA_FRIGORIFICO", "DESC_ORDEM_VENDA",
                                  "VALOR_ADIANTAMENTO", "NOME_NAVIO", "CODIGO_INCOTERMS", "DESC_INCOTERMS",
                                  "NUMERO_CONTAINER", "NUMERO_INVOICE", "XENDER_TRANS", "XMUN_TRANS", "UF_TRANS",
                                  "IE_TRANS"};
    int y = 0;
    for (const char* c : campos)
        modelo += std::string("field name=\"txt") + c + "\" box=\"0 " + std::to_string(y += 6) +
                  " 170 5\" pipeline=\"RBpp_NotaFiscal\" field=\"" + c + "\"\n";
    Executa("UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = '" + modelo + "' WHERE DESCRICAO = 'FACTURA'");
    Imprime("6201", true, 62010);
    ASSERT_EQ(impressos.size(), 2u);
    struct Caso {
        size_t nota;
        std::vector<std::string> textos;
    } casos[] = {
        {0,
         {"CONTADO", "CONTADO", "mil cien", "one thousand one hundred", "VOLVO", "TRANSPORTES DEL CHACO S.A.",
          "80023456-7", "RAMÓN BENÍTEZ", "3456789", "CALLE PALMA 120", "1000", "REF-6201", "EXP-0621", "100,00",
          "MSC ASUNCIÓN", "FOB", "FREE ON BOARD", "MSCU6200621", "INV-0621", "AV. ARTIGAS, 1500", "ASUNCIÓN", "PY",
          "80023456"}},
        {1, {"30/60 DÍAS", "CREDITO", "60", "dos mil doscientos", "two thousand two hundred", "2200"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        const auto textos = TextosDocumento(impressos[c.nota]);
        std::string todos;
        for (const std::string& t : textos) todos += "[" + t + "]";
        for (const std::string& t : c.textos) EXPECT_TRUE(Contem(textos, t)) << t << " in " << todos;
    }
    // The second note has no export order: nothing of one is printed.
    EXPECT_FALSE(Contem(TextosDocumento(impressos[1]), "FOB"));
}

TEST_F(FormularioNativo, TheFormsReadTheNotesAndItemsByTheNamesTheStoredLayoutsUse) {
    Nota(0, "D");
    // The first item under IVA 5 with its tax and a weight to be cut, the
    // second under IVA 10.
    Executa("UPDATE KORVA_NFE.ITEM_NOTA SET ALIQUOTA_ICMS = 5, VALOR_ICMS = 29.77, QUANTIDADE = 12.509, NCM = '02013000',"
            " TAG_ICMS = '40' WHERE ID_ITEM_NOTA = 623101");
    Executa("UPDATE KORVA_NFE.ITEM_NOTA SET VALOR_ICMS = 56.84 WHERE ID_ITEM_NOTA = 623102");
    std::string modelo =
        "KORVA-REPORT 1\n"
        "report title=\"NOMES\" paper=\"180 180\" margins=\"5 5 5 5\" pipeline=\"RBpp_ItemNota\"\n"
        "band kind=title name=\"ppTitleBand1\" height=100\n";
    const char* const cabecalho[] = {"TIPO", "CNPJ_EMIT", "SITUACAO_NOTA", "VALOR_IVA_5", "VALOR_IVA_10", "VALOR_IVA",
                                     "ENTRADA", "SAIDA", "SEL", "DATA_SAIDA_ROMANEIO"};
    int y = 0;
    for (const char* c : cabecalho)
        modelo += std::string("field name=\"txt") + c + "\" box=\"0 " + std::to_string(y += 6) +
                  " 170 5\" pipeline=\"RBpp_NotaFiscal\" field=\"" + c + "\"\n";
    modelo += "band kind=detail name=\"ppDetailBand1\" height=60\n";
    const char* const itens[] = {"DESC_ITEM",          "QUANTIDADE",  "BASE_IVA_ISENTAS", "BASE_IVA_5",
                                 "BASE_IVA_10",        "TOTAL_IVA_5", "TOTAL_IVA_10",     "CLASSIFICACAO_FISCAL",
                                 "SITUACAO_TRIBUTARIA", "VALOR_UNITARIO", "TOTAL_ITEM",    "UNIDADE_MEDIDA"};
    y = 0;
    for (const char* c : itens)
        modelo += std::string("field name=\"txt") + c + "\" box=\"0 " + std::to_string(y += 5) +
                  " 170 4\" pipeline=\"RBpp_ItemNota\" field=\"" + c + "\"\n";
    Executa("UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = '" + modelo + "' WHERE ID_LAYOUT_NOTA_FISCAL = 62301");
    Imprime("9310");
    ASSERT_EQ(impressos.size(), 1u);
    const auto textos = TextosDocumento(impressos[0]);
    // Empty fields (the entry mark, a load without date) print nothing.
    const std::vector<std::string> esperados{
        "Saída", "11222333000181", "DIGITAÇÃO", "29,77", "56,84", "86,61", "X", "1",
        // Each item: its line, units, amount exempt, under 5 and under 10 and the note's totals
        // under 5 and 10, NCM, tax code, unit price, total and unit.
        "3 UNID. PICANHA 1 12,50 KG.", "3", "0", "625,25", "0", "625,25", "625,25", "02013000", "040", "50,00",
        "625,25000", "KG",
        "4 UNID. PICANHA 2 12,50 KG.", "4", "0", "0", "625,25", "625,25", "625,25", "000", "50,00", "625,25000", "KG"};
    EXPECT_EQ(textos, esperados);
}

TEST_F(FormularioNativo, AnEntryNotePrintsOnTheFormOfItsEntryCategory) {
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,"
            " ID_LAYOUT_NOTA_FISCAL) VALUES (62304, 'COMPRA GANADO', 62301)");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
            " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ESPECIE, DATA_EMISSAO, CATEGORIA)"
            " VALUES (62390, 1, 1, 1, 'D', 0, 9390, '1', 'ESTANCIA SAN PEDRO', 300, 'NF',"
            " TO_DATE('10/03/2025', 'DD/MM/YYYY'), 62304)");
    Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO,"
            " UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (623901, 62390, 1, 'B1', 'NOVILLO', 'UN', 2,"
            " 150, 300)");
    runner.OnForm("TF_eDocValidaNumeroNota", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
        ui::Application->UserType(d.Edit1, "9390");
        ui::Application->UserClick(d.SpeedButton2);
    });
    NaTela(62390, [](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnImprimeNota); });
    EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts()[0];
    ASSERT_EQ(impressos.size(), 1u);
    const auto textos = TextosDocumento(impressos[0]);
    EXPECT_TRUE(Contem(textos, "9390"));
    // In the national currency.
    EXPECT_TRUE(Contem(textos, "trescientos REAL"));
    EXPECT_EQ(Situacao(80), "A");
}

TEST_F(FormularioNativo, TheFormCancellationFollowsTheLoadTab) {
    TF_eDoc_Nativo* tela = Tela();
    struct Caso {
        bool abaRomaneio, habilitar, casoExcecao;
        bool integral, formulario, comprovante;
    } casos[] = {
        {true, true, false, true, true, true},    {false, true, false, true, false, true},
        {true, false, false, false, false, false}, {true, false, true, false, false, true},
    };
    for (const Caso& c : casos) {
        tela->PageControl1->ActivePage = c.abaRomaneio ? tela->TabSheetRomaneio : tela->TabSheetNFe;
        tela->habilitaControlesImpressao(c.habilitar, c.casoExcecao);
        EXPECT_EQ(tela->BtnCancelaIntegral->Enabled(), c.integral);
        EXPECT_EQ(tela->BtnCancelaFormulario->Enabled(), c.formulario);
        EXPECT_EQ(tela->btnComprovantePy->Enabled(), c.comprovante);
        EXPECT_EQ(tela->btnDocumentosPy->Enabled(), c.comprovante);
    }
}

// "Integral" and "Formulário" of the print panel on load 623, as the clerk
// cancels printed notes of a company without NF-e: the notes are ticked,
// the question answered, the cancellation dialog handled by `dialogo`.
class CancelamentoFormularioNativo : public FormularioNativo {
protected:
    static constexpr const char* kJustificativa = "Formulario impresso com erro";
    struct Clique {
        std::vector<int> notas;  // the notes ticked (by their index)
        bool formulario = false; // "Formulário" instead of "Integral"
    };
    // The clicks run one after the other on the same screen; after each the
    // log and the panel's state are kept.
    void Cancela(const std::vector<Clique>& cliques, ui::ModalResult resposta = ui::mrYes,
                 const std::function<void(TF_eDocNFeCancelamento&)>& dialogo = {}) {
        runner.Answer("Deseja realmente Cancelar esta(s) Nota(s)?", resposta, static_cast<int>(cliques.size()));
        runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocNFeCancelamento&>(f);
            ++dialogosCancelamento;
            if (dialogo) {
                dialogo(d);
                return;
            }
            ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
            ui::Application->UserClick(d.B_Sair);
        }, static_cast<int>(cliques.size()));
        NoRomaneio(623, [&](TF_eDoc_Nativo& f) {
            formularioNoInicio = f.BtnCancelaFormulario->Enabled();
            for (const Clique& c : cliques) {
                for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
                    const int i = static_cast<int>(f.Q_Romaneio->FieldByName("ID_NOTA_FISCAL").AsFloat()) - 62310;
                    f.Q_Romaneio->Edit();
                    f.Q_Romaneio->FieldByName("SEL").SetValue(
                        rtl::Variant(std::find(c.notas.begin(), c.notas.end(), i) != c.notas.end() ? 1 : 0));
                    f.Q_Romaneio->Post();
                }
                try {
                    ui::Application->UserClick(c.formulario ? f.BtnCancelaFormulario : f.BtnCancelaIntegral);
                } catch (const rtl::EAbort&) {
                }
                logVermelho.clear();
                for (int i = 0; i < f.RichProgresso->Count(); ++i)
                    if (f.RichProgresso->Lines(i).Color == ui::clRed && !f.RichProgresso->Lines(i).Text.empty())
                        logVermelho.push_back(f.RichProgresso->Lines(i).Text);
                integralDepois = f.BtnCancelaIntegral->Enabled();
                formularioDepois = f.BtnCancelaFormulario->Enabled();
            }
        });
    }
    // The server's cancellation of note `i`: the reprint answer and the
    // justification, or "<nenhuma linha>".
    std::string Cancelamento(int i) {
        return Valor("SELECT REIMPRIME_NOTA || ' ' || JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                     " WHERE ID_NOTA_FISCAL = " + std::to_string(62310 + i));
    }
    int dialogosCancelamento = 0;
    bool formularioNoInicio = true, integralDepois = false, formularioDepois = false;
};

TEST_F(CancelamentoFormularioNativo, IntegralAndFormularioCancelThePrintedNotesOnceWithTheReprintAnswerOfTheButton) {
    Nota(0, "A");
    Nota(1, "A");
    Nota(2, "A");
    // "Formulário" waits for a first cancellation on the load tab.
    Cancela({{{0}, false}, {{1}, true}});
    EXPECT_FALSE(formularioNoInicio);
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Deseja realmente Cancelar esta(s) Nota(s)?",
                                                               "Deseja realmente Cancelar esta(s) Nota(s)?"}));
    EXPECT_TRUE(logVermelho.empty()) << logVermelho[0];
    EXPECT_EQ(dialogosCancelamento, 2);
    EXPECT_EQ(Cancelamento(0), std::string("0 ") + kJustificativa);
    EXPECT_EQ(Cancelamento(1), std::string("1 ") + kJustificativa);
    EXPECT_EQ(Cancelamento(2), "<nenhuma linha>");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62312"),
              "2");
    EXPECT_TRUE(integralDepois);
    EXPECT_TRUE(formularioDepois);
}

TEST_F(CancelamentoFormularioNativo, WhatStopsTheCancellationCancelsNothingAndLeavesThePanelEnabled) {
    struct Caso {
        const char* oQue;
        const char* situacaoNota1;
        ui::ModalResult resposta;
        bool sair;
        std::vector<std::string> mensagens;
        int dialogos;
    } casos[] = {
        {"the question answered No", "A", ui::mrNo, false, {"Deseja realmente Cancelar esta(s) Nota(s)?"}, 0},
        {"Sair on the dialog", "A", ui::mrYes, true, {"Deseja realmente Cancelar esta(s) Nota(s)?"}, 1},
        {"a note in typing", "D", ui::mrYes, false,
         {"Não é permitido o cancelamento da(s) nota(s) 9311 pois somente é permitido o cancelamento de notas fiscais "
          "Autorizadas! "},
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        ApagaNotas();
        Nota(0, "A");
        Nota(1, c.situacaoNota1);
        runner.ClearRecord();
        dialogosCancelamento = 0;
        integralDepois = false;
        Cancela({{{0, 1}, false}}, c.resposta, [&](TF_eDocNFeCancelamento& d) {
            if (!c.sair) return;
            ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
            ui::Application->UserClick(d.SpeedButton3);
        });
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
        EXPECT_EQ(dialogosCancelamento, c.dialogos);
        EXPECT_EQ(Cancelamento(0), "<nenhuma linha>");
        EXPECT_EQ(Cancelamento(1), "<nenhuma linha>");
        EXPECT_TRUE(integralDepois);
    }
}

TEST_F(CancelamentoFormularioNativo, ANoteNoLongerPrintedIsWarnedOfAndTheOtherNotesAreStillCancelled) {
    Nota(0, "A");
    Nota(1, "A");
    // Another clerk puts the first note back into typing while the dialog is up.
    Cancela({{{0, 1}, false}}, ui::mrYes, [&](TF_eDocNFeCancelamento& d) {
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 62310");
        ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{
                  "Deseja realmente Cancelar esta(s) Nota(s)?",
                  "Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!"}));
    EXPECT_EQ(Cancelamento(0), "<nenhuma linha>");
    EXPECT_EQ(Cancelamento(1), std::string("0 ") + kJustificativa);
}

TEST_F(CancelamentoFormularioNativo, AFailedServerCancellationIsUndoneAndSaidInTheLog) {
    struct Caso {
        int pais;
        bool caixa;
    } casos[] = {{1058, false}, {5860, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pais);
        ApagaNotas();
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = " + std::to_string(c.pais));
        Nota(0, "A");
        Nota(1, "A");
        runner.ClearRecord();
        integralDepois = false;
        std::unique_ptr<db::FaultInjector> falha;
        // The first write after "OK" is the server's cancellation of the first note.
        Cancela({{{0, 1}, false}}, ui::mrYes, [&](TF_eDocNFeCancelamento& d) {
            ui::Application->UserType(d.MemoJustificativaCancelamento, kJustificativa);
            falha = std::make_unique<db::FaultInjector>(*database);
            falha->FailWrite(1);
            ui::Application->UserClick(d.B_Sair);
        });
        falha.reset();
        std::vector<std::string> esperadas{"Deseja realmente Cancelar esta(s) Nota(s)?"};
        // The Paraguayan clerk is pointed to the log, whose red line also warns there.
        if (c.caixa) {
            esperadas.push_back("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em "
                                "vermelho no campo \"\"Progresso\"\" !");
            esperadas.push_back("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                                "retornado.\r" + (logVermelho.empty() ? std::string() : logVermelho[0]));
        }
        EXPECT_EQ(runner.MessageTexts(), esperadas);
        ASSERT_EQ(logVermelho.size(), 1u);
        EXPECT_EQ(logVermelho[0].rfind("ORA-03113", 0), 0u) << logVermelho[0];
        // The run ends at the failure: neither note is cancelled.
        EXPECT_EQ(Cancelamento(0), "<nenhuma linha>");
        EXPECT_EQ(Cancelamento(1), "<nenhuma linha>");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 62310 AND 62311"
                        " AND JUSTIFICATIVA_CANCELAMENTO IS NOT NULL"),
                  "0");
        EXPECT_TRUE(integralDepois);
    }
}

}  // namespace formulario_nativo_teste
