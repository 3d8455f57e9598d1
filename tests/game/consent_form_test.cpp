/*
 * Checks the consent flow that GDPRS drives, using a full ads rig whose consent service answers as
 * each case dictates. The table test launches, lets the flow run out, then compares the loads and
 * shows, the form left over and the consent the mediation network heard last. A second test
 * inspects the update request itself. The scene callback and settings travel in the options, so
 * they have to be complete before the rig is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu_services.h"
#include "game/services/GDPRS.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;

struct FlowCase {
  const char* name;
  const char* consent;  ///< the consent stand-in's settings for this case
  // Counts attempts, not successes: the load-error case expects 1 although no form is kept.
  int loads;
  int shows;
  bool form_kept;
  const char* error;  ///< an error line the flow ends with, or empty
  const char* told_networks;  ///< the last consent the mediation network heard
};

class ConsentFlow : public testing::TestWithParam<FlowCase> {};

TEST_P(ConsentFlow, LoadsAndShowsTheFormWhileConsentIsRequired) {
  const FlowCase& c = GetParam();
  Options o;
  o.remote = ads_test::kNoAppOpen;
  // The case's fragment lands inside the open consent object and the added braces close both
  // levels, so it must be plain members without a trailing comma.
  o.settings = std::string(R"({"consent": {"latency": 0.1, "form_seconds": 1.0, )") + c.consent + "}}";
  o.scene = [](engine::World& w, Ads_Manager&) { content::add_consent_form(w); };
  AdsRig rig(o);
  rig.launch().run(10);
  if (*c.error) test_support::expect_error(c.error);

  const sdk::Consent& consent = rig.services->consent();
  EXPECT_EQ(consent.calls().count("request_info_update"), 1);
  EXPECT_EQ(consent.calls().count("load_form"), c.loads);
  EXPECT_EQ(consent.calls().count("form.show"), c.shows);
  EXPECT_EQ(consent.forms_dismissed(), c.shows);
  EXPECT_EQ(rig.world->find_object_of_type<GDPRS>()->_consentForm != nullptr, c.form_kept);

  // Later calls overwrite earlier ones, so the final report counts. A network that was never told
  // leaves this empty and fails the comparison.
  std::string last;
  for (const auto& call : rig.mediation().calls().calls())
    if (call.op == "set_has_user_consent") last = call.args.at(0);
  EXPECT_EQ(last, c.told_networks);
}

// A dismissed form is followed by another load, and a show follows only while the status is still
// required. With "required", then "obtained" after the forms, the flow is load, show, load, show,
// load: 3 loads, 2 shows, and the last form is kept unshown.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ConsentFlow,
    testing::Values(
        FlowCase{"NotRequiredKeepsTheFormUnshown", R"("status_after_update": "not_required")", 1, 0, true, "", "false"},
        FlowCase{"ObtainedKeepsTheFormUnshown", R"("status_after_update": "obtained")", 1, 0, true, "", "true"},
        FlowCase{"NoFormLoadsNothing", R"("status_after_update": "required", "form_available": false)", 0, 0, false, "",
                 "false"},
        FlowCase{"DismissedWhileRequiredComesBack",
                 R"("status_after_update": "required", "status_after_form": ["required", "obtained"])", 3, 2, true, "",
                 "true"},
        FlowCase{"DismissedWithoutConsentIsNotReportedAsGiven",
                 R"("status_after_update": "required", "status_after_form": ["not_required"])", 2, 1, true, "", "false"},
        FlowCase{"ALoadErrorEndsTheFlow", R"("status_after_update": "required", "load_error": "form broke")", 1, 0, false,
                 "consent error 2: form broke", "false"},
        FlowCase{"AnUpdateErrorEndsTheFlow", R"("update_error": "offline")", 0, 0, false, "consent error 1: offline",
                 "false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsentForm, AsksAsAnAdultInTheTestRegionWithTheTestDevice) {
  Options o;
  o.remote = ads_test::kNoAppOpen;
  o.scene = [](engine::World& w, Ads_Manager&) { content::add_consent_form(w); };
  AdsRig rig(o);
  rig.launch().frames(2);
  const auto& requests = rig.services->consent().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].tag_for_under_age_of_consent);
  EXPECT_EQ(requests[0].debug_settings.geography, sdk::DebugGeography::eea);
  EXPECT_EQ(requests[0].debug_settings.test_device_hashed_ids,
            std::vector<std::string>{rig.services->settings().consent.test_device_id});
  // The comparison above would also pass with a shortened id on both sides, so the length is
  // checked by itself.
  EXPECT_EQ(rig.services->settings().consent.test_device_id.size(), 32u);
}

}  // namespace
