// The payment receipts of the payables list, printed as a clerk prints them:
// payables selected in the grid, "&Recibo", the date prompt answered where
// the layout asks for it, and the preview read (its pages and their texts)
// and saved as PDF.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

std::string Junta(const report::Document& d, size_t pagina) {
    std::string t;
    for (const report::Item& i : d.GetPage(pagina).Items())
        if (const auto* texto = std::get_if<report::TextItem>(&i)) t += texto->text + "\n";
    return t;
}

// One-line texts of the words: the memo wraps them, so blanks and breaks
// are made one.
std::string Corrido(std::string t) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    std::string r;
    for (char c : t)
        if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
    return r;
}

// The demo's settlement types: two that pay and a compensation.
constexpr int kCheque = 21, kTransferencia = 22, kCompensacao = 23;

struct Impressao {
    int vezes = 0;
    size_t paginas = 0;
    std::vector<std::string> textos;  // per page
};

class Recibos : public RegistroTitulos {
protected:
    void SetUp() override {
        RegistroTitulos::SetUp();
        Executa("DELETE FROM KORVA_FIN.PAGAMENTO_TITULO");
        Executa("DELETE FROM KORVA_FIN.PAGAMENTO_FATURA");
    }
    void Layout(const std::string& valor) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = " + (valor.empty() ? "NULL" : "'" + valor + "'"));
    }
    // A payment of `valor` on `dia` (dd/mm/2026) by settlement type `tipo`.
    void Pagamento(int id, int titulo, double valor, const std::string& dia, int tipo = kTransferencia,
                   const std::string& obs = {}) {
        Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR,"
                " VALOR_LIQUIDO, DATA_PAGAMENTO, CODIGO_INDICE, CODIGO_TIPO_BAIXA, OBSERVACAO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(titulo) + ", " + rtl::FloatToStr(valor, rtl::FormatSettings::Invariant()) + ", " +
                rtl::FloatToStr(valor, rtl::FormatSettings::Invariant()) + ", TO_DATE('" + dia + "/2026', 'DD/MM/YYYY'), 1, " + std::to_string(tipo) +
                ", " + (obs.empty() ? "NULL" : "'" + obs + "'") + ")");
    }
    void Liquida(int titulo, const std::string& dia) {
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('" + dia +
                "/2026', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = " + std::to_string(titulo));
    }
    // The list with every payable, the given ones selected and the first current.
    korva::TF_Titulo_Pagar* Lista(const std::vector<int>& selecionados) {
        korva::TF_Titulo_Pagar* f = Form(1);
        f->CheckBox1->Checked = true;
        f->CheckBox2->Checked = true;
        f->CheckBox3->Checked = true;
        f->B_PesquisaClick(f->B_Pesquisa);
        for (int i = 0; i < f->DBGrid1->RowCount(); ++i) {
            const int chave = f->DBGrid1->RowValue(i, "SEQUENCIAL_TITULO_PAGAR").AsInteger();
            f->DBGrid1->SelectRow(i, std::find(selecionados.begin(), selecionados.end(), chave) != selecionados.end());
        }
        if (!selecionados.empty())
            f->Q_TituloPagar->Locate("SEQUENCIAL_TITULO_PAGAR", rtl::Variant(selecionados.front()));
        return f;
    }
    // "&Recibo": the preview's pages read, saved as PDF (and as a picture).
    Impressao Recibo(korva::TF_Titulo_Pagar* f, const std::string& imagem = {}) {
        Impressao p;
        runner.OnForm("TF_Preview", [&](ui::Form& form) {
            auto& v = static_cast<report::PreviewForm&>(form);
            ++p.vezes;
            p.paginas = v.GetDocument().PageCount();
            for (size_t i = 0; i < p.paginas; ++i) p.textos.push_back(Junta(v.GetDocument(), i));
            if (p.paginas) {
                const std::string pdf = ::testing::TempDir() + "recibo.pdf";
                report::SavePdf(v.GetDocument(), pdf);
                std::ifstream in(pdf, std::ios::binary);
                std::string cabeca(5, '\0');
                in.read(cabeca.data(), 5);
                EXPECT_EQ(cabeca, "%PDF-");
                if (!imagem.empty()) report::SavePagePng(v.GetDocument().GetPage(0), 96, ::testing::TempDir() + imagem);
            }
            form.Close();
        });
        ui::Application->UserClick(f->B_Recibo);
        return p;
    }
    // Answers the date prompt with `dia`, keeping the date it proposed.
    void RespondeData(const std::string& dia, rtl::TDateTime* proposta = nullptr) {
        runner.OnForm("TF_Titulo_Pagar_DataPagamento", [this, dia, proposta](ui::Form&) {
            auto* d = korva::F_Titulo_Pagar_DataPagamento;
            if (proposta) *proposta = d->data_pagamento->Date();
            d->data_pagamento->Date = rtl::StrToDate(dia);
            ui::Application->UserClick(d->B_OK);
        });
    }
    std::string Memo(const char* layoutNome, const char* nome) {
        auto* d = korva::F_Titulo_Pagar_DataPagamento;
        auto* m = dynamic_cast<report::Memo*>(d->Relatorio(korva::LayoutDoRecibo(layoutNome))->FindComponent(nome));
        return m ? m->Lines : "<sem memo>";
    }
};

TEST_F(Recibos, NothingPrintsWithoutASelectionHoldingTheCurrentRow) {
    Titulo(5201);
    Titulo(5202);
    Pagamento(1, 5201, 100, "10/11");
    Layout("LAYOUT_B");
    korva::TF_Titulo_Pagar* f = Lista({});
    EXPECT_EQ(Recibo(f).vezes, 0);
    // Selected, but the cursor on a row outside the selection.
    f->DBGrid1->SelectRow(0, false);
    f->DBGrid1->SelectRow(1, false);
    const int outra = f->DBGrid1->RowValue(1, "SEQUENCIAL_TITULO_PAGAR").AsInteger();
    f->DBGrid1->SelectRow(1, true);
    f->Q_TituloPagar->Locate("SEQUENCIAL_TITULO_PAGAR", rtl::Variant(outra == 5201 ? 5202 : 5201));
    EXPECT_EQ(Recibo(f).vezes, 0);
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"ATENÇÃO: É necessário selecionar o(s) Título(s) !",
                                                                "ATENÇÃO: É necessário selecionar o(s) Título(s) !"}));
}

// Layout B: one receipt per party and settlement state; the figures and the
// words are what was paid to the party.
TEST_F(Recibos, LayoutBGivesAReceiptPerPartyAndStateWithThePartysPaidAmount) {
    Titulo(5201);
    Titulo(5202);
    Titulo(5203);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 310 WHERE SEQUENCIAL_TITULO_PAGAR = 5203");
    Pagamento(1, 5201, 100, "10/11");
    Liquida(5201, "10/11");
    Pagamento(2, 5202, 40, "15/11", kCheque);
    Pagamento(3, 5203, 70, "16/11");
    Layout("LAYOUT_B");
    korva::TF_Titulo_Pagar* f = Lista({5201, 5202, 5203});
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(p.textos[i].find("AGROPECUARIA CAMPO VERDE LTDA"), std::string::npos);
        EXPECT_NE(p.textos[i].find("140,00"), std::string::npos) << p.textos[i];
        EXPECT_NE(p.textos[i].find("1ª Via"), std::string::npos);
        EXPECT_NE(p.textos[i].find("2ª Via"), std::string::npos);
        EXPECT_NE(p.textos[i].find("DECLARO, para os devidos fins de direito, ter recebido da firma"), std::string::npos);
        EXPECT_NE(Corrido(p.textos[i]).find("(cento e quarenta reais)"), std::string::npos) << p.textos[i];
    }
    EXPECT_NE(p.textos[2].find("METALURGICA SANTA CLARA S.A."), std::string::npos);
    EXPECT_NE(p.textos[2].find("70,00"), std::string::npos);
    EXPECT_NE(Corrido(p.textos[2]).find("(setenta reais)"), std::string::npos);
    EXPECT_NE(p.textos[0].find("T-5201, T-5202"), std::string::npos) << p.textos[0];
    EXPECT_NE(p.textos[0].find("Korva Demonstração Ltda"), std::string::npos);
}

TEST_F(Recibos, LayoutsBToFRefuseAPartyWithNothingPaid) {
    Titulo(5201);
    for (const char* layout : {"LAYOUT_B", "LAYOUT_E", "LAYOUT_F"}) {
        runner.ClearRecord();
        Layout(layout);
        korva::TF_Titulo_Pagar* f = Lista({5201});
        EXPECT_EQ(Recibo(f).vezes, 0) << layout;
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Não existe pagamento para o título T-5201!"}) << layout;
    }
}

// An unknown or empty setting prints layout A, one receipt per payable,
// without any payment check.
TEST_F(Recibos, AnyOtherSettingPrintsLayoutAWithoutAPaymentCheck) {
    Titulo(5201);
    Titulo(5202, ", MULTA", ", 3");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 250 WHERE SEQUENCIAL_TITULO_PAGAR = 5202");
    for (const char* layout : {"", "LAYOUT_X"}) {
        Layout(layout);
        korva::TF_Titulo_Pagar* f = Lista({5201, 5202});
        const Impressao p = Recibo(f);
        ASSERT_EQ(p.vezes, 1) << layout;
        ASSERT_GE(p.paginas, 1u);
        std::string tudo;
        for (const auto& t : p.textos) tudo += t;
        size_t recibos = 0;
        for (size_t at = tudo.find("R E C I B O"); at != std::string::npos; at = tudo.find("R E C I B O", at + 1)) ++recibos;
        EXPECT_EQ(recibos, 2u) << layout;
        EXPECT_NE(tudo.find("Recebemos de KORVA DEMONSTRAÇÃO LTDA"), std::string::npos);
        EXPECT_NE(tudo.find("250,00"), std::string::npos);
        EXPECT_NE(Corrido(tudo).find("(duzentos e cinquenta reais)"), std::string::npos);
        EXPECT_NE(tudo.find("CHAPECO, 30 de NOVEMBRO  de 2026"), std::string::npos) << tudo;
    }
    EXPECT_TRUE(runner.MessageTexts().empty());
}

// Layout C: the prompt proposes the current payable's latest paying
// settlement; the "referente" text follows the rule of the day chosen.
TEST_F(Recibos, LayoutCProposesTheLatestDateAndTellsTotalFinalOrPartial) {
    Titulo(5201);
    Titulo(5202);
    Titulo(5203);
    Pagamento(1, 5201, 100, "12/11");
    Liquida(5201, "12/11");
    Pagamento(2, 5202, 30, "05/11", kCheque, "Primeira parte");
    Pagamento(3, 5202, 70, "12/11", kTransferencia, "Quitação");
    Pagamento(4, 5202, 5, "18/11", kCompensacao);  // a compensation does not pay
    Liquida(5202, "12/11");
    Pagamento(5, 5203, 45, "12/11");
    Layout("LAYOUT_C");
    const struct {
        int titulo;
        const char* dia;
        const char* proposta;
        const char* referente;
        const char* valor;
    } casos[] = {
        {5201, "12/11/2026", "12/11/2026", "referente ao pagamento total do(s):", "100,00"},
        {5202, "12/11/2026", "12/11/2026", "referente ao pagamento final do(s):", "70,00"},
        {5202, "05/11/2026", "12/11/2026", "referente ao pagamento parcial do(s):", "30,00"},
        {5203, "12/11/2026", "12/11/2026", "referente ao pagamento parcial do(s):", "45,00"},
    };
    for (const auto& c : casos) {
        korva::TF_Titulo_Pagar* f = Lista({c.titulo});
        rtl::TDateTime proposta;
        RespondeData(c.dia, &proposta);
        const Impressao p = Recibo(f);
        ASSERT_EQ(p.paginas, 1u) << c.titulo << " " << c.dia;
        EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", proposta), c.proposta) << c.titulo;
        EXPECT_NE(p.textos[0].find(c.referente), std::string::npos) << c.titulo << " " << c.dia << "\n" << p.textos[0];
        EXPECT_NE(p.textos[0].find(c.valor), std::string::npos) << c.titulo;
    }
    // A payable with one title payment on the day: its line names no amount.
    EXPECT_EQ(Memo("LAYOUT_C", "ppFormas1").find(" no valor de "), std::string::npos) << Memo("LAYOUT_C", "ppFormas1");
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(Recibos, LayoutCListsFourPaymentLinesWhileItsTotalCoversAll) {
    Titulo(5201);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 60 WHERE SEQUENCIAL_TITULO_PAGAR = 5201");
    for (int i = 1; i <= 6; ++i) Pagamento(i, 5201, 10, "12/11", kTransferencia, "Parte " + std::to_string(i));
    Liquida(5201, "12/11");
    Layout("LAYOUT_C");
    korva::TF_Titulo_Pagar* f = Lista({5201});
    RespondeData("12/11/2026");
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 1u);
    const std::string formas = Memo("LAYOUT_C", "ppFormas1");
    EXPECT_EQ(std::count(formas.begin(), formas.end(), '\n'), 3) << formas;
    EXPECT_NE(formas.find("Transferência bancária Nº 0 do Banco 0 -  no valor de R$10,00"), std::string::npos) << formas;
    EXPECT_EQ(Memo("LAYOUT_C", "ppFormas2"), formas);
    EXPECT_NE(p.textos[0].find("60,00"), std::string::npos);
    EXPECT_NE(Corrido(p.textos[0]).find("(sessenta reais)"), std::string::npos);
    EXPECT_NE(p.textos[0].find("referente ao pagamento final do(s):"), std::string::npos);
    // Observations: the payable's label once, then blanks.
    EXPECT_EQ(Memo("LAYOUT_C", "ppObsTitulo1"), "Título No. T-5201: \n \n \n ");
    EXPECT_EQ(Memo("LAYOUT_C", "ppObs1"), "Parte 1\nParte 2\nParte 3\nParte 4");
}

TEST_F(Recibos, LayoutsCAndDWarnWhenNoPaymentQualifies) {
    Titulo(5201);
    Titulo(5202);
    Pagamento(1, 5201, 100, "12/11");
    Pagamento(2, 5202, 100, "12/11", kCompensacao);  // a compensation only
    Layout("LAYOUT_D");
    // The current payable has no paying settlement.
    korva::TF_Titulo_Pagar* f = Lista({5202, 5201});
    EXPECT_EQ(Recibo(f).vezes, 0);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Não existe Pagamento nesta data!"});
    // A day without payments, one before 1970 and one too far ahead.
    for (const char* dia : {"11/11/2026", "12/11/1969", "12/11/2046"}) {
        runner.ClearRecord();
        f = Lista({5201});
        RespondeData(dia);
        EXPECT_EQ(Recibo(f).vezes, 0) << dia;
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Não existe pagamento para o título T-5201!"}) << dia;
    }
    // Cancel prints nothing and says nothing.
    runner.ClearRecord();
    f = Lista({5201});
    runner.OnForm("TF_Titulo_Pagar_DataPagamento",
                  [](ui::Form&) { ui::Application->UserClick(korva::F_Titulo_Pagar_DataPagamento->B_Cancela); });
    EXPECT_EQ(Recibo(f).vezes, 0);
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(Recibos, LayoutDPrintsOneReceiptPerPartyWithEveryPaymentLine) {
    Titulo(5201);
    Titulo(5202);
    for (int i = 1; i <= 5; ++i) Pagamento(i, 5201, 20, "12/11");
    Pagamento(6, 5202, 15, "12/11", kCheque);
    Liquida(5201, "12/11");
    Layout("LAYOUT_D");
    korva::TF_Titulo_Pagar* f = Lista({5201, 5202});
    RespondeData("12/11/2026");
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 1u);
    const std::string formas = Memo("LAYOUT_D", "ppFormas1");
    EXPECT_EQ(std::count(formas.begin(), formas.end(), '\n'), 5) << formas;
    EXPECT_NE(p.textos[0].find("115,00"), std::string::npos) << p.textos[0];
    EXPECT_NE(Corrido(p.textos[0]).find("(cento e quinze reais)"), std::string::npos);
    EXPECT_EQ(p.textos[0].find("2ª Via"), std::string::npos);
}

// Layout F: the payment lines of the party, and the closing sentence by
// the settlement state of the row.
TEST_F(Recibos, LayoutFClosesBySettlementAndListsThePaymentLines) {
    Titulo(5201);
    Titulo(5202);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO = 'Frete de novembro' WHERE SEQUENCIAL_TITULO_PAGAR = 5201");
    Pagamento(1, 5201, 100, "10/11");
    Liquida(5201, "10/11");
    Pagamento(2, 5202, 1234.5, "15/11", kCheque);
    Layout("LAYOUT_F");
    korva::TF_Titulo_Pagar* f = Lista({5201, 5202});
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 2u);
    EXPECT_NE(p.textos[0].find(
                  "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a"),
              std::string::npos)
        << p.textos[0];
    EXPECT_NE(p.textos[1].find("Por ser verdade, firmo o presente recibo. "), std::string::npos) << p.textos[1];
    EXPECT_NE(p.textos[0].find("Frete de novembro"), std::string::npos);
    EXPECT_NE(p.textos[0].find("CHAPECO - SC"), std::string::npos);
    EXPECT_NE(p.textos[0].find("254.987.123"), std::string::npos) << "the formatted registration";
    EXPECT_NE(p.textos[0].find("11.222.333/0001-81"), std::string::npos);
    const std::string formas = Memo("LAYOUT_F", "ppFormas1");
    EXPECT_NE(formas.find("Tipo: Transferência bancária"), std::string::npos) << formas;
    EXPECT_NE(formas.find("Data: 10/11/2026"), std::string::npos);
    EXPECT_NE(formas.find("Valor : 1.234,50"), std::string::npos);
    EXPECT_NE(Corrido(p.textos[0]).find("(mil, trezentos e trinta e quatro reais e cinquenta centavos)"),
              std::string::npos)
        << p.textos[0];
}

// The paid amount: a reversed payment counts once and its reversal takes
// it back; an occurrence that rebates the payable adds.
TEST_F(Recibos, AReversedPaymentIsTakenBackAndARebateOccurrenceAdds) {
    Titulo(5201);
    Pagamento(1, 5201, 60, "10/11");
    Executa("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA_ESTORNO, SEQUENCIAL_MOVIMENTO)"
            " VALUES (1, TO_DATE('14/11/2026', 'DD/MM/YYYY'), 910103)");
    Executa("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO,"
            " SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO, DATA_PAGAMENTO, VALOR, VALOR_LIQUIDO)"
            " VALUES (1, 1, 5201, 910102, TO_DATE('11/11/2026', 'DD/MM/YYYY'), 25, 25)");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA,"
            " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO) VALUES (1, 101, 5201, TO_DATE('13/11/2026',"
            " 'DD/MM/YYYY'), 'DEMO', '7,5')");
    Layout("LAYOUT_F");
    korva::TF_Titulo_Pagar* f = Lista({5201});
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 1u);
    EXPECT_NE(p.textos[0].find("67,50"), std::string::npos) << p.textos[0];
    const std::string formas = Memo("LAYOUT_F", "ppFormas1");
    EXPECT_EQ(std::count(formas.begin(), formas.end(), '\n'), 3) << formas;
    EXPECT_NE(formas.find("Valor : -25,00"), std::string::npos) << formas;
    EXPECT_NE(formas.find("Documento: (OCOR.)"), std::string::npos) << formas;
}

// The receipts on the demo's payables of supplier 301 (paid on several
// days, one rebated by an occurrence), saved as pictures.
class RecibosDemo : public Recibos {
protected:
    bool TitulosDemo() const override { return true; }
    void SetUp() override { RegistroTitulos::SetUp(); }
};

TEST_F(RecibosDemo, TheLayoutsOnTheDemoPayables) {
    // Layout C, the demo's setting: the cheque day of the first instalment.
    korva::TF_Titulo_Pagar* f = Lista({930001, 930002, 930003});
    rtl::TDateTime proposta;
    RespondeData(Dia(-5), &proposta);
    Impressao p = Recibo(f, "recibo_layout_c.png");
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", proposta), Dia(-5));
    ASSERT_EQ(p.paginas, 2u) << "the settled and the open payables of the day";
    EXPECT_NE(p.textos[0].find("referente ao pagamento final do(s):"), std::string::npos) << p.textos[0];
    EXPECT_NE(p.textos[0].find("1.300,00"), std::string::npos);
    EXPECT_NE(p.textos[0].find("Pagamento em cheque Nº 001301 do Banco 1 - "), std::string::npos) << p.textos[0];
    EXPECT_NE(p.textos[0].find("Quitação da parcela"), std::string::npos);

    // Layout B on the same list: what was paid to the supplier, the rebate
    // included; the date the prompt keeps narrows nothing of it.
    Layout("LAYOUT_B");
    p = Recibo(f, "recibo_layout_b.png");
    ASSERT_EQ(p.paginas, 2u);
    EXPECT_NE(p.textos[0].find("2.440,00"), std::string::npos) << p.textos[0];
    EXPECT_NE(p.textos[0].find("NF 4410/1, NF 4410/2, NF 4520"), std::string::npos) << p.textos[0];

    // Layout E adds the due dates.
    Layout("LAYOUT_E");
    f = Lista({930001, 930002});
    p = Recibo(f);
    ASSERT_EQ(p.paginas, 2u);
    EXPECT_NE(p.textos[0].find("Vencimento(s):"), std::string::npos);
    EXPECT_NE(p.textos[0].find(Dia(-5) + ", " + Dia(25)), std::string::npos) << p.textos[0];

    // Layout F: every payment line of the supplier.
    Layout("LAYOUT_F");
    f = Lista({930001, 930002, 930003});
    p = Recibo(f, "recibo_layout_f.png");
    ASSERT_EQ(p.paginas, 2u);
    const std::string formas = Memo("LAYOUT_F", "ppFormas1");
    EXPECT_EQ(std::count(formas.begin(), formas.end(), '\n'), 4) << formas;
    EXPECT_NE(formas.find("Documento: (OCOR.)"), std::string::npos) << formas;
    EXPECT_TRUE(runner.MessageTexts().empty());
}

// A customer and a supplier may share a code: each is its own party, with
// its own receipt, name and paid amount.
TEST_F(Recibos, ACustomerAndASupplierOfTheSameCodeAreTwoParties) {
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, TIPO_PESSOA, CIDADE, UF)"
            " VALUES (301, 'LATICINIOS SERRA AZUL', 'LATICINIOS SERRA AZUL LTDA', '33444555000166', 'J', 'LAGES', 'SC')");
    Titulo(5201);
    Titulo(5202, ", CODIGO_CLIENTE", ", 301");
    Pagamento(1, 5201, 100, "10/11");
    Pagamento(2, 5202, 35, "11/11");
    Layout("LAYOUT_B");
    korva::TF_Titulo_Pagar* f = Lista({5201, 5202});
    const Impressao p = Recibo(f);
    ASSERT_EQ(p.paginas, 2u);
    const std::string& cliente = p.textos[0].find("LATICINIOS") != std::string::npos ? p.textos[0] : p.textos[1];
    const std::string& fornecedor = &cliente == &p.textos[0] ? p.textos[1] : p.textos[0];
    EXPECT_NE(cliente.find("35,00"), std::string::npos) << cliente;
    EXPECT_NE(cliente.find("33.444.555/0001-66"), std::string::npos) << cliente;
    EXPECT_EQ(cliente.find("T-5201"), std::string::npos);
    EXPECT_NE(fornecedor.find("AGROPECUARIA CAMPO VERDE LTDA"), std::string::npos);
    EXPECT_NE(fornecedor.find("100,00"), std::string::npos) << fornecedor;
    EXPECT_EQ(fornecedor.find("T-5202"), std::string::npos);
}

TEST(RecibosReferente, TheRuleOfTheFirstPaymentOfTheDay) {
    const rtl::Variant dia = rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 11, 12));
    const rtl::Variant outro = rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 11, 13));
    const struct {
        int qtd;
        rtl::Variant baixa;
        const char* texto;
    } casos[] = {
        {1, dia, "referente ao pagamento total do(s):"},  {1, outro, "referente ao pagamento parcial do(s):"},
        {2, dia, "referente ao pagamento final do(s):"},  {3, rtl::Null(), "referente ao pagamento parcial do(s):"},
        {0, dia, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(korva::TextoReferente(c.qtd, c.baixa, dia), c.texto) << c.qtd;
    for (const char* v : {"", "LAYOUT_A", "layout_b", "LAYOUT_G"})
        EXPECT_EQ(korva::LayoutDoRecibo(v), korva::LayoutRecibo::A) << v;
    EXPECT_EQ(korva::LayoutDoRecibo("LAYOUT_F"), korva::LayoutRecibo::F);
}

}  // namespace
}  // namespace registro_teste
