// "Imprime" and "Preview" of the in-process screen. The documents the tax
// authority has authorised (or that went out in contingency) are rendered
// by the fiscal components from their XML: printed on the printer chosen in
// cmbImpressoras, or exported as PDFs of the private temporary folder that
// are merged and handed to the printer or the viewer by path (never run).
// The NF-e without an authorised representation go to the conference
// report Relatorio instead, stamped "Cancelado" for a cancelled note where
// the company asks for it. In the reduced mode of an imported invoice the
// supplier's stored XML is rendered. The chosen printer is kept in eDOC.ini.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocConferencia.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocDocumentoImportado.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/fiscal/fiscal.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kImpressaoNenhumDocumento = "Nenhum Documento Selecionado para ser Impresso!";

[[noreturn]] void impressao_NadaSelecionado() {
    ui::MessageDlg(kImpressaoNenhumDocumento, ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

void impressao_Reabre(db::Query* q, const std::string& parametro, const rtl::Variant& valor) {
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

}  // namespace

// ---- construction

void TF_eDoc_Nativo::ConstroiImpressao() {
    // The notes of the conference report (key 5), their items and instalments.
    CriaConsultasConferencia(this, Q_DanfeConferencia, Q_DanfeConferenciaItem, Q_DanfeConferenciaFatura,
                             Q_DanfeConferenciaNFSe);
    // The supplier's XML of an imported document, by its key.
    Q_XMLMDeExportados = CriaConsulta(this, "Q_XMLMDeExportados");
    Q_XMLMDeExportados->SQL.SetText(
        "SELECT X.CHAVE, X.ARQUIVO_ZIP_NOME, X.ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE X"
        " WHERE X.CHAVE = :CHAVE AND X.ARQUIVO_XML IS NOT NULL");

    ConstroiConferenciaNFe();

    Comprovante = std::make_unique<TComprovanteEntrega>(this, Q_ParametrosVendas);
    Canhotos = std::make_unique<TRelacaoCanhotos>(this);
    Formulario = std::make_unique<TImpressaoFormulario>(this);
    Formulario->Log = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    btnImprimeNota->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnImprimeNotaClick);
    BtnCancelaIntegral->OnClick = ui::Bind(this, &TF_eDoc_Nativo::BtnCancelaIntegralClick);
    BtnCancelaFormulario->OnClick = ui::Bind(this, &TF_eDoc_Nativo::BtnCancelaFormularioClick);
    btnComprovante->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnComprovanteClick);
    btnComprovantePy->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnComprovanteClick);
    btnImprime->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnImprimeClick);
    btnPreview->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnPreviewClick);
}

// ---- report events

void TF_eDoc_Nativo::RelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage2); }

void TF_eDoc_Nativo::ppDetailBand2BeforePrint() {
    impressao_Reabre(Q_DanfeConferenciaItem, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::ppGroupHeaderBand2BeforePrint() {
    impressao_Reabre(Q_DanfeConferenciaFatura, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL"))));
}

// Without a note (the report laid out on its own) there is nothing to reopen.
void TF_eDoc_Nativo::ppDetailBand19BeforePrint() {
    if (!ComLinha(Q_DanfeConferenciaNFSe)) return;
    impressao_Reabre(Q_DanfeConferenciaItem, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::ppGroupHeaderBand9BeforePrint() {
    if (!ComLinha(Q_DanfeConferenciaNFSe)) return;
    impressao_Reabre(Q_DanfeConferenciaFatura, "ID_NOTA_FISCAL",
                     rtl::Variant(Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL"))));
}

void TF_eDoc_Nativo::relatorioConferenciaNFe(bool cancelado, bool imprimir) {
    TituloConferencia(*Relatorio, cancelado);
    MostraConferencia(this, *Relatorio, *Q_DanfeConferencia, *Q_DanfeConferenciaItem, imprimir, FNomeImpressora);
}

void TF_eDoc_Nativo::relatorioConferenciaNFSe(bool cancelado, bool imprimir) {
    TituloConferencia(*RelatorioNFSe, cancelado);
    MostraConferencia(this, *RelatorioNFSe, *Q_DanfeConferenciaNFSe, *Q_DanfeConferenciaItem, imprimir,
                      FNomeImpressora);
}

// ---- the printer choice

void TF_eDoc_Nativo::posicionarImpressora() { selecionarImpressoraSalva(); }

void TF_eDoc_Nativo::gravarImpressoraEdoc() {
    FNomeImpressora = cmbImpressoras->Text();
    const std::string temporaria = GetNomeDiretorioTemp();
    if (temporaria.empty()) return;
    rtl::TIniFile edoc(temporaria + "eDOC.ini");
    edoc.WriteString("NFe", "Printer", FNomeImpressora);
}

// ---- the documents of the components

void TF_eDoc_Nativo::exportarDanfeNativo(const std::string& xml, const std::string& pdf) {
    try {
        if (FIs_NFCe && spdNFCe)
            spdNFCe->ExportarDanfce("1", xml, pdf, 1,
                                    rtl::IncludeTrailingPathDelimiter(spdNFCe->DiretorioTemplates()) + "Danfce/retrato.rtm");
        else
            spdNFe->ExportarDanfe("1", xml, Caminho_RTM, 1, pdf, false);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string(" Falha ao obter a DANFE da NFe!\r\n") + e.what());
    }
}

std::string TF_eDoc_Nativo::xmlNFeParaImpressao(db::Dataset& nota) {
    std::string xml = Texto(nota.FieldByName("ARQUIVO_NFE"));
    if (!rtl::Trim(xml).empty()) return xml;
    const std::string chave = TextoAparado(nota.FieldByName("CHAVE_ACESSO"));
    const std::string pasta = spdNFe->DiretorioXmlDestinatario();
    if (chave.empty() || pasta.empty()) return xml;
    const std::string arquivo = rtl::SafeJoin(pasta, NomeArquivoImpressao(chave + "-nfe.xml"));
    if (!rtl::FileExists(arquivo)) return xml;
    xml = rtl::ReadFileBytes(arquivo);
    gravarXmlNFe(static_cast<int>(Numero(nota.FieldByName("ID_NOTA_FISCAL"))), xml);
    return xml;
}

// ---- the commands

void TF_eDoc_Nativo::btnImprimeClick(ui::Component*) { imprimeFacade(); }
void TF_eDoc_Nativo::btnPreviewClick(ui::Component*) { previewFacade(); }

void TF_eDoc_Nativo::imprimeFacade() {
    if (documentoImportado()) {
        executaDocumentoImportado("Imprimir", false);
        return;
    }
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    if (Q_Parametros->Active() && Caminho_RTM.empty())
        Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
    if (abaMDFeAtiva()) {
        db::Query* selecao = selecionarMDFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        imprimirSelecaoTransporte(*selecao, true, [this](db::Query& mdfe) {
            spdMDFe->ImprimirMDFe(Texto(mdfe.FieldByName("ARQUIVO_MDFE")), FNomeImpressora);
        });
        return;
    }
    if (abaCTeAtiva()) {
        db::Query* selecao = selecionarCTe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        imprimirSelecaoTransporte(*selecao, false, [this](db::Query& cte) {
            spdCTe->ImprimirDACTE(Texto(cte.FieldByName("ARQUIVO_CTE")), FNomeImpressora);
        });
        return;
    }
    if (TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe) {
        imprimirNFSe();
        return;
    }
    db::Query* selecao = nullptr;
    const bool impressa = executaImpressao(false, [this, &selecao](std::vector<std::string>& naoImpressos,
                                                                   bool& impresso) {
        LimpaClausulaIn(5);
        selecao = selecionarNFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        imprimirSelecaoNFe(
            *selecao, naoImpressos, impresso,
            [this](db::Query& nota) {
                const std::string arquivo = rtl::SafeJoin(
                    GetNomeDiretorioTemp(),
                    NomeArquivoImpressao(TextoAparado(nota.FieldByName("CHAVE_ACESSO")) + ".pdf"));
                exportarDanfeNativo(Texto(nota.FieldByName("ARQUIVO_NFE")), arquivo);
                return arquivo;
            },
            [this](db::Query& nota) {
                const std::string xml = Texto(nota.FieldByName("ARQUIVO_NFE"));
                if (FIs_NFCe && spdNFCe)
                    spdNFCe->ImprimirDanfce("1", xml, FNomeImpressora);
                else
                    spdNFe->ImprimirDanfe("1", xml, FNomeImpressora);
            });
        return true;
    });
    if (!impressa) return;
    selecao->Last();
    if (Texto(selecao->FieldByName("SITUACAO")) == "C" && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 1) {
        Q_DanfeConferencia->Close();
        Q_DanfeConferencia->Open();
        if (!Q_DanfeConferencia->IsEmpty()) relatorioConferenciaNFe(true, true);
    }
}

void TF_eDoc_Nativo::previewFacade() {
    try {
        if (documentoImportado()) {
            vTipo = "Visualizar";
            gerenciarDocumentoImportado();
        } else if (abaCTeAtiva()) {
            previewCTe();
        } else if (abaMDFeAtiva()) {
            previewMDFe();
        } else if (TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe) {
            previewNFSe();
        } else {
            previewNFe();
        }
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::previewNFe() {
    LimpaClausulaIn(5);
    db::Query* selecao = nullptr;
    {
        habilitarBotoes(false, false);
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
        selecao = selecionarNFe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        if (Caminho_RTM.empty())
            Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
        exibirLog("Buscando documentos eletrônicos...", ui::clBlack);
        try {
            std::vector<std::string> arquivos;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                if (DocumentoPendenteImpressao(*selecao)) {
                    InsereClausulaIn(5, rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))));
                } else {
                    exibirLog("Realizando download da NF-e " + Texto(selecao->FieldByName("NUMERO_DOCUMENTO")) + " ...",
                              ui::clBlack);
                    const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
                    const std::string arquivo =
                        rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
                    exportarDanfeNativo(xmlNFeParaImpressao(*selecao), arquivo);
                    arquivos.push_back(arquivo);
                }
                ui::Application->ProcessMessages();
            }
            if (!arquivos.empty()) {
                exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clBlack);
                EntregaPdfsMesclados(arquivos, "Danfe", false);
            }
        } catch (const rtl::EAbort&) {
        } catch (const std::exception& e) {
            // What was rendered is not opened; the reason stays in the log.
            exibirLog(e.what(), ui::clRed);
        }
    }
    Q_DanfeConferencia->Close();
    Q_DanfeConferencia->Open();
    if (Q_DanfeConferencia->IsEmpty()) return;
    selecao->Last();
    const bool cancelado = Texto(selecao->FieldByName("SITUACAO")) == "C";
    if (cancelado && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 0) {
        ui::MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    relatorioConferenciaNFe(cancelado, false);
}

void TF_eDoc_Nativo::previewMDFe() {
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    db::Query* selecao = selecionarMDFe();
    if (selecao->IsEmpty()) impressao_NadaSelecionado();
    std::vector<std::string> naoImpressos, arquivos;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const std::string situacao = Texto(selecao->FieldByName("SITUACAO_MDFE"));
        if (situacao != "E" && situacao != "A" && situacao != "C" && Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1) {
            naoImpressos.push_back(Texto(selecao->FieldByName("NUMERO_MDFE")));
            continue;
        }
        const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
        const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
        std::string xml = Texto(selecao->FieldByName("ARQUIVO_MDFE"));
        if (rtl::Trim(xml).empty() && !spdMDFe->DiretorioXmlDestinatario().empty()) {
            const std::string recebido =
                rtl::SafeJoin(spdMDFe->DiretorioXmlDestinatario(), NomeArquivoImpressao(chave + "-mdfe.xml"));
            if (rtl::FileExists(recebido)) {
                xml = rtl::ReadFileBytes(recebido);
                rtl::TStringList linhas;
                linhas.SetText(xml);
                gravarXmlMDFe(static_cast<int>(Numero(selecao->FieldByName("ID_MDFE"))), linhas);
            }
        }
        spdMDFe->ExportarMDFe(xml, "", arquivo, 1);
        arquivos.push_back(arquivo);
    }
    // The manifests made are shown also when others were passed over, so
    // that "OS outros Documentos Selecionados foram impressos!" is true.
    if (!arquivos.empty()) EntregaPdfsMesclados(arquivos, "MDFe", false);
    if (arquivos.empty() || !naoImpressos.empty()) MensagemResultadoImpressao(naoImpressos, !arquivos.empty());
}

// The DACTE of each authorised, cancelled or FS-DA CT-e, merged into one
// "Dactes" file; a CT-e without a DACTE yet goes to the conference report,
// the manual ones to the RCT.
void TF_eDoc_Nativo::previewCTe() {
    LimpaClausulaIn(5);
    LimpaClausulaIn(25);
    bool conferencia = false, manuais = false;
    {
        habilitarBotoes(false, false);
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
        db::Query* selecao = selecionarCTe();
        if (selecao->IsEmpty()) impressao_NadaSelecionado();
        try {
            std::vector<std::string> arquivos;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                const std::string situacao = Texto(selecao->FieldByName("SITUACAO"));
                if (situacao != "A" && situacao != "C" && Numero(selecao->FieldByName("FORMA_EMISSAO")) != 5) {
                    const bool manual = Numero(selecao->FieldByName("DOCUMENTO_MANUAL")) != 0;
                    InsereClausulaIn(manual ? 25 : 5, rtl::Variant(Numero(selecao->FieldByName("ID_CTE"))));
                    (manual ? manuais : conferencia) = true;
                    continue;
                }
                const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
                const std::string arquivo =
                    rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
                spdCTe->ExportarDACTEParaPDF(Texto(selecao->FieldByName("ARQUIVO_CTE")), "", arquivo, 1);
                arquivos.push_back(arquivo);
            }
            if (!arquivos.empty()) EntregaPdfsMesclados(arquivos, "Dactes", false);
        } catch (const rtl::EAbort&) {
        } catch (const std::exception& e) {
            // What was rendered is not opened; the reason stays in the log,
            // and the conferences below are still shown.
            exibirLog(e.what(), ui::clRed);
        }
    }
    if (conferencia) relatorioConferenciaCTe(false);
    if (manuais) relatorioConferenciaCTe(true);
}

void TF_eDoc_Nativo::gerenciarDocumentoImportado() {
    RichProgresso->Clear();
    db::Query& doc = *Q_NotasDestinadas;
    const std::string chave = TextoAparado(doc.FieldByName("CHAVE_ACESSO_NFE"));
    const std::string numero = Texto(doc.FieldByName("NOTA_ENTRADA"));
    impressao_Reabre(Q_XMLMDeExportados, "CHAVE", rtl::Variant(chave));
    if (vTipo == "Exportar") {
        exportaXmlImportado(chave);
        return;
    }
    if (vTipo != "Imprimir" && vTipo != "Visualizar") return;
    const std::string especie = rtl::UpperCase(TextoAparado(doc.FieldByName("ESPECIE")));
    const bool cte = especie == "CTE";
    if (!cte && especie != "NFE") return;
    if (Q_XMLMDeExportados->IsEmpty()) impressao_NadaSelecionado();
    exibirLog(cte ? "Buscando documento eletrônico..." : "Buscando documentos eletrônicos...", ui::clBlack);
    std::vector<std::string> arquivos;
    const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoImpressao(chave + ".pdf"));
    std::string xml = Texto(Q_XMLMDeExportados->FieldByName("ARQUIVO_XML"));
    const auto xmlRecebido = [&](auto gravar) {
        const std::string pasta = spdNFe->DiretorioXmlDestinatario();
        if (!rtl::Trim(xml).empty() || pasta.empty()) return;
        const std::string recebido = rtl::SafeJoin(pasta, NomeArquivoImpressao(chave + "-nfe.xml"));
        if (!rtl::FileExists(recebido)) return;
        xml = rtl::ReadFileBytes(recebido);
        gravar(static_cast<int>(Numero(doc.FieldByName("ID_NOTA_FISCAL"))), xml);
    };
    if (!cte) {
        if (Texto(doc.FieldByName("SITUACAO")) == "Fechada" && !TabSheetNFSe->TabVisible()) {
            exibirLog("Realizando download da NF-e " + numero + " ...", ui::clBlack);
            xmlRecebido([this](int id, const std::string& x) { gravarXmlNFe(id, x); });
            if (Caminho_RTM.empty())
                Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
            // The supplier's document carries the supplier's mark, not ours.
            spdNFe->DanfeSettings.LogotipoEmitente.clear();
            spdNFe->ExportarDanfe("1", xml, Caminho_RTM, 1, arquivo, false);
            arquivos.push_back(arquivo);
        }
        if (!arquivos.empty()) {
            exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clBlack);
            EntregaPdfsMesclados(arquivos, "Danfe", false);
        }
        return;
    }
    if (Texto(doc.FieldByName("SITUACAO")) == "Fechada" && !TabSheetNFSe->TabVisible()) {
        exibirLog("Realizando download da CT-e " + numero + " ...", ui::clBlack);
        // The file found is rendered but not stored: the CT-e XML column is
        // keyed by our own CT-e, and the invoice's id names none of them.
        xmlRecebido([](int, const std::string&) {});
        if (Caminho_RTM.empty())
            Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdCTe->DiretorioTemplates()) + "Dacte/retrato.rtm";
        spdCTe->DacteSettings.LogotipoEmitente.clear();
        spdCTe->ExportarDACTEParaPDF(xml, "", arquivo, 1);
        arquivos.push_back(arquivo);
    }
    if (!arquivos.empty()) {
        exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", ui::clGreen);
        EntregaPdfsMesclados(arquivos, "Dactes", false);
    }
}

}  // namespace korva
