// A disk that can fill up or turn read-only on command: an SQLite file
// system layered over the usual one and made the default while it lives,
// so the stores use it without knowing. Writes fail with SQLITE_FULL while
// the disk is full; files open read-only while it is read-only (as the
// usual file system does for a file the process may not write).
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <map>

namespace test {

// Build it before the stores open their files, and destroy it after they close them: an SQLite
// connection keeps a pointer to the file system it was opened with. One may live at a time, since
// the file methods find it through a single static pointer.
class FaultyDisk {
public:
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the usual entry points for everything except opening, such as deleting
        // files and checking that they exist.
        vfs_ = *real_;
        vfs_.zName = "faulty-disk";
        // SQLite sets aside szOsFile bytes for each file it opens, so this must hold both the
        // wrapper and the usual file behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        // The 1 makes this the default, so a store that names no file system gets it.
        sqlite3_vfs_register(&vfs_, 1);
        Instance() = this;
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the usual file system again with 1 makes sure it is the default once more.
        sqlite3_vfs_register(real_, 1);
        Instance() = nullptr;
    }
    // SQLite holds the address of vfs_, so a copy or a move would leave it pointing at the wrong
    // object.
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Checked at each write, so it also takes effect on files already open. SetReadOnly is checked
    // only in Open and leaves open files as they are.
    void SetFull(bool full) { full_ = full; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int refusedWrites() const { return refused_; }

private:
    // base must stay the first member: SQLite passes a sqlite3_file pointer, which is cast
    // straight to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the usual file, right after this one in memory
    };

    // The file methods are plain function pointers and can capture nothing, so they reach the
    // switches through this. It is null when no faulty disk lives.
    static FaultyDisk*& Instance() {
        static FaultyDisk* instance = nullptr;
        return instance;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultyDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        if (self->readOnly_ && (flags & SQLITE_OPEN_READWRITE)) {
            // CREATE goes along with READWRITE, because SQLite allows creating only together with
            // writing.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        // The usual open gets its own real_, not vfs, whose pAppData now points to this object.
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        // A null pMethods tells SQLite that there is no open file to close.
        f->base.pMethods = rc == SQLITE_OK && f->real->pMethods ? Methods(f->real->pMethods) : nullptr;
        return rc;
    }

    // The usual file's methods (one table per kind of file), with writes
    // refused while the disk is full.
    static const sqlite3_io_methods* Methods(const sqlite3_io_methods* real) {
        static std::map<const sqlite3_io_methods*, sqlite3_io_methods> wrapped;
        auto [it, made] = wrapped.try_emplace(real, *real);
        if (!made) return &it->second;
        sqlite3_io_methods& m = it->second;
// A method the usual table lacks stays null, so SQLite still sees it as missing. The variable
// arguments let a lambda with commas in it pass through the macro.
#define TR_FORWARD(name, ...) \
    if (m.name) m.name = __VA_ARGS__;
        TR_FORWARD(xClose, [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); })
        TR_FORWARD(xRead, [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), p, n, at);
        })
        TR_FORWARD(xWrite, [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            // Only writes are refused; reading, truncating and syncing still go through. Without a
            // living instance the write goes to the usual file.
            if (Instance() && Instance()->full_) {
                ++Instance()->refused_;
                return SQLITE_FULL;
            }
            return Real(f)->pMethods->xWrite(Real(f), p, n, at);
        })
        TR_FORWARD(xTruncate, [](sqlite3_file* f, sqlite3_int64 size) {
            return Real(f)->pMethods->xTruncate(Real(f), size);
        })
        TR_FORWARD(xSync, [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); })
        TR_FORWARD(xFileSize, [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        })
        TR_FORWARD(xLock, [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); })
        TR_FORWARD(xUnlock, [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); })
        TR_FORWARD(xCheckReservedLock, [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        })
        TR_FORWARD(xFileControl, [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        })
        TR_FORWARD(xSectorSize, [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); })
        TR_FORWARD(xDeviceCharacteristics, [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        })
        if (m.iVersion >= 2) {
            // The shared-memory methods, which the write-ahead log uses, are part of the table
            // only from version 2 on.
            TR_FORWARD(xShmMap, [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            })
            TR_FORWARD(xShmLock, [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            })
            TR_FORWARD(xShmBarrier, [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); })
            TR_FORWARD(xShmUnmap, [](sqlite3_file* f, int remove) {
                return Real(f)->pMethods->xShmUnmap(Real(f), remove);
            })
        }
        if (m.iVersion >= 3) {
            // Memory-mapped reads came with version 3.
            TR_FORWARD(xFetch, [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), at, n, out);
            })
            TR_FORWARD(xUnfetch, [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), at, p);
            })
        }
#undef TR_FORWARD
        return &m;
    }

    // Belongs to SQLite and is never freed here.
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Atomic, so a test can flip the switches while another thread is writing.
    std::atomic<bool> full_{false};
    std::atomic<bool> readOnly_{false};
    std::atomic<int> refused_{0};
};

}  // namespace test
