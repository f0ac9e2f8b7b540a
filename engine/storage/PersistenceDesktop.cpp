#include "engine/storage/Persistence.h"

namespace engine {

// The desktop's file system is the lasting storage: nothing waits to be copied.
std::filesystem::path Persistence::PlatformFolder() { return {}; }
void Persistence::NoteWrite() {}
bool Persistence::HasUnflushedWrites() { return false; }
void Persistence::Flush() {}
bool Persistence::Flushing() { return false; }

}  // namespace engine
