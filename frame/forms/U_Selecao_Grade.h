// The tick column of a list the clerk marks row by row or all at once:
// the rows its grid view shows, in the view's order, and the tick of one row
// stored in the list's cache only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/rtl/scope.h"
#include "platform/ui/grids.h"

namespace korva {

// Each row the view shows, found in `d` by its key column `chave`, with the
// list frozen meanwhile and back on its row afterwards.
inline void PercorreLinhasVisiveis(ui::GridTableView& view, db::Dataset& d, const std::string& chave,
                                   const std::function<void(db::Dataset&)>& passo) {
    if (!d.Active()) return;
    const int linha = d.RecNo();
    ui::GridColumn* coluna = view.ColumnByFieldName(chave);
    std::vector<rtl::Variant> chaves;
    if (coluna) {
        for (int i = 0, n = view.FilteredRecordCount(); i < n; ++i)
            chaves.push_back(view.Value(view.FilteredRecordIndex(i), coluna));
    } else {
        for (d.First(); !d.Eof(); d.Next()) chaves.push_back(d.FieldByName(chave).Value());
    }
    d.DisableControls();
    rtl::ScopeExit volta([&d, linha] {
        if (d.Active() && linha > 0) d.SetRecNo(linha);
        d.EnableControls();
    });
    for (const rtl::Variant& k : chaves)
        if (d.Locate(chave, k)) passo(d);
}

// The row's tick (`campo`, 1 or 0), posted into the cache when it changes.
inline void MarcaLinha(db::Dataset& d, int valor, const char* campo = "SELECIONADO") {
    if (d.FieldByName(campo).AsString() == std::to_string(valor)) return;
    d.Edit();
    d.FieldByName(campo).SetAsInteger(valor);
    d.Post();
}

}  // namespace korva
