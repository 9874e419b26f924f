// The small lookups both e-document screens call from their other
// operations: whether a cattle purchase order has ICMS payment guides, the
// company of a coupon and of an NF-e, whether an MDF-e blocks the
// cancellation of an NF-e or CT-e, the reading of the manager's error
// answers ("EXCEPTION", class and message between delimiters), and the
// queries, refusals and writes of a cancellation and of the MDF-e events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/fwd.h"
#include "platform/ui/fwd.h"

namespace korva {

// A form of issue of a document as both screens hand it on: the code stored
// on the document (1 normal), its name and the contingency reason.
struct TFormaEmissao {
    int16_t codigo = 1;
    std::string descricao;
    std::string MotivoContingencia;
};

// The stored form of a document sent in SCAN contingency.
constexpr int16_t kFormaEmissaoScan = 3;
// True when the selection's current document was sent in SCAN (its
// FORMA_EMISSAO is 3).
bool emitidoEmScan(db::Dataset& documento);
// A document sent in SCAN is cancelled in SCAN only: when the selection
// holds one (`emScan`) and the mode shown is another, warns, naming the
// kind ("NFe" or "CTe"), and abandons the command.
void recusaCancelamentoForaDoScan(bool emScan, const TFormaEmissao& formaMostrada, const std::string& especie);

// True when the company's cattle-purchase parameter asks for payment guides
// (INFORMAR_GUIA_RECOLHIMENTO 1) and the order has at least one; a company
// without the parameter row never has guides.
bool existeGuiaRecolhimento(double id_ordem_compra_gado, double codigo_empresa);
// The same for the cattle purchase order of an adjustment entry note (an
// NF-e of origin "FE", whose SEQUENCIAL_NOTA is the entry note of a
// settlement); any other note has none.
bool existeGuiaRecolhimentoNotaAcerto(const std::string& origem, double sequencial_nota, double codigo_empresa);

// The company of the coupon, read on the coupon connection; 0 when it does
// not exist.
double empresaCupom(db::Database& conexaoCupom, double id_cupom);

// The company of the NF-e; 0 when it does not exist.
double empresaNota(double id_nota_fiscal);
// The authorisation protocol the NF-e keeps; "" when it has none.
std::string protocoloAutorizacaoNota(double id_nota_fiscal);
// Puts the NF-e back in the situation it had before a send or a
// cancellation the authority refused or never had, committed at once (in a
// savepoint of the caller's transaction when one is open).
void restaurarSituacaoNota(double id_nota_fiscal, const std::string& situacao);
// The same for a CT-e.
void restaurarSituacaoCTe(double id_cte, const std::string& situacao);

// A query of the screen (CriaConsulta) over `sql` whose edits (the rows'
// marks) stay in its cache and are never written back.
db::Query* CriaConsultaEmCache(ui::Component* dono, const std::string& nome, const std::string& sql);

// The MDF-e documents (ID_MDFE, SITUACAO_MDFE, DESCRICAO_SITUACAO) of an
// NF-e (id_cte 0) or of a CT-e (id_nota_fiscal 0), made for the screen.
db::Query* CriaConsultaMDFeDocumentos(ui::Component* dono);

// True when an MDF-e of the document is neither in typing ("D") nor
// cancelled ("C"); the query is then left on that MDF-e, whose
// DESCRICAO_SITUACAO goes into the caller's refusal. Every MDF-e of the
// document counts, whatever order the rows come in.
bool mdfeImpedeCancelamento(db::Query& Q_MDFeDocumentos, double id_cte, double id_nota_fiscal);
// Warns the clerk and answers false unless the document (its row in
// documento, an NF-e when id_cte is 0) is authorised and no MDF-e keeps it.
bool DocumentoCancelavel(db::Dataset& documento, db::Query& Q_MDFeDocumentos, double id_cte, double id_nota_fiscal);

// The MDF-e (ID_MDFE) of a load's master load (binds
// :SEQUENCIAL_ROMANEIO) united with those of a trip (:ID_CTE_VIAGEM).
extern const char* const kSqlMDFeRomaneioViagem;

// The company's intermediary of the note's order category
// (CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL); empty when not set or when
// the note does not exist.
std::string cnpjIntermediadorNota(double id_nota_fiscal);
std::string perfilIntermediadorNota(double id_nota_fiscal);

// One row of KORVA.LOG_KORVA (database user, server time, the three texts
// bound). Inside a transaction someone else owns it does not commit; it
// never raises.
// A send, cancellation, void or event reaches the authority for good and
// stores what it did as it goes, each step committed at once (the
// "processing" mark before, the answer after). Inside a transaction the
// host holds, that record would go with the host's rollback, and on the
// embedded store, which has one writer, a session of its own would wait
// for the host's lock and fail after the authority answered: so the
// command does not start there. Says so to the clerk and returns false;
// true when it may go (`operacao`: "transmitir", "cancelar"...).
bool semTransacaoAbertaParaEnvio(const std::string& operacao);

void registrarLogRetorno(const std::string& form, const std::string& action, const std::string& obs);

// True when the manager's answer carries its error marker "EXCEPTION" (any case).
bool respostaErroManager(const std::string& retorno);
// The error of such an answer: the text after the first delimiter, its
// first field, a blank and the rest ("EXCEPTION|Classe|Mensagem" ->
// "Classe Mensagem"); without a delimiter a blank and the whole answer.
std::string mensagemErroManager(const std::string& retorno, const std::string& delimitador);

// ---- the cancellation and the MDF-e events (U_eDocCancelamentoEventos.cpp)

// A warning box with its OK.
void AvisoDocumento(const std::string& texto);

// The NF-e being cancelled (:ID_NOTA_FISCAL): key, id, number, series,
// situation, justification, emission date and DATA_CANCELAMENTO_NFE (the
// server's moment when the note has none), then the screen's `colunas`
// (each with its leading comma) and `juncoes` after the note (NF).
db::Query* CriaConsultaCancelamentoNFe(ui::Component* dono, const char* colunas, const char* juncoes);
// The CT-e being cancelled (:ID_CTE) under the screen's name for it: its
// id, justification, date, situation and key, the issuer's CNPJ, the
// cancellation date as text (DATA_CANCELAMENTO_CTE, now when empty), the
// offset of the company's state (FUSO) and the authorisation protocol
// (PROTOCOLO).
db::Query* CriaConsultaCancelamentoCTe(ui::Component* dono, const char* nome);
// The MDF-e being cancelled (:ID_MDFE): id, justification, dates,
// situation, key, issuer's CNPJ, the event's moment in the issuer's state
// (DATA_HORA_EVENTO), the authorisation protocol (PROTOCOLO) and the offset
// of the company's state (FUSO).
db::Query* CriaConsultaCancelamentoMDFe(ui::Component* dono);
// The closing's query (kSqlEncerramentoMDFe) as Q_EncerramentoMDFe.
db::Query* CriaConsultaEncerramentoMDFe(ui::Component* dono);
// Opens the event's query `q` for the manifest; unless it is authorised,
// warns that only an authorised one may be `operacao` ("cancelar",
// "encerrar") and answers false.
bool AbreManifestoAutorizado(db::Query& q, double id_mdfe, const std::string& operacao);

// Refuses a cancellation's selection: with the numbers of those not
// authorised (`recusados`, comma-separated) or, when none was counted,
// asking for one. `documentos` names them in the plural ("nota(s)",
// "CTe(s)"), `autorizados` the kind that may go ("notas fiscais", "CTe"),
// `um` one of them ("nota", "CTe"). Returns when neither applies.
void RecusaSelecaoCancelamento(const std::string& recusados, int contados, const std::string& documentos,
                               const std::string& autorizados, const std::string& um);
// Walks the selection from its current row: the rows `conta` answers
// true for (it may note what it needs of each) are counted, and those not
// authorised (SITUACAO "A") named; back on the first row, refuses as above.
// True when a counted one was sent in SCAN.
bool VerificaCancelamentoDocumentos(db::Dataset& selecao, const std::function<bool(db::Dataset&)>& conta,
                                    const std::string& documentos, const std::string& autorizados,
                                    const std::string& um);
// The same for the ticked manifests, which must be authorised or closed
// ("A", "E").
void RecusaCancelamentoManifestos(db::Dataset& selecao);
// For ticked manifests in another operation: those in none of the
// situations `aceitas` are named between `antes` and `depois`; none ticked
// asks for one.
void RecusaManifestosForaDasSituacoes(db::Dataset& selecao, const std::vector<std::string>& aceitas,
                                      const std::string& antes, const std::string& depois);

// The authority's date-time ("2026-12-18T10:00:05-03:00") as the database
// statements read it (dd/mm/yyyy hh:mm:ss); a date already in that form stays.
std::string DataHoraBanco(const std::string& data);
// The anonymous block that runs `comando` (its statements, each ending in
// ";") inside the replication bracket, left again whether they fail or not.
std::string BlocoReplicado(const std::string& comando);
// The NF-e's cancelled state with the cancellation's event XML (none:
// NULL), its protocol and its date (dd/mm/yyyy hh:mm:ss), each of these two
// keeping the stored one when empty; no commit of its own, so the caller's
// unit keeps or undoes it.
void GravaNFeCancelada(double id_nota_fiscal, const std::string& protocolo, const std::string& data,
                       const std::string& xml);
// The authority's cancellation of a CT-e ("CTE") or MDF-e ("MDFE") on its
// row: the event's protocol, the justification, the database user, the
// date (dd/mm/yyyy hh:mm:ss, or as the authority writes it) and the
// cancelled situation; no commit of its own.
void gravarCancelamentoTransporte(const std::string& documento, double id, const std::string& protocolo,
                                  const std::string& justificativa, const std::string& data);

}  // namespace korva
