// What the tests of "&Importar" share: a small NF-e of the test supplier
// whose items map under category 30, the screen shown and mapped on it, the
// save clicked, and the store read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "tests/xmlimport/tela_apoio.h"

namespace tela_teste {

struct Item {
    std::string cProd;
    std::string qCom, vProd;
    std::string extra;  // vDesc, vFrete ... inside prod
    std::string ipi;    // the IPI group, empty for none
};

inline std::string Det(int n, const Item& i) {
    return "      <det nItem=\"" + std::to_string(n) + "\">\n        <prod>\n          <cProd>" + i.cProd +
           "</cProd>\n          <xProd>ITEM " + std::to_string(n) +
           "</xProd>\n          <CFOP>5101</CFOP>\n          <uCom>PC</uCom>\n          <qCom>" + i.qCom +
           "</qCom>\n          <vProd>" + i.vProd + "</vProd>\n" + i.extra +
           "        </prod>\n        <imposto>\n"
           "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>0</vBC><pICMS>0</pICMS><vICMS>0</vICMS></ICMS00></ICMS>" +
           i.ipi +
           "<COFINS><COFINSAliq><CST>02</CST><vBC>0</vBC><pCOFINS>0</pCOFINS><vCOFINS>0</vCOFINS></COFINSAliq>"
           "</COFINS>\n        </imposto>\n      </det>\n";
}

// The rows of a statement as "value|value" lines.
inline std::vector<std::string> LinhasBanco(ora::OracleConnection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    st->Execute();
    std::vector<std::string> r;
    while (st->Fetch()) {
        std::string l;
        for (size_t i = 0; i < st->Columns().size(); ++i) {
            const rtl::Variant v = st->Value(static_cast<int>(i));
            l += (i ? "|" : "") + (v.IsNullOrEmpty() ? std::string() : v.AsString());
        }
        r.push_back(l);
    }
    return r;
}

// One item of the test supplier's first product: 2 for 10.00.
inline const Item kA{"AB-123", "2.0000", "10.00", "", ""};

class Gravacao : public TelaTeste {
protected:
    void SetUp() override {
        relogio.SetNow(comandos_teste::Hoje() + rtl::EncodeTime(10, 0, 0, 0));
        rtl::SetClock(&relogio);
        TelaTeste::SetUp();
        // The test supplier's products as the demo's materials, and its missing IPI group kept as "049".
        for (const auto& [codigo, material] : {std::pair<const char*, int>{"AB-123", 1101}, {"AB-124", 1102}})
            Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR,"
                    " CODIGO_MATERIAL) VALUES (9810, :c, :m)",
                    {{"c", rtl::Variant(codigo)}, {"m", rtl::Variant(material)}});
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('049', 30, '049')");
        // After the save the editor opens on the new invoice; the clerk leaves it.
        runner->OnForm(
            "TF_Nota_Entrada_Detalhe_Novo",
            [this](ui::Form& f) {
                ++editorAberto;
                f.ModalResult.Set(ui::mrCancel);
            },
            ui::HeadlessRunner::kAlways);
        runner->Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
    }

    void TearDown() override {
        TelaTeste::TearDown();
        rtl::ResetClock();
    }

    std::string Documento(const std::vector<Item>& itens, const std::string& vNF = "30.00",
                          const std::string& modFrete = "0") {
        std::string dets;
        for (size_t i = 0; i < itens.size(); ++i) dets += Det(static_cast<int>(i) + 1, itens[i]);
        std::string x = NFe("2026-11-18T10:00:00-03:00", vNF);
        x.replace(x.find("NFe4224"), 47, std::string("NFe") + kChave);
        x.insert(x.find("      <total>"), dets);
        x.insert(x.find("<transp>") + 9, "        <modFrete>" + modFrete + "</modFrete>\n");
        return x;
    }

    // The document on the shown screen, entry date and category set; `olha`
    // is what the clerk does and sees before the screen is left.
    void Importa(const std::string& xml, const std::function<void(Tela&)>& olha, const std::string& categoria = "30") {
        Cria(xml, "NFE", kChave);
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_CategoriaEntrada->Text = categoria;
            if (categoria != "0") s.edt_CategoriaEntradaExit(&s);
            olha(s);
        });
    }

    // Clicks "&Importar"; the error it ends with, empty when it saved.
    static std::string Grava(Tela& s) {
        try {
            s.B_GravaClick(s.B_Grava);
        } catch (const rtl::EAbort&) {
            return "abandonado";
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    static void Muda(db::Dataset& d, int linha, const char* campo, const std::string& valor) {
        d.SetRecNo(linha);
        d.Edit();
        d.FieldByName(campo).SetAsString(valor);
        // The material's handling posts the row itself.
        if (d.State() != db::dsBrowse) d.Post();
    }

    // The demo's queued NF-e of supplier 310 (26663) saved under category 30
    // on its entry day; its document.
    std::string GravaNFeDaFila() {
        const std::string xml = Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401");
        runner->Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
        Cria(xml, "NFE", Valor("SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401"));
        tela->codigo_fornecedor = 310;
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_CategoriaEntrada->Text = "30";
            s.edt_CategoriaEntradaExit(&s);
            EXPECT_EQ(Grava(s), "");
        });
        return xml;
    }

    int Notas() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")); }
    std::vector<std::string> Itens(const std::string& colunas) {
        return LinhasBanco(*conn, "SELECT " + colunas +
                                        " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                        " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"
                                        " ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    }

    // The document's own key: its state, month, issuer, model, series and number.
    static constexpr const char* kChave = "42261111444777000161550010000001231000001239";
    rtl::TestClock relogio;
    int editorAberto = 0;
};

}  // namespace tela_teste
