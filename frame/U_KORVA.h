// U_KORVA: the shared routines of the library that every screen calls
// (database lookups, optional SQL sections, item ICMS, fiscal helpers,
// screen and file routines). Each group of routines has its own source file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace db {
class Database;
class Dataset;
class ParamList;
class Query;
}
namespace ui {
class Component;
class Control;
class DBEdit;
class Grid;
class DBGrid;
class ToolBar;
}

namespace korva {

// ---- optional SQL sections and SQL text routines (U_KORVA_sql.cpp)

// Switches the named optional sections of the query's SQL on ("/*N(I)*/ ...
// /*N(F)*/", parameters with one colon) or off ("/*N(R) ... N(R)*/", one
// comment with every colon doubled). Callers switch a whole set off, then
// on only the ones they need. The query closes and re-reads its parameters.
void AlternaTrechosSQL(db::Query& query, const std::vector<std::string>& nomes, bool ligar);
// Replaces the old text by the new one in every line of the query's SQL.
void SubstituiTextoSQL(db::Query& query, const std::string& antigo, const std::string& novo);
// Every occurrence, left to right, never searching the inserted text again.
std::string SubstituiTexto(const std::string& texto, const std::string& antigo,
                           const std::string& novo);
// The lines trimmed and joined by one blank.
std::string TextoEmUmaLinha(const std::string& texto);
// Line breaks removed, then split at each delimiter character (empty fields kept).
std::vector<std::string> QuebraTexto(const std::string& texto, const std::string& delimitadores);
rtl::Variant EscolheValor(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro,
                          const rtl::Variant& seFalso);
// "Janeiro" .. "Dezembro" for 1 .. 12.
std::string NomeMes(uint8_t mes);

// ---- item ICMS computation (U_KORVA_icms.cpp)

// A share computed against an invoice total of 0 (the platform's floating-point
// division error); the item's values are left as they were.
class EZeroDivide : public rtl::Exception {
public:
    EZeroDivide() : rtl::Exception("Floating point division by zero") {}
};

// One item's share of the header discount and expenses, its ICMS base and
// value. Flags are 0 or 1 as the screens keep them (Double). On an error
// none of the var arguments is changed. `pPaisEmpresa`: the company's
// country (CODIGO_PAIS_EMPRESA of KORVA.CONFIG_KORVA) a caller working out
// many items read once; without it each call reads it.
void CalculaICMSItem(double& pAliquota, double& pReducao, double& pBaseCalculo, double pDescontoNota,
                     double pValorMercadoria, double pTotalNota, double pDespesasNota, double pValorFrete,
                     double pValorIPIBase, double pTipoTributacao, double pAjustaDiferenca, double& pDescontoItem,
                     double& pDespesasItem, double& pValorICMS, double pRecalculaBase, double pCalculaValor,
                     double pSequencialNota, double pSequencialItem, double pIgnoraDesconto,
                     double pSomenteDiferimento, double pPercentualDiferido, double pValorDescontoItem,
                     double pModalidadeICMS, double pValorPauta, const rtl::Variant* pPaisEmpresa = nullptr);

// Puts the rounding residue of the apportionment on the invoice's largest
// item, reading the other items' saved shares from the database.
void AjustaDiferencaRateio(double& pDescontoItem, double& pDespesasItem, double pValorBruto, double pDescontoNota,
                           double pDespesasNota, double pSequencialItem, double pSequencialNota);

// ---- fiscal helper routines (U_KORVA_fiscal.cpp)

// Enables the deferral edit (flag 1) or disables it and zeroes its field;
// flag -1 reads the tax situation's "diferimento" flag.
void HabilitaCampoDiferimento(const std::string& pCodigoSituacao, ui::DBEdit* pCampo, int pFlag);
// The operation's DIEF substitution code (without tax when the tax value is
// 0), Null when none. pTiposNatureza is a list of quoted codes ("'E','S'").
rtl::Variant BuscaOperacaoSTDief(const std::string& pTiposNatureza, double pCodigoNatureza, double pValorImposto);
bool CSTMonofasica(const std::string& pCodigoSituacao);
int ProdutoTributacaoMonofasica(const std::string& pTipo, double pSequencialProduto);
std::string UnidadeTributavelProduto(double pSequencialProduto);
void BuscaAdRemICMS(double& pAdRem, double& pIndiceMistura, double pCodigoMaterial, rtl::TDateTime pDataEntrada);
bool ReformaTributariaAtiva(rtl::TDateTime pDataReferencia);
std::string RegiaoUFCliente(double pCodigoCliente);
// The divergences between a typed access key and the typed invoice, one line
// each ending in CR LF; empty when they agree.
std::string ValidaChaveAcesso(const std::string& pChave, int pCodigoUF, const std::string& pDocumentoEmitente,
                              rtl::TDateTime pDataEmissao, int pModelo, int pSerie, int pNumero,
                              const std::string& pDocumentoAlternativo);

// ---- shared database routines (U_KORVA_db.cpp)

// The audit switch: set by the creation of any list screen, never reset.
void AtivaAuditoria();
bool AuditoriaAtiva();

// One column of the first row whose key column equals the key (bound as
// text), with an optional extra condition; Null when there is no row.
rtl::Variant BuscaValorCampo(const std::string& tabela, const std::string& campo, const std::string& campoChave,
                             const std::string& condicao, const rtl::Variant& valorChave);
// The same statement with the key bound in its own type: every column of
// the first row as a text parameter named and typed like it; nullptr
// when there is no row.
std::unique_ptr<db::ParamList> BuscaValoresCampos(const std::string& tabela, const std::string& campo,
                                                  const std::string& campoChave, const std::string& condicao,
                                                  const rtl::Variant& valorChave);
// A column of the one-row settings table KORVA.CONFIG_KORVA; Null without a row.
rtl::Variant BuscaConfiguracao(const std::string& coluna);
// The session company (an integer Variant, Null when none is set).
rtl::Variant EmpresaAtual();
std::string UsuarioBanco();
int CodigoUsuarioBanco();
std::string NomeInstalacao();
// "<Todas>" for 0 or less, else the company's name in upper case.
std::string NomeEmpresa(double codigoEmpresa);
// The session company's logo (bitmap bytes, for ui::Image::LoadFromBytes);
// nullptr when there is none or it cannot be read.
std::unique_ptr<rtl::Bytes> LogotipoEmpresa();
std::string RamoAtividadeEmpresa(double codigoEmpresa);
rtl::TDateTime DataHoraServidor();
// The next value of the sequence; any failure raises
// "Sequence <name> não existe!".
double ProximoSequencial(const std::string& sequencia);
// The same sequence drawn row after row (a save's items): its statement
// built and prepared once.
class Sequencia {
public:
    explicit Sequencia(const std::string& sequencia);
    ~Sequencia();
    double Proximo();

private:
    std::string nome_;
    std::unique_ptr<db::Query> q_;
};
// The entity's "ativa" flag, 0 when unknown.
int EntidadeAtiva(double idEntidade);
bool IntegracaoHabilitada(const std::string& nomeApi, const std::string& NomeRecurso);
// Whether the payable's due date was released to the user (the server's answer).
int LiberacaoVencimentoTitulo(const std::string& numeroTitulo, const std::string& usuarioLiberado,
                              double codigoEmpresa, double codigoFornecedor, rtl::TDateTime dataVencimento);
// A new open query on the library's database holding the text; stored in
// the variable and returned. The caller frees it.
db::Query* AbreConsulta(db::Query*& consulta, const std::string& sql);
// Closes and reopens the dataset, back on the row it was on when that row remains.
void ReabreConsulta(db::Dataset*& consulta, const std::string& naoUsado);
// Whether the row being edited or inserted holds changes worth saving.
bool RegistroAlterado(db::Query* consulta);

// The key-list scratch table KORVA.CLAUSULA_IN of the session.
void LimpaClausulaIn(int lista);
// One element; the column follows the value's type (number, date or text),
// anything else raises "Tipo de dado inválido!".
void InsereClausulaIn(int lista, const rtl::Variant& valor);

// One row of KORVA.LOG_KORVA, only when "ativa_log_auditoria" is 0, the user
// is not KORVA and the audit switch is on; the insert's own errors are swallowed.
void GravaLogAuditoria(std::string& log, const std::string& acao, const std::string& form);
// The readable text of a server error; the message itself when the server has none.
std::string TraduzMensagemErro(const std::string& mensagem);
// A permission hook with no rule: always true.
bool VerificaPermissao(const std::string& acao, const std::string& form);
// Warns and aborts the caller's operation silently when the user may not
// manifest a CT-e (no employee row counts as not allowed).
void VerificaPermissaoFaturarCTe();
// Whether slip printing is homologated for the species and account; warns
// when asked and it is not.
bool VerificaHomologacaoBoleto(const std::string& conta, bool avisa, double idEspecieCobranca,
                               double sequencialContaCorrente);

// Further sessions on the library's server, each with a transaction state
// of its own (the host's pending work is never committed with theirs).
// CopiaParametrosSessao gives the session the main database's driver and
// parameter list, an adopted embedded session's store file as its server;
// AbreSessaoAdicional makes one named `nome`, connects it and runs the
// library's connect step on it (PreparaSessaoAplicacao).
void CopiaParametrosSessao(db::Database& sessao);
std::unique_ptr<db::Database> AbreSessaoAdicional(const std::string& nome);

// A query owned by the component (a form's designed query): freed with it
// and reached by FechaConsultas.
db::Query* CriaConsulta(ui::Component* owner, const std::string& nome, const std::string& banco = "Data_Base");
// Closes every active query created with CriaConsulta on the form.
void FechaConsultas(ui::Component* form);

// ---- screen, file, shell and PDF routines (U_KORVA_tela.cpp)

// Switches the controls under the parent, recursively: plain and data-aware
// edits become read-only (or editable), other edits, buttons, radio groups,
// check boxes, date edits, lookup combos and grids disabled (or enabled).
void HabilitaControles(ui::Control* pai, bool habilita);
// Editable (1) or read-only (0) look of the controls under the parent; a
// container with exactly one child is left alone.
void HabilitaEdicaoControles(ui::Control* pai, int flag);
// One edit-like control of an exact known class (derived classes untouched):
// flag not 0 editable, white, tab stop; 0 read-only, menu colour, no tab
// stop (memos keep theirs). The enabled state is not changed by 0.
void HabilitaEdicaoControle(ui::Control* controle, int flag);
void HabilitaEdicaoCampo(ui::Control* campo, int flag);
// Lays the visible controls of the bar out left to right in tag order 0, 1, ...
void OrdenaBotoesBarra(ui::ToolBar* barra);
// Brings the control into view (the tab sheets holding it become active)
// and gives it the focus.
void FocaControle(ui::Control* controle);
// Exports the grid's view to a .xlsx or .xls file the user chooses.
void ExportaGridExcel(ui::Grid* grid);
// The same for a data grid: its visible columns under their titles.
void ExportaGridExcel(ui::DBGrid* grid);
// The chosen file name, or empty on cancel or when the user keeps an existing file.
std::string EscolheArquivoExcel();
// Merges the PDF files in list order into the temporary folder's file of that
// name and returns its full path. An empty list or an unreadable input raises.
std::string MesclaPDFs(const std::vector<std::string>& arquivos, const std::string& nomeSaida);
// Hands a file to the desktop to open / to the print spooler. Only files the
// library wrote itself are handed over: those of its private temporary folder
// and those marked with RegistraArquivoGerado and unchanged since; true when
// the file existed and was handed over. A PDF opens in the desktop's viewer,
// or in the program's own preview window where the desktop has none. A print
// with no printer configured, or refused by the queue, says so, offers to
// save the file, and ImprimeArquivo is false: nothing was printed.
bool AbreArquivo(const std::string& arquivo);
bool ImprimeArquivo(const std::string& arquivo);
// The same hand-over to the office suite's spreadsheet ("calc").
bool AbreArquivoPlanilha(const std::string& arquivo);
// Marks a file the library has just written outside its temporary folder (a
// document saved where a person chose, or in a configured folder) as one it
// may hand to the desktop. A missing file raises.
void RegistraArquivoGerado(const std::string& arquivo);
// How AbreArquivo, ImprimeArquivo and AbreArquivoPlanilha hand a file over
// ("open", "print" or "calc"); replaceable (tests, batch runs). Returns the
// one it replaces; an empty function puts back the default (xdg-open or the
// preview, CUPS lp, soffice --calc; no shell involved).
using ExecutorArquivo = std::function<void(const std::string& verbo, const std::string& arquivo)>;
__attribute__((visibility("default"))) ExecutorArquivo DefineExecutorArquivo(ExecutorArquivo executor);
// There is no elevation to ask for here: always false (not started).
bool ExecutaComoAdministrador(const std::string& programa, const std::string& parametros);
// Component registration has no place on this system: nothing to do.
void RegistraDll(const std::string& naoUsado, const std::string& dll, bool registra, int notifica);
// The system's programs folder.
std::string DiretorioSistema();
// The folder of a special-folder id (CSIDL_*); empty when there is none.
constexpr int CSIDL_PERSONAL = 0x0005, CSIDL_DESKTOPDIRECTORY = 0x0010, CSIDL_APPDATA = 0x001a,
              CSIDL_LOCAL_APPDATA = 0x001c, CSIDL_COMMON_APPDATA = 0x0023;
std::string PastaEspecial(int csidl);
std::string PastaDadosComuns();
// PDF merging is part of the library: nothing to install.
void InstalaDllsPDF(bool notifica);
// Whether the shared library loads.
bool DllCarregavel(const std::string& nome);
// There is no regsvr32 here: empty.
std::string CaminhoRegsvr32();
// The remote-desktop client's name ("ClientName") when it is a usable one,
// else this computer's name (at most 15 characters); in upper case.
std::string NomeEstacao();
// Double quote, "*", "/", ":", "<", ">", "?", "\" and "|" become "-".
std::string NomeArquivoValido(const std::string& texto);
// Reversible scrambler: mode "E" gives two hexadecimal digits per character
// after a random first byte; "D" gives the text back; any other mode an
// empty text. The key is the prefix followed by the installation's key, the
// setting KORVA_CIFRA_CHAVE (printable ASCII); "E" and "D" raise an error
// naming the setting when it is not set.
std::string CifraTexto(const std::string& modo, const std::string& texto, const std::string& prefixoChave);

}  // namespace korva
