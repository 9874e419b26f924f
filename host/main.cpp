// Stand-in of the host application: loads the library and calls its entry
// points as the real host does.
#include <dlfcn.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string library = KORVA_LIBRARY_FILE;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--library" && i + 1 < argc) library = argv[++i];
    }
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    using VersionFn = const char* (*)();
    auto version = reinterpret_cast<VersionFn>(dlsym(handle, "KorvaLibraryVersion"));
    std::printf("library %s loaded (version %s)\n", library.c_str(), version ? version() : "?");
    dlclose(handle);
    return 0;
}
