// The reclassification post and the ICMS-ST control removal of an undone
// billing, and one order undone as one unit (see U_eDocDesfaturamento.h).
#include "edoc/common/U_eDocDesfaturamento.h"

#include "banking/api/Webhooks_API_Reclassificacao.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Counts the load's order items that have SEQ_CONTA_CORRENTE_ENTRADA filled. With a null or zero
// count it returns false without consulting the integration setting, so that setting decides only
// for loads that have such items.
bool reclassificacaoAplicavel(const std::string& sequencialRomaneio) {
    const rtl::Variant itens = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
        " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND I.SEQ_CONTA_CORRENTE_ENTRADA IS NOT NULL",
        {{"ROMANEIO", rtl::Variant(sequencialRomaneio)}});
    if (itens.IsNullOrEmpty() || itens.AsFloat() <= 0) return false;
    return IntegracaoHabilitada("TalvorenWebhooks", "Reclassificacao");
}

// A returned text other than exactly "OK", an empty one included, and a thrown exception both end
// up in falha and leave as the same rtl::Exception. Returning normally therefore means the post
// was accepted.
void postarReclassificacao(const std::string& sequencialRomaneio, const std::string& operacao) {
    std::string falha;
    try {
        TReclassificacao reclassificacao;
        const std::string resposta = reclassificacao.Post_Reclassificacao(sequencialRomaneio, operacao, "FAT", "N");
        if (resposta == "OK") return;
        falha = resposta;
    } catch (const rtl::EAbort&) {
        // Rethrown untouched, ahead of the general handler, so that an abort stays an abort and is
        // not turned into an error message.
        throw;
    } catch (const std::exception& e) {
        falha = e.what();
    }
    throw rtl::Exception("Erro ao comunicar com o WebHooks \r" + falha);
}

// Casting to an integer drops the decimals that std::to_string prints for a double: 1234.0 gives
// "1234", not "1234.000000". Fractions are cut, not rounded.
std::string inteiro(double v) { return std::to_string(static_cast<long long>(v)); }

// A missing column counts as false, so selections that lack it can be tested too. The comparison
// is exact, including upper and lower case.
bool sim(db::Dataset& d, const char* coluna, const char* valor) {
    db::Field* f = d.FindField(coluna);
    return f && TextoAparado(*f) == valor;
}

// The order asks for the acquirer's key, its load's remittance was closed
// and the load holds the remittance note made for it.
bool remessaContaOrdemFechada(const TPedidoDesfazer& linha) {
    // The load comes from linha.romaneio, not from the order's own load column. A null category
    // flag counts as 0, meaning the key is not required.
    const rtl::Variant n = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = :ROMANEIO"
        " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"
        "   AND NVL(C.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN, 0) = 1"
        "   AND R.DATA_FECHAMENTO_REMESSA IS NOT NULL"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA NR"
        "                WHERE NR.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "                  AND NR.SQ_PEDIDO_REMESSA_CONTA_ORDEM = P.SEQUENCIAL_PEDIDO)",
        {{"ROMANEIO", rtl::Variant(linha.romaneio)}, {"PEDIDO", linha.pedido}});
    return !n.IsNullOrEmpty() && n.AsFloat() > 0;
}

}  // namespace

// Checks and posts in one call, for callers with nothing to do between the two steps.
// desfazerFaturamentoPedido runs them apart, because its reversal has to happen in between.
void enviarReclassificacao(const std::string& sequencialRomaneio, const std::string& operacao) {
    bool aplicavel = false;
    try {
        aplicavel = reclassificacaoAplicavel(sequencialRomaneio);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
    }
    // Kept outside the try: postarReclassificacao already prefixes its own failures, and catching
    // them here would repeat the prefix.
    if (aplicavel) postarReclassificacao(sequencialRomaneio, operacao);
}

void excluirControleIcmsStRetido(const std::string& sequencialNotaSaida) {
    ExecutaComando("DELETE FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :SAIDA",
                   {{"SAIDA", rtl::Variant(sequencialNotaSaida)}});
}

// Judges only the current row and returns true when it blocks the undo. A row passes if any one
// condition holds: status "D", note moved, imported CTe or redelivery. For example, status "A"
// blocks by itself, but not when REENTREGA is "Sim". Without a SITUACAO column the status is
// empty, so one of the other three must hold.
bool impedeDesfazerFaturamento(db::Dataset& selecao) {
    // An exit note moved into another invoiced order; a failing lookup is a no.
    bool movida = false;
    if (db::Field* id = selecao.FindField("ID_NOTA_FISCAL")) {
        try {
            movida = Numero(BuscaValorCampo("korva_mat.nota_saida", "SEQUENCIAL_PEDIDO_FATURADO", "ID_NOTA_FISCAL", "",
                                            rtl::Variant(Numero(*id)))) > 0;
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            movida = false;
        }
    }
    const bool importado =
        selecao.FindField("CTE_IMPORTADO_TERCEIRO") && Numero(selecao.FieldByName("CTE_IMPORTADO_TERCEIRO")) == 1;
    const std::string situacao = selecao.FindField("SITUACAO") ? TextoAparado(selecao.FieldByName("SITUACAO")) : "";
    return situacao != "D" && !movida && !importado && !sim(selecao, "REENTREGA", "Sim");
}

// Returns normally only after the transaction is confirmed; a refusal or failure leaves as an
// exception, so a caller looping over orders must expect to be interrupted.
void desfazerFaturamentoPedido(const TPedidoDesfazer& linha) {
    // Tested before the transaction opens, so a refusal here leaves nothing to undo.
    if (remessaContaOrdemFechada(linha)) {
        ui::MessageDlg("Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\r"
                       "É necessário \"desfazer o fechamento\" da Remessa por Conta e Ordem desse romaneio para "
                       "cancelar o faturamento.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    const std::string romaneio = inteiro(linha.romaneio);
    // Asked before the reversal, which may take the orders off the load.
    bool posta = false;
    try {
        posta = reclassificacaoAplicavel(romaneio);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
    }
    // An exception thrown from here on skips Confirma at the end, so the steps in between stand or
    // fall together.
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    ExecutaComando("BEGIN KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido); END;",
                   {{"seq_romaneio", rtl::Variant(linha.romaneio)}, {"sequencial_pedido", linha.pedido}});
    // Redelivery rows skip both ICMS-ST steps; for them only the package call and the possible
    // post run.
    if (!linha.reentrega) {
        const std::string nota = inteiro(linha.notaSaida);
        restaurarSaldoICMSSTRetido(nota);
        excluirControleIcmsStRetido(nota);
    }
    // Last: the stock system hears of the reversal only when the rest holds,
    // and its refusal undoes the order's reversal.
    if (posta) postarReclassificacao(romaneio, "D");
    transacao.Confirma();
}

// Returning normally means the undo may go on; otherwise the user gets a warning and the call
// aborts. The flags only choose the wording, and mdfe wins if both are set.
void verificarSelecaoDesfazer(db::Dataset& selecao, bool mdfe, bool cte) {
    if (!selecao.Active() || selecao.IsEmpty()) {
        ui::MessageDlg(mdfe  ? "Selecione um MDFe para processeguir!"
                       : cte ? "Selecione um CTe para prosseguir!"
                             : "Selecione uma nota para prosseguir!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    bool bloqueia = false;
    // Walks the whole selection, and one blocking row refuses all of it. The cursor ends past the
    // last row, so callers must reposition before reading a current row.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (impedeDesfazerFaturamento(selecao)) bloqueia = true;
    if (!bloqueia) return;
    ui::MessageDlg(mdfe  ? "Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!"
                   : cte ? "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"
                         : "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

// Returns true only if each question shown is answered yes; closing a dialog any other way counts
// as no.
bool confirmarDesfazerFaturamento(db::Dataset& romaneio, int reentregasSelecionadas) {
    if (ui::MessageDlg("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return false;
    // A load without the QTDE_REENTREGA column counts as having no redeliveries, which suppresses
    // the second question.
    const int reentregas =
        romaneio.FindField("QTDE_REENTREGA") ? static_cast<int>(Numero(romaneio.FieldByName("QTDE_REENTREGA"))) : 0;
    // Short-circuiting shows the second dialog only when the counts differ. With 3 redeliveries on
    // the load and 1 selected it asks; with 3 of 3, or none on the load, it returns true at once.
    return !(reentregas > 0 && reentregas != reentregasSelecionadas &&
             ui::MessageDlg("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja "
                            "continuar?",
                            ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes);
}

}  // namespace korva
