// TF_eDoc_Nativo: the e-document screen of the in-process back-end, which
// drives the fiscal-document components inside the library. This build
// holds its contract and its three public components (the factory
// configures them for the company or a carrier); each operation reports
// that the screen is not available yet.
#pragma once

#include <string>
#include <vector>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/fiscal/fiscal.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace korva {

class TF_eDoc_Nativo : public TF_Single_Form5, public TEdocIndisponivel, public IDocumentosViagem {
public:
    explicit TF_eDoc_Nativo(ui::Component* owner);
    ~TF_eDoc_Nativo() override;
    const char* ClassName() const override { return "TF_eDoc_Nativo"; }

    // The document tabs (the bank-slip screen asks which one is visible)
    // and the progress log.
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetNFe;
    ui::TabSheet* TabSheetNFSe;
    ui::ColorLog* MemoLog;
    // Appends the text to the progress log in the colour (see ExibeLogEdoc).
    void exibirLog(const std::string& texto, ui::TColor cor);

    // Owned by the form; their own defaults stay where no settings file is found.
    fiscal::TspdNFe* spdNFe;
    fiscal::TspdCTe* spdCTe;
    fiscal::TspdMDFe* spdMDFe;

    // The freight letters and the trip fuelling report the documents
    // dispatcher asks for: kept in ChamadasDocumentos until the screen's
    // own outputs come ("previewAbastecimentoViagem(true)").
    void imprimeCartaFrete(bool p_imprimir) override {
        ChamadasDocumentos.push_back(std::string("imprimeCartaFrete(") + (p_imprimir ? "true" : "false") + ")");
    }
    void previewAbastecimentoViagem(bool p_imprimir) override {
        ChamadasDocumentos.push_back(std::string("previewAbastecimentoViagem(") + (p_imprimir ? "true" : "false") +
                                     ")");
    }
    std::vector<std::string> ChamadasDocumentos;
};

extern TF_eDoc_Nativo* F_eDoc_Nativo;

}  // namespace korva
