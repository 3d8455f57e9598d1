#pragma once
// Sound: every start the engine records (a source's clip or a one-shot) becomes a voice of a small
// mixer that SDL audio plays; each frame the voices follow their sources (stopped, paused, volume,
// pitch) and the listener's volume and pause. A clip without a recording gets a generated tone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/handle.h"

namespace engine {
class World;
}

namespace app::window {

using Samples = std::shared_ptr<const std::vector<float>>;

/// A stand-in sound for a clip with no file: chosen by its name (clicks tick, doors thump, other
/// names get a short note of their own), as long as the clip.
std::vector<float> placeholder_tone(const engine::AudioClip& clip, int rate);

/// Mono voices mixed to interleaved stereo. Not locked: the owner locks around calls.
class Mixer {
 public:
  explicit Mixer(int rate = 48000) : rate_(rate) {}
  int rate() const { return rate_; }
  void set_rate(int rate) { rate_ = rate; }

  std::uint64_t play(Samples samples, float gain, float pitch, bool loop);
  void set(std::uint64_t voice, float gain, float pitch, bool paused);
  void stop(std::uint64_t voice);
  bool playing(std::uint64_t voice) const;
  int voices() const { return int(voices_.size()); }

  /// Writes `frames` stereo frames (left, right) into `out`.
  void mix(float* out, int frames);

 private:
  struct Voice {
    std::uint64_t id;
    Samples samples;
    double position = 0;
    float gain = 1, pitch = 1;
    bool loop = false, paused = false;
  };
  int rate_;
  std::uint64_t next_ = 1;
  std::vector<Voice> voices_;
};

class AudioOut {
 public:
  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  /// Opens the sound device; false (and a warning) when there is none: the game then plays silent.
  bool open();
  bool is_open() const { return device_ != 0; }

  /// Once per frame: starts what the engine started and makes every voice follow its source.
  void update(engine::World& world);

  /// For tests without a device: the mixer the device would pull from.
  Mixer& mixer() { return mixer_; }

 private:
  Samples samples_for(const engine::AudioClipRef& clip);
  void lock();
  void unlock();

  std::uint32_t device_ = 0;
  Mixer mixer_;
  struct Tracked {
    std::uint64_t voice;
    engine::Ref<engine::AudioSource> source;
    engine::AudioClipRef clip;
    bool one_shot;
    float volume;
  };
  std::vector<Tracked> tracked_;
  std::map<const engine::AudioClip*, std::pair<std::weak_ptr<const engine::AudioClip>, Samples>> cache_;
};

}  // namespace app::window
