// The MDF-e tab of the manager screen: the opening on the manifests listed
// under key 16, the selection under key 1, the marks of the list, the
// refresh after an operation, and the switch to a load's or trip's
// manifests. Every walk over the list finds a shown row again by its
// ID_MDFE, so two manifests of one number (other series) keep their own
// marks.
#include <string>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The ids of the rows the grid shows, in view order.
std::vector<rtl::Variant> mdfe_IdsDaGrade(ui::DBGrid& grade) {
    std::vector<rtl::Variant> ids;
    for (int linha = 0; linha < grade.RowCount(); ++linha) ids.push_back(grade.RowValue(linha, "ID_MDFE"));
    return ids;
}

template <class F>
void mdfe_Marca(db::Dataset& lista, const std::vector<rtl::Variant>& ids, F valor) {
    if (!lista.Active() || !lista.FindField("ID_MDFE") || !lista.FindField("SEL")) return;
    for (const rtl::Variant& id : ids) {
        if (id.IsNullOrEmpty() || !lista.Locate("ID_MDFE", rtl::Variant(Numero(id)))) continue;
        const int atual = static_cast<int>(Numero(lista.FieldByName("SEL")));
        lista.Edit();
        lista.FieldByName("SEL").SetValue(rtl::Variant(valor(atual)));
        lista.Post();
    }
    lista.First();
}

}  // namespace

void TF_eDoc::gerenciarMDFe() {
    mostraAbaMDFe(351, 429);

    Q_MDFe->Close();
    Q_MDFe->Open();
    if (Q_MDFe->IsEmpty()) {
        ui::MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    Q_MDFe->First();
    setarParametrosEDoc(rtl::Variant(TextoAparado(Q_MDFe->FieldByName("EMITENTE_CNPJ"))));
    pnlVerificaCertificado->Visible = true;
    // Without the manager its set-up already said why: no second box.
    if (!ServerURL.empty()) VerificaVencimentoCertificado("mdfe");
    carregarMotivosContingencia(Q_Parametros->Active() ? Texto(Q_Parametros->FindField("EDOC_MOTIVOS_CONTINGENCIA"))
                                                       : std::string());
    carregarModosMDFe();
    Panel1->Visible = true;
    Pnl_Impressao->Visible = false;
    ShowModal();
}

void TF_eDoc::marcarTodosMDFe(int valor) {
    // Pending marks are dropped: the list is read again (every row ticked).
    Q_MDFe->Close();
    Q_MDFe->Open();
    Q_MDFe->First();
    mdfe_Marca(*Q_MDFe, mdfe_IdsDaGrade(*grdMDFe), [valor](int) { return valor; });
}

void TF_eDoc::inverterSelecaoMDFe() {
    mdfe_Marca(*Q_MDFe, mdfe_IdsDaGrade(*grdMDFe), [](int atual) { return atual == 1 ? 0 : 1; });
}

void TF_eDoc::remarcarSelecionadosMDFe(db::Dataset& processadas) {
    try {
        // The screen's transaction is its owner's: the refresh leaves it alone.
        db::Dataset* ativa = datasetDocumentoAtual();
        if (ativa && ativa != Q_MDFe) {
            ativa->Close();
            ativa->Open();
        }
        // Opened on a load or a trip the first list is their notes': the
        // manifests' own list is read again too, or it would keep showing
        // the situations from before the operation.
        db::Dataset* lista = Q_MDFe;
        lista->Close();
        lista->Open();
        if (!lista->FindField("ID_MDFE") || !lista->FindField("SEL")) return;
        try {
            for (processadas.First(); !processadas.Eof(); processadas.Next()) {
                if (!lista->Locate("ID_MDFE", rtl::Variant(Numero(processadas.FieldByName("ID_MDFE"))))) continue;
                lista->Edit();
                lista->FieldByName("SEL").SetValue(rtl::Variant(1));
                lista->Post();
            }
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // A row that cannot be ticked ends the walk: the rest stay as listed.
        }
        lista->First();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

void TF_eDoc::verificarMDFeRomaneioViagem(double sequencialRomaneio, double idCteViagem) {
    verificarMDFeRomaneio(sequencialRomaneio, idCteViagem);
}

void TF_eDoc::Q_ViagemAfterScroll(db::Dataset& DataSet) {
    if (TabSheetRomaneio->TabVisible() || !DataSet.Active() || DataSet.IsEmpty() || !DataSet.FindField("ID_CTE_VIAGEM"))
        return;
    const double viagem = Numero(DataSet.FieldByName("ID_CTE_VIAGEM"));
    if (viagem == v_sequencial_viagem_selecionada) return;
    v_sequencial_viagem_selecionada = viagem;
    verificarMDFeRomaneioViagem(0, viagem);
}

}  // namespace korva
