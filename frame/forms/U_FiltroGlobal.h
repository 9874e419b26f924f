// The criterion editor of the first-generation lists: the person composes a
// condition in a memo (operator buttons insert column comparisons) and picks
// an ordering; OK returns a new statement wrapping the list's initial one,
// tried on the server first, plus the values of the list's own parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Global_Form.h"
#include "platform/db/driver.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class Query;
}
namespace ui {
class Button;
class CheckBox;
class GroupBox;
class Label;
class ListView;
class Memo;
class PageControl;
class TabSheet;
}  // namespace ui

namespace korva {

// One parameter of the list's query: its value, name and data type (the
// three columns of the original's two-dimensional array).
struct ValorParametroFiltro {
    rtl::Variant Valor;
    std::string Nome;
    db::FieldType Tipo = db::FieldType::Unknown;
};

class TF_FiltroGlobal : public ui::Form, public BarraFerramentas {
public:
    explicit TF_FiltroGlobal(ui::Component* owner);
    ~TF_FiltroGlobal() override;
    const char* ClassName() const override { return "TF_FiltroGlobal"; }

    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::PageControl* PageControl1;
    ui::TabSheet* TS_Criterio;       // "Critério de Seleção"
    ui::TabSheet* TS_Classificacao;  // "Classificação"
    ui::Label* Label1;
    ui::ListView* ListFieldWhere;
    ui::GroupBox* GroupBox1;  // "Operadores"
    ui::SpeedButton* B_Igual;
    ui::SpeedButton* B_Diferente;
    ui::SpeedButton* B_Menor;
    ui::SpeedButton* B_Maior;
    ui::SpeedButton* B_MenorIgual;
    ui::SpeedButton* B_MaiorIgual;
    ui::SpeedButton* B_AbreParenteses;
    ui::SpeedButton* B_FechaParenteses;
    ui::SpeedButton* B_E;
    ui::SpeedButton* B_OU;
    ui::SpeedButton* B_Iniciado;
    ui::SpeedButton* B_Finalizado;
    ui::SpeedButton* B_Contendo;
    ui::SpeedButton* B_Periodo;
    ui::Label* Label2;
    ui::Memo* MemoWhere;
    ui::Button* B_Limpar;
    ui::Button* B_Restaurar;
    ui::Label* Label3;
    ui::ListView* ListFieldOrder;
    ui::Label* Label4;
    ui::ListView* ListFieldOrderSelect;
    ui::CheckBox* ckDesc;
    ui::Button* B_adiciona;
    ui::Button* B_Remove;
    std::unique_ptr<db::Query> Query1;  // tries the statement

    std::string SQLCommand;     // not used
    std::string ResultCommand;  // the statement built by OK
    std::vector<ValorParametroFiltro> ParametersValues;
    int ParametersCount = 0;
    std::string Valor;          // not used
    std::string SQL_MAINTABLE;  // the statement to wrap
    std::string CONDICAO_EXTRA; // a condition the caller always adds

    // The ordering list as comma text (entries "CAMPO" or "CAMPO desc").
    std::string OrdemCommaText() const;
    void SetOrdemCommaText(const std::string& texto);

    // The new statement after OK, or the query's SQL text after Cancel.
    // Hidden, OK runs at once; when the criterion fails there the caller's
    // filter is abandoned (rtl::EAbort).
    std::string Filtro(db::Query*& MainTable, bool Oculto);

    void B_OKClick(ui::Component* Sender);
    void B_CancelaClick(ui::Component* Sender);
    void OperadorComparacaoClick(ui::Component* Sender);  // = <> < > <= >=
    void OperadorTextoClick(ui::Component* Sender);       // Iniciado por, Contendo, Finalizado por
    void B_PeriodoClick(ui::Component* Sender);
    void ConectorClick(ui::Component* Sender);            // E, OU, ( and )
    void B_LimparClick(ui::Component* Sender);
    void B_RestaurarClick(ui::Component* Sender);
    void B_adicionaClick(ui::Component* Sender);
    void B_RemoveClick(ui::Component* Sender);

    // The value literal for the selected field: quoted text, a TO_DATE of a
    // date typed dd/mm/yyyy, or the value as typed. An unreadable date shows
    // its message and abandons the action.
    std::string FormataValor(const std::string& valor);

private:
    std::string CampoSelecionado() const;
    void Acrescenta(const std::string& texto);
    db::Query* MTable = nullptr;
    std::string StrWhere;
    bool oculto_ = false;
};

}  // namespace korva
