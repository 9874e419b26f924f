// The invoicing addresses of a note and its TX2 e-mail lines.
#include "edoc/common/U_eDocEmailDocumento.h"

#include <algorithm>
#include <memory>

#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The recipient's rows (D) before the carrier's (T), each in the order typed.
const char* const kSqlEmailsDocumento =
    "SELECT 'D' TIPO, EM.EMAIL, NF.NUMERO_DOCUMENTO, EM.ID_ENTIDADE_EMAIL ORDEM FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_VEN.ENTIDADE_EMAIL EM ON EM.ID_ENTIDADE = NF.ID_ENTIDADE_DEST AND EM.TIPO_MAIL = 'FA'"
    " WHERE NF.ID_NOTA_FISCAL = :id_nota"
    " UNION ALL "
    "SELECT 'T', EM.EMAIL, NF.NUMERO_DOCUMENTO, EM.ID_ENTIDADE_EMAIL FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NF.SEQUENCIAL_TRANSPORTADORA"
    "  JOIN KORVA_VEN.ENTIDADE_EMAIL EM ON EM.ID_ENTIDADE = T.ID_ENTIDADE AND EM.TIPO_MAIL = 'FA'"
    " WHERE NF.ID_NOTA_FISCAL = :id_nota"
    " ORDER BY 1, 4";

struct EmailTX2Modelo {
    char separador;
    const char* assunto;
    const char* texto;
    bool anexaPdf;
};
const EmailTX2Modelo kEmailTX2NFe{',', "Assunto=NOTA FISCAL ELETRÔNICA : ",
                                  "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ", true};
const EmailTX2Modelo kEmailTX2NFSe{';', "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : ",
                                   "Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ", false};

void EmailTX2Linhas(rtl::TStringList& tx2, double idNota, const EmailTX2Modelo& modelo) {
    EmailsDocumento e = buscarEmailsDocumento(idNota);
    std::replace(e.destinatarios.begin(), e.destinatarios.end(), ',', modelo.separador);
    std::replace(e.transportadoras.begin(), e.transportadoras.end(), ',', modelo.separador);
    const bool d = !rtl::Trim(e.destinatarios).empty(), t = !rtl::Trim(e.transportadoras).empty();
    if (!d && !t) return;
    tx2.Add("EmailDestinatario=" + (d ? e.destinatarios : e.transportadoras));
    if (d && t) tx2.Add("EmailCCo=" + e.transportadoras);
    tx2.Add(modelo.assunto + e.numero);
    tx2.Add(modelo.texto);
    if (modelo.anexaPdf) tx2.Add("AnexaPDF=1");
}

}  // namespace

EmailsDocumento buscarEmailsDocumento(double idNota) {
    EmailsDocumento r;
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(kSqlEmailsDocumento);
    q->ParamByName("id_nota").SetValue(rtl::Variant(idNota));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        r.numero = Texto(q->FieldByName("NUMERO_DOCUMENTO"));
        const std::string email = TextoAparado(q->FieldByName("EMAIL"));
        if (email.empty()) continue;
        std::string& lista = Texto(q->FieldByName("TIPO")) == "D" ? r.destinatarios : r.transportadoras;
        if (!rtl::Trim(lista).empty()) lista += ",";
        lista += email;
    }
    return r;
}

void adicionarEmailNFeTX2(rtl::TStringList& tx2, double idNota) { EmailTX2Linhas(tx2, idNota, kEmailTX2NFe); }

void adicionarEmailNFSeTX2(rtl::TStringList& tx2, double idNota) { EmailTX2Linhas(tx2, idNota, kEmailTX2NFSe); }

std::string sqlEmailsMDFe(const std::string& colunas, const std::string& juncao) {
    return "SELECT DISTINCT " + colunas + " FROM KORVA_VEN.ENTIDADE_EMAIL E" + juncao +
           " WHERE E.TIPO_MAIL = 'FA' AND E.ID_ENTIDADE IN ("
           "   SELECT C.DESTINATARIO_ID_ENTIDADE FROM KORVA_FIS.MDFE_DOCUMENTO D, KORVA_FIS.CTE C"
           "    WHERE D.ID_CTE = C.ID_CTE AND D.ID_MDFE = :ID_MDFE"
           "   UNION SELECT N.ID_ENTIDADE_DEST FROM KORVA_FIS.MDFE_DOCUMENTO D, KORVA_NFE.NOTA_FISCAL N"
           "    WHERE D.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND D.ID_MDFE = :ID_MDFE"
           "   UNION SELECT D.DESTINATARIO_ID_ENTIDADE FROM KORVA_FIS.MDFE_DOCUMENTO D"
           "    WHERE D.ID_CTE IS NULL AND D.ID_NOTA_FISCAL IS NULL AND D.ID_MDFE = :ID_MDFE"
           "   UNION SELECT M.EMITENTE_ID_ENTIDADE FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE)"
           " ORDER BY E.ID_ENTIDADE_EMAIL";
}

}  // namespace korva
