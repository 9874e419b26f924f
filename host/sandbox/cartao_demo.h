// The demo's card checkout (payment links with pre-authorisation): a
// loopback HTTPS peer under the demo's certificates answering the order
// query (GET v2/orders/<order>) and the capture (PUT v2/orders/<order>/capture)
// of the orders it was given, each only with the bearer token drawn for this
// run, and recording every request.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

namespace db {
class Connection;
}

namespace sandbox {

class CheckoutCartaoDemo {
public:
    CheckoutCartaoDemo(const peers::TestPki& pki, std::string token);
    void Start();
    void Stop();
    // The API's root as the store keeps it (".../api/public/").
    std::string Url() const;
    const std::string& Token() const { return token_; }
    // An order the checkout pre-authorised, with its amount in cents.
    void PreAutorizado(const std::string& order, long centavos);
    std::vector<std::string> Capturados() const;
    std::vector<peers::RecordedRequest> Requests() const { return peer_.Requests(); }

private:
    peers::Reply Atende(const peers::RecordedRequest& r);
    peers::LoopbackPeer peer_;
    std::string token_;
    mutable std::mutex m_;
    std::map<std::string, long> pedidos_;
    std::vector<std::string> capturados_;
};

// Started for the demo: the checkout API of the store (902) is pointed at it
// with this run's token, and it knows the orders pre-authorised through it.
std::unique_ptr<CheckoutCartaoDemo> IniciaCheckoutCartaoDemo(db::Connection& loja, const peers::TestPki& pki);

}  // namespace sandbox
