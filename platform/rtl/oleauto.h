// Late-bound automation objects, in the place of COM's CreateOleObject: a
// small registry of classes by programmatic identifier ("Vendor.Class").
// An object is driven only through property writes and reads and method
// calls by name; a dotted name reaches a property of a sub-object
// ("PadroesBoleto.PadroesBoletoImpresso.MargemSuperior"). Whoever provides a
// component on this system registers its class; nothing is registered by
// default, and creating an unregistered class raises EOleError naming it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace rtl {

class EOleError : public Exception {
public:
    using Exception::Exception;
};

class OleObject {
public:
    virtual ~OleObject() = default;
    virtual void Set(const std::string& property, const Variant& value) = 0;
    virtual Variant Get(const std::string& property) = 0;
    // A method; a method that gives an object (a collection's Add) answers
    // it, any other answers null.
    virtual std::shared_ptr<OleObject> Call(const std::string& method, const std::vector<Variant>& args = {}) = 0;
};

using OleFactory = std::function<std::shared_ptr<OleObject>()>;

// Registers (an empty factory: removes) the class; returns the factory it replaces.
OleFactory RegisterOleClass(const std::string& progId, OleFactory factory);
bool OleClassRegistered(const std::string& progId);
// A new object of the class; an unregistered one raises EOleError
// "O componente "<progId>" não está instalado nesta estação.".
std::shared_ptr<OleObject> CreateOleObject(const std::string& progId);

}  // namespace rtl
