#include "platform/report/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/report/render.h"

extern char** environ;

namespace report {

namespace {

std::mutex g_mutex;
std::string g_printer;
std::string g_media;

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string FormatMm(double v) {
    std::ostringstream os;
    os.precision(6);
    os << (std::round(v * 100) / 100);
    return os.str();
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, const std::string& input) {
    ProcessResult result;
    if (argv.empty()) return result;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]), close(inPipe[1]);
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]), close(inPipe[1]), close(outPipe[0]), close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]), close(outPipe[0]), close(errPipe[0]);
        result.err = std::string("não foi possível executar ") + argv[0] + ": " + std::strerror(rc);
        return result;
    }
    // Feed stdin and drain both outputs together so no pipe fills up.
    size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    int outFd = outPipe[0], errFd = errPipe[0];
    // A child that stops reading must not kill us with SIGPIPE.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    while (outFd >= 0 || errFd >= 0 || inFd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
                if (written >= input.size()) {
                    close(inFd);
                    inFd = -1;
                }
            } else {
                char buf[4096];
                ssize_t r = read(fds[i].fd, buf, sizeof buf);
                if (r > 0) {
                    (fds[i].fd == outFd ? result.out : result.err).append(buf, static_cast<size_t>(r));
                } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                    close(fds[i].fd);
                    (fds[i].fd == outFd ? outFd : errFd) = -1;
                }
            }
        }
    }
    sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> Printers() {
    ProcessResult r = RunProgram({"lpstat", "-e"});
    std::vector<std::string> out;
    if (r.exitCode != 0) return out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

std::string DefaultPrinter() {
    ProcessResult r = RunProgram({"lpstat", "-d"});
    if (r.exitCode != 0) return {};
    // "system default destination: NAME" (or "no system default destination").
    std::string text = Trim(r.out);
    size_t colon = text.rfind(": ");
    if (text.rfind("system default destination:", 0) != 0 || colon == std::string::npos) return {};
    return Trim(text.substr(colon + 2));
}

void SetCurrentPrinter(const std::string& queue) {
    std::lock_guard lock(g_mutex);
    g_printer = queue;
}

std::string CurrentPrinter() {
    std::lock_guard lock(g_mutex);
    return g_printer;
}

void SetCustomPaper(const std::string& formName, double widthMm, double heightMm) {
    if (formName.empty() || widthMm <= 0 || heightMm <= 0) throw EReportError("Tamanho de papel inválido");
    std::lock_guard lock(g_mutex);
    g_media = "Custom." + FormatMm(widthMm) + "x" + FormatMm(heightMm) + "mm";
}

void SetPaperMedia(const std::string& media) {
    if (media.empty()) throw EReportError("Papel inválido");
    std::lock_guard lock(g_mutex);
    g_media = media;
}

void ClearCustomPaper() {
    std::lock_guard lock(g_mutex);
    g_media.clear();
}

std::string CustomPaperMedia() {
    std::lock_guard lock(g_mutex);
    return g_media;
}

std::vector<std::string> LpArguments(const std::string& path, const PrintOptions& options) {
    std::vector<std::string> args{"lp"};
    std::string queue = options.queue.empty() ? CurrentPrinter() : options.queue;
    if (!queue.empty()) args.insert(args.end(), {"-d", queue});
    if (options.copies > 1) args.insert(args.end(), {"-n", std::to_string(options.copies)});
    if (!options.jobName.empty()) args.insert(args.end(), {"-t", options.jobName});
    if (options.raw) args.insert(args.end(), {"-o", "raw"});
    std::string media = options.media.empty() ? CustomPaperMedia() : options.media;
    if (!media.empty()) args.insert(args.end(), {"-o", "media=" + media});
    for (const auto& [k, v] : options.options) args.insert(args.end(), {"-o", v.empty() ? k : k + "=" + v});
    if (!path.empty()) {
        args.push_back("--");
        args.push_back(path);
    }
    return args;
}

namespace {

std::string Submit(const std::vector<std::string>& args, const std::string& input) {
    ProcessResult r = RunProgram(args, input);
    if (r.exitCode != 0) {
        std::string why = Trim(r.err.empty() ? r.out : r.err);
        throw EReportError("Não foi possível imprimir" + (why.empty() ? std::string() : ": " + why));
    }
    // "request id is queue-42 (1 file(s))"
    std::string out = Trim(r.out);
    const std::string mark = "request id is ";
    size_t p = out.find(mark);
    if (p == std::string::npos) return out;
    std::string id = out.substr(p + mark.size());
    size_t sp = id.find(' ');
    return sp == std::string::npos ? id : id.substr(0, sp);
}

}  // namespace

std::string PrintFile(const std::string& path, const PrintOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw EReportError("Arquivo não encontrado para impressão: \"" + path + "\"");
    if (options.copies < 1) throw EReportError("Número de cópias inválido");
    return Submit(LpArguments(path, options), {});
}

int QueueJobs(const std::string& queue) {
    std::string q = queue.empty() ? CurrentPrinter() : queue;
    if (q.empty()) q = DefaultPrinter();
    if (q.empty()) return 0;
    ProcessResult r = RunProgram({"lpstat", "-o", q});
    if (r.exitCode != 0) return 0;
    // One line a job: "queue-42  user  1024  Mon 01 Jan ...".
    int jobs = 0;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t nl = r.out.find('\n', at);
        std::string line = r.out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.rfind(q + "-", 0) == 0) ++jobs;
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return jobs;
}

std::string PrintBytes(const std::string& bytes, const PrintOptions& options) {
    if (bytes.empty()) throw EReportError("Nada para imprimir");
    if (options.copies < 1) throw EReportError("Número de cópias inválido");
    return Submit(LpArguments({}, options), bytes);
}

std::string PrintDocument(const Document& doc, const PrintOptions& options) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    static std::atomic<unsigned> counter{0};
    std::string path = (dir / ("korva-print-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)) + ".pdf"))
                           .string();
    SavePdf(doc, path);
    struct Remove {
        std::string p;
        ~Remove() { ::unlink(p.c_str()); }
    } cleanup{path};
    PrintOptions opt = options;
    if (opt.jobName.empty()) opt.jobName = doc.Title;
    return PrintFile(path, opt);
}

}  // namespace report
