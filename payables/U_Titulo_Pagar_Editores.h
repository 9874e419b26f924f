// What the payable detail hands to the record dialogs of its modality and
// cost rows: the payable being changed (its list's current row), the two
// cached row datasets with their data sources, the cost totals and the two
// modes that decide how the dialogs save and whether they may change
// anything. The dialogs read the payable and write only their own row.
#pragma once

#include <functional>

namespace db {
class DataSource;
class Dataset;
class Query;
}  // namespace db

namespace korva {

struct TituloPagarEmEdicao {
    // The payable list's Q_TituloPagar (DS_TituloPagar): its current row is the payable.
    db::Query* Q_TituloPagar = nullptr;
    db::DataSource* DS_TituloPagar = nullptr;
    // Q_Titulo_Modalidade (DS_Titulo_Modalidade): the modality rows of the payable.
    db::Query* Q_Titulo_Modalidade = nullptr;
    db::DataSource* DS_Titulo_Modalidade = nullptr;
    // Q_Custo_Titulo_Pagar (DS_Custo_Titulo_Pagar): its cost rows.
    db::Query* Q_Custo_Titulo_Pagar = nullptr;
    db::DataSource* DS_Custo_Titulo_Pagar = nullptr;
    // Q_Total_Custo (DS_Total_Custo): VALOR_DISTRIBUIDO and A_DISTRIBUIR of the payable.
    db::Query* Q_Total_Custo = nullptr;
    db::DataSource* DS_Total_Custo = nullptr;
    // utiliza_devolucao of the payable list is 1 (return mode).
    std::function<bool()> ModoDevolucao;
    // v_nota_entrada_fechado of the payable detail.
    std::function<bool()> NotaEntradaFechada;

    bool Devolucao() const { return ModoDevolucao && ModoDevolucao(); }
    bool NotaFechada() const { return NotaEntradaFechada && NotaEntradaFechada(); }
};

}  // namespace korva
