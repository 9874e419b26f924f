// The manager's service status and emission modes of NFC-e and NF-e, the
// contingency reasons, and the emission type of a company's registers with
// the log of its changes (see U_eDocCupom.h).
//
// The registers' updates bind every value, reason and user name included,
// and the log's id comes from its sequence's NEXTVAL, so that a reason
// typed at the register never becomes part of a statement and two changes
// never share an id.
#include <algorithm>
#include <string>
#include <vector>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva {

namespace {

struct ModoStatus {
    const char* texto;
    int modo;
};
const ModoStatus kModosNFCe[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}};
const ModoStatus kModosNFe[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1},    {"DPEC", 2},
                                {"SCAN", 3},   {"SVCAN", 4}, {"EPEC", 4}, {"SVCRS", 5}};

// "|" and ";" as blanks, trimmed.
std::string StatusLimpo(std::string s) {
    for (char& c : s)
        if (c == '|' || c == ';') c = ' ';
    return rtl::Trim(s);
}

// The cleaned text up to the marker's first occurrence; empty without it.
std::string StatusAntes(const std::string& s, const char* marcador) {
    const size_t p = s.find(marcador);
    return p == std::string::npos ? std::string() : StatusLimpo(s.substr(0, p));
}

// Deletes up to and including the marker and `depois` characters after
// it; nothing without the marker.
void StatusApaga(std::string& s, const std::string& marcador, size_t depois = 0) {
    const size_t p = s.find(marcador);
    if (p == std::string::npos) return;
    s.erase(0, std::min(s.size(), p + marcador.size() + depois));
}

TStatusNFCe LeStatus(const std::string& retorno, bool nfe) {
    TStatusNFCe st;
    std::string s = rtl::Trim(rtl::StringReplace(retorno, "\r\n", " ", rtl::rfReplaceAll));
    StatusApaga(s, "AMBIENTE=");
    st.Ambiente = StatusAntes(s, "MODOATUAL");
    StatusApaga(s, "MODOATUAL=");
    const std::string modo = StatusAntes(s, nfe ? "SCAN=" : "NORMAL=");
    for (const ModoStatus& m : nfe ? std::vector<ModoStatus>(std::begin(kModosNFe), std::end(kModosNFe))
                                   : std::vector<ModoStatus>(std::begin(kModosNFCe), std::end(kModosNFCe)))
        if (modo == m.texto) {
            st.Modo = m.modo;
            break;
        }
    const size_t depois = nfe ? 13 : 4;
    StatusApaga(s, "SCAN=", depois);
    st.SitScan = StatusAntes(s, "NORMAL=");
    StatusApaga(s, "NORMAL=", depois);
    st.SitSefaz = StatusAntes(s, "[Estatística]");
    return st;
}

// The registers' statements on the connection the form names, each one
// unit of work.
void ModosExecuta(TTipoConexao tipo, const std::string& sql, const Binds& binds) {
    db::Query q{std::string(tipo == tcDBE ? "Global_Library" : "Data_Base")};
    if (tipo == tcDBE) q.SetDatabase(&conexaoPDV());
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    EmTransacao(*q.GetDatabase(), [&q] { q.ExecSQL(); });
}

// A number typed as text binds as the number; anything else as the text.
rtl::Variant ModosNumeroOuTexto(const std::string& texto) {
    double v = 0;
    if (rtl::TryStrToFloat(rtl::Trim(texto), v)) return rtl::Variant(v);
    return texto.empty() ? rtl::Null() : rtl::Variant(texto);
}

}  // namespace

TStatusNFCe TeDocCupom::ValidarStatusNFCe(const std::string& retorno) { return LeStatus(retorno, false); }

TStatusNFCe TeDocCupom::ValidarStatusNFeParametros(const std::string& retorno) { return LeStatus(retorno, true); }

TStatusNFCe TeDocCupom::ConsultarStatusNFCe(ui::ColorLog* mmFita) {
    try {
        RegistrarLogNFCe("Consultando Status do Serviço...", mmFita, 0);
        const std::string resposta = executa(gerenciador::status(gerenciador::Documento::NFCe));
        TStatusNFCe st = ValidarStatusNFCe(resposta);
        RegistrarLogNFCe("   " + resposta, mmFita, 0);
        return st;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

TStatusNFCe TeDocCupom::ConsultarStatusNFe(ui::ColorLog* mmFita) {
    try {
        const std::string resposta = executa(gerenciador::status(gerenciador::Documento::NFe));
        TStatusNFCe st;
        if (!(tela_.verificarCertificadoVencido && tela_.verificarCertificadoVencido(resposta))) {
            validaException(resposta);
            st = ValidarStatusNFeParametros(resposta);
        }
        RegistrarLogNFCe("   " + resposta, mmFita, 0);
        return st;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

std::string TeDocCupom::ConsultarStatusNFeParametros() {
    try {
        const std::string resposta = executa(gerenciador::status(gerenciador::Documento::NFe));
        if (tela_.verificarCertificadoVencido && tela_.verificarCertificadoVencido(resposta)) return std::string();
        validaException(resposta);
        return resposta;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

bool TeDocCupom::verificarManagerAtivoNFCe() {
    const std::string resposta = executa(gerenciador::modoConsulta(gerenciador::Documento::NFCe));
    return rtl::UpperCase(resposta).find("EXCEPTION") == std::string::npos;
}

std::string TeDocCupom::ConsultaFormaEmissaoNFCE() {
    return executa(gerenciador::modoConfiguracao(gerenciador::Documento::NFCe, true));
}

std::string TeDocCupom::ConsultaFormaEmissaoNFE() {
    return executa(gerenciador::modoConfiguracao(gerenciador::Documento::NFe, true));
}

void TeDocCupom::SetarModoManagerNFCe(const std::string& modo) {
    // The register's emission codes as the manager names its modes.
    std::string valor;
    if (modo == "1")
        valor = "1";
    else if (modo == "5")
        valor = "FSDA";
    else if (modo == "9")
        valor = "10";
    try {
        // A refusal of the manager is an error too, not a change.
        validaException(executa(gerenciador::modoAltera(gerenciador::Documento::NFCe, valor)));
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao alterar Modo!\r") + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void TeDocCupom::AlterarModoNFeParametros(const std::string& modo) {
    if (modo.empty()) return;
    try {
        const std::string valor = modo == "FS-DA" ? std::string("FSDA") : modo;
        // A refusal of the manager is reported as one, not as a change.
        validaException(executa(gerenciador::modoAltera(gerenciador::Documento::NFe, valor)));
        if (rtl::UpperCase(modo) == "NORMAL")
            ui::MessageDlg("Modo de Emissão alterado com sucesso para " + modo, ui::MsgDlgType::mtInformation,
                           ui::mbOK);
        else
            ui::MessageDlg("Modo de Emissão alterado com sucesso para Contingência " + modo + "\r",
                           ui::MsgDlgType::mtInformation, ui::mbOK);
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao alterar Modo!\r") + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void TeDocCupom::CarregarMotivosContingenciaNFCe(ui::ComboBox& Combo) {
    db::Query& q = *Q_Parametros_NFCe_DBE;
    if (!q.Active()) {
        q.SetDatabase(&conexaoPDV());
        q.Open();
    }
    const std::string motivos = Texto(q.FieldByName("EDOC_MOTIVOS_CONTINGENCIA"));
    size_t inicio = 0;
    while (inicio <= motivos.size()) {
        size_t fim = motivos.find(';', inicio);
        if (fim == std::string::npos) fim = motivos.size();
        const std::string motivo = rtl::Trim(motivos.substr(inicio, fim - inicio));
        if (!motivo.empty()) Combo.Items.Add(motivo);
        inicio = fim + 1;
    }
    Combo.ItemIndex = -1;
}

void TeDocCupom::AtualizarTipoEmissaoPDVs(const std::string& TipoEmissao, TTipoConexao TipoConexao,
                                          double Codigo_Empresa, const std::string& Motivo_Contingencia,
                                          rtl::TDateTime Data_Contingencia) {
    const std::string data =
        Data_Contingencia <= 0 ? std::string() : rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", Data_Contingencia);
    ModosExecuta(TipoConexao,
                 "BEGIN"
                 " UPDATE KORVA_PDV.PDV"
                 "    SET TIPO_EMISSAO = :TIPO_EMISSAO,"
                 "        CONTINGENCIA_DATA = KORVA_PDV.FORMAT_DATE_PDV(:CONTINGENCIA_DATA),"
                 "        CONTINGENCIA_MOTIVO = :CONTINGENCIA_MOTIVO"
                 "  WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ATIVO = 1;"
                 " END;",
                 {{"TIPO_EMISSAO", ModosNumeroOuTexto(TipoEmissao)},
                  {"CONTINGENCIA_DATA", data.empty() ? rtl::Null() : rtl::Variant(data)},
                  {"CONTINGENCIA_MOTIVO", rtl::Variant(Motivo_Contingencia)},
                  {"CODIGO_EMPRESA", rtl::Variant(Codigo_Empresa)}});
}

void TeDocCupom::InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario,
                                       double CodigoEmpresa, const std::string& Motivo, const std::string& Usuario,
                                       const std::string& ContingenciaForma, TTipoConexao TipoConexao) {
    // The other registers of the company learn which one changed them.
    const std::string motivoOutros =
        rtl::Copy("Tipo Emissão Alterado pelo PDV:  " + rtl::FloatToStr(SequencialPDV) + " Motivo: " + Motivo, 1, 256);
    ModosExecuta(TipoConexao,
                 "BEGIN"
                 " INSERT INTO KORVA_PDV.PDV_LOG_TIPO_EMISSAO"
                 "   (ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, DATA, MOTIVO, TIPO_EMISSAO, USUARIO, ID_USUARIO,"
                 "    CONTINGENCIA_FORMA)"
                 " SELECT KORVA_PDV.SQ_PDV_LOG_TIPO_EMISSAO.NEXTVAL, P.SEQUENCIAL_PDV, NVL(P.CONTINGENCIA_DATA, SYSDATE),"
                 "        CASE WHEN P.SEQUENCIAL_PDV = :SEQUENCIAL_PDV THEN :MOTIVO ELSE :MOTIVO_OUTROS END,"
                 "        :TIPO_EMISSAO, :USUARIO, :ID_USUARIO, :CONTINGENCIA_FORMA"
                 "   FROM KORVA_PDV.PDV P"
                 "  WHERE P.ATIVO = 1 AND P.MODO_INTEGRACAO = 'ONLINE' AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA;"
                 " END;",
                 {{"SEQUENCIAL_PDV", rtl::Variant(SequencialPDV)},
                  {"MOTIVO", rtl::Variant(Motivo)},
                  {"MOTIVO_OUTROS", rtl::Variant(motivoOutros)},
                  {"TIPO_EMISSAO", rtl::Variant(TipoEmissao)},
                  {"USUARIO", rtl::Variant(Usuario)},
                  {"ID_USUARIO", rtl::Variant(IdUsuario)},
                  {"CONTINGENCIA_FORMA", rtl::Variant(ContingenciaForma)},
                  {"CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa)}});
}

}  // namespace korva
