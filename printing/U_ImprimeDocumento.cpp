// The document-model screen: the model's parameter box built at run time,
// the model's queries, the report route and the word-processor route.
//
// A model's stored SQL comes from a register that more people write than
// run it, so it runs only as one SELECT; what the user types reaches it
// only as bound parameters. A model is visible to the users of the groups
// of its folder, by exact user name.
#include "printing/U_ImprimeDocumento.h"
#include "printing/U_ModeloDocumento.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/report/template.h"
#include "platform/report/wordmerge.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

TF_ImprimeDocumento* F_ImprimeDocumento = nullptr;

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kAviso = ".:: Aviso ::.";
const char* const kLinhaAcesso =
    "Verifique se existe layout do modelo cadastrado ou se o mesmo não está sendo visualizado!";

// The models the user may see: those of the folders of the user's groups.
const char* const kModelosDoUsuario =
    "KORVA.MODELO_DOCUMENTO MODELO"
    " JOIN KORVA.GRUPO_DOCUMENTO_PASTA PASTA ON PASTA.ID_GRUPO_DOCUMENTO_PASTA = MODELO.ID_GRUPO_DOCUMENTO_PASTA"
    " JOIN KORVA.GRUPO_DOCUMENTO_USUARIO GRUPO ON GRUPO.ID_GRUPO_DOCUMENTO = PASTA.ID_GRUPO_DOCUMENTO";
const char* const kDoUsuario = "GRUPO.USUARIO = TRIM(USER)";

// The smallest screen the library's windows are laid out for.
constexpr int kAlturaTela = 768;

enum class TipoParametro { Caracter, Numerico, Data, Lista, Outro };

TipoParametro TipoDe(const std::string& tipo) {
    // Both sides through the same case rule, accented letters included.
    const std::string t = rtl::UpperCase(rtl::Trim(tipo));
    static const std::pair<const char*, TipoParametro> tipos[] = {{"Caracter", TipoParametro::Caracter},
                                                                 {"Numérico", TipoParametro::Numerico},
                                                                 {"Data", TipoParametro::Data},
                                                                 {"Lista de valores", TipoParametro::Lista}};
    for (const auto& [nome, valor] : tipos)
        if (t == rtl::UpperCase(nome)) return valor;
    return TipoParametro::Outro;
}

std::unique_ptr<db::Query> Abre(const std::string& sql, const Binds& binds = {}) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.Add(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

void RecusaComando(const std::string& nome) {
    ui::MessageDlgCaption(kAdvertencia,
                          "O comando SQL \"" + nome +
                              "\" do modelo não é uma consulta (SELECT) e não será executado.\r\n"
                              "Verifique o cadastro de modelos!",
                          ui::MsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
}

std::string BytesTexto(const rtl::Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

namespace modelo {

// Whether a stored statement is one query and nothing else: comments and
// quoted texts aside, it starts with SELECT or WITH, holds no second
// statement and locks no rows.
bool ApenasConsulta(const std::string& sql) {
    std::string limpo;
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql.compare(i, 2, "--") == 0) {
            i = sql.find('\n', i);
            if (i == std::string::npos) break;
            limpo += ' ';
        } else if (sql.compare(i, 2, "/*") == 0) {
            size_t f = sql.find("*/", i + 2);
            if (f == std::string::npos) return false;
            i = f + 1;
            limpo += ' ';
        } else if (sql[i] == '\'' || sql[i] == '"') {
            size_t f = sql.find(sql[i], i + 1);
            if (f == std::string::npos) return false;
            i = f;
            limpo += " ''";
        } else {
            limpo += sql[i];
        }
    }
    std::string t = rtl::UpperCase(rtl::Trim(limpo));
    while (!t.empty() && (t.back() == ';' || std::isspace(static_cast<unsigned char>(t.back())))) t.pop_back();
    if (t.find(';') != std::string::npos) return false;
    std::istringstream palavras(t);
    std::string primeira, p, anterior;
    palavras >> primeira;
    if (primeira != "SELECT" && primeira != "WITH" && primeira.rfind("SELECT", 0) != 0 && primeira != "(") return false;
    std::istringstream todas(t);
    while (todas >> p) {
        if (anterior == "FOR" && p == "UPDATE") return false;
        anterior = p;
    }
    return true;
}

// A field's text in a merged document: null empty, dates as dd/mm/yyyy with
// the time only when it is not midnight, numbers with the decimal comma and
// no thousands separator.
std::string TextoCampo(const db::Field& f) {
    if (f.IsNull()) return {};
    switch (f.DataType()) {
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            const rtl::TDateTime d = f.AsDateTime();
            std::string s = rtl::FormatDateTime("dd/mm/yyyy", d);
            if (rtl::TimeOf(d) != 0) s += " " + rtl::FormatDateTime("hh:nn:ss", d);
            return s;
        }
        case db::FieldType::Float:
        case db::FieldType::Currency: return rtl::FloatToStr(f.AsFloat());
        case db::FieldType::Integer: return std::to_string(f.AsInteger());
        default: return f.AsString();
    }
}

// The program and arguments of a configured converter, {arquivo} and
// {pasta} standing for the document and its folder; split at blanks, so no
// shell ever reads a document's name.
std::vector<std::string> ArgumentosConversor(const std::string& comando, const std::string& arquivo) {
    std::vector<std::string> args;
    std::istringstream in(comando);
    std::string p;
    while (in >> p) {
        if (p == "{arquivo}") p = arquivo;
        else if (p == "{pasta}") p = rtl::ExcludeTrailingPathDelimiter(rtl::ExtractFilePath(arquivo));
        args.push_back(p);
    }
    return args;
}

std::string& ProgramaEscritorio() {
    static std::string programa = "soffice";
    return programa;
}

std::string EscritorioInstalado() {
    const std::string programa = ProgramaEscritorio();
    if (programa.empty()) return {};
    std::error_code ec;
    if (programa.find('/') != std::string::npos)
        return ::access(programa.c_str(), X_OK) == 0 ? programa : std::string();
    const char* path = std::getenv("PATH");
    std::istringstream pastas(path ? path : "");
    for (std::string pasta; std::getline(pastas, pasta, ':');) {
        if (pasta.empty()) continue;
        const std::string candidato = rtl::IncludeTrailingPathDelimiter(pasta) + programa;
        if (std::filesystem::is_regular_file(candidato, ec) && ::access(candidato.c_str(), X_OK) == 0) return candidato;
    }
    return {};
}

bool DocumentoWordBinario(const std::string& conteudo) {
    return conteudo.size() >= 8 && conteudo.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0;
}

namespace {
constexpr int kLimiteConversaoS = 120;

// A file URL for the profile folder: its own characters, blanks and the
// URL's reserved ones escaped.
std::string UrlArquivo(const std::string& caminho) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : caminho) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}
}  // namespace

std::string ConverteComEscritorio(const std::string& arquivo, const std::string& formato) {
    namespace fs = std::filesystem;
    const std::string programa = EscritorioInstalado();
    const std::string nome = rtl::ExtractFileName(arquivo);
    if (programa.empty())
        throw rtl::Exception("O LibreOffice não está instalado: o documento \"" + nome + "\" não pode ser convertido.");
    const std::string pasta = rtl::ExcludeTrailingPathDelimiter(rtl::ExtractFilePath(arquivo));
    const std::string saida = rtl::ChangeFileExt(arquivo, "." + formato);
    std::error_code ec;
    // The new file takes the source's name with the format's extension: a
    // source that already bears it (a .doc stored as "x.docx") steps aside.
    std::string origem = arquivo;
    if (rtl::SameText(rtl::ExtractFileExt(arquivo), "." + formato)) {
        origem = rtl::ChangeFileExt(arquivo, ".origem");
        fs::rename(arquivo, origem, ec);
        if (ec) throw rtl::Exception("Não foi possível preparar o documento \"" + nome + "\" para a conversão.");
    }
    fs::remove(saida, ec);
    // A profile of its own: two conversions at once never share one, and
    // the clerk's own office settings are never touched.
    static int seq = 0;
    const std::string perfil =
        rtl::TempFolder() + "perfil-escritorio-" + std::to_string(::getpid()) + "-" + std::to_string(++seq);
    rtl::ScopeExit apaga([&] { fs::remove_all(perfil, ec); });
    const report::ProcessResult r = report::RunProgram(
        {"timeout", "--kill-after=10", std::to_string(kLimiteConversaoS), programa,
         "-env:UserInstallation=" + UrlArquivo(perfil), "--headless", "--norestore", "--convert-to", formato,
         "--outdir", pasta, origem});
    if (r.exitCode == 124 || r.exitCode == 137)
        throw rtl::Exception("O LibreOffice não terminou a conversão do documento \"" + nome + "\" em " +
                             std::to_string(kLimiteConversaoS) + " segundos.");
    // It answers 0 even when it could not read the file: only the new file tells.
    if (!fs::is_regular_file(saida, ec) || fs::file_size(saida, ec) == 0)
        throw rtl::Exception("O LibreOffice não conseguiu converter o documento \"" + nome +
                             "\". Verifique se o arquivo do modelo está íntegro.");
    return saida;
}

std::string ArquivoParaImpressao(const std::string& arquivo) {
    const std::string comando = Texto(BuscaConfiguracao("CONVERSOR_IMPRESSAO_DOCUMENTO"));
    if (rtl::Trim(comando).empty()) return ConverteComEscritorio(arquivo, "pdf");
    const report::ProcessResult r = report::RunProgram(ArgumentosConversor(comando, arquivo));
    const std::string pdf = rtl::ChangeFileExt(arquivo, ".pdf");
    std::error_code ec;
    if (r.exitCode != 0 || !std::filesystem::is_regular_file(pdf, ec))
        throw rtl::Exception("Não foi possível converter o documento \"" + rtl::ExtractFileName(arquivo) +
                             "\" para impressão: " + rtl::Trim(r.err.empty() ? r.out : r.err));
    return pdf;
}

bool ConversorImpressaoDisponivel(std::string& mensagem) {
    if (!rtl::Trim(Texto(BuscaConfiguracao("CONVERSOR_IMPRESSAO_DOCUMENTO"))).empty() || !EscritorioInstalado().empty())
        return true;
    mensagem =
        "Não há conversor instalado para imprimir documentos do editor de texto.\r\n"
        "Instale o LibreOffice (pacote libreoffice-writer-nogui) ou informe o conversor de impressão "
        "(CONVERSOR_IMPRESSAO_DOCUMENTO) na configuração do sistema.";
    return false;
}

}  // namespace modelo

using modelo::ApenasConsulta;
using modelo::ArgumentosConversor;
using modelo::TextoCampo;

// ---------------------------------------------------------------------------

TF_ImprimeDocumento::TF_ImprimeDocumento(ui::Component* owner) : TF_Print_Form5(owner) {
    Name = "F_ImprimeDocumento";
    Caption = "Impressão de Documentos";
    Height = alturaDesenho_;
    using namespace desenho;
    lblModelo = Rotulo(this, this, "lblModelo", "Modelo", 8, 48);
    edtDocumento = Cria<ui::Edit>(this, this, "edtDocumento", 56, 44, 65, 21);
    btnDocumento = BotaoPesquisa(this, edtDocumento, "btnDocumento", "Pesquisa de modelos");
    lblDocumento = Rotulo(this, this, "lblDocumento", "<Nenhum>", 152, 48);
    lblDocumento->Font.Color = ui::clNavy;
    lblDocumento->Font.Style = ui::fsBold;
    gbParametros = Grupo(this, this, "gbParametros", "Parâmetros", ui::Align::alBottom, 25);

    Q_Reports = std::make_unique<db::Query>("Data_Base");
    Q_Reports->SQL.Add("SELECT * FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO");
    pp_Reports = std::make_unique<db::DataSource>();
    pp_Reports->SetDataSet(Q_Reports.get());

    btnDocumento->OnClick = [this](ui::Component* s) { btnDocumentoClick(s); };
    edtDocumento->OnExit = [this](ui::Component* s) { edtDocumentoExit(s); };
    edtDocumento->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { edtDocumentoKeyDown(s, k, sh); };
    edtDocumento->OnChange = [this](ui::Component* s) { edtDocumentoChange(s); };
    edtDocumento->OnEnter = [this](ui::Component* s) { edtDocumentoChange(s); };
    gbParametros->OnEnter = [this](ui::Component* s) { gbParametrosEnter(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() {
    // The report's rows go before the queries they read.
    CurrentReport.reset();
    pipelines_.clear();
    fontes_.clear();
    consultas_.clear();
    if (F_ImprimeDocumento == this) F_ImprimeDocumento = nullptr;
}

void TF_ImprimeDocumento::FormCreate(ui::Component* Sender) {
    TF_Print_Form5::FormCreate(Sender);
    DiretorioTemp = rtl::TempFolder();
}

void TF_ImprimeDocumento::FormClose(ui::Component*, ui::CloseAction&) {
    LiberaConsultas(edtDocumento->Text());
    FechaEditorTexto();
}

// ---- choosing a model

void TF_ImprimeDocumento::btnDocumentoClick(ui::Component*) {
    if (edtDocumento->CanFocus()) edtDocumento->SetFocus();
    F_PesquisaGlobal5->Parametros.clear();
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(
        std::string("SELECT MODELO.ID_MODELO_DOCUMENTO \"Código\", MODELO.DESCRICAO \"Descrição\" FROM ") +
            kModelosDoUsuario + " WHERE " + kDoUsuario,
        1, 1, 2, pgWordSearch, "");
    if (codigo.IsNullOrEmpty()) return;
    edtDocumento->Text = codigo.AsString();
    edtDocumentoExit(edtDocumento);
}

void TF_ImprimeDocumento::edtDocumentoChange(ui::Component*) { NovoDocumento = edtDocumento->Text(); }

void TF_ImprimeDocumento::edtDocumentoKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState) {
    if (Key == ui::VK_TAB || Key == ui::VK_RETURN) edtDocumentoExit(Sender);
}

void TF_ImprimeDocumento::gbParametrosEnter(ui::Component*) { SelectNext(gbParametros, true, true); }

void TF_ImprimeDocumento::edtDocumentoExit(ui::Component*) {
    NovoDocumento = edtDocumento->Text();
    if (NovoDocumento == AntigoDocumento) return;
    LiberaConsultas(AntigoDocumento);
    FechaEditorTexto();
    AntigoDocumento = NovoDocumento;
    LimpaParametros();
    lblDocumento->Caption = "<Nenhum>";
    const std::string codigo = rtl::Trim(NovoDocumento);
    if (codigo.empty()) return;
    const rtl::Variant descricao =
        BuscaValorCampo(kModelosDoUsuario, "MODELO.DESCRICAO", "MODELO.ID_MODELO_DOCUMENTO", kDoUsuario,
                        rtl::Variant(codigo));
    if (descricao.IsNull()) {
        ui::MessageDlgCaption(kAdvertencia, "Atenção! Documento não localizado. Por favor verifique.",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    lblDocumento->Caption = Texto(descricao);
    MontaParametros(codigo);
}

// ---- the parameter box

void TF_ImprimeDocumento::LimpaParametros() {
    while (gbParametros->ComponentCount() > 0) delete gbParametros->Components(gbParametros->ComponentCount() - 1);
    gbParametros->Height = 25;
    Height = alturaDesenho_;
}

void TF_ImprimeDocumento::MontaParametros(const std::string& modelo) {
    auto q = Abre(
        "SELECT NOME, LABEL, TIPO, VALOR_DEFAULT, TAMANHO, ORDEM, PESQUISA_DESCRICAO FROM KORVA.MODELO_DOCUMENTO_PARAMETRO"
        " WHERE ID_MODELO_DOCUMENTO = :MODELO AND NVL(PARAMETRO_INTERNO, 0) = 0 ORDER BY ORDEM",
        {{"MODELO", rtl::Variant(rtl::StrToFloatDef(modelo, 0))}});
    const int limite = kAlturaTela - 70;
    int topo = 0;
    auto cresce = [&](int pixels) {
        gbParametros->Height = gbParametros->Height() + pixels;
        if (Height() + pixels <= limite) Height = Height() + pixels;
    };
    for (; !q->Eof(); q->Next()) {
        const std::string nome = TextoAparado(q->FieldByName("NOME"));
        const TipoParametro tipo = TipoDe(Texto(q->FieldByName("TIPO")));
        const int largura = static_cast<int>(Numero(q->FieldByName("TAMANHO")));
        const int ordem = static_cast<int>(Numero(q->FieldByName("ORDEM")));
        const bool pesquisa = Numero(q->FieldByName("PESQUISA_DESCRICAO")) == 1;
        topo += 25;
        cresce(25);
        auto* rotulo = desenho::Cria<ui::Label>(gbParametros, gbParametros, "lbl" + nome, 2, topo + 3, 100, 13);
        rotulo->AutoSize = false;
        rotulo->Alignment = ui::Alignment::taRightJustify;
        rotulo->Caption = Texto(q->FieldByName("LABEL"));
        ui::Control* controle = nullptr;
        switch (tipo) {
            case TipoParametro::Caracter:
            case TipoParametro::Numerico: {
                auto* e = desenho::Cria<ui::Edit>(gbParametros, gbParametros, nome, 104, topo, largura, 21);
                e->Text = Texto(q->FieldByName("VALOR_DEFAULT"));
                controle = e;
                break;
            }
            case TipoParametro::Data: {
                auto* e = desenho::Cria<ui::DateEdit>(gbParametros, gbParametros, nome, 104, topo, largura, 21);
                e->Date = rtl::GetClock().Today();
                controle = e;
                break;
            }
            case TipoParametro::Lista: {
                auto* m = desenho::Cria<ui::Memo>(gbParametros, gbParametros, nome, 104, topo, largura, 50);
                m->ScrollBars = 2;
                m->Hint = "Pressione Ctrl+ENTER para adicionar itens";
                m->ShowHint = true;
                controle = m;
                break;
            }
            case TipoParametro::Outro: break;
        }
        if (controle) controle->Tag = ordem;
        if (tipo == TipoParametro::Lista) {
            topo += 25;
            cresce(28);
        }
        if (pesquisa && controle) {
            auto* b = desenho::Botao(gbParametros, gbParametros, "psq" + nome, "...", "", 104 + largura + 2, topo, 23, 22);
            if (tipo == TipoParametro::Lista) b->Top = controle->Top();
            b->Flat = true;
            b->Tag = ordem;
            controle->SearchButton = b;
            if (tipo == TipoParametro::Lista) {
                b->OnClick = [this, nome](ui::Component*) { PesquisaLista(nome); };
            } else if (tipo != TipoParametro::Data) {
                auto* d = desenho::Rotulo(gbParametros, gbParametros, "lblPsq" + nome, "", 104 + largura + 27, topo + 3);
                d->AutoSize = true;
                d->Font.Color = ui::clNavy;
                d->Font.Style = ui::fsBold;
                b->OnClick = [this, nome](ui::Component*) { PesquisaParametro(nome); };
                controle->OnExit = [this, nome](ui::Component*) { DescricaoParametro(nome); };
            } else {
                // A date has no search of its own: the button stays, inert.
                b->Enabled = false;
            }
        }
    }
}

std::string TF_ImprimeDocumento::ComandoPesquisaParametro(const std::string& modelo, const std::string& parametro) {
    auto q = Abre(
        "SELECT Q.NOME, Q.COMANDO_SQL FROM KORVA.MODELO_DOCUMENTO_QUERY Q"
        " JOIN KORVA.MODELO_DOCUMENTO_PARAMETRO P ON P.ID_MODELO_DOCUMENTO_QUERY = Q.ID_MODELO_DOCUMENTO_QUERY"
        " WHERE UPPER(P.NOME) = UPPER(:PARAMETRO) AND P.ID_MODELO_DOCUMENTO = :MODELO",
        {{"PARAMETRO", rtl::Variant(parametro)}, {"MODELO", rtl::Variant(rtl::StrToFloatDef(modelo, 0))}});
    if (q->Eof()) return {};
    const std::string sql = Texto(q->FieldByName("COMANDO_SQL"));
    if (!ApenasConsulta(sql)) RecusaComando(Texto(q->FieldByName("NOME")));
    return sql;
}

void TF_ImprimeDocumento::PesquisaParametro(const std::string& nome) {
    auto* e = dynamic_cast<ui::Edit*>(gbParametros->FindComponent(nome));
    const std::string sql = ComandoPesquisaParametro(edtDocumento->Text(), nome);
    if (!e || sql.empty()) return;
    F_PesquisaGlobal5->Parametros.clear();
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch, "");
    if (!v.IsNullOrEmpty()) {
        e->Text = v.AsString();
        DescricaoParametro(nome);
    }
    if (e->CanFocus()) e->SetFocus();
}

void TF_ImprimeDocumento::DescricaoParametro(const std::string& nome) {
    auto* e = dynamic_cast<ui::Edit*>(gbParametros->FindComponent(nome));
    auto* d = dynamic_cast<ui::Label*>(gbParametros->FindComponent("lblPsq" + nome));
    if (!e || !d) return;
    if (rtl::Trim(e->Text()).empty()) {
        d->Caption = "";
        return;
    }
    const std::string sql = ComandoPesquisaParametro(edtDocumento->Text(), nome);
    if (sql.empty()) return;
    auto colunas = Abre(sql);
    if (colunas->Eof() || colunas->FieldCount() < 2) return;
    const std::string primeira = colunas->Fields(0).FieldName();
    colunas.reset();
    // The typed text is bound, never pasted into the statement.
    auto q = Abre("SELECT * FROM (" + sql + ") WHERE to_char(\"" + primeira + "\") = :VALOR",
                  {{"VALOR", rtl::Variant(e->Text())}});
    d->Caption = q->Eof() ? std::string() : Texto(q->Fields(1));
}

void TF_ImprimeDocumento::PreencheListas() {
    for (int i = 0; i < gbParametros->ComponentCount(); ++i) {
        auto* m = dynamic_cast<ui::Memo*>(gbParametros->Components(i));
        if (!m) continue;
        const int chave = static_cast<int>(m->Tag());
        LimpaClausulaIn(chave);
        for (const std::string& linha : m->Lines.Items()) InsereClausulaIn(chave, rtl::Variant(linha));
    }
}

void TF_ImprimeDocumento::PesquisaLista(const std::string& nome) {
    auto* m = dynamic_cast<ui::Memo*>(gbParametros->FindComponent(nome));
    const std::string sql = ComandoPesquisaParametro(edtDocumento->Text(), nome);
    if (!m || sql.empty()) return;
    // Every ":name" of a control of the box is bound with the control's value.
    F_PesquisaGlobal5->Parametros.clear();
    for (int i = 0; i < gbParametros->ComponentCount(); ++i) {
        ui::Component* c = gbParametros->Components(i);
        const std::string n = c->Name();
        if (n.empty() || sql.find(":" + n) == std::string::npos) continue;
        if (auto* d = dynamic_cast<ui::DateEdit*>(c))
            F_PesquisaGlobal5->Parametros.push_back({n, rtl::Variant::FromDateTime(d->Date())});
        else if (auto* mm = dynamic_cast<ui::Memo*>(c))
            F_PesquisaGlobal5->Parametros.push_back({n, rtl::Variant(mm->Lines.Count() ? mm->Lines[0] : std::string())});
        else if (auto* e = dynamic_cast<ui::Edit*>(c))
            F_PesquisaGlobal5->Parametros.push_back({n, rtl::Variant(e->Text())});
    }
    PreencheListas();
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    F_PesquisaGlobal5->Parametros.clear();
    if (!v.IsNullOrEmpty()) m->Lines.Add(v.AsString());
    if (m->CanFocus()) m->SetFocus();
}

// ---- the model's queries

void TF_ImprimeDocumento::CriaConsultas(const std::string& modo, const std::string& modelo) {
    const rtl::Variant id(rtl::StrToFloatDef(rtl::Trim(modelo), 0));
    auto q = Abre(
        "SELECT Q.NOME, Q.COMANDO_SQL, M.NOME MASTER FROM KORVA.MODELO_DOCUMENTO_QUERY Q"
        " LEFT JOIN KORVA.MODELO_DOCUMENTO_QUERY M ON M.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER"
        " WHERE Q.ID_MODELO_DOCUMENTO = :MODELO AND NVL(Q.PESQUISA, 0) = 0"
        " ORDER BY NVL(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY",
        {{"MODELO", id}});
    auto parametros = Abre(
        "SELECT NOME, TIPO, VALOR_DEFAULT, PARAMETRO_INTERNO FROM KORVA.MODELO_DOCUMENTO_PARAMETRO"
        " WHERE ID_MODELO_DOCUMENTO = :MODELO ORDER BY ORDEM",
        {{"MODELO", id}});
    for (; !q->Eof(); q->Next()) {
        const std::string nome = TextoAparado(q->FieldByName("NOME"));
        const std::string sql = Texto(q->FieldByName("COMANDO_SQL"));
        if (!ApenasConsulta(sql)) RecusaComando(nome);
        auto consulta = std::make_unique<db::Query>("DATA_BASE");
        consulta->SQL.Add(sql);
        for (parametros->First(); !parametros->Eof(); parametros->Next()) {
            db::Param* p = consulta->Params.FindParam(TextoAparado(parametros->FieldByName("NOME")));
            if (!p) continue;
            const std::string tipo = Texto(parametros->FieldByName("TIPO"));
            if (tipo == "Caracter") p->DataType = db::FieldType::String;
            else if (tipo == "Numérico") p->DataType = db::FieldType::Float;
            else if (tipo == "Data") p->DataType = db::FieldType::DateTime;
            // An internal parameter takes no default: whoever runs the model
            // sets it, and until then it reads as null.
            if (Numero(parametros->FieldByName("PARAMETRO_INTERNO")) != 0) {
                p->Value = rtl::Null();
                continue;
            }
            const std::string valor = Texto(parametros->FieldByName("VALOR_DEFAULT"));
            if (valor.empty()) {
                p->Value = rtl::Null();
            } else if (p->DataType == db::FieldType::Float) {
                double d = 0;
                p->Value = rtl::TryStrToFloat(valor, d) ? rtl::Variant(d) : rtl::Variant(valor);
            } else if (p->DataType == db::FieldType::DateTime) {
                rtl::TDateTime d = 0;
                p->Value = rtl::TryStrToDateTime(valor, d) ? rtl::Variant::FromDateTime(d) : rtl::Variant(valor);
            } else {
                p->Value = rtl::Variant(valor);
            }
        }
        auto fonte = std::make_unique<db::DataSource>();
        fonte->SetDataSet(consulta.get());
        if (modo == "R") pipelines_["RBpp_" + nome] = std::make_unique<report::DatasetSource>(*consulta);
        fontes_["RBds_" + nome] = std::move(fonte);
        consultas_["RBqry_" + nome] = std::move(consulta);
    }
}

void TF_ImprimeDocumento::AtribuiParametros(const std::string&) {
    for (auto& [nome, consulta] : consultas_) {
        consulta->Close();
        for (int i = 0; i < consulta->Params.Count(); ++i) {
            db::Param& p = consulta->Params[i];
            ui::Component* c = nullptr;
            for (int k = 0; k < gbParametros->ComponentCount() && !c; ++k)
                if (rtl::SameText(gbParametros->Components(k)->Name(), p.Name)) c = gbParametros->Components(k);
            if (!c) continue;
            if (auto* d = dynamic_cast<ui::DateEdit*>(c)) {
                if (p.DataType == db::FieldType::DateTime || p.DataType == db::FieldType::Date)
                    p.Value = d->IsEmpty() ? rtl::Null() : rtl::Variant::FromDateTime(d->Date());
                else
                    p.Value = rtl::Variant(d->Text());
            } else if (auto* e = dynamic_cast<ui::Edit*>(c)) {
                const std::string texto = e->Text();
                if (texto.empty()) {
                    p.Value = rtl::Null();
                } else if (p.DataType == db::FieldType::Float) {
                    double v = 0;
                    p.Value = rtl::TryStrToFloat(texto, v) ? rtl::Variant(v) : rtl::Variant(texto);
                } else {
                    p.Value = rtl::Variant(texto);
                }
            }
        }
    }
    PreencheListas();
}

void TF_ImprimeDocumento::LiberaConsultas(const std::string&) {
    // The report's pipelines point at these queries: its rows go first.
    if (CurrentReport) {
        CurrentReport->DataSet = nullptr;
        for (const auto& b : CurrentReport->Bands()) {
            b->DataSet = nullptr;
            for (const auto& e : b->Elements())
                if (auto* t = dynamic_cast<report::DBText*>(e.get())) t->Source = nullptr;
        }
    }
    pipelines_.clear();
    fontes_.clear();
    consultas_.clear();
}

db::Query* TF_ImprimeDocumento::Consulta(const std::string& nome) const {
    auto it = consultas_.find(nome);
    return it == consultas_.end() ? nullptr : it->second.get();
}

bool TF_ImprimeDocumento::ExisteComponente(const std::string& nome) const {
    return consultas_.count(nome) || fontes_.count(nome) || pipelines_.count(nome);
}

// ---- output

void TF_ImprimeDocumento::B_VisualizaClick(ui::Component* Sender) { ProcessaSaida(Sender ? Sender : B_Visualiza); }
void TF_ImprimeDocumento::B_ImprimeClick(ui::Component* Sender) { ProcessaSaida(Sender ? Sender : B_Imprime); }

void TF_ImprimeDocumento::ProcessaSaida(ui::Component* Sender) {
    const bool imprime = Sender == B_Imprime || Sender == Imprime1;
    const std::string codigo = rtl::Trim(edtDocumento->Text());
    if (codigo.empty()) {
        ui::MessageDlgCaption(kAdvertencia, "Informe um modelo antes !!!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    rtl::ScopeExit libera([&] { LiberaConsultas(codigo); });
    std::string tipo;
    try {
        Q_Reports->Close();
        Q_Reports->ParamByName("ID_MODELO_DOCUMENTO").SetAsFloat(rtl::StrToFloatDef(codigo, 0));
        Q_Reports->Open();
        if (Q_Reports->Eof()) throw rtl::Exception("modelo não encontrado");
        tipo = Texto(Q_Reports->FieldByName("TIPO"));
    } catch (const rtl::Exception&) {
        ui::MessageDlgCaption(kAdvertencia, "Problemas ao buscar o modelo. Verifique o cadastro de modelos!",
                              ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    const double modelo = rtl::StrToFloatDef(codigo, 0);
    if (tipo == "R") RotaRelatorio(!imprime);
    else if (imprime) ImprimeDocumentoEditor(Sender, modelo);
    else ExibeDocumentoEditor(Sender, modelo);
}

void TF_ImprimeDocumento::NovoRelatorio() {
    CurrentReport = std::make_unique<TppReport>();
}

void TF_ImprimeDocumento::RotaRelatorio(bool visualiza) {
    const std::string codigo = rtl::Trim(edtDocumento->Text());
    LiberaConsultas(codigo);
    NovoRelatorio();
    CriaConsultas("R", codigo);
    CurrentReport->Title = Texto(Q_Reports->FieldByName("DESCRICAO"));
    report::LoadTemplate(*CurrentReport, BytesTexto(Q_Reports->FieldByName("MODELO").AsBytes()),
                         [this](const std::string& nome) -> report::RowSource* {
                             for (auto& [chave, p] : pipelines_)
                                 if (rtl::SameText(chave, "RBpp_" + nome)) return p.get();
                             return nullptr;
                         });
    AtribuiParametros(codigo);
    for (auto& [nome, consulta] : consultas_) consulta->Open();
    if (visualiza) {
        auto* preview = new TF_Preview(this);
        rtl::ScopeExit libera([preview] { delete preview; });
        preview->Execute(CurrentReport.get());
        UltimoRelatorio = std::make_unique<report::Document>(preview->GetDocument());
        return;
    }
    if (!PrintDialog1->Execute()) return;
    UltimoRelatorio = std::make_unique<report::Document>(CurrentReport->Prepare());
    report::PrintOptions opcoes;
    opcoes.queue = PrintDialog1->Printer();
    opcoes.copies = std::max(1, PrintDialog1->Copies());
    opcoes.jobName = CurrentReport->Title;
    report::PrintDocument(*UltimoRelatorio, opcoes);
}

void TF_ImprimeDocumento::AplicaParams(const db::ParamList& Params) {
    for (int i = 0; i < Params.Count(); ++i) {
        const db::Param& p = Params[i];
        ui::Component* c = nullptr;
        for (int k = 0; k < gbParametros->ComponentCount() && !c; ++k)
            if (rtl::SameText(gbParametros->Components(k)->Name(), p.Name)) c = gbParametros->Components(k);
        if (!c) continue;
        if (auto* d = dynamic_cast<ui::DateEdit*>(c)) d->Date = p.AsDateTime();
        else if (auto* m = dynamic_cast<ui::Memo*>(c)) m->Lines.SetText(p.AsString());
        else if (auto* e = dynamic_cast<ui::Edit*>(c)) e->Text = p.AsString();
    }
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const db::ParamList& Params, ui::Component* Sender) {
    edtDocumento->Text = rtl::FloatToStr(ID);
    edtDocumentoExit(edtDocumento);
    AplicaParams(Params);
    (void)Sender;
    ProcessaSaida(B_Imprime);
}

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const db::ParamList& Params, ui::Component* Sender) {
    edtDocumento->Text = rtl::FloatToStr(ID);
    edtDocumentoExit(edtDocumento);
    AplicaParams(Params);
    (void)Sender;
    ProcessaSaida(B_Visualiza);
}

// ---- the word-processor route

std::string TF_ImprimeDocumento::DetectaEditorTexto() {
    if (!Q_Reports->Active() || Q_Reports->Eof()) return "NENHUM";
    const std::string conteudo = BytesTexto(Q_Reports->FieldByName("MODELO").AsBytes());
    switch (report::DetectWordFormat(conteudo)) {
        case report::WordFormat::Docx: return "WORD";
        case report::WordFormat::Odt: return "OPENOFFICE";
        default:
            // A binary .doc is merged as the DOCX the office suite makes of it.
            return modelo::DocumentoWordBinario(conteudo) && !modelo::EscritorioInstalado().empty() ? "WORD" : "NENHUM";
    }
}

std::string TF_ImprimeDocumento::CaminhoModelo() const {
    // Only the file's own name: a stored path never chooses the folder.
    std::string nome = Texto(Q_Reports->FieldByName("NOME_ARQUIVO"));
    std::replace(nome.begin(), nome.end(), '\\', '/');
    nome = rtl::ExtractFileName(nome);
    if (nome.empty() || nome == "." || nome == "..") nome = "modelo";
    return rtl::SafeJoin(DiretorioTemp.empty() ? rtl::TempFolder() : DiretorioTemp, nome);
}

void TF_ImprimeDocumento::FechaEditorTexto() { DocumentosGerados.clear(); }

bool TF_ImprimeDocumento::PreparaDocumentos(ui::Component* Sender, const std::string& editor) {
    FechaEditorTexto();
    const std::string codigo = rtl::Trim(edtDocumento->Text());
    try {
        LiberaConsultas(codigo);
        CriaConsultas("D", codigo);
        AtribuiParametros(codigo);
        std::string caminho = CaminhoModelo();
        const rtl::Bytes modelo = Q_Reports->FieldByName("MODELO").AsBytes();
        {
            std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(modelo.data()), static_cast<std::streamsize>(modelo.size()));
            if (!out) throw rtl::Exception("não foi possível gravar " + caminho);
        }
        if (korva::modelo::DocumentoWordBinario(BytesTexto(modelo))) {
            try {
                caminho = korva::modelo::ConverteComEscritorio(caminho, "docx");
            } catch (const rtl::Exception& e) {
                ui::MessageDlgCaption(kAdvertencia, e.Message, ui::MsgDlgType::mtWarning, ui::mbOK);
                return false;
            }
        }
        MesclaDocumento(caminho, editor, Sender, rtl::StrToFloatDef(codigo, 0));
        return true;
    } catch (const rtl::EAbort&) {
        throw;
        ui::MessageDlgCaption(kAdvertencia,
                              std::string(editor == "WORD" ? "Não foi possível acessar o modelo do Microsoft Word."
                                                           : "Não foi possível acessar o modelo do OpenOffice.") +
                                  "\r\n" + kLinhaAcesso,
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        return false;
    }
}

void TF_ImprimeDocumento::MesclaDocumento(const std::string& caminho, const std::string&, ui::Component*, double modelo) {
    std::ifstream in(caminho, std::ios::binary);
    const std::string arquivo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string base = rtl::ChangeFileExt(caminho, "");
    const std::string extensao = rtl::ExtractFileExt(caminho);
    int k = -1;
    auto grava = [&](const std::string& conteudo) {
        ++k;
        const std::string copia = base + std::to_string(k) + extensao;
        std::ofstream out(copia, std::ios::binary | std::ios::trunc);
        out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
        if (!out) throw rtl::Exception("não foi possível gravar " + copia);
        DocumentosGerados.push_back(copia);
    };
    auto mestres = Abre(
        "SELECT NOME FROM KORVA.MODELO_DOCUMENTO_QUERY WHERE ID_MODELO_DOCUMENTO = :MODELO"
        " AND NVL(PESQUISA, 0) = 0 AND NVL(ID_QUERY_MASTER, 0) = 0 ORDER BY ID_MODELO_DOCUMENTO_QUERY",
        {{"MODELO", rtl::Variant(modelo)}});
    if (mestres->Eof()) {
        grava(arquivo);
        return;
    }
    // Every master-level query adds its records to the one list of copies.
    for (; !mestres->Eof(); mestres->Next()) {
        db::Query* q = Consulta("RBqry_" + TextoAparado(mestres->FieldByName("NOME")));
        if (!q) continue;
        if (!q->Active()) q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            std::map<std::string, std::string> valores;
            for (int i = 0; i < q->FieldCount(); ++i)
                valores[rtl::UpperCase(q->Fields(i).FieldName())] = TextoCampo(q->Fields(i));
            grava(report::MergeWordDocument(arquivo, valores));
        }
    }
}

void TF_ImprimeDocumento::ExibeDocumentoEditor(ui::Component* Sender, double) {
    const std::string editor = DetectaEditorTexto();
    if (editor == "NENHUM") {
        ui::MessageDlgCaption(kAdvertencia,
                              "Não existe nenhum Software necessário para visualizar o documento!\r"
                              "Verifique a instalação do Microsoft Office ou OpenOffice",
                              ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    if (PreparaDocumentos(Sender, editor))
        for (const std::string& copia : DocumentosGerados) AbreArquivo(copia);
    ui::MessageDlgCaption(kAviso, "Processo Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
}

int TF_ImprimeDocumento::TrabalhosNaFila() { return report::QueueJobs(PrintDialog1->Printer()); }

bool TF_ImprimeDocumento::EsperaFila(const std::string&) {
    rtl::Sleep(500);
    const int64_t inicio = rtl::MonotonicMs();
    while (TrabalhosNaFila() >= 1) {
        if (rtl::MonotonicMs() - inicio >= kEsperaFilaMs) return false;
        rtl::Sleep(500);
    }
    return true;
}

void TF_ImprimeDocumento::ImprimeDocumentoEditor(ui::Component* Sender, double) {
    const std::string editor = DetectaEditorTexto();
    if (editor == "NENHUM") {
        ui::MessageDlgCaption(kAdvertencia,
                              "Não existe nenhum Software necessário para visualizar o documento!\r"
                              "Verifique a instalação do Microsoft Office ou OpenOffice",
                              ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    std::string semConversor;
    if (!modelo::ConversorImpressaoDisponivel(semConversor)) {
        ui::MessageDlgCaption(kAdvertencia, semConversor, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    rtl::ScopeExit fecha([this] { FechaEditorTexto(); });
    if (!PreparaDocumentos(Sender, editor)) return;
    if (!PrintDialog1->Execute()) return;
    const std::string fila = PrintDialog1->Printer();
    const int copias = std::max(1, PrintDialog1->Copies());
    size_t enviados = 0;
    try {
        for (const std::string& copia : DocumentosGerados) {
            report::PrintOptions opcoes;
            opcoes.queue = fila;
            opcoes.copies = copias;
            opcoes.jobName = rtl::ExtractFileName(copia);
            report::PrintFile(modelo::ArquivoParaImpressao(copia), opcoes);
            ++enviados;
            if (!EsperaFila(fila)) {
                if (enviados < DocumentosGerados.size())
                    ui::MessageDlgCaption(
                        kAdvertencia,
                        "A fila da impressora não esvaziou em " + std::to_string(kEsperaFilaMs / 1000) +
                            " segundos. Foram enviados " + std::to_string(enviados) + " de " +
                            std::to_string(DocumentosGerados.size()) +
                            " documentos; verifique a impressora e imprima os restantes.",
                        ui::MsgDlgType::mtWarning, ui::mbOK);
                else
                    ui::MessageDlgCaption(kAdvertencia,
                                          "A fila da impressora não esvaziou em " +
                                              std::to_string(kEsperaFilaMs / 1000) +
                                              " segundos. Verifique a impressora.",
                                          ui::MsgDlgType::mtWarning, ui::mbOK);
                return;
            }
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const rtl::Exception& e) {
        ui::MessageDlgCaption(kAdvertencia, e.Message, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    ui::MessageDlgCaption(kAviso, "Processo Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace korva
