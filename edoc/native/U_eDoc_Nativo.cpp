// The in-process back-end's screen, reduced to its interface and its
// fiscal-document components until the screen itself is built: every
// operation raises EEdocIndisponivel.
#include "edoc/native/U_eDoc_Nativo.h"

#include "frame/edoc/U_LogEdoc.h"
#include "frame/forms/U_Desenho.h"
#include "platform/ui/application.h"

namespace korva {

TF_eDoc_Nativo* F_eDoc_Nativo = nullptr;

namespace {

IImplementsEdoc* CriaNativo(int idTransportadora) {
    // An earlier engine is forgotten, not freed: it stays with the application.
    F_eDoc_Nativo = nullptr;
    F_eDoc_Nativo = ui::Create<TF_eDoc_Nativo>(ui::Application);
    configuraComponenteNFe(*F_eDoc_Nativo->spdNFe);
    configuraComponenteCTe(*F_eDoc_Nativo->spdCTe, idTransportadora);
    configuraComponenteMDFe(*F_eDoc_Nativo->spdMDFe, idTransportadora);
    return F_eDoc_Nativo;
}

// The frame's factory picks this engine unless the company's messenger is "M".
const bool registrado = (registraMotorEdoc(MotorEdoc::Nativo, CriaNativo), true);

}  // namespace

TF_eDoc_Nativo::TF_eDoc_Nativo(ui::Component* owner) : TF_Single_Form5(owner), TEdocIndisponivel("TF_eDoc_Nativo") {
    Name = "F_eDoc_Nativo";
    Caption = "Gerenciador e-Doc";
    MemoLog = desenho::Alinhado(desenho::Cria<ui::ColorLog>(this, this, "MemoLog"), ui::Align::alBottom, 120);
    PageControl1 = desenho::Cria<ui::PageControl>(this, this, "PageControl1");
    PageControl1->Align = ui::Align::alClient;
    TabSheetNFe = desenho::Aba(this, PageControl1, "TabSheetNFe", "NF-e");
    TabSheetNFSe = desenho::Aba(this, PageControl1, "TabSheetNFSe", "NFS-e");
    PageControl1->ActivePage = TabSheetNFe;
    spdNFe = new fiscal::TspdNFe(this);
    spdNFe->Name = "spdNFe";
    spdCTe = new fiscal::TspdCTe(this);
    spdCTe->Name = "spdCTe";
    spdMDFe = new fiscal::TspdMDFe(this);
    spdMDFe->Name = "spdMDFe";
}

void TF_eDoc_Nativo::exibirLog(const std::string& texto, ui::TColor cor) { ExibeLogEdoc(*MemoLog, texto, cor); }

TF_eDoc_Nativo::~TF_eDoc_Nativo() {
    if (F_eDoc_Nativo == this) F_eDoc_Nativo = nullptr;
}

}  // namespace korva
