// The payable detail's attachments: the cached rows (never the content),
// their checks, the content stored after a post when a file was chosen
// (at most 25 MiB), the add / modify / delete commands, and the opening of
// a stored file: read back through the further session "Data_Anexos" with
// a buffer sized for it, written under a cleaned name in the private
// temporary folder and handed to the desktop only through AbreArquivo.
#include <algorithm>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace desenho;

constexpr int kLimiteAnexoMiB = 25;

// Documents a clerk attaches and opens without a second thought; any other
// type (a program, a script) is opened only after the user confirms.
bool DocumentoConhecido(const std::string& nome) {
    static const char* const kTipos[] = {".pdf", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff",
                                         ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx", ".odt", ".ods",
                                         ".odp", ".rtf", ".txt", ".csv", ".xml"};
    const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(nome));
    return std::any_of(std::begin(kTipos), std::end(kTipos), [&](const char* t) { return ext == t; });
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::ProjetaAnexos() {
    Q_TituloPagarAnexos->SQL.SetText(
        "SELECT /*PRG #4043*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS\n"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " ORDER BY ID_TITULO_PAGAR_ANEXOS");
    Q_TituloPagarAnexos->CachedUpdates = true;
    Q_TituloPagarAnexos->UpdateObject = &UPD_TituloPagarAnexos;
    UPD_TituloPagarAnexos.Name = "UPD_TituloPagarAnexos";
    UPD_TituloPagarAnexos.ModifySQL.SetText(
        "UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR_ANEXOS\n"
        "   SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,\n"
        "       DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    UPD_TituloPagarAnexos.InsertSQL.SetText(
        "INSERT /*PRG #4043*/ INTO KORVA_FIN.TITULO_PAGAR_ANEXOS\n"
        "  (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO)\n"
        "VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)");
    UPD_TituloPagarAnexos.DeleteSQL.SetText(
        "DELETE /*PRG #4043*/ FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS ="
        " :OLD_ID_TITULO_PAGAR_ANEXOS");
    DS_TituloPagarAnexos = std::make_unique<db::DataSource>(Q_TituloPagarAnexos);
    DS_TituloPagarAnexos->Name = "DS_TituloPagarAnexos";
    Q_TituloPagarAnexos->AfterOpen = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterOpen(d); };
    Q_TituloPagarAnexos->AfterInsert = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterInsert(d); };
    Q_TituloPagarAnexos->BeforePost = [this](db::Dataset& d) { Q_TituloPagarAnexosBeforePost(d); };
    Q_TituloPagarAnexos->AfterPost = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterPost(d); };

    ui::Panel* botoes = Painel(this, tabAnexos, "Panel17", ui::Align::alRight, 96);
    B_AdicionaAnexos = Botao(this, botoes, "B_AdicionaAnexos", "&Adiciona", "Adiciona anexo", 4, 4, 88);
    B_ModificaAnexos = Botao(this, botoes, "B_ModificaAnexos", "&Modifica", "Modifica anexo", 4, 30, 88);
    B_ExcluiAnexos = Botao(this, botoes, "B_ExcluiAnexos", "E&xclui   ", "Exclui anexo", 4, 56, 88);
    DBGridAnexos->DataSource = DS_TituloPagarAnexos.get();
    DBGridAnexos->ReadOnly = true;
    DBGridAnexos->AddColumn("DESCRICAO", "Descrição", 420);
    DBGridAnexos->AddColumn("NOME_ARQUIVO", "Arquivo", 260);
    DBGridAnexos->OnCellClick = [this](ui::Column* coluna) {
        if (coluna && coluna->FieldName == "NOME_ARQUIVO") cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(DBGridAnexos);
    };
    DBGridAnexos->OnDblClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    PopupMenuAnexos = new ui::PopupMenu(this);
    PopupMenuAnexos->Name = "PopupMenuAnexos";
    MenuItem4 = PopupMenuAnexos->AddItem("MenuItem4", "&Adiciona", ui::TextToShortCut("Ins"));
    MenuItem5 = PopupMenuAnexos->AddItem("MenuItem5", "&Modifica", ui::TextToShortCut("Alt+Enter"));
    MenuItem7 = PopupMenuAnexos->AddItem("MenuItem7", "E&xclui   ", ui::TextToShortCut("Ctrl+Del"));
    MenuItem4->OnClick = [this](ui::Component* s) { B_AdicionaAnexosClick(s); };
    MenuItem5->OnClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    MenuItem7->OnClick = [this](ui::Component* s) { B_ExcluiAnexosClick(s); };
    DBGridAnexos->PopupMenu = PopupMenuAnexos;
    B_AdicionaAnexos->OnClick = [this](ui::Component* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](ui::Component* s) { B_ExcluiAnexosClick(s); };
    B_AnexosNotaEntrada->OnClick = [this](ui::Component* s) { B_AnexosNotaEntradaClick(s); };
    SpeedButton6 = Botao(this, B_AnexosNotaEntrada->Parent(), "SpeedButton6", "&Vencimentos",
                         "Vencimentos da nota", 4, 30, 88);
    SpeedButton6->OnClick = [this](ui::Component* s) { SpeedButton6Click(s); };
    PopupMenuNotaEntrada = new ui::PopupMenu(this);
    PopupMenuNotaEntrada->Name = "PopupMenuNotaEntrada";
    Vencimentos1 = PopupMenuNotaEntrada->AddItem("Vencimentos1", "&Vencimentos", 0);
    Vencimentos1->OnClick = [this](ui::Component* s) { SpeedButton6Click(s); };
    DBGrid6->PopupMenu = PopupMenuNotaEntrada;
    if (F_Titulo_Pagar_Detalhe_Anexos) F_Titulo_Pagar_Detalhe_Anexos->Free();
    F_Titulo_Pagar_Detalhe_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(ui::Application, DS_TituloPagarAnexos.get());
}

void TF_Titulo_Pagar_Detalhe::ReabreAnexos() {
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value =
        MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_TituloPagarAnexos->Open();
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterOpen(db::Dataset& d) {
    B_ModificaAnexos->Enabled = !d.IsEmpty();
    B_ExcluiAnexos->Enabled = !d.IsEmpty();
}

void TF_Titulo_Pagar_Detalhe::tabAnexosShow(ui::Component*) {
    const bool tem = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
    B_AdicionaAnexos->Enabled = true;
    MenuItem4->Enabled = true;
    for (ui::SpeedButton* b : {B_ModificaAnexos, B_ExcluiAnexos}) b->Enabled = tem;
    for (ui::MenuItem* m : {MenuItem5, MenuItem7}) m->Enabled = tem;
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterInsert(db::Dataset& d) {
    d.FieldByName("ID_TITULO_PAGAR_ANEXOS").SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS"));
    d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosBeforePost(db::Dataset& d) {
    const auto vazio = [&](const char* campo) {
        return d.FieldByName(campo).IsNull() || rtl::Trim(d.FieldByName(campo).AsString()).empty();
    };
    if (vazio("NOME_ARQUIVO")) {
        ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (vazio("DESCRICAO")) {
        ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterPost(db::Dataset& d) {
    std::string& arquivo = F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado;
    // A description-only change keeps the stored content: the base's save applies it.
    if (arquivo.empty()) return;
    if (!ArquivoDentroLimite(arquivo, kLimiteAnexoMiB)) {
        ui::MessageDlg("Arquivo ultrapassa o tamanho de 25MB permitido!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (Q_TituloPagarAnexos->UpdatesPending()) {
        Q_TituloPagarAnexos->ApplyUpdates();
        Q_TituloPagarAnexos->CommitUpdates();
    }
    db::Query grava("Data_Base");
    grava.SQL.SetText(
        "UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :arquivo"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :id");
    // Streamed from the file in chunks: a 25 MiB attachment is never held whole.
    grava.ParamByName("arquivo").LoadFromFile(arquivo, db::FieldType::Blob);
    grava.ParamByName("id").Value = d.FieldByName("ID_TITULO_PAGAR_ANEXOS").Value();
    grava.ExecSQL();
    arquivo.clear();
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick(ui::Component*) {
    if (!B_AdicionaAnexos->Enabled()) return;
    db::Query& t = *MainTable;
    if (t.State() == db::dsInsert) Gravar();
    if (t.Editing())
        F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(Q_TituloPagarAnexos);
    if (!v_nota_entrada_fechado && t.State() == db::dsBrowse) t.Edit();
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick(ui::Component*) {
    if (!B_ModificaAnexos->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty()) return;
    db::Query& t = *MainTable;
    const auto emEdicao = [&] { return t.Editing(); };
    try {
        if (emEdicao()) Gravar();
        if (t.State() == db::dsBrowse) t.Edit();
        F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The command's own errors are not shown: the payable is kept and back in edit.
        if (emEdicao()) Gravar();
        if (t.State() == db::dsBrowse) t.Edit();
    }
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick(ui::Component*) {
    if (!B_ExcluiAnexos->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty()) return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(Q_TituloPagarAnexos);
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(ui::Component*) {
    if (!Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty()) return;
    const rtl::Variant id = Q_TituloPagarAnexos->FieldByName("ID_TITULO_PAGAR_ANEXOS").Value();
    const std::string pasta = PastaAnexos();
    auto tamanho = ConsultaAberta(
        "SELECT /*PRG #4043*/ ROUND(NVL(DBMS_LOB.GETLENGTH(ARQUIVO), 0) / 1024 / 1024) TAMANHO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :id",
        {{"id", id}});
    const int buffer = BufferAnexo(!tamanho->IsEmpty(),
                                   tamanho->IsEmpty() ? 0.0 : tamanho->FieldByName("TAMANHO").AsFloat());
    if (DB_Anexos) DB_Anexos->Close();
    DB_Anexos.reset();
    const std::string kib = std::to_string(buffer);
    // The further session's own set-up (the main connection's parameters,
    // the application role with the installation's password, the NLS
    // settings), with the buffer sized before it connects.
    DB_Anexos = std::make_unique<db::Database>("Data_Anexos", "ORACLE");
    DB_Anexos->LoginPrompt = false;
    CopiaParametrosSessao(*DB_Anexos);
    DB_Anexos->Params.SetValues("BLOB SIZE", kib);
    DB_Anexos->Params.SetValues("BLOBS TO CACHE", kib);
    DB_Anexos->AfterConnect = [](db::Database& d) { PreparaSessaoAplicacao(d); };
    DB_Anexos->Open();
    rtl::ScopeExit desconecta([this] { DB_Anexos->Close(); });
    db::Query le("Data_Anexos");
    le.SQL.SetText(
        "SELECT /*PRG #4043*/ NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :id");
    le.ParamByName("id").Value = id;
    le.Open();
    if (le.IsEmpty()) return;
    const std::string nome = NomeArquivoAnexo(le.FieldByName("NOME_ARQUIVO").IsNull()
                                                  ? std::string()
                                                  : le.FieldByName("NOME_ARQUIVO").AsString());
    // A type the desktop would run is refused outright; an unknown one is the user's call.
    if (RecusaAnexoExecutavel(nome)) return;
    if (!DocumentoConhecido(nome) &&
        ui::MessageDlg("O anexo \"" + nome + "\" não é de um tipo de documento conhecido. Deseja abri-lo mesmo assim?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    try {
        const std::string caminho = rtl::SafeJoin(pasta, nome);
        // Written straight from the fetched row: no further copy of the content.
        le.FieldByName("ARQUIVO").SaveToFile(caminho);
        le.Close();
        AbreArquivo(caminho);
    } catch (const std::exception&) {
        // A copy held open by another program, or no program for the type: nothing to report.
    }
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(ui::Component*) {
    if (!B_AnexosNotaEntrada->Enabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty()) return;
    auto* lista = new TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(nullptr);
    rtl::ScopeExit libera([lista] { lista->Free(); });
    if (lista->AbreAnexos(Q_NotaEntrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()))
        lista->ShowModal();
    else
        ui::MessageDlg("ATENÇÃO! A Nota Fiscal selecionada não possue anexos.", ui::MsgDlgType::mtWarning, ui::mbOK);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(ui::Component*) {
    if (!SpeedButton6->Enabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty()) return;
    const db::Field& nota = Q_NotaEntrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA");
    if (nota.IsNull() || nota.AsInteger() < 1) return;
    auto* lista = new TF_Titulo_Pagar_Vencimentos_Notas_Entrada(ui::Application);
    rtl::ScopeExit libera([lista] { lista->Free(); });
    lista->pb_Sequencial_Nota_Entrada = nota.AsInteger();
    lista->ShowModal();
}

}  // namespace korva
