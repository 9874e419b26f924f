// The report template format (see template.h). The reader checks every
// line and names the line of the first fault; unknown keywords and
// attributes are faults too, so a template written by a later version is
// refused rather than printed half.
#include "platform/report/template.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "platform/rtl/format.h"

namespace report {

namespace {

// SaveTemplate writes this line first and LoadTemplate compares the whole line with it, so
// changing it makes templates already saved unreadable.
constexpr const char* kHeader = "KORVA-REPORT 1";

// One template line split up. `number` counts from 1 and is used in error messages; keyword and
// attribute names are held in lower case, values as written. Attrs removes entries from `attrs` as
// they are read.
struct Line {
    int number = 0;
    std::string keyword;
    std::map<std::string, std::string> attrs;
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

[[noreturn]] void Fault(int line, const std::string& why) {
    throw EReportError("Modelo de relatório inválido, linha " + std::to_string(line) + ": " + why);
}

[[noreturn]] void ScriptFault(int line) {
    throw EReportError("O modelo de relatório contém um script (linha " + std::to_string(line) +
                       "), que o sistema não executa. Cadastre o modelo sem script.");
}

// Splits a line such as label name=a1 caption="Total \"geral\"" into a keyword and name=value
// pairs. It checks the form alone; whether a keyword or attribute is known is decided later by
// LoadTemplate and Attrs::Done.
Line Parse(const std::string& text, int number) {
    Line l;
    l.number = number;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skip();
    size_t b = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    l.keyword = Lower(text.substr(b, i - b));
    for (;;) {
        skip();
        if (i >= text.size()) break;
        b = i;
        while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string key = Lower(text.substr(b, i - b));
        // The equals sign must follow the name directly: name = x is a fault, since the name ends
        // at the blank.
        if (i >= text.size() || text[i] != '=') Fault(number, "esperado nome=valor em \"" + key + "\"");
        ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < text.size()) {
                    char e = text[i++];
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    value += c;
                }
            }
            if (!closed) Fault(number, "aspas sem fechamento");
        } else {
            // An unquoted value ends at the first whitespace and knows no escapes, so a backslash
            // in it is kept. It may be empty, as in field= at the end of a line.
            b = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            value = text.substr(b, i - b);
        }
        // Names are already in lower case here, so Name=a name=b counts as a repeat and is refused
        // instead of one value silently winning.
        if (!l.attrs.emplace(key, value).second) Fault(number, "atributo repetido \"" + key + "\"");
    }
    return l;
}

// Reads the attributes of one line; each one read is ticked off, and those
// left over are reported.
class Attrs {
public:
    // Keeps a reference to the Line and erases from it, so the Line must outlive this object and a
    // second read of the same attribute finds it gone.
    explicit Attrs(Line& l) : l_(l) {}
    bool Has(const std::string& k) const { return l_.attrs.count(k) != 0; }
    // Returns the value and ticks the attribute off. The default applies only when the attribute
    // is absent; one present but empty gives an empty string.
    std::string Text(const std::string& k, const std::string& def = {}) {
        auto it = l_.attrs.find(k);
        if (it == l_.attrs.end()) return def;
        std::string v = it->second;
        l_.attrs.erase(it);
        return v;
    }
    std::string Required(const std::string& k) {
        if (!Has(k)) Fault(l_.number, "falta o atributo \"" + k + "\"");
        return Text(k);
    }
    double Number(const std::string& k, double def) {
        if (!Has(k)) return def;
        return ToNumber(Text(k));
    }
    // Accepts exactly 1 or 0; words such as "true" are faults.
    bool Flag(const std::string& k, bool def) {
        if (!Has(k)) return def;
        std::string v = Text(k);
        if (v == "1") return true;
        if (v == "0") return false;
        Fault(l_.number, "\"" + k + "\" deve ser 0 ou 1");
    }
    // Reads a list separated by whitespace, such as box="10 5 40 6" with a count of 4; more or
    // fewer numbers are a fault. The attribute is required, so callers with an optional list test
    // Has first.
    std::vector<double> Numbers(const std::string& k, size_t count) {
        std::istringstream in(Required(k));
        std::vector<double> out;
        std::string part;
        while (in >> part) out.push_back(ToNumber(part));
        if (out.size() != count)
            Fault(l_.number, "\"" + k + "\" deve ter " + std::to_string(count) + " números");
        return out;
    }
    // Must come after every read of the line, since whatever is still in the map counts as
    // unknown. The first leftover in alphabetical order is the one reported.
    void Done() {
        for (const auto& [k, v] : l_.attrs) {
            // Event handlers are code attached to an object.
            if (k.rfind("on", 0) == 0 || k.rfind("before", 0) == 0 || k.rfind("after", 0) == 0) ScriptFault(l_.number);
            Fault(l_.number, "atributo desconhecido \"" + k + "\"");
        }
    }

private:
    double ToNumber(const std::string& s) {
        char* end = nullptr;
        // The whole text has to be consumed: "12mm" stops at the m and is refused. The empty
        // string needs its own test, because strtod leaves `end` on the terminator there too.
        double v = std::strtod(s.c_str(), &end);
        if (s.empty() || *end) Fault(l_.number, "número inválido \"" + s + "\"");
        return v;
    }
    Line& l_;
};

// This table and the ones below serve both directions, Choice when loading and NameOf when saving.
// The names must be in lower case, because Choice lowers the value before comparing.
const std::vector<std::pair<BandKind, const char*>>& BandKinds() {
    static const std::vector<std::pair<BandKind, const char*>> k = {
        {BandKind::Title, "title"},           {BandKind::PageHeader, "pageheader"},
        {BandKind::ColumnHeader, "columnheader"}, {BandKind::GroupHeader, "groupheader"},
        {BandKind::Detail, "detail"},         {BandKind::SubDetail, "subdetail"},
        {BandKind::GroupFooter, "groupfooter"}, {BandKind::Summary, "summary"},
        {BandKind::PageFooter, "pagefooter"}};
    return k;
}

const std::vector<std::pair<SysDataKind, const char*>>& SysKinds() {
    static const std::vector<std::pair<SysDataKind, const char*>> k = {
        {SysDataKind::PageNumber, "pagenumber"}, {SysDataKind::PageOfPages, "pageofpages"},
        {SysDataKind::Date, "date"},             {SysDataKind::Time, "time"},
        {SysDataKind::DateTime, "datetime"},     {SysDataKind::ReportTitle, "title"}};
    return k;
}

const std::vector<std::pair<ShapeKind, const char*>>& ShapeKinds() {
    static const std::vector<std::pair<ShapeKind, const char*>> k = {
        {ShapeKind::HorizontalLine, "hline"}, {ShapeKind::VerticalLine, "vline"}, {ShapeKind::Rectangle, "rect"}};
    return k;
}

template <class E>
E Choice(Attrs& a, int line, const std::string& key, const std::vector<std::pair<E, const char*>>& table, E def) {
    // The default covers a missing attribute only; a value that is present but not in the table is
    // a fault.
    if (!a.Has(key)) return def;
    std::string v = Lower(a.Text(key));
    for (const auto& [e, name] : table)
        if (v == name) return e;
    Fault(line, "valor inválido de \"" + key + "\": \"" + v + "\"");
}

template <class E>
const char* NameOf(E e, const std::vector<std::pair<E, const char*>>& table) {
    for (const auto& [k, name] : table)
        if (k == e) return name;
    // An enumerator missing from its table comes out as an empty string, which Choice refuses on
    // loading, so a new enumerator needs a table entry as well.
    return "";
}

const std::vector<std::pair<Align, const char*>> kAligns = {
    {Align::Left, "left"}, {Align::Center, "center"}, {Align::Right, "right"}};
const std::vector<std::pair<VAlign, const char*>> kVAligns = {
    {VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}};

// Colours are three numbers, red, green and blue, on the scale of 0 to 255 that ColorText writes.
// The cast drops any fraction.
Color ReadColor(Attrs& a, const std::string& key, Color def) {
    if (!a.Has(key)) return def;
    std::vector<double> c = a.Numbers(key, 3);
    return Color::Rgb(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
}

// Settings absent from the line mostly keep what the new element already has, while bold, italic,
// underline and frame fall back to off.
void ReadText(Attrs& a, int line, TextElement& e) {
    e.font.Name = a.Text("font", e.font.Name);
    e.font.Size = a.Number("size", e.font.Size);
    e.font.Bold = a.Flag("bold", false);
    e.font.Italic = a.Flag("italic", false);
    e.font.Underline = a.Flag("underline", false);
    e.font.color = ReadColor(a, "color", e.font.color);
    e.Alignment = Choice(a, line, "align", kAligns, e.Alignment);
    e.Layout = Choice(a, line, "valign", kVAligns, e.Layout);
    e.WordWrap = a.Flag("wrap", e.WordWrap);
    e.Frame = a.Flag("frame", false);
    // The file has no attribute for transparency: giving a background is what makes the element
    // opaque, and WriteText accordingly writes one only for opaque elements.
    if (a.Has("background")) {
        e.BackColor = ReadColor(a, "background", e.BackColor);
        e.Transparent = false;
    }
}

// Name and box are compulsory for each kind of element. LoadTemplate adds elements with an empty
// name and box, and this fills them in.
void ReadElement(Attrs& a, Element& e) {
    e.Name = a.Required("name");
    std::vector<double> b = a.Numbers("box", 4);
    e.Box = Rect{b[0], b[1], b[2], b[3]};
    e.Enabled = a.Flag("enabled", true);
}

// Searches the whole text, not just its start. It is asked only once the header has failed to
// match, and merely selects which refusal the user sees.
bool TextStartsScript(const std::string& text) {
    // The report designer's own text form keeps its code in a code module.
    return text.find("TraCodeModule") != std::string::npos || text.find("raCodeModule") != std::string::npos;
}

}  // namespace

// Reads in two passes: the lines in order, building bands and elements, then the collected groups,
// whose bands must exist by then. `pipelines` turns pipeline names into row sources and may be
// empty as long as the template names no pipeline.
void LoadTemplate(BandedReport& report, const std::string& text, const PipelineResolver& pipelines) {
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
    }
    // Blank lines before the header are skipped but still counted, so reported line numbers match
    // the file.
    size_t first = 0;
    while (first < lines.size() && lines[first].find_first_not_of(" \t") == std::string::npos) ++first;
    std::string head = first < lines.size() ? lines[first] : std::string();
    // A byte order mark and trailing whitespace are tolerated around the header; leading blanks
    // are not. An empty text ends up with an empty `head` and is refused below.
    if (!head.empty() && head.compare(0, 3, "\xEF\xBB\xBF") == 0) head = head.substr(3);
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.pop_back();
    if (head != kHeader) {
        if (TextStartsScript(text))
            throw EReportError("O modelo de relatório contém um script, que o sistema não executa. "
                               "Cadastre o modelo sem script.");
        throw EReportError("O modelo de relatório não está no formato de modelos do sistema (\"" +
                           std::string(kHeader) + "\") e não pode ser carregado.");
    }

    // A missing resolver and an unknown name are handled alike, as a fault on the line that names
    // the pipeline.
    auto resolve = [&](const std::string& name, int line) -> RowSource* {
        RowSource* r = pipelines ? pipelines(name) : nullptr;
        if (!r) Fault(line, "o pipeline \"" + name + "\" não existe");
        return r;
    };

    // Built apart and swapped in only when the whole template reads.
    BandedReport built;
    // Carries the caller's title over, so a template without one leaves it as it was.
    built.Title = report.Title;
    // The latest band read; element lines attach to it, which makes the order of lines in the file
    // significant.
    Band* band = nullptr;
    bool sawReport = false;
    // Groups wait here until all lines are read, because a group may name a band that is declared
    // further down. The line number is kept for faults found at that point.
    struct PendingGroup {
        int line;
        std::string name, field, header, footer;
    };
    std::vector<PendingGroup> groups;
    for (size_t n = first + 1; n < lines.size(); ++n) {
        const int number = static_cast<int>(n + 1);
        const std::string& raw = lines[n];
        size_t p = raw.find_first_not_of(" \t");
        // A # starts a comment only as the first character after any indentation; further along it
        // is ordinary text.
        if (p == std::string::npos || raw[p] == '#') continue;
        {
            // Code is refused before its text is even read as attributes.
            size_t e = raw.find_first_of(" \t", p);
            // Taken straight from the raw line because script text seldom has the name=value form:
            // "procedure Print;" would otherwise be reported by Parse as a malformed attribute.
            const std::string first = Lower(raw.substr(p, e == std::string::npos ? std::string::npos : e - p));
            if (first == "script" || first == "code" || first == "event" || first == "procedure" ||
                first == "function")
                ScriptFault(number);
        }
        Line l = Parse(raw, number);
        Attrs a(l);
        const std::string& k = l.keyword;
        if (k == "report") {
            if (sawReport || band) Fault(number, "\"report\" deve vir uma vez, antes das bandas");
            sawReport = true;
            built.Title = a.Text("title", built.Title);
            if (a.Has("paper")) {
                std::vector<double> s = a.Numbers("paper", 2);
                if (s[0] <= 0 || s[1] <= 0) Fault(number, "tamanho de papel inválido");
                built.Page = PageSize::Custom(s[0], s[1]);
            }
            if (a.Has("margins")) {
                std::vector<double> m = a.Numbers("margins", 4);
                built.Margins = Margins{m[0], m[1], m[2], m[3]};
            }
            // On unless the template says 0, matching SaveTemplate, which writes the attribute
            // only when it is off.
            built.PrintIfEmpty = a.Flag("printifempty", true);
            built.DataPipeline = a.Text("pipeline");
            if (!built.DataPipeline.empty()) built.DataSet = resolve(built.DataPipeline, number);
        } else if (k == "band") {
            // Checked by hand because Choice would quietly take a band without a kind as a detail
            // band.
            if (!a.Has("kind")) Fault(number, "falta o atributo \"kind\"");
            BandKind kind = Choice(a, number, "kind", BandKinds(), BandKind::Detail);
            std::string name = a.Required("name");
            if (built.FindBand(name)) Fault(number, "banda repetida \"" + name + "\"");
            band = &built.AddBand(kind, name, a.Number("height", 0));
            if (band->Height < 0) Fault(number, "altura negativa");
            band->Enabled = a.Flag("enabled", true);
            band->ForceNewPage = a.Flag("newpage", false);
            band->FrameTop = a.Flag("frametop", false);
            band->FrameBottom = a.Flag("framebottom", false);
            if (a.Has("background")) band->BackColor = ReadColor(a, "background", Color::White());
            band->DataPipeline = a.Text("pipeline");
            if (!band->DataPipeline.empty()) band->DataSet = resolve(band->DataPipeline, number);
        } else if (k == "group") {
            PendingGroup g{number, a.Required("name"), a.Required("field"), a.Text("header"), a.Text("footer")};
            groups.push_back(g);
        } else if (k == "label" || k == "field" || k == "memo" || k == "sysdata" || k == "shape") {
            if (!band) Fault(number, "elemento fora de uma banda");
            // Looks at the map directly, so the name is not ticked off and ReadElement can still
            // read it. The search runs before the element is added; a missing name is left for
            // ReadElement to report.
            auto named = l.attrs.find("name");
            if (named != l.attrs.end() && built.FindComponent(named->second))
                Fault(number, "elemento repetido \"" + named->second + "\"");
            if (k == "label") {
                Label& e = band->AddLabel("", {}, a.Text("caption"));
                ReadElement(a, e);
                ReadText(a, number, e);
            } else if (k == "field") {
                DBText& e = band->AddDBText("", {}, a.Required("field"));
                ReadElement(a, e);
                ReadText(a, number, e);
                // Optional: without a pipeline of its own, the field's Source is not set here.
                e.DataPipeline = a.Text("pipeline");
                if (!e.DataPipeline.empty()) e.Source = resolve(e.DataPipeline, number);
                e.DisplayFormat = a.Text("format");
            } else if (k == "memo") {
                Memo& e = band->AddMemo("", {}, a.Text("lines"), a.Flag("stretch", false));
                ReadElement(a, e);
                ReadText(a, number, e);
                e.DataField = a.Text("field");
            } else if (k == "sysdata") {
                SysData& e = band->AddSysData("", {}, SysDataKind::PageNumber, a.Text("prefix"));
                e.Data = Choice(a, number, "data", SysKinds(), SysDataKind::PageNumber);
                ReadElement(a, e);
                ReadText(a, number, e);
            } else {
                // Shapes don't go through ReadText, so text attributes such as font or align are
                // refused on them. Here "color" and "width" describe the line, not a font or the
                // box.
                Shape& e = band->AddShape("", {});
                e.Kind = Choice(a, number, "shape", ShapeKinds(), ShapeKind::HorizontalLine);
                e.LineWidth = a.Number("width", e.LineWidth);
                e.LineColor = ReadColor(a, "color", e.LineColor);
                ReadElement(a, e);
            }
        } else {
            Fault(number, "palavra desconhecida \"" + l.keyword + "\"");
        }
        // Runs once the branch for the keyword has taken what it knows; anything left makes the
        // whole template fail.
        a.Done();
    }
    if (!sawReport) Fault(static_cast<int>(first + 1), "falta a linha \"report\"");
    for (const PendingGroup& g : groups) {
        Group& group = built.AddGroup(g.name, g.field);
        // Finds and assigns the band in one condition. An empty name skips the search, as header
        // and footer are both optional.
        if (!g.header.empty() && !(group.Header = built.FindBand(g.header)))
            Fault(g.line, "a banda \"" + g.header + "\" não existe");
        if (!g.footer.empty() && !(group.Footer = built.FindBand(g.footer)))
            Fault(g.line, "a banda \"" + g.footer + "\" não existe");
    }

    // The report object stays the caller's: its settings and bands are
    // replaced by the template's.
    report.Title = built.Title;
    // Paper, margins and the rest come from `built` even if the template left them out, so they
    // then take a new report's defaults, not the caller's earlier settings.
    report.Page = built.Page;
    report.Margins = built.Margins;
    report.PrintIfEmpty = built.PrintIfEmpty;
    report.DataPipeline = built.DataPipeline;
    report.DataSet = built.DataSet;
    report.ReplaceLayout(built);
}

namespace {

// Writes a value so that Parse reads it back. Line feeds must be escaped because each object takes
// one line of the file; carriage returns are dropped, so a CR LF pair inside a text returns as a
// single line feed.
std::string Quote(const std::string& v) {
    std::string out = "\"";
    for (char c : v) {
        // The comma keeps both appends under the one condition.
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') continue;
        else out += c;
    }
    return out + "\"";
}

// Keeps at most three decimals, and turns a decimal comma into a point, the form used for numbers
// throughout the file.
std::string Num(double v) {
    std::string s = rtl::FormatFloat("0.###", v);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

// Gives "10 20.5 0 5" for the values 10, 20.5, 0 and 5. The quotes are needed, since Parse ends an
// unquoted value at the first blank.
std::string Nums(std::initializer_list<double> v) {
    std::string out;
    for (double d : v) out += (out.empty() ? "" : " ") + Num(d);
    return Quote(out);
}

std::string ColorText(const Color& c) {
    // Scales a channel from 0..1 to 0..255; adding 0.5 rounds to nearest where the cast alone
    // would cut. A value of 0.5 gives 127.5 + 0.5 = 128.
    auto i = [](double x) { return std::to_string(static_cast<int>(x * 255 + 0.5)); };
    return Quote(i(c.r) + " " + i(c.g) + " " + i(c.b));
}

void WriteElement(std::ostringstream& o, const Element& e) {
    o << " name=" << Quote(e.Name) << " box=" << Nums({e.Box.x, e.Box.y, e.Box.w, e.Box.h});
    if (!e.Enabled) o << " enabled=0";
}

void WriteText(std::ostringstream& o, const TextElement& e) {
    // Font name, size and colour are compared with a default-constructed Font and left out when
    // equal, which keeps the lines short; ReadText then leaves the new element's own values alone.
    const Font def;
    if (e.font.Name != def.Name) o << " font=" << Quote(e.font.Name);
    if (e.font.Size != def.Size) o << " size=" << Num(e.font.Size);
    if (e.font.Bold) o << " bold=1";
    if (e.font.Italic) o << " italic=1";
    if (e.font.Underline) o << " underline=1";
    if (!(e.font.color == def.color)) o << " color=" << ColorText(e.font.color);
    if (e.Alignment != Align::Left) o << " align=" << NameOf(e.Alignment, kAligns);
    if (e.Layout != VAlign::Top) o << " valign=" << NameOf(e.Layout, kVAligns);
    if (e.WordWrap) o << " wrap=1";
    if (e.Frame) o << " frame=1";
    if (!e.Transparent) o << " background=" << ColorText(e.BackColor);
}

}  // namespace

// Produces the text LoadTemplate reads: header, report line, each band followed by its elements,
// then the groups. Content the format cannot express raises EReportError, so no partial text is
// returned.
std::string SaveTemplate(const BandedReport& r) {
    std::ostringstream o;
    o << kHeader << "\n";
    o << "report title=" << Quote(r.Title) << " paper=" << Nums({r.Page.width, r.Page.height})
      << " margins=" << Nums({r.Margins.top, r.Margins.left, r.Margins.right, r.Margins.bottom});
    if (!r.PrintIfEmpty) o << " printifempty=0";
    if (!r.DataPipeline.empty()) o << " pipeline=" << Quote(r.DataPipeline);
    o << "\n";
    for (const auto& b : r.Bands()) {
        o << "band kind=" << NameOf(b->Kind, BandKinds()) << " name=" << Quote(b->Name) << " height=" << Num(b->Height);
        if (!b->Enabled) o << " enabled=0";
        if (b->ForceNewPage) o << " newpage=1";
        if (b->FrameTop) o << " frametop=1";
        if (b->FrameBottom) o << " framebottom=1";
        if (b->BackColor) o << " background=" << ColorText(*b->BackColor);
        if (!b->DataPipeline.empty()) o << " pipeline=" << Quote(b->DataPipeline);
        o << "\n";
        // Elements come right after their band because the format ties them to it by position
        // alone.
        for (const auto& el : b->Elements()) {
            const Element* e = el.get();
            if (auto* t = dynamic_cast<const DBText*>(e)) {
                o << "field";
                WriteElement(o, *t);
                WriteText(o, *t);
                o << " field=" << Quote(t->DataField);
                if (!t->DataPipeline.empty()) o << " pipeline=" << Quote(t->DataPipeline);
                if (!t->DisplayFormat.empty()) o << " format=" << Quote(t->DisplayFormat);
            } else if (auto* m = dynamic_cast<const Memo*>(e)) {
                o << "memo";
                WriteElement(o, *m);
                WriteText(o, *m);
                // Either the field or the fixed lines are written, not both: a memo bound to a
                // field comes back with empty Lines.
                if (!m->DataField.empty()) o << " field=" << Quote(m->DataField);
                else o << " lines=" << Quote(m->Lines);
                if (m->Stretch) o << " stretch=1";
            } else if (auto* s = dynamic_cast<const SysData*>(e)) {
                o << "sysdata";
                WriteElement(o, *s);
                WriteText(o, *s);
                o << " data=" << NameOf(s->Data, SysKinds());
                if (!s->Prefix.empty()) o << " prefix=" << Quote(s->Prefix);
            } else if (auto* lb = dynamic_cast<const Label*>(e)) {
                o << "label";
                WriteElement(o, *lb);
                WriteText(o, *lb);
                o << " caption=" << Quote(lb->Caption);
            } else if (auto* sh = dynamic_cast<const Shape*>(e)) {
                o << "shape";
                WriteElement(o, *sh);
                o << " shape=" << NameOf(sh->Kind, ShapeKinds()) << " width=" << Num(sh->LineWidth);
                if (!(sh->LineColor == Color::Black())) o << " color=" << ColorText(sh->LineColor);
            } else {
                // Reached by an element type that has no keyword in the format; a new type needs a
                // branch here and one in LoadTemplate.
                throw EReportError("O elemento \"" + e->Name + "\" não pode ser gravado num modelo de relatório");
            }
            o << "\n";
        }
    }
    for (const auto& g : r.Groups()) {
        // The expression is what the file stores as the group's field, so a group without one is
        // refused instead of being saved with nothing to group by.
        if (g->Expression.empty())
            throw EReportError("O grupo \"" + g->Name + "\" não pode ser gravado num modelo de relatório");
        o << "group name=" << Quote(g->Name) << " field=" << Quote(g->Expression);
        // Bands are referred to by name, and LoadTemplate finds them again with FindBand, so the
        // names written have to be unique.
        if (g->Header) o << " header=" << Quote(g->Header->Name);
        if (g->Footer) o << " footer=" << Quote(g->Footer->Name);
        o << "\n";
    }
    return o.str();
}

}  // namespace report
