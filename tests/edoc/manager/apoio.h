// What the manager screen's tests share: a demo store on the shared
// connection, company 1 working through the loopback manager over HTTPS
// (CGC 12.345.678/0001-95, group G1, user adm, password s3, delimiter "|"),
// the screen made by the frame's factory as the register gets it, and the
// company's own NF-e and loads written to measure.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

namespace gerenciador_teste {

class TelaGerenciador : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        Executa("UPDATE KORVA_FIS.EMPRESA SET CGC = '12.345.678/0001-95' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
                std::to_string(gerenciador.Porta()) +
                ", EDOC_GRUPO = 'G1', EDOC_USUARIO = 'adm', EDOC_SENHA = 's3', EDOC_DELIMITADOR = '|' "
                "WHERE CODIGO_EMPRESA = 1");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    }
    void TearDown() override {
        std::vector<ui::Component*> telas;
        for (ui::Component* c : ui::Application->ComponentList())
            if (dynamic_cast<korva::TF_eDoc*>(c)) telas.push_back(c);
        for (ui::Component* c : telas) c->Free();
        gerenciador.Stop();
        korva::CaBundleManagerEDoc().clear();
        korva::limpaParametrosEdoc();
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }

    // The screen as the register gets it: the company's engine.
    korva::TF_eDoc* Tela() {
        korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 1);
        EXPECT_EQ(motor, static_cast<korva::IImplementsEdoc*>(korva::F_eDoc));
        return korva::F_eDoc;
    }

    // An NF-e the company issued itself, with the register's invoice behind it.
    void NotaPropria(int id, const std::string& situacao, int numero, int empresa = 1) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE,"
                " FORMA_EMISSAO, SITUACAO, USUARIO_CRIACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST,"
                " VALOR_TOTAL, DATA_EMISSAO) VALUES (" +
                std::to_string(id) + ", '4126111234567800019555001" + std::string(9 - std::to_string(numero).size(), '0') +
                std::to_string(numero) + "1000000010', " + std::to_string(empresa) + ", 1, 1, '" + situacao +
                "', 'DEMO', 0, " + std::to_string(numero) + ", '1', 'FORNECEDOR " + std::to_string(numero) +
                "', 1234.5, TRUNC(SYSDATE))");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SITUACAO, ORIGEM,"
                " ID_NOTA_FISCAL, IMPORTADA) VALUES (" +
                std::to_string(800000 + id) + ", " + std::to_string(numero) + ", " + std::to_string(empresa) +
                ", 310, 'NFE', '1', TRUNC(SYSDATE), TRUNC(SYSDATE), 1234.5, 'A', 'P', " + std::to_string(id) +
                ", 0)");
    }

    // A load with one exit NF-e per note, listed under key 14.
    void Romaneio(int romaneio, int notas, int primeiroId) {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO) VALUES (" +
                std::to_string(romaneio) + ", " + std::to_string(romaneio) + ")");
        for (int i = 0; i < notas; ++i) {
            const int id = primeiroId + i;
            Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                    " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                    std::to_string(id) + ", 1, 1, 1, 'A', 1, " + std::to_string(5000 + i) + ", '1', 'CLIENTE', 10)");
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO) VALUES (" +
                    std::to_string(id) + ", 1, " + std::to_string(5000 + i) + ", " + std::to_string(id) + ", " +
                    std::to_string(romaneio) + ")");
        }
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + std::to_string(romaneio) + ")");
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    peers::GerenciadorEdocTeste gerenciador;
};

// The request's headers besides those every HTTP client writes.
inline std::vector<std::string> CabecalhosProprios(const peers::RecordedRequest& r) {
    static const char* comuns[] = {"host", "accept", "user-agent", "content-length", "content-type", "connection",
                                   "accept-encoding", "expect"};
    std::vector<std::string> proprios;
    for (const auto& [nome, valor] : r.Headers) {
        std::string n;
        for (char c : nome) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool comum = false;
        for (const char* c : comuns) comum = comum || n == c;
        if (!comum) proprios.push_back(nome + ": " + valor);
    }
    return proprios;
}

}  // namespace gerenciador_teste
