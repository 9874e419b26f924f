// The coupon engine of the manager screen as a point-of-sale application
// calls it: settings of a company and register read on the point-of-sale
// connection (a second session of the same store, registered as
// "Global_Library"), the coupon's log, the manager's consult answers read
// into coupon situations, the documents by key, the manager's modes and the
// registers' emission type, against the loopback manager over HTTPS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apoio.h"
#include "support/cupom_venda.h"
#include "edoc/common/U_eDocCupom.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/net/url.h"
#include "platform/ui/colorlog_rtf.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

using namespace korva;

namespace cupom_teste {

class CupomGerenciador : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        for (const std::string& sql : teste::CupomBase(gerenciador.Porta())) Executa(sql);
        tela = Tela();
        cupom = tela->Cupom.get();
    }
    void TearDown() override {
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        TelaGerenciador::TearDown();
    }
    void Configura(TOrigemEnvio_Log origem = oePDV) { cupom->setarParametrosEDocNFCe(61, tcDBE, 61, origem); }
    std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "<sem erro>";
    }

    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TF_eDoc* tela = nullptr;
    TeDocCupom* cupom = nullptr;
};

// ---- settings

TEST_F(CupomGerenciador, AsConfiguracoesDoPdvLigamOGerenciadorComOCookieDoCaixa) {
    Configura(oeGerenciadoreDOC);
    EXPECT_EQ(cupom->ServerURL, "https://127.0.0.1:" + std::to_string(gerenciador.Porta()));
    EXPECT_EQ(cupom->delimitador, "|");
    EXPECT_EQ(cupom->fOrigemEnvioNota, oeGerenciadoreDOC);
    EXPECT_EQ(cupom->FtipoConexao, tcDBE);
    cupom->ConsultarStatusNFCe(nullptr);
    const auto pedidos = gerenciador.Pedidos("nfce/status");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Header("Cookie"), "ManagerAPIWeb=cnpj=61222333000144&grupo=PDV&usuario=caixa&senha=c4ixa;");
}

TEST_F(CupomGerenciador, UmaPortaEmBrancoERecusadaEUmaEmpresaSemConfiguracaoNaoMudaNada) {
    Configura(oeGerenciadoreDOC);
    const std::string antes = cupom->ServerURL;
    Executa("UPDATE KORVA_PDV.PARAMETROS SET EDOC_PORTA = '   ' WHERE CODIGO_EMPRESA = 61");
    EXPECT_EQ(Erro([&] { Configura(oePDV); }), "Atenção! Porta não configurada!");
    EXPECT_EQ(cupom->ServerURL, antes);
    EXPECT_EQ(cupom->fOrigemEnvioNota, oeGerenciadoreDOC);
    // A company without a settings row: neither the address nor the origin moves.
    cupom->setarParametrosEDocNFCe(99, tcDBE, 0, oeThreadEnvio);
    EXPECT_EQ(cupom->ServerURL, antes);
    EXPECT_EQ(cupom->fOrigemEnvioNota, oeGerenciadoreDOC);
}

TEST_F(CupomGerenciador, SemAConexaoDoPdvAsOperacoesDizemQueElaNaoExiste) {
    db::UnregisterConnection("Global_Library");
    EXPECT_EQ(Erro([&] { Configura(); }), "A conexão Global_Library do PDV não está disponível nesta instalação.");
}

// ---- the coupon's log

TEST_F(CupomGerenciador, NoGerenciadorOLogSoVaiAoMemoEGravarJuntaOLogGuardadoAoMemo) {
    Configura(oeGerenciadoreDOC);
    ui::ColorLog antigo(nullptr);
    antigo.Add("   Venda registrada no caixa 1", ui::clBlue);
    Executa("UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_VENDA = '" + ui::SalvaLogRtf(antigo) + "' WHERE ID_CUPOM = 6101");
    ui::ColorLog fita(nullptr);
    cupom->RegistrarLogNFCe("Iniciando o envio da NFC-e...", &fita, 6101, ui::clRed);
    ASSERT_EQ(fita.Count(), 1);
    EXPECT_EQ(fita.Lines(0).Text, "   Iniciando o envio da NFC-e...");
    EXPECT_EQ(fita.Lines(0).Color, ui::clRed);
    const std::string guardado = Valor("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101");

    cupom->RegistrarLogNFCe("Gravar", &fita, 6101);
    EXPECT_EQ(fita.Count(), 1);  // "Gravar" only stores
    ui::ColorLog lido(nullptr);
    ui::CarregaLogRtf(lido, Valor("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"));
    ASSERT_EQ(lido.Count(), 2);
    EXPECT_EQ(lido.Lines(0).Text, "   Venda registrada no caixa 1");
    EXPECT_EQ(lido.Lines(0).Color, ui::clBlue);
    EXPECT_EQ(lido.Lines(1).Text, "   Iniciando o envio da NFC-e...");
    EXPECT_EQ(lido.Lines(1).Color, ui::clRed);
    // The first line had stored nothing.
    EXPECT_EQ(guardado, ui::SalvaLogRtf(antigo));
}

TEST_F(CupomGerenciador, NoPdvOBancoGuardaOLogComoEstavaAntesDaLinha) {
    Configura(oePDV);
    ui::ColorLog fita(nullptr);
    cupom->RegistrarLogNFCe("Cupom 15 aberto", &fita, 6101);
    cupom->RegistrarLogNFCe("Consultando Status do Serviço...", &fita, 6101);
    ASSERT_EQ(fita.Count(), 2);
    ui::CarregaLogRtf(fita, Valor("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"));
    ASSERT_EQ(fita.Count(), 1);
    EXPECT_EQ(fita.Lines(0).Text, "   Cupom 15 aberto");
    // The sending service has no memo: its line goes to the sending log.
    cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oeThreadEnvio);
    cupom->RegistrarLogNFCe("Lote 7 enviado", nullptr, 6101);
    EXPECT_EQ(Valor("SELECT LOG_OPERACAO_ENVIO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"), "Lote 7 enviado");
}

// ---- the manager's answers

TEST_F(CupomGerenciador, AsRespostasDoGerenciadorViramSituacoesDoCupom) {
    Configura();
    struct Caso {
        const char* resposta;
        const char* situacao;
        const char* descricao;
    } casos[] = {
        {"135|41250361222333000144650010000000151000061011|100|Autorizado o uso|aUtOrIzAdA", "A", "Autorizada"},
        {"|K|103|lote em processamento|AUTORIZADA", "P", "Em Processamento"},
        {"|K|0|null|AUTORIZADA", "A", "Autorizada"},
        {"|K|0|null|Cancelada", "C", "Cancelada"},
        {"|K|0|null|DENEGADA", "G", "Denegada"},
        {"|K|0|null|REJEITADA", "P", "Em Processamento"},
        {"|K|0|null|ENVIADA", "P", "Em Processamento"},
        {"|K|539|Rejeicao: Duplicidade de NF-e|REJEITADA", "P", "Em Processamento"},
        {"|K|204|Rejeicao: Chave invalida|Rejeitada", "D", "Digitação"},
        {"|K|0|Aguardando|REGISTRADA", "REGISTRADA", "REGISTRADA"},
    };
    for (const Caso& c : casos) {
        TRetornoManager r;
        cupom->interpretarRetornoNFCe(c.resposta, r, 6101);
        EXPECT_EQ(r.situacao, c.situacao) << c.resposta;
        EXPECT_EQ(r.descricaoSituacao, c.descricao) << c.resposta;
        EXPECT_EQ(r.id_documento, 6101) << c.resposta;
    }
}

TEST_F(CupomGerenciador, OsCamposDaRespostaSaoCortadosPeloDelimitador) {
    Configura();
    TRetornoManager r;
    cupom->interpretarRetornoNFCe(
        "135|4125036122233300014465001000000015100006101X|100|Autorizado|AUTORIZADA|1|a@b.com.br||05/03/2025 10:20:30|"
        "15|1||XMLPROC: <nfeProc>|</nfeProc>",
        r, 6101);
    EXPECT_EQ(r.protocolo, "135");
    EXPECT_EQ(r.digitoChaveAcesso, "X");
    EXPECT_EQ(r.destinatariosEmail, "a@b.com.br");
    EXPECT_EQ(r.dataAutorizacao, "05/03/2025 10:20:30");
    EXPECT_EQ(r.numero_documento, "15");
    EXPECT_EQ(r.serie_documento, "1");
    EXPECT_EQ(r.protocoloCancelamento, "");
    EXPECT_EQ(r.xmlDestinatario, "XMLPROC: <nfeProc>|</nfeProc>");
    // Fewer than twelve delimiters: the later fields stay empty and the last
    // present one takes the rest.
    cupom->interpretarRetornoNFCe("135|K|100|Autorizado o uso da NFC-e", r, 6101);
    EXPECT_EQ(r.descricaoRetorno, "Autorizado o uso da NFC-e");
    EXPECT_EQ(r.situacao, "");
    EXPECT_EQ(r.descricaoSituacao, "");
    cupom->interpretarRetornoNFCe("1|K|100|m|AUTORIZADA|0||||15|1 resto sem fim", r, 6101);
    EXPECT_EQ(r.serie_documento, "1 resto sem fim");
    EXPECT_EQ(r.xmlDestinatario, "");
}

TEST_F(CupomGerenciador, UmCupomDenegadoGuardaProtocoloEChaveEFicaDenegado) {
    Configura();
    TRetornoManager r;
    cupom->interpretarRetornoNFCe(
        "141250000012345|41250361222333000144650010000000151000061011|110|Uso Denegado|DENEGADA|0||||15|1|", r, 6101);
    cupom->aplicarRetornoNFCe(r, nullptr, teNFCE);
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO || ' ' || CHAVE_ACESSO FROM KORVA_PDV.CUPOM"
                    " WHERE ID_CUPOM = 6101"),
              "G 141250000012345 41250361222333000144650010000000151000061011");
    EXPECT_NE(Valor("SELECT DATA_AUTORIZACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"), "<null>");
    // A rejected document is discarded at the manager and typed again.
    cupom->interpretarRetornoNFCe("|CHAVE-REJEITADA|204|Rejeicao|REJEITADA", r, 6101);
    cupom->aplicarRetornoNFCe(r, nullptr, teNFCE);
    const auto descartes = gerenciador.Pedidos("nfce/descarta");
    ASSERT_EQ(descartes.size(), 1u);
    EXPECT_EQ(descartes[0].FormValue("chaveNota"), "CHAVE-REJEITADA");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"), "D");
}

TEST_F(CupomGerenciador, OXmlDeRetornoPerdeOEnvoltorioCData) {
    struct Caso {
        const char *entrada, *saida;
    } casos[] = {
        {"<![CDATA[<nfeProc>x</nfeProc>\\\\linedelimiter]]>", "<nfeProc>x</nfeProc>"},
        {"<![cdata[<nfeProc/>]]>", "<nfeProc/>"},
        {"<nfeProc>sem envoltorio</nfeProc>", "<nfeProc>sem envoltorio</nfeProc>"},
        {"<a>]]></a>", "<a></a>"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TeDocCupom::limparXMLRetorno(c.entrada), c.saida) << c.entrada;
    Configura();
    cupom->GravarXMLRetornoSefaz("<![CDATA[<nfeProc/>]]>", "135|K|100", 6101);
    EXPECT_EQ(Valor("SELECT XML_SEFAZ || ' ' || RETORNO_SEFAZ FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"),
              "<nfeProc/> 135|K|100");
}

// ---- by key

TEST_F(CupomGerenciador, AConsultaPorChaveDescreveAsAutorizacoes) {
    Configura();
    peers::GerenciadorEdocTeste::SituacaoNFe fora{"1", "150", "Autorizado fora de prazo", "AUTORIZADA"};
    peers::GerenciadorEdocTeste::SituacaoNFe rejeitada{"", "204", "Rejeicao: Duplicidade de NF-e", "REJEITADA"};
    gerenciador.DefineNFCe("K150", fora);
    gerenciador.DefineNFe("K150", fora);
    gerenciador.DefineNFCe("K204", rejeitada);
    gerenciador.DefineNFCe("K100", {"2", "100", "Autorizado", "AUTORIZADA"});
    // A motive of "150" is an authorisation only for the in-process screen.
    peers::GerenciadorEdocTeste::SituacaoNFe motivo150;
    motivo150.protocolo = "1";
    motivo150.motivo = "150";
    motivo150.situacao = "AUTORIZADA";
    gerenciador.DefineNFCe("M150", motivo150);
    struct Caso {
        const char* chave;
        bool nfe;
        const char* descricao;
    } casos[] = {
        {"K150", false, "Autorizado o uso da NFCe, Autorização Fora Do Prazo"},
        {"K150", true, "Autorizado o uso da NFe"},
        {"K100", false, "Autorizado o uso da NFCe"},
        {"K204", false, "Rejeicao: Duplicidade de NF-e"},
        {"M150", false, "150"},
    };
    for (const Caso& c : casos) {
        TRetornoManager r;
        cupom->consultarDocumentoPorChave(c.chave, c.nfe, r, 6101);
        EXPECT_EQ(r.descricaoRetorno, c.descricao) << c.chave;
        EXPECT_EQ(r.chaveAcesso, c.chave);
    }
    const auto nfce = gerenciador.Pedidos("nfce/consulta");
    ASSERT_EQ(nfce.size(), 4u);
    EXPECT_EQ(nfce[0].Target,
              "/ManagerAPIWeb/nfce/consulta?limite=1&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFCe&Filtro=chave=K150");
    EXPECT_EQ(gerenciador.Pedidos("nfe/consulta").size(), 1u);
}

TEST_F(CupomGerenciador, OEmailPorChaveVaiComoUmTextoCodificadoInteiro) {
    Configura();
    std::string resposta;
    cupom->enviarEmailDocumentoPorChave("cliente+nfce@korva.com.br", "K150", resposta, false);
    EXPECT_EQ(resposta, "Email enviado com sucesso");
    const auto emails = gerenciador.Pedidos("nfce/email");
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].Body, "EmailDestinatario%3Dcliente%2Bnfce%40korva.com.br%0D%0AChaveNota%3DK150%0D%0A");
    EXPECT_EQ(emails[0].Body.find('&'), std::string::npos);
    gerenciador.Responde("nfe/email", "OK");
    cupom->enviarEmailDocumentoPorChave("", "K151", resposta, true);
    ASSERT_EQ(gerenciador.Pedidos("nfe/email").size(), 1u);
    EXPECT_EQ(gerenciador.Pedidos("nfe/email")[0].Body, "ChaveNota%3DK151%0D%0A");
    EXPECT_EQ(resposta, "OK");
}

// ---- status and modes

TEST_F(CupomGerenciador, OStatusDaNFCeEDaNFeDaoAmbienteEModo) {
    Configura();
    struct Caso {
        const char* modo;
        bool nfe;
        int esperado;
    } casos[] = {
        {"FS", false, 1},   {"FSDA", false, 1}, {"DPEC", false, 2}, {"SCAN", false, 3}, {"Normal", false, 0},
        // The NFC-e table has no SVC-AN: the mode stays as it was.
        {"SVCAN", false, 0}, {"SVCAN", true, 4}, {"EPEC", true, 4}, {"SVCRS", true, 5}, {"Normal", true, 0},
    };
    for (const Caso& c : casos) {
        const std::string resposta = peers::GerenciadorEdocTeste::RespostaStatus("Homologação", c.modo, c.nfe);
        const TStatusNFCe lido = c.nfe ? cupom->ValidarStatusNFeParametros(resposta) : cupom->ValidarStatusNFCe(resposta);
        EXPECT_EQ(lido.Modo, c.esperado) << c.modo << (c.nfe ? " NF-e" : " NFC-e");
        EXPECT_EQ(lido.Ambiente, "Homologação");
    }
    ui::ColorLog fita(nullptr);
    gerenciador.ModoNFCe = "FS";
    const TStatusNFCe st = cupom->ConsultarStatusNFCe(&fita);
    EXPECT_EQ(st.Modo, 1);
    ASSERT_EQ(fita.Count(), 2);
    EXPECT_EQ(fita.Lines(0).Text, "   Consultando Status do Serviço...");
}

TEST_F(CupomGerenciador, OsModosDoCaixaChegamAoGerenciadorComoEleOsNomeia) {
    Configura();
    struct Caso {
        const char *codigo, *alvo;
        // The manager's refusal of the change and the error box it gives.
        const char* recusa = nullptr;
        const char* mensagem = nullptr;
    } casos[] = {
        {"9", "/ManagerAPIWeb/nfce/modo?modo=10"},
        {"5", "/ManagerAPIWeb/nfce/modo?modo=FSDA"},
        {"1", "/ManagerAPIWeb/nfce/modo?modo=1"},
        {"2", "/ManagerAPIWeb/nfce/modo?modo="},
        {"5", "/ManagerAPIWeb/nfce/modo?modo=FSDA", "EXCEPTION|EspdManNFCeModoException|Modo FSDA indisponível",
         "Problemas ao alterar Modo!\rEspdManNFCeModoException Modo FSDA indisponível"},
    };
    for (const Caso& c : casos) {
        runner.ClearRecord();
        if (c.recusa) gerenciador.Responde(std::string("nfce/modo?") + (std::strchr(c.alvo, '?') + 1), c.recusa);
        cupom->SetarModoManagerNFCe(c.codigo);
        if (c.mensagem) {
            ASSERT_EQ(runner.Messages().size(), 1u) << c.codigo;
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
            EXPECT_EQ(runner.Messages()[0].Text, c.mensagem);
        } else {
            EXPECT_TRUE(runner.Messages().empty()) << c.codigo;
        }
    }
    const auto pedidos = gerenciador.Pedidos("nfce/modo");
    ASSERT_EQ(pedidos.size(), std::size(casos));
    for (size_t i = 0; i < pedidos.size(); ++i) EXPECT_EQ(pedidos[i].Target, casos[i].alvo);
    // The refused change left the manager in the last mode it took.
    EXPECT_EQ(gerenciador.ModoNFCe, "1");
    EXPECT_TRUE(cupom->verificarManagerAtivoNFCe());
    gerenciador.Responde("nfce/modo", "EXCEPTION|EspdManNFCeStandByException|Gerenciador em espera");
    EXPECT_FALSE(cupom->verificarManagerAtivoNFCe());
}

TEST_F(CupomGerenciador, AMudancaDeModoDaNFeAvisaOSucessoOuARecusa) {
    Configura();
    cupom->AlterarModoNFeParametros("FS-DA");
    cupom->AlterarModoNFeParametros("Normal");
    cupom->AlterarModoNFeParametros("");
    const auto pedidos = gerenciador.Pedidos("nfe/modo");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/modo?Modo=FSDA");
    EXPECT_EQ(pedidos[1].Target, "/ManagerAPIWeb/nfe/modo?Modo=Normal");
    ASSERT_EQ(runner.Messages().size(), 2u);
    EXPECT_EQ(runner.Messages()[0].Text, "Modo de Emissão alterado com sucesso para Contingência FS-DA\r");
    EXPECT_EQ(runner.Messages()[1].Text, "Modo de Emissão alterado com sucesso para Normal");
    // A refusal of the manager is no success.
    runner.ClearRecord();
    gerenciador.Responde("nfe/modo", "EXCEPTION|EspdManModoException|Modo SVCAN indisponível");
    cupom->AlterarModoNFeParametros("SVCAN");
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
    EXPECT_EQ(runner.Messages()[0].Text, "Problemas ao alterar Modo!\rEspdManModoException Modo SVCAN indisponível");
}

TEST_F(CupomGerenciador, OsMotivosDeContingenciaEnchemALista) {
    Configura();
    ui::ComboBox combo(nullptr);
    combo.Items.Add("Já estava");
    cupom->CarregarMotivosContingenciaNFCe(combo);
    ASSERT_EQ(combo.Items.Count(), 3);
    EXPECT_EQ(combo.Items[1], "Sem internet");
    EXPECT_EQ(combo.Items[2], "Queda do SEFAZ");
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(CupomGerenciador, OTipoDeEmissaoDosCaixasEOSeuLogGuardamOMotivoComoFoiDigitado) {
    const std::string motivo = "Queda da internet d'água'); DELETE FROM KORVA_PDV.PDV; --";
    cupom->AtualizarTipoEmissaoPDVs("9", tcDBE, 61, motivo, rtl::EncodeDateTime(2025, 3, 5, 10, 20, 30, 0));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_PDV.PDV WHERE CODIGO_EMPRESA = 61"), "4");
    EXPECT_EQ(Valor("SELECT TIPO_EMISSAO || ' ' || TO_CHAR(CONTINGENCIA_DATA, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                    " CONTINGENCIA_MOTIVO FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = 62"),
              "9 05/03/2025 10:20:30 " + motivo);
    EXPECT_EQ(Valor("SELECT TIPO_EMISSAO FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = 63"), "1");

    cupom->InserirLogTipoEmissao(61, 9, 77, 61, motivo, "O'Neil", "OFFLINE", tcDBE);
    cupom->AtualizarTipoEmissaoPDVs("1", tcBDE, 61, "", 0);
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(CONTINGENCIA_DATA), 'sem data') FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = 61"),
              "sem data");
    cupom->InserirLogTipoEmissao(62, 1, 77, 61, "Internet de volta", "O'Neil", "", tcBDE);

    auto q = conn->Prepare(
        "SELECT ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, MOTIVO, TIPO_EMISSAO, USUARIO, ID_USUARIO,"
        " CONTINGENCIA_FORMA, DATA FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO ORDER BY ID_PDV_LOG_TIPO_EMISSAO");
    q->Execute();
    std::vector<std::vector<std::string>> linhas;
    while (q->Fetch()) {
        std::vector<std::string> l;
        for (int i = 0; i < 7; ++i) l.push_back(q->Value(i).IsNullOrEmpty() ? "<null>" : q->Value(i).AsString());
        EXPECT_FALSE(q->Value(7).IsNullOrEmpty());
        linhas.push_back(l);
    }
    ASSERT_EQ(linhas.size(), 4u);
    std::vector<std::string> ids;
    for (const auto& l : linhas) ids.push_back(l[0]);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(linhas[0][1], "61");
    EXPECT_EQ(linhas[0][2], motivo);
    EXPECT_EQ(linhas[1][1], "62");
    EXPECT_EQ(linhas[1][2], "Tipo Emissão Alterado pelo PDV:  61 Motivo: " + motivo);
    EXPECT_EQ((std::vector<std::string>{linhas[1][3], linhas[1][4], linhas[1][5], linhas[1][6]}),
              (std::vector<std::string>{"9", "O'Neil", "77", "OFFLINE"}));
    EXPECT_EQ(linhas[3][1], "62");
    EXPECT_EQ(linhas[3][2], "Internet de volta");
}

// ---- the coupon's TX2

// A sale of two items (beef with ICMS, charcoal with CST 040) paid in cash
// with change and by a credit card, for an identified consumer, in the
// approval environment, with an order category through an intermediary.
class CupomTX2 : public CupomGerenciador {
protected:
    void SetUp() override {
        CupomGerenciador::SetUp();
        for (const std::string& sql : teste::CupomVenda()) Executa(sql);
        Configura();
    }
    TNFCe Monta(TTipoEnvioNFCe tipo = teNFCE) {
        TNFCe n;
        n.id_NFCe = 6101;
        n.TipoEnvio = tipo;
        cupom->montarTX2NFCe(n, nullptr);
        return n;
    }
    static std::vector<std::string> Linhas(const TNFCe& n) {
        std::vector<std::string> l;
        for (int i = 0; i < n.NFCe.Count(); ++i) l.push_back(n.NFCe[i]);
        return l;
    }
    static bool Tem(const TNFCe& n, const std::string& linha) {
        const auto l = Linhas(n);
        return std::find(l.begin(), l.end(), linha) != l.end();
    }
    static bool TemCampo(const TNFCe& n, const std::string& campo) {
        for (const std::string& l : Linhas(n))
            if (rtl::SameText(l.substr(0, l.find('=')), campo)) return true;
        return false;
    }
    // The lines of an item's block (1-based).
    static std::vector<std::string> Item(const TNFCe& n, int item) {
        const auto l = Linhas(n);
        std::vector<std::string> r;
        int visto = 0;
        bool dentro = false;
        for (const std::string& x : l) {
            if (x == "INCLUIRITEM") dentro = ++visto == item;
            else if (x == "SALVARITEM") dentro = false;
            else if (dentro) r.push_back(x);
        }
        return r;
    }
    // The text against its golden file in tests/data/edoc/tx2 (written
    // when KORVA_GRAVA_TX2 is set, to review and keep).
    void ConfereGolden(const TNFCe& n, const std::string& arquivo) {
        const std::filesystem::path p = std::filesystem::path(KORVA_TEST_DATA) / "edoc" / "tx2" / arquivo;
        const std::string texto = n.NFCe.Text();
        if (std::getenv("KORVA_GRAVA_TX2")) std::ofstream(p, std::ios::binary) << texto;
        std::ifstream in(p, std::ios::binary);
        ASSERT_TRUE(in.good()) << p;
        const std::string esperado((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(texto, esperado);
    }
};

TEST_F(CupomTX2, AVendaNoGerenciadorViraOTextoCompletoDaNFCe) {
    const TNFCe n = Monta();
    ConfereGolden(n, "nfce_venda_gerenciador.tx2");
    // No reform fields outside the in-process screen.
    EXPECT_FALSE(TemCampo(n, "vNFTot_W60"));
    EXPECT_FALSE(TemCampo(n, "CST_UB13"));
}

TEST_F(CupomTX2, SemEmailOTextoVaiDasPartesDireto_AoSalvar) {
    Executa("UPDATE KORVA_PDV.CUPOM SET EMAIL = '  ' WHERE ID_CUPOM = 6101");
    const auto l = Linhas(Monta());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 1], "SALVAR");
    EXPECT_EQ(l[l.size() - 2], "Impressora=BALCAO");
    EXPECT_EQ(l[l.size() - 3], "SALVARPARTE=YB");
    for (const std::string& x : l) EXPECT_NE(x.rfind("EmailDestinatario=", 0), 0u) << x;
}

TEST_F(CupomTX2, OConsumidorNaoIdentificadoNaoLevaDestinatario) {
    Executa("UPDATE KORVA_PDV.CUPOM SET CPF = '00000000000' WHERE ID_CUPOM = 6101");
    const TNFCe n = Monta();
    for (const char* campo : {"CNPJ_E02", "CPF_E03", "XNOME_E04", "XLGR_E06", "NRO_E07", "XBAIRRO_E09", "CMUN_E10",
                              "XMUN_E11", "UF_E12", "CEP_E13", "CPAIS_E14", "XPAIS_E15", "FONE_E16"})
        EXPECT_FALSE(TemCampo(n, campo)) << campo;
    EXPECT_TRUE(Tem(n, "INDIEDEST_E16A=9"));
}

TEST_F(CupomTX2, OsCamposDoIcmsSeguemOCstDoItem) {
    const TNFCe n = Monta();
    const auto comIcms = Item(n, 1);
    const auto isento = Item(n, 2);
    auto campos = [](const std::vector<std::string>& linhas) {
        std::vector<std::string> r;
        for (const std::string& x : linhas) {
            const std::string c = x.substr(0, x.find('='));
            if (c.size() > 4 && c[c.size() - 4] == '_' && c[c.size() - 3] == 'N') r.push_back(x);
        }
        return r;
    };
    EXPECT_EQ(campos(comIcms), (std::vector<std::string>{"ORIG_N11=0", "CST_N12=00", "MODBC_N13=0", "VBC_N15=88.00",
                                                         "PICMS_N16=17.00", "VICMS_N17=14.96"}));
    // CST 040: the origin (9 read as 0) and the CST only.
    EXPECT_EQ(campos(isento), (std::vector<std::string>{"ORIG_N11=0", "CST_N12=40"}));
}

TEST_F(CupomTX2, AntesDaNotaDoIntermediadorNaoHaIndicadorNemParteYB) {
    struct Caso {
        const char* nome;
        const char* vigencia;  // of version "1"; null: no row
    };
    for (const Caso& c : {Caso{"sem vigência", nullptr}, Caso{"vigência antiga demais", "DATE '2020-12-31'"},
                          Caso{"vigência futura", "TRUNC(SYSDATE) + 30"}}) {
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE VERSAO = '1'");
        if (c.vigencia)
            Executa(std::string("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE,"
                                " DATA_VIGENCIA) VALUES ('2020.006', '1', '65', 'H', ") +
                    c.vigencia + ")");
        const TNFCe n = Monta();
        EXPECT_FALSE(TemCampo(n, "indIntermed_b25c")) << c.nome;
        EXPECT_FALSE(Tem(n, "INCLUIRPARTE=YB")) << c.nome;
        EXPECT_FALSE(TemCampo(n, "CNPJ_YB02")) << c.nome;
        // The payments are still there, the card without the intermediary's CNPJ.
        EXPECT_TRUE(Tem(n, "tPag_YA02=03")) << c.nome;
        EXPECT_FALSE(Tem(n, "CNPJ_YA05=99888777000166")) << c.nome;
    }
}

TEST_F(CupomTX2, UmCodigoDeCartaoNovoAntesDaNotaParaOTextoComAvisoVermelho) {
    Executa("UPDATE KORVA_PDV.FORMA_PAGAMENTO SET CODIGO_FORMA_PGTO_SEFAZ = '17' WHERE ID_FORMA_PAGAMENTO = 6101");
    Executa("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TRUNC(SYSDATE) + 1 WHERE VERSAO = '1'");
    const int antes = tela->RichProgresso->Count();
    TNFCe n;
    n.id_NFCe = 6101;
    EXPECT_THROW(cupom->montarTX2NFCe(n, nullptr), rtl::EAbort);
    ASSERT_EQ(tela->RichProgresso->Count(), antes + 1);
    const auto linha = tela->RichProgresso->Lines(antes);
    EXPECT_NE(linha.Text.find("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir"
                              " do dia " +
                              rtl::FormatDateTime("dd/mm/yyyy", rtl::Date() + 1) + " 00:00:00 para o ambiente de "
                              "Homologação."),
              std::string::npos)
        << linha.Text;
    EXPECT_EQ(linha.Color, ui::clRed);
    for (const std::string& x : Linhas(n)) {
        EXPECT_NE(x, "INCLUIRPARTE=YA");
        EXPECT_NE(x, "SALVAR");
    }
}

TEST_F(CupomTX2, ANFeDoCupomNoLeiaute310NaoLevaPagamentosEFechaComOTroco) {
    Executa("UPDATE KORVA_PDV.PARAMETROS SET VERSAO_XML = '3.10' WHERE CODIGO_EMPRESA = 61");
    Executa("UPDATE KORVA_PDV.CUPOM SET TIPO_NOTA = 'NFE', NUMERO_DOCUMENTO = 880 WHERE ID_CUPOM = 6101");
    Configura();
    const TNFCe n = Monta(TeNFE);
    const auto l = Linhas(n);
    EXPECT_FALSE(Tem(n, "INCLUIRPARTE=YA"));
    EXPECT_FALSE(Tem(n, "INCLUIRPARTE=YB"));
    EXPECT_TRUE(Tem(n, "NNF_B08=880"));
    EXPECT_TRUE(Tem(n, "SERIE_B07=2"));
    EXPECT_TRUE(Tem(n, "TPIMP_B21=1"));
    EXPECT_TRUE(Tem(n, "Assunto= Você recebeu uma NF-e!"));
    EXPECT_FALSE(TemCampo(n, "Impressora"));
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "SALVAR");
    EXPECT_EQ(l[l.size() - 1], "ValorTroco=5.00");
}

}  // namespace cupom_teste
