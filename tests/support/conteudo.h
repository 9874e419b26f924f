// The rows a command writes, as text, to compare the store before and after
// it: every column that holds a value in every row each query selects, as
// NAME=value, the rows sorted so that the order the store returns them in
// does not count.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/driver.h"

namespace teste {

inline std::string Conteudo(db::Connection& conn, const std::vector<std::string>& consultas) {
    std::string r;
    for (const std::string& sql : consultas) {
        auto st = conn.Prepare(sql);
        st->Execute();
        std::vector<std::string> linhas;
        while (st->Fetch()) {
            std::string linha;
            for (size_t i = 0; i < st->Columns().size(); ++i) {
                const rtl::Variant v = st->Value(static_cast<int>(i));
                if (!v.IsNull()) linha += " " + st->Columns()[i].name + "=" + v.AsString();
            }
            linhas.push_back(std::move(linha));
        }
        std::sort(linhas.begin(), linhas.end());
        r += sql + "\n";
        for (const std::string& l : linhas) r += " " + l + "\n";
    }
    return r;
}

}  // namespace teste
