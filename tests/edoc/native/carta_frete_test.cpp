// The trip tab beside a romaneio on the in-process screen, on the demo's
// load 8124 (trip 81250, CT-e 1612 with a CIOT and 1613 without, both
// letters to the hired carrier Transportes Vale do Itajaí): the tab shown
// with the load's CT-e, the letters and fuel orders through "Documentos",
// their emission records and reprints, the carriers' incoming invoices,
// "Desfazer Manifestação" and the CT-e observations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/error.h"
#include "platform/report/page.h"
#include "platform/rtl/scope.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class CartaFreteNativa : public base_nativa::BaseNativa {
protected:
    // Each previewed page as its texts joined by "|", and its lines.
    struct Pagina {
        std::string texto;
        int linhas = 0;
    };
    std::vector<Pagina> paginas;

    void GuardaPrevias(int vezes) {
        runner.OnForm(
            "TF_Preview",
            [this](ui::Form& f) {
                for (const report::Page& p : static_cast<TF_Preview&>(f).GetDocument().Pages()) {
                    Pagina pagina;
                    for (const report::Item& item : p.Items()) {
                        if (const auto* t = std::get_if<report::TextItem>(&item)) pagina.texto += t->text + "|";
                        if (std::holds_alternative<report::LineItem>(item)) ++pagina.linhas;
                    }
                    paginas.push_back(pagina);
                }
                f.ModalResult = ui::mrCancel;
            },
            vezes);
    }
    // "Documentos" on the trip tab with the freight letter (or the fuel
    // orders) box ticked, previewed.
    void Documentos(TF_eDoc_Nativo& t, bool carta, bool abastecimento = false) {
        runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocImpressaoDocumentos&>(f);
            d.chkContrato->Checked = false;
            d.chkDeclaracao->Checked = false;
            d.chkCartaFrete->Checked = carta;
            d.chkAbastecimento->Checked = abastecimento;
            ui::Application->UserClick(d.B_Visualiza);
            f.Close();
        });
        ui::Application->UserClick(t.btnDocumentos);
    }
    // The trip tab with the CT-e of `numeros` ticked.
    void NaViagem(TF_eDoc_Nativo& t, const std::vector<int>& numeros) {
        ASSERT_TRUE(t.TabSheetViagem->TabVisible());
        if (t.PageControl1->ActivePage() != t.TabSheetViagem) {
            ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetViagem));
        }
        db::Query& q = *t.Q_Viagem;
        for (q.First(); !q.Eof(); q.Next()) {
            const int numero = static_cast<int>(q.FieldByName("NUMERO_DOCUMENTO").AsInteger());
            q.Edit();
            q.FieldByName("SEL").SetValue(
                rtl::Variant(std::count(numeros.begin(), numeros.end(), numero) ? 1 : 0));
            q.Post();
        }
        q.First();
    }
    bool Mensagem(const std::string& texto) {
        const auto m = runner.MessageTexts();
        return std::find(m.begin(), m.end(), texto) != m.end();
    }
    static bool Tem(const Pagina& p, const std::string& t) { return p.texto.find(t) != std::string::npos; }
    std::string Emissoes() {
        return Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE IN (81281, 81282)");
    }
};

TEST_F(CartaFreteNativa, TheLoadsTripTabListsItsCteAndScrollingWithinTheLoadAsksOnce) {
    int consultas = 0;
    std::vector<std::string> ctes;
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.TabSheetViagem->TabVisible());
        for (t.Q_Viagem->First(); !t.Q_Viagem->Eof(); t.Q_Viagem->Next())
            ctes.push_back(t.Q_Viagem->FieldByName("NUMERO_DOCUMENTO").AsString());
        t.Q_VerificaFat_NFe_CTe->AfterOpen = [&](db::Dataset&) { ++consultas; };
        // Both notes are of load 8124: moving between them asks nothing.
        t.Q_Romaneio->First();
        t.Q_Romaneio->Next();
        t.Q_Romaneio->First();
        EXPECT_EQ(consultas, 0);
        ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetViagem));
        EXPECT_TRUE(t.btnDesfazerFaturamentoCTe->Visible());
        EXPECT_TRUE(t.btnObservacoesViagem->Visible());
        ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetRomaneio));
        EXPECT_FALSE(t.btnDesfazerFaturamentoCTe->Visible());
    });
    EXPECT_EQ(ctes, (std::vector<std::string>{"1612", "1613"}));
}

TEST_F(CartaFreteNativa, FirstPrintRecordsOneEmissionALetterAndGivesEachItsIncomingInvoiceOnce) {
    GuardaPrevias(1);
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612, 1613});
        Documentos(t, true);
    });
    ASSERT_EQ(paginas.size(), 2u);
    // 1612's trip is registered at the CIOT: a transport contract.
    const Pagina& ciot = paginas[0];
    EXPECT_TRUE(Tem(ciot, "CONTRATO DE TRANSPORTES|")) << ciot.texto;
    EXPECT_TRUE(Tem(ciot, "RODOVIÁRIO DE BENS|"));
    EXPECT_TRUE(Tem(ciot, "REGISTRO NO CIOT: 123456789012"));
    EXPECT_FALSE(Tem(ciot, "CARTA FRETE|"));
    EXPECT_TRUE(Tem(ciot, "0000000011612|"));
    EXPECT_TRUE(Tem(ciot, "TRANSPORTES VALE DO ITAJAÍ LTDA|"));
    // The first driver by id, the cargo lines and documents joined, the two
    // vehicles, and the balance after advance, toll, insurance and taxes.
    EXPECT_TRUE(Tem(ciot, "MARCOS ANTÔNIO SILVA|"));
    EXPECT_FALSE(Tem(ciot, "PAULO ROBERTO LIMA"));
    EXPECT_TRUE(Tem(ciot, "18500 KG, 740 UNIDADE|"));
    EXPECT_TRUE(Tem(ciot, "2401,000002402|"));
    EXPECT_TRUE(Tem(ciot, "QJT4A21|") && Tem(ciot, "QJT4B35|"));
    EXPECT_TRUE(Tem(ciot, "1.676,70|"));
    EXPECT_FALSE(Tem(ciot, "Sem Valor"));
    const Pagina& carta = paginas[1];
    EXPECT_TRUE(Tem(carta, "CARTA FRETE|"));
    EXPECT_FALSE(Tem(carta, "CONTRATO DE TRANSPORTES"));
    EXPECT_TRUE(Tem(carta, "NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"));
    EXPECT_TRUE(Tem(carta, "NÃO VALE PARA RECEBIMENTO DE FRETE"));
    EXPECT_TRUE(Tem(carta, "EM ATÉ 10 DIAS DA EMISSÃO"));
    EXPECT_TRUE(Tem(carta, "1.235,75|"));
    EXPECT_EQ(Emissoes(), "2");
    EXPECT_EQ(Valor("SELECT MIN(USUARIO) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 81281"),
              "DEMO");
    // The carrier's invoice of each letter, after the dialog.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(VALOR_TOTAL) || '/' || MIN(CODIGO_FORNECEDOR)"
                    " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE IN (81281, 81282)"),
              "2/4750/81202");

    // Printed before: a user without a reprint row gets drafts, no record,
    // and no letter a second invoice.
    paginas.clear();
    GuardaPrevias(1);
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612, 1613});
        Documentos(t, true);
    });
    ASSERT_EQ(paginas.size(), 2u);
    for (const Pagina& p : paginas) {
        size_t marcas = 0;
        for (size_t i = p.texto.find("Sem Valor|"); i != std::string::npos; i = p.texto.find("Sem Valor|", i + 1))
            ++marcas;
        EXPECT_EQ(marcas, 3u);
    }
    EXPECT_EQ(Emissoes(), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE IN (81281, 81282)"), "2");
}

TEST_F(CartaFreteNativa, PrintedLettersGoToThePrinterAndARefusedJobLeavesNoRecord) {
    std::vector<size_t> paginasImpressas;
    bool recusa = true;
    ImpressoraRelatorio anterior =
        DefineImpressoraRelatorio([&](const report::Document& d, const report::PrintOptions&) {
            if (recusa) throw report::EReportError("lp: Destino \"Laser\" não aceita trabalhos");
            paginasImpressas.push_back(d.Pages().size());
        });
    rtl::ScopeExit volta([&] { DefineImpressoraRelatorio(anterior); });
    auto imprime = [&] {
        runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocImpressaoDocumentos&>(f);
            d.chkContrato->Checked = false;
            d.chkDeclaracao->Checked = false;
            d.chkCartaFrete->Checked = true;
            d.chkAbastecimento->Checked = false;
            ui::Application->UserClick(d.B_Imprime);
            f.Close();
        });
        NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
            NaViagem(t, {1612, 1613});
            ui::Application->UserClick(t.btnDocumentos);
            EXPECT_TRUE(t.btnDocumentos->Enabled());
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    };
    imprime();
    EXPECT_TRUE(paginasImpressas.empty());
    EXPECT_EQ(Emissoes(), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE IN (81281, 81282)"), "0");
    recusa = false;
    imprime();
    EXPECT_EQ(paginasImpressas, std::vector<size_t>{2});
    EXPECT_EQ(Emissoes(), "2");
}

TEST_F(CartaFreteNativa, AReprintIsAskedOnceAndRecordsOnlyWithoutTheDraftMode) {
    Executa("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA)"
            " VALUES (900001, 81281, 'DEMO', SYSDATE)");
    Executa("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA)"
            " VALUES (900002, 81282, 'DEMO', SYSDATE)");
    Executa("INSERT INTO KORVA_FIS.PARAMETROS_USUARIO_2VIA (ID_PARAMETROS_USUARIO_2VIA, USUARIO) VALUES (1, ' demo ')");
    struct Caso {
        const char* nome;
        bool responde, rascunho;
        const char* emissoes;
        bool semValor;
        size_t paginas;
    } casos[] = {
        {"no", false, true, "2", false, 0},
        {"yes, draft", true, true, "2", true, 2},
        {"yes, for real", true, false, "4", false, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        paginas.clear();
        runner.ClearRecord();
        std::vector<std::string> perguntas;
        if (c.paginas) GuardaPrevias(1);
        runner.OnForm("TF_ReimpressaoCartaFrete", [&](ui::Form& p) {
            perguntas.push_back(static_cast<ui::Label*>(p.FindComponent("lblMensagem"))->Caption());
            auto* rascunho = static_cast<ui::CheckBox*>(p.FindComponent("chkModoRascunho"));
            EXPECT_TRUE(rascunho->Checked());
            if (!c.rascunho) ui::Application->UserClick(rascunho);
            ui::Application->UserClick(
                static_cast<ui::Control*>(p.FindComponent(c.responde ? "SpeedButton2" : "SpeedButton1")));
        });
        NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
            NaViagem(t, {1612, 1613});
            Documentos(t, true);
        });
        EXPECT_EQ(perguntas, std::vector<std::string>{"Carta Frete  Nº [11612, 11613] já impressa."});
        ASSERT_EQ(paginas.size(), c.paginas);
        for (const Pagina& p : paginas) EXPECT_EQ(Tem(p, "Sem Valor|"), c.semValor);
        EXPECT_EQ(Emissoes(), c.emissoes);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CartaFreteNativa, ACteNotAuthorisedIsSkippedByNameAndTheOwnFleetGetsNoLetter) {
    // The documents dialog refuses such a selection whole; the letters'
    // command itself, which the screen's callers also reach, skips the one.
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 81262");
    GuardaPrevias(1);
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612, 1613});
        t.imprimeCartaFrete(false);
    });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"O CT-e 1613 Não esta com situação Autorizada! Por favor Verifique."});
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(Tem(paginas[0], "0000000011612|"));
    EXPECT_EQ(Emissoes(), "1");

    // The carrier turns out to be the company's own fleet: no letter.
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 81262");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '11222333000181' WHERE ID_ENTIDADE = 81202");
    Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE)"
            " VALUES (81202, 'FROTA PRÓPRIA', 81202)");
    paginas.clear();
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1613});
        Documentos(t, true);
    });
    EXPECT_TRUE(paginas.empty());
    EXPECT_EQ(Emissoes(), "1");
}

TEST_F(CartaFreteNativa, TheCarriersHeaderRuleHidesTheIssuerOnlyWithoutCiotAndTheTitleAlways) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET SEQUENCIAL_TRANSPORTADORA = 81201, RETIRAR_CABECALHO_CARTA_FRETE = 1"
            " WHERE CODIGO_EMPRESA = 1");
    GuardaPrevias(1);
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612, 1613});
        Documentos(t, true);
    });
    ASSERT_EQ(paginas.size(), 2u);
    const Pagina& ciot = paginas[0];
    EXPECT_TRUE(Tem(ciot, "KORVA DEMONSTRAÇÃO LTDA|"));
    EXPECT_TRUE(Tem(ciot, "Inscr. Estadual:|"));
    EXPECT_FALSE(Tem(ciot, "CONTRATO DE TRANSPORTES|"));
    EXPECT_TRUE(Tem(ciot, "REGISTRO NO CIOT: 123456789012"));
    const Pagina& carta = paginas[1];
    EXPECT_FALSE(Tem(carta, "KORVA DEMONSTRAÇÃO LTDA|")) << carta.texto;
    EXPECT_FALSE(Tem(carta, "|CNPJ:|"));
    EXPECT_FALSE(Tem(carta, "ADIANTAMENTO DE FRETE|"));
    EXPECT_FALSE(Tem(carta, "CARTA FRETE|"));
    EXPECT_TRUE(Tem(carta, "NÃO VALE PARA RECEBIMENTO DE FRETE"));
}

TEST_F(CartaFreteNativa, FuelOrdersNameTheFirstDriverAndLeaveOutCancelledAndInvoicedOnes) {
    GuardaPrevias(1);
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        // Both CT-e are of the one trip: each order prints once.
        NaViagem(t, {1612, 1613});
        Documentos(t, false, true);
    });
    ASSERT_EQ(paginas.size(), 1u);
    const Pagina& p = paginas[0];
    for (const char* ordem : {"01201|", "01202|", "01203|"}) {
        const size_t primeira = p.texto.find(ordem);
        EXPECT_NE(primeira, std::string::npos) << ordem;
        EXPECT_EQ(p.texto.find(ordem, primeira + 1), std::string::npos) << ordem;
    }
    EXPECT_FALSE(Tem(p, "01204|"));
    EXPECT_FALSE(Tem(p, "01205|"));
    EXPECT_TRUE(Tem(p, "ORDEM DE ABASTECIMENTO|"));
    EXPECT_TRUE(Tem(p, "MARCOS ANTÔNIO SILVA|"));
    EXPECT_FALSE(Tem(p, "PAULO ROBERTO LIMA"));
    EXPECT_TRUE(Tem(p, "CPF: 123.456.789-09|"));
    EXPECT_TRUE(Tem(p, "COMPLETAR O TANQUE|"));
    EXPECT_TRUE(Tem(p, "350 LITROS|"));
    EXPECT_TRUE(Tem(p, "ÓLEO DIESEL S10|"));
    EXPECT_TRUE(Tem(p, "POSTO RODOVIA SUL LTDA|"));
    EXPECT_TRUE(Tem(p, "ITAJAÍ - SC|"));
    EXPECT_TRUE(Tem(p, "CARLOS EDUARDO MENDES|"));
    EXPECT_TRUE(Tem(p, "CNPJ: 11.222.333/0001-81 Insc. Estadual: 254.123.987|"));
    // Each order draws its title and three signature lines; the 1st and
    // 3rd their divider too.
    EXPECT_EQ(p.linhas, 3 * 4 + 2);

    // Nothing left to print.
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO SET DATA_CANCELAMENTO = SYSDATE WHERE ID_CTE_VIAGEM = 81250");
    runner.ClearRecord();
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612});
        Documentos(t, false, true);
    });
    EXPECT_TRUE(Mensagem("Não foi Encontrado Dados para a Impressão!"));
}

TEST_F(CartaFreteNativa, UndoingTheLoadsCteUsesTheRomaneioVariantAndNeedsTheBillingRight) {
    // Typed CT-e may be undone; 1613 stays authorised and unticked.
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 81261");
    runner.Answer("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::mrYes);
    std::vector<std::string> depois;
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1612});
        ui::Application->UserClick(t.btnDesfazerFaturamentoCTe);
        // Back on the trip tab, the romaneio's CT-e as they are now.
        ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetRomaneio));
        ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetViagem));
        for (t.Q_Viagem->First(); !t.Q_Viagem->Eof(); t.Q_Viagem->Next())
            depois.push_back(t.Q_Viagem->FieldByName("NUMERO_DOCUMENTO").AsString());
    });
    EXPECT_EQ(depois, std::vector<std::string>{"1613"});
    EXPECT_TRUE(Mensagem("Processamento Concluído!"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 81261"), "0");
    // The romaneio variant keeps the load's order on the trip, without CT-e.
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(ID_CTE), 'sem') || '/' || ID_CTE_VIAGEM FROM KORVA_FIS.CTE_VIAGEM_PEDIDO"
                    " WHERE ID_CTE_VIAGEM_PEDIDO = 81251"),
              "sem/81250");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 81262"), "1");

    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0 WHERE USERNAME = 'DEMO'");
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 81262");
    runner.ClearRecord();
    NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
        NaViagem(t, {1613});
        ui::Application->UserClick(t.btnDesfazerFaturamentoCTe);
    });
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0].rfind("O seu Usuário não tem Permissão para Manifestar um CTe", 0), 0u)
        << runner.MessageTexts()[0];
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 81262"), "1");
}

TEST_F(CartaFreteNativa, UndoingATripsCteFromTheTripListTakesItsOrderOffTheTrip) {
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 81261");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 81250)");
    runner.Answer("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::mrYes);
    TF_eDoc_Nativo* tela = Tela();
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        auto& t = static_cast<TF_eDoc_Nativo&>(f);
        ASSERT_EQ(t.PageControl1->ActivePage(), t.TabSheetViagem);
        EXPECT_TRUE(t.btnDesfazerFaturamentoCTe->Visible());
        NaViagem(t, {1612});
        ui::Application->UserClick(t.btnDesfazerFaturamentoCTe);
        f.Close();
    });
    tela->gerenciarViagem();
    EXPECT_TRUE(Mensagem("Processamento Concluído!"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 81261"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM_PEDIDO = 81251"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM_PEDIDO = 81252"), "1");
}

TEST_F(CartaFreteNativa, ObservationsOfTheTripsCteOnlyWhileAllTickedAreInTyping) {
    struct Caso {
        const char* nome;
        std::vector<int> marcados;
        const char* aviso;
        bool dialogo;
    } casos[] = {
        {"none", {}, "Selecione um conhecimento para prosseguir!", false},
        {"one authorised", {1612, 1613}, "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!",
         false},
        {"typing", {1613}, nullptr, true},
    };
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D', OBSERVACOES_GERAIS = 'ENTREGAR NA DOCA 3' WHERE ID_CTE = 81262");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        bool aberto = false;
        std::string tipo;
        if (c.dialogo)
            runner.OnForm("TF_eDocObservacao", [&](ui::Form& f) {
                aberto = true;
                f.Close();
            });
        NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
            NaViagem(t, c.marcados);
            ui::Application->UserClick(t.btnObservacoesViagem);
            if (c.dialogo) tipo = t.Q_Observacoes->FieldByName("TIPO").AsString();
        });
        EXPECT_EQ(aberto, c.dialogo);
        if (c.aviso) {
            EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{c.aviso});
        }
        if (c.dialogo) {
            EXPECT_EQ(tipo, "ct");
        }
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

}  // namespace
