/*
 * Bridges C++ and Emscripten's IDBFS. A request parks its callback target in a file-level slot and
 * starts an asynchronous FS.syncfs; an exported C function empties the slot and reports when the
 * sync ends. There is one slot per direction, so a new request must wait for the previous one's
 * report.
 */
#include "platform/web/IdbfsSync.h"

#include <emscripten.h>

#include "platform/storage/SaveMirror.h"

namespace {

IdbfsSync::Loaded g_loaded = nullptr;
SaveMirror* g_copying = nullptr;

}  // namespace

// Called from the JavaScript below when a copy has finished.
extern "C" {

EMSCRIPTEN_KEEPALIVE void orbfling_idbfs_loaded(int ok, const char* error) {
    IdbfsSync::Loaded loaded = g_loaded;
    g_loaded = nullptr;
    if (loaded) loaded(ok != 0, error ? error : "");
}

EMSCRIPTEN_KEEPALIVE void orbfling_idbfs_copied(int ok) {
    // Emptied before the call, so a copy started from inside Done keeps its own slot.
    SaveMirror* mirror = g_copying;
    g_copying = nullptr;
    if (mirror) mirror->Done(ok != 0);
}

}  // extern "C"

// The error of a failed sync is a JavaScript object; its text goes back through the stack.
EM_JS(void, orbfling_idbfs_mount, (const char* dir), {
    var path = UTF8ToString(dir);
    var finish = function(err) {
        var text = err ? String(err.message || err.code || err.errno || err) : "";
        // The text lasts only for this call; the C++ side copies it into a std::string.
        withStackSave(
            function() { _orbfling_idbfs_loaded(err ? 0 : 1, allocateUTF8OnStack(text)); });
    };
    try {
        if (!FS.analyzePath(path).exists) FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        finish(e);
        return;
    }
    FS.syncfs(true, finish);
});

EM_JS(void, orbfling_idbfs_copy_out, (), {
    FS.syncfs(
        false, function(err) {
            if (err) console.warn("orbfling: IndexedDB did not take the save:", err);
            _orbfling_idbfs_copied(err ? 0 : 1);
        });
});

void IdbfsSync::Mount(const std::string& dir, Loaded loaded) {
    // Set first: a mount that throws reports before the next call returns.
    g_loaded = loaded;
    orbfling_idbfs_mount(dir.c_str());
}

void IdbfsSync::CopyOut(SaveMirror& mirror) {
    g_copying = &mirror;
    orbfling_idbfs_copy_out();
}
