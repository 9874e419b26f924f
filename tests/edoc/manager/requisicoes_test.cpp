// The manager's requests as they go on the wire: for each operation the
// method, the path and query after the base URL, and the body of a post,
// with the values form-encoded (the multi-line `arquivo`, a typed
// justification) or the e-mail and XML-export forms encoded whole. The
// answers' error form and its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/common/U_eDoc_api.h"

using namespace korva::gerenciador;

namespace {

const std::string K = "41261111222333000262550010000001011100001018";

struct Caso {
    const char* nome;
    Requisicao r;
    bool post;
    std::string caminho;
    std::string corpo;
};

}  // namespace

TEST(RequisicoesGerenciador, EachOperationWritesItsPathQueryAndFieldsInOrder) {
    const Email e{"a@b.com.br", K, "", "c@d.com", "NF-e 101", "Segue a nota.\r\nObrigado", "1"};
    const Caso casos[] = {
        {"nfe envia sozinha", enviaNFe("17", {"INCLUIR", "versao_A02=4.00"}, true), true, "/ManagerAPIWeb/nfe/envia",
         "arquivo=NumLote%3D17%0D%0AFormato%3Dtx2%0D%0AINCLUIR%0D%0Aversao_A02%3D4.00%0D%0Aignorarmodo%3Dtrue"},
        {"nfe envia lote", enviaNFe("18", {"INCLUIR"}, false), true, "/ManagerAPIWeb/nfe/envia",
         "arquivo=NumLote%3D18%0D%0AFormato%3Dtx2%0D%0AINCLUIR"},
        {"nfe dfe", enviaDFe({}), true, "/ManagerAPIWeb/nfe/envia", "arquivo=Documento%3Ddfe"},
        {"nfe consulta lote", consultaLoteNFe("17"), false,
         "/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
         "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=17",
         ""},
        {"nfe consulta chave", consultaChaveNFe(K), false,
         "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
         "dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" + K,
         ""},
        {"nfe consulta completa", consultaChaveCompletaNFe(K), false,
         "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
         "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=chave=" + K,
         ""},
        {"nfe consulta epec", consultaAposEpecNFe(K), false,
         "/ManagerAPIWeb/nfe/consulta?&Campos=nprotenvio,chave,xmotivo,situacao,envemail,email,dtCancelamento,"
         "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=chave=" + K + "&Ordem=handle%20desc",
         ""},
        {"nfe xml autorizado", consultaXmlAutorizadoNFe(K), false,
         "/ManagerAPIWeb/nfe/consulta?&Campos=xmldestinatario&Visao=TspdNFe&Filtro=chave=" + K +
             "+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc",
         ""},
        {"nfe xml cancelamento", consultaXmlCancelamentoNFe(K), false,
         "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=" + K, ""},
        {"nfe resolve", resolve(Documento::NFe, K), true, "/ManagerAPIWeb/nfe/resolve", "chaveNota=" + K},
        {"nfe descarta", descarta(Documento::NFe, K), true, "/ManagerAPIWeb/nfe/descarta", "chaveNota=" + K},
        {"nfe cancela", cancelaNFe(K, "Erro na digitação & = x\r\nfim", "12345678000195", "G1"), true,
         "/ManagerAPIWeb/nfe/cancela",
         "ChaveNota=" + K + "&Justificativa=Erro+na+digita%C3%A7%C3%A3o+%26+%3D+x%0D%0Afim&CNPJ=12345678000195&Grupo=G1"},
        {"nfe inutiliza", inutilizaNFe("G1", "12345678000195", 2026, "1", "10", "12", "Quebra de sequência"), true,
         "/ManagerAPIWeb/nfe/inutiliza",
         "Grupo=G1&CNPJ=12345678000195&Ano=26&Serie=1&NFIni=10&NFFin=12&Justificativa=Quebra+de+sequ%C3%AAncia"},
        {"nfe email", email(Documento::NFe, e), true, "/ManagerAPIWeb/nfe/email",
         "EmailDestinatario%3Da%40b.com.br%0D%0AChaveNota%3D" + K +
             "%0D%0AEmailCCo%3D%0D%0AEmailCC%3Dc%40d.com%0D%0AAssunto%3DNF-e+101%0D%0ATexto%3DSegue+a+nota.%0D%0A"
             "Obrigado%0D%0AAnexaPDF%3D1"},
        {"nfe imprime pdf", imprimePdfNFe(K), false, "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + K + "&url=1&ModoImpressao=PDF", ""},
        {"nfe imprime Url", imprimePdfNFe(K, true), false, "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + K + "&Url=1", ""},
        {"nfe imprime impressora", imprimeImpressoraNFe(K, "Expedição 2"), false,
         "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + K +
             "&Impressora=Expedi%C3%A7%C3%A3o%202&ModoImpressao=Impressora&quantidade=1&Url=0",
         ""},
        {"nfe xml", xml(Documento::NFe, K), false, "/ManagerAPIWeb/nfe/xml?ChaveNota=" + K, ""},
        {"nfe xml com grupo", xmlComGrupoNFe(K, "G1", "123"), false,
         "/ManagerAPIWeb/nfe/xml?ChaveNota=" + K + "&encode=true&grupo=G1&cnpj=123", ""},
        {"nfe status", status(Documento::NFe), false, "/ManagerAPIWeb/nfe/status", ""},
        {"nfe modo getconfig", modoConfiguracao(Documento::NFe), false, "/ManagerAPIWeb/nfe/modo?getconfig", ""},
        {"nfe modo GetConfig", modoConfiguracao(Documento::NFe, true), false, "/ManagerAPIWeb/nfe/modo?GetConfig=1", ""},
        {"nfe modo altera", modoAltera(Documento::NFe, "EPEC"), false, "/ManagerAPIWeb/nfe/modo?Modo=EPEC", ""},
        {"nfe certificado", modoCertificado(Documento::NFe, "G1", "123"), false,
         "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=123", ""},
        {"nfe unidade", modoUnidadeTributada("1"), false, "/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=1", ""},
        {"cte envia 3.00", enviaCTe("3.00", "5", "3.00", {"INCLUIRCTE"}), true, "/ManagerAPIWeb/cte/envia",
         "arquivo=incluirenviCTe%0D%0AidLote%3D5%0D%0Aversao%3D3.00%0D%0AsalvarenviCTe%0D%0AFormato%3Dtx2%0D%0AINCLUIRCTE"},
        {"cte envia 4.00", enviaCTe("4.00", "5", "4.00", {"INCLUIRCTE"}), true, "/ManagerAPIWeb/cte/envia",
         "arquivo=Formato%3Dtx2%0D%0AINCLUIRCTE"},
        {"cte cancela", cancelaCTe(K, "Valor errado", "-03:00", "123", "G1"), true, "/ManagerAPIWeb/cte/cancela",
         "ChaveNota=" + K + "&Justificativa=Valor+errado&fuso=-03%3A00&CNPJ=123&Grupo=G1"},
        {"cte inutiliza", inutilizaCTe(2026, "123", "1", "4", "5", "Sem uso", ""), true, "/ManagerAPIWeb/cte/inutiliza",
         "Ano=26&cnpj=123&Serie=1&CTIni=4&CTFin=5&Justificativa=Sem+uso&arquivo="},
        {"cte imprime", imprimeImpressoraCTe(K), false,
         "/ManagerAPIWeb/cte/imprime?ChaveNota=" + K + "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1", ""},
        {"cte xml com grupo", xmlComGrupoCTe(K, "G1", "123"), false,
         "/ManagerAPIWeb/cte/xml?Grupo=G1&CNPJ=123&chavenota=" + K, ""},
        {"mdfe encerra", encerraMDFe(K, "2026-11-20T10:00:00-03:00", "941", "2026-11-20", "41", "4106902"), true,
         "/ManagerAPIWeb/mdfe/encerra",
         "ChaveNota=" + K + "&DHEvento=2026-11-20T10%3A00%3A00-03%3A00&NumProtocolo=941&SequenciaEvento=1"
             "&DataEncerramento=2026-11-20&CodUfEncerramento=41&CodMunicipioEncerramento=4106902"},
        {"mdfe condutor", incluiCondutorMDFe(K, "D", "941", "José da Silva", "11122233344"), true,
         "/ManagerAPIWeb/mdfe/inccond",
         "ChaveNota=" + K + "&DHEvento=D&NumProtocolo=941&SequenciaEvento=1&Documento=ICO"
             "&NomeCondutor=Jos%C3%A9+da+Silva&CPFCondutor=11122233344"},
        {"nfse envia", enviaNFSe("Curitiba", {"RPS"}), true, "/ManagerAPIWeb/nfse/envia",
         "arquivo=formato%3Dtx2%0D%0Apadrao%3DTecnoNFSe%0D%0Anomecidade%3DCuritiba%0D%0ARPS"},
        {"nfse resolve", resolveNFSe("Curitiba", "77"), true, "/ManagerAPIWeb/nfse/resolve", "NomeCidade=Curitiba&Handle=77"},
        {"nfse consulta rps", consultaRpsNFSe("123", "9", "A1"), false,
         "/ManagerAPIWeb/nfse/consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,"
         "dtAutorizacao,nrps,serie,nprotcanc&Visao=TspdNFSe&Filtro=cnpj=123+and+nrps=9+and+serie=A1",
         ""},
        {"nfse exportaxml", exportaXmlNFSe({"01/11/2026", "30/11/2026", "1", "9", "1", "Curitiba", "", "123"}), true,
         "/ManagerAPIWeb/nfse/exportaxml",
         "DtInicial%3D01%2F11%2F2026%0D%0ADtFinal%3D30%2F11%2F2026%0D%0ANInicial%3D1%0D%0ANFinal%3D9%0D%0ATipo%3D1"
         "%0D%0ANomeCidade%3DCuritiba%0D%0AURL%3D%0D%0ACNPJ%3D123"},
        {"nfse certificado", modoCertificado(Documento::NFSe, "G1", "123", "Curitiba"), false,
         "/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=Curitiba&Grupo=G1&CNPJ=123", ""},
        {"nfce envia", enviaNFCe("3", {"CUPOM"}), true, "/ManagerAPIWeb/nfce/envia",
         "arquivo=NumLote%3D3%0D%0AFormato%3Dtx2%0D%0ACUPOM%0D%0Aignorarmodo%3Dtrue"},
        {"nfce modo", modoConsulta(Documento::NFCe), false, "/ManagerAPIWeb/nfce/modo", ""},
        {"nfce imprime 2a via", imprimePdfNFCe(K, true), false,
         "/ManagerAPIWeb/nfce/imprime?chavenota=" + K + "&url=1&TextoLivre=SEGUNDA%20VIA", ""},
        {"sat offline", consultaOfflineSat("55"), false,
         "/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=55", ""},
        {"print manager", printManager(K, "NFe", "123", "G1"), true, "/ManagerAPIWeb/printmanager",
         "chave=" + K + "&Visao=TspdNFe&sincronizadopm=0&cnpj=123&grupo=G1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.r.Post, c.post);
        EXPECT_EQ(c.r.Caminho, c.caminho);
        EXPECT_EQ(c.r.Post ? c.r.CorpoEnviado() : std::string(), c.corpo);
    }
}

TEST(RequisicoesGerenciador, AnErrorAnswerIsAnyAnswerWithExceptionAndItsMessageIsClassAndText) {
    struct Caso {
        std::string resposta;
        bool erro;
        std::string mensagem;
    } casos[] = {
        {"EXCEPTION|EspdManNFeHandleNotFoundException|Nota nao encontrada", true,
         "EspdManNFeHandleNotFoundException Nota nao encontrada"},
        // Anywhere, in any letter case: also inside a motive.
        {"100|Autorizado|motivo: timeout Exception no servidor", true, ""},
        {"107|Servico em Operacao", false, ""},
        // Without a second delimiter the class is empty and the rest stays whole.
        {"EXCEPTION|sem classe", true, " sem classe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        EXPECT_EQ(respostaErro(c.resposta), c.erro);
        if (!c.mensagem.empty()) { EXPECT_EQ(mensagemErro(c.resposta, "|"), c.mensagem); }
    }
}
