// What the compact and numbering layouts read of the invoice register that
// calls them: the register's invoice header dataset `Q_Nota_Entrada`
// (positioned on the invoice being printed, with cached updates; they read
// `codigo_cliente` and `sequencial_transportadora`, and the numbering
// layouts post the new `nota_entrada` into it) and the rural property chosen
// in the print options (`PropriedadeImpressao`, 0 for none).
//
// The register form implements this interface; a layout finds it by casting
// its owner. An owner that does not implement it (a host calling an export
// with a component of its own) is printed from the invoice's own customer
// and carrier, without a property and without a register row to update.
#pragma once

#include "platform/ui/component.h"

namespace db {
class Query;
}

namespace korva {

// Default visibility: the register lives in the library while the test
// owners live in the programs that load it, and both must agree on the type.
class __attribute__((visibility("default"))) IRegistroNotaEntrada {
public:
    // The register's `Q_Nota_Entrada`.
    virtual db::Query* ConsultaNotaEntrada() = 0;
    // The register's `PropriedadeImpressao`.
    virtual double PropriedadeImpressaoAtual() = 0;
    // Sets it: the print options choose the property of the print.
    virtual void DefinePropriedadeImpressao(double propriedade) = 0;

protected:
    ~IRegistroNotaEntrada() = default;
};

// The owner as a register, or nullptr when it is none.
inline IRegistroNotaEntrada* RegistroNotaEntrada(ui::Component* AOwner) {
    return dynamic_cast<IRegistroNotaEntrada*>(AOwner);
}

}  // namespace korva
