// The error box and the application's exception handler. The readable text
// comes from the server (korva.pkg_erro.mensagem_erro); the exception's own
// message stays in sMensagemTecnica for the "copy technical information"
// menu. Nothing here commits: the clearing of the accounting inconsistencies
// is left to the session's next commit or rollback, as the server expects.
#include "frame/forms/U_Erro.h"

#include <memory>

#include "frame/forms/U_Dialogos.h"
#include "frame/forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/parse_error.h"

namespace korva {

TF_Erro* F_Erro = nullptr;

namespace {

void ExecutaBloco(const std::string& bloco) {
    db::Query q("Data_Base");
    q.SQL.SetText(bloco);
    q.ExecSQL();
}

}  // namespace

TF_Erro::TF_Erro(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Erro";
    Caption = "Mensagem";
    BorderStyle = ui::FormBorderStyle::bsNone;
    Position = ui::FormPosition::poScreenCenter;
    Color = ui::clWhite;
    SetBounds(0, 0, 479, 208);

    Image1 = desenho::Cria<ui::Image>(this, this, "Image1");
    Image1->Align = ui::Align::alClient;
    Image1->Stretch = true;
    Image2 = desenho::Cria<ui::Image>(this, this, "Image2");
    Image2->SetBounds(16, 16, 32, 32);
    Image2->Transparent = true;
    Image2->StockPicture = ui::StockPicture::spError;

    PopupMenu1 = desenho::Cria<ui::PopupMenu>(this, nullptr, "PopupMenu1");
    Copiarinformaestcnicas1 = desenho::Cria<ui::MenuItem>(this, nullptr, "Copiarinformaestcnicas1");
    Copiarinformaestcnicas1->Caption = "Copiar informações técnicas";
    PopupMenu1->Items()->Add(Copiarinformaestcnicas1);
    Fechar1 = desenho::Cria<ui::MenuItem>(this, nullptr, "Fechar1");
    Fechar1->Caption = "Fechar";
    Fechar1->ShortCut = ui::ShortCut(ui::VK_RETURN, 0);
    PopupMenu1->Items()->Add(Fechar1);

    Memo1 = desenho::Cria<ui::Memo>(this, this, "Memo1");
    // Laid out inside what the form's size leaves as its client area.
    Memo1->SetBounds(60, 12, 390, 110);
    Memo1->ReadOnly = true;
    Memo1->Font.Color = ui::clNavy;
    Memo1->ScrollBars = 2;
    Memo1->PopupMenu = PopupMenu1;

    SpeedButton1 = desenho::Cria<ui::SpeedButton>(this, this, "SpeedButton1");
    SpeedButton1->Caption = "&OK";
    SpeedButton1->Flat = true;
    SpeedButton1->Font.Style = ui::fsBold;
    SpeedButton1->SetBounds(370, 132, 80, 25);

    SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    Fechar1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    Copiarinformaestcnicas1->OnClick = [this](ui::Component* s) { Copiarinformaestcnicas1Click(s); };
    // Escape answers as the OK button, as every other message box does.
    KeyPreview = true;
    OnKeyDown = [this](ui::Component* s, ui::Word& key, ui::ShiftState shift) {
        if (key == ui::VK_ESCAPE && shift == 0) {
            key = 0;
            SpeedButton1Click(s);
        }
    };
}

void TF_Erro::Translate(ui::Component*, const std::exception& E) {
    const std::string mensagem = E.what();
    if (mensagem.find("CTB_ONLINE") == std::string::npos) {
        sMensagemTecnica = mensagem;
        // An XML fault shows its Portuguese text; the parser's own words go to the technical text.
        if (const auto* x = dynamic_cast<const xml::EXmlParseError*>(&E); x && !x->Causa.empty())
            sMensagemTecnica += "\r\n" + x->Causa;
        // A transport failure shows the clerk's text; curl's words and the address go to the technical text.
        if (const auto* n = dynamic_cast<const net::ENetError*>(&E); n && !n->Causa.empty())
            sMensagemTecnica += "\r\n" + n->Causa;
        {
            db::Query q("Data_Base");
            q.SQL.SetText("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
            q.ParamByName("1").SetAsString(mensagem);
            q.Open();
            rtl::Variant texto = q.FieldByName("mensagem").Value();
            Memo1->Text = texto.IsNull() ? std::string() : texto.AsString();
        }
        ShowModal();
        return;
    }

    ExecutaBloco("BEGIN   KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    auto* lista = ui::Create<TF_ProcessarContabilizacaoInconsistencia>(ui::Application);
    // From here on the list is released and the recorded inconsistencies
    // cleared, whatever happens.
    rtl::ScopeExit libera([lista] {
        lista->Free();
        ExecutaBloco(
            "BEGIN   KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
            "   DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
    });
    lista->Q_Inconsistencia->Close();
    lista->Q_Inconsistencia->Open();
    if (!lista->Q_Inconsistencia->IsEmpty()) lista->ShowModal();
}

void TF_Erro::SpeedButton1Click(ui::Component*) { ModalResult = ui::mrOk; }

void TF_Erro::Copiarinformaestcnicas1Click(ui::Component*) {
    const std::string linhas[] = {"****** Mensagem Exibida ******", Memo1->Text(), "",
                                  "****** Mensagem Técnica ******", sMensagemTecnica};
    std::string texto;
    for (const std::string& l : linhas) texto += l + "\r\n";
    ui::Clipboard().SetAsText(texto);
}

}  // namespace korva
