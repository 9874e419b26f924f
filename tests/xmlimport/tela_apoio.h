// What the mapping-screen tests share: the register opened as the host opens
// it on a fresh demo store, and the screen created, filled and loaded the way
// the register's hand-over does it (NovaTelaImportacaoXml, the public
// members, the XML, ExecutaWS), then shown modally with a script of what the
// clerk does and sees on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "tests/invoice/commands_apoio.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace tela_teste {

using Tela = korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

inline std::string LeArquivo(const std::string& relativo) {
    std::ifstream f(std::filesystem::path(KORVA_TEST_DATA) / relativo, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string LeArquivoAbsoluto(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The supplier of the test's documents (no open advance of its own).
inline const std::string kEmitente = "11444777000161";

struct Volume {
    std::string pesoB, pesoL, esp;
};
struct Duplicata {
    std::string numero, vencimento, valor;
};

// A small NF-e 4.00 of the demo supplier with the header parts a test sets.
inline std::string NFe(const std::string& dhEmi, const std::string& vNF, const std::vector<Volume>& vols = {},
                       const std::vector<Duplicata>& dups = {}, const std::string& emitente = kEmitente) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
                    "  <NFe>\n"
                    "    <infNFe Id=\"NFe42240145987321000106550010000001231000001230\" versao=\"4.00\">\n"
                    "      <ide>\n        <mod>55</mod>\n        <serie>1</serie>\n        <nNF>123</nNF>\n";
    if (!dhEmi.empty()) x += "        <dhEmi>" + dhEmi + "</dhEmi>\n";
    x += "      </ide>\n      <emit>\n        <CNPJ>" + emitente +
         "</CNPJ>\n      </emit>\n      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n"
         "      <total>\n        <ICMSTot>\n          <vProd>" +
         vNF + "</vProd>\n          <vNF>" + vNF + "</vNF>\n        </ICMSTot>\n      </total>\n      <transp>\n";
    for (const Volume& v : vols)
        x += "        <vol>\n          <esp>" + v.esp + "</esp>\n          <pesoL>" + v.pesoL + "</pesoL>\n          <pesoB>" +
             v.pesoB + "</pesoB>\n        </vol>\n";
    x += "      </transp>\n";
    if (!dups.empty()) {
        x += "      <cobr>\n";
        for (const Duplicata& d : dups)
            x += "        <dup>\n          <nDup>" + d.numero + "</nDup>\n          <dVenc>" + d.vencimento +
                 "</dVenc>\n          <vDup>" + d.valor + "</vDup>\n        </dup>\n";
        x += "      </cobr>\n";
    }
    x += "    </infNFe>\n  </NFe>\n</nfeProc>\n";
    return x;
}

class TelaTeste : public comandos_teste::RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        ASSERT_NE(Abre(), nullptr);
        Fornecedor(9810, kEmitente, "FORJARIA TESTE LTDA");
    }

    void TearDown() override {
        if (tela) tela->Free();
        tela = nullptr;
        korva::vImportacaoMultiCte = false;
        RegistroTeste::TearDown();
    }

    // The screen as the hand-over prepares it, before it is shown.
    Tela& Cria(const std::string& xml, const std::string& especie, const std::string& chave = "") {
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
        tela = dynamic_cast<Tela*>(&t->Formulario());
        EXPECT_NE(tela, nullptr);
        tela->CodigoEmpresa = 1;
        tela->UfEmpresa = "SC";
        tela->nChaveAcesso = chave;
        tela->nEspecie = especie;
        tela->CarregaXML(xml);
        tela->ExecutaWS(especie);
        return *tela;
    }

    // Shows the screen modally (its show loads the document); `olha` runs on
    // the shown screen, then the clerk leaves it.
    void Mostra(const std::function<void(Tela&)>& olha) {
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&](ui::Form& f) {
            visto = true;
            olha(static_cast<Tela&>(f));
            f.ModalResult.Set(ui::mrCancel);
        });
        tela->ShowModal();
        EXPECT_TRUE(visto);
    }

    // Import divergences of today and yesterday by the workstation's clock,
    // for company 1 and another; the keys the day's report of company 1 lists.
    std::vector<std::string> DivergenciasDoDia() {
        Executa("INSERT INTO KORVA_MAT.DIVERGENCIAS_SEFAZ (CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ)"
                " VALUES (217, 'NF-E NAO CONSTA NA BASE DE DADOS DA SEFAZ')");
        const rtl::TDateTime hoje = rtl::GetClock().Today();
        struct Linha {
            int id, empresa;
            rtl::TDateTime data;
            const char* chave;
        };
        for (const Linha& l :
             {Linha{1, 1, hoje + rtl::EncodeTime(9, 30, 0, 0), "42261106047361000130550010000046021000046020"},
              Linha{2, 1, hoje - 1, "42261106047361000130550010000046041000046042"},
              Linha{3, 2, hoje, "41261106047361000130550010000046051000046053"}})
            Executa("INSERT INTO KORVA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, CODIGO_EMPRESA, DATA_IMPORTACAO,"
                    " CODIGO_RETORNO_SEFAZ, CHAVE_NFE) VALUES (:i, :e, :d, 217, :c)",
                    {{"i", rtl::Variant(l.id)},
                     {"e", rtl::Variant(l.empresa)},
                     {"d", rtl::Variant::FromDateTime(l.data)},
                     {"c", rtl::Variant(std::string(l.chave))}});
        return {"42261106047361000130550010000046021000046020"};
    }

    // The clerk presses Insert on `campo` of the shown screen: the keys of the
    // divergences `divergencias` holds while the report viewer shows them.
    std::vector<std::string> ChavesAoInserir(db::Query* divergencias, ui::Control* campo) {
        std::vector<std::string> chaves;
        runner->OnForm("TF_Preview", [&](ui::Form& f) {
            for (divergencias->First(); !divergencias->Eof(); divergencias->Next())
                chaves.push_back(divergencias->FieldByName("CHAVE_NFE").AsString());
            f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserFocus(campo);
        ui::Application->UserKey(ui::VK_INSERT);
        return chaves;
    }

    void Fornecedor(int codigo, const std::string& cnpj, const std::string& nome, const std::string& uf = "SC") {
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
                " VALUES (:id, :id, 1, :nome, 'J', :cnpj, :uf)",
                {{"id", rtl::Variant(codigo)}, {"nome", rtl::Variant(nome)}, {"cnpj", rtl::Variant(cnpj)},
                 {"uf", rtl::Variant(uf)}});
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)"
                " VALUES (:id, :id, :cnpj, :nome, :uf)",
                {{"id", rtl::Variant(codigo)}, {"nome", rtl::Variant(nome)}, {"cnpj", rtl::Variant(cnpj)},
                 {"uf", rtl::Variant(uf)}});
    }

    // An open advance of a supplier's payable, not yet linked to an invoice.
    void Adiantamento(int sequencial, int fornecedor, double valor, const std::string& numero = "AD-1") {
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " DATA_EMISSAO, DATA_VENCIMENTO, NUMERO_TITULO, VALOR, ORIGEM, SITUACAO_APROVACAO)"
                " VALUES (:s, 1, :f, TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('10/11/2026', 'DD/MM/YYYY'), :n,"
                " :v, 'A', 'A')",
                {{"s", rtl::Variant(sequencial)},
                 {"f", rtl::Variant(fornecedor)},
                 {"n", rtl::Variant(numero)},
                 {"v", rtl::Variant(valor)}});
    }

    Tela* tela = nullptr;
};

// The rows of a memory table as "field=value|..." lines, for one comparison.
inline std::vector<std::string> Linhas(db::Dataset& d, const std::vector<std::string>& campos) {
    std::vector<std::string> r;
    for (int i = 0; i < d.RecordCount(); ++i) {
        std::string l;
        for (size_t k = 0; k < campos.size(); ++k) l += (k ? "|" : "") + d.DisplayTextAt(i, d.FieldByName(campos[k]));
        r.push_back(l);
    }
    return r;
}

}  // namespace tela_teste
