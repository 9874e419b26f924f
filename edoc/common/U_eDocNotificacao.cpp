// The e-mail notifications of the e-document screens.
#include "edoc/common/U_eDocNotificacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"

namespace korva {

double InsereNotificacaoEmail(const NotificacaoEmail& n) {
    const double id = ProximoSequencial("KORVA.SQ_NOTIFICACAO");
    ExecutaComando(std::string("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,"
                               " USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA,"
                               " CHAVE, CODIGO_EMPRESA)"
                               " VALUES (:ID, :PROCESSO, ") +
                       (n.soDia ? "TRUNC(SYSDATE)" : "SYSDATE") +
                       ", TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0,"
                       " 'KORVA_NFE.NOTA_FISCAL', :CHAVE, :CODIGO_EMPRESA)",
                   {{"ID", rtl::Variant(id)},
                    {"PROCESSO", rtl::Variant(n.processo)},
                    {"REMETENTE", rtl::Variant(n.remetente)},
                    {"DESTINATARIO", rtl::Variant(n.destinatario)},
                    {"ASSUNTO", rtl::Variant(n.assunto)},
                    {"MENSAGEM", rtl::Variant(n.mensagem)},
                    {"CHAVE", n.chave},
                    {"CODIGO_EMPRESA", n.empresa}});
    return id;
}

void InsereAnexoNotificacao(double idNotificacao, const std::string& nomeArquivo, const std::string& conteudo) {
    ExecutaComando(
        "INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)"
        " VALUES (:ID_ANEXO, :ID, :ANEXO, :NOME_ARQUIVO)",
        {{"ID_ANEXO", rtl::Variant(ProximoSequencial("KORVA.SQ_NOTIFICACAO_ANEXO"))},
         {"ID", rtl::Variant(idNotificacao)},
         {"ANEXO", rtl::Variant(rtl::Bytes(conteudo.begin(), conteudo.end()))},
         {"NOME_ARQUIVO", rtl::Variant(nomeArquivo)}});
}

}  // namespace korva
