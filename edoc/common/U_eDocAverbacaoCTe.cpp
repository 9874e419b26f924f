// The endorsement run and its records (see U_eDocAverbacaoCTe.h).
#include "edoc/common/U_eDocAverbacaoCTe.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using Binds = std::vector<std::pair<std::string, rtl::Variant>>;

// The insurer's moment as the server's mask reads it: the service writes
// its date as year-month-day; without one, the server's own moment.
std::string momentoAverbacao(const TXMLAverbacao& r) {
    std::string data = rtl::Trim(r.DataAverbacao);
    if (data.empty()) return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", DataHoraServidor());
    if (data.size() == 10 && data[4] == '-' && data[7] == '-')
        data = data.substr(8, 2) + "/" + data.substr(5, 2) + "/" + data.substr(0, 4);
    const std::string hora = rtl::Trim(r.HoraAverbacao);
    return data + " " + (hora.empty() ? std::string("00:00:00") : hora);
}

std::string usuarioBanco() {
    const rtl::Variant u = ValorConsulta("SELECT USER FROM DUAL");
    return u.IsNullOrEmpty() ? std::string() : u.AsString();
}

// The first MDF-e insurance row of a manifest that carries the CT-e.
rtl::Variant seguroMDFeSemNumero(double id_cte, const std::string& numero) {
    return ValorConsulta(
        "SELECT MIN(S.ID_MDFE_SEGURO) FROM KORVA_FIS.MDFE_SEGURO S"
        "  JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = S.ID_MDFE"
        " WHERE D.ID_CTE = :ID_CTE"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A"
        "                    WHERE A.ID_MDFE_SEGURO = S.ID_MDFE_SEGURO AND A.NUMERO_AVERBACAO = :NUMERO)",
        {{"ID_CTE", rtl::Variant(id_cte)}, {"NUMERO", rtl::Variant(numero)}});
}

}  // namespace

void gravarRetornoAverbacao(bool cancelamento, const TXMLAverbacao& retorno, double id_cte) {
    const bool aceito = retorno.tipoRetorno == trAverbado || retorno.tipoRetorno == trTeste;
    const rtl::Variant cte(id_cte);
    // The insurer's record cannot be taken back: what it answered is
    // written as one unit, after the answer.
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    if (!aceito) {
        ExecutaComando("UPDATE KORVA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = :ID_CTE",
                       {{"ID_CTE", cte}});
        transacao.Confirma();
        return;
    }
    const Binds dados{{"XML", rtl::Variant(retorno.XML)},
                      {"NUMERO", rtl::Variant(retorno.ProtocoloAverbacao)},
                      {"USUARIO", rtl::Variant(usuarioBanco())},
                      {"MOMENTO", rtl::Variant(momentoAverbacao(retorno))},
                      {"ID_CTE", cte}};
    if (!cancelamento) {
        ExecutaComando("UPDATE KORVA_FIS.CTE_SEGURO SET ORIGEM_AVERBACAO = 'A', XML_RETORNO_AVERBACAO = :XML,"
                       "       NUMERO_AVERBACAO = :NUMERO, USUARIO_AVERBACAO = :USUARIO,"
                       "       DATA_AVERBACAO = TO_DATE(:MOMENTO, 'DD/MM/YYYY HH24:MI:SS'), SITUACAO_AVERBACAO = 'A'"
                       " WHERE ID_CTE = :ID_CTE",
                       dados);
        ExecutaComando(
            "UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO PS SET NUMERO_AVERBACAO = :NUMERO"
            " WHERE PS.ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP"
            "                                    WHERE VP.ID_CTE = :ID_CTE)"
            "   AND PS.ID_SEGURADORA IN (SELECT S.ID_SEGURADORA FROM KORVA_FIS.CTE_SEGURO S WHERE S.ID_CTE = :ID_CTE)",
            {{"NUMERO", rtl::Variant(retorno.ProtocoloAverbacao)}, {"ID_CTE", cte}});
        const rtl::Variant seguro = seguroMDFeSemNumero(id_cte, retorno.ProtocoloAverbacao);
        if (!seguro.IsNullOrEmpty())
            ExecutaComando("INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO,"
                           " NUMERO_AVERBACAO) VALUES (KORVA_FIS.SQ_MDFE_SEGURO_AVERBACAO.NEXTVAL, :id_mdfe_seguro,"
                           " :numero_averbacao)",
                           {{"id_mdfe_seguro", seguro}, {"numero_averbacao", rtl::Variant(retorno.ProtocoloAverbacao)}});
    } else {
        // The MDF-e declares the endorsement that is being cancelled: its
        // number, before the cancellation's own takes its place.
        const rtl::Variant anterior = ValorConsulta(
            "SELECT MIN(NUMERO_AVERBACAO) FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = :ID_CTE", {{"ID_CTE", cte}});
        const std::string numero = anterior.IsNullOrEmpty() ? retorno.ProtocoloAverbacao : anterior.AsString();
        ExecutaComando("UPDATE KORVA_FIS.CTE_SEGURO SET XML_RETORNO_CANCELAMENTO = :XML, NUMERO_AVERBACAO = :NUMERO,"
                       "       USUARIO_CANCELAMENTO = :USUARIO,"
                       "       DATA_CANCELAMENTO = TO_DATE(:MOMENTO, 'DD/MM/YYYY HH24:MI:SS'), SITUACAO_AVERBACAO = 'C'"
                       " WHERE ID_CTE = :ID_CTE",
                       dados);
        const rtl::Variant averbacao = ValorConsulta(
            "SELECT MIN(A.ID_MDFE_SEGURO_AVERBACAO) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A"
            "  JOIN KORVA_FIS.MDFE_SEGURO S ON S.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO"
            "  JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = S.ID_MDFE"
            " WHERE D.ID_CTE = :ID_CTE AND A.NUMERO_AVERBACAO = :NUMERO",
            {{"ID_CTE", cte}, {"NUMERO", rtl::Variant(numero)}});
        if (!averbacao.IsNullOrEmpty())
            ExecutaComando("DELETE FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO"
                           " WHERE ID_MDFE_SEGURO_AVERBACAO = :id_mdfe_seguro_averbacao",
                           {{"id_mdfe_seguro_averbacao", averbacao}});
    }
    transacao.Confirma();
}

std::vector<double> cteAverbacaoPendente() {
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT C.ID_CTE FROM KORVA_FIS.CTE C"
        "  JOIN KORVA_FIS.CTE_SEGURO S ON S.ID_CTE = C.ID_CTE"
        "  JOIN KORVA_FIS.SEGURADORA G ON G.ID_SEGURADORA = S.ID_SEGURADORA"
        " WHERE C.SITUACAO = 'C'"
        "   AND S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM KORVA_FIS.CTE_SEGURO S2 WHERE S2.ID_CTE = C.ID_CTE)"
        "   AND S.RESPONSAVEL_SEGURO = 4 AND S.SITUACAO_AVERBACAO = 'P' AND S.XML_RETORNO_AVERBACAO IS NOT NULL"
        "   AND NVL(G.BO_ENVIAR_AVERBACAO_PENDENTE, 0) = 1"
        "   AND ABS(TRUNC(SYSDATE) - TRUNC(C.DATA_EMISSAO)) <= NVL(G.NUMERO_DIA_ENVIO, 0)"
        " ORDER BY C.ID_CTE");
    q.Open();
    std::vector<double> ids;
    for (; !q.Eof(); q.Next()) ids.push_back(Numero(q.Fields(0)));
    return ids;
}

void processarAverbacaoCTes(const std::vector<double>& ids, const TLogAverbacao& log) {
    for (double id : ids) {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT SITUACAO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = :ID_CTE");
        q.ParamByName("ID_CTE").SetValue(rtl::Variant(id));
        q.Open();
        if (q.IsEmpty()) continue;
        const std::string situacao = TextoAparado(q.FieldByName("SITUACAO"));
        const std::string numero = Texto(q.FieldByName("NUMERO_DOCUMENTO"));
        // Only an authorised CT-e is endorsed and only a cancelled one has
        // an endorsement to cancel.
        if (situacao != "A" && situacao != "C") continue;
        const bool cancelamento = situacao == "C";
        const std::string rotulo = cancelamento ? "Cancelamento Averbação" : "Averbado";
        TXMLAverbacao r;
        ExecutaAverbacao(cancelamento ? 1 : 0, r, id);
        // "001" (endorsed before) stands for that endorsement when it names
        // its protocol; without one there is nothing to record.
        if (r.CodigoErro == "001" && rtl::Trim(r.ProtocoloAverbacao).empty()) r.tipoRetorno = trErroAverbacao;
        switch (r.tipoRetorno) {
            case trAverbado:
                log("", ui::clGreen);
                gravarRetornoAverbacao(cancelamento, r, id);
                log("Averbação Seguro. CTe " + r.NumDoc + " " + rotulo +
                        " com Sucesso! Protocolo Averbação: " + r.ProtocoloAverbacao,
                    ui::clGreen);
                break;
            case trTeste:
                log("", ui::clGreen);
                gravarRetornoAverbacao(cancelamento, r, id);
                log("Averbação Seguro. CTe " + r.NumDoc + " Averbado com Sucesso! Protocolo Averbação: " +
                        r.ProtocoloAverbacao,
                    ui::clGreen);
                break;
            case trErroAverbacao:
                log("", ui::clRed);
                // "001": endorsed before; the first endorsement stands.
                if (r.CodigoErro != "001") {
                    gravarRetornoAverbacao(cancelamento, r, id);
                    log("Averbação Seguro. CTe " + numero + ". Erro: " + r.CodigoErro + " | " + r.DescCompletaErro,
                        ui::clRed);
                } else {
                    log("Averbação Seguro. CTe " + r.NumDoc + ". Erro: " + r.CodigoErro + " | " + r.DescCompletaErro,
                        ui::clRed);
                }
                break;
            case trNaoUtilizaWebService:
            case trNaoPossuiSeguradora:
                break;
        }
    }
}

void averbarSeguroCTes(db::Dataset& selecao, const TLogAverbacao& log) {
    try {
        std::vector<double> ids;
        if (selecao.Active())
            for (selecao.First(); !selecao.Eof(); selecao.Next()) ids.push_back(Numero(selecao.FieldByName("ID_CTE")));
        processarAverbacaoCTes(ids, log);
        processarAverbacaoCTes(cteAverbacaoPendente(), log);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        log(e.what(), ui::clRed);
    }
}

}  // namespace korva
