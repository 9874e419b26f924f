// The selection of the in-process screen: the documents ticked on the
// visible tab (or the one document of the NF-e tab) under key 1 of
// KORVA.CLAUSULA_IN and in Q_NFeSelecionada; the list dataset of the tab;
// ticking the processed rows again; the check before a send or a resolve;
// the command buttons' state while a command runs; and the tick commands
// of the lists ("Selecionar Todos", "Desmarcar Todos", "Inverter Seleção").
// The lists find a grid row's document again by its id, so two documents
// of the same number (another series or model) stay apart.
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr int kLimiteEnvioNFe = 50;
const char* const kIdentificadorRegistroSelecao = "Ex_F_Nota_Entrada_Novo";


// The ids of the grid's rows, in the grid's order.
std::vector<rtl::Variant> IdsDaGrade(ui::DBGrid& grade, const char* coluna = "ID_NOTA_FISCAL") {
    std::vector<rtl::Variant> ids;
    for (int linha = 0; linha < grade.RowCount(); ++linha) ids.push_back(grade.RowValue(linha, coluna));
    return ids;
}

// Sets the tick of the list row of that id to what `valor` makes of it.
template <class F>
void MarcaPorId(db::Dataset& lista, const rtl::Variant& id, F valor, const char* coluna = "ID_NOTA_FISCAL") {
    if (id.IsNullOrEmpty() || !lista.Locate(coluna, id)) return;
    const int atual = static_cast<int>(Numero(lista.FieldByName("SEL")));
    lista.Edit();
    lista.FieldByName("SEL").SetValue(rtl::Variant(valor(atual)));
    lista.Post();
}

bool ListaPronta(db::Dataset& lista, const char* coluna = "ID_NOTA_FISCAL") {
    return lista.Active() && lista.FindField("SEL") && lista.FindField(coluna);
}

}  // namespace

// ---- selection

db::Query* TF_eDoc_Nativo::selecionarNFe() {
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    if (TabSheetNFe->TabVisible()) {
        // The NF-e tab's selection is its one document, ticked or not.
        if (ComLinha(Q_NFe)) InsereClausulaIn(1, rtl::Variant(Numero(Q_NFe->FieldByName("ID_NOTA_FISCAL"))));
    } else if (TabSheetNFSe->TabVisible()) {
        if (ComLinha(Q_NFSe)) {
            InsereClausulaIn(1, rtl::Variant(Numero(Q_NFSe->FieldByName("ID_NOTA_FISCAL"))));
            InsereClausulaIn(10, rtl::Variant(Numero(Q_NFSe->FieldByName("SEQUENCIAL_TITULO_RECEBER"))));
        }
    } else if (TabSheetOrdemCompra->TabVisible()) {
        selecionarOrdensCompra();
    } else if (TabSheetRomaneio->TabVisible()) {
        selecionarRomaneios();
    }
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

void TF_eDoc_Nativo::selecionarRomaneios() {
    V_QtdeReentradaSelecionado = 0;
    for (int linha = 0; linha < DBTVRomaneio->RowCount(); ++linha) {
        if (DBTVRomaneio->RowValue(linha, "SEL").AsString() != "1") continue;
        InsereClausulaIn(1, rtl::Variant(Numero(DBTVRomaneio->RowValue(linha, "ID_NOTA_FISCAL"))));
        if (DBTVRomaneio->RowValue(linha, "REENTREGA").AsString() == "Sim") ++V_QtdeReentradaSelecionado;
    }
}

void TF_eDoc_Nativo::selecionarOrdensCompra() {
    for (int linha = 0; linha < DBTVOrdemCompra->RowCount(); ++linha)
        if (DBTVOrdemCompra->RowValue(linha, "SEL").AsString() == "1")
            InsereClausulaIn(1, rtl::Variant(Numero(DBTVOrdemCompra->RowValue(linha, "ID_NOTA_FISCAL"))));
}

db::Dataset* TF_eDoc_Nativo::datasetAtivo() {
    for (db::Dataset* d : {static_cast<db::Dataset*>(Q_NFe), static_cast<db::Dataset*>(Q_Romaneio),
                           static_cast<db::Dataset*>(Q_OrdemCompra), static_cast<db::Dataset*>(Q_Cte),
                           static_cast<db::Dataset*>(Q_Viagem), static_cast<db::Dataset*>(Q_NFSe),
                           static_cast<db::Dataset*>(Q_MDFe)})
        if (ComLinha(d)) return d;
    if (vIdentificador == kIdentificadorRegistroSelecao && ComLinha(Q_NotasDestinadas)) return Q_NotasDestinadas;
    return nullptr;
}

void TF_eDoc_Nativo::remarcarSelecionados(db::Dataset& processados) {
    try {
        db::Dataset* lista = datasetAtivo();
        if (!lista) throw rtl::Exception("Nenhuma lista de documentos aberta para marcar os documentos processados.");
        lista->Close();
        lista->Open();
        for (processados.First(); !processados.Eof(); processados.Next()) {
            const rtl::Variant id(Numero(processados.FieldByName("ID_NOTA_FISCAL")));
            if (!lista->Locate("ID_NOTA_FISCAL", id)) continue;
            lista->Edit();
            lista->FieldByName("SEL").SetValue(rtl::Variant(1));
            lista->Post();
            if (TabSheetNFe->TabVisible() && Texto(lista->FieldByName("SITUACAO")) == "C")
                GroupCancelamento->Visible = true;
        }
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

bool TF_eDoc_Nativo::validarSelecaoOperacao(const std::string& operacao) {
    bool resultado = true;
    if (Q_NFeSelecionada->IsEmpty()) {
        ui::MessageDlg("Atenção! Selecione uma nota para prosseguir! ", ui::MsgDlgType::mtWarning, ui::mbOK);
        resultado = false;
    }
    if (operacao == "E" && Q_NFeSelecionada->RecordCount() > kLimiteEnvioNFe) {
        ui::MessageDlg("Atenção! Envio não permitido, selecione no máximo 50 NFe´s", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return false;
    }
    const rtl::Variant fora = ValorConsulta(
        "SELECT COUNT(NF.NUMERO_DOCUMENTO) FROM KORVA_NFE.NOTA_FISCAL NF"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        "   AND NVL(NF.SITUACAO, ' ') <> DECODE(:operacao, 'E', 'D', 'R', 'P')",
        {{"operacao", rtl::Variant(operacao)}});
    if (Numero(fora) > 0) {
        ui::MessageDlg(operacao == "E"
                           ? "Atenção! Somente é permitido enviar NFe em Digitação!\r"
                             "Utilize o botão resolver caso tenha NFe em Processamento."
                           : "Atenção! Somente é permitido resolver NFe em Processamento!\r"
                             "Utilize o botão enviar caso tenha NFe em Digitação.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        resultado = false;
    }
    if (operacao == "E" && obterFormaEmissao().codigo != 1 && rtl::Trim(obterMotivoContingencia()).empty()) {
        ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        resultado = false;
    }
    return resultado;
}

// ---- command state

void TF_eDoc_Nativo::habilitarBotoes(bool habilitar, bool manterComandosLaterais) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             btnEnvia, btnResolve, btnCancela, btnImprime, btnPreview, btnReenvia, btnExporta, btnInutiliza,
             btnEncerra, btnAtualizaStatus, btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso,
             btnObservacoesCompraGado, btnComprovante, btnDesfazer})
        c->Enabled = habilitar;
    // The side commands work on the database alone and stay usable.
    if (manterComandosLaterais)
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnObservacoesRomaneio, btnDocumentos,
                                                                   btnTermoCompromisso, btnObservacoesCompraGado,
                                                                   btnComprovante, btnGerarBoleto})
            c->Enabled = true;
}

ui::DBGrid* TF_eDoc_Nativo::gridAtiva(ui::DBGrid* padrao) {
    if (TabSheetNFe->TabVisible()) return nullptr;
    if (TabSheetOrdemCompra->TabVisible()) return DBTVOrdemCompra;
    if (TabSheetRomaneio->TabVisible()) return DBTVRomaneio;
    return padrao;
}

void TF_eDoc_Nativo::Q_RomaneioAfterOpen(db::Dataset& DataSet) {
    if (db::Field* f = DataSet.FindField("VALOR_TOTAL")) f->DisplayFormat = "#,0.00";
    if (db::Field* f = DataSet.FindField("PESO_BRUTO")) f->DisplayFormat = "#,0.000";
    v_sequencial_romaneio_selecionado = DataSet.IsEmpty() ? 0 : Numero(DataSet.FieldByName("SEQUENCIAL_ROMANEIO"));
}

// ---- tick commands of the lists

void TF_eDoc_Nativo::b_SelecionarTodosClick(ui::Component*) {
    if (abaNFSeAtiva())
        MarcaListaNFSe(*Q_NFSe, 1);
    else if (abaMDFeAtiva())
        marcarTodosMDFe(1);
    else if (TabSheetOrdemCompra->TabVisible())
        marcarOrdensCompra(1);
    else if (TabSheetRomaneio->TabVisible())
        marcarRomaneios(1);
    else if (TabSheetViagem->TabVisible())
        marcarCTe(*Q_Viagem, *cxGridDBTViagem, 1);
    else if (TabSheetCTe->TabVisible())
        marcarCTe(*Q_Cte, *cxGridDBTCTeAvulso, 1);
}

void TF_eDoc_Nativo::b_DesmarcarTodosClick(ui::Component*) {
    if (abaNFSeAtiva())
        MarcaListaNFSe(*Q_NFSe, 0);
    else if (abaMDFeAtiva())
        marcarTodosMDFe(0);
    else if (TabSheetOrdemCompra->TabVisible())
        marcarOrdensCompra(0);
    else if (TabSheetRomaneio->TabVisible())
        marcarRomaneios(0);
    else if (TabSheetViagem->TabVisible())
        marcarCTe(*Q_Viagem, *cxGridDBTViagem, 0);
    else if (TabSheetCTe->TabVisible())
        marcarCTe(*Q_Cte, *cxGridDBTCTeAvulso, 0);
}

void TF_eDoc_Nativo::b_InverterSelecaoClick(ui::Component*) {
    if (abaNFSeAtiva())
        MarcaListaNFSe(*Q_NFSe, -1);
    else if (abaMDFeAtiva())
        inverterSelecaoMDFe();
    else if (TabSheetOrdemCompra->TabVisible())
        inverterOrdensCompra();
    else if (TabSheetRomaneio->TabVisible())
        inverterRomaneios();
    else if (TabSheetViagem->TabVisible())
        inverterCTe(*Q_Viagem, *cxGridDBTViagem);
    else if (TabSheetCTe->TabVisible())
        inverterCTe(*Q_Cte, *cxGridDBTCTeAvulso);
}

// The CT-e and trip lists: each grid row's CT-e found by its id, so two
// CT-e of one number (other series) keep their own ticks.
void TF_eDoc_Nativo::marcarCTe(db::Query& lista, ui::DBGrid& grade, int valor) {
    if (!ListaPronta(lista, "ID_CTE")) return;
    lista.Close();
    lista.Open();
    lista.First();
    for (const rtl::Variant& id : IdsDaGrade(grade, "ID_CTE"))
        MarcaPorId(lista, id, [valor](int) { return valor; }, "ID_CTE");
}

void TF_eDoc_Nativo::inverterCTe(db::Query& lista, ui::DBGrid& grade) {
    if (!ListaPronta(lista, "ID_CTE")) return;
    lista.First();
    for (const rtl::Variant& id : IdsDaGrade(grade, "ID_CTE"))
        MarcaPorId(lista, id, [](int atual) { return atual == 1 ? 0 : 1; }, "ID_CTE");
}

void TF_eDoc_Nativo::marcarOrdensCompra(int valor) {
    if (!ListaPronta(*Q_OrdemCompra)) return;
    // Pending ticks are dropped: the list is read again.
    Q_OrdemCompra->Close();
    Q_OrdemCompra->Open();
    Q_OrdemCompra->First();
    for (const rtl::Variant& id : IdsDaGrade(*DBTVOrdemCompra))
        MarcaPorId(*Q_OrdemCompra, id, [valor](int) { return valor; });
}

void TF_eDoc_Nativo::inverterOrdensCompra() {
    if (!ListaPronta(*Q_OrdemCompra)) return;
    Q_OrdemCompra->First();
    for (const rtl::Variant& id : IdsDaGrade(*DBTVOrdemCompra))
        MarcaPorId(*Q_OrdemCompra, id, [](int atual) { return atual == 1 ? 0 : 1; });
}

void TF_eDoc_Nativo::marcarRomaneios(int valor) {
    if (!ListaPronta(*Q_Romaneio)) return;
    Q_Romaneio->Close();
    Q_Romaneio->Open();
    Q_Romaneio->First();
    std::vector<rtl::Variant> ids = IdsDaGrade(*DBTVRomaneio);
    const bool limitar =
        valor == 1 && static_cast<int>(ids.size()) > kLimiteEnvioNFe &&
        ui::MessageDlgCaption("Atenção", "Deseja selecionar apenas as 50 primeiras NFe´s ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    Q_Romaneio->DisableControls();
    rtl::ScopeExit reativa([this] { Q_Romaneio->EnableControls(); });
    if (limitar) {
        for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
            Q_Romaneio->Edit();
            Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(0));
            Q_Romaneio->Post();
        }
        ids.resize(kLimiteEnvioNFe);
    }
    for (const rtl::Variant& id : ids) MarcaPorId(*Q_Romaneio, id, [valor](int) { return valor; });
}

void TF_eDoc_Nativo::inverterRomaneios() {
    if (!ListaPronta(*Q_Romaneio)) return;
    Q_Romaneio->First();
    const std::vector<rtl::Variant> ids = IdsDaGrade(*DBTVRomaneio);
    Q_Romaneio->DisableControls();
    rtl::ScopeExit reativa([this] { Q_Romaneio->EnableControls(); });
    for (const rtl::Variant& id : ids) MarcaPorId(*Q_Romaneio, id, [](int atual) { return atual == 1 ? 0 : 1; });
}

}  // namespace korva
