// The bank-slip issuing screen as the e-document screens use it, on the
// demo's invoice 7501 (key 75001) and its titles 75011 and 75012: the slip
// title query in its two variants, the stored slips written out, opened and
// merged, the nosso-número range warning, the observation templates, the
// ActiveX path and the duplicate.
#include <filesystem>

#include "banking/U_MensagemNossoNumero.h"
#include "emissao_apoio.h"
#include "frame/forms/U_Preview.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/report/render.h"

using namespace korva;
using namespace emissaoteste;

namespace {

// Deleter for Tela: the screen is released through the caller that created it.
struct Libera {
    void operator()(TF_eDocImpressaoBoleto* f) const { teste::ChamadorBoletoEdoc::Libera(f); }
};
using Tela = std::unique_ptr<TF_eDocImpressaoBoleto, Libera>;

// The query of the variant on the listed titles (key 10), as the run loads it.
void AbreTitulos(TF_eDocImpressaoBoleto& f, bool avulsa, const std::vector<double>& titulos) {
    // Starts from an empty list, as the list is shared and would still hold the titles of the call
    // before.
    LimpaClausulaIn(10);
    for (double t : titulos) InsereClausulaIn(10, rtl::Variant(t));
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    q.Close();
    // The text is set afresh on each call, so neither the criteria nor the ORDER BY below pile up
    // when a test opens the query several times.
    q.SQL.SetText(avulsa ? f.sql_boleto_avulso : f.sql_boleto_laser);
    AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
    AlternaTrechosSQL(q, {"CRITERIO-00"}, true);
    // Added after the criteria are chosen, at the very end of the text, and before the parameters
    // are set.
    q.SQL.SetText(q.SQL.Text() + " ORDER BY t.sequencial_titulo_receber ");
    q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(0));
    q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::EncodeDate(2026, 3, 14)));
    q.Open();
}

std::string Coluna(TF_eDocImpressaoBoleto& f, const char* coluna) {
    // A column that is missing and one that is null both come back as an empty text, so a check
    // against a value also proves that the column exists in the variant.
    db::Field* c = f.Q_Impressao_Boleto_Laser->FindField(coluna);
    return c && !c->IsNull() ? c->AsString() : "";
}

// Only the start matters to the screen, which writes nothing for contents that do not begin as a
// PDF.
const std::string kPdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

}  // namespace

// ---------------------------------------------------------------- the slip title query

TEST_F(Emissao, SlipQueryColumnsInBothVariants) {
    Tela f(chamador.Cria(1));
    EXPECT_NE(f->sql_boleto_laser, f->sql_boleto_avulso);
    const struct {
        const char* vencimento;
        const char* juliano;
        // The short day code is the day of the year in three digits and the last digit of the
        // year: 1 March 2025 is day 31 + 28 + 1 = 60, hence 0605, and 31 December of the leap year
        // 2024 is day 366, hence 3664. The other column is day, month and year in two digits each.
        const char* hsbc;
    } datas[] = {{"2025-03-01", "0605", "010325"}, {"2024-12-31", "3664", "311224"}};
    for (const auto& d : datas) {
        Executa(std::string("UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('") + d.vencimento +
                "', 'YYYY-MM-DD') WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
        for (bool avulsa : {false, true}) {
            AbreTitulos(*f, avulsa, {75011});
            ASSERT_FALSE(f->Q_Impressao_Boleto_Laser->IsEmpty()) << d.vencimento << " avulsa " << avulsa;
            EXPECT_EQ(Coluna(*f, "VENCIMENTO_JULIANO"), d.juliano) << d.vencimento;
            EXPECT_EQ(Coluna(*f, "DATA_VENCIMENTO_HSBC"), d.hsbc) << d.vencimento;
            // Three zeros stand in while the account has no CIP of its own.
            EXPECT_EQ(Coluna(*f, "CIP"), "000");
            EXPECT_EQ(Coluna(*f, "NOTA_SAIDA"), "7501");
            EXPECT_EQ(Coluna(*f, "CODIGO_CEDENTE_FORMATADO"), "31285574");
            // Five calendar days after the due date, across a year's end too: 31/12/2024 gives
            // 05/01/2025.
            EXPECT_EQ(Coluna(*f, "DATA_PROTESTO"), rtl::FormatDateTime("dd/mm/yyyy",
                                                                        rtl::ISO8601ToDate(d.vencimento) + 5));
        }
    }
    // A stored CIP is the account's.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET CIP = '123' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    // The query has to be opened again, because the open one still shows the account as it was.
    AbreTitulos(*f, false, {75011});
    EXPECT_EQ(Coluna(*f, "CIP"), "123");
}

TEST_F(Emissao, SlipQueryVariantDifferences) {
    Tela f(chamador.Cria(1));
    // The second instalment of the invoice; the laser variant gives bank 756 "001".
    const struct {
        int banco;
        bool avulsa;
        const char* parcela;
    } casos[] = {{1, false, "002"}, {1, true, "002"}, {756, false, "001"}, {756, true, "002"}};
    for (const auto& c : casos) {
        // Changes only title 75012; the checks further down use 75011, which stays at bank 1, the
        // bank the instruction row is inserted for.
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = " + std::to_string(c.banco) +
                " WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        AbreTitulos(*f, c.avulsa, {75012});
        ASSERT_FALSE(f->Q_Impressao_Boleto_Laser->IsEmpty()) << c.banco << " " << c.avulsa;
        EXPECT_EQ(Coluna(*f, "PARCELA"), c.parcela) << c.banco << " avulsa " << c.avulsa;
    }
    // The abatement of the instructions: the laser variant leaves out what the bank is not sent.
    Executa("INSERT INTO KORVA_FIN.INSTRUCAO_BANCO (CODIGO_BANCO, CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (1, 75, 1)");
    AbreTitulos(*f, false, {75011});
    // Both variants see the same inserted row with NAO_ENVIAR = 1: the laser one leaves the amount
    // out and gives 0, the other still counts it and gives 150.
    EXPECT_EQ(rtl::StrToFloat(Coluna(*f, "DESCONTO_ABATIMENTO")), 0);
    AbreTitulos(*f, true, {75011});
    EXPECT_EQ(rtl::StrToFloat(Coluna(*f, "DESCONTO_ABATIMENTO")), 150);
    // The client CNPJ without punctuation in laser only.
    Executa("UPDATE KORVA_FIN.CLIENTE SET CGC = '98.765.432/0001-10' WHERE CODIGO_CLIENTE = 401");
    AbreTitulos(*f, false, {75011});
    // The 18 stored characters lose two dots, a slash and a hyphen, which leaves 14 digits.
    EXPECT_EQ(Coluna(*f, "CNPJ_CLIENTE"), "98765432000110");
    AbreTitulos(*f, true, {75011});
    EXPECT_EQ(Coluna(*f, "CNPJ_CLIENTE"), "98.765.432/0001-10");
}

// ---------------------------------------------------------------- stored slips

TEST_F(Emissao, CarregarBoletoWritesTheNewerSlip) {
    // Title 75011 already has a slip in the demo. This one has the higher key and the later date,
    // and its contents end in "novo", so the bytes show which of the two was written.
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
            " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) VALUES (75032, 75011, 'Tit_novo.pdf', '" + kPdf +
            "novo', SYSDATE)");
    Tela f(chamador.Cria(0));
    const std::string arquivo = f->carregarBoleto(75011);
    EXPECT_EQ(arquivo, rtl::SafeJoin(rtl::TempFolder(), "Tit_novo.pdf"));
    EXPECT_EQ(rtl::ReadFileBytes(arquivo), kPdf + "novo");

    // An empty name: "Tit" + key + the digits of the moment + ".pdf".
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER_BOLETO SET NOME_ARQUIVO = '  ' WHERE ID_TITULO_RECEBER_BOLETO = 75032");
    // The parts are Tit, 75011, 14032026 and 103000, from the fixture's clock at 10:30:00 on 14
    // March 2026. A name of blanks counts as empty.
    EXPECT_EQ(rtl::ExtractFileName(f->carregarBoleto(75011)), "Tit7501114032026103000.pdf");

    // No stored slip: nothing written, nothing handed over.
    EXPECT_EQ(f->carregarBoleto(75012), "");
    // Checked before the title that has a slip, since the list of handed-over files has to be
    // empty at this point.
    EXPECT_FALSE(chamador.VisualizaBoletoTitulo(75012));
    EXPECT_TRUE(entregues.empty());
    EXPECT_TRUE(chamador.VisualizaBoletoTitulo(75011));
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].substr(0, 5), "open ");
}

TEST_F(Emissao, StoredNamesStayInTheTemporaryFolderAndOnlyPdfsAreWritten) {
    Tela f(chamador.Cria(0));
    const struct {
        const char* nome;
        const char* conteudo;
        // A stored name is cut to its last part, whether the folders are divided by slashes or
        // backslashes, so it cannot lead out of the temporary folder. A .PDF in capitals is
        // accepted as it stands, and another ending gets .pdf added, so boleto.exe becomes
        // boleto.exe.pdf. The contents decide whether anything is written, whatever the name says.
        const char* esperado;  // "" : nothing written
    } casos[] = {{"../../outro/boleto", "%PDF-1.4 a", "boleto.pdf"},
                 {"C:\\Temp\\Tit123.PDF", "%PDF-1.4 b", "Tit123.PDF"},
                 {"boleto.exe", "%PDF-1.4 c", "boleto.exe.pdf"},
                 {"nao_pdf.pdf", "#!/bin/sh\necho", ""},
                 {"vazio.pdf", " ", ""}};
    int id = 75040;
    for (const auto& c : casos) {
        // Leaves the title with one stored slip, so an earlier case's file cannot be picked
        // instead.
        Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) VALUES (" + std::to_string(id++) + ", 75012, '" +
                c.nome + "', '" + c.conteudo + "', SYSDATE)");
        const std::string arquivo = f->carregarBoleto(75012);
        // Tests the first character: an empty expected name marks a case that must write nothing.
        if (*c.esperado) {
            EXPECT_EQ(arquivo, rtl::SafeJoin(rtl::TempFolder(), c.esperado)) << c.nome;
            EXPECT_EQ(rtl::ReadFileBytes(arquivo), c.conteudo);
        } else {
            EXPECT_EQ(arquivo, "") << c.nome;
            EXPECT_FALSE(rtl::FileExists(rtl::SafeJoin(rtl::TempFolder(), c.nome)));
            // Printing has to refuse the same contents as loading, and the empty list after the
            // loop shows that nothing was handed over on either way.
            EXPECT_FALSE(f->ImprimeBoletoGerado(75012, true));
        }
    }
    EXPECT_TRUE(entregues.empty());
}

TEST_F(Emissao, MergedSlipsOpenInViewModeAndPrintOtherwise) {
    // Copies the demo's slip to the second title, so that both titles of the invoice have one to
    // merge.
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
            " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) SELECT 75033, 75012, 'Tit2.pdf', BOLETO_IMPRESSO, SYSDATE"
            " FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75031");
    const std::string merge = rtl::SafeJoin(rtl::TempFolder(), "Merge.pdf");
    const struct {
        const char* modo;
        const char* verbo;
    } casos[] = {{"V", "open"}, {"I", "print"}, {nullptr, "print"}};
    // The order matters: the last case deletes the employee's row, after which an UPDATE of the
    // mode would change nothing. Without a row the slips are printed, as with mode I.
    for (const auto& c : casos) {
        if (c.modo)
            Executa(std::string("UPDATE KORVA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = '") + c.modo +
                    "' WHERE USERNAME = 'DEMO'");
        else
            Executa("DELETE FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'DEMO'");
        // The list grows through the whole test, so it is emptied to count this case's file alone.
        entregues.clear();
        // Takes the invoice key 75001; the titles are found from it.
        EXPECT_TRUE(chamador.ImprimeBoletosDasNotas({75001}));
        ASSERT_EQ(entregues.size(), 1u);
        EXPECT_EQ(entregues[0], std::string(c.verbo) + " " + merge);
    }
    EXPECT_EQ(rtl::ReadFileBytes(merge).substr(0, 5), "%PDF-");
    // Nothing stored: the merge of nothing fails and nothing is handed over.
    Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO");
    entregues.clear();
    EXPECT_FALSE(chamador.ImprimeBoletosDasNotas({75001}));
    EXPECT_TRUE(entregues.empty());
}

// ---------------------------------------------------------------- the range warning

TEST_F(Emissao, NossoNumeroRangeWarning) {
    const std::string fim =
        "\rNosso-Número:  Atual  -> %A Limite -> 1000\rEntre em contato com o Banco BANCO DO BRASIL S.A., para obter uma nova faixa.";
    // Puts the current number into the common ending, so a case gives only its opening sentence
    // and that number.
    auto texto = [&](const std::string& inicio, const std::string& atual) {
        return inicio + SubstituiTexto(fim, "%A", atual);
    };
    // The number judged is the next one, ultimo + 1, against the limit of 1000. From 999 it is
    // 1000: the range is reported as over, but the answer is still false. From 1000 it is 1001,
    // past the limit, and the answer turns true. From 990 with resta 10, nine numbers remain,
    // which warns only when flag is 1; from 980 there are 19 left and nothing is shown.
    const struct {
        const char* tipo;
        int ultimo;
        int resta;
        int flag;
        bool resposta;
        std::string mensagem;  // "" : no message
    } casos[] = {
        {"B", 999, 0, 0, false, texto("A faixa de nosso-número acabou!", "1000")},
        {"B", 1000, 0, 0, true, texto("A faixa de nosso-número acabou!", "1001")},
        {"B", 990, 10, 1, false, texto("A faixa de nosso-número atual está acabando!!", "991")},
        {"B", 990, 10, 0, false, ""},
        {"B", 980, 10, 1, false, ""},
        {"C", 999, 0, 0, false, texto("A faixa de nosso-número da conta corrente 45120-3(BB MOVIMENTO) acabou!", "1000")},
        {"C", 995, 10, 1, false,
         texto("A faixa de nosso-número atual da conta corrente 45120-3(BB MOVIMENTO) está acabando!!", "996")},
    };
    for (const auto& c : casos) {
        const std::string n = std::to_string(c.ultimo);
        // The counter that is not being tested is set to 1, far from the limit, so reading the
        // wrong one would change the message.
        Executa(std::string("UPDATE KORVA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = '") + c.tipo + "', NUMERO_BOLETO = " +
                (*c.tipo == 'B' ? n : "1") + " WHERE CODIGO_BANCO = 1");
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = " + std::string(*c.tipo == 'C' ? n : "1") +
                ", NOSSO_NUMERO_FIM = 1000, QUANTIDADE_RESTA_MSG = " + std::to_string(c.resta) +
                ", FLAG_MENSAGEM = " + std::to_string(c.flag) + " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        std::string mostrada;
        rtl::Variant conta;
        // An unexpected form fails the headless run loudly.
        if (!c.mensagem.empty())
            runner.OnForm("TF_MensagemNossoNumero", [&](ui::Form& form) {
                // The cast to a reference throws if another kind of form appears under this name.
                auto& m = dynamic_cast<TF_MensagemNossoNumero&>(form);
                mostrada = m.lblMensagem->Caption();
                conta = m.SeqNumeroConta;
                // Closes the form; the function under test waits for it and only then returns its
                // answer.
                m.B_Sair->Click();
            });
        // Forgets the forms of the case before, so the count below belongs to this case only.
        runner.ClearRecord();
        EXPECT_EQ(VerificarFaixaNossoNumero(rtl::Variant(1), rtl::Variant(701)), c.resposta) << c.tipo << " " << n;
        EXPECT_EQ(mostrada, c.mensagem) << c.tipo << " " << n;
        EXPECT_EQ(runner.FormsShown().size(), c.mensagem.empty() ? 0u : 1u) << c.tipo << " " << n;
        if (!c.mensagem.empty()) {
            EXPECT_EQ(conta.AsInteger(), 701);
        }
        // A script left over would mean that an expected form never appeared, and it could answer
        // a form in a later case.
        EXPECT_EQ(runner.PendingScripts(), 0);
    }
    // An account without range end: no message.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    // The last case showed a form, which would spoil the check for none below.
    runner.ClearRecord();
    EXPECT_FALSE(VerificarFaixaNossoNumero(rtl::Variant(1), rtl::Variant(701)));
    EXPECT_TRUE(runner.FormsShown().empty());
}

TEST_F(Emissao, PendingSlipsAlertAnswers) {
    // Pairs each button's component name with the modal result the caller should get back.
    for (const auto& [botao, resposta] : {std::pair{"btnSim", ui::mrYes}, std::pair{"btnNao", ui::mrNo},
                                          std::pair{"btnCancela", ui::mrCancel}}) {
        // The name is copied into the closure under its own name b, as C++17 does not let a lambda
        // capture a structured binding directly.
        runner.OnForm("TF_eDoc_MensagemBoleto", [b = std::string(botao)](ui::Form& form) {
            dynamic_cast<ui::Button*>(form.FindComponent(b))->Click();
        });
        // The answer has to be registered before this call, which shows the form and returns only
        // once it is closed.
        EXPECT_EQ(teste::ChamadorBoletoEdoc::PerguntaBoletosPendentes(), resposta) << botao;
    }
}
