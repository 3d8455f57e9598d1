/*
 * Runs the consent service through whole flows on the rig's clock and compares the steps taken
 * with expected text. Flow chains the calls through callbacks: a good update leads to a load, a
 * load with consent still required leads to a show, and a dismissal leads back to the load. The
 * JSON settings decide the latency, statuses and errors, so a test picks where the chain ends.
 * Results arrive only while the rig runs, so each check follows a run long enough for the
 * latencies before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/rig.h"

namespace {

using sdk::ConsentStatus;
using sdk_test::Rig;
using sdk_test::settings_from;
using testing::ElementsAre;

/// The flow a consent screen runs: update, then load and show the form for as long as consent
/// is required; every step it takes is written down.
struct Flow {
  explicit Flow(sdk::Consent& c) : consent(c) {}

  void start() {
    sdk::RequestParameters p;
    p.tag_for_under_age_of_consent = false;
    p.debug_settings.geography = sdk::DebugGeography::eea;
    p.debug_settings.test_device_hashed_ids = {"TESTDEVICE"};
    // The callbacks here and in load() capture this, so the Flow has to stay alive and in place
    // while the rig runs.
    consent.request_info_update(p, [this](std::optional<sdk::FormError> e) {
      if (e) return steps.push_back("update error: " + sdk::to_string(*e));
      steps.push_back(std::string("updated, status ") + std::string(sdk::to_string(consent.status())));
      if (consent.is_form_available()) load();
    });
  }
  // Runs once after the update and again after each dismissal. The chain ends at an error or at a
  // load that finds consent no longer required; the form of that last load is not shown.
  void load() {
    consent.load_form([this](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> e) {
      if (e) return steps.push_back("load error: " + sdk::to_string(*e));
      steps.push_back(std::string("loaded, status ") + std::string(sdk::to_string(consent.status())));
      if (consent.status() != ConsentStatus::required) return;
      form->show([this](std::optional<sdk::FormError> e) {
        if (e) return steps.push_back("show error: " + sdk::to_string(*e));
        steps.push_back("dismissed");
        load();
      });
    });
  }

  sdk::Consent& consent;
  std::vector<std::string> steps;
};

TEST(Consent, TheFormComesBackUntilConsentIsNoLongerRequired) {
  Rig rig(settings_from(R"({"consent": {"latency": 0.5, "initial_status": "unknown", "form_available": true,
      "status_after_update": "required", "status_after_form": ["required", "obtained"], "form_seconds": 2}})"));
  sdk::Services& services = rig.start();
  EXPECT_EQ(services.consent().status(), ConsentStatus::unknown);
  EXPECT_FALSE(services.consent().is_form_available()) << "nothing is known before the update";
  Flow flow(services.consent());
  flow.start();
  // The update takes 0.5 s and the load another 0.5 s, so 1.1 s covers both and stops with the
  // first form, which lasts 2 s, still up.
  rig.run(1.1);
  EXPECT_THAT(flow.steps, ElementsAre("updated, status required", "loaded, status required"));
  auto showing = services.presenter().showing();
  ASSERT_TRUE(showing);
  EXPECT_EQ(showing->kind, sdk::FullScreen::consent_form);
  // The first form closes at about 3 s and leaves the status required, the second loads by 3.5 s
  // and closes at 5.5 s with obtained, and the third load ends the flow at about 6 s.
  rig.run(10);
  EXPECT_THAT(flow.steps, ElementsAre("updated, status required", "loaded, status required", "dismissed",
                                      "loaded, status required", "dismissed", "loaded, status obtained"));
  EXPECT_EQ(services.consent().forms_dismissed(), 2);
  EXPECT_FALSE(services.presenter().showing());

  ASSERT_EQ(services.consent().requests().size(), 1u);
  const sdk::RequestParameters& sent = services.consent().requests()[0];
  EXPECT_FALSE(sent.tag_for_under_age_of_consent);
  EXPECT_EQ(sent.debug_settings.geography, sdk::DebugGeography::eea);
  EXPECT_THAT(sent.debug_settings.test_device_hashed_ids, ElementsAre("TESTDEVICE"));
  EXPECT_EQ(services.consent().calls().count("load_form"), 3);
}

struct ConsentCase {
  const char* name;
  const char* settings;
  std::vector<std::string> steps;
};

class ConsentSteps : public testing::TestWithParam<ConsentCase> {};

// Compares the whole step list, so a flow that goes on past its expected end fails as surely as
// one that stops early. The error cases also pin the codes: 1 for the update, 2 for the load and 3
// for the show.
TEST_P(ConsentSteps, EachStepEndsTheFlowAsSet) {
  Rig rig(settings_from(GetParam().settings));
  sdk::Services& services = rig.start();
  Flow flow(services.consent());
  flow.start();
  rig.run(5);
  EXPECT_EQ(flow.steps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentSteps,
    testing::Values(
        ConsentCase{"not_required",
                    R"({"consent": {"status_after_update": "not_required", "form_available": true}})",
                    {"updated, status not_required", "loaded, status not_required"}},
        ConsentCase{"no_form", R"({"consent": {"status_after_update": "required", "form_available": false}})",
                    {"updated, status required"}},
        ConsentCase{"update_error", R"({"consent": {"update_error": "no network"}})",
                    {"update error: consent error 1: no network"}},
        ConsentCase{"load_error", R"({"consent": {"status_after_update": "required", "load_error": "bad form"}})",
                    {"updated, status required", "load error: consent error 2: bad form"}},
        ConsentCase{"show_error", R"({"consent": {"status_after_update": "required", "show_error": "no window"}})",
                    {"updated, status required", "loaded, status required", "show error: consent error 3: no window"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps one form object and shows it twice. The first show ends after its 1 s, inside the 1.1 s
// run; the second reports its error through the same callback.
TEST(Consent, AFormShowsOnce) {
  Rig rig(settings_from(R"({"consent": {"status_after_update": "required", "form_seconds": 1}})"));
  sdk::Services& services = rig.start();
  services.consent().request_info_update({}, nullptr);
  std::shared_ptr<sdk::ConsentForm> form;
  rig.run(0.1);
  services.consent().load_form([&](auto f, auto) { form = f; });
  rig.run(0.1);
  ASSERT_TRUE(form);
  std::vector<std::string> results;
  auto note = [&](std::optional<sdk::FormError> e) { results.push_back(e ? e->message : "dismissed"); };
  form->show(note);
  rig.run(1.1);
  form->show(note);
  rig.run(0.1);
  EXPECT_THAT(results, ElementsAre("dismissed", "This form was already shown; load a new one"));
}

}  // namespace
