// Makes the templates the tests' stores are copied from, once per build:
// today's schema alone and with the demo data, in the folder given as the
// first argument, after clearing what an earlier build left there, and those
// named after it ("demo-YYYYMMDD", "schema-YYYYMMDD": the days the tests'
// own clocks are set to); then the stamp the build waits for. Templates of
// other days are made when a test needs one (tests/support/loja.h). When the
// demo data cannot be copied, the tests run its scripts themselves.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "server/store_template.h"

namespace {

// Makes one template of the folder; false when it cannot be copied (the
// tests then make the store from the scripts).
void MakeOne(const std::string& folder, bool demo, const std::string& day) {
    std::string why;
    if (server::TemplateOfToday(folder, demo, &why).empty())
        std::cerr << "warning: no template of the " << (demo ? "demo" : "schema") << " store of " << day
                  << " (tests create it themselves): " << why << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    static const std::regex kNome("(demo|schema)-([0-9]{4})([0-9]{2})([0-9]{2})");
    bool usage = argc < 2;
    for (int i = 2; i < argc; ++i) usage = usage || !std::regex_match(argv[i], kNome);
    if (usage) {
        std::cerr << "usage: " << argv[0] << " FOLDER [demo-YYYYMMDD|schema-YYYYMMDD]...\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (bool demo : {false, true}) MakeOne(folder.string(), demo, "today");
        for (int i = 2; i < argc; ++i) {
            std::cmatch m;
            std::regex_match(argv[i], m, kNome);
            rtl::TDateTime day;
            if (!rtl::TryEncodeDate(std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), day)) {
                std::cerr << "not a day: " << argv[i] << "\n";
                return 2;
            }
            // Noon of that day, as SYSDATE for the maker's two runs.
            ora::SetClock([day] { return day + 0.5; });
            MakeOne(folder.string(), m[1] == "demo", argv[i]);
            ora::SetClock({});
        }
        std::ofstream(folder / "made.stamp") << "templates of this build\n";
    } catch (const std::exception& e) {
        std::cerr << "cannot make the stores' templates: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
