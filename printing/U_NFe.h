// TF_NFe: the NF-e TXT import-file generator. Up to 200 invoices of one
// kind become one text file in the company's NF-e folder, in the import
// layout of the tax authority's emitter program (records of
// U_NFe_Registros.h), with a database copy of each invoice's text, the list
// of the requested invoices that gave no text (TF_NFe_Msg), a conference
// print of their e-documents and, for companies that issue through the web
// emitter, the offer to open it in the browser.
//
// The form is the small progress display of the run. Its caller creates it,
// shows it, calls gerarNFe once and releases it, also after an exception.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/forms.h"

namespace db {
class Query;
}
namespace ui {
class Label;
class ProgressBar;
}
namespace report {
class BandedReport;
class DatasetSource;
}

// Visible outside the library for the programs that measure and test the
// generator in-process (the register reaches it from inside).
#define KORVA_NFE_API __attribute__((visibility("default")))

namespace korva {

// The keys of the requested invoices, positions 1 to 200 (0 unused).
using TNronf = std::array<int, 201>;
// 200 rows by 4 columns, positions 1 to 200 and 1 to 4 (row and column 0 unused).
using TMnota = std::array<std::array<std::string, 5>, 201>;

class KORVA_NFE_API TF_NFe : public ui::Form {
public:
    explicit TF_NFe(ui::Component* owner);
    ~TF_NFe() override;
    const char* ClassName() const override { return "TF_NFe"; }

    // count keys of nronf (1 to 200) of kind tpnf ("F", "A", "DE", "DS",
    // "FE", "ES", "EC"); nfini the first number of a renumbering (-1 none);
    // funcaoEmissor 1 for an interactive print command (progress shown,
    // conference print and web-emitter question). Failures raise.
    void gerarNFe(const TNronf& nronf, int count, const std::string& tpnf, double nfini, int funcaoEmissor);

    ui::Label* lblBuscandoNFs;
    ui::Label* lblMontandoNFe;
    ui::Label* lblGravandoNFe;
    ui::ProgressBar* GaugeProgressao;

    // The working queries and the kinds' queries (U_NFe_Consultas).
    db::Query* Q_NF;
    db::Query* Q_NFItem;
    db::Query* Q_NF_Referenciadas;
    db::Query* Q_Titulos;
    db::Query* Q_infCpl;
    db::Query* Q_TotalNFP;
    db::Query* Q_NPR;
    db::Query* Q_NF_Faturamento;
    db::Query* Q_NFItem_Faturamento;
    db::Query* Q_NF_Avulsa;
    db::Query* Q_NFItem_Avulsa;
    db::Query* Q_NF_ReferenciadasAvulsa;
    db::Query* Q_NF_DevolucaoEntrada;
    db::Query* Q_NFItem_DevolucaoEntrada;
    db::Query* Q_NF_ReferenciadasDevEntrada;
    db::Query* Q_NF_DevolucaoSaida;
    db::Query* Q_NFItem_DevolucaoSaida;
    db::Query* Q_NF_ReferenciadasDevSaida;
    db::Query* Q_NF_FaturamentoEntrada;
    db::Query* Q_NFItem_FaturamentoEntrada;
    db::Query* Q_NF_EntradaSuprimento;
    db::Query* Q_NFItem_EntradaSuprimento;
    db::Query* Q_NF_Cooperados;
    db::Query* Q_NFItem_Cooperados;

    // The conference print.
    db::Query* Q_Relatorio;
    db::Query* Q_RelatorioItens;
    db::Query* Q_RelatorioFatura;
    report::BandedReport* Relatorio() const { return relatorio_.get(); }
    void RelatorioBeforePrint();
    void ppGroupHeaderBand2BeforePrint();
    void ppDetailBand2BeforePrint();

    // The file the last run wrote (empty when none).
    const std::string& ArquivoGerado() const { return arquivo_; }

private:
    void MontaRelatorio();
    void ImprimeConferencia();
    void PerguntaEmissorWeb(const std::string& ip, const std::string& porta);
    void Passo(ui::Label* rotulo, bool ativo);

    std::unique_ptr<report::BandedReport> relatorio_;
    std::unique_ptr<report::DatasetSource> fonteRelatorio_, fonteItens_, fonteFatura_;
    std::string arquivo_;
};

KORVA_NFE_API extern TF_NFe* F_NFe;

// The SQL of the "ES" header and item queries (the incoming invoices of the
// register), as the form gives them to Q_NF_EntradaSuprimento and
// Q_NFItem_EntradaSuprimento.
KORVA_NFE_API const std::string& SqlNFEntradaSuprimento();
KORVA_NFE_API const std::string& SqlNFItemEntradaSuprimento();

}  // namespace korva
