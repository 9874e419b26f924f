// "Comprovantes" of the in-process screen: for the ticked notes, the
// documents chosen in the receipts dialog (the delivery receipts, the stub
// list, the stub control report and the loading romaneio of the note's
// company and day). Notes without a printable document are named and left
// out; the others are printed, so the message's second line is true.
#include <exception>
#include <string>
#include <vector>

#include "edoc/common/U_eDocImpressao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/U_RRelacaoCanhotoMotorista.h"
#include "printing/U_Rel_Expedicao.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace korva {

void TF_eDoc_Nativo::btnComprovanteClick(ui::Component*) {
    // The receipts are an extra: a failure is written in red, nothing more.
    try {
        db::Query* selecao = selecaoComprovante();
        if (!selecao) return;
        LimpaClausulaIn(12);
        std::vector<std::string> recusadas;
        std::vector<rtl::Variant> liberadas;
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const std::string situacao = Texto(selecao->FieldByName("SITUACAO"));
            const int id = static_cast<int>(Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
            if (situacao != "A" && situacao != "C" && situacao != "G" &&
                Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1 && geraDocSemValidadeFiscal(id) == 0) {
                recusadas.push_back(Texto(selecao->FieldByName("NUMERO_DOCUMENTO")));
                continue;
            }
            liberadas.push_back(rtl::Variant(id));
            if (Numero(selecao->FieldByName("SEQUENCIAL_ROMANEIO")) != 0)
                InsereClausulaIn(12, rtl::Variant(Numero(selecao->FieldByName("SEQUENCIAL_ROMANEIO"))));
        }
        avisaComprovantesRecusados(recusadas);
        if (liberadas.empty()) return;
        // The printable ones only, for every document below.
        LimpaClausulaIn(1);
        for (const rtl::Variant& id : liberadas) InsereClausulaIn(1, id);
        Q_NFeSelecionada->Close();
        Q_NFeSelecionada->Open();
        Q_NFeSelecionada->Last();
        const int empresa = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("CODIGO_EMPRESA")));
        const std::string data =
            rtl::FormatDateTime("dd/mm/yyyy", Q_NFeSelecionada->FieldByName("DATA_EMISSAO").AsDateTime());
        const int romaneio = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("SEQUENCIAL_ROMANEIO")));

        LimpaClausulaIn(13);
        auto* opcoes = ui::Create<TF_eDoc_Impressao_Comprovantes>(this);
        rtl::ScopeExit libera([opcoes] { opcoes->Free(); });
        if (opcoes->ShowModal() != ui::mrOk) return;
        const bool visualiza = opcoes->vVisualiza;
        if (opcoes->cbxComprovanteEntrega->Checked()) imprimeComprovante(13, visualiza);
        if (opcoes->cbxRelacaoCanhotos->Checked()) imprimirRelacaoCanhotos(visualiza);
        if (opcoes->cbxControleCanhoto->Checked()) imprimirControleCanhotos(this, this, empresa, data, data, romaneio);
        if (opcoes->cbxRomaneioExpedicao->Checked()) imprimirRomaneioExpedicao(this, empresa, data, data);
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& e) {
        exibirLog(std::string("Problemas ao imprimir o Comprovante.\r") + e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::imprimeComprovante(int linhas, bool Visualiza) {
    Comprovante->imprimeComprovante(linhas, Visualiza, FNomeImpressora);
}

void TF_eDoc_Nativo::imprimirRelacaoCanhotos(bool visualiza) {
    LimpaClausulaIn(13);
    for (Q_NFeSelecionada->First(); !Q_NFeSelecionada->Eof(); Q_NFeSelecionada->Next())
        InsereClausulaIn(13, rtl::Variant(Numero(Q_NFeSelecionada->FieldByName("ID_NOTA_FISCAL"))));
    Canhotos->imprime(visualiza, FNomeImpressora);
}

void TF_eDoc_Nativo::imprimirControleCanhotos(ui::Component* dono, ui::Component* Sender, int empresa,
                                              const std::string& dataInicial, const std::string& dataFinal,
                                              int romaneio) {
    auto* controle = ui::Create<TF_RRelacaoCanhotoMotorista>(dono);
    rtl::ScopeExit libera([controle] { controle->Free(); });
    controle->carregaFShow();
    controle->VisualizaImprimeCanhoto(1, Sender, empresa, romaneio, dataInicial, dataFinal);
}

int TF_eDoc_Nativo::geraDocSemValidadeFiscal(int id_nota_fiscal) {
    return static_cast<int>(Numero(ValorConsulta(
        "SELECT NVL(MAX(C.GERA_DOC_SEM_VALIDADE_FISCAL), 0) FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO ="
        "       NVL(P.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO)"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL",
        {{"ID_NOTA_FISCAL", rtl::Variant(id_nota_fiscal)}})));
}

}  // namespace korva
