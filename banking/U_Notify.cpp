// The notification composer: the queue objects, the checks and routines of
// the notifications, and the screen that composes them for a list of
// entities.
#include "banking/U_Notify.h"

#include <sys/stat.h>

#include <exception>
#include <initializer_list>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// Set by AbreNotificacoes for the time the screen is open, and cleared when the form is destroyed.
TF_Notify* F_Notify = nullptr;

namespace {

// The address kinds and their names; an address without a kind counts as
// "PE", a kind not listed is a file-transfer address.
struct TipoEmail {
    const char* tipo;
    const char* descricao;
};
// DecodeTiposEmail builds SQL from this table and DescricaoTipoEmail searches it, so a kind added
// here gets the same name in the address search and in the program.
const TipoEmail kTiposEmail[] = {
    {"FI", "Financeiro"}, {"FA", "Faturamento"}, {"CO", "Comercial"},
    {"EX", "Exportação"}, {"PE", "Pessoal"},     {"CP", "Compras"},
};
// The fallback of both lookups. It is the default argument of the DECODE expression and the result
// of DescricaoTipoEmail when no row matches.
const char* const kOutroTipoEmail = "Transferencia de Arquivos";

// The kind each notification process works with; other processes load no
// address into the grid, exclude nothing from the address search and learn
// addresses as personal ones.
struct TipoProcesso {
    int processo;
    const char* tipo;
};
// Adding a process here changes three things at once: the addresses loaded into the grid, the kind
// hidden from the address search and the kind under which typed addresses are stored.
const TipoProcesso kTiposProcesso[] = {{1, "FI"}, {2, "CP"}};
// Put into the search's "TIPO_MAIL <> ..." condition when the process has no kind. It equals none
// of the kinds in kTiposEmail, so it filters none of them out.
const char* const kTipoSemExclusao = "TODOS";
const char* const kTipoAprendido = "PE";

// The characters the mail sender refuses in an address.
const char* const kCaracteresInvalidos = "àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³";

// Every address of an entity: its e-mail rows, by kind (none counts as
// "PE"), and the entity's own address as a personal one.
const char* const kEnderecosEntidade =
    "(SELECT EE.ID_ENTIDADE, EE.EMAIL, NVL(EE.TIPO_MAIL, 'PE') TIPO_MAIL, EE.ID_ENTIDADE_EMAIL ORDEM"
    "   FROM KORVA_VEN.ENTIDADE_EMAIL EE"
    "  UNION ALL"
    " SELECT EN.ID_ENTIDADE, EN.E_MAIL, 'PE', 0 FROM KORVA_VEN.ENTIDADE EN WHERE EN.E_MAIL IS NOT NULL)";

// The kind names as one SQL expression over the column.
std::string DecodeTiposEmail(const std::string& coluna) {
    // For A.TIPO_MAIL the result begins DECODE(A.TIPO_MAIL, 'FI', 'Financeiro', 'FA',
    // 'Faturamento' and ends with the fallback name as the default. The column text is inserted as
    // it is, so it must be a valid SQL expression.
    std::string s = "DECODE(" + coluna;
    for (const TipoEmail& t : kTiposEmail) s += std::string(", '") + t.tipo + "', '" + t.descricao + "'";
    return s + ", '" + kOutroTipoEmail + "')";
}

// A transaction of a session, rolled back unless it was committed.
class TransacaoSessao {
public:
    // The session is held by reference and must outlive this object. The transaction starts here,
    // so the object has to be created before the first statement that belongs to it.
    explicit TransacaoSessao(db::Database& sessao) : sessao_(sessao) { sessao_.StartTransaction(); }
    ~TransacaoSessao() {
        // Rolls back when the scope is left without a completed Commit, which covers an exception
        // between two inserts.
        if (!fim_ && sessao_.InTransaction()) {
            // A destructor must not let an exception out: during the handling of another one, that
            // would end the program.
            try {
                sessao_.Rollback();
            } catch (...) {
                // Leaving because of another error: that one is reported.
            }
        }
    }
    void Commit() {
        sessao_.Commit();
        // Set after the commit has succeeded. If Commit throws, the flag stays false and the
        // destructor still tries to roll back.
        fim_ = true;
    }

private:
    db::Database& sessao_;
    bool fim_ = false;
};

// A failed attachment insert, reported apart from the notification's own.
class EAnexoNotificacao : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A statement on the composer's own session.
void ComandoSessao(db::Query& q, db::Database& sessao, std::initializer_list<const char*> linhas) {
    // Ties the query to the given session, so that its statement takes part in a transaction
    // opened there. The lines are appended to the SQL, so the query passed in should be a new one.
    q.SetDatabase(&sessao);
    for (const char* linha : linhas) q.SQL.Add(linha);
}


// The pieces of a text between separators, the rest after the last one
// included (so a trailing ";" gives an empty last piece).
std::vector<std::string> Pedacos(const std::string& texto, char separador = ';') {
    std::vector<std::string> pedacos;
    std::string::size_type inicio = 0;
    for (;;) {
        const auto fim = texto.find(separador, inicio);
        if (fim == std::string::npos) break;
        pedacos.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    // "a;b" gives "a" and "b", and "a;b;" gives "a", "b" and "". An empty text gives one empty
    // piece, so the result has at least one element and callers must deal with empty ones.
    pedacos.push_back(texto.substr(inicio));
    return pedacos;
}

std::string SemQuebras(std::string s) {
    // Removes the breaks without putting a space in their place. Addresses typed on several lines
    // of a grid cell therefore need a ";" between them to stay apart.
    std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; });
    return s;
}

ui::SpeedButton* Botao(ui::Form* f, ui::Control* pai, const char* nome, const char* texto, const char* hint,
                       int x, int y, int largura) {
    auto* b = desenho::Cria<ui::SpeedButton>(f, pai, nome);
    b->Caption = texto;
    b->Hint = hint;
    b->ShowHint = *hint != '\0';
    b->SetBounds(x, y, largura, 24);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- objects

void TEntidade::adicionarTag(std::unique_ptr<TTag> tag) {
    // The name is copied before the pointer is moved. Written as two arguments of one call, the
    // move could take effect first and tag->variavel would read through a null pointer.
    const std::string variavel = tag->variavel;
    ListaTags.Add(variavel, std::move(tag));
}

void TEntidade::adicionarTag(const std::string& variavel, const std::string& valor) {
    adicionarTag(std::make_unique<TTag>(variavel, valor));
}

// Makes new tags, so the copy shares nothing with the original. notificar writes the attachment
// names into a tag of the notification's entity, and thanks to this copy the caller's list is not
// changed.
std::unique_ptr<TEntidade> TEntidade::Copia() const {
    auto copia = std::make_unique<TEntidade>();
    copia->idEntidade = idEntidade;
    for (int i = 0; i < ListaTags.Count(); ++i) copia->adicionarTag(std::make_unique<TTag>(*ListaTags.Objeto(i)));
    return copia;
}

// ---------------------------------------------------------------- routines

bool ValidarEmail(const std::string& email) {
    // Decoding makes the length count characters and lets the search for refused characters
    // compare whole characters. On the UTF-8 bytes, parts of different accented letters could
    // match each other.
    const std::u32string e = rtl::Utf8Decode(email);
    if (e.size() < 8) return false;
    const auto arroba = e.find(U'@');
    // Requires exactly one "@": none at all or a second one after the first is refused.
    if (arroba == std::u32string::npos || e.find(U'@', arroba + 1) != std::u32string::npos) return false;
    if (e.find(U'.') == std::u32string::npos) return false;
    auto ponta = [](char32_t c) { return c == U'.' || c == U'@'; };
    // Must come before the next test. Once "@" is known to be neither first nor last, arroba - 1
    // and arroba + 1 are valid positions.
    if (ponta(e.front()) || ponta(e.back())) return false;
    if (e[arroba + 1] == U'.' || e[arroba - 1] == U'.') return false;
    // Static, so the list is decoded on the first call and then reused.
    static const std::u32string invalidos = rtl::Utf8Decode(kCaracteresInvalidos);
    return e.find_first_of(invalidos) == std::u32string::npos;
}

int64_t TamanhoArquivoBytes(const std::string& caminho) {
    struct stat st {};
    // -1 covers an empty path, a path that cannot be examined and anything that is not a regular
    // file, such as a folder. An existing empty file gives 0, so the two cases stay distinct.
    if (caminho.empty() || ::stat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string FormatarTamanhoArquivo(int64_t bytes) {
    // The whole 64-bit count: a file of 2 GiB or more shows its real size.
    struct Faixa {
        int64_t limite;
        const char* mascara;
    };
    // Ordered from the largest limit down because the first match wins; the other way round a
    // large file would be shown in Kb. The comparison is strict, so exactly 1024 bytes is still
    // shown in bytes, while 1536 is divided by 1024 and shown as one and a half Kb.
    static const Faixa kFaixas[] = {{1073741824, "#.## Gb"}, {1048576, "#.## Mb"}, {1024, "#.## Kb"}};
    for (const Faixa& f : kFaixas)
        if (bytes > f.limite) return rtl::FormatFloat(f.mascara, static_cast<double>(bytes) / f.limite);
    return rtl::FormatFloat("#.## bytes", static_cast<double>(bytes));
}

std::string SubstituiVariavelMensagem(const ListaObjetos<TTag>& tags, const std::string& texto) {
    std::string resultado = texto;
    // The tags are applied one after the other to the same text. A value that contains the name of
    // a later tag is therefore expanded as well, which makes the order of the list significant.
    for (int i = 0; i < tags.Count(); ++i) {
        const TTag& t = *tags.Objeto(i);
        // A tag without a name has nothing to be searched for and is skipped.
        if (t.variavel.empty()) continue;
        // Letter case is ignored, so "<Nome>" and "<NOME>" in a message are filled by the same
        // tag.
        resultado = rtl::StringReplace(resultado, t.variavel, t.valor, rtl::rfReplaceAll | rtl::rfIgnoreCase);
    }
    return resultado;
}

std::string TipoEmailProcesso(double idProcesso) {
    // The id is a double but is compared for exact equality, which works for whole numbers of this
    // size. An empty result means the process has no kind of its own, and the callers each choose
    // their own fallback.
    for (const TipoProcesso& p : kTiposProcesso)
        if (idProcesso == p.processo) return p.tipo;
    return std::string();
}

std::string DescricaoTipoEmail(const std::string& tipo) {
    // Treats an empty kind as the SQL in kEnderecosEntidade does with NVL, so both sides give an
    // address without a kind the same name.
    const std::string t = tipo.empty() ? std::string(kTipoAprendido) : tipo;
    for (const TipoEmail& e : kTiposEmail)
        if (t == e.tipo) return e.descricao;
    return kOutroTipoEmail;
}

// ---------------------------------------------------------------- the form

TF_Notify::TF_Notify(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_Notify";
    Caption = "Notificação";
    SetBounds(0, 0, 790, 580);
    Position = ui::FormPosition::poScreenCenter;

    btnEnviar = CriaBotaoBarra(this, ToolBar1, "btnEnviar", "&Enviar", "Enviar Notificação");
    btnEnviar->Layout = ui::ButtonLayout::blGlyphTop;
    Panel_Separator_1->Tag = 0;
    btnEnviar->Tag = 1;
    B_Sair->Tag = 2;
    OrdenaBotoesBarra(ToolBar1);

    pnlDados = desenho::Cria<ui::Panel>(this, this, "pnlDados");
    pnlDados->Caption = "";
    pnlDados->BevelOuter = ui::BevelCut::bvNone;
    pnlDados->Align = ui::Align::alClient;

    lblRemetente = desenho::Rotulo(this, pnlDados, "lblRemetente", "Remetente", 8, 8);
    cmbRemetente = desenho::Cria<ui::ComboBox>(this, pnlDados, "cmbRemetente");
    cmbRemetente->Style = ui::ComboBoxStyle::csDropDownList;
    cmbRemetente->SetBounds(8, 24, 380, 21);
    lblAssunto = desenho::Rotulo(this, pnlDados, "lblAssunto", "Assunto", 8, 52);
    edtAssunto = desenho::Cria<ui::Edit>(this, pnlDados, "edtAssunto");
    edtAssunto->SetBounds(8, 68, 352, 21);
    btnLocalizarAssunto = Botao(this, pnlDados, "btnLocalizarAssunto", "...", "Selecionar o Assunto", 364, 67, 24);
    lblMensagem = desenho::Rotulo(this, pnlDados, "lblMensagem", "Mensagem", 8, 96);
    meMensagens = desenho::Cria<ui::Memo>(this, pnlDados, "meMensagens");
    meMensagens->ScrollBars = 2;
    meMensagens->WordWrap = true;
    meMensagens->SetBounds(8, 112, 380, 248);

    pnlAnexo = desenho::Cria<ui::Panel>(this, pnlDados, "pnlAnexo");
    pnlAnexo->Caption = "";
    pnlAnexo->BevelOuter = ui::BevelCut::bvNone;
    pnlAnexo->SetBounds(8, 364, 380, 126);
    lblAnexo = desenho::Rotulo(this, pnlAnexo, "lblAnexo", "Anexo", 0, 4);
    btnAnexarArquivo = Botao(this, pnlAnexo, "btnAnexarArquivo", "Anexar Arquivo", "", 150, 0, 110);
    btnRemoverAnexo = Botao(this, pnlAnexo, "btnRemoverAnexo", "Remover Anexo", "", 266, 0, 110);
    lvAnexos = desenho::Cria<ui::ListView>(this, pnlAnexo, "lvAnexos");
    lvAnexos->ViewStyle = ui::ViewStyle::vsReport;
    lvAnexos->RowSelect = true;
    lvAnexos->ReadOnly = true;
    lvAnexos->AddColumn("Arquivo", 280);
    lvAnexos->AddColumn("Tamanho", 90);
    lvAnexos->SetBounds(0, 28, 380, 98);

    gbDestinatarios = desenho::Cria<ui::GroupBox>(this, pnlDados, "gbDestinatarios");
    gbDestinatarios->Caption = "Destinatários";
    gbDestinatarios->SetBounds(396, 4, 380, 486);

    qryDestinatario = CriaConsulta(this, "qryDestinatario");
    // The query ends in WHERE 1 = 2, so it returns no rows and serves to define the columns.
    // alimentarGridDestinatario then appends the recipients.
    qryDestinatario->SQL.Add("SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE CODIGO_CLIENTE, E.NOME RAZAO_SOCIAL,");
    // Room for every address of a recipient joined by ";".
    qryDestinatario->SQL.Add(
        "       CAST(E.E_MAIL AS VARCHAR2(4000)) EMAIL, 0 SELECIONADO\n"
        "  FROM KORVA_VEN.ENTIDADE E\n"
        " WHERE 1 = 2");
    // The rows live in the cache and are never applied.
    qryDestinatario->CachedUpdates = true;
    dsDestinatario = std::make_unique<db::DataSource>(qryDestinatario);

    grdDestinatario = desenho::Cria<ui::Grid>(this, gbDestinatarios, "grdDestinatario");
    grdDestinatario->SetBounds(8, 18, 364, 430);
    grdDestinatarioView = desenho::Cria<ui::GridTableView>(this, nullptr, "grdDestinatarioView");
    grdDestinatarioView->DataSource = dsDestinatario.get();
    grdDestinatarioView->Editing = true;
    grdDestinatarioView->Inserting = false;
    grdDestinatarioView->Deleting = false;
    grdDestinatario->ActiveView = grdDestinatarioView;
    grdDestinatarioSELECIONADO = grdDestinatarioView->CreateColumn("grdDestinatarioSELECIONADO", "SELECIONADO", " ");
    grdDestinatarioSELECIONADO->Width = 24;
    grdDestinatarioSELECIONADO->Properties.Kind = ui::EditKind::CheckBox;
    // The text forms of the 1 and 0 kept in SELECIONADO. MarcaDestinatarios, the search for a
    // selected row and alimentarListaNotificacoes depend on the same two values.
    grdDestinatarioSELECIONADO->Properties.ValueChecked = "1";
    grdDestinatarioSELECIONADO->Properties.ValueUnchecked = "0";
    grdDestinatarioCODIGO_CLIENTE =
        grdDestinatarioView->CreateColumn("grdDestinatarioCODIGO_CLIENTE", "CODIGO_CLIENTE", "Código");
    grdDestinatarioCODIGO_CLIENTE->Width = 50;
    // Code and name are for display. The check box and the e-mail column stay editable, and what
    // is typed in the latter is what gets validated and sent.
    grdDestinatarioCODIGO_CLIENTE->Editing = false;
    grdDestinatarioRAZAO_SOCIAL =
        grdDestinatarioView->CreateColumn("grdDestinatarioRAZAO_SOCIAL", "RAZAO_SOCIAL", "Razão Social");
    grdDestinatarioRAZAO_SOCIAL->Width = 140;
    grdDestinatarioRAZAO_SOCIAL->Editing = false;
    grdDestinatarioEMAIL = grdDestinatarioView->CreateColumn("grdDestinatarioEMAIL", "EMAIL", "e-mail");
    grdDestinatarioEMAIL->Width = 150;
    grdDestinatarioEMAIL->Properties.Kind = ui::EditKind::Memo;

    btnEmailDestinatario =
        Botao(this, gbDestinatarios, "btnEmailDestinatario", "E-mail", "Adicionar um e-mail da entidade", 8, 454, 64);
    b_SelecionarTodos = Botao(this, gbDestinatarios, "b_SelecionarTodos", "Selecionar Todos", "", 76, 454, 98);
    b_DesmarcarTodos = Botao(this, gbDestinatarios, "b_DesmarcarTodos", "Desmarcar Todos", "", 178, 454, 96);
    b_InverterSelecao = Botao(this, gbDestinatarios, "b_InverterSelecao", "Inverter Seleção", "", 278, 454, 94);

    qryRemetente = CriaConsulta(this, "qryRemetente");
    // The second column puts the process's default sender before the user's own addresses, and the
    // third orders those. gerenciarNotificacoes selects the first item, so this order decides the
    // sender offered. The union takes its column names from the first SELECT, which is why the
    // addresses are read as REMETENTE_DEFAULT.
    qryRemetente->SQL.Add(
        "SELECT P.REMETENTE_DEFAULT, 1 ORDEM, 0 ORDEM_EMAIL\n"
        "  FROM KORVA.PROCESSO_NOTIFICACAO P\n"
        " WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO\n"
        " UNION ALL\n"
        "SELECT A.EMAIL, 2, A.ORDEM\n"
        "  FROM KORVA_RH.FUNCIONARIO F");
    qryRemetente->SQL.Add(" INNER JOIN " + std::string(kEnderecosEntidade) + " A ON A.ID_ENTIDADE = F.ID_ENTIDADE");
    qryRemetente->SQL.Add(
        " WHERE TRIM(F.USERNAME) = :USUARIO\n"
        " ORDER BY 2, 3");

    qryEmailsEntidade = CriaConsulta(this, "qryEmailsEntidade");
    qryEmailsEntidade->SQL.Add(
        "SELECT E.CODIGO_ENTIDADE, E.NOME, A.EMAIL, A.TIPO_MAIL\n"
        "  FROM KORVA_VEN.ENTIDADE E");
    // The left join returns one row with a null address for an entity that has none. Such an
    // entity still appears in the grid, where an address can be typed; an inner join would drop
    // it.
    qryEmailsEntidade->SQL.Add("  LEFT JOIN " + std::string(kEnderecosEntidade) + " A ON A.ID_ENTIDADE = E.ID_ENTIDADE");
    qryEmailsEntidade->SQL.Add(
        " WHERE E.ID_ENTIDADE = :ID_ENTIDADE\n"
        " ORDER BY A.ORDEM");

    OnShow = ui::Bind(this, &TF_Notify::FormShow);
    btnEnviar->OnClick = ui::Bind(this, &TF_Notify::btnEnviarClick);
    btnLocalizarAssunto->OnClick = ui::Bind(this, &TF_Notify::btnLocalizarAssuntoClick);
    btnEmailDestinatario->OnClick = ui::Bind(this, &TF_Notify::btnEmailDestinatarioClick);
    b_SelecionarTodos->OnClick = ui::Bind(this, &TF_Notify::b_SelecionarTodosClick);
    b_DesmarcarTodos->OnClick = ui::Bind(this, &TF_Notify::b_DesmarcarTodosClick);
    b_InverterSelecao->OnClick = ui::Bind(this, &TF_Notify::b_InverterSelecaoClick);
    btnAnexarArquivo->OnClick = ui::Bind(this, &TF_Notify::btnAnexarArquivoClick);
    btnRemoverAnexo->OnClick = ui::Bind(this, &TF_Notify::btnRemoverAnexoClick);
    lvAnexos->OnDblClick = ui::Bind(this, &TF_Notify::lvAnexosDblClick);

    // The address search needs the shared search dialog.
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(this);
}

TF_Notify::~TF_Notify() {
    listaNotificacoes.reset();
    listaAnexos.Clear();
    // The session is opened on first use, so it may not exist here.
    if (sessao_) sessao_->Close();
    if (F_Notify == this) F_Notify = nullptr;
}

db::Database& TF_Notify::Sessao() {
    // Opened at the first write and then kept for the life of the form. The notification
    // transactions run on this additional session, so committing or rolling back one does not
    // touch work pending on another session.
    if (!sessao_) sessao_ = AbreSessaoAdicional("Data_Notificacao");
    return *sessao_;
}

void TF_Notify::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // adicionarAnexo changes just listaAnexos, so files added before the form is shown reach the
    // view here. Clearing first keeps a second showing from listing them twice.
    lvAnexos->ClearItems();
    for (int i = 0; i < listaAnexos.Count(); ++i) ListaAnexo(*listaAnexos.Objeto(i));
}

// ---------------------------------------------------------------- writing

bool TF_Notify::notificar(ListaNotificacoes& lista) {
    bool resultado = true;
    for (int i = 0; i < lista.Count(); ++i) {
        TNotificacoes& n = *lista.Objeto(i);
        // Taken from the sequence before the insert because the attachment rows need the same
        // number. A sequence is not rolled back, so a failed notification leaves a gap in the
        // numbering.
        const double idNotificacao = ProximoSequencial("KORVA.SQ_NOTIFICACAO");

        std::vector<TAnexo*> anexos;
        std::string nomes;
        const double entidade = Numero(n.Entidade->idEntidade);
        for (int a = 0; a < n.ListaAnexos.Count(); ++a) {
            TAnexo* anexo = n.ListaAnexos.Objeto(a);
            // An attachment with entity 0 goes to every recipient, any other just to its own. For
            // entity 15, files marked 0 and 15 are taken and one marked 20 is skipped.
            if (anexo->idEntidade != 0 && anexo->idEntidade != entidade) continue;
            anexos.push_back(anexo);
            // Builds the text shown for the list, for example "a.pdf; b.pdf", from the files that
            // passed the filter.
            nomes += (nomes.empty() ? "" : "; ") + anexo->nomeArquivo;
        }
        const int lista_anexo = n.Entidade->ListaTags.IndexOf("<LISTA_ANEXO>");
        // The value has to be set before the two substitutions below, which put it into the
        // message and the subject. An entity without this tag simply does without the list.
        if (lista_anexo >= 0) n.Entidade->ListaTags.Objeto(lista_anexo)->valor = nomes;
        n.mensagem = SubstituiVariavelMensagem(n.Entidade->ListaTags, Texto(n.mensagem));
        n.assunto = SubstituiVariavelMensagem(n.Entidade->ListaTags, Texto(n.assunto));

        // Each notification is written in its own transaction and its errors are handled inside
        // the loop. One failure is shown and makes the result false, but the remaining
        // notifications are still attempted.
        try {
            GravaNotificacao(n, idNotificacao, anexos);
        } catch (const rtl::EAbort&) {
            // An abort is passed on without a message and ends the loop. This handler and the
            // attachment one stand before the std::exception handler, as the first that matches is
            // used.
            throw;
        } catch (const EAnexoNotificacao& e) {
            ui::MessageDlg("Erro ao gerar Anexo Notificação. Erro: " + e.Message, ui::MsgDlgType::mtError, ui::mbOK);
            resultado = false;
        } catch (const std::exception& e) {
            ui::MessageDlg(std::string("Erro ao gerar Notificação. Erro: ") + e.what(), ui::MsgDlgType::mtError,
                           ui::mbOK);
            resultado = false;
        }
    }
    return resultado;
}

void TF_Notify::GravaNotificacao(TNotificacoes& n, double idNotificacao, const std::vector<TAnexo*>& anexos) {
    db::Database& sessao = Sessao();
    const std::string usuario = rtl::Trim(UsuarioBanco());
    // Covers the notification and its attachments, so they are stored together or not at all. The
    // exits by exception below rely on its destructor for the rollback.
    TransacaoSessao transacao(sessao);

    db::Query q;
    ComandoSessao(q, sessao,
                  {"INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO,",
                   "       TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)",
                   "VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, SYSDATE, :USUARIO_CRIACAO,",
                   "       'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA)"});
    q.ParamByName("ID_NOTIFICACAO").SetAsFloat(idNotificacao);
    q.ParamByName("ID_PROCESSO_NOTIFICACAO").SetValue(n.idProcesso);
    q.ParamByName("USUARIO_CRIACAO").SetAsString(usuario);
    q.ParamByName("REMETENTE").SetAsString(Texto(n.remetente));
    q.ParamByName("DESTINATARIO").SetAsString(Texto(n.destinatario));
    q.ParamByName("ASSUNTO").SetAsString(Texto(n.assunto));
    q.ParamByName("MENSAGEM").SetAsMemo(Texto(n.mensagem));
    q.ParamByName("TABELA").SetAsString(Texto(n.tabela));
    q.ParamByName("CHAVE").SetAsString(Texto(n.chave));
    q.ParamByName("CODIGO_EMPRESA").SetValue(n.codigoEmpresa);
    q.ExecSQL();

    db::Query qa;
    // One statement serves for the whole loop; the parameters are set again for each file before
    // it runs.
    ComandoSessao(qa, sessao,
                  {"INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)",
                   "VALUES (KORVA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"});
    for (const TAnexo* anexo : anexos) {
        // A file that cannot be read fails the notification itself.
        const std::string conteudo = rtl::ReadFileBytes(anexo->caminhoArquivo);
        qa.ParamByName("ID_NOTIFICACAO").SetAsFloat(idNotificacao);
        qa.ParamByName("ANEXO").SetAsBlob(rtl::Bytes(conteudo.begin(), conteudo.end()));
        qa.ParamByName("NOME_ARQUIVO").SetAsString(anexo->nomeArquivo);
        // The try encloses just the insert, so a database error is reported as an attachment
        // error, while a failure to read the file reaches notificar as an ordinary exception.
        try {
            qa.ExecSQL();
        } catch (const std::exception& e) {
            throw EAnexoNotificacao(e.what());
        }
    }
    // Runs after the last attachment. Committing earlier could leave a notification stored with
    // part of its files.
    transacao.Commit();
}

bool TF_Notify::validarListaDeEmail(const ListaNotificacoes& lista) {
    // Stops at the first entity with a problem, so one message is shown at a time. btnEnviarClick
    // writes nothing when the result is false.
    for (int i = 0; i < lista.Count(); ++i) {
        const TNotificacoes& n = *lista.Objeto(i);
        const std::string destinatario = rtl::Trim(Texto(n.destinatario));
        const char* falha = nullptr;
        if (rtl::Trim(Texto(n.mensagem)).empty()) falha = "É Necessário Informar uma Mensagem para a Entidade: ";
        else if (rtl::Trim(Texto(n.remetente)).empty()) falha = "É Necessário Informar o Remetente para a Entidade: ";
        else if (rtl::Trim(Texto(n.assunto)).empty()) falha = "É Necessário Informar o Assunto para a Entidade: ";
        else if (destinatario.empty()) falha = "É Necessário informar o Email para a Entidade: ";
        else
            for (const std::string& endereco : Pedacos(destinatario))
                if (!ValidarEmail(endereco)) {
                    falha = "Email Inválido para a Entidade: ";
                    break;
                }
        if (falha) {
            ui::MessageDlg(falha + Texto(n.chave) + " - " + Texto(n.nome) + "!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return false;
        }
    }
    return true;
}

void TF_Notify::GravarEmailsEntidade(const ListaNotificacoes& lista) {
    // Addresses are stored under the same kind that alimentarGridDestinatario loads for the
    // process, so one typed today is offered the next time. A process without a kind stores them
    // as personal.
    std::string tipo = TipoEmailProcesso(idProcesso);
    if (tipo.empty()) tipo = kTipoAprendido;
    for (int i = 0; i < lista.Count(); ++i) {
        const TNotificacoes& n = *lista.Objeto(i);
        for (const std::string& pedaco : Pedacos(SemQuebras(rtl::Trim(Texto(n.destinatario)) + ";"))) {
            const std::string endereco = rtl::Trim(pedaco);
            // Skips the empty piece that the added ";" leaves at the end.
            if (endereco.empty()) continue;
            try {
                db::Query q;
                ComandoSessao(q, Sessao(),
                              {"INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)",
                               "SELECT KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, LOWER(:EMAIL)",
                               "  FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL EE",
                               "                    WHERE EE.ID_ENTIDADE = :ID_ENTIDADE",
                               "                      AND NVL(EE.TIPO_MAIL, 'PE') = :TIPO_MAIL",
                               "                      AND LOWER(EE.EMAIL) = LOWER(:EMAIL))"});
                q.ParamByName("ID_ENTIDADE").SetAsFloat(Numero(n.chave));
                q.ParamByName("TIPO_MAIL").SetAsString(tipo);
                q.ParamByName("EMAIL").SetAsString(endereco);
                q.ExecSQL();
            } catch (const rtl::EAbort&) {
                // An abort stops the whole operation, unlike the other errors, which affect a
                // single address.
                throw;
            } catch (const std::exception&) {
                // An address not learned is only missed next time.
            }
        }
    }
}

// ---------------------------------------------------------------- the screen

void TF_Notify::gerenciarNotificacoes(const std::string& tabela, const korva::ListaEntidades* entidades,
                                      bool exibirAnexos, double codigoEmpresa_, double idProcesso_) {
    // Set before anything else because the sender query and the filling of the grid below both
    // depend on the process.
    idProcesso = idProcesso_;
    vTabela = tabela;
    codigoEmpresa = codigoEmpresa_;
    pnlAnexo->Visible = exibirAnexos;
    // Without the attachment panel the memo takes over its space. The memo starts at 112 and the
    // panel ends at 364 + 126 = 490, hence 490 - 112 = 378.
    meMensagens->Height = exibirAnexos ? 248 : 378;

    // Reopening discards the rows of an earlier call, as the query itself returns none.
    qryDestinatario->Close();
    qryDestinatario->Open();
    qryDestinatario->FieldByName("SELECIONADO").OnChange = [this](db::Field&) {
        // The check box is saved as soon as it changes.
        ui::Application->Post([this] {
            // This runs later, from the queue, after the change of the field has finished. By then
            // the row may already have been posted, so the state is checked at this point and not
            // when the call is queued.
            if (qryDestinatario->Editing())
                qryDestinatario->Post();
        });
    };

    qryRemetente->Close();
    qryRemetente->ParamByName("ID_PROCESSO").SetAsFloat(idProcesso);
    qryRemetente->ParamByName("USUARIO").SetAsString(rtl::Trim(UsuarioBanco()));
    qryRemetente->Open();
    cmbRemetente->Items.BeginUpdate();
    cmbRemetente->Items.Clear();
    for (qryRemetente->First(); !qryRemetente->Eof(); qryRemetente->Next()) {
        const std::string remetente = qryRemetente->FieldByName("REMETENTE_DEFAULT").AsString();
        // The default sender of a process may be empty; skipping it keeps a blank item from
        // becoming the preselected one.
        if (!remetente.empty()) cmbRemetente->Items.Add(remetente);
    }
    cmbRemetente->Items.EndUpdate();
    // Selects the first sender, or none when the list is empty. In that case validarListaDeEmail
    // later asks for a sender.
    cmbRemetente->ItemIndex = cmbRemetente->Items.Count() > 0 ? 0 : -1;
    qryRemetente->Close();

    if (entidades) alimentarGridDestinatario(*entidades);
    // Just the pointer is kept. The caller's list must stay alive until the form is closed,
    // because alimentarListaNotificacoes reads the tags from it when the user sends.
    ListaEntidades = entidades;
}

void TF_Notify::alimentarGridDestinatario(const korva::ListaEntidades& entidades) {
    const std::string tipo = TipoEmailProcesso(idProcesso);
    // Keeps the grid from redrawing for each appended row. The local struct turns the controls on
    // again even when a query throws.
    qryDestinatario->DisableControls();
    struct Reativa {
        db::Query* q;
        ~Reativa() { q->EnableControls(); }
    } reativa{qryDestinatario};
    for (int i = 0; i < entidades.Count(); ++i) {
        qryEmailsEntidade->Close();
        qryEmailsEntidade->ParamByName("ID_ENTIDADE").SetValue(entidades.Objeto(i)->idEntidade);
        qryEmailsEntidade->Open();
        // No row at all means that the entity does not exist; one without addresses still gives a
        // row through the left join.
        if (qryEmailsEntidade->Eof()) continue;
        qryDestinatario->Append();
        qryDestinatario->FieldByName("SELECIONADO").SetAsInteger(1);
        qryDestinatario->FieldByName("CODIGO_CLIENTE").SetValue(qryEmailsEntidade->FieldByName("CODIGO_ENTIDADE").Value());
        qryDestinatario->FieldByName("RAZAO_SOCIAL").SetAsString(qryEmailsEntidade->FieldByName("NOME").AsString());
        qryDestinatario->FieldByName("ID_ENTIDADE").SetValue(entidades.Objeto(i)->idEntidade);
        std::string emails;
        // Continues from the row that supplied the code and name, so the first address is not
        // lost.
        for (; !qryEmailsEntidade->Eof(); qryEmailsEntidade->Next()) {
            const std::string email = qryEmailsEntidade->FieldByName("EMAIL").AsString();
            if (tipo.empty() || email.empty() || qryEmailsEntidade->FieldByName("TIPO_MAIL").AsString() != tipo)
                continue;
            emails += (emails.empty() ? "" : ";") + email;
        }
        qryDestinatario->FieldByName("EMAIL").SetAsString(emails);
        qryDestinatario->Post();
    }
    qryEmailsEntidade->Close();
    qryDestinatario->First();
}

void TF_Notify::MarcaDestinatarios(int (*novo)(int atual)) {
    // Completes a pending edit, so the loop does not start with a half-changed row.
    qryDestinatario->CheckBrowseMode();
    if (!qryDestinatario->Active()) return;
    const db::Bookmark marca = qryDestinatario->GetBookmark();
    qryDestinatario->DisableControls();
    struct Reativa {
        db::Query* q;
        db::Bookmark marca;
        ~Reativa() {
            // The cursor returns to the user's row before the controls are enabled, so the grid
            // does not show the pass over the rows. Being in a destructor, this also happens after
            // an error.
            if (q->BookmarkValid(marca)) q->GotoBookmark(marca);
            q->EnableControls();
        }
    } reativa{qryDestinatario, marca};
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        db::Field& f = qryDestinatario->FieldByName("SELECIONADO");
        const int atual = static_cast<int>(f.IsNull() ? 0 : f.AsInteger());
        const int valor = novo(atual);
        // Rows that already have the wanted value are not edited. This also avoids the change
        // event and the deferred post it queues.
        if (valor == atual) continue;
        qryDestinatario->Edit();
        f.SetAsInteger(valor);
        qryDestinatario->Post();
    }
}

void TF_Notify::b_SelecionarTodosClick(ui::Component*) {
    MarcaDestinatarios([](int atual) { return atual == 0 ? 1 : atual; });
}

void TF_Notify::b_DesmarcarTodosClick(ui::Component*) {
    MarcaDestinatarios([](int atual) { return atual == 1 ? 0 : atual; });
}

void TF_Notify::b_InverterSelecaoClick(ui::Component*) {
    MarcaDestinatarios([](int atual) { return atual != 0 ? 0 : 1; });
}

void TF_Notify::btnEmailDestinatarioClick(ui::Component*) {
    qryDestinatario->CheckBrowseMode();
    if (!qryDestinatario->Active() || qryDestinatario->IsEmpty()) return;
    qryDestinatario->Edit();
    std::string excluido = TipoEmailProcesso(idProcesso);
    // The search hides the kind that alimentarGridDestinatario has already put in the row, and
    // offers the others. Without such a kind nothing is hidden.
    if (excluido.empty()) excluido = kTipoSemExclusao;
    // Both values come from this screen: the entity code is a number of the
    // row, the kind one of the table above.
    const std::string codigo = rtl::FormatFloat("0", qryDestinatario->FieldByName("CODIGO_CLIENTE").AsFloat());
    const std::string sql = "SELECT A.EMAIL \"Email\", " + DecodeTiposEmail("A.TIPO_MAIL") +
                            " \"Tipo de Email\" FROM KORVA_VEN.ENTIDADE E INNER JOIN " + kEnderecosEntidade +
                            " A ON A.ID_ENTIDADE = E.ID_ENTIDADE WHERE E.CODIGO_ENTIDADE = " + codigo +
                            " AND A.TIPO_MAIL <> '" + excluido + "'";
    const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    // Closing the search without a choice gives an empty value and leaves the addresses as they
    // were.
    if (!escolhido.IsNullOrEmpty()) {
        db::Field& email = qryDestinatario->FieldByName("EMAIL");
        const std::string atual = email.AsString();
        // The chosen address is added after the existing ones with the ";" that the validation and
        // the storing of addresses split on.
        email.SetAsString(atual.empty() ? escolhido.AsString() : atual + ";" + escolhido.AsString());
    }
    // Ends the edit begun above, whether or not an address was added.
    qryDestinatario->CheckBrowseMode();
}

void TF_Notify::btnLocalizarAssuntoClick(ui::Component*) {
    const std::string sql =
        "SELECT T.ID_AUTO_TEXTO \"Código\", T.ASSUNTO \"Assunto\", T.MENSAGEM \"Mensagem\" FROM KORVA.AUTO_TEXTO T"
        " WHERE T.ID_PROCESSO_NOTIFICACAO = " +
        rtl::FormatFloat("0", idProcesso);
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    // The search returns just the code, so the subject and the full message are read again by that
    // code.
    auto q = ConsultaAberta(
        "SELECT ASSUNTO, MENSAGEM FROM KORVA.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO",
        {{"ID_AUTO_TEXTO", codigo}});
    if (q->Eof()) return;
    edtAssunto->Text = q->FieldByName("ASSUNTO").AsString();
    const std::string mensagem = q->FieldByName("MENSAGEM").AsString();
    ui::Strings& linhas = meMensagens->Lines;
    linhas.BeginUpdate();
    // Splitting at "\n" and then removing "\r" gives the same lines for texts stored with either
    // kind of line ending.
    for (const std::string& linha : Pedacos(mensagem, '\n')) linhas.Add(SemQuebras(linha));
    linhas.EndUpdate();
}

void TF_Notify::alimentarListaNotificacoes() {
    // Replaces the list of an earlier attempt, so notifications are not carried over into this
    // one.
    listaNotificacoes = std::make_unique<ListaNotificacoes>();
    qryDestinatario->DisableControls();
    struct Reativa {
        db::Query* q;
        ~Reativa() { q->EnableControls(); }
    } reativa{qryDestinatario};
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        if (qryDestinatario->FieldByName("SELECIONADO").AsInteger() != 1) continue;
        // The entity's id as text has three uses: the key in the list, the chave stored with the
        // notification, and the key for finding its tags in ListaEntidades.
        const std::string idEntidade = qryDestinatario->FieldByName("ID_ENTIDADE").AsString();
        auto n = std::make_unique<TNotificacoes>();
        n->assunto = edtAssunto->Text();
        n->mensagem = meMensagens->Text();
        n->remetente = cmbRemetente->Text();
        n->destinatario = qryDestinatario->FieldByName("EMAIL").AsString();
        n->tabela = vTabela;
        n->chave = idEntidade;
        n->nome = qryDestinatario->FieldByName("RAZAO_SOCIAL").AsString();
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        // Each notification receives its own copies of the complete attachment list. The choice by
        // entity is made later, in notificar.
        for (int i = 0; i < listaAnexos.Count(); ++i)
            n->ListaAnexos.Add(listaAnexos.Nome(i), std::make_unique<TAnexo>(*listaAnexos.Objeto(i)));
        // A copy is taken so that the attachment names written into the tags of one notification
        // do not reach the caller's entities.
        if (ListaEntidades) n->Entidade = ListaEntidades->Get(idEntidade).Copia();
        // The list owns the notification; this member is a plain pointer to the last one added and
        // is valid just as long as the list is.
        notificacoes = listaNotificacoes->Add(idEntidade, std::move(n));
    }
}

void TF_Notify::btnEnviarClick(ui::Component*) {
    if (ui::MessageDlg("Deseja Enviar as Notificações?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Posts what the user is still typing in the grid, so the search for a selected row and the
    // copied addresses use the current values.
    qryDestinatario->CheckBrowseMode();
    if (!qryDestinatario->Active() || !qryDestinatario->Locate("SELECIONADO", rtl::Variant(1))) {
        ui::MessageDlg("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    auto descarta = [this] {
        // The pointer is cleared before the list that owns its object is released, so it does not
        // dangle.
        notificacoes = nullptr;
        listaNotificacoes.reset();
    };
    try {
        alimentarListaNotificacoes();
        if (validarListaDeEmail(*listaNotificacoes)) {
            // The addresses are stored before the notifications and apart from their transactions,
            // so they stay recorded even if writing a notification fails afterwards.
            GravarEmailsEntidade(*listaNotificacoes);
            if (notificar(*listaNotificacoes))
                ui::MessageDlg("Notificações Geradas com Sucesso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            else
                // The failures were each shown; nothing of a failed one was kept.
                ui::MessageDlg("Não foi possível gerar todas as Notificações. As que falharam não foram gravadas.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
        }
        descarta();
        // Inside the try, so an exception from the steps above leaves the screen open with what
        // was typed.
        Close();
    } catch (const rtl::EAbort&) {
        descarta();
        throw;
    } catch (const std::exception& e) {
        descarta();
        ui::MessageDlg(std::string("Erro: ") + e.what(), ui::MsgDlgType::mtWarning, ui::mbOK);
    }
}

// ---------------------------------------------------------------- attachments

std::string TF_Notify::getTamanhoArquivoFormatado(const std::string& caminho) const {
    return FormatarTamanhoArquivo(TamanhoArquivoBytes(caminho));
}

bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade) {
    // The file name without its folder is the key. Two different files with the same name count as
    // the same attachment, and the one added first stays.
    if (listaAnexos.IndexOf(anexo.nomeArquivo) >= 0) {
        ui::MessageDlg("ATENÇÃO: O Arquivo \" " + anexo.nomeArquivo + "\" já foi anexado. Por favor verifique.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return false;
    }
    auto copia = std::make_unique<TAnexo>(anexo);
    // Set on the copy, so the argument decides the recipient and a value already in the caller's
    // object is ignored. 0 means all recipients.
    copia->idEntidade = idEntidade;
    listaAnexos.Add(anexo.nomeArquivo, std::move(copia));
    return true;
}

void TF_Notify::removerAnexo(const std::string& nomeArquivo) {
    const int i = listaAnexos.IndexOf(nomeArquivo);
    // An unknown name is ignored.
    if (i >= 0) listaAnexos.Delete(i);
}

void TF_Notify::ListaAnexo(const TAnexo& anexo) { lvAnexos->AddItem(anexo.nomeArquivo, {anexo.tamanhoArquivo}); }

void TF_Notify::btnAnexarArquivoClick(ui::Component*) {
    ui::OpenDialog dialogo(nullptr);
    dialogo.Filter = "*.*";
    if (!dialogo.Execute()) return;
    const std::string caminho = dialogo.FileName();
    if (!rtl::FileExists(caminho)) return;
    TAnexo anexo;
    anexo.nomeArquivo = rtl::ExtractFileName(caminho);
    anexo.caminhoArquivo = caminho;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
    // The view gets a line just when the list accepted the file, which keeps the two in step. 0
    // makes the file go to all recipients.
    if (adicionarAnexo(anexo, 0)) ListaAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick(ui::Component*) {
    const int i = lvAnexos->ItemIndex();
    if (i < 0) return;
    // Copied before the line is deleted, because the name is still needed to find the attachment
    // in listaAnexos.
    const std::string nome = lvAnexos->Item(i).Caption;
    lvAnexos->DeleteItem(i);
    removerAnexo(nome);
}

void TF_Notify::lvAnexosDblClick(ui::Component*) {
    const int i = lvAnexos->ItemIndex();
    if (i < 0) return;
    // The attachment is found by name and not by line number, so the view and the list need not
    // have the same order.
    const int anexo = listaAnexos.IndexOf(lvAnexos->Item(i).Caption);
    if (anexo >= 0) AbreArquivo(listaAnexos.Objeto(anexo)->caminhoArquivo);
}

void AbreNotificacoes(const std::string& tabela, const ListaEntidades* entidades, bool exibirAnexos,
                      double codigoEmpresa, double idProcesso) {
    F_Notify = ui::Create<TF_Notify>(ui::Application);
    struct Libera {
        ~Libera() {
            // The form's destructor already clears the global when it is freed. The test keeps a
            // pointer cleared earlier from being used, and the destructor of this struct runs on a
            // normal return and on an exception alike.
            if (F_Notify) F_Notify->Free();
            F_Notify = nullptr;
        }
    } libera;
    // The screen is filled before it is shown. As ShowModal returns when the form closes, the
    // entity list has to live just as long as this call.
    F_Notify->gerenciarNotificacoes(tabela, entidades, exibirAnexos, codigoEmpresa, idProcesso);
    F_Notify->ShowModal();
}

}  // namespace korva
