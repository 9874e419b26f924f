// korva_sql STORE_FILE [--demo]: the command-line client of the embedded
// store. The store is created with every schema when the file does not
// exist; --demo also loads the demo data into a new store.
#include <sys/stat.h>

#include <cstring>
#include <iostream>

#include "server/sql_client.h"
#include "server/store.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: korva_sql STORE_FILE [--demo]\n";
        return 2;
    }
    std::string path = argv[1];
    bool demo = argc > 2 && std::strcmp(argv[2], "--demo") == 0;
    try {
        struct stat st;
        bool fresh = stat(path.c_str(), &st) != 0;
        auto conn = server::OpenStore(path);
        if (fresh && demo) server::LoadDemoData(*conn);
        return server::RunClient(*conn, std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
