// The payment-form lists of the bank tabs and the layout that follows a
// choice, as a clerk uses them: each fixed list writes its bank's code by
// position and stores its caption, the side writes of the telling forms,
// the page and panels each bank and form shows, the Sicredi set-up, the
// payee defaults of a new row, and a stored row shown again as it was.
#include <sstream>
#include <string>
#include <vector>

#include "titulo_apoio.h"

namespace pagarteste {
namespace {

using korva::TF_Titulo_Pagar_Detalhe_Modalidade;
using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

template <class T = ui::Control>
T* Ctl(TF& f, const std::string& nome) {
    auto* c = dynamic_cast<T*>(f.FindComponent(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

std::vector<std::string> Palavras(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> r;
    for (std::string w; in >> w;) r.push_back(w);
    return r;
}

class Formas : public Editores {
protected:
    // The banks the older tabs pay through, with a remittance file each.
    void Bancos() {
        Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\\\remessa'"
                " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NULL");
        Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE LEIAUTE_PAGFOR IS NULL");
        for (const auto& [codigo, nome] : std::vector<std::pair<int, const char*>>{
                 {356, "BANCO REAL"}, {399, "HSBC BANK BRASIL"}, {409, "UNIBANCO"}, {745, "CITIBANK"}, {748, "SICREDI"},
                 {422, "BANCO SAFRA"}, {637, "BANCO SOFISA"}})
            Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
                    " SELECT " + std::to_string(codigo) + ", '" + nome + "', 'CNAB 240', 'c:\\\\b' FROM DUAL"
                    " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = " +
                    std::to_string(codigo) + ")");
    }

    // The demo's row moved to `banco` with `forma` (and its description), then the editor on it.
    void NaLinha(int banco, const std::string& forma, const std::string& descricao,
                 const std::function<void(TF&)>& script, bool pagFor = false) {
        Bancos();
        Executa(std::string("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = '") + (pagFor ? "CNAB 500" : "CNAB 240") +
                "' WHERE CODIGO_BANCO = 237");
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                ", MODALIDADE_PAGAMENTO = '" + forma + "', DESCRICAO_MODALIDADE = '" + descricao +
                "' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) { script(f); });
    }

    // A new row of `banco`, the tab shown for it.
    void NovaLinha(int banco, const std::function<void(TF&)>& script) {
        Bancos();
        Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237");
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), true, [&](TF& f) {
            modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(banco);
            f.leiaute_pagfor = "CNAB 240";
            f.MostraTabBanco();
            script(f);
        });
    }

    // A clerk picking the entry of that caption.
    static void Escolhe(ui::DBComboBox* lista, const std::string& caption) {
        const int i = lista->Items.IndexOf(caption);
        ASSERT_GE(i, 0) << caption;
        ui::Application->UserAct(lista, [&] { lista->Select(i); });
    }

    std::string C(const char* coluna) { return Campo(modalidade.get(), coluna); }
    // The boxes shown, but the closing question of the editor.
    std::vector<ui::ShownMessage> Avisos() {
        std::vector<ui::ShownMessage> r;
        for (const auto& m : runner.Messages())
            if (m.Text.find("Dados alterados") == std::string::npos) r.push_back(m);
        return r;
    }
    bool Nulo(const char* coluna) { return modalidade->FieldByName(coluna).IsNull(); }
};

TEST_F(Formas, EachFixedListWritesItsBanksCodeByPositionAndStoresItsCaption) {
    struct Lista {
        int banco;
        bool pagFor;
        const char* combo;
        const char* codigos;
    };
    const Lista listas[] = {
        {1, false, "dbFormaLancamento", "01 02 03 04 05 10 30 31 11 16 17 18 21 22 23 24"},
        {356, false, "dbFormaLancamentoReal", "01 02 03 10 11 16 17 18 20 22 23 24 25 26 27 30 31 41 43"},
        {409, false, "dbFormaLancamentoUnb", "01 02 03 04 30 31 05 06 07"},
        {745, false, "dbFormaLancamentoCtb", "071 072 073 081 083"},
        {341, false, "dbFormaLancamentoItau",
         "01 02 03 05 06 07 10 13 16 17 18 19 22 25 27 28 30 31 41 43 60 45 47"},
        {33, false, "dbFormaLancamentoSantander", "01 03 05 10 11 16 17 18 20 22 23 24 25 26 27 30 31 35"},
        {237, false, "DBCBFormaLancamentoBradesco",
         "99 04 02 01 05 50 71 72 03 40 73 70 30 10 20 11 31 47 45 43 41 44 16 18 21 27 23 22 24 17 19 25 26"},
        {237, true, "DBComboBox1", "01 02 03 05 07 08 31 30"},
        {399, false, "DBComboBox2", "01 02 03 05 07 34 30 31"},
    };
    runner.Answer("Banco Santander", ui::mrOk, ui::HeadlessRunner::kAlways);
    for (const Lista& l : listas) {
        NaLinha(l.banco, "", "", [&](TF& f) {
            auto* lista = Ctl<ui::DBComboBox>(f, l.combo);
            const std::vector<std::string> codigos = Palavras(l.codigos);
            // HSBC ends in one blank entry that writes nothing.
            ASSERT_EQ(lista->Items.Count(), static_cast<int>(codigos.size()) + (l.banco == 399 ? 1 : 0)) << l.combo;
            for (size_t i = 0; i < codigos.size(); ++i) {
                const int outra = i == 0 ? 1 : 0;  // from another entry, so every choice is a change
                ui::Application->UserAct(lista, [&] { lista->Select(outra); });
                ui::Application->UserAct(lista, [&] { lista->Select(static_cast<int>(i)); });
                EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), codigos[i]) << l.combo << " " << i;
                EXPECT_EQ(C("DESCRICAO_MODALIDADE"), lista->Items[static_cast<int>(i)]) << l.combo << " " << i;
            }
        }, l.pagFor);
    }
}

TEST_F(Formas, TheBradescoCnab240CaptionsEndInATabButFourAndAreStoredSo) {
    NaLinha(237, "", "", [&](TF& f) {
        ui::DBComboBox* l = f.DBCBFormaLancamentoBradesco;
        std::vector<int> semTab;
        for (int i = 0; i < l->Items.Count(); ++i)
            if (l->Items[i].back() != '\t') semTab.push_back(i);
        EXPECT_EQ(semTab, (std::vector<int>{12, 16, 17, 18}));
        EXPECT_EQ(l->Items[0], "Cadastro de favorecidos \t");
        EXPECT_EQ(l->Items[19], "TED - Mesma Titularidade \t");
        Escolhe(l, "Tributo - IPVA\t");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "25");
        EXPECT_EQ(C("DESCRICAO_MODALIDADE"), "Tributo - IPVA\t");
        Escolhe(l, "Liquidação de Títulos do Próprio Banco");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "30");
    });
}

TEST_F(Formas, BancoDoBrasilFormsWriteTheirBankDataAndTaxDefaults) {
    NaLinha(1, "03", "DOC/TED - Documento de Crédito", [&](TF& f) {
        modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(341);
        modalidade->FieldByName("TIPO_CONTRIBUINTE").SetAsString("1");
        Escolhe(f.dbFormaLancamento, "Crédito em Conta Corrente");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "01");
        EXPECT_EQ(C("CODIGO_BANCO_FORNECEDOR"), "1");
        EXPECT_TRUE(Nulo("TIPO_CONTRIBUINTE"));
        Escolhe(f.dbFormaLancamento, "OP à disposição");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "10");
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                              "DIGITO_CONTA_FORNECEDOR"})
            EXPECT_TRUE(Nulo(c)) << c;
        EXPECT_FALSE(Ctl(f, "dbeCodBancoForn")->Enabled());
        EXPECT_FALSE(Ctl(f, "dbCcFornBB")->Enabled());
    });
    NovaLinha(1, [&](TF& f) {
        Escolhe(f.dbFormaLancamento, "Tributo - DARF Simples");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "18");
        EXPECT_EQ(C("FINALIDADE_DOC"), "98");
        EXPECT_EQ(C("CODIGO_RECEITA_TRIBUTO"), "6106");
        EXPECT_EQ(modalidade->FieldByName("VALOR_RECEITA_BRUTA_ACUMULADA").AsFloat(), 0);
        // The tax page hides the payee's document: a new row carries none.
        EXPECT_TRUE(Nulo("CNPJ_CPF_FAVORECIDO"));
        EXPECT_TRUE(Nulo("TIPO_PESSOA_FAVORECIDO"));
        EXPECT_EQ(f.TabTributoBB->PageControl()->ActivePage(), f.TabTributoBB);
        EXPECT_TRUE(Ctl(f, "pnlReceitaTributoBB")->Visible());
    });
}

TEST_F(Formas, RealBillsOnANewRowTakeThePurposeOfTheirFgts) {
    for (const auto& [fgts, finalidade] : std::vector<std::pair<int, const char*>>{{1, "22"}, {0, "98"}}) {
        NovaLinha(356, [&](TF& f) {
            modalidade->FieldByName("PAGAMENTO_FGTS").SetAsInteger(fgts);
            Escolhe(f.dbFormaLancamentoReal, "Pagamento de Contas e Tributos com Código de Barras");
            EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "11");
            EXPECT_EQ(C("FINALIDADE_DOC"), finalidade) << "FGTS " << fgts;
            EXPECT_EQ(f.TabTributoReal->TabVisible(), fgts == 1);
        });
    }
}

TEST_F(Formas, RealFormsWithoutAPayeeLeaveNoneBehind) {
    NaLinha(356, "01", "Crédito em Conta Corrente", [&](TF& f) {
        Escolhe(f.dbFormaLancamentoReal, "TED - Outra Titularidade");
        EXPECT_EQ(C("RAZAO_SOCIAL_FAVORECIDO"), "METALURGICA SANTA CLARA S.A.");
        Escolhe(f.dbFormaLancamentoReal, "Tributo - DARF Normal");
        EXPECT_TRUE(Nulo("RAZAO_SOCIAL_FAVORECIDO"));
        EXPECT_TRUE(Nulo("TIPO_PESSOA_FAVORECIDO"));
    });
}

TEST_F(Formas, CitibankKeepsTheBranchOnlyForTheAdministrativeCheque) {
    NaLinha(745, "071", "DOC COMPE", [&](TF& f) {
        for (const auto& [caption, mantem] : std::vector<std::pair<const char*, bool>>{
                 {"Cheque administrativo", true}, {"TED (novo)", false}, {"DOC COMPE", false}}) {
            modalidade->FieldByName("CODIGO_FILIAL").SetAsFloat(10);
            Escolhe(f.dbFormaLancamentoCtb, caption);
            EXPECT_EQ(!Nulo("CODIGO_FILIAL"), mantem) << caption;
        }
        Escolhe(f.dbFormaLancamentoCtb, "Cheque administrativo");
        EXPECT_TRUE(Ctl(f, "pnlFilialCCCtb")->Visible());
        EXPECT_EQ(f.lblFilialCitiBank->Caption(), "") << "the branch was cleared by the form before";
    });
}

TEST_F(Formas, PixTransfersTakeTheSuppliersKeyOnlyIntoAnEmptyKey) {
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET CHAVE_PIX = 'PIX@FORNECEDOR.COM', TIPO_CHAVE = '02'"
            " WHERE CODIGO_FORNECEDOR = 310");
    struct Caso {
        int banco;
        const char* combo;
        const char* caption;
    };
    for (const Caso& c : {Caso{237, "DBCBFormaLancamentoBradesco", "Pix Transferência"},
                          Caso{341, "dbFormaLancamentoItau", "PIX TRANSFERÊNCIA"}}) {
        for (const char* chave : {"", "JA@TINHA.COM"}) {
            NaLinha(c.banco, "01", "", [&](TF& f) {
                if (*chave) modalidade->FieldByName("CHAVE_PIX").SetAsString(chave);
                else modalidade->FieldByName("CHAVE_PIX").Clear();
                modalidade->FieldByName("TIPO_CHAVE").Clear();
                modalidade->FieldByName("PIX_QRCODE").SetAsString("000201");
                Escolhe(Ctl<ui::DBComboBox>(f, c.combo), c.caption);
                EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "45");
                EXPECT_EQ(C("CHAVE_PIX"), *chave ? chave : "PIX@FORNECEDOR.COM") << c.combo;
                EXPECT_EQ(C("TIPO_CHAVE"), "02");
                EXPECT_TRUE(Nulo("PIX_QRCODE"));
                EXPECT_TRUE(Nulo("CODIGO_BANCO_FORNECEDOR"));
                ui::TabSheet* pix = c.banco == 341 ? f.tbPIX : f.TabPix;
                EXPECT_TRUE(pix->TabVisible());
                EXPECT_EQ(pix->PageControl()->ActivePage(), pix);
            });
        }
    }
}

TEST_F(Formas, BradescoPixKeyAndQrCodeSwapWhichIsEditable) {
    NaLinha(237, "01", "", [&](TF& f) {
        auto* proposito = Ctl<ui::DBRadioGroup>(f, "cxDBRG_tipo_do_pagamento");
        for (const auto& [caption, chave] : std::vector<std::pair<const char*, bool>>{
                 {"Pix Transferência", true}, {"Pix QR-CODE", false}, {"Pix Transferência", true}}) {
            proposito->ItemIndex = 3;
            Escolhe(f.DBCBFormaLancamentoBradesco, caption);
            EXPECT_EQ(f.TabPix->PageControl()->ActivePage(), f.TabPix);
            EXPECT_EQ(f.cxDBRG_tipo_chave_pix->Enabled(), chave) << caption;
            EXPECT_EQ(f.DBM_chave_pix->Enabled(), chave);
            EXPECT_EQ(f.DBM_pix_qrcode->Enabled(), !chave);
            EXPECT_EQ(proposito->ItemIndex(), 0);
            EXPECT_EQ(C("FINALIDADE_DOC"), "01");
        }
    });
}

TEST_F(Formas, SantanderCreditNeedsASantanderAccountAndWarnsOfTheObservationOnce) {
    runner.Answer("possua uma conta no Banco Santander", ui::mrOk);
    NaLinha(33, "03", "", [&](TF& f) {
        ui::Application->UserFocus(f.dbFormaLancamentoSantander);
        modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(1);
        Escolhe(f.dbFormaLancamentoSantander, "Crédito em Conta Corrente");
        EXPECT_EQ(C("CODIGO_BANCO_FORNECEDOR"), "33");
        EXPECT_EQ(C("CODIGO_COMPENSACAO"), "000");
    });
    ASSERT_EQ(Avisos().size(), 1u);
    EXPECT_EQ(Avisos().front().Caption, ".:: Somente Transferência Bancária ::.");
    EXPECT_EQ(Avisos().front().Text,
              "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o "
              "pagamento!!");
    runner.ClearRecord();

    // A supplier already at Santander: no box.
    NaLinha(33, "03", "", [&](TF& f) {
        ui::Application->UserFocus(f.dbFormaLancamentoSantander);
        modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(33);
        Escolhe(f.dbFormaLancamentoSantander, "Crédito em Conta Corrente");
    });
    EXPECT_TRUE(Avisos().empty());

    runner.Answer("O Título possui observação Pagamento Eletrônico", ui::mrOk);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO_PAGFOR = 'PAGAR ATÉ AS 10H'"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 450011");
    NaLinha(33, "01", "", [&](TF& f) {
        modalidade->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetAsFloat(1);
        Escolhe(f.dbFormaLancamentoSantander, "Tributo - DARF Normal");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "16");
        EXPECT_TRUE(Nulo("ID_PARAMETRO_PAGAMENTO_INSS"));
        Escolhe(f.dbFormaLancamentoSantander, "Caixa \"Autenticação\"");
    });
    ASSERT_EQ(Avisos().size(), 1u) << "once, and not for a form that carries the observation";
    EXPECT_EQ(Avisos().front().Text,
              "Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o "
              "envio.\r\nPor Favor verificar.");
}

TEST_F(Formas, TheSantanderBankComesFromTheRowTheSupplierOrItsAccount) {
    // The supplier has no bank of its own; the row's stored bank wins, then the entity account's.
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = NULL WHERE CODIGO_FORNECEDOR = 310");
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET ID_ENTIDADE = (SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR"
            " WHERE CODIGO_FORNECEDOR = 310) WHERE ID_CONTA_CORRENTE_ENTIDADE = 1");
    NaLinha(33, "01", "", [&](TF& f) {
        Escolhe(f.dbFormaLancamentoSantander, "Ordem de Pagamento/Recibo");
        EXPECT_EQ(C("CODIGO_BANCO_FORNECEDOR"), "1") << "the row's stored bank";
        EXPECT_EQ(C("BANCO_CREDITO"), "BANCO DO BRASIL S.A.");
    });
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NaLinha(33, "01", "", [&](TF& f) {
        Escolhe(f.dbFormaLancamentoSantander, "Ordem de Pagamento/Recibo");
        EXPECT_EQ(C("CODIGO_BANCO_FORNECEDOR"), "341") << "the supplier's first active account";
        EXPECT_EQ(C("BANCO_CREDITO"), "ITAÚ UNIBANCO S.A.");
    });
}

TEST_F(Formas, TheLayoutShowsThePageAndPanelsOfEachBankAndForm) {
    struct Caso {
        int banco;
        const char* forma;
        const char* pagina;
        const char* mostrados;  // controls visible
        const char* escondidos;
    };
    const Caso casos[] = {
        {1, "01", "TabCreditoCCBB", "pnlFavorecidoBB pnlDadosFavorecidoBB pnlTipoServPagBB", ""},
        {1, "04", "TabCreditoCCBB", "", "pnlTipoServPagBB"},
        {1, "16", "TabTributoBB", "pnlDataExercicioBB pnlValorOutrasEntidadesBB",
         "pnlFavorecidoBB pnlDadosFavorecidoBB pnlReceitaTributoBB pnlFGTSBB pnlTipoServicoTributoBB"},
        {1, "22", "TabTributoBB", "pnlParcelaTributoBB pnlIeTributoBB pnlDividaAtivaTributoBB", "pnlReceitaTributoBB"},
        {356, "25", "TabIpvaReal", "pnlParcelaIpvaReal", "pnlFavorecidoReal"},
        {356, "27", "TabIpvaReal", "", "pnlParcelaIpvaReal"},
        {409, "07", "TabTributoUnb", "pnlFavorecidoUnb pnlTipoDocumentoTribUnb psqCodPagGPSUnb",
         "pnlDadosFavorecidoUnb pnlReceitaTributoUnb"},
        {409, "05", "TabTributoUnb", "pnlReceitaTributoUnb", "psqCodPagGPSUnb pnlTipoDocumentoTribUnb"},
        {745, "081", "TabDupBancariaCtb", "pnlFavorecidoCtb", ""},
        {341, "30", "TabDupBancariaItau", "pnlPagadorItau", ""},
        {341, "13", "TabDupBancariaItau", "", "pnlPagadorItau"},
        {341, "22", "TabTributoItau", "pnlParcelaTributoItau pnlHonorarioItau pnlDividaAtivaTributoItau",
         "pnlCodigoPagamento pnlValorOutrasEntidadesItau pnlDadosFavorecidoItau"},
        {33, "20", "TabCreditoCCSantander", "pnlObservacao pnlTipoServicoSantander",
         "pnlTipoContaSantander pnlCamaraCompensacaoSantander"},
        {33, "35", "TabCreditoCCSantander", "", "pnlObservacao"},
        {33, "03", "TabCreditoCCSantander", "pnlTipoContaSantander pnlCamaraCompensacaoSantander pnlObservacao", ""},
        {33, "16", "TabTributoSantander", "pnlDataExercicioSantander", "pnlFavorecidoSantander pnlObservacao"},
        {237, "17", "TabTributoBradesco", "pnlFavorecidoBradesco pnlDataExercicioBradesco",
         "pnlDadosFavorecidoBradesco pnlCodigoPagamentoBradesco"},
        {748, "16", "TbSTributoSicredi", "EdtSicrediTributoNumeroReferencia SpbSicrediTributoCodPagamento",
         "Pnl_FavorecidoCPF_CNPJSicredi"},
        {748, "17", "TbSTributoSicredi", "", "EdtSicrediTributoNumeroReferencia TxtSicrediTributoCodPagamento"},
        {748, "30", "TbSDupBancariaSicredi", "Pnl_FavorecidoCPF_CNPJSicredi", ""},
    };
    for (const Caso& c : casos) {
        NaLinha(c.banco, c.forma, "", [&](TF& f) {
            const std::string quem = std::to_string(c.banco) + " " + c.forma;
            auto* pagina = Ctl<ui::TabSheet>(f, c.pagina);
            ASSERT_NE(pagina, nullptr);
            EXPECT_EQ(pagina->PageControl()->ActivePage(), pagina) << quem;
            EXPECT_TRUE(pagina->TabVisible()) << quem;
            for (int i = 0; i < pagina->PageControl()->PageCount(); ++i) {
                ui::TabSheet* outra = pagina->PageControl()->Pages(i);
                if (outra != pagina && (c.banco != 341 || std::string(c.forma) != "22")) {
                    EXPECT_FALSE(outra->TabVisible()) << quem << " " << outra->Name();
                }
            }
            for (const std::string& n : Palavras(c.mostrados)) EXPECT_TRUE(Ctl(f, n)->Visible()) << quem << " " << n;
            for (const std::string& n : Palavras(c.escondidos))
                EXPECT_FALSE(Ctl(f, n)->Visible()) << quem << " " << n;
        });
    }
}

TEST_F(Formas, ThePeriodCaptionFollowsTheTaxForm) {
    struct Caso {
        int banco;
        const char* forma;
        const char* rotulo;
        const char* texto;
    };
    const Caso casos[] = {
        {1, "17", "lblExercicioBB", "Exercício (MMAAAA)"},
        {1, "21", "lblExercicioBB", "Exercício (MMAAAA) / N° Parcela"},
        {356, "16", "lblExercicio", "Exercício (\"DDMMAAAA\")"},
        {356, "17", "lblExercicio", "Exercício (\"MMAAAA\")"},
        {409, "07", "lblExercicioUnb", "Exercício (AAAAMM)"},
        {341, "18", "lblExercicioItau", "Exercício (DDMMAAAA)"},
        {33, "22", "lblExercicioSantander", "Exercício (\"MMAAAA\")"},
        {237, "22", "lblExercicioBradesco", "Exercício (MMAAAA)"},
        {41, "17", "LblExercicioBanrisul", "Exercício (MMAAAA)"},
        {41, "18", "LblExercicioBanrisul", "Exercício (DDMMAAAA)"},
        {637, "20", "LblExercicioSofisa", "Exercício (MMAAAA)"},
        {756, "16", "LblExercicioSicoob", "Exercício (DDMMAAAA)"},
        {748, "17", "LblExercicioSicredi", "Exercício (MMAAAA)"},
    };
    for (const Caso& c : casos)
        NaLinha(c.banco, c.forma, "", [&](TF& f) {
            EXPECT_EQ(Ctl<ui::Label>(f, c.rotulo)->Caption(), c.texto) << c.banco << " " << c.forma;
        });
    // The newer banks: the period edit's length, and the reference and payment code for a DARF Normal only.
    struct Novo {
        int banco;
        const char* forma;
        const char* edit;
        int tamanho;
        const char* referencia;
        bool mostra;
    };
    for (const Novo& n : {Novo{41, "16", "edtExercicioBanrisul", 8, "edtBanrisulTributoNumeroReferencia", true},
                          Novo{41, "17", "edtExercicioBanrisul", 6, "btnBanrisulTributoCodPagamento", false},
                          Novo{637, "27", "edtExercicioSofisa", 6, "ettSofisaTributoCodPagamento", false},
                          Novo{756, "18", "DBEditExercicioSicoob", 8, "DBEdit189", false},
                          Novo{756, "16", "DBEditExercicioSicoob", 8, "Label320", true}})
        NaLinha(n.banco, n.forma, "", [&](TF& f) {
            EXPECT_EQ(Ctl<ui::DBEdit>(f, n.edit)->MaxLength(), n.tamanho) << n.banco << " " << n.forma;
            EXPECT_EQ(Ctl(f, n.referencia)->Visible(), n.mostra) << n.banco << " " << n.forma;
        });
}

TEST_F(Formas, ServiceTypeOptionsFollowTheForm) {
    NaLinha(409, "", "", [&](TF& f) {
        auto* g = Ctl<ui::RadioGroup>(f, "rgTipoServicoUnb");
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(g->ItemEnabled(i)) << i;
        EXPECT_TRUE(g->ItemEnabled(4));
        EXPECT_TRUE(g->ItemEnabled(5));
    });
    NaLinha(341, "16", "", [&](TF& f) {
        auto* g = Ctl<ui::RadioGroup>(f, "rgTipoServicoItau");
        std::vector<bool> habilitados;
        for (int i = 0; i < 9; ++i) habilitados.push_back(g->ItemEnabled(i));
        EXPECT_EQ(habilitados, (std::vector<bool>{false, false, false, true, false, false, false, false, false}));
    });
    NaLinha(237, "05", "", [&](TF& f) {
        auto* g = Ctl<ui::RadioGroup>(f, "rgTipoServicoBradesco");
        std::vector<bool> habilitados;
        for (int i = 0; i < 9; ++i) habilitados.push_back(g->ItemEnabled(i));
        EXPECT_EQ(habilitados, (std::vector<bool>{true, false, true, false, false, true, false, false, true}));
    });
}

TEST_F(Formas, ItauDarfOnANewRowShowsItsTaxPageAndTakesPayeeAndPayer) {
    NovaLinha(341, [&](TF& f) {
        Escolhe(f.dbFormaLancamentoItau, "DARF NORMAL");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "16");
        EXPECT_EQ(f.TabTributoItau->PageControl()->ActivePage(), f.TabTributoItau);
        EXPECT_FALSE(f.TabCreditoCCItau->TabVisible());
        for (const char* p : {"pnlCodigoPagamento", "pnlNumReferenciaItau", "pnlDataExercicioItau",
                              "pnlValorOutrasEntidadesItau", "pnlTipoServicoTributoItau"})
            EXPECT_TRUE(Ctl(f, p)->Visible()) << p;
        for (const char* p : {"pnlParcelaTributoItau", "pnlIeTributoItau", "pnlHonorarioItau", "pnlReceitaTributoItau"})
            EXPECT_FALSE(Ctl(f, p)->Visible()) << p;
        EXPECT_EQ(Ctl<ui::Label>(f, "lblExercicioItau")->Caption(), "Exercício (DDMMAAAA)");
        EXPECT_TRUE(f.Favorecidos[6].painelNome->Visible());
        // The payee from the payable (its supplier), the payer from the local company.
        EXPECT_FALSE(C("RAZAO_SOCIAL_SACADOR").empty());
        EXPECT_EQ(C("RAZAO_SOCIAL_SACADOR"), C("RAZAO_SOCIAL_FAVORECIDO"));
        EXPECT_EQ(C("RAZAO_SOCIAL_PAGADOR"),
                  Valor("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA E, KORVA_FIN.TITULO_PAGAR T"
                        " WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL AND T.SEQUENCIAL_TITULO_PAGAR = 450011"));
    });
}

TEST_F(Formas, AStoredCaptionInOtherLettersIsShownChosenWithoutRunningTheList) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ID_PARAMETRO_PAGAMENTO_INSS = 1, FINALIDADE_DOC = '90'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    NaLinha(356, "16", "TRIBUTO - darf normal", [&](TF& f) {
        EXPECT_EQ(f.dbFormaLancamentoReal->ItemIndex(), 5);
        EXPECT_EQ(f.dbFormaLancamentoReal->Text(), "Tributo - DARF Normal");
        EXPECT_EQ(C("ID_PARAMETRO_PAGAMENTO_INSS"), "1") << "the list's change did not run";
        EXPECT_EQ(C("RAZAO_SOCIAL_FAVORECIDO"), "METALURGICA SANTA CLARA S.A.");
        EXPECT_EQ(C("FINALIDADE_DOC"), "90");
    });
}

TEST_F(Formas, AStoredBillsRowKeepsThePurposeItsUserChose) {
    // Santander and Banco do Brasil bills: "98" when the form is chosen, not when a stored row is shown.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = '22', PAGAMENTO_FGTS = 0"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    for (const auto& [banco, caption] : std::vector<std::pair<int, const char*>>{
             {33, "Pagamento de Contas e Tributos com Código de Barras"},
             {1, "Pagamento de Contas e Tributos com Código de Barras"}}) {
        NaLinha(banco, "11", caption, [&](TF& f) {
            EXPECT_EQ(C("FINALIDADE_DOC"), "22") << banco;
            f.PageControl1Change(f.PageControl1);
            EXPECT_EQ(C("FINALIDADE_DOC"), "22") << banco;
            auto* lista = banco == 33 ? f.dbFormaLancamentoSantander : f.dbFormaLancamento;
            Escolhe(lista, "Pagamento de Contas e Tributos com Código de Barras");
        });
    }
    NaLinha(33, "01", "Crédito em Conta Corrente", [&](TF& f) {
        Escolhe(f.dbFormaLancamentoSantander, "Pagamento de Contas e Tributos com Código de Barras");
        EXPECT_EQ(C("FINALIDADE_DOC"), "98");
    });
}

// A stored PIX row whose description is not its list's caption (as other
// programs write it) shows the entry of its code, and nothing is rewritten.
TEST_F(Formas, AStoredPixRowShowsItsPaymentFormWhateverItsDescription) {
    struct Caso {
        int banco;
        const char* forma;
        ui::DBComboBox* TF::*lista;
        const char* mostrado;
    };
    for (const Caso& c : {Caso{341, "45", &TF::dbFormaLancamentoItau, "PIX TRANSFERÊNCIA"},
                          Caso{341, "47", &TF::dbFormaLancamentoItau, "PIX QR-CODE"},
                          Caso{237, "45", &TF::DBCBFormaLancamentoBradesco, "Pix Transferência"}}) {
        NaLinha(c.banco, c.forma, "Transferências via PIX", [&](TF& f) {
            EXPECT_EQ((f.*c.lista)->Text(), c.mostrado) << c.banco << " " << c.forma;
            EXPECT_EQ(C("DESCRICAO_MODALIDADE"), "Transferências via PIX");
            EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), c.forma);
        });
    }
}

// "Pagamento de Títulos de outros Bancos" on a new row: the payee's type
// follows the payee's document, a CNPJ legal and a CPF natural, as stored.
TEST_F(Formas, ANewRowsPayeeTypeFollowsThePayeesDocument) {
    for (const auto& [documento, tipo] :
         std::vector<std::pair<std::string, std::string>>{{"", "J"}, {"111.444.777-35", "F"}}) {
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE <> 1");
        std::string mostrado;
        NovaLinha(1, [&](TF& f) {
            if (!documento.empty()) modalidade->FieldByName("CNPJ_CPF_FAVORECIDO").SetAsString(documento);
            Escolhe(f.dbFormaLancamento, "Pagamento de Títulos de outros Bancos");
            mostrado = C("TIPO_PESSOA_FAVORECIDO") + "|" + C("CNPJ_CPF_FAVORECIDO");
            ui::Application->UserClick(f.B_Grava);
        });
        EXPECT_EQ(mostrado.substr(0, 1), tipo) << mostrado;
        EXPECT_EQ(Valor("SELECT TIPO_PESSOA_FAVORECIDO || '|' || CNPJ_CPF_FAVORECIDO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                        " WHERE MODALIDADE_PAGAMENTO = '31' AND CODIGO_BANCO_MODALIDADE = 1"),
                  mostrado);
        runner.ClearRecord();
    }
}

TEST_F(Formas, TheBancoDoBrasilRowIsTranslatedFromItsDescriptionAtShowing) {
    NaLinha(1, "99", "cartão salário", [&](TF& f) {
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "04");
        EXPECT_EQ(f.dbFormaLancamento->ItemIndex(), 3);
        EXPECT_TRUE(Nulo("TIPO_CONTRIBUINTE"));
    });
    // Another bank's row is not touched by the Banco do Brasil list.
    NaLinha(341, "16", "Cartão Salário", [&](TF&) { EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "16"); });
}

TEST_F(Formas, PagForThirdPartySlipHidesTheTrackingPage) {
    NaLinha(237, "30", "", [&](TF& f) {
        EXPECT_TRUE(f.TabDDA->TabVisible());
        ui::Application->UserAct(f.DBComboBox1, [&] { f.DBComboBox1->Select(6); });
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "31");
        EXPECT_EQ(f.PageControl2->ActivePage(), f.TabSheet_terceiro);
        for (ui::TabSheet* t : {f.TabSheet_cc, f.TabSheet_doc, f.TabSheet_ChequeOp, f.TabDDA})
            EXPECT_FALSE(t->TabVisible()) << t->Name();
    }, true);
}

TEST_F(Formas, HsbcOtherBanksSlipEmptiesItsOwnBankAndKeepsAnother) {
    for (const auto& [banco, fica] : std::vector<std::pair<int, const char*>>{{399, ""}, {237, "237"}}) {
        NaLinha(399, "30", "", [&](TF& f) {
            ui::Application->UserFocus(f.DBComboBox2);
            modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(banco);
            ui::Application->UserAct(f.DBComboBox2, [&] { f.DBComboBox2->Select(7); });
            EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "31");
            EXPECT_EQ(C("CODIGO_BANCO_FORNECEDOR"), fica);
            EXPECT_EQ(C("FINALIDADE_DOC"), "1");
            EXPECT_EQ(f.TabSheet2->Caption(), "Liquidação de Títulos em Carteira de Cobrança em outros Bancos");
        });
    }
}

TEST_F(Formas, SicrediCreditFormsSetTheirClearingChannel) {
    NaLinha(748, "03", "", [&](TF& f) {
        EXPECT_EQ(C("CODIGO_COMPENSACAO"), "700");
        EXPECT_FALSE(Ctl(f, "RGCompensacaoSicredi")->Enabled());
    });
    NovaLinha(748, [&](TF& f) {
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("41");
        f.AjustaLayoutModalidade();
        EXPECT_EQ(C("CODIGO_COMPENSACAO"), "018");
        EXPECT_EQ(C("FINALIDADE_TED"), "5");
        EXPECT_EQ(C("COMP_TIPO_SERVICO"), "01");
        EXPECT_EQ(C("TIPO_PESSOA_FAVORECIDO"), "J") << "the supplier's CNPJ";
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
        f.AjustaLayoutModalidade();
        EXPECT_TRUE(Nulo("CODIGO_COMPENSACAO"));
        EXPECT_TRUE(Ctl(f, "RGCompensacaoSicredi")->Enabled());
    });
}

TEST_F(Formas, TheDatabaseListsCopyTheirShownTextIntoTheDescription) {
    NaLinha(637, "01", "", [&](TF& f) {
        ASSERT_TRUE(ui::Application->UserAct(f.cmbSofisaModalidade,
                                             [&] { return f.cmbSofisaModalidade->SelectText("Tributo - GPS"); }));
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "17");
        EXPECT_EQ(C("DESCRICAO_MODALIDADE"), "Tributo - GPS");
        EXPECT_EQ(f.tabSofisaTributo->PageControl()->ActivePage(), f.tabSofisaTributo);
    });
}

TEST_F(Formas, ANewBradescoTaxRowKeepsThePayeeNameButNotItsDocument) {
    NovaLinha(237, [&](TF& f) {
        Escolhe(f.DBCBFormaLancamentoBradesco, "Tributo - GPS (Guia da Previdência Social)\t");
        EXPECT_EQ(C("MODALIDADE_PAGAMENTO"), "17");
        EXPECT_FALSE(C("RAZAO_SOCIAL_FAVORECIDO").empty());
        EXPECT_TRUE(Nulo("CNPJ_CPF_FAVORECIDO"));
        EXPECT_EQ(C("FINALIDADE_DOC"), "01");
    });
}

}  // namespace
}  // namespace pagarteste

namespace pagarteste {
namespace {

TEST_F(Formas, TheUnibancoGpsSearchesGiveTheCodeAndTheDocumentTypeOfTheChosenCode) {
    NaLinha(409, "07", "Tributo - GPS (Guia da Previdência Social)", [&](TF& f) {
        int linhas = 0;
        for (const auto& [codigo, tipo] : std::vector<std::pair<int, const char*>>{{2100, "3"}, {1007, "7"}, {4006, "1"}}) {
            runner.OnForm("TF_PesquisaGlobal", [&](ui::Form& d) {
                auto& p = static_cast<korva::TF_PesquisaGlobal&>(d);
                linhas = p.Query->RecordCount();
                ASSERT_TRUE(p.Query->Locate("Código", {rtl::Variant(codigo)}));
                ui::Application->UserClick(p.B_OK);
            });
            ui::Application->UserFocus(Ctl(f, "dbeTipoDocUnb"));
            ui::Application->UserKey(ui::VK_F3);
            EXPECT_EQ(C("TIPO_DOCUMENTO"), tipo) << codigo;
        }
        EXPECT_EQ(linhas, 76);
        runner.OnForm("TF_PesquisaGlobal", [&](ui::Form& d) {
            auto& p = static_cast<korva::TF_PesquisaGlobal&>(d);
            ASSERT_TRUE(p.Query->Locate("Código", {rtl::Variant(2208)}));
            EXPECT_EQ(p.Query->FieldByName("Descrição").AsString(), "Empresas em Geral CEI");
            ui::Application->UserClick(p.B_OK);
        });
        ui::Application->UserClick(Ctl(f, "psqCodPagGPSUnb"));
        EXPECT_EQ(C("CODIGO_RECEITA_TRIBUTO"), "2208");
    });
    // On another Unibanco tax form the GPS search button is hidden and F3 opens nothing.
    NaLinha(409, "06", "Tributo - DARF Normal", [&](TF& f) {
        ui::Application->UserFocus(Ctl(f, "dbeCodReceitaUnb"));
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_FALSE(Ctl(f, "psqCodPagGPSUnb")->Visible());
    });
}

TEST_F(Formas, F3OpensASearchOnlyUnderItsKeysCondition) {
    // Real's credit bank: only while its button is enabled (not for "01").
    int aberturas = 0;
    runner.OnForm("TF_PesquisaGlobal", [&](ui::Form& d) {
        ++aberturas;
        ui::Application->UserClick(static_cast<korva::TF_PesquisaGlobal&>(d).B_Cancela);
    }, ui::HeadlessRunner::kAlways);
    for (const auto& [forma, abre] : std::vector<std::pair<const char*, int>>{{"01", 0}, {"03", 1}}) {
        aberturas = 0;
        NaLinha(356, forma, "", [&](TF& f) {
            ui::Control* e = Ctl(f, "dbeCodBancoFornReal");
            e->Enabled = true;  // the clerk reaches it even when the form locks it
            ui::Application->UserFocus(e);
            ui::Application->UserKey(ui::VK_F3);
        });
        EXPECT_EQ(aberturas, abre) << forma;
    }
}

}  // namespace
}  // namespace pagarteste
