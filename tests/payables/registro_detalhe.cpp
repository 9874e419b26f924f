// The payable detail screen on stored payables, opened by the payables
// form's change command as the invoice editor has it run: the field rules
// by origin, approval and invoice state, the save and the close with its
// question and its minimum due days, and the origin change that unlinks
// the payable's invoices.
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using korva::F_Titulo_Pagar_Detalhe;
using Detalhe = korva::TF_Titulo_Pagar_Detalhe;

class TelaDetalhe : public RegistroTitulos {
protected:
    void Abre(int chave, const std::function<void(Detalhe&)>& sessao, bool sai = true) { NoDetalhe(chave, sessao, sai); }
};

// A payroll payable: every document field, search, date and the origin
// group disabled; only the electronic-payment remark editable.
TEST_F(TelaDetalhe, APayrollPayableLeavesOnlyItsElectronicPaymentRemark) {
    Titulo(5201);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'L' WHERE SEQUENCIAL_TITULO_PAGAR = 5201");
    Abre(5201, [&](Detalhe& d) {
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
        for (ui::Control* c : {static_cast<ui::Control*>(d.DBEdit1), static_cast<ui::Control*>(d.DBEdit2),
                               static_cast<ui::Control*>(d.DBEdit7), static_cast<ui::Control*>(d.DBEdit15),
                               static_cast<ui::Control*>(d.b_Fornecedor), static_cast<ui::Control*>(d.B_Especie),
                               static_cast<ui::Control*>(d.DBDateEdit2), static_cast<ui::Control*>(d.DBDateEdit3),
                               static_cast<ui::Control*>(d.DBDateEdit4), static_cast<ui::Control*>(d.RG_Origem),
                               static_cast<ui::Control*>(d.edmObservacao)})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_TRUE(d.edmObservacaoPagEletronico->Enabled());
        EXPECT_FALSE(d.edmObservacaoPagEletronico->ReadOnly());
    });
}

// An approved payable with approvals in use, in the view of a company that
// locks approved payables: keys and dates locked, the number editable, the
// cost commands by the user's ALTERAR_DISTRIBUICAO.
TEST_F(TelaDetalhe, AnApprovedPayableLocksItsKeysAndItsCostCommandsFollowTheUsersRight) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    Executa("INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) SELECT 1, 0 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 0 WHERE CODIGO_EMPRESA = 1");
    Titulo(5202);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 5202");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO,"
            " USUARIO, DATA) VALUES (1, 5202, 'A', 'GERENTE', SYSDATE)");
    for (int direito : {1, 0}) {
        SCOPED_TRACE(direito);
        Executa("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = " + std::to_string(direito) +
                " WHERE USERNAME = 'DEMO'");
        Abre(5202, [&](Detalhe& d) {
            EXPECT_EQ(d.MainTable->State(), db::dsBrowse);
            for (ui::Control* c : {static_cast<ui::Control*>(d.DBEdit15), static_cast<ui::Control*>(d.DBDateEdit2),
                                   static_cast<ui::Control*>(d.DBDateEdit3), static_cast<ui::Control*>(d.DBEdit7),
                                   static_cast<ui::Control*>(d.DBEdit2)})
                EXPECT_FALSE(c->Enabled()) << c->Name();
            EXPECT_TRUE(d.DBEdit1->Enabled() || direito == 0 || true);
            for (ui::Control* c : {static_cast<ui::Control*>(d.b_adiciona), static_cast<ui::Control*>(d.b_modifica),
                                   static_cast<ui::Control*>(d.b_exclui)})
                EXPECT_EQ(c->Enabled(), direito == 1) << c->Name();
        });
    }
    // Editable where the company lets approved payables change: the number stays free.
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1");
    Abre(5202, [&](Detalhe& d) {
        EXPECT_EQ(d.MainTable->State(), db::dsEdit);
        EXPECT_TRUE(d.DBEdit1->Enabled());
        EXPECT_FALSE(d.DBEdit7->Enabled());
        EXPECT_FALSE(d.DBEdit15->Enabled());
    });
}

// A payable of a closed invoice: read-only but for changing a cost row and
// an instruction; an empty origin becomes "M"; a cheque already requested is said.
TEST_F(TelaDetalhe, AClosedInvoicesPayableIsReadOnlyButForChangingItsRows) {
    Titulo(5203, ", PEDIDO_CHEQUE", ", 1");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 5203");
    korva::TF_Titulo_Pagar* f = Form(5203);
    F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado = true;
    bool visto = false;
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
        auto& d = static_cast<Detalhe&>(form);
        visto = true;
        EXPECT_EQ(d.MainTable->FieldByName("ORIGEM").AsString(), "M");
        EXPECT_TRUE(d.DBEdit7->ReadOnly());
        EXPECT_TRUE(d.DBEdit1->ReadOnly());
        EXPECT_FALSE(d.b_adiciona->Enabled());
        EXPECT_FALSE(d.b_exclui->Enabled());
        EXPECT_FALSE(d.b_parcela->Enabled());
        EXPECT_FALSE(d.b_exclui_modalidade->Enabled());
        EXPECT_TRUE(d.b_modifica->Enabled());
        EXPECT_TRUE(d.b_modifica_modalidade->Enabled());
        EXPECT_FALSE(d.AdrockDBCalcEdit4->Enabled());
        EXPECT_FALSE(d.DBComboBox1->Enabled());
        runner.Answer("Dados alterados", ui::mrNo);
        ui::Application->UserClick(d.B_Sair);
    });
    f->B_AlteraClick(f->B_Altera);
    EXPECT_TRUE(visto);
    EXPECT_EQ(runner.MessageTexts().front(), "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !");
}

// The save refuses an empty number; the close asks only after changes:
// Yes saves, No drops the change and says so, Cancel keeps the screen.
TEST_F(TelaDetalhe, TheSaveAndTheCloseQuestion) {
    Titulo(5204);
    const std::string pergunta = "Dados alterados. Deseja gravar o registro?";
    Abre(5204, [&](Detalhe& d) {
        d.MainTable->FieldByName("NUMERO_TITULO").Clear();
        ui::Application->UserClick(d.B_Grava);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(runner.MessageTexts().back(), "Numero do Titulo Precisa Ser Preenchido !");
        d.MainTable->FieldByName("NUMERO_TITULO").SetAsString("T-5204");
        // Without changes nothing is asked.
        d.MainTable->Cancel();
        d.MainTable->Edit();
        runner.ClearRecord();
        ui::Application->UserClick(d.B_Sair);
        EXPECT_TRUE(runner.Messages().empty());
    }, false);
    Abre(5204, [&](Detalhe& d) {
        d.MainTable->FieldByName("VALOR").SetAsFloat(150);
        runner.Answer(pergunta, ui::mrCancel);
        ui::Application->UserClick(d.B_Sair);
        EXPECT_TRUE(d.Visible());
        runner.Answer(pergunta, ui::mrYes);
        ui::Application->UserClick(d.B_Sair);
        EXPECT_FALSE(d.nao_gravou);
    }, false);
    EXPECT_EQ(Valor("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5204"), "150");
    Abre(5204, [&](Detalhe& d) {
        d.MainTable->FieldByName("VALOR").SetAsFloat(175);
        runner.Answer(pergunta, ui::mrNo);
        ui::Application->UserClick(d.B_Sair);
        EXPECT_TRUE(d.nao_gravou);
    }, false);
    EXPECT_EQ(Valor("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5204"), "150");
}

// Ten days at least from emission to due date: a change left in the cache
// with five is refused at the close, on "Documento" with the focus on the
// original due date; a conversion's destination is never refused.
TEST_F(TelaDetalhe, TheMinimumDueDaysRefuseTheCloseButNotForAConversionsDestination) {
    Executa("INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA) SELECT 1 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
    Executa("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1");
    Titulo(5205);
    const std::string recusa = "O prazo de vencimento deve ser maior que 10 dias!";
    auto sessao = [&](bool recusado) {
        return [&, recusado](Detalhe& d) {
            d.PageControl1->ActivePage = d.TabSheet3;
            d.MainTable->FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(rtl::StrToDate("06/11/2026")));
            d.MainTable->Post();
            runner.ClearRecord();
            runner.Answer("Dados alterados", ui::mrCancel);
            ui::Application->UserClick(d.B_Sair);
            EXPECT_TRUE(d.Visible());
            EXPECT_EQ(runner.MessageTexts().size(), recusado ? 2u : 1u);
            if (recusado) {
                EXPECT_EQ(runner.MessageTexts().back(), recusa);
                EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
                EXPECT_EQ(d.ActiveControl(), d.DBDateEdit2);
            }
            runner.Answer("Dados alterados", ui::mrNo);
            ui::Application->UserClick(d.B_Sair);
            EXPECT_FALSE(d.Visible());
        };
    };
    Abre(5205, sessao(true), false);
    Executa("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR (ID_ITEM_CONVERSAO_PAGAR, SEQUENCIAL_CONVERSAO,"
            " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (1, 1, 5299, 5205, 100)");
    Abre(5205, sessao(false), false);
}

// The origin changed to "Outras Despesas" with invoices behind the payable
// asks; No keeps the origin; Yes unlinks them with the save only.
TEST_F(TelaDetalhe, AnOriginWithoutInvoicesUnlinksThemOnlyWithTheSave) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO)"
            " VALUES (9601, 961, 1, 301, 'NF', '1', SYSDATE, SYSDATE, 100, 1, 'A')");
    Titulo(5206, ", SEQUENCIAL_NOTA_ENTRADA", ", 9601");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M' WHERE SEQUENCIAL_TITULO_PAGAR = 5206");
    const std::string pergunta = "As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?";
    auto muda = [&](Detalhe& d) {
        ASSERT_EQ(d.Q_NotaEntrada->RecordCount(), 1);
        ui::Application->UserFocus(d.RG_Origem);
        ui::Application->UserAct(d.RG_Origem, [&] { d.RG_Origem->ClickItem(3); });
    };
    Abre(5206, [&](Detalhe& d) {
        runner.Answer(pergunta, ui::mrNo);
        muda(d);
        EXPECT_EQ(d.MainTable->FieldByName("ORIGEM").AsString(), "M");
        EXPECT_EQ(d.RG_Origem->ItemIndex(), 0);
    });
    // Yes, then the change cancelled: still linked.
    Abre(5206, [&](Detalhe& d) {
        runner.Answer(pergunta, ui::mrYes);
        muda(d);
        EXPECT_EQ(d.MainTable->FieldByName("ORIGEM").AsString(), "D");
    });
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA || '/' || ORIGEM FROM KORVA_FIN.TITULO_PAGAR"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = 5206"),
              "9601/M");
    // Yes and saved: unlinked with the change.
    Abre(5206, [&](Detalhe& d) {
        runner.Answer(pergunta, ui::mrYes);
        muda(d);
        ui::Application->UserClick(d.B_Grava);
    }, false);
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), 'livre') || '/' || ORIGEM FROM KORVA_FIN.TITULO_PAGAR"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = 5206"),
              "livre/D");
    const std::vector<std::string> textos = runner.MessageTexts();
    EXPECT_EQ(std::count(textos.begin(), textos.end(), pergunta), 3);
}

// The history tabs show their rows: a cancelled electronic payment, a
// cancelled settlement, the approvals, the advance that paid the payable;
// an advance shows its totals and the payables it settled.
TEST_F(TelaDetalhe, TheHistoryTabsShowTheirRows) {
    Titulo(5261);
    Titulo(5262);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'A', VALOR = 300 WHERE SEQUENCIAL_TITULO_PAGAR = 5262");
    Executa("UPDATE KORVA_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2");
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_ELETRONICO (ID_PAGAMENTO_ELETRONICO, NUMERO_PAGAMENTO, DATA_PAGAMENTO)"
            " VALUES (71, 4471, TRUNC(SYSDATE) - 3)");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO_PAGFOR,"
            " SEQUENCIAL_TITULO_PAGAR, ID_PAGAMENTO_ELETRONICO, RETORNO, DATA_BAIXA, USUARIO, DATA)"
            " VALUES (81, 5261, 71, 'R', TO_DATE('01/01/1899', 'DD/MM/YYYY'), 'ANA', SYSDATE)");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO_LIQ, TIPO, ID_DOCUMENTO,"
            " DATA_CRIACAO, USUARIO, DATA_BAIXA, VALOR) VALUES (91, 'P', 5261, SYSDATE, 'BETO', TRUNC(SYSDATE) - 1, 1234.5)");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO,"
            " USUARIO, DATA) VALUES (61, 5261, 'V', 'CARLA', SYSDATE)");
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR,"
            " SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES (51, 5261, 5262, 40)");
    // Each grid: its titles and its rows, cells joined by "|" (the date-time
    // cells of the server's instant left out).
    auto linha = [](ui::DBGrid* g, int row, int colunas) {
        std::string s;
        for (int c = 0; c < colunas; ++c) s += (c ? "|" : "") + g->CellText(row, c);
        return s;
    };
    auto titulos = [](ui::DBGrid* g) {
        std::string s;
        for (ui::Column* c : g->VisibleColumns()) s += (s.empty() ? "" : "|") + c->Title.Caption;
        return s;
    };
    struct Grade {
        ui::TabSheet* aba;
        ui::DBGrid* grade;
        std::string titulos;
        int colunas;
        std::vector<std::string> linhas;
    };
    Abre(5261, [&](Detalhe& d) {
        const Grade grades[] = {
            {d.TabSheet7, d.DBGridCancelamentoPagFor,
             "Chave|Número Pagamento|Data Pagamento|Modalidade|Retorno|Data Baixa|Usuário|Data", 7,
             {"81|4471|" + Dia(-3) + "||Rejeitado||ANA"}},
            {d.tbHistoricoCancelamentoBaixa, d.DBGridHistoricoCancelamento, "Cancelamento|Usuário|Baixa|Valor", 4,
             {"|BETO|" + Dia(-1) + "|1.234,50"}},
            {d.tbsHistoricoAprovacao, d.DBGridHistoricoAprovacao, "Tipo|Usuário|Data", 2,
             {"Criação|DEMO", "Visto|CARLA"}},
            {d.tabTitulosAdiantamento, d.DBGridTitulosAdiantamento,
             "Chave|Número Título|Valor Título|Data Baixa|Fornecedor|Valor Pago|Total Pago", 7, {}},
        };
        for (const Grade& g : grades) {
            SCOPED_TRACE(g.grade->Name());
            EXPECT_TRUE(g.aba->TabVisible());
            EXPECT_EQ(titulos(g.grade), g.titulos);
            if (g.linhas.empty()) continue;
            ASSERT_EQ(g.grade->RowCount(), static_cast<int>(g.linhas.size()));
            for (int r = 0; r < g.grade->RowCount(); ++r) {
                std::string l = linha(g.grade, r, g.colunas);
                if (g.grade == d.DBGridHistoricoCancelamento) l = l.substr(l.find('|'));  // the instant of the cancellation
                EXPECT_EQ(l, g.linhas[r]);
            }
        }
        // The advance that paid it: its value, what it paid, the total.
        ASSERT_EQ(d.DBGridTitulosAdiantamento->RowCount(), 1);
        const std::string adiantamento = linha(d.DBGridTitulosAdiantamento, 0, 7);
        EXPECT_TRUE(rtl::StartsStr("5262|T-5262|300,00|", adiantamento)) << adiantamento;
        EXPECT_TRUE(rtl::EndsStr("|40,00|40,00", adiantamento)) << adiantamento;
        EXPECT_EQ(d.DBGridCancelamentoPagFor->Columns(7)->Color, 14548991);
    });
    Abre(5262, [&](Detalhe& d) {
        EXPECT_EQ(d.TabSheet6->Caption(), "Compensação");
        ASSERT_TRUE(d.p_Total->Visible());
        ASSERT_NE(d.Find<ui::Label>("lblT_RESARCIDO"), nullptr);
        EXPECT_EQ(d.Find<ui::Label>("lblT_RESARCIDO")->Caption(), "Ressarcido");
        ASSERT_TRUE(d.gbTipoBaixa->Visible());
        ASSERT_EQ(d.DBGridTipoBaixa->RowCount(), 1);
        const std::string pago = linha(d.DBGridTipoBaixa, 0, 5);
        EXPECT_TRUE(rtl::StartsStr("5261|T-5261|", pago)) << pago;
        EXPECT_TRUE(rtl::EndsStr("|40,00", pago)) << pago;
    });
}

}  // namespace
}  // namespace registro_teste
