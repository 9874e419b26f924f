// The RPS TX2 of an NFS-e in its two layouts, against golden files: the
// standard one of a company in Curitiba and the Birigui one with its
// receivable and service blocks; then the cases that change single lines
// (homologation, receivables, e-mail addresses, empty columns).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

std::string LeRps(const std::string& nome) {
    std::ifstream in(std::string(KORVA_TEST_DATA) + "/edoc/nfse/" + nome, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RpsNFSe : public gerenciador_teste::TelaNFSe {
protected:
    // The RPS of the note as the tab builds it, its lines joined by line ends.
    std::string Rps(int empresa, int id) {
        Lista(9650 + empresa, {id});
        std::string texto;
        NaAba(empresa, 9650 + empresa, [&](TF_eDoc& f) {
            TNFe nfe;
            nfe.id_nota = id;
            f.NFSe().gerarNFSe(nfe);
            texto = nfe.NFe.Text();
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = " + std::to_string(9650 + empresa));
        return texto;
    }
    static bool Tem(const std::string& texto, const std::string& linha) {
        return ("\r\n" + texto).find("\r\n" + linha + "\r\n") != std::string::npos ||
               ("\n" + texto).find("\n" + linha + "\n") != std::string::npos;
    }
    static int Conta(const std::string& texto, const std::string& linha) {
        int n = 0;
        std::istringstream in(texto);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == linha) ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(RpsNFSe, TheStandardLayoutMatchesItsGoldenFileAndIsStoredOnTheNote) {
    const std::string rps = Rps(62, 66203);
    EXPECT_EQ(rps, LeRps("rps_padrao.tx2"));
    EXPECT_EQ(Valor("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 66203"), rps);
}

TEST_F(RpsNFSe, TheBiriguiLayoutMatchesItsGoldenFile) {
    EXPECT_EQ(Rps(61, 66201), LeRps("rps_birigui.tx2"));
}

TEST_F(RpsNFSe, EachCaseChangesOnlyItsLines) {
    struct Caso {
        const char* nome;
        std::vector<std::string> preparo;
        int empresa, id;
        std::vector<std::string> tem, naoTem;
        std::string bloco{};  // a block line and how many times it comes
        int vezes = 0;
    };
    const std::vector<Caso> casos = {
        {"homologação no layout padrão",
         {"UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2 WHERE CODIGO_EMPRESA = 62"}, 62, 66203,
         {"INSCRICAOMUNICIPALPRESTADOR=555555"}, {"INSCRICAOMUNICIPALPRESTADOR=10203040"}},
        {"produção em Birigui",
         {"UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 61"}, 61, 66201,
         {"INSCRICAOMUNICIPALEMISSOR=24323941"}, {"INSCRICAOMUNICIPALEMISSOR=555555"}},
        {"padrão sem títulos",
         {"DELETE FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 66203"}, 62, 66203,
         {"DADOSIMPRESSAO=|Observacao=Classificação de grãos - safra 2026"}, {}},
        {"Birigui com um título",
         {"DELETE FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE ID_RELACIONAMENTO = 66452"}, 61, 66201,
         {"DADOSIMPRESSAO=NumeroFatura=1501-1|ValorTotalLiquido=3200.00|DataVencimentoFatura=09/01/2027|"
          "PrestacaoServ=xxxxx|ValorExtenso=três mil e duzentos reais|EndCobranca=CAIXA POSTAL 118 - ARAÇATUBA/SP"},
         {"INCLUIRFATURA"}},
        {"Birigui com três títulos",
         {"INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
          " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (66409, 61, 66101, '1501-3', TO_DATE('10/03/2027',"
          " 'DD/MM/YYYY'), 100)",
          "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
          " SEQUENCIAL_NOTA_SAIDA) VALUES (66459, 66409, 66201)"},
         61, 66201, {"NumFatura=1501-3", "VencimentoFatura=10/03/2027", "ValorFatura=100"}, {}, "INCLUIRFATURA", 3},
        {"Birigui sem títulos",
         {"DELETE FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 66201"}, 61, 66201, {},
         // the empty print data is a null column: no line at all
         {"INCLUIRFATURA", "DADOSIMPRESSAO", "dadosimpressao"}, "SALVARSERVICO", 2},
        {"destinatário sem endereços e transportadora com dois",
         {"DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 66102",
          "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL)"
          " VALUES (66509, 'b@x.com', 66111, 'FA')",
          "UPDATE KORVA_VEN.ENTIDADE_EMAIL SET EMAIL = 'a@x.com' WHERE ID_ENTIDADE = 66111 AND ID_ENTIDADE_EMAIL <> 66509"},
         62, 66203, {"EmailDestinatario=a@x.com;b@x.com", "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 801"}, {}},
        {"colunas nulas",
         {"UPDATE KORVA_VEN.ENTIDADE SET FONE = NULL, INSCRICAO_MUNICIPAL = NULL WHERE ID_ENTIDADE = 66102"}, 62,
         66203, {"CEPTOMADOR=80010000"}, {}},
        {"cidade gravada em minúsculas",
         {"UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'Birigui' WHERE CODIGO_EMPRESA = 61"}, 61, 66201,
         {"NUMERORT=1501", "INSCRICAOMUNICIPALEMISSOR=555555"}, {}, "INCLUIRSERVICO", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("SAVEPOINT caso");
        for (const std::string& sql : c.preparo) Executa(sql);
        const std::string rps = Rps(c.empresa, c.id);
        for (const std::string& l : c.tem) EXPECT_TRUE(Tem(rps, l)) << l << "\n" << rps;
        for (const std::string& l : c.naoTem) EXPECT_EQ(rps.find(l), std::string::npos) << l;
        if (!c.bloco.empty()) { EXPECT_EQ(Conta(rps, c.bloco), c.vezes) << rps; }
        Executa("ROLLBACK TO caso");
    }
}

TEST_F(RpsNFSe, NullColumnsAndAMissingCarrierCopyWriteNoLine) {
    Executa("UPDATE KORVA_VEN.ENTIDADE SET FONE = NULL, INSCRICAO_MUNICIPAL = NULL WHERE ID_ENTIDADE = 66102");
    Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 66102");
    const std::string rps = Rps(62, 66203);
    for (const char* ausente : {"TELEFONETOMADOR=", "INSCRICAOMUNICIPALTOMADOR=", "EmailCCo="})
        EXPECT_EQ(rps.find(ausente), std::string::npos) << ausente;
    // The empty texts of the statement are nulls: never a line.
    EXPECT_EQ(Rps(61, 66201).find("RAZAOTRANSPORTADORA"), std::string::npos);
}
