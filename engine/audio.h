#pragma once
// Audio: clips, sources and the global listener. Headless runs keep the state only (what plays, how
// loud, for how long); the module records every start so a window front end can play the sound.
// Playback runs on real time, as sound does, and stands still while the listener is paused.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/module.h"

namespace engine {

/// A sound, as content: a name, its length, and where a front end finds the samples.
struct AudioClip {
  std::string name;
  float length = 1;  ///< seconds
  std::string file;  ///< optional; empty: a front end may synthesise a placeholder tone
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

AudioClipRef make_clip(std::string name, float length = 1, std::string file = {});

class AudioSource;

/// A sound that started, for a front end to play.
struct AudioStart {
  Ref<AudioSource> source;
  AudioClipRef clip;
  bool one_shot = false;
  float volume = 1;  ///< the source's volume (times the one-shot's scale), before the listener's
  float pitch = 1;
  bool loop = false;
  std::int64_t frame = 0;
};

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioClipRef clip() const { return clip_; }
  /// Changing the clip stops the one that plays.
  void set_clip(AudioClipRef clip);

  float volume() const { return volume_; }
  /// Kept within 0..1.
  void set_volume(float v);
  /// Playback rate; negative values are taken as 0.
  float pitch() const { return pitch_; }
  void set_pitch(float p);
  bool loop = false;
  bool mute = false;
  /// Plays the clip when the source is enabled.
  bool play_on_awake = false;
  /// Keeps playing while the listener is paused (menu sounds over a paused game).
  bool ignore_listener_pause = false;

  /// Plays the clip from its start (restarting it when it plays). Does nothing without a clip; a
  /// hidden or disabled source logs a warning and stays silent.
  void play();
  /// Plays `clip` once over whatever plays, at `volume_scale` of the source's volume; the source's
  /// own clip is untouched.
  void play_one_shot(AudioClipRef clip, float volume_scale = 1);
  /// Stops the clip and every one-shot.
  void stop();
  void pause();
  void unpause();
  /// The clip or a one-shot is sounding (paused counts as not playing).
  bool is_playing() const;
  bool is_paused() const { return paused_; }
  /// Seconds into the clip.
  float time() const { return time_; }
  /// One-shots still sounding.
  int one_shots_playing() const { return int(one_shots_.size()); }

  /// Moves playback on by `dt` seconds of real time.
  void advance(float dt);

  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  struct OneShot {
    AudioClipRef clip;
    float remaining;
  };
  bool can_play(const char* what) const;
  AudioClipRef clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::vector<OneShot> one_shots_;
};

/// The listener's volume and pause, the sources, and the record of starts.
class Audio : public Module {
 public:
  /// Scales every sound; kept within 0..1.
  float listener_volume() const { return volume_; }
  void set_listener_volume(float v);
  /// Pauses every source that does not ignore it.
  bool listener_paused() const { return paused_; }
  void set_listener_paused(bool paused) { paused_ = paused; }

  /// Starts since the front end last took them, oldest first.
  std::vector<AudioStart> take_starts();
  /// Starts of the run, oldest first (the latest few thousand), for tests and logs.
  const std::vector<AudioStart>& history() const { return history_; }

  void add(AudioSource& s) { sources_.emplace_back(&s); }
  void record(AudioStart start);
  void late_frame(World& w, float dt, float unscaled_dt) override;

 private:
  float volume_ = 1;
  bool paused_ = false;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<AudioStart> pending_;
  std::vector<AudioStart> history_;
};

/// The running world's audio module (added on first use).
Audio& audio();

}  // namespace engine
