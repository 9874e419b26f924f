// The company's certificate as the exchanges and the signatures use it,
// opened once per file, version of it and password: a PKCS#12 file is
// decrypted through thousands of key-derivation rounds, which cost more than
// a signature and an exchange together.
#pragma once

#include <memory>
#include <string>

#include "platform/fiscal/fiscal.h"
#include "platform/net/http.h"
#include "platform/xml/signature.h"

namespace fiscal {

struct CertificadoAberto {
    CertificadoInfo Info;
    std::shared_ptr<const xml::SigningKey> Assinatura;  // the key and its own certificate: the layouts carry one
    net::ClientCertificate Tls;                          // the key, its certificate and the file's chain
};

// Opens the file, checks that it holds a key and the certificate it
// belongs to (validity not judged) and raises ECertificadoError naming the
// file, never the password. A failure is not kept: the next call reads the
// file again.
std::shared_ptr<const CertificadoAberto> AbreCertificado(const std::string& caminho, const std::string& senha);
// The same, refused (ECertificadoError naming its holder) outside its
// validity by the clock service: what a signature may use.
std::shared_ptr<const CertificadoAberto> AbreCertificadoValido(const std::string& caminho, const std::string& senha);

}  // namespace fiscal
