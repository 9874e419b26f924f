// The void of a number range from the manager screen's "Inutiliza": the
// entry's checks, the form the manager receives (year of the server's
// clock, the company's CNPJ, group and cookie), the granted answer recorded
// with its protocol, the refused answers shown and nothing recorded, the
// NFS-e void that always goes to the manager, the in-process engine for a
// company that does not work through the manager, and "Falta Desenvolver!"
// on the MDF-e tab.
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_Inutilizacao_CTe.h"
#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

const char* const kMotivo = "Numeracao pulada na emissao";  // 27 characters
const char* const kConcedida = "135250000012345|102|Inutilizacao de numero homologado";

struct Entrada {
    std::string serie, inicial, final, motivo;
};

class Inutilizacao : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        NotaPropria(7001, "A", 321);
        // The server's clock in 2025: the void's year is its last two digits.
        ora::SetClock([] { return rtl::EncodeDateTime(2025, 6, 10, 9, 30, 0, 0); });
    }
    void TearDown() override {
        ora::SetClock({});
        registraInutilizacaoNFeNativa(nullptr);
        TelaGerenciador::TearDown();
    }
    int Registros() {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1"));
    }
    static void Digita(TF_Inutilizacao_eDoc& d, const Entrada& e) {
        for (auto [edit, texto] : {std::pair{d.SERIE, &e.serie}, std::pair{d.NUMERO_INICIAL, &e.inicial},
                                   std::pair{d.NUMERO_FINAL, &e.final}, std::pair{d.MOTIVO, &e.motivo}})
            if (!texto->empty()) ui::Application->UserType(edit, *texto);
    }
    // "Inutiliza" on the register's note, the dialog typed with `e` and its
    // "&Inutilizar" answered Yes; `depois` looks at the dialog before it closes.
    void Inutiliza(const Entrada& e, const std::function<void(TF_Inutilizacao_eDoc&)>& depois = nullptr) {
        runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
        runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
            auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
            Digita(d, e);
            try {
                ui::Application->UserClick(d.B_Grava);
            } catch (const rtl::EAbort&) {
            }
            if (depois) depois(d);
            f.Close();
        });
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            ui::Application->UserClick(static_cast<TF_eDoc&>(f).btnInutiliza);
            f.Close();
        });
        tela->gerenciarNFe(7001);
    }
    // The dialog made and shown as a facade does, of the kind given.
    void InutilizaDireto(double tipo, const Entrada& e, const std::function<void(TF_Inutilizacao_eDoc&)>& depois = nullptr) {
        runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
        runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
            auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
            Digita(d, e);
            ui::Application->UserClick(d.B_Grava);
            if (depois) depois(d);
            f.Close();
        });
        auto* d = new TF_Inutilizacao_eDoc(ui::Application);
        d->setarTipoInutilizacao(tipo);
        d->ShowModal();
        d->Free();
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
};

TEST_F(Inutilizacao, EntradaRecusadaNaoChegaAoGerenciador) {
    struct Caso {
        Entrada entrada;
        const char* mensagem;
    } casos[] = {
        {{"1", "", "12", kMotivo}, "O Campo faixa inicial deve ser preenchido!"},
        {{"1", "10", "", kMotivo}, "O Campo faixa final deve ser preenchido!"},
        {{"", "10", "12", kMotivo}, "O Campo Série deve ser preenchido!"},
        {{"1", "12", "10", kMotivo}, "O campo faixa inicial não pode ser maior que o campo faixa final!"},
        {{"1", "10", "12", "Numero pulado!"}, "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        runner.ClearRecord();
        Inutiliza(c.entrada);
        EXPECT_TRUE(Mensagem(c.mensagem)) << ::testing::PrintToString(runner.MessageTexts());
        EXPECT_TRUE(gerenciador.Pedidos("nfe/inutiliza").empty());
        EXPECT_EQ(Registros(), 0);
    }
}

TEST_F(Inutilizacao, ConcedidaRegistraProtocoloEMostraMensagem) {
    gerenciador.Responde("nfe/inutiliza", kConcedida);
    // 15 characters pass; a single number (final = initial) too.
    Inutiliza({"1", "10", "10", "Numero  pulado!"}, [&](TF_Inutilizacao_eDoc& d) {
        EXPECT_EQ(d.protocolo(), "135250000012345");
        EXPECT_EQ(d.retorno(), "Inutilizacao de numero homologado");
        EXPECT_EQ(d.Q_Inutilizacoes->RecordCount(), 1);
        EXPECT_TRUE(d.Q_inutilizacaoEdoc->IsEmpty());
    });
    const auto pedidos = gerenciador.Pedidos("nfe/inutiliza");
    ASSERT_EQ(pedidos.size(), 1u);
    const peers::RecordedRequest& p = pedidos[0];
    EXPECT_EQ(p.Method, "POST");
    EXPECT_EQ(p.Body, "Grupo=G1&CNPJ=12345678000195&Ano=25&Serie=1&NFIni=10&NFFin=10&Justificativa=Numero++pulado%21");
    EXPECT_EQ(gerenciador_teste::CabecalhosProprios(p),
              std::vector<std::string>{"Cookie: ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=adm&senha=s3;"});
    EXPECT_TRUE(Mensagem("Inutilizacao de numero homologado"));
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || '/' || SERIE || '/' || NUMERO_INICIAL || '-' || NUMERO_FINAL || '/' ||"
                    " CODIGO_EMPRESA || '/' || INDICADOR_OPERACAO || '/' || USUARIO_CRIACAO || '/' || MOTIVO"
                    " FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1"),
              "135250000012345/1/10-10/1/1/DEMO/Numero  pulado!");
}

TEST_F(Inutilizacao, RespostaRecusadaMostraMotivoENadaRegistra) {
    struct Caso {
        const char* resposta;
        const char* mensagem;
    } casos[] = {
        {"EXCEPTION,EspdManException,Rejeicao: Serie invalida",
         "Problemas ao inutilizar faixa de numeração!\rRejeicao: Serie invalida"},
        // Without "|102|" nothing was granted, even without an exception.
        {"Lote em processamento", "Problemas ao inutilizar faixa de numeração!\rLote em processamento"},
        {"135250000012345|102|Rejeicao: Duplicidade de inutilizacao",
         "Problemas ao inutilizar faixa de numeração!\r135250000012345|102|Rejeicao: Duplicidade de inutilizacao"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        runner.ClearRecord();
        gerenciador.Responde("nfe/inutiliza", c.resposta);
        Inutiliza({"1", "10", "12", kMotivo}, [](TF_Inutilizacao_eDoc& d) {
            // The entry stays as typed, to be mended and sent again.
            EXPECT_TRUE(d.Q_inutilizacaoEdoc->Editing());
            EXPECT_EQ(d.SERIE->Text(), "1");
        });
        EXPECT_TRUE(Mensagem(c.mensagem)) << ::testing::PrintToString(runner.MessageTexts());
        EXPECT_EQ(Registros(), 0);
    }
}

TEST_F(Inutilizacao, NFSeVaiSempreAoGerenciadorEListaSuaSerie) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET SERIE_NFSE = '900' WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL,"
            " CODIGO_EMPRESA, NUMERO_PROTOCOLO, DATA_CRIACAO) VALUES (90, '1', 5, 6, 1, '1352', SYSDATE - 1)");
    gerenciador.Responde("nfse/inutiliza", "135250000054321|102|Inutilizacao homologada");
    InutilizaDireto(1, {"900", "40", "41", kMotivo}, [](TF_Inutilizacao_eDoc& d) {
        ASSERT_EQ(d.Q_Inutilizacoes->RecordCount(), 1);
        EXPECT_EQ(d.Q_Inutilizacoes->FieldByName("SERIE").AsString(), "900");
        EXPECT_EQ(d.Q_Inutilizacoes->FieldByName("MENSAGEIRO").AsString(), "M");
    });
    ASSERT_EQ(gerenciador.Pedidos("nfse/inutiliza").size(), 1u);
    EXPECT_TRUE(gerenciador.Pedidos("nfe/inutiliza").empty());
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE WHERE SERIE = '900' AND CODIGO_EMPRESA = 1"),
              "135250000054321");
}

TEST_F(Inutilizacao, EmpresaSemGerenciadorUsaOMotorInternoEGuardaOXml) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
    std::vector<std::string> chamada;
    std::string codigo = "102";
    registraInutilizacaoNFeNativa([&](ui::Component*, const std::string& ano, const std::string& cnpj,
                                      const std::string& modelo, const std::string& serie, const std::string& ini,
                                      const std::string& fin, const std::string& just) {
        chamada = {ano, cnpj, modelo, serie, ini, fin, just};
        TRetornoManager r;
        r.codigoRetorno = codigo;
        r.descricaoRetorno = codigo == "102" ? "Inutilizacao de numero homologado" : "Rejeicao: Serie nao habilitada";
        r.protocolo = "141250000000777";
        r.XML.SetText("<retInutNFe><infInut><cStat>" + codigo + "</cStat></infInut></retInutNFe>");
        return r;
    });
    InutilizaDireto(0, {"2", "30", "31", kMotivo});
    EXPECT_EQ(chamada, (std::vector<std::string>{"25", "12345678000195", "55", "2", "30", "31", kMotivo}));
    EXPECT_TRUE(Mensagem("102 - Inutilizacao de numero homologado"));
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1"),
              "141250000000777");
    EXPECT_NE(Valor("SELECT XML FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1").find("<cStat>102</cStat>"), std::string::npos);
    EXPECT_TRUE(gerenciador.Pedidos("nfe/inutiliza").empty());

    // Another code is only shown.
    runner.ClearRecord();
    codigo = "241";
    InutilizaDireto(0, {"2", "32", "33", kMotivo});
    EXPECT_TRUE(Mensagem("241 - Rejeicao: Serie nao habilitada"));
    EXPECT_EQ(Registros(), 1);
}

TEST_F(Inutilizacao, OperacaoMudaSoPeloMouse) {
    gerenciador.Responde("nfe/inutiliza", kConcedida);
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
        auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
        EXPECT_EQ(d.cmbOperacao->ItemIndex(), 1);
        ui::Application->UserType(d.cmbOperacao, "0");
        d.cmbOperacao->SetFocus();
        ui::Application->UserKey(38);  // up
        EXPECT_EQ(d.cmbOperacao->ItemIndex(), 1);
        d.cmbOperacao->Select(0);
        Digita(d, {"1", "50", "50", kMotivo});
        ui::Application->UserClick(d.B_Grava);
        f.Close();
    });
    auto* d = new TF_Inutilizacao_eDoc(ui::Application);
    d->ShowModal();
    d->Free();
    EXPECT_EQ(Valor("SELECT INDICADOR_OPERACAO FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1"), "0");
}

TEST_F(Inutilizacao, MDFeAindaNaoTemInutilizacao) {
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        e.TabSheetMDFe->TabVisible = true;
        e.PageControl1->ActivePage = e.TabSheetMDFe;
        ui::Application->UserClick(e.btnInutiliza);
        f.Close();
    });
    tela->gerenciarNFe(7001);
    EXPECT_TRUE(Mensagem("Falta Desenvolver!"));
    EXPECT_TRUE(gerenciador.Pedidos("nfe/inutiliza").empty());
}

// The CT-e void from the CT-e tab: the company's carrier entities 7701
// (its own CNPJ, the default emitter) and 7702 (another carrier's).
class InutilizacaoCTe : public Inutilizacao {
protected:
    void SetUp() override {
        Inutilizacao::SetUp();
        Emitente(7701, "12.345.678/0001-95", "TRANSPORTES DA CASA");
        Emitente(7702, "98.765.432/0001-10", "RODOVIARIO PARCEIRO LTDA");
    }
    void Emitente(int id, const std::string& cnpj, const std::string& nome) {
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (" +
                std::to_string(id) + ", " + std::to_string(id) + ", '" + nome + "', '" + cnpj + "')");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE,"
                " GERAR_CONHECIMENTO_TRANSPORTE) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", 1)");
    }
    // "Inutiliza" on the CT-e tab; `dialogo` types and clicks.
    void InutilizaCTe(const std::function<void(TF_Inutilizacao_CTe&)>& dialogo) {
        runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
        runner.OnForm("TF_Inutilizacao_CTe", [&](ui::Form& f) {
            dialogo(static_cast<TF_Inutilizacao_CTe&>(f));
            f.Close();
        });
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            e.TabSheetCTe->TabVisible = true;
            e.PageControl1->ActivePage = e.TabSheetCTe;
            ui::Application->UserClick(e.btnInutiliza);
            f.Close();
        });
        tela->gerenciarNFe(7001);
    }
    static void Digita(TF_Inutilizacao_CTe& d, const Entrada& e) {
        for (auto [edit, texto] : {std::pair{d.SERIE, &e.serie}, std::pair{d.NUMERO_INICIAL, &e.inicial},
                                   std::pair{d.NUMERO_FINAL, &e.final}, std::pair{d.MOTIVO, &e.motivo}})
            ui::Application->UserType(edit, *texto);
        ui::Application->UserClick(d.B_Grava);
    }
    int RegistrosCTe() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_INUTILIZACAO")); }
};

TEST_F(InutilizacaoCTe, EmitentePadraoDaEmpresaVaiAoGerenciadorComSeuCnpj) {
    gerenciador.Responde("cte/inutiliza", "135250000077777|102|Inutilizacao de numero homologado");
    InutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        EXPECT_EQ(d.lblEmitente->Caption(), "TRANSPORTES DA CASA");
        EXPECT_EQ(d.idEmitentePadrao, 7701);
        Digita(d, {"3", "15", "16", kMotivo});
        // A new entry for the same emitter, its history reloaded.
        EXPECT_TRUE(d.SERIE->Text().empty());
        EXPECT_EQ(d.Q_Inutilizacoes->RecordCount(), 1);
    });
    const auto pedidos = gerenciador.Pedidos("cte/inutiliza");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Body,
              "Ano=25&cnpj=12345678000195&Serie=3&CTIni=15&CTFin=16&Justificativa=Numeracao+pulada+na+emissao"
              "&arquivo=Ano%253D25%250D%250Acnpj%253D12345678000195%250D%250ASerie%253D3%250D%250ACTIni%253D15"
              "%250D%250ACTFin%253D16%250D%250AJustificativa%253DNumeracao%2Bpulada%2Bna%2Bemissao%250D%250A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || '/' || CODIGO_EMPRESA || '/' || ID_ENTIDADE_EMIT || '/' || SERIE"
                    " FROM KORVA_FIS.CTE_INUTILIZACAO"),
              "135250000077777/1/7701/3");
    EXPECT_TRUE(Mensagem("Inutilizacao de numero homologado"));
}

TEST_F(InutilizacaoCTe, EmpresaSemEmitenteProprioGuardaSeuCodigo) {
    Executa("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '11.111.111/0001-11' WHERE ID_ENTIDADE = 7701");
    gerenciador.Responde("cte/inutiliza", "135250000088888|102|Inutilizacao de numero homologado");
    InutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        EXPECT_EQ(d.idEmitentePadrao, 0);
        ui::Application->UserType(d.edtEmitente, "7702");
        d.edtEmitente->OnExit(d.edtEmitente);
        EXPECT_EQ(d.lblEmitente->Caption(), "RODOVIARIO PARCEIRO LTDA");
        Digita(d, {"3", "20", "20", kMotivo});
    });
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA || '/' || ID_ENTIDADE_EMIT FROM KORVA_FIS.CTE_INUTILIZACAO"), "1/7702");
    ASSERT_EQ(gerenciador.Pedidos("cte/inutiliza").size(), 1u);
    EXPECT_NE(gerenciador.Pedidos("cte/inutiliza")[0].Body.find("cnpj=98765432000110"), std::string::npos);
}

TEST_F(InutilizacaoCTe, ForaDoGerenciadorSoAvisaDaNotaTecnica) {
    InutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
        Digita(d, {"3", "15", "16", kMotivo});
    });
    EXPECT_TRUE(Mensagem("A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção "
                         "o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme Norma Técnica 2023.001"));
    EXPECT_TRUE(gerenciador.Pedidos("cte/inutiliza").empty());
    EXPECT_EQ(RegistrosCTe(), 0);
}

}  // namespace
