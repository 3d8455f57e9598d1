/*
 * Tracks what sounds without producing any sound. A source joins the Audio module in awake();
 * play() and play_one_shot() then change its own state and hand an AudioStart to Audio::record(),
 * which queues it for a front end and keeps it in the history. Once a frame late_frame() moves the
 * sources on by unscaled time, and that is where clips end, loop or run out.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

AudioClipRef make_clip(std::string name, float length, std::string file) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->length = length;
  c->file = std::move(file);
  return c;
}

namespace {
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }  // NaN reads 0
}  // namespace

// ---- source -------------------------------------------------------------------------------------

void AudioSource::awake() { audio().add(*this); }

void AudioSource::on_enable() {
  if (play_on_awake && clip_) play();
}

void AudioSource::on_disable() {
  // A hidden or disabled source falls silent, as on the device.
  playing_ = false;
  paused_ = false;
  one_shots_.clear();
}

void AudioSource::set_clip(AudioClipRef clip) {
  // Setting the same clip again must not interrupt it. A real change leaves one-shots sounding, as
  // they hold their own clips.
  if (clip == clip_) return;
  clip_ = std::move(clip);
  playing_ = false;
  time_ = 0;
}

void AudioSource::set_volume(float v) { volume_ = clamp01(v); }
// Written so that NaN also becomes 0. At 0 the clip stays playing but its time stands still.
void AudioSource::set_pitch(float p) { pitch_ = p > 0 ? p : 0.0f; }

bool AudioSource::can_play(const char* what) const {
  if (is_active_and_enabled()) return true;
  log_warning("audio source on \"" + object().name() + "\" is disabled or hidden; " + what + " ignored");
  return false;
}

void AudioSource::play() {
  if (!clip_ || !can_play("play")) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  // Volume, pitch and loop are copied as they are now; later changes to the source do not alter a
  // recorded start.
  audio().record({Ref<AudioSource>(this), clip_, false, volume_, pitch_, loop, World::current().time().frame});
}

void AudioSource::play_one_shot(AudioClipRef clip, float volume_scale) {
  if (!clip || !can_play("play_one_shot")) return;
  // A negative length becomes 0, so the entry is dropped at the next advance().
  one_shots_.push_back({clip, std::max(clip->length, 0.0f)});
  audio().record({Ref<AudioSource>(this), clip, true, clamp01(volume_ * volume_scale), pitch_, false,
                  World::current().time().frame});
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  one_shots_.clear();
}

void AudioSource::pause() {
  if (playing_) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

bool AudioSource::is_playing() const {
  if (paused_) return false;
  return playing_ || !one_shots_.empty();
}

void AudioSource::advance(float dt) {
  float step = dt * pitch_;
  if (playing_ && !paused_ && clip_) {
    time_ += step;
    float length = clip_->length;
    // Handled apart because fmod by 0 gives NaN. A looping clip without length keeps playing at
    // time 0, any other ends here.
    if (length <= 0) {
      playing_ = loop;
      time_ = 0;
    } else if (time_ >= length) {
      if (loop) {
        // Keeps the overshoot: with length 2, time 1.9 and step 0.3, 2.2 wraps to 0.2. A step
        // spanning several lengths wraps correctly too.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // Remaining time is in clip seconds, so at pitch 2 a 3-second one-shot lasts 1.5 seconds.
  for (OneShot& s : one_shots_) s.remaining -= step;
  std::erase_if(one_shots_, [](const OneShot& s) { return s.remaining <= 0; });
}

// ---- module -------------------------------------------------------------------------------------

void Audio::set_listener_volume(float v) { volume_ = clamp01(v); }

std::vector<AudioStart> Audio::take_starts() { return std::exchange(pending_, {}); }

void Audio::record(AudioStart start) {
  pending_.push_back(start);
  // The move must come second, after pending_ has taken its copy.
  history_.push_back(std::move(start));
  // A front end that never takes them must not make the run grow without end.
  if (pending_.size() > 4096) pending_.erase(pending_.begin(), pending_.begin() + 2048);
  // Dropping the oldest 2048 at once leaves 2049, so the costly shift happens only once per 2048
  // starts.
  if (history_.size() > 4096) history_.erase(history_.begin(), history_.begin() + 2048);
}

void Audio::late_frame(World&, float, float unscaled_dt) {
  for (auto& r : sources_) {
    AudioSource* s = r.try_get();
    if (!s || !s->is_active_and_enabled()) continue;
    if (paused_ && !s->ignore_listener_pause) continue;
    s->advance(unscaled_dt);
  }
  // Dead references are removed after the loop, as erasing inside it would invalidate the
  // iteration.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r.alive(); });
}

Audio& audio() { return World::current().module_or_add<Audio>(); }

}  // namespace engine
