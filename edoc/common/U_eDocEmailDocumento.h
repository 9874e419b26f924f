// The invoicing addresses of a document ('FA' rows of KORVA_VEN.ENTIDADE_EMAIL
// of the note's recipient and of its carrier's entity) and the e-mail lines
// a document's TX2 carries for the component that sends it: the recipients,
// the carrier in blind copy, the subject, the text and, for an NF-e, the
// DANFE as an attachment.
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace korva {

struct EmailsDocumento {
    std::string destinatarios;    // the recipient's addresses joined by ","
    std::string numero;           // the note's number
    std::string transportadoras;  // the carrier's addresses joined by ","
};
EmailsDocumento buscarEmailsDocumento(double idNota);

// The lines appended to an NF-e's TX2: "EmailDestinatario=" (the recipient's
// addresses, else the carrier's), "EmailCCo=" (the carrier's, when both
// have some), "Assunto=", "Texto=" and "AnexaPDF=1"; nothing at all when
// neither has an address.
void adicionarEmailNFeTX2(rtl::TStringList& tx2, double idNota);
// The same for an RPS (NFS-e): addresses joined by ";", its own subject
// and text, no "AnexaPDF".
void adicionarEmailNFSeTX2(rtl::TStringList& tx2, double idNota);

// The distinct invoicing addresses ('FA') of a manifest's parties
// (:ID_MDFE): the recipients of its CT-e and of its NF-e, those of its
// documents outside the system, and its issuer; in the order typed. Read
// as `colunas` of KORVA_VEN.ENTIDADE_EMAIL E and of what `juncao` joins
// to it (the in-process screen adds its company's mail server).
std::string sqlEmailsMDFe(const std::string& colunas, const std::string& juncao = {});

}  // namespace korva
