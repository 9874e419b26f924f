// The fields the bank tabs repeat, as a clerk uses them: the coded radio
// groups store their codes, the payee-bank exits (strict and lenient), the
// slip bank defaulting its bar-code type, the social-security payment
// code, the Citibank branch, the FGTS box and the Banrisul PIX channel.
#include <string>
#include <vector>

#include "titulo_apoio.h"

namespace pagarteste {
namespace {

using korva::TF_Titulo_Pagar_Detalhe_Modalidade;
using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

template <class T = ui::DBEdit>
T* Controle(TF& f, const std::string& nome) {
    auto* c = dynamic_cast<T*>(f.FindComponent(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

class Campos : public Editores {
protected:
    // The modality row on the Bradesco PAG-FOR tab (the older file layout).
    void NoPagFor(const std::function<void(TF&)>& script) {
        Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\\\bradesco' WHERE CODIGO_BANCO = 237");
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 237"
                " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(237);
            f.leiaute_pagfor = "CNAB 500";
            f.MostraTabBanco();
            script(f);
        });
    }

    // The demo's Banco do Brasil row moved to `banco` (a bank of electronic payments).
    void NoBanco(int banco, const std::function<void(TF&)>& script) {
        Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\\\remessa'"
                " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NULL");
        Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
                " SELECT 748, 'SICREDI', 'CNAB 240', 'c:\\\\sicredi' FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 748)");
        Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
                " SELECT 745, 'CITIBANK', 'CNAB 240', 'c:\\\\citi' FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 745)");
        Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237");
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) { script(f); });
    }
};

TEST_F(Campos, EveryCodedGroupStoresTheCodeOfItsItem) {
    struct Caso {
        const char* grupo;
        int item;
        const char* coluna;
        const char* codigo;
    };
    const Caso casos[] = {
        {"rgCamaraCompensacaoBB", 1, "CODIGO_COMPENSACAO", "018"},
        {"rgCamaraCompensacaoUnb", 2, "CODIGO_COMPENSACAO", "8"},
        {"rgCamaraCompensacaoSantander", 3, "CODIGO_COMPENSACAO", "888"},
        {"rgpSafraCamaraCompensacao", 2, "CODIGO_COMPENSACAO", "03"},
        {"rgTipoServicoBB", 9, "FINALIDADE_DOC", "22"},
        {"cxDBRadioGroup14", 0, "FINALIDADE_DOC", "14"},
        {"rgTipoServicoReal", 13, "FINALIDADE_DOC", "98"},
        {"rgTipoServicoUnb", 5, "FINALIDADE_DOC", "8"},
        {"cxDBRG_itau_pix", 1, "FINALIDADE_DOC", "15"},
        {"rgTipoServicoDupBradesco", 2, "FINALIDADE_DOC", "22"},
        {"cxDBRadioGroup25", 1, "FINALIDADE_DOC", "90"},
        {"cxDBRadioGroup16", 10, "FINALIDADE_DOC", "80"},
        {"ckb_sofisa_tipo_do_pagamento", 16, "FINALIDADE_DOC", "19"},
        {"cxDBRadioGroup32", 2, "INDICATIVO_FORMA_PAGAMENTO", "03"},
        {"rgSafraCodigoOcorrenciaTT", 5, "INDICATIVO_FORMA_PAGAMENTO", "06"},
        {"rgSafraTipoDocumento", 6, "TIPO_DOCUMENTO", "NP"},
        {"cxDBRadioGroup21", 1, "TIPO_CONTA", "PP"},
        {"cxDBRadioGroup5", 0, "TIPO_CONTRIBUINTE", "1"},
        {"RgSicrediTributoTipo", 0, "TIPO_CONTRIBUINTE", "2"},
        {"cxDBRadioGroup26", 7, "TIPO_CONTRIBUINTE", "9"},
        {"cxDBRadioGroup4", 0, "NUMERO_PARCELA_NOTIFICACAO", "1"},
        {"cxDBRadioGroup27", 0, "NUMERO_PARCELA_NOTIFICACAO", "0"},
    };
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        for (const Caso& c : casos) {
            auto* g = Controle<ui::DBRadioGroup>(f, c.grupo);
            if (!g) continue;
            g->ItemIndex = c.item;
            EXPECT_EQ(Campo(modalidade.get(), c.coluna), c.codigo) << c.grupo;
        }
    });
}

TEST_F(Campos, AStrictPayeeBankRefusesACodeOfNoBankAndAnEmptyOnePasses) {
    struct Caso {
        int banco;
        const char* edit;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{41, "edtBanrisulBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!"},
                          Caso{748, "Edt_CredioBancoFornecedorSicredi",
                               "Banco do fornecedor não localizado! Por favor, verifique."}}) {
        runner.Answer(c.mensagem, ui::mrOk);
        NoBanco(c.banco, [&](TF& f) {
            ui::DBEdit* e = Controle(f, c.edit);
            MostraSubAba(static_cast<ui::TabSheet*>(e->Parent()));
            Digita(e, "999");
            ui::Application->UserFocus(f.Favorecidos[0].valor->Parent() == e->Parent() ? f.DBEdit2 : f.DBEdit2);
            EXPECT_EQ(f.ActiveControl(), e) << c.edit;
            EXPECT_TRUE(modalidade->FieldByName("BANCO_CREDITO").IsNull());
            Digita(e, "");
            ui::Application->UserFocus(f.DBEdit2);
            EXPECT_EQ(f.ActiveControl(), f.DBEdit2) << c.edit;
            Digita(e, "33");
            ui::Application->UserFocus(f.DBEdit2);
            EXPECT_EQ(Campo(modalidade.get(), "BANCO_CREDITO"), "BANCO SANTANDER (BRASIL) S.A.");
        });
        ASSERT_FALSE(runner.Messages().empty());
        EXPECT_EQ(runner.Messages().front().Text, c.mensagem);
        runner.ClearRecord();
    }
}

TEST_F(Campos, BradescoCnab240AndBancoDoBrasilPayeeBanks) {
    runner.Answer("Banco não encontrado. Verifique!", ui::mrOk);
    NoBanco(237, [&](TF& f) {
        ui::DBEdit* e = Controle(f, "dbeCodBancoFornBradesco");
        MostraSubAba(f.TabCreditoCCBradesco);
        Digita(e, "999");
        ui::Application->UserFocus(f.DBEdit2);
        EXPECT_EQ(f.ActiveControl(), e);
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_BANCO_FORNECEDOR"), "999") << "the code stays";
        Digita(e, "1");
    });
    EXPECT_EQ(runner.Messages().front().Text, "Banco não encontrado. Verifique!");
    NoBanco(1, [&](TF& f) {
        ui::DBEdit* e = Controle(f, "dbeCodBancoForn");
        MostraSubAba(f.TabCreditoCCBB);
        modalidade->FieldByName("CODIGO_COMPENSACAO").SetAsString("700");
        Digita(e, "1");
        ui::Application->UserFocus(f.DBEdit2);
        EXPECT_TRUE(modalidade->FieldByName("CODIGO_COMPENSACAO").IsNull());
        EXPECT_EQ(Campo(modalidade.get(), "BANCO_CREDITO"), "BANCO DO BRASIL S.A.");
    });
}

TEST_F(Campos, AnotherSlipBankTakesItsDefaultBarCodeTypeAndTheSameBankKeepsTheChosenOne) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '31', DESCRICAO_MODALIDADE = 'Pagamento de Títulos de outros Bancos'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NoBanco(1, [&](TF& f) {
        MostraSubAba(f.TabDupBancariaBB);
        ui::DBEdit* banco = Controle(f, "dbtCodBancoFornBB");
        Digita(banco, "341");
        ui::Application->UserFocus(Controle<ui::Edit>(f, "edtCodBarBB"));
        EXPECT_EQ(Campo(modalidade.get(), "ID_TIPO_CODBAR"), "1");
        EXPECT_EQ(Controle<ui::Label>(f, "lblBancoForn")->Caption(), "ITAÚ UNIBANCO S.A.");
        EXPECT_EQ(Controle<ui::Label>(f, "lblTipoCodBarBB")->Caption(), "BOLETO PADRÃO FEBRABAN");
        modalidade->FieldByName("ID_TIPO_CODBAR").SetAsFloat(2);
        ui::Application->UserFocus(banco);
        ui::Application->UserFocus(Controle<ui::Edit>(f, "edtCodBarBB"));
        EXPECT_EQ(Campo(modalidade.get(), "ID_TIPO_CODBAR"), "2");
        EXPECT_EQ(Controle<ui::Label>(f, "lblTipoCodBarBB")->Caption(), "CONCESSIONÁRIAS");
    });
}

TEST_F(Campos, ThePaymentCodeFindsItsParameterOrSaysItIsUnknown) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '16'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    runner.Answer("Código de Pagamento não localizado!", ui::mrOk);
    NoBanco(341, [&](TF& f) {
        MostraSubAba(f.TabTributoItau);
        ui::DBEdit* e = Controle(f, "dbtCodigoPagamentoItau");
        Digita(e, "2100");
        ui::Application->UserFocus(f.DBEdit2);
        EXPECT_EQ(Campo(modalidade.get(), "ID_PARAMETRO_PAGAMENTO_INSS"), "1");
        EXPECT_EQ(Campo(modalidade.get(), "DESCRICAO_PARAMETRO_PAG_INSS"), "Empresas em Geral CNPJ");
        Digita(e, "1234");
        ui::Application->UserFocus(f.DBEdit2);
        EXPECT_TRUE(modalidade->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_PARAMETRO_PAG_INSS"), "1234");
    });
    EXPECT_EQ(runner.Messages().front().Text, "Atenção! \rCódigo de Pagamento não localizado!");
}

TEST_F(Campos, TheCitibankBranchIsNamedOnExitAndAnUnknownOneEmptiesTheName) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '073'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NoBanco(745, [&](TF& f) {
        MostraSubAba(f.TabCreditoCCCtb);
        for (const auto& [codigo, nome] : std::vector<std::pair<const char*, const char*>>{
                 {"10", "CURITUBA"}, {"2", ""}, {"21", "CAMPO GRANDE"}}) {
            Digita(f.dbeFilialCitiBank, codigo);
            ui::Application->UserFocus(f.DBEdit2);
            EXPECT_EQ(f.lblFilialCitiBank->Caption(), nome) << codigo;
            EXPECT_EQ(Campo(modalidade.get(), "CODIGO_FILIAL"), codigo);
        }
    });
}

TEST_F(Campos, AnFgtsBoxOnANewRowMakesTheTaxpayerACpf) {
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (356, 'BANCO REAL', 'CNAB 240', 'c:\\real')");
    Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\sicoob' WHERE CODIGO_BANCO = 756");
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), true, [&](TF& f) {
        modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(356);
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("11");
        f.MostraTabBanco();
        MostraSubAba(f.TabDupBancariaReal);
        auto* caixa = Controle<ui::DBCheckBox>(f, "ckPagFGTSReal");
        ui::Application->UserClick(caixa);
        EXPECT_EQ(Campo(modalidade.get(), "PAGAMENTO_FGTS"), "1");
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_CONTRIBUINTE"), "2");
    });
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        modalidade->FieldByName("TIPO_CONTRIBUINTE").SetAsString("1");
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("11");
        modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(756);
        f.MostraTabBanco();
        MostraSubAba(f.TbSContasTributosComCodigoBarrasSicoob);
        ui::Application->UserClick(Controle<ui::DBCheckBox>(f, "CkBPgtoFGTSSicoob"));
        EXPECT_EQ(Campo(modalidade.get(), "PAGAMENTO_FGTS"), "1");
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_CONTRIBUINTE"), "1") << "a stored row keeps its taxpayer";
    });
}

TEST_F(Campos, ThePixChannelOfBanrisulIsOnlyForPixTransfers) {
    runner.Answer("Atenção: Somente é permitido PIX para Forma de Lançamento", ui::mrOk);
    NoBanco(41, [&](TF& f) {
        // A credit ("01"), whose channel the clerk may choose.
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
        f.MostraTabBanco();
        EXPECT_TRUE(f.rgpBanrisulCamaraCompensacao->Enabled());
        modalidade->FieldByName("CHAVE_PIX").SetAsString("X@Y");
        MostraSubAba(f.tabBanrisulContaCorrente);
        ui::Application->UserAct(f.rgpBanrisulCamaraCompensacao, [&] { f.rgpBanrisulCamaraCompensacao->ClickItem(2); });
        EXPECT_TRUE(modalidade->FieldByName("CHAVE_PIX").IsNull());
        EXPECT_TRUE(f.pnlBanrisulPix->Enabled());
        ui::Application->UserAct(f.rgpBanrisulCamaraCompensacao, [&] { f.rgpBanrisulCamaraCompensacao->ClickItem(1); });
        EXPECT_FALSE(f.pnlBanrisulPix->Enabled());
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_COMPENSACAO"), "018");
    });
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().front().Caption, ".:: Opção Não Disponível ::.");
}

}  // namespace
}  // namespace pagarteste

namespace pagarteste {
namespace {

TEST_F(Campos, HsbcShowsTheSocialSecurityCodeOnlyForFederalTaxes) {
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (399, 'HSBC BANK BRASIL', 'CNAB 240', 'c:\\\\hsbc')");
    for (const auto& [forma, mostra] : std::vector<std::pair<const char*, bool>>{{"34", true}, {"01", false}}) {
        Executa(std::string("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '") + forma +
                "' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        NoBanco(399, [&](TF& f) {
            EXPECT_EQ(f.PageControl3->ActivePage(), f.TabSheet1);
            EXPECT_FALSE(f.TabSheet2->TabVisible());
            EXPECT_EQ(f.DBEdit11->Visible(), mostra) << forma;
            EXPECT_EQ(f.Label17->Visible(), mostra) << forma;
            EXPECT_EQ(f.AdrockDBRadioGroup12->ReadOnly(), mostra) << forma;
            EXPECT_EQ(f.Favorecidos[1].conta->ReadOnly(), mostra) << forma;
        });
    }
}

TEST_F(Campos, TheDdaSlipPanelShowsOnlyForABankOtherThanBradesco) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '30' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NoPagFor([&](TF& f) {
        MostraSubAba(f.TabDDA);
        for (const auto& [banco, painel] : std::vector<std::pair<const char*, bool>>{
                 {"341", true}, {"237", false}, {"999", false}, {"1", true}}) {
            Digita(f.DBEdit115, banco);
            ui::Application->UserFocus(f.Favorecidos[0].valor);
            EXPECT_EQ(f.Panel14->Visible(), painel) << banco;
        }
        EXPECT_EQ(Campo(modalidade.get(), "BANCO_CREDITO"), "BANCO DO BRASIL S.A.");
    });
}

// The clear button of a slip page empties its bar-code edit.
void LimpaCodigoDeBarras(TF& f, ui::TabSheet* aba, const char* edit, const char* botao) {
    aba->TabVisible = true;
    MostraSubAba(aba);
    auto* codigo = Controle<ui::Edit>(f, edit);
    auto* limpa = Controle<ui::SpeedButton>(f, botao);
    ASSERT_TRUE(codigo && limpa);
    codigo->Text = "23790000000";
    limpa->Click();
    EXPECT_EQ(codigo->Text(), "") << botao;
}

// A clerk on the PAG-FOR DOC/TED page: the holder kind chooses the purpose
// list, leaving the fields fills their defaults, and the hour edit keeps
// only "C" or "D" in the holder kind.
TEST_F(Campos, PagForDocTedDefaultsFollowTheClerkThroughThePage) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '07', FINALIDADE_DOC = NULL,"
            " TIPO_CONTA = '2', CAMPO_LIVRE = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NoPagFor([&](TF& f) {
        f.LayoutInicialPagForHSBC();
        EXPECT_EQ(f.PageControl2->ActivePage(), f.TabSheet_doc);
        EXPECT_EQ(f.TabSheet_doc->Caption(), "TED CIP");
        EXPECT_TRUE(f.AdrockDBDateTimeEdit4->Visible());

        f.AdrockRadioGroup2->ClickItem(1);
        EXPECT_EQ(Campo(modalidade.get(), "CAMPO_LIVRE"), "D");
        EXPECT_FALSE(f.AdrockRadioGroup3->Visible());
        EXPECT_TRUE(f.AdrockRadioGroup4->Visible());
        f.AdrockRadioGroup2Exit(f.AdrockRadioGroup2);
        EXPECT_EQ(Campo(modalidade.get(), "FINALIDADE_DOC"), "1");
        f.AdrockRadioGroup4->ClickItem(1);
        EXPECT_EQ(Campo(modalidade.get(), "FINALIDADE_DOC"), "12");
        f.AdrockRadioGroup2Exit(f.AdrockRadioGroup2);  // a chosen purpose stays
        EXPECT_EQ(Campo(modalidade.get(), "FINALIDADE_DOC"), "12");
        f.AdrockRadioGroup2->ClickItem(0);
        EXPECT_TRUE(f.AdrockRadioGroup3->Visible());
        EXPECT_FALSE(f.AdrockRadioGroup4->Visible());

        // The credit page codes of the account type become the two-digit ones.
        for (const auto& [antes, depois] : std::vector<std::pair<const char*, const char*>>{
                 {"2", "01"}, {"", "01"}, {"1", "01"}, {"12", "12"}}) {
            modalidade->FieldByName("TIPO_CONTA").SetAsString(antes);
            f.AdrockRadioGroup3Exit(f.AdrockRadioGroup3);
            EXPECT_EQ(Campo(modalidade.get(), "TIPO_CONTA"), depois) << antes;
        }
        for (const auto& [antes, depois] : std::vector<std::pair<const char*, const char*>>{
                 {"D", "D"}, {"C", "C"}, {"", "C"}, {"X", "C"}}) {
            modalidade->FieldByName("CAMPO_LIVRE").SetAsString(antes);
            f.AdrockDBDateTimeEdit4Exit(f.AdrockDBDateTimeEdit4);
            EXPECT_EQ(Campo(modalidade.get(), "CAMPO_LIVRE"), depois) << antes;
        }

        // DDA: the document type defaults when the account type is left.
        modalidade->FieldByName("TIPO_DOCUMENTO").Clear();
        MostraSubAba(f.TabDDA);
        f.cxDBRadioGroup10Exit(f.cxDBRadioGroup10);
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_DOCUMENTO"), "01");

        // The clear button of the slip page empties the bar-code edit.
        LimpaCodigoDeBarras(f, f.TabSheet_terceiro, "ed_Codigo_Barra", "SpeedButton1");
    });
}

TEST_F(Campos, HsbcCreditWithoutPurposeIsASupplierPayment) {
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (399, 'HSBC BANK BRASIL', 'CNAB 240', 'c:\\\\hsbc')");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '01', FINALIDADE_DOC = NULL"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NoBanco(399, [&](TF& f) {
        f.DBEdit5Exit(f.Favorecidos[1].documento);
        EXPECT_EQ(Campo(modalidade.get(), "FINALIDADE_DOC"), "20");
        modalidade->FieldByName("FINALIDADE_DOC").SetAsString("95");
        f.DBEdit5Exit(f.AdrockDBRadioGroup6);
        EXPECT_EQ(Campo(modalidade.get(), "FINALIDADE_DOC"), "95");
        LimpaCodigoDeBarras(f, f.TabSheet2, "edtCodBarHSBC", "SpeedButton12");
    });
}

}  // namespace
}  // namespace pagarteste

namespace pagarteste {
namespace {

TEST_F(Campos, ANewBanrisulPixRowTakesTheSuppliersKeyAndThePixChannel) {
    Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\\\remessa' WHERE CODIGO_BANCO = 41");
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), true, [&](TF& f) {
        Digita(f.DBEdit2, "41");
        ui::Application->UserKey(ui::VK_TAB);
        EXPECT_TRUE(f.tabBanrisul->TabVisible());
        EXPECT_EQ(f.Q_ModalidadePagFor->RecordCount(), 13) << "Banrisul's own payment forms";
        EXPECT_TRUE(f.cmbBanrisulModalidade->SelectKey("45"));
        f.MostraTabBanco();
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_COMPENSACAO"), "009");
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_CHAVE"), "02");
        EXPECT_EQ(Campo(modalidade.get(), "CHAVE_PIX"), "FINANCEIRO@SANTACLARA.COM.BR");
        EXPECT_TRUE(modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
        EXPECT_TRUE(f.pnlBanrisulPix->Enabled());
        // The payee is the supplier, whose document is a CNPJ.
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_PESSOA_FAVORECIDO"), "J");
    });
}

TEST_F(Campos, SofisaCreditFormsFixTheirChannelOnAChangedRowAndSafraTedSelectsIts) {
    struct Caso {
        int banco;
        const char* forma;
        const char* canal;
        const char* grupo;
        bool habilitado;
    };
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (637, 'BANCO SOFISA S.A.', 'CNAB 240', 'c:\\\\sofisa')");
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (422, 'BANCO SAFRA S.A.', 'CNAB 240', 'c:\\\\safra')");
    for (const Caso& c : {Caso{637, "03", "700", "rgpSofisaCamaraCompensacao", false},
                          Caso{637, "41", "018", "rgpSofisaCamaraCompensacao", false},
                          Caso{637, "01", "", "rgpSofisaCamaraCompensacao", true},
                          Caso{422, "TED", "02", "rgpSafraCamaraCompensacao", false}}) {
        Executa(std::string("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '") + c.forma +
                "', CODIGO_COMPENSACAO = '888' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        NoBanco(c.banco, [&](TF& f) {
            EXPECT_EQ(Campo(modalidade.get(), "CODIGO_COMPENSACAO"), c.canal) << c.forma;
            auto* g = Controle<ui::DBRadioGroup>(f, c.grupo);
            EXPECT_EQ(g->Enabled(), c.habilitado) << c.forma;
            if (c.banco == 422) {
                EXPECT_EQ(g->ItemIndex(), 1);
            }
        });
    }
}

TEST_F(Campos, AStoredSofisaCreditRowOfAClosedInvoiceOpensAsItIs) {
    fechada = true;
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (637, 'BANCO SOFISA S.A.', 'CNAB 240', 'c:\\\\sofisa')");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 637, MODALIDADE_PAGAMENTO = '01',"
            " CODIGO_COMPENSACAO = '700' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    // Viewing, as a closed invoice's rows are shown: the row is not put into edit.
    m->MainTable = modalidade.get();
    m->Show();
    EXPECT_TRUE(m->tabSofisaContaCorrente->TabVisible());
    EXPECT_EQ(Campo(modalidade.get(), "CODIGO_COMPENSACAO"), "700");
    EXPECT_FALSE(m->B_Grava->Enabled());
    EXPECT_TRUE(runner.Messages().empty());
    m->Hide();
}

}  // namespace
}  // namespace pagarteste
