// TF_Relatorio_Recibo_Nota "Recibo Materiais": the goods receipt of an
// incoming invoice. One line per item with the quantity on the invoice and
// the quantity counted on arrival, under a header with the invoice, its
// supplier, its purchase orders and the people who approved, bought and
// received the goods. The register's receipt command prints it straight to
// the printer once the receiver has confirmed his password.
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

class __attribute__((visibility("default"))) TF_Relatorio_Recibo_Nota : public TF_Relatorio_Default {
public:
    TF_Relatorio_Recibo_Nota();
    ~TF_Relatorio_Recibo_Nota() override;

    // The items, the delivered orders, the users allowed to approve those
    // orders and the buyers of their items; parameter `sequencial_nota`.
    std::unique_ptr<db::Query> Q_Recibo;
    std::unique_ptr<db::Query> Q_Ordem_Compra;
    std::unique_ptr<db::Query> Q_Autorizante;
    std::unique_ptr<db::Query> Q_Executor;

    report::Band* QRBand1 = nullptr;  // the column header, on every page
    report::Band* QRBand3 = nullptr;  // one line per item
    report::Label* QRLabelNota = nullptr;
    report::Label* QRLabelFornecedor = nullptr;
    report::Label* QRLabelDataEntrada = nullptr;
    report::Label* QRLabelOrdens = nullptr;
    report::Label* QRLabelAutorizantes = nullptr;
    report::Label* QRLabelExecutores = nullptr;
    report::Label* QRLabelReceptor = nullptr;

    // The print: copies and printer (empty: the current one).
    int Copias = 1;
    std::string Impressora;

    // Opens the four queries for the invoice.
    void AbreConsultas(int SequencialNota);
    // Rebuilds the orders, approvers and buyers lists from their first rows.
    void QRBand1BeforePrint();
    // Prints without preview.
    void Imprime();

private:
    std::unique_ptr<report::DatasetSource> fonte_;
};

}  // namespace korva
