// The operation facades of the screen's command row: each finds the kind of
// document the screen works on (MDF-e, CT-e, NFS-e, else NF-e) and runs that
// kind's operation.
//
// Printing and previewing go through the manager: it answers a PDF's
// address, which is fetched only from the manager's own host and only when
// it is a PDF, saved in the temporary folder under a name without directory
// parts, merged with the others and handed by path to the PDF viewer or the
// printer (never run); or the manager prints on its own printer.
#include <string>
#include <vector>

#include "edoc/common/U_Inutilizacao_CTe.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/common/U_eDocDocumentoImportado.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/net/url.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The city of the note's company, as the manager names its city hall.
std::string cidadeEmpresaFacade(db::Dataset& nota) {
    return ValorConsulta("SELECT E.CIDADE FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                         {{"CODIGO_EMPRESA", rtl::Variant(Numero(nota.FieldByName("CODIGO_EMPRESA")))}})
        .AsString();
}

}  // namespace

// The CT-e context: the CT-e list or the trip list.
bool TF_eDoc::abaCTeAtiva() {
    for (ui::TabSheet* aba : {TabSheetCTe, TabSheetViagem})
        if (aba->TabVisible() && PageControl1->ActivePage() == aba) return true;
    return false;
}

void TF_eDoc::inutilizarFacade() {
    if (abaMDFeAtiva()) {
        ui::MessageDlg("Falta Desenvolver!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        F_Inutilizacao_CTe = new TF_Inutilizacao_CTe(this);
        rtl::ScopeExit libera([] {
            F_Inutilizacao_CTe->Free();
            F_Inutilizacao_CTe = nullptr;
        });
        F_Inutilizacao_CTe->ShowModal();
        return;
    }
    F_Inutilizacao_eDoc = new TF_Inutilizacao_eDoc(this);
    rtl::ScopeExit libera([] {
        F_Inutilizacao_eDoc->Free();
        F_Inutilizacao_eDoc = nullptr;
    });
    F_Inutilizacao_eDoc->setarTipoInutilizacao(abaNFSeAtiva() ? 1 : 0);
    F_Inutilizacao_eDoc->ShowModal();
}

void TF_eDoc::reenviarEmailFacade() {
    if (reenviarEmailFacadeMDFe()) return;
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    if (abaNFSeAtiva()) {
        // The NFS-e resend asks its own question.
        NFSe().gerenciaReenvioemailsNFSe(*selecionarNFSe());
        return;
    }
    auto prepara = [this] {
        RichProgresso->Clear();
        habilitarBotoes(false);
    };
    auto pergunta = [](const std::string& texto) {
        return ui::MessageDlg(texto, ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    };
    if (abaCTeAtiva()) {
        db::Query* ctes = selecionarCTe();
        ctes->First();
        verificaSelecaoReenviarEmailCTe(*ctes);
        if (!pergunta("Deseja reenviar o email da CTe?")) return;
        prepara();
        gerenciaReenvioEmailsCte(*ctes);
        return;
    }
    db::Query* selecao = selecionarNFe();
    selecao->First();
    verificaSelecaoReenviarEmail(*selecao);
    if (pergunta("Deseja reenviar o email da nota Fiscal eletrônica?")) {
        prepara();
        gerenciaReenvioemails(*selecao);
    }
    if (!Q_Parametros->Active()) abreParametrosEmpresa();
    if (!Q_Parametros->IsEmpty() && Numero(Q_Parametros->FieldByName("ENVIAR_EMAIL_BOLETO")) == 1 &&
        pergunta("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?")) {
        prepara();
        gerarBoletosAutorizadas(*selecionarNFe(), TOperacaoBoleto::opReenviar);
    }
}

bool TF_eDoc::modoDocumentoImportado() {
    return Q_NotasDestinadas->Active() && !Q_NotasDestinadas->IsEmpty() &&
           Numero(Q_NotasDestinadas->FieldByName("IMPORTADA")) == 1 && vIdentificador == "Ex_F_Nota_Entrada_Novo";
}

void TF_eDoc::informarUnidadeTributadaDanfe() {
    ConfigurarImpressaoUnidadeTributada([this](const gerenciador::Requisicao& r) { return executa(r); },
                                        [this](const std::string& resposta) { validaException(resposta); });
}

std::string TF_eDoc::baixarPdfManager(const gerenciador::Requisicao& pedido, const std::string& nome) {
    const std::string resposta = rtl::Trim(executa(pedido));
    validaException(resposta);
    const std::string endereco = net::ResolveUrl(ServerURL + "/", resposta);
    const net::Url url = net::ParseUrl(endereco);
    if ((url.Scheme != "https" && url.Scheme != "http") || url.Host != net::ParseUrl(ServerURL).Host)
        throw rtl::Exception("O endereço do PDF informado pelo Gerenciador e-Doc não pertence ao servidor do "
                             "Gerenciador: " + net::RedactUrl(endereco));
    const net::HttpResponse arquivo = IdHTTP->Get(endereco);
    if (!arquivo.Ok() || arquivo.Body.compare(0, 4, "%PDF") != 0)
        throw rtl::Exception("O Gerenciador e-Doc não devolveu um PDF para o documento " + nome + ".");
    const std::string caminho = rtl::SafeJoin(pastaTemporaria(), NomeArquivoImpressao(nome));
    rtl::WriteFileBytes(caminho, arquivo.Body);
    return caminho;
}

std::string TF_eDoc::entregarPdfsMesclados(const std::vector<std::string>& arquivos, const std::string& prefixo,
                                           bool imprimir) {
    return EntregaPdfsMesclados(arquivos, prefixo, imprimir);
}

void TF_eDoc::imprimeFacade() {
    if (modoDocumentoImportado()) {
        executaDocumentoImportado("Imprimir", true);
        return;
    }
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        db::Query* selecao = selecionarMDFe();
        if (selecao->IsEmpty()) {
            ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        const std::string impressora = impressoraManager();
        imprimirSelecaoTransporte(*selecao, true, [this, &impressora](db::Query& mdfe) {
            validaException(executa(
                gerenciador::imprimeImpressoraMDFe(TextoAparado(mdfe.FieldByName("CHAVE_ACESSO")), impressora)));
        });
        return;
    }
    if (abaCTeAtiva()) {
        db::Query* selecao = selecionarCTe();
        if (selecao->IsEmpty()) {
            ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        imprimirSelecaoTransporte(*selecao, false, [this](db::Query& cte) {
            validaException(executa(gerenciador::imprimeImpressoraCTe(TextoAparado(cte.FieldByName("CHAVE_ACESSO")))));
        });
        return;
    }
    executaImpressao(true, [this](std::vector<std::string>& naoImpressos, bool& impresso) {
        LimpaClausulaIn(5);
        db::Query* selecao = selecionarNFe();
        if (selecao->IsEmpty()) {
            ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return false;
        }
        informarUnidadeTributadaDanfe();
        const bool nfse = abaNFSeAtiva();
        const std::string impressora = impressoraManager();
        const auto requisicaoNFSe = [this, &impressora](db::Query& nota, bool pdf) {
            return gerenciador::imprimeNFSe(cidadeEmpresaFacade(nota), Texto(nota.FieldByName("NUMERO_DOCUMENTO")),
                                            Texto(nota.FieldByName("SERIE")),
                                            TextoAparado(nota.FieldByName("CHAVE_ACESSO")), pdf ? "" : impressora,
                                            pdf);
        };
        imprimirSelecaoNFe(
            *selecao, naoImpressos, impresso,
            [this, nfse, &requisicaoNFSe](db::Query& nota) {
                if (nfse)
                    return baixarPdfManager(requisicaoNFSe(nota, true),
                                            Texto(nota.FieldByName("NUMERO_DOCUMENTO")) + ".pdf");
                const std::string chave = TextoAparado(nota.FieldByName("CHAVE_ACESSO"));
                return baixarPdfManager(gerenciador::imprimePdfNFe(chave), chave + ".pdf");
            },
            [this, nfse, &impressora, &requisicaoNFSe](db::Query& nota) {
                const std::string chave = TextoAparado(nota.FieldByName("CHAVE_ACESSO"));
                validaException(executa(nfse ? requisicaoNFSe(nota, false)
                                             : gerenciador::imprimeImpressoraNFe(chave, impressora)));
            });
        // A stamped cancelled note last in the selection has its copy printed.
        selecao->Last();
        if (Texto(selecao->FieldByName("SITUACAO")) == "C" && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 1)
            relatorioConferencia(false, true, true);
        return true;
    });
}

void TF_eDoc::previewFacade() {
    try {
        if (modoDocumentoImportado()) {
            vTipo = "Visualizar";
            gerenciarDocumentoImportado();
            return;
        }
        if (abaMDFeAtiva()) {
            previewMDFe();
            return;
        }
        const bool cte = abaCTeAtiva();
        const bool nfse = !cte && abaNFSeAtiva();
        LimpaClausulaIn(5);
        if (cte) LimpaClausulaIn(25);
        habilitarBotoes(false);
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
        db::Query* selecao = cte ? selecionarCTe() : selecionarNFe();
        if (selecao->IsEmpty()) {
            ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        sDanfes.clear();
        rtl::ScopeExit liberaLista([this] { sDanfes.clear(); });
        try {
            if (!cte) {
                informarUnidadeTributadaDanfe();
                exibirLog("Buscando documentos eletrônicos...", ui::clBlack);
            }
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
                const std::string numero = Texto(selecao->FieldByName("NUMERO_DOCUMENTO"));
                if (cte) {
                    const std::string situacao = Texto(selecao->FieldByName("SITUACAO"));
                    if (situacao != "A" && situacao != "C" && Numero(selecao->FieldByName("FORMA_EMISSAO")) != 5) {
                        InsereClausulaIn(Numero(selecao->FieldByName("DOCUMENTO_MANUAL")) != 0 ? 25 : 5,
                                         rtl::Variant(Numero(selecao->FieldByName("ID_CTE"))));
                        continue;
                    }
                    sDanfes.push_back(baixarPdfManager(gerenciador::imprimePdfCTe(chave), chave + ".pdf"));
                } else if (DocumentoPendenteImpressao(*selecao)) {
                    InsereClausulaIn(5, rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))));
                } else if (nfse) {
                    exibirLog("Realizando download da NFS-e " + numero + " ...", ui::clBlack);
                    sDanfes.push_back(baixarPdfManager(
                        gerenciador::imprimeNFSe(cidadeEmpresaFacade(*selecao), numero,
                                                 Texto(selecao->FieldByName("SERIE")), chave, "", true),
                        numero + ".pdf"));
                } else {
                    exibirLog("Realizando download da NF-e " + numero + " ...", ui::clBlack);
                    sDanfes.push_back(baixarPdfManager(gerenciador::imprimePdfNFe(chave), chave + ".pdf"));
                }
                ui::Application->ProcessMessages();
            }
            if (!sDanfes.empty()) {
                if (!cte) exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clBlack);
                entregarPdfsMesclados(sDanfes, cte ? "Dactes" : "Danfe", false);
            }
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // What was fetched is not opened; the reason stays in the log.
            exibirLog(e.what(), ui::clRed);
        }
        // The CT-e without an authorised PDF go to their conference reports:
        // the DACTE's (key 5) and the manual receipt's (key 25).
        if (cte) {
            relatorioConferenciaCTe(false);
            relatorioConferenciaCTe(true);
        }
        // The notes without an authorised PDF go to their conference report.
        // A cancelled note printed without the cancellation stripe would
        // pass for a valid one: its conference copy is refused.
        if (!cte) {
            db::Query& conferencia = nfse ? *Q_DanfeConferenciaNFSe : *Q_DanfeConferencia;
            conferencia.Close();
            conferencia.Open();
            if (!conferencia.IsEmpty()) {
                selecao->Last();
                const bool cancelada = Texto(selecao->FieldByName("SITUACAO")) == "C";
                if (cancelada && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 0) {
                    ui::MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!",
                                   ui::MsgDlgType::mtWarning, ui::mbOK);
                    rtl::Abort();
                }
                relatorioConferencia(nfse, !nfse && cancelada, false);
            }
        }
    } catch (const rtl::EAbort&) {
        exibirLog("Operation aborted", ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc::gerenciarDocumentoImportado() {
    RichProgresso->Clear();
    db::Query& doc = *Q_NotasDestinadas;
    const std::string chave = TextoAparado(doc.FieldByName("CHAVE_ACESSO_NFE"));
    const std::string numero = Texto(doc.FieldByName("NOTA_ENTRADA"));
    if (vTipo == "Exportar") {
        exportaXmlImportado(chave);
        return;
    }
    const std::string especie = rtl::UpperCase(TextoAparado(doc.FieldByName("ESPECIE")));
    for (const bool cte : {false, true}) {
        if (especie != (cte ? "CTE" : "NFE")) continue;
        exibirLog("Buscando documento eletrônico...", ui::clBlack);
        exibirLog(std::string("Realizando download ") + (cte ? "da CT-e " : "da NF-e ") + numero + " ...", ui::clBlack);
        if (vTipo == "Visualizar") {
            std::vector<std::string> arquivos;
            try {
                arquivos.push_back(baixarPdfManager(
                    cte ? gerenciador::imprimePdfCTe(chave) : gerenciador::imprimePdfNFe(chave), chave + ".pdf"));
            } catch (const std::exception& e) {
                exibirLog(e.what(), ui::clRed);
                rtl::Abort();
            }
            exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clGreen);
            entregarPdfsMesclados(arquivos, cte ? "Dactes" : "Danfe", false);
        } else if (vTipo == "Imprimir") {
            const std::string resposta = executa(cte ? gerenciador::imprimeImpressoraCTe(chave)
                                                     : gerenciador::imprimeImpressoraNFe(chave, impressoraManager()));
            if (rtl::UpperCase(resposta).find("EXCEPTION") != std::string::npos) {
                exibirLog(resposta, ui::clRed);
                rtl::Abort();
            }
            ui::MessageDlg("Documento impresso na impressora padrão!", ui::MsgDlgType::mtInformation, ui::mbOK);
        }
    }
}

void TF_eDoc::exportarXmlFacade() {
    if (modoDocumentoImportado()) {
        executaDocumentoImportado("Exportar", true);
        return;
    }
    if (exportarXmlFacadeMDFe()) return;
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    try {
        const bool cte = abaCTeAtiva();
        db::Query* selecao = cte ? selecionarCTe() : selecionarNFe();
        selecao->First();
        if (cte)
            verificaSelecaoExportaXMLCTe(*selecao);
        else
            verificaSelecaoExportaXml(*selecao);
        if (ui::MessageDlg("Deseja realmente Exportar o XML?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes)
            return;
        habilitarBotoes(false);
        std::string pasta;
        if (!ui::SelectDirectory("Selecione a pasta", "", pasta) || pasta.empty()) return;
        RichProgresso->Clear();
        gerenciaExportacao(*selecao, pasta);
        exibirLog("", ui::clGreen);
        exibirLog("Xml gerado com Sucesso no caminho: " + pasta, ui::clGreen);
    } catch (const std::exception& e) {
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
