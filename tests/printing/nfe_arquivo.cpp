// The NF-e TXT import file of incoming invoices ("ES"): the whole file of
// one invoice against the records the layout prescribes, the records of
// each tax situation, the file name, the database copy, the list of
// invoices that gave no text, the web emitter and the failures.
#include "tests/printing/nfe_apoio.h"

#include "printing/U_NFe_Msg.h"

namespace nfe_teste {
namespace {

const char* const kNome = "NFe_1234-1234_KORVA_07032025140509.txt";

// The access key of invoice 1234: PR, March 2025, the company's CNPJ,
// model 55, series 1, number 1234, emission 1, code 5071, and its check
// digit (modulo 11, weights 2 to 9 from the right).
std::string Chave() {
    const std::string k = "41" "2503" "12345678000195" "55" "001" "000001234" "1" "00005071";
    int soma = 0, peso = 2;
    for (size_t i = k.size(); i-- > 0;) {
        soma += (k[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return k + std::to_string(resto < 2 ? 0 : 11 - resto);
}

// Invoice 1234's records as the layout prescribes them for the rows of NotaCompleta.
std::vector<std::string> RegistrosEsperados() {
    const std::string chave = Chave();
    return {
        "NOTA FISCAL|1|",
        "A|4.00|NFe" + chave + "|",
        "B|41|000005071|COMPRA PARA COMERCIALIZACAO|0|55|1|1234|2025-03-05|2025-03-07|0|4101408|1|1|" +
            chave.substr(43, 1) + "|2|1|3|4.01_b030|",
        "C|FRIGORIFICO VALE DO IVAI LTDA|FRIGOVALE|9012345678| |12345|1011201|",
        "C02|12345678000195|",
        "C05|RODOVIA PR 444|1500| |DISTRITO INDUSTRIAL|4101408|Apucarana|PR|86800000|1058|BRASIL|44998765432|",
        "E|AGROPECUARIA SERRA AZUL LTDA|1234567890| |",
        "E02|98765432000110|",
        "E05|AV BRASIL|200| |CENTRO|4115200|Maringa|PR|87000000|1058|BRASIL|4433221100|",
        // the salt: ICMS "000", IPI "050", PIS and COFINS "01"
        "H|1| |",
        "I|501| |SAL GROSSO|25010019| | |1102|KG|100.0000|10.0000|1000.00| |KG|100.0000|10.0000| | | |",
        "M|",
        "N|",
        "N02|0|00|3|1000.00|12.00|120.00|",
        "O| | | | |999|",
        "O07|50|50.00|",
        "O10|1000.00|5.00|",
        "Q|",
        "Q02|01|1000.00|1.65|16.50|",
        "R|16.50|",
        "R02|1000.00|1.65|",
        "S|",
        "S02|01|1000.00|7.60|76.00|",
        // the packaging: no situation at all; its details lose the separator and the line break
        "H|2| |",
        "I|502| |EMBALAGEM 5KG  FARDO| | | |1102|UN|50.0000|10.0000|500.00| |UN|50.0000|10.0000| | | |",
        "M|",
        "N|",
        "N06|0|40|",
        "O| | | | |999|",
        "O08|52|",
        "Q|",
        "Q04|07|",
        "S|",
        "S04|07|",
        "W|",
        "W02|1000.00|120.00| | |1500.00|50.00| |0.00| |50.00|16.50|76.00|0.00|1550.00|",
        "X|1|",
        "X03|TRANSPORTES RAPIDO NORTE LTDA| |RUA DAS FLORES 55|PR|LONDRINA|",
        "X04|11222333000144|",
        "X18|ABC1D23|PR| |",
        "X26|150|CAIXA| | |100.500|110.250|",
        "Z| |PEDIDO 77. ENTREGA NOPATIO 2|",
    };
}

// Field n of a record (the tag is field 0).
std::string Campo(const std::string& registro, int n) {
    size_t ini = 0;
    for (int i = 0; i < n; ++i) ini = registro.find('|', ini) + 1;
    return registro.substr(ini, registro.find('|', ini) - ini);
}

std::string Junta(const std::vector<std::string>& registros) {
    std::string r;
    for (const std::string& l : registros) r += l + "\r";
    return r;
}

using NFeArquivo = NFeTeste;

TEST_F(NFeArquivo, OneInvoiceGivesTheFileOfTheLayoutByteForByte) {
    NotaCompleta();
    Gera({5071});

    ASSERT_EQ(Arquivos(), std::vector<std::string>{kNome});
    EXPECT_EQ(arquivo, (pasta / kNome).string());
    const std::string bytes = rtl::ReadFileBytes((pasta / kNome).string());
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 15), "NOTA FISCAL|1|\r");
    EXPECT_EQ(Registros(bytes), RegistrosEsperados());
    EXPECT_EQ(bytes, Junta(RegistrosEsperados()));
    // The key is the one the server gives the invoice: 44 digits, check digit valid.
    EXPECT_EQ(Valor("SELECT KORVA_MAT.CHAVE_ACESSO_NFE(5071, 'E') FROM DUAL"), Chave());

    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Text,
              std::string("Arquivo ") + kNome + " gerado com sucesso!\rSalvo em: " + pasta.string());
    EXPECT_TRUE(runner->FormsShown().empty());
    // The database copy is the invoice's own text under its own first line.
    EXPECT_EQ(Valor("SELECT NFE FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 5071"), bytes);
    EXPECT_EQ(Valor("SELECT USUARIO_CRIACAO FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), "KORVA");
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"),
              "07/03/2025 14:05:09");
}

TEST_F(NFeArquivo, TheFileIsWindowsAnsiText) {
    NotaCompleta();
    // A character the accent removal keeps reaches the file as its Windows-1252 byte.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'CAIXAS 40 × 30' WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Gera({5071});
    const std::string bytes = rtl::ReadFileBytes((pasta / kNome).string());
    EXPECT_NE(bytes.find("PEDIDO 77. CAIXAS 40 \xD7 30|"), std::string::npos);
}

// The records of items by their tax situations, each in an invoice of its own.
struct CasoItem {
    const char* nome;
    std::function<void(ItemTeste&)> item;
    bool recuperaIpi;
    std::vector<std::string> esperados;   // the item's records from "N" on, up to "W"
};

TEST_F(NFeArquivo, ItemRecordsFollowTheirTaxSituations) {
    const CasoItem casos[] = {
        {"ICMS 20 with reduction, IPI outside the taxed ones",
         [](ItemTeste& i) {
             i.cst = "'020'";
             i.base = "800";
             i.aliquota = "12";
             i.icms = "96";
             i.ipi = "'53'";
         },
         true,
         {"N|", "N04|0|20|3| |800.00|12.00|96.00|", "O| | | | |999|", "O08|53|", "Q|", "Q04|07|", "S|", "S04|07|"}},
        {"no IPI records when the company does not recover IPI",
         [](ItemTeste& i) { i.ipi = "'050'"; }, false, {"N|", "N06|0|40|", "Q|", "Q04|07|", "S|", "S04|07|"}},
        {"PIS and COFINS 99 with their other-situation records",
         [](ItemTeste& i) {
             i.pis = "99";
             i.basePis = "100";
             i.percentualPis = "1.65";
             i.valorPis = "1.65";
             i.cofins = "99";
             i.baseCofins = "100";
             i.percentualCofins = "7.6";
             i.valorCofins = "7.6";
         },
         false,
         {"N|", "N06|0|40|", "Q|", "Q05|99|1.65|", "Q07|100.00|1.65|", "R|1.65|", "R02|100.00|1.65|", "S|",
          "S05|99|7.60|", "S07|100.00|7.60|"}},
        {"PIS 03 by quantity",
         [](ItemTeste& i) {
             i.pis = "3";
             i.valorPis = "2";
         },
         false,
         {"N|", "N06|0|40|", "Q|", "Q03|03|1.0000|2.0000|2.00|", "R|2.00|", "R02| | |", "S|", "S04|07|"}},
        // Situations outside the tables: each record still ends its own line.
        {"ICMS and PIS situations outside the tables",
         [](ItemTeste& i) {
             i.cst = "'099'";
             i.pis = "5";
             i.valorPis = "1";
         },
         false,
         {"N|", "N06|0|99|", "Q|", "Q04|05|", "R|1.00|", "R02| | |", "S|", "S04|07|"}},
    };
    int chave = 6000;
    for (const CasoItem& c : casos) {
        SCOPED_TRACE(c.nome);
        ++chave;
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET RECUPERA_IPI = ") + (c.recuperaIpi ? "1" : "0"));
        Nota(chave, chave);
        ItemTeste item{chave * 10, 502};
        c.item(item);
        Item(chave, item);
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        Gera({chave});
        ASSERT_EQ(Arquivos().size(), 1u);
        const auto r = Registros(rtl::ReadFileBytes((pasta / Arquivos()[0]).string()));
        auto n = std::find(r.begin(), r.end(), "N|");
        auto w = std::find(r.begin(), r.end(), "W|");
        ASSERT_NE(n, r.end());
        EXPECT_EQ(std::vector<std::string>(n, w), c.esperados);
    }
}

TEST_F(NFeArquivo, ACarrierThatIsAPersonAndAnInvoiceWithoutCarrier) {
    NotaCompleta();
    Executa("UPDATE KORVA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F', CPF_CNPJ = '123.456.789-09' WHERE ID_ENTIDADE = 800");
    Gera({5071});
    auto r = Registros(rtl::ReadFileBytes((pasta / kNome).string()));
    auto x03 = std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("X03|", 0) == 0; });
    ASSERT_NE(x03, r.end());
    EXPECT_EQ(*x03, "X03|TRANSPORTES RAPIDO NORTE LTDA| |RUA DAS FLORES 55|PR|LONDRINA|");
    EXPECT_EQ(*(x03 + 1), "X05|12345678909|");

    // Without a carrier: blank fields, an empty CPF and the invoice's own plate.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = NULL, PLACA_VEICULO = 'XYZ 9876',"
            " UF_PLACA = 'SC' WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Gera({5071});
    r = Registros(rtl::ReadFileBytes((pasta / kNome).string()));
    x03 = std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("X03|", 0) == 0; });
    ASSERT_NE(x03, r.end());
    EXPECT_EQ(std::vector<std::string>(x03, x03 + 4),
              (std::vector<std::string>{"X03| | | | | |", "X05||", "X18|XYZ9876|SC| |", "X26|150|CAIXA| | |100.500|110.250|"}));
}

TEST_F(NFeArquivo, APartnerWithARuralPropertyTakesItsAddressAndTheProducersRegistration) {
    NotaCompleta();
    Executa("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, CEP, INSCRICAO_PRODUTOR,"
            " ID_ENTIDADE) VALUES (90, 'ESTRADA DO CAFE KM 12', 'ZONA RURAL', '87000-000', '55.123.456-7', 700)");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 90 WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Gera({5071});
    const auto r = Registros(rtl::ReadFileBytes((pasta / kNome).string()));
    EXPECT_NE(std::find(r.begin(), r.end(), "E|AGROPECUARIA SERRA AZUL LTDA|0551234567| |"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(),
                        "E05|ESTRADA DO CAFE KM 12|SN| |ZONA RURAL|4115200|Maringa|PR|87000000|1058|BRASIL|4433221100|"),
              r.end());
}

TEST_F(NFeArquivo, ASecondRunUpdatesTheDatabaseCopy) {
    NotaCompleta();
    Gera({5071});
    ora::SetClock([] { return Agora() + rtl::EncodeTime(0, 10, 0, 0); });
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'SEGUNDA VIA' WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Gera({5071});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), "1");
    EXPECT_NE(Valor("SELECT NFE FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA").find("|PEDIDO 77. SEGUNDA VIA|"),
              std::string::npos);
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_CRIACAO, 'HH24:MI') FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), "14:15");
    EXPECT_EQ(Arquivos(), (std::vector<std::string>{kNome, "NFe_1234-1234_KORVA_07032025141509.txt"}));
}

TEST_F(NFeArquivo, AnInvoiceTheQueryRejectsIsListedWithItsNumberSeriesAndAddressee) {
    NotaCompleta();
    // Invoice 1240's partner has a CEP the CEP table does not know.
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, CEP)"
            " VALUES (710, 710, 1, 'SITIO BOA ESPERANCA', 'F', '123.456.789-09', 'PR', '99999-999')");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, UF)"
            " VALUES (710, 710, 'SITIO BOA ESPERANCA', 'PR')");
    Nota(5080, 1240, "CODIGO_FORNECEDOR = 710");
    std::vector<std::vector<std::string>> linhas;
    runner->OnForm("TF_NFe_Msg", [&](ui::Form& f) {
        auto& msg = static_cast<korva::TF_NFe_Msg&>(f);
        for (int i = 0; i < msg.StringGrid1->ItemCount(); ++i) {
            const auto& it = msg.StringGrid1->Item(i);
            linhas.push_back({it.Caption, it.SubItems.at(0), it.SubItems.at(1)});
        }
        EXPECT_FALSE(msg.Panel_Dica->Visible());
        EXPECT_EQ(msg.Height(), 233);
        ui::Application->UserClick(msg.BtnDica);
        EXPECT_TRUE(msg.Panel_Dica->Visible());
        EXPECT_EQ(msg.BtnDica->Caption(), "Dica <<");
        EXPECT_EQ(msg.Height(), 370);
        ui::Application->UserClick(msg.BtnOK);
    });
    Gera({5071, 5080});
    EXPECT_EQ(linhas, (std::vector<std::vector<std::string>>{
                          {"Nota: 000001240", "Série: 001", "Destinatário: 710 - SITIO BOA ESPERANCA"}}));
    // The file holds the other invoice alone.
    ASSERT_EQ(Arquivos(), std::vector<std::string>{kNome});
    EXPECT_EQ(rtl::ReadFileBytes((pasta / kNome).string()), Junta(RegistrosEsperados()));
    EXPECT_EQ(runner->PendingScripts(), 0);
}

TEST_F(NFeArquivo, NoInvoiceAcceptedWritesNoFileAndListsEveryFoundKey) {
    NotaCompleta();
    Executa("DELETE FROM KORVA_FIN.CEP WHERE CEP = '87000-000'");
    int mostrados = -1;
    runner->OnForm("TF_NFe_Msg", [&](ui::Form& f) {
        mostrados = static_cast<korva::TF_NFe_Msg&>(f).StringGrid1->ItemCount();
        f.ModalResult = ui::mrOk;
    });
    // Key 9999 is no invoice at all: it is never reported.
    Gera({5071, 9999});
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(Arquivos().empty());
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), "0");
}

TEST_F(NFeArquivo, AMissingFolderEndsWithTheSystemsErrorAndNoSuccessBox) {
    NotaCompleta();
    Executa("UPDATE KORVA_VEN.PARAMETROS SET PASTA_DESTINO_NFE = '" + (pasta / "nao_existe").string() + "'");
    try {
        Gera({5071});
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_TRUE(Arquivos().empty());
}

TEST_F(NFeArquivo, TheWebEmitterWritesNothingAndOffersTheConferenceAndTheEmitter) {
    NotaCompleta();
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO) VALUES (88001, 1, 'D')");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 88001 WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 1, IP_NFE = ' 10.0.0.7 ',"
            " PORTA_NFE = '8090'");
    int paginas = 0;
    runner->OnForm("TF_Preview", [&](ui::Form& f) {
        paginas = static_cast<int>(static_cast<report::PreviewForm&>(f).GetDocument().PageCount());
        f.ModalResult = ui::mrCancel;
    });
    runner->Answer("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?", ui::mrYes);
    Gera({5071});
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(Arquivos().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), "0");
    EXPECT_EQ(runner->FormsShown(), std::vector<std::string>{"TF_Preview"});
    EXPECT_EQ(abertos, std::vector<std::string>{"url http://10.0.0.7:8090/korva-nfe/"});
    // The e-document list is cleared at the end.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "1");
}

TEST_F(NFeArquivo, TheWebEmittersAddressIsCheckedBeforeItIsOpened) {
    NotaCompleta();
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO) VALUES (88001, 1, 'D')");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 88001 WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 1");
    const std::pair<const char*, const char*> errados[] = {
        {"evil.example/x?", "8080"}, {"user@host", "8080"}, {"10.0.0.7", "0"}, {"10.0.0.7", "65536"},
        {"10.0.0.7", "80a"},         {"", "8080"},          {"file:", "1"}};
    for (const auto& [ip, porta] : errados) {
        SCOPED_TRACE(std::string(ip) + " " + porta);
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET IP_NFE = '") + ip + "', PORTA_NFE = '" + porta + "'");
        runner->OnForm("TF_Preview", [](ui::Form& f) { f.ModalResult = ui::mrCancel; });
        runner->Answer("Deseja transmití-la(s)?", ui::mrYes);
        EXPECT_THROW(Gera({5071}), std::exception);
    }
    EXPECT_TRUE(abertos.empty());
    // "No" opens nothing either.
    Executa("UPDATE KORVA_VEN.PARAMETROS SET IP_NFE = 'nfe.local', PORTA_NFE = '65535'");
    runner->OnForm("TF_Preview", [](ui::Form& f) { f.ModalResult = ui::mrCancel; });
    runner->Answer("Deseja transmití-la(s)?", ui::mrNo);
    Gera({5071});
    EXPECT_TRUE(abertos.empty());
    runner->OnForm("TF_Preview", [](ui::Form& f) { f.ModalResult = ui::mrCancel; });
    runner->Answer("Deseja transmití-la(s)?", ui::mrYes);
    Gera({5071});
    EXPECT_EQ(abertos, std::vector<std::string>{"url http://nfe.local:65535/korva-nfe/"});
}

class NFeUsuarioReservado : public NFeTeste {
protected:
    std::string Usuario() const override { return "DOM\\JOAO:X"; }
};

TEST_F(NFeUsuarioReservado, TheUsersReservedCharactersAreLeftOutOfTheName) {
    NotaCompleta();
    Gera({5071});
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"NFe_1234-1234_DOMJOAOX_07032025140509.txt"});
}

class NFeDemo : public NFeTeste {
protected:
    bool Demo() const override { return true; }
};

TEST_F(NFeDemo, TheDemoInvoicePassesEveryJoin) {
    Gera({46001});
    const std::vector<std::string> nomes = Arquivos();
    ASSERT_EQ(nomes.size(), 1u);
    EXPECT_EQ(nomes[0].rfind("NFe_4601-4601_", 0), 0u) << nomes[0];
    const auto r = Registros(rtl::ReadFileBytes((pasta / nomes[0]).string()));
    ASSERT_GT(r.size(), 2u);
    EXPECT_EQ(r[0], "NOTA FISCAL|1|");
    EXPECT_EQ(std::count(r.begin(), r.end(), "M|"), 2);
    EXPECT_EQ(r.back().rfind("Z|", 0), 0u);
    EXPECT_TRUE(runner->FormsShown().empty());
}

}  // namespace
}  // namespace nfe_teste
