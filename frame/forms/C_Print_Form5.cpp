// The "5" print-options base and the library's data exports.
#include "frame/forms/C_Print_Form5.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Print_Form.h"
#include "frame/forms/U_RelatorioExportar.h"
#include "platform/net/json.h"
#include "platform/report/cell.h"
#include "platform/report/spreadsheet.h"
#include "platform/report/xml_spreadsheet.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

// Excel's standard column width, in characters.
constexpr double kLarguraPadrao = 8.43;

// A value written by what its text reads as: a number, else a date (with
// its time when it has one), else the text itself.
report::Cell CelulaPeloTexto(const std::string& texto) {
    double numero = 0;
    // The numeric test comes first, so a text that would also pass as a date becomes a number.
    if (rtl::TryStrToFloat(texto, numero)) return report::Cell::Number(numero);
    rtl::TDateTime data = 0;
    if (rtl::TryStrToDateTime(texto, data))
        return data == std::floor(data) ? report::Cell::Date(data) : report::Cell::DateTime(data);
    return report::Cell::Text(texto);
}

// The counterpart of CelulaPeloTexto for ExportaTipado: the field's declared type decides, so
// digits stored in a text field stay text. Null is settled before the switch, which keeps a
// missing number an empty cell instead of a zero.
report::Cell CelulaPeloTipo(const db::Field& f) {
    if (f.IsNull()) return report::Cell::Null();
    switch (f.DataType()) {
        case db::FieldType::Float:
        case db::FieldType::Currency: return report::Cell::Number(f.AsFloat());
        case db::FieldType::Integer: return report::Cell::Int(f.AsInteger());
        case db::FieldType::Date:
        // Date fields share the DateTime cell here, with no test for a missing time part as in
        // CelulaPeloTexto.
        case db::FieldType::DateTime: return report::Cell::DateTime(f.AsDateTime());
        default: return report::Cell::Text(f.DisplayText());
    }
}

// The workbook in the format its file's extension names: ".xls" the XML
// spreadsheet that spreadsheet programs open as a workbook, else .xlsx.
// The library wrote it, so it may hand it to the desktop afterwards.
void GravaPlanilha(const std::string& arquivo, const report::SheetData& planilha) {
    // The comparison ignores case, so "REL.XLS" also gets the XML format.
    if (rtl::SameText(rtl::ExtractFileExt(arquivo), ".xls")) report::WriteXmlSpreadsheet(arquivo, planilha);
    else report::WriteXlsx(arquivo, planilha);
    // Registration follows the write, so a writer that throws leaves the file unregistered.
    // AbrePlanilha's default openers rely on it.
    RegistraArquivoGerado(arquivo);
}

}  // namespace

// Through the frame's hand-over, which gives the desktop only files the
// library wrote.
std::function<bool(const std::string&)> TF_Print_Form5::AbridorPlanilha = [](const std::string& arquivo) {
    return AbreArquivo(arquivo);
};
std::function<bool(const std::string&)> TF_Print_Form5::AbridorOfficeSuite = [](const std::string& arquivo) {
    return AbreArquivoPlanilha(arquivo);
};

// The fields that hold the buttons are filled here and not by initialisers, so nothing may use
// them before this constructor has run.
TF_Print_Form5::TF_Print_Form5(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Print_Form5";
    Caption = "Relatorio";
    detalhe::MontaJanelaImpressao(this, 460, BaseTeclaEnter::Print_Form5);
    B_Visualiza = CriaBotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Exportar = CriaBotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar");
    // Exportar and Envia are created hidden, so a subclass that supports them has just to set
    // Visible.
    B_Exportar->Visible = false;
    B_Envia = CriaBotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail");
    B_Envia->Visible = false;
    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    detalhe::CriaComandosImpressao(this);
    siLang_F_Print_Form5 = new ui::LangTable(this);
    siLang_F_Print_Form5->Name = "siLang_F_Print_Form5";
}

// Arms the guard with callbacks that come back through VisualizaProtegido and ImprimeProtegido.
// Guarda is private and armed nowhere else, so a subclass that overrides FormCreate must call this
// one.
void TF_Print_Form5::FormCreate(ui::Component*) {
    ui::Application->ProcessMessages();
    Guarda.Arma(
        *this, [this](ui::Component* s) { VisualizaProtegido(s); }, [this](ui::Component* s) { ImprimeProtegido(s); });
}

void TF_Print_Form5::FormShow(ui::Component*) {}
void TF_Print_Form5::FormKeyPress(ui::Component*, char32_t&) {}
// Visualiza and Imprime do nothing at this level; a subclass supplies the work by overriding them.
void TF_Print_Form5::B_VisualizaClick(ui::Component*) {}
void TF_Print_Form5::B_ImprimeClick(ui::Component*) {}
void TF_Print_Form5::B_SairClick(ui::Component*) { Close(); }

// Both wrappers hand the form itself to the guard, so the command runs under its control and not
// directly from the button.
void TF_Print_Form5::VisualizaProtegido(ui::Component* Sender) { Guarda.Visualiza(*this, Sender); }
void TF_Print_Form5::ImprimeProtegido(ui::Component* Sender) { Guarda.Imprime(*this, Sender); }

// The korva:: qualifier is needed: inside the class the plain name finds this two-argument member
// and hides the free function.
void TF_Print_Form5::Preview(ui::Component*, TppReport* Report) { korva::Preview(Report); }

// True means the export may go on. The error_code overload keeps exists() from throwing; a path
// that can't be examined counts as absent, and the writer then meets the problem itself. Any
// answer but Yes, including closing the dialog, refuses.
bool TF_Print_Form5::PodeSobrescrever(const std::string& arquivo) {
    std::error_code ec;
    if (!std::filesystem::exists(arquivo, ec)) return true;
    return ui::MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                          ui::MsgDlgType::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

// Builds the whole sheet in memory before writing, so an error while reading rows leaves an
// existing file untouched. The overwrite question comes first, which spares the user a long read
// that ends in a refusal.
void TF_Print_Form5::exportar_excel(db::Dataset* Q_Registro, const std::string& arquivo, int NumeroTotalColunas) {
    if (!PodeSobrescrever(arquivo)) return;
    // Zero asks for all fields, and a larger count is cut to what the query has: with 8 fields, 0
    // gives 8, 5 gives 5 and 12 gives 8.
    const int colunas = std::min(NumeroTotalColunas == 0 ? Q_Registro->FieldCount() : NumeroTotalColunas,
                                 Q_Registro->FieldCount());
    report::SheetData planilha;
    planilha.Name = "Planilha1";
    for (int i = 0; i < colunas; ++i) {
        const std::string rotulo = Q_Registro->Fields(i).DisplayName();
        // The starting width is the label's length plus 3, but at least the standard one: "Nome"
        // gives 7 and so takes 8.43, "Quantidade" gives 13.
        planilha.Columns.push_back(
            report::SheetColumn{rotulo, std::max(kLarguraPadrao, static_cast<double>(rtl::Length(rotulo)) + 3), {}});
    }
    {
        // The inner block ends the wait cursor before the closing message appears.
        ui::HourGlass espera(ui::crSQLWait);
        // Rewinds first, so the caller's position doesn't matter; the dataset is left at its end.
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next()) {
            std::vector<report::Cell> linha;
            for (int i = 0; i < colunas; ++i) {
                const db::Field& f = Q_Registro->Fields(i);
                // A null still takes its cell, or later values in the row would slide one column
                // to the left. It has no part in the width.
                if (f.IsNull()) {
                    linha.push_back(report::Cell::Null());
                    continue;
                }
                const std::string texto = f.AsString();
                // The reference stays valid because no column is added while rows are read.
                double& largura = planilha.Columns[static_cast<size_t>(i)].Width;
                // Widths only grow: a 5-character value asks for 15, and a later one of 20
                // characters raises that to 30.
                largura = std::max(largura, static_cast<double>(rtl::Length(texto)) + 10);
                linha.push_back(CelulaPeloTexto(texto));
            }
            planilha.Rows.push_back(std::move(linha));
        }
        GravaPlanilha(arquivo, planilha);
    }
    ui::MessageDlg("Relatório exportado com sucesso", ui::MsgDlgType::mtInformation, ui::mbOK);
}

// Does the work of exportar_excel2 and exportar_excel_filtro_fields. It reports its own outcome,
// so callers get neither a result nor, for ordinary errors, an exception. The overwrite question
// is not asked here.
void TF_Print_Form5::ExportaTipado(db::Dataset* Q_Registro, const std::string& arquivo, const std::string& pFields,
                                   bool filtra) {
    try {
        // Field indexes are chosen once and drive both header and rows, which keeps the two
        // aligned.
        std::vector<int> campos;
        // With filtering on, pFields needs a comma at both ends: ",Nome,Valor," selects both
        // labels, whereas "Nome,Valor" selects neither. The commas also stop "Nome" from matching
        // inside "NomeCompleto". Columns keep the dataset's order, not that of pFields.
        for (int i = 0; i < Q_Registro->FieldCount(); ++i)
            if (!filtra || pFields.find("," + Q_Registro->Fields(i).DisplayName() + ",") != std::string::npos)
                campos.push_back(i);
        report::SheetData planilha;
        planilha.Name = "Relatório";
        for (int i : campos) planilha.Columns.push_back(report::SheetColumn{Q_Registro->Fields(i).DisplayName(), 0, {}});
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next()) {
            std::vector<report::Cell> linha;
            for (int i : campos) linha.push_back(CelulaPeloTipo(Q_Registro->Fields(i)));
            planilha.Rows.push_back(std::move(linha));
        }
        GravaPlanilha(arquivo, planilha);
        // Asked after the file is written and registered, since AbrePlanilha may be called
        // straight away.
        if (ui::MessageDlgCaption(".:: Processo Concluído ::.", "Exportação concluída! \r\nDeseja visualizar a planilha?",
                                  ui::MsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
            AbrePlanilha(arquivo);
    } catch (const ui::EUnexpectedDialog&) {
        // Caught ahead of the general handler so that it reaches the caller instead of raising
        // another dialog.
        throw;
    } catch (const std::exception&) {
        ui::MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
    }
}

void TF_Print_Form5::exportar_excel2(db::Dataset* Q_Registro, const std::string& arquivo) {
    // With the filter off the empty list is ignored; with it on, an empty list would select no
    // field.
    ExportaTipado(Q_Registro, arquivo, {}, false);
}

void TF_Print_Form5::exportar_excel_filtro_fields(db::Dataset* Q_Registro, const std::string& pFields,
                                                  const std::string& arquivo) {
    ExportaTipado(Q_Registro, arquivo, pFields, true);
}

// Unlike the spreadsheet exports, this one shows no dialog: it returns quietly on success and
// throws on failure.
void TF_Print_Form5::exportar_csv_filtro_fields(db::Dataset* DataSet, const std::string& arquivo,
                                                const std::string& pJsonArrayStr) {
    try {
        const net::Json lista = net::ParseJson(pJsonArrayStr);
        if (!lista.is_array()) throw rtl::Exception("A lista de campos não é um array JSON");
        // Each entry names a field and its column's caption; both must be there.
        auto membro = [](const net::Json& entrada, const char* nome) {
            const net::Json* m = net::JsonFind(entrada, nome);
            if (!m || !m->is_string()) throw rtl::Exception(std::string("Entrada sem \"") + nome + "\" na lista de campos");
            return m->get<std::string>();
        };
        std::vector<std::string> cabecalho;
        std::vector<db::Field*> campos;
        // Columns follow the order of the JSON list, matched by FieldName and not by label. An
        // entry whose "campo" matches no field is passed over before its "descricao" is looked at.
        for (const auto& entrada : lista) {
            const std::string campo = membro(entrada, "campo");
            for (int i = 0; i < DataSet->FieldCount(); ++i)
                if (DataSet->Fields(i).FieldName() == campo) {
                    cabecalho.push_back(membro(entrada, "descricao"));
                    // The pointers are kept across Next(), so each one reads its value from the
                    // row that is current at the time.
                    campos.push_back(&DataSet->Fields(i));
                    break;
                }
        }
        std::vector<std::vector<std::string>> linhas;
        // There is no First() here: a dataset standing on row 3 of 10 gives 8 lines, and one
        // already at its end gives just the header.
        for (; !DataSet->Eof(); DataSet->Next()) {
            std::vector<std::string> linha;
            for (db::Field* f : campos) {
                std::string texto = f->DisplayText();
                // Values go out unquoted, so a ";" inside one would start a new column: "a;b" is
                // written as "ab".
                texto.erase(std::remove(texto.begin(), texto.end(), ';'), texto.end());
                linha.push_back(std::move(texto));
            }
            linhas.push_back(std::move(linha));
        }
        report::CsvOptions opcoes;
        opcoes.Separator = ";";
        opcoes.Encoding = "UTF-8";
        opcoes.LineEnd = "\r\n";
        opcoes.Quote = false;
        // Two columns holding 1 and Ana come out as "1;Ana;".
        opcoes.TrailingSeparator = true;
        report::WriteCsv(arquivo, cabecalho, linhas, opcoes);
    } catch (const std::exception& e) {
        // Errors raised above for a bad list are wrapped too, so callers see one exception type
        // with the cause after the prefix.
        throw rtl::Exception("Erro ao Gerar Arquivo!\r" + std::string(e.what()));
    }
}

void TF_Print_Form5::exportar_pdf(TppReport* Relatorio, const std::string& arquivo) {
    if (!PodeSobrescrever(arquivo)) return;
    {
        ui::HourGlass espera(ui::crSQLWait);
        Relatorio->SavePdf(arquivo);
    }
    ui::MessageDlg("Relatório exportado com sucesso", ui::MsgDlgType::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_relatorio(db::Dataset* Q_Registro, TppReport* Relatorio, int NumeroTotalColunas) {
    // The dialog is modal, so its inputs must be set before ShowModal. The guard frees it even if
    // that throws; the query and report stay the caller's.
    TF_RelatorioExportar* f = ui::Create<TF_RelatorioExportar>(ui::Application);
    rtl::ScopeExit libera([f] { f->Free(); });
    f->Q_Registro = Q_Registro;
    f->ppRelatorio = Relatorio;
    f->NumeroTotalColunas = NumeroTotalColunas;
    f->ShowModal();
}

bool TF_Print_Form5::AbrePlanilhaExcel(const std::string& arquivo) {
    try {
        // An unset opener counts as a failed start, since calling an empty std::function would
        // throw.
        return AbridorPlanilha && AbridorPlanilha(arquivo);
    } catch (const std::exception&) {
        return false;
    }
}

bool TF_Print_Form5::AbrePlanilhaOpenOffice(const std::string& arquivo) {
    try {
        return AbridorOfficeSuite && AbridorOfficeSuite(arquivo);
    } catch (const std::exception&) {
        return false;
    }
}

// The office suite is tried only when the first opener fails or throws, as both helpers turn
// exceptions into false.
void TF_Print_Form5::AbrePlanilha(const std::string& arquivo) {
    if (AbrePlanilhaExcel(arquivo)) return;
    if (AbrePlanilhaOpenOffice(arquivo)) return;
    ui::MessageDlgCaption(".:: Advertência ::.",
                          "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                          "softwares estão instalado!",
                          ui::MsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace korva
