// Sandbox certificates, made with OpenSSL when a test (or the host's demo)
// first asks for them. Nothing here is a real credential: every key is
// generated on the spot.
//   CA ........ "Korva Test CA", trusted by the tests
//   Server .... 127.0.0.1 / localhost, issued by the CA
//   Client .... "Korva Test Client", RSA (it also signs XML), issued by the CA
//               (PEM, encrypted PEM, PKCS#12)
//   Rogue CA .. a second CA nobody trusts, with its own server and client
#pragma once

#include <filesystem>
#include <string>

namespace peers {

struct TestPki {
    std::filesystem::path Dir;
    std::filesystem::path CaCert;
    std::filesystem::path ServerCert, ServerKey;
    std::filesystem::path ClientCert, ClientKey;
    std::filesystem::path ClientKeyEncrypted;  // PEM key under KeyPassword
    std::filesystem::path ClientP12;           // PKCS#12 under P12Password
    std::filesystem::path RogueCaCert;
    std::filesystem::path RogueServerCert, RogueServerKey;
    std::filesystem::path RogueClientCert, RogueClientKey;
    std::string KeyPassword = "pem-key-pass-7731";
    std::string P12Password = "p12-pass-9054";
};

// Made once for the test programs of a run (see pki.cpp).
const TestPki& SharedPki();

// A new PKI written into `dir` (created when missing; files already there
// are replaced), its bundle under `p12Password` when one is given. The
// host's demo makes its authority's certificates this way.
TestPki MakePki(const std::filesystem::path& dir, const std::string& p12Password = {});

std::string ReadFileText(const std::filesystem::path& file);

}  // namespace peers
