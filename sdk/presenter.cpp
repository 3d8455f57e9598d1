/*
 * Keeps at most one screen in a slot and times it with the given clock. present fills the slot;
 * close or the per-frame pump empties it through end, which records the screen and runs its
 * on_close. Focus changes are posted to the dispatcher, not called directly.
 */
#include "sdk/presenter.h"

#include <algorithm>

#include "engine/log.h"

namespace sdk {

std::string_view to_string(FullScreen kind) {
  switch (kind) {
    case FullScreen::interstitial: return "interstitial";
    case FullScreen::rewarded: return "rewarded";
    case FullScreen::app_open: return "appopen";
    case FullScreen::consent_form: return "consent_form";
  }
  return "?";
}

Presenter::Presenter(Dispatcher& dispatcher, std::function<double()> clock)
    : dispatcher_(dispatcher), clock_(std::move(clock)) {}

std::optional<Showing> Presenter::showing() const {
  if (!current_) return std::nullopt;
  Showing s;
  s.kind = current_->kind;
  s.network = current_->network;
  s.unit = current_->unit;
  s.duration = current_->seconds;
  // Time can run past the end before the next pump: 5 seconds set and 5.5 gone gives 0, not -0.5.
  s.time_left = std::max(0.0, current_->seconds - (clock_() - shown_at_));
  s.rewarded = current_->rewarded;
  return s;
}

bool Presenter::present(Presentation p) {
  if (current_) return false;
  engine::log_info("sdk: presenter shows " + std::string(to_string(p.kind)) + " " + p.unit);
  bool takes = p.takes_focus;
  current_ = std::move(p);
  shown_at_ = clock_();
  if (takes) focus(false);
  return true;
}

void Presenter::close() {
  // A close at or after the full time counts as watched, even if pump hasn't run yet.
  if (current_) end(clock_() - shown_at_ >= current_->seconds);
}

void Presenter::click() {
  if (current_ && current_->on_click) current_->on_click();
}

void Presenter::pump() {
  if (current_ && clock_() - shown_at_ >= current_->seconds) end(true);
}

void Presenter::end(bool watched) {
  // The slot is emptied before on_close runs, so that callback can present another screen at once.
  Presentation p = std::move(*current_);
  current_.reset();
  history_.push_back({p.kind, p.network, p.unit, watched});
  engine::log_info("sdk: presenter closes " + std::string(to_string(p.kind)) + " " + p.unit);
  // The SDK's close events go out first, then focus comes back.
  if (p.on_close) p.on_close(watched);
  if (p.returns_focus) focus(true);
}

void Presenter::focus(bool focused) {
  dispatcher_.post(
      [this, focused] {
        if (on_focus_changed) on_focus_changed(focused);
      },
      lifetime_.watch());
}

}  // namespace sdk
