// Archives, compressed streams, Base64 and the distribution's docZip.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>

#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

using namespace zipx;

namespace {

// Gives an empty folder: leftovers under the same name and process id are deleted first. Removing
// it afterwards is up to the caller.
std::filesystem::path TempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("korva-zip-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Reads bytes as stored, with no newline conversion. A missing file gives an empty string, so the
// extraction tests fail on the comparison if a file was not written.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Zip, RoundTripInMemoryAndOnDisk) {
    const std::string xml = ReadAll(KORVA_TEST_DATA "/xml/nfe/35180834128745000152550010000474281920007498-nfe.xml");
    Bytes binary;
    // The cast keeps the low byte: i = 37 gives 259, stored as 3. Since 7 and 256 share no factor,
    // the 1000 bytes cover all 256 values, zero included.
    for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<uint8_t>(i * 7));
    // Both writers get the same entries: one inside a folder, one empty, and one with accents in
    // its name.
    auto fill = [&](ZipWriter& w) {
        w.Add("notas/35180834128745000152550010000474281920007498-nfe.xml", xml);
        w.Add("vazio.txt", std::string());
        w.Add("relatório ção.bin", binary);
    };
    ZipWriter mem;
    fill(mem);
    Bytes archive = mem.Finish();
    // 22 bytes is the size of a ZIP end record, which is all an empty archive holds. As an ASSERT
    // it also protects the indexing below.
    ASSERT_GT(archive.size(), 22u);
    EXPECT_EQ(archive[0], 'P');
    EXPECT_EQ(archive[1], 'K');

    auto dir = TempDir("rt");
    {
        // The block ends the writer's life before the archive is opened for reading.
        ZipWriter file(dir / "export.zip");
        fill(file);
        file.Finish();
    }
    // Pass 0 reads from memory and pass 1 from disk, with the same expectations for both.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ZipReader r = pass == 0 ? ZipReader(archive) : ZipReader(dir / "export.zip");
        ASSERT_EQ(r.Entries().size(), 3u);
        // Entries are listed in the order they were added.
        EXPECT_EQ(r.Entries()[0].Name, "notas/35180834128745000152550010000474281920007498-nfe.xml");
        EXPECT_EQ(r.Entries()[0].Size, xml.size());
        EXPECT_LT(r.Entries()[0].CompressedSize, xml.size() / 2);  // deflated
        EXPECT_EQ(r.ReadText(r.Entries()[0].Name), xml);
        EXPECT_EQ(r.ReadText("vazio.txt"), "");
        EXPECT_EQ(r.Read("relatório ção.bin"), binary);
        EXPECT_FALSE(r.Contains("other"));
        EXPECT_THROW(r.Read("other"), EZipError);
    }
    // One changed byte inside the first entry's deflated data must be caught.
    Bytes damaged = archive;
    // The first occurrence of this name is in the second entry's local header, right after the
    // first entry's data. The fixed part of that header takes 30 bytes, so going back 200 lands
    // about 170 bytes before the end of the deflated data.
    size_t at = std::string(damaged.begin(), damaged.end()).find("vazio.txt") - 200;
    // XOR with a non-zero value changes the byte whatever it was.
    damaged[at] ^= 0x55;
    // Opening and reading are both inside the check, because either step may be the one to notice
    // the damage.
    EXPECT_THROW({
        ZipReader r(damaged);
        for (const auto& e : r.Entries()) r.Read(e.Name);
    }, EZipError);
    // Bytes that are no archive are refused on construction, before an entry is asked for.
    EXPECT_THROW(ZipReader(Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'}), EZipError);
    std::filesystem::remove_all(dir);
}

TEST(Zip, EntriesAreReadByStreamingUpToTheCallersLimit) {
    // A 124-byte archive whose directory declares a 4 GB entry: refused by
    // the default limit, and with a limit above it the read still ends at
    // the few bytes the entry really holds instead of reserving 4 GB.
    const std::string forged = ReadAll(KORVA_TEST_DATA "/fuzz/zip/declares-4gb.zip");
    ASSERT_EQ(forged.size(), 124u);
    Bytes bytes(forged.begin(), forged.end());
    ZipReader padrao(bytes);
    ASSERT_EQ(padrao.Entries().size(), 1u);
    // The size is shown as declared, 4294967280 bytes. Opening and listing do not refuse it;
    // reading does.
    EXPECT_EQ(padrao.Entries()[0].Size, 0xFFFFFFF0u);
    try {
        padrao.Read("nota.xml");
        ADD_FAILURE() << "read a forged entry";
    } catch (const EZipError& e) {
        EXPECT_NE(e.Message.find("too large"), std::string::npos) << e.Message;
    }
    // Widened before the shift, because 8 << 30 does not fit an int. The limit of 8 GB lies above
    // the declared size, so the first refusal cannot apply.
    ZipReader generoso(bytes, uint64_t(8) << 30);
    try {
        generoso.Read("nota.xml");
        ADD_FAILURE() << "read a forged entry";
    } catch (const EZipError& e) {
        // A different message from the one above shows that the limit was passed and the entry's
        // real content was what failed.
        EXPECT_NE(e.Message.find("Damaged"), std::string::npos) << e.Message;
    }

    ZipWriter w;
    w.Add("mil.txt", std::string(1000, 'x'));
    Bytes archive = w.Finish();
    // The limit is inclusive: 1000 bytes fail under 999 and pass under 1000.
    EXPECT_THROW(ZipReader(archive, 999).Read("mil.txt"), EZipError);
    EXPECT_EQ(ZipReader(archive, 1000).ReadText("mil.txt"), std::string(1000, 'x'));
    auto dir = TempDir("limit");
    // Extraction obeys the limit given to the reader, not one of its own.
    EXPECT_THROW(ZipReader(archive, 999).ExtractAll(dir), EZipError);
    std::filesystem::remove_all(dir);
}

TEST(Zip, ExtractAllRefusesNamesLeavingTheFolder) {
    auto dir = TempDir("x");
    ZipWriter good;
    good.Add("a/b.txt", "b");
    good.Add("c.txt", "c");
    // The folder a has no entry of its own; extraction creates it, together with the target
    // folder.
    ZipReader(good.Finish()).ExtractAll(dir / "out");
    EXPECT_EQ(ReadAll(dir / "out" / "a" / "b.txt"), "b");
    EXPECT_EQ(ReadAll(dir / "out" / "c.txt"), "c");

    for (std::string bad : {"../escape.txt", "a/../../escape.txt", "/tmp/escape.txt"}) {
        SCOPED_TRACE(bad);
        ZipWriter w;
        // Added first, so writing entry by entry would have created it before the bad name was
        // met. Its absence shows that names are checked before the first write.
        w.Add("fine.txt", "ok");
        w.Add(bad, "evil");
        EXPECT_THROW(ZipReader(w.Finish()).ExtractAll(dir / "bad"), EZipError);
        EXPECT_FALSE(std::filesystem::exists(dir / "bad" / "fine.txt"));  // nothing written
        // Where the first two names would land: from dir/bad, both climb to dir.
        EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    }
    std::filesystem::remove_all(dir);
}

TEST(Zip, ExtractAllRefusesAFileThatIsAlsoAFolderBeforeWriting) {
    auto dir = TempDir("clash");
    // The order in the archive makes no difference, nor does the depth: x/a clashes with x/a/b/c
    // two levels below. A name can also clash with itself, as a and a/. In the last set a/ is
    // harmless; a/b, a file and the folder of a/b/c, is the clash.
    const std::vector<std::vector<std::string>> clashes = {
        {"a", "a/b"}, {"a/b", "a"}, {"x/a", "x/a/b/c"}, {"a", "a/"}, {"a/", "a/b", "a/b/c"},
    };
    for (const auto& names : clashes) {
        SCOPED_TRACE(names.front() + " " + names.back());
        ZipWriter w;
        w.Add("fine.txt", "ok");
        // A name ending in a slash is a folder entry and gets no content.
        for (const std::string& n : names) w.Add(n, n.back() == '/' ? "" : "data");
        const Bytes archive = w.Finish();
        try {
            ZipReader(archive).ExtractAll(dir / "out");
            ADD_FAILURE() << "extracted";
        } catch (const EZipError& e) {
            // The zip layer's own error, naming what clashes.
            EXPECT_NE(e.Message.find("is a file and also the folder of"), std::string::npos) << e.Message;
        } catch (const std::exception& e) {
            // A file system exception would end up here, meaning that the clash was found while
            // writing and not beforehand.
            ADD_FAILURE() << "not the zip layer's error: " << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / "fine.txt"));  // nothing written
        // Clears the target, so one case cannot affect the check of the next.
        std::filesystem::remove_all(dir / "out");
    }
    // Folders shared by files are no clash.
    ZipWriter ok;
    ok.Add("a/", "");
    // The name a is used just as a folder, once by its own entry and twice through the files below
    // it.
    ok.Add("a/b", "1");
    ok.Add("a/c/d", "2");
    ZipReader(ok.Finish()).ExtractAll(dir / "ok");
    EXPECT_EQ(ReadAll(dir / "ok" / "a" / "c" / "d"), "2");
    std::filesystem::remove_all(dir);
}

TEST(Zip, ExtractAllRaisesTheZipErrorWhereTheFileSystemRefuses) {
    auto dir = TempDir("fs");
    // The target folder's place is taken by a file.
    std::ofstream(dir / "taken") << "x";
    ZipWriter w;
    w.Add("a.txt", "a");
    // A folder cannot be created below a file. The file system's refusal has to arrive as the zip
    // layer's error, so callers have one type to catch.
    EXPECT_THROW(ZipReader(w.Finish()).ExtractAll(dir / "taken" / "out"), EZipError);
    std::filesystem::remove_all(dir);
}

TEST(Compression, GzipZlibAndRawDeflateAllDecode) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "<det nItem=\"" + std::to_string(i) + "\"/>";
    Bytes gz = GzipCompress(text);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(DecompressToString(gz), text);

    // windowBits selects the wrapper in zlib: 15 writes a zlib header and trailer, -15 writes bare
    // deflate data.
    auto pack = [&](int windowBits) {
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives a size that is enough for the whole input, so a single deflate call
        // with Z_FINISH completes the stream and no loop is needed.
        Bytes out(deflateBound(&zs, text.size()));
        zs.next_in = reinterpret_cast<Bytef*>(text.data());
        zs.avail_in = static_cast<uInt>(text.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FINISH);
        // Cuts the buffer from that upper bound to the bytes really written.
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    };
    EXPECT_EQ(DecompressToString(pack(15)), text);   // zlib
    EXPECT_EQ(DecompressToString(pack(-15)), text);  // raw
    Bytes twoMembers = GzipCompress("abc");
    Bytes second = GzipCompress("def");
    // Gzip allows several members in a row; decoding must go on after the first one ends and join
    // the results.
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    EXPECT_EQ(DecompressToString(twoMembers), "abcdef");

    Bytes truncated(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
    // The first half has a valid header but ends inside the stream. The part already inflated must
    // not be returned as if it were the whole.
    EXPECT_THROW(Decompress(truncated), EZipError);
    // No input is an error, not an empty result.
    EXPECT_THROW(Decompress(Bytes{}), EZipError);
}

// gzip members of `mb` MB of zeros each, one after the other: a few KB per
// member that inflate to any size wanted.
Bytes ZeroMembers(int members, size_t mb) {
    // mb << 20 turns megabytes into bytes. The member is compressed once and its bytes are
    // repeated, so large totals cost little to build.
    const Bytes one = GzipCompress(std::string(mb << 20, '\0'));
    Bytes out;
    for (int i = 0; i < members; ++i) out.insert(out.end(), one.begin(), one.end());
    return out;
}

// The peak since the process started, which Linux gives in kilobytes. It does not go down when
// memory is released.
long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(Compression, InflationStopsAtTheReadersLimit) {
    const Bytes four = ZeroMembers(4, 1);
    EXPECT_EQ(Decompress(four, size_t(4) << 20).size(), size_t(4) << 20);  // exactly at the limit
    // One byte under the 4194304 that the input holds, so the limit is exact and not rounded to a
    // buffer size.
    EXPECT_THROW(Decompress(four, (size_t(4) << 20) - 1), EZipTooLarge);
    // A single member is 1 MB and would fit this limit; the four together do not. The count runs
    // across members instead of starting again at each.
    EXPECT_THROW(DecompressToString(four, size_t(1) << 20), EZipTooLarge);
    // One member, past the limit within one stream.
    EXPECT_THROW(Decompress(GzipCompress(std::string(3 << 20, 'x')), size_t(2) << 20), EZipTooLarge);
    // Too large is still the zip layer's error.
    EXPECT_THROW(Decompress(four, 10), EZipError);
}

TEST(DocZip, ABombIsRefusedAtTheDocumentLimitInBoundedMemory) {
    // About 700 KB of docZip text inflating to 512 MB, as a forged answer
    // would send it.
    const std::string bomba = Base64Encode(ZeroMembers(32, 16));
    ASSERT_LT(bomba.size(), size_t(1) << 20);
    // Taken after the input is built, so the difference below is what decoding added to the peak.
    const long antes = PeakRssKb();
    try {
        DecodeDocZip(bomba);
        ADD_FAILURE() << "inflated";
    } catch (const EZipTooLarge& e) {
        EXPECT_NE(e.Message.find("16 MB"), std::string::npos) << e.Message;
    }
    // The read never held much more than the limit.
    EXPECT_LT(PeakRssKb() - antes, 64L * 1024);
    // A document of a large NF-e's size passes.
    const std::string grande(6 << 20, 'n');
    // 6 MB, under the 16 MB limit, has to come back unchanged.
    EXPECT_EQ(DecodeDocZip(EncodeDocZip(grande)), grande);
}

TEST(Base64Test, EncodeDecode) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe\x00", std::string("//4A")}};
    // Built from a literal, the string stops at its zero byte and holds two bytes. The explicit
    // length restores the third, so FF FE 00 gives //4A. The index 5 is the case's place in the
    // table, so a case inserted before it would shift this.
    cases[5].plain = std::string("\xff\xfe\x00", 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64Encode(c.plain), c.encoded);
        Bytes d = Base64Decode(c.encoded);
        EXPECT_EQ(std::string(d.begin(), d.end()), c.plain);
    }
    // Line breaks, both CR LF and LF, are skipped, since encoders often wrap their output.
    Bytes wrapped = Base64Decode("Zm9v\r\nYmFy\n");
    EXPECT_EQ(std::string(wrapped.begin(), wrapped.end()), "foobar");
    // In turn: a character outside the alphabet, data after the padding, a lone character whose 6
    // bits cannot make a byte, and one padding sign too many.
    for (const char* bad : {"Zm9v!", "Zg==Zg==", "Z", "Zg==="}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Base64Decode(bad), EZipError);
    }
}

TEST(DocZip, DistributionAnswerDecodesToItsDocuments) {
    xml::Document answer = xml::Document::LoadFile(KORVA_TEST_DATA "/xml/retDistDFeInt-138.xml");
    xml::Namespaces ns = {{"nfe", xml::kNFeNamespace}};
    EXPECT_EQ(answer.Value("/nfe:retDistDFeInt/nfe:cStat", ns), "138");
    auto docs = answer.Select("//nfe:docZip", ns);
    // Checked before front and back are used; with two entries they are different documents.
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs.back().Attribute("schema"), "procNFe_v4.00.xsd");

    // A docZip is Base64 around gzip around XML, and DecodeDocZip undoes the outer two. Parsing is
    // left to the caller.
    std::string summary = DecodeDocZip(docs.front().Text());
    EXPECT_EQ(xml::Document::Parse(summary).Root().Name(), "resNFe");
    std::string full = DecodeDocZip(docs.back().Text());
    // Compared byte for byte with the stored file, not as parsed XML, so a change in spacing or
    // encoding would show.
    EXPECT_EQ(full, ReadAll(KORVA_TEST_DATA "/xml/nfe/41170706117473000150550010000463202612756525-procNFe.xml"));
    xml::Document nfe = xml::Document::Parse(full);
    EXPECT_EQ(nfe.Value("//nfe:infNFe/@Id", ns), "NFe41170706117473000150550010000463202612756525");

    // The round trip compares the text and not the encoded form, since two compressors may pack
    // the same text differently.
    EXPECT_EQ(DecodeDocZip(EncodeDocZip(summary)), summary);
    EXPECT_THROW(DecodeDocZip("bm90IGd6aXA="), EZipError);  // Base64 of "not gzip"
    // Fails one stage earlier, at the Base64, yet raises the same error type as the gzip failure
    // above.
    EXPECT_THROW(DecodeDocZip("***"), EZipError);
}
