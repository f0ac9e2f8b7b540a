/*
 * Hands out voice numbers and ignores playback calls, so the caller must track position and state
 * itself.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

class NullBackend final : public AudioBackend {
 public:
  bool IsDevice() const override { return false; }
  std::string DeviceName() const override { return "null"; }
  // Handles start at 1, as 0 is what the OpenAL backend returns on failure.
  int CreateVoice() override { return ++next; }
  void DestroyVoice(int) override {}
  void Start(int, const std::shared_ptr<AudioClip>&, double, const VoiceParams&) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void Stop(int) override {}
  void Update(int, const VoiceParams&) override {}
  // False means both outputs were left unwritten.
  bool Query(int, double&, bool&) override { return false; }

 private:
  int next = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace engine
