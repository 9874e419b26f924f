#include "fuzz.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::vector<std::string> Partes(const uint8_t* data, size_t size, size_t n) {
    std::vector<std::string> out(n);
    const char* p = reinterpret_cast<const char*>(data);
    size_t k = 0;
    for (size_t i = 0; i < size; ++i) {
        if (p[i] == '\0' && k + 1 < n) {
            ++k;
            continue;
        }
        out[k] += p[i];
    }
    return out;
}

void Falha(const std::string& oque) {
    std::fprintf(stderr, "fuzz finding: %s\n", oque.c_str());
    std::abort();
}

}  // namespace fuzz
