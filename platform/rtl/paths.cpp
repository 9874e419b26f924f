// Path routines. SafeJoin checks the name by its parts first, then walks
// what already exists on disk below the base, resolving each symbolic link
// and refusing one that leads outside (or nowhere, since writing through a
// dangling link would create its target).
#include "platform/rtl/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace rtl {

namespace {

std::vector<std::string>& Args() {
    static std::vector<std::string> args;
    return args;
}

std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    if (!::realpath(p.c_str(), buf)) return "";
    return buf;
}

bool Within(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

[[noreturn]] void Refuse(const std::string& name, const std::string& base) {
    throw EPathError("The name \"" + name + "\" is not allowed in the folder \"" + base + "\"");
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
    Args().clear();
    for (int i = 0; i < argc; ++i) Args().push_back(argv[i] ? argv[i] : "");
}

std::string ParamStr(int index) {
    if (index == 0) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) return std::string(buf, static_cast<size_t>(n));
        return Args().empty() ? "" : Args()[0];
    }
    if (index < 0 || index >= static_cast<int>(Args().size())) return "";
    return Args()[index];
}

int ParamCount() { return Args().empty() ? 0 : static_cast<int>(Args().size()) - 1; }

std::string ExeFolder() { return ExtractFilePath(ParamStr(0)); }

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = xdg && *xdg ? std::string(xdg) : std::string(home && *home ? home : ".") + "/.config";
    return IncludeTrailingPathDelimiter(base) + "korva/";
}

std::string TempFolder() {
    static std::once_flag once;
    static std::string folder;
    static std::string error;
    std::call_once(once, [] {
        const char* env = std::getenv("TMPDIR");
        std::string base = env && *env ? env : "/tmp";
        const std::string dir = IncludeTrailingPathDelimiter(base) + "korva-" + std::to_string(::getuid());
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "Cannot create the temporary folder \"" + dir + "\"";
            return;
        }
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
            error = "The temporary folder \"" + dir + "\" is not a private folder of this user";
            return;
        }
        if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
            error = "The temporary folder \"" + dir + "\" is open to other users";
            return;
        }
        folder = dir + "/";
    });
    if (!error.empty()) throw EPathError(error);
    return folder;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == PathDelim) return path;
    return path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (path.size() > 1 && path.back() == PathDelim) return path.substr(0, path.size() - 1);
    return path;
}

std::string ExtractFilePath(const std::string& fileName) {
    const size_t p = fileName.rfind(PathDelim);
    return p == std::string::npos ? "" : fileName.substr(0, p + 1);
}

std::string ExtractFileDir(const std::string& fileName) {
    const size_t p = fileName.rfind(PathDelim);
    if (p == std::string::npos) return "";
    return p == 0 ? "/" : fileName.substr(0, p);
}

std::string ExtractFileName(const std::string& fileName) {
    const size_t p = fileName.rfind(PathDelim);
    return p == std::string::npos ? fileName : fileName.substr(p + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
    const std::string name = ExtractFileName(fileName);
    const size_t p = name.rfind('.');
    return p == std::string::npos ? "" : name.substr(p);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
    const size_t slash = fileName.rfind(PathDelim);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ext;
    return fileName.substr(0, dot) + ext;
}

std::string ExpandFileName(const std::string& fileName) {
    std::string full = fileName;
    if (full.empty() || full[0] != '/') {
        char buf[PATH_MAX];
        const std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
        full = IncludeTrailingPathDelimiter(cwd) + full;
    }
    std::vector<std::string> parts;
    for (const auto& part : SplitString(full, "/")) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    if (fileName.size() > 1 && fileName.back() == '/') out += '/';
    return out;
}

bool FileExists(const std::string& fileName) {
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dir) {
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& dir) { return ::mkdir(dir.c_str(), 0777) == 0; }

bool RemoveDir(const std::string& dir) { return ::rmdir(dir.c_str()) == 0; }

bool ForceDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    const std::string d = ExcludeTrailingPathDelimiter(dir);
    if (DirectoryExists(d)) return true;
    const std::string parent = ExtractFileDir(d);
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    return ::mkdir(d.c_str(), 0777) == 0 || DirectoryExists(d);
}

bool DeleteFile(const std::string& fileName) {
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string SafeJoin(const std::string& base, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/') Refuse(name, base);
    std::vector<std::string> parts;
    for (const auto& part : SplitString(name, "/")) {
        if (part == "..") Refuse(name, base);
        if (part.empty() || part == ".") continue;
        parts.push_back(part);
    }
    if (parts.empty()) Refuse(name, base);
    std::string joined = IncludeTrailingPathDelimiter(base);
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "/" : "") + parts[i];

    const std::string root = RealPath(base.empty() ? "." : base);
    if (root.empty()) return joined;  // no base on disk yet: nothing below it can be a link
    std::string current = root;
    for (const auto& part : parts) {
        const std::string next = current + "/" + part;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) break;  // the rest does not exist yet
        if (S_ISLNK(st.st_mode)) {
            const std::string target = RealPath(next);
            if (target.empty() || !Within(target, root)) Refuse(name, base);
            current = target;
        } else {
            current = next;
        }
    }
    return joined;
}

}  // namespace rtl
