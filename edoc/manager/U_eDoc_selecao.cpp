// The selection commands of the list tabs ("Selecionar Todos", "Desmarcar
// Todos", "Inverter Seleção") and the selection of the shown tab under key
// 1 of KORVA.CLAUSULA_IN. The commands mark the rows the grid shows, in
// grid order, so rows a filter hides keep their flag.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/common/U_eDocObservacaoCTe.h"
#include "edoc/manager/U_eDoc.h"
#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/common/U_eDocObservacao.h"
#include "edoc/common/U_eDocSelecaoImpressao.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "edoc/common/U_eDocConsultas.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr int kLimiteRomaneio = 50;

struct ListaAba {
    ui::DBGrid* grade = nullptr;
    db::Dataset* dados = nullptr;
    const char* documento = "NUMERO_DOCUMENTO";  // the column read to find each shown row
    bool romaneio = false;
};

// Marks `valor` on the dataset row that the grid's row shows.
void Marca(const ListaAba& l, int linha, const std::function<int(int atual)>& valor) {
    const rtl::Variant chave = l.grade->RowValue(linha, l.documento);
    if (chave.IsNullOrEmpty() || !l.dados->Locate(l.documento, chave)) return;
    const int atual = static_cast<int>(Numero(l.dados->FieldByName("SEL")));
    l.dados->Edit();
    l.dados->FieldByName("SEL").SetValue(rtl::Variant(valor(atual)));
    l.dados->Post();
}

}  // namespace

void TF_eDoc::b_SelecionarTodosClick(ui::Component*) {
    if (abaMDFeAtiva()) return marcarTodosMDFe(1);
    if (abaNFSeAtiva()) return MarcaListaNFSe(*Q_NFSe, 1);
    marcar(1);
}
void TF_eDoc::b_DesmarcarTodosClick(ui::Component*) {
    if (abaMDFeAtiva()) return marcarTodosMDFe(0);
    if (abaNFSeAtiva()) return MarcaListaNFSe(*Q_NFSe, 0);
    marcar(0);
}
void TF_eDoc::b_InverterSelecaoClick(ui::Component*) {
    if (abaMDFeAtiva()) return inverterSelecaoMDFe();
    if (abaNFSeAtiva()) return MarcaListaNFSe(*Q_NFSe, -1);
    inverter();
}

namespace {

ListaAba ListaVisivel(TF_eDoc& f) {
    ListaAba l;
    if (f.TabSheetOrdemCompra->TabVisible()) {
        l.grade = f.grdOrdemCompra;
        l.dados = f.Q_OrdemCompra;
    } else if (f.TabSheetRomaneio->TabVisible()) {
        l.grade = f.grdRomaneio;
        l.dados = f.Q_Romaneio;
        l.documento = "ID_NOTA_FISCAL";
        l.romaneio = true;
    } else if (f.TabSheetViagem->TabVisible()) {
        l.grade = f.grdViagem;
        l.dados = f.Q_Viagem;
    } else if (f.TabSheetCTe->TabVisible()) {
        l.grade = f.grdCTe;
        l.dados = f.Q_Cte;
    }
    // The MDF-e tab marks through its own work (marcarTodosMDFe).
    return l;
}

bool Pronta(const ListaAba& l) {
    return l.grade && l.dados && l.dados->Active() && l.dados->FindField("SEL") && l.dados->FindField(l.documento);
}

}  // namespace

void TF_eDoc::marcar(int valor) {
    const ListaAba l = ListaVisivel(*this);
    if (!Pronta(l)) return;
    // Pending marks are dropped: the list is read again.
    l.dados->Close();
    l.dados->Open();
    l.dados->First();
    int ate = l.grade->RowCount();
    if (l.romaneio) {
        l.dados->DisableControls();
    }
    struct Reativa {
        const ListaAba& l;
        ~Reativa() {
            if (l.romaneio) l.dados->EnableControls();
        }
    } reativa{l};
    if (l.romaneio && valor == 1 && l.grade->RowCount() > kLimiteRomaneio &&
        ui::MessageDlgCaption("Atenção", "Deseja selecionar apenas as 50 primeiras NFe´s ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        for (l.dados->First(); !l.dados->Eof(); l.dados->Next()) {
            l.dados->Edit();
            l.dados->FieldByName("SEL").SetValue(rtl::Variant(0));
            l.dados->Post();
        }
        ate = kLimiteRomaneio;
    }
    for (int linha = 0; linha < ate; ++linha) Marca(l, linha, [valor](int) { return valor; });
    l.dados->First();
}

void TF_eDoc::inverter() {
    const ListaAba l = ListaVisivel(*this);
    if (!Pronta(l)) return;
    for (int linha = 0; linha < l.grade->RowCount(); ++linha)
        Marca(l, linha, [](int atual) { return atual == 1 ? 0 : 1; });
    l.dados->First();
}

namespace {

bool Mostrada(TF_eDoc& f, ui::TabSheet* aba) { return aba->TabVisible() && f.PageControl1->ActivePage() == aba; }

// Puts the id of every row the grid shows marked ("1" in SEL) under key 1,
// in display order; `porLinha` sees each marked row.
void MarcadasNaChave(ui::DBGrid* grade, db::Dataset* dados, const char* coluna,
                     const std::function<void(int linha)>& porLinha = {}) {
    if (!grade || !dados || !dados->Active() || !dados->FindField("SEL") || !dados->FindField(coluna)) return;
    for (int linha = 0; linha < grade->RowCount(); ++linha) {
        if (rtl::Trim(grade->RowValue(linha, "SEL").AsString()) != "1") continue;
        const rtl::Variant id = grade->RowValue(linha, coluna);
        if (id.IsNullOrEmpty()) continue;
        InsereClausulaIn(1, rtl::Variant(rtl::StrToFloatDef(id.AsString(), 0)));
        if (porLinha) porLinha(linha);
    }
}

}  // namespace

void TF_eDoc::selecionarRomaneios() {
    V_QtdeReentradaSelecionado = 0;
    const bool temReentrega = Q_Romaneio->Active() && Q_Romaneio->FindField("REENTREGA");
    MarcadasNaChave(grdRomaneio, Q_Romaneio, "ID_NOTA_FISCAL", [&](int linha) {
        if (temReentrega && grdRomaneio->RowValue(linha, "REENTREGA").AsString() == "Sim") ++V_QtdeReentradaSelecionado;
    });
}

void TF_eDoc::selecionarOrdensCompra() { MarcadasNaChave(grdOrdemCompra, Q_OrdemCompra, "ID_NOTA_FISCAL"); }
void TF_eDoc::selecionarCTeAvulso() { MarcadasNaChave(grdCTe, Q_Cte, "ID_CTE"); }
void TF_eDoc::selecionarCTeViagem() { MarcadasNaChave(grdViagem, Q_Viagem, "ID_CTE"); }

ui::DBGrid* TF_eDoc::gridAtiva() {
    if (Mostrada(*this, TabSheetNFe)) return nullptr;
    return Mostrada(*this, TabSheetOrdemCompra) ? grdOrdemCompra : grdRomaneio;
}

db::Query* TF_eDoc::selecionarNFe() {
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    auto temLinha = [](db::Dataset* d) { return d->Active() && !d->IsEmpty(); };
    if (Mostrada(*this, TabSheetNFe)) {
        // That tab shows one document: it is the selection, whatever is marked.
        if (temLinha(Q_NFe)) InsereClausulaIn(1, rtl::Variant(Numero(Q_NFe->FieldByName("ID_NOTA_FISCAL"))));
    } else if (Mostrada(*this, TabSheetNFSe)) {
        if (temLinha(Q_NFSe)) {
            InsereClausulaIn(1, rtl::Variant(Numero(Q_NFSe->FieldByName("ID_NOTA_FISCAL"))));
            if (db::Field* t = Q_NFSe->FindField("SEQUENCIAL_TITULO_RECEBER"))
                InsereClausulaIn(10, rtl::Variant(Numero(*t)));
        }
    } else if (Mostrada(*this, TabSheetOrdemCompra)) {
        selecionarOrdensCompra();
    } else if (Mostrada(*this, TabSheetRomaneio)) {
        selecionarRomaneios();
    }
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

// ---- the selection's queries

void TF_eDoc::ConstroiConsultasSelecao() {
    // The documents marked on the shown tab (key 1).
    Q_NFeSelecionada = CriaConsultaEmCache(this, "Q_NFeSelecionada",
        "SELECT NF.ID_NOTA_FISCAL, NF.SERIE, NF.ESPECIE, NF.NUMERO_DOCUMENTO, NF.SITUACAO, NF.CHAVE_ACESSO,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,"
        "       NF.ID_ENTIDADE_DEST, NF.NOME_DEST, NF.SEQUENCIAL_NOTA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO,"
        "       E.RAZAO_SOCIAL NOME_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE, NF.CODIGO_EMPRESA,"
        "       NVL(PV.NFE_TARJA_CANCELADA, 0) NFE_TARJA_CANCELADA, PV.IMPRIME_DOCUMENTO_PDF,"
        "       KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,"
        "       0 CTE_IMPORTADO_TERCEIRO, 0 ID_RECEPCAO_PRODUTO, 0 SEQUENCIAL_PEDIDO_DESTINO,"
        "       (SELECT COUNT(DISTINCT IP.SEQUENCIAL_PEDIDO) FROM KORVA_MAT.NOTA_SAIDA NS2"
        "          JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS2.SEQUENCIAL_PEDIDO"
        "         WHERE NS2.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND IP.MODO_EMBARQUE = 'L') QTD_ITENS_LEITOR,"
        "       DECODE(P.REENTREGA, 1, 'Sim', 'Não') REENTREGA, NS.SEQUENCIAL_PEDIDO,"
        "       0 FINALIZADA_TRANFERENCIA_PEDIDO, 0 BOTAO_TRANFERENCIA_PEDIDO, NF.ORIGEM,"
        "       NF.VALOR_TOTAL, NF.DATA_EMISSAO, NF.DATA_CRIACAO"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        " ORDER BY NF.DATA_CRIACAO, NF.SERIE, NF.ESPECIE, NF.NUMERO_DOCUMENTO");

    ConstroiObservacoes();
}

// ---- checks

namespace {

const char* const kSelecioneNota = "Atenção! Selecione uma nota para prosseguir! ";

// Walks the selection from its current row, listing the numbers of the
// rows that offend; refuses with the list, or with the "select" message
// when nothing was walked. Rows `salta` answers for are left out of both.
void VerificaLista(db::Dataset& selecao, const std::function<bool(db::Dataset&)>& ofende, const std::string& antes,
                   const std::string& depois, const std::string& selecione,
                   const std::function<bool(db::Dataset&)>& salta = nullptr) {
    std::string lista;
    int linhas = 0;
    for (; !selecao.Eof(); selecao.Next()) {
        if (salta && salta(selecao)) continue;
        ++linhas;
        if (!ofende(selecao)) continue;
        if (!lista.empty()) lista += ",";
        lista += Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
    }
    if (!lista.empty()) Recusa(antes + lista + depois, ui::MsgDlgType::mtWarning);
    if (linhas == 0) Recusa(selecione, ui::MsgDlgType::mtWarning);
}

std::string Situacao(db::Dataset& d) { return rtl::Copy(Texto(d.FieldByName("SITUACAO")), 1, 1); }

bool NemAutorizadaNemCancelada(db::Dataset& d) {
    const std::string s = Situacao(d);
    return s != "A" && s != "C";
}

}  // namespace

void TF_eDoc::verificaSelecaoExportaXml(db::Dataset& selecao) {
    VerificaLista(selecao, NemAutorizadaNemCancelada, "A(s) nota(s) ",
                  " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais "
                  "Autorizadas ou Canceladas! ",
                  kSelecioneNota);
}

void TF_eDoc::verificaSelecaoReenviarEmail(db::Dataset& selecao) {
    VerificaLista(selecao, NemAutorizadaNemCancelada, "Para a(s) nota(s) ",
                  " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas fiscais "
                  "Autorizadas ou Canceladas! ",
                  kSelecioneNota);
}

void TF_eDoc::verificaSelecaoAutorizada(db::Dataset& selecao) { VerificaSelecaoAutorizada(selecao); }

void TF_eDoc::verificaSelecaoCancelamento(db::Dataset& selecao) {
    validaReimpressao = "0";
    vNotasForaCancelamento.clear();
    // A note with a return occurrence is neither listed nor counted.
    bool emScan = false;
    VerificaLista(
        selecao,
        [this, &emScan](db::Dataset& d) {
            if (Texto(d.FieldByName("TIPO_DOCUMENTO")) == "1") validaReimpressao = "1";
            emScan = emScan || emitidoEmScan(d);
            return Situacao(d) != "A";
        },
        "Não é permitido o cancelamento da(s) nota(s) ",
        " pois somente é permitido o cancelamento de notas fiscais Autorizadas! ", kSelecioneNota,
        [this](db::Dataset& d) { return NotaForaDoCancelamentoPorDevolucao(d, vNotasForaCancelamento); });
    // No mode of the list is SCAN, so a note sent in SCAN is refused here.
    recusaCancelamentoForaDoScan(emScan, obterFormaEmissao(), "NFe");
    recusaCancelamentoBloqueado();
}

void TF_eDoc::verificaSelecaoCancelamentoCTe(db::Dataset& selecao) {
    bool emScan = false;
    VerificaLista(
        selecao,
        [&emScan](db::Dataset& d) {
            emScan = emScan || emitidoEmScan(d);
            return Situacao(d) != "A";
        },
        "Não é permitido o cancelamento da(s) CTe(s) ", " pois somente é permitido o cancelamento de CTe Autorizadas! ",
        "Atenção! Selecione uma CTe para prosseguir! ");
    recusaCancelamentoForaDoScan(emScan, obterFormaEmissaoCTe(), "CTe");
}

void TF_eDoc::verificaSelecaoObservacoes(db::Dataset& selecao) {
    int linhas = 0;
    bool foraDigitacao = false, cancelada = false;
    for (; !selecao.Eof(); selecao.Next()) {
        ++linhas;
        const std::string s = Situacao(selecao);
        foraDigitacao = foraDigitacao || s != "D";
        cancelada = cancelada || s == "C";
    }
    if (linhas == 0) Recusa("Selecione uma nota para prosseguir!", ui::MsgDlgType::mtWarning);
    if (foraDigitacao && !cancelada)
        Recusa("Somente é permitido alterar observações de notas fiscais em digitaçao!", ui::MsgDlgType::mtWarning);
}

void TF_eDoc::verificaSelecaoObservacoesCTe(db::Dataset& selecao) {
    int linhas = 0;
    bool foraDigitacao = false;
    for (; !selecao.Eof(); selecao.Next()) {
        ++linhas;
        foraDigitacao = foraDigitacao || Situacao(selecao) != "D";
    }
    if (linhas == 0) Recusa("Selecione um conhecimento para prosseguir!", ui::MsgDlgType::mtWarning);
    if (foraDigitacao)
        Recusa("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!",
               ui::MsgDlgType::mtWarning);
}

bool TF_eDoc::verificaSelecaoEnvio(const std::string& operacao) {
    auto aviso = [](const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK); };
    bool segue = true;
    if (!Q_NFeSelecionada->Active() || Q_NFeSelecionada->IsEmpty()) {
        aviso(kSelecioneNota);
        segue = false;
    }
    const int quantidade = Q_NFeSelecionada->Active() ? Q_NFeSelecionada->RecordCount() : 0;
    if (operacao == "E" && quantidade > 50) {
        aviso("Atenção! Envio não permitido, selecione no máximo 50 NFe´s");
        return false;
    }
    const char* esperada = operacao == "E" ? "D" : "P";
    const rtl::Variant errada = ValorConsulta(
        "SELECT MIN(NF.NUMERO_DOCUMENTO) FROM KORVA_NFE.NOTA_FISCAL NF"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        "   AND NVL(NF.SITUACAO, ' ') <> :SITUACAO",
        {{"SITUACAO", rtl::Variant(std::string(esperada))}});
    if (!errada.IsNullOrEmpty()) {
        aviso(operacao == "E" ? "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso "
                                "tenha NFe em Processamento."
                              : "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar "
                                "caso tenha NFe em Digitação.");
        segue = false;
    }
    if (segue && operacao == "E" && obterFormaEmissao().codigo != 1 && rtl::Trim(obterMotivoContingencia()).empty()) {
        aviso("Atenção! Informe o motivo da Contingência para prosseguir! ");
        segue = false;
    }
    return segue;
}

// ---- XML export

void TF_eDoc::gerenciaExportacao(db::Dataset& selecao, const std::string& pasta) {
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string chave = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
        if (abaMDFeAtiva())
            exportarXmlMDFe(chave, pasta);
        else if (abaCTeAtiva())
            exportarXmlCTe(chave, pasta);
        else
            exportarXmlDocumento(chave, pasta, Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
    }
}

void TF_eDoc::exportarXmlDocumento(const std::string& chave, const std::string& pasta, double idNota) {
    exibirLog("Recuperando XML", ui::clBlack);
    try {
        if (abaNFSeAtiva()) {
            NFSe().exportarXmlNFSe(idNota, pasta);
            return;
        }
        const std::string xml = executa(gerenciador::xml(gerenciador::Documento::NFe, chave));
        validaException(xml);
        rtl::WriteFileBytes(rtl::SafeJoin(pasta, chave + ".xml"), xml);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string texto = "Problemas ao exportar XML!\r" + std::string(e.what());
        ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        habilitarBotoes(true, true);
        throw rtl::Exception(texto);
    }
}

// ---- e-mail

void TF_eDoc::gerenciaReenvioemails(db::Dataset& selecao) {
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        enviarEmailNFe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), Texto(selecao.FieldByName("NOME_DEST")),
                       Texto(selecao.FieldByName("NUMERO_DOCUMENTO")), Numero(selecao.FieldByName("ID_ENTIDADE_DEST")));
}

// The lines are the shared writer's, the in-process screen's too.
void TF_eDoc::adicionarEmailNFe(TNFe& nfe) { korva::adicionarEmailNFeTX2(nfe.NFe, nfe.id_nota); }

void TF_eDoc::adicionarEmailNFSe(TNFe& nfe) { korva::adicionarEmailNFSeTX2(nfe.NFe, nfe.id_nota); }

// ---- observations

void TF_eDoc::observacoes(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    verificaSelecaoObservacoes(*selecao);
    selecao->First();
    mostrarObservacoes(this, this, *Q_Observacoes, DS_Observacoes.get(),
                       rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))), rtl::Null(), rtl::Null(),
                       Texto(selecao->FieldByName("SITUACAO")));
}

void TF_eDoc::btnObservacoesViagemClick(ui::Component*) {
    observacoesCTe(this, this, *Q_Observacoes, DS_Observacoes.get(), *selecionarCTe());
    Q_Viagem->Close();
    Q_Viagem->Open();
}

// ---- cancellation loops

bool TF_eDoc::confirmaCancelamento() {
    vJustificativaCancelamento.clear();
    vCancelamentoConfirmado = false;
    if (F_eDocCancelamento) {
        F_eDocCancelamento->MemoJustificativaCancelamento->Clear();
        F_eDocCancelamento->validaReimpressao(validaReimpressao);
        F_eDocCancelamento->ShowModal();
    }
    return vCancelamentoConfirmado;
}

void TF_eDoc::gerenciaCancelamento(db::Dataset& selecao) {
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))));
    Q_ParametrosVendas->Open();
    if (!confirmaCancelamento()) return;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (NotaForaDoCancelamento(vNotasForaCancelamento, Numero(selecao.FieldByName("ID_NOTA_FISCAL")))) continue;
        if (Numero(Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) != 0)
            cancelarNFeManager(Texto(selecao.FieldByName("CHAVE_ACESSO")), Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        else
            cancelarNotaImpressa(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
    }
    remarcarNotasProcessadas(selecao);
}

void TF_eDoc::gerenciaCancelamentoCTe(db::Dataset& selecao) {
    if (!confirmaCancelamento()) return;
    consultarStatusCTe();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) cancelarCTeManager(Numero(selecao.FieldByName("ID_CTE")));
    remarcarSelecaoCTe(selecao);
}

}  // namespace korva
