// The editor's related documents as a clerk records them: the dialog offers
// the tab of the invoice's kind (NE, NS, RG, NP, CT), each kind refuses a
// row without its document, an entry note typed by partner and number is
// found, and a CT-e related to another invoice is neither offered nor taken.
#include "invoice/editor/dialogs/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

using Dialogo = korva::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
constexpr const char* kPergunta = "Dados alterados. Deseja gravar o registro?";

class EditorDocumentos : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1, PERMITIR_DIGITACAO_MANUAL = '1'"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        runner->Answer(kPergunta, ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    void Tipo(double nota, const std::string& tipo) {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :t WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                {{"t", tipo.empty() ? rtl::Null() : rtl::Variant(tipo)}, {"k", rtl::Variant(nota)}});
    }
    static std::vector<std::string> Abas(Dialogo& d) {
        std::vector<std::string> r;
        for (ui::TabSheet* t : {d.ts_nota_entrada, d.ts_nota_saida, d.TabNFP, d.TabNP, d.TabCTe})
            if (t->TabVisible()) r.push_back(t->Caption());
        return r;
    }
    // The clerk adds a row; `sessao` runs in the dialog, which is then left.
    void Adiciona(Editor& e, const std::function<void(Dialogo&)>& sessao) {
        runner->OnForm("TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo", [&](ui::Form& f) {
            sessao(static_cast<Dialogo&>(f));
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.b_addDocumentosRelacionados);
    }
};

TEST_F(EditorDocumentos, TheDialogFollowsTheInvoicesKindAndEachKindRefusesARowWithoutItsDocument) {
    struct Caso {
        std::string tipo;
        std::vector<std::string> abas;
        std::string recusa;  // empty: no check of its own at the save
    };
    const std::vector<Caso> casos = {
        {"NE", {"Nota Entrada"}, "Operação não permitida! Uma nota de entrada deve ser informada!"},
        {"NS", {"Nota Saída"}, "Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!"},
        {"RG", {"Recebimento de Gado"}, ""},
        {"NP", {"Nota Fiscal Produtor"}, ""},
        {"CT", {"CT-e"}, "Operação não permitida! CTe não informado!"},
        {"", {"Nota Entrada", "Nota Saída", "Recebimento de Gado"}, ""},
    };
    int numero = 901;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const double chave = 9900 + numero;
        Lista(Nota(chave, numero++));
        Tipo(chave, c.tipo);
        // Each case's invoice is listed in a register opened for it.
        FechaRegistro();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                EXPECT_EQ(Abas(d), c.abas);
                if (c.tipo == "NP") {
                    EXPECT_EQ(d.MainTable->FieldByName("ESPECIE").AsString(), "NFP");
                    EXPECT_EQ(d.MainTable->FieldByName("NP_MODELO_DOCUMENTO_FISCAL").AsInteger(), 4);
                    EXPECT_FALSE(d.DBEdit10ChaveAcesso->Enabled());
                }
                if (c.recusa.empty()) return;
                ui::Application->UserClick(d.B_Grava);
                EXPECT_TRUE(d.Visible());
            });
        });
        const auto textos = runner->MessageTexts();
        if (!c.recusa.empty()) {
            ASSERT_FALSE(textos.empty());
            EXPECT_EQ(textos[0], c.recusa);
        }
        EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", chave), 0);
    }
}

// The related documents' grid shows the date that kind carries, and the
// freight of exit notes only on a freight invoice of a company that closes
// freight by its billing.
TEST_F(EditorDocumentos, TheGridShowsTheKindsDateAndTheExitNotesFreightWhereFreightIsClosedByBilling) {
    struct Caso {
        const char* tipo;
        int categoriaFrete, fechamentoFaturamento;
        std::vector<std::string> colunas;  // the visible ones among the dates and the freight
    };
    const Caso casos[] = {
        {"NS", 1, 1, {"Data Entrada", "Valor Frete"}},
        {"NS", 0, 1, {"Data Entrada"}},
        {"NS", 1, 0, {"Data Entrada"}},
        {"CT", 1, 1, {"Data Emissão"}},
        {"NE", 1, 1, {"Data Entrada"}},
    };
    int numero = 961;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.categoriaFrete) + std::to_string(c.fechamentoFaturamento));
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = :f WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                {{"f", rtl::Variant(c.categoriaFrete)}});
        Executa("UPDATE KORVA_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = :f WHERE CODIGO_EMPRESA = 1",
                {{"f", rtl::Variant(c.fechamentoFaturamento)}});
        const double chave = 9900 + numero;
        Lista(Nota(chave, numero++));
        Tipo(chave, c.tipo);
        if (registro) registro->Free();
        registro = nullptr;
        std::vector<std::string> visiveis;
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            for (int i = 0; i < e.GrDocumentosRelacionados->ColumnCount(); ++i) {
                ui::Column* col = e.GrDocumentosRelacionados->Columns(i);
                if ((col->FieldName == "DATA_EMISSAO" || col->FieldName == "DATA_ENTRADA" ||
                     col->FieldName == "VALOR_FRETE_DOCUMENTO") && col->Visible)
                    visiveis.push_back(col->Title.Caption);
            }
        });
        EXPECT_EQ(visiveis, c.colunas);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorDocumentos, AnEntryNoteTypedByPartnerAndNumberIsRelated) {
    Lista(Nota(9951, 951));
    Tipo(9951, "NE");
    NotaTeste outra = Nota(9952, 4321);
    outra.fornecedor = 310;
    NovaNota(outra);
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            Digita(d.edt_fornecedor_cliente_ne, "45.987.321/0001-06", d.edt_numero_nota_ne);
            EXPECT_EQ(d.MainTable->FieldByName("CLIENTE_FORNECEDOR").AsString(), "METALURGICA SANTA CLARA S.A.");
            Digita(d.edt_numero_nota_ne, "4321", d.edt_fornecedor_cliente_ne);
            EXPECT_EQ(d.nota_entrada_relacionada.AsInteger(), 9952);
            EXPECT_EQ(d.MainTable->FieldByName("SERIE").AsString(), "1");
            ui::Application->UserClick(d.B_Grava);
        });
    });
    EXPECT_EQ(Valor("SELECT TIPO || ' ' || NOTA_ENTRADA_RELACIONADA || ' ' || NUMERO_DOCUMENTO"
                    " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9951"),
              "E 9952 4321");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorDocumentos, ACteRelatedToAnotherInvoiceIsNotTakenAndAFreeOneIs) {
    NotaTeste n = Nota(9961, 961);
    n.fornecedor = 311;  // entity 511
    Lista(n);
    Tipo(9961, "CT");
    Executa(
        "INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, ESPECIE, CHAVE_ACESSO, DATA_EMISSAO, SITUACAO,"
        " EMITENTE_ID_ENTIDADE, TOMADOR_ID_ENTIDADE) VALUES (771, 3301, '1', 'CTE', '42261107654123000155570010000033011000033010',"
        " TRUNC(SYSDATE) - 2, 'A', 511, 501)");
    Executa(
        "INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, ESPECIE, SITUACAO, EMITENTE_ID_ENTIDADE)"
        " VALUES (772, 3302, '1', 'CTE', 'A', 511)");
    Executa(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, ID_CTE)"
        " VALUES (7001, 45001, 772)");
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            // 772 is related to another invoice: not taken, the row refused.
            ui::Application->UserFocus(d.edtNumeroCTe);
            ui::Application->UserType(d.edtNumeroCTe, "772");
            ui::Application->UserClick(d.B_Grava);
            EXPECT_TRUE(d.Visible());
            EXPECT_TRUE(d.MainTable->FieldByName("ID_CTE").IsNull());
            ui::Application->UserFocus(d.edtNumeroCTe);
            ui::Application->UserType(d.edtNumeroCTe, "771");
            ui::Application->UserClick(d.B_Grava);
        });
    });
    EXPECT_EQ(runner->MessageTexts()[0], "Operação não permitida! CTe não informado!");
    EXPECT_EQ(Valor("SELECT TIPO || ' ' || ID_CTE || ' ' || NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9961"),
              "C 771 3301");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The clerk picks in a word-search dialog the row whose column holds the value.
void Escolhe(ui::HeadlessRunner& runner, const std::string& coluna, const rtl::Variant& valor,
             std::vector<std::string>* oferecidos = nullptr) {
    runner.OnForm("TF_PesquisaGlobal2", [=](ui::Form& f) {
        auto& d = static_cast<korva::TF_PesquisaGlobal2&>(f);
        if (oferecidos)
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos->push_back(d.Query->FieldByName(coluna).AsString());
        ASSERT_TRUE(d.Query->Locate(coluna, {valor}));
        ui::Application->UserClick(d.B_OK);
    });
}

TEST_F(EditorDocumentos, ACattleReceiptNoteOfAnyRancherFillsItsReceiptAndLocksTheReceiptSearch) {
    Lista(Nota(9971, 971));
    Tipo(9971, "RG");
    // A second rancher's order whose freight the seller pays is never offered.
    Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE, TIPO_FRETE) VALUES (8102, 501, 'F')");
    Executa("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, VALOR_FRETE)"
            " VALUES (8202, 8102, 900)");
    Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE,"
            " NUMERO, SERIE, DATA_EMISSAO) VALUES (8302, 8102, 501, 77, '1', TRUNC(SYSDATE))");
    std::vector<std::string> notas;
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            Escolhe(*runner, "Código", rtl::Variant(0));
            ui::Application->UserClick(d.B_FORN);
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_FORNECEDOR").AsString(), "0");
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_FORNECEDOR").AsString(), "<Todos>");
            Escolhe(*runner, "Código", rtl::Variant(8301), &notas);
            ui::Application->UserClick(d.BT_NFP);
            EXPECT_EQ(d.MainTable->FieldByName("ID_RECEBIMENTO_GADO").AsInteger(), 8201);
            EXPECT_EQ(d.MainTable->FieldByName("VALOR_FRETE").AsFloat(), 1850);
            EXPECT_EQ(d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 48200);
            EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_NOTA").AsString().substr(0, 7), "1523 - ");
            EXPECT_FALSE(d.b_recebimento->Enabled());
            ui::Application->UserClick(d.B_Grava);
        });
    });
    EXPECT_EQ(notas, std::vector<std::string>{"8301"});
    EXPECT_EQ(Valor("SELECT TIPO || ' ' || ID_NOTA_FISCAL_PRODUTOR || ' ' || ID_RECEBIMENTO_GADO"
                    " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9971"),
              "R 8301 8201");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorDocumentos, AProducerNoteTakesTheRanchersPropertyOnceAndItsModelDecidesTheAccessKey) {
    Lista(Nota(9981, 981));
    Tipo(9981, "NP");
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            db::Query& l = *d.MainTable;
            EXPECT_EQ(l.FieldByName("DATA_EMISSAO").AsDateTime(), Hoje());
            // Model 5 opens the key, back to 4 clears and locks it.
            l.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(5);
            d.DBLookupComboBox1->OnCloseUp(d.DBLookupComboBox1);
            EXPECT_TRUE(d.DBEdit10ChaveAcesso->Enabled());
            EXPECT_EQ(l.FieldByName("ESPECIE").AsString(), "NFe");
            l.FieldByName("CHAVE_ACESSO").SetAsString("42261112345678000195550010000015231000015230");
            l.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
            d.DBLookupComboBox1->OnCloseUp(d.DBLookupComboBox1);
            EXPECT_FALSE(d.DBEdit10ChaveAcesso->Enabled());
            EXPECT_TRUE(l.FieldByName("CHAVE_ACESSO").IsNull());
            EXPECT_EQ(l.FieldByName("ESPECIE").AsString(), "NFP");
            // 501 is a supplier, not a rancher.
            Digita(d.DBEdit2, "501", d.DBEdit3);
            EXPECT_TRUE(l.FieldByName("CLIENTE_FORNECEDOR").IsNull());
            Digita(d.DBEdit2, "503", d.DBEdit3);
            EXPECT_EQ(l.FieldByName("CLIENTE_FORNECEDOR").AsString(), "JOAO DA SILVA PEREIRA");
            EXPECT_EQ(l.FieldByName("NP_ID_PROPRIEDADE_RURAL").AsInteger(), 601);
            EXPECT_EQ(l.FieldByName("DESC_PROPRIEDADE_RURAL").AsString(), "SITIO BOA ESPERANCA - LINHA SAO ROQUE");
            // The same rancher again does not look the property up again.
            l.FieldByName("NP_ID_PROPRIEDADE_RURAL").Clear();
            ui::Application->UserFocus(d.DBEdit2);
            ui::Application->UserFocus(d.DBEdit3);
            EXPECT_TRUE(l.FieldByName("NP_ID_PROPRIEDADE_RURAL").IsNull());
        });
    });
    const auto textos = runner->MessageTexts();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos[0], "O Código selecionado não é um pecuarista válido! ");
}

TEST_F(EditorDocumentos, AShippingListOfTheCarrierRelatesItsFreeExitInvoicesAndAnotherListIsRefused) {
    NotaTeste n = Nota(9991, 991);
    n.fornecedor = 311;  // TRANSPORTES RODOSUL, the carrier of list 8801
    Lista(n);
    Tipo(9991, "NS");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA) VALUES (8802, 71)");
    std::vector<std::string> romaneios;
    Altera([&](Editor& e) {
        Aba(e, e.tsDocumentosRelacionados);
        Adiciona(e, [&](Dialogo& d) {
            Digita(d.edt_romaneio_ns, "8802", d.edt_numero_nota_ns);
            EXPECT_TRUE(d.MainTable->FieldByName("SEQUENCIAL_ROMANEIO").IsNull());
            Escolhe(*runner, "Romaneio", rtl::Variant(8801), &romaneios);
            ui::Application->UserClick(d.b_romaneio_ns);
            EXPECT_EQ(d.MainTable->FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 8801);
            ui::Application->UserClick(d.B_Grava);
        });
    });
    EXPECT_EQ(romaneios, std::vector<std::string>{"8801"});
    const auto textos = runner->MessageTexts();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos[0],
              "O Romaneio informado não foi transportado pela transportadora informada na nota \r"
              "ou não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!");
    // One row per exit invoice of the list; the list's own row is gone.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MIN(NOTA_SAIDA_RELACIONADA) || '/' || MIN(NUMERO_DOCUMENTO) || ' '"
                    " || MAX(NOTA_SAIDA_RELACIONADA) || '/' || MAX(NUMERO_DOCUMENTO) || ' ' || MIN(TIPO)"
                    " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9991"),
              "2 47101/2101 47102/2102 S");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Only freight invoices compete for an exit invoice: a freight invoice
// cannot carry one that another freight invoice carries, whatever other
// invoices relate it.
TEST_F(EditorDocumentos, AnExitInvoiceOfAnotherFreightInvoiceIsRefusedOnlyToAFreightInvoice) {
    // Category 92 books plain purchases; 91 freight.
    CategoriaFrete();
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
            " ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL) VALUES (92, 'COMPRA', 0, 2, 1)");
    struct Caso {
        int freteEsta;  // the freight flag of the edited invoice's category
        int outra;      // the category of the invoice holding the exit invoice
        std::string recusa;
        std::string situacaoOutra = "A";
    };
    const Caso casos[] = {
        {1, 91,
         "Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo referenciada "
         "no documento NF-996-1 do dia 10/11/2026!"},
        {1, 92, ""},
        {0, 91, ""},
        {1, 91, "", "C"},  // a cancelled freight invoice carries nothing
    };
    double chave = 9985;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.freteEsta) + "/" + std::to_string(c.outra) + c.situacaoOutra);
        // Each case starts with the exit invoice related by nobody.
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE NOTA_SAIDA_RELACIONADA = 47101");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9996");
        NotaTeste n = Nota(chave, static_cast<int>(chave) - 9000);
        n.fornecedor = 311;
        Lista(n);
        Tipo(chave, "NS");
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = :f WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                {{"f", rtl::Variant(c.freteEsta)}});
        NotaTeste outra = Nota(9996, 996);
        outra.categoria = c.outra;
        outra.situacao = c.situacaoOutra;
        NovaNota(outra);
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
                " NOTA_SAIDA_RELACIONADA) VALUES (7101, 9996, 'S', 47101)");
        FechaRegistro();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                Digita(d.edt_romaneio_ns, "8801", d.edt_numero_nota_ns);
                Digita(d.edt_numero_nota_ns, "2101", d.edt_romaneio_ns);
                EXPECT_EQ(d.nota_saida_relacionada.AsInteger(), 47101);
                ui::Application->UserClick(d.B_Grava);
                EXPECT_EQ(d.Visible(), !c.recusa.empty());
            });
        });
        const auto textos = runner->MessageTexts();
        if (c.recusa.empty()) {
            EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", chave), 1);
        } else {
            ASSERT_FALSE(textos.empty());
            EXPECT_EQ(textos[0], c.recusa);
            EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", chave), 0);
        }
        ++chave;
    }
}

}  // namespace
}  // namespace comandos_teste
