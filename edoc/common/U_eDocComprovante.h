// The delivery receipts of exit notes ("Comprovante de Entrega") and the
// stub list of the notes ("Relação de Canhotos") that the e-document
// screens print for the notes a clerk ticked. A receipt runs over pages of
// a fixed number of item lines per note: every page carries the note's
// header and its page "n/m"; the pages before a note's last show the
// continuation dots, the last one the totals, due dates and signature
// boxes; the slaughter traceability of the orders printed goes on a
// summary page of its own, and without it the company may print a
// payment-on-delivery receipt at the foot. The stub list shows each note
// with its access key as a bar code.
#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/ui/component.h"

namespace report {
class DatasetSource;
}

namespace korva {

class TComprovanteEntrega {
public:
    // The queries are owned by `dono`; Q_ParametrosVendas is the screen's
    // sales parameters of the company (IMPRIME_RECIBO_PGTO_ENTREGA).
    TComprovanteEntrega(ui::Component* dono, db::Query* Q_ParametrosVendas);
    ~TComprovanteEntrega();

    // One row per receipt page of the notes under key 1 (`linhas` item lines a page).
    db::Query* Q_ComprovanteQuebra;
    db::Query* Q_Comprovante;
    db::Query* Q_ComprovanteTitulos;
    db::Query* Q_ComprovanteTotal;
    // The traceability lines of the sales orders under key 13.
    db::Query* Q_ComprovanteRastreabilidade;
    db::Query* Q_ParametrosVendas;
    std::unique_ptr<report::BandedReport> ppComprovante;
    report::ImageElement* ppImage1SbrCompRast = nullptr;

    // The receipts of the notes under key 1, on the screen or to the
    // printer named (empty: the current one).
    void imprimeComprovante(int linhas, bool Visualiza, const std::string& impressora = {});

    // The report's events.
    void ppTitleBand4BeforePrint();
    void ppDetailBand8BeforePrint();
    void ppDetailBand10AfterPrint();
    void ppGroupFooterBand4BeforePrint();
    void ppSummaryBand5BeforePrint(bool& imprime);
    void ppSummaryBand5AfterPrint();
    void ppGroupHeaderBand7BeforePrint();

private:
    void Monta();
    std::unique_ptr<report::DatasetSource> paginas_, itens_, titulos_;
    bool detalheImpresso_ = false;
    bool rastreabilidade_ = false;
    // The page being printed (the footer prints after the rows moved on).
    double notaAtual_ = 0, paginaAtual_ = 0, paginaFinal_ = 0;
};

// The stub list of the notes under key 13 (of species "NFe", of the
// user's companies), on the screen or to the printer named; nothing when
// none qualifies.
class TRelacaoCanhotos {
public:
    explicit TRelacaoCanhotos(ui::Component* dono);
    ~TRelacaoCanhotos();
    db::Query* Q_Canhotos;
    std::unique_ptr<report::BandedReport> ppCanhotos;
    void imprime(bool visualiza, const std::string& impressora = {});

private:
    std::unique_ptr<report::DatasetSource> fonte_;
};

}  // namespace korva
