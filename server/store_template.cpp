// Templates of new stores: the schema's and the demo data's scripts run
// into a file once, copied for every store that needs them.
#include "server/store_template.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/oracle/template.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "server/logon.h"
#include "server/store.h"

namespace server {

bool MakeTemplate(const std::string& path, bool demo, std::string* why) {
    return ora::MakeStoreTemplate(
        path,
        [demo](int run) {
            // Two users: a store's content must not depend on who made it.
            auto conn = OpenStore(":memory:", {{"USER NAME", run == 0 ? "DEMO" : "KORVA"}});
            if (demo) LoadDemoData(*conn);
            return conn;
        },
        why);
}

static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string TemplateOfToday(const std::string& folder, bool demo, std::string* why) {
    const std::string name = folder + "/" + (demo ? "demo-" : "schema-") +
                             rtl::FormatDateTime("yyyymmdd", ora::SysDate()) + ".db";
    // A day whose store cannot be copied is tried once: the reason is kept.
    const std::string refused = name + ".refused";
    auto known = [&]() -> bool {
        if (Exists(name)) return true;
        if (!Exists(refused)) return false;
        if (why) {
            std::ifstream in(refused);
            std::getline(in, *why);
        }
        return true;
    };
    if (known()) return Exists(name) ? name : std::string();
    // One maker at a time; whoever waited finds the file made.
    const std::string lockName = folder + "/.lock";
    int fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw db::EDatabaseError("ORA-01119: cannot lock the store templates in " + folder, 1119);
    rtl::ScopeExit unlock([fd] { close(fd); });
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) throw db::EDatabaseError("ORA-01119: cannot lock the store templates in " + folder, 1119);
    if (known()) return Exists(name) ? name : std::string();
    std::string reason;
    if (MakeTemplate(name, demo, &reason)) return name;
    std::ofstream(refused) << reason << "\n";
    if (why) *why = reason;
    return {};
}

std::unique_ptr<ora::OracleConnection> OpenStoreCopy(const std::string& templatePath, const db::ConnectionParams& params,
                                                     const std::string& storePath) {
    RegisterPackages();
    RegisterLogonCheck();
    return ora::ConnectCopy(templatePath, params, storePath);
}

}  // namespace server
