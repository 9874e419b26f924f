// The invoice editor's attachments: the invoice's own files and, read-only,
// those of its payables. A row stores the file's name alone and its content
// as a binary object, written in the dialog's save transaction together with
// the row. Opening an attachment writes its content to a copy in the
// library's private temporary folder (the payables' one, under the same
// cleaned name) and hands only that copy to the desktop; a type the desktop
// would run is never handed over.
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "platform/db/query.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// What one attachment may hold (the payables' limit).
constexpr int kLimiteAnexoMiB = 25;

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaAnexos() {
    B_AdicionaAnexos->Caption = "Adiciona Anexo";
    B_ModificaAnexos->Caption = "Modifica Anexo";
    B_ExcluiAnexos->Caption = "Exclui Anexo";
    B_AdicionaAnexos->OnClick = [this](ui::Component* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](ui::Component* s) { B_ExcluiAnexosClick(s); };
    PopupMenuAnexos = new ui::PopupMenu(this);
    PopupMenuAnexos->Name = "PopupMenuAnexos";
    ui::MenuItem* adiciona = PopupMenuAnexos->AddItem("AdicionaAnexo1", "Adiciona");
    ui::MenuItem* modifica = PopupMenuAnexos->AddItem("ModificaAnexo1", "Modifica");
    ui::MenuItem* exclui = PopupMenuAnexos->AddItem("ExcluiAnexo1", "Exclui");
    adiciona->OnClick = [this](ui::Component* s) { B_AdicionaAnexosClick(s); };
    modifica->OnClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    exclui->OnClick = [this](ui::Component* s) { B_ExcluiAnexosClick(s); };
    GrAnexos->PopupMenu = PopupMenuAnexos;
    GrAnexos->OnDblClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    // The file's name is a link: a click on it opens the attachment.
    GrAnexos->OnCellClick = [this](ui::Column* coluna) {
        if (coluna && coluna->FieldName == "NOME_ARQUIVO") cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(GrAnexos);
    };
    Q_NotaEntradaAnexos->AfterInsert = [this](db::Dataset& d) { Q_NotaEntradaAnexosAfterInsert(d); };
    Q_NotaEntradaAnexos->BeforePost = [this](db::Dataset& d) { Q_NotaEntradaAnexosBeforePost(d); };
    Q_NotaEntradaAnexos->AfterPost = [this](db::Dataset& d) { Q_NotaEntradaAnexosAfterPost(d); };
    Q_NotaEntradaAnexos->AfterScroll = [this](db::Dataset& d) { Q_NotaEntradaAnexosAfterScroll(d); };
    Q_NotaEntradaAnexos->AfterOpen = [this](db::Dataset& d) { Q_NotaEntradaAnexosAfterScroll(d); };
    F_Nota_Entrada_Detalhe_Anexos_Novo = new TF_Nota_Entrada_Detalhe_Anexos_Novo(this, this);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterInsert(db::Dataset& d) {
    const double id = ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_ANEXOS");
    d.FieldByName("ID_NOTA_ENTRADA_ANEXOS").SetAsFloat(id);
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    d.FieldByName("TIPO").SetAsString("N");
    d.FieldByName("ORIGEM").SetAsString("Nota Entrada");
    d.FieldByName("ID_ANEXO").SetAsFloat(id);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosBeforePost(db::Dataset& d) {
    if (rtl::Trim(d.FieldByName("NOME_ARQUIVO").AsString()).empty()) {
        ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (rtl::Trim(d.FieldByName("DESCRICAO").AsString()).empty()) {
        ui::MessageDlg(
            "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.",
            ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    // A chosen file too large for the store keeps the dialog open before anything is written.
    const std::string& arquivo = F_Nota_Entrada_Detalhe_Anexos_Novo->arquivoAnexado;
    if (!arquivo.empty() && !ArquivoDentroLimite(arquivo, kLimiteAnexoMiB)) {
        ui::MessageDlg("Arquivo ultrapassa o tamanho de 25MB permitido!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterPost(db::Dataset& d) {
    // The dialog's save runs in one transaction: the row and its content
    // are stored together or not at all.
    if (Q_NotaEntradaAnexos->UpdatesPending()) {
        Q_NotaEntradaAnexos->ApplyUpdates();
        Q_NotaEntradaAnexos->CommitUpdates();
    }
    std::string& arquivo = F_Nota_Entrada_Detalhe_Anexos_Novo->arquivoAnexado;
    // A description-only change keeps the stored content.
    if (arquivo.empty()) return;
    const std::string conteudo = rtl::ReadFileBytes(arquivo);
    db::Query grava("Data_Base");
    grava.SQL.SetText(
        "UPDATE KORVA_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :ARQUIVO\n"
        " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_NOTA_ENTRADA_ANEXOS");
    grava.ParamByName("ARQUIVO").SetAsBlob(rtl::Bytes(conteudo.begin(), conteudo.end()));
    grava.ParamByName("ID_NOTA_ENTRADA_ANEXOS").Value = d.FieldByName("ID_NOTA_ENTRADA_ANEXOS").Value();
    grava.ExecSQL();
    arquivo.clear();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterScroll(db::Dataset& d) {
    const std::string situacao = Situacao();
    if (NotaEncerrada(situacao)) return;
    // A payable's attachment belongs to the payable.
    const bool daNota = !d.IsEmpty() && d.FieldByName("TIPO").AsString() == "N";
    B_ModificaAnexos->Enabled = daNota && PodeAlterar();
    B_ExcluiAnexos->Enabled = daNota && PodeAlterar();
}

void TF_Nota_Entrada_Detalhe_Novo::B_AdicionaAnexosClick(ui::Component*) {
    if (!B_AdicionaAnexos->Enabled()) return;
    GravaCabecalhoLista();
    ReabreComChave(Q_NotaEntradaAnexos);
    F_Nota_Entrada_Detalhe_Anexos_Novo->NovoRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ModificaAnexosClick(ui::Component*) {
    if (!B_ModificaAnexos->Enabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    if (Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() != "N") return;
    GravaCabecalhoLista();
    F_Nota_Entrada_Detalhe_Anexos_Novo->AlteraRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ExcluiAnexosClick(ui::Component*) {
    if (!B_ExcluiAnexos->Enabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    if (Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() != "N") return;
    GravaCabecalhoLista();
    F_Nota_Entrada_Detalhe_Anexos_Novo->ExcluiRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(ui::Component*) {
    db::Query& anexos = *Q_NotaEntradaAnexos;
    if (!anexos.Active() || anexos.IsEmpty()) return;
    const bool daNota = anexos.FieldByName("TIPO").AsString() == "N";
    db::Query q("Data_Base");
    q.SQL.Add(daNota ? "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS"
                       " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_ANEXO"
                     : "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS"
                       " WHERE ID_TITULO_PAGAR_ANEXOS = :ID_ANEXO");
    q.ParamByName("ID_ANEXO").Value = anexos.FieldByName("ID_ANEXO").Value();
    q.Open();
    if (q.IsEmpty()) return;
    // The stored name only names the copy: its folder parts go, and a type
    // the desktop would run is not handed over at all.
    const std::string nome = NomeArquivoAnexo(q.FieldByName("NOME_ARQUIVO").AsString());
    if (RecusaAnexoExecutavel(nome)) return;
    const rtl::Bytes conteudo = q.FieldByName("ARQUIVO").IsNull() ? rtl::Bytes() : q.FieldByName("ARQUIVO").AsBytes();
    const std::string copia = rtl::SafeJoin(PastaAnexos(), nome);
    rtl::WriteFileBytes(copia, std::string(conteudo.begin(), conteudo.end()));
    // The desktop's answer is not the user's concern: a type without a program simply does not open.
    AbreArquivo(copia);
}

}  // namespace korva
