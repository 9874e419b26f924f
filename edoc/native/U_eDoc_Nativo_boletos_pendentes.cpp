// "Gerar Boleto": the bank slips still missing for the selected invoices,
// issued on demand through the after-send slip step.
#include <string>
#include <vector>

#include "edoc/common/U_eDocSelecaoImpressao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::verificaSelecaoAutorizada(db::Dataset& selecao) { VerificaSelecaoAutorizada(selecao); }

void TF_eDoc_Nativo::btnGerarBoletoClick(ui::Component*) {
    if (!TabSheetRomaneio->TabVisible() && !TabSheetNFe->TabVisible()) return;
    db::Query* selecao = selecionarNFe();
    verificaSelecaoAutorizada(*selecao);
    // The invoices as the command found them: the slip step reopens the
    // selection it is given.
    std::vector<rtl::Variant> notas;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        notas.push_back(selecao->FieldByName("ID_NOTA_FISCAL").AsVariant());
    bool pendentes = false;
    for (const rtl::Variant& id : notas) {
        // The collection receivables of the invoice (whatever their installment
        // numbering) without an issued slip.
        const double faltam = Numero(ValorConsulta(
            "SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA NS"
            "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
            "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
            "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER"
            "  JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
            " WHERE NS.ID_NOTA_FISCAL = :id AND NF.SITUACAO NOT IN ('C', 'G') AND EC.TIPO = 'CO'"
            "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"
            "                    WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
            {{"id", id}}));
        if (faltam <= 0) continue;
        pendentes = true;
        exibirLog("", ui::clBlack);
        try {
            processarPosEnvio(*selecionarNFe());
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(std::string("Erro Geração de Boleto: ") + e.what(), ui::clRed);
        }
    }
    if (!pendentes) {
        ui::MessageDlg("Operação permitida somente para notas que possuem Boletos Pendentes!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        throw rtl::EAbort();
    }
    remarcarSelecionados(*selecionarNFe());
}

}  // namespace korva
