/*
 * Runs the consent form as a chain of callbacks: fresh consent information, then a form if one is
 * available, then its display while consent is still required. Each step hands the SDK its
 * successor through Guarded, and running_ stays true while an answer is awaited. An error is
 * logged and ends the chain at that step.
 */
#include "game/services/GDPRS.h"

#include <stdexcept>
#include <utility>

#include "game/services/Ads_Manager.h"
#include "sdk/services.h"

namespace {

sdk::Consent& ConsentSdk() {
  sdk::Services* services = sdk::services();
  if (!services) throw std::runtime_error("this run has no consent service");
  return services->consent();
}

}  // namespace

void GDPRS::register_operations(engine::Operations<GDPRS>& ops) {
  ops.add("LoadConsentForm", &GDPRS::LoadConsentForm);
}

template <class... A>
auto GDPRS::Guarded(const char* name, void (GDPRS::*handler)(A...)) {
  // The callback holds a checked reference instead of a bare this, since the answer may outlive
  // the screen.
  engine::Ref<GDPRS> self(this);
  return [self, name, handler](A... args) {
    GDPRS* me = self.try_get();
    if (!me) return;  // the screen went before the answer came
    me->world().run_guarded(*me, name, [&] { (me->*handler)(std::move(args)...); });
  };
}

void GDPRS::start() {
  sdk::RequestParameters parameters;
  parameters.tag_for_under_age_of_consent = false;
  sdk::Consent& consent = ConsentSdk();
  running_ = true;  // only once there is a consent service to answer
  parameters.debug_settings.geography = sdk::DebugGeography::eea;
  parameters.debug_settings.test_device_hashed_ids = {sdk::services()->settings().consent.test_device_id};
  consent.request_info_update(parameters, Guarded("OnConsentInfoUpdated", &GDPRS::OnConsentInfoUpdated));
}

void GDPRS::OnConsentInfoUpdated(std::optional<sdk::FormError> error) {
  running_ = false;
  if (error) {
    engine::log_error(sdk::to_string(*error));
    return;
  }
  // With no form available the flow stops here without a report.
  if (ConsentSdk().is_form_available()) LoadConsentForm();
}

void GDPRS::LoadConsentForm() {
  sdk::Consent& consent = ConsentSdk();
  running_ = true;
  consent.load_form(Guarded("OnLoadConsentForm", &GDPRS::OnLoadConsentForm));
}

void GDPRS::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> error) {
  running_ = false;
  if (error) {
    engine::log_error(sdk::to_string(*error));
    return;
  }
  // The member keeps the form alive after this handler returns, while it is on screen.
  _consentForm = std::move(form);
  if (ConsentSdk().status() == sdk::ConsentStatus::required) {
    running_ = true;
    _consentForm->show(Guarded("OnShowForm", &GDPRS::OnShowForm));
  } else {
    ReportConsent();  // the flow ends: what the player left behind is what the networks hear
  }
}

void GDPRS::OnShowForm(std::optional<sdk::FormError> error) {
  running_ = false;
  if (error) {
    engine::log_error(sdk::to_string(*error));
    return;
  }
  ReportConsent();
  // Loading again rechecks the status: if it is still required the new form shows at once,
  // otherwise OnLoadConsentForm reports a second time and the chain ends.
  LoadConsentForm();
}

void GDPRS::ReportConsent() {
  // Without a manager in the world the report is skipped silently.
  if (Ads_Manager* manager = world().find_object_of_type<Ads_Manager>().try_get()) manager->ReportConsent();
}
