// The system's print queues through CUPS's command-line clients. Every
// program runs from an argument vector (posix_spawnp): queue names, file
// paths and options never pass through a shell.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/error.h"

namespace report {

struct PrintOptions {
    std::string queue;      // empty: the current printer (SetCurrentPrinter), else CUPS's default
    int copies = 1;
    bool raw = false;       // bytes for the printer itself (ESC/P), no filtering
    std::string jobName;
    std::string media;      // "A4", "Custom.180x180mm", ...; empty: the custom paper set for the process
    std::vector<std::pair<std::string, std::string>> options;  // further "-o name=value"
};

// Queue names known to CUPS (lpstat -e); empty when there are none or the
// scheduler cannot be reached.
std::vector<std::string> Printers();
// The default destination (lpstat -d), empty when none is set.
std::string DefaultPrinter();

// The printer later jobs of this process use when they name none.
void SetCurrentPrinter(const std::string& queue);
std::string CurrentPrinter();
// A paper of the given size for later jobs of this process ("Custom.WxHmm"
// in CUPS terms). The name is kept for callers that show it.
void SetCustomPaper(const std::string& formName, double widthMm, double heightMm);
void ClearCustomPaper();
// A paper the queue knows by name ("A4", a form the printer keeps) for later
// jobs of this process.
void SetPaperMedia(const std::string& media);
std::string CustomPaperMedia();  // "" when none

// Submits a file or bytes; returns lp's request id ("queue-42"). A missing
// file, a refused job or a missing lp raise EReportError with lp's message.
std::string PrintFile(const std::string& path, const PrintOptions& options = {});
std::string PrintBytes(const std::string& bytes, const PrintOptions& options = {});

// Prints a page-model document: rendered to a temporary PDF, submitted, the
// temporary file removed (lp has copied it to the spooler by then).
class Document;
std::string PrintDocument(const Document& doc, const PrintOptions& options = {});

// Jobs waiting in a queue (lpstat -o; empty: the current printer, else
// CUPS's default). Any failure, the scheduler not answering included,
// counts as an empty queue.
int QueueJobs(const std::string& queue = {});

// The argument vector PrintFile would run (path empty: data from stdin).
std::vector<std::string> LpArguments(const std::string& path, const PrintOptions& options);

// Runs a program with arguments, feeding `input` to its standard input.
struct ProcessResult {
    int exitCode = -1;  // -1 when it could not start or was killed
    std::string out, err;
};
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {});

}  // namespace report
