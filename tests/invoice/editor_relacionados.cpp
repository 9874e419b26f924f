// The checks of a related document's row when it is saved: the same exit
// invoice twice, a master shipping list, a list number that is no number,
// the manual apportionment against the invoice value, and a producer's NF-e
// whose key carries another CNPJ.
#include "invoice/editor/dialogs/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/db/faults.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

using Dialogo = korva::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

class EditorRelacionados : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1, PERMITIR_DIGITACAO_MANUAL = '1'"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
        NotaTeste n = Nota(9701, 701);
        n.fornecedor = 311;  // the carrier of list 8801
        Lista(n);
    }
    void Tipo(const std::string& tipo, int rateio = 0) {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :t, RATEIO_MANUAL = :r"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9701",
                {{"t", rtl::Variant(tipo)}, {"r", rtl::Variant(rateio)}});
    }
    void Adiciona(Editor& e, const std::function<void(Dialogo&)>& sessao) {
        runner->OnForm("TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo", [&](ui::Form& f) {
            sessao(static_cast<Dialogo&>(f));
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.b_addDocumentosRelacionados);
    }
    std::string Linhas() {
        return Valor("SELECT COUNT(*) || ':' || MIN(NOTA_SAIDA_RELACIONADA) || '-' || MAX(NOTA_SAIDA_RELACIONADA)"
                     " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9701");
    }
};

TEST_F(EditorRelacionados, TheSameExitInvoiceTwiceIsRefused) {
    Tipo("NS");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NOTA_SAIDA_RELACIONADA) VALUES (7201, 9701, 'S', 47101)");
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            Digita(d.edt_romaneio_ns, "8801", d.edt_numero_nota_ns);
            Digita(d.edt_numero_nota_ns, "2101", d.edt_romaneio_ns);
            // The dialog's own lookup leaves out what is related already; picked anyway, the save refuses it.
            d.nota_saida_relacionada = rtl::Variant(47101);
            runner->ClearRecord();
            ui::Application->UserClick(d.B_Grava);
            EXPECT_TRUE(d.Visible());
            EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Documento já relacionado!"});
        });
    });
    EXPECT_EQ(Linhas(), "1:47101-47101");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorRelacionados, AMasterListRelatesTheInvoicesOfItsSubListsAndAnExhaustedOneIsRefused) {
    Tipo("NS");
    // 8801 becomes the master of 8803, which carries one more exit invoice.
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, SEQUENCIAL_ROMANEIO_MESTRE)"
            " VALUES (8803, 72, 8801)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
            " SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, SITUACAO) VALUES (47103, 1, 'NFE', 2103, '2', 8803, 401, 'A')");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        runner->ClearRecord();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                Digita(d.edt_romaneio_ns, "8801", d.edt_numero_nota_ns);
                ui::Application->UserClick(d.B_Grava);
            });
        });
        if (vez == 0) {
            EXPECT_EQ(Linhas(), "3:47101-47103");
        } else {
            ASSERT_FALSE(runner->MessageTexts().empty());
            EXPECT_EQ(runner->MessageTexts()[0], "Não existem notas disponíveis para o romaneio informado!");
            EXPECT_EQ(Linhas(), "3:47101-47103");
        }
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The rows of a sub-list name their own list, unless its load was
// transferred to the master list's vehicle: then the master list.
TEST_F(EditorRelacionados, ATransferredSubListsInvoicesAreRecordedUnderTheMasterList) {
    Tipo("NS");
    const std::pair<rtl::Variant, const char*> casos[] = {{rtl::Null(), "8801,8803"}, {rtl::Variant(1), "8801,8801"}};
    int vez = 0;
    for (const auto& [transbordo, listas] : casos) {
        SCOPED_TRACE(listas);
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9701");
        Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8803");
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 47103");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA,"
                " SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA) VALUES (8803, 72, 8801, :t)",
                {{"t", transbordo}});
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
                " SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, SITUACAO) VALUES (47103, 1, 'NFE', 2103, '2', 8803, 401, 'A')");
        if (vez++ > 0) runner->ClearRecord();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                Digita(d.edt_romaneio_ns, "8801", d.edt_numero_nota_ns);
                ui::Application->UserClick(d.B_Grava);
            });
        });
        EXPECT_EQ(Valor("SELECT MIN(SEQUENCIAL_ROMANEIO) || ',' || MAX(SEQUENCIAL_ROMANEIO)"
                        "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9701"
                        "   AND NOTA_SAIDA_RELACIONADA IN (47101, 47103)"),
                  listas);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorRelacionados, AListNumberThatIsNoNumberIsRefusedBeforeAnyStatement) {
    Tipo("NS");
    Altera([&](Editor& e) {
        db::FaultInjector contador(*e.Q_Item_Entrada->GetDatabase());
        for (const char* texto : {"88O1", "8801 OR 1=1", "-8801"}) {
            SCOPED_TRACE(texto);
            runner->ClearRecord();
            const int antes = contador.Statements();
            EXPECT_THROW(e.VerificaNumeroRomaneio(texto), rtl::EAbort);
            EXPECT_EQ(contador.Statements(), antes);
            ASSERT_EQ(runner->MessageTexts().size(), 1u);
            EXPECT_EQ(runner->MessageTexts()[0].rfind("Operação não permitida! O romaneio informado", 0), 0u);
        }
        EXPECT_NO_THROW(e.VerificaNumeroRomaneio("8801"));
    });
}

TEST_F(EditorRelacionados, ManualApportionmentProposesWhatIsLeftAndRefusesMoreThanTheInvoice) {
    Tipo("NE", 1);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 100 WHERE SEQUENCIAL_NOTA_ENTRADA = 9701");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " VALOR_RATEIO) VALUES (7211, 9701, 'E', 60)");
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            db::Query& l = *d.MainTable;
            EXPECT_EQ(l.FieldByName("VALOR_RATEIO").AsFloat(), 40.0);
            l.FieldByName("VALOR_RATEIO").SetAsFloat(55);
            runner->ClearRecord();
            ui::Application->Perform([&] { e.validaValorRateioDocRel(l); });
            EXPECT_EQ(runner->MessageTexts(),
                      std::vector<std::string>{"Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ "
                                               "115 ultrapassou o valor da nota Fiscal R$ 100! Por Favor Verifique!"});
        });
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorRelacionados, AProducersNfeWhoseKeyCarriesAnotherCnpjIsRefusedNamingBoth) {
    Tipo("NP");
    Executa("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = '12345678909' WHERE ID_PROPRIEDADE_RURAL = 601");
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            db::Query& l = *d.MainTable;
            l.FieldByName("CODIGO_ENTIDADE").SetAsFloat(503);
            l.FieldByName("NP_ID_PROPRIEDADE_RURAL").SetAsFloat(601);
            l.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(5);
            l.FieldByName("ESPECIE").SetAsString("NFe");
            l.FieldByName("NUMERO_DOCUMENTO").SetAsString("1523");
            l.FieldByName("SERIE").SetAsString("1");
            // The key of another issuer (CNPJ 98765432000110).
            l.FieldByName("CHAVE_ACESSO").SetAsString("42261198765432000110550010000015231000015230");
            runner->ClearRecord();
            ui::Application->Perform([&] { e.ValidaNotaProdutorDigitada(l, l.FieldByName("DATA_EMISSAO").AsDateTime()); });
            EXPECT_EQ(runner->MessageTexts(),
                      std::vector<std::string>{"O CNPJ 98765432000110 informado na chave de acesso diverge do CNPJ "
                                               "cadastrado na Propriedade rural ou Entidade 12345678909 !"});
            // A property of another producer.
            l.FieldByName("CODIGO_ENTIDADE").SetAsFloat(501);
            runner->ClearRecord();
            ui::Application->Perform([&] { e.ValidaNotaProdutorDigitada(l, l.FieldByName("DATA_EMISSAO").AsDateTime()); });
            EXPECT_EQ(runner->MessageTexts(),
                      std::vector<std::string>{"Propriedade Rural inválida para o Pecuarista informado ! "});
            EXPECT_TRUE(l.FieldByName("NP_ID_PROPRIEDADE_RURAL").IsNull());
        });
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A number typed without picking the invoice is looked up at the save; each
// reason none is taken is told once and the row stays in the dialog.
TEST_F(EditorRelacionados, ATypedInvoiceNumberIsLookedUpAtTheSaveAndEachRefusalIsTold) {
    NotaTeste livre = Nota(9702, 702);
    NovaNota(livre);
    NotaTeste cancelada = Nota(9703, 703);
    cancelada.situacao = "C";
    NovaNota(cancelada);
    NotaTeste dupla = Nota(9704, 704);
    NovaNota(dupla);
    dupla.sequencial = 9705;
    dupla.fornecedor = 310;
    NovaNota(dupla);
    // Exit invoices outside the carrier's lists, which the dialog's own lookup does not offer.
    for (const char* linha : {"47121, 2191, 'A'", "47122, 2192, 'C'", "47123, 2193, 'A'", "47124, 2193, 'A'"})
        Executa(std::string("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO,"
                            " CODIGO_EMPRESA, ESPECIE, SERIE, CODIGO_CLIENTE) VALUES (") +
                linha + ", 1, 'NFE', '2', 401)");
    const std::string naoEntrada = "A nota de entrada informada não foi localizada. Por favor, verifique os dados!";
    struct Caso {
        std::string tipo, numero;
        std::string recusa;       // empty: stored
        std::string relacionada;  // the key stored, for a row taken
    };
    const Caso casos[] = {
        {"NE", "799", naoEntrada, ""},
        {"NE", "704",
         "Existe mais de uma nota de entrada cadastrada com os parametros informados. \r"
         "Por favor, localize a nota desejada pelo botão de pesquisa!",
         ""},
        {"NE", "701", "Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!",
         ""},
        {"NE", "703", "Operação não permitida! Nota Fiscal Cancelada ou Denegada!", ""},
        {"NE", "702", "", "E 9702"},
        {"NS", "2999", "A nota de saída informada não foi localizada. Por favor, verifique os dados!", ""},
        {"NS", "2193",
         "Existe mais de uma nota de saída cadastrada com os parametros informados. \r"
         "Por favor, localize a nota desejada pelo botão de pesquisa!",
         ""},
        {"NS", "2192", "Operação não permitida! Nota Fiscal Cancelada ou Denegada!", ""},
        {"NS", "2191", "", "S 47121"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo + " " + c.numero);
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9701");
        Tipo(c.tipo);
        FechaRegistro();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                if (c.tipo == "NE")
                    Digita(d.edt_numero_nota_ne, c.numero, d.edt_fornecedor_cliente_ne);
                else
                    Digita(d.edt_numero_nota_ns, c.numero, d.edt_romaneio_ns);
                ui::Application->UserClick(d.B_Grava);
                EXPECT_EQ(d.Visible(), !c.recusa.empty());
                if (!c.recusa.empty()) EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{c.recusa});
            });
        });
        EXPECT_EQ(Valor("SELECT MAX(TIPO || ' ' || NVL(NULLIF(NOTA_ENTRADA_RELACIONADA, 0), NOTA_SAIDA_RELACIONADA))"
                        "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9701"),
                  c.relacionada);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A document an imported XML named but the store lacks cannot be changed,
// only deleted, after the question; a "No" keeps it.
TEST_F(EditorRelacionados, ARowTheImportDidNotFindIsNotChangedButDeletedAfterTheQuestion) {
    Tipo("NE");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO_DOCUMENTO) VALUES (7231, 9701, 'I', '5511')");
    bool dialogo = false;
    runner->OnForm("TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo", [&](ui::Form& f) {
        dialogo = true;
        f.ModalResult.Set(ui::mrCancel);
    });
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        // The grid tells the clerk what the row is.
        db::Query& linhas = *e.q_DocumentosRelacionados;
        EXPECT_EQ(linhas.FieldByName("DESCRICAO_TIPO").AsString(), "Inconsistência");
        EXPECT_EQ(linhas.FieldByName("DESCRICAO_FORNECEDOR").AsString(), "nfe não encontrada");
        runner->ClearRecord();
        ui::Application->UserClick(e.B_modificaRef);
        EXPECT_FALSE(dialogo);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"Operação Não Permitida! Não é possível alterar este registro pois não foi "
                                           "encontrado no sistema após a importação!Por favor, exclua e lance-o "
                                           "novamente!"});
        // "No" on the button, "Yes" through the grid menu's Ctrl+Del.
        for (ui::ModalResult resposta : {ui::mrNo, ui::mrYes}) {
            runner->ClearRecord();
            runner->Answer("Confirma exclusão do registro?", resposta);
            if (resposta == ui::mrNo)
                ui::Application->UserClick(e.b_excluiRef);
            else
                EXPECT_TRUE(e.GrDocumentosRelacionados->PopupMenu()->IsShortCut(ui::TextToShortCut("Ctrl+Del")));
            EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Confirma exclusão do registro?"});
            EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", 9701), resposta == ui::mrYes ? 0 : 1);
        }
        // With no rows left the kind can be chosen again.
        EXPECT_TRUE(e.dbcomboTipo->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Manual apportionment belongs to entry invoices: another kind hides the box
// and drops it; the apportionment column follows the box.
TEST_F(EditorRelacionados, AnotherKindDropsTheManualApportionmentAndTheColumnFollowsTheBox) {
    Tipo("NE", 1);
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        auto colunaRateio = [&e] {
            for (int i = 0; i < e.GrDocumentosRelacionados->ColumnCount(); ++i)
                if (e.GrDocumentosRelacionados->Columns(i)->FieldName == "VALOR_RATEIO")
                    return e.GrDocumentosRelacionados->Columns(i)->Visible;
            return false;
        };
        EXPECT_TRUE(colunaRateio());
        ASSERT_TRUE(e.dbcomboTipo->SelectKey(rtl::Variant("NS")));
        EXPECT_FALSE(e.checkRateioManual->Visible());
        EXPECT_EQ(e.MainTable->FieldByName("RATEIO_MANUAL").AsInteger(), 0);
        EXPECT_FALSE(colunaRateio());
        ASSERT_TRUE(e.dbcomboTipo->SelectKey(rtl::Variant("NE")));
        EXPECT_TRUE(e.checkRateioManual->Visible());
        ui::Application->UserClick(e.checkRateioManual);
        EXPECT_EQ(e.MainTable->FieldByName("RATEIO_MANUAL").AsInteger(), 1);
        EXPECT_TRUE(colunaRateio());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A freight invoice relating exit invoices shows what each one's sales
// order pays the carrier, where the company settles freight that way.
TEST_F(EditorRelacionados, AFreightInvoiceShowsTheFreightItsExitInvoicesOrdersPay) {
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, VALOR_FRETE_PAGAR) VALUES (97101, 9711, 120.5)");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 97101 WHERE SEQUENCIAL_NOTA_SAIDA = 47101");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NOTA_SAIDA_RELACIONADA) VALUES (7241, 9701, 'S', 47101)");
    struct Caso {
        std::string tipo;
        int frete, fechamento;
        bool visivel;
    };
    const Caso casos[] = {{"NS", 1, 1, true}, {"NS", 1, 0, false}, {"NS", 0, 1, false}, {"NE", 1, 1, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo + std::to_string(c.frete) + std::to_string(c.fechamento));
        Tipo(c.tipo);
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = :f WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                {{"f", rtl::Variant(c.frete)}});
        Executa("UPDATE KORVA_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = :f WHERE CODIGO_EMPRESA = 1",
                {{"f", rtl::Variant(c.fechamento)}});
        FechaRegistro();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            bool visivel = false;
            for (int i = 0; i < e.GrDocumentosRelacionados->ColumnCount(); ++i)
                if (e.GrDocumentosRelacionados->Columns(i)->FieldName == "VALOR_FRETE_DOCUMENTO")
                    visivel = e.GrDocumentosRelacionados->Columns(i)->Visible;
            EXPECT_EQ(visivel, c.visivel);
            EXPECT_EQ(e.q_DocumentosRelacionados->FieldByName("VALOR_FRETE_DOCUMENTO").DisplayText(), "120,50");
        });
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
