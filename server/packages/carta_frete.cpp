// Stand-ins of the server routines behind a CT-e's freight letter: the
// incoming invoice of the subcontracted carrier that the letter pays
// (KORVA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE), and the letter's
// joined texts, its cargo lines (CARGA_CARTA_FRETE: quantity, a blank and
// the unit, one after the other) and the numbers of the documents carried
// (DOCUMENTOS_CARTA_FRETE: an NF-e without number is named by digits 26 to
// 34 of its key). Nothing is committed here.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/format.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

std::string TextoCarta(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

// 1500 -> "1500", 12.5 -> "12,5": the quantity as a clerk writes it.
std::string QuantidadeCarta(const Variant& v) {
    if (v.IsNullOrEmpty()) return "0";
    std::string t = rtl::FormatFloat("0.####", v.AsFloat());
    return t;
}

const char* const kUnidadesCarga[] = {"M3", "KG", "TON", "UNIDADE", "LITROS", "MMBTU"};

}  // namespace

void RegisterCartaFrete() {
    ora::RegisterFunction(
        "KORVA_FIS.PKG_CTE.CARGA_CARTA_FRETE", {{"P_ID_CTE"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT QUANTIDADE, CODIGO_UNIDADE_MEDIDA FROM KORVA_FIS.CTE_CARGA"
                               " WHERE ID_CTE = :id ORDER BY ID_CTE_CARGA",
                               {{"id", a[0]}});
            std::string texto;
            for (const auto& linha : r.rows) {
                const std::string codigo = TextoCarta(linha[1]);
                std::string unidade = codigo;
                if (codigo.size() == 2 && codigo[0] == '0' && codigo[1] >= '0' && codigo[1] <= '5')
                    unidade = kUnidadesCarga[codigo[1] - '0'];
                texto += (texto.empty() ? "" : ", ") + QuantidadeCarta(linha[0]) + " " + unidade;
            }
            return texto.empty() ? rtl::Null() : Variant(texto);
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_FIS.PKG_CTE.DOCUMENTOS_CARTA_FRETE", {{"P_ID_CTE"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NUMERO, NFE_CHAVE_ACESSO FROM KORVA_FIS.CTE_DOCUMENTO"
                               " WHERE ID_CTE = :id ORDER BY ID_CTE_DOCUMENTO",
                               {{"id", a[0]}});
            std::string texto;
            for (const auto& linha : r.rows) {
                std::string numero = TextoCarta(linha[0]);
                const std::string chave = TextoCarta(linha[1]);
                if (numero.empty() && chave.size() >= 34) numero = chave.substr(25, 9);
                if (numero.empty()) continue;
                texto += (texto.empty() ? "" : ",") + numero;
            }
            return texto.empty() ? rtl::Null() : Variant(texto);
        },
        ora::ValueKind::Text);

    // The carrier's incoming invoice of the CT-e's freight letter: a typed
    // service invoice of the subcontracted carrier's supplier for the
    // letter's subcontracted total, numbered after the letter, that the
    // payables will be created from. A CT-e without letter, or whose carrier
    // is not a supplier, is refused.
    ora::RegisterProcedure(
        "KORVA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE", {{"P_ID_CTE"}}, [](Session& s, Args& a) {
            auto carta = s.Execute(
                "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.CODIGO_EMPRESA,"
                "       NVL(CF.TOTAL_SUBCONTRATACAO, NVL(CF.VALOR, 0)), C.NUMERO_DOCUMENTO, C.SERIE,"
                "       C.SUBCONTRATADO_ID_ENTIDADE, C.DATA_EMISSAO"
                "  FROM KORVA_FIS.CTE_CARTA_FRETE CF JOIN KORVA_FIS.CTE C ON C.ID_CTE = CF.ID_CTE"
                " WHERE CF.ID_CTE = :id ORDER BY CF.SEQUENCIAL_CARTA_FRETE",
                {{"id", a[0]}});
            if (carta.rows.empty())
                ora::RaiseApplicationError(-20001, "CTe " + TextoCarta(a[0]) + " não possui Carta Frete.");
            const auto& c = carta.rows[0];
            auto fornecedor = s.Execute(
                "SELECT MIN(CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :e", {{"e", c[5]}});
            if (fornecedor.rows.empty() || fornecedor.rows[0][0].IsNullOrEmpty())
                ora::RaiseApplicationError(-20002, "O subcontratado do CTe " + TextoCarta(c[3]) +
                                                       " não está cadastrado como fornecedor.");
            auto sequencial = s.Execute("SELECT KORVA_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM KORVA.DUAL");
            s.Execute(
                "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_SERVICO, VALOR_TOTAL, SITUACAO,"
                " ORIGEM, SEQUENCIAL_CARTA_FRETE, OBSERVACOES) VALUES (:seq, :empresa, :fornecedor, :numero, :serie,"
                " 'CF', TRUNC(SYSDATE), TRUNC(SYSDATE), :valor, :valor, 'A', 'M', :carta, :obs)",
                {{"seq", sequencial.rows[0][0]},
                 {"empresa", c[1]},
                 {"fornecedor", fornecedor.rows[0][0]},
                 {"numero", c[0]},
                 {"serie", c[4]},
                 {"valor", c[2]},
                 {"carta", c[0]},
                 {"obs", Variant("Carta Frete " + TextoCarta(c[0]) + " do CT-e " + TextoCarta(c[3]))}});
            return Variant();
        });
}

}  // namespace server::packages
