// The search dialogs that take a statement in Open: the rows show in a grid,
// the person narrows them by a word compared with a chosen column (the word
// a bound parameter, the column one of the statement's own), and OK returns
// the chosen row's value. TF_PesquisaColunas holds what the "2" and "5"
// dialogs share; F_PesquisaGlobal2 is the shared instance of the first.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

#include "frame/forms/U_PesquisaGlobal.h"

namespace ui {
class ComboBox;
}

namespace korva {

class TF_PesquisaColunas : public ui::Form, public ComponentesPesquisa {
public:
    ~TF_PesquisaColunas() override;

    ui::Label* Label1;  // "Campo"
    ui::ComboBox* ComboBox1;  // the column
    ui::Label* Label2;  // "Operador"
    ui::ComboBox* ComboBox2;  // the operator
    ui::Label* Label3;  // "Pesquisa"
    ui::RadioButton* RB_Maiusculas;
    ui::RadioButton* RB_Minusculas;
    ui::RadioButton* RB_Identico;

    int ResultField = 1;            // not used: Open's arguments decide
    bool WordSearch = false;        // not used
    // Values bound to the statement's :names each time it opens, so that a
    // caller never writes a value into the text; the next Open clears them.
    std::vector<std::pair<std::string, rtl::Variant>> Parametros;

    // Runs the search on the chosen column, operator and letter case.
    virtual void Pesquisa();
    virtual void B_OKClick(ui::Component* Sender);
    void B_CancelaClick(ui::Component* Sender);
    void Pesquisar2Click(ui::Component* Sender);

protected:
    TF_PesquisaColunas(ui::Component* owner, const std::vector<std::string>& operadores);
    // Puts the statement between the section markers and opens it.
    void AbreComando(const std::string& sql, const std::string& orderField);
    void LigaParametros();
    // The search panel for the style; the columns offered are the query's
    // fields less `semColuna` (compared in capitals).
    void PreparaPesquisa(pgStyle style, int defaultField, int defaultOperator, const std::string& semColuna);
    // Replaces the condition section by the search predicate (and an extra
    // line at the end), binds the word and reopens.
    void AplicaPredicado(const std::string* linhaExtra = nullptr);
    virtual ui::Control* ControlePesquisa() const = 0;  // the search button
    virtual ui::Control* Grade() const = 0;
    int resultado_ = 1;
    bool escolheu_ = false;
    std::vector<rtl::Variant> linha_;  // the chosen row
};

class TF_PesquisaGlobal2 : public TF_PesquisaColunas {
public:
    explicit TF_PesquisaGlobal2(ui::Component* owner);
    ~TF_PesquisaGlobal2() override;
    const char* ClassName() const override { return "TF_PesquisaGlobal2"; }

    ui::Button* B_Pesquisa;
    ui::DBGrid* DBGrid1;

    // ResultField, DefaultField and DefaultOperator are 1-based ("Contendo"
    // is operator 1). The column's value, or Null on cancel.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style);

    void FormShow(ui::Component* Sender);
    void DBGrid1TitleClick(ui::Column* Column);

protected:
    ui::Control* ControlePesquisa() const override;
    ui::Control* Grade() const override;

private:
    pgStyle style_ = pgWordSearch;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace korva
