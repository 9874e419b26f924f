// What the compact and numbering layout tests share: the library loaded as
// the host loads it, a fresh store per test with the rows of
// numeracao_base.sql handed over through DBSync, invoices built to measure,
// a recording report component and the comparison of its pages with the
// expected grids under tests/data/printing/.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/dotmatrix.h"
#include "platform/rtl/variant.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "tests/printing/impressao_apoio.h"
#include "support/loja.h"

namespace korva_teste {

using impressao_teste::Biblioteca;
using impressao_teste::Exportacao;
using impressao_teste::ExportacaoImpressao;
using impressao_teste::LeArquivo;

// One invoice of the tests: items "MATERIAL 001".. with quantity i,
// unit value 10 + i and total (10 + i) x i, unless `itensFixos` asks for
// the three items of numeracao_base.sql's materials.
struct Nota {
    double sequencial = 30001;
    int empresa = 1;
    rtl::Variant cliente = rtl::Variant(401);
    rtl::Variant transportadora = rtl::Variant(71);
    int itens = 3;
    bool itensFixos = true;
    std::string observacoes = "Mercadoria conferida na portaria.\r\n\r\nEntrega parcial do pedido 778.";
    rtl::Variant usoInterno;  // Null: not printed yet
    rtl::Variant numero = rtl::Variant(4521);
};

class ImpressaoTeste : public ::testing::Test, public impressao_teste::Loja {
protected:
    void SetUp() override {
        ASSERT_NE(Biblioteca(), nullptr) << dlerror();
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        server::RunScript(*conn, LeArquivo(std::string(KORVA_TEST_DATA) + "/printing/numeracao_base.sql"));
        impressao_teste::EntregaBase(*conn);
        runner = std::make_unique<ui::HeadlessRunner>();
        runner->Strict(true);
        rd.OnImprimir = [this](report::TRDprint&) { ++impressoes; };
        rd.OnPreview = [this](report::TRDprint&) { ++visualizacoes; };
        rd.OnSetup = [this](report::TRDprint&) {
            ++setups;
            return setupConfirma;
        };
    }

    // The invoice with its items and the stock-ledger row of each item.
    void NovaNota(const Nota& n) {
        Insere(
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE,"
            " DESCONTOS, DESPESAS_ACESSORIAS, OBSERVACOES, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO,"
            " SEQUENCIAL_TRANSPORTADORA, USO_INTERNO, SITUACAO)"
            " VALUES (:seq, :numero, :empresa, :cliente, NULL, 'NF', '1', TO_DATE('10/11/2026', 'DD/MM/YYYY'),"
            " TO_DATE('12/11/2026 14:35:00', 'DD/MM/YYYY HH24:MI:SS'), 1234.5, 1284.5, 50, 0, 0, :obs, 'CAIXAS',"
            " 1520.5, 1500, :transp, :uso, 'A')",
            {{"seq", rtl::Variant(n.sequencial)},
             {"numero", n.numero},
             {"empresa", rtl::Variant(n.empresa)},
             {"cliente", n.cliente},
             {"obs", n.observacoes.empty() ? rtl::Null() : rtl::Variant(n.observacoes)},
             {"transp", n.transportadora},
             {"uso", n.usoInterno}});
        for (int i = 1; i <= n.itens; ++i) {
            double sequencialItem = n.sequencial * 100 + i;
            double material, quantidade, unitario, total, icms, valorIcms;
            std::string unidade = "SC", cst = "000";
            rtl::Variant detalhes;
            if (n.itensFixos) {
                // The base rows' materials; the third item names itself (DETALHES)
                // and its material has no product, so no fiscal class.
                const double materiais[] = {1001, 1002, 1003};
                const double quantidades[] = {10, 0, 1.5};
                const double unitarios[] = {85, 60, 56.333333};
                const double totais[] = {850, 300, 84.5};
                const double aliquotas[] = {12, 0, 7};
                const double valoresIcms[] = {102, 0, 5.92};
                int k = (i - 1) % 3;
                material = materiais[k];
                quantidade = quantidades[k];
                unitario = unitarios[k];
                total = totais[k];
                icms = aliquotas[k];
                valorIcms = valoresIcms[k];
                if (k == 1) unidade = "TON", cst = "040";
                if (k == 2) detalhes = rtl::Variant("SEMENTE MILHO AG 8088 SAFRA 26/27 TRATADA"), cst = "020";
            } else {
                material = 2000 + i;
                char nome[32];
                std::snprintf(nome, sizeof nome, "MATERIAL %03d", i);
                Insere("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) SELECT :m, :nome FROM DUAL"
                       " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m)",
                       {{"m", rtl::Variant(material)}, {"nome", rtl::Variant(std::string(nome))}});
                quantidade = i;
                unitario = 10 + i;
                total = (10 + i) * i;
                icms = 12;
                valorIcms = total * 12 / 100;
            }
            Insere(
                "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL,"
                " CODIGO_SITUACAO_TRIBUTARIA, ICMS, IPI, VALOR_IPI, BASE_CALCULO_ICMS, VALOR_ICMS_NFE,"
                " CODIGO_NATUREZA_OPERACAO, DETALHES, SEQUENCIAL_MATERIAL)"
                " VALUES (:item, :seq, :m, :q, :un, :vu, :vu, :vt, :cst, :icms, :ipi, :vipi, :base, :vicms, 1102,"
                " :det, :item)",
                {{"item", rtl::Variant(sequencialItem)},
                 {"seq", rtl::Variant(n.sequencial)},
                 {"m", rtl::Variant(material)},
                 {"q", rtl::Variant(quantidade)},
                 {"un", rtl::Variant(unidade)},
                 {"vu", rtl::Variant(unitario)},
                 {"vt", rtl::Variant(total)},
                 {"cst", rtl::Variant(cst)},
                 {"icms", icms > 0 ? rtl::Variant(icms) : rtl::Null()},
                 {"ipi", rtl::Variant(i == 1 ? 5.0 : 0.0)},
                 {"vipi", rtl::Variant(i == 1 ? total * 0.05 : 0.0)},
                 {"base", rtl::Variant(icms > 0 ? total : 0.0)},
                 {"vicms", rtl::Variant(valorIcms)},
                 {"det", detalhes}});
            Insere("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_MATERIAL, CODIGO_EMPRESA,"
                   " CODIGO_MATERIAL, QUANTIDADE, TIPO_MOVIMENTO) VALUES (:item, :empresa, :m, :q, 'E')",
                   {{"item", rtl::Variant(sequencialItem)},
                    {"empresa", rtl::Variant(n.empresa)},
                    {"m", rtl::Variant(material)},
                    {"q", rtl::Variant(quantidade)}});
        }
    }

    // The page against its expected grid; on a difference the printed page
    // is left next to the test's temporary files for inspection.
    void ComparaPagina(int pagina, const std::string& fixture) {
        ASSERT_LT(pagina, rd.QuantidadePaginas()) << fixture;
        impressao_teste::ComparaComEsperado(rd.PageText(pagina), fixture, pagina);
    }

    // The text written at exactly (line, column) of a page, "" when none.
    std::string TextoEm(int pagina, int linha, int coluna) const {
        return impressao_teste::TextoNaPagina(rd, pagina, linha, coluna);
    }
    report::TFontes FontesEm(int pagina, int linha, int coluna) const {
        for (const auto& s : rd.Paginas().at(static_cast<size_t>(pagina)).segments)
            if (s.line == linha && s.column == coluna) return s.fontes;
        return {};
    }
    // The page's grid line (1-based), right-trimmed.
    std::string Linha(int pagina, int linha) const {
        std::istringstream in(rd.PageText(pagina));
        std::string l;
        for (int i = 1; std::getline(in, l); ++i)
            if (i == linha) return l;
        return "";
    }

    std::unique_ptr<ui::HeadlessRunner> runner;
    report::TRDprint rd;
    int impressoes = 0, visualizacoes = 0, setups = 0;
    bool setupConfirma = true;
};

}  // namespace korva_teste
