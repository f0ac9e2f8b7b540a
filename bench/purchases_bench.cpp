// Restoring kept purchases at the store's start: the time per open purchase should not grow
// with their number (it once grew with it, as every delivery saved the whole file again).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/services/store/LocalStore.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Accepts every purchase at once and counts it, so the benchmark can check that all of them
// arrived.
struct Giver : engine::IStoreListener {
  void OnInitialized() override {}
  void OnInitializeFailed(engine::StoreInitializationFailureReason) override {}
  engine::StoreProcessingResult ProcessPurchase(const engine::StorePurchase&) override {
    ++given;
    return engine::StoreProcessingResult::Complete;
  }
  void OnPurchaseFailed(const engine::StoreProduct&, engine::StorePurchaseFailureReason) override {}
  int given = 0;
};

void BM_RestoreOpenPurchases(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  // The process id keeps two runs at the same time out of each other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("bp-purchases-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "res/Store");
  std::ofstream(folder / "res/Store/Catalogue.json")
      << R"({"type": "StoreCatalogue", "fields": {"products": [{"id": "gems", "type": 0, "price": 1}]}})";
  engine::Resources::SetRoot((folder / "res").string());
  engine::DataFolder::Set(folder / "data");
  // The kept transactions are built once as text, all with `finished` false, and written out anew
  // for each iteration.
  std::string text = R"({"version": 1, "transactions": [)";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += (i ? "," : "") + std::string(R"({"id": "t)") + std::to_string(i) +
            R"(", "product": "gems", "type": 0, "finished": false})";
  text += "]}";
  for (auto _ : state) {
    state.PauseTiming();
    // A restore can change the saved state, so each iteration starts from an empty data folder
    // with the same open purchases.
    std::filesystem::remove_all(folder / "data");
    std::filesystem::create_directories(folder / "data");
    std::ofstream(folder / "data/store_transactions.json") << text;
    engine::SettingsStore settings;
    settings.Open(folder / "data/settings.db");
    engine::PlayerPrefs::Use(&settings);
    Giver giver;
    engine::LocalStore store;
    state.ResumeTiming();
    // The work under test: the listener must have received every open purchase by the time this
    // returns, since the count is checked right after.
    store.Initialize({{"gems", engine::StoreProductType::Consumable}}, &giver);
    state.PauseTiming();
    if (giver.given != state.range(0)) state.SkipWithError("not every open purchase was delivered");
    // `settings` is local to the iteration, so the global pointer is cleared before it is
    // destroyed.
    engine::PlayerPrefs::Use(nullptr);
    state.ResumeTiming();
  }
  // Gives `Complexity()` the N to fit the times against; a constant time per purchase shows as
  // linear growth in total.
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_RestoreOpenPurchases)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
