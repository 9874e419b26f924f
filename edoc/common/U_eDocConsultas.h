// The small lookups both e-document screens call from their other
// operations: whether a cattle purchase order has ICMS payment guides, the
// company of a coupon and of an NF-e, whether an MDF-e blocks the
// cancellation of an NF-e or CT-e, and the reading of the manager's error
// answers ("EXCEPTION", class and message between delimiters).
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace korva
