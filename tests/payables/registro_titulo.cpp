// The payable record's rules on payables of other expenses (no invoice
// behind them): the defaults of a new payable, the emission-date window,
// the due-date limit of a payable with cost rows, the rebate of the
// occurrences, the remark kept whole; and the list view's status sections,
// search, delete refusals and cheque request.
#include <variant>

#include "platform/report/page.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using korva::F_Titulo_Pagar_Detalhe;

// A new row the user completes: supplier 301 and the emission date given.
void Completa(db::Query& q, const std::string& emissao) {
    q.FieldByName("CODIGO_FORNECEDOR").SetAsInteger(301);
    q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetAsString("FORNECEDOR");
    q.FieldByName("NUMERO_TITULO").SetAsString("D-1");
    q.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(rtl::StrToDate(emissao)));
    q.FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(rtl::StrToDate(emissao) + 10));
}

// The species "DUP" exists but is not granted: the user's "TIT" is chosen;
// a new payable is of other expenses, dated by the server.
TEST_F(RegistroTitulos, ANewPayableTakesTheGrantedSpeciesAndTheServersDate) {
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (7, 'DUP', 'DUPLICATA')");
    db::Query& q = *Form(1)->Q_TituloPagar;
    EXPECT_TRUE(q.IsEmpty());
    q.Insert();
    EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "TIT");
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "D");
    EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "00");
    EXPECT_EQ(q.FieldByName("USUARIO_CRIACAO").AsString(), "DEMO");
    EXPECT_EQ(q.FieldByName("DESC_TIPO_DESCONTO").AsString(), "%");
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_EMISSAO").AsDateTime()), "20/11/2026");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (7, 'DEMO')");
    q.Cancel();
    q.Insert();
    EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "DUP");
}

// With a window of 5 days a new other-expenses payable may be dated from
// five days back to today (the server's), both ends included.
TEST_F(RegistroTitulos, TheEmissionWindowOfANewOtherExpensesPayable) {
    Executa("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5)");
    const std::string recusa =
        "Data de Emissão não permitida!\r Informe uma data entre 15/11/2026 e 20/11/2026";
    for (auto [dias, aceita] : {std::pair{-5, true}, {0, true}, {-6, false}, {1, false}}) {
        SCOPED_TRACE(dias);
        runner.ClearRecord();
        korva::TF_Titulo_Pagar* f = Form(1);
        db::Query& q = *f->Q_TituloPagar;
        q.Insert();
        Completa(q, Dia(dias));
        EXPECT_EQ(Grava(q), aceita);
        if (aceita) {
            EXPECT_TRUE(runner.Messages().empty()) << runner.Messages()[0].Text;
            EXPECT_FALSE(F_Titulo_Pagar_Detalhe->DBDateEdit1->Enabled());
        } else {
            ASSERT_EQ(runner.Messages().size(), 1u);
            EXPECT_EQ(runner.Messages()[0].Text, recusa);
            EXPECT_EQ(runner.Messages()[0].Caption, "Atenção");
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
            EXPECT_EQ(q.State(), db::dsInsert);
        }
        q.Cancel();
    }
    // A change of a stored payable has no window.
    Titulo(5101);
    db::Query& q = *Form(5101)->Q_TituloPagar;
    q.Edit();
    q.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(Hoje() - 30));
    EXPECT_TRUE(Grava(q));
}

// With cost rows the due date may lie 30 days after the emission, not 31;
// a typed rebate becomes the sum of the qualifying occurrences.
TEST_F(RegistroTitulos, TheDueDateLimitWithCostRowsAndTheRebateOfTheOccurrences) {
    Executa("UPDATE KORVA_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 30 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA, DIAS_VENCIMENTO_FUTURO_PAGAR) SELECT 1, 30 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
    Titulo(5102);
    Executa("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (5102, 4101, 100)");
    Executa("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,"
            " TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'ABATIMENTO', 'N', 'A', 'A', 1)");
    Executa("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,"
            " TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'OBSERVACAO', 'N', 'A', 'A', 0)");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,"
            " CODIGO_OCORRENCIA, COMPLEMENTO) VALUES (1, 5102, 1, '12.5')");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,"
            " CODIGO_OCORRENCIA, COMPLEMENTO) VALUES (2, 5102, 2, '99')");
    korva::TF_Titulo_Pagar* f = Form(5102);
    db::Query& custo = *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
    custo.ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = rtl::Variant(5102);
    custo.Open();
    db::Query& q = *f->Q_TituloPagar;
    auto vence = [&](const char* emissao, const char* vencimento) {
        q.Edit();
        q.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(rtl::StrToDate(emissao)));
        q.FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(rtl::StrToDate(vencimento)));
        q.FieldByName("ABATIMENTO").SetAsFloat(50);
        return Grava(q);
    };
    EXPECT_FALSE(vence("01/03/2027", "01/04/2027"));
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Data vencimento maior que 30 dias!"});
    q.Cancel();
    EXPECT_TRUE(vence("01/03/2027", "31/03/2027"));
    EXPECT_EQ(q.FieldByName("ABATIMENTO").AsFloat(), 12.5);
    // Without cost rows no limit applies.
    custo.Close();
    EXPECT_TRUE(vence("01/03/2027", "30/06/2027"));
}

// A change of a payable whose remark is longer than 255 characters keeps it whole.
TEST_F(RegistroTitulos, AChangeKeepsALongRemarkWhole) {
    const std::string longa(300, 'x');
    Titulo(5103, ", OBSERVACAO", ", '" + longa + "'");
    db::Query& q = *Form(5103)->Q_TituloPagar;
    q.Edit();
    q.FieldByName("VALOR").SetAsFloat(120);
    ASSERT_TRUE(Grava(q));
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Valor("SELECT LENGTH(OBSERVACAO) || '/' || VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5103"),
              "300/120");
}

// The status boxes switch the sections of the table, with no key.
TEST_F(RegistroTitulos, TheStatusBoxesSwitchTheirSections) {
    korva::TF_Titulo_Pagar* f = Form(1);
    const struct {
        bool abertos, liquidados, vencidos;
        std::vector<std::string> secoes;
    } casos[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}}, {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},               {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},               {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},                            {false, false, false, {}},
    };
    for (const auto& c : casos) {
        f->CheckBox1->Checked = c.abertos;
        f->CheckBox2->Checked = c.liquidados;
        f->CheckBox3->Checked = c.vencidos;
        f->B_PesquisaClick(f->B_Pesquisa);
        const std::string sql = f->Q_TituloPagar->SQL.Text();
        std::vector<std::string> ligadas;
        for (const char* s : {"CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D", "CRITERIO-F"})
            if (sql.find(std::string("/*") + s + "(I)*/") != std::string::npos) ligadas.push_back(s);
        EXPECT_EQ(ligadas, c.secoes) << c.abertos << c.liquidados << c.vencidos;
    }
}

// Every search field compares through the template: the chosen operator,
// the typed text bound as its parameter.
TEST_F(RegistroTitulos, TheSearchComparesWithTheChosenOperatorAndBindsTheText) {
    Titulo(5104);
    Titulo(5105);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'ABC-10', VALOR = 250 WHERE SEQUENCIAL_TITULO_PAGAR = 5105");
    korva::TF_Titulo_Pagar* f = Form(1);
    f->CheckBox1->Checked = true;
    f->CheckBox3->Checked = true;
    auto busca = [&](int campo, int operador, const std::string& texto) {
        f->ComboBox1->ItemIndex = campo;
        f->ComboBox1Change(f->ComboBox1);
        f->ComboBox2->ItemIndex = operador;
        f->Word_Search->Text = texto;
        f->B_PesquisaClick(f->B_Pesquisa);
        std::vector<int> chaves;
        for (f->Q_TituloPagar->First(); !f->Q_TituloPagar->Eof(); f->Q_TituloPagar->Next())
            chaves.push_back(f->Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger());
        return chaves;
    };
    EXPECT_EQ(busca(0, 1, "abc"), std::vector<int>{5105});         // "Iniciado", upper-cased
    EXPECT_EQ(busca(0, 0, "C-1"), std::vector<int>{5105});         // "Contendo"
    EXPECT_EQ(busca(9, 4, "200"), std::vector<int>{5105});         // Valor ">"
    EXPECT_EQ(busca(1, 0, "5104"), std::vector<int>{5104});        // the key, "="
    // A quote in the text is a value, not SQL.
    EXPECT_TRUE(busca(0, 0, "' OR 1=1 --").empty());
}

// The list's delete: invoice payables are deleted from their own screens;
// an approved, seen or rejected payable is refused, in that order.
TEST_F(RegistroTitulos, TheListsDeleteRefusals) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    Titulo(5106);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M' WHERE SEQUENCIAL_TITULO_PAGAR = 5106");
    for (auto [chave, tipos] : {std::pair{5107, "ARV"}, {5108, "VR"}, {5109, "R"}}) {
        Titulo(chave);
        for (const char* t = tipos; *t; ++t)
            Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR,"
                    " TIPO, USUARIO, DATA) VALUES (" + std::to_string(chave * 10 + (t - tipos)) + ", " +
                    std::to_string(chave) + ", '" + std::string(1, *t) + "', 'GERENTE', SYSDATE)");
    }
    Titulo(5110);
    runner.Answer("Deseja excluir registro?", ui::mrYes, ui::HeadlessRunner::kAlways);
    std::vector<std::string> recusas;
    for (int chave : {5106, 5107, 5108, 5109, 5110}) {
        runner.ClearRecord();
        korva::TF_Titulo_Pagar* f = Form(chave);
        try {
            f->B_ExcluiClick(f->B_Exclui);
        } catch (const rtl::EAbort&) {
        }
        recusas.push_back(runner.Messages().size() > 1 ? runner.Messages()[1].Text : "");
    }
    EXPECT_EQ(recusas, (std::vector<std::string>{
                           "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                           "Adiantamentos e Conversão por suas respectivas Telas!",
                           "Atenção! Não é permitido excluir um título já aprovado!",
                           "Atenção! Não é permitido excluir um título já vistado!",
                           "Atenção! Não é permitido excluir um título reprovado!", ""}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR BETWEEN 5106 AND 5110"),
              "4");
}

std::vector<std::string> Textos(const report::Document& d) {
    std::vector<std::string> t;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) t.push_back(texto->text);
    return t;
}
bool Contem(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
}

// The cheque request lists the selected payables (interest since the due
// date, never negative; the discount by its kind) and marks them only once
// the request was printed.
TEST_F(RegistroTitulos, TheChequeRequestMarksTheSelectedPayablesOnlyAfterItPrinted) {
    Titulo(5111, ", DESCONTO, MORA_DIARIA", ", 10, 2");  // 10 %, overdue 5 days from 15/11
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('15/11/2026', 'DD/MM/YYYY')"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 5111");
    Titulo(5112, ", DESCONTO, MORA_DIARIA", ", 7, 3");   // $ 7, due in ten days
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET TIPO_DESCONTO = 'V' WHERE SEQUENCIAL_TITULO_PAGAR = 5112");
    Titulo(5113);
    korva::TF_Titulo_Pagar* f = Form(1);
    f->CheckBox1->Checked = true;
    f->CheckBox3->Checked = true;
    f->B_PesquisaClick(f->B_Pesquisa);
    ASSERT_EQ(f->DBGrid1->RowCount(), 3);
    // Nothing selected: refused, nothing marked.
    EXPECT_THROW(f->b_solicitacaoClick(f->b_solicitacao), rtl::EAbort);
    for (int i = 0; i < f->DBGrid1->RowCount(); ++i) {
        const int chave = f->DBGrid1->RowValue(i, "SEQUENCIAL_TITULO_PAGAR").AsInteger();
        f->DBGrid1->SelectRow(i, chave != 5113);
    }
    // A failed print marks nothing.
    runner.AnswerPrint(true, 2);
    f->OnPrint = [](const report::Document&, const report::PrintOptions&) {
        throw rtl::Exception("impressora indisponível");
    };
    EXPECT_THROW(f->b_solicitacaoClick(f->b_solicitacao), rtl::Exception);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1"), "0");
    std::vector<std::string> impresso;
    f->OnPrint = [&](const report::Document& d, const report::PrintOptions&) { impresso = Textos(d); };
    f->b_solicitacaoClick(f->b_solicitacao);
    EXPECT_EQ(Valor("SELECT WM_CONCAT(SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1"),
              "5111,5112");
    EXPECT_TRUE(Contem(impresso, "10,00")) << "5111's mora 5 x 2 and 10 % of 100";
    EXPECT_TRUE(Contem(impresso, "7,00"));
    EXPECT_TRUE(Contem(impresso, "0,00")) << "5112 is not overdue";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "0");
}

}  // namespace
}  // namespace registro_teste
