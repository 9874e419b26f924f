// The coded fields of the payable detail as a clerk leaves them: companies
// the user may not use, the local billing company of his parameters, the
// supplier's standing, the species he is granted, the currency and its
// rate of the day, the payee with its account and document mask, the
// contract of another supplier, the due dates and the payable's number.
#include "tests/payables/registro_apoio.h"

#include "frame/forms/U_PesquisaGlobal5.h"

namespace registro_teste {
namespace {

using Detalhe = korva::TF_Titulo_Pagar_Detalhe;

class Campos : public RegistroTitulos {
protected:
    // The change command on payable 5801 (supplier 301, other expenses).
    void Abre(const std::function<void(Detalhe&)>& sessao) { NoDetalhe(5801, sessao); }
    // The clerk types into the edit and tries to leave it for `proximo`;
    // false when the exit kept him there.
    bool Digita(ui::Edit* e, const std::string& texto, ui::Control* proximo) {
        EXPECT_TRUE(ui::Application->UserFocus(e)) << e->Name();
        e->SelectAll();
        ui::Application->UserKey(ui::VK_DELETE);
        if (!texto.empty()) ui::Application->UserType(e, texto);
        ui::Application->UserFocus(proximo);
        return !e->Focused();
    }
    std::string Ultima() { return runner.Messages().empty() ? std::string() : runner.Messages().back().Text; }
    static std::string Campo(Detalhe& d, const char* nome) { return d.MainTable->FieldByName(nome).AsString(); }
    void SetUp() override {
        RegistroTitulos::SetUp();
        Titulo(5801);
    }
};

TEST_F(Campos, ACompanyTheUserMayNotUseIsRefusedWhereverItIsTyped) {
    Abre([&](Detalhe& d) {
        for (ui::DBEdit* e : {d.DBEdit20, d.DBEdit13}) {
            SCOPED_TRACE(e->Name());
            EXPECT_FALSE(Digita(e, "3", d.DBEdit1));
            EXPECT_EQ(Ultima(), "Empresa não permitida!");
            EXPECT_TRUE(Digita(e, "2", d.DBEdit1));
        }
        EXPECT_EQ(Campo(d, "RAZAO_SOCIAL_EMPRESA"), Valor("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"));
        EXPECT_EQ(Campo(d, "RAZAO_SOCIAL_LOCAL"), Campo(d, "RAZAO_SOCIAL_EMPRESA"));
    });
}

// Choosing the invoice origin takes the local billing company of the
// user's parameter when the payable has none, and the field locks either way.
TEST_F(Campos, TheUsersLocalBillingCompanyIsTakenAndLocked) {
    Executa("INSERT INTO KORVA_FIN.PARAMETRO_LOCAL_COBRANCA (CODIGO_EMPRESA, USUARIO, CODIGO_EMPRESA_LOCAL)"
            " VALUES (1, 'demo', 2)");
    for (auto [local, esperado] : {std::pair{0, "2"}, {1, "1"}}) {
        SCOPED_TRACE(local);
        Abre([&](Detalhe& d) {
            EXPECT_TRUE(d.B_Local->Enabled());  // another origin: free
            d.MainTable->FieldByName("CODIGO_EMPRESA_LOCAL").SetAsInteger(local);
            d.RG_Origem->ItemIndex = d.IndiceOrigem("M");
            d.RG_OrigemClick(d.RG_Origem);
            EXPECT_EQ(Campo(d, "ORIGEM"), "M");
            EXPECT_EQ(Campo(d, "CODIGO_EMPRESA_LOCAL"), esperado);
            EXPECT_FALSE(d.DBEdit13->Enabled());
            EXPECT_FALSE(d.B_Local->Enabled());
        });
    }
    // Without a parameter for the company the field stays free.
    Executa("DELETE FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA");
    Abre([&](Detalhe& d) {
        d.RG_Origem->ItemIndex = d.IndiceOrigem("M");
        d.RG_OrigemClick(d.RG_Origem);
        EXPECT_TRUE(d.B_Local->Enabled());
    });
}

TEST_F(Campos, ASupplierIsTakenByItsStanding) {
    struct Caso {
        const char* codigo;
        bool sai;
        const char* mensagem;  // "" none
        const char* nome;      // shown afterwards
    };
    const Caso casos[] = {
        {"5801", true, "", "COMERCIAL ALFA LTDA"},
        {"5802", true, "", ""},  // not active: only the name goes
        {"5803", false, "Não é possível realizar esta operação com um fornecedor bloqueado", "DISTRIBUIDORA GAMA LTDA"},
        {"5804", false,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         "SERVIÇOS DELTA LTDA"},
    };
    Abre([&](Detalhe& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.codigo);
            const size_t antes = runner.Messages().size();
            EXPECT_EQ(Digita(d.DBEdit2, c.codigo, d.DBEdit1), c.sai);
            if (*c.mensagem) {
                ASSERT_EQ(runner.Messages().size(), antes + 1);
                EXPECT_EQ(Ultima(), c.mensagem);
            } else {
                EXPECT_EQ(runner.Messages().size(), antes);
            }
            EXPECT_EQ(Campo(d, "RAZAO_SOCIAL_FORNECEDOR"), c.nome);
        }
        EXPECT_EQ(runner.Messages()[runner.Messages().size() - 2].Caption, "Fornecedor bloqueado");
    });
}

TEST_F(Campos, ASpeciesNotGrantedToTheUserIsClearedAndRefused) {
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (5801, 'NPM', 'NOTA PROMISSÓRIA')");
    Abre([&](Detalhe& d) {
        ASSERT_TRUE(d.DBEdit15->Enabled());
        for (const char* codigo : {"NPM", "XYZ"}) {
            SCOPED_TRACE(codigo);
            EXPECT_FALSE(Digita(d.DBEdit15, codigo, d.DBEdit1));
            EXPECT_EQ(Ultima(), "Espécie de título não permitida para o usuário! Por favor, verifique!");
            EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_ESPECIE").IsNull());
            EXPECT_TRUE(d.MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO").IsNull());
        }
        const std::string tit = Valor("SELECT CODIGO_ESPECIE FROM KORVA_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = 1");
        EXPECT_TRUE(Digita(d.DBEdit15, tit, d.DBEdit1));
        EXPECT_EQ(Campo(d, "DESCRICAO_ESPECIE_TITULO"),
                  Valor("SELECT DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = 1"));
    });
}

// An empty currency is said but does not hold the user; a currency other
// than the national and the first foreign one shows today's rate.
TEST_F(Campos, TheCurrencyAndItsRateOfTheDay) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 3");
    Abre([&](Detalhe& d) {
        EXPECT_FALSE(d.Label45->Visible());
        ASSERT_TRUE(d.DBEdit4->Enabled());
        ui::Application->UserFocus(d.DBEdit4);
        d.DBEdit4->SelectAll();
        ui::Application->UserKey(ui::VK_DELETE);
        ui::Application->UserFocus(d.DBEdit1);
        EXPECT_EQ(Ultima(), "Moeda Inválida");
        EXPECT_EQ(runner.Messages().back().Caption, "Aviso");
        EXPECT_TRUE(Digita(d.DBEdit4, "2", d.DBEdit1));
        EXPECT_EQ(Campo(d, "DESCRICAO_INDICE"), "DÓLAR AMERICANO");
        EXPECT_TRUE(d.Label45->Visible());
        EXPECT_EQ(Campo(d, "COTACAO_DIA"),
                  Valor("SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' ||"
                        " TO_CHAR(KORVA_FIN.VALOR_INDICE(2, TRUNC(SYSDATE)), 'FM9990D000') FROM DUAL"));
        EXPECT_NE(Campo(d, "COTACAO_DIA").find(" - 5"), std::string::npos) << Campo(d, "COTACAO_DIA");
        EXPECT_TRUE(Digita(d.DBEdit4, "1", d.DBEdit1));
        EXPECT_FALSE(d.Label45->Visible());
    });
}

// The payees of accounts on the supplier's entity: the account and the
// document's mask by person type; one without an account is refused.
TEST_F(Campos, APayeeBringsItsAccountAndTheMaskOfItsDocument) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 310 WHERE SEQUENCIAL_TITULO_PAGAR = 5801");
    Abre([&](Detalhe& d) {
        d.PageControl1->ActivePage = d.tbFavorecido;
        ASSERT_TRUE(d.edtFavorecido->Enabled());
        EXPECT_TRUE(Digita(d.edtFavorecido, "5801", d.DBEdit1));
        EXPECT_EQ(Campo(d, "RAZAO_FAVORECIDO"), "COMERCIAL ALFA LTDA");
        EXPECT_EQ(Campo(d, "BANCO_FAV"), "237-BANCO BRADESCO S.A.");
        EXPECT_EQ(Campo(d, "CODIGO_AGENCIA_FAV"), "1234-5");
        EXPECT_EQ(Campo(d, "CONTA_CORRENTE_FAV"), "0098712-3");
        EXPECT_EQ(Campo(d, "CONTA_FAVORECIDO_CCE"), "0098712");
        EXPECT_EQ(d.lblCNPJ->Caption(), "CNPJ");
        EXPECT_EQ(d.MainTable->FieldByName("CGC_FAVORECIDO").EditMask, "99.999.999/9999-99;1;_");

        EXPECT_TRUE(Digita(d.edtFavorecido, "5805", d.DBEdit1));
        EXPECT_EQ(Campo(d, "CGC_FAVORECIDO"), "111.444.777-35");
        EXPECT_EQ(d.lblCNPJ->Caption(), "CPF");
        EXPECT_EQ(d.MainTable->FieldByName("CGC_FAVORECIDO").EditMask, "999.999.999-99;1;_");

        // A supplier with no account on the payable supplier's entity.
        EXPECT_FALSE(Digita(d.edtFavorecido, "5802", d.DBEdit1));
        EXPECT_EQ(Ultima(), "Favorecido inválido, ou não ativo no Sistema!");
        for (const char* campo : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                                  "CONTA_CORRENTE_FAV"})
            EXPECT_TRUE(d.MainTable->FieldByName(campo).IsNull()) << campo;
    });
}

TEST_F(Campos, ThePayeeSearchWantsTheSupplierFirst) {
    Abre([&](Detalhe& d) {
        d.MainTable->FieldByName("CODIGO_FORNECEDOR").Clear();
        bool aberta = false;
        runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            aberta = true;
            f.ModalResult.Set(ui::mrCancel);
        });
        d.PageControl1->ActivePage = d.tbFavorecido;
        ui::Application->UserClick(d.btnFavorecido);
        EXPECT_EQ(Ultima(), "Informe o Fornecedor!");
        EXPECT_FALSE(aberta);
    });
}

// The contract must be the payable supplier's, and only for contract payables.
TEST_F(Campos, AContractOfAnotherSupplierIsRefusedOnAContractPayable) {
    Abre([&](Detalhe& d) {
        d.MainTable->FieldByName("ID_CONTRATO").SetAsFloat(5801);  // supplier 310's
        d.DBEdit18Exit(d.DBEdit18);  // origin "D": any contract passes
        EXPECT_TRUE(runner.Messages().empty());
        d.MainTable->FieldByName("ORIGEM").SetAsString("T");
        d.RG_OrigemChange(d.RG_Origem);
        ASSERT_TRUE(d.DBEdit18->Visible());
        EXPECT_FALSE(Digita(d.DBEdit18, "5801", d.DBEdit1));
        EXPECT_EQ(Ultima(), "Este contrato não pertence a este fornecedor !");
        d.MainTable->FieldByName("CODIGO_FORNECEDOR").SetAsFloat(310);
        EXPECT_TRUE(Digita(d.DBEdit18, "5801", d.DBEdit1));
    });
}

TEST_F(Campos, TheDueDates) {
    Abre([&](Detalhe& d) {
        db::Query& t = *d.MainTable;
        // Leaving the original due date with no due date copies it; a due date set stays.
        t.FieldByName("DATA_VENCIMENTO").Clear();
        t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(rtl::Variant::FromDateTime(Hoje() + 10));
        d.DBDateEdit2Exit(d.DBDateEdit2);
        EXPECT_EQ(Campo(d, "DATA_VENCIMENTO"), Campo(d, "DATA_VENCIMENTO_ORIGINAL"));
        t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(rtl::Variant::FromDateTime(Hoje() + 20));
        d.DBDateEdit2Exit(d.DBDateEdit2);
        EXPECT_EQ(t.FieldByName("DATA_VENCIMENTO").AsFloat(), static_cast<double>(Hoje() + 10));
        // The due date may not be left empty.
        EXPECT_FALSE(Digita(d.DBDateEdit3, "", d.DBEdit1));
        EXPECT_EQ(Ultima(), "Atenção! Informe a data de vencimento! ");
        // A discount deadline after the due date goes.
        t.FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(Hoje() + 10));
        t.FieldByName("DATA_DESCONTO").SetValue(rtl::Variant::FromDateTime(Hoje() + 12));
        ui::Application->UserFocus(d.DBDateEdit3);
        ui::Application->UserFocus(d.DBEdit1);
        EXPECT_EQ(Ultima(),
                  "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");
        EXPECT_TRUE(t.FieldByName("DATA_DESCONTO").IsNull());
    });
}

TEST_F(Campos, ThePayablesNumberLosesSignsAndAccents) {
    const std::pair<const char*, const char*> casos[] = {
        {"Ação", "Açao"},          {"nº 10$", "n. 10."},     {"ÇçÑñ 12/3-A", "ÇçÑñ 12/3-A"},
        {"ÀÉÎÕÜ àéîõü", "AEIOU aeiou"}, {"a@b^c`d~eªf´g", "a.b.c.d.e.f.g"},
    };
    for (auto [digitado, limpo] : casos) EXPECT_EQ(Detalhe::LimpaNumeroTitulo(digitado), limpo) << digitado;
    Abre([&](Detalhe& d) {
        EXPECT_TRUE(Digita(d.DBEdit1, "NF nº 77$", d.DBEdit7));
        EXPECT_EQ(Campo(d, "NUMERO_TITULO"), "NF n. 77.");
    });
}

// A payable's value is money owed: a negative one typed and left is
// refused at "Grava" naming the field, the store keeping its value, and
// "Gerar Parcelas" makes no instalments of it.
TEST_F(Campos, ANegativeValueIsRefusedAtTheSaveAndMakesNoInstalments) {
    const std::string valor = "SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5801";
    const std::string titulos = "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR";
    const std::string antes = Valor(valor), quantos = Valor(titulos);
    bool gerador = false;
    runner.OnForm("TF_GerarParcelasContasPagar", [&](ui::Form& f) {
        gerador = true;
        f.ModalResult.Set(ui::mrCancel);
    });
    Abre([&](Detalhe& d) {
        EXPECT_TRUE(Digita(d.DBEdit7, "-4.200,00", d.DBEdit1));
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR").AsFloat(), -4200);
        ui::Application->UserClick(d.B_Grava);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(Ultima(), "O campo \"Valor\" do título não pode ser negativo! Informe o valor a pagar sem sinal.");
        EXPECT_TRUE(d.DBEdit7->Focused());
        runner.ClearRecord();
        ASSERT_TRUE(d.b_parcela->Enabled());
        ui::Application->UserClick(d.b_parcela);
        EXPECT_EQ(Ultima(), "O campo \"Valor\" do título não pode ser negativo! As parcelas não foram geradas.");
        // Mended, the value is stored.
        EXPECT_TRUE(Digita(d.DBEdit7, "4.200,00", d.DBEdit1));
        ui::Application->UserClick(d.B_Grava);
    });
    EXPECT_FALSE(gerador);
    EXPECT_EQ(Valor(titulos), quantos);
    EXPECT_NE(antes, "4200");
    EXPECT_EQ(Valor(valor), "4200");
}

}  // namespace
}  // namespace registro_teste
