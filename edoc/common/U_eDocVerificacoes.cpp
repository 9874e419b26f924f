// The receivable and return checks (see U_eDocVerificacoes.h).
#include "edoc/common/U_eDocVerificacoes.h"

#include <algorithm>

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "platform/rtl/variant.h"

namespace korva {

namespace {

bool VerificacaoExiste(const char* sql, const Binds& binds = {}) {
    return !ValorConsulta(std::string("SELECT 1 FROM DUAL WHERE EXISTS (") + sql + ")", binds).IsNullOrEmpty();
}

// The receivables of the output notes under key 9.
#define KORVA_TITULOS_CHAVE9                                                                                     \
    "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"                          \
    "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"            \
    " WHERE R.SEQUENCIAL_NOTA_SAIDA IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 9)"

}  // namespace

bool ctePossuiTituloRecebido(double id_cte) {
    return VerificacaoExiste(
        "SELECT 1 FROM KORVA_FIS.CTE_TITULO_RECEBER T"
        " WHERE T.ID_CTE = :ID_CTE"
        "   AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(T.SEQUENCIAL_TITULO_RECEBER) > 0",
        {{"ID_CTE", rtl::Variant(id_cte)}});
}

bool VerificaBO(int AID_NFe) {
    return VerificacaoExiste(
        "SELECT 1 FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B ON B.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NFE",
        {{"ID_NFE", rtl::Variant(AID_NFe)}});
}

bool NotaForaDoCancelamentoPorDevolucao(db::Dataset& selecao, std::vector<double>& fora) {
    const double id = Numero(selecao.FieldByName("ID_NOTA_FISCAL"));
    if (!VerificaBO(static_cast<int>(id))) return false;
    ui::MessageDlg("Nota fiscal [" + rtl::FormatFloat("00000000", Numero(selecao.FieldByName("NUMERO_DOCUMENTO"))) +
                       "] \rcontem Ocorrencia de Devolução não podendo ser cancelada!",
                   ui::MsgDlgType::mtInformation, ui::mbOK);
    fora.push_back(id);
    return true;
}

bool NotaForaDoCancelamento(const std::vector<double>& fora, double id) {
    return std::find(fora.begin(), fora.end(), id) != fora.end();
}

bool semTitulosEmAberto() { return !VerificacaoExiste(KORVA_TITULOS_CHAVE9 " AND T.DATA_BAIXA IS NULL"); }

bool existemTitulosSemBoleto() {
    return VerificacaoExiste(KORVA_TITULOS_CHAVE9
                             " AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"
                             "                  WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)");
}

#undef KORVA_TITULOS_CHAVE9

std::string ManifestosForaDasSituacoes(db::Dataset& selecao, const std::vector<std::string>& aceitas,
                                       const std::string& separador, int& linhas) {
    std::string fora;
    linhas = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++linhas;
        const std::string situacao = Texto(selecao.FieldByName("SITUACAO_MDFE"));
        if (std::find(aceitas.begin(), aceitas.end(), situacao) == aceitas.end())
            fora += (fora.empty() ? "" : separador) + Texto(selecao.FieldByName("NUMERO_MDFE"));
    }
    selecao.First();
    return fora;
}

bool cteComNFeNaoAutorizada(db::Dataset& selecao) {
    // Every exit NF-e of each CT-e counts, not only the first one found: a
    // CT-e of several orders covers several notes.
    db::Query notas("Data_Base");
    notas.SQL.SetText(
        "SELECT NF.NUMERO_DOCUMENTO FROM KORVA_FIS.CTE C"
        "  JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO"
        "                                      OR VP.ID_CTE = C.ID_CTE"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        " WHERE C.ID_CTE = :ID_CTE AND NVL(NF.SITUACAO, ' ') <> 'A'"
        " ORDER BY NF.NUMERO_DOCUMENTO");
    std::string lista;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        notas.Close();
        notas.ParamByName("ID_CTE").SetValue(rtl::Variant(Numero(selecao.FieldByName("ID_CTE"))));
        notas.Open();
        for (; !notas.Eof(); notas.Next()) {
            if (!lista.empty()) lista += ",";
            lista += "CTe " + Texto(selecao.FieldByName("NUMERO_DOCUMENTO")) + " - NFe " +
                     Texto(notas.FieldByName("NUMERO_DOCUMENTO"));
        }
    }
    selecao.First();
    if (lista.empty()) return false;
    ui::MessageDlg("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r" + lista,
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    return true;
}

}  // namespace korva
