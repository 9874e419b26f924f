// The TX2 text of the company's own CT-e built by the manager screen on the
// trip tab: the demo's CT-e of layouts 3.00 and 4.00 against golden texts
// (also stored on the CT-e), the party names in homologation by layout, the
// taker's fields, the key check, the technical responsible's hash and the
// batch header by the company's layout.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/exception.h"
#include "platform/zip/zip.h"
#include "tests/edoc/manager/cte_apoio.h"
#include "tests/support/fuso.h"

using namespace korva;

namespace {

// Fixture for these tests: a test changes columns of the demo CT-e 68201 or 68202, calls Monta,
// and checks the returned lines for single fields or `texto` for the whole text. Both come from
// the same build, so a second Monta in a test replaces the text that ConfereGolden would compare.
class CTeTX2 : public gerenciador_teste::TelaCTe {
protected:
    // The order matters: the emission dates are set first and the keys are rebuilt from them.
    // Digits 3 to 6 of a key are the year and month, so 18/12/2026 gives the 2612 seen in
    // 41261211222333.... With the steps swapped, the keys could keep another month and no longer
    // match the id the tests expect.
    void SetUp() override {
        TelaCTe::SetUp();
        // The golden texts carry the emission time.
        AjustaCTe(68201, "DATA_EMISSAO = TO_DATE('" + teste::TextoBrasiliaNaMaquina(2026, 12, 18, 9, 0, 0) +
                             "', 'DD/MM/YYYY HH24:MI:SS')");
        AjustaCTe(68202, "DATA_EMISSAO = TO_DATE('" + teste::TextoBrasiliaNaMaquina(2026, 12, 18, 9, 30, 0) +
                             "', 'DD/MM/YYYY HH24:MI:SS')");
        // Their keys follow that day, as the store builds them before a send.
        for (int id : {68201, 68202})
            Executa("BEGIN KORVA.PKG_CHAVE_ACESSO.ATUALIZAR_CHAVE('CTE', " + std::to_string(id) + "); END;");
    }
    // The CT-e's text built on the shown trip tab; an error's text in `erro`.
    std::vector<std::string> Monta(int id, std::string* erro = nullptr, std::string* log = nullptr) {
        // The key is read from the table on every call, so a test's change to CHAVE_ACESSO reaches
        // the builder. The rest of the CT-e is given by its id alone.
        TCTe cte;
        cte.id_cte = id;
        cte.chave_acesso = Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = " + std::to_string(id));
        NaViagem([&](TF_eDoc& e) {
            try {
                // An exception is caught inside the callback, so the log is still read and the
                // lines built so far are still returned. When the caller passes no `erro`, a
                // failed build is not reported here and shows only through missing or different
                // lines.
                e.montarTX2CTe(cte);
            } catch (const std::exception& x) {
                if (erro) *erro = x.what();
            }
            // RichProgresso is the screen's own log, so it has to be copied while the form is at
            // hand in the callback.
            if (log) *log = e.RichProgresso->Text();
        });
        // Kept for ConfereGolden and for failure messages, as the returned lines no longer show
        // the line endings.
        texto = cte.CTe.Text();
        return Linhas(cte.CTe);
    }

    // The text against its golden file in tests/data/edoc/tx2 (written
    // when KORVA_GRAVA_TX2 is set, to review and keep).
    void ConfereGolden(const std::string& arquivo) {
        // KORVA_TEST_DATA is set by the build, and the joined path names one golden file per
        // scenario.
        const std::filesystem::path p = std::filesystem::path(KORVA_TEST_DATA) / "edoc" / "tx2" / arquivo;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is read back below. In this mode the comparison matches what was just
        // written, so it proves nothing about the text until the variable is unset. Binary mode
        // here and in the read keeps line endings byte for byte.
        if (std::getenv("KORVA_GRAVA_TX2")) std::ofstream(p, std::ios::binary) << texto;
        std::ifstream in(p, std::ios::binary);
        // A missing golden file ends this helper only; the calling test goes on with its other
        // checks.
        ASSERT_TRUE(in.good()) << p;
        const std::string esperado((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(texto, esperado);
    }
    // Whole text of the last Monta, exactly as the builder left it.
    std::string texto;
};

const char* const kHomologacao = "CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

}  // namespace

// Besides the golden text, this names the points that matter most, so a failure tells more than a
// text difference. In 3.00 the vehicles go out as PLACA observations and not as incluirveic
// blocks.
TEST_F(CTeTX2, ALayout300CTeWithTwoVehiclesGoesOutAsItsGoldenTextAndIsStoredOnTheCTe) {
    const auto linhas = Monta(68201);
    ConfereGolden("cte_300_dois_veiculos.tx2");
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "incluirObsCont"), 3);  // two plates and the driver
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "xCampo_89=PLACA"), 2);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "incluirveic"), 0);
    EXPECT_EQ(Campo(linhas, "xNome_115"), kHomologacao);
    // The id is the letters CTe followed by the 44 digits of the key, which SetUp rebuilt for
    // December 2026.
    EXPECT_EQ(Campo(linhas, "id_3"), "CTe41261211222333000262570010000682011000682018");
    EXPECT_EQ(linhas.back(), "emaildestinatario=fiscal@carnescuritiba.com.br");
    // The stored column must equal the built text byte for byte, so building also saves.
    EXPECT_EQ(Valor("SELECT ARQUIVO_TX2 FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), texto);
}

TEST_F(CTeTX2, ALayout400CTeInHomologationGoesOutAsItsGoldenTextWithTheSendersNameForEveryParty) {
    std::string log;
    const auto linhas = Monta(68202, nullptr, &log);
    ConfereGolden("cte_400_homologacao.tx2");
    // All three name fields carry the sender's name, though the parties differ.
    for (const char* nome : {"xNome_97", "xNome_115", "xNome_202"})
        EXPECT_EQ(Campo(linhas, nome), "FRIGORIFICO VALE DO IGUACU LTDA") << nome;
    EXPECT_EQ(Campo(linhas, "CRT_1573"), "3");
    // The sender takes this service and has no billing address.
    EXPECT_EQ(linhas.back(), "emaildestinatario=");
    EXPECT_NE(log.find("Email não enviado ao Remetente"), std::string::npos) << log;
    EXPECT_NE(log.find("Remetente: 68001 - FRIGORIFICO VALE DO IGUACU LTDA"), std::string::npos) << log;
}

// Each row changes only the layout and the environment of the same CT-e. Environment 1 keeps the
// real names; environment 2 gives the fixed phrase in 2.00 and 3.00, and the sender's name in
// 4.00.
TEST_F(CTeTX2, TheLayoutAndTheEnvironmentChooseEachPartysNameAndTheLayoutsOwnFields) {
    struct Caso {
        const char* versao;
        int ambiente;
        const char* remetente;
        const char* destinatario;
        // True only for layout 2.00, where each of the two vehicles has its own incluirveic block.
        // The checks below also use it to tell 2.00 from the later layouts.
        bool veiculoCompleto;
    } casos[] = {
        {"3.00", 1, "FRIGORIFICO VALE DO IGUACU LTDA", "DISTRIBUIDORA DE CARNES CURITIBA LTDA", false},
        {"3.00", 2, kHomologacao, kHomologacao, false},
        {"4.00", 2, "FRIGORIFICO VALE DO IGUACU LTDA", "FRIGORIFICO VALE DO IGUACU LTDA", false},
        {"2.00", 2, kHomologacao, kHomologacao, true},
    };
    for (const Caso& c : casos) {
        AjustaCTe(68201, std::string("VERSAO_MODAL = '") + c.versao + "', TIPO_AMBIENTE = " + std::to_string(c.ambiente));
        const auto linhas = Monta(68201);
        const std::string caso = std::string(c.versao) + " ambiente " + std::to_string(c.ambiente);
        EXPECT_EQ(Campo(linhas, "xNome_115"), c.remetente) << caso;
        EXPECT_EQ(Campo(linhas, "xNome_202"), c.destinatario) << caso;
        EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "incluirveic"), c.veiculoCompleto ? 2 : 0) << caso;
        EXPECT_EQ(Campo(linhas, "versao_2"), c.veiculoCompleto ? "2.00" : c.versao) << caso;
        // The time zone follows the emission time from layout 3.00 on.
        EXPECT_EQ(Campo(linhas, "dhEmi_13").size(), c.veiculoCompleto ? 19u : 25u) << caso;
    }
}

TEST_F(CTeTX2, ALayout400ComplementCarriesItsComplementsWithTheirComponentsThenTheComplementedKey) {
    const std::string complementada = "41261211222333000262570010000681991000681990";
    // Whichever material the base has will do: the expected component name is read from the same
    // row, so the test depends on no fixed name.
    const std::string material = Valor("SELECT MIN(CODIGO_MATERIAL) FROM KORVA_MAT.MATERIAL");
    const std::string nome = Valor("SELECT NOME FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = " + material);
    AjustaCTe(68202, "TIPO_CTE = 1, CHAVE_ACESSO_COMPLEMENTO = '" + complementada + "'");
    Executa("INSERT INTO KORVA_FIS.CTE_COMPLEMENTO (ID_CTE_COMPLEMENTO, ID_CTE, CHAVE_ACESSO_COMPLEMENTO)"
            " VALUES (68951, 68202, '" + complementada + "')");
    Executa("INSERT INTO KORVA_FIS.CTE_COMPONENTE_TRANSPORTE (ID_CTE_COMPONENTE_TRANSPORTE, CODIGO_MATERIAL)"
            " VALUES (68961, " + material + ")");
    // This row ties the two above together: component 68961 of complement 68951, worth 150.5,
    // which must go out as 150.50.
    Executa("INSERT INTO KORVA_FIS.CTE_COMPLEMENTO_COMPONENTE (ID_CTE_COMPLEMENTO_COMPONENTE, ID_CTE_COMPLEMENTO,"
            " ID_CTE_COMPONENTE_TRANSPORTE, VALOR) VALUES (68971, 68951, 68961, 150.5)");
    const auto linhas = Monta(68202);
    // The slice runs from the first incluirinfCTeComp to the last salvarinfCTeComp. The base() of
    // a reverse iterator points one past the element found, so that closing line is included. The
    // exact comparison then proves the order and that nothing stands between the blocks.
    const auto inicio = std::find(linhas.begin(), linhas.end(), "incluirinfCTeComp");
    const auto fim = std::find(linhas.rbegin(), linhas.rend(), "salvarinfCTeComp");
    ASSERT_TRUE(inicio != linhas.end() && fim != linhas.rend()) << texto;
    EXPECT_EQ(std::vector<std::string>(inicio, fim.base()),
              (std::vector<std::string>{"incluirinfCTeComp", "chave_467=" + complementada, "salvarinfCTeComp",
                                        "incluircompComp", "xNome_471=" + nome, "vComp_472=150.50", "salvarcompComp",
                                        "incluirinfCTeComp", "chCTE_1414=" + complementada, "salvarinfCTeComp"}));
    // A complement carries no cargo nor vehicles, and the key of the main block is of layout 3.00 only.
    EXPECT_FALSE(TemCampo(linhas, "vCarga_671"));
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "xCampo_89=PLACA"), 0);
    // The main block ends at salvarCTe, and chCTE_1414 may appear only after it. If that line were
    // absent, the search would cover the whole text, find the key in the complement's block and
    // fail.
    const auto principal = std::find(linhas.begin(), linhas.end(), "salvarCTe");
    EXPECT_FALSE(TemCampo(std::vector<std::string>(linhas.begin(), principal), "chCTE_1414"));
}

TEST_F(CTeTX2, TheTakerWritesItsRoleAndOnlyAFifthPartyWritesItsOwnFields) {
    // The taker's own columns are filled although role 2 is one of the CT-e's other parties, so
    // their absence from the text shows that the role decides, not the data.
    AjustaCTe(68201, "TOMADOR_PAPEL = 2, TOMADOR_CNPJ = '55666777000190', TOMADOR_RAZAO_SOCIAL = 'OUTRO TOMADOR',"
                     " TOMADOR_EMAIL = 'tomador@outro.com.br'");
    auto linhas = Monta(68201);
    EXPECT_EQ(Campo(linhas, "toma_36"), "2");
    EXPECT_FALSE(TemCampo(linhas, "toma_38"));
    for (const char* campo : {"cnpj_39", "xNome_42", "Email_601"}) EXPECT_FALSE(TemCampo(linhas, campo)) << campo;

    // Only the role and the non-contributor flag change; the CNPJ, name and e-mail stay from the
    // first step. The role moves from toma_36 to toma_38, and the flag gives indIEToma_1406 the
    // value 9.
    AjustaCTe(68201, "TOMADOR_PAPEL = 4, TOM_NAOCONTRIBUINTE_ICMS = 1");
    linhas = Monta(68201);
    EXPECT_FALSE(TemCampo(linhas, "toma_36"));
    EXPECT_EQ(Campo(linhas, "toma_38"), "4");
    EXPECT_EQ(Campo(linhas, "cnpj_39"), "55666777000190");
    EXPECT_EQ(Campo(linhas, "Email_601"), "tomador@outro.com.br");
    EXPECT_EQ(Campo(linhas, "indIEToma_1406"), "9");
}

TEST_F(CTeTX2, TheIcmsGroupFollowsTheCstAndTheExemptionExistsFromLayout300On) {
    // CST 45 carries no value in the other groups' cst fields, while its exemption and benefit
    // code still go out.
    AjustaCTe(68201, "ICMS_CST = '45', VALOR_DESONERACAO_ICMS = 12.5, CODIGO_BENEFICIO_ICMS = 'PR800001'");
    auto linhas = Monta(68201);
    for (const char* cst : {"cst_609", "cst_613", "cst_618", "cst_619"}) EXPECT_FALSE(TemCampo(linhas, cst)) << cst;
    EXPECT_EQ(Campo(linhas, "vICMSDeson_524"), "12.50");
    EXPECT_EQ(Campo(linhas, "cBenef_525"), "PR800001");
    // The exemption columns are still filled, so only the layout can remove the field.
    AjustaCTe(68201, "VERSAO_MODAL = '2.00'");
    linhas = Monta(68201);
    EXPECT_FALSE(TemCampo(linhas, "vICMSDeson_524"));
}

// CST 90 writes the group of the state the service starts in: the issuer's
// own, or another (the "OutraUF" tags), each with its exemption.
TEST_F(CTeTX2, Cst90WritesTheGroupOfTheStateTheServiceStartsIn) {
    // The issuer's state is read from the CT-e so that one case can match it and the other can
    // differ, whatever state the demo uses.
    const std::string emitente = Valor("SELECT EMITENTE_UF FROM KORVA_FIS.CTE WHERE ID_CTE = 68201");
    struct {
        const char* caso;
        std::string inicio;
        std::vector<std::pair<const char*, const char*>> campos;
        // Tags of the other group, so a build that wrote both groups would fail.
        std::vector<const char*> ausentes;
    } casos[] = {
        {"no estado do emitente",
         emitente,
         {{"cst_624", "90"}, {"pRedBC_625", "10.00"}, {"vBC_626", "100.00"}, {"pICMS_627", "12.00"},
          {"vICMS_628", "10.80"}, {"vICMSDeson_528", "12.50"}, {"cBenef_529", "PR800001"}},
         {"cst_630", "vBCOutraUF_632", "vICMSDeson_530", "cBenef_531"}},
        {"em outro estado",
         emitente == "SP" ? "PR" : "SP",
         {{"cst_630", "90"}, {"pRedBCOutraUF_631", "10.00"}, {"vBCOutraUF_632", "100.00"},
          {"pICMSOutraUF_633", "12.00"}, {"vICMSOutraUF_634", "10.80"}, {"vICMSDeson_530", "12.50"},
          {"cBenef_531", "PR800001"}},
         {"cst_624", "vBC_626", "vICMSDeson_528", "cBenef_529"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The figures agree with each other: 12% of 100 is 12.00, and a 10% reduction leaves
        // 10.80. Both cases use the same ones, so only the starting state picks the tags.
        AjustaCTe(68201, "ICMS_CST = '90', CIDADE_INI_UF = '" + c.inicio +
                             "', ICMS_BASE_CALCULO = 100, ICMS_ALIQUOTA = 12, ICMS_VALOR = 10.8,"
                             " ICMS_ALIQUOTA_REDUCAO = 10, VALOR_DESONERACAO_ICMS = 12.5,"
                             " CODIGO_BENEFICIO_ICMS = 'PR800001'");
        const auto linhas = Monta(68201);
        for (const auto& [campo, valor] : c.campos) EXPECT_EQ(Campo(linhas, campo), valor) << campo;
        for (const char* campo : c.ausentes) EXPECT_FALSE(TemCampo(linhas, campo)) << campo;
    }
}

// The reform's total of the document is the service's value with its IBS
// and CBS, but in 2026, the test year, when it is the service's value alone.
TEST_F(CTeTX2, TheDocumentsTotalIsTheServiceWithItsIbsAndCbsButInTheReformsTestYear) {
    // With the reform starting on 01/01/2026, all three emission dates fall after it, and the
    // differing totals come from the year alone.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    AjustaCTe(68202, "CST_IBS_CBS = '000', CCLASS_TRIB = '000001', BASE_CALCULO_IBS_CBS = 1264.08,"
                     " ALIQUOTA_IBS_UF = 0.1, VALOR_IBS_UF = 1.26, ALIQUOTA_IBS_MUN = 0, VALOR_IBS_MUN = 0,"
                     " VALOR_IBS = 1.26, ALIQUOTA_CBS = 0.9, VALOR_CBS = 11.38");
    const struct {
        const char* emissao;
        // In 2027 the total is 1380.00 + 1.26 of IBS + 11.38 of CBS = 1392.64. On the last minute
        // of 2026 it is still 1380.00, although both taxes are written as their own fields in
        // every case.
        const char* total;
    } casos[] = {{"18/12/2026 09:30:00", "1380.00"}, {"31/12/2026 23:59:00", "1380.00"},
                 {"04/01/2027 09:30:00", "1392.64"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.emissao);
        AjustaCTe(68202, std::string("DATA_EMISSAO = TO_DATE('") + c.emissao + "', 'DD/MM/YYYY HH24:MI:SS')");
        const auto linhas = Monta(68202);
        EXPECT_EQ(Campo(linhas, "vTPrest_228"), "1380.00");
        EXPECT_EQ(Campo(linhas, "vIBS_1628"), "1.26");
        EXPECT_EQ(Campo(linhas, "vCBS_1603"), "11.38");
        EXPECT_EQ(Campo(linhas, "vTotDFe_1621"), c.total);
    }
}

// The refusal comes as an exception whose text Monta hands back, and the list must still be empty,
// so no partial CT-e is left behind.
TEST_F(CTeTX2, ACTeWithoutAKeyIsRefusedBeforeAnyLine) {
    AjustaCTe(68201, "CHAVE_ACESSO = NULL");
    std::string erro;
    const auto linhas = Monta(68201, &erro);
    EXPECT_EQ(erro, "Atenção! A Chave de acesso não foi gerada corretamente!");
    EXPECT_TRUE(linhas.empty());
}

TEST_F(CTeTX2, TheHashOfTheTechnicalResponsibleComesFromTheInstallationsCsrtCode) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 7,"
            " CNPJ_RESP_TECNICO = '06117473000150' WHERE CODIGO_EMPRESA = 2");
    // The code is read from the environment during the build, so it is set just before Monta and
    // removed right after. The second build below relies on its absence.
    setenv(kVariavelCsrt, "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", 1);
    const auto linhas = Monta(68201);
    unsetenv(kVariavelCsrt);
    EXPECT_EQ(Campo(linhas, "idCSRT_475"), "7");
    // The hash is the SHA-1 of the code followed by the 44-digit key, without the CTe prefix. The
    // raw digest bytes are what goes to Base64, not their hexadecimal text.
    const TSha1Digest d =
        Sha1Texto(std::string("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO") + "41261211222333000262570010000682011000682018");
    EXPECT_EQ(Campo(linhas, "hashCSRT_476"), zipx::Base64Encode(d.data(), d.size()));
    EXPECT_EQ(Campo(linhas, "CNPJ_471"), "06117473000150");

    // Without the installation's code the hash stays out, and the log says why.
    std::string log;
    const auto sem = Monta(68201, nullptr, &log);
    EXPECT_FALSE(TemCampo(sem, "hashCSRT_476"));
    EXPECT_NE(log.find("o hashCSRT não será enviado"), std::string::npos) << log;
}

TEST_F(CTeTX2, TheBatchHeaderComesOnlyBelowLayout400) {
    for (const char* versao : {"3.00", "4.00"}) {
        // The version is stored with a trailing space, yet the header is expected to say
        // versao=3.00 without it.
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '") + versao +
                " ' WHERE CODIGO_EMPRESA = 2");
        std::vector<std::string> linhas;
        double lote = 0;
        NaViagem([&](TF_eDoc& e) {
            rtl::TStringList l;
            lote = e.montarCabecalhoLoteCTe(l);
            linhas = Linhas(l);
        });
        EXPECT_GT(lote, 0);
        // The batch number comes back as a double; the cast drops the decimals that to_string
        // would otherwise print, so it matches the idLote line. A number is returned for 4.00 too,
        // where no header line is written.
        const std::string n = std::to_string(static_cast<long long>(lote));
        if (std::string(versao) == "3.00")
            EXPECT_EQ(linhas, (std::vector<std::string>{"incluirenviCTe", "idLote=" + n, "versao=3.00", "salvarenviCTe"}));
        else
            EXPECT_TRUE(linhas.empty());
    }
}
