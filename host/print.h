// The host's print command: calls one of the library's print exports on an
// invoice with a report component of the host's own, as the host
// application does, and keeps the pages the job produced in a file instead
// of sending them to a printer.
#pragma once

#include <string>

namespace korva_host {

struct PrintRequest {
    std::string exportName;  // e.g. "ex_imprime_nota_entrada_cormeva"
    double invoice = 0;      // KORVA_MAT.NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA
    std::string outFile;     // ".pdf": the pages as PDF; any other name: the page grids as text
};

// Looks the export up in the loaded library by its exact name and calls it
// with (no owner, the component, the invoice). Messages the layout shows
// are answered OK and echoed to standard error; the set-up dialog is
// confirmed. Returns 0 when pages were written, 1 when nothing was printed
// (unknown export, item limit, no such invoice, an error).
int PrintInvoice(void* library, const PrintRequest& request);

}  // namespace korva_host
