// The TX2 text of one NF-e of 990 items as the manager screen builds it
// (montarTX2NFe: the header with its references, billing and payment, the
// item blocks with their groups, the e-mail lines, the text stored on the
// note), against the same statements run bare on the stand-in's SQLite:
// every statement a second, untimed build stepped on the session's
// connections, caught from SQLite's trace with its binds, prepared and
// stepped through every row again. Both run in one process on one store;
// the ratio is build time / bare time of the same iteration (process CPU
// time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "edoc/manager/U_eDoc.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"

namespace {

constexpr int kItens = 990;
constexpr int kNota = 5001;

struct Loja {
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    void Run(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    Loja() {
        ora::SetClock([] { return rtl::EncodeDate(2026, 12, 17) + rtl::EncodeTime(10, 0, 0, 0); });
        conn = server::OpenStore(":memory:", {{"USER NAME", "KORVA"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Run("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (1, 'CHAPECO', 'SC', 4204202)");
        Run("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('89800-000', 1)");
        Run("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, FANTASIA, CGC, UF, CEP, ENDERECO, NUMERO,"
            " BAIRRO, FONE, INSCRICAO_ESTADUAL, TIPO_PESSOA, REGIME_TRIBUTARIO) VALUES (1, 'FRIGORIFICO OESTE LTDA',"
            " 'OESTE', '12.345.678/0001-95', 'SC', '89800-000', 'RODOVIA SC 283', 'KM 5', 'INDUSTRIAL', '4933221100',"
            " '254000111', 'J', 3)");
        Run("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, MENSAGEIRO) VALUES (1, 2, 'M')");
        Run("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE, VERSAO_PROCESSO_EMISSAO_NFE)"
            " VALUES (1, '4.00', '4.01')");
        Run("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO, CEP, UF)"
            " VALUES (700, 'ATACADO DE CARNES LTDA', '98765432000110', '255111222', 'AV BRASIL', '200', 'CENTRO',"
            " '89800-000', 'SC')");
        Run("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES"
            " (1, 700, 'nfe@atacado.com.br', 'FA')");
        Run("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
            " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST, DATA_EMISSAO, VALOR_TOTAL,"
            " NATUREZA_OPERACAO, FINALIDADE_EMISSAO, BASE_ICMS, VALOR_ICMS, VALOR_PRODUTOS, MODALIDADE_FRETE,"
            " FORMA_PGTO_SEFAZ) VALUES (" + std::to_string(kNota) + ", '42261212345678000195550010000050011000050010', 1,"
            " 1, 1, 'D', 1, 5001, '1', 700, 'ATACADO DE CARNES LTDA', SYSDATE, 742500, 'VENDA DE MERCADORIA', 1, 742500,"
            " 89100, 742500, 0, '15')");
        conn->StartTransaction();
        for (int i = 1; i <= kItens; ++i)
            Run("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO, NCM,"
                " CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, EAN, TAG_ICMS, MODALIDADE_BC, BASE_ICMS,"
                " ALIQUOTA_ICMS, VALOR_ICMS, TAG_IPI, CST_PIS, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS,"
                " BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, PEDIDO_CLIENTE) VALUES (" + std::to_string(100000 + i) +
                ", " + std::to_string(kNota) + ", " + std::to_string(i) + ", '" + std::to_string(2000 + i) +
                "', 'CORTE BOVINO RESFRIADO " + std::to_string(i) + "', '02013000', 5101, 'KG', 50, 15, 750,"
                " '7891234567895', '000', 3, 750, 12, 90, '53', '01', 750, 1.65, 12.38, '01', 750, 7.6, 57, 'PED-77')");
        conn->Commit();
        Run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    }
};

void BM_TX2NFe990Itens(benchmark::State& state) {
    static Loja loja;
    ui::HeadlessRunner runner;
    korva::TF_eDoc* tela = ui::Create<korva::TF_eDoc>(ui::Application);
    tela->lblAmbiente->Caption = "Homologação";
    tela->Q_NFe->ParamByName("ID").SetValue(rtl::Variant(kNota));
    tela->Q_NFe->Open();
    double montagem = 0, bare = 0;
    int linhas = 0;
    int64_t rows = 0;
    bench::Prepared preparados(bench::SqliteOf(*loja.conn));
    for (auto _ : state) {
        korva::TNFe nfe;
        nfe.id_nota = kNota;
        const double t0 = bench::CpuSeconds();
        tela->montarTX2NFe(nfe);
        montagem += bench::CpuSeconds() - t0;
        linhas = nfe.NFe.Count();
        // The same build once more, its statements caught and run bare.
        auto outraVez = [&] {
            korva::TNFe outra;
            outra.id_nota = kNota;
            tela->montarTX2NFe(outra);
        };
        if (!bench::ReplayBare(state, *loja.conn, preparados, outraVez, bare, rows)) break;
    }
    state.counters["tx2_s"] = montagem;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = bare > 0 ? montagem / bare : 0;
    state.counters["lines"] = linhas;
    state.counters["bare_rows"] = static_cast<double>(rows);
    tela->Free();
}

}  // namespace

BENCHMARK(BM_TX2NFe990Itens)->Unit(benchmark::kMillisecond)->Iterations(3);
