// The editor's related documents as a clerk records them: the dialog offers
// the tab of the invoice's kind (NE, NS, RG, NP, CT), each kind refuses a
// row without its document, an entry note typed by partner and number is
// found, and a CT-e related to another invoice is neither offered nor taken.
#include "invoice/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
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
        if (registro) registro->Free();
        registro = nullptr;
        runner->ClearRecord();
        Altera([&](Editor& e) {
            Aba(e, e.tsDocumentosRelacionados);
            Adiciona(e, [&](Dialogo& d) {
                EXPECT_EQ(Abas(d), c.abas);
                if (c.tipo == "NP") {
                    EXPECT_EQ(d.MainTable->FieldByName("ESPECIE").AsString(), "NFP");
                    EXPECT_EQ(d.MainTable->FieldByName("NP_MODELO_DOCUMENTO_FISCAL").AsInteger(), 4);
                    EXPECT_FALSE(d.DBEditChaveAcessoNP->Enabled());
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

}  // namespace
}  // namespace comandos_teste
