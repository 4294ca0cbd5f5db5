// The browser's lasting files: a folder backed by the page's IndexedDB. Emscripten keeps the
// files of that folder in memory; they reach IndexedDB only when copied out, and come back from
// it when the page loads. Both copies are asynchronous: their ends come back on the main thread
// between frames. Browser build only.
#pragma once

#include <string>

class SaveMirror;

class IdbfsSync {
  public:
    using Loaded = void (*)(bool ok, const std::string& error);

    /// Mounts IndexedDB's copy at `dir` (made if missing) and fills it in; `loaded` is called
    /// once the files are there (ok false: the page starts with no saved files and `error`
    /// says why). One mount per page.
    static void Mount(const std::string& dir, Loaded loaded);
    /// Copies the folder out to IndexedDB; calls `mirror.Done` when it has finished. A
    /// SaveMirror's StartCopy.
    static void CopyOut(SaveMirror& mirror);
};
