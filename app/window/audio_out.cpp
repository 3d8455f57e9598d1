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

std::vector<float> placeholder_tone(const engine::AudioClip& clip, int rate) {
  const float length = std::clamp(clip.length, 0.02f, 30.0f);
  const std::size_t n = std::size_t(length * float(rate));
  std::vector<float> s(n);
  std::uint32_t noise = name_hash(clip.name) | 1;
  auto next_noise = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return float(noise >> 8) / float(1 << 23) - 1.0f;
  };
  const float dt = 1.0f / float(rate);
  if (has(clip.name, "click") || has(clip.name, "type") || has(clip.name, "tap") || length < 0.08f) {
    for (std::size_t i = 0; i < n; ++i) {
      float t = float(i) * dt;
      s[i] = (0.5f * next_noise() + 0.5f * std::sin(two_pi * 1800 * t)) * std::exp(-t * 90) * 0.5f;
    }
  } else if (has(clip.name, "door") || has(clip.name, "crash") || has(clip.name, "hit")) {
    for (std::size_t i = 0; i < n; ++i) {
      float t = float(i) * dt;
      s[i] = (0.7f * std::sin(two_pi * 90 * t) * std::exp(-t * 9) + 0.3f * next_noise() * std::exp(-t * 30)) * 0.6f;
    }
  } else if (has(clip.name, "engine") || has(clip.name, "motor") || has(clip.name, "heli")) {
    // A hum that loops without a seam: a whole number of cycles.
    const float f = 60;
    for (std::size_t i = 0; i < n; ++i) {
      float ph = two_pi * f * float(i) / float(n) * std::round(length * f) / f;
      s[i] = (0.6f * std::sin(ph) + 0.25f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph)) * 0.35f;
    }
  } else {
    static const int steps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const float f = 262 * std::exp2(float(steps[name_hash(clip.name) % 10]) / 12.0f);
    const float attack = 0.01f, release = std::min(0.08f, length * 0.5f);
    for (std::size_t i = 0; i < n; ++i) {
      float t = float(i) * dt;
      float env = std::min(1.0f, t / attack) * std::min(1.0f, (length - t) / release) * std::exp(-t * 2);
      s[i] = (0.7f * std::sin(two_pi * f * t) + 0.3f * std::sin(two_pi * 2 * f * t)) * env * 0.35f;
    }
  }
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

void AudioOut::update(engine::World&) {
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
  unlock();
}

}  // namespace app::window
