// The readers of the tax authority's replies on documents of the national
// layouts (tests/data/edoc): each reader must fill exactly the fields it
// names and nothing else; the status-code table; the date-time texts and
// the tag extraction.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

using namespace korva;

namespace {

std::string Resposta(const std::string& nome) { return rtl::ReadFileBytes(KORVA_TEST_DATA "/edoc/" + nome); }

using Campos = std::map<std::string, std::string>;

// The fields of a result that hold something, by name.
Campos Preenchidos(const TRetornoManager& r) {
    Campos m;
    auto poe = [&](const char* nome, const std::string& v) {
        if (!v.empty()) m[nome] = v;
    };
    if (r.id_documento != 0) m["id_documento"] = std::to_string(r.id_documento);
    poe("recibo", r.recibo);
    poe("protocolo", r.protocolo);
    poe("chaveAcesso", r.chaveAcesso);
    poe("digitoChaveAcesso", r.digitoChaveAcesso);
    poe("formaEmissao", r.formaEmissao);
    poe("modeloDocumento", r.modeloDocumento);
    poe("codigoRetorno", r.codigoRetorno);
    poe("descricaoRetorno", r.descricaoRetorno);
    poe("situacao", r.situacao);
    poe("descricaoSituacao", r.descricaoSituacao);
    poe("eMailEnviado", r.eMailEnviado);
    poe("destinatariosEmail", r.destinatariosEmail);
    poe("descricaoFormaEmissao", r.descricaoFormaEmissao);
    poe("dataCancelamento", r.dataCancelamento);
    poe("dataAutorizacao", r.dataAutorizacao);
    poe("numero_documento", r.numero_documento);
    poe("serie_documento", r.serie_documento);
    poe("protocoloCancelamento", r.protocoloCancelamento);
    poe("xmlDestinatario", r.xmlDestinatario);
    poe("dataEncerramento", r.dataEncerramento);
    poe("protocoloEncerramento", r.protocoloEncerramento);
    poe("retorno_completo", r.retorno_completo);
    if (r.EPEC) m["EPEC"] = "true";
    return m;
}

using Leitor = void (*)(const std::string&, TRetornoManager&);

struct Caso {
    const char* arquivo;
    const char* leitor;
    Leitor ler;
    Campos esperado;
};

const char* kChaveNFe = "42210775277525000178550030000266631762885493";
const char* kChaveCTe = "43120178408960000182570010000000041000000047";
const char* kChaveMDFe = "41190876676436000167580010000500001000437558";
const char* kChaveManifestada = "41170706117473000150550010000463202612756525";

// The authority's moments of a case, as the fixtures write them, become
// the machine's wall time the store keeps ("dd/mm/yyyy hh:nn:ss").
Campos NaParedeDaMaquina(Campos campos) {
    for (auto& [nome, valor] : campos) {
        rtl::TDateTime local = 0;
        if (nome.rfind("data", 0) == 0 && rtl::TryISO8601ToLocal(valor, local))
            valor = rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", local);
    }
    return campos;
}

const Caso kCasos[] = {
    {"retConsStatServ.xml", "status", lerRetornoStatus,
     {{"descricaoRetorno", "Servico em Operacao"}, {"situacao", "107"}}},
    // A synchronous authorisation: no receipt, so the protocol stands in.
    {"retEnviNFe_sincrono.xml", "autorizacao", lerRetornoAutorizacao,
     {{"chaveAcesso", kChaveNFe},
      {"protocolo", "342210000123456"},
      {"recibo", "342210000123456"},
      {"dataAutorizacao", "2021-07-14T10:22:31-03:00"},
      {"situacao", "100"},
      {"descricaoSituacao", "Autorizado o uso da NF-e"}}},
    {"retEnviNFe_assincrono.xml", "autorizacao", lerRetornoAutorizacao,
     {{"recibo", "421000012345678"}, {"situacao", "103"}, {"descricaoSituacao", "Lote recebido com sucesso"}}},
    // CT-e: the root's status stays; no receipt is taken from the protocol.
    {"retCTe.xml", "autorizacao", lerRetornoAutorizacao,
     {{"chaveAcesso", kChaveCTe},
      {"protocolo", "143120000004717"},
      {"dataAutorizacao", "2024-03-05T14:07:09-03:00"},
      {"situacao", "100"},
      {"descricaoSituacao", "Autorizado o uso do CT-e"}}},
    {"nfeRecepcaoEventoResult_manifestacao.xml", "evento", lerRetornoEvento,
     {{"descricaoRetorno", "Evento registrado e vinculado a NF-e"},
      {"situacao", "135"},
      {"dataAutorizacao", "2021-07-15T11:05:09-03:00"},
      {"protocolo", "891210000345678"}}},
    {"retEventoCTe_desacordo.xml", "evento", lerRetornoEvento,
     {{"chaveAcesso", kChaveCTe},
      {"protocolo", "143120000011111"},
      {"dataAutorizacao", "2024-03-07T09:12:13-03:00"},
      {"situacao", "135"},
      {"descricaoSituacao", "Evento registrado e vinculado ao CT-e"}}},
    // The NF-e event reply is read only inside an answer element.
    {"retEnvEvento_cancelamento.xml", "evento", lerRetornoEvento, {}},
    {"retConsSitNFe_autorizada.xml", "consulta", lerRetornoConsultaSituacao,
     {{"situacao", "100"},
      {"descricaoSituacao", "Autorizado o uso da NF-e"},
      {"chaveAcesso", kChaveNFe},
      {"protocolo", "342210000123456"},
      {"dataAutorizacao", "2021-07-14T10:22:31-03:00"}}},
    // Cancelled: the authorisation data of protNFe is skipped; the root's
    // receipt time is all that lands in dataAutorizacao.
    {"retConsSitNFe_cancelada.xml", "consulta", lerRetornoConsultaSituacao,
     {{"situacao", "101"},
      {"descricaoSituacao", "Cancelamento de NF-e homologado"},
      {"chaveAcesso", kChaveNFe},
      {"dataAutorizacao", "2021-07-16T09:00:00-03:00"},
      {"protocoloCancelamento", "342210000200001"},
      {"dataCancelamento", "2021-07-15T16:40:12-03:00"}}},
    {"retConsSitNFe_retCancNFe.xml", "consulta", lerRetornoConsultaSituacao,
     {{"situacao", "101"},
      {"descricaoSituacao", "Cancelamento de NF-e homologado"},
      {"chaveAcesso", "42120175277525000178550010000012341000012346"},
      {"protocoloCancelamento", "342120000022222"},
      {"dataCancelamento", "2012-01-11T17:30:45"}}},
    {"retConsSitCTe_cancelado.xml", "consulta", lerRetornoConsultaSituacao,
     {{"situacao", "101"},
      {"descricaoSituacao", "Cancelamento de CT-e homologado"},
      {"chaveAcesso", kChaveCTe},
      {"protocolo", "143120000004717"},
      {"dataAutorizacao", "2024-03-05T14:07:09-03:00"},
      {"protocoloCancelamento", "143120000009999"},
      {"dataCancelamento", "2024-03-06T08:00:05-03:00"}}},
    {"retConsSitMDFe_encerrado.xml", "consulta", lerRetornoConsultaSituacao,
     {{"situacao", "132"},
      {"descricaoSituacao", "Encerramento de MDF-e homologado"},
      {"chaveAcesso", kChaveMDFe},
      {"protocolo", "941190000012345"},
      {"dataAutorizacao", "2019-08-20T11:30:00-03:00"},
      {"protocoloEncerramento", "941190000054321"},
      {"dataEncerramento", "2019-08-21T18:00:07-03:00"}}},
    // The company's own cancellation: xEvento is appended to the (empty) return text.
    {"retEnvEvento_cancelamento.xml", "envio de evento", lerRetornoEnvioEvento,
     {{"chaveAcesso", kChaveNFe},
      {"situacao", "135"},
      {"protocoloCancelamento", "342210000200001"},
      {"dataCancelamento", "2021-07-15T16:40:12-03:00"},
      {"descricaoSituacao", "Evento registrado e vinculado a NF-e"},
      {"descricaoRetorno", ". Cancelamento registrado"}}},
    {"nfeRecepcaoEventoResult_manifestacao.xml", "envio de evento", lerRetornoEnvioEvento,
     {{"chaveAcesso", kChaveManifestada},
      {"codigoRetorno", "135"},
      {"protocoloCancelamento", "891210000345678"},
      {"dataCancelamento", "2021-07-15T11:05:09-03:00"},
      {"descricaoRetorno", "Evento registrado e vinculado a NF-e. Confirmacao da Operacao"}}},
    {"retEventoCTe_desacordo.xml", "envio de evento", lerRetornoEnvioEvento,
     {{"chaveAcesso", kChaveCTe},
      {"protocoloCancelamento", "143120000011111"},
      {"situacao", "135"},
      {"dataCancelamento", "2024-03-07T09:12:13-03:00"},
      {"descricaoSituacao", "Evento registrado e vinculado ao CT-e"}}},
    {"retInutNFe.xml", "inutilizacao", lerRetornoInutilizacao,
     {{"codigoRetorno", "102"},
      {"dataAutorizacao", "2021-07-20T15:45:10-03:00"},
      {"descricaoRetorno", "Inutilizacao de numero homologado"},
      {"protocolo", "342210000300003"}}},
    // A distributed summary as its own document: only its situation is at the root.
    {"resNFe.xml", "resumo", lerRetornoResumoNFe, {{"situacao", "1"}}},
    {"retConsSitNFe_autorizada.xml", "resumo", lerRetornoResumoNFe,
     {{"situacao", "100"},
      {"descricaoSituacao", "Autorizado o uso da NF-e"},
      {"chaveAcesso", kChaveNFe},
      {"protocolo", "342210000123456"},
      {"dataAutorizacao", "2021-07-14T10:22:31-03:00"}}},
};

}  // namespace

TEST(LeitoresRetorno, EachReaderFillsExactlyItsFieldsAndTheReplyLines) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(std::string(c.arquivo) + " / " + c.leitor);
        const std::string xml = Resposta(c.arquivo);
        TRetornoManager r;
        r.numero_documento = "sobra de antes";  // a reader starts from an empty record
        c.ler(xml, r);
        EXPECT_EQ(Preenchidos(r), NaParedeDaMaquina(c.esperado));
        rtl::TStringList linhas;
        linhas.SetText(xml);
        ASSERT_EQ(r.XML.Count(), linhas.Count());
        EXPECT_EQ(r.XML[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        EXPECT_EQ(r.XML.Text(), linhas.Text());
    }
}

TEST(LeitoresRetorno, ASummaryInsideAnAnswerGivesItsOwnData) {
    const std::string xml =
        "<retorno><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
        "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
        "<chNFe>41170706117473000150550010000463202612756525</chNFe><CNPJ>06117473000150</CNPJ>"
        "<dhRecbto>2017-07-10T08:31:02-03:00</dhRecbto><nProt>141170000456789</nProt><cSitNFe>3</cSitNFe>"
        "</resNFe></retorno>";
    TRetornoManager r;
    lerRetornoResumoNFe(xml, r);
    // The summary comes later and overwrites the answer's own status.
    EXPECT_EQ(Preenchidos(r), NaParedeDaMaquina({{"situacao", "3"},
                                                 {"descricaoSituacao", "Documento localizado"},
                                                 {"chaveAcesso", kChaveManifestada},
                                                 {"protocolo", "141170000456789"},
                                                 {"dataAutorizacao", "2017-07-10T08:31:02-03:00"}}));
}

TEST(LeitoresRetorno, AuthorisationStatusFollowsTheRootAfterTheProtocol) {
    // Literal order of the reply: every root child first takes the root's
    // own status, so a child after protNFe puts it back.
    const std::string xml =
        "<retEnviNFe><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
        "<protNFe><infProt><nProt>1</nProt><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe>"
        "<tMed>1</tMed></retEnviNFe>";
    TRetornoManager r;
    lerRetornoAutorizacao(xml, r);
    EXPECT_EQ(r.situacao, "104");
    EXPECT_EQ(r.descricaoSituacao, "Lote processado");
    EXPECT_EQ(r.protocolo, "1");
    EXPECT_EQ(r.recibo, "");  // no dhRecbto: the protocol does not stand in
}

TEST(LeitoresRetorno, ProtocolQueryReadsCteAndMdfeEventsWrappedOrFlat) {
    // The fixtures carry the layouts' wrapped form; some authorities send
    // the event document's children right inside the outer element.
    struct Caso {
        const char *arquivo, *elemento, *ns, *campo, *esperado;
    } casos[] = {
        {"retConsSitCTe_cancelado.xml", "procEventoCTe", "cte", "protocoloCancelamento", "143120000009999"},
        {"retConsSitMDFe_encerrado.xml", "procEventoMDFe", "mdfe", "protocoloEncerramento", "941190000054321"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        std::string xml = Resposta(c.arquivo);
        TRetornoManager embrulhado;
        lerRetornoConsultaSituacao(xml, embrulhado);
        const std::string abre = std::string("<") + c.elemento + " xmlns=\"http://www.portalfiscal.inf.br/" + c.ns +
                                 "\" versao=\"" + (c.ns == std::string("cte") ? "4.00" : "3.00") + "\">";
        const std::string fecha = std::string("</") + c.elemento + ">";
        const auto inicio = xml.find(abre);
        ASSERT_NE(inicio, std::string::npos);
        xml.erase(inicio, abre.size());
        xml.erase(xml.find(fecha), fecha.size());  // the inner one closes first
        TRetornoManager plano;
        lerRetornoConsultaSituacao(xml, plano);
        EXPECT_EQ(Preenchidos(plano), Preenchidos(embrulhado));
        EXPECT_EQ(Preenchidos(plano)[c.campo], c.esperado);
    }
}

TEST(LeitoresRetorno, ReceiptReplyFillsOneElementPerDocumentInOrder) {
    const std::string xml = Resposta("retConsReciNFe.xml");
    rtl::TStringList linhas;
    linhas.SetText(xml);
    struct Caso {
        int quantidade;
        size_t preenchidos;
    } casos[] = {{3, 3}, {2, 2}, {5, 3}, {0, 0}};
    const char* chaves[] = {kChaveNFe, "42210775277525000178550030000266641762885498",
                            "42210775277525000178550030000266651762885492"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantidade);
        TRetornoRecibo r;
        r.cUF = "antes";
        lerRetornoRecibo(xml, c.quantidade, r);
        EXPECT_EQ(r.nRec, "421000012345678");
        EXPECT_EQ(r.cStat, "104");
        EXPECT_EQ(r.xMotivo, "Lote processado");
        EXPECT_EQ(r.dhRecbto, NaParedeDaMaquina({{"data", "2021-07-14T10:22:40-03:00"}})["data"]);
        EXPECT_EQ(r.cUF, "");  // not read
        ASSERT_EQ(r.protNFe.size(), static_cast<size_t>(c.quantidade));
        for (size_t i = 0; i < r.protNFe.size(); ++i) {
            SCOPED_TRACE(i);
            const TRetornoManager& d = r.protNFe[i];
            if (i >= c.preenchidos) {
                EXPECT_TRUE(Preenchidos(d).empty());
                EXPECT_EQ(d.XML.Count(), 0);
                continue;
            }
            EXPECT_EQ(d.chaveAcesso, chaves[i]);
            EXPECT_EQ(d.XML.Text(), linhas.Text());
        }
    }
    TRetornoRecibo r;
    lerRetornoRecibo(xml, 3, r);
    EXPECT_EQ(Preenchidos(r.protNFe[0]), NaParedeDaMaquina({{"chaveAcesso", kChaveNFe},
                                                            {"situacao", "100"},
                                                            {"protocolo", "342210000123456"},
                                                            {"dataAutorizacao", "2021-07-14T10:22:31-03:00"},
                                                            {"descricaoSituacao", "Autorizado o uso da NF-e"}}));
    EXPECT_EQ(r.protNFe[2].situacao, "539");
    EXPECT_EQ(r.protNFe[2].protocolo, "");
    // Each element has its own list.
    r.protNFe[0].XML.Clear();
    EXPECT_EQ(r.protNFe[1].XML.Count(), linhas.Count());
}

TEST(LeitoresRetorno, DistributionGivesTheLastDocZipAsSent) {
    const std::string doc = lerDocZipDistribuicao(Resposta("retDistDFeInt.xml"));
    ASSERT_EQ(doc.rfind("H4sI", 0), 0u);  // Base64 of a gzip stream
    // It is the summary of the second document, which unpacks to resNFe.
    const std::string xml = zipx::DecodeDocZip(doc);
    EXPECT_EQ(xml, Resposta("resNFe.xml"));
    EXPECT_EQ(lerDocZipDistribuicao("<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                                    "<cStat>137</cStat><xMotivo>Nenhum documento localizado</xMotivo>"
                                    "</retDistDFeInt>"),
              "");
    EXPECT_EQ(lerDocZipDistribuicao(""), "");
}

TEST(LeitoresRetorno, NoDocumentWritesNothingAndMalformedTextRaises) {
    const Leitor leitores[] = {lerRetornoStatus,      lerRetornoAutorizacao, lerRetornoEvento,
                               lerRetornoConsultaSituacao, lerRetornoEnvioEvento, lerRetornoInutilizacao,
                               lerRetornoResumoNFe};
    for (Leitor ler : leitores) {
        TRetornoManager r;
        r.situacao = "mantida";
        ler("", r);
        EXPECT_EQ(r.situacao, "mantida");
        EXPECT_THROW(ler("<retConsStatServ><cStat>107</retConsStatServ>", r), xml::EXmlError);
        EXPECT_EQ(r.situacao, "mantida");
    }
    TRetornoRecibo recibo;
    recibo.nRec = "mantido";
    lerRetornoRecibo("  ", 2, recibo);
    EXPECT_EQ(recibo.nRec, "mantido");
    EXPECT_TRUE(recibo.protNFe.empty());
    EXPECT_THROW(lerRetornoRecibo("<retConsReciNFe>", 2, recibo), xml::EXmlError);
}

TEST(SituacaoSefaz, EveryListedCodeHasItsLetterAndAnyOtherIsD) {
    const std::map<std::string, std::vector<int>> tabela = {
        {"A", {1, 100, 138, 150}},
        {"C", {3, 101, 135, 151, 155}},
        {"P", {103, 104, 105, 204, 501}},
        {"G", {110}},
        {"E", {132}},
        {"X", {656}},
        {"D", {0, 2, 99, 102, 107, 128, 136, 137, 139, 301, 539, 999, -1}},
    };
    for (const auto& [letra, codigos] : tabela)
        for (int codigo : codigos) EXPECT_EQ(situacaoPorCodigoSefaz(codigo), letra) << codigo;
}

// The authority's moments become the machine's wall time, the form the
// store keeps its dates in, whatever the machine's zone; a text without
// zone stays as written.
TEST(DataHoraSefaz, AuthorityTextsBecomeDayMonthYearOfTheMachinesWallTime) {
    const auto parede = [](int a, int m, int d, int h, int mi, int s) {
        return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", rtl::UTCToLocal(rtl::EncodeDateTime(a, m, d, h, mi, s, 0)));
    };
    const std::pair<std::string, std::string> casos[] = {
        {"2024-03-05T14:07:09-03:00", parede(2024, 3, 5, 17, 7, 9)},
        {"2024-03-05T14:07:09", "05/03/2024 14:07:09"},
        {"2024-12-31T23:59:59Z", parede(2024, 12, 31, 23, 59, 59)},
        {"2021-07-14T10:22:31.123-02:00", parede(2021, 7, 14, 12, 22, 31)},
        {"2026-12-30T22:30:00-04:00", parede(2026, 12, 31, 2, 30, 0)},
        {"", ""},
    };
    for (const auto& [entrada, saida] : casos) EXPECT_EQ(formatarDataHoraSefaz(entrada), saida) << entrada;
}

TEST(DataHoraSefaz, UtcTextCarriesTheSuffixWhenGiven) {
    const rtl::TDateTime momento = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(formatarDataHoraUTC(momento, "-03:00"), "2024-03-05T14:07:09-03:00");
    EXPECT_EQ(formatarDataHoraUTC(momento, ""), "2024-03-05T14:07:09");
    EXPECT_EQ(formatarDataHoraUTC(rtl::EncodeDateTime(2025, 1, 2, 3, 4, 5, 999), "-04:00"),
              "2025-01-02T03:04:05-04:00");
}

TEST(ExtrairValorTag, TheTextBetweenTheMarkersOrNothing) {
    struct Caso {
        const char *texto, *abre, *fecha, *esperado;
    } casos[] = {
        {"x<nProt>123</nProt>", "<nProt", "</nProt>", "123"},
        {"<cStat>100</cStat><cStat>101</cStat>", "<cStat", "</cStat>", "100"},
        {"<cStat>100</cStat>", "<nProt", "</nProt>", ""},
        {"<nProt>123", "<nProt", "</nProt>", ""},
        {"</nProt><nProt>123", "<nProt", "</nProt>", ""},
        {"<nProt></nProt>", "<nProt", "</nProt>", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(extrairValorTag(c.texto, c.abre, c.fecha), c.esperado) << c.texto;
}
