// The e-mail the e-document screens queue for the mail sender: one row of
// KORVA.NOTIFICACAO (type "E", not sent yet) about an NF-e, and the files
// that go with it. Written in the caller's transaction.
#pragma once

#include <string>

#include "platform/rtl/variant.h"

namespace korva {

struct NotificacaoEmail {
    double processo = 0;  // ID_PROCESSO_NOTIFICACAO
    std::string remetente, destinatario, assunto, mensagem;
    rtl::Variant chave;    // the NF-e (KORVA_NFE.NOTA_FISCAL) it is about
    rtl::Variant empresa;  // CODIGO_EMPRESA
    bool soDia = false;    // created on the server's day, without its time
};

// Queues the message; its ID_NOTIFICACAO.
double InsereNotificacaoEmail(const NotificacaoEmail& n);

// One attachment row of a queued notification.
void InsereAnexoNotificacao(double idNotificacao, const std::string& nomeArquivo, const std::string& conteudo);

}  // namespace korva
