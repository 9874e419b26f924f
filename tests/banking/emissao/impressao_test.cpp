// The slip's printed outputs on the demo invoice 7501: the observation
// templates, the ActiveX print path through a recorded "CobreBemX.
// ContaCorrente", and the built-in duplicate (its rows and its page).
#include <algorithm>

#include "emissao_apoio.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "platform/rtl/paths.h"

using namespace korva;
using namespace emissaoteste;

namespace {

struct LiberaImpressao {
    void operator()(TF_eDocImpressaoBoleto* f) const { teste::ChamadorBoletoEdoc::Libera(f); }
};
using TelaImpressao = std::unique_ptr<TF_eDocImpressaoBoleto, LiberaImpressao>;

void AbreNota(TF_eDocImpressaoBoleto& f) {
    LimpaClausulaIn(9);
    InsereClausulaIn(9, rtl::Variant(75001));
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    q.Close();
    q.SQL.SetText(f.sql_boleto_laser);
    AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
    AlternaTrechosSQL(q, {"CRITERIO-01"}, true);
    q.SQL.SetText(q.SQL.Text() + " ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(0));
    q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::EncodeDate(2026, 3, 14)));
    q.Open();
}

std::vector<std::string> ComPrefixo(const std::vector<std::string>& r, const std::string& prefixo) {
    std::vector<std::string> v;
    for (const auto& l : r)
        if (l.rfind(prefixo, 0) == 0) v.push_back(l);
    return v;
}

}  // namespace

// ---------------------------------------------------------------- observation templates

TEST_F(Emissao, ObservationTemplates) {
    TelaImpressao f(chamador.Cria(1));
    AbreNota(*f);
    db::Query& linha = *f->Q_Impressao_Boleto_Laser;
    ASSERT_EQ(linha.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), 75011);
    const struct {
        const char* texto;
        int gerar;
        int bloqueio;
        const char* esperado;
        int abatimento, protesto;
    } casos[] = {
        {"<valor abatimento>", 1, 0, " Conceder Abatimento de R$150,00 sobre o Valor do Título", 1, 0},
        {"<valor abatimento>", 1, 2, "", 1, 0},
        {"<valor abatimento>", 0, 2, "150,00", 1, 0},
        {"<dias protesto>", 0, 0, "5", 0, 1},
        {"<dias protesto>", 1, 0, "Sujeito a Protesto após 5 dias do Vencimento", 0, 1},
        {"NF <numero nota>/<numero pedido> cli <codigo cliente>", 0, 0, "NF 7501/ cli 401", 0, 0},
        {"<valor_multa> e <valor multa>; <multa>% <percentual multa>%", 0, 0, "30,00 e 30,00; 2,00% 2,00%", 0, 0},
        {"mora <valor mora diaria> (<percentual mora diaria>)", 0, 0, "mora 0,50 (0,03)", 0, 0},
        {"[<data desconto>]", 0, 0, "[]", 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(f->ComporObservacao(c.texto, linha, c.gerar, c.bloqueio), c.esperado) << c.texto;
        EXPECT_EQ(f->ObservacaoValorAbatimento, c.abatimento) << c.texto;
        EXPECT_EQ(f->ObservacaoDiasProtesto, c.protesto) << c.texto;
    }
    // A fine of 2,5 and the protest date of the due date plus 5 days.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = 125, DATA_VENCIMENTO = TO_DATE('2026-04-10', 'YYYY-MM-DD')"
            " WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    AbreNota(*f);
    EXPECT_EQ(f->ComporObservacao("<valor multa> até <data protesto>", linha, 0, 0), "2,50 até 15/04/2026");
    // No protest days: neither a date nor a sentence.
    Executa("UPDATE KORVA_FIN.CARTEIRA SET DIAS_PROTESTO = 0 WHERE CODIGO_CARTEIRA = 17");
    AbreNota(*f);
    EXPECT_EQ(f->ComporObservacao("<data protesto>|<dias protesto>", linha, 1, 0), "|");
}

// ---------------------------------------------------------------- the ActiveX path

TEST_F(Emissao, ActiveXCallsInOrder) {
    setenv("KORVA_COBREBEMX_SMTP_USUARIO", "boletos", 1);
    setenv("KORVA_COBREBEMX_SMTP_SENHA", "segredo-smtp", 1);
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Executa("UPDATE KORVA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = '/opt/cobrebemx/imagens' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '995' WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    std::vector<std::string> log;
    teste::ChamadorBoletoEdoc c(1, [&](const std::string& t, ui::TColor) { log.push_back(t); });
    auto registro = RegistraGravador();
    c.ImprimeBoletosActiveX({75001});
    unsetenv("KORVA_COBREBEMX_SMTP_USUARIO");
    unsetenv("KORVA_COBREBEMX_SMTP_SENHA");
    EXPECT_TRUE(log.empty()) << log[0];
    const auto& r = *registro;
    // Two titles, each configured, filled and printed.
    EXPECT_EQ(std::count(r.begin(), r.end(), "call ImprimeBoletosSemPreview"), 2);
    const std::vector<std::string> primeiros(r.begin(), r.begin() + 8);
    EXPECT_EQ(primeiros, (std::vector<std::string>{
                             "set CodigoAgencia=3402-7", "set NumeroContaCorrente=45120-3", "set CodigoCedente=31285574",
                             "set InicioNossoNumero=1", "set FimNossoNumero=4", "set ProximoNossoNumero=2",
                             "set PadroesBoleto.PadroesBoletoEmail.SMTP.Servidor=localhost",
                             "set PadroesBoleto.PadroesBoletoEmail.SMTP.Porta=25"}));
    auto posicao = [&](const std::string& l) { return std::find(r.begin(), r.end(), l) - r.begin(); };
    EXPECT_LT(posicao("set PadroesBoleto.PadroesBoletoEmail.SMTP.Senha=segredo-smtp"), posicao("call DocumentosCobranca.Clear"));
    EXPECT_LT(posicao("set PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo=/opt/cobrebemx/imagens/BannerCBX.gif"),
              posicao("call DocumentosCobranca.Clear"));
    EXPECT_LT(posicao("set PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto=CarnetReciboTopo"),
              posicao("call DocumentosCobranca.Add"));
    const auto documento = ComPrefixo(r, "set Documento.");
    const std::vector<std::string> esperado = {
        "set Documento.NumeroDocumento=7501-1",
        "set Documento.NomeSacado=COOPERATIVA VALE DO RIO",
        "set Documento.CNPJSacado=98765432000110",
        "set Documento.EnderecoSacado=AVENIDA GETULIO VARGAS 1500",
        "set Documento.BairroSacado=CENTRO",
        "set Documento.CidadeSacado=CHAPECO",
        "set Documento.EstadoSacado=SC",
        "set Documento.CepSacado=89800000",
        "set Documento.DataDocumento=14/03/2026",
        "set Documento.DataProcessamento=14/03/2026",
    };
    ASSERT_GE(documento.size(), esperado.size() + 1);
    EXPECT_EQ(std::vector<std::string>(documento.begin(), documento.begin() + esperado.size()), esperado);
    // The instructions composed from the account's observation, with the abatement sentence;
    // the abatement then stays off the discount of the next slip.
    EXPECT_NE(std::find(r.begin(), r.end(),
                        "set Documento.PadroesBoleto.InstrucoesCaixa=Ref. NF 7501, pedido . Conceder Abatimento de "
                        "R$150,00 sobre o Valor do Título Multa de R$ 30,00 após o vencimento. Sujeito a Protesto "
                        "após 5 dias do Vencimento"),
              r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "set Documento.ValorDesconto=150"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "set Documento.NossoNumero=994"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "set Documento.CalculaDacNossoNumero=True"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "set Documento.Email.Nome=COOPERATIVA VALE DO RIO"), r.end());
    // The nosso-número comes before the print.
    EXPECT_LT(posicao("set Documento.NossoNumero=994"), posicao("call ImprimeBoletosSemPreview"));
    // The secret reached only the component: no box, no log line.
    for (const auto& m : runner.Messages()) EXPECT_EQ(m.Text.find("segredo-smtp"), std::string::npos);
}

TEST_F(Emissao, ActiveXRefusals) {
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '0' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    std::vector<std::string> log;
    teste::ChamadorBoletoEdoc c(1, [&](const std::string& t, ui::TColor) { log.push_back(t); });

    // Not installed on this workstation: the run ends naming the component.
    c.ImprimeBoletosActiveX({75001});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"CobreBemX.ContaCorrente\""), std::string::npos) << log[0];
    EXPECT_EQ(log[0].rfind("Erro Geração de Boleto: ", 0), 0u);

    // No image folder in the financial parameters.
    auto registro = RegistraGravador();
    runner.ClearRecord();
    c.ImprimeBoletosActiveX({75001});
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0], "É necessário informar o caminho das imagens nos Parâmetros Financeiro! ");
    EXPECT_EQ(std::count(registro->begin(), registro->end(), "call ImprimeBoletosSemPreview"), 0);

    // Nosso-número "0": the box, and the slip is never printed.
    Executa("UPDATE KORVA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\CobreBemX' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_FIN.BANCO SET HTML_BOLETO_COBREBEMX = '<html>recibo</html>' WHERE CODIGO_BANCO = 1");
    registro->clear();
    runner.ClearRecord();
    c.ImprimeBoletosActiveX({75001});
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0], "Nosso Número em branco ou Inválido (0)");
    EXPECT_EQ(std::count(registro->begin(), registro->end(), "call ImprimeBoletosSemPreview"), 0);
    EXPECT_NE(std::find(registro->begin(), registro->end(),
                        "set PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo=C:\\CobreBemX\\BannerCBX.gif"),
              registro->end());
    EXPECT_NE(std::find(registro->begin(), registro->end(),
                        "set PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto=PadraoReciboPersonalizado"),
              registro->end());
    EXPECT_EQ(log.size(), 1u);
}

// ---------------------------------------------------------------- the duplicate

TEST_F(Emissao, DuplicateRowsAndPage) {
    // A third receivable of the order, linked by the order alone.
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO,"
            " DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (75013, 1, 401, '7501/3', TO_DATE('2026-03-12', 'YYYY-MM-DD'),"
            " TO_DATE('2026-06-10', 'YYYY-MM-DD'), 700)");
    Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
            " SEQUENCIAL_PEDIDO) VALUES (75023, 75013, 75101)");
    // Not the installation's own duplicate: nothing.
    EXPECT_FALSE(chamador.ImprimeDuplicatas({75001}));
    Executa("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = 'PADRAO'");

    int paginas = 0;
    std::string png;
    std::vector<std::pair<std::string, std::string>> valores;
    runner.OnForm("TF_Preview", [&](ui::Form& form) {
        auto& p = dynamic_cast<TF_Preview&>(form);
        auto* q = F_eDocImpressaoBoleto->Q_Duplicata;
        for (q->First(); !q->Eof(); q->Next())
            valores.emplace_back(q->FieldByName("NUMERO_DUPLICATA").AsString(),
                                 q->FieldByName("VALOR_DUPLICATA").AsString() + " " + q->FieldByName("VALOR_EXTENSO").AsString());
        const report::Document doc = p.Report()->Prepare();
        paginas = static_cast<int>(doc.Pages().size());
        png = rtl::SafeJoin(rtl::TempFolder(), "duplicata.png");
        if (const char* d = std::getenv("KORVA_SHOTS_DIR"); d && *d) png = std::string(d) + "/duplicata.png";
        report::SavePagePng(doc.Pages()[0], 96, png);
        form.ModalResult = ui::mrOk;
    });
    EXPECT_TRUE(chamador.ImprimeDuplicatas({75001}));
    EXPECT_EQ(paginas, 3);
    EXPECT_TRUE(std::filesystem::exists(png)) << png;
    std::cerr << "duplicate page: " << png << "\n";
    std::sort(valores.begin(), valores.end());
    ASSERT_EQ(valores.size(), 3u);
    EXPECT_EQ(valores[0].second, "1500 **mil e quinhentos reais**");
    // The order-linked instalment shows its own value, not the invoice's total.
    EXPECT_EQ(valores[2], (std::pair<std::string, std::string>{"7501/3", "700 **setecentos reais**"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8"), "0");
    // No invoice listed: nothing printed.
    EXPECT_FALSE(chamador.ImprimeDuplicatas({}));
}
