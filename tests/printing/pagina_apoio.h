// What the full-page layout tests share: the library loaded as the host
// loads it, a fresh demo store per test handed over through DBSync, the
// server clock fixed (the header prints the time of printing), invoices
// built to measure, a recording report component, and the comparison of
// its pages with the expected pages under tests/data/printing/pagina/.
// The expected pages are lists of writes (impressao_apoio.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/dotmatrix.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "tests/printing/impressao_apoio.h"
#include "support/loja.h"

namespace pagina_teste {

using impressao_teste::Biblioteca;
using impressao_teste::Escritas;
using impressao_teste::ExportacaoImpressao;
using impressao_teste::Exportacao;
using impressao_teste::LeArquivo;

struct Titulo {
    std::string numero;
    std::string vencimento;  // dd/mm/yyyy
    double valor;
};

// An invoice built to measure: `itens` items of materials "PRODUTO 01"...,
// item i with quantity i, unit value 10 and total 10 x i.
struct NotaTeste {
    double sequencial = 30001;
    int empresa = 1;
    rtl::Variant cliente = rtl::Variant(401);
    rtl::Variant fornecedor = rtl::Variant(301);
    rtl::Variant transportadora = rtl::Variant(71);
    rtl::Variant placa;
    int itens = 3;
    std::string observacoes;
    double valorTotal = 60;
    std::vector<Titulo> titulos;
};

class PaginaTeste : public ::testing::Test, public impressao_teste::Loja {
protected:
    void SetUp() override {
        ASSERT_NE(Biblioteca(), nullptr) << dlerror();
        // 12/11/2026 14:35:20 on the server: the time of printing.
        ora::SetClock([] { return rtl::EncodeDate(2026, 11, 12) + rtl::EncodeTime(14, 35, 20, 0); });
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        impressao_teste::EntregaBase(*conn);
        runner = std::make_unique<ui::HeadlessRunner>();
        runner->Strict(true);
        rd.OnImprimir = [this](report::TRDprint&) { ++impressoes; };
        rd.OnSetup = [this](report::TRDprint&) {
            ++setups;
            return setupConfirma;
        };
    }
    void TearDown() override {
        runner.reset();
        ora::SetClock({});
    }

    // Calls the export by its exported name, as the host does.
    void Imprime(const std::string& exportacao, double sequencial) {
        ExportacaoImpressao f = Exportacao(exportacao);
        ASSERT_NE(f, nullptr) << exportacao << " is not exported";
        f(nullptr, &rd, sequencial);
    }

    std::string UsoInterno(double sequencial) {
        return Valor("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long long>(sequencial)));
    }

    void NovaNota(const NotaTeste& n) {
        Insere(
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE,"
            " OBSERVACOES, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO)"
            " VALUES (:seq, 777, :empresa, :cliente, :fornecedor, 'NF', '1', TO_DATE('01/12/2026', 'DD/MM/YYYY'),"
            " TO_DATE('02/12/2026', 'DD/MM/YYYY'), :total, :total, 0, :obs, 'CX', 10, 9, :transp, :placa, 1, 'A')",
            {{"seq", rtl::Variant(n.sequencial)},
             {"empresa", rtl::Variant(n.empresa)},
             {"cliente", n.cliente},
             {"fornecedor", n.fornecedor},
             {"total", rtl::Variant(n.valorTotal)},
             {"obs", n.observacoes.empty() ? rtl::Null() : rtl::Variant(n.observacoes)},
             {"transp", n.transportadora},
             {"placa", n.placa}});
        for (int i = 1; i <= n.itens; ++i) {
            double material = 9000 + i;
            char nome[32];
            std::snprintf(nome, sizeof nome, "PRODUTO %02d", i);
            Insere("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) SELECT :m, :nome FROM DUAL"
                   " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m)",
                   {{"m", rtl::Variant(material)}, {"nome", rtl::Variant(std::string(nome))}});
            Insere("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                   " CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS,"
                   " CODIGO_NATUREZA_OPERACAO) VALUES (:item, :seq, :m, :q, 'UN', 10, :vt, 12, 1102)",
                   {{"item", rtl::Variant(n.sequencial * 100 + i)},
                    {"seq", rtl::Variant(n.sequencial)},
                    {"m", rtl::Variant(material)},
                    {"q", rtl::Variant(static_cast<double>(i))},
                    {"vt", rtl::Variant(10.0 * i)}});
        }
        int k = 0;
        for (const Titulo& t : n.titulos) {
            ++k;
            Insere("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA,"
                   " SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR)"
                   " VALUES (:tp, :seq, 1, :num, TO_DATE(:venc, 'DD/MM/YYYY'), :valor)",
                   {{"tp", rtl::Variant(n.sequencial * 100 + k)},
                    {"seq", rtl::Variant(n.sequencial)},
                    {"num", rtl::Variant(t.numero)},
                    {"venc", rtl::Variant(t.vencimento)},
                    {"valor", rtl::Variant(t.valor)}});
        }
    }

    // The page against its expected writes; on a difference the printed
    // page is left in the test's temporary folder for inspection.
    void ComparaPagina(int pagina, const std::string& fixture) {
        ASSERT_LT(pagina, rd.QuantidadePaginas()) << fixture;
        impressao_teste::ComparaComEsperado(Escritas(rd.Paginas()[static_cast<size_t>(pagina)]), "pagina/" + fixture,
                                            pagina);
    }

    // The text written at exactly (line, column) of a page, "" when none.
    std::string TextoEm(int pagina, int linha, int coluna) const {
        return impressao_teste::TextoNaPagina(rd, pagina, linha, coluna);
    }

    std::unique_ptr<ui::HeadlessRunner> runner;
    report::TRDprint rd;
    int impressoes = 0;
    int setups = 0;
    bool setupConfirma = true;
};

}  // namespace pagina_teste
