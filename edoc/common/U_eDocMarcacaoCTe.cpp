// The CT-e ticks of both e-document screens.
#include "edoc/common/U_eDocMarcacaoCTe.h"

#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"
#include "platform/ui/grids.h"

namespace korva {

void ligarMarcacaoCTe(ui::DBGrid& grade, const std::function<void()>& aoMarcar) {
    grade.ReadOnly = false;
    grade.Options = grade.Options() | ui::dgEditing;
    for (int i = 0; i < grade.ColumnCount(); ++i) grade.Columns(i)->ReadOnly = grade.Columns(i)->FieldName != "SEL";
    grade.OnEditValueChanged = [aoMarcar](ui::Column* c) {
        if (c && c->FieldName == "SEL") aoMarcar();
    };
}

void listarCTeMarcados(ui::DBGrid& grade) {
    LimpaClausulaIn(1);
    for (int linha = 0; linha < grade.RowCount(); ++linha)
        if (grade.RowValue(linha, "SEL").AsString() == "1")
            InsereClausulaIn(1, rtl::Variant(Numero(grade.RowValue(linha, "ID_CTE"))));
}

void aplicarMarcacaoCTe(db::Dataset& selecao, const TBotoesMarcacaoCTe& b,
                        const std::function<void(bool)>& habilitar) {
    std::string especie;
    bool foraSistema = false;
    if (selecao.Active() && !selecao.IsEmpty()) {
        selecao.Last();
        // The store writes the kind in capitals ("CTE").
        especie = rtl::UpperCase(TextoAparado(selecao.FieldByName("ESPECIE")));
        db::Field* fora = selecao.FindField("DOCUMENTO_EMITIDO_FORA_SISTEMA");
        foraSistema = fora && Numero(*fora) == 1;
        selecao.First();
    }
    if (especie == "CTE") {
        habilitar(true);
    } else if (especie == "CT") {
        for (ui::Control* c : {b.Imprime, b.Preview})
            if (c) c->Enabled = true;
        for (ui::Control* c : {b.Envia, b.Resolve, b.Cancela, b.Encerra, b.Reenvia, b.Exporta, b.Inutiliza,
                               b.Documentos, b.Certificados})
            if (c) c->Enabled = false;
        if (b.TermoCompromisso) b.TermoCompromisso->Visible = false;
    } else {
        habilitar(false);
    }
    if (foraSistema && b.Cancela) b.Cancela->Enabled = true;
}

}  // namespace korva
