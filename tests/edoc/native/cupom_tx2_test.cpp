// The coupon's TX2 on the in-process screen: the manager screen's text
// and, from the coupon's issue date on, the consumption-tax reform's fields
// (IBS and CBS) of the items and the totals; a reform flag that cannot be
// read sends the coupon as before the reform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base_nativa.h"
#include "edoc/common/U_eDocCupom.h"
#include "platform/db/connections.h"
#include "platform/rtl/strings.h"
#include "support/cupom_venda.h"

using namespace korva;

namespace cupom_nativo {

class CupomNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        // The manager is never asked: the screen shows its environment.
        for (const std::string& sql : teste::CupomBase(1)) Executa(sql);
        for (const std::string& sql : teste::CupomVenda()) Executa(sql);
        tela = Tela();
        tela->lblAmbiente->Caption = std::string("Homologação");
        cupom = tela->Cupom.get();
        cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
    }
    void TearDown() override {
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        BaseNativa::TearDown();
    }
    std::vector<std::string> Monta() {
        TNFCe n;
        n.id_NFCe = 6101;
        cupom->montarTX2NFCe(n, nullptr);
        std::vector<std::string> l;
        for (int i = 0; i < n.NFCe.Count(); ++i) l.push_back(n.NFCe[i]);
        return l;
    }
    // The manager screen's text of the same sale.
    static std::vector<std::string> TextoDoGerenciador() {
        std::ifstream in(std::filesystem::path(KORVA_TEST_DATA) / "edoc" / "tx2" / "nfce_venda_gerenciador.tx2",
                         std::ios::binary);
        std::vector<std::string> l;
        for (std::string linha; std::getline(in, linha);) {
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            l.push_back(linha);
        }
        return l;
    }
    static bool TemCampo(const std::vector<std::string>& l, const std::string& campo) {
        return std::any_of(l.begin(), l.end(),
                           [&](const std::string& x) { return rtl::SameText(x.substr(0, x.find('=')), campo); });
    }
    static bool Tem(const std::vector<std::string>& l, const std::string& linha) {
        return std::find(l.begin(), l.end(), linha) != l.end();
    }
    void ReformaDesde(const char* data) {
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = ") + data);
    }
    void ItemComReforma() {
        Executa("INSERT INTO KORVA_PDV.CCLASSTRIB (ID_CCLASSTRIB, CCLASS_TRIB) VALUES (6101, '000001')");
        Executa(
            "UPDATE KORVA_PDV.CUPOM_ITEM SET CST_IBS_CBS = '000', ID_CCLASSTRIB_IBS_CBS = 6101,"
            " BASE_CALCULO_IBS_CBS = 88, ALIQUOTA_IBS_UF = 0.1, VALOR_IBS_UF = 0.09, ALIQUOTA_IBS_MUN = 0,"
            " VALOR_IBS_MUN = 0, VALOR_IBS = 0.09, ALIQUOTA_CBS = 0.9, VALOR_CBS = 0.79"
            " WHERE ID_CUPOM_ITEM = 61011");
    }

    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TF_eDoc_Nativo* tela = nullptr;
    TeDocCupom* cupom = nullptr;
};

TEST_F(CupomNativo, AntesDaReformaOTextoEODoGerenciadorComOTotalDaNota) {
    for (const char* inicio : {"NULL", "DATE '2027-01-01'"}) {
        ReformaDesde(inicio);
        std::vector<std::string> esperado = TextoDoGerenciador();
        ASSERT_FALSE(esperado.empty());
        auto seguro = std::find(esperado.begin(), esperado.end(), "VSEG_W09=0.00");
        ASSERT_NE(seguro, esperado.end());
        esperado.insert(seguro + 1, "vNFTot_W60=110.00");
        EXPECT_EQ(Monta(), esperado) << inicio;
    }
}

TEST_F(CupomNativo, DesdeAReformaOsItensEOsTotaisLevamIbsECbs) {
    ReformaDesde("DATE '2026-12-01'");
    ItemComReforma();
    const auto l = Monta();
    for (const char* linha : {"CST_UB13=000", "cClassTrib_UB14=000001", "vBC_UB16=88.00", "pIBSUF_UB18=0.1000",
                              "vIBSUF_UB35=0.09", "pCBS_UB56=0.9000", "vCBS_UB67=0.79", "vItem_VB01=88.88",
                              "vBCIBSCBS=88.00", "vIBS_W47=0.09", "vCBS_W56=0.79", "vNFTot_W60=110.88"})
        EXPECT_TRUE(Tem(l, linha)) << linha;
    // A client that is no government body carries none of its fields.
    for (const char* campo : {"tpEnteGov_B32", "pRedutor_B33", "tpOperGov_B34", "pAliqIBSUF_UB82b"})
        EXPECT_FALSE(TemCampo(l, campo)) << campo;
    // The coupon issued before the start goes without them.
    ReformaDesde("DATE '2026-12-11'");
    const auto antes = Monta();
    EXPECT_FALSE(TemCampo(antes, "CST_UB13"));
    EXPECT_FALSE(TemCampo(antes, "vIBS_W47"));
}

TEST_F(CupomNativo, SemPoderLerAReformaOCupomVaiSemIbsECbs) {
    ReformaDesde("DATE '2026-12-01'");
    ItemComReforma();
    cupom->Qr_ReformaTributariaAtiva_NFCe->SQL.SetText("SELECT REFORMA_INEXISTENTE FROM KORVA_PDV.CUPOM");
    const auto l = Monta();
    for (const char* campo : {"CST_UB13", "vBC_UB16", "vCBS_UB67", "vItem_VB01", "vBCIBSCBS", "vIBS_W47"})
        EXPECT_FALSE(TemCampo(l, campo)) << campo;
    EXPECT_TRUE(Tem(l, "vNFTot_W60=110.88"));
    EXPECT_EQ(l.back(), "SALVAR");
}

// The demo's register 67000: its coupon in typing goes out as an NFC-e
// of an unidentified consumer paid by a credit card.
bool TemCampoDemo(const std::vector<std::string>& l, const std::string& campo) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(campo + "=", 0) == 0; });
}

class CupomDemo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
    }
    void TearDown() override {
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        BaseNativa::TearDown();
    }
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
};

TEST_F(CupomDemo, OCupomEmDigitacaoDoCaixaDaDemoViraUmaNFCe) {
    TF_eDoc_Nativo* tela = Tela();
    tela->lblAmbiente->Caption = std::string("Homologação");
    tela->Cupom->setarParametrosEDocNFCe(1, tcDBE, 67000, oePDV);
    TNFCe n;
    n.id_NFCe = 67002;
    tela->Cupom->montarTX2NFCe(n, nullptr);
    std::vector<std::string> l;
    for (int i = 0; i < n.NFCe.Count(); ++i) l.push_back(n.NFCe[i]);
    for (const char* linha : {"ID_A03=NFCE42261211222333000181650010000001021000670021", "MOD_B06=65", "NNF_B08=102",
                              "CNPJ_C02=11222333000181", "VPROD_W07=191.30", "NITEM_H02=2", "CST_N12=60",
                              "tPag_YA02=03", "vPag_YA03=191.30", "tBand_YA06=01", "cAut_YA07=067002",
                              "Impressora=Bematech MP-4200", "EmailDestinatario=cliente.balcao@exemplo.com.br"})
        EXPECT_NE(std::find(l.begin(), l.end(), linha), l.end()) << linha;
    EXPECT_FALSE(TemCampoDemo(l, "CPF_E03"));
    EXPECT_EQ(l.back(), "SALVAR");
}

}  // namespace cupom_nativo
