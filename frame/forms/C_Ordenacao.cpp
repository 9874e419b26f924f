// Title-click ordering: rewriting the ordering section of a statement.
#include "frame/forms/C_Ordenacao.h"

#include <vector>

#include "platform/db/query.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"

namespace korva {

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
    size_t marca = texto.find(kClausulaOrderBy);
    if (marca != std::string::npos) novo = texto.substr(0, marca);
    else novo = "SELECT * FROM (" + texto + ") X";
    std::string ordem = "ORDER BY " + citado;
    if (alternaDirecao) {
        bool eraAsc = texto.find("ORDER BY " + citado + kOrderAsc) != std::string::npos;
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
    int ultima = -1;
    for (int i = static_cast<int>(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].find(kClausulaOrderBy) != std::string::npos) {
            ultima = i;
            break;
        }
    if (ultima >= 0) linhas.resize(ultima);
    bool temWhere = false;
    for (const std::string& l : linhas)
        if (l.find(kClausulaWhere) != std::string::npos) temWhere = true;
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
