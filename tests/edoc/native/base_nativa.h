// What the in-process screen's tests share: the demo store on the shared
// connection as user DEMO, working for company 1; the screen as the
// register's factory makes it; and, after each test, no screen left over
// and the e-document settings read afresh by the next one. The MDF-e
// sheet's tests add the loopback authority of Paraná.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

namespace base_nativa {

// The notes the EPEC dialog lists, in the grid's order.
inline std::vector<int> NotasListadasEPEC(korva::TF_eDocContingenciaEPEC& d) {
    std::vector<int> ids;
    ui::GridColumn* id = d.cxGridNFeTB->ColumnByFieldName("ID_NOTA_FISCAL");
    for (const ui::ViewRow& r : d.cxGridNFeTB->ViewRows()) ids.push_back(d.cxGridNFeTB->Value(r.Record, id).AsInteger());
    return ids;
}

// Frees the screens a test left open, after the messages they posted.
inline void FechaTelasNativas() {
    ui::Application->ProcessMessages();
    std::vector<ui::Component*> telas;
    for (ui::Component* c : ui::Application->ComponentList())
        if (dynamic_cast<korva::TF_eDoc_Nativo*>(c)) telas.push_back(c);
    for (ui::Component* c : telas) c->Free();
}

// The screen on note `id`, opened as the register opens it through its
// engine (`gerenciarNFe`): `naTela` works on the shown screen, which is
// closed after it. The screen frees itself when it closes, so each call
// asks the register for a new one.
inline void NaTelaDaNota(ui::HeadlessRunner& runner, int id, const std::function<void(korva::TF_eDoc_Nativo&)>& naTela) {
    korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 1);
    ASSERT_NE(motor, nullptr);
    motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        naTela(static_cast<korva::TF_eDoc_Nativo&>(f));
        f.Close();
    });
    motor->gerenciarNFe(id);
}

// "Cancela" on note `id` on the screen the register opens, the question
// answered Yes and the dialog given `justificativa`: the log's text.
inline std::string CancelaNaTelaDaNota(ui::HeadlessRunner& runner, int id, const std::string& justificativa) {
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocNFeCancelamento", [justificativa](ui::Form& f) {
        auto& d = static_cast<korva::TF_eDocNFeCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, justificativa);
        ui::Application->UserClick(d.B_Sair);
    });
    std::string log;
    NaTelaDaNota(runner, id, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.btnCancela);
        log = tela.RichProgresso->Text();
    });
    return log;
}

// The screen on load `romaneio`, opened as a caller opens it through the
// register's engine (the load under key 14, `gerenciarRomaneio`): `naTela`
// works on the shown screen, which is closed after it.
inline void NaTelaDaCarga(ui::HeadlessRunner& runner, ora::OracleConnection& loja, int romaneio,
                          const std::function<void(korva::TF_eDoc_Nativo&)>& naTela) {
    korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 1);
    ASSERT_NE(motor, nullptr);
    motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
    loja.Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + std::to_string(romaneio) + ")")
        ->Execute();
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        naTela(static_cast<korva::TF_eDoc_Nativo&>(f));
        f.Close();
    });
    motor->gerenciarRomaneio();
}

// "Selecionar Todos" and "Envia" on load `romaneio`'s tab: the log's lines
// with their colours.
inline std::vector<std::pair<std::string, ui::TColor>> EnviaCarga(ui::HeadlessRunner& runner,
                                                                  ora::OracleConnection& loja, int romaneio) {
    std::vector<std::pair<std::string, ui::TColor>> linhas;
    NaTelaDaCarga(runner, loja, romaneio, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.b_SelecionarTodos);
        ui::Application->UserClick(tela.btnEnvia);
        for (const auto& l : tela.RichProgresso->AllLines()) linhas.emplace_back(l.Text, l.Color);
    });
    return linhas;
}

class BaseNativa : public ::testing::Test {
protected:
    using Trabalho = std::function<void(korva::TF_eDoc_Nativo&)>;

    // The demo store in memory; a test whose child process opens it too
    // gives a file.
    virtual std::unique_ptr<ora::OracleConnection> NovaLoja() { return teste::LojaDemo({{"USER NAME", "DEMO"}}); }
    void SetUp() override {
        temporariosAntes = Temporarios();
        conn = NovaLoja();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    }
    void TearDown() override {
        FechaTelasNativas();
        korva::limpaParametrosEdoc();
        database.reset();
        conn.reset();
        // What the test left in the screen's temporary folder (the PDFs it
        // printed or previewed, the files it exported) goes with it: the
        // next test of the program finds the folder as this one did.
        std::error_code ec;
        for (const std::filesystem::path& p : Temporarios())
            if (!temporariosAntes.count(p)) std::filesystem::remove_all(p, ec);
    }

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }

    // The company's engine, as the register gets it and names itself to it.
    korva::TF_eDoc_Nativo* Tela() {
        korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 1);
        EXPECT_EQ(motor, static_cast<korva::IImplementsEdoc*>(korva::F_eDoc_Nativo));
        motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
        return korva::F_eDoc_Nativo;
    }
    // Shows `tela` on the note, runs `trabalha` while it is up, closes it.
    korva::TNFe NaTela(korva::TF_eDoc_Nativo* tela, int id, const Trabalho& trabalha) {
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            if (trabalha) trabalha(static_cast<korva::TF_eDoc_Nativo&>(f));
            f.Close();
        });
        return tela->gerenciarNFe(id);
    }
    // The same on the company's engine.
    korva::TNFe NaTela(int id, const Trabalho& trabalha = {}) { return NaTela(Tela(), id, trabalha); }
    // The same on the notes of load `romaneio` (listed under key 14).
    void NoRomaneio(int romaneio, const Trabalho& trabalha) {
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + std::to_string(romaneio) + ")");
        korva::TF_eDoc_Nativo* tela = Tela();
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            trabalha(static_cast<korva::TF_eDoc_Nativo&>(f));
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    // A load with one exit NF-e per entry of `boletosPendentes`, each with
    // that many collection receivables without a slip.
    void Romaneio(int romaneio, const std::vector<int>& boletosPendentes) {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (" +
                std::to_string(romaneio) + ", " + std::to_string(romaneio) + ", 1)");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) SELECT 8801, 'BOLETO', 'CO'"
                " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = 8801)");
        for (size_t i = 0; i < boletosPendentes.size(); ++i) {
            const std::string id = std::to_string(romaneio * 100 + static_cast<int>(i));
            const std::string numero = std::to_string(8000 + romaneio * 10 + static_cast<int>(i));
            Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                    " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                    id + ", 1, 1, 1, 'A', 1, " + numero + ", '1', 'CLIENTE', 10)");
            Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, REENTREGA) VALUES (" +
                    id + ", " + id + ", 1, 0)");
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" +
                    id + ", 1, " + numero + ", " + id + ", " + std::to_string(romaneio) + ", " + id + ")");
            for (int b = 0; b < boletosPendentes[i]; ++b) {
                const std::string titulo = std::to_string(std::stoi(id) * 10 + b);
                Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                        " VALOR, ID_ESPECIE_COBRANCA) VALUES (" +
                        titulo + ", 1, '" + numero + "', 5, 8801)");
                Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
                        " SEQUENCIAL_NOTA_SAIDA) VALUES (" +
                        titulo + ", " + titulo + ", " + id + ")");
            }
        }
    }

    // Company 1 (SC) ready to issue exit NF-e that convert into schema-valid
    // documents: a legal person, no technical note in force, the tax reform
    // not begun, its client 98900 of Blumenau with a registered address.
    void PreparaEmissaoNFe() {
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2030', 'DD/MM/YYYY')");
        Executa("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'J' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
        Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO,"
                " CEP, UF) VALUES (98900, 'FRIGORIFICO CLIENTE LTDA', '22.333.444/0001-05', '255.111.222',"
                " 'AVENIDA GETULIO VARGAS', '1200', 'CENTRO', '89817-000', 'SC')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME, CONSUMIDOR_FINAL) VALUES"
                " (98900, 98900, 'FRIGORIFICO CLIENTE LTDA', 0)");
    }
    // An exit NF-e of company 1 to client 98900 in typing, with one item,
    // that converts into a schema-valid document (after PreparaEmissaoNFe).
    void NotaDeSaida(int id, const std::string& chave, int numero) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST, DATA_EMISSAO,"
                " VALOR_TOTAL, NATUREZA_OPERACAO, FINALIDADE_EMISSAO, VALOR_PRODUTOS, MODALIDADE_FRETE, ORIGEM,"
                " SENHA_CHAVE_ACESSO) VALUES (" + std::to_string(id) + ", '" + chave + "', 1, 1, 1, 'D', 1, " +
                std::to_string(numero) + ", '1', 98900, 'FRIGORIFICO CLIENTE LTDA',"
                " TO_DATE('17/12/2026 09:30:00', 'DD/MM/YYYY HH24:MI:SS'), 750, 'VENDA', 1, 750, 9, 'F', " +
                chave.substr(35, 8) + ")");
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO,"
                " NCM, CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TAG_ICMS, TAG_IPI, CST_PIS, CST_COFINS)"
                " VALUES (" + std::to_string(id * 10 + 1) + ", " + std::to_string(id) +
                ", 1, '101', 'CORTE BOVINO', '02013000', 5101, 'KG', 50, 15, 750, '000', '53', '01', '01')");
    }

    // The entries of the screen's temporary folder.
    static std::set<std::filesystem::path> Temporarios() {
        std::set<std::filesystem::path> r;
        const std::string pasta = korva::pastaTemporaria();
        std::error_code ec;
        if (pasta.empty()) return r;
        for (std::filesystem::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
            r.insert(it->path());
        return r;
    }
    std::set<std::filesystem::path> temporariosAntes;

    // Destroyed database first, runner last: keep this order.
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

// The MDF-e component's settings file, in a folder of the test's own,
// points at a loopback authority of Paraná.
class BaseMDFe : public BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (std::filesystem::temp_directory_path() / "korva-mdfe-nativo-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "mdfeConfig.ini").string(), "MDFe", "PR");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
    // The screen's MDF-e component pointed at the authority.
    void ApontaMDFe(korva::TF_eDoc_Nativo& tela) {
        tela.spdMDFe->LoadConfig((pasta / "mdfeConfig.ini").string());
        tela.spdMDFe->SenhaCertificado = peers::SharedPki().P12Password;
    }

    // The real clock: the test certificate is valid from the day it was made.
    std::filesystem::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
};

}  // namespace base_nativa
