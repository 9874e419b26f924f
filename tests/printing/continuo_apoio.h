// What the continuous and full-page variant tests add to the full-page
// tests' support (pagina_apoio.h): their expected pages under
// tests/data/printing/continuo/, materials of the goods and services kinds,
// and the company parameters and taxes that these layouts read.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "printing/pagina_apoio.h"

namespace continuo_teste {

using pagina_teste::Escritas;
using pagina_teste::LeArquivo;
using pagina_teste::NotaTeste;
using pagina_teste::Titulo;

class ContinuoTeste : public pagina_teste::PaginaTeste {
protected:
    // The page against its expected writes ("LLL:CCC [fonts] text" per
    // write); on a difference the printed page is left in the temporary
    // folder for inspection.
    void Compara(int pagina, const std::string& fixture) {
        ASSERT_LT(pagina, rd.QuantidadePaginas()) << fixture;
        impressao_teste::ComparaComEsperado(Escritas(rd.Paginas()[static_cast<size_t>(pagina)]), "continuo/" + fixture,
                                            pagina);
    }

    // The lines of a page that received a write at the column.
    std::vector<int> LinhasNaColuna(int pagina, int coluna) const {
        std::vector<int> linhas;
        for (const auto& s : rd.Paginas().at(static_cast<size_t>(pagina)).segments)
            if (s.column == coluna) linhas.push_back(s.line);
        std::sort(linhas.begin(), linhas.end());
        return linhas;
    }
    // The text written at exactly (line, column) of a page, "" when none.
    std::string EscritoEm(int pagina, int linha, int coluna) const {
        for (const auto& s : rd.Paginas().at(static_cast<size_t>(pagina)).segments)
            if (s.line == linha && s.column == coluna) return s.text;
        return "";
    }

    // Every write of a page whose text contains the part.
    int Contem(int pagina, const std::string& parte) const {
        int n = 0;
        for (const auto& s : rd.Paginas().at(static_cast<size_t>(pagina)).segments)
            if (s.text.find(parte) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace continuo_teste
