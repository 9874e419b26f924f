// The office suite as the print tests play it: a script that writes its
// arguments, one a line, to "soffice-args" beside it and "converts" a file
// by copying it into --outdir under the extension asked for.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace escritorio_teste {

inline void EscreveEscritorio(const std::filesystem::path& arquivo) {
    std::ofstream(arquivo) << "#!/bin/sh\n"
                              "d=${0%/*}\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/soffice-args\"\n"
                              "fmt=''; dir=''; last=''\n"
                              "while [ $# -gt 0 ]; do case \"$1\" in --convert-to) fmt=$2; shift;; --outdir) dir=$2; shift;;"
                              " *) last=$1;; esac; shift; done\n"
                              "b=${last##*/}; cp \"$last\" \"$dir/${b%.*}.$fmt\"\n";
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_all);
}

}  // namespace escritorio_teste
