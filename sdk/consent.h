#pragma once
// Stand-in for the consent SDK: information update with request parameters, form availability,
// loading and showing the form, the consent status. The status after each step is a setting.
// Main thread only; callbacks arrive at a frame start.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/call_log.h"
#include "sdk/dispatcher.h"
#include "sdk/presenter.h"
#include "sdk/settings.h"

namespace sdk {

enum class DebugGeography : int { disabled = 0, eea = 1, not_eea = 2 };

struct DebugSettings {
  DebugGeography geography = DebugGeography::disabled;
  std::vector<std::string> test_device_hashed_ids;
};

struct RequestParameters {
  bool tag_for_under_age_of_consent = false;
  DebugSettings debug_settings;
};

struct FormError {
  int code = 0;
  std::string message;
};
/// "consent error 2: message", for the game's error line.
std::string to_string(const FormError& error);

class Consent;
namespace detail {
struct ConsentCore;
}

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  /// Shows the form; `on_dismissed` runs when the user closes it, with an error when it could not
  /// be shown. A form shows once; load another to show it again.
  void show(std::function<void(std::optional<FormError>)> on_dismissed);

  explicit ConsentForm(std::weak_ptr<detail::ConsentCore> core) : core_(std::move(core)) {}

 private:
  std::weak_ptr<detail::ConsentCore> core_;
  bool used_ = false;
};

class Consent {
 public:
  Consent(ConsentSettings settings, Dispatcher& dispatcher, Presenter& presenter);
  ~Consent();
  Consent(const Consent&) = delete;
  Consent& operator=(const Consent&) = delete;

  void request_info_update(const RequestParameters& parameters, std::function<void(std::optional<FormError>)> on_done);
  /// False until an update has succeeded.
  bool is_form_available() const;
  void load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> on_loaded);
  ConsentStatus status() const;

  // ---- for tests ----
  const std::vector<RequestParameters>& requests() const;
  const CallLog& calls() const;
  /// Forms dismissed so far.
  int forms_dismissed() const;
  /// How long the next forms stay up before the user dismisses them.
  void set_form_seconds(double seconds);

 private:
  std::shared_ptr<detail::ConsentCore> core_;
};

}  // namespace sdk
