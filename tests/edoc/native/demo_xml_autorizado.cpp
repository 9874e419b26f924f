// The authorised NF-e of the demo's in-process company as the host's demo
// tax authority leaves it in the store: built from the row, signed with the
// demo PKI's certificate, schema-valid and wrapped with the row's protocol,
// under the key the row and its invoice carry; "Exporta XML" of the
// in-process screen writing it for the clerk; and "Preview" on the demo's
// imported invoices.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edoc/native/U_eDoc_Nativo.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/smtp.h"
#include "platform/db/database.h"
#include "platform/fiscal/autorizacao.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/report/test_support.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "support/chave_acesso.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

namespace nativo_demo {

namespace fs = std::filesystem;

class NotaAutorizadaDemo : public base_nativa::DemoNativa {
protected:
    // The register's "e&Doc" on the note: the screen shown, "Exporta XML"
    // clicked, the question answered Yes and the folder picked; then closed.
    void Exporta(int id, const fs::path& destino) {
        runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
        runner.AnswerFile("Selecione a pasta", {destino.string()});
        base_nativa::NaTelaDaNota(runner, id, [&](korva::TF_eDoc_Nativo& tela) {
            ui::Application->UserClick(tela.btnExporta);
            log = tela.RichProgresso->Text();
        });
    }
    // "Envia" on the note's screen, as the clerk clicks it; its log kept.
    void Envia(int id) {
        base_nativa::NaTelaDaNota(runner, id, [&](korva::TF_eDoc_Nativo& tela) {
            ui::Application->UserClick(tela.btnEnvia);
            log = tela.RichProgresso->Text();
        });
    }
    std::string log;
};

TEST_F(NotaAutorizadaDemo, AutorizadaAssinadaPelaPkiDaDemoEValidaNoEsquema) {
    const std::string texto = Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    ASSERT_FALSE(texto.empty());
    const xml::Document doc = xml::Document::Parse(texto);
    ASSERT_EQ(doc.Root().Name(), "nfeProc");

    fiscal::TspdNFe nfe(nullptr);
    nfe.DiretorioEsquemas = sandbox::PastaEsquemasDoProjeto();
    EXPECT_NO_THROW(fiscal::ValidaEsquema(nfe, doc, "procNFe_v4.00.xsd"));

    xml::VerifyOptions confianca;
    confianca.TrustedCertificatesPem = peers::ReadFileText(autoridade->Pki().CaCert);
    const xml::VerifyResult assinatura = xml::VerifySignatures(doc, confianca);
    EXPECT_TRUE(assinatura.Valid) << assinatura.Error;
    // Under a CA nobody trusts the same signature is refused.
    xml::VerifyOptions estranha;
    estranha.TrustedCertificatesPem = peers::ReadFileText(autoridade->Pki().RogueCaCert);
    EXPECT_FALSE(xml::VerifySignatures(doc, estranha).Valid);

    const fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(doc, "NFe");
    EXPECT_TRUE(a.Autorizada()) << a.Motivo();
    EXPECT_EQ(a.nProt, "141260000223456");
    EXPECT_EQ(a.cStat, "100");

    // The key is the row's and its invoice's, with a sound check digit, and
    // says who issued it, when, and which note it is.
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    EXPECT_EQ(a.Chave, chave);
    EXPECT_EQ(a.ChaveProtocolo, chave);
    EXPECT_EQ(Valor("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 47303"),
              chave);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(chave, teste::ChaveComDigito(chave.substr(0, 43)));
    EXPECT_EQ(chave.substr(0, 2), "42");
    EXPECT_EQ(chave.substr(2, 4),
              Valor("SELECT TO_CHAR(DATA_EMISSAO, 'YYMM') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"));
    EXPECT_EQ(chave.substr(6, 14), "11222333000181");
    EXPECT_EQ(chave.substr(20, 2), "55");
    EXPECT_EQ(chave.substr(22, 12), "001000000303");

    const xml::Node inf = doc.Root().Child("NFe").Child("infNFe");
    EXPECT_EQ(inf.Child("ide").Child("tpAmb").Text(), "2");
    EXPECT_EQ(inf.Child("ide").Child("tpNF").Text(), "0");
    EXPECT_EQ(inf.Child("total").Child("ICMSTot").Child("vNF").Text(), "8740.15");
    EXPECT_EQ(inf.Child("dest").Child("CNPJ").Text(), "33111222000180");

    // Only the in-process company's authorised notes get one (303 and the
    // two notes of load 8124), and 306, whose answer was lost, the note as
    // it was sent: the others and the manager company's stay as they were.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(DECODE(CODIGO_EMPRESA, 1, 1, 0)) FROM KORVA_NFE.NOTA_FISCAL"
                           " WHERE ARQUIVO_NFE IS NOT NULL"),
              "4/4");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ARQUIVO_NFE IS NOT NULL"
                           " AND ID_NOTA_FISCAL IN (9303, 81241, 81242)"),
              "3");
}

// The demo's store is kept between runs, its PKI made anew: the next start
// signs the note again with its own certificate, and a note whose XML came
// from elsewhere keeps it.
TEST_F(NotaAutorizadaDemo, ONovoInicioDaAutoridadeAssinaDeNovoEPreservaUmXmlDeOutraOrigem) {
    loja->Prepare("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', PROTOCOLO_AUTORIZACAO = '141260000229999',"
                  " ARQUIVO_NFE = '<nfeProc>de outra origem</nfeProc>' WHERE ID_NOTA_FISCAL = 9301")
        ->Execute();
    autoridade.reset();
    autoridade = std::make_unique<sandbox::AutoridadeDemo>(*loja, pasta / "segunda", pasta);
    autoridade->Start();
    const xml::Document doc = xml::Document::Parse(
        Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"));
    xml::VerifyOptions confianca;
    confianca.TrustedCertificatesPem = peers::ReadFileText(autoridade->Pki().CaCert);
    const xml::VerifyResult assinatura = xml::VerifySignatures(doc, confianca);
    EXPECT_TRUE(assinatura.Valid) << assinatura.Error;
    EXPECT_EQ(Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"),
              "<nfeProc>de outra origem</nfeProc>");
}

TEST_F(NotaAutorizadaDemo, ExportaXmlDaTelaGravaONotaAutorizadaSobSuaChave) {
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);
    Exporta(9303, destino);
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    const fs::path arquivo = destino / (chave + ".xml");
    ASSERT_TRUE(fs::exists(arquivo)) << log;
    EXPECT_NE(log.find("Xml gerado com Sucesso no caminho: " + destino.string()), std::string::npos) << log;
    const xml::Document exportado = xml::Document::Parse(rtl::ReadFileBytes(arquivo.string()));
    const xml::Document guardado = xml::Document::Parse(
        Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"));
    EXPECT_EQ(exportado.ToString(), guardado.ToString());
    xml::VerifyOptions confianca;
    confianca.TrustedCertificatesPem = peers::ReadFileText(autoridade->Pki().CaCert);
    EXPECT_TRUE(xml::VerifySignatures(exportado, confianca).Valid);
}

// "Exporta XML" on the imported 1234 saves the supplier's own NF-e of the
// note, as its supplier signed it.
TEST_F(NotaAutorizadaDemo, ExportaXmlDaNotaImportadaGravaANFeDoFornecedor) {
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);
    const std::string id = Valor("SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 45001");
    ASSERT_FALSE(id.empty());
    const std::string chave = Valor("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 45001");
    const fs::path arquivo = destino / (chave + ".xml");
    // An imported note's document is saved under the name the clerk picks.
    runner.AnswerFile("", {arquivo.string()});
    base_nativa::NaTelaDaNota(runner, std::stoi(id), [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.btnExporta);
        log = tela.RichProgresso->Text();
    });
    ASSERT_TRUE(fs::exists(arquivo)) << log;
    const xml::Document exportado = xml::Document::Parse(rtl::ReadFileBytes(arquivo.string()));
    const xml::Namespaces ns = {{"n", xml::kNFeNamespace}};
    EXPECT_EQ(exportado.Value("string(//n:infNFe/@Id)", ns), "NFe" + chave);
    EXPECT_EQ(exportado.Value("string(//n:emit/n:CNPJ)", ns), "45987321000106");
    EXPECT_EQ(exportado.Value("string(//n:ide/n:nNF)", ns), "1234");
    EXPECT_EQ(exportado.Value("string(//n:total/n:ICMSTot/n:vNF)", ns), "15480.50");
    const xml::VerifyResult assinatura = xml::VerifySignatures(exportado);
    EXPECT_TRUE(assinatura.Valid) << assinatura.Error;
}

TEST_F(NotaAutorizadaDemo, ExportaXmlRecusaUmaNotaEmDigitacaoSemGravarNada) {
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);
    Exporta(9301, destino);
    EXPECT_TRUE(fs::is_empty(destino));
    bool avisou = false;
    for (const auto& m : runner.Messages())
        avisou |= m.Text == "A(s) nota(s) 301 selecionada(s) não podem ser exportadas! Somente é permitido exportar "
                            "XML de notas fiscais Autorizadas ou Canceladas! ";
    EXPECT_TRUE(avisou);
    EXPECT_EQ(log.find("Operation aborted"), std::string::npos) << log;
}

// A new user's first send in the demo: "Envia" on the note in typing makes
// it authorised by the demo's authority, with protocol, date, receipt and
// the authority's nfeProc; the register's screen shows it when reopened.
TEST_F(NotaAutorizadaDemo, EnviaAutorizaANotaEmDigitacaoNaAutoridadeDaDemo) {
    // The receipt's waits on a clock of the test's own, from now (the demo
    // PKI's certificates are valid from when they were made).
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    Envia(9301);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"), "A") << log;
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"),
              autoridade->Sefaz().ProtocoloDe(chave));
    // In normal emission: the normal key, neither an entry moment nor a reason of contingency.
    ASSERT_FALSE(autoridade->Sefaz().Lotes().empty());
    const std::string enviado = autoridade->Sefaz().Lotes().back().Xml;
    EXPECT_EQ(chave.substr(34, 1), "1");
    EXPECT_EQ(teste::IdDe(enviado, "infNFe"), "NFe" + chave);
    EXPECT_EQ(teste::ChaveDoConteudo(enviado), chave);
    EXPECT_EQ(enviado.find("<dhCont>"), std::string::npos);
    EXPECT_EQ(enviado.find("<xJust>"), std::string::npos);
    EXPECT_FALSE(Valor("SELECT DATA_AUTORIZACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301").empty());
    EXPECT_FALSE(Valor("SELECT NUMERO_RECIBO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301").empty());
    const xml::Document proc =
        xml::Document::Parse(Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"));
    const fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(proc, "NFe");
    EXPECT_TRUE(a.Autorizada()) << a.Motivo();
    EXPECT_EQ(a.Chave, chave);

    // Opened again from the register, as a new screen.
    std::string situacao;
    base_nativa::NaTelaDaNota(runner, 9301, [&](korva::TF_eDoc_Nativo& tela) {
        situacao = tela.Q_NFe->Active() && !tela.Q_NFe->IsEmpty() ? korva::Texto(tela.Q_NFe->FieldByName("SITUACAO_NOTA"))
                                                                   : "(vazio) " + tela.RichProgresso->Text();
    });
    EXPECT_EQ(situacao, Valor("SELECT SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO('A'), 1, 100) FROM DUAL"));
    EXPECT_FALSE(situacao.empty());
}

// The demo's 307, typed with the number of the authorised 303: "Envia" is
// refused 539 in red, naming 303's key, and 307 keeps no protocol.
TEST_F(NotaAutorizadaDemo, EnviaDeUmaNotaComONumeroDeOutraAutorizadaERecusada539) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    const std::string chave303 = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    Envia(9307);
    EXPECT_NE(log.find("539"), std::string::npos) << log;
    EXPECT_NE(log.find(chave303), std::string::npos) << log;
    EXPECT_NE(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9307"), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9307"), "");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"), "A");
}

// The demo's note of the reform era: "Envia" on the typed 305 has it
// authorised, and the document the authority received passes its schema
// with the feedlot as its delivery place and the IBS and CBS of its item
// and totals.
TEST_F(NotaAutorizadaDemo, EnviaAutorizaANotaDaReformaComLocalDeEntrega) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    Envia(8460);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8460"), "A") << log;
    const auto lotes = autoridade->Sefaz().Lotes();
    ASSERT_EQ(lotes.size(), 1u) << log;
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema.at(0);
    EXPECT_TRUE(lotes[0].AssinaturaValida) << lotes[0].ErroAssinatura;
    const xml::Document enviado = xml::Document::Parse(lotes[0].Xml);
    const xml::Node inf = enviado.Root().Child("NFe").Child("infNFe");
    const xml::Node entrega = inf.Child("entrega");
    ASSERT_TRUE(entrega) << lotes[0].Xml;
    EXPECT_EQ(entrega.ChildText("CNPJ"), "11222333000343");
    EXPECT_EQ(entrega.ChildText("xNome"), "KORVA DEMONSTRACAO LTDA - CONFINAMENTO");
    EXPECT_EQ(entrega.ChildText("cMun"), "4206652");
    EXPECT_EQ(entrega.ChildText("xMun"), "GUATAMBU");
    EXPECT_EQ(entrega.ChildText("CEP"), "89817000");
    const xml::Node item = inf.Child("det").Child("imposto").Child("IBSCBS");
    ASSERT_TRUE(item) << lotes[0].Xml;
    EXPECT_EQ(item.ChildText("CST"), "000");
    EXPECT_EQ(item.ChildText("cClassTrib"), "000001");
    EXPECT_EQ(item.Child("gIBSCBS").Child("gCBS").ChildText("vCBS"), "27.00");
    const xml::Node totais = inf.Child("total").Child("IBSCBSTot");
    ASSERT_TRUE(totais) << lotes[0].Xml;
    EXPECT_EQ(totais.ChildText("vBCIBSCBS"), "3000.00");
    EXPECT_EQ(totais.Child("gIBS").ChildText("vIBS"), "3.00");
    EXPECT_EQ(totais.Child("gCBS").ChildText("vCBS"), "27.00");
    EXPECT_EQ(inf.Child("total").ChildText("vNFTot"), "3030.00");
}

// Then the clerk opens the authorised 305 again and clicks "Preview": the
// DANFE shows the feedlot as the place of delivery and the IBS, the CBS and
// the note's total with them as the authorised note carries them (which
// box holds which value the layout tests check on the page), and its bar
// code gives the key to a reader at 150 dpi, as the page comes, with no
// margin added.
TEST_F(NotaAutorizadaDemo, PreviewDaNotaDaReformaMostraIbsCbsOLocalDeEntregaEUmCodigoDeBarrasLegivel) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    Envia(8460);
    ASSERT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8460"), "A") << log;
    std::vector<std::string> abertos;
    const korva::ExecutorArquivo anterior = korva::DefineExecutorArquivo(
        [&](const std::string&, const std::string& arquivo) { abertos.push_back(arquivo); });
    base_nativa::NaTelaDaNota(runner, 8460, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.btnPreview);
        log = tela.RichProgresso->Text();
    });
    korva::DefineExecutorArquivo(anterior);
    ASSERT_EQ(abertos.size(), 1u) << log;
    const std::string pdf = abertos[0];
    if (!report_test::HaveTool("pdftotext") || !report_test::HaveTool("zbarimg"))
        GTEST_SKIP() << "pdftotext or zbarimg not installed";
    // Word by word, as the page reads, whatever the columns' spacing.
    std::string texto;
    for (char c : report_test::Shell("pdftotext " + report_test::Quote(pdf) + " -"))
        if (!std::isspace(static_cast<unsigned char>(c)) || (!texto.empty() && texto.back() != ' '))
            texto += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    // What the authorised note carries, as the page writes it.
    const xml::Document proc =
        xml::Document::Parse(Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8460"));
    const xml::Node inf = proc.Root().Child("NFe").Child("infNFe"), entrega = inf.Child("entrega");
    const xml::Node total = inf.Child("total"), reforma = total.Child("IBSCBSTot");
    ASSERT_TRUE(entrega && reforma);
    const auto reais = [](const std::string& decimal) {  // "3030.00" -> "3.030,00"
        const size_t ponto = decimal.find('.');
        std::string inteiro = decimal.substr(0, ponto), r;
        for (size_t i = 0; i < inteiro.size(); ++i) {
            if (i > 0 && (inteiro.size() - i) % 3 == 0) r += '.';
            r += inteiro[i];
        }
        return r + "," + (ponto == std::string::npos ? "00" : (decimal.substr(ponto + 1) + "00").substr(0, 2));
    };
    const std::string cep = entrega.ChildText("CEP");
    const std::string esperados[] = {
        "LOCAL DE ENTREGA",
        entrega.ChildText("xNome"),
        entrega.ChildText("xLgr") + ", " + entrega.ChildText("nro"),
        entrega.ChildText("xBairro"),
        cep.substr(0, 5) + "-" + cep.substr(5),
        entrega.ChildText("xMun"),
        "BASE DE CÁLC. IBS/CBS",
        reais(reforma.ChildText("vBCIBSCBS")),
        "VALOR DO IBS",
        reais(reforma.Child("gIBS").ChildText("vIBS")),
        "VALOR DA CBS",
        reais(reforma.Child("gCBS").ChildText("vCBS")),
        "VALOR TOTAL DA NF-E",
        reais(total.ChildText("vNFTot")),
    };
    for (const std::string& esperado : esperados)
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8460");
    EXPECT_EQ(report_test::ZbarPdfPages(pdf, 150, "code128"), std::vector<std::string>{chave + "\n"});
}

// As a new user would: "Envia" on the typed note 301 leaves, once it is
// authorised, one message per invoicing address of its recipient at the
// demo's mail server, each kept as a .eml file carrying its DANFE and XML.
TEST_F(NotaAutorizadaDemo, EnviaDeixaUmEmailPorEnderecoDeFaturamentoComDanfeEXml) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    Envia(9301);
    ASSERT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"), "A") << log;
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301");
    const auto mensagens = autoridade->Correio().Mensagens();
    ASSERT_EQ(mensagens.size(), 2u) << log;
    std::vector<std::string> para;
    for (const auto& m : mensagens) {
        para.push_back(m.Para.at(0));
        ASSERT_TRUE(fs::exists(m.ArquivoEml));
        EXPECT_EQ(m.ArquivoEml.parent_path(), autoridade->PastaEmails());
        const peers::MensagemMime mime = peers::ReadMime(rtl::ReadFileBytes(m.ArquivoEml.string()));
        EXPECT_EQ(mime.Assunto(), "NOTA FISCAL ELETRÔNICA : 301");
        ASSERT_EQ(mime.Partes.size(), 3u);
        EXPECT_EQ(mime.Partes[1].NomeArquivo, chave + ".pdf");
        EXPECT_EQ(mime.Partes[1].Conteudo.rfind("%PDF", 0), 0u);
        EXPECT_EQ(mime.Partes[2].NomeArquivo, chave + ".xml");
        EXPECT_NE(mime.Partes[2].Conteudo.find("<nfeProc"), std::string::npos);
    }
    EXPECT_EQ(para, (std::vector<std::string>{"faturamento@santaclara.ind.br", "recebimento.fiscal@santaclara.ind.br"}));
}

// The demo's cancellation path: "Cancela" on the authorised 303 with a
// justification makes it cancelled by the demo's authority, with the
// event's protocol and the signed event kept on the note; the event is
// company 1's, signed with its certificate.
TEST_F(NotaAutorizadaDemo, CancelaANotaAutorizadaNaAutoridadeDaDemo) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    log = base_nativa::CancelaNaTelaDaNota(runner, 9303, "Nota emitida em duplicidade");
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"), "C") << log;
    EXPECT_EQ(Valor("SELECT PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"),
              autoridade->Sefaz().ProtocoloCancelamento(chave));
    EXPECT_NE(Valor("SELECT XML_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303")
                  .find("Nota emitida em duplicidade"),
              std::string::npos);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 9303"), "1");
    // The register's invoice 303 is cancelled with its NF-e, no longer open.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 47303"), "C");
    const auto eventos = autoridade->Sefaz().Eventos();
    ASSERT_EQ(eventos.size(), 1u) << log;
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_EQ(eventos[0].CNPJ, "11222333000181");
    EXPECT_EQ(eventos[0].CNPJCertificado, "11222333000181");
}

// As a new user would, from the register: "e&Doc" on each imported invoice
// of the demo and "Preview". The closed NF-e 2980 opens one merged
// "Danfe<ddmmyyyyhhmmss>.pdf" of the supplier's DANFE from its kept XML;
// the open NF-e 1234 makes nothing until it is closed; the CT-e 4567, kept
// without an XML, gets the warning.
TEST_F(NotaAutorizadaDemo, PreviewDeUmaNotaImportadaFechadaAbreODanfeDoFornecedor) {
    std::vector<std::string> abertos;
    const korva::ExecutorArquivo anterior = korva::DefineExecutorArquivo(
        [&](const std::string& verbo, const std::string& arquivo) { abertos.push_back(verbo + " " + arquivo); });
    struct Caso {
        int notaEntrada;
        bool danfe;
        std::vector<std::string> mensagens;
    } casos[] = {
        {45008, true, {}},
        {45001, false, {}},
        {45002, false, {"Nenhum Documento Selecionado para ser Impresso!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.notaEntrada);
        abertos.clear();
        runner.ClearRecord();
        const std::string id = Valor("SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                       std::to_string(c.notaEntrada));
        ASSERT_FALSE(id.empty());
        base_nativa::NaTelaDaNota(runner, std::stoi(id), [&](korva::TF_eDoc_Nativo& tela) {
            ui::Application->UserClick(tela.btnPreview);
            log = tela.RichProgresso->Text();
        });
        EXPECT_EQ(runner.MessageTexts(), c.mensagens) << log;
        if (!c.danfe) {
            EXPECT_TRUE(abertos.empty()) << log;
            continue;
        }
        ASSERT_EQ(abertos.size(), 1u) << log;
        const std::string pdf = abertos[0].substr(abertos[0].find(' ') + 1);
        EXPECT_EQ(abertos[0].substr(0, 5), "open ");
        EXPECT_TRUE(std::regex_match(fs::path(pdf).filename().string(), std::regex("Danfe[0-9]{14}\\.pdf")));
        EXPECT_NE(log.find("Realizando download da NF-e 2980 ..."), std::string::npos) << log;
        if (report_test::HaveTool("pdftotext")) {
            const std::string texto = report_test::Shell("pdftotext -layout " + report_test::Quote(pdf) + " -");
            EXPECT_NE(texto.find("METALURGICA SANTA CLARA S.A."), std::string::npos) << texto;
            // The note's own items: 120 bags of fertiliser and 8 tonnes of limestone.
            EXPECT_NE(texto.find("ADUBO NPK 10-20-20"), std::string::npos) << texto;
            EXPECT_NE(texto.find("CALCARIO DOLOMITICO"), std::string::npos) << texto;
        }
    }
    korva::DefineExecutorArquivo(anterior);
}

}  // namespace nativo_demo

namespace nativo_demo {

// As a new user would: the demo authority's service of Santa Catarina
// stopped by a line in its switch file; "Atualiza" shows it, the clerk
// turns the screen to SVC-AN with a reason, and "Envia" has the typed
// note 301 authorised at the contingency authoriser.
TEST_F(NotaAutorizadaDemo, ComASefazParalisadaANotaEAutorizadaEmContingenciaNoSvcAn) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    {
        std::ofstream chave(autoridade->ArquivoServico());
        chave << "SC 108\n";
    }
    std::string sefaz, scan;
    base_nativa::NaTelaDaNota(runner, 9301, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.btnAtualizaStatus);
        sefaz = tela.lblSefaz->Caption();
        scan = tela.lblScan->Caption();
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado", ui::mrOk);
        int svc = -1;
        for (int i = 0; i < tela.comboModo->Items.Count(); ++i)
            if (tela.comboModo->Items[i] == "SVC-AN") svc = i;
        ASSERT_GE(svc, 0);
        ui::Application->UserAct(tela.comboModo, [&] { tela.comboModo->Select(svc); });
        if (tela.ComboBoxMotivoContingencia->Items.Count() == 0)
            tela.carregarMotivosContingencia("Sefaz do estado paralisada");
        tela.ComboBoxMotivoContingencia->ItemIndex = 0;
        ui::Application->UserClick(tela.btnEnvia);
        log = tela.RichProgresso->Text();
    });
    EXPECT_EQ(sefaz, "Serviço Paralisado Momentaneamente (curto prazo)");
    EXPECT_EQ(scan, "Serviço em operação");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"), "A") << log;
    EXPECT_EQ(Valor("SELECT FORMA_EMISSAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"), "6");
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301");
    // The key of the note's own fields in SVC-AN: form 6 at position 35,
    // its code kept and its own check digit; the document's Id and cDV are that key's.
    const std::string aamm =
        Valor("SELECT TO_CHAR(DATA_EMISSAO, 'YYMM') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301");
    const std::string chave43 = "42" + aamm + "11222333000181" "55" "001" "000000301" "6" "10000301";
    EXPECT_EQ(chave, teste::ChaveComDigito(chave43));
    EXPECT_EQ(Valor("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 9301"), chave);
    ASSERT_FALSE(autoridade->Sefaz().Lotes().empty());
    const std::string enviado = autoridade->Sefaz().Lotes().back().Xml;
    EXPECT_EQ(teste::IdDe(enviado, "infNFe"), "NFe" + chave);
    EXPECT_EQ(teste::Elemento(enviado, "tpEmis"), "6");
    EXPECT_EQ(teste::Elemento(enviado, "cDV"), chave.substr(43));
    EXPECT_EQ(teste::ChaveDoConteudo(enviado), chave);
    // The moment the clerk entered the contingency, written as the issue
    // moment is (the issuer's zone), and the reason the clerk gave.
    const std::string dhCont = teste::Elemento(enviado, "dhCont");
    EXPECT_EQ(dhCont, Valor("SELECT DH_CONTINGENCIA FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 9301"));
    EXPECT_EQ(dhCont.substr(19), teste::Elemento(enviado, "dhEmi").substr(19))
        << enviado;
    EXPECT_EQ(teste::Elemento(enviado, "xJust"),
              Valor("SELECT JUSTIFICATIVA_CONTINGENCIA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"));
    EXPECT_FALSE(teste::Elemento(enviado, "xJust").empty());
    const auto notas = autoridade->Sefaz().NotasRegistradas();
    ASSERT_FALSE(notas.empty());
    EXPECT_EQ(notas.back().Chave, chave);
    EXPECT_EQ(notas.back().Autorizador, "SVCAN");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"),
              notas.back().Protocolo);
    // The log gives the authoriser's answer as it came; which authoriser
    // gave it is the mode the screen was in.
    EXPECT_NE(log.find("NFe: 000000301 : Autorizado o uso da NF-e"), std::string::npos) << log;
    const auto pedidos = autoridade->Sefaz().Pedidos();
    EXPECT_TRUE(std::any_of(pedidos.begin(), pedidos.end(), [](const peers::RecordedRequest& r) {
        return r.Path == "/svc/SVCAN/NFeAutorizacao4";
    }));
}

}  // namespace nativo_demo

namespace nativo_demo {

// At its start the demo's authority holds what the demo data says it
// authorised, cancelled, or authorised without its answer coming back: a
// query of 303 answers it authorised under its own protocol, at its own
// moment and with its own digest; one of 304 answers it cancelled with its
// cancellation's protocol; 306 (in processing, its receipt, no protocol)
// sent again is answered 204 with the protocol the authority holds, which
// its query gives too, while the store still has none.
TEST_F(NotaAutorizadaDemo, AAutoridadeConheceAsNotasAutorizadasCanceladasEPerdidasDosDadosDaDemo) {
    fiscal::TspdNFe nfe(nullptr);
    nfe.LoadConfig((pasta / "nfeConfig.ini").string());
    nfe.CaminhoCertificado = autoridade->CertificadoDe("11222333000181").string();
    nfe.SenhaCertificado = autoridade->Pki().P12Password;
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}, {"ds", "http://www.w3.org/2000/09/xmldsig#"}};
    auto coluna = [&](int id, const std::string& c) {
        return Valor("SELECT " + c + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    };

    const xml::Document autorizada = xml::Document::Parse(fiscal::ConsultarNF(nfe, coluna(9303, "CHAVE_ACESSO")));
    EXPECT_EQ(autorizada.Value("//nfe:retConsSitNFe/nfe:cStat", ns), "100");
    EXPECT_EQ(autorizada.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", ns), "141260000223456");
    auto quando = loja->Prepare("SELECT DATA_AUTORIZACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    quando->Execute();
    ASSERT_TRUE(quando->Fetch());
    EXPECT_EQ(autorizada.Value("//nfe:protNFe/nfe:infProt/nfe:dhRecbto", ns),
              peers::MomentoAutoridade(quando->Value(0).AsDateTime()));
    const xml::Document guardada = xml::Document::Parse(coluna(9303, "ARQUIVO_NFE"));
    EXPECT_EQ(autorizada.Value("//nfe:protNFe/nfe:infProt/nfe:digVal", ns),
              guardada.Value("//ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue", ns));

    const xml::Document cancelada = xml::Document::Parse(fiscal::ConsultarNF(nfe, coluna(9304, "CHAVE_ACESSO")));
    EXPECT_EQ(cancelada.Value("//nfe:retConsSitNFe/nfe:cStat", ns), "101");
    EXPECT_EQ(cancelada.Value("//nfe:procEventoNFe//nfe:nProt", ns), "141260000224001");
    EXPECT_EQ(cancelada.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", ns), "141260000223470");

    ASSERT_EQ(coluna(9306, "SITUACAO"), "P");
    ASSERT_EQ(coluna(9306, "PROTOCOLO_AUTORIZACAO"), "");
    const std::string chave = coluna(9306, "CHAVE_ACESSO");
    const xml::Document perdida = xml::Document::Parse(fiscal::ConsultarNF(nfe, chave));
    EXPECT_EQ(perdida.Value("//nfe:retConsSitNFe/nfe:cStat", ns), "100");
    const std::string protocolo = perdida.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", ns);
    EXPECT_EQ(protocolo.size(), 15u);
    const std::string lote = std::string("<enviNFe versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                             "\"><idLote>1</idLote><indSinc>1</indSinc>" + coluna(9306, "ARQUIVO_NFE") + "</enviNFe>";
    const xml::Document reenvio = xml::Document::Parse(fiscal::EnviarNFSincrono(nfe, "1", lote, false));
    EXPECT_EQ(reenvio.Value("//nfe:protNFe/nfe:infProt/nfe:cStat", ns), "204");
    EXPECT_NE(reenvio.Value("//nfe:protNFe/nfe:infProt/nfe:xMotivo", ns).find("[nProt:" + protocolo + "]"),
              std::string::npos)
        << reenvio.ToString();
    EXPECT_EQ(coluna(9306, "PROTOCOLO_AUTORIZACAO"), "");
}

}  // namespace nativo_demo
