// What the tests of a payable's row editors share: a fresh in-memory store
// per test with the demo data (user DEMO, company 1), the library's
// "Data_Base" on it, the shared search dialogs, and the datasets the
// payable detail hands to the editors, opened as it opens them on a demo
// payable: the payable's row, its modality rows and cost rows (cached
// updates written by their update objects) and the cost totals.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace pagarteste {

// The columns of a modality row that the payable detail's update object writes.
inline const std::vector<std::string>& ColunasModalidade() {
    // The list is built on the first call and then shared by reference for the life of the
    // process. EscreveGravacao puts each name unchanged into its INSERT and UPDATE, so an entry
    // must be a real column of the table. Values that the fixture's SELECT only computes, such as
    // BANCO_CREDITO or LINHA_DIGITAVEL_BLOCO1, stay out, and an edit to a column not listed here
    // never reaches the store through these statements.
    static const std::vector<std::string> c = {
        "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO",
        "DESCRICAO_MODALIDADE", "CODIGO_BANCO_MODALIDADE", "CODIGO_INDICE", "RAZAO_SOCIAL_FAVORECIDO",
        "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR",
        "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTA",
        "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "CODIGO_COMPENSACAO", "RAZAO_SOCIAL_PAGADOR", "CNPJ_CPF_PAGADOR",
        "PAGAMENTO_FGTS", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "ID_TIPO_CODBAR",
        "VALOR_DOCUMENTO", "NOSSO_NUMERO", "CARTEIRA", "FATOR_VENCIMENTO", "CODIGO_BANCO", "DIGITO_CODIGO_BARRA",
        "MOEDA", "CAMPO_LIVRE", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "DATA_VENCIMENTO_BOLETO",
        "ID_PARAMETRO_PAGAMENTO_INSS", "CODIGO_FILIAL", "FINALIDADE_DOC", "TIPO_CONTRIBUINTE", "TIPO_DOCUMENTO",
        "INDICATIVO_FORMA_PAGAMENTO", "NUMERO_PARCELA_NOTIFICACAO"};
    return c;
}

// Derives the three statements of an update object from one column list. With columns ID and VALOR
// and key ID, the insert ends in "(ID, VALOR) VALUES (:ID, :VALOR)" and the update reads "SET ID =
// :ID, VALOR = :VALOR WHERE ID = :OLD_ID". Parameters carry the column names, which is how each
// one is matched to its field.
inline void EscreveGravacao(db::UpdateSql& u, const std::string& tabela, const std::vector<std::string>& colunas,
                            const std::string& chave) {
    std::string lista, valores, sets;
    for (const std::string& c : colunas) {
        lista += (lista.empty() ? "" : ", ") + c;
        // The colon belongs to the separator here, so the text grows from ":A" to ":A, :B" and the
        // first name still gets its own colon.
        valores += (valores.empty() ? ":" : ", :") + c;
        sets += (sets.empty() ? "" : ", ") + c + " = :" + c;
    }
    u.InsertSQL.SetText("INSERT /*PRG #4044*/ INTO " + tabela + " (" + lista + ") VALUES (" + valores + ")");
    // The row is found by the OLD_ value, the key as it was before the edit, because the SET part
    // may write the key column too.
    u.ModifySQL.SetText("UPDATE /*PRG #4044*/ " + tabela + " SET " + sets + " WHERE " + chave + " = :OLD_" + chave);
    u.DeleteSQL.SetText("DELETE /*PRG #4044*/ FROM " + tabela + " WHERE " + chave + " = :OLD_" + chave);
}

// A clerk's typing: the edit focused, its text selected and deleted, the text typed.
inline void Digita(ui::Edit* e, const std::string& texto) {
    // UserKey takes no control, so the focus has to be on the edit before Delete is sent. An empty
    // text simply leaves the field cleared.
    ui::Application->UserFocus(e);
    e->SelectAll();
    ui::Application->UserKey(ui::VK_DELETE);
    ui::Application->UserType(e, texto);
}

// The sub-tab in front with its tab shown, as the payment-form layout puts it.
inline void MostraSubAba(ui::TabSheet* aba) {
    // Only this tab and its own page control are handled. For a tab nested inside others, the
    // caller has to repeat this for each enclosing tab, or the outer ones may stay hidden.
    aba->PageControl()->Visible = true;
    aba->TabVisible = true;
    aba->PageControl()->ActivePage = aba;
}

// SetUp only prepares the queries and links them into the context; nothing is read until
// AbreTitulo opens them. Modalidade and Custo open the rows when needed and hand the context to a
// new editor. A test that changes stored rows with Executa after that has to call AbreTitulo again
// before the datasets show the change.
class Editores : public ::testing::Test {
protected:
    static constexpr int kTitulo = 450011;  // first payable of invoice 45001, supplier 310

    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        // The database gets a plain pointer while conn remains the owner, which is why TearDown
        // releases the database before the connection.
        database->Adopt(conn.get());
        korva::F_PesquisaGlobal = ui::Create<korva::TF_PesquisaGlobal>(ui::Application);
        korva::F_PesquisaGlobal2 = ui::Create<korva::TF_PesquisaGlobal2>(ui::Application);
        runner.Strict(true);

        titulo = std::make_unique<db::Query>("Data_Base");
        // The payee is not read from the table: it comes from the :favorecido parameter, with null
        // turned into 0. The join to the supplier is an inner one, so a payable whose supplier is
        // absent yields no row at all.
        titulo->SQL.SetText(
            "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR, T.VALOR,"
            "       T.CODIGO_EMPRESA_LOCAL, T.DATA_EMISSAO, NVL(:favorecido, 0) + 0 CODIGO_FAVORECIDO,"
            "       T.OBSERVACAO_PAGFOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,"
            "       F.TIPO_PESSOA TIPO_PESSOA_FORNECEDOR, F.CGC CGC_FORNECEDOR"
            "  FROM KORVA_FIN.TITULO_PAGAR T, KORVA_MAT.FORNECEDOR F"
            " WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR AND T.SEQUENCIAL_TITULO_PAGAR = :titulo");
        dsTitulo = std::make_unique<db::DataSource>(titulo.get());

        modalidade = std::make_unique<db::Query>("Data_Base");
        // Names from other tables come from scalar subqueries, so a modality row without a
        // matching bank or INSS parameter is still listed, with nulls in those columns. The typed
        // line is cut at positions 1, 13, 25 and 37 into four blocks of 12, covering 48
        // characters; a shorter line leaves the last blocks short or null.
        modalidade->SQL.SetText(
            "SELECT /*PRG #4044*/ M.*,"
            "       (SELECT B.NOME FROM KORVA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR) BANCO_CREDITO,"
            "       (SELECT B.NOME FROM KORVA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE) "
            "BANCO_MODALIDADE,"
            "       (SELECT B.LEIAUTE_PAGFOR FROM KORVA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE) "
            "LEIAUTE_PAGFOR,"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4,"
            "       (SELECT P.CODIGO FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS P"
            "         WHERE P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS) CODIGO_PARAMETRO_PAG_INSS,"
            "       (SELECT SUBSTR(P.DESCRICAO, 1, 250) FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS P"
            "         WHERE P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS) DESCRICAO_PARAMETRO_PAG_INSS"
            "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M"
            " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
            " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
        // Posted edits stay in the dataset until they are applied, and the statements written by
        // EscreveGravacao then carry them out. The query has computed columns, so its writes need
        // to be spelled out.
        modalidade->CachedUpdates = true;
        EscreveGravacao(updModalidade, "KORVA_FIN.TITULO_PAGAR_MODALIDADE", ColunasModalidade(),
                        "ID_TITULO_PAGAR_MODALIDADE");
        modalidade->UpdateObject = &updModalidade;
        // A new row gets its key and its payable at insertion, before the editor shows it, along
        // with a complete starting state: form 01, index 1 and an amount of 100.
        modalidade->AfterInsert = [this](db::Dataset& d) {
            d.FieldByName("ID_TITULO_PAGAR_MODALIDADE")
                .SetAsFloat(korva::ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
            d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(kTitulo);
            d.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
            d.FieldByName("DESCRICAO_MODALIDADE").SetAsString("Crédito Conta Corrente");
            d.FieldByName("CODIGO_INDICE").SetAsFloat(1);
            d.FieldByName("VALOR").SetAsFloat(100);
        };
        dsModalidade = std::make_unique<db::DataSource>(modalidade.get());

        custo = std::make_unique<db::Query>("Data_Base");
        // Where the cost object or the commitment has no match, the subquery finds no row and the
        // description is null rather than an empty pair of brackets.
        custo->SQL.SetText(
            "SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.VALOR, C.CODIGO_EMPENHO,"
            "       C.CODIGO_OBJETO_CUSTO, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,"
            "       (SELECT '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) FROM KORVA_GER.OBJETO_CUSTO O"
            "         WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO) DESCRICAO_OBJETO_CUSTO,"
            "       (SELECT '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) FROM KORVA_GER.EMPENHO E"
            "         WHERE E.CODIGO_EMPENHO = C.CODIGO_EMPENHO) DESCRICAO_EMPENHO,"
            "       (SELECT H.CODIGO_HISTORICO FROM KORVA_FIS.HISTORICO H WHERE H.ID_HISTORICO = C.ID_HISTORICO)"
            " CODIGO_HISTORICO,"
            "       (SELECT H.DESCRICAO FROM KORVA_FIS.HISTORICO H WHERE H.ID_HISTORICO = C.ID_HISTORICO)"
            " DESCRICAO_HISTORICO"
            "  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C"
            " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
            " ORDER BY C.CODIGO_OBJETO_CUSTO");
        custo->CachedUpdates = true;
        // ORIGEM is selected above but left out of this list, so neither the insert nor the update
        // writes it.
        EscreveGravacao(updCusto, "KORVA_FIN.CUSTO_TITULO_PAGAR",
                        {"ID_CUSTO_TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_OBJETO_CUSTO", "CODIGO_EMPENHO",
                         "VALOR", "OBSERVACAO", "ID_HISTORICO"},
                        "ID_CUSTO_TITULO_PAGAR");
        custo->UpdateObject = &updCusto;
        // Unlike a new modality row, a new cost row starts with only its key and its payable; the
        // amount is left for the test or the editor to fill.
        custo->AfterInsert = [](db::Dataset& d) {
            d.FieldByName("ID_CUSTO_TITULO_PAGAR")
                .SetAsFloat(korva::ProximoSequencial("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"));
            d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(kTitulo);
        };
        dsCusto = std::make_unique<db::DataSource>(custo.get());

        total = std::make_unique<db::Query>("Data_Base");
        // An aggregate without GROUP BY returns one row even when there are no cost rows, and NVL
        // then makes the distributed amount 0. For a payable of 100 with costs of 60 and 15 the
        // result is 75 distributed and 25 left. The sum reads stored rows, so cached edits count
        // only after they are applied and this query is reopened.
        total->SQL.SetText(
            "SELECT NVL(SUM(C.VALOR), 0) VALOR_DISTRIBUIDO,"
            "       (SELECT T.VALOR FROM KORVA_FIN.TITULO_PAGAR T"
            "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) - NVL(SUM(C.VALOR), 0) A_DISTRIBUIR"
            "  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
        dsTotal = std::make_unique<db::DataSource>(total.get());

        // The context borrows these objects without owning them, so they have to outlive any
        // editor created from it.
        contexto.Q_TituloPagar = titulo.get();
        contexto.DS_TituloPagar = dsTitulo.get();
        contexto.Q_Titulo_Modalidade = modalidade.get();
        contexto.DS_Titulo_Modalidade = dsModalidade.get();
        contexto.Q_Custo_Titulo_Pagar = custo.get();
        contexto.DS_Custo_Titulo_Pagar = dsCusto.get();
        contexto.Q_Total_Custo = total.get();
        contexto.DS_Total_Custo = dsTotal.get();
        // Both callbacks read the fixture's flags when they are called, so a test may change
        // devolucao or fechada even after the editor exists.
        contexto.ModoDevolucao = [this] { return devolucao; };
        contexto.NotaEntradaFechada = [this] { return fechada; };
    }

    void TearDown() override {
        // Dialog messages gathered by the runner are printed only for a failed test, where they
        // may explain what stopped the editor.
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        // A test may have created one editor, both or neither, hence the null checks. They are
        // freed first because they work on the datasets released further down.
        if (korva::F_Titulo_Pagar_Detalhe_Modalidade) korva::F_Titulo_Pagar_Detalhe_Modalidade->Free();
        if (korva::F_Titulo_Pagar_Detalhe_Custo) korva::F_Titulo_Pagar_Detalhe_Custo->Free();
        korva::F_PesquisaGlobal->Free();
        korva::F_PesquisaGlobal = nullptr;
        korva::F_PesquisaGlobal2->Free();
        korva::F_PesquisaGlobal2 = nullptr;
        // Pending messages are handled while the datasets still exist, so that none of them runs
        // against released data.
        ui::Application->ProcessMessages();
        // Release goes from user to used: the sources before their queries, the queries before the
        // database, and the database before its connection.
        dsTotal.reset();
        dsCusto.reset();
        dsModalidade.reset();
        dsTitulo.reset();
        total.reset();
        custo.reset();
        modalidade.reset();
        titulo.reset();
        database.reset();
        conn.reset();
    }

    // Opens the payable (with a payee of its own when `favorecido` > 0) and its rows.
    void AbreTitulo(double favorecido = 0) {
        // Closing first makes Open run the query again with the new parameters, which also picks
        // up rows changed by Executa.
        titulo->Close();
        titulo->ParamByName("titulo").SetAsFloat(kTitulo);
        titulo->ParamByName("favorecido").SetAsFloat(favorecido);
        titulo->Open();
        // The three queries name their parameter alike, so one loop serves them all.
        for (db::Query* q : {modalidade.get(), custo.get(), total.get()}) {
            q->Close();
            q->ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(kTitulo);
            q->Open();
        }
    }

    korva::TF_Titulo_Pagar_Detalhe_Modalidade* Modalidade() {
        // Rows already open are kept as they are, including a payee chosen in an earlier
        // AbreTitulo call.
        if (!titulo->Active()) AbreTitulo();
        return korva::CriaEditorModalidade(ui::Application, contexto);
    }
    korva::TF_Titulo_Pagar_Detalhe_Custo* Custo() {
        if (!titulo->Active()) AbreTitulo();
        return korva::CriaEditorCusto(ui::Application, contexto);
    }

    // The editor on a new or the current row, running `script` while it is shown.
    template <class F, class Script>
    void NoEditor(F* f, db::Query* linhas, bool novo, Script script) {
        // The handler is registered before the editor opens, because a modal run does not return
        // until the form is closed.
        runner.OnForm(f->ClassName(), [&](ui::Form& form) {
            script(*static_cast<F*>(&form));
            // A script that sets no result would leave the modal run waiting, so the form is
            // cancelled for it; a result the script did set is respected.
            if (form.Modal() && form.ModalResult() == ui::mrNone) form.ModalResult = ui::mrCancel;
        });
        // The answer is also registered in advance, and No is given each time the question about
        // changed data appears.
        runner.Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
        db::Query* q = linhas;
        if (novo)
            f->NovoRegistro(q);
        else
            f->AlteraRegistro(q);
    }

    // This goes straight to the connection and past the datasets, so those already open keep their
    // old rows.
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // Gives the first column of the first row as text. Both a missing row and a null value come
    // back as "", so a test that must tell them apart needs a COUNT or similar query.
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "";
        rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "" : v.AsString();
    }
    static std::string Campo(db::Dataset* d, const char* nome) { return d->FieldByName(nome).AsString(); }

    // A new modality row of this bank and payment form, stored.
    void InsereModalidade(int id, int banco, const std::string& forma, const std::string& extra = {}) {
        // The values are joined into the SQL as text, so forma must not contain a quote. The row
        // belongs to kTitulo and has a fixed amount of 10.
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR,"
                " VALOR, MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR,"
                " CODIGO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, TIPO_CHAVE, CHAVE_PIX, PIX_QRCODE)"
                " VALUES (" + std::to_string(id) + ", " + std::to_string(kTitulo) + ", 10, '" + forma + "', " +
                std::to_string(banco) + ", 1, '0012', '0045678', '02', 'a@b.com', '0002012658')");
        // extra is a raw SET list, for example "TIPO_CONTA = '01'". It runs after the insert, so
        // it can add columns or replace the defaults given above.
        if (!extra.empty())
            Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET " + extra +
                    " WHERE ID_TITULO_PAGAR_MODALIDADE = " + std::to_string(id));
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> titulo, modalidade, custo, total;
    std::unique_ptr<db::DataSource> dsTitulo, dsModalidade, dsCusto, dsTotal;
    // The queries hold the addresses of these objects through UpdateObject; TearDown drops the
    // queries before the members themselves are destroyed.
    db::UpdateSql updModalidade, updCusto;
    korva::TituloPagarEmEdicao contexto;
    bool devolucao = false;
    bool fechada = false;
};

}  // namespace pagarteste
