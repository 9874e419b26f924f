// Placeholder merge of DOCX and ODT files (see wordmerge.h). The XML parts
// are scanned as text, tag by tag: a DOM would rewrite namespaces and
// whitespace the word processor wrote, and only the text of runs changes.
#include "platform/report/wordmerge.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "platform/report/error.h"
#include "platform/rtl/strings.h"
#include "platform/zip/zip.h"

namespace report {

namespace {

// Detection looks inside the zip for the format, then each file entry goes to a new archive,
// either as it was or through the XML merge when it is a part that carries document text. That
// merge passes over the tags once, collecting character data as segments with their offsets and
// grouping them by paragraph. Each group is searched as one string. The output copies the original
// XML between changed segments, so segments must stay in document order.
constexpr std::string_view kOdtMime = "application/vnd.oasis.opendocument.text";

// The character data of one run, as found in the part.
struct Segment {
    size_t begin = 0, end = 0;      // raw text in the part
    size_t preserveAt = std::string::npos;  // DOCX: where xml:space="preserve" goes when it is missing
    std::string text;               // decoded
    std::string merged;
    // Set when a placeholder touched this run, even if the run ends up empty. Runs left false are
    // copied raw, with their original entities.
    bool changed = false;
};

// Lets a placeholder stored with &lt; and &gt; be found as plain << and >>. A reference that can't
// be resolved keeps its ampersand as a literal character.
std::string Decode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += raw[i];
            continue;
        }
        std::string_view ent = raw.substr(i + 1, semi - i - 1);
        uint32_t cp = 0;
        if (ent == "lt") cp = '<';
        else if (ent == "gt") cp = '>';
        else if (ent == "amp") cp = '&';
        else if (ent == "quot") cp = '"';
        else if (ent == "apos") cp = '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            bool hex = ent[1] == 'x' || ent[1] == 'X';
            cp = static_cast<uint32_t>(std::strtoul(std::string(ent.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10));
        }
        // Zero marks an unknown name: the ampersand goes out alone, and the rest of the reference
        // follows as plain text.
        if (cp == 0) {
            out += raw[i];
            continue;
        }
        rtl::AppendUtf8(out, static_cast<char32_t>(cp));
        i = semi;
    }
    return out;
}

// Quotes stay as they are because the result goes between tags, not into an attribute value.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Under the C locale this takes ASCII letters, digits and underscore, so a blank, hyphen or
// accented letter in a name keeps the placeholder from matching.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Finds the placeholders in one paragraph's joined text and spreads the
// result back over its runs.
void MergeParagraph(std::vector<Segment>& runs, const std::map<std::string, std::string>& values) {
    if (runs.empty()) return;
    std::string all;
    // owner[k] is the run that byte k of the joined text came from, which is how a match is traced
    // back to its runs.
    std::vector<size_t> owner;
    for (size_t r = 0; r < runs.size(); ++r) {
        all += runs[r].text;
        owner.insert(owner.end(), runs[r].text.size(), r);
    }
    if (all.find("<<") == std::string::npos) return;
    for (Segment& s : runs) s.merged.clear();
    size_t k = 0;
    while (k < all.size()) {
        if (all.compare(k, 2, "<<") == 0) {
            size_t n = k + 2;
            while (n < all.size() && NameChar(all[n])) ++n;
            // The name must be non-empty and closed at once by >>. With <<<NOME>> the first try
            // stops at the third <, one < is copied, and the next position matches.
            if (n > k + 2 && all.compare(n, 2, ">>") == 0) {
                auto it = values.find(Upper(all.substr(k + 2, n - k - 2)));
                if (it != values.end()) {
                    // With runs "<<NO" and "ME>> kg", the value goes to the first and " kg" stays
                    // in the second; both are marked changed, so the second loses its "ME>>".
                    runs[owner[k]].merged += it->second;
                    for (size_t j = k; j < n + 2; ++j) runs[owner[j]].changed = true;
                    k = n + 2;
                    continue;
                }
            }
        }
        runs[owner[k]].merged += all[k];
        ++k;
    }
}

// Drops the slash and the namespace prefix: </w:p> gives p and <w:t/> gives t, whatever prefix the
// file declares.
std::string LocalName(std::string_view tag) {
    size_t b = (tag.size() > 1 && tag[1] == '/') ? 2 : 1;
    size_t e = tag.find_first_of(" \t\r\n/>", b);
    std::string_view name = tag.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

}  // namespace

std::string MergeWordXml(std::string_view xml, WordFormat format, const std::map<std::string, std::string>& values) {
    if (format == WordFormat::None) throw EReportError("Formato de documento não suportado para mesclagem");
    const bool docx = format == WordFormat::Docx;
    std::vector<Segment> segments;
    std::vector<size_t> paragraphStarts;  // index into segments where each paragraph begins
    paragraphStarts.push_back(0);
    auto flush = [&] {
        if (paragraphStarts.back() != segments.size()) paragraphStarts.push_back(segments.size());
    };
    bool inText = false;  // DOCX: inside a text element of a run
    size_t textTagEnd = std::string::npos;
    bool textPreserved = false;
    int paragraphDepth = 0;  // ODT: inside a paragraph or heading

    size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] == '<') {
            size_t end;
            // Comments, and CDATA sections below, make no segment, so they reach the output
            // untouched.
            if (xml.compare(i, 4, "<!--") == 0) {
                end = xml.find("-->", i);
                end = end == std::string_view::npos ? xml.size() : end + 3;
                i = end;
                continue;
            }
            if (xml.compare(i, 9, "<![CDATA[") == 0) {
                end = xml.find("]]>", i);
                i = end == std::string_view::npos ? xml.size() : end + 3;
                continue;
            }
            end = xml.find('>', i);
            // A tag cut off at the end stops the scan; its bytes still come out with the final
            // copy of the tail.
            if (end == std::string_view::npos) break;
            std::string_view tag = xml.substr(i, end - i + 1);
            i = end + 1;
            if (tag.size() < 3 || tag[1] == '?' || tag[1] == '!') continue;
            const bool closing = tag[1] == '/';
            const bool empty = tag[tag.size() - 2] == '/';
            const std::string name = LocalName(tag);
            if (docx) {
                // Opening and closing tags both end a group. A tab or break separates text for the
                // reader, so a placeholder is not joined across it.
                if (name == "p" || name == "tab" || name == "br" || name == "cr") flush();
                if (name == "t") {
                    inText = !closing && !empty;
                    if (inText) {
                        textTagEnd = end;
                        textPreserved = tag.find("xml:space") != std::string_view::npos;
                    }
                }
            } else {
                if (name == "p" || name == "h") {
                    flush();
                    // Paragraphs can nest, as in a note or text frame, so this is a count and not
                    // a flag: after the inner one closes, the outer text is still collected.
                    if (!empty) paragraphDepth += closing ? -1 : 1;
                    if (paragraphDepth < 0) paragraphDepth = 0;
                } else if (name == "tab" || name == "s" || name == "line-break" || name == "note") {
                    // These elements stand for blanks or breaks in the text, and a note sits in
                    // the middle of its paragraph, so text on either side is not joined.
                    flush();
                }
            }
            continue;
        }
        size_t next = xml.find('<', i);
        if (next == std::string_view::npos) next = xml.size();
        if (docx ? inText : paragraphDepth > 0) {
            Segment s;
            s.begin = i;
            s.end = next;
            s.text = Decode(xml.substr(i, next - i));
            // The position of the opening tag's >, where an attribute can be inserted. It stays
            // unset when xml:space is present, since a repeated attribute would make the XML
            // ill-formed.
            if (docx && !textPreserved) s.preserveAt = textTagEnd;
            segments.push_back(std::move(s));
        }
        i = next;
    }
    // Gives the last group its end. When flush has already recorded this index, the resulting pair
    // is empty and skipped below.
    paragraphStarts.push_back(segments.size());

    for (size_t p = 0; p + 1 < paragraphStarts.size(); ++p) {
        size_t b = paragraphStarts[p], e = paragraphStarts[p + 1];
        if (b >= e) continue;
        std::vector<Segment> runs(std::make_move_iterator(segments.begin() + b),
                                  std::make_move_iterator(segments.begin() + e));
        MergeParagraph(runs, values);
        std::move(runs.begin(), runs.end(), segments.begin() + b);
    }

    std::string out;
    out.reserve(xml.size() + 256);
    size_t at = 0;
    for (const Segment& s : segments) {
        if (!s.changed) continue;
        // A comment inside a text element splits it into two segments with the same preserveAt.
        // Once that tag is copied, at lies beyond it, so the attribute is not added twice. ODT
        // segments have no preserveAt and skip this.
        const bool margens = !s.merged.empty() && (std::isspace(static_cast<unsigned char>(s.merged.front())) ||
                                                    std::isspace(static_cast<unsigned char>(s.merged.back())));
        // Word drops a run's leading and trailing blanks unless told to keep them.
        if (margens && s.preserveAt != std::string::npos && s.preserveAt >= at) {
            out.append(xml.substr(at, s.preserveAt - at));
            out += " xml:space=\"preserve\"";
            at = s.preserveAt;
        }
        out.append(xml.substr(at, s.begin - at));
        out += Escape(s.merged);
        at = s.end;
    }
    // With no segment changed, at is still 0 and the part comes out byte for byte.
    out.append(xml.substr(at));
    return out;
}

WordFormat DetectWordFormat(std::string_view file) {
    try {
        zipx::ZipReader zip(zipx::Bytes(file.begin(), file.end()));
        if (zip.Contains("word/document.xml")) return WordFormat::Docx;
        if (zip.Contains("mimetype") && zip.Contains("content.xml")) {
            std::string mime = zip.ReadText("mimetype");
            while (!mime.empty() && std::isspace(static_cast<unsigned char>(mime.back()))) mime.pop_back();
            if (mime == kOdtMime || mime == std::string(kOdtMime) + "-template") return WordFormat::Odt;
        }
    } catch (const zipx::EZipError&) {
    }
    return WordFormat::None;
}

namespace {

// For DOCX, word/header1.xml passes by its prefix, while word/comments.xml is copied as it is. In
// ODT, styles.xml counts because page headers and footers live there.
bool TextPart(const std::string& name, WordFormat format) {
    if (format == WordFormat::Odt) return name == "content.xml" || name == "styles.xml";
    // 9 is the length of "word/" plus ".xml", so the suffix test can't overlap the folder prefix.
    if (name.rfind("word/", 0) != 0 || name.size() < 9 || name.compare(name.size() - 4, 4, ".xml") != 0) return false;
    if (name.find('/', 5) != std::string::npos) return false;  // word/_rels/ and word/theme/ hold no text
    const std::string part = name.substr(5);
    return part == "document.xml" || part == "footnotes.xml" || part == "endnotes.xml" ||
           part.rfind("header", 0) == 0 || part.rfind("footer", 0) == 0;
}

}  // namespace

std::string MergeWordDocument(std::string_view file, const std::map<std::string, std::string>& values) {
    const WordFormat format = DetectWordFormat(file);
    if (format == WordFormat::None) throw EReportError("O arquivo do modelo não é um documento DOCX ou ODT");
    zipx::ZipReader in(zipx::Bytes(file.begin(), file.end()));
    zipx::ZipWriter out;
    // An OpenDocument reader expects the uncompressed "mimetype" first.
    if (format == WordFormat::Odt) out.AddStored("mimetype", in.ReadText("mimetype"));
    for (const zipx::ZipEntry& e : in.Entries()) {
        // The ODT mimetype is already written, and a second entry would duplicate its name.
        if (e.Directory || (format == WordFormat::Odt && e.Name == "mimetype")) continue;
        if (TextPart(e.Name, format))
            out.Add(e.Name, MergeWordXml(in.ReadText(e.Name), format, values));
        else
            out.Add(e.Name, in.Read(e.Name));
    }
    zipx::Bytes bytes = out.Finish();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace report
