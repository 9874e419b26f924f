// Makes the templates the tests' stores are copied from, once per build:
// today's schema alone and with the demo data, in the folder given as the
// argument, after clearing what an earlier build left there; then the stamp
// the build waits for. Templates of other days are made when a test needs
// one (tests/support/loja.h). When the demo data cannot be copied, the
// tests run its scripts themselves.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "server/store_template.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (bool demo : {false, true}) {
            std::string why;
            if (server::TemplateOfToday(folder.string(), demo, &why).empty())
                std::cerr << "warning: no template of the " << (demo ? "demo" : "schema")
                          << " store (tests create it themselves): " << why << "\n";
        }
        std::ofstream(folder / "made.stamp") << "templates of this build\n";
    } catch (const std::exception& e) {
        std::cerr << "cannot make the stores' templates: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
