// The occurrence entry dialog: the server's day, the search of the types
// the user may record, the exit check of the type (permission, complement
// shaped by the type) and the remark pop-up.
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

namespace {

const char* const kPesquisaOcorrencia =
    "SELECT /*PRG #4043*/ DESCRICAO \"Descrição\", CODIGO_OCORRENCIA \"Código\"\n"
    "  FROM KORVA_FIN.OCORRENCIA_PAGAR\n"
    " WHERE DESCRICAO LIKE :wordsearch\n"
    "   AND KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(CODIGO_OCORRENCIA) = 1";


}  // namespace

std::string TextoOcorrenciaNaoPermitida(const std::string& descricao) {
    return "Operação não permitida! Usuário: \"" + UsuarioBanco() +
           "\", não tem permissão na oocorrencia a pagar: \"" + descricao + "\".  Por favor, verifique!";
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(ui::Component* owner,
                                                                       db::DataSource* historico, db::Query* titulo)
    : TF_DetailGrid2(owner), historico_(historico), titulo_(titulo) {
    Name = "F_Titulo_Pagar_Detalhe_Ocorrencia";
    Caption = "Detalhes Ocorrências";
    SetBounds(0, 0, 520, 330);
    AdrockDBDateTimeEdit1 =
        desenho::CampoRotulado(this, this, "AdrockDBDateTimeEdit1", "Data", historico, "DATA", 8, 44, 90);
    DBEdit1 = desenho::CampoRotulado(this, this, "DBEdit1", "Ocorrência", historico, "ID_OCORRENCIA_PAGAR", 8, 88, 70);
    b_ocorrencia = desenho::BotaoPesquisa(this, DBEdit1, "b_ocorrencia", "Pesquisa Ocorrência");
    DBText3 = new ui::DBText(this);
    DBText3->Parent = this;
    DBText3->Name = "DBText3";
    DBText3->SetBounds(110, 108, 400, 13);
    DBText3->DataSource = historico;
    DBText3->DataField = "DESCRICAO_OCORRENCIA";
    desenho::Rotulo(this, this, "Label3", "Complemento", 8, 132);
    AdrockMaskEdit1 = new ui::MaskEdit(this);
    AdrockMaskEdit1->Parent = this;
    AdrockMaskEdit1->Name = "AdrockMaskEdit1";
    AdrockMaskEdit1->SetBounds(8, 148, 200, 21);
    desenho::Rotulo(this, this, "Label4", "Observação", 8, 176);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->Parent = this;
    DBMemo1->Name = "DBMemo1";
    DBMemo1->SetBounds(8, 192, 500, 96);
    DBMemo1->DataSource = historico;
    DBMemo1->DataField = "OBSERVACAO";
    DBMemo1->MaxLength = 1024;

    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    b_ocorrencia->OnClick = [this](ui::Component* s) { b_ocorrenciaClick(s); };
    DBEdit1->SearchButton = nullptr;
    DBEdit1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
        if (key == 114 && b_ocorrencia->Enabled()) b_ocorrencia->Click();
    };
    AdrockMaskEdit1->OnChange = [this](ui::Component* s) { AdrockMaskEdit1Change(s); };
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia() {
    if (F_Titulo_Pagar_Detalhe_Ocorrencia == this) F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
}

db::Query* TF_Titulo_Pagar_Detalhe_Ocorrencia::Linha() const {
    return dynamic_cast<db::Query*>(historico_->DataSet());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(ui::Component* Sender) {
    FirstTabField = AdrockDBDateTimeEdit1;
    TF_DetailGrid2::FormShow(Sender);
    db::Query* linha = Linha();
    if (!linha->Editing()) linha->Edit();
    // The occurrence is dated by the server's day, whatever the workstation's clock says.
    linha->FieldByName("DATA").SetAsDateTime(rtl::DateOf(DataHoraServidor()));
    AdrockDBDateTimeEdit1->Enabled = false;
    AdrockMaskEdit1->EditMask = std::string();
    AdrockMaskEdit1->Clear();
    AdrockMaskEdit1Change(AdrockMaskEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(ui::Component* Sender) {
    if (DBEdit1->Enabled() && DBEdit1->CanFocus()) FocaControle(DBEdit1);
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::AdrockMaskEdit1Change(ui::Component*) {
    db::Query* linha = Linha();
    if (!(linha && linha->Editing())) return;
    linha->FieldByName("COMPLEMENTO").SetAsString(AdrockMaskEdit1->Text());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(ui::Component*) {
    FocaControle(DBEdit1);
    const rtl::Variant codigo = PesquisaComCodigos(kPesquisaOcorrencia, 2, 1, 0, rtl::Null());
    if (codigo.IsNullOrEmpty()) return;
    db::Query* linha = Linha();
    if (!linha->Editing()) linha->Edit();
    linha->FieldByName("ID_OCORRENCIA_PAGAR").SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(ui::Component*) {
    db::Query* linha = Linha();
    if (!(linha && linha->Editing())) return;
    const auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ CODIGO_OCORRENCIA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, COMPLEMENTO,\n"
        "       KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(CODIGO_OCORRENCIA) PERMISSAO\n"
        "  FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :codigo",
        {{"codigo", linha->FieldByName("ID_OCORRENCIA_PAGAR").Value()}});
    if (!q->IsEmpty()) {
        linha->FieldByName("COMPLEMENTO").EditMask = std::string();
        const std::string descricao = Texto(q->FieldByName("DESCRICAO").Value());
        if (q->FieldByName("PERMISSAO").AsInteger() == 0) {
            ui::MessageDlg(TextoOcorrenciaNaoPermitida(descricao), ui::MsgDlgType::mtError, ui::mbOK);
            FocaControle(DBEdit1);
            throw rtl::EAbort();
        }
        const auto habilita = [this](bool sim) {
            AdrockMaskEdit1->Enabled = sim;
            AdrockMaskEdit1->Color = sim ? ui::clWindow : ui::clMenu;
        };
        if (q->FieldByName("COMPLEMENTO").IsNull() || q->FieldByName("COMPLEMENTO").AsInteger() != 1) {
            AdrockMaskEdit1->Text = std::string(".");
            linha->FieldByName("COMPLEMENTO").SetAsString(".");
            habilita(false);
        } else {
            habilita(true);
            const std::string tipo = rtl::Trim(Texto(q->FieldByName("TIPO_COMPLEMENTO").Value()));
            const std::string campo = rtl::Trim(Texto(q->FieldByName("CAMPO_MODIFICACAO").Value()));
            if (tipo == "D") {
                AdrockMaskEdit1->EditMask = std::string("!99/99/0000;0;");
            } else if (tipo == "C") {
                AdrockMaskEdit1->EditMask = std::string();
                if (campo == "U") {
                    AdrockMaskEdit1->Text = Texto(titulo_->FieldByName("NUMERO_TITULO").Value());
                } else if (campo == "R") {
                    AdrockMaskEdit1->Text = Texto(titulo_->FieldByName("NUMERO_TITULO_BANCO").Value());
                } else if (campo == "G") {
                    AdrockMaskEdit1->Text = std::string(".");
                    habilita(false);
                }
            } else if (tipo == "V") {
                AdrockMaskEdit1->Text = std::string(".");
                linha->FieldByName("COMPLEMENTO").SetAsString(".");
                AdrockMaskEdit1->Enabled = false;
            }
        }
        linha->FieldByName("DESCRICAO_OCORRENCIA").SetAsString(descricao);
        return;
    }
    linha->FieldByName("DESCRICAO_OCORRENCIA").SetAsString("");
}

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_Titulo_Pagar_Ocorrencia";
    Caption = "Observação";
    SetBounds(0, 0, 480, 260);
    mObservacao = new ui::Memo(this);
    mObservacao->Parent = this;
    mObservacao->Name = "mObservacao";
    mObservacao->Align = ui::Align::alClient;
    mObservacao->ReadOnly = true;
    mObservacao->Lines.Clear();
}

}  // namespace korva
