// What the slip registration tests share: the demo store adopted as
// "Data_Base" (company 1, user DEMO) with the two receivables of invoice
// 7501 (75011 nosso número 994, 75012 without one yet) on account 701, a
// clock fixed at 07/03/2025 for the library and the server, the service
// played by a loopback HTTPS peer whose addresses and credentials are the
// client's settings (made-up values), and the titles dataset the
// e-document screens hand over, built from the title, customer, company,
// bank and account rows with the columns the client reads.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "banking/U_MapaCamposPlugBoleto.h"
#include "banking/U_PlugBoleto.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/json.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/peer_plugboleto.h"

namespace plugboletoteste {

using Colunas = std::vector<std::pair<std::string, std::string>>;  // alias, expression

// The columns of the titles dataset, as the callers' title queries carry them.
inline Colunas ColunasTitulos() {
    // The first of each pair is the column name the client looks up and the second is the SQL
    // behind it. Expressions may use just the table aliases that Titulos joins: T, C, EMP, CT and
    // B. Literals such as 'DM' or 0 stand in where no stored column is needed. With the clock
    // fixed at 07/03/2025, TRUNC(SYSDATE) + 90 is 05/06/2025, far outside the 5 warning days, so
    // the certificate check stays quiet unless a test changes that column.
    return {
        {"SEQUENCIAL_TITULO_RECEBER", "T.SEQUENCIAL_TITULO_RECEBER"},
        {"ID_INTEGRACAO_PLUGBOLETO", "T.ID_INTEGRACAO_PLUGBOLETO"},
        {"NUMERO_TITULO_BANCO", "T.NUMERO_TITULO_BANCO"},
        {"NUMERO_TITULO", "T.NUMERO_TITULO"},
        {"SEQ_CONTA_CORRENTE_DEFAULT", "T.SEQUENCIAL_CONTA_CORRENTE"},
        {"CONTA_CORRENTE_DEFAULT", "CT.NUMERO_CONTA"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CT.DIGITO_CONTA"},
        {"ID_ESPECIE_COBRANCA", "T.ID_ESPECIE_COBRANCA"},
        {"CODIGO_BANCO", "T.CODIGO_BANCO"},
        {"LOCAL_PAGAMENTO", "B.LOCAL_PAGAMENTO"},
        {"CNPJ_CLIENTE", "C.CGC"},
        {"EMAIL_FINANCEIRO", "EMP.EMAIL_FINANCEIRO"},
        {"ENDERECO_NUMERO_PLUGBOLETO", "C.NUMERO"},
        {"BAIRRO", "C.BAIRRO"},
        {"CEP", "C.CEP"},
        {"CIDADE", "C.CIDADE"},
        {"COMPLEMENTO_CEDENTE", "EMP.UF"},
        {"ENDERECO", "C.ENDERECO"},
        {"UF", "C.UF"},
        {"NOME_CLIENTE", "C.NOME"},
        {"SacadoEnderecoPais", "'Brasil'"},
        {"DATA_EMISSAO", "T.DATA_EMISSAO"},
        {"DATA_VENCIMENTO", "T.DATA_VENCIMENTO"},
        {"VALOR", "T.VALOR"},
        {"ACEITE_COBRANCA", "NVL(CT.ACEITE_COBRANCA, 'N')"},
        {"TituloDocEspecie", "'DM'"},
        {"DATA_DESCONTO", "T.DATA_DESCONTO"},
        {"DESCONTO", "T.DESCONTO"},
        {"MULTA", "T.MULTA"},
        {"CODIGO_PROTESTO", "'3'"},
        {"DIAS_PROTESTO", "0"},
        {"DESCONTO_ABATIMENTO", "0"},
        {"VALOR_MULTA", "ROUND(T.VALOR * T.MULTA / 100, 2)"},
        {"CNPJ", "EMP.CGC"},
        {"conta_homologada", "'0'"},
        {"certificado_boleto_vencimento", "TRUNC(SYSDATE) + 90"},
        {"certificado_boleto_dias_aviso", "5"},
        {"TIPO_IMPRESSAO_PLUGBOLETO", "NVL(CT.TIPO_IMPRESSAO_PLUGBOLETO, 0)"},
        {"hibrido", "0"},
    };
}

// The columns with one replaced (or added), or left out with an empty expression.
inline Colunas Com(Colunas c, const std::string& alias, const std::string& expressao) {
    // The list arrives by value, so the caller's copy is untouched. The flag separates an alias
    // that was found from one that still has to be appended after the loop.
    bool achou = false;
    for (auto it = c.begin(); it != c.end();) {
        if (it->first == alias) {
            achou = true;
            if (expressao.empty()) {
                // erase returns the iterator of the following element, so the loop must continue
                // without the increment below; advancing again would skip a column, or step past
                // the end when the last one is removed.
                it = c.erase(it);
                continue;
            }
            it->second = expressao;
        }
        ++it;
    }
    // An unknown alias with an expression becomes a new last column. An unknown alias with an
    // empty expression changes nothing, so removing a column twice is harmless.
    if (!achou && !expressao.empty()) c.emplace_back(alias, expressao);
    return c;
}
// Relies on Com treating an empty expression as removal. The dataset then lacks the column
// altogether, which the client may treat differently from a column that is present and NULL.
inline Colunas Sem(Colunas c, const std::string& alias) { return Com(std::move(c), alias, ""); }

// Fixture holding the whole environment of one test. GoogleTest builds a new object for each test,
// but the library settings, the chosen service environment and both clocks live outside it, so
// TearDown has to put those back by hand.
class PlugBoleto : public ::testing::Test {
protected:
    // The flag goes straight to the loopback peer. With true the client accepts the peer's
    // certificate; a derived fixture passes false to see the connection refused.
    explicit PlugBoleto(bool confiavel = true) : peer(confiavel) {}

    void SetUp() override {
        // Both clocks are set before the store is opened, and the database one reads the same
        // object, so SYSDATE in the queries and the date used by the library agree. The lambda
        // captures this, which is why TearDown must remove it while the fixture still exists.
        rtl::SetClock(&relogio);
        ora::SetClock([this] { return relogio.Now(); });
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        // The database receives a bare pointer while conn keeps ownership, so the connection has
        // to outlive the database object.
        database->Adopt(conn.get());
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        peer.Start();
        // The peer is started first and the client's settings are then pointed at it. The value
        // returned is the configuration to put back at the end of the test.
        salvo = teste::ApontaPlugBoleto(peer);
        // Set after the settings were redirected, so that it is not replaced by them. It differs
        // from the demo company's 11222333000181, which lets a test tell whether the sent number
        // came from the dataset or from this fallback.
        korva::ConfiguracaoPlugBoleto().CnpjCedentePadrao = "99888777000166";
        // Puts account 701 in a known state: CNAB400 is the value the tests later expect to find
        // copied to a registered title, and the NULL observation means a test that wants message
        // lines must call Observacao.
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'CNAB400', TIPO_IMPRESSAO_PLUGBOLETO = 1,"
                " OBSERVACAO_BOLETO = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        // Gives the second title its own number, so requests and log lines can be told apart: 994
        // belongs to 75011 and 995 to 75012.
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '995' WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        form = std::make_unique<ui::Form>(nullptr);
        // The log is created with the form as its owner and is not deleted here; the pointer must
        // not be used once the form is gone.
        log = new ui::ColorLog(form.get());
        log->Parent = form.get();
    }
    void TearDown() override {
        // Printed before the peer is stopped and the objects are released. A box the library
        // showed or a request the peer objected to often explains a failed expectation better than
        // the expectation itself.
        if (HasFailure()) {
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
            for (const auto& v : peer.Violacoes()) std::cerr << "peer: " << v << "\n";
        }
        peer.Stop();
        korva::ConfiguracaoPlugBoleto() = salvo;
        // The choice of environment is static in the library. A test that ran a production account
        // would otherwise leave the next one starting from production.
        korva::TServicosPlugBoleto::SetProducao("");
        // Released from the dependent to what it depends on: the observation query refers to the
        // data source, that one to the titles query, the queries to the database by name, and the
        // database to the connection.
        observacao.reset();
        fonte.reset();
        titulos.reset();
        form.reset();
        database.reset();
        conn.reset();
        // An empty function drops the lambda that refers to this fixture; a later SYSDATE would
        // otherwise read a destroyed clock.
        ora::SetClock({});
        rtl::ResetClock();
    }

    // Runs the text as it stands, without parameters, so quotes inside values have to be doubled
    // by the caller. Observacao binds its text instead.
    void Executa(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
    }
    // Reads the first column of the first row. No row and a NULL value both give an empty string,
    // so an expectation of "" does not distinguish them.
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "";
        rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "" : v.AsString();
    }
    // std::stoi throws on an empty string, so the query has to return a row with a number, as a
    // COUNT does.
    int Contagem(const std::string& sql) { return std::stoi(Valor(sql)); }
    // Fetches the full result as text, one inner vector a row in select order, with NULL turned
    // into an empty string.
    std::vector<std::vector<std::string>> Linhas(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        std::vector<std::vector<std::string>> r;
        while (st->Fetch()) {
            std::vector<std::string> linha;
            for (size_t i = 0; i < st->Columns().size(); ++i) {
                rtl::Variant v = st->Value(static_cast<int>(i));
                linha.push_back(v.IsNullOrEmpty() ? "" : v.AsString());
            }
            r.push_back(linha);
        }
        return r;
    }
    // History rows: title, request, reply, result, message (in order).
    std::vector<std::vector<std::string>> Historico() {
        // Ordering by the row id gives the order of insertion, so h[0] is the first slip handled.
        // Tests address the columns by position, for example h[0][3] for the result, hence the
        // select list must keep its order.
        return Linhas("SELECT SEQUENCIAL_TITULO_RECEBER, JSON_ENVIO, JSON_RETORNO, RESULTADO, MENSAGEM"
                      "  FROM KORVA_FIN.HISTORICO_PLUGBOLETO ORDER BY ID_HISTORICO_PLUGBOLETO");
    }
    std::string IdDe(int titulo) {
        return Valor("SELECT ID_INTEGRACAO_PLUGBOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     std::to_string(titulo));
    }

    // (Re)opens the titles dataset over the given titles, and the
    // observation dataset that follows it (the observation of the title's
    // account).
    db::Query& Titulos(const std::vector<int>& chaves = {75011, 75012}, const Colunas& colunas = ColunasTitulos()) {
        // The dependents go before the query they follow is replaced, so neither is left pointing
        // at a destroyed dataset when a test calls this a second time.
        observacao.reset();
        fonte.reset();
        titulos = std::make_unique<db::Query>("Data_Base");
        std::string sql = "SELECT ";
        for (size_t i = 0; i < colunas.size(); ++i)
            sql += (i ? ", " : "") + colunas[i].second + " " + colunas[i].first;
        std::string lista;
        // Builds "75011, 75012" from the default keys. At least one key is needed, since an empty
        // list would produce IN (), which Oracle rejects.
        for (int k : chaves) lista += (lista.empty() ? "" : ", ") + std::to_string(k);
        // Customer and company are inner joins, so a title without them would vanish from the
        // dataset, while a missing account or bank merely leaves NULL columns. The ordering
        // matters to the tests: 75011 is handled first and therefore receives the reply scripted
        // for the next request.
        sql += " FROM KORVA_FIN.TITULO_RECEBER T"
               " JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
               " JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
               " LEFT JOIN KORVA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"
               " LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
               " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (" + lista + ")"
               " ORDER BY T.SEQUENCIAL_TITULO_RECEBER";
        titulos->SQL.SetText(sql);
        titulos->Open();
        fonte = std::make_unique<db::DataSource>();
        fonte->SetDataSet(titulos.get());
        observacao = std::make_unique<db::Query>("Data_Base");
        // The parameter carries the name of a column of the titles dataset, and through the data
        // source it takes the value of the current title. A column list without
        // SEQUENCIAL_TITULO_RECEBER would leave it with nothing to follow.
        observacao->SQL.SetText(
            "SELECT CT.OBSERVACAO_BOLETO FROM KORVA_FIN.TITULO_RECEBER T"
            "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"
            " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
        observacao->SetDataSource(fonte.get());
        return *titulos;
    }
    // The text is bound, so quotes and accents reach the column unchanged. ParseSQL creates the
    // parameters that ParamByName then finds, so the statement parsed here and the one executed
    // below must stay the same.
    void Observacao(const std::string& texto, int conta = 701) {
        db::ParamList p;
        p.ParseSQL("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = :o WHERE SEQUENCIAL_CONTA_CORRENTE = :c", false);
        p.ParamByName("o").SetValue(rtl::Variant(texto));
        p.ParamByName("c").SetValue(rtl::Variant(conta));
        database->Execute("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = :o WHERE SEQUENCIAL_CONTA_CORRENTE = :c",
                          &p);
    }
    // A second account of the bank for the second title.
    void SegundaConta(const std::string& observacaoConta) {
        // The new account differs from 701 in both remittance kind and print type, CNAB240 and 2
        // against CNAB400 and 1. The row must exist before its observation is written and before
        // the title points to it. Call this before Titulos, whose query reads the account columns
        // through the title.
        Executa("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA,"
                " NUMERO_CONTA, DIGITO_CONTA, NOME, TIPO_REMESSA, TIPO_IMPRESSAO_PLUGBOLETO)"
                " VALUES (790, 601, 1, '45121', '1', 'BB COBRANCA 2', 'CNAB240', 2)");
        Observacao(observacaoConta, 790);
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 790 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    }

    // The slip objects the converter writes for the titles dataset.
    net::Json Boletos() {
        // Needs an earlier call to Titulos, which creates both datasets. Parsing the converter's
        // text also checks that it is valid JSON.
        return net::ParseJson(korva::MontaJsonBoletos(titulos.get(), korva::MapaCamposTitulo, observacao.get()));
    }
    std::vector<std::string> LinhasLog() const {
        std::vector<std::string> r;
        for (const auto& l : log->AllLines()) r.push_back(l.Text);
        return r;
    }

    // Friday 7 March 2025, 10:30. Dates expected in message texts, such as 08/03/2025 for a
    // certificate with one day left, are worked out from this value.
    rtl::TestClock relogio{rtl::EncodeDateTime(2025, 3, 7, 10, 30, 0, 0)};
    ui::HeadlessRunner runner;
    teste::PeerPlugBoleto peer;
    korva::TConfiguracaoPlugBoleto salvo;
    // Declared in order of dependency, the connection first, so the implicit destruction in
    // reverse order is also correct if TearDown did not run to its end.
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> titulos;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<db::Query> observacao;
    std::unique_ptr<ui::Form> form;
    ui::ColorLog* log = nullptr;
};

}  // namespace plugboletoteste
