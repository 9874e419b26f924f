// TF_Relatorio_Nota_Entrada_Unica "Nota de Entrada": one page for the
// register's current invoice with the issuing company, the destination
// company chosen in its dialog, the dates, the totals and the materials
// with their warehouse and current average cost. Items without a material
// or a warehouse are left out.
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

class __attribute__((visibility("default"))) TF_Relatorio_Nota_Entrada_Unica : public TF_Relatorio_Default {
public:
    // `nota`: the register's invoice dataset, on the invoice to print.
    explicit TF_Relatorio_Nota_Entrada_Unica(db::Query& nota);
    ~TF_Relatorio_Nota_Entrada_Unica() override;

    std::unique_ptr<db::Query> Q_Item_Entrada;
    std::unique_ptr<db::Query> Query1;  // "SELECT 1 FROM DUAL": the one body
    report::Band* QRBand1 = nullptr;    // the invoice's boxes and the materials' titles
    report::Band* QRSubDetail1 = nullptr;  // one line per material
    report::Label* QRLabelNumero = nullptr;
    report::Label* QRLabelEmpresaOrigem = nullptr;
    report::Label* QRLabelEmpresaDestino = nullptr;
    report::Label* QRLabelEntrada = nullptr;
    report::Label* QRLabelEmissao = nullptr;
    report::Label* QRLabelTotalItens = nullptr;
    report::Label* QRLabelTotalNota = nullptr;

    void SetEmpresaDestino(const std::string& Value) { FEmpresaDestinoID = Value; }
    // Reopens the items and fills the boxes from the register's row.
    void F_Relatorio_Nota_Entrada_UnicaBeforePrint();

private:
    db::Query& nota_;
    std::string FEmpresaDestinoID;
    std::unique_ptr<report::DatasetSource> fonte_, fonteItens_;
};

}  // namespace korva
