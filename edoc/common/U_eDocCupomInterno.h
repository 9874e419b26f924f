// What the coupon engine's files share among themselves (see U_eDocCupom.h):
// the point-of-sale connection's name and its small statement runners.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "edoc/common/U_SAT.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "platform/rtl/variant.h"

namespace db {
class Query;
}

namespace korva {

inline constexpr const char* kCupomConexao = "Global_Library";

std::unique_ptr<db::Query> CupomConsulta(const char* sql);
// One statement on the point-of-sale connection as one unit of work: alone
// it commits, inside the embedding application's transaction it stays there
// in a savepoint.
void CupomExecuta(const std::string& sql, const Binds& binds,
                  const std::function<void(db::Query&)>& memos = nullptr);
// The first column of the first row, null when there is none.
rtl::Variant CupomValor(const std::string& sql, const Binds& binds = {});

// The line that frames each operation in a coupon's log.
inline constexpr const char* kSeparadorCupom = "----------------------------------------";

inline bool ContemTexto(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

// The manager's paths of a coupon: "nfce" for an NFC-e, "nfe" otherwise.
inline gerenciador::Documento DocumentoCupom(TTipoEnvioNFCe tipo) {
    return tipo == teNFCE ? gerenciador::Documento::NFCe : gerenciador::Documento::NFe;
}

}  // namespace korva
