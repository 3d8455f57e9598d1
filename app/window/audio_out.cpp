#include "app/window/audio_out.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/packages/car_controller.h"

namespace app::window {
namespace {

constexpr float two_pi = 6.28318530718f;

bool has(const std::string& name, const char* word) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find(word) != std::string::npos;
}

std::uint32_t name_hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

void audio_callback(void* user, Uint8* stream, int len) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

}  // namespace

namespace {

/// Little sound-making pieces shared by the clips below.
struct Synth {
  int rate;
  std::uint32_t noise_state;
  explicit Synth(int r, std::uint32_t seed) : rate(r), noise_state(seed | 1) {}
  float noise() {
    noise_state = noise_state * 1664525u + 1013904223u;
    return float(noise_state >> 8) / float(1 << 23) - 1.0f;
  }
  float t(std::size_t i) const { return float(i) / float(rate); }
};

float saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }
float tri(float phase) { return 4.0f * std::abs(phase - std::floor(phase + 0.5f)) - 1.0f; }

/// Attack and release at the ends so a clip never starts or stops with a crack.
void fade_ends(std::vector<float>& s, int rate, float attack = 0.003f, float release = 0.01f) {
  const std::size_t a = std::min(s.size(), std::size_t(attack * float(rate)));
  const std::size_t r = std::min(s.size(), std::size_t(release * float(rate)));
  for (std::size_t i = 0; i < a; ++i) s[i] *= float(i) / float(a);
  for (std::size_t i = 0; i < r; ++i) s[s.size() - 1 - i] *= float(i) / float(r);
}

/// A sharp tick: a burst of bright noise and a high ping, gone in a few milliseconds.
void click(std::vector<float>& s, Synth& x, std::size_t from, float gain, float pitch) {
  for (std::size_t i = from; i < s.size(); ++i) {
    float t = x.t(i - from);
    if (t > 0.04f) break;
    s[i] += gain * (0.6f * x.noise() * std::exp(-t * 400) + 0.5f * std::sin(two_pi * pitch * t) * std::exp(-t * 150));
  }
}

/// A heavy body shutting: a low thud that dies fast, with a latch's tick on top.
void thump(std::vector<float>& s, Synth& x, std::size_t from, float gain) {
  float low = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    float t = x.t(i - from);
    low += (x.noise() - low) * 0.05f;  // dull noise
    s[i] += gain * (0.8f * std::sin(two_pi * (60 + 40 * std::exp(-t * 30)) * t) * std::exp(-t * 14) +
                    1.5f * low * std::exp(-t * 25));
  }
  click(s, x, from, gain * 0.7f, 2400);
}

/// Footfalls and cloth: soft noise taps, a step every third of a second.
void steps(std::vector<float>& s, Synth& x, float start, float end, float gain) {
  float low = 0;
  for (float at = start; at < end; at += 0.3f) {
    std::size_t from = std::size_t(at * float(x.rate));
    for (std::size_t i = from; i < s.size(); ++i) {
      float t = x.t(i - from);
      if (t > 0.12f) break;
      low += (x.noise() - low) * 0.2f;
      s[i] += gain * low * std::exp(-t * 45);
    }
  }
}

/// A clip that loops without a seam: `fn` is sampled over a whole number of its own periods.
template <class Fn>
void loop_fill(std::vector<float>& s, Fn fn) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = fn(float(i) / float(s.size()));
}

float midi(int note) { return 440.0f * std::exp2(float(note - 69) / 12.0f); }

/// Music: a bass line, chords and a tune over a four-chord round, in whole bars so the clip
/// loops. The menu's is slow and soft; a level's drives along with a beat.
void music(std::vector<float>& s, Synth& x, bool level) {
  const float bpm = level ? 128.0f : 84.0f;
  const float beat = 60.0f / bpm;
  const float total = float(s.size()) / float(x.rate);
  const int bars = std::max(1, int(std::floor(total / (4 * beat))));
  const float stretch = total / (float(bars) * 4 * beat);  // whole bars fill the clip exactly
  const int roots[4] = {level ? 45 : 48, level ? 41 : 45, level ? 48 : 41, level ? 43 : 43};  // A F C G / C Am F G
  const bool minor[4] = {level, !level, false, false};
  const int tune[16] = {0, 2, 4, 7, 4, 2, 0, -1, 0, 4, 7, 9, 7, 4, 2, 4};
  float low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = x.t(i) / stretch;
    float beats = t / beat;
    int bar = int(beats / 4) % 4;
    float in_beat = beats - std::floor(beats);
    int root = roots[bar];
    int third = minor[bar] ? 3 : 4;
    float v = 0;
    // Bass on every beat (a level's on every half beat).
    float bass_phase = level ? std::fmod(beats * 2, 1.0f) : in_beat;
    v += 0.30f * std::sin(two_pi * midi(root - 12) * x.t(i)) * std::exp(-bass_phase * 3);
    // The chord, held softly.
    for (int n : {0, third, 7}) v += 0.07f * (level ? saw(midi(root + 12 + n) * x.t(i)) * 0.6f : std::sin(two_pi * midi(root + 12 + n) * x.t(i)));
    // The tune: a note each beat (half beat in a level), plucked.
    int step = int(level ? beats * 2 : beats) % 16;
    float note_phase = level ? std::fmod(beats * 2, 1.0f) : in_beat;
    float f = midi(root + 24 + tune[step]);
    v += 0.16f * (std::sin(two_pi * f * x.t(i)) + 0.3f * std::sin(two_pi * 2 * f * x.t(i))) * std::exp(-note_phase * 4);
    if (level) {
      // Kick on the beat, hats between.
      v += 0.45f * std::sin(two_pi * (50 + 90 * std::exp(-in_beat * beat * 40)) * in_beat * beat) * std::exp(-in_beat * 9);
      float off = std::fmod(beats + 0.5f, 1.0f);
      float n = x.noise();
      low += (n - low) * 0.5f;
      v += 0.10f * (n - low) * std::exp(-off * 30);
    }
    s[i] = v * 0.55f;
  }
}

/// A siren: two tones taking turns (or a rising and falling wail for a "wail"), bright and loud.
void siren(std::vector<float>& s, Synth& x, bool wail) {
  double phase = 0;
  const float total = float(s.size()) / float(x.rate);
  const float cycles = std::max(1.0f, std::round(total / (wail ? 2.0f : 1.0f)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    float u = float(i) / float(s.size()) * cycles;  // whole cycles: it loops
    float w = u - std::floor(u);
    float f = wail ? 650 + 500 * (0.5f - 0.5f * std::cos(two_pi * w)) : (w < 0.5f ? 960.0f : 770.0f);
    phase += f / float(x.rate);
    float p = float(phase - std::floor(phase));
    s[i] = 0.35f * (0.7f * square(p) * 0.5f + 0.5f * std::sin(two_pi * p) + 0.2f * tri(2 * p));
  }
}

}  // namespace

std::vector<float> engine_note(int rate, float seconds) {
  // An engine at idle: firing pulses at 40 Hz with their harmonics and a little roughness, one
  // second long in whole cycles so it loops; the pitch of its voice follows the car's speed.
  std::vector<float> s(std::size_t(std::max(seconds, 0.1f) * float(rate)));
  const float cycles = std::round(10.0f * float(s.size()) / float(rate)) * 4;  // a multiple of four
  loop_fill(s, [&](float u) {
    float p = u * cycles;
    float pulse = std::exp(-6.0f * (p - std::floor(p)));  // a firing, then the next
    // Every other firing and every fourth a little different: the lope of a real engine.
    return 0.45f * (0.6f * pulse - 0.1f + 0.35f * std::sin(two_pi * p) + 0.2f * std::sin(two_pi * 0.5f * p) +
                    0.12f * std::sin(two_pi * 0.25f * p) + 0.15f * saw(2 * p + 0.5f));
  });
  return s;
}

float engine_note_pitch(float speed_kmh) {
  // Idle at 1; the note climbs with the road speed, as through the gears of one long gear.
  return std::clamp(1.0f + std::abs(speed_kmh) / 45.0f, 1.0f, 4.0f);
}

std::vector<float> placeholder_tone(const engine::AudioClip& clip, int rate) {
  const float length = std::clamp(clip.length, 0.02f, 30.0f);
  const std::size_t n = std::size_t(length * float(rate));
  std::vector<float> s(n, 0.0f);
  Synth x(rate, name_hash(clip.name));
  auto at = [&](float seconds) { return std::min(n, std::size_t(seconds * float(rate))); };
  if (has(clip.name, "music")) {
    music(s, x, !has(clip.name, "menu"));
    return s;  // it loops: no fades at the ends
  }
  if (has(clip.name, "siren")) {
    siren(s, x, has(clip.name, "wail"));
    return s;
  }
  if (has(clip.name, "engine") || has(clip.name, "motor")) return engine_note(rate, length);
  if (has(clip.name, "rotor") || has(clip.name, "heli") || has(clip.name, "drone")) {
    // Blades chopping the air: noise beaten by the blade rate over a low turbine hum; loops.
    float low = 0;
    const float chops = std::round(length * 14.0f), hum = std::round(length * 110.0f);
    loop_fill(s, [&](float u) {
      low += (x.noise() - low) * 0.08f;
      float beat = std::pow(0.5f + 0.5f * std::cos(two_pi * u * chops), 4.0f);
      return 0.55f * (1.6f * low * (0.25f + beat)) + 0.12f * std::sin(two_pi * u * hum);
    });
    return s;
  }
  if (has(clip.name, "door open")) {
    // The latch lets go, then the door swings out on its hinge.
    click(s, x, 0, 0.7f, 1800);
    click(s, x, at(0.035f), 0.5f, 1400);
    float low = 0;
    for (std::size_t i = at(0.06f); i < n; ++i) {
      float t = x.t(i) - 0.06f;
      low += (x.noise() - low) * 0.06f;
      float creak = std::sin(two_pi * (300 + 180 * t) * t) * (0.5f + 0.5f * std::sin(two_pi * 23 * t));
      s[i] += (0.5f * low + 0.08f * creak) * std::exp(-t * 5);
    }
  } else if (has(clip.name, "door close") || has(clip.name, "car door") || has(clip.name, "crash") ||
             has(clip.name, "hit")) {
    thump(s, x, 0, 0.7f);
  } else if (has(clip.name, "get in")) {
    // Two steps up to the seat, the door pulled shut.
    steps(s, x, 0, std::max(0.0f, length - 0.35f), 0.5f);
    thump(s, x, at(std::max(0.0f, length - 0.3f)), 0.7f);
  } else if (has(clip.name, "get out")) {
    // The door's latch, then steps away.
    click(s, x, 0, 0.7f, 1800);
    click(s, x, at(0.035f), 0.5f, 1400);
    steps(s, x, 0.15f, length, 0.5f);
  } else if (has(clip.name, "click") || has(clip.name, "type") || has(clip.name, "tap") || length < 0.08f) {
    click(s, x, 0, 0.8f, has(clip.name, "type") ? 3200.0f : 2000.0f);
  } else if (has(clip.name, "chime") || has(clip.name, "ring") || has(clip.name, "bell")) {
    // A bell: a few partials that are not quite harmonic, ringing out.
    const float f = 880;
    for (std::size_t i = 0; i < n; ++i) {
      float t = x.t(i);
      s[i] = 0.35f * std::exp(-t * 5) *
             (std::sin(two_pi * f * t) + 0.5f * std::sin(two_pi * f * 2.76f * t) * std::exp(-t * 4) +
              0.25f * std::sin(two_pi * f * 5.4f * t) * std::exp(-t * 8));
    }
  } else if (has(clip.name, "splash") || has(clip.name, "water")) {
    // A rush of noise that thins out as the spray falls.
    float low = 0, lower = 0;
    for (std::size_t i = 0; i < n; ++i) {
      float t = x.t(i);
      low += (x.noise() - low) * 0.3f;
      lower += (low - lower) * 0.05f;
      s[i] = (0.7f * (low - lower) * std::exp(-t * 3) + 0.9f * lower * std::exp(-t * 6)) * std::min(1.0f, t * 40);
    }
  } else if (has(clip.name, "pick") || has(clip.name, "unlock") || has(clip.name, "coin") || has(clip.name, "reward")) {
    // Something good: two bright notes going up.
    for (std::size_t i = 0; i < n; ++i) {
      float t = x.t(i);
      float f = t < length * 0.4f ? 988 : 1319;
      float local = t < length * 0.4f ? t : t - length * 0.4f;
      s[i] = 0.35f * (square(f * t) * 0.3f + std::sin(two_pi * f * t)) * std::exp(-local * 10);
    }
  } else {
    static const int steps_of_scale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const float f = 262 * std::exp2(float(steps_of_scale[name_hash(clip.name) % 10]) / 12.0f);
    for (std::size_t i = 0; i < n; ++i) {
      float t = x.t(i);
      s[i] = (0.7f * std::sin(two_pi * f * t) + 0.3f * std::sin(two_pi * 2 * f * t)) * std::exp(-t * 2) * 0.35f;
    }
  }
  fade_ends(s, rate);
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  return s;
}

std::uint64_t Mixer::play(Samples samples, float gain, float pitch, bool loop) {
  Voice v;
  v.id = next_++;
  v.samples = std::move(samples);
  v.gain = gain;
  v.pitch = pitch;
  v.loop = loop;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::set(std::uint64_t id, float gain, float pitch, bool paused) {
  for (Voice& v : voices_)
    if (v.id == id) {
      v.gain = gain;
      v.pitch = pitch;
      v.paused = paused;
    }
}

void Mixer::stop(std::uint64_t id) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }), voices_.end());
}

float Mixer::pitch(std::uint64_t id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return v.pitch;
  return 0;
}

bool Mixer::playing(std::uint64_t id) const {
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double n = double(s.size());
    if (v.paused || v.pitch <= 0 || s.empty()) continue;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= n) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, n);
      }
      std::size_t a = std::size_t(v.position);
      std::size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
      float f = float(v.position - double(a));
      float x = (s[a] + (s[b] - s[a]) * f) * v.gain;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.position += v.pitch;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.position >= double(v.samples->size()); }),
                voices_.end());
  // Headroom for several voices at once, then a hard stop at full scale.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * 0.7f, -1.0f, 1.0f);
}

AudioOut::AudioOut() = default;

AudioOut::~AudioOut() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::log_warning(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = &mixer_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    engine::log_warning(std::string("no sound: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer_.set_rate(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::lock() {
  if (device_) SDL_LockAudioDevice(device_);
}
void AudioOut::unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

Samples AudioOut::samples_for(const engine::AudioClipRef& clip) {
  auto it = cache_.find(clip.get());
  if (it != cache_.end() && it->second.first.lock() == clip) return it->second.second;
  std::vector<float> data;
  if (!clip->file.empty()) {
    SDL_AudioSpec wav_format{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(clip->file.c_str(), &wav_format, &buf, &len)) {
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_F32SYS, 1, mixer_.rate()) >= 0) {
        std::vector<Uint8> work(std::size_t(len) * std::size_t(std::max(cvt.len_mult, 1)));
        std::copy(buf, buf + len, work.begin());
        cvt.buf = work.data();
        cvt.len = int(len);
        if (SDL_ConvertAudio(&cvt) == 0) {
          const float* f = reinterpret_cast<const float*>(work.data());
          data.assign(f, f + cvt.len_cvt / int(sizeof(float)));
        }
      }
      SDL_FreeWAV(buf);
    }
    if (data.empty()) engine::log_warning("can't read the sound " + clip->file + "; a tone stands in for it");
  }
  if (data.empty()) data = placeholder_tone(*clip, mixer_.rate());
  Samples s = std::make_shared<const std::vector<float>>(std::move(data));
  cache_[clip.get()] = {clip, s};
  return s;
}

void AudioOut::update(engine::World& world) {
  engine::Audio& audio = engine::audio();
  std::vector<engine::AudioStart> starts = audio.take_starts();
  for (auto it = cache_.begin(); it != cache_.end();) it = it->second.first.expired() ? cache_.erase(it) : std::next(it);

  lock();
  for (const engine::AudioStart& s : starts) {
    if (!s.clip) continue;
    Samples samples = samples_for(s.clip);
    if (!s.one_shot) {
      // The source's clip starts over: its earlier playing stops.
      for (Tracked& t : tracked_)
        if (!t.one_shot && t.source == s.source) mixer_.stop(t.voice);
    }
    std::uint64_t voice = mixer_.play(samples, s.volume, s.pitch, s.loop && !s.one_shot);
    tracked_.push_back({voice, s.source, s.clip, s.one_shot, s.volume});
  }
  const float listener = audio.listener_volume();
  const bool listener_paused = audio.listener_paused();
  std::vector<Tracked> kept;
  for (Tracked& t : tracked_) {
    engine::AudioSource* src = t.source.try_get();
    bool over = !mixer_.playing(t.voice) || !src;
    if (!over && !t.one_shot) over = src->clip() != t.clip || (!src->is_playing() && !src->is_paused());
    if (!over && t.one_shot) over = src->one_shots_playing() == 0 && !src->is_paused();
    if (over) {
      mixer_.stop(t.voice);
      continue;
    }
    float gain = (t.one_shot ? t.volume : src->volume()) * (src->mute ? 0.0f : 1.0f) * listener;
    bool paused = src->is_paused() || (listener_paused && !src->ignore_listener_pause);
    mixer_.set(t.voice, gain, src->pitch(), paused);
    kept.push_back(t);
  }
  tracked_ = std::move(kept);
  update_engines(world, listener, listener_paused);
  unlock();
}

std::uint64_t AudioOut::engine_voice(const engine::Object& car) const {
  for (const auto& [ref, voice] : engines_)
    if (ref.try_get() == &car) return voice;
  return 0;
}

void AudioOut::update_engines(engine::World& world, float listener, bool paused) {
  if (!engine_samples_) engine_samples_ = std::make_shared<const std::vector<float>>(engine_note(mixer_.rate()));
  // Heard from the camera: a car far off is quieter.
  glm::vec3 ear{0};
  if (engine::Camera* cam = engine::Camera::main().try_get()) ear = cam->object().position();
  std::vector<std::pair<engine::Ref<engine::Object>, std::uint64_t>> kept;
  for (auto& ref : world.find_objects_of_type<engine::CarController>()) {
    engine::CarController* car = ref.try_get();
    if (!car || !car->is_active_and_enabled() || !car->engine_running) continue;
    engine::Object& o = car->object();
    const float distance = glm::length(o.position() - ear);
    const float gain = 0.3f / (1.0f + distance / 8.0f) * listener;
    const float pitch = engine_note_pitch(car->speed);
    std::uint64_t voice = 0;
    for (auto& e : engines_)
      if (e.first.try_get() == &o) voice = e.second;
    if (!voice || !mixer_.playing(voice)) voice = mixer_.play(engine_samples_, gain, pitch, true);
    mixer_.set(voice, gain, pitch, paused);
    kept.push_back({engine::Ref<engine::Object>(o), voice});
  }
  for (auto& [ref, voice] : engines_) {
    bool still = false;
    for (auto& k : kept) still = still || k.second == voice;
    if (!still) mixer_.stop(voice);
  }
  engines_ = std::move(kept);
}

}  // namespace app::window
