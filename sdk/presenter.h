#pragma once
// The full-screen presenter: the one slot where an interstitial, rewarded or app-open ad (or the
// consent form) shows. Headless, it closes the showing screen after its set time; a window front
// end draws showing() and wires its close button to close(). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/dispatcher.h"

namespace sdk {

enum class FullScreen { interstitial, rewarded, app_open, consent_form };
std::string_view to_string(FullScreen kind);

/// What a front end needs to draw the showing screen.
struct Showing {
  FullScreen kind = FullScreen::interstitial;
  std::string network;  ///< "mediation", "second_network" or "consent"
  std::string unit;     ///< ad unit identifier (empty for the consent form)
  double duration = 0;  ///< seconds it stays up by itself
  double time_left = 0;
  bool rewarded = false;  ///< pays only when left up to the end
};

/// A screen an SDK asks the presenter to show.
struct Presentation {
  FullScreen kind = FullScreen::interstitial;
  std::string network;
  std::string unit;
  double seconds = 0;
  bool rewarded = false;
  bool takes_focus = true;
  bool returns_focus = true;
  /// Runs on the main thread when the screen goes away; `watched` is false when it was closed
  /// before its time was up.
  std::function<void(bool watched)> on_close;
  /// Runs when the user taps the screen.
  std::function<void()> on_click;
};

class Presenter {
 public:
  /// `clock` is real (unscaled) seconds: an ad plays on while the game is paused.
  Presenter(Dispatcher& dispatcher, std::function<double()> clock);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  /// Called with false when a full-screen screen takes focus and true when it gives it back;
  /// each call arrives at a frame start, like the SDK events.
  std::function<void(bool focused)> on_focus_changed;

  std::optional<Showing> showing() const;
  /// The front end's close button: the showing screen goes away now.
  void close();
  /// The user tapped the showing screen.
  void click();
  /// Closes the showing screen once its time is up. Called once per frame.
  void pump();

  /// SDK side: shows `p`; false (and nothing happens) while another screen is showing.
  bool present(Presentation p);

  struct Record {
    FullScreen kind;
    std::string network;
    std::string unit;
    bool watched;  ///< left up to the end (false: closed early)
  };
  /// Every screen that has closed, in order.
  const std::vector<Record>& history() const { return history_; }

 private:
  void end(bool watched);
  void focus(bool focused);

  Dispatcher& dispatcher_;
  std::function<double()> clock_;
  Lifetime lifetime_;
  std::optional<Presentation> current_;
  double shown_at_ = 0;
  std::vector<Record> history_;
};

}  // namespace sdk
