// The register's way to the XML export dialog "Exportar XML", which the XML
// import's folder (above this one) builds: that folder registers here how to
// create the dialog, and the register's command prepares and shows it.
#pragma once

#include <functional>

namespace db {
class Query;
}
namespace ui {
class Component;
class DateEdit;
class Form;
class Label;
}

namespace korva {

class TF_Nota_Entrada_Novo;

// What the register sets on the dialog before showing it.
class IExportacaoXml {
public:
    virtual ~IExportacaoXml() = default;
    virtual ui::Form& Formulario() = 0;
    virtual ui::DateEdit* PeriodoInicial() = 0;
    virtual ui::DateEdit* PeriodoFinal() = 0;
    // The legend label of a situation letter ("A", "V", "D", "C", "R", "F").
    virtual ui::Label* LegendaSituacao(char situacao) = 0;
    // The dialog's list of invoices, whose fields get the register's formats.
    virtual db::Query* NotasEntrada() = 0;
    // Selects the register's company and loads the invoices of the period.
    virtual void AtualizaDados() = 0;
};

// A new dialog owned by `owner`; the caller frees its form.
using CriaExportacaoXml = std::function<IExportacaoXml*(ui::Component* owner)>;
void RegistraExportacaoXml(CriaExportacaoXml cria);

// The command "Exportar XML em pasta local": creates the dialog with the
// register as owner, sets its period to the server's date, loads it, copies
// the register's situation colours and the list's formats, shows it
// modally and frees it, also after an error.
void AbreExportacaoXml(TF_Nota_Entrada_Novo& registro);

}  // namespace korva
