// The screen's small services: the command buttons' enabling, the tab
// switch, the user's printer preference for printing through the manager,
// and the delivery receipts ("Comprovantes") of the selected notes.
#include <string>
#include <vector>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "printing/U_eDocImpressaoDocumentos.h"

namespace korva {

// ---- command buttons

void TF_eDoc::habilitarBotoes(bool habilitar, bool manterLocais) {
    const std::vector<ui::Control*> comandos = {
        btnEnvia,    btnResolve,           btnCancela,    btnImprime,         btnPreview,
        btnReenvia,  btnExporta,           btnInutiliza,  btnEncerra,         btnAtualizaStatus,
        btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso, btnObservacoesCompraGado, btnComprovante};
    for (ui::Control* c : comandos) c->Enabled = habilitar;
    habilitarBotoesDesfazer(habilitar);
    // The five that do not need the manager.
    if (manterLocais)
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnObservacoesRomaneio, btnDocumentos,
                                                                   btnTermoCompromisso, btnObservacoesCompraGado,
                                                                   btnComprovante})
            c->Enabled = true;
}

// ---- tab switch

void TF_eDoc::PageControl1Change(ui::Component*) { configurarAbaAtiva(); }

void TF_eDoc::configurarAbaAtiva() {
    ui::TabSheet* aba = PageControl1->ActivePage();
    mostrarBotoesDesfazer();
    if (aba == TabSheetViagem) {
        if (v_sequencial_romaneio_viagem != 0) {
            Q_Viagem->Close();
            Q_Viagem->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(v_sequencial_romaneio_viagem));
            Q_Viagem->Open();
        }
        if (!Q_Viagem->Active() || Q_Viagem->IsEmpty()) return;
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnComprovante, btnTermoCompromisso, btnEncerra,
                                                                   BtnCertificados})
            c->Visible = false;
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnDocumentos, btnPreview, btnExporta, btnInutiliza})
            c->Visible = true;
        LblDanfeDacte->Caption = "DACTE";
        LblDanfeDacte->Left = 273;
        btnImprime->Left = 274;
        setarParametrosEDoc(rtl::Variant(TextoAparado(Q_Viagem->FieldByName("CNPJ"))));
        carregarModosCTe();
        consultarStatusCTe();
    } else if (aba == TabSheetRomaneio) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnComprovante, btnDocumentos, btnTermoCompromisso,
                                                                   btnPreview, btnExporta, btnInutiliza})
            c->Visible = true;
        btnEncerra->Visible = false;
        BtnCertificados->Visible = false;
        LblDanfeDacte->Caption = "DAMDFE";
        LblDanfeDacte->Left = 273;
        btnImprime->Left = 274;
        setarParametrosEDoc();
        carregarModosEmissaoNFe();
    } else if (aba == TabSheetMDFe) {
        Q_MDFe->Close();
        Q_MDFe->Open();
        for (ui::Control* c : std::initializer_list<ui::Control*>{btnInserirCondutor, btnComprovante, btnDocumentos,
                                                                   btnTermoCompromisso, btnPreview, btnInutiliza,
                                                                   BtnCertificados})
            c->Visible = false;
        btnEncerra->Visible = true;
        btnExporta->Visible = true;
        LblDanfeDacte->Caption = "DAMDFE";
        LblDanfeDacte->Left = 350;
        btnImprime->Left = 351;
        if (Q_MDFe->IsEmpty()) return;
        setarParametrosEDoc(rtl::Variant(TextoAparado(Q_MDFe->FieldByName("EMITENTE_CNPJ"))));
        carregarMotivosContingencia(Q_Parametros->Active() ? Texto(Q_Parametros->FindField("EDOC_MOTIVOS_CONTINGENCIA"))
                                                           : std::string());
        carregarModosMDFe();
        try {
            atualizarStatusMDFe();
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), ui::clRed);
        }
    }
}

// ---- printer preference

namespace {

// The list of the manager's printers always starts with the manager's own
// default, so the company's first printer can be chosen as well.
const char* const kImpressoraPadrao = "Impressora Padrão eDoc";

void LimpaImpressoras(ui::ComboBox& lista) {
    lista.Items.Clear();
    lista.Items.Add(kImpressoraPadrao);
    lista.ItemIndex = 0;
}

}  // namespace

void TF_eDoc::carregarPreferenciaImpressao() {
    LimpaImpressoras(*ComboBoxImpressoras);
    const rtl::Variant entidade =
        ValorConsulta("SELECT F.ID_ENTIDADE FROM KORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = :USUARIO",
                      {{"USUARIO", rtl::Variant(rtl::UpperCase(rtl::Trim(UsuarioBanco())))}});
    vEntidadeUsuario = Numero(entidade);
    Q_UsuarioPreferencias->Close();
    // A user without an entity has no preference of its own to keep.
    if (entidade.IsNullOrEmpty()) {
        CheckUtilizaImpressaoEdoc->Checked = false;
        ComboBoxImpressoras->Visible = false;
        return;
    }
    Q_UsuarioPreferencias->ParamByName("ID_ENTIDADE").SetValue(rtl::Variant(vEntidadeUsuario));
    Q_UsuarioPreferencias->Open();
    const bool semLinha = Q_UsuarioPreferencias->IsEmpty();
    if (semLinha)
        Q_UsuarioPreferencias->Append();
    else
        Q_UsuarioPreferencias->Edit();
    const bool utiliza = !semLinha && Numero(Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC")) == 1;
    CheckUtilizaImpressaoEdoc->Checked = utiliza;
    if (!utiliza) ComboBoxImpressoras->Visible = false;
}

void TF_eDoc::CheckUtilizaImpressaoEdocClick(ui::Component*) {
    const bool grava = Q_UsuarioPreferencias->Active() && Q_UsuarioPreferencias->Editing();
    if (CheckUtilizaImpressaoEdoc->Checked()) {
        ComboBoxImpressoras->Visible = true;
        if (grava) Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(rtl::Variant(1));
        LimpaImpressoras(*ComboBoxImpressoras);
        carregarImpressoras(Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                                ? Texto(Q_Parametros->FieldByName("IMPRESSORAS_EDOC"))
                                : std::string(),
                            grava ? Texto(Q_UsuarioPreferencias->FieldByName("IMPRESSORA")) : std::string());
    } else {
        LimpaImpressoras(*ComboBoxImpressoras);
        ComboBoxImpressoras->Visible = false;
        if (grava) Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(rtl::Variant(0));
    }
}

void TF_eDoc::carregarImpressoras(const std::string& lista, const std::string& impressora) {
    for (const std::string& parte : rtl::SplitString(lista, ";")) {
        const std::string nome = rtl::Trim(parte);
        if (!nome.empty()) ComboBoxImpressoras->Items.Add(nome);
    }
    int escolhida = 0;
    for (int i = 0; i < ComboBoxImpressoras->Items.Count(); ++i)
        if (ComboBoxImpressoras->Items[i] == impressora) escolhida = i;
    ComboBoxImpressoras->ItemIndex = ComboBoxImpressoras->Items.Count() ? escolhida : -1;
}

void TF_eDoc::ComboBoxImpressorasCloseUp(ui::Component*) {
    if (Q_UsuarioPreferencias->Active() && Q_UsuarioPreferencias->Editing())
        Q_UsuarioPreferencias->FieldByName("IMPRESSORA").SetValue(rtl::Variant(ComboBoxImpressoras->Text()));
}

void TF_eDoc::gravarPreferenciaImpressao() {
    if (!Q_UsuarioPreferencias->Active()) return;
    if (!Q_UsuarioPreferencias->Editing()) {
        if (Q_UsuarioPreferencias->IsEmpty())
            Q_UsuarioPreferencias->Append();
        else
            Q_UsuarioPreferencias->Edit();
    }
    db::Dataset& p = *Q_UsuarioPreferencias;
    if (CheckUtilizaImpressaoEdoc->Checked()) {
        p.FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(rtl::Variant(1));
        if (!ComboBoxImpressoras->Text().empty())
            p.FieldByName("IMPRESSORA").SetValue(rtl::Variant(ComboBoxImpressoras->Text()));
    } else {
        p.FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(rtl::Variant(0));
        p.FieldByName("IMPRESSORA").SetValue(rtl::Null());
    }
    p.FieldByName("ID_ENTIDADE").SetValue(rtl::Variant(vEntidadeUsuario));
    p.Post();
}

void TF_eDoc::FormCloseQuery(ui::Component*, bool& CanClose) {
    CanClose = true;
    // A preference that cannot be stored must not keep the clerk on the screen.
    try {
        gravarPreferenciaImpressao();
    } catch (const std::exception& e) {
        if (Q_UsuarioPreferencias->Editing()) Q_UsuarioPreferencias->Cancel();
        exibirLog(std::string("Problemas ao gravar a preferência de impressão.\r") + e.what(), ui::clRed);
    }
}

void TF_eDoc::FormClose(ui::Component*, ui::CloseAction&) { RichProgresso->Clear(); }

std::string TF_eDoc::impressoraManager() {
    if (CheckUtilizaImpressaoEdoc->Checked() && ComboBoxImpressoras->ItemIndex() > 0) return ComboBoxImpressoras->Text();
    return std::string();
}

// ---- delivery receipts

std::vector<double> TF_eDoc::notasComComprovante(db::Dataset& selecao, std::vector<std::string>& recusadas) {
    std::vector<double> liberadas;
    if (!selecao.Active()) return liberadas;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string situacao = Texto(selecao.FieldByName("SITUACAO"));
        const double id = Numero(selecao.FieldByName("ID_NOTA_FISCAL"));
        if (situacao != "A" && situacao != "C" && Numero(selecao.FieldByName("FORMA_EMISSAO")) == 1 &&
            documentoSemValidadeFiscal(id) == 0)
            recusadas.push_back(Texto(selecao.FieldByName("NUMERO_DOCUMENTO")));
        else
            liberadas.push_back(id);
    }
    return liberadas;
}

int TF_eDoc::documentoSemValidadeFiscal(double idNota) {
    return static_cast<int>(Numero(ValorConsulta(
        "SELECT NVL(MAX(C.GERA_DOC_SEM_VALIDADE_FISCAL), 0) FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
        " WHERE NS.ID_NOTA_FISCAL = :ID",
        {{"ID", rtl::Variant(idNota)}})));
}

void TF_eDoc::btnComprovanteClick(ui::Component*) {
    // Every error of this command is swallowed: the receipt is an extra.
    try {
        db::Query* selecao = selecaoComprovante();
        if (!selecao) return;
        std::vector<std::string> recusadas;
        const std::vector<double> liberadas = notasComComprovante(*selecao, recusadas);
        // The notes that may have a receipt get it, so the message's second
        // line is true.
        avisaComprovantesRecusados(recusadas);
        if (liberadas.empty()) return;
        LimpaClausulaIn(13);
        auto* opcoes = ui::Create<TF_eDoc_Impressao_Comprovantes>(this);
        rtl::ScopeExit libera([opcoes] { opcoes->Free(); });
        if (opcoes->ShowModal() != ui::mrOk) return;
        const bool visualizar = opcoes->vVisualiza;
        if (opcoes->cbxComprovanteEntrega->Checked()) {
            for (double id : liberadas) InsereClausulaIn(13, rtl::Variant(id));
            imprimeComprovante(13, visualizar);
        }
        if (opcoes->cbxRelacaoCanhotos->Checked()) imprimeRelacaoCanhotos(visualizar);
    } catch (const std::exception& e) {
        exibirLog(std::string("Problemas ao imprimir o Comprovante.\r") + e.what(), ui::clRed);
    }
}

void TF_eDoc::imprimeComprovante(int, bool visualizar) {
    Q_Comprovante->Close();
    Q_Comprovante->Open();
    if (db::Field* f = Q_Comprovante->FindField("VALOR_TOTAL")) f->DisplayFormat = "#,0.00";
    if (db::Field* f = Q_Comprovante->FindField("DATA_EMISSAO")) f->DisplayFormat = "dd/mm/yyyy";
    report::DatasetSource fonte(*Q_Comprovante);
    report::BandedReport ppComprovante;
    ppComprovante.Title = "Comprovante de Entrega";
    ppComprovante.Page = report::PageSize::A4();
    ppComprovante.Margins = {10, 10, 10, 10};
    ppComprovante.PrintIfEmpty = false;
    ppComprovante.DataSet = &fonte;
    report::Band& titulo = ppComprovante.AddBand(report::BandKind::Title, "ppTitleBand4", 14);
    auto& cabecalho = titulo.AddLabel("ppLabelTitulo", {0, 2, 190, 7}, "COMPROVANTE DE ENTREGA");
    cabecalho.font.Bold = true;
    cabecalho.font.Size = 12;
    report::Band& detalhe = ppComprovante.AddBand(report::BandKind::Detail, "ppDetailBand8", 34);
    detalhe.AddShape("ppShapeNota", {0, 0, 190, 32}, report::ShapeKind::Rectangle);
    detalhe.AddLabel("ppLabelNota", {2, 2, 20, 4}, "NF-e:");
    detalhe.AddDBText("ppDBNumero", {22, 2, 30, 4}, "NUMERO_DOCUMENTO");
    detalhe.AddLabel("ppLabelSerie", {55, 2, 12, 4}, "Série:");
    detalhe.AddDBText("ppDBSerie", {67, 2, 15, 4}, "SERIE");
    detalhe.AddLabel("ppLabelEmissao", {90, 2, 20, 4}, "Emissão:");
    detalhe.AddDBText("ppDBEmissao", {110, 2, 30, 4}, "DATA_EMISSAO");
    detalhe.AddLabel("ppLabelValor", {145, 2, 15, 4}, "Valor:");
    detalhe.AddDBText("ppDBValor", {160, 2, 28, 4}, "VALOR_TOTAL");
    detalhe.AddLabel("ppLabelDestinatario", {2, 8, 30, 4}, "Destinatário:");
    detalhe.AddDBText("ppDBDestinatario", {32, 8, 150, 4}, "NOME_DEST");
    detalhe.AddDBText("ppDBChave", {2, 14, 186, 4}, "CHAVE_ACESSO");
    detalhe.AddLabel("ppLabelRecebemos", {2, 21, 186, 4},
                     "Recebemos os produtos constantes da nota fiscal indicada acima.");
    detalhe.AddLabel("ppLabelAssinatura", {2, 26, 186, 4},
                     "Data: ____/____/______   Assinatura: ________________________________________");
    // The note's receivables, under the note.
    report::DatasetSource titulos(*Q_ComprovanteTitulos);
    detalhe.BeforePrint = [this](report::Band&, bool&) {
        Q_ComprovanteTitulos->Close();
        Q_ComprovanteTitulos->ParamByName("ID_NOTA_FISCAL")
            .SetValue(rtl::Variant(Numero(Q_Comprovante->FieldByName("ID_NOTA_FISCAL"))));
        Q_ComprovanteTitulos->Open();
        if (db::Field* f = Q_ComprovanteTitulos->FindField("VALOR")) f->DisplayFormat = "#,0.00";
        if (db::Field* f = Q_ComprovanteTitulos->FindField("DATA_VENCIMENTO")) f->DisplayFormat = "dd/mm/yyyy";
    };
    report::Band& parcelas = ppComprovante.AddBand(report::BandKind::SubDetail, "ppDetailBand10", 5);
    parcelas.DataSet = &titulos;
    parcelas.AddLabel("ppLabelTitulo", {10, 0, 20, 4}, "Título:");
    parcelas.AddDBText("ppDBTituloNumero", {30, 0, 40, 4}, "NUMERO_TITULO");
    parcelas.AddLabel("ppLabelVencimento", {75, 0, 25, 4}, "Vencimento:");
    parcelas.AddDBText("ppDBTituloVencimento", {100, 0, 30, 4}, "DATA_VENCIMENTO");
    parcelas.AddLabel("ppLabelTituloValor", {135, 0, 15, 4}, "Valor:");
    parcelas.AddDBText("ppDBTituloValor", {150, 0, 38, 4}, "VALOR").Alignment = report::Align::Right;
    // Companies that take the payment on delivery print its receipt too.
    report::Band& pagamento = ppComprovante.AddBand(report::BandKind::Summary, "ppSummaryBand5", 16);
    pagamento.Enabled = Q_ParametrosVendas->Active() && !Q_ParametrosVendas->IsEmpty() &&
                        Numero(Q_ParametrosVendas->FieldByName("IMPRIME_RECIBO_PGTO_ENTREGA")) == 1;
    pagamento.AddShape("ppShapePagamento", {0, 2, 190, 13}, report::ShapeKind::Rectangle);
    pagamento.AddLabel("ppLabelPagamento", {2, 4, 186, 4}, "Recebemos o pagamento dos títulos acima na entrega.");
    pagamento.AddLabel("ppLabelPagamentoAssinatura", {2, 9, 186, 4},
                       "Data: ____/____/______   Assinatura: ________________________________________");
    report::Band& rodape = ppComprovante.AddBand(report::BandKind::PageFooter, "ppFooterBand4", 8);
    rodape.AddSysData("ppSystemVariablePagina", {160, 2, 30, 4}, report::SysDataKind::PageOfPages);
    if (visualizar) {
        Preview(&ppComprovante);
        return;
    }
    report::PrintOptions opcoes;
    opcoes.jobName = ppComprovante.Title;
    report::PrintDocument(ppComprovante.Prepare(), opcoes);
}

}  // namespace korva
