#include "host/sandbox/cartao_demo.h"

#include <algorithm>
#include <random>

#include "platform/db/driver.h"
#include "platform/rtl/variant.h"

namespace sandbox {

namespace {

const std::string kRaiz = "/api/public/v2/orders/";

peers::Reply JsonCartao(int status, const std::string& corpo) {
    return peers::Reply(status, corpo, "application/json");
}

}  // namespace

CheckoutCartaoDemo::CheckoutCartaoDemo(const peers::TestPki& pki, std::string token)
    : peer_(peers::TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""}), token_(std::move(token)) {
    peer_.SetScript([this](const peers::RecordedRequest& r) { return Atende(r); });
}

void CheckoutCartaoDemo::Start() { peer_.Start(); }
void CheckoutCartaoDemo::Stop() { peer_.Stop(); }
std::string CheckoutCartaoDemo::Url() const { return peer_.BaseUrl() + "/api/public/"; }

void CheckoutCartaoDemo::PreAutorizado(const std::string& order, long centavos) {
    std::lock_guard<std::mutex> l(m_);
    pedidos_[order] = centavos;
}

std::vector<std::string> CheckoutCartaoDemo::Capturados() const {
    std::lock_guard<std::mutex> l(m_);
    return capturados_;
}

peers::Reply CheckoutCartaoDemo::Atende(const peers::RecordedRequest& r) {
    std::lock_guard<std::mutex> l(m_);
    if (r.Header("Authorization") != "Bearer " + token_)
        return JsonCartao(401, "{\"code\":\"401\",\"message\":\"Token inválido\"}");
    if (r.Path.rfind(kRaiz, 0) != 0) return JsonCartao(404, "{\"message\":\"Recurso não encontrado\"}");
    std::string order = r.Path.substr(kRaiz.size());
    const bool captura = order.size() > 8 && order.compare(order.size() - 8, 8, "/capture") == 0;
    if (captura) order.resize(order.size() - 8);
    auto it = pedidos_.find(order);
    if (it == pedidos_.end()) return JsonCartao(404, "{\"message\":\"Pedido não encontrado\"}");
    if (captura && r.Method == "PUT") {
        capturados_.push_back(order);
        return JsonCartao(200, "{\"status\":2}");
    }
    if (!captura && r.Method == "GET")
        return JsonCartao(200, "{\"orderNumber\":\"" + order + "\",\"cart\":{\"items\":[{\"unitPrice\":" +
                                   std::to_string(it->second) + "}]},\"payment\":{\"status\":\"" +
                                   (std::find(capturados_.begin(), capturados_.end(), order) != capturados_.end()
                                        ? "Paid"
                                        : "Authorized") +
                                   "\",\"brand\":\"Visa\",\"authorizationCode\":\"DEMO01\"}}");
    return JsonCartao(405, "{\"message\":\"Método não suportado\"}");
}

std::unique_ptr<CheckoutCartaoDemo> IniciaCheckoutCartaoDemo(db::Connection& loja, const peers::TestPki& pki) {
    std::random_device fonte;
    const char* const digitos = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string token;
    for (int i = 0; i < 32; ++i) token += digitos[fonte() % 32];
    auto checkout = std::make_unique<CheckoutCartaoDemo>(pki, token);
    checkout->Start();
    auto aponta = loja.Prepare("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :url, TOKEN = :token,"
                               " VALIDADE_TOKEN = SYSDATE + 1 WHERE ID_INTEGRACAO_API = 902");
    aponta->Bind("url", rtl::Variant(checkout->Url()), db::FieldType::String);
    aponta->Bind("token", rtl::Variant(token), db::FieldType::String);
    aponta->Execute();
    // The orders whose payment link the checkout pre-authorised: the newest
    // amount the store recorded for each.
    auto pedidos = loja.Prepare(
        "SELECT P.ORDER_NUMBER_LINK, ROUND(H.VALOR * 100) FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
        "  JOIN KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
        " WHERE E.ID_INTEGRACAO_API = 902 AND P.ORDER_NUMBER_LINK IS NOT NULL"
        "   AND H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)"
        "         FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2 WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)");
    pedidos->Execute();
    while (pedidos->Fetch())
        checkout->PreAutorizado(pedidos->Value(0).AsString(), static_cast<long>(pedidos->Value(1).AsFloat()));
    return checkout;
}

}  // namespace sandbox
