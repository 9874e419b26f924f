// The register's own commands besides the header life cycle and the search:
// the e-document manager on the current invoice's electronic document, and
// the spreadsheet exports of the invoice list and of the receipt queue.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_Nota_Entrada_Novo::LigaComandos() {
    BtneDoc->OnClick = [this](ui::Component* s) { BtneDocClick(s); };
    eDoc1->OnClick = [this](ui::Component* s) { BtneDocClick(s); };
    btn_ExportaExcelNotaEntrada->OnClick = [this](ui::Component* s) { btn_ExportaExcelNotaEntradaClick(s); };
    btnExportaExcel->OnClick = [this](ui::Component* s) { btnExportaExcelClick(s); };
}

void TF_Nota_Entrada_Novo::BtneDocClick(ui::Component*) {
    // An empty list has no electronic document either.
    const bool semDocumento = !Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty() ||
                              Q_Nota_Entrada->FieldByName("ID_NOTA_FISCAL").IsNull();
    if (semDocumento) {
        ui::MessageDlg("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
        return;
    }
    const double empresa = Q_Nota_Entrada->FieldByName("CODIGO_EMPRESA").AsFloat();
    const int documento = static_cast<int>(Q_Nota_Entrada->FieldByName("ID_NOTA_FISCAL").AsInteger());
    IImplementsEdoc* edoc = obterImplementacaoEdoc(0, empresa);
    // The engine is a form owned by the application: releasing the
    // interface is only dropping the pointer, on failure too.
    edoc->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
    edoc->gerenciarNFe(documento);
    // Situations changed in the manager show in the list.
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->Open();
}

void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick(ui::Component*) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    ExportaGridExcel(grd_NotasEntrada);
}

void TF_Nota_Entrada_Novo::btnExportaExcelClick(ui::Component*) {
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty()) return;
    ExportaGridExcel(grd_ImportacaoXml);
}

}  // namespace korva
