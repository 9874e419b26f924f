// The payment instructions of a payable as its rows are posted: what a new
// row proposes, the instructed total against the net amount, the PIX key
// and QR-code forms of Bradesco and Itaú, the payee's document, the slips'
// checks, and the part of the payable no instruction covers.
#include "frame/U_Funcoes.h"
#include "banking/U_Banco.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/rtl/clock.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using korva::F_Titulo_Pagar_Detalhe;
using Detalhe = korva::TF_Titulo_Pagar_Detalhe;

class Instrucoes : public RegistroTitulos {
protected:
    // Payable 5811 of 1000 (supplier 310) in edit, its net amount 1000.
    void SetUp() override {
        RegistroTitulos::SetUp();
        Titulo(5811);
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 1000, CODIGO_FORNECEDOR = 310 WHERE SEQUENCIAL_TITULO_PAGAR = 5811");
    }
    db::Query& Titulo1000() {
        Form(5811);
        db::Query& t = *F_Titulo_Pagar_Detalhe->MainTable;
        t.Edit();
        t.FieldByName("VALOR_LIQUIDO").SetAsFloat(1000);
        return t;
    }
    db::Query& Linhas() {
        db::Query& m = *F_Titulo_Pagar_Detalhe->Q_Titulo_Modalidade;
        m.Close();
        m.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(5811);
        m.Open();
        return m;
    }
    // A stored instruction of `valor` at `banco` by `forma`, plus the columns in `extra` ("COL = value, ...").
    void Linha(int id, double valor, int banco = 1, const std::string& forma = "01", const std::string& extra = {}) {
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR,"
                " VALOR, MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE) VALUES (" +
                std::to_string(id) + ", 5811, " + std::to_string(valor) + ", '" + forma + "', " + std::to_string(banco) +
                ")");
        if (!extra.empty())
            Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET " + extra +
                    " WHERE ID_TITULO_PAGAR_MODALIDADE = " + std::to_string(id));
    }
    // A new row of the bank and modality with the fields set, posted; the refusal's message or "".
    std::string Posta(db::Query& m, int banco, const std::string& forma,
                      std::initializer_list<std::pair<const char*, rtl::Variant>> campos, double valor = 10) {
        const size_t antes = runner.Messages().size();
        if (m.State() == db::dsBrowse) m.Append();
        m.FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(banco);
        m.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(forma);
        m.FieldByName("VALOR").SetAsFloat(valor);
        for (const auto& [campo, v] : campos) m.FieldByName(campo).SetValue(v);
        const bool gravou = Grava(m);
        if (!gravou && m.State() != db::dsBrowse) m.Cancel();
        return runner.Messages().size() > antes ? runner.Messages().back().Text : std::string();
    }
};

// From the payable's detail the clerk adds an instruction and, in the
// modality editor, "Cadastrar Bancos" opens the bank list of the store over
// the editor; leaving the list returns to the editor, the list released.
TEST_F(Instrucoes, CadastrarBancosOpensTheBankListFromTheModalityEditor) {
    std::vector<std::string> codigos;
    bool editorAindaAberto = false;
    std::string dica;
    NoDetalhe(5811, [&](korva::TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        if (t.State() == db::dsBrowse) t.Edit();
        t.FieldByName("VALOR_LIQUIDO").SetAsFloat(1000);
        Linhas();
        ui::Application->UserAct(d.PageControl1, [&] { d.PageControl1->SelectPage(d.TabSheet4); });
        ASSERT_TRUE(d.b_adiciona_modalidade->Enabled());
        ASSERT_NE(d.MainTable->State(), db::dsBrowse);
        runner.OnForm("TF_Titulo_Pagar_Detalhe_Modalidade", [&](ui::Form& f) {
            auto& m = static_cast<korva::TF_Titulo_Pagar_Detalhe_Modalidade&>(f);
            dica = m.SpeedButton7->Hint();
            runner.OnForm("TF_Banco", [&](ui::Form& lista) {
                auto& l = static_cast<korva::TF_Banco&>(lista);
                for (int i = 0; i < l.DBGrid1->RowCount(); ++i) codigos.push_back(l.DBGrid1->CellText(i, 0));
                ui::Application->UserClick(l.B_Sair);
            });
            ui::Application->UserClick(m.SpeedButton7);
            editorAindaAberto = f.Visible();
            runner.Answer("Dados alterados", ui::mrNo);
            f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(d.b_adiciona_modalidade);
    });
    EXPECT_EQ(dica, "Cadastrar Bancos");
    EXPECT_EQ(codigos, (std::vector<std::string>{"1", "33", "41", "104", "237", "341", "756"}));
    EXPECT_TRUE(editorAindaAberto);
    EXPECT_EQ(korva::F_Banco, nullptr);
    const std::vector<std::string>& vistos = runner.FormsShown();
    EXPECT_EQ(std::vector<std::string>(vistos.begin(), vistos.end()),
              (std::vector<std::string>{"TF_Titulo_Pagar_Detalhe", "TF_Titulo_Pagar_Detalhe_Modalidade", "TF_Banco"}));
}

TEST_F(Instrucoes, ANewRowProposesWhatTheLiveInstructionsDoNotCover) {
    Titulo1000();
    db::Query& m = Linhas();
    const double atualizado = F_Titulo_Pagar_Detalhe->MainTable->FieldByName("VALOR_ATUALIZADO").AsFloat();
    ASSERT_DOUBLE_EQ(atualizado, 1000);
    m.Append();
    EXPECT_DOUBLE_EQ(m.FieldByName("VALOR").AsFloat(), 1000);
    EXPECT_EQ(m.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "01");
    EXPECT_EQ(m.FieldByName("DESCRICAO_MODALIDADE").AsString(), "Crédito Conta Corrente");
    EXPECT_EQ(m.FieldByName("TIPO_CONTA").AsString(), "1");  // supplier 310's account type
    EXPECT_EQ(m.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 5811);
    m.Cancel();

    Linha(581101, 400);
    Linha(581102, 150);
    Linha(581103, 100);
    Executa("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, ID_TITULO_PAGAR_MODALIDADE,"
            " SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (581101, 581102, 5811, 'R')");
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR,"
            " ID_TITULO_PAGAR_MODALIDADE) VALUES (581101, 5811, 100, 581103)");
    Linhas();
    // The rejected 150 and the settled 100 no longer count, and the 100 paid
    // is no longer in the updated value: 900 - 400.
    ASSERT_DOUBLE_EQ(F_Titulo_Pagar_Detalhe->MainTable->FieldByName("VALOR_ATUALIZADO").AsFloat(), 900);
    m.Append();
    EXPECT_DOUBLE_EQ(m.FieldByName("VALOR").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(m.FieldByName("VALOR_TOTAL_LANCADO").AsFloat(), 0);  // a new row carries no totals
    m.Cancel();
    ASSERT_TRUE(m.Locate("ID_TITULO_PAGAR_MODALIDADE", rtl::Variant(581101)));
    EXPECT_DOUBLE_EQ(m.FieldByName("VALOR_TOTAL_LANCADO").AsFloat(), 650);
    EXPECT_DOUBLE_EQ(m.FieldByName("VALOR_TOTAL_REJEITADO").AsFloat(), 150);
    EXPECT_EQ(m.FieldByName("CODIGO_BANCO_FORNECEDOR").AsString(), "1");  // from supplier 310's record
    EXPECT_EQ(m.FieldByName("CONTA_CORRENTE_FORNECEDOR").AsString(), "0045678");
}

TEST_F(Instrucoes, TheInstructedTotalMayNotPassTheNetAmount) {
    db::Query& t = Titulo1000();
    Linha(581101, 100);
    db::Query& m = Linhas();
    // The net amount as the charges make it (opening the rows recomputes it).
    t.FieldByName("VALOR_LIQUIDO").SetAsFloat(110);
    for (auto [valor, mensagem] : {std::pair{120.0, "O valor a pagar não pode ser maior que o valor do título!"},
                                   {-10.0, "O campo \"Valor\" da modalidade de pagamento não pode ser negativo!"},
                                   {110.0, ""}}) {
        SCOPED_TRACE(valor);
        ASSERT_TRUE(m.Locate("ID_TITULO_PAGAR_MODALIDADE", rtl::Variant(581101)));
        m.Edit();
        EXPECT_EQ(Posta(m, 1, "01", {}, valor), mensagem);
    }
    // A second row of 10 would pass 110.
    EXPECT_EQ(Posta(m, 1, "01", {}, 10), "");  // the cached change of the first row is not stored yet
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = 110 WHERE ID_TITULO_PAGAR_MODALIDADE = 581101");
    Linhas();
    t.FieldByName("VALOR_LIQUIDO").SetAsFloat(110);
    EXPECT_EQ(Posta(m, 1, "01", {}, 10), "O valor a pagar não pode ser maior que o valor do título!");
}

TEST_F(Instrucoes, PixByKeyAtBradescoAndItau) {
    Titulo1000();
    db::Query& m = Linhas();
    const std::string tamanho = "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.";
    struct Caso {
        int banco;
        const char* tipo;
        const char* chave;
        const char* conta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {237, "03", "11144477735", "1", ""},
        {237, "03", "111.444.777-35", "1", ""},
        {237, "03", "45987321000106", "1", ""},
        {237, "03", "1114447773", "1", tamanho.c_str()},
        {237, "03", "111444777350", "1", tamanho.c_str()},
        {237, "02", "financeiro.alfa.com", "1", "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."},
        {237, "01", "", "1", "O tipo de chave está marcado, necessário informar a chave pix."},
        {237, "04", "1f2e3d4c-5b6a-7980-a1b2-c3d4e5f60718", "", 
         "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\n"
         "Favor Verificar!"},
        {341, "04", "1f2e3d4c-5b6a-7980-a1b2-c3d4e5f60718", "", ""},
        {341, "03", "1114447773", "", tamanho.c_str()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " " + c.tipo + " " + c.chave);
        EXPECT_EQ(Posta(m, c.banco, "45",
                        {{"TIPO_CHAVE", rtl::Variant(std::string(c.tipo))},
                         {"CHAVE_PIX", *c.chave ? rtl::Variant(std::string(c.chave)) : rtl::Null()},
                         {"TIPO_CONTA", *c.conta ? rtl::Variant(std::string(c.conta)) : rtl::Null()},
                         {"FINALIDADE_DOC", rtl::Variant(std::string("20"))}}),
                  c.mensagem);
    }
    // The account type is written with two digits.
    m.Last();
    EXPECT_EQ(m.FieldByName("CHAVE_PIX").AsString(), "1f2e3d4c-5b6a-7980-a1b2-c3d4e5f60718");
    m.First();
    EXPECT_EQ(m.FieldByName("TIPO_CONTA").AsString(), "01");
}

TEST_F(Instrucoes, PixByQrCodeNeedsTheCodeAndTheServiceType) {
    Titulo1000();
    db::Query& m = Linhas();
    EXPECT_EQ(Posta(m, 237, "47", {{"FINALIDADE_DOC", rtl::Variant(std::string("20"))}}),
              "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\n"
              "Favor Verificar!");
    EXPECT_EQ(Posta(m, 341, "47", {{"PIX_QRCODE", rtl::Variant(std::string("00020126580014br.gov.bcb.pix"))}}),
              "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!");
    EXPECT_EQ(Posta(m, 341, "47",
                    {{"PIX_QRCODE", rtl::Variant(std::string("00020126580014br.gov.bcb.pix"))},
                     {"FINALIDADE_DOC", rtl::Variant(std::string("20"))}}),
              "");
}

// With the check switched on, the payee's CPF or CNPJ must carry its check
// digits, except on the bank's tax forms.
TEST_F(Instrucoes, ThePayeesDocumentByItsCheckDigits) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET VALIDAR_CNPJ_CPF = 1");
    Titulo1000();
    db::Query& m = Linhas();
    struct Caso {
        const char* forma;
        const char* pessoa;
        const char* documento;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"01", "F", "111.444.777-35", ""},
        {"01", "F", "111.444.777-36", "CPF do Favorecido inválido !"},
        {"01", "F", "111.111.111-11", "CPF do Favorecido inválido !"},
        {"16", "F", "111.444.777-36", ""},
        {"01", "J", "11.222.333/0001-81", ""},
        {"01", "J", "11.222.333/0001-82", "CNPJ do Favorecido inválido !"},
        {"01", "J", "111.444.777-35", "CNPJ do Favorecido inválido !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + c.documento);
        EXPECT_EQ(Posta(m, 1, c.forma,
                        {{"RAZAO_SOCIAL_FAVORECIDO", rtl::Variant(std::string("FAVORECIDO"))},
                         {"TIPO_PESSOA_FAVORECIDO", rtl::Variant(std::string(c.pessoa))},
                         {"CNPJ_CPF_FAVORECIDO", rtl::Variant(std::string(c.documento))}}),
                  c.mensagem);
    }
    // Switched off, nothing is checked.
    Executa("UPDATE KORVA.CONFIG_KORVA SET VALIDAR_CNPJ_CPF = 0");
    EXPECT_EQ(Posta(m, 1, "01",
                    {{"TIPO_PESSOA_FAVORECIDO", rtl::Variant(std::string("F"))},
                     {"CNPJ_CPF_FAVORECIDO", rtl::Variant(std::string("111.444.777-36"))}}),
              "");
}

TEST_F(Instrucoes, SlipsAndBarCodes) {
    Titulo1000();
    db::Query& m = Linhas();
    const rtl::Variant codigo(std::string("23793381286000000000000000000000000000000000"));
    // Santander keeps a bar code only on its slip and bill forms.
    EXPECT_EQ(Posta(m, 33, "01", {{"CODIGO_BARRA_BOLETO", codigo}}), "");
    EXPECT_TRUE(m.FieldByName("CODIGO_BARRA_BOLETO").IsNull());
    EXPECT_EQ(Posta(m, 33, "31", {{"CODIGO_BARRA_BOLETO", codigo}}), "");
    EXPECT_FALSE(m.FieldByName("CODIGO_BARRA_BOLETO").IsNull());
    // Sicoob's bill payment wants the code and both dates, and takes the bank.
    const rtl::Variant dia = rtl::Variant::FromDateTime(Hoje() + 5);
    EXPECT_EQ(Posta(m, 756, "11", {}), "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.");
    EXPECT_EQ(Posta(m, 756, "11", {{"CODIGO_BARRA_BOLETO", codigo}}),
              "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.");
    EXPECT_EQ(Posta(m, 756, "11", {{"CODIGO_BARRA_BOLETO", codigo}, {"DATA_VENCIMENTO_BOLETO", dia}}),
              "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.");
    EXPECT_EQ(Posta(m, 756, "11",
                    {{"CODIGO_BARRA_BOLETO", codigo}, {"DATA_VENCIMENTO_BOLETO", dia}, {"DATA_PAGAMENTO_BOLETO", dia},
                     {"ID_PARAMETRO_PAGAMENTO_INSS", rtl::Variant(1)}}),
              "");
    EXPECT_EQ(m.FieldByName("CODIGO_BANCO").AsInteger(), 756);
    EXPECT_TRUE(m.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
    // Bradesco on CNAB 240 checks its slips too.
    ASSERT_NE(korva::F_Titulo_Pagar_Detalhe_Modalidade, nullptr);
    korva::F_Titulo_Pagar_Detalhe_Modalidade->leiaute_pagfor = "CNAB 240";
    EXPECT_EQ(Posta(m, 237, "11", {}), "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.");
    korva::F_Titulo_Pagar_Detalhe_Modalidade->leiaute_pagfor = "CNAB 500";
    EXPECT_EQ(Posta(m, 237, "11", {}), "");
}

// The slip's amount must be one of the payable's: its value, its open or its updated amount.
TEST_F(Instrucoes, TheSlipsAmountIsOneOfThePayables) {
    db::Query& t = Titulo1000();
    t.FieldByName("VALOR_ABERTO").SetAsFloat(950);
    db::Query& m = Linhas();
    const std::string diferente =
        "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!";
    for (auto [documento, mensagem] : {std::pair{950.0, ""}, {1000.0, ""}, {975.0, diferente.c_str()}}) {
        SCOPED_TRACE(documento);
        EXPECT_EQ(Posta(m, 1, "31",
                        {{"VALOR_DOCUMENTO", rtl::Variant(documento)}, {"CODIGO_BANCO_FORNECEDOR", rtl::Variant(1)}}),
                  mensagem);
    }
    // A Santander payee's slip is not compared.
    EXPECT_EQ(Posta(m, 1, "31", {{"VALOR_DOCUMENTO", rtl::Variant(975.0)}, {"CODIGO_BANCO_FORNECEDOR", rtl::Variant(33)}}),
              "");
}

TEST_F(Instrucoes, TheBanksOwnRulesOfAccountsAndForms) {
    Titulo1000();
    db::Query& m = Linhas();
    // A Bradesco account paid by another bank's transfer takes its check digits.
    EXPECT_EQ(Posta(m, 1, "31",
                    {{"CODIGO_BANCO_FORNECEDOR", rtl::Variant(237)},
                     {"CODIGO_AGENCIA_FORNECEDOR", rtl::Variant(std::string("1234"))},
                     {"CONTA_CORRENTE_FORNECEDOR", rtl::Variant(std::string("0098712"))}}),
              "");
    EXPECT_EQ(m.FieldByName("DIGITO_AGENCIA_FORNECEDOR").AsString(), korva::DigitoModulo11Pesos27("1234"));
    EXPECT_EQ(m.FieldByName("DIGITO_CONTA_FORNECEDOR").AsString(), korva::DigitoModulo11Pesos27("0098712"));
    EXPECT_EQ(Posta(m, 1, "31",
                    {{"CODIGO_BANCO_FORNECEDOR", rtl::Variant(237)},
                     {"CONTA_CORRENTE_FORNECEDOR", rtl::Variant(std::string("98712-3"))}}),
              "Atenção! A Conta Corrente informada(98712-3) possui caracteres especiais. Verifique o cadastro de "
              "Entidades!");
    EXPECT_EQ(Posta(m, 399, "01", {{"CODIGO_BANCO_FORNECEDOR", rtl::Variant(1)}}),
              "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
    EXPECT_EQ(Posta(m, 399, "03", {{"CODIGO_BANCO_FORNECEDOR", rtl::Variant(399)}}),
              "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
    EXPECT_EQ(Posta(m, 409, "02", {{"CODIGO_BANCO_FORNECEDOR", rtl::Variant(1)}}),
              "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
    m.Append();
    m.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
    EXPECT_FALSE(Grava(m));
    EXPECT_EQ(runner.Messages().back().Text, "É necessário informar o Banco! ");
    m.Cancel();
}

// Opening the rows of a payable being changed recomputes what no
// instruction covers; it is stored with the user's save, and a settled
// payable keeps its own.
TEST_F(Instrucoes, ThePortfolioAmountFollowsTheInstructions) {
    Linha(581101, 300);
    Linha(581102, 200);
    Executa("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, ID_TITULO_PAGAR_MODALIDADE,"
            " SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (581101, 581102, 5811, 'R')");
    rtl::TestClock relogio;
    relogio.SetNow(Hoje() + rtl::EncodeTime(9, 0, 0, 0));
    rtl::ScopedClock fixo{relogio};
    db::Query& t = Titulo1000();
    Linhas();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_CARTEIRA").AsFloat(), 700);
    EXPECT_EQ(Valor("SELECT NVL(VALOR_CARTEIRA, -1) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5811"), "-1");
    EXPECT_TRUE(F_Titulo_Pagar_Detalhe->b_adiciona_modalidade->Enabled());
    EXPECT_FALSE(F_Titulo_Pagar_Detalhe->edtFavorecido->Enabled());
    // Fully instructed: nothing left to add.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = 1000 WHERE ID_TITULO_PAGAR_MODALIDADE = 581101");
    Linhas();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_CARTEIRA").AsFloat(), 0);
    EXPECT_FALSE(F_Titulo_Pagar_Detalhe->b_adiciona_modalidade->Enabled());
    // Without rows the whole net amount is the portfolio's, and the payee may be chosen.
    Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE");
    Linhas();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_CARTEIRA").AsFloat(), 1000);
    EXPECT_TRUE(F_Titulo_Pagar_Detalhe->edtFavorecido->Enabled());
    // A settled payable's amount stays as it is.
    t.FieldByName("VALOR_CARTEIRA").SetAsFloat(12);
    t.FieldByName("DATA_BAIXA").SetValue(rtl::Variant::FromDateTime(Hoje()));
    Linhas();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_CARTEIRA").AsFloat(), 12);
}

// On the screen: leaving a payable that the user did not change asks
// nothing and keeps the stored amount; his save stores the recomputed one.
TEST_F(Instrucoes, TheScreensSaveStoresThePortfolioAmountAndALookStoresNothing) {
    Linha(581101, 300);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = 1000 WHERE SEQUENCIAL_TITULO_PAGAR = 5811");
    const std::string carteira = "SELECT VALOR_CARTEIRA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5811";
    for (bool grava : {false, true}) {
        SCOPED_TRACE(grava);
        korva::TF_Titulo_Pagar* f = Form(5811);
        runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
            auto& d = static_cast<Detalhe&>(form);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_CARTEIRA").AsFloat(), 700);
            if (grava) {
                d.MainTable->FieldByName("OBSERVACAO").SetAsString("Instruído em parte");
                ui::Application->UserClick(d.B_Grava);
            }
            ui::Application->UserClick(d.B_Sair);
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        f->B_AlteraClick(f->B_Altera);
        EXPECT_EQ(Valor(carteira), grava ? "700" : "1000");
        EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts().front();
        f->Free();
        korva::F_Titulo_Pagar = nullptr;
    }
}

}  // namespace
}  // namespace registro_teste
