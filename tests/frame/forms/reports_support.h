// Shared by the report tests: an .xlsx file read back (sheet names and
// cells, through the zip and XML layers) and a small in-memory dataset.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/db/memtable.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace reports_test {

struct CelulaLida {
    std::string tipo;   // "s" shared string, "n" number, "b" Boolean
    std::string valor;  // the string itself for "s", else the <v> text
};

struct PlanilhaLida {
    std::vector<std::string> folhas;
    // First sheet, by reference ("A1", "C2", ...).
    std::map<std::string, CelulaLida> celulas;
    int linhas = 0;  // rows written in the first sheet
    const CelulaLida& operator[](const std::string& ref) const {
        static const CelulaLida vazia{};
        auto it = celulas.find(ref);
        return it == celulas.end() ? vazia : it->second;
    }
};

inline PlanilhaLida LePlanilha(const std::string& arquivo) {
    zipx::ZipReader zip{std::filesystem::path(arquivo)};
    PlanilhaLida p;
    xml::Document wb = xml::Document::Parse(zip.ReadText("xl/workbook.xml"));
    for (xml::Node s : wb.Root().Child("sheets").Children("sheet")) p.folhas.push_back(s.Attribute("name"));
    std::vector<std::string> compartilhadas;
    if (zip.Contains("xl/sharedStrings.xml")) {
        xml::Document ss = xml::Document::Parse(zip.ReadText("xl/sharedStrings.xml"));
        for (xml::Node si : ss.Root().Children("si")) compartilhadas.push_back(si.Text());
    }
    xml::Document sh = xml::Document::Parse(zip.ReadText("xl/worksheets/sheet1.xml"));
    for (xml::Node row : sh.Root().Child("sheetData").Children("row")) {
        ++p.linhas;
        for (xml::Node c : row.Children("c")) {
            CelulaLida cel;
            cel.tipo = c.Attribute("t", "n");
            cel.valor = c.ChildText("v");
            if (cel.tipo == "s") cel.valor = compartilhadas.at(std::stoul(cel.valor));
            p.celulas[c.Attribute("r")] = cel;
        }
    }
    return p;
}

}  // namespace reports_test
