// TF_Relatorio_Resumo_Expedicao: the summary of several loads of the
// loading screen: boxes and pieces per product (and, when asked, per
// product line) over the items of the loads under key 0, with the quantity
// that the clients' line preferences admit ("TOTAL RESTRIÇÕES"): of the
// shipped items their batches, of the others the stock that the shipment
// computation allocated to them.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Relatorio_Default.h"

namespace db {
class Query;
}
namespace report {
class DatasetSource;
}

namespace korva {

class __attribute__((visibility("default"))) TF_Relatorio_Resumo_Expedicao : public TF_Relatorio_Default {
public:
    // clausula_in: the selected loads as the screen lists them ("12,15");
    // only the caption shows it, the queries read key 0.
    TF_Relatorio_Resumo_Expedicao(const std::string& clausula_in, bool resumoLinha);
    ~TF_Relatorio_Resumo_Expedicao() override;

    std::unique_ptr<db::Query> Q_ProdutoCaixa, Q_ProdutoPeca, Q_LinhaCaixa, Q_LinhaPeca;

    // Opens the queries and shows the pages in the preview / sends them to
    // the printer with the copies asked for.
    void Preview();
    void Imprime(const std::string& impressora, int copias);

private:
    void Abre();
    std::string clausula_in_;
    bool resumoLinha_;
    std::unique_ptr<report::DatasetSource> fonteProdutoCaixa_, fonteProdutoPeca_, fonteLinhaCaixa_, fonteLinhaPeca_;
};

}  // namespace korva
