// The slip object model: defaults, the bank code, copies and the lookup of
// the bank's rule class with its messages.
#include <gtest/gtest.h>

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/datetime.h"

using namespace gbCobranca;

namespace {

std::string MensagemTitulo(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message;
    }
    return "(nenhum erro)";
}

// A rule class that publishes none of its operations, to reach the
// "operation missing" messages.
class TgbRegraVazia : public TgbRegraBanco {
public:
    bool Publica(std::string_view) const override { return false; }
    std::string GetNomeBanco() override { return "VAZIO"; }
    std::string CalcularDigitoNossoNumero(const TgbTitulo&) override { return "X"; }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo&) override { return ""; }
    void FormatarBoleto(const TgbTitulo&, std::string&, std::string&, std::string&, std::string&,
                        std::string&) override {}
    bool GerarRemessa(TgbCobranca&, TLinhas&) override { return false; }
    bool LerRetorno(TgbCobranca&, const TLinhas&) override { return false; }
};

}  // namespace

TEST(Titulo, Defaults) {
    TgbTitulo t;
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.ValorDocumento.scaled, 0);
    EXPECT_TRUE(t.Instrucoes.empty());
}

TEST(Banco, CodeIsNormalisedToThreeDigits) {
    struct Caso {
        const char* escrito;
        const char* guardado;
    } casos[] = {{"1", "001"}, {"01", "001"}, {"001", "001"}, {"0", ""}, {"", ""},
                 {"000", ""},  {"12345", "345"}, {"0237", "237"}};
    for (const auto& c : casos) {
        TgbBanco b;
        b.SetCodigo("999");
        b.SetCodigo(c.escrito);
        EXPECT_EQ(b.Codigo(), c.guardado) << c.escrito;
    }
    TgbBanco b;
    EXPECT_EQ(b.Digito(), "");
    for (auto [codigo, digito] : {std::pair{"237", "2"}, {"001", "9"}, {"104", "0"}, {"341", "7"}}) {
        b.SetCodigo(codigo);
        EXPECT_EQ(b.Digito(), digito) << codigo;
    }
    b.SetCodigo("341");
    EXPECT_EQ(b.Nome(), "Banco Itaú S.A.");
    b.SetCodigo("212");
    EXPECT_EQ(b.Nome(), " Banco Original S/A");
}

TEST(Banco, EveryListedBankIsRegistered) {
    std::vector<std::string> esperados = {"001", "004", "021", "033", "094", "104", "133", "208", "212",
                                          "224", "237", "246", "274", "275", "329", "336", "341", "347",
                                          "356", "399", "409", "422", "453", "457", "479", "594", "604",
                                          "637", "643", "653", "707", "745", "748", "756"};
    auto registrados = CodigosBancosRegistrados();
    for (const auto& c : esperados)
        EXPECT_NE(std::find(registrados.begin(), registrados.end(), c), registrados.end()) << c;
}

TEST(Titulo, MissingRuleClassOrOperationMessages) {
    TgbTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("999");
    EXPECT_EQ(MensagemTitulo([&] { t.DigitoNossoNumero(); }), "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(MensagemTitulo([&] { t.CodigoBarra(); }), "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(MensagemTitulo([&] { t.Cedente.ContaBancaria.Banco.Nome(); }), "O banco 999 não está disponível");

    // An empty code looks up "000".
    t.Cedente.ContaBancaria.Banco.SetCodigo("");
    EXPECT_EQ(MensagemTitulo([&] { t.CodigoBarra(); }), "Os boletos para o banco 000 não estão disponíveis");

    // Accounts of bank 229 are named 237 while looked up under 229.
    t.Cedente.ContaBancaria.Banco.SetCodigo("229");
    EXPECT_EQ(MensagemTitulo([&] { t.DigitoNossoNumero(); }), "Os boletos para o banco 237 não estão disponíveis");

    RegistrarClasseBanco("TgbBanco998", []() -> std::unique_ptr<TgbRegraBanco> {
        return std::make_unique<TgbRegraVazia>();
    });
    t.Cedente.ContaBancaria.Banco.SetCodigo("998");
    EXPECT_EQ(MensagemTitulo([&] { t.DigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 998 não está disponível");
    EXPECT_EQ(MensagemTitulo([&] { t.CodigoBarra(); }),
              "A geração de código de barras para títulos do banco 998 não está disponível");
    EXPECT_EQ(MensagemTitulo([&] { t.Cedente.ContaBancaria.Banco.Nome(); }),
              "O nome do banco 998 não está disponível");
}

TEST(Titulo, AssignCopiesWhatItShouldAndKeepsTheRest) {
    TgbTitulo a;
    a.NossoNumero = "123";
    a.SeuNumero = "S1";
    a.DataVencimento = rtl::EncodeDate(2025, 3, 10);
    a.ValorDocumento.scaled = 1505000;
    a.Instrucoes = {"linha 1", "linha 2"};
    a.Cedente.Nome = "Cedente";
    a.Cedente.CodigoCedente = "777";
    a.Cedente.IdentificacaoEmpresa = "ID-A";
    a.Cedente.CodigoEmpresaBanco = "EMP-A";
    a.Cedente.Endereco.Estado = "SPX";  // a state keeps two characters
    a.Cedente.ContaBancaria.Banco.SetCodigo("1");
    a.Cedente.ContaBancaria.CIP = "CIP-A";
    a.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    a.Sacado.Nome = "Sacado";
    a.SacadoAvalista.Nome = "Avalista";
    a.ChaveASBACE = "A";
    a.DataJuliana = "J-A";
    a.TipoImpressaoBoleto = 5;
    a.CobrancaRegistrada = 0;

    TgbTitulo b;
    b.ChaveASBACE = "B";
    b.DataJuliana = "J-B";
    b.TipoImpressaoBoleto = 7;
    b.Cedente.IdentificacaoEmpresa = "ID-B";
    b.Cedente.ContaBancaria.CIP = "CIP-B";
    b.Assign(a);

    EXPECT_EQ(b.NossoNumero, "123");
    EXPECT_EQ(b.SeuNumero, "S1");
    EXPECT_EQ(b.DataVencimento, a.DataVencimento);
    EXPECT_EQ(b.ValorDocumento.scaled, 1505000);
    EXPECT_EQ(b.Instrucoes, a.Instrucoes);
    EXPECT_EQ(b.Cedente.Nome, "Cedente");
    EXPECT_EQ(b.Cedente.CodigoCedente, "777");
    EXPECT_EQ(b.Cedente.Endereco.Estado.str(), "SP");
    EXPECT_EQ(b.Cedente.ContaBancaria.Banco.Codigo(), "001");
    EXPECT_EQ(b.Sacado.Nome, "Sacado");
    EXPECT_EQ(b.SacadoAvalista.Nome, "Avalista");
    EXPECT_EQ(b.CobrancaRegistrada, 0);
    // Kept from the target.
    EXPECT_EQ(b.ChaveASBACE, "B");
    EXPECT_EQ(b.DataJuliana, "J-B");
    EXPECT_EQ(b.TipoImpressaoBoleto, 7);
    EXPECT_EQ(b.Cedente.IdentificacaoEmpresa, "ID-B");
    EXPECT_EQ(b.Cedente.CodigoEmpresaBanco, "");
    EXPECT_EQ(b.Cedente.ContaBancaria.CIP, "CIP-B");
    EXPECT_EQ(b.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
}

TEST(TituloList, AddCopiesAndOwns) {
    TgbTituloList lista;
    TgbTitulo t;
    t.NossoNumero = "1";
    EXPECT_EQ(lista.Add(t), 0);
    EXPECT_EQ(lista.Add(t), 1);
    t.NossoNumero = "2";
    EXPECT_NE(&lista[0], &lista[1]);
    EXPECT_EQ(lista[0].NossoNumero, "1");
    EXPECT_EQ(lista[1].NossoNumero, "1");
    EXPECT_THROW(lista.Items(2), rtl::Exception);
    EXPECT_THROW(lista.Items(-1), rtl::Exception);

    auto proprio = std::make_unique<TgbTitulo>();
    TgbTitulo* p = proprio.get();
    lista.Insert(0, std::move(proprio));
    EXPECT_EQ(lista.IndexOf(p), 0);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(true, 1), 1);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(true, 3), -1);
    EXPECT_EQ(lista.Remove(p), 0);
    EXPECT_EQ(lista.IndexOf(p), -1);
    EXPECT_EQ(lista.Count(), 2);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

TEST(Titulo, IsAComponentFreedByItsOwner) {
    auto* dono = new ui::Component(nullptr);
    auto* t = new TgbTitulo(dono);
    auto* cob = new TgbCobranca(dono);
    EXPECT_EQ(t->Owner(), dono);
    EXPECT_EQ(cob->Owner(), dono);
    EXPECT_EQ(dono->ComponentCount(), 2);
    EXPECT_STREQ(t->ClassName(), "TgbTitulo");
    dono->Free();  // frees the slip and the collection with it
}
