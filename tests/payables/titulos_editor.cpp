// The invoice editor's due-date commands on the payables screens: a new
// payable and its defaults, the change with its rights and its approval
// lock, the delete.
#include <algorithm>
#include <functional>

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

// The species of a new invoice payable: the entry category's, else the
// materials default, else the one coded as the invoice's species, else the
// user's own ("TIT" where "DUP" is not granted).
TEST_F(ComandosVencimento, TheSpeciesOfANewInvoicePayable) {
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (7, 'DUP', 'DUPLICATA')");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (8, 'NF', 'NOTA FISCAL')");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (9, 'BOL', 'BOLETO')");
    const struct {
        rtl::Variant categoria, materiais;
        const char* especieNota;
        int chave;
    } casos[] = {
        {rtl::Variant(9), rtl::Variant(7), "NF", 9},
        {rtl::Null(), rtl::Variant(7), "NF", 7},
        {rtl::Null(), rtl::Null(), "NF", 8},
        {rtl::Null(), rtl::Null(), "XX", 1},
    };
    double nota = 9410;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = :e WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                {{"e", c.categoria}});
        Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET SEQUENCIAL_ESPECIE_DEFAULT = :e", {{"e", c.materiais}});
        // A configured species is one the user may issue, or the payable is refused.
        Executa("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO IN (7, 8, 9)");
        if (!c.categoria.IsNullOrEmpty() || !c.materiais.IsNullOrEmpty())
            Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (:e, 'DEMO')",
                    {{"e", rtl::Variant(c.chave)}});
        ++nota;
        NotaDistribuida(nota, static_cast<int>(nota) - 8500);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ESPECIE = :e WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                {{"e", rtl::Variant(c.especieNota)}, {"k", rtl::Variant(nota)}});
        if (registro) registro->Free();
        registro = nullptr;
        int especie = -1;
        Altera([&](Editor& e) {
            Financeiro(e);
            runner->OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& f) {
                especie = static_cast<Detalhe&>(f).MainTable->FieldByName("SEQUENCIAL_ESPECIE_TITULO").AsInteger();
                f.ModalResult = ui::mrCancel;
            });
            runner->Answer("Dados alterados", ui::mrNo);
            ui::Application->UserClick(e.b_add_vencimento);
        });
        EXPECT_EQ(especie, c.chave);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The change command: a payable the selection does not show the user (its
// local company not permitted, its species not granted, another user's
// while he may not see everybody's) is refused; an approved payable of a
// company that locks approved payables opens view-only.
TEST_F(ComandosVencimento, TheChangeFollowsTheRightToSeeAndTheApprovalLock) {
    NotaDistribuida(9420, 920);
    Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
            " VALUES (7, 'DUP', 'DUPLICATA')");
    Executa("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'FILIAL SEM PERMISSAO')");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0 WHERE USERNAME = 'DEMO'");
    TituloTeste t;
    t.nota = 9420;
    for (auto [chave, ajuste] : {std::pair<int, std::function<void(TituloTeste&)>>{6101, [](TituloTeste& x) { x.local = 9; }},
                                 {6102, [](TituloTeste& x) { x.especie = 7; }},
                                 {6103, [](TituloTeste& x) { x.usuario = "OUTRO"; }},
                                 {6104, [](TituloTeste&) {}}}) {
        TituloTeste x = t;
        x.chave = chave;
        ajuste(x);
        Titulo(x);
    }
    const std::string recusa = "Usuário não possui direitos para alterar este vencimento !";
    std::vector<int> editados;
    Altera([&](Editor& e) {
        Financeiro(e);
        ASSERT_EQ(e.Q_Titulo_Pagar->RecordCount(), 4);
        runner->OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& f) {
            auto& d = static_cast<Detalhe&>(f);
            EXPECT_EQ(d.MainTable->State(), db::dsEdit);
            EXPECT_TRUE(d.AtivaOuDesativa);
            editados.push_back(d.MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger());
            f.ModalResult = ui::mrCancel;
        }, ui::HeadlessRunner::kAlways);
        runner->Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
        for (int chave : {6101, 6102, 6103, 6104}) {
            NoTitulo(e, chave);
            ui::Application->UserClick(e.b_modifica_vencimento);
        }
    });
    EXPECT_EQ(editados, std::vector<int>{6104});
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{recusa, recusa, recusa}));
    // Allowed to see everybody's payables, he changes the other user's too.
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 1 WHERE USERNAME = 'DEMO'");
    Altera([&](Editor& e) {
        Financeiro(e);
        NoTitulo(e, 6103);
        ui::Application->UserClick(e.b_modifica_vencimento);
    });
    EXPECT_EQ(editados, (std::vector<int>{6104, 6103}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ComandosVencimento, AnApprovedPayableOpensViewOnlyWhereTheCompanyLocksIt) {
    NotaDistribuida(9430, 930);
    TituloTeste t;
    t.nota = 9430;
    t.chave = 6201;
    Titulo(t);
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO,"
            " USUARIO, DATA) VALUES (1, 6201, 'A', 'GERENTE', SYSDATE)");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 6201");
    Executa("INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA) SELECT 1 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
    for (auto [altera, estado] : {std::pair{0, db::dsBrowse}, {1, db::dsEdit}}) {
        SCOPED_TRACE(altera);
        Executa("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = :a WHERE CODIGO_EMPRESA = 1",
                {{"a", rtl::Variant(altera)}});
        if (registro) registro->Free();
        registro = nullptr;
        bool visto = false;
        Altera([&](Editor& e) {
            Financeiro(e);
            runner->OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& f) {
                auto& d = static_cast<Detalhe&>(f);
                visto = true;
                EXPECT_EQ(d.MainTable->State(), estado);
                EXPECT_EQ(d.AtivaOuDesativa, altera == 1);
                EXPECT_EQ(d.MainTable->FieldByName("SITUACAO").AsString(), "Aprovado");
                f.ModalResult = ui::mrCancel;
            });
            runner->Answer("Dados alterados", ui::mrNo);
            NoTitulo(e, 6201);
            ui::Application->UserClick(e.b_modifica_vencimento);
        });
        EXPECT_TRUE(visto);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The delete command asks, then takes the payable with its cost rows; a
// payable the user may not see is refused.
TEST_F(ComandosVencimento, TheDeleteTakesThePayableWithItsCostRows) {
    NotaDistribuida(9440, 940);
    TituloTeste t;
    t.nota = 9440;
    t.chave = 6301;
    Titulo(t);
    t.chave = 6302;
    t.local = 9;
    Executa("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'FILIAL SEM PERMISSAO')");
    Titulo(t);
    Executa("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (6301, 4191, 100)");
    runner->Answer("Deseja excluir registro?", ui::mrYes);
    Altera([&](Editor& e) {
        Financeiro(e);
        NoTitulo(e, 6302);
        ui::Application->UserClick(e.b_exclui_vencimento);
        NoTitulo(e, 6301);
        ui::Application->UserClick(e.b_exclui_vencimento);
        EXPECT_EQ(e.Q_Titulo_Pagar->RecordCount(), 1);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{"Usuário não possui direitos para excluir este vencimento !",
                                                                "Deseja excluir registro?"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 6301"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 6301"), "0");
}

// What a payables dialog saved is saved: leaving the invoice afterwards
// without saving ("Não") discards the invoice's own unsaved edits only. The
// clerk opens the financial tab (whose distribution the server generates in
// the editor's transaction), adds, changes or deletes a payable in its
// dialog, types an observation and leaves answering "Não".
TEST_F(ComandosVencimento, WhatAPayablesDialogSavedOutlivesLeavingTheInvoiceWithoutSaving) {
    const char* const pergunta = "Dados alterados. Deseja gravar o registro?";
    struct Caso {
        const char* nome;
        bool comTitulo;                              // the invoice has payable 6501 beforehand
        std::function<void(Editor&)> comando;        // the payables command on the financial tab
        const char* depois;                          // the invoice's payables afterwards: key/due date
    };
    // The dialog's due date typed as a clerk types it, and saved.
    auto vencimento = [this](const char* data) {
        runner->OnForm("TF_Titulo_Pagar_Detalhe", [data](ui::Form& f) {
            auto& d = static_cast<Detalhe&>(f);
            comandos_teste::DigitaCampo(d.DBDateEdit3, data, d.DBEdit1);
            ui::Application->UserClick(d.B_Grava);
        });
    };
    const Caso casos[] = {
        {"add", false,
         [&](Editor& e) {
             vencimento("15/12/2026");
             ui::Application->UserClick(e.b_add_vencimento);
         },
         "nova/15/12/2026"},
        {"change", true,
         [&](Editor& e) {
             vencimento("18/12/2026");
             NoTitulo(e, 6501);
             ui::Application->UserClick(e.b_modifica_vencimento);
         },
         "6501/18/12/2026"},
        {"delete", true,
         [&](Editor& e) {
             runner->Answer("Deseja excluir registro?", ui::mrYes);
             NoTitulo(e, 6501);
             ui::Application->UserClick(e.b_exclui_vencimento);
         },
         ""},
    };
    double nota = 9450;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++nota;
        NotaDistribuida(nota, static_cast<int>(nota) - 8500);
        if (c.comTitulo) {
            TituloTeste t;
            t.chave = 6501;
            t.nota = static_cast<int>(nota);
            Titulo(t);
        }
        if (registro) registro->Free();
        registro = nullptr;
        runner->ClearRecord();
        const std::string k = std::to_string(static_cast<long long>(nota));
        const std::string cabecalho = "SELECT NVL(OBSERVACOES, '-') || '/' || SITUACAO FROM KORVA_MAT.NOTA_ENTRADA"
                                      " WHERE SEQUENCIAL_NOTA_ENTRADA = " + k;
        const std::string custo = "SELECT ID_NOTA_ENTRADA_CUSTO || '/' || VALOR || '/' || ORIGEM"
                                  " FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = " + k;
        const std::string antes = Valor(cabecalho), custoAntes = Valor(custo);
        Altera([&](Editor& e) {
            Aba(e, e.TabSheetCusto);
            ASSERT_TRUE(e.b_add_vencimento->Enabled());
            c.comando(e);
            Digita(e.DBMemoObservacoes, "CONFERIR COM O COMPRADOR", e.DBEdit2);
            runner->Answer(pergunta, ui::mrNo);
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        falhas.clear();
        // The payable as its dialog saved it; the invoice as it was before the visit.
        EXPECT_EQ(Valor("SELECT CASE WHEN SEQUENCIAL_TITULO_PAGAR = 6501 THEN '6501' ELSE 'nova' END || '/' ||"
                        " TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM KORVA_FIN.TITULO_PAGAR"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = " + k),
                  c.depois);
        EXPECT_EQ(Valor(cabecalho), antes);
        EXPECT_EQ(Valor(custo), custoAntes);
        EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
        // The close asked its own question once, naming nothing the payable's save had kept.
        const std::vector<std::string> textos = runner->MessageTexts();
        EXPECT_EQ(std::count_if(textos.begin(), textos.end(),
                                [&](const std::string& t) { return t.rfind(pergunta, 0) == 0; }),
                  1);
        for (const std::string& t : textos)
            EXPECT_EQ(t.find("distribuição financeira"), std::string::npos) << t;
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR");
    }
}

}  // namespace
}  // namespace titulos_teste
