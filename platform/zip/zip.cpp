// libzip archives in memory and on disk. libzip's zip_source keeps the data
// it is given until the archive is closed, so Add copies each entry into a
// buffer libzip frees itself.
#include "platform/zip/zip.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace zipx {

namespace {

// The text returned by libzip belongs to the error object, so it is copied here, before a caller
// releases that object with zip_error_fini.
std::string ZipErrorText(zip_error_t* err) {
    std::string text = zip_error_strerror(err);
    return text;
}

// Reads the error stored in the archive, so za must still be open and no other libzip call on it
// should come between the failure and this one.
[[noreturn]] void RaiseArchive(zip_t* za, const std::string& what) {
    throw EZipError(what + ": " + ZipErrorText(zip_get_error(za)));
}

}  // namespace

// A non-null za means the archive is still open for entries; a successful Finish sets it to null.
// buffer is set only for an in-memory archive.
struct ZipWriter::Impl {
    zip_source_t* buffer = nullptr;  // in-memory target, kept open after close
    zip_t* za = nullptr;
    bool inMemory = false;
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {
    zip_error_t err;
    zip_error_init(&err);
    impl_->inMemory = true;
    impl_->buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!impl_->buffer) throw EZipError("Cannot create the zip buffer: " + ZipErrorText(&err));
    // The archive takes over one reference to the source and drops it when closed. This second
    // reference keeps the buffer alive so that Finish can read the written bytes from it.
    zip_source_keep(impl_->buffer);
    impl_->za = zip_open_from_source(impl_->buffer, ZIP_TRUNCATE, &err);
    if (!impl_->za) {
        zip_source_free(impl_->buffer);
        throw EZipError("Cannot create the zip archive: " + ZipErrorText(&err));
    }
}

ZipWriter::ZipWriter(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    int code = 0;
    impl_->za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!impl_->za) {
        // zip_open reports only an integer code, so an error object is built from it to get the
        // message.
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string text = ZipErrorText(&err);
        zip_error_fini(&err);
        throw EZipError("Cannot create the zip file " + file.string() + ": " + text);
    }
}

// A za still set here means Finish did not succeed: zip_discard drops the entries without writing
// them, so a target file stays as it was. The writer's own reference to the buffer goes last.
ZipWriter::~ZipWriter() {
    if (impl_->za) zip_discard(impl_->za);
    if (impl_->buffer) zip_source_free(impl_->buffer);
}

void ZipWriter::Add(const std::string& name, std::string_view data) { AddEntry(name, data, true); }

void ZipWriter::AddStored(const std::string& name, std::string_view data) { AddEntry(name, data, false); }

// Ownership moves in steps: the copy belongs to this method until src exists, then to src, and src
// belongs to the archive once zip_file_add succeeds. Each failure branch frees only what is still
// held here.
void ZipWriter::AddEntry(const std::string& name, std::string_view data, bool deflate) {
    if (!impl_->za) throw EZipError("The zip archive is already closed");
    // libzip frees the copy with the archive; an empty entry has no buffer
    // (libzip would not free a zero-length one).
    void* copy = nullptr;
    if (!data.empty()) {
        copy = std::malloc(data.size());
        if (!copy) throw EZipError("Out of memory for zip entry " + name);
        std::memcpy(copy, data.data(), data.size());
    }
    zip_source_t* src = zip_source_buffer(impl_->za, copy, data.size(), copy ? 1 : 0);
    if (!src) {
        std::free(copy);
        RaiseArchive(impl_->za, "Cannot add " + name);
    }
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry: adding "a.xml" twice
    // leaves one entry with the second content.
    zip_int64_t idx = zip_file_add(impl_->za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        zip_source_free(src);
        RaiseArchive(impl_->za, "Cannot add " + name);
    }
    // This only records the method. libzip compresses when the archive is closed, so errors in
    // that work surface in Finish.
    if (zip_set_file_compression(impl_->za, static_cast<zip_uint64_t>(idx), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0) != 0)
        RaiseArchive(impl_->za, "Cannot deflate " + name);
}

void ZipWriter::Add(const std::string& name, const Bytes& data) {
    Add(name, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Loads the whole file now, so later changes to it do not reach the archive, and its full size is
// held in memory until the archive is closed.
void ZipWriter::AddFile(const std::string& name, const std::filesystem::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw EZipError("Cannot read " + source.string());
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Add(name, data);
}

Bytes ZipWriter::Finish() {
    if (!impl_->za) throw EZipError("The zip archive is already closed");
    // When zip_close fails the archive stays open, so za is left set: its error can still be read
    // and the destructor discards it.
    if (zip_close(impl_->za) != 0) RaiseArchive(impl_->za, "Cannot write the zip archive");
    // From here on Add and a second Finish raise, and the destructor does not touch the closed
    // archive.
    impl_->za = nullptr;
    Bytes out;
    if (!impl_->inMemory) return out;
    zip_source_t* src = impl_->buffer;
    if (zip_source_open(src) != 0) throw EZipError("Cannot read the zip buffer");
    // The position after seeking to the end is the archive's length; the source is then rewound to
    // be read in one call.
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    out.resize(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0 && zip_source_read(src, out.data(), out.size()) != size) {
        zip_source_close(src);
        throw EZipError("Cannot read the zip buffer");
    }
    zip_source_close(src);
    return out;
}

struct ZipReader::Impl {
    Bytes data;  // must outlive the archive when reading from memory
    zip_t* za = nullptr;
};

ZipReader::ZipReader(Bytes data, uint64_t maxEntrySize)
    : impl_(std::make_unique<Impl>()), maxEntrySize_(maxEntrySize) {
    // Moved to its final place before libzip gets the pointer. The source is created with a free
    // flag of 0, so it neither copies nor frees these bytes, and they must not change while the
    // archive is open.
    impl_->data = std::move(data);
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(impl_->data.data(), impl_->data.size(), 0, &err);
    if (!src) throw EZipError("Cannot read the zip data: " + ZipErrorText(&err));
    // On success the archive owns src; on failure it is still ours to free. ZIP_CHECKCONS adds
    // stricter consistency checks, so an archive whose headers disagree is refused here.
    impl_->za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!impl_->za) {
        zip_source_free(src);
        throw EZipError("Not a valid zip archive: " + ZipErrorText(&err));
    }
    Open();
}

ZipReader::ZipReader(const std::filesystem::path& file, uint64_t maxEntrySize)
    : impl_(std::make_unique<Impl>()), maxEntrySize_(maxEntrySize) {
    int code = 0;
    impl_->za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!impl_->za) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string text = ZipErrorText(&err);
        zip_error_fini(&err);
        throw EZipError("Cannot open the zip file " + file.string() + ": " + text);
    }
    Open();
}

// Runs before the impl_ member is destroyed, so the archive is gone before the bytes it reads
// from.
ZipReader::~ZipReader() {
    if (impl_->za) zip_discard(impl_->za);
}

// Fills entries_ once, in archive order, for Entries and ExtractAll. The sizes are those the
// directory declares, and a folder is recognised only by the trailing '/' in its name.
void ZipReader::Open() {
    zip_int64_t n = zip_get_num_entries(impl_->za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            RaiseArchive(impl_->za, "Cannot read the zip directory");
        ZipEntry e;
        e.Name = st.name ? st.name : "";
        e.Size = st.size;
        e.CompressedSize = st.comp_size;
        e.Directory = !e.Name.empty() && e.Name.back() == '/';
        entries_.push_back(std::move(e));
    }
}

// Flags of 0 ask for an exact, case-sensitive match on the full name, so "a" does not find the
// folder entry "a/".
bool ZipReader::Contains(const std::string& name) const {
    return zip_name_locate(impl_->za, name.c_str(), 0) >= 0;
}

Bytes ZipReader::Read(const std::string& name) const {
    zip_int64_t idx = zip_name_locate(impl_->za, name.c_str(), 0);
    if (idx < 0) throw EZipError("Entry not found in the zip archive: " + name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(idx), 0, &st) != 0)
        RaiseArchive(impl_->za, "Cannot read " + name);
    // Refuses on the declared size before anything is decompressed. Together with the check in the
    // loop, which holds the output to that size, it keeps the result within maxEntrySize_.
    if (st.size > maxEntrySize_)
        throw EZipError("Zip entry too large: " + name + " (" + std::to_string(st.size) + " bytes)");
    zip_file_t* f = zip_fopen_index(impl_->za, static_cast<zip_uint64_t>(idx), 0);
    if (!f) RaiseArchive(impl_->za, "Cannot open " + name);
    // The output grows with what the entry really yields; reading past the
    // declared size confirms the stream ends where the directory says.
    Bytes out;
    uint8_t chunk[64 * 1024];
    bool damaged = false;
    for (;;) {
        zip_int64_t got = zip_fread(f, chunk, sizeof chunk);
        // A read error, which includes a checksum mismatch, sets a flag instead of throwing, so
        // that zip_fclose below runs on this path too.
        if (got < 0) {
            damaged = true;
            break;
        }
        if (got == 0) break;
        // Tested before the insert, so out never exceeds the declared size: with 100 declared and
        // 101 bytes read, nothing is added and the entry counts as damaged. A stream that ends
        // short is caught by the comparison after the loop.
        if (out.size() + static_cast<uint64_t>(got) > st.size) {
            damaged = true;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
    zip_fclose(f);
    if (damaged || out.size() != st.size) throw EZipError("Damaged zip entry: " + name);
    return out;
}

std::string ZipReader::ReadText(const std::string& name) const {
    Bytes b = Read(name);
    return std::string(b.begin(), b.end());
}

void ZipReader::ExtractAll(const std::filesystem::path& folder) const {
    namespace fs = std::filesystem;
    // The file system's own errors (a name too long, a folder that cannot
    // be made) come out as this layer's error, like every other refusal.
    try {
        // Made absolute, with symbolic links resolved where the path exists, so that it compares
        // part by part with targets resolved the same way.
        fs::path base = fs::weakly_canonical(fs::absolute(folder));
        std::vector<std::pair<fs::path, const ZipEntry*>> targets;
        for (const auto& e : entries_) {
            fs::path rel(e.Name);
            bool bad = e.Name.empty() || rel.is_absolute() || e.Name.find('\\') != std::string::npos;
            // Compares whole path parts, so "a/../b" is refused but "a..b" is an ordinary name.
            for (const auto& part : rel)
                if (part == "..") bad = true;
            // Also resolves links already on disk: an entry "link/x" is refused when "link" inside
            // the folder points outside it.
            fs::path target = fs::weakly_canonical(base / rel);
            // Every part of base must begin target. Comparing parts rather than text matters: for
            // base "/out", the target "/out2/x" shares the text prefix but differs at the second
            // part.
            auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
            if (b != base.end()) bad = true;
            if (bad) throw EZipError("Zip entry name leaves the target folder: " + e.Name);
            // The pointers refer to entries_, which stays unchanged throughout this const method.
            targets.emplace_back(target, &e);
        }
        // A file entry that another entry needs as its folder ("a" and
        // "a/b", or "a" and "a/") cannot both be extracted: refused before
        // anything is written.
        auto semBarra = [](fs::path p) { return !p.empty() && p.filename().empty() ? p.parent_path() : p; };
        std::map<fs::path, const ZipEntry*> arquivos;
        for (const auto& [target, e] : targets)
            if (!e->Directory) arquivos.emplace(semBarra(target), e);
        // Looks for a file entry at each level from the entry's folder up to base; a folder entry
        // starts with itself. With "a" and "a/b" under "/out", arquivos holds "/out/a", and the
        // walk for "a/b" starts there and raises.
        for (const auto& [target, e] : targets) {
            fs::path p = semBarra(target);
            if (!e->Directory) p = p.parent_path();
            for (; p.has_relative_path() && p != base; p = p.parent_path()) {
                auto f = arquivos.find(p);
                if (f != arquivos.end())
                    throw EZipError("Zip entry " + f->second->Name + " is a file and also the folder of " + e->Name);
            }
        }
        // Writing starts only when all names have passed both checks. A failure from here on
        // leaves the entries already extracted on disk.
        for (const auto& [target, e] : targets) {
            if (e->Directory) {
                fs::create_directories(target);
                continue;
            }
            // Archives need not list their folders, so a file's parent is created even without an
            // entry of its own.
            fs::create_directories(target.parent_path());
            // Read comes before the output is opened: a damaged or oversized entry raises without
            // truncating a file already at that path.
            Bytes data = Read(e->Name);
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            if (!out) throw EZipError("Cannot write " + target.string());
        }
    } catch (const fs::filesystem_error& e) {
        throw EZipError("Cannot extract the zip archive into " + folder.string() + ": " + e.code().message());
    }
}

}  // namespace zipx
