// TF_eDocContingenciaEPEC ("Documentos em Contingência EPEC não
// Autorizados"): the NF-e issued in EPEC contingency (form 4) that are still
// processing or refused, for the clerk to mark and transmit in full. The
// run optionally regenerates each marked note's data on the server, then
// hands the marked notes to the resolve of the e-document screen that
// opened the dialog (the manager screen or the in-process one) and shows
// that screen's progress log. The marks live in the dialog's list only.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "frame/forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// What the dialog uses of the screen that opens it.
struct DonoContingenciaEPEC {
    // The screen's NF-e resolve: checks the screen's selection (the notes
    // under key 1 of KORVA.CLAUSULA_IN) and walks the list it is given from
    // its current row.
    std::function<void(db::Query& notas)> resolverNFeFacade;
    // The screen's selection query, reopened once the marked notes are listed.
    db::Query* Q_NFeSelecionada = nullptr;
    // The screen's progress log, copied into the dialog after the run.
    ui::ColorLog* RichProgresso = nullptr;
    // The screen's company: the dialog lists and sends only its notes, as
    // the screen sends with that company's data and certificate.
    double codigoEmpresa = 0;
};

class TF_eDocContingenciaEPEC : public TF_DetailGrid5 {
public:
    TF_eDocContingenciaEPEC(ui::Component* owner, DonoContingenciaEPEC dono);
    ~TF_eDocContingenciaEPEC() override;
    const char* ClassName() const override { return "TF_eDocContingenciaEPEC"; }

    db::Query* Q_Nota;
    std::unique_ptr<db::DataSource> DS_Nota;
    ui::SpeedButton* b_Resolver;
    ui::SpeedButton* b_localiza;
    ui::SpeedButton* SpeedButton2;
    ui::Label* lblTransmQTD;
    ui::Label* lblAutorizadosQTD;
    ui::Label* lblErrosQTD;
    ui::Grid* cxGridNFe;
    ui::GridTableView* cxGridNFeTB;
    ui::GridColumn* cxGridNFeTBSEL;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Button* btnExportaRomaneioExcel;
    ui::ColorLog* RichProgresso;

    // True while a run is in progress; the number shown as sent: the marked
    // notes the screen's resolve reached in the last run.
    bool vEnviandoSefaz = false;
    int qtdEnvio = 0;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    // "&Transmitir": the run without regeneration.
    void B_GravaClick(ui::Component* Sender) override;
    // "&Resolver": the run with regeneration.
    void b_ResolverClick(ui::Component* Sender);
    void b_localizaClick(ui::Component* Sender);
    void B_SairClick(ui::Component* Sender) override;
    void b_SelecionarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);
    void btnExportaRomaneioExcelClick(ui::Component* Sender);
    void Q_NotaAfterOpen(db::Dataset& DataSet);
    void Q_NotaAfterScroll(db::Dataset& DataSet);

private:
    void processarNotas(bool regerar);
    void regerarNFe(int id_nota_fiscal);
    // 0 unmark, 1 mark, 2 invert, over the rows the grid shows.
    void marcarNotas(int modo);
    void habilitarControles(bool habilitar);
    void adicionarProgresso(const std::string& texto, ui::TColor cor);
    void copiarProgressoTela();
    void mostraContador();

    DonoContingenciaEPEC dono_;
    // The notes the resolve reached while a run is in progress.
    std::set<int> alcancadas_;
};

extern TF_eDocContingenciaEPEC* F_eDocContingenciaEPEC;

// Creates the dialog owned by `dono` (kept in F_eDocContingenciaEPEC while
// it is up), shows it modally and releases it.
void mostrarContingenciaEPEC(ui::Component* dono, DonoContingenciaEPEC operacoes);

}  // namespace korva
