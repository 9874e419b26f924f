// The TX2 of an MDF-e from the manifest's tables: the demo's copy of the
// published sample manifest gives a golden TX2 and, through the MDF-e
// component, the sample's XML that validates; the sections follow their
// rows (blocks present or absent, order, formats, technical notes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocTX2MDFe.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "platform/db/database.h"
#include "platform/db/faults.h"
#include "platform/fiscal/mdfe.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"
#include "support/loja.h"

using namespace korva;

namespace tx2_mdfe_teste {

const int kManifesto = 43755;  // the demo's copy of the published sample
const std::string kChave = "41190876676436000167580010000500001000437558";

class TX2MDFe : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    std::vector<std::string> Monta(int id = kManifesto, double lote = 7) {
        TMDFe m;
        m.id_mdfe = id;
        montarTX2MDFe(m, lote, contexto);
        chave = m.chave_acesso;
        std::vector<std::string> r;
        for (int i = 0; i < m.MDFe.Count(); ++i) r.push_back(m.MDFe[i]);
        return r;
    }
    static std::string Junta(const std::vector<std::string>& linhas) {
        std::string t;
        for (const auto& l : linhas) t += l + "\n";
        return t;
    }
    // The lines of one block kind, each block's lines joined by "|".
    static std::vector<std::string> Blocos(const std::vector<std::string>& linhas, const std::string& nome) {
        std::vector<std::string> r;
        std::string atual;
        bool dentro = false;
        for (const auto& l : linhas) {
            if (l == "incluir" + nome || l == "INCLUIR" + nome) {
                dentro = true;
                atual.clear();
            } else if (l == "salvar" + nome || l == "SALVAR" + nome) {
                dentro = false;
                r.push_back(atual);
            } else if (dentro) {
                atual += (atual.empty() ? "" : "|") + l;
            }
        }
        return r;
    }
    // A manifest of its own (a copy of the sample's header) for a table case.
    void NovoManifesto(int id) {
        Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, CHAVE_ACESSO, EMITENTE_UF_CODIGO_IBGE,"
                " MODELO_CODIGO_DOCUMENTO, NUMERO_MDFE, DATA_EMISSAO, TOTAL_VALOR_MERCADORIA_TRANSP,"
                " TOTAL_PESO_BRUTO_CARGA, TOTAL_QUANTIDADE_CTE, VEICULO1_CODIGO, VEICULO1_PLACA, VEICULO1_OUTRO_PROPRIETARIO)"
                " VALUES (" + std::to_string(id) + ", 41, 'D', '" + kChave + "', 41, '58', " + std::to_string(id) +
                ", SYSDATE, 1234.5, 1000, 0, 1, 'AAA1234', '0')");
    }
    void NotaEmVigor(const std::string& nota, const std::string& versao, const std::string& data) {
        Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA,"
                " CODIGO_EMPRESA) VALUES ('" + nota + "', '" + versao + "', '58', 'H', " + data + ", 41)");
    }
    ContextoMDFeTX2 contexto{"Homologação", [this](const std::string& l) { vermelhas.push_back(l); }};
    std::vector<std::string> vermelhas;
    std::string chave;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(TX2MDFe, TheSampleManifestGivesItsGoldenTx2AndStoresIt) {
    // The stored emission (the machine's wall time) as the instant it names,
    // in the zone of the issuer's state (PR: Brasília's).
    const std::string dhEmi = rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2019, 8, 16, 15, 0, 0, 0), "America/Sao_Paulo");
    const std::vector<std::string> tx2 = Monta();
    EXPECT_EQ(chave, kChave);
    const std::string esperado =
        "incluirenviMDFe\nidLote=7\nversao=3.00\n"
        "VERSAO_2=3.00\nID_3=MDFe" + kChave + "\nCUF_5=41\nTPAMB_6=2\nTPEMIT_7=2\nMOD_8=58\nSERIE_9=1\n"
        "NMDF_10=50000\nCMDF_11=00043755\nCDV_12=8\nMODAL_13=1\nDHEMI_14=" + dhEmi + "\n"
        "TPEMIS_15=1\nPROCEMI_16=0\nVERPROC_17=71411\nUFINI_18=PR\nUFFIM_19=SC\nCNPJ_26=76676436000167\n"
        "IE_27=1015495185\nXNOME_28=SUL DEFENSIVOS AGRICOLAS LTDA\nXFANT_29=SUL AGRICOLA\n"
        "XLGR_31=AV. DOS PINHEIRAIS\nNRO_32=3451\nXBAIRRO_34=JARDIM CONDOR\nCMUN_35=4101804\nXMUN_36=ARAUCARIA\n"
        "CEP_37=83705570\nUF_38=PR\nFONE_39=4121172288\nVERSAOMODAL_42=3.00\nQNFE_71=1\nVCARGA_73=33.19\n"
        "CUNID_74=01\nQCARGA_75=10.0000\nINFCPL_80=Distancia: 12 KM Passar por: BR105\nCNPJ_179=06117473000150\n"
        "XCONTATO_180=WANDREY MUNDIN FERREIRA\nEMAIL_181=wandrey@unimake.com.br\nFONE_182=04431414900\n"
        "salvarenviMDFe\n"
        "incluirinfMunCarrega\nCMUNCARREGA_21=4101804\nXMUNCARREGA_22=ARAUCARIA\nsalvarinfMunCarrega\n"
        "incluirinfMunDescarga\nCMUNDESCARGA_46=4209102\nXMUNDESCARGA_47=JOINVILLE\n"
        "incluirinfNFe\nCHNFE_58=41190806117473000150550010000586251016759484\nsalvarinfNFe\n"
        "salvarinfMunDescarga\n"
        "incluirRodo\nRNTRC_RODO_2=12345678\nCINT_RODO_5=1\nPLACA_RODO_6=AAA1234\nTARA_RODO_7=15000\n"
        "TPROD_RODO_34=03\nTPCAR_RODO_35=00\nUF_RODO_36=PR\nsalvarRodo\n"
        "incluircondutor\nXNOME_RODO_13=MAURICIO ROBERTO MOLLER\nCPF_RODO_14=03720677940\nsalvarcondutor\n"
        "incluirveicReboque\nCINT_RODO_16=2\nPLACA_RODO_17=REE4343\nTARA_RODO_18=7500\nCAPKG_RODO_19=42500\n"
        "TPCAR_RODO_43=02\nUF_RODO_44=AC\nsalvarveicReboque\n"
        "incluirveicReboque\nCINT_RODO_16=3\nPLACA_RODO_17=RER7878\nTARA_RODO_18=7500\nCAPKG_RODO_19=42500\n"
        "TPCAR_RODO_43=02\nUF_RODO_44=RS\nsalvarveicReboque\n";
    EXPECT_EQ(Junta(tx2), esperado);
    // Stored on the manifest as the lines joined by line breaks.
    std::string guardado = Valor("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755");
    std::string semCr;
    for (char c : guardado)
        if (c != '\r') semCr += c;
    EXPECT_EQ(semCr + "\n", esperado);
    EXPECT_TRUE(vermelhas.empty());
}

// Leaves of a tree in document order as "path=text" (attributes as @name).
void FolhasMDFe(xml::Node n, const std::string& onde, std::vector<std::string>& r) {
    const std::string aqui = onde + "/" + std::string(n.Name());
    auto atributos = n.Attributes();  // their order is no part of the document
    std::sort(atributos.begin(), atributos.end());
    for (const auto& [a, v] : atributos)
        if (a.find("xmlns") != 0) r.push_back(aqui + "/@" + a + "=" + v);
    if (!n.FirstChild()) {
        r.push_back(aqui + "=" + n.Text());
        return;
    }
    for (xml::Node c = n.FirstChild(); c; c = c.Next()) FolhasMDFe(c, aqui, r);
}

TEST_F(TX2MDFe, ThroughTheComponentTheSampleComesBackElementByElementAndValidates) {
    fiscal::TspdMDFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    std::string tx2 = "Formato=tx2\n" + Junta(Monta());
    const xml::Document obtido = xml::Document::Parse(fiscal::ConverterTx2ParaXml(componente, tx2));
    EXPECT_TRUE(fiscal::ErrosEsquemaMDFe(componente, obtido).empty());

    const xml::Document esperado =
        xml::Document::LoadFile(KORVA_TEST_DATA "/edoc/mdfe/41190876676436000167580010000500001000437558-mdfe.xml");
    std::vector<std::string> a, b;
    FolhasMDFe(esperado.Root(), "", a);
    FolhasMDFe(obtido.Root(), "", b);
    // Our trailers carry their internal code, which the sample leaves out;
    // the emission time is the stored one's instant in the issuer's zone.
    std::vector<std::string> semCodigo;
    for (const std::string& f : b)
        if (f.find("/veicReboque/cInt=") == std::string::npos) semCodigo.push_back(f);
    const std::string dhEmi = rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2019, 8, 16, 15, 0, 0, 0), "America/Sao_Paulo");
    for (std::string& f : a)
        if (f.find("/dhEmi=") != std::string::npos) f = f.substr(0, f.find("/dhEmi=") + 7) + dhEmi;
    EXPECT_EQ(semCodigo, a);
}

TEST_F(TX2MDFe, AFieldTheSchemaRefusesIsNamedWithTheSchemasError) {
    fiscal::TspdMDFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    Executa("UPDATE KORVA_FIS.MDFE SET VEICULO1_UF = 'XX' WHERE ID_MDFE = 43755");
    try {
        fiscal::ConverterTx2ParaXml(componente, Junta(Monta()));
        FAIL() << "o esquema aceitou a UF XX";
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_NE(e.Message.find("campo UF_RODO_36"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("campo UF_RODO_36: Campo UF com valor 'XX' inválido"), std::string::npos) << e.Message;
        EXPECT_EQ(e.Message.find("facet"), std::string::npos) << e.Message;
    }
    // An unknown field is refused by name, and its block.
    try {
        fiscal::ConverterTx2ParaXml(componente, "incluirenviMDFe\nCAMPO_999=1\nsalvarenviMDFe\n");
        FAIL();
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_NE(e.Message.find("CAMPO_999"), std::string::npos) << e.Message;
    }
}

TEST_F(TX2MDFe, WithoutAParametersRowTheKeyIsMissingAndNothingIsWritten) {
    Executa("DELETE KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 41");
    Executa("UPDATE KORVA_FIS.MDFE SET ARQUIVO_TX2 = 'ANTES' WHERE ID_MDFE = 43755");
    TMDFe m;
    m.id_mdfe = kManifesto;
    m.MDFe.Add("resto de outro manifesto");
    try {
        montarTX2MDFe(m, 1, contexto);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message, "Atenção! A Chave de acesso não foi gerada corretamente!");
    }
    EXPECT_EQ(m.MDFe.Count(), 0);
    EXPECT_EQ(Valor("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "ANTES");
}

// Each case: the rows given to a manifest of its own, and what its TX2 must
// and must not hold.
struct CasoMontagem {
    const char* nome;
    std::vector<std::string> linhas;  // statements, "{id}" the manifest
    std::vector<std::pair<std::string, std::vector<std::string>>> blocos;  // block -> its blocks' lines
    std::vector<std::string> ausentes;  // lines or blocks that must not be there
};

std::string ComId(std::string s, int id) {
    for (size_t p; (p = s.find("{id}")) != std::string::npos;) s.replace(p, 4, std::to_string(id));
    return s;
}

TEST_F(TX2MDFe, TheSectionsFollowTheirRows) {
    const std::vector<CasoMontagem> casos = {
        {"sem lacres, CIOT, contratante, seguro, pagamento nem parcelas",
         {},
         {{"Rodo", {"CINT_RODO_5=1|PLACA_RODO_6=AAA1234"}}},
         {"incluirlacres", "INCLUIRINFCIOT", "INCLUIRINFCONTRATANTE", "incluirseg", "incluirinfPag", "incluirComp",
          "incluirinfPrazo", "incluirdisp", "QCTE_69"}},
        {"peso bruto 1000 e carga 1234,5", {}, {}, {}},
        {"um CIOT completo: sem contratante",
         {"INSERT INTO KORVA_FIS.MDFE_CIOT VALUES ({id}1, {id}, '123', '11222333000181')",
          "INSERT INTO KORVA_FIS.MDFE_CIOT VALUES ({id}2, {id}, '999', NULL)",
          "INSERT INTO KORVA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ_CONTRATANTE) VALUES ({id}, {id},"
          " '11222333000181')"},
         {{"INFCIOT", {"CIOT_RODO_3=000000000123|CNPJ_RODO_161=11222333000181"}}},
         {"INCLUIRINFCONTRATANTE"}},
        {"um vale-pedágio: sem contratante",
         {"INSERT INTO KORVA_FIS.MDFE_VALE_PEDAGIO (ID_MDFE_VALE_PEDAGIO, ID_MDFE, VALE_PEDAGIO_FORNECEDOR_CNPJ,"
          " VALE_PEDAGIO_RESPONSAVEL_CNPJ, VALOR, TIPO) VALUES ({id}, {id}, '11222333000181', '76676436000167', 55.5,"
          " '01')",
          "INSERT INTO KORVA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ_CONTRATANTE) VALUES ({id}, {id},"
          " '11222333000181')"},
         {{"disp", {"CNPJFORN_RODO_25=11222333000181|CNPJPG_RODO_26=76676436000167|VVALEPED_RODO_71=55.50"}}},
         {"INCLUIRINFCONTRATANTE"}},
        {"só o contratante",
         {"INSERT INTO KORVA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ_CONTRATANTE, NUMERO_CONTRATO)"
          " VALUES ({id}, {id}, '11222333000181', 'C-1')"},
         {{"INFCONTRATANTE", {"CNPJ_RODO_173=11222333000181"}}},
         {}},
        {"dois documentos numa cidade, cidades em ordem",
         {"INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (4106902,"
          " 'CURITIBA', 'PR', 4106902)",
          "INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, MUNICIPIO_DESCARREGAMENTO_ID,"
          " CHAVE_ACESSO) VALUES ({id}1, {id}, 3, 4209102, '1111')",
          "INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, MUNICIPIO_DESCARREGAMENTO_ID,"
          " CHAVE_ACESSO) VALUES ({id}2, {id}, 1, 4106902, '2222')",
          "INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, MUNICIPIO_DESCARREGAMENTO_ID,"
          " CHAVE_ACESSO) VALUES ({id}3, {id}, 3, 4209102, '3333')"},
         {{"infMunDescarga",
           {"CMUNDESCARGA_46=4106902|XMUNDESCARGA_47=CURITIBA|incluirinfCTe|CHCTE_49=2222|salvarinfCTe",
            "CMUNDESCARGA_46=4209102|XMUNDESCARGA_47=JOINVILLE|incluirinfNFe|CHNFE_58=1111|salvarinfNFe|"
            "incluirinfNFe|CHNFE_58=3333|salvarinfNFe"}}},
         {}},
        {"reboques 2 e 4",
         {"UPDATE KORVA_FIS.MDFE SET VEICULO2_CODIGO = 22, VEICULO2_PLACA = 'BBB2222', VEICULO4_CODIGO = 44,"
          " VEICULO4_PLACA = 'DDD4444' WHERE ID_MDFE = {id}"},
         {{"veicReboque", {"CINT_RODO_16=22|PLACA_RODO_17=BBB2222", "CINT_RODO_16=44|PLACA_RODO_17=DDD4444"}}},
         {}},
        {"proprietário pessoa física",
         {"UPDATE KORVA_FIS.MDFE SET VEICULO1_OUTRO_PROPRIETARIO = '1', VEICULO1_PROPRIETARIO_TIPO = 'F',"
          " VEICULO1_PROPRIETARIO_CPF_CNPJ = '03720677940', VEICULO1_PROPRIETARIO_RNTC = '123',"
          " VEICULO1_PROPRIETARIO_NOME = 'JOAO' WHERE ID_MDFE = {id}"},
         {{"Rodo",
           {"CINT_RODO_5=1|PLACA_RODO_6=AAA1234|CPF_RODO_28=03720677940|RNTRC_RODO_11=00000123|XNOME_RODO_30=JOAO|"
            "TPPROP_33=2"}}},
         {"CNPJ_RODO_29"}},
        {"totais de CT-e e CT zerados",
         {"UPDATE KORVA_FIS.MDFE SET TOTAL_QUANTIDADE_CT = 0, TOTAL_QUANTIDADE_NFE = 2 WHERE ID_MDFE = {id}"},
         {},
         {"QCTE_69", "QCT_70"}},
        {"tração do próprio emitente, com dono preenchido",
         {"UPDATE KORVA_FIS.MDFE SET VEICULO1_OUTRO_PROPRIETARIO = '0', VEICULO1_PROPRIETARIO_TIPO = 'J',"
          " VEICULO1_PROPRIETARIO_CPF_CNPJ = '11222333000181', VEICULO1_PROPRIETARIO_RNTC = '123',"
          " VEICULO1_PROPRIETARIO_NOME = 'OUTRO', VEICULO1_PROPRIETARIO_IE = '1', VEICULO1_PROPRIETARIO_UF = 'SC'"
          " WHERE ID_MDFE = {id}"},
         {{"Rodo", {"CINT_RODO_5=1|PLACA_RODO_6=AAA1234"}}},
         {"CPF_RODO_28", "CNPJ_RODO_29", "RNTRC_RODO_11", "XNOME_RODO_30", "IE_RODO_31", "UF_RODO_32", "TPPROP_33"}},
        {"seguro do contratante (5)",
         {"INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, RESPONSAVEL_SEGURO, CNPJ_RESPONSAVEL) VALUES"
          " ({id}, {id}, 5, '11222333000181')",
          "INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO VALUES ({id}1, {id}, 'AV-77')"},
         {{"seg", {"RESPSEG_153=2|CNPJ_154=11222333000181|INCLUIRNAVER|NAVER_159=AV-77|SALVARNAVER"}}},
         {}},
        {"seguro com averbações em branco",
         {"INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, RESPONSAVEL_SEGURO, CNPJ_RESPONSAVEL) VALUES"
          " ({id}, {id}, 4, '76676436000167')",
          "INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO VALUES ({id}1, {id}, '   ')"},
         {{"seg", {"RESPSEG_153=1|CNPJ_154=76676436000167"}}},
         {"INCLUIRNAVER"}},
    };
    int id = 880000;
    for (const CasoMontagem& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        NovoManifesto(id);
        for (const std::string& s : c.linhas) Executa(ComId(s, id));
        const std::vector<std::string> tx2 = Monta(id);
        const std::string texto = Junta(tx2);
        for (const auto& [bloco, esperado] : c.blocos) EXPECT_EQ(Blocos(tx2, bloco), esperado) << texto;
        for (const std::string& a : c.ausentes) EXPECT_EQ(texto.find(a), std::string::npos) << a << "\n" << texto;
        // The header block always comes first and the road modal always follows.
        ASSERT_GE(tx2.size(), 4u);
        EXPECT_EQ(tx2[0], "incluirenviMDFe");
        EXPECT_NE(texto.find("QCARGA_75=1000.0001\n"), std::string::npos) << texto;
        EXPECT_NE(texto.find("VCARGA_73=1234.50\n"), std::string::npos) << texto;
        EXPECT_LT(texto.find("salvarenviMDFe"), texto.find("incluirRodo"));
    }
}

TEST_F(TX2MDFe, TheHeaderAmountsGoInTheLayoutsForm) {
    struct {
        const char* coluna;
        const char* valor;
        const char* linha;
    } casos[] = {
        {"TOTAL_PESO_BRUTO_CARGA", "10", "QCARGA_75=10.0001"},
        {"TOTAL_PESO_BRUTO_CARGA", "0", "QCARGA_75=0.0001"},
        {"TOTAL_VALOR_MERCADORIA_TRANSP", "0.5", "VCARGA_73=0.50"},
        {"TOTAL_QUANTIDADE_NF", "3", "QNF_72=3"},
    };
    int id = 890100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        NovoManifesto(++id);
        Executa(std::string("UPDATE KORVA_FIS.MDFE SET ") + c.coluna + " = " + c.valor + " WHERE ID_MDFE = " +
                std::to_string(id));
        const std::string texto = Junta(Monta(id));
        EXPECT_NE(texto.find(std::string("\n") + c.linha + "\n"), std::string::npos) << texto;
    }
}

TEST_F(TX2MDFe, ThePixKeyOfANoteInForceReplacesTheBankLines) {
    NovoManifesto(890001);
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, CPF_CNPJ, TIPO_ENTIDADE)"
            " VALUES (890001, 890001, 1, 'RODOSUL', '98765432000110', 'J')");
    Executa("INSERT INTO KORVA_FIS.MDFE_PAGAMENTO_FRETE (ID_MDFE_PAGAMENTO_FRETE, ID_MDFE, ID_RESPONSAVEL_PAGAMENTO,"
            " VALOR_CONTRATO, TIPO_PAGAMENTO, CHAVE_PIX, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA) VALUES (890001, 890001,"
            " 890001, 1500, 0, 'pix@rodosul.com.br', '1', '1234', '5')");
    // Before the note: bank lines, no PIX.
    std::vector<std::string> pag = Blocos(Monta(890001), "infPag");
    ASSERT_EQ(pag.size(), 1u);
    EXPECT_EQ(pag[0], "XNOME_185=RODOSUL|CNPJ_187=98765432000110|VCONTRATO_189=1500.00|INDPAG_190=0|"
                      "CODBANCO_191=001|CODAGENCIA_192=12345");
    // A note dated today is in force; one of 01/01/2021 never is.
    struct {
        const char* data;
        bool vigente;
    } datas[] = {{"TO_DATE('01/01/2021', 'DD/MM/YYYY')", false}, {"SYSDATE", true}};
    for (const auto& d : datas) {
        SCOPED_TRACE(d.data);
        Executa("DELETE KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_NOTA = '2021.001' AND CODIGO_EMPRESA = 41");
        NotaEmVigor("2021.001", "1.01", d.data);
        EXPECT_EQ(notaTecnica2021001Vigente(890001, "Homologação"), d.vigente);
        pag = Blocos(Monta(890001), "infPag");
        ASSERT_EQ(pag.size(), 1u);
        if (d.vigente)
            EXPECT_EQ(pag[0], "XNOME_185=RODOSUL|CNPJ_187=98765432000110|VCONTRATO_189=1500.00|INDPAG_190=0|"
                              "PIX_215=pix@rodosul.com.br");
        else
            EXPECT_EQ(pag[0].find("PIX_215"), std::string::npos);
    }
}

TEST_F(TX2MDFe, TheTechnicalResponsibleHashIsOverThisManifestsOwnKeyAndNeverLogged) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 1"
            " WHERE CODIGO_EMPRESA = 41");
    ::setenv(kVariavelCsrt, "CSRTDEMO123", 1);
    // A record that carried another manifest's key before, as a batch's does.
    TMDFe m;
    m.id_mdfe = kManifesto;
    m.chave_acesso = "41190876676436000167580010000500011000437563";
    montarTX2MDFe(m, 1, contexto);
    ::unsetenv(kVariavelCsrt);
    std::string texto;
    for (int i = 0; i < m.MDFe.Count(); ++i) texto += m.MDFe[i] + "\n";
    // Base64(SHA-1("CSRTDEMO123" + the sample's key)).
    EXPECT_NE(texto.find("\nIDCSRT_183=1\nHASHCSRT_184=tQ9pbR5T500pfoxxkmRVZ9Dmx6k=\n"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("CSRTDEMO123"), std::string::npos);
    for (const std::string& l : vermelhas) EXPECT_EQ(l.find("CSRTDEMO123"), std::string::npos);
}

TEST_F(TX2MDFe, AStoreThatFailsIsARedLineAndTheTx2StillComes) {
    db::FaultInjector falhas(*database);
    falhas.FailWrite(1);
    const std::vector<std::string> tx2 = Monta();
    EXPECT_EQ(tx2.front(), "incluirenviMDFe");
    EXPECT_EQ(tx2.back(), "salvarveicReboque");
    ASSERT_EQ(vermelhas.size(), 1u);
    EXPECT_NE(vermelhas[0].find("Não foi possível gravar o TX2 do MDFe " + kChave), std::string::npos) << vermelhas[0];
    falhas.Disarm();
    EXPECT_EQ(Valor("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"), "<null>");
}

}  // namespace tx2_mdfe_teste
