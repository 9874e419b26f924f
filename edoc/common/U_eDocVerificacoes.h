// Checks that both e-document screens run before a cancellation, a bank
// slip or its alert, or a CT-e send: each reads the main database
// ("Data_Base") and answers whether rows exist.
#pragma once

#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace korva {

// Some receivable of the CT-e (KORVA_FIS.CTE_TITULO_RECEBER) has a received
// amount (KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS above 0).
bool ctePossuiTituloRecebido(double id_cte);
// The NF-e's output note has a sales order with a return occurrence report
// item (KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM).
bool VerificaBO(int AID_NFe);
// Whether the selection's current note is kept out of a cancellation for a
// return occurrence of its order (VerificaBO): then tells the clerk so,
// adds its id to `fora` and answers true.
bool NotaForaDoCancelamentoPorDevolucao(db::Dataset& selecao, std::vector<double>& fora);
// Whether `id` is one of the notes kept out of the cancellation.
bool NotaForaDoCancelamento(const std::vector<double>& fora, double id);
// No receivable of the output notes listed under key 9 of
// KORVA.CLAUSULA_IN is still open (without DATA_BAIXA).
bool semTitulosEmAberto();
// Some receivable of the output notes under key 9 has no bank slip
// (KORVA_FIN.TITULO_RECEBER_BOLETO).
bool existemTitulosSemBoleto();

// The numbers (NUMERO_MDFE) of the selected manifests whose SITUACAO_MDFE is
// none of `aceitas`, joined by `separador`; `linhas` counts the selection.
// The selection is left on its first row.
std::string ManifestosForaDasSituacoes(db::Dataset& selecao, const std::vector<std::string>& aceitas,
                                       const std::string& separador, int& linhas);

// Whether some CT-e of the selection (ID_CTE, NUMERO_DOCUMENTO) carries,
// through its trip order, an exit NF-e that is not authorised: then warns
// "Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!"
// with every "CTe n - NFe m" and answers true. The selection is left on
// its first row.
bool cteComNFeNaoAutorizada(db::Dataset& selecao);

}  // namespace korva
