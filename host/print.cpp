// The print command of the host stand-in (see print.h). The layout runs on
// a headless modal runner, so it needs no display: message boxes are
// recorded, answered OK and echoed.
#include "host/print.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/headless.h"

namespace korva_host {

namespace {

using PrintExport = void (*)(void* owner, void* rdprint, double invoice);

bool EndsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != suffix[i]) return false;
    }
    return true;
}

}  // namespace

int PrintInvoice(void* library, const PrintRequest& request) {
    auto print = reinterpret_cast<PrintExport>(dlsym(library, request.exportName.c_str()));
    if (!print) {
        std::fprintf(stderr, "korva_host: the library has no export %s\n", request.exportName.c_str());
        return 1;
    }
    // The pages go to a file made beside the output before the layout runs:
    // a numbering form commits its number while it prints, so an output that
    // cannot be written is reported before any number is spent, and the
    // output appears whole or not at all.
    std::string temp = request.outFile + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        std::fprintf(stderr, "korva_host: cannot write %s: %s\n", request.outFile.c_str(), std::strerror(errno));
        return 1;
    }
    // mkstemp's owner-only mode would pass to the output: the usual one instead.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    bool kept = false;
    rtl::ScopeExit dropTemp([&] {
        if (!kept) std::remove(temp.c_str());
    });
    ui::HeadlessRunner runner;
    report::TRDprint rd;
    rd.TitulodoRelatorio = request.exportName;
    // The job's pages stay in the component; nothing goes to a printer.
    int jobs = 0;
    rd.OnSetup = [](report::TRDprint&) { return true; };
    rd.OnImprimir = [&jobs](report::TRDprint&) { ++jobs; };
    rd.OnPreview = [&jobs](report::TRDprint&) { ++jobs; };
    int rc = 0;
    try {
        print(nullptr, &rd, request.invoice);
    } catch (const rtl::EAbort&) {
        // The silent abort: a layout handed the invoice to another one, or stopped.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva_host: %s\n", e.what());
        rc = 1;
    }
    for (const ui::ShownMessage& m : runner.Messages()) std::fprintf(stderr, "korva_host: %s\n", m.Text.c_str());
    if (rc != 0) return rc;
    if (jobs == 0 || rd.QuantidadePaginas() == 0) {
        std::fprintf(stderr, "korva_host: nothing was printed for invoice %.0f\n", request.invoice);
        return 1;
    }
    try {
        if (EndsWith(request.outFile, ".pdf"))
            rd.SavePdf(temp);
        else
            rd.SaveText(temp);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva_host: cannot write %s: %s\n", request.outFile.c_str(), e.what());
        return 1;
    }
    if (std::rename(temp.c_str(), request.outFile.c_str()) != 0) {
        std::fprintf(stderr, "korva_host: cannot write %s: %s\n", request.outFile.c_str(), std::strerror(errno));
        return 1;
    }
    kept = true;
    std::fprintf(stderr, "korva_host: %d page(s) written to %s\n", rd.QuantidadePaginas(), request.outFile.c_str());
    return 0;
}

}  // namespace korva_host
