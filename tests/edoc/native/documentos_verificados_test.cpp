// What the in-process screen keeps and mails of the documents it sends to
// the loopback authority, checked by tools this project did not write: each
// signature with `xmlsec1 --verify` against the test CA and the document
// with `xmllint --schema` against the official XSD. The documents are the
// ones the screen stored (their XML columns), mailed (the attachments) or
// sent (what crossed the wire when nothing is kept), never copies made by
// the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "host/sandbox/smtp.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "support/conferencia_xml.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace documentos_verificados {

using teste::DocumentoGuardado;

const fs::path kEsquemas = fs::path(KORVA_SOURCE_DIR) / "platform/fiscal/esquemas";

class DocumentosVerificados : public base_nativa::BaseMDFe {
protected:
    void SetUp() override {
        const std::string falta = teste::FerramentaDeConferenciaFaltando();
        if (!falta.empty()) GTEST_SKIP() << falta << " não está instalado (scripts/setup instala xmlsec1 e libxml2-utils)";
        BaseMDFe::SetUp();
    }
    // The company's mail settings pointed at the loopback mail server.
    void EmailDaEmpresa(int empresa, const std::string& remetente) {
        servidor.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = " +
                std::to_string(servidor.Port()) + ", EMAIL_REMETENTE = '" + remetente + "', USUARIO_AUT_SMTP = '" +
                servidor.Usuario + "', SENHA_EMAIL = '" + servidor.Senha + "' WHERE CODIGO_EMPRESA = " +
                std::to_string(empresa));
    }
    // Each XML the mail server got attached, as a document of the table.
    void AnexosXml(const std::string& origem, const char* esquema, std::vector<DocumentoGuardado>& documentos) {
        teste::AnexosXml(servidor.Mensagens(), origem, esquema, documentos);
    }
    // The table and the one message's attached XML through both tools.
    void ConfereComOEmail(std::vector<DocumentoGuardado> documentos, const std::string& origem, const char* esquema) {
        ASSERT_EQ(servidor.Mensagens().size(), 1u);
        const size_t guardados = documentos.size();
        AnexosXml(origem, esquema, documentos);
        ASSERT_EQ(documentos.size(), guardados + 1) << "a mensagem não leva o XML";
        Confere(documentos);
    }
    // Every document of the table through both tools.
    void Confere(const std::vector<DocumentoGuardado>& documentos) {
        teste::ConfereDocumentos(documentos, kEsquemas, peers::SharedPki().CaCert);
    }
    peers::SmtpTeste servidor;
};

// The demo's manifests of company 41 (Paraná) and their keys.
const int kManifesto = 43755;
const std::string kChaveManifesto = "41190876676436000167580010000500001000437558";

class ManifestoVerificado : public DocumentosVerificados {
protected:
    void SetUp() override {
        DocumentosVerificados::SetUp();
        if (IsSkipped()) return;
        EmailDaEmpresa(41, "mdfe@agro.test");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (96301, 'FRIGORIFICO DESTINO')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES"
                " (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 96301, 'FA', 'fiscal@destino.test')");
        Executa("UPDATE KORVA_FIS.MDFE SET EMITENTE_ID_ENTIDADE = 96301 WHERE ID_MDFE = " + std::to_string(kManifesto));
    }
    // The screen as a user gets it on the manifests (key 16, gerenciarMDFe),
    // its component pointed at the authority and trusting the mail server.
    void PelaTelaMDFe(const std::vector<int>& ids, const Trabalho& trabalha) {
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        ApontaMDFe(*F_eDoc_Nativo);
        F_eDoc_Nativo->spdMDFe->DiretorioXmlDestinatario = (pasta / "xml").string();
        LimpaClausulaIn(16);
        for (int id : ids) InsereClausulaIn(16, rtl::Variant(id));
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
            auto& f = static_cast<TF_eDoc_Nativo&>(tela);
            f.spdMDFe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
            trabalha(f);
            tela.Close();
        });
        motor->gerenciarMDFe();
    }
    std::string Coluna(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIS.MDFE WHERE ID_MDFE = " + std::to_string(kManifesto));
    }
};

TEST_F(ManifestoVerificado, TheAuthorisedManifestAsKeptAndMailedVerifiesAndFollowsItsSchema) {
    PelaTelaMDFe({kManifesto}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(Coluna("SITUACAO_MDFE"), "A");
    ConfereComOEmail(
        {
            {"mdfeProc guardado (ARQUIVO_MDFE)", Coluna("ARQUIVO_MDFE"), "mdfe_v3_0/procMDFe_v3.00.xsd", 1},
            {"mdfeProc no disco", rtl::ReadFileBytes((pasta / "xml" / (kChaveManifesto + "-mdfe.xml")).string()),
             "mdfe_v3_0/procMDFe_v3.00.xsd", 1},
        },
        "mdfeProc do e-mail", "mdfe_v3_0/procMDFe_v3.00.xsd");
}

// Neither the cancellation nor the closing of a manifest is kept by the
// screen: each event is taken as it reached the authority.
TEST_F(ManifestoVerificado, TheCancellationAndTheClosingAsSentVerifyAndFollowTheirSchemas) {
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = '941190000012345',"
            " DATA_AUTORIZACAO = SYSDATE WHERE ID_MDFE IN (43755, 43756)");
    runner.Answer("Deseja realmente Cancelar esta(s) MDFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocNFeCancelamento", [](ui::Form& d) {
        auto& dialogo = static_cast<TF_eDocNFeCancelamento&>(d);
        ui::Application->UserType(dialogo.MemoJustificativaCancelamento, "Viagem cancelada pelo cliente");
        ui::Application->UserClick(dialogo.B_Sair);
    });
    PelaTelaMDFe({kManifesto}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnCancela); });
    ASSERT_EQ(Coluna("SITUACAO_MDFE"), "C");
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    PelaTelaMDFe({43756}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEncerra); });

    std::vector<DocumentoGuardado> documentos;
    for (const auto& e : sefaz.EventosMDFe())
        documentos.push_back({"eventoMDFe " + e.TipoEvento + ", como enviado", e.Xml,
                              "mdfe_v3_0/eventoMDFe_v3.00.xsd", 1});
    ASSERT_EQ(documentos.size(), 2u);
    Confere(documentos);
}

// ---- the NF-e of company 1 (Santa Catarina)

const int kNota = 98701, kNotaEpec = 98702, kNotaInutilizacao = 98970;
const std::string kChaveNota = "42261212345678000195550010000009011000009010";
const std::string kChaveEpec = "42261212345678000195550010000009021000009025";

class NotaVerificada : public DocumentosVerificados {
protected:
    void SetUp() override {
        DocumentosVerificados::SetUp();
        if (IsSkipped()) return;
        PreparaEmissaoNFe();
        NotaDeSaida(kNota, kChaveNota, 901);
        NotaDeSaida(kNotaEpec, kChaveEpec, 902);
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO, TIPO_DOCUMENTO,"
                " NUMERO_DOCUMENTO, SERIE, FORMA_EMISSAO) VALUES (98970, 1, 1, 'D', 1, 77, '1', 1)");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
        // The technical note in force since a month ago, for homologation.
        Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
                " VALUES ('2025.001', '1.01', '55', 'H', TRUNC(SYSDATE) - 30)");
        EmailDaEmpresa(1, "nfe@frigorifico.test");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES"
                " (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 98900, 'FA', 'fiscal@cliente.test')");
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        definePastaConfiguracaoEdoc(pasta.string());
    }
    void TearDown() override {
        definePastaConfiguracaoEdoc("");
        DocumentosVerificados::TearDown();
    }
    // The shown screen on the note, its NF-e component pointed at the authority.
    void NaTelaNFe(int nota, const Trabalho& trabalha) {
        NaTela(nota, [&](TF_eDoc_Nativo& t) {
            t.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
            t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
            t.lblAmbiente->Caption = "Homologação";
            t.spdNFe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
            trabalha(t);
        });
    }
    std::string Coluna(int nota, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(nota));
    }
    static void Modo(TF_eDoc_Nativo& t, const std::string& modo) {
        for (int i = 0; i < t.comboModo->Items.Count(); ++i)
            if (t.comboModo->Items[i] == modo) t.comboModo->ItemIndex = i;
        ASSERT_EQ(t.comboModo->Text(), modo);
    }
    // The certificate is valid from when it was made: the clock starts now.
    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
};

TEST_F(NotaVerificada, TheAuthorisedNoteItsCancellationTheVoidedRangeAndTheEpecEventVerifyAndFollowTheirSchemas) {
    std::vector<DocumentoGuardado> documentos;

    // "Envia": the nfeProc kept on the note.
    NaTelaNFe(kNota, [&](TF_eDoc_Nativo& t) { t.btnEnvia->Click(); });
    ASSERT_EQ(Coluna(kNota, "SITUACAO"), "A");
    documentos.push_back({"nfeProc guardado (ARQUIVO_NFE)", Coluna(kNota, "ARQUIVO_NFE"), "nfe_v4_0/procNFe_v4.00.xsd", 1});
    AnexosXml("nfeProc do e-mail", "nfe_v4_0/procNFe_v4.00.xsd", documentos);
    ASSERT_EQ(documentos.size(), 2u) << servidor.Mensagens().size() << " mensagens";

    // "Cancela" with the dialog: the procEventoNFe kept on the note.
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocNFeCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Erro na emissao da nota fiscal");
        ui::Application->UserClick(d.B_Sair);
    });
    NaTelaNFe(kNota, [&](TF_eDoc_Nativo& t) { ui::Application->UserClick(t.btnCancela); });
    ASSERT_EQ(Coluna(kNota, "SITUACAO"), "C");
    documentos.push_back({"procEventoNFe do cancelamento (XML_CANCELAMENTO)", Coluna(kNota, "XML_CANCELAMENTO"),
                          "nfe_evento_cancel_v1_0/procEventoCancNFe_v1.00.xsd", 1});

    // "Inutiliza" with the dialog: the authority's answer kept with the range.
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
        auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "40");
        ui::Application->UserType(d.NUMERO_FINAL, "42");
        ui::Application->UserType(d.MOTIVO, "Numeracao pulada na emissao");
        ui::Application->UserClick(d.B_Grava);
        f.Close();
    });
    NaTelaNFe(kNotaInutilizacao, [&](TF_eDoc_Nativo& t) { ui::Application->UserClick(t.btnInutiliza); });
    documentos.push_back({"retInutNFe da inutilização (INUTILIZACAO_NFE.XML)",
                          Valor("SELECT XML FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1 AND"
                                " NUMERO_INICIAL = 40"),
                          "nfe_v4_0/retInutNFe_v4.00.xsd", 0});

    // "Envia" in EPEC: nothing is kept before the complete NF-e goes, so the
    // event is taken as it crossed the wire.
    NaTelaNFe(kNotaEpec, [&](TF_eDoc_Nativo& t) {
        Modo(t, "EPEC");
        t.carregarMotivosContingencia("Falha de comunicação com a Sefaz do estado");
        t.ComboBoxMotivoContingencia->ItemIndex = 0;
        t.btnEnvia->Click();
    });
    for (const auto& e : sefaz.Eventos())
        if (e.TipoEvento == "110140")
            documentos.push_back({"envEvento do EPEC, como enviado", e.Xml, "nfe_epec_v1_0/envEPEC_v1.00.xsd", 1});

    ASSERT_EQ(documentos.size(), 5u) << ::testing::PrintToString(runner.MessageTexts());
    Confere(documentos);
}


// ---- the CT-e of company 2 (Paraná), taken by its addressee

const int kConhecimento = 68202;

class ConhecimentoVerificado : public DocumentosVerificados {
protected:
    void SetUp() override {
        DocumentosVerificados::SetUp();
        if (IsSkipped()) return;
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "PR");
        EmailDaEmpresa(2, "cte@agro.test");
        Executa("UPDATE KORVA_FIS.CTE SET TOMADOR_PAPEL = 3, VERSAO_MODAL = '4.00', REGIME_TRIBUTARIO = 3"
                " WHERE ID_CTE = " + std::to_string(kConhecimento));
    }
    // The screen as a user gets it on the CT-e (key 15, gerenciarCTe), its
    // component pointed at the authority and trusting the mail server.
    std::string PelaTelaCTe(const Trabalho& trabalha) {
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
        F_eDoc_Nativo->spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
        F_eDoc_Nativo->spdCTe->DiretorioXmlTomadorServico = (pasta / "xml").string();
        LimpaClausulaIn(15);
        InsereClausulaIn(15, rtl::Variant(kConhecimento));
        std::string log;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
            auto& f = static_cast<TF_eDoc_Nativo&>(tela);
            f.spdCTe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
            trabalha(f);
            log = f.RichProgresso->Text();
            tela.Close();
        });
        motor->gerenciarCTe();
        return log;
    }
    std::string Coluna(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIS.CTE WHERE ID_CTE = " + std::to_string(kConhecimento));
    }
};

TEST_F(ConhecimentoVerificado, TheAuthorisedCTeAsKeptAndMailedVerifiesAndFollowsItsSchema) {
    const std::string log = PelaTelaCTe([](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(Coluna("SITUACAO"), "A") << log;
    ConfereComOEmail({{"cteProc guardado (ARQUIVO_CTE)", Coluna("ARQUIVO_CTE"), "cte_v4_0/procCTe_v4.00.xsd", 1}},
                     "cteProc do e-mail", "cte_v4_0/procCTe_v4.00.xsd");
}

// The cancellation of an authorised CT-e: the authority's answer is what
// the screen keeps, the signed event is taken as it reached the authority.
TEST_F(ConhecimentoVerificado, TheCancellationAsKeptAndSentVerifiesAndFollowsItsSchemas) {
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', NUMERO_PROTOCOLO = '141260000054321', DATA_AUTORIZACAO = SYSDATE"
            " WHERE ID_CTE = " + std::to_string(kConhecimento));
    const std::string log = PelaTelaCTe([](TF_eDoc_Nativo& f) {
        f.vCancelamentoConfirmado = true;
        f.vDadosCancelamento.justificativa = "Frete cancelado pelo tomador";
        f.cancelarCTe(kConhecimento);
    });
    ASSERT_EQ(Coluna("SITUACAO"), "C") << log;
    std::vector<DocumentoGuardado> documentos = {
        {"retEventoCTe do cancelamento (XML_CANCELAMENTO)", Coluna("XML_CANCELAMENTO"),
         "cte_v4_0/retEventoCTe_v4.00.xsd", 0},
    };
    for (const auto& e : sefaz.Eventos())
        documentos.push_back({"eventoCTe " + e.TipoEvento + ", como enviado", e.Xml, "cte_v4_0/eventoCTe_v4.00.xsd", 1});
    ASSERT_EQ(documentos.size(), 2u);
    Confere(documentos);
}

}  // namespace documentos_verificados
