#include "engine/storage/Persistence.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

bool gWritten = false;

// Module.bpStorage comes from Storage.js, linked before the program (see game/CMakeLists.txt).
EM_JS(void, StartFlush, (), { Module.bpStorage.flush(); });
EM_JS(int, FlushUnderWay, (), { return Module.bpStorage.busy() ? 1 : 0; });

}  // namespace

std::filesystem::path Persistence::PlatformFolder() { return "/data"; }
void Persistence::NoteWrite() { gWritten = true; }
bool Persistence::HasUnflushedWrites() { return gWritten; }

void Persistence::Flush() {
  gWritten = false;
  StartFlush();
}

bool Persistence::Flushing() { return FlushUnderWay() != 0; }

}  // namespace engine
