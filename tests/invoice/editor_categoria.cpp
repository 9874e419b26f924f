// The invoice's category as a clerk meets it in the editor (the party, the
// species, series and number it decides) and the gate every save of a
// header passes, from the editor on screen or from a silent import: its
// refusals in order with their texts, its question, what it writes, the
// company's own numbering by two sessions at once, and the walk to the
// first invoice of a complement chain.
#include <functional>
#include <set>

#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

// The check digit of an NF-e access key: modulus 11, weights 2 to 9 from the right.
std::string ComDigito(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + std::to_string(resto < 2 ? 0 : 11 - resto);
}

// A runner that lets the test act while a question of the gate is open.
class RunnerComPergunta : public ui::HeadlessRunner {
public:
    std::string pergunta;
    std::function<void()> enquantoAberta;
    ui::ModalResult ShowMessage(const ui::MessageRequest& request) override {
        if (!pergunta.empty() && request.Text.find(pergunta) != std::string::npos && enquantoAberta) {
            auto acao = std::move(enquantoAberta);
            enquantoAberta = nullptr;
            acao();
        }
        return ui::HeadlessRunner::ShowMessage(request);
    }
};

class CategoriaGate : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // Company 1 numbers its own invoices: returns in series 2, purchases in series 3.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET SERIE_DEVOLUCAO_SAIDA = '2', ESPECIE_DEVOLUCAO_SAIDA = 'NFE',"
                " SERIE_MATERIA_PRIMA = '3', ESPECIE_MATERIA_PRIMA = 'NFE', SERIE_NFE_ENT_PRODUTOR_RURAL = '920',"
                " ESPECIE_NFE_ENT_PRODUTOR_RURAL = 'NFP' WHERE CODIGO_EMPRESA = 1");
        // Each test writes the exit invoices it numbers after.
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA");
        ASSERT_NE(Abre(), nullptr);
        editor = static_cast<Editor*>(registro->FindComponent("F_Nota_Entrada_Detalhe_Novo"));
        ASSERT_NE(editor, nullptr);
    }

    // "&Novo": `tipo` runs on the editor on screen, then the clerk leaves without saving.
    void Novo(const std::function<void(Editor&)>& tipo) {
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            visto = true;
            auto& e = static_cast<Editor&>(f);
            tipo(e);
            e.MainTable->Cancel();
            ui::Application->UserClick(e.B_Sair);
        });
        ui::Application->UserClick(registro->B_Novo);
        EXPECT_TRUE(visto);
    }

    // The clerk types the category and leaves the field.
    static void Categoria(Editor& e, int categoria) {
        ui::Application->UserFocus(e.DBEdit28);
        ui::Application->UserType(e.DBEdit28, std::to_string(categoria));
        ui::Application->UserFocus(e.DBEdtModelo);
    }

    // A new header of supplier 310 in the register's dataset, as the gate
    // sees it once every field is typed.
    db::Query* NovoCabecalho(int categoria = 30) {
        db::Query* q = registro->Q_Nota_Entrada;
        q->Insert();
        auto campo = [q](const char* nome) -> db::Field& { return q->FieldByName(nome); };
        campo("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(categoria);
        campo("CODIGO_FORNECEDOR").SetAsInteger(310);
        campo("RAZAO_SOCIAL_FORNECEDOR").SetAsString("METALURGICA SANTA CLARA S.A.");
        campo("CGC_FORNECEDOR").SetAsString("45.987.321/0001-06");
        campo("UF_CLIENTE_FORNECEDOR").SetAsString("SC");
        campo("NOTA_ENTRADA").SetAsInteger(778);
        campo("ESPECIE").SetAsString("NF");
        campo("SERIE").SetAsString("1");
        campo("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
        campo("ID_MODELO_DOCUMENTO_EFD").SetAsInteger(2);
        campo("DATA_EMISSAO").SetAsDateTime(rtl::EncodeDate(2026, 11, 10));
        campo("VALOR_TOTAL").SetAsFloat(100);
        return q;
    }

    // Posts the header; the gate's refusal is the silent abort.
    bool Posta(db::Query* q) {
        try {
            q->Post();
            return true;
        } catch (const rtl::EAbort&) {
            return false;
        }
    }

    // A key of supplier 310 (SC, CNPJ 45.987.321/0001-06) for November 2026.
    static std::string Chave(int numero) {
        char nnf[10];
        std::snprintf(nnf, sizeof nnf, "%09d", numero);
        return ComDigito(std::string("42") + "2611" + "45987321000106" + "55" + "001" + nnf + "1" + "12345678");
    }

    Editor* editor = nullptr;
};

TEST_F(CategoriaGate, ATypedInvoiceSwitchedToAReturnCategoryTakesTheClientAsItsParty) {
    Novo([&](Editor& e) {
        Categoria(e, 30);
        e.MainTable->FieldByName("CODIGO_FORNECEDOR").SetAsInteger(310);
        Categoria(e, 32);
        EXPECT_EQ(e.Label1->Caption(), "Cliente");
        EXPECT_EQ(e.DBEdit1->DataField(), "CODIGO_CLIENTE");
        EXPECT_EQ(e.DBEdtCNPJPessoa->DataField(), "CGC_CLIENTE");
        EXPECT_EQ(e.DBText1->DataField(), "RAZAO_SOCIAL_CLIENTE");
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull());
        EXPECT_EQ(e.MainTable->FieldByName("NOME_CATEGORIA").AsString(), "DEVOLUÇÃO DE VENDA");
        // Back to a purchase: the client goes.
        e.MainTable->FieldByName("CODIGO_CLIENTE").SetAsInteger(401);
        Categoria(e, 30);
        EXPECT_EQ(e.Label1->Caption(), "Fornecedor");
        EXPECT_EQ(e.DBEdit1->DataField(), "CODIGO_FORNECEDOR");
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_CLIENTE").IsNull());
        // A category the user is not offered blanks the name and changes nothing else.
        Categoria(e, 999);
        EXPECT_TRUE(e.MainTable->FieldByName("NOME_CATEGORIA").IsNull());
        EXPECT_EQ(e.Label1->Caption(), "Fornecedor");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The category lays the editor out: the volumes only for imports and
// reversals on the transport tab, the freight table and the destination
// states for freight invoices, the reception columns as quantities for
// material receptions, and the origin note of complements.
TEST_F(CategoriaGate, TheCategoryShowsVolumesFreightTableReceptionColumnsAndOriginNote) {
    struct Caso {
        int importacao, estorno, grf, frete, material, complemento;
        bool transporte, volumes;
    };
    const Caso casos[] = {
        {0, 0, 0, 0, 0, 0, false, false},
        {1, 0, 0, 1, 1, 1, true, true},
        {0, 1, 0, 0, 0, 0, true, true},
        {0, 0, 1, 0, 1, 0, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.importacao) + std::to_string(c.estorno) + std::to_string(c.grf) +
                     std::to_string(c.frete) + std::to_string(c.material) + std::to_string(c.complemento));
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = :i, NFE_ESTORNO = :e, REGISTRO_88_GRF = :g,"
                " FRETE = :f, POSSUI_RECEPCAO_MATERIAL = :m, NOTA_COMPLEMENTO = :c WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30",
                {{"i", rtl::Variant(c.importacao)},
                 {"e", rtl::Variant(c.estorno)},
                 {"g", rtl::Variant(c.grf)},
                 {"f", rtl::Variant(c.frete)},
                 {"m", rtl::Variant(c.material)},
                 {"c", rtl::Variant(c.complemento)}});
        Novo([&](Editor& e) {
            Categoria(e, 32);
            Categoria(e, 30);
            EXPECT_EQ(e.tbsTransporte->TabVisible(), c.transporte);
            EXPECT_EQ(e.pnVolumes->Visible(), c.volumes);
            EXPECT_EQ(e.pnTabelaRateio->Visible(), c.frete == 1);
            EXPECT_EQ(e.DBEdtUFDestino->Visible(), c.frete == 1);
            EXPECT_EQ(e.Q_UF->Active(), c.frete == 1);
            ASSERT_EQ(e.colunasRecepcaoMaterial.size(), 5u);
            for (auto [pecas, peso] : e.colunasRecepcaoMaterial) {
                EXPECT_EQ(pecas->Visible(), c.material == 0);
                EXPECT_EQ(peso->Caption(), c.material == 1 ? "Quantidade" : "Kg");
            }
            for (auto [nome, texto] : {std::pair{"lblNotaComplemento", "NF Origem"},
                                       std::pair{"lblSerieComplemento", "Série NF Origem"}}) {
                auto* rotulo = dynamic_cast<ui::Label*>(e.FindComponent(nome));
                ASSERT_NE(rotulo, nullptr) << nome;
                EXPECT_EQ(rotulo->Caption(), texto);
                EXPECT_EQ(rotulo->Visible(), c.complemento == 1);
            }
            EXPECT_EQ(e.b_NF_Origem->Visible(), c.complemento == 1);
        });
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(CategoriaGate, TheCategorySearchOffersTheUsersActiveCategoriesAndAppliesTheChoice) {
    // 33 is switched off and 31 granted to another user: neither is offered (40 is the
    // packaging purchases with physical reception).
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 33");
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_PERMISSAO_USUARIO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 31");
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (31, 'OUTRO')");
    std::vector<std::string> oferecidas;
    runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
        for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) oferecidas.push_back(d.Query->Fields(1).AsString());
        ASSERT_TRUE(d.Query->Locate("Código", rtl::Variant(32)));
        ui::Application->UserClick(d.B_OK);
    });
    Novo([&](Editor& e) {
        e.MainTable->FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(7);
        ui::Application->UserClick(e.b_categoria);
        EXPECT_EQ(e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger(), 32);
        EXPECT_EQ(e.Label1->Caption(), "Cliente");
        // The requester goes with the category it was chosen for.
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_FUNCIONARIO").IsNull());
    });
    EXPECT_EQ(std::set<std::string>(oferecidas.begin(), oferecidas.end()), (std::set<std::string>{"1", "30", "32", "34", "36", "37", "38", "39", "40"}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(CategoriaGate, ANewOwnIssuedReturnTakesTheServersNextNumberAndLocksItsNumbering) {
    // Series 2 of company 1 used up to 1502 by exit invoices and own entries.
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE)"
            " VALUES (1, 1, 'NFE', 1500, '2')");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE)"
            " VALUES (2, 2, 'NFE', 9000, '2')");
    NotaTeste d = Nota(9301, 1502);
    NovaNota(d);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'D', SERIE = '2' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 32");
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, DEVOLUCAO,"
            " IMPRIME_NOTA_DEVOLUCAO, NFE_PRODUTOR_RURAL, ID_MODELO_DOCUMENTO_EFD) VALUES (35, 'ENTRADA PRODUTOR', 0, 1, 1, 1)");
    Novo([&](Editor& e) {
        Categoria(e, 32);
        db::Query& n = *e.MainTable;
        EXPECT_EQ(n.FieldByName("NOTA_ENTRADA").AsInteger(), 1503);
        EXPECT_EQ(n.FieldByName("ORIGEM").AsString(), "D");
        EXPECT_EQ(n.FieldByName("SERIE").AsString(), "2");
        EXPECT_EQ(n.FieldByName("ESPECIE").AsString(), "NFe");  // model 55, after every other default
        for (ui::Control* c : std::initializer_list<ui::Control*>{e.DBEdtEspecie, e.DBEdtSerie, e.DBEdit2,
                                                                  e.DBEdtDocumento, e.DBEdtNumeroComplemento})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        // The company issues it: no access key to type.
        EXPECT_FALSE(e.DBEdtChaveAcesso->Enabled());
        // A rural producer's category numbers in the producer's series.
        Categoria(e, 35);
        EXPECT_EQ(n.FieldByName("SERIE").AsString(), "920");
        EXPECT_EQ(n.FieldByName("NOTA_ENTRADA").AsInteger(), 1);
        // A purchase category typed by hand: origin "M" and the numbering free.
        Categoria(e, 30);
        EXPECT_EQ(n.FieldByName("ORIGEM").AsString(), "M");
        EXPECT_TRUE(e.DBEdit2->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(CategoriaGate, TheGateRefusesInItsOrderWithItsTexts) {
    db::Query* q = NovoCabecalho();
    auto campo = [q](const char* nome) -> db::Field& { return q->FieldByName(nome); };
    // Every fault at once; each correction brings the next refusal.
    campo("IMPORTACAO_TALVOREN_API").SetAsInteger(5);
    editor->ErroChaveAcessoSefaz = "CANCELADA";
    campo("CHAVE_ACESSO_NFE").SetAsString(Chave(778));
    editor->vNFE_Produtor_Rural = 1;
    campo("SERIE").SetAsString("970");
    campo("CODIGO_FORNECEDOR").Clear();
    Executa("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 510");
    campo("CODIGO_MODELO_DOCUMENTO").Clear();
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    campo("VALOR_TOTAL").SetAsFloat(-5);
    struct Passo {
        const char* mensagem;
        std::function<void()> corrige;
    };
    const Passo passos[] = {
        {"Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro "
         "de Manutenção Nota Entrada! ",
         [&] { campo("IMPORTACAO_TALVOREN_API").Clear(); }},
        {"Não é permitido gravar essa Nota com a Chave de acesso 42261145987321000106550010000007781123456780 pois "
         "ela se encontra com a situação CANCELADA, na SEFAZ! Por favor,verifique! ",
         [&] { editor->ErroChaveAcessoSefaz = "N"; }},
        {"Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração nos "
         "Parametros Comerciais, aba Faturamento!",
         [&] { campo("SERIE").SetAsString("969"); }},
        {"Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada",
         [&] { campo("CODIGO_FORNECEDOR").SetAsInteger(310); }},
        {"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         [&] { Executa("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 510"); }},
        {"É necessário informar o Modelo do Documento na Aba Dados! ",
         [&] {
             campo("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
             editor->vNFE_Produtor_Rural = 0;
         }},
        {"Categoria informada não está ativa!",
         [&] { Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30"); }},
        {"O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos Produtos ou "
         "dos Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!",
         [&] { campo("VALOR_TOTAL").SetAsFloat(100); }},
    };
    EXPECT_EQ(Chave(778), "42261145987321000106550010000007781123456780");
    for (const Passo& p : passos) {
        runner->ClearRecord();
        EXPECT_FALSE(Posta(q));
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{p.mensagem});
        EXPECT_EQ(q->State(), db::dsInsert);
        p.corrige();
    }
    runner->ClearRecord();
    ASSERT_TRUE(Posta(q));
    EXPECT_TRUE(runner->Messages().empty());
    // Model 01 is not electronic: the typed key does not go with it.
    EXPECT_TRUE(q->FieldByName("CHAVE_ACESSO_NFE").IsNull());
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Valor("SELECT NVL(CHAVE_ACESSO_NFE, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 778"), "-");
}

TEST_F(CategoriaGate, TheProducersSeriesRangeAndAnInvoiceThatComplementsItself) {
    const std::string fora = "Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, "
                             "verifique configuração nos Parametros Comerciais, aba Faturamento!";
    editor->vNFE_Produtor_Rural = 1;
    for (auto [serie, passa] : {std::pair{"919", false}, std::pair{"920", true}, std::pair{"969", true},
                                std::pair{"970", false}, std::pair{"", true}}) {
        SCOPED_TRACE(serie);
        runner->ClearRecord();
        db::Query* q = NovoCabecalho();
        q->FieldByName("SERIE").SetAsString(serie);
        EXPECT_EQ(Posta(q), passa);
        EXPECT_EQ(runner->MessageTexts(), passa ? std::vector<std::string>{} : std::vector<std::string>{fora});
        q->CancelUpdates();
    }
    editor->vNFE_Produtor_Rural = 0;
    // Its own number and series as the origin it complements: refused.
    runner->ClearRecord();
    db::Query* q = NovoCabecalho();
    q->FieldByName("NOTA_COMPLEMENTO").SetAsInteger(778);
    q->FieldByName("SERIE_COMPLEMENTO").SetAsString("1");
    EXPECT_FALSE(Posta(q));
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Caption, ".:: Advertência ::.");
    EXPECT_EQ(runner->Messages()[0].Text, "O N° da NF(778/1) não pode ser igual ao N° da NF Complementar(778/1)");
    q->FieldByName("NOTA_COMPLEMENTO").SetAsInteger(700);
    EXPECT_TRUE(Posta(q));
    q->CancelUpdates();
}

TEST_F(CategoriaGate, ASpeciesDiffringOnlyInCaseAsksBeforeTheSave) {
    NotaTeste n = Nota(9311, 778);
    n.fornecedor = 310;
    n.categoria = 30;
    NovaNota(n);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_ENTRADA = 9311");
    const char* pergunta = "Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em "
                           "maiúsculo ou minúsculo no campo \"Espécie\".\rDeseja realmente gravar essa Nota Fiscal?";
    db::Query* q = NovoCabecalho();
    q->FieldByName("ESPECIE").SetAsString("NFe");
    runner->Answer(pergunta, ui::mrNo);
    EXPECT_FALSE(Posta(q));
    runner->Answer(pergunta, ui::mrYes);
    EXPECT_TRUE(Posta(q));
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{pergunta, pergunta}));
    q->CancelUpdates();
    // Another series is another invoice: nothing to ask.
    runner->ClearRecord();
    q = NovoCabecalho();
    q->FieldByName("ESPECIE").SetAsString("NFe");
    q->FieldByName("SERIE").SetAsString("4");
    EXPECT_TRUE(Posta(q));
    EXPECT_TRUE(runner->Messages().empty());
    q->CancelUpdates();
}

TEST_F(CategoriaGate, AKeyThatDoesNotMatchStopsOnScreenAndStopsASilentImportWithItsMessage) {
    const std::string divergencia =
        "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n   Número inválido\r\n"
        "Por Favor Corrija a Informação e Tente Novamente!\r\n";
    auto prepara = [&] {
        db::Query* q = NovoCabecalho();
        q->FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
        q->FieldByName("ID_MODELO_DOCUMENTO_EFD").SetAsInteger(1);
        q->FieldByName("CHAVE_ACESSO_NFE").SetAsString(Chave(777));  // the invoice is number 778
        return q;
    };
    // On screen: the warning, and the clerk stays on the key.
    runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<Editor&>(f);
        ui::Application->UserFocus(e.dbDataEmissao);
        e.MainTable->Cancel();
        db::Query* q = prepara();
        e.DBEdtChaveAcesso->Enabled = true;
        EXPECT_FALSE(Posta(q));
        EXPECT_EQ(runner->MessageTexts().back(), divergencia);
        EXPECT_EQ(e.ActiveControl(), e.DBEdtChaveAcesso);
        // The matching key passes.
        q->FieldByName("CHAVE_ACESSO_NFE").SetAsString(Chave(778));
        EXPECT_TRUE(Posta(q));
        q->CancelUpdates();
        ui::Application->UserClick(e.B_Sair);
    });
    ui::Application->UserClick(registro->B_Novo);
    // A silent import: nobody to correct it, the save stops with the message.
    korva::vImportacaoSilenciosa = true;
    db::Query* q = prepara();
    editor->DBEdtChaveAcesso->Enabled = true;
    try {
        q->Post();
        ADD_FAILURE() << "saved";
    } catch (const rtl::EAbort&) {
        ADD_FAILURE() << "silent abort";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), divergencia);
    }
    korva::vImportacaoSilenciosa = false;
    q->Cancel();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 778"), "0");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(CategoriaGate, TwoSessionsNumberingAtOnceGetConsecutiveNumbersAndNeitherWaitsOnTheOther) {
    // A purchase the company issues itself, whose goods were received on
    // another day: the save asks whether to take the reception's date.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA = 1, IMPRIME_NOTA_DEVOLUCAO = 1,"
            " POSSUI_RECEPCAO_FISICA = 1, ATUALIZA_ESTOQUE_ENTRADA = 'S' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 310 WHERE ID_ENTIDADE = 510");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE)"
            " VALUES (1, 1, 'NFE', 40, '3')");
    Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, DATA_RECEPCAO, ID_ENTIDADE,"
            " NUMERO_NOTA_ENTRADA, SERIE, TIPO_DOCUMENTO) VALUES (71, 1, TO_DATE('12/11/2026', 'DD/MM/YYYY'), 510, 41, '3', 'N')");
    registro->tipo_ambiente = 1;  // production
    editor->DBEdtChaveAcesso->Enabled = false;  // the company's own NF-e: no key typed
    db::Query* q = NovoCabecalho();
    q->FieldByName("NOTA_ENTRADA").SetAsInteger(41);  // what the category showed when it was applied
    q->FieldByName("SERIE").SetAsString("3");
    q->FieldByName("ORIGEM").SetAsString("D");
    q->FieldByName("DATA_ENTRADA").SetAsDateTime(rtl::EncodeDate(2026, 11, 10));

    RunnerComPergunta pessoa;
    pessoa.pergunta = "Deseja atualizar a Data Entrada da Nota? (S/N)";
    pessoa.Answer(pessoa.pergunta, ui::mrYes);
    std::string numeroOutra, erroOutra;
    pessoa.enquantoAberta = [&] {
        // Meanwhile a colleague's session numbers and saves its own invoice,
        // and writes an exit invoice: nothing waits for the open question.
        auto outra = conn->NewSession();
        try {
            auto numero = outra->Prepare("SELECT KORVA_MAT.GERAR_NUMERO_NFE(1, 'NE') FROM DUAL");
            numero->Execute();
            if (numero->Fetch()) numeroOutra = numero->Value(0).AsString();
            outra->StartTransaction();
            outra->Prepare("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                           " SERIE, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (9399, 1, " +
                           numeroOutra + ", '3', 'D', 30)")
                ->Execute();
            outra->Prepare("UPDATE KORVA_MAT.NOTA_SAIDA SET ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_SAIDA = 1")->Execute();
            outra->Commit();
        } catch (const std::exception& e) {
            erroOutra = e.what();
        }
    };
    db::Database* base = q->GetDatabase();
    base->StartTransaction();
    ASSERT_TRUE(Posta(q));
    // From the gate's numbering to the commit the company's numbering is
    // locked: a colleague's numbering lock is refused until the save ends.
    auto colega = conn->NewSession();
    auto travaColega = [&] {
        colega->StartTransaction();
        std::string r = "livre";
        try {
            colega->Prepare("SELECT CODIGO_EMPRESA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1 FOR UPDATE NOWAIT")
                ->Execute();
        } catch (const std::exception& e) {
            r = e.what();
        }
        colega->Rollback();
        return r;
    };
    EXPECT_EQ(travaColega(), "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    q->ApplyUpdates();
    base->Commit();
    q->CommitUpdates();
    EXPECT_EQ(travaColega(), "livre");
    EXPECT_EQ(erroOutra, "");
    EXPECT_EQ(numeroOutra, "41");
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || ' ' || TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE CODIGO_FORNECEDOR = 310 AND SERIE = '3'"),
              "42 12/11/2026");
}

TEST_F(CategoriaGate, TheOriginOfAComplementChainIsItsFirstInvoiceAndACycleEndsWithAMessage) {
    // 603 complements 602, which complements 601.
    for (auto [seq, numero, complemento] : {std::tuple{9321, 601, 0}, std::tuple{9322, 602, 601},
                                            std::tuple{9323, 603, 602}}) {
        NotaTeste n = Nota(seq, numero);
        n.fornecedor = 310;
        NovaNota(n);
        if (complemento)
            Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = " + std::to_string(complemento) +
                    ", SERIE_COMPLEMENTO = '1' WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    }
    korva::TRetornoNFOrigem nota;
    nota.codigo_empresa = 1;
    nota.sequencial_nota_entrada = 9324;
    nota.cod_cli_for = 310;
    nota.Nota_Entrada = 604;
    nota.Serie = "1";
    nota.Nota_Complemento = 603;
    nota.Serie_Complemento = "1";
    korva::TRetornoNFOrigem origem = registro->BuscaNFOrigem(nota);
    EXPECT_EQ(origem.sequencial_nota_entrada, 9321);
    EXPECT_EQ(origem.Nota_Entrada, 601);
    // Another supplier's invoice 603 is not this chain: the given one comes back.
    nota.cod_cli_for = 311;
    EXPECT_EQ(registro->BuscaNFOrigem(nota).sequencial_nota_entrada, 9324);
    // 601 made to complement 603 closes a circle.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 603, SERIE_COMPLEMENTO = '1'"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9321");
    nota.cod_cli_for = 310;
    try {
        registro->BuscaNFOrigem(nota);
        ADD_FAILURE() << "no end";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("As notas de complemento formam um ciclo"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace comandos_teste
