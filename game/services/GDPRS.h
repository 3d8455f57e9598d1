#pragma once
// The consent form: at its first frame asks the consent SDK whether consent must be asked for,
// loads the form when there is one and shows it for as long as consent is still required.
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "sdk/consent.h"

class GDPRS : public engine::Behaviour<GDPRS> {
 public:
  std::shared_ptr<sdk::ConsentForm> _consentForm;  // the form last loaded

  void start() override;
  /// From the first frame until the flow ends (no form, consent no longer required, or an error).
  bool flow_running() const { return running_; }

  void OnConsentInfoUpdated(std::optional<sdk::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> error);
  void OnShowForm(std::optional<sdk::FormError> error);

  static void register_operations(engine::Operations<GDPRS>& ops);

 private:
  bool running_ = false;
  /// Wraps a handler so it runs inside the guard, and only while this component lives.
  template <class... A>
  auto Guarded(const char* name, void (GDPRS::*handler)(A...));
  /// Tells the ad networks what the player now has on record.
  void ReportConsent();
};
