// What runs around an NF-e send on both e-document screens, once for both:
// the receivables service Supplier Pay's steps of the sale, the bank slips
// of the authorised notes, and the reports of the invoiced loads to the
// trip-monitoring and traceability services. Each screen calls them with its
// own progress log, its selection (the NF-e ids under key 1 of
// KORVA.CLAUSULA_IN) and its company.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/component.h"

namespace db {
class Dataset;
class Query;
}
namespace rtl {
class Variant;
}
namespace ui {
class ColorLog;
}

namespace korva {

class TF_eDocImpressaoBoleto;

// A line of the screen's progress log.
using LogPosEnvio = std::function<void(const std::string& texto, ui::TColor cor)>;
// The screen's setter of a note back into processing (committed on its own).
using NotaProcessamento = std::function<void(double idNota)>;

// ---- Supplier Pay (KORVA_VEN.PKG_SUPPLIER_PAY on the database server)

// Before the send: every invoice of the selection of a Supplier Pay
// customer. A refusal is raised with its readable text and stops the send.
void supplierPayRevalidarPreAutorizacoes(const LogPosEnvio& log);
// After the send: the billing of the invoices the service takes (authorised;
// an FS-DA one also in processing when the analysis type says so). A refused
// invoice goes back into processing, in red, and the next goes on.
void supplierPayEnviarFaturamento(const LogPosEnvio& log, const NotaProcessamento& processamento);
// After the send: the slips of the same invoices; a refusal is red, the next goes on.
void supplierPaySolicitarBoletos(const LogPosEnvio& log);
// The cancellation of one cancelled invoice's billing, when the service holds
// its transaction and has not cancelled it yet. A refusal puts the invoice
// back into processing and is raised with its readable text.
void supplierPayCancelarFaturamento(const LogPosEnvio& log, const NotaProcessamento& processamento, double idNota);

// ---- the bank slips of the authorised notes of a send

// What a screen adds to the slips of its sends.
struct BoletosPosEnvio {
    // The registration service's path, for the remittance types "PM", "PA"
    // and "PG" of the slips' account.
    std::function<void()> registro;
    // Return notes (origin "DE") take slips only where the company's
    // materials parameter says so, and then they are shown, not sent.
    bool devolucoes = false;
};

// The slip screen made for one command, owned by the application and
// released with its queries closed, also when the command fails.
struct TelaBoletoEdoc {
    TF_eDocImpressaoBoleto* f;
    TelaBoletoEdoc();
    ~TelaBoletoEdoc();
    TelaBoletoEdoc(const TelaBoletoEdoc&) = delete;
    TelaBoletoEdoc& operator=(const TelaBoletoEdoc&) = delete;
};

// The remittance type of an account: "PG" when the registration service
// serves it, else its own type, "SM" when it has none.
std::string tipoRemessaConta(const rtl::Variant& contaCorrente);
// The remittance type of the account the selection's first receivable is
// collected on (its correspondent account, else its own, else its bank's).
std::string tipoRemessaSelecao();
// True when the company's materials parameter DEVOLUCAO_ENTRADA_BOLETO is 1.
bool devolucaoEntradaBoleto(double codigoEmpresa);

// After a send: the selection (read again from its first row) has its
// slips issued and e-mailed ("SM"; resent when the first note already has a
// typed line) or handed to the registration path. Never raises: a fault is
// a red line.
void processarPosEnvio(const LogPosEnvio& log, db::Dataset& selecao, const BoletosPosEnvio& opcoes);
// The slips of the authorised notes of the selection through the slip
// screen, operation 0 send or 1 resend.
void gerarBoletosPosEnvio(const LogPosEnvio& log, db::Dataset& selecao, int operacao, const BoletosPosEnvio& opcoes);
// The slip layouts of the receivables of the notes under key 7 are
// homologated (or the receivable is Supplier Pay's). With nothing to check
// the answer is false, and the log says why.
bool verificarHomologacaoBoletos(const LogPosEnvio& log);

// ---- the slip registration service's inclusion (PlugBoleto)

// The statement of a screen's Q_ParametrosPlugBoleto: the slip data of each
// open collection receivable, with the optional sections "CRITERIO-00"
// (receivables under key 10) and "CRITERIO-01" (exit notes under key 9) and
// the parameters OPCAO_VALOR and DATA_BASE.
std::string SqlParametrosPlugBoleto();

// What the inclusion takes from the screen it runs for.
struct TelaPlugBoleto {
    ui::Component* tela = nullptr;
    LogPosEnvio log;
    ui::ColorLog* progresso = nullptr;
    // The screen's slip rows and the statement it was built with.
    db::Query* parametros = nullptr;
    const std::string* sqlParametros = nullptr;
    // The load list (SEQUENCIAL_ROMANEIO) and the NF-e list (its current row).
    db::Dataset* romaneios = nullptr;
    db::Dataset* nfe = nullptr;
    std::function<bool()> abaRomaneio, abaNFe;
};

// The inclusion of a screen's slips at the registration service: its
// datasets and their before-open steps (the slip rows' own is set on the
// screen's Q_ParametrosPlugBoleto).
class TInclusaoPlugBoleto {
public:
    explicit TInclusaoPlugBoleto(TelaPlugBoleto tela);
    TInclusaoPlugBoleto(const TInclusaoPlugBoleto&) = delete;
    TInclusaoPlugBoleto& operator=(const TInclusaoPlugBoleto&) = delete;

    // The remittance type of the account of the current slip row.
    std::string tipoRemessaContaBoleto();
    // Numbers the slips without a bank number, registers them, asks for
    // their situation and shows the first one.
    void incluirBoletosPlugBoleto();
    // The bank number of one receivable, in a unit of work of its own (a
    // savepoint inside an open transaction); a failure is a red line.
    void gerarNossoNumero(double sequencialTituloReceber);

    // The in-process screen's run: numbers, registers and asks for the
    // situation of the shown slips, then prints every registered slip that
    // has its file, all together.
    void gerenciarBoletosPlugBoleto();
    void imprimirBoletosPlugBoleto(ui::Component* form);

    void abrirNotasPlugBoleto();
    void reabrirNotasPlugBoleto();
    void reabrirParametrosPlugBoleto();
    void consultarImprimirBoletos();
    void fecharConsultasPlugBoleto();

    db::Query* Q_NotasPlugBoleto;
    db::Query* Q_NotaSaidaPlugBoleto;
    db::Query* Q_Obs_Bancos;
    db::Query* Q_SolicitaPlugBoleto;

private:
    // Opens the shown slips' parameters and gives each slip its bank number
    // when the first has none.
    void numerarBoletosPlugBoleto();
    void Visi(db::Dataset&);
    void Q_NotasPlugBoletoBeforeOpen(db::Dataset&);
    void Q_NotaSaidaPlugBoletoBeforeOpen(db::Dataset&);
    void Q_Obs_BancosBeforeOpen(db::Dataset&);
    void Q_SolicitaPlugBoletoBeforeOpen(db::Dataset&);
    TelaPlugBoleto tela_;
};

// ---- the invoiced loads

// The trip-monitoring console (layouts "T" and "A"), run unseen for each
// complete load of the sent notes not reported yet, owned by `dono`, with
// the outcome in the log; a load's failure is red and the next one goes on.
void integrarMonitoramentoViagem(const LogPosEnvio& log, ui::Component* dono, int empresa);
// The legacy trip-monitoring service (layout "R"): every complete load of
// the selection not reported yet ("P") is reported; a failure is red and
// the next load goes on.
void enviarViagensMonitoramento(ui::ColorLog* progresso, int empresa);
// Withdraws the report of every reported load ("A", "M") none of whose
// invoices is approved any longer.
void cancelarViagensMonitoramento(ui::ColorLog* progresso, int empresa);
// The traceability export of every load of the selection with approved
// invoices of a participating customer; a failed load is dropped without a
// line (the export has stored and notified it) and the next one goes on.
void enviarRomaneiosSafeTrace(ui::ColorLog* progresso, int empresa);

}  // namespace korva
