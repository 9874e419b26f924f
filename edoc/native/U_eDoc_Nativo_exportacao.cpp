// "Exporta XML" of the in-process screen: the selected authorised or
// cancelled NF-e (or, on the MDF-e sheet, manifests) written into a folder
// the user picks, each under its access key, from the XML stored on the
// document when it was authorised (no call to the tax authority); NFS-e,
// which live at the e-document manager, as the manager gives them, each
// under its number; on the CT-e sheet, the selected CT-e as the authority
// authorised them. The imported document of the reduced mode has its own
// export.
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::btnExportaClick(ui::Component*) { exportarXmlFacade(); }

void TF_eDoc_Nativo::exportarXmlFacade() {
    if (documentoImportado()) {
        executaDocumentoImportado("Exportar", false);
        return;
    }
    const bool mdfe = abaMDFeAtiva();
    const bool cte = !mdfe && abaCTeAtiva();
    try {
        if (mdfe)
            verificaSelecaoExportaXMLMDFe(*selecionarMDFe());
        else if (cte)
            verificaSelecaoExportaXMLCTe(*selecionarCTe());
        else
            verificaSelecaoExportaXml(*selecionarNFe());
        if (ui::MessageDlg("Deseja realmente Exportar o XML?", ui::MsgDlgType::mtConfirmation,
                           ui::mbYes | ui::mbNo) == ui::mrYes) {
            habilitarBotoes(false, false);
            std::string pasta;
            if (ui::SelectDirectory("Selecione a pasta", "", pasta) && !pasta.empty()) {
                RichProgresso->Clear();
                gerenciaExportacao(mdfe ? *selecionarMDFe() : cte ? *selecionarCTe() : *selecionarNFe(), pasta);
                exibirLog("", ui::clGreen);
                exibirLog("Xml gerado com Sucesso no caminho: " + pasta, ui::clGreen);
            }
        }
    } catch (const rtl::EAbort&) {
        // The check already told the user why; the log only marks the stop.
        exibirLog(" ", ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(" ", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
    habilitarBotoes(true, false);
}

void TF_eDoc_Nativo::verificaSelecaoExportaXml(db::Dataset& selecao) {
    verificaSelecaoAutorizadaOuCancelada(selecao, "Atenção! Selecione uma nota para prosseguir! ", "A(s) nota(s) ",
                                         " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML "
                                         "de notas fiscais Autorizadas ou Canceladas! ");
}

void TF_eDoc_Nativo::gerenciaExportacao(db::Dataset& selecao, const std::string& pasta) {
    if (abaMDFeAtiva()) {
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            exportarXmlMDFe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), pasta,
                            Texto(selecao.FieldByName("ARQUIVO_MDFE")));
        return;
    }
    if (abaCTeAtiva()) {
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            exportarXmlCTe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), pasta,
                           Texto(selecao.FieldByName("ARQUIVO_CTE")));
        return;
    }
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        exportarXmlDocumento(Texto(selecao.FieldByName("CHAVE_ACESSO")), pasta,
                             Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
}

// One note's file, read by its id: the selection the caller walks stays
// where it is (reopening it here would start the walk over).
void TF_eDoc_Nativo::exportarXmlDocumento(const std::string& chave, const std::string& pasta, double idNota) {
    exibirLog("Recuperando XML", ui::clBlack);
    try {
        if (abaNFSeAtiva()) {
            // NFS-e are the manager's: it gives the XML, as on the manager screen.
            NFSe().exportarXmlNFSe(idNota, pasta);
            return;
        }
        const std::string texto =
            Texto(ValorConsulta("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id",
                                {{"id", rtl::Variant(idNota)}}));
        // A note the manager refused keeps the manager's error text instead of a document.
        validaException(texto);
        if (texto.empty()) throw rtl::Exception("A nota " + chave + " não tem o XML autorizado gravado.");
        rtl::TStringList xml;
        xml.SetText(texto);
        xml.SaveToFile(pasta + "/" + chave + ".xml");
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao exportar XML!\r") + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
        habilitarBotoes(true, true);
        throw;
    }
}

}  // namespace korva
