// The bank list and the bank's dialog as a clerk uses them: the opener of
// the payment-modality editor, a new bank's defaults and its first
// remittance number, the code lookup, the identification lock, the ISPB
// edit, the financial products, the cheque positions and the refusal to
// drop or renumber a bank that other rows use.
#include <string>
#include <vector>

#include "banking/U_Detalhe_Banco_Cheque.h"
#include "cadastro_apoio.h"

namespace bancoteste {
namespace {

// The handler is registered before the call because CadastraBancos shows the list modally and
// returns after it is closed. Caption and codes are copied out, since the list no longer exists by
// then.
TEST_F(Cadastro, CadastrarBancosShowsTheDemoBanksModallyAndReleasesTheList) {
    std::vector<std::string> codigos;
    std::string caption;
    runner.OnForm("TF_Banco", [&](ui::Form& f) {
        auto& l = static_cast<korva::TF_Banco&>(f);
        caption = l.Caption();
        for (int i = 0; i < l.DBGrid1->RowCount(); ++i) codigos.push_back(l.DBGrid1->CellText(i, 0));
        EXPECT_EQ(l.DBGrid1->Columns(2)->Title.Caption, "Home Page");
        ui::Application->UserClick(l.B_Sair);
    });
    korva::CadastraBancos();
    EXPECT_EQ(caption, "Banco");
    // The order is numeric, 41 before 104; sorting the codes as text would put 104 ahead of 33.
    EXPECT_EQ(codigos, (std::vector<std::string>{"1", "33", "41", "104", "237", "341", "756"}));
    // The global pointer is cleared too, which TearDown relies on: it frees F_Banco when the
    // pointer is not null.
    EXPECT_EQ(korva::F_Banco, nullptr);
    EXPECT_EQ(ui::Application->FindForm("F_Banco"), nullptr);
}

TEST_F(Cadastro, ANewBankStartsWithTheDefaultsAndStoresAnEmptyOrNonPositiveFirstRemittanceAs1) {
    struct Caso {
        int codigo;
        const char* remessa;  // typed in "Número Inícial Remessa"
        const char* gravada;
    };
    // An empty field, 0 and -4 all end as 1, while 17 is stored as typed. Each case has its own
    // code, so the rounds do not collide on the bank's key.
    for (const Caso& c : {Caso{901, "", "1"}, Caso{902, "0", "1"}, Caso{903, "-4", "1"}, Caso{904, "17", "17"}}) {
        korva::TF_Banco* l = Lista();
        runner.OnForm("TF_Banco_Detalhe", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Banco_Detalhe&>(f);
            db::Dataset* b = l->Q_Banco;
            EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
            EXPECT_EQ(Campo(b, "LEIAUTE_PAGFOR"), "CNAB 240");
            EXPECT_EQ(Campo(b, "DESCRICAO_VENCIMENTO"), "BOM PARA ");
            EXPECT_EQ(Campo(b, "ANO_QUANTIDADE_CASAS"), "4");
            EXPECT_EQ(Campo(b, "NUMERO_INICIAL_REMESSA_PAGFOR"), "1");
            EXPECT_EQ(Campo(b, "TIPO_NUMERACAO_BOLETO"), "B");
            EXPECT_EQ(Campo(b, "NUMERO_DOCUMENTO_BOLETO"), "T");
            // A sample of the position columns that start at 0. LINHA_VENCIMENTO below is
            // different and starts Null.
            for (const char* zero : {"LINHA_VALOR", "COLUNA_ANO", "COLUNA_NOMINAL_CHEQUE3", "QUANTIDADE_CHEQUES"})
                EXPECT_EQ(Campo(b, zero), "0") << zero;
            EXPECT_TRUE(b->FieldByName("LINHA_VENCIMENTO").IsNull());
            EXPECT_TRUE(b->FieldByName("CODIGO_BANCO").IsNull());
            EXPECT_TRUE(d.Q_TipoCodBar->IsEmpty() && d.Q_HistConcBanco->IsEmpty() &&
                        d.Q_ProdutoFinanceiro->IsEmpty());
            // A new bank opens with its identification free, unlike the locked ones tested further
            // down.
            EXPECT_FALSE(d.DBEdit1->ReadOnly());
            EXPECT_TRUE(d.DBCheckBox1->Enabled());
            ui::Application->UserType(d.DBEdit1, std::to_string(c.codigo));
            ui::Application->UserType(d.DBEdit2, "BANCO DE TESTE");
            // The field already holds the default 1. It is selected and deleted first, so that the
            // empty case is really empty and the typed values replace the default instead of being
            // added to it.
            ui::Application->UserFocus(d.DBEdit9);
            d.DBEdit9->SelectAll();
            ui::Application->UserKey(ui::VK_DELETE);
            if (*c.remessa) ui::Application->UserType(d.DBEdit9, c.remessa);
            ui::Application->UserClick(d.B_Grava);
        });
        ui::Application->UserClick(l->B_Novo);
        const std::string onde = " FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = " + std::to_string(c.codigo);
        EXPECT_EQ(Valor("SELECT NUMERO_INICIAL_REMESSA_PAGFOR" + onde), c.gravada) << c.codigo;
        EXPECT_EQ(Valor("SELECT NOME" + onde), "BANCO DE TESTE");
        // The bar after the value makes the trailing blank of "BOM PARA " visible; without it a
        // trimmed value would be hard to tell apart.
        EXPECT_EQ(Valor("SELECT DESCRICAO_VENCIMENTO || '|'" + onde), "BOM PARA |");
        // Null has to reach the table as Null: a stored 0 would read "0" here instead of "vazio".
        EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(LINHA_VENCIMENTO), 'vazio')" + onde), "vazio");
        // Each round opens a list of its own, so this one is released before the next is created.
        l->Free();
    }
}

TEST_F(Cadastro, TypingTheCodeOfAnExistingBankFillsItsNameAndPageAndANewCodeClearsThem) {
    korva::TF_Banco* l = Lista();
    std::vector<std::string> vistos;
    runner.OnForm("TF_Banco_Detalhe", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Banco_Detalhe&>(f);
        // Both codes go through the same open dialog. 237 fills name and page, and 555, which is
        // no bank, has to empty them again rather than leave the previous bank's data.
        for (const char* codigo : {"237", "555"}) {
            ui::Application->UserFocus(d.DBEdit1);
            d.DBEdit1->SelectAll();
            ui::Application->UserType(d.DBEdit1, codigo);
            // The lookup happens on leaving the code field, so focus has to move before the name
            // and page are read.
            ui::Application->UserFocus(d.DBEdit3);
            vistos.push_back(Campo(l->Q_Banco, "NOME") + "|" + Campo(l->Q_Banco, "HOME_PAGE"));
        }
        f.ModalResult = ui::mrCancel;
    });
    // Closing with typed data raises the question about changed data. Answered No, nothing is
    // stored, and the count stays at the demo's seven banks.
    runner.Answer("Dados alterados", ui::mrNo);
    ui::Application->UserClick(l->B_Novo);
    EXPECT_EQ(vistos, (std::vector<std::string>{"BANCO BRADESCO S.A.|www.bradesco.com.br", "|"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.BANCO"), "7");
}

TEST_F(Cadastro, ABankUnderSlipHomologationOrCorrespondentOfOneOpensWithItsIdentificationLocked) {
    struct Caso {
        int codigo;
        bool travado;
    };
    // 341's account is under homologation; 756's account is its correspondent.
    for (const Caso& c : {Caso{341, true}, Caso{756, true}, Caso{1, false}}) {
        // AlteraBanco opens a new list, runs the script in the bank's dialog, cancels the dialog
        // if it is still open and answers No to the question about changed data.
        AlteraBanco(c.codigo, [&](korva::TF_Banco_Detalhe& d) {
            EXPECT_EQ(d.DBEdit1->ReadOnly(), c.travado) << c.codigo;
            EXPECT_EQ(d.DBEdit2->ReadOnly(), c.travado) << c.codigo;
            // The colour follows the lock, so a locked field also looks like one.
            EXPECT_EQ(d.DBEdit1->Color(), c.travado ? ui::clMenu : ui::clWindow) << c.codigo;
            EXPECT_EQ(d.DBCheckBox1->Enabled(), !c.travado) << c.codigo;
            // The lock covers code, name and the check box; the home page can be edited in all
            // three cases.
            EXPECT_FALSE(d.DBEdit3->ReadOnly()) << c.codigo;
        });
        // The helper does not hand back its list, so it is released through the global pointer
        // before the next round creates another.
        korva::F_Banco->Free();
    }
}

TEST_F(Cadastro, TheIspbEditTakesAtMostEightDigitsAndNoLetters) {
    AlteraBanco(33, [&](korva::TF_Banco_Detalhe& d) {
        ui::Application->UserFocus(d.edtCodigoISPB);
        d.edtCodigoISPB->SelectAll();
        ui::Application->UserKey(ui::VK_DELETE);
        // The letters and the dash are dropped, leaving 1234567890, and the limit of eight cuts
        // that to 12345678.
        ui::Application->UserType(d.edtCodigoISPB, "12a3B4567-890");
        EXPECT_EQ(d.edtCodigoISPB->Text(), "12345678");
    });
}

TEST_F(Cadastro, APositionTypedInASpinEditAndClosedWithSairIsStoredWithTheBank) {
    AlteraBanco(1, [&](korva::TF_Banco_Detalhe& d) {
        // The window is found by its own class name but handled as TF_Detalhe_Banco_Cheque, which
        // has the line edit and the exit button used here.
        runner.OnForm("TF_Detalhe_Banco_Cheque_Valores", [&](ui::Form& f) {
            auto& p = static_cast<korva::TF_Detalhe_Banco_Cheque&>(f);
            EXPECT_EQ(f.Caption(), "Detalhes do Valor...");
            EXPECT_EQ(f.ActiveControl(), p.edtLinha);
            p.edtLinha->SelectAll();
            // The x is not accepted, so 7 is what the spin edit holds. The field is selected
            // first, so the digit replaces the old position.
            ui::Application->UserType(p.edtLinha, "7x");
            ui::Application->UserClick(p.B_Sair);
        });
        EscolheAba(d, d.TabSheet2);
        ui::Application->UserClick(d.b_valor);
        runner.OnForm("TF_Detalhe_Banco_Cheque_Ano", [&](ui::Form& f) {
            auto& p = static_cast<korva::TF_Detalhe_Banco_Cheque_Ano&>(f);
            // The default of four digits appears as its text; choosing "2 - AA" stores the number
            // 2.
            EXPECT_EQ(p.cbQtdCaracteres->Text(), "4 - AAAA");
            EXPECT_TRUE(p.cbQtdCaracteres->SelectText("2 - AA"));
            ui::Application->UserClick(p.B_Sair);
        });
        ui::Application->UserClick(d.b_ano);
        // The small windows close with Sair, but the positions reach the table when the bank
        // itself is saved. The expected "7/2" is the line and the number of year digits.
        ui::Application->UserClick(d.B_Grava);
    });
    EXPECT_EQ(Valor("SELECT LINHA_VALOR || '/' || ANO_QUANTIDADE_CASAS FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"),
              "7/2");
}

TEST_F(Cadastro, AProductIsAddedOnceAndRemovedAtOnce) {
    AlteraBanco(341, [&](korva::TF_Banco_Detalhe& d) {
        std::vector<std::string> oferecidos;
        runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form&) {
            db::Query* q = korva::F_PesquisaGlobal5->Query.get();
            for (q->First(); !q->Eof(); q->Next()) oferecidos.push_back(q->Fields(0).AsString());
            // A fatal assertion inside a handler leaves just that handler, not the test.
            ASSERT_TRUE(q->Locate("Código", 4));
            ui::Application->UserClick(korva::F_PesquisaGlobal5->B_OK);
        });
        EscolheAba(d, d.TabSheet5);
        ui::Application->UserClick(d.SpeedButton2);
        // 341 already has products 1 and 2.
        EXPECT_EQ(oferecidos, (std::vector<std::string>{"3", "4"}));
        EXPECT_EQ(Campo(d.Q_ProdutoFinanceiro, "DESCRICAO"), "FINAME");
        // Counted while the bank's dialog is still open: the product is in the table without the
        // bank having been saved.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 341"), "3");
        ASSERT_TRUE(d.Q_ProdutoFinanceiro->Locate("ID_PRODUTO_FINANCEIRO", 1));
        runner.Answer("Deseja excluir o registro ?", ui::mrYes);
        ui::Application->UserClick(d.SpeedButton4);
    });
    // From 1 and 2, adding 4 and removing 1 leaves 2 and 4, hence "2|2|4". The helper then cancels
    // the dialog, and both changes stay all the same.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(ID_PRODUTO_FINANCEIRO) || '|' || MAX(ID_PRODUTO_FINANCEIRO) "
                    "FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 341"),
              "2|2|4");
}

TEST_F(Cadastro, ABankOtherRowsUseKeepsItsRowAndItsCode) {
    korva::TF_Banco* l = Lista(341);
    runner.Answer("Deseja excluir registro?", ui::mrYes);
    // Two answers in turn: the usual question is confirmed first, and the refusal comes after it.
    runner.Answer("não pode ser excluído", ui::mrOk);
    ui::Application->UserClick(l->B_Exclui);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341"), "1");
    // The whole text is compared, as it tells the clerk which kinds of rows can hold a bank.
    EXPECT_EQ(runner.Messages().back().Text,
              "O Banco 341 não pode ser excluído: agências, tipos de código de barras, extrato bancário, produtos "
              "financeiros ou modalidades de pagamento usam este código.");

    // A bank nobody refers to goes; the code of one in use cannot change.
    ASSERT_TRUE(l->Q_Banco->Locate("CODIGO_BANCO", 237));
    runner.Answer("Deseja excluir registro?", ui::mrYes);
    ui::Application->UserClick(l->B_Exclui);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237"), "0");
    // Bank 1 opens unlocked, as the lock test shows, so its code can be typed over and the refusal
    // comes when saving.
    ASSERT_TRUE(l->Q_Banco->Locate("CODIGO_BANCO", 1));
    runner.OnForm("TF_Banco_Detalhe", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Banco_Detalhe&>(f);
        d.DBEdit1->SelectAll();
        ui::Application->UserType(d.DBEdit1, "2");
        runner.Answer("não pode ser alterado", ui::mrOk);
        ui::Application->UserClick(d.B_Grava);
        // The refused save leaves the dialog open, so the script has to close it itself.
        EXPECT_TRUE(f.Modal());
        f.ModalResult = ui::mrCancel;
    });
    runner.Answer("Dados alterados", ui::mrNo);
    ui::Application->UserClick(l->B_Altera);
    EXPECT_EQ(Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "BANCO DO BRASIL S.A.");
    // Neither renamed nor copied: no bank 2 exists, and bank 1 still has its row.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 2"), "0");
}

}  // namespace
}  // namespace bancoteste
