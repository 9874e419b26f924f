// The invoice layout register, its record dialog with the report designer,
// and the custom paper of the e-document screens' printer set-up.
//
// Transactions: the designer runs inside one transaction, which it starts
// when none is open and commits when it closes; each save of the template
// is committed at once when that transaction is the designer's own. Inside
// a transaction the caller holds, a save is a savepoint of it and nothing
// is committed here: that transaction stays with its owner.
//
// Paper: a print job of this process names its paper itself (CUPS media),
// so neither operation changes a printer's settings for other users.
#include "printing/U_LayoutNotaFiscal.h"

#include <map>
#include <sstream>
#include <tuple>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/error.h"
#include "platform/report/printer.h"
#include "platform/report/template.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

// The form's global pointer is not assigned in this file; the destructor clears it when it still
// points to the instance being destroyed, so it does not dangle.
TF_LayoutNotaFiscal* F_LayoutNotaFiscal = nullptr;

namespace {

// The holder is a function-local static, built on first use, so a registration made while other
// units are still initialising finds it ready. Until something is registered it stays empty, which
// AtualizaQuerysReport tests before calling it.
CopiaConsultasNotaFiscal& CopiaRegistrada() {
    static CopiaConsultasNotaFiscal copia;
    return copia;
}

// The forms this process defined, by name, in millimetres.
std::map<std::string, std::pair<double, double>>& FormulariosDefinidos() {
    // Filled by SetCustomForm and read by SetFormToPrinter. It lives as long as the process and is
    // not stored, so a form defined in an earlier run is unknown here and is looked up as a media
    // name instead.
    static std::map<std::string, std::pair<double, double>> formularios;
    return formularios;
}

// A user form's name fits the 32 characters of a device mode's form-name field.
constexpr size_t kTamanhoNomeFormulario = 31;

// The joins are inner: a receipt whose company has no PARAMETRO_RETENCAO_IVA row, or whose
// supplier or index is missing, gives no row at all. TRUNC drops the time of day from
// DATA_CRIACAO. The amount in words and the list of titles are computed by server functions, so
// the session needs execute rights on them.
const char* const kComprovanteRetencao =
    "SELECT C.ID_RELACIONAMENTO_RETENCAO_IVA, C.NUMERO_COMPROVANTE_RETENCAO, C.DATA_PAGAMENTO_FATURA,\n"
    "       F.RAZAO_SOCIAL, F.CGC, TRUNC(C.DATA_CRIACAO) DATA_COMPROVANTE,\n"
    "       KORVA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(C.ID_RELACIONAMENTO_RETENCAO_IVA)"
    " NUMERO_TITULOS,\n"
    "       C.VALOR_TRANSACAO, C.IVA_INCLUIDO, C.VALOR_TOTAL_TRANSACAO, C.VALOR_RETENCAO5, C.VALOR_RETENCAO10,\n"
    "       C.VALOR_TOTAL_RETENCAO, KORVA.EXTENSO_ESPANHOL(C.VALOR_TOTAL_RETENCAO, C.CODIGO_INDICE)"
    " VALOR_TOTAL_EXTENSO,\n"
    "       P.ID_LAYOUT_COMPROVANTE_RETENCAO, P.RETENCAO_ALIQUOTA_5, P.RETENCAO_ALIQUOTA_10, I.CIFRA\n"
    "  FROM KORVA_FIS.COMPROVANTE_RETENCAO_IVA C\n"
    "  JOIN KORVA_FIS.PARAMETRO_RETENCAO_IVA P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = C.CODIGO_FORNECEDOR\n"
    "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE\n"
    " WHERE C.ID_RELACIONAMENTO_RETENCAO_IVA = :ID_RELACIONAMENTO_RETENCAO_IVA";

// Throws instead of returning null, so callers can use the reference without a test of their own.
db::Database& BaseLayout() {
    db::Database* base = db::Database::Find("Data_Base");
    if (!base) throw rtl::Exception("Banco de dados \"Data_Base\" não encontrado.");
    return *base;
}

// Matches parameters by position and stops at the shorter list: with 3 in the source and 2 in the
// destination, the third is ignored. The destination's SQL must therefore be set first, since that
// decides how many parameters it has. Names and types are copied but not values; MostraCampos and
// Visualiza supply those.
void CopiaParametros(const db::Query& origem, db::Query& destino) {
    for (int i = 0; i < origem.Params.Count() && i < destino.Params.Count(); ++i) {
        destino.Params[i].Name = origem.Params[i].Name;
        destino.Params[i].DataType = origem.Params[i].DataType;
    }
}

}  // namespace

// A later registration replaces the earlier one. It takes effect the next time a layout is opened,
// because AtualizaQuerysReport asks for the queries on each load.
void RegistraCopiaConsultasNotaFiscal(CopiaConsultasNotaFiscal copia) { CopiaRegistrada() = std::move(copia); }

// ---------------------------------------------------------------------------
// The list

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(ui::Component* owner) : TF_EntryGrid5(owner) {
    Name = "F_LayoutNotaFiscal";
    Caption = "Layout Nota Fiscal";
    Position = ui::FormPosition::poScreenCenter;
    MainTable->SQL.Add(
        "SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL ORDER BY ID_LAYOUT_NOTA_FISCAL");
    // The insert leaves out the LAYOUT column and the update below touches just the description.
    // The template text is written separately by GravaModelo, so saving a row from the grid cannot
    // overwrite it.
    UPD_MainTable.InsertSQL.SetText(
        "INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO)"
        " VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)");
    // The row is found by the key value it had when it was read (the OLD_ parameter), and the key
    // itself is not among the updated columns.
    UPD_MainTable.ModifySQL.SetText(
        "UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET DESCRICAO = :DESCRICAO"
        " WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    UPD_MainTable.DeleteSQL.SetText(
        "DELETE FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->Name = "DBGrid1";
    DBGrid1->Parent = this;
    DBGrid1->Align = ui::Align::alClient;
    DBGrid1->DataSource = DS_MainTable.get();
    DBGrid1->ReadOnly = true;
    DBGrid1->Options = ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                       ui::dgRowSelect | ui::dgAlwaysShowSelection;
    for (auto [campo, titulo, largura] :
         {std::tuple{"ID_LAYOUT_NOTA_FISCAL", "Código", 80}, std::tuple{"DESCRICAO", "Descrição", 320}}) {
        ui::Column& c = DBGrid1->AddColumn(campo, titulo, largura);
        c.ReadOnly = true;
        c.Title.Alignment = ui::Alignment::taCenter;
    }
    DBGrid1->PopupMenu = PopupMenu1;
    // Goes through the button's Click rather than straight to the dialog, so a double click runs
    // the same steps as the button, including the base class handler.
    DBGrid1->OnDblClick = [this](ui::Component*) { B_Altera->Click(); };
    B_Localiza->Visible = false;
    B_Print->Visible = false;
    MainTable->AfterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };
}

// The handler captures this and the grid refers to the table's data source, so both links are cut
// before the objects behind them go. The dialog may already have been freed by FormDestroy; the
// null test makes the second attempt do nothing.
TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal() {
    MainTable->AfterInsert = nullptr;
    if (F_LayoutNotaFiscalDetalhe) F_LayoutNotaFiscalDetalhe->Free();
    F_LayoutNotaFiscalDetalhe = nullptr;
    DBGrid1->DataSource = nullptr;
    if (F_LayoutNotaFiscal == this) F_LayoutNotaFiscal = nullptr;
}

// The dialog receives the list's own data source, so its fields edit the current row of the grid
// directly and there is no copy to synchronise. It is created after the base class has done its
// own set-up and is reused for new, changed and deleted rows.
void TF_LayoutNotaFiscal::FormCreate(ui::Component* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    F_LayoutNotaFiscalDetalhe = ui::Create<TF_LayoutNotaFiscalDetalhe>(this, DS_MainTable.get());
}

void TF_LayoutNotaFiscal::FormShow(ui::Component* Sender) {
    TF_EntryGrid5::FormShow(Sender);
    // Closing first forces the query to run again, so rows changed since the last time the form
    // was shown appear.
    MainTable->Close();
    MainTable->Open();
}

// The pointer is set to null after the Free because the destructor tests the same global.
void TF_LayoutNotaFiscal::FormDestroy(ui::Component* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    if (F_LayoutNotaFiscalDetalhe) F_LayoutNotaFiscalDetalhe->Free();
    F_LayoutNotaFiscalDetalhe = nullptr;
}

// The base handler runs first and the dialog then takes over the same table. B_AlteraClick and
// B_ExcluiClick keep this order too.
void TF_LayoutNotaFiscal::B_NovoClick(ui::Component* Sender) {
    TF_EntryGrid5::B_NovoClick(Sender);
    db::Query* q = MainTable.get();
    F_LayoutNotaFiscalDetalhe->NovoRegistro(q);
}

void TF_LayoutNotaFiscal::B_AlteraClick(ui::Component* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    db::Query* q = MainTable.get();
    F_LayoutNotaFiscalDetalhe->AlteraRegistro(q);
}

void TF_LayoutNotaFiscal::B_ExcluiClick(ui::Component* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    db::Query* q = MainTable.get();
    F_LayoutNotaFiscalDetalhe->ExcluiRegistro(q);
}

// The key comes from a database sequence as soon as the row is inserted, not when it is stored.
// The dialog can thus show it at once in a read-only field, and a cancelled insert leaves a gap in
// the numbering.
void TF_LayoutNotaFiscal::MainTableAfterInsert(db::Dataset& DataSet) {
    DataSet.FieldByName("ID_LAYOUT_NOTA_FISCAL").SetAsFloat(ProximoSequencial("KORVA_FIS.SQ_LAYOUT_NOTA_FISCAL"));
}

// Defines a paper for this process, with the size given in whole centimetres. Without printers it
// returns quietly, before the name is checked. A name of 31 characters passes and one of 32 raises
// an exception.
void TF_LayoutNotaFiscal::SetCustomForm(const std::string& FormName, int ax, int ay) {
    if (report::Printers().empty()) return;
    if (rtl::Length(FormName) > static_cast<int>(kTamanhoNomeFormulario))
        throw rtl::Exception("O nome do formulário \"" + FormName + "\" tem mais de " +
                             std::to_string(kTamanhoNomeFormulario) + " caracteres.");
    // Centimetres to millimetres: 18 gives 180 mm.
    const double largura = ax * 10.0, altura = ay * 10.0;
    report::SetCustomPaper(FormName, largura, altura);
    FormulariosDefinidos()[FormName] = {largura, altura};
}

// Unlike SetCustomForm, this raises an exception when there are no printers. A name defined
// earlier in this process is applied again with its stored millimetres; another name is handed
// over as a media name. The lookup is an exact match, so upper and lower case count.
void TF_LayoutNotaFiscal::SetFormToPrinter(const std::string& FormName) {
    if (report::Printers().empty()) throw rtl::Exception("OpenPrinter() failed.");
    auto it = FormulariosDefinidos().find(FormName);
    if (it != FormulariosDefinidos().end()) report::SetCustomPaper(FormName, it->second.first, it->second.second);
    else report::SetPaperMedia(FormName);
}

// ---------------------------------------------------------------------------
// The record dialog

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(ui::Component* owner, db::DataSource* DS_MainTable)
    : TF_DetailGrid5(owner) {
    Name = "F_LayoutNotaFiscalDetalhe";
    Caption = "Detalhes Layout Nota Fiscal";
    SetBounds(0, 0, 430, 200);
    Position = ui::FormPosition::poScreenCenter;
    using namespace desenho;
    pnlDados = Painel(this, this, "pnlDados", ui::Align::alClient, 0);
    edtCodigo = CampoRotulado(this, pnlDados, "edtCodigo", "Código", DS_MainTable, "ID_LAYOUT_NOTA_FISCAL", 8, 8, 70);
    edtCodigo->ReadOnly = true;
    edtCodigo->TabStop = false;
    // The code comes from the sequence in MainTableAfterInsert, so the field is read-only, left
    // out of the tab order and switched off.
    Liga(edtCodigo, false);
    edtDescricao = CampoRotulado(this, pnlDados, "edtDescricao", "Descrição", DS_MainTable, "DESCRICAO", 86, 8, 320);
    edtDescricao->CharCase = ui::CharCase::ecUpperCase;
    edtDescricao->MaxLength = 40;
    gbLayout = Cria<ui::GroupBox>(this, pnlDados, "gbLayout", 8, 56, 398, 60);
    gbLayout->Caption = "Layout";
    B_AbrirArquivo = Botao(this, gbLayout, "B_AbrirArquivo", "A&brir Arquivo", "Abre o gerador de relatórios", 12,
                           22, 120, 25);
    B_AbrirArquivo->OnClick = [this](ui::Component* s) { B_AbrirArquivoClick(s); };
    ActiveControl = edtDescricao;

    // The two invoice queries start without SQL. They receive it from the registered copy routine
    // in AtualizaQuerysReport; while none is registered they stay empty, and MostraCampos and
    // Visualiza skip them.
    Q_NotaFiscal = std::make_unique<db::Query>("Data_Base");
    Q_ItemNota = std::make_unique<db::Query>("Data_Base");
    Q_Imprime_Comprovante_Retencao = std::make_unique<db::Query>("Data_Base");
    Q_Imprime_Comprovante_Retencao->SQL.Add(kComprovanteRetencao);
    DS_NotaFiscal = std::make_unique<db::DataSource>(Q_NotaFiscal.get());
    DS_ItemNota = std::make_unique<db::DataSource>(Q_ItemNota.get());
    DS_Imprime_Comprovante_Retencao = std::make_unique<db::DataSource>(Q_Imprime_Comprovante_Retencao.get());
    ppQ_Reports = std::make_unique<db::Query>("Data_Base");
    ppQ_Reports->SQL.Add(
        "SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :DESCRICAO");
}

// The report goes first because its elements may still refer to the data sources that Pipeline
// handed out. The sources go next, while the queries they read from still exist.
TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe() {
    CurrentReport.reset();
    DestroiFonteDados();
}

// Opens the designer on the current row. The row is stored first if it is being edited, then the
// template is loaded, the designer built and a transaction started if none is open. The window is
// modal, so the code after ShowModal runs once the user has closed it.
void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick(ui::Component*) {
    // The name first: a row without one is not stored on the way.
    const std::string nome = rtl::Trim(Texto(MainTable->FieldByName("DESCRICAO")));
    if (nome.empty()) {
        ui::MessageDlg("É necessário preencher o campo Descrição! Por favor, verifique!", ui::MsgDlgType::mtError,
                       ui::mbOK);
        if (edtDescricao->CanFocus()) edtDescricao->SetFocus();
        return;
    }
    // The template is read back by description and later saved with an UPDATE by id, so the row
    // has to be in the table before the designer opens.
    if (MainTable->Editing()) Grava();
    NomeLayout = nome;
    IdLayout = Numero(MainTable->FieldByName("ID_LAYOUT_NOTA_FISCAL"));
    LoadReport();
    DesignReport();
    db::Database& base = BaseLayout();
    // Must be read before StartTransaction, because afterwards the designer's transaction could
    // not be told from one the caller holds. GravaModelo uses the flag to decide whether it may
    // commit.
    transacaoPropria_ = !base.InTransaction();
    if (transacaoPropria_) base.StartTransaction();
    // Runs on a normal close and also when ShowModal throws, so the transaction does not stay open
    // and the designer window is freed in both cases.
    rtl::ScopeExit fim([this, &base] {
        // Only the designer's own transaction is ended here.
        if (transacaoPropria_ && base.InTransaction()) base.Commit();
        transacaoPropria_ = false;
        if (RB_Designer) RB_Designer->Free();
        RB_Designer = nullptr;
    });
    RB_Designer->ShowModal();
}

// The title is left empty on purpose: Aplica fills in the layout's name just when the template has
// not set a title of its own.
void TF_LayoutNotaFiscalDetalhe::NewReport() {
    CurrentReport.reset();
    CurrentReport = std::make_unique<TppReport>();
    CurrentReport->Title.clear();
}

void TF_LayoutNotaFiscalDetalhe::DestroiFonteDados() {
    RBpp_NotaFiscal.reset();
    RBpp_ItemNota.reset();
    RBpp_Imprime_Comprovante_Retencao.reset();
}

// Closes the two invoice queries, refreshes their SQL and parameters from the registered routine
// and builds the three sources the templates read from. The sources refer to the queries, so
// Visualiza can later reopen a query with other values without building them again.
void TF_LayoutNotaFiscalDetalhe::AtualizaQuerysReport() {
    Q_NotaFiscal->Close();
    Q_ItemNota->Close();
    if (CopiaRegistrada()) {
        // The manager screen's own queries, copied with their parameters.
        db::Query notaFiscal("Data_Base"), itemNota("Data_Base");
        CopiaRegistrada()(this, notaFiscal, itemNota);
        Q_NotaFiscal->SQL.SetText(notaFiscal.SQL.Joined());
        Q_ItemNota->SQL.SetText(itemNota.SQL.Joined());
        CopiaParametros(notaFiscal, *Q_NotaFiscal);
        CopiaParametros(itemNota, *Q_ItemNota);
    }
    RBpp_NotaFiscal = std::make_unique<report::DatasetSource>(*Q_NotaFiscal);
    RBpp_ItemNota = std::make_unique<report::DatasetSource>(*Q_ItemNota);
    RBpp_Imprime_Comprovante_Retencao = std::make_unique<report::DatasetSource>(*Q_Imprime_Comprovante_Retencao);
}

// Finds a source by the name a template uses, with or without the RBpp_ prefix and regardless of
// case: "itemnota" and "RBpp_ItemNota" give the same one. An unknown name gives null. The pointer
// is not owned by the caller and is valid until DestroiFonteDados runs.
report::RowSource* TF_LayoutNotaFiscalDetalhe::Pipeline(const std::string& nome) {
    const std::pair<const char*, report::DatasetSource*> pipelines[] = {
        {"NotaFiscal", RBpp_NotaFiscal.get()},
        {"ItemNota", RBpp_ItemNota.get()},
        {"Imprime_Comprovante_Retencao", RBpp_Imprime_Comprovante_Retencao.get()}};
    for (const auto& [n, p] : pipelines)
        if (rtl::SameText(nome, n) || rtl::SameText(nome, std::string("RBpp_") + n)) return p;
    return nullptr;
}

// The old report is replaced before the sources are destroyed, so no report is left pointing at a
// source that is gone. The stored template is just fetched here; DesignReport reads it from the
// open ppQ_Reports and parses it.
void TF_LayoutNotaFiscalDetalhe::LoadReport() {
    NewReport();
    DestroiFonteDados();
    AtualizaQuerysReport();
    ppQ_Reports->Close();
    ppQ_Reports->ParamByName("DESCRICAO").SetAsString(NomeLayout);
    ppQ_Reports->Open();
    CurrentReport->Title = NomeLayout;
}

void TF_LayoutNotaFiscalDetalhe::DesignReport() {
    RB_Designer = new TF_DesignerRelatorio(this, *this);
    const db::Field& layout = ppQ_Reports->FieldByName("LAYOUT");
    RB_Designer->mmModelo->Lines.SetText(ppQ_Reports->Eof() || layout.IsNull() ? std::string() : layout.AsString());
    // The saved text is read back from the memo instead of taken from the database, because
    // TextoModelo ends each line with a line feed. A stored "A" reads back as "A\n"; compared with
    // the raw value it would count as modified as soon as the window opened.
    RB_Designer->TextoSalvo = RB_Designer->TextoModelo();
    // The result is ignored on purpose of the flow: a template that fails to load shows its
    // message, and the designer still opens with the text so it can be corrected.
    if (!RB_Designer->TextoSalvo.empty()) RB_Designer->Aplica();
    RB_Designer->MostraEstrutura();
    RB_Designer->MostraCampos();
}

// Answers whether the designer may close. Without changes it may at once; "No" drops the changes,
// and "Cancel" or closing the question keeps the window open.
bool TF_LayoutNotaFiscalDetalhe::DesignerClose() {
    if (!RB_Designer || !RB_Designer->Modificado()) return true;
    if (CurrentReport && CurrentReport->Title.empty()) CurrentReport->Title = NomeLayout;
    switch (ui::MessageDlg("Deseja salvar as alterações?", ui::MsgDlgType::mtConfirmation,
                           ui::mbYes | ui::mbNo | ui::mbCancel)) {
        case ui::mrYes:
            RB_Designer->Salva();
            // Salva returns without saving when the template does not load. The text then still
            // differs from the saved one, so the window stays open and the user's work is kept.
            return !RB_Designer->Modificado();
        case ui::mrNo: return true;
        default: return false;
    }
}

// Writes the template to the row whose id was noted when the designer was opened. In the
// designer's own transaction it commits and starts a new one at once, so later saves find the same
// situation and the closing step in B_AbrirArquivoClick has a transaction to end. Otherwise
// EmTransacao handles it.
void TF_LayoutNotaFiscalDetalhe::GravaModelo(const std::string& texto) {
    db::Database& base = BaseLayout();
    const Binds binds = {{"LAYOUT", rtl::Variant(texto)}, {"ID", rtl::Variant(IdLayout)}};
    const char* const sql = "UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :LAYOUT WHERE ID_LAYOUT_NOTA_FISCAL = :ID";
    if (transacaoPropria_ && base.InTransaction()) {
        ExecutaComando(sql, binds);
        base.Commit();
        base.StartTransaction();
        return;
    }
    EmTransacao(base, [&] { ExecutaComando(sql, binds); });
}

// ---------------------------------------------------------------------------
// The designer

TF_DesignerRelatorio::TF_DesignerRelatorio(ui::Component* owner, TF_LayoutNotaFiscalDetalhe& detalhe)
    : ui::Form(owner), detalhe_(detalhe) {
    Name = "RB_Designer";
    Caption = "Gerador de Relatórios";
    SetBounds(0, 0, 1000, 680);
    Position = ui::FormPosition::poScreenCenter;
    WindowState = ui::WindowState::wsMaximized;
    using namespace desenho;
    pnlBotoes = Painel(this, this, "pnlBotoes", ui::Align::alTop, 34);
    btnAplicar = Botao(this, pnlBotoes, "btnAplicar", "&Aplicar", "Aplica o texto do modelo ao relatório", 4, 5, 90, 24);
    btnVisualizar = Botao(this, pnlBotoes, "btnVisualizar", "&Visualizar", "Visualiza o relatório com os dados", 98, 5,
                          90, 24);
    btnSalvar = Botao(this, pnlBotoes, "btnSalvar", "&Salvar", "Grava o modelo no layout", 192, 5, 90, 24);
    btnFechar = Botao(this, pnlBotoes, "btnFechar", "&Fechar", "Fecha o gerador", 286, 5, 90, 24);
    lblNotaFiscal = Rotulo(this, pnlBotoes, "lblNotaFiscal", "Nota fiscal (id):", 400, 10);
    edtNotaFiscal = Cria<ui::Edit>(this, pnlBotoes, "edtNotaFiscal", 510, 6, 90, 21);
    lblSituacao = Rotulo(this, pnlBotoes, "lblSituacao", "", 620, 10, 360);

    lvEstrutura = Cria<ui::ListView>(this, this, "lvEstrutura");
    Alinhado(lvEstrutura, ui::Align::alLeft, 380);
    lvEstrutura->ViewStyle = ui::ViewStyle::vsReport;
    lvEstrutura->RowSelect = true;
    lvEstrutura->ReadOnly = true;
    lvEstrutura->AddColumn("Banda / Elemento", 160);
    lvEstrutura->AddColumn("Tipo", 70);
    lvEstrutura->AddColumn("Propriedades", 400);
    lvCampos = Cria<ui::ListView>(this, this, "lvCampos");
    Alinhado(lvCampos, ui::Align::alRight, 300);
    lvCampos->ViewStyle = ui::ViewStyle::vsReport;
    lvCampos->RowSelect = true;
    lvCampos->ReadOnly = true;
    lvCampos->AddColumn("Pipeline", 150);
    lvCampos->AddColumn("Campo", 140);
    mmModelo = Cria<ui::Memo>(this, this, "mmModelo");
    mmModelo->Align = ui::Align::alClient;
    mmModelo->ScrollBars = 3;
    mmModelo->Font.Name = "Monospace";
    mmModelo->WordWrap = false;

    btnAplicar->OnClick = [this](ui::Component*) { Aplica(); };
    btnVisualizar->OnClick = [this](ui::Component*) { Visualiza(); };
    btnSalvar->OnClick = [this](ui::Component*) { Salva(); };
    btnFechar->OnClick = [this](ui::Component*) { Close(); };
    // Covers the close button and the window's own close command alike, since both pass through
    // this query.
    OnCloseQuery = [this](ui::Component*, bool& podeFechar) { podeFechar = detalhe_.DesignerClose(); };
}

// The template's own line ends, so that what is saved reads as it was typed.
std::string TF_DesignerRelatorio::TextoModelo() const {
    std::string texto;
    for (const std::string& l : mmModelo->Lines.Items()) texto += l + "\n";
    return texto;
}

// Compares the text itself, so typing something and then undoing it does not count as a change.
bool TF_DesignerRelatorio::Modificado() const { return TextoModelo() != TextoSalvo; }

// Turns the memo's text into the current report and returns false if it does not load. Blank text
// is accepted and gives an empty report with the layout's name, so Salva can also store an emptied
// template.
bool TF_DesignerRelatorio::Aplica() {
    const std::string texto = TextoModelo();
    if (rtl::Trim(texto).empty()) {
        detalhe_.NewReport();
        detalhe_.CurrentReport->Title = detalhe_.NomeLayout;
        MostraEstrutura();
        return true;
    }
    // A trial load into a scratch report comes first. If the text has an error, the current report
    // and the structure list stay as they were; the real report is replaced and loaded after the
    // trial has succeeded.
    TppReport novo;
    try {
        report::LoadTemplate(novo, texto, [this](const std::string& nome) { return detalhe_.Pipeline(nome); });
    } catch (const report::EReportError& e) {
        ui::MessageDlg(e.what(), ui::MsgDlgType::mtWarning, ui::mbOK);
        return false;
    }
    detalhe_.NewReport();
    report::LoadTemplate(*detalhe_.CurrentReport, texto,
                         [this](const std::string& nome) { return detalhe_.Pipeline(nome); });
    if (detalhe_.CurrentReport->Title.empty()) detalhe_.CurrentReport->Title = detalhe_.NomeLayout;
    MostraEstrutura();
    return true;
}

// Lists the bands and elements of the loaded report, and beside them the template line that names
// each one. The lines come from the memo's present text, while the bands come from the last report
// applied, so Aplica calls this right after loading.
void TF_DesignerRelatorio::MostraEstrutura() {
    lvEstrutura->ClearItems();
    if (!detalhe_.CurrentReport) return;
    // Each element's properties as the template writes them.
    std::map<std::string, std::string> linhas;
    std::istringstream in(TextoModelo());
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        const size_t p = l.find("name=\"");
        if (p == std::string::npos) continue;
        // The 6 is the length of name=" including the quote. For the line x name="T1" y, p is 2,
        // the value starts at 8 and the closing quote is at 10, so 2 characters are taken: T1. If
        // a name occurs on several lines, the last one is shown.
        const size_t f = l.find('"', p + 6);
        if (f != std::string::npos) linhas[l.substr(p + 6, f - p - 6)] = l;
    }
    // Indexed by the numeric value of the band's Kind, so the order here must follow that
    // enumeration; a kind added there needs its text at the same place.
    static const char* const tipos[] = {"Título",   "Cabeçalho", "Títulos colunas", "Cab. grupo", "Detalhe",
                                        "Subdetalhe", "Rod. grupo", "Sumário",        "Rodapé"};
    for (const auto& banda : detalhe_.CurrentReport->Bands()) {
        lvEstrutura->AddItem(banda->Name, {tipos[static_cast<int>(banda->Kind)], linhas[banda->Name]});
        for (const auto& e : banda->Elements()) {
            std::string tipo = "Elemento";
            // The first test that matches decides, so a class derived from another one in this
            // chain has to be tested before its base.
            if (dynamic_cast<report::DBText*>(e.get())) tipo = "Campo";
            else if (dynamic_cast<report::Label*>(e.get())) tipo = "Rótulo";
            else if (dynamic_cast<report::Memo*>(e.get())) tipo = "Memo";
            else if (dynamic_cast<report::SysData*>(e.get())) tipo = "Sistema";
            else if (dynamic_cast<report::Shape*>(e.get())) tipo = "Forma";
            lvEstrutura->AddItem("    " + e->Name, {tipo, linhas[e->Name]});
        }
    }
}

// Opens the queries just to learn their column names. A query that fails puts its message in the
// list in place of its fields and the others are still shown; a silent abort is passed on instead
// of being listed as an error.
void TF_DesignerRelatorio::MostraCampos() {
    lvCampos->ClearItems();
    const std::pair<const char*, db::Query*> consultas[] = {
        {"RBpp_NotaFiscal", detalhe_.Q_NotaFiscal.get()},
        {"RBpp_ItemNota", detalhe_.Q_ItemNota.get()},
        {"RBpp_Imprime_Comprovante_Retencao", detalhe_.Q_Imprime_Comprovante_Retencao.get()}};
    for (const auto& [nome, q] : consultas) {
        try {
            if (q->SQL.Joined().empty()) continue;
            // The fields without a record: the parameters read as null.
            if (!q->Active()) {
                // Parameters without a value get an explicit null so the query can be opened;
                // values already set by a preview are kept.
                for (int i = 0; i < q->Params.Count(); ++i)
                    if (q->Params[i].Value.IsEmpty()) q->Params[i].Value = rtl::Null();
                q->Open();
            }
            for (int i = 0; i < q->FieldCount(); ++i) lvCampos->AddItem(nome, {q->Fields(i).FieldName()});
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            lvCampos->AddItem(nome, {std::string("(") + e.what() + ")"});
        }
    }
}

// Previews the text as it stands in the memo, saved or not, and stops if it does not load. An
// empty id binds null; text that is not a number, such as "abc", becomes 0.
void TF_DesignerRelatorio::Visualiza() {
    if (!Aplica()) return;
    const rtl::Variant id = rtl::Trim(edtNotaFiscal->Text()).empty()
                                ? rtl::Null()
                                : rtl::Variant(rtl::StrToFloatDef(edtNotaFiscal->Text(), 0));
    for (db::Query* q : {detalhe_.Q_NotaFiscal.get(), detalhe_.Q_ItemNota.get()}) {
        if (q->SQL.Joined().empty()) continue;
        q->Close();
        // Every parameter of the two invoice queries receives the same id, whatever its name,
        // because their SQL comes from the registered routine and the names are not known here.
        for (int i = 0; i < q->Params.Count(); ++i) q->Params[i].Value = id;
        q->Open();
    }
    detalhe_.Q_Imprime_Comprovante_Retencao->Close();
    detalhe_.Q_Imprime_Comprovante_Retencao->ParamByName("ID_RELACIONAMENTO_RETENCAO_IVA").Value = id;
    detalhe_.Q_Imprime_Comprovante_Retencao->Open();
    auto* preview = new TF_Preview(this);
    rtl::ScopeExit libera([preview] { delete preview; });
    preview->Execute(detalhe_.CurrentReport.get());
    // The document is kept in an object of its own, because the preview window is deleted when
    // this method ends.
    detalhe_.UltimaVisualizacao = std::make_unique<report::Document>(preview->GetDocument());
}

// The saved text is updated after GravaModelo has returned. If the write throws, the designer
// still counts as modified and closing it asks again.
void TF_DesignerRelatorio::Salva() {
    if (!Aplica()) return;
    const std::string texto = TextoModelo();
    detalhe_.GravaModelo(texto);
    TextoSalvo = texto;
    lblSituacao->Caption = "Modelo gravado em " + detalhe_.NomeLayout;
}

}  // namespace korva
