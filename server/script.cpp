// Script splitting and running, shared by store creation and the client.
#include <sstream>

#include "platform/oracle/translator.h"
#include "server/store.h"

namespace server {

static std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool ScriptReader::Feed(const std::string& rawLine, std::string& out) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (buffer_.empty()) {
        if (t.empty() || t.rfind("--", 0) == 0 || t == "/") return false;
        block_ = ora::IsBlockText(t);
    }
    if (block_) {
        if (t == "/") {
            out = Trim(buffer_);
            buffer_.clear();
            return true;
        }
        buffer_ += line + "\n";
        return false;
    }
    buffer_ += line + "\n";
    if (!t.empty() && t.back() == ';') {
        std::string stmt = Trim(buffer_);
        stmt.pop_back();  // the terminator is not part of the statement
        out = Trim(stmt);
        buffer_.clear();
        return true;
    }
    return false;
}

std::string ScriptReader::Rest() {
    std::string r = Trim(buffer_);
    buffer_.clear();
    return r;
}

std::vector<std::string> SplitScript(const std::string& text) {
    std::vector<std::string> out;
    ScriptReader reader;
    std::istringstream in(text);
    std::string line, stmt;
    while (std::getline(in, line))
        if (reader.Feed(line, stmt)) out.push_back(stmt);
    std::string rest = reader.Rest();
    if (!rest.empty()) out.push_back(rest);
    return out;
}

void RunScript(db::Connection& conn, const std::string& text) {
    for (const std::string& s : SplitScript(text)) conn.Prepare(s)->Execute();
}

}  // namespace server
