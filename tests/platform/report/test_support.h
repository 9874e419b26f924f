// Helpers of the report tests: a scratch folder per test and the external
// decoders (zbarimg, pdfinfo, pdftoppm, pdftotext, unzip) run on files we wrote.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {

// The whole file as bytes ("" when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs a fixed command line of the test and returns its standard output.
inline std::string Shell(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int st = pclose(p);
    if (status) *status = st;
    return out;
}

inline bool HaveTool(const std::string& name) {
    int st = 0;
    Shell("command -v " + name + " >/dev/null", &st);
    return st == 0;
}

// A field of pdfinfo's output ("Pages", "Page size", "Title"), trimmed.
inline std::string PdfInfoField(const std::string& info, const std::string& field) {
    size_t p = info.find("\n" + field + ":");
    if (p == std::string::npos && info.rfind(field + ":", 0) == 0) p = static_cast<size_t>(-1);
    else if (p == std::string::npos) return {};
    size_t start = p + 1 + field.size() + 1;
    size_t end = info.find('\n', start);
    std::string v = info.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t a = v.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : v.substr(a);
}

inline std::string PdfInfo(const std::string& pdf, const std::string& field) {
    return PdfInfoField(Shell("pdfinfo " + Quote(pdf)), field);
}

// Each drawing of a picture in a PDF as pdfimages lists it: the page it is
// on and the PDF object it draws (one object drawn in several places is
// stored once).
struct PdfImageDraw {
    int page = 0;
    std::string object;
};
inline std::vector<PdfImageDraw> PdfImageDraws(const std::string& pdf) {
    std::istringstream list(Shell("pdfimages -list " + Quote(pdf)));
    std::vector<PdfImageDraw> draws;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::vector<std::string> c;
        for (std::string f; fields >> f;) c.push_back(f);
        if (c.size() < 11 || c[2] != "image") continue;
        draws.push_back({std::atoi(c[0].c_str()), c[10]});
    }
    return draws;
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korva-report-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    const std::string& Path() const { return path_; }
    size_t EntryCount() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::string path_;
};

// What zbarimg reads of one symbology ("code128", "i25", "qrcode") on each
// page of a PDF as poppler renders it at `dpi`: one text per page, "" where
// nothing is read, each symbol read followed by a newline.
inline std::vector<std::string> ZbarPdfPages(const std::string& pdf, int dpi, const std::string& symbology) {
    TempDir d;
    Shell("pdftoppm -r " + std::to_string(dpi) + " -png " + Quote(pdf) + " " + Quote(d.File("p")));
    std::vector<std::string> pngs;
    for (const auto& e : std::filesystem::directory_iterator(d.Path())) pngs.push_back(e.path().string());
    // pdftoppm pads the page numbers to one width, so the names sort as the pages.
    std::sort(pngs.begin(), pngs.end());
    std::vector<std::string> read;
    for (const std::string& png : pngs)
        read.push_back(Shell("zbarimg --raw -q -Sdisable -S" + symbology + ".enable " + Quote(png)));
    return read;
}

// Stand-ins of CUPS's lp and lpstat first on PATH while the object lives:
// lp records its arguments ("args"), a copy of the file it was given or of
// stdin ("data"), appends one line per job to "jobs" and answers as CUPS
// does; "fail" as queue makes it refuse. lpstat lists `queues`.
class CupsStandIn {
public:
    explicit CupsStandIn(const std::string& queues = "Epson\nPDF\nLaser_2\n",
                         const std::string& defaultQueue = "Laser_2") {
        Write("lp",
              "#!/bin/sh\n"
              "d=$(dirname \"$0\")\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args\"\n"
              "case \"$*\" in *'-d fail'*) echo 'lp: The printer or class does not exist.' >&2; exit 1;; esac\n"
              "last=''; for a in \"$@\"; do last=\"$a\"; done\n"
              "if [ -f \"$last\" ]; then cp \"$last\" \"$d/data\"; else cat > \"$d/data\"; fi\n"
              "echo job >> \"$d/jobs\"\n"
              "echo 'request id is Epson-12 (1 file(s))'\n");
        Write("lpstat",
              "#!/bin/sh\n"
              "case \"$1\" in -e) printf '" + queues + "';; "
              "-d) echo 'system default destination: " + defaultQueue + "';; esac\n");
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (dir_.Path() + ":" + oldPath_).c_str(), 1);
    }
    ~CupsStandIn() { setenv("PATH", oldPath_.c_str(), 1); }
    CupsStandIn(const CupsStandIn&) = delete;
    CupsStandIn& operator=(const CupsStandIn&) = delete;

    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Args() const { return ReadFile(dir_.File("args")); }
    std::string Data() const { return ReadFile(dir_.File("data")); }
    int Jobs() const {
        std::string j = ReadFile(dir_.File("jobs"));
        return static_cast<int>(std::count(j.begin(), j.end(), '\n'));
    }

private:
    void Write(const std::string& name, const std::string& body) {
        std::ofstream(dir_.File(name)) << body;
        std::filesystem::permissions(dir_.File(name), std::filesystem::perms::owner_all);
    }
    TempDir dir_;
    std::string oldPath_;
};

}  // namespace report_test
