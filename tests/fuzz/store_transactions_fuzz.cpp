// The kept purchases' file: every entry that reads is kept, and what is written reads back.
#include <cstdint>
#include <vector>

#include "engine/services/store/LocalStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();  // quiet logs
  std::vector<engine::StoreTransaction> read;
  std::vector<std::string> problems;
  // A false return does not end the run: entries kept from a damaged input still go through the
  // round trip below.
  const bool clean = engine::StoreTransactionsFile::Read(fuzz::Text(data, size), "fuzz", read, problems);
  fuzz::Expect(clean == problems.empty());
  fuzz::Expect(read.size() <= engine::StoreTransactionsFile::kMaxEntries);

  // Written from the kept entries, not the input, so this text must read back cleanly even when
  // the input did not.
  const std::string written = engine::StoreTransactionsFile::Write(read);
  std::vector<engine::StoreTransaction> again;
  problems.clear();
  fuzz::Expect(engine::StoreTransactionsFile::Read(written, "fuzz again", again, problems));
  fuzz::Expect(again.size() == read.size());
  // Matched by index, so order must survive too: differing entries A, B coming back as B, A fail.
  for (size_t i = 0; i < read.size(); ++i) {
    fuzz::Expect(again[i].id == read[i].id && again[i].productId == read[i].productId);
    fuzz::Expect(again[i].type == read[i].type && again[i].finished == read[i].finished);
  }
  return 0;
}
