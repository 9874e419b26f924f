// Bank slips, bills and the serial reader on the modality editor: the code
// routines, then the slip and bill sub-tabs as a clerk types or pastes a
// code (checks by payment form, slicing by the bar-code type's layout,
// the field grid, the collection code's blocks, amount and due date), and
// the reader on a pseudo-terminal pair (settings on the line, packets routed
// by bank and payment form, the lights).
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "payables/U_CodigoBarras.h"
#include "platform/serial/serial.h"
#include "titulo_apoio.h"

namespace pagarteste {
namespace {

using korva::TF_Titulo_Pagar_Detalhe_Modalidade;
using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

constexpr const char* kBoleto = "34191987600000150751090000012345678901230000";
constexpr const char* kLinha = "34191090080001234567489012300003198760000015075";
constexpr const char* kConta = "82630000001234501232025123198765432109876543";
constexpr const char* kContaCnpj = "86620000001234512345678202601159876543210987";

template <class T = ui::Edit>
T* Controle(TF& f, const char* nome) {
    auto* c = dynamic_cast<T*>(f.FindComponent(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

TEST(CodigosDeBarras, ATypedLineGivesItsBarCodeAndABillItsBlocksAmountAndDueDate) {
    EXPECT_EQ(korva::LinhaDigitavelParaCodigoBarras(kLinha), kBoleto);
    EXPECT_THROW(korva::LinhaDigitavelParaCodigoBarras(std::string(kLinha).substr(1)), korva::ECodigoBarras);
    const rtl::TDateTime emissao = rtl::EncodeDate(2025, 1, 1);
    struct Caso {
        const char* codigo;
        std::vector<std::string> blocos;
        double valor;
        rtl::TDateTime vencimento;
    };
    for (const Caso& c : {Caso{kConta, {"826300000013", "234501232024", "512319876540", "321098765431"}, 123.45,
                               rtl::EncodeDate(2025, 12, 31)},
                          Caso{kContaCnpj, {"866200000010", "234512345674", "820260115986", "765432109872"}, 123.45,
                               rtl::EncodeDate(2026, 1, 15)}}) {
        const korva::TCodBarFEBRABAN r = korva::DecompoeCodBarFEBRABAN(c.codigo, emissao);
        EXPECT_EQ((std::vector<std::string>{r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3,
                                            r.linhaDigitavelBloco4}),
                  c.blocos);
        EXPECT_DOUBLE_EQ(r.Valor, c.valor);
        EXPECT_EQ(r.DataVencimento, c.vencimento) << c.codigo;
    }
    // A due date before the payable's issue is none; a wrong general digit and a short code are refused.
    EXPECT_EQ(korva::DecompoeCodBarFEBRABAN(kConta, rtl::EncodeDate(2026, 2, 1)).DataVencimento, 0);
    std::string errado = kConta;
    errado[3] = '4';
    try {
        korva::DecompoeCodBarFEBRABAN(errado, emissao);
        ADD_FAILURE();
    } catch (const korva::ECodigoBarras& e) {
        EXPECT_STREQ(e.what(), "Atenção! Dígito Verificador não confere!");
    }
    EXPECT_THROW(korva::DecompoeCodBarFEBRABAN(std::string(kConta).substr(1), emissao), korva::ECodigoBarras);
}

class Boletos : public Editores {
protected:
    void SetUp() override {
        Editores::SetUp();
        // The payable issued before the bills' due dates; Banco do Brasil's
        // slip layout: amount, then the "nosso número" in two slices.
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_EMISSAO = TO_DATE('01/01/2025', 'DD/MM/YYYY')"
                " WHERE SEQUENCIAL_TITULO_PAGAR = 450011");
        Executa("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 3");
        Camada(901, 1, "VALOR_DOCUMENTO", 10, 10);
        Camada(902, 2, "NOSSO_NUMERO", 20, 5);
        Camada(903, 3, "NOSSO_NUMERO", 25, 10);
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ID_TIPO_CODBAR = 3, MODALIDADE_PAGAMENTO = '31'"
                " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
    }
    void Camada(int seq, int ordem, const char* campo, int posicao, int tamanho, int tipo = 0) {
        Executa("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, TIPO,"
                " ORDEM, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO) VALUES (" +
                std::to_string(seq) + ", 3, 1, " + std::to_string(tipo) + ", " + std::to_string(ordem) + ", '" +
                campo + "', " + std::to_string(posicao) + ", " + std::to_string(tamanho) + ", '" + campo + "')");
    }
    // The Banco do Brasil row in the editor, on its slip sub-tab, with payment form `forma`.
    void NoBoletoBB(const std::string& forma, const std::function<void(TF&, ui::Edit*)>& script) {
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(forma);
            // The clerk leaves the modality bank first (its exit lays the tab out again).
            ui::Application->UserFocus(f.Favorecidos[2].valor);
            MostraSubAba(f.TabDupBancariaBB);
            script(f, Controle(f, "edtCodBarBB"));
        });
    }
};

TEST_F(Boletos, ABarCodeIsVerifiedOnlyForTheBanksVerifiedPaymentForms) {
    std::string errado = kBoleto;
    errado[4] = '2';
    struct Caso {
        const char* forma;
        std::string codigo;
        const char* mensagem;  // "" passes
    };
    for (const Caso& c :
         {Caso{"31", errado, "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"},
          Caso{"01", errado, ""}, Caso{"31", kBoleto, ""},
          Caso{"30", std::string(kBoleto).substr(0, 43), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
          Caso{"3", errado, ""}}) {
        if (*c.mensagem) runner.Answer(c.mensagem, ui::mrOk);
        bool saiu = false;
        NoBoletoBB(c.forma, [&](TF& f, ui::Edit* e) {
            Digita(e, c.codigo);
            saiu = ui::Application->UserFocus(f.Favorecidos[2].valor) && f.ActiveControl() != e;
            if (!saiu) {
                EXPECT_EQ(f.ActiveControl(), e);
                Digita(e, "");  // the clerk gives up on the code
            }
            // Leaving a code it passes stores it as Enter does; a refused one stores nothing.
            if (saiu)
                EXPECT_EQ(Campo(modalidade.get(), "NOSSO_NUMERO"), "109000001234567") << c.forma;
            else
                EXPECT_TRUE(modalidade->FieldByName("NOSSO_NUMERO").IsNull()) << c.forma;
        });
        EXPECT_EQ(saiu, !*c.mensagem) << c.forma << " " << c.codigo;
        if (*c.mensagem) {
            ASSERT_FALSE(runner.Messages().empty());
            EXPECT_EQ(runner.Messages().front().Text, c.mensagem);
        }
        runner.ClearRecord();
    }
}

// The newer tabs find the row's code in the text of their verified forms,
// so a one-character code that is a piece of "30, 31" is verified too.
TEST_F(Boletos, TheNewerTabsVerifyEveryCodeThatIsAPieceOfTheirFormsText) {
    std::string errado = kBoleto;
    errado[4] = '2';
    struct Caso {
        const char* forma;
        bool recusa;
    };
    Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\sicoob' WHERE CODIGO_BANCO = 756");
    for (const Caso& c : {Caso{"31", true}, Caso{"3", true}, Caso{"03", false}, Caso{"13", false}}) {
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 756,"
                " CODIGO_BANCO_FORNECEDOR = 1, MODALIDADE_PAGAMENTO = '" + std::string(c.forma) +
                "' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
        const char* mensagem = "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!";
        if (c.recusa) runner.Answer(mensagem, ui::mrOk);
        bool saiu = false;
        NoEditor(Modalidade(), modalidade.get(), false, [&](TF& f) {
            MostraSubAba(f.TbSDupBancariaSicoob);
            ui::Edit* e = Controle(f, "EdtCodBarraSicoob");
            Digita(e, errado);
            ui::Application->UserKey(ui::VK_TAB);
            saiu = !e->Focused();
            // The clerk gives up on the code (a form no list names has its sub-tab laid away meanwhile).
            if (!saiu && e->CanFocus()) Digita(e, "");
            if (!saiu) e->Text = "";
        });
        EXPECT_EQ(saiu, !c.recusa) << c.forma;
        EXPECT_EQ(!runner.Messages().empty() && runner.Messages().front().Text == mensagem, c.recusa) << c.forma;
        runner.ClearRecord();
    }
}

TEST_F(Boletos, EnterSlicesTheBarCodeByItsLayoutAndTheGridShowsTheSlices) {
    NoBoletoBB("01", [&](TF& f, ui::Edit* e) {
        Digita(e, kBoleto);
        ui::Application->UserKey(ui::VK_RETURN);
        EXPECT_EQ(Campo(modalidade.get(), "VALOR_DOCUMENTO"), "150,75");
        EXPECT_EQ(Campo(modalidade.get(), "NOSSO_NUMERO"), "109000001234567");
        ASSERT_TRUE(f.Q_Grid->Active());
        std::vector<std::string> grade;
        for (f.Q_Grid->First(); !f.Q_Grid->Eof(); f.Q_Grid->Next())
            grade.push_back(Campo(f.Q_Grid, "NOME_CAMPO") + "=" + Campo(f.Q_Grid, "VALOR_CAMPO"));
        std::sort(grade.begin(), grade.end());
        EXPECT_EQ(grade, (std::vector<std::string>{"NOSSO_NUMERO=109000001234567", "VALOR_DOCUMENTO=150,75"}));
        // A value corrected in the grid reaches the row when its edit is left.
        // Enter moved the focus on, as Tab does; the clerk goes to the value edit and picks the row.
        ui::DBEdit* valor = Controle<ui::DBEdit>(f, "dbeCampoBoletoBB");
        ui::Application->UserFocus(valor);
        ASSERT_TRUE(f.Q_Grid->Locate("NOME_CAMPO", "NOSSO_NUMERO"));
        Digita(valor, "999");
        ui::Application->UserFocus(e);
        EXPECT_EQ(Campo(modalidade.get(), "NOSSO_NUMERO"), "999");
        f.SetaValorCampoBoleto(true);
        EXPECT_EQ(Campo(modalidade.get(), "VALOR_DOCUMENTO"), "150,75");
    });
}

TEST_F(Boletos, APastedTypedLineIsTakenByItsDigitsAndSlicedWhenLeft) {
    Executa("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 3");
    Camada(904, 1, "VALOR_DOCUMENTO", 38, 10, 1);
    NoBoletoBB("31", [&](TF& f, ui::Edit* e) {
        ui::Application->UserAct(Controle<ui::RadioGroup>(f, "rgTipoLayoutBB"),
                                 [&] { Controle<ui::RadioGroup>(f, "rgTipoLayoutBB")->ClickItem(1); });
        ui::Application->UserFocus(e);
        e->SetSelText("34191.09008 00012.345674 89012.300003 1 98760000015075");
        EXPECT_TRUE(ui::Application->UserFocus(f.Favorecidos[2].valor));
        EXPECT_EQ(e->Text(), kLinha);
        EXPECT_EQ(Campo(modalidade.get(), "VALOR_DOCUMENTO"), "150,75");
    });
}

TEST_F(Boletos, ShortCodesLayoutsBeyondTheCodeAndForeignColumnsAreRefusedWithoutWriting) {
    struct Caso {
        const char* codigo;
        int posicao, tamanho;  // an extra layout row (0: none)
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"3419198760000015075109000001234567890123000", 0, 0, "", "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        {kBoleto, 40, 8, "CARTEIRA",
         "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
         "Existem campos parametrizados que vão até a posição 47 e o código de barras informado possui apenas 44 "
         "posições."},
        {kBoleto, 1, 3, "VALOR",
         "O campo \"VALOR\" do leiaute do código de barras não é uma parte do boleto. Verifique o tipo de código de "
         "barras!"},
    };
    int seq = 950;
    for (const Caso& c : casos) {
        if (c.posicao) Camada(++seq, 9, c.campo, c.posicao, c.tamanho);
        runner.Answer(c.mensagem, ui::mrOk);
        NoBoletoBB("01", [&](TF&, ui::Edit* e) {
            Digita(e, c.codigo);
            ui::Application->UserKey(ui::VK_RETURN);
            EXPECT_TRUE(modalidade->FieldByName("NOSSO_NUMERO").IsNull()) << c.codigo;
            EXPECT_EQ(Campo(modalidade.get(), "VALOR"), "7740,25") << c.codigo;
        });
        ASSERT_FALSE(runner.Messages().empty());
        EXPECT_EQ(runner.Messages().front().Text, c.mensagem);
        runner.ClearRecord();
        Executa("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO > 950");
    }
}

TEST_F(Boletos, TheSlipBankDefaultsItsBarCodeTypeAndTheTypeNeedsASlipBank) {
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '31',"
            " DESCRICAO_MODALIDADE = 'Pagamento de Títulos de outros Bancos' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    EXPECT_EQ(m->BuscaTipoCodBarPadrao(341), 1);
    EXPECT_EQ(m->BuscaTipoCodBarPadrao(104), 0);
    runner.Answer("Informe o banco do fornecedor/pagamento para continuar!", ui::mrOk);
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        MostraSubAba(f.TabDupBancariaBB);
        ui::DBEdit* tipo = Controle<ui::DBEdit>(f, "dbtTipoCodBarBB");
        ui::Application->UserFocus(tipo);
        ui::Application->UserFocus(Controle(f, "edtCodBarBB"));
        EXPECT_EQ(Controle<ui::Label>(f, "lblTipoCodBarBB")->Caption(), "BOLETO PADRÃO FEBRABAN");
        modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        ui::Application->UserFocus(tipo);
        ui::Application->UserFocus(Controle(f, "edtCodBarBB"));
        EXPECT_EQ(f.ActiveControl(), Controle(f, "dbtCodBancoFornBB"));
    });
    EXPECT_EQ(runner.Messages().front().Caption, ".:: Advertência ::.");
}

// A bar code typed under "Código de Barra" and left with Tab is stored at
// "Grava" as Enter stores it: Banco do Brasil by its layout's slices, Itaú
// the code itself; passing through it again keeps a slice the clerk
// corrected in the grid, and the correction is what is stored.
TEST_F(Boletos, ABarCodeLeftWithTabIsStoredAtTheSave) {
    struct Caso {
        int banco;
        ui::TabSheet* TF::*aba;
        const char* edit;
        const char* coluna;
        const char* gravado;  // in the row when the code is left
        const char* guardado;  // in the store after "Grava"
    };
    for (const Caso& c :
         {Caso{1, &TF::TabDupBancariaBB, "edtCodBarBB", "NOSSO_NUMERO", "109000001234567", "999"},
          Caso{341, &TF::TabDupBancariaItau, "edtCodBarItau", "CODIGO_BARRA_BOLETO", kBoleto, kBoleto}}) {
        const std::string guardado = "SELECT " + std::string(c.coluna) +
                                     " FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 1";
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(c.banco) +
                ", MODALIDADE_PAGAMENTO = '31', NOSSO_NUMERO = NULL, CODIGO_BARRA_BOLETO = NULL"
                " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        ASSERT_EQ(Valor(guardado), "") << c.banco;
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            // The clerk leaves the modality bank first (its exit lays the tab out again).
            if (c.banco == 1) ui::Application->UserFocus(f.Favorecidos[2].valor);
            MostraSubAba(f.*c.aba);
            ui::Edit* e = Controle(f, c.edit);
            Digita(e, kBoleto);
            ui::Application->UserKey(ui::VK_TAB);
            EXPECT_FALSE(e->Focused()) << c.banco;
            EXPECT_EQ(Campo(modalidade.get(), c.coluna), c.gravado) << c.banco;
            if (c.banco == 1) {
                // A slice mended in the grid survives the code being passed through again.
                ui::DBEdit* valor = Controle<ui::DBEdit>(f, "dbeCampoBoletoBB");
                ui::Application->UserFocus(valor);
                ASSERT_TRUE(f.Q_Grid->Locate("NOME_CAMPO", "NOSSO_NUMERO"));
                Digita(valor, "999");
                ui::Application->UserFocus(e);
                ui::Application->UserKey(ui::VK_TAB);
                EXPECT_EQ(Campo(modalidade.get(), "NOSSO_NUMERO"), "999");
            }
            ui::Application->UserClick(f.B_Grava);
        });
        EXPECT_EQ(Valor(guardado), c.guardado) << c.banco;
        runner.ClearRecord();
    }
}

class Contas : public Boletos {
protected:
    // The Santander (or another bank's) row on its bills sub-tab.
    void NaConta(int banco, ui::TabSheet* TF::*aba, const std::function<void(TF&)>& script) {
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                ", MODALIDADE_PAGAMENTO = '11' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
        AbreTitulo();
        TF* m = Modalidade();
        NoEditor(m, modalidade.get(), false, [&](TF& f) {
            MostraSubAba(f.*aba);
            script(f);
        });
    }
};

TEST_F(Contas, ABillsBarCodeFillsItsBlocksAmountAndADueDateThatCannotBeOvertyped) {
    struct Caso {
        const char* codigo;
        const char* vencimento;
    };
    for (const Caso& c : {Caso{kConta, "31/12/2025"}, Caso{kContaCnpj, "15/01/2026"}}) {
        NaConta(33, &TF::TabContasTributosComCodigoBarrasSantander, [&](TF& f) {
            ui::DBEdit* codigo = Controle<ui::DBEdit>(f, "edtCodBarraSantanderCtaTriComCodigoBarra");
            Digita(codigo, c.codigo);
            ui::Application->UserFocus(Controle(f, "edtLinDig1SantanderCtaTriComCodigoBarra"));
            EXPECT_EQ(Campo(modalidade.get(), "LINHA_DIGITAVEL_BLOCO1"), std::string(c.codigo) == kConta ? "826300000013" : "866200000010");
            EXPECT_EQ(Campo(modalidade.get(), "LINHA_DIGITAVEL_BOLETO").size(), 48u);
            EXPECT_EQ(Campo(modalidade.get(), "VALOR"), "123,45");
            EXPECT_EQ(Campo(modalidade.get(), "VALOR_DOCUMENTO"), "123,45");
            EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", modalidade->FieldByName("DATA_VENCIMENTO_BOLETO").AsDateTime()),
                      c.vencimento);
            EXPECT_TRUE(Controle<ui::DBEdit>(f, "edtDataVencimentoSantanderCtaTriComCodigoBarra")->ReadOnly());
        });
    }
    // The same code on Sicoob leaves the slip amount alone.
    Executa("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'c:\\sicoob' WHERE CODIGO_BANCO = 756");
    NaConta(756, &TF::TbSContasTributosComCodigoBarrasSicoob, [&](TF& f) {
        Digita(Controle<ui::DBEdit>(f, "EdtCodBarraSicoobCtaTriComCodigoBarra"), kConta);
        ui::Application->UserFocus(Controle(f, "EdtLinDig1SicoobCtaTriComCodigoBarra"));
        EXPECT_EQ(Campo(modalidade.get(), "VALOR"), "123,45");
        EXPECT_TRUE(modalidade->FieldByName("VALOR_DOCUMENTO").IsNull());
    });
}

TEST_F(Contas, TheTypedLineIsCheckedBlockByBlockAndJoinedBackIntoTheBarCode) {
    runner.Answer("Atenção! Dígito Verificardo não confere!", ui::mrOk, ui::HeadlessRunner::kAlways);
    runner.Answer("Atenção! O Bloco 1 deve ser preenchido antes", ui::mrOk, ui::HeadlessRunner::kAlways);
    NaConta(33, &TF::TabContasTributosComCodigoBarrasSantander, [&](TF& f) {
        auto* layout = Controle<ui::RadioGroup>(f, "rgTipoLayoutSantanderCtaTriComCodigoBarra");
        ui::Application->UserAct(layout, [&] { layout->ClickItem(1); });
        ui::DBEdit* b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = Controle<ui::DBEdit>(f, ("edtLinDig" + std::to_string(i + 1) + "SantanderCtaTriComCodigoBarra").c_str());
        EXPECT_TRUE(Controle<ui::DBEdit>(f, "edtCodBarraSantanderCtaTriComCodigoBarra")->ReadOnly());
        Digita(b[2], "512319876540");
        ui::Application->UserFocus(b[3]);
        EXPECT_EQ(f.ActiveControl(), b[2]);
        Digita(b[2], "");
        for (int i = 0; i < 4; ++i) {
            const char* certos[] = {"826300000013", "234501232024", "512319876540", "321098765431"};
            Digita(b[i], i == 1 ? "234501232025" : certos[i]);
            ui::Application->UserFocus(b[(i + 1) % 4]);
            if (i == 1) {
                EXPECT_EQ(f.ActiveControl(), b[1]) << "a wrong block digit keeps the focus";
                Digita(b[1], certos[1]);
                ui::Application->UserFocus(b[2]);
            }
        }
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_BARRA_BOLETO"), kConta);
        EXPECT_EQ(Campo(modalidade.get(), "VALOR"), "123,45");
    });
    const std::vector<std::string> textos = runner.MessageTexts();
    EXPECT_EQ(std::vector<std::string>(textos.begin(), textos.begin() + std::min<size_t>(2, textos.size())),
              (std::vector<std::string>{
                  "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.",
                  "Atenção! Dígito Verificardo não confere!"}));
}

// The reader on a pseudo-terminal: the slave is the port the settings name.
class Leitor : public Editores {
protected:
    void SetUp() override {
        Editores::SetUp();
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(mestre, 0);
        ASSERT_EQ(grantpt(mestre), 0);
        ASSERT_EQ(unlockpt(mestre), 0);
        escravo = ptsname(mestre);
    }
    void TearDown() override {
        if (mestre >= 0) close(mestre);
        Editores::TearDown();
    }
    void Parametros(const std::string& velocidade, const std::string& parada, const std::string& paridade) {
        Executa("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR,"
                " BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES (1, '" +
                rtl::UpperCase(korva::NomeEstacao()) + "', '" + escravo + "', " + velocidade + ", 8, " + parada +
                ", '" + paridade + "', 'Nenhum')");
    }
    void Envia(TF& f, const std::string& texto) {
        ASSERT_EQ(write(mestre, texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
        for (int i = 0; i < 20 && f.ComPortLeitor->LeDisponivel(500); ++i) {
        }
    }
    int mestre = -1;
    std::string escravo;
};

TEST_F(Leitor, TheStoredSettingsReachTheLineAndAnUnknownRateKeepsTheFormerOne) {
    Parametros("115200", "2", "ímpar");
    TF* m = Modalidade();
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        ASSERT_TRUE(f.ComPortLeitor->Conectado());
        termios t{};
        ASSERT_EQ(tcgetattr(f.ComPortLeitor->Descritor(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), B9600);
        EXPECT_TRUE(t.c_cflag & CSTOPB);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // A pseudo-terminal drops PARENB and forces 8 data bits; the parity kind stays.
        EXPECT_TRUE((t.c_cflag & CMSPAR) && !(t.c_cflag & PARODD)) << "space parity";
        for (const TF::Luz& l : f.Luzes) EXPECT_EQ(l.rotulo->Caption(), "Leitor CodBar ativado") << l.rotulo->Name();
        f.ComPortLeitor->Fecha();
        EXPECT_EQ(f.Luzes[0].rotulo->Caption(), "Leitor CodBar desativado");
    });
}

TEST_F(Leitor, APacketLandsTrimmedInTheEditOfTheRowsBankAndPaymentForm) {
    Parametros("9600", "1", "Nenhum");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 33 WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    TF* m = Modalidade();
    runner.Answer("Informe o Banco da Modalidade para Ler o Codbar!", ui::mrOk);
    NoEditor(m, modalidade.get(), false, [&](TF& f) {
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("11");
        Envia(f, std::string("  ") + kConta + "  \r\n");
        EXPECT_EQ(Controle(f, "edtCodBarraSantanderCtaTriComCodigoBarra")->Text(), kConta);
        EXPECT_EQ(Campo(modalidade.get(), "CODIGO_BARRA_BOLETO"), kConta);
        modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetAsString("31");
        Envia(f, std::string(" ") + kBoleto + "\r\n");
        EXPECT_EQ(Controle(f, "edtCodBarSantander")->Text(), kBoleto);
        modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(104);
        Envia(f, std::string(kBoleto) + "\r\n");
    });
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages()[0].Text, "Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
    EXPECT_EQ(Campo(modalidade.get(), "CODIGO_BARRA_BOLETO"), "") << "the row was left without saving";
}

TEST_F(Leitor, WithoutSettingsTheReaderStaysClosedSilentlyAndABadPortSaysSo) {
    TF* m = Modalidade();
    for (int vez = 0; vez < 2; ++vez)
        NoEditor(m, modalidade.get(), false, [&](TF& f) { EXPECT_FALSE(f.ComPortLeitor->Conectado()); });
    EXPECT_TRUE(runner.Messages().empty() || runner.Messages()[0].Text.find("Leitor") == std::string::npos);
    escravo = "/dev/../etc/passwd";
    Parametros("9600", "1", "Nenhum");
    runner.Answer("Problemas ao abrir conexão com o leitor de CodBar!", ui::mrOk);
    NoEditor(m, modalidade.get(), false, [&](TF& f) { EXPECT_FALSE(f.ComPortLeitor->Conectado()); });
}

}  // namespace
}  // namespace pagarteste
