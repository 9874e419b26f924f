// JSON replies of the PIX and other REST peers.
#include "fuzz.h"
#include "platform/net/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        net::Json j = net::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
        // What was read writes and reads back the same.
        if (net::ParseJson(j.dump()) != j) fuzz::Falha("JSON round trip");
    } catch (const rtl::Exception&) {
    }
    return 0;
}
