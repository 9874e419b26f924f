// The selection commands of the list tabs ("Selecionar Todos", "Desmarcar
// Todos", "Inverter Seleção") and the selection of the shown tab under key
// 1 of KORVA.CLAUSULA_IN. The commands mark the rows the grid shows, in
// grid order, so rows a filter hides keep their flag.
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr int kLimiteRomaneio = 50;

struct ListaAba {
    ui::DBGrid* grade = nullptr;
    db::Dataset* dados = nullptr;
    const char* documento = "NUMERO_DOCUMENTO";  // the column read to find each shown row
    bool romaneio = false;
};

// Marks `valor` on the dataset row that the grid's row shows.
void Marca(const ListaAba& l, int linha, const std::function<int(int atual)>& valor) {
    const rtl::Variant chave = l.grade->RowValue(linha, l.documento);
    if (chave.IsNullOrEmpty() || !l.dados->Locate(l.documento, chave)) return;
    const int atual = static_cast<int>(Numero(l.dados->FieldByName("SEL")));
    l.dados->Edit();
    l.dados->FieldByName("SEL").SetValue(rtl::Variant(valor(atual)));
    l.dados->Post();
}

}  // namespace

void TF_eDoc::b_SelecionarTodosClick(ui::Component*) { marcar(1); }
void TF_eDoc::b_DesmarcarTodosClick(ui::Component*) { marcar(0); }
void TF_eDoc::b_InverterSelecaoClick(ui::Component*) { inverter(); }

namespace {

ListaAba ListaVisivel(TF_eDoc& f) {
    ListaAba l;
    if (f.TabSheetOrdemCompra->TabVisible()) {
        l.grade = f.grdOrdemCompra;
        l.dados = f.Q_OrdemCompra;
    } else if (f.TabSheetRomaneio->TabVisible()) {
        l.grade = f.grdRomaneio;
        l.dados = f.Q_Romaneio;
        l.documento = "ID_NOTA_FISCAL";
        l.romaneio = true;
    } else if (f.TabSheetViagem->TabVisible()) {
        l.grade = f.grdViagem;
        l.dados = f.Q_Viagem;
    } else if (f.TabSheetCTe->TabVisible()) {
        l.grade = f.grdCTe;
        l.dados = f.Q_Cte;
    }
    // Placeholder: the MDF-e variants (marcarMDFe, inverterMDFe) come with the MDF-e work.
    return l;
}

bool Pronta(const ListaAba& l) {
    return l.grade && l.dados && l.dados->Active() && l.dados->FindField("SEL") && l.dados->FindField(l.documento);
}

}  // namespace

void TF_eDoc::marcar(int valor) {
    const ListaAba l = ListaVisivel(*this);
    if (!Pronta(l)) return;
    // Pending marks are dropped: the list is read again.
    l.dados->Close();
    l.dados->Open();
    l.dados->First();
    int ate = l.grade->RowCount();
    if (l.romaneio) {
        l.dados->DisableControls();
    }
    struct Reativa {
        const ListaAba& l;
        ~Reativa() {
            if (l.romaneio) l.dados->EnableControls();
        }
    } reativa{l};
    if (l.romaneio && valor == 1 && l.grade->RowCount() > kLimiteRomaneio &&
        ui::MessageDlgCaption("Atenção", "Deseja selecionar apenas as 50 primeiras NFe´s ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        for (l.dados->First(); !l.dados->Eof(); l.dados->Next()) {
            l.dados->Edit();
            l.dados->FieldByName("SEL").SetValue(rtl::Variant(0));
            l.dados->Post();
        }
        ate = kLimiteRomaneio;
    }
    for (int linha = 0; linha < ate; ++linha) Marca(l, linha, [valor](int) { return valor; });
    l.dados->First();
}

void TF_eDoc::inverter() {
    const ListaAba l = ListaVisivel(*this);
    if (!Pronta(l)) return;
    for (int linha = 0; linha < l.grade->RowCount(); ++linha)
        Marca(l, linha, [](int atual) { return atual == 1 ? 0 : 1; });
    l.dados->First();
}

db::Query* TF_eDoc::selecionarNFe() {
    LimpaClausulaIn(1);
    if (TabSheetNFe->TabVisible() && PageControl1->ActivePage() == TabSheetNFe) {
        if (Q_NFe->Active() && !Q_NFe->IsEmpty())
            InsereClausulaIn(1, rtl::Variant(Numero(Q_NFe->FieldByName("ID_NOTA_FISCAL"))));
    } else {
        const ListaAba l = ListaVisivel(*this);
        if (Pronta(l) && l.dados->FindField("ID_NOTA_FISCAL")) {
            const db::Bookmark marca = l.dados->GetBookmark();
            for (l.dados->First(); !l.dados->Eof(); l.dados->Next())
                if (Numero(l.dados->FieldByName("SEL")) == 1)
                    InsereClausulaIn(1, rtl::Variant(Numero(l.dados->FieldByName("ID_NOTA_FISCAL"))));
            if (l.dados->BookmarkValid(marca)) l.dados->GotoBookmark(marca);
        }
    }
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

}  // namespace korva
