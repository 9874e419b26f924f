/*
 * Gathers the loads of the invoices held in key list 1 into one text and passes it as a single
 * parameter to a print form created for that one run. The list lives in the database table
 * CLAUSULA_IN, so it must be filled before either function is called. An empty text stops the
 * print before the form exists.
 */
#include "edoc/common/U_eDocTermoCompromisso.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/params.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/U_ImprimeDocumento.h"

namespace korva {

std::string RomaneiosTermoCompromisso() {
    auto q = ConsultaAberta(
        "SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA NS"
        " WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        "   AND NS.SEQUENCIAL_ROMANEIO IS NOT NULL"
        " ORDER BY NS.SEQUENCIAL_ROMANEIO");
    std::string romaneios;
    for (; !q->Eof(); q->Next()) {
        // The break goes ahead of every load but the first, so loads 10 and 12 give "10", CR LF,
        // "12" with nothing trailing.
        if (!romaneios.empty()) romaneios += "\r\n";
        romaneios += Texto(q->FieldByName("SEQUENCIAL_ROMANEIO"));
    }
    return romaneios;
}

void ImprimeTermoCompromisso(const rtl::Variant& idDocumento) {
    if (idDocumento.IsNullOrEmpty()) {
        ui::MessageDlg("É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
                       "Comerciais aba Faturamento. Verifique!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    const std::string romaneios = RomaneiosTermoCompromisso();
    if (romaneios.empty()) return;
    auto* f = ui::Create<TF_ImprimeDocumento>(ui::Application);
    F_ImprimeDocumento = f;
    rtl::ScopeExit libera([f] {
        // The global is cleared before the form is freed, so it is not left pointing at a dead
        // form; if it has meanwhile been given another form, that one stays.
        if (F_ImprimeDocumento == f) F_ImprimeDocumento = nullptr;
        f->Free();
    });
    db::ParamList params;
    params.CreateParam(db::FieldType::String, "SEQUENCIAL_ROMANEIO").SetAsString(romaneios);
    f->ImprimeDocumentoSemTela(idDocumento.AsFloat(), params, f->B_Visualiza);
}

}  // namespace korva
