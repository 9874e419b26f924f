// The flows both e-document screens run the same way, each screen giving
// the steps that differ (the manager's requests or the fiscal components).
#include "edoc/common/U_eDocTela.h"

#include "edoc/common/U_eDocDocumentoImportado.h"
#include "edoc/common/U_eDocImpressao.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Sorts the selected notes into three outcomes: issued, held under key list 5, or named in
// naoImpressos. impresso is set to true here but not reset, so the caller passes it in as false,
// as executaImpressao does.
void TeDocTela::imprimirSelecaoNFe(db::Query& selecao, std::vector<std::string>& naoImpressos, bool& impresso,
                                   const std::function<std::string(db::Query&)>& pdf,
                                   const std::function<void(db::Query&)>& imprime) {
    selecao.First();
    // Read once, from the first row, so that row's setting rules the whole selection.
    const bool emPdf = Numero(selecao.FieldByName("IMPRIME_DOCUMENTO_PDF")) != 0;
    std::vector<std::string> arquivos;
    for (; !selecao.Eof(); selecao.Next()) {
        const rtl::Variant id(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        const bool pendente = DocumentoPendenteImpressao(selecao);
        if (emPdf) {
            if (pendente)
                InsereClausulaIn(5, id);
            else
                arquivos.push_back(pdf(selecao));
        } else if (pendente) {
            if (Texto(selecao.FieldByName("SITUACAO")) == "C" &&
                Numero(selecao.FieldByName("NFE_TARJA_CANCELADA")) == 1) {
                // Outside PDF mode, a pending note that is cancelled and has NFE_TARJA_CANCELADA 1
                // goes to list 5 and counts as printed; other pending notes are reported by
                // number.
                InsereClausulaIn(5, id);
                impresso = true;
            } else {
                naoImpressos.push_back(Texto(selecao.FieldByName("NUMERO_DOCUMENTO")));
            }
        } else {
            imprime(selecao);
            impresso = true;
        }
    }
    // The loop gathers the PDFs so that they go out merged in one delivery. When every note was
    // pending there is nothing to merge, and impresso keeps the value it came in with.
    if (!arquivos.empty()) {
        EntregaPdfsMesclados(arquivos, "Danfe", true);
        impresso = true;
    }
}

// Walks from the current row without a First of its own, so the caller must place the dataset, as
// cancelaSelecao does; afterwards it stands at Eof.
void TeDocTela::verificaSelecaoAutorizadaOuCancelada(db::Dataset& selecao, const std::string& vazia,
                                                     const std::string& inicio, const std::string& fim) {
    if (selecao.IsEmpty()) Recusa(vazia, ui::MsgDlgType::mtWarning);
    std::string lista;
    for (; !selecao.Eof(); selecao.Next()) {
        const std::string s = Texto(selecao.FieldByName("SITUACAO"));
        // Just the first letter counts, and an empty SITUACAO is listed too: notes 101 with "A",
        // 102 with "P" and 103 with none give "102,103".
        if (!s.empty() && (s[0] == 'A' || s[0] == 'C')) continue;
        if (!lista.empty()) lista += ",";
        lista += Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
    }
    if (!lista.empty()) Recusa(inicio + lista + fim, ui::MsgDlgType::mtWarning);
}

// gerenciarDocumentoImportado takes no argument, so the kind reaches it through vTipo, which keeps
// the value afterwards. An abort is logged or silently dropped according to logaAborto, and is not
// passed on to the caller.
void TeDocTela::executaDocumentoImportado(const char* tipo, bool logaAborto) {
    vTipo = tipo;
    try {
        gerenciarDocumentoImportado();
    } catch (const rtl::EAbort& e) {
        if (logaAborto) exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TeDocTela::exportaXmlImportado(const std::string& chave) {
    const ExportacaoImportado r = exportarXmlDocumentoImportado(this, chave);
    if (r == ExportacaoImportado::Indisponivel)
        exibirLog("Documento eletrônico ainda não disponibilizado pela Sefaz...", ui::clRed);
    else if (r == ExportacaoImportado::Salvo)
        exibirLog("Documento eletrônico salvo na pasta selecionada...", ui::clGreen);
}

// True means the result message was shown. False covers imprime declining, an error already logged
// and an abort that was not passed on, all without that message.
bool TeDocTela::executaImpressao(bool repassaAborto,
                                 const std::function<bool(std::vector<std::string>&, bool&)>& imprime) {
    std::vector<std::string> naoImpressos;
    bool impresso = false;
    try {
        if (!imprime(naoImpressos, impresso)) return false;
    } catch (const rtl::EAbort&) {
        if (repassaAborto) throw;
        return false;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
        return false;
    }
    MensagemResultadoImpressao(naoImpressos, impresso);
    return true;
}

void TeDocTela::executaComandoDocumentos(bool transporte, const std::function<bool(db::Dataset&)>& inclui,
                                         const std::function<void()>& notas) {
    habilitaComandosDocumentos(false);
    rtl::ScopeExit reabilita([this] { habilitaComandosDocumentos(true); });
    if (transporte) {
        imprimeDocumentosTransporte();
        return;
    }
    // Keys 7, 8 and 9 belong to this command alone.
    rtl::ScopeExit limpa([] {
        // Declared after reabilita, so it runs before it: the lists are emptied first and the
        // commands come back last, also when a step throws. The transport branch has returned by
        // now and leaves these keys alone.
        for (int chave : {7, 8, 9}) LimpaClausulaIn(chave);
    });
    LimpaClausulaIn(7);
    db::Query* selecao = selecionarNFe();
    // notas gets no arguments and has to use list 7 before it returns, since the guard then clears
    // it. An empty inclui lets every selected note in.
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        if (!inclui || inclui(*selecao)) InsereClausulaIn(7, selecao->FieldByName("ID_NOTA_FISCAL").AsVariant());
    notas();
}

void TeDocTela::executaOperacaoCTe(db::Query& selecao, bool repassaAborto, const std::function<void()>& operacao) {
    try {
        operacao();
    } catch (const rtl::EAbort& e) {
        // A rethrown abort leaves before the selection is marked again; a failure that is logged
        // here marks it first.
        if (repassaAborto) throw;
        remarcaSelecaoCTe(selecao);
        exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        remarcaSelecaoCTe(selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

bool TeDocTela::resolucaoCTeNoModoNormal(int forma) {
    RichProgresso->Clear();
    if (forma == 1) return true;
    ui::MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", ui::MsgDlgType::mtWarning,
                   ui::mbOK);
    return false;
}

void TeDocTela::resolveCadaCTe(db::Query& selecao, const std::function<void(db::Query&)>& resolve) {
    // Nothing is caught here, so a throw from resolve ends the loop and the rows after it stay
    // unresolved.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        resolve(selecao);
        exibirLog("", ui::clBlack);
    }
}

// cancelado is called without a check and must be set wherever "C" can arrive, while descartado
// may be empty. A situation not named here, or "D" without descarta, changes nothing.
void TeDocTela::aplicaSituacaoCTe(const TRetornoManager& r, const std::function<void()>& cancelado, bool descarta,
                                  const std::function<void()>& descartado) {
    const std::string& s = r.situacao;
    if (s == "A") {
        setarSituacaoCTeAutorizado(r);
    } else if (s == "G") {
        setarSituacaoCTeDenegado(r.id_documento);
    } else if (s == "C") {
        cancelado();
    } else if (s == "P") {
        setarSituacaoCTeProcessamento(r.id_documento);
    } else if (s == "D" && descarta) {
        if (descartado) descartado();
        setarSituacaoCTeDigitacao(r.id_documento);
    }
}

}  // namespace korva
