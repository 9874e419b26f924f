// Shared parts of the fuzz targets. Each target is one reader of outside
// input fed by libFuzzer (clang, KORVA_FUZZ) and, under the ordinary build,
// by the replay driver that runs the kept crash inputs and the seeds.
// A target lets through only the errors the reader documents (the
// platform's exceptions); anything else escaping, a sanitizer report or an
// independent check that fails (Falha) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The input cut at NUL bytes into at most `n` parts (the last takes the
// rest); missing parts are empty.
std::vector<std::string> Partes(const uint8_t* data, size_t size, size_t n);

// A wrong result: reported and aborted, so the fuzzer keeps the input.
[[noreturn]] void Falha(const std::string& oque);

}  // namespace fuzz
