// Documents shaped as real suppliers send them, mapped and imported as a
// clerk does it: the invoice holds every item of the document with the
// document's values, or nothing is written and the message says why.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/xml/xml.h"
#include "tests/xmlimport/gravacao_apoio.h"

namespace tela_teste {
namespace {

// An NF-e item of the test supplier: its code, unit, value and ICMS group.
struct ItemNFe {
    std::string cProd, uCom, vProd, icms;
};

const std::string kIcms00 = "<ICMS00><orig>0</orig><CST>00</CST><vBC>0</vBC><pICMS>0</pICMS><vICMS>0</vICMS></ICMS00>";
// A state's reduced base: 100.00 taken at 58.33 %, ICMS 12 % on the rest.
const std::string kIcms20 =
    "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>41.67</pRedBC><vBC>58.33</vBC><pICMS>12.00</pICMS>"
    "<vICMS>7.00</vICMS></ICMS20>";

std::string DetNFe(int n, const ItemNFe& i) {
    return "      <det nItem=\"" + std::to_string(n) + "\">\n        <prod>\n          <cProd>" + i.cProd +
           "</cProd>\n          <xProd>ITEM " + std::to_string(n) + "</xProd>\n          <CFOP>5101</CFOP>\n"
           "          <uCom>" + i.uCom + "</uCom>\n          <qCom>1.0000</qCom>\n          <vUnCom>" + i.vProd +
           "</vUnCom>\n          <vProd>" + i.vProd + "</vProd>\n        </prod>\n        <imposto>\n<ICMS>" + i.icms +
           "</ICMS><COFINS><COFINSAliq><CST>02</CST><vBC>0</vBC><pCOFINS>0</pCOFINS><vCOFINS>0</vCOFINS></COFINSAliq>"
           "</COFINS>\n        </imposto>\n      </det>\n";
}

// A digit of an access key (modulo 11, weights 2 to 9 from the right).
std::string ComDigito(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto c = chave43.rbegin(); c != chave43.rend(); ++c) {
        soma += (*c - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + std::to_string(resto < 2 ? 0 : 11 - resto);
}

// The key of the test supplier's NF-e number n (November 2026, series 1).
std::string ChaveNFe(int n) {
    char numero[10];
    std::snprintf(numero, sizeof numero, "%09d", n);
    return ComDigito(std::string("422611") + kEmitente + "55001" + numero + "1" + std::string(numero + 1));
}

// The carrier of the CT-e documents, KERBER of Paraná.
const std::string kTransportador = "78408960000182";

struct CTe {
    std::string raiz = "cteProc", documento = "CTe", modelo = "57";
    std::string vTPrest = "1850.40";
    std::string icms;                  // the group inside imp/ICMS
    std::vector<std::string> notas;    // keys of the NF-e it carries
};

CTe ComIcms(const std::string& icms, const std::string& vTPrest = "1850.40",
            const std::vector<std::string>& notas = {}) {
    CTe c;
    c.icms = icms;
    c.vTPrest = vTPrest;
    c.notas = notas;
    return c;
}

std::string DocumentoCTe(const CTe& c) {
    const std::string chave = ComDigito("4126117840896000018257001000000077100000077"), id = "CTe" + chave;
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + c.raiz +
                    " xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\">\n<" + c.documento +
                    ">\n  <infCte Id=\"" + id + "\" versao=\"3.00\">\n    <ide>\n      <CFOP>6353</CFOP>\n"
                    "      <mod>" + c.modelo + "</mod>\n      <serie>1</serie>\n      <nCT>77</nCT>\n"
                    "      <dhEmi>2026-11-18T08:00:00-03:00</dhEmi>\n      <cMunIni>4213609</cMunIni>\n"
                    "      <cMunFim>4128203</cMunFim>\n    </ide>\n    <emit>\n      <CNPJ>" + kTransportador +
                    "</CNPJ>\n      <xNome>KERBER E CIA. LTDA.</xNome>\n    </emit>\n    <dest>\n"
                    "      <CNPJ>11222333000181</CNPJ>\n    </dest>\n    <vPrest>\n      <vTPrest>" + c.vTPrest +
                    "</vTPrest>\n      <vRec>" + c.vTPrest + "</vRec>\n      <Comp><xNome>FRETE PESO</xNome><vComp>" +
                    c.vTPrest + "</vComp></Comp>\n    </vPrest>\n    <imp>\n      <ICMS>" + c.icms +
                    "</ICMS>\n    </imp>\n    <infCTeNorm>\n      <infDoc>\n";
    for (const std::string& k : c.notas) x += "        <infNFe><chave>" + k + "</chave></infNFe>\n";
    x += "      </infDoc>\n    </infCTeNorm>\n  </infCte>\n</" + c.documento + ">\n  <protCTe versao=\"3.00\">"
         "<infProt><chCTe>" + chave + "</chCTe><cStat>100</cStat></infProt></protCTe>\n</" + c.raiz + ">\n";
    return x;
}

class Documentos : public Gravacao {
protected:
    void SetUp() override {
        Gravacao::SetUp();
        // The supplier's confirmation was sent already: the import ends at the close.
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                " VALUES (9901, :k, '1', SYSDATE)",
                {{"k", rtl::Variant(std::string(kChave))}});
        // The carrier and the company's interstate freight under the freight category 31.
        Fornecedor(9802, kTransportador, "KERBER E CIA. LTDA.", "PR");
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME,"
                " OPERACAO) VALUES (2353, 'FE', 'Aquisição de serviço de transporte', 'FRETE INTERESTADUAL', 'E')");
        // The demo maps the carrier's CFOP under the category; here it is the company's 2353.
        Executa("UPDATE KORVA_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = 2353"
                " WHERE CODIGO_NATUREZA_OPERACAO_DE = 6353 AND SEQUENCIAL_CATEGORIA_ENTRADA = 31");
        runner->Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
        // Both ends of the freight are registered cities (a CT-e does not close without them).
        Executa("DELETE FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE IN (4213609, 4128203)");
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                " VALUES (9701, 'PORTO UNIAO', 'SC', 4213609)");
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                " VALUES (9702, 'UNIAO DA VITORIA', 'PR', 4128203)");
        // A third product of the supplier, the demo's selector switch.
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR,"
                " CODIGO_MATERIAL) VALUES (9810, 'AB-125', 1103)");
    }

    std::string NFeCom(const std::vector<ItemNFe>& itens, const std::string& vNF) {
        std::string dets;
        for (size_t i = 0; i < itens.size(); ++i) dets += DetNFe(static_cast<int>(i) + 1, itens[i]);
        std::string x = NFe("2026-11-18T10:00:00-03:00", vNF);
        x.replace(x.find("NFe4224"), 47, std::string("NFe") + kChave);
        x.insert(x.find("      <total>"), dets);
        return x;
    }

    // The document on the shown screen, as the clerk works it: the dates and
    // the category set (its exit may stop with the build's error, which the
    // error form shows), the clerk's corrections, "&Importar". The text the
    // save ends with, "" when it saved, plus the boxes it showed.
    std::string Importa(const std::string& xml, const std::string& especie, const std::string& categoria,
                        const std::function<void(Tela&)>& corrige, std::vector<std::string>& caixas) {
        Cria(xml, especie, especie == "NFE" ? kChave : "");
        std::string fim;
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_DataEmi->Date = rtl::EncodeDate(2026, 11, 18);
            s.edt_CategoriaEntrada->Text = categoria;
            try {
                s.edt_CategoriaEntradaExit(&s);
            } catch (const std::exception& e) {
                caixas.push_back(std::string("montagem: ") + e.what());
            }
            s.RxMTitulos->EmptyTable();
            if (corrige) corrige(s);
            runner->ClearRecord();
            fim = Grava(s);
            for (const std::string& m : runner->MessageTexts()) caixas.push_back(m);
        });
        tela->Free();
        tela = nullptr;
        return fim;
    }

    std::vector<std::string> Cabecalho(const std::string& numero) {
        return LinhasBanco(*conn, "SELECT ESPECIE, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = " + numero);
    }
    std::vector<std::string> ItensDa(const std::string& numero) {
        return LinhasBanco(*conn, "SELECT I.CODIGO_MATERIAL, I.VALOR_TOTAL, I.CODIGO_SITUACAO_TRIBUTARIA, I.REDUCAO_ICMS,"
                                  " I.ICMS, I.VALOR_ICMS_NFE FROM KORVA_MAT.ITEM_ENTRADA I"
                                  " JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                                  " WHERE N.NOTA_ENTRADA = " + numero + " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
    }

    // The referenced NF-e, already entered and closed.
    void NotasFechadas(const std::vector<std::string>& chaves) {
        int n = 0;
        for (const std::string& k : chaves) {
            ++n;
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
                    " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL,"
                    " SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO, ORIGEM, CODIGO_INDICE, CHAVE_ACESSO_NFE, IMPORTADA,"
                    " CONFERIDA) VALUES (:s, :n, 1, 9810, 'NFE', '1', TO_DATE('17/11/2026', 'DD/MM/YYYY'),"
                    " TO_DATE('18/11/2026', 'DD/MM/YYYY'), 100, 100, 30, 'F', 'M', 1, :k, 0, 'S')",
                    {{"s", rtl::Variant(47100 + n)}, {"n", rtl::Variant(1000 + n)}, {"k", rtl::Variant(k)}});
        }
    }
};

// The clerk types a "Para" code into a row of the grid.
void Digita(Tela& s, const std::string& produto, const char* campo, const std::string& valor) {
    db::MemTable& d = *s.RxMemoryData;
    for (d.First(); !d.Eof(); d.Next())
        if (d.FieldByName("ProdutoDe").AsString() == produto) {
            d.Edit();
            d.FieldByName(campo).SetAsString(valor);
            if (d.State() != db::dsBrowse) d.Post();
            return;
        }
    ADD_FAILURE() << "no row " << produto;
}

TEST_F(Documentos, EveryItemWithTheDocumentsValuesOrNothingAndTheReason) {
    // The memory knows the state's reduced base under category 30 only when a case says so.
    auto reducaoMapeada = [&] {
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
                " CODIGO_ST_PARA) VALUES ('020', 30, '020')");
    };
    const ItemNFe a{"AB-123", "PC", "100.00", kIcms00}, reduzido{"AB-124", "PC", "100.00", kIcms20},
        seletora{"AB-125", "PC", "50.00", kIcms00};
    std::vector<std::string> oito;
    for (int n = 1; n <= 8; ++n) oito.push_back(ChaveNFe(500 + n));

    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::string xml, especie, categoria, numero;
        std::function<void(Tela&)> corrige;
        std::string erro;                   // "" when it saves
        std::vector<std::string> caixas;    // texts that some box shown must hold
        std::vector<std::string> cabecalho, itens;
    };
    const std::vector<Caso> casos = {
        {"ICMS 20 with its reduced base, mapped by the memory", reducaoMapeada,
         NFeCom({reduzido}, "100.00"), "NFE", "30", "123", nullptr, "", {},
         {"NFe|100"}, {"1102|100|020|41,67|12|7"}},
        {"several items, one whose ICMS 20 the memory does not map: refused, nothing written", nullptr,
         NFeCom({a, reduzido, seletora, a}, "350.00"), "NFE", "30", "123", nullptr, "Erro ao importar nota 123 -",
         {"Existe campo Para do ICMS que deve ser informado."}, {}, {}},
        {"the same once the clerk types the ICMS \"Para\": the four items, the reduction kept", nullptr,
         NFeCom({a, reduzido, seletora, a}, "350.00"), "NFE", "30", "123",
         [](Tela& s) { Digita(s, "AB-124", "IcmsPara", "020"); }, "", {},
         {"NFe|350"}, {"1101|200|000|0|0|0", "1102|100|020|41,67|12|7", "1103|50|000|0|0|0"}},
        {"an item whose unit the material does not convert stops the build: refused with the reason", nullptr,
         NFeCom({a, {"AB-124", "KG", "50.00", kIcms00}, seletora}, "250.00"), "NFE", "30", "123", nullptr, "abandonado",
         {"itens do documento; nenhum item foi gravado.\r\nMotivo: Não existe \"Fator de conversão\" cadastrado para o "
          "material \"1102\" e unidade de medida \"KG\"."},
         {}, {}},
        {"CT-e of a Simples issuer: the freight at vTPrest, the category's ICMS rate", nullptr,
         DocumentoCTe(ComIcms("<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>")), "CTE", "31", "77", nullptr, "", {},
         {"CTe|1850,4"}, {"1004|1850,4|090|0|12|0"}},
        {"CT-e carrying eight NF-e already closed: the freight and the carrier's ICMS",
         [&] { NotasFechadas(oito); }, DocumentoCTe(ComIcms("<ICMS00><CST>00</CST><vBC>2300.00</vBC><pICMS>12.00</pICMS>"
                                                     "<vICMS>276.00</vICMS></ICMS00>",
                                                     "2300.00", oito)),
         "CTE", "31", "77", nullptr, "", {}, {"CTe|2300"}, {"1004|2300|090||12|276"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA IN (123, 77)");
        Executa("DELETE FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA WHERE CODIGO_ST_DE = '020'");
        if (c.prepara) c.prepara();
        std::vector<std::string> caixas;
        const std::string fim = Importa(c.xml, c.especie, c.categoria, c.corrige, caixas);
        if (c.erro.empty()) {
            EXPECT_EQ(fim, "") << testing::PrintToString(caixas);
            EXPECT_EQ(Cabecalho(c.numero), c.cabecalho);
            EXPECT_EQ(ItensDa(c.numero), c.itens);
            // Closed by the editor without an inconsistency.
            for (const std::string& m : caixas) EXPECT_EQ(m.find("inconsistências"), std::string::npos) << m;
        } else {
            EXPECT_EQ(fim.rfind(c.erro, 0), 0u) << fim;
            EXPECT_TRUE(Cabecalho(c.numero).empty());
            EXPECT_TRUE(ItensDa(c.numero).empty());
        }
        for (const std::string& esperada : c.caixas)
            EXPECT_TRUE(std::any_of(caixas.begin(), caixas.end(),
                                    [&](const std::string& m) { return m.find(esperada) != std::string::npos; }))
                << esperada << " in " << testing::PrintToString(caixas);
    }
}

TEST_F(Documentos, TheDemosQueuedCteImportsUnderTheFreightCategoryAndCloses) {
    // The NF-e it carried, entered and closed (each test starts without the demo's invoices).
    NotasFechadas({"42261145987321000106550010000029801000029807"});
    const std::string xml = Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4402");
    Cria(xml, "CTE", Valor("SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4402"));
    std::vector<std::string> caixas;
    std::string fim;
    Mostra([&](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        s.edt_CategoriaEntrada->Text = "31";
        s.edt_CategoriaEntradaExit(&s);
        runner->ClearRecord();
        fim = Grava(s);
        caixas = runner->MessageTexts();
    });
    EXPECT_EQ(fim, "");
    EXPECT_EQ(caixas, (std::vector<std::string>{"Documento 4 - Dados Importados com sucesso."}));
    EXPECT_EQ(LinhasBanco(*conn, "SELECT ESPECIE, CODIGO_FORNECEDOR, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA"
                                 " WHERE NOTA_ENTRADA = 4 AND SEQUENCIAL_CATEGORIA_ENTRADA = 31"),
              (std::vector<std::string>{"CTe|311|2300"}));
    EXPECT_EQ(ItensDa("4"), (std::vector<std::string>{"1004|2300|090|0|12|276"}));
}

TEST_F(Documentos, ACteOsOrAnyModelTheScreenDoesNotReadIsRefusedAtOnceNamingIt) {
    struct Caso {
        CTe documento;
        std::string mensagem;
    };
    CTe os;
    os.raiz = "cteOSProc";
    os.documento = "CTeOS";
    os.modelo = "67";
    CTe outro;
    outro.modelo = "58";
    for (const Caso& c : {Caso{os, "Documento de modelo 67 (CT-e OS) não é importado nesta tela: ela importa NF-e "
                                   "(modelo 55) e CT-e (modelo 57)."},
                          Caso{outro, "Documento de modelo 58 (MDF-e) não é importado nesta tela: ela importa NF-e "
                                      "(modelo 55) e CT-e (modelo 57)."}}) {
        SCOPED_TRACE(c.documento.modelo);
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
        tela = dynamic_cast<Tela*>(&t->Formulario());
        tela->CodigoEmpresa = 1;
        tela->CarregaXML(DocumentoCTe(c.documento));
        try {
            tela->ExecutaWS("CTE");
            ADD_FAILURE() << "read";
        } catch (const xml::EXmlError& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        // Nothing was read of it: no issuer to look up, no supplier to miss.
        EXPECT_EQ(tela->CNPJEmitente, "");
        tela->Free();
        tela = nullptr;
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 77"), "0");
}

}  // namespace
}  // namespace tela_teste
