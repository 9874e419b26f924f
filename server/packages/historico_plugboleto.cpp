// Stand-in of KORVA_FIN.PKG_HISTORICO_PLUGBOLETO: the history of the calls
// of the slip registration service, one row of
// KORVA_FIN.HISTORICO_PLUGBOLETO per title and call, in the caller's
// session and transaction.
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace server::packages {

void RegisterHistoricoPlugBoleto() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // INSERIR_LOG(title, request, reply, result, message): the message is
    // kept to the column's 4000 characters, so a long error reply never
    // costs the row.
    ora::RegisterProcedure(
        "KORVA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG",
        {{"P_SEQUENCIAL_TITULO_RECEBER"}, {"P_JSON"}, {"P_JSON_RETORNO"}, {"P_RESULTADO"}, {"P_MENSAGEM"}},
        [](Session& s, Args& a) {
            Variant mensagem = a[4];
            if (!mensagem.IsNullOrEmpty() && rtl::Length(mensagem.AsString()) > 4000)
                mensagem = Variant(rtl::Copy(mensagem.AsString(), 1, 4000));
            s.Execute("INSERT INTO KORVA_FIN.HISTORICO_PLUGBOLETO (ID_HISTORICO_PLUGBOLETO, SEQUENCIAL_TITULO_RECEBER,"
                      " JSON_ENVIO, JSON_RETORNO, RESULTADO, MENSAGEM, USUARIO_CRIACAO, DATA_CRIACAO)"
                      " VALUES (KORVA_FIN.SQ_HISTORICO_PLUGBOLETO.NEXTVAL, :titulo, :envio, :retorno, :resultado,"
                      " :mensagem, USER, SYSDATE)",
                      {{"titulo", a[0]}, {"envio", a[1]}, {"retorno", a[2]}, {"resultado", a[3]}, {"mensagem", mensagem}});
            return Variant();
        });
}

}  // namespace server::packages
