// The manager back-end's screen, reduced to its interface until the screen
// itself is built: every operation raises EEdocIndisponivel.
#include "edoc/manager/U_eDoc.h"

#include "frame/U_KORVA.h"
#include "frame/edoc/U_LogEdoc.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace korva {

TF_eDoc* F_eDoc = nullptr;

namespace {

IImplementsEdoc* CriaGerenciador(int) {
    F_eDoc = ui::Create<TF_eDoc>(ui::Application);
    return F_eDoc;
}

// The frame's factory picks this engine for companies whose messenger is "M".
const bool registrado = (registraMotorEdoc(MotorEdoc::Gerenciador, CriaGerenciador), true);

// The certificate form's closing blocks read the selected NF-e of the screen in use.
const bool selecaoRegistrada =
    (RegistraSelecaoNFe([]() -> db::Dataset* { return F_eDoc ? F_eDoc->Q_NFeSelecionada : nullptr; }), true);

}  // namespace

TF_eDoc::TF_eDoc(ui::Component* owner) : TF_Single_Form5(owner), TEdocIndisponivel("TF_eDoc") {
    Name = "F_eDoc";
    Caption = "Gerenciador e-Doc";
    MemoLog = desenho::Alinhado(desenho::Cria<ui::ColorLog>(this, this, "MemoLog"), ui::Align::alBottom, 120);
    PageControl1 = desenho::Cria<ui::PageControl>(this, this, "PageControl1");
    PageControl1->Align = ui::Align::alClient;
    TabSheetNFe = desenho::Aba(this, PageControl1, "TabSheetNFe", "NF-e");
    TabSheetNFSe = desenho::Aba(this, PageControl1, "TabSheetNFSe", "NFS-e");
    PageControl1->ActivePage = TabSheetNFe;
    // The selection of the NF-e tab; its statement comes with the screen's grid.
    Q_NFeSelecionada = CriaConsulta(this, "Q_NFeSelecionada");
}

void TF_eDoc::exibirLog(const std::string& texto, ui::TColor cor) { ExibeLogEdoc(*MemoLog, texto, cor); }

TF_eDoc::~TF_eDoc() {
    // The global never outlives the form it names.
    if (F_eDoc == this) F_eDoc = nullptr;
}

}  // namespace korva
