// The payment-modality editor as a clerk uses it on a demo payable: the
// bank tab the modality bank shows, the refusal of a bank without
// electronic payments, the supplier's account on a new row, the PIX rows'
// clearing, the locks of a closed invoice and of a separate payee, the
// Banrisul PIX checks of the save, the PIX key rules, the update of the
// supplier register and the saves of both modes.
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/db/faults.h"
#include "titulo_apoio.h"

namespace pagarteste {
namespace {

using korva::TF_Titulo_Pagar_Detalhe_Modalidade;
using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// The bank tab shown, "" for none.
std::string AbaVisivel(TF& m) {
    std::string visivel;
    for (int i = 0; i < m.PageControl1->PageCount(); ++i)
        if (m.PageControl1->Pages(i)->TabVisible()) visivel += (visivel.empty() ? "" : ",") + m.PageControl1->Pages(i)->Name();
    return visivel;
}

TEST_F(Editores, TheModalityBankShowsItsOwnTabAndBradescoGoesByItsLayout) {
    struct Caso {
        int banco;
        const char* leiaute;
        const char* aba;
    };
    Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\caixa' WHERE CODIGO_BANCO = 104");
    TF* m = Modalidade();
    for (const Caso& c : {Caso{237, "CNAB 240", "TabBradescoCNAB240"}, Caso{237, "CNAB 500", "TabBradesco"},
                          Caso{104, "CNAB 240", ""}, Caso{1, "CNAB 240", "TabBrasil"},
                          Caso{41, "CNAB 240", "tabBanrisul"}}) {
        Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = '" + std::string(c.leiaute) +
                "' WHERE CODIGO_BANCO = " + std::to_string(c.banco));
        std::string aba, nome;
        NoEditor(m, modalidade.get(), true, [&](TF& f) {
            EXPECT_EQ(AbaVisivel(f), "") << "a new row has no modality bank";
            Digita(f.DBEdit2, std::to_string(c.banco));
            ui::Application->UserKey(ui::VK_TAB);
            aba = AbaVisivel(f);
            nome = Campo(modalidade.get(), "BANCO_MODALIDADE");
            EXPECT_EQ(f.leiaute_pagfor, c.leiaute);
        });
        EXPECT_EQ(aba, c.aba) << c.banco << " " << c.leiaute;
        EXPECT_EQ(nome, Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = " + std::to_string(c.banco)));
    }
}

TEST_F(Editores, ABankWithoutElectronicPaymentsIsRefusedAndKeepsTheFocus) {
    TF* m = Modalidade();
    runner.Answer("Banco não Localizado! Por favor, verifique!", ui::mrOk);
    NoEditor(m, modalidade.get(), true, [&](TF& f) {
        Digita(f.DBEdit2, "104");
        ui::Application->UserKey(ui::VK_TAB);
        EXPECT_EQ(f.ActiveControl(), f.DBEdit2);
        EXPECT_EQ(AbaVisivel(f), "");
    });
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages()[0].Text, "Banco não Localizado! Por favor, verifique!");
    EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
}

TEST_F(Editores, ANewRowTakesTheSuppliersAccountOnlyIntoItsEmptyColumns) {
    TF* m = Modalidade();
    auto padrao = modalidade->AfterInsert;
    modalidade->AfterInsert = [&](db::Dataset& d) {
        padrao(d);
        d.FieldByName("CONTA_CORRENTE_FORNECEDOR").SetAsString("777");
    };
    std::vector<std::string> conta;
    NoEditor(m, modalidade.get(), true, [&](TF&) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            conta.push_back(Campo(modalidade.get(), c));
    });
    EXPECT_EQ(conta, (std::vector<std::string>{"1", "0012", "3", "777", "9"}));
}

TEST_F(Editores, OpeningAPixRowClearsWhatItsPaymentFormDoesNotUse) {
    InsereModalidade(901, 237, "45");
    InsereModalidade(902, 237, "47");
    AbreTitulo();
    TF* m = Modalidade();
    struct Caso {
        int id;
        const char* vazias;
        const char* mantidas;
    };
    for (const Caso& c : {Caso{901, "CODIGO_BANCO_FORNECEDOR,CODIGO_AGENCIA_FORNECEDOR,CONTA_CORRENTE_FORNECEDOR,"
                                    "PIX_QRCODE",
                               "TIPO_CHAVE,CHAVE_PIX"},
                          Caso{902, "CODIGO_BANCO_FORNECEDOR,CONTA_CORRENTE_FORNECEDOR,TIPO_CHAVE,CHAVE_PIX",
                               "PIX_QRCODE"}}) {
        ASSERT_TRUE(modalidade->Locate("ID_TITULO_PAGAR_MODALIDADE", c.id));
        std::string vazias, mantidas;
        NoEditor(m, modalidade.get(), false, [&](TF&) {
            for (const std::string& col : rtl::SplitString(c.vazias, ","))
                if (modalidade->FieldByName(col).IsNull()) vazias += (vazias.empty() ? "" : ",") + col;
            for (const std::string& col : rtl::SplitString(c.mantidas, ","))
                if (!modalidade->FieldByName(col).IsNull()) mantidas += (mantidas.empty() ? "" : ",") + col;
        });
        EXPECT_EQ(vazias, c.vazias) << c.id;
        EXPECT_EQ(mantidas, c.mantidas) << c.id;
    }
}

TEST_F(Editores, AClosedInvoiceShowsTheRowWithNothingToChange) {
    fechada = true;
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        EXPECT_EQ(AbaVisivel(f), "TabBrasil");
        for (ui::Control* c : std::initializer_list<ui::Control*>{f.DBEdit2, f.SpeedButton6, f.SpeedButton7, f.B_Novo,
                                                                  f.B_Grava, f.B_AtualizaCadForn, f.B_Leitor})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_TRUE(f.Favorecidos[2].nome->ReadOnly());
        EXPECT_TRUE(f.Favorecidos[2].conta->ReadOnly());
        EXPECT_FALSE(f.Favorecidos[2].tipoPessoa->Enabled());
        EXPECT_FALSE(ui::Application->UserType(f.Favorecidos[2].conta, "9") &&
                     Campo(modalidade.get(), "CONTA_CORRENTE_FORNECEDOR") != "0045678");
        EXPECT_FALSE(ui::Application->UserClick(f.B_Grava) && f.ModalResult() != ui::mrNone);
    });
    EXPECT_EQ(Valor("SELECT CONTA_CORRENTE_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                    " WHERE ID_TITULO_PAGAR_MODALIDADE = 1"),
              "0045678");
}

TEST_F(Editores, ASeparatePayeeLocksThePayeeOnEveryTabAndTheSupplierUpdate) {
    AbreTitulo(77);
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        EXPECT_FALSE(f.B_AtualizaCadForn->Enabled());
        for (ui::SpeedButton* b : {f.SpeedButton29, f.SpeedButton2, f.SpeedButton8, f.psqBancoBB1, f.psqBancoBradesco})
            EXPECT_FALSE(b->Enabled()) << b->Name();
        for (const TF::Favorecido& p : f.Favorecidos) {
            for (ui::DBEdit* e : {p.nome, p.documento, p.banco, p.agencia, p.digitoAgencia, p.conta, p.digitoConta}) {
                EXPECT_TRUE(e->ReadOnly()) << e->Name();
                EXPECT_EQ(e->Color(), ui::clBtnFace) << e->Name();
            }
            EXPECT_TRUE(p.tipoPessoa->ReadOnly()) << p.tipoPessoa->Name();
            EXPECT_FALSE(p.valor->ReadOnly());
        }
        EXPECT_FALSE(f.DBEdit2->ReadOnly());
    });
}

TEST_F(Editores, TypingAPayeeNameMakesItANaturalPerson) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 41 WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_PESSOA_FAVORECIDO"), "J");
        Digita(f.edtBanrisulFavorecido, "JOAO DA SILVA");
        ui::Application->UserFocus(f.Favorecidos[11].valor);
        EXPECT_EQ(Campo(modalidade.get(), "TIPO_PESSOA_FAVORECIDO"), "F");
    });
}

// A Banrisul row as the clerk leaves it before saving: form, clearing channel, key type, key.
struct CasoBanrisul {
    const char* forma;
    int camara;      // item of the clearing channel, -1 none
    int tipoChave;   // item of the key type, -1 none
    const char* chave;
    const char* mensagem;  // "" saves
};

TEST_F(Editores, TheBanrisulPixChecksOfTheSave) {
    const CasoBanrisul casos[] = {
        {"41", 2, -1, "", "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""},
        {"45", 2, -1, "", "é obrigatório o campo \"Tipo PIX\" prenchido!"},
        {"45", 2, 0, "", "é obrigatório o campo \"CHAVE PIX\" prenchido!"},
        {"45", 2, 4, "", ""},
        {"45", 2, 1, "joao@x.com", ""},
    };
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 41, TIPO_CHAVE = NULL,"
            " CHAVE_PIX = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    for (const CasoBanrisul& c : casos) {
        AbreTitulo();
        TF* m = Modalidade();
        if (*c.mensagem) runner.Answer(c.mensagem, ui::mrOk);
        bool fechou = false;
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            EXPECT_EQ(AbaVisivel(f), "tabBanrisul");
            // Leaving the modality bank lays the tab out for the stored form; then the clerk changes the row.
            ui::Application->UserFocus(f.Favorecidos[11].valor);
            modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(c.forma);
            // A PIX transfer lays the tab out again: its PIX controls open.
            if (std::string(c.forma) == "45") f.MostraTabBanco();
            modalidade->FieldByName("TIPO_CHAVE").Clear();
            // The channel as a stored row brings it (a click on PIX for another form is refused at once).
            const char* canais[] = {"700", "018", "009"};
            modalidade->FieldByName("CODIGO_COMPENSACAO").SetAsString(canais[c.camara]);
            if (c.tipoChave >= 0)
                ui::Application->UserAct(f.ckb_Banrisul_tipo_chave_pix,
                                         [&] { f.ckb_Banrisul_tipo_chave_pix->ClickItem(c.tipoChave); });
            if (*c.chave) Digita(f.edt_Banrisul_chave_pix, c.chave);
            ui::Application->UserClick(f.B_Grava);
            fechou = f.ModalResult() != ui::mrNone || !f.Visible();
        });
        const std::string gravado = Valor("SELECT MODALIDADE_PAGAMENTO || '|' || CODIGO_COMPENSACAO || '|' || TIPO_CHAVE"
                                          " || '|' || CHAVE_PIX FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                                          " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        if (*c.mensagem) {
            EXPECT_FALSE(fechou) << c.mensagem;
            EXPECT_EQ(gravado, "01|||") << c.mensagem;
            ASSERT_FALSE(runner.Messages().empty());
            EXPECT_EQ(runner.Messages().front().Caption, ".:: Opção Não Disponível ::.");
        } else {
            EXPECT_TRUE(fechou) << c.tipoChave;
            EXPECT_EQ(gravado, c.tipoChave == 4 ? "45|009|05|" : "45|009|02|joao@x.com");
        }
        runner.ClearRecord();
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '01', CODIGO_COMPENSACAO = NULL,"
                " TIPO_CHAVE = NULL, CHAVE_PIX = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    }
}

TEST_F(Editores, APhoneKeyTypedGetsTheCountryPrefixAndOnlyDigits) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 237, TIPO_CHAVE = NULL,"
            " CHAVE_PIX = NULL, MODALIDADE_PAGAMENTO = '45' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237");
    AbreTitulo();
    TF* m = Modalidade();
    struct Caso {
        const char* digitado;
        const char* fica;
    };
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        MostraSubAba(f.TabPix);
        ui::Application->UserAct(f.cxDBRG_tipo_chave_pix, [&] { f.cxDBRG_tipo_chave_pix->ClickItem(0); });
        EXPECT_EQ(f.DBM_chave_pix->MaxLength(), 14);
        for (const Caso& c : {Caso{"119", "+55119"}, Caso{"1a9", "+5519"}, Caso{"x", ""}}) {
            Digita(f.DBM_chave_pix, c.digitado);
            EXPECT_EQ(f.DBM_chave_pix->Text(), c.fica) << c.digitado;
        }
        // The Bradesco key type changes the length and keeps the key; Itaú's empties it.
        Digita(f.DBM_chave_pix, "119");
        ui::Application->UserAct(f.cxDBRG_tipo_chave_pix, [&] { f.cxDBRG_tipo_chave_pix->ClickItem(1); });
        EXPECT_EQ(f.DBM_chave_pix->MaxLength(), 77);
        EXPECT_EQ(f.DBM_chave_pix->Text(), "+55119");
        // Itaú's own key type, on its tab's PIX sub-tab.
        modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(341);
        f.MostraTabBanco();
        MostraSubAba(f.tbPIX);
        ui::Application->UserAct(f.cxTipoChave, [&] { f.cxTipoChave->ClickItem(3); });
        EXPECT_EQ(f.memoChave->MaxLength(), 40);
        EXPECT_TRUE(modalidade->FieldByName("CHAVE_PIX").IsNull());
    });
}

TEST_F(Editores, AKeyIsCheckedByItsTypeWhenLeftAndEMailAndRandomKeysKeepTheirCase) {
    struct Caso {
        int tipo;  // item of the key type
        const char* chave;
        const char* mensagem;  // "" passes
        const char* gravada;
    };
    const Caso casos[] = {
        {1, "abc", "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", ""},
        {1, "joao@x", "", "joao@x"},
        {2, "123456789012", "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.", ""},
        {2, "12345678901", "", "12345678901"},
        {3, "123e4567-e89b-12d3-a456-426614174000", "", "123e4567-e89b-12d3-a456-426614174000"},
    };
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO)"
            " VALUES (637, 'BANCO SOFISA S.A.', 'CNAB 240', 'c:\\sofisa')");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 637, MODALIDADE_PAGAMENTO = '45',"
            " TIPO_CHAVE = NULL,"
            " CHAVE_PIX = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    for (const Caso& c : casos) {
        if (*c.mensagem) runner.Answer(c.mensagem, ui::mrOk);
        std::string campo;
        bool saiu = false;
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            MostraSubAba(f.tabSofisaPIX);
            ui::Application->UserAct(f.ckb_Sofisa_tipo_chave_pix, [&] { f.ckb_Sofisa_tipo_chave_pix->ClickItem(c.tipo); });
            Digita(f.edt_Sofisa_chave_pix, c.chave);
            saiu = ui::Application->UserFocus(f.Favorecidos[10].valor);
            campo = Campo(modalidade.get(), "CHAVE_PIX");
            if (!saiu) {
                EXPECT_EQ(f.ActiveControl(), f.edt_Sofisa_chave_pix);
            }
        });
        EXPECT_EQ(saiu, !*c.mensagem) << c.chave;
        if (!*c.mensagem) {
            EXPECT_EQ(campo, c.gravada) << c.chave;
        } else {
            ASSERT_FALSE(runner.Messages().empty());
            EXPECT_EQ(runner.Messages().front().Text, c.mensagem);
        }
        runner.ClearRecord();
    }
}

TEST_F(Editores, AQrCodeLeftKeepsItsExactTextAndChecksum) {
    // A static PIX code: the lower-case domain and the CRC over the text as typed.
    const std::string codigo =
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
        "5913Fulano de Tal6008BRASILIA62070503***63041D3D";
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 237, MODALIDADE_PAGAMENTO = '47',"
            " PIX_QRCODE = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    Executa("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237");
    AbreTitulo();
    TF* m = Modalidade();
    std::string campo;
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        MostraSubAba(f.TabPix);
        f.DBM_pix_qrcode->Enabled = true;
        Digita(f.DBM_pix_qrcode, codigo);
        EXPECT_TRUE(ui::Application->UserFocus(f.DBCBFormaLancamentoBradesco));
        campo = Campo(modalidade.get(), "PIX_QRCODE");
    });
    EXPECT_EQ(campo, codigo);
}

TEST_F(Editores, BanrisulKeyTypesOtherThanBankDataLockThePayeesAccount) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 41, MODALIDADE_PAGAMENTO = '45'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        for (int item : {0, 4, 2}) {
            ui::Application->UserAct(f.ckb_Banrisul_tipo_chave_pix, [&] { f.ckb_Banrisul_tipo_chave_pix->ClickItem(item); });
            const bool aberto = item == 4;
            EXPECT_EQ(f.edtBanrisulContaCorrenteFornecedor->ReadOnly(), !aberto) << item;
            EXPECT_EQ(f.edtBanrisulAgenciaFornecedor->ReadOnly(), !aberto) << item;
            EXPECT_EQ(f.btnBanrisulBancoFornecedor->Enabled(), aberto) << item;
        }
    });
}

TEST_F(Editores, TheSupplierTakesTheRowsAccountAsTextWithAnAuditRow) {
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_AGENCIA = '9999' WHERE CODIGO_FORNECEDOR = 310");
    TF* m = Modalidade();
    runner.Answer("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente", ui::mrYes);
    runner.Answer("Dados atualizados!", ui::mrOk);
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        Digita(f.Favorecidos[2].agencia, "0012");
        Digita(f.Favorecidos[2].conta, "000321");
        ui::Application->UserClick(f.B_AtualizaCadForn);
    });
    EXPECT_EQ(Valor("SELECT CODIGO_BANCO || '|' || CODIGO_AGENCIA || '|' || CONTA_CORRENTE_FORNECEDOR"
                    " FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 310"),
              "1|0012|000321");
    const std::string log = Valor("SELECT USUARIO || '|' || ACTION || '|' || OBSERVACAO FROM KORVA.LOG_KORVA"
                                  " WHERE FORM = 'TF_Titulo_Pagar_Detalhe_Modalidade'");
    EXPECT_NE(log.find("DEMO|Atualizar Fornecedor|"), std::string::npos) << log;
    EXPECT_NE(log.find("codigo_agencia=9999"), std::string::npos) << log;
    EXPECT_NE(log.find("codigo_agencia=0012"), std::string::npos) << log;
    // The row itself was not saved: the dialog was left without it.
    EXPECT_EQ(Valor("SELECT CONTA_CORRENTE_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                    " WHERE ID_TITULO_PAGAR_MODALIDADE = 1"),
              "0045678");
}

TEST_F(Editores, APixRowUpdatesOnlyTheSuppliersKeyAndAFailedUpdateChangesNothing) {
    InsereModalidade(903, 341, "45", "TIPO_CHAVE = '02', CHAVE_PIX = 'pagar@x.com'");
    AbreTitulo();
    ASSERT_TRUE(modalidade->Locate("ID_TITULO_PAGAR_MODALIDADE", 903));
    TF* m = Modalidade();
    runner.Answer("Confirma a atualização", ui::mrYes, 2);
    runner.Answer("Dados atualizados!", ui::mrOk);
    runner.Answer("Erro ao atualizar os dados do fornecedor. (", ui::mrOk);
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        MostraSubAba(f.tbPIX);
        ui::Application->UserAct(f.cxTipoChave, [&] { f.cxTipoChave->ClickItem(1); });
        Digita(f.memoChave, "pagar@x.com");
        ui::Application->UserClick(f.B_AtualizaCadForn);
        // The audit row fails after the supplier's update: neither is kept.
        Digita(f.memoChave, "outra@x.com");
        db::FaultInjector falha(*database);
        falha.FailWrite(2);
        ui::Application->UserClick(f.B_AtualizaCadForn);
        EXPECT_EQ(falha.Raised(), 1);
        EXPECT_FALSE(database->InTransaction());
    });
    EXPECT_EQ(Valor("SELECT TIPO_CHAVE || '|' || CHAVE_PIX || '|' || CODIGO_AGENCIA FROM KORVA_MAT.FORNECEDOR"
                    " WHERE CODIGO_FORNECEDOR = 310"),
              "02|pagar@x.com|0012");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'TF_Titulo_Pagar_Detalhe_Modalidade'"), "1");
}

TEST_F(Editores, TheSaveJoinsTheCallersTransactionWithoutCommittingIt) {
    TF* m = Modalidade();
    database->StartTransaction();
    NoEditor(m, modalidade.get(), true, [&](TF& f) {
        Digita(f.DBEdit2, "1");
        ui::Application->UserClick(f.B_Grava);
    });
    EXPECT_TRUE(database->InTransaction());
    const std::string linhas = "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = " +
                               std::to_string(kTitulo);
    EXPECT_EQ(Valor(linhas), "2");
    database->Rollback();
    EXPECT_EQ(Valor(linhas), "1");
}

TEST_F(Editores, InReturnModeTheSaveStoresTheRowAtOnceAndNewIsOff) {
    devolucao = true;
    TF* m = Modalidade();
    modalidade->Insert();
    runner.OnForm("TF_Titulo_Pagar_Detalhe_Modalidade", [&](ui::Form& form) {
        auto& f = static_cast<TF&>(form);
        EXPECT_FALSE(f.B_Novo->Enabled());
        Digita(f.DBEdit2, "33");
        ui::Application->UserClick(f.B_Grava);
    });
    m->MainTable = modalidade.get();
    m->ShowModal();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE CODIGO_BANCO_MODALIDADE = 33"), "1");
    EXPECT_FALSE(modalidade->UpdatesPending());
}

}  // namespace
}  // namespace pagarteste
