// Screen, file, shell and PDF routines of U_KORVA, and the form-owned
// queries. Files go to the desktop only through an argument vector
// (posix_spawnp, never a shell) and only when the library wrote them: in its
// private temporary folder, or elsewhere and marked by RegistraArquivoGerado.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <typeinfo>

#include "frame/U_KORVA.h"
#include "frame/U_Navegador.h"
#include "platform/db/query.h"
#include "platform/net/url.h"
#include "platform/pdf/merge.h"
#include "platform/report/grid_export.h"
#include "platform/report/preview.h"
#include "platform/report/printer.h"
#include "platform/report/spreadsheet.h"
#include "platform/report/xml_spreadsheet.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/properties.h"
#include "platform/ui/stdctrls.h"

extern char** environ;

namespace korva {

// ---------------------------------------------------------------- form queries

namespace {

// The place of a designed TQuery among a form's components.
class ComponenteConsulta : public ui::Component {
public:
    ComponenteConsulta(ui::Component* owner, const std::string& banco) : ui::Component(owner), query(banco) {}
    const char* ClassName() const override { return "TQuery"; }
    db::Query query;
};

}  // namespace

db::Query* CriaConsulta(ui::Component* owner, const std::string& nome, const std::string& banco) {
    auto* c = ui::Create<ComponenteConsulta>(owner, banco);
    c->Name = nome;
    c->query.Name = nome;
    return &c->query;
}

void FechaConsultas(ui::Component* form) {
    if (!form) return;
    for (ui::Component* c : form->ComponentList())
        if (auto* q = dynamic_cast<ComponenteConsulta*>(c); q && q->query.Active()) q->query.Close();
}

// ---------------------------------------------------------------- editing looks

namespace {

// The exact kind of a control (not its descendants: a DBText is no Label
// here, a DBSpinEdit no DBEdit).
template <class... Tipos>
bool DeTipo(const ui::Component* c) {
    return ((typeid(*c) == typeid(Tipos)) || ...);
}

// The read-only switch of the editors that have one, all served alike.
void DefineSomenteLeitura(ui::Component* c, bool somenteLeitura) {
    if (ui::PropertyBase* p = c->FindProperty(ui::prop::ReadOnly)) p->Assign(somenteLeitura);
}

}  // namespace

void HabilitaControles(ui::Control* pai, bool habilita) {
    if (!pai) return;
    const std::vector<ui::Control*> filhos = pai->ControlList();
    for (ui::Control* c : filhos) {
        if (c->ControlCount() > 0) HabilitaControles(c, habilita);
        if (DeTipo<ui::Edit, ui::DBEdit>(c)) {
            static_cast<ui::Edit*>(c)->ReadOnly = !habilita;
        } else if (dynamic_cast<ui::Edit*>(c)) {
            c->Enabled = habilita;
        } else if (dynamic_cast<ui::Button*>(c) || dynamic_cast<ui::SpeedButton*>(c) ||
                   DeTipo<ui::RadioGroup, ui::DBRadioGroup>(c) || dynamic_cast<ui::CheckBox*>(c) ||
                   dynamic_cast<ui::DBLookupComboBox*>(c) || dynamic_cast<ui::Grid*>(c)) {
            c->Enabled = habilita;
        }
    }
}

void HabilitaEdicaoControles(ui::Control* pai, int flag) {
    if (!pai) return;
    const std::vector<ui::Control*> filhos = pai->ControlList();
    for (ui::Control* c : filhos) {
        if (c->ControlCount() > 1) {
            HabilitaEdicaoControles(c, flag);
        } else if (dynamic_cast<ui::Edit*>(c)) {
            HabilitaEdicaoControle(c, flag);
        } else if (dynamic_cast<ui::Button*>(c) || dynamic_cast<ui::SpeedButton*>(c) ||
                   DeTipo<ui::RadioGroup, ui::CheckBox, ui::DBCheckBox>(c)) {
            c->Enabled = flag == 1;
        } else if (DeTipo<ui::DBLookupComboBox, ui::DBComboBox>(c)) {
            HabilitaEdicaoControle(c, flag);
        }
    }
}

void HabilitaEdicaoControle(ui::Control* c, int flag) {
    if (!c || !DeTipo<ui::Edit, ui::DBEdit, ui::Memo, ui::DBMemo, ui::DBLookupComboBox, ui::DBComboBox>(c)) return;
    if (flag != 0) {
        c->Enabled = true;
        DefineSomenteLeitura(c, false);
        c->TabStop = true;
        c->Color = ui::clWhite;
    } else {
        DefineSomenteLeitura(c, true);
        if (!DeTipo<ui::Memo, ui::DBMemo>(c)) c->TabStop = false;
        c->Color = ui::clMenu;
    }
}

void HabilitaEdicaoCampo(ui::Control* campo, int flag) { HabilitaEdicaoControle(campo, flag); }

void OrdenaBotoesBarra(ui::ToolBar* barra) {
    if (!barra) return;
    int esquerda = 0;
    const int quantos = barra->ControlCount();
    for (int tag = 0; tag < quantos; ++tag) {
        for (ui::Control* c : barra->ControlList()) {
            if (c->Tag() != tag) continue;
            if (c->Visible()) {
                c->Left = esquerda;
                esquerda += c->Width();
            }
            break;
        }
    }
}

void FocaControle(ui::Control* controle) {
    if (!controle) return;
    std::vector<ui::Control*> cadeia;
    for (ui::Control* c = controle; c && !dynamic_cast<ui::Form*>(c); c = c->Parent()) cadeia.push_back(c);
    for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
        ui::Control* c = *it;
        if (auto* aba = dynamic_cast<ui::TabSheet*>(c)) {
            if (auto* paginas = dynamic_cast<ui::PageControl*>(c->Parent())) paginas->ActivePage = aba;
        }
        if (c->CanFocus() && c->ParentForm()) c->SetFocus();
    }
}

// ---------------------------------------------------------------- grid export

std::string EscolheArquivoExcel() {
    ui::SaveDialog dialogo(nullptr);
    dialogo.Filter = std::string("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    dialogo.Title = std::string("Exportar dados do grid");
    dialogo.DefaultExt = std::string("Null");
    if (!dialogo.Execute()) return std::string();
    const std::string arquivo = dialogo.FileName();
    if (rtl::FileExists(arquivo) &&
        ui::MessageDlg("Arquivo já existe. Deseja substituí-lo?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) ==
            ui::mrNo)
        return std::string();
    return arquivo;
}

namespace {

// The file the user chose, written from the sheet the grid gives; nothing
// when the user gave up choosing.
void GravaPlanilhaEscolhida(const std::function<report::SheetData()>& planilha) {
    const std::string arquivo = EscolheArquivoExcel();
    if (arquivo.empty()) return;
    const std::string extensao = rtl::UpperCase(rtl::ExtractFileExt(arquivo));
    if (extensao != ".XLS" && extensao != ".XLSX") throw rtl::Exception("Extensão de arquivo não suportada!");
    const report::SheetData dados = planilha();
    if (extensao == ".XLS") report::WriteXmlSpreadsheet(arquivo, dados);
    else report::WriteXlsx(arquivo, dados);
    ui::MessageDlg("Exportação do grid concluída.", ui::MsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace

void ExportaGridExcel(ui::Grid* grid) {
    GravaPlanilhaEscolhida([grid] {
        ui::GridTableView* view = grid ? grid->ActiveView() : nullptr;
        if (!view) throw rtl::Exception("O grid não tem uma visão ativa para exportar.");
        return report::SheetFromGrid(*view);
    });
}

void ExportaGridExcel(ui::DBGrid* grid) {
    GravaPlanilhaEscolhida([grid] {
        if (!grid) throw rtl::Exception("O grid não tem uma visão ativa para exportar.");
        return report::SheetFromGrid(*grid);
    });
}

// ---------------------------------------------------------------- PDF

std::string MesclaPDFs(const std::vector<std::string>& arquivos, const std::string& nomeSaida) {
    const std::string saida = rtl::SafeJoin(rtl::TempFolder(), nomeSaida);
    pdf::MergePdfs(arquivos, saida);
    return saida;
}

// ---------------------------------------------------------------- the desktop

namespace {

// Starts the program with its arguments, without a shell and without
// waiting; a thread of its own collects its end.
bool Dispara(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// A copy of the file where the clerk chooses in the save dialog.
void SalvaCopia(const std::string& arquivo) {
    const std::string extensao = rtl::ExtractFileExt(arquivo);
    ui::SaveDialog dialogo(nullptr);
    dialogo.Title = "Salvar arquivo";
    dialogo.FileName = rtl::ExtractFileName(arquivo);
    if (rtl::UpperCase(extensao) == ".PDF") {
        dialogo.Filter = "Arquivo PDF (*.pdf)|*.pdf";
        dialogo.DefaultExt = "pdf";
    }
    dialogo.Options = ui::ofOverwritePrompt;
    if (!dialogo.Execute()) return;
    report::CopyPdf(arquivo, dialogo.FileName);
    RegistraArquivoGerado(dialogo.FileName);
}

// Sends the file to the queue (empty: the current printer, else CUPS's
// default). Without any printer, or when the queue refuses the job, the
// clerk is told so and may keep the file to print it elsewhere; lp's own
// words go to the detail log only. True when the queue took the job.
bool ImprimeOuOfereceSalvar(const std::string& arquivo, const std::string& fila, int copias) {
    const std::string destino = fila.empty() ? report::CurrentPrinter() : fila;
    std::string falha;
    if (destino.empty() && report::DefaultPrinter().empty()) {
        falha = "Nenhuma impressora configurada neste computador.";
    } else {
        try {
            report::PrintOptions opcoes;
            opcoes.queue = fila;
            opcoes.copies = std::max(1, copias);
            report::PrintFile(arquivo, opcoes);
            return true;
        } catch (const std::exception& e) {
            std::clog << "impressão de " << arquivo << ": " << e.what() << std::endl;
            falha = destino.empty() ? std::string("A impressora padrão não aceitou a impressão.")
                                    : "A impressora \"" + destino + "\" não aceitou a impressão.";
        }
    }
    if (ui::MessageDlg(falha + "\r\nDeseja salvar o arquivo para imprimir depois?", ui::MsgDlgType::mtWarning,
                       ui::mbYesNo) == ui::mrYes)
        SalvaCopia(arquivo);
    return false;
}

// The desktop names an application for PDFs (xdg-utils installed and one
// chosen): the file goes to it.
bool DesktopTemVisualizadorPdf() {
    const report::ProcessResult r = report::RunProgram({"xdg-mime", "query", "default", "application/pdf"});
    return r.exitCode == 0 && !rtl::Trim(r.out).empty();
}

// The program's own preview, on a machine with no PDF viewer: the pages,
// printed or saved from there as any report.
void MostraPdf(const std::string& arquivo) {
    auto* f = ui::Create<report::PreviewForm>(ui::Application);
    rtl::ScopeExit libera([f] { f->Free(); });
    f->OnPrintFile = [](const std::string& pdf, const std::string& fila, int copias) {
        ImprimeOuOfereceSalvar(pdf, fila, copias);
    };
    f->ExecutePdf(arquivo, rtl::ExtractFileName(arquivo));
}

// False when the print verb printed nothing.
bool ExecutorPadrao(const std::string& verbo, const std::string& arquivo) {
    if (verbo == "print") return ImprimeOuOfereceSalvar(arquivo, "", 1);
    if (verbo == "calc") Dispara({"soffice", "--calc", arquivo});
    else if (rtl::UpperCase(rtl::ExtractFileExt(arquivo)) == ".PDF" && !DesktopTemVisualizadorPdf()) MostraPdf(arquivo);
    else Dispara({"xdg-open", arquivo});
    return true;
}

std::mutex& MutexExecutor() {
    static std::mutex m;
    return m;
}

ExecutorArquivo& Executor() {
    static ExecutorArquivo executor;
    return executor;
}

bool NaPasta(const std::string& arquivo, const std::string& pasta) {
    std::error_code ec;
    std::string a = std::filesystem::weakly_canonical(std::filesystem::absolute(arquivo, ec), ec).string();
    if (ec) return false;
    std::string p = std::filesystem::weakly_canonical(std::filesystem::absolute(pasta, ec), ec).string();
    if (ec || p.empty()) return false;
    if (p.back() != '/') p += '/';
    return a.compare(0, p.size(), p) == 0;
}

// The files the library wrote outside its temporary folder, each with the
// moment and size it had then: a file replaced since is no longer the one the
// library wrote.
struct ArquivoGerado {
    std::string caminho;
    std::filesystem::file_time_type momento;
    std::uintmax_t tamanho;
};

std::mutex& MutexGerados() {
    static std::mutex m;
    return m;
}

std::vector<ArquivoGerado>& Gerados() {
    static std::vector<ArquivoGerado> lista;
    return lista;
}

// Symbolic links resolved: a link planted later cannot redirect the path.
bool Identifica(const std::string& arquivo, ArquivoGerado& id) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::canonical(std::filesystem::absolute(arquivo, ec), ec);
    if (ec || !std::filesystem::is_regular_file(p, ec) || ec) return false;
    id.caminho = p.string();
    id.momento = std::filesystem::last_write_time(p, ec);
    if (ec) return false;
    id.tamanho = std::filesystem::file_size(p, ec);
    return !ec;
}

bool GeradoPelaBiblioteca(const std::string& arquivo) {
    ArquivoGerado id;
    if (!Identifica(arquivo, id)) return false;
    std::lock_guard lock(MutexGerados());
    for (const ArquivoGerado& g : Gerados())
        if (g.caminho == id.caminho) return g.momento == id.momento && g.tamanho == id.tamanho;
    return false;
}

bool EntregaArquivo(const std::string& verbo, const std::string& arquivo) {
    if (arquivo.empty() || !rtl::FileExists(arquivo)) return false;
    // Only what the library itself wrote: anything else (a path read from
    // the database or a document) could make the desktop run a program.
    if (!NaPasta(arquivo, rtl::TempFolder()) && !GeradoPelaBiblioteca(arquivo)) return false;
    ExecutorArquivo executor;
    {
        std::lock_guard lock(MutexExecutor());
        executor = Executor();
    }
    if (!executor) return ExecutorPadrao(verbo, rtl::ExpandFileName(arquivo));
    executor(verbo, rtl::ExpandFileName(arquivo));
    return true;
}

}  // namespace

void RegistraArquivoGerado(const std::string& arquivo) {
    ArquivoGerado id;
    if (!Identifica(arquivo, id)) throw rtl::Exception("Arquivo não encontrado: " + arquivo);
    std::lock_guard lock(MutexGerados());
    for (ArquivoGerado& g : Gerados())
        if (g.caminho == id.caminho) {
            g = id;
            return;
        }
    Gerados().push_back(id);
}

ExecutorArquivo DefineExecutorArquivo(ExecutorArquivo executor) {
    std::lock_guard lock(MutexExecutor());
    ExecutorArquivo anterior = std::move(Executor());
    Executor() = std::move(executor);
    return anterior;
}

bool AbreArquivo(const std::string& arquivo) { return EntregaArquivo("open", arquivo); }

bool ImprimeArquivo(const std::string& arquivo) { return EntregaArquivo("print", arquivo); }

bool AbreArquivoPlanilha(const std::string& arquivo) { return EntregaArquivo("calc", arquivo); }

bool AbreEndereco(const std::string& endereco) {
    net::Url url;
    try {
        url = net::ParseUrl(endereco);
    } catch (const std::exception&) {
        return false;
    }
    if ((url.Scheme != "http" && url.Scheme != "https") || url.Host.empty() || !url.User.empty() ||
        !url.Password.empty())
        return false;
    ExecutorArquivo executor;
    {
        std::lock_guard lock(MutexExecutor());
        executor = Executor();
    }
    if (executor) executor("url", endereco);
    else Dispara({"xdg-open", endereco});
    return true;
}

bool ExecutaComoAdministrador(const std::string&, const std::string&) { return false; }

void RegistraDll(const std::string&, const std::string&, bool, int) {}

std::string DiretorioSistema() { return "/usr/bin"; }

std::string PastaEspecial(int csidl) {
    auto env = [](const char* nome) {
        const char* v = std::getenv(nome);
        return std::string(v ? v : "");
    };
    const std::string home = env("HOME");
    auto ouCasa = [&](const std::string& valor, const std::string& relativo) {
        if (!valor.empty()) return valor;
        return home.empty() ? std::string() : home + "/" + relativo;
    };
    switch (csidl) {
        case CSIDL_PERSONAL: return home;
        case CSIDL_DESKTOPDIRECTORY: return ouCasa(env("XDG_DESKTOP_DIR"), "Desktop");
        case CSIDL_APPDATA: return ouCasa(env("XDG_CONFIG_HOME"), ".config");
        case CSIDL_LOCAL_APPDATA: return ouCasa(env("XDG_DATA_HOME"), ".local/share");
        case CSIDL_COMMON_APPDATA: return "/var/lib";
        default: return std::string();
    }
}

std::string PastaDadosComuns() { return PastaEspecial(CSIDL_COMMON_APPDATA); }

void InstalaDllsPDF(bool) {}

bool DllCarregavel(const std::string& nome) {
    if (nome.empty()) return false;
    void* h = ::dlopen(nome.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) return false;
    ::dlclose(h);
    return true;
}

std::string CaminhoRegsvr32() { return std::string(); }

// ---------------------------------------------------------------- names

std::string NomeEstacao() {
    const char* v = std::getenv("ClientName");
    std::string nome = rtl::Trim(v ? v : "");
    const bool inutil = nome.empty() || nome == "Console" || nome == "MS Sans Serif" ||
                        rtl::Utf8Decode(nome).size() < 4 || nome.find('?') != std::string::npos ||
                        nome.find("ÿ") != std::string::npos;
    if (inutil) {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0) buffer[0] = 0;
        // The computer's name as its 16-character buffer holds it.
        nome = std::string(buffer).substr(0, 15);
    }
    return rtl::UpperCase(nome);
}

std::string NomeArquivoValido(const std::string& texto) {
    std::string r = texto;
    for (char& c : r)
        if (c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' || c == '\\' || c == '|')
            c = '-';
    return r;
}

// ---------------------------------------------------------------- scrambler

namespace {

// The scrambler's key is the deployment's secret, the same wherever
// scrambled values are written and read: it is a setting, never part of the
// program.
std::string ChaveCifra() {
    const char* v = std::getenv("KORVA_CIFRA_CHAVE");
    if (!v || !*v) throw rtl::Exception("A chave de cifra da instalação não está configurada (KORVA_CIFRA_CHAVE).");
    // The key's characters take part by their codes: printable ASCII, as the
    // key has always been, reads the same codes in every installation whatever
    // its encoding and keeps each scrambled character within one byte.
    for (const char* c = v; *c; ++c)
        if (*c < 0x20 || *c > 0x7e)
            throw rtl::Exception("A chave de cifra da instalação (KORVA_CIFRA_CHAVE) deve ter apenas caracteres "
                                 "ASCII imprimíveis.");
    return v;
}

std::u16string ParaUtf16(const std::string& s) {
    std::u16string r;
    for (char32_t cp : rtl::Utf8Decode(s)) {
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<char16_t>(cp));
        }
    }
    return r;
}

std::string DeUtf16(const std::u16string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        rtl::AppendUtf8(r, cp);
    }
    return r;
}

int ValorHex(const std::string& par) {
    auto digito = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (par.size() != 2 || digito(par[0]) < 0 || digito(par[1]) < 0)
        throw rtl::EConvertError("'$" + par + "' não é um número inteiro válido");
    return digito(par[0]) * 16 + digito(par[1]);
}

}  // namespace

std::string CifraTexto(const std::string& modo, const std::string& texto, const std::string& prefixoChave) {
    // Any other mode gives an empty text, with or without a key.
    if (modo != "E" && modo != "D") return std::string();
    const std::u16string chave = ParaUtf16(prefixoChave + ChaveCifra());
    size_t posicao = 0;
    auto proximaChave = [&]() -> unsigned {
        posicao = posicao < chave.size() ? posicao + 1 : 1;
        return chave[posicao - 1];
    };
    static const char* const hex = "0123456789ABCDEF";
    auto emHex = [](unsigned v) {
        return std::string{hex[(v >> 4) & 0xF], hex[v & 0xF]};
    };
    if (modo == "E") {
        static std::mutex m;
        static std::mt19937 gerador{std::random_device{}()};
        unsigned b;
        {
            std::lock_guard lock(m);
            b = std::uniform_int_distribution<unsigned>(0, 255)(gerador);
        }
        std::string r = emHex(b);
        for (char16_t c : ParaUtf16(texto)) {
            b = ((b + c) % 255) ^ proximaChave();
            r += emHex(b);
        }
        return r;
    }
    if (modo == "D") {
        unsigned b = static_cast<unsigned>(ValorHex(texto.substr(0, 2)));
        std::u16string r;
        size_t i = 2;
        // A text of only its first byte has nothing after it to read.
        do {
            const unsigned v = static_cast<unsigned>(ValorHex(texto.substr(i, 2)));
            const unsigned d = v ^ proximaChave();
            // The sum is taken modulo 255, so 0 and 255 scramble alike after a
            // byte of 255; a text holds no NUL, so it is 255 ("ÿ").
            const unsigned c = b < d ? d - b : d + 255 - b;
            r.push_back(static_cast<char16_t>(c == 0 ? 255 : c));
            b = v;
            i += 2;
        } while (i < texto.size());
        return DeUtf16(r);
    }
    return std::string();
}

}  // namespace korva
