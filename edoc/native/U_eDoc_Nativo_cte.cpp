// The CT-e and trip sheets: the opening on the CT-e listed under key 15 (or
// the trips under key 14), the selection under key 1 and its marks again
// after an operation, and the CT-e's send, resolve and situations through
// the CT-e component: one CT-e at a time, checked, written as TX2,
// converted, signed and sent synchronously; the answer kept on the CT-e.
// Each setter is one unit of work of its own, so that a CT-e keeps the
// situation it reached when a later one fails.
#include <filesystem>
#include <string>

#include "edoc/common/U_eDocAverbacaoCTe.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocListasCTe.h"
#include "edoc/common/U_eDocTX2CTe.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/cte.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// One setter: its statement in a unit of work; a failure raises the
// setter's text, a carriage return and the database's message.
void SetterCTe(const std::string& sql, const Binds& binds, const std::string& falha) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { ExecutaComando(sql, binds); });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(falha.empty() ? e.Message : falha + "\r" + e.Message);
    }
}

std::string TextoLinhasCTe(const rtl::TStringList& l) {
    std::string t;
    for (int i = 0; i < l.Count(); ++i) t += (i ? "\r\n" : "") + l[i];
    return t;
}

// The situations a consultation leaves for the resolve to interpret.
bool SituacaoAResolver(const std::string& s) {
    return s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "REJEITADA";
}

}  // namespace

void TF_eDoc_Nativo::ConstroiConsultasCTe() {
    Q_Cte->SQL.SetText(SqlListaCTe());
    Q_Viagem->SQL.SetText(SqlListaViagem());
    Q_Viagem->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR_TOTAL_CARGA", "VALOR_PRESTACAO_SERVICO_TOTAL"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,0.00";
    };
    Q_CTeSelecionado = CriaConsulta(this, "Q_CTeSelecionado");
    Q_CTeSelecionado->SQL.SetText(SqlCTeSelecionado());
    tx2CTe_ = std::make_unique<TX2CTe>(this, [this](const std::string& l, ui::TColor c) { exibirLog(l, c); });
}

void TF_eDoc_Nativo::Q_CteAfterOpen(db::Dataset& DataSet) {
    for (const char* c : {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"})
        if (db::Field* f = DataSet.FindField(c)) f->DisplayFormat = "#,0.00";
}

// ---- the sheets

void TF_eDoc_Nativo::abrirAbaCTe(ui::TabSheet* aba) {
    for (ui::TabSheet* t :
         {TabSheetMDFe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe, TabSheetViagem, TabSheetCTe})
        t->TabVisible = false;
    aba->TabVisible = true;
    // The lists of an earlier opening hold no current document now: the
    // company's parameters are the CT-e's.
    for (db::Query* q : {Q_NFe, Q_NotasDestinadas, Q_Romaneio, Q_OrdemCompra, Q_Cte, Q_Viagem, Q_NFSe, Q_MDFe})
        q->Close();
    for (ui::Control* c : {static_cast<ui::Control*>(btnExportaRomaneioExcel), static_cast<ui::Control*>(BtnCertificados),
                           static_cast<ui::Control*>(btnTermoCompromisso), static_cast<ui::Control*>(btnComprovante)})
        c->Visible = false;
    Panel4->Visible = true;
    btnDocumentos->Visible = true;
    LblDanfeDacte->Caption = "DACTE";
}

void TF_eDoc_Nativo::prepararModosCTe(bool modoAntesDoStatus) {
    reabreParametros(empresaAtiva());
    VerificaVencimentoCertificado("cte");
    carregarMotivosContingencia(
        ComLinha(Q_Parametros) ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA")) : std::string());
    carregarModosCTe();
    if (modoAntesDoStatus) comboModo->ItemIndex = 0;
    consultarStatusCTe();
    comboModo->ItemIndex = 0;
    GroupBoxMotivoContingencia->Visible = spdCTe->ModoOperacao() != fiscal::ModoOperacaoCTe::moNormal;
    lblAmbiente->Caption =
        spdCTe->Ambiente() == static_cast<int>(fiscal::TipoAmbiente::Producao) ? "Produção" : "Homologação";
}

void TF_eDoc_Nativo::gerenciarCTe() {
    abrirAbaCTe(TabSheetCTe);
    PageControl1->ActivePage = TabSheetCTe;
    Q_Cte->Close();
    Q_Cte->Open();
    if (Q_Cte->IsEmpty()) {
        ui::MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    prepararModosCTe(false);
    ShowModal();
}

void TF_eDoc_Nativo::gerenciarViagem() {
    abrirAbaCTe(TabSheetViagem);
    Q_Viagem->Close();
    Q_Viagem->Open();
    if (Q_Viagem->IsEmpty()) {
        ui::MessageDlg("Nenhum documento eletrônico a ser gerenciado", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    prepararModosCTe(true);
    verificarMDFeRomaneioViagem(0, static_cast<int>(Numero(Q_Viagem->FieldByName("ID_CTE_VIAGEM"))));
    ShowModal();
}

// ---- selection and marks

db::Query* TF_eDoc_Nativo::selecionarCTe() {
    LimpaClausulaIn(1);
    // The rows the grid shows, in its order: a filtered-out CT-e is never selected.
    ui::DBGrid* grade = TabSheetCTe->TabVisible() ? cxGridDBTCTeAvulso : cxGridDBTViagem;
    for (int linha = 0; linha < grade->RowCount(); ++linha)
        if (grade->RowValue(linha, "SEL").AsString() == "1")
            InsereClausulaIn(1, rtl::Variant(Numero(grade->RowValue(linha, "ID_CTE"))));
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    return Q_CTeSelecionado;
}

void TF_eDoc_Nativo::remarcarSelecionadosCTe(db::Dataset& selecao) {
    try {
        db::Query* lista = TabSheetCTe->TabVisible() ? Q_Cte : Q_Viagem;
        remarcaCTeNaLista(*lista, selecao);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

// ---- cargo insurance

void TF_eDoc_Nativo::averbarSeguroCTesNativo(db::Dataset& selecao) {
    averbarSeguroCTes(selecao, [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); });
}

// ---- send

bool TF_eDoc_Nativo::validarSelecaoOperacaoCTe(const std::string& operacao) {
    bool resultado = selecaoNaSituacaoDaOperacao(*Q_CTeSelecionado, operacao, "CTe");
    // A load's CT-e goes out only after the load's exit NF-e.
    if (operacao == "E" && Q_VerificaFat_NFe_CTe->Active() && !Q_VerificaFat_NFe_CTe->IsEmpty() &&
        cteComNFeNaoAutorizada(*Q_CTeSelecionado))
        resultado = false;
    if (operacao == "E" && obterFormaEmissaoCTe().descricao == "FS-DA" &&
        rtl::Trim(ComboBoxMotivoContingencia->Text()).empty()) {
        ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        resultado = false;
    }
    return resultado;
}

void TF_eDoc_Nativo::enviarCTeSelecionados(db::Query* selecao) {
    if (!validarSelecaoOperacaoCTe("E")) return;
    executaOperacaoCTe(*selecao, true, [this, selecao] {
        RichProgresso->Clear();
        TRetornoManager retorno;
        enviarCTe(*selecao, retorno);
        exibirLog("", ui::clBlack);
        averbarSeguroCTesNativo(*selecao);
        remarcarSelecionadosCTe(*selecao);
    });
}

// Every contingency form (FS-DA, SVC-RS, SVC-SP) keeps its entry moment and
// reason for the document; the key follows the form.
void TF_eDoc_Nativo::setarFormaEmissaoCTe(TCTe& cte) {
    const TFormaEmissao forma = obterFormaEmissaoCTe();
    cte.descricaoFormaEmissao = forma.descricao;
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            cte.chave_acesso = gravarFormaEmissaoTransporte("CTE", cte.id_cte, forma.codigo,
                                                            rtl::Trim(ComboBoxMotivoContingencia->Text()));
        });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception("Problemas ao setar a forma de Emissão do CTe! " + e.Message);
    }
}

void TF_eDoc_Nativo::gravarXmlCTe(const rtl::TStringList& xml, double id_cte) {
    const std::string texto = TextoLinhasCTe(xml);
    if (texto.empty()) return;
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = :ARQUIVO_CTE WHERE ID_CTE = :ID_CTE",
                           {{"ARQUIVO_CTE", rtl::Variant(texto)}, {"ID_CTE", rtl::Variant(id_cte)}});
        });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception("Problemas ao setar o XML no CTe!\r" + e.Message);
    }
}

void TF_eDoc_Nativo::enviarCTe(db::Dataset& selecao, TRetornoManager& retorno) {
    try {
        ui::DBGrid* grade = PageControl1->ActivePage() == TabSheetViagem ? cxGridDBTViagem : cxGridDBTCTeAvulso;
        // The grid's rows in the order shown, each found in the selection by
        // its id: two CT-e of one number (other series) stay apart.
        for (int linha = 0; linha < grade->RowCount(); ++linha) {
            const rtl::Variant id(Numero(grade->RowValue(linha, "ID_CTE")));
            if (!selecao.Locate("ID_CTE", id)) continue;
            const std::string numero = Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
            try {
                TCTe cte;
                cte.id_cte = static_cast<int>(Numero(selecao.FieldByName("ID_CTE")));
                cte.chave_acesso = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
                // A CT-e the check refuses is neither converted nor sent.
                if (!tx2CTe_->validarTagsCTe(cte.chave_acesso, cte.id_cte)) {
                    exibirLog("CTe " + numero + " aguardando retorno da SEFAZ", ui::clBlack);
                    continue;
                }
                setarFormaEmissaoCTe(cte);
                setarSituacaoCTeProcessamento(cte.id_cte);
                tx2CTe_->montarTX2CTe(cte, ComLinha(Q_Parametros) &&
                                               Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1);
                const std::string tx2 = "Formato=tx2\r\n" + TextoLinhasCTe(cte.CTe);
                exibirLog("CTe " + numero + " enviado a SEFAZ.", ui::clBlack);
                exibirLog("CTe " + numero + " aguardando retorno da SEFAZ", ui::clBlack);

                const std::string xml = fiscal::GerarXMLporTX2(*spdCTe, tx2);
                const std::string assinado = fiscal::AssinarCT(*spdCTe, xml);
                const std::string resposta = fiscal::EnviarCTSincrono(*spdCTe, assinado);
                validaException(resposta);

                TRetornoManager lido;
                lerRetornoAutorizacao(resposta, lido);
                if (lido.chaveAcesso.empty()) lido.chaveAcesso = cte.chave_acesso;
                if (lido.chaveAcesso == cte.chave_acesso) {
                    const std::string arquivo = fiscal::ArquivoCTeAutorizado(*spdCTe, cte.chave_acesso);
                    std::error_code ec;
                    if (std::filesystem::is_regular_file(arquivo, ec)) {
                        rtl::TStringList linhas;
                        linhas.SetText(rtl::ReadFileBytes(arquivo));
                        gravarXmlCTe(linhas, cte.id_cte);
                    }
                }
                TRetornoManager resultado = interpretarProtocoloNFe(cte.id_cte, lido, cte.descricaoFormaEmissao);
                resultado.numero_documento = numero;
                resultado.descricaoFormaEmissao = cte.descricaoFormaEmissao;
                aplicarSituacaoCTe(resultado, false);
                exibirRetornoCTe(resultado);
                exibirLog("", ui::clBlack);
                retorno = resultado;
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                exibirLog(e.what(), ui::clRed);
            }
        }
        // The CT-e now authorised go to their takers, quietly.
        db::Query* autorizados = selecionarCTe();
        verificaSelecaoReenviarEmailCTe(*autorizados, true);
        gerenciaReenvioEmailsCte(*autorizados, true);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc_Nativo::exibirRetornoCTe(const TRetornoManager& r) {
    const std::string& s = r.situacao;
    if ((s == "P" && r.descricaoFormaEmissao == "FS-DA") || s == "C") {
        exibirLog("CTe: " + r.numero_documento + " : Resultado: " + r.descricaoRetorno, ui::clGreen);
        return;
    }
    const std::string linha =
        "CTe: " + r.numero_documento + " : Resultado: " + rtl::Trim(r.codigoRetorno) + "  " + r.descricaoRetorno;
    exibirLog(linha, s == "A" ? ui::clGreen : (s == "P" || s == "D" || s == "G") ? ui::clRed : ui::clBlack);
}

// ---- resolve

void TF_eDoc_Nativo::resolverCTeFacade(db::Query* selecao) {
    if (!resolucaoCTeNoModoNormal(obterFormaEmissaoCTe().codigo)) return;
    executaOperacaoCTe(*selecao, true, [this, selecao] {
        if (!validarSelecaoOperacaoCTe("R")) return;
        resolveCadaCTe(*selecao, [this](db::Query& cte) {
            TRetornoManager r;
            resolverCTe(Numero(cte.FieldByName("ID_CTE")), TextoAparado(cte.FieldByName("CHAVE_ACESSO")),
                        Texto(cte.FieldByName("NUMERO_DOCUMENTO")), r);
        });
        averbarSeguroCTesNativo(*selecao);
        remarcarSelecionadosCTe(*selecao);
    });
}

void TF_eDoc_Nativo::resolverCTe(double id_cte, const std::string& chave, const std::string& numero,
                                 TRetornoManager& retorno) {
    try {
        exibirLog("Consultando CTe ...", ui::clBlack);
        TRetornoManager r = consultarCTe(chave, id_cte);
        if (!SituacaoAResolver(r.situacao)) {
            if (r.descricaoRetorno.empty()) r.descricaoRetorno = "CTe Resolvido, faça as correções e transmita novamente";
        } else {
            // The consultation's result is already the CT-e's: read once, its
            // letter stands (a second reading would take the letter for a code).
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo CTe...", ui::clBlack);
        }
        exibirLog("Processando retorno...", ui::clBlack);
        r.numero_documento = numero;
        aplicarSituacaoCTe(r, true);
        exibirRetornoCTe(r);
        retorno = r;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

TRetornoManager TF_eDoc_Nativo::consultarCTe(const std::string& chave, double id_cte) {
    const std::string resposta = fiscal::ConsultarCT(*spdCTe, chave);
    TRetornoManager lido;
    try {
        lerRetornoConsultaSituacao(resposta, lido);
    } catch (const std::exception&) {
        lido = TRetornoManager{};
        if (resposta.find("cStat") != std::string::npos) {
            lido.situacao = extrairValorTag(resposta, "<cStat", "</cStat");
            lido.protocolo = extrairValorTag(resposta, "<nProt", "</nProt");
            lido.chaveAcesso = extrairValorTag(resposta, "<chNFe", "</chNFe");
            lido.descricaoSituacao = extrairValorTag(resposta, "<xMotivo", "</xMotivo");
        }
    }
    if (lido.chaveAcesso.empty()) lido.chaveAcesso = chave;
    return interpretarRetornoSefaz(lido, id_cte);
}

// ---- situations

void TF_eDoc_Nativo::aplicarSituacaoCTe(const TRetornoManager& r, bool resolve) {
    aplicaSituacaoCTe(
        r, [this, &r] { setarSituacaoCTeCancelado(r.id_documento, r.chaveAcesso, "R", &r.XML, r.dataCancelamento); },
        resolve);
}

void TF_eDoc_Nativo::setarSituacaoCTeAutorizado(const TRetornoManager& r) {
    if (r.situacao != "A") return;
    SetterCTe("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A',"
              " DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS'),"
              " NUMERO_PROTOCOLO = :NUMERO_PROTOCOLO WHERE ID_CTE = :ID_CTE",
              {{"DATA_AUTORIZACAO", rtl::Variant(r.dataAutorizacao)},
               {"NUMERO_PROTOCOLO", rtl::Variant(r.protocolo)},
               {"ID_CTE", rtl::Variant(r.id_documento)}},
              "Problemas ao setar a CTe para Autorizada");
}

void TF_eDoc_Nativo::setarSituacaoCTeDigitacao(double id_cte) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { voltarDigitacaoTransporte("CTE", id_cte); });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception("Problemas ao setar a CTe em digitação\r" + e.Message);
    }
}

void TF_eDoc_Nativo::setarSituacaoCTeDenegado(double id_cte) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
            rtl::ScopeExit sai([] { ExecutaComando("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"); });
            ExecutaComando("UPDATE KORVA_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE",
                           {{"ID_CTE", rtl::Variant(id_cte)}});
        });
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN KORVA_FIS.PKG_CTE.CANCELAR_CTE(:P_ID_CTE, SYSDATE, 'G'); END;",
                           {{"P_ID_CTE", rtl::Variant(id_cte)}});
        });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(e.Message);
    }
}

}  // namespace korva
