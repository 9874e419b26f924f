// The compact layouts (Varnicel, Quintarol) called through their exports
// with the register as owner: the page against the field map, the item
// limit, the customer and carrier taken from the register's row, the
// foreign customer, the observation lines, the set-up dialog once per
// component and the printed mark.
#include <gtest/gtest.h>

#include "numeracao_apoio.h"
#include "platform/rtl/exception.h"
#include "platform/ui/component.h"
#include "registro_nota_entrada.h"

namespace korva_teste {
namespace {

using report::comp12;
using report::comp17;
using report::comp20;
using report::expandido;
using report::TFontes;

struct Compacto {
    const char* exportacao;
    const char* prefixo;  // fixture names
    int colunas, linhas;
    report::TTamanhoLPP lpp;
    report::TFonteTamanho fonte;
    int primeiraLinhaItem, limite, colunaObservacao;
    int linhaTransportadora, colunaTransportadora;  // carrier name
    int linhaIE, colunaIE, linhaCEP, colunaCEP, linhaUF, colunaUF;
};

const Compacto kCompactos[] = {
    {"ex_imprime_nota_entrada_varnicel", "varnicel", 83, 72, report::Seis, report::S10cpp, 25, 11, 8, 52, 2, 18, 53,
     16, 62, 18, 49},
    {"ex_imprime_nota_entrada_quintarol", "quintarol", 175, 96, report::Oito, report::S20cpp, 32, 20, 2, 67, 2, 20,
     115, 17, 130, 20, 103},
};

void PrintTo(const Compacto& c, std::ostream* os) { *os << c.prefixo; }

class Compactas : public ImpressaoTeste, public ::testing::WithParamInterface<Compacto> {
protected:
    void SetUp() override {
        ImpressaoTeste::SetUp();
        registro = ui::Create<TF_Nota_Entrada_Novo>(nullptr);
    }
    void TearDown() override { registro->Free(); }

    // Prints the invoice through the export with the register standing on it.
    void Imprime(double sequencial) {
        registro->Abre(sequencial);
        Exportacao(GetParam().exportacao)(registro, &rd, sequencial);
    }

    TF_Nota_Entrada_Novo* registro = nullptr;
};

TEST_P(Compactas, PrintsThePageOfTheFieldMapAndMarksTheInvoice) {
    const Compacto& c = GetParam();
    NovaNota({});
    Imprime(30001);

    EXPECT_EQ(rd.TamanhoQteColunas, c.colunas);
    EXPECT_EQ(rd.TamanhoQteLinhas, c.linhas);
    EXPECT_EQ(rd.TamanhoQteLPP, c.lpp);
    EXPECT_EQ(rd.FonteTamanhoPadrao, c.fonte);
    EXPECT_TRUE(rd.UsaGerenciadorImpr);
    EXPECT_TRUE(rd.OpcoesPreview.Preview);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(visualizacoes, 1);
    EXPECT_EQ(impressoes, 0);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    ComparaPagina(0, std::string(c.prefixo) + "_30001.txt");
    EXPECT_EQ(Valor("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001"), "I");

    // Printing again is allowed; the set-up dialog is not offered again.
    Imprime(30001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(visualizacoes, 2);
}

// The fonts of the Varnicel form: the number expanded, the names and
// addresses condensed to 17 cpi, the operation code to 20 and the items to 12.
TEST_P(Compactas, WritesEachFieldInTheFontOfItsForm) {
    const Compacto& c = GetParam();
    NovaNota({});
    Imprime(30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    const bool varnicel = c.colunas == 83;
    struct Campo {
        int linha, coluna;
        const char* texto;
        TFontes fontes;
    };
    const std::vector<Campo> campos =
        varnicel ? std::vector<Campo>{{6, 61, "XX", {}},
                                      {6, 70, "004521", {expandido}},
                                      {11, 2, "COMPRA PARA COMERCIALIZACAO DE MERCADORI", {comp17}},
                                      {11, 28, "1102", {comp20}},
                                      {14, 2, "COOPERATIVA VALE DO RIO", {comp17}},
                                      {14, 53, "98.765.432/0001-10", {}},
                                      {14, 73, "10/11/2026", {}},
                                      {16, 2, "AV GETULIO VARGAS 1500", {comp17}},
                                      {16, 73, "12/11/2026 14:35:00", {}},
                                      {18, 38, "4933112000", {comp17}},
                                      {25, 2, " 1001", {comp12}},
                                      {25, 46, "     10,00", {comp12}},
                                      {25, 57, "  85,00", {comp12}},
                                      {25, 65, "    850,00", {comp12}},
                                      {25, 76, "12", {comp12}},
                                      {26, 36, "2521", {comp12}},
                                      {27, 8, "SEMENTE MILHO AG 8088 SAFRA ", {comp12}},
                                      {47, 3, "934,50", {}},
                                      {47, 20, "107,92", {}},
                                      {47, 70, "  1.234,50", {}},
                                      {49, 36, "0,00", {}},
                                      {49, 50, "42,50", {}},
                                      {52, 50, "2", {}},
                                      {52, 65, "45.678.901/0001-23", {}},
                                      {56, 6, "11,5", {}},
                                      {56, 56, "  1.520,50", {}},
                                      {69, 71, "004521", {expandido}}}
                 : std::vector<Campo>{{4, 125, "XX", {}},
                                      {4, 155, "004521", {}},
                                      {11, 62, "1102", {}},
                                      {15, 2, "COOPERATIVA VALE DO RIO", {}},
                                      {17, 90, "CENTRO", {}},
                                      {32, 1, " 1001", {}},
                                      {32, 100, "     10,00", {}},
                                      {33, 98, "TON", {}},
                                      {60, 145, "  1.234,50", {}},
                                      {63, 110, "42,50", {}},
                                      {67, 89, "2", {}},
                                      {72, 150, "  1.500,00", {}},
                                      {90, 151, "004521", {}}};
    for (const Campo& f : campos) {
        EXPECT_EQ(TextoEm(0, f.linha, f.coluna), f.texto) << f.linha << "," << f.coluna;
        EXPECT_EQ(FontesEm(0, f.linha, f.coluna), f.fontes) << f.linha << "," << f.coluna;
    }
    // Zero values leave their columns blank; Quintarol prints no "0,00" box.
    EXPECT_EQ(TextoEm(0, c.primeiraLinhaItem + 1, varnicel ? 46 : 100), "");
    EXPECT_EQ(TextoEm(0, c.primeiraLinhaItem + 1, varnicel ? 76 : 160), "");
    if (!varnicel) {
        EXPECT_EQ(TextoEm(0, 63, 36), "");
    }
}

TEST_P(Compactas, PrintsUpToTheItemLimitAndStopsBeyondIt) {
    const Compacto& c = GetParam();
    Nota cheia;
    cheia.itens = c.limite;
    cheia.itensFixos = false;
    cheia.observacoes = "Linha um\r\nLinha dois";
    NovaNota(cheia);
    Imprime(30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, c.primeiraLinhaItem + c.limite - 1, c.colunas == 83 ? 8 : 11), "MATERIAL " +
              std::string(c.limite == 11 ? "011" : "020"));
    EXPECT_EQ(TextoEm(0, c.primeiraLinhaItem + c.limite, c.colunaObservacao), "Linha um");
    EXPECT_EQ(TextoEm(0, c.primeiraLinhaItem + c.limite + 1, c.colunaObservacao), "Linha dois");
    EXPECT_TRUE(runner->Messages().empty());

    Nota demais = cheia;
    demais.sequencial = 30002;
    demais.itens = c.limite + 1;
    NovaNota(demais);
    // The message, then the silent abort, which the caller shows no box for.
    runner->Answer("mais itens", ui::mrOk);
    EXPECT_THROW(Imprime(30002), rtl::EAbort);
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Text, "A nota possui mais itens que o permitido!");
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
    EXPECT_EQ(visualizacoes, 1);
    EXPECT_FALSE(rd.Aberto());
    EXPECT_EQ(Valor("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30002"), "");
}

TEST_P(Compactas, TakesTheCarrierFromTheRegisterWhenTheInvoiceHasNone) {
    const Compacto& c = GetParam();
    Nota semTransportadora;
    semTransportadora.transportadora = rtl::Null();
    NovaNota(semTransportadora);

    // Neither the invoice nor the register names a carrier: nothing at all.
    Imprime(30001);
    EXPECT_EQ(visualizacoes, 0);
    EXPECT_EQ(setups, 0);
    EXPECT_FALSE(rd.Aberto());
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_EQ(Valor("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001"), "");

    // The carrier chosen in the register's row is printed.
    registro->Abre(30001);
    registro->Escolhe(rtl::Variant(401), rtl::Variant(72));
    Exportacao(c.exportacao)(registro, &rd, 30001);
    EXPECT_EQ(visualizacoes, 1);
    EXPECT_EQ(TextoEm(0, c.linhaTransportadora, c.colunaTransportadora), "JOSE CARRETOS");
}

TEST_P(Compactas, PrintsTheRegistersCustomerWithoutRegistrationsAbroad) {
    const Compacto& c = GetParam();
    NovaNota({});
    registro->Abre(30001);
    registro->Escolhe(rtl::Variant(402), rtl::Variant(71));
    Exportacao(c.exportacao)(registro, &rd, 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, c.colunas == 83 ? 14 : 15, 2), "JUAN PEREZ");
    EXPECT_EQ(TextoEm(0, c.colunas == 83 ? 14 : 15, c.colunas == 83 ? 53 : 110), "123.456.789-09");
    EXPECT_EQ(TextoEm(0, c.linhaIE, c.colunaIE), "");
    EXPECT_EQ(TextoEm(0, c.linhaCEP, c.colunaCEP), "");
    EXPECT_EQ(TextoEm(0, c.linhaUF, c.colunaUF), "");
}

// A host may call the export with an owner of its own: the invoice's own
// customer and carrier are printed.
TEST_P(Compactas, PrintsTheInvoicesOwnCustomerForAnOwnerThatIsNoRegister) {
    const Compacto& c = GetParam();
    NovaNota({});
    ui::Component dono(nullptr);
    Exportacao(c.exportacao)(&dono, &rd, 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, c.linhaTransportadora, c.colunaTransportadora), "TRANSPORTES RAPIDO SUL");
    EXPECT_EQ(TextoEm(0, c.colunas == 83 ? 14 : 15, 2), "COOPERATIVA VALE DO RIO");
    // The host's own print command passes no owner at all.
    Exportacao(c.exportacao)(nullptr, &rd, 30001);
    EXPECT_EQ(visualizacoes, 2);
}

INSTANTIATE_TEST_SUITE_P(Formularios, Compactas, ::testing::ValuesIn(kCompactos),
                         [](const auto& info) { return std::string(info.param.prefixo); });

}  // namespace
}  // namespace korva_teste
