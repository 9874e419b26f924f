// The authority's replies as the in-process screen reads them, on the
// shown screen: the result record of a reply (readable or not), the EPEC
// mark, the faults, the log line of a result and the note's model.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/chave_acesso.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace retorno_teste {

const char* const kChave55 = "42261212345678000195550010000009011000009010";

class Retornos : public base_nativa::BaseNativa {};

TEST_F(Retornos, RepliesBecomeResultRecords) {
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        // A reply the reader cannot parse but that carries its status.
        const std::string truncada = std::string("<retConsSitNFe versao=\"4.00\"><cStat>100</cStat><xMotivo>Autorizado o uso "
                                                 "da NF-e</xMotivo><protNFe><infProt><chNFe>") +
                                     kChave55 + "</chNFe><nProt>142260000012345</nProt>";
        const TRetornoManager a = t.interpretarXmlRetorno(truncada, 9301);
        EXPECT_EQ(a.situacao, "A");
        EXPECT_EQ(a.codigoRetorno, "100");
        EXPECT_EQ(a.chaveAcesso, kChave55);
        EXPECT_EQ(a.protocolo, "142260000012345");
        EXPECT_EQ(a.numero_documento, "000000901");
        EXPECT_EQ(a.serie_documento, "001");
        EXPECT_EQ(a.modeloDocumento, "55");
        EXPECT_EQ(a.formaEmissao, "1");
        EXPECT_EQ(a.digitoChaveAcesso, "0");
        EXPECT_EQ(a.id_documento, 9301);
        EXPECT_EQ(a.descricaoRetorno, "Autorizado o uso da NF-e");
        EXPECT_FALSE(a.descricaoSituacao.empty());  // the letter's description from the server
        EXPECT_FALSE(a.EPEC);

        // No status at all: the problem message with the underlying fault.
        try {
            t.interpretarXmlRetorno("<retConsSitNFe><xMotivo>sem status", 9301);
            ADD_FAILURE() << "accepted a reply without status";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message.rfind("Atenção! O Vovaviv oZer encontrou problemas com este documento! Verifique! \r", 0),
                      0u)
                << e.Message;
        }
        // A non-numeric status is a fault too, and the out form keeps the key.
        TRetornoManager resposta;
        resposta.chaveAcesso = kChave55;
        resposta.situacao = "1x0";
        TRetornoManager parcial;
        EXPECT_THROW(t.interpretarRetornoSefaz(resposta, 9301, parcial), rtl::Exception);
        EXPECT_EQ(parcial.chaveAcesso, kChave55);
    });
}

TEST_F(Retornos, EpecOnlyForModel55) {
    struct Caso {
        std::string chave, motivo;
        bool epec;
    } casos[] = {
        // the word must stand between blanks: at the end of the text it does not count
        {kChave55, "Rejeicao: Duplicidade de EPEC", false},
        {kChave55, "Rejeicao: Duplicidade de EPEC com a mesma chave", true},
        {kChave55, "Recebido pelo Sistema de Contingencia EPEC - Registrado", true},
        {"42261212345678000195550010000009014000009010", "Autorizado o uso da NF-e", true},  // tpEmis 4
        {"42261212345678000195650010000009011000009010", "Recebido pelo Sistema de Contingencia EPEC - Registrado", false},
        {"42261212345678000195650010000009014000009010", "Autorizado", false},
    };
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        for (const Caso& c : casos) {
            TRetornoManager r;
            r.chaveAcesso = c.chave;
            r.situacao = "136";
            r.descricaoSituacao = c.motivo;
            EXPECT_EQ(t.interpretarRetornoSefaz(r, 1).EPEC, c.epec) << c.chave << " " << c.motivo;
        }
    });
}

TEST_F(Retornos, TheLogLineOfAResultFollowsItsSituation) {
    struct Caso {
        const char *situacao, *forma, *linha;
        ui::TColor cor;
    } casos[] = {
        {"A", "", "NFe: 000000901 : Autorizado", ui::clGreen},
        {"C", "", "NFe: 000000901 : Autorizado", ui::clGreen},
        {"P", "EPEC", "NFe: 000000901 : Autorizado", ui::clGreen},
        {"P", "FS-DA", "NFe: 000000901 : Autorizado", ui::clGreen},
        {"P", "NORMAL", "NFe: 000000901 : Código 204  Autorizado", ui::clRed},
        {"D", "", "NFe: 000000901 : Código 204  Autorizado", ui::clRed},
        {"G", "", "NFe: 000000901 : Código 204  Autorizado", ui::clRed},
        {"E", "", "NFe: 000000901 : Código 204  Autorizado", ui::clBlack},
        {"X", "", "NFe: 000000901 : Código 204  Autorizado", ui::clBlack},
    };
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        for (const Caso& c : casos) {
            TRetornoManager r;
            r.situacao = c.situacao;
            r.descricaoFormaEmissao = c.forma;
            r.numero_documento = "000000901";
            r.codigoRetorno = " 204 ";
            r.descricaoRetorno = "Autorizado";
            t.RichProgresso->Clear();
            t.exibirRetorno(r, "NFe");
            ASSERT_EQ(t.RichProgresso->Count(), 1) << c.situacao;
            EXPECT_EQ(t.RichProgresso->Lines(0).Text, c.linha) << c.situacao << "/" << c.forma;
            EXPECT_EQ(t.RichProgresso->Lines(0).Color, c.cor) << c.situacao << "/" << c.forma;
        }
    });
}

TEST_F(Retornos, ModelOfANoteWithoutOneIs55) {
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO) VALUES (987301, 1, 0)");
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO) VALUES (987302, '65')");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, ID_MODELO_DOCUMENTO_EFD)"
            " VALUES (987302, 1, 1, 987302)");
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        EXPECT_EQ(t.modeloDocumentoNota(987301), "55");
        EXPECT_EQ(t.modeloDocumentoNota(987399), "55");  // no note at all
        EXPECT_EQ(t.modeloDocumentoNota(987302), "65");
        EXPECT_EQ(t.tipoDocumentoNota(987301), 0);
        EXPECT_EQ(t.tipoDocumentoNota(987302), 1);
    });
}

// The server's cancellation: the dialog's justification, else the note's,
// else the default text.
TEST_F(Retornos, CancellationSendsAJustificationAlways) {
    auto justificativa = [&](int id) {
        auto st = conn->Prepare("SELECT JUSTIFICATIVA, ID_RECEPCAO_FISICA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                                " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        st->Execute();
        return st->Fetch() ? st->Value(0).AsString() + "|" + (st->Value(1).IsNull() ? "null" : st->Value(1).AsString())
                           : std::string("<nenhuma>");
    };
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO) VALUES (987401, 1, 'A')");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, JUSTIFICATIVA_CANCELAMENTO)"
            " VALUES (987402, 1, 'A', 'Pedido cancelado pelo cliente')");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO) VALUES (987403, 1, 'A')");
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        t.vDadosCancelamento = {};
        t.cancelarNFeBanco(987401, rtl::EncodeDate(2026, 12, 17));
        t.vDadosCancelamento = {};
        t.cancelarNFeBanco(987402, rtl::EncodeDate(2026, 12, 17));
        t.vDadosCancelamento = {};
        t.vDadosCancelamento.justificativa = "Valores digitados errados na nota";
        t.vDadosCancelamento.idRecepcaoFisica = 55;
        t.cancelarNFeBanco(987403, rtl::EncodeDate(2026, 12, 17));
    });
    EXPECT_EQ(justificativa(987401), "Erro na Digitação da Nota Fiscal|null");
    EXPECT_EQ(justificativa(987402), "Pedido cancelado pelo cliente|null");
    EXPECT_EQ(justificativa(987403), "Valores digitados errados na nota|55");
}

// A note numbered by the server just before its send: the tab's list and
// the selection show the new number, series and key.
TEST_F(Retornos, ANoteNumberedByTheServerShowsItsNumberInTheListAndTheSelection) {
    // The key of number 401, series 2, with the note's issue month and the server's new code.
    const std::string chave = teste::ChaveComDigito(
        "42" + Valor("SELECT TO_CHAR(DATA_EMISSAO, 'YYMM') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301") +
        "11222333000181" "55" "002" "000000401" "1" "10000401");
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        db::Query* selecao = t.selecionarNFe();
        ASSERT_EQ(selecao->RecordCount(), 1);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 401, SERIE = '2', SENHA_CHAVE_ACESSO = 10000401,"
                " CHAVE_ACESSO = '" + chave + "' WHERE ID_NOTA_FISCAL = 9301");
        t.atualizarNumeroDocumento(*selecao);
        for (db::Dataset* d : {static_cast<db::Dataset*>(selecao), static_cast<db::Dataset*>(t.Q_NFe)}) {
            EXPECT_EQ(Numero(d->FieldByName("NUMERO_DOCUMENTO")), 401) << d->Name;
            EXPECT_EQ(Texto(d->FieldByName("SERIE")), "2") << d->Name;
            EXPECT_EQ(Texto(d->FieldByName("CHAVE_ACESSO")), chave) << d->Name;
        }
    });
}

// The situation of a note asked at the authority (a loopback peer playing
// the consultation service) comes back as the note's result record.
TEST_F(Retornos, TheAuthoritysAnswerToAConsultationIsTheNotesResult) {
    namespace fs = std::filesystem;
    std::string modelo = (fs::temp_directory_path() / "korva-consulta-XXXXXX").string();
    const fs::path pasta = mkdtemp(modelo.data());
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
    sefaz.Start();
    sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
    sefaz.Documentos.push_back({kChave55, "NFE"});
    const std::string desconhecida = "42261212345678000195550010000009021000009025";
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        t.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
        t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        const TRetornoManager a = t.consultarNFe(kChave55, 9301);
        EXPECT_EQ(a.situacao, "A");
        EXPECT_EQ(a.codigoRetorno, "100");
        EXPECT_EQ(a.protocolo, "142260000012345");
        EXPECT_EQ(a.chaveAcesso, kChave55);
        EXPECT_EQ(a.numero_documento, "000000901");
        EXPECT_EQ(a.id_documento, 9301);
        // What went out: the query of that key, valid against its schema.
        const peers::RecordedRequest pedido = sefaz.peer.LastRequest();
        EXPECT_EQ(pedido.Path, "/NFeConsultaProtocolo4");
        EXPECT_NE(pedido.Body.find(std::string("<chNFe>") + kChave55 + "</chNFe>"), std::string::npos);
        EXPECT_NE(pedido.Body.find("<xServ>CONSULTAR</xServ>"), std::string::npos);

        // A key the authority does not know: its code and motive.
        const TRetornoManager d = t.consultarNFe(desconhecida, 9302);
        EXPECT_EQ(d.codigoRetorno, "217");
        EXPECT_EQ(d.descricaoRetorno, "Rejeição: NF-e não consta na base de dados da SEFAZ");
        EXPECT_TRUE(d.protocolo.empty());

        // An answer without status: the problem message.
        sefaz.RespostaBruta =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/"
            "soap-envelope\"><soap12:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
            "NFeConsultaProtocolo4\"><retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
            "<tpAmb>2</tpAmb><xMotivo>Servico em manutencao</xMotivo></retConsSitNFe></nfeResultMsg></soap12:Body>"
            "</soap12:Envelope>";
        try {
            t.consultarNFe(kChave55, 9301);
            ADD_FAILURE() << "accepted an answer without status";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message.rfind("Atenção! O Vovaviv oZer encontrou problemas com este documento! Verifique! \r", 0),
                      0u)
                << e.Message;
        }
    });
    std::error_code ec;
    fs::remove_all(pasta, ec);
}

}  // namespace retorno_teste
