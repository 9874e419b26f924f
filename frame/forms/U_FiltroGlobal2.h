// The criteria grid of the "5" lists: each row holds connector, column,
// operator and values; OK rewrites the list's own statement between its
// section markers, with every typed value as a bound parameter, tries it,
// and reopens the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Global_Form.h"
#include "platform/db/params.h"
#include "platform/ui/forms.h"

namespace db {
class DataSource;
class Dataset;
class Field;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBComboBox;
class DBCtrlGrid;
class DBEdit;
class Label;
}  // namespace ui

namespace korva {

// One criterion written as SQL: the line and the values of its parameters.
struct LinhaCriterio {
    std::string linha;
    std::vector<std::pair<std::string, rtl::Variant>> parametros;  // name, value
};

class TF_FiltroGlobal2 : public ui::Form, public BarraFerramentas {
public:
    explicit TF_FiltroGlobal2(ui::Component* owner);
    ~TF_FiltroGlobal2() override;
    const char* ClassName() const override { return "TF_FiltroGlobal2"; }

    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Label* Label1;  // "Critério de Seleção"
    ui::Label* Label2;  // "Campo"
    ui::Label* Label3;  // "Operador"
    ui::Label* Label4;  // "Valor"
    ui::DBCtrlGrid* DBCtrlGrid1;
    ui::DBComboBox* DBComboBox3;  // CONECTOR
    ui::DBComboBox* DBComboBox1;  // CAMPO
    ui::DBComboBox* DBComboBox2;  // OPERADOR
    ui::DBEdit* DBEdit1;          // VALOR1
    ui::DBEdit* DBEdit2;          // VALOR2
    ui::Panel* DBNavigator1;
    ui::SpeedButton* DBNavigator1Insert;
    ui::SpeedButton* DBNavigator1Delete;
    std::unique_ptr<db::Query> Q_Criterio;
    std::unique_ptr<db::UpdateSql> Upd_Criterio;
    std::unique_ptr<db::DataSource> DS_Criterio;
    std::unique_ptr<db::Query> QryTeste;

    bool OK = false;  // a filter was applied

    // Shows the criteria already in Q_Criterio; OK rewrites and reopens MTable.
    void Filtro(db::Query*& MTable);

    // The line of one criterion (connector, field, operator, values) for a
    // field of `campo`'s type; `indice` numbers its parameters. Raises
    // rtl::Exception for an unknown field, operator or connector, or a value
    // that does not convert; EAbort after the message of an unreadable date.
    static LinhaCriterio MontaCriterio(bool primeiro, const std::string& conector, const db::Field& campo,
                                       const std::string& operador, const std::string& valor1,
                                       const std::string& valor2, int& indice);
    // The SQL operator of a grid operator ("IGUAL" -> "="), empty when unknown.
    static std::string OperadorSQL(const std::string& operador);

    void B_OKClick(ui::Component* Sender);
    void B_CancelaClick(ui::Component* Sender);
    void Q_CriterioNewRecord(db::Dataset& DataSet);
    void OPERADORChange(db::Field& Sender);
    void DBEdit1Click(ui::Component* Sender);
    void DBEdit2Click(ui::Component* Sender);

private:
    bool TestaCriterio(const std::vector<std::string>& linhas, const std::vector<LinhaCriterio>& criterios,
                       bool algum);
    void DaParametros(db::Query& query, const std::vector<LinhaCriterio>& criterios);
    db::ParamList ParametersValues;  // the list query's own parameters
    std::string CampoDefault;
    std::vector<std::string> linhas_;
};

}  // namespace korva
