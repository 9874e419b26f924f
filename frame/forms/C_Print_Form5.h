// The "5" generation's print-options base: the guarded Visualiza and Imprime
// commands, the hidden Exportar and Envia buttons, and the library's data
// exports: a query to a spreadsheet (typed by its texts, or by its field
// types), to a CSV file, and a report to PDF.
#pragma once

#include <functional>
#include <string>

#include "frame/forms/C_Print_Form.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/dataset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/language.h"
#include "platform/ui/menus.h"

namespace korva {

class TF_Print_Form5 : public ui::Form, public ComponentesImpressao {
public:
    explicit TF_Print_Form5(ui::Component* owner);
    const char* ClassName() const override { return "TF_Print_Form5"; }

    ui::SpeedButton* B_Exportar;
    ui::SpeedButton* B_Envia;
    ui::LangTable* siLang_F_Print_Form5;

    // For subclasses.
    db::Dataset* MainTable = nullptr;
    TppReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    std::string caminho;

    virtual void B_VisualizaClick(ui::Component* Sender);
    virtual void B_ImprimeClick(ui::Component* Sender);
    virtual void B_SairClick(ui::Component* Sender);
    virtual void FormCreate(ui::Component* Sender);
    virtual void FormShow(ui::Component* Sender);
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
    void VisualizaProtegido(ui::Component* Sender);
    void ImprimeProtegido(ui::Component* Sender);

    // The report in a TF_Preview, released also on error.
    void Preview(ui::Component* Sender, TppReport* Report);

    // The spreadsheet exports write the format the path's extension names:
    // ".xls" the XML workbook, any other the .xlsx workbook.
    //
    // Every field (or the first NumeroTotalColunas) under its display label;
    // a value whose text reads as a number is written as a number, else one
    // that reads as a date as a date, else as text. Asks before overwriting.
    // Errors propagate.
    void exportar_excel(db::Dataset* Q_Registro, const std::string& caminho, int NumeroTotalColunas);
    // Every field typed by its field type (numbers, integers, dates), other
    // fields as their display text, into the sheet "Relatório"; offers to
    // open the file. Errors are shown, not raised.
    void exportar_excel2(db::Dataset* Q_Registro, const std::string& caminho);
    // As exportar_excel2, with only the fields whose ",label," occurs in pFields.
    void exportar_excel_filtro_fields(db::Dataset* Q_Registro, const std::string& pFields, const std::string& caminho);
    // The entries of a JSON array of {"campo", "descricao"} that name a
    // field: a header of descriptions, then the rows from the current one on,
    // each value followed by ";" (";" inside values dropped). UTF-8.
    void exportar_csv_filtro_fields(db::Dataset* DataSet, const std::string& caminho, const std::string& pJsonArrayStr);
    // The report as a PDF file; asks before overwriting.
    void exportar_pdf(TppReport* ppRelatorio, const std::string& caminho);
    // The export dialog (file and format) for the query or the report.
    void exportar_relatorio(db::Dataset* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas);

    // Opens a file in the spreadsheet application, else in the office suite;
    // warns when neither starts.
    void AbrePlanilha(const std::string& arquivo);
    bool AbrePlanilhaExcel(const std::string& arquivo);
    bool AbrePlanilhaOpenOffice(const std::string& arquivo);
    // How the two applications are started (true when one took the file);
    // replaceable, so that a test or an installation can choose.
    static std::function<bool(const std::string& arquivo)> AbridorPlanilha;
    static std::function<bool(const std::string& arquivo)> AbridorOfficeSuite;

private:
    bool PodeSobrescrever(const std::string& caminho);
    void ExportaTipado(db::Dataset* Q_Registro, const std::string& caminho, const std::string& pFields, bool filtra);
    GuardaImpressao Guarda;
};

}  // namespace korva
