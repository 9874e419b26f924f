// The payables form: a list screen that carries the payable dataset
// Q_TituloPagar (the payable record and its rules), the payable detail
// dialog and a few supporting queries. The incoming-invoice editor's three
// due-date commands create one without showing it, open its selection on
// one payable (which doubles as the user's right to see it), work through
// it and the detail dialog, and free it. Its own list view (search panel,
// status boxes, listing, cheque request) runs only while it is shown.
//   U_Titulo_Pagar.cpp         design, lifecycle, change command, list view
//   U_Titulo_Pagar_sql.cpp     the selection and the written statements
//   U_Titulo_Pagar_regras.cpp  the record rules (dataset handlers)
//   U_Titulo_Pagar_impressao.cpp the list's print layout
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace report {
class Document;
struct PrintOptions;
}  // namespace report

namespace korva {

class TF_Titulo_Pagar_Detalhe;

// What the payables rules read of the incoming-invoice editor that opened
// the payables form. The editor stands above this folder: it fills this
// while it lives and clears it when it goes.
struct EditorNotaTitulos {
    db::Dataset* Nota = nullptr;                              // its current invoice row
    const std::string* flag = nullptr;                        // "Adiciona", "Modifica"
    const std::string* InsereDataVencimentoTitulo = nullptr;  // "S" when it supplies the due dates
};
EditorNotaTitulos& EditorNotaEntrada();

// The list's search fields (item index of ComboBox1), each with its
// column, its parameter and how the typed text is bound.
enum class TipoBusca { Texto, Numero, Data };
struct CampoBusca {
    const char* item;     // caption in ComboBox1
    const char* coluna;   // expression searched
    const char* parametro;
    TipoBusca tipo;
};
const std::vector<CampoBusca>& CamposBusca();

// The selection's SQL text; `operadores[i]` is the comparison of the search
// section "CRITERIO-<i>" ("=" for every caller that looks up by equality).
std::string TextoTituloPagar(const std::vector<std::string>& operadores = {});
// The written statements of Q_TituloPagar.
void MontaGravacaoTituloPagar(db::UpdateSql& upd);

class TF_Titulo_Pagar : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Pagar(ui::Component* owner);
    ~TF_Titulo_Pagar() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar"; }

    db::Query* Q_TituloPagar;
    db::UpdateSql UpdateSQL1;
    std::unique_ptr<db::DataSource> DS_TituloPagar;
    db::Query* Q_Empresa;
    std::unique_ptr<db::DataSource> DS_Empresa;
    db::Query* Q_BloqueiaAlteracaoTitulo;
    db::Query* Q_Ocorrencias;
    db::Query* Q_ValidaEmpresa;

    // List view.
    ui::Panel* Panel1;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::ComboBox* ComboBox1;  // search field
    ui::ComboBox* ComboBox2;  // operator
    ui::Edit* Word_Search;
    ui::RadioGroup* RG_Caixa;  // "&Maiúsculas", "Mi&núsculas", "&Idêntico"
    ui::CheckBox* CheckBox1;   // "Abertos"
    ui::CheckBox* CheckBox2;   // "Liquidados"
    ui::CheckBox* CheckBox3;   // "Vencidos"
    ui::CheckBox* CheckBox4;   // "PagFor"
    ui::SpeedButton* B_Pesquisa;
    ui::SpeedButton* B_Recibo;
    ui::SpeedButton* b_solicitacao;
    ui::DBGrid* DBGrid1;

    bool titulo = false;
    int utiliza_devolucao = 0;
    bool v_CadastroContrato = false;
    std::string v_origem;
    std::string sql_titulo_pagar;  // the selection's design text
    int hoje_ = 0;                 // the server's date of the last opening

    // The list's print layout, built at the first print.
    std::unique_ptr<TppReport> ppRelatorio;
    void MontaRelatorio();

    // How the cheque request prints (the system's spooler unless replaced).
    std::function<void(const report::Document&, const report::PrintOptions&)> OnPrint;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void B_AlteraClick(ui::Component* Sender) override;
    void B_ExcluiClick(ui::Component* Sender) override;
    void B_PrintClick(ui::Component* Sender) override;
    void B_PesquisaClick(ui::Component* Sender);
    void Combo_EmpresaCloseUp(ui::Component* Sender);
    void ComboBox1Change(ui::Component* Sender);
    void CheckBox2Click(ui::Component* Sender);
    void CheckBox4Click(ui::Component* Sender);
    void b_solicitacaoClick(ui::Component* Sender);
    void B_ReciboClick(ui::Component* Sender);  // U_Titulo_Pagar_Recibo.cpp
    void DBGrid1DrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect& Rect, int DataCol,
                               ui::Column* Column, ui::GridDrawState State);

    // Switches the selection's sections for its parameters and opens it.
    void AbreTitulos();

    // Record rules (U_Titulo_Pagar_regras.cpp).
    void Q_TituloPagarAfterInsert(db::Dataset& DataSet);
    void Q_TituloPagarBeforePost(db::Dataset& DataSet);
    void Q_TituloPagarAfterPost(db::Dataset& DataSet);
    void Q_TituloPagarAfterEdit(db::Dataset& DataSet);
    void Q_TituloPagarAfterOpen(db::Dataset& DataSet);
    void Q_TituloPagarBeforeDelete(db::Dataset& DataSet);
    void Q_TituloPagarAfterScroll(db::Dataset& DataSet);
    bool habilitarDataEmissao(db::Dataset& dataSet);

    // The audit text of the current payable, written by the detail's row
    // families after their saves.
    std::string Log_Korva;

private:
    void AjustaTipoDesconto(db::Dataset& d);
    int DiasEmissaoTituloAvulso();
    bool ValidaDataEmissao(db::Dataset& d);
    void OpcoesOrigem(db::Dataset& d);
    TF_Titulo_Pagar_Detalhe* Detalhe() const;
};

extern TF_Titulo_Pagar* F_Titulo_Pagar;

// What each due-date command of the invoice editor starts with: the form
// created (owner: the application) as F_Titulo_Pagar, its selection's text
// kept as the list's initial SQL, the company list open and the selection
// opened on the payable's key for the database user (1 for a new payable).
TF_Titulo_Pagar* CriaTituloPagar(double chave);
// Frees F_Titulo_Pagar, and clears it, when the command leaves.
struct LiberaTituloPagar {
    LiberaTituloPagar() = default;
    LiberaTituloPagar(const LiberaTituloPagar&) = delete;
    LiberaTituloPagar& operator=(const LiberaTituloPagar&) = delete;
    ~LiberaTituloPagar();
};
// The detail dialog as the invoice editor opens it: no New command, the
// origin fixed.
void PreparaDetalheNota(TF_Titulo_Pagar_Detalhe& detalhe);

}  // namespace korva
