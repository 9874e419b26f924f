#include "platform/report/file_util.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/report/error.h"
#include "platform/rtl/strings.h"

namespace report {

namespace fs = std::filesystem;

PendingFile::PendingFile(const std::string& target) : target_(target) {
    if (target.empty()) throw EReportError("Nome de arquivo vazio");
    fs::path p(target);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw EReportError("Não foi possível gravar o arquivo \"" + target + "\": a pasta não existe");
    if (fs::is_directory(p, ec))
        throw EReportError("Não foi possível gravar o arquivo \"" + target + "\": é uma pasta");
    // O_EXCL with the usual mode: the finished file gets the permissions the
    // process's umask gives any new file.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        std::string name = "." + p.filename().string() + "." + std::to_string(::getpid()) + "." +
                           std::to_string(counter.fetch_add(1)) + ".tmp";
        std::string candidate = (dir / name).string();
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temp_ = candidate;
            break;
        }
        if (errno != EEXIST || attempt > 100)
            throw EReportError("Não foi possível gravar o arquivo \"" + target + "\": " + std::strerror(errno));
    }
}

PendingFile::~PendingFile() {
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void PendingFile::Commit() {
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        throw EReportError("Não foi possível gravar o arquivo \"" + target_ + "\": " + std::strerror(errno));
    committed_ = true;
}

void WriteFileAtomic(const std::string& path, const std::string& bytes) {
    PendingFile file(path);
    FILE* f = std::fopen(file.TempPath().c_str(), "wb");
    if (!f) throw EReportError("Não foi possível gravar o arquivo \"" + path + "\": " + std::strerror(errno));
    size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool ok = n == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw EReportError("Não foi possível gravar o arquivo \"" + path + "\"");
    file.Commit();
}

bool ConvertReplacing(const std::string& utf8, const std::string& encoding, std::string& out) {
    iconv_t cd = iconv_open((encoding + "//TRANSLIT").c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buf(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* o = buf.data() + used;
        size_t outLeft = buf.size() - used;
        const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        const int err = errno;
        used = static_cast<size_t>(o - buf.data());
        if (r != static_cast<size_t>(-1)) break;
        if (err == E2BIG || used == buf.size()) {
            // A transliteration can be longer than its source: make room, never cut.
            buf.resize(buf.size() * 2);
            if (err == E2BIG) continue;
        }
        buf[used++] = '?';
        size_t skip = 0;
        char32_t cp;
        rtl::DecodeUtf8(std::string_view(in, inLeft), skip, cp);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    buf.resize(used);
    out = std::move(buf);
    return true;
}

}  // namespace report
