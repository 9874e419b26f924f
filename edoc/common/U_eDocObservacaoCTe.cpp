#include "edoc/common/U_eDocObservacaoCTe.h"

#include "edoc/common/U_eDocObservacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"

namespace korva {

void verificarSelecaoObservacaoCTe(db::Dataset& selecao) {
    selecao.First();
    if (selecao.Eof()) Recusa("Selecione um conhecimento para prosseguir!", ui::MsgDlgType::mtWarning);
    for (; !selecao.Eof(); selecao.Next())
        if (Texto(selecao.FieldByName("SITUACAO")) != "D")
            Recusa("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!",
                   ui::MsgDlgType::mtWarning);
    selecao.First();
}

void observacoesCTe(ui::Component* dono, IImplementsEdoc* tela, db::Query& observacoes,
                    db::DataSource* dsObservacoes, db::Dataset& selecao) {
    verificarSelecaoObservacaoCTe(selecao);
    // The dialog is told the CT-e's own situation, which the check allowed.
    mostrarObservacoes(dono, tela, observacoes, dsObservacoes, rtl::Null(),
                       rtl::Variant(Numero(selecao.FieldByName("ID_CTE"))), rtl::Null(),
                       Texto(selecao.FieldByName("SITUACAO")));
}

}  // namespace korva
