// Each test program works in a temporary folder of its own, below the one
// its build tree gives it (TMPDIR): programs run at once then never share a
// file of a fixed name, such as a merged print's. Its child processes
// inherit the folder; it is removed when the program ends. The screens'
// pictures stay in the build tree's folder ("shots"), for a person to look at.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PastaTemporariaDoPrograma {
public:
    PastaTemporariaDoPrograma() {
        const char* base = std::getenv("TMPDIR");
        std::error_code erro;
        const std::filesystem::path raiz =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path(erro);
        if (erro) return;
        const std::filesystem::path pasta = raiz / ("programa-" + std::to_string(::getpid()));
        if (!std::filesystem::create_directories(pasta, erro) || erro) return;
        pasta_ = pasta;
        ::setenv("KORVA_SHOTS_DIR", (raiz / "shots").c_str(), 0);
        // The tests save their pictures straight into it: it must exist.
        std::filesystem::create_directories(std::getenv("KORVA_SHOTS_DIR"), erro);
        // What the programs of a run make once for all of them (the test
        // certificates) stays in the folder they share.
        ::setenv("KORVA_RUN_TMPDIR", raiz.c_str(), 0);
        ::setenv("TMPDIR", pasta_.c_str(), 1);
    }
    ~PastaTemporariaDoPrograma() {
        if (pasta_.empty() || ::getpid() != dono_) return;
        std::error_code erro;
        std::filesystem::remove_all(pasta_, erro);
    }

private:
    std::filesystem::path pasta_;
    pid_t dono_ = ::getpid();
};

const PastaTemporariaDoPrograma pastaTemporariaDoPrograma;

}  // namespace
