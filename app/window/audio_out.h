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

/// The sound of a clip with no file, made from its name and as long as the clip: clicks tick, a
/// door opening unlatches and swings, one closing thumps, getting in and out steps and shuts the
/// door, music ("menu" in the name for the menu's) plays a looping tune, sirens wail, engines and
/// rotors hum and chop in loops, chimes ring, splashes rush, pick-ups chirp; any other name gets a
/// short note of its own.
std::vector<float> placeholder_tone(const engine::AudioClip& clip, int rate);

/// A car engine at idle, looping without a seam.
std::vector<float> engine_note(int rate, float seconds = 1);
/// The playback rate of a car's engine note at that road speed (km/h): 1 at rest, rising with speed.
float engine_note_pitch(float speed_kmh);

/// Mono voices mixed to interleaved stereo. Not locked: the owner locks around calls.
class Mixer {
 public:
  explicit Mixer(int rate = 48000) : rate_(rate) {}
  int rate() const { return rate_; }
  void set_rate(int rate) { rate_ = rate; }

  std::uint64_t play(Samples samples, float gain, float pitch, bool loop);
  /// The voice's playback rate; 0 for a voice that has ended.
  float pitch(std::uint64_t voice) const;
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
  /// The engine-note voice of a car, 0 while it has none.
  std::uint64_t engine_voice(const engine::Object& car) const;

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
  /// Engine notes: each running car's looping voice.
  void update_engines(engine::World& world, float listener, bool paused);
  Samples engine_samples_;
  std::vector<std::pair<engine::Ref<engine::Object>, std::uint64_t>> engines_;
  std::map<const engine::AudioClip*, std::pair<std::weak_ptr<const engine::AudioClip>, Samples>> cache_;
};

}  // namespace app::window
