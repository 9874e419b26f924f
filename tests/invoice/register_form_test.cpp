// The register's form through the host's export: the activation gate, the
// modal clock check, the default period and situations, the list's
// conditions and derived situation, the supply-notes mode while it is open,
// and the painting of the rows by situation colour.
#include <set>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "registro_apoio.h"

namespace korva_teste {
namespace {

TEST_F(RegistroTeste, WithTheUnifiedScreenSwitchedOffTheRegisterSaysSoAndClosesItself) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET ATIVA_NOTA_ENTRADA_UNIFICADA = 0");
    runner->Answer("É necessário configurar", ui::mrOk);
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);
    EXPECT_EQ(runner->Messages()[0].Text,
              "É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro \"Ativa Nota de "
              "Entrada Unificada\" nas Configurações do Sistema!\" ");
    EXPECT_FALSE(r->vAtivaCadNotaEntrada);
    EXPECT_FALSE(r->ConsultaNotaEntrada()->Active());
    EXPECT_EQ(Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL"), "0");
    // The posted close runs with the next messages.
    EXPECT_TRUE(r->Visible());
    ui::Application->ProcessMessages();
    EXPECT_FALSE(r->Visible());
    // An inactive register switches nothing back on its way out.
    Executa("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(7); END;");
    r->Free();
    EXPECT_EQ(Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL"), "7");
}

TEST_F(RegistroTeste, AnyOtherSettingOfTheSwitchActivatesTheScreen) {
    for (const char* valor : {"NULL", "1", "2"}) {
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET ATIVA_NOTA_ENTRADA_UNIFICADA = ") + valor);
        korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
        ASSERT_NE(r, nullptr) << valor;
        EXPECT_TRUE(r->vAtivaCadNotaEntrada) << valor;
        EXPECT_TRUE(runner->Messages().empty()) << valor;
        EXPECT_TRUE(r->ConsultaNotaEntrada()->Active()) << valor;
        r->Free();
    }
}

TEST_F(RegistroTeste, ModalOpeningChecksTheClocksShowsTheRegisterAndFreesIt) {
    struct Caso {
        int minutos;  // server ahead of this computer
        bool mostra;
    };
    for (const Caso& c : {Caso{0, true}, Caso{179, true}, Caso{-240, false}, Caso{181, false}}) {
        servidor = static_cast<double>(relogio.Now()) + c.minutos / 1440.0;
        runner->ClearRecord();
        std::string modoDurante;
        if (c.mostra)
            runner->OnForm("TF_Nota_Entrada_Novo", [&](ui::Form& f) {
                modoDurante = Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL");
                f.ModalResult = ui::mrOk;
            });
        else
            runner->Answer("Data/hora do servidor é muito diferente do computador local.", ui::mrOk);
        abre(nullptr, true);
        EXPECT_EQ(ui::Application->FindForm("F_Nota_Entrada_Novo"), nullptr) << c.minutos;
        if (c.mostra) {
            EXPECT_EQ(runner->FormsShown(), std::vector<std::string>{"TF_Nota_Entrada_Novo"}) << c.minutos;
            EXPECT_TRUE(runner->Messages().empty()) << c.minutos;
            EXPECT_EQ(modoDurante, "1") << c.minutos;
        } else {
            EXPECT_TRUE(runner->FormsShown().empty()) << c.minutos;
            ASSERT_EQ(runner->Messages().size(), 1u) << c.minutos;
            EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtWarning);
        }
        // Shown or not, the register was created and destroyed: the mode is off.
        EXPECT_EQ(Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL"), "0") << c.minutos;
        EXPECT_EQ(runner->PendingScripts(), 0) << c.minutos;
    }
}

TEST_F(RegistroTeste, OpensOnTheLastSixtyDaysWithTheWorkingSituations) {
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->DataInicialEd->Date(), hoje - 60);
    EXPECT_DOUBLE_EQ(r->DataFinalEd->Date(), hoje);
    for (ui::DateEdit* d : {r->cxDataInicial, r->cxDataFinal, r->cxDataInicialMultiCTE, r->cxDataFinalMultiCTE})
        EXPECT_DOUBLE_EQ(d->Date(), hoje) << d->Name();

    struct Caixa {
        ui::CheckBox* caixa;
        const char* legenda;
        bool marcada;
    };
    const Caixa caixas[] = {
        {r->CkbAbertas, "* Abertas", true},         {r->CkbAdvertencia, "* Advertências", true},
        {r->CkbDivergentes, "* Divergentes", true}, {r->CkbCanceladas, "* Canceladas", false},
        {r->CkbDenegadas, "* Denegadas", false},    {r->ChkAgAnalise, "* Ag. Análise", true},
        {r->ChkAnalisado, "* Analisado", true},     {r->CkbFechadas, "* Fechadas", false},
    };
    for (const Caixa& c : caixas) {
        EXPECT_EQ(c.caixa->Caption(), c.legenda) << c.caixa->Name();
        EXPECT_EQ(c.caixa->Checked(), c.marcada) << c.caixa->Name();
    }
    // Company 1 uses the divergence console: all eight boxes show.
    EXPECT_TRUE(r->ChkAgAnalise->Visible());
    EXPECT_EQ(r->CkbFechadas->Left(), 1079);

    // The session's company, the period, the open situations; not the
    // other companies, the customer returns, the restricted category, the
    // foreign origin. The client return of yesterday afternoon is in.
    EXPECT_EQ(r->Combo_Empresa->KeyValue().AsInteger(), 1);
    EXPECT_EQ(Chaves(r), (std::set<int>{1001, 1002, 1003, 1006, 1007, 1009, 1010}));
    EXPECT_EQ(r->pgPrincipal->ActivePage(), r->tsNotasEntrada);
    EXPECT_FALSE(r->tsMultiCte->TabVisible());
    EXPECT_EQ(r->utiliza_nfe, 1);
    EXPECT_EQ(r->tipo_ambiente, 2);
    EXPECT_EQ(r->tipo_emissor, 3);
    EXPECT_EQ(r->vCalculoFaturamento, "METODO_M");
    EXPECT_EQ(r->vFluxoEntrada, "EN");
    EXPECT_EQ(Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL"), "1");
    r->Free();
    EXPECT_EQ(Valor("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL"), "0");
}

TEST_F(RegistroTeste, WithoutTheDivergenceConsoleTheAnalysisBoxesHideButStillSelect) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->ChkAgAnalise->Visible());
    EXPECT_FALSE(r->ChkAnalisado->Visible());
    EXPECT_EQ(r->CkbFechadas->Left(), 897);
    const std::set<int> chaves = Chaves(r);
    EXPECT_TRUE(chaves.count(1006) && chaves.count(1007));
}

TEST_F(RegistroTeste, WrittenOffDivergencesReadClosedAndCountAsClosed) {
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    db::Query* q = r->ConsultaNotaEntrada();
    ASSERT_TRUE(q->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(1009)));
    EXPECT_EQ(q->FieldByName("SITUACAO").AsString(), "D");
    EXPECT_EQ(q->FieldByName("DESCRICAO_SITUACAO").AsString(), "FECHADA");
    ASSERT_TRUE(q->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(1003)));
    EXPECT_EQ(q->FieldByName("DESCRICAO_SITUACAO").AsString(), "DIVERGÊNCIAS");

    // Only "Fechadas": the closed invoice and the written-off one.
    q->Close();
    for (const char* p : {"ABERTA", "DIVERGENTE", "ADVERTENCIA", "CANCELADA", "DENEGADA", "AG_ANALISE", "ANALISADO"})
        q->ParamByName(p).SetAsString("N");
    q->ParamByName("FECHADA").SetAsString("S");
    q->Open();
    EXPECT_EQ(Chaves(r), (std::set<int>{1008, 1009}));
}

TEST_F(RegistroTeste, AKeyShowsThatOneInvoiceWhateverThePeriodAndTheCompanyAllShowsEveryPermittedOne) {
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    db::Query* q = r->ConsultaNotaEntrada();
    q->Close();
    q->ParamByName("CHAVE").SetAsFloat(1011);
    q->Open();
    EXPECT_EQ(Chaves(r), (std::set<int>{1011}));

    q->Close();
    q->ParamByName("CHAVE").SetAsFloat(0);
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(0);
    q->Open();
    const std::set<int> chaves = Chaves(r);
    EXPECT_TRUE(chaves.count(2001));
    EXPECT_FALSE(chaves.count(3001));
    EXPECT_FALSE(chaves.count(1011));
}

TEST_F(RegistroTeste, ARestrictedCategoryShowsItsInvoicesToTheUsersListedForIt) {
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (3, 'DEMO')");
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(Chaves(r).count(1013));
}

TEST_F(RegistroTeste, TheListShowsTheRowsDerivedColumnsAndFormats) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '42260345987321000106550010000005011000005019',"
            " IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 1001");
    Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO)"
            " VALUES (1, '42260345987321000106550010000005011000005019', '2')");
    Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO)"
            " VALUES (2, '42260345987321000106550010000005011000005019', 'CO')");
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    db::Query* q = r->ConsultaNotaEntrada();
    ASSERT_TRUE(q->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(1001)));
    EXPECT_EQ(q->FieldByName("NOME_CLIENTE_FORNECEDOR").AsString(), "FORNECEDOR UM");
    EXPECT_EQ(q->FieldByName("CODIGO_CLIENTE_FORNECEDOR").AsInteger(), 100);
    EXPECT_EQ(q->FieldByName("DESC_SITUACAO").AsString(), "ABERTA");
    EXPECT_EQ(q->FieldByName("IMPORTADA_D").AsString(), "Sim");
    EXPECT_EQ(q->FieldByName("MDE").AsString(), "Sim/Confirmado");
    EXPECT_EQ(q->FieldByName("ULTIMO_EVENTO").AsString(), "Confirmação da Operação");
    EXPECT_EQ(q->FieldByName("MULTICTE").AsString(), "Não");
    EXPECT_EQ(q->FieldByName("VALOR_TOTAL").DisplayText(), "1.000,00");
    EXPECT_EQ(q->FieldByName("CHAVE_ACESSO_NFE").EditMask, "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");
    // The editor shows the checked-key image for an imported invoice only.
    auto* editor = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo*>(r->FindComponent("F_Nota_Entrada_Detalhe_Novo"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->imgChaveValidaSefaz->Visible());
    // The client return names the client.
    ASSERT_TRUE(q->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(1010)));
    EXPECT_EQ(q->FieldByName("NOME_CLIENTE_FORNECEDOR").AsString(), "CLIENTE UM");
    EXPECT_EQ(q->FieldByName("CODIGO_CLIENTE_FORNECEDOR").AsInteger(), 200);
    EXPECT_EQ(q->FieldByName("UF_CLIENTE_FORNECEDOR").AsString(), "RS");
    EXPECT_EQ(q->FieldByName("ID_ENTIDADE").AsInteger(), 20);
    EXPECT_EQ(q->FieldByName("IMPORTADA_D").AsString(), "Não");
    EXPECT_FALSE(editor->imgChaveValidaSefaz->Visible());
}

TEST_F(RegistroTeste, CompaniesOfCountry5860ShowTheDocumentNumberInTheirMask) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET MASCARA_NUMERO_DOCUMENTO = '000-000-0000000'"
            " WHERE CODIGO_EMPRESA = 1");
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    db::Field& numero = r->ConsultaNotaEntrada()->FieldByName("NOTA_ENTRADA");
    EXPECT_EQ(numero.DisplayFormat, "000-000-0000000");
    EXPECT_EQ(numero.EditMask, "000-000-0000000");
}

TEST_F(RegistroTeste, RowsArePaintedInTheirSituationsColourAndTheSelectedOneWhiteOnNavy) {
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    ui::GridBandedTableView* v = r->view_NotasEntrada;
    db::Query* q = r->ConsultaNotaEntrada();
    struct Caso {
        int chave;
        ui::TColor cor;
    };
    // The colours the server gives the boxes: blue open, olive warnings, red
    // divergences, teal awaiting analysis, green analysed; a written-off
    // invoice keeps the colour of its letter.
    const Caso casos[] = {{1001, ui::clBlue}, {1002, ui::clOlive}, {1003, ui::clRed},
                          {1006, ui::clTeal}, {1007, ui::clGreen}, {1009, ui::clRed}};
    auto linhaDe = [&](int chave) {
        for (int i = 0; i < v->ViewRowCount(); ++i)
            if (q->ValueAt(v->ViewRows()[i].Record, q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() == chave)
                return i;
        return -1;
    };
    // The focused row is a selected one: put the focus on the client return,
    // which no case below looks at.
    const int focada = linhaDe(1010);
    ASSERT_GE(focada, 0);
    v->SetFocusedRecord(v->ViewRows()[focada].Record);
    for (const Caso& c : casos) {
        const int linha = linhaDe(c.chave);
        ASSERT_GE(linha, 0) << c.chave;
        ui::CellPaint p = v->PaintCell(linha, r->view_NotasEntradaNOTA_ENTRADA);
        EXPECT_EQ(p.FontColor, c.cor) << c.chave;
        EXPECT_EQ(p.FontStyle, 0) << c.chave;
    }
    ui::CellPaint selecionada = v->PaintCell(focada, r->view_NotasEntradaNOME_CLIENTE_FORNECEDOR);
    EXPECT_EQ(selecionada.FontColor, ui::clWhite);
    EXPECT_EQ(selecionada.BrushColor, ui::clNavy);
    // A row selected besides the focused one is painted alike.
    v->SelectRecord(v->ViewRows()[linhaDe(1003)].Record, true);
    EXPECT_EQ(v->PaintCell(linhaDe(1003), r->view_NotasEntradaNOTA_ENTRADA).FontColor, ui::clWhite);
}

TEST_F(RegistroTeste, TheBoxesTakeCaptionAndColourFromTheServerAndTheRowsFollowThem) {
    Executa("UPDATE KORVA_NFE.SITUACAO_TELA SET DESCRICAO = '* Com divergência', COR_LABEL = 'clMaroon'"
            " WHERE SITUACAO = 'I'");
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->CkbDivergentes->Caption(), "* Com divergência");
    EXPECT_EQ(r->CkbDivergentes->Font.Color(), ui::clMaroon);
    ui::GridBandedTableView* v = r->view_NotasEntrada;
    db::Query* q = r->ConsultaNotaEntrada();
    int pintadas = 0;
    for (int i = 0; i < v->ViewRowCount(); ++i) {
        if (q->ValueAt(v->ViewRows()[i].Record, q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() != 1003) continue;
        EXPECT_EQ(v->PaintCell(i, r->view_NotasEntradaNOTA_ENTRADA).FontColor, ui::clMaroon);
        ++pintadas;
    }
    EXPECT_EQ(pintadas, 1);
}

}  // namespace
}  // namespace korva_teste
