// What the payables prints build alike: the rows of a dataset as a report
// reads them (the named amount columns with the reports' amount pattern),
// a column's title and field, the company logo filled once, the preview.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"

namespace korva {

class LinhasComValores : public report::DatasetSource {
public:
    LinhasComValores(db::Dataset& dataset, std::initializer_list<const char*> valores)
        : report::DatasetSource(dataset), valores_(valores.begin(), valores.end()) {}
    std::string DisplayText(const std::string& coluna) const override {
        for (const std::string& c : valores_)
            if (coluna == c) {
                const report::Cell v = Value(coluna);
                return v.IsNull() ? std::string() : rtl::FormatFloat("#,0.00;-#,0.00", v.AsNumber());
            }
        return report::DatasetSource::DisplayText(coluna);
    }

private:
    std::vector<std::string> valores_;
};

// A listed column: its title in the header band at `topo` (mm), its field
// in the detail band, both in small print and right-aligned for an amount.
struct ColunaRelatorio {
    const char* titulo;
    const char* campo;
    double x, w;
    bool valor;
};
inline void ColunasRelatorio(report::Band& cabecalho, report::Band& detalhe, const ColunaRelatorio* colunas,
                             size_t quantas, double topo) {
    for (size_t i = 0; i < quantas; ++i) {
        const ColunaRelatorio& c = colunas[i];
        auto& t = cabecalho.AddLabel(std::string("ppTitulo") + c.campo, {c.x, topo, c.w, 4.5}, c.titulo);
        t.font.Bold = true;
        t.font.Size = 8;
        auto& d = detalhe.AddDBText(std::string("ppDB") + c.campo, {c.x, 0, c.w, 4.5}, c.campo);
        d.font.Size = 8;
        if (c.valor) t.Alignment = d.Alignment = report::Align::Right;
    }
}

// The report's logo image takes the company logo at its first print; a
// failure leaves it empty.
inline void LogotipoUmaVez(TppReport& relatorio, const char* imagem) {
    auto* img = dynamic_cast<report::ImageElement*>(relatorio.FindComponent(imagem));
    if (!img || !img->Enabled || img->Tag != 0) return;
    try {
        img->Picture = ImagemLogotipoEmpresa();
    } catch (const std::exception&) {
    }
    img->Tag = 1;
}

// The report on the rows, shown in the preview owned by `dono`; the rows
// are the report's only while it runs.
inline void PrevisualizaRelatorio(ui::Component* dono, TppReport& relatorio, report::RowSource& linhas) {
    relatorio.DataSet = &linhas;
    rtl::ScopeExit solta([&relatorio] { relatorio.DataSet = nullptr; });
    auto* preview = new TF_Preview(dono);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(&relatorio);
}

}  // namespace korva
