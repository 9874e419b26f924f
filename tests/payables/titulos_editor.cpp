// The invoice editor's due-date commands on the payables screens: a new
// payable and its defaults, the change with its rights and its approval
// lock, the delete.
#include "tests/payables/titulos_apoio.h"

namespace titulos_teste {
namespace {

class ComandosVencimento : public TitulosTeste {};

// A new payable starts from the invoice: key, company, local company,
// origin "M", the value still to schedule, the number, the species by the
// entry category; saved, it is the invoice's payable.
TEST_F(ComandosVencimento, AddFillsThePayableFromTheInvoiceAndSavesIt) {
    NotaDistribuida(9401, 901);
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (7, 'DUP', 'DUPLICATA')");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (7, 'DEMO')");
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 7 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    bool visto = false;
    Altera([&](Editor& e) {
        Financeiro(e);
        runner->OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& f) {
            visto = true;
            auto& d = static_cast<Detalhe&>(f);
            db::Query& t = *d.MainTable;
            EXPECT_EQ(t.State(), db::dsInsert);
            EXPECT_GE(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 1000);
            EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
            EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 1);
            EXPECT_EQ(t.FieldByName("ORIGEM").AsString(), "M");
            EXPECT_EQ(t.FieldByName("VALOR").AsFloat(), 100);
            EXPECT_EQ(t.FieldByName("NUMERO_TITULO").AsString(), "901");
            EXPECT_EQ(t.FieldByName("CODIGO_ESPECIE").AsString(), "DUP");
            EXPECT_FALSE(d.B_Novo->Visible());
            EXPECT_FALSE(d.RG_Origem->Enabled());
            ui::Application->UserClick(d.B_Grava);
        });
        ui::Application->UserClick(e.b_add_vencimento);
        EXPECT_EQ(e.Q_Titulo_Pagar->RecordCount(), 1);
    });
    EXPECT_TRUE(visto);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT ORIGEM || '/' || VALOR || '/' || SEQUENCIAL_ESPECIE_TITULO || '/' || CODIGO_EMPRESA_LOCAL"
                    " || '/' || USUARIO_CRIACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 9401"),
              "M/100/7/1/DEMO");
}

}  // namespace
}  // namespace titulos_teste
