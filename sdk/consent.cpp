#include "sdk/consent.h"

#include <algorithm>

namespace sdk {

std::string to_string(const FormError& error) {
  return "consent error " + std::to_string(error.code) + ": " + error.message;
}

namespace detail {

struct ConsentCore {
  // The status is read from the settings member, which is declared earlier and so already
  // initialised; s has been moved from by then. The dispatcher and presenter are held by reference
  // and must outlive the core.
  ConsentCore(ConsentSettings s, Dispatcher& d, Presenter& p)
      : settings(std::move(s)), dispatcher(d), presenter(p), status(settings.initial_status) {}
  ConsentSettings settings;
  Dispatcher& dispatcher;
  Presenter& presenter;
  CallLog calls;
  std::vector<RequestParameters> requests;
  ConsentStatus status;
  // Set by a successful update and not cleared afterwards; is_form_available() and load_form()
  // both depend on it.
  bool updated = false;
  int dismissed = 0;
};

}  // namespace detail

namespace {

// Error codes of the consent stand-in, one per step that can fail.
constexpr int kUpdateError = 1;
constexpr int kLoadError = 2;
constexpr int kShowError = 3;

std::string geography_name(DebugGeography g) {
  switch (g) {
    case DebugGeography::disabled: return "disabled";
    case DebugGeography::eea: return "eea";
    case DebugGeography::not_eea: return "not_eea";
  }
  // The enum can carry a number it does not name; 7 then reads "7".
  return std::to_string(int(g));
}

}  // namespace

void ConsentForm::show(std::function<void(std::optional<FormError>)> on_dismissed) {
  auto core = core_.lock();
  // With Consent gone nothing is logged and on_dismissed is not called.
  if (!core) return;
  core->calls.add("form.show");
  // Failures arrive after the latency, not inside show(), so the handler and message are captured
  // by value: they outlive this call.
  auto fail = [&](std::string message) {
    core->dispatcher.raise_after(
        core->settings.latency,
        [on_dismissed, message](std::uint64_t) {
          if (on_dismissed) on_dismissed(FormError{kShowError, message});
        },
        core);
  };
  if (!core->settings.show_error.empty()) return fail(core->settings.show_error);
  if (used_) return fail("This form was already shown; load a new one");
  if (core->presenter.showing()) return fail("Another full-screen screen is showing");
  // Set only after every check has passed, so an attempt refused because another screen is up does
  // not use up the form.
  used_ = true;
  Presentation p;
  p.kind = FullScreen::consent_form;
  p.network = "consent";
  p.seconds = core->settings.form_seconds;
  p.takes_focus = core->settings.takes_focus;
  p.returns_focus = core->settings.returns_focus;
  // The close handler captures the core weakly and the form not at all, so the caller may release
  // the form while it is on screen.
  std::weak_ptr<detail::ConsentCore> weak = core;
  p.on_close = [weak, on_dismissed](bool) {
    auto core = weak.lock();
    if (!core) return;
    // The status the user leaves behind: one per dismissal, the last one repeating.
    const auto& after = core->settings.status_after_form;
    // With two statuses, the first three dismissals use entries 0, 1 and 1. An empty list leaves
    // the status as it was.
    if (!after.empty()) core->status = after[std::min<std::size_t>(core->dismissed, after.size() - 1)];
    ++core->dismissed;
    // Queued after the status and count have changed, so the handler sees the new values.
    core->dispatcher.raise_now(
        [on_dismissed](std::uint64_t) {
          if (on_dismissed) on_dismissed(std::nullopt);
        },
        core);
  };
  core->presenter.present(std::move(p));
}

Consent::Consent(ConsentSettings settings, Dispatcher& dispatcher, Presenter& presenter)
    : core_(std::make_shared<detail::ConsentCore>(std::move(settings), dispatcher, presenter)) {}

Consent::~Consent() = default;

void Consent::request_info_update(const RequestParameters& parameters,
                                  std::function<void(std::optional<FormError>)> on_done) {
  std::vector<std::string> args{parameters.tag_for_under_age_of_consent ? "under_age" : "of_age",
                                geography_name(parameters.debug_settings.geography)};
  for (const std::string& id : parameters.debug_settings.test_device_hashed_ids) args.push_back(id);
  core_->calls.add("request_info_update", std::move(args));
  core_->requests.push_back(parameters);
  // A raw pointer is enough here: the delivery is dropped if the core has died, and the core is
  // not read again after on_done runs.
  detail::ConsentCore* core = core_.get();
  core_->dispatcher.raise_after(
      core_->settings.latency,
      [core, on_done = std::move(on_done)](std::uint64_t) {
        if (!core->settings.update_error.empty()) {
          if (on_done) on_done(FormError{kUpdateError, core->settings.update_error});
          return;
        }
        // Both are set before on_done, so the handler can read the new status and load a form at
        // once.
        core->updated = true;
        core->status = core->settings.status_after_update;
        if (on_done) on_done(std::nullopt);
      },
      core_);
}

bool Consent::is_form_available() const { return core_->updated && core_->settings.form_available; }

void Consent::load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> on_loaded) {
  core_->calls.add("load_form");
  std::weak_ptr<detail::ConsentCore> weak = core_;
  core_->dispatcher.raise_after(
      core_->settings.latency,
      [weak, on_loaded = std::move(on_loaded)](std::uint64_t) {
        auto core = weak.lock();
        if (!core || !on_loaded) return;
        if (!core->settings.load_error.empty()) return on_loaded(nullptr, FormError{kLoadError, core->settings.load_error});
        // Checked at delivery, not at the request, so an update delivered while the load was
        // waiting counts.
        if (!core->updated || !core->settings.form_available)
          return on_loaded(nullptr, FormError{kLoadError, "No consent form is available"});
        on_loaded(std::make_shared<ConsentForm>(weak), std::nullopt);
      },
      core_);
}

ConsentStatus Consent::status() const { return core_->status; }
const std::vector<RequestParameters>& Consent::requests() const { return core_->requests; }
const CallLog& Consent::calls() const { return core_->calls; }
int Consent::forms_dismissed() const { return core_->dismissed; }

void Consent::set_form_seconds(double seconds) { core_->settings.form_seconds = seconds; }

}  // namespace sdk
