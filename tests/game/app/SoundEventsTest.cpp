// Every sound event of the shipped game, played from the shipped first scene, rider and world
// objects, the game started as a run starts it: the event happens (a tap, a landing, a contact, a fall) and a sound source with the
// event's clip plays through the mixer group the sound belongs in. Also: every clip the
// sound tool generates is placed on something the game ships.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "game/data/DataManagerB.h"
#include "orvextension/audio/AudioManager.h"
#include "orvextension/audio/OrvAudioSettings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GroundObjects.h"
#include "game/level/Springs.h"
#include "game/level/Traps.h"
#include "game/level/pickups/CoinB.h"
#include "game/screens/ClearStageGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "game/world/CheckPointB.h"
#include "tests/game/app/ShippedGameFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// (clip resource path, mixer group) of a source heard playing.
using Heard = std::set<std::pair<std::string, std::string>>;

class ShippedSounds : public test::ShippedGame {
 protected:
  void SetUp() override {
    const char* wav = std::getenv("BP_SOUND_WAV");
    const bool rendering = wav && *wav;
    const bool renderTest = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) == "RenderedToAWaveFile";
    if (rendering != renderTest)
      GTEST_SKIP() << (renderTest ? "set BP_SOUND_WAV to the wave file to write"
                                  : "rendering to a file: see RenderedToAWaveFile");
    if (rendering) RenderTo(wav);
    ShippedGame::SetUp();
    if (HasFatalFailure()) return;
    if (!engine::Resources::Load<engine::AudioClip>("Sounds/ui_click")) GTEST_SKIP() << "generated sounds not built";
    started = std::chrono::steady_clock::now();
    if (rendering) {
      // The moment the music starts is where the wave file's sound begins; from there on each
      // frame takes its 1/60 s of real time.
      DataManagerB::SetUserName("TestRider");
      ASSERT_TRUE(RunUntil(
          [] {
            auto* audio = OrvExtension::Audio::AudioManager::Ins();
            return audio && audio->bgAudioItem() && audio->bgAudioItem()->IsPlaying();
          },
          60 * 60))
          << "no music within a minute";
      musicStart = Now();
      eng->AddSystem(std::make_unique<Pacer>(), engine::SystemOrder::Last);
    }
    ASSERT_TRUE(RunIntoTheRace()) << "the game did not reach play";
    rider = GameplayManagerB::Ins()->player.get();
    // From here on the test is the player.
    engine::Destroy(Autopilot::Install()->gameObject());
    eng->RunFrames(2);
  }
  void TearDown() override {
    engine::Input::ClearSimulatedAxis("Vertical");
    ShippedGame::TearDown();
    engine::Time::SetTimeScale(1);
  }
  // Rendering sends the sound to the device (the wave output) and keeps each frame to its
  // 1/60 s of real time, since the wave output mixes in real time.
  GameOptions Options() const override {
    GameOptions options = ShippedGame::Options();
    options.soundDevice = !wavePath.empty();
    return options;
  }
  struct Pacer : engine::EngineSystem {
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    void EndFrame() override {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  };

  // OpenAL Soft's wave-file output instead of a sound device.
  void RenderTo(const std::string& path) {
    wavePath = path;
    const std::string conf = path + ".alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << path << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  }
  double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }

  // Runs `seconds` of frames and answers every clip heard playing in them, with its group.
  Heard Listen(double seconds) {
    Heard heard;
    for (const double until = engine::Time::unscaledTime() + seconds; engine::Time::unscaledTime() < until;) {
      eng->Frame();
      for (auto* s : GameObject::FindObjectsOfType<engine::AudioSource>())
        if (s->isPlaying() && s->clip())
          heard.emplace(s->clip()->resourcePath(), s->outputAudioMixerGroup() ? s->outputAudioMixerGroup()->name() : "");
    }
    return heard;
  }
  // Puts the rider at rest at `at`, facing +z.
  void Place(const Vector3& at) {
    rider->SetPosition(at, engine::Quaternion::identity());
    eng->RunFrames(1);
  }
  template <class T>
  T* First(const std::function<bool(T*)>& wanted = nullptr) {
    for (T* c : GameObject::FindObjectsOfType<T>())
      if (!wanted || wanted(c)) return c;
    return nullptr;
  }

  struct Event {
    const char* what;
    std::function<void()> happen;
    double seconds;
    std::vector<std::pair<std::string, std::string>> expected;
    std::vector<std::pair<std::string, std::string>> silent = {};  // must not play meanwhile
  };
  // Each sound event of the game, made to happen with the shipped objects of the world.
  std::vector<Event> Events() {
    const Vector3 up(0, 1, 0);
    return {
        {"a tap on a menu button",
         [this] {
           auto* play = dynamic_cast<PlayGUIB*>(Screen("PlayGUIB"));
           ASSERT_NE(play, nullptr);
           engine::Rect r = play->toggleAlphaButton->GetComponent<engine::RectTransform>()->WorldRect();
           // The loading screen fades out over play for a moment: the finger waits for it.
           for (int i = 0; i < 60 && engine::EventSystem::RaycastTopmost(r.center()) != play->toggleAlphaButton->gameObject(); ++i)
             eng->RunFrames(1);
           engine::Input::SimulateTouchBegan(1, r.center());
           eng->RunFrames(1);
           engine::Input::SimulateTouchEnded(1);
         },
         0.5, {{"Sounds/ui_click", "Sfx"}}},
        {"riding fast",
         [this] {
           Place(rider->transform()->position());
           engine::Input::SimulateAxis("Vertical", 1);
         },
         2.0, {{"Sounds/pedal_loop", "Sfx"}}},
        {"riding into a coin",
         [this, up] {
           engine::Input::ClearSimulatedAxis("Vertical");
           CoinB* coin = First<CoinB>();
           ASSERT_NE(coin, nullptr);
           Place(coin->transform()->position() - up);
         },
         0.7, {{"Sounds/coin", "Sfx"}}, {{"Sounds/pedal_loop", "Sfx"}}},
        {"standing on glass",
         [this, up] {
           GlassB* glass = First<GlassB>();
           ASSERT_NE(glass, nullptr);
           Place(glass->transform()->position() + up * 0.6f);
         },
         1.5, {{"Sounds/glass_break", "Sfx"}}},
        {"landing on a spring",
         [this, up] {
           SpringB* spring = First<SpringB>([](SpringB* s) { return dynamic_cast<SpringBombB*>(s) == nullptr; });
           ASSERT_NE(spring, nullptr);
           Place(spring->transform()->position() + up * 1.2f);
         },
         0.85, {{"Sounds/spring", "Sfx"}, {"Sounds/super_jump", "Sfx"}}},
        {"landing on a spring bomb",
         [this, up] {
           SpringBombB* bomb = First<SpringBombB>();
           ASSERT_NE(bomb, nullptr);
           Place(bomb->transform()->position() + up * 1.4f);
         },
         1.2, {{"Sounds/spring_bomb", "Sfx"}, {"Sounds/super_jump", "Sfx"}}},
        {"a hard landing",
         [this, up] {
           // From 6.4 m the rider lands at about -19 m/s: a hard landing (-18 or faster), and
           // not yet the fall the jetpack is offered for (-20).
           CheckPointB* cp = First<CheckPointB>();
           ASSERT_NE(cp, nullptr);
           Place(cp->StartPoint->position() + up * 6.4f);
         },
         1.5, {{"Sounds/hard_land", "Sfx"}}},
        {"reaching a locked checkpoint",
         [this] {
           CheckPointB* cp = First<CheckPointB>([](CheckPointB* c) { return c->StageData && !c->StageData->IsUnlocked(); });
           ASSERT_NE(cp, nullptr);
           Place(cp->transform()->position());
         },
         1.3, {{"Sounds/checkpoint", "Sfx"}}},
        {"riding into a trap",
         [this] {
           // The stage clear screen may have opened over play; the player moves on.
           if (IsOpen("ClearStageGUIB")) OrvExtension::GUI::GUIController::Ins()->Close<ClearStageGUIB>();
           eng->RunFrames(30);
           TrapB* trap = First<TrapB>();
           ASSERT_NE(trap, nullptr);
           Place(trap->transform()->position());
         },
         1.5, {{"Sounds/death", "Sfx"}}},
    };
  }
  // Makes each event happen and checks what was heard; answers each event's time window.
  std::vector<std::pair<double, double>> PlayEvents() {
    std::vector<std::pair<double, double>> windows;
    for (const Event& e : Events()) {
      SCOPED_TRACE(e.what);
      e.happen();
      if (HasFatalFailure()) return windows;
      const double from = Now();
      Heard heard = Listen(e.seconds);
      windows.emplace_back(from, Now());
      std::string all;
      for (const auto& [clip, group] : heard) all += " " + clip + "@" + group;
      for (const auto& want : e.expected)
        EXPECT_TRUE(heard.count(want)) << want.first << " through " << want.second << " not heard; heard:" << all;
      for (const auto& quiet : e.silent) EXPECT_FALSE(heard.count(quiet)) << quiet.first << " heard; heard:" << all;
    }
    return windows;
  }

  Biker* rider = nullptr;
  std::string wavePath;
  std::chrono::steady_clock::time_point started;
  double musicStart = 0;
};

TEST_F(ShippedSounds, EverySoundEventPlaysItsClipThroughItsGroup) {
  // The first world's track started with the end of loading and goes on.
  EXPECT_TRUE(Listen(0.02).count({"Sounds/music_meadow", "BgMusic"}));
  PlayEvents();
}

// Level (RMS) and peak of the rendered mix between two times, in dBFS.
struct Level {
  double rms = -200, peak = -200;
};
Level Measure(const engine::AudioClip& mix, double from, double to) {
  const auto& d = mix.Data();
  const size_t ch = size_t(mix.channels());
  size_t a = std::min(d.size(), size_t(std::max(from, 0.0) * mix.frequency()) * ch);
  size_t b = std::min(d.size(), size_t(std::max(to, 0.0) * mix.frequency()) * ch);
  double sum = 0, peak = 0;
  for (size_t i = a; i < b; ++i) {
    sum += double(d[i]) * d[i];
    peak = std::max(peak, double(std::fabs(d[i])));
  }
  auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
  return {b > a ? db(std::sqrt(sum / double(b - a))) : -200.0, db(peak)};
}

// The same events with sound through OpenAL Soft's wave-file output, in real time; the file is
// measured per event. Runs only when BP_SOUND_WAV names the file to write:
//   BP_SOUND_WAV=/tmp/game.wav build/release/tests/game/game_tests --gtest_filter='ShippedSounds.Rendered*'
TEST_F(ShippedSounds, RenderedToAWaveFile) {
  ASSERT_TRUE(engine::AudioSystem::Instance()->HasDevice()) << "OpenAL's wave-file output did not open";
  using OrvExtension::Audio::AudioMixerGroupType;
  using OrvExtension::Audio::OrvAudioSettings;
  double musicFrom = Now();
  Listen(1.0);
  const std::pair<double, double> music{musicFrom, Now()};
  // Effects alone from here on: the music group switched off.
  OrvAudioSettings::SetOn(AudioMixerGroupType::BgMusic, false);
  Listen(0.2);
  double quietFrom = Now();
  Listen(0.5);
  const std::pair<double, double> quiet{quietFrom, Now()};
  auto windows = PlayEvents();
  eng.reset();  // closing the device finishes the file
  std::remove((wavePath + ".alsoft.conf").c_str());

  std::ifstream in(wavePath, std::ios::binary);
  ASSERT_TRUE(in) << "no file at " << wavePath;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto mix = engine::AudioClip::LoadFromMemory(bytes, "mix");
  ASSERT_NE(mix, nullptr);
  // The file's clock starts when the device starts mixing, a moment after it opened: the
  // music's first sound sets it against ours.
  double onset = 0;
  while (onset < mix->length() && Measure(*mix, onset, onset + 0.01).peak < -40) onset += 0.01;
  const double shift = onset - musicStart;
  std::printf("rendered %.1f s, %d Hz, %d channels; music from %.2f s of the file\n", mix->length(), mix->frequency(),
              mix->channels(), onset);
  auto at = [&](std::pair<double, double> w, double tail = 0) { return Measure(*mix, w.first + shift, w.second + shift + tail); };
  Level m = at(music);
  std::printf("%-30s rms %6.1f dBFS  peak %6.1f dBFS\n", "music", m.rms, m.peak);
  EXPECT_GT(m.rms, -30);
  Level q = at({quiet.first + 0.1, quiet.second});
  std::printf("%-30s rms %6.1f dBFS  peak %6.1f dBFS\n", "music off, standing still", q.rms, q.peak);
  EXPECT_LT(q.peak, -50);
  const auto events = Events();
  ASSERT_EQ(windows.size(), events.size());
  for (size_t i = 0; i < windows.size(); ++i) {
    Level l = at(windows[i], 0.1);
    std::printf("%-30s rms %6.1f dBFS  peak %6.1f dBFS\n", events[i].what, l.rms, l.peak);
    EXPECT_GT(l.peak, -30) << events[i].what;
  }
  Level all = Measure(*mix, 0, mix->length());
  std::printf("%-30s rms %6.1f dBFS  peak %6.1f dBFS\n", "the whole file", all.rms, all.peak);
  EXPECT_LT(all.peak, 0) << "the mix clips at full scale";
}

// The references to generated sounds ("Sounds/<name>") in every shipped scene and resource.
std::set<std::string> PlacedSounds() {
  std::set<std::string> placed;
  for (const char* root : {"/assets/scenes", "/assets/resources"})
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(BP_SOURCE_DIR) + root)) {
      if (f.path().extension() != ".json") continue;
      std::ifstream in(f.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (size_t at = s.find("\"Sounds/"); at != std::string::npos; at = s.find("\"Sounds/", at + 1))
        placed.insert(s.substr(at + 8, s.find('"', at + 1) - at - 8));
    }
  return placed;
}

TEST(ShippedSoundFiles, EveryGeneratedClipIsPlacedAndEveryPlacedClipExists) {
  const std::filesystem::path dir = std::string(BP_BINARY_DIR) + "/generated/resources/Sounds";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "generated sounds not built";
  std::set<std::string> generated;
  for (const auto& f : std::filesystem::directory_iterator(dir))
    if (f.path().extension() == ".wav" || f.path().extension() == ".ogg") generated.insert(f.path().stem().string());
  const std::set<std::string> placed = PlacedSounds();
  EXPECT_GE(generated.size(), 11u);
  for (const std::string& name : generated) EXPECT_TRUE(placed.count(name)) << name << " is generated but nothing plays it";
  for (const std::string& name : placed) EXPECT_TRUE(generated.count(name)) << name << " is placed but not generated";
}

}  // namespace
}  // namespace game
