// The real file dialog over the store's folder, as the screens open it (Qt's
// own dialog, in detail view): it reads each file to name its type and
// closes it, in the session's process, while the session and the sqlite3
// shell write.
#include <sys/inotify.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>

#include <set>
#include <stdexcept>

#include "store_folder.h"

namespace {

using storelocks::StoreFolder;

class StoreDialog : public StoreFolder {
protected:
    // Shows the dialog on `folder` until it has read and closed every file of
    // the store there; throws when it has not within ten seconds.
    static void ListFolder(const std::string& folder) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_store_dialog";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_NOWRITE) < 0)
            throw std::runtime_error("inotify");
        std::set<std::string> files, read;
        for (const char* file : {"demo.db", "demo.db-wal", "demo.db-shm"})
            if (storelocks::Exists(folder + "/" + file)) files.insert(file);
        {
            QFileDialog dlg(nullptr, "Importar XML manual para base", QString::fromStdString(folder));
            dlg.setOption(QFileDialog::DontUseNativeDialog, true);
            dlg.setViewMode(QFileDialog::Detail);
            dlg.show();
            QElapsedTimer clock;
            clock.start();
            while (read != files && clock.elapsed() < 10000) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
                alignas(inotify_event) char buf[4096];
                for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
                    for (char* p = buf; p < buf + n;) {
                        auto* e = reinterpret_cast<inotify_event*>(p);
                        if (e->len && files.count(e->name)) read.insert(e->name);
                        p += sizeof(inotify_event) + e->len;
                    }
            }
            dlg.close();
        }
        close(watch);
        if (read != files) throw std::runtime_error("the dialog did not read the store's files");
    }
};

TEST_F(StoreDialog, WhatTheShellAndTheSessionWriteAfterTheDialogListedTheStoresFolderIsKeptAcrossARestart) {
    BothWriteAfter(ListFolder);
}

}  // namespace
