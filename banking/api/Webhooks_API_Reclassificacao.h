// TReclassificacao: the product-reclassification webhook. One JSON document
// per reclassification (a production order "OP", an incoming invoice "NF",
// a shipped load "FAT", a production order with composition "EP") is posted
// to the integration API "TalvorenWebhooks" under its resource
// "Reclassificacao" through TConexao, which logs the call. The source rows
// are read in the host's session, so they include the caller's unsaved work.
#pragma once

#include <memory>
#include <string>

#include "platform/net/json.h"

namespace db {
class Query;
}

namespace korva {

class TReclassificacao {
public:
    TReclassificacao();
    ~TReclassificacao();
    TReclassificacao(const TReclassificacao&) = delete;
    TReclassificacao& operator=(const TReclassificacao&) = delete;

    // "OK" when nothing had to be sent or the API accepted the document;
    // otherwise the failure's text. AOperacao names the operation ("I"
    // insert, "D" delete, other update) in the body and in the log; the
    // post itself always goes as an inclusion (POST). A failure to connect
    // the integration module is raised.
    std::string Post_Reclassificacao(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                     const std::string& ATipoReclassificacao, const std::string& AJsonRetorno);

    // The header (codigo_empresa, data, documento) and item queries, both
    // with :id_reclassificacao and :tipo.
    db::Query& Cabecalho() { return *TReclassificacao_; }
    db::Query& TItemReclassificacao() { return *TItemReclassificacao_; }

private:
    std::unique_ptr<db::Query> TReclassificacao_;
    std::unique_ptr<db::Query> TItemReclassificacao_;
};

}  // namespace korva
