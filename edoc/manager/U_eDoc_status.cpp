// The state of the authority's service and the emission mode as the
// e-document manager reports them: the status command and its parser, the
// mode read when the screen shows, the mode list (with FS-DA barred when the
// company does not allow it) and its switch, the emission form a note is
// sent in with its contingency reason, the red strip of unauthorised EPEC
// notes, and the panel that replaces the controls when the manager cannot
// be reached or its certificate expired.
#include <string>

#include "edoc/common/U_eDocContingencia.h"
#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/common/U_eDocFalhaComunicacao.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

// Deletes from the start through the first `chave` and the `extra`
// characters after it; the whole text when the key does not occur.
void ApagaStatusAte(std::string& texto, const std::string& chave, size_t extra = 0) {
    const size_t p = texto.find(chave);
    if (p == std::string::npos) {
        texto.clear();
        return;
    }
    texto.erase(0, std::min(texto.size(), p + chave.size() + extra));
}

// The text before the first `fim`, with "|" and ";" as blanks, trimmed.
std::string TrechoStatusAte(const std::string& texto, const std::string& fim) {
    std::string parte = texto.substr(0, texto.find(fim));
    for (char& c : parte)
        if (c == '|' || c == ';') c = ' ';
    return rtl::Trim(parte);
}

}  // namespace

// ---- set-up of the controls this work adds

void TF_eDoc::ConstroiStatus() {
    TimerAtualizaStatus = new ui::Timer(this);
    TimerAtualizaStatus->Name = "TimerAtualizaStatus";
    TimerAtualizaStatus->Interval = 180000;
    TimerAtualizaStatus->Enabled = true;
    TimerAtualizaStatus->OnTimer = ui::Bind(this, &TF_eDoc::TimerAtualizaStatusTimer);
    TimerStandBy->OnTimer = ui::Bind(this, &TF_eDoc::TimerStandByTimer);
    pnlAlerta->Color = ui::clRed;
    lblTextoDocumentosPendentes =
        desenho::Rotulo(this, pnlAlerta, "lblTextoDocumentosPendentes", "", 8, 4);
    lblTextoDocumentosPendentes->Font.Color = ui::clWhite;
    lblTextoDocumentosPendentes->Font.Style = ui::fsBold;
    btnContingencia = desenho::Cria<ui::SpeedButton>(this, pnlAlerta, "btnContingencia", 420, 1, 90, 20);
    btnContingencia->Caption = "Transmitir";
    btnContingencia->Hint = "Visualizar e Transmitir Documentos EPEC não Autorizados";
    btnContingencia->OnClick = ui::Bind(this, &TF_eDoc::btnContingenciaClick);
    MemoMensagemFalhaComunicacao =
        desenho::Cria<ui::Memo>(this, pnlStatusComunicacaoManager, "MemoMensagemFalhaComunicacao", 0, 0, 600, 60);
    MemoMensagemFalhaComunicacao->Align = ui::Align::alClient;
    MemoMensagemFalhaComunicacao->ReadOnly = true;
    MemoMensagemFalhaComunicacao->Font.Color = ui::clRed;
    comboModo->OnChange = ui::Bind(this, &TF_eDoc::comboModoChange);
    comboModo->OnCloseUp = ui::Bind(this, &TF_eDoc::comboModoCloseUp);
    comboModo->OnDrawItem = [this](ui::Control* c, int i, const ui::TRect& r, ui::OwnerDrawState e) {
        comboModoDrawItem(c, i, r, e);
    };
}

// ---- emission form

TFormaEmissao TF_eDoc::obterFormaEmissao() {
    TFormaEmissao f;
    const std::string texto = comboModo->ItemIndex() >= 0 && comboModo->ItemIndex() < comboModo->Items.Count()
                                  ? comboModo->Items[comboModo->ItemIndex()]
                                  : std::string();
    if (comboModo->ItemIndex() == 1) {
        f.codigo = 5;
        f.descricao = "FS-DA";
    } else if (texto == "SVC-AN") {
        f.codigo = 6;
        f.descricao = "SVC-AN";
    } else if (texto == "SVC-RS") {
        f.codigo = 7;
        f.descricao = "SVC-RS";
    } else if (texto == "EPEC") {
        f.codigo = 4;
        f.descricao = "EPEC";
    } else {
        f.codigo = 1;
        f.descricao = "Normal";
    }
    f.MotivoContingencia = obterMotivoContingencia();
    return f;
}

std::string TF_eDoc::obterMotivoContingencia() {
    return ComboMotivoContingencia->ItemIndex() < 0 ? std::string() : ComboMotivoContingencia->Text();
}

void TF_eDoc::carregarMotivosContingencia(const std::string& lista) {
    ComboMotivoContingencia->Items.Clear();
    for (const std::string& motivo : rtl::SplitString(lista, ";"))
        if (!rtl::Trim(motivo).empty()) ComboMotivoContingencia->Items.Add(rtl::Trim(motivo));
    ComboMotivoContingencia->ItemIndex = -1;
}

void TF_eDoc::gravarFormaEmissao(double idNota, int forma, const std::string& justificativa) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN korva_nfe.pkg_nota_fiscal.setarformaemissao(:p_id_nota, :p_forma_emissao,"
                           " :p_justificativa); END;",
                           {{"p_id_nota", rtl::Variant(idNota)},
                            {"p_forma_emissao", rtl::Variant(forma)},
                            {"p_justificativa", rtl::Variant(justificativa)}});
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a forma de Emissão para Contingência! ") + e.what());
    }
}

void TF_eDoc::aplicarFormaEmissao(TNFe& nfe) {
    const TFormaEmissao f = obterFormaEmissao();
    nfe.descricaoFormaEmissao = f.descricao;
    gravarFormaEmissao(nfe.id_nota, f.codigo, obterMotivoContingencia());
}

// ---- mode list

void TF_eDoc::carregarModosEmissaoNFe() {
    const int atual = comboModo->ItemIndex();
    comboModo->Items.Clear();
    comboModo->Items.Add("Normal");
    comboModo->Items.Add(vPermiteContigenciaFSDA ? "FS-DA" : std::string("FS-DA") + kSufixoItemDesabilitado);
    std::string svc = "SVC-RS";
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() && Q_Parametros->FindField("SVC"))
        svc = TextoAparado(Q_Parametros->FieldByName("SVC"));
    comboModo->Items.Add(svc.empty() ? std::string("SVC-RS") : svc);
    comboModo->Items.Add("EPEC");
    comboModo->Style = vPermiteContigenciaFSDA ? ui::ComboBoxStyle::csDropDownList : ui::ComboBoxStyle::csOwnerDrawFixed;
    comboModo->ItemIndex = atual >= 0 && atual < 4 ? atual : 0;
    comboModo->Tag = comboModo->ItemIndex();
}

void TF_eDoc::comboModoChange(ui::Component*) {
    if (vPermiteContigenciaFSDA) return;
    const int i = comboModo->ItemIndex();
    if (itemComboDesabilitado(*comboModo, i))
        comboModo->ItemIndex = comboModo->Tag();
    else
        comboModo->Tag = i;
}

void TF_eDoc::comboModoDrawItem(ui::Control*, int Index, const ui::TRect& Rect, ui::OwnerDrawState State) {
    desenharItemModo(*comboModo, Index, Rect, State);
}

void TF_eDoc::comboModoCloseUp(ui::Component*) {
    if (!vPermiteContigenciaFSDA && comboModo->ItemIndex() == 1) {
        comboModo->ItemIndex = 0;
        comboModo->Tag = 0;
        Recusa("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.", ui::MsgDlgType::mtWarning);
    }
    if (ui::MessageDlg("Deseja realmente mudar o Modo de Transmissão?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes)
        alterarModoTransmissao();
}

void TF_eDoc::alterarModoTransmissao() {
    if (abaCTeAtiva()) {
        alterarModoCTe(obterFormaEmissaoCTe().descricao);
    } else if (abaMDFeAtiva()) {
        alterarModoMDFe(obterFormaEmissaoMDFe().descricao);
    } else {
        alterarModoNFe(obterFormaEmissao().descricao);
        HabilitarControleContingenciaEPEC(true);
    }
}

bool TF_eDoc::pedirAlteracaoModo(Documento documento, const std::string& manager, bool contingencia,
                                 const std::string& rotulo, const std::function<void()>& aposResposta) {
    return trocaModo([&] {
        RichProgresso->Clear();
        exibirLog("Solicitando alteração de modo ...", ui::clBlack);
        const std::string resposta = executa(gerenciador::modoAltera(documento, manager));
        exibirLog("recuperando retorno ...", ui::clBlack);
        validaException(resposta);
        validarModo(resposta);
        if (aposResposta) aposResposta();
        GroupBoxMotivoContingencia->Visible = contingencia;
        if (contingencia)
            ui::MessageDlg("Modo de Emissão alterado com sucesso para Contingência " + rotulo + "\r" +
                               "Informe o Motivo da Contingência.",
                           ui::MsgDlgType::mtInformation, ui::mbOK);
        else
            ui::MessageDlg("Modo de Emissão alterado com sucesso para " + rotulo, ui::MsgDlgType::mtInformation,
                           ui::mbOK);
    });
}

void TF_eDoc::alterarModoNFe(const std::string& modo) {
    std::string manager = modo;
    if (modo == "FS-DA")
        manager = "FSDA";
    else if (modo == "SVC-AN")
        manager = "SVCAN";
    else if (modo == "SVC-RS")
        manager = "SVCRS";
    const bool trocado =
        pedirAlteracaoModo(Documento::NFe, manager, rtl::UpperCase(modo) != "NORMAL", modo);
    if (trocado) return;
    try {
        atualizarStatusNFe();
    } catch (const std::exception& e2) {
        exibirLog(e2.what(), ui::clRed);
    }
}

void TF_eDoc::validarModo(const std::string& resposta) {
    std::string resto = resposta;
    const size_t p = delimitador.empty() ? std::string::npos : resto.find(delimitador);
    if (p != std::string::npos) resto.erase(0, p + delimitador.size());
    exibirLog(rtl::Trim(resto), ui::clBlack);
}

// ---- status

std::string TF_eDoc::validarStatus(const std::string& resposta) {
    std::string t = resposta;
    for (size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, " ");
    t = rtl::Trim(t);
    ApagaStatusAte(t, "AMBIENTE=");
    lblAmbiente->Caption = TrechoStatusAte(t, "MODOATUAL");
    ApagaStatusAte(t, "MODOATUAL=");
    const std::string modo = TrechoStatusAte(t, "SCAN=");
    mostrarModoManager(modo, "Normal");
    ApagaStatusAte(t, "SCAN=", 4);
    lblStatusScan->Caption = TrechoStatusAte(t, "NORMAL=");
    ApagaStatusAte(t, "NORMAL=", 4);
    lblStatusSefaz->Caption = TrechoStatusAte(t, "[Estatística]");
    return modo;
}

void TF_eDoc::mostrarModoManager(const std::string& modo, const std::string& normal) {
    if (modo == normal)
        comboModo->ItemIndex = 0;
    else if (modo == "FSDA" || modo == "FS")
        comboModo->ItemIndex = 1;
    else if (modo == "SVCAN" || modo == "SVCRS")
        comboModo->ItemIndex = 2;
    else if (modo == "EPEC")
        comboModo->ItemIndex = 3;
    comboModo->Tag = comboModo->ItemIndex();
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() != 0;
}

void TF_eDoc::atualizarStatusNFe() {
    if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 || !btnAtualizaStatus->Enabled()) return;
    const std::string forma = obterFormaEmissao().descricao;
    if (forma == "FS-DA" || forma == "EPEC") return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        const std::string resposta = executa(gerenciador::status(Documento::NFe));
        if (verificarCertificadoVencido(resposta)) return;
        // Showing the controls again enabled the buttons: the status command
        // waits for its timer.
        btnAtualizaStatus->Enabled = false;
        carregarModosEmissaoNFe();
        if (validarStatus(resposta) != "EPEC") {
            validaException(resposta);
            TimerAtualizaStatus->Enabled = true;
        } else {
            TimerAtualizaStatus->Enabled = false;
        }
        // A good answer means the manager is reachable again.
        FSemControle = false;
        RichProgresso->Clear();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc::carregarModoAtual() {
    try {
        std::string modo;
        if (abaCTeAtiva()) {
            modo = retornaModoCTe();
        } else {
            const std::string resposta = executa(gerenciador::modoConfiguracao(
                abaMDFeAtiva() ? Documento::MDFe : Documento::NFe));
            for (std::string l : rtl::SplitString(resposta, "\n")) {
                if (!l.empty() && l.back() == '\r') l.pop_back();
                const size_t igual = l.find('=');
                if (igual != std::string::npos && rtl::Trim(l.substr(0, igual)) == "ModoOperacao")
                    modo = rtl::Trim(l.substr(igual + 1));
            }
        }
        mostrarModoManager(rtl::UpperCase(modo), "NORMAL");
        exibirFalhaComunicacao(false, "");
        // A good read means the manager is reachable again.
        FSemControle = false;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        FSemControle = true;
        exibirFalhaComunicacao(true, std::string("Atenção! Falha de comunicação com o Vovaviv oZer! Verifique se ele "
                                                 "está ativo. [") +
                                         e.what() + "]");
    }
}

void TF_eDoc::TimerAtualizaStatusTimer(ui::Component*) {
    btnAtualizaStatus->Enabled = true;
    TimerAtualizaStatus->Enabled = false;
}

// ---- status command by kind

// ---- CT-e status and mode

TFormaEmissao TF_eDoc::obterFormaEmissaoCTe() {
    TFormaEmissao f;
    switch (comboModo->ItemIndex()) {
        case 1:
            f.codigo = 5;
            f.descricao = "FS-DA";
            break;
        case 2:
            f.codigo = 7;
            f.descricao = "SVC-RS";
            break;
        case 3:
            f.codigo = 8;
            f.descricao = "SVC-SP";
            break;
        default:
            f.codigo = 1;
            f.descricao = "Normal";
    }
    f.MotivoContingencia = obterMotivoContingencia();
    return f;
}

void TF_eDoc::validarStatusCTe(const std::string& resposta) {
    std::string t = resposta;
    ApagaStatusAte(t, "AMBIENTE=");
    lblAmbiente->Caption = TrechoStatusAte(t, "MODOATUAL");
    ApagaStatusAte(t, "MODOATUAL=");
    // The kind of mode is told by the upper-cased start; the mode itself is
    // the manager's own text of that length.
    const std::string inicio = rtl::UpperCase(t.substr(0, 10));
    std::string modo;
    if (inicio.find("NORMAL") != std::string::npos)
        modo = rtl::Trim(t.substr(0, 6));
    else if (inicio.find("FSDA") != std::string::npos)
        modo = rtl::Trim(t.substr(0, 4));
    else if (inicio.find("SVCRS") != std::string::npos || inicio.find("SVCSP") != std::string::npos)
        modo = rtl::Trim(t.substr(0, 5));
    if (modo == "Normal")
        comboModo->ItemIndex = 0;
    else if (modo == "FSDA")
        comboModo->ItemIndex = 1;
    else if (modo == "SVCRS")
        comboModo->ItemIndex = 2;
    else if (modo == "SVCSP")
        comboModo->ItemIndex = 3;
    comboModo->Tag = comboModo->ItemIndex();
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() == 1;
    ApagaStatusAte(t, "SCAN=", 4);
    lblStatusScan->Caption = TrechoStatusAte(t, "NORMAL=");
    ApagaStatusAte(t, "NORMAL=", 4);
    lblStatusSefaz->Caption = TrechoStatusAte(t, "[Estatística]");
}

void TF_eDoc::consultarStatusCTe() {
    if (!btnAtualizaStatus->Enabled()) return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        const std::string resposta = executa(gerenciador::status(Documento::CTe));
        if (verificarCertificadoVencido(resposta)) return;
        // Hiding the failure panel enabled the buttons: the status command
        // waits for its timer.
        btnAtualizaStatus->Enabled = false;
        validaException(resposta);
        validarStatusCTe(resposta);
        RichProgresso->Clear();
        TimerAtualizaStatus->Enabled = true;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc::alterarModoCTe(const std::string& modo) {
    std::string manager;
    for (char c : modo)
        if (c != '-') manager += c;
    manager = rtl::Trim(manager);
    pedirAlteracaoModo(Documento::CTe, manager, rtl::UpperCase(modo) == "FS-DA", modo, [this] {
        if (comboModo->ItemIndex() != 1) consultarStatusCTe();
    });
}


// ---- failure panel

void TF_eDoc::exibirFalhaComunicacao(bool exibir, const std::string& mensagem) {
    mostrarTextoFalhaComunicacao(*MemoMensagemFalhaComunicacao, mensagem);
    pnlStatusComunicacaoManager->Visible = exibir;
    GroupBoxProgresso->Visible = !exibir;
    GroupBoxEdoc->Visible = !exibir;
    habilitarBotoes(!exibir, true);
}

bool TF_eDoc::verificarCertificadoVencido(const std::string& resposta) {
    const std::string aviso = avisoCertificadoVencido(resposta);
    exibirFalhaComunicacao(!aviso.empty(), aviso);
    return !aviso.empty();
}

// ---- EPEC alert strip

void TF_eDoc::TrataIndicadoresContingencia(const TFormaEmissao& forma) {
    if (!Q_Parametros->Active()) abreParametrosEmpresa();
    if (forma.codigo != 1 || Q_Parametros->IsEmpty() || Numero(Q_Parametros->FieldByName("ATIVA_CONTROLE_EPEC")) != 1)
        return;
    double pendentes = 0;
    auto mostra = [this, &pendentes] {
        lblTextoDocumentosPendentes->Caption =
            "Documentos em Contingência não Autorizados: " + std::to_string(static_cast<long long>(pendentes)) +
            " (Transmitir)";
        pnlAlerta->Visible = pendentes > 0;
        pnlAlerta->Enabled = pendentes > 0;
    };
    // The strip shows what was counted, or nothing when the count failed.
    rtl::ScopeExit mostraNoFim([&] { mostra(); });
    pendentes = Numero(ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL"
        " WHERE CODIGO_EMPRESA = :empresa AND CHAVE_ACESSO IS NOT NULL AND SUBSTR(CHAVE_ACESSO, 21, 2) = '55'"
        "   AND SITUACAO = 'P' AND FORMA_EMISSAO = 4",
        {{"empresa", rtl::Variant(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")))}}));
}

void TF_eDoc::TimerStandByTimer(ui::Component*) { TrataIndicadoresContingencia(obterFormaEmissao()); }

void TF_eDoc::btnContingenciaClick(ui::Component*) {
    if (rtl::UpperCase(obterFormaEmissao().descricao) != "NORMAL")
        Recusa("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique",
               ui::MsgDlgType::mtWarning);
    mostrarContingenciaEPEC(this, {[this](db::Query& notas) { resolverNFeFacade(&notas); }, Q_NFeSelecionada,
                                   RichProgresso,
                                   Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))});
}

}  // namespace korva
