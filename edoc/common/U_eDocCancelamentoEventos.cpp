// The cancellation's and MDF-e events' queries, refusals and writes both
// e-document screens build, show and run the same way (declared in
// U_eDocConsultas.h).
#include <string>

#include "edoc/common/U_eDocCondutorMDFe.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// One of the event's queries of the screen `dono`, under its name.
db::Query* ConsultaEvento(ui::Component* dono, const char* nome, const std::string& sql) {
    db::Query* q = CriaConsulta(dono, nome);
    q->SQL.SetText(sql);
    return q;
}

}  // namespace

void AvisoDocumento(const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK); }

db::Query* CriaConsultaCancelamentoNFe(ui::Component* dono, const char* colunas, const char* juncoes) {
    return ConsultaEvento(dono, "Q_cancelamento",
                          std::string("SELECT NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE,"
                                      "       NF.SITUACAO, NF.JUSTIFICATIVA_CANCELAMENTO, NF.DATA_EMISSAO,"
                                      "       NVL(NF.DATA_CANCELAMENTO_NFE, SYSDATE) DATA_CANCELAMENTO_NFE") +
                              colunas + "  FROM KORVA_NFE.NOTA_FISCAL NF" + juncoes +
                              " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
}

db::Query* CriaConsultaCancelamentoCTe(ui::Component* dono, const char* nome) {
    return ConsultaEvento(
        dono, nome,
        "SELECT C.ID_CTE, C.JUSTIFICATIVA_CANCELAMENTO, C.DATA_CANCELAMENTO, C.SITUACAO, C.CHAVE_ACESSO,"
        "       KORVA.SO_NUMERO(EN.CPF_CNPJ) CNPJ,"
        "       TO_CHAR(NVL(C.DATA_CANCELAMENTO, SYSDATE), 'dd/mm/yyyy hh24:mi:ss') DATA_CANCELAMENTO_CTE,"
        // The offset the event's moment is written with: the company's state's, now.
        "       KORVA_MAT.FUSO_HORARIO_UF(E.UF) FUSO, C.NUMERO_PROTOCOLO PROTOCOLO"
        "  FROM KORVA_FIS.CTE C"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        " WHERE C.ID_CTE = :ID_CTE");
}

db::Query* CriaConsultaCancelamentoMDFe(ui::Component* dono) {
    return ConsultaEvento(
        dono, "Q_CancelamentoMDFe",
        "SELECT M.ID_MDFE, M.JUSTIFICATIVA_CANCELAMENTO, M.DATA_CANCELAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO,"
        "       M.EMITENTE_CNPJ CNPJ, NVL(M.DATA_CANCELAMENTO, SYSDATE) DATA_CANCELAMENTO_MDFE,"
        // The database's moment in the zone of the issuer's state, with its offset.
        "       KORVA_MAT.DATA_HORA_UF(SYSDATE, M.EMITENTE_UF) DATA_HORA_EVENTO,"
        "       M.NUMERO_PROTOCOLO PROTOCOLO, ES.FUSO_HORARIO FUSO"
        "  FROM KORVA_FIS.MDFE M"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF"
        " WHERE M.ID_MDFE = :ID_MDFE");
}

db::Query* CriaConsultaEncerramentoMDFe(ui::Component* dono) {
    return ConsultaEvento(dono, "Q_EncerramentoMDFe", kSqlEncerramentoMDFe);
}

bool AbreManifestoAutorizado(db::Query& q, double id_mdfe, const std::string& operacao) {
    q.Close();
    q.ParamByName("ID_MDFE").SetValue(rtl::Variant(id_mdfe));
    q.Open();
    if (Texto(q.FieldByName("SITUACAO_MDFE")) == "A") return true;
    AvisoDocumento("Atenção! Somente é permitido " + operacao + " uma MDFe na situação \"Autorizada\"!");
    return false;
}

void RecusaSelecaoCancelamento(const std::string& recusados, int contados, const std::string& documentos,
                               const std::string& autorizados, const std::string& um) {
    if (!recusados.empty())
        Recusa("Não é permitido o cancelamento da(s) " + documentos + " " + recusados +
                   " pois somente é permitido o cancelamento de " + autorizados + " Autorizadas! ",
               ui::MsgDlgType::mtWarning);
    if (contados == 0) Recusa("Atenção! Selecione uma " + um + " para prosseguir! ", ui::MsgDlgType::mtWarning);
}

bool VerificaCancelamentoDocumentos(db::Dataset& selecao, const std::function<bool(db::Dataset&)>& conta,
                                    const std::string& documentos, const std::string& autorizados,
                                    const std::string& um) {
    int contados = 0;
    bool emScan = false;
    std::string recusados;
    for (; !selecao.Eof(); selecao.Next()) {
        if (!conta(selecao)) continue;
        ++contados;
        emScan = emScan || emitidoEmScan(selecao);
        if (Texto(selecao.FieldByName("SITUACAO")) != "A")
            recusados += (recusados.empty() ? "" : ",") + Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
    }
    selecao.First();
    RecusaSelecaoCancelamento(recusados, contados, documentos, autorizados, um);
    return emScan;
}

void RecusaCancelamentoManifestos(db::Dataset& selecao) {
    int linhas = 0;
    const std::string fora = ManifestosForaDasSituacoes(selecao, {"A", "E"}, ",", linhas);
    RecusaSelecaoCancelamento(fora, linhas, "MDFe(s)", "MDFe", "MDFe");
}

void RecusaManifestosForaDasSituacoes(db::Dataset& selecao, const std::vector<std::string>& aceitas,
                                      const std::string& antes, const std::string& depois) {
    int linhas = 0;
    const std::string fora = ManifestosForaDasSituacoes(selecao, aceitas, ",", linhas);
    if (!fora.empty()) Recusa(antes + fora + depois, ui::MsgDlgType::mtWarning);
    if (linhas == 0) Recusa("Atenção! Selecione uma MDFe para prosseguir! ", ui::MsgDlgType::mtWarning);
}

std::string DataHoraBanco(const std::string& data) {
    return data.size() >= 19 && data[10] == 'T' ? formatarDataHoraSefaz(data) : data;
}

std::string BlocoReplicado(const std::string& comando) {
    return "BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; " + comando +
           " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
           " EXCEPTION WHEN OTHERS THEN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; RAISE; END;";
}

void GravaNFeCancelada(double id_nota_fiscal, const std::string& protocolo, const std::string& data,
                       const std::string& xml) {
    ExecutaComando(BlocoReplicado("UPDATE KORVA_NFE.NOTA_FISCAL SET XML_CANCELAMENTO = :xml_cancelamento,"
                                  " PROTOCOLO_CANCELAMENTO = NVL(:numero_protocolo_cancelamento, PROTOCOLO_CANCELAMENTO),"
                                  " SITUACAO = 'C',"
                                  " DATA_CANCELAMENTO_NFE = NVL(TO_DATE(:data_cancelamento, 'dd/MM/YYYY HH24:MI:ss'),"
                                  " DATA_CANCELAMENTO_NFE)"
                                  " WHERE ID_NOTA_FISCAL = :id_nota_fiscal;"),
                   {{"xml_cancelamento", xml.empty() ? rtl::Null() : rtl::Variant(xml)},
                    {"numero_protocolo_cancelamento", protocolo.empty() ? rtl::Null() : rtl::Variant(protocolo)},
                    {"data_cancelamento", rtl::Variant(data)},
                    {"id_nota_fiscal", rtl::Variant(id_nota_fiscal)}});
}

void gravarCancelamentoTransporte(const std::string& documento, double id, const std::string& protocolo,
                                  const std::string& justificativa, const std::string& data) {
    const bool mdfe = documento == "MDFE";
    ExecutaComando(std::string("UPDATE KORVA_FIS.") + (mdfe ? "MDFE" : "CTE") +
                       " SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA,"
                       " USUARIO_CANCELAMENTO = TRIM(USER),"
                       " DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS'), " +
                       (mdfe ? "SITUACAO_MDFE" : "SITUACAO") + " = 'C' WHERE " + (mdfe ? "ID_MDFE" : "ID_CTE") +
                       " = :ID",
                   {{"PROTOCOLO", rtl::Variant(protocolo)},
                    {"JUSTIFICATIVA", rtl::Variant(justificativa)},
                    {"DATA_CANCELAMENTO", rtl::Variant(DataHoraBanco(data))},
                    {"ID", rtl::Variant(id)}});
}

}  // namespace korva
