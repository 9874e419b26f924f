// Title-click ordering: rewriting the ordering section of a statement.
#include "frame/forms/C_Ordenacao.h"

#include <algorithm>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"

namespace korva {

std::vector<size_t> MarcasForaDeLiterais(const std::string& texto, const std::string& marca) {
    // The markers are comments themselves: each position is tried against
    // the marker before a comment is skipped.
    std::vector<size_t> onde;
    if (marca.empty()) return onde;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\'' || c == '"') {
            // To the closing mark; a doubled mark continues the same text.
            size_t j = i + 1;
            while (j < texto.size()) {
                if (texto[j] == c) {
                    if (j + 1 < texto.size() && texto[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
            continue;
        }
        if (texto.compare(i, marca.size(), marca) == 0) {
            onde.push_back(i);
            i += marca.size() - 1;
            continue;
        }
        // Other comments are skipped whole: an apostrophe in one opens no literal.
        if (texto.compare(i, 2, "--") == 0) {
            i = std::min(texto.find('\n', i), texto.size());
        } else if (texto.compare(i, 2, "/*") == 0) {
            const size_t fim = texto.find("*/", i + 2);
            i = fim == std::string::npos ? texto.size() : fim + 1;
        }
    }
    return onde;
}

int UltimaLinhaCom(const std::vector<std::string>& linhas, const std::string& marca) {
    std::string texto;
    std::vector<size_t> inicio;
    for (const std::string& l : linhas) {
        inicio.push_back(texto.size());
        texto += l;
        texto += '\n';
    }
    const std::vector<size_t> marcas = MarcasForaDeLiterais(texto, marca);
    if (marcas.empty()) return -1;
    const auto linha = std::upper_bound(inicio.begin(), inicio.end(), marcas.back());
    return static_cast<int>(linha - inicio.begin()) - 1;
}

std::string CampoCitado(const std::string& campo) {
    std::string out = "\"";
    for (char c : campo) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void OrdenaTextoPorCampo(db::Query& query, const std::string& campo, bool alternaDirecao) {
    ui::HourGlass ampulheta;
    const std::string texto = query.SQL.Text();
    const std::string citado = CampoCitado(campo);
    std::string novo;
    const std::vector<size_t> marcas = MarcasForaDeLiterais(texto, kClausulaOrderBy);
    if (!marcas.empty()) novo = texto.substr(0, marcas.front());
    else novo = "SELECT * FROM (" + texto + ") X";
    std::string ordem = "ORDER BY " + citado;
    if (alternaDirecao) {
        bool eraAsc = !MarcasForaDeLiterais(texto, "ORDER BY " + citado + kOrderAsc).empty();
        ordem += eraAsc ? kOrderDesc : kOrderAsc;
    }
    query.SQL.BeginUpdate();
    query.SQL.SetText(novo);
    query.SQL.Add(kClausulaOrderBy);
    query.SQL.Add(ordem);
    query.SQL.EndUpdate();
    query.Open();
}

void OrdenaLinhasPorCampo(db::Query& query, const std::string& campo, MarcaWhere marca,
                          const std::string& direcao) {
    ui::HourGlass ampulheta;
    std::vector<std::string> linhas = query.SQL.Lines();
    const int ultima = UltimaLinhaCom(linhas, kClausulaOrderBy);
    if (ultima >= 0) linhas.resize(ultima);
    const bool temWhere = UltimaLinhaCom(linhas, kClausulaWhere) >= 0;
    bool poeWhere = marca == MarcaWhere::SeAusenteNoTexto ? !temWhere : ultima < 0;
    if (poeWhere) linhas.push_back(kClausulaWhere);
    linhas.push_back(kClausulaOrderBy);
    linhas.push_back("ORDER BY " + CampoCitado(campo) + direcao);
    query.SQL.BeginUpdate();
    query.SQL.Clear();
    for (const std::string& l : linhas) query.SQL.Add(l);
    query.SQL.EndUpdate();
    query.Open();
}

db::Query* QueryDoCampo(ui::Column* Column) {
    if (!Column) return nullptr;
    db::Field* f = Column->Field();
    return f ? dynamic_cast<db::Query*>(f->DataSet()) : nullptr;
}

db::Query* QueryDaGrade(ui::Column* Column) {
    if (!Column || !Column->Grid()) return nullptr;
    db::DataSource* ds = Column->Grid()->DataSource();
    return ds ? dynamic_cast<db::Query*>(ds->DataSet()) : nullptr;
}

std::string NomeCampo(ui::Column* Column) {
    if (!Column) return {};
    db::Field* f = Column->Field();
    return f ? f->FieldName() : Column->FieldName;
}

}  // namespace korva
